// The filter, sort and field-value dialogs of the grid view.
#include "editor/dbviews/DBFilterDlg.h"

#include "editor/database/DBAccess.h"
#include "editor/database/DBDoc.h"
#include "editor/database/DBMergeHelpers.h"
#include "editor/dbviews/DBView.h"
#include "platform/wxres42/resource.h"

namespace {

const UINT kFilterFieldIds[3] = {IDC_DB_FILTER_FIELD1, IDC_DB_FILTER_FIELD2, IDC_DB_FILTER_FIELD3};
const UINT kFilterOpIds[3] = {IDC_DB_FILTER_OP1, IDC_DB_FILTER_OP2, IDC_DB_FILTER_OP3};
// Indexed by row, 0 to 2. OnFieldChosen picks one box by its row and UpdateOkButton walks all
// three.
const UINT kFilterValueIds[3] = {IDC_DB_FILTER_VALUE1, IDC_DB_FILTER_VALUE2, IDC_DB_FILTER_VALUE3};
const LCID kEngineLocale = 1033;  // the form the engine reads numbers and dates in
// The index is the position in the operator combo, so this order has to match the entries of
// IDS_DB_OPS_NUMBER.
const char* const kComparisons[6] = {" = ", " <> ", " > ", " >= ", " < ", " <= "};

// The length -1 makes the API count the terminating null, which the last resize drops again: "abc"
// gives n = 4 and a string of 3. A failed conversion gives n = 0 and an empty result.
std::wstring FilterWide(const CString& s) {
  int n = ::MultiByteToWideChar(CP_ACP, 0, s, -1, NULL, 0);
  std::wstring w(n > 0 ? (size_t)n : 1, L'\0');
  if (n > 0) ::MultiByteToWideChar(CP_ACP, 0, s, -1, &w[0], n);
  w.resize(n > 0 ? (size_t)n - 1 : 0);
  return w;
}

// Here too n includes the null, so n > 1 means there is at least one byte to copy. Empty input and
// a failed conversion both return an empty string.
CString FilterAnsi(const std::wstring& w) {
  int n = ::WideCharToMultiByte(CP_ACP, 0, w.c_str(), -1, NULL, 0, NULL, NULL);
  CString s;
  if (n > 1) {
    LPSTR p = s.GetBuffer(n);
    ::WideCharToMultiByte(CP_ACP, 0, w.c_str(), -1, p, n, NULL, NULL);
    s.ReleaseBuffer();
  }
  return s;
}

// The value in the engine's form; FALSE when the variant cannot be written.
BOOL EngineText(VARIANT& v, CString& strOut) {
  VARIANT b;
  ::VariantInit(&b);
  // The conversion goes into a second variant, so v keeps its value. On failure b is still empty
  // and needs no clearing, and strOut is left as it was.
  if (FAILED(::VariantChangeTypeEx(&b, &v, kEngineLocale, 0, VT_BSTR))) return FALSE;
  // A BSTR may be NULL for an empty string, so it is replaced by L"" before a std::wstring is
  // built from it.
  strOut = FilterAnsi(b.bstrVal != NULL ? b.bstrVal : L"");
  ::VariantClear(&b);
  return TRUE;
}

}  // namespace

// Maps a column type code to the class that selects the operator list and the parser: 0 number, 1
// currency, 2 date, 3 text, 4 yes/no. Any code not listed counts as text. OnFieldChosen passes -1
// when a row has no column, which lands in class 4 and so disables the value box.
int FilterValueClass(int nType) {
  if ((nType >= 2 && nType <= 5) || nType == 14 || (nType >= 16 && nType <= 21) || nType == 131) return 0;
  if (nType == 6) return 1;
  if (nType == 7 || (nType >= 133 && nType <= 135)) return 2;
  if (nType == 11 || nType == -1) return 4;
  return 3;
}

// ---------------------------------------------------------------------------
// Filter

