// The HTML element tree: styles pushed and popped a step late with
// reopening, blocks, paragraphs closed by other blocks, lists, runs joined
// when their formats agree, single pictures, tables with spans against grids
// worked out by hand, the run stream a text object reads, and text that must
// end without a crash or a runaway allocation.
#include <gtest/gtest.h>

#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/html/HtmlDocument.h"

namespace {

// A document over a copy of the text (the reader frees it).
std::unique_ptr<CHtmlDocument> Doc(const std::string& s) {
  char* p = (char*)malloc(s.size() + 1);
  memcpy(p, s.c_str(), s.size() + 1);
  return std::unique_ptr<CHtmlDocument>(new CHtmlDocument(p, (int)s.size() + 1, 1));
}

// Flattens from the leaves up, as the conversion's count does.
void FlattenAll(CHtmlElement* p) {
  for (POSITION pos = p->m_children.GetHeadPosition(); pos != NULL;)
    FlattenAll((CHtmlElement*)p->m_children.GetNext(pos));
  if (!p->m_children.IsEmpty()) p->Flatten();
}

CHtmlElement* Child(CHtmlElement* p, int i) {
  POSITION pos = p->m_children.FindIndex(i);
  return pos != NULL ? (CHtmlElement*)p->m_children.GetAt(pos) : NULL;
}

std::string Text(CHtmlElement* p) { return (LPCSTR)((CHtmlTextRun*)p)->m_strText; }

// The shape of a tree: kinds and run texts, children in brackets.
std::string Shape(CHtmlElement* p) {
  static const char* const kNames[] = {"plain", "run", "table", "list", "item", "block"};
  std::string s = kNames[p->m_nKind];
  if (p->m_nKind == HTML_ELEMENT_RUN || p->m_nKind == HTML_ELEMENT_ITEM) s += "'" + Text(p) + "'";
  if (!p->m_children.IsEmpty()) {
    s += "[";
    for (POSITION pos = p->m_children.GetHeadPosition(); pos != NULL;) {
      s += Shape((CHtmlElement*)p->m_children.GetNext(pos));
      if (pos != NULL) s += " ";
    }
    s += "]";
  }
  return s;
}

CHtmlElement* Body(CHtmlDocument* pDoc) {
  if (pDoc->ParseBody() != 0 || pDoc->m_elements.GetCount() != 1) return NULL;
  return (CHtmlElement*)pDoc->m_elements.GetHead();
}

}  // namespace

TEST(HtmlDocument, StylesChangeAStepLateAndClosingReopensInnerTags) {
  // B, I, closing B: the rest is italic, not bold.
  auto doc = Doc("<B>x<I>y</B>z<BR>");
  std::vector<std::string> runs;
  std::vector<int> bold, italic;
  while (doc->Step() >= 0) {
    runs.push_back((LPCSTR)doc->GetRunText());
    bold.push_back(doc->m_style.IsBold() ? 1 : 0);
    italic.push_back(doc->m_style.IsItalic() ? 1 : 0);
  }
  ASSERT_EQ((std::vector<std::string>{"", "x", "y", "z\r\n"}), runs) << "BR adds its line break to the run";
  EXPECT_EQ((std::vector<int>{0, 1, 1, 0}), bold);
  EXPECT_EQ((std::vector<int>{0, 0, 1, 1}), italic);
}

