// The file-operation history: groups, the eviction of the oldest, removal
// of the entries of a path along its chain of older paths, and undo through
// the contents document.
#include <set>

#include "library/data/ContentsText.h"
#include "library/data/tests/ContMgrDocFixture.h"

namespace {

TEST(FileUndoList, ElevenGroupsKeepTheNewestTen) {
  CFileUndoList list;
  list.AddEntry("F\\x", "F\\y", 3, "");  // no group yet: nothing recorded
  EXPECT_EQ(0, list.GetCount());
  for (int i = 0; i < 11; i++) {
    list.BeginGroup(3);
    CString path;
    path.Format("F\\n%d", i);
    list.AddEntry(path, "F\\old", 3, "");
  }
  EXPECT_EQ(10, list.GetCount());
  // The oldest group (n0) is gone; n1 is there.
  list.RemoveEntriesFor("F\\n0");
  list.RemoveEntriesFor("F\\N1");
  list.RemoveEmptyGroups();
  EXPECT_EQ(9, list.GetCount());
}

TEST(FileUndoList, RemoveEntriesFollowsOlderPaths) {
  const struct {
    int moveKind;
    int left;                            // groups left after removing the moved item's entries
  } cases[] = {{4, 0}, {8, 0}, {5, 1}};  // kind 5 does not follow its old path
  for (const auto& c : cases) {
    CFileUndoList list;
    list.BeginGroup(3);
    list.AddEntry("Shop\\B.lbl", "Shop\\A.lbl", 3, "");  // renamed A -> B
    list.BeginGroup(2);
    list.AddEntry("Misc\\B.lbl", "Shop\\B.lbl", c.moveKind, "");  // then moved
    list.BeginGroup(3);
    list.AddEntry("Other\\C.lbl", "Other\\D.lbl", 3, "");
    list.RemoveEntriesFor("MISC\\b.lbl");
    list.RemoveEmptyGroups();
    EXPECT_EQ(c.left + 1, list.GetCount()) << c.moveKind;
  }
}

class FileUndoDocTest : public ContMgrDocTest {};

TEST_F(FileUndoDocTest, NewestEntryIsUndoneFirst) {
  CContMgrDoc* d = OpenDoc();
  CFolderNode* f = d->AddChildFolder(d->GetUnclassifiedFolder(), "C");
  // One action renamed A to B and then B to C.
  d->m_undo.BeginGroup(6);
  d->m_undo.AddEntry("~UnclassifiedFolder\\B", "~UnclassifiedFolder\\A", 6, "");
  d->m_undo.AddEntry("~UnclassifiedFolder\\C", "~UnclassifiedFolder\\B", 6, "");
  d->Undo();
  EXPECT_EQ("A", f->m_strName);
  EXPECT_EQ(0, d->m_undo.GetCount());
}

TEST_F(FileUndoDocTest, FileStepDeletesFromDisk) {
  CContMgrDoc* d = NewDoc();
  const std::string made = Work() + "\\made.pd3";
  WriteFile(made, "x");
  d->m_undo.BeginGroup(7);
  d->m_undo.AddEntry(made.c_str(), "", 7, "");
  d->m_undo.AddEntry((Work() + "\\never.pd3").c_str(), "", 7, "");
  d->m_undo.AddEntry("", "", 9, "");  // an unknown kind does nothing
  d->Undo();
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(made.c_str()));
  EXPECT_FALSE(d->DeleteFileNow((Work() + "\\never.pd3").c_str()));
  EXPECT_EQ(0, d->m_undo.GetCount());
}

TEST_F(FileUndoDocTest, FolderMoveWithItsOldParentGoneDoesNothing) {
  CContMgrDoc* d = OpenDoc();
  CFolderNode* a = d->AddChildFolder(d->GetUnclassifiedFolder(), "A");
  CFolderNode* b = d->AddChildFolder(d->GetUnclassifiedFolder(), "B");
  CFolderNode* x = d->AddChildFolder(a, "X");
  ASSERT_TRUE(d->MoveFolder(x, b, 1));
  d->DeleteFolder(a);
  d->Undo();
  EXPECT_EQ(b, x->m_pParent);
}

