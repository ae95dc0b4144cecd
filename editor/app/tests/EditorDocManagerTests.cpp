// The document manager: the file-type table, where a file given to the
// editor goes, and the shell registration of a file type read back with
// Wine's own "reg query".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/app/EditorDocManager.h"
#include "editor/app/tests/AppTestApplication.h"
#include "editor/app/tests/ProgramRunner.h"
#include "editor/document/WxDoc.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "platform/wxres42/resource.h"

#include <dlgs.h>

namespace {

// The position in the table is the file type's number, so this order is fixed: "lbp" at index 4 is
// what makes "parts.LBP" answer 4 below.
TEST(EditorFileTypes, TableLookup) {
  const char* exts[] = {"mbl", "lbl", "lbi", "ldb", "lbp", "html", "htm", "txt"};
  for (int i = 0; i < 8; i++) {
    EXPECT_EQ(i, CEditorDocManager::FindFileTypeExt(exts[i]));
    EXPECT_STREQ(exts[i], CEditorDocManager::GetFileTypeExt(i));
    EXPECT_STREQ(exts[i], CEditorDocManager::GetFileTypeExt(i + 8));  // entry n & 7
  }
  EXPECT_EQ(1, CEditorDocManager::FindFileTypeExt("LBL"));
  EXPECT_EQ(6, CEditorDocManager::FindFileTypeExt("Htm"));
  // A prefix of "lbl", "lbi" and "lbp" is no match; the whole extension has to agree, in either
  // case.
  EXPECT_EQ(-1, CEditorDocManager::FindFileTypeExt("lb"));
  EXPECT_EQ(-1, CEditorDocManager::FindFileTypeExt(""));
  EXPECT_EQ(-1, CEditorDocManager::FindFileTypeExt(NULL));
  // The dot in the folder "a.b" is passed over and the last part's "LBP" decides. In the next path
  // the one dot belongs to the folder, so there is no extension and the answer is -1.
  EXPECT_EQ(4, CEditorDocManager::FindFileTypeOfPath("C:\\a.b\\parts.LBP"));
  EXPECT_EQ(-1, CEditorDocManager::FindFileTypeOfPath("C:\\a.lbl\\noext"));
}

// A manager whose label, import and framework opening are recorded.
class CRoutingManager : public CEditorDocManager {
 public:
  // Filled in the order the manager calls the overrides and compared as a whole, so an extra,
  // missing or swapped step fails the case.
  std::vector<std::string> calls;
  CWxDoc* pLabel = nullptr;     // the current label
  CWxDoc* pNewLabel = nullptr;  // what a new label becomes (may be null)
  BOOL bImportOk = TRUE;
  CDocument* pOpened = nullptr;  // what the framework's opening answers
  int nOpenDocs = 0;

  // Makes the new label current at once, so a later GetCurrentLabel in the same opening sees it.
  // With a null pNewLabel the count stays as it was, which plays a "new" that made no label.
  void OnFileNew() override {
    calls.push_back("new");
    pLabel = pNewLabel;
    if (pLabel != nullptr) nOpenDocs++;
  }
  int GetOpenDocumentCount() override { return nOpenDocs; }

