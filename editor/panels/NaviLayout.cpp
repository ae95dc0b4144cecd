/*
 * Turns the buttons of two settings pages into commands for other windows and binds selected
 * objects to database fields. The layout page offers its commands to the active view first; the
 * database page sends its own to the top-level frame and uses the update pass to keep its counter
 * and controls current. WM_WX_DATABASECHANGE refills the field combo through FillFieldCombo, and a
 * choice there runs ApplyField. m_dwMask holds the object mask the combo was last filled for, so
 * code that empties the combo or changes its source has to zero it.
 */
#include "editor/panels/NaviLayout.h"

#include "editor/database/DBDoc.h"
#include "editor/database/DBMerge.h"
#include "editor/dbviews/DBMainWnd.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/table/TableObj.h"
#include "editor/text/TextObj.h"
#include "editor/view/ChildFrame.h"
#include "editor/view/WxView.h"
#include "platform/wxres42/resource.h"

// ---------------------------------------------------------------------------
// CNaviLayout

IMPLEMENT_DYNCREATE(CNaviLayout, CNaviDlg)

BEGIN_MESSAGE_MAP(CNaviLayout, CNaviDlg)
ON_CONTROL_RANGE(BN_DOUBLECLICKED, 33300, 33360, OnDoubleClicked)
END_MESSAGE_MAP()

CNaviLayout::CNaviLayout() {}

BOOL CNaviLayout::OnInitDialog() {
  static const ICON_BUTTON_ENTRY kButtons[] = {
      {33331, 0, 0},  {33332, 1, 0},  {33333, 2, 0},  {33334, 3, 0},  {33335, 4, 0},  {33336, 5, 0},  {33321, 6, 0},
      {33322, 7, 0},  {33312, 8, 0},  {33313, 9, 0},  {33301, 10, 0}, {33302, 11, 0}, {33350, 12, 0}, {33353, 13, 0},
      {33351, 14, 0}, {33352, 15, 0}, {33337, 17, 0}, {33338, 18, 0}, {33330, 16, 0}};
  m_buttons.Create(this, kButtons, (int)(sizeof(kButtons) / sizeof(kButtons[0])), IDB_NAVI_LAYOUT, 19);
  return CNaviDlg::OnInitDialog();
}

// Commands and update queries below 0xF000 go to the active view first; what it leaves falls back
// to the page's own routing. A null pHandlerInfo means the command was carried out, not merely
// looked up, so just then the focus returns to the view.
BOOL CNaviLayout::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (nID < 0xF000 && (nCode == (int)CN_COMMAND || nCode == (int)CN_UPDATE_COMMAND_UI)) {
    CView* pView = GetView();
    if (pView != NULL && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) {
      if (nCode == CN_COMMAND && pHandlerInfo == NULL) pView->SetFocus();
      return TRUE;
    }
  }
  return CNaviDlg::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Windows reports the second of two quick clicks as BN_DOUBLECLICKED instead of BN_CLICKED, so it
// would otherwise be lost. The message map covers 33300 to 33360; the test picks the four buttons
// that repeat.
void CNaviLayout::OnDoubleClicked(UINT nId) {
  // The view sees a double click as two commands.
  if (nId == 33350 || nId == 33353 || nId == 33321 || nId == 33322) SendMessage(WM_COMMAND, nId, 0);
}

// ---------------------------------------------------------------------------
// CNaviDatabase

CString FormatRecordCounter(int nPosition, int nCount) {
  CString s;
  s.Format("%d/%d", nPosition < 0 ? 0 : nPosition, nCount < 0 ? 0 : nCount);
  return s;
}

IMPLEMENT_DYNCREATE(CNaviDatabase, CNaviDlg)

BEGIN_MESSAGE_MAP(CNaviDatabase, CNaviDlg)
ON_CBN_SELCHANGE(IDC_NAVI_DB_FIELD, OnFieldSelected)
ON_CBN_CLOSEUP(IDC_NAVI_DB_FIELD, OnFieldCloseUp)
ON_CONTROL_RANGE(BN_DOUBLECLICKED, 40101, 40102, OnDoubleClicked)
ON_MESSAGE(WM_WX_DATABASECHANGE, OnDatabaseChangeMsg)
END_MESSAGE_MAP()

CNaviDatabase::CNaviDatabase() : m_dwMask(0) {}

