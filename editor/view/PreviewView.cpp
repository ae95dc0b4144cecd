/*
 * Runs the print preview of a label: it picks the tool bar, starts the framework's preview and
 * shows the page with rulers, scroll bars and record buttons. The file-wide zoom and the window's
 * scroll positions are the shared state. OnPrepareDC turns both into the mapping that drawing,
 * scroll bar sizing and rulers all use. After a change of zoom or size the scroll bars are
 * therefore updated before the rulers, which read the resulting origin. When the view is
 * destroyed, it goes back to the bookmarked record, or keeps or drops the add-in's records.
 */
#include "editor/view/PreviewView.h"

#include <limits.h>

#include "bkgrtheme/WxBkgr2.h"
#include "editor/controls/LayoutStyleDlg.h"
#include "editor/database/DBMerge.h"
#include "editor/database/DBMergeEx.h"
#include "editor/database/DBMergeNav.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/LayoutStyle.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/WxObj.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/ui/AppSettings.h"
#include "editor/view/RulerWnd.h"
#include "editor/view/WxView.h"
#include "editor/view/WxViewPrint.h"
#include "editor/view/ZoomList.h"
#include "platform/wxres42/resource.h"

namespace {

// Values above 1 are thousandths of actual size, 1 asks for the printer-pixel zoom, and 0 or less
// fits the page to the window. It outlives the view, so the next preview opens with the zoom last
// used.
int g_nPreviewZoom = 1000;

const int kPreviewRuler = 17;
const UINT kPreviewTapeCmd = 35011;
const UINT kPreviewHelpCmd = 57667;
const UINT kPreviewExitCmd = 57665;
const UINT kPreviewThemeItem = 34300;
const int kPreviewIconCount = 17;

int PvMax(int a, int b) { return a > b ? a : b; }
int PvMin(int a, int b) { return a < b ? a : b; }

// The page rectangle and the background theme's drawing rectangle (the
// page when no printed theme is shown).
void PreviewPageAndTheme(CWxDoc* pDoc, RECT* pPage, RECT* pTheme) {
  ::SetRectEmpty(pPage);
  // Without a page both rectangles come back empty, which is why the callers raise widths and
  // heights to at least 1 before dividing by them.
  if (pDoc == NULL || pDoc->GetCurrentPage() == NULL) {
    *pTheme = *pPage;
    return;
  }
  pDoc->GetLayoutRect(pPage, NULL, TRUE);
  *pTheme = *pPage;
  CLayoutSheet* pSheet = pDoc->GetCurrentSheet();
  if (pSheet != NULL && CWxDoc::s_pfnPrintThemeOption != NULL && CWxDoc::s_pfnPrintThemeOption(pSheet) &&
      IsBackgroundThemeShown(pSheet)) {
    int r[4] = {0, 0, 0, 0};
    // A theme rectangle that is empty or inverted is ignored, and the theme then counts as being
    // as large as the page.
    if (BkgrTheme_GetDrawRect(pSheet->m_nTheme, r) && r[2] > r[0] && r[3] > r[1])
      ::SetRect(pTheme, r[0], r[1], r[2], r[3]);
  }
}

// The bar's picture buttons: control id and picture, the picture being the
// strip index plus 256 for a button that shows its caption beside it.
struct PREVIEW_ICON {
  int nControl;
  int nPicture;
};
// OnCreate splits the picture number into bytes: 259 is 0x103, so the low byte 3 is the image and
// the high byte 1 turns the caption on, while 16 is image 16 without a caption.
const PREVIEW_ICON kPreviewIcons[kPreviewIconCount] = {
    {3550, 256},  {58116, 16}, {3553, 16}, {3552, 259}, {58117, 4},  {58118, 5},  {40101, 6},  {40102, 7}, {3556, 264},
    {58112, 265}, {3555, 266}, {0, 11},    {3551, 268}, {3557, 269}, {40100, 14}, {40103, 15}, {0, 2}};

// Objects of the page answering query 15 (bound to database fields).
int PreviewCountBound(CWxDoc* pDoc) {
  CWxObjList* pList = pDoc != NULL ? pDoc->GetObjectList() : NULL;
  int n = 0;
  if (pList == NULL) return 0;
  // GetNextObj moves pos on, so the loop has no step of its own.
  for (POSITION pos = pList->GetHeadPosition(); pos != NULL;)
    if (pList->GetNextObj(pos)->QueryInfo(15, 0, NULL) != 0) n++;
  return n;
}

// Hides the bar's control nID and moves the controls right of it to the
// left by its width and the gap after it, so the bar shows no hole.
void HideBarControl(HWND hBar, UINT nID) {
  HWND hCtrl = ::GetDlgItem(hBar, (int)nID);
  // The style bit is read because IsWindowVisible would also answer no while the bar itself is
  // hidden. A control that is already hidden is left alone, so a second call does not shift the
  // others again.
  if (hCtrl == NULL || !(::GetWindowLongA(hCtrl, GWL_STYLE) & WS_VISIBLE)) return;
  RECT rcGone;
  ::GetWindowRect(hCtrl, &rcGone);
  ::ShowWindow(hCtrl, SW_HIDE);
  // The nearest visible control to the right gives the distance.
  int nNextLeft = INT_MAX;
  for (HWND h = ::GetWindow(hBar, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
    RECT rc;
    ::GetWindowRect(h, &rc);
    if (h != hCtrl && (::GetWindowLongA(h, GWL_STYLE) & WS_VISIBLE) && rc.left >= rcGone.right)
      nNextLeft = PvMin(nNextLeft, (int)rc.left);
  }
  if (nNextLeft == INT_MAX) return;
  // A control from 100 to 130 whose right neighbour starts at 136 gives 36, and that neighbour
  // lands at 100, where the hidden control began.
  const int dx = nNextLeft - rcGone.left;
  for (HWND h = ::GetWindow(hBar, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
    RECT rc;
    ::GetWindowRect(h, &rc);
    // Hidden controls on the right are moved too, so they keep their place among the others. The
    // comparison is in screen coordinates; only the new position needs the bar's own.
    if (h == hCtrl || rc.left < rcGone.right) continue;
    ::MapWindowPoints(NULL, hBar, (POINT*)&rc, 2);
    ::SetWindowPos(h, NULL, rc.left - dx, rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

}  // namespace

int GetPreviewZoom() { return g_nPreviewZoom; }
void SetPreviewZoom(int nZoom) { g_nPreviewZoom = nZoom; }

// ---------------------------------------------------------------------------
// Starting the preview from the label view

UINT ChoosePreviewBar(CWxDoc* pDoc) {
  CDBMerge* pLink = pDoc != NULL ? pDoc->GetDatabaseLink() : NULL;
  IMergeNavigator* pNav = GetMergeNavigator(pLink);
  CLayoutSheet* pSheet = pDoc != NULL ? pDoc->GetCurrentSheet() : NULL;
  CPrinterInfo* pPrinter = pSheet != NULL ? pSheet->GetPrinter() : NULL;
  // All three conditions must hold: a label with bound objects but a single record still gets the
  // plain bar.
  if (PreviewCountBound(pDoc) > 0 && pNav != NULL && pNav->GetRecordCount() > 1 && pPrinter != NULL &&
      pPrinter->m_dwMaxCopies > 1)
    return IDD_PREVIEW_BAR_RECORDS;
  return IDD_PREVIEW_BAR;
}

void CWxView::OnFilePrintPreview() {
  CWxDoc* pDoc = GetDocument();
  CLayoutSheet* pSheet = pDoc != NULL ? pDoc->GetCurrentSheet() : NULL;
  // This replaces the zoom left from the last preview and must come before the preview view is
  // constructed, since its constructor saves the current value.
  if (pSheet != NULL && pSheet->IsStampWithMediaFlag()) SetPreviewZoom(1);
  // An OLE item edited in place is closed first.
  if (pDoc != NULL && pDoc->GetInPlaceActiveItem(this) != NULL) SendMessage(WM_COMMAND, ID_VIEW_CANCEL_EDIT);
  // The state is on the heap because the preview goes on after this function returns. It is
  // deleted here only when the start fails; after a successful start it belongs to the framework.
  CPrintPreviewState* pState = new CPrintPreviewState;
  UINT nBar = ChoosePreviewBar(pDoc);
  if (!DoPrintPreview(nBar, this, RUNTIME_CLASS(CWxPreviewView), pState)) {
    AfxMessageBox(AFX_IDP_COMMAND_FAILURE, MB_OK | MB_ICONEXCLAMATION);
    delete pState;
    return;
  }
  if (pDoc != NULL) pDoc->ApplyMergeDisplay(FALSE, TRUE);
}

BOOL CWxView::DoPrintPreview(UINT nIDResource, CView* pPrintView, CRuntimeClass* pPreviewViewClass,
                             CPrintPreviewState* pState) {
  return AfxDoPrintPreview(this, nIDResource, pPrintView, pPreviewViewClass, pState);
}

// ---------------------------------------------------------------------------
// CWxPreviewView

IMPLEMENT_DYNCREATE(CWxPreviewView, CPreviewView)

BEGIN_MESSAGE_MAP(CWxPreviewView, CPreviewView)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
ON_COMMAND(ID_PREVIEW_PRINT_DIRECT, OnPrintDirect)
ON_COMMAND(ID_PREVIEW_PRINT_MENU, OnPrintMenu)
ON_COMMAND(ID_PREVIEW_EXIT, OnExit)
ON_COMMAND(ID_PREVIEW_CLOSE_BAR, OnCloseKeep)
ON_COMMAND(ID_PREVIEW_CLOSE_KEEP, OnCloseKeep)
ON_COMMAND(ID_PREVIEW_TAPE, OnTapeDetect)
ON_COMMAND(ID_PREVIEW_ADDIN_REGIST, OnAddinRegist)
ON_COMMAND(ID_PREVIEW_HELP, OnHelpCommand)
ON_COMMAND_RANGE(ID_PREVIEW_ZOOM_IN, ID_PREVIEW_ZOOM_OUT, OnZoomStep)
ON_UPDATE_COMMAND_UI_RANGE(ID_PREVIEW_ZOOM_IN, ID_PREVIEW_ZOOM_OUT, OnUpdateZoomStep)
ON_COMMAND(ID_PREVIEW_RULER_UNIT, OnRulerUnit)
ON_CBN_SELCHANGE(ID_PREVIEW_ZOOM_COMBO, OnZoomCombo)
ON_COMMAND_RANGE(ID_PREVIEW_RECORD_FIRST, ID_PREVIEW_RECORD_LAST, OnRecord)
ON_UPDATE_COMMAND_UI_RANGE(ID_PREVIEW_RECORD_FIRST, ID_PREVIEW_RECORD_LAST, OnUpdateRecord)
ON_UPDATE_COMMAND_UI(ID_PREVIEW_PRINT_MENU, OnUpdatePrintMenu)
ON_UPDATE_COMMAND_UI(ID_PREVIEW_THEME_MENU, OnUpdateThemeMenu)
ON_COMMAND(ID_PREVIEW_THEME_MENU, OnThemeMenu)
ON_COMMAND(ID_PREVIEW_LAYOUT_STYLE, OnLayoutStyle)
END_MESSAGE_MAP()

CWxPreviewView::CWxPreviewView() : m_nSavedZoom(g_nPreviewZoom), m_pRulerH(NULL), m_pRulerV(NULL), m_bExitOnClose(0) {
  ::VariantInit(&m_varBookmark);
  // This copy can part from the add-in flag: OnCloseKeep clears it to keep the program running,
  // while OnDestroy and the destructor still ask for the flag itself.
  m_bExitOnClose = GetViewPrintServices()->IsAddinFlagSet();
  // An add-in preview starts fitted and gives the zoom back afterwards.
  if (m_bExitOnClose) g_nPreviewZoom = -1;
}

CWxPreviewView::~CWxPreviewView() {
  // The view owns both ruler objects; they are still NULL if the rulers were never shown.
  delete m_pRulerH;
  delete m_pRulerV;
  // Only an add-in preview gives the old zoom back. After an ordinary one the zoom chosen last
  // stays in force.
  if (GetViewPrintServices()->IsAddinFlagSet()) g_nPreviewZoom = m_nSavedZoom;
  ::VariantClear(&m_varBookmark);
}

// A print view that is missing or of another class gives NULL, which GetDocument passes on, so
// callers test the result.
CWxView* CWxPreviewView::GetWxPrintView() const { return DYNAMIC_DOWNCAST(CWxView, m_pPrintView); }

CWxDoc* CWxPreviewView::GetDocument() const {
  CWxView* pView = GetWxPrintView();
  return pView != NULL ? pView->GetDocument() : NULL;
}

// With the rulers switched off this is 0, so the layout sums can subtract it without a separate
// case.
int CWxPreviewView::GetRulerThickness() {
  const CAppSettings* p = GetAppSettings();
  return p != NULL && p->ShowRuler ? kPreviewRuler : 0;
}

// Resolves the stored zoom to a real number of thousandths: 1 is looked up in the document, larger
// values pass unchanged, and 0 or less is computed from the window, so that result changes with
// the window size.
int CWxPreviewView::GetEffectiveZoom(int nZoom) {
  CWxDoc* pDoc = GetDocument();
  if (nZoom == 1) return pDoc != NULL ? pDoc->GetPrinterPixelZoom() : 1000;
  if (nZoom > 1) return nZoom;
  CRect rc(0, 0, 0, 0);
  if (m_hWnd != NULL) GetClientRect(&rc);
  int r = GetRulerThickness();
  int cw = PvMax(rc.Width() - r, 1), ch = PvMax(rc.Height() - r, 1);
  RECT rcPage, rcTheme;
  PreviewPageAndTheme(pDoc, &rcPage, &rcTheme);
  // The fit allows for whichever is larger, page or theme, taken separately for width and height.
  int w = PvMax(PvMax(rcPage.right - rcPage.left, rcTheme.right - rcTheme.left), 1);
  int h = PvMax(PvMax(rcPage.bottom - rcPage.top, rcTheme.bottom - rcTheme.top), 1);
  HDC hdc = ::GetDC(m_hWnd);
  // A page 7200 units wide in 960 pixels at 96 dpi gives 960 * 720 / 7200 = 96 pixels per 720
  // units, and 96 * 1000 / 96 = 1000. The 64-bit product keeps large windows from overflowing.
  int zx = ::MulDiv((int)((LONGLONG)cw * 720 / w), 1000, ::GetDeviceCaps(hdc, LOGPIXELSX));
  int zy = ::MulDiv((int)((LONGLONG)ch * 720 / h), 1000, ::GetDeviceCaps(hdc, LOGPIXELSY));
  ::ReleaseDC(m_hWnd, hdc);
  // The smaller factor is the one at which both directions fit.
  return PvMin(zx, zy);
}

// Sets the scale so that 720 logical units span vx by vy pixels, and places the page origin in the
// window. pInfo may be NULL, as the scroll bar and ruler code pass it; when given, it receives the
// printable area in m_rectDraw.
void CWxPreviewView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  CWxDoc* pDoc = GetDocument();
  RECT rcPage, rcPrintable, rcTheme;
  ::SetRectEmpty(&rcPage);
  ::SetRectEmpty(&rcPrintable);
  if (pDoc != NULL && pDoc->GetCurrentPage() != NULL) pDoc->GetLayoutRect(&rcPage, &rcPrintable, TRUE);
  PreviewPageAndTheme(pDoc, &rcPage, &rcTheme);
  if (pInfo != NULL) pInfo->m_rectDraw = rcPrintable;
  CRect rc(0, 0, 0, 0);
  if (m_hWnd != NULL) GetClientRect(&rc);
  int r = GetRulerThickness();
  int cw = rc.Width() - r, ch = rc.Height() - r;
  int vx, vy;
  if (g_nPreviewZoom > 0) {
    int z = GetEffectiveZoom(g_nPreviewZoom);
    HDC hAttrib = pDC->m_hAttribDC != NULL ? pDC->m_hAttribDC : pDC->m_hDC;
    // At 96 dpi and zoom 1500 this is 144, so 720 units take 144 pixels.
    vx = ::MulDiv(::GetDeviceCaps(hAttrib, LOGPIXELSX), z, 1000);
    vy = ::MulDiv(::GetDeviceCaps(hAttrib, LOGPIXELSY), z, 1000);
  } else {
    int w = PvMax(PvMax(rcPage.right - rcPage.left, rcTheme.right - rcTheme.left), 1);
    int h = PvMax(PvMax(rcPage.bottom - rcPage.top, rcTheme.bottom - rcTheme.top), 1);
    vx = (int)((LONGLONG)cw * 720 / w);
    vy = (int)((LONGLONG)ch * 720 / h);
    // One scale serves both directions, otherwise the page would be stretched to the shape of the
    // window.
    vx = vy = PvMin(vx, vy);
  }
  // A window narrower than the ruler makes cw negative, and with it the fitted scale; the extents
  // must stay positive for the mapping to work.
  vx = PvMax(vx, 1);
  vy = PvMax(vy, 1);
  // The extents are honoured only in a scalable mapping mode, so the mode is set before them.
  pDC->SetMapMode(MM_ANISOTROPIC);
  pDC->SetWindowExt(720, 720);
  pDC->SetViewportExt(vx, vy);
  int dw = ::MulDiv(rcPage.right - rcPage.left, vx, 720), dh = ::MulDiv(rcPage.bottom - rcPage.top, vy, 720);
  int sx = m_hWnd != NULL ? GetScrollPos(SB_HORZ) : 0, sy = m_hWnd != NULL ? GetScrollPos(SB_VERT) : 0;
  // A page smaller than the window is centred: with cw 1000, dw 600, a ruler of 17 and no
  // scrolling the origin is 200 + 17 = 217. A larger page starts right at the ruler and is shifted
  // by the scroll position.
  pDC->SetViewportOrg(PvMax(0, (cw - dw) / 2) + r - sx, PvMax(0, (ch - dh) / 2) + r - sy);
}

void CWxPreviewView::OnDraw(CDC* pDC) {
  CWxDoc* pDoc = GetDocument();
  // A paint can arrive before the print view and the preview DC are in place; nothing is drawn
  // then.
  if (GetWxPrintView() == NULL || m_pPreviewDC == NULL || pDoc == NULL) return;
  // Drawing code that asks IsPrinting now takes its printing path, so the page looks as it will on
  // paper.
  pDC->m_bPrinting = TRUE;
  CPrintInfo info;
  info.m_bPreview = TRUE;
  // Called here for the printable area it returns in info as well as for the mapping; DrawObjects
  // needs that rectangle below.
  OnPrepareDC(pDC, &info);
  CLayoutPage* pPage = pDoc->GetCurrentPage();
  // Query 15 is the test PreviewCountBound uses, so 8 is chosen for a page with database-bound
  // objects and 4 for one without.
  UINT nPaper = (pPage != NULL && pPage->CountAnswering(15, 0, NULL) > 0) ? 8 : 4;
  CLayoutSheet* pSheet = pDoc->GetCurrentSheet();
  if (pSheet != NULL && CWxDoc::s_pfnPrintThemeOption != NULL && CWxDoc::s_pfnPrintThemeOption(pSheet) &&
      IsBackgroundThemeShown(pSheet))
    nPaper |= 0x10;
  nPaper |= 0xA1;
  RECT rcPrintable = info.m_rectDraw;
  pDoc->DrawPaper(pDC, NULL, nPaper, TRUE);
  pDoc->DrawObjects(pDC, NULL, &rcPrintable, 0x20020, NULL);
  // Every paint that gets this far rewrites the record counter, so OnRecord only has to invalidate
  // the view. A bar without the counter control skips this.
  if (m_pToolBar != NULL && m_pToolBar->m_hWnd != NULL && ::GetDlgItem(m_pToolBar->m_hWnd, ID_PREVIEW_RECORD_COUNTER)) {
    IMergeNavigator* pNav = GetMergeNavigator(pDoc->GetDatabaseLink());
    if (pNav != NULL) ::SetDlgItemText(m_pToolBar->m_hWnd, ID_PREVIEW_RECORD_COUNTER, pNav->FormatRecordCounter());
  }
}

// Measures the page at the current zoom and sets both scroll bars from it, also bringing the bar's
// check box in line with the setting. The scroll position goes back to the top-left corner, so a
// resize or zoom loses the place the user had scrolled to.
void CWxPreviewView::UpdateScrollBars() {
  if (m_pToolBar != NULL && m_pToolBar->m_hWnd != NULL) {
    const CAppSettings* p = GetAppSettings();
    ::CheckDlgButton(m_pToolBar->m_hWnd, ID_PREVIEW_ADDIN_REGIST, p != NULL && p->AddinRegist ? 1 : 0);
  }
  if (m_hWnd == NULL) return;
  // A fitted page needs no scrolling, and an empty range hides the bars.
  if (g_nPreviewZoom <= 0) {
    SetScrollRange(SB_HORZ, 0, 0, TRUE);
    SetScrollRange(SB_VERT, 0, 0, TRUE);
    return;
  }
  // Position 0 first, so that the page is measured from the top-left corner.
  SetScrollPos(SB_HORZ, 0, FALSE);
  SetScrollPos(SB_VERT, 0, FALSE);
  CClientDC dc(this);
  OnPrepareDC(&dc, NULL);
  CWxDoc* pDoc = GetDocument();
  CRect rcPage(0, 0, 0, 0);
  if (pDoc != NULL && pDoc->GetCurrentPage() != NULL) pDoc->GetLayoutRect(&rcPage, NULL, TRUE);
  dc.LPtoDP(&rcPage);
  rcPage.NormalizeRect();
  // The 4 extra pixels let the far edges of the page scroll clear of the window's border.
  int w = rcPage.Width() + 4, h = rcPage.Height() + 4;
  CRect rc;
  GetClientRect(&rc);
  int r = GetRulerThickness();
  int vw = rc.Width() - r, vh = rc.Height() - r;
  ShowScrollBar(SB_HORZ, w - vw > 0);
  ShowScrollBar(SB_VERT, h - vh > 0);
  // The bars take room of the client area: the visible page is what is
  // left beside them.
  GetClientRect(&rc);
  vw = rc.Width() - r;
  vh = rc.Height() - r;
  int nBars[2] = {SB_HORZ, SB_VERT};
  int nSizes[2][2] = {{w, vw}, {h, vh}};
  for (int i = 0; i < 2; i++) {
    int n = nSizes[i][0], v = nSizes[i][1];
    // The maximum is inclusive, hence n - 1. The page size is the visible length, raised to 0 when
    // the window is smaller than the ruler.
    SCROLLINFO si = {sizeof(si), SIF_ALL, 0, n - 1, (UINT)PvMax(v, 0), 0, 0};
    if (!SetScrollInfo(nBars[i], &si, TRUE)) SetScrollRange(nBars[i], 0, PvMax(n - v, 0), TRUE);
  }
}

// Serves both scroll bars and the mouse wheel. nPos counts only for the two thumb codes; the other
// codes work from the bar's current position.
void CWxPreviewView::ScrollBy(int nBar, UINT nCode, int nPos) {
  SCROLLINFO si = {sizeof(si), SIF_ALL};
  if (!::GetScrollInfo(m_hWnd, nBar, &si)) return;
  int nPage = (int)si.nPage;
  // A line is a fifth of the visible length but at least 32 pixels: 500 visible pixels give 100,
  // and 100 give 32 rather than 20.
  int nLine = PvMax(nPage / 5, 32);
  // This is the last position that still fills the window: 1004 pixels of page with 783 visible
  // have nMax 1003, and 1003 - 783 + 1 = 221, which is 1004 - 783.
  int nLast = si.nMax - nPage + 1;
  int nNew;
  switch (nCode) {
    case SB_LINEUP:
      nNew = si.nPos - nLine;
      break;
    case SB_LINEDOWN:
      nNew = si.nPos + nLine;
      break;
    case SB_PAGEUP:
      nNew = si.nPos - nPage;
      break;
    case SB_PAGEDOWN:
      nNew = si.nPos + nPage;
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      nNew = nPos;
      break;
    case SB_TOP:
      nNew = si.nMin;
      break;
    case SB_BOTTOM:
      nNew = nLast;
      break;
    // Other codes, such as SB_ENDSCROLL, move nothing and leave the rulers as they are.
    default:
      return;
  }
  // The lower limit is applied last, so it wins if the two should conflict.
  nNew = PvMax(si.nMin, PvMin(nNew, nLast));
  if (nNew != si.nPos) {
    SetScrollPos(nBar, nNew, TRUE);
    // The picture moves against the scroll position: going from 100 to 150 gives -50. The position
    // is stored first, because the uncovered strip is painted with the origin OnPrepareDC derives
    // from it.
    int d = si.nPos - nNew;
    if (nBar == SB_HORZ)
      ScrollWindow(d, 0);
    else
      ScrollWindow(0, d);
  }
  // ScrollWindow without a rectangle shifts the child windows as well, so the rulers have to be
  // put back at the edges besides getting their new offset.
  UpdateRulers(TRUE, TRUE);
}

// Returns NULL when the window cannot be created; UpdateRulers then goes on without that ruler and
// tries again on its next call. The caller owns the result.
CRulerWnd* CWxPreviewView::CreateRuler(int cx, int cy, int nOrientation) {
  CRulerWnd* pRuler = new CRulerWnd;
  pRuler->m_nOrientation = nOrientation;
  int r = GetRulerThickness();
  pRuler->SetBarSizes(r, r);
  SetRulerUnit(g_nLengthUnit);
  // The stored zoom may be -1 or 1 here, hence the lower limit. UpdateRulers sets the effective
  // zoom on the ruler it asked for.
  pRuler->m_nZoom = PvMax(g_nPreviewZoom, 3);
  pRuler->m_pNotifyWnd = this;
  if (!pRuler->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, cx, cy), this, 1, NULL)) {
    delete pRuler;
    return NULL;
  }
  return pRuler;
}

// The ruler's offset from the page origin's client position o: rulers
// start beside each other, so the first 2r pixels are shared.
static int PreviewRulerOffset(int o, int r) {
  // With r = 17 an origin at 217 gives 108 - 17 = 91, one at 30 gives 0, and one scrolled out to
  // -83 gives -100. UpdateRulers passes the result on with its sign reversed.
  if (o > 2 * r) return o / 2 - r;
  if (o > r) return 0;
  return o - r;
}

// Creates the rulers on first use, then places them and lines them up with the page. The scroll
// position must be final by now, since the origin is taken from OnPrepareDC, which subtracts it.
void CWxPreviewView::UpdateRulers(BOOL bHorz, BOOL bVert) {
  const CAppSettings* p = GetAppSettings();
  if (GetWxPrintView() == NULL || p == NULL || !p->ShowRuler || m_hWnd == NULL) return;
  if (m_pRulerH == NULL) m_pRulerH = CreateRuler(17, 100, CRulerWnd::HORIZONTAL);
  if (m_pRulerV == NULL) m_pRulerV = CreateRuler(100, 17, CRulerWnd::VERTICAL);
  CPoint ptOrigin;
  {
    // The inner block releases the client DC before the ruler windows are moved.
    CClientDC dc(this);
    OnPrepareDC(&dc, NULL);
    ptOrigin = dc.GetViewportOrg();
  }
  int z = GetEffectiveZoom(g_nPreviewZoom);
  int r = GetRulerThickness();
  CRect rc;
  GetClientRect(&rc);
  if (bHorz && m_pRulerH != NULL) {
    m_pRulerH->MoveWindow(rc.left, rc.top, rc.Width(), r);
    m_pRulerH->m_nZoom = PvMax(z, 3);
    m_pRulerH->SetScrollOffset(-PreviewRulerOffset(ptOrigin.x, r));
  }
  if (bVert && m_pRulerV != NULL) {
    // The vertical ruler starts below the horizontal one, and its height stops at 0 in a window
    // lower than that.
    m_pRulerV->MoveWindow(rc.left, rc.top + kPreviewRuler, r, PvMax(rc.Height() - kPreviewRuler, 0));
    m_pRulerV->m_nZoom = PvMax(z, 3);
    m_pRulerV->SetScrollOffset(-PreviewRulerOffset(ptOrigin.y, r));
  }
}

int CWxPreviewView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CPreviewView::OnCreate(lpcs) == -1) return -1;
  if (m_pToolBar != NULL && m_pToolBar->m_hWnd != NULL) {
    // Without the add-in the button that returns to editing gets no picture.
    BOOL bAddin = GetViewPrintServices()->IsAddinFlagSet();
    ICON_BUTTON_ENTRY table[kPreviewIconCount];
    for (int i = 0; i < kPreviewIconCount; i++) {
      const PREVIEW_ICON& e = kPreviewIcons[i];
      table[i].nControlId = (!bAddin && e.nControl == ID_PREVIEW_CLOSE_KEEP) ? (UINT)-2 : (UINT)e.nControl;
      table[i].nImage = (signed char)(e.nPicture & 0xFF);
      table[i].bShowCaption = (BYTE)(e.nPicture >> 8);
    }
    m_iconButtons.Create(m_pToolBar, table, kPreviewIconCount, IDB_PREVIEW_BUTTONS, kPreviewIconCount);
    if (!bAddin) {
      // Keeping the add-in's records and going back to editing from the
      // add-in's preview mean nothing without the add-in: the bar leaves
      // them out (Close returns to editing).
      HideBarControl(m_pToolBar->m_hWnd, ID_PREVIEW_ADDIN_REGIST);
      HideBarControl(m_pToolBar->m_hWnd, ID_PREVIEW_CLOSE_KEEP);
    }
    // The bar was shown before its buttons had pictures: what it painted
    // then is drawn again.
    m_pToolBar->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
  ::VariantClear(&m_varBookmark);
  return 0;
}

void CWxPreviewView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  if (bActivate) {
    CWnd* pMain = AfxGetMainWnd();
    if (pMain != NULL) pMain->ShowWindow(SW_SHOW);
    if (m_pToolBar != NULL && m_pToolBar->m_hWnd != NULL) {
      m_pToolBar->EnableToolTips(TRUE);
      // The combo is subclassed on the first activation only; later ones find m_hWnd set and keep
      // the list and selection.
      if (m_zoomCombo.m_hWnd == NULL && ::GetDlgItem(m_pToolBar->m_hWnd, ID_PREVIEW_ZOOM_COMBO) != NULL &&
          m_zoomCombo.SubclassDlgItem(ID_PREVIEW_ZOOM_COMBO, m_pToolBar)) {
        m_zoomCombo.FillZoomList();
        m_zoomCombo.SelectZoom(g_nPreviewZoom);
      }
    }
    CWxDoc* pDoc = GetDocument();
    // An empty variant means no bookmark has been stored yet. The bookmark must be taken before
    // the move to the first selected row, since OnDestroy uses it to return to the record that was
    // current before the preview.
    if (!GetViewPrintServices()->IsAddinFlagSet() && m_varBookmark.vt == VT_EMPTY && pDoc != NULL &&
        pDoc->GetDatabaseLink() != NULL) {
      IMergeNavigator* pNav = GetMergeNavigator(pDoc->GetDatabaseLink());
      pNav->StoreBookmark(&m_varBookmark);
      int nRow = pNav->GetFirstSelectedRow();
      // Records count from 1, so 0 or less means there is no selected row to go to.
      if (nRow > 0) pNav->MoveToRecord(nRow);
    }
  }
  CPreviewView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void CWxPreviewView::OnDestroy() {
  // Both pointers are fetched before the base class is torn down, because the steps after
  // CPreviewView::OnDestroy still need them.
  CWxView* pPrintView = GetWxPrintView();
  CWxDoc* pDoc = GetDocument();
  // The combo and the picture buttons belong to the bar, which outlives
  // this view's members.
  if (m_zoomCombo.m_hWnd != NULL) m_zoomCombo.UnsubclassWindow();
  for (int i = 0; i < m_iconButtons.GetButtonCount(); i++) {
    CIconButton* pButton = m_iconButtons.GetButton(i);
    if (pButton->m_hWnd != NULL) pButton->UnsubclassWindow();
  }
  CPreviewView::OnDestroy();
  CViewPrintServices* pServices = GetViewPrintServices();
  const CAppSettings* pApp = GetAppSettings();
  // The check box state that OnAddinRegist stored decides here, at closing time, what becomes of
  // the records.
  if (pServices->IsAddinFlagSet() && pPrintView != NULL && pDoc != NULL) {
    if (pApp != NULL && pApp->AddinRegist)
      KeepAddinRecords(pDoc);
    else
      DropAddinRecords(pDoc);
  }
  if (m_bExitOnClose) {
    // With the modified flag cleared, the exit command does not ask to save this label. The
    // command is posted, so this handler can finish before the program begins to close.
    if (pDoc != NULL && pPrintView != NULL) pDoc->SetModifiedFlag(FALSE);
    CWnd* pMain = AfxGetMainWnd();
    if (pMain != NULL) pMain->PostMessage(WM_COMMAND, kPreviewExitCmd);
  }
  // An add-in preview never stored a bookmark, so only an ordinary preview returns to its old
  // record.
  if (!pServices->IsAddinFlagSet() && pPrintView != NULL && m_varBookmark.vt != VT_EMPTY && pDoc != NULL) {
    IMergeNavigator* pNav = GetMergeNavigator(pDoc->GetDatabaseLink());
    if (pNav != NULL) pNav->GotoBookmark(m_varBookmark);
  }
}

// The add-in's records go into the label's database, which the label window
// shows; the records just added are selected and the first becomes current.
void CWxPreviewView::KeepAddinRecords(CWxDoc* pDoc) {
  CDBMergeEx* pLink = DYNAMIC_DOWNCAST(CDBMergeEx, pDoc->GetDatabaseLink());
  if (pLink == NULL) return;
  // The count is taken before FillRecordGrid, because the difference between the two counts tells
  // which records are new. A negative count is treated as none.
  int nOld = pLink->GetRecordCount();
  if (nOld < 0) nOld = 0;
  if (!pLink->FillRecordGrid(0)) return;
  GetViewPrintServices()->ShowDatabasePane(pDoc);
  int nNew = pLink->GetRecordCount();
  CDWordArray rows;
  // With 5 records before and 8 after, rows 6, 7 and 8 are selected and record 6 becomes current.
  for (int n = nOld + 1; n <= nNew; n++) rows.Add((DWORD)n);
  // When nothing was added, the selection and the current record stay as they were.
  if (rows.GetSize() == 0) return;
  pLink->ApplySelectionToView(rows);
  pLink->MoveToRecord(nOld + 1);
}

// The add-in's records are not kept: the label leaves its database.
void CWxPreviewView::DropAddinRecords(CWxDoc* pDoc) {
  // The pointer is kept in a local because Clear is still called on it after the document has
  // detached the database. The database is closed first, before its pane and its ties to the
  // document go.
  CDBMerge* pLink = pDoc->GetDatabaseLink();
  if (pLink == NULL) return;
  pLink->CloseDatabase();
  GetViewPrintServices()->RemoveDatabasePane(pDoc);
  pLink->SetDBDoc(NULL);
  pDoc->DetachDatabase(FALSE);
  pLink->Clear();
}

void CWxPreviewView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
  CPreviewView::OnUpdate(pSender, lHint, pHint);
  UpdateRulers(TRUE, TRUE);
}

