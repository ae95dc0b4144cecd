#include "editor/objects/base/WxObjProperty.h"

#include "platform/framework/include/afxole.h"
#include "editor/document/DocModelSource.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/WxObj.h"

IMPLEMENT_DYNCREATE(CColorDlg, CPropertyPageHelp)
IMPLEMENT_DYNCREATE(CPosDlg, CPropertyPageHelp)
IMPLEMENT_DYNCREATE(CWxObjExDlg, CPropertyPageHelp)

CColorDlg::CColorDlg()
    : CPropertyPageHelp(IDD_WX_COLORPAGE),
      m_crBrush(0),
      m_crBack(0xFFFFFF),
      m_crPen(0),
      m_nBrushLabel(-1),
      m_nPenLabel(-1),
      m_nBackLabel(-1),
      m_bChanged(0) {}

CPosDlg::CPosDlg()
    : CPropertyPageHelp(IDD_WX_POSPAGE), m_nRotation(-1), m_bCanRotate(1), m_bCanSize(1), m_nAnchor(1), m_dwChanged(0) {
  ::SetRectEmpty(&m_rect);
}

CWxObjExDlg::CWxObjExDlg()
    : CPropertyPageHelp(IDD_WX_OBJEXPAGE),
      m_bLock(0),
      m_bPosLock(0),
      m_bLinkOn(0),
      m_pObject(NULL),
      m_nKind(0),
      m_dwLink(0),
      m_bChanged(0) {}

CWxObjProperty::CWxObjProperty(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CWxPropertySheet(nIDCaption, pParentWnd, iSelectPage),
      m_bRememberPage(1),
      m_dwChangedGroups(0),
      m_nSkipColorPage(-1) {}

CWxObjProperty::CWxObjProperty(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CWxPropertySheet(pszCaption, pParentWnd, iSelectPage),
      m_bRememberPage(1),
      m_dwChangedGroups(0),
      m_nSkipColorPage(-1) {}

CWxObjProperty::~CWxObjProperty() {}

BOOL CWxObjProperty::SkipsColorPage() {
  if (m_nSkipColorPage == -1) {
    // The current label; before the application answers that, the main
    // frame's active document. A main window that is no frame has none.
    CWxDoc* pWxDoc = GetCurrentDoc();
    if (pWxDoc == NULL) {
      CWinApp* pApp = AfxGetApp();
      CFrameWnd* pFrame = pApp != NULL ? DYNAMIC_DOWNCAST(CFrameWnd, pApp->m_pMainWnd) : NULL;
      CFrameWnd* pActive = pFrame != NULL ? pFrame->GetActiveFrame() : NULL;
      pWxDoc = DYNAMIC_DOWNCAST(CWxDoc, pActive != NULL ? pActive->GetActiveDocument() : NULL);
    }
    if (pWxDoc == NULL) return TRUE;
    CLayoutSheet* pSheet = pWxDoc->GetCurrentSheet();
    m_nSkipColorPage = pSheet != NULL ? pSheet->m_bInkPaper : 0;
  }
  return m_nSkipColorPage != 0;
}

INT_PTR CWxObjProperty::EditObject(CWxObj* pObj, DWORD dwMask) {
  if (pObj == NULL) return IDCANCEL;
  if (dwMask & 1) {
    pObj->ExchangeDrawPage(&m_drawPage, FALSE);
    AddPage(&m_drawPage);
  }
  if (dwMask & 2) {
    pObj->ExchangeColorPage(&m_colorPage, FALSE);
    if (SkipsColorPage())
      dwMask &= ~2u;
    else
      AddPage(&m_colorPage);
  }
  if (dwMask & 4) {
    if (pObj->ExchangePositionPage(&m_posPage, FALSE))
      AddPage(&m_posPage);
    else
      dwMask &= ~4u;
  }
  if (dwMask & (4 | 8)) {
    dwMask |= 8;
    if (pObj->ExchangeExtraPage(&m_exPage, FALSE))
      AddPage(&m_exPage);
    else
      dwMask &= ~8u;
  }
  INT_PTR nResult = DoModal();
  if (nResult != IDOK) return nResult;
  pObj->Invalidate(NULL);
  if (dwMask & 1) {
    pObj->ExchangeDrawPage(&m_drawPage, TRUE);
    m_dwChangedGroups |= 0x53;
  }
  if (dwMask & 2) {
    pObj->ExchangeColorPage(&m_colorPage, TRUE);
    m_dwChangedGroups |= 8;
  }
  if (dwMask & 4) pObj->ExchangePositionPage(&m_posPage, TRUE);
  if (dwMask & 8) pObj->ExchangeExtraPage(&m_exPage, TRUE);
  return IDOK;
}

void CWxObjProperty::ApplyToObject(CWxObj* pObj, DWORD dwMask) {
  if (pObj == NULL) return;
  if ((dwMask & 1) && m_drawPage.m_hWnd != NULL) pObj->ExchangeDrawPage(&m_drawPage, TRUE);
  if ((dwMask & 2) && m_colorPage.m_hWnd != NULL) pObj->ExchangeColorPage(&m_colorPage, TRUE);
  if ((dwMask & 4) && m_posPage.m_hWnd != NULL) pObj->ExchangePositionPage(&m_posPage, TRUE);
}
