// The database window: the lower row of a label window's main splitter. It
// holds the grid view (and, once it exists, the form view) over the same
// area, shows one of them, routes commands to the one in front and carries
// the database menu's record navigation, pane switching, the join list and
// compaction and
// the enabling rules of the other database commands.
#pragma once

#include "platform/framework/include/framework.h"

class CDBDoc;
class CDBView;

class CDBMainWnd : public CWnd {
  DECLARE_DYNCREATE(CDBMainWnd)
 public:
  CDBMainWnd();
  ~CDBMainWnd() override;

  CView* GetCurrentPane() const { return m_apPanes[m_nCurrentPane]; }
  CWnd* ActivateCurrentPane();
  CDBDoc* GetDBDocument() const;
  CDBView* GetGridView() const;
  CView* SwitchPane(int nIndex);
  BOOL CanSortByColumn(UINT nID);
  // Whether a database command is enabled by the window's rules (the
  // commands the window carries or routes: 40100-40111, 40125-40134).
  BOOL IsCommandEnabled(UINT nID, BOOL* pbChecked = NULL);
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  // The record navigation of 40100-40103: the merge engine's own record
  // order in merge state 2 and above, else the access object.
  void Navigate(UINT nID);

  CView* m_apPanes[2];
  HWND m_ahPaneWnd[2];
  int m_nCurrentPane;

 protected:
  void PostNcDestroy() override;
  void CompactDatabase();
  // Command 40108: the join list of the shown table; after its OK the
  // label's combined fields, bindings and views follow.
  void EditJoins();

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()
};
