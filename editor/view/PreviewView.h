// The label's print preview: the current page drawn at the program-wide
// preview zoom (fit, dot for dot or per mille), centred beside the rulers,
// with the editor's preview bar (print choices, zoom, record navigation,
// tape detection, background themes, layout styles, the add-in's keep
// records option) in place of the framework's.
#pragma once

#include "platform/framework/include/framework.h"
#include "platform/framework/include/afxprint.h"
#include "editor/objects/image/IconButtons.h"
#include "editor/view/ZoomList.h"
#include "platform/wxres42/resource.h"

class CWxView;
class CWxDoc;
class CRulerWnd;

// Bar, menu and command ids of the preview (ids_printing.h).
// The preview zoom shared by every preview (per mille; 0 or less fits the
// page, 1 is dot for dot). Starts at 1000.
int GetPreviewZoom();
void SetPreviewZoom(int nZoom);
// The preview bar for the label: 471 (with record choice) when objects are
// bound to fields, the link has more than one record and the printer makes
// more than one copy; 30723 otherwise.
UINT ChoosePreviewBar(CWxDoc* pDoc);

class CWxPreviewView : public CPreviewView {
  DECLARE_DYNCREATE(CWxPreviewView)
 public:
  CWxPreviewView();
  virtual ~CWxPreviewView();

  CWxView* GetWxPrintView() const;
  CWxDoc* GetDocument() const;
  // Thickness of the rulers: 17 pixels while rulers are shown, else 0.
  static int GetRulerThickness();
  int GetEffectiveZoom(int nZoom);
  virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = NULL);
  void UpdateScrollBars();
  void ScrollBy(int nBar, UINT nCode, int nPos);
  void UpdateRulers(BOOL bHorz, BOOL bVert);

  int m_nSavedZoom;
  CRulerWnd* m_pRulerH;
  CRulerWnd* m_pRulerV;
  CZoomCombo m_zoomCombo;
  int m_bExitOnClose;
  VARIANT m_varBookmark;
  CIconButtonArray m_iconButtons;

 protected:
  virtual void OnDraw(CDC* pDC);
  virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
  // The framework's update, then the rulers follow the page.
  virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
  CRulerWnd* CreateRuler(int cx, int cy, int nOrientation);
  // The end of an add-in preview: its records kept in the label's database
  // or the database left.
  void KeepAddinRecords(CWxDoc* pDoc);
  void DropAddinRecords(CWxDoc* pDoc);

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg void OnPrintDirect();
  afx_msg void OnPrintMenu();
  afx_msg void OnThemeMenu();
  afx_msg void OnLayoutStyle();
  afx_msg void OnExit();
  afx_msg void OnCloseKeep();
  afx_msg void OnTapeDetect();
  afx_msg void OnAddinRegist();
  afx_msg void OnHelpCommand();
  afx_msg void OnZoomStep(UINT nID);
  afx_msg void OnZoomCombo();
  afx_msg void OnUpdateZoomStep(CCmdUI* pCmdUI);
  afx_msg void OnRulerUnit();
  afx_msg void OnRecord(UINT nID);
  afx_msg void OnUpdateRecord(CCmdUI* pCmdUI);
  afx_msg void OnUpdatePrintMenu(CCmdUI* pCmdUI);
  afx_msg void OnUpdateThemeMenu(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()
};
