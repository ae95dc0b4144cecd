/*
 * Edits the direct print switch, the two band sizes and the length adjustment of the current
 * sheet's printer. The switch and the bands are static members of CLayoutSheet, and the adjustment
 * belongs to the printer, so Apply writes to these and not to the settings copy. The adjustment is
 * kept as an integer in tenths; ShowAdjustment turns it into text and ReadAdjustmentText turns
 * typed text back, comparing it with the last text shown. ApplyDirectPrintRule sets which controls
 * are usable and must run again whenever the check box changes.
 */
#include "editor/options/OptionPrint.h"

#include <stdio.h>
#include <stdlib.h>

#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/ui/LengthUnit.h"
#include "platform/wxres42/resource.h"

namespace {

const int kBandMin = 128;
const int kBandMax = 4096;
// In tenths of a per cent, so 200 stands for 20.0 %.
const int kAdjustLimit = 200;
const int kDefaultXBand = 1024;
const int kDefaultYBand = 512;
const DWORD kDirectPrintBit = 0x1;
// Set by Apply when the switch differs from its state at the opening of the page.
const DWORD kDirectPrintChanged = 0x10000000;

int ClampAdjust(int n) { return n < -kAdjustLimit ? -kAdjustLimit : (n > kAdjustLimit ? kAdjustLimit : n); }

// Falls back to the given default when the query fails or the locale's entry is empty.
CString LocaleText(LCTYPE nType, LPCSTR pszDefault) {
  char sz[16] = "";
  if (::GetLocaleInfoA(CLengthUnit::GetLocale(), nType, sz, sizeof(sz)) <= 0 || sz[0] == 0) return pszDefault;
  return sz;
}

}  // namespace

CString COptionPrint::FormatAdjustment(int nTenths) {
  CString strText;
  // Whole values skip the locale formatting: 50 gives "5 %", while 125 goes on and gives "12.5 %"
  // or "12,5 %" by locale.
  if (nTenths % 10 == 0) {
    strText.Format("%d %%", nTenths / 10);
    return strText;
  }
  char szValue[32];
  // GetNumberFormatA wants plain digits with a point as input and puts in the locale's separators
  // itself.
  snprintf(szValue, sizeof(szValue), "%f", nTenths * 0.1);
  CString strDecimal = LocaleText(LOCALE_SDECIMAL, ".");
  CString strThousand = LocaleText(LOCALE_STHOUSAND, ",");
  NUMBERFMTA fmt = {};
  fmt.NumDigits = 1;
  fmt.LeadingZero = atoi(LocaleText(LOCALE_ILZERO, "1"));
  fmt.Grouping = 3;
  // The format structure only points to these buffers, so they must outlive the call below.
  char szDecimal[8], szThousand[8];
  lstrcpynA(szDecimal, strDecimal, sizeof(szDecimal));
  lstrcpynA(szThousand, strThousand, sizeof(szThousand));
  fmt.lpDecimalSep = szDecimal;
  fmt.lpThousandSep = szThousand;
  fmt.NegativeOrder = atoi(LocaleText(LOCALE_INEGNUMBER, "1"));
  char szNumber[64] = "";
  if (::GetNumberFormatA(CLengthUnit::GetLocale(), 0, szValue, &fmt, szNumber, sizeof(szNumber)) <= 0)
    snprintf(szNumber, sizeof(szNumber), "%.1f", nTenths * 0.1);
  strText.Format("%s %%", szNumber);
  return strText;
}

int COptionPrint::ParseAdjustment(LPCSTR pszText, int nPrevious) {
  CString strDecimal = LocaleText(LOCALE_SDECIMAL, ".");
  CString strThousand = LocaleText(LOCALE_STHOUSAND, ",");
  CString strText = pszText != NULL ? pszText : "";
  strText.TrimLeft();
  // Thousands separators must go before the decimal sign becomes a point. With "." for thousands
  // and "," for decimals, "1.234,5" becomes "1234,5" and then "1234.5"; the other order would
  // strip both points. Equal separators are left alone, or the decimal sign would be lost.
  if (!strThousand.IsEmpty() && strThousand != strDecimal) strText.Replace(strThousand, "");
  if (!strDecimal.IsEmpty()) strText.Replace(strDecimal, ".");
  // The leading run of sign, digits, point and exponent.
  int nLength = 0;
  while (nLength < strText.GetLength() && strchr("+-0123456789.eE", strText[nLength]) != NULL) nLength++;
  CString strNumber = strText.Left(nLength);
  char* pEnd = NULL;
  double d = strtod(strNumber, &pEnd);
  // A text such as "-" passes the character filter but holds no number, so the end pointer does
  // not move and the previous value stays.
  if (strNumber.IsEmpty() || pEnd == (LPCSTR)strNumber) return nPrevious;
  double dTenths = d * 10.0;
  // The limits are tested on the double, because converting a huge value such as 1e30 to int is
  // undefined.
  if (dTenths > kAdjustLimit) return kAdjustLimit;
  if (dTenths < -kAdjustLimit) return -kAdjustLimit;
  // Rounds halves away from zero: 1.26 gives 12.6 and then 13, and -1.26 gives -13.
  return ClampAdjust((int)(dTenths < 0 ? dTenths - 0.5 : dTenths + 0.5));
}