void CWxPreviewView::OnSize(UINT nType, int cx, int cy) {
  CPreviewView::OnSize(nType, cx, cy);
  // The scroll bars come first, since they reset the position the rulers are aligned to.
  UpdateScrollBars();
  UpdateRulers(TRUE, TRUE);
}

// The framework's preview paints its whole window in OnDraw and skips the
// erase; this preview draws only the page, so the rest of the window gets
// the window colour here rather than keeping what was on the screen.
BOOL CWxPreviewView::OnEraseBkgnd(CDC* pDC) {
  CRect rc;
  GetClientRect(&rc);
  ::FillRect(pDC->m_hDC, &rc, ::GetSysColorBrush(COLOR_WINDOW));
  // TRUE tells Windows that the background has been erased.
  return TRUE;
}

void CWxPreviewView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* /*pScrollBar*/) {
  ScrollBy(SB_HORZ, nSBCode, (int)nPos);
}
void CWxPreviewView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* /*pScrollBar*/) {
  ScrollBy(SB_VERT, nSBCode, (int)nPos);
}

BOOL CWxPreviewView::OnMouseWheel(UINT /*nFlags*/, short zDelta, CPoint /*pt*/) {
  // A notch away from the user is zDelta 120, which gives -1 and scrolls up; -120 gives 1 and
  // scrolls down. Only the sign counts, so 240 in one message also moves a single line.
  ScrollBy(SB_VERT, ::MulDiv(-zDelta, 1, 120) < 0 ? SB_LINEUP : SB_LINEDOWN, 0);
  return TRUE;
}

