// Working in the library from its windows: cut, copy and paste between
// folders with their undo steps, the item context menu, new, renamed and
// deleted folders, the file-drop rules, and a folder backed up into a
// backup file and restored (the backup file is read by Python's sqlite3
// after the run, see check_backup.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "library/data/LibPathUtil.h"
#include "library/transfer/TransferMgr.h"
#include "platform/contentsschema/ContentsSchema.h"
#include "library/ui/LibraryBackup.h"
#include "library/ui/tests/LibViewFixture.h"
#include "platform/wxlibres/ids_app.h"
#include "platform/wxlibres/ids_edit.h"
#include "platform/wxlibres/ids_views.h"
#include "platform/wxlibres/resource.h"
#include "platform/framework/tests/ChildProcessSupport.h"

namespace {

// Shared between a test and its message hook: the test sets nAnswer and reads back how many boxes
// came up and what they said. The default IDOK means a question counts as confirmed unless a test
// changes it.
struct Answers {
  int nAsked = 0;
  int nAnswer = IDOK;
  std::vector<std::string> texts;
};

// Stands in for a message box. pCtx must be the Answers address given at registration. A null text
// is recorded as an empty string, so texts.size() stays equal to nAsked.
int Answer(LPCTSTR lpszText, UINT, UINT, void* pCtx) {
  Answers* p = static_cast<Answers*>(pCtx);
  ++p->nAsked;
  p->texts.push_back(lpszText ? lpszText : "");
  return p->nAnswer;
}

// Installs Answer for the lifetime of a block and puts the previous hook back on leaving it. The
// hook keeps a pointer to the Answers object, so declare that object before the scope: locals are
// destroyed in reverse order, and the hook is then gone before its data.
class CAnswerScope {
 public:
  explicit CAnswerScope(Answers& a) : m_prev(AfxSetMessageBoxHook(Answer, &a)) {}
  ~CAnswerScope() { AfxSetMessageBoxHook(m_prev, NULL); }

