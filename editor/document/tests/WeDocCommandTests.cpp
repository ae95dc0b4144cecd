// The label document's cut-line commands (settings dialog, add and remove a
// cut at the pointer position the view remembered) with their enabling and
// the guards a posted command meets, and the command that opens the
// layout-style folder in the file explorer (started through a stand-in, so
// no explorer window opens).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WeDoc.h"
#include "editor/document/WeDocCommands.h"
#include "editor/objects/shapes/CutlineDlg.h"
#include "editor/objects/shapes/tests/CutlineTestSupport.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "platform/wxres42/resource.h"

namespace {

enum { CMD_CUT_SETTINGS = 32915, CMD_CUT_ADD = 32916, CMD_CUT_REMOVE = 32917, CMD_STYLE_FOLDER = 33211 };

class CStubView : public CView {
 public:
  void OnDraw(CDC*) override {}
};

// The label view as the cut-line commands see it: the remembered pointer
// position and whether it lies on a user cut.
class CPointerViews : public CWeDocViewServices {
 public:
  CView* GetFirstLayoutView(CWxDoc*) override { return m_bHasView ? &m_view : NULL; }
  BOOL PasteFile(CView*, LPCTSTR, BOOL) override { return FALSE; }
  BOOL InsertLayoutFile(CView*, LPCTSTR) override { return FALSE; }
  BOOL InsertImageFile(CView*, LPCTSTR) override { return FALSE; }
  CLIPFORMAT GetPasteFormat(CView*, COleDataObject*) override { return 0; }
  BOOL PasteData(CView*, COleDataObject*, CLIPFORMAT, BOOL) override { return FALSE; }
  void ReleaseObjects(CView*) override {}
  void GetSelection(CView*, CWxObjList&) override {}
  BOOL GetRememberedPoint(CView*, POINT* pPoint) override {
    *pPoint = m_pt;
    return TRUE;
  }
  BOOL IsOnUserCut(CView*, POINT) override { return m_bOnCut; }
  void EditPageName(CView*) override {}
  int RunDockSetup(int nStartPage) override { return nStartPage; }

