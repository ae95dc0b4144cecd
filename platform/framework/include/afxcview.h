// Views that are common controls: the control window is the view.
#pragma once

#include "platform/framework/include/afxwin.h"
#include "platform/framework/include/afxcmn.h"

// Wraps a common control's window as a view: the base holds a window class name and default style,
// and the list and tree views expose that same window through control references.
class FW_API CCtrlView : public CView {
  DECLARE_DYNCREATE(CCtrlView)
 public:
  // The defaults let this serve as the no-argument constructor that dynamic creation needs.
  CCtrlView(LPCTSTR lpszClass = NULL, DWORD dwStyle = 0);
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  virtual void OnDraw(CDC*) {}
  afx_msg void OnPaint();
  CString m_strClass;
  DWORD m_dwDefaultStyle;

 protected:
  DECLARE_MESSAGE_MAP()
};

class FW_API CListView : public CCtrlView {
  DECLARE_DYNCREATE(CListView)
 public:
  CListView();
  // Reinterprets the view, which isn't a CListCtrl object, so calls through the reference must
  // rely only on window state common to both.
  CListCtrl& GetListCtrl() const { return *(CListCtrl*)this; }
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  afx_msg void OnNcDestroy();

 protected:
  DECLARE_MESSAGE_MAP()
};

class FW_API CTreeView : public CCtrlView {
  DECLARE_DYNCREATE(CTreeView)
 public:
  CTreeView();
  CTreeCtrl& GetTreeCtrl() const { return *(CTreeCtrl*)this; }
  afx_msg void OnDestroy();

 protected:
  DECLARE_MESSAGE_MAP()
};
