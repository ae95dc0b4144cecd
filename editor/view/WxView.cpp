/*
 * Maps layout units, 720 to the inch, to window pixels, paints the label with its selection marks
 * and keeps track of the selected objects and table cell. OnPrepareDC holds the screen mapping;
 * painting and the client and layout conversions go through it, so zoom, theme picture and scroll
 * position affect them alike. A change of zoom or window size must go through UpdateScrollSizes
 * and then UpdateRulers, because the rulers read the scroll position. OnUpdate turns hints into
 * invalid areas, which PaintUpdateRect later fills by way of OnDraw. The selection list, the
 * handle mode and the cell record must agree: mode 2 stands for a cell of a selected table.
 */
#include "editor/view/WxView.h"

#include "bkgrtheme/WxBkgr2.h"
#include "editor/document/DocServices.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/WxOleObj.h"
#include "editor/objects/image/BkgrThemeHelpers.h"
#include "editor/ui/AppSettings.h"
#include "editor/view/EditTool.h"
#include "editor/view/LayoutSplitWnd.h"
#include "editor/view/RulerWnd.h"
#include "editor/tables/TableSupport.h"
#include "platform/wxres42/resource.h"

namespace {

// May be NULL, so it is tested before use. The view does not delete it; whoever sets it keeps it
// alive.
CViewFrameServices* g_pFrameServices = NULL;

// Margins of the page in the window at a fixed zoom, in pixels.
const int kMarginX = 72;
const int kMarginY = 48;

int ViewMax(int a, int b) { return a > b ? a : b; }
int ViewMin(int a, int b) { return a < b ? a : b; }

// Works on a copy, so an object's stored rectangle keeps its direction even when its sides are
// swapped.
RECT Normalized(const RECT& rc) {
  RECT r = rc;
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// Can be NULL. The callers then fall back to a zoom of 1000, a grey background and no search for a
// free place.
const CAppSettings* Settings() { return GetAppSettings(); }

// Query 20 of a table: sub-code 1 a cell's content object, 2 whether a cell
// is selected, 3 the first selected cell.
LONG_PTR QueryCell(CWxObj* pObj, int nSub, int nCell) {
  LONG_PTR nAnswer = 0;
  // Sub-code and cell share one parameter of two 16-bit words, so a cell number has to fit in the
  // high word.
  int nResult = pObj->QueryInfo(20, MAKELPARAM(nSub, nCell), &nAnswer);
  // A zero result means no answer, whatever was stored. Otherwise a stored value wins over the
  // result itself, so a yes/no query may answer by its result alone: result 1 with nothing stored
  // gives 1.
  return nResult != 0 ? (nAnswer != 0 ? nAnswer : nResult) : 0;
}

}  // namespace

// Hands back the previous pointer so that the caller can restore it.
CViewFrameServices* SetViewFrameServices(CViewFrameServices* pServices) {
  CViewFrameServices* pOld = g_pFrameServices;
  g_pFrameServices = pServices;
  return pOld;
}

CViewFrameServices* GetViewFrameServices() { return g_pFrameServices; }

// These format numbers are 0 until the first view is constructed, which registers all three.
UINT CWxView::s_cfObjectDescriptor = 0;
UINT CWxView::s_cfHtml = 0;
UINT CWxView::s_cfCsv = 0;

IMPLEMENT_DYNCREATE(CWxView, CScrollView)

BEGIN_MESSAGE_MAP(CWxView, CScrollView)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_MOUSEWHEEL()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_CHAR()
ON_WM_CONTEXTMENU()
ON_WM_TIMER()
ON_MESSAGE(WM_IME_STARTCOMPOSITION, OnImeStartComposition)
ON_MESSAGE(WM_IME_COMPOSITION, OnImeComposition)
ON_MESSAGE(WM_IME_ENDCOMPOSITION, OnImeEndComposition)
ON_MESSAGE(WM_IME_CHAR, OnImeChar)
ON_MESSAGE(WM_WX_SHEETCHANGED, OnSheetProperty)
ON_MESSAGE(WM_WX_FONTPAGE_REFRESH, OnFontProperty)
ON_MESSAGE(WM_WX_TEXTLAYOUT_REFRESH, OnTextLayoutProperty)
ON_MESSAGE(WM_WX_COLOR_PROPERTY, OnColorProperty)
ON_MESSAGE(WM_WX_SET_MEDIA, OnSetMedia)
ON_COMMAND(ID_VIEW_CANCEL_EDIT, OnCancelEdit)
ON_COMMAND_RANGE(ID_OBJ_PROPERTIES, ID_OBJ_PROPERTIES3, OnPropertiesCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_OBJ_PROPERTIES, ID_OBJ_PROPERTIES2, OnUpdatePropertiesCommand)
ON_COMMAND(ID_SHOW_FIELD_BINDING, OnShowFieldBinding)
ON_COMMAND(ID_TOGGLE_FILLIN, OnToggleObjectFlag)
ON_UPDATE_COMMAND_UI(ID_TOGGLE_FILLIN, OnUpdateToggleObjectFlag)
ON_UPDATE_COMMAND_UI_RANGE(33350, 33353, OnUpdateSelectionNoCell)
ON_COMMAND_RANGE(ID_SELECT_NEXT, ID_SELECT_PREV, OnSelectNext)
ON_COMMAND(ID_OPEN_LINK, OnOpenLink)
ON_COMMAND_RANGE(ID_TOOL_SELECT_LOCK, ID_TOOL_SELECT, OnChooseTool)
ON_COMMAND_RANGE(ID_TOOL_LINE, ID_TOOL_FRAME, OnChooseTool)
ON_UPDATE_COMMAND_UI(ID_TOOL_SELECT_LOCK, OnUpdateChooseTool)
ON_UPDATE_COMMAND_UI_RANGE(ID_TOOL_LINE, ID_TOOL_FRAME, OnUpdateChooseTool)
ON_COMMAND(ID_TOOL_TABLE, OnEnterTableTool)
ON_COMMAND_RANGE(ID_TOOL_TEXT, ID_TOOL_TEXT_EDIT, OnTextTool)
ON_UPDATE_COMMAND_UI_RANGE(ID_TOOL_TEXT, ID_TOOL_TEXT_VERT, OnUpdateChooseTool)
ON_COMMAND_RANGE(ID_TAPE_DETECT_SILENT, ID_TAPE_DETECT, OnTapeDetect)
ON_COMMAND(ID_EDIT_SELECT_ALL, OnSelectAll)
ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, OnUpdateSelectAll)
ON_COMMAND(ID_SHOW_VIEW_NOTICE, OnShowNotice)
ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdatePrint)
ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_PREVIEW, OnUpdatePrint)
ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrintDirect)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
ON_COMMAND(ID_REPLACE_PICTURE, OnReplacePicture)
ON_UPDATE_COMMAND_UI(ID_REPLACE_PICTURE, OnUpdateReplacePicture)
ON_COMMAND_RANGE(ID_CONVERT_TO_TEXT, ID_CONVERT_TO_TEXT, OnConvertShape)
ON_COMMAND_RANGE(ID_CONVERT_TO_ARRANGED, ID_CONVERT_TO_ARRANGED, OnConvertShape)
ON_UPDATE_COMMAND_UI(ID_CONVERT_TO_TEXT, OnUpdateConvertShape)
ON_UPDATE_COMMAND_UI(ID_CONVERT_TO_ARRANGED, OnUpdateConvertShape)
ON_COMMAND(ID_STORE_PARTS, OnStoreParts)
ON_UPDATE_COMMAND_UI(ID_STORE_PARTS, OnUpdateStoreParts)
ON_COMMAND(ID_TEXT_CONVERT, OnAddressSearch)
ON_UPDATE_COMMAND_UI(ID_TEXT_CONVERT, OnUpdateConversion)
ON_COMMAND_RANGE(ID_TEXT_CONVERT_FIRST, ID_TEXT_CONVERT_LAST, OnTranslate)
ON_UPDATE_COMMAND_UI_RANGE(ID_TEXT_CONVERT_FIRST, ID_TEXT_CONVERT_LAST, OnUpdateConversion)
END_MESSAGE_MAP()