BOOL CNaviDatabase::OnInitDialog() {
  static const ICON_BUTTON_ENTRY kButtons[] = {{40100, 0, 0}, {40101, 1, 0}, {40102, 2, 0}, {40103, 3, 0},
                                               {40105, 4, 0}, {40106, 5, 0}, {40110, 6, 0}, {40111, 7, 0},
                                               {40104, 8, 0}, {40127, 9, 0}, {40004, 10, 0}};
  m_buttons.Create(this, kButtons, (int)(sizeof(kButtons) / sizeof(kButtons[0])), IDB_NAVI_DATABASE, 11);
  CNaviDlg::OnInitDialog();
  // Attached before OnDatabaseChange runs, because FillFieldCombo gives up while m_hWnd is null.
  if (GetDlgItem(IDC_NAVI_DB_FIELD) != NULL) m_fieldCombo.SubclassDlgItem(IDC_NAVI_DB_FIELD, this);
  OnDatabaseChange(0x8000, 0);
  SetDlgItemText(IDC_NAVI_DB_SOURCE, "");
  SetDlgItemText(IDC_NAVI_DB_COUNTER, "");
  return TRUE;
}

// Ids from 0x8000 to 0xEFFF, such as 40104, go to the frame, whose answer is the result even when
// the page has adjusted the control first. The combo's notifications and the double clicks carry
// other codes and so still reach this page's message map.
BOOL CNaviDatabase::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (nID > 0x7FFF && nID < 0xF000 && (nCode == (int)CN_COMMAND || nCode == (int)CN_UPDATE_COMMAND_UI)) {
    if (nCode == (int)CN_UPDATE_COMMAND_UI) OnUpdateRecordCommand((CCmdUI*)pExtra);
    CWnd* pTop = GetTopLevelFrame();
    if (pTop == NULL) pTop = AfxGetMainWnd();
    return pTop != NULL ? pTop->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) : FALSE;
  }
  return CNaviDlg::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

CDBMainWnd* CNaviDatabase::FindDatabaseWindow() {
  CWxDoc* pDoc = GetDocument();
  if (pDoc == NULL) return NULL;
  for (POSITION pos = pDoc->GetFirstViewPosition(); pos != NULL;) {
    CView* pView = pDoc->GetNextView(pos);
    CChildFrame* pFrame = pView != NULL ? DYNAMIC_DOWNCAST(CChildFrame, pView->GetParentFrame()) : NULL;
    if (pFrame == NULL) continue;
    if (CDBMainWnd* pWnd = DYNAMIC_DOWNCAST(CDBMainWnd, CChildFrame::GetDatabasePane(pFrame->GetMainSplitWnd())))
      return pWnd;
  }
  return NULL;
}

void CNaviDatabase::ShowCounter() {
  CDBMerge* pLink = GetNaviDatabaseLink();
  if (pLink != NULL && pLink->HasRecords())
    SetDlgItemText(IDC_NAVI_DB_COUNTER, FormatRecordCounter(pLink->GetCurrentPosition(), pLink->GetRecordCount()));
  else
    SetDlgItemText(IDC_NAVI_DB_COUNTER, "");
}

LRESULT CNaviDatabase::OnDatabaseChangeMsg(WPARAM wParam, LPARAM lParam) { return OnDatabaseChange(wParam, lParam); }

// Bit 0x8000 of wParam has the source name read again, bit 2 has the list opened; a value of 1 has
// neither and merely brings the counter and combo up to date. Without a link nothing is touched
// and the answer is 0.
LRESULT CNaviDatabase::OnDatabaseChange(WPARAM wParam, LPARAM) {
  CDBMerge* pLink = GetNaviDatabaseLink();
  if (pLink == NULL) return 0;
  if (wParam & 0x8000) {
    CString name;
    CDBDoc* pDBDoc = pLink->GetDBDoc();
    if (pDBDoc != NULL) pDBDoc->GetDisplayName(name);
    SetDlgItemText(IDC_NAVI_DB_SOURCE, name);
    // The mask alone cannot show a changed source: objects with mask 3 keep mask 3, and
    // FillFieldCombo would leave the old fields in the list.
    m_dwMask = 0;
  }
  ShowCounter();
  int nAnswer = FillFieldCombo();
  if (m_fieldCombo.m_hWnd != NULL) {
    // Disabled only when there are records but nothing can be bound; without records the combo
    // stays enabled and ApplyField turns the choice down.
    m_fieldCombo.EnableWindow(!(pLink->HasRecords() && nAnswer <= 0));
    if (nAnswer != 0 && (wParam & 2)) {
      m_fieldCombo.SetFocus();
      m_fieldCombo.ShowDropDown(TRUE);
    }
  }
  return 1;
}

