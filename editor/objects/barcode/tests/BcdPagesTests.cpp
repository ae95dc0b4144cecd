// Values and rules of the two-dimensional settings pages, and the pages
// run headless in a sheet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/objects/barcode/BcdPages.h"
#include "editor/ui/DialogHelp.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "editor/ui/tests/DialogTestSupport.h"

// CheckRanges gives 0 when the page may be left, otherwise a number that tells which field failed:
// 9170 for columns, 9174 for rows, 9232 and 9235 for the two joint fields.
TEST(BcdPdf417Page, RangesOnLeavingThePage) {
  // Fixed columns pass at 1 and 30 and fail at 0 and 31; fixed rows fail at 2 and 91. 30 x 31
  // fails although each number is allowed alone, because 930 exceeds the 928 codewords of a PDF417
  // symbol, while 30 x 30 = 900 passes. With both auto flags on, 31 x 2 passes because neither
  // number is looked at.
  const struct {
    int nCol, nRow, nColAuto, nRowAuto;
    int nFailing;
  } cases[] = {{31, 10, 0, 1, 9170}, {0, 10, 0, 1, 9170}, {30, 31, 0, 0, 9174}, {30, 30, 0, 0, 0},
               {31, 2, 1, 1, 0},     {5, 2, 1, 0, 9174},  {5, 91, 1, 0, 9174},  {1, 3, 0, 0, 0}};
  for (const auto& c : cases) {
    CBcdPdf417Dlg page;
    page.m_nCol = c.nCol;
    page.m_nRow = c.nRow;
    page.m_nColAuto = c.nColAuto;
    page.m_nRowAuto = c.nRowAuto;
    EXPECT_EQ(c.nFailing, page.CheckRanges()) << c.nCol << " x " << c.nRow;
  }
  // A fresh page keeps its default rows and columns, so the joint fields alone decide the answer.
  // A count of 99 gets past its check, and the spacing of 0 is then what fails.
  CBcdPdf417Dlg page;
  page.m_nJointData = 100;
  EXPECT_EQ(9232, page.CheckRanges());
  page.m_nJointData = 99;
  page.m_nJointSpace = 0;
  EXPECT_EQ(9235, page.CheckRanges());
}

TEST(BcdPdf417Page, ModuleWidthRadio) {
  // Widths 16, 12, 8 and 6 select radios 0 to 3, but 6 needs the high resolution flag. Without it,
  // 6 falls to radio 2 and is saved as 8, so loading and saving can change the stored width. A
  // width with no radio of its own, such as 7, becomes radio 1 and is saved as 12.
  const struct {
    int nWidth;
    BOOL bHighRes;
    int nRadio;
    int nBack;
  } cases[] = {{16, FALSE, 0, 16}, {12, FALSE, 1, 12}, {8, FALSE, 2, 8},  {6, FALSE, 2, 8},
               {6, TRUE, 3, 6},    {7, TRUE, 1, 12},   {16, TRUE, 0, 16}, {8, TRUE, 2, 8}};
  for (const auto& c : cases) {
    CBcdPdf417Settings s;
    s.m_nWidth = c.nWidth;
    s.m_nAspect = 5;
    CBcdPdf417Dlg page;
    page.LoadFrom(s, c.bHighRes);
    EXPECT_EQ(c.nRadio, page.m_nWidthRadio) << c.nWidth << "/" << c.bHighRes;
    page.SaveTo(s, c.bHighRes);
    EXPECT_EQ(c.nBack, s.m_nWidth);
    EXPECT_EQ(5, s.m_nAspect) << "not on the page";
  }
}

