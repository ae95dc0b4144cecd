// The field-binding dialog.
#include "editor/view/DBFieldLinkDlg.h"

#include "editor/database/DBMerge.h"
#include "editor/database/DBMergeHelpers.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/WxObj.h"
#include "editor/text/TextObj.h"
#include "platform/common/ProcAddress.h"
#include "platform/wxres42/resource.h"

namespace {

// Binds the objects of a label document to database fields through a two-column grid. OnInitDialog
// fills the field set from the document's merge link, adds one row per eligible object and notes
// each object's field in m_mapLinks. While the dialog is up, edits change only that map:
// BeforeEdit supplies a row's list and AfterEdit stores the pick. The objects themselves are left
// alone until OnOK walks the map and assigns the fields. The map holds plain pointers, its keys to
// the document's objects and its values to items of m_fieldSet.
const int kUndoStepBindFields = 1215;
const int kUndoActionChange = 3;
const DWORD kTextMask = 0x40EFF;
const DWORD kStateFromStyle = 0x02;

// The first call only measures, the second fills the string. The source length is passed
// explicitly, so no terminator is counted, and an empty string gives n = 0 and skips the second
// call.
std::wstring LinkWiden(const CString& s) {
  int n = ::MultiByteToWideChar(CP_ACP, 0, s, s.GetLength(), NULL, 0);
  std::wstring w((size_t)n, L'\0');
  if (n > 0) ::MultiByteToWideChar(CP_ACP, 0, s, s.GetLength(), &w[0], n);
  return w;
}

DWORD LinkObjectMask(CWxObj* pObj) { return (DWORD)pObj->QueryInfo(14, 0, NULL); }

// The first-cell text of a listed object.
CString LinkRowText(CWxObj* pObj) {
  CString strText;
  // A bound object is listed by its field, ahead of any text or name of its own. The field pointer
  // alone is not enough: query 15 must answer non-zero too.
  if (pObj->QueryInfo(15, 0, NULL) != 0 && pObj->m_pField != NULL) {
    strText.Format("[%s]", (LPCSTR)pObj->m_pField->GetDisplayName());
    return strText;
  }
  if (pObj->IsKindOf(RUNTIME_CLASS(CTextObj))) {
    CString strAll;
    pObj->GetText(strAll);
    // Only the first line goes into the cell, and a tab ends it as well: "Net weight", a tab, "kg"
    // is listed as "Net weight" in quotes. Text that begins with a line break is cut to nothing
    // and falls through to the object's name.
    int nEnd = strAll.FindOneOf("\n\r\t");
    if (nEnd >= 0) strAll = strAll.Left(nEnd);
    if (!strAll.IsEmpty()) {
      strText.Format("\"%s\"", (LPCSTR)strAll);
      return strText;
    }
  }
  strText = pObj->m_strName;
  if (strText.IsEmpty()) strText = pObj->GetTypeNameString();
  return strText;
}

}  // namespace

void BuildFieldLinkRows(CWxDoc* pDoc, CDBFieldSet& fieldSet, std::vector<FIELD_LINK_ROW>& rows) {
  rows.clear();
  CWxObjList* pList = pDoc != NULL ? pDoc->GetObjectList() : NULL;
  if (pList == NULL) return;
  for (CWxObj* pObj = FindObjectInList(pList, 14, NULL, FALSE, NULL); pObj != NULL;
       pObj = FindObjectInList(pList, 14, pObj, FALSE, NULL)) {
    if (pObj->m_dwFlags & WXOBJ_LOCKED) continue;
    // Both the state bit and m_bFromStyle must be set to leave the object out; either one alone
    // keeps it listed.
    if ((pObj->m_dwFlags & kStateFromStyle) && pObj->m_bFromStyle) continue;
    FIELD_LINK_ROW row = {pObj, LinkRowText(pObj), NULL};
    if (pObj->QueryInfo(15, 0, NULL) != 0 && pObj->m_pField != NULL) {
      const CString strBound = pObj->m_pField->GetDisplayName();
      for (int i = 0; i < fieldSet.GetItemCount(); ++i) {
        CDBFieldItem* pItem = fieldSet.GetItem(i);
        // The bound field is not itself an item of this set, so it is found again by display name.
        // The first item with that name and an allowed type wins; without one, pItem stays null
        // and the row opens as having no field.
        if (pItem->GetDisplayName() == strBound && IsColumnTypeAllowed(LinkObjectMask(pObj), pItem->GetType())) {
          row.pItem = pItem;
          break;
        }
      }
    }
    rows.push_back(row);
  }
}

