// The label view's print job on Wine's PostScript driver. The printer's
// port is a Windows file path ("C:\wx_print_job\job.ps"): Wine's spooler
// writes every job sent to such a port into that file, with no dialog, so
// the print loop (which names no output file) can be checked as it is.
// Each job is copied aside under its own name; check_print_job.py renders
// the copies with ghostscript. Runs in the label printers' prefix, whose
// set-up test installed the label drivers.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>

#include <stdio.h>

#include <functional>
#include <string.h>
#include <string>

#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/printing/PrintDlg.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/printing/PrinterList.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/view/PreviewView.h"
#include "editor/view/tests/ViewTestFixture.h"
#include "platform/wxres42/resource.h"

namespace {

const char kPrinter[] = "Wexly Print Job";
const char kDriver[] = "Dorvane RK-220";
const char kFolder[] = "C:\\wx_print_job";
const char kPortFile[] = "C:\\wx_print_job\\job.ps";

// Paints its rectangle black.
class CBlackRect : public CWxObj {
 public:
  explicit CBlackRect(const RECT& rc) : CWxObj(rc) {}
  void Draw(CDC* pDC, UINT) override { ::FillRect(pDC->m_hDC, &m_rect, (HBRUSH)::GetStockObject(BLACK_BRUSH)); }
};

struct Script {
  std::function<void(CWnd*)> fn;
};
void RunScript(CWnd* pWnd, void* pCtx) { ((Script*)pCtx)->fn(pWnd); }

class WinePrintJob : public ViewTestBase {
 protected:
  void SetUp() override {
    ViewTestBase::SetUp();
    ASSERT_TRUE(UseEditorResources());
    ::CreateDirectoryA(kFolder, NULL);
    PRINTER_INFO_2A pi = {};
    pi.pPrinterName = (LPSTR)kPrinter;
    pi.pPortName = (LPSTR)kPortFile;
    pi.pDriverName = (LPSTR)kDriver;
    pi.pPrintProcessor = (LPSTR) "WinPrint";
    pi.pDatatype = (LPSTR) "RAW";
    HANDLE h = ::AddPrinterA(NULL, 2, (LPBYTE)&pi);
    ASSERT_TRUE(h != NULL || ::GetLastError() == ERROR_PRINTER_ALREADY_EXISTS) << ::GetLastError();
    if (h != NULL) ::ClosePrinter(h);
    m_pPrinter = new CPrinterInfo;
    ASSERT_EQ(1, m_pPrinter->SetPrinter(kPrinter, 0));
    GetPrinterList()->AddPrinter(m_pPrinter);
    GetPrinterList()->SetCurrent(m_pPrinter);
    MakeView(400, 300, 1440, 1440, 1000);
    m_pSheet = m_pDoc->GetCurrentSheet();
    m_pSheet->m_wKind = 0;
    m_pSheet->BindPrinter(m_pPrinter);
    // A continuous tape, on which cut lines apply.
    WORD wRoll = 0;
    for (const PRINTER_MEDIA& m : m_pPrinter->m_media)
      if (!(m.dwFlags & MEDIA_DIE_CUT) && strcmp(m.szMetricName, "62mm") == 0) wRoll = m.wId;
    ASSERT_NE(0, wRoll);
    m_pView->SendMessage(0x481, wRoll);
    SetPageSize(m_pDoc, m_pSheet->m_nWidth, 1440);
  }
  void TearDown() override {
    ViewTestBase::TearDown();
    GetPrinterList()->RemoveAll();
    // The prefix is shared with the label-printer tests, which expect their
    // own printers only.
    HANDLE h = NULL;
    PRINTER_DEFAULTSA defaults = {NULL, NULL, PRINTER_ALL_ACCESS};
    if (::OpenPrinterA((LPSTR)kPrinter, &h, &defaults) && h != NULL) {
      ::DeletePrinter(h);
      ::ClosePrinter(h);
    }
  }
  // Prints through the command, waits for the spooler's file and keeps it
  // as wine_print\<name>.ps.
  void PrintTo(const char* pszName, UINT nCmd) {
    ::DeleteFileA(kPortFile);
    m_pView->SendMessage(WM_COMMAND, nCmd);
    for (int i = 0; i < 50 && ::GetFileAttributesA(kPortFile) == INVALID_FILE_ATTRIBUTES; i++) ::Sleep(100);
    ::CreateDirectoryA("wine_print", NULL);
    std::string out = std::string("wine_print\\") + pszName + ".ps";
    ASSERT_TRUE(::CopyFileA(kPortFile, out.c_str(), FALSE)) << pszName;
  }
  // Where the rectangle lands on each printed page, in device pixels at
  // the printer's resolution from the page's top-left corner: the part of
  // it inside each part of the label, from the part's corner. The first
  // line holds the page count and the resolution, and, when nPageLength is
  // given, the length every page must have in device pixels.
  void WriteExpected(const char* pszName, const RECT& rc, int nCopies, int nPageLength = 0) {
    HDC hDC = m_pPrinter->CreateDC();
    ASSERT_NE(nullptr, hDC);
    int dpi = ::GetDeviceCaps(hDC, LOGPIXELSX);
    int offX = ::GetDeviceCaps(hDC, PHYSICALOFFSETX), offY = ::GetDeviceCaps(hDC, PHYSICALOFFSETY);
    ::DeleteDC(hDC);
    POINT off = m_pPrinter->GetPrintableOrigin();
    CLayoutPage* pPage = m_pDoc->GetCurrentPage();
    int nParts = pPage->m_cutlines.GetCutCount(FALSE) + 1;
    std::string path = std::string("wine_print\\") + pszName + ".txt";
    FILE* f = fopen(path.c_str(), "w");
    ASSERT_NE(nullptr, f);
    if (nPageLength > 0)
      fprintf(f, "%d %d %d\n", nCopies * nParts, dpi, nPageLength);
    else
      fprintf(f, "%d %d\n", nCopies * nParts, dpi);
    for (int m = 0; m < nCopies; m++)
      for (int n = 0; n < nParts; n++) {
        RECT rcPart, r;
        pPage->m_cutlines.GetPartRect(n, &rcPart, FALSE);
        ::IntersectRect(&r, &rc, &rcPart);
        ::OffsetRect(&r, -rcPart.left, -rcPart.top);
        fprintf(f, "%d %d %d %d\n", (int)(::MulDiv(r.left, dpi, 720) - off.x + offX),
                (int)(::MulDiv(r.top, dpi, 720) - off.y + offY),
                ::MulDiv(r.right, dpi, 720) - ::MulDiv(r.left, dpi, 720),
                ::MulDiv(r.bottom, dpi, 720) - ::MulDiv(r.top, dpi, 720));
      }
    fclose(f);
  }

