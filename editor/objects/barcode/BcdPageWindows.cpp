// The windows of the two-dimensional settings pages: lists, spins, the
// enabling of controls and the data exchange with the page's values.
#include <algorithm>

#include "editor/objects/barcode/BcdPages.h"

namespace {

// Looks the control up by its raw handle, so the page's window must exist. The answer is NULL when
// the page has no control with that id, which is why the helpers below test it before acting.
HWND BcdItem(CWnd* pPage, int nId) { return ::GetDlgItem(pPage->m_hWnd, nId); }

void BcdEnable(CWnd* pPage, int nId, BOOL bOn) {
  if (HWND h = BcdItem(pPage, nId)) ::EnableWindow(h, bOn);
}

void BcdShow(CWnd* pPage, int nId, BOOL bOn) {
  if (HWND h = BcdItem(pPage, nId)) ::ShowWindow(h, bOn ? SW_SHOW : SW_HIDE);
}

// The lower limit travels in wParam and the upper one in lParam. This limits what the spin's
// arrows reach; typed numbers are checked by the DDV calls when the page is saved.
void BcdSpinRange(CWnd* pPage, int nId, int nMin, int nMax) {
  if (HWND h = BcdItem(pPage, nId)) ::SendMessage(h, UDM_SETRANGE32, (WPARAM)nMin, (LPARAM)nMax);
}

// Fills a drop-down list with texts and item data; selects the item whose
// data is nSelect (the last one when none has it).
void BcdFillCombo(CWnd* pPage, int nId, const CString* pTexts, const int* pData, int nCount, int nSelect) {
  HWND h = BcdItem(pPage, nId);
  if (!h) return;
  ::SendMessage(h, CB_RESETCONTENT, 0, 0);
  // -1 means that no item matched; the final selection then falls back to entry nCount - 1.
  int nSel = -1;
  for (int i = 0; i < nCount; ++i) {
    // The list answers the index it really used, which differs from i if the list sorts its
    // entries. The item data and the selection therefore go by nIndex, not by i.
    const int nIndex = (int)::SendMessageA(h, CB_ADDSTRING, 0, (LPARAM)(LPCSTR)pTexts[i]);
    ::SendMessage(h, CB_SETITEMDATA, (WPARAM)nIndex, (LPARAM)pData[i]);
    if (pData[i] == nSelect) nSel = nIndex;
  }
  ::SendMessage(h, CB_SETCURSEL, (WPARAM)(nSel >= 0 ? nSel : nCount - 1), 0);
}

// Item data of the selected entry; nDefault when nothing is selected.
int BcdComboData(CWnd* pPage, int nId, int nDefault) {
  HWND h = BcdItem(pPage, nId);
  if (!h) return nDefault;
  const LRESULT nSel = ::SendMessage(h, CB_GETCURSEL, 0, 0);
  // An empty list also ends here, so a page can ask before its list is filled and get its own
  // value back.
  if (nSel == CB_ERR) return nDefault;
  return (int)::SendMessage(h, CB_GETITEMDATA, (WPARAM)nSel, 0);
}

// The '|'-separated parts of a string, with their index as item data.
void BcdFillSplitCombo(CWnd* pPage, int nId, UINT nString, int nSelect) {
  // Splits at each bar, and a part's position becomes its item data: "A|B||C" gives A, B, an empty
  // part and C with data 0, 1, 2 and 3. The order of the parts in the string resource therefore
  // decides which setting value each one stands for.
  CString str;
  str.LoadString(nString);
  CString parts[16];
  int data[16];
  int n = 0;
  int nStart = 0;
  // Stops at the size of the two arrays; parts after the sixteenth are dropped.
  while (n < 16) {
    const int nBar = str.Find('|', nStart);
    parts[n] = nBar < 0 ? str.Mid(nStart) : str.Mid(nStart, nBar - nStart);
    data[n] = n;
    ++n;
    // Without a further bar the rest of the string has just been stored. A bar at the very end
    // still yields one last, empty part.
    if (nBar < 0) break;
    nStart = nBar + 1;
  }
  BcdFillCombo(pPage, nId, parts, data, n, nSelect);
}

CString BcdPageTitle(UINT nNameString) {
  CString strFormat, strName, strTitle;
  strFormat.LoadString(IDS_BCD_PAGE_TITLE);
  strName.LoadString(nNameString);
  // The cast passes a plain character pointer through the variable arguments, so the format
  // resource needs a placeholder that takes one narrow string.
  strTitle.Format(strFormat, (LPCSTR)strName);
  return strTitle;
}

// Runs parallel to kBcdSeparatorBits: the check box at index i switches the bit at index i. A new
// separator needs an entry at the same place in both tables and a higher loop bound in
// BcdExchangeSeparatorsAndJoints.
const int kBcdSeparatorIds[6] = {IDC_BCD_2D_SEP_COMMA,  IDC_BCD_2D_SEP_PERIOD, IDC_BCD_2D_SEP_SPACE,
                                 IDC_BCD_2D_SEP_HYPHEN, IDC_BCD_2D_SEP_CRLF,   IDC_BCD_2D_SEP_CUSTOM};
const int kBcdSeparatorBits[6] = {BCD_SEPARATE_COMMA,  BCD_SEPARATE_PERIOD, BCD_SEPARATE_SPACE,
                                  BCD_SEPARATE_HYPHEN, BCD_SEPARATE_CRLF,   BCD_SEPARATE_CUSTOM};

void BcdFillCellSizes(CWnd* pPage, int nSelect) {
  const UINT ids[5] = {IDS_BCD_CELL_2, IDS_BCD_CELL_3, IDS_BCD_CELL_4, IDS_BCD_CELL_5, IDS_BCD_CELL_6};
  CString texts[5];
  int data[5];
  for (int i = 0; i < 5; ++i) {
    texts[i].LoadString(ids[i]);
    // The item data is the cell size itself, 2 for the first entry up to 6 for the fifth. A size
    // outside 2..6 matches nothing and shows as the last entry, 6.
    data[i] = i + 2;
  }
  BcdFillCombo(pPage, IDC_BCD_2D_CELL, texts, data, 5, nSelect);
}

// Separators and joined symbols, shared by the QR Code and Data Matrix pages.
void BcdExchangeSeparatorsAndJoints(CDataExchange* pDX, int& nSeparateFlag, int& nSeparateKind, CString& strChar,
                                    int& nJointFlag, int& nJointData, int& nJointAuto, int& nJointSpace,
                                    int& nJointVert) {
  // Works on references to the calling page's values, in both directions: values to controls on
  // loading, controls to values on saving.
  DDX_Check(pDX, IDC_BCD_2D_SEPARATE, nSeparateFlag);
  for (int i = 0; i < 6; ++i) {
    // On loading, nOn carries the bit to the check box. On saving, DDX_Check overwrites nOn with
    // the box's state, and then just this one bit is set or cleared, so bits outside the table
    // keep their value.
    int nOn = (nSeparateKind & kBcdSeparatorBits[i]) ? 1 : 0;
    DDX_Check(pDX, kBcdSeparatorIds[i], nOn);
    if (pDX->m_bSaveAndValidate)
      nSeparateKind = nOn ? (nSeparateKind | kBcdSeparatorBits[i]) : (nSeparateKind & ~kBcdSeparatorBits[i]);
  }
  DDX_Text(pDX, IDC_BCD_2D_SEP_TEXT, strChar);
  // A DDV call has to follow the DDX call of its own control directly, because it acts on the
  // control exchanged last. On loading, this one also limits how much can be typed into the edit
  // field.
  DDV_MaxChars(pDX, strChar, 30);
  DDX_Check(pDX, IDC_BCD_2D_JOINT, nJointFlag);
  DDX_Check(pDX, IDC_BCD_2D_JOINT_AUTO, nJointAuto);
  DDX_Check(pDX, IDC_BCD_2D_JOINT_VERT, nJointVert);
  DDX_Text(pDX, IDC_BCD_2D_JOINT_DATA, nJointData);
  // The upper limit equals BCD_MAX_SYMBOLS, the number of symbols for which CBcdObj keeps sides
  // and matrices.
  DDV_MinMaxInt(pDX, nJointData, 2, 16);
  DDX_Text(pDX, IDC_BCD_2D_JOINT_SPACE, nJointSpace);
  DDV_MinMaxInt(pDX, nJointSpace, 1, 99);
}

void BcdApplySeparatorAndJointRules(CWnd* pPage, BOOL bJointAllowed) {
  // Reads the check boxes themselves, because the page's members still hold the old state until
  // the next saving exchange.
  const BOOL bSeparate = ::IsDlgButtonChecked(pPage->m_hWnd, IDC_BCD_2D_SEPARATE) == BST_CHECKED;
  for (int id : kBcdSeparatorIds) BcdEnable(pPage, id, bSeparate);
  BcdEnable(pPage, IDC_BCD_2D_SEP_TEXT, bSeparate);
  const BOOL bJoint = bJointAllowed && ::IsDlgButtonChecked(pPage->m_hWnd, IDC_BCD_2D_JOINT) == BST_CHECKED;
  for (int id : {IDC_BCD_2D_JOINT_DATA, IDC_BCD_2D_JOINT_DATA_SPIN, IDC_BCD_2D_JOINT_SPACE, IDC_BCD_2D_JOINT_SPACE_SPIN,
                 IDC_BCD_2D_JOINT_VERT, IDC_BCD_2D_JOINT_AUTO, IDC_BCD_2D_JOINT_LABEL1, IDC_BCD_2D_JOINT_LABEL2})
    BcdEnable(pPage, id, bJoint);
  // Has to come after the loop, which has just enabled the two count controls. With automatic
  // joining the count is not typed, while spacing and direction stay open to the user.
  if (bJoint && ::IsDlgButtonChecked(pPage->m_hWnd, IDC_BCD_2D_JOINT_AUTO) == BST_CHECKED) {
    BcdEnable(pPage, IDC_BCD_2D_JOINT_DATA, FALSE);
    BcdEnable(pPage, IDC_BCD_2D_JOINT_DATA_SPIN, FALSE);
  }
}

// The custom separator is on with no text: message 9526, focus on the text.
BOOL BcdCheckSeparatorText(CWnd* pPage, int nFlag, int nKind, const CString& str) {
  if (nFlag && (nKind & BCD_SEPARATE_CUSTOM) && str.IsEmpty()) {
    AfxMessageBox(IDS_BCD_SEPARATOR_MISSING, MB_ICONEXCLAMATION);
    if (HWND h = BcdItem(pPage, IDC_BCD_2D_SEP_TEXT)) ::SetFocus(h);
    return FALSE;
  }
  return TRUE;
}

}  // namespace

