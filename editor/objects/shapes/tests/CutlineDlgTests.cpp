// The cut-line dialog driven without a person: initial state from the
// cut-line set, adding (with the too-close message), deleting, the repeat
// interval, OK writing back and Cancel changing nothing.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "editor/document/LayoutPage.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/shapes/Cutline.h"
#include "editor/objects/shapes/CutlineDlg.h"
#include "editor/objects/shapes/tests/CutlineTestSupport.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "editor/ui/tests/DialogTestSupport.h"

namespace {

int g_nMessages = 0;
int CountingHook(LPCTSTR, UINT, UINT nID, void*) {
  if (nID == IDS_CUTLINE_TOO_CLOSE) ++g_nMessages;
  return IDOK;
}

void RunScript(CWnd* pWnd, void* pCtx) { (*(std::function<void(CCutlineDlg*)>*)pCtx)((CCutlineDlg*)pWnd); }

class CutlineDlgTest : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    m_oldLcid = CLengthUnit::GetLocale();
    CLengthUnit::SetLocale(MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT));
    // The user holds the application: closing the last label must not end
    // the message loop that the dialogs run in.
    m_bOldUserCtrl = AfxOleGetUserCtrl();
    AfxOleSetUserCtrl(TRUE);
    // A quit request left by an earlier test that closed its last label
    // would end the dialog's loop at once.
    DiscardQuitMessages();
    m_pDoc = new CWxDoc;
    MakeCutTape(m_pDoc, {1000});
    g_nMessages = 0;
    m_pOldHook = AfxSetMessageBoxHook(CountingHook, NULL, &m_pOldCtx);
  }
  void TearDown() override {
    AfxSetMessageBoxHook(m_pOldHook, m_pOldCtx);
    delete m_pDoc;
    AfxOleSetUserCtrl(m_bOldUserCtrl);
    CLengthUnit::SetLocale(m_oldLcid);
    EdProfileTest::TearDown();
  }
  CCutline& Cuts() { return m_pDoc->GetCurrentPage()->m_cutlines; }
  INT_PTR Run(std::function<void(CCutlineDlg*)> script) {
    CCutlineDlg dlg(&Cuts(), m_pDoc);
    dlg.m_unit.Set(0, 720);  // millimetres
    AFX_MODALHOOK pPrev = AfxSetModalDialogHook(RunScript, &script);
    INT_PTR n = dlg.DoModal();
    AfxSetModalDialogHook(pPrev, NULL);
    return n;
  }
  static void SetText(CCutlineDlg* p, int nID, int nLength) {
    ::SetWindowTextA(::GetDlgItem(p->m_hWnd, nID), p->m_unit.FormatLengthText(nLength, TRUE));
  }
  static int RoundTrip(int nLength) {
    CLengthUnit u(0, 720);
    return u.ParseLengthText(u.FormatLengthText(nLength, TRUE), 0);
  }
  CWxDoc* m_pDoc = NULL;
  LCID m_oldLcid = 0;
  BOOL m_bOldUserCtrl = FALSE;
  AFX_MSGBOX_HOOK m_pOldHook = NULL;
  void* m_pOldCtx = NULL;
};

