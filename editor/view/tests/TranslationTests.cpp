// The label view's translations against the registered translation-server
// stand-in (wxtranssrv.dll beside the tests), scripted through its registry
// values: the status and error rules of one conversion, the commands on the
// edited text's selection and on the selected objects (with the fallback to
// the selection when the edited text fails), and the availability answers
// that follow registration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/document/LayoutPage.h"
#include "editor/document/UndoList.h"
#include "editor/text/TextObj.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/view/EditTool.h"
#include "editor/view/tests/ViewTestFixture.h"
#include "platform/common/ProcAddress.h"
#include "platform/framework/include/afxmsgbox.h"
#include "platform/transsrv/TransServer.h"
#include "platform/wxres42/resource.h"

namespace {

// Runs the label view's text conversion against a server whose behaviour is scripted, and whose
// calls are counted, under one registry key of the current user. The tests write script values
// there, trigger a conversion by ConvertText or a menu command, then compare the resulting text,
// the counters and the message boxes. The hook fills g_boxes in place of showing boxes, so the
// list has to be emptied wherever a count starts afresh. Clearing the key resets script and
// counters together, which is why it comes before the values of a new script are set.
std::vector<UINT> g_boxes;
// Answering IDOK at once keeps a modal box from halting the run; only the message id is kept.
int RecordBox(LPCTSTR, UINT, UINT nID, void*) {
  g_boxes.push_back(nID);
  return IDOK;
}

// The stand-in's registration, as a set-up program would make it.
class CStandInServer {
 public:
  CStandInServer() : m_hDll(::LoadLibraryA("wxtranssrv.dll")) {}
  // Unregistering comes first because its entry point lives in the library that is then freed. It
  // also covers a test that left early through a failed ASSERT.
  ~CStandInServer() {
    Unregister();
    if (m_hDll != NULL) ::FreeLibrary(m_hDll);
  }
  bool Loaded() const { return m_hDll != NULL; }
  HRESULT Register() { return Call("DllRegisterServer"); }
  HRESULT Unregister() { return Call("DllUnregisterServer"); }

 private:
  // A missing library or export gives E_FAIL, so the ASSERTs on S_OK report it and no null pointer
  // is called.
  HRESULT Call(LPCSTR pszEntry) {
    typedef HRESULT(STDAPICALLTYPE * PFN)();
    PFN pfn = m_hDll != NULL ? GetProcAs<PFN>(m_hDll, pszEntry) : NULL;
    return pfn != NULL ? pfn() : E_FAIL;
  }
  HMODULE m_hDll;
};

// Removes the whole key, so the counters and LastText go with the script values and later counts
// start at 0.
void ClearScript() { ::RegDeleteTreeA(HKEY_CURRENT_USER, TRANSSRV_SCRIPT_KEY); }

void SetScript(LPCSTR pszName, DWORD dw) {
  ::RegSetKeyValueA(HKEY_CURRENT_USER, TRANSSRV_SCRIPT_KEY, pszName, REG_DWORD, &dw, sizeof(dw));
}

void SetScriptText(LPCSTR pszName, LPCSTR pszText) {
  ::RegSetKeyValueA(HKEY_CURRENT_USER, TRANSSRV_SCRIPT_KEY, pszName, REG_SZ, pszText, lstrlenA(pszText) + 1);
}

// An absent value, or one that is not a DWORD, reads as 0, so a step that never ran needs no entry
// of its own.
DWORD Counter(LPCSTR pszName) {
  DWORD dw = 0, cb = sizeof(dw);
  if (::RegGetValueA(HKEY_CURRENT_USER, TRANSSRV_SCRIPT_KEY, pszName, RRF_RT_REG_DWORD, NULL, &dw, &cb) !=
      ERROR_SUCCESS)
    return 0;
  return dw;
}

// Read as wide text so that the characters are compared as Unicode. The buffer starts empty, and
// the size passed is in bytes.
std::wstring LastText() {
  WCHAR sz[256] = L"";
  DWORD cb = sizeof(sz);
  ::RegGetValueW(HKEY_CURRENT_USER, L"" TRANSSRV_SCRIPT_KEY, L"LastText", RRF_RT_REG_SZ, NULL, sz, &cb);
  return sz;
}

class Translation : public ViewTestBase {
 protected:
  void SetUp() override {
    ViewTestBase::SetUp();
    UseEditorResources();
    CEditTool::s_rec = TOOL_INTERACTION();
    MakeView(600, 400, 2880, 1440, 1000);
    m_pView->m_bActive = 1;
    g_boxes.clear();
    m_pPrevHook = AfxSetMessageBoxHook(RecordBox, NULL, &m_pPrevCtx);
    ClearScript();
    ASSERT_TRUE(m_server.Loaded()) << "wxtranssrv.dll beside the tests";
    ASSERT_EQ(S_OK, m_server.Register());
  }
  // The edit selection lets go of its text before the base fixture is torn down. The previous hook
  // returns only after that, so a box raised during teardown is still recorded and cannot block.
  void TearDown() override {
    m_pView->m_selText.Attach(NULL, NULL);
    ViewTestBase::TearDown();
    AfxSetMessageBoxHook(m_pPrevHook, m_pPrevCtx);
    CEditTool::s_rec = TOOL_INTERACTION();
    m_server.Unregister();
    ClearScript();
  }
  CTextObj* AddText(int nTop, LPCSTR pszText) {
    CTextObj* pText = new CTextObj(CRect(100, nTop, 1500, nTop + 200));
    pText->SetText(pszText, 0);
    m_pDoc->AddObject(pText, FALSE);
    return pText;
  }
  // Starts editing the text with the characters from..to selected.
  void EditSelection(CTextObj* pText, int nFrom, int nTo) {
    m_pView->SelectObject(pText, FALSE);
    m_pView->m_selText.Attach(pText, NULL);
    // The range is stored in the view's selection and in the text object, and both must agree. The
    // end is exclusive: 6 to 11 in "hello world" is "world".
    m_pView->m_selText.m_nSelStart = pText->m_nSelStart = nFrom;
    m_pView->m_selText.m_nSelEnd = pText->m_nSelEnd = nTo;
  }
  // Returns a std::string so that EXPECT_EQ compares characters and not pointers.
  static std::string Text(CWxObj* pObj) {
    CString s;
    pObj->GetText(s);
    return (LPCSTR)s;
  }
  void Command(UINT nID) { m_pView->SendMessage(WM_COMMAND, nID, 0); }

