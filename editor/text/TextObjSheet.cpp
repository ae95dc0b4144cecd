// A text object's property sheet: the text page's layout values and the
// font page's formats, taken back when the sheet is accepted.
#include <string.h>

#include "editor/text/FontDlg.h"
#include "editor/text/TextDlg.h"
#include "editor/text/TextObj.h"

namespace {

const UINT kSheetCaption = 1305;  // "%s Properties"-style caption
const int kCommandEditText = 33201;
const int kCommandEditFont = 57696;

INT_PTR RunTextSheetModal(CWxPropertySheet& sheet, CTextDlg*, CFontDlg*) { return sheet.DoModal(); }
CTextObj::PFN_RUN_TEXT_SHEET s_pfnRunTextSheet = RunTextSheetModal;
// The page shown first: the one active when a sheet was last accepted.
int s_nLastTextSheetPage = 0;

// Compares the raw bytes, so any differing byte in the structures counts as a change.
BOOL SameFormat(const FONT_FORMAT& a, const FONT_FORMAT& b) { return memcmp(&a, &b, sizeof(a)) == 0; }

}  // namespace

// Replaces the function that shows the sheet and returns the former one, so that a caller can put
// it back. NULL selects the modal default.
CTextObj::PFN_RUN_TEXT_SHEET CTextObj::SetTextSheetRunner(PFN_RUN_TEXT_SHEET pfn) {
  PFN_RUN_TEXT_SHEET pOld = s_pfnRunTextSheet;
  s_pfnRunTextSheet = pfn != NULL ? pfn : RunTextSheetModal;
  return pOld;
}

// Copies the layout values between object and page in either direction. Taking them back also
// passes the direction on to the pieces and lays the text out again.
void CTextObj::ExchangeTextPage(CTextDlg* pPage, BOOL bToObject) {
  if (pPage == NULL) return;
  if (!bToObject) {
    pPage->m_nHAlign = m_nHAlign;
    pPage->m_nVAlign = m_nVAlign;
    pPage->m_nFrameKind = m_nFrameKind;
    pPage->m_nCharPitch = m_nCharPitch;
    pPage->m_nLinePitch = m_nLinePitch;
    pPage->m_Options = m_Options;
    pPage->m_bVertical = m_bVertical ? TRUE : FALSE;
    pPage->m_nAngle = m_nAngle;
    return;
  }
  m_nHAlign = pPage->m_nHAlign;
  m_nVAlign = pPage->m_nVAlign;
  m_nFrameKind = pPage->m_nFrameKind;
  m_nCharPitch = pPage->m_nCharPitch;
  m_nLinePitch = pPage->m_nLinePitch;
  m_Options = pPage->m_Options;
  m_bVertical = pPage->m_bVertical ? TRUE : FALSE;
  // Cuts the angle to a multiple of 90 and brings it into 0 to 270: 100 becomes 90, 450 becomes 90
  // and -90 becomes 270.
  m_nAngle = ((pPage->m_nAngle / 90) * 90 % 360 + 360) % 360;
  ApplyDirectionToPieces();
  Layout(TRUE, 0, TRUE);
  GetAttributes((DWORD)-1, 0, NULL);
}

BOOL CTextObj::EditProperties() {
  BOOL bChanged = FALSE;
  RunPropertySheet(kCommandEditText, &bChanged);
  return bChanged;
}