  BOOL m_bHasView = TRUE;
  BOOL m_bOnCut = FALSE;
  POINT m_pt = {0, 0};
  CStubView m_view;
};

// Records the enabling a command's update handler chose.
class CEnableProbe : public CCmdUI {
 public:
  void Enable(BOOL bOn) override {
    m_bEnabled = bOn;
    m_bEnableChanged = TRUE;
  }
  BOOL m_bEnabled = -1;
};

int g_nTooClose = 0;
int CountTooClose(LPCTSTR, UINT, UINT nID, void*) {
  if (nID == IDS_CUTLINE_TOO_CLOSE) ++g_nTooClose;
  return IDOK;
}

struct Started {
  std::string file, params, folder;
  int nShow;
};
std::vector<Started> g_started;
BOOL RecordStart(LPCSTR pszFile, LPCSTR pszParams, LPCSTR pszFolder, int nShow) {
  g_started.push_back({pszFile, pszParams, pszFolder, nShow});
  return TRUE;
}

void RunScript(CWnd* pWnd, void* pCtx) { (*(std::function<void(CCutlineDlg*)>*)pCtx)((CCutlineDlg*)pWnd); }

class WeDocCommands : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    // Closing a label in another test must not end the dialog's loop.
    m_bOldUserCtrl = AfxOleGetUserCtrl();
    AfxOleSetUserCtrl(TRUE);
    DiscardQuitMessages();
    m_pOldViews = SetWeDocViewServices(&m_views);
    m_pOldHook = AfxSetMessageBoxHook(CountTooClose, NULL, &m_pOldCtx);
    g_nTooClose = 0;
    g_started.clear();
    m_pOldStart = SetWeDocProgramStarter(RecordStart);
    m_pDoc = new CWeDoc;
    ASSERT_TRUE(m_pDoc->OnNewDocument());
    // A continuous tape 2834 units long: cuts may lie in 28..2806 and keep
    // 28 units apart.
    MakeCutTape(m_pDoc, {1000});
    m_pDoc->SetModifiedFlag(FALSE);
  }
  void TearDown() override {
    delete m_pDoc;
    SetWeDocProgramStarter(m_pOldStart);
    AfxSetMessageBoxHook(m_pOldHook, m_pOldCtx);
    SetWeDocViewServices(m_pOldViews);
    AfxOleSetUserCtrl(m_bOldUserCtrl);
    EdProfileTest::TearDown();
  }
  CCutline& Cuts() { return m_pDoc->GetCurrentPage()->m_cutlines; }
  std::vector<int> UserCuts() {
    std::vector<int> v;
    for (int i = 0; i < Cuts().GetUserCount(); ++i) v.push_back(Cuts().GetUserPosition(i));
    return v;
  }
  // The remembered pointer at the same value along both axes, so the
  // position along the length does not depend on the sheet's orientation.
  void PointAt(int n) { m_views.m_pt = {n, n}; }
  void Command(UINT nID) { m_pDoc->OnCmdMsg(nID, CN_COMMAND, NULL, NULL); }
  BOOL Enabled(UINT nID) {
    CEnableProbe probe;
    probe.m_nID = nID;
    m_pDoc->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &probe, NULL);
    return probe.m_bEnabled;
  }
  void RunSettings(std::function<void(CCutlineDlg*)> script, bool* pbRan) {
    std::function<void(CCutlineDlg*)> wrapped = [&](CCutlineDlg* p) {
      *pbRan = true;
      script(p);
    };
    AFX_MODALHOOK pPrev = AfxSetModalDialogHook(RunScript, &wrapped);
    Command(CMD_CUT_SETTINGS);
    AfxSetModalDialogHook(pPrev, NULL);
  }

  CWeDoc* m_pDoc = NULL;
  CPointerViews m_views;
  CWeDocViewServices* m_pOldViews = NULL;
  AFX_MSGBOX_HOOK m_pOldHook = NULL;
  void* m_pOldCtx = NULL;
  WEDOC_PROGRAM_STARTER m_pOldStart = NULL;
  BOOL m_bOldUserCtrl = FALSE;
};

}  // namespace