// ---- PDF417 ----

BEGIN_MESSAGE_MAP(CBcdPdf417Dlg, CPropertyPageHelp)
ON_BN_CLICKED(IDC_BCD_PDF_COL_AUTO, OnRuleChanged)
ON_BN_CLICKED(IDC_BCD_PDF_ROW_AUTO, OnRuleChanged)
ON_BN_CLICKED(IDC_BCD_PDF_JOINT, OnRuleChanged)
ON_CBN_SELCHANGE(IDC_BCD_PDF_ECCL, OnEcclChanged)
END_MESSAGE_MAP()

BOOL CBcdPdf417Dlg::OnInitDialog() {
  BcdSpinRange(this, IDC_BCD_PDF_COL_SPIN, 1, 30);
  BcdSpinRange(this, IDC_BCD_PDF_ROW_SPIN, 3, 90);
  BcdSpinRange(this, IDC_BCD_PDF_JOINT_SPACE_SPIN, 1, 99);
  BcdSpinRange(this, IDC_BCD_PDF_JOINT_DATA_SPIN, 2, 99);
  // The list position is the stored value here, so m_nEccl and m_nTruncate select their entries
  // directly.
  BcdFillSplitCombo(this, IDC_BCD_PDF_ECCL, IDS_BCD_PDF_LEVELS, m_nEccl);
  BcdFillSplitCombo(this, IDC_BCD_PDF_TYPE, IDS_BCD_PDF_TYPES, m_nTruncate);
  ::SetDlgItemTextA(m_hWnd, IDC_BCD_PDF_TITLE, BcdPageTitle(IDS_BCD_PROTOCOL_PDF417));
  // Module width 6 and the readability note belong to printers of at least
  // 226 dots per inch.
  BcdShow(this, IDC_BCD_PDF_WIDTH_FIRST + 3, m_bHighRes);
  BcdShow(this, IDC_BCD_PDF_NOTE, m_bHighRes);
  BcdEnable(this, IDC_BCD_PDF_NOTE, m_bHighRes);
  // The base class runs the loading exchange, which sets the check boxes from the members.
  // ApplyRules reads those boxes and so must come after it.
  CPropertyPageHelp::OnInitDialog();
  ApplyRules();
  return TRUE;
}

