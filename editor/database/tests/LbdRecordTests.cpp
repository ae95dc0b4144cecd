/*
 * Checks that a record splits its bytes at NULs into numbered fields, reading no further than the
 * given length, and that a second SetData replaces the first.
 */
#include <gtest/gtest.h>

#include "editor/database/LbdRecord.h"

TEST(LbdRecordTest, FieldsByNumber) {
  struct Case {
    const char* name;
    const char* bytes;
    // Counts the bytes to use, NULs included: with 8, "Hello" and its NUL take 6 and leave "Wo"
    // for field 1.
    WORD length;
    const char* fields[4];
  } cases[] = {
      {"letter, empty, letter", "A\0\0B\0", 5, {"A", "", "B", ""}},
      {"last field without NUL", "ab\0cd", 5, {"ab", "cd", "", ""}},
      {"one field, no NUL", "xyz", 3, {"xyz", "", "", ""}},
      {"length 0", "A\0B\0", 0, {"", "", "", ""}},
      {"length cuts a field", "Hello\0World\0", 8, {"Hello", "Wo", "", ""}},
  };
  for (const Case& c : cases) {
    CLbdRecord rec;
    rec.SetData(reinterpret_cast<const BYTE*>(c.bytes), c.length);
    EXPECT_EQ(c.length, rec.GetLength()) << c.name;
    for (int i = 0; i < 4; ++i) EXPECT_STREQ(c.fields[i], (LPCSTR)rec.GetField(i)) << c.name << " field " << i;
    // A number beyond the last field gives an empty string.
    EXPECT_STREQ("", (LPCSTR)rec.GetField(19)) << c.name;
  }
}

TEST(LbdRecordTest, SetDataReplacesAndCopies) {
  CLbdRecord rec;
  // So does a record before its first SetData.
  EXPECT_STREQ("", (LPCSTR)rec.GetField(0));
  BYTE first[] = {'o', 'l', 'd', 0};
  rec.SetData(first, 4);
  BYTE second[] = {'n', 'e', 'w', 0, 'x', 0};
  rec.SetData(second, 6);
  second[0] = 'N';  // the record holds its own copy
  EXPECT_STREQ("new", (LPCSTR)rec.GetField(0));
  EXPECT_STREQ("x", (LPCSTR)rec.GetField(1));
}
