/*
 * Hosts a grid view and an optional form view over the same client area and shows one at a time.
 * Database commands enter through OnCmdMsg, which answers the enabling questions, runs navigation,
 * pane switching, compaction and the join list itself, and passes the rest to the pane in front.
 * Record moves go to the label's merge engine once its state is 2 or more, otherwise to the
 * document's access object, with the grid cursor brought along. The database document is reached
 * through the grid pane, so a view without a document makes the document-based commands fall away.
 */
#include "editor/dbviews/DBMainWnd.h"

#include <algorithm>

#include "editor/database/DBAccess.h"
#include "editor/database/DBDoc.h"
#include "editor/database/DBMerge.h"
#include "editor/database/DBMergeHelpers.h"
#include "editor/dbviews/DBFormView.h"
#include "editor/dbviews/DBJointDlg.h"
#include "editor/dbviews/DBView.h"
#include "editor/document/WxDoc.h"
#include "editor/view/ChildFrame.h"
#include "editor/view/WxViewPrint.h"
#include "platform/wxres42/resource.h"

namespace {

// What the property dock is told when the label lost its database or its
// combined fields changed.
const UINT kDBWndDockMsg = 0x47F;

// The label document is the parent frame's active document; NULL when there is no frame or when
// that document is of another class.
CWxDoc* DBWndLabelDoc(CWnd* pWnd) {
  CFrameWnd* pFrame = pWnd->GetParentFrame();
  return pFrame != NULL ? DYNAMIC_DOWNCAST(CWxDoc, pFrame->GetActiveDocument()) : NULL;
}

CDBMerge* DBWndMerge(CWnd* pWnd) {
  CWxDoc* pLabel = DBWndLabelDoc(pWnd);
  return pLabel != NULL ? pLabel->GetDatabaseLink() : NULL;
}

}  // namespace

IMPLEMENT_DYNCREATE(CDBMainWnd, CWnd)

BEGIN_MESSAGE_MAP(CDBMainWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CDBMainWnd::CDBMainWnd() : m_nCurrentPane(0) {
  m_apPanes[0] = m_apPanes[1] = NULL;
  m_ahPaneWnd[0] = m_ahPaneWnd[1] = NULL;
}

CDBMainWnd::~CDBMainWnd() {}

// The window deletes itself once its handle is gone, so it must be created with new, and no member
// may be touched after a call that destroys it.
void CDBMainWnd::PostNcDestroy() { delete this; }

int CDBMainWnd::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  // Registered before the views are created, so the layers below already have their hooks when the
  // first view starts up.
  RegisterDatabasePane();
  // The grid view; its document is attached afterwards.
  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(CDBViewEx);
  // No document yet: until one is attached, GetDBDocument returns NULL and its callers have to
  // cope with that.
  context.m_pCurrentDoc = NULL;
  CDBViewEx* pGrid = static_cast<CDBViewEx*>(RUNTIME_CLASS(CDBViewEx)->CreateObject());
  if (pGrid == NULL) return -1;
  if (!pGrid->Create(NULL, NULL, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 10, 10), this, AFX_IDW_DB_GRID_PANE,
                     &context))
    return -1;  // a view that failed deletes itself
  pGrid->ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
  if (!pGrid->CreateGrid(TRUE)) {
    // The view exists but has no grid control. It is destroyed here, before m_apPanes[0] is set,
    // so no pointer to the deleted view remains.
    pGrid->DestroyWindow();
    return -1;
  }
  m_apPanes[0] = pGrid;
  m_ahPaneWnd[0] = pGrid->m_hWnd;
  m_nCurrentPane = 0;
  // The form view, hidden until command 40106, works with the grid.
  CDBFormView* pForm = static_cast<CDBFormView*>(RUNTIME_CLASS(CDBFormView)->CreateObject());
  // The form view is optional. If it can't be created, slot 1 stays NULL, the window still opens
  // with the grid alone, and the command that shows the form is disabled.
  if (pForm != NULL && pForm->Create(NULL, NULL, WS_CHILD, CRect(0, 0, 10, 10), this, AFX_IDW_DB_FORM_PANE, &context)) {
    pForm->SetGridView(pGrid);
    m_apPanes[1] = pForm;
    m_ahPaneWnd[1] = pForm->m_hWnd;
  }
  ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
  return 0;
}

