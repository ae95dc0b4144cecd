// The setup page of the linear protocols: bar width, ratio, human-readable
// text and its alignment, check digit, margins, parenthesis removal and the
// data length with its limits, spin steps and validation.
#include "editor/objects/barcode/BcdObj.h"
#include "editor/objects/barcode/BcdPanel.h"
#include "editor/objects/barcode/BcdSheet.h"
#include "platform/framework/include/framework.h"

namespace {

// The position in this table is the page's width index, which runs against the stored width: index
// 0 is stored width 3, index 3 is stored width 0.
const UINT kWidthIds[4] = {IDC_BCD_SU_WIDTH_0, IDC_BCD_SU_WIDTH_1, IDC_BCD_SU_WIDTH_2, IDC_BCD_SU_WIDTH_3};

// These are the six protocols that SetDefaults gives a fixed data length.
BOOL IsEanUpc(int p) { return (p >= 2 && p <= 5) || p == 11 || p == 12; }

}  // namespace

// A control range needs its lower id first, so the width range relies on IDC_BCD_SU_WIDTH_2 being
// the smallest of its ids. IDC_BCD_SU_WIDTH_3 is not part of that run and has its own entry.
BEGIN_MESSAGE_MAP(CBcdSetupDlg, CPropertyPageHelp)
ON_NOTIFY(UDN_DELTAPOS, IDC_BCD_SU_LENGTH_SPIN, OnDeltaPosLength)
ON_BN_CLICKED(IDC_BCD_SU_LENGTH_AUTO, OnLengthAuto)
ON_EN_CHANGE(IDC_BCD_SU_LENGTH, OnLengthChange)
ON_BN_CLICKED(IDC_BCD_SU_CHAR, OnChar)
ON_CONTROL_RANGE(BN_CLICKED, IDC_BCD_SU_WIDTH_2, IDC_BCD_SU_WIDTH_0, OnWidthOrRatio)
ON_CONTROL_RANGE(BN_CLICKED, IDC_BCD_SU_RATIO_0, IDC_BCD_SU_RATIO_0 + 2, OnWidthOrRatio)
ON_CONTROL_RANGE(BN_CLICKED, IDC_BCD_SU_WIDTH_3, IDC_BCD_SU_WIDTH_3, OnWidthOrRatio)
ON_BN_CLICKED(IDC_BCD_SU_MARGIN, OnMargin)
END_MESSAGE_MAP()

void CBcdSetupDlg::LoadFrom(CBcdSettings& s, BOOL bHighRes) {
  // Not a pure read: a ratio or alignment outside the known values is also corrected in s, while a
  // bad width is corrected only in the page's index.
  m_bHighRes = bHighRes;
  // Stored 3, 2, 1, 0 become index 0, 1, 2, 3. A stored 7 gives -4 and falls back to index 1,
  // which SaveTo writes as 2.
  m_nWidthIndex = 3 - s.m_nWidth;
  if (m_nWidthIndex < 0 || m_nWidthIndex > 3) m_nWidthIndex = 1;
  // Index 3 is offered only in high resolution; otherwise the next index, stored width 1, takes
  // its place.
  if (m_nWidthIndex == 3 && !bHighRes) m_nWidthIndex = 2;
  if (s.m_nRatio == 1) {
    m_nRatioIndex = 1;
  } else if (s.m_nRatio == 2) {
    m_nRatioIndex = 0;
  } else {
    m_nRatioIndex = 2;
    s.m_nRatio = 0;
  }
  // Alignment swaps the first two values: stored 0 is button 1 and stored 1 is button 0, while 2
  // and 3 stay. Anything else becomes stored 1.
  if (s.m_nAlign == 0) {
    m_nAlignIndex = 1;
  } else if (s.m_nAlign == 2 || s.m_nAlign == 3) {
    m_nAlignIndex = s.m_nAlign;
  } else {
    m_nAlignIndex = 0;
    s.m_nAlign = 1;
  }
  m_bChar = s.m_nChar != 0;
  m_bCheckDigit = s.m_nCheckDigit != 0;
  m_bLengthAuto = s.m_nLengthAuto != 0;
  m_bMargin = s.m_nMargin != 0;
  m_bRemoveParen = s.m_nRemoveParenthesis != 0;
  m_nLength = s.m_nLength;
}

