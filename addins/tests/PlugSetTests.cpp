// The add-in setup program's dialog and operations against fake Office
// installations (install roots in the registry pointing at scratch
// folders), in a Wine prefix of its own.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "addins/setup/AddinOptionsDlg.h"
#include "addins/setup/SetupApp.h"
#include "addins/setup/resource.h"

namespace {

// Checks the setup dialog class in two ways: by calling its install and remove methods directly,
// and by running it modally with scripted steps. The suite first writes the install roots and
// scratch folders that the dialog looks up. Two hooks then stand in for the user: one records the
// message ids, the other runs a script inside the open dialog and presses its closing button. The
// folders and registry values are shared by the tests, so each must put back or reset what another
// relies on.
const char kWordKey[] = "Software\\Dorvane Industries, Ltd.\\Wexly Addins\\Wxedit42\\Word";
const char kExcelKey[] = "Software\\Dorvane Industries, Ltd.\\Wexly Addins\\Wxedit42\\Excel";
const char kOutlookKey[] = "Software\\Dorvane Industries, Ltd.\\Wexly Addins\\Wxedit42\\Outlook";
const char kAddinKey[] = "Software\\Microsoft\\Office\\Outlook\\Addins\\WexlyAddin42.ComAddin";

std::string BinFolder() {
  char sz[MAX_PATH];
  DWORD n = ::GetModuleFileNameA(NULL, sz, MAX_PATH);
  std::string s(sz, n);
  return s.substr(0, s.find_last_of('\\') + 1);
}

bool Exists(const std::string& p) { return ::GetFileAttributesA(p.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Points one application of one Office version at a folder, for example version 11.0 and Word at
// Word11. The ASSERT leaves only this helper, not the suite setup that called it.
void SetRoot(const char* version, const char* app, const std::string& path) {
  std::string key = std::string("SOFTWARE\\Microsoft\\Office\\") + version + "\\" + app + "\\InstallRoot";
  HKEY h;
  ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, NULL, 0, KEY_WRITE, NULL, &h, NULL));
  ::RegSetValueExA(h, "Path", 0, REG_SZ, (const BYTE*)path.c_str(), (DWORD)path.size() + 1);
  ::RegCloseKey(h);
}

// A value that is missing leaves 0xDEAD in place, so it cannot be mistaken for a stored 0 or 1.
DWORD ReadDword(const char* key, const char* value) {
  DWORD dw = 0xDEAD, cb = sizeof(dw);
  ::RegGetValueA(HKEY_CURRENT_USER, key, value, RRF_RT_REG_DWORD, NULL, &dw, &cb);
  return dw;
}

// Answers OK at once, so no message box waits for a user during a test. pCtx must be the vector
// set in SetUp.
int RecordMessage(LPCTSTR, UINT, UINT nID, void* pCtx) {
  static_cast<std::vector<UINT>*>(pCtx)->push_back(nID);
  return IDOK;
}

// What to do in the open dialog and which button then closes it. Empty steps only close it.
struct Script {
  std::function<void(CAddinOptionsDlg*)> steps;
  UINT close = IDOK;
};

void RunScript(CWnd* pWnd, void* pCtx) {
  Script* s = static_cast<Script*>(pCtx);
  if (s->steps) s->steps(static_cast<CAddinOptionsDlg*>(pWnd));
  // Posted, not sent, so that the hook returns before the dialog handles the click and starts to
  // close.
  pWnd->PostMessage(WM_COMMAND, MAKEWPARAM(s->close, BN_CLICKED), (LPARAM)::GetDlgItem(pWnd->m_hWnd, s->close));
}

// googletest makes a new fixture object for each test, so m_messages starts empty every time,
// while s_office is filled once for the whole suite.
class PlugSetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string bin = BinFolder();
    s_office = bin + "addins_out\\office\\";
    ::CreateDirectoryA((bin + "addins_out").c_str(), NULL);
    ::CreateDirectoryA(s_office.c_str(), NULL);
    // Parents come before their subfolders, because CreateDirectoryA makes only the last level of
    // a path.
    for (const char* d :
         {"Word11", "Word11\\Startup", "Word12", "Word12\\Startup", "Excel11", "Excel11\\XLStart", "Outlook11"})
      ::CreateDirectoryA((s_office + d).c_str(), NULL);
    SetRoot("11.0", "Word", s_office + "Word11");
    SetRoot("12.0", "Word", "\"" + s_office + "Word12\"");  // quotes are removed
    SetRoot("11.0", "Excel", s_office + "Excel11");
    SetRoot("11.0", "OutLook", s_office + "Outlook11");
    // The add-in files beside the program, and the COM add-in found by its
    // plain name as beside PlugSet.exe.
    for (const char* f : {"Add-In Wexly42.dot", "Add-In Wexly42.xla"}) {
      HANDLE h = ::CreateFileA((bin + f).c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
      DWORD n;
      ::WriteFile(h, "macros", 6, &n, NULL);
      ::CloseHandle(h);
    }
    ::SetDllDirectoryA((bin + "Addins").c_str());
  }
  void SetUp() override { m_pPrev = AfxSetMessageBoxHook(RecordMessage, &m_messages); }
  // The hook holds the address of m_messages, so it must be taken off before the fixture object is
  // destroyed.
  void TearDown() override { AfxSetMessageBoxHook(m_pPrev, NULL); }

