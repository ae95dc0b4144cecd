// The main window's answer to the label document's question which kind of
// object to make for database fields: the field-selection dialog, owned by
// the main window, with the samples as its kinds.
#include <gtest/gtest.h>

#include "editor/app/tests/AppTestApplication.h"
#include "editor/database/DBFieldSet.h"
#include "editor/document/DocExport.h"
#include "editor/mainframe/MainFrm.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/text/TextObj.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "platform/wxres42/resource.h"

namespace {

struct SeenDialog {
  bool bFieldSelect = false;
  HWND hOwner = NULL;
  int nKinds = -1;
};

void CancelFieldDialog(CWnd* pWnd, void* pCtx) {
  SeenDialog* p = (SeenDialog*)pCtx;
  p->bFieldSelect =
      ::GetDlgItem(pWnd->m_hWnd, IDC_DB_FIELD_KIND) != NULL && ::GetDlgItem(pWnd->m_hWnd, IDC_DB_FIELD_LIST) != NULL;
  p->hOwner = ::GetWindow(pWnd->m_hWnd, GW_OWNER);
  p->nKinds = (int)::SendDlgItemMessage(pWnd->m_hWnd, IDC_DB_FIELD_KIND, CB_GETCOUNT, 0, 0);
  pWnd->PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

class MainFrameFieldChoice : public EdProfileTest {};

}  // namespace

TEST_F(MainFrameFieldChoice, TheFieldSelectionDialogAnswersForTheMainWindow) {
  CMainFrame* pFrame = new CMainFrame;
  ASSERT_TRUE(pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
  CWnd* pOldMain = TestApp().m_pMainWnd;
  TestApp().m_pMainWnd = pFrame;
  CFieldObjectServices* pServices = GetFieldObjectServices();
  ASSERT_NE(nullptr, pServices);

  RECT rc = {0, 0, 100, 100};
  CWxObj* samples[2] = {new CTextObj(rc), new CBitmapObj(rc)};
  CDBFieldSet set;
  FIELD_OBJECT_CHOICE choice = {-1, FALSE};
  SeenDialog seen;
  // A quit message left by an earlier test would end the modal loop before
  // the dialog is up.
  DiscardQuitMessages();
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(CancelFieldDialog, &seen);
  BOOL bChosen = pServices->ChooseFieldObject(NULL, &set, samples, 2, choice);
  AfxSetModalDialogHook(pPrev, NULL);
  EXPECT_TRUE(seen.bFieldSelect) << "no field-selection dialog was shown";
  EXPECT_EQ(pFrame->m_hWnd, seen.hOwner);
  EXPECT_EQ(2, seen.nKinds);
  EXPECT_FALSE(bChosen);
  EXPECT_EQ(-1, choice.nSample);

  for (CWxObj* p : samples) p->Delete();
  TestApp().m_pMainWnd = pOldMain;
  pFrame->DestroyWindow();
}
