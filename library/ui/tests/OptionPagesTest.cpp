// The options sheet's pages: the folders as the document holds them and the
// optimisation of the index.
#include <gtest/gtest.h>

#include <functional>

#include "library/ui/OptionPages.h"
#include "library/ui/tests/LibViewFixture.h"
#include "platform/wxlibres/ids_options.h"

namespace {

struct SheetScript {
  std::function<void(CPropertySheet*)> steps;
};

// The OK is posted rather than sent, so it is handled from the message queue after the hook's
// steps have run, and DoModal then returns IDOK.
void RunSheet(CWnd* pWnd, void* pCtx) {
  SheetScript* s = static_cast<SheetScript*>(pCtx);
  s->steps(static_cast<CPropertySheet*>(pWnd));
  pWnd->PostMessage(WM_COMMAND, IDOK);
}

// Records the string ID of the question and answers it with OK. pCtx must point to a
// std::vector<UINT>, which lets the test check which questions were asked and how often.
int AnswerOk(LPCTSTR, UINT, UINT nID, void* pCtx) {
  static_cast<std::vector<UINT>*>(pCtx)->push_back(nID);
  return IDOK;
}

class OptionPages : public LibViewTest {};

TEST_F(OptionPages, FoldersAsTheDocumentHoldsThemAndOptimisation) {
  WriteFolderRows("FolderLibrary", {{"~UnclassifiedFolder\\Shop", 0, 0, 100}});
  m_host.m_wMode = APP_MODE_BOTH;
  OpenFrame();
  AddItem("~UnclassifiedFolder\\Shop", "kept.txt");
  const std::string gone = AddItem("~UnclassifiedFolder\\Shop", "gone.txt");
  // Only the file goes; its library entry stays, which gives the optimisation something to remove.
  ASSERT_TRUE(::DeleteFileA(gone.c_str()));

  CPropertySheet sheet("Options", m_pFrame);
  CPageFldrSave folders;
  CPageOptimize optimize;
  sheet.AddPage(&folders);
  sheet.AddPage(&optimize);
  std::vector<std::string> rows;
  std::vector<UINT> asked;
  SheetScript script;
  script.steps = [&](CPropertySheet* p) {
    // The rows are copied while the sheet is open, because the list's window is destroyed with it.
    for (int i = 0; i < 3; ++i)
      rows.push_back((LPCTSTR)(folders.m_list.GetItemText(i, 0) + "=" + folders.m_list.GetItemText(i, 1)));
    EXPECT_EQ(0, folders.m_list.GetNextItem(-1, LVNI_SELECTED));
    folders.SetRowFolder(2, "C:\\Elsewhere");
    // A property page gets its window when it is first activated, so the page must be active
    // before its button can be clicked.
    p->SetActivePage(1);
    AFX_MSGBOX_HOOK prev = AfxSetMessageBoxHook(AnswerOk, &asked);
    optimize.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LIB_OPTIMIZE, BN_CLICKED),
                         (LPARAM)::GetDlgItem(optimize.m_hWnd, IDC_LIB_OPTIMIZE));
    AfxSetMessageBoxHook(prev, NULL);
  };
  AFX_MODALHOOK prevHook = AfxSetModalDialogHook(RunSheet, &script);
  EXPECT_EQ(IDOK, sheet.DoModal());
  // The hook is put back with a null context, since script lives on this test's stack and must not
  // be reached by a later dialog.
  AfxSetModalDialogHook(prevHook, NULL);
  ASSERT_EQ(3u, rows.size());
  EXPECT_EQ(Res(IDS_LIB_FOLDER_BASE) + "=" + (LPCTSTR)m_doc->GetBaseFolderPath(), rows[0]);
  EXPECT_EQ(Res(IDS_LIB_FOLDER_CONTENTS) + "=" + (LPCTSTR)m_doc->GetContentsFolderPath(), rows[1]);
  EXPECT_EQ(Res(IDS_LIB_FOLDER_TRANSFER) + "=" + (LPCTSTR)m_doc->GetTransferFolderPath(), rows[2]);
  EXPECT_EQ("C:\\Elsewhere", std::string(folders.m_strTransferFolder)) << "read by the options command";
  EXPECT_EQ(std::vector<UINT>{IDS_LIB_OPTIMIZE_ASK}, asked);
  // The entry of the missing file went with the optimisation.
  SelectFolder("~UnclassifiedFolder\\Shop");
  EXPECT_EQ("kept.txt", ListTexts(-1));
  ASSERT_TRUE(m_doc->m_db.SelectTable("ContentsLibrary", FALSE));
  EXPECT_FALSE(m_doc->m_db.FindText("FILEPATH", gone.c_str()));
  m_doc->m_db.CloseRecordset();
}

}  // namespace
