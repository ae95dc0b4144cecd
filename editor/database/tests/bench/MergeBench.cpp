// Speed of printing one label per record: a CSV of three columns (fixed
// seed) is opened as a text source in a database document and merged through
// the merge engine (range of all records, MoveFirst/MoveNext) into a label
// with two text objects and a bound Code 128. Each label is drawn to one
// offscreen 300-dpi page (a one-bit DIB section, cleared per label), or with
// --print to a printer as the pages of one job.
// Reports labels per second, the peak working set and the GDI and user
// object counts before and after.
// Usage: editor_merge_bench [records [--pages FOLDER |
//                                     --print PRINTER FILE [--direct]
//                                                          [--all-bands]
//                                                          [--band WxH]]]
// (default 1000 records). With --pages every page is also written to FOLDER
// as page_NNNNN.bmp beside a copy of the records (the check of what is
// drawn; the time then includes the writing); with --print the job goes to
// PRINTER with FILE as its output. On a printer that offers a 62 mm x 29 mm
// label (a label printer), every job goes on that medium and the label is
// laid out within it, the same label other label programs print for the
// comparison; on other printers it is the 4 x 2 inch layout on their paper.
// A printer that cannot be opened is added first as a file printer on the
// PostScript driver. The print mode first runs the floor the platform sets:
// a job of as many empty pages to FILE.empty.ps, timed the same way, so that
// the ratio of the two holds on a loaded machine. The label job then goes
// the way of the view's print loop: the whole printable page in one-bit
// bands of 1024 x 512 dots (--band WxH for others; ink and paper), each
// drawn in a memory DC (an object only into the bands it touches;
// --all-bands draws every object into every band) and sent with one
// StretchDIBits; with --direct the
// objects draw straight onto the printer. After the job come the floors of
// its path: for bands, the first page's DIBs sent again with the same calls
// on as many pages (FILE.bands.ps); for --direct, the first record's texts
// drawn by TextOut in the two fonts on as many pages (FILE.text.ps).
// The time of the job is split into merging, drawing (each object's
// CWxObj::Draw apart), StretchDIBits and the page calls.
#include <windows.h>
#include <psapi.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "editor/database/DBAccess.h"
#include "editor/database/DBDoc.h"
#include "editor/database/DBFieldSet.h"
#include "editor/database/DBMergeEx.h"
#include "editor/objects/barcode/BcdObj.h"
#include "editor/objects/barcode/BcdPanel.h"
#include "editor/printing/PrintBand.h"
#include "editor/text/TextObj.h"
#include "platform/framework/tests/PostScriptPrinterSupport.h"

namespace {

BOOL BenchAvailable() { return TRUE; }

// Fixed-seed generator so that every run merges the same records.
struct CBenchRandom {
  unsigned m_nState = 12345u;
  unsigned Next() {
    m_nState = m_nState * 1103515245u + 12345u;
    return (m_nState >> 16) & 0x7FFF;
  }
};

BOOL WriteRecords(const std::string& path, int nRecords) {
  static const char* const kFirst[] = {"Ann", "Bob", "Cyra", "Dmitri", "Eve", "Farid", "Gus", "Hana"};
  static const char* const kLast[] = {"Lee", "Ray", "Okafor", "Novak", "Poe", "Quist", "Roe", "Sato"};
  static const char* const kCity[] = {"Arden", "Bexley", "Corran", "Dunmore", "Elsfield", "Fenwick"};
  CBenchRandom rnd;
  std::string text = "Code,Name,City\r\n";
  char line[160];
  for (int i = 0; i < nRecords; ++i) {
    snprintf(line, sizeof(line), "WX%06d%04u,%s %s,%u %s Road %s\r\n", i, rnd.Next() % 10000, kFirst[rnd.Next() % 8],
             kLast[rnd.Next() % 8], 1 + rnd.Next() % 400, kLast[rnd.Next() % 8], kCity[rnd.Next() % 6]);
    text += line;
  }
  HANDLE h = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
  if (h == INVALID_HANDLE_VALUE) return FALSE;
  DWORD put = 0;
  BOOL bOk = ::WriteFile(h, text.data(), (DWORD)text.size(), &put, NULL) && put == text.size();
  ::CloseHandle(h);
  return bOk;
}

// Writes the one-bit page as a BMP file (top-down rows, as drawn).
BOOL WritePage(const std::string& path, const BITMAPINFOHEADER& h, const RGBQUAD* pColors, const void* pBits) {
  const DWORD dwStride = ((DWORD)h.biWidth + 31) / 32 * 4;
  const DWORD dwBits = dwStride * (DWORD)(h.biHeight < 0 ? -h.biHeight : h.biHeight);
  BITMAPFILEHEADER fh = {};
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD);
  fh.bfSize = fh.bfOffBits + dwBits;
  HANDLE hFile = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
  if (hFile == INVALID_HANDLE_VALUE) return FALSE;
  DWORD put = 0;
  BOOL bOk = ::WriteFile(hFile, &fh, sizeof(fh), &put, NULL) && ::WriteFile(hFile, &h, sizeof(h), &put, NULL) &&
             ::WriteFile(hFile, pColors, 2 * sizeof(RGBQUAD), &put, NULL) &&
             ::WriteFile(hFile, pBits, dwBits, &put, NULL) && put == dwBits;
  ::CloseHandle(hFile);
  return bOk;
}

