// The return-address dialog: the fitted preview of a logo, the three slots
// kept while switching, and what OK and Cancel leave in the profile.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "editor/controls/ReturnAddressDlg.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "platform/wxres42/resource.h"

namespace {

using Script = std::function<void(CReturnAddressDlg*)>;

// Runs once the framework calls the modal hook with the dialog. The context is the address of the
// Script that RunDialog holds, so it must be cast back to exactly that type.
void DriveDialog(CWnd* pWnd, void* pContext) {
  CReturnAddressDlg* pDlg = (CReturnAddressDlg*)pWnd;
  (*(Script*)pContext)(pDlg);
}

// DoModal blocks until the dialog ends, which keeps the address of the by-value script valid
// throughout. The script itself has to end the dialog, as both callers do by sending IDOK or
// IDCANCEL; the result is that command's id.
INT_PTR RunDialog(Script script) {
  CReturnAddressDlg dlg;
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(DriveDialog, &script);
  INT_PTR n = dlg.DoModal();
  // Puts the earlier hook back, so that a later dialog is not driven by a script that no longer
  // exists.
  AfxSetModalDialogHook(pPrev, NULL);
  return n;
}

// SetCurSel does not raise CBN_SELCHANGE, so the notification is sent by hand. Without it the
// dialog would not learn that the slot changed. n counts from 0.
void ChooseSlot(CReturnAddressDlg* pDlg, int n) {
  CComboBox* pCombo = (CComboBox*)pDlg->GetDlgItem(IDC_RA_SLOT);
  pCombo->SetCurSel(n);
  pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RA_SLOT, CBN_SELCHANGE), (LPARAM)pCombo->m_hWnd);
}

CString Text(CWnd* pDlg, UINT nId) {
  CString s;
  pDlg->GetDlgItemText(nId, s);
  return s;
}

// A black picture file of w x h pixels (24 bits).
CString WriteBlackBitmap(const CString& strFolder, int w, int h) {
  // Bitmap rows are padded to a multiple of four bytes: 40 pixels need 120 bytes and stay at 120,
  // while 50 pixels need 150 and take 152.
  const int nRow = ((w * 3 + 3) / 4) * 4;
  // The two headers take 14 + 40 = 54 bytes, so a 40 x 20 picture makes a file of 54 + 120 * 20 =
  // 2454 bytes. The zero fill already makes each pixel black.
  std::vector<BYTE> file(54 + nRow * h, 0);
  BITMAPFILEHEADER* bf = (BITMAPFILEHEADER*)file.data();
  bf->bfType = 0x4D42;
  bf->bfSize = (DWORD)file.size();
  bf->bfOffBits = 54;
  BITMAPINFOHEADER* bi = (BITMAPINFOHEADER*)(file.data() + 14);
  bi->biSize = 40;
  bi->biWidth = w;
  bi->biHeight = h;
  bi->biPlanes = 1;
  bi->biBitCount = 24;
  CString strPath = JoinPath(strFolder, "logo.bmp");
  CFile f(strPath, CFile::modeCreate | CFile::modeWrite);
  f.Write(file.data(), (UINT)file.size());
  return strPath;
}

class ReturnAddressTest : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    // The base fixture is set up first, before App() is used. Slots count from 0 but their keys
    // from 1, so slot 0 reads UserTextData1. UserTextData3 is left unwritten for the Cancel test.
    m_strFolder = NewTempTestFolder("wxretaddr");
    App()->WriteProfileString("Settings\\ReturnAddress", "UserTextData1", "Alpha");
    App()->WriteProfileString("Settings\\ReturnAddress", "UserTextData2", "Beta");
    App()->WriteProfileInt("Settings\\ReturnAddress", "CurrentUser", 0);
  }
  // The default text tells a key that was never written apart from one that holds an empty string.
  CString Profile(LPCSTR pszKey) { return App()->GetProfileString("Settings\\ReturnAddress", pszKey, "<none>"); }
  CString m_strFolder;
};

}  // namespace

// A 200 x 100 picture is scaled by 80 / 200 to 80 x 40, leaving (80 - 40) / 2 = 20 above and
// below. The 50 x 50 case shows that small pictures are enlarged too.
TEST(ReturnAddressFitTest, PicturesKeepTheirProportionsCentred) {
  const RECT box = {0, 0, 80, 80};
  const struct {
    SIZE pic;
    RECT expected;
  } cases[] = {{{200, 100}, {0, 20, 80, 60}}, {{100, 200}, {20, 0, 60, 80}}, {{50, 50}, {0, 0, 80, 80}}};
  for (const auto& c : cases) {
    RECT r = FitPictureRect(c.pic, box);
    EXPECT_EQ(CRect(c.expected), CRect(r)) << c.pic.cx << "x" << c.pic.cy;
  }
}

