// A window that shows one open label document scaled to fit (or at a zoom),
// scrolls, and tells its parent which object was clicked; repeated clicks
// on one point cycle through the objects stacked there.
#pragma once

#include "platform/framework/include/afxprint.h"
#include "platform/framework/include/framework.h"

class CWxDoc;
class CWxObj;

// Notification codes (WM_NOTIFY) of the preview window.
enum { LABELPREVIEW_CLICK = 1, LABELPREVIEW_DBLCLK = -3 };

// The record sent with WM_NOTIFY: the clicked object and the click point in
// layout units.
struct NMLABELPREVIEW {
  NMHDR hdr;
  CWxObj* pObject;
  int x;
  int y;
};

class CLabelPreviewWnd : public CWnd {
  DECLARE_DYNAMIC(CLabelPreviewWnd)
 public:
  CLabelPreviewWnd();
  virtual ~CLabelPreviewWnd();

  // Maps layout units into the client area as painting does; with a
  // print-information record its draw rectangle becomes the printable
  // rectangle.
  virtual void PrepareDC(CDC* pDC, CPrintInfo* pInfo);

  BOOL Create(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID);
  // Replaces a dialog placeholder; flag bit 0 makes the window square.
  BOOL CreateFromPlaceholder(CWnd* pParent, UINT nID, int nFlags);
  // A client point in layout units.
  CPoint ClientToLayout(CPoint pt);
  // Sets the scroll bars for the page at the current zoom.
  void UpdateScrollBars();

  CWxDoc* m_pDocument;  // not owned
  int m_nZoom;          // per mille; 1 printer dots (resolved on first use); <= 0 fit
  CWxObj* m_pClicked;
  int m_nFlags;
  int m_nMargin;

 protected:
  void Notify(int nCode, CPoint ptLayout);
  void Scroll(int nBar, UINT nSBCode, UINT nPos);

  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  DECLARE_MESSAGE_MAP()
};
