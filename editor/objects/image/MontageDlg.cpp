// The face montage page, its part chooser and its face builder.
#include <stdlib.h>

#include "editor/objects/image/MontageObj.h"
#include "editor/ui/ProfileUtil.h"
#include "platform/wxres42/resource.h"

namespace {

const ICON_BUTTON_ENTRY kMontageButtons[] = {{IDC_MONTAGE_MENU, 1, 0}, {IDC_MONTAGE_CHOOSER, 0, 0}};

// Per part: grid columns and rows, filter count, first filter string.
struct MONTAGE_GRID {
  int nColumns, nRows, nFilters;
  UINT nFirstString;
};
// Rows 4 and 5 are equal, as are 6 and 7. Each filter has a string of its own, so the ids advance
// by the filter count: 1100 with one filter is followed by 1101 with two, then 1103.
const MONTAGE_GRID kGrid[MONTAGE_PARTS] = {{5, 2, 2, 1090}, {5, 2, 2, 1092}, {5, 4, 2, 1094}, {4, 5, 2, 1096},
                                           {4, 5, 2, 1098}, {4, 5, 2, 1098}, {5, 3, 1, 1100}, {5, 3, 1, 1100},
                                           {5, 4, 2, 1101}, {4, 5, 2, 1103}, {5, 4, 1, 1105}, {4, 4, 1, 1106},
                                           {5, 4, 1, 1107}};

// Indexed by part number: the low four bits answer filter 0, the high four filter 1. Entry 0 is
// not reached, because GetMontageAttribute returns earlier for number 0.
const BYTE kPart0Attributes[11] = {0xFF, 0x00, 0x20, 0x00, 0x00, 0x10, 0x10, 0x10, 0x20, 0x20, 0x20};

CString PartName(int nPart) {
  CString s;
  s.LoadString(IDS_MONTAGE_PART_FIRST + nPart);
  return s;
}

void SetNumberText(CWnd* pDlg, int nNumber, int nHighest) {
  CString s;
  s.Format(IDS_SCROLL_POSITION, nNumber, nHighest);
  pDlg->SetDlgItemText(IDC_MONTAGE_NUMBER, s);
}

// Grows or shrinks a region about its centre by the given 1/16 and 1/32
// steps of the default size.
RECT SizedRegion(const RECT& rcDefault, const RECT& rcNow, UINT nCmd) {
  // Steps are taken from the default size, not the present one, so repeating a command does not
  // add up. Command 36310 matches no case and gives the plain default size.
  int w = rcDefault.right - rcDefault.left, h = rcDefault.bottom - rcDefault.top;
  int dx = 0, dy = 0;
  switch (nCmd) {
    case 36311:
      dx = w / 16, dy = h / 16;
      break;
    case 36312:
      dx = -w / 16, dy = -h / 16;
      break;
    case 36313:
      dx = w / 16, dy = -h / 32;
      break;
    case 36314:
      dx = -w / 32, dy = h / 16;
      break;
  }
  int cx = (rcNow.left + rcNow.right) / 2, cy = (rcNow.top + rcNow.bottom) / 2;
  // dx and dy apply on both sides, so a sixteenth changes the whole by an eighth. With a default
  // of 160 x 320, command 36313 gives dx 10 and dy -10, hence 180 x 300.
  RECT r = {cx - w / 2 - dx, cy - h / 2 - dy, cx - w / 2 + w + dx, cy - h / 2 + h + dy};
  return r;
}

}  // namespace

// Changes this one part; a caller that wants its pair sized too calls again. Unknown parts or
// commands, and parts without MONTAGE_SIZABLE, are left as they are.
void SizeMontagePart(MONTAGE_SETTINGS* p, int nPart, UINT nCommand) {
  if (nPart < 0 || nPart >= MONTAGE_PARTS || nCommand < 36310 || nCommand > 36314) return;
  if (!(g_montageParts[nPart].nFlags & MONTAGE_SIZABLE)) return;
  RECT rcDefault = GetMontageDefaultRegion(p->nFormat, nPart);
  RECT r = SizedRegion(rcDefault, p->rgn[nPart], nCommand);
  // The mouth keeps its bottom edge.
  if (nPart == 8) ::OffsetRect(&r, 0, p->rgn[nPart].bottom - r.bottom);
  p->rgn[nPart] = r;
}

int GetMontageAttribute(int nPart, int nNumber, int i) {
  // No number above 0 yields 0xF, so number 0 drops out as soon as a filter asks for one of the
  // values found below.
  if (nNumber <= 0) return 0xF;
  int nByte;
  if (nPart == 0 && nNumber <= 10) {
    nByte = kPart0Attributes[nNumber];
  } else if (nPart == 6 || nPart == 7) {
    nByte = nNumber <= 6 ? 0 : (nNumber <= 10 ? 1 : 2);
  } else if (nPart == 12) {
    nByte = nNumber <= 2 ? 0 : 1;
  } else {
    // Numbers run through three values of the first attribute, then step the second: number 6
    // gives 5 % 3 = 2 for filter 0 and 5 / 3 = 1 for filter 1.
    nByte = ((nNumber - 1) % 3) | ((((nNumber - 1) / 3) % 3) << 4);
  }
  return i == 0 ? (nByte & 0xF) : ((nByte >> 4) & 0xF);
}

// ---------------------------------------------------------------------------
// CMontageDlg

BOOL CMontageDlg::s_bPairMode = TRUE;
// Shared by the part chooser and the face builder, so a choice made in one also holds in the other
// and for later openings.
BOOL CMontageDlg::s_bWholeFace = TRUE;
// Any value but 0 is taken as the answer in OnNewFace, and the question is not shown.
int CMontageDlg::s_nNewFaceAnswer = 0;

IMPLEMENT_DYNCREATE(CMontageDlg, CPropertyPageHelp)