// Goes from slot 0 to 1, back to 0 and to 1 again, so each edit has to survive a switch. OK is
// pressed with slot 1 shown, which is why TextData, ImgPath and CurrentUser must match that slot
// while both slot texts are stored.
TEST_F(ReturnAddressTest, SlotsKeepTheirEditsAndOkWritesTheShownSlot) {
  CString strLogo = WriteBlackBitmap(m_strFolder, 40, 20);
  CString strShownB, strShownA;
  ASSERT_EQ(IDOK, RunDialog([&](CReturnAddressDlg* p) {
              EXPECT_EQ(CString("Alpha"), Text(p, IDC_RA_TEXT));
              p->SetDlgItemText(IDC_RA_TEXT, "Alpha 2");
              ChooseSlot(p, 1);
              strShownB = Text(p, IDC_RA_TEXT);
              p->SetDlgItemText(IDC_RA_TEXT, "Beta 2");
              p->SetDlgItemText(IDC_RA_PATH, strLogo);
              ChooseSlot(p, 0);
              strShownA = Text(p, IDC_RA_TEXT);
              ChooseSlot(p, 1);
              p->SendMessage(WM_COMMAND, IDOK, 0);
            }));
  EXPECT_EQ(CString("Beta"), strShownB);
  EXPECT_EQ(CString("Alpha 2"), strShownA);
  EXPECT_EQ(CString("Alpha 2"), Profile("UserTextData1"));
  EXPECT_EQ(CString("Beta 2"), Profile("UserTextData2"));
  EXPECT_EQ(CString("Beta 2"), Profile("TextData"));
  EXPECT_EQ(strLogo, Profile("ImgPath"));
  EXPECT_EQ(1u, App()->GetProfileInt("Settings\\ReturnAddress", "CurrentUser", 0));
}

// Switching slots makes the dialog take over the first edit before Cancel, so this also checks
// that a switch by itself writes nothing to the profile.
TEST_F(ReturnAddressTest, CancelDiscardsEveryEdit) {
  ASSERT_EQ(IDCANCEL, RunDialog([&](CReturnAddressDlg* p) {
              p->SetDlgItemText(IDC_RA_TEXT, "Changed");
              ChooseSlot(p, 2);
              p->SetDlgItemText(IDC_RA_TEXT, "Third");
              p->SendMessage(WM_COMMAND, IDCANCEL, 0);
            }));
  EXPECT_EQ(CString("Alpha"), Profile("UserTextData1"));
  EXPECT_EQ(CString("<none>"), Profile("UserTextData3"));
  EXPECT_EQ(CString("<none>"), Profile("TextData"));
}

TEST_F(ReturnAddressTest, PreviewDrawsAWidePictureFullWidthAndCentred) {
  CString strLogo = WriteBlackBitmap(m_strFolder, 40, 20);
  CPictCtrl preview;
  ASSERT_TRUE(preview.SetImage(strLogo));
  HDC hScreen = ::GetDC(NULL);
  HDC hMem = ::CreateCompatibleDC(hScreen);
  // Made from the screen's context, because a new memory context starts with a monochrome bitmap
  // and would give a monochrome canvas.
  HBITMAP hbm = ::CreateCompatibleBitmap(hScreen, 80, 80);
  ::ReleaseDC(NULL, hScreen);
  HGDIOBJ hOld = ::SelectObject(hMem, hbm);
  DRAWITEMSTRUCT dis = {};
  dis.hDC = hMem;
  ::SetRect(&dis.rcItem, 0, 0, 80, 80);
  // The 40 x 20 logo doubles to 80 x 40 and covers rows 20 to 59. Rows 10 and 70 therefore lie
  // outside it, row 40 inside, and column 1 checks that it reaches the left edge.
  preview.DrawItem(&dis);
  EXPECT_EQ(RGB(255, 255, 255), ::GetPixel(hMem, 40, 10)) << "above the picture";
  EXPECT_EQ(RGB(0, 0, 0), ::GetPixel(hMem, 40, 40));
  EXPECT_EQ(RGB(0, 0, 0), ::GetPixel(hMem, 1, 40)) << "full width";
  EXPECT_EQ(RGB(255, 255, 255), ::GetPixel(hMem, 40, 70)) << "below the picture";
  // A path that cannot be loaded leaves the box white.
  EXPECT_FALSE(preview.SetImage(JoinPath(m_strFolder, "missing.bmp")));
  // Draws on the same canvas, where this pixel was black a moment ago, so white proves that the
  // box is repainted and the old picture dropped.
  preview.DrawItem(&dis);
  EXPECT_EQ(RGB(255, 255, 255), ::GetPixel(hMem, 40, 40));
  ::SelectObject(hMem, hOld);
  ::DeleteObject(hbm);
  ::DeleteDC(hMem);
}