IMPLEMENT_DYNCREATE(COptionPrint, COptionPage)

BEGIN_MESSAGE_MAP(COptionPrint, COptionPage)
ON_BN_CLICKED(IDC_OPT_DIRECT_PRINT, OnDirectPrint)
ON_BN_CLICKED(IDC_OPT_PRINT_DEFAULTS, OnDefaults)
ON_EN_KILLFOCUS(IDC_OPT_ADJUST, OnAdjustKillFocus)
ON_NOTIFY(UDN_DELTAPOS, IDC_OPT_ADJUST_SPIN, OnAdjustSpin)
END_MESSAGE_MAP()

COptionPrint::COptionPrint()
    : COptionPage(IDD_OPTION_PRINT),
      m_nXBand(CLayoutSheet::s_nXBand),
      m_nYBand(CLayoutSheet::s_nYBand),
      m_nAdjust(0),
      m_bDirectPrint((CLayoutSheet::s_dwDirectPrint & kDirectPrintBit) != 0),
      m_bDirectAtStart(m_bDirectPrint) {}

CLayoutSheet* COptionPrint::GetSheet() const { return m_pDoc != NULL ? m_pDoc->GetCurrentSheet() : NULL; }

void COptionPrint::SetData(CAppSettings* pSettings, CWxDoc* pDoc) {
  COptionPage::SetData(pSettings, pDoc);
  CLayoutSheet* pSheet = GetSheet();
  CPrinterInfo* pPrinter = pSheet != NULL ? pSheet->GetPrinter() : NULL;
  // No sheet or no printer gives 0, and a value beyond the limits is pulled in before it is shown.
  m_nAdjust = pPrinter != NULL ? ClampAdjust(pPrinter->m_nLengthAdjust) : 0;
}

BOOL COptionPrint::OnInitDialog() {
  m_spinXBand.SubclassDlgItem(IDC_OPT_XBAND_SPIN, this);
  m_spinYBand.SubclassDlgItem(IDC_OPT_YBAND_SPIN, this);
  m_spinAdjust.SubclassDlgItem(IDC_OPT_ADJUST_SPIN, this);
  COptionPage::OnInitDialog();
  m_spinXBand.SetRange32(kBandMin, kBandMax);
  m_spinXBand.SetBase(10);
  m_spinXBand.SetPos(m_nXBand);
  m_spinYBand.SetRange32(kBandMin, kBandMax);
  m_spinYBand.SetBase(10);
  m_spinYBand.SetPos(m_nYBand);
  m_spinAdjust.SetRange32(-kAdjustLimit, kAdjustLimit);
  m_spinAdjust.SetBase(10);
  // DoDataExchange never writes the adjustment's text, so it is filled in here along with the spin
  // position.
  ShowAdjustment(FALSE);
  ApplyDirectPrintRule();
  return TRUE;
}

void COptionPrint::DoDataExchange(CDataExchange* pDX) {
  COptionPage::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_OPT_DIRECT_PRINT, m_bDirectPrint);
  DDX_Text(pDX, IDC_OPT_XBAND, m_nXBand);
  DDV_MinMaxInt(pDX, m_nXBand, kBandMin, kBandMax);
  DDX_Text(pDX, IDC_OPT_YBAND, m_nYBand);
  DDV_MinMaxInt(pDX, m_nYBand, kBandMin, kBandMax);
  if (pDX->m_bSaveAndValidate) ReadAdjustmentText();
}

void COptionPrint::ShowAdjustment(BOOL bFromSpin) {
  m_strAdjustShown = FormatAdjustment(m_nAdjust);
  SetDlgItemText(IDC_OPT_ADJUST, m_strAdjustShown);
  // While a spin notification is being handled, the control moves itself by the delta that
  // OnAdjustSpin returns, so its position is left alone.
  if (!bFromSpin && m_spinAdjust.GetSafeHwnd() != NULL) m_spinAdjust.SetPos(m_nAdjust);
}

void COptionPrint::ReadAdjustmentText() {
  CString strText;
  GetDlgItemText(IDC_OPT_ADJUST, strText);
  // Text that the page wrote itself is not parsed again, so merely leaving the field changes
  // nothing.
  if (strText == m_strAdjustShown) return;
  m_nAdjust = ParseAdjustment(strText, m_nAdjust);
  // Shows what was really taken: "30" is clamped to 200 and reappears as "20 %".
  ShowAdjustment(FALSE);
}

