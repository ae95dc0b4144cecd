/*
 * Runs the page set-up dialog, in which a printer page and one paper page edit the layout sheet
 * that the caller passes in. A control handler turns its input into a change code and value,
 * CPrintSetupSheet::ApplyChange hands these to the sheet, and the controls are then filled again
 * from what the sheet holds. Leaving the printer page binds the chosen printer and may swap the
 * paper page, so the paper page rebuilds its lists when it becomes active. While controls are
 * being filled, m_bUpdating keeps their notifications from being taken for user input.
 */
#include "editor/mainframe/PrintSetupPages.h"

#include <stdlib.h>
#include <string.h>

#include <vector>

#include "bkgrtheme/WxBkgr2.h"
#include "editor/document/DocModelSource.h"
#include "editor/document/LayoutSheet.h"
#include "editor/mainframe/MainFrm.h"
#include "editor/objects/image/BkgrTheme.h"
#include "editor/objects/image/BkgrThemeHelpers.h"
#include "editor/printing/PrinterEnum.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/printing/PrinterList.h"
#include "editor/printing/TapeInfo.h"
#include "editor/view/WxViewPrint.h"
#include "platform/wxres42/resource.h"

namespace {

const char kSettings[] = "Settings";
// The edits and spins of the four margins are addressed as base id plus side 0 to 3, and the
// message map uses the same ids as ranges. The resource ids must therefore stay consecutive and in
// the order of the sides.
const int kMarginEdit = IDC_SETUP_MARGIN_LEFT;
const int kMarginSpin = IDC_SETUP_MARGIN_LEFT_SPIN;
const DWORD kMediaHidden = 0x100;  // media flag: not offered in the lists
// Feature bit of the printer model; when it is set and the length may be edited, lengths are
// formatted with the fine flag. UpdateLengthControls and ApplyLengthText must derive that flag
// alike, because the latter compares texts.
const DWORD kFeatureFineLength = 0x4;
const DWORD kLayoutNoLength = 0x18;
const int kAutoLengthTolerance = 2;

// The orientation buttons: 3122 lays the length across (landscape picture),
// 3123 along (portrait picture).
const ICON_BUTTON_ENTRY kOrientationButtons[] = {
    {IDC_SETUP_PORTRAIT, 1, 0},
    {IDC_SETUP_LANDSCAPE, 0, 0},
};

CString GetProfileText(LPCSTR pszKey) {
  CWinApp* pApp = AfxGetApp();
  return pApp != NULL ? pApp->GetProfileString(kSettings, pszKey, "") : CString();
}

void WriteProfileText(LPCSTR pszKey, LPCSTR pszValue) {
  CWinApp* pApp = AfxGetApp();
  if (pApp != NULL) pApp->WriteProfileString(kSettings, pszKey, pszValue);
}

// Gives an empty string when the combo has no window yet or nothing is selected; the callers take
// an empty name as no printer.
CString GetComboText(const CComboBox& combo) {
  CString s;
  int nSel = combo.GetSafeHwnd() != NULL ? combo.GetCurSel() : CB_ERR;
  if (nSel >= 0) combo.GetLBText(nSel, s);
  return s;
}

// The entry of a combo box or list box whose item data is the value,
// searching from the end; -1 when none.
int FindItemData(HWND hCtrl, UINT nGetCount, UINT nGetData, DWORD_PTR dwData) {
  // Counting down means that the last of several entries with equal data wins. An empty control
  // has count 0 and a failed count is negative, so both skip the loop and give -1.
  int nCount = (int)::SendMessage(hCtrl, nGetCount, 0, 0);
  for (int i = nCount - 1; i >= 0; --i)
    if ((DWORD_PTR)::SendMessage(hCtrl, nGetData, (WPARAM)i, 0) == dwData) return i;
  return -1;
}

// The bound printer's least and greatest length in 1/720 inch (its size
// range is kept in dots); without one, 0 to 100 inches.
void GetLengthRange(const CLayoutSheet* pSheet, int* pnMin, int* pnMax) {
  *pnMin = 0;
  *pnMax = 72000;
  CPrinterInfo* pPrinter = pSheet->GetPrinter();
  if (pPrinter == NULL) return;
  POINT res;
  pSheet->GetDeviceResolution(&res);
  // MulDiv answers -1 for a divisor of zero, so an unknown resolution keeps the default range.
  if (res.y <= 0) return;
  // Dots to 1/720 inch: at 300 dots per inch, 600 dots give 600 * 720 / 300 = 1440, which is 2
  // inches.
  int nMin = ::MulDiv(pPrinter->m_rcSizeRange.top, 720, res.y);
  int nMax = ::MulDiv(pPrinter->m_rcSizeRange.bottom, 720, res.y);
  // An empty or reversed range of the printer is ignored and 0 to 72000 stays in force.
  if (nMax > nMin) {
    *pnMin = nMin;
    *pnMax = nMax;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Paper page base

IMPLEMENT_DYNAMIC(CPrintSetupSheet, CPropertyPageHelp)

BEGIN_MESSAGE_MAP(CPrintSetupSheet, CPropertyPageHelp)
ON_BN_CLICKED(IDC_SETUP_PORTRAIT, OnPortrait)
ON_BN_CLICKED(IDC_SETUP_LANDSCAPE, OnLandscape)
ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_SETUP_MARGIN_LEFT, IDC_SETUP_MARGIN_BOTTOM, OnMarginKillFocus)
ON_NOTIFY_RANGE(UDN_DELTAPOS, IDC_SETUP_MARGIN_LEFT_SPIN, IDC_SETUP_MARGIN_BOTTOM_SPIN, OnMarginDelta)
END_MESSAGE_MAP()

CPrintSetupSheet::CPrintSetupSheet(UINT nIDTemplate)
    : CPropertyPageHelp(nIDTemplate), m_pSheet(NULL), m_unit(GetMeasureUnit(FALSE), 720), m_bUpdating(FALSE) {}

CLayoutSheet* CPrintSetupSheet::GetSheet() const {
  if (m_pSheet != NULL) return m_pSheet;
  CWxDoc* pDoc = GetCurrentDoc();
  return pDoc != NULL ? pDoc->GetCurrentSheet() : NULL;
}

BOOL CPrintSetupSheet::OnInitDialog() {
  // A dialog template may lack some of the margin spins. Those members stay without a window,
  // which is why the later code tests GetSafeHwnd before it uses a spin.
  for (int n = 0; n < 4; ++n)
    if (::GetDlgItem(m_hWnd, kMarginSpin + n) != NULL) m_marginSpins[n].SubclassDlgItem(kMarginSpin + n, this);
  m_icons.Create(this, kOrientationButtons, 2, IDB_SETUP_ORIENTATION, 2);
  CPropertyPageHelp::OnInitDialog();
  return TRUE;
}

BOOL CPrintSetupSheet::OnSetActive() {
  Refresh();
  return CPropertyPageHelp::OnSetActive();
}

void CPrintSetupSheet::Prepare() { m_unit.Set(GetMeasureUnit(FALSE), 720); }

// The order matters: the unit must be current before texts are formatted, and the ranges must be
// set before the positions, because a spin control clamps its position to its range. OnSetActive
// calls this on each activation, so a printer or unit changed in the meantime is picked up.
void CPrintSetupSheet::Refresh() {
  Prepare();
  SetMarginRanges();
  UpdateControls();
}

void CPrintSetupSheet::SetMarginRanges() {
  CLayoutSheet* pSheet = GetSheet();
  if (pSheet == NULL) return;
  for (int n = 0; n < 4; ++n) {
    if (m_marginSpins[n].GetSafeHwnd() == NULL) continue;
    int nMin = 0, nMax = 0;
    pSheet->GetMarginLimits(n, &nMin, &nMax);
    // Limits that cross collapse to the lower one: 50 and 20 become the range 50 to 50. A spin
    // control given a maximum below its minimum would count in the opposite direction.
    if (nMax < nMin) nMax = nMin;
    m_marginSpins[n].SetRange32(nMin, nMax);
    m_marginSpins[n].SetBase(10);
  }
}

// Reads the margin back from the sheet, so the edit shows the value the sheet kept and not the one
// that was asked for. bSpin is FALSE while the spin's own notification is being handled.
void CPrintSetupSheet::ShowMargin(int nSide, BOOL bSpin) {
  CLayoutSheet* pSheet = GetSheet();
  if (pSheet == NULL || m_hWnd == NULL) return;
  int nMargin = pSheet->GetMarginAt(nSide);
  m_unit.SetLengthText(::GetDlgItem(m_hWnd, kMarginEdit + nSide), nMargin);
  if (bSpin && m_marginSpins[nSide].GetSafeHwnd() != NULL) m_marginSpins[nSide].SetPos(nMargin);
}

void CPrintSetupSheet::UpdateControls() {
  CLayoutSheet* pSheet = GetSheet();
  if (pSheet == NULL || m_hWnd == NULL) return;
  // The old flag is saved and restored, not simply cleared, because the tape page calls this
  // function from its own UpdateControls and still needs the guard afterwards.
  BOOL bOld = m_bUpdating;
  m_bUpdating = TRUE;
  CheckRadioButton(IDC_SETUP_PORTRAIT, IDC_SETUP_LANDSCAPE,
                   pSheet->m_bPortrait ? IDC_SETUP_LANDSCAPE : IDC_SETUP_PORTRAIT);
  for (int n = 0; n < 4; ++n) ShowMargin(n, TRUE);
  m_bUpdating = bOld;
}

// The meaning of nValue depends on nCode: a length, an on/off flag, a medium or option id, or for
// a theme the address of a BKGR_THEME_LAYOUT. UpdateControls is virtual, so on the tape page the
// lists and the length are shown again too, but only when the sheet reports a change. Callers that
// must refresh in any case do so themselves.
int CPrintSetupSheet::ApplyChange(int nCode, LONG_PTR nValue) {
  CLayoutSheet* pSheet = GetSheet();
  if (pSheet == NULL) return 0;
  RECT rcLayout = {0, 0, 0, 0};
  const RECT* pRect = NULL;
  if (nCode == SETUP_CHANGE_AUTO_LENGTH) {
    // The rectangle is passed only with a current document; otherwise pRect stays NULL, as it does
    // for the other codes. The printable rectangle is asked for because the call returns both, and
    // it is not used.
    CWxDoc* pDoc = GetCurrentDoc();
    if (pDoc != NULL) {
      RECT rcPrintable;
      pDoc->GetLayoutRect(&rcLayout, &rcPrintable, TRUE);
      pRect = &rcLayout;
    }
  }
  // This test must come before SetValue, while m_nMediaId still names the old medium. Choosing the
  // same medium again keeps the theme, and so does a theme without the continuous flag.
  if (nCode == SETUP_CHANGE_MEDIA && nValue != pSheet->m_nMediaId &&
      (BkgrTheme_GetThemeFlag(pSheet->m_nTheme) & BKGR_FLAG_CONTINUOUS))
    pSheet->m_nTheme = 0;  // the theme belongs to the old medium
  int nResult = pSheet->SetValue(nCode, nValue, TRUE, pRect);
  if (nResult != 0) {
    // The update flags are handed back to the sheet as a print area request, except when the
    // result is exactly 8. The margin ranges are set after that, so that they come from the
    // renewed print area.
    if (nResult != 8) pSheet->GetPrintArea((DWORD)nResult);
    if (nCode != 4) SetMarginRanges();
    UpdateControls();
  }
  return nResult;
}

void CPrintSetupSheet::SetOrientation(int nOrientation) { ApplyChange(SETUP_CHANGE_ORIENTATION, nOrientation ? 1 : 0); }

void CPrintSetupSheet::OnPortrait() { SetOrientation(0); }

void CPrintSetupSheet::OnLandscape() { SetOrientation(1); }

void CPrintSetupSheet::ApplyMarginText(int nSide) {
  CLayoutSheet* pSheet = GetSheet();
  if (pSheet == NULL || m_hWnd == NULL || nSide < 0 || nSide > 3) return;
  HWND hEdit = ::GetDlgItem(m_hWnd, kMarginEdit + nSide);
  int nMargin = pSheet->GetMarginAt(nSide);
  // Compares texts and not numbers: leaving the edit without a change must not parse the displayed
  // text back into the sheet. The current margin also serves as the fallback value for the parse
  // below.
  if (GetControlText(hEdit) == m_unit.FormatLengthText(nMargin, TRUE)) return;
  pSheet->SetMarginAt(nSide, m_unit.GetLengthText(hEdit, nMargin));
  ShowMargin(nSide, TRUE);
}

void CPrintSetupSheet::StepMargin(int nSide, NMUPDOWN* pNotify) {
  CLayoutSheet* pSheet = GetSheet();
  if (pSheet == NULL || nSide < 0 || nSide > 3 || pNotify == NULL) return;
  // OnSpinDelta works out the target position from the notification. The result stays 0 in
  // OnMarginDelta, so the control carries out the step after this handler returns; setting its
  // position here as well would move it twice.
  int nTarget = m_unit.OnSpinDelta(pNotify);
  pSheet->SetMarginAt(nSide, nTarget);
  ShowMargin(nSide, FALSE);  // the spin moves itself
}

void CPrintSetupSheet::OnMarginKillFocus(UINT nID) {
  if (!m_bUpdating) ApplyMarginText((int)nID - kMarginEdit);
}

void CPrintSetupSheet::OnMarginDelta(UINT nID, NMHDR* pNMHDR, LRESULT* pResult) {
  StepMargin((int)nID - kMarginSpin, (NMUPDOWN*)pNMHDR);
  *pResult = 0;
}

// ---------------------------------------------------------------------------
// Tape page

IMPLEMENT_DYNAMIC(CPrintSetupLabel, CPrintSetupSheet)

BEGIN_MESSAGE_MAP(CPrintSetupLabel, CPrintSetupSheet)
ON_BN_CLICKED(IDC_SETUP_AUTO_LENGTH, OnAutoLength)
ON_EN_CHANGE(IDC_SETUP_LENGTH, OnLengthChange)
ON_EN_KILLFOCUS(IDC_SETUP_LENGTH, OnLengthKillFocus)
ON_NOTIFY(UDN_DELTAPOS, IDC_SETUP_LENGTH_SPIN, OnLengthDelta)
ON_CBN_SELCHANGE(IDC_SETUP_MEDIA, OnMediaChange)
ON_CBN_SELCHANGE(IDC_SETUP_THEME, OnThemeChange)
ON_BN_CLICKED(IDC_SETUP_DETECT_TAPE, OnDetectTape)
ON_WM_TIMER()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CPrintSetupLabel::CPrintSetupLabel() : CPrintSetupSheet(IDD_SETUP_LABEL), m_nLengthTimer(0) {}

BOOL CPrintSetupLabel::CanEditLength() const {
  CLayoutSheet* pSheet = GetSheet();
  return pSheet != NULL && (pSheet->m_dwMediaAttributes & kLayoutNoLength) == 0;
}

// The combo has two roles. For tape kinds it lists themes and its item data is a theme number; for
// other kinds it lists the driver's media options and its item data is an option id.
// UpdateControls and ChooseThemeOrOption make the same IsTapeKind test, so the three must change
// together.
void CPrintSetupLabel::FillThemeOrOptions() {
  CLayoutSheet* pSheet = GetSheet();
  if (m_themeCombo.GetSafeHwnd() == NULL || pSheet == NULL) return;
  if (pSheet->IsTapeKind()) {
    CBkgrTheme(pSheet).FillCombo(&m_themeCombo, pSheet->m_nTheme, IDS_THEME_NONE_TAPE);
    return;
  }
  m_themeCombo.ResetContent();
  CString strNone;
  strNone.LoadString(IDS_THEME_NONE_TAPE);
  // The entry for no choice has data 0, so a search for the value 0 finds it. It is added before
  // the printer is looked up and is therefore present without a printer as well.
  int nItem = m_themeCombo.AddString(strNone);
  if (nItem >= 0) m_themeCombo.SetItemData(nItem, 0);
  CPrinterInfo* pPrinter = pSheet->GetPrinter();
  if (pPrinter == NULL) return;
  BOOL bMetric = m_unit.m_nUnit == 0;
  for (const DRIVER_MEDIA_OPTION& o : pPrinter->m_options) {
    char szName[65];
    lstrcpynA(szName, bMetric ? o.szName : o.szName2, sizeof(szName));
    nItem = m_themeCombo.AddString(szName);
    if (nItem >= 0) m_themeCombo.SetItemData(nItem, o.wId);
  }
}

void CPrintSetupLabel::FillMedia() {
  CLayoutSheet* pSheet = GetSheet();
  if (m_mediaCombo.GetSafeHwnd() == NULL) return;
  m_mediaCombo.ResetContent();
  CPrinterInfo* pPrinter = pSheet != NULL ? pSheet->GetPrinter() : NULL;
  if (pPrinter == NULL) return;
  BOOL bMetric = m_unit.m_nUnit == 0;
  for (int i = 0; i < pPrinter->GetMediaCount(); ++i) {
    const PRINTER_MEDIA* p = pPrinter->GetMedia(i);
    // Hidden media are left out, so a combo index is not an index into the printer's media. The id
    // stored as item data is the link between the two.
    if (p == NULL || (p->dwFlags & kMediaHidden)) continue;
    char szName[51];
    lstrcpynA(szName, bMetric ? p->szMetricName : p->szInchName, sizeof(szName));
    int nItem = m_mediaCombo.AddString(szName);
    if (nItem >= 0) m_mediaCombo.SetItemData(nItem, p->wId);
  }
}

BOOL CPrintSetupLabel::OnInitDialog() {
  // The controls are attached before the base class initializes the page, so they have their
  // windows by the time Refresh first runs from OnSetActive.
  m_lengthEdit.SubclassDlgItem(IDC_SETUP_LENGTH, this);
  m_lengthSpin.SubclassDlgItem(IDC_SETUP_LENGTH_SPIN, this);
  m_mediaCombo.SubclassDlgItem(IDC_SETUP_MEDIA, this);
  m_themeCombo.SubclassDlgItem(IDC_SETUP_THEME, this);
  return CPrintSetupSheet::OnInitDialog();
}

// The lists are rebuilt before UpdateControls, because emptying a combo loses its selection and
// UpdateControls restores it by item data. The unit comes first since it decides between metric
// and inch names.
void CPrintSetupLabel::Refresh() {
  Prepare();
  FillThemeOrOptions();
  FillMedia();
  CLayoutSheet* pSheet = GetSheet();
  if (pSheet != NULL && m_lengthSpin.GetSafeHwnd() != NULL) {
    int nMin = 0, nMax = 0;
    GetLengthRange(pSheet, &nMin, &nMax);
    m_lengthSpin.SetRange32(nMin, nMax);
    m_lengthSpin.SetBase(10);
  }
  SetMarginRanges();
  UpdateControls();
  char szName[260] = "";
  if (pSheet != NULL) pSheet->GetPrinterName(szName, sizeof(szName));
  // The name is tested first, so SelectTapePrinter is not called with an empty one. Without a
  // bound printer the detect button is disabled.
  if (m_hWnd != NULL)
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_SETUP_DETECT_TAPE), szName[0] != 0 && SelectTapePrinter(szName) != 0);
}