BEGIN_MESSAGE_MAP(CMontageDlg, CPropertyPageHelp)
ON_CBN_SELCHANGE(IDC_MONTAGE_FORMAT, OnFormatChange)
ON_CBN_SELCHANGE(IDC_MONTAGE_PARTS, OnPartChange)
ON_WM_HSCROLL()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_BN_CLICKED(IDC_MONTAGE_MENU, OnPartMenuButton)
ON_BN_CLICKED(IDC_MONTAGE_CHOOSER, OnChooser)
ON_BN_CLICKED(IDC_MONTAGE_BUILDER, OnNewFaceButton)
ON_COMMAND_EX_RANGE(36300, 36344, OnPartCommand)
ON_STN_DBLCLK(IDC_MONTAGE_NOTE, OnNoteDblClk)
ON_WM_TIMER()
END_MESSAGE_MAP()

CMontageDlg::CMontageDlg()
    : CPropertyPageHelp(IDD_MONTAGE_PAGE), m_nPart(0), m_nDragPart(-1), m_nCreditEntry(-1), m_nCreditStep(0) {
  m_ptDrag.x = m_ptDrag.y = 0;
  ::SetRect(&m_rcCanvas, 0, 0, 0, 0);
  ::SetRectEmpty(&m_rcFrame);
}

BOOL CMontageDlg::OnInitDialog() {
  m_buttons.Create(this, kMontageButtons, 2, IDB_PICT_BUTTONS, 6);
  CPropertyPageHelp::OnInitDialog();
  CComboBox* pFormat = (CComboBox*)GetDlgItem(IDC_MONTAGE_FORMAT);
  CString strFormats;
  strFormats.LoadString(IDS_MONTAGE_FORMATS);
  // The list position serves as the format number in OnFormatChange, so the order of the pieces in
  // the string must be that of the formats. The first missing or empty piece ends the list.
  for (int i = 0; pFormat != NULL; ++i) {
    CString strPiece;
    if (!AfxExtractSubString(strPiece, strFormats, i, '|') || strPiece.IsEmpty()) break;
    pFormat->AddString(strPiece);
  }
  if (pFormat != NULL) pFormat->SetCurSel(m_obj.m_settings.nFormat);
  CComboBox* pParts = (CComboBox*)GetDlgItem(IDC_MONTAGE_PARTS);
  // Here too the list position is the part number, so the combo has to keep the order in which the
  // names are added.
  for (int i = 0; pParts != NULL && i < MONTAGE_PARTS; ++i) pParts->AddString(PartName(i));
  if (pParts != NULL) pParts->SetCurSel(0);
  SelectPart(0);
  CWnd* pCanvas = GetDlgItem(IDC_MONTAGE_CANVAS);
  if (pCanvas != NULL) {
    CRect rc;
    pCanvas->GetWindowRect(&rc);
    ScreenToClient(&rc);
    // The canvas becomes a square on its shorter side, rounded up to an even length: 151 gives
    // 152. m_rcCanvas is then the client area, with its origin at 0, 0, in which hit tests and
    // drags are measured.
    int nSide = std::min(rc.Width(), rc.Height());
    if (nSide % 2) ++nSide;
    pCanvas->MoveWindow(rc.left, rc.top, nSide, nSide);
    pCanvas->GetClientRect(&m_rcCanvas);
  }
  return TRUE;
}

// Points the scroll bar and the number text at the part without changing the settings. The parts
// combo is not touched, so callers that select by other means set it themselves.
void CMontageDlg::SelectPart(int nPart) {
  if (nPart < 0 || nPart >= MONTAGE_PARTS) return;
  m_nPart = nPart;
  const MONTAGE_PART& part = g_montageParts[nPart];
  HWND hBar = m_hWnd != NULL ? ::GetDlgItem(m_hWnd, IDC_MONTAGE_SCROLL) : NULL;
  if (hBar != NULL) {
    ::SetScrollRange(hBar, SB_CTL, part.nLowest, part.nHighest, FALSE);
    ::SetScrollPos(hBar, SB_CTL, m_obj.m_settings.nPart[nPart], TRUE);
  }
  if (m_hWnd != NULL) SetNumberText(this, m_obj.m_settings.nPart[nPart], part.nHighest);
}

void CMontageDlg::SetPartNumber(int nNumber) {
  const MONTAGE_PART& part = g_montageParts[m_nPart];
  // Clamped to the selected part's range. The pair gets the same number without a check of its
  // own, so both parts of a pair need the same range.
  nNumber = std::max(part.nLowest, std::min(nNumber, part.nHighest));
  m_obj.m_settings.nPart[m_nPart] = nNumber;
  if (s_bPairMode && part.nPair >= 0) m_obj.m_settings.nPart[part.nPair] = nNumber;
  if (m_hWnd != NULL) {
    HWND hBar = ::GetDlgItem(m_hWnd, IDC_MONTAGE_SCROLL);
    if (hBar != NULL) ::SetScrollPos(hBar, SB_CTL, nNumber, TRUE);
    SetNumberText(this, nNumber, part.nHighest);
  }
  RepaintCanvas();
}

// Invalidates the page area under the canvas control, not the control, because it is the page's
// OnPaint that draws the face. Nothing is erased, as the whole canvas is copied over.
void CMontageDlg::RepaintCanvas() {
  if (m_hWnd == NULL) return;
  CWnd* pCanvas = GetDlgItem(IDC_MONTAGE_CANVAS);
  if (pCanvas == NULL) return;
  CRect rc;
  pCanvas->GetWindowRect(&rc);
  ScreenToClient(&rc);
  InvalidateRect(&rc, FALSE);
}

void CMontageDlg::OnFormatChange() {
  CComboBox* pFormat = (CComboBox*)GetDlgItem(IDC_MONTAGE_FORMAT);
  int n = pFormat != NULL ? pFormat->GetCurSel() : -1;
  if (n < 0) return;
  m_obj.m_settings.nFormat = n;
  LoadMontageLayout(&m_obj.m_settings, n);
  RepaintCanvas();
}

