/*
 * Sets which drawing aids the editor shows, the paper, ink and background colours, and two theme
 * switches for tape sheets. SetData splits the stored flags into one member per check box, and
 * Apply packs them again. The background colour and the flags belong to the settings copy, the
 * theme switches are statics of CLayoutSheet, and paper and ink belong to the current sheet or,
 * without one, to statics. Apply compares before it writes the flags, the background and the
 * themes, and raises m_bDisplayChanged on a difference so that the sheet repaints.
 */
#include "editor/options/OptionView.h"

#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "platform/wxres42/resource.h"

namespace {

// The colour sets each button offers.
const DWORD kPaperColorSets = 0x05030201;
const DWORD kInkColorSets = 0x04030201;
const DWORD kBkgrColorSets = 0x00060301;

const int kDrawFrames = 0x1;
// One check box covers both bits: Apply writes them together, while SetData looks at 0x2 alone.
const int kDrawMargins = 0x2 | 0x8;
const int kDrawGrid = 0x4;
const int kDrawAids = 0xF;

}  // namespace

// Answers false without a tape sheet, whatever the static switch says.
BOOL IsThemePreviewOn(const CLayoutSheet* pSheet) {
  return pSheet != NULL && CLayoutSheet::s_bShowThemePreview && pSheet->IsTapeKind();
}

IMPLEMENT_DYNCREATE(COptionView, COptionPage)

BEGIN_MESSAGE_MAP(COptionView, COptionPage)
END_MESSAGE_MAP()

COptionView::COptionView()
    : COptionPage(IDD_OPTION_VIEW),
      m_bDrawFrames(0),
      m_bDrawMargins(0),
      m_bDrawGrid(0),
      m_bShowTheme(0),
      m_bThemePreview(0),
      m_crPaper(0xFFFFFF),
      m_crInk(0),
      m_crBkgr(0) {}

CLayoutSheet* COptionView::GetSheet() const { return m_pDoc != NULL ? m_pDoc->GetCurrentSheet() : NULL; }

void COptionView::SetData(CAppSettings* pSettings, CWxDoc* pDoc) {
  COptionPage::SetData(pSettings, pDoc);
  int nFlags = pSettings->DrawObject;
  m_bDrawFrames = (nFlags & kDrawFrames) != 0;
  m_bDrawMargins = (nFlags & 0x2) != 0;
  m_bDrawGrid = (nFlags & kDrawGrid) != 0;
  CLayoutSheet* pSheet = GetSheet();
  m_bShowTheme = IsBackgroundThemeShown(pSheet);
  m_bThemePreview = IsThemePreviewOn(pSheet);
  // Without a sheet the static colours stand in, and Apply writes back to the same place.
  m_crPaper = pSheet != NULL ? pSheet->m_crPaper : CLayoutSheet::s_crPaper;
  m_crInk = pSheet != NULL ? pSheet->m_crInk : CLayoutSheet::s_crInk;
  m_crBkgr = (COLORREF)pSettings->BkgrColor;
}

BOOL COptionView::OnInitDialog() {
  // The buttons must exist before the base class runs the first exchange, because DoDataExchange
  // skips a colour button that has no window.
  m_btnPaper.CreateFromDlgItem(this, IDC_OPT_PAPER_COLOR, kPaperColorSets);
  m_btnInk.CreateFromDlgItem(this, IDC_OPT_INK_COLOR, kInkColorSets);
  m_btnBkgr.CreateFromDlgItem(this, IDC_OPT_BKGR_COLOR, kBkgrColorSets);
  COptionPage::OnInitDialog();
  CLayoutSheet* pSheet = GetSheet();
  BOOL bTape = pSheet != NULL && pSheet->IsTapeKind();
  for (UINT nId : {IDC_OPT_SHOW_THEME, IDC_OPT_THEME_PREVIEW}) {
    CWnd* pCtrl = GetDlgItem(nId);
    if (pCtrl == NULL) continue;
    pCtrl->ShowWindow(bTape ? SW_SHOW : SW_HIDE);
    // A hidden control can still react to its keyboard mnemonic, so it is disabled as well.
    pCtrl->EnableWindow(bTape);
  }
  return TRUE;
}

void COptionView::DoDataExchange(CDataExchange* pDX) {
  COptionPage::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_OPT_DRAW_FRAMES, m_bDrawFrames);
  DDX_Check(pDX, IDC_OPT_DRAW_MARGINS, m_bDrawMargins);
  DDX_Check(pDX, IDC_OPT_DRAW_GRID, m_bDrawGrid);
  DDX_Check(pDX, IDC_OPT_SHOW_THEME, m_bShowTheme);
  DDX_Check(pDX, IDC_OPT_THEME_PREVIEW, m_bThemePreview);
  if (m_btnPaper.GetSafeHwnd() != NULL) DDX_ColorButton(pDX, IDC_OPT_PAPER_COLOR, m_crPaper);
  if (m_btnInk.GetSafeHwnd() != NULL) DDX_ColorButton(pDX, IDC_OPT_INK_COLOR, m_crInk);
  if (m_btnBkgr.GetSafeHwnd() != NULL) DDX_ColorButton(pDX, IDC_OPT_BKGR_COLOR, m_crBkgr);
}

void COptionView::Apply() {
  int nOld = m_pSettings->DrawObject;
  // Bits outside the four aids survive. With an old value of 0x15, clearing leaves 0x10; ticking
  // frames and grid gives 0x15 again and counts as no change.
  int nNew = nOld & ~kDrawAids;
  if (m_bDrawFrames) nNew |= kDrawFrames;
  if (m_bDrawMargins) nNew |= kDrawMargins;
  if (m_bDrawGrid) nNew |= kDrawGrid;
  if (nNew != nOld) {
    m_pSettings->DrawObject = nNew;
    m_bDisplayChanged = 1;
  }
  CLayoutSheet* pSheet = GetSheet();
  if (pSheet != NULL) {
    pSheet->SetInkPaperColors(m_crPaper, m_crInk, TRUE);
  } else {
    CLayoutSheet::s_crPaper = m_crPaper;
    CLayoutSheet::s_crInk = m_crInk;
  }
  // The settings hold the colour as a signed integer, hence the casts on both sides.
  if ((INT32)m_crBkgr != m_pSettings->BkgrColor) {
    m_pSettings->BkgrColor = (INT32)m_crBkgr;
    m_bDisplayChanged = 1;
  }
  if (!!m_bShowTheme != !!IsBackgroundThemeShown(pSheet)) {
    CLayoutSheet::s_bShowTheme = m_bShowTheme ? TRUE : FALSE;
    m_bDisplayChanged = 1;
  }
  // Compared with the effective state, not the static. On a sheet that is not a tape both sides
  // are false, so the stored switch is kept.
  if (!!m_bThemePreview != !!IsThemePreviewOn(pSheet)) {
    CLayoutSheet::s_bShowThemePreview = m_bThemePreview ? TRUE : FALSE;
    m_bDisplayChanged = 1;
  }
}