CWxView::CWxView()
    : m_bActive(0),
      m_nHandleMode(1),
      m_nSelCell(0),
      m_bHideHandles(0),
      m_sizeTolerance(0, 0),
      m_dragPoint(0, 0),
      m_dragSize(10, 10),
      m_dragOffset(0, 0),
      m_prevDropEffect(0),
      m_bDragDataAcceptable(0),
      m_nZoom(Settings() != NULL ? Settings()->ViewZoom : 1000),
      m_pRulerH(NULL),
      m_pRulerV(NULL) {
  m_selTable.Set(NULL, 0);
  InstallDocViewSelection();
  // Tables' cells are edited in every label view.
  EnsureTableSupport();
  if (s_cfObjectDescriptor == 0) {
    s_cfObjectDescriptor = ::RegisterClipboardFormatA("Object Descriptor");
    s_cfHtml = ::RegisterClipboardFormatA("HTML Format");
    s_cfCsv = ::RegisterClipboardFormatA("Csv");
  }
}

// Emptying the list drops pointers only; the objects themselves live on in the document.
CWxView::~CWxView() { m_selection.RemoveAll(); }

// Gives NULL without a document or with one of another class, which is why the callers test the
// result.
CWxDoc* CWxView::GetDocument() const { return DYNAMIC_DOWNCAST(CWxDoc, m_pDocument); }

// A non-NULL pHandlerInfo means that the framework is only asking who would handle the command, so
// nothing may be carried out then. A command that the objects decline goes on to the message map,
// but an update request for the range ends here.
BOOL CWxView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // Commands of the object range are offered to the selected objects first.
  if (nID >= ID_OBJ_COMMAND_FIRST && nID <= ID_OBJ_COMMAND_LAST && pHandlerInfo == NULL) {
    if (nCode == (int)CN_COMMAND && RouteObjectCommand(nID)) return TRUE;
    if (nCode == (int)CN_UPDATE_COMMAND_UI && pExtra != NULL) {
      OnUpdateObjectCommand((CCmdUI*)pExtra);
      return TRUE;
    }
  }
  return CScrollView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CWxView::PreCreateWindow(CREATESTRUCT& cs) {
  static LPCTSTR s_lpszClass = NULL;
  // Double clicks, no cursor (the tools set it), no background: the view
  // paints every pixel itself.
  if (s_lpszClass == NULL) s_lpszClass = AfxRegisterWndClass(CS_DBLCLKS, NULL, NULL, NULL);
  cs.lpszClass = s_lpszClass;
  return TRUE;
}

int CWxView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CScrollView::OnCreate(lpcs) == -1) return -1;
  // A failed registration also fails the creation of the window, so an existing view can take
  // drops.
  if (!m_dropTarget.Register(this)) return -1;
  return 0;
}

void CWxView::OnDestroy() {
  // The drop target is withdrawn while the window handle is still valid.
  m_dropTarget.Revoke();
  CScrollView::OnDestroy();
  CWxDoc* pDoc = GetDocument();
  if (pDoc != NULL) {
    COleClientItem* pItem = pDoc->GetInPlaceActiveItem(this);
    if (pItem != NULL) pItem->Deactivate();
  }
}

// --- Mapping ------------------------------------------------------------------

BOOL CWxView::GetPageAndThemeRects(RECT* pPage, RECT* pTheme, BOOL* pbTheme) {
  *pbTheme = FALSE;
  ::SetRectEmpty(pPage);
  CWxDoc* pDoc = GetDocument();
  // On FALSE the theme rectangle has not been filled in, so callers must leave it alone.
  if (pDoc == NULL || pDoc->GetCurrentPage() == NULL) return FALSE;
  pDoc->GetLayoutRect(pPage, NULL, FALSE);
  *pTheme = *pPage;
  CLayoutSheet* pSheet = pDoc->GetCurrentSheet();
  if (pSheet != NULL && IsBackgroundThemeShown(pSheet)) {
    int r[4] = {0, 0, 0, 0};
    // A theme rectangle without width or height is ignored. The theme rectangle then stays equal
    // to the page, so callers can take the larger of the two without asking whether a theme is
    // shown.
    if (BkgrTheme_GetDrawRect(pSheet->m_nTheme, r) && r[2] > r[0] && r[3] > r[1]) {
      ::SetRect(pTheme, r[0], r[1], r[2], r[3]);
      *pbTheme = TRUE;
    }
  }
  return TRUE;
}

// Zooms are in thousandths. 1 asks the document for the printer's dot-for-dot zoom, larger values
// stand for themselves, and 0 or less is computed to fit the page and theme into the window.
int CWxView::GetEffectiveZoom(int nZoom) {
  if (nZoom == 1) {
    CWxDoc* pDoc = GetDocument();
    return pDoc != NULL ? pDoc->GetPrinterPixelZoom() : 1000;
  }
  if (nZoom > 1) return nZoom;
  RECT rcPage, rcTheme;
  BOOL bTheme;
  CRect rc;
  if (m_hWnd != NULL) GetClientRect(&rc);
  if (!GetPageAndThemeRects(&rcPage, &rcTheme, &bTheme) || rc.IsRectEmpty()) return 1000;
  int w = ViewMax(ViewMax(rcPage.right - rcPage.left, rcTheme.right - rcTheme.left), 1);
  int h = ViewMax(ViewMax(rcPage.bottom - rcPage.top, rcTheme.bottom - rcTheme.top), 1);
  CClientDC dc(this);
  // Pixels per inch that would fill the window, then compared with the screen's. A 960 pixel
  // client over 1440 units gives 480 per inch, which at 96 dpi is a zoom of 5000. The 64-bit
  // product keeps large windows from overflowing.
  int zx = ::MulDiv((int)((LONGLONG)rc.Width() * 720 / w), 1000, dc.GetDeviceCaps(LOGPIXELSX));
  int zy = ::MulDiv((int)((LONGLONG)rc.Height() * 720 / h), 1000, dc.GetDeviceCaps(LOGPIXELSY));
  // The smaller zoom fits in both directions.
  return ViewMax(ViewMin(zx, zy), 1);
}

