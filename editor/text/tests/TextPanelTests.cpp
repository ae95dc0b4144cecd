// The text settings: what a fresh profile gives, what the profile keeps and
// ignores, the writing direction switched through the status record, the
// settings of an object inserted by command, and the property sheet's pages
// taken back.
#include <gtest/gtest.h>

#include <string.h>

#include "editor/document/WxDoc.h"
#include "editor/text/FontDlg.h"
#include "editor/text/ProhibitChars.h"
#include "editor/text/TextDlg.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextPanel.h"
#include "editor/text/tests/FontTestFixture.h"

namespace {

BOOL Holds(const CArray<WCHAR, WCHAR>& set, WORD c) {
  for (INT_PTR i = 0; i < set.GetSize(); ++i)
    if ((WORD)set[i] == c) return TRUE;
  return FALSE;
}

class TextPanelTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    m_top.Copy(g_TopProhibitChars);
    m_end.Copy(g_EndProhibitChars);
    g_TopProhibitChars.RemoveAll();
    g_EndProhibitChars.RemoveAll();
  }
  void TearDown() override {
    g_TopProhibitChars.Copy(m_top);
    g_EndProhibitChars.Copy(m_end);
    FontTest::TearDown();
  }
  CArray<WCHAR, WCHAR> m_top, m_end;
};

TEST_F(TextPanelTest, FreshProfileDefaults) {
  CTextPanel* p = GetTextPanel();
  EXPECT_EQ(3, p->m_nHAlign);
  EXPECT_EQ(3, p->m_nFrameKind);
  EXPECT_EQ(0, p->m_Options.m_bFontAspect) << "set 3";
  const TEXT_OPTIONS set3 = p->GetDefOption(3);
  EXPECT_EQ(0, memcmp(&p->m_Options, &set3, sizeof(TEXT_OPTIONS)));
  EXPECT_TRUE(Holds(g_TopProhibitChars, ')'));
  EXPECT_TRUE(Holds(g_TopProhibitChars, '!'));
  EXPECT_TRUE(Holds(g_EndProhibitChars, '('));
  EXPECT_FALSE(Holds(g_EndProhibitChars, '?')) << "characters the code page lacks are left out, not made '?'";
  // Set 0 adjusts its frame exactly when it does not shrink; set 1 avoids
  // pictures.
  EXPECT_EQ(0, p->GetDefOption(0).m_bAdjustFrame);
  EXPECT_EQ(1, p->GetDefOption(1).m_bAvoidImages);
  EXPECT_EQ(1, p->GetDefOption(4).m_bAutoLF);
  // A new text object takes the panel's set 3.
  CTextObj obj;
  EXPECT_EQ(0, obj.m_Options.m_bFontAspect);
}

// The numbering marker is loaded once, by the first panel, and stays while
// other panels come and go.
TEST_F(TextPanelTest, NumberMarkerBelongsToTheFirstPanel) {
  GetTextPanel();
  HBITMAP hMarker = CTextPanel::GetNumberMarker();
  ASSERT_TRUE(hMarker != NULL);
  {
    CTextPanel other;
    EXPECT_EQ(hMarker, CTextPanel::GetNumberMarker());
  }
  BITMAP bm;
  EXPECT_NE(0, ::GetObject(hMarker, sizeof bm, &bm)) << "still a live bitmap";
  EXPECT_EQ(hMarker, CTextPanel::GetNumberMarker());
}

