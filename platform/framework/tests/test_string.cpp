// CString under the default single-byte code page: sharing and buffers,
// editing, searching, formatting, string resources and the helpers.
#include "platform/framework/include/afxstr.h"
#include "platform/framework/include/afxstate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Copies and raw buffers

TEST(StringBuffer, CopiesShareUntilWritten) {
  CString a("abc");
  CString b = a;
  EXPECT_EQ((LPCSTR)a, (LPCSTR)b);  // one buffer
  // SetAt has to give b a buffer of its own before it writes; otherwise a would change along with
  // it.
  b.SetAt(0, 'x');
  EXPECT_STREQ("abc", a);
  EXPECT_STREQ("xbc", b);

  CString c = a;
  // GetBuffer(0) asks for no extra room, yet it still has to separate c from a, because the caller
  // writes through p directly. ReleaseBuffer must follow before c is used as a string again.
  LPSTR p = c.GetBuffer(0);
  p[1] = 'Z';
  c.ReleaseBuffer();
  EXPECT_STREQ("abc", a);
  EXPECT_STREQ("aZc", c);

  CString d = a;
  // Both steps write: MakeUpper changes characters in place and += makes the text longer. Neither
  // may reach the buffer that d shared with a.
  d.MakeUpper();
  d += "!";
  EXPECT_STREQ("abc", a);
  EXPECT_STREQ("ABC!", d);
}

TEST(StringBuffer, GetBufferAndReleaseBuffer) {
  CString s;
  // The copy needs 11 characters and a terminator, which fit in the 20 asked for. ReleaseBuffer
  // without an argument finds the new length by looking for the zero, so the text has to be
  // terminated by then.
  strcpy(s.GetBuffer(20), "hello world");
  s.ReleaseBuffer();
  EXPECT_EQ(11, s.GetLength());
  EXPECT_STREQ("hello world", s);

  // With an explicit length the zero is not searched for: ReleaseBuffer(5) cuts "hello world"
  // after five characters and terminates it there.
  s.GetBuffer(0);
  s.ReleaseBuffer(5);
  EXPECT_STREQ("hello", s);

  // The length is 3 at once, without a ReleaseBuffer, so index 2 is the last character that may be
  // written: "hel" becomes "heX".
  LPSTR p = s.GetBufferSetLength(3);
  EXPECT_EQ(3, s.GetLength());
  p[2] = 'X';
  EXPECT_STREQ("heX", s);

  // A length past the allocation is cut to it instead of writing past it.
  s.GetBuffer(4);
  s.ReleaseBuffer(100000);
  EXPECT_LE(s.GetLength(), 100000);

  CString t("keep");
  // Preallocate changes only the room, not the text or its length. After the append there are 4 +
  // 500 = 504 characters, and FreeExtra may give back only what lies beyond them, so index 503
  // still holds the last 'x'.
  t.Preallocate(1000);
  EXPECT_STREQ("keep", t);
  t += CString('x', 500);
  t.FreeExtra();
  EXPECT_EQ(504, t.GetLength());
  EXPECT_EQ('x', t[503]);
}

TEST(StringBuffer, LockedBufferIsNotShared) {
  CString a("locked");
  // While a is locked, copying it has to duplicate the characters instead of sharing them, so p
  // stays a pointer into a alone and writing 'L' does not show in b.
  LPSTR p = a.LockBuffer();
  CString b = a;
  EXPECT_NE((LPCSTR)a, (LPCSTR)b);
  p[0] = 'L';
  EXPECT_STREQ("Locked", a);
  EXPECT_STREQ("locked", b);
  // Unlocking allows sharing again: the next copy points to the same characters as a.
  a.UnlockBuffer();
  CString c = a;
  EXPECT_EQ((LPCSTR)a, (LPCSTR)c);
}