// Sets a window extent of 720 against a viewport extent of the pixels one inch shall take: at 96
// dpi and zoom 2000 that is 192. The origin then places the page, shifted by margins, theme and
// scroll position.
void CWxView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  if (pInfo != NULL || pDC->IsPrinting()) {
    // Printing: the print mapping with the printer's offsets.
    PreparePrintDC(pDC, pInfo);
    return;
  }
  RECT rcPage, rcTheme;
  BOOL bTheme;
  CRect rc;
  if (m_hWnd != NULL) GetClientRect(&rc);
  if (!GetPageAndThemeRects(&rcPage, &rcTheme, &bTheme) || rc.IsRectEmpty()) {
    // The base class of CScrollView is called on purpose, here and at the end: CScrollView's own
    // version would set its map mode and origin over this mapping.
    CView::OnPrepareDC(pDC, pInfo);
    return;
  }
  int W = rcPage.right - rcPage.left, H = rcPage.bottom - rcPage.top;
  int cw = rc.Width(), ch = rc.Height();
  int vx, vy;
  if (m_nZoom > 0) {
    int z = GetEffectiveZoom(m_nZoom);
    HDC hAttrib = pDC->m_hAttribDC != NULL ? pDC->m_hAttribDC : pDC->m_hDC;
    vx = ::MulDiv(::GetDeviceCaps(hAttrib, LOGPIXELSX), z, 1000);
    vy = ::MulDiv(::GetDeviceCaps(hAttrib, LOGPIXELSY), z, 1000);
  } else {
    // Fitting takes one scale for both axes, the smaller one, so that the label keeps its
    // proportions.
    int w = ViewMax(ViewMax(W, rcTheme.right - rcTheme.left), 1);
    int h = ViewMax(ViewMax(H, rcTheme.bottom - rcTheme.top), 1);
    vx = (int)((LONGLONG)cw * 720 / w);
    vy = (int)((LONGLONG)ch * 720 / h);
    vx = vy = ViewMin(vx, vy);
  }
  vx = ViewMax(vx, 1);
  vy = ViewMax(vy, 1);
  pDC->SetMapMode(MM_ANISOTROPIC);
  pDC->SetWindowExt(720, 720);
  pDC->SetViewportExt(vx, vy);
  int dw = ::MulDiv(W, vx, 720), dh = ::MulDiv(H, vy, 720);
  int ox = 0, oy = 0;
  if (bTheme) {
    // The theme picture starts 2 pixels inside the window.
    int nTheme = GetDocument()->GetCurrentSheet()->m_nTheme;
    CPoint ptDraw = GetBkgrThemeDrawOrigin(nTheme);
    CPoint ptInside = GetBkgrThemeInsideOffset(nTheme, rcPage);
    // Moves layout zero so that the picture's own start falls on pixel 2. With a draw origin of
    // -144, no inside offset and 96 pixels per inch, the start lies 19 pixels before zero, so zero
    // goes to 21.
    ox = 2 - ::MulDiv(ptDraw.x - ptInside.x, vx, 720);
    oy = 2 - ::MulDiv(ptDraw.y - ptInside.y, vy, 720);
  }
  if (m_nZoom > 0) {
    ox = ViewMax(ox, kMarginX);
    oy = ViewMax(oy, kMarginY);
  }
  // Limits for the centring below. When fitting without a theme, an 800 pixel window and a 700
  // pixel page give an offset of 48; a 500 pixel page would give 148 and is held at 72. At a fixed
  // zoom the offset already equals the limit, so the page stays at its margin instead of being
  // centred.
  int X0 = ViewMax(ox, kMarginX), Y0 = ViewMax(oy, kMarginY);
  CPoint ptScroll = GetDeviceScrollPosition();
  int x = ViewMin(X0, ox + ViewMax(0, (cw - dw - 4) / 2)) - ptScroll.x;
  int y = ViewMin(Y0, oy + ViewMax(0, (ch - dh - 4) / 2)) - ptScroll.y;
  pDC->SetViewportOrg(x, y);
  CView::OnPrepareDC(pDC, pInfo);
}

void CWxView::ClientToLayout(POINT* pPoint) {
  CClientDC dc(this);
  OnPrepareDC(&dc, NULL);
  dc.DPtoLP(pPoint, 1);
}

// A RECT is passed as its two corner points. The result is not normalized, unlike that of
// LayoutToClientRect.
void CWxView::ClientToLayoutRect(RECT* pRect) {
  CClientDC dc(this);
  OnPrepareDC(&dc, NULL);
  dc.DPtoLP((POINT*)pRect, 2);
}

void CWxView::LayoutToClient(POINT* pPoint) {
  CClientDC dc(this);
  OnPrepareDC(&dc, NULL);
  dc.LPtoDP(pPoint, 1);
}

void CWxView::LayoutToClientRect(RECT* pRect) {
  CClientDC dc(this);
  OnPrepareDC(&dc, NULL);
  dc.LPtoDP((POINT*)pRect, 2);
  *pRect = Normalized(*pRect);
}

// Converts an extent instead of a point, so origin and scroll position have no part in it. At 96
// dpi and zoom 2000 the answer is 192 by 192.
void CWxView::GetPixelsPerInch(SIZE* pSize) {
  CClientDC dc(this);
  OnPrepareDC(&dc, NULL);
  CSize size(720, 720);
  dc.LPtoDP(&size);
  *pSize = size;
}

void CWxView::SetZoom(int nZoom) {
  POINT ptAnchor = {0, 0};
  BOOL bAnchor = FALSE;
  if (nZoom != m_nZoom && m_hWnd != NULL) {
    // The place of the layout's origin has to be measured before m_nZoom changes, as the mapping
    // reads that member.
    LayoutToClient(&ptAnchor);
    bAnchor = TRUE;
  }
  m_nZoom = nZoom;
  UpdateScrollSizes(bAnchor ? &ptAnchor : NULL);
  if (m_hWnd != NULL) Invalidate(FALSE);
  UpdateRulers(TRUE, TRUE);
}