void CPrintSetupLabel::UpdateControls() {
  CLayoutSheet* pSheet = GetSheet();
  if (pSheet == NULL || m_hWnd == NULL) return;
  BOOL bOld = m_bUpdating;
  m_bUpdating = TRUE;
  CPrintSetupSheet::UpdateControls();
  if (m_themeCombo.GetSafeHwnd() != NULL && m_mediaCombo.GetSafeHwnd() != NULL) {
    HWND hTheme = m_themeCombo.m_hWnd, hMedia = m_mediaCombo.m_hWnd;
    if (pSheet->IsTapeKind()) {
      // When the theme or medium is not in its list, the search gives -1, and SetCurSel with -1
      // clears the selection instead of showing a wrong entry.
      m_themeCombo.SetCurSel(FindItemData(hTheme, CB_GETCOUNT, CB_GETITEMDATA, (DWORD_PTR)pSheet->m_nTheme));
      m_mediaCombo.SetCurSel(FindItemData(hMedia, CB_GETCOUNT, CB_GETITEMDATA, (DWORD_PTR)pSheet->m_nMediaId));
    } else {
      // For other kinds m_nMediaId may hold a driver option id, so it is looked up in the option
      // list first. If it is found beyond index 0, the medium combo shows the medium that this
      // option refers to; otherwise the id itself is looked up among the media.
      int nOption = FindItemData(hTheme, CB_GETCOUNT, CB_GETITEMDATA, (DWORD_PTR)pSheet->m_nMediaId);
      m_themeCombo.SetCurSel(nOption);
      DWORD dwMedia = (DWORD)pSheet->m_nMediaId;
      CPrinterInfo* pPrinter = pSheet->GetPrinter();
      if (nOption > 0 && pPrinter != NULL)
        dwMedia = pPrinter->FindDriverOption((WORD)m_themeCombo.GetItemData(nOption)).wMediaId;
      m_mediaCombo.SetCurSel(FindItemData(hMedia, CB_GETCOUNT, CB_GETITEMDATA, dwMedia));
    }
  }
  UpdateLengthControls(FALSE);
  m_bUpdating = bOld;
}

