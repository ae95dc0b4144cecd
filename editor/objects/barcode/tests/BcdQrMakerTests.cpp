// The encoder host: ranges of the setters and the properties they write, the
// data hand-over, the hexadecimal result and a symbol made by the registered
// control.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include <string>
#include <vector>

#include "editor/objects/barcode/BcdPanel.h"
#include "editor/objects/barcode/BcdQrMakerDlg.h"
#include "editor/objects/barcode/tests/BcdTestSupport.h"
#include "platform/qrmaker/core/Encoder.h"

namespace {

// Records every property write instead of passing it to a control.
class CRecordingHost : public CBcdQrMakerDlg {
 public:
  // The variant type is kept beside the value because the tests tell VT_I2 writes from VT_I4
  // writes. Values of either type are widened to LONG, and other types are recorded as 0.
  struct Write {
    DISPID id;
    VARTYPE vt;
    LONG nValue;
  };
  std::vector<Write> writes;

 protected:
  // Answering TRUE lets the setters report success with no control created, so their ranges can be
  // tested without Create.
  BOOL PutProperty(DISPID id, const VARIANT& value) override {
    writes.push_back({id, value.vt, value.vt == VT_I2 ? (LONG)value.iVal : value.vt == VT_I4 ? value.lVal : 0});
    return TRUE;
  }
};

// The host over the registered control, with the property reader open.
class CReadableHost : public CBcdQrMakerDlg {
 public:
  // Some properties are written as VT_I2 and others as VT_I4, so the value is converted to VT_I4
  // before lVal is read. An unreadable property gives -12345, which no test expects as a value.
  LONG ReadInt(DISPID id) {
    VARIANT v;
    if (!GetProperty(id, &v)) return -12345;
    VariantChangeType(&v, &v, 0, VT_I4);
    return v.lVal;
  }
  // Gives -1 when property 47 cannot be read or holds no array, which keeps that case apart from
  // an empty array with length 0.
  LONG DataLength() {
    VARIANT v;
    if (!GetProperty(47, &v) || !(v.vt & VT_ARRAY)) return -1;
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(v.parray, 1, &lo);
    SafeArrayGetUBound(v.parray, 1, &hi);
    VariantClear(&v);
    // Both bounds are inclusive: 11 bytes with bounds 0 and 10 give 10 - 0 + 1 = 11, and an empty
    // array has its upper bound one below the lower.
    return hi - lo + 1;
  }
};

}  // namespace

