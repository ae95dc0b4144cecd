#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "editor/objects/barcode/AddressSearch.h"
#include "platform/framework/include/framework.h"

TEST(AddressSearchTest, AvailableWhenBothFilesAreBesideTheProgramAndCached) {
  char szDir[MAX_PATH];
  GetModuleFileNameA(NULL, szDir, MAX_PATH);
  *(strrchr(szDir, '\\') + 1) = '\0';
  HINSTANCE hRes = LoadLibraryA((std::string(szDir) + "Wxres42.dll").c_str());
  ASSERT_NE(nullptr, hRes);
  HINSTANCE hOld = AfxGetResourceHandle();
  AfxSetResourceHandle(hRes);
  char szLib[MAX_PATH], szDb[MAX_PATH];
  ASSERT_GT(LoadStringA(hRes, 9518, szLib, MAX_PATH), 0);
  ASSERT_GT(LoadStringA(hRes, 9519, szDb, MAX_PATH), 0);
  std::string lib = std::string(szDir) + szLib, db = std::string(szDir) + szDb;
  for (const std::string& path : {lib, db}) {
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    fclose(f);
  }
  EXPECT_TRUE(IsAddressSearchAvailable());
  DeleteFileA(db.c_str());
  EXPECT_TRUE(IsAddressSearchAvailable());  // the first answer holds for the run
  DeleteFileA(lib.c_str());
  AfxSetResourceHandle(hOld);
  FreeLibrary(hRes);
}