// The calls build on one page object: the model set last stays in force for the range checks that
// follow, so their order matters.
TEST(BcdQrcodePage, ModelRuleAndRanges) {
  CBcdQrcodeDlg page;
  page.m_nLevel = 3;
  page.ApplyModel(2);
  EXPECT_EQ(2, page.m_nLevel) << "Micro QR offers levels 0..2";
  EXPECT_EQ(4, page.GetVersionMax());
  // Going back to a model with more levels does not restore the 3 that was lowered to 2.
  page.ApplyModel(1);
  EXPECT_EQ(2, page.m_nLevel);
  EXPECT_EQ(40, page.GetVersionMax());
  page.ApplyModel(0);
  EXPECT_EQ(14, page.GetVersionMax());

  // Model 0 is still set, so 15 is one above its highest version, 14. With the auto flag on, the
  // same 15 is ignored.
  page.m_nVersionAuto = 0;
  page.m_nVersion = 15;
  EXPECT_EQ(9251, page.CheckRanges());
  page.m_nVersionAuto = 1;
  EXPECT_EQ(0, page.CheckRanges());
  page.m_nJointData = 17;
  EXPECT_EQ(9198, page.CheckRanges());
  // The joint count goes back to 16, the most symbols QR Code can join, so that the separator is
  // the next thing to fail.
  page.m_nJointData = 16;
  page.m_nSeparateFlag = 1;
  page.m_nSeparateKind = BCD_SEPARATE_CUSTOM;
  EXPECT_EQ(9195, page.CheckRanges()) << "custom separator without text";
  page.m_strSeparateChar = "#";
  EXPECT_EQ(0, page.CheckRanges());
  page.m_strSeparateChar = CString('x', 31);
  EXPECT_EQ(9195, page.CheckRanges());

  // SaveTo writes into an existing block and must leave alone what the page does not show, here
  // m_nFixed1.
  CBcdQrSettings s;
  s.m_nFixed1 = 4;
  page.m_strSeparateChar = "##";
  page.SaveTo(s);
  EXPECT_STREQ("##", s.m_strSeparateChar);
  EXPECT_EQ(0, s.m_nModel);
  EXPECT_EQ(4, s.m_nFixed1);
}

TEST(BcdDataMatrixPage, DataPrefix) {
  // The result is 2 when an FNC or macro prefix was added, 1 when a leading "@" was doubled and 0
  // when the text stayed as it was. FNC wins over the macro: 1 with macro 2 gives "@1AB". After a
  // macro prefix the data's own "@" is not doubled. "@" as separator text prevents the doubling
  // for kind 32 but not for kind 17.
  const struct {
    int nFnc, nMacro, nSepFlag, nSepKind;
    const char* pszSep;
    const char* pszData;
    int nResult;
    const char* pszOut;
  } cases[] = {{1, 2, 0, 17, "", "AB", 2, "@1AB"}, {0, 1, 0, 17, "", "AB", 2, "@5AB"},
               {0, 2, 0, 17, "", "@B", 2, "@6@B"}, {0, 0, 0, 17, "", "@B", 1, "@@B"},
               {0, 0, 1, 32, "@", "@B", 0, "@B"},  {0, 0, 1, 17, "@", "@B", 1, "@@B"},
               {0, 0, 0, 17, "", "AB", 0, "AB"},   {0, 0, 0, 17, "", "", 0, ""}};
  for (const auto& c : cases) {
    CBcdDataMatrixSettings s;
    s.m_nFnc = c.nFnc;
    s.m_nMacro = c.nMacro;
    s.m_nSeparateFlag = c.nSepFlag;
    s.m_nSeparateKind = c.nSepKind;
    s.m_strSeparateChar = c.pszSep;
    CString str = c.pszData;
    EXPECT_EQ(c.nResult, CBcdDataMatrixDlg::InsertDataPrefix(s, str)) << c.pszData;
    EXPECT_STREQ(c.pszOut, str);
  }
  // Model 3 in the settings comes onto the page as 1.
  CBcdDataMatrixSettings s;
  s.m_nModel = 3;
  CBcdDataMatrixDlg page;
  page.LoadFrom(s);
  EXPECT_EQ(1, page.m_nModel);
}

// ---- The pages' windows, run headless in a sheet ----

namespace {

// What the hook saw and what it did in the sheet.
struct BcdPageScript {
  void (*pfnAct)(CPropertySheet*, BcdPageScript*);
  // The starting values are the opposite of what the QR test expects, or impossible as a count, so
  // a script that never ran cannot pass.
  int nLevelItems = -1, nLevelItemsAfter = -1;
  BOOL bJointEnabled = TRUE, bJointEnabledAfter = FALSE, bVersionEnabled = TRUE;
};

// Runs inside DoModal as the modal hook, so the page's window exists when pfnAct looks at its
// controls.
void BcdRunScript(CWnd* pWnd, void* pCtx) {
  BcdPageScript* s = static_cast<BcdPageScript*>(pCtx);
  CPropertySheet* pSheet = static_cast<CPropertySheet*>(pWnd);
  s->pfnAct(pSheet, s);
  // OK closes the sheet only when the page lets itself be left; a refused
  // OK leaves the page up, and Cancel ends the sheet.
  pSheet->PressButton(PSBTN_OK);
  // A current page window that is still there means OK was refused. Without Cancel, DoModal would
  // not return.
  if (pSheet->SendMessage(PSM_GETCURRENTPAGEHWND) != 0) pSheet->PressButton(PSBTN_CANCEL);
}

INT_PTR BcdRunSheet(CPropertyPage* pPage, BcdPageScript& script) {
  CWxPropertySheet sheet("Barcode");
  sheet.AddPage(pPage);
  DiscardQuitMessages();
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(BcdRunScript, &script);
  const INT_PTR nResult = sheet.DoModal();
  // The script lives on the caller's stack, so the hook must not outlast this call.
  AfxSetModalDialogHook(pPrev, NULL);
  return nResult;
}

class BcdPageWindows : public EdProfileTest {};

}  // namespace