BEGIN_MESSAGE_MAP(CDBFilterDlg, CDialogHelp)
ON_CBN_SELCHANGE(IDC_DB_FILTER_FIELD1, OnField1)
ON_CBN_SELCHANGE(IDC_DB_FILTER_FIELD2, OnField2)
ON_CBN_SELCHANGE(IDC_DB_FILTER_FIELD3, OnField3)
ON_EN_CHANGE(IDC_DB_FILTER_VALUE1, OnValueChanged)
ON_EN_CHANGE(IDC_DB_FILTER_VALUE2, OnValueChanged)
ON_EN_CHANGE(IDC_DB_FILTER_VALUE3, OnValueChanged)
END_MESSAGE_MAP()

CDBFilterDlg::CDBFilterDlg(CDBView* pView)
    : CDialogHelp(IDD_DB_FILTER, pView),
      m_nField1(0),
      m_nField2(0),
      m_nField3(0),
      m_nClass1(3),
      m_nClass2(3),
      m_nClass3(3),
      m_pView(pView) {}

CDBDoc* CDBFilterDlg::GetDoc() const { return m_pView != NULL ? m_pView->GetDBDoc() : NULL; }

void CDBFilterDlg::DoDataExchange(CDataExchange* pDX) {
  CDialogHelp::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_DB_FILTER_FIELD1, m_cbField1);
  DDX_Control(pDX, IDC_DB_FILTER_FIELD2, m_cbField2);
  DDX_Control(pDX, IDC_DB_FILTER_FIELD3, m_cbField3);
  DDX_Control(pDX, IDC_DB_FILTER_OP1, m_cbOp1);
  DDX_Control(pDX, IDC_DB_FILTER_OP2, m_cbOp2);
  DDX_Control(pDX, IDC_DB_FILTER_OP3, m_cbOp3);
  DDX_Text(pDX, IDC_DB_FILTER_VALUE1, m_strValue1);
  DDX_Text(pDX, IDC_DB_FILTER_VALUE2, m_strValue2);
  DDX_Text(pDX, IDC_DB_FILTER_VALUE3, m_strValue3);
}

// Fills the three rows from the document's columns, then restores the last accepted filter.
// Without a document or database access there is nothing to choose from, and the dialog ends as
// cancelled.
BOOL CDBFilterDlg::OnInitDialog() {
  CDialogHelp::OnInitDialog();
  CDBDoc* pDoc = GetDoc();
  CDBAccess* pAccess = pDoc != NULL ? pDoc->m_pAccess : NULL;
  if (pAccess == NULL) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  CDBDocEx* pEx = DYNAMIC_DOWNCAST(CDBDocEx, pDoc);
  // For a work table the last two fields are kept out of the lists.
  const int nFields = pAccess->GetFieldCount() - (pEx != NULL && pEx->IsWorkTable() ? 2 : 0);
  CComboBox* fields[3] = {&m_cbField1, &m_cbField2, &m_cbField3};
  for (int f = 0; f < nFields; ++f) {
    if (!IsColumnTypeAllowed(0x40AFF, pAccess->GetFieldType(f))) continue;
    const CString strName = pAccess->GetFieldName(f);
    // The field number travels as item data because skipped columns make list positions and field
    // numbers differ. If field 1 is skipped, field 2 may sit at position 1 but still carries 2.
    for (CComboBox* cb : fields) cb->SetItemData(cb->AddString(strName), (DWORD_PTR)f);
  }
  const int savedField[3] = {pDoc->m_nFilterField1, pDoc->m_nFilterField2, pDoc->m_nFilterField3};
  const int savedOp[3] = {pDoc->m_nFilterOp1, pDoc->m_nFilterOp2, pDoc->m_nFilterOp3};
  CComboBox* ops[3] = {&m_cbOp1, &m_cbOp2, &m_cbOp3};
  for (int i = 0; i < 3; ++i) {
    // The saved value is a list position, not a field number, as OnOK stores GetCurSel. A position
    // past the end of the current list falls back to the first entry.
    fields[i]->SetCurSel(savedField[i] < fields[i]->GetCount() ? savedField[i] : 0);
    // SetCurSel sends no CBN_SELCHANGE, so the handler is called by hand. It refills the operator
    // list and selects entry 0, so the saved operator can only be restored after it.
    OnFieldChosen(i);
    if (savedOp[i] < ops[i]->GetCount()) ops[i]->SetCurSel(savedOp[i]);
  }
  m_strValue1 = pDoc->m_strFilterValue1;
  m_strValue2 = pDoc->m_strFilterValue2;
  m_strValue3 = pDoc->m_strFilterValue3;
  const int* classes[3] = {&m_nClass1, &m_nClass2, &m_nClass3};
  CString* values[3] = {&m_strValue1, &m_strValue2, &m_strValue3};
  // OnFieldChosen cleared the edit box of a yes/no row, but the member was loaded from the
  // document afterwards. Without this, UpdateData(FALSE) would put the old text back into a
  // disabled box.
  for (int i = 0; i < 3; ++i)
    if (*classes[i] == 4) values[i]->Empty();
  UpdateData(FALSE);
  UpdateOkButton();
  return TRUE;
}

