// Speed of the merge road of barcodes: per record a Code 128 and a QR Code
// object bound to a field take the record's value (MergeField, which
// rebuilds the symbol) and are drawn into a 600-dpi one-bit bitmap as the
// printer gets them. Reports records per second.
// Usage: editor_barcode_bench [records]
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include "editor/database/DBFieldSet.h"
#include "editor/database/DBMerge.h"
#include "editor/objects/barcode/BcdObj.h"
#include "editor/objects/barcode/BcdPanel.h"
#include "platform/common/ProcAddress.h"

namespace {

BOOL BenchAvailable() { return TRUE; }

// A merge source whose one field holds the current record's value.
class CBenchRecords : public CDBMerge {
 public:
  CString GetFieldText(const CDBFieldItem*, int, BOOL) override { return m_strValue; }
  CString m_strValue;
};

}  // namespace

int main(int argc, char** argv) {
  const int nRecords = argc > 1 ? atoi(argv[1]) : 1000;
  if (HMODULE hRes = LoadLibraryA("Wxres42.dll")) AfxSetResourceHandle(hRes);
  CoInitialize(NULL);
  if (HMODULE hControl = LoadLibraryA("qrmaker.dll")) {
    using PFN_REGISTER = HRESULT(STDAPICALLTYPE*)();
    PFN_REGISTER pfn = GetProcAs<PFN_REGISTER>(hControl, "DllRegisterServer");
    if (pfn) pfn();
  }
  CBcdPanel* pPanel = new CBcdPanel;
  AddToPanelList(pPanel);
  SetBarcodeAvailableCheck(BenchAvailable);
  if (!pPanel->m_engineLoaded || !pPanel->m_qrAvailable) {
    printf("the engine or the encoder control is missing\n");
    return 1;
  }

  CDBFieldItem field;
  CBenchRecords records;
  RECT rcLinear = {72, 72, 1440, 432}, rc2D = {72, 500, 400, 828};
  CBcdObj linear(rcLinear), matrix(rc2D);
  linear.m_settings.m_nProtocol = 7;
  linear.m_settings.m_nLengthAuto = 1;
  matrix.m_settings.m_nProtocol = 783;
  linear.m_pField = matrix.m_pField = &field;

  // A 3 x 2 inch label at 600 dots per inch.
  const int nDpi = 600, nWidth = 1800, nHeight = 1200;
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
  HDC hdc = CreateCompatibleDC(NULL);
  void* pBits = NULL;
  HBITMAP hbm = CreateDIBSection(hdc, (BITMAPINFO*)&bmi, DIB_RGB_COLORS, &pBits, NULL, 0);
  HGDIOBJ hOld = SelectObject(hdc, hbm);
  SetMapMode(hdc, MM_ANISOTROPIC);
  SetWindowExtEx(hdc, 720, 720, NULL);
  SetViewportExtEx(hdc, nDpi, nDpi, NULL);
  CDC dc;
  dc.Attach(hdc);
  dc.m_bPrinting = TRUE;

  int nBuilt = 0;
  LARGE_INTEGER freq, t0, t1;
  QueryPerformanceFrequency(&freq);
  QueryPerformanceCounter(&t0);
  for (int i = 0; i < nRecords; ++i) {
    records.m_strValue.Format("WX-%06d", i);
    linear.MergeField(&records, FALSE);
    matrix.MergeField(&records, FALSE);
    nBuilt += (linear.GetStatus() == 7) + (matrix.GetStatus() == 783);
    PatBlt(hdc, 0, 0, 2160, 1440, WHITENESS);
    linear.Draw(&dc, 0x20020 | WXDRAW_BOUNDSYMBOL);
    matrix.Draw(&dc, 0x20020 | WXDRAW_BOUNDSYMBOL);
  }
  GdiFlush();
  QueryPerformanceCounter(&t1);
  const double seconds = (double)(t1.QuadPart - t0.QuadPart) / (double)freq.QuadPart;
  printf("%d records, %d symbols built, %.2f s, %.1f records per second\n", nRecords, nBuilt, seconds,
         seconds > 0 ? nRecords / seconds : 0.0);

  dc.Detach();
  SelectObject(hdc, hOld);
  DeleteObject(hbm);
  DeleteDC(hdc);
  linear.m_pField = matrix.m_pField = NULL;
  SetBarcodeAvailableCheck(NULL);
  DeleteAllPanels();
  return nBuilt == 2 * nRecords ? 0 : 1;
}
