// The folder properties dialog: which names can be edited, the counts and
// the refusal of a blank name.
#include <gtest/gtest.h>

#include "library/ui/FolderPropDlg.h"
#include "library/ui/tests/LibViewFixture.h"
#include "platform/wxlibres/ids_views.h"
#include "platform/wxlibres/resource.h"

namespace {

// One run's input and output share this struct: typeBlank is set before the dialog opens and the
// hook fills in the rest while it is up. It has to be a global because ReadProperties is
// registered without a context pointer.
struct PropRun {
  bool readOnly = false;
  std::string name, folders, files, location;
  bool openAfterBlank = false;
  bool typeBlank = false;
};
PropRun g_prop;

// The text is cut at 255 characters, and an empty control gives an empty string.
std::string ItemText(HWND h, int id) {
  char text[256] = "";
  ::GetDlgItemTextA(h, id, text, sizeof(text));
  return text;
}

// Runs as the modal dialog hook while DoModal is active, so the controls already hold the folder's
// values. It ends by sending IDCANCEL, which closes the dialog without applying anything and gives
// Run the IDCANCEL it expects.
void ReadProperties(CWnd* pWnd, void*) {
  HWND h = pWnd->GetSafeHwnd();
  g_prop.readOnly = (::GetWindowLongA(::GetDlgItem(h, IDC_LIB_PROP_NAME), GWL_STYLE) & ES_READONLY) != 0;
  g_prop.name = ItemText(h, IDC_LIB_PROP_NAME);
  g_prop.folders = ItemText(h, IDC_LIB_PROP_FOLDERS);
  g_prop.files = ItemText(h, IDC_LIB_PROP_FILES);
  g_prop.location = ItemText(h, IDC_LIB_PROP_LOCATION);
  if (g_prop.typeBlank) {
    ::SetDlgItemTextA(h, IDC_LIB_PROP_NAME, "   ");
    ::SendMessageA(h, WM_COMMAND, IDOK, 0);
    // EndDialog hides a dialog at once but destroys it later, so both the existence and the
    // visibility of the window are checked.
    g_prop.openAfterBlank = ::IsWindow(h) && ::IsWindowVisible(h);
  }
  ::SendMessageA(h, WM_COMMAND, IDCANCEL, 0);
}

class FolderProperties : public LibViewTest {
 protected:
  void TearDown() override {
    AfxSetModalDialogHook(NULL, NULL);
    LibViewTest::TearDown();
  }
  // Clears the results of the previous run, and typeBlank with them. A test that wants the blank
  // name typed has to set typeBlank itself and call Run directly.
  void Show(CFolderNode* pNode) {
    g_prop = PropRun();
    Run(pNode);
  }
  void Run(CFolderNode* pNode) {
    ASSERT_NE(nullptr, pNode);
    AfxSetModalDialogHook(ReadProperties, NULL);
    CFolderPropDlg dlg(pNode, 3, m_pFrame);
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
  }
};

TEST_F(FolderProperties, FixedFoldersAndTheRecycleBinAreReadOnly) {
  WriteFolderRows("FolderLibrary", {{"~UnclassifiedFolder\\Shop", 0, 0, 100},
                                    {"~UnclassifiedFolder\\Shop\\2006", 0, 0, 101},
                                    {"~DeletedContents\\Old", 1, 0, 102}});
  OpenFrame();
  AddItem("~UnclassifiedFolder\\Shop", "a.txt");
  AddItem("~UnclassifiedFolder\\Shop\\2006", "b.txt");
  // The folder counts follow from the rows above: the bin holds Old and Shop holds 2006, so both
  // show 1. The user folder must stay last, since the checks after the loop read what its run left
  // in g_prop.
  const struct {
    CFolderNode* node;
    bool readOnly;
    const char* folders;
  } kCases[] = {
      {m_doc->GetDeletedFolder(), true, "1"},
      {m_doc->FindFolderByPath("~DeletedContents\\Old"), true, "0"},
      {m_doc->GetFindFolder(), true, "0"},
      {m_doc->GetFilterRoot(), true, "3"},
      {&m_doc->GetPrinterFolders(0)->config, true, "0"},
      {m_doc->FindFolderByPath("~UnclassifiedFolder\\Shop"), false, "1"},
  };
  for (const auto& c : kCases) {
    Show(c.node);
    EXPECT_EQ(c.readOnly, g_prop.readOnly) << (LPCTSTR)c.node->m_strName;
    EXPECT_EQ(c.folders, g_prop.folders) << (LPCTSTR)c.node->m_strName;
    EXPECT_EQ((LPCTSTR)CFolderView::GetDisplayName(c.node->m_strName), g_prop.name);
  }
  // The last one, the user folder, counts the files of its subfolders too.
  EXPECT_EQ("2", g_prop.files);
  EXPECT_EQ(Res(IDS_LIB_UNCLASSIFIED_NAME) + "\\Shop", g_prop.location);
}

TEST_F(FolderProperties, BlankNameIsRefused) {
  WriteFolderRows("FolderLibrary", {{"~UnclassifiedFolder\\Shop", 0, 0, 100}});
  OpenFrame();
  g_prop = PropRun();
  g_prop.typeBlank = true;
  // Run is used instead of Show, which would reset typeBlank.
  Run(m_doc->FindFolderByPath("~UnclassifiedFolder\\Shop"));
  EXPECT_TRUE(g_prop.openAfterBlank);
  ASSERT_EQ(1u, m_boxes.size());
  EXPECT_EQ((UINT)IDS_LIB_FOLDER_EXISTS, m_boxes[0]);
  EXPECT_STREQ("Shop", m_doc->FindFolderByPath("~UnclassifiedFolder\\Shop")->m_strName);
}

}  // namespace