void CPrintSetupLabel::UpdateLengthControls(BOOL bAfterSpin) {
  CLayoutSheet* pSheet = GetSheet();
  if (pSheet == NULL || m_hWnd == NULL) return;
  BOOL bOld = m_bUpdating;
  // SetWindowText makes an edit send EN_CHANGE before it returns. Without the flag, OnLengthChange
  // would take the text shown here for typing and start the delay timer.
  m_bUpdating = TRUE;
  BOOL bEdit = CanEditLength();
  CheckDlgButton(IDC_SETUP_AUTO_LENGTH, pSheet->m_bAutoLength ? BST_CHECKED : BST_UNCHECKED);
  if (!bAfterSpin) ::EnableWindow(::GetDlgItem(m_hWnd, IDC_SETUP_AUTO_LENGTH), bEdit);
  if (pSheet->m_bAutoLength) {
    CString s;
    s.LoadString(IDS_AUTO_LENGTH_TEXT);
    m_lengthEdit.SetWindowText(s);
  } else {
    const PRINTER_MODEL* pModel = pSheet->GetPrinter() != NULL ? pSheet->GetPrinter()->GetDriverExtra() : NULL;
    BOOL bFine = bEdit && pModel != NULL && (pModel->dwFeatures & kFeatureFineLength);
    m_unit.SetLengthText(m_lengthEdit.m_hWnd, pSheet->m_nLength, bFine);
    if (!bAfterSpin) m_lengthSpin.SetPos(pSheet->m_nLength);
  }
  if (!bAfterSpin) {
    m_lengthEdit.EnableWindow(bEdit);
    m_lengthSpin.EnableWindow(bEdit);
  }
  m_bUpdating = bOld;
}

