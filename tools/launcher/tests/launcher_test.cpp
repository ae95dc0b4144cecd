/*
 * Checks the launcher at two levels: the helpers that build and split command strings are called
 * directly, and the real Launcher.exe is run as a child process in a temporary folder. For a run,
 * the test first writes the ini files and registry entries, then starts the launcher and waits for
 * its exit. The outcome is read from two logs in that folder, calls.log for started programs and
 * msg.log for message boxes. The child inherits the environment of the test process, so the
 * variables that control message boxes must be set before the launcher starts.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/launcher/LauncherCore.h"

using launcher::MakeUninstallCommand;

// A command is rewritten when the program is plain msiexec.exe in any letter case, followed by /i
// or /I and a closed pair of braces. What follows the closing brace is dropped, so "/quiet" is
// gone from the third result. Other commands come back unchanged, down to the case of their
// letters.
TEST(LauncherCommands, UninstallCommandRewrite) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"MsiExec.exe /I{1234-ABCD}", "msiexec.exe /x{1234-ABCD}"},
      {"msiexec.exe /i{X}", "msiexec.exe /x{X}"},
      {"MSIEXEC.EXE /I{A} /quiet", "msiexec.exe /x{A}"},
      // Only that exact form is rewritten.
      {"MsiExec.exe /X{1234}", "MsiExec.exe /X{1234}"},
      {"MsiExec.exe /package {1234}", "MsiExec.exe /package {1234}"},
      {"C:\\old\\uninst.exe /I{1234}", "C:\\old\\uninst.exe /I{1234}"},
      {"msiexec.exe /i{unclosed", "msiexec.exe /i{unclosed"},
      {"msiexec.exe", "msiexec.exe"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeUninstallCommand(c.in), c.out) << c.in;
}

// The program path is quoted because its folder may contain blanks, while the arguments pass
// through with their own quotes intact. In the other direction the program name and all blanks
// after it are removed: two blanks before /s leave none, and a lone program name gives an empty
// string.
TEST(LauncherCommands, SetupCommandQuotesTheProgramPath) {
  EXPECT_EQ(launcher::MakeSetupCommand("C:\\My Setup", "/s \"x y\""), "\"C:\\My Setup\\Setup2\" /s \"x y\"");
  EXPECT_EQ(launcher::ArgsFromCommandLine("\"C:\\a b\\Launcher.exe\"  /s \"x y\""), "/s \"x y\"");
  EXPECT_EQ(launcher::ArgsFromCommandLine("Launcher.exe"), "");
  EXPECT_EQ(launcher::ArgsFromCommandLine("Launcher.exe -a"), "-a");
}

// Runs the real Launcher.exe in a folder with a blank in its name, beside the
// stub setup program and stub uninstallers, with registry entries of older
// products, and reads back who was started how.
class LauncherRun : public ::testing::Test {
 protected:
  // Ends in a backslash so that an entry's name can be appended directly.
  static constexpr const char* kUninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
  std::string bin_, dir_;
  // Entries created by AddEntry. The registry outlives the test process, so TearDown deletes them
  // by these names.
  std::vector<std::string> keys_;

  void SetUp() override {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    bin_ = self;
    // Cutting at the last backslash turns C:\out\tests.exe into C:\out. The launcher, its DLL and
    // the stub must lie in that folder.
    bin_ = bin_.substr(0, bin_.rfind('\\'));
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    // GetTempPathA returns a path that ends in a backslash, so the folder name follows directly.
    // The test's name gives each test its own folder.
    dir_ = std::string(tmp) + "wx launcher " + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    CreateDirectoryA(dir_.c_str(), nullptr);
    Copy("Launcher.exe", "Launcher.exe");
    Copy("setup.dll", "setup.dll");
    // One stub plays both programs. It is told apart in calls.log by the file name it was copied
    // to.
    Copy("launcher_stub.exe", "Setup2.exe");
    Copy("launcher_stub.exe", "uninst.exe");
    // The folder stays after a test, so records of an earlier run would otherwise be counted
    // again.
    DeleteFileA((dir_ + "\\calls.log").c_str());
    DeleteFileA((dir_ + "\\msg.log").c_str());
    SetEnvironmentVariableA("WX_MSGBOX_LOG", (dir_ + "\\msg.log").c_str());
    Answer(IDOK);
  }
  // An entry that a stub uninstaller has already removed makes RegDeleteKeyA fail, which is
  // ignored. The variables are cleared because later tests may run in the same process.
  void TearDown() override {
    for (const std::string& k : keys_) RegDeleteKeyA(HKEY_LOCAL_MACHINE, (kUninstall + k).c_str());
    SetEnvironmentVariableA("WX_MSGBOX_AUTO", nullptr);
    SetEnvironmentVariableA("WX_MSGBOX_LOG", nullptr);
    SetEnvironmentVariableA("WX_TEST_OLD_HOME", nullptr);
  }
  void Copy(const char* from, const char* to) {
    // FALSE lets the copy replace a file left by an earlier run.
    ASSERT_TRUE(CopyFileA((bin_ + "\\" + from).c_str(), (dir_ + "\\" + to).c_str(), FALSE)) << from;
  }
  void Answer(int id) { SetEnvironmentVariableA("WX_MSGBOX_AUTO", std::to_string(id).c_str()); }
  // Binary mode keeps \r\n as given. The temporary stream closes at the end of the statement, so
  // the file is complete before the launcher starts.
  void Write(const char* name, const std::string& text) { std::ofstream(dir_ + "\\" + name, std::ios::binary) << text; }
  void StandardSetupIni() {
    Write("setup.ini", "[Startup]\r\nProduct=Wexly Test\r\nProductCode={P}\r\nProductVersion=4.2\r\n");
  }
  // An installed older product whose uninstaller optionally removes its own entry.
  void Install(const std::string& key, bool removesItself) {
    // The entry's name is the first argument so that calls.log shows whose uninstaller ran. For
    // WxTestOldA with removal the arguments are: WxTestOldA --remove-key WxTestOldA.
    std::string cmd = "\"" + dir_ + "\\uninst.exe\" " + key + (removesItself ? " --remove-key " + key : "");
    AddEntry(key, REG_SZ, cmd);
  }
  // An installed-programs entry with "DisplayVersion" and, unless `type` is
  // REG_NONE, an "UninstallString" value of that type holding `value`.
  void AddEntry(const std::string& key, DWORD type, const std::string& value) {
    HKEY h;
    // Writing below HKEY_LOCAL_MACHINE normally needs elevated rights. On failure the helper
    // returns here, before h is used.
    ASSERT_EQ(
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, (kUninstall + key).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr),
        ERROR_SUCCESS);
    keys_.push_back(key);
    if (type == REG_DWORD) {
      DWORD n = 1;
      RegSetValueExA(h, "UninstallString", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&n), sizeof n);
    } else if (type != REG_NONE) {
      // The size of a registry string includes its terminating null, hence the 1 added here and
      // the 4 for "4.1" below.
      RegSetValueExA(h, "UninstallString", 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>(value.size() + 1));
    }
    RegSetValueExA(h, "DisplayVersion", 0, REG_SZ, reinterpret_cast<const BYTE*>("4.1"), 4);
    RegCloseKey(h);
  }
  void RunLauncher(const std::string& args) {
    std::string cmd = "\"" + dir_ + "\\Launcher.exe\" " + args;
    STARTUPINFOA si = {sizeof si};
    PROCESS_INFORMATION pi;
    // The launcher's working directory is bin_, not its own folder dir_, so it cannot find
    // setup.ini or the setup program through the current directory.
    ASSERT_TRUE(CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, bin_.c_str(), &si, &pi));
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, 60000), WAIT_OBJECT_0);
    // Starts as a failure, so the check below also fails if the exit code cannot be read. The
    // launcher is expected to exit with 0 even after reporting an error.
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  // A log that was never created gives an empty vector, which is how the tests see that nothing
  // was started or shown.
  std::vector<std::string> Lines(const char* name) {
    std::ifstream in(dir_ + "\\" + name, std::ios::binary);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  // "program|command line|folder" records of the started stubs, program names only.
  std::vector<std::string> Started() {
    std::vector<std::string> names;
    for (const std::string& l : Lines("calls.log")) names.push_back(l.substr(0, l.find('|')));
    return names;
  }
};

TEST_F(LauncherRun, NoUninstallListStartsSetupWithOwnArguments) {
  StandardSetupIni();
  RunLauncher("/s /v\"INSTALLDIR=C:\\x y\"");
  auto calls = Lines("calls.log");
  ASSERT_EQ(calls.size(), 1u);
  // The fields are the stub's file name with its extension, the command line as passed, without
  // the extension, and the working folder. The folder is dir_ although RunLauncher started the
  // launcher in bin_.
  EXPECT_EQ(calls[0], "Setup2.exe|\"" + dir_ + "\\Setup2\" /s /v\"INSTALLDIR=C:\\x y\"|" + dir_);
  EXPECT_TRUE(Lines("msg.log").empty());
}

TEST_F(LauncherRun, TwoInstalledProductsAreRemovedInTurnThenSetupRuns) {
  StandardSetupIni();
  // The section name must equal the Product value in setup.ini. The numbers set the order of
  // removal, which is checked through calls[0] and calls[1].
  Write("Uninst.ini", "[Wexly Test]\r\nUninstall1=WxTestOldA\r\nUninstall2=WxTestOldB\r\n");
  Install("WxTestOldA", true);
  Install("WxTestOldB", true);
  RunLauncher("-x");
  EXPECT_EQ(Started(), (std::vector<std::string>{"uninst.exe", "uninst.exe", "Setup2.exe"}));
  auto calls = Lines("calls.log");
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_NE(calls[0].find("WxTestOldA"), std::string::npos);
  EXPECT_NE(calls[1].find("WxTestOldB"), std::string::npos);
  auto msgs = Lines("msg.log");
  ASSERT_EQ(msgs.size(), 2u);  // one prompt per product, with its name in it
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(msgs[0].rfind("Installer|An older version of Wexly Test", 0), 0u);
}

TEST_F(LauncherRun, ListedButNotInstalledStartsSetup) {
  StandardSetupIni();
  Write("Uninst.ini", "[Wexly Test]\r\nUninstall1=WxTestNeverInstalled\r\n");
  RunLauncher("");
  EXPECT_EQ(Started(), (std::vector<std::string>{"Setup2.exe"}));
}

TEST_F(LauncherRun, DecliningTheRemovalStartsNothing) {
  StandardSetupIni();
  Write("Uninst.ini", "[Wexly Test]\r\nUninstall1=WxTestOldC\r\n");
  Install("WxTestOldC", true);
  Answer(IDCANCEL);
  RunLauncher("");
  EXPECT_TRUE(Started().empty());
  EXPECT_EQ(Lines("msg.log").size(), 1u);
}

TEST_F(LauncherRun, ProductStillListedAfterRemovalStopsBeforeSetup) {
  StandardSetupIni();
  Write("Uninst.ini", "[Wexly Test]\r\nUninstall1=WxTestStubborn\r\n");
  // Without --remove-key the stub runs but the entry stays, as after a removal that failed or was
  // cancelled.
  Install("WxTestStubborn", false);
  RunLauncher("");
  EXPECT_EQ(Started(), (std::vector<std::string>{"uninst.exe"}));
}

TEST_F(LauncherRun, MissingOrIncompleteSetupIniReportsAndStartsNothing) {
  // No setup.ini at all.
  RunLauncher("");
  EXPECT_TRUE(Started().empty());
  EXPECT_EQ(Lines("msg.log"), (std::vector<std::string>{"Internal Error|setup.ini not found!"}));

  // Older products listed but no product code: the same message, no uninstaller.
  DeleteFileA((dir_ + "\\msg.log").c_str());
  // This time ProductCode is left out. The first run started nothing, so only msg.log had to be
  // cleared.
  Write("setup.ini", "[Startup]\r\nProduct=Wexly Test\r\nProductVersion=4.2\r\n");
  Write("Uninst.ini", "[Wexly Test]\r\nUninstall1=WxTestOldD\r\n");
  Install("WxTestOldD", true);
  RunLauncher("");
  EXPECT_TRUE(Started().empty());
  EXPECT_EQ(Lines("msg.log"), (std::vector<std::string>{"Internal Error|setup.ini not found!"}));
}

TEST_F(LauncherRun, MissingSetupProgramIsReported) {
  StandardSetupIni();
  DeleteFileA((dir_ + "\\Setup2.exe").c_str());
  RunLauncher("");
  auto msgs = Lines("msg.log");
  ASSERT_FALSE(msgs.empty());
  // The blank before the closing parenthesis separates the quoted path from the arguments, which
  // are empty here.
  EXPECT_EQ(msgs.back(), "Small Launcher Error|Internal Error:(\"" + dir_ + "\\Setup2\" ) not found!");
}

TEST_F(LauncherRun, ExpandableUninstallStringIsExpandedBeforeItStarts) {
  StandardSetupIni();
  Write("Uninst.ini", "[Wexly Test]\r\nUninstall1=WxTestOldE\r\n");
  // The launcher inherits this environment, as it would inherit %ProgramFiles%.
  SetEnvironmentVariableA("WX_TEST_OLD_HOME", dir_.c_str());
  AddEntry("WxTestOldE", REG_EXPAND_SZ, "\"%WX_TEST_OLD_HOME%\\uninst.exe\" --remove-key WxTestOldE");
  RunLauncher("");
  EXPECT_EQ(Started(), (std::vector<std::string>{"uninst.exe", "Setup2.exe"}));
  auto calls = Lines("calls.log");
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0], "uninst.exe|\"" + dir_ + "\\uninst.exe\" --remove-key WxTestOldE|" + dir_);
  EXPECT_EQ(Lines("msg.log").size(), 1u);  // the prompt only
}

TEST_F(LauncherRun, UnreadableUninstallStringStartsSetupWithoutAsking) {
  StandardSetupIni();
  Write("Uninst.ini", "[Wexly Test]\r\nUninstall1=WxTestNoCommand\r\n");
  struct Case {
    const char* what;
    DWORD type;
    std::string value;
  } cases[] = {
      {"missing", REG_NONE, ""},
      {"not a string", REG_DWORD, ""},
      {"longer than 260 characters", REG_SZ, "\"" + dir_ + "\\uninst.exe\" " + std::string(300, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // AddEntry opens an existing key and leaves values it does not write, so the previous case's
    // UninstallString has to go first. A const char* and a literal cannot be added, hence the
    // std::string.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, (std::string(kUninstall) + "WxTestNoCommand").c_str());
    DeleteFileA((dir_ + "\\calls.log").c_str());
    DeleteFileA((dir_ + "\\msg.log").c_str());
    AddEntry("WxTestNoCommand", c.type, c.value);
    RunLauncher("");
    EXPECT_EQ(Started(), (std::vector<std::string>{"Setup2.exe"}));
    EXPECT_TRUE(Lines("msg.log").empty());
  }
}

TEST_F(LauncherRun, UninstallerThatCannotStartIsReportedAndSetupDoesNotRun) {
  StandardSetupIni();
  Write("Uninst.ini", "[Wexly Test]\r\nUninstall1=WxTestBroken\r\n");
  const std::string command = "\"" + dir_ + "\\gone.exe\" /remove";
  AddEntry("WxTestBroken", REG_SZ, command);
  RunLauncher("");
  // The product is still installed after its removal was tried: the setup
  // program is not started over it.
  EXPECT_TRUE(Started().empty());
  auto msgs = Lines("msg.log");
  // In order: the prompt, the system's reason for the failed start and the launcher's own report
  // with the whole command. The system's text depends on the language, so it is only checked for
  // not being empty.
  ASSERT_EQ(msgs.size(), 3u);
  EXPECT_EQ(msgs[0].rfind("Installer|", 0), 0u);
  EXPECT_EQ(msgs[1].rfind("Error|", 0), 0u);  // the system's text for the start failure
  EXPECT_GT(msgs[1].size(), std::string("Error|").size());
  EXPECT_EQ(msgs[2], "Small Launcher Error|Internal Error:(" + command + ") not found!");
}