// pAnchor is the client position that the layout's origin had before the zoom changed, or NULL
// when nothing has to be held in place.
void CWxView::UpdateScrollSizes(POINT* pAnchor) {
  RECT rcPage, rcTheme;
  BOOL bTheme;
  if (m_hWnd == NULL || !GetPageAndThemeRects(&rcPage, &rcTheme, &bTheme)) return;
  int W = rcPage.right - rcPage.left, H = rcPage.bottom - rcPage.top;
  int z = GetEffectiveZoom(m_nZoom);
  CClientDC dcScreen(this);
  int dpiX = dcScreen.GetDeviceCaps(LOGPIXELSX), dpiY = dcScreen.GetDeviceCaps(LOGPIXELSY);
  int W2 = W, H2 = H, mx = 0, my = 0;
  // A fixed zoom adds 1440 units of room, while fitting uses the bare page. A page of 2880 by 1440
  // units becomes max(4320, 5954) = 5954 by max(2880, 3600) = 3600.
  if (m_nZoom > 0) {
    // At least an A4 width and 5 inches, so that a small label can be
    // scrolled around.
    W2 = ViewMax(W + 1440, 5954);
    H2 = ViewMax(H + 1440, 3600);
    if (bTheme) {
      // A theme that starts left of or above the page has negative coordinates, so subtracting
      // them enlarges the range by that part.
      W2 = ViewMax(W2 - rcTheme.left, rcTheme.right - rcTheme.left);
      H2 = ViewMax(H2 - rcTheme.top, rcTheme.bottom - rcTheme.top);
    }
    mx = kMarginX;
    my = kMarginY;
  }
  // Units become pixels first and are then zoomed. At 96 dpi and zoom 1000, 5954 units give 794
  // pixels, plus the margin of 72 makes 866.
  CSize sizeTotal(::MulDiv(::MulDiv(W2, dpiX, 720), z, 1000) + mx, ::MulDiv(::MulDiv(H2, dpiY, 720), z, 1000) + my);
  CRect rc;
  GetClientRect(&rc);
  CSize sizeLine(ViewMin(rc.Width() / 10, 16), ViewMin(rc.Height() / 10, 16));
  // A page step is one line step short of the window, so a strip of the old view stays in sight.
  CSize sizePage(rc.Width() - sizeLine.cx, rc.Height() - sizeLine.cy);
  if (pAnchor != NULL) {
    SetRedraw(FALSE);
    POINT p = {0, 0};
    LayoutToClient(&p);
    CPoint ptScroll = GetDeviceScrollPosition();
    // Corrects the scroll position by how far the origin has moved. If it was at pixel 20 and now
    // falls on 10 with the scroll at 100, the new scroll is 100 - (20 - 10) = 90, which puts it
    // back on 20. A negative target is not used.
    CPoint ptNew(ptScroll.x - (pAnchor->x - p.x), ptScroll.y - (pAnchor->y - p.y));
    if (ptNew.x >= 0 && ptNew.y >= 0) {
      // The new range must hold the position before the bars take it.
      m_totalDev = sizeTotal;
      ScrollToDevicePosition(ptNew);
    }
    SetRedraw(TRUE);
  }
  // The range is given in pixels with MM_TEXT because the zoom is applied in OnPrepareDC and not
  // by CScrollView.
  SetScrollSizes(MM_TEXT, sizeTotal, sizePage, sizeLine);
  // Four screen pixels expressed in layout units, so the tolerance feels the same at each zoom: at
  // 96 dpi it is 30 units at zoom 1000 and 15 at 2000.
  m_sizeTolerance.cx = ::MulDiv(::MulDiv(4, 720, dpiX), 1000, ViewMax(z, 1));
  m_sizeTolerance.cy = ::MulDiv(::MulDiv(4, 720, dpiY), 1000, ViewMax(z, 1));
}

void CWxView::UpdateRulers(BOOL bHorz, BOOL bVert) {
  // The effective zoom is passed on, since the stored one may be 1 or a fit code, which a ruler
  // could not use as a scale.
  int nZoom = ViewMax(GetEffectiveZoom(m_nZoom), 3);
  if (bHorz && m_pRulerH != NULL) {
    m_pRulerH->m_nZoom = nZoom;
    m_pRulerH->SetScrollOffset(GetScrollPos(SB_HORZ));
  }
  if (bVert && m_pRulerV != NULL) {
    m_pRulerV->m_nZoom = nZoom;
    m_pRulerV->SetScrollOffset(GetScrollPos(SB_VERT));
  }
}

// 1 names the horizontal ruler and other values the vertical one. The view keeps a plain pointer
// that UpdateRulers uses, so a ruler must be taken out before it is destroyed.
CRulerWnd* CWxView::SetRuler(int nWhich, CRulerWnd* pRuler) {
  CRulerWnd*& rSlot = nWhich == 1 ? m_pRulerH : m_pRulerV;
  CRulerWnd* pOld = rSlot;
  rSlot = pRuler;
  return pOld;
}

CSplitterWnd* CWxView::GetParentSplitter() const { return DYNAMIC_DOWNCAST(CSplitterWnd, GetParent()); }

// Scrolls no further than needed. It works through the parent splitter, and without one nothing
// moves.
void CWxView::EnsureVisible(const RECT* pLayoutRect) {
  if (pLayoutRect == NULL || m_hWnd == NULL) return;
  CRect rc = *pLayoutRect;
  LayoutToClientRect(&rc);
  CRect rcClient;
  GetClientRect(&rcClient);
  // Right and bottom lie just outside the rectangle, so its last pixel is tested instead.
  if (rcClient.PtInRect(rc.TopLeft()) && rcClient.PtInRect(CPoint(rc.right - 1, rc.bottom - 1))) return;
  int dx = 0, dy = 0;
  // An object wider than the window is aligned at its left edge. Otherwise the nearer side is
  // brought in with 4 pixels to spare: in a 400 pixel window an object from 380 to 450 scrolls by
  // 450 - 400 + 4 = 54.
  if (rc.left < rcClient.left || rcClient.Width() < rc.Width())
    dx = rc.left - rcClient.left - 4;
  else if (rc.right > rcClient.right)
    dx = rc.right - rcClient.right + 4;
  if (rc.top < rcClient.top || rcClient.Height() < rc.Height())
    dy = rc.top - rcClient.top - 4;
  else if (rc.bottom > rcClient.bottom)
    dy = rc.bottom - rcClient.bottom + 4;
  CSplitterWnd* pSplitter = GetParentSplitter();
  // The splitter does the scrolling so that panes sharing a scroll bar move together.
  if (pSplitter != NULL) pSplitter->DoScrollBy(this, CSize(dx, dy), TRUE);
}

// --- Framework events -------------------------------------------------------------

void CWxView::ResetScroll() {
  UpdateScrollSizes(NULL);
  if (m_nZoom > 0 && m_hWnd != NULL) {
    POINT pt = {0, 0};
    LayoutToClient(&pt);
    // Adding the scroll position gives the corner's place in the unscrolled label. Without a theme
    // that is 72 by 48, so the view scrolls to 24 by 16.
    CPoint ptScroll = GetDeviceScrollPosition();
    // Scroll so that the page's corner stands 48 by 32 pixels in.
    POINT ptNew = {ViewMax(0, pt.x + ptScroll.x - 48), ViewMax(0, pt.y + ptScroll.y - 32)};
    if (ptNew.x != ptScroll.x || ptNew.y != ptScroll.y) ScrollToDevicePosition(ptNew);
  }
  UpdateRulers(TRUE, TRUE);
}