TEST_F(BcdPageWindows, QrPageFollowsTheModel) {
  CBcdQrcodeDlg page;
  page.m_nModel = 2;  // Micro QR: three levels, no joined symbols
  page.m_nLevel = 2;
  page.m_nJointFlag = 1;
  page.m_nVersionAuto = 1;
  BcdPageScript script;
  // The lambda has to convert to a plain function pointer and so captures nothing; its findings
  // travel through s.
  script.pfnAct = [](CPropertySheet* pSheet, BcdPageScript* s) {
    CWnd* p = pSheet->GetActivePage();
    s->nLevelItems = (int)::SendDlgItemMessage(p->m_hWnd, IDC_BCD_QR_LEVEL, CB_GETCOUNT, 0, 0);
    s->bJointEnabled = ::IsWindowEnabled(::GetDlgItem(p->m_hWnd, IDC_BCD_2D_JOINT_DATA));
    s->bVersionEnabled = ::IsWindowEnabled(::GetDlgItem(p->m_hWnd, IDC_BCD_QR_VERSION));
    // Model 2 of QR Code: four levels, the joint controls come back.
    ::SendDlgItemMessage(p->m_hWnd, IDC_BCD_2D_MODEL, CB_SETCURSEL, 1, 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE to the parent, so the notification is sent by hand to
    // make the page react.
    p->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BCD_2D_MODEL, CBN_SELCHANGE),
                   (LPARAM)::GetDlgItem(p->m_hWnd, IDC_BCD_2D_MODEL));
    s->nLevelItemsAfter = (int)::SendDlgItemMessage(p->m_hWnd, IDC_BCD_QR_LEVEL, CB_GETCOUNT, 0, 0);
    s->bJointEnabledAfter = ::IsWindowEnabled(::GetDlgItem(p->m_hWnd, IDC_BCD_2D_JOINT_DATA));
  };
  EXPECT_EQ(IDOK, BcdRunSheet(&page, script));
  EXPECT_EQ(3, script.nLevelItems);
  EXPECT_FALSE(script.bJointEnabled);
  EXPECT_FALSE(script.bVersionEnabled);
  EXPECT_EQ(4, script.nLevelItemsAfter);
  EXPECT_TRUE(script.bJointEnabledAfter);
  EXPECT_EQ(1, page.m_nModel);
  EXPECT_EQ(2, page.m_nLevel);
}

// 30 x 31 is 930 codewords and is refused on OK, so the sheet ends through Cancel.
TEST_F(BcdPageWindows, Pdf417PageRefusesTooManyCodewords) {
  const struct {
    int nCol, nRow;
    INT_PTR nResult;
  } cases[] = {{30, 31, IDCANCEL}, {30, 30, IDOK}, {31, 10, IDCANCEL}};
  for (const auto& c : cases) {
    CBcdPdf417Dlg page;
    page.m_nColAuto = page.m_nRowAuto = 0;
    page.m_nCol = c.nCol;
    page.m_nRow = c.nRow;
    BcdPageScript script;
    // The hook calls pfnAct without testing it, so a test with nothing to do still supplies an
    // empty function.
    script.pfnAct = [](CPropertySheet*, BcdPageScript*) {};
    EXPECT_EQ(c.nResult, BcdRunSheet(&page, script)) << c.nCol << " x " << c.nRow;
  }
}

TEST_F(BcdPageWindows, DataMatrixPageRefusesAnEmptyCustomSeparator) {
  CBcdDataMatrixDlg page;
  page.m_nSeparateFlag = 1;
  page.m_nSeparateKind = BCD_SEPARATE_CUSTOM;
  BcdPageScript script;
  script.pfnAct = [](CPropertySheet*, BcdPageScript*) {};
  EXPECT_EQ(IDCANCEL, BcdRunSheet(&page, script));
  // The same page object goes into a second sheet; its flag and kind are still set, and the text
  // now given lets OK through.
  page.m_strSeparateChar = "/";
  page.m_nFnc = 1;
  EXPECT_EQ(IDOK, BcdRunSheet(&page, script));
  EXPECT_EQ(1, page.m_nFnc);
}
