// One Windows printer as the editor knows it: its names and port, a private
// copy of its DEVMODE (public part and driver-private part), the driver's
// standard capabilities, what the driver's capability library says (model
// code, model flag word, media), the flag words derived from them, the media
// list and the page block that ties the printer to a layout sheet.
//
// Every driver and spooler call goes through the printer-driver seam
// (editor/printing/PrinterDriver.h).
#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

#include "devcaps/DvWxMif.h"

#pragma pack(push, 1)

// The page as the printer prints it, copied whole between the record and its
// callers. Sizes in printer dots; the printable rectangles hold the widths of
// the non-printable borders (left, top, right, bottom).
struct PRINTER_PAGE {
  WORD wReserved;
  WORD wMediaId;      // a driver media option id when the option mask bit is used
  WORD wOrientation;  // 1 portrait, 2 landscape
  INT32 nWidth;
  INT32 nLength;
  RECT rcMargins;
  INT32 nLaneFilter;        // lane filter of the size searches
  RECT rcShiftedPrintable;  // printable rectangle moved by the code 275 answer
  RECT rcPrintable;
  RECT rcOrigin;  // the code 274 answer as a point (x, y, x, y)
  DWORD dwReserved;
  DWORD dwMediaFlags;
  WORD wExtra;
};

// One medium. The first 138 bytes have the capability library's
// DEVCAPS_MEDIA_OUT layout; the driver paper id sits in the bytes the
// library leaves alone (131), the shape rectangle follows.
struct PRINTER_MEDIA {
  WORD wId;
  WORD nLength;  // dots
  WORD nLengthTenthMm;
  WORD nEndMargin;        // dots, top and bottom
  WORD nPrintableLength;  // dots
  WORD wBandWidth;
  char szMetricName[50];
  char szInchName[50];
  WORD nWidth;  // dots
  WORD nWidthTenthMm;
  WORD nSideMargin;      // dots, left and right
  WORD nPrintableWidth;  // dots
  WORD nPrintableWidthTenthMm;
  WORD nPrintableLengthTenthMm;
  DWORD dwFlags;
  WORD wBaseId;
  BYTE nLanes;
  WORD wDriverPaper;  // DC_PAPERS value, goes into dmPaperSize
  BYTE bReserved[5];
  RECT rcShape;  // from the library's extras or the name tables; empty otherwise
};

// A driver media option as the driver-private data lists it (150-byte stride;
// the named fields take 144 bytes).
struct DRIVER_MEDIA_OPTION {
  WORD wId;
  char szName[64];
  char szName2[64];
  WORD wMediaId;
  WORD wLength;  // dots
  WORD wWidth;   // dots
  WORD wKept1;
  WORD wKept2;
  WORD wLanes;
  WORD wKept3;
  BYTE bReserved[6];
};

// A margin step of capability code 270.
typedef DEVCAPS_MARGIN_STEP MARGIN_STEP;

#pragma pack(pop)

static_assert(sizeof(PRINTER_PAGE) == 92, "PRINTER_PAGE is packed to 92 bytes");
static_assert(offsetof(PRINTER_PAGE, dwReserved) == 82, "the u32 at 82");
static_assert(sizeof(PRINTER_MEDIA) == 154, "a media record is 154 bytes");
static_assert(offsetof(PRINTER_MEDIA, wDriverPaper) == 131, "driver paper id at 131");
static_assert(offsetof(PRINTER_MEDIA, nLanes) == offsetof(DEVCAPS_MEDIA_OUT, bCopies), "media record head");
static_assert(sizeof(DRIVER_MEDIA_OPTION) == 150, "driver media options have a 150-byte stride");
static_assert(sizeof(MARGIN_STEP) == 103, "margin steps are 103 bytes");

// Change-mask bits of CPrinterInfo::ApplyPage.
enum {
  PAGE_CHANGE_MEDIA = 0x1,
  PAGE_CHANGE_WIDTH = 0x2,
  PAGE_CHANGE_LENGTH = 0x4,
  PAGE_CHANGE_MARGINS = 0x8,
  PAGE_CHANGE_ORIENTATION = 0x10,
  PAGE_CHANGE_DRIVER_OPTION = 0x100,
  PAGE_CHANGE_SIZE_ITEM = 0x200  // the lane filter (labels across)
};

// Media flags of a medium.
enum {
  MEDIA_FIXED_LENGTH = 0x8,
  MEDIA_DIE_CUT = 0x10,
  MEDIA_SHEET_KIND_16 = 0x20,
  MEDIA_SHEET_KIND_138 = 0x40,
  MEDIA_UNKNOWN = 0x100,
  MEDIA_ROUND = 0x200
};