 protected:
  CWxDoc* GetCurrentLabel() override { return pLabel; }
  BOOL ImportIntoLabel(CWxDoc*, LPCTSTR lpszPath) override {
    calls.push_back(std::string("import ") + lpszPath);
    return bImportOk;
  }
  CDocument* OpenAsLabel(LPCTSTR lpszPath) override {
    calls.push_back(std::string("open ") + lpszPath);
    return pOpened;
  }
};

std::vector<UINT> g_messages;
// Keeps the prompt's id and answers IDOK. The list is global, so the test clears it before each
// case.
int RecordMessage(LPCTSTR, UINT, UINT nIDPrompt, void*) {
  g_messages.push_back(nIDPrompt);
  return IDOK;
}

struct RouteCase {
  const char* pszPath;
  bool bLabelOpen;  // a label is open and current
  bool bNewWorks;   // a new label can be made
  BOOL bImportOk;
  std::vector<std::string> calls;
  const char* pszResult;  // "label", "opened" or "null"
  bool bMessage;          // message 61697
};

// The database kinds come from the resource library's filter strings.
class EditorDocRouting : public EdProfileTest {};

// Each row is one opening. For "a.png" with no label open, OnFileNew is recorded first, the import
// then goes into newLabel, and that label is the result.
TEST_F(EditorDocRouting, FilesGoWhereTheirKindSays) {
  const RouteCase cases[] = {
      // Pictures, HTML, text and layout parts with no label: a new label first.
      {"C:\\p\\a.png", false, true, TRUE, {"new", "import C:\\p\\a.png"}, "label", false},
      {"C:\\p\\a.JPG", false, true, TRUE, {"new", "import C:\\p\\a.JPG"}, "label", false},
      {"C:\\p\\a.html", false, true, TRUE, {"new", "import C:\\p\\a.html"}, "label", false},
      {"C:\\p\\a.lbp", false, true, TRUE, {"new", "import C:\\p\\a.lbp"}, "label", false},
      // With a label open they go into it.
      {"C:\\p\\a.txt", true, true, TRUE, {"import C:\\p\\a.txt"}, "label", false},
      {"C:\\p\\a.htm", true, true, TRUE, {"import C:\\p\\a.htm"}, "label", false},
      // An import that fails is reported and opens nothing.
      {"C:\\p\\a.lbp", true, true, FALSE, {"import C:\\p\\a.lbp"}, "null", true},
      // No label even after "new": the framework opens the path.
      {"C:\\p\\a.bmp", false, false, TRUE, {"new", "open C:\\p\\a.bmp"}, "opened", false},
      // A database file needs a label.
      {"C:\\p\\db.mdb", false, true, TRUE, {}, "null", true},
      {"C:\\p\\db.xls", false, true, TRUE, {}, "null", true},
      {"C:\\p\\db.mdb", true, true, TRUE, {"open C:\\p\\db.mdb"}, "opened", false},
      // Labels open as labels.
      {"C:\\p\\a.lbl", false, true, TRUE, {"open C:\\p\\a.lbl"}, "opened", false},
      {"C:\\p\\a.mbl", true, true, TRUE, {"open C:\\p\\a.mbl"}, "opened", false},
  };
  // Three separate documents, so the address that comes back tells which way the file went.
  CWxDoc label, newLabel, opened;
  void* pOldCtx = nullptr;
  AFX_MSGBOX_HOOK pfnOld = AfxSetMessageBoxHook(RecordMessage, nullptr, &pOldCtx);
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pszPath << (c.bLabelOpen ? " with a label" : " without a label"));
    CRoutingManager manager;
    manager.pLabel = c.bLabelOpen ? &label : nullptr;
    manager.nOpenDocs = c.bLabelOpen ? 1 : 0;
    manager.pNewLabel = c.bNewWorks ? &newLabel : nullptr;
    manager.bImportOk = c.bImportOk;
    // Set in every case, also where "null" is expected: a null result then means the manager
    // itself refused the file, not that the framework's opening failed.
    manager.pOpened = &opened;
    g_messages.clear();
    CDocument* pResult = manager.OpenDocumentFile(c.pszPath);
    EXPECT_EQ(c.calls, manager.calls);
    // Any document other than "opened" counts as "label" here; the check below then pins it to the
    // current one.
    std::string result = pResult == nullptr ? "null" : pResult == &opened ? "opened" : "label";
    EXPECT_EQ(c.pszResult, result);
    if (std::string(c.pszResult) == "label") {
      // After "new" the current label is newLabel, otherwise it is still the label that was open;
      // pLabel holds the right one in both cases.
      EXPECT_EQ(manager.pLabel, pResult);
    }
    // Compares the whole list, so a second message fails as well as a missing one.
    EXPECT_EQ(c.bMessage ? std::vector<UINT>({61697u}) : std::vector<UINT>(), g_messages);
  }
  // The EXPECT checks above do not leave the function, so this line is reached after a failed case
  // too and the hook does not stay on for later tests.
  AfxSetMessageBoxHook(pfnOld, pOldCtx);
}

