// The HTML reader's lowest layer: decoding against byte strings written by
// Python's codecs, tag codes, attribute values, entities, stripping of
// comments and scripts, the run walk and URL resolution.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "editor/html/HtmlDecode.h"
#include "editor/html/HtmlReader.h"

namespace {

// Copies by length and adds no terminator, so the decoder gets a block that ends right after the
// last byte.
std::vector<BYTE> Bytes(const std::string& s) { return std::vector<BYTE>(s.begin(), s.end()); }

// Decodes and returns the text up to the out length (its NUL dropped).
std::string Decode(std::string s) {
  std::vector<BYTE> data = Bytes(s);
  // Starts at -1 so that a length the decoder leaves unset shows up: as a string count it turns
  // into a huge number and the constructor throws.
  int n = -1;
  char* p = DecodeHtmlText(data.data(), static_cast<int>(data.size()), &n);
  EXPECT_NE(p, nullptr);
  // An ASSERT needs a function returning void, so after the EXPECT the null case has to leave by
  // hand.
  if (p == nullptr) return std::string();
  // n counts the terminator as well ("ab" gives 3 further down), which is why NULs are taken off
  // the end afterwards.
  std::string out(p, n);
  // The decoder hands over a malloc block that the caller has to free.
  free(p);
  while (!out.empty() && out.back() == 0) out.pop_back();
  return out;
}

// "日本語テキスト" as Python's codecs write it.
const char kEuc[] = "\xc6\xfc\xcb\xdc\xb8\xec\xa5\xc6\xa5\xad\xa5\xb9\xa5\xc8";
// ESC $ B switches to two-byte characters and ESC ( B back to ASCII. The pairs between them are
// the EUC ones with the high bit cleared: 0xC6 0xFC becomes 0x46 0x7C.
const char kIso2022[] = "\x1b\x24\x42\x46\x7c\x4b\x5c\x38\x6c\x25\x46\x25\x2d\x25\x39\x25\x48\x1b\x28\x42";
const char kUtf8[] = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9\xe3\x83\x88";
// Several second bytes lie in the ASCII range, such as 0x7B and 0x4C, so a trail byte cannot be
// told from a letter or sign without its lead byte.
const char kCp932[] = "\x93\xfa\x96\x7b\x8c\xea\x83\x65\x83\x4c\x83\x58\x83\x67";

TEST(HtmlDecode, CharsetFromMarkerMetaAndFirstHighByte) {
  const std::string m = HTML_CHARSET_MARKER;
  // Without the marker the answer is 3 whatever the text declares. With it, a charset name that is
  // found decides, and windows-1252 shares code 1 with Shift_JIS. Failing that, the first high
  // byte decides: 0xE6 gives 2, while 0x93 gives 1. Text with no high byte gives 0.
  struct {
    std::string text;
    int charset;
  } cases[] = {
      {"<html>charset=EUC-JP" + std::string(kEuc), 3},  // no marker: UTF-8
      {m + "<meta content=\"text/html; charset=EUC-JP\">" + kEuc, 2},
      {m + "<meta content=\"text/html; charset=x-euc-jp\">", 2},
      {m + "<meta content=\"text/html; charset=iso-2022-jp\">", 0},
      {m + "<meta content=\"text/html; charset=Shift_JIS\">", 1},
      {m + "<meta content=\"text/html; charset=utf-8\">", 3},
      {m + "<meta content=\"text/html; charset=windows-1252\">", 1},
      {m + "<META CONTENT=\"TEXT/HTML; CHARSET=UTF-8\">" + kUtf8, 2},  // not found: 0xE6 > 0xA0
      {m + "<META CONTENT=\"TEXT/HTML; CHARSET=UTF-8\">" + kCp932, 1},
      {m + "<p>plain 7-bit</p>", 0},
  };
  for (const auto& c : cases) {
    std::vector<BYTE> d = Bytes(c.text);
    EXPECT_EQ(DetectHtmlCharset(d.data(), static_cast<int>(d.size())), c.charset) << c.text;
  }
}

TEST(HtmlDecode, JisArithmeticMatchesCodePage932) {
  // Shift-JIS pairs of U+3000, U+4E9C, U+3042 and U+7199 by Python's cp932.
  EXPECT_EQ(JisToShiftJis(0x2121), 0x8140u);
  // By the usual row arithmetic: row 0x30 is 0x0F rows past 0x21, half of that is 7, and 0x81 + 7
  // is the lead 0x88. The row is even, so the trail is 0x21 + 0x7E = 0x9F.
  EXPECT_EQ(JisToShiftJis(0x3021), 0x889Fu);
  EXPECT_EQ(JisToShiftJis(0x2422), 0x82A0u);
  // Row 0x74 gives 0x81 + 0x29 = 0xAA, which lies above 0x9F, so 0x40 is added to step over the
  // half-width kana: lead 0xEA. The trail is 0x26 + 0x7E = 0xA4.
  EXPECT_EQ(JisToShiftJis(0x7426), 0xEAA4u);
  // Both bytes of a JIS code run from 0x21 to 0x7E. 0x2020 is below that range, 0x217F has its
  // second byte above it, and 0 reports either.
  EXPECT_EQ(JisToShiftJis(0x2020), 0u);
  EXPECT_EQ(JisToShiftJis(0x217F), 0u);
  // EUC bytes run through without any code page.
  std::string s = Decode(std::string(HTML_CHARSET_MARKER) + "<meta charset=euc-jp>" + kEuc + "!");
  // The "!" after the last pair shows that the decoder is still in step with the pairs when they
  // end.
  EXPECT_NE(s.find(std::string(kCp932) + "!"), std::string::npos);
}

TEST(HtmlDecode, CutAndInvalidInputStaysInBounds) {
  // A lead byte at the very end and a half-width kana pair of EUC.
  std::string s = Decode(std::string(HTML_CHARSET_MARKER) + "charset=EUC-JP x\x8e\xb1y\xc6");
  // The kana pair becomes two blanks, and so does the single 0xC6. Five bytes after the blank thus
  // turn into six, so the output buffer needs room for more than the input length.
  EXPECT_EQ(s, std::string(HTML_CHARSET_MARKER) + "charset=EUC-JP x  y  ");
  // An escape cut off by the end.
  s = Decode(std::string(HTML_CHARSET_MARKER) + "ab\x1b$");
  // With neither a charset name nor a high byte this text is taken as 7-bit, where ESC opens an
  // escape sequence; the unfinished one leaves nothing behind.
  EXPECT_EQ(s, std::string(HTML_CHARSET_MARKER) + "ab");
  // A 4-byte UTF-8 sequence ends the text; so does a cut 3-byte one.
  std::vector<BYTE> d = Bytes(
      "ab\xf0\x9f\x98\x80"
      "cd");
  // The literal above is split before "cd" because c and d are hex digits and would be read as
  // part of the \x80 escape.
  int n = 0;
  char* p = DecodeHtmlText(d.data(), static_cast<int>(d.size()), &n);
  ASSERT_NE(p, nullptr);
  // Two letters and the NUL: the valid "cd" after the 4-byte sequence is lost too, since decoding
  // stops there and does not skip.
  EXPECT_EQ(n, 3);
  EXPECT_STREQ(p, "ab");
  free(p);
  EXPECT_EQ(Decode("x\xe6\x97"), "x");
  // A continuation byte without a lead byte ends the text in the same way, so the z is dropped.
  EXPECT_EQ(Decode("a\x80z"), "a");
  CUtf8Text t(reinterpret_cast<const BYTE*>("a\xc3\xa9"), 3);
  // The three bytes hold two characters, 'a' and U+00E9, so 4 is not a character count; it equals
  // two UTF-16 units of two bytes.
  EXPECT_EQ(t.GetWideLength(), 4);
}

// The Cp932 prefix lets a gtest filter pick or leave out the tests whose expected bytes are those
// of code page 932.
TEST(Cp932HtmlDecode, JapaneseEncodingsGiveTheCodePageBytes) {
  const std::string m = HTML_CHARSET_MARKER;
  const std::string meta = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=";
  std::string euc = Decode(m + meta + "EUC-JP\"><p>" + kEuc + "</p>");
  // The meta tag comes through as written and still names EUC-JP although the text is now
  // Shift-JIS, so decoding the result a second time would misread it.
  EXPECT_EQ(euc, m + meta + "EUC-JP\"><p>" + kCp932 + "</p>");
  std::string jis = Decode(m + meta + "ISO-2022-JP\"><p>" + kIso2022 + "</p>");
  EXPECT_EQ(jis, m + meta + "ISO-2022-JP\"><p>" + kCp932 + "</p>");
  // Clipboard data: UTF-8 whatever its header says.
  EXPECT_EQ(Decode(std::string("<p>") + kUtf8 + "</p>"), std::string("<p>") + kCp932 + "</p>");
  EXPECT_EQ(Decode(meta + "EUC-JP\"><p>" + kUtf8), meta + "EUC-JP\"><p>" + kCp932);
  // EUC bytes without the marker are read as UTF-8: 0xC6 0xFC is no pair.
  EXPECT_EQ(Decode(std::string("<p>") + kEuc), "<p>");
  // The upper-case META is not found; the first high byte (Shift-JIS)
  // decides and the bytes are kept.
  std::string upper = m + "<META CONTENT=\"TEXT/HTML; CHARSET=UTF-8\">" + kCp932;
  EXPECT_EQ(Decode(upper), upper);
}

TEST(Cp932HtmlReader, DoubleByteTrailBytesAreNoMarkup) {
  // 0x83 0x3E is a character whose second byte is '>'; 0x81 0x40 a blank.
  std::string text = "<B>\x83\x3e<I>";
  // The length includes the terminating NUL. With 0 as the last argument the caller keeps the
  // buffer, so text has to outlive the reader.
  CHtmlReader r(text.c_str(), static_cast<int>(text.size()) + 1, 0);
  ASSERT_EQ(r.NextRun(), 1);
  // The first step stopped at <B> with an empty run; this one has to pass the 0x3E and collect up
  // to <I>.
  ASSERT_EQ(r.NextRun(), 1);
  EXPECT_EQ(std::string(r.GetRunText()), "\x83\x3e");
  EXPECT_EQ(r.GetTagCode(), HTML_I);
  CString blank("\x81\x40 \x81\x40");
  EmptyIfBlank(blank);
  EXPECT_TRUE(blank.IsEmpty());
  // Same lead byte as the wide blank but another trail byte, so a blank test that looked at 0x81
  // alone would wrongly empty this string.
  CString kana("\x81\x41");
  EmptyIfBlank(kana);
  EXPECT_EQ(kana, "\x81\x41");
}

TEST(HtmlReader, TagCodes) {
  CHtmlReader r("", 1, 0);
  // A leading slash adds 0x8000, so /HTML is 0xC004 over 0x4004. A blank ends the name, which is
  // why "br /" is known, but a slash or line break does not: "BR/" and "FONT\r\nSIZE=3" give 0,
  // like an unknown name.
  struct {
    const char* tag;
    int code;
  } cases[] = {
      {"BR", 0x4001},        {"br /", 0x4001},     {"BR/", 0},        {"/b", 0x8002},         {"font size=3", 22},
      {"FONT\r\nSIZE=3", 0}, {"!DOCTYPE html", 0}, {"H6", 12},        {"blockquote", 0x401C}, {"TextArea", 36},
      {"charset=x-sjis", 0}, {"Dummy", 0},         {"/HTML", 0xC004}, {"OPTION", 0x401F},     {"A HREF=x", 1},
      {"OBJECT", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(r.GetTagCode(c.tag), c.code) << c.tag;
  EXPECT_EQ(IsBlockTag(HTML_P), 1);
  // The closing bit matters here: a closing P no longer counts as a block tag, whereas
  // ClosesParagraph below accepts a closing TD.
  EXPECT_EQ(IsBlockTag(HTML_P | HTML_CLOSING), 0);
  EXPECT_EQ(IsBlockTag(HTML_SPAN), 0);
  EXPECT_EQ(ClosesParagraph(HTML_TD | HTML_CLOSING), 1);
  EXPECT_EQ(ClosesParagraph(HTML_HTML), 1);
  EXPECT_EQ(ClosesParagraph(HTML_B), 0);
}

TEST(HtmlReader, AttributeValues) {
  // Names match in either case and values keep theirs. Double quotes are removed, single quotes
  // stay part of the value, and blanks around '=' are allowed. A missing name, a name without a
  // value and an unclosed quote all give an empty string, so a caller cannot tell them apart.
  struct {
    const char* tag;
    const char* name;
    const char* value;
  } cases[] = {
      {"FONT COLOR=red SIZE=+1 FACE=\"Times New Roman\"", "SIZE", "+1"},
      {"FONT COLOR=red SIZE=+1 FACE=\"Times New Roman\"", "FACE", "Times New Roman"},
      {"font color=Red size=2", "COLOR", "Red"},
      {"FONT FACE='Arial' SIZE=2", "FACE", "'Arial'"},
      {"TD BGCOLOR=#ff0000 COLOR=blue", "COLOR", "#ff0000"},
      {"TABLE BORDERCOLOR=red BORDER=1", "BORDER", ""},
      {"IMG ALT=\"SRC=bad\" SRC=good.gif", "SRC", "good.gif"},
      {"INPUT VALUE=TYPE TYPE=text", "TYPE", "text"},
      {"IMG SRC = \"a b.gif\"", "SRC", "a b.gif"},
      {"IMG SRC=\"unclosed", "SRC", ""},
      {"IMG\r\nSRC=x.gif", "SRC", "x.gif"},
      {"IMG SRCX", "SRC", ""},
      {"P", "ALIGN", ""},
  };
  // Text inside another value is passed over: neither ALT="SRC=bad" nor VALUE=TYPE answers for the
  // attribute asked for.
  for (const auto& c : cases) EXPECT_EQ(GetHtmlAttribute(c.tag, c.name), c.value) << c.tag << " " << c.name;
}

TEST(HtmlReader, EntitiesAndTextFunctions) {
  // "&amp;lt;" must end as "&lt;" and not as "<": the result of one replacement is not decoded
  // again. Numeric, unlisted and upper-case entities stay as they are.
  struct {
    const char* in;
    const char* out;
  } entities[] = {
      {"&amp;lt;", "&lt;"},
      {"a&lt;b&gt;c&quot;d&nbsp;e&amp;f", "a<b>c\"d e&f"},
      {"&#65;&copy;&LT;", "&#65;&copy;&LT;"},
  };
  for (const auto& e : entities) {
    CString s(e.in);
    ReplaceHtmlEntities(s);
    EXPECT_EQ(s, e.out);
  }
  CString s(" \t\r\n ab \r\n\t");
  TrimHtmlBlanks(s);
  EXPECT_EQ(s, "ab");
  s = "a\r\nb\tc\nd";
  RemoveLineBreaks(s);
  // The CR LF pair and the tab vanish without a blank in their place, joining the words; a lone LF
  // is kept.
  EXPECT_EQ(s, "abc\nd");
  s = "a\r\nb\tc";
  BreaksToSpaces(s);
  // CR LF counts as one break and gives one space, not two.
  EXPECT_EQ(s, "a b c");
  // Words count from 1 and the CR LF is a single gap; a number past the last word gives an empty
  // string.
  EXPECT_EQ(GetNthWord("italic\tbold\r\n10pt/12pt Arial", 3), "10pt/12pt");
  EXPECT_EQ(GetNthWord("italic bold", 2), "bold");
  EXPECT_EQ(GetNthWord("italic bold", 3), "");
  int n = 0;
  // The prefix picks the base, as with strtol and base 0: 0x is hexadecimal and a leading zero
  // octal, so "010" is 8.
  EXPECT_EQ(ParseHtmlInteger(" 0x10 ", &n), 1);
  EXPECT_EQ(n, 16);
  EXPECT_EQ(ParseHtmlInteger("010", &n), 1);
  EXPECT_EQ(n, 8);
  EXPECT_EQ(ParseHtmlInteger("  ", &n), -1);
  s = "\"x\"";
  StripQuoteChar(s, '"');
  EXPECT_EQ(s, "x");
  s = "<!-- p { color: red } -->";
  // Returns the length that is left: 25 characters less 4 for the opening and 3 for the closing
  // marker.
  EXPECT_EQ(RemoveCommentMarkers(s), 18);
  EXPECT_EQ(s, " p { color: red } ");
  s = "   ";
  EmptyIfBlank(s);
  EXPECT_TRUE(s.IsEmpty());
  s = "  x ";
  EmptyIfBlank(s);
  // All or nothing: a string with any other character keeps its outer blanks too, unlike with
  // TrimHtmlBlanks.
  EXPECT_EQ(s, "  x ");
}

// Runs of a text: "run|tag" per step until the end.
std::vector<std::string> Walk(const std::string& text, bool content = false) {
  CHtmlReader r(text.c_str(), static_cast<int>(text.size()) + 1, 0);
  std::vector<std::string> steps;
  // The limit keeps a reader that fails to advance from looping forever; the test then fails on
  // the list of steps.
  for (int i = 0; i < 50; i++) {
    int res = content ? r.NextContentRun() : r.NextRun();
    if (res < 0) break;
    // Stored before the check for 0, so the run of a final step is kept, while a negative result
    // adds nothing.
    steps.push_back(std::string(r.GetRunText()) + "|" + std::string(r.GetTagText()));
    if (res == 0) break;
  }
  return steps;
}

TEST(HtmlReader, StrippingAndRuns) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Walk("<!-- note -->Hello<B>"), V({"Hello|B"}));
  // One dash is enough to open and to close a comment, yet <!DOCTYPE below stays a tag.
  EXPECT_EQ(Walk("<!-x-> text<B>"), V({" text|B"}));
  // Removing the script joins the text on both sides into one run, and the <b> in its string is
  // not seen as a tag.
  EXPECT_EQ(Walk("A<script>var s='<b>';</script>B<I>"), V({"AB|I"}));
  EXPECT_EQ(Walk("A<SCRIPT>x</Script>B<I>"), V({"AB|I"}));
  // The unclosed script takes <B> with it, and the A, with no tag after it, makes no step.
  EXPECT_EQ(Walk("A<script>never closed<B>"), V({}));
  EXPECT_EQ(Walk("A<!-- never closed <B>"), V({}));
  EXPECT_EQ(Walk("<!DOCTYPE html><P>x &amp; y</P>"), V({"|!DOCTYPE html", "|P", "x & y|/P"}));
  // Quotes do not protect a '>': the tag ends inside the value and the rest of it becomes text.
  EXPECT_EQ(Walk("<A HREF=\"a>b\">t</A>"), V({"|A HREF=\"a", "b\">t|/A"}));
  EXPECT_EQ(Walk("<B>   <I>x"), V({"|B", "   |I"}));
  EXPECT_EQ(Walk("<B  unclosed"), V({}));
  // Inner brackets are counted, so the tag opened by the first '<' ends at the second '>'.
  EXPECT_EQ(Walk("<<x>y>z<I>"), V({"|<x>y", "z|I"}));
  // The whole head is passed over with its title and style, and so is its closing tag; BODY
  // follows HTML directly.
  EXPECT_EQ(Walk("<HTML><HEAD><TITLE>t</TITLE><STYLE>p{}</STYLE></HEAD><BODY>x<B>y</B></BODY></HTML>", true),
            V({"|HTML", "|BODY", "x|B", "y|/B", "|/BODY", "|/HTML"}));
  EXPECT_EQ(Walk("<TITLE>never closed", true), V({}));
}

TEST(HtmlReader, UnstrippedTextStaysForStyleSheets) {
  std::string text = "<STYLE><!-- p {color:red} --></STYLE><P>";
  CHtmlReader r(text.c_str(), static_cast<int>(text.size()) + 1, 0);
  ASSERT_NE(r.GetUnstrippedText(), nullptr);
  ASSERT_EQ(r.FindTag("/STYLE"), 1);
  // FindTag leaves the reader on the tag it found, so the next step goes on from there to <P>.
  EXPECT_EQ(r.NextRun(), 1);
  EXPECT_EQ(r.GetTagCode(), HTML_P);
  // The unstripped text still has the comment (read as a tag there).
  r.Rewind(1);
  ASSERT_EQ(r.FindTag("STYLE"), 1);
  // The tag end points at the '>', so the block starts one further. It must be saved now, because
  // the next FindTag moves the tag pointers.
  const char* pBlock = r.GetTagEnd() + 1;
  ASSERT_EQ(r.FindTag("/STYLE"), 1);
  EXPECT_EQ(std::string(pBlock, r.GetTagStart()), "<!-- p {color:red} -->");
  // Nothing stripped: the caller's buffer is read.
  CHtmlReader plain("<P>x", 5, 0);
  EXPECT_EQ(plain.GetUnstrippedText(), nullptr);
}

TEST(HtmlReader, SeekToAndFindTag) {
  std::string text = "<P>one<B>two<I>three<U>";
  CHtmlReader r(text.c_str(), static_cast<int>(text.size()) + 1, 0);
  // SeekTo works on addresses inside the reader's own text, so the target is built from GetText
  // and not from the string.
  const char* pI = r.GetText() + text.find("<I>");
  // The result is the '>' of the tag, two characters after its '<'.
  EXPECT_EQ(r.SeekTo(pI), r.GetText() + text.find("<I>") + 2);
  EXPECT_EQ(r.GetTagCode(), HTML_I);
  // Backwards: rewinds first.
  EXPECT_EQ(r.SeekTo(r.GetText() + 1), r.GetText() + 2);
  EXPECT_EQ(r.GetTagCode(), HTML_P);
  EXPECT_EQ(r.SeekTo(nullptr), nullptr);
  EXPECT_EQ(r.SeekTo(r.GetText() + text.size() + 5), nullptr);
  r.Rewind(0);
  EXPECT_EQ(r.FindTag("u"), 1);
  // The search runs forward from the current tag, and <B> lies before <U>.
  EXPECT_EQ(r.FindTag("B"), -1);
}

TEST(HtmlReader, FormText) {
  struct {
    const char* text;
    const char* run;
  } cases[] = {
      {"x<BR>", "x\r\n"},
      {"x<INPUT TYPE=submit VALUE=Go>", "x\r\nGo"},
      {"x<INPUT VALUE=\"Two words\">", "x\r\nTwo words"},
      {"x<INPUT TYPE=checkbox VALUE=on>", "x"},
      {"x<INPUT TYPE=text>", "x"},
      {"x<BR/>", "x"},
  };
  for (const auto& c : cases) {
    CHtmlReader r(c.text, static_cast<int>(strlen(c.text)) + 1, 0);
    ASSERT_EQ(r.NextRun(), 1);
    // Returns 1 even where nothing is appended. An INPUT without a TYPE adds its VALUE like a
    // submit button, while a checkbox adds none.
    EXPECT_EQ(r.AppendFormText(r.GetTagCode()), 1);
    EXPECT_EQ(std::string(r.GetRunText()), c.run) << c.text;
  }
}

TEST(HtmlReader, SourceUrlAndResolving) {
  std::string clip =
      "Version:0.9\r\nStartHTML:00000105\r\nSourceURL:http://pages.test/docs/guide/page.htm\r\n<html><body>x";
  CHtmlReader r(clip.c_str(), static_cast<int>(clip.size()) + 1, 0);
  // 0 asks for the folder of the page, 1 for the full address.
  EXPECT_EQ(r.GetSourceUrl(0), "http://pages.test/docs/guide/");
  EXPECT_EQ(r.GetSourceUrl(1), "http://pages.test/docs/guide/page.htm");
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"img.gif", "http://pages.test/docs/guide/img.gif"},
      {"../img.gif", "http://pages.test/docs/img.gif"},
      {"../../a/img.gif", "http://pages.test/a/img.gif"},
      {"./x.gif", "http://pages.test/docs/guide/x.gif"},
      {"/x.gif", "http://pages.test/x.gif"},
      {"http://other.test/x.gif", "http://other.test/x.gif"},
      {"a.gif?x=1&amp;y=2", "http://pages.test/docs/guide/a.gif?x=1&y=2"},
  };
  for (const auto& c : cases) {
    CString s(c.in);
    // Each "../" takes one folder off docs/guide/, a leading slash starts again at the host, and
    // an absolute address passes unchanged. &amp; is turned into & as well.
    EXPECT_EQ(r.ResolveUrl(s), 1);
    EXPECT_EQ(s, c.out) << c.in;
  }
  CString img("pic one.JPG width=3");
  r.ResolveImageUrl(img);
  // The cut comes after the file extension and not at the first blank, since the name itself has
  // one.
  EXPECT_EQ(img, "http://pages.test/docs/guide/pic one.JPG");

  struct {
    const char* url;
    const char* base;
  } bases[] = {
      {"http://h.test/a/b", "http://h.test/a/b/"},  // a last step without a dot is a folder
      {"http://h.test/a.d/b", "http://h.test/a.d/"},
      {"http://h.test", "http://h.test/"},
      {"http://h.test:8080/a/p.htm", "http://h.test:8080/a/"},  // another port is kept
      {"http://h.test:80/a/p.htm", "http://h.test/a/"},
      {"file:///C:/My%20Pages/page.htm", "file:///C:/My%20Pages/"},
      {"file:///C:\\dir\\page.htm", "file:///C:/dir/"},
      {"not a url", "not a url"},
  };
  for (const auto& b : bases) {
    CString s(b.url);
    // Edits the string in place: port 80 is dropped as the default for http, backslashes become
    // slashes, %20 stays encoded, and text that is no URL is left alone.
    r.MakeBaseUrl(s);
    EXPECT_EQ(s, b.base) << b.url;
  }
  EXPECT_EQ(UrlToResourcePath("file:///C:/dir/img.gif"), "C:/dir/img.gif");
  EXPECT_EQ(UrlToResourcePath("http://h.test/img.gif"), "http://h.test/img.gif");
  // A relative name has no path of its own, so it has to go through ResolveUrl first.
  EXPECT_EQ(UrlToResourcePath("img.gif"), "");

  // A file page: relative steps stay below the drive.
  std::string file = "Version:0.9\r\nSourceURL:file:///C:/site/sub/page.htm\r\n<p>";
  CHtmlReader f(file.c_str(), static_cast<int>(file.size()) + 1, 0);
  CString up("../pic.gif");
  f.ResolveUrl(up);
  EXPECT_EQ(up, "file:///C:/site/pic.gif");
  EXPECT_EQ(UrlToResourcePath(up), "C:/site/pic.gif");
}

