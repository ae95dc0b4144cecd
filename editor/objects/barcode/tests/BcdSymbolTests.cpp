// Barcode symbols built by the real engine and the registered encoder
// control, drawn through CBcdObj::Draw into one-bit bitmaps as a printer of
// 300, 600 and 720 dots per inch would get them; check_bcd_symbols.py reads
// the bitmaps back with independent decoders. Also the building rules (data
// lengths, check digits, start/stop letters, the Data Matrix prefix) and the
// drawing rules that need no decoder.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "editor/database/DBFieldSet.h"
#include "editor/database/DBMerge.h"
#include "editor/document/DocModelSource.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/document/tests/DocTestSupport.h"
#include "editor/objects/barcode/BcdObj.h"
#include "editor/objects/barcode/BcdPanel.h"
#include "editor/printing/tests/PrinterTestSupport.h"
#include "editor/text/FontPanel.h"
#include "editor/ui/tests/PixelCanvasSupport.h"
#include "editor/objects/barcode/tests/BcdTestSupport.h"

namespace {

BOOL BcdSymAvailable() { return TRUE; }

CWxDoc* g_pBcdSymbolDoc = NULL;
CWxDoc* SymbolDoc() { return g_pBcdSymbolDoc; }

std::string BcdSymHex(const std::string& s) {
  std::string out;
  char buf[4];
  for (unsigned char ch : s) {
    snprintf(buf, sizeof buf, "%02x", ch);
    out += buf;
  }
  return out;
}

// A one-bit bitmap that a barcode is drawn into as on a printer of nDpi dots
// per inch: the context maps 1/720 inch to dots as the print loop does.
class CDotBitmap {
 public:
  CDotBitmap(int nWidth, int nHeight, int nDpi) : m_nWidth(nWidth), m_nHeight(nHeight) {
    struct {
      BITMAPINFOHEADER h;
      RGBQUAD colors[2];
    } bmi = {};
    bmi.h.biSize = sizeof(BITMAPINFOHEADER);
    bmi.h.biWidth = nWidth;
    bmi.h.biHeight = -nHeight;
    bmi.h.biPlanes = 1;
    bmi.h.biBitCount = 1;
    bmi.colors[1].rgbRed = bmi.colors[1].rgbGreen = bmi.colors[1].rgbBlue = 255;
    m_hdc = CreateCompatibleDC(NULL);
    m_hbm = CreateDIBSection(m_hdc, (BITMAPINFO*)&bmi, DIB_RGB_COLORS, (void**)&m_pBits, NULL, 0);
    m_hOld = SelectObject(m_hdc, m_hbm);
    RECT rc = {0, 0, nWidth, nHeight};
    FillRect(m_hdc, &rc, (HBRUSH)GetStockObject(WHITE_BRUSH));
    SetMapMode(m_hdc, MM_ANISOTROPIC);
    SetWindowExtEx(m_hdc, 720, 720, NULL);
    SetViewportExtEx(m_hdc, nDpi, nDpi, NULL);
    SetTextColor(m_hdc, RGB(0, 0, 0));
    SetBkColor(m_hdc, RGB(255, 255, 255));
    m_dc.Attach(m_hdc);
    m_dc.m_bPrinting = TRUE;
  }
  ~CDotBitmap() {
    m_dc.Detach();
    SelectObject(m_hdc, m_hOld);
    DeleteObject(m_hbm);
    DeleteDC(m_hdc);
  }
  CDC* DC() { return &m_dc; }
  bool Black(int x, int y) const {
    GdiFlush();
    const int nStride = ((m_nWidth + 31) / 32) * 4;
    return !(m_pBits[y * nStride + x / 8] & (0x80 >> (x % 8)));
  }
  int CountBlack() const {
    int n = 0;
    for (int y = 0; y < m_nHeight; ++y)
      for (int x = 0; x < m_nWidth; ++x) n += Black(x, y);
    return n;
  }
  bool Save(const std::string& path) const {
    GdiFlush();
    const int nStride = ((m_nWidth + 31) / 32) * 4;
    BITMAPFILEHEADER fh = {};
    BITMAPINFOHEADER ih = {};
    const RGBQUAD colors[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    ih.biSize = sizeof ih;
    ih.biWidth = m_nWidth;
    ih.biHeight = -m_nHeight;
    ih.biPlanes = 1;
    ih.biBitCount = 1;
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof ih + sizeof colors;
    fh.bfSize = fh.bfOffBits + nStride * m_nHeight;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    fwrite(&fh, sizeof fh, 1, f);
    fwrite(&ih, sizeof ih, 1, f);
    fwrite(colors, sizeof colors, 1, f);
    fwrite(m_pBits, 1, (size_t)nStride * m_nHeight, f);
    fclose(f);
    return true;
  }
  int m_nWidth, m_nHeight;

 private:
  HDC m_hdc;
  HBITMAP m_hbm;
  HGDIOBJ m_hOld;
  BYTE* m_pBits = nullptr;
  CDC m_dc;
};

}  // namespace

class BcdSymbolTest : public DocTestBase {
 protected:
  void SetUp() override {
    DocTestBase::SetUp();
    RegisterBcdEncoderControl();
    while (!GetPanelList().IsEmpty()) m_saved.AddTail(GetPanelList().RemoveHead());
    m_pPanel = new CBcdPanel;  // the real engine and the registered control
    ASSERT_TRUE(m_pPanel->m_engineLoaded) << "Wxbcd.dll must lie beside the tests";
    ASSERT_TRUE(m_pPanel->m_qrAvailable);
    m_pPanel->m_settings.m_nProtocol = 0;
    AddToPanelList(m_pPanel);
    SetBarcodeAvailableCheck(BcdSymAvailable);
    SetCurrentDocProvider(SymbolDoc);
  }
  void TearDown() override {
    SetCurrentDocProvider(NULL);
    delete g_pBcdSymbolDoc;
    g_pBcdSymbolDoc = NULL;
    m_printer.reset();
    SetBarcodeAvailableCheck(NULL);
    DeleteAllPanels();
    while (!m_saved.IsEmpty()) GetPanelList().AddTail(m_saved.RemoveHead());
    DocTestBase::TearDown();
  }
  // The current document prints on a printer of nDpi dots per inch.
  void UsePrinter(int nDpi) {
    delete g_pBcdSymbolDoc;
    g_pBcdSymbolDoc = NULL;
    TestPrinterSpec spec;
    spec.dwFeatures = 0x05;
    spec.nResolution = nDpi;
    m_printer.reset(MakeTestPrinter(spec));
    g_pBcdSymbolDoc = new CWxDoc;
    g_pBcdSymbolDoc->GetCurrentSheet()->BindPrinter(m_printer.get());
  }
  // A barcode of the protocol with the panel's defaults and the data.
  std::unique_ptr<CBcdObj> Make(int nProtocol, const char* pszData, void (*pfnSetup)(CBcdObj&) = nullptr) {
    RECT rc = {72, 72, 1440, 72 + 360};
    std::unique_ptr<CBcdObj> p(new CBcdObj(rc));
    p->m_settings.m_nProtocol = nProtocol;
    p->m_settings.m_nLengthAuto = 1;
    p->m_settings.m_nCheckDigit = 0;
    p->m_settings.m_nMargin = 1;
    p->m_settings.m_nChar = 1;
    p->m_settings.m_nWidth = 2;
    p->m_settings.m_nRatio = 0;
    p->m_settings.m_nAlign = 0;
    p->m_settings.m_nStartStop = 0;
    p->m_settings.m_nErrCorrect = 0;
    p->m_settings.m_nRemoveParenthesis = 1;
    p->m_qr.m_nCellSize = 2;
    p->m_dm.m_nCellSize = 2;
    p->m_pdf417.m_nWidth = 8;
    if (pfnSetup) pfnSetup(*p);
    p->SetText(pszData, 0);
    return p;
  }
  // Draws the object as the printer would get it; the bitmap holds the
  // object's rectangle and a white border of 1/10 inch.
  std::unique_ptr<CDotBitmap> Print(CBcdObj& obj, int nDpi) {
    const RECT rc = obj.GetNormalizedRect();
    std::unique_ptr<CDotBitmap> bmp(
        new CDotBitmap(MulDiv(rc.right + 72, nDpi, 720), MulDiv(rc.bottom + 72, nDpi, 720), nDpi));
    obj.Draw(bmp->DC(), 0x20020);
    return bmp;
  }
  CObList m_saved;
  CBcdPanel* m_pPanel = nullptr;
  std::unique_ptr<CPrinterInfo> m_printer;
};

// ---- Symbols for the independent readers ----

namespace {

struct SymbolCase {
  const char* name;
  int nProtocol;
  const char* data;
  const char* kind;      // linear: the protocol number; else the reader's kind
  const char* decoders;  // 2D: readers to ask
  const char* expected;  // what the readers must answer
  void (*pfnSetup)(CBcdObj&);
};

void BcdSymCheckOn(CBcdObj& o) { o.m_settings.m_nCheckDigit = 1; }
void QrV1L(CBcdObj& o) { o.m_qr.m_nVersionAuto = 0, o.m_qr.m_nVersion = 1, o.m_qr.m_nLevel = 0; }
void QrV1H(CBcdObj& o) { o.m_qr.m_nVersionAuto = 0, o.m_qr.m_nVersion = 1, o.m_qr.m_nLevel = 3; }
void QrV10M(CBcdObj& o) { o.m_qr.m_nVersionAuto = 0, o.m_qr.m_nVersion = 10, o.m_qr.m_nLevel = 1; }
void QrV10Q(CBcdObj& o) { o.m_qr.m_nVersionAuto = 0, o.m_qr.m_nVersion = 10, o.m_qr.m_nLevel = 2; }
void QrV40L(CBcdObj& o) { o.m_qr.m_nVersionAuto = 0, o.m_qr.m_nVersion = 40, o.m_qr.m_nLevel = 0; }
void QrV40H(CBcdObj& o) { o.m_qr.m_nVersionAuto = 0, o.m_qr.m_nVersion = 40, o.m_qr.m_nLevel = 3; }
void BcdMicroQr(CBcdObj& o) { o.m_qr.m_nModel = 2, o.m_qr.m_nLevel = 1; }
void DmRect(CBcdObj& o) { o.m_dm.m_nModel = 1; }
void PdfTruncated(CBcdObj& o) { o.m_pdf417.m_nTruncate = 1; }
void BcdSymTurned90(CBcdObj& o) { o.m_nAngle = 90; }

const SymbolCase kSymbols[] = {
    {"code39", 0, "CODE 39", "0", "", "CODE 39", nullptr},
    {"i25", 1, "1234567", "1", "", "12345670", BcdSymCheckOn},
    {"upca", 2, "03600029145", "2", "", "036000291452", nullptr},
    {"upce", 3, "425261", "3", "", "04252614", nullptr},
    {"ean13", 4, "400638133393", "4", "", "4006381333931", nullptr},
    {"ean8", 5, "9638507", "5", "", "96385074", nullptr},
    {"codabar", 6, "A40156B", "6", "", "A40156B", nullptr},
    {"code128", 7, "Wx-128 label", "7", "", "Wx-128 label", nullptr},
    {"gs1", 8, "(01)09501101530003(10)AB", "8", "", "010950110153000310AB", nullptr},
    {"postnet", 9, "555551237", "9", "", "5555512372", nullptr},
    {"itf", 10, "12345", "10", "", "123457", nullptr},
    {"ean13a2", 11, "59012341234512", "11", "", "5901234123457 12", nullptr},
    {"ean13a5", 12, "59012341234552495", "12", "", "5901234123457 52495", nullptr},
    {"code39r", 0, "TURNED", "0", "", "TURNED", BcdSymTurned90},
    {"qr_v1_l", 783, "WX42", "qr", "zxing,zbar", "WX42", QrV1L},
    {"qr_v1_h", 783, "WX42", "qr", "zxing,zbar", "WX42", QrV1H},
    {"qr_v10_m", 783, "Label editor 4.2", "qr", "zxing,zbar", "Label editor 4.2", QrV10M},
    {"qr_v10_q", 783, "Label editor 4.2", "qr", "zxing,zbar", "Label editor 4.2", QrV10Q},
    {"qr_v40_l", 783, "version forty", "qr", "zxing,zbar", "version forty", QrV40L},
    {"qr_v40_h", 783, "version forty", "qr", "zxing,zbar", "version forty", QrV40H},
    {"qr_auto", 783, "https://example.invalid/a[NUL]b", "qr", "zxing,zbar", "https://example.invalid/a\\x00b", nullptr},
    {"microqr", 783, "12345", "microqr", "zxing", "12345", BcdMicroQr},
    {"dm_square", 784, "Data Matrix 784", "datamatrix", "zxing,dmtx", "Data Matrix 784", nullptr},
    {"dm_rect", 784, "RECT", "datamatrix", "zxing,dmtx", "RECT", DmRect},
    {"pdf417", 782, "PDF417 standard", "pdf417", "zxing", "PDF417 standard", nullptr},
    {"pdf417t", 782, "PDF417 truncated", "pdf417", "zxing", "PDF417 truncated", PdfTruncated},
};

std::string BcdSymUnescape(const char* psz) {
  std::string s;
  for (; *psz; ++psz) {
    if (psz[0] == '\\' && psz[1] == 'x') {
      s += (char)strtol(std::string(psz + 2, 2).c_str(), nullptr, 16);
      psz += 3;
    } else {
      s += *psz;
    }
  }
  return s;
}

}  // namespace

TEST_F(BcdSymbolTest, SymbolsDrawnForIndependentReaders) {
  CreateDirectoryA("bcd_symbols", NULL);
  FILE* pLinear = fopen("bcd_symbols/linear.txt", "w");
  FILE* p2D = fopen("bcd_symbols/matrix.txt", "w");
  ASSERT_NE(nullptr, pLinear);
  ASSERT_NE(nullptr, p2D);
  for (int nDpi : {300, 600, 720}) {
    UsePrinter(nDpi);
    for (const SymbolCase& c : kSymbols) {
      std::unique_ptr<CBcdObj> p = Make(c.nProtocol, c.data, c.pfnSetup);
      ASSERT_EQ(c.nProtocol, p->GetStatus()) << c.name;
      std::unique_ptr<CDotBitmap> bmp = Print(*p, nDpi);
      char szName[64];
      snprintf(szName, sizeof szName, "%s_%d.bmp", c.name, nDpi);
      ASSERT_TRUE(bmp->Save(std::string("bcd_symbols/") + szName));
      if (c.nProtocol <= 12)
        fprintf(pLinear, "%s\t%s\t%s\n", szName, c.kind, BcdSymHex(c.expected).c_str());
      else
        fprintf(p2D, "%s\t%s\t%s\t%s\n", szName, c.kind, c.decoders, BcdSymHex(BcdSymUnescape(c.expected)).c_str());
    }
  }
  // Joined symbols: the data spread over n QR Code and Data Matrix symbols
  // side by side.
  UsePrinter(600);
  const std::string strJoined = "Joined symbols carry the data in parts: 0123456789 ABCDEFGHIJ";
  for (int nProtocol : {783, 784}) {
    for (int n : {2, 5, 16}) {
      std::unique_ptr<CBcdObj> p = Make(nProtocol, strJoined.c_str(), [](CBcdObj& o) {
        o.m_qr.m_nJointFlag = o.m_dm.m_nJointFlag = 1;
        o.m_qr.m_nJointSpace = o.m_dm.m_nJointSpace = 8;
      });
      p->m_qr.m_nJointData = p->m_dm.m_nJointData = n;
      p->m_symbolCount = 0;
      p->RebuildSymbol();
      ASSERT_EQ(nProtocol, p->GetStatus());
      ASSERT_EQ(n, p->m_symbolCount);
      std::unique_ptr<CDotBitmap> bmp = Print(*p, 600);
      char szName[64];
      snprintf(szName, sizeof szName, "joined_%s_%d.bmp", nProtocol == 783 ? "qr" : "dm", n);
      ASSERT_TRUE(bmp->Save(std::string("bcd_symbols/") + szName));
      fprintf(p2D, "%s\t%s\t%s\t%s\n", szName, nProtocol == 783 ? "qr" : "datamatrix", "zxing-joined",
              BcdSymHex(strJoined).c_str());
    }
  }
  // Joined PDF417 symbols (macro segments) beyond the 16 that QR Code and
  // Data Matrix join: the data of about three bytes a symbol, side by side at
  // 300 dots per inch with a gap that no symbol holds inside.
  UsePrinter(300);
  for (int n : {17, 50, 99}) {
    std::string strData;
    for (int i = 0; (int)strData.size() < 3 * n + 5; ++i) strData += "PDF417 macro segment " + std::to_string(i) + ". ";
    strData.resize((size_t)(3 * n + 5));
    std::unique_ptr<CBcdObj> p = Make(782, strData.c_str(), [](CBcdObj& o) {
      o.m_pdf417.m_nJointFlag = 1;
      o.m_pdf417.m_nJointSpace = 24;
    });
    p->m_pdf417.m_nJointData = n;
    p->RebuildSymbol();
    ASSERT_EQ(782, p->GetStatus()) << n;
    ASSERT_EQ(n, (int)p->m_pdfSymbols.GetCount());
    std::unique_ptr<CDotBitmap> bmp = Print(*p, 300);
    char szName[64];
    snprintf(szName, sizeof szName, "joined_pdf417_%d.bmp", n);
    ASSERT_TRUE(bmp->Save(std::string("bcd_symbols/") + szName));
    fprintf(p2D, "%s\t%s\t%s\t%s\n", szName, "pdf417", "zxing-joined", BcdSymHex(strData).c_str());
  }
  fclose(pLinear);
  fclose(p2D);
}

// ---- Building ----

TEST_F(BcdSymbolTest, BuildingRules) {
  struct {
    int nProtocol;
    const char* data;
    int nLengthAuto, nLength, nErrCorrect;
    int nStatus;             // expected status
    const char* engineData;  // what the engine was asked to encode
  } cases[] = {
      {9, "1234567", 1, 0, 0, 9, "12345"},
      {9, "1234567890", 1, 0, 0, 9, "123456789"},
      {10, "123456", 1, 0, 0, 10, "12345"},
      {10, "1234567", 1, 0, 0, 10, "1234567"},
      {4, "4006381333931", 0, 12, 0, 4, "400638133393"},  // the right check digit
      {4, "4006381333932", 0, 12, 0, 223, nullptr},       // a wrong one
      {4, "4006381333932", 0, 12, 1, 4, "400638133393"},  // not checked with ErrCorrect
      {4, "40063813339", 0, 12, 0, 255, nullptr},         // too short
      {18, "123", 1, 0, 0, 255, nullptr},                 // no such protocol
      {269, "123", 1, 0, 0, 255, nullptr},                // the customer barcode is not built here
  };
  for (const auto& c : cases) {
    std::unique_ptr<CBcdObj> p = Make(c.nProtocol, "", [](CBcdObj&) {});
    p->m_settings.m_nLengthAuto = c.nLengthAuto;
    p->m_settings.m_nLength = c.nLength;
    p->m_settings.m_nErrCorrect = c.nErrCorrect;
    p->SetText(c.data, 0);
    EXPECT_EQ(c.nStatus, p->GetStatus()) << c.nProtocol << " " << c.data;
    if (c.engineData) {
      EXPECT_STREQ(c.engineData, p->m_request->data) << c.nProtocol << " " << c.data;
    }
  }

  // Protocol 6 with start/stop B: the typed letters go, B stands at both
  // ends for the engine and is taken off its answer again.
  std::unique_ptr<CBcdObj> p = Make(6, "", [](CBcdObj& o) { o.m_settings.m_nStartStop = 2; });
  CString strOut;
  EXPECT_TRUE(p->CheckData(6, "a12B3", strOut, FALSE, 2));
  EXPECT_STREQ("123", strOut);
  p->SetText("a12B3", 0);
  EXPECT_EQ(6, p->GetStatus());
  EXPECT_STREQ("B123B", p->m_request->data);

  // Customer barcode data is measured without its "[>" markers.
  EXPECT_TRUE(p->CheckData(269, "[>123<]45", strOut, TRUE, 0));
  EXPECT_STREQ("  123<]45", strOut);
  EXPECT_FALSE(p->m_settings.CheckData(269, "[>", strOut, TRUE, 0, FALSE, 0)) << "no character left";

  // Data Matrix: a leading "@" is doubled; "[NUL]" becomes a 0 byte.
  std::unique_ptr<CBcdObj> pDm = Make(784, "");
  CString strDm = "@ABC";
  EXPECT_EQ(1, pDm->InsertDataPrefix(strDm));
  EXPECT_STREQ("@@ABC", strDm);
  std::vector<BYTE> bytes;
  EXPECT_EQ(3, CBcdObj::DataToBytes("a[NUL]b", bytes));
  EXPECT_EQ(0, bytes[1]);
}

TEST_F(BcdSymbolTest, SizeAndAnchorFollowTheSymbol) {
  // Linear: the margin plus engine units at the width index's unit; across,
  // an extent below 18 becomes 72, protocol 9 takes 100.
  std::unique_ptr<CBcdObj> p = Make(4, "400638133393");
  ASSERT_EQ(4, p->GetStatus());
  EXPECT_EQ(368 + 4 * (int)p->m_request->width, p->m_rect.right - p->m_rect.left);
  std::unique_ptr<CBcdObj> pPost = Make(9, "55555");
  EXPECT_EQ(100, pPost->m_rect.bottom - pPost->m_rect.top);
  EXPECT_EQ(368 + 16 * (int)pPost->m_request->width, pPost->m_rect.right - pPost->m_rect.left);

  // A bottom-right anchor keeps the bottom-right corner where it was.
  std::unique_ptr<CBcdObj> pQr = Make(783, "A");
  pQr->m_nAnchor = 8;
  const RECT rcBefore = pQr->m_rect;
  pQr->SetText("A much longer text that needs a larger QR Code symbol", 0);
  ASSERT_EQ(783, pQr->GetStatus());
  EXPECT_EQ(rcBefore.right, pQr->m_rect.right);
  EXPECT_EQ(rcBefore.bottom, pQr->m_rect.bottom);
  EXPECT_GT(pQr->m_rect.right - pQr->m_rect.left, rcBefore.right - rcBefore.left);
  // QR: cell size x 4 x (side + 4); the version read back from the side.
  EXPECT_EQ(2 * 4 * (pQr->m_qrSide[0] + 4), pQr->m_rect.right - pQr->m_rect.left);
  EXPECT_EQ(17 + 4 * pQr->m_qr.m_nVersion, pQr->m_qrSide[0]);
}

TEST_F(BcdSymbolTest, JointCountSearchFitsTheSheet) {
  // Page less margins across: the height of a portrait sheet's printable
  // area is what the joined symbols must fit (18 mm here).
  UsePrinter(360);
  CLayoutSheet* pSheet = g_pBcdSymbolDoc->GetCurrentSheet();
  pSheet->m_bPortrait = FALSE;
  RECT rcPage, rcInner;
  pSheet->GetPageRect(&rcPage);
  if (!pSheet->DeflateByMargins(&rcInner, &rcPage)) rcInner = rcPage;
  const int nAvailable = rcInner.bottom - rcInner.top;
  ASSERT_GT(nAvailable, 0);
  std::string strData(600, 'x');
  std::unique_ptr<CBcdObj> p = Make(783, strData.c_str(), [](CBcdObj& o) {
    o.m_qr.m_nJointFlag = 1;
    o.m_qr.m_nJointAuto = 1;
    o.m_qr.m_nCellSize = 2;
  });
  ASSERT_EQ(783, p->GetStatus());
  const int n = p->m_symbolCount;
  ASSERT_GE(n, 1);
  int nTallest = 0;
  for (int i = 0; i < n; ++i) nTallest = std::max(nTallest, p->m_qrSide[i]);
  if (n < 16) {
    EXPECT_LE((nTallest + 4) * 8, nAvailable) << n;
  }
  // One symbol fewer does not fit.
  if (n > 1) {
    std::unique_ptr<CBcdObj> pFewer = Make(783, strData.c_str(), [](CBcdObj& o) {
      o.m_qr.m_nJointFlag = 1;
      o.m_qr.m_nCellSize = 2;
    });
    pFewer->m_qr.m_nJointData = n - 1;
    pFewer->m_symbolCount = 0;
    pFewer->RebuildSymbol();
    if (pFewer->GetStatus() == 783) {
      int nTallestFewer = 0;
      for (int i = 0; i < n - 1; ++i) nTallestFewer = std::max(nTallestFewer, pFewer->m_qrSide[i]);
      EXPECT_GT((nTallestFewer + 4) * 8, nAvailable);
    }
  }
}

// ---- Drawing ----

TEST_F(BcdSymbolTest, ResolutionRows) {
  const struct { int nDpi, nRow, nMiniRow; } cases[] = {{300, 2, 2}, {600, 6, 5}, {720, 7, 5}, {2000, 7, 7}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.nRow, GetBcdResolutionRow(c.nDpi, FALSE)) << c.nDpi;
    EXPECT_EQ(c.nMiniRow, GetBcdResolutionRow(c.nDpi, TRUE)) << c.nDpi;
  }
  // Narrow bars in whole dots: 12/720 inch (index 2) is 5 dots of 600 and 4
  // of 300 (code 0 = 2 units of 2 dots), 10 dots... as the table gives.
  EXPECT_EQ(0, GetBcdNarrowBarCode(6, 2));
  EXPECT_EQ(5, GetBcdWidthUnit(6, 2));
  EXPECT_EQ(2, GetBcdWidthUnit(2, 2));
}