CString BuildFieldLinkList(CWxObj* pObj, CDBFieldSet& fieldSet) {
  CString strNone;
  strNone.LoadString(IDS_KIND_NONE);
  CString strList = "#0;" + strNone;
  for (int i = 0; i < fieldSet.GetItemCount(); ++i) {
    CDBFieldItem* pItem = fieldSet.GetItem(i);
    if (!IsColumnTypeAllowed(LinkObjectMask(pObj), pItem->GetType())) continue;
    CString strEntry;
    // The number is the item's place in the whole set, not among the allowed ones: if the second
    // of three items is refused, the entries are #1 and #3. AfterEdit relies on this when it turns
    // the number back into an index.
    strEntry.Format("|#%d;%s", i + 1, (LPCSTR)pItem->GetDisplayName());
    strList += strEntry;
  }
  return strList;
}

BEGIN_MESSAGE_MAP(CDBFieldLinkDlg, CDialogHelp)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CDBFieldLinkDlg::CDBFieldLinkDlg(CWxDoc* pDoc, CWnd* pParent)
    : CDialogHelp(IDD_DB_FIELD_LINK, pParent), m_pLabelDoc(pDoc), m_mapLinks(10), m_grid(NULL) {
  // MFC wants the table sized while the map is still empty, hence here and not after the first
  // SetAt.
  m_mapLinks.InitHashTable(17);
}

CDBFieldLinkDlg::~CDBFieldLinkDlg() {
  if (m_grid != NULL) m_grid->Destroy();
}

