#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "editor/objects/barcode/AddressSearch.h"
#include "platform/framework/include/framework.h"

// The build puts the postcode library and its database beside the tests, so
// the search is available; the files are the ones the resource strings name.
TEST(AddressSearchTest, AvailableWhenBothFilesAreBesideTheProgram) {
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
  for (const char* pszName : {szLib, szDb})
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((std::string(szDir) + pszName).c_str()))
        << pszName << " must be built beside the tests";
  EXPECT_TRUE(IsAddressSearchAvailable());
  EXPECT_TRUE(IsAddressSearchAvailable());
  AfxSetResourceHandle(hOld);
  FreeLibrary(hRes);
}