TEST_F(BcdSymbolTest, LengthAdjustmentCorrectsTheVerticalResolution) {
  UsePrinter(300);
  std::unique_ptr<CBcdObj> p = Make(7, "AB12");
  p->m_pDocument = g_pBcdSymbolDoc;
  CLayoutSheet* pSheet = g_pBcdSymbolDoc->GetCurrentSheet();
  m_printer->m_nLengthAdjust = 20;  // +2.0 %
  for (BOOL bPortrait : {TRUE, FALSE}) {
    pSheet->m_bPortrait = bPortrait;
    // The corrected value is the vertical one; a sheet without the flag
    // exchanges the axes.
    EXPECT_EQ(bPortrait ? 300 : 306, p->GetPrinterResolution(0)) << bPortrait;
    EXPECT_EQ(bPortrait ? 306 : 300, p->GetPrinterResolution(1)) << bPortrait;
  }
  m_printer->m_nLengthAdjust = -15;
  pSheet->m_bPortrait = TRUE;
  EXPECT_EQ(MulDiv(300, 985, 1000), p->GetPrinterResolution(1));
}

TEST_F(BcdSymbolTest, UnusableSymbolsAreHatchedOnScreenAndNotPrinted) {
  UsePrinter(300);
  std::unique_ptr<CBcdObj> p = Make(4, "12");  // too short: status 255
  ASSERT_EQ(255, p->GetStatus());
  std::unique_ptr<CDotBitmap> printed = Print(*p, 300);
  EXPECT_EQ(0, printed->CountBlack()) << "ErrCorrect 0 prints nothing";
  p->m_settings.m_nErrCorrect = 1;
  printed = Print(*p, 300);
  EXPECT_GT(printed->CountBlack(), 0) << "ErrCorrect 1 prints the hatch";

  // On the screen (1/720 inch units, not printing) the hatch shows.
  p->m_settings.m_nErrCorrect = 0;
  const RECT rc = p->GetNormalizedRect();
  CDotBitmap screen(rc.right + 72, rc.bottom + 72, 720);
  screen.DC()->m_bPrinting = FALSE;
  p->Draw(screen.DC(), 0x20020);
  EXPECT_GT(screen.CountBlack(), (rc.right - rc.left) * (rc.bottom - rc.top) / 20);
}