// A template that only counts the new documents asked of it.
class CCountingTemplate : public CDocTemplate {
 public:
  int nNew = 0;
  CCountingTemplate() : CDocTemplate(0, nullptr, nullptr, nullptr) {}
  POSITION GetFirstDocPosition() const override { return NULL; }
  CDocument* GetNextDoc(POSITION&) const override { return NULL; }
  // The framework asks for a new document by passing a null path. Returning NULL means no
  // document, frame or view is built.
  CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL) override {
    if (lpszPathName == NULL) nNew++;
    return NULL;
  }
  void SetDefaultTitle(CDocument*) override {}
};

class EditorDocNew : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    TestApp().Reset();
    // The application object is shared between tests, so the settings are copied here and put back
    // in TearDown.
    m_saved = TestApp().GetSettings();
  }
  void TearDown() override {
    TestApp().GetSettings() = m_saved;
    TestApp().Reset();
    EdProfileTest::TearDown();
  }
  CAppSettings m_saved;
};

// A new label opens the add-in records' pane when "LabelListOpen" is set,
// outside add-in mode only.
TEST_F(EditorDocNew, LabelListOpensThePaneOutsideAddinMode) {
  struct Case {
    int nListOpen;
    int nAddinMode;
    int nOpens;
  };
  const Case cases[] = {
      {1, ADDIN_MODE_NONE, 1}, {0, ADDIN_MODE_NONE, 0}, {1, ADDIN_MODE_EDIT, 0}, {1, ADDIN_MODE_PRINT, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "LabelListOpen " << c.nListOpen << " add-in mode " << c.nAddinMode);
    // The second case expects no opening right after the first made one, so the counter has to
    // start afresh here, before the case's own values are set.
    TestApp().Reset();
    TestApp().GetSettings().LabelListOpen = c.nListOpen;
    TestApp().AddinMode() = c.nAddinMode;
    CEditorDocManager manager;
    CCountingTemplate* pTemplate = new CCountingTemplate;
    manager.m_templateList.AddTail(pTemplate);
    manager.OnFileNew();
    // The framework's manager deletes the templates still in its list when it is destroyed. Taking
    // this one out first lets the test read nNew and delete it once.
    manager.m_templateList.RemoveAll();
    EXPECT_EQ(1, pTemplate->nNew);
    EXPECT_EQ(c.nOpens, TestApp().m_nLabelListOpens);
    delete pTemplate;
  }
}

// Registration of a file type, read back by Wine's reg.exe.
class EditorShellRegistration : public EdProfileTest {
 protected:
  // Runs even when an ASSERT ended the test early, so the keys do not leak into the next test.
  void TearDown() override {
    ::RegDeleteTreeA(HKEY_CLASSES_ROOT, "WxAppTest.Type");
    ::RegDeleteKeyA(HKEY_CLASSES_ROOT, "WxAppTest.Type");
    ::RegDeleteTreeA(HKEY_CLASSES_ROOT, ".wxapptest");
    ::RegDeleteKeyA(HKEY_CLASSES_ROOT, ".wxapptest");
    EdProfileTest::TearDown();
  }
};