void CMontageDlg::OnPartChange() {
  CComboBox* pParts = (CComboBox*)GetDlgItem(IDC_MONTAGE_PARTS);
  if (pParts != NULL && pParts->GetCurSel() >= 0) SelectPart(pParts->GetCurSel());
}

void CMontageDlg::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  // Other scroll bars are ignored here and not passed on to the base class.
  if (pScrollBar == NULL || pScrollBar->GetDlgCtrlID() != IDC_MONTAGE_SCROLL) return;
  int nNew = HandleScrollBar(pScrollBar->m_hWnd, SB_CTL, (int)nSBCode, (int)nPos, NULL, 1, 5);
  if (nNew >= 0) SetPartNumber(nNew);
}

void CMontageDlg::OnPaint() {
  // Its construction validates the page; the face itself goes to the canvas control through a DC
  // of its own.
  CPaintDC dcPage(this);
  CWnd* pCanvas = GetDlgItem(IDC_MONTAGE_CANVAS);
  if (pCanvas == NULL || ::IsRectEmpty(&m_rcCanvas)) return;
  CClientDC dc(pCanvas);
  CRect rc = m_rcCanvas;
  // The face is built up in memory and copied in one step, so the white ground and the single
  // parts never flash on screen.
  CDC mem;
  CBitmap bmp;
  if (!mem.CreateCompatibleDC(&dc) || !bmp.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height())) return;
  CBitmap* pOld = mem.SelectObject(&bmp);
  mem.SetBkColor(RGB(255, 255, 255));
  mem.SetTextColor(RGB(0, 0, 0));
  mem.FillSolidRect(&rc, RGB(255, 255, 255));
  // The page's object is drawn upright and filling the canvas, so its rectangle and angle are set
  // anew for each paint and do not hold the label's values.
  m_obj.m_rect = m_rcCanvas;
  m_obj.m_nAngle = 0;
  m_obj.Draw(&mem, WXDRAW_PREVIEW);
  dc.BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
  // The bitmap must be out of the DC before it is destroyed, because GDI does not delete a
  // selected bitmap.
  mem.SelectObject(pOld);
}

// Takes canvas coordinates and walks the draw order backwards, so the part drawn last, on top,
// wins where regions overlap. The test uses the region's rectangle, not the drawn pixels, and
// *pRect is set only on a hit.
int CMontageDlg::HitTestPart(POINT pt, RECT* pRect) const {
  if (!::PtInRect(&m_rcCanvas, pt)) return -1;
  for (int i = MONTAGE_PARTS - 1; i >= 0; --i) {
    int p = g_montageDrawOrder[i];
    RECT r = MapMontageRegionToCanvas(m_obj.m_settings.rgn[p], m_rcCanvas);
    if (::PtInRect(&r, pt)) {
      if (pRect != NULL) *pRect = r;
      return p;
    }
  }
  return -1;
}

// Shift holds the drag to an axis or a diagonal. When the longer way is above 8 and under twice
// the shorter, both become the shorter: 10, 15 gives 10, 10. Otherwise the shorter is dropped: 4,
// 20 gives 0, 20.
SIZE CMontageDlg::ConstrainDrag(int nPart, UINT nKeyFlags, POINT ptStart, POINT pt) {
  int dx = pt.x - ptStart.x, dy = pt.y - ptStart.y;
  if (nKeyFlags & MK_SHIFT) {
    if (abs(dy) > abs(dx)) {
      if (dx != 0 && abs(dy) < 2 * abs(dx) && abs(dy) > 8)
        dy = dy < 0 ? -abs(dx) : abs(dx);
      else
        dx = 0;
    } else {
      if (dy != 0 && abs(dx) < 2 * abs(dy) && abs(dx) > 8)
        dx = dx < 0 ? -abs(dy) : abs(dy);
      else
        dy = 0;
    }
  }
  // Ctrl lifts the part's own limits. They come after the Shift rule, so a vertical part loses the
  // sideways half of a diagonal.
  if (!(nKeyFlags & MK_CONTROL) && nPart >= 0 && nPart < MONTAGE_PARTS) {
    UINT nFlags = g_montageParts[nPart].nFlags;
    if (nFlags & MONTAGE_FIXED) dx = dy = 0;
    if (nFlags & MONTAGE_VERTICAL) dx = 0;
  }
  SIZE s = {dx, dy};
  return s;
}

BOOL CMontageDlg::FinishDrag(int nPart, POINT ptStart, POINT pt, UINT nKeyFlags) {
  if (nPart < 0 || nPart >= MONTAGE_PARTS) return FALSE;
  SIZE d = ConstrainDrag(nPart, nKeyFlags, ptStart, pt);
  // A move this small in both directions counts as a click and leaves the part in place: with a
  // double-click size of 4 x 4, one pixel is ignored and two count. A fixed part ends here too, as
  // its move is 0, 0.
  if (abs(d.cx) < ::GetSystemMetrics(SM_CXDOUBLECLK) / 2 && abs(d.cy) < ::GetSystemMetrics(SM_CYDOUBLECLK) / 2)
    return FALSE;
  // The drag is in canvas pixels but the region is not, so the region is mapped to the canvas,
  // moved there and mapped back.
  RECT r = MapMontageRegionToCanvas(m_obj.m_settings.rgn[nPart], m_rcCanvas);
  ::OffsetRect(&r, d.cx, d.cy);
  m_obj.m_settings.rgn[nPart] = MapCanvasToMontageRegion(r, m_rcCanvas);
  int nPair = g_montageParts[nPart].nPair;
  if (s_bPairMode && nPair >= 0) {
    // The pair moves as a mirror image: 6 right and 3 down for this part means 6 left and 3 down
    // for the other.
    RECT q = MapMontageRegionToCanvas(m_obj.m_settings.rgn[nPair], m_rcCanvas);
    ::OffsetRect(&q, -d.cx, d.cy);
    m_obj.m_settings.rgn[nPair] = MapCanvasToMontageRegion(q, m_rcCanvas);
  }
  RepaintCanvas();
  return TRUE;
}

