// One Windows printer as the editor knows it: its names, its DEVMODE, the
// resolution in use, the model block (model code, media, feature words) and
// the page block that ties the printer to a layout sheet.
//
// This is the record's first form: it reads the spooler's names, DEVMODE,
// resolutions and standard paper list, and applies page requests to its own
// page block. The capability library, the driver-private data layouts and
// the driver round trip of a page are added by the printing subsystem.
#pragma once

#include <windows.h>

#include <vector>

// The page as the printer prints it. Sizes in printer dots; the printable
// rectangle and the shifted printable rectangle hold the non-printable
// widths of the four sides (left, top, right, bottom).
struct PRINTER_PAGE {
  WORD wReserved;
  WORD wMediaId;
  WORD wOrientation;  // 1 portrait, 2 landscape
  INT32 nWidth;
  INT32 nLength;
  RECT rcMargins;
  INT32 nLaneFilter;  // labels side by side across the medium
  RECT rcShiftedPrintable;
  RECT rcPrintable;
  RECT rcOrigin;  // (x, y, x, y)
  DWORD dwReserved;
  DWORD dwMediaFlags;
  WORD wExtra;
};

// Change-mask bits of CPrinterInfo::ApplyPage.
enum {
  PAGE_CHANGE_MEDIA = 0x1,
  PAGE_CHANGE_WIDTH = 0x2,
  PAGE_CHANGE_LENGTH = 0x4,
  PAGE_CHANGE_MARGINS = 0x8,
  PAGE_CHANGE_ORIENTATION = 0x10,
  PAGE_CHANGE_DRIVER_OPTION = 0x100,
  PAGE_CHANGE_SIZE_ITEM = 0x200
};

// Media flags of a medium.
enum { MEDIA_FIXED_LENGTH = 0x8, MEDIA_DIE_CUT = 0x10, MEDIA_UNKNOWN = 0x100, MEDIA_ROUND = 0x200 };

// One medium the printer takes.
struct PRINTER_MEDIA {
  WORD wId;
  INT32 nLength;  // dots
  INT32 nLengthTenthMm;
  INT32 nEndMargin;        // dots, top and bottom
  INT32 nPrintableLength;  // dots
  char szMetricName[50];
  char szInchName[50];
  INT32 nWidth;  // dots
  INT32 nWidthTenthMm;
  INT32 nSideMargin;      // dots, left and right
  INT32 nPrintableWidth;  // dots
  DWORD dwFlags;
  WORD wBaseId;
  BYTE nLanes;
  WORD wDriverPaper;  // DC_PAPERS value
  RECT rcShape;       // hole or shape insets in dots, empty when none
};

// The model block: what the printer's model says about it. Reached through
// CPrinterInfo::GetDriverExtra while the record is set up.
struct PRINTER_MODEL {
  DWORD dwModelCode;    // two ASCII characters, e.g. 0x5030; 0 without
  WORD wSheetFeatures;  // change-mask bits the user may change
  WORD wCopiesLimit;
  DWORD dwColorCount;
  DWORD dwFeatures;  // 0x04 variable length, 0x20 copies, 0x1000, 0x10000 resolution option
  WORD wSeriesKind;  // kind of the current medium: 0/4 tape, 2 default, 10 stamp
  BYTE bMinLength;   // a minimum length applies
  INT32 nMinLength;  // dots
};

class CPrinterInfo {
 public:
  CPrinterInfo();
  virtual ~CPrinterInfo();

  // Reads the printer from the spooler; 1 when the record now describes it.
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

  void GetResolution(int* px, int* py) const;
  int DotsFromTenthMm(int nValue, BOOL bY) const;
  int TenthMmFromDots(int nValue, BOOL bY) const;
  int SetCopies(int n);
  DWORD GetCapabilityFlags() const;
  DWORD GetOptionFlags() const;
  int SetOptionFlags(DWORD dwFlags);

  // Media lookups.
  const PRINTER_MEDIA* FindMedia(WORD wId) const;
  int GetMediaCount() const { return (int)m_media.size(); }
  const PRINTER_MEDIA* GetMedia(int i) const;
  void DescribeMedia(LPSTR pszText, int nSize, BOOL bInches, int nWidth, int nLength, int nCopies, WORD wId) const;

  // The page block.
  int GetPage(PRINTER_PAGE* pPage, int nKind) const;
  int ApplyPage(UINT nMask, PRINTER_PAGE* pPage);
  int ValidatePage(UINT nMask, PRINTER_PAGE* pPage) const;
  int GetMinimumLength(WORD wId) const;
  int SetResolution(int x, int y);
  POINT GetPrintableOrigin() const;

  BOOL IsSetUp() const { return (m_dwSetupState & 0x10) != 0; }

  // Fields, in the order of the record.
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
  std::vector<POINT> m_resolutions;

  DWORD m_dwSetupState;  // bit 0 driver data read, bit 4 set up
  PRINTER_PAGE m_page;
  DWORD m_dwCapabilities;
  DWORD m_dwOptions;
  DWORD m_dwModelFlags;
  WORD m_wLaneCount;
  WORD m_wSeriesKind;
  PRINTER_MODEL m_model;
  std::vector<PRINTER_MEDIA> m_media;
  RECT m_rcSizeRange;  // dots: min width, min length, max width, max length
  INT32 m_nLengthAdjust;

 private:
  CPrinterInfo(const CPrinterInfo&);
  CPrinterInfo& operator=(const CPrinterInfo&);
  BOOL ReadSpooler();
  void ReadStandardMedia();
  void RebuildPage();
  void ScaleForResolution(int xOld, int yOld, int xNew, int yNew);
};

// A model code whose low byte is '0' and high byte one of 'O'..'S' is
// compared with its low byte replaced by '4'.
DWORD NormalizeModelCode(DWORD dwCode);