void CBcdPdf417Dlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPageHelp::DoDataExchange(pDX);
  // The two automatic flags are exchanged before the column and row numbers, since their fresh
  // values decide below which range checks run.
  DDX_Check(pDX, IDC_BCD_PDF_COL_AUTO, m_nColAuto);
  DDX_Check(pDX, IDC_BCD_PDF_ROW_AUTO, m_nRowAuto);
  DDX_Check(pDX, IDC_BCD_PDF_JOINT, m_nJointFlag);
  DDX_Check(pDX, IDC_BCD_PDF_JOINT_VERT, m_nJointVert);
  // Stores the zero-based place of the chosen button in its group, counted from
  // IDC_BCD_PDF_WIDTH_FIRST; -1 means that none is chosen.
  DDX_Radio(pDX, IDC_BCD_PDF_WIDTH_FIRST, m_nWidthRadio);
  // Loading needs no step for the lists, because OnInitDialog has already filled them and selected
  // their entries.
  if (pDX->m_bSaveAndValidate) {
    m_nEccl = BcdComboData(this, IDC_BCD_PDF_ECCL, m_nEccl);
    m_nTruncate = BcdComboData(this, IDC_BCD_PDF_TYPE, m_nTruncate);
  }
  DDX_Text(pDX, IDC_BCD_PDF_JOINT_DATA, m_nJointData);
  DDV_MinMaxInt(pDX, m_nJointData, 2, 99);
  DDX_Text(pDX, IDC_BCD_PDF_JOINT_SPACE, m_nJointSpace);
  DDV_MinMaxInt(pDX, m_nJointSpace, 1, 99);
  DDX_Text(pDX, IDC_BCD_PDF_COL, m_nCol);
  if (!m_nColAuto) DDV_MinMaxInt(pDX, m_nCol, 1, 30);
  DDX_Text(pDX, IDC_BCD_PDF_ROW, m_nRow);
  // The product check that follows can tighten this limit when both numbers are manual: 30 columns
  // allow 928 / 30 = 30 rows, while 10 columns would allow 92 and stay capped at 90 here.
  if (!m_nRowAuto) DDV_MinMaxInt(pDX, m_nRow, 3, 90);
  // A symbol holds at most 928 codewords.
  if (!m_nColAuto && !m_nRowAuto && m_nCol > 0) DDV_MinMaxInt(pDX, m_nRow, 3, 928 / m_nCol);
}