// Fills the pages from the object, runs the sheet and applies only what differs from the state
// before it. The result combines 0x200 for the text page and 0x100 for the font page, and is 0
// when the sheet is cancelled or nothing changed.
DWORD CTextObj::RunPropertySheet(int nCommand, BOOL* pChanged) {
  if (pChanged != NULL) *pChanged = FALSE;
  CString strType, strCaption;
  GetTypeName(strType);
  CString strFormat;
  // The caption text must contain a "%s" for the type name; otherwise the name alone is the
  // caption.
  if (!strFormat.LoadString(kSheetCaption) || strFormat.Find("%s") < 0) strFormat = "%s";
  strCaption.Format(strFormat, (LPCTSTR)strType);
  CWxPropertySheet sheet(strCaption, NULL, (UINT)s_nLastTextSheetPage);
  CTextDlg textPage;
  CFontDlg fontPage;
  // An object in a document gets both pages. Without one, the command decides which page is shown.
  const BOOL bTextPage = m_pDocument != NULL || nCommand == kCommandEditText;
  const BOOL bFontPage = m_pDocument != NULL || nCommand == kCommandEditFont;
  // In shrink mode the current size may be a reduced one, so the base size goes into the formats
  // before the pages are filled from them.
  if (IsShrinkMode() && m_pOwner == NULL && m_nBaseSize > 0) {
    m_fmtFont.SetSize(m_nBaseSize);
    m_fmtSingleByte.SetSize(m_nBaseSize);
    m_fmtMultiByte.SetSize(m_nBaseSize);
  }
  if (bTextPage) {
    ExchangeTextPage(&textPage, FALSE);
    sheet.AddPage(&textPage);
  }
  if (bFontPage) {
    ExchangeFontDlg(&fontPage, FALSE);
    sheet.AddPage(&fontPage);
  }
  // A second page filled from the same object serves as the snapshot that the accepted values are
  // compared with.
  CTextDlg textBefore;
  ExchangeTextPage(&textBefore, FALSE);
  FONT_FORMAT fontBefore, singleBefore, multiBefore;
  if (bFontPage) {
    fontPage.GetFontFormat(fontBefore);
    fontPage.GetSingleByteFontFormat(singleBefore);
    fontPage.GetMultiByteFontFormat(multiBefore);
    fontPage.m_bChanged = FALSE;
  }
  const INT_PTR nResult = s_pfnRunTextSheet(sheet, bTextPage ? &textPage : NULL, bFontPage ? &fontPage : NULL);
  if (nResult != IDOK) return 0;
  if (sheet.GetSafeHwnd() != NULL) s_nLastTextSheetPage = sheet.GetActiveIndex();
  DWORD dwChanged = 0;
  if (bTextPage &&
      (textPage.m_bChanged || textPage.m_nHAlign != textBefore.m_nHAlign ||
       textPage.m_nVAlign != textBefore.m_nVAlign || textPage.m_nFrameKind != textBefore.m_nFrameKind ||
       textPage.m_nCharPitch != textBefore.m_nCharPitch || textPage.m_nLinePitch != textBefore.m_nLinePitch ||
       textPage.m_bVertical != textBefore.m_bVertical || textPage.m_nAngle != textBefore.m_nAngle ||
       memcmp(&textPage.m_Options, &textBefore.m_Options, sizeof(TEXT_OPTIONS)) != 0)) {
    // Has to be read before the exchange, which overwrites the options. Entering shrink mode
    // records the current size as the base, and being outside it clears the base to 0.
    const BOOL bWasShrink = IsShrinkMode();
    ExchangeTextPage(&textPage, TRUE);
    if (IsShrinkMode() && !bWasShrink)
      m_nBaseSize = GetCurrentSize();
    else if (!IsShrinkMode())
      m_nBaseSize = 0;
    GetAttributes(0x200, 0, NULL);
    for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
      CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
      if (p->m_pObject != NULL && p->m_pObject->IsKindOf(RUNTIME_CLASS(CTextObj)) &&
          ((CTextObj*)p->m_pObject)->m_bInlineBox)
        p->m_pObject->SetAttributes(0x200, (LPARAM)-1, NULL);
    }
    dwChanged |= 0x200;
  }
  FONT_FORMAT fontAfter, singleAfter, multiAfter;
  if (bFontPage) {
    fontPage.GetFontFormat(fontAfter);
    fontPage.GetSingleByteFontFormat(singleAfter);
    fontPage.GetMultiByteFontFormat(multiAfter);
  }
  if (bFontPage && (fontPage.m_bChanged || !SameFormat(fontBefore, fontAfter) ||
                    !SameFormat(singleBefore, singleAfter) || !SameFormat(multiBefore, multiAfter))) {
    // The base size is put back first, so the page's fonts are not applied on top of a shrunk
    // size.
    if (IsShrinkMode() && m_nBaseSize > 0) SetCurrentSize(m_nBaseSize);
    const COLORREF crBefore = m_fmtFont.crColor;
    ExchangeFontDlg(&fontPage, TRUE);
    if (fontAfter.nPointSize > 0) m_fmtFont.SetSize(fontAfter.nPointSize);
    m_fmtFont.crColor = fontAfter.crColor;
    m_nBaseSize = GetCurrentSize();
    const BOOL bEditing = m_bEditing;
    m_bEditing = FALSE;  // the whole text takes the page's fonts
    ApplyAttributesToRange(0x100, 0, NULL);
    // The colour is applied to the pieces only when it changed, so that a mere font change does
    // not ask for one colour throughout.
    if (m_fmtFont.crColor != crBefore) ApplyAttributesToRange(8, 0, NULL);
    m_bEditing = bEditing;
    dwChanged |= 0x100;
  }
  // A text draws no arrows: arrow words it carried (from a panel or an
  // older file) go.
  m_nArrowBegin = m_nArrowEnd = 0;
  if (dwChanged != 0 && !m_Pieces.IsEmpty()) {
    // Invalidated on both sides of the layout, so the old area is repainted as well as the new
    // one.
    Invalidate(NULL);
    Layout(TRUE, 0, TRUE);
    Invalidate(NULL);
  }
  if (pChanged != NULL) *pChanged = dwChanged != 0;
  return dwChanged;
}
