// The paste preference list "FormatOrder": read, defaults and written form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/options/FormatOrder.h"
#include "editor/ui/tests/EdProfileFixture.h"

namespace {

// Checks the paste preference list as it goes between the profile, a caller's array and the list
// kept in memory. Read gives the loader an array filled with junk and returns what comes back, so
// the table cases compare complete lists. The save test relies on its order of calls, since each
// step works on the current list the step before it left behind. A last test covers the template
// path and the two style catalogue paths.
class FormatOrder : public EdProfileTest {};

std::vector<int> Read(BOOL bReset) {
  int order[FORMAT_ORDER_COUNT + 1];
  // 99 is in no expected list, so an entry the loader leaves unwritten shows up as a mismatch.
  for (int& v : order) v = 99;
  LoadFormatOrder(order, bReset);
  return std::vector<int>(order, order + FORMAT_ORDER_COUNT + 1);
}

TEST_F(FormatOrder, StoredValuesDefaultsAndReset) {
  const std::vector<int> kDefault = {1, 2, 3, 4, 5, 6, 7, 0};
  struct Case {
    const char* pszStored;  // NULL: no value
    std::vector<int> order;
  } cases[] = {
      {NULL, kDefault},
      {"", kDefault},
      {"3,-1,2,4,5,6,7,", {3, -1, 2, 4, 5, 6, 7, 0}},
      {"0,1,2,3,4,5,6,", kDefault},                     // first entry 0: the default
      {"5,4,", {5, 4, 0, 0, 0, 0, 0, 0}},               // missing entries become 0
      {"7,6,5,4,3,2,1,9,9", {7, 6, 5, 4, 3, 2, 1, 0}},  // entry 7 is always 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszStored ? c.pszStored : "(none)");
    ::RegDeleteTreeA(HKEY_CURRENT_USER, UserKey("Layout Settings").c_str());
    if (c.pszStored != NULL) App()->WriteProfileString("Layout Settings", "FormatOrder", c.pszStored);
    EXPECT_EQ(c.order, Read(FALSE));
    EXPECT_EQ(kDefault, Read(TRUE));  // reset ignores the stored list
  }
}

TEST_F(FormatOrder, SaveWritesEachEntryWithAComma) {
  int order[FORMAT_ORDER_COUNT + 1] = {3, -1, 2, 4, 5, 6, 7, 0};
  SaveFormatOrder(order);
  EXPECT_EQ("3,-1,2,4,5,6,7,", GetString(HKEY_CURRENT_USER, UserKey("Layout Settings"), "FormatOrder"));
  // The saved list is the current one; null writes the current list.
  EXPECT_EQ(3, GetCurrentFormatOrder()[0]);
  // The list answered here is the live one: changing entry 1 from -1 to 2 turns the next saved
  // text into "3,2,2,4,5,6,7,".
  GetCurrentFormatOrder()[1] = 2;
  SaveFormatOrder(NULL);
  EXPECT_EQ("3,2,2,4,5,6,7,", GetString(HKEY_CURRENT_USER, UserKey("Layout Settings"), "FormatOrder"));
  LoadFormatOrder(NULL, TRUE);
  EXPECT_EQ(1, GetCurrentFormatOrder()[0]);
}

TEST_F(FormatOrder, TemplatePathAndStyleIniPaths) {
  EXPECT_EQ("", std::string(GetTemplatePath()));
  App()->WriteProfileString("Layout Settings", "TemplatePath", "C:\\styles\\default.lbl");
  EXPECT_EQ("C:\\styles\\default.lbl", std::string(GetTemplatePath()));
  for (int n : {0, 1}) {
    std::string path = (LPCSTR)GetLayoutStyleIniPath(n);
    SCOPED_TRACE(path);
    // "\LayoutStyle.ini" has 16 characters; a shorter path would make the subtraction below wrap
    // around.
    ASSERT_GT(path.size(), 16u);
    EXPECT_EQ("\\LayoutStyle.ini", path.substr(path.size() - 16));
  }
}

}  // namespace
