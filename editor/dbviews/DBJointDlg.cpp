// The combined-field editors and the join list.
#include "editor/dbviews/DBJointDlg.h"

#include <vector>

#include "editor/database/DBAccess.h"
#include "editor/database/DBDoc.h"
#include "editor/database/DBJoint.h"
#include "editor/database/DBMerge.h"
#include "editor/document/WxDoc.h"
#include "platform/wxres42/resource.h"

namespace {

// The light grey the join list's arrow pictures are drawn on.
const COLORREF kArrowFace = RGB(192, 192, 192);

// The selected entries of a list box, in list order.
std::vector<int> SelectedEntries(CListBox& list) {
  // GetSelCount answers LB_ERR, a negative value, for a list without multiple selection, so the
  // test for more than 0 covers that case as well as no selection.
  std::vector<int> out;
  const int nCount = list.GetSelCount();
  if (nCount > 0) {
    out.resize((size_t)nCount);
    const int nGot = list.GetSelItems(nCount, &out[0]);
    // Trimmed to what was really delivered; an error leaves an empty vector, which callers treat
    // as nothing selected.
    out.resize(nGot > 0 ? (size_t)nGot : 0);
  }
  return out;
}

// Compares with case, so "city" does not match a field named "City".
BOOL ContainsExactly(const CStringArray& names, const CString& strName) {
  for (INT_PTR i = 0; i < names.GetSize(); ++i)
    if (names[i] == strName) return TRUE;
  return FALSE;
}

// The main record set of the label's database document, or null.
CDBAccess* LabelAccess(CWxDoc* pLabelDoc, CDBMerge** ppMerge = NULL, CDBDoc** ppDB = NULL) {
  // A non-null result means that the merge and the database document exist too, so callers need to
  // test just the result. The two output pointers are set even when the record set is closed and
  // the answer is null.
  CDBMerge* pMerge = pLabelDoc != NULL ? pLabelDoc->GetDatabaseLink() : NULL;
  CDBDoc* pDB = pMerge != NULL ? pMerge->GetDBDoc() : NULL;
  CDBAccess* pAccess = pDB != NULL ? pDB->m_pAccess : NULL;
  if (ppMerge != NULL) *ppMerge = pMerge;
  if (ppDB != NULL) *ppDB = pDB;
  return pAccess != NULL && pAccess->m_bRecordsetOpen ? pAccess : NULL;
}

}  // namespace

// The stored form keeps a line break as the two characters backslash and n, so an entry fits on
// one list line; a multi-line edit needs CR and LF. CombinedTextToStored is the way back, and
// duplicates are compared in the stored form.
CString CombinedTextToShown(const CString& strStored) {
  CString s = strStored;
  s.Replace("\\n", "\r\n");
  return s;
}

CString CombinedTextToStored(const CString& strShown) {
  CString s = strShown;
  s.Replace("\r\n", "\\n");
  return s;
}

// ---------------------------------------------------------------------------
// The shared editor

BEGIN_MESSAGE_MAP(CCombinedTextDlg, CDialogHelp)
ON_EN_CHANGE(IDC_DB_COMBINED_TEXT, OnTextChanged)
ON_LBN_SELCHANGE(IDC_DB_COMBINED_FIELDS, OnFieldsChanged)
ON_LBN_DBLCLK(IDC_DB_COMBINED_FIELDS, OnInsert)
ON_BN_CLICKED(IDC_DB_COMBINED_INSERT, OnInsert)
ON_BN_CLICKED(IDC_DB_COMBINED_CLEAR, OnClear)
ON_MESSAGE(WM_FIELD_NAVIGATE, OnFieldNavigate)
END_MESSAGE_MAP()

CCombinedTextDlg::CCombinedTextDlg(CWnd* pParent) : CDialogHelp(IDD_DB_COMBINED_FIELD, pParent) {}

