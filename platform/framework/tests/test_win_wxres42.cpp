// The editor's resource library: the ids the editor names at start-up
// resolve, and the framework loads from it as its resource source.
#include <gtest/gtest.h>

#include "platform/framework/tests/win_testapp.h"
#include "platform/wxres42/resource.h"

namespace {

class WinWxres42 : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    m_hRes = ::LoadLibraryExA("Wxres42.dll", NULL, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    // The resource library is built with the framework's tests.
    ASSERT_TRUE(m_hRes != NULL) << "Wxres42.dll beside the test program";
    m_hOld = AfxGetResourceHandle();
    AfxSetResourceHandle(m_hRes);
  }
  void TearDown() override {
    if (m_hRes != NULL) {
      AfxSetResourceHandle(m_hOld);
      ::FreeLibrary(m_hRes);
    }
  }
  HINSTANCE m_hRes = NULL;
  HINSTANCE m_hOld = NULL;
};

}  // namespace

TEST_F(WinWxres42, StartupStringsMenusAndIconsResolve) {
  CString s;
  ASSERT_TRUE(s.LoadString(IDS_REGISTRY_KEY));
  EXPECT_EQ("Dorvane Industries, Ltd.", s);
  ASSERT_TRUE(s.LoadString(IDS_PROFILE_NAME));
  EXPECT_EQ("\\4.2", s.Right(4));
  for (UINT id = 128; id <= 135; id++) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(s.LoadString(id));
  }
  // Document strings: seven '\n' fields, the filter name and extension in
  // fields 3 and 4 (read by the open and save dialogs).
  for (UINT id : {129u, 130u, 131u, 133u, 134u, 135u}) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(s.LoadString(id));
    CString strExt, strName;
    ASSERT_TRUE(AfxExtractSubString(strName, s, 3, '\n'));
    ASSERT_TRUE(AfxExtractSubString(strExt, s, 4, '\n'));
    EXPECT_FALSE(strName.IsEmpty());
    EXPECT_EQ('.', strExt[0]);
  }

  CMenu mainMenu, docMenu;
  ASSERT_TRUE(mainMenu.LoadMenu(IDR_MAINFRAME));
  ASSERT_TRUE(docMenu.LoadMenu(IDR_WXLABELTYPE));
  // The tool bar's context menu: second popup of menu 128, its first submenu.
  CMenu* pView = mainMenu.GetSubMenu(1);
  ASSERT_NE(pView, (CMenu*)NULL);
  EXPECT_NE(pView->GetSubMenu(0), (CMenu*)NULL);
  // The page controls' context menu: first popup of the seventh menu of 129.
  ASSERT_GE(docMenu.GetMenuItemCount(), 7u);
  CMenu* pPage = docMenu.GetSubMenu(6);
  ASSERT_NE(pPage, (CMenu*)NULL);
  ASSERT_NE(pPage->GetSubMenu(0), (CMenu*)NULL);
  EXPECT_NE((UINT)-1, pPage->GetSubMenu(0)->GetMenuState(ID_PAGE_ADD, MF_BYCOMMAND));
  EXPECT_NE((UINT)-1, docMenu.GetMenuState(ID_FILE_MRU_FILE1, MF_BYCOMMAND));
  // The label's File menu reaches the export and the library registration.
  for (UINT nId : {ID_FILE_EXPORT, ID_REGISTER_IN_LIBRARY})
    EXPECT_NE((UINT)-1, docMenu.GetSubMenu(0)->GetMenuState(nId, MF_BYCOMMAND)) << nId;

  EXPECT_NE((HACCEL)NULL, ::LoadAcceleratorsA(m_hRes, MAKEINTRESOURCEA(IDR_MAINFRAME)));
  EXPECT_NE((HACCEL)NULL, ::LoadAcceleratorsA(m_hRes, MAKEINTRESOURCEA(IDR_VIEW_ACCEL)));
  EXPECT_NE((HICON)NULL, ::LoadIconA(m_hRes, MAKEINTRESOURCEA(IDR_MAINFRAME)));
  EXPECT_NE((HICON)NULL, ::LoadIconA(m_hRes, MAKEINTRESOURCEA(IDR_WXLABELTYPE)));

  // The framework's own prompts come from the library too.
  ASSERT_TRUE(s.LoadString(AFX_IDP_PARSE_INT_RANGE));
  EXPECT_EQ("Please enter an integer between %1 and %2.", s);
  ASSERT_TRUE(s.LoadString(AFX_IDS_ALLFILTER));
  EXPECT_EQ("All Files (*.*)", s);
}
