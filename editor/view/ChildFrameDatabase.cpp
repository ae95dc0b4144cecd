// The database commands of a label window and the routine that opens a
// database for its label, which the frame's commands, the main window, the
// label document and files dropped on the label view share; and the frame's
// database pane (the database window in row 1 of the main splitter, whose
// views own the database document once they are attached to it).
// Without a database pane (no splitter registered its rows, or the grid
// control cannot be made) the frame owns the document it makes and loads
// the records of a text source's own table itself.
#include "editor/database/DBDoc.h"
#include "editor/database/DBMerge.h"
#include "editor/database/DBMergeEx.h"
#include "editor/dbviews/DBMainWnd.h"
#include "editor/dbviews/DBView.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/WxDoc.h"
#include "editor/view/ChildFrame.h"
#include "editor/view/DBFieldLinkDlg.h"
#include "editor/view/DBFileDialog.h"
#include "editor/view/DBGridDlg.h"
#include "editor/view/DBTextImport.h"
#include "editor/view/WxViewPrint.h"
#include "platform/wxres42/resource.h"

namespace {

// What the property dock is told after the label's database changed:
// message 1151 with wParam 0x8000, lParam 1 (opened) or -1 (closed); wParam
// 1 after the field bindings changed.
const UINT kPropertyDockDatabaseMsg = 1151;
const WPARAM kPropertyDockDatabaseFlag = 0x8000;

void TellPropertyDock(WPARAM wParam, LPARAM lState) {
  if (CViewPrintServices* pServices = GetViewPrintServices())
    pServices->PostToPropertyDock(kPropertyDockDatabaseMsg, wParam, lState);
}
void TellPropertyDock(LPARAM lState) { TellPropertyDock(kPropertyDockDatabaseFlag, lState); }

// Some object of the label is bound to a database field (query 15).
BOOL HasBoundFields(CWxDoc* pDoc) {
  CLayoutPageList* pPages = pDoc->GetPageList();
  for (int i = 0; pPages != NULL && i < pPages->GetCount(); ++i) {
    CLayoutPage* pPage = pPages->GetPage(i);
    for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos != NULL;)
      if (pPage->m_objects.GetNextObj(pos)->QueryInfo(15, 0, NULL) != 0) return TRUE;
  }
  return FALSE;
}

// Some object of the current page that can take fields (query 14) is bound
// (query 15).
BOOL PageHasBoundObject(CWxDoc* pDoc) {
  CWxObjList* pList = pDoc->GetObjectList();
  for (POSITION pos = pList != NULL ? pList->GetHeadPosition() : NULL; pos != NULL;) {
    CWxObj* pObj = pList->GetNextObj(pos);
    if (pObj->QueryInfo(14, 0, NULL) != 0 && pObj->QueryInfo(15, 0, NULL) != 0) return TRUE;
  }
  return FALSE;
}

BOOL PageHasFieldObject(CWxDoc* pDoc) {
  CWxObjList* pList = pDoc->GetObjectList();
  for (POSITION pos = pList != NULL ? pList->GetHeadPosition() : NULL; pos != NULL;)
    if (pList->GetNextObj(pos)->QueryInfo(14, 0, NULL) != 0) return TRUE;
  return FALSE;
}

BOOL AskOkCancel(UINT nID, LPCTSTR lpszArg) {
  CString strText;
  AfxFormatString1(strText, nID, lpszArg);
  return AfxMessageBox(strText, MB_OKCANCEL) == IDOK;
}

// The engine takes the document as its database in the merge state. The
// registered label document's engine knows the merge states; a plain
// engine builds its field set from the document.
BOOL BindEngine(CDBMerge* pMerge, CDBDoc* pDBDoc, CChildFrame* pFrame, int nMode) {
  if (CDBMergeEx* pEx = DYNAMIC_DOWNCAST(CDBMergeEx, pMerge)) return pEx->BindDatabase(pDBDoc, pFrame, nMode);
  return pMerge->BuildFieldSet(pDBDoc, pFrame);
}

BOOL RebindEngine(CDBMerge* pMerge, CDBDoc* pDBDoc, int nMode) {
  if (CDBMergeEx* pEx = DYNAMIC_DOWNCAST(CDBMergeEx, pMerge)) return pEx->SetMergeStateAndRebind(pDBDoc, nMode);
  return pMerge->RebindFromDocument(pDBDoc);
}