void CCombinedTextDlg::DoDataExchange(CDataExchange* pDX) {
  CDialogHelp::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_DB_COMBINED_TEXT, m_edit);
  DDX_Control(pDX, IDC_DB_COMBINED_INSERT, m_btnInsert);
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Control(pDX, IDC_DB_COMBINED_FIELDS, m_listFields);
  DDX_Text(pDX, IDC_DB_COMBINED_TEXT, m_strText);
}

// Insert makes sense just with a selected field. The window test allows a call before the button
// is attached.
void CCombinedTextDlg::UpdateInsertButton() {
  if (m_btnInsert.m_hWnd != NULL) m_btnInsert.EnableWindow(m_listFields.GetSelCount() > 0);
}

// Copies the edit into m_strText and allows OK when the text is not empty. OnFieldNavigate looks
// at the same button state.
void CCombinedTextDlg::OnTextChanged() {
  UpdateData(TRUE);
  if (m_btnOK.m_hWnd != NULL) m_btnOK.EnableWindow(!m_strText.IsEmpty());
}

void CCombinedTextDlg::OnFieldsChanged() {
  UpdateData(TRUE);
  UpdateInsertButton();
}

// Appends the selected fields to the end of the text, wherever the caret is, and adds a bracket
// where one is missing. Selecting "Name" and "[City]" adds "[Name][City]". The text is read first
// so that typing since the last exchange is kept.
void CCombinedTextDlg::OnInsert() {
  UpdateData(TRUE);
  const std::vector<int> selected = SelectedEntries(m_listFields);
  if (selected.empty()) return;
  for (int i : selected) {
    CString strName;
    m_listFields.GetText(i, strName);
    if (strName.Left(1) != "[") strName = "[" + strName;
    if (strName.Right(1) != "]") strName += "]";
    m_strText += strName;
  }
  UpdateData(FALSE);
  // Called directly, so that the OK button follows the new text without depending on a change
  // notification from the edit.
  OnTextChanged();
}

// Empties the text but keeps the selection in the field list, so Insert can stay enabled while OK
// goes off.
void CCombinedTextDlg::OnClear() {
  m_edit.SetSel(0, -1);
  m_edit.ReplaceSel("");
  UpdateData(TRUE);
  UpdateInsertButton();
  OnTextChanged();
}

// The edit's navigate message confirms the dialog, but not while OK is disabled. OnOK is virtual,
// so the derived editor's checks still run.
LRESULT CCombinedTextDlg::OnFieldNavigate(WPARAM, LPARAM) {
  if (m_btnOK.m_hWnd != NULL && m_btnOK.IsWindowEnabled()) OnOK();
  return 0;
}

// ---------------------------------------------------------------------------
// The join list's editor

CDBCombinedFieldDlg::CDBCombinedFieldDlg(CWnd* pParent)
    : CCombinedTextDlg(pParent), m_pLabelDoc(NULL), m_nHidden(0), m_bAdd(TRUE), m_nIndex(-1), m_pTargetList(NULL) {}

void CDBCombinedFieldDlg::AddFieldName(const CString& strName, int nType) {
  if (nType <= 0 || nType == 205 || nType == 11) return;  // unreadable, long binary, yes/no
  // A name that is already listed is not added a second time; the comparison respects case.
  for (int i = 0; i < m_listFields.GetCount(); ++i) {
    CString s;
    m_listFields.GetText(i, s);
    if (s == strName) return;
  }
  m_listFields.AddString(strName);
}