  // The layout's length along the feed in device pixels, as the print
  // mapping asks the driver for it.
  int LayoutLengthInDots() {
    RECT rcPage;
    m_pDoc->GetLayoutRect(&rcPage, NULL, TRUE);
    POINT res = {0, 0};
    m_pSheet->GetDeviceResolution(&res);
    return ::MulDiv(rcPage.bottom - rcPage.top, res.y, 720);
  }

  CPrinterInfo* m_pPrinter = NULL;
  CLayoutSheet* m_pSheet = NULL;
};

// A rectangle over many small bands, on a label cut once: a direct print
// gives two pages, the print dialog with 2 copies four; the preview's print
// button gives the direct print's pages again.
TEST_F(WinePrintJob, DirectDialogAndPreviewPrints) {
  int nOldX = CLayoutSheet::s_nXBand, nOldY = CLayoutSheet::s_nYBand;
  CLayoutSheet::s_nXBand = 64;
  CLayoutSheet::s_nYBand = 48;
  // Pages are rendered in bands, not drawn directly.
  DWORD dwOldDirect = CLayoutSheet::s_dwDirectPrint;
  CLayoutSheet::s_dwDirectPrint = 0x10000000;
  RECT rcBox = {144, 144, 576, 1296};  // across the cut at 720
  m_pDoc->AddObject(new CBlackRect(rcBox));
  CLayoutPage* pPage = m_pDoc->GetCurrentPage();
  ASSERT_TRUE(pPage->m_cutlines.AddCut(720, 720) || pPage->m_cutlines.GetCutCount(FALSE) == 1);

  PrintTo("direct", ID_FILE_PRINT_DIRECT);
  WriteExpected("direct", rcBox, 1);

  Script s = {[](CWnd* p) {
    p->SetDlgItemInt(IDC_PRINT_COPIES, 2);
    p->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)p->GetDlgItem(IDOK)->GetSafeHwnd());
  }};
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(RunScript, &s);
  PrintTo("dialog", ID_FILE_PRINT);
  AfxSetModalDialogHook(pPrev, NULL);
  WriteExpected("dialog", rcBox, 2);

  // The preview's print button posts the direct print to the label view;
  // closing the preview gives the frame its label view back.
  m_pFrame->SetActiveView(m_pView);
  m_pView->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
  CWnd* pPane = m_pFrame->GetDlgItem(AFX_IDW_PANE_FIRST);
  CWxPreviewView* pPreview = DYNAMIC_DOWNCAST(CWxPreviewView, pPane);
  ASSERT_TRUE(pPreview != NULL);
  ::DeleteFileA(kPortFile);
  pPreview->SendMessage(WM_COMMAND, ID_PREVIEW_PRINT_DIRECT);
  MSG msg;
  for (int i = 0; i < 50 && ::GetFileAttributesA(kPortFile) == INVALID_FILE_ATTRIBUTES; i++) {
    while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
    ::Sleep(100);
  }
  ASSERT_TRUE(::CopyFileA(kPortFile, "wine_print\\preview.ps", FALSE));
  WriteExpected("preview", rcBox, 1);
  pPreview->SendMessage(WM_COMMAND, ID_PREVIEW_CLOSE_BAR);
  EXPECT_EQ(m_pView, m_pFrame->GetActiveView());
  CLayoutSheet::s_nXBand = nOldX;
  CLayoutSheet::s_nYBand = nOldY;
  CLayoutSheet::s_dwDirectPrint = dwOldDirect;
}

