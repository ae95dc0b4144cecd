// Xlat5030.dll bound by name: storage keys, queries and the conversions this
// build answers without converting.
#include <gtest/gtest.h>

#include "xlat/Xlat.h"
#include "xlat/tests/XlatTestUtil.h"

// Loads the converter by its file name and calls its exports through a ConverterDll that each test
// creates for itself. The key and query tests run tables with one call per row. The last test is a
// chain instead: the last error is kept between calls, so each expected value depends on the calls
// above it and their order must stay.
TEST(Exports, NineFunctionsAtFixedOrdinals) {
  ConverterDll x("Xlat5030.dll");
  ASSERT_NE(nullptr, x.dll);
  // The position in this array is the ordinal minus one, so sorting the names would claim other
  // ordinals for them.
  const char* names[9] = {"Initialize",  "TcGetLastError", "GetKeyInfo",  "QueryInfo",  "CnvPafToPd3",
                          "CnvCsvToPd3", "CnvBmpToPd3",    "CnvPmtToPd3", "CnvPd3ToPmt"};
  for (int ordinal = 1; ordinal <= 9; ++ordinal) {
    FARPROC byName = x.Proc(names[ordinal - 1]);
    // A name and an ordinal that are both missing would give two null pointers and pass the
    // comparison below, so null is ruled out first.
    EXPECT_NE(nullptr, byName) << names[ordinal - 1];
    EXPECT_EQ(byName, GetProcAddress(x.dll, MAKEINTRESOURCEA(ordinal))) << names[ordinal - 1];
  }
}

TEST(Exports, GetKeyInfo) {
  ConverterDll x("Xlat5030.dll");
  ASSERT_NE(nullptr, x.GetKeyInfo);
  // The count is expected on refusals too: index 100 of kind 0x0100 gives result 0 and the name
  // "-", but still 99.
  struct Case {
    UINT index, kind;
    bool buffer;
    int result;
    const char* name;
    UINT count;
  } cases[] = {
      {0, 0x0100, true, 1, "-", 99},      {1, 0x0100, true, 1, "1", 99},      {99, 0x0100, true, 1, "99", 99},
      {100, 0x0100, true, 0, "-", 99},    {42, 0x01FF, true, 1, "42", 99},    {7, 0x0800, true, 1, "7", 99},
      {7, 0, true, 1, "7", 99},           {3, 0x0200, true, 0, "-", 99},      {3, 0x0900, true, 0, "-", 10},
      {0, 0x0900, true, 0, "-", 10},      {3, 0x0900, false, 0, nullptr, 10}, {3, 0x0100, false, 1, nullptr, 99},
      {0, 0x5030, false, 1, nullptr, 99},  // a model code as the kind
      {5, 0x10800, true, 1, "5", 99},      // only the low 16 bits count
  };
  for (const Case& c : cases) {
    // Neither start value is a result that a row with a buffer expects, so a call that writes
    // nothing fails.
    char name[XLAT_KEYNAME_BUFFER] = "unchanged";
    UINT count = 12345;
    EXPECT_EQ(c.result, x.GetKeyInfo(c.index, c.kind, c.buffer ? name : nullptr, &count))
        << c.index << "/" << std::hex << c.kind;
    EXPECT_EQ(c.count, count) << c.index << "/" << std::hex << c.kind;
    EXPECT_STREQ(c.buffer ? c.name : "unchanged", name) << c.index << "/" << std::hex << c.kind;
  }
}

TEST(Exports, QueryInfo) {
  ConverterDll x("Xlat5030.dll");
  ASSERT_NE(nullptr, x.QueryInfo);
  // Question 1 compares the kind more strictly than GetKeyInfo: 0x0101 is answered 0 here, while
  // GetKeyInfo accepts 0x01FF.
  struct Case {
    int what, arg, answer;
  } cases[] = {
      {1, 0x0100, 1}, {1, 0x0800, 1}, {1, 0x0200, 0}, {1, 0x0900, 0}, {1, 0x0101, 0}, {2, 0, 10},  {2, 77, 10},
      {3, 0, 15},     {3, 1, 64},     {3, 2, 10},     {3, 3, 0},      {3, -1, 0},     {4, 0, 0},   {4, 1, 1},
      {4, 2, 0},      {4, 3, 0},      {5, 0, 1},      {5, 9, 1},      {6, '0', 1},    {6, '1', 1}, {6, '2', 1},
      {6, '7', 1},    {0, 0, 0},      {7, 0, 0},      {-1, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.answer, x.QueryInfo(c.what, c.arg, 99)) << c.what << "/" << c.arg;
}

TEST(Exports, ConversionsWithoutWork) {
  ConverterDll x("Xlat5030.dll");
  ASSERT_NE(nullptr, x.dll);
  TempFolder dir;
  const std::string out = dir / "out.pd3";
  // The CSV input really exists, so the missing output further down is not caused by an unreadable
  // source.
  ASSERT_TRUE(WriteFileBytes(dir / "a.csv", Bytes{'a', '\n'}));
  EXPECT_EQ(1, x.Initialize("5030"));
  EXPECT_EQ(0, x.TcGetLastError());

  // A failed bitmap conversion leaves 2; the CSV no-op keeps it.
  EXPECT_EQ(0, x.CnvBmpToPd3((dir / "missing.bmp").c_str(), out.c_str()));
  EXPECT_EQ(2, x.TcGetLastError());
  EXPECT_EQ(1, x.CnvCsvToPd3((dir / "a.csv").c_str(), out.c_str()));
  EXPECT_EQ(2, x.TcGetLastError());
  EXPECT_FALSE(FileExists(out));
  // Initialize does not touch the last error either.
  EXPECT_EQ(1, x.Initialize("5030"));
  EXPECT_EQ(2, x.TcGetLastError());
  // Unlike the CSV call, this one resets the last error, from 2 to 0.
  EXPECT_EQ(1, x.CnvPd3ToPmt("x", "y"));
  EXPECT_EQ(0, x.TcGetLastError());

  // A profile without objects is nothing to convert (6); as a message list
  // it names no printer (11). Neither leaves an output.
  ASSERT_TRUE(WriteFileBytes(dir / "t.paf", Bytes{'['}));
  EXPECT_EQ(0, x.CnvPafToPd3((dir / "t.paf").c_str(), out.c_str()));
  EXPECT_EQ(6, x.TcGetLastError());
  EXPECT_EQ(0, x.CnvPmtToPd3((dir / "t.paf").c_str(), out.c_str()));
  EXPECT_EQ(11, x.TcGetLastError());
  EXPECT_FALSE(FileExists(out));
}