void CWxPreviewView::OnPrintDirect() {
  CWxView* pView = GetWxPrintView();
  // Posted, so this handler returns before the label view starts printing.
  if (pView != NULL) pView->PostMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
}

void CWxPreviewView::OnPrintMenu() {
  HWND hBar = m_pToolBar != NULL ? m_pToolBar->m_hWnd : NULL;
  HWND hButton = hBar != NULL ? ::GetDlgItem(hBar, ID_PREVIEW_PRINT_DIRECT) : NULL;
  CMenu menu;
  if (hButton == NULL || !menu.LoadMenu(IDR_PREVIEW_MENU)) return;
  // The popup is picked by position, the fifth in the menu resource, so the popups there must keep
  // their order.
  CMenu* pPopup = menu.GetSubMenu(4);
  if (pPopup == NULL) return;
  RECT rc;
  ::GetWindowRect(hButton, &rc);
  // The choices are the label view's print commands.
  CWxView* pView = GetWxPrintView();
  pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN, rc.left, rc.bottom, pView != NULL ? (CWnd*)pView : this);
}

void CWxPreviewView::OnThemeMenu() {
  HWND hBar = m_pToolBar != NULL ? m_pToolBar->m_hWnd : NULL;
  HWND hButton = hBar != NULL ? ::GetDlgItem(hBar, ID_PREVIEW_TAPE) : NULL;
  CMenu menu;
  if (hButton != NULL && menu.CreatePopupMenu()) {
    // The document's theme-menu update fills the placeholder item.
    menu.AppendMenu(MF_STRING, kPreviewThemeItem, "");
    RECT rc;
    ::GetWindowRect(hButton, &rc);
    CWxView* pView = GetWxPrintView();
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN, rc.left, rc.bottom, pView != NULL ? (CWnd*)pView : this);
  }
  UpdateScrollBars();
  UpdateRulers(TRUE, TRUE);
}

