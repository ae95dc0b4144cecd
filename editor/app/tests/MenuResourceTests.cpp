// The editor's menus as the resource library holds them: within one menu no
// two items share a mnemonic letter (Alt and the letter reach one command),
// and Insert > Layout Style chooses a style for the current label instead of
// making a new one.
#include <gtest/gtest.h>

#include <ctype.h>

#include <map>
#include <string>

#include "editor/ui/tests/EdProfileFixture.h"
#include "platform/wxres42/resource.h"

namespace {

// The mnemonic of a menu text: the letter after a single '&', or 0.
char Mnemonic(const char* psz) {
  for (const char* p = psz; *p; ++p) {
    if (*p != '&') continue;
    if (p[1] == '&') {
      ++p;
      continue;
    }
    return (char)toupper((unsigned char)p[1]);
  }
  return 0;
}

void CheckMnemonics(HMENU hMenu, const std::string& path) {
  std::map<char, std::string> seen;
  for (int i = 0; i < ::GetMenuItemCount(hMenu); i++) {
    char sz[256] = "";
    ::GetMenuStringA(hMenu, (UINT)i, sz, sizeof(sz), MF_BYPOSITION);
    const char ch = Mnemonic(sz);
    if (ch != 0) {
      auto inserted = seen.emplace(ch, sz);
      EXPECT_TRUE(inserted.second) << path << ": \"" << sz << "\" and \"" << inserted.first->second << "\"";
    }
    HMENU hSub = ::GetSubMenu(hMenu, i);
    if (hSub != NULL) CheckMnemonics(hSub, path + " > " + sz);
  }
}

HMENU FindPopup(HMENU hMenu, const char* pszText) {
  for (int i = 0; i < ::GetMenuItemCount(hMenu); i++) {
    char sz[256] = "";
    ::GetMenuStringA(hMenu, (UINT)i, sz, sizeof(sz), MF_BYPOSITION);
    if (strcmp(sz, pszText) == 0) return ::GetSubMenu(hMenu, i);
  }
  return NULL;
}

class EditorMenus : public EdProfileTest {};

TEST_F(EditorMenus, NoTwoItemsOfAMenuShareAMnemonic) {
  for (UINT nId : {(UINT)IDR_MAINFRAME, (UINT)IDR_WXLABELTYPE}) {
    HMENU hMenu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nId));
    ASSERT_NE(nullptr, hMenu) << nId;
    CheckMnemonics(hMenu, "menu " + std::to_string(nId));
    ::DestroyMenu(hMenu);
  }
}

TEST_F(EditorMenus, InsertLayoutStyleChoosesForTheCurrentLabel) {
  HMENU hMenu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_WXLABELTYPE));
  ASSERT_NE(nullptr, hMenu);
  HMENU hInsert = FindPopup(hMenu, "&Insert");
  ASSERT_NE(nullptr, hInsert);
  EXPECT_EQ((UINT)ID_LAYOUT_STYLE_CHOOSER, ::GetMenuItemID(hInsert, 0));
  ::DestroyMenu(hMenu);
}

}  // namespace