// Brings one row in line with its field combo: stores the field number and value class, rebuilds
// the operator list, and enables or clears the value box. BuildRowCondition reads the operator by
// position, so class and list must change together.
void CDBFilterDlg::OnFieldChosen(int nRow) {
  CComboBox* fields[3] = {&m_cbField1, &m_cbField2, &m_cbField3};
  CComboBox* ops[3] = {&m_cbOp1, &m_cbOp2, &m_cbOp3};
  int* fieldOut[3] = {&m_nField1, &m_nField2, &m_nField3};
  int* classOut[3] = {&m_nClass1, &m_nClass2, &m_nClass3};
  CDBDoc* pDoc = GetDoc();
  const int nSel = fields[nRow]->GetCurSel();
  const int nField = nSel >= 0 ? (int)fields[nRow]->GetItemData(nSel) : -1;
  *fieldOut[nRow] = nField;
  const int nType = nField >= 0 && pDoc != NULL && pDoc->m_pAccess != NULL ? pDoc->m_pAccess->GetFieldType(nField) : -1;
  const int nClass = FilterValueClass(nType);
  *classOut[nRow] = nClass;
  CString strList;
  strList.LoadString(nClass == 3 ? IDS_DB_OPS_TEXT : nClass == 4 ? IDS_DB_OPS_YESNO : IDS_DB_OPS_NUMBER);
  ops[nRow]->ResetContent();
  // Splits the resource string at each bar. For "a|b" the first pass adds "a" and moves start to
  // 2; the second finds no bar, adds "b" and sets start to 4, past the length of 3, which ends the
  // loop.
  for (int start = 0; start <= strList.GetLength();) {
    int bar = strList.Find('|', start);
    if (bar < 0) bar = strList.GetLength();
    ops[nRow]->AddString(strList.Mid(start, bar - start));
    start = bar + 1;
  }
  ops[nRow]->SetCurSel(0);
  CWnd* pValue = GetDlgItem(kFilterValueIds[nRow]);
  if (pValue != NULL) {
    // For a yes/no column the operator itself holds the answer, so no value is typed.
    pValue->EnableWindow(nClass != 4);
    if (nClass == 4) pValue->SetWindowText("");
  }
  UpdateOkButton();
}

void CDBFilterDlg::OnField1() { OnFieldChosen(0); }
void CDBFilterDlg::OnField2() { OnFieldChosen(1); }
void CDBFilterDlg::OnField3() { OnFieldChosen(2); }

void CDBFilterDlg::OnValueChanged() { UpdateOkButton(); }

// OK needs at least one row that can give a condition: a yes/no row, or text in a value box. The
// text length is read from the windows because the string members only change on UpdateData.
void CDBFilterDlg::UpdateOkButton() {
  BOOL bEnable = m_nClass1 == 4 || m_nClass2 == 4 || m_nClass3 == 4;
  for (UINT id : kFilterValueIds) {
    CWnd* p = GetDlgItem(id);
    if (p != NULL && p->GetWindowTextLength() > 0) bEnable = TRUE;
  }
  if (CWnd* pOk = GetDlgItem(IDOK)) pOk->EnableWindow(bEnable);
}