// Offers the columns of the join item for the current database and table if there is one, and the
// record set's own fields if not. It also sets m_nHidden, which turns a column position in the
// join into a position in the target list.
void CDBCombinedFieldDlg::FillFieldList() {
  m_nHidden = 0;
  CDBMerge* pMerge = NULL;
  CDBDoc* pDB = NULL;
  CDBAccess* pAccess = LabelAccess(m_pLabelDoc, &pMerge, &pDB);
  if (pAccess == NULL) return;
  CDBJointItem* pItem = pMerge->m_joint.FindJointItem(pDB->m_strPath, pDB->GetTableNameA());
  if (pItem != NULL) {
    for (POSITION pos = pItem->m_columns.GetHeadPosition(); pos != NULL;) {
      CDBJointColumn* p = (CDBJointColumn*)pItem->m_columns.GetNext(pos);
      // Counted before the type filter, because the number concerns the join's plain columns and
      // not what this list shows.
      if (p->m_wKind == DBJOINT_COLUMN) ++m_nHidden;
      AddFieldName(p->m_strName, pAccess->GetFieldTypeByName(p->m_strName));
    }
    return;
  }
  int nFields = pAccess->GetFieldCount();
  if (pMerge->GetMergeState() >= 1) nFields -= 2;  // the work table's own two columns
  for (int i = 0; i < nFields; ++i) AddFieldName(pAccess->GetFieldName(i), pAccess->GetFieldType(i));
}

BOOL CDBCombinedFieldDlg::OnInitDialog() {
  CCombinedTextDlg::OnInitDialog();
  // The caller has to set the label document and a position of 0 or more before DoModal; without
  // them the dialog closes as cancelled.
  if (m_nIndex < 0 || m_pLabelDoc == NULL) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  // Must run before the entry is looked up below, since it works out m_nHidden.
  FillFieldList();
  UpdateInsertButton();
  m_btnOK.EnableWindow(FALSE);
  if (!m_bAdd && m_pTargetList != NULL) {
    CString strTitle;
    strTitle.LoadString(IDS_DB_COMBINED_EDIT_TITLE);
    SetWindowText(strTitle);
    // m_nIndex also counts the plain columns that the target list leaves out: position 5 with 3
    // hidden columns is entry 2.
    const int nEntry = m_nIndex - m_nHidden;
    if (nEntry >= 0 && nEntry < m_pTargetList->GetCount()) {
      CString strEntry;
      m_pTargetList->GetText(nEntry, strEntry);
      m_strText = CombinedTextToShown(strEntry);
      UpdateData(FALSE);
      OnTextChanged();
    }
  }
  m_edit.SetSel(0, -1);
  m_edit.SetFocus();
  // FALSE tells the dialog that the focus is already set; with TRUE it would move to the first
  // control in the tab order.
  return FALSE;
}

// Returns 0 for an invalid text, 1 for a usable one and 2 for one that is already in the list.
// nOwn is the entry being edited, which must not count as its own duplicate; -1 stands for a new
// entry.
int CDBCombinedFieldDlg::CheckCombinedExpression(const CString& strText, const CStringArray& fieldNames,
                                                 const CStringArray& entries, int nOwn) {
  if (strText.IsEmpty()) return 0;
  // Checks the names between brackets one after the other. In "[Name], [City]" the first pair is
  // at 0 and 5 and yields "Name", then the search goes on at 6 and finds "City" between 8 and 13.
  // A bracket that is never closed ends the search and counts as ordinary text.
  for (int nStart = 0;;) {
    const int nOpen = strText.Find('[', nStart);
    if (nOpen < 0) break;
    const int nClose = strText.Find(']', nOpen + 1);
    if (nClose < 0) break;
    if (!ContainsExactly(fieldNames, strText.Mid(nOpen + 1, nClose - nOpen - 1))) return 0;
    nStart = nClose + 1;
  }
  // Entries are kept in the stored form, so a two-line text compares as one.
  const CString strStored = CombinedTextToStored(strText);
  for (INT_PTR i = 0; i < entries.GetSize(); ++i)
    if (i != nOwn && entries[i] == strStored) return 2;
  return 1;
}

