// The property pages of the contents list's current item, run through the
// list's properties command.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "library/ui/ItemPages.h"
#include "library/ui/tests/LibViewFixture.h"
#include "platform/wxlibres/ids_options.h"
#include "platform/wxlibres/ids_views.h"
#include "platform/wxlibres/resource.h"

namespace {

// What to do while the property sheet is open: steps works on the page, then the commands in
// closes are posted to the sheet in order. The last command must be one that really closes it, or
// the modal loop would not end; a refused IDOK is therefore followed by IDCANCEL.
struct PageScript {
  std::function<void(HWND hPage)> steps;
  std::vector<UINT> closes = {IDOK};
};

// Runs as the modal hook with the sheet's window and asks the sheet for its active page. The
// closing commands are posted and not sent, so the sheet's own message loop handles them after
// this hook has returned.
void RunPage(CWnd* pWnd, void* pCtx) {
  PageScript* s = static_cast<PageScript*>(pCtx);
  HWND hPage = (HWND)::SendMessage(pWnd->m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0);
  s->steps(hPage);
  for (UINT id : s->closes) pWnd->PostMessage(WM_COMMAND, id);
}

// Answers a message box with IDOK without showing it and notes its text id in the vector passed as
// context.
int Record(LPCTSTR, UINT, UINT nID, void* pCtx) {
  static_cast<std::vector<UINT>*>(pCtx)->push_back(nID);
  return IDOK;
}

class ItemPages : public LibViewTest {
 protected:
  // Runs the list's properties command on item n of the shown folder.
  void RunProperties(int n, PageScript& script) {
    // Index -1 addresses every item, so the old selection is cleared first and item n is the only
    // one selected and focused.
    ListCtrl().SetItemState(-1, 0, LVIS_SELECTED);
    ListCtrl().SetItemState(n, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    AFX_MODALHOOK prev = AfxSetModalDialogHook(RunPage, &script);
    AFX_MSGBOX_HOOK prevBox = AfxSetMessageBoxHook(Record, &m_messages);
    // SendMessage returns only after the sheet has closed. The script can therefore live on the
    // caller's stack, and its results are ready when RunProperties returns.
    List()->SendMessage(WM_COMMAND, ID_LIB_FOLDER_PROPERTIES);
    AfxSetMessageBoxHook(prevBox, NULL);
    AfxSetModalDialogHook(prev, NULL);
  }
  static std::string Text(HWND hPage, UINT id) {
    char sz[300] = "";
    ::GetDlgItemTextA(hPage, id, sz, sizeof(sz));
    return sz;
  }
  static bool ReadOnly(HWND hPage, UINT id) {
    return (::GetWindowLongA(::GetDlgItem(hPage, id), GWL_STYLE) & ES_READONLY) != 0;
  }
  // Collects over all runs of a test and is not emptied between them, so a check of one message
  // also says that the earlier runs showed none.
  std::vector<UINT> m_messages;
};

TEST_F(ItemPages, LibraryItemIsRenamedWithUndoAndKeptInTheBin) {
  WriteFolderRows("FolderLibrary", {{"~UnclassifiedFolder\\Shop", 0, 0, 100}, {"~DeletedContents\\Old", 1, 0, 101}});
  m_host.m_wMode = APP_MODE_BOTH;
  OpenFrame();
  const std::string path = AddItem("~UnclassifiedFolder\\Shop", "sign.txt", std::string(3000, 'x'));
  AddItem("~DeletedContents\\Old", "binned.txt");
  SelectFolder("~UnclassifiedFolder\\Shop");
  ASSERT_EQ("sign.txt", ListTexts(-1));

  std::string shownPath, size;
  // Starts at the opposite of the expected value, so the check fails if the script never ran. The
  // bin check at the end likewise begins with false and expects true.
  bool readOnly = true;
  PageScript script;
  script.steps = [&](HWND hPage) {
    shownPath = Text(hPage, IDC_LIB_ITEM_PATH);
    size = Text(hPage, IDC_LIB_ITEM_SIZE);
    readOnly = ReadOnly(hPage, IDC_LIB_ITEM_NAME);
    ::SetDlgItemTextA(hPage, IDC_LIB_ITEM_NAME, "shop sign.txt");
  };
  RunProperties(0, script);
  EXPECT_EQ(path, shownPath);
  EXPECT_NE(std::string::npos, size.find('2')) << size;  // 3,000 bytes: 2 KB
  EXPECT_FALSE(readOnly);
  EXPECT_TRUE(m_messages.empty());
  EXPECT_EQ("shop sign.txt", ListTexts(-1));
  EXPECT_GT(m_doc->m_undo.GetCount(), 0) << "the rename can be undone";

  // A blank name is refused and the sheet stays open until cancelled.
  script.steps = [&](HWND hPage) { ::SetDlgItemTextA(hPage, IDC_LIB_ITEM_NAME, "   "); };
  script.closes = {IDOK, IDCANCEL};
  RunProperties(0, script);
  EXPECT_EQ(std::vector<UINT>{IDS_LIB_FOLDER_EXISTS}, m_messages);
  EXPECT_EQ("shop sign.txt", ListTexts(-1));

  SelectFolder("~DeletedContents\\Old");
  script.steps = [&](HWND hPage) { readOnly = ReadOnly(hPage, IDC_LIB_ITEM_NAME); };
  script.closes = {IDCANCEL};
  RunProperties(0, script);
  EXPECT_TRUE(readOnly) << "items in the recycle bin keep their names";
}

TEST_F(ItemPages, TransferItemTitles) {
  OpenFrame();
  AddItem("~ConfigFolder_WX-100", "t.csv");
  AddItem("~ConfigFolder_WX-100", "p.pd3");
  SelectFolder("~ConfigFolder_WX-100");
  ASSERT_EQ(2, ListCtrl().GetItemCount());
  // The test does not depend on the order in which the list shows the two files. Column 5 gives
  // the file name, and the other item is then 1 - csv.
  const int csv = ListCtrl().GetItemText(0, 5) == "t.csv" ? 0 : 1;
  int limit = 0;
  bool pd3ReadOnly = false;
  PageScript script;
  script.steps = [&](HWND hPage) {
    limit = (int)::SendDlgItemMessageA(hPage, IDC_LIB_ITEM_TITLE, EM_GETLIMITTEXT, 0, 0);
    ::SetDlgItemTextA(hPage, IDC_LIB_ITEM_TITLE, "Prices");
  };
  RunProperties(csv, script);
  EXPECT_EQ(15, limit) << "a CSV file's title is cut at 15 characters";
  EXPECT_TRUE(m_messages.empty());
  EXPECT_EQ("Prices", std::string(List()->GetCurrentTitle()));

  // A title of blanks is refused.
  script.steps = [&](HWND hPage) { ::SetDlgItemTextA(hPage, IDC_LIB_ITEM_TITLE, "  "); };
  script.closes = {IDOK, IDCANCEL};
  RunProperties(csv, script);
  EXPECT_EQ(std::vector<UINT>{IDS_LIB_FOLDER_EXISTS}, m_messages);

  // The flag is set before the sheet is opened, and each pass opens a new one. The pass with FALSE
  // comes first and must turn pd3ReadOnly from false to true, which proves that the script ran.
  for (BOOL editable : {FALSE, TRUE}) {
    m_doc->m_bPd3TitlesEditable = editable;
    script.steps = [&](HWND hPage) { pd3ReadOnly = ReadOnly(hPage, IDC_LIB_ITEM_TITLE); };
    script.closes = {IDCANCEL};
    RunProperties(1 - csv, script);
    EXPECT_EQ(!editable, pd3ReadOnly) << editable;
  }
  // An item without a title can be given one (the old title is empty).
  EXPECT_TRUE(m_doc->RenameItem("", "Fresh", "~ConfigFolder_WX-100", "p.pd3"));
  EXPECT_FALSE(m_doc->RenameItem("", "Fresh", "~UnclassifiedFolder", "p.pd3")) << "library items always have a name";
}

}  // namespace
