/*
 * Sets up one printer record and owns the DEVMODE block behind it. SetPrinter drives the work: it
 * settles the name, has SetDevice open the printer and read the driver's capabilities, then lets
 * GetDeviceCaps question the capability library, and finally computes extents and layout. The
 * steps share the DEVMODE pointer, handle and size, and the order matters because the later
 * questions are put with that DEVMODE. m_state tells whether the printer is open, while
 * m_setupFlags tells whether library data is present and the set-up is complete.
 */
#include "library/printer/PrinterInfo.h"

#include <string.h>

#include "library/printer/PrinterSystem.h"

namespace {

BOOL g_bWow64 = FALSE;

void CopyName(char* pDest, LPCSTR pszSource) { lstrcpynA(pDest, pszSource ? pszSource : "", LIB_NAME_LEN); }

// Reads a little-endian word byte by byte, because the driver's private data need not be aligned.
WORD GetWordAt(const BYTE* p, int nOffset) { return (WORD)(p[nOffset] | (p[nOffset + 1] << 8)); }

void SetWordAt(BYTE* p, int nOffset, WORD w) {
  p[nOffset] = (BYTE)w;
  p[nOffset + 1] = (BYTE)(w >> 8);
}

}  // namespace

CPrinterInfo::CPrinterInfo()
    : m_state(0),
      m_orientationAngle(0),
      m_maxCopies(0),
      m_dmFields(0),
      m_devModeSize(0),
      m_hDevMode(NULL),
      m_pDevMode(NULL),
      m_xRes(0),
      m_yRes(0),
      m_miniType(0),
      m_miniValue(0),
      m_setupFlags(0),
      m_currentMediaFlags(0),
      m_optionMask(0),
      m_optionValue(0),
      m_effectiveOptions(0),
      m_modelFlags(0),
      m_copies(1),
      m_modelKind(0) {
  m_szRequested[0] = m_szDevice[0] = m_szDriver[0] = m_szPort[0] = m_szSpare[0] = m_szServer[0] = 0;
  m_szInfoDll[0] = 0;
  m_minExtent.cx = m_minExtent.cy = m_maxExtent.cx = m_maxExtent.cy = 0;
  ZeroMemory(&m_layout, sizeof(m_layout));
  m_offset.x = m_offset.y = m_offset2.x = m_offset2.y = 0;
  m_dev.modelCode = 0;
  m_dev.mediaFlags = 0;
  m_dev.copiesLimit = 0;
  m_dev.colour = 0;
  m_dev.capability = 0;
  m_dev.modelKind = 0;
  m_dev.minWidth = m_dev.minHeight = m_dev.maxWidth = m_dev.maxHeight = 0;
  ZeroMemory(m_dev.margins, sizeof(m_dev.margins));
  m_dev.xRes = m_dev.yRes = 0;
  ZeroMemory(&m_dev.code270, sizeof(m_dev.code270));
  m_osKind = (WORD)::GetOsKind();
  g_bWow64 = GetLibPrinterSystem()->IsWow64();
}

CPrinterInfo::~CPrinterInfo() { FreeDriverData(); }

// The DEVMODE states its own sizes, so they are checked against the allocated block first: with
// dmSize 156 and 100 extra bytes, a block of 256 passes and one of 255 gives NULL. The pointer
// reaches into the block and ends with it.
BYTE* CPrinterInfo::PrivateData() const {
  if (!m_pDevMode || m_pDevMode->dmDriverExtra == 0) return NULL;
  if ((DWORD)m_pDevMode->dmSize + m_pDevMode->dmDriverExtra > m_devModeSize) return NULL;
  return (BYTE*)m_pDevMode + m_pDevMode->dmSize;
}

int CPrinterInfo::PrivateSize() const { return PrivateData() ? m_pDevMode->dmDriverExtra : 0; }

int CPrinterInfo::AskFindInfoDll(LPSTR pszFile, int cbFile) const {
  int n = FindInfoDll(FALSE, m_szDriver, pszFile, cbFile);
  if (n == 0 && g_bWow64) n = FindInfoDll(TRUE, m_szDriver, pszFile, cbFile);
  return n;
}

