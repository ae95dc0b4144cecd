// The message-list dialog run modally on a list of the converter of model
// 5030 (ten messages), driven through its controls.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "library/data/FolderNode.h"
#include "library/data/LibPathUtil.h"
#include "library/data/tests/LibTestFixture.h"
#include "library/transfer/ConverterBinding.h"
#include "library/transfer/ProfileFile.h"
#include "library/ui/MsgListDlg.h"
#include "platform/wxlibres/ids_transfer.h"

namespace {

// The dialog on a printer's configuration folder, without the folder tree.
class CTestMsgListDlg : public CMsgListDlg {
 public:
  // A node held by the dialog itself, so no document or tree is needed. A test sets m_wPrinterId
  // in it before Run, as the dialog takes the printer from GetSelectedFolder.
  CFolderNode m_folder;
  CFolderNode* GetSelectedFolder() override { return &m_folder; }
  using CMsgListDlg::OnOK;
};

class MsgListDlgTest : public LibTest {
 protected:
  void TearDown() override {
    // Drops a hook that a broken-off Run may have left set; the step it would call lives no longer
    // than Run.
    AfxSetModalDialogHook(NULL, NULL);
    FreeConverter();
    LibTest::TearDown();
  }
  // Runs the dialog; the step runs once it is up.
  static void Run(CTestMsgListDlg& dlg, std::function<void(CTestMsgListDlg&)> step) {
    // The hook is a lambda without captures, so it finds the step through this static pointer, set
    // anew by each Run. The cast in the hook relies on pWnd being the very dlg passed to Run.
    static std::function<void(CTestMsgListDlg&)>* s_step;
    s_step = &step;
    AfxSetModalDialogHook([](CWnd* pWnd, void*) { (*s_step)(*static_cast<CTestMsgListDlg*>(pWnd)); }, NULL);
    dlg.DoModal();
    AfxSetModalDialogHook(NULL, NULL);
  }
  // SendMessage returns only after the dialog has handled the click, so the result can be checked
  // on the next line.
  static void Click(CWnd& dlg, int id) {
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)::GetDlgItem(dlg.m_hWnd, id));
  }
  static std::string Row(CMsgListDlg& dlg, int row) {
    return std::string(dlg.m_list.GetItemText(row, 0)) + "|" + (LPCTSTR)dlg.m_list.GetItemText(row, 1) + "|" +
           (LPCTSTR)dlg.m_list.GetItemText(row, 2);
  }
  static std::string Edits(CWnd& dlg) {
    CString disp, print;
    dlg.GetDlgItemText(IDC_LIB_MSGLIST_DISP, disp);
    dlg.GetDlgItemText(IDC_LIB_MSGLIST_PRINT, print);
    return std::string(disp) + "|" + (LPCTSTR)print;
  }
};

