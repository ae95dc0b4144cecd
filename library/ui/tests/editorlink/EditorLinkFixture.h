// Test helpers of the editor link: the editor's stand-in (FakeEditor.exe
// beside the test program) registered as the editor's automation server,
// its settings and its call log.
#pragma once

#include <string>
#include <vector>

#include "library/data/tests/LibTestFixture.h"

class CFakeEditorUser {
 protected:
  // Registers the stand-in and starts a new log in the folder.
  void InstallFakeEditor(const std::string& strLogFolder);
  void RemoveFakeEditor();

  static std::string FakeEditorPath();
  // Registers the stand-in (or the given command line) as the editor.
  static void RegisterEditor(const std::string& commandLine);
  static void UnregisterEditor();
  // A setting of the stand-in (HKCU\Software\WxLibTest\FakeEditor).
  static void SetFake(const char* name, DWORD value);
  // The stand-in's log lines since the last ClearLog.
  std::vector<std::string> LogLines() const;
  std::string LogText() const;  // the lines joined with "; "
  void ClearLog() const;
  // Waits until a log line starting with the text appears.
  bool WaitForLog(const std::string& start, DWORD ms = 15000) const;
  // A label file the stand-in opens: an INI text of template values.
  static std::string MakeLabel(const std::string& folder, const std::string& name,
                               const std::vector<std::string>& lines);

  std::string m_log;
};

class EditorLinkTest : public LibTest, public CFakeEditorUser {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string MakeLabel(const std::string& name, const std::vector<std::string>& lines) const {
    return CFakeEditorUser::MakeLabel(Work(), name, lines);
  }
};
