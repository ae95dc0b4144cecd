// The summary and statistics pages, run headless in a properties sheet: the
// strings reach their controls, and edits come back on OK.
#include <gtest/gtest.h>

#include <string>

#include "editor/document/SummPage.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "platform/wxres42/resource.h"

namespace {

struct PageScript {
  std::string title, comments, created, revnum, extra;
  bool bStatEditable = true;
};

void ReadEditAndOk(CWnd* pWnd, void* pCtx) {
  PageScript* s = static_cast<PageScript*>(pCtx);
  CPropertySheet* pSheet = static_cast<CPropertySheet*>(pWnd);
  CString str;
  CWnd* pPage = pSheet->GetActivePage();
  pPage->GetDlgItemText(IDC_SUMM_TITLE, str);
  s->title = (LPCSTR)str;
  pPage->GetDlgItemText(IDC_SUMM_COMMENTS, str);
  s->comments = (LPCSTR)str;
  pPage->SetDlgItemText(IDC_SUMM_TITLE, "Edited title");
  pSheet->SetActivePage(1);
  pPage = pSheet->GetActivePage();
  pPage->GetDlgItemText(IDC_STAT_CREATED, str);
  s->created = (LPCSTR)str;
  pPage->GetDlgItemText(IDC_STAT_REVNUM, str);
  s->revnum = (LPCSTR)str;
  pPage->GetDlgItemText(IDC_STAT_EXTRACOUNT, str);
  s->extra = (LPCSTR)str;
  CWnd* pRev = pPage->GetDlgItem(IDC_STAT_REVNUM);
  s->bStatEditable = pRev != NULL && (pRev->SendMessage(WM_GETDLGCODE) & DLGC_HASSETSEL) != 0;
  pSheet->PressButton(PSBTN_OK);
}

class SummaryPages : public EdProfileTest {};

}  // namespace

TEST_F(SummaryPages, StringsShowAndSummaryEditsComeBack) {
  CObject* pSumm = RUNTIME_CLASS(CSummPage)->CreateObject();
  CObject* pStat = RUNTIME_CLASS(CStatPage)->CreateObject();
  ASSERT_NE(nullptr, pSumm);
  ASSERT_NE(nullptr, pStat);
  CSummPage* pSummPage = static_cast<CSummPage*>(pSumm);
  CStatPage* pStatPage = static_cast<CStatPage*>(pStat);
  pSummPage->m_strTitle = "Jar label";
  pSummPage->m_strComments = "Line one";
  pStatPage->m_strCreateDate = "";  // never recorded
  pStatPage->m_strRevNum = "3";
  pStatPage->m_strExtraCount = "12";

  CWxPropertySheet sheet("Properties");
  sheet.AddPage(pSummPage);
  sheet.AddPage(pStatPage);
  PageScript script;
  // A quit message left in the queue by an earlier test would end the
  // sheet's modal loop before it starts.
  DiscardQuitMessages();
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(ReadEditAndOk, &script);
  INT_PTR nResult = sheet.DoModal();
  AfxSetModalDialogHook(pPrev, NULL);

  EXPECT_EQ(IDOK, nResult);
  EXPECT_EQ("Jar label", script.title);
  EXPECT_EQ("Line one", script.comments);
  EXPECT_EQ("", script.created);
  EXPECT_EQ("3", script.revnum);
  EXPECT_EQ("12", script.extra);
  EXPECT_FALSE(script.bStatEditable);  // statistics are shown, not edited
  EXPECT_EQ("Edited title", std::string(pSummPage->m_strTitle));
  delete pSumm;
  delete pStat;
}
