// The database page over a label window with a CSV file linked: the field
// combo shows the selection's common field (none for different fields), the
// first entry unbinds every selected object in one undo step, and the
// record counter reads "position/count".
#include <gtest/gtest.h>

#include <string>

#include "editor/database/DBFieldSet.h"
#include "editor/database/DBMerge.h"
#include "editor/database/tests/DBTestSupport.h"
#include "editor/document/DocModelSource.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/WeDoc.h"
#include "editor/panels/PropDockPanels.h"
#include "editor/text/TextObj.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/view/ChildFrame.h"
#include "editor/view/tests/ViewTestFixture.h"
#include "platform/framework/include/afxmsgbox.h"
#include "platform/wxres42/resource.h"

namespace {

CView* g_pDbView = nullptr;
CWxDoc* g_pDbDoc = nullptr;

class CDbFrameServices : public CViewFrameServices {
 public:
  void ShowZoom(int) override {}
  void RefreshDocks() override {}
  CView* GetActiveEditView() override { return g_pDbView; }
};

int QuietBox(LPCTSTR, UINT, UINT, void*) { return IDOK; }

class NaviDatabasePage : public LabelWindowTestBase {
 protected:
  void SetUp() override {
    LabelWindowTestBase::SetUp();
    m_pProfile = new CDialogTestProfile;
    ASSERT_TRUE(UseEditorResources());
    m_pPrevBox = AfxSetMessageBoxHook(QuietBox, NULL, &m_pPrevBoxCtx);
    std::string dir = DBTestOutDir("navidb");
    m_csv = dir + "people.csv";
    PutFile(m_csv, "Name,City\r\nAnn,Oslo\r\nBob,Rome\r\nCid,Bern\r\n");
    m_pDoc = new CWeDoc;
    ASSERT_TRUE(m_pDoc->OnNewDocument());
    SetPageSize(m_pDoc, 2880, 7200);
    OpenLabelWindow(m_pProfile->App(), m_pDoc, RUNTIME_CLASS(CWeView));
    m_pWxView = FirstLabelView();
    ASSERT_TRUE(m_pChild->OpenDatabase(m_csv.c_str(), 0));
    g_pDbView = m_pWxView;
    g_pDbDoc = m_pDoc;
    m_pOldServices = SetViewFrameServices(&m_services);
    SetCurrentDocProvider([]() { return g_pDbDoc; });
    // Two text objects on the page.
    for (int i = 0; i < 2; i++) {
      RECT rc = {100, 100 + 800 * i, 1500, 600 + 800 * i};
      m_pText[i] = new CTextObj(rc);
      m_pDoc->AddObject(m_pText[i]);
    }
    m_set.InitFromMerge(Link());
    ASSERT_TRUE(m_set.FillFromColumns(0x40AFF, Link()));
    ASSERT_GE(m_set.GetItemCount(), 2);
    m_pName = m_set.GetItem(0);
    m_pCity = m_set.GetItem(1);
    ASSERT_TRUE(Link()->BindObject(m_pText[0], m_pName));
    ASSERT_TRUE(Link()->BindObject(m_pText[1], m_pName));
    m_pWxView->SelectObject(m_pText[0], FALSE);
    m_pWxView->SelectObject(m_pText[1], TRUE);
    m_pPage = new CNaviDatabase;
    ASSERT_TRUE(m_pPage->CreatePage(m_pChild, 0, 0, IDD_PROPDOCK_DATABASE));
  }
  void TearDown() override {
    if (m_pPage != nullptr) {
      m_pPage->DestroyWindow();
      delete m_pPage;
    }
    SetCurrentDocProvider(NULL);
    SetViewFrameServices(m_pOldServices);
    g_pDbView = nullptr;
    g_pDbDoc = nullptr;
    CloseLabelWindow();
    AfxSetMessageBoxHook(m_pPrevBox, m_pPrevBoxCtx);
    delete m_pProfile;
    ViewTestBase::TearDown();
  }
  CDBMerge* Link() { return m_pDoc->GetDatabaseLink(); }
  CString Selected() {
    int n = m_pPage->m_fieldCombo.GetCurSel();
    CString s;
    if (n >= 0) m_pPage->m_fieldCombo.GetLBText(n, s);
    return n < 0 ? CString("<none>") : s;
  }