TEST(HtmlDocument, TreeShapes) {
  struct {
    const char* pszHtml;
    const char* pszShape;  // before flattening
    const char* pszFlat;   // after
  } cases[] = {
      // Text, a paragraph, text: three runs that join into one.
      {"<BODY>a<P>b</P>c</BODY>", "block[run'a<Dummy>' block[run'b<Dummy>'] run'c<Dummy>']",
       "block[run'a\n\rb\n\rc<Dummy>']"},
      // A paragraph of another colour stays a run of its own.
      {"<BODY><P>one</P><P STYLE=\"color:#FF0000\">two</P></BODY>",
       "block[block[run'one<Dummy>'] block[run'two<Dummy>']]", "block[run'one<Dummy>' run'two<Dummy>']"},
      // A TABLE closes the open paragraph.
      {"<BODY><P>para<TABLE><TR><TD>c</TD></TR></TABLE>after</BODY>",
       "block[block[run'para<Dummy>'] table[run'c<Dummy>'] run'after<Dummy>']",
       "block[run'para<Dummy>' table[run'c<Dummy>'] run'after<Dummy>']"},
      // End tags missing in a list; blanks before the first item give none.
      {"<BODY><UL>  <LI>one<LI>two</UL></BODY>", "block[list[item'one<Dummy>' item'two<Dummy>']]",
       "block[list[item'one<Dummy>' item'two<Dummy>']]"},
      // In-line tags stay in the run's text; blank stretches give no run.
      {"<BODY>  <DIV>a <B>bold</B> b</DIV>\r\n</BODY>", "block[block[run'a <B>bold</B> b<Dummy>']]",
       "block[run'a <B>bold</B> b<Dummy>']"},
      // A list without items is dropped; an empty block goes when flattened.
      {"<BODY><UL> </UL><DIV></DIV>x</BODY>", "block[block run'x<Dummy>']", "block[run'x<Dummy>']"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszHtml);
    auto doc = Doc(c.pszHtml);
    CHtmlElement* pBody = Body(doc.get());
    ASSERT_NE(nullptr, pBody);
    EXPECT_EQ(c.pszShape, Shape(pBody));
    FlattenAll(pBody);
    EXPECT_EQ(c.pszFlat, Shape(pBody));
  }
  // The joined run counts its pieces.
  auto doc = Doc("<BODY>a<P>b</P>c</BODY>");
  CHtmlElement* pBody = Body(doc.get());
  ASSERT_NE(nullptr, pBody);
  FlattenAll(pBody);
  EXPECT_EQ(3, ((CHtmlTextRun*)Child(pBody, 0))->m_nRunCount);
  // No BODY: no elements.
  auto none = Doc("<HTML><P>text</P></HTML>");
  EXPECT_EQ(-1, none->ParseBody());
  EXPECT_TRUE(none->m_elements.IsEmpty());
}

TEST(HtmlDocument, SinglePicture) {
  const std::string head = "Version:0.9\r\nSourceURL:http://example.test/shop/page.html\r\n";
  struct {
    std::string html;
    int nResult;
    const char* pszUrl;
  } cases[] = {
      {head + "<BODY><IMG SRC=\"img/a.gif\"></BODY>", 1, "http://example.test/shop/img/a.gif"},
      {head + "<BODY><IMG SRC=\"a.gif\"><IMG SRC=\"b.gif\"></BODY>", 0, "http://example.test/shop/a.gif"},
      {head + "<BODY><INPUT TYPE=image SRC=\"/go.gif\"></BODY>", 1, "http://example.test/go.gif"},
      {head + "<BODY><INPUT TYPE=text VALUE=x></BODY>", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.html);
    auto doc = Doc(c.html);
    CString strUrl;
    EXPECT_EQ(c.nResult, doc->FindSingleImage(strUrl));
    EXPECT_STREQ(c.pszUrl, strUrl);
  }
}