// Collects what the check needs. The names come from the record set and not from the dialog's
// list, so fields that AddFieldName leaves out are known here too. Without an open record set no
// name is known, and a bracketed one makes the text invalid.
int CDBCombinedFieldDlg::CheckExpression() {
  if (m_pLabelDoc == NULL) return 0;
  CStringArray fields, entries;
  if (CDBAccess* pAccess = LabelAccess(m_pLabelDoc)) {
    const int nFields = pAccess->GetFieldCount();
    for (int i = 0; i < nFields; ++i) fields.Add(pAccess->GetFieldName(i));
  }
  if (m_pTargetList != NULL) {
    for (int i = 0; i < m_pTargetList->GetCount(); ++i) {
      CString s;
      m_pTargetList->GetText(i, s);
      entries.Add(s);
    }
  }
  return CheckCombinedExpression(m_strText, fields, entries, m_bAdd ? -1 : m_nIndex - m_nHidden);
}

void CDBCombinedFieldDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  const int nCheck = CheckExpression();
  if (nCheck != 1) {
    AfxMessageBox(nCheck == 2 ? IDS_DB_COMBINED_EXISTS : IDS_DB_COMBINED_INVALID, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // EndDialog ends the modal loop but keeps this object and its text, so the target list can still
  // be filled below.
  EndDialog(IDOK);
  if (m_pTargetList == NULL) return;
  const CString strStored = CombinedTextToStored(m_strText);
  if (m_bAdd) {
    const int nNew = m_pTargetList->AddString(strStored);
    // A null pointer marks an entry that has no join column yet; CDBJointListDlg::OnOK skips such
    // entries among the deleted ones.
    if (nNew >= 0) m_pTargetList->SetItemDataPtr(nNew, NULL);
    return;
  }
  const int nEntry = m_nIndex - m_nHidden;
  if (nEntry < 0 || nEntry >= m_pTargetList->GetCount()) return;
  // A list box cannot change the text of an entry, so the entry is deleted and inserted again. Its
  // data pointer ties it to the join column and must be carried over.
  void* pData = m_pTargetList->GetItemDataPtr(nEntry);
  m_pTargetList->DeleteString(nEntry);
  m_pTargetList->InsertString(nEntry, strStored);
  m_pTargetList->SetItemDataPtr(nEntry, pData);
}

// ---------------------------------------------------------------------------
// The data-link page's editor

IMPLEMENT_DYNAMIC(CJointDlg, CDialogHelp)

CJointDlg::CJointDlg(CWnd* pParent) : CCombinedTextDlg(pParent), m_listNames(10), m_pExisting(NULL), m_bAdd(TRUE) {}

// Copies the names, so the caller's list need not outlive the call. It has to come before DoModal,
// because OnInitDialog fills the list box from the copy.
void CJointDlg::SetFieldNames(const CStringList& names) {
  m_listNames.RemoveAll();
  for (POSITION pos = names.GetHeadPosition(); pos != NULL;) m_listNames.AddTail(names.GetNext(pos));
}

BOOL CJointDlg::OnInitDialog() {
  CCombinedTextDlg::OnInitDialog();
  if (!m_bAdd) {
    CString strTitle;
    strTitle.LoadString(IDS_DB_COMBINED_EDIT_TITLE);
    SetWindowText(strTitle);
  }
  for (POSITION pos = m_listNames.GetHeadPosition(); pos != NULL;) m_listFields.AddString(m_listNames.GetNext(pos));
  // Keeps the stored form as it was on opening; OnOK uses it to recognise an unchanged entry.
  m_strStart = m_strResult;
  m_strText = CombinedTextToShown(m_strResult);
  UpdateData(FALSE);
  OnTextChanged();
  UpdateInsertButton();
  return TRUE;
}

// Unlike the join list's editor, this one does not check the bracketed names; it refuses just an
// entry that m_pExisting already has among its link captions. m_strResult changes after that test,
// so a refused text leaves the old result in place.
void CJointDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  const CString strStored = CombinedTextToStored(m_strText);
  // An entry edited without a change is the entry itself, not a duplicate.
  const BOOL bOwn = !m_bAdd && strStored == m_strStart;
  if (m_pExisting != NULL && !bOwn) {
    const CStringList& existing = m_pExisting->GetLinkCaptions();
    for (POSITION pos = existing.GetHeadPosition(); pos != NULL;) {
      if (existing.GetNext(pos) == strStored) {
        AfxMessageBox(IDS_DB_COMBINED_EXISTS, MB_OK | MB_ICONEXCLAMATION);
        return;
      }
    }
  }
  m_strResult = strStored;
  EndDialog(IDOK);
}

