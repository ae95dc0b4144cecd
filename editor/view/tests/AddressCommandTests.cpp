// The label view's address commands over the real postcode library beside
// the tests: inserting a text with the address chosen in the search dialog
// (cancel inserts nothing and records no undo step), and the address search
// of a selected text that holds a postcode. The addresses are code page 932
// bytes, so the suite runs under that code page.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/document/LayoutPage.h"
#include "editor/document/UndoList.h"
#include "editor/text/TextObj.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/view/EditTool.h"
#include "editor/view/tests/ViewTestFixture.h"
#include "platform/framework/include/afxmsgbox.h"
#include "platform/wxres42/resource.h"

namespace {

#define TOKYO_CHIYODA "\x93\x8C\x8B\x9E\x93\x73\x90\xE7\x91\xE3\x93\x63\x8B\xE6\x90\xE7\x91\xE3\x93\x63"

class CEnableCmdUI : public CCmdUI {
 public:
  explicit CEnableCmdUI(UINT nID) { m_nID = nID; }
  void Enable(BOOL bOn) override { m_nEnable = bOn ? 1 : 0; }
  int m_nEnable = -1;
};

std::vector<UINT> g_boxes;
int RecordBox(LPCTSTR, UINT, UINT nID, void*) {
  g_boxes.push_back(nID);
  return IDOK;
}

int g_nDialogs = 0;
void RunScript(CWnd* pWnd, void* pCtx) {
  g_nDialogs++;
  (*(std::function<void(CWnd*)>*)pCtx)(pWnd);
}

class Cp932AddressCommands : public ViewTestBase {
 protected:
  void SetUp() override {
    ViewTestBase::SetUp();
    UseEditorResources();
    CEditTool::s_rec = TOOL_INTERACTION();
    MakeView(600, 400, 2880, 1440, 1000);
    m_pView->m_bActive = 1;
    g_boxes.clear();
    g_nDialogs = 0;
    m_pPrevHook = AfxSetMessageBoxHook(RecordBox, NULL, &m_pPrevCtx);
    MSG msg;
    while (::PeekMessage(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }
  void TearDown() override {
    ViewTestBase::TearDown();
    AfxSetMessageBoxHook(m_pPrevHook, m_pPrevCtx);
    CEditTool::s_rec = TOOL_INTERACTION();
  }
  // Sends the command with the dialog (when one comes up) run by the script.
  void Command(UINT nID, std::function<void(CWnd*)> script) {
    AFX_MODALHOOK pPrev = AfxSetModalDialogHook(RunScript, &script);
    m_pView->SendMessage(WM_COMMAND, nID, 0);
    AfxSetModalDialogHook(pPrev, NULL);
  }
  int Enabled(UINT nID) {
    CEnableCmdUI ui(nID);
    m_pView->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &ui, NULL);
    return ui.m_nEnable;
  }
  int Count() { return (int)m_pDoc->GetObjectList()->GetCount(); }
  int Steps() { return m_pDoc->GetCurrentPage()->m_undo.GetUndoCount(); }
  static std::string Text(CWxObj* pObj) {
    CString s;
    pObj->GetText(s);
    return (LPCSTR)s;
  }
  AFX_MSGBOX_HOOK m_pPrevHook = NULL;
  void* m_pPrevCtx = NULL;
};

void ChooseChiyoda(CWnd* p) {
  // Every prefecture is offered; the first (Tokyo) and its first ward are
  // selected, the town is chosen.
  HWND hTowns = ::GetDlgItem(p->m_hWnd, 9208);
  ::SendMessageA(hTowns, LB_SETCURSEL, 1, 0);
  p->SendMessage(WM_COMMAND, MAKEWPARAM(9208, LBN_SELCHANGE), (LPARAM)hTowns);
  p->SendMessage(WM_COMMAND, IDOK, 0);
}

}  // namespace

TEST_F(Cp932AddressCommands, InsertAddressOrNothing) {
  EXPECT_EQ(1, Enabled(ID_INSERT_ADDRESS));
  const int nObjects = Count(), nSteps = Steps();
  m_pDoc->SetModifiedFlag(FALSE);

  Command(ID_INSERT_ADDRESS, [](CWnd* p) { p->SendMessage(WM_COMMAND, IDCANCEL, 0); });
  EXPECT_EQ(1, g_nDialogs);
  EXPECT_EQ(nObjects, Count());
  EXPECT_EQ(nSteps, Steps());
  EXPECT_FALSE(m_pDoc->IsModified());

  Command(ID_INSERT_ADDRESS, ChooseChiyoda);
  EXPECT_EQ(2, g_nDialogs);  // the search's dialog only
  ASSERT_EQ(nObjects + 1, Count());
  EXPECT_EQ(nSteps + 1, Steps());
  CWxObj* pNew = m_pDoc->GetObjectList()->GetTailObj();
  ASSERT_TRUE(pNew->IsKindOf(RUNTIME_CLASS(CTextObj)));
  EXPECT_EQ(TOKYO_CHIYODA, Text(pNew));
  ASSERT_EQ(1, (int)m_pView->m_selection.GetCount());
  EXPECT_EQ(pNew, m_pView->m_selection.GetHeadObj());
  EXPECT_TRUE(m_pDoc->IsModified());
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(Cp932AddressCommands, AddressSearchOfSelectedText) {
  CTextObj* pText = new CTextObj(CRect(100, 100, 900, 300));
  pText->SetText("100-0001", 0);
  m_pDoc->AddObject(pText, FALSE);
  CTextObj* pOther = new CTextObj(CRect(100, 400, 900, 600));
  pOther->SetText("999-9999", 0);
  m_pDoc->AddObject(pOther, FALSE);
  EXPECT_EQ(0, Enabled(ID_TEXT_CONVERT));  // nothing selected
  m_pView->SelectObject(pText, FALSE);
  m_pView->SelectObject(pOther, TRUE);
  EXPECT_EQ(1, Enabled(ID_TEXT_CONVERT));

  const int nSteps = Steps();
  Command(ID_TEXT_CONVERT, [](CWnd* p) { p->SendMessage(WM_COMMAND, IDCANCEL, 0); });
  EXPECT_EQ(0, g_nDialogs);  // one place: no dialog
  EXPECT_EQ(TOKYO_CHIYODA, Text(pText));
  // A postcode that is not found stays, without a message.
  EXPECT_EQ("999-9999", Text(pOther));
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_EQ(nSteps + 1, Steps());
}