// Swaps the template's placeholder control for a grid with the same rectangle, styles, help id,
// control id and place in the window order. On failure m_grid stays null and the module is
// released; on success the module stays loaded, since the grid's code lives in it.
BOOL CDBFieldLinkDlg::CreateGrid() {
  CWnd* pPlace = GetDlgItem(IDC_DBLINK_GRID);
  HMODULE hModule = ::LoadLibraryW(L"WxGrid.dll");
  PFN_WXGRID_CREATE pfnCreate = hModule != NULL ? GetProcAs<PFN_WXGRID_CREATE>(hModule, "WxGridCreate") : NULL;
  if (pPlace == NULL || pfnCreate == NULL) {
    if (hModule != NULL) ::FreeLibrary(hModule);
    return FALSE;
  }
  CRect rc;
  pPlace->GetWindowRect(&rc);
  ScreenToClient(&rc);
  const DWORD dwHelp = (DWORD)::GetWindowContextHelpId(pPlace->m_hWnd);
  m_grid = pfnCreate(m_hWnd, &rc, IDC_DBLINK_GRID, (DWORD)pPlace->GetStyle() | WS_VISIBLE);
  if (m_grid == NULL) {
    ::FreeLibrary(hModule);
    return FALSE;
  }
  HWND hGrid = m_grid->GetHwnd();
  ::SetWindowLongPtrA(hGrid, GWL_EXSTYLE, (LONG_PTR)pPlace->GetExStyle());
  ::SetWindowContextHelpId(hGrid, dwHelp);
  ::SetWindowPos(hGrid, pPlace->m_hWnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Destroyed only now, because its styles and its window handle as the insertion point were
  // needed above.
  pPlace->DestroyWindow();
  // Connected with m_grid already set, as the event handlers use it without a test.
  m_grid->SetEvents(this);
  return TRUE;
}

BOOL CDBFieldLinkDlg::OnInitDialog() {
  CDialogHelp::OnInitDialog();
  // A shared icon of the resource library: the static does not own it.
  SendDlgItemMessage(IDC_DBLINK_ICON, STM_SETICON,
                     (WPARAM)::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCE(IDI_DBLINK)), 0);
  CDBMerge* pMerge = m_pLabelDoc != NULL ? m_pLabelDoc->GetDatabaseLink() : NULL;
  if (pMerge == NULL || !pMerge->HasRecords()) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  if (!CreateGrid()) {
    CString strText;
    AfxFormatString1(strText, IDS_DB_GRID_MISSING, "Vsflex7.ocx");
    AfxMessageBox(strText, MB_OK | MB_ICONSTOP);
    EndDialog(IDCANCEL);
    return TRUE;
  }
  m_grid->SetFixedCols(0);
  m_grid->SetFixedRows(1);
  m_grid->SetCols(2);
  m_grid->SetEditable(2);
  m_grid->SetColWidth(0, 2500);
  m_grid->SetColWidth(1, 2500);
  CString strHeader;
  strHeader.LoadString(IDS_DBLINK_OBJECT);
  m_grid->SetTextMatrix(0, 0, LinkWiden(strHeader).c_str());
  strHeader.LoadString(IDS_DBLINK_FIELD);
  m_grid->SetTextMatrix(0, 1, LinkWiden(strHeader).c_str());

  // The set has to be complete before the rows are built: the rows, and then the map, keep
  // pointers to its items.
  m_fieldSet.InitFromMerge(pMerge);
  m_fieldSet.FillFromColumns(kTextMask, pMerge);

  m_mapLinks.RemoveAll();
  m_grid->SetRows(1);
  std::vector<FIELD_LINK_ROW> rows;
  BuildFieldLinkRows(m_pLabelDoc, m_fieldSet, rows);
  for (const FIELD_LINK_ROW& row : rows) {
    const long nRow = m_grid->GetRows();
    m_grid->SetRows(nRow + 1);
    m_grid->SetTextMatrix(nRow, 0, LinkWiden(row.strText).c_str());
    // The row carries its object, which is how the edit handlers get from a row number back to the
    // map's key.
    m_grid->SetRowData(nRow, (LONG_PTR)row.pObj);
    // Unbound objects are entered too, with a null field, so that OnOK visits every row.
    m_mapLinks.SetAt(row.pObj, row.pItem);
  }
  if (!rows.empty()) m_grid->Select(1, 0, 1, 0);
  for (long nRow = 1; nRow < m_grid->GetRows(); ++nRow)
    if (CWxObj* pObj = (CWxObj*)m_grid->GetRowData(nRow)) BuildRowList(pObj, nRow, TRUE);
  // BuildRowList moves the selection to each row it fills, so it is put back on the first object.
  if (!rows.empty()) m_grid->Select(1, 0, 1, 0);
  return TRUE;
}

void CDBFieldLinkDlg::BuildRowList(CWxObj* pObj, long nRow, BOOL bSetText) {
  if (m_grid == NULL) return;
  CString strList = BuildFieldLinkList(pObj, m_fieldSet);
  m_grid->Select(nRow, 1, nRow, 1);
  m_grid->SetComboList(LinkWiden(strList).c_str());
  if (!bSetText) return;
  void* pItem = NULL;
  // Lookup leaves pItem as it is when the key is absent, so the NULL above reads as no field.
  m_mapLinks.Lookup(pObj, pItem);
  CString strText;
  if (pItem != NULL)
    strText = ((CDBFieldItem*)pItem)->GetDisplayName();
  else
    strText.LoadString(IDS_KIND_NONE);
  m_grid->SetTextMatrix(nRow, 1, LinkWiden(strText).c_str());
}

