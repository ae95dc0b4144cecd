/*
 * Wraps tree control calls so that a missing control or item yields an empty reference, an empty
 * text or 0. Moves between items go through Step, whose results keep the control even when no item
 * is found, so calls can be chained without checks in between.
 */
#include "library/ui/TreeItemRef.h"

CTreeItemRef CTreeItemRef::InsertChild(LPCTSTR lpszText, int nImage, HTREEITEM hAfter, DWORD_PTR dwData) const {
  if (m_pTree == NULL || m_pTree->GetSafeHwnd() == NULL) return CTreeItemRef();
  TVINSERTSTRUCTA tvis = {};
  tvis.hParent = m_hItem != NULL ? m_hItem : TVI_ROOT;
  tvis.hInsertAfter = hAfter;
  tvis.item.mask = TVIF_TEXT | TVIF_PARAM;
  tvis.item.pszText = const_cast<LPSTR>(lpszText);
  tvis.item.lParam = (LPARAM)dwData;
  // For -1 the image bits stay out of the mask, and the control ignores both image fields.
  if (nImage != -1) {
    tvis.item.mask |= TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    tvis.item.iImage = tvis.item.iSelectedImage = nImage;
  }
  return CTreeItemRef(m_pTree->InsertItem(&tvis), m_pTree);
}

CString CTreeItemRef::GetText() const {
  if (m_hItem == NULL || m_pTree == NULL) return CString();
  return m_pTree->GetItemText(m_hItem);
}

DWORD_PTR CTreeItemRef::GetData() const {
  if (m_hItem == NULL || m_pTree == NULL) return 0;
  return m_pTree->GetItemData(m_hItem);
}

CTreeItemRef CTreeItemRef::HitTest(CPoint point) const {
  if (m_pTree == NULL || m_pTree->GetSafeHwnd() == NULL) return CTreeItemRef(NULL, m_pTree);
  UINT nFlags = 0;
  HTREEITEM hItem = m_pTree->HitTest(point, &nFlags);
  // The control also names an item for points on its button, its indent or beside its text; only
  // the icon, label and state icon count as a hit.
  if (!(nFlags & TVHT_ONITEM)) hItem = NULL;
  return CTreeItemRef(hItem, m_pTree);
}

CTreeItemRef CTreeItemRef::Step(HTREEITEM hFrom, UINT nCode) const {
  if (m_pTree == NULL || m_pTree->GetSafeHwnd() == NULL) return CTreeItemRef(NULL, m_pTree);
  // Stepping from an empty reference other than to the root or the
  // selection gives nothing (the control would answer the root).
  if (hFrom == NULL && nCode != TVGN_ROOT && nCode != TVGN_CARET) return CTreeItemRef(NULL, m_pTree);
  return CTreeItemRef(m_pTree->GetNextItem(hFrom, nCode), m_pTree);
}