// DrawFocusRect inverts pixels, so drawing the same rectangle again removes it. Each frame drawn
// must be drawn once more, unchanged, before m_rcFrame moves on.
void CMontageDlg::DrawDragFrame(const RECT& rc) {
  CClientDC dc(GetDlgItem(IDC_MONTAGE_CANVAS));
  dc.DrawFocusRect(&rc);
}

void CMontageDlg::OnLButtonDown(UINT nFlags, CPoint point) {
  CWnd* pCanvas = GetDlgItem(IDC_MONTAGE_CANVAS);
  // The mouse point is relative to the page; it goes through screen coordinates to reach those of
  // the canvas.
  CPoint pt = point;
  if (pCanvas != NULL) {
    ClientToScreen(&pt);
    pCanvas->ScreenToClient(&pt);
  }
  RECT rc;
  int nPart = HitTestPart(pt, &rc);
  if (nPart < 0) {
    CPropertyPageHelp::OnLButtonDown(nFlags, point);
    return;
  }
  // With the focus on the scroll bar, the arrow keys can change the number of the part just
  // clicked.
  GetDlgItem(IDC_MONTAGE_SCROLL)->SetFocus();
  ((CComboBox*)GetDlgItem(IDC_MONTAGE_PARTS))->SetCurSel(nPart);
  // Needed as well as the combo's SetCurSel, which sends no selection-change notification.
  SelectPart(nPart);
  m_nDragPart = nPart;
  m_ptDrag = pt;
  m_rcFrame = rc;
  DrawDragFrame(m_rcFrame);
  // The capture brings the button release to the page even when the mouse has left it; without it
  // the frame could stay on screen.
  SetCapture();
}

void CMontageDlg::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_nDragPart < 0) return;
  CPoint pt = point;
  ClientToScreen(&pt);
  GetDlgItem(IDC_MONTAGE_CANVAS)->ScreenToClient(&pt);
  // Removes the old frame while m_rcFrame still holds its position.
  DrawDragFrame(m_rcFrame);
  SIZE d = ConstrainDrag(m_nDragPart, nFlags, m_ptDrag, pt);
  // Starts from the stored region and the whole distance since the button went down, so rounding
  // does not build up and pressing Shift or Ctrl mid-drag takes effect on the next move. The
  // region itself changes only on release.
  m_rcFrame = MapMontageRegionToCanvas(m_obj.m_settings.rgn[m_nDragPart], m_rcCanvas);
  ::OffsetRect(&m_rcFrame, d.cx, d.cy);
  DrawDragFrame(m_rcFrame);
}

void CMontageDlg::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_nDragPart < 0) return;
  CPoint pt = point;
  ClientToScreen(&pt);
  GetDlgItem(IDC_MONTAGE_CANVAS)->ScreenToClient(&pt);
  // The frame has to go before FinishDrag; the repaint it asks for comes later and is skipped
  // altogether for a mere click.
  DrawDragFrame(m_rcFrame);
  FinishDrag(m_nDragPart, m_ptDrag, pt, nFlags);
  m_nDragPart = -1;
  ReleaseCapture();
}

void CMontageDlg::OnRButtonDown(UINT nFlags, CPoint point) {
  CPoint pt = point;
  ClientToScreen(&pt);
  // Both points are needed: the canvas point for the hit test, the screen point for the popup
  // menu.
  CPoint ptCanvas = pt;
  GetDlgItem(IDC_MONTAGE_CANVAS)->ScreenToClient(&ptCanvas);
  int nPart = HitTestPart(ptCanvas, NULL);
  if (nPart < 0) {
    CPropertyPageHelp::OnRButtonDown(nFlags, point);
    return;
  }
  ((CComboBox*)GetDlgItem(IDC_MONTAGE_PARTS))->SetCurSel(nPart);
  SelectPart(nPart);
  ShowPartMenu(nPart, pt);
}

void CMontageDlg::OnLButtonDblClk(UINT nFlags, CPoint point) {
  CPoint pt = point;
  ClientToScreen(&pt);
  GetDlgItem(IDC_MONTAGE_CANVAS)->ScreenToClient(&pt);
  // The first click of the pair has already selected the part through OnLButtonDown, so the
  // chooser opens for the part under the mouse.
  if (HitTestPart(pt, NULL) >= 0) OnChooser();
  (void)nFlags;
}

BOOL CMontageDlg::IsCommandEnabled(UINT nId) const {
  if (nId >= 36310 && nId <= 36314) return (g_montageParts[m_nPart].nFlags & MONTAGE_SIZABLE) != 0;
  return TRUE;
}

void CMontageDlg::ShowPartMenu(int nPart, POINT ptScreen) {
  CMenu menu;
  if (!menu.LoadMenu(IDR_MENU_DROPDOWN)) return;
  CMenu* pPopup = menu.GetSubMenu(0);
  if (pPopup == NULL) return;
  const MONTAGE_SETTINGS& s = m_obj.m_settings;
  // The size is not stored as a value of its own; the command to tick is found by comparing the
  // region with the default one.
  UINT nSize = GetMontageSizeCommand(s.rgn[nPart], GetMontageDefaultRegion(s.nFormat, nPart));
  for (UINT nId = 36310; nId <= 36314; ++nId) {
    pPopup->EnableMenuItem(nId, MF_BYCOMMAND | (IsCommandEnabled(nId) ? MF_ENABLED : MF_GRAYED));
    pPopup->CheckMenuItem(nId, MF_BYCOMMAND | (nId == nSize ? MF_CHECKED : MF_UNCHECKED));
  }
  // The bases 36331, 36341 and 36300 must match those RunCommand subtracts. Setting marks is
  // enough, as the menu is loaded afresh each time and has no earlier choice to clear.
  pPopup->CheckMenuItem(36331 + s.nEffect[0], MF_BYCOMMAND | MF_CHECKED);
  pPopup->CheckMenuItem(36341 + s.nEffect[1], MF_BYCOMMAND | MF_CHECKED);
  pPopup->CheckMenuItem(36300 + s.nEffect[2], MF_BYCOMMAND | MF_CHECKED);
  pPopup->CheckMenuItem(ID_MONTAGE_PAIR, MF_BYCOMMAND | (s_bPairMode ? MF_CHECKED : MF_UNCHECKED));
  pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, this);
}

