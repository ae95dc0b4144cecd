/*
 * Gives the database tests their files, databases and open record sources, and a log of message
 * boxes. The helpers that make or open something check each main step with ASSERT, which returns
 * from the helper alone, so a calling test runs on after a failure unless it checks for one.
 * Databases are built from two parallel arrays, names and types, where the same index describes
 * one column.
 */
#include "editor/database/tests/DBTestSupport.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include "editor/database/DBAccess.h"
#include "editor/database/DBDoc.h"
#include "editor/database/DBFieldSet.h"
#include "editor/database/DBMergeEx.h"
#include "editor/ui/PathUtil.h"
#include "platform/wxres42/resource.h"

std::string DBTestOutDir(const char* pszName) {
  char path[MAX_PATH];
  // Trimming stops just after the last backslash, so the kept part still ends in one and the name
  // can be appended directly.
  DWORD n = ::GetModuleFileNameA(NULL, path, MAX_PATH);
  while (n > 0 && path[n - 1] != '\\') --n;
  std::string dir = std::string(path, n) + pszName + "\\";
  ::CreateDirectoryA(dir.c_str(), NULL);
  return dir;
}

// Attributes are reset first because CREATE_ALWAYS is refused on a read-only file.
void PutFile(const std::string& path, const std::string& text) {
  ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  HANDLE h = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
  ASSERT_NE(INVALID_HANDLE_VALUE, h) << path;
  DWORD put = 0;
  ::WriteFile(h, text.data(), (DWORD)text.size(), &put, NULL);
  ::CloseHandle(h);
}

std::string GetFileBytes(const std::string& path) {
  HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  if (h == INVALID_HANDLE_VALUE) return "<missing>";
  std::string out;
  char buf[4096];
  DWORD got = 0;
  while (::ReadFile(h, buf, sizeof(buf), &got, NULL) && got > 0) out.append(buf, got);
  ::CloseHandle(h);
  return out;
}

// pCtx must be the BoxLog registered with the hook; every box gets the same answer until the test
// changes it.
int RecordBox(LPCTSTR pszText, UINT, UINT nIDPrompt, void* pCtx) {
  BoxLog* log = (BoxLog*)pCtx;
  log->ids.push_back(nIDPrompt);
  log->texts.push_back(pszText);
  return log->answer;
}

void MakeAddinDatabase(const CString& strPath) {
  ::SHCreateDirectoryExA(NULL, strPath.Left(strPath.ReverseFind('\\')), NULL);
  CStringArray aNames;
  GetAddinColumnNames(aNames);
  CArray<std::wstring, const std::wstring&> names;
  CArray<int, int> types;
  for (int i = 0; i < aNames.GetSize(); ++i) {
    CString c = aNames[i];
    names.Add(std::wstring(c.GetString(), c.GetString() + c.GetLength()));
    types.Add(GetAddinColumnType(i));
  }
  CDBDoc maker;
  ASSERT_TRUE(maker.m_pAccess->CreateDatabase(strPath, GetAddinTableNameW(), names, types)) << (LPCSTR)strPath;
}

void OpenNewTable(CDBDocEx& doc, const std::string& mdb, const wchar_t* pszTable,
                  const std::vector<TestField>& fields) {
  ::DeleteFileA(mdb.c_str());
  CArray<std::wstring, const std::wstring&> names;
  CArray<int, int> types;
  for (const TestField& f : fields) {
    names.Add(f.pszName);
    types.Add(f.nType);
  }
  // The file must exist before it is opened, and m_strTable is set before OpenRecordSource is
  // called.
  ASSERT_TRUE(doc.m_pAccess->CreateDatabase(mdb.c_str(), pszTable, names, types)) << mdb;
  ASSERT_TRUE(doc.OpenDataSource(mdb.c_str(), 0)) << mdb;
  doc.m_strTable = pszTable;
  ASSERT_TRUE(doc.OpenRecordSource()) << mdb;
}

CString PreviousVersionFile() {
  CWinApp* pApp = AfxGetApp();
  CString strKey = pApp->m_pszRegistryKey;
  const int nCut = strKey.FindOneOf(" ,.");
  if (nCut >= 0) strKey = strKey.Left(nCut);
  CString strFolder = GetSpecialFolder(26) + "\\" + strKey + "\\" + pApp->m_pszProfileName;
  // Only the text after the last backslash is replaced: a profile name "Main\5.0" becomes
  // "Main\4.1", and one without a backslash is replaced whole.
  strFolder = strFolder.Left(strFolder.ReverseFind('\\') + 1) + "4.1";
  CString strName;
  strName.LoadString(IDS_DB_PREVIOUS_FILE);
  return strFolder + "\\" + strName;
}

void OpenCsvRecords(CDBDoc& records, CDBFieldSet& set, const std::string& path, const char* pszName) {
  std::string table = pszName;
  // Only the last dot changes, so "a.b.csv" gives "a.b#csv"; pszName must contain a dot.
  table[table.rfind('.')] = '#';
  const std::wstring wtable(table.begin(), table.end());
  ASSERT_TRUE(records.m_pAccess->OpenSource(path.c_str(), pszName, "csv", TRUE, TRUE)) << path;
  ASSERT_TRUE(records.m_pAccess->OpenTable(wtable, "", 0, "", 0, "", 0, 0, "")) << table;
  records.m_strPath = path.c_str();
  records.m_strTable = wtable;
  set.m_strDatabasePath = records.m_strPath;
  set.m_strTable = table.c_str();
  // The set keeps a pointer to records, so records must outlive its use.
  set.m_pDBDoc = &records;
}