// The length controls are refreshed here even though ApplyChange may have done so already:
// ApplyChange skips its refresh when the sheet reports no change, and the check box and the length
// text must still follow the flag set here.
void CPrintSetupLabel::SetAutoLength(BOOL bOn) {
  CLayoutSheet* pSheet = GetSheet();
  if (pSheet == NULL) return;
  pSheet->m_bAutoLength = bOn ? 1 : 0;
  ApplyChange(SETUP_CHANGE_AUTO_LENGTH, bOn ? 1 : 0);
  UpdateLengthControls(FALSE);
}

void CPrintSetupLabel::OnAutoLength() { SetAutoLength(IsDlgButtonChecked(IDC_SETUP_AUTO_LENGTH) != 0); }

void CPrintSetupLabel::ApplyLengthText() {
  // Reached from the timer or on loss of focus. Stopping the timer first keeps a pending tick from
  // applying the same text a second time.
  if (m_nLengthTimer != 0) {
    KillTimer(m_nLengthTimer);
    m_nLengthTimer = 0;
  }
  CLayoutSheet* pSheet = GetSheet();
  if (pSheet == NULL || m_lengthEdit.GetSafeHwnd() == NULL) return;
  CString strText = GetControlText(m_lengthEdit.m_hWnd);
  CString strAuto;
  strAuto.LoadString(IDS_AUTO_LENGTH_TEXT);
  // In automatic mode the edit holds a fixed text and not a length. As long as that text is
  // untouched there is nothing to parse, and automatic length stays on.
  if (pSheet->m_bAutoLength && strText == strAuto) return;
  const PRINTER_MODEL* pModel = pSheet->GetPrinter() != NULL ? pSheet->GetPrinter()->GetDriverExtra() : NULL;
  BOOL bFine = CanEditLength() && pModel != NULL && (pModel->dwFeatures & kFeatureFineLength);
  if (!pSheet->m_bAutoLength && strText == m_unit.FormatLengthText(pSheet->m_nLength, TRUE, bFine)) return;
  // The current length is the fallback for the parse. A typed length that is accepted also ends
  // automatic length, so the flag is cleared before the change is applied.
  int nLength = m_unit.ParseLengthText(strText, pSheet->m_nLength);
  if (nLength <= 0) {  // not a length: show the current one again
    UpdateLengthControls(FALSE);
    return;
  }
  pSheet->m_nLength = nLength;
  pSheet->m_bAutoLength = 0;
  ApplyChange(SETUP_CHANGE_LENGTH, nLength);
  UpdateLengthControls(FALSE);
}

