// Editing a text object in place: inserting, overwriting and deleting with
// the Thai combining rules, line ends and tabs of a set text, numbering
// ranges following the characters, caret keys by writing angle, deleting
// as an undo step, restyling a range split by character kind, the size
// taken from the print area, selecting with the caret's format, placing an
// empty text on the sheet, inline boxes and dropped symbols.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "editor/document/LayoutPage.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/shapes/SymbolObj.h"
#include "editor/text/FontList.h"
#include "editor/text/TextObj.h"
#include "editor/text/tests/FontTestFixture.h"

namespace {

FONT_FORMAT MonoFormat(int nSize) {
  FONT_FORMAT ff;
  strcpy(ff.lf.lfFaceName, "WXT Solo");
  strcpy(ff.szFullName, "WXT Solo");
  ff.lf.lfCharSet = ANSI_CHARSET;
  ff.lf.lfWeight = 400;
  ff.SetSize(nSize);
  return ff;
}

// The characters as text, carriage returns shown as '|'.
std::string Chars(CTextObj& obj) {
  std::string s;
  for (int i = 0; i < obj.GetCharCount(); ++i) {
    WORD c = obj.GetChar(i);
    if (c > 255) s += (char)(c >> 8);
    s += c == 13 ? '|' : (char)(c & 0xFF);
  }
  return s;
}

class TextEditTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    m_pPanel = MakePanel();
    g_bTextOverwrite = FALSE;
  }
  void TearDown() override {
    g_bTextOverwrite = FALSE;
    FontTest::TearDown();
  }
  // A fixed frame in the test face holding the text.
  void Prepare(CTextObj& obj, const char* psz) {
    obj.m_rect = RECT{1000, 1000, 4000, 2000};
    obj.SetFrameMode(1);
    obj.m_bFrameFollowsText = FALSE;
    obj.m_fmtFont = MonoFormat(100);
    obj.SetText(psz, 0);
  }
  CFontPanel* m_pPanel = NULL;
  void Type(CTextObj& obj, const char* psz) {
    for (const char* p = psz; *p; ++p) obj.InsertChar((BYTE)*p, NULL);
  }
};

TEST_F(TextEditTest, SetTextFoldsLineEndsAndControls) {
  CTextObj obj;
  Prepare(obj, "a\r\nb\tc\n\rd\x01");
  EXPECT_EQ("a|b c|d ", Chars(obj));
  EXPECT_EQ(3, obj.GetPieceCount()) << "one piece per line";
}

TEST_F(TextEditTest, InsertAndOverwrite) {
  CTextObj obj;
  Prepare(obj, "ab\rc");
  obj.SetCaret(NULL, 1);
  Type(obj, "xy");
  EXPECT_EQ("axyb|c", Chars(obj));
  EXPECT_EQ(3, obj.m_nCaret);
  // Overwrite replaces characters but never a line end, and inserts there.
  g_bTextOverwrite = TRUE;
  Type(obj, "Zq");
  EXPECT_EQ("axyZq|c", Chars(obj));
  EXPECT_EQ(7, obj.GetCharCount());
  // A carriage return typed in the middle of a piece ends its line there.
  g_bTextOverwrite = FALSE;
  obj.SetCaret(NULL, 2);
  obj.InsertChar(13, NULL);
  EXPECT_EQ("ax|yZq|c", Chars(obj));
  EXPECT_EQ(3, obj.GetPieceCount());
  // A different current format starts a piece of its own.
  obj.m_fmtFont = MonoFormat(200);
  obj.SetCaret(NULL, 1);
  obj.InsertChar('W', NULL);
  EXPECT_EQ("aWx|yZq|c", Chars(obj));
  EXPECT_EQ(200, obj.GetPiece(1)->m_Format.nPointSize);
  EXPECT_EQ(5, obj.GetPieceCount());
  // A locked object takes nothing.
  obj.m_dwFlags = WXOBJ_LOCKED;
  obj.InsertChar('!', NULL);
  EXPECT_FALSE(obj.DeleteChars(-1));
  EXPECT_EQ("aWx|yZq|c", Chars(obj));
}