// An automatic-length label on the continuous roll, whose sheet runs as long
// as the driver allows while the roll's current length, set through the
// printer's page set-up, is 100 mm. Objects that end before the current
// length leave the page at the roll's current length; objects reaching past
// it make one page as long as the layout. The driver's page set-up in the
// PostScript file (read by check_print_job.py) gives each page's length.
TEST_F(WinePrintJob, AutomaticLengthPageIsAsLongAsTheLayout) {
  POINT res = {0, 0};
  m_pSheet->GetDeviceResolution(&res);
  ASSERT_GT(res.y, 0);
  // The roll's current length is what the driver's settings hold: it
  // changes with every page set-up and page length applied before in this
  // program, so the test sets its own.
  PRINTER_PAGE page = {};
  m_pPrinter->GetPage(&page, 0);
  const int nRoll = ::MulDiv(1000, res.y, 254);
  page.nLength = nRoll;
  ASSERT_EQ(1, m_pPrinter->ApplyPage(PAGE_CHANGE_LENGTH, &page));
  m_pPrinter->GetPage(&page, 0);
  ASSERT_NEAR(nRoll, page.nLength, 1);
  const int nCurrent = ::MulDiv(page.nLength, 720, res.y);
  const int nLongest = ::MulDiv(m_pPrinter->m_rcSizeRange.bottom, 720, res.y);
  ASSERT_GT(nLongest, nCurrent + 720) << "the driver must allow pages well beyond the roll's current length";
  m_pSheet->m_bAutoLength = 1;
  m_pSheet->m_nLength = nLongest;
  const int nMargin = m_pSheet->m_rcMargins.bottom;

  RECT rcShort = {144, 144, 576, nCurrent / 2};
  CBlackRect* pShort = new CBlackRect(rcShort);
  m_pDoc->AddObject(pShort);
  const int nShort = LayoutLengthInDots();
  // The roll's current length: the layout's minimum printable end is the
  // whole current length, and the page ends one bottom margin past it.
  EXPECT_EQ(::MulDiv(nCurrent + nMargin, res.y, 720), nShort);
  PrintTo("autoshort", ID_FILE_PRINT_DIRECT);
  WriteExpected("autoshort", rcShort, 1, nShort);
  // The job's page length is the job's own: the roll keeps its length, and
  // the next job starts from it (the same label again, not a longer one).
  m_pPrinter->GetPage(&page, 0);
  EXPECT_NEAR(nRoll, page.nLength, 1);

  m_pDoc->RemoveObject(pShort, TRUE);
  RECT rcLong = {144, 144, 576, nCurrent + (nLongest - nCurrent) / 2};
  m_pDoc->AddObject(new CBlackRect(rcLong));
  const int nLong = LayoutLengthInDots();
  EXPECT_GT(nLong, ::MulDiv(rcLong.bottom, res.y, 720));
  EXPECT_LT(nLong, ::MulDiv(nLongest, res.y, 720));
  PrintTo("autolong", ID_FILE_PRINT_DIRECT);
  WriteExpected("autolong", rcLong, 1, nLong);
  m_pPrinter->GetPage(&page, 0);
  EXPECT_NEAR(nRoll, page.nLength, 1);
}

// A page length a job gives the printer is put back when the job ends, but
// a page set-up made in between (in the preview, say) is kept.
TEST_F(WinePrintJob, PageSetUpDuringAJobIsKept) {
  HDC hDC = m_pPrinter->CreateDC();
  ASSERT_NE(nullptr, hDC);
  // The roll at 100 mm, well inside the lengths the driver allows.
  PRINTER_PAGE page = {};
  m_pPrinter->GetPage(&page, 0);
  page.nLength = ::MulDiv(1000, m_pPrinter->m_ptResolution.y, 254);
  ASSERT_EQ(1, m_pPrinter->ApplyPage(PAGE_CHANGE_LENGTH, &page));
  const int nBefore = page.nLength;
  const int nStep = ::MulDiv(100, m_pPrinter->m_ptResolution.y, 254);  // 10 mm
  EXPECT_NE(nullptr, m_pPrinter->ResetDC(hDC, nBefore + nStep, 0));
  m_pPrinter->RestorePageAfterJob();
  m_pPrinter->GetPage(&page, 0);
  EXPECT_EQ(nBefore, page.nLength);

  EXPECT_NE(nullptr, m_pPrinter->ResetDC(hDC, nBefore + nStep, 0));
  page.nLength = nBefore - nStep;
  ASSERT_EQ(1, m_pPrinter->ApplyPage(PAGE_CHANGE_LENGTH, &page));
  const int nSetUp = page.nLength;
  m_pPrinter->RestorePageAfterJob();
  m_pPrinter->GetPage(&page, 0);
  EXPECT_EQ(nSetUp, page.nLength);
  EXPECT_NEAR(nBefore - nStep, nSetUp, 1);
  ::DeleteDC(hDC);
}

}  // namespace