TEST(HtmlReader, SourceUrlOnlyInTheHeader) {
  // Beyond the first 300 bytes, or without its CR LF, there is none.
  std::string late = std::string(300, ' ') + "SourceURL:http://h.test/x.htm\r\n";
  CHtmlReader a(late.c_str(), static_cast<int>(late.size()) + 1, 0);
  EXPECT_EQ(a.GetSourceUrl(0), "");
  std::string cut = "SourceURL:http://h.test/x.htm";
  CHtmlReader b(cut.c_str(), static_cast<int>(cut.size()) + 1, 0);
  EXPECT_EQ(b.GetSourceUrl(1), "");
  // A BASE tag in the head sets the base URL; one after the head does not.
  std::string page = "<HTML><HEAD><BASE HREF=\"http://b.test/x/y.htm\"></HEAD><BASE HREF=\"http://c.test/\">";
  CHtmlReader c(page.c_str(), static_cast<int>(page.size()) + 1, 0);
  c.ReadBaseHref();
  // The page name y.htm is cut off, leaving the folder as the base.
  EXPECT_EQ(c.GetBaseUrl(), "http://b.test/x/");
}

TEST(HtmlReader, OwnedTextIsFreed) {
  // The reader releases this block itself, so it has to come from malloc and must not be freed
  // here.
  char* p = static_cast<char*>(malloc(32));
  strcpy(p, "<!--x-->text<B>");
  // 15 characters and the NUL. The comment in the text forces a stripped copy, so there are two
  // blocks to free.
  CHtmlReader* r = new CHtmlReader(p, 16, 1);
  EXPECT_EQ(r->NextRun(), 1);
  EXPECT_EQ(std::string(r->GetRunText()), "text");
  delete r;  // frees both the copy and the caller's block (checked by the heap)
}

}  // namespace