// strText goes in as the stored entry and is replaced just on IDOK; after a cancel the caller
// still has the old text.
INT_PTR ComposeLinkEntry(CWnd* pParent, const CStringList& fieldNames, CString& strText, CWxDoc* pDoc, BOOL bNew) {
  CJointDlg dlg(pParent);
  dlg.SetFieldNames(fieldNames);
  dlg.SetText(strText);
  dlg.SetTarget(pDoc, bNew);
  const INT_PTR nResult = dlg.DoModal();
  if (nResult == IDOK) strText = dlg.GetText();
  return nResult;
}

// ---------------------------------------------------------------------------
// The join list

BEGIN_MESSAGE_MAP(CDBJointListDlg, CDialogHelp)
ON_LBN_SELCHANGE(IDC_DB_JOINT_LIST, UpdateButtons)
ON_BN_CLICKED(IDC_DB_JOINT_DOWN, OnDown)
ON_BN_CLICKED(IDC_DB_JOINT_UP, OnUp)
ON_BN_CLICKED(IDC_DB_JOINT_ADD, OnAdd)
ON_BN_CLICKED(IDC_DB_JOINT_DELETE, OnDelete)
ON_BN_CLICKED(IDC_DB_JOINT_EDIT, OnEdit)
END_MESSAGE_MAP()

CDBJointListDlg::CDBJointListDlg()
    : CDialogHelp(IDD_DB_JOINT_LIST, NULL), m_pDeleted(NULL), m_nHiddenCount(0), m_pLabelDoc(NULL) {}

// Frees the list itself and not the columns it points to, which CPtrList does not own.
CDBJointListDlg::~CDBJointListDlg() { delete m_pDeleted; }

void CDBJointListDlg::DoDataExchange(CDataExchange* pDX) {
  CDialogHelp::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_DB_JOINT_LIST, m_listColumns);
}

BOOL CDBJointListDlg::OnInitDialog() {
  m_btnUp.SubclassBitmapButton(IDC_DB_JOINT_UP, this, IDB_DB_JOINT_UP, kArrowFace);
  m_btnDown.SubclassBitmapButton(IDC_DB_JOINT_DOWN, this, IDB_DB_JOINT_DOWN, kArrowFace);
  CDialogHelp::OnInitDialog();
  m_nHiddenCount = 0;
  FillList();
  // Clears the whole selection first, since the list allows several selected entries.
  // UpdateButtons goes by the caret, so the caret is set along with the selection.
  m_listColumns.SetSel(-1, FALSE);
  if (m_listColumns.GetCount() > 0) m_listColumns.SetSel(0, TRUE);
  m_listColumns.SetCaretIndex(0);
  // Starts each run of the dialog with an empty record of deletions, after freeing one left from
  // an earlier run.
  delete m_pDeleted;
  m_pDeleted = new CPtrList(10);
  UpdateButtons();
  return TRUE;
}