// The records of the opened source. The database window's grid loads them
// when the document reloads it after the open (a workbook or database
// through the record-source dialog); without the grid, a text file's own
// table is loaded here. FALSE when no records could be read.
BOOL LoadRecords(CDBDoc* pDBDoc) {
  if (pDBDoc->HasRecords()) return TRUE;
  if (pDBDoc->FindGridView() != NULL) return FALSE;
  return !pDBDoc->m_strTable.empty() && pDBDoc->OpenRecordSource() && pDBDoc->HasRecords();
}

// The document has a data source open.
BOOL IsConnected(CDBDoc* pDBDoc) { return pDBDoc != NULL && (pDBDoc->HasRecords() || !pDBDoc->m_strPath.IsEmpty()); }

// The document holds the add-in database.
BOOL HoldsAddinDatabase(CDBMerge* pMerge, CDBDoc* pDBDoc) {
  if (pDBDoc == NULL) return FALSE;
  if (pMerge != NULL && pMerge->GetMergeState() == 1) return TRUE;
  return !pDBDoc->m_strPath.IsEmpty() && pDBDoc->m_strPath.CompareNoCase(GetAddinDataPath()) == 0;
}

void SetAddinFlag(BOOL bSet) {
  CViewPrintServices* pServices = GetViewPrintServices();
  if (pServices == NULL) return;
  if (bSet)
    pServices->SetAddinFlag();
  else
    pServices->ClearAddinFlag();
}

}  // namespace

CWxDoc* CChildFrame::GetLabelDocument() { return DYNAMIC_DOWNCAST(CWxDoc, GetActiveDocument()); }

CDBDoc* CChildFrame::GetDatabaseDocument() {
  CWxDoc* pDoc = GetLabelDocument();
  CDBMerge* pMerge = pDoc != NULL ? pDoc->GetDatabaseLink() : NULL;
  return pMerge != NULL ? DYNAMIC_DOWNCAST(CDBDoc, pMerge->GetDBDoc()) : NULL;
}

// The first bound object of the page that can take fields opens the
// field-binding dialog, then the label's fields are bound again. FALSE when
// no object is bound.
BOOL CChildFrame::RebindAfterReopen(CWxDoc* pDoc) {
  if (!PageHasBoundObject(pDoc)) return FALSE;
  EditFieldBindings();
  pDoc->RebindFields();
  return TRUE;
}

void CChildFrame::BringGridToFront() {
  if (CDBMainWnd* pWnd = DYNAMIC_DOWNCAST(CDBMainWnd, GetDatabasePane(m_pMainSplit)))
    pWnd->SendMessage(WM_COMMAND, ID_DB_SHOW_GRID, 0);
}