TEST_F(BcdSymbolTest, CaptionOfUpcAStandsOutsideTheGroups) {
  UsePrinter(600);
  std::unique_ptr<CBcdObj> p = Make(2, "03600029145");
  ASSERT_EQ(2, p->GetStatus());
  std::unique_ptr<CDotBitmap> bmp = Print(*p, 600);
  // Columns with ink in the text band (below the guard bars) before the
  // first bar and after the last one: the first digit and the check digit.
  const RECT rc = p->GetNormalizedRect();
  const int x0 = MulDiv(rc.left, 600, 720), x1 = MulDiv(rc.right, 600, 720);
  const int yBand0 = MulDiv(rc.bottom, 600, 720) - 40, yBand1 = MulDiv(rc.bottom, 600, 720) - 2;
  const int yBars = MulDiv(rc.top, 600, 720) + 20;
  int nFirstBar = -1, nLastBar = -1;
  for (int x = x0; x < x1; ++x)
    if (bmp->Black(x, yBars)) {
      if (nFirstBar < 0) nFirstBar = x;
      nLastBar = x;
    }
  ASSERT_GT(nFirstBar, x0);
  bool bBefore = false, bAfter = false;
  for (int y = yBand0; y < yBand1; ++y) {
    for (int x = x0; x < nFirstBar; ++x) bBefore |= bmp->Black(x, y);
    for (int x = nLastBar + 1; x < x1; ++x) bAfter |= bmp->Black(x, y);
  }
  EXPECT_TRUE(bBefore) << "the number-system digit before the first group";
  EXPECT_TRUE(bAfter) << "the check digit after the second group";
}

