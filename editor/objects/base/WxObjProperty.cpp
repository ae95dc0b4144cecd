/*
 * Runs the modal sheet that edits one layout object. EditObject fills the pages from the object,
 * adds those that apply and, after OK, hands them back in the same order; a group bit cleared from
 * the mask on the way in keeps a page that was left out from being written back. Whether the
 * colour page appears depends on the ink/paper mode of the current layout sheet, an answer each
 * instance keeps once it has found a document. The class name of the active page is noted on
 * clicks and shared by all sheets, so the next one can open on the same page.
 */
#include "editor/objects/base/WxObjProperty.h"

#include "platform/framework/include/afxole.h"
#include "editor/document/DocModelSource.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/WxObj.h"

namespace {

const WORD kDrawStampSheet = 0x1;    // line and fill page: the sheet is a stamp
const WORD kDrawMediaFlag400 = 0x2;  // line and fill page: media flag 0x400
const DWORD kMediaFlag400 = 0x400;

// The current label; before the application answers that, the main frame's
// active document. A main window that is no frame has none.
CWxDoc* FindCurrentDoc() {
  CWxDoc* pWxDoc = GetCurrentDoc();
  if (pWxDoc != NULL) return pWxDoc;
  CWinApp* pApp = AfxGetApp();
  CFrameWnd* pFrame = pApp != NULL ? DYNAMIC_DOWNCAST(CFrameWnd, pApp->m_pMainWnd) : NULL;
  CFrameWnd* pActive = pFrame != NULL ? pFrame->GetActiveFrame() : NULL;
  return DYNAMIC_DOWNCAST(CWxDoc, pActive != NULL ? pActive->GetActiveDocument() : NULL);
}

}  // namespace

IMPLEMENT_DYNAMIC(CWxObjProperty, CWxPropertySheet)

BOOL CWxObjProperty::s_bInkPaperTextures = FALSE;

CString& CWxObjProperty::LastPageClass() {
  static CString s_strLastPage;
  return s_strLastPage;
}

CWxObjProperty::CWxObjProperty(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CWxPropertySheet(nIDCaption, pParentWnd, iSelectPage),
      m_bRememberPage(1),
      m_dwChangedGroups(0),
      m_nSkipColorPage(-1),
      m_nQuery33(1) {}

CWxObjProperty::CWxObjProperty(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CWxPropertySheet(pszCaption, pParentWnd, iSelectPage),
      m_bRememberPage(1),
      m_dwChangedGroups(0),
      m_nSkipColorPage(-1),
      m_nQuery33(1) {}

CWxObjProperty::~CWxObjProperty() {}

BOOL CWxObjProperty::SkipsColorPage() {
  // -1 means not asked yet. The TRUE given without a document is not stored, so a later call looks
  // again.
  if (m_nSkipColorPage == -1) {
    CWxDoc* pWxDoc = FindCurrentDoc();
    if (pWxDoc == NULL) return TRUE;
    CLayoutSheet* pSheet = pWxDoc->GetCurrentSheet();
    m_nSkipColorPage = pSheet != NULL ? pSheet->m_bInkPaper : 0;
  }
  return m_nSkipColorPage != 0;
}

INT_PTR CWxObjProperty::EditObject(CWxObj* pObj, DWORD dwMask) {
  if (pObj == NULL) return IDCANCEL;
  m_psh.dwFlags |= PSH_PROPTITLE;
  CWxDoc* pDoc = FindCurrentDoc();
  if (pDoc != NULL) {
    // Set before the pages are shown, because the line and fill page's texture list depends on it.
    s_bInkPaperTextures = SkipsColorPage();
    CLayoutSheet* pSheet = pDoc->GetCurrentSheet();
    WORD wFlags = 0;
    if (pSheet != NULL && pSheet->IsStamp()) wFlags |= kDrawStampSheet;
    if (pSheet != NULL && (pSheet->GetMediaFlags() & kMediaFlag400)) wFlags |= kDrawMediaFlag400;
    m_drawPage.m_wSheetFlags = wFlags;
  }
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
    // A position page brings the data-link page along: mask 6 becomes 14 for a placed object. For
    // one outside a document bit 4 is already gone, so 6 ends as 2 and neither page appears.
    dwMask |= 8;
    if (pObj->ExchangeExtraPage(&m_exPage, FALSE))
      AddPage(&m_exPage);
    else
      dwMask &= ~8u;
  }
  // An object that is not placed yet opens the sheet on its first page.
  if (pObj->m_pDocument == NULL) LastPageClass().Empty();
  INT_PTR nResult = DoModal();
  if (nResult != IDOK) return nResult;
  // Comes before the write-back, while the object still has its old rectangle; the position
  // exchange may move it.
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
  // A property page gets its window when it is first opened, so the test passes over pages the
  // user has not visited. It also means that this works only while the sheet is up.
  if ((dwMask & 1) && m_drawPage.m_hWnd != NULL) pObj->ExchangeDrawPage(&m_drawPage, TRUE);
  if ((dwMask & 2) && m_colorPage.m_hWnd != NULL) pObj->ExchangeColorPage(&m_colorPage, TRUE);
  if ((dwMask & 4) && m_posPage.m_hWnd != NULL) pObj->ExchangePositionPage(&m_posPage, TRUE);
}

BOOL CWxObjProperty::OnInitDialog() {
  BOOL bResult = CWxPropertySheet::OnInitDialog();
  const CString& strLast = LastPageClass();
  if (m_bRememberPage && !strLast.IsEmpty()) {
    for (int i = 0; i < GetPageCount(); ++i) {
      CPropertyPage* pPage = GetPage(i);
      // When this sheet has no page of the remembered class, the loop ends without a match and the
      // starting page stays.
      if (pPage != NULL && strLast == pPage->GetRuntimeClass()->m_lpszClassName) {
        SetActivePage(i);
        break;
      }
    }
  }
  return bResult;
}

BOOL CWxObjProperty::OnCommand(WPARAM wParam, LPARAM lParam) {
  // A value below 0x10000 has notification code 0, as a button click does. OK and Cancel arrive
  // this way, so the page is noted before the base class closes the sheet.
  if (m_bRememberPage && wParam < 0x10000) {
    CPropertyPage* pPage = GetActivePage();
    if (pPage != NULL) LastPageClass() = pPage->GetRuntimeClass()->m_lpszClassName;
  }
  return CWxPropertySheet::OnCommand(wParam, lParam);
}
