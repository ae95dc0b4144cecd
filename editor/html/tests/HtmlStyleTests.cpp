// CSS of the HTML reader: value syntax, the property table, sheets with
// their rule sets, and the style pushed and popped as tags open and close.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "editor/html/HtmlReader.h"
#include "editor/html/HtmlStyle.h"

namespace {

// The style after applying one declaration to the initial style.
CHtmlStyle After(const char* pszDecl) {
  CHtmlStyle s;
  // The value is passed with any blank after the colon still in front of it, so ApplyProperty has
  // to accept leading blanks.
  s.ApplyProperty(GetPropertyCode(pszDecl), CString(pszDecl).Mid(CString(pszDecl).Find(':') + 1));
  return s;
}

TEST(HtmlStyle, FontSizes) {
  // Points and pixels come back halved: 12pt as 6.0 in unit 4, 24px as 12.0 in unit 8. The initial
  // size is 5.5, so 150% gives 8.25, 2em 11.0 and larger 7.92, which is 5.5 times 1.44. A bare 12
  // and the unknown word leave 5.5 standing, but a bare 0 is taken.
  struct {
    const char* decl;
    double size;
    int unit;
  } cases[] = {
      {"font-size: 12pt", 6.0, 4},
      {"font-size:24px", 12.0, 8},
      {"font-size:150%", 8.25, 4},
      {"font-size:12", 5.5, 4},
      {"font-size: 2em", 11.0, 4},
      {"font-size:1in", 72.0, 4},
      {"font-size:10mm", 28.3, 4},
      {"font-size:medium", 5.1, 4},
      {"font-size:larger", 7.92, 4},
      {"font-size:xx-large", 3 * 2.9375999999999998, 4},
      {"font-size:x-small", 3 * 1.1805555555555556, 4},
      {"font-size:0", 0.0, 4},
      {"font-size:big", 5.5, 4},
  };
  for (const auto& c : cases) {
    CHtmlStyle s = After(c.decl);
    int nUnit = 0;
    // Percentages and factors are products of doubles, so an exact comparison could fail on
    // rounding.
    EXPECT_NEAR(s.GetFontSize(&nUnit), c.size, 1e-9) << c.decl;
    EXPECT_EQ(nUnit, c.unit) << c.decl;
  }
  // Relative units keep the pixel unit of the size they scale.
  CHtmlStyle px = After("font-size:20px");
  px.ApplyProperty(12, "50%");
  int nUnit = 0;
  // 20px is held as 10.0 and half of that is 5.0.
  EXPECT_DOUBLE_EQ(px.GetFontSize(&nUnit), 5.0);
  EXPECT_EQ(nUnit, 8);
  int u = -1;
  // A number without a unit is refused: -1.0 is returned and the unit is set to 0.
  EXPECT_EQ(ParseLength("12", &u), -1.0);
  EXPECT_EQ(u, 0);
  // The blanks before the number and before the unit are accepted. The value is not halved here;
  // that happens later, when the font size is set.
  EXPECT_EQ(ParseLength(" 3.5 pt", &u), 3.5);
  EXPECT_EQ(u, 4);
}

TEST(HtmlStyle, FontTagSizeSteps) {
  // The size is the step plus 2.5, and the initial step is 3, giving 5.5. Signed values count from
  // there: +1 gives step 4 and -2 gives step 1. SIZE=10 and SIZE=+123 are ignored and leave step
  // 3.
  struct {
    const char* tag;
    int step;
    double size;
  } cases[] = {
      {"FONT SIZE=+1", 4, 6.5},
      {"FONT SIZE=10", 3, 5.5},
      {"FONT SIZE=-2", 1, 3.5},
      {"FONT SIZE=7", 7, 9.5},
      {"FONT SIZE=\"+4\"", 7, 9.5},
      {"FONT SIZE=+123", 3, 5.5},
      {"FONT SIZE=1", 1, 3.5},
      {"BIG", 4, 6.5},
      {"SMALL", 2, 4.5},
  };
  for (const auto& c : cases) {
    CHtmlStyle s;
    CHtmlReader r("", 1, 0);
    // The style sheet may be NULL; the style then comes from the tag and its attributes alone.
    s.PushStyle(r.GetTagCode(c.tag), c.tag, NULL);
    EXPECT_EQ(s.m_nSizeStep, c.step) << c.tag;
    EXPECT_DOUBLE_EQ(s.GetFontSize(NULL), c.size) << c.tag;
  }
  // BASEFONT changes the saved styles too, so closing a tag keeps it.
  CHtmlStyle s;
  s.PushStyle(HTML_B, "B", NULL);
  s.PushStyle(HTML_BASEFONT, "BASEFONT SIZE=5 COLOR=red", NULL);
  // Takes back both B and BASEFONT, so the bold is gone, but size and colour remain because they
  // were written into the saved styles too.
  s.PopStyles(2);
  EXPECT_EQ(s.m_nBaseSizeStep, 5);
  EXPECT_DOUBLE_EQ(s.GetFontSize(NULL), 7.5);
  EXPECT_EQ(s.m_color, 0x000000FFu);
  EXPECT_FALSE(s.IsBold());
  s.PushStyle(HTML_FONT, "FONT SIZE=+1", NULL);
  // A relative size counts from the BASEFONT step: 5 + 1, not 3 + 1.
  EXPECT_EQ(s.m_nSizeStep, 6);
}

TEST(HtmlStyle, Colours) {
  // A COLORREF keeps red in the lowest byte, so #102030 becomes 0x00302010. Three digits are
  // doubled, 50% is 0x80, and parts may be written in hex. An unknown name or a wrong number of
  // digits gives 0, which is also black.
  struct {
    const char* text;
    COLORREF color;
  } cases[] = {
      {"#FFF", 0x00FFFFFF},
      {"rgb(100%, 100%, 100%)", 0x00FFFFFF},
      {"red", 0x000000FF},
      {"RGB(0,0,255)", 0x00FF0000},
      {"#102030", 0x00302010},
      {"#12345", 0},
      {"rgb(0x10, 50%, 0)", 0x00008010},
      {" Navy ", 0x00800000},
      {"teal", 0x00808000},
      {"chartreuse", 0},
      {"rgb(300,0,0)", 0x0000012C},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseHtmlColor(c.text), c.color) << c.text;
}

TEST(HtmlStyle, PropertiesAndShorthand) {
  EXPECT_EQ(GetPropertyCode("font-weight:bold"), 11);
  EXPECT_EQ(GetPropertyCode("FONT : bold"), 0);
  EXPECT_EQ(GetPropertyCode("display:none"), 111);
  EXPECT_EQ(GetPropertyCode("border-left-width:1px"), 68);
  EXPECT_EQ(GetPropertyCode("colour:red"), 0);
  EXPECT_TRUE(After("font-weight:700").IsBold());
  EXPECT_FALSE(After("font-weight:400").IsBold());
  EXPECT_TRUE(After("font-style:oblique").IsItalic());
  EXPECT_TRUE(After("text-decoration:blink").IsBold());
  EXPECT_TRUE(After("text-decoration:underline").IsUnderline());
  EXPECT_TRUE(After("text-decoration:line-through").IsStrike());
  EXPECT_EQ(After("text-align:justify").m_nTextAlign, 3);
  EXPECT_EQ(After("white-space:pre").m_bPreformatted, 1);

  CHtmlStyle s = After("font: italic bold 10pt/12pt Arial");
  EXPECT_TRUE(s.IsItalic());
  EXPECT_TRUE(s.IsBold());
  // The size is what stands before the slash: 10pt, halved to 5.0. The 12pt after it does not
  // count.
  EXPECT_DOUBLE_EQ(s.GetFontSize(NULL), 5.0);
  // The shorthand stores the family in upper case, while font-family below keeps the case as
  // written.
  EXPECT_EQ(s.m_strFontFamily, "ARIAL");
  // The shorthand resets what it does not name.
  s.ApplyProperty(16, "Verdana");
  EXPECT_FALSE(s.IsBold());
  EXPECT_FALSE(s.IsItalic());
  // The reset size is the one of "medium", 5.1, and not the 5.5 a new style starts with.
  EXPECT_DOUBLE_EQ(s.GetFontSize(NULL), 5.1);
  CHtmlStyle f = After("font-family: \"Times New Roman\", serif");
  // Families count from 1. The quotes and the blank after the comma are removed, and a number past
  // the last gives an empty string.
  EXPECT_EQ(f.GetFontFamily(1), "Times New Roman");
  EXPECT_EQ(f.GetFontFamily(2), "serif");
  EXPECT_EQ(f.GetFontFamily(3), "");
}

// The style a tag gets with a sheet built from the built-in rules and text.
CHtmlStyle Pushed(const char* pszSheet, const char* pszTag) {
  CHtmlStyleSheet sheet;
  // Must come before the text of the page: rules read later win, so a page can override the
  // built-in ones.
  sheet.AddBuiltInRules();
  if (pszSheet) sheet.ReadText(pszSheet, static_cast<int>(strlen(pszSheet)));
  CHtmlReader r("", 1, 0);
  CHtmlStyle s;
  s.PushStyle(r.GetTagCode(pszTag), pszTag, &sheet);
  return s;
}

TEST(HtmlStyle, SheetsAndSelectors) {
  CHtmlStyle h1 = Pushed(NULL, "H1");
  EXPECT_TRUE(h1.IsBold());
  EXPECT_DOUBLE_EQ(h1.GetFontSize(NULL), 10.0);
  // 30pt halved is 15.0, replacing the 10.0 of the built-in rule.
  EXPECT_DOUBLE_EQ(Pushed("h1 { font-size: 30pt }", "H1").GetFontSize(NULL), 15.0);
  EXPECT_DOUBLE_EQ(Pushed(NULL, "H6").GetFontSize(NULL), 4.0);

  const char* sheet =
      "P.note { color: red }\r\n"
      ".warn, #top { font-style: italic }\r\n"
      "DIV P { font-weight: bold }\r\n"
      "span { text-decoration : underline; color: blue }";
  EXPECT_EQ(Pushed(sheet, "P CLASS=note").m_color, 0x000000FFu);
  EXPECT_EQ(Pushed(sheet, "P CLASS=other").m_color, 0u);
  EXPECT_EQ(Pushed(sheet, "P").m_color, 0u);
  // Class names match without regard to case, and a rule that starts with a dot applies to any tag
  // with that class.
  EXPECT_TRUE(Pushed(sheet, "TD CLASS=WARN").IsItalic());
  EXPECT_TRUE(Pushed(sheet, "B ID=top").IsItalic());
  // "DIV P" is a rule for nested tags. It is applied neither to P nor to DIV, so neither turns
  // bold.
  EXPECT_FALSE(Pushed(sheet, "P").IsBold());
  EXPECT_FALSE(Pushed(sheet, "DIV").IsBold());
  CHtmlStyle span = Pushed(sheet, "SPAN");
  EXPECT_FALSE(span.IsUnderline());  // a blank before the colon
  EXPECT_EQ(span.m_color, 0x00FF0000u);

  // Presentational tags override sheet rules, STYLE overrides both.
  EXPECT_EQ(Pushed("font { color: green }", "FONT COLOR=red").m_color, 0x000000FFu);
  EXPECT_EQ(Pushed(NULL, "FONT COLOR=red STYLE=\"color: lime\"").m_color, 0x0000FF00u);
  EXPECT_TRUE(Pushed(NULL, "BLINK").IsBold());
  CHtmlStyle a = Pushed(NULL, "A HREF=\"x.htm\"");
  EXPECT_TRUE(a.IsUnderline());
  EXPECT_EQ(a.m_color, 0x00FF0000u);
  // An anchor without HREF is only a target in the page and does not get the look of a link.
  EXPECT_FALSE(Pushed(NULL, "A NAME=x").IsUnderline());
  EXPECT_EQ(Pushed(NULL, "P ALIGN=Right").m_nTextAlign, 1);
  EXPECT_EQ(Pushed(NULL, "CENTER").m_nTextAlign, 2);
  EXPECT_EQ(Pushed(NULL, "BODY TEXT=#00FF00").m_color, 0x0000FF00u);
  EXPECT_EQ(Pushed(NULL, "PRE").m_bPreformatted, 1);
}

TEST(HtmlStyle, UnpairedBracesKeepEarlierRules) {
  CHtmlStyleSheet sheet;
  const char* text = "B { color: red } I { color: blue  U { color: lime } P { color: aqua";
  sheet.ReadText(text, static_cast<int>(strlen(text)));
  ASSERT_NE(sheet.FindRuleSet("b"), nullptr);
  EXPECT_EQ(sheet.FindRuleSet("I"), nullptr);
  EXPECT_EQ(sheet.FindRuleSet("U"), nullptr);
  // The count also covers P, whose block is never closed. Only the rule read before the damage
  // remains.
  EXPECT_EQ(sheet.GetCount(), 1);
  // Plain rules stand before class rules, each in the order read.
  CHtmlStyleSheet order;
  const char* t2 = "P.a { color: red } P { color: blue } P { font-weight: bold }";
  order.ReadText(t2, static_cast<int>(strlen(t2)));
  CHtmlRuleSet* p = order.FindRuleSet("P");
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->m_rules.GetCount(), 3);
  // The class rule was read first but has to come out last, behind the two plain rules in their
  // own order. The list holds untyped pointers, hence the casts.
  POSITION pos = p->m_rules.GetHeadPosition();
  EXPECT_EQ(static_cast<CHtmlStyleRule*>(p->m_rules.GetNext(pos))->m_nProperty, 102);
  EXPECT_EQ(static_cast<CHtmlStyleRule*>(p->m_rules.GetNext(pos))->m_nProperty, 11);
  EXPECT_EQ(static_cast<CHtmlStyleRule*>(p->m_rules.GetNext(pos))->m_strClass, "a");
  CHtmlStyle s;
  // Returns the number of rules applied. The class rule comes last, so its red replaces the blue
  // of the plain one; "A" matches class "a".
  EXPECT_EQ(s.ApplyRules(p, "A", ""), 3);
  EXPECT_EQ(s.m_color, 0x000000FFu);
}