TEST(StringBuffer, OperandsInsideTheOwnBuffer) {
  CString s("abc");
  // The operand is the string's own buffer, which the append may have to replace with a larger
  // one. The old characters must stay readable until they are copied.
  s += s;
  EXPECT_STREQ("abcabc", s);
  // Source and target overlap here: the tail of "abcabc" from index 2 becomes the whole string.
  s = (LPCSTR)s + 2;
  EXPECT_STREQ("cabc", s);
  // The inserted text is the string itself: "c" + "cabc" + "abc" gives "ccabcabc". Moving the tail
  // first and then reading the operand from the same buffer would insert changed characters.
  s.Insert(1, (LPCSTR)s);
  EXPECT_STREQ("ccabcabc", s);
  // The search text is the whole string, so there is one match, and the operand must not be lost
  // while the shorter result is written.
  EXPECT_EQ(1, s.Replace((LPCSTR)s, "x"));
  EXPECT_STREQ("x", s);
  // Repeated appends on a long string stay correct across reallocations.
  CString big;
  // The letters repeat every 26 characters, so a lost or shifted one shows at the end: 4999 % 26
  // is 7, which makes the last letter 'h'.
  for (int i = 0; i < 5000; ++i) big += (char)('a' + i % 26);
  EXPECT_EQ(5000, big.GetLength());
  EXPECT_EQ('a' + 4999 % 26, big[4999]);
}

TEST(StringBuffer, ConstructionAndConversion) {
  // A null pointer counts as an empty string.
  EXPECT_STREQ("", CString((LPCSTR)NULL));
  EXPECT_STREQ("---", CString('-', 3));
  EXPECT_STREQ("", CString('-', 0));
  EXPECT_STREQ("ab", CString("abcdef", 2));
  EXPECT_STREQ("caf\xE9", CString(L"caf\u00E9"));
  // The count is in wide characters of the source, so 2 takes "ca" and never reaches the accented
  // letter.
  EXPECT_STREQ("ca", CString(L"caf\u00E9", 2));

  // The caller owns the BSTR. Its length counts UTF-16 units, and the single byte E9 becomes one
  // unit, hence 4.
  BSTR bstr = CString("caf\xE9").AllocSysString();
  ASSERT_NE(nullptr, bstr);
  EXPECT_EQ(4u, SysStringLen(bstr));
  EXPECT_EQ(std::wstring(L"caf\u00E9"), std::wstring(bstr));
  // SetSysString replaces the text through the pointer and may move it, so bstr has to be read
  // again afterwards. The one SysFreeString below releases whatever it holds last.
  CString("longer text").SetSysString(&bstr);
  EXPECT_EQ(std::wstring(L"longer text"), std::wstring(bstr));
  SysFreeString(bstr);

  // 0xE9 (e acute) is 0x82 in the OEM code pages that go with code page 1252.
  if (GetACP() == 1252 && (GetOEMCP() == 437 || GetOEMCP() == 850)) {
    // The 't' has the same value in both code pages; only the outer bytes change, and converting
    // back restores them.
    CString oem("\xE9t\xE9");
    oem.AnsiToOem();
    EXPECT_STREQ("\x82t\x82", oem);
    oem.OemToAnsi();
    EXPECT_STREQ("\xE9t\xE9", oem);
  }
}

// ---------------------------------------------------------------------------
// Comparison

TEST(StringCompare, OrderAndCase) {
  CString s("abc");
  EXPECT_EQ(0, s.Compare("abc"));
  EXPECT_LT(s.Compare("abd"), 0);
  EXPECT_GT(s.Compare("ab"), 0);
  EXPECT_GT(s.Compare("ABC"), 0);  // byte order: lower case after upper case
  EXPECT_EQ(0, s.CompareNoCase("ABC"));
  EXPECT_LT(s.CompareNoCase("ABD"), 0);
  // Collate follows the locale: "a" sorts before "B" although 'a' > 'B'.
  EXPECT_LT(CString("a").Collate("B"), 0);
  EXPECT_EQ(0, CString("abc").CollateNoCase("ABC"));

  EXPECT_TRUE(s == "abc");
  // With the literal on the left a member operator of CString cannot be chosen, so both operand
  // orders are tried.
  EXPECT_TRUE("abc" == s);
  EXPECT_TRUE(s == CString("abc"));
  EXPECT_TRUE(s != "abd");
  EXPECT_TRUE(s < "abd");
  EXPECT_TRUE("abd" > s);
  EXPECT_TRUE(s <= CString("abc"));
  EXPECT_TRUE(s >= "abc");
}