// The brackets, quotes, bar and underscore listed here are refused in any row, whatever its class.
// The characters * and % pass, and act as wildcards in text rows.
BOOL CDBFilterDlg::HasForbiddenFilterChars(const CString& strValue) {
  if (strValue.FindOneOf("\"|['_") >= 0) return TRUE;
  // The BYTE casts matter: where char is signed, 0x81 would be negative and never match. Stopping
  // at i + 1 keeps the second read inside the string, so values shorter than two bytes skip the
  // loop.
  for (int i = 0; i + 1 < strValue.GetLength(); ++i)
    if ((BYTE)strValue[i] == 0x81 && (BYTE)strValue[i + 1] == 0x6D) return TRUE;
  return FALSE;
}

// Writes the operator and value of one row, without the column name, which OnOK puts in front.
// FALSE means the value could not be converted. TRUE with an empty fragment means the row adds no
// condition, as with an empty value or an operator out of range.
BOOL CDBFilterDlg::BuildRowCondition(int nClass, int nOperator, const CString& strValue, CString& strFragment,
                                     BOOL bShowErrors, LCID lcid) {
  strFragment.Empty();
  auto fail = [&]() {
    if (bShowErrors) AfxMessageBox(IDS_DB_TYPE_MISMATCH, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  };
  const std::wstring wide = FilterWide(strValue);
  switch (nClass) {
    case 0:
    case 1:
    case 2: {
      if (strValue.IsEmpty()) return TRUE;
      VARIANT v;
      ::VariantInit(&v);
      OLECHAR* p = const_cast<OLECHAR*>(wide.c_str());
      if (nClass == 0) {
        // The order of the attempts matters. DECIMAL keeps typed digits such as 0.1 exact; a
        // double takes over for magnitudes beyond its range, such as 1E+40. The integer parsers
        // are the last resort.
        if (SUCCEEDED(::VarDecFromStr(p, lcid, 0, &v.decVal))) {
          // A DECIMAL covers the whole VARIANT, and its reserved word lies on vt, so the tag must
          // be set after parsing.
          v.vt = VT_DECIMAL;
        } else if (SUCCEEDED(::VarR8FromStr(p, lcid, 0, &v.dblVal))) {
          v.vt = VT_R8;
        } else if (SUCCEEDED(::VarI4FromStr(p, lcid, 0, &v.lVal))) {
          v.vt = VT_I4;
        } else if (SUCCEEDED(::VarUI4FromStr(p, lcid, 0, &v.ulVal))) {
          v.vt = VT_UI4;
        } else {
          return fail();
        }
      } else if (nClass == 1) {
        if (FAILED(::VarCyFromStr(p, lcid, 0, &v.cyVal))) return fail();
        v.vt = VT_CY;
      } else {
        if (FAILED(::VarDateFromStr(p, lcid, 0, &v.date))) return fail();
        v.vt = VT_DATE;
      }
      CString strText;
      // The value is read with the caller's locale but written in the engine's. With a German lcid
      // "1,5" parses as one and a half and comes out as "1.5".
      if (!EngineText(v, strText)) return fail();
      if (nOperator < 0 || nOperator > 5) return TRUE;
      // Dates are enclosed in # signs, while numbers and currency stand bare: class 0, operator 3
      // and "5" give " >= 5".
      strFragment = kComparisons[nOperator] + (nClass == 2 ? "#" + strText + "#" : strText);
      return TRUE;
    }
    case 3: {
      CString strPattern = strValue;
      strPattern.Replace('*', '%');
      if (strPattern.IsEmpty()) return TRUE;
      // Even operators match and odd ones negate, in pairs: 0 and 1 use the pattern as typed, 2
      // and 3 test the start, 4 and 5 the end, 6 and 7 any position. Operator 6 with "ab*c" gives
      // the pattern "%ab%c%" before quoting.
      static const char* const kLike[8] = {" LIKE ", " NOT LIKE ", " LIKE ", " NOT LIKE ",
                                           " LIKE ", " NOT LIKE ", " LIKE ", " NOT LIKE "};
      if (nOperator < 0 || nOperator > 7) return TRUE;
      CString strLiteral = strPattern;
      if (nOperator == 2 || nOperator == 3) strLiteral = strPattern + "%";
      if (nOperator == 4 || nOperator == 5) strLiteral = "%" + strPattern;
      if (nOperator == 6 || nOperator == 7) strLiteral = "%" + strPattern + "%";
      strFragment = kLike[nOperator] + FilterAnsi(QuoteSqlText(FilterWide(strLiteral)));
      return TRUE;
    }
    case 4:
      // Yes is compared as -1 and no as 0. Another operator leaves the fragment empty.
      if (nOperator == 0) strFragment = " = -1";
      if (nOperator == 1) strFragment = " = 0";
      return TRUE;
  }
  return TRUE;
}

// Checks and converts all rows before touching the document, so a rejected value leaves the dialog
// open and the saved filter unchanged.
void CDBFilterDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  const CString* values[3] = {&m_strValue1, &m_strValue2, &m_strValue3};
  for (const CString* p : values) {
    if (HasForbiddenFilterChars(*p)) {
      AfxMessageBox(IDS_DB_TYPE_MISMATCH, MB_OK | MB_ICONEXCLAMATION);
      return;
    }
  }
  CDBDoc* pDoc = GetDoc();
  if (pDoc == NULL || pDoc->m_pAccess == NULL) return;
  const int classes[3] = {m_nClass1, m_nClass2, m_nClass3};
  const int fields[3] = {m_nField1, m_nField2, m_nField3};
  CComboBox* ops[3] = {&m_cbOp1, &m_cbOp2, &m_cbOp3};
  CString strCondition;
  BOOL bFailed = FALSE;
  for (int i = 0; i < 3; ++i) {
    // Limits conversion errors to one message. If rows 1 and 3 both fail, row 1 reports and row 3
    // stays silent because bFailed is already set.
    const BOOL bShow = i == 0 ? !values[i]->IsEmpty() : !bFailed;
    CString strFragment;
    if (!BuildRowCondition(classes[i], ops[i]->GetCurSel(), *values[i], strFragment, bShow)) {
      bFailed = TRUE;
      continue;
    }
    // Rows without a condition or a column are passed over. As AND is added only when something is
    // already there, a gap such as an empty middle row leaves no stray AND.
    if (strFragment.IsEmpty() || fields[i] < 0) continue;
    if (!strCondition.IsEmpty()) strCondition += " AND ";
    strCondition += FilterAnsi(BracketName(FilterWide(pDoc->m_pAccess->GetFieldName(fields[i])))) + strFragment;
  }
  if (bFailed) return;
  CComboBox* fieldBoxes[3] = {&m_cbField1, &m_cbField2, &m_cbField3};
  // List positions are saved here, in the form OnInitDialog restores them; the field numbers are
  // used only for the condition.
  pDoc->m_nFilterField1 = fieldBoxes[0]->GetCurSel();
  pDoc->m_nFilterField2 = fieldBoxes[1]->GetCurSel();
  pDoc->m_nFilterField3 = fieldBoxes[2]->GetCurSel();
  pDoc->m_nFilterOp1 = ops[0]->GetCurSel();
  pDoc->m_nFilterOp2 = ops[1]->GetCurSel();
  pDoc->m_nFilterOp3 = ops[2]->GetCurSel();
  pDoc->m_strFilterValue1 = m_strValue1;
  pDoc->m_strFilterValue2 = m_strValue2;
  pDoc->m_strFilterValue3 = m_strValue3;
  m_strCondition = strCondition;
  EndDialog(IDOK);
}