struct CBenchCounts {
  DWORD gdi, user;
  SIZE_T peak;
};

CBenchCounts TakeCounts() {
  CBenchCounts c = {};
  c.gdi = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
  c.user = ::GetGuiResources(::GetCurrentProcess(), GR_USEROBJECTS);
  // Wine answers 0 there, but its handle tables also take a handle's low
  // word alone, so there the live objects are counted index by index (user
  // objects as the windows and menus).
  if (c.gdi == 0)
    for (UINT_PTR i = 1; i < 0x10000; ++i) c.gdi += ::GetObjectType((HGDIOBJ)i) != 0;
  if (c.user == 0)
    for (UINT_PTR i = 1; i < 0x10000; ++i) c.user += ::IsWindow((HWND)i) || ::IsMenu((HMENU)i);
  PROCESS_MEMORY_COUNTERS pmc = {};
  pmc.cb = sizeof(pmc);
  if (::GetProcessMemoryInfo(::GetCurrentProcess(), &pmc, sizeof(pmc))) c.peak = pmc.PeakWorkingSetSize;
  return c;
}

// The engine's item for a column, typed as the open source reports it.
CDBFieldItem* ColumnItem(CDBMergeEx& merge, const char* pszName) {
  CDBFieldItem probe;
  probe.m_strName = pszName;
  probe.m_nKind = 0;
  probe.m_nType = merge.GetColumnType(pszName);
  return merge.FindOrAddFieldItem(&probe);
}

LONGLONG FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA fa = {};
  if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &fa)) return -1;
  return ((LONGLONG)fa.nFileSizeHigh << 32) | fa.nFileSizeLow;
}

double Seconds(const LARGE_INTEGER& t0) {
  LARGE_INTEGER t1, freq;
  ::QueryPerformanceCounter(&t1);
  ::QueryPerformanceFrequency(&freq);
  return (double)(t1.QuadPart - t0.QuadPart) / (double)freq.QuadPart;
}

// The printer's settings with its 62 mm x 29 mm label chosen, when it has
// that medium (a label printer); empty otherwise (the printer's own paper).
std::vector<BYTE> g_labelMode;

const DEVMODEA* LabelMode() { return g_labelMode.empty() ? NULL : (const DEVMODEA*)g_labelMode.data(); }

