// Helpers of the database tests: output folders beside the test program,
// small files written and read back, and message boxes recorded and
// answered through the framework's hook.
#pragma once

#include <string>
#include <vector>

#include "editor/ui/tests/EdProfileFixture.h"
#include "platform/framework/include/framework.h"

// A folder of the given name beside the test program (made when missing),
// with a trailing backslash.
std::string DBTestOutDir(const char* pszName);
// Writes the bytes (replacing a read-only file); a failure fails the test.
void PutFile(const std::string& path, const std::string& text);
// The file's bytes; "<missing>" when it cannot be opened.
std::string GetFileBytes(const std::string& path);

// Makes the add-in database at the path with the add-in work table's
// columns (its folder made when missing); a failure fails the test.
void MakeAddinDatabase(const CString& strPath);

// The message boxes shown, and the answer each gets.
struct BoxLog {
  std::vector<UINT> ids;
  std::vector<CString> texts;
  int answer = IDOK;
};
int RecordBox(LPCTSTR pszText, UINT nType, UINT nIDPrompt, void* pCtx);

// A test with the editor's profile whose message boxes go to m_boxes.
class DBBoxTest : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    m_pPrevBox = AfxSetMessageBoxHook(RecordBox, &m_boxes, &m_pPrevBoxCtx);
  }
  void TearDown() override {
    AfxSetMessageBoxHook(m_pPrevBox, m_pPrevBoxCtx);
    EdProfileTest::TearDown();
  }
  BoxLog m_boxes;
  AFX_MSGBOX_HOOK m_pPrevBox = nullptr;
  void* m_pPrevBoxCtx = nullptr;
};
