// What the database pane hands down to the layers below: the database
// document's view operations, the merge engine's grid resolver, the
// grid's class id, which the label view refuses to paste, and the
// field-joining dialog of the data-link page.
#include <algorithm>

#include "editor/database/DBDoc.h"
#include "editor/dbviews/DBFormView.h"
#include "editor/dbviews/DBJointDlg.h"
#include "editor/dbviews/DBMainWnd.h"
#include "editor/dbviews/DBView.h"
#include "editor/view/ChildFrame.h"
#include "editor/view/WeView.h"
#include "editor/objects/base/WxObjProperty.h"

namespace {

// Narrower than the cast to CDBView used elsewhere: a grid view that is not a CDBViewEx gives
// NULL, and the calls that depend on it then do nothing or return FALSE.
CDBViewEx* PaneGridOf(CView* pView) { return DYNAMIC_DOWNCAST(CDBViewEx, pView); }

// Lets the database document work with its views through plain CView pointers. Each method casts
// the pointer itself, so a NULL, a view of the wrong class or a grid view without its control
// gives a neutral result (0, FALSE, an empty string) or no action.
class CPaneViewServices : public CDBDocViewServices {
 public:
  BOOL IsGridView(CView* pView) override { return DYNAMIC_DOWNCAST(CDBView, pView) != NULL; }
  BOOL IsFormView(CView* pView) override { return DYNAMIC_DOWNCAST(CDBFormView, pView) != NULL; }
  void SetGridRedraw(CView* pGrid, int nMode) override {
    CDBView* p = DYNAMIC_DOWNCAST(CDBView, pGrid);
    if (p != NULL && p->GetGrid() != NULL) p->GetGrid()->SetRedraw(nMode);
  }
  int GetGridCols(CView* pGrid) override {
    CDBView* p = DYNAMIC_DOWNCAST(CDBView, pGrid);
    return p != NULL && p->GetGrid() != NULL ? (int)p->GetGrid()->GetCols() : 0;
  }
  CString GetGridHeader(CView* pGrid, int nCol) override {
    CDBView* p = DYNAMIC_DOWNCAST(CDBView, pGrid);
    if (p == NULL || p->GetGrid() == NULL) return CString();
    // The returned BSTR belongs to the caller: its text is copied into the CString and it is then
    // freed. It may be NULL, which reads as an empty header and which SysFreeString accepts.
    BSTR b = p->GetGrid()->GetTextMatrix(0, nCol);
    CString s(b != NULL ? b : L"");
    ::SysFreeString(b);
    return s;
  }
  void SetGridCol(CView* pGrid, int nCol) override {
    CDBView* p = DYNAMIC_DOWNCAST(CDBView, pGrid);
    if (p != NULL && p->GetGrid() != NULL) p->GetGrid()->SetCol(nCol);
  }
  BOOL HasOwnDataSource(CView* pGrid) override {
    CDBViewEx* p = PaneGridOf(pGrid);
    return p != NULL && p->m_bOwnDataSource;
  }
  int GetGridRows(CView* pGrid) override {
    CDBView* p = DYNAMIC_DOWNCAST(CDBView, pGrid);
    return p != NULL ? p->GetRows() : 0;
  }
  // A result of 0 can mean that there is no grid as well as that the cursor is on the header row.
  int GetGridRow(CView* pGrid) override {
    CDBView* p = DYNAMIC_DOWNCAST(CDBView, pGrid);
    return p != NULL && p->GetGrid() != NULL ? (int)p->GetGrid()->GetRow() : 0;
  }
  // Moves the cursor between the view's leave and enter calls, as the window's navigation does,
  // and keeps the current column. A row past the end is ignored.
  void SetGridRow(CView* pGrid, int nRow) override {
    CDBView* p = DYNAMIC_DOWNCAST(CDBView, pGrid);
    if (p == NULL || p->GetGrid() == NULL || nRow >= p->GetGrid()->GetRows()) return;
    p->OnCursorLeave();
    p->GetGrid()->SetRow(nRow);
    p->GetGrid()->ShowCell(nRow, p->GetGrid()->GetCol());
    p->OnCursorEnter();
  }
  void SelectGridRecord(CView* pGrid, int nRow) override {
    CDBView* p = DYNAMIC_DOWNCAST(CDBView, pGrid);
    IWxGrid* g = p != NULL ? p->GetGrid() : NULL;
    // Row 0 is the header, so records start at row 1.
    if (g == NULL || nRow < 1 || nRow >= g->GetRows()) return;
    // Fields start at column 2, so a cursor in column 0 or 1 is moved to the first field.
    const long nCol = std::max(g->GetCol(), 2L);
    // Free selection is set first so that the Select call below marks a single cell and not a
    // whole row or column.
    g->SetSelectionMode(flexSelectionFree);
    SetGridRow(pGrid, nRow);
    g->Select(nRow, nCol, nRow, nCol);
  }
  void DeleteGridRecords(CView* pGrid) override {
    if (CDBView* p = DYNAMIC_DOWNCAST(CDBView, pGrid)) p->DeleteSelectedRecords();
  }
  void ReloadSource(CView* pGrid, BOOL bDirect) override {
    if (CDBViewEx* p = PaneGridOf(pGrid)) p->ReloadSource(bDirect);
  }
  void ShowCurrentRecord(CView* pForm) override {
    if (CDBFormView* p = DYNAMIC_DOWNCAST(CDBFormView, pForm)) p->ShowCurrentRecord();
  }
  int CommitEdits(CView* pForm) override {
    CDBFormView* p = DYNAMIC_DOWNCAST(CDBFormView, pForm);
    return p != NULL ? p->CommitEdits() : 0;
  }
};

// Lives as long as the program, because its address is handed out by RegisterDatabasePane.
CPaneViewServices g_viewServices;

// The grid of an engine: the grid view of its label window's database pane.
CDBGridRows* PaneResolveGrid(CDBMerge* pMerge) {
  CChildFrame* pFrame = pMerge != NULL ? pMerge->GetChildFrame() : NULL;
  if (pFrame == NULL || pFrame->m_hWnd == NULL) return NULL;
  return DYNAMIC_DOWNCAST(CDBView, pFrame->GetDatabaseGridView());
}

}  // namespace

// Runs whenever a database window is created and passes the same values each time, so a repeated
// call changes nothing.
void RegisterDatabasePane() {
  SetDBDocViewServices(&g_viewServices);
  SetDBGridResolver(PaneResolveGrid);
  CWeView::s_clsidRefusedPaste = CLSID_WxGrid;
  SetLinkEntryComposer(ComposeLinkEntry);
}

// Looks only at the active MDI child; NULL when the main window is no MDI frame, no label window
// is active, or the active one shows no grid.
CDBView* GetActiveDBView() {
  CMDIFrameWnd* pMain = DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
  CChildFrame* pFrame = pMain != NULL ? DYNAMIC_DOWNCAST(CChildFrame, pMain->MDIGetActive()) : NULL;
  return pFrame != NULL ? DYNAMIC_DOWNCAST(CDBView, pFrame->GetDatabaseGridView()) : NULL;
}
