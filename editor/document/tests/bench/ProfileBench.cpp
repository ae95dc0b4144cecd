// Speed of the template profile of a large label: about 250 objects (texts,
// linear and two-dimensional barcodes, rectangles and lines that become one
// composite picture, two pictures) on a 62 mm label of a 5030 printer are
// written as a template profile with its companion files, and the profile is
// converted by the landed Xlat5030.dll, the way the library program does.
// Reports milliseconds for the write and for the conversion separately, per
// round, and their best and mean.
// The printer keeps at most 50 objects a template: the converter reads the
// whole profile of the large label and then refuses it with error 8 (too
// many objects), which the benchmark reports and expects. "--rows 6" makes
// a label of 50 objects that converts, for comparing printer data.
// Usage: editor_profile_bench [rounds [FOLDER]] [--rows N]
//        editor_profile_bench --convert PAF PD3
// (default 5 rounds, 30 rows). With FOLDER the last round's profile,
// companion files and printer data stay there (bench.paf, bench.pd3): the
// check of what the benchmark writes compares them across builds. The
// printer data holds the profile's file time, so builds are compared on
// one profile: --convert converts PAF to PD3 once and says how long it took.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/document/LayoutSheet.h"
#include "editor/document/TemplateProfile.h"
#include "editor/document/tests/PlainSheetSupport.h"
#include "editor/document/WxDoc.h"
#include "editor/imaging/DibUtil.h"
#include "editor/objects/barcode/BcdObj.h"
#include "editor/objects/barcode/BcdPanel.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/objects/shapes/PolyObj.h"
#include "editor/objects/shapes/RectObj.h"
#include "editor/printing/PrinterList.h"
#include "editor/printing/tests/PrinterTestSupport.h"
#include "editor/text/FontPanel.h"
#include "editor/text/TextObj.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/tests/BenchClock.h"
#include "editor/ui/tests/FolderSupport.h"

namespace {

BOOL BenchAvailable() { return TRUE; }

// A 24-bit picture of w x h pixels with a diagonal pattern, two layout
// units a pixel.
CBitmapObj* MakePicture(int x, int y, int w, int h, int nSeed) {
  CBitmapObj* p = new CBitmapObj(CRect(x, y, x + 2 * w, y + 2 * h));
  const DWORD dwRow = (DWORD)((w * 3 + 3) & ~3);
  BYTE* pDib = DibAlloc(54 + dwRow * h);
  MakeHeader24(pDib, w, h);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      BYTE* px = GetRow24(pDib, r) + c * 3;
      px[0] = px[1] = px[2] = ((c + r + nSeed) / 6) % 2 ? 0 : 255;
    }
  p->ReplaceImageData(pDib);
  p->m_rcFull = p->m_rect;
  ::SetRect(&p->m_rcCrop, 0, 0, w, h);
  return p;
}

CBcdObj* MakeBarcode(const RECT& rc, int nProtocol, const char* pszData) {
  CBcdObj* p = new CBcdObj(rc);
  p->m_settings.m_nProtocol = nProtocol;
  p->m_settings.m_nLengthAuto = 1;
  p->m_settings.m_nChar = 1;
  p->m_settings.m_nWidth = 2;
  p->m_settings.m_nMargin = 1;
  p->m_qr.m_nCellSize = 2;
  p->SetText(pszData, 0);
  return p;
}

