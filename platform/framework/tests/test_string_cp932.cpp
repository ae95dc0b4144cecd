// CString under the Japanese ANSI code page 932 (run by the test run that
// starts the process with that code page). Double-byte characters used,
// with their bytes:
//   hyou  95 5C  (trail byte is '\')     so  83 5C  (trail byte is '\')
//   po    83 7C  (trail byte is '|')     a   83 41  (trail byte is 'A')
//   di    83 61  (trail byte is 'a')     half-width ka B6 (a single byte)
#include "platform/framework/include/afxstr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

#define HYOU "\x95\x5C"
#define SO "\x83\x5C"
#define PO "\x83\x7C"
#define KATA_A "\x83\x41"
#define KATA_DI "\x83\x61"

class Cp932String : public ::testing::Test {
 protected:
  void SetUp() override {
    // The run that selects these tests exists to test code page 932.
    ASSERT_EQ(GetACP(), 932u) << "needs ANSI code page 932 (run framework_tests_cp932)";
  }
};

TEST_F(Cp932String, TrailBytesAreNotFoundAsCharacters) {
  CString path("C:\\" HYOU "\\" SO);  // 43 3A 5C 95 5C 5C 83 5C
  EXPECT_EQ(2, path.Find('\\'));
  EXPECT_EQ(5, path.Find('\\', 3));
  EXPECT_EQ(5, path.Find('\\', 4));  // a start on a trail byte moves on
  EXPECT_EQ(5, path.ReverseFind('\\'));
  EXPECT_EQ(-1, CString(HYOU SO).Find('\\'));
  EXPECT_EQ(-1, CString(HYOU SO).ReverseFind('\\'));

  CString list(PO "|x|" PO);  // 83 7C 7C 78 7C 83 7C
  EXPECT_EQ(2, list.Find('|'));
  EXPECT_EQ(4, list.ReverseFind('|'));
  EXPECT_EQ(2, list.FindOneOf("\\|"));
  EXPECT_EQ(-1, CString(PO SO).FindOneOf("\\|"));

  // A substring match must start and end on character boundaries.
  EXPECT_EQ(-1, CString(HYOU "a").Find("\\a"));
  EXPECT_EQ(-1, CString(HYOU).Find("\x95"));
  EXPECT_EQ(2, CString("ab" HYOU).Find(HYOU));
  EXPECT_EQ(3, CString("\xB6" HYOU "\\").Find('\\'));  // half-width kana is one byte
}

TEST_F(Cp932String, CutsKeepPairsWhole) {
  CString s("a" HYOU "b" SO);  // 61 95 5C 62 83 5C
  struct Case {
    CString actual;
    const char* expected;
  } cases[] = {
      {s.Mid(1, 2), HYOU},     {s.Mid(2, 2), "b"},   {s.Mid(0, 2), "a"},        {s.Mid(2), "b" SO},
      {s.Mid(1, 4), HYOU "b"}, {s.Left(2), "a"},     {s.Left(3), "a" HYOU},     {s.Right(1), ""},
      {s.Right(3), "b" SO},    {s.Right(4), "b" SO}, {s.Right(5), HYOU "b" SO},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.expected, c.actual);
}

TEST_F(Cp932String, CaseChangesLeaveTrailBytes) {
  CString s(KATA_DI "a" KATA_A "A");
  s.MakeUpper();
  EXPECT_STREQ(KATA_DI "A" KATA_A "A", s);
  s.MakeLower();
  EXPECT_STREQ(KATA_DI "a" KATA_A "a", s);
  // Same lead byte, trail bytes 'A' and 'a': different characters.
  EXPECT_NE(0, CString(KATA_A).CompareNoCase(KATA_DI));
  EXPECT_EQ(0, CString(KATA_A "x").CompareNoCase(KATA_A "X"));
}

TEST_F(Cp932String, EditsKeepPairsWhole) {
  CString s(HYOU "\\" SO "\\");
  EXPECT_EQ(2, s.Replace('\\', '/'));
  EXPECT_STREQ(HYOU "/" SO "/", s);

  s = HYOU "\\" SO;
  EXPECT_EQ(1, s.Replace("\\", "<>"));
  EXPECT_STREQ(HYOU "<>" SO, s);

  s = SO "\\" SO;
  EXPECT_EQ(1, s.Remove('\\'));
  EXPECT_STREQ(SO SO, s);

  s = "\\" HYOU "\\\\";
  s.Trim('\\');
  EXPECT_STREQ(HYOU, s);
  s = PO "||";
  s.TrimRight("|");
  EXPECT_STREQ(PO, s);
  s = " " HYOU " ";
  s.Trim();
  EXPECT_STREQ(HYOU, s);

  EXPECT_STREQ(SO "a" HYOU, CString(HYOU "a" SO).MakeReverse());
  EXPECT_STREQ(HYOU HYOU, CString(HYOU HYOU "\\").SpanIncluding(HYOU));
  EXPECT_STREQ(PO, CString(PO "|x").SpanExcluding("|"));
}

TEST_F(Cp932String, SeparatorsOnlyAsWholeCharacters) {
  CString s(HYOU "\\" PO "|x");
  std::vector<std::string> tokens;
  int pos = 0;
  for (CString t = s.Tokenize("\\|", pos); pos != -1; t = s.Tokenize("\\|", pos)) tokens.push_back((LPCSTR)t);
  EXPECT_EQ((std::vector<std::string>{HYOU, PO, "x"}), tokens);

  CString field;
  EXPECT_TRUE(AfxExtractSubString(field, PO "|" SO, 0, '|'));
  EXPECT_STREQ(PO, field);
  EXPECT_TRUE(AfxExtractSubString(field, PO "|" SO, 1, '|'));
  EXPECT_STREQ(SO, field);
  EXPECT_FALSE(AfxExtractSubString(field, PO SO, 1, '|'));
}

TEST_F(Cp932String, WideConversionUsesTheCodePage) {
  EXPECT_STREQ(HYOU SO, CString(L"\u8868\u30BD"));
  BSTR bstr = CString(HYOU "x").AllocSysString();
  EXPECT_EQ(std::wstring(L"\u8868x"), std::wstring(bstr));
  SysFreeString(bstr);
}

}  // namespace
