/*
 * Runs profile tests against registry keys of their own. SetUp points the application object at a
 * test company and product and at the resource library, then empties the keys; TearDown restores
 * the old values and deletes the keys again. The string helpers read and write the registry
 * directly, so tests can check it without the code under test.
 */
#include "editor/ui/tests/EdProfileFixture.h"

#include <stdlib.h>
#include <string.h>

#include "editor/ui/PathUtil.h"

namespace {

// Puts the program's file name into the key, so differently named test programs do not delete each
// other's keys: EdTests.exe gives "Ed1 Test Maker (EdTests), Ltd.". The buffer is static because
// kCompany keeps pointing to it.
const char* CompanyOfThisProgram() {
  static char s_sz[MAX_PATH + 32] = "";
  char szPath[MAX_PATH] = "";
  ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
  const char* pszName = strrchr(szPath, '\\') ? strrchr(szPath, '\\') + 1 : szPath;
  char szStem[MAX_PATH] = "";
  lstrcpynA(szStem, pszName, MAX_PATH);
  if (char* pDot = strrchr(szStem, '.')) *pDot = 0;
  wsprintfA(s_sz, "Ed1 Test Maker (%s), Ltd.", szStem);
  return s_sz;
}

void DeleteTestKeys() {
  std::string root = std::string("Software\\") + EdProfileTest::kCompany;
  ::RegDeleteTreeA(HKEY_CURRENT_USER, root.c_str());
  ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, root.c_str());
  ::RegDeleteKeyA(HKEY_CURRENT_USER, root.c_str());
  ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, root.c_str());
}

HINSTANCE ResourceLibrary() {
  static HINSTANCE s_h = ::LoadLibraryA("Wxres42.dll");
  return s_h;
}

}  // namespace

const char* const EdProfileTest::kCompany = CompanyOfThisProgram();

CWinApp* EdProfileTest::App() {
  // Another test file of this executable may own the application object.
  if (!AfxGetApp()) static CWinApp* s_pApp = new CWinApp("Ed1Test");
  return AfxGetApp();
}

void EdProfileTest::SetUp() {
  CWinApp* pApp = App();
  ASSERT_NE(nullptr, pApp);
  ASSERT_NE(nullptr, ResourceLibrary());
  m_hOldRes = AfxGetResourceHandle();
  AfxSetResourceHandle(ResourceLibrary());
  m_pszOldKey = pApp->m_pszRegistryKey;
  m_pszOldProfile = pApp->m_pszProfileName;
  // Heap copies, as TearDown frees both fields.
  pApp->m_pszRegistryKey = _strdup(kCompany);
  pApp->m_pszProfileName = _strdup(kProduct);
  DeleteTestKeys();
}

void EdProfileTest::TearDown() {
  CWinApp* pApp = App();
  free((void*)pApp->m_pszRegistryKey);
  free((void*)pApp->m_pszProfileName);
  pApp->m_pszRegistryKey = m_pszOldKey;
  pApp->m_pszProfileName = m_pszOldProfile;
  if (m_hOldRes) AfxSetResourceHandle(m_hOldRes);
  DeleteTestKeys();
}

void EdProfileTest::PutString(HKEY hRoot, const std::string& key, const char* pszValue, const char* pszText) {
  HKEY h = NULL;
  // Creates the key and any missing parents, or opens it when it exists.
  ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(hRoot, key.c_str(), 0, NULL, 0, KEY_WRITE, NULL, &h, NULL));
  ::RegSetValueExA(h, pszValue, 0, REG_SZ, (const BYTE*)pszText, (DWORD)strlen(pszText) + 1);
  ::RegCloseKey(h);
}

std::string EdProfileTest::GetString(HKEY hRoot, const std::string& key, const char* pszValue) {
  char buf[1024] = "";
  DWORD cb = sizeof(buf);
  // A missing value, one that is not REG_SZ and one too long for the buffer all give "<missing>".
  if (::RegGetValueA(hRoot, key.c_str(), pszValue, RRF_RT_REG_SZ, NULL, buf, &cb) != ERROR_SUCCESS) return "<missing>";
  return buf;
}

// The process id and a counter keep names apart: prefix "ed" in process 1234 gives ed_1234_0, and
// the next call, whatever its prefix, ends in 1.
CString NewTempTestFolder(const char* pszPrefix) {
  static int s_nNext = 0;
  char szTemp[MAX_PATH];
  ::GetTempPathA(MAX_PATH, szTemp);
  char szName[96];
  wsprintfA(szName, "%s_%lu_%d", pszPrefix, ::GetCurrentProcessId(), s_nNext++);
  CString strDir = JoinPath(szTemp, szName);
  ::CreateDirectoryA(strDir, NULL);
  return strDir;
}