TEST_F(EditorShellRegistration, VerbsThroughDdeReadBackByReg) {
  CEditorDocManager manager;
  // The fields are split by newlines and counted from 0: field 4 is the extension, field 5 the
  // type id and field 6 the name shown. The extension's key points to the type id, and the name
  // and verbs hang under that id.
  ASSERT_TRUE(manager.RegisterFileType("\nT\nT\nTest (*.wxapptest)\n.wxapptest\nWxAppTest.Type\nWx App Test Type", 2));

  EXPECT_EQ("WxAppTest.Type", RegQueryDefault("HKCR\\.wxapptest"));
  EXPECT_EQ("Wx App Test Type", RegQueryDefault("HKCR\\WxAppTest.Type"));
  EXPECT_EQ("[open(\"%1\")]", RegQueryDefault("HKCR\\WxAppTest.Type\\shell\\open\\ddeexec"));
  EXPECT_EQ("[print(\"%1\")]", RegQueryDefault("HKCR\\WxAppTest.Type\\shell\\print\\ddeexec"));
  // The shell fills in the file for %1, then the printer, its driver and its port.
  EXPECT_EQ("[printto(\"%1\",\"%2\",\"%3\",\"%4\")]", RegQueryDefault("HKCR\\WxAppTest.Type\\shell\\printto\\ddeexec"));
  for (const char* verb : {"open", "print", "printto"}) {
    std::string command = RegQueryDefault(std::string("HKCR\\WxAppTest.Type\\shell\\") + verb + "\\command");
    SCOPED_TRACE(command);
    // A text shorter than five characters would make size() - 5 wrap round and substr throw, so
    // the test stops here first. Only the tail is compared because the program's path differs
    // between machines.
    ASSERT_GT(command.size(), 5u);
    EXPECT_EQ(" /dde", command.substr(command.size() - 5));
  }
  // The test program has no icon 2: the index falls back to 0.
  std::string icon = RegQueryDefault("HKCR\\WxAppTest.Type\\DefaultIcon");
  ASSERT_GT(icon.size(), 2u);
  EXPECT_EQ(",0", icon.substr(icon.size() - 2));
}

TEST_F(EditorShellRegistration, WithoutIconOnlyTypeAndExtension) {
  CEditorDocManager manager;
  // Field 6 is empty here, so the name shown is taken from field 5. The icon index -1 leaves out
  // the icon and the open verb.
  ASSERT_TRUE(manager.RegisterFileType("\nT\nT\nTest\n.wxapptest\nWxAppTest.Type\n", -1));
  // The name defaults to the id.
  EXPECT_EQ("WxAppTest.Type", RegQueryDefault("HKCR\\WxAppTest.Type"));
  EXPECT_EQ("<missing>", RegQueryDefault("HKCR\\WxAppTest.Type\\DefaultIcon"));
  EXPECT_EQ("<missing>", RegQueryDefault("HKCR\\WxAppTest.Type\\shell\\open\\ddeexec"));
  // Without a type id nothing is written.
  EXPECT_FALSE(manager.RegisterFileType("\nT\nT\nTest\n.wxapptest2\n\nName", 2));
  EXPECT_EQ("<missing>", RegQueryDefault("HKCR\\.wxapptest2"));
}

// The answer needs both the registry value and an existing folder: no value gives FALSE, the temp
// folder TRUE, and a missing folder below it FALSE.
TEST_F(EditorShellRegistration, AddressBookFolderMustExist) {
  const std::string key = "SOFTWARE\\Dorvane Industries, Ltd.\\Wexly Address Book\\1.0\\Settings";
  char szTemp[MAX_PATH];
  ::GetTempPathA(MAX_PATH, szTemp);  // ends with "\", which is dropped
  struct Case {
    std::string value;
    BOOL bInstalled;
  } cases[] = {{"", FALSE}, {szTemp, TRUE}, {std::string(szTemp) + "wx_no_such_folder\\", FALSE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, key.c_str());
    // The empty case stands for a value that is not there at all, not for one that holds an empty
    // text.
    if (!c.value.empty()) PutString(HKEY_LOCAL_MACHINE, key, "ApplicationPath", c.value.c_str());
    // Has to come after the registry is set and before the question. Without it the second case
    // would get the FALSE kept from the first.
    CEditorDocManager::ForgetAddressBookAnswer();
    EXPECT_EQ(c.bInstalled, CEditorDocManager::IsAddressBookInstalled());
    // Kept until the program ends.
    ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, key.c_str());
    EXPECT_EQ(c.bInstalled, CEditorDocManager::IsAddressBookInstalled());
  }
  // Drops the last kept answer so that later tests in this process ask the registry again.
  CEditorDocManager::ForgetAddressBookAnswer();
}