void CNaviDatabase::GetBindableSelection(CObList& list) {
  CWxView* pView = DYNAMIC_DOWNCAST(CWxView, GetView());
  if (pView == NULL) return;
  for (POSITION pos = pView->m_selection.GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = pView->m_selection.GetNextObj(pos);
    if (pObj->IsKindOf(RUNTIME_CLASS(CTableObj))) {
      // A table without selected cell content adds nothing. The list merely points to the objects
      // and does not own them.
      CWxObj* pCell = ((CTableObj*)pObj)->GetSelectedCellContent(FALSE);
      if (pCell != NULL) list.AddTail(pCell);
      continue;
    }
    list.AddTail(pObj);
  }
}

int CNaviDatabase::FillFieldCombo() {
  CWxView* pView = DYNAMIC_DOWNCAST(CWxView, GetView());
  CWxDoc* pDoc = pView != NULL ? pView->GetDocument() : NULL;
  CDBMerge* pLink = pDoc != NULL ? pDoc->GetDatabaseLink() : NULL;
  if (pLink == NULL || pLink->HasNoFieldSets() || m_fieldCombo.m_hWnd == NULL) return 0;
  CObList list;
  GetBindableSelection(list);
  int nCount = 0;
  BOOL bAllUnlocked = TRUE, bMixed = FALSE;
  DWORD dwMask = 0;
  CDBFieldItem* pCommon = NULL;
  for (POSITION pos = list.GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = (CWxObj*)list.GetNext(pos);
    // An answer of 0 marks an object that takes no field. The bits of the others are joined, so
    // masks 1 and 2 give 3.
    DWORD dwObjMask = (DWORD)pObj->QueryInfo(14, 0, NULL);
    if (dwObjMask == 0) continue;
    if (pObj->m_dwFlags & WXOBJ_LOCKED) bAllUnlocked = FALSE;
    if (nCount++ == 0) {
      pCommon = pObj->m_pField;
      dwMask = dwObjMask;
    } else {
      dwMask |= dwObjMask;
      if (pObj->m_pField != pCommon) bMixed = TRUE;
    }
  }
  // The list is rebuilt only when the joined mask differs from the last one. The item data point
  // into m_fieldSet, so the combo is emptied before the set is filled again; entry 0 has null data
  // and stands for no field.
  if (dwMask != m_dwMask) {
    m_fieldCombo.SetRedraw(FALSE);
    m_fieldCombo.ResetContent();
    CString none;
    none.LoadString(IDS_KIND_NONE);
    int n = m_fieldCombo.AddString(none);
    if (n >= 0) m_fieldCombo.SetItemDataPtr(n, NULL);
    // The set takes the link's source and table, so that a choice can be
    // checked against the link it was made for.
    m_fieldSet.InitFromMerge(pLink);
    if (dwMask != 0 && m_fieldSet.FillFromColumns(dwMask, pLink)) {
      for (int i = 0; i < m_fieldSet.GetItemCount(); i++) {
        CDBFieldItem* pItem = m_fieldSet.GetItem(i);
        n = m_fieldCombo.AddString(pItem->GetDisplayName());
        if (n >= 0) m_fieldCombo.SetItemDataPtr(n, pItem);
      }
    }
    m_fieldCombo.SetRedraw(TRUE);
    m_fieldCombo.Invalidate();
    m_dwMask = dwMask;
  }
  // No entry is selected when there is no object or the fields differ. Unbound objects give entry
  // 0; otherwise the search starts at 1 and goes by name, because an object's field item need not
  // be the one in m_fieldSet.
  int nSel = -1;
  if (nCount > 0 && !bMixed) {
    if (pCommon == NULL) {
      nSel = 0;
    } else {
      for (int i = 1; i < m_fieldCombo.GetCount(); i++) {
        CDBFieldItem* pItem = (CDBFieldItem*)m_fieldCombo.GetItemDataPtr(i);
        if (pItem != NULL && pItem->GetName() == pCommon->GetName()) nSel = i;
      }
    }
  }
  m_fieldCombo.SetCurSel(nSel);
  return bAllUnlocked && m_fieldCombo.GetCount() > 1 ? nCount : 0;
}