TEST_F(WeDocCommands, AddCutAtTheRememberedPointKeepsTheCutRules) {
  struct Case {
    const char* what;
    int nAt;
    std::vector<int> cuts;
    BOOL bModified;
    int nTooClose;
  };
  const Case cases[] = {
      {"inside the span", 2000, {1000, 2000}, TRUE, 0},
      {"too close to a cut: the set's own message", 1010, {1000}, FALSE, 1},
      {"beyond the printable length", 2820, {1000}, FALSE, 0},
      {"before the printable start", 10, {1000}, FALSE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Cuts().m_user.RemoveAll();
    Cuts().m_user.Add(1000);
    Cuts().Recalculate();
    m_pDoc->SetModifiedFlag(FALSE);
    g_nTooClose = 0;
    PointAt(c.nAt);
    EXPECT_TRUE(Enabled(CMD_CUT_ADD));
    Command(CMD_CUT_ADD);
    EXPECT_EQ(c.cuts, UserCuts());
    EXPECT_EQ(c.bModified, m_pDoc->IsModified());
    EXPECT_EQ(c.nTooClose, g_nTooClose);
  }
}

TEST_F(WeDocCommands, RemoveCutOnlyWhereThePointerIsOnAUserCut) {
  Cuts().m_user.Add(2000);
  Cuts().Recalculate();
  PointAt(2005);

  // Near enough for the set, but the view's hit test says no user cut.
  m_views.m_bOnCut = FALSE;
  EXPECT_FALSE(Enabled(CMD_CUT_REMOVE));
  Command(CMD_CUT_REMOVE);
  EXPECT_EQ(std::vector<int>({1000, 2000}), UserCuts());
  EXPECT_FALSE(m_pDoc->IsModified());

  m_views.m_bOnCut = TRUE;
  EXPECT_TRUE(Enabled(CMD_CUT_REMOVE));
  Command(CMD_CUT_REMOVE);
  EXPECT_EQ(std::vector<int>({1000}), UserCuts());
  EXPECT_TRUE(m_pDoc->IsModified());

  // Without a label view there is no remembered position.
  m_views.m_bHasView = FALSE;
  m_pDoc->SetModifiedFlag(FALSE);
  PointAt(1000);
  EXPECT_FALSE(Enabled(CMD_CUT_REMOVE));
  Command(CMD_CUT_REMOVE);
  EXPECT_EQ(std::vector<int>({1000}), UserCuts());
  EXPECT_FALSE(m_pDoc->IsModified());
}

TEST_F(WeDocCommands, SheetsWithoutCutLinesRefuseEveryCutCommand) {
  m_pDoc->GetCurrentPage()->m_sheet.m_wKind = 2;  // a sheet of separate labels
  m_views.m_bOnCut = TRUE;
  bool bRan = false;
  RunSettings([](CCutlineDlg* p) { p->SendMessage(WM_COMMAND, IDOK, 0); }, &bRan);
  EXPECT_FALSE(bRan);
  for (UINT nID : {CMD_CUT_SETTINGS, CMD_CUT_ADD, CMD_CUT_REMOVE}) {
    SCOPED_TRACE(nID);
    EXPECT_FALSE(Enabled(nID));
    PointAt(nID == CMD_CUT_REMOVE ? 1000 : 2000);
    Command(nID);
    EXPECT_EQ(std::vector<int>({1000}), UserCuts());
    EXPECT_FALSE(m_pDoc->IsModified());
  }
}

TEST_F(WeDocCommands, SettingsDialogOkChangesTheCutsAndCancelKeepsThem) {
  ASSERT_TRUE(Enabled(CMD_CUT_SETTINGS));
  bool bRan = false;
  RunSettings(
      [](CCutlineDlg* p) {
        p->ClearList();
        p->SendMessage(WM_COMMAND, IDCANCEL, 0);
      },
      &bRan);
  ASSERT_TRUE(bRan);
  EXPECT_EQ(std::vector<int>({1000}), UserCuts());
  EXPECT_FALSE(m_pDoc->IsModified());

  bRan = false;
  RunSettings(
      [](CCutlineDlg* p) {
        p->ClearList();
        p->SendMessage(WM_COMMAND, IDOK, 0);
      },
      &bRan);
  ASSERT_TRUE(bRan);
  EXPECT_TRUE(UserCuts().empty());
  EXPECT_EQ(0, Cuts().GetCutCount(FALSE));  // the effective cuts were rebuilt
  EXPECT_TRUE(m_pDoc->IsModified());
}

TEST_F(WeDocCommands, StyleFolderOpensInTheExplorerOnlyAnExistingFolder) {
  // A comma and a blank in the name: the folder must reach the explorer as
  // one quoted argument after "/e,".
  CString strFolder = NewTempTestFolder("style, a");
  ASSERT_TRUE(FolderExists(strFolder));
  App()->WriteProfileString("Path\\LayoutStyle", "Default", strFolder);
  Command(CMD_STYLE_FOLDER);
  ASSERT_EQ(1u, g_started.size());
  EXPECT_EQ("explorer.exe", g_started[0].file);
  EXPECT_EQ("/e,\"" + std::string(strFolder) + "\"", g_started[0].params);
  EXPECT_EQ(std::string(strFolder), g_started[0].folder);
  EXPECT_EQ(SW_SHOWNORMAL, g_started[0].nShow);

  // Gone: the group's built-in default (made on demand) takes its place;
  // the missing folder never reaches the explorer.
  ::RemoveDirectoryA(strFolder);
  g_started.clear();
  Command(CMD_STYLE_FOLDER);
  CString strDefault = BuildDefaultFolder(NF_LAYOUTSTYLE);
  ASSERT_EQ(1u, g_started.size());
  EXPECT_EQ(std::string(strDefault), g_started[0].folder);
  EXPECT_NE(std::string(strFolder), g_started[0].folder);
  EXPECT_TRUE(FolderExists(g_started[0].folder.c_str()));
}