TEST_F(BcdSymbolTest, BoundBarcodeShowsItsFieldTextUnlessAskedForTheSymbol) {
  UsePrinter(300);
  std::unique_ptr<CBcdObj> p = Make(7, "VALUE");
  ASSERT_EQ(7, p->GetStatus());
  std::unique_ptr<CDotBitmap> plain = Print(*p, 300);
  const int nSymbolInk = plain->CountBlack();
  CDBFieldItem field;
  p->m_pField = &field;
  p->m_fieldText = "";
  std::unique_ptr<CDotBitmap> bound = Print(*p, 300);
  EXPECT_EQ(0, bound->CountBlack()) << "no symbol, an empty field text";
  p->m_fieldText = "[Column]";
  bound = Print(*p, 300);
  EXPECT_GT(bound->CountBlack(), 0);
  EXPECT_LT(bound->CountBlack(), nSymbolInk);
  const RECT rc = p->GetNormalizedRect();
  std::unique_ptr<CDotBitmap> symbol(
      new CDotBitmap(MulDiv(rc.right + 72, 300, 720), MulDiv(rc.bottom + 72, 300, 720), 300));
  p->Draw(symbol->DC(), 0x20020 | WXDRAW_BOUNDSYMBOL);
  EXPECT_EQ(nSymbolInk, symbol->CountBlack());
  p->m_pField = NULL;
}