// Fails only without a name and code or when SetDevice fails; a printer without a capability
// library is still set up, with defaults. LIB_SETUP_DONE is cleared first, so it stays off after a
// failure.
BOOL CPrinterInfo::SetPrinter(LPCSTR pszName, DWORD nModelCode) {
  if (!pszName || (!*pszName && !nModelCode)) return FALSE;
  m_setupFlags &= ~LIB_SETUP_DONE;
  WORD special = 0;
  BOOL bFound = FALSE;
  if (nModelCode) {
    char found[LIB_NAME_LEN] = "";
    bFound = FindPrinterByModel(nModelCode, found, LIB_NAME_LEN, pszName);
    if (bFound) {
      CopyName(m_szRequested, found);
      special = (nModelCode & 0x10000) ? 4 : 0;
    }
  }
  if (!bFound) {
    CopyName(m_szRequested, pszName);
    special = HasSpecialTapeSuffix(pszName) ? 4 : 0;
  }
  if (!SetDevice(RemoveSpecialTapeSuffix(m_szRequested))) return FALSE;

  char file[LIB_NAME_LEN] = "";
  // The word at offset 8 selects the special tape (4) or not (0), so at least 10 private bytes are
  // needed. PrivateSize is 0 without private data, which also covers a null pointer.
  if (AskFindInfoDll(file, sizeof(file)) == 2 && m_miniType == 0 && PrivateSize() >= 10) {
    BYTE* p = PrivateData();
    if (GetWordAt(p, 8) != special) {
      SetWordAt(p, 8, special);
      if (special == 4 && !HasSpecialTapeSuffix(m_szRequested))
        CopyName(m_szRequested, AppendSpecialTapeSuffix(m_szRequested));
      // Bit 4 of the word at offset 2 is set only while the changed DEVMODE is applied and is
      // cleared again below. The resolutions and extents are then read anew, and the private
      // pointer is fetched again in case the block has changed.
      SetWordAt(p, 2, (WORD)(GetWordAt(p, 2) | 4));
      ApplyDevMode(m_pDevMode);
      m_resolutions.clear();
      ReadDeviceCapsDC();
      p = PrivateData();
      if (p && PrivateSize() >= 4) SetWordAt(p, 2, (WORD)(GetWordAt(p, 2) & ~4));
    }
  }

  // A record can be set up more than once. GetDeviceCaps writes the offsets only when the library
  // answers, so old values would otherwise survive.
  ZeroMemory(&m_layout, sizeof(m_layout));
  m_offset.x = m_offset.y = m_offset2.x = m_offset2.y = 0;
  m_optionMask = m_optionValue = m_effectiveOptions = 0;
  m_modelFlags = 0;
  m_modelKind = 0;
  m_copies = 0;
  m_dev.custom.clear();

  if (GetDeviceCaps()) {
    m_setupFlags |= LIB_SETUP_CAPS;
    if (!m_dev.media.empty()) {
      if (m_miniType == 2) m_miniType = 1;
      if (m_miniType == 5) m_miniType = 4;
      if (m_miniType) {
        MapDriverPaperIds();
        ReadPrintableArea();
        if (!m_xRes || !m_yRes) ChooseResolutionByMedia();
      }
    } else if (BuildMediaTableFromDriver(TRUE)) {
      if (!m_xRes || !m_yRes) ChooseResolutionByMedia();
    }
    ReadCustomMedia();
    ReadDriverOptions();
  } else {
    SetDefaultsWithoutCapabilities();
  }

  m_dev.xRes = m_xRes;
  m_dev.yRes = m_yRes;
  // The limit is a WORD, so it is capped before the cast: 99999 copies become 32000, where the
  // cast alone would give 34463.
  m_dev.copiesLimit = (WORD)(m_maxCopies > 32000 ? 32000 : m_maxCopies);
  if (m_maxCopies > 1 && (m_dmFields & DM_COPIES)) m_dev.capability |= 0x20;
  if (m_orientationAngle) m_dev.mediaFlags |= 0x10;

  ComputeExtents();
  ComputePageLayout();
  m_setupFlags |= LIB_SETUP_DONE;
  return TRUE;
}