TEST(BcdQrMakerHost, SettersCheckTheirRangesAndWriteTheirProperties) {
  typedef int (CBcdQrMakerDlg::*Setter)(int);
  // A result of 0 marks a refused input, and the last three columns are then unused. Some inputs
  // are translated: symbol types 0, 1 and 2 are written as 0, 17 and 16, and QR model and Data
  // Matrix shape go out one higher. PDF417 rows accept 0 or 3 to 90, so 1 and 2 are refused
  // between two accepted values. QR version 99 is passed on unchanged.
  const struct {
    Setter pfn;
    int nInput;
    int nResult;
    DISPID id;
    VARTYPE vt;
    LONG nWritten;
  } cases[] = {
      {&CBcdQrMakerDlg::SetSymbolType, 0, 1, 26, VT_I4, 0},      {&CBcdQrMakerDlg::SetSymbolType, 1, 1, 26, VT_I4, 17},
      {&CBcdQrMakerDlg::SetSymbolType, 2, 1, 26, VT_I4, 16},     {&CBcdQrMakerDlg::SetSymbolType, 3, 0, 0, 0, 0},
      {&CBcdQrMakerDlg::SetQrModel, 2, 1, 6, VT_I4, 3},          {&CBcdQrMakerDlg::SetQrModel, 3, 0, 0, 0, 0},
      {&CBcdQrMakerDlg::SetQrLevel, 3, 1, 17, VT_I4, 3},         {&CBcdQrMakerDlg::SetQrLevel, -1, 0, 0, 0, 0},
      {&CBcdQrMakerDlg::SetQrVersion, 0, 1, 35, VT_I2, 0},       {&CBcdQrMakerDlg::SetQrVersion, 99, 1, 35, VT_I2, 99},
      {&CBcdQrMakerDlg::SetDataMatrixShape, 1, 1, 39, VT_I4, 2}, {&CBcdQrMakerDlg::SetDataMatrixShape, 2, 0, 0, 0, 0},
      {&CBcdQrMakerDlg::SetPdf417Type, 0, 0, 0, 0, 0},           {&CBcdQrMakerDlg::SetPdf417Type, 3, 1, 37, VT_I4, 3},
      {&CBcdQrMakerDlg::SetPdf417Level, 9, 1, 38, VT_I4, 9},     {&CBcdQrMakerDlg::SetPdf417Level, 10, 0, 0, 0, 0},
      {&CBcdQrMakerDlg::SetPdf417Columns, 30, 1, 40, VT_I2, 30}, {&CBcdQrMakerDlg::SetPdf417Columns, 31, 0, 0, 0, 0},
      {&CBcdQrMakerDlg::SetPdf417Rows, 0, 1, 41, VT_I2, 0},      {&CBcdQrMakerDlg::SetPdf417Rows, 1, 0, 0, 0, 0},
      {&CBcdQrMakerDlg::SetPdf417Rows, 2, 0, 0, 0, 0},           {&CBcdQrMakerDlg::SetPdf417Rows, 3, 1, 41, VT_I2, 3},
      {&CBcdQrMakerDlg::SetPdf417Rows, 90, 1, 41, VT_I2, 90},    {&CBcdQrMakerDlg::SetPdf417Rows, 91, 0, 0, 0, 0},
      {&CBcdQrMakerDlg::SetPdf417Aspect, 0, 0, 0, 0, 0},         {&CBcdQrMakerDlg::SetPdf417Aspect, 7, 1, 43, VT_I4, 7},
  };
  for (const auto& c : cases) {
    // A new host for each case starts with an empty list, so the single write found belongs to
    // this setter.
    CRecordingHost host;
    EXPECT_EQ(c.nResult, (host.*c.pfn)(c.nInput)) << c.id << " " << c.nInput;
    if (c.nResult == 0) {
      // A refused value must not reach the control at all.
      EXPECT_TRUE(host.writes.empty());
      continue;
    }
    ASSERT_EQ(1u, host.writes.size());
    EXPECT_EQ(c.id, host.writes[0].id);
    EXPECT_EQ(c.vt, host.writes[0].vt);
    EXPECT_EQ(c.nWritten, host.writes[0].nValue);
  }
  // The count is written as given, but the index is zero-based for the caller and one-based in the
  // property: 0 becomes 1.
  CRecordingHost host;
  host.SetSymbolCount(4);
  host.SetSymbolIndex(0);
  ASSERT_EQ(2u, host.writes.size());
  EXPECT_EQ(16, host.writes[0].id);
  EXPECT_EQ(4, host.writes[0].nValue);
  EXPECT_EQ(15, host.writes[1].id);
  EXPECT_EQ(1, host.writes[1].nValue);
}

// The first character is the high half: 'A' and '5' give 10 * 16 + 5 = 0xA5. A character outside
// 0-9 and A-F counts as 0 without spoiling the other half, and that includes lower case: 'a' and
// '5' give 0x05.
TEST(BcdQrMakerHost, HexPairsOfTheResult) {
  EXPECT_EQ(0x0F, CBcdQrMakerDlg::DecodeHexPair('0', 'F'));
  EXPECT_EQ(0xA5, CBcdQrMakerDlg::DecodeHexPair('A', '5'));
  EXPECT_EQ(0x05, CBcdQrMakerDlg::DecodeHexPair('a', '5'));
  EXPECT_EQ(0xF0, CBcdQrMakerDlg::DecodeHexPair('F', 'x'));
}

