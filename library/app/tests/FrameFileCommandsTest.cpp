// The main frame's library commands: adding files (to a printer's folder
// also to the library), the states of undo, paste and the recycle bin, and
// the find command's update in a pop-up menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "library/app/tests/AppFrameFixture.h"
#include "library/ui/LibAccess.h"
#include "library/ui/MsgListDlg.h"
#include "platform/contentsschema/ContentsSchema.h"
#include "platform/wxlibres/ids_app.h"
#include "platform/wxlibres/ids_edit.h"
#include "platform/wxlibres/ids_views.h"

namespace {

struct CRecordUI : CCmdUI {
  int state = -1;
  void Enable(BOOL bOn) override { state = bOn ? 1 : 0; }
};

int StateOf(CWnd* pTarget, UINT nID) {
  CRecordUI ui;
  ui.m_nID = nID;
  ui.DoUpdate(pTarget, FALSE);
  return ui.state;
}

int CountMessages(LPCTSTR lpszText, UINT, UINT, void* pCtx) {
  static_cast<std::string*>(pCtx)->append(std::string(lpszText ? lpszText : "") + "|");
  return IDOK;
}

}  // namespace

class LibFrameFiles : public AppFrameTest {
 protected:
  CContMgrDoc* Doc() const { return GetContMgrDoc(); }
  // The shown names of a folder's rows.
  std::set<std::string> Names(const char* folder) {
    std::set<std::string> names;
    CContentsDB& db = Doc()->m_db;
    db.CloseRecordset();
    if (db.SelectFolderContents(folder))
      for (db.MoveFirst(); !db.IsEOF(); db.MoveNext()) names.insert((LPCTSTR)db.GetFieldString(CONTENTS_COL_VFILENAME));
    db.CloseRecordset();
    return names;
  }
};

TEST_F(LibFrameFiles, AddedFilesOfAPrinterFolderAreListedInTheLibraryToo) {
  OpenFrame(APP_MODE_BOTH);
  ASSERT_NE(nullptr, Doc());
  // The library again with a transfer printer of its own.
  static const CONTMGR_PRINTER kPrinter = {"WX-100", 0x4930};
  Doc()->CloseLibrary();
  Doc()->SetTransferPrinters(&kPrinter, 1);
  Doc()->OpenLibrary();
  Tree()->RefreshTree(TRUE);
  ASSERT_NE(nullptr, Doc()->FindConfigFolder("~ConfigFolder_WX-100"));
  Tree()->SetCurrentItem(Tree()->FindItemByPath("~ConfigFolder_WX-100"));
  EXPECT_EQ(1, StateOf(Frame(), ID_LIB_ADD_FILES));
  CStringList files;
  for (const char* n : {"add.lbl", "add.csv", "add.pmt", "add.xyz"}) files.AddTail(NewFile(Work() + "\\in", n).c_str());
  std::string messages;
  AFX_MSGBOX_HOOK prev = AfxSetMessageBoxHook(CountMessages, &messages);
  Frame()->AddFilesToCurrentFolder(files);
  AfxSetMessageBoxHook(prev, NULL);
  // One message for each file left out: a message list this printer does
  // not take (it is no real one) and a file of an unknown kind.
  CString untransferable, refused;
  untransferable.Format(IDS_LIB_NOT_TRANSFERABLE, "add.pmt");
  refused.Format(IDS_LIB_TYPE_REFUSED, "add.xyz");
  EXPECT_EQ(std::string(untransferable) + "|" + std::string(refused) + "|", messages);
  EXPECT_EQ((std::set<std::string>{"add.csv", "add.lbl"}), Names("~ConfigFolder_WX-100"));
  const auto library = Names("~UnclassifiedFolder");
  EXPECT_EQ(1u, library.count("add.lbl"));
  EXPECT_EQ(1u, library.count("add.csv"));
  // Not in the search results or the recycle bin.
  Tree()->SetCurrentItem(Tree()->GetDeletedItem());
  EXPECT_EQ(0, StateOf(Frame(), ID_LIB_ADD_FILES));
}

// Records the modal dialogs that come up and cancels them.
struct ShownDialogs {
  std::vector<std::string> files;
};

void CancelDialog(CWnd* pWnd, void* pCtx) {
  if (CMsgListDlg* pList = dynamic_cast<CMsgListDlg*>(pWnd))
    static_cast<ShownDialogs*>(pCtx)->files.push_back((LPCTSTR)pList->m_strFilePath);
  else
    static_cast<ShownDialogs*>(pCtx)->files.push_back("another dialog");
  pWnd->PostMessage(WM_COMMAND, IDCANCEL);
}