// The label: 8 columns of up to 30 rows of small objects in a 1757 x 3400 layout
// (1/720 inch), cycling text, text, barcode, rectangle, text, line, text,
// QR Code; two pictures at the foot.
int BuildLabel(CWxDoc& doc, int nRows) {
  int nObjects = 0;
  const int nColumns = 8, cx = 210, cy = 105;
  for (int r = 0; r < nRows; ++r)
    for (int c = 0; c < nColumns; ++c) {
      const int x = 20 + c * cx, y = 20 + r * cy;
      const RECT rc = {x, y, x + cx - 20, y + cy - 15};
      char sz[64];
      CWxObj* pObj = NULL;
      switch ((r * nColumns + c) % 8) {
        case 0:
        case 1:
        case 4:
        case 6: {
          CTextObj* pText = new CTextObj(rc);
          snprintf(sz, sizeof(sz), "Item %d-%d", r + 1, c + 1);
          pText->SetText(sz, 0);
          if (c == 3) pText->m_strName.Format("Name%d", r);
          pObj = pText;
          break;
        }
        case 2:
          snprintf(sz, sizeof(sz), "WX%04d%02d", r, c);
          pObj = MakeBarcode(rc, 7, sz);
          break;
        case 3:
          pObj = new CRectObj(rc);
          break;
        case 5: {
          CPolyObj* pLine = new CPolyObj(rc);
          pLine->m_nPolyKind = WXPOLY_LINE;
          pLine->AddPoint(CPoint(rc.left, rc.top), NULL, FALSE);
          pLine->AddPoint(CPoint(rc.right, rc.bottom), NULL, FALSE);
          pObj = pLine;
          break;
        }
        default:
          snprintf(sz, sizeof(sz), "QR %d %d", r, c);
          pObj = MakeBarcode(RECT{x, y, x + cy - 15, y + cy - 15}, BCD_PROTOCOL_QR, sz);
          break;
      }
      doc.AddObject(pObj);
      ++nObjects;
    }
  doc.AddObject(MakePicture(40, 3200, 90, 80, 0));
  doc.AddObject(MakePicture(900, 3200, 120, 80, 3));
  return nObjects + 2;
}

std::string TemplateValue(const std::string& paf, const char* key) {
  char sz[64] = "";
  ::GetPrivateProfileStringA("Template", key, "?", sz, sizeof(sz), paf.c_str());
  return sz;
}

