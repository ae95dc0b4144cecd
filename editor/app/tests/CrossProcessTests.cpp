// The running editor driven by another program: found by its window
// property, it opens a file named by a global atom, acknowledges DDE
// commands (and drops those of 520 characters or more), and starts the
// add-in setup program from a folder whose path has blanks, once.
#include <gtest/gtest.h>

#include <dde.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/app/tests/AppTestApplication.h"
#include "editor/app/tests/ProgramRunner.h"
#include "editor/document/WxDoc.h"
#include "editor/ui/tests/EdProfileFixture.h"

namespace {

std::string TempPath() {
  char szTemp[MAX_PATH];
  ::GetTempPathA(MAX_PATH, szTemp);
  return szTemp;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void SaveNewLabel(const std::string& path) {
  CWxDoc* pDoc = new CWxDoc;
  ASSERT_TRUE(pDoc->OnNewDocument());
  ASSERT_TRUE(pDoc->OnSaveDocument(path.c_str()));
  delete pDoc;
}

struct EditorOfProcess {
  DWORD dwProcessId;
  HWND hWnd;
};

// Finds the window as other programs do: a top-level window that carries
// "Wxedit41Prop" with the value 2.
BOOL CALLBACK FindByProperty(HWND hWnd, LPARAM lParam) {
  EditorOfProcess* p = (EditorOfProcess*)lParam;
  DWORD dwPid = 0;
  ::GetWindowThreadProcessId(hWnd, &dwPid);
  if (dwPid == p->dwProcessId && ::GetPropA(hWnd, "Wxedit41Prop") == (HANDLE)2) {
    p->hWnd = hWnd;
    return FALSE;
  }
  return TRUE;
}

std::string WindowTitle(HWND hWnd) {
  char sz[512] = "";
  ::GetWindowTextA(hWnd, sz, sizeof(sz));
  return sz;
}

class EditorFromOutside : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    ProgramResult r = RunProgram("\"" + ProgramFolder() + "wx_fileprinter_setup.exe\" --keep-default", 60000);
    ASSERT_TRUE(r.bFinished && r.dwExitCode == 0) << r.output;
    // The program and its libraries in a folder whose path has a blank; a
    // decoy at the path's first word would log if the setup program's path
    // were cut there.
    m_root = TempPath() + "wx cross";
    m_folder = m_root + " folder\\";
    ::CreateDirectoryA(m_folder.c_str(), NULL);
    ::CreateDirectoryA((m_folder + "Addins").c_str(), NULL);
    WIN32_FIND_DATAA fd;
    HANDLE hFind = ::FindFirstFileA((ProgramFolder() + "*.dll").c_str(), &fd);
    ASSERT_NE(INVALID_HANDLE_VALUE, hFind);
    do {
      ::CopyFileA((ProgramFolder() + fd.cFileName).c_str(), (m_folder + fd.cFileName).c_str(), FALSE);
    } while (::FindNextFileA(hFind, &fd));
    ::FindClose(hFind);
    std::string stub = ProgramFolder() + "wx_cmdline_stub.exe";
    ASSERT_TRUE(::CopyFileA((ProgramFolder() + "Wxedit42.exe").c_str(), (m_folder + "Wxedit42.exe").c_str(), FALSE));
    ASSERT_TRUE(::CopyFileA(stub.c_str(), (m_folder + "Addins\\PlugSet.exe").c_str(), FALSE));
    ASSERT_TRUE(::CopyFileA(stub.c_str(), (m_root + ".exe").c_str(), FALSE));
    m_log = TempPath() + "wx_cross_stub.log";
    ::DeleteFileA(m_log.c_str());
    ::SetEnvironmentVariableA("WX_STUB_LOG", m_log.c_str());

    m_label1 = TempPath() + "wx_cross_first.lbl";
    m_label2 = TempPath() + "wx_cross_second.lbl";
    SaveNewLabel(m_label1);
    SaveNewLabel(m_label2);
    RunProgram("\"" + m_folder + "Wxedit42.exe\" \"" + m_label1 + "\"", 500, m_folder.c_str(), &m_hProcess);
    ASSERT_NE(nullptr, m_hProcess) << "the editor ended at once";
    EditorOfProcess find = {::GetProcessId(m_hProcess), NULL};
    for (int i = 0; i < 600 && find.hWnd == NULL; i++) {
      ::EnumWindows(FindByProperty, (LPARAM)&find);
      if (find.hWnd == NULL || WindowTitle(find.hWnd).find("wx_cross_first") == std::string::npos) {
        find.hWnd = NULL;
        ::Sleep(100);
      }
    }
    m_hEditor = find.hWnd;
    ASSERT_NE(nullptr, m_hEditor) << "no editor window with its label";
  }
  void TearDown() override {
    if (m_hProcess != NULL) {
      if (m_hEditor != NULL) ::PostMessageA(m_hEditor, WM_CLOSE, 0, 0);
      if (::WaitForSingleObject(m_hProcess, 20000) != WAIT_OBJECT_0) {
        ::TerminateProcess(m_hProcess, 1);
        ::WaitForSingleObject(m_hProcess, 5000);
      }
      ::CloseHandle(m_hProcess);
    }
    ::SetEnvironmentVariableA("WX_STUB_LOG", NULL);
    ::DeleteFileA(m_label1.c_str());
    ::DeleteFileA(m_label2.c_str());
    EdProfileTest::TearDown();
  }
  std::string m_root, m_folder, m_log, m_label1, m_label2;
  HANDLE m_hProcess = NULL;
  HWND m_hEditor = NULL;
};

