// The contents list's commands on its items: deleting to the recycle bin
// and for good, renaming in place, selecting all.
#include <gtest/gtest.h>

#include <vector>

#include "library/ui/tests/LibViewFixture.h"
#include "platform/wxlibres/ids_app.h"
#include "platform/wxlibres/ids_views.h"

namespace {

// Stands in for the message box: adds the question to the caller's counter and answers OK, so no
// box waits for a user.
int Answer(LPCTSTR, UINT, UINT, void* pCtx) {
  int* pCount = static_cast<int*>(pCtx);
  ++*pCount;
  return IDOK;
}

class ListCommands : public LibViewTest {
 protected:
  void SelectAll() { List()->SendMessage(WM_COMMAND, ID_LIB_SELECT_ALL); }
  // Returns how many questions the command asked. The hook holds the address of a local counter,
  // so it has to be taken out before the method returns.
  int Delete() {
    int asked = 0;
    AFX_MSGBOX_HOOK prev = AfxSetMessageBoxHook(Answer, &asked);
    // SendMessage returns once the command has been handled, so the count is complete after it.
    List()->SendMessage(WM_COMMAND, ID_LIB_ITEM_DELETE);
    AfxSetMessageBoxHook(prev, NULL);
    return asked;
  }
};

TEST_F(ListCommands, DeletingMovesToTheBinAndThenForGood) {
  WriteFolderRows("FolderLibrary", {{"~UnclassifiedFolder\\Shop", 0, 0, 100}});
  m_host.m_wMode = APP_MODE_BOTH;
  OpenFrame();
  for (const char* n : {"a.txt", "b.txt", "c.txt"}) AddItem("~UnclassifiedFolder\\Shop", n);
  SelectFolder("~UnclassifiedFolder\\Shop");
  ASSERT_EQ(3, ListCtrl().GetItemCount());
  SelectAll();
  EXPECT_EQ(3u, ListCtrl().GetSelectedCount());
  EXPECT_EQ(0, Delete()) << "a move to the recycle bin asks nothing";
  EXPECT_EQ(0, ListCtrl().GetItemCount());
  // The three files go in one command and make one undo group, with an entry for each file.
  ASSERT_EQ(1, m_doc->m_undo.GetCount());
  CFileUndoGroup* pGroup = m_doc->m_undo.GetNewestGroup();
  ASSERT_NE(nullptr, pGroup);
  EXPECT_EQ(2, pGroup->GetKind());
  EXPECT_EQ(3, (int)pGroup->m_entries.GetCount());
  for (POSITION pos = pGroup->m_entries.GetHeadPosition(); pos;)
    EXPECT_EQ(4, static_cast<CFileUndoEntry*>(pGroup->m_entries.GetNext(pos))->GetKind());

  // From the recycle bin: one question per item, and their undo entries go.
  SelectFolder("~DeletedContents");
  ASSERT_EQ(3, ListCtrl().GetItemCount());
  SelectAll();
  EXPECT_EQ(3, Delete());
  EXPECT_EQ(0, ListCtrl().GetItemCount());
  EXPECT_EQ(0, m_doc->m_undo.GetCount());
}

TEST_F(ListCommands, DeletingFromAllItemsEmptiesTheHistoryFirst) {
  WriteFolderRows("FolderLibrary", {{"~UnclassifiedFolder\\Shop", 0, 0, 100}});
  m_host.m_wMode = APP_MODE_BOTH;
  OpenFrame();
  AddItem("~UnclassifiedFolder\\Shop", "a.txt");
  AddItem("~UnclassifiedFolder\\Shop", "b.txt");
  // A planted step of kind 3, the kind that RenameInPlace ends with. Were it kept, the count after
  // the delete would be 2.
  m_doc->m_undo.BeginGroup(3);
  m_doc->m_undo.AddEntry("x\\new", "x\\old", 3, "");
  SelectFolder("~UnclassifiedFolder");
  ASSERT_EQ(2, ListCtrl().GetItemCount());
  // Index -1 addresses every item, so the whole selection is cleared before the first item alone
  // is picked.
  ListCtrl().SetItemState(-1, 0, LVIS_SELECTED);
  ListCtrl().SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(0, Delete());
  ASSERT_EQ(1, m_doc->m_undo.GetCount()) << "the older rename step is gone";
  EXPECT_EQ(2, m_doc->m_undo.GetNewestGroup()->GetKind());
  EXPECT_EQ(1, ListCtrl().GetItemCount());
}

TEST_F(ListCommands, RenameInPlace) {
  WriteFolderRows("FolderLibrary", {{"~UnclassifiedFolder\\Shop", 0, 0, 100}});
  m_host.m_wMode = APP_MODE_BOTH;
  OpenFrame();
  AddItem("~UnclassifiedFolder\\Shop", "old.txt");
  SelectFolder("~UnclassifiedFolder\\Shop");
  List()->ShowStyle(CONTENTS_STYLE_DETAILS, FALSE);
  ListCtrl().SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  List()->SendMessage(WM_COMMAND, ID_LIB_ITEM_RENAME);
  // The control has an edit window only while a label is being edited, so a null handle means that
  // the command did not start one.
  HWND hEdit = ListView_GetEditControl(ListCtrl().m_hWnd);
  ASSERT_NE(nullptr, hEdit) << "the edit started";
  EXPECT_EQ(260, (int)::SendMessage(hEdit, EM_GETLIMITTEXT, 0, 0));
  ::SetWindowTextA(hEdit, "new.txt");
  ::SendMessage(hEdit, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ("new.txt", std::string(List()->GetCurrentName()));
  // Leaving the folder and coming back fills the list again, so the name checked next is not just
  // the text the edit left behind.
  SelectFolder("~UnclassifiedFolder");
  SelectFolder("~UnclassifiedFolder\\Shop");
  EXPECT_EQ("new.txt", ListTexts(0));
  EXPECT_EQ(3, m_doc->m_undo.GetNewestGroup()->GetKind());
}

}  // namespace