TEST_F(TextEditTest, NumberingRangesFollowTheirCharacters) {
  CTextObj obj;
  Prepare(obj, "ab0012");
  obj.m_NumberRanges.Add(TEXT_RANGE{2, 6});
  obj.SetCaret(NULL, 4);
  obj.InsertChar('5', NULL);
  EXPECT_EQ(2, obj.m_NumberRanges[0].nStart);
  EXPECT_EQ(7, obj.m_NumberRanges[0].nEnd) << "grows inside";
  obj.SetCaret(NULL, 0);
  obj.InsertChar('x', NULL);
  EXPECT_EQ(3, obj.m_NumberRanges[0].nStart) << "moves after an insertion before it";
  EXPECT_EQ(8, obj.m_NumberRanges[0].nEnd);
  // Deleting part of it shortens it; deleting all of it removes it.
  obj.SetCaret(NULL, 5);
  EXPECT_TRUE(obj.DeleteChars(-3));
  ASSERT_EQ(1, obj.m_NumberRanges.GetSize());
  EXPECT_EQ(2, obj.m_NumberRanges[0].nStart);
  EXPECT_EQ(5, obj.m_NumberRanges[0].nEnd);
  obj.m_nSelStart = 1;
  obj.m_nSelEnd = 5;
  EXPECT_TRUE(obj.DeleteChars(0));
  EXPECT_EQ(0, obj.m_NumberRanges.GetSize());
  EXPECT_EQ("x", Chars(obj));
  EXPECT_EQ(1, obj.m_nCaret);
  // Out of range deletes do nothing.
  EXPECT_FALSE(obj.DeleteChars(2));
  EXPECT_FALSE(obj.DeleteChars(-2));
  EXPECT_FALSE(obj.DeleteChars(0));
}

TEST_F(TextEditTest, ThaiMarksStayWithTheirConsonant) {
  CTextObj obj;
  Prepare(obj, "");
  FONT_FORMAT thai = MonoFormat(100);
  thai.lf.lfCharSet = 222;
  thai.nStyleFlags |= FONTSTYLE_GLYPHS;
  obj.m_fmtFont = thai;
  // A tone mark cannot start a line.
  EXPECT_FALSE(obj.CanInsertChar(0, 0xE8));
  obj.InsertChar(0xE8, NULL);
  EXPECT_EQ(0, obj.GetCharCount());
  obj.InsertChar(0xA1, NULL);  // a consonant
  obj.InsertChar(0xE8, NULL);  // its tone mark
  ASSERT_EQ(2, obj.GetCharCount());
  EXPECT_FALSE(obj.CanInsertChar(2, 0xE9)) << "two tone marks in a row";
  // The mark draws with no advance of its own.
  CWxString* p = obj.GetPiece(0);
  GLYPHMETRICS gm = {};
  gm.gmBlackBoxX = 20;
  p->m_Metrics[1] = gm;
  ASSERT_TRUE(obj.IsThaiMarkAt(1));
  // Backspace takes only the mark.
  obj.SetCaret(NULL, 2);
  EXPECT_TRUE(obj.DeleteChars(-1));
  EXPECT_EQ(1, obj.GetCharCount());
  // Delete before the consonant takes the mark after it too.
  obj.InsertChar(0xE8, NULL);
  obj.GetPiece(0)->m_Metrics[1] = gm;
  obj.SetCaret(NULL, 0);
  EXPECT_TRUE(obj.DeleteChars(1));
  EXPECT_EQ(0, obj.GetCharCount());
}

// A line is measured from the first character's ink start: when that ink
// starts right of the pen position (a positive glyph origin), the blank
// before it takes no room of the line, so a line that fits only without it
// is not broken; with the first character's usual origin it is.
TEST_F(TextEditTest, LineBreakMeasuresFromTheFirstInkStart) {
  for (BOOL bShifted : {FALSE, TRUE}) {
    SCOPED_TRACE(bShifted);
    CTextObj obj;
    Prepare(obj, "AAAA");
    CWxString* p = obj.GetPiece(0);
    ASSERT_EQ(4, p->GetSize());
    GLYPHMETRICS first, last;
    p->GetCharCell(0, first);
    p->GetCharCell(3, last);
    const int nStep = p->GetStep(0);
    ASSERT_GT(nStep, 4);
    // From the first ink start to the last ink end with the usual origin,
    // and a shift of the first ink by most of a character.
    const int nNeeded = 3 * nStep + last.gmptGlyphOrigin.x + (int)last.gmBlackBoxX - first.gmptGlyphOrigin.x;
    const int nShift = nStep * 3 / 4;
    if (bShifted) p->m_Metrics[0].gmptGlyphOrigin.x += nShift;
    CTextSegmentArray segments;
    TEXT_SEGMENT seg = {0, nNeeded - nShift / 2, FALSE};
    segments.Add(seg);
    const int nNext = obj.BreakLine(0, segments);
    if (bShifted)
      EXPECT_EQ(obj.GetCharCount(), nNext) << "the whole line fits";
    else
      EXPECT_EQ(3, nNext) << "the fourth character goes to the next line";
  }
}

