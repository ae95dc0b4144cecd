// Opening a database for the label of a child frame: the routine the
// frame's database commands, the main window, the label document and files
// dropped on the label view share, and the frame's database pane (the
// database window in row 1 of the main splitter, whose views own the
// database document once they are attached to it).
//
// Not here yet: the data-source file dialog, the text-import settings
// dialog and the field-binding dialog. Until they come:
//  - without a path (the file dialog asks for one) nothing is opened, and a
//    label that has a database document is not switched to the add-in
//    records held in memory (mode 2);
//  - a text source is opened as it is, its first row holding the names (the
//    text-import dialog decides both once it exists);
//  - a re-open that finds a bound object rebinds the label's fields without
//    first showing the field-binding dialog.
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
#include "editor/view/WxViewPrint.h"
#include "platform/wxres42/resource.h"

namespace {

// What the property dock is told after the label's database changed:
// message 1151 with wParam 0x8000, lParam 1 (opened) or -1 (closed).
const UINT kPropertyDockDatabaseMsg = 1151;
const WPARAM kPropertyDockDatabaseFlag = 0x8000;

void TellPropertyDock(LPARAM lState) {
  if (CViewPrintServices* pServices = GetViewPrintServices())
    pServices->PostToPropertyDock(kPropertyDockDatabaseMsg, kPropertyDockDatabaseFlag, lState);
}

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

}  // namespace

BOOL CChildFrame::OpenDatabase(LPCTSTR lpszPath, int nMode) {
  CWxDoc* pDoc = DYNAMIC_DOWNCAST(CWxDoc, GetActiveDocument());
  if (pDoc == NULL) return FALSE;
  // The file dialog (no path) comes with the database window.
  if (nMode == 0 && (lpszPath == NULL || *lpszPath == 0)) return FALSE;
  CDBMerge* pMerge = pDoc->GetDatabaseLink();
  if (pMerge == NULL) pMerge = pDoc->CreateDatabaseLink();
  if (pMerge == NULL) return FALSE;
  CDBDoc* pDBDoc = pMerge->GetDBDoc();
  const BOOL bAlreadyOpen = pDBDoc != NULL;
  if (nMode >= 2) {
    // The add-in records held in memory. Switching a label with an open
    // database document to them comes with the database window.
    if (bAlreadyOpen) return FALSE;
    pDoc->RefreshViews();
    BindEngine(pMerge, NULL, this, 2);
    return TRUE;
  }
  // Mode 1: the add-in database in the application-data folder (made when
  // it is missing).
  CString strAddinPath = nMode == 1 ? GetAddinDataPath() : CString();
  if (nMode == 1 && strAddinPath.IsEmpty()) return FALSE;

  int nFirstRowNames = 1;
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
    nFirstRowNames = pDBDoc->m_bFirstRowNames;
  }

  CString strPath = nMode == 1 ? strAddinPath : CString(lpszPath);
  if (nMode == 0 && IsTextFileName(strPath, TRUE)) {
    // The very text source the document shows already is not opened twice.
    if (bAlreadyOpen && pDBDoc->m_strPath == strPath) {
      AfxMessageBox(IDS_DB_OPEN_FAILED, MB_OK);
      return FALSE;
    }
    nFirstRowNames = 1;
  }

  BOOL bCreated = FALSE;
  if (!bAlreadyOpen) {
    pDBDoc = new CDBDocEx(pMerge);
    ReleaseOwnedDatabaseDoc();
    m_pOwnedDBDoc = pDBDoc;
    bCreated = TRUE;
    // The pane's views first: the document's open reloads its grid.
    if (EnsureDatabasePane() != NULL) AttachDatabaseViews(pDBDoc);
  }
  pDBDoc->m_bFirstRowNames = nFirstRowNames;

  if (bAlreadyOpen) {
    BOOL bOpened;
    if (CDBDocEx* pEx = DYNAMIC_DOWNCAST(CDBDocEx, pDBDoc))
      bOpened = pEx->OpenDatabaseFile(strPath, FALSE);
    else
      bOpened = pDBDoc->OpenDataSource(strPath, TRUE);
    if (bOpened) LoadRecords(pDBDoc);
  } else {
    pDoc->RefreshViews();
    // The add-in database opens without questions; its table is the work
    // table of the add-in records.
    BOOL bOpened = static_cast<CDBDocEx*>(pDBDoc)->OpenForLabel(strPath, this, nMode == 1);
    if (bOpened && nMode == 1 && pDBDoc->m_strTable.empty()) pDBDoc->m_strTable = GetAddinTableNameW();
    if (bOpened && LoadRecords(pDBDoc)) BindEngine(pMerge, pDBDoc, this, nMode);
  }

  if (pDBDoc->HasRecords() && pMerge->GetDBDoc() == pDBDoc) {
    pDoc->ClearMergeValues();
    if (bAlreadyOpen) {
      if (RebindEngine(pMerge, pDBDoc, nMode) && PageHasBoundObject(pDoc))
        pDoc->RebindFields();
      else
        pDoc->RefreshViews();
    }
    if (pDBDoc->FindGridView() == NULL && EnsureDatabasePane() != NULL) AttachDatabaseViews(pDBDoc);
    TellPropertyDock(1);
    return TRUE;
  }

  // Nothing open: the label goes back to having no database.
  if (bAlreadyOpen) {
    TellPropertyDock(-1);
    pDoc->RefreshViews();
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
    if (pView == NULL || pView->GetDocument() == pDBDoc) continue;
    if (CDocument* pOld = pView->GetDocument()) pOld->RemoveView(pView);
    pDBDoc->AddView(pView);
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