TEST(StringCompare, Concatenation) {
  CString s("ab");
  EXPECT_STREQ("abcd", s + "cd");
  EXPECT_STREQ("cdab", "cd" + s);
  EXPECT_STREQ("ab!", s + '!');
  EXPECT_STREQ("!ab", '!' + s);
  EXPECT_STREQ("abab", s + s);
  // A null operand adds nothing.
  EXPECT_STREQ("ab", s + (LPCSTR)NULL);
}

// ---------------------------------------------------------------------------
// Extraction and searching

TEST(StringExtract, MidLeftRightClamp) {
  CString s("abcdef");
  // The results are taken while the table is built. A negative start moves to 0 and keeps the full
  // count, so Mid(-2, 3) is "abc", not "a". Counts past the end are cut, as in Mid(5, 10), which
  // gives "f"; negative counts give an empty string.
  struct Case {
    CString actual;
    const char* expected;
  } cases[] = {
      {s.Mid(2, 3), "cde"}, {s.Mid(4), "ef"},        {s.Mid(-2, 3), "abc"}, {s.Mid(5, 10), "f"},    {s.Mid(6, 1), ""},
      {s.Mid(99), ""},      {s.Mid(2, -1), ""},      {s.Left(2), "ab"},     {s.Left(99), "abcdef"}, {s.Left(-1), ""},
      {s.Right(2), "ef"},   {s.Right(99), "abcdef"}, {s.Right(0), ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.expected, c.actual);
  // SpanIncluding stops at the first character outside the set, SpanExcluding at the first one
  // inside it. If the first character already stops it the result is empty; if none does, it is
  // the whole text.
  EXPECT_STREQ("123", CString("123abc").SpanIncluding("0123456789"));
  EXPECT_STREQ("", CString("abc").SpanIncluding("0123456789"));
  EXPECT_STREQ("key", CString("key=value").SpanExcluding("=;"));
  EXPECT_STREQ("nodelim", CString("nodelim").SpanExcluding("=;"));
}

TEST(StringExtract, FindFamily) {
  // Positions: a 0, '.' 1, b 2, '.' 3, c 4, '\\' 5, d 6. A start past the end finds nothing, and a
  // negative start searches from 0.
  CString s("a.b.c\\d");
  EXPECT_EQ(1, s.Find('.'));
  EXPECT_EQ(3, s.Find('.', 2));
  EXPECT_EQ(-1, s.Find('.', 4));
  EXPECT_EQ(-1, s.Find('.', 100));
  EXPECT_EQ(1, s.Find('.', -5));
  EXPECT_EQ(-1, s.Find('z'));
  EXPECT_EQ(2, s.Find("b.c"));
  EXPECT_EQ(-1, s.Find("b.c", 3));
  // An empty search text matches right at the start position.
  EXPECT_EQ(3, s.Find("", 3));
  // The match begins at 4 and runs out of text before the '!', so it must not count.
  EXPECT_EQ(-1, s.Find("c\\d!"));
  EXPECT_EQ(3, s.ReverseFind('.'));
  EXPECT_EQ(5, s.ReverseFind('\\'));
  EXPECT_EQ(-1, s.ReverseFind('z'));
  EXPECT_EQ(5, s.FindOneOf("\\/"));
  EXPECT_EQ(-1, s.FindOneOf("xyz"));
  EXPECT_EQ(-1, CString().Find('a'));
}

TEST(StringExtract, Tokenize) {
  CString s("  red, green;;blue ,");
  std::vector<std::string> tokens;
  int pos = 0;
  // Delimiters before a token are skipped, so ", " and ";;" give no empty tokens. The end is told
  // by pos becoming -1, not by an empty result, which is why the loop tests pos before it stores
  // the token.
  for (CString t = s.Tokenize(" ,;", pos); pos != -1; t = s.Tokenize(" ,;", pos)) tokens.push_back((LPCSTR)t);
  EXPECT_EQ((std::vector<std::string>{"red", "green", "blue"}), tokens);

  // No delimiters: the rest is one token, then the end.
  pos = 2;
  // The token reaches the end of the text, yet pos is not -1 at once; only the next call, which
  // finds nothing, sets it.
  EXPECT_STREQ("cdef", CString("abcdef").Tokenize("", pos));
  ASSERT_NE(-1, pos);
  EXPECT_STREQ("", CString("abcdef").Tokenize("", pos));
  EXPECT_EQ(-1, pos);

  // A negative position counts as already finished.
  pos = -3;
  EXPECT_STREQ("", s.Tokenize(",", pos));
  EXPECT_EQ(-1, pos);
}

TEST(StringExtract, AfxExtractSubString) {
  // Fields count from 0 and empty ones count too: "a\nbb\n\nccc" has four, and field 2 is found
  // but empty. A separator at the end opens one more empty field, so "x|y|" has a field 2. Beyond
  // the last field the answer is FALSE.
  struct Case {
    const char* full;
    int index;
    char sep;
    BOOL ok;
    const char* expected;
  } cases[] = {
      {"a\nbb\n\nccc", 0, '\n', TRUE, "a"}, {"a\nbb\n\nccc", 1, '\n', TRUE, "bb"},
      {"a\nbb\n\nccc", 2, '\n', TRUE, ""},  {"a\nbb\n\nccc", 3, '\n', TRUE, "ccc"},
      {"a\nbb\n\nccc", 4, '\n', FALSE, ""}, {"x|y|", 2, '|', TRUE, ""},
      {"x|y|", 1, '|', TRUE, "y"},          {"whole", 0, '|', TRUE, "whole"},
      {"x|y", -1, '|', FALSE, ""},
  };
  for (const Case& c : cases) {
    // The old text shows whether the output is emptied when the field does not exist.
    CString out("stale");
    EXPECT_EQ(c.ok, AfxExtractSubString(out, c.full, c.index, c.sep)) << c.full << " #" << c.index;
    EXPECT_STREQ(c.expected, out) << c.full << " #" << c.index;
  }
  CString out;
  EXPECT_FALSE(AfxExtractSubString(out, NULL, 0));
}

// ---------------------------------------------------------------------------
// Editing

TEST(StringEdit, ReplaceRemoveInsertDelete) {
  CString s("a-b-c");
  EXPECT_EQ(2, s.Replace('-', '+'));
  EXPECT_STREQ("a+b+c", s);
  // Replacing a character by itself counts as no change, although two are present.
  EXPECT_EQ(0, s.Replace('+', '+'));
  // Each match grows from one character to three, so the length goes from 5 to 9 and the buffer
  // may have to be replaced.
  EXPECT_EQ(2, s.Replace("+", "<->"));
  EXPECT_STREQ("a<->b<->c", s);
  // A null replacement deletes the matches.
  EXPECT_EQ(2, s.Replace("<->", NULL));
  EXPECT_STREQ("abc", s);
  // An empty search text matches nothing here, unlike in Find.
  EXPECT_EQ(0, s.Replace("", "x"));
  EXPECT_EQ(1, s.Replace("abc", ""));
  EXPECT_TRUE(s.IsEmpty());

  CString r("aaa");
  EXPECT_EQ(1, r.Replace("aa", "b"));  // matches do not overlap
  EXPECT_STREQ("ba", r);
  // Matches side by side and at both ends, as a CSV field's quotes; a match
  // cut off by the end of the text.
  CString q("\"\"a\"");
  // Three quotes are doubled, 4 + 3 = 7 characters. The inserted quotes are not searched again.
  EXPECT_EQ(3, q.Replace("\"", "\"\""));
  EXPECT_STREQ("\"\"\"\"a\"\"", q);
  CString u("xyx-xy");
  // The first three characters match; the closing "xy" is only the start of a match and stays. The
  // length becomes 6 - 3 + 20 = 23.
  EXPECT_EQ(1, u.Replace("xyx", "12345678901234567890"));
  EXPECT_STREQ("12345678901234567890-xy", u);

  CString m("m.i.s.s");
  EXPECT_EQ(3, m.Remove('.'));
  EXPECT_STREQ("miss", m);
  EXPECT_EQ(0, m.Remove('.'));

  CString t("ace");
  // Insert answers the new length. Positions outside the text move to the nearer end, so -4 puts
  // "<" in front and 99 puts ">" at the back.
  EXPECT_EQ(4, t.Insert(1, 'b'));
  EXPECT_EQ(5, t.Insert(3, "d"));
  EXPECT_STREQ("abcde", t);
  EXPECT_EQ(6, t.Insert(-4, "<"));
  EXPECT_EQ(7, t.Insert(99, ">"));
  EXPECT_STREQ("<abcde>", t);
  // Delete answers the new length as well. Counts are cut to what is there: Delete(1, 99) on "ae>"
  // removes two characters. A start past the end or a count of 0 changes nothing.
  EXPECT_EQ(6, t.Delete(0, 1));
  EXPECT_EQ(3, t.Delete(1, 3));
  EXPECT_STREQ("ae>", t);
  EXPECT_EQ(1, t.Delete(1, 99));
  EXPECT_EQ(1, t.Delete(5));
  EXPECT_EQ(1, t.Delete(0, 0));
  EXPECT_STREQ("a", t);
}

TEST(StringEdit, TrimVariants) {
  struct Case {
    const char* input;
    int kind;  // 0 Trim(), 1 TrimLeft(), 2 TrimRight(), 3 Trim(char), 4 Trim(set)
    const char* expected;
  } cases[] = {
      {" \t\r\n ab c \v\f", 0, "ab c"},
      {"  ab  ", 1, "ab  "},
      {"  ab  ", 2, "  ab"},
      {"    ", 0, ""},
      {"", 0, ""},
      {"xxabxx", 3, "ab"},
      {"-=ab=-", 4, "ab"},
      {"ab", 4, "ab"},
      {"==", 4, ""},
  };
  // Inner blanks stay, and a text made up only of trimmed characters ends up empty.
  for (const Case& c : cases) {
    CString s(c.input);
    switch (c.kind) {
      case 0:
        s.Trim();
        break;
      case 1:
        s.TrimLeft();
        break;
      case 2:
        s.TrimRight();
        break;
      case 3:
        s.Trim('x');
        break;
      case 4:
        s.Trim("=-");
        break;
    }
    EXPECT_STREQ(c.expected, s) << "'" << c.input << "' kind " << c.kind;
  }
  CString s("..a..");
  // The trims work on s itself, so the second one starts from "a..".
  EXPECT_STREQ("a..", s.TrimLeft('.'));
  EXPECT_STREQ("a", s.TrimRight("."));
}

TEST(StringEdit, CaseAndReverse) {
  CString s("Hello, World 1 \xE9");
  s.MakeUpper();
  // Only the ASCII letters change case (the C runtime's default rules).
  EXPECT_STREQ("HELLO, WORLD 1 \xE9", s);
  s.MakeLower();
  EXPECT_STREQ("hello, world 1 \xE9", s);
  EXPECT_STREQ("cba", CString("abc").MakeReverse());
  EXPECT_STREQ("", CString().MakeReverse());
}

// ---------------------------------------------------------------------------
// Formatting

TEST(StringFormat, PrintfConversions) {
  CString s;
  s.Format("%d|%u|%x|%X|%o", -5, 7u, 255, 255, 8);
  EXPECT_STREQ("-5|7|ff|FF|10", s);
  s.Format("%5d|%-5d|%05d|%+d", 42, 42, 42, 42);
  EXPECT_STREQ("   42|42   |00042|+42", s);
  s.Format("%.2f|%8.3f|%g", 3.14159, 2.5, 0.5);
  EXPECT_STREQ("3.14|   2.500|0.5", s);
  // Both values need more than 32 bits: 1 << 40 is 1099511627776, and -1 as unsigned is the
  // largest 64-bit number.
  s.Format("%I64d|%I64u", (__int64)1 << 40, (unsigned __int64)-1);
  EXPECT_STREQ("1099511627776|18446744073709551615", s);
  // A precision cuts a string (%.2s takes "xy"), while a width only pads it, on the right when
  // there is a minus sign.
  s.Format("%c%c|%%|%3s|%-3s|%.2s", 'o', 'k', "a", "b", "xyz");
  EXPECT_STREQ("ok|%|  a|b  |xy", s);
  s.Format("");
  EXPECT_TRUE(s.IsEmpty());
}

TEST(StringFormat, CStringArguments) {
  CString name("label");
  const CString ext(".lbx");
  CString s;
  // The arguments are a variable, a constant and a temporary, passed without a cast. The temporary
  // from name + "!" lives until the whole call is done.
  s.Format("%s%s (%s)", name, ext, name + "!");
  EXPECT_STREQ("label.lbx (label!)", s);

  // The string being formatted may be an argument.
  s = "ab";
  // The target is also read as an argument, so its old text must survive until the new text is
  // complete.
  s.Format("%s-%s", s, s);
  EXPECT_STREQ("ab-ab", s);
  s.AppendFormat("/%s/%d", s, 7);
  EXPECT_STREQ("ab-ab/ab-ab/7", s);

  CString big('x', 10000);
  s.Format("[%s]", big);
  EXPECT_EQ(10002, s.GetLength());
  EXPECT_EQ(']', s[10001]);
}

TEST(StringFormat, FormatMessageInserts) {
  CString s;
  // Inserts are numbered. One without a type is a string; a type between exclamation marks follows
  // printf.
  s.FormatMessage("%1 holds %2!d! items, %3!s!", CString("box"), 3, "done");
  EXPECT_STREQ("box holds 3 items, done", s);
  s.FormatMessage("%2 before %1", "one", "two");
  EXPECT_STREQ("two before one", s);
}

TEST(StringFormat, AfxFormatStringsMarkers) {
  LPCSTR args[2] = {"A", "B"};
  CString s;
  AfxFormatStrings(s, "%2 then %1, %3 %0 100% %%", args, 2);
  // Numbers with no argument give "?"; a '%' not before a digit stays.
  EXPECT_STREQ("B then A, ? ? 100% %%", s);
  LPCSTR nullArg[1] = {NULL};
  // A null argument inserts nothing, in contrast to a missing one, which gives "?".
  AfxFormatStrings(s, "[%1]", nullArg, 1);
  EXPECT_STREQ("[]", s);
}

// ---------------------------------------------------------------------------
// String resources: a copy of the framework DLL gets a string table with
// UpdateResource and serves as the resource module.

class StringResource : public ::testing::Test {
 protected:
  // Writes one string table block (resource type 6). A block holds 16 entries, each a length word
  // followed by that many UTF-16 units without a terminator.
  static void AddBlock(HANDLE hUpdate, UINT nBlock, const std::vector<std::wstring>& strings) {
    std::vector<WORD> data;
    for (int i = 0; i < 16; ++i) {
      // Entries past the given list still need their zero length word, because a reader finds an
      // entry by stepping over the ones before it.
      std::wstring s = i < (int)strings.size() ? strings[i] : std::wstring();
      data.push_back((WORD)s.size());
      data.insert(data.end(), s.begin(), s.end());
    }
    ASSERT_TRUE(UpdateResourceA(hUpdate, MAKEINTRESOURCEA(6), MAKEINTRESOURCEA(nBlock),
                                MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), data.data(),
                                (DWORD)(data.size() * sizeof(WORD))));
  }

  void SetUp() override {
    char szSource[MAX_PATH];
    HMODULE hFramework = NULL;
    // The module is found by an address inside it; a function's address goes
    // through an integer, since a direct cast to a data pointer is only
    // conditionally supported.
    LPCSTR pInFramework = reinterpret_cast<LPCSTR>(reinterpret_cast<UINT_PTR>(&AfxExtractSubString));
    ASSERT_TRUE(
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           pInFramework, &hFramework));
    ASSERT_TRUE(GetModuleFileNameA(hFramework, szSource, MAX_PATH));
    char szTemp[MAX_PATH];
    GetTempPathA(MAX_PATH, szTemp);
    // The process id keeps runs that go on at the same time from using the same file.
    m_strPath.Format("%sfwb_strres_%lu.dll", szTemp, GetCurrentProcessId());
    ASSERT_TRUE(CopyFileA(szSource, m_strPath, FALSE));
    HANDLE hUpdate = BeginUpdateResourceA(m_strPath, FALSE);
    ASSERT_NE(nullptr, hUpdate);
    // Ids 96..111 are block 7, 200..207 are in block 13.
    std::wstring longText(300, L'L');
    longText += L"!";
    // Block n holds the ids from (n - 1) * 16. Block 7 starts at 96, so the entries at index 4, 5
    // and 6 get the ids 100, 101 and 102.
    AddBlock(hUpdate, 7, {L"", L"", L"", L"", L"Hello", L"caf\u00E9 %d", longText});
    // Block 13 starts at 192; index 8 is id 200.
    AddBlock(hUpdate, 13, {L"", L"", L"", L"", L"", L"", L"", L"", L"Open %1 in %2? %3"});
    // FALSE writes the changes out. This has to be done before the file is loaded.
    ASSERT_TRUE(EndUpdateResourceA(hUpdate, FALSE));
    // As a data file the copy is mapped for its resources only; its code is not run.
    m_hRes = LoadLibraryExA(m_strPath, NULL, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(nullptr, m_hRes);
    m_hOld = AfxGetResourceHandle();
    AfxSetResourceHandle(m_hRes);
  }

  void TearDown() override {
    // TearDown also runs when SetUp stopped early. Without a loaded copy the old handle was never
    // saved, so there is nothing to restore. The handle is put back before the copy is freed, and
    // the copy is freed before its file is deleted, since a mapped file cannot be deleted.
    if (m_hRes != NULL) {
      AfxSetResourceHandle(m_hOld);
      FreeLibrary(m_hRes);
    }
    if (!m_strPath.IsEmpty()) DeleteFileA(m_strPath);
  }

  CString m_strPath;
  HINSTANCE m_hRes = NULL;
  HINSTANCE m_hOld = NULL;
};