TEST_F(TextEditTest, CaretKeysFollowTheWritingAngle) {
  struct {
    int nAngle;
    BOOL bVertical;
    UINT nKey;
    BOOL bCtrl;
    int nFrom, nTo;
  } cases[] = {
      {0, FALSE, VK_RIGHT, FALSE, 2, 3},  {0, FALSE, VK_LEFT, FALSE, 2, 1},  {180, FALSE, VK_RIGHT, FALSE, 2, 1},
      {180, FALSE, VK_LEFT, FALSE, 2, 3}, {0, TRUE, VK_DOWN, FALSE, 2, 3},   {0, TRUE, VK_UP, FALSE, 2, 1},
      {270, FALSE, VK_UP, FALSE, 2, 3},   {90, FALSE, VK_DOWN, FALSE, 2, 3}, {0, FALSE, VK_RIGHT, TRUE, 0, 3},
      {0, FALSE, VK_LEFT, TRUE, 7, 6},    {0, FALSE, VK_LEFT, TRUE, 6, 3},   {0, FALSE, VK_HOME, FALSE, 9, 6},
      {0, FALSE, VK_HOME, FALSE, 5, 0},   {0, FALSE, VK_END, FALSE, 1, 5},   {0, FALSE, VK_END, FALSE, 7, 11},
      {0, FALSE, VK_END, TRUE, 0, 11},    {0, FALSE, VK_HOME, TRUE, 10, 0},  {0, FALSE, VK_LEFT, FALSE, 0, 0},
  };
  for (const auto& c : cases) {
    CTextObj obj;
    Prepare(obj, "ab cd\rfg hi");
    obj.m_nAngle = c.nAngle;
    obj.m_bVertical = c.bVertical;
    obj.Layout(FALSE, 0, TRUE);
    obj.SetCaret(NULL, c.nFrom);
    EXPECT_EQ(c.nTo, obj.MoveCaret(NULL, c.nKey, FALSE, c.bCtrl))
        << "angle " << c.nAngle << " vertical " << c.bVertical << " key " << c.nKey << " from " << c.nFrom;
  }
  // Shift extends the selection from its start.
  CTextObj obj;
  Prepare(obj, "abcd");
  obj.SetCaret(NULL, 1);
  obj.MoveCaret(NULL, VK_RIGHT, TRUE, FALSE);
  obj.MoveCaret(NULL, VK_RIGHT, TRUE, FALSE);
  EXPECT_EQ(1, obj.m_nSelStart);
  EXPECT_EQ(3, obj.m_nSelEnd);
  EXPECT_EQ(3, obj.m_nCaret);
}

TEST_F(TextEditTest, CaretMovesBetweenLines) {
  CTextObj obj;
  Prepare(obj, "abcd\refgh\rijkl");
  obj.Layout(FALSE, 0, TRUE);
  obj.SetCaret(NULL, 7);  // after "ef"
  EXPECT_EQ(12, obj.MoveCaret(NULL, VK_DOWN, FALSE, FALSE));
  EXPECT_EQ(7, obj.MoveCaret(NULL, VK_UP, FALSE, FALSE));
  EXPECT_EQ(2, obj.MoveCaret(NULL, VK_UP, FALSE, FALSE));
}