// Shows the combined columns of the join items that belong to the current table and database path,
// with the column pointer as item data. Plain columns are left out but counted, because the editor
// is given positions that include them.
void CDBJointListDlg::FillList() {
  CDBMerge* pMerge = m_pLabelDoc != NULL ? m_pLabelDoc->GetDatabaseLink() : NULL;
  CDBDoc* pDB = pMerge != NULL ? pMerge->GetDBDoc() : NULL;
  if (pDB == NULL) return;
  const CString strTable = pDB->GetTableNameA();
  for (POSITION pos = pMerge->m_joint.m_items.GetHeadPosition(); pos != NULL;) {
    CDBJointItem* pItem = (CDBJointItem*)pMerge->m_joint.m_items.GetNext(pos);
    if (pItem->m_strTable != strTable || pItem->m_strDatabasePath != pDB->m_strPath) continue;
    for (POSITION c = pItem->m_columns.GetHeadPosition(); c != NULL;) {
      CDBJointColumn* pColumn = (CDBJointColumn*)pItem->m_columns.GetNext(c);
      if (pColumn->m_wKind == DBJOINT_COLUMN) {
        ++m_nHiddenCount;
        continue;
      }
      const int nEntry = m_listColumns.AddString(pColumn->m_strName);
      if (nEntry >= 0) m_listColumns.SetItemDataPtr(nEntry, pColumn);
    }
  }
}

// Works from the caret and not from the selection. With 4 entries and the caret on the last, Down
// is off while Up, Delete and Edit are on.
void CDBJointListDlg::UpdateButtons() {
  if (m_listColumns.m_hWnd == NULL) return;
  const int n = m_listColumns.GetCount();
  // An empty list answers caret 0 on some systems: no entry, no caret.
  const int c = n > 0 ? m_listColumns.GetCaretIndex() : -1;
  struct {
    UINT nId;
    BOOL bEnable;
    BOOL bPrevious;  // where the focus goes when the button loses it
  } const rules[] = {
      {IDC_DB_JOINT_DOWN, c >= 0 && c < n - 1, FALSE},
      {IDC_DB_JOINT_UP, c > 0, TRUE},
      {IDC_DB_JOINT_DELETE, c >= 0, FALSE},
      {IDC_DB_JOINT_EDIT, c >= 0, FALSE},
  };
  for (const auto& rule : rules) {
    HWND hButton = ::GetDlgItem(m_hWnd, (int)rule.nId);
    if (hButton == NULL) continue;
    // The focus has to leave the button before it is disabled, or the keyboard would be stuck on a
    // dead control. A nonzero value asks WM_NEXTDLGCTL for the previous control, 0 for the next.
    if (!rule.bEnable && ::GetFocus() == hButton) ::SendMessage(m_hWnd, WM_NEXTDLGCTL, rule.bPrevious, 0);
    ::EnableWindow(hButton, rule.bEnable);
  }
}

// Moves the caret's entry by nDelta and does nothing at the ends of the list. The target position
// holds in both directions: taking B out of A, B, C leaves A, C, and inserting it at 2 gives A, C,
// B.
void CDBJointListDlg::MoveCurrent(int nDelta) {
  const int n = m_listColumns.GetCount();
  const int c = n > 0 ? m_listColumns.GetCaretIndex() : -1;
  const int nTo = c + nDelta;
  if (c < 0 || nTo < 0 || nTo >= n) return;
  CString strText;
  m_listColumns.GetText(c, strText);
  // The pointer to the join column must be read before the entry goes; it is set again at the new
  // place.
  void* pData = m_listColumns.GetItemDataPtr(c);
  m_listColumns.DeleteString(c);
  m_listColumns.InsertString(nTo, strText);
  m_listColumns.SetItemDataPtr(nTo, pData);
  m_listColumns.SetSel(-1, FALSE);
  m_listColumns.SetSel(nTo, TRUE);
  m_listColumns.SetCaretIndex(nTo);
  UpdateButtons();
}

void CDBJointListDlg::OnDown() { MoveCurrent(1); }

void CDBJointListDlg::OnUp() { MoveCurrent(-1); }