void CDBMainWnd::OnSize(UINT nType, int cx, int cy) {
  // Only the pane in front is resized. The hidden one keeps its old size until SwitchPane fits it
  // to the client area.
  CView* pPane = GetCurrentPane();
  if (pPane != NULL && ::IsWindow(pPane->m_hWnd)) pPane->MoveWindow(0, 0, cx, cy);
  CWnd::OnSize(nType, cx, cy);
}

void CDBMainWnd::OnDestroy() {
  // The panes go with the window: each still alive under its recorded
  // handle is destroyed (a view deletes itself).
  for (int i = 0; i < 2; ++i) {
    // A pane may already have been destroyed and its object deleted, so the stored pointer is only
    // compared, never followed, until the handle is known to be live and still mapped to that same
    // object. A reused handle fails the comparison.
    if (m_apPanes[i] != NULL && m_ahPaneWnd[i] != NULL && ::IsWindow(m_ahPaneWnd[i]) &&
        CWnd::FromHandlePermanent(m_ahPaneWnd[i]) == m_apPanes[i])
      m_apPanes[i]->DestroyWindow();
    m_apPanes[i] = NULL;
    m_ahPaneWnd[i] = NULL;
  }
  CWnd::OnDestroy();
}

// Returns what SetActiveWindow returns, the window that was active before, and not the pane.
CWnd* CDBMainWnd::ActivateCurrentPane() {
  CView* pPane = GetCurrentPane();
  return pPane != NULL ? pPane->SetActiveWindow() : NULL;
}

CDBDoc* CDBMainWnd::GetDBDocument() const {
  return m_apPanes[0] != NULL ? DYNAMIC_DOWNCAST(CDBDoc, m_apPanes[0]->GetDocument()) : NULL;
}

CDBView* CDBMainWnd::GetGridView() const { return DYNAMIC_DOWNCAST(CDBView, m_apPanes[0]); }

// Returns NULL only when there is no current pane or the index is not 0 or 1. If the requested
// pane is already in front or was never created, the old pane comes back, so a non-NULL result
// does not prove that a switch took place.
CView* CDBMainWnd::SwitchPane(int nIndex) {
  CView* pOld = GetCurrentPane();
  if (pOld == NULL || nIndex < 0 || nIndex > 1) return NULL;
  if (nIndex == m_nCurrentPane) return pOld;
  CView* pNew = m_apPanes[nIndex];
  if (pNew == NULL) return pOld;
  m_nCurrentPane = nIndex;
  // The pane in front always has the first pane id.
  const int nOldId = pOld->GetDlgCtrlID(), nNewId = pNew->GetDlgCtrlID();
  pOld->SetDlgCtrlID(nNewId);
  pNew->SetDlgCtrlID(nOldId);
  pOld->ShowWindow(SW_HIDE);
  pNew->ShowWindow(SW_SHOW);
  CFrameWnd* pFrame = GetParentFrame();
  if (pFrame != NULL) pFrame->SetActiveView(pNew, TRUE);
  // The incoming pane missed every resize while it was hidden (the form starts at 10 by 10), so it
  // is fitted to the client area now.
  CRect rc;
  GetClientRect(&rc);
  pNew->MoveWindow(&rc);
  pNew->Invalidate(TRUE);
  return pNew;
}