TEST_F(TextEditTest, DeletingASelectionIsOneUndoStep) {
  CWxDoc* pDoc = new CWxDoc;
  ASSERT_TRUE(pDoc->OnNewDocument());
  CTextObj* pText = new CTextObj(RECT{100, 100, 3100, 600});
  Prepare(*pText, "hello world");
  pDoc->AddObject(pText, FALSE, NULL);
  pText->m_bEditing = TRUE;
  pText->m_nSelStart = 5;
  pText->m_nSelEnd = 11;
  pText->DeleteSelection();
  EXPECT_EQ("hello", Chars(*pText));
  CUndoList& undo = pDoc->GetCurrentPage()->m_undo;
  EXPECT_EQ(1208, undo.GetUndoStepId());
  EXPECT_TRUE(g_bNewUndoStep);
  ASSERT_EQ(1, undo.Undo(1));
  CTextObj* pBack = (CTextObj*)pDoc->GetObjectList()->GetHeadObj();
  EXPECT_EQ("hello world", Chars(*pBack));
  ASSERT_EQ(1, undo.Redo(1));
  EXPECT_EQ("hello", Chars(*(CTextObj*)pDoc->GetObjectList()->GetHeadObj()));
  delete pDoc;
}

TEST_F(TextEditTest, SingleLineMetricsAreMeasuredAcross) {
  CTextObj obj;
  Prepare(obj, "abc");
  obj.m_bVertical = TRUE;
  obj.Layout(FALSE, 0, TRUE);
  CWxString out;
  ASSERT_TRUE(obj.GetSingleLineMetrics(&out, FALSE));
  EXPECT_EQ(3 * 60, out.m_nAdvance) << "three cells of 600/1000 em at 10 pt, written across";
  EXPECT_GT(out.m_nHeight, 0);
  EXPECT_TRUE(obj.GetPiece(0)->m_bVertical) << "the piece keeps its direction";
  obj.InsertChar(13, NULL);
  obj.InsertChar('d', NULL);
  EXPECT_FALSE(obj.GetSingleLineMetrics(&out, FALSE));
  // Every piece takes one format.
  obj.SetAllFormats(NULL, MonoFormat(200));
  for (int n = 0; n < obj.GetPieceCount(); ++n) EXPECT_EQ(200, obj.GetPiece(n)->m_Format.nPointSize);
}

// Selecting clamps the range, puts the caret at its end and takes the
// format before the caret; dragging moves the selection end to the
// character under the point; publishing also makes it the panel's default.
TEST_F(TextEditTest, SelectionTakesTheFormatBeforeTheCaret) {
  CTextObj obj;
  Prepare(obj, "abc");
  obj.m_fmtFont = MonoFormat(200);
  Type(obj, "def");
  obj.Layout(FALSE, 0, TRUE);
  ASSERT_EQ(2, obj.GetPieceCount());
  struct {
    int a, b;
    int nStart, nEnd, nSize;
  } cases[] = {{-5, 2, 0, 2, 100}, {4, 99, 4, 6, 200}, {0, 0, 0, 0, 100}};
  for (const auto& c : cases) {
    obj.m_fmtFont = MonoFormat(150);
    obj.SelectRange(NULL, c.a, c.b);
    EXPECT_EQ(c.nStart, obj.m_nSelStart) << c.a;
    EXPECT_EQ(c.nEnd, obj.m_nSelEnd) << c.a;
    EXPECT_EQ(c.nEnd, obj.m_nCaret) << c.a;
    EXPECT_EQ(c.nSize, obj.m_fmtFont.nPointSize) << "format before the caret, the first piece at 0";
  }
  // Extending from caret 1 to the point of character 4.
  obj.SetCaret(NULL, 1);
  SIZE size;
  POINT pos;
  obj.GetCaretRect(NULL, size, pos, 4);
  obj.ExtendSelectionTo(NULL, POINT{pos.x + 1, pos.y + size.cy / 2});
  EXPECT_EQ(1, obj.m_nSelStart);
  EXPECT_EQ(4, obj.m_nSelEnd);
  EXPECT_EQ(4, obj.m_nCaret);
  // Publishing makes the caret's format the panel's default.
  obj.SetCaret(NULL, 6);
  obj.PickUpCaretFormat(TRUE);
  FONT_FORMAT def;
  GetFontPanel()->GetSingleByteFormat(def);
  EXPECT_EQ(200, def.nPointSize);
  // A placeholder keeps the current format.
  obj.m_fmtFont = MonoFormat(150);
  obj.m_bPlaceholder = TRUE;
  obj.PickUpCaretFormat(FALSE);
  EXPECT_EQ(150, obj.m_fmtFont.nPointSize);
}