// The model block (CPrinterInfo::GetDriverExtra) read by field name. The
// media and the driver media options are reached through the record.
struct PRINTER_MODEL {
  DWORD dwModelCode;    // two ASCII characters; bit 16 special-tape mode; 0 without a library
  WORD wSheetFeatures;  // change-mask bits the user may change (0x200: a medium with lanes)
  WORD wCopiesLimit;    // at most 32000
  DWORD dwColorCount;
  DWORD dwFeatures;  // print-time feature word (0x4 variable length, 0x20 copies, ...)
  WORD wSeriesKind;  // copy of the series kind: 10, 2 or 0
  // The minimum-length flag: set when the printer has a minimum length
  // (the size range's minimum length is above 0); nMinLength is that
  // length in dots (y resolution).
  BYTE bMinLength;
  INT32 nMinLength;
};

// The special-tape suffix on printer names: "(" + string 12157 + ")", or
// "(Special Tape)" when that string is missing or empty.
void AddSpecialTapeSuffix(char* pszName, size_t nSize);
void RemoveSpecialTapeSuffix(char* pszName);
BOOL HasSpecialTapeSuffix(LPCSTR pszName);

class CPrinterInfo {
 public:
  CPrinterInfo();
  virtual ~CPrinterInfo();

  // Printer record.
  int SetPrinter(LPCSTR pszName, DWORD dwModelCode);
  int RefreshIfSame(LPCSTR pszName);
  CPrinterInfo* Clone() const;
  void CopyFrom(const CPrinterInfo& other);
  void FreeDriverData();
  int GetPrinterName(LPSTR pszBuffer, WORD nSize) const;
  int GetPortName(LPSTR pszBuffer, WORD nSize) const;
  DEVMODEA* GetDevMode() const;
  const PRINTER_MODEL* GetDriverExtra() const;
  HDC CreateDC();
  int ShowDriverProperties(HWND hParent);
  void GetResolution(int* px, int* py) const;
  int DotsFromTenthMm(int nValue, BOOL bY) const;
  int TenthMmFromDots(int nValue, BOOL bY) const;
  int SetCopies(int n);
  DWORD GetCapabilityFlags() const;
  DWORD GetOptionFlags() const;
  int SetOptionFlags(DWORD dwFlags);
  POINT GetBandCorrection(HDC hDC) const;
  BOOL ApplyDevMode(DEVMODEA* pDevMode);
  BOOL IsSetUp() const { return (m_dwSetupState & 0x10) != 0; }

  // Capability library binding and driver data.
  BYTE GetMiniDriverType(LPCSTR pszDriverName);
  int GetDeviceCaps();
  int RefreshLibraryMedia();
  void ReadOptionWord();
  void WritePrivateData();
  void ReadDriverMediaOptions();
  DRIVER_MEDIA_OPTION FindDriverOption(WORD wId) const;
  WORD GetOptionBaseMedia(WORD wOptionId) const;
  MARGIN_STEP FindMarginStep(int a, int b) const;
  MARGIN_STEP FindMarginStepByKind(int a) const;
  // The driver-private layout in use: 'S' signature, 'A', 'B' or 0.
  int GetPrivateLayout(BOOL bWriting) const;
  BOOL IsLayoutAValid() const;

  // Media list.
  int LookupMedia(DWORD dwModelCode, LPSTR pszMetric, LPSTR pszInch, WORD* pwId) const;
  int ReadDriverMedia(BOOL bSplit);
  int ReadLibraryMedia(PFN_MYDEVICECAPABILITIES pfn);
  void MapDriverPaperIds();
  int MeasureMedia();
  void GuessResolution();
  PRINTER_MEDIA FindMediaRecord(WORD wId) const;   // an empty record (id 0) when none
  const PRINTER_MEDIA* FindMedia(WORD wId) const;  // NULL when none
  const PRINTER_MEDIA& FindMediaBase(WORD wId) const;
  const PRINTER_MEDIA& FindMediaCopy(WORD wBaseId, int nLanes) const;
  PRINTER_MEDIA FindFirstKnownMedia() const;
  WORD FindMediaIdBySize(int nWidth, int nLength) const;
  int FindNearestMedia(int nWidth, int nLength, DWORD dwFlags, int nMode, PRINTER_MEDIA* pOut, int nLanes) const;
  WORD FindMediaForSheet(int nWidth, int nLength, int nSheetKind) const;
  int GetMediaName(LPSTR pszOut, int nSize, BOOL bInch, int nWidth, int nLength, int nLanes, WORD wId) const;
  WORD MediaIdFromDriverPaper(WORD wPaper) const;
  WORD DriverPaperFromMediaId(WORD wId) const;
  int GetMediaCount() const { return (int)m_media.size(); }
  const PRINTER_MEDIA* GetMedia(int i) const;
  // The sheet's media text: a fixed medium's name, else the size.
  void DescribeMedia(LPSTR pszText, int nSize, BOOL bInches, int nWidth, int nLength, int nCopies, WORD wId) const;