// Sorting needs the grid in front, a current column that maps to a field, and at least two
// records. ID_DB_SORT skips the test of the column's type; the ascending and descending commands
// have to pass it, with a different set of types for a work table.
BOOL CDBMainWnd::CanSortByColumn(UINT nID) {
  if (m_nCurrentPane != 0) return FALSE;
  CDBView* pGrid = GetGridView();
  CDBDoc* pDoc = GetDBDocument();
  if (pGrid == NULL || pDoc == NULL || pDoc->m_pAccess == NULL) return FALSE;
  if (pDoc->m_strExt.CompareNoCase("xml") == 0 || pDoc->m_nSourceKind == 1) return FALSE;
  const int nField = pGrid->GetFieldIndexOfColumn();
  if (nField < 0 || pDoc->GetRecordCount() <= 1) return FALSE;
  if (nID == ID_DB_SORT) return pDoc->m_bNewJet;
  CDBDocEx* pEx = DYNAMIC_DOWNCAST(CDBDocEx, pDoc);
  const BOOL bWorkTable = pEx != NULL && pEx->IsWorkTable();
  if (!IsColumnTypeAllowed(bWorkTable ? 0x40AFF : 0x402FF, pDoc->m_pAccess->GetFieldType(nField))) return FALSE;
  return pDoc->m_bNewJet;
}

// Gives the window's own rule only; OnCmdMsg additionally asks the pane about commands the window
// doesn't carry out. A command without a case here, such as ID_DB_JOINS, counts as enabled.
BOOL CDBMainWnd::IsCommandEnabled(UINT nID, BOOL* pbChecked) {
  CDBDoc* pDoc = GetDBDocument();
  CDBAccess* pAccess = pDoc != NULL ? pDoc->m_pAccess : NULL;
  // bOpen can be true only if pDoc and pAccess are both non-NULL. The cases below rely on this and
  // test bOpen before they follow pDoc.
  const BOOL bOpen = pAccess != NULL && pAccess->m_bRecordsetOpen;
  const BOOL bReadOnly = pAccess == NULL || pAccess->m_bReadOnly;
  CString strFilter;
  if (pDoc != NULL) pDoc->GetFilterText(strFilter);
  CDBView* pGrid = GetGridView();
  if (pbChecked != NULL) *pbChecked = FALSE;
  switch (nID) {
    case ID_DB_RECORD_FIRST:
    case ID_DB_RECORD_PREV:
    case ID_DB_RECORD_NEXT:
    case ID_DB_RECORD_LAST: {
      const bool bBack = nID == ID_DB_RECORD_FIRST || nID == ID_DB_RECORD_PREV;
      CDBMerge* pMerge = DBWndMerge(this);
      if (pMerge != NULL && pMerge->GetMergeState() >= 2) {
        const int nPos = pMerge->GetCurrentPosition();
        // Positions count from 1. At position 1 of 5, first and previous are off (1 > 1 fails)
        // while next and last are on (1 < 5); at position 5 it is the other way round.
        return bBack ? nPos > 1 : nPos < pMerge->GetRecordCount();
      }
      if (!bOpen) return FALSE;
      const int nPos = pAccess->GetAbsolutePosition();
      return bBack ? nPos >= 2 && !pAccess->IsBOF() : nPos < pAccess->GetRecordCount() && !pAccess->IsEOF();
    }
    case ID_DB_SHOW_GRID:
    case ID_DB_SHOW_FORM:
      return TRUE;
    case ID_DB_SORT:
    case ID_DB_SORT_ASCENDING:
    case ID_DB_SORT_DESCENDING:
      return CanSortByColumn(nID);
    case ID_DB_FILTER:
      return pDoc != NULL && pDoc->m_nSourceKind != 1;
    case ID_DB_FILTER_REMOVE:
      return !strFilter.IsEmpty();
    case ID_DB_FILTER_TOGGLE:
      if (pbChecked != NULL) *pbChecked = !strFilter.IsEmpty();
      return bOpen && pDoc->m_nSourceKind != 1;
    case ID_DB_RECORD_ADD:
      return pGrid != NULL && bOpen && !pGrid->m_bEditing && !bReadOnly && pDoc->m_nSourceKind == 0;
    case ID_DB_RECORD_DELETE:
      return pGrid != NULL && bOpen && !bReadOnly && pDoc->m_strExt.CompareNoCase("xls") != 0 && !pGrid->m_bEditing &&
             pDoc->m_nSourceKind == 0 && pDoc->GetRecordCount() > 0;
    case ID_DB_COMPACT:
      return bOpen && !bReadOnly &&
             (pDoc->m_strExt.CompareNoCase("mdb") == 0 || pDoc->m_strExt.CompareNoCase("idx") == 0);
    case ID_DB_IMPORT:
      return bOpen && !bReadOnly && pDoc->m_nSourceKind == 0;
  }
  return TRUE;
}