void COptionPrint::ApplyDirectPrintRule() {
  // Asks the control, since m_bDirectPrint is only updated by a data exchange.
  BOOL bDirect = IsDlgButtonChecked(IDC_OPT_DIRECT_PRINT) == BST_CHECKED;
  static const UINT kBandControls[] = {IDC_OPT_XBAND_LABEL, IDC_OPT_YBAND_LABEL, IDC_OPT_XBAND,
                                       IDC_OPT_YBAND,       IDC_OPT_XBAND_SPIN,  IDC_OPT_YBAND_SPIN};
  for (UINT nId : kBandControls) {
    CWnd* pCtrl = GetDlgItem(nId);
    if (pCtrl != NULL) pCtrl->EnableWindow(!bDirect);
  }
  static const UINT kAdjustControls[] = {IDC_OPT_ADJUST_LABEL, IDC_OPT_ADJUST, IDC_OPT_ADJUST_SPIN};
  CLayoutSheet* pSheet = GetSheet();
  // For a negative resolution option, direct printing sets the adjustment to 0 and locks its
  // controls. Unticking the box unlocks them but does not bring the old value back.
  if (pSheet != NULL && pSheet->GetResolutionOption() < 0) {
    // Such printers cannot adjust the length of a directly printed label.
    if (bDirect && m_nAdjust != 0) {
      m_nAdjust = 0;
      ShowAdjustment(FALSE);
    }
    for (UINT nId : kAdjustControls) {
      CWnd* pCtrl = GetDlgItem(nId);
      if (pCtrl != NULL) pCtrl->EnableWindow(!bDirect);
    }
  }
  if (pSheet == NULL || !pSheet->IsTapeKind()) {
    CWnd* pLabel = GetDlgItem(IDC_OPT_ADJUST_LABEL);
    // The window just before the label in Z order is hidden too. It is found by position and not
    // by id, so this depends on the order of controls in the template.
    CWnd* pBefore = pLabel != NULL ? pLabel->GetWindow(GW_HWNDPREV) : NULL;
    if (pBefore != NULL) pBefore->ShowWindow(SW_HIDE);
    for (UINT nId : kAdjustControls) {
      CWnd* pCtrl = GetDlgItem(nId);
      if (pCtrl != NULL) pCtrl->ShowWindow(SW_HIDE);
    }
  }
}

void COptionPrint::OnDirectPrint() { ApplyDirectPrintRule(); }

// Changes only the page; the check box keeps its state and nothing is stored before Apply.
void COptionPrint::OnDefaults() {
  m_nXBand = kDefaultXBand;
  m_nYBand = kDefaultYBand;
  m_nAdjust = 0;
  SetDlgItemInt(IDC_OPT_XBAND, m_nXBand, TRUE);
  SetDlgItemInt(IDC_OPT_YBAND, m_nYBand, TRUE);
  m_spinXBand.SetPos(m_nXBand);
  m_spinYBand.SetPos(m_nYBand);
  ShowAdjustment(FALSE);
  ApplyDirectPrintRule();
}

void COptionPrint::OnAdjustKillFocus() { ReadAdjustmentText(); }

void COptionPrint::OnAdjustSpin(NMHDR* pNMHDR, LRESULT* pResult) {
  NMUPDOWN* pUpDown = (NMUPDOWN*)pNMHDR;
  // Takes in typed text first, so that the step starts from what the user sees.
  ReadAdjustmentText();
  // One step is a whole per cent, that is 10 tenths. From 195 a step up would give 205 and is
  // clamped to 200; with the spin at 195 the delta returned is then 5.
  int nNew = ClampAdjust(m_nAdjust + pUpDown->iDelta * 10);
  pUpDown->iDelta = nNew - pUpDown->iPos;
  m_nAdjust = nNew;
  ShowAdjustment(TRUE);
  *pResult = 0;
}

void COptionPrint::Apply() {
  DWORD dwDirect = CLayoutSheet::s_dwDirectPrint;
  // Switching on from 0 gives 0x10000001, switching off from 1 gives 0x10000000. A changed mark
  // that is already set stays, as nothing here clears it.
  if (!!m_bDirectPrint != !!m_bDirectAtStart) dwDirect |= kDirectPrintChanged;
  dwDirect = m_bDirectPrint ? (dwDirect | kDirectPrintBit) : (dwDirect & ~kDirectPrintBit);
  CLayoutSheet::s_dwDirectPrint = dwDirect;
  CLayoutSheet::s_nXBand = m_nXBand;
  CLayoutSheet::s_nYBand = m_nYBand;
  CLayoutSheet* pSheet = GetSheet();
  CPrinterInfo* pPrinter = pSheet != NULL ? pSheet->GetPrinter() : NULL;
  if (pPrinter != NULL) pPrinter->m_nLengthAdjust = m_nAdjust;
}