  CStandInServer m_server;
  AFX_MSGBOX_HOOK m_pPrevHook = NULL;
  void* m_pPrevCtx = NULL;
};

}  // namespace

// Each row breaks at most one step. A failed call or an open status other than 0 or 1 brings a
// message; a bad translate status or an empty result fails silently. The text changes only when
// the result is TRUE, and a failing close still leaves the good translation in place.
TEST_F(Translation, StatusesAndErrorsOfOneConversion) {
  const DWORD kFail = (DWORD)E_FAIL;
  struct Case {
    const char* name;
    const char* pszValue;  // script value set, null for none
    DWORD dwValue;
    const char* pszFail;  // step made to fail
    BOOL bResult;
    const char* pszText;  // the text afterwards
    bool bMessage;
    DWORD nTranslates, nCloses;
  } cases[] = {
      {"ready", NULL, 0, NULL, TRUE, "[JE]caf\xE9", false, 1, 1},
      {"open status 1 is ready", "OpenStatus", 1, NULL, TRUE, "[JE]caf\xE9", false, 1, 1},
      {"open status -1", "OpenStatus", 0xFFFF, NULL, FALSE, "caf\xE9", true, 0, 0},
      {"open status 2", "OpenStatus", 2, NULL, FALSE, "caf\xE9", true, 0, 0},
      {"translate status", "TranslateStatus", 3, NULL, FALSE, "caf\xE9", false, 1, 1},
      {"empty result", "EmptyResult", 1, NULL, FALSE, "caf\xE9", false, 1, 1},
      {"open fails", "OpenHr", kFail, NULL, FALSE, "caf\xE9", true, 0, 0},
      {"translate fails", "TranslateHr", kFail, NULL, FALSE, "caf\xE9", true, 1, 0},
      {"close fails after a good translation", "CloseHr", kFail, NULL, TRUE, "[JE]caf\xE9", true, 1, 1},
      {"not created", NULL, 0, "create", FALSE, "caf\xE9", true, 0, 0},
      {"not started", NULL, 0, "run", FALSE, "caf\xE9", true, 0, 0},
      {"no interface", NULL, 0, "query", FALSE, "caf\xE9", true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearScript();
    g_boxes.clear();
    if (c.pszValue != NULL) SetScript(c.pszValue, c.dwValue);
    if (c.pszFail != NULL) SetScriptText("Fail", c.pszFail);
    CString s("caf\xE9");
    EXPECT_EQ(c.bResult, m_pView->ConvertText(0x10000000u, s));
    EXPECT_EQ(c.pszText, std::string((LPCSTR)s));
    EXPECT_EQ(c.bMessage ? std::vector<UINT>{IDP_TRANSLATE_FAILED} : std::vector<UINT>{}, g_boxes);
    EXPECT_EQ(c.nTranslates, Counter("Translates"));
    EXPECT_EQ(c.nCloses, Counter("Closes"));
    if (c.nTranslates != 0) {
      // Byte E9 has to arrive as U+00E9; a sign-extended char would give U+FFE9. LastText is
      // checked only in rows where a translation was requested.
      EXPECT_EQ(L"caf\u00E9", LastText());
    }
    // Only the "create" failure leaves the count at 0; the "run" and "query" rows fail after the
    // start has been counted.
    EXPECT_EQ(c.pszFail != NULL && strcmp(c.pszFail, "create") == 0 ? 0u : 1u, Counter("Starts"));
    // Nothing of the server lives on.
    EXPECT_EQ(0u, Counter("Live"));
  }
  // The second server, and the first winning over it.
  ClearScript();
  CString s("abc");
  // The calls work on the same string, so the prefixes pile up: "abc", "[EJ]abc", "[JE][EJ]abc".
  // 0x30000000 has both server bits set yet adds one prefix, and 0 names no server and fails.
  EXPECT_TRUE(m_pView->ConvertText(0x20000000u, s));
  EXPECT_STREQ("[EJ]abc", s);
  EXPECT_TRUE(m_pView->ConvertText(0x30000000u, s));
  EXPECT_STREQ("[JE][EJ]abc", s);
  EXPECT_FALSE(m_pView->ConvertText(0, s));
}

TEST_F(Translation, CommandsConvertTheEditedSelectionOrTheSelectedTexts) {
  CTextObj* pFirst = AddText(100, "hello world");
  CTextObj* pSecond = AddText(400, "good day");
  // The selected characters of the text being edited.
  EditSelection(pFirst, 6, 11);
  // Only the difference is checked, so steps recorded earlier do not matter.
  const int nSteps = m_pDoc->GetCurrentPage()->m_undo.GetUndoCount();
  Command(ID_TEXT_CONVERT_FIRST);
  EXPECT_EQ("hello [JE]world", Text(pFirst));
  EXPECT_EQ(L"world", LastText());
  EXPECT_EQ(nSteps + 1, m_pDoc->GetCurrentPage()->m_undo.GetUndoCount());
  EXPECT_EQ("good day", Text(pSecond));
  // No text edited: the whole texts of the selected objects, one server
  // start each.
  m_pView->m_selText.Attach(NULL, NULL);
  m_pView->SelectObject(pFirst, FALSE);
  m_pView->SelectObject(pSecond, TRUE);
  // Drops the start counted for the first command, so the 2 below belongs to this command alone.
  ClearScript();
  Command(ID_TEXT_CONVERT_LAST);
  EXPECT_EQ("[EJ]hello [JE]world", Text(pFirst));
  EXPECT_EQ("[EJ]good day", Text(pSecond));
  EXPECT_EQ(2u, Counter("Starts"));
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_TRUE(m_pDoc->IsModified());
}

TEST_F(Translation, AFailedEditedTextFallsBackToTheSelectedObjects) {
  CTextObj* pFirst = AddText(100, "hello world");
  CTextObj* pSecond = AddText(400, "good day");
  m_pView->SelectObject(pFirst, FALSE);
  m_pView->SelectObject(pSecond, TRUE);
  // pFirst is now both edited, with "hello" selected, and one of two selected objects, so the
  // command has something to fall back to.
  m_pView->m_selText.Attach(pFirst, NULL);
  m_pView->m_selText.m_nSelStart = pFirst->m_nSelStart = 0;
  m_pView->m_selText.m_nSelEnd = pFirst->m_nSelEnd = 5;
  // The server refuses the edited selection only.
  SetScriptText("FailText", "hello");
  Command(ID_TEXT_CONVERT_FIRST);
  EXPECT_EQ("[JE]hello world", Text(pFirst));
  EXPECT_EQ("[JE]good day", Text(pSecond));
  // One start for the refused "hello" and one for each whole text. "hello world" contains the
  // refused word but still passes.
  EXPECT_EQ(3u, Counter("Starts"));
  EXPECT_TRUE(g_boxes.empty());
  // A server that is not ready: one message for the edited text and one for
  // each selected object; nothing changes.
  ClearScript();
  SetScript("OpenStatus", 2);
  Command(ID_TEXT_CONVERT_FIRST);
  EXPECT_EQ("[JE]hello world", Text(pFirst));
  EXPECT_EQ("[JE]good day", Text(pSecond));
  EXPECT_EQ(3u, Counter("Starts"));
  EXPECT_EQ(3u, g_boxes.size());
}

TEST_F(Translation, AvailabilityFollowsRegistrationButTheAnyAnswerIsKeptForTheRun) {
  // Asked while the server is registered; the same answer is expected again after Unregister, when
  // both single commands have turned unavailable.
  const BOOL bAny = m_pView->IsConversionAvailable(0);
  EXPECT_TRUE(bAny);
  EXPECT_TRUE(m_pView->IsConversionAvailable(ID_TEXT_CONVERT_FIRST));
  EXPECT_TRUE(m_pView->IsConversionAvailable(ID_TEXT_CONVERT_LAST));
  EXPECT_FALSE(m_pView->IsConversionAvailable(ID_TEXT_CONVERT_LAST + 1));
  ASSERT_EQ(S_OK, m_server.Unregister());
  EXPECT_FALSE(m_pView->IsConversionAvailable(ID_TEXT_CONVERT_FIRST));
  EXPECT_FALSE(m_pView->IsConversionAvailable(ID_TEXT_CONVERT_LAST));
  EXPECT_EQ(bAny, m_pView->IsConversionAvailable(0));

  // Unregistered, the translation items leave a menu; the address search
  // (its library lies beside the tests) stays.
  CTextObj* pText = AddText(100, "abc");
  m_pView->SelectObject(pText, FALSE);
  CMenu menu;
  menu.CreatePopupMenu();
  for (UINT nID : {(UINT)ID_TEXT_CONVERT, (UINT)ID_TEXT_CONVERT_FIRST, (UINT)ID_TEXT_CONVERT_LAST})
    menu.AppendMenu(MF_STRING, nID, "x");
  for (UINT n = 0; n < menu.GetMenuItemCount(); ++n) {
    CCmdUI ui;
    ui.m_nID = menu.GetMenuItemID(n);
    ui.m_pMenu = &menu;
    ui.m_nIndex = n;
    ui.m_nIndexMax = menu.GetMenuItemCount();
    m_pView->OnCmdMsg(ui.m_nID, CN_UPDATE_COMMAND_UI, &ui, NULL);
    // An update handler may delete its item and step m_nIndex back; taking it over keeps the next
    // item from being skipped. Here item 1 goes, n returns to 0, the increment makes it 1, and the
    // former third item is visited there.
    n = ui.m_nIndex;
  }
  ASSERT_EQ(1u, menu.GetMenuItemCount());
  EXPECT_EQ((UINT)ID_TEXT_CONVERT, menu.GetMenuItemID(0));
  // Registered again: offered and enabled for the selected text.
  ASSERT_EQ(S_OK, m_server.Register());
  menu.AppendMenu(MF_STRING, ID_TEXT_CONVERT_FIRST, "x");
  CCmdUI ui;
  ui.m_nID = ID_TEXT_CONVERT_FIRST;
  ui.m_pMenu = &menu;
  ui.m_nIndex = 1;
  ui.m_nIndexMax = 2;
  m_pView->OnCmdMsg(ui.m_nID, CN_UPDATE_COMMAND_UI, &ui, NULL);
  EXPECT_EQ(2u, menu.GetMenuItemCount());
  // For a missing item GetMenuState returns all bits set, so this check would fail then too.
  EXPECT_EQ(0u, menu.GetMenuState(ID_TEXT_CONVERT_FIRST, MF_BYCOMMAND) & MF_GRAYED);
  menu.DestroyMenu();
}