void CPrintSetupLabel::OnLengthChange() {
  if (m_bUpdating) return;
  // Setting a timer again under the same id restarts it, so each keystroke begins a new wait of
  // 1500 ms and the length is applied once typing pauses. Applying at each key would take the 1 of
  // a typed 120 as a length.
  m_nLengthTimer = SetTimer(LENGTH_TIMER, LENGTH_DELAY, NULL);
}

void CPrintSetupLabel::OnLengthKillFocus() {
  if (!m_bUpdating) ApplyLengthText();
}

void CPrintSetupLabel::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == LENGTH_TIMER) {
    KillTimer(LENGTH_TIMER);
    m_nLengthTimer = 0;
    // If the focus has moved on, the kill focus handler is the one that deals with the text, so a
    // late tick does nothing more than end the timer.
    if (::GetFocus() == m_lengthEdit.GetSafeHwnd()) ApplyLengthText();
  }
  CPrintSetupSheet::OnTimer(nIDEvent);
}

void CPrintSetupLabel::StepLength(NMUPDOWN* pNotify, LRESULT* pResult) {
  CLayoutSheet* pSheet = GetSheet();
  *pResult = 0;
  if (pSheet == NULL || pNotify == NULL) return;
  if (pSheet->m_bAutoLength) {
    // The first step only switches automatic length off.
    pSheet->m_bAutoLength = 0;
    ApplyChange(SETUP_CHANGE_AUTO_LENGTH, 0);
    UpdateLengthControls(FALSE);
    *pResult = 1;
    return;
  }
  // Step from the sheet's length, which the spin's own position may not
  // follow (the edit may have been typed in).
  pNotify->iPos = pSheet->m_nLength;
  // OnSpinDelta works from iPos, which was just replaced by the sheet's length. iDelta is then set
  // to 0 so that the control adds nothing of its own after the handler returns; its position is
  // set explicitly at the end.
  int nLength = m_unit.OnSpinDelta(pNotify);
  pNotify->iDelta = 0;
  if (nLength == pSheet->m_nLength || nLength <= 0) return;
  pSheet->m_nLength = nLength;
  ApplyChange(SETUP_CHANGE_LENGTH, nLength);
  // With TRUE, only the check box and the text are renewed, and the controls are not enabled or
  // disabled in the middle of a spin action. The position is read from the sheet again, as the
  // sheet may have adjusted the length.
  UpdateLengthControls(TRUE);
  m_lengthSpin.SetPos(pSheet->m_nLength);
}

void CPrintSetupLabel::OnLengthDelta(NMHDR* pNMHDR, LRESULT* pResult) { StepLength((NMUPDOWN*)pNMHDR, pResult); }

void CPrintSetupLabel::ChooseMedia(int nItem) {
  if (nItem < 0 || m_mediaCombo.GetSafeHwnd() == NULL) return;
  ApplyChange(SETUP_CHANGE_MEDIA, (LONG_PTR)m_mediaCombo.GetItemData(nItem));
}

void CPrintSetupLabel::OnMediaChange() { ChooseMedia(m_mediaCombo.GetCurSel()); }

// A theme number is stored in the sheet directly, and its layout is applied only if the theme has
// an inside rectangle. Theme 0 has no layout to apply, so it changes just the number, and the
// UpdateControls at the end shows it.
void CPrintSetupLabel::ChooseThemeOrOption(int nItem) {
  CLayoutSheet* pSheet = GetSheet();
  if (pSheet == NULL || nItem < 0 || m_themeCombo.GetSafeHwnd() == NULL) return;
  DWORD_PTR dwData = m_themeCombo.GetItemData(nItem);
  if (!pSheet->IsTapeKind()) {
    ApplyChange(SETUP_CHANGE_MEDIA, (LONG_PTR)dwData);
    return;
  }
  int nTheme = (int)dwData;
  pSheet->m_nTheme = nTheme;
  int r[4] = {0, 0, 0, 0};
  if (nTheme != 0 && BkgrTheme_GetInsideRect(nTheme, r)) {
    BKGR_THEME_LAYOUT layout;
    ::SetRect(&layout.rcInside, r[0], r[1], r[2], r[3]);
    GetBkgrThemeFlags(nTheme, &layout);
    // The sheet receives the address of a local variable, so the layout is valid only during this
    // call. The theme number is written again afterwards, so that it holds whatever the change did
    // to that field.
    ApplyChange(SETUP_CHANGE_THEME, (LONG_PTR)&layout);
    pSheet->m_nTheme = nTheme;
  }
  UpdateControls();
}

void CPrintSetupLabel::OnThemeChange() {
  int nSel = m_themeCombo.GetCurSel();
  if (nSel >= 0) ChooseThemeOrOption(nSel);
}