void CDBFieldLinkDlg::BeforeEdit(long row, long col, BOOL* pCancel) {
  if (col == 0) {
    if (pCancel != NULL) *pCancel = TRUE;
    return;
  }
  // The grid has one combo list at a time and each object allows its own field types, so the list
  // is rebuilt for the row about to be edited.
  if (CWxObj* pObj = (CWxObj*)m_grid->GetRowData(row)) BuildRowList(pObj, row, FALSE);
}

void CDBFieldLinkDlg::AfterEdit(long row, long /*col*/) {
  CWxObj* pObj = (CWxObj*)m_grid->GetRowData(row);
  if (pObj == NULL) return;
  const long nData = m_grid->GetComboData();
  // Entries count from 1 with 0 for no field: 3 picks the item at index 2. A number outside the
  // set also counts as no field.
  CDBFieldItem* pItem = nData > 0 && nData <= m_fieldSet.GetItemCount() ? m_fieldSet.GetItem(nData - 1) : NULL;
  m_mapLinks.SetAt(pObj, pItem);
}

void CDBFieldLinkDlg::ChooseField(long nRow, long nEntry) {
  CWxObj* pObj = m_grid != NULL ? (CWxObj*)m_grid->GetRowData(nRow) : NULL;
  if (pObj == NULL) return;
  CDBFieldItem* pItem = nEntry > 0 && nEntry <= m_fieldSet.GetItemCount() ? m_fieldSet.GetItem(nEntry - 1) : NULL;
  m_mapLinks.SetAt(pObj, pItem);
  BuildRowList(pObj, nRow, TRUE);
}

void CDBFieldLinkDlg::OnOK() {
  CDBMerge* pMerge = m_pLabelDoc->GetDatabaseLink();
  const BOOL bShow = IsMergeDisplayOn();
  // Kept outside the loop and passed by address, so that the objects share one undo step.
  int nStep = kUndoStepBindFields;
  for (POSITION pos = m_mapLinks.GetStartPosition(); pos != NULL;) {
    void* pKey = NULL;
    void* pValue = NULL;
    m_mapLinks.GetNextAssoc(pos, pKey, pValue);
    CWxObj* pObj = (CWxObj*)pKey;
    CDBFieldItem* pItem = (CDBFieldItem*)pValue;
    // The present binding, compared by the field's display name: the
    // dialog's items are copies of the engine's.
    const BOOL bSame = pItem != NULL ? (pObj->m_pField != NULL && pObj->QueryInfo(15, 0, NULL) != 0 &&
                                        pObj->m_pField->GetDisplayName() == pItem->GetDisplayName())
                                     : (pObj->m_pField == NULL || pObj->QueryInfo(15, 0, NULL) == 0);
    // An unchanged binding gets no undo record and does not mark the document modified, but its
    // shown value is still fetched anew from the merge.
    if (bSame) {
      pObj->ClearMergeValue();
      pObj->MergeField(pMerge, bShow);
      continue;
    }
    pObj->Invalidate(NULL);
    // Recorded before AssignField, while the object still has its old binding.
    m_pLabelDoc->RecordUndoInStep(pObj, kUndoActionChange, &nStep);
    if (pMerge != NULL && pMerge->AssignField(pObj, pItem)) {
      pObj->ClearMergeValue();
      pObj->MergeField(pMerge, bShow);
      m_pLabelDoc->SetModifiedFlag(TRUE);
    }
    pObj->SetLayoutStyleFlag(FALSE);
  }
  m_pLabelDoc->UpdateAllViews(NULL);
  CDialogHelp::OnOK();
}

void CDBFieldLinkDlg::OnDestroy() {
  if (m_grid != NULL) {
    m_grid->Destroy();
    // Cleared so that the destructor does not destroy the grid a second time.
    m_grid = NULL;
  }
  CDialogHelp::OnDestroy();
}