void CWxPreviewView::OnExit() {
  // Held in a local because OnPreviewClose destroys this view, after which its members must not be
  // touched.
  CWnd* pMain = AfxGetMainWnd();
  if (m_bExitOnClose) {
    // The add-in's preview: the window goes at once, the program follows
    // when the preview is destroyed.
    if (pMain != NULL) pMain->ShowWindow(SW_HIDE);
    // m_bExitOnClose is still set, so OnDestroy posts the exit command itself and none is posted
    // here.
    OnPreviewClose();
    return;
  }
  // Otherwise Exit ends the program as File > Exit does, asking about every
  // changed label; the window stays shown, so that after Cancel the labels
  // are there to work on. The preview ends first (this view is destroyed),
  // so the exit command finds the label windows as they were.
  OnPreviewClose();
  if (pMain != NULL && pMain->m_hWnd != NULL) pMain->PostMessage(WM_COMMAND, kPreviewExitCmd);
}

void CWxPreviewView::OnCloseKeep() {
  // Cleared before closing, because OnDestroy reads it: the program then goes on running and the
  // label keeps its modified flag.
  m_bExitOnClose = 0;
  OnPreviewClose();
}

void CWxPreviewView::OnTapeDetect() {
  CWxView* pView = GetWxPrintView();
  // Sent rather than posted, so the command has been handled by the time the page is measured
  // again.
  if (pView != NULL) pView->SendMessage(WM_COMMAND, kPreviewTapeCmd);
  UpdateScrollBars();
  UpdateRulers(TRUE, TRUE);
}

