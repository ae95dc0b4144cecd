// The library program's printer record and printer list. A record is set up
// from a Windows printer name or from a model code: it opens the printer,
// takes its driver, port and DEVMODE, finds the driver's capability library
// and asks it for the model, the media and the offsets; it then chooses a
// resolution, measures every medium and computes the page layout. All system
// calls go through the printer system (PrinterSystem.h).
#pragma once

#include "platform/framework/include/framework.h"
#include <windows.h>

#include <vector>

#pragma pack(push, 1)
// One medium: the first 138 bytes are the capability library's media record
// (code 257), then four margins from code 279.
struct LIB_MEDIA_ENTRY {
  WORD id;
  WORD physHeight;    // dots
  WORD heightTenths;  // tenths of a millimetre
  WORD topOffset;     // dots
  WORD printHeight;   // dots
  WORD reserved10;
  char metricName[50];
  char inchName[50];
  WORD physWidth;
  WORD widthTenths;
  WORD leftOffset;
  WORD printWidth;
  WORD reserved120;
  WORD reserved122;
  DWORD flags;
  WORD linkedId;
  BYTE copies;
  WORD driverPaperId;
  BYTE libraryBytes[5];
  DWORD margins[4];  // left, top, right, bottom
};

// A custom medium as the driver keeps it in its private data (150 bytes).
struct LIB_CUSTOM_MEDIA {
  WORD id;
  char name1[64];
  char name2[64];
  WORD linkedId;  // the driver's paper id, replaced by the mapped medium's id
  WORD value;
  WORD width;   // dots
  WORD height;  // dots
  WORD value2;
  WORD copies;
  BYTE rest[8];
};

// A record of capability code 270.
struct LIB_CODE270 {
  BYTE threshold;
  WORD margin;
  BYTE rest[97];
  WORD word;
  BYTE byte;
};
#pragma pack(pop)

static_assert(sizeof(LIB_MEDIA_ENTRY) == 154, "media entry layout");
static_assert(sizeof(LIB_CUSTOM_MEDIA) == 150, "custom media layout");
static_assert(sizeof(LIB_CODE270) == 103, "code-270 record layout");

// Media flags of an entry.
enum {
  LIB_MEDIA_SPECIAL_SIZE = 0x10,
  LIB_MEDIA_NOT_RECOGNISED = 0x100,
  LIB_MEDIA_SHAPE = 0x200,
  LIB_MEDIA_ROUND = 0x1600,
};

// The device information of a record; the model code comes first.
struct LIB_DEVICE_INFO {
  DWORD modelCode;  // code 278; bit 16 while the special-tape variant is used
  std::vector<LIB_MEDIA_ENTRY> media;
  std::vector<LIB_CUSTOM_MEDIA> custom;
  WORD mediaFlags;
  WORD copiesLimit;
  DWORD colour;
  DWORD capability;
  WORD modelKind;
  LONG minWidth, minHeight, maxWidth, maxHeight;  // dots
  LONG margins[4];                                // smallest left, top, right, bottom, dots
  LONG xRes, yRes;
  LIB_CODE270 code270;
};

struct LIB_PAGE_LAYOUT {
  WORD mediaId;
  WORD orientation;  // 1 portrait, 2 landscape
  LONG width, length;
  RECT largest;  // largest margins seen
  int copies;
  RECT printMargins, paperMargins, offsets;
};

enum {
  LIB_PRN_OPENED = 0x01,
  LIB_SETUP_CAPS = 0x01,
  LIB_SETUP_DONE = 0x10,
  LIB_NAME_LEN = 260,
};

class CPrinterInfo {
 public:
  CPrinterInfo();
  virtual ~CPrinterInfo();
  CPrinterInfo(const CPrinterInfo&) = delete;
  CPrinterInfo& operator=(const CPrinterInfo&) = delete;

  // Set-up and queries.
  BOOL SetPrinter(LPCSTR pszName, DWORD nModelCode);
  BOOL SetDevice(LPCSTR pszDevice);
  BOOL OpenPrinterRecord();
  BOOL ReadDeviceCapsDC();
  BOOL GetDeviceCaps();
  BOOL GetPrinterName(LPSTR pszBuffer, int nLength) const;
  LIB_DEVICE_INFO* GetDeviceInfo();
  void FreeDriverData();
  void FreeDevMode();
  DWORD GetModelCode() const { return m_dev.modelCode; }
  DEVMODEA* GetDevMode() const { return m_pDevMode; }

  // Media, resolution and print area.
  BOOL BuildMediaTableFromDriver(BOOL bSplitNames);
  int LookupMediaNames(DWORD nModelCode, LPSTR pszMetric, LPSTR pszInch, WORD* pId) const;
  BOOL MapDriverPaperIds();
  void KeepPlainPapers();
  void KeepCustomPapers();
  void ReadResolutions();
  void SortResolutions();
  void ChooseResolutionByQuality(int nQuality);
  BOOL ChooseResolutionByMedia();
  LONG ToDotsX(LONG v) const;
  LONG ToDotsY(LONG v) const;
  BOOL ReadPrintableArea();
  void ComputeMinMargins();
  void ComputeExtents();
  void ReadCapabilityMedia(const class CCapabilityLibrary& lib);
  BOOL ReadCustomMedia();
  BOOL SetDefaultsWithoutCapabilities();