  // DoModal returns only after the dialog has closed, so the hook may point at a script on the
  // caller's stack.
  INT_PTR Run(CAddinOptionsDlg& dlg, Script& script) {
    AFX_MODALHOOK prev = AfxSetModalDialogHook(RunScript, &script);
    INT_PTR r = dlg.DoModal();
    AfxSetModalDialogHook(prev, NULL);
    return r;
  }

  std::vector<UINT> m_messages;
  AFX_MSGBOX_HOOK m_pPrev = nullptr;
  static std::string s_office;
};
std::string PlugSetTest::s_office;

// The word counts only when it came as a switch (flag TRUE) and matches as a whole: "noadds"
// leaves m_bNoAdd off.
TEST_F(PlugSetTest, NoAddSwitchInAnyCase) {
  const struct {
    const char* param;
    BOOL flag;
    BOOL noAdd;
  } cases[] = {{"noadd", TRUE, TRUE},
               {"NOADD", TRUE, TRUE},
               {"NoAdd", TRUE, TRUE},
               {"noadd", FALSE, FALSE},
               {"noadds", TRUE, FALSE}};
  for (const auto& c : cases) {
    CSetupCommandLineInfo info;
    info.ParseParam(c.param, c.flag, TRUE);
    EXPECT_EQ(c.noAdd, info.m_bNoAdd) << c.param;
  }
}

TEST_F(PlugSetTest, TemplatesGoIntoEveryStartupFolder) {
  CAddinOptionsDlg dlg(FALSE);
  dlg.ReadInstallFolders();
  EXPECT_EQ(s_office + "Word12", std::string(dlg.m_strWord[4]));
  EXPECT_EQ(0, dlg.InstallWordTemplate());
  EXPECT_TRUE(Exists(s_office + "Word11\\Startup\\Add-In Wexly42.dot"));
  EXPECT_TRUE(Exists(s_office + "Word12\\Startup\\Add-In Wexly42.dot"));
  // Two folders received a copy, yet only one message is reported.
  EXPECT_EQ(std::vector<UINT>{IDS_WORD_ADDED}, m_messages);
  EXPECT_TRUE(dlg.IsWordTemplateInstalled());

  // One copy is enough: the other folder has no Startup folder.
  ASSERT_EQ(0, dlg.RemoveWordTemplate());
  ::RemoveDirectoryA((s_office + "Word12\\Startup").c_str());
  // Drops what the removal above may have reported, so that only the next install is judged.
  m_messages.clear();
  EXPECT_EQ(0, dlg.InstallWordTemplate());
  EXPECT_EQ(std::vector<UINT>{IDS_WORD_ADDED}, m_messages);
  ::CreateDirectoryA((s_office + "Word12\\Startup").c_str(), NULL);

  // Removing what is not there succeeds, silently without reports.
  ASSERT_EQ(0, dlg.RemoveWordTemplate());
  m_messages.clear();
  dlg.m_bReport = FALSE;
  EXPECT_EQ(0, dlg.RemoveWordTemplate());
  EXPECT_TRUE(m_messages.empty());
  dlg.m_bReport = TRUE;

  EXPECT_EQ(0, dlg.InstallExcelAddin());
  EXPECT_TRUE(Exists(s_office + "Excel11\\XLStart\\Add-In Wexly42.xla"));
  EXPECT_EQ(0, dlg.RemoveExcelAddin());
  EXPECT_FALSE(dlg.IsExcelAddinInstalled());
  // An older template left in a folder goes.
  std::string old = s_office + "Word11\\Startup\\Add-In Wexly.dot";
  ::CopyFileA((BinFolder() + "Add-In Wexly42.dot").c_str(), old.c_str(), FALSE);
  dlg.RemoveOldWordTemplate();
  EXPECT_FALSE(Exists(old));
}