  // Page block.
  int GetPage(PRINTER_PAGE* pPage, int nKind);
  int ApplyPage(UINT nMask, PRINTER_PAGE* pPage);
  int ValidatePage(UINT nMask, PRINTER_PAGE* pPage) const;
  void ReadPageFromDevMode();
  void RebuildPage();
  void WritePageToPrivateData();
  int GetMinimumLength(WORD wId) const;
  int SetResolution(int x, int y);
  HDC ResetDC(HDC hDC, int nLength, int nKind);
  // Puts back the DEVMODE and page block the record had before the first
  // ResetDC since the last call: a job's page lengths and cut modes are
  // the job's own, and the roll's current length (from which the next
  // job's automatic length starts) stays what the page set-up made it.
  void RestorePageAfterJob();
  POINT GetPrintableOrigin() const;

  // Base part, in order.
  DWORD m_dwState;  // bit 0: holds a printer
  char m_szDisplayName[260];
  char m_szPrinterName[260];
  char m_szDriverName[260];
  char m_szPortName[260];
  POINT m_ptMinExtent;  // 0.1 mm
  POINT m_ptMaxExtent;  // 0.1 mm
  WORD m_wRotation;
  DWORD m_dwMaxCopies;
  DWORD m_dwDevModeFields;
  DWORD m_dwDevModeSize;
  DEVMODEA* m_pDevMode;  // owned
  char m_szServerName[260];
  POINT m_ptResolution;
  BYTE m_bMiniDriverType;
  DWORD m_dwMiniDriverValue;
  std::vector<POINT> m_resolutions;  // sorted by x times y

  // Full record.
  DWORD m_dwSetupState;  // bit 0 driver data read, bit 4 set up
  char m_szInfoDll[260];
  PRINTER_PAGE m_page;
  DWORD m_dwCapabilities;
  DWORD m_dwOptions;
  DWORD m_dwEffectiveOptions;
  DWORD m_dwModelFlags;
  std::vector<MARGIN_STEP> m_marginSteps;
  DWORD m_dwOffset274[2];  // low word, high word
  DWORD m_dwOffset275[2];
  WORD m_wLaneCount;
  WORD m_wSeriesKind;
  DWORD m_dwPageChanged;
  DWORD m_dwDCReset;
  PRINTER_MODEL m_model;
  std::vector<PRINTER_MEDIA> m_media;
  std::vector<DRIVER_MEDIA_OPTION> m_options;
  RECT m_rcSizeRange;        // dots: min width, min length, max width, max length
  RECT m_rcSmallestOffsets;  // dots, over all media
  POINT m_ptResolutionCopy;
  MARGIN_STEP m_lastMarginStep;
  INT32 m_nLengthAdjust;

 private:
  CPrinterInfo(const CPrinterInfo&);
  CPrinterInfo& operator=(const CPrinterInfo&);
  BOOL ReadSpooler();
  BOOL ReadStandardCaps();
  void ChooseResolution(int nCount);
  BOOL RepairPerUserDevMode();
  void ApplyModelFlags();
  void ApplyLibraryDefaults();
  void ComputeSizeRange();
  void FinishSetup();
  void ReadModelDependentData();
  void ScaleForResolution(int xOld, int yOld, int xNew, int yNew);
  void ApplyPageInMemory(UINT m, PRINTER_PAGE* b);
  BYTE* PrivateData() const;
  DWORD PrivateSize() const;
  int FindSignature() const;
  const PRINTER_MEDIA& MediaRef(WORD wId) const;
  void ApplyPrintKindBits(int nKind);
  BOOL IsDriverRk21x() const;

  // The DEVMODE and page block before the job's first ResetDC (empty when
  // none is kept). A page set-up other than ResetDC's own drops them: the
  // record's page is then what that set-up made it.
  std::vector<BYTE> m_jobDevMode;
  PRINTER_PAGE m_jobPage;
  BOOL m_bInResetDC = FALSE;
};

// A model code whose low byte is '0' and high byte one of 'O'..'S' is
// compared with its low byte replaced by '4'.
DWORD NormalizeModelCode(DWORD dwCode);
// Dots from tenths of a millimetre and back, to the nearest integer.
int DotsFromTenthMmAt(int nTenthMm, int nResolution);
int TenthMmFromDotsAt(int nDots, int nResolution);