// Chooses the printer's 62 mm x 29 mm medium, the label every label program
// of the comparison prints, when the printer offers it: its paper whose size
// is that within half a millimetre. Returns whether it did.
BOOL ChooseLabelMedium(const std::string& printer) {
  g_labelMode.clear();
  const char* pszPrinter = printer.c_str();
  const int nPapers = ::DeviceCapabilitiesA(pszPrinter, NULL, DC_PAPERS, NULL, NULL);
  if (nPapers <= 0 || ::DeviceCapabilitiesA(pszPrinter, NULL, DC_PAPERSIZE, NULL, NULL) != nPapers) return FALSE;
  std::vector<WORD> ids(nPapers);
  std::vector<POINT> sizes(nPapers);  // tenths of a millimetre
  ::DeviceCapabilitiesA(pszPrinter, NULL, DC_PAPERS, (LPSTR)ids.data(), NULL);
  ::DeviceCapabilitiesA(pszPrinter, NULL, DC_PAPERSIZE, (LPSTR)sizes.data(), NULL);
  int nFound = -1;
  for (int i = 0; i < nPapers && nFound < 0; ++i)
    if (labs(sizes[i].x - 620) <= 5 && labs(sizes[i].y - 290) <= 5) nFound = i;
  if (nFound < 0) return FALSE;
  HANDLE hPrinter = NULL;
  if (!::OpenPrinterA((LPSTR)pszPrinter, &hPrinter, NULL)) return FALSE;
  const LONG cb = ::DocumentPropertiesA(NULL, hPrinter, (LPSTR)pszPrinter, NULL, NULL, 0);
  std::vector<BYTE> mode(cb > 0 ? cb : 0);
  BOOL bDone = FALSE;
  if (cb > 0 &&
      ::DocumentPropertiesA(NULL, hPrinter, (LPSTR)pszPrinter, (DEVMODEA*)mode.data(), NULL, DM_OUT_BUFFER) == IDOK) {
    DEVMODEA* pMode = (DEVMODEA*)mode.data();
    pMode->dmFields = (pMode->dmFields | DM_PAPERSIZE) & ~(DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME);
    pMode->dmPaperSize = (short)ids[nFound];
    pMode->dmOrientation = DMORIENT_PORTRAIT;
    pMode->dmFields |= DM_ORIENTATION;
    bDone =
        ::DocumentPropertiesA(NULL, hPrinter, (LPSTR)pszPrinter, pMode, pMode, DM_IN_BUFFER | DM_OUT_BUFFER) == IDOK;
  }
  ::ClosePrinter(hPrinter);
  if (bDone) g_labelMode.swap(mode);
  return bDone;
}

// Opens the printer, adding it as a file printer on the PostScript driver
// when it is not there yet; on the label medium when one was chosen.
HDC OpenPrinterDC(const std::string& printer) {
  HDC hDC = ::CreateDCA("WINSPOOL", printer.c_str(), NULL, LabelMode());
  if (hDC != NULL) return hDC;
  char szTemp[MAX_PATH];
  ::GetTempPathA(MAX_PATH, szTemp);
  const std::string ppd = std::string(szTemp) + "wx_merge_bench_file.ppd";
  const std::string err =
      InstallPostScriptPrinter(printer.c_str(), "Wexly Bench File Driver", ppd.c_str(), kFilePrinterPpd);
  if (!err.empty()) printf("%s\n", err.c_str());
  return ::CreateDCA("WINSPOOL", printer.c_str(), NULL, NULL);
}

// The floor: a job of nPages empty pages on the printer. Seconds, or -1.
double PrintEmptyPages(const std::string& printer, const std::string& output, int nPages) {
  HDC hDC = OpenPrinterDC(printer);
  if (hDC == NULL) return -1;
  LARGE_INTEGER t0;
  ::QueryPerformanceCounter(&t0);
  DOCINFOA di = {sizeof(di), "editor_merge_bench empty pages", output.c_str(), NULL, 0};
  double s = -1;
  if (::StartDocA(hDC, &di) > 0) {
    for (int i = 0; i < nPages; ++i) {
      ::StartPage(hDC);
      ::EndPage(hDC);
    }
    ::EndDoc(hDC);
    s = Seconds(t0);
  }
  ::DeleteDC(hDC);
  return s;
}

// The floor of the direct path: a job of nPages pages that each get the
// first record's three texts drawn with plain TextOut in a proportional font
// (as the text objects use) and a fixed-pitch one (as the code's caption
// uses): the driver downloads the fonts' outlines on every page. Seconds, or
// -1.
double PrintTextPages(const std::string& printer, const std::string& output, int nPages,
                      const std::vector<std::string>& texts) {
  HDC hDC = OpenPrinterDC(printer);
  if (hDC == NULL) return -1;
  LARGE_INTEGER t0;
  ::QueryPerformanceCounter(&t0);
  DOCINFOA di = {sizeof(di), "editor_merge_bench text floor", output.c_str(), NULL, 0};
  double s = -1;
  LOGFONTA lf = {};
  lf.lfHeight = -50;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfWeight = FW_NORMAL;
  strcpy(lf.lfFaceName, "Arial");
  HFONT hText = ::CreateFontIndirectA(&lf);
  lf.lfPitchAndFamily = FIXED_PITCH;
  strcpy(lf.lfFaceName, "WX OCR-B");
  HFONT hFixed = ::CreateFontIndirectA(&lf);
  if (::StartDocA(hDC, &di) > 0) {
    for (int i = 0; i < nPages; ++i) {
      ::StartPage(hDC);
      for (size_t k = 0; k < texts.size(); ++k) {
        HGDIOBJ hOld = ::SelectObject(hDC, k + 1 < texts.size() ? hText : hFixed);
        ::TextOutA(hDC, 60, 40 + 100 * (int)k, texts[k].c_str(), (int)texts[k].size());
        ::SelectObject(hDC, hOld);
      }
      ::EndPage(hDC);
    }
    ::EndDoc(hDC);
    s = Seconds(t0);
  }
  ::DeleteObject(hText);
  ::DeleteObject(hFixed);
  ::DeleteDC(hDC);
  return s;
}

