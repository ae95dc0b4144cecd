// The Jet-like SQL subset as SQLite statements with bound values, filters,
// dates in the US form and LIKE matching.
#include <gtest/gtest.h>

#include "platform/wxdb/JetSql.h"

using namespace wxdb;

namespace {

// Checks the SQL layer on strings and values in memory, with no database opened. TranslateSql
// turns a statement into text with a ? for each literal or parameter, plus a list of bound values
// in the same order; the tests compare both halves. CFilter and ParseSort resolve field names to
// indexes once, while parsing, and a filter then runs against rows held as vectors. BindText puts
// a type tag before each value, so a number 1 ("i:1") can't pass for the text "1" ("t:1").
std::wstring BindText(const CVar& v) {
  std::wstring s;
  if (v.V().vt == VT_I4) return L"i:" + std::to_wstring(v.V().lVal);
  if (v.V().vt == VT_R8) {
    wchar_t buf[32];
    swprintf(buf, 32, L"r:%g", v.V().dblVal);
    return buf;
  }
  VarToText(v.V(), &s);
  return L"t:" + s;
}

}  // namespace

TEST(WxDbSql, TranslationTable) {
  // Inside brackets "]]" stands for one "]", and inside quotes two apostrophes stand for one. True
  // binds as -1 and False as 0. A date without a time binds as midnight, so #3/21/1991# gives
  // "1991-03-21 00:00:00".
  struct Case {
    const wchar_t* jet;
    const char* sql;
    std::vector<std::wstring> binds;
  } cases[] = {
      {L"SELECT * FROM [My ]]Table] WHERE [a] = 'O''Brien'",
       "SELECT * FROM \"My ]Table\" WHERE \"a\" = ?",
       {L"t:O'Brien"}},
      // An attempt to end the statement stays one text value.
      {L"SELECT * FROM t WHERE [a] = 'x''; DROP TABLE t; --'",
       "SELECT * FROM t WHERE \"a\" = ?",
       {L"t:x'; DROP TABLE t; --"}},
      {L"SELECT * FROM t WHERE [d] >= #03/20/1991 1:05:00 PM# AND [d] < #3/21/1991#",
       "SELECT * FROM t WHERE \"d\" >= ? AND \"d\" < ?",
       {L"t:1991-03-20 13:05:00", L"t:1991-03-21 00:00:00"}},
      {L"UPDATE [t] SET [b] = True, [n] = 12.5 WHERE [c] = False;",
       "UPDATE \"t\" SET \"b\" = ? , \"n\" = ? WHERE \"c\" = ?",
       {L"i:-1", L"r:12.5", L"i:0"}},
      {L"SELECT [a] & \"-\" & [b] FROM [t] ORDER BY [a] DESC, [b]",
       "SELECT \"a\" || ? || \"b\" FROM \"t\" ORDER BY \"a\" DESC , \"b\"",
       {L"t:-"}},
      // Two minus signs never become a comment.
      {L"SELECT [n] - -1 FROM t", "SELECT \"n\" - - ? FROM t", {L"i:1"}},
      {L"SELECT * FROM [list#csv] WHERE [Name] LIKE '%abc%'",
       "SELECT * FROM \"list#csv\" WHERE \"Name\" LIKE ?",
       {L"t:%abc%"}},
  };
  for (const Case& c : cases) {
    CSqlTranslation t;
    std::wstring err;
    ASSERT_EQ(S_OK, TranslateSql(c.jet, ParameterValues(), nullptr, &t, &err)) << c.sql;
    EXPECT_EQ(c.sql, t.sql);
    std::vector<std::wstring> binds;
    for (const auto& b : t.binds) binds.push_back(BindText(b));
    EXPECT_EQ(c.binds, binds) << c.sql;
  }
}