TEST_F(TextPanelTest, ProfileKeepsWhatItReads) {
  CTextPanel* p = GetTextPanel();
  p->m_bVertical = TRUE;
  p->m_nHAlign = 1;
  p->m_nLinePitch = 25;
  p->m_DefOptions[1].m_bTextShrink = 1;  // fixed for set 1
  p->m_DefOptions[3].m_bFontAspect = 1;  // read for set 3
  p->m_Options.m_bAvoidImages = 1;
  p->m_Options.m_bFontAspect = 1;
  p->m_Options.m_bAdjustFrame = 1;
  p->m_Options.m_bTextShrink = p->m_Options.m_bAutoLF = 1;  // not stored
  g_TopProhibitChars.Add('%');
  p->SaveSettings();
  EXPECT_EQ(1u, AfxGetApp()->GetProfileInt("Objects\\Text", "Orientation", 7));
  EXPECT_EQ(1u, AfxGetApp()->GetProfileInt("Objects\\Text\\DefOption1", "Text Shrink", 7));
  g_TopProhibitChars.RemoveAll();
  CTextPanel back;
  back.LoadSettings();
  EXPECT_FALSE(back.m_bVertical) << "the direction is not read";
  EXPECT_EQ(1, back.m_nHAlign);
  EXPECT_EQ(25, back.m_nLinePitch);
  EXPECT_EQ(0, back.GetDefOption(1).m_bTextShrink);
  EXPECT_EQ(1, back.GetDefOption(3).m_bFontAspect);
  EXPECT_TRUE(Holds(g_TopProhibitChars, '%'));
  // The three option words come back as the user left them, the two that
  // are not stored as 0, and the kind as 3.
  EXPECT_EQ(1, back.m_Options.m_bAvoidImages);
  EXPECT_EQ(1, back.m_Options.m_bFontAspect);
  EXPECT_EQ(1, back.m_Options.m_bAdjustFrame);
  EXPECT_EQ(0, back.m_Options.m_bTextShrink);
  EXPECT_EQ(0, back.m_Options.m_bAutoLF);
  EXPECT_EQ(3, back.m_nFrameKind);
  // Written with one set of values and read back with another.
  back.m_Options.m_bAvoidImages = back.m_Options.m_bFontAspect = back.m_Options.m_bAdjustFrame = 0;
  back.SaveSettings();
  CTextPanel again;
  again.LoadSettings();
  EXPECT_EQ(0, again.m_Options.m_bAvoidImages + again.m_Options.m_bFontAspect + again.m_Options.m_bAdjustFrame);
}

TEST_F(TextPanelTest, StatusTurnsTheFrameAboutItsCorner) {
  CWxDoc* pDoc = new CWxDoc;
  ASSERT_TRUE(pDoc->OnNewDocument());
  CTextObj* pText = new CTextObj(RECT{1000, 1000, 3000, 1500});
  pText->SetFrameMode(1);
  pText->m_bFrameFollowsText = FALSE;
  pText->m_bVertical = TRUE;
  pText->SetText("abc", 0);
  pDoc->AddObject(pText, FALSE, NULL);
  CTextStatus status;
  status.m_bVertical = FALSE;
  EXPECT_TRUE(pText->SetAttributes(0x200, 0x10, (CWxPanel*)(CObject*)&status));
  EXPECT_FALSE(pText->m_bVertical);
  const RECT rc = pText->GetNormalizedRect();
  EXPECT_EQ(1000, rc.left);
  EXPECT_EQ(1000, rc.top);
  EXPECT_EQ(500, rc.right - rc.left);
  EXPECT_EQ(2000, rc.bottom - rc.top);
  EXPECT_FALSE(pText->GetPiece(0)->m_bVertical);
  // A status without valid option words gives the panel's set of its kind.
  status.m_nFrameKind = 4;
  status.m_bValid = FALSE;
  pText->SetAttributes(0x200, 0x20, (CWxPanel*)(CObject*)&status);
  EXPECT_EQ(4, pText->m_nFrameKind);
  EXPECT_EQ(1, pText->m_Options.m_bAutoLF);
  delete pDoc;
}

TEST_F(TextPanelTest, InsertedByCommand) {
  struct {
    int nCommand;
    int nSizeBefore, nSize;
    int nKind;
  } cases[] = {{17650, 300, 200, 0}, {17650, 50, 80, 0}, {17662, 300, 140, 1}};
  for (const auto& c : cases) {
    CTextObj obj(RECT{100, 200, 150, 250});
    obj.m_fmtFont.SetSize(c.nSizeBefore);
    obj.InitForInsert(NULL, c.nCommand, FALSE);
    EXPECT_EQ(c.nSize, obj.m_fmtFont.nPointSize) << c.nCommand;
    EXPECT_EQ(c.nKind, obj.m_nFrameKind) << c.nCommand;
    const RECT rc = obj.GetNormalizedRect();
    EXPECT_EQ(100, rc.left);
    EXPECT_EQ(200, rc.top);
    EXPECT_EQ(10 * c.nSize, rc.right - rc.left) << c.nCommand;
    EXPECT_EQ(c.nSize, rc.bottom - rc.top) << c.nCommand;
    EXPECT_EQ(5, obj.m_logpen.lopnStyle);
    EXPECT_EQ(1u, obj.m_logbrush.lbStyle);
  }
}