TEST_F(StringResource, LoadStringAndFormats) {
  CString s("stale");
  EXPECT_TRUE(s.LoadString(100));
  EXPECT_STREQ("Hello", s);
  EXPECT_FALSE(s.LoadString(97));  // empty entry of an existing block
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_FALSE(s.LoadString(4000));  // no such block
  EXPECT_TRUE(s.LoadString(102));
  // 300 letters and the '!' make 301, so a load that stops at 256 characters would fail here.
  EXPECT_EQ(301, s.GetLength());
  EXPECT_EQ('!', s[300]);

  // The pointer is really an id with its high part zero; the constructor loads the string instead
  // of reading memory there.
  EXPECT_STREQ("Hello", CString((LPCSTR)MAKEINTRESOURCE(100)));
  // The unsigned number selects the overload that takes the format from the resource.
  s.Format(101u, 42);
  EXPECT_STREQ("caf\xE9 42", s);

  AfxFormatString1(s, 200, "file.lbx");
  // Only %1 has an argument. %2 and %3 each become "?", and the other question mark after %2
  // belongs to the text itself.
  EXPECT_STREQ("Open file.lbx in ?? ?", s);
  AfxFormatString2(s, 200, "a", "b");
  EXPECT_STREQ("Open a in b? ?", s);
  AfxFormatString1(s, 4000, "x");
  EXPECT_TRUE(s.IsEmpty());
}

}  // namespace