BOOL CPrinterInfo::SetDevice(LPCSTR pszDevice) {
  CopyName(m_szDevice, pszDevice);
  if (!OpenPrinterRecord()) return FALSE;
  m_state |= LIB_PRN_OPENED;
  return ReadDeviceCapsDC();
}

BOOL CPrinterInfo::OpenPrinterRecord() {
  CLibPrinterHandle printer;
  if (!printer.Open(m_szDevice)) return FALSE;
  std::vector<BYTE> info = ReadPrinterInfo(printer.Get(), 2);
  if (info.size() < sizeof(PRINTER_INFO_2A)) return FALSE;
  const PRINTER_INFO_2A* p2 = (const PRINTER_INFO_2A*)&info[0];
  CopyName(m_szDriver, p2->pDriverName);
  CopyName(m_szPort, p2->pPortName);
  CopyName(m_szServer, p2->pServerName);
  // With no buffers and mode 0 this call returns the size of the driver's DEVMODE, private part
  // included.
  LONG size = GetLibPrinterSystem()->DocumentProperties(printer.Get(), m_szDevice, NULL, NULL, 0);
  printer.Close();
  // The cast keeps the comparison signed, so that a negative error result is rejected as well.
  if (size < (LONG)sizeof(DEVMODEA) - 64) return FALSE;
  // Also clears LIB_PRN_OPENED and the resolutions, which is why the flag is set only after the
  // new block is in place.
  FreeDevMode();
  m_hDevMode = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (!m_hDevMode) return FALSE;
  m_pDevMode = (DEVMODEA*)::GlobalLock(m_hDevMode);
  if (!m_pDevMode) {
    ::GlobalFree(m_hDevMode);
    m_hDevMode = NULL;
    return FALSE;
  }
  m_devModeSize = size;
  m_state |= LIB_PRN_OPENED;
  if (m_szDriver[0]) GetMiniDriverType(this, m_szDriver);
  return RefreshDevMode(m_pDevMode);
}

// Only a failed DC_FIELDS query makes this fail; the other queries fall back to zero or leave
// their field as it was.
BOOL CPrinterInfo::ReadDeviceCapsDC() {
  ILibPrinterSystem* sys = GetLibPrinterSystem();
  int n = sys->DeviceCapabilities(m_szDevice, m_szPort, DC_FIELDS, NULL, m_pDevMode);
  if (n == -1) return FALSE;
  m_dmFields = (DWORD)n;
  ReadResolutions();
  n = sys->DeviceCapabilities(m_szDevice, m_szPort, DC_MAXEXTENT, NULL, m_pDevMode);
  // The width is in the low word and the height in the high word: 0x0B9A0834 gives 2100 by 2970
  // tenths of a millimetre. A result of -1 would read as 65535 each and is reset to 0 below.
  m_maxExtent.cx = LOWORD(n);
  m_maxExtent.cy = HIWORD(n);
  if (n == -1 || (m_maxExtent.cx == 0 && m_maxExtent.cy != 0)) m_maxExtent.cx = m_maxExtent.cy = 0;
  n = sys->DeviceCapabilities(m_szDevice, m_szPort, DC_MINEXTENT, NULL, m_pDevMode);
  m_minExtent.cx = LOWORD(n);
  m_minExtent.cy = HIWORD(n);
  if (n == -1 || (m_minExtent.cx == 0x7FFF && m_minExtent.cy == 0x7FFF) || (m_minExtent.cx == 0 && m_minExtent.cy != 0))
    m_minExtent.cx = m_minExtent.cy = 0;
  n = sys->DeviceCapabilities(m_szDevice, m_szPort, DC_ORIENTATION, NULL, m_pDevMode);
  if (n != -1 && n != 0) m_orientationAngle = (WORD)n;
  n = sys->DeviceCapabilities(m_szDevice, m_szPort, DC_COPIES, NULL, m_pDevMode);
  if (n != -1 && n != 0) m_maxCopies = (DWORD)n;
  return TRUE;
}