void CMontageDlg::OnPartMenuButton() {
  CWnd* pButton = GetDlgItem(IDC_MONTAGE_MENU);
  CRect rc;
  pButton->GetWindowRect(&rc);
  ShowPartMenu(m_nPart, CPoint(rc.left, rc.bottom));
  // TrackPopupMenu returns once the menu is closed, so the button stays pressed in while the menu
  // is open.
  pButton->SendMessage(BM_SETCHECK, BST_UNCHECKED, 0);
}

void CMontageDlg::RunCommand(UINT nId) {
  MONTAGE_SETTINGS& s = m_obj.m_settings;
  if (nId >= 36310 && nId <= 36314) {
    if (!IsCommandEnabled(nId)) return;
    int nPair = g_montageParts[m_nPart].nPair;
    // The -1 stands for no pair or pair mode off. Each part is sized from its own default region,
    // so the two keep their own centres.
    for (int p : {m_nPart, s_bPairMode ? nPair : -1})
      if (p >= 0) SizeMontagePart(&s, p, nId);
  } else if (nId >= 36331 && nId <= 36334) {
    s.nEffect[0] = (int)(nId - 36331);
  } else if (nId >= 36341 && nId <= 36344) {
    s.nEffect[1] = (int)(nId - 36341);
  } else if (nId >= 36300 && nId <= 36304) {
    s.nEffect[2] = (int)(nId - 36300);
  } else if (nId == ID_MONTAGE_CHOOSER) {
    OnChooser();
  } else if (nId == ID_MONTAGE_PAIR) {
    // Affects later edits only; two parts that already differ are not made equal.
    s_bPairMode = !s_bPairMode;
  }
  RepaintCanvas();
}

BOOL CMontageDlg::OnPartCommand(UINT nId) {
  RunCommand(nId);
  // TRUE ends the routing of the command here.
  return TRUE;
}

void CMontageDlg::OnChooser() {
  CMontagePartDlg dlg(m_obj, m_nPart, this);
  // The chooser works on a copy and gives back just a number, which passes through SetPartNumber
  // so that the range and pair mode apply.
  if (dlg.DoModal() == IDOK) SetPartNumber(dlg.m_nNumber);
}

void CMontageDlg::OnNewFaceButton() { OnNewFace(); }

// ---------------------------------------------------------------------------
// The hidden credits

namespace {

const UINT_PTR kCreditsTimer = 2;
// One entry takes 13 ticks for the parts, 6 of waiting and 1 to move on: 20 ticks, or 2.4 seconds.
const UINT kCreditsMillis = 120;
const char kCreditsCaption[] = "** H&A Lylvo **";

}  // namespace

void CMontageDlg::OnNoteDblClk() { OnNoteDoubleClick(::GetKeyState(VK_SHIFT) < 0); }

BOOL CMontageDlg::OnNoteDoubleClick(BOOL bShift) {
  const RECT& rcGlasses = m_obj.m_settings.rgn[11];
  // Besides Shift, part 11 must have been dragged so that its region starts within 5 units of the
  // left and top edges, or beyond them.
  if (!bShift || IsCreditsRunning() || rcGlasses.left >= 5 || rcGlasses.top >= 5) return FALSE;
  m_nCreditEntry = 0;
  m_nCreditStep = 12;
  if (m_hWnd != NULL) {
    SetTimer(kCreditsTimer, kCreditsMillis, NULL);
    SetWindowText(kCreditsCaption);
    CWnd* pParent = GetParent();
    // The steps overwrite the page's own settings, so OK is disabled while they run, and the face
    // builder with it.
    CWnd* pOk = pParent != NULL ? pParent->GetDlgItem(IDOK) : NULL;
    if (pOk != NULL) pOk->EnableWindow(FALSE);
    CWnd* pBuilder = GetDlgItem(IDC_MONTAGE_BUILDER);
    if (pBuilder != NULL) pBuilder->EnableWindow(FALSE);
  }
  return TRUE;
}

BOOL CMontageDlg::StepCredits() {
  if (!IsCreditsRunning()) return FALSE;
  if (m_nCreditEntry >= MONTAGE_CREDITS) {
    m_nCreditEntry = -1;
    if (m_hWnd != NULL) {
      // The timer stops before the sheet is cancelled, so no further step is asked for while it
      // closes.
      KillTimer(kCreditsTimer);
      // Nothing of the credits' faces is applied.
      CPropertySheet* pSheet = DYNAMIC_DOWNCAST(CPropertySheet, GetParent());
      if (pSheet != NULL) pSheet->PressButton(PSBTN_CANCEL);
    }
    return FALSE;
  }
  // After part 0 the step goes on from -1 to -7 without drawing, which holds the finished face for
  // a moment; then the next entry starts at part 12.
  if (m_nCreditStep < -6) {
    ++m_nCreditEntry;
    m_nCreditStep = 12;
    return TRUE;
  }
  if (m_nCreditStep < 0) {
    --m_nCreditStep;
    return TRUE;
  }
  const MONTAGE_CREDIT& entry = g_montageCredits[m_nCreditEntry];
  MONTAGE_SETTINGS& s = m_obj.m_settings;
  const int nPart = m_nCreditStep;
  // One part changes per tick, from 12 down to 0, so the new face replaces the old one piece by
  // piece and the parts not yet reached keep their former regions.
  s.nFormat = entry.nFormat;
  s.rgn[nPart] = GetMontageDefaultRegion(entry.nFormat, nPart);
  s.nPart[nPart] = entry.nPart[nPart];
  // The script waits for the last part because its steps are relative: every region must first be
  // back at its default.
  if (nPart == 0) {
    RunMontageScript(&s, entry.pScript);
    RepaintCanvas();
    ::MessageBeep(MB_OK);
    if (m_hWnd != NULL) {
      CString strText;
      strText.LoadString(entry.nTextId);
      SetDlgItemText(IDC_MONTAGE_NOTE, strText);
    }
  } else {
    RepaintCanvas();
  }
  --m_nCreditStep;
  return TRUE;
}

void CMontageDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kCreditsTimer)
    StepCredits();
  else
    CPropertyPageHelp::OnTimer(nIDEvent);
}

void CMontageDlg::OnNewFace() {
  int nAnswer = s_nNewFaceAnswer != 0 ? s_nNewFaceAnswer : AfxMessageBox(IDS_MONTAGE_NEWFACE, MB_YESNOCANCEL);
  if (nAnswer == IDCANCEL) return;
  CMontageFaceDlg dlg(m_obj, this);
  // Yes resets the numbers in the dialog's copy, and No starts from the present face. Either way
  // the page keeps its own settings until the builder ends with OK.
  if (nAnswer == IDYES) ResetMontagePartNumbers(&dlg.m_obj.m_settings);
  if (dlg.DoModal() != IDOK) return;
  m_obj.m_settings = dlg.m_obj.m_settings;
  if (m_hWnd != NULL) ((CComboBox*)GetDlgItem(IDC_MONTAGE_PARTS))->SetCurSel(0);
  SelectPart(0);
  RepaintCanvas();
}

// ---------------------------------------------------------------------------
// Drawing a candidate

namespace {

// Draws one cell of a grid: either the whole face with this number put in, or the part alone. Both
// work on a copy, so src stays unchanged.
void DrawCandidate(CDC* pDC, const RECT& rcCell, const CMontageObj& src, int nPart, int nNumber) {
  if (CMontageDlg::s_bWholeFace) {
    CMontageObj face;
    face.CopyFrom(src);
    face.m_settings.nPart[nPart] = nNumber;
    int nPair = g_montageParts[nPart].nPair;
    // The pair follows here whatever s_bPairMode says.
    if (nPair >= 0) face.m_settings.nPart[nPair] = nNumber;
    RECT rc = rcCell;
    MakeRectSquare(&rc);
    face.m_rect = rc;
    face.m_nAngle = 0;
    face.TakeDCColors(pDC);
    face.Draw(pDC, WXDRAW_PREVIEW);
  } else {
    CMontageObj part;
    part.CopyFrom(src);
    part.DrawPart(pDC, nPart, nNumber, rcCell);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// CMontagePartDlg

BEGIN_MESSAGE_MAP(CMontagePartDlg, CDialogHelp)
ON_WM_DRAWITEM()
ON_BN_CLICKED(IDC_MONTAGE_WHOLE, OnWhole)
ON_CONTROL(LISTWND_DBLCLK, IDC_MONTAGE_GRID, OnGridDblClk)
END_MESSAGE_MAP()

CMontagePartDlg::CMontagePartDlg(const CMontageObj& obj, int nPart, CWnd* pParent)
    : CDialogHelp(IDD_MONTAGE_PART, pParent), m_nPart(nPart), m_nNumber(obj.m_settings.nPart[nPart]) {
  m_obj.CopyFrom(obj);
}

BOOL CMontagePartDlg::OnInitDialog() {
  CDialogHelp::OnInitDialog();
  CString strFormat, strCaption;
  GetWindowText(strFormat);
  // The caption in the dialog template is itself the format string, with a place for the part's
  // name.
  strCaption.Format(strFormat, (LPCSTR)PartName(m_nPart));
  SetWindowText(strCaption);
  CWnd* pPlace = GetDlgItem(IDC_MONTAGE_GRID);
  if (pPlace != NULL) {
    // The template's control only marks the place. Its rectangle is read before it is destroyed,
    // and the grid takes over its id, so that notifications and drawing requests for that id come
    // from the grid.
    CRect rc;
    pPlace->GetWindowRect(&rc);
    ScreenToClient(&rc);
    pPlace->DestroyWindow();
    m_grid.Create(WS_EX_CLIENTEDGE, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP, rc, this, IDC_MONTAGE_GRID);
  }
  CheckDlgButton(IDC_MONTAGE_WHOLE, CMontageDlg::s_bWholeFace ? BST_CHECKED : BST_UNCHECKED);
  Layout();
  return TRUE;
}

void CMontagePartDlg::Layout() {
  const MONTAGE_PART& part = g_montageParts[m_nPart];
  int nColumns = CMontageDlg::s_bWholeFace ? 5 : kGrid[m_nPart].nColumns;
  // Part-only cells use half as many rows again as the face builder, rounded down: 5 rows become
  // 7.
  int nRows = CMontageDlg::s_bWholeFace ? 3 : kGrid[m_nPart].nRows * 3 / 2;
  // Cell 0 stands for nLowest, so adding or subtracting nLowest converts between cells and part
  // numbers throughout this dialog.
  m_grid.SetItemCount(part.nHighest - part.nLowest + 1, nColumns, nRows, FALSE);
  m_grid.SetCurSel(m_nNumber - part.nLowest);
  m_grid.Invalidate();
}

void CMontagePartDlg::DrawCell(CDC* pDC, const RECT& rc, int nNumber) {
  DrawCandidate(pDC, rc, m_obj, m_nPart, nNumber);
}

void CMontagePartDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS) {
  if (nIDCtl != IDC_MONTAGE_GRID) {
    CDialogHelp::OnDrawItem(nIDCtl, lpDIS);
    return;
  }
  m_grid.DrawItemBackground(lpDIS);
  DrawCell(CDC::FromHandle(lpDIS->hDC), lpDIS->rcItem, g_montageParts[m_nPart].nLowest + (int)lpDIS->itemID);
}

void CMontagePartDlg::OnWhole() {
  CMontageDlg::s_bWholeFace = IsDlgButtonChecked(IDC_MONTAGE_WHOLE) == BST_CHECKED;
  Layout();
}

void CMontagePartDlg::OnGridDblClk() { OnOK(); }

void CMontagePartDlg::OnOK() {
  int nCur = m_grid.m_hWnd != NULL ? m_grid.GetCurSel() : -1;
  // Without a selection the number the dialog was opened with stays.
  if (nCur >= 0) m_nNumber = g_montageParts[m_nPart].nLowest + nCur;
  EndDialog(IDOK);
}

// ---------------------------------------------------------------------------
// CMontageFaceDlg

BEGIN_MESSAGE_MAP(CMontageFaceDlg, CDialogHelp)
ON_WM_DRAWITEM()
ON_BN_CLICKED(IDC_MONTAGE_NEXT, OnNext)
ON_BN_CLICKED(IDC_MONTAGE_BACK, OnBack)
ON_BN_CLICKED(IDC_MONTAGE_WHOLE, OnWhole)
ON_CBN_SELCHANGE(IDC_MONTAGE_FILTER0, OnFilterChange)
ON_CBN_SELCHANGE(2134, OnFilterChange)
ON_CONTROL(LISTWND_SELCHANGE, IDC_MONTAGE_GRID, OnGridSelChange)
ON_CONTROL(LISTWND_DBLCLK, IDC_MONTAGE_GRID, OnNext)
END_MESSAGE_MAP()

CMontageFaceDlg::CMontageFaceDlg(const CMontageObj& obj, CWnd* pParent)
    : CDialogHelp(IDD_MONTAGE_FACE, pParent), m_nPart(0) {
  m_obj.CopyFrom(obj);
}

// The builder's order is 0, 1, 2, 3, 4, 6, 8 and on to 12, then -1. Parts 5 and 7 have no step of
// their own, as the pair of a chosen part receives its number in FillGrid.
int CMontageFaceDlg::NextPart(int nPart) {
  if (nPart >= 12) return -1;
  int n = nPart + 1;
  if (n == 5 || n == 7) ++n;
  return n;
}

int CMontageFaceDlg::PrevPart(int nPart) {
  if (nPart <= 0) return -1;
  int n = nPart - 1;
  // Steps over the same parts as NextPart, downwards: from 8 to 6 and from 6 to 4.
  if (n == 5 || n == 7) --n;
  return n;
}

namespace {

// Fills a filter combo from its string: the label first, then pairs of an
// item and its value, split at the string's last character.
void FillFilterCombo(CComboBox* pCombo, CWnd* pLabel, UINT nStringId) {
  pCombo->ResetContent();
  CString strAny;
  strAny.LoadString(IDS_MONTAGE_ANY);
  // FillGrid reads the value -1 as no filter.
  pCombo->SetItemData(pCombo->AddString(strAny), (DWORD_PTR)-1);
  CString s;
  s.LoadString(nStringId);
  if (s.IsEmpty()) return;
  // With "Label|A|1|B|2|" the separator is "|": piece 0 is the label, each odd piece an item and
  // the piece after it its value. Even pieces are passed over, having been read with their item,
  // and the empty piece after the last separator ends the list.
  char sep = s[s.GetLength() - 1];
  CString strPiece;
  for (int i = 0; AfxExtractSubString(strPiece, s, i, sep); ++i) {
    if (i == 0) {
      pLabel->SetWindowText(strPiece);
      continue;
    }
    if (i % 2 == 1) {
      CString strValue;
      if (!AfxExtractSubString(strValue, s, i + 1, sep) || strPiece.IsEmpty()) break;
      pCombo->SetItemData(pCombo->AddString(strPiece), (DWORD_PTR)(INT_PTR)atoi(strValue));
    }
  }
}

}  // namespace

BOOL CMontageFaceDlg::OnInitDialog() {
  CDialogHelp::OnInitDialog();
  CWnd* pPlace = GetDlgItem(IDC_MONTAGE_GRID);
  if (pPlace != NULL) {
    CRect rc;
    pPlace->GetWindowRect(&rc);
    ScreenToClient(&rc);
    pPlace->DestroyWindow();
    m_grid.Create(WS_EX_CLIENTEDGE, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP, rc, this, IDC_MONTAGE_GRID);
  }
  CheckDlgButton(IDC_MONTAGE_WHOLE, CMontageDlg::s_bWholeFace ? BST_CHECKED : BST_UNCHECKED);
  ShowPart(0);
  return TRUE;
}

void CMontageFaceDlg::ShowPart(int nPart) {
  m_nPart = nPart;
  const MONTAGE_PART& part = g_montageParts[nPart];
  CString s;
  if (part.nPair >= 0)
    s.Format(IDS_MONTAGE_CHOOSE_PAIR, (LPCSTR)PartName(nPart), (LPCSTR)PartName(part.nPair));
  else
    s.Format(IDS_MONTAGE_CHOOSE_ONE, (LPCSTR)PartName(nPart));
  SetDlgItemText(IDC_MONTAGE_PROMPT, s);
  int nCurrent = m_obj.m_settings.nPart[nPart];
  for (int i = 0; i < 2; ++i) {
    CComboBox* pCombo = (CComboBox*)GetDlgItem(IDC_MONTAGE_FILTER0 + i);
    CWnd* pLabel = GetDlgItem(IDC_MONTAGE_FILTER_LABEL0 + i);
    BOOL bShow = i < kGrid[nPart].nFilters;
    pCombo->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    pLabel->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    if (!bShow) continue;
    FillFilterCombo(pCombo, pLabel, kGrid[nPart].nFirstString + i);
    int nSel = 0;
    // The filters start at the attributes of the current number, so the grid opens among similar
    // ones with that number present. The lowest number, or a value the combo lacks, leaves the
    // filter at its first item, which accepts any.
    if (nCurrent != part.nLowest) {
      int v = GetMontageAttribute(nPart, nCurrent, i);
      for (int k = 0; k < pCombo->GetCount(); ++k)
        if ((int)(INT_PTR)pCombo->GetItemData(k) == v) nSel = k;
    }
    pCombo->SetCurSel(nSel);
  }
  GetDlgItem(IDC_MONTAGE_BACK)->EnableWindow(PrevPart(nPart) >= 0);
  GetDlgItem(IDC_MONTAGE_NEXT)->EnableWindow(NextPart(nPart) >= 0);
  // Comes last because it reads the combos filled above.
  FillGrid();
}

void CMontageFaceDlg::FillGrid() {
  const MONTAGE_PART& part = g_montageParts[m_nPart];
  // A part with a single filter leaves the second at -1, so it lets every number through.
  int nFilter[2] = {-1, -1};
  for (int i = 0; i < kGrid[m_nPart].nFilters; ++i) {
    CComboBox* pCombo = (CComboBox*)GetDlgItem(IDC_MONTAGE_FILTER0 + i);
    int nSel = pCombo->GetCurSel();
    nFilter[i] = nSel >= 0 ? (int)(INT_PTR)pCombo->GetItemData(nSel) : -1;
  }
  // m_matches turns a grid cell into a part number; drawing and selection both go through it.
  m_matches.RemoveAll();
  for (int n = part.nLowest; n <= part.nHighest; ++n) {
    BOOL bMatch = TRUE;
    for (int i = 0; i < 2; ++i)
      if (nFilter[i] != -1 && GetMontageAttribute(m_nPart, n, i) != nFilter[i]) bMatch = FALSE;
    if (bMatch) m_matches.Add((DWORD)n);
  }
  BOOL bAny = m_matches.GetSize() > 0;
  m_grid.ShowWindow(bAny ? SW_SHOW : SW_HIDE);
  GetDlgItem(IDC_MONTAGE_NOMATCH)->ShowWindow(bAny ? SW_HIDE : SW_SHOW);
  // With no match the grid gives way to the note, and the number chosen earlier stays in the
  // settings.
  if (!bAny) {
    ::MessageBeep(MB_ICONASTERISK);
    return;
  }
  int nColumns = CMontageDlg::s_bWholeFace ? 5 : kGrid[m_nPart].nColumns;
  int nRows = CMontageDlg::s_bWholeFace ? 2 : kGrid[m_nPart].nRows;
  m_grid.SetItemCount((int)m_matches.GetSize(), nColumns, nRows, FALSE);
  // A current number that the filters exclude is replaced by the first match, not just deselected:
  // with 7 chosen and 2, 5, 8 matching, the face takes 2.
  int nSel = 0;
  for (int k = 0; k < m_matches.GetSize(); ++k)
    if ((int)m_matches[k] == m_obj.m_settings.nPart[m_nPart]) nSel = k;
  int nNumber = (int)m_matches[nSel];
  m_obj.m_settings.nPart[m_nPart] = nNumber;
  if (part.nPair >= 0) m_obj.m_settings.nPart[part.nPair] = nNumber;
  m_grid.SetCurSel(nSel);
  m_grid.Invalidate();
}

void CMontageFaceDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS) {
  if (nIDCtl != IDC_MONTAGE_GRID) {
    CDialogHelp::OnDrawItem(nIDCtl, lpDIS);
    return;
  }
  m_grid.DrawItemBackground(lpDIS);
  if ((int)lpDIS->itemID < m_matches.GetSize())
    DrawCandidate(CDC::FromHandle(lpDIS->hDC), lpDIS->rcItem, m_obj, m_nPart, (int)m_matches[lpDIS->itemID]);
}

void CMontageFaceDlg::OnNext() {
  int n = NextPart(m_nPart);
  if (n >= 0) ShowPart(n);
  // ShowPart has just disabled the Next button on the last part, and a disabled button that kept
  // the focus would leave the keyboard without a target.
  if (NextPart(m_nPart) < 0) GetDlgItem(IDC_MONTAGE_BACK)->SetFocus();
}

void CMontageFaceDlg::OnBack() {
  int n = PrevPart(m_nPart);
  if (n >= 0) ShowPart(n);
  if (PrevPart(m_nPart) < 0) GetDlgItem(IDC_MONTAGE_NEXT)->SetFocus();
}

void CMontageFaceDlg::OnFilterChange() { FillGrid(); }

void CMontageFaceDlg::OnGridSelChange() {
  int nSel = m_grid.GetCurSel();
  if (nSel < 0 || nSel >= m_matches.GetSize()) return;
  int nNumber = (int)m_matches[nSel];
  // Stored at once, so the candidates of the following parts are drawn on the face as chosen so
  // far and OK has nothing left to collect.
  m_obj.m_settings.nPart[m_nPart] = nNumber;
  int nPair = g_montageParts[m_nPart].nPair;
  if (nPair >= 0) m_obj.m_settings.nPart[nPair] = nNumber;
}

void CMontageFaceDlg::OnWhole() {
  CMontageDlg::s_bWholeFace = IsDlgButtonChecked(IDC_MONTAGE_WHOLE) == BST_CHECKED;
  // The filters are unchanged, so the current number is found again and stays selected in the new
  // layout.
  FillGrid();
}
