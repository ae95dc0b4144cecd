// The main splitter of a label window: the layout split window (the label
// views with their rulers and page controls) in row 0 and, while the label
// is linked to a database, the database window in row 1.
//
// The split height is kept in "Layout Settings", "DBViewHeight" and restored
// the next time a database row opens, in any label window. The row cannot be
// dropped while the current label has a database link, and the next-pane
// command moves between the label view and the database window.
#pragma once

#include "editor/view/ChildFrame.h"
#include "editor/view/LayoutSplitWnd.h"
#include "platform/framework/include/afxext.h"
#include "platform/framework/include/framework.h"

class CMainSplitWnd : public CSplitterWnd {
  DECLARE_DYNCREATE(CMainSplitWnd)
 public:
  CMainSplitWnd();
  virtual ~CMainSplitWnd();

  // Pane (0, 0): the nested layout split window, a dynamic splitter of at
  // most 2 x 2 label views (the label view class in place of the context's),
  // minimum pane 10 x 10, with its page controls. Any other pane: the
  // database window class (or the requested class while none is set),
  // without a creation context.
  virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);
  // Destroys the pane's window, activating the next pane first when it is
  // the active one.
  virtual void DeleteView(int row, int col);
  // Refused while the current label has a database link, and for the only
  // row.
  virtual void DeleteRow(int rowDelete);
  // Between the label view and the database window.
  virtual void ActivateNext(BOOL bPrev = FALSE);

  // Places the bar between the rows: at the stored height ("DBViewHeight",
  // default 70 % of the inside height) with bRestore, else below the
  // bottom so that the database row is out of sight.
  void SetDatabasePaneHeight(BOOL bRestore);
  // Splits a one-row splitter at half its height; FALSE otherwise.
  BOOL SplitForDatabase();
  // Stores the split and removes row 1 (also while a link exists); the label
  // view stays the frame's active view.
  void RemoveDatabasePane();
  // Writes "DBViewHeight" from the current split (two rows only).
  void SaveDatabasePaneHeight();
  // The stored split, or 70 % of nInsideHeight without one.
  static int GetStoredDatabasePaneHeight(int nInsideHeight);

  // The nested layout split window, null before it is created.
  CLayoutSplitWnd* GetLayoutSplitWnd();
  // The label view of the layout split window, null when missing.
  CView* GetLayoutView();

  // The view class of the label views (the application sets it).
  static CRuntimeClass* s_pLabelViewClass;
  // The database window class of row 1; the database window's issue sets
  // it. Null: the class the splitter asks for.
  static CRuntimeClass* s_pDatabaseWndClass;

 protected:
  CLayoutSplitWnd m_wndLayout;
};

// The main splitter's database-row operations for the label windows' frames.
CChildFrame::CPaneSplitter* GetMainSplitPaneOps();