struct CRound {
  double write, convert;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && strcmp(argv[1], "--convert") == 0) {
    HMODULE hModule = ::LoadLibraryA("Xlat5030.dll");
    auto pfn = hModule ? (int(WINAPI*)(LPCSTR, LPCSTR))::GetProcAddress(hModule, "CnvPafToPd3") : NULL;
    if (pfn == NULL) {
      printf("Xlat5030.dll is missing\n");
      return 1;
    }
    const double t0 = Now();
    const int nConverted = pfn(argv[2], argv[3]);
    printf("converted %d in %.1f ms\n", nConverted, Now() - t0);
    return nConverted == 1 ? 0 : 1;
  }
  int nRows = 30;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--rows") == 0 && i + 1 < argc)
      nRows = atoi(argv[++i]);
    else
      args.push_back(argv[i]);
  }
  const int nRounds = args.size() > 0 ? atoi(args[0].c_str()) : 5;
  const std::string keep = args.size() > 1 ? args[1] : "";
  if (nRounds <= 0 || nRows <= 0 || nRows > 30) {
    printf("usage: editor_profile_bench [rounds [FOLDER]] [--rows N] | --convert PAF PD3\n");
    return 2;
  }
  CWinApp app("WxProfileBench");
  app.SetRegistryKey("Wexly Bench");
  if (HMODULE hRes = ::LoadLibraryA("Wxres42.dll")) AfxSetResourceHandle(hRes);
  ::CoInitialize(NULL);
  // A hidden editor driven by the library program: no CSV copy is asked for.
  AfxOleSetUserCtrl(TRUE);
  // The label is bound to the benchmark's printer only.
  GetPrinterList()->RemoveAll();

  CFontPanel* pFonts = new CFontPanel;
  AddToPanelList(pFonts);
  CBcdPanel* pBarcodes = new CBcdPanel;
  AddToPanelList(pBarcodes);
  SetBarcodeAvailableCheck(BenchAvailable);
  if (!pBarcodes->m_engineLoaded) {
    printf("the barcode engine is missing\n");
    return 1;
  }
  HMODULE hXlat = ::LoadLibraryA("Xlat5030.dll");
  auto pfnConvert = hXlat ? (int(WINAPI*)(LPCSTR, LPCSTR))::GetProcAddress(hXlat, "CnvPafToPd3") : NULL;
  auto pfnError = hXlat ? (int(WINAPI*)())::GetProcAddress(hXlat, "TcGetLastError") : NULL;
  if (pfnConvert == NULL || pfnError == NULL) {
    printf("Xlat5030.dll is missing\n");
    return 1;
  }

  // A 5030 printer with the 62 mm continuous tape (paper 259), as the
  // export tests bind.
  TestPrinterSpec spec;
  spec.name = "Label Printer 5030";
  spec.dwModelCode = 0x5030;
  CPrinterInfo* pPrinter = MakeTestPrinter(spec);
  AddTestMedia(pPrinter, 259, 696, 0, 0);

  int nResult = 0;
  {
    CWxDoc doc;
    CLayoutSheet* pSheet = doc.GetCurrentSheet();
    MakePlainSheet(pSheet, 1757, 3400);
    pSheet->BindPrinter(pPrinter);
    pSheet->m_nMediaId = 259;
    // A tape label: the 5030 keeps pictures and two-dimensional barcodes
    // as objects of their own.
    pSheet->m_wKind = 0;
    const int nObjects = BuildLabel(doc, nRows);
    const int nRefusal = nObjects > 50 ? 8 : 0;

    std::string dir = keep;
    if (dir.empty()) {
      char szTemp[MAX_PATH];
      ::GetTempPathA(MAX_PATH, szTemp);
      dir = std::string(szTemp) + "wx_profile_bench";
    }
    ::CreateDirectoryA(dir.c_str(), NULL);
    const std::string paf = dir + "\\bench.paf", pd3 = dir + "\\bench.pd3";
    std::vector<CRound> rounds;
    int nFailed = 0;
    for (int r = 0; r < nRounds && nResult == 0; ++r) {
      // Every round starts from an empty folder, as a first export does.
      EmptyFolder(dir);
      CTemplateProfileWriter writer(&doc);
      double t0 = Now();
      BOOL bWritten = writer.WriteTemplateProfile(paf.c_str(), 0);
      double t1 = Now();
      int nConverted = pfnConvert(paf.c_str(), pd3.c_str());
      double t2 = Now();
      nFailed = writer.GetFailedWrites();
      const int nError = nConverted == 1 ? 0 : pfnError();
      if (!bWritten || nFailed != 0 || nError != nRefusal) {
        printf("round %d: written %d (failed writes %d), converted %d (error %d)\n", r + 1, bWritten, nFailed,
               nConverted, nError);
        nResult = 1;
      }
      rounds.push_back(CRound{t1 - t0, t2 - t1});
      printf("round %d: write %.1f ms, conversion %.1f ms\n", r + 1, t1 - t0, t2 - t1);
    }
    double bestWrite = 1e30, bestConvert = 1e30, sumWrite = 0, sumConvert = 0, bestTotal = 1e30;
    for (const CRound& c : rounds) {
      bestWrite = std::min(bestWrite, c.write);
      bestConvert = std::min(bestConvert, c.convert);
      bestTotal = std::min(bestTotal, c.write + c.convert);
      sumWrite += c.write;
      sumConvert += c.convert;
    }
    const double n = (double)rounds.size();
    if (nRefusal != 0) printf("the converter refused the label as expected: error %d, too many objects\n", nRefusal);
    printf(
        "objects %d, texts %s, barcodes %s, 2D barcodes %s, pictures %s, profile %lu bytes, printer data %lu bytes\n",
        nObjects, TemplateValue(paf, "TextNum").c_str(), TemplateValue(paf, "BarcodeNum").c_str(),
        TemplateValue(paf, "2DBarcodeNum").c_str(), TemplateValue(paf, "ImageNum").c_str(),
        (unsigned long)GetFileLength(paf.c_str()), (unsigned long)GetFileLength(pd3.c_str()));
    printf("write best %.1f ms mean %.1f ms; conversion best %.1f ms mean %.1f ms; total best %.1f ms\n", bestWrite,
           sumWrite / n, bestConvert, sumConvert / n, bestTotal);
    if (keep.empty()) {
      EmptyFolder(dir);
      ::RemoveDirectoryA(dir.c_str());
    }
    pSheet->BindPrinter(NULL);
  }
  delete pPrinter;
  ::FreeLibrary(hXlat);
  return nResult;
}