void CWxPreviewView::OnAddinRegist() {
  CAppSettings* p = GetAppSettings();
  if (p != NULL && m_pToolBar != NULL && m_pToolBar->m_hWnd != NULL)
    p->AddinRegist = ::IsDlgButtonChecked(m_pToolBar->m_hWnd, ID_PREVIEW_ADDIN_REGIST) == BST_CHECKED;
}

void CWxPreviewView::OnHelpCommand() {
  CWnd* pMain = AfxGetMainWnd();
  if (pMain != NULL) pMain->PostMessage(WM_COMMAND, kPreviewHelpCmd);
}

void CWxPreviewView::OnZoomStep(UINT nID) {
  // Stepping starts from the effective zoom, so leaving the fitted view goes on from the size on
  // screen and not from -1.
  g_nPreviewZoom = StepZoomValue(GetEffectiveZoom(g_nPreviewZoom), nID == ID_PREVIEW_ZOOM_IN);
  UpdateScrollBars();
  if (m_hWnd != NULL) Invalidate(TRUE);
  if (m_zoomCombo.m_hWnd != NULL) m_zoomCombo.SelectZoom(g_nPreviewZoom);
  UpdateRulers(TRUE, TRUE);
}

void CWxPreviewView::OnZoomCombo() {
  if (m_zoomCombo.m_hWnd == NULL) return;
  // The choice is stored unresolved: a value of 0 or less goes on meaning fit and is worked out
  // again whenever the window changes size.
  g_nPreviewZoom = m_zoomCombo.GetSelectedZoom();
  UpdateScrollBars();
  UpdateRulers(TRUE, TRUE);
  if (m_hWnd != NULL) Invalidate(TRUE);
}