// The inverse of LoadFrom. m_nLength is only as fresh as the last ValidateLength, because
// DoDataExchange does not read the length field.
void CBcdSetupDlg::SaveTo(CBcdSettings& s, BOOL bHighRes) const {
  s.m_nWidth = m_nWidthIndex == 3 ? (bHighRes ? 0 : 1) : 3 - m_nWidthIndex;
  // Both tables are indexed by radio button and give the stored value; a bad index falls back to
  // the same default that LoadFrom uses.
  static const int kRatio[3] = {2, 1, 0};
  static const int kAlign[4] = {1, 0, 2, 3};
  s.m_nRatio = kRatio[m_nRatioIndex >= 0 && m_nRatioIndex <= 2 ? m_nRatioIndex : 2];
  s.m_nAlign = kAlign[m_nAlignIndex >= 0 && m_nAlignIndex <= 3 ? m_nAlignIndex : 0];
  s.m_nChar = m_bChar ? 1 : 0;
  s.m_nCheckDigit = m_bCheckDigit ? 1 : 0;
  s.m_nLengthAuto = m_bLengthAuto ? 1 : 0;
  s.m_nMargin = m_bMargin ? 1 : 0;
  s.m_nRemoveParenthesis = m_bRemoveParen ? 1 : 0;
  s.m_nLength = m_nLength;
}

// When the engine is not loaded or gives no answer, the limits set earlier stay in force.
void CBcdSetupDlg::SetLimits(int nProtocol) {
  if (nProtocol == BCD_PROTOCOL_CUSTOMER) {
    m_nMin = 1;
    m_nMax = 99;
    return;
  }
  CBcdPanel* pPanel = GetBcdPanel();
  int nMin = 0, nMax = 0;
  if (pPanel != NULL && pPanel->m_engineLoaded && pPanel->EngineGetProtocolLimit(nProtocol, &nMin, &nMax)) {
    m_nMin = nMin;
    m_nMax = nMax;
  }
}

