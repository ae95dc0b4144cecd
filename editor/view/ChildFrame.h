// The MDI child frame of a label window. Its client is one main splitter:
// row 0 the layout split window with the label views, row 1 (while the
// label's database is shown) the database window. The frame routes label
// commands to the label view whatever pane has the focus, and remembers
// whether label windows are shown maximized.
#pragma once

#include "platform/framework/include/framework.h"
#include "platform/framework/include/afxext.h"

class CLayoutSplitWnd;

// Sent to a label window by the add-in hand-over: switch to the add-in
// records held in memory.
#define WM_WX_USE_ADDIN_RECORDS 3094
class CDBDoc;
class CWxDoc;

class CChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CChildFrame)
 public:
  CChildFrame();
  virtual ~CChildFrame();

  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  virtual CDocument* GetActiveDocument();
  virtual void ActivateFrame(int nCmdShow = -1);
  virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
  virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
  virtual BOOL DestroyWindow();
  // The framework's initial update; then the database the label's link
  // opened while the label loaded shows in the database pane.
  virtual void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
  // Whether the frame had its initial update (its views are ready).
  BOOL HadInitialUpdate() const { return m_bInitialUpdateDone; }

  // The database window of a label window's main splitter: its pane at row
  // 1, column 0 when it has two rows, else null.
  static CWnd* GetDatabasePane(CSplitterWnd* pMainSplit);

  CSplitterWnd* GetMainSplitWnd() const { return m_pMainSplit; }
  // The layout split window in the main splitter's first pane, or null.
  CLayoutSplitWnd* GetLayoutSplitWnd() const;

  // The class of the main splitter, a CSplitterWnd that makes the layout
  // split window in its pane (0, 0); the application sets it before any
  // label window opens. Without it the splitter holds the views directly.
  static CRuntimeClass* s_pMainSplitClass;

  // Show state of the next label window (a ShowWindow code): 3 after a
  // visible label window was maximized, 1 after one was restored.
  static int GetRememberedShowState();
  static void SetRememberedShowState(int nShow);

  // Opens a database for the label of this window (ChildFrameDatabase.cpp):
  // mode 0 a data-source file, 1 the add-in database, 2 the add-in records
  // held in memory. FALSE when cancelled or when nothing could be opened;
  // a failed open leaves the label without a database.
  BOOL OpenDatabase(LPCTSTR lpszPath, int nMode);
  // The database commands (ChildFrameDatabase.cpp): close the source (or
  // the add-in database) after asking when fields are bound; pick another
  // record source of the open database; switch the add-in database on or
  // off; the field-binding dialog.
  void CloseDatabaseCommand();
  void ReopenDatabase();
  void ToggleAddinDatabase();
  void EditFieldBindings();
  // The database document the label's link opened by itself (a label
  // opened with its data source) shows in this window's database pane: the
  // link attaches to the frame (the saved column widths, the property
  // dock) and the grid comes to the front. Nothing without open records.
  void ShowLinkedDatabase();
  // The frame's label document, and its merge engine's database document;
  // null when there is none.
  CWxDoc* GetLabelDocument();
  CDBDoc* GetDatabaseDocument();
  // Whether a database command of the frame (40002-40007, 32912, undo of a
  // field edit) is enabled; *pbChecked for the add-in database command.
  BOOL IsDatabaseCommandEnabled(UINT nID, BOOL* pbChecked);

  // The database pane (ChildFrameDatabase.cpp): the splitter's second row
  // made with the database window (at the stored height) when missing;
  // null when it cannot be made.
  CWnd* EnsureDatabasePane();
  // The database window's views become views of the document, which then
  // belongs to them (it closes with its last view), and get their initial
  // update (views already on the document read it again). FALSE without a
  // database pane.
  BOOL AttachDatabaseViews(CDBDoc* pDoc);
  // The grid view of this window's database pane, or null.
  CView* GetDatabaseGridView();
  // Removes the database pane (and with it its views) and restores the
  // editor's menu bar.
  void RemoveDatabasePane();

  // What the main splitter's class does for the database row; the
  // application registers its splitter's operations. Without one the plain
  // splitter's rows are used.
  class CPaneSplitter {
   public:
    virtual ~CPaneSplitter() {}
    virtual BOOL SplitForDatabase(CSplitterWnd* pSplit) = 0;
    virtual void SetDatabasePaneHeight(CSplitterWnd* pSplit, BOOL bRestore) = 0;
    virtual void RemoveDatabasePane(CSplitterWnd* pSplit) = 0;
  };
  static CPaneSplitter* s_pPaneSplitter;

 protected:
  virtual void PostNcDestroy();
  // Deletes the database document OpenDatabase made, unlinking it first.
  void ReleaseOwnedDatabaseDoc();
  // Runs or updates a database command of the frame; FALSE for other ids.
  BOOL OnDatabaseFrameCommand(UINT nID, int nCode, void* pExtra);
  void OnOpenDatabaseCommand();
  void OnOpenDatabaseAgain();
  void OnUndoDatabaseEdit();
  BOOL RebindAfterReopen(CWxDoc* pDoc);
  void BringGridToFront();

  CSplitterWnd* m_pMainSplit;  // owned
  BOOL m_bDestroying;          // set once the window is being destroyed
  // The database document OpenDatabase made for the label. No database
  // window holds it, so the frame deletes it when it goes.
  CDBDoc* m_pOwnedDBDoc = NULL;
  BOOL m_bInitialUpdateDone = FALSE;

  afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  // Message 3090 (wParam 0 the current record changed, 1 the data changed;
  // lParam the database document): every label bound to that database
  // document merges again; answers how many did.
  afx_msg LRESULT OnDatabaseDocChanged(WPARAM wParam, LPARAM lParam);
  // Message 3094: unless the label already merges the add-in records held
  // in memory, it switches to them (OpenDatabase mode 2); answers 0.
  afx_msg LRESULT OnUseAddinRecords(WPARAM wParam, LPARAM lParam);
  // Message 3093: the global atom (wParam) names a data source to open; the
  // atom is deleted; answers 0.
  afx_msg LRESULT OnOpenDatabaseAtom(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};