// A NULL pHandlerInfo means the command is to be carried out or its state updated. A non-NULL one
// only asks who would handle it, so nothing may be executed then.
BOOL CDBMainWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  const BOOL bOwn =
      (nID >= ID_DB_RECORD_FIRST && nID <= ID_DB_SORT_DESCENDING) || (nID >= ID_DB_FILTER && nID <= ID_DB_IMPORT);
  // The state of the window's own commands is settled here and TRUE is returned, so the pane never
  // gets to update them itself.
  if (bOwn && nCode == (int)CN_UPDATE_COMMAND_UI && pHandlerInfo == NULL) {
    CCmdUI* pCmdUI = static_cast<CCmdUI*>(pExtra);
    BOOL bChecked = FALSE;
    BOOL bEnable = IsCommandEnabled(nID, &bChecked);
    // The window's rule, for a command somebody carries out: the window
    // itself (navigation, panes, compaction) or the pane in front.
    const BOOL bCarried = (nID >= ID_DB_RECORD_FIRST && nID <= ID_DB_RECORD_LAST) || nID == ID_DB_SHOW_GRID ||
                          nID == ID_DB_SHOW_FORM || nID == ID_DB_COMPACT || nID == ID_DB_JOINS;
    if (bEnable && !bCarried) {
      AFX_CMDHANDLERINFO info;
      CView* pPane = GetCurrentPane();
      // Passing a handler info turns this into a question: the pane reports whether it has a
      // handler for the command without running it.
      bEnable = pPane != NULL && pPane->OnCmdMsg(nID, CN_COMMAND, NULL, &info);
    }
    // Replaces the general rule, which is always TRUE for this command, by whether a form view
    // exists.
    if (nID == ID_DB_SHOW_FORM) bEnable = m_apPanes[1] != NULL;
    pCmdUI->Enable(bEnable);
    if (nID == ID_DB_FILTER_TOGGLE) pCmdUI->SetCheck(bChecked);
    return TRUE;
  }
  if (bOwn && nCode == (int)CN_COMMAND) {
    if (pHandlerInfo == NULL) {
      if (nID >= ID_DB_RECORD_FIRST && nID <= ID_DB_RECORD_LAST) {
        // The enabling rule is checked again because a command can arrive without its menu item
        // having been updated first.
        if (IsCommandEnabled(nID)) Navigate(nID);
        return TRUE;
      }
      if (nID == ID_DB_SHOW_GRID) {
        if (m_nCurrentPane != 0 && SwitchPane(0) != NULL) {
          m_nCurrentPane = 0;
          if (m_apPanes[0] != NULL) m_apPanes[0]->Invalidate(FALSE);
        }
        return TRUE;
      }
      if (nID == ID_DB_SHOW_FORM) {
        CDBView* pGrid = GetGridView();
        CDBDoc* pDoc = GetDBDocument();
        if (m_nCurrentPane == 0 && m_apPanes[1] != NULL && pGrid != NULL && pDoc != NULL) {
          IWxGrid* g = pGrid->GetGrid();
          // With whole columns selected, the form is limited to their fields. Grid column 2 is
          // field 0, so a selection of columns 3 to 5 gives fields 1 to 3. The selection may run
          // either way, hence min and max. A first field of -1 stands for no such limit.
          if (g != NULL && pGrid->IsAllRowsSelected()) {
            pDoc->m_nFormFirst = (int)std::min(g->GetCol(), g->GetColSel()) - 2;
            pDoc->m_nFormLast = (int)std::max(g->GetCol(), g->GetColSel()) - 2;
          } else {
            pDoc->m_nFormFirst = -1;
          }
          if (SwitchPane(1) != NULL) {
            m_nCurrentPane = 1;
            CDBDocEx* pEx = DYNAMIC_DOWNCAST(CDBDocEx, pDoc);
            // The fields are rebuilt at each switch, after m_nFormFirst and m_nFormLast are set,
            // because the column selection may have changed since the form was last shown.
            if (CDBFormView* pForm = DYNAMIC_DOWNCAST(CDBFormView, m_apPanes[1]))
              pForm->RebuildFields(pEx != NULL && pEx->IsWorkTable());
          }
        }
        return TRUE;
      }
      if (nID == ID_DB_COMPACT) {
        if (IsCommandEnabled(nID)) CompactDatabase();
        return TRUE;
      }
      if (nID == ID_DB_JOINS) {
        EditJoins();
        return TRUE;
      }
    } else if ((nID >= ID_DB_RECORD_FIRST && nID <= ID_DB_RECORD_LAST) || nID == ID_DB_SHOW_GRID ||
               nID == ID_DB_SHOW_FORM || nID == ID_DB_COMPACT || nID == ID_DB_JOINS) {
      // Claims the command so that the framework treats it as handled; the actual work is done in
      // the branch above when the command itself arrives.
      pHandlerInfo->pTarget = this;
      pHandlerInfo->pmf = NULL;
      return TRUE;
    }
  }
  // The pane in front first, then the window itself, then the application.
  CView* pPane = GetCurrentPane();
  if (pPane != NULL && pPane->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  CWinApp* pApp = AfxGetApp();
  return pApp != NULL && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Moves either the merge engine or the access object, never both. With the engine, the parent
// frame is notified by a posted message and the grid is not touched here.
void CDBMainWnd::Navigate(UINT nID) {
  CDBDoc* pDoc = GetDBDocument();
  CDBMerge* pMerge = DBWndMerge(this);
  if (pMerge != NULL && pMerge->GetMergeState() >= 2) {
    // The merge engine's own record order.
    switch (nID) {
      case ID_DB_RECORD_FIRST:
        pMerge->MoveFirst();
        break;
      case ID_DB_RECORD_PREV:
        pMerge->MovePrev();
        break;
      case ID_DB_RECORD_NEXT:
        pMerge->MoveNext();
        break;
      default:
        pMerge->MoveLast();
        break;
    }
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != NULL) pFrame->PostMessage(WM_WX_DBDOCCHANGED, 1, (LPARAM)pDoc);
    return;
  }
  CDBAccess* pAccess = pDoc != NULL ? pDoc->m_pAccess : NULL;
  if (pAccess == NULL || !pAccess->m_bRecordsetOpen) return;
  const int nPos = pAccess->GetAbsolutePosition();
  switch (nID) {
    case ID_DB_RECORD_FIRST:
      pAccess->MoveFirst();
      break;
    case ID_DB_RECORD_PREV:
      // The limits are tested again so that the record set is not moved past its first or last
      // record.
      if (nPos > 1 && !pAccess->IsBOF()) pAccess->MovePrevious();
      break;
    case ID_DB_RECORD_NEXT:
      if (nPos < pAccess->GetRecordCount() && !pAccess->IsEOF()) pAccess->MoveNext();
      break;
    default:
      pAccess->MoveLast();
      break;
  }
  // The grid's cursor follows the record set.
  CDBView* pGrid = GetGridView();
  IWxGrid* g = pGrid != NULL ? pGrid->GetGrid() : NULL;
  const int nNew = pAccess->GetAbsolutePosition();
  // Record n sits in grid row n, below the header in row 0, so 5 records need 6 rows. A position
  // the grid has no row for is skipped, as is the row the cursor is already on. The leave and
  // enter calls must enclose SetRow so that the view can finish with the old row and take up the
  // new one.
  if (g != NULL && nNew >= 1 && nNew < g->GetRows() && nNew != g->GetRow()) {
    pGrid->OnCursorLeave();
    g->SetRow(nNew);
    g->ShowCell(nNew, g->GetCol());
    pGrid->OnCursorEnter();
  }
}

