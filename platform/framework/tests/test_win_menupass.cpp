// The update pass over a pop-up menu when an item's handler removes items:
// the pass takes the item count again and updates every remaining item once.
#include <gtest/gtest.h>

#include <vector>

#include "platform/framework/include/afxext.h"
#include "platform/framework/tests/win_testapp.h"

namespace {

enum { ID_PASS_FIRST = 41000, ID_PASS_FIND = 41002, ID_PASS_LAST = 41009 };

class CPassFrame : public CFrameWnd {
 public:
  std::vector<UINT> m_updated;
  // Items the find handler removes at (its position + nOffset), twice.
  int m_nOffset = 3;
  void OnUpdateItem(CCmdUI* pCmdUI) {
    m_updated.push_back(pCmdUI->m_nID);
    if (pCmdUI->m_nID == ID_PASS_FIND && pCmdUI->m_pMenu != NULL) {
      const UINT nAt = pCmdUI->m_nIndex + m_nOffset;
      pCmdUI->m_pMenu->RemoveMenu(nAt, MF_BYPOSITION);
      pCmdUI->m_pMenu->RemoveMenu(nAt, MF_BYPOSITION);
    }
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPassFrame, CFrameWnd)
ON_UPDATE_COMMAND_UI_RANGE(ID_PASS_FIRST, ID_PASS_LAST, OnUpdateItem)
END_MESSAGE_MAP()

}  // namespace

TEST(WinMenuPass, ItemsRemovedAfterTheUpdatedItemAreSkippedAndNoItemIsUpdatedTwice) {
  TestApp();
  struct Case {
    int nOffset;  // where, relative to the find item, two items are removed
    std::vector<UINT> expected;
  } cases[] = {
      // Items 41005 and 41006 go: the pass goes on with 41004, then 41007.
      {3, {41000, 41001, 41002, 41003, 41004, 41007, 41008, 41009}},
      // Nothing is removed when the two positions lie past the menu's end.
      {9, {41000, 41001, 41002, 41003, 41004, 41005, 41006, 41007, 41008, 41009}},
  };
  for (const Case& c : cases) {
    CPassFrame* pFrame = new CPassFrame;
    ASSERT_TRUE(pFrame->Create(NULL, "Pass", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    pFrame->m_nOffset = c.nOffset;
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    for (UINT id = ID_PASS_FIRST; id <= ID_PASS_LAST; id++) popup.AppendMenu(MF_STRING, id, "Item");
    pFrame->SendMessage(WM_INITMENUPOPUP, (WPARAM)popup.GetSafeHmenu(), 0);
    EXPECT_EQ(c.expected, pFrame->m_updated) << "offset " << c.nOffset;
    EXPECT_EQ(c.nOffset == 3 ? 8 : 10, popup.GetMenuItemCount());
    popup.DestroyMenu();
    pFrame->DestroyWindow();
  }
}
