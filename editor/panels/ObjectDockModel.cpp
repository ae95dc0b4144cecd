/*
 * Converts the stored order text and visibility mask to a per-position arrangement of items and
 * back, and works out the context menu's greying, all on plain values. Two kinds of index must
 * stay apart: order and visible go by position, available goes by item, so a lookup runs from
 * position through order to item. Steps that drop or regroup positions rebuild order and visible
 * together, which keeps each visibility with its item.
 */
#include "editor/panels/ObjectDockModel.h"

#include <algorithm>

#include "editor/ui/ProfileUtil.h"

// An entry's place in this table is the item index that orders refer to, so moving entries changes
// what a stored order means. The image is separate: item 1 is command 33101 with image 3.
const DOCK_BUILTIN g_dockBuiltins[DOCK_BUILTIN_COUNT] = {
    {33113, 0},  {33101, 3},  {33102, 1}, {33108, 10}, {33114, 9}, {33109, 6}, {33116, 14}, {33103, 2},
    {33112, 12}, {33107, 13}, {33111, 5}, {33110, 4},  {33105, 7}, {33104, 8}, {33115, 11},
};

void DockParseOrder(LPCSTR pszText, int nCount, std::vector<int>& order) {
  order.assign(nCount, 0);
  for (int i = 0; i < nCount; i++) order[i] = i;
  if (pszText == NULL || *pszText == 0 || nCount <= 0) return;
  // Starts as zeros, so for four items "3,1,2" becomes 3,1,2,0 and is valid, while "3,1" repeats 0
  // and leaves the identity.
  std::vector<int> parsed(nCount, 0);
  ParseIntList(pszText, parsed.data(), 0, nCount);
  std::vector<BYTE> seen(nCount, 0);
  for (int v : parsed) {
    if (v < 0 || v >= nCount || seen[v]) return;
    seen[v] = 1;
  }
  order = parsed;
}

CString DockFormatOrder(const std::vector<int>& order) {
  CString str, part;
  for (int v : order) {
    part.Format("%d,", v);
    str += part;
  }
  return str;
}

void CDockArrangement::Reset(int nCount) {
  order.resize(nCount);
  for (int i = 0; i < nCount; i++) order[i] = i;
  visible.assign(nCount, 1);
  available.assign(nCount, 1);
  appliedOrder = order;
}

BOOL CDockArrangement::IsShown(int nPos) const {
  if (nPos < 0 || nPos >= GetCount()) return FALSE;
  int nItem = order[nPos];
  return visible[nPos] && nItem >= 0 && nItem < (int)available.size() && available[nItem];
}

std::vector<int> CDockArrangement::ShownItems() const {
  std::vector<int> items;
  for (int p = 0; p < GetCount(); p++)
    if (IsShown(p)) items.push_back(order[p]);
  return items;
}

void CDockArrangement::SetVisibleMask(int nMask) {
  visible.resize(order.size());
  // The mask has no bits for positions from 32 on; they are shown only when it is -1.
  for (int p = 0; p < GetCount(); p++) visible[p] = p < 32 ? (BYTE)((nMask >> p) & 1) : (BYTE)(nMask == -1);
}

int CDockArrangement::GetVisibleMask() const {
  int nMask = 0;
  for (int p = 0; p < GetCount() && p < 32; p++)
    if (visible[p]) nMask |= 1 << p;
  return nMask;
}

namespace {

// Stable partition of the positions: those kept first, each keeping its
// visibility.
template <class Keep>
void PartitionPositions(CDockArrangement& a, Keep keep) {
  std::vector<int> order;
  std::vector<BYTE> visible;
  for (int pass = 0; pass < 2; pass++) {
    for (int p = 0; p < a.GetCount(); p++) {
      // Pass 0 takes the kept positions, pass 1 the others. The arrangement is replaced only after
      // both, because keep reads it by the old positions.
      if ((keep(p) ? 0 : 1) != pass) continue;
      order.push_back(a.order[p]);
      visible.push_back(a.visible[p]);
    }
  }
  a.order = order;
  a.visible = visible;
}

}  // namespace

void CDockArrangement::CompactUnavailable() {
  PartitionPositions(*this, [this](int p) {
    int nItem = order[p];
    return nItem >= 0 && nItem < (int)available.size() && available[nItem] != 0;
  });
  // With order 2,0,1 and item 2 unavailable, the order is now 0,1,2. CompactHidden leaves the
  // applied order alone.
  appliedOrder = order;
}

void CDockArrangement::CompactHidden() {
  PartitionPositions(*this, [this](int p) { return visible[p] != 0; });
}

void CDockArrangement::RemoveItem(int nItem) {
  std::vector<int> newOrder;
  std::vector<BYTE> newVisible;
  for (int p = 0; p < GetCount(); p++) {
    if (order[p] == nItem) continue;
    // The shift matches the erase from available below: removing item 0 from order 2,0,1 leaves
    // 1,0.
    newOrder.push_back(order[p] > nItem ? order[p] - 1 : order[p]);
    newVisible.push_back(visible[p]);
  }
  order = newOrder;
  visible = newVisible;
  if (nItem >= 0 && nItem < (int)available.size()) available.erase(available.begin() + nItem);
  appliedOrder = order;
}

void CDockArrangement::AddItem() {
  // The size of available is the new item's index, so this must come before available grows.
  order.push_back((int)available.size());
  visible.push_back(1);
  available.push_back(1);
  appliedOrder.push_back(order.back());
}

CString DockStringPart(const CString& str, char chSep, int nPart) {
  int nStart = 0;
  for (int i = 0; i < nPart; i++) {
    int n = str.Find(chSep, nStart);
    if (n < 0) return CString();
    nStart = n + 1;
  }
  // For part 1 of "a,b,c" the start is 2 and the end 3, giving "b"; the last part has no end
  // separator and runs to the end of the string.
  int nEnd = str.Find(chSep, nStart);
  return nEnd < 0 ? str.Mid(nStart) : str.Mid(nStart, nEnd - nStart);
}

DOCK_MENU_STATE DockMenuState(int nTab, BOOL bViewActive, BOOL bRowUnderCursor, BOOL bOleSelected, BOOL bHistoryEmpty) {
  DOCK_MENU_STATE s = {};
  const BOOL bViewRow = bViewActive && bRowUnderCursor;
  s.bInsert = bViewRow;
  s.bSetup = !bViewRow;
  s.bHasRename = nTab == DOCK_TAB_FAVOURITES;
  s.bHasClearHistory = nTab == DOCK_TAB_HISTORY;
  if (nTab == DOCK_TAB_OBJECTS) {
    // On the Objects tab deleting depends on the selection alone, not on the view or the row under
    // the cursor.
    s.bDelete = bOleSelected;
  } else {
    s.bDelete = bViewRow;
    s.bRename = nTab == DOCK_TAB_FAVOURITES && bViewRow;
    s.bClearHistory = nTab == DOCK_TAB_HISTORY && !bHistoryEmpty;
  }
  return s;
}
