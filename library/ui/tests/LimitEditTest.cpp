// The single-byte edit under code page 932: a double-byte character typed
// into it is dropped whole and the next single-byte character is kept.
#include <gtest/gtest.h>

#include "library/data/tests/LibTestFixture.h"
#include "library/ui/LimitEdit.h"

namespace {

class Cp932LimitEdit : public LibTest {};

std::string Typed(BOOL bDoubleByte, const std::vector<BYTE>& chars) {
  CWnd parent;
  parent.CreateEx(0, "STATIC", "parent", WS_POPUP, CRect(0, 0, 200, 100), NULL, 0);
  CLimitEdit edit;
  edit.m_bDoubleByte = bDoubleByte;
  edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 180, 20), &parent, 100);
  for (BYTE ch : chars) ::SendMessageA(edit.GetSafeHwnd(), WM_CHAR, ch, 1);
  char text[64] = "";
  ::GetWindowTextA(edit.GetSafeHwnd(), text, sizeof(text));
  edit.DestroyWindow();
  parent.DestroyWindow();
  return text;
}

TEST_F(Cp932LimitEdit, DropsADoubleByteCharacterWhole) {
  ASSERT_EQ(932u, ::GetACP());
  // 0x82 0xA0 is hiragana A in code page 932.
  EXPECT_EQ("A", Typed(FALSE, {0x82, 0xA0, 'A'}));
  EXPECT_EQ("AB", Typed(FALSE, {'A', 0x82, 0xA0, 'B'}));
  // With double-byte input allowed nothing is dropped.
  CLimitEdit edit;
  EXPECT_FALSE(edit.FilterChar(0x82));
  EXPECT_FALSE(edit.FilterChar(0xA0));
}

TEST(LimitEditLanguage, TableOfKeyboardLanguages) {
  const struct {
    WORD language;
    int index;
    UINT codePage;
    BYTE charSet;
  } kCases[] = {{0x0404, 1, 950, 136}, {0x0411, 2, 932, 128}, {0x0412, 3, 949, 129}, {0x0804, 4, 936, 134}};
  for (const auto& c : kCases) {
    int index = -1;
    UINT codePage = 0;
    BYTE charSet = 0;
    CLimitEdit::LookupLanguage(c.language, &index, &codePage, &charSet);
    EXPECT_EQ(c.index, index);
    EXPECT_EQ(c.codePage, codePage);
    EXPECT_EQ(c.charSet, charSet);
  }
  int index = -1;
  UINT codePage = 0;
  BYTE charSet = 0;
  CLimitEdit::LookupLanguage(0x0409, &index, &codePage, &charSet);
  EXPECT_EQ(0, index);
  EXPECT_EQ(::GetACP(), codePage);
  EXPECT_EQ(1, charSet);
}

}  // namespace
