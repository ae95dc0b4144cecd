/*
 * Edits the text options, the snap grid and the line-breaking characters, with a reusable length
 * field that keeps an edit box, its spin control and a clamped number in step. The field's nValue
 * is the real value and strShown the text last written for it; comparing the box with strShown
 * tells whether the user typed something. COptionEdit fills the field from the settings in
 * OnInitDialog, forwards focus and spin messages to it, and reads it once more when the page is
 * saved. The character sets are stored separately, in Apply.
 */
#include "editor/options/OptionEdit.h"

#include <stdlib.h>

#include "editor/printing/PrinterDriver.h"
#include "editor/text/ProhibitChars.h"
#include "editor/text/TextPanel.h"
#include "platform/wxres42/resource.h"

// ---------------------------------------------------------------------------
// OPTION_LENGTH_FIELD

void OPTION_LENGTH_FIELD::Init(CWnd* pPage, const CLengthUnit& unit) {
  CSpinButtonCtrl* pSpin = (CSpinButtonCtrl*)pPage->GetDlgItem(nSpinId);
  if (pSpin != NULL) {
    pSpin->SendMessage(UDM_SETRANGE32, nMin, nMax);
    pSpin->SendMessage(UDM_SETBASE, 10, 0);
  }
  Show(pPage, unit);
}

// Writes text and spin position together. Code that changes nValue must also refresh strShown, or
// the next ReadText would take the old text for typed input.
void OPTION_LENGTH_FIELD::Show(CWnd* pPage, const CLengthUnit& unit) {
  strShown = unit.FormatLengthText(nValue, TRUE);
  pPage->SetDlgItemText(nEditId, strShown);
  CWnd* pSpin = pPage->GetDlgItem(nSpinId);
  if (pSpin != NULL) pSpin->SendMessage(UDM_SETPOS32, 0, nValue);
}

void OPTION_LENGTH_FIELD::ReadText(CWnd* pPage, const CLengthUnit& unit) {
  CWnd* pEdit = pPage->GetDlgItem(nEditId);
  if (pEdit == NULL) return;
  CString strText = GetControlText(pEdit->m_hWnd);
  // Unchanged text isn't parsed, so rounding in the displayed text can't alter a value the user
  // never touched.
  if (strText == strShown) return;
  int n = unit.ParseLengthText(strText, nValue);
  // With the grid's range of 5 to 360, a length read as 400 becomes 360, and Show then replaces
  // the typed text with the value really kept.
  nValue = n < nMin ? nMin : (n > nMax ? nMax : n);
  Show(pPage, unit);
}

void OPTION_LENGTH_FIELD::OnSpin(CWnd* pPage, const CLengthUnit& unit, NMHDR* pNMHDR) {
  int n = unit.OnSpinDelta((NMUPDOWN*)pNMHDR);
  nValue = n < nMin ? nMin : (n > nMax ? nMax : n);
  // Remembering the new text keeps the later focus loss from treating the spun value as typed.
  strShown = unit.FormatLengthText(nValue, TRUE);
  pPage->SetDlgItemText(nEditId, strShown);
}

// ---------------------------------------------------------------------------
// COptionEdit

namespace {
// In 1/720 inch, ten to the point: from half a point to 36 points, or half an inch.
const int kGridMin = 5;
const int kGridMax = 360;
}  // namespace

BOOL COptionEdit::s_bForceWin95Family = FALSE;

IMPLEMENT_DYNCREATE(COptionEdit, COptionPage)

BEGIN_MESSAGE_MAP(COptionEdit, COptionPage)
ON_BN_CLICKED(IDC_OPT_GRID, OnGridClicked)
ON_EN_KILLFOCUS(IDC_OPT_GRIDWIDTH, OnGridWidthKillFocus)
ON_NOTIFY(UDN_DELTAPOS, IDC_OPT_GRIDWIDTH_SPIN, OnGridWidthSpin)
END_MESSAGE_MAP()

COptionEdit::COptionEdit() : COptionPage(IDD_OPTION_EDIT), m_unit(2, 720) {
  m_grid.nEditId = IDC_OPT_GRIDWIDTH;
  m_grid.nSpinId = IDC_OPT_GRIDWIDTH_SPIN;
  m_grid.nMin = kGridMin;
  m_grid.nMax = kGridMax;
  // Two points; OnInitDialog replaces it with the stored width.
  m_grid.nValue = 20;
}

// Any one of the three tests is enough: the test switch, the detected system or the platform
// recorded in the settings.
BOOL COptionEdit::IsWin95Family() const {
  return s_bForceWin95Family || GetOsKind() == OS_KIND_WIN95 || m_pSettings->OsVersion.dwPlatformId == 1;
}