// ---------------------------------------------------------------------------
// Sort

BEGIN_MESSAGE_MAP(CDBSortDlg, CDialogHelp)
ON_CBN_SELCHANGE(IDC_DB_SORT_KEY1, OnKeyChanged)
ON_CBN_SELCHANGE(IDC_DB_SORT_KEY2, OnKeyChanged)
ON_CBN_SELCHANGE(IDC_DB_SORT_KEY3, OnKeyChanged)
END_MESSAGE_MAP()

CDBSortDlg::CDBSortDlg(CDBView* pView)
    : CDialogHelp(IDD_DB_SORT, pView), m_nDir1(0), m_nDir2(0), m_nDir3(0), m_pView(pView) {}

BOOL CDBSortDlg::OnInitDialog() {
  CDialogHelp::OnInitDialog();
  m_cbKey1.SubclassDlgItem(IDC_DB_SORT_KEY1, this);
  m_cbKey2.SubclassDlgItem(IDC_DB_SORT_KEY2, this);
  m_cbKey3.SubclassDlgItem(IDC_DB_SORT_KEY3, this);
  CDBDoc* pDoc = m_pView != NULL ? m_pView->GetDBDoc() : NULL;
  IWxGrid* g = m_pView != NULL ? m_pView->GetGrid() : NULL;
  if (pDoc == NULL || pDoc->m_pAccess == NULL || g == NULL) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  CDBDocEx* pEx = DYNAMIC_DOWNCAST(CDBDocEx, pDoc);
  const BOOL bWorkTable = pEx != NULL && pEx->IsWorkTable();
  // The first two grid columns are not offered, nor the last two of a work table. With 10 columns
  // in a work table nColumns is 6, and the loop below runs from 2 to 7.
  const int nColumns = (int)g->GetCols() - 2 - (bWorkTable ? 2 : 0);
  CString strNone;
  strNone.LoadString(IDS_KIND_NONE);
  CComboBox* keys[3] = {&m_cbKey1, &m_cbKey2, &m_cbKey3};
  CStringArray* names[3] = {&m_arrNames1, &m_arrNames2, &m_arrNames3};
  const CString* sortKeys[3] = {&pDoc->m_strSort1, &pDoc->m_strSort2, &pDoc->m_strSort3};
  for (CComboBox* cb : keys) {
    // "None" takes position 0, so the column at list position n has its name at n - 1 in the name
    // array. OnOK depends on this offset, and on the combos keeping the order of insertion.
    cb->AddString(strNone);
    cb->SetCurSel(0);
  }
  for (int c = 2; c < nColumns + 2; ++c) {
    // The field number comes from the grid column's data, not from its position.
    const int nField = (int)g->GetColData(c);
    if (!IsColumnTypeAllowed(bWorkTable ? 0x40AFF : 0x402FF, pDoc->m_pAccess->GetFieldType(nField))) continue;
    const CString strName = pDoc->m_pAccess->GetFieldName(nField);
    for (int k = 0; k < 3; ++k) {
      const int nIndex = keys[k]->AddString(strName);
      names[k]->Add(strName);
      if (!sortKeys[k]->IsEmpty() && *sortKeys[k] == strName) keys[k]->SetCurSel(nIndex);
    }
  }
  const short dirs[3] = {pDoc->m_nSortDir1, pDoc->m_nSortDir2, pDoc->m_nSortDir3};
  // The pairs are not numbered side by side: each button is set on its own.
  for (int k = 0; k < 3; ++k) {
    // A positive direction means descending; zero and negative both show as ascending. Adding k to
    // the first id requires the three ids of each set to be consecutive.
    CheckDlgButton(IDC_DB_SORT_ASC1 + k, dirs[k] > 0 ? BST_UNCHECKED : BST_CHECKED);
    CheckDlgButton(IDC_DB_SORT_DESC1 + k, dirs[k] > 0 ? BST_CHECKED : BST_UNCHECKED);
  }
  UpdateControls();
  return TRUE;
}

