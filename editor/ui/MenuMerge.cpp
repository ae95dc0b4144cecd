/*
 * Moves or copies items between menus with plain Win32 menu calls, anchored on a command id rather
 * than on a position. FindMenuItem turns the id into the owning menu and an index, searching
 * nested pop-ups, and both public functions insert at that place, so new items land just before
 * the anchor. MergeMenuItems empties the source of what it takes, while InsertMenuCommands leaves
 * the source as it was.
 */
#include "editor/ui/MenuMerge.h"

namespace {

// The menu (pMenu or one of its pop-ups) and position of the item nId;
// FALSE when there is none.
BOOL FindMenuItem(HMENU hMenu, UINT nId, HMENU* phOwner, int* pnPos) {
  int nCount = ::GetMenuItemCount(hMenu);
  for (int i = 0; i < nCount; i++) {
    HMENU hSub = ::GetSubMenu(hMenu, i);
    if (hSub != NULL) {
      // Depth first, and the first hit wins. A pop-up is descended into but not compared itself,
      // so nId has to be the id of a plain item.
      if (FindMenuItem(hSub, nId, phOwner, pnPos)) return TRUE;
    } else if (::GetMenuItemID(hMenu, i) == nId) {
      *phOwner = hMenu;
      *pnPos = i;
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace

void MergeMenuItems(CMenu* pMenu, UINT nBeforeId, CMenu* pSource, int nPosition, BOOL bSeparator) {
  HMENU hOwner = NULL;
  int nPos = 0;
  if (pMenu == NULL || pSource == NULL || pSource->m_hMenu == NULL) return;
  if (!FindMenuItem(pMenu->m_hMenu, nBeforeId, &hOwner, &nPos)) return;
  int nCount = ::GetMenuItemCount(pSource->m_hMenu);
  if (nCount <= 0) return;
  // A position of 0 or more must name a pop-up. This is tested before the separator goes in, so a
  // refused call leaves the target menu unchanged.
  if (nPosition >= 0 && (nPosition >= nCount || ::GetSubMenu(pSource->m_hMenu, nPosition) == NULL)) return;
  if (bSeparator) ::InsertMenuA(hOwner, nPos++, MF_BYPOSITION | MF_SEPARATOR, 0, NULL);
  int nFirst = nPosition >= 0 ? nPosition : 0;
  int nItems = nPosition >= 0 ? 1 : nCount;
  for (int i = 0; i < nItems; i++) {
    // Items leave the source as they are inserted, so the next is always
    // at nFirst.
    char szText[1024] = "";
    ::GetMenuStringA(pSource->m_hMenu, nFirst, szText, sizeof(szText), MF_BYPOSITION);
    HMENU hSub = ::GetSubMenu(pSource->m_hMenu, nFirst);
    UINT nState = ::GetMenuState(pSource->m_hMenu, nFirst, MF_BYPOSITION);
    if (hSub != NULL) {
      ::InsertMenuA(hOwner, nPos++, MF_BYPOSITION | MF_POPUP | MF_STRING, (UINT_PTR)hSub, szText);
      // The pop-up now belongs to the menu: detach it before removing.
      ::RemoveMenu(pSource->m_hMenu, nFirst, MF_BYPOSITION);
    } else {
      if (nState & MF_SEPARATOR)
        ::InsertMenuA(hOwner, nPos++, MF_BYPOSITION | MF_SEPARATOR, 0, NULL);
      else
        ::InsertMenuA(hOwner, nPos++, MF_BYPOSITION | MF_STRING, ::GetMenuItemID(pSource->m_hMenu, nFirst), szText);
      ::DeleteMenu(pSource->m_hMenu, nFirst, MF_BYPOSITION);
    }
  }
}

void InsertMenuCommands(CMenu* pMenu, UINT nBeforeId, CMenu* pSource, const int* pIds, int nCount) {
  if (pMenu == NULL || pSource == NULL || pSource->m_hMenu == NULL || pIds == NULL) return;
  for (int i = 0; i < nCount; i++) {
    HMENU hOwner = NULL;
    int nPos = 0;
    // Searched anew for each id because an insertion pushes the anchor down by one: with the
    // anchor at 5, the ids 10, 0, 11 land at 5, 6 and 7, in list order.
    if (!FindMenuItem(pMenu->m_hMenu, nBeforeId, &hOwner, &nPos)) return;
    if (pIds[i] < 0) continue;
    if (pIds[i] == 0) {
      ::InsertMenuA(hOwner, nPos, MF_BYPOSITION | MF_SEPARATOR, 0, NULL);
      continue;
    }
    char szText[1024] = "";
    if (::GetMenuStringA(pSource->m_hMenu, (UINT)pIds[i], szText, sizeof(szText), MF_BYCOMMAND) <= 0) continue;
    ::InsertMenuA(hOwner, nPos, MF_BYPOSITION | MF_STRING, (UINT_PTR)pIds[i], szText);
  }
}