BOOL CChildFrame::OpenDatabase(LPCTSTR lpszPath, int nMode) {
  CWxDoc* pDoc = GetLabelDocument();
  if (pDoc == NULL) return FALSE;
  CDBMerge* pMerge = pDoc->GetDatabaseLink();
  if (pMerge == NULL) pMerge = pDoc->CreateDatabaseLink();
  if (pMerge == NULL) return FALSE;
  CDBDoc* pDBDoc = pMerge->GetDBDoc();
  const BOOL bAlreadyOpen = pDBDoc != NULL;

  BOOL bFirstRowNames = TRUE;
  CString strCandidate;
  if (bAlreadyOpen) {
    BOOL bAsked = FALSE;
    if (nMode > 0 && pMerge->GetMergeState() < 1) {
      // Leaving a data-source file for the add-in database.
      CString strFile = pMerge->GetDatabasePath();
      strFile = strFile.Mid(strFile.ReverseFind('\\') + 1);
      if (!AskOkCancel(IDS_DB_SWITCH_SOURCE, strFile)) return FALSE;
      bAsked = TRUE;
    } else if (nMode < 1 && pMerge->GetMergeState() > 0) {
      // Leaving the add-in database for a data-source file.
      CString strAddin;
      strAddin.LoadString(IDS_DB_ADDIN_DISPLAY);
      if (!AskOkCancel(IDS_DB_SWITCH_SOURCE, strAddin)) return FALSE;
      bAsked = TRUE;
    }
    if (!bAsked && HasBoundFields(pDoc) && pMerge->ConfirmDatabaseChange() != IDOK) return FALSE;
    if (pMerge->GetMergeState() < 1) strCandidate = pMerge->GetDatabasePath();
    bFirstRowNames = pDBDoc->m_bFirstRowNames != 0;
  }

  CString strPath;
  BOOL bSkipTextStep = FALSE;
  if (nMode > 0) {
    // The add-in database in the application-data folder (made when it is
    // missing).
    strPath = GetAddinDataPath();
    if (strPath.IsEmpty()) return FALSE;
  } else if (lpszPath != NULL && *lpszPath != 0) {
    strPath = lpszPath;
    bFirstRowNames = bAlreadyOpen ? pDBDoc->m_bFirstRowNames != 0 : TRUE;
  } else {
    strPath = strCandidate;
    const int nIndex = ChooseDatabaseFile(strPath, bFirstRowNames);
    if (nIndex <= 0) return FALSE;
    // A file chosen under the text-file filter is taken as it is, with the
    // first-row choice of the dialog's own check box; under the other
    // filters a text file goes through the import settings below.
    bSkipTextStep = nIndex == 4;
  }

  if (nMode == 0 && !bSkipTextStep && IsTextFileName(strPath, TRUE)) {
    // The very text source the document shows already is not opened twice.
    if (bAlreadyOpen && pDBDoc->m_strPath == strPath) {
      AfxMessageBox(IDS_DB_OPEN_FAILED, MB_OK);
      return FALSE;
    }
    if (!RunTextImport(this, strPath, bFirstRowNames)) return FALSE;
  }

  BOOL bCreated = FALSE;
  if (!bAlreadyOpen) {
    if (nMode >= 2) {
      // The add-in records held in memory need no database document.
      pDoc->RefreshAllObjects(0);
      BindEngine(pMerge, NULL, this, 2);
      return TRUE;
    }
    pDBDoc = new CDBDocEx(pMerge);
    ReleaseOwnedDatabaseDoc();
    m_pOwnedDBDoc = pDBDoc;
    bCreated = TRUE;
    // The pane's views first: the document's open reloads its grid.
    if (EnsureDatabasePane() != NULL) AttachDatabaseViews(pDBDoc);
  }
  pDBDoc->m_bFirstRowNames = bFirstRowNames;

  if (bAlreadyOpen) {
    if (CDBView* pGrid = DYNAMIC_DOWNCAST(CDBView, GetDatabaseGridView())) pGrid->ResetGrid();
    // The add-in database opens without questions, made again first when
    // it is missing.
    if (nMode >= 1 && ::GetFileAttributesA(strPath) == INVALID_FILE_ATTRIBUTES) {
      CString strTable(GetAddinTableNameW().c_str());
      pDBDoc->RecreateDatabase(strPath, strTable);
    }
    BOOL bOpened;
    if (CDBDocEx* pEx = DYNAMIC_DOWNCAST(CDBDocEx, pDBDoc))
      bOpened = pEx->OpenDatabaseFile(strPath, nMode >= 1);
    else
      bOpened = pDBDoc->OpenDataSource(strPath, TRUE);
    // The add-in database's records are those of its work table.
    if (bOpened && nMode >= 1 && !pDBDoc->HasRecords()) pDBDoc->m_strTable = GetAddinTableNameW();
    if (bOpened) LoadRecords(pDBDoc);
  } else {
    pDoc->RefreshAllObjects(0);
    // The add-in database opens without questions; its table is the work
    // table of the add-in records.
    BOOL bOpened = static_cast<CDBDocEx*>(pDBDoc)->OpenForLabel(strPath, this, nMode == 1);
    if (bOpened && nMode == 1 && pDBDoc->m_strTable.empty()) pDBDoc->m_strTable = GetAddinTableNameW();
    if (bOpened && LoadRecords(pDBDoc)) BindEngine(pMerge, pDBDoc, this, nMode);
  }

  if ((pDBDoc->HasRecords() || nMode >= 2) && pMerge->GetDBDoc() == pDBDoc) {
    pDoc->ClearAllMergeValues();
    if (bAlreadyOpen) {
      if (!RebindEngine(pMerge, pDBDoc, nMode) || !RebindAfterReopen(pDoc)) pDoc->RefreshAllObjects(0);
    }
    // A new pane got its saved height when it was made.
    if (pDBDoc->FindGridView() == NULL && EnsureDatabasePane() != NULL) AttachDatabaseViews(pDBDoc);
    if (bCreated) pDoc->NotifyPropertyDock();
    BringGridToFront();
    TellPropertyDock(1);
    return TRUE;
  }

  // Nothing open: the label goes back to having no database.
  if (bAlreadyOpen) {
    TellPropertyDock(-1);
    pDoc->RefreshAllObjects(0);
  }
  if (pMerge->GetDBDoc() == pDBDoc) pMerge->SetDBDoc(NULL);
  // Clearing the engine deletes its field items; objects still bound to
  // them (the user agreed to the change) are unbound first.
  if (HasBoundFields(pDoc)) pDoc->DetachDatabase(FALSE);
  pMerge->Clear();
  if (bCreated || pDBDoc == m_pOwnedDBDoc) ReleaseOwnedDatabaseDoc();
  // The pane's views take the document they own with them.
  RemoveDatabasePane();
  return FALSE;
}