TEST_F(CutlineDlgTest, InitialStateAddRepeatAndOk) {
  HINSTANCE hRes = AfxGetResourceHandle();
  ASSERT_NE(nullptr, ::FindResourceA(hRes, MAKEINTRESOURCEA(IDD_CUTLINE), (LPCSTR)RT_DIALOG));
  bool bRan = false;
  INT_PTR n = Run([&](CCutlineDlg* p) {
    bRan = true;
    HWND hList = ::GetDlgItem(p->m_hWnd, IDC_CUT_LIST);
    EXPECT_EQ(28, p->m_nLo);
    EXPECT_EQ(2806, p->m_nHi);
    EXPECT_EQ(2806, p->m_nSuggested);  // min(6 x 680, 2834) clamped to hi
    EXPECT_EQ(720, p->m_nInterval);    // no interval yet: 720 within the span
    EXPECT_FALSE(p->m_bRepeat);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(p->m_hWnd, IDC_CUT_INTERVAL)));
    ASSERT_EQ(1, (int)::SendMessageA(hList, LB_GETCOUNT, 0, 0));
    EXPECT_EQ(1000, (int)::SendMessageA(hList, LB_GETITEMDATA, 0, 0));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(p->m_hWnd, IDC_CUT_CLEAR)));

    // Too close to 1000, outside the span, then a good place.
    SetText(p, IDC_CUT_POSITION, 1010);
    EXPECT_FALSE(p->AddPosition());
    SetText(p, IDC_CUT_POSITION, 2806);
    EXPECT_FALSE(p->AddPosition());
    EXPECT_EQ(2, g_nMessages);
    SetText(p, IDC_CUT_POSITION, 500);
    EXPECT_TRUE(p->AddPosition());
    ASSERT_EQ(2, (int)::SendMessageA(hList, LB_GETCOUNT, 0, 0));
    EXPECT_EQ(RoundTrip(500), (int)::SendMessageA(hList, LB_GETITEMDATA, 0, 0));
    EXPECT_EQ(1, (int)::SendMessageA(hList, LB_GETSELCOUNT, 0, 0));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(p->m_hWnd, IDC_CUT_DELETE)));

    // Tick repeat and type an interval below the minimum distance.
    ::SendMessageA(::GetDlgItem(p->m_hWnd, IDC_CUT_REPEAT), BM_SETCHECK, BST_CHECKED, 0);
    p->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CUT_REPEAT, BN_CLICKED), 0);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(p->m_hWnd, IDC_CUT_INTERVAL)));
    ::SetWindowTextA(::GetDlgItem(p->m_hWnd, IDC_CUT_INTERVAL), "0.5");
    p->ApplyIntervalText();
    EXPECT_EQ(28, p->m_nInterval);
    SetText(p, IDC_CUT_INTERVAL, 1134);
    p->SendMessage(WM_COMMAND, IDOK, 0);
  });
  ASSERT_TRUE(bRan);
  EXPECT_EQ(IDOK, n);
  EXPECT_EQ(RoundTrip(1134), Cuts().GetInterval());
  ASSERT_EQ(2, Cuts().GetUserCount());
  EXPECT_EQ(RoundTrip(500), Cuts().GetUserPosition(0));
  EXPECT_EQ(1000, Cuts().GetUserPosition(1));
}

TEST_F(CutlineDlgTest, DeleteAndClearThenCancelChangesNothing) {
  Cuts().m_user.Add(2000);
  INT_PTR n = Run([&](CCutlineDlg* p) {
    HWND hList = ::GetDlgItem(p->m_hWnd, IDC_CUT_LIST);
    ASSERT_EQ(2, (int)::SendMessageA(hList, LB_GETCOUNT, 0, 0));
    ::SendMessageA(hList, LB_SETSEL, TRUE, 1);
    p->UpdateSelection();
    EXPECT_EQ(2000, p->m_nPosition);  // the anchor item
    p->DeleteSelected();
    ASSERT_EQ(1, (int)::SendMessageA(hList, LB_GETCOUNT, 0, 0));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(p->m_hWnd, IDC_CUT_DELETE)));
    p->ClearList();
    EXPECT_EQ(0, (int)::SendMessageA(hList, LB_GETCOUNT, 0, 0));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(p->m_hWnd, IDC_CUT_CLEAR)));
    EXPECT_EQ(2806 / 2, p->m_nPosition);  // no anchor: half the suggestion
    p->SendMessage(WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(IDCANCEL, n);
  ASSERT_EQ(2, Cuts().GetUserCount());
  EXPECT_EQ(1000, Cuts().GetUserPosition(0));
  EXPECT_EQ(2000, Cuts().GetUserPosition(1));
}

}  // namespace