void CBcdPdf417Dlg::OnRuleChanged() { ApplyRules(); }

void CBcdPdf417Dlg::OnEcclChanged() { m_nEccl = BcdComboData(this, IDC_BCD_PDF_ECCL, m_nEccl); }

void CBcdPdf417Dlg::ApplyRules() {
  const BOOL bColManual = ::IsDlgButtonChecked(m_hWnd, IDC_BCD_PDF_COL_AUTO) != BST_CHECKED;
  const BOOL bRowManual = ::IsDlgButtonChecked(m_hWnd, IDC_BCD_PDF_ROW_AUTO) != BST_CHECKED;
  BcdEnable(this, IDC_BCD_PDF_COL, bColManual);
  BcdEnable(this, IDC_BCD_PDF_COL_SPIN, bColManual);
  BcdEnable(this, IDC_BCD_PDF_ROW, bRowManual);
  BcdEnable(this, IDC_BCD_PDF_ROW_SPIN, bRowManual);
  const BOOL bJoint = ::IsDlgButtonChecked(m_hWnd, IDC_BCD_PDF_JOINT) == BST_CHECKED;
  // Relies on the resource ids from IDC_BCD_PDF_JOINT_FIRST to IDC_BCD_PDF_JOINT_SPACE being
  // consecutive; ids without a control are skipped by BcdEnable. The spacing spin is switched
  // separately.
  for (int id = IDC_BCD_PDF_JOINT_FIRST; id <= IDC_BCD_PDF_JOINT_SPACE; ++id) BcdEnable(this, id, bJoint);
  BcdEnable(this, IDC_BCD_PDF_JOINT_SPACE_SPIN, bJoint);
}

// ---- QR Code ----

BEGIN_MESSAGE_MAP(CBcdQrcodeDlg, CPropertyPageHelp)
ON_CBN_SELCHANGE(IDC_BCD_2D_MODEL, OnModelChanged)
ON_BN_CLICKED(IDC_BCD_2D_SEPARATE, OnRuleChanged)
ON_BN_CLICKED(IDC_BCD_2D_JOINT, OnRuleChanged)
ON_BN_CLICKED(IDC_BCD_2D_JOINT_AUTO, OnRuleChanged)
ON_BN_CLICKED(IDC_BCD_QR_VERSION_AUTO, OnRuleChanged)
END_MESSAGE_MAP()