void CWxView::OnInitialUpdate() {
  ResetScroll();
  CWxDoc* pDoc = GetDocument();
  CLayoutSheet* pSheet = pDoc != NULL ? pDoc->GetCurrentSheet() : NULL;
  if (pSheet != NULL && pSheet->IsStamp() && pSheet->IsStampWithMediaFlag()) {
    CWnd* pMain = AfxGetMainWnd();
    CWinApp* pApp = AfxGetApp();
    // The zoom stamps are shown at ("ViewZoomNameStamp" of the layout
    // settings, 1 = dot for dot without one).
    int nStampZoom = pApp != NULL ? (int)pApp->GetProfileInt("Layout Settings", "ViewZoomNameStamp", 1) : 1;
    // Posted instead of sent, so the zoom changes only after this initial update has returned.
    if (pMain != NULL && pMain->m_hWnd != NULL) ::PostMessage(pMain->m_hWnd, WM_WX_STAMP_ZOOM, (WPARAM)nStampZoom, 0);
  }
}

// wRefresh travels with the first message only; the other three carry -1.
void CWxView::PostDockRefresh(WPARAM wRefresh) {
  PostToDock(ID_PROPERTY_DOCK, WM_WX_DOCK_REFRESH, wRefresh, 0);
  PostToDock(ID_PROPERTY_DOCK, WM_WX_TEXTLAYOUT_REFRESH, (WPARAM)-1, 0);
  PostToDock(ID_PROPERTY_DOCK, WM_WX_FONTPAGE_REFRESH, (WPARAM)-1, 0);
  PostToDock(ID_PALETTE_BAR, WM_WX_TEXTLAYOUT_REFRESH, (WPARAM)-1, 0);
}

void CWxView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  CScrollView::OnActivateView(bActivate, pActivateView, pDeactiveView);
  // The framework can report the same state more than once, so the marks are redrawn only on a
  // real change. The flag is set before the areas are invalidated because OnDraw reads it.
  if (m_bActive != (bActivate ? 1 : 0)) {
    m_bActive = bActivate ? 1 : 0;
    // Handles appear or vanish.
    OnUpdate(NULL, VIEWHINT_LIST, NULL);
    OnUpdate(NULL, VIEWHINT_TEXT, NULL);
    OnUpdate(NULL, VIEWHINT_TABLE, NULL);
    m_selText.OnActivateView(bActivate, pActivateView, pDeactiveView);
    m_selTable.OnActivateView(bActivate, pActivateView, pDeactiveView);
  }
  if (!bActivate) {
    // Drawing and selecting end with the activation; the text and table
    // tools stay with their records.
    int nTool = GetCurrentToolId();
    if (nTool != TOOL_TEXT && nTool != TOOL_TEXT_VERT && nTool != TOOL_TABLE) CEditTool::CancelCurrentTool(this);
  }
  // This part runs on each activation, even if the flag was set already, because the frame and
  // docks may have been showing another view.
  if (bActivate) {
    if (g_pFrameServices != NULL) g_pFrameServices->ShowZoom(m_nZoom);
    CWxDoc* pDoc = GetDocument();
    if (pDoc != NULL) pDoc->NotifySheetChanged();
    PostDockRefresh(0x8000);
    if (pDoc != NULL) pDoc->NotifyObjectDock();
  }
}

// The hint decides what pHint is cast to, so the two must match: a rectangle in layout units, an
// object, a list or a selection record. For the list and selection hints NULL stands for the
// view's own. The sender is not skipped and repaints as well.
void CWxView::OnUpdate(CView* /*pSender*/, LPARAM lHint, CObject* pHint) {
  if (m_hWnd == NULL) return;
  switch (lHint) {
    case VIEWHINT_RECT:
      if (pHint != NULL) {
        CRect rc = *(const RECT*)pHint;
        LayoutToClientRect(&rc);
        InvalidateRect(&rc, FALSE);
      } else {
        Invalidate(FALSE);
      }
      break;
    case VIEWHINT_OBJECT:
      if (pHint != NULL) ((CWxObj*)pHint)->Invalidate(this);
      break;
    case VIEWHINT_LIST:
    case VIEWHINT_DESELECT: {
      CObList* pList = pHint != NULL ? (CObList*)pHint : &m_selection;
      // Removing entries from the list being walked would break the loop, so the view's own
      // selection is not accepted for deselecting.
      if (lHint == VIEWHINT_DESELECT && pList == &m_selection) break;
      for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) {
        CWxObj* pObj = (CWxObj*)pList->GetNext(pos);
        pObj->Invalidate(this);
        if (lHint == VIEWHINT_DESELECT) {
          POSITION posSel = m_selection.Find(pObj);
          if (posSel != NULL) m_selection.RemoveAt(posSel);
        }
      }
      break;
    }
    case VIEWHINT_OLE_ITEMS:
    case VIEWHINT_QUERY15: {
      CWxDoc* pDoc = GetDocument();
      CWxObjList* pList = pDoc != NULL ? pDoc->GetObjectList() : NULL;
      if (pList == NULL) break;
      for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) {
        CWxObj* pObj = pList->GetNextObj(pos);
        // One hint picks objects by class, the other those that answer query 15 with a nonzero
        // value.
        if (lHint == VIEWHINT_OLE_ITEMS ? pObj->IsKindOf(RUNTIME_CLASS(CWxOleObj)) : pObj->QueryInfo(15, 0, NULL) != 0)
          pObj->Invalidate(this);
      }
      break;
    }
    case VIEWHINT_TEXT:
      (pHint != NULL ? (CSelectText*)pHint : &m_selText)->Redraw(this);
      break;
    case VIEWHINT_TABLE:
      // A table that redraws itself in every view names itself; the cell
      // selection records name theirs.
      if (pHint != NULL && pHint->IsKindOf(RUNTIME_CLASS(CWxObj)))
        ((CWxObj*)pHint)->Invalidate(this);
      else
        (pHint != NULL ? (CSelectTable*)pHint : &m_selTable)->Redraw(this);
      break;
    default:
      break;
  }
}

void CWxView::OnSize(UINT nType, int cx, int cy) {
  CScrollView::OnSize(nType, cx, cy);
  CWxDoc* pDoc = GetDocument();
  if (pDoc != NULL) {
    COleClientItem* pItem = pDoc->GetInPlaceActiveItem(this);
    // Only an item with its user interface active is told about the new size here, whereas
    // OnScrollBy moves an active item in either state.
    if (pItem != NULL && pItem->GetItemState() == COleClientItem::activeUIState) pItem->SetItemRects();
  }
  // A fitted zoom depends on the client size, so range, rulers and caret are worked out again.
  UpdateScrollSizes(NULL);
  UpdateRulers(TRUE, TRUE);
  m_selText.UpdateCaret(this, FALSE);
}

BOOL CWxView::OnMouseWheel(UINT fFlags, short zDelta, CPoint point) {
  // In a layout split window the wheel is the splitter's: it scrolls along
  // the label's length or zooms (the message goes on to the parent).
  if (DYNAMIC_DOWNCAST(CLayoutSplitWnd, GetParent()) != NULL) return FALSE;
  return CScrollView::OnMouseWheel(fFlags, zDelta, point);
}