void CWxPreviewView::OnUpdateZoomStep(CCmdUI* pCmdUI) {
  // A result of 0 or less counts as no further step in that direction and greys the button; as a
  // stored zoom it would mean fit.
  pCmdUI->Enable(StepZoomValue(GetEffectiveZoom(g_nPreviewZoom), pCmdUI->m_nID == ID_PREVIEW_ZOOM_IN) > 0);
}

void CWxPreviewView::OnRulerUnit() {
  // Cycles through 0, 1, 2 and back to 0. The unit is kept in a global that CreateRuler also
  // reads, so rulers made later start with it.
  int nUnit = (g_nLengthUnit + 1) % 3;
  g_nLengthUnit = nUnit;
  SetRulerUnit(nUnit);
  UpdateRulers(TRUE, TRUE);
}

void CWxPreviewView::OnRecord(UINT nID) {
  CWxDoc* pDoc = GetDocument();
  IMergeNavigator* pNav = pDoc != NULL ? GetMergeNavigator(pDoc->GetDatabaseLink()) : NULL;
  if (pNav == NULL) return;
  BOOL bMoved = FALSE;
  switch (nID) {
    case ID_PREVIEW_RECORD_FIRST:
      bMoved = pNav->MoveFirst();
      break;
    case ID_PREVIEW_RECORD_PREV:
      bMoved = pNav->MovePrev();
      break;
    case ID_PREVIEW_RECORD_NEXT:
      bMoved = pNav->MoveNext();
      break;
    // The message map limits nID to the record range, so this branch handles
    // ID_PREVIEW_RECORD_LAST.
    default:
      bMoved = pNav->MoveLast();
      break;
  }
  // A move that fails, for instance at either end, changes nothing on screen. The record's data is
  // applied before the repaint is requested. pDoc needs no test, since pNav would be NULL without
  // it.
  if (bMoved) {
    pDoc->ApplyMergeDisplay(FALSE, TRUE);
    if (m_hWnd != NULL) Invalidate(TRUE);
  }
}