// The first record's fields (name, city, code) from the records file.
std::vector<std::string> FirstRecord(const std::string& path) {
  std::vector<std::string> fields;
  FILE* f = fopen(path.c_str(), "rb");
  if (f == NULL) return fields;
  char line[256] = "";
  if (fgets(line, sizeof(line), f) != NULL && fgets(line, sizeof(line), f) != NULL) {
    std::string code, rest = line;
    while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r')) rest.pop_back();
    for (size_t p; (p = rest.find(',')) != std::string::npos; rest.erase(0, p + 1)) fields.push_back(rest.substr(0, p));
    fields.push_back(rest);
  }
  fclose(f);
  // The fields come as code, name, city; the texts drawn are name, city, code.
  if (fields.size() == 3) fields = {fields[1], fields[2], fields[0]};
  return fields;
}

// Where the time of the job goes, in performance-counter ticks: merging,
// our drawing (bands: clearing, drawing and reading the band's DIB), the
// driver's StretchDIBits, and the driver's and spooler's page calls.
struct CBenchSplit {
  LONGLONG merge = 0, draw = 0, stretch = 0, pages = 0;
  LONGLONG object[3] = {};  // CWxObj::Draw of the name, the city and the code
};
CBenchSplit g_split;
// The bands of the first page as sent (destination, header, bits), for the
// floor of the band path: the same DIBs sent again on as many pages.
struct CSentBand {
  RECT rc;
  std::vector<BYTE> info, bits;
};
std::vector<CSentBand> g_firstPage;
BOOL g_bKeepBands = TRUE;
// --all-bands: every object is drawn into every band (no culling), to
// compare the pages with.
BOOL g_bAllBands = FALSE;
// --band WxH: the band size in dots (the sheet's band size setting).
SIZE g_band = {1024, 512};
LONGLONG Ticks() {
  LARGE_INTEGER t;
  ::QueryPerformanceCounter(&t);
  return t.QuadPart;
}

// The view's band loop for one page: the printable page in bands, each
// cleared, drawn with the label's mapping shifted by the band's corner and
// sent to the printer as one one-bit DIB (the view's band, kept for the job).
void PrintPageInBands(HDC hPrinter, CDC& dcMem, CPrintBand* pBand, int nDpi, CWxObj* const* ppObjects, int nObjects,
                      SIZE band) {
  const int W = ::GetDeviceCaps(hPrinter, HORZRES), H = ::GetDeviceCaps(hPrinter, VERTRES);
  for (int x = 0; x < W; x += band.cx) {
    for (int y = 0; y < H; y += band.cy) {
      const int w = band.cx < W - x ? band.cx : W - x, h = band.cy < H - y ? band.cy : H - y;
      LONGLONG t = Ticks();
      if (!pBand->Begin(dcMem.m_hDC, NULL, w, h, TRUE)) continue;
      int nSaved = ::SaveDC(dcMem.m_hDC);
      ::SetMapMode(dcMem.m_hDC, MM_TEXT);
      ::SetViewportOrgEx(dcMem.m_hDC, 0, 0, NULL);
      ::SetWindowOrgEx(dcMem.m_hDC, 0, 0, NULL);
      ::PatBlt(dcMem.m_hDC, 0, 0, w, h, WHITENESS);
      ::SetMapMode(dcMem.m_hDC, MM_ANISOTROPIC);
      ::SetWindowExtEx(dcMem.m_hDC, 720, 720, NULL);
      ::SetViewportExtEx(dcMem.m_hDC, nDpi, nDpi, NULL);
      ::SetViewportOrgEx(dcMem.m_hDC, -x, -y, NULL);
      // As the view's layout drawing does, an object draws only into the
      // bands its rectangle touches.
      RECT rcClip = {0, 0, w, h};
      ::DPtoLP(dcMem.m_hDC, (POINT*)&rcClip, 2);
      for (int i = 0; i < nObjects; ++i)
        if (g_bAllBands || ppObjects[i]->Intersects(rcClip)) {
          const LONGLONG t3 = Ticks();
          ppObjects[i]->Draw(&dcMem, 0x20020 | 0x140 | WXDRAW_BOUNDSYMBOL);
          if (i < 3) g_split.object[i] += Ticks() - t3;
        }
      ::RestoreDC(dcMem.m_hDC, nSaved);
      const BOOL bMade = pBand->Finish();
      LONGLONG t2 = Ticks();
      g_split.draw += t2 - t;
      if (bMade) pBand->Send(hPrinter, RECT{x, y, x + w, y + h});
      g_split.stretch += Ticks() - t2;
      if (bMade && g_bKeepBands) {
        CSentBand sent;
        sent.rc = RECT{x, y, x + w, y + h};
        const BYTE* pInfo = (const BYTE*)pBand->GetInfo();
        sent.info.assign(pInfo, pInfo + sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD));
        const BYTE* pBits = (const BYTE*)pBand->GetBits();
        sent.bits.assign(pBits, pBits + pBand->GetBitsSize());
        g_firstPage.push_back(sent);
      }
    }
  }
}