 private:
  AFX_MSGBOX_HOOK m_prev;
};

// Runs this test program again as the clipboard reader (suite
// LibClipboardChild) and returns what it wrote; the clipboard's owner keeps
// answering meanwhile.
std::string RunClipboardChild() {
  // The old output is deleted first, so a child that fails before writing cannot pass off the
  // result of an earlier run as its own.
  const std::string out = LibTest::OutFolder() + "\\clipboard_child.txt";
  ::DeleteFileA(out.c_str());
  ::SetEnvironmentVariableA("WXLIB_CLIPBOARD_OUT", out.c_str());
  // The path is quoted because it may contain spaces. The filter limits the child to one test; the
  // output path reaches it through the environment variable set above, which a child process
  // inherits.
  const std::string cmd = "\"" + ThisProgramPath() + "\" --gtest_filter=LibClipboardChild.ReadsTheClipboard";
  // Only a failed start is reported as "no child". A child that ran but wrote nothing gives an
  // empty string, since the stream below then has no file to read.
  if (RunChildPumping(cmd, 60000) == kChildNotStarted) return "no child";
  // Binary on both sides keeps "\n" as one byte, so callers can compare the text exactly.
  std::ifstream in(out, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Adds selection and row helpers to the window fixture. The list helpers look at the control,
// Names looks at the stored rows, so a test can check both sides of a command.
class LibraryEdit : public LibViewTest {
 protected:
  // Index -1 addresses every item, so the old selection is cleared before the new one is set. Only
  // one item can hold the focus; with several rows it ends on the last one given.
  void SelectRows(const std::vector<int>& rows) {
    ListCtrl().SetItemState(-1, 0, LVIS_SELECTED);
    for (int n : rows) ListCtrl().SetItemState(n, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  BOOL IsCut(int n) { return (ListCtrl().GetItemState(n, LVIS_CUT) & LVIS_CUT) != 0; }
  // Returns a set so that comparisons do not depend on the order of the rows.
  std::set<std::string> Names(const char* folder) {
    std::set<std::string> s;
    for (const auto& r : Rows(folder)) s.insert(r.first);
    return s;
  }
};

// Follows one item through cut, paste and undo, then repeats the way with a copy. The undo group's
// kind tells the two apart: 4 after the move, 1 after the copy.
TEST_F(LibraryEdit, CutMarksPasteAndUndo) {
  WriteFolderRows("FolderLibrary",
                  {{"~UnclassifiedFolder\\Shop", 0, 0, 100}, {"~UnclassifiedFolder\\Misc", 0, 0, 101}});
  m_host.m_wMode = APP_MODE_BOTH;
  OpenFrame();
  for (const char* n : {"a.txt", "b.txt", "c.txt"}) AddItem("~UnclassifiedFolder\\Shop", n);
  SelectFolder("~UnclassifiedFolder\\Shop");
  ASSERT_EQ(3, ListCtrl().GetItemCount());

  // Two items cut are dimmed; a second cut gives them back their state.
  SelectRows({0, 1});
  List()->SendMessage(WM_COMMAND, ID_EDIT_CUT);
  EXPECT_TRUE(IsCut(0) && IsCut(1) && !IsCut(2));
  EXPECT_FALSE(List()->m_bClipboardCopy);
  SelectRows({2});
  List()->SendMessage(WM_COMMAND, ID_EDIT_CUT);
  // The cut mark belongs to the latest cut only: rows 0 and 1 lose it when row 2 gets it. Nothing
  // has moved yet, all three items are still in Shop.
  EXPECT_TRUE(!IsCut(0) && !IsCut(1) && IsCut(2));
  // Read now, while the list still shows Shop; after the folder changes, row 2 no longer means
  // this item. Taking the name from the row also avoids assuming a sort order.
  const std::string moved = (LPCTSTR)List()->GetItemName(2);

  // The clipboard holds a 4-byte reference block; the folder it came from
  // does not take it back.
  EXPECT_TRUE(::IsClipboardFormatAvailable(m_doc->GetContentsFileFormat()));
  EXPECT_FALSE(Tree()->CanPaste());
  SelectFolder("~UnclassifiedFolder\\Misc");
  ASSERT_TRUE(Tree()->CanPaste());
  // The result is the number of items pasted. One of Shop's three moves, which leaves the two
  // checked below.
  EXPECT_EQ(1, Tree()->PasteToFolder());
  EXPECT_EQ(std::set<std::string>{moved}, Names("~UnclassifiedFolder\\Misc"));
  EXPECT_EQ(2u, Names("~UnclassifiedFolder\\Shop").size());
  EXPECT_FALSE(::IsClipboardFormatAvailable(m_doc->GetContentsFileFormat())) << "a paste empties the clipboard";
  // An assertion that stops the test, because the next line dereferences the newest group.
  ASSERT_EQ(1, m_doc->m_undo.GetCount());
  EXPECT_EQ(4, m_doc->m_undo.GetNewestGroup()->GetKind());
  EXPECT_EQ(1u, ListCtrl().GetSelectedCount()) << "the pasted item is selected";

  // Undo puts it back.
  m_doc->Undo();
  EXPECT_TRUE(Names("~UnclassifiedFolder\\Misc").empty());
  EXPECT_EQ(3u, Names("~UnclassifiedFolder\\Shop").size());

  // A copy into the recycle bin does nothing; a copy into Misc copies.
  SelectFolder("~UnclassifiedFolder\\Shop");
  SelectRows({0});
  List()->SendMessage(WM_COMMAND, ID_EDIT_COPY);
  // This flag is what differs from the cut above, where it was FALSE. A copied item is not dimmed,
  // since it stays where it is.
  EXPECT_TRUE(List()->m_bClipboardCopy);
  EXPECT_FALSE(IsCut(0));
  SelectFolder("~DeletedContents");
  EXPECT_FALSE(Tree()->CanPaste());
  EXPECT_EQ(0, Tree()->PasteToFolder());
  SelectFolder("~UnclassifiedFolder\\Misc");
  // The refused paste into the recycle bin has not used up the clipboard: the same copy is still
  // there for Misc. Shop keeps its 3 items and Misc gains 1.
  EXPECT_EQ(1, Tree()->PasteToFolder());
  EXPECT_EQ(3u, Names("~UnclassifiedFolder\\Shop").size());
  EXPECT_EQ(1u, Names("~UnclassifiedFolder\\Misc").size());
  EXPECT_EQ(1, m_doc->m_undo.GetNewestGroup()->GetKind());
  m_doc->ClearOwnClipboard(NULL);
}

TEST_F(LibraryEdit, PastedTextAndDroppedFilesThroughTheTree) {
  WriteFolderRows("FolderLibrary", {{"~UnclassifiedFolder\\Shop", 0, 0, 100}});
  m_host.m_wMode = APP_MODE_BOTH;
  OpenFrame();
  SelectFolder("~UnclassifiedFolder\\Shop");
  // Text another program copied.
  ASSERT_TRUE(::OpenClipboard(NULL));
  ::EmptyClipboard();
  // Leading blanks, an inner blank and a second line are there on purpose: the item's name is made
  // from the first line with its blanks taken out, so this text becomes "Orderlist".
  const char text[] = "  Order list\r\nmore";
  // The clipboard requires movable memory. sizeof counts the terminating zero, which CF_TEXT
  // needs. Once SetClipboardData succeeds the system owns the block, so the test does not free it.
  HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, sizeof text);
  memcpy(::GlobalLock(h), text, sizeof text);
  ::GlobalUnlock(h);
  ::SetClipboardData(CF_TEXT, h);
  ::CloseClipboard();
  ASSERT_TRUE(Tree()->CanPaste());
  Tree()->PasteToFolder();
  EXPECT_EQ(std::set<std::string>{"Orderlist"}, Names("~UnclassifiedFolder\\Shop"));
  m_doc->ClearOwnClipboard(NULL);
  // The text was placed directly through the Windows calls, so it is also removed that way;
  // otherwise it would still be on the clipboard for later tests.
  if (::OpenClipboard(NULL)) {
    ::EmptyClipboard();
    ::CloseClipboard();
  }
}

TEST_F(LibraryEdit, ItemContextMenus) {
  WriteFolderRows("FolderLibrary", {{"~UnclassifiedFolder\\Shop", 0, 0, 100}});
  m_host.m_wMode = APP_MODE_LIBRARY;
  OpenFrame();
  AddItem("~UnclassifiedFolder\\Shop", "a.lbl");
  SelectFolder("~UnclassifiedFolder\\Shop");
  SelectRows({0});
  // Loads a fresh menu on each call, because PrepareContextMenu alters the popup it is given and
  // the second call must start from the full menu. Popups are recorded as -2, a marker of this
  // test. The load is checked with EXPECT, as ASSERT cannot be used in a function that returns a
  // value.
  auto menuIds = [&]() {
    CMenu menu;
    EXPECT_TRUE(menu.LoadMenu(IDR_LIB_ITEM_MENU));
    CMenu* pPopup = menu.GetSubMenu(0);
    List()->PrepareContextMenu(pPopup);
    std::vector<int> ids;
    for (int i = 0; i < (int)pPopup->GetMenuItemCount(); i++)
      ids.push_back(pPopup->GetSubMenu(i) ? -2 : (int)pPopup->GetMenuItemID(i));
    menu.DestroyMenu();
    return ids;
  };
  auto has = [](const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
  // A library item: every edit command, no storage-key popup.
  std::vector<int> ids = menuIds();
  // The four plain numbers are the framework's standard command IDs for open, copy, cut and paste.
  for (int id : {57601, 57634, 57635, 57637, (int)ID_LIB_ITEM_RENAME, (int)ID_LIB_OPEN_LINK})
    EXPECT_TRUE(has(ids, id)) << id;
  EXPECT_FALSE(has(ids, -2));
  // An item of the printer's own memory: no open, cut, copy, paste, rename
  // and no storage-key popup.
  CFolderNode* pShop = Tree()->GetCurrentFolder();
  // Only the current folder's data is swapped; the tree selection and the list stay on Shop. That
  // is enough to get the menu for a printer folder without a printer that holds items.
  Tree()->SetCurrentFolderData(m_doc->GetPrinterFolder());
  ids = menuIds();
  // Put back before the checks, so the tree again agrees with its selection whatever they find.
  Tree()->SetCurrentFolderData(pShop);
  for (int id : {57601, 57634, 57635, 57637, (int)ID_LIB_ITEM_RENAME}) EXPECT_FALSE(has(ids, id)) << id;
  EXPECT_FALSE(has(ids, -2));
  EXPECT_TRUE(has(ids, ID_LIB_ITEM_DELETE));
  EXPECT_TRUE(has(ids, ID_LIB_FOLDER_PROPERTIES));
}

// Covers a folder's life from creation to final deletion. After the steps the document's children
// and the tree's item texts are compared with the same string, so the two cannot drift apart
// unnoticed.
TEST_F(LibraryEdit, NewRenamedAndDeletedFolders) {
  m_host.m_wMode = APP_MODE_BOTH;
  OpenFrame();
  Answers answers;
  CAnswerScope scope(answers);
  const std::string base = Res(IDS_LIB_NEW_FOLDER_NAME);
  for (int i = 0; i < 2; i++) {
    // Set again in each round so that both folders are made directly below the unclassified
    // folder.
    Tree()->SetCurrentItem(Tree()->GetUnclassifiedItem());
    ASSERT_FALSE(Tree()->NewFolder(FALSE).IsEmpty());
    // TRUE cancels the label edit, which leaves the default name. The second round therefore meets
    // a name already in use and gets "(2)" added.
    TreeCtrl().SendMessage(TVM_ENDEDITLABELNOW, TRUE, 0);
  }
  EXPECT_EQ(base + "|" + base + "(2)", Children(m_doc->GetUnclassifiedFolder()));
  EXPECT_EQ(base + "|" + base + "(2)", ChildTexts(Tree()->GetUnclassifiedItem().GetHandle()));
  // Nothing is made in the recycle bin or the search results.
  Tree()->SetCurrentItem(Tree()->GetDeletedItem());
  EXPECT_TRUE(Tree()->NewFolder(FALSE).IsEmpty());

  // Renaming in place: reserved names are refused, others taken.
  const CTreeItemRef first = Tree()->FindItemByPath(("~UnclassifiedFolder\\" + base).c_str());
  ASSERT_FALSE(first.IsEmpty());
  // Edits the label as a user would and returns what the tree shows afterwards. The control must
  // have the focus before TVM_EDITLABEL; FALSE on ending the edit accepts the typed text instead
  // of cancelling it.
  auto rename = [&](const char* text) {
    TreeCtrl().SetFocus();
    HWND hEdit = (HWND)TreeCtrl().SendMessage(TVM_EDITLABEL, 0, (LPARAM)first.GetHandle());
    if (hEdit == NULL) return std::string("no edit");
    ::SetWindowTextA(hEdit, text);
    TreeCtrl().SendMessage(TVM_ENDEDITLABELNOW, FALSE, 0);
    return std::string(TreeCtrl().GetItemText(first.GetHandle()));
  };
  // The refused names come first: the label must still be the default name when they are compared,
  // and the last row changes it for good. A refusal shows exactly one message, an accepted name
  // none. For "   " the label stays and nAsked rises by 1; for "Orders" the label changes and
  // nAsked stays.
  const struct {
    const char* text;
    bool taken;
  } renames[] = {{"~DeletedContents", false}, {"   ", false}, {"Orders", true}};
  for (const auto& r : renames) {
    const int asked = answers.nAsked;
    const std::string shown = rename(r.text);
    ASSERT_NE("no edit", shown);
    EXPECT_EQ(r.taken ? r.text : base, shown) << r.text;
    EXPECT_EQ(r.taken ? asked : asked + 1, answers.nAsked) << "'" << r.text << "'";
  }
  // The name shown for the recycle bin is reserved too, not just the internal "~DeletedContents"
  // tried above.
  EXPECT_TRUE(Tree()->IsReservedFolderName(Res(IDS_LIB_DELETED_NAME).c_str()));
  EXPECT_EQ("Orders|" + base + "(2)", Children(m_doc->GetUnclassifiedFolder()));

  // A library folder goes to the recycle bin without a question, then for
  // good with one.
  Tree()->SetCurrentItem(Tree()->FindItemByPath("~UnclassifiedFolder\\Orders"));
  // The refused renames have already raised the counter, so the deletions are measured from here.
  const int asked = answers.nAsked;
  Tree()->DeleteFolder(FALSE);
  EXPECT_EQ(asked, answers.nAsked);
  EXPECT_EQ(base + "(2)", Children(m_doc->GetUnclassifiedFolder()));
  EXPECT_EQ("Orders", Children(m_doc->GetDeletedFolder()));
  EXPECT_EQ("Orders", ChildTexts(Tree()->GetDeletedItem().GetHandle()));
  Tree()->SetCurrentItem(Tree()->FindItemByPath("~DeletedContents\\Orders"));
  Tree()->DeleteFolder(FALSE);
  // The question is answered with IDOK, the default in Answers, so the deletion goes through.
  EXPECT_EQ(asked + 1, answers.nAsked);
  EXPECT_EQ("", Children(m_doc->GetDeletedFolder()));
  EXPECT_EQ("", ChildTexts(Tree()->GetDeletedItem().GetHandle()));
}

// Checks the drop decision alone: CheckFileDrop is asked for an effect, and no item is moved or
// copied.
TEST_F(LibraryEdit, FileDropRules) {
  WriteFolderRows("FolderLibrary", {{"~UnclassifiedFolder\\Shop", 0, 0, 100}, {"~DeletedContents\\Old", 1, 0, 101}});
  WriteFolderRows("FolderTransfer", {{"~ConfigFolder_WX-100\\Jobs", 2, 0x4930, 110},
                                     {"~BackupFolder_WX-100\\Mon", 3, 0x4930, 111},
                                     {"~BackupFolder_WX-100\\Tue", 3, 0x4930, 112},
                                     {"~BackupFolder_WX-200\\Wed", 3, 0x4931, 113}});
  m_host.m_wMode = APP_MODE_BOTH;
  OpenFrame();
  CContMgrDoc* d = m_doc.get();
  // Looks up a folder and records a failure when it is missing. A lambda that returns a value
  // cannot use ASSERT, so the test goes on in that case.
  auto node = [&](const char* path) {
    CFolderNode* p = d->FindFolderByPath(path);
    EXPECT_NE(nullptr, p) << path;
    return p;
  };
  CFolderNode* shop = node("~UnclassifiedFolder\\Shop");
  CFolderNode* old = node("~DeletedContents\\Old");
  CFolderNode* config = node("~ConfigFolder_WX-100");
  CFolderNode* jobs = node("~ConfigFolder_WX-100\\Jobs");
  CFolderNode* mon = node("~BackupFolder_WX-100\\Mon");
  CFolderNode* tue = node("~BackupFolder_WX-100\\Tue");
  CFolderNode* wed = node("~BackupFolder_WX-200\\Wed");
  enum { R = CFolderView::DROP_REFUSE, M = CFolderView::DROP_MOVE, C = CFolderView::DROP_COPY };
  // Each row gives source, target, the proposed effect and the effect that must come out. A
  // proposed move can become a copy: Shop to Jobs is proposed as M and yields C, so the library
  // keeps its item. Backup folders accept only from a backup folder of the same printer: Mon to
  // Tue moves, Mon to Wed is refused because Wed belongs to WX-200. An item in the recycle bin can
  // go back to Shop but not to a printer's folder.
  const struct {
    CFolderNode* source;
    CFolderNode* target;
    int proposed, result;
  } cases[] = {
      {shop, d->GetLibraryRoot(), M, R},
      {shop, d->GetFindFolder(), M, R},
      {shop, d->GetCsvFilter(), M, R},
      {shop, d->GetUnclassifiedFolder(), M, R},
      {shop, config, M, C},
      {shop, jobs, M, C},
      {shop, mon, M, R},
      {shop, old, M, M},
      {shop, d->GetDeletedFolder(), C, C},
      {jobs, shop, M, R},
      {jobs, mon, M, R},
      {jobs, config, C, C},
      {old, jobs, M, R},
      {old, shop, M, M},
      {mon, tue, M, M},
      {mon, wed, M, R},
      {mon, jobs, M, R},
      {mon, shop, M, R},
      {d->GetPrinterFolder(), shop, M, R},
      {shop, d->FindBackupFolderByName("~BackupFolder_WX-100"), M, R},
  };
  // The same single path serves every case, so only the folders and the proposed effect decide the
  // result.
  CStringArray files;
  files.Add("C:\\x\\a.lbl");
  for (const auto& c : cases)
    EXPECT_EQ(c.result, Tree()->CheckFileDrop(c.proposed, c.source, c.target, files))
        << CContMgrDoc::GetFolderPath(c.source) << " -> " << CContMgrDoc::GetFolderPath(c.target);
}

TEST_F(LibraryEdit, AnotherProcessIgnoresTheCopyAndReadsTheDraggedPaths) {
  WriteFolderRows("FolderLibrary", {{"~UnclassifiedFolder\\Shop", 0, 0, 100}});
  m_host.m_wMode = APP_MODE_BOTH;
  OpenFrame();
  const std::string a = AddItem("~UnclassifiedFolder\\Shop", "a.txt");
  const std::string b = AddItem("~UnclassifiedFolder\\Shop", "b.txt");
  SelectFolder("~UnclassifiedFolder\\Shop");
  SelectRows({0, 1});
  // A copy: the other process finds the block but no list of its own.
  List()->SendMessage(WM_COMMAND, ID_EDIT_COPY);
  // The 4-byte block is present but means nothing to a document in another process, hence
  // "ignored". A plain copy puts no export list beside it, hence "none".
  EXPECT_EQ("FILE 4 ignored\nEXPORT none\n", RunClipboardChild());
  // What a drag offers, put on the clipboard: the paths read as a file drop.
  CStringList entries, paths;
  List()->CollectSelectedEntries(entries, &paths, NULL);
  // The entries serve this program, the paths serve others. SetClipboard takes over the test's
  // reference to the source, so it is not released here as it is in the drop test.
  COleDataSource* pSource = List()->MakeDragSource(entries, paths);
  pSource->SetClipboard();
  const std::string text = RunClipboardChild();
  // The size is a fixed part of 86 bytes plus one byte for each character of the two strings
  // AddItem returned: two strings of 30 characters would give 146. The document block is still
  // ignored by the other process, while the paths are now readable, in list order.
  EXPECT_EQ("FILE " + std::to_string(86 + a.size() + b.size()) + " ignored\nEXPORT " +
                List()->GetItemPath(0).GetString() + "|" + List()->GetItemPath(1).GetString() + "\n",
            text);
  m_doc->ClearOwnClipboard(NULL);
}

// Calls DropContents directly with a data object built from the selection, so no mouse is needed.
// Its last argument chooses the effect: FALSE moves, TRUE copies.
TEST_F(LibraryEdit, ItemsDroppedOnAFolderMoveOrCopy) {
  WriteFolderRows("FolderLibrary",
                  {{"~UnclassifiedFolder\\Shop", 0, 0, 100}, {"~UnclassifiedFolder\\Misc", 0, 0, 101}});
  WriteFolderRows("FolderTransfer", {{"~BackupFolder_WX-100\\Mon", 3, 0x4930, 111}});
  m_host.m_wMode = APP_MODE_BOTH;
  OpenFrame();
  for (const char* n : {"a.txt", "b.txt", "c.txt"}) AddItem("~UnclassifiedFolder\\Shop", n);
  SelectFolder("~UnclassifiedFolder\\Shop");
  SelectRows({0, 1});
  CStringList entries, paths;
  List()->CollectSelectedEntries(entries, &paths, NULL);
  COleDataSource* pSource = List()->MakeDragSource(entries, paths);
  COleDataObject data;
  // FALSE means the data object does not release what it is attached to; the reference stays with
  // pSource until the end of the test.
  data.Attach(pSource->GetDataObject(), FALSE);
  // A backup folder refuses the items; the folder they come from does nothing.
  EXPECT_FALSE(Tree()->DropContents(&data, Tree()->FindItemByPath("~BackupFolder_WX-100\\Mon"), FALSE));
  EXPECT_FALSE(Tree()->DropContents(&data, Tree()->FindItemByPath("~UnclassifiedFolder\\Shop"), FALSE));
  EXPECT_EQ(3u, Names("~UnclassifiedFolder\\Shop").size());
  // Onto Misc: moved, one undo group of kind 4 with two entries.
  EXPECT_TRUE(Tree()->DropContents(&data, Tree()->FindItemByPath("~UnclassifiedFolder\\Misc"), FALSE));
  EXPECT_EQ(2u, Names("~UnclassifiedFolder\\Misc").size());
  EXPECT_EQ(1u, Names("~UnclassifiedFolder\\Shop").size());
  // Three drops were tried but only one group exists: the two refused ones left nothing to undo.
  ASSERT_EQ(1, m_doc->m_undo.GetCount());
  EXPECT_EQ(4, m_doc->m_undo.GetNewestGroup()->GetKind());
  // Both items share one group, so the single Undo below brings them back together.
  EXPECT_EQ(2, (int)m_doc->m_undo.GetNewestGroup()->m_entries.GetCount());
  m_doc->Undo();
  EXPECT_EQ(3u, Names("~UnclassifiedFolder\\Shop").size());
  EXPECT_TRUE(Names("~UnclassifiedFolder\\Misc").empty());
  // With Ctrl held: copied, kind 1.
  SelectFolder("~UnclassifiedFolder\\Shop");
  SelectRows({0, 1});
  // The same data object is used again, so its entries must still be found after a move and its
  // undo.
  EXPECT_TRUE(Tree()->DropContents(&data, Tree()->FindItemByPath("~UnclassifiedFolder\\Misc"), TRUE));
  EXPECT_EQ(2u, Names("~UnclassifiedFolder\\Misc").size());
  EXPECT_EQ(3u, Names("~UnclassifiedFolder\\Shop").size());
  EXPECT_EQ(1, m_doc->m_undo.GetNewestGroup()->GetKind());
  // Gives up the reference from MakeDragSource. The data object above must not be used after this.
  pSource->ExternalRelease();
}

// Builds the drag picture for five selected items in two list styles and checks how many of them
// go into it.
TEST_F(LibraryEdit, DragImagesMergeTheSelectedItems) {
  WriteFolderRows("FolderLibrary", {{"~UnclassifiedFolder\\Shop", 0, 0, 100}});
  m_host.m_wMode = APP_MODE_LIBRARY;
  OpenFrame();
  for (int i = 0; i < 5; i++)
    AddItem("~UnclassifiedFolder\\Shop", "p" + std::to_string(i) + ".bmp",
            MakeStripedBmp(40, 30, RGB(200, 40 * i, 30), RGB(200, 40 * i, 30)));
  for (WORD style : {CONTENTS_STYLE_THUMBNAILS, CONTENTS_STYLE_LARGE_ICONS}) {
    List()->ShowStyle(style, FALSE);
    SelectFolder("~UnclassifiedFolder\\Shop");
    ASSERT_EQ(5, ListCtrl().GetItemCount()) << style;
    std::vector<int> rows = {0, 1, 2, 3, 4};
    SelectRows(rows);
    CPoint first;
    int merged = 0;
    // The caller owns the returned image list. first and merged are filled in by the call.
    std::unique_ptr<CImageList> image(List()->MakeDragImage(rows, first, merged));
    ASSERT_NE(nullptr, image) << style;
    // Thumbnails show four of five, the other styles every item.
    EXPECT_EQ(style == CONTENTS_STYLE_THUMBNAILS ? 3 : 4, merged) << style;
  }
}

// Sends four kinds of data through the drop handlers: a shell file, the list's own items, a folder
// and plain text.
TEST_F(LibraryEdit, ShellFilesDroppedOnTheListAndAFolderDraggedOntoAnother) {
  WriteFolderRows("FolderLibrary",
                  {{"~UnclassifiedFolder\\Shop", 0, 0, 100}, {"~UnclassifiedFolder\\Misc", 0, 0, 101}});
  m_host.m_wMode = APP_MODE_BOTH;
  OpenFrame();
  SelectFolder("~UnclassifiedFolder\\Shop");
  // A file from the shell: linked, imported into the selected folder and
  // selected; the list does not take its own items.
  const std::string file = NewFile(Work() + "\\shell", "dropped.lbl");
  CStringList files;
  files.AddTail(file.c_str());
  COleDataSource shell;
  // Puts the path into the same kind of block the shell uses, and the data source takes ownership
  // of it. The sources in this test are locals, which is why each Attach passes FALSE: nothing may
  // release them from outside.
  shell.CacheGlobalData(CF_HDROP, CContMgrDoc::MakeFileDropBlock(files));
  COleDataObject data;
  data.Attach(shell.GetDataObject(), FALSE);
  EXPECT_EQ(DROPEFFECT_LINK, List()->DecideDropEffect(&data));
  List()->OnDrop(&data, DROPEFFECT_LINK, CPoint(10, 10));
  EXPECT_EQ(std::set<std::string>{"dropped.lbl"}, Names("~UnclassifiedFolder\\Shop"));
  EXPECT_EQ(1u, ListCtrl().GetSelectedCount());
  CStringList entries;
  entries.AddTail("x");
  COleDataSource own;
  // The block is built like the shell's but offered under the document's own format, which marks
  // it as the program's own items.
  own.CacheGlobalData((CLIPFORMAT)m_doc->GetContentsFileFormat(), CContMgrDoc::MakeFileDropBlock(entries));
  COleDataObject ownData;
  ownData.Attach(own.GetDataObject(), FALSE);
  EXPECT_EQ(DROPEFFECT_NONE, List()->DecideDropEffect(&ownData));

  // Shop dragged onto Misc: moved below it in the document and the tree.
  CFolderNode* pShop = m_doc->FindFolderByPath("~UnclassifiedFolder\\Shop");
  COleDataSource folder;
  // OfferFolder makes the document remember pShop; the block is honoured only as long as it does,
  // as the ForgetOfferedFolder step below shows.
  folder.CacheGlobalData((CLIPFORMAT)m_doc->GetContentsFolderFormat(), m_doc->OfferFolder(pShop));
  COleDataObject folderData;
  folderData.Attach(folder.GetDataObject(), FALSE);
  const CTreeItemRef misc = Tree()->FindItemByPath("~UnclassifiedFolder\\Misc");
  CRect rect;
  // The drop target is found from the point, so the test needs Misc's place on screen. The call
  // fails when the item is not visible, and the point would then be meaningless.
  ASSERT_TRUE(TreeCtrl().GetItemRect(misc.GetHandle(), &rect, TRUE));
  EXPECT_TRUE(Tree()->OnDrop(&folderData, DROPEFFECT_MOVE, rect.CenterPoint()));
  // pShop is still valid after the drop: the node itself gets a new parent. Its rows follow to the
  // new path, as the last check of this step shows.
  EXPECT_EQ(m_doc->FindFolderByPath("~UnclassifiedFolder\\Misc"), pShop->m_pParent);
  EXPECT_EQ("Shop", ChildTexts(Tree()->FindItemByPath("~UnclassifiedFolder\\Misc").GetHandle()));
  EXPECT_EQ(std::set<std::string>{"dropped.lbl"}, Names("~UnclassifiedFolder\\Misc\\Shop"));
  m_doc->ForgetOfferedFolder();
  EXPECT_FALSE(Tree()->OnDrop(&folderData, DROPEFFECT_MOVE, rect.CenterPoint())) << "a block no longer handed out";

  // Text dropped on a folder of the tree is imported there.
  COleDataSource text;
  const char words[] = "Price list\r\n";
  HGLOBAL hText = ::GlobalAlloc(GMEM_MOVEABLE, sizeof words);
  memcpy(::GlobalLock(hText), words, sizeof words);
  ::GlobalUnlock(hText);
  text.CacheGlobalData(CF_TEXT, hText);
  COleDataObject textData;
  textData.Attach(text.GetDataObject(), FALSE);
  Tree()->OnDrop(&textData, DROPEFFECT_COPY, rect.CenterPoint());
  // The blank and the line end are dropped from the name. Only Misc's own rows count here;
  // dropped.lbl belongs to the Shop folder below it.
  EXPECT_EQ((std::set<std::string>{"Pricelist"}), Names("~UnclassifiedFolder\\Misc"));
}

TEST_F(LibraryEdit, DeleteKeyMovesTheSelectedItemsToTheRecycleBin) {
  WriteFolderRows("FolderLibrary", {{"~UnclassifiedFolder\\Shop", 0, 0, 100}});
  m_host.m_wMode = APP_MODE_BOTH;
  OpenFrame();
  AddItem("~UnclassifiedFolder\\Shop", "a.txt");
  AddItem("~UnclassifiedFolder\\Shop", "b.txt");
  SelectFolder("~UnclassifiedFolder\\Shop");
  SelectRows({1});
  // Taken before the key is sent, because row 1 no longer exists afterwards.
  const std::string gone = (LPCTSTR)List()->GetItemName(1);
  // The key goes to the list control and not to the view, so the way from the control to the
  // delete command is tested as well.
  ListCtrl().SendMessage(WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(1, ListCtrl().GetItemCount());
  EXPECT_EQ(std::set<std::string>{gone}, Names("~DeletedContents"));
}

TEST_F(LibraryEdit, StorageKeyCommandsSetTheCurrentItemsKey) {
  m_host.m_wMode = APP_MODE_BOTH;
  OpenFrame();
  AddItem("~ConfigFolder_WX-100", "a.csv");
  AddItem("~ConfigFolder_WX-100", "b.csv");
  SelectFolder("~ConfigFolder_WX-100");
  ASSERT_EQ(2, ListCtrl().GetItemCount());
  // Returns the second field of a row, the text between its first two bars. For "x|7|y" the first
  // bar is at 1 and the next at 3, so one character from position 2 is taken: "7".
  auto keyOf = [&](const char* name) {
    const std::string row = Rows("~ConfigFolder_WX-100")[name];
    const size_t bar = row.find('|');
    return row.substr(bar + 1, row.find('|', bar + 1) - bar - 1);
  };
  // Finds the row by name, since the test does not rely on the sort order.
  const int a = List()->GetItemName(0) == "a.csv" ? 0 : 1;
  SelectRows({a});
  List()->ShowItemInPreview(a);
  // The command IDs are consecutive, and the offset from the first is the key: first + 7 stores
  // "7". The last case shows that 0 is a real key and not the same as no key, which reads "-".
  const struct {
    UINT id;
    const char* key;
  } cases[] = {{ID_LIB_KEY_FIRST + 7, "7"}, {ID_LIB_KEY_FIRST + 99, "99"}, {ID_LIB_KEY_FIRST, "0"}};
  for (const auto& c : cases) {
    List()->SendMessage(WM_COMMAND, c.id);
    EXPECT_EQ(c.key, keyOf("a.csv")) << c.id;
  }
  // The item that was neither selected nor previewed keeps its empty key through all three
  // commands.
  EXPECT_EQ("-", keyOf("b.csv"));
}

// Adds two views of a folder's rows for backup tests. Contents tells what is stored, by name and
// bytes; RestoredFiles tells where, so a test can see whether an entry now points to a different
// file even though the bytes are equal.
class LibraryBackupTest : public LibraryEdit {
 protected:
  // The file name part of each row's file and its bytes, by folder and name.
  std::map<std::string, std::string> Contents(const char* folder) {
    std::map<std::string, std::string> out;
    CContentsDB& db = m_doc->m_db;
    // The document has one recordset that its own code uses too, so it is closed before the query
    // and again after reading.
    db.CloseRecordset();
    // A failed query gives an empty map, the same result as a folder without rows.
    if (!db.SelectFolderContents(folder)) return out;
    for (db.MoveFirst(); !db.IsEOF(); db.MoveNext())
      out[(LPCTSTR)db.GetFieldString(CONTENTS_COL_VFILENAME)] =
          ReadFile((LPCTSTR)db.GetFieldString(CONTENTS_COL_FILEPATH));
    db.CloseRecordset();
    return out;
  }
  // Keeps the paths in row order, which lets a test compare the same entry before and after a
  // restore by its index.
  std::vector<std::string> RestoredFiles(const char* folder) {
    std::vector<std::string> out;
    CContentsDB& db = m_doc->m_db;
    db.CloseRecordset();
    if (db.SelectFolderContents(folder))
      for (db.MoveFirst(); !db.IsEOF(); db.MoveNext()) out.push_back((LPCTSTR)db.GetFieldString(CONTENTS_COL_FILEPATH));
    db.CloseRecordset();
    return out;
  }
};

// Backs up one folder, opens an empty library and restores the file there again and again, once
// for each way to treat conflicts: 0 overwrites, 1 overwrites unless the present file is newer, 2
// skips, 3 adds beside. Each step starts from the state the one before left, so their order
// matters.
TEST_F(LibraryBackupTest, FolderBackedUpAndRestoredIntoAFreshLibrary) {
  // Shop\2006 is backed up: Shop is its ancestor (its row only), Q1 its
  // subtree.
  WriteFolderRows("FolderLibrary", {{"~UnclassifiedFolder\\Shop", 0, 0, 100},
                                    {"~UnclassifiedFolder\\Shop\\2006", 0, 0, 101},
                                    {"~UnclassifiedFolder\\Shop\\2006\\Q1", 0, 0, 102},
                                    {"~UnclassifiedFolder\\Misc", 0, 0, 103}});
  m_host.m_wMode = APP_MODE_BOTH;
  OpenFrame();
  AddItem("~UnclassifiedFolder\\Shop", "bk_a.txt", "alpha bytes");
  // The length is given because of the zero byte inside: 4 + 1 + 5 = 10. Without it the string
  // would end after "beta", and the test would not show that binary content survives.
  AddItem("~UnclassifiedFolder\\Shop\\2006", "bk_b.txt", std::string("beta\0bytes", 10));
  AddItem("~UnclassifiedFolder\\Shop\\2006", "bk_c.txt", "gamma");
  AddItem("~UnclassifiedFolder\\Shop\\2006\\Q1", "bk_e.txt", "epsilon");
  AddItem("~UnclassifiedFolder\\Misc", "bk_d.txt", "not in the backup");
  // The expected contents are taken now, because this library is closed before the restore.
  const auto sub = Contents("~UnclassifiedFolder\\Shop\\2006");
  const auto q1 = Contents("~UnclassifiedFolder\\Shop\\2006\\Q1");
  ASSERT_EQ(2u, sub.size());
  ASSERT_EQ(1u, q1.size());
  CFolderNode* pBacked = m_doc->FindFolderByPath("~UnclassifiedFolder\\Shop\\2006");
  ASSERT_NE(nullptr, pBacked);

  // A target open elsewhere: 10311 and nothing written.
  const std::string pld = OutFolder() + "\\library_backup.pld";
  ::DeleteFileA(pld.c_str());
  WriteFile(pld, "kept");
  // Share mode 0 denies every other open, so the backup cannot write its target while this handle
  // exists.
  HANDLE hOpen = ::CreateFileA(pld.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
  ASSERT_NE(INVALID_HANDLE_VALUE, hOpen);
  EXPECT_EQ((UINT)IDS_LIB_BACKUP_FAILED, BackupFolderToFile(m_doc.get(), pBacked, pld.c_str()));
  ::CloseHandle(hOpen);
  // Can only be read once the exclusive handle is closed.
  EXPECT_EQ("kept", ReadFile(pld));

  // The result is 0 for success or the ID of a message. This time the existing "kept" file is
  // replaced.
  ASSERT_EQ(0u, BackupFolderToFile(m_doc.get(), pBacked, pld.c_str()));
  // A damaged copy for the refusal below.
  const std::string damaged = OutFolder() + "\\library_backup_damaged.pld";
  std::string bytes = ReadFile(pld);
  ASSERT_GT(bytes.size(), 4096u);
  // The backup is an SQLite file, whose header takes the first 100 bytes, so changing 200 destroys
  // it. XOR with a non-zero value alters every byte: the leading "S", 0x53, becomes 0x09.
  for (size_t i = 0; i < 200; i++) bytes[i] ^= 0x5A;
  std::ofstream(damaged, std::ios::binary) << bytes;
  CloseFrame();
  CloseDoc();

  // A fresh library.
  m_base = Work() + "\\fresh";
  ::CreateDirectoryA(m_base.c_str(), NULL);
  // Must be set before OpenFrame, which opens the library at this base folder. The next assertion
  // confirms that the old folders are not there.
  AfxGetApp()->WriteProfileString("Folder", "BaseFolder", m_base.c_str());
  OpenFrame();
  ASSERT_EQ(nullptr, m_doc->FindFolderByPath("~UnclassifiedFolder\\Shop"));
  Answers answers;
  CAnswerScope scope(answers);
  CLibraryRestore restore(m_doc.get(), Tree(), List());
  // The callback supplies the conflict mode. -1 is none of the four modes, and the ask count below
  // shows that it was not called.
  restore.m_askMode = [] { return -1; };
  EXPECT_EQ(0, restore.Restore(pld.c_str()));
  EXPECT_EQ(0, answers.nAsked);
  EXPECT_EQ(0, restore.GetAskCount()) << "no conflict in an empty library";
  EXPECT_TRUE(Contents("~UnclassifiedFolder\\Shop").empty()) << "an ancestor comes without its rows";
  EXPECT_EQ(sub, Contents("~UnclassifiedFolder\\Shop\\2006"));
  EXPECT_EQ(q1, Contents("~UnclassifiedFolder\\Shop\\2006\\Q1"));
  EXPECT_EQ(nullptr, m_doc->FindFolderByPath("~UnclassifiedFolder\\Misc"));
  EXPECT_EQ("2006", std::string(Tree()->GetCurrentFolder()->m_strName)) << "the backed-up folder is shown";
  // Kept for two uses: to see in later steps whether the entries point to other files, and to
  // delete these files at the end.
  std::vector<std::string> restored = RestoredFiles("~UnclassifiedFolder\\Shop\\2006");

  // The same backup again: asked once, and skipping leaves the entries and
  // removes the files restored for them.
  restore.m_askMode = [] { return 2; };
  EXPECT_EQ(0, restore.Restore(pld.c_str()));
  // One question covers the whole restore, although three entries are in conflict: two in 2006 and
  // one in Q1.
  EXPECT_EQ(1, restore.GetAskCount());
  EXPECT_EQ(sub, Contents("~UnclassifiedFolder\\Shop\\2006"));
  EXPECT_EQ(restored, RestoredFiles("~UnclassifiedFolder\\Shop\\2006"));
  for (const auto& f : restored) {
    // Builds the name a second copy would get beside the first: "bk_b.txt" becomes "bk_b[1].txt".
    // Such a file must not be left behind after skipping.
    std::string twin = f;
    twin.insert(twin.rfind('.'), "[1]");
    EXPECT_FALSE(FileExists(twin.c_str())) << twin;
  }

  // Mode 0 overwrites the entries in place with the newly restored files.
  restore.m_askMode = [] { return 0; };
  EXPECT_EQ(0, restore.Restore(pld.c_str()));
  EXPECT_EQ(sub, Contents("~UnclassifiedFolder\\Shop\\2006"));
  const std::vector<std::string> overwritten = RestoredFiles("~UnclassifiedFolder\\Shop\\2006");
  ASSERT_EQ(restored.size(), overwritten.size());
  EXPECT_NE(restored, overwritten) << "the entries point to the files of this restore";

  // Mode 1 keeps an entry whose file is newer than the restored one.
  HANDLE hNewer =
      ::CreateFileA(overwritten[0].c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  ASSERT_NE(INVALID_HANDLE_VALUE, hNewer);
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  ::SetFileTime(hNewer, NULL, NULL, &now);
  ::CloseHandle(hNewer);
  restore.m_askMode = [] { return 1; };
  EXPECT_EQ(0, restore.Restore(pld.c_str()));
  const std::vector<std::string> unlessNewer = RestoredFiles("~UnclassifiedFolder\\Shop\\2006");
  ASSERT_EQ(2u, unlessNewer.size());
  // Entry 0 keeps its path and entry 1 gets a new one. The indexes can be compared because entries
  // are overwritten in place and keep their order.
  EXPECT_EQ(overwritten[0], unlessNewer[0]) << "the newer file stays";
  EXPECT_NE(overwritten[1], unlessNewer[1]);
  EXPECT_EQ(sub, Contents("~UnclassifiedFolder\\Shop\\2006"));

  // Mode 3 adds beside.
  restore.m_askMode = [] { return 3; };
  EXPECT_EQ(0, restore.Restore(pld.c_str()));
  // Two present entries plus two added ones. Contents is keyed by name, so the 4 also shows that
  // the added entries received names of their own.
  EXPECT_EQ(4u, Contents("~UnclassifiedFolder\\Shop\\2006").size());

  // A damaged backup is refused with a message and nothing changes.
  const auto before = Contents("~UnclassifiedFolder\\Shop\\2006");
  const auto beforeQ1 = Contents("~UnclassifiedFolder\\Shop\\2006\\Q1");
  EXPECT_EQ(2u, beforeQ1.size());
  // Set to 0 so that the count below covers the damaged file alone.
  answers.nAsked = 0;
  EXPECT_NE(0, restore.Restore(damaged.c_str()));
  EXPECT_EQ(1, answers.nAsked);
  EXPECT_EQ(before, Contents("~UnclassifiedFolder\\Shop\\2006"));
  EXPECT_EQ(beforeQ1, Contents("~UnclassifiedFolder\\Shop\\2006\\Q1"));
  EXPECT_NE(0, restore.Restore((OutFolder() + "\\no_such_backup.pld").c_str()));

  // The restored files sit in the default contents folder: remove them.
  for (const auto& path : restored) ::DeleteFileA(path.c_str());
  for (const auto& path : overwritten) ::DeleteFileA(path.c_str());
  // Files still named by a row are found through the rows; the two lists above cover those that an
  // overwrite has replaced.
  for (const char* f : {"~UnclassifiedFolder\\Shop\\2006", "~UnclassifiedFolder\\Shop\\2006\\Q1"})
    for (const auto& path : RestoredFiles(f)) ::DeleteFileA(path.c_str());
}

// The same backup is tried in a library without its printer and then in one that has it. Unlike a
// library folder, this folder cannot be created just anywhere.
TEST_F(LibraryBackupTest, PrinterFolderBackedUpAndRestoredOnlyWhereItsPrinterIs) {
  WriteFolderRows("FolderTransfer", {{"~ConfigFolder_WX-100\\Jobs", 2, 0x4930, 110}});
  m_host.m_wMode = APP_MODE_BOTH;
  OpenFrame();
  AddItem("~ConfigFolder_WX-100\\Jobs", "bk_t.csv", "a,b\r\n1,2\r\n");
  const auto jobs = Contents("~ConfigFolder_WX-100\\Jobs");
  ASSERT_EQ(1u, jobs.size());
  const std::string pld = OutFolder() + "\\library_backup_transfer.pld";
  ASSERT_EQ(0u, BackupFolderToFile(m_doc.get(), m_doc->FindFolderByPath("~ConfigFolder_WX-100\\Jobs"), pld.c_str()));
  CloseFrame();
  CloseDoc();

  m_base = Work() + "\\fresh";
  ::CreateDirectoryA(m_base.c_str(), NULL);
  AfxGetApp()->WriteProfileString("Folder", "BaseFolder", m_base.c_str());
  Answers answers;
  CAnswerScope scope(answers);
  // Another printer only: the folder has nowhere to go (10317), nothing is
  // written.
  OpenFrame({{"WX-200", 0x14931}});
  CLibraryRestore other(m_doc.get(), Tree(), List());
  EXPECT_EQ(-1, other.Restore(pld.c_str())) << "the document says why";
  // Stops the test when no message came, because the next line reads the first text.
  ASSERT_EQ(1, answers.nAsked);
  EXPECT_EQ(Res(IDS_LIB_NO_PRINTER_FOR), answers.texts[0]);
  EXPECT_EQ(nullptr, m_doc->FindFolderByPath("~ConfigFolder_WX-100\\Jobs"));
  CloseFrame();
  CloseDoc();
  // Its printer: the folder and its row come back.
  OpenFrame();
  // A new object is needed: the one above points to the document and windows that were just
  // closed.
  CLibraryRestore restore(m_doc.get(), Tree(), List());
  // The printer filter shows another model: every printer is shown again.
  int nShown = 0;
  restore.m_showAllPrinters = [&] { nShown++; };
  // The filter belongs to the transfer manager and not to this test, so it is set back to 0 right
  // after the restore, before any check.
  GetTransferMgr().m_filterModel = 0x4931;
  EXPECT_EQ(0, restore.Restore(pld.c_str()));
  GetTransferMgr().m_filterModel = 0;
  // The callback runs exactly once; without it the restored folder's printer would stay hidden by
  // the filter.
  EXPECT_EQ(1, nShown);
  EXPECT_EQ(jobs, Contents("~ConfigFolder_WX-100\\Jobs"));
  for (const auto& path : RestoredFiles("~ConfigFolder_WX-100\\Jobs")) ::DeleteFileA(path.c_str());
}

}  // namespace

// Started by RunClipboardChild in a process of its own: writes what the
// clipboard's "DvContentsFile" block is to this process ("FILE <size>
// ignored" when a document of its own does not honour it) and the paths of
// a "DvContentsExport" file-drop block.
TEST(LibClipboardChild, ReadsTheClipboard) {
  const char* pszOut = getenv("WXLIB_CLIPBOARD_OUT");
  // The variable is set by RunClipboardChild. When this test is started on its own without it, it
  // fails here.
  ASSERT_NE(nullptr, pszOut);
  ::OleInitialize(NULL);
  std::string text;
  {
    // This document belongs to the child process and has copied nothing, so it must not accept the
    // parent's block. The inner block destroys it and the data object before the result is
    // written.
    CContMgrDoc doc;
    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    HGLOBAL h = data.GetGlobalData((CLIPFORMAT)doc.GetContentsFileFormat());
    text += "FILE " + (h ? std::to_string(::GlobalSize(h)) : std::string("none"));
    // The handle is the caller's own and must be freed here; its size was read just before.
    if (h) ::GlobalFree(h);
    text += doc.FindEntryList(&data) == NULL ? " ignored\n" : " honoured\n";
    CStringArray paths;
    doc.ReadDraggedEntries(&data, doc.GetContentsExportFormat(), paths);
    text += "EXPORT ";
    for (int i = 0; i < paths.GetSize(); i++) text += (i ? "|" : "") + std::string(paths[i]);
    if (paths.GetSize() == 0) text += "none";
    text += "\n";
  }
  // Written in one go at the end. If an assertion above stops the test there is no file, and the
  // parent reads an empty string.
  std::ofstream(pszOut, std::ios::binary) << text;
}