// An empty text of kind 0 (or one whose frame follows its text) goes to the
// top-left corner of the printable area, an empty frame sized from it;
// texts with characters or of kind 3 stay.
TEST_F(TextEditTest, EmptyTextFitsToTheSheet) {
  CWxDoc* pDoc = new CWxDoc;
  ASSERT_TRUE(pDoc->OnNewDocument());
  RECT rcPage, rcArea;
  pDoc->GetLayoutRect(&rcPage, &rcArea, TRUE);
  ASSERT_FALSE(::IsRectEmpty(&rcArea));
  struct {
    int nKind;
    BOOL bFollows;
    const char* psz;
    RECT rc;
    BOOL bDone;
  } cases[] = {{0, FALSE, "", {3000, 3000, 3000, 3000}, TRUE},  {1, TRUE, "", {3000, 3000, 3000, 3000}, TRUE},
               {0, FALSE, "", {3000, 3000, 3500, 3400}, TRUE},  {3, TRUE, "", {3000, 3000, 3000, 3000}, FALSE},
               {1, FALSE, "", {3000, 3000, 3000, 3000}, FALSE}, {0, FALSE, "x", {3000, 3000, 3500, 3400}, FALSE}};
  for (const auto& c : cases) {
    CTextObj* pText = new CTextObj(c.rc);
    pDoc->AddObject(pText, FALSE, NULL);
    pText->m_fmtFont = MonoFormat(100);
    if (*c.psz) pText->SetText(c.psz, 0);
    pText->m_rect = c.rc;
    pText->m_nFrameKind = c.nKind;
    pText->m_bFrameFollowsText = c.bFollows;
    EXPECT_EQ(c.bDone, pText->FitEmptyToSheet(NULL)) << c.nKind << c.bFollows << c.psz;
    const RECT rc = pText->GetNormalizedRect();
    if (c.bDone) {
      EXPECT_EQ(rcArea.left, rc.left) << c.nKind;
      EXPECT_EQ(rcArea.top, rc.top) << c.nKind;
      EXPECT_LE(rc.right, rcArea.right) << c.nKind;
      EXPECT_LE(rc.bottom, rcArea.bottom) << c.nKind;
      EXPECT_FALSE(pText->m_bVertical) << "a page is no turned narrow tape";
    } else {
      EXPECT_EQ(c.rc.left, rc.left) << c.nKind;
      EXPECT_EQ(c.rc.top, rc.top) << c.nKind;
    }
  }
  delete pDoc;
}

// Selected characters become one upright inline box holding them in their
// formats; a format given to the box reaches all of them; the box in a
// selection gives them back in place.
TEST_F(TextEditTest, InlineBoxTakesAndGivesBackCharacters) {
  CTextObj obj;
  Prepare(obj, "abcdef");
  obj.m_fmtFont = MonoFormat(150);
  obj.SetCaret(NULL, 2);
  obj.InsertChar('X', NULL);  // "abXcdef", X in another size
  obj.m_bEditing = TRUE;
  obj.m_nSelStart = 1;
  obj.m_nSelEnd = 4;
  ASSERT_TRUE(obj.ToggleInlineBox());
  ASSERT_EQ(5, obj.GetCharCount());
  EXPECT_EQ(0, obj.GetChar(1));
  int nOffset;
  CWxString* p = obj.GetPiece(obj.FindPiece(1, &nOffset));
  ASSERT_TRUE(p->m_pObject != NULL && p->m_pObject->IsKindOf(RUNTIME_CLASS(CTextObj)));
  CTextObj* pBox = (CTextObj*)p->m_pObject;
  EXPECT_TRUE(pBox->m_bInlineBox);
  EXPECT_EQ(3, pBox->m_nFrameKind);
  EXPECT_EQ(5, pBox->m_logpen.lopnStyle);
  EXPECT_EQ("bXc", Chars(*pBox));
  for (int n = 0; n < pBox->GetPieceCount(); ++n) EXPECT_TRUE(pBox->GetPiece(n)->m_bNoVerticalFace);
  EXPECT_EQ(150, pBox->GetPiece(pBox->FindPiece(1, &nOffset))->m_Format.nPointSize) << "each keeps its format";
  EXPECT_EQ(&obj, pBox->m_pOwner);
  // A format the box takes goes to all its characters, which are measured
  // in it.
  const LONG nWidthBefore = pBox->GetNormalizedRect().right - pBox->GetNormalizedRect().left;
  EXPECT_EQ(0u, pBox->TakeFormat(MonoFormat(300)));
  for (int n = 0; n < pBox->GetPieceCount(); ++n) EXPECT_EQ(300, pBox->GetPiece(n)->m_Format.nPointSize);
  EXPECT_GT(pBox->GetNormalizedRect().right - pBox->GetNormalizedRect().left, nWidthBefore);
  // Back: the box in the selection is replaced by its characters.
  obj.m_nSelStart = 0;
  obj.m_nSelEnd = 3;
  EXPECT_FALSE(obj.ToggleInlineBox());
  EXPECT_EQ("abXcdef", Chars(obj));
  EXPECT_EQ(300, obj.GetPiece(obj.FindPiece(2, &nOffset))->m_Format.nPointSize);
  EXPECT_EQ(100, obj.GetPiece(obj.FindPiece(4, &nOffset))->m_Format.nPointSize);
  EXPECT_EQ(0, obj.m_nSelStart);
  EXPECT_EQ(5, obj.m_nSelEnd);
}