// On OK the editor has already written into m_listColumns itself, so just the buttons need
// refreshing. The join is not touched until this dialog's own OnOK.
BOOL CDBJointListDlg::RunEditor(BOOL bAdd, int nPosition) {
  CDBCombinedFieldDlg dlg(this);
  dlg.SetTarget(m_pLabelDoc, bAdd);
  dlg.m_nIndex = nPosition;
  dlg.m_pTargetList = &m_listColumns;
  if (dlg.DoModal() != IDOK) return FALSE;
  UpdateData(FALSE);
  UpdateButtons();
  return TRUE;
}

void CDBJointListDlg::OnAdd() {
  if (m_pLabelDoc == NULL) return;
  // The position behind the last column, hidden ones included: 3 hidden and 2 shown give 5.
  if (RunEditor(TRUE, m_listColumns.GetCount() + m_nHiddenCount)) {
    // The new entry becomes the current one.
    const int nNew = m_listColumns.GetCount() - 1;
    m_listColumns.SetSel(-1, FALSE);
    m_listColumns.SetSel(nNew, TRUE);
    m_listColumns.SetCaretIndex(nNew);
    UpdateButtons();
  }
}

void CDBJointListDlg::OnEdit() {
  if (m_pLabelDoc == NULL) return;
  const std::vector<int> selected = SelectedEntries(m_listColumns);
  if (selected.empty()) return;
  // Of several selected entries the first is edited. Entry 1 with 3 hidden columns is passed as 4,
  // and the editor takes its own count off again.
  RunEditor(FALSE, selected.front() + m_nHiddenCount);
}

// Takes the entries out of the list but keeps their columns in m_pDeleted. They are freed in OnOK,
// so that Cancel can leave the join as it was.
void CDBJointListDlg::OnDelete() {
  const std::vector<int> selected = SelectedEntries(m_listColumns);
  // From the last to the first, so the positions still to remove hold.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    void* pData = m_listColumns.GetItemDataPtr(*it);
    m_listColumns.DeleteString(*it);
    if (m_pDeleted != NULL) m_pDeleted->AddTail(pData);
  }
  UpdateButtons();
}

// The order matters: the join is first updated from the list, then the deleted columns are taken
// out of the items, and their memory is freed last. The list box can still be read after the base
// OnOK, which ends the modal loop without destroying the window.
void CDBJointListDlg::OnOK() {
  CDialogHelp::OnOK();
  CDBMerge* pMerge = m_pLabelDoc != NULL ? m_pLabelDoc->GetDatabaseLink() : NULL;
  if (pMerge != NULL) {
    pMerge->m_joint.SetDBDoc(pMerge->GetDBDoc());
    pMerge->m_joint.UpdateJointFromListBox(&m_listColumns);
  }
  if (m_pDeleted != NULL) {
    for (POSITION pos = m_pDeleted->GetHeadPosition(); pos != NULL;) {
      void* p = m_pDeleted->GetNext(pos);
      // Null stands for an entry added and removed in the same run, which never had a column;
      // LB_ERR is the list box's error answer and not a pointer.
      if (p == NULL || p == (void*)(INT_PTR)LB_ERR) continue;
      // No item keeps a column that goes (the list showed the combined
      // columns of every item of the table).
      if (pMerge != NULL) {
        for (POSITION i = pMerge->m_joint.m_items.GetHeadPosition(); i != NULL;) {
          CObList& columns = ((CDBJointItem*)pMerge->m_joint.m_items.GetNext(i))->m_columns;
          POSITION found = columns.Find(static_cast<CDBJointColumn*>(p));
          if (found != NULL) columns.RemoveAt(found);
        }
      }
      // The cast is needed so that the column's destructor runs; the list holds bare void
      // pointers.
      delete (CDBJointColumn*)p;
    }
  }
  delete m_pDeleted;
  // Reset so that the destructor does not free the list a second time.
  m_pDeleted = NULL;
}

void CDBJointListDlg::OnCancel() {
  CDialogHelp::OnCancel();
  // The deleted columns still belong to the unchanged join item.
  delete m_pDeleted;
  m_pDeleted = NULL;
}