BOOL COptionEdit::OnInitDialog() {
  // The text settings hold the sets; they are loaded on first use.
  GetTextPanel();
  // Read before the base call, whose data exchange puts both strings into their boxes.
  m_strLineStart = GetProhibitedChars(1);
  m_strLineEnd = GetProhibitedChars(0);
  COptionPage::OnInitDialog();
  m_unit.Set(2, 720);
  int nWidth = m_pSettings->GridWidth;
  // A stored width outside the range is pulled to the nearest limit before it is shown.
  m_grid.nValue = nWidth < kGridMin ? kGridMin : (nWidth > kGridMax ? kGridMax : nWidth);
  m_grid.Init(this, m_unit);
  // Has to follow the base call, because it reads the state of the check box rather than the
  // setting.
  EnableGridControls();

  CComboBox* pCodePage = (CComboBox*)GetDlgItem(IDC_OPT_CODEPAGE);
  if (pCodePage != NULL) {
    // Hiding the list also keeps DoDataExchange from saving a row of it, so the stored code page
    // survives.
    if (IsWin95Family()) {
      pCodePage->ShowWindow(SW_HIDE);
      CWnd* pLabel = GetDlgItem(IDC_OPT_CODEPAGE_LABEL);
      if (pLabel != NULL) pLabel->ShowWindow(SW_HIDE);
    } else {
      CString strNames, strValues, strName, strValue;
      strNames.LoadString(IDC_OPT_CODEPAGE);
      strValues.LoadString(IDS_OPT_CODEPAGE_VALUES);
      // Names and values are two parallel lists split at '|', and the shorter one ends the loop.
      // The number travels as item data, so saving doesn't depend on the row's position. If no
      // value matches the stored code page, no row is selected and the save leaves the setting
      // alone.
      for (int i = 0; AfxExtractSubString(strName, strNames, i, '|'); i++) {
        if (!AfxExtractSubString(strValue, strValues, i, '|')) break;
        int nRow = pCodePage->AddString(strName);
        int nValue = atoi(strValue);
        pCodePage->SetItemData(nRow, (DWORD_PTR)nValue);
        if (nValue == m_pSettings->CodePage) pCodePage->SetCurSel(nRow);
      }
    }
  }
  return TRUE;
}

void COptionEdit::DoDataExchange(CDataExchange* pDX) {
  COptionPage::DoDataExchange(pDX);
  if (GetDlgItem(IDC_OPT_LINESTART) != NULL) {
    DDX_Text(pDX, IDC_OPT_LINESTART, m_strLineStart);
    DDX_Text(pDX, IDC_OPT_LINEEND, m_strLineEnd);
  }
  // The two flags pass through locals that turn any nonzero value into 1, the checked state
  // DDX_Check expects.
  int bInPlace = m_pSettings->EditTextInPlace != 0, bOnNew = m_pSettings->EditTextOnNew != 0;
  DDX_Check(pDX, IDC_OPT_EDITINPLACE, bInPlace);
  DDX_Check(pDX, IDC_OPT_EDITNEW, bOnNew);
  DDX_Check(pDX, IDC_OPT_AUTORESIZE, m_pSettings->AutoResize);
  DDX_Check(pDX, IDC_OPT_GRID, m_pSettings->Grid);
  if (pDX->m_bSaveAndValidate) {
    m_pSettings->EditTextInPlace = bInPlace;
    m_pSettings->EditTextOnNew = bOnNew;
    // A width typed just before OK counts as if the field had been left.
    m_grid.ReadText(this, m_unit);
    m_pSettings->GridWidth = m_grid.nValue;
    CComboBox* pCodePage = (CComboBox*)GetDlgItem(IDC_OPT_CODEPAGE);
    if (pCodePage != NULL && pCodePage->IsWindowVisible()) {
      int nRow = pCodePage->GetCurSel();
      if (nRow != CB_ERR) m_pSettings->CodePage = (INT32)pCodePage->GetItemData(nRow);
    }
  }
}

void COptionEdit::EnableGridControls() {
  BOOL bGrid = IsDlgButtonChecked(IDC_OPT_GRID) == BST_CHECKED;
  for (UINT nId : {IDC_OPT_GRIDWIDTH, IDC_OPT_GRIDWIDTH_SPIN, IDC_OPT_GRIDWIDTH_LABEL}) {
    CWnd* pCtrl = GetDlgItem(nId);
    if (pCtrl != NULL) pCtrl->EnableWindow(bGrid);
  }
}

void COptionEdit::OnGridClicked() { EnableGridControls(); }

void COptionEdit::OnGridWidthKillFocus() { m_grid.ReadText(this, m_unit); }

void COptionEdit::OnGridWidthSpin(NMHDR* pNMHDR, LRESULT* pResult) {
  // The field is updated before the spin control moves; the zero result lets that move go ahead.
  m_grid.OnSpin(this, m_unit, pNMHDR);
  *pResult = 0;
}

// Index 1 is the line-start set and 0 the line-end set, as in OnInitDialog. The page's other
// values are already in the settings record by the time the page has been saved.
void COptionEdit::Apply() {
  SetProhibitedChars(1, m_strLineStart);
  SetProhibitedChars(0, m_strLineEnd);
}
