// The owner-drawn list: keyboard and mouse selection, selection clamping,
// texts, and the copied picture's cell grid as the parent draws it.
#include <gtest/gtest.h>

#include <vector>

#include "editor/ui/ListWnd.h"
#include "editor/ui/tests/EdProfileFixture.h"

namespace {

const UINT kListId = 3151;

// A hidden parent that draws every item as a solid colour made from its
// index and records the list's notifications.
class CListTestParent : public CWnd {
 public:
  BOOL CreateHidden() {
    return CreateEx(0, AfxRegisterWndClass(0), "list parent", WS_POPUP, CRect(0, 0, 400, 400), NULL, 0);
  }
  static COLORREF ItemColor(int n) { return RGB(10 + n * 20, 200 - n * 10, 50 + n * 5); }
  std::vector<int> m_codes;
  std::vector<UINT> m_drawStates;

 protected:
  afx_msg void OnDrawItem(int, LPDRAWITEMSTRUCT lpDIS) {
    HBRUSH hBrush = ::CreateSolidBrush(ItemColor((int)lpDIS->itemID));
    ::FillRect(lpDIS->hDC, &lpDIS->rcItem, hBrush);
    ::DeleteObject(hBrush);
    m_drawStates.push_back(lpDIS->itemState);
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (LOWORD(wParam) == kListId && lParam != 0) {
      m_codes.push_back(HIWORD(wParam));
      return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CListTestParent, CWnd)
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

class ListWnd : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    ASSERT_TRUE(m_parent.CreateHidden());
  }
  void TearDown() override {
    m_list.DestroyWindow();
    m_parent.DestroyWindow();
    EdProfileTest::TearDown();
  }
  // A list of cx x cy client pixels.
  void MakeList(int nCount, int nColumns, int nRows, int cx, int cy) {
    ASSERT_TRUE(m_list.Create(0, WS_CHILD | WS_VISIBLE, CRect(0, 0, cx, cy), &m_parent, kListId));
    CRect rcClient;
    m_list.GetClientRect(&rcClient);
    ASSERT_EQ(cx, rcClient.Width());
    m_list.SetItemCount(nCount, nColumns, nRows, TRUE);
    m_list.SetCurSel(0);
  }
  CListTestParent m_parent;
  CListWnd m_list;
};

TEST_F(ListWnd, KeysMoveTheSelectionWithinTheGrid) {
  struct Case {
    int nCount, nColumns, nFrom;
    UINT nKey;
    int nTo;
  } cases[] = {
      {5, 2, 3, VK_DOWN, 3},                            // no item below in column 1
      {5, 2, 2, VK_DOWN, 4},   {5, 2, 4, VK_RIGHT, 4},  // past the end: same column, last row that has it
      {5, 2, 1, VK_LEFT, 0},   {8, 4, 1, VK_UP, 1},     // first row: stays in its column
      {8, 4, 1, VK_END, 7},    {8, 4, 6, VK_HOME, 0},   {20, 2, 1, VK_NEXT, 5},  // a page is rows x columns (2 x 2)
      {20, 2, 5, VK_PRIOR, 1}, {20, 2, 2, VK_PRIOR, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nCount << " items, " << c.nColumns << " columns, " << c.nFrom << " key "
                                    << c.nKey);
    m_list.DestroyWindow();
    MakeList(c.nCount, c.nColumns, 2, 200, 200);
    m_list.SetCurSel(c.nFrom);
    m_parent.m_codes.clear();
    m_list.SendMessage(WM_KEYDOWN, c.nKey, 0);
    EXPECT_EQ(c.nTo, m_list.GetCurSel());
    // The selection-changed notice only when the selection moved.
    EXPECT_EQ(c.nTo != c.nFrom ? 1u : 0u, m_parent.m_codes.size());
    // The new item is in view.
    int nTop = m_list.GetTopRow();
    EXPECT_TRUE(c.nTo / c.nColumns >= nTop && c.nTo / c.nColumns < nTop + 2) << nTop;
  }
}

TEST_F(ListWnd, SetCurSelClampsAndScrollsTheSelectionIntoTheLastRow) {
  MakeList(7, 2, 2, 200, 200);
  m_list.SetCurSel(-5);
  EXPECT_EQ(0, m_list.GetCurSel());
  EXPECT_EQ(0, m_list.GetTopRow());
  m_list.SetCurSel(100);
  EXPECT_EQ(6, m_list.GetCurSel());
  EXPECT_EQ(2, m_list.GetTopRow());  // row 3 is the last visible of two
  m_list.SetItemCount(0, 2, 2, TRUE);
  m_list.SetCurSel(3);
  EXPECT_EQ(-1, m_list.GetCurSel());
}

TEST_F(ListWnd, ClicksSelectItemsAndAlwaysNotify) {
  MakeList(5, 2, 3, 200, 300);  // cells of 100 x 100
  m_list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 150));
  EXPECT_EQ(3, m_list.GetCurSel());
  // An empty cell after the last item: the selection stays, the notice
  // comes all the same.
  m_list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 250));
  EXPECT_EQ(3, m_list.GetCurSel());
  m_list.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(50, 50));
  EXPECT_EQ((std::vector<int>{LISTWND_SELCHANGE, LISTWND_SELCHANGE, LISTWND_DBLCLK}), m_parent.m_codes);
}

