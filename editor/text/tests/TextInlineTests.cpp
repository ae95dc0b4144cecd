// An inline text box (characters held as one upright object in a text)
// through every copy of its text: a clone, a page duplicated with the
// document, and the label saved and opened again. The saved label stays for
// the outside reader (check_inline_box_olefile.py).
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "editor/document/LayoutPage.h"
#include "editor/document/WxDoc.h"
#include "editor/text/TextObj.h"
#include "editor/text/tests/FontTestFixture.h"

namespace {

const char kMono[] = "WXT Solo";

class TextInlineTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    MakePanel();
  }
  // "abcdef" with "bc" made into an inline text box.
  static CTextObj* MakeTextWithBox() {
    CTextObj* pText = new CTextObj(RECT{100, 100, 2500, 500});
    pText->SetFrameMode(1);
    pText->m_bFrameFollowsText = FALSE;
    strcpy(pText->m_fmtFont.lf.lfFaceName, kMono);
    strcpy(pText->m_fmtFont.szFullName, kMono);
    pText->SetText("abcdef", 0);
    pText->m_nSelStart = 1;
    pText->m_nSelEnd = 3;
    pText->ToggleInlineBox();
    return pText;
  }
  // The inline text box at character 1, or null.
  static CTextObj* BoxOf(CTextObj* pText) {
    if (pText == NULL || pText->GetCharCount() != 5 || pText->GetChar(1) != 0) return NULL;
    int nOffset;
    CWxString* p = pText->GetPiece(pText->FindPiece(1, &nOffset));
    CWxObj* pObj = p ? p->GetInlineObject() : NULL;
    if (pObj == NULL || !pObj->IsKindOf(RUNTIME_CLASS(CTextObj))) return NULL;
    return (CTextObj*)pObj;
  }
  // The box is there, owned by this text, with its own two characters.
  static void ExpectBox(CTextObj* pText, CTextObj* pNotThis, const char* pszWhere) {
    SCOPED_TRACE(pszWhere);
    CTextObj* pBox = BoxOf(pText);
    ASSERT_NE(nullptr, pBox);
    EXPECT_NE(pNotThis, pBox);
    EXPECT_TRUE(pBox->m_bInlineBox);
    EXPECT_EQ(pText, pBox->m_pOwner);
    CString s;
    pBox->GetText(s);
    EXPECT_STREQ("bc", s);
    pText->GetText(s);
    EXPECT_STREQ("abcdef", s);
  }
};

}  // namespace

TEST_F(TextInlineTest, BoxIsClonedWithItsText) {
  CTextObj* pText = MakeTextWithBox();
  CTextObj* pBox = BoxOf(pText);
  ASSERT_NE(nullptr, pBox);
  CWxObj* pClone = pText->Clone();
  ASSERT_TRUE(pClone->IsKindOf(RUNTIME_CLASS(CTextObj)));
  ExpectBox((CTextObj*)pClone, pBox, "clone");
  // A clone of the clone, with the first one gone: nothing is shared.
  delete pText;
  CWxObj* pSecond = pClone->Clone();
  delete pClone;
  ExpectBox((CTextObj*)pSecond, NULL, "clone of a clone");
  // Characters copied into another text take a box of their own.
  CTextObj other(RECT{0, 0, 1000, 300});
  other.SetText("z", 0);
  other.SetCaret(NULL, 1);
  other.CopyCharsFrom((CTextObj*)pSecond, 1);
  EXPECT_EQ(6, other.GetCharCount());
  int nOffset;
  CWxString* p = other.GetPiece(other.FindPiece(2, &nOffset));
  ASSERT_NE(nullptr, p);
  ASSERT_NE(nullptr, p->GetInlineObject());
  EXPECT_NE(BoxOf((CTextObj*)pSecond), p->GetInlineObject());
  EXPECT_EQ(&other, p->GetInlineObject()->m_pOwner);
  delete pSecond;
}

TEST_F(TextInlineTest, BoxSurvivesPageCopySaveAndOpen) {
  char szExe[MAX_PATH];
  ::GetModuleFileNameA(NULL, szExe, MAX_PATH);
  std::string dir(szExe);
  dir = dir.substr(0, dir.rfind('\\')) + "\\text_out";
  ::CreateDirectoryA(dir.c_str(), NULL);
  const std::string path = dir + "\\inlinebox.lbl";

  CWxDoc* pDoc = new CWxDoc;
  ASSERT_TRUE(pDoc->OnNewDocument());
  CTextObj* pText = MakeTextWithBox();
  pDoc->AddObject(pText, FALSE, NULL);
  CLayoutPageList* pPages = pDoc->GetPageList();
  CLayoutPage* pCopy = pPages->AddPage(pPages->GetPage(0));
  ASSERT_NE(nullptr, pCopy);
  ASSERT_EQ(1, pCopy->m_objects.GetCount());
  ExpectBox((CTextObj*)pCopy->m_objects.GetHeadObj(), BoxOf(pText), "duplicated page");
  ASSERT_TRUE(pDoc->OnSaveDocument(path.c_str()));
  delete pDoc;

  CWxDoc* pLoaded = new CWxDoc;
  ASSERT_TRUE(pLoaded->OnOpenDocument(path.c_str()));
  ASSERT_EQ(2, pLoaded->GetPageList()->GetCount());
  for (int n = 0; n < 2; ++n) {
    CLayoutPage* pPage = pLoaded->GetPageList()->GetPage(n);
    ASSERT_EQ(1, pPage->m_objects.GetCount());
    CWxObj* pObj = pPage->m_objects.GetHeadObj();
    ASSERT_TRUE(pObj->IsKindOf(RUNTIME_CLASS(CTextObj)));
    ExpectBox((CTextObj*)pObj, NULL, n == 0 ? "opened, first page" : "opened, second page");
  }
  delete pLoaded;  // the box read twice is owned once
}