// Returns -1 when nothing is chosen, 0 when there is no usable link or nothing changed, else the
// number of objects bound.
int CNaviDatabase::ApplyField() {
  int nSel = m_fieldCombo.m_hWnd != NULL ? m_fieldCombo.GetCurSel() : -1;
  if (nSel < 0) return -1;
  CWxView* pView = DYNAMIC_DOWNCAST(CWxView, GetView());
  CWxDoc* pDoc = pView != NULL ? pView->GetDocument() : NULL;
  CDBMerge* pLink = pDoc != NULL ? pDoc->GetDatabaseLink() : NULL;
  if (pLink == NULL || !pLink->HasRecords()) return 0;
  // The entries were listed for the link's source and table; once the link
  // shows another table they name no field of it.
  if (!pLink->IsFieldSetTableValid(m_fieldSet)) return 0;
  CDBFieldItem* pItem = (CDBFieldItem*)m_fieldCombo.GetItemDataPtr(nSel);
  CObList list;
  GetBindableSelection(list);
  // All RecordUndoInStep calls of the loop share this variable, which keeps them in one undo step;
  // declared inside the loop it would start anew for each object.
  int nStep = 1215;
  int nBound = 0;
  for (POSITION pos = list.GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = (CWxObj*)list.GetNext(pos);
    if (pObj->QueryInfo(14, 0, NULL) == 0) continue;
    // Objects that already have the chosen field are passed over, so choosing it again records no
    // undo and does not mark the document as modified.
    if (pItem == NULL ? pObj->m_pField == NULL
                      : (pObj->m_pField != NULL && pObj->m_pField->GetName() == pItem->GetName()))
      continue;
    // The old area is invalidated and the undo recorded before BindObject changes the object; the
    // second Invalidate serves the newly merged value.
    pObj->Invalidate(pView);
    pDoc->RecordUndoInStep(pObj, 3, &nStep);
    if (!pLink->BindObject(pObj, pItem)) continue;
    pObj->ClearMergeValue();
    pObj->MergeField(pLink, IsMergeDisplayOn());
    pObj->Invalidate(pView);
    pDoc->SetModifiedFlag();
    nBound++;
  }
  return nBound;
}

void CNaviDatabase::OnFieldSelected() { ApplyField(); }

// Posted, not called: CBN_CLOSEUP can arrive before CBN_SELCHANGE, and a direct refill would put
// the old selection back before ApplyField reads the new one.
void CNaviDatabase::OnFieldCloseUp() { PostMessage(WM_WX_DATABASECHANGE, 1, 0); }

void CNaviDatabase::OnDoubleClicked(UINT nId) { SendMessage(WM_COMMAND, nId, 0); }

void CNaviDatabase::OnUpdateRecordCommand(CCmdUI* pCmdUI) {
  if (pCmdUI == NULL) return;
  UINT nId = pCmdUI->m_nID;
  if (nId != 40104 && nId != 40105 && nId != 40106 && nId != 40110 && nId != 40111) return;
  CWnd* pClose = GetDlgItem(IDC_PROPDOCK_CLOSE);
  if (pClose != NULL) pClose->EnableWindow(GetDocument() != NULL);
  CDBMerge* pLink = GetNaviDatabaseLink();
  if (pLink != NULL) {
    const BOOL bRecords = pLink->HasRecords();
    pCmdUI->Enable(bRecords);
    if (!bRecords) return;
    ShowCounter();
    CDBMainWnd* pWnd = FindDatabaseWindow();
    switch (nId) {
      case 40104:
        pCmdUI->Enable(pLink->GetRecordCount() > 0);
        break;
      case 40105:
      case 40106: {
        // Without a database window neither radio is set; pane 0 sets 40105, another pane 40106.
        const BOOL bGrid = pWnd != NULL && pWnd->m_nCurrentPane == 0;
        pCmdUI->SetRadio(nId == 40105 ? bGrid : (pWnd != NULL && !bGrid));
        break;
      }
      default:
        pCmdUI->Enable(pWnd != NULL && pWnd->IsCommandEnabled(nId));
        break;
    }
    return;
  }
  static const UINT kControls[] = {40100, 40101, 40102, 40103, 40105, 40106,
                                   40110, 40111, 40104, 40127, 40004, IDC_NAVI_DB_FIELD};
  BOOL bAnyEnabled = FALSE;
  for (UINT id : kControls) {
    CWnd* p = GetDlgItem(id);
    if (p != NULL && p->IsWindowEnabled()) bAnyEnabled = TRUE;
  }
  // The first call after the link is gone clears the page; while everything stays disabled, later
  // ones leave here and do not reset the texts and the combo again.
  if (!bAnyEnabled) return;
  for (UINT id : kControls) {
    CWnd* p = GetDlgItem(id);
    if (p != NULL) p->EnableWindow(FALSE);
  }
  SetDlgItemText(IDC_NAVI_DB_SOURCE, "");
  SetDlgItemText(IDC_NAVI_DB_COUNTER, "");
  if (m_fieldCombo.m_hWnd != NULL) m_fieldCombo.ResetContent();
  // The combo is empty now. A kept mask would make FillFieldCombo take it for filled when a new
  // link meets the same objects.
  m_dwMask = 0;
}