void CDBMainWnd::EditJoins() {
  CWxDoc* pLabel = DBWndLabelDoc(this);
  if (pLabel == NULL) return;
  CDBJointListDlg dlg;
  dlg.SetLabelDoc(pLabel);
  // Anything but OK leaves the label as it is, since the dialog changes the join set only at OK.
  if (dlg.DoModal() != IDOK) return;
  // The label's combined fields follow the changed joins, and everything
  // that shows them is told.
  if (CDBMerge* pMerge = pLabel->GetDatabaseLink()) pMerge->UpdateCombinedFields();
  pLabel->RebindFields();
  if (CViewPrintServices* pServices = GetViewPrintServices()) pServices->PostToPropertyDock(kDBWndDockMsg, 0x8000, 1);
  pLabel->OnDatabaseRecordChanged(GetDBDocument(), FALSE);
}

// Compacts the file after a confirmation, then reopens it with the same table, sort order and
// filter. If it can't be reopened, the label loses its database.
void CDBMainWnd::CompactDatabase() {
  CDBDocEx* pDoc = DYNAMIC_DOWNCAST(CDBDocEx, GetDBDocument());
  if (pDoc == NULL || pDoc->m_pAccess == NULL || !pDoc->m_pAccess->m_bRecordsetOpen) return;
  const BOOL bWorkTable = pDoc->IsWorkTable();
  CString strSource;
  if (bWorkTable)
    strSource.LoadString(IDS_DB_ADDIN_DISPLAY);
  else
    strSource = pDoc->m_strFileName;
  CString strAsk;
  AfxFormatString1(strAsk, IDS_DB_COMPACT_ASK, strSource);
  if (AfxMessageBox(strAsk, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  CDBView* pGrid = GetGridView();
  // The grid is emptied before the file is compacted and is filled again only after a successful
  // reopening.
  if (pGrid != NULL) pGrid->ResetGrid();
  // The table, sort keys, directions, source kind and filter are copied to locals because the
  // document is opened afresh below; they have to be put back before OpenRecordSourceEx, which
  // builds the record set.
  const std::wstring strTable = pDoc->m_strTable;
  const CString strSort1 = pDoc->m_strSort1, strSort2 = pDoc->m_strSort2, strSort3 = pDoc->m_strSort3;
  const short nDir1 = pDoc->m_nSortDir1, nDir2 = pDoc->m_nSortDir2, nDir3 = pDoc->m_nSortDir3;
  const int nSourceKind = pDoc->m_nSourceKind;
  const CString strFilter = pDoc->m_strFilter;
  if (bWorkTable) pDoc->m_pAccess->MarkAllTemporary();
  const CString strPath = pDoc->m_strPath;
  pDoc->m_pAccess->CompactDatabase(strPath);
  if (pDoc->OpenDataSource(strPath, 0)) {
    pDoc->m_strTable = strTable;
    pDoc->m_strSort1 = strSort1;
    pDoc->m_strSort2 = strSort2;
    pDoc->m_strSort3 = strSort3;
    pDoc->m_nSortDir1 = nDir1;
    pDoc->m_nSortDir2 = nDir2;
    pDoc->m_nSortDir3 = nDir3;
    pDoc->m_nSourceKind = nSourceKind;
    pDoc->m_strFilter = strFilter;
    pDoc->OpenRecordSourceEx(bWorkTable);
    if (pDoc->HasRecords() && pGrid != NULL) pGrid->FillGrid();
    // A NULL handler info makes this run at once: the grid comes to the front if the form was
    // showing.
    OnCmdMsg(ID_DB_SHOW_GRID, CN_COMMAND, NULL, NULL);
    return;
  }
  // The file cannot be opened again: the pane goes and the label is
  // unlinked. The window itself goes with the pane, so only locals are
  // used from here on.
  CChildFrame* pFrame = DYNAMIC_DOWNCAST(CChildFrame, GetParentFrame());
  CWxDoc* pLabel = DBWndLabelDoc(this);
  if (pFrame != NULL) pFrame->RemoveDatabasePane();
  if (pLabel != NULL) {
    CDBMerge* pMerge = pLabel->GetDatabaseLink();
    if (pMerge != NULL) {
      pMerge->SetDBDoc(NULL);
      pLabel->RefreshViews();
      pMerge->Clear();
    }
  }
  if (CViewPrintServices* pServices = GetViewPrintServices())
    pServices->PostToPropertyDock(kDBWndDockMsg, 0x8000, (LPARAM)-1);
}