// A dropped symbol goes in at the caret in its face of the symbol set; the
// current format stays that of the text.
TEST_F(TextEditTest, DroppedSymbolKeepsTheTextFormat) {
  CTextObj obj;
  Prepare(obj, "ab");
  obj.SetCaret(NULL, 1);
  CSymbolObj symbol;
  symbol.m_strFontName = "WXT Symbols";
  symbol.m_nCode = 0x41;
  EXPECT_EQ(0, obj.DropSymbol(&symbol));
  EXPECT_EQ("aAb", Chars(obj));
  int nOffset;
  const FONT_FORMAT& ff = obj.GetPiece(obj.FindPiece(1, &nOffset))->m_Format;
  EXPECT_EQ(SYMBOL_CHARSET, ff.lf.lfCharSet);
  EXPECT_STREQ("WXT Symbols", ff.lf.lfFaceName);
  EXPECT_STREQ("WXT Solo", obj.m_fmtFont.lf.lfFaceName);
  EXPECT_EQ(2, obj.m_nCaret);
  EXPECT_STREQ("WXT Solo", obj.GetPiece(obj.FindPiece(2, &nOffset))->m_Format.lf.lfFaceName);
}

class Cp932TextEditTest : public TextEditTest {};

TEST_F(Cp932TextEditTest, RestylingSplitsSingleAndDoubleByteCharacters) {
  ASSERT_TRUE(g_bMultiByteMode);
  FONT_FORMAT mb;
  m_pPanel->GetMultiByteFormat(mb);
  ASSERT_EQ(2, IsMultiByteCharSet(mb));
  CTextObj obj;
  obj.m_rect = RECT{1000, 1000, 4000, 2000};
  obj.SetFrameMode(1);
  obj.m_fmtFont = mb;
  // "ab", HIRAGANA A and "c" typed into one multi-byte piece.
  obj.InsertString(
      "ab\x82\xa0"
      "c");
  ASSERT_EQ(4, obj.GetCharCount());
  ASSERT_EQ(1, obj.GetPieceCount());
  obj.m_bEditing = TRUE;
  obj.m_nSelStart = 0;
  obj.m_nSelEnd = 4;
  CFontStatus status;
  status.m_strFace = "WXT Solo";
  status.m_nStyle = 2;  // bold
  obj.ApplyAttributesToRange(0x100, 1, &status);
  ASSERT_EQ(3, obj.GetPieceCount());
  EXPECT_STREQ("WXT Solo", obj.GetPiece(0)->m_Format.lf.lfFaceName);
  EXPECT_TRUE(obj.GetPiece(0)->m_Format.IsBold());
  EXPECT_STREQ(mb.lf.lfFaceName, obj.GetPiece(1)->m_Format.lf.lfFaceName) << "double-byte keeps its face";
  EXPECT_STREQ("WXT Solo", obj.GetPiece(2)->m_Format.lf.lfFaceName);
  EXPECT_EQ(2, obj.GetPiece(0)->GetSize());
  EXPECT_EQ(0, obj.m_nSelStart);
  EXPECT_EQ(4, obj.m_nSelEnd);
}

}  // namespace
