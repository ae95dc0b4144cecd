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

// A field of a table made for a test: its name and data type (adVarWChar,
// adInteger, ...).
struct TestField {
  const wchar_t* pszName;
  int nType;
};
class CDBDocEx;
// Makes the database file at the path afresh with one table of those
// fields, opens it in the document and makes the table its record source;
// a failure fails the test.
void OpenNewTable(CDBDocEx& doc, const std::string& mdb, const wchar_t* pszTable, const std::vector<TestField>& fields);

class CDBDoc;
class CDBFieldSet;
// Opens the CSV file at the path (pszName its file name, "people.csv") in
// records as its table "people#csv" and fills set for binding that table;
// a failure fails the test.
void OpenCsvRecords(CDBDoc& records, CDBFieldSet& set, const std::string& path, const char* pszName);

// The file the previous version kept its add-in records in: its name
// (IDS_DB_PREVIOUS_FILE) in the profile folder of the application's
// registry key (cut at its first blank, comma or full stop) whose
// profile name has its last part replaced by "4.1".
CString PreviousVersionFile();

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