  // Lookups.
  LIB_MEDIA_ENTRY FindFirstNormalMedia() const;
  LIB_MEDIA_ENTRY FindMediaById(WORD id) const;
  LIB_MEDIA_ENTRY FindMediaBase(WORD id) const;
  LIB_MEDIA_ENTRY FindMediaByDriverId(WORD driverId, int nCopies) const;
  LIB_CUSTOM_MEDIA FindCustomMedia(WORD id) const;
  LIB_CODE270 FindCode270Entry(int nValue) const;
  WORD MediaIdFromDriverId(WORD driverId) const;
  WORD DriverIdFromMediaId(WORD mediaId) const;

  // Driver options, DEVMODE and page layout.
  BOOL BuildOptionMask();
  void ReadDriverOptions();
  DWORD GetOptionFlags() const;
  BOOL SetOptionFlags(DWORD nValue);
  BOOL IsPrivateDataValid() const;
  static const BYTE* FindDriverMarker(const BYTE* pData, int nLength);
  BOOL GetOptionByteOffset(LPCSTR pszDriver, int* pOffset) const;
  BOOL ApplyDevMode(DEVMODEA* pDevMode);
  BOOL RefreshDevMode(DEVMODEA* pDevMode);
  BOOL RepairDevMode();
  BOOL UpdateLayout();
  BOOL ComputePageLayout();

  // The driver-private part of the DEVMODE (null without one).
  BYTE* PrivateData() const;
  int PrivateSize() const;

  // State.
  DWORD m_state;
  char m_szRequested[LIB_NAME_LEN];
  char m_szDevice[LIB_NAME_LEN];
  char m_szDriver[LIB_NAME_LEN];
  char m_szPort[LIB_NAME_LEN];
  char m_szSpare[LIB_NAME_LEN];
  char m_szServer[LIB_NAME_LEN];
  SIZE m_minExtent, m_maxExtent;  // tenths of a millimetre
  WORD m_orientationAngle;
  DWORD m_maxCopies;
  DWORD m_dmFields;
  DWORD m_devModeSize;
  HGLOBAL m_hDevMode;
  DEVMODEA* m_pDevMode;
  WORD m_osKind;
  LONG m_xRes, m_yRes;
  std::vector<POINT> m_resolutions;
  BYTE m_miniType;
  DWORD m_miniValue;
  DWORD m_setupFlags;
  char m_szInfoDll[LIB_NAME_LEN];
  LIB_PAGE_LAYOUT m_layout;
  DWORD m_currentMediaFlags;
  DWORD m_optionMask, m_optionValue, m_effectiveOptions;
  DWORD m_modelFlags;
  std::vector<LIB_CODE270> m_code270;
  POINT m_offset, m_offset2;
  int m_copies;
  WORD m_modelKind;
  LIB_DEVICE_INFO m_dev;

 private:
  int AskFindInfoDll(LPSTR pszFile, int cbFile) const;
};

class CPrinterList {
 public:
  CPrinterList();
  ~CPrinterList();
  CPrinterList(const CPrinterList&) = delete;
  CPrinterList& operator=(const CPrinterList&) = delete;

  void AddPrinter(CPrinterInfo* pInfo);
  void SetCurrent(const CPrinterInfo* pInfo);
  BOOL GetCurrentName(CString& name) const;
  CPrinterInfo* Find(LPCSTR pszName, DWORD nModelCode) const;
  CPrinterInfo* FindOrCreate(LPCSTR pszName, DWORD nModelCode);
  BOOL EnumerateTransferPrinters();
  BOOL SelectPrinter(LPCSTR pszName, BOOL bFallBack);
  void RemoveAll();
  int GetCount() const { return (int)m_printers.size(); }
  CPrinterInfo* GetAt(int i) const { return m_printers[i]; }

  std::vector<CPrinterInfo*> m_printers;
  BOOL m_bRememberOptions;
  CString m_currentName;
  WORD m_currentModel;
};

// The program's printer list.
CPrinterList& GetPrinterList();

// Whether the transfer library takes the printer; handed down by the transfer
// layer (no answer: every printer is taken).
typedef BOOL (*PFN_TRANSFER_SUPPORTED)(LPCSTR pszPrinter);
void SetTransferSupportedHook(PFN_TRANSFER_SUPPORTED pfn);

// Free functions.
int GetMiniDriverType(CPrinterInfo* pInfo, LPCSTR pszDriver);
int FindInfoDll(BOOL bView64, LPCSTR pszDriver, LPSTR pszFile, int cbFile);
int GetDriverInfoDll(LPCSTR pszPrinter, LPSTR pszFile);
void* LoadCapabilityLibrary(LPCSTR pszFile);
DWORD GetInboxVersion(LPCSTR pszKey);

struct LIB_PRINTER_TRIPLE {
  CString name, second, library;
};
enum { LIB_ENUM_PLAIN = 1, LIB_ENUM_LABEL = 2, LIB_ENUM_DEFAULT = 4 };
int EnumLabelPrinters(DWORD nFlags, std::vector<LIB_PRINTER_TRIPLE>* pOut);
BOOL FindPrinterByModel(DWORD nModelCode, LPSTR pszName, int nSize, LPCSTR pszPreferred);
DWORD NormalizeModelCode(DWORD nCode);
BOOL GetDefaultPrinter(CString& name, CString& port);
BOOL IsLabelPrinterName(LPCSTR pszName);
BOOL IsForeignDriverName(LPCSTR pszName);
CString GetSpecialTapeSuffix();
CString AppendSpecialTapeSuffix(LPCSTR pszName);
CString RemoveSpecialTapeSuffix(LPCSTR pszName);
BOOL HasSpecialTapeSuffix(LPCSTR pszName);
int GetOsKind();
BOOL IsWow64();

// The registry company key the program runs under (string 3528 of the
// resource library, "Dorvane Industries, Ltd." when missing).
CString GetCompanyKey();
