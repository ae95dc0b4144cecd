// The keys of the library program's main window as a user types them: Ctrl+C,
// Ctrl+X and Ctrl+V reach the copy, cut and paste commands through the main
// window's accelerators, and Delete in the contents list moves the selected
// items to the recycle bin.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "library/app/tests/AppFrameFixture.h"
#include "library/ui/LibAccess.h"
#include "platform/contentsschema/ContentsSchema.h"

namespace {

class LibFrameKeys : public AppFrameTest {
 protected:
  CContMgrDoc* Doc() const { return GetContMgrDoc(); }
  std::set<std::string> Names(const char* folder) {
    std::set<std::string> names;
    CContentsDB& db = Doc()->m_db;
    db.CloseRecordset();
    if (db.SelectFolderContents(folder))
      for (db.MoveFirst(); !db.IsEOF(); db.MoveNext()) names.insert((LPCTSTR)db.GetFieldString(CONTENTS_COL_VFILENAME));
    db.CloseRecordset();
    return names;
  }
  void SelectFolder(const char* path) {
    const CTreeItemRef item = Tree()->FindItemByPath(path);
    ASSERT_FALSE(item.IsEmpty()) << path;
    Tree()->GetTreeCtrl().SelectItem(item.GetHandle());
    List()->RefreshList(0, TRUE, TRUE);
  }
  void SelectFirstRow() {
    CListCtrl& list = List()->GetListCtrl();
    for (int i = 0; i < list.GetItemCount(); i++) list.SetItemState(i, i == 0 ? LVIS_SELECTED : 0, LVIS_SELECTED);
  }
  // A key pressed in the window as the message loop sees it, Ctrl held down
  // when asked: the application's pre-translation first (the main window's
  // accelerators), then the window itself.
  void Type(HWND hWnd, WORD wKey, bool bCtrl) {
    BYTE before[256], keys[256];
    ::GetKeyboardState(before);
    memcpy(keys, before, sizeof(keys));
    keys[VK_CONTROL] = keys[VK_LCONTROL] = bCtrl ? 0x80 : 0;
    ::SetKeyboardState(keys);
    MSG msg = {};
    msg.hwnd = hWnd;
    msg.message = WM_KEYDOWN;
    msg.wParam = wKey;
    msg.lParam = 1;
    if (!App()->PreTranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
    ::SetKeyboardState(before);
    Pump(100);
  }
};

}  // namespace

TEST_F(LibFrameKeys, ClipboardKeysAndDeleteReachTheCommands) {
  WriteFolderRows("FolderLibrary",
                  {{"~UnclassifiedFolder\\Shop", 0, 0, 100}, {"~UnclassifiedFolder\\Misc", 0, 0, 101}});
  OpenFrame(APP_MODE_LIBRARY);
  for (const char* name : {"a.txt", "b.txt"})
    ASSERT_TRUE(Doc()->AddNewFile(NewFile(Work() + "\\in", name).c_str(), "~UnclassifiedFolder\\Shop"));
  ASSERT_NO_FATAL_FAILURE(SelectFolder("~UnclassifiedFolder\\Shop"));
  CListCtrl& list = List()->GetListCtrl();
  ASSERT_EQ(2, list.GetItemCount());
  const HWND hList = list.m_hWnd;
  Frame()->SetActiveView(List(), FALSE);

  // Ctrl+C: the selected item on the clipboard, not cut.
  ASSERT_TRUE(::OpenClipboard(NULL));
  ::EmptyClipboard();
  ::CloseClipboard();
  SelectFirstRow();
  const std::string first = (LPCTSTR)List()->GetItemName(0);
  Type(hList, 'C', true);
  EXPECT_TRUE(::IsClipboardFormatAvailable(Doc()->GetContentsFileFormat())) << "Ctrl+C copied nothing";
  EXPECT_TRUE(List()->m_bClipboardCopy);
  EXPECT_EQ(0u, list.GetItemState(0, LVIS_CUT));

  // Ctrl+X: cut, the item dimmed; Ctrl+V in another folder moves it there.
  Type(hList, 'X', true);
  EXPECT_FALSE(List()->m_bClipboardCopy) << "Ctrl+X did not cut";
  EXPECT_NE(0u, list.GetItemState(0, LVIS_CUT));
  ASSERT_NO_FATAL_FAILURE(SelectFolder("~UnclassifiedFolder\\Misc"));
  Frame()->SetActiveView(Tree(), FALSE);
  Type(Tree()->m_hWnd, 'V', true);
  EXPECT_EQ(std::set<std::string>{first}, Names("~UnclassifiedFolder\\Misc")) << "Ctrl+V pasted nothing";
  EXPECT_EQ(1u, Names("~UnclassifiedFolder\\Shop").size());

  // Without Ctrl the letters are no commands.
  ASSERT_NO_FATAL_FAILURE(SelectFolder("~UnclassifiedFolder\\Shop"));
  Frame()->SetActiveView(List(), FALSE);
  SelectFirstRow();
  ASSERT_TRUE(::OpenClipboard(NULL));
  ::EmptyClipboard();
  ::CloseClipboard();
  Type(hList, 'C', false);
  EXPECT_FALSE(::IsClipboardFormatAvailable(Doc()->GetContentsFileFormat()));

  // Delete in the list: the item goes to the recycle bin.
  Type(hList, VK_DELETE, false);
  EXPECT_TRUE(Names("~UnclassifiedFolder\\Shop").empty()) << "Delete left the item in its folder";
  EXPECT_EQ(1u, Names("~DeletedContents").size());
}