// The order of calls matters: register the control, create the host, set the options and data,
// call Refresh, and then read the size and the bits.
TEST(BcdQrMakerHost, QrSymbolThroughTheRegisteredControl) {
  RegisterBcdEncoderControl();
  CReadableHost host;
  ASSERT_TRUE(host.Create());
  EXPECT_EQ(1, host.SetData(NULL, 0));
  EXPECT_EQ(0, host.DataLength()) << "an empty array";
  EXPECT_EQ(1, host.SetPdf417Rows(90));
  EXPECT_EQ(0, host.SetPdf417Rows(91));
  EXPECT_EQ(90, host.ReadInt(41)) << "a refused value leaves the property";

  host.SetSymbolType(0);
  host.SetQrModel(1);
  host.SetQrLevel(1);
  // Version 0 leaves the choice of size to the encoder, which takes version 1 for this text.
  host.SetQrVersion(0);
  const char szData[] = "HELLO WORLD";
  ASSERT_EQ(1, host.SetData((const BYTE*)szData, (int)strlen(szData)));
  EXPECT_EQ((LONG)strlen(szData), host.DataLength());
  host.SetSymbolCount(1);
  host.SetSymbolIndex(0);
  host.Refresh();
  const int nWidth = host.GetSymbolWidth();
  // A QR symbol is 17 + 4 * version modules wide, so 21 means version 1.
  ASSERT_EQ(21, nWidth) << "version 1 holds 11 characters at level M";
  EXPECT_EQ(21, host.GetSymbolHeight());
  // The buffer starts with a non-zero pattern, so light modules must really have been written as
  // 0.
  std::vector<BYTE> bits(BCD_QR_RESULT_BUFFER, 0xEE);
  int nLength = 0;
  ASSERT_EQ(1, host.GetResultBits(bits.data(), (int)bits.size(), &nLength));
  // Rows are padded to whole bytes: 21 modules take (21 + 7) / 8 = 3 bytes, and 21 rows make 63.
  // The symbol is square, so the width also serves as the row count.
  const int nRowBytes = (nWidth + 7) / 8;
  ASSERT_EQ(nRowBytes * nWidth, nLength);
  // The lowest bit of a byte is the leftmost module: x = 10 is bit 2 of the row's byte 1.
  auto dark = [&](int x, int y) { return (bits[y * nRowBytes + x / 8] >> (x % 8)) & 1; };
  // The three finder patterns: a dark ring, a light ring and a dark 3 x 3
  // centre, with a light separator beside them.
  const int corners[3][2] = {{0, 0}, {nWidth - 7, 0}, {0, nWidth - 7}};
  for (const auto& corner : corners) {
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 7; ++x) {
        // The larger of the two distances from the centre numbers the square rings: 0 and 1 are
        // the dark centre, 2 is the light ring and 3 the dark outer one.
        const int ring = std::max(std::abs(x - 3), std::abs(y - 3));
        EXPECT_EQ(ring == 2 ? 0 : 1, dark(corner[0] + x, corner[1] + y)) << corner[0] << "," << corner[1];
      }
  }
  // Column 7, rows 0 to 7, lies just right of the upper left finder.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(0, dark(7, i)) << "separator";
  // Timing pattern on row 6 between the finders.
  for (int x = 8; x < nWidth - 8; ++x) EXPECT_EQ(x % 2 == 0 ? 1 : 0, dark(x, 6)) << x;

  // A result longer than the caller's buffer is cut at the buffer.
  std::vector<BYTE> small(10, 0);
  // A short buffer still counts as success, so nLength is what tells the caller how many bytes
  // were delivered.
  ASSERT_EQ(1, host.GetResultBits(small.data(), (int)small.size(), &nLength));
  EXPECT_EQ(10, nLength);
  EXPECT_EQ(0, memcmp(small.data(), bits.data(), 10));
  // Once the window is destroyed the host has no control, and the width reads as 0 instead of the
  // earlier 21.
  host.DestroyWindow();
  EXPECT_FALSE(host.HasControl());
  EXPECT_EQ(0, host.GetSymbolWidth());
}

TEST(BcdQrMakerHost, PanelFindsTheRegisteredControl) {
  // Registration comes before the panel is built, because the flags are read straight after
  // construction.
  RegisterBcdEncoderControl();
  CBcdPanel panel;
  EXPECT_EQ(1, panel.m_qrAvailable);
  EXPECT_EQ(1, panel.m_pdf417Available);
  EXPECT_EQ(1, panel.m_engineLoaded) << "Wxbcd.dll beside the program";
  EXPECT_TRUE(panel.IsProtocolSupported(783));
  EXPECT_TRUE(panel.IsProtocolSupported(4));
  EXPECT_FALSE(panel.IsProtocolSupported(13));
  EXPECT_FALSE(panel.IsProtocolSupported(785));
}

namespace {

// A return value of 1 keeps the enumeration going; 0 would stop it at the first match.
int CALLBACK CountFace(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM lParam) {
  ++*reinterpret_cast<int*>(lParam);
  return 1;
}

int FacesNamed(const char* pszFace) {
  HDC hdc = GetDC(NULL);
  // The structure starts zeroed because EnumFontFamiliesExA requires lfPitchAndFamily to be 0.
  LOGFONTA lf = {};
  // DEFAULT_CHARSET lists a face once for each character set it supports, so one font can count
  // several times. The test therefore asks for more than 0, not for exactly 1.
  lf.lfCharSet = DEFAULT_CHARSET;
  lstrcpynA(lf.lfFaceName, pszFace, LF_FACESIZE);
  int n = 0;
  EnumFontFamiliesExA(hdc, &lf, CountFace, reinterpret_cast<LPARAM>(&n), 0);
  ReleaseDC(NULL, hdc);
  return n;
}

}  // namespace