BOOL CBcdQrcodeDlg::OnInitDialog() {
  ::SetDlgItemTextA(m_hWnd, IDC_BCD_2D_TITLE,
                    BcdPageTitle(m_nModel == 2 ? IDS_BCD_PROTOCOL_MICROQR : IDS_BCD_PROTOCOL_QR));
  CString models[3];
  models[0].LoadString(IDS_BCD_QR_MODEL1);
  models[1].LoadString(IDS_BCD_QR_MODEL2);
  models[2].LoadString(IDS_BCD_QR_MICRO);
  const int modelData[3] = {0, 1, 2};
  BcdFillCombo(this, IDC_BCD_2D_MODEL, models, modelData, 3, m_nModel);
  // For the Micro QR protocol the model is fixed, so the list only displays it.
  BcdEnable(this, IDC_BCD_2D_MODEL, !m_bMicroQr);
  BcdFillCellSizes(this, m_nCellSize);
  BcdSpinRange(this, IDC_BCD_2D_JOINT_DATA_SPIN, 2, 16);
  BcdSpinRange(this, IDC_BCD_2D_JOINT_SPACE_SPIN, 1, 99);
  CPropertyPageHelp::OnInitDialog();
  // Fills the level list, sets the version spin's range and applies the enabling rules. It needs
  // the model list filled and the check boxes loaded, hence its place at the end.
  OnModelChanged();
  return TRUE;
}

void CBcdQrcodeDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPageHelp::DoDataExchange(pDX);
  // The lists are read first, so the version check at the end works with the model chosen on the
  // page.
  if (pDX->m_bSaveAndValidate) {
    m_nModel = BcdComboData(this, IDC_BCD_2D_MODEL, m_nModel);
    m_nLevel = BcdComboData(this, IDC_BCD_QR_LEVEL, m_nLevel);
    m_nCellSize = BcdComboData(this, IDC_BCD_2D_CELL, m_nCellSize);
  }
  DDX_Check(pDX, IDC_BCD_QR_VERSION_AUTO, m_nVersionAuto);
  DDX_Check(pDX, IDC_BCD_QR_VERSION_BY_MOUSE, m_nVersionByMouse);
  BcdExchangeSeparatorsAndJoints(pDX, m_nSeparateFlag, m_nSeparateKind, m_strSeparateChar, m_nJointFlag, m_nJointData,
                                 m_nJointAuto, m_nJointSpace, m_nJointVert);
  DDX_Text(pDX, IDC_BCD_QR_VERSION, m_nVersion);
  // An automatic version skips the range check, though the field must still hold a number for
  // DDX_Text to accept it.
  if (!m_nVersionAuto) DDV_MinMaxInt(pDX, m_nVersion, 1, GetVersionMax());
}

BOOL CBcdQrcodeDlg::OnKillActive() {
  // The base call saves the page's controls into the members, so the separator check below sees
  // what was just typed. Answering FALSE keeps this page active.
  if (!CPropertyPageHelp::OnKillActive()) return FALSE;
  return BcdCheckSeparatorText(this, m_nSeparateFlag, m_nSeparateKind, m_strSeparateChar);
}

void CBcdQrcodeDlg::OnModelChanged() {
  ApplyModel(BcdComboData(this, IDC_BCD_2D_MODEL, m_nModel));
  m_nLevel = std::min(m_nLevel, BcdComboData(this, IDC_BCD_QR_LEVEL, m_nLevel));
  CString levels[4];
  const int levelData[4] = {0, 1, 2, 3};
  // Needs four consecutive string ids starting at IDS_BCD_QR_LEVEL_L.
  for (int i = 0; i < 4; ++i) levels[i].LoadString(IDS_BCD_QR_LEVEL_L + i);
  // Micro QR has no level H, so model 2 offers three levels. A stored level of 3 then becomes
  // min(3, 2) = 2 and selects the last entry offered.
  const int nLevels = m_nModel == 2 ? 3 : 4;
  BcdFillCombo(this, IDC_BCD_QR_LEVEL, levels, levelData, nLevels, std::min(m_nLevel, nLevels - 1));
  BcdSpinRange(this, IDC_BCD_QR_VERSION_SPIN, 1, GetVersionMax());
  ApplyRules();
}

void CBcdQrcodeDlg::OnRuleChanged() { ApplyRules(); }

