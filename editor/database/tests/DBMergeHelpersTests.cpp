/*
 * Checks the stateless helpers of the merge engine with tables of inputs and expected answers:
 * which command ids belong to the database, which column types an object's capability mask admits,
 * the clipboard format and the file type of a path. The tests are independent of each other. Only
 * the last one changes shared state, the framework's resource handle, and puts it back.
 */
#include <gtest/gtest.h>

#include "editor/database/DBMergeHelpers.h"

#include <string.h>

#include "platform/framework/include/framework.h"

TEST(DBMergeHelpersTest, DatabaseCommandRange) {
  for (UINT id : {40099u, 40100u, 40999u, 33313u, 40140u, 57634u, 57643u, 57681u})
    EXPECT_TRUE(IsDatabaseCommand(id)) << id;
  // The accepted ids are not one span: 57636 is refused although 57634 and 57643 pass.
  for (UINT id : {40098u, 41000u, 33312u, 57636u, 57600u, 57682u, 0u}) EXPECT_FALSE(IsDatabaseCommand(id)) << id;
}

TEST(DBMergeHelpersTest, ColumnTypeRules) {
  struct Case {
    // 0x402FF and 0x40AFF differ in bit 0x800 too: type 203 fails with the first, 201 passes with
    // the second.
    DWORD caps;
    int type;
    BOOL allowed;
  } cases[] = {
      // Numbers need every bit of 0x4006E, which the text masks include.
      {0x402FF, 3, TRUE},
      {0x4006E, 3, TRUE},
      {0, 9, TRUE},
      {0x400, 205, TRUE},
      // Binary needs bit 0x400, which none of the text masks has.
      {0x400, 128, TRUE},
      {0x402FF, 205, FALSE},
      {0x40AFF, 128, FALSE},
      {0x402FF, 202, TRUE},
      {0x4006E, 202, FALSE},
      {0x402FF, 11, TRUE},
      {0x402FF, 203, FALSE},
      {0x40AFF, 201, TRUE},
      {0x40AFF, 139, TRUE},
      {0x0006E, 131, FALSE},
      {0, 150, TRUE},
      {0, 999, TRUE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.allowed, IsColumnTypeAllowed(c.caps, c.type)) << std::hex << c.caps << " type " << std::dec << c.type;
}

TEST(DBMergeHelpersTest, MergeFormatIsTheRegisteredName) {
  UINT n = GetMergeClipboardFormat();
  ASSERT_NE(0u, n);
  EXPECT_EQ(n, GetMergeClipboardFormat());
  char name[32] = {0};
  GetClipboardFormatNameA(n, name, sizeof(name));
  EXPECT_STREQ("RVNMerge", name);
}

TEST(DBMergeHelpersTest, DatabaseFileTypeFromTheFilterStrings) {
  char szDll[MAX_PATH];
  GetModuleFileNameA(NULL, szDll, MAX_PATH);
  // Overwrites the program's name after the last backslash, so the library is loaded from the
  // program's own folder.
  strcpy(strrchr(szDll, '\\') + 1, "Wxres42.dll");
  HINSTANCE hRes = LoadLibraryA(szDll);
  ASSERT_NE(nullptr, hRes);
  HINSTANCE hOld = AfxGetResourceHandle();
  AfxSetResourceHandle(hRes);
  struct Case {
    const char* path;
    int type;
  } cases[] = {
      {"C:\\data\\labels.mdb", 1},
      {"C:\\data\\LABELS.MDB", 1},
      {"Book.xlsx", 2},
      {"list.txt", 3},  // second pattern of its filter
      {"\\\\server\\share\\old.lbd", 4},
      {"noext", -1},
      {"C:\\dir.mdb\\file", -1},
      {"picture.bmp", -1},
      {"trailing.", -1},
      {"", -1},
  };
  // A dot in a folder name does not count, so C:\dir.mdb\file gives -1.
  for (const Case& c : cases) EXPECT_EQ(c.type, GetDatabaseFileType(c.path)) << c.path;
  EXPECT_EQ(-1, GetDatabaseFileType(NULL));
  // Without the resource library no filter can be loaded: nothing matches.
  AfxSetResourceHandle(GetModuleHandleA(NULL));
  EXPECT_EQ(-1, GetDatabaseFileType("labels.mdb"));
  // Must come before FreeLibrary, or later resource lookups would use an unloaded module.
  AfxSetResourceHandle(hOld);
  FreeLibrary(hRes);
}
