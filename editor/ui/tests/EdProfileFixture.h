// A test application profile under a registry key of its own, with the
// editor's resource library as resource source. Restores the application's
// key and profile name and removes the test keys afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/framework/include/framework.h"

// A new folder in the temporary folder, named "<prefix>_<process>_<n>" with n
// counting up in this process (so runs of several test programs never share).
CString NewTempTestFolder(const char* pszPrefix);

class EdProfileTest : public ::testing::Test {
 public:
  // Each test program has a company key of its own ("Ed1 Test Maker
  // (<program>), Ltd."), so that the layers' test programs can run at the
  // same time in one Wine prefix without clearing each other's keys.
  static const char* const kCompany;
  static constexpr const char* kProduct = "Ed1Test\\4.2";
  static std::string UserKey(const char* pszSection) {
    return std::string("Software\\") + kCompany + "\\" + kProduct + "\\" + pszSection;
  }
  static std::string CompanyKey(const char* pszRest) { return std::string("Software\\") + kCompany + "\\" + pszRest; }

 protected:
  void SetUp() override;
  void TearDown() override;
  static void PutString(HKEY hRoot, const std::string& key, const char* pszValue, const char* pszText);
  static std::string GetString(HKEY hRoot, const std::string& key, const char* pszValue);  // "<missing>" if absent
  static CWinApp* App();
  LPCTSTR m_pszOldKey = NULL;
  LPCTSTR m_pszOldProfile = NULL;
  HINSTANCE m_hOldRes = NULL;
};