void CBcdQrcodeDlg::ApplyRules() {
  // Micro QR symbols cannot be joined, so for model 2 the joint settings stay disabled even with
  // the joint box checked.
  BcdApplySeparatorAndJointRules(this, m_nModel != 2);
  const BOOL bVersionManual = ::IsDlgButtonChecked(m_hWnd, IDC_BCD_QR_VERSION_AUTO) != BST_CHECKED;
  BcdEnable(this, IDC_BCD_QR_VERSION, bVersionManual);
  BcdEnable(this, IDC_BCD_QR_VERSION_BY_MOUSE, bVersionManual);
}

// ---- Data Matrix ----

BEGIN_MESSAGE_MAP(CBcdDataMatrixDlg, CPropertyPageHelp)
ON_BN_CLICKED(IDC_BCD_2D_SEPARATE, OnRuleChanged)
ON_BN_CLICKED(IDC_BCD_2D_JOINT, OnRuleChanged)
ON_BN_CLICKED(IDC_BCD_2D_JOINT_AUTO, OnRuleChanged)
ON_BN_CLICKED(IDC_BCD_DM_FNC, OnRuleChanged)
END_MESSAGE_MAP()

BOOL CBcdDataMatrixDlg::OnInitDialog() {
  ::SetDlgItemTextA(m_hWnd, IDC_BCD_2D_TITLE, BcdPageTitle(IDS_BCD_PROTOCOL_DATAMATRIX));
  CString shapes[2];
  shapes[0].LoadString(IDS_BCD_DM_SQUARE);
  shapes[1].LoadString(IDS_BCD_DM_RECTANGLE);
  const int shapeData[2] = {0, 1};
  // Any model above 1 is shown as the rectangle, and saving then stores the list's own value, 0 or
  // 1.
  BcdFillCombo(this, IDC_BCD_2D_MODEL, shapes, shapeData, 2, m_nModel > 1 ? 1 : m_nModel);
  CString macros[3];
  const int macroData[3] = {0, 1, 2};
  for (int i = 0; i < 3; ++i) macros[i].LoadString(IDS_BCD_DM_MACRO_NONE + i);
  BcdFillCombo(this, IDC_BCD_DM_MACRO, macros, macroData, 3, m_nMacro);
  BcdShow(this, IDC_BCD_DM_HIDDEN, FALSE);
  // The level list belongs to the QR settings; this page neither fills nor reads it.
  BcdShow(this, IDC_BCD_QR_LEVEL, FALSE);
  BcdFillCellSizes(this, m_nCellSize);
  BcdSpinRange(this, IDC_BCD_2D_JOINT_DATA_SPIN, 2, 16);
  BcdSpinRange(this, IDC_BCD_2D_JOINT_SPACE_SPIN, 1, 99);
  CPropertyPageHelp::OnInitDialog();
  ApplyRules();
  return TRUE;
}

void CBcdDataMatrixDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPageHelp::DoDataExchange(pDX);
  if (pDX->m_bSaveAndValidate) {
    m_nModel = BcdComboData(this, IDC_BCD_2D_MODEL, m_nModel);
    // A disabled list still answers its selection, so the macro choice is kept while the FNC box
    // is checked.
    m_nMacro = BcdComboData(this, IDC_BCD_DM_MACRO, m_nMacro);
    m_nCellSize = BcdComboData(this, IDC_BCD_2D_CELL, m_nCellSize);
  }
  DDX_Check(pDX, IDC_BCD_DM_FNC, m_nFnc);
  BcdExchangeSeparatorsAndJoints(pDX, m_nSeparateFlag, m_nSeparateKind, m_strSeparateChar, m_nJointFlag, m_nJointData,
                                 m_nJointAuto, m_nJointSpace, m_nJointVert);
}

BOOL CBcdDataMatrixDlg::OnKillActive() {
  if (!CPropertyPageHelp::OnKillActive()) return FALSE;
  return BcdCheckSeparatorText(this, m_nSeparateFlag, m_nSeparateKind, m_strSeparateChar);
}

void CBcdDataMatrixDlg::OnRuleChanged() { ApplyRules(); }

void CBcdDataMatrixDlg::ApplyRules() {
  BcdApplySeparatorAndJointRules(this, TRUE);
  // FNC and a macro exclude each other here: checking the FNC box locks the macro list, and
  // clearing it opens the list again with its selection unchanged.
  BcdEnable(this, IDC_BCD_DM_MACRO, ::IsDlgButtonChecked(m_hWnd, IDC_BCD_DM_FNC) != BST_CHECKED);
}