TEST(WxDbSql, ParametersAndErrors) {
  // The PARAMETERS clause leaves no trace in the translated text. Its declaration is why the bare
  // n after > becomes a bound value, while the undeclared [x] stays a quoted column name.
  const wchar_t* q =
      L"PARAMETERS [Which Code] Text(255), [n] Long; SELECT * FROM t WHERE [c] = [Which Code] AND [x] > n";
  EXPECT_EQ((std::vector<std::wstring>{L"Which Code", L"n"}), DeclaredParameters(q));
  ParameterValues values;
  // The keys differ in case from the declared names on purpose: values are found whatever the
  // case.
  values[L"which code"] = CVar::Text(L"A'1");
  values[L"N"] = CVar::Int(3);
  CSqlTranslation t;
  std::wstring err;
  ASSERT_EQ(S_OK, TranslateSql(q, values, nullptr, &t, &err));
  EXPECT_EQ("SELECT * FROM t WHERE \"c\" = ? AND \"x\" > ?", t.sql);
  ASSERT_EQ(2u, t.binds.size());
  EXPECT_EQ(L"t:A'1", BindText(t.binds[0]));
  // One missing value is enough to refuse the statement, even though [Which Code] still has its
  // own.
  values.erase(L"N");
  EXPECT_EQ(DB_E_PARAMNOTOPTIONAL, TranslateSql(q, values, nullptr, &t, &err));

  struct Bad {
    const wchar_t* text;
    HRESULT hr;
  } bad[] = {
      {L"SELECT 1; DROP TABLE t", DB_E_ERRORSINCOMMAND},
      {L"SELECT * FROM t WHERE a = 'open", DB_E_ERRORSINCOMMAND},
      {L"SELECT * FROM [t WHERE a = 1", DB_E_ERRORSINCOMMAND},
      {L"SELECT * FROM t WHERE d = #13/45/2020#", DB_E_ERRORSINCOMMAND},
      {L"SELECT * FROM t WHERE a = 12abc", DB_E_ERRORSINCOMMAND},
      {L"SELECT * FROM t WHERE a = `x`", DB_E_ERRORSINCOMMAND},
      {L"   ", DB_E_ERRORSINCOMMAND},
  };
  for (const Bad& b : bad) {
    // Declared inside the loop so that a message left by an earlier case can't satisfy the check
    // below.
    std::wstring e;
    EXPECT_EQ(b.hr, TranslateSql(b.text, ParameterValues(), nullptr, &t, &e))
        << std::string(b.text, b.text + wcslen(b.text));
    EXPECT_FALSE(e.empty());
  }
}

// Dates as locale 1033 writes them are read the same whatever the user's
// locale (this test also runs under ja-JP).
TEST(WxDbSqlDate, UsFormFromVarBstrFromDate) {
  // Days since 30 December 1899 with the time as a fraction: 2.25 is 1 January 1900, 06:00. The
  // whole numbers are midnights, which are written without a time part.
  const double dates[] = {33317.0, 33317.5451388889, 45000.999988426, 2.25, 36526.0};
  for (double d : dates) {
    BSTR b = nullptr;
    ASSERT_EQ(S_OK, ::VarBstrFromDate(d, 1033, LOCALE_NOUSEROVERRIDE, &b));
    DATE back = 0;
    EXPECT_TRUE(ParseUsDate(b, &back)) << d;
    // The text holds whole seconds, so the way back may differ by up to half a second, given here
    // in days.
    EXPECT_NEAR(d, back, 1.0 / 86400 / 2) << d;
    ::SysFreeString(b);
  }
  DATE x = 0;
  EXPECT_FALSE(ParseUsDate(L"1991/13/01", &x));
  EXPECT_FALSE(ParseUsDate(L"2/30/2001", &x));
  EXPECT_FALSE(ParseUsDate(L"20.03.1991", &x));
  EXPECT_FALSE(ParseUsDate(L"1:05 XM", &x));
  EXPECT_EQ(L"1991-03-20 13:05:00", DateToIso(33317.5451388889));
}

