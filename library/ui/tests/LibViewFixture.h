// Test base of the library program's views: a frame laid out as the main
// window lays them out (folder tree left; contents list over preview right),
// on a contents document of the test's own folders, with a host whose mode
// and hand-over values the test sets, and a menu holding the commands the
// views mark.
#pragma once

#include <string>
#include <vector>

#include "library/data/tests/ContMgrDocFixture.h"
#include "library/ui/ContMgrView.h"
#include "library/ui/FolderView.h"
#include "library/ui/LibAccess.h"
#include "library/ui/PreView.h"
#include "library/ui/PreviewSplitterWnd.h"

// A 24-bit bitmap file of w x h pixels: a frame and stripes of colour a on
// colour b (all of a when both are the same).
std::string MakeStripedBmp(int w, int h, COLORREF a, COLORREF b);

class CTestViewHost : public CLibViewHost {
 public:
  WORD GetAppMode() override { return m_wMode; }
  CString GetHandOverPrinter() override { return m_printer; }
  CString GetHandOverLabel() override { return m_label; }
  CString GetHandOverCsv() override { return m_csv; }
  void UpdateFolderMenus() override { m_nMenuUpdates++; }
  WORD m_wMode = APP_MODE_TRANSFER;
  CString m_printer, m_label, m_csv;
  int m_nMenuUpdates = 0;
};

class CTestLibFrame : public CFrameWnd {
 public:
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  CSplitterWnd m_outer;
  CPreviewSplitterWnd m_inner;
};

class LibViewTest : public ContMgrDocTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens the frame on a new document with these transfer printers (the
  // fixture's two by default) in the host's mode.
  void OpenFrame(const std::vector<CONTMGR_PRINTER>& printers = {});
  void CloseFrame();
  // Rebuilds the tree as the document's update does.
  void Rebuild() { Tree()->OnUpdate(NULL, 0, NULL); }
  // Selects a folder by its internal path (the tree's own selection path).
  void SelectFolder(const char* path);

  CFolderView* Tree() const { return GetFolderView(); }
  CContMgrView* List() const { return GetContMgrView(); }
  CPreView* Preview() const { return GetPreView(); }
  CTreeCtrl& TreeCtrl() const { return Tree()->GetTreeCtrl(); }
  CListCtrl& ListCtrl() const { return List()->GetListCtrl(); }

  // Texts of an item's children, "|" between them.
  std::string ChildTexts(HTREEITEM hItem) const;
  std::string TopTexts() const { return ChildTexts(TVI_ROOT); }
  // Item texts of the contents list in list order, "|" between them.
  std::string ListTexts(int nSubItem = 0) const;
  // A file made in the test's folder and recorded in a library folder.
  std::string AddItem(const char* folder, const std::string& name, const std::string& bytes = "x");
  static std::string Res(UINT nID) { return (LPCTSTR)LibString(nID); }

  CTestViewHost m_host;
  CTestLibFrame* m_pFrame = NULL;
  CMenu m_menu;

 private:
  CWnd* m_pOldMain = NULL;
};
