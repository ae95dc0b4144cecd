/*
 * Gives each test a known application state and puts the previous one back afterwards. SetUp saves
 * the resource handle, profile strings and message box hook in the test object, then installs its
 * own, clears the test registry keys and empties the work folder. While the test runs, Hook
 * records message boxes in that same object, which it receives as its context pointer. TearDown
 * undoes this from the saved members, so both must run on one object.
 */
#include "library/data/tests/LibTestFixture.h"

#include <shellapi.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

const char* CompanyOfThisProgram() {
  // Static because kCompany keeps the returned pointer for the whole run. A program named abc.exe
  // gets "Lib Test Maker (abc), Ltd.", so differently named test programs do not share registry
  // keys.
  static char s_sz[MAX_PATH + 32] = "";
  char szPath[MAX_PATH] = "";
  ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
  const char* pszName = strrchr(szPath, '\\') ? strrchr(szPath, '\\') + 1 : szPath;
  char szStem[MAX_PATH] = "";
  lstrcpynA(szStem, pszName, MAX_PATH);
  if (char* pDot = strrchr(szStem, '.')) *pDot = 0;
  wsprintfA(s_sz, "Lib Test Maker (%s), Ltd.", szStem);
  return s_sz;
}

void DeleteTestKeys() {
  std::string root = std::string("Software\\") + LibTest::kCompany;
  ::RegDeleteTreeA(HKEY_CURRENT_USER, root.c_str());
  ::RegDeleteKeyA(HKEY_CURRENT_USER, root.c_str());
}

HINSTANCE ResourceLibrary() {
  static HINSTANCE s_h = ::LoadLibraryExA("WxLibRes.dll", NULL, LOAD_LIBRARY_AS_DATAFILE);
  return s_h;
}

std::string ProgramFolder() {
  char path[MAX_PATH] = "";
  ::GetModuleFileNameA(NULL, path, MAX_PATH);
  if (char* p = strrchr(path, '\\')) *p = 0;
  return path;
}

void RemoveTree(const std::string& path) {
  std::string from = path;
  // The shell reads a list of names that ends with an empty one, so the path needs extra zero
  // bytes after it.
  from.append(2, '\0');
  SHFILEOPSTRUCTA op = {};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
  ::SHFileOperationA(&op);
}

}  // namespace

const char* const LibTest::kCompany = CompanyOfThisProgram();

std::string LibTest::OutFolder() {
  std::string out = ProgramFolder() + "\\library_out";
  ::CreateDirectoryA(out.c_str(), NULL);
  return out;
}

int LibTest::Hook(LPCTSTR lpszText, UINT, UINT nIDPrompt, void* pCtx) {
  LibTest* self = static_cast<LibTest*>(pCtx);
  self->m_boxes.push_back(nIDPrompt);
  self->m_texts.push_back(lpszText ? lpszText : "");
  // The test sets this answer beforehand; it stands for the button pressed.
  return self->m_nAnswer;
}

void LibTest::SetUp() {
  if (!AfxGetApp()) static CWinApp* s_pApp = new CWinApp("LibTest");
  CWinApp* pApp = AfxGetApp();
  ASSERT_NE(nullptr, ResourceLibrary());
  m_hOldRes = AfxGetResourceHandle();
  AfxSetResourceHandle(ResourceLibrary());
  m_pszOldKey = pApp->m_pszRegistryKey;
  m_pszOldProfile = pApp->m_pszProfileName;
  // Heap copies, because TearDown frees them before it puts the saved pointers back.
  pApp->m_pszRegistryKey = _strdup(kCompany);
  pApp->m_pszProfileName = _strdup(kProduct);
  DeleteTestKeys();
  m_pOldHook = AfxSetMessageBoxHook(&LibTest::Hook, this, &m_pOldCtx);
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  m_work = ProgramFolder() + "\\library_work\\" + info->test_suite_name() + "." + info->name();
  // Clears what an earlier run left; TearDown keeps the folder, so its files can be looked at
  // afterwards.
  RemoveTree(m_work);
  ::SHCreateDirectoryExA(NULL, m_work.c_str(), NULL);
}

void LibTest::TearDown() {
  AfxSetMessageBoxHook(m_pOldHook, m_pOldCtx);
  CWinApp* pApp = AfxGetApp();
  free((void*)pApp->m_pszRegistryKey);
  free((void*)pApp->m_pszProfileName);
  pApp->m_pszRegistryKey = m_pszOldKey;
  pApp->m_pszProfileName = m_pszOldProfile;
  if (m_hOldRes) AfxSetResourceHandle(m_hOldRes);
  DeleteTestKeys();
}

void LibTest::WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(bytes.data(), (std::streamsize)bytes.size());
}

std::string LibTest::ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}