// Puts the page on a newly chosen protocol: built-in rules first, then the extension's answer or a
// general default, and last the limits, which need the protocol but must cap the final length.
void CBcdSetupDlg::SetDefaults(int nProtocol) {
  m_nProtocol = nProtocol;
  CString strTitle;
  strTitle.Format(IDS_BCD_PAGE_TITLE, (LPCTSTR)GetBcdProtocolName(nProtocol));
  m_strTitle = strTitle;
  // Pairs of protocol and data length. Protocol 4, for example, gets length 12 with automatic
  // length off and the check digit on.
  const struct { int nProtocol, nLength; } kFixed[] = {{2, 11}, {3, 6}, {4, 12}, {5, 7}, {11, 14}, {12, 17}};
  BOOL bDone = FALSE;
  for (const auto& f : kFixed) {
    if (f.nProtocol != nProtocol) continue;
    m_nLength = f.nLength;
    m_bLengthAuto = FALSE;
    m_bCheckDigit = TRUE;
    bDone = TRUE;
  }
  // The lengths for protocols 9 and 10, 11 and 15, are the top of the steps that StepLength allows
  // for them.
  if (nProtocol == 9) {
    m_nLength = 11;
    m_bChar = FALSE;
    m_bCheckDigit = TRUE;
    m_bLengthAuto = TRUE;
    bDone = TRUE;
  } else if (nProtocol == 10) {
    m_nLength = 15;
    m_bCheckDigit = TRUE;
    m_nRatioIndex = 2;
    m_bLengthAuto = TRUE;
    bDone = TRUE;
  } else if (nProtocol == BCD_PROTOCOL_CUSTOMER) {
    m_nLength = 99;
    m_bChar = FALSE;
    m_bCheckDigit = TRUE;
    m_bLengthAuto = TRUE;
    bDone = TRUE;
  } else if (nProtocol == 7 || nProtocol == 8) {
    // bDone stays FALSE here on purpose of the length, which still comes from the block below; an
    // extension answer there can also replace this check digit.
    m_bCheckDigit = TRUE;
  }
  if (!bDone) {
    BcdRequest request;
    memset(&request, 0, sizeof(request));
    CBcdExtEngine* pExt = m_pSheet != NULL ? m_pSheet->GetExt() : NULL;
    BOOL bAnswered = FALSE;
    if (pExt != NULL) {
      // The engine answers for its current protocol, so this must come before GetDefaultInfo. The
      // protocol page stores its new entry before it calls SetDefaults, so GetCurrentEntry already
      // gives the new choice.
      pExt->SetCurrentProtocol(m_pSheet->GetCurrentEntry() >= 0 ? m_pSheet->GetCurrentEntry() : nProtocol);
      bAnswered = pExt->GetDefaultInfo(&request);
    }
    if (bAnswered) {
      m_bCheckDigit = request.checkDigit != 0;
    }
    // A data length of 0 counts as no fixed length: the page then starts with 48 and automatic
    // length, though the check digit from the answer is kept.
    if (bAnswered && request.dataLength != 0) {
      m_nLength = request.dataLength;
      m_bLengthAuto = FALSE;
    } else {
      m_nLength = 48;
      m_bLengthAuto = TRUE;
    }
  }
  SetLimits(nProtocol);
  // With a limit of 30, the general 48 becomes 30. Only the upper limit is applied here.
  if (m_nLength > m_nMax) m_nLength = m_nMax;
  // The page may not have a window yet; the members then wait for DoDataExchange to show them.
  if (m_hWnd != NULL) {
    SetDlgItemText(IDC_BCD_SU_TITLE, m_strTitle);
    SetDlgItemInt(IDC_BCD_SU_LENGTH, m_nLength, FALSE);
    CheckDlgButton(IDC_BCD_SU_LENGTH_AUTO, m_bLengthAuto ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_BCD_SU_CHECK_DIGIT, m_bCheckDigit ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_BCD_SU_CHAR, m_bChar ? BST_CHECKED : BST_UNCHECKED);
    CheckRadioButton(IDC_BCD_SU_RATIO_0, IDC_BCD_SU_RATIO_0 + 2, IDC_BCD_SU_RATIO_0 + m_nRatioIndex);
  }
}

// Returns the next length in the direction of nDelta's sign, or nLength itself when no step is
// possible. Protocol 9 knows only 5, 9 and 11, so from 9 it goes to 11 or 5, and a typed 7 does
// not move.
int CBcdSetupDlg::StepLength(int nLength, int nDelta) const {
  if (m_nProtocol == 9) {
    if (nDelta > 0) return nLength == 5 ? 9 : nLength == 9 ? 11 : nLength;
    return nLength == 9 ? 5 : nLength == 11 ? 9 : nLength;
  }
  // Protocol 10 moves by 2 within 3..15, so 13 goes to 15 and an odd length stays odd.
  const int nStep = m_nProtocol == 10 ? 2 : 1;
  const int nMin = m_nProtocol == 10 ? 3 : m_nMin;
  const int nMax = m_nProtocol == 10 ? 15 : m_nMax;
  int n = nLength + (nDelta > 0 ? nStep : -nStep);
  // A step past a limit is dropped, not clamped: for protocol 10, 14 + 2 = 16 is over 15, so 14
  // remains.
  if (n < nMin || n > nMax) n = nLength;
  return n;
}

// EAN and UPC types need the note only at width index 3. Protocols 7, 8 and 10 never do, and the
// rest need it with ratio index 0 at any width but index 0.
BOOL CBcdSetupDlg::NeedsReadabilityNote() const {
  if (IsEanUpc(m_nProtocol)) return m_nWidthIndex == 3;
  if (m_nProtocol == 7 || m_nProtocol == 8 || m_nProtocol == 10) return FALSE;
  return m_nRatioIndex == 0 && m_nWidthIndex > 0;
}

