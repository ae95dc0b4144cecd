// CTreeItemRef: an item of a tree control together with the control. An
// empty reference (null handle) stands for the absence of an item; inserting
// under it inserts at the top level.
#pragma once

#include "platform/framework/include/afxcmn.h"
#include "platform/framework/include/framework.h"

class CTreeItemRef {
 public:
  CTreeItemRef() {}
  CTreeItemRef(HTREEITEM hItem, CTreeCtrl* pTree) : m_hItem(hItem), m_pTree(pTree) {}

  HTREEITEM GetHandle() const { return m_hItem; }
  CTreeCtrl* GetTree() const { return m_pTree; }
  BOOL IsEmpty() const { return m_hItem == NULL; }
  void Clear() { m_hItem = NULL; }
  bool operator==(const CTreeItemRef& o) const { return m_hItem == o.m_hItem; }
  bool operator!=(const CTreeItemRef& o) const { return m_hItem != o.m_hItem; }

  // Inserts a child with the text; nImage -1 inserts the text only, any other
  // index sets the normal and the selected image. hAfter is TVI_FIRST,
  // TVI_LAST or an item. The result is empty when the control refuses.
  CTreeItemRef InsertChild(LPCTSTR lpszText, int nImage, HTREEITEM hAfter = TVI_LAST, DWORD_PTR dwData = 0) const;
  CString GetText() const;
  DWORD_PTR GetData() const;

  CTreeItemRef Root() const { return Step(NULL, TVGN_ROOT); }
  CTreeItemRef Next() const { return Step(m_hItem, TVGN_NEXT); }
  CTreeItemRef Prev() const { return Step(m_hItem, TVGN_PREVIOUS); }
  CTreeItemRef Parent() const { return Step(m_hItem, TVGN_PARENT); }
  CTreeItemRef Child() const { return Step(m_hItem, TVGN_CHILD); }
  CTreeItemRef Selected() const { return Step(NULL, TVGN_CARET); }
  // The item at a point of the control's client area (empty when none).
  CTreeItemRef HitTest(CPoint point) const;

 private:
  CTreeItemRef Step(HTREEITEM hFrom, UINT nCode) const;
  HTREEITEM m_hItem = NULL;
  CTreeCtrl* m_pTree = NULL;
};