TEST_F(FileUndoDocTest, ItemMovesUndone) {
  CContMgrDoc* d = OpenDoc();
  d->AddChildFolder(d->GetUnclassifiedFolder(), "A");
  d->AddChildFolder(d->GetUnclassifiedFolder(), "B");
  auto add = [&](const char* file, const char* folder, const char* name) {
    const std::string path = m_contents + "\\" + file;
    ::CreateDirectoryA(m_contents.c_str(), NULL);
    WriteFile(path, "x");
    CContMgrDoc::ITEM_DESC item;
    item.strFilePath = path.c_str();
    item.strFolderPath = folder;
    item.strShownName = name;
    ASSERT_TRUE(d->AddFileToIndex(item));
  };
  // The shown names of a folder, sorted.
  auto names = [&](const char* folder) {
    std::set<std::string> sorted;
    d->m_db.CloseRecordset();
    if (d->m_db.SelectFolderContents(folder))
      for (d->m_db.MoveFirst(); !d->m_db.IsEOF(); d->m_db.MoveNext())
        sorted.insert((LPCTSTR)d->m_db.GetFieldString(CONTENTS_COL_VFILENAME));
    d->m_db.CloseRecordset();
    std::string s;
    for (const std::string& n : sorted) s += n + ";";
    return s;
  };
  // Item moves record the item's file path with the step.
  auto file = [&](const char* name) { return CString((m_contents + "\\" + name).c_str()); };
  add("one.lbl", "~UnclassifiedFolder\\A", "One.lbl");
  add("two.lbl", "~UnclassifiedFolder\\A", "Two.lbl");
  add("taken.lbl", "~UnclassifiedFolder\\B", "Two.lbl");
  // One action moved both items from A to B (Two.lbl became Two[1].lbl).
  d->m_undo.BeginGroup(2);
  const char* const moved[][2] = {{"One.lbl", "one.lbl"}, {"Two.lbl", "two.lbl"}};
  for (const auto& m : moved) {
    CString name = m[0];
    ASSERT_TRUE(d->MoveItem(name, "~UnclassifiedFolder\\A", "~UnclassifiedFolder\\B", FALSE, FALSE));
    d->m_undo.AddEntry("~UnclassifiedFolder\\B\\" + name, CString("~UnclassifiedFolder\\A\\") + m[0], 4, file(m[1]));
  }
  EXPECT_EQ("One.lbl;Two.lbl;Two[1].lbl;", names("~UnclassifiedFolder\\B"));
  d->Undo();
  EXPECT_EQ("Two.lbl;", names("~UnclassifiedFolder\\B"));
  EXPECT_EQ("One.lbl;Two.lbl;", names("~UnclassifiedFolder\\A"));

  // A move undone while the old folder holds an item of the moved item's
  // new name: the moved row goes, its file stays off the pending list.
  CString name = "One.lbl";
  ASSERT_TRUE(d->MoveItem(name, "~UnclassifiedFolder\\A", "~UnclassifiedFolder\\B", FALSE, FALSE));
  d->m_undo.BeginGroup(2);
  d->m_undo.AddEntry("~UnclassifiedFolder\\B\\One.lbl", "~UnclassifiedFolder\\A\\One.lbl", 4, file("one.lbl"));
  add("three.lbl", "~UnclassifiedFolder\\A", "One.lbl");
  const INT_PTR pending = d->m_pendingDeletes.GetCount();
  d->Undo();
  EXPECT_EQ("Two.lbl;", names("~UnclassifiedFolder\\B"));
  EXPECT_EQ("One.lbl;Two.lbl;", names("~UnclassifiedFolder\\A"));
  EXPECT_EQ(pending, d->m_pendingDeletes.GetCount());
}

}  // namespace