void CWxPreviewView::OnUpdateRecord(CCmdUI* pCmdUI) {
  CWxDoc* pDoc = GetDocument();
  CDBMerge* pLink = pDoc != NULL ? pDoc->GetDatabaseLink() : NULL;
  IMergeNavigator* pNav = GetMergeNavigator(pLink);
  // pLink is used only once pNav is known to exist, which relies on GetMergeNavigator giving NULL
  // for a NULL link.
  if (pNav == NULL || pLink->GetMergeState() <= 1) {
    pCmdUI->Enable(FALSE);
    return;
  }
  int nCurrent = pNav->GetCurrentRecord();
  BOOL bBack = pCmdUI->m_nID == ID_PREVIEW_RECORD_FIRST || pCmdUI->m_nID == ID_PREVIEW_RECORD_PREV;
  // Among 5 records, record 1 greys First and Previous, and record 5 greys Next and Last.
  pCmdUI->Enable(bBack ? nCurrent > 1 : nCurrent < pNav->GetRecordCount());
}

void CWxPreviewView::OnUpdatePrintMenu(CCmdUI* pCmdUI) {
  CWxDoc* pDoc = GetDocument();
  CLayoutSheet* pSheet = pDoc != NULL ? pDoc->GetCurrentSheet() : NULL;
  // Without a sheet the print menu stays enabled, unlike the theme menu, which needs one.
  pCmdUI->Enable(pSheet == NULL || !(pSheet->GetMediaFlags() & 0x8000));
}