TEST_F(ListWnd, TextsAreOwnedSortedAndFound) {
  MakeList(4, 2, 2, 200, 200);
  const char* names[] = {"delta", "Bravo", "alpha", "Charlie"};
  for (int i = 0; i < 4; ++i) m_list.SetItemText(i, names[i]);
  m_list.SortByText(4);
  std::vector<std::string> got;
  for (int i = 0; i < 4; ++i) {
    CString s;
    m_list.GetItemText(i, s);
    got.push_back((LPCSTR)s);
  }
  EXPECT_EQ((std::vector<std::string>{"alpha", "Bravo", "Charlie", "delta"}), got);
  EXPECT_EQ(2, m_list.FindItemText(0, "CHARLIE"));
  EXPECT_EQ(2, m_list.GetCurSel());
  EXPECT_EQ(-1, m_list.FindItemText(3, "alpha"));
  EXPECT_EQ(0, m_list.GetCurSel());
  // An item holding plain data has no text.
  m_list.SetItemData(1, 12345);
  CString s;
  m_list.GetItemText(1, s);
  EXPECT_TRUE(s.IsEmpty());
}

TEST_F(ListWnd, CopiedPictureHoldsEveryItemInItsCell) {
  struct Case {
    const char* pszStored;
    int nZoom;
  } zooms[] = {{NULL, 150}, {"5", 10}, {"5000", 1000}, {"80", 80}};
  for (const Case& c : zooms) {
    ::RegDeleteTreeA(HKEY_CURRENT_USER, UserKey("Settings").c_str());
    if (c.pszStored) App()->WriteProfileInt("Settings", "CopyListZoom", atoi(c.pszStored));
    EXPECT_EQ(c.nZoom, CListWnd::GetCopyZoom()) << (c.pszStored ? c.pszStored : "(none)");
  }

  MakeList(7, 3, 2, 300, 200);
  CRect rcCell = m_list.GetCellRect();  // the client less the scroll bar, by the grid
  int cx = ::MulDiv(rcCell.Width(), 150, 100), cy = ::MulDiv(rcCell.Height(), 150, 100);
  ASSERT_GT(cx, 100);
  m_parent.m_drawStates.clear();
  HBITMAP hBitmap = m_list.RenderItemsBitmap(150);
  ASSERT_NE(nullptr, hBitmap);
  BITMAP bm;
  ASSERT_NE(0, ::GetObjectA(hBitmap, sizeof(bm), &bm));
  EXPECT_EQ(3 * cx, bm.bmWidth);                               // 3 cells across
  EXPECT_EQ(3 * cy, bm.bmHeight);                              // ceil(7 / 3) rows
  EXPECT_EQ(std::vector<UINT>(7, 0u), m_parent.m_drawStates);  // drawn unselected
  HDC hMem = ::CreateCompatibleDC(NULL);
  HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
  for (int i = 0; i < 9; ++i) {
    int x = (i % 3) * cx, y = (i / 3) * cy;
    COLORREF expected = i < 7 ? CListTestParent::ItemColor(i) : RGB(255, 255, 255);
    // The cell's corners and centre: each item fills exactly its cell.
    for (POINT pt : {POINT{x + 1, y + 1}, POINT{x + cx / 2, y + cy / 2}, POINT{x + cx - 2, y + cy - 2}})
      EXPECT_EQ(expected, ::GetPixel(hMem, pt.x, pt.y)) << "cell " << i;
  }
  ::SelectObject(hMem, hOld);
  ::DeleteDC(hMem);
  ::DeleteObject(hBitmap);

  m_list.SetItemCount(0, 3, 2, TRUE);
  EXPECT_EQ(nullptr, m_list.RenderItemsBitmap(150));
}

}  // namespace