BOOL CWxView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
  if (bDoScroll && m_prevDropEffect != 0 && m_hWnd != NULL) {
    // The drop outline goes before the pixels move.
    CClientDC dc(this);
    CRect rc(m_dragPoint, m_dragSize);
    // DrawFocusRect inverts pixels, so drawing the same outline again removes it. After scrolling
    // it would no longer meet its own pixels and would leave traces. Clearing the effect records
    // that no outline is shown.
    dc.DrawFocusRect(&rc);
    m_prevDropEffect = 0;
  }
  if (!CScrollView::OnScrollBy(sizeScroll, bDoScroll)) return FALSE;
  if (bDoScroll) {
    UpdateRulers(TRUE, TRUE);
    CWxDoc* pDoc = GetDocument();
    COleClientItem* pItem = pDoc != NULL ? pDoc->GetInPlaceActiveItem(this) : NULL;
    if (pItem != NULL) pItem->SetItemRects();
    // Paints the uncovered strip at once instead of waiting for the next paint message.
    UpdateWindow();
  }
  return TRUE;
}

// --- Drawing ----------------------------------------------------------------------

void CWxView::OnPaint() {
  CPaintDC dc(this);
  PaintUpdateRect(&dc, dc.m_ps.rcPaint, TRUE);
}

void CWxView::PaintUpdateRect(CDC* pDC, const RECT& rcPaint, BOOL bOffscreen) {
  COLORREF crBack = Settings() != NULL ? (COLORREF)Settings()->BkgrColor : RGB(128, 128, 128);
  CRect rcUpdate = rcPaint;
  int w = rcUpdate.Width(), h = rcUpdate.Height();
  CWxDoc* pDoc = GetDocument();
  CDC dcMem;
  CBitmap bmp;
  // The bitmap covers just the update area. A failure at one of these steps leads to the direct
  // drawing below.
  if (bOffscreen && w > 0 && h > 0 && dcMem.CreateCompatibleDC(pDC) && bmp.CreateCompatibleBitmap(pDC, w, h)) {
    CBitmap* pOld = dcMem.SelectObject(&bmp);
    if (pOld != NULL) {
      dcMem.FillSolidRect(0, 0, w, h, crBack);
      int nSaved = dcMem.SaveDC();
      OnPrepareDC(&dcMem, NULL);
      // Shifts the drawing so that the update area's corner lands on the bitmap's pixel 0,0. It
      // has to follow OnPrepareDC, which sets the origin afresh and would undo the shift.
      dcMem.OffsetViewportOrg(-rcUpdate.left, -rcUpdate.top);
      dcMem.SetBrushOrg(rcUpdate.left % 8, rcUpdate.top % 8);
      if (pDoc != NULL) pDoc->SelectInkPaperColors(&dcMem);
      OnDraw(&dcMem);
      // Brings back the pixel mapping saved before OnPrepareDC, so that the copy can read the
      // bitmap from 0,0.
      dcMem.RestoreDC(nSaved);
      pDC->BitBlt(rcUpdate.left, rcUpdate.top, w, h, &dcMem, 0, 0, SRCCOPY);
      // The bitmap must be out of the DC before it is destroyed.
      dcMem.SelectObject(pOld);
      return;
    }
  }
  // Without an off-screen bitmap the page is drawn straight to the window.
  pDC->FillSolidRect(&rcUpdate, crBack);
  // The mapping is set after the fill because the update rectangle is in pixels.
  OnPrepareDC(pDC, NULL);
  if (pDoc != NULL) pDoc->SelectInkPaperColors(pDC);
  OnDraw(pDC);
}

// Expects a DC that is already mapped, so the clip box comes out in layout units. Handles and cell
// marks are drawn after the objects so that they lie on top, and they are left out in print and in
// an inactive view.
void CWxView::OnDraw(CDC* pDC) {
  CWxDoc* pDoc = GetDocument();
  if (pDoc == NULL) return;
  CRect rcClip;
  pDC->GetClipBox(&rcClip);
  BOOL bPrinting = pDC->IsPrinting();
  // A printed page follows the objects on sheets of automatic length.
  pDoc->DrawPaper(pDC, &rcClip, bPrinting ? 0 : 0xF7, bPrinting);
  pDoc->DrawObjects(pDC, NULL, &rcClip, (UINT)-1, NULL);
  if (bPrinting || !m_bActive || m_bHideHandles) return;
  for (POSITION pos = m_selection.GetHeadPosition(); pos != NULL;)
    m_selection.GetNextObj(pos)->DrawHandles(pDC, m_nHandleMode);
  // A text selection is shown only while no object is selected.
  if (m_selection.IsEmpty()) m_selText.Draw(pDC, FALSE);
  m_selTable.Draw(pDC);
}

// Draws paper and objects without selection marks, with flags and progress chosen by the caller.
// The mapping must have been set beforehand.
void CWxView::DrawLayout(CDC* pDC, const RECT* pClip, UINT nPaperFlags, UINT nObjectFlags, DRAW_PROGRESS* pProgress) {
  CWxDoc* pDoc = GetDocument();
  if (pDoc == NULL) return;
  pDoc->DrawPaper(pDC, pClip, nPaperFlags, pDC->IsPrinting());
  pDoc->DrawObjects(pDC, NULL, pClip, nObjectFlags, pProgress);
}

// The print job, its mapping and page drawing are in WxViewPrint.cpp.

// --- Selection -------------------------------------------------------------------

BOOL CWxView::IsSelected(const CObject* pDocItem) const {
  const CObject* pObj = pDocItem;
  // An embedded item stands for the layout object that shows it.
  if (pObj != NULL && pObj->IsKindOf(RUNTIME_CLASS(CWxItem))) pObj = ((const CWxItem*)pObj)->m_pOwner;
  return pObj != NULL && m_selection.Find((CObject*)pObj) != NULL;
}

void CWxView::SelectObject(CWxObj* pObj, BOOL bAdd) {
  if (!bAdd) {
    // The old selection is invalidated before the list is emptied, because the hint walks that
    // same list.
    OnUpdate(NULL, VIEWHINT_LIST, NULL);
    m_selection.RemoveAll();
  }
  PostDockRefresh(1);
  // Each call returns to plain handles, so a caller that wants cell mode must set mode 2
  // afterwards.
  m_nHandleMode = 1;
  // With NULL the call only clears, or changes nothing if bAdd is set. An object already selected
  // is not entered twice.
  if (pObj == NULL || m_selection.Find(pObj) != NULL) return;
  m_selection.AddTail(pObj);
  if (m_hWnd != NULL) pObj->Invalidate(this);
}

void CWxView::DeselectObject(CWxObj* pObj) {
  POSITION pos = m_selection.Find(pObj);
  if (pos == NULL) return;
  if (m_hWnd != NULL) pObj->Invalidate(this);
  m_selection.RemoveAt(pos);
}

// Unlike DeselectObject, it neither repaints nor calls the object.
void CWxView::RemoveFromSelection(CWxObj* pObj) {
  POSITION pos = m_selection.Find(pObj);
  if (pos != NULL) m_selection.RemoveAt(pos);
}

// Does not look for duplicates as SelectObject does, so the objects passed in must not be selected
// yet.
void CWxView::AddToSelection(const CObList& list) {
  for (POSITION pos = list.GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = (CWxObj*)list.GetNext(pos);
    m_selection.AddTail(pObj);
    if (m_hWnd != NULL) pObj->Invalidate(this);
  }
}