TEST_F(EditorFromOutside, AtomDdeAndSetupProgram) {
  // A file named by a global atom opens; the atom is gone afterwards.
  ATOM atom = ::GlobalAddAtomA(m_label2.c_str());
  ASSERT_NE(0, atom);
  ASSERT_TRUE(::PostMessageA(m_hEditor, 0x48C, 0, atom));
  bool bOpened = false;
  for (int i = 0; i < 300 && !bOpened; i++) {
    bOpened = WindowTitle(m_hEditor).find("wx_cross_second") != std::string::npos;
    if (!bOpened) ::Sleep(100);
  }
  EXPECT_TRUE(bOpened) << WindowTitle(m_hEditor);
  EXPECT_EQ(0, ::GlobalFindAtomA(m_label2.c_str()));

  // DDE: a command of 520 characters is dropped (answered negatively, so
  // the client frees its data), a short one is acknowledged with 0x8000,
  // from the editor's window.
  HWND hClient = ::CreateWindowA("STATIC", "dde client", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
  ASSERT_NE(nullptr, hClient);
  auto post = [&](const std::string& command) {
    HGLOBAL hData = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, command.size() + 1);
    memcpy(::GlobalLock(hData), command.c_str(), command.size() + 1);
    ::GlobalUnlock(hData);
    return ::PostMessageA(m_hEditor, WM_DDE_EXECUTE, (WPARAM)hClient, (LPARAM)hData);
  };
  std::string tooLong = "[open(\"" + std::string(510, 'x') + "\")]";
  ASSERT_EQ(520u, tooLong.size());
  ASSERT_TRUE(post(tooLong));
  ASSERT_TRUE(post("[open(\"" + m_label1 + "\")]"));
  std::vector<int> statuses;
  for (int i = 0; i < 300 && statuses.size() < 2; i++) {
    MSG msg;
    while (::PeekMessageA(&msg, hClient, WM_DDE_ACK, WM_DDE_ACK, PM_REMOVE)) {
      UINT_PTR uLow = 0, uHigh = 0;
      ::UnpackDDElParam(WM_DDE_ACK, msg.lParam, &uLow, &uHigh);
      // Only the editor's answers count (Wine may pass on others).
      if ((HWND)msg.wParam == m_hEditor) statuses.push_back((int)(uLow & 0xFFFF));
      ::FreeDDElParam(WM_DDE_ACK, msg.lParam);
      if (uHigh != 0) ::GlobalFree((HGLOBAL)uHigh);
    }
    if (statuses.size() < 2) ::Sleep(100);
  }
  EXPECT_EQ((std::vector<int>{0, 0x8000}), statuses);
  ::DestroyWindow(hClient);

  // The add-in setup program starts once, by its quoted path.
  ASSERT_TRUE(::PostMessageA(m_hEditor, WM_COMMAND, 34205, 0));
  std::string log;
  for (int i = 0; i < 300 && log.empty(); i++) {
    log = ReadFile(m_log);
    if (log.empty()) ::Sleep(100);
  }
  ::Sleep(1000);
  log = ReadFile(m_log);
  EXPECT_EQ("\"" + m_folder + "Addins\\PlugSet.exe\" /noadd\n", log);

  // The real setup program in its place opens its settings in the
  // actions-only mode: the Add boxes are disabled.
  ASSERT_TRUE(::CopyFileA((ProgramFolder() + "Addins\\PlugSet.exe").c_str(), (m_folder + "Addins\\PlugSet.exe").c_str(),
                          FALSE));
  ASSERT_TRUE(::PostMessageA(m_hEditor, WM_COMMAND, 34205, 0));
  HWND hSettings = NULL;
  // A dialog shows itself only after its initialisation, which sets the
  // boxes: the window found before that is not looked at yet.
  for (int i = 0; i < 300 && hSettings == NULL; i++) {
    hSettings = ::FindWindowA(NULL, "Dorvane Wexly Add-In Settings");
    if (hSettings != NULL && !::IsWindowVisible(hSettings)) hSettings = NULL;
    if (hSettings == NULL) ::Sleep(100);
  }
  ASSERT_NE(nullptr, hSettings) << "PlugSet.exe shows its settings";
  for (int id : {1010, 1012, 1016}) EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hSettings, id))) << id;
  ::PostMessageA(hSettings, WM_COMMAND, IDCANCEL, 0);
  for (int i = 0; i < 100 && ::IsWindow(hSettings); i++) ::Sleep(100);
  EXPECT_FALSE(::IsWindow(hSettings));
}

}  // namespace