TEST_F(PlugSetTest, StoredActionsAndOneChangeMessage) {
  ::RegDeleteKeyA(HKEY_CURRENT_USER, kWordKey);
  ::RegDeleteKeyA(HKEY_CURRENT_USER, kExcelKey);
  // 7 matches no known action. The dialog must show the first entry for it, and OK then stores 0
  // in its place.
  ASSERT_TRUE(WriteRegistryDword(HKEY_CURRENT_USER, kOutlookKey, "AddinActionOutlook", 7));
  {
    CAddinOptionsDlg dlg(TRUE);  // actions only
    Script script;
    int outlookSel = -1;
    // These start with the opposite of the expected values, so a script that never ran fails the
    // test.
    BOOL excelDialog = FALSE, addEnabled = TRUE;
    script.steps = [&](CAddinOptionsDlg* d) {
      outlookSel = (int)::SendDlgItemMessageA(d->m_hWnd, IDC_OUTLOOK_ACTION, CB_GETCURSEL, 0, 0);
      excelDialog = ::IsDlgButtonChecked(d->m_hWnd, IDC_EXCEL_DIALOG);
      addEnabled = ::IsWindowEnabled(::GetDlgItem(d->m_hWnd, IDC_WORD_ADD));
    };
    EXPECT_EQ(IDOK, Run(dlg, script));
    EXPECT_EQ(0, outlookSel) << "an unknown action shows the preview";
    EXPECT_TRUE(excelDialog) << "the Excel dialog is shown when nothing is stored";
    EXPECT_FALSE(addEnabled);
  }
  // OK writes back what the dialog shows, also for settings nobody touched: the 7 has become 0,
  // and the Excel value deleted above now exists as 1.
  EXPECT_EQ(0u, ReadDword(kOutlookKey, "AddinActionOutlook"));
  EXPECT_EQ(1u, ReadDword(kExcelKey, "AddinDispExcelDlg"));
  // In the actions-only mode the values are stored without any message.
  EXPECT_TRUE(m_messages.empty());

  // Only an action changes: one message, no add or remove message.
  CAddinOptionsDlg dlg(FALSE);
  Script script;
  script.steps = [](CAddinOptionsDlg* d) {
    ::SendDlgItemMessageA(d->m_hWnd, IDC_WORD_ACTION, CB_SETCURSEL, 2, 0);  // "Print Immediately"
  };
  EXPECT_EQ(IDOK, Run(dlg, script));
  EXPECT_EQ(std::vector<UINT>{IDS_PLUGSET_CHANGED}, m_messages);
  // The list position is not the stored number: position 2 was chosen above and 1 is stored.
  EXPECT_EQ(1u, ReadDword(kWordKey, "AddinActionWord"));
}

// Adds and removes the add-in within one open dialog, because ApplyOutlook goes by the state of
// the check box.
TEST_F(PlugSetTest, OutlookAddinIsRegisteredAndRemoved) {
  CAddinOptionsDlg dlg(FALSE);
  Script script;
  BOOL installed = FALSE, removed = TRUE;
  script.steps = [&](CAddinOptionsDlg* d) {
    d->CheckDlgButton(IDC_OUTLOOK_ADD, BST_CHECKED);
    EXPECT_EQ(0, d->ApplyOutlook());
    installed = d->IsOutlookAddinInstalled() && d->IsDlgButtonChecked(IDC_OUTLOOK_ADD);
    d->CheckDlgButton(IDC_OUTLOOK_ADD, BST_UNCHECKED);
    EXPECT_EQ(0, d->ApplyOutlook());
    removed = !d->IsOutlookAddinInstalled();
  };
  // Both changes were already applied by the script. Closing with Cancel keeps OK from applying
  // the settings once more and adding to the messages.
  script.close = IDCANCEL;
  Run(dlg, script);
  EXPECT_TRUE(installed);
  EXPECT_TRUE(removed);
  // The vector keeps the order of the messages, so this also proves that the add was reported
  // before the removal.
  EXPECT_EQ((std::vector<UINT>{IDS_OUTLOOK_ADDED, IDS_OUTLOOK_REMOVED}), m_messages);
  HKEY h;
  // The removal must take the key itself away, so opening it has to fail.
  EXPECT_NE(ERROR_SUCCESS, ::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAddinKey, 0, KEY_READ, &h));
}

}  // namespace