// Caption alignment 3 spreads the characters over the symbol's width; a
// single character is centred as with the plain alignment.
TEST_F(BcdSymbolTest, SpreadCaptionCentresOneCharacter) {
  UsePrinter(300);
  auto bits = [&](const char* pszData, int nAlign) {
    std::unique_ptr<CBcdObj> p = Make(7, pszData, nullptr);
    p->m_settings.m_nAlign = nAlign;
    std::unique_ptr<CDotBitmap> b = Print(*p, 300);
    std::vector<bool> v;
    for (int y = 0; y < b->m_nHeight; ++y)
      for (int x = 0; x < b->m_nWidth; ++x) v.push_back(b->Black(x, y));
    return v;
  };
  EXPECT_EQ(bits("A", 0), bits("A", 3));
  EXPECT_NE(bits("AB12", 0), bits("AB12", 3));
}

// Messages are written in the font panel's default face, 16 units high.
TEST_F(BcdSymbolTest, MessagesUseTheDefaultTextFace) {
  std::unique_ptr<CBcdObj> p = Make(7, "VALUE");
  CFontPanel* pPanel = GetFontPanel();
  FONT_FORMAT old;
  pPanel->GetFontFormat(old);
  const RECT rc = {0, 0, 200, 40};
  auto draw = [&](const char* pszFace, bool bThroughObject) {
    std::unique_ptr<CPixelCanvas> c(new CPixelCanvas(200, 40));
    if (bThroughObject) {
      FONT_FORMAT ff = old;
      strcpy(ff.lf.lfFaceName, pszFace);
      pPanel->SetDefaultFormat(ff);
      p->DrawMessage(c->DC(), rc, "Merge 12", 1.0, 1.0);
    } else {
      LOGFONTA lf = old.lf;
      strcpy(lf.lfFaceName, pszFace);
      lf.lfHeight = 16;
      lf.lfWidth = lf.lfEscapement = lf.lfOrientation = 0;
      HFONT hFont = ::CreateFontIndirectA(&lf);
      HGDIOBJ hOld = ::SelectObject(c->DC()->m_hDC, hFont);
      ::SetBkMode(c->DC()->m_hDC, TRANSPARENT);
      RECT r = rc;
      ::DrawTextA(c->DC()->m_hDC, "Merge 12", 8, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      ::SelectObject(c->DC()->m_hDC, hOld);
      ::DeleteObject(hFont);
    }
    ::GdiFlush();
    return std::vector<DWORD>(c->Bits(), c->Bits() + 200 * 40);
  };
  std::vector<DWORD> serif = draw("Liberation Serif", true);
  EXPECT_EQ(draw("Liberation Serif", false), serif);
  EXPECT_NE(draw("Liberation Sans", false), serif);
  pPanel->SetDefaultFormat(old);
}

// ---- Sizing ----

TEST_F(BcdSymbolTest, HandleDragsAndProportionalResizing) {
  UsePrinter(200);  // below 226 dots per inch: no width index 0
  std::unique_ptr<CBcdObj> p = Make(7, "SIZE");
  ASSERT_EQ(7, p->GetStatus());
  const RECT rc = p->GetNormalizedRect();
  // The bottom handle changes the height only; 50 becomes 72.
  EXPECT_TRUE(p->MoveHandleTo(7, rc.right, rc.top + 50, 0));
  EXPECT_EQ(72, p->m_rect.bottom - p->m_rect.top);
  EXPECT_EQ(p->LinearLengthAt(2), p->m_rect.right - p->m_rect.left);
  EXPECT_EQ(rc.top, p->m_rect.top);
  // A very short drag of the right handle keeps width index 1.
  p->MoveHandleTo(5, rc.left + 10, rc.bottom, 0);
  EXPECT_EQ(1, p->m_settings.m_nWidth);
  EXPECT_EQ(p->LinearLengthAt(1), p->m_rect.right - p->m_rect.left);
  EXPECT_EQ(rc.left, p->m_rect.left);
  // The left handle keeps the right edge.
  const LONG nRight = p->m_rect.right;
  p->MoveHandleTo(4, p->m_rect.left - 5000, p->m_rect.top, 0);
  EXPECT_EQ(3, p->m_settings.m_nWidth);
  EXPECT_EQ(nRight, p->m_rect.right);

  // An object that has no symbol yet takes the rectangle it is given.
  RECT rcFresh = {0, 0, 900, 300};
  CBcdObj fresh(rcFresh);
  fresh.m_settings.m_nWidth = 2;
  const RECT rcAsked = {10, 10, 5000, 400};
  EXPECT_TRUE(fresh.SetRect(rcAsked));
  EXPECT_TRUE(EqualRect(&rcAsked, &fresh.m_rect));
  EXPECT_EQ(2, fresh.m_settings.m_nWidth);

  // Fixed sizes: POSTNET ignores drags.
  std::unique_ptr<CBcdObj> pPost = Make(9, "55555");
  const RECT rcPost = pPost->m_rect;
  EXPECT_FALSE(pPost->MoveHandleTo(8, rcPost.right + 500, rcPost.bottom + 500, 0));
  EXPECT_TRUE(EqualRect(&rcPost, &pPost->m_rect));

  // Data Matrix dragged to 30 x 4 x P both ways: cell size 6.
  std::unique_ptr<CBcdObj> pDm = Make(784, "Data Matrix");
  ASSERT_EQ(784, pDm->GetStatus());
  const int P = pDm->m_totalColumns + 4, Q = pDm->m_totalRows + 4;
  int cx = 30 * 4 * P, cy = 30 * 4 * P;
  pDm->CalcHandleSize(cx, cy, 8);
  EXPECT_EQ(6, pDm->m_dm.m_nCellSize);
  EXPECT_EQ(24 * P, cx);
  EXPECT_EQ(24 * Q, cy);

  // Mode 5 raises a QR cell size by one per call, never above 6.
  std::unique_ptr<CBcdObj> pQr = Make(783, "QR");
  ASSERT_EQ(2, pQr->m_qr.m_nCellSize);
  for (int nExpected : {3, 4, 5, 6, 6}) {
    RECT big = pQr->m_rect;
    big.right += 5000;
    big.bottom += 5000;
    pQr->ResizeTo(big, 5, 0);
    EXPECT_EQ(nExpected, pQr->m_qr.m_nCellSize);
    EXPECT_EQ(pQr->GetSymbolSize().cx, pQr->m_rect.right - pQr->m_rect.left);
  }
}

// ---- Text exchange ----

TEST_F(BcdSymbolTest, DisplayFormAndNumbering) {
  // Escapes: 127 and 208 both write "\W", which reads back as 127.
  CString strDisplay, strBack;
  ToDisplayForm(
      "a\x7F"
      "b\xD0"
      "c\xB0",
      strDisplay);
  EXPECT_STREQ("a\\Wb\\Wc\\0", strDisplay);
  FromDisplayForm(strDisplay, strBack);
  EXPECT_STREQ(
      "a\x7F"
      "b\x7F"
      "c\xB0",
      strBack);
  // Backslash parity: a backslash before an escape character is doubled and
  // comes back single; one before an ordinary character stays.
  const char* raw[] = {"\\A", "\\\\5", "x\\y", "\\\xB1", "end\\"};
  for (const char* s : raw) {
    ToDisplayForm(s, strDisplay);
    FromDisplayForm(strDisplay, strBack);
    EXPECT_STREQ(s, strBack) << (LPCSTR)strDisplay;
  }
  EXPECT_STREQ("x\\y", (ToDisplayForm("x\\y", strDisplay), strDisplay));
  // The linear template form leaves bytes 213..255 as they are.
  EXPECT_STREQ("\\W\\W\\4\xD5\xFF", ToLinearTemplateForm("\x7F\xD0\xB4\xD5\xFF"));
  EXPECT_STREQ("a\\0\\W\\V", To2DTemplateForm("a[NUL]\x7F\x1F"));

  struct {
    const char* data;
    int nStart, nEnd, nStep;
    const char* result;
  } steps[] = {
      {"A09", 1, 3, 1, "A10"}, {"Z", 0, 1, 1, "A"},      {"AZ", 0, 2, 1, "BA"},
      {"  9", 0, 3, 1, "110"}, {"A10", 1, 3, -1, "A09"}, {"a0", 0, 2, -1, "z9"},
      {"X-9", 0, 3, 1, "Y-0"}, {"A09", 1, 3, 0, "A09"},  {"A09", 1, 3, 12, "A21"},
  };
  for (const auto& c : steps) {
    std::unique_ptr<CBcdObj> p = Make(7, "");
    p->m_data = c.data;
    p->m_ranges[0][0] = c.nStart;
    p->m_ranges[0][1] = c.nEnd;
    p->m_rangeCount = 1;
    p->StepNumbering(c.nStep);
    EXPECT_STREQ(c.result, p->m_data) << c.data << " " << c.nStep;
  }
}

TEST_F(BcdSymbolTest, TemplateProfileSectionsForAnOutsideReader) {
  CreateDirectoryA("bcd_profiles", NULL);
  char szFull[MAX_PATH];
  GetFullPathNameA("bcd_profiles\\label.ini", MAX_PATH, szFull, NULL);
  DeleteFileA(szFull);
  FILE* pExpect = fopen("bcd_profiles/expected.txt", "w");
  ASSERT_NE(nullptr, pExpect);
  auto expect = [&](const char* section, const char* key, const std::string& value) {
    fprintf(pExpect, "%s\t%s\t%s\n", section, key, BcdSymHex(value).c_str());
  };
  PROFILE_WRITE_CONTEXT ctx = {};

  std::unique_ptr<CBcdObj> p5 = Make(5, "9638507", [](CBcdObj& o) {
    o.m_settings.m_nWidth = 3, o.m_settings.m_nRatio = 2, o.m_settings.m_nCheckDigit = 1, o.m_settings.m_nAlign = 1;
  });
  EXPECT_TRUE(p5->WriteProfile(TRUE, szFull, "Barcode1", &ctx));
  expect("Barcode1", "Protocol", "5");
  expect("Barcode1", "Width", "16");
  expect("Barcode1", "Ratio", "2");
  expect("Barcode1", "CheckDigit", "1");
  expect("Barcode1", "UnderChar", "1,0");
  expect("Barcode1", "Data", "\"9638507\"");

  std::unique_ptr<CBcdObj> p10 = Make(10, "12345");
  EXPECT_TRUE(p10->WriteProfile(TRUE, szFull, "Barcode2", &ctx));
  expect("Barcode2", "Protocol", "A");

  std::unique_ptr<CBcdObj> pNum = Make(7, "NO.0012");
  pNum->m_ranges[0][0] = 3, pNum->m_ranges[0][1] = 7, pNum->m_rangeCount = 1;
  EXPECT_TRUE(pNum->WriteProfile(TRUE, szFull, "Barcode3", &ctx));
  expect("Barcode3", "Data", "\"NO.{{Num,0000,9999,0012,1}}\"");

  std::unique_ptr<CBcdObj> pComma = Make(7, "A,1,2");
  pComma->m_ranges[0][0] = 2, pComma->m_ranges[0][1] = 5, pComma->m_rangeCount = 1;
  EXPECT_TRUE(pComma->WriteProfile(TRUE, szFull, "Barcode4", &ctx));
  expect("Barcode4", "Data", "\"A\\,{{Num,0\\,0,9\\,9,1\\,2,1}}\"");

  std::unique_ptr<CBcdObj> pKeys = Make(7, "k\x7F\xB1\xD5");
  EXPECT_TRUE(pKeys->WriteProfile(TRUE, szFull, "Barcode5", &ctx));
  expect("Barcode5", "Data", "\"k\\W\\1\xD5\"");

  std::unique_ptr<CBcdObj> pMicro = Make(783, "12345", BcdMicroQr);
  ASSERT_EQ(783, pMicro->GetStatus());
  EXPECT_TRUE(pMicro->WriteProfile(TRUE, szFull, "2DBarcode1", &ctx));
  expect("2DBarcode1", "Protocol", "11");
  expect("2DBarcode1", "Model", "2");
  expect("2DBarcode1", "Size", "8");
  expect("2DBarcode1", "JointNum", "1");

  // Fifty joined PDF417 symbols: the profile states the count the object
  // built.
  std::unique_ptr<CBcdObj> pJoined = Make(782, "Fifty joined PDF417 symbols carry this text in parts", [](CBcdObj& o) {
    o.m_pdf417.m_nJointFlag = 1;
    o.m_pdf417.m_nJointData = 50;
  });
  ASSERT_EQ(782, pJoined->GetStatus());
  EXPECT_EQ(50, (int)pJoined->m_pdfSymbols.GetCount());
  EXPECT_TRUE(pJoined->WriteProfile(TRUE, szFull, "2DBarcode3", &ctx));
  expect("2DBarcode3", "JointNum", "50");

  std::unique_ptr<CBcdObj> pDm = Make(784, "x", [](CBcdObj& o) { o.m_dm.m_nMacro = 2; });
  EXPECT_TRUE(pDm->WriteProfile(TRUE, szFull, "2DBarcode2", &ctx));
  expect("2DBarcode2", "Protocol", "12");
  expect("2DBarcode2", "Macro", "3");
  fclose(pExpect);
}

TEST_F(BcdSymbolTest, OlderRecords) {
  BYTE page[WXLEGACY_PAGE_RECORD_SIZE] = {};
  page[106] = 0xD0, page[107] = 0x02;  // 720 units per inch
  struct {
    WORD wCell;
    int nCellSize;
  } cells[] = {{1, 2}, {3, 4}, {7, 6}};
  for (const auto& c : cells) {
    std::vector<BYTE> rec(24, 0);
    rec[12] = 100, rec[14] = 100;  // right, bottom
    rec.push_back(64), rec.push_back(0);
    BYTE q[20] = {};
    q[0] = (BYTE)c.wCell;
    q[2] = 2;    // level
    q[7] = ',';  // separator in the high byte
    q[10] = 3;   // data length
    rec.insert(rec.end(), q, q + 20);
    rec.insert(rec.end(), {'Q', 'R', '1'});
    CMemFile file(rec.data(), (UINT)rec.size());
    std::unique_ptr<CBcdObj> p = Make(0, "");
    EXPECT_EQ(24u + 22u + 3u, p->ImportLegacyRecord(&file, 2, page));
    EXPECT_EQ(783, p->m_settings.m_nProtocol);
    EXPECT_EQ(c.nCellSize, p->m_qr.m_nCellSize) << c.wCell;
    EXPECT_EQ(2, p->m_qr.m_nLevel);
    EXPECT_EQ(17, p->m_qr.m_nSeparateKind);
    EXPECT_STREQ("QR1", p->m_data);
    // The same record cut short is refused.
    CMemFile shortFile(rec.data(), (UINT)rec.size() - 2);
    std::unique_ptr<CBcdObj> pShort = Make(0, "");
    EXPECT_EQ(0u, pShort->ImportLegacyRecord(&shortFile, 2, page));
  }
  // A later linear record: numbering markers 213/214 become a range.
  std::vector<BYTE> rec(24, 0);
  rec.push_back(4), rec.push_back(0);
  std::vector<BYTE> body(113, 0);
  body[0] = 1;   // width index 2
  body[4] = 12;  // length
  const char data[] =
      "4006\xD5"
      "3813\xD6"
      "3393";
  memcpy(&body[18], data, sizeof data - 1);
  rec.insert(rec.end(), body.begin(), body.end());
  CMemFile file(rec.data(), (UINT)rec.size());
  std::unique_ptr<CBcdObj> p = Make(0, "");
  EXPECT_EQ(24u + 115u, p->ImportLegacyRecord(&file, 2, page));
  EXPECT_EQ(4, p->m_settings.m_nProtocol);
  EXPECT_EQ(2, p->m_settings.m_nWidth);
  EXPECT_STREQ("400638133393", p->m_data);
  ASSERT_EQ(1, p->m_rangeCount);
  EXPECT_EQ(4, p->m_ranges[0][0]);
  EXPECT_EQ(8, p->m_ranges[0][1]);
  EXPECT_EQ(4, p->GetStatus());
}

TEST_F(BcdSymbolTest, MergingTheSameRecordTwiceChangesNothing) {
  struct CRecord : CDBMerge {
    CString GetFieldText(const CDBFieldItem*, int, BOOL) override { return "4006381333931"; }
  } record;
  CDBFieldItem field;
  std::unique_ptr<CBcdObj> p =
      Make(4, "", [](CBcdObj& o) { o.m_settings.m_nLengthAuto = 0, o.m_settings.m_nLength = 12; });
  p->m_pField = &field;
  p->m_ranges[0][0] = 0, p->m_ranges[0][1] = 2, p->m_rangeCount = 1;
  p->MergeField(&record, FALSE);
  ASSERT_EQ(4, p->GetStatus());
  EXPECT_EQ(0, p->m_rangeCount);
  EXPECT_STREQ("4006381333931", p->m_mergedText);
  const RECT rcFirst = p->m_rect;
  const std::string strFirst(p->m_request->data);
  p->MergeField(&record, FALSE);
  EXPECT_EQ(4, p->GetStatus());
  EXPECT_TRUE(EqualRect(&rcFirst, &p->m_rect));
  EXPECT_EQ(strFirst, p->m_request->data);
  // An empty value: nothing is built.
  struct CEmpty : CDBMerge {
    CString GetFieldText(const CDBFieldItem*, int, BOOL) override { return ""; }
  } empty;
  p->MergeField(&empty, FALSE);
  EXPECT_EQ(239, p->GetStatus());
  p->m_pField = NULL;
}
