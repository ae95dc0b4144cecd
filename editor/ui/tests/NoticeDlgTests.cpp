// The notice dialog's do-not-show-again flag, driven through the modal hook.
#include <gtest/gtest.h>

#include "editor/ui/NoticeDlg.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "platform/wxres42/resource.h"

namespace {

// Both directions of one dialog run: the test sets bTick and nAnswer beforehand, and the hook
// fills in the rest. bShown stays false when the hook was not called.
struct NoticeScript {
  bool bShown = false;
  bool bTick = false;
  int nAnswer = IDYES;
  CString text, title;
  HICON hIcon = NULL;
};

// Runs as the modal hook inside DoModal. The texts and icon are read and the box is ticked before
// the button command, because that command ends the dialog.
void AnswerNotice(CWnd* pWnd, void* pCtx) {
  NoticeScript* s = (NoticeScript*)pCtx;
  s->bShown = true;
  pWnd->GetDlgItemText(IDC_NOTICE_TEXT, s->text);
  pWnd->GetWindowText(s->title);
  s->hIcon = (HICON)pWnd->SendDlgItemMessage(IDC_NOTICE_ICON, STM_GETICON);
  pWnd->CheckDlgButton(IDC_NOTICE_NOMSG, s->bTick ? 1 : 0);
  pWnd->SendMessage(WM_COMMAND, MAKEWPARAM(s->nAnswer, BN_CLICKED),
                    (LPARAM)pWnd->GetDlgItem(s->nAnswer)->GetSafeHwnd());
}

// Reads the "NoMsg<id>" value straight from the registry, so that the stored name, type and number
// are checked independently of GetNoMsgFlag. A missing value leaves the result 0 and *pFound
// false.
DWORD RawNoMsg(UINT nID, bool* pFound) {
  char name[32];
  wsprintfA(name, "NoMsg%u", nID);
  DWORD dw = 0, cb = sizeof(dw);
  *pFound = ::RegGetValueA(HKEY_CURRENT_USER, CDialogTestProfile::UserSettingsKey(), name, RRF_RT_REG_DWORD, NULL, &dw,
                           &cb) == ERROR_SUCCESS;
  return dw;
}

}  // namespace

TEST(NoticeDlg, FlagRules) {
  ASSERT_TRUE(UseEditorResources());
  struct Case {
    const char* name;
    UINT nMsg;
    UINT nTemplate;
    bool bPreset;
    bool bTick;
    int nAnswer;
    INT_PTR nResult;
    bool bShown;
    int nFlagAfter;
  } cases[] = {
      {"yes ticked sets flag", ID_FILE_NEW, IDD_NOTICE, false, true, IDYES, IDYES, true, 1},
      {"no ticked leaves flag clear", ID_FILE_NEW, IDD_NOTICE, false, true, IDNO, IDNO, true, 0},
      {"yes unticked", ID_FILE_NEW, IDD_NOTICE, false, false, IDYES, IDYES, true, 0},
      {"flag set: not shown", ID_FILE_NEW, IDD_NOTICE, true, true, IDYES, -1, false, 1},
      {"no message: not shown", 0, IDD_NOTICE, false, true, IDYES, -1, false, 0},
      {"database template", ID_FILE_OPEN, IDD_NOTICE_DB, false, true, IDYES, IDYES, true, 1},
  };
  for (const Case& c : cases) {
    // Each row needs a profile of its own: the second expects flag 0 for the same ID_FILE_NEW
    // whose flag the first has just set.
    CDialogTestProfile profile;
    if (c.bPreset) SetNoMsgFlag(c.nMsg);
    NoticeScript script;
    script.bTick = c.bTick;
    script.nAnswer = c.nAnswer;
    CNoticeDlg dlg(NULL, c.nTemplate);
    dlg.m_nMsgID = c.nMsg;
    // The hook must be in place before DoModal, which would otherwise wait for a user. The earlier
    // hook is put back before script, its context, goes out of scope.
    AFX_MODALHOOK pPrev = AfxSetModalDialogHook(AnswerNotice, &script);
    INT_PTR nResult = dlg.DoModal();
    AfxSetModalDialogHook(pPrev, NULL);
    EXPECT_EQ(c.nResult, nResult) << c.name;
    EXPECT_EQ(c.bShown, script.bShown) << c.name;
    EXPECT_EQ(c.nFlagAfter, GetNoMsgFlag(c.nMsg)) << c.name;
    if (c.bShown) {
      // The message number is also the number of the string resource shown as the dialog's text.
      CString expected;
      expected.LoadString(c.nMsg);
      EXPECT_STREQ(expected, script.text) << c.name;
      EXPECT_STREQ(AfxGetAppName(), script.title) << c.name;
      EXPECT_NE((HICON)NULL, script.hIcon) << c.name;
    }
    if (c.nFlagAfter == 1 && c.nMsg != 0) {
      bool bFound = false;
      EXPECT_EQ(1u, RawNoMsg(c.nMsg, &bFound)) << c.name;
      EXPECT_TRUE(bFound) << c.name;
    }
  }
}

TEST(NoticeDlg, MissingFlagReadsZeroAndSetWritesOne) {
  CDialogTestProfile profile;
  EXPECT_EQ(0, GetNoMsgFlag(17822));
  SetNoMsgFlag(17822);
  EXPECT_EQ(1, GetNoMsgFlag(17822));
  bool bFound = false;
  EXPECT_EQ(1u, RawNoMsg(17822, &bFound));
  EXPECT_TRUE(bFound);
  // Setting the flag of one message leaves another message's flag clear.
  EXPECT_EQ(0, GetNoMsgFlag(1317));
}