// Toggling matters only together with bAdd, since otherwise the selection has just been emptied
// and nothing is left to switch off.
void CWxView::SelectInRect(const RECT* pRect, BOOL bAdd, BOOL bToggle) {
  if (!bAdd) SelectObject(NULL, FALSE);
  CWxDoc* pDoc = GetDocument();
  CWxObjList* pList = pDoc != NULL ? pDoc->GetObjectList() : NULL;
  if (pList == NULL || pRect == NULL) return;
  RECT rcSel = Normalized(*pRect);
  for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = pList->GetNextObj(pos);
    RECT rc = Normalized(pObj->m_rect);
    // Objects must lie wholly inside, with shared edges allowed: in a selection from 0 to 100, an
    // object ending at 100 counts and one ending at 101 does not.
    BOOL bInside = rc.left >= rcSel.left && rc.top >= rcSel.top && rc.right <= rcSel.right && rc.bottom <= rcSel.bottom;
    if (!bInside) continue;
    if (bToggle && m_selection.Find(pObj) != NULL)
      DeselectObject(pObj);
    else
      SelectObject(pObj, TRUE);
  }
}

void CWxView::InvalidateSelection() { OnUpdate(NULL, VIEWHINT_LIST, NULL); }

BOOL CWxView::GetSelectionBounds(RECT* pRect) { return GetObjectsBoundingRect(pRect, &m_selection); }

void CWxView::RecordUndoForSelection(int nCode, UINT nStepID) {
  CWxDoc* pDoc = GetDocument();
  if (pDoc == NULL) return;
  // The first object carries the step ID and opens the undo step; the following ones pass 0 and
  // join it.
  int nStep = (int)nStepID;
  for (POSITION pos = m_selection.GetHeadPosition(); pos != NULL;) {
    pDoc->RecordUndo(m_selection.GetNextObj(pos), nCode, nStep);
    nStep = 0;  // one step for all
  }
  pDoc->SetModifiedFlag();
}

// Puts the selection into the order of the document's object list by walking that list. A selected
// object that is not in it drops out.
void CWxView::SortSelection() {
  CWxDoc* pDoc = GetDocument();
  CWxObjList* pList = pDoc != NULL ? pDoc->GetObjectList() : NULL;
  if (pList == NULL) return;
  CWxObjList sorted;
  for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = pList->GetNextObj(pos);
    if (m_selection.Find(pObj) != NULL) sorted.AddTail(pObj);
  }
  m_selection.RemoveAll();
  m_selection.AddTail(&sorted);
  sorted.RemoveAll();
}

void CWxView::DuplicateSelection() {
  CWxDoc* pDoc = GetDocument();
  if (pDoc == NULL || m_selection.IsEmpty()) return;
  CLayoutPage* pPage = pDoc->GetCurrentPage();
  if (pPage == NULL) return;
  pPage->m_undo.BeginStep(1200);
  // The clones are collected apart because the selection is being walked; it is switched over to
  // them after the loop.
  CWxObjList clones;
  for (POSITION pos = m_selection.GetHeadPosition(); pos != NULL;) {
    CWxObj* pClone = m_selection.GetNextObj(pos)->Clone();
    if (pClone == NULL) continue;
    pDoc->AddObject(pClone);  // records the insertion in the open step
    clones.AddTail(pClone);
  }
  SelectObject(NULL, FALSE);
  AddToSelection(clones);
  clones.RemoveAll();
}

int CWxView::SelectNextObject(UINT nID) {
  CWxDoc* pDoc = GetDocument();
  CWxObjList* pList = pDoc != NULL ? pDoc->GetObjectList() : NULL;
  if (pList == NULL || pList->IsEmpty()) return 0;
  // 33360 goes forward and other IDs go back.
  BOOL bNext = nID == 33360;
  CWxObj* pChosen = NULL;
  // The walk starts from the first selected object. With A, B and C in the list and C selected,
  // stepping forward leaves no position and A is chosen. The same fallback serves an empty
  // selection.
  POSITION pos = m_selection.IsEmpty() ? NULL : pList->Find(m_selection.GetHead());
  if (pos != NULL) {
    if (bNext)
      pList->GetNext(pos);
    else
      pList->GetPrev(pos);
    if (pos != NULL) pChosen = (CWxObj*)pList->GetAt(pos);
  }
  // The walk wraps around.
  if (pChosen == NULL) pChosen = (CWxObj*)(bNext ? pList->GetHead() : pList->GetTail());
  SelectAndReveal(pChosen, TRUE);
  return 1;
}

void CWxView::SelectAndReveal(CWxObj* pObj, BOOL bSelect) {
  if (pObj == NULL) return;
  if (bSelect) {
    CWxObj* pOwner = CWxObj::GetOutermostOwner(pObj);
    CWxObjList cells;
    // Content of a table cell is not selected itself: its outermost owner is, together with the
    // cell.
    if (pOwner != NULL && GetTableCellObjects(pOwner, cells)) {
      // The order matters. SelectObject resets the handle mode, so mode 2 is set after it, and
      // SelectTableCell accepts only a table that is already selected.
      SelectObject(pOwner, FALSE);
      m_nHandleMode = 2;
      SelectTableCell(pOwner, GetTableCellIdOf(pOwner, pObj));
    } else {
      SelectObject(pObj, FALSE);
    }
  }
  RECT rc = Normalized(pObj->m_rect);
  EnsureVisible(&rc);
}

// The cell number is stored in any case, but the cell record is cleared unless the table is
// selected and has cells.
void CWxView::SelectTableCell(CWxObj* pTable, int nCell) {
  m_nSelCell = nCell;
  CWxObjList cells;
  if (pTable != NULL && m_selection.Find(pTable) != NULL && GetTableCellObjects(pTable, cells))
    m_selTable.Set(pTable, nCell);
  else
    m_selTable.Set(NULL, 0);
}

void CWxView::SelectTableForCellEditing(CWxObj* pObj) {
  CWxObjList cells;
  if (pObj == NULL || !GetTableCellObjects(pObj, cells)) {
    m_nSelCell = 0;
    m_selTable.Set(NULL, 0);
    // The table tool has no table to work on any more.
    if (CEditTool::s_rec.nCurrentTool == TOOL_TABLE && m_hWnd != NULL) SendMessage(WM_COMMAND, ID_TOOL_SELECT, 0);
    return;
  }
  // The table itself reports its first selected cell, and 0 means none. Plain handles are used
  // then and the cell record is left as it was.
  int nFirst = (int)QueryCell(pObj, 3, 0);
  if (nFirst != 0) {
    m_nSelCell = nFirst;
    m_nHandleMode = 2;
  } else {
    m_nHandleMode = 1;
  }
  // The table is added without removing other selected objects.
  if (m_selection.Find(pObj) == NULL) {
    m_selection.AddTail(pObj);
    if (m_hWnd != NULL) pObj->Invalidate(this);
  }
  if (nFirst != 0) m_selTable.Set(pObj, nFirst);
}