void CDBSortDlg::UpdateControls() {
  CDBDoc* pDoc = m_pView != NULL ? m_pView->GetDBDoc() : NULL;
  const BOOL bNewJet = pDoc != NULL && pDoc->m_bNewJet;
  CComboBox* keys[3] = {&m_cbKey1, &m_cbKey2, &m_cbKey3};
  BOOL bAny = FALSE;
  for (int k = 0; k < 3; ++k) {
    // Position 0 is "none" and -1 is no selection, so only values above 0 count as a chosen key.
    // The descending button also needs m_bNewJet.
    const BOOL bChosen = keys[k]->GetCurSel() > 0;
    bAny = bAny || bChosen;
    if (CWnd* p = GetDlgItem(IDC_DB_SORT_ASC1 + k)) p->EnableWindow(bChosen);
    if (CWnd* p = GetDlgItem(IDC_DB_SORT_DESC1 + k)) p->EnableWindow(bChosen && bNewJet);
  }
  if (CWnd* pOk = GetDlgItem(IDOK)) pOk->EnableWindow(bAny);
}

void CDBSortDlg::OnKeyChanged() { UpdateControls(); }

void CDBSortDlg::OnOK() {
  CDBDoc* pDoc = m_pView != NULL ? m_pView->GetDBDoc() : NULL;
  if (pDoc == NULL) return;
  CComboBox* keys[3] = {&m_cbKey1, &m_cbKey2, &m_cbKey3};
  CStringArray* names[3] = {&m_arrNames1, &m_arrNames2, &m_arrNames3};
  CString* sortKeys[3] = {&pDoc->m_strSort1, &pDoc->m_strSort2, &pDoc->m_strSort3};
  short* sortDirs[3] = {&pDoc->m_nSortDir1, &pDoc->m_nSortDir2, &pDoc->m_nSortDir3};
  int* dirs[3] = {&m_nDir1, &m_nDir2, &m_nDir3};
  for (int k = 0; k < 3; ++k) {
    const int nSel = keys[k]->GetCurSel();
    *dirs[k] = IsDlgButtonChecked(IDC_DB_SORT_DESC1 + k) ? 1 : 0;
    // Undoes the "none" offset: position 2 reads name 1. A chosen key is stored with direction 1
    // for descending or -1 for ascending; an unused one gets an empty name and 0. Keys keep their
    // slots, so an empty first key does not move the second up.
    if (nSel > 0 && nSel - 1 < names[k]->GetSize()) {
      *sortKeys[k] = names[k]->GetAt(nSel - 1);
      *sortDirs[k] = *dirs[k] ? 1 : -1;
    } else {
      sortKeys[k]->Empty();
      *sortDirs[k] = 0;
    }
  }
  EndDialog(IDOK);
}