// The open and save dialogs: the file types offered.
struct TypeList {
  std::vector<std::string> names;
};

// Runs while the file dialog is up. cmb1 is the common dialog's file type box, and the names are
// gathered in the order it lists them.
void ReadTypesAndCancel(CWnd* pWnd, void* pCtx) {
  TypeList* t = (TypeList*)pCtx;
  HWND hList = ::GetDlgItem(pWnd->m_hWnd, cmb1);
  int n = (int)::SendMessageA(hList, CB_GETCOUNT, 0, 0);
  for (int i = 0; i < n; i++) {
    // CB_GETLBTEXT is given no buffer size, so an entry has to fit in 255 characters and its
    // ending zero.
    char sz[256] = "";
    ::SendMessageA(hList, CB_GETLBTEXT, i, (LPARAM)sz);
    t->names.push_back(sz);
  }
  // Posted rather than sent, so this function returns before the dialog handles Cancel and closes.
  pWnd->PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)::GetDlgItem(pWnd->m_hWnd, IDCANCEL));
}

class EditorFileDialog : public EdProfileTest {
 protected:
  // The list can live on this stack because DoPromptFileName returns only after the dialog has
  // closed. Cancel makes it answer FALSE, which is checked so that a dialog ended some other way
  // is noticed.
  std::vector<std::string> Types(BOOL bOpen, CDocTemplate* pTemplate) {
    CEditorDocManager manager;
    TypeList types;
    CString strName;
    AFX_MODALHOOK pPrev = AfxSetModalDialogHook(ReadTypesAndCancel, &types);
    BOOL bOk = manager.DoPromptFileName(strName, bOpen ? AFX_IDS_OPENFILE : AFX_IDS_SAVEFILE, 0, bOpen, pTemplate);
    AfxSetModalDialogHook(pPrev, NULL);
    EXPECT_FALSE(bOk);
    return types.names;
  }
};

TEST_F(EditorFileDialog, OpenAndSaveOfferTheEditorsTypes) {
  // Handed to the dialogs but put in no manager's list, so the test deletes it itself at the end.
  CMultiDocTemplate* pTemplate =
      new CMultiDocTemplate(IDR_WXLABELTYPE, RUNTIME_CLASS(CWxDoc), RUNTIME_CLASS(CMDIChildWnd), NULL);
  EXPECT_EQ(std::vector<std::string>(
                {"Wexly Labels (*.lbl)", "Wexly Library Labels (*.lbi)", "Wexly 3 Labels (*.mbl)", "All Files (*.*)"}),
            Types(TRUE, pTemplate));
  const std::string key = "SOFTWARE\\Dorvane Industries, Ltd.\\Wexly Address Book\\1.0\\Settings";
  ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, key.c_str());
  // The save list depends on the address book, so both the key and the kept answer are cleared
  // before the shorter list is expected.
  CEditorDocManager::ForgetAddressBookAnswer();
  EXPECT_EQ(std::vector<std::string>({"Wexly Labels (*.lbl)", "Wexly Layout Parts (*.lbp)",
                                      "Wexly Layout Styles (*.lbl)", "All Files (*.*)"}),
            Types(FALSE, pTemplate));
  // With the address book installed its labels are offered too.
  char szTemp[MAX_PATH];
  ::GetTempPathA(MAX_PATH, szTemp);
  // The temp folder exists, so it passes for an installed address book; the kept answer must be
  // dropped again before the longer list can appear.
  PutString(HKEY_LOCAL_MACHINE, key, "ApplicationPath", szTemp);
  CEditorDocManager::ForgetAddressBookAnswer();
  EXPECT_EQ(std::vector<std::string>({"Wexly Labels (*.lbl)", "Wexly Layout Parts (*.lbp)",
                                      "Wexly Layout Styles (*.lbl)", "Address Book Labels (*.lbl)", "All Files (*.*)"}),
            Types(FALSE, pTemplate));
  ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, key.c_str());
  CEditorDocManager::ForgetAddressBookAnswer();
  delete pTemplate;
}

}  // namespace