TEST_F(MsgListDlgTest, EditsMovesAndSavesEveryMessageAsSelected) {
  const std::string path = Work() + "\\list.pmt";
  ASSERT_TRUE(CreateNewMessageList(path.c_str(), "Wexly PT-9", 0x5030));
  {
    CMsgListFile file(path.c_str());
    ASSERT_EQ(10, file.ReadMessageInt("MaxUserMsgNum"));
    file.WriteMsgText("DispMsg", 1, "One");
    file.WriteMsgText("PrintMsg", 1, "First");
    file.WriteMsgText("DispMsg", 2, "Two");
    file.WriteMsgText("PrintMsg", 2, "Second");
    file.Flush();
  }
  CTestMsgListDlg dlg;
  dlg.m_folder.m_wPrinterId = 0x5030;
  dlg.m_strFilePath = path.c_str();
  Run(dlg, [&](CTestMsgListDlg& d) {
    // The list shows one row for each message number of the file, also for the eight that have no
    // text yet.
    ASSERT_EQ(10, d.m_list.GetItemCount());
    EXPECT_EQ("1|One|First", Row(d, 0));
    EXPECT_EQ("One|First", Edits(d));
    EXPECT_EQ(0, d.GetFocusedRow());
    EXPECT_EQ(15, d.m_nMaxDisp);
    EXPECT_EQ(64, d.m_nMaxPrint);
    // The first message cannot move up.
    Click(d, IDC_LIB_MSGLIST_UP);
    EXPECT_EQ("1|One|First", Row(d, 0));
    // Typing changes the row at once.
    d.SetDlgItemText(IDC_LIB_MSGLIST_PRINT, "First typed");
    // Only the edit was set, so the row can have changed only through the dialog's own handling of
    // the edit.
    EXPECT_EQ("1|One|First typed", Row(d, 0));
    // Moved down, the message stays selected and in the edits.
    Click(d, IDC_LIB_MSGLIST_DOWN);
    // A move exchanges the texts but not the numbers: "1|One|First typed" above "2|Two|Second"
    // becomes "1|Two|Second" above "2|One|First typed".
    EXPECT_EQ("1|Two|Second", Row(d, 0));
    EXPECT_EQ("2|One|First typed", Row(d, 1));
    EXPECT_EQ(1, d.GetFocusedRow());
    EXPECT_EQ("One|First typed", Edits(d));
    // The last message cannot move down.
    d.m_list.SetItemText(9, 1, "Last");
    // Row 9 got its text before it is selected, because selecting is what fills the edits. Row 1
    // is deselected last, and that later change must not empty the edits again.
    d.m_list.SetItemState(9, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    d.m_list.SetItemState(1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ("Last|", Edits(d));
    Click(d, IDC_LIB_MSGLIST_DOWN);
    EXPECT_EQ("10|Last|", Row(d, 9));
    EXPECT_EQ(9, d.GetFocusedRow());
    EXPECT_EQ("2|One|First typed", Row(d, 1));
    d.OnOK();
  });
  ::CopyFileA(path.c_str(), (OutFolder() + "\\msglist_saved.pmt").c_str(), FALSE);
  CMsgListFile file(path.c_str());
  // Rows count from 0 and the file's messages from 1, so row 0 is read back as message 1 and the
  // moved row 1 as message 2.
  EXPECT_STREQ("Two", file.ReadMsgData("DispMsg", 1));
  EXPECT_STREQ("First typed", file.ReadMsgData("PrintMsg", 2));
  // Saving marks all ten messages as selected, also those without any text.
  for (int n = 1; n <= 10; ++n) EXPECT_STREQ("1", file.ReadMsgData("Selected", n)) << n;
}

TEST_F(MsgListDlgTest, ClearAndCancelLeaveTheFileAlone) {
  const std::string path = Work() + "\\list.pmt";
  ASSERT_TRUE(CreateNewMessageList(path.c_str(), "Wexly PT-9", 0x5030));
  {
    CMsgListFile file(path.c_str());
    file.WriteMsgText("DispMsg", 1, "Keep");
    file.Flush();
  }
  // The whole file is kept for comparison, so that any write by the dialog would show, not just a
  // changed message.
  const std::string before = ReadFile(path);
  CTestMsgListDlg dlg;
  dlg.m_folder.m_wPrinterId = 0x5030;
  dlg.m_strFilePath = path.c_str();
  Run(dlg, [&](CTestMsgListDlg& d) {
    Click(d, IDC_LIB_MSGLIST_CLEAR);
    EXPECT_EQ("1||", Row(d, 0));
    EXPECT_EQ("|", Edits(d));
    // Ends the dialog without going through OnOK, so the cleared first row exists only in the
    // controls.
    d.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(before, ReadFile(path));

  // Without a folder there is no printer: the dialog does not open.
  class CNoFolderDlg : public CMsgListDlg {
    CFolderNode* GetSelectedFolder() override { return NULL; }
  } none;
  none.m_strFilePath = path.c_str();
  // Only IDOK is ruled out; the exact value that a refused dialog returns is left open.
  EXPECT_NE(IDOK, none.DoModal());
}

TEST_F(MsgListDlgTest, NewListNameSkipsTakenNumbers) {
  EXPECT_EQ(Work() + "\\Messages.pmt", std::string(CMsgListDlg::ProposeNewListPath(Work().c_str(), "Messages")));
  // Empty files are enough, as only the names matter. The plain name is tried first and then
  // numbers from 1, so with "Messages" and "Messages1" taken the proposal is "Messages2".
  WriteFile(Work() + "\\Messages.pmt", "");
  WriteFile(Work() + "\\Messages1.pmt", "");
  EXPECT_EQ(Work() + "\\Messages2.pmt", std::string(CMsgListDlg::ProposeNewListPath(Work().c_str(), "Messages")));
}

}  // namespace