CWxObj* CWxView::GetSelectedCellContent() {
  // A cell belongs to a single table, so the answer is NULL outside cell mode or with several
  // objects selected.
  if (m_nHandleMode != 2 || m_selection.GetCount() != 1) return NULL;
  return (CWxObj*)QueryCell(m_selection.GetHeadObj(), 1, m_nSelCell);
}

int CWxView::IsCellSelected() {
  if (m_nHandleMode != 2 || m_selection.GetCount() != 1) return 0;
  return QueryCell(m_selection.GetHeadObj(), 2, m_nSelCell) != 0;
}

// --- Geometry of inserted and fitted objects ----------------------------------------

void CWxView::GetNewObjectRect(RECT* pOut, UINT nCmdID) {
  ::SetRectEmpty(pOut);
  CWxDoc* pDoc = GetDocument();
  // Without a page the caller gets an empty rectangle.
  if (pDoc == NULL || pDoc->GetCurrentPage() == NULL) return;
  CRect V;
  GetClientRect(&V);
  ClientToLayoutRect(&V);
  V.NormalizeRect();
  RECT A;
  pDoc->GetLayoutRect(NULL, &A, FALSE);
  int w = A.right - A.left, h = A.bottom - A.top;
  CLayoutSheet* pSheet = pDoc->GetCurrentSheet();
  BOOL bPortrait = pSheet != NULL && pSheet->m_bPortrait;
  // Starting sizes by command, none larger than the layout area. 33108 and 33114 are up to three
  // times as long as wide: a portrait area of 500 by 4000 gives 500 by 1500. The default is at
  // most 2160 units, or 3 inches, each way.
  switch (nCmdID) {
    case 33108:
    case 33114:
      if (bPortrait)
        h = ViewMin(3 * w, h);
      else
        w = ViewMin(3 * h, w);
      break;
    case 33113:
      w = ViewMin(w, 2880);
      h = ViewMin(h, 720);
      break;
    case 57856:
      w = h = ViewMin(w, h);
      break;
    default:
      w = ViewMin(w, 2160);
      h = ViewMin(h, 2160);
      break;
  }
  RECT R;
  int x, y;
  RECT rcMeet;
  // If part of the area is in sight, the area's own corner is the starting place; otherwise
  // placing begins from the visible part.
  if (::IntersectRect(&rcMeet, &V, &A)) {
    R = A;
    x = A.left;
    y = A.top;
  } else {
    x = ViewMax(A.left, V.left);
    y = ViewMax(A.top, V.top);
    ::SetRect(&R, x, y, V.right, V.bottom);
  }
  RECT S;
  if (Settings() != NULL && Settings()->InsertPos != 0 && pDoc->GetObjectsRect(&S, &R) > 0) {
    // Looks for room below the existing objects, then to their right, and asks for more than 120
    // units. With objects ending at 1500 and the area at 2000, the new one starts at 1500 and is
    // at most 500 high. With no room on either side it goes back to the visible corner and may
    // overlap.
    if (S.bottom + 120 < R.bottom) {
      y = S.bottom;
      h = ViewMin(h, R.bottom - S.bottom);
    } else if (S.right + 120 < R.right) {
      x = S.right;
      w = ViewMin(w, R.right - S.right);
    } else {
      x = ViewMax(A.left, V.left);
      y = ViewMax(A.top, V.top);
    }
  }
  // Done last because fitting into the free room may have made the sides unequal. 33113 gets no
  // height, 33108 and 33114 keep both sides, and the rest become squares of the shorter side.
  if (nCmdID == 33113) {
    h = 0;
  } else if (nCmdID != 33108 && nCmdID != 33114) {
    w = h = ViewMin(w, h);
  }
  ::SetRect(pOut, x, y, x + w, y + h);
}

void CWxView::GetObjectArea(RECT* pOut, CWxObj* pObj) {
  *pOut = Normalized(pObj->m_rect);
  CWxDoc* pDoc = GetDocument();
  CLayoutSheet* pSheet = pDoc != NULL ? pDoc->GetCurrentSheet() : NULL;
  // Only sheets of automatic length need the correction below, and objects that answer query 26
  // are left as they are.
  if (pSheet == NULL || !pSheet->m_bAutoLength || pObj->QueryInfo(26, 0, NULL) != 0) return;
  RECT rcAuto, rcSet;
  pDoc->GetLayoutRect(NULL, &rcAuto, TRUE);
  pDoc->GetLayoutRect(NULL, &rcSet, FALSE);
  if (pSheet->m_bPortrait) {
    // An object reaching the automatic end, give or take a unit, is extended to the set length.
    // With an automatic end of 1000 and a set area from 0 to 3000, an object from 200 to 1000 gets
    // a bottom of 3000.
    if (pOut->bottom >= rcAuto.bottom - 1 && pOut->bottom - pOut->top < rcSet.bottom - rcSet.top)
      pOut->bottom = rcSet.bottom;
  } else {
    if (pOut->right >= rcAuto.right - 1 && pOut->right - pOut->left < rcSet.right - rcSet.left)
      pOut->right = rcSet.right;
  }
}

void CWxView::FitObjectIntoArea(CWxObj* pObj, const RECT* pArea) {
  CWxDoc* pDoc = GetDocument();
  if (pObj == NULL || pDoc == NULL) return;
  CWaitCursor wait;
  RECT O = Normalized(pObj->m_rect);
  BOOL bKeep = pObj->QueryInfo(26, 0, NULL) != 0;
  int ow = O.right - O.left, oh = O.bottom - O.top;
  RECT T;
  if (pArea != NULL) {
    T = Normalized(*pArea);
    // An object that does not answer query 26 is shrunk to the area but not enlarged: a width of
    // 500 stays 500 in an area of 800 and becomes 300 in one of 300. One that does answer gets the
    // whole area as its target.
    if (!bKeep) {
      T.right = T.left + ViewMin(T.right - T.left, ow);
      T.bottom = T.top + ViewMin(T.bottom - T.top, oh);
    }
  } else {
    RECT A;
    pDoc->GetLayoutRect(NULL, &A, FALSE);
    int aw = A.right - A.left, ah = A.bottom - A.top;
    // Without a given area, an object that starts inside the layout area and is no larger than it
    // is left untouched. Others have their start moved inside and their size cut to the area's.
    if (O.left < A.left) {
      T.left = A.left;
    } else if (O.top >= A.top && ow <= aw && oh <= ah) {
      return;
    } else {
      T.left = ViewMax(O.left, A.left);
    }
    T.top = ViewMax(O.top, A.top);
    T.right = T.left + ViewMin(ow, aw);
    T.bottom = T.top + ViewMin(oh, ah);
  }
  // Invalidated before and after the change, so that both the old and the new place are repainted.
  if (m_hWnd != NULL) pObj->Invalidate(this);
  // Mode 1 keeps the proportions (the object's angle goes along), mode 3
  // takes the target as it is.
  pObj->ResizeTo(T, bKeep ? 1 : 3, bKeep ? pObj->m_nAngle : 0);
  if (m_hWnd != NULL) pObj->Invalidate(this);
}