// Reads the field itself, because typed text reaches m_nLength only through ValidateLength. Empty
// or unreadable text gives 0, which the sheet's OK rule can never match with a positive data
// length.
int CBcdSetupDlg::GetShownLength() const {
  if (m_hWnd == NULL) return m_nLength;
  BOOL bOk = FALSE;
  const int n = (int)GetDlgItemInt(IDC_BCD_SU_LENGTH, &bOk, FALSE);
  return bOk ? n : 0;
}

BOOL CBcdSetupDlg::GetShownLengthAuto() const {
  if (m_hWnd == NULL) return m_bLengthAuto;
  return IsDlgButtonChecked(IDC_BCD_SU_LENGTH_AUTO) == BST_CHECKED;
}

// Accepts plain digits only, so a sign or a blank fails. On success the number goes to m_nLength;
// on failure the user is told and the length is reset to the maximum.
BOOL CBcdSetupDlg::ValidateLength() {
  CString strText;
  if (m_hWnd != NULL)
    GetDlgItemText(IDC_BCD_SU_LENGTH, strText);
  else
    strText.Format("%d", m_nLength);
  // Nine digits are at most 999999999, which still fits an int, so atoi cannot overflow.
  BOOL bValid = !strText.IsEmpty() && strText.GetLength() <= 9;
  for (int i = 0; bValid && i < strText.GetLength(); i++)
    if (strText[i] < '0' || strText[i] > '9') bValid = FALSE;
  if (bValid) {
    CBcdObj* pObj = m_pSheet != NULL ? m_pSheet->m_pObj : NULL;
    const int n = atoi(strText);
    // The object's own rule decides when there is an object; the page's limits are only the
    // substitute.
    bValid = pObj != NULL ? pObj->IsDataLengthValid(m_nProtocol, n) : (n >= m_nMin && n <= m_nMax);
    if (bValid) m_nLength = n;
  }
  if (!bValid) ShowLengthError();
  return bValid;
}

void CBcdSetupDlg::ShowLengthError() {
  AfxMessageBox(IDS_BCD_LENGTH_INVALID, MB_OK | MB_ICONEXCLAMATION);
  m_nLength = m_nMax;
  if (m_hWnd != NULL) {
    SetDlgItemInt(IDC_BCD_SU_LENGTH, m_nMax, FALSE);
    if (CWnd* pEdit = GetDlgItem(IDC_BCD_SU_LENGTH)) pEdit->SetFocus();
  }
}

// Fills 11 states, so pStates must have room for them. Slots 0 to 5 are length, check digit,
// ratio, text, alignment and width; 8 is parenthesis removal; 9 and 10 enable the length field and
// its spin button.
void CBcdSetupDlg::GetControlParams(int* pStates) const {
  CBcdExtEngine* pExt = m_pSheet != NULL ? m_pSheet->GetExt() : NULL;
  if (pExt != NULL && m_pSheet->GetCurrentEntry() >= 0) {
    pExt->SetCurrentProtocol(m_pSheet->GetCurrentEntry());
    if (pExt->GetSetupControlInfo(pStates)) return;
  }
  for (int i = 0; i < 11; i++) pStates[i] = 0;
  if (m_nProtocol == BCD_PROTOCOL_CUSTOMER) return;
  const BOOL bAuto = GetShownLengthAuto();
  for (int i = 0; i <= 5; i++) pStates[i] = BCD_SHOW;
  pStates[8] = 0;
  pStates[9] = pStates[10] = bAuto ? 0 : 1;
  CBcdPanel* pPanel = GetBcdPanel();
  // The defaults are filled in before this call because the engine receives the same array and can
  // change it; without a panel they stand.
  if (pPanel != NULL) pPanel->EngineGetControlParam(m_nProtocol, pStates);
}