TEST_F(LibFrameFiles, OpenShowsAMessageListInItsDialogAndLeavesPrinterDataAlone) {
  OpenFrame(APP_MODE_BOTH);
  static const CONTMGR_PRINTER kPrinter = {"WX-100", 0x4930};
  Doc()->CloseLibrary();
  Doc()->SetTransferPrinters(&kPrinter, 1);
  Doc()->OpenLibrary();
  Tree()->RefreshTree(TRUE);
  const std::string pmt = NewFile(Work() + "\\in", "open.pmt");
  const std::string pd3 = NewFile(Work() + "\\in", "open.pd3");
  ASSERT_TRUE(Doc()->AddNewFile(pmt.c_str(), "~ConfigFolder_WX-100"));
  ASSERT_TRUE(Doc()->AddNewFile(pd3.c_str(), "~ConfigFolder_WX-100"));
  Tree()->SetCurrentItem(Tree()->FindItemByPath("~ConfigFolder_WX-100"));
  List()->RefreshList(-1, TRUE, TRUE);
  ASSERT_EQ(2, List()->GetListCtrl().GetItemCount());
  // Open needs the editor registered (its states follow the editor link).
  Frame()->m_bEditorRegistered = TRUE;
  Frame()->m_bEditorStartable = TRUE;
  ShownDialogs shown;
  AFX_MODALHOOK prevModal = AfxSetModalDialogHook(CancelDialog, &shown);
  std::string messages;
  AFX_MSGBOX_HOOK prevBox = AfxSetMessageBoxHook(CountMessages, &messages);
  for (int i = 0; i < 2; i++) {
    List()->GetListCtrl().SetItemState(-1, 0, LVIS_SELECTED);
    List()->GetListCtrl().SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    Frame()->SendMessage(WM_COMMAND, ID_LIB_OPEN_ITEM);
  }
  AfxSetMessageBoxHook(prevBox, NULL);
  AfxSetModalDialogHook(prevModal, NULL);
  Frame()->m_bEditorRegistered = FALSE;
  EXPECT_EQ(std::vector<std::string>{pmt}, shown.files) << "the message list only";
}

TEST_F(LibFrameFiles, UndoPasteAndRecycleBinStates) {
  OpenFrame(APP_MODE_LIBRARY);
  Tree()->SetCurrentItem(Tree()->GetUnclassifiedItem());
  EXPECT_EQ(0, StateOf(Frame(), ID_EDIT_UNDO));
  EXPECT_EQ(0, StateOf(Frame(), ID_LIB_EMPTY_BIN)) << "the recycle bin is empty";
  Doc()->m_undo.BeginGroup(3);
  Doc()->m_undo.AddEntry("x\\a", "x\\b", 3, "");
  EXPECT_EQ(1, StateOf(Frame(), ID_EDIT_UNDO));
  Doc()->m_undo.RemoveAll();
  const std::string file = NewFile(Work() + "\\in", "gone.txt");
  ASSERT_TRUE(Doc()->AddNewFile(file.c_str(), "~UnclassifiedFolder"));
  CString name = "gone.txt";
  ASSERT_TRUE(Doc()->MoveItem(name, "~UnclassifiedFolder", "~DeletedContents", FALSE, FALSE));
  Doc()->UpdateRecycleBinState();
  EXPECT_EQ(1, StateOf(Frame(), ID_LIB_EMPTY_BIN));
  EXPECT_EQ(1, StateOf(Frame(), ID_LIB_CTX_EMPTY_BIN));
  // Emptying asks first; the answer OK empties it and says so.
  std::string messages;
  AFX_MSGBOX_HOOK prev = AfxSetMessageBoxHook(CountMessages, &messages);
  Frame()->SendMessage(WM_COMMAND, ID_LIB_EMPTY_BIN);
  AfxSetMessageBoxHook(prev, NULL);
  EXPECT_EQ(2u, std::count(messages.begin(), messages.end(), '|')) << messages;
  EXPECT_TRUE(Names("~DeletedContents").empty());
  EXPECT_EQ(0, StateOf(Frame(), ID_LIB_EMPTY_BIN));
  // Select all from the frame, whichever view is active.
  for (const char* name : {"kept1.txt", "kept2.txt"})
    ASSERT_TRUE(Doc()->AddNewFile(NewFile(Work() + "\\in", name).c_str(), "~UnclassifiedFolder"));
  Tree()->SetCurrentItem(Tree()->GetUnclassifiedItem());
  List()->RefreshList(0, TRUE, TRUE);
  const int n = List()->GetListCtrl().GetItemCount();
  ASSERT_EQ(2, n);
  EXPECT_EQ(1, StateOf(Frame(), ID_LIB_SELECT_ALL));
  Frame()->SetActiveView(Tree(), FALSE);
  Frame()->SendMessage(WM_COMMAND, ID_LIB_SELECT_ALL);
  EXPECT_EQ((UINT)n, List()->GetListCtrl().GetSelectedCount());
  // Paste is off in the recycle bin whatever the clipboard holds.
  Tree()->SetCurrentItem(Tree()->GetDeletedItem());
  EXPECT_EQ(0, StateOf(Frame(), ID_EDIT_PASTE));
}

TEST_F(LibFrameFiles, FindUpdateRemovesTheTwoItemsThreePlacesOn) {
  OpenFrame(APP_MODE_LIBRARY);
  CMenu popup;
  popup.CreatePopupMenu();
  popup.AppendMenu(MF_STRING, 57636, "Find");
  for (UINT id = 1; id <= 5; id++) popup.AppendMenu(MF_STRING, 30000 + id, "x");
  CRecordUI ui;
  ui.m_pMenu = &popup;
  ui.m_nIndex = 0;
  ui.m_nID = 57636;
  ui.m_nIndexMax = popup.GetMenuItemCount();
  ui.DoUpdate(Frame(), FALSE);
  EXPECT_EQ(1, ui.state);
  EXPECT_EQ("57636,30001,30002,30005", MenuIds(&popup));
  EXPECT_EQ(4u, ui.m_nIndexMax);
  popup.DestroyMenu();
}