TEST(WxDbSqlFilter, Table) {
  std::vector<std::wstring> names = {L"Name", L"Qty", L"When", L"Flag"};
  // Gives the position of a field, or -1 for an unknown name. The values in each row below must
  // therefore stand in the order of names.
  auto find = [&](const std::wstring& n) -> int {
    for (size_t i = 0; i < names.size(); ++i)
      if (EqualNoCase(names[i], n)) return (int)i;
    return -1;
  };
  DATE when = 0;
  ParseUsDate(L"3/20/1991 13:05", &when);
  std::vector<CVar> row = {CVar::Text(L"xABCx"), CVar::Int(7), CVar::Date(when), CVar::Bool(true)};
  std::vector<CVar> nulls = {CVar::Null(), CVar::Null(), CVar::Null(), CVar::Null()};
  struct Case {
    const wchar_t* filter;
    // A comparison with a null field doesn't match, and NOT doesn't turn that into a match: "NOT
    // [Qty] = 6" holds for 7 but fails on the null row. IS NULL and <> NULL test for the null
    // itself.
    bool onRow, onNulls;
  } cases[] = {
      {L"[Name] LIKE '%abc%'", true, false},
      {L"Name LIKE '*ab?x'", true, false},
      {L"[Name] NOT LIKE 'y*'", true, false},
      {L"[Name] = 'XABCX'", true, false},
      {L"[Qty] > 6 AND ([Name] = 'q' OR [Qty] <= 7)", true, false},
      {L"[Qty] <> 7", false, false},
      {L"[When] = #03/20/1991 1:05:00 PM#", true, false},
      {L"[When] < #3/20/1991#", false, false},
      {L"[Flag] = True", true, false},
      {L"[Qty] = -7 OR NOT [Qty] = 6", true, false},
      {L"[Name] IS NULL", false, true},
      {L"[Name] <> NULL", true, false},
      {L"[Name] = 'x''; DROP TABLE t; --'", false, false},
  };
  for (const Case& c : cases) {
    CFilter f;
    std::wstring err;
    ASSERT_EQ(S_OK, f.Parse(c.filter, find, &err)) << std::string(c.filter, c.filter + wcslen(c.filter));
    EXPECT_EQ(c.onRow, f.Matches(row)) << std::string(c.filter, c.filter + wcslen(c.filter));
    EXPECT_EQ(c.onNulls, f.Matches(nulls)) << std::string(c.filter, c.filter + wcslen(c.filter));
  }
  CFilter f;
  std::wstring err;
  EXPECT_EQ(DB_E_PARAMNOTOPTIONAL, f.Parse(L"[Nope] = 1", find, &err));
  EXPECT_EQ(DB_E_ERRORSINCOMMAND, f.Parse(L"[Name] = ", find, &err));
  EXPECT_EQ(DB_E_ERRORSINCOMMAND, f.Parse(L"([Name] = 'a'", find, &err));
  std::vector<CSortKey> keys;
  // Keys keep the order written, and a key without ASC or DESC is accepted. [When] is the third
  // key and also field 2 in names.
  ASSERT_EQ(S_OK, ParseSort(L"[Qty] DESC, Name ASC, [When]", find, &keys, &err));
  ASSERT_EQ(3u, keys.size());
  EXPECT_TRUE(keys[0].descending);
  EXPECT_EQ(2, keys[2].field);
  EXPECT_TRUE(FAILED(ParseSort(L"[Nope]", find, &keys, &err)));
}

TEST(WxDbSqlFilter, LikeFoldsBeyondAscii) {
  EXPECT_TRUE(LikeMatch(L"xABCx", L"%abc%", false));
  EXPECT_TRUE(LikeMatch(L"\u00C9COLE", L"\u00e9cole", false));
  EXPECT_TRUE(LikeMatch(L"abc", L"a_c", false));
  // The last argument decides whether ? is a wildcard; without it, ? matches only itself, while %
  // and _ work as wildcards.
  EXPECT_FALSE(LikeMatch(L"abc", L"a?c", false));
  EXPECT_TRUE(LikeMatch(L"abc", L"a?c", true));
  EXPECT_TRUE(LikeMatch(L"", L"%", false));
  // The _ takes the "b", which leaves nothing for the "c" to match.
  EXPECT_FALSE(LikeMatch(L"ab", L"a_c%", false));
}