// The floor of the band path: a job of nPages pages that each get the first
// label's bands again, the same DIBs with the same StretchDIBits, with no
// drawing of ours. Seconds, or -1.
double ReplayBands(const std::string& printer, const std::string& output, int nPages) {
  HDC hDC = OpenPrinterDC(printer);
  if (hDC == NULL) return -1;
  LARGE_INTEGER t0;
  ::QueryPerformanceCounter(&t0);
  DOCINFOA di = {sizeof(di), "editor_merge_bench band floor", output.c_str(), NULL, 0};
  double s = -1;
  if (::StartDocA(hDC, &di) > 0) {
    for (int i = 0; i < nPages; ++i) {
      ::StartPage(hDC);
      for (const CSentBand& b : g_firstPage) {
        const BITMAPINFO* pInfo = (const BITMAPINFO*)b.info.data();
        ::StretchDIBits(hDC, b.rc.left, b.rc.top, b.rc.right - b.rc.left, b.rc.bottom - b.rc.top, 0, 0,
                        pInfo->bmiHeader.biWidth, pInfo->bmiHeader.biHeight, b.bits.data(), pInfo, DIB_RGB_COLORS,
                        SRCCOPY);
      }
      ::EndPage(hDC);
    }
    ::EndDoc(hDC);
    s = Seconds(t0);
  }
  ::DeleteDC(hDC);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const int nRecords = argc > 1 ? atoi(argv[1]) : 1000;
  std::string pages, printer, output;
  BOOL bDirect = FALSE;
  if (argc > 3 && strcmp(argv[2], "--pages") == 0) {
    pages = argv[3];
    if (!pages.empty() && pages.back() != '\\') pages += '\\';
    ::CreateDirectoryA(pages.c_str(), NULL);
  } else if (argc > 4 && strcmp(argv[2], "--print") == 0) {
    printer = argv[3];
    output = argv[4];
    for (int i = 5; i < argc; ++i) {
      if (strcmp(argv[i], "--direct") == 0)
        bDirect = TRUE;
      else if (strcmp(argv[i], "--all-bands") == 0)
        g_bAllBands = TRUE;
      else if (strcmp(argv[i], "--band") == 0 && i + 1 < argc &&
               sscanf(argv[i + 1], "%ldx%ld", &g_band.cx, &g_band.cy) == 2 && g_band.cx > 0 && g_band.cy > 0)
        ++i;
      else
        printer.clear();
    }
  }
  if (nRecords <= 0 || (argc > 2 && pages.empty() && printer.empty())) {
    printf(
        "usage: editor_merge_bench [records [--pages FOLDER | --print PRINTER FILE [--direct] [--all-bands] [--band "
        "WxH]]]\n");
    return 2;
  }
  // The text objects take their format from the font panel's profile.
  CWinApp app("WxMergeBench");
  app.SetRegistryKey("Wexly Bench");
  if (HMODULE hRes = ::LoadLibraryA("Wxres42.dll")) AfxSetResourceHandle(hRes);
  ::CoInitialize(NULL);
  const CBenchCounts start = TakeCounts();

  // The records, in a folder of their own under the temp folder.
  char szTemp[MAX_PATH];
  ::GetTempPathA(MAX_PATH, szTemp);
  const std::string dir = std::string(szTemp) + "wx_merge_bench\\";
  ::CreateDirectoryA(dir.c_str(), NULL);
  const std::string path = dir + "records.csv";
  if (!WriteRecords(path, nRecords)) {
    printf("cannot write %s\n", path.c_str());
    return 1;
  }
  // The pages' check compares each page with its record.
  if (!pages.empty()) ::CopyFileA(path.c_str(), (pages + "records.csv").c_str(), FALSE);

  CBcdPanel* pPanel = new CBcdPanel;
  AddToPanelList(pPanel);
  SetBarcodeAvailableCheck(BenchAvailable);
  if (!pPanel->m_engineLoaded) {
    printf("the barcode engine is missing\n");
    return 1;
  }

  // On a label printer every job goes on its 62 mm x 29 mm label.
  const BOOL bLabelMedium = !printer.empty() && ChooseLabelMedium(printer);

  // The platform's floor, before the label job, in the same conditions.
  double floorSeconds = -1;
  LONGLONG floorSize = -1;
  const std::string floorOutput = output + ".empty.ps";
  if (!printer.empty()) {
    ::DeleteFileA(floorOutput.c_str());
    floorSeconds = PrintEmptyPages(printer, floorOutput, nRecords);
    floorSize = FileSize(floorOutput);
    if (floorSeconds < 0) {
      printf("cannot print on %s\n", printer.c_str());
      return 1;
    }
  }

  int nResult = 1;
  int nPrinted = 0, nBuilt = 0;
  CBenchCounts first = {}, last = {};
  double seconds = 0;
  {
    CDBDoc doc;
    CDBMergeEx merge;
    if (!doc.m_pAccess->OpenSource(path.c_str(), "records.csv", "csv", TRUE, TRUE) ||
        !doc.m_pAccess->OpenTable(L"records#csv", "", 0, "", 0, "", 0, 0, "")) {
      printf("cannot open the records as a text source\n");
      return 1;
    }
    doc.m_strPath = path.c_str();
    doc.m_strTable = L"records#csv";
    CDBFieldSet set;
    set.m_strDatabasePath = doc.m_strPath;
    set.m_strTable = "records#csv";
    set.m_pDBDoc = &doc;
    if (!merge.BindFieldSet(set) || !merge.HasRecords()) {
      printf("cannot bind the records\n");
      return 1;
    }

    // A 4 x 2 inch label in 1/720 inch: name and address lines, and the
    // code as a Code 128 below them.
    RECT rcName = {144, 96, 2736, 336}, rcCity = {144, 360, 2736, 600}, rcCode = {144, 720, 2160, 1296};
    if (bLabelMedium) {
      // The same label laid out within the printable part of the 62 x 29 mm
      // medium (about 59 x 26 mm, 1680 x 740 in 1/720 inch).
      rcName = RECT{60, 24, 1620, 184};
      rcCity = RECT{60, 196, 1620, 356};
      rcCode = RECT{60, 380, 1620, 716};
    }
    CTextObj name(rcName), city(rcCity);
    name.SetText("Name", 0);
    city.SetText("City", 0);
    CBcdObj code(rcCode);
    code.m_settings.m_nProtocol = 7;
    code.m_settings.m_nLengthAuto = 1;
    // The narrow bars of a small label, so that the code with its quiet
    // zones fits its 55 mm.
    if (bLabelMedium) code.m_settings.m_nWidth = 1;
    if (!merge.AssignField(&name, ColumnItem(merge, "Name")) || !merge.AssignField(&city, ColumnItem(merge, "City")) ||
        !merge.AssignField(&code, ColumnItem(merge, "Code")) || name.m_pField == NULL || code.m_pField == NULL) {
      printf("cannot bind the objects\n");
      return 1;
    }
    CWxObj* objects[] = {&name, &city, &code};

    int nDpi = 300;
    const int nWidth = 4 * nDpi, nHeight = 2 * nDpi;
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
    CDC dc;
    void* pBits = NULL;
    CBitmap page;
    HGDIOBJ hOld = NULL;
    const BOOL bPrint = !printer.empty();
    if (bPrint) {
      // One job on the printer, its output in the given file.
      ::DeleteFileA(output.c_str());
      dc.Attach(OpenPrinterDC(printer));
      DOCINFOA di = {sizeof(di), "editor_merge_bench", output.c_str(), NULL, 0};
      if (dc.GetSafeHdc() == NULL || ::StartDocA(dc.GetSafeHdc(), &di) <= 0) {
        printf("cannot start a job on %s\n", printer.c_str());
        return 1;
      }
      nDpi = ::GetDeviceCaps(dc.GetSafeHdc(), LOGPIXELSX);
      const HDC hPrn = dc.GetSafeHdc();
      printf("medium: %s, %.1f x %.1f mm, printable %d x %d dots at %d dpi\n",
             bLabelMedium ? "the 62 x 29 mm label" : "the printer's paper",
             ::GetDeviceCaps(hPrn, PHYSICALWIDTH) * 25.4 / nDpi, ::GetDeviceCaps(hPrn, PHYSICALHEIGHT) * 25.4 / nDpi,
             ::GetDeviceCaps(hPrn, HORZRES), ::GetDeviceCaps(hPrn, VERTRES), nDpi);
    } else {
      dc.Attach(::CreateCompatibleDC(NULL));
      page.Attach(::CreateDIBSection(dc.GetSafeHdc(), (BITMAPINFO*)&bmi, DIB_RGB_COLORS, &pBits, NULL, 0));
      hOld = ::SelectObject(dc.GetSafeHdc(), (HBITMAP)page);
    }
    dc.m_bPrinting = TRUE;
    // The bands' memory DC, one-bit like the printer's ink and paper.
    CDC dcBand;
    const BOOL bBands = bPrint && !bDirect;
    if (bBands) {
      dcBand.Attach(::CreateCompatibleDC(dc.GetSafeHdc()));
      dcBand.m_bPrinting = TRUE;
    }
    const SIZE band = g_band;
    CPrintBand printBand;

    LARGE_INTEGER freq, t0, t1;
    ::QueryPerformanceFrequency(&freq);
    ::QueryPerformanceCounter(&t0);
    const MERGE_RANGE all = {3, 0, 0};
    if (merge.SetMergeRange(&all)) {
      const int nCount = merge.GetRangeCount(&all);
      // The print loop stops after the range's count whatever the cursor does.
      if (nCount > 0 && merge.MoveFirst()) {
        do {
          LONGLONG t = Ticks();
          for (CWxObj* pObj : objects) pObj->MergeField(&merge, FALSE);
          nBuilt += code.GetStatus() == 7;
          g_split.merge += Ticks() - t;
          t = Ticks();
          if (bPrint) ::StartPage(dc.GetSafeHdc());
          g_split.pages += Ticks() - t;
          if (bBands) {
            PrintPageInBands(dc.GetSafeHdc(), dcBand, &printBand, nDpi, objects, 3, band);
          } else {
            t = Ticks();
            ::SetMapMode(dc.GetSafeHdc(), MM_ANISOTROPIC);
            ::SetWindowExtEx(dc.GetSafeHdc(), 720, 720, NULL);
            ::SetViewportExtEx(dc.GetSafeHdc(), nDpi, nDpi, NULL);
            if (!bPrint) ::PatBlt(dc.GetSafeHdc(), 0, 0, 2880, 1440, WHITENESS);
            for (int i = 0; i < 3; ++i) {
              const LONGLONG t3 = Ticks();
              objects[i]->Draw(&dc, 0x20020 | WXDRAW_BOUNDSYMBOL);
              g_split.object[i] += Ticks() - t3;
            }
            g_split.draw += Ticks() - t;
          }
          t = Ticks();
          if (bPrint) ::EndPage(dc.GetSafeHdc());
          g_split.pages += Ticks() - t;
          if (!pages.empty()) {
            ::GdiFlush();
            char szName[32];
            snprintf(szName, sizeof(szName), "page_%05d.bmp", nPrinted + 1);
            if (!WritePage(pages + szName, bmi.h, bmi.colors, pBits)) printf("cannot write %s\n", szName);
          }
          g_bKeepBands = FALSE;
          if (++nPrinted == 1) {
            // The count walks the handle tables: its time is left out.
            LARGE_INTEGER c0, c1;
            ::QueryPerformanceCounter(&c0);
            first = TakeCounts();
            ::QueryPerformanceCounter(&c1);
            t0.QuadPart += c1.QuadPart - c0.QuadPart;
          }
        } while (nPrinted < nCount && merge.MoveNext());
      }
      merge.ResetMergeRange();
    }
    if (bPrint) ::EndDoc(dc.GetSafeHdc());
    ::GdiFlush();
    ::QueryPerformanceCounter(&t1);
    last = TakeCounts();
    seconds = (double)(t1.QuadPart - t0.QuadPart) / (double)freq.QuadPart;
    if (hOld != NULL) ::SelectObject(dc.GetSafeHdc(), hOld);
    for (CWxObj* pObj : objects) merge.AssignField(pObj, NULL);
    nResult = (nPrinted == nRecords && nBuilt == nRecords) ? 0 : 1;
  }
  SetBarcodeAvailableCheck(NULL);
  DeleteAllPanels();
  // The direct path's floor of its fonts.
  double textFloorSeconds = -1;
  LONGLONG textFloorSize = -1;
  const std::string textFloorOutput = output + ".text.ps";
  if (!printer.empty() && bDirect) {
    ::DeleteFileA(textFloorOutput.c_str());
    textFloorSeconds = PrintTextPages(printer, textFloorOutput, nRecords, FirstRecord(path));
    textFloorSize = FileSize(textFloorOutput);
  }
  // The band path's floor, after the job (it needs the first page's bands).
  double bandFloorSeconds = -1;
  LONGLONG bandFloorSize = -1;
  const std::string bandFloorOutput = output + ".bands.ps";
  if (!printer.empty() && !g_firstPage.empty()) {
    ::DeleteFileA(bandFloorOutput.c_str());
    bandFloorSeconds = ReplayBands(printer, bandFloorOutput, nRecords);
    bandFloorSize = FileSize(bandFloorOutput);
  }

  const CBenchCounts end = TakeCounts();
  printf("%d records, %d labels, %d symbols built, %.2f s, %.1f labels per second\n", nRecords, nPrinted, nBuilt,
         seconds, seconds > 0 ? nPrinted / seconds : 0.0);
  {
    LARGE_INTEGER freq;
    ::QueryPerformanceFrequency(&freq);
    const double ms = 1000.0 / (double)freq.QuadPart / (nPrinted > 0 ? nPrinted : 1);
    printf("per label: merge %.2f ms, drawing%s %.2f ms, StretchDIBits %.2f ms, StartPage/EndPage %.2f ms\n",
           g_split.merge * ms, bDirect || printer.empty() ? "" : " (bands, with their DIBs)", g_split.draw * ms,
           g_split.stretch * ms, g_split.pages * ms);
    printf("of the drawing, CWxObj::Draw: name %.2f ms, city %.2f ms, code %.2f ms\n", g_split.object[0] * ms,
           g_split.object[1] * ms, g_split.object[2] * ms);
  }
  if (!printer.empty()) {
    printf("%s path: output %.1f MiB (%lld bytes)\n", bDirect ? "direct" : "band", FileSize(output) / 1048576.0,
           (long long)FileSize(output));
    printf("floor, %d empty pages: %.2f s, %.1f pages per second, output %lld bytes; label job / floor %.2f\n",
           nRecords, floorSeconds, floorSeconds > 0 ? nRecords / floorSeconds : 0.0, (long long)floorSize,
           floorSeconds > 0 ? seconds / floorSeconds : 0.0);
    if (textFloorSeconds > 0)
      printf(
          "text floor, the first record's 3 texts in 2 fonts by TextOut on %d pages: %.2f s, %.1f pages per "
          "second, output %lld bytes; label job / text floor %.2f\n",
          nRecords, textFloorSeconds, nRecords / textFloorSeconds, (long long)textFloorSize,
          seconds / textFloorSeconds);
    if (bandFloorSeconds > 0)
      printf(
          "band floor, the first page's %d bands sent again on %d pages: %.2f s, %.1f pages per second, "
          "output %lld bytes; label job / band floor %.2f\n",
          (int)g_firstPage.size(), nRecords, bandFloorSeconds, nRecords / bandFloorSeconds, (long long)bandFloorSize,
          seconds / bandFloorSeconds);
  }
  printf("peak working set %.1f MiB (%.1f MiB at start)\n", end.peak / 1048576.0, start.peak / 1048576.0);
  printf("GDI objects: %lu at start, %lu after the first label, %lu after the last, %lu at the end\n",
         (unsigned long)start.gdi, (unsigned long)first.gdi, (unsigned long)last.gdi, (unsigned long)end.gdi);
  printf("user objects: %lu at start, %lu after the first label, %lu after the last, %lu at the end\n",
         (unsigned long)start.user, (unsigned long)first.user, (unsigned long)last.user, (unsigned long)end.user);
  return nResult;
}