TEST(HtmlTable, CellsSpansAndGrids) {
  // Grids by hand: 1 a cell starts, 2 taken by a span, 0 free.
  struct {
    const char* pszTable;
    int nColumns, nRows;
    std::vector<std::string> cells;  // "text@column,row"
    std::vector<int> grid;           // row order
  } cases[] = {
      {"<TABLE><TR><TD>a</TD><TD>b</TD></TR><TR><TD>c</TD><TD>d</TD></TR></TABLE>",
       2,
       2,
       {"a<Dummy>@1,1", "b<Dummy>@2,1", "c<Dummy>@1,2", "d<Dummy>@2,2"},
       {1, 1, 1, 1}},
      // ROWSPAN pushes the next row's cell to column 2.
      {"<TABLE><TR><TD ROWSPAN=2>a</TD><TD>b</TD></TR><TR><TD>c</TD></TR></TABLE>",
       2,
       2,
       {"a<Dummy>@1,1", "b<Dummy>@2,1", "c<Dummy>@2,2"},
       {1, 1, 2, 1}},
      // COLSPAN=3 widens the table; an empty TD still has its run.
      {"<TABLE><TR><TD COLSPAN=3>a</TD></TR><TR><TD>b</TD><TD></TD></TR></TABLE>",
       3,
       2,
       {"a<Dummy>@1,1", "b<Dummy>@1,2", "<Dummy>@2,2"},
       {1, 2, 2, 1, 1, 0}},
      // TH reads bold; a cell left open at the closing TABLE is lost.
      {"<TABLE><TR><TH>h</TH><TD>x</TABLE>", 2, 1, {"<B>h<Dummy></B>@1,1"}, {1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszTable);
    auto doc = Doc(std::string("<BODY>") + c.pszTable + "</BODY>");
    CHtmlElement* pBody = Body(doc.get());
    ASSERT_NE(nullptr, pBody);
    ASSERT_EQ(1, pBody->m_children.GetCount());
    CHtmlTable* pTable = (CHtmlTable*)Child(pBody, 0);
    ASSERT_EQ(HTML_ELEMENT_TABLE, pTable->m_nKind);
    EXPECT_EQ(c.nColumns, pTable->m_nColumns);
    EXPECT_EQ(c.nRows, pTable->m_nRows);
    std::vector<std::string> cells;
    for (POSITION pos = pTable->m_children.GetHeadPosition(); pos != NULL;) {
      CHtmlElement* p = (CHtmlElement*)pTable->m_children.GetNext(pos);
      cells.push_back(Text(p) + "@" + std::to_string(p->m_nColumn) + "," + std::to_string(p->m_nRow));
    }
    EXPECT_EQ(c.cells, cells);
    std::vector<int> grid;
    for (int r = 1; r <= c.nRows; r++)
      for (int col = 1; col <= c.nColumns; col++) grid.push_back(pTable->GetCellState(col, r));
    EXPECT_EQ(c.grid, grid);
    EXPECT_EQ(-1, pTable->GetCellState(c.nColumns + 1, 1));
    EXPECT_EQ(-1, pTable->GetCellState(1, c.nRows + 1));
  }
  // Span marks beyond the grid are skipped.
  CHtmlTable table;
  table.m_nColumns = 2;
  table.m_nRows = 2;
  table.m_grid.SetSize(4);
  for (int i = 0; i < 4; i++) table.m_grid[i] = 0;
  table.MarkSpan(2, 2, 5, 5);
  EXPECT_EQ(1, table.GetCellState(2, 2));
  EXPECT_EQ(0, table.GetCellState(1, 1));
}

TEST(HtmlTable, BordersCaptionsAndCounting) {
  struct {
    const char* pszTag;
    int nBorder;
  } borders[] = {{"<TABLE>", 0}, {"<TABLE BORDER=3>", 3}, {"<TABLE BORDER>", 1}, {"<TABLE BORDERCOLOR=red>", 1}};
  for (const auto& b : borders) {
    SCOPED_TRACE(b.pszTag);
    auto doc = Doc(std::string("<BODY>") + b.pszTag + "<CAPTION>Prices</CAPTION><TR><TD>x</TD></TR></TABLE></BODY>");
    CHtmlElement* pBody = Body(doc.get());
    ASSERT_NE(nullptr, pBody);
    CHtmlTable* pTable = (CHtmlTable*)Child(pBody, 0);
    ASSERT_EQ(HTML_ELEMENT_TABLE, pTable->m_nKind);
    EXPECT_EQ(b.nBorder, pTable->m_nBorder);
    ASSERT_NE(nullptr, pTable->m_pCaption);
    EXPECT_EQ("Prices<Dummy>", Text(pTable->m_pCaption));
    EXPECT_EQ(1, pTable->m_children.GetCount()) << "the caption is no child";
  }
  // Counting: nested tables are skipped; a missing end gives nothing.
  struct {
    const char* pszText;
    int nColumns, nRows;
  } counts[] = {
      {"<TABLE><TR><TD>a<TABLE><TR><TD>1</TD><TD>2</TD><TD>3</TD></TR></TABLE></TD></TR></TABLE>", 1, 1},
      {"<TABLE><TR><TD ROWSPAN=3>a</TD><TD>b</TD><TR><TD>c</TD><TR><TD>d</TD></TABLE>", 2, 3},
      {"<TABLE></TABLE>", 1, 1},
      {"<TABLE><TR><TD>a</TD></TR>", 0, 0},
      {"<TABLE><TR><TD>a<TABLE><TR><TD>b</TD></TR></TABLE>", 0, 0},
      {"<TABLE><TR><TD>a</TD></TR></HTML></TABLE>", 0, 0},
      {"no table", 0, 0},
  };
  for (const auto& c : counts) {
    SCOPED_TRACE(c.pszText);
    int nColumns = -1, nRows = -1;
    CHtmlTable::CountCells(c.pszText, &nColumns, &nRows);
    EXPECT_EQ(c.nColumns, nColumns);
    EXPECT_EQ(c.nRows, nRows);
  }
  // A TABLE without its end makes the whole text give nothing.
  auto doc = Doc("<BODY><P>before</P><TABLE><TR><TD>a</TD></TR></BODY>");
  EXPECT_EQ(-1, doc->ParseBody());
  EXPECT_TRUE(doc->m_elements.IsEmpty());
}

TEST(HtmlDocument, RunStreamForTheTextObject) {
  // The conversion reads a run again with its style, sheet and base URL.
  CHtmlStyle style;
  style.m_color = RGB(0, 0, 255);
  const CString strRun = "a <B>b</B><BR>c<HR>d<IMG SRC=\"p/x.gif\" ALIGN=right><A HREF=\"l.html\">e</A><Dummy>";
  CHtmlDocument run(strRun, strRun.GetLength() + 1, 0);
  run.SetContext(style, NULL, "http://example.test/dir/");
  run.Step();
  CHtmlRunSource source(&run);
  std::vector<std::string> seen;
  for (;;) {
    std::string s = (LPCSTR)source.GetText();
    s += "|" + std::to_string(source.GetTagCode()) + "|" + (source.IsBold() ? "b" : "-");
    if (source.GetTagCode() == HTML_TAG_PICTURE) {
      s += "|" + std::string((LPCSTR)source.ResolvePicture());
      s += "|" + std::to_string(source.GetAlignment());
    }
    if (source.GetTagCode() == HTML_TAG_LINK)
      s += "|" + std::string((LPCSTR)source.GetAttribute(source.GetTagText(), "HREF"));
    EXPECT_EQ(RGB(0, 0, 255), source.GetColor());
    seen.push_back(s);
    if (source.GetTagText() == "<Dummy>" || source.NextElement() < 0) break;
  }
  EXPECT_EQ(
      (std::vector<std::string>{"a |2|-", "b|32770|b", "\r\n|16385|-", "c|16396|-",
                                "d|16400|-|http://example.test/dir/p/x.gif|2", "|1|-|l.html", "e|32769|-", "|0|-"}),
      seen);
}

TEST(HtmlDocument, HostileTextEndsCleanly) {
  std::string deep = "<BODY>";
  for (int i = 0; i < 5000; i++) deep += "<DIV>";
  deep += "x";
  for (int i = 0; i < 5000; i++) deep += "</DIV>";
  deep += "</BODY>";
  std::string shallow = "<BODY>";
  for (int i = 0; i < kHtmlMaxDepth - 2; i++) shallow += "<DIV>";
  shallow += "x</BODY>";
  struct {
    std::string html;
    int nResult;
  } cases[] = {
      {deep, -1},    // refused as a whole
      {shallow, 0},  // within the cap
      {"<BODY><P>abc<B", 0},
      {"<BODY><P>abc</P><TABLE><TR><TD>open", -1},
      {"<BODY><TABLE><TR><TD COLSPAN=2000000000>a</TD></TR></TABLE></BODY>", -1},
      {"<BODY><TABLE><TR><TD ROWSPAN=999999999>a</TD></TR><TR><TR><TR></TABLE></BODY>", 0},
      {"<BODY><TABLE><TR><TD COLSPAN=900>a</TD></TR><TR></TR>" + std::string(200, ' ') + "<TR></TR></TABLE></BODY>", 0},
      {"<BODY></BODY", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.html.substr(0, 80));
    auto doc = Doc(c.html);
    EXPECT_EQ(c.nResult, doc->ParseBody());
    if (c.nResult == 0) {
      CHtmlElement* pBody = (CHtmlElement*)doc->m_elements.GetHead();
      FlattenAll(pBody);
    }
  }
  // Wide spans count up to the caps; more cells than they allow refuse the
  // table.
  int nColumns = -1, nRows = -1;
  CHtmlTable::CountCells("<TABLE><TR><TD COLSPAN=1000><TR><TD COLSPAN=1000><TR></TABLE>", &nColumns, &nRows);
  EXPECT_EQ(1000, nColumns);
  std::string tall = "<TABLE><TR><TD COLSPAN=1000 ROWSPAN=200>";
  for (int i = 0; i < 150; i++) tall += "<TR>";
  CHtmlTable::CountCells((tall + "</TABLE>").c_str(), &nColumns, &nRows);
  EXPECT_EQ(0, nColumns) << "more than the cells the cap allows";
}

TEST(HtmlDocument, PageSheetsStyleTheRuns) {
  // A STYLE block inside a comment and the built-in heading rules.
  auto doc =
      Doc("<HTML><HEAD><STYLE><!-- P { color: #00FF00 } EM { font-size: 30pt } --></STYLE></HEAD>"
          "<BODY><H1>Title</H1><P>green</P><DIV>aside <EM>big</EM></DIV></BODY></HTML>");
  CHtmlElement* pBody = Body(doc.get());
  ASSERT_NE(nullptr, pBody);
  FlattenAll(pBody);
  ASSERT_EQ("block[run'Title<Dummy>' run'green<Dummy>' run'aside <EM>big</EM><Dummy>']", Shape(pBody));
  const CHtmlStyle& title = Child(pBody, 0)->m_style;
  int nUnit = 0;
  EXPECT_TRUE(title.IsBold());
  EXPECT_EQ(10.0, title.GetFontSize(&nUnit)) << "20 points on the label's scale";
  EXPECT_EQ(RGB(0, 255, 0), Child(pBody, 1)->m_style.m_color);
  EXPECT_FALSE(Child(pBody, 1)->m_style.IsBold());
  // The run's in-line tags take the sheet when the text object reads it.
  CHtmlTextRun* pRun = (CHtmlTextRun*)Child(pBody, 2);
  CHtmlDocument run(pRun->m_strText, pRun->m_strText.GetLength() + 1, 0);
  run.SetContext(pRun->m_style, pRun->m_pSheet, CString());
  run.Step();
  ASSERT_EQ(1, run.Step());
  EXPECT_STREQ("big", run.GetRunText());
  EXPECT_TRUE(run.m_style.IsItalic());
  EXPECT_EQ(15.0, run.m_style.GetFontSize(&nUnit));
}