void CBcdSetupDlg::ApplyControlParams() {
  int s[11];
  GetControlParams(s);
  // A control that is hidden is disabled as well, since hiding alone would leave its keyboard
  // mnemonic working.
  const auto show = [this](UINT nID, int nState, BOOL bEnable) {
    if (CWnd* p = GetDlgItem(nID)) {
      p->ShowWindow(nState == BCD_SHOW ? SW_SHOW : SW_HIDE);
      p->EnableWindow(nState == BCD_SHOW && bEnable);
    }
  };
  const BOOL bAuto = GetShownLengthAuto();
  show(IDC_BCD_SU_LENGTH_AUTO, s[0], TRUE);
  show(IDC_BCD_SU_LENGTH_SPIN, s[0], s[10] != 0 && !bAuto);
  // The length field is only enabled or disabled here, not hidden. Automatic length locks it
  // whatever the state in slot 9 says.
  if (CWnd* p = GetDlgItem(IDC_BCD_SU_LENGTH)) p->EnableWindow(s[9] != 0 && !bAuto);
  show(IDC_BCD_SU_CHECK_DIGIT, s[1], TRUE);
  show(IDC_BCD_SU_RATIO_LABEL, s[2], TRUE);
  for (int i = 0; i < 3; i++) show(IDC_BCD_SU_RATIO_0 + i, s[2], TRUE);
  show(IDC_BCD_SU_CHAR, s[3], TRUE);
  // Alignment concerns the human-readable text, so its buttons are greyed while that box is off.
  const BOOL bChar = IsDlgButtonChecked(IDC_BCD_SU_CHAR) == BST_CHECKED;
  show(IDC_BCD_SU_ALIGN_LABEL, s[4], bChar);
  for (int i = 0; i < 4; i++) show(IDC_BCD_SU_ALIGN_0 + i, s[4], bChar);
  show(IDC_BCD_SU_WIDTH_LABEL, s[5], TRUE);
  for (int i = 0; i < 3; i++) show(kWidthIds[i], s[5], TRUE);
  show(IDC_BCD_SU_WIDTH_3, m_bHighRes ? s[5] : 0, TRUE);
  show(IDC_BCD_SU_REMOVE_PAREN, s[8], TRUE);
}

// The length is written to its field but not read back; ValidateLength does that with its own
// checks. If no button of a group is checked, the old index stays.
void CBcdSetupDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPageHelp::DoDataExchange(pDX);
  if (pDX->m_bSaveAndValidate) {
    for (int i = 0; i < 4; i++)
      if (IsDlgButtonChecked(kWidthIds[i]) == BST_CHECKED) m_nWidthIndex = i;
    for (int i = 0; i < 3; i++)
      if (IsDlgButtonChecked(IDC_BCD_SU_RATIO_0 + i) == BST_CHECKED) m_nRatioIndex = i;
    for (int i = 0; i < 4; i++)
      if (IsDlgButtonChecked(IDC_BCD_SU_ALIGN_0 + i) == BST_CHECKED) m_nAlignIndex = i;
    m_bChar = IsDlgButtonChecked(IDC_BCD_SU_CHAR) == BST_CHECKED;
    m_bCheckDigit = IsDlgButtonChecked(IDC_BCD_SU_CHECK_DIGIT) == BST_CHECKED;
    m_bLengthAuto = IsDlgButtonChecked(IDC_BCD_SU_LENGTH_AUTO) == BST_CHECKED;
    m_bMargin = IsDlgButtonChecked(IDC_BCD_SU_MARGIN) == BST_CHECKED;
    m_bRemoveParen = IsDlgButtonChecked(IDC_BCD_SU_REMOVE_PAREN) == BST_CHECKED;
  } else {
    // The width buttons are set one by one because CheckRadioButton works on a run of ids, which
    // these do not form in index order.
    for (int i = 0; i < 4; i++) CheckDlgButton(kWidthIds[i], i == m_nWidthIndex ? BST_CHECKED : BST_UNCHECKED);
    CheckRadioButton(IDC_BCD_SU_RATIO_0, IDC_BCD_SU_RATIO_0 + 2, IDC_BCD_SU_RATIO_0 + m_nRatioIndex);
    CheckRadioButton(IDC_BCD_SU_ALIGN_0, IDC_BCD_SU_ALIGN_0 + 3, IDC_BCD_SU_ALIGN_0 + m_nAlignIndex);
    CheckDlgButton(IDC_BCD_SU_CHAR, m_bChar ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_BCD_SU_CHECK_DIGIT, m_bCheckDigit ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_BCD_SU_LENGTH_AUTO, m_bLengthAuto ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_BCD_SU_MARGIN, m_bMargin ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_BCD_SU_REMOVE_PAREN, m_bRemoveParen ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemInt(IDC_BCD_SU_LENGTH, m_nLength, FALSE);
    SetDlgItemText(IDC_BCD_SU_TITLE, m_strTitle);
  }
}