void CPrintSetupLabel::DetectTape() {
  CLayoutSheet* pSheet = GetSheet();
  CPrinterInfo* pPrinter = pSheet != NULL ? pSheet->GetPrinter() : NULL;
  char szName[260] = "";
  if (pSheet != NULL) pSheet->GetPrinterName(szName, sizeof(szName));
  DWORD dwCode = szName[0] != 0 ? QueryTapeInfo(szName) : 0;
  // The low byte of the answer is the tape width, and the medium is searched with ten times that
  // value: 0x0118 gives 0x18 = 24 and a search for 240. Medium id 0 stands for nothing found,
  // which covers a missing printer, an empty answer and an unknown width with one message.
  int nWidth = (int)(dwCode & 0xFF);
  WORD wMedia = 0;
  if (dwCode != 0 && nWidth > 0 && pPrinter != NULL && pPrinter->GetMediaCount() > 0)
    wMedia = pPrinter->FindMediaForSheet(nWidth * 10, 0, (int)pSheet->m_wKind);
  if (wMedia == 0) {
    AfxMessageBox(IDS_NO_TAPE_FOUND, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  ApplyChange(SETUP_CHANGE_MEDIA, wMedia);
}

void CPrintSetupLabel::OnDetectTape() { DetectTape(); }

HBRUSH CPrintSetupLabel::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // While the medium list is dropped down, the chosen medium is its last
  // visible row.
  if (m_mediaCombo.GetSafeHwnd() != NULL && m_mediaCombo.GetDroppedState()) {
    int nSel = m_mediaCombo.GetCurSel();
    int nRowHeight = m_mediaCombo.GetItemHeight(0);
    RECT rc;
    m_mediaCombo.GetDroppedControlRect(&rc);
    // One row is taken off the height. With a height of 160 and rows of 16 this gives 160 / 16 - 1
    // = 9 visible rows; for selection 12 the top row is 12 - 9 + 1 = 4, so rows 4 to 12 show.
    // Selections near the start give a negative top, which becomes 0.
    int nVisible = nRowHeight > 0 ? (rc.bottom - rc.top) / nRowHeight - 1 : 1;
    if (nVisible < 1) nVisible = 1;
    int nTop = nSel - nVisible + 1;
    if (nTop < 0) nTop = 0;
    // The list is scrolled only when its top row differs. Scrolling repaints the list, which
    // brings this message again, and the test ends that cycle.
    if (nSel >= 0 && m_mediaCombo.GetTopIndex() != nTop) m_mediaCombo.SetTopIndex(nTop);
  }
  return CPrintSetupSheet::OnCtlColor(pDC, pWnd, nCtlColor);
}

// ---------------------------------------------------------------------------
// Paper page

IMPLEMENT_DYNAMIC(CPrintSetupStamp, CPrintSetupSheet)

BEGIN_MESSAGE_MAP(CPrintSetupStamp, CPrintSetupSheet)
ON_LBN_SELCHANGE(IDC_SETUP_MEDIA_LIST, OnMediaChange)
END_MESSAGE_MAP()

CPrintSetupStamp::CPrintSetupStamp() : CPrintSetupSheet(IDD_SETUP_STAMP) {}

BOOL CPrintSetupStamp::OnInitDialog() {
  m_mediaList.SubclassDlgItem(IDC_SETUP_MEDIA_LIST, this);
  return CPrintSetupSheet::OnInitDialog();
}

void CPrintSetupStamp::Refresh() {
  Prepare();
  CLayoutSheet* pSheet = GetSheet();
  if (m_mediaList.GetSafeHwnd() != NULL && pSheet != NULL) {
    // Drawing is switched off while the list is rebuilt, to avoid flicker. Any new way out of this
    // block must switch it on again.
    m_mediaList.SetRedraw(FALSE);
    m_mediaList.ResetContent();
    CPrinterInfo* pPrinter = pSheet->GetPrinter();
    BOOL bMetric = m_unit.m_nUnit == 0;
    // The kind decides whether the item data are driver option ids or medium ids. ChooseMedia
    // makes the same test to pick the change code, so both must stay in step.
    if (pPrinter != NULL && pSheet->IsTapeKind()) {
      for (const DRIVER_MEDIA_OPTION& o : pPrinter->m_options) {
        char szName[65];
        lstrcpynA(szName, bMetric ? o.szName : o.szName2, sizeof(szName));
        int nItem = m_mediaList.AddString(szName);
        if (nItem >= 0) m_mediaList.SetItemData(nItem, o.wId);
      }
    } else if (pPrinter != NULL) {
      for (int i = 0; i < pPrinter->GetMediaCount(); ++i) {
        const PRINTER_MEDIA* p = pPrinter->GetMedia(i);
        if (p == NULL || (p->dwFlags & kMediaHidden)) continue;
        char szName[51];
        lstrcpynA(szName, bMetric ? p->szMetricName : p->szInchName, sizeof(szName));
        int nItem = m_mediaList.AddString(szName);
        if (nItem >= 0) m_mediaList.SetItemData(nItem, p->wId);
      }
    }
    int nSel = FindItemData(m_mediaList.m_hWnd, LB_GETCOUNT, LB_GETITEMDATA, (DWORD_PTR)pSheet->m_nMediaId);
    // SetCurSel sends no selection message to the parent, so falling back to the first row here
    // does not change the sheet.
    m_mediaList.SetCurSel(nSel >= 0 ? nSel : 0);
    m_mediaList.SetRedraw(TRUE);
    m_mediaList.Invalidate();
  }
  SetMarginRanges();
  UpdateControls();
}

void CPrintSetupStamp::ChooseMedia(int nItem) {
  CLayoutSheet* pSheet = GetSheet();
  if (pSheet == NULL || nItem < 0 || m_mediaList.GetSafeHwnd() == NULL) return;
  DWORD_PTR dwData = m_mediaList.GetItemData(nItem);
  ApplyChange(pSheet->IsTapeKind() ? SETUP_CHANGE_DRIVER_OPTION : SETUP_CHANGE_MEDIA, (LONG_PTR)dwData);
}

void CPrintSetupStamp::OnMediaChange() { ChooseMedia(m_mediaList.GetCurSel()); }

// ---------------------------------------------------------------------------
// Printer page

IMPLEMENT_DYNAMIC(CPrintSetupDriver, CPropertyPageHelp)

BEGIN_MESSAGE_MAP(CPrintSetupDriver, CPropertyPageHelp)
ON_CBN_SELCHANGE(IDC_SETUP_LABEL_PRINTERS, OnLabelPrinterChange)
ON_CBN_SELCHANGE(IDC_SETUP_OTHER_PRINTERS, OnOtherPrinterChange)
ON_BN_CLICKED(IDC_SETUP_LABEL_PROPERTIES, OnLabelProperties)
ON_BN_CLICKED(IDC_SETUP_OTHER_PROPERTIES, OnOtherProperties)
ON_BN_CLICKED(IDC_SETUP_MAKE_DEFAULT, OnMakeDefault)
END_MESSAGE_MAP()

CPrintSetupDriver::CPrintSetupDriver()
    : CPropertyPageHelp(IDD_SETUP_DRIVER),
      m_pSheet(NULL),
      m_pDoc(NULL),
      m_pLabelPage(NULL),
      m_pStampPage(NULL),
      m_pPaperPage(NULL) {}

void CPrintSetupDriver::SetPaperPages(CLayoutSheet* pSheet, CPrintSetupLabel* pLabel, CPrintSetupStamp* pStamp) {
  m_pSheet = pSheet;
  m_pLabelPage = pLabel;
  m_pStampPage = pStamp;
  SwitchPaperPage();
}

// Picks the paper page by the sheet's kind. Before the property sheet has a window, only
// m_pPaperPage is recorded, and RunPageSetup adds that page itself. Later the old page is removed
// before the new one is appended, which keeps the paper page in second place.
void CPrintSetupDriver::SwitchPaperPage() {
  CPrintSetupSheet* pWanted =
      m_pSheet != NULL && m_pSheet->IsTapeKind() ? (CPrintSetupSheet*)m_pLabelPage : (CPrintSetupSheet*)m_pStampPage;
  // Done before the early return, so a page that is already in place also gets the current sheet
  // pointer.
  if (pWanted != NULL) pWanted->m_pSheet = m_pSheet;
  if (pWanted == m_pPaperPage) return;
  CPropertySheet* pSheet = DYNAMIC_DOWNCAST(CPropertySheet, GetParent());
  if (pSheet != NULL && pSheet->GetSafeHwnd() != NULL) {
    if (m_pPaperPage != NULL && pSheet->GetPageIndex(m_pPaperPage) >= 0) pSheet->RemovePage(m_pPaperPage);
    if (pWanted != NULL) pSheet->AddPage(pWanted);
  }
  m_pPaperPage = pWanted;
}

BOOL CPrintSetupDriver::FillPrinters(CComboBox& combo, int nFilter, LPCSTR pszProfileKey, UINT nRadioId) {
  std::vector<PRINTER_ENUM_ENTRY> entries;
  {
    CWaitCursor wait;
    EnumLabelPrinters(nFilter, &entries);
  }
  combo.ResetContent();
  for (const PRINTER_ENUM_ENTRY& e : entries) combo.AddString(e.strName.c_str());
  char szOwn[260] = "";
  if (m_pSheet != NULL) m_pSheet->GetPrinterName(szOwn, sizeof(szOwn));
  // The selection is tried in three steps: the sheet's own printer, the default stored in the
  // profile, then the first entry. Only the first step counts for the return value, so a stored
  // default does not make this group the checked one.
  int nSel = szOwn[0] != 0 ? combo.FindStringExact(-1, szOwn) : CB_ERR;
  BOOL bOwn = nSel >= 0;
  if (nSel < 0) {
    CString strDefault = GetProfileText(pszProfileKey);
    if (!strDefault.IsEmpty()) nSel = combo.FindStringExact(-1, strDefault);
  }
  if (nSel < 0 && combo.GetCount() > 0) nSel = 0;
  combo.SetCurSel(nSel);
  BOOL bAny = combo.GetCount() > 0;
  if (!bAny) {
    // The combo box with its radio button and properties button.
    ::EnableWindow(combo.m_hWnd, FALSE);
    ::EnableWindow(::GetWindow(combo.m_hWnd, GW_HWNDPREV), FALSE);
    ::EnableWindow(::GetWindow(combo.m_hWnd, GW_HWNDNEXT), FALSE);
  }
  ::EnableWindow(::GetDlgItem(m_hWnd, (int)nRadioId), bAny);
  return bOwn && bAny;
}

BOOL CPrintSetupDriver::OnInitDialog() {
  CPropertyPageHelp::OnInitDialog();
  m_labelCombo.SubclassDlgItem(IDC_SETUP_LABEL_PRINTERS, this);
  m_otherCombo.SubclassDlgItem(IDC_SETUP_OTHER_PRINTERS, this);
  // The answer for the label printers alone decides the radio button. A sheet whose printer is not
  // among them starts on the other printers, whether or not it is found there.
  BOOL bLabelOwn = FillPrinters(m_labelCombo, ENUM_LABEL_PRINTERS, "DefWxPrn", IDC_SETUP_LABEL_RADIO);
  FillPrinters(m_otherCombo, ENUM_OTHER_PRINTERS, "DefPrn", IDC_SETUP_OTHER_RADIO);
  CheckRadioButton(IDC_SETUP_LABEL_RADIO, IDC_SETUP_OTHER_RADIO,
                   bLabelOwn ? IDC_SETUP_LABEL_RADIO : IDC_SETUP_OTHER_RADIO);
  return TRUE;
}

CString CPrintSetupDriver::GetChosenPrinter() const {
  if (m_hWnd == NULL) return CString();
  return IsDlgButtonChecked(IDC_SETUP_LABEL_RADIO) ? GetComboText(m_labelCombo) : GetComboText(m_otherCombo);
}

void CPrintSetupDriver::BindPrinterByName(CLayoutSheet* pSheet, LPCSTR pszName, BOOL bPropertyPath) {
  if (pSheet == NULL || pszName == NULL || pszName[0] == 0) return;
  char szOwn[260] = "";
  pSheet->GetPrinterName(szOwn, sizeof(szOwn));
  // Rebinding the same printer is skipped, so leaving the page without a new choice keeps the
  // sheet as it is. The comparison is case sensitive, unlike the FindStringExact search that
  // selects the combo entry.
  if (strcmp(szOwn, pszName) == 0) {
    if (bPropertyPath) pSheet->GetPrintArea(SHEET_REQ_ALL | SHEET_REQ_NO_READBACK);
    return;
  }
  CPrinterList* pList = GetPrinterList();
  CPrinterInfo* pPrinter = pList != NULL ? pList->FindOrCreatePrinter(pszName, 0) : NULL;
  if (pPrinter == NULL) return;
  pSheet->BindPrinter(pPrinter);
  pSheet->GetPrintArea(0);
  pSheet->GetPrintArea(SHEET_REQ_ALL);
}

BOOL CPrintSetupDriver::OnKillActive() {
  // Binding comes first, since SwitchPaperPage looks at the sheet's kind and hands the sheet to
  // the paper page, whose lists are then built from the printer bound here.
  BindPrinterByName(m_pSheet, GetChosenPrinter(), FALSE);
  SwitchPaperPage();
  return CPropertyPageHelp::OnKillActive();
}

// Going from 1440 to 1442 keeps automatic length on, while 1443 switches it off. The difference
// counts in both directions.
BOOL CPrintSetupDriver::KeepsAutoLength(int nBefore, int nAfter) {
  return abs(nAfter - nBefore) <= kAutoLengthTolerance;
}

int CPrintSetupDriver::RunLabelProperties(LPCSTR pszName) {
  if (m_pSheet == NULL || pszName == NULL || pszName[0] == 0) return 0;
  CLayoutSheet copy;
  copy.CopyFrom(m_pSheet);
  BindPrinterByName(&copy, pszName, TRUE);
  CPrinterInfo* pShared = copy.GetPrinter();
  if (pShared == NULL) return 0;
  // The driver dialog edits a clone, so Cancel leaves the shared record in the printer list
  // unchanged. The clone belongs to this function and is deleted at its end.
  CPrinterInfo* pPrivate = pShared->Clone();
  copy.BindPrinter(pPrivate);
  if (m_pDoc != NULL) pPrivate->SetOptionFlags(GetPrintOptionFlags(pPrivate, m_pDoc));
  int nResult = 0;
  if (pPrivate->ShowDriverProperties(m_hWnd) == IDOK) {
    // The length must be taken before GetPrintArea recomputes it from the edited driver data; the
    // two values are then compared to decide whether automatic length survives.
    int nBefore = copy.m_nLength;
    copy.GetPrintArea(0);
    if (copy.m_bAutoLength) copy.m_bAutoLength = KeepsAutoLength(nBefore, copy.m_nLength) ? 1 : 0;
    // The list's record takes the edited data; the sheet copy binds it.
    CPrinterList* pList = GetPrinterList();
    CPrinterInfo* pRecord = pList != NULL ? pList->FindPrinter(pPrivate->m_szDisplayName, 0) : NULL;
    if (pRecord == NULL) pRecord = pShared;
    pRecord->CopyFrom(*pPrivate);
    // The working copy must be bound to the lasting record before it is copied into m_pSheet.
    // Otherwise the sheet would be copied while bound to the clone, which is deleted below.
    copy.BindPrinter(pRecord);
    m_pSheet->CopyFrom(&copy);
    nResult = strcmp(pRecord->m_szDisplayName, pszName) != 0 ? 2 : 1;
  }
  // Unbinds the copy before the clone is deleted, so that on Cancel it does not still refer to the
  // clone when it is destroyed.
  copy.BindPrinter(NULL);
  delete pPrivate;
  return nResult;
}

// Unlike RunLabelProperties, this shows the dialog on the bound printer record itself, without a
// clone. The sheet is still worked on as a copy, and m_pSheet is written only after the dialog was
// confirmed.
int CPrintSetupDriver::RunOtherProperties(LPCSTR pszName) {
  if (m_pSheet == NULL || pszName == NULL || pszName[0] == 0) return 0;
  CLayoutSheet copy;
  copy.CopyFrom(m_pSheet);
  BindPrinterByName(&copy, pszName, TRUE);
  CPrinterInfo* pPrinter = copy.GetPrinter();
  if (pPrinter == NULL || pPrinter->ShowDriverProperties(m_hWnd) != IDOK) return 0;
  copy.GetPrintArea(0);
  m_pSheet->CopyFrom(&copy);
  return 1;
}

void CPrintSetupDriver::OnLabelPrinterChange() {
  CheckRadioButton(IDC_SETUP_LABEL_RADIO, IDC_SETUP_OTHER_RADIO, IDC_SETUP_LABEL_RADIO);
}

void CPrintSetupDriver::OnOtherPrinterChange() {
  CheckRadioButton(IDC_SETUP_LABEL_RADIO, IDC_SETUP_OTHER_RADIO, IDC_SETUP_OTHER_RADIO);
}

void CPrintSetupDriver::OnLabelProperties() {
  int nResult = RunLabelProperties(GetComboText(m_labelCombo));
  if (nResult == 0) return;
  // With result 2 the sheet is bound to a record of another name, so the combo is moved to that
  // name; otherwise leaving the page would bind the old printer again.
  if (nResult == 2) {
    char szName[260] = "";
    m_pSheet->GetPrinterName(szName, sizeof(szName));
    int nItem = m_labelCombo.FindStringExact(-1, szName);
    if (nItem >= 0) m_labelCombo.SetCurSel(nItem);
  }
  CheckRadioButton(IDC_SETUP_LABEL_RADIO, IDC_SETUP_OTHER_RADIO, IDC_SETUP_LABEL_RADIO);
}

void CPrintSetupDriver::OnOtherProperties() {
  if (RunOtherProperties(GetComboText(m_otherCombo)) != 0)
    CheckRadioButton(IDC_SETUP_LABEL_RADIO, IDC_SETUP_OTHER_RADIO, IDC_SETUP_OTHER_RADIO);
}

// A label printer is stored under both keys, another printer under "DefPrn" alone, so the
// remembered label printer survives the choice of another default. FillPrinters reads these keys
// when the sheet's own printer is not in a list.
void CPrintSetupDriver::MakeDefault() {
  BOOL bLabel = IsDlgButtonChecked(IDC_SETUP_LABEL_RADIO) != 0;
  if (bLabel) {
    CString strLabel = GetComboText(m_labelCombo);
    if (!strLabel.IsEmpty()) WriteProfileText("DefWxPrn", strLabel);
  }
  CString strChosen = bLabel ? GetComboText(m_labelCombo) : GetComboText(m_otherCombo);
  if (strChosen.IsEmpty()) return;
  WriteProfileText("DefPrn", strChosen);
  CPrinterList* pList = GetPrinterList();
  if (pList != NULL) pList->SelectDefaultPrinter(strChosen);
}

void CPrintSetupDriver::OnMakeDefault() { MakeDefault(); }

// ---------------------------------------------------------------------------
// The sheet

INT_PTR CEditorPageSetupRunner::RunPageSetup(CWxDoc* pDoc, CLayoutSheet* pSheet, int nStartPage, int* pnPage) {
  // The pages are declared before the property sheet and so outlive it, as locals are destroyed in
  // reverse order. SetPaperPages must run before the AddPage calls, because it sets the
  // m_pPaperPage that is added second.
  CPrintSetupDriver driver;
  CPrintSetupLabel label;
  CPrintSetupStamp stamp;
  driver.m_pDoc = pDoc;
  driver.SetPaperPages(pSheet, &label, &stamp);
  // A start page other than 0 or 1 falls back to the printer page; the sheet holds exactly these
  // two pages.
  CWxPropertySheet sheet(IDS_PAGE_SETUP_CAPTION, AfxGetMainWnd(), nStartPage >= 0 && nStartPage < 2 ? nStartPage : 0);
  sheet.AddPage(&driver);
  sheet.AddPage(driver.m_pPaperPage);
  INT_PTR nResult = sheet.DoModal();
  if (pnPage != NULL) *pnPage = sheet.m_nLastActivePage;
  return nResult;
}

void CEditorPageSetupRunner::RefreshDocks() {
  // The cast gives NULL when the main window is missing or of another class, and the call then
  // does nothing.
  CMainFrame* pFrame = DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd());
  if (pFrame != NULL) pFrame->UpdateDocks();
}
