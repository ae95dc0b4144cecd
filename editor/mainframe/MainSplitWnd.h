// The main splitter of a label window: the layout split window (the label
// views with their rulers and page controls) in pane (0, 0).
//
// Least form: one row only. The database window of row 1, its stored height
// ("DBViewHeight") and the next-pane switching come with the database
// window's issue, which completes this class in place.
#pragma once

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
  // minimum pane 10 x 10, with its page controls. No other pane is made yet.
  virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);
  // Row deletion is refused while there is only the label row.
  virtual void DeleteRow(int rowDelete);

  // The nested layout split window, null before it is created.
  CLayoutSplitWnd* GetLayoutSplitWnd();
  // The label view of the layout split window, null when missing.
  CView* GetLayoutView();

  // The view class of the label views (the application sets it).
  static CRuntimeClass* s_pLabelViewClass;

 protected:
  CLayoutSplitWnd m_wndLayout;
};