BOOL CBcdSetupDlg::OnInitDialog() {
  CPropertyPageHelp::OnInitDialog();
  ::SendDlgItemMessage(m_hWnd, IDC_BCD_SU_LENGTH_SPIN, UDM_SETBASE, 10, 0);
  return TRUE;
}

BOOL CBcdSetupDlg::OnSetActive() {
  if (!CPropertyPageHelp::OnSetActive()) return FALSE;
  ApplyControlParams();
  // The protocol may have changed since the page was last shown, so limits, length and spin range
  // are brought up to date in this order.
  SetLimits(m_nProtocol);
  if (m_nLength > m_nMax) m_nLength = m_nMax;
  ::SendDlgItemMessage(m_hWnd, IDC_BCD_SU_LENGTH_SPIN, UDM_SETRANGE32, m_nMin, m_nMax);
  SetDlgItemInt(IDC_BCD_SU_LENGTH, m_nLength, FALSE);
  if (m_pSheet != NULL) m_pSheet->UpdateOkButton(TRUE);
  return TRUE;
}

// An invalid length keeps the user on this page; the check comes first so that the base class does
// not finish leaving it.
BOOL CBcdSetupDlg::OnKillActive() {
  if (!ValidateLength()) return FALSE;
  return CPropertyPageHelp::OnKillActive();
}

void CBcdSetupDlg::OnDeltaPosLength(NMHDR* pNMHDR, LRESULT* pResult) {
  NMUPDOWN* pUpDown = (NMUPDOWN*)pNMHDR;
  *pResult = 1;  // the page sets the length itself
  // Takes a typed length into m_nLength before stepping. If it is invalid, the maximum is already
  // in place and no step follows.
  if (!ValidateLength()) return;
  m_nLength = StepLength(m_nLength, pUpDown->iDelta > 0 ? 1 : -1);
  SetDlgItemInt(IDC_BCD_SU_LENGTH, m_nLength, FALSE);
}

void CBcdSetupDlg::OnLengthAuto() {
  m_bLengthAuto = IsDlgButtonChecked(IDC_BCD_SU_LENGTH_AUTO) == BST_CHECKED;
  // The box decides both whether the length can be edited and which length rule the sheet's OK
  // button follows, so both are refreshed.
  ApplyControlParams();
  if (m_pSheet != NULL) m_pSheet->UpdateOkButton(TRUE);
}

void CBcdSetupDlg::OnLengthChange() {
  if (m_pSheet != NULL && m_pSheet->m_hWnd != NULL) m_pSheet->UpdateOkButton(TRUE);
}

void CBcdSetupDlg::OnChar() {
  m_bChar = IsDlgButtonChecked(IDC_BCD_SU_CHAR) == BST_CHECKED;
  ApplyControlParams();
}

void CBcdSetupDlg::OnWidthOrRatio(UINT) {
  // The note's rule reads the width and ratio indexes, so the buttons must be stored first.
  UpdateData(TRUE);
  if (NeedsReadabilityNote()) CDialogHelp(IDD_BCD_READABILITY_NOTE, this).DoModal();
}

void CBcdSetupDlg::OnMargin() {
  m_bMargin = IsDlgButtonChecked(IDC_BCD_SU_MARGIN) == BST_CHECKED;
  if (!m_bMargin) CDialogHelp(IDD_BCD_READABILITY_NOTE, this).DoModal();
}
