// Test base of the library layers: an application profile under a company
// key of this test program, the library's resource library as resource
// source, recorded message boxes and a fresh work folder per test.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "library/data/ContentsDB.h"
#include "platform/framework/include/framework.h"

class LibTest : public ::testing::Test {
 public:
  static const char* const kCompany;
  static constexpr const char* kProduct = "LibTest\\2.0";
  // Folder beside the test program that python3 reads after the run.
  static std::string OutFolder();

 protected:
  void SetUp() override;
  void TearDown() override;
  // A new empty folder for this test.
  const std::string& Work() const { return m_work; }
  static void WriteFile(const std::string& path, const std::string& bytes);
  static std::string ReadFile(const std::string& path);

  std::vector<UINT> m_boxes;         // ids (or 0) of message boxes shown
  std::vector<std::string> m_texts;  // their texts
  int m_nAnswer = IDOK;

 private:
  static int Hook(LPCTSTR, UINT, UINT nIDPrompt, void* pCtx);
  std::string m_work;
  LPCTSTR m_pszOldKey = NULL;
  LPCTSTR m_pszOldProfile = NULL;
  HINSTANCE m_hOldRes = NULL;
  AFX_MSGBOX_HOOK m_pOldHook = NULL;
  void* m_pOldCtx = NULL;
};

// A folder table standing in for the contents document.
class CFakeFolders : public IContentsFolders {
 public:
  void Add(const char* path, int id, int kind, WORD printer = 0) { m_folders[path] = {id, kind, printer}; }
  BOOL FindFolder(LPCTSTR lpszPath, CONTENTS_FOLDER_INFO* pInfo) override {
    auto it = m_folders.find(lpszPath);
    if (it == m_folders.end()) return FALSE;
    *pInfo = it->second;
    return TRUE;
  }
  BOOL IsDeletedContentsFolder(int nId) override { return nId == m_deletedId; }
  int m_deletedId = -1;

 private:
  std::map<std::string, CONTENTS_FOLDER_INFO> m_folders;
};