TEST(HtmlStyle, WhichTagsCarryAStyle) {
  CHtmlStyleSheet sheet;
  const char* text = "DIV { color: red }";
  sheet.ReadText(text, static_cast<int>(strlen(text)));
  // DIV qualifies through the sheet rule alone, P and BR only through an attribute that affects
  // layout. A closing tag never opens a style, and code 0, an unknown tag, has none even with
  // STYLE.
  struct {
    const char* tag;
    int code;
    int carries;
  } cases[] = {
      {"B", HTML_B, 1},
      {"/B", HTML_B | HTML_CLOSING, 0},
      {"A NAME=x", HTML_A, 0},
      {"A HREF=y", HTML_A, 1},
      {"DIV", HTML_DIV, 1},
      {"P", HTML_P, 0},
      {"P ALIGN=center", HTML_P, 1},
      {"TD VALIGN=top", HTML_TD, 1},
      {"BR CLEAR=all", HTML_BR, 1},
      {"BR", HTML_BR, 0},
      {"IMG ALIGN=left", HTML_IMG, 1},
      {"TABLE BORDER=1", HTML_TABLE, 0},
      {"TABLE WIDTH=50%", HTML_TABLE, 1},
      {"SPAN STYLE=\"color:red\"", HTML_SPAN, 1},
      {"X STYLE=a", 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(CarriesStyle(&sheet, c.tag, c.code), c.carries) << c.tag;
}

TEST(HtmlStyle, StyleBlocksOfAPage) {
  std::string page =
      "<HTML><HEAD><STYLE><!--\r\nH1 { font-size: 40pt }\r\n.x { color: red }\r\n--></STYLE>"
      "<STYLE>P { color: blue }</STYLE><STYLE>I { color: lime }</HEAD><BODY><H1>t</H1>";
  CHtmlReader r(page.c_str(), static_cast<int>(page.size()) + 1, 0);
  CHtmlStyleSheet sheet;
  sheet.AddBuiltInRules();
  // The first block sits inside a comment, so it has to be read from the unstripped text.
  sheet.ReadStyleBlocks(r);
  CHtmlStyle h1;
  h1.PushStyle(HTML_H1, "H1 CLASS=x", &sheet);
  // The 40pt of the page, halved, replace the built-in H1 size.
  EXPECT_DOUBLE_EQ(h1.GetFontSize(NULL), 20.0);
  EXPECT_EQ(h1.m_color, 0x000000FFu);
  ASSERT_NE(sheet.FindRuleSet("P"), nullptr);
  // This STYLE has no closing tag before the head ends, so its rule is not taken.
  EXPECT_EQ(sheet.FindRuleSet("I"), nullptr);
  // The reader is left at the start of its text, ready for a full walk.
  EXPECT_EQ(r.GetCursor(), r.GetText());
}

}  // namespace

namespace {

TEST(HtmlStyle, LinkedSheetsFromFileUrls) {
  char szTemp[MAX_PATH];
  ::GetTempPathA(MAX_PATH, szTemp);
  // GetTempPath returns the folder with a closing backslash, so the name can be added directly.
  std::string dir = std::string(szTemp) + "wxcsslink";
  ::CreateDirectoryA(dir.c_str(), NULL);
  FILE* fp = fopen((dir + "\\site.css").c_str(), "wb");
  ASSERT_NE(fp, nullptr);
  fputs("EM { color: red } .big { font-size: 40pt }", fp);
  fclose(fp);
  std::string folder = dir;
  // A file URL is written with forward slashes, and the link is resolved against the folder of
  // this SourceURL.
  for (char& c : folder)
    if (c == '\\') c = '/';
  std::string page = "Version:0.9\r\nSourceURL:file:///" + folder +
                     "/page.htm\r\n<HTML><HEAD><LINK REL=\"stylesheet\" TYPE=\"text/css\" HREF=\"site.css\">"
                     "<LINK REL=icon TYPE=text/css HREF=\"missing.css\"><LINK REL=stylesheet TYPE=text/css "
                     "HREF=\"missing.css\"></HEAD><BODY>";
  CHtmlReader r(page.c_str(), static_cast<int>(page.size()) + 1, 0);
  CHtmlStyleSheet sheet;
  // Reads site.css through its relative name. The icon link is not a style sheet, and the file
  // that does not exist is passed over without ending the read.
  sheet.ReadLinkedSheets(r);
  ASSERT_NE(sheet.FindRuleSet("EM"), nullptr);
  CHtmlStyle s;
  s.PushStyle(HTML_SPAN, "SPAN CLASS=big", &sheet);
  EXPECT_DOUBLE_EQ(s.GetFontSize(NULL), 20.0);
  // EM and the class rule make two rule sets; the missing file added none.
  EXPECT_EQ(sheet.GetCount(), 2);
  ::DeleteFileA((dir + "\\site.css").c_str());
  ::RemoveDirectoryA(dir.c_str());
}

}  // namespace
