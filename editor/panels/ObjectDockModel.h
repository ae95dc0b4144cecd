// The object dock's items and their arrangement, apart from any window: the
// 15 built-in items and the OLE class items, which position shows which item
// and whether it is shown, the stored "ObjIcon" and "ObjShow" forms, the
// rules that take unavailable and hidden positions out of the shown part,
// moving a row, and the greying of the dock's context menu.
#pragma once

#include "platform/framework/include/framework.h"

#include <vector>

enum {
  DOCK_BUILTIN_COUNT = 15,
  DOCK_TAB_OBJECTS = 0,
  DOCK_TAB_FAVOURITES = 1,
  DOCK_TAB_HISTORY = 2,
  // Images of the item bitmaps besides the items' own.
  DOCK_IMAGE_OLE = 15,
  DOCK_IMAGE_FAVOURITE = 16,
  DOCK_IMAGE_HISTORY = 17,
};

// One insertable item; built-in items have a command id and no class id.
class DOCK_ITEM {
 public:
  DOCK_ITEM() : clsid(CLSID_NULL), wReserved(0), nImage(0), nCommand(0) {}
  virtual ~DOCK_ITEM() {}
  CLSID clsid;
  CString strClassName;  // OLE items only
  WORD wReserved;
  int nImage;
  UINT nCommand;  // 0 for OLE items
  BOOL IsOle() const { return nCommand == 0; }
};

// The built-in items in item order: command id and image.
struct DOCK_BUILTIN {
  UINT nCommand;
  int nImage;
};
extern const DOCK_BUILTIN g_dockBuiltins[DOCK_BUILTIN_COUNT];
// Items whose availability is asked of another part (barcode, montage,
// address search) and the one never offered.
enum { DOCK_ITEM_BARCODE = 2, DOCK_ITEM_FIGURE = 9, DOCK_ITEM_MONTAGE = 11, DOCK_ITEM_ADDRESS = 14 };

// The "ObjIcon" text as an order of nCount items: up to nCount integers
// (missing ones 0); taken when every value is below nCount and none repeats,
// else the identity.
void DockParseOrder(LPCSTR pszText, int nCount, std::vector<int>& order);
// Each value followed by a comma.
CString DockFormatOrder(const std::vector<int>& order);

// Which item each position shows and whether it is shown, and which items
// are available. Positions showing an available item and marked visible form
// the shown part, always at the front after Compact.
class CDockArrangement {
 public:
  std::vector<int> order;         // per position: item index
  std::vector<BYTE> visible;      // per position
  std::vector<BYTE> available;    // per item
  std::vector<int> appliedOrder;  // the order before the last compaction

  void Reset(int nCount);
  int GetCount() const { return (int)order.size(); }
  BOOL IsShown(int nPos) const;
  // The items of the shown positions, in position order.
  std::vector<int> ShownItems() const;
  // Visibility from the "ObjShow" bit mask and back.
  void SetVisibleMask(int nMask);
  int GetVisibleMask() const;
  // Takes the positions whose item is unavailable out of the shown part:
  // the following positions move up one place, keeping their visibility,
  // and the taken ones go to the end. The applied order is refreshed.
  void CompactUnavailable();
  // The same for hidden positions.
  void CompactHidden();
  // Item b leaves: its positions go, higher item indices decrease by one.
  void RemoveItem(int nItem);
  // A new last item, visible and available, at a new last position.
  void AddItem();
};

// Moves entry nFrom of the array to place nTo; the entries between move one
// place towards nFrom.
template <class T>
void DockMoveEntry(std::vector<T>& v, int nFrom, int nTo) {
  if (nFrom < 0 || nTo < 0 || nFrom >= (int)v.size() || nTo >= (int)v.size() || nFrom == nTo) return;
  T x = v[nFrom];
  v.erase(v.begin() + nFrom);
  v.insert(v.begin() + nTo, x);
}

// Part n (from 0) of a string split at the separator; empty when it has
// fewer parts.
CString DockStringPart(const CString& str, char chSep, int nPart);

// The greying of the context menu (submenu 2 of menu 205) for the tab, with
// or without an active view and a row under the cursor.
struct DOCK_MENU_STATE {
  BOOL bInsert, bSetup, bDelete, bRename, bClearHistory;
  BOOL bHasRename, bHasClearHistory;  // FALSE: the entry is removed
};
DOCK_MENU_STATE DockMenuState(int nTab, BOOL bViewActive, BOOL bRowUnderCursor, BOOL bOleSelected, BOOL bHistoryEmpty);
