// Run by check_run_printers.sh in the prefix that ./run.sh's printer set-up
// (tools/wine/run-printers.sh) prepared: the page set-up sheet of a label
// on the default label printer lists that printer's media, read from the
// printer description the set-up installed through the capability library,
// and a label size picked there becomes the label's size.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "editor/document/LayoutSheet.h"
#include "editor/mainframe/PrintSetupPages.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/printing/PrinterList.h"
#include "editor/ui/AppSettings.h"
#include "platform/wxres42/resource.h"

namespace {

struct MediaPick {
  std::vector<std::string> names;  // the media list as shown
  std::string page;                // the paper page's caption
  int nChosenId = 0;
  std::string chosenName;
};

// In the running sheet: the paper page's media list is read, and one of the
// description's die-cut label sizes other than the current medium is picked
// as a user picks it (selection, then the list's change notice); then OK.
void PickLabelSize(CWnd* pWnd, void* pContext) {
  MediaPick* pick = (MediaPick*)pContext;
  CPropertySheet* pSheet = DYNAMIC_DOWNCAST(CPropertySheet, pWnd);
  if (pSheet == NULL) return;
  pSheet->SetActivePage(1);
  CPropertyPage* pPage = pSheet->GetPage(1);
  char szCaption[128] = "";
  ::GetWindowTextA(pPage->GetSafeHwnd(), szCaption, sizeof(szCaption));
  pick->page = szCaption;
  CPrintSetupSheet* pPaper = DYNAMIC_DOWNCAST(CPrintSetupSheet, pPage);
  const int nCurrent = pPaper != NULL && pPaper->GetSheet() != NULL ? pPaper->GetSheet()->m_nMediaId : 0;
  HWND hList = NULL;
  UINT nNotify = 0, nGetText = 0, nSetSel = 0, nCount = 0, nData = 0;
  if (CPrintSetupLabel* pLabel = DYNAMIC_DOWNCAST(CPrintSetupLabel, pPage)) {
    hList = pLabel->m_mediaCombo.GetSafeHwnd();
    nNotify = CBN_SELCHANGE, nGetText = CB_GETLBTEXT, nSetSel = CB_SETCURSEL, nCount = CB_GETCOUNT;
    nData = CB_GETITEMDATA;
  } else if (CPrintSetupStamp* pStamp = DYNAMIC_DOWNCAST(CPrintSetupStamp, pPage)) {
    hList = pStamp->m_mediaList.GetSafeHwnd();
    nNotify = LBN_SELCHANGE, nGetText = LB_GETTEXT, nSetSel = LB_SETCURSEL, nCount = LB_GETCOUNT;
    nData = LB_GETITEMDATA;
  }
  int nPick = -1;
  if (hList != NULL) {
    const int n = (int)::SendMessageA(hList, nCount, 0, 0);
    for (int i = 0; i < n; i++) {
      char sz[256] = "";
      ::SendMessageA(hList, nGetText, i, (LPARAM)sz);
      pick->names.push_back(sz);
      const int nId = (int)::SendMessageA(hList, nData, i, 0);
      if (nPick < 0 && nId != nCurrent && (strcmp(sz, "62mm x 29mm") == 0 || strcmp(sz, "62mm x 100mm") == 0)) {
        nPick = i;
        pick->nChosenId = nId;
        pick->chosenName = sz;
      }
    }
  }
  if (nPick >= 0) {
    ::SendMessageA(hList, nSetSel, nPick, 0);
    pPage->SendMessage(WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(hList), nNotify), (LPARAM)hList);
  }
  pSheet->PressButton(PSBTN_OK);
}

}  // namespace

TEST(RunPrintersChild, PageSetupPicksALabelSizeFromTheLabelPrintersMedia) {
  // The sheet's templates are the program's resources.
  HINSTANCE hRes = ::LoadLibraryA("Wxres42.dll");
  ASSERT_NE(nullptr, hRes);
  HINSTANCE hOldRes = AfxGetResourceHandle();
  AfxSetResourceHandle(hRes);
  const int nOldUnit = g_nLengthUnit;
  g_nLengthUnit = 0;  // millimetres: the media names as the description has them
  GetPrinterList()->RemoveAll();
  CPrinterInfo* pPrinter = GetPrinterList()->FindOrCreatePrinter("Wexly RK-220", 0);
  ASSERT_NE(nullptr, pPrinter) << "./run.sh's default label printer is not installed";
  CLayoutSheet sheet;
  sheet.BindPrinter(pPrinter);
  sheet.GetPrintArea(0);
  const int nBefore = sheet.m_nMediaId;
  const int nLengthBefore = sheet.m_nLength;

  MediaPick pick;
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(PickLabelSize, &pick);
  CEditorPageSetupRunner runner;
  int nPage = -1;
  INT_PTR nResult = runner.RunPageSetup(nullptr, &sheet, 1, &nPage);
  AfxSetModalDialogHook(pPrev, NULL);

  std::string shown;
  for (const std::string& s : pick.names) shown += "[" + s + "] ";
  printf("paper page \"%s\": %s\n", pick.page.c_str(), shown.c_str());
  EXPECT_EQ(IDOK, nResult);
  // The description's four papers: two die-cut labels and two rolls.
  for (const char* pszName : {"62mm x 29mm", "62mm x 100mm"}) {
    bool bFound = false;
    for (const std::string& s : pick.names) bFound |= s.find(pszName) != std::string::npos;
    EXPECT_TRUE(bFound) << pszName << " is not in the media list: " << shown;
  }
  ASSERT_NE(0, pick.nChosenId) << "no other label size to pick: " << shown;
  EXPECT_EQ(pick.nChosenId, sheet.m_nMediaId) << pick.chosenName;
  EXPECT_NE(nBefore, sheet.m_nMediaId);
  // The label's size follows the size picked: 62 mm across, 29 or 100 mm
  // long (the sheet counts 720 units to the inch).
  const double dLengthMm = pick.chosenName.find("29mm") != std::string::npos ? 29 : 100;
  EXPECT_NEAR(62 * 720 / 25.4, sheet.m_nWidth, 15) << pick.chosenName;
  EXPECT_NEAR(dLengthMm * 720 / 25.4, sheet.m_nLength, 15) << pick.chosenName << ", length before " << nLengthBefore;
  sheet.BindPrinter(NULL);
  GetPrinterList()->RemoveAll();
  g_nLengthUnit = nOldUnit;
  AfxSetResourceHandle(hOldRes);
}