// ---------------------------------------------------------------------------
// Field value

BEGIN_MESSAGE_MAP(CDBFieldValueDlg, CDialogHelp)
ON_EN_CHANGE(IDC_DB_FIELD_VALUE, OnValueChanged)
END_MESSAGE_MAP()

CDBFieldValueDlg::CDBFieldValueDlg(CWnd* pParent) : CDialogHelp(IDD_DB_FIELD_VALUE, pParent) {}

void CDBFieldValueDlg::DoDataExchange(CDataExchange* pDX) {
  CDialogHelp::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_DB_FIELD_VALUE, m_strValue);
  DDX_Text(pDX, IDC_DB_FIELD_VALUE_PROMPT, m_strPrompt);
}

BOOL CDBFieldValueDlg::OnInitDialog() {
  CDialogHelp::OnInitDialog();
  // Sets the OK button for the text the dialog opens with, before the user has typed anything.
  OnValueChanged();
  return TRUE;
}

void CDBFieldValueDlg::OnValueChanged() {
  CWnd* pValue = GetDlgItem(IDC_DB_FIELD_VALUE);
  if (CWnd* pOk = GetDlgItem(IDOK)) pOk->EnableWindow(pValue != NULL && pValue->GetWindowTextLength() > 0);
}

// Cancel also copies the box into m_strValue, so a caller that must tell the two apart has to
// check the dialog result, not the text. The result of UpdateData is ignored, so it cannot keep
// the dialog open.
void CDBFieldValueDlg::OnCancel() {
  // The typed text stays in the members; the caller looks at the result.
  UpdateData(TRUE);
  CDialogHelp::OnCancel();
}