TEST(BcdPanelFonts, OcrBFacesExistOnlyWhileThePanelLives) {
  HINSTANCE hRes = LoadLibraryA("Wxres42.dll");
  ASSERT_NE(nullptr, hRes);
  HINSTANCE hOld = AfxGetResourceHandle();
  AfxSetResourceHandle(hRes);
  // Neither face may be present beforehand; a copy installed on the machine would make this test
  // fail.
  EXPECT_EQ(0, FacesNamed("DV-OCRB"));
  EXPECT_EQ(0, FacesNamed("WX OCR-B"));
  {
    // The inner block ends the panel's life before the faces are counted again.
    CBcdPanel panel;
    EXPECT_FALSE(panel.m_fontFile1.IsEmpty()) << "DvOcrB.ttf beside the program";
    EXPECT_FALSE(panel.m_fontFile2.IsEmpty()) << "WxOcrB.ttf beside the program";
    EXPECT_GT(FacesNamed("DV-OCRB"), 0);
    EXPECT_GT(FacesNamed("WX OCR-B"), 0);
  }
  EXPECT_EQ(0, FacesNamed("DV-OCRB"));
  EXPECT_EQ(0, FacesNamed("WX OCR-B"));
  // The old handle goes back before the library is freed, so that the framework is not left with
  // the handle of an unloaded module.
  AfxSetResourceHandle(hOld);
  FreeLibrary(hRes);
}

// Encodes the same bytes twice, through the host and directly with the core, and compares the two
// symbols module by module.
TEST(BcdQrMakerHost, SymbolsEqualTheEncoderCoresOwn) {
  RegisterBcdEncoderControl();
  const std::string data = "BARCODE HOST 0123456789";
  const struct {
    int nType;  // the host's symbol type
    int nSymbology;
  } cases[] = {{0, qrmaker::kSymbologyQr}, {1, qrmaker::kSymbologyDataMatrix}, {2, qrmaker::kSymbologyPdf417}};
  for (const auto& c : cases) {
    CBcdQrMakerDlg host;
    ASSERT_TRUE(host.Create());
    ASSERT_EQ(1, host.SetSymbolType(c.nType));
    // Version, columns and rows are not set here, so the request's defaults have to mean the same
    // as the 0 given to the host.
    qrmaker::EncodeRequest request;
    request.symbology = c.nSymbology;
    if (c.nType == 0) {
      host.SetQrModel(1);
      host.SetQrLevel(2);
      host.SetQrVersion(0);
      // The numbering differs by one: host model 1 is the core's model 2, and host shape 0 below
      // is the core's shape 1. The PDF417 values are the same on both sides.
      request.qrModel = 2;
      request.qrLevel = 2;
    } else if (c.nType == 1) {
      host.SetDataMatrixShape(0);
      request.dmShape = 1;
    } else {
      host.SetPdf417Type(1);
      host.SetPdf417Level(2);
      host.SetPdf417Columns(0);
      host.SetPdf417Rows(0);
      host.SetPdf417Aspect(5);
      request.pdfType = 1;
      request.pdfLevel = 2;
      request.pdfAspect = 5;
    }
    ASSERT_EQ(1, host.SetData((const BYTE*)data.data(), (int)data.size()));
    host.SetSymbolCount(1);
    host.SetSymbolIndex(0);
    host.Refresh();
    request.data.assign(data.begin(), data.end());
    qrmaker::Symbol expected;
    ASSERT_TRUE(qrmaker::Encode(request, expected)) << c.nType;
    const int nWidth = host.GetSymbolWidth();
    const int nHeight = host.GetSymbolHeight();
    ASSERT_EQ(expected.Width(), nWidth) << c.nType;
    ASSERT_EQ(expected.Height(), nHeight) << c.nType;
    std::vector<BYTE> bits(64 * 1024, 0);
    int nLength = 0;
    ASSERT_EQ(1, host.GetResultBits(bits.data(), (int)bits.size(), &nLength));
    const int nRowBytes = (nWidth + 7) / 8;
    // The height is used here, unlike in the pure QR test, because a PDF417 symbol need not be
    // square.
    ASSERT_EQ(nRowBytes * nHeight, nLength);
    // Differences are counted first, so a wrong symbol gives one failure with a total instead of
    // one for each module.
    int nDifferent = 0;
    for (int y = 0; y < nHeight; ++y)
      for (int x = 0; x < nWidth; ++x)
        if (((bits[y * nRowBytes + x / 8] >> (x % 8)) & 1) != (expected.Get(x, y) ? 1 : 0)) ++nDifferent;
    EXPECT_EQ(0, nDifferent) << "symbol type " << c.nType;
  }
}