void CChildFrame::CloseDatabaseCommand() {
  CWxDoc* pDoc = GetLabelDocument();
  CDBDoc* pDBDoc = GetDatabaseDocument();
  if (pDoc == NULL || pDBDoc == NULL) return;
  CDBMerge* pMerge = pDoc->GetDatabaseLink();
  if (HasBoundFields(pDoc) && AfxMessageBox(IDS_DB_CONFIRM_CLOSE, MB_OKCANCEL) != IDOK) return;
  if (pMerge->GetMergeState() == 1) SetAddinFlag(FALSE);
  pDBDoc->CommitFormEdits();
  if (CDBView* pGrid = DYNAMIC_DOWNCAST(CDBView, GetDatabaseGridView())) pGrid->ResetGrid();
  pMerge->SetDBDoc(NULL);
  if (pDBDoc == m_pOwnedDBDoc) ReleaseOwnedDatabaseDoc();
  RemoveDatabasePane();
  TellPropertyDock(-1);
  if (CViewPrintServices* pServices = GetViewPrintServices()) pServices->SendToObjectDock(1137, 1, 0);
  // Clearing the engine deletes its field items: bound objects let go first.
  if (HasBoundFields(pDoc)) pDoc->DetachDatabase(FALSE);
  pDoc->RefreshAllObjects(0);
  pMerge->Clear();
}

void CChildFrame::ReopenDatabase() {
  CWxDoc* pDoc = GetLabelDocument();
  CDBDoc* pDBDoc = GetDatabaseDocument();
  CDBView* pGrid = DYNAMIC_DOWNCAST(CDBView, GetDatabaseGridView());
  if (pDoc == NULL || pDBDoc == NULL || pGrid == NULL) return;
  CDBMerge* pMerge = pDoc->GetDatabaseLink();
  if (HasBoundFields(pDoc) && pMerge->ConfirmDatabaseChange() != IDOK) return;
  BringGridToFront();
  if (!pGrid->ChooseRecordSource(FALSE)) return;
  TellPropertyDock(1);
  if (!RebindEngine(pMerge, pDBDoc, 0) || !RebindAfterReopen(pDoc)) pDoc->RefreshAllObjects(0);
}

void CChildFrame::ToggleAddinDatabase() {
  CWxDoc* pDoc = GetLabelDocument();
  if (pDoc == NULL) return;
  CDBDoc* pDBDoc = GetDatabaseDocument();
  CDBMerge* pMerge = pDoc->GetDatabaseLink();
  if (pDBDoc != NULL && pDBDoc->HasRecords() && pMerge->GetMergeState() == 1) {
    CloseDatabaseCommand();
    return;
  }
  OpenDatabase(NULL, 1);
  SetAddinFlag(TRUE);
}

void CChildFrame::EditFieldBindings() {
  CWxDoc* pDoc = GetLabelDocument();
  if (pDoc == NULL) return;
  CDBFieldLinkDlg dlg(pDoc, this);
  if (dlg.DoModal() == IDOK) TellPropertyDock(1, 0);
}

void CChildFrame::ShowLinkedDatabase() {
  CWxDoc* pDoc = GetLabelDocument();
  CDBMerge* pMerge = pDoc != NULL ? pDoc->GetDatabaseLink() : NULL;
  CDBDoc* pDBDoc = pMerge != NULL ? pMerge->GetDBDoc() : NULL;
  if (pDBDoc == NULL || !pDBDoc->HasRecords()) return;
  if (!pMerge->AttachChildFrame(this)) return;
  pDoc->NotifyPropertyDock();
  BringGridToFront();
}

void CChildFrame::OnOpenDatabaseCommand() { OpenDatabase(NULL, 0); }

void CChildFrame::OnOpenDatabaseAgain() {
  if (CDBDoc* pDBDoc = GetDatabaseDocument()) pDBDoc->CommitFormEdits();
  OpenDatabase(NULL, 0);
}

