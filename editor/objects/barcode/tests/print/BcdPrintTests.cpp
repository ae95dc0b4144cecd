// One print road of barcodes: a label with a Code 128, an EAN-13 and a QR
// Code symbol and seventeen joined PDF417 symbols printed on Wine's
// PostScript driver into a file, which check_bcd_print.py rasterises with
// ghostscript and reads with zbarimg (the PDF417 symbols with zxing-cpp and
// the WebAssembly reader). The printer is installed in a prefix of its own.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/document/DocModelSource.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/document/tests/DocTestSupport.h"
#include "editor/objects/barcode/BcdObj.h"
#include "editor/objects/barcode/BcdPanel.h"
#include "editor/printing/tests/FilePrintSupport.h"
#include "editor/printing/tests/PrinterTestSupport.h"
#include "platform/common/ProcAddress.h"
#include "platform/framework/tests/PostScriptPrinterSupport.h"

namespace {

const char kBcdFilePrinter[] = "WX Barcode File Printer";
const char kBcdFileDriver[] = "WX Barcode PostScript";

BOOL BcdPrintAvailable() { return TRUE; }
CWxDoc* g_pBcdPrintDoc = NULL;
CWxDoc* BcdPrintDoc() { return g_pBcdPrintDoc; }

}  // namespace

class BcdPrintRoad : public DocTestBase {};

TEST_F(BcdPrintRoad, LabelWithBarcodesPrintsToPostScript) {
  char szPpd[MAX_PATH];
  GetFullPathNameA("bcd_file_printer.ppd", MAX_PATH, szPpd, NULL);
  ASSERT_EQ("", InstallPostScriptPrinter(kBcdFilePrinter, kBcdFileDriver, szPpd, kFilePrinterPpd));
  HMODULE hControl = LoadLibraryA("qrmaker.dll");
  ASSERT_NE(nullptr, hControl);
  auto reg = GetProcAs<HRESULT(STDAPICALLTYPE*)()>(hControl, "DllRegisterServer");
  ASSERT_NE(nullptr, reg);
  ASSERT_EQ(S_OK, reg());

  HDC hDC = ::CreateDCA(NULL, kBcdFilePrinter, NULL, NULL);
  ASSERT_NE(nullptr, hDC);
  const int nDpi = ::GetDeviceCaps(hDC, LOGPIXELSX);
  ASSERT_GT(nDpi, 0);

  // The label's document prints on a printer of the device's resolution.
  CBcdPanel* pPanel = new CBcdPanel;
  ASSERT_TRUE(pPanel->m_engineLoaded);
  ASSERT_TRUE(pPanel->m_qrAvailable);
  AddToPanelList(pPanel);
  SetBarcodeAvailableCheck(BcdPrintAvailable);
  TestPrinterSpec spec;
  spec.dwFeatures = 0x05;
  spec.nResolution = nDpi;
  std::unique_ptr<CPrinterInfo> printer(MakeTestPrinter(spec));
  g_pBcdPrintDoc = new CWxDoc;
  g_pBcdPrintDoc->GetCurrentSheet()->BindPrinter(printer.get());
  SetCurrentDocProvider(BcdPrintDoc);

  struct {
    int nProtocol;
    const char* data;
    RECT rc;
  } symbols[] = {{7, "PRINT ROAD 128", {720, 720, 2880, 1080}},
                 {4, "400638133393", {720, 1440, 2880, 1800}},
                 {783, "Printed through the PostScript driver", {720, 2160, 1440, 2880}}};
  std::unique_ptr<CBcdObj> objects[3];
  for (int i = 0; i < 3; ++i) {
    objects[i].reset(new CBcdObj(symbols[i].rc));
    CBcdObj& o = *objects[i];
    o.m_settings.m_nProtocol = symbols[i].nProtocol;
    o.m_settings.m_nLengthAuto = 1;
    o.m_settings.m_nMargin = 1;
    o.m_settings.m_nChar = 1;
    o.m_settings.m_nWidth = 2;
    o.m_qr.m_nCellSize = 3;
    o.SetText(symbols[i].data, 0);
    ASSERT_EQ(symbols[i].nProtocol, o.GetStatus()) << symbols[i].data;
  }

  // Seventeen joined PDF417 symbols (more than QR Code and Data Matrix
  // join), stacked below the others.
  std::string strJoined;
  for (int i = 0; (int)strJoined.size() < 60; ++i) strJoined += "Joined print " + std::to_string(i) + " ";
  strJoined.resize(60);
  CBcdObj joined(Rc(720, 3240, 2160, 3600));
  joined.m_settings.m_nProtocol = 782;
  joined.m_pdf417.m_nWidth = 8;
  joined.m_pdf417.m_nJointFlag = 1;
  joined.m_pdf417.m_nJointData = 17;
  joined.m_pdf417.m_nJointVert = 1;
  joined.m_pdf417.m_nJointSpace = 8;
  joined.m_pdf417.m_nAspect = 2;
  joined.m_pdf417.m_nRowAuto = 1;
  joined.m_pdf417.m_nColAuto = 0;
  joined.m_pdf417.m_nCol = 6;
  joined.SetText(strJoined.c_str(), 0);
  ASSERT_EQ(782, joined.GetStatus());
  ASSERT_EQ(17, (int)joined.m_pdfSymbols.GetCount());
  ASSERT_LT(joined.GetNormalizedRect().bottom, ::MulDiv(::GetDeviceCaps(hDC, VERTRES), 720, nDpi));

  ASSERT_NO_FATAL_FAILURE(PrintPageToFile(hDC, "barcodes", "bcd_print\\label.ps", [&](CDC* pDC) {
    for (auto& p : objects) p->Draw(pDC, 0x20020);
    joined.Draw(pDC, 0x20020);
  }));
  ::DeleteDC(hDC);

  FILE* f = fopen("bcd_print/expected.txt", "w");
  ASSERT_NE(nullptr, f);
  fprintf(f, "%d\nPRINT ROAD 128\n4006381333931\nPrinted through the PostScript driver\n", nDpi);
  fclose(f);
  // The joined symbols: their count and the data they carry together.
  f = fopen("bcd_print/joined.txt", "w");
  ASSERT_NE(nullptr, f);
  fprintf(f, "17\n");
  for (unsigned char ch : strJoined) fprintf(f, "%02x", ch);
  fprintf(f, "\n");
  fclose(f);

  SetCurrentDocProvider(NULL);
  delete g_pBcdPrintDoc;
  g_pBcdPrintDoc = NULL;
  for (auto& p : objects) p.reset();
  SetBarcodeAvailableCheck(NULL);
  DeleteAllPanels();
}