void CWxPreviewView::OnUpdateThemeMenu(CCmdUI* pCmdUI) {
  CWxDoc* pDoc = GetDocument();
  CLayoutSheet* pSheet = pDoc != NULL ? pDoc->GetCurrentSheet() : NULL;
  pCmdUI->Enable(pSheet != NULL && !pSheet->IsStamp());
}

void CWxPreviewView::OnLayoutStyle() {
  CWxDoc* pDoc = GetDocument();
  CLayoutSheet* pSheet = pDoc != NULL ? pDoc->GetCurrentSheet() : NULL;
  if (pSheet == NULL) return;
  CString strChosen;
  // Cancelling, or confirming without a style name, leaves the label and the view untouched.
  if (RunLayoutStyleDialog(GetLayoutStyleName(pSheet), strChosen) != IDOK || strChosen.IsEmpty()) return;
  // Applying a style from the preview is not an edit the user can undo, and
  // leaves the label as modified as it was.
  BOOL bModified = pDoc->IsModified();
  // If the style cannot be applied, the undo list and the modified flag are left alone, but the
  // view is still measured and painted again below.
  if (pDoc->ApplyLayoutStyleFile(strChosen, FALSE, TRUE)) {
    CLayoutPage* pPage = pDoc->GetCurrentPage();
    if (pPage != NULL) pPage->m_undo.RemoveAll();
    pDoc->SetModifiedFlag(bModified);
  }
  UpdateScrollBars();
  UpdateRulers(TRUE, TRUE);
  if (m_hWnd != NULL) Invalidate(TRUE);
}