void CChildFrame::OnUndoDatabaseEdit() {
  if (CDBDoc* pDBDoc = GetDatabaseDocument()) pDBDoc->UndoLastEdit();
}

BOOL CChildFrame::IsDatabaseCommandEnabled(UINT nID, BOOL* pbChecked) {
  CWxDoc* pDoc = GetLabelDocument();
  CDBMerge* pMerge = pDoc != NULL ? pDoc->GetDatabaseLink() : NULL;
  CDBDoc* pDBDoc = GetDatabaseDocument();
  const BOOL bConnected = IsConnected(pDBDoc);
  const BOOL bAddin = bConnected && HoldsAddinDatabase(pMerge, pDBDoc);
  BOOL bOneView = FALSE;
  if (pDoc != NULL) {
    POSITION pos = pDoc->GetFirstViewPosition();
    bOneView = pos != NULL && (pDoc->GetNextView(pos), pos == NULL);
  }
  if (pbChecked != NULL) *pbChecked = FALSE;
  switch (nID) {
    case ID_DB_OPEN:
      return bOneView && (pDBDoc == NULL || !bConnected || bAddin);
    case ID_DB_CLOSE:
      return bConnected;
    case ID_DB_OPEN_AGAIN:
      return bConnected && !bAddin;
    case ID_DB_CHOOSE_TABLE:
      return pDBDoc != NULL && pDBDoc->CanSort();
    case ID_DB_ADDIN:
      if (pbChecked != NULL) *pbChecked = bAddin;
      return bOneView;
    case ID_DB_CLOSE_ADDIN:
      return bAddin;
    case ID_DB_EDIT_BINDINGS:
      return bConnected && PageHasFieldObject(pDoc) && pMerge != NULL && !pMerge->HasNoFieldSets();
    case ID_EDIT_UNDO:
      return pDBDoc != NULL && pDBDoc->HasUndo();
    default:
      return FALSE;
  }
}

BOOL CChildFrame::OnDatabaseFrameCommand(UINT nID, int nCode, void* pExtra) {
  switch (nID) {
    case ID_DB_OPEN:
    case ID_DB_CLOSE:
    case ID_DB_OPEN_AGAIN:
    case ID_DB_CHOOSE_TABLE:
    case ID_DB_ADDIN:
    case ID_DB_CLOSE_ADDIN:
    case ID_DB_EDIT_BINDINGS:
      break;
    case ID_DB_IMPORT: {
      // The database window's rule; the frame runs the import.
      CDBMainWnd* pWnd = DYNAMIC_DOWNCAST(CDBMainWnd, GetDatabasePane(m_pMainSplit));
      if (pWnd == NULL) return FALSE;
      if (nCode == (int)CN_UPDATE_COMMAND_UI) {
        ((CCmdUI*)pExtra)->Enable(pWnd->IsCommandEnabled(nID));
        return TRUE;
      }
      if (pWnd->IsCommandEnabled(nID))
        RunTextRecordImport(DYNAMIC_DOWNCAST(CDBDocEx, GetDatabaseDocument()), GetDatabaseGridView(), this);
      return TRUE;
    }
    case ID_EDIT_UNDO:
      // Only while the database document has something to undo; the label
      // view's own undo otherwise.
      if (GetDatabaseDocument() == NULL || !GetDatabaseDocument()->HasUndo()) return FALSE;
      break;
    default:
      return FALSE;
  }
  if (nCode == (int)CN_UPDATE_COMMAND_UI) {
    CCmdUI* pCmdUI = (CCmdUI*)pExtra;
    BOOL bChecked = FALSE;
    pCmdUI->Enable(IsDatabaseCommandEnabled(nID, &bChecked));
    if (nID == ID_DB_ADDIN) pCmdUI->SetCheck(bChecked);
    return TRUE;
  }
  if (!IsDatabaseCommandEnabled(nID, NULL)) return TRUE;
  switch (nID) {
    case ID_DB_OPEN:
      OnOpenDatabaseCommand();
      break;
    case ID_DB_CLOSE:
    case ID_DB_CLOSE_ADDIN:
      CloseDatabaseCommand();
      break;
    case ID_DB_OPEN_AGAIN:
      OnOpenDatabaseAgain();
      break;
    case ID_DB_CHOOSE_TABLE:
      ReopenDatabase();
      break;
    case ID_DB_ADDIN:
      ToggleAddinDatabase();
      break;
    case ID_DB_EDIT_BINDINGS:
      EditFieldBindings();
      break;
    case ID_EDIT_UNDO:
      OnUndoDatabaseEdit();
      break;
  }
  return TRUE;
}