INT_PTR AcceptTextPage(CWxPropertySheet&, CTextDlg* pText, CFontDlg* pFont) {
  if (pText == NULL || pFont == NULL) return IDABORT;
  pText->m_nHAlign = 2;
  pText->m_nCharPitch = 20;
  return IDOK;
}
INT_PTR AcceptFontPage(CWxPropertySheet&, CTextDlg* pText, CFontDlg* pFont) {
  if (pText == NULL || pFont == NULL) return IDABORT;
  pFont->m_strSize = "24";
  return IDOK;
}
INT_PTR CancelBothPages(CWxPropertySheet& sheet, CTextDlg* pText, CFontDlg* pFont) {
  AcceptTextPage(sheet, pText, pFont);
  AcceptFontPage(sheet, pText, pFont);
  return IDCANCEL;
}

// The property sheet gives the object the values of the pages that were
// changed and answers which; a cancelled sheet changes nothing.
TEST_F(TextPanelTest, PropertySheetTakesBackChangedPages) {
  struct {
    CTextObj::PFN_RUN_TEXT_SHEET pfn;
    DWORD dwMask;
    int nHAlign, nCharPitch, nSize;
  } cases[] = {
      {AcceptTextPage, 0x200, 2, 20, 100}, {AcceptFontPage, 0x100, 0, 0, 240}, {CancelBothPages, 0, 0, 0, 100}};
  for (const auto& c : cases) {
    CWxDoc* pDoc = new CWxDoc;
    ASSERT_TRUE(pDoc->OnNewDocument());
    CTextObj* pText = new CTextObj(RECT{1000, 1000, 3000, 1500});
    pText->SetFrameMode(1);
    pText->m_bFrameFollowsText = FALSE;
    pText->m_fmtFont.SetSize(100);
    pText->SetText("abc", 0);
    pDoc->AddObject(pText, FALSE, NULL);
    pText->m_nHAlign = 0;
    pText->m_nArrowBegin = 2;
    pText->m_nArrowEnd = 3;
    CTextObj::PFN_RUN_TEXT_SHEET pOld = CTextObj::SetTextSheetRunner(c.pfn);
    BOOL bChanged = -1;
    EXPECT_EQ(c.dwMask, pText->RunPropertySheet(33201, &bChanged));
    CTextObj::SetTextSheetRunner(pOld);
    EXPECT_EQ(c.dwMask != 0, bChanged);
    EXPECT_EQ(c.nHAlign, pText->m_nHAlign);
    EXPECT_EQ(c.nCharPitch, pText->m_nCharPitch);
    // An accepted sheet leaves the text without arrows.
    EXPECT_EQ(c.dwMask != 0 ? 0 : 2, pText->m_nArrowBegin);
    EXPECT_EQ(c.dwMask != 0 ? 0 : 3, pText->m_nArrowEnd);
    for (int n = 0; n < pText->GetPieceCount(); ++n)
      EXPECT_EQ(c.nSize, pText->GetPiece(n)->m_Format.nPointSize) << c.dwMask;
    CString s;
    pText->GetText(s);
    EXPECT_STREQ("abc", s);
    delete pDoc;
  }
}

INT_PTR AcceptTextPageAlone(CWxPropertySheet&, CTextDlg* pText, CFontDlg* pFont) {
  if (pText == NULL || pFont != NULL) return IDABORT;
  pText->m_nHAlign = 2;
  return IDOK;
}

// Editing a text's properties runs the sheet with the text page even for a
// text outside any document, and tells whether something changed.
TEST_F(TextPanelTest, EditPropertiesRunsTheTextPage) {
  CTextObj text(RECT{0, 0, 2000, 500});
  text.SetText("abc", 0);
  text.m_nHAlign = 0;
  CTextObj::PFN_RUN_TEXT_SHEET pOld = CTextObj::SetTextSheetRunner(AcceptTextPageAlone);
  EXPECT_TRUE(text.EditProperties());
  EXPECT_EQ(2, text.m_nHAlign);
  CTextObj::SetTextSheetRunner(CancelBothPages);
  EXPECT_FALSE(text.EditProperties());
  CTextObj::SetTextSheetRunner(pOld);
}

class Cp932TextPanelTest : public TextPanelTest {};

TEST_F(Cp932TextPanelTest, ForbiddenSetsHoldDoubleByteMarks) {
  GetTextPanel();
  EXPECT_TRUE(Holds(g_TopProhibitChars, 0x8142)) << "ideographic full stop";
  EXPECT_TRUE(Holds(g_EndProhibitChars, 0x8175)) << "opening corner bracket";
}

}  // namespace
