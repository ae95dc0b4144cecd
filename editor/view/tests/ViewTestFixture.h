// Shared set-up of the view tests: OLE (the view registers a drop target),
// application settings pinned for the test and restored afterwards, and a
// label document with one page of a chosen size shown by a label view in a
// hidden frame of fixed client size.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/document/WxDoc.h"
#include "editor/ui/AppSettings.h"
#include "editor/ui/tests/PixelCanvasSupport.h"
#include "editor/view/ChildFrame.h"
#include "editor/view/LayoutSplitWnd.h"
#include "editor/view/WeView.h"
#include "platform/framework/include/framework.h"

class ViewTestBase : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A new label whose page is nWidth x nLength layout units (portrait, no
  // automatic length) and a view of cx x cy client pixels at nZoom.
  void MakeView(int cx, int cy, int nWidth, int nLength, int nZoom);
  // The new document (a label of its own class) becomes m_pDoc with a page
  // of nWidth x nLength and is shown by a label view of 400 x 300 pixels.
  void ShowNewDocument(CWxDoc* pDoc, int nWidth, int nLength);
  // Gives the current page the size (portrait, no automatic length).
  static void SetPageSize(CWxDoc* pDoc, int nWidth, int nLength);
  // Client pixels of layout point (x, y) in the view.
  CPoint ToClient(int x, int y);
  // Sends a mouse message at a layout point.
  void Mouse(UINT nMsg, POINT ptLayout, UINT nFlags);
  // The layout point the view reads back from the pixel of a layout point.
  POINT L(POINT p);
  static int ScreenDpiX();
  static int ScreenDpiY();

  CAppSettings m_settings;  // the application settings while the test runs
  CAppSettings* m_pOldSettings = NULL;
  CWxDoc* m_pDoc = NULL;
  CFrameWnd* m_pFrame = NULL;
  CWeView* m_pView = NULL;
};

// The main splitter's stand-in: pane (0, 0) is the layout split window with
// its page controls; row 1 holds a view of s_pRow1ViewClass when asked for
// (refused while that is null).
class CTestMainSplit : public CSplitterWnd {
  DECLARE_DYNCREATE(CTestMainSplit)
 public:
  ~CTestMainSplit();
  BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext) override;
  CLayoutSplitWnd* m_pLayout = NULL;
  static CRuntimeClass* s_pRow1ViewClass;
};

// A label window as the editor opens one: an MDI main window made the
// application's main window, and a child frame (700 x 500) whose main
// splitter is a CTestMainSplit, over the document with its first view of
// the given class made active. CloseLabelWindow closes the document and the
// windows and gives the application its main window back.
class LabelWindowTestBase : public ViewTestBase {
 protected:
  void OpenLabelWindow(CWinApp* pApp, CWxDoc* pDoc, CRuntimeClass* pViewClass);
  void CloseLabelWindow();
  // The first label view, in pane (0, 0) of the layout split window.
  CWxView* FirstLabelView();

  CWinApp* m_pApp = NULL;
  CWnd* m_pOldMain = NULL;
  CMDIFrameWnd* m_pMain = NULL;
  CChildFrame* m_pChild = NULL;
  // The text-import step in place while the window is open.
  BOOL (*m_pPrevTextImport)(CWnd*, CString&, BOOL&) = NULL;
  int (*m_pPrevChooser)(CString&, BOOL&) = NULL;
};

// The bytes of a 2 x 2 24-bit picture file.
std::string TinyBmp();
// A DROPFILES block of ANSI file names.
std::string FileBlock(const std::vector<std::string>& paths);