  CDialogTestProfile* m_pProfile = nullptr;
  AFX_MSGBOX_HOOK m_pPrevBox = nullptr;
  void* m_pPrevBoxCtx = nullptr;
  CDbFrameServices m_services;
  CViewFrameServices* m_pOldServices = nullptr;
  std::string m_csv;
  CWxView* m_pWxView = nullptr;
  CTextObj* m_pText[2] = {nullptr, nullptr};
  CDBFieldSet m_set;
  CDBFieldItem* m_pName = nullptr;
  CDBFieldItem* m_pCity = nullptr;
  CNaviDatabase* m_pPage = nullptr;
};

}  // namespace

TEST_F(NaviDatabasePage, CommonFieldShownAndFirstEntryUnbindsAllInOneStep) {
  // Both on one field: the combo shows it; the count of objects answers.
  EXPECT_EQ(2, m_pPage->FillFieldCombo());
  EXPECT_STREQ(m_pName->GetDisplayName(), Selected());
  // On different fields: no entry.
  ASSERT_TRUE(Link()->BindObject(m_pText[1], m_pCity));
  m_pPage->FillFieldCombo();
  EXPECT_STREQ("<none>", Selected());
  // The counter shows position and count.
  m_pPage->OnDatabaseChange(0x8000, 0);
  char sz[32] = "";
  ::GetDlgItemTextA(m_pPage->m_hWnd, IDC_NAVI_DB_COUNTER, sz, sizeof(sz));
  EXPECT_STREQ(FormatRecordCounter(Link()->GetCurrentPosition(), Link()->GetRecordCount()), sz);
  EXPECT_EQ(3, Link()->GetRecordCount());
  // The first entry unbinds both, as one undo step; not while the entries
  // name another table than the link's.
  CUndoList& undo = m_pDoc->GetCurrentPage()->m_undo;
  const int nSteps = undo.GetUndoCount();
  m_pPage->m_fieldCombo.SetCurSel(0);
  const CString table = m_pPage->m_fieldSet.m_strTable;
  m_pPage->m_fieldSet.m_strTable = "other#csv";
  EXPECT_EQ(0, m_pPage->ApplyField());
  ASSERT_NE(nullptr, m_pText[0]->m_pField);
  EXPECT_STREQ(m_pName->GetName(), m_pText[0]->m_pField->GetName());
  EXPECT_EQ(nSteps, undo.GetUndoCount());
  m_pPage->m_fieldSet.m_strTable = table;
  EXPECT_EQ(2, m_pPage->ApplyField());
  EXPECT_EQ(nullptr, m_pText[0]->m_pField);
  EXPECT_EQ(nullptr, m_pText[1]->m_pField);
  EXPECT_EQ(nSteps + 1, undo.GetUndoCount());
  EXPECT_EQ(1215, undo.GetUndoStepId());
  // A locked object keeps the combo from offering the fields.
  m_pText[0]->m_dwFlags |= WXOBJ_LOCKED;
  EXPECT_EQ(0, m_pPage->FillFieldCombo());
}

namespace {

class CRecordRadioUI : public CCmdUI {
 public:
  explicit CRecordRadioUI(UINT nID) { m_nID = nID; }
  void Enable(BOOL bOn) override { m_nEnable = bOn ? 1 : 0; }
  void SetRadio(BOOL bOn) override { m_nRadio = bOn ? 1 : 0; }
  int m_nEnable = -1;
  int m_nRadio = -1;
};

// The record commands' state on the page: enabled while the link holds
// records (40104 with a record count above 0); without a database window
// the sort commands stay disabled and neither view mode is marked; without
// records everything is disabled.
TEST_F(NaviDatabasePage, RecordCommandsFollowTheLinkAndTheDatabaseWindow) {
  const struct {
    UINT id;
    int enable;
    int radio;
  } cases[] = {{40104, 1, -1}, {40105, 1, 0}, {40106, 1, 0}, {40110, 0, -1}, {40111, 0, -1}};
  for (const auto& c : cases) {
    CRecordRadioUI ui(c.id);
    m_pPage->OnCmdMsg(c.id, CN_UPDATE_COMMAND_UI, &ui, NULL);
    EXPECT_EQ(c.enable, ui.m_nEnable) << c.id;
    EXPECT_EQ(c.radio, ui.m_nRadio) << c.id;
  }
  m_pChild->CloseDatabaseCommand();
  ASSERT_FALSE(Link()->HasRecords());
  CRecordRadioUI ui(40104);
  m_pPage->OnCmdMsg(40104, CN_UPDATE_COMMAND_UI, &ui, NULL);
  EXPECT_EQ(0, ui.m_nEnable);
}

}  // namespace