LRESULT CChildFrame::OnOpenDatabaseAtom(WPARAM wParam, LPARAM) {
  const ATOM atom = (ATOM)wParam;
  char szPath[MAX_PATH + 1] = {0};
  // Paths longer than an atom name can carry are refused, not cut.
  const UINT nLen = ::GlobalGetAtomNameA(atom, szPath, sizeof(szPath));
  ::GlobalDeleteAtom(atom);
  if (nLen > 0 && nLen < 256) OpenDatabase(szPath, 0);
  return 0;
}

CChildFrame::CPaneSplitter* CChildFrame::s_pPaneSplitter = NULL;

CWnd* CChildFrame::EnsureDatabasePane() {
  CWnd* pPane = GetDatabasePane(m_pMainSplit);
  if (pPane != NULL) return DYNAMIC_DOWNCAST(CDBMainWnd, pPane);
  if (s_pPaneSplitter == NULL || m_pMainSplit == NULL || m_pMainSplit->m_hWnd == NULL) return NULL;
  RegisterDatabasePane();
  if (!s_pPaneSplitter->SplitForDatabase(m_pMainSplit)) return NULL;
  CDBMainWnd* pWnd = DYNAMIC_DOWNCAST(CDBMainWnd, GetDatabasePane(m_pMainSplit));
  if (pWnd == NULL) {
    // The row holds something else (or nothing): it goes again.
    if (GetDatabasePane(m_pMainSplit) != NULL) s_pPaneSplitter->RemoveDatabasePane(m_pMainSplit);
    return NULL;
  }
  s_pPaneSplitter->SetDatabasePaneHeight(m_pMainSplit, TRUE);
  return pWnd;
}

BOOL CChildFrame::AttachDatabaseViews(CDBDoc* pDBDoc) {
  CDBMainWnd* pWnd = DYNAMIC_DOWNCAST(CDBMainWnd, GetDatabasePane(m_pMainSplit));
  if (pWnd == NULL || pDBDoc == NULL) return FALSE;
  // A document the frame did not make (the merge engine's own) stays its
  // maker's to delete.
  if (pDBDoc != m_pOwnedDBDoc && pDBDoc->GetFirstViewPosition() == NULL) pDBDoc->m_bAutoDelete = FALSE;
  for (int i = 0; i < 2; ++i) {
    CView* pView = pWnd->m_apPanes[i];
    if (pView == NULL) continue;
    // A view already showing the document reads it again: its source may
    // have been opened anew since (a label opened into the same window).
    if (pView->GetDocument() != pDBDoc) {
      if (CDocument* pOld = pView->GetDocument()) pOld->RemoveView(pView);
      pDBDoc->AddView(pView);
    }
    pView->SendMessage(WM_INITIALUPDATE);
  }
  // The views own the document now; it closes with the last of them.
  if (m_pOwnedDBDoc == pDBDoc) m_pOwnedDBDoc = NULL;
  return TRUE;
}

CView* CChildFrame::GetDatabaseGridView() {
  CDBMainWnd* pWnd = DYNAMIC_DOWNCAST(CDBMainWnd, GetDatabasePane(m_pMainSplit));
  return pWnd != NULL ? pWnd->GetGridView() : NULL;
}

void CChildFrame::RemoveDatabasePane() {
  if (GetDatabasePane(m_pMainSplit) == NULL) return;
  if (CDBView* pGrid = DYNAMIC_DOWNCAST(CDBView, GetDatabaseGridView())) pGrid->RestoreEditorMenu();
  if (s_pPaneSplitter != NULL)
    s_pPaneSplitter->RemoveDatabasePane(m_pMainSplit);
  else
    m_pMainSplit->DeleteRow(1);
}

void CChildFrame::ReleaseOwnedDatabaseDoc() {
  CDBDoc* pDBDoc = m_pOwnedDBDoc;
  m_pOwnedDBDoc = NULL;
  if (pDBDoc == NULL) return;
  CDBMerge* pMerge = pDBDoc->GetMergeLink();
  if (pMerge != NULL && pMerge->GetDBDoc() == pDBDoc) pMerge->SetDBDoc(NULL);
  // Unlinked here: the document's destructor has no engine to look at.
  pDBDoc->m_pMerge = NULL;
  delete pDBDoc;
}

void CChildFrame::PostNcDestroy() {
  ReleaseOwnedDatabaseDoc();
  CMDIChildWnd::PostNcDestroy();
}