// FALSE means that no library was found or loaded, and SetPrinter then uses defaults. A library
// without the query function still gives TRUE, so that the media can come from the driver.
BOOL CPrinterInfo::GetDeviceCaps() {
  m_modelFlags = 0;
  if (AskFindInfoDll(m_szInfoDll, sizeof(m_szInfoDll)) == 0) return FALSE;
  CCapabilityLibrary lib;
  lib.Attach(LoadCapabilityLibrary(m_szInfoDll));
  if (!lib.Get()) return FALSE;
  if (!lib.HasFunction()) return TRUE;

  ReadCapabilityMedia(lib);
  BuildOptionMask();
  m_dev.colour = 1;
  int n;
  if ((m_modelFlags & (1u << 24)) && (n = lib.Ask(m_szDriver, m_szPort, 271, NULL, m_pDevMode)) != -1)
    m_dev.colour = LOWORD(n);
  if ((n = lib.Ask(m_szDriver, m_szPort, 274, NULL, m_pDevMode)) != -1) {
    // The offsets are signed 16-bit values, so 0xFFF6 must become -10 and not 65526.
    m_offset.x = (short)LOWORD(n);
    m_offset.y = (short)HIWORD(n);
  }
  if ((n = lib.Ask(m_szDriver, m_szPort, 275, NULL, m_pDevMode)) != -1) {
    m_offset2.x = (short)LOWORD(n);
    m_offset2.y = (short)HIWORD(n);
  }
  n = lib.Ask(m_szDriver, m_szPort, 276, NULL, m_pDevMode);
  m_copies = n == -1 ? 1 : n;
  n = lib.Ask(m_szDriver, m_szPort, 278, NULL, m_pDevMode);
  if (n == -1) {
    m_dev.modelCode = 0;
  } else {
    m_dev.modelCode = (DWORD)n;
    // Marks the special-tape variant by the word that SetPrinter writes: a code of 0x5051 becomes
    // 0x15051.
    if ((m_modelFlags & (1u << 18)) && PrivateSize() >= 10 && GetWordAt(PrivateData(), 8) == 4)
      m_dev.modelCode |= 0x10000;
  }
  if (m_modelFlags & (1u << 28)) {
    // The low byte is read as a character: '1' gives kind 10, '2' or 'A' gives 2, and the rest
    // give 0.
    BYTE kind = (BYTE)m_dev.modelCode;
    m_modelKind = kind == '1' ? 10 : (kind == '2' || kind == 'A') ? 2 : 0;
  } else {
    m_modelKind = (m_modelFlags & (1u << 17)) ? 10 : 0;
  }
  m_dev.modelKind = m_modelKind;
  return TRUE;
}

// Gives the name as requested, with any special-tape suffix, and not the bare device name; a short
// buffer cuts it.
BOOL CPrinterInfo::GetPrinterName(LPSTR pszBuffer, int nLength) const {
  if (!(m_state & LIB_PRN_OPENED) || !pszBuffer || nLength <= 0) return FALSE;
  lstrcpynA(pszBuffer, m_szRequested, nLength < LIB_NAME_LEN ? nLength : LIB_NAME_LEN);
  return TRUE;
}

LIB_DEVICE_INFO* CPrinterInfo::GetDeviceInfo() { return (m_setupFlags & LIB_SETUP_CAPS) ? &m_dev : NULL; }

void CPrinterInfo::FreeDriverData() {
  if (m_setupFlags & LIB_SETUP_CAPS) {
    m_dev.media.clear();
    m_dev.custom.clear();
    m_code270.clear();
    m_setupFlags &= ~LIB_SETUP_CAPS;
  }
  FreeDevMode();
}

void CPrinterInfo::FreeDevMode() {
  m_resolutions.clear();
  if (m_hDevMode) {
    ::GlobalUnlock(m_hDevMode);
    ::GlobalFree(m_hDevMode);
  }
  m_hDevMode = NULL;
  m_pDevMode = NULL;
  m_devModeSize = 0;
  m_state &= ~LIB_PRN_OPENED;
}
