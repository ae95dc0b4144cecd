// Driver options, DEVMODE updates and the page layout of a printer record.
#include <string.h>

#include <algorithm>

#include "library/printer/PrinterInfo.h"
#include "library/printer/PrinterSystem.h"

namespace {

// Translates between the driver's private DEVMODE bytes, the record's option bits and the page
// layout in dots. BuildOptionMask turns the model flags into masks of what is supported, and
// ReadDriverOptions then fills in values under that mask, so it must run second. Bits 23 and 19 of
// the model flags select which private data format is read. ComputePageLayout combines the
// DEVMODE, the media table and the custom media loaded by ReadCustomMedia, and may write a
// replacement paper back through ApplyDevMode.
const DWORD kFullColour = 0xFFFFFF;
const char kMarker[] = "DorvaneWXM";  // 10 bytes, no terminator in the data

inline BOOL Bit(DWORD v, int n) { return (v >> n) & 1; }
// Clears as well as sets, so an option switched off in the driver data doesn't survive from the
// previous value.
inline void Put(DWORD& v, int n, BOOL on) { v = on ? (v | (1u << n)) : (v & ~(1u << n)); }

// Assembles a little-endian word from bytes, so odd offsets are fine. The caller must already know
// that both bytes exist.
WORD WordAt(const BYTE* p, int off) { return (WORD)(p[off] | (p[off + 1] << 8)); }

}  // namespace

// K collects capability bits and M the option bits that may be changed. Both replace the stored
// values at the end, so bits that ReadDriverOptions adds to them are lost if this runs again
// afterwards.
BOOL CPrinterInfo::BuildOptionMask() {
  const DWORD F = m_modelFlags;
  // The two starting values differ only in bit 3; both have bits 0, 2, 4 and 6.
  DWORD K = Bit(F, 9) ? 0x5D : 0x55;
  if (Bit(F, 28)) {
    if (Bit(F, 0)) K |= 1u << 0;
    if (Bit(F, 3)) K &= ~(1u << 2);
    if (Bit(F, 1)) K |= 1u << 4;
    if (Bit(F, 5)) K |= 1u << 6;
  } else if (Bit(F, 3)) {
    // Without bit 28, this one flag removes all four base bits, turning 0x55 into 0 and 0x5D into
    // 8.
    K &= ~((1u << 0) | (1u << 2) | (1u << 4) | (1u << 6));
  }
  // Comes after the flag tests so that a one-copy limit overrides whatever they set in bits 4 and
  // 6.
  if (m_maxCopies == 1) K &= ~((1u << 4) | (1u << 6));
  if (m_osKind == LIB_OS_WIN9X) K |= 1u << 8;
  if (Bit(F, 2)) K |= 1u << 1;
  // Replaces bit 8 with bit 9, so it has to follow the Windows 9x line that may set bit 8.
  if (Bit(F, 29)) K = (K & ~(1u << 8)) | (1u << 9);
  if (Bit(F, 30)) K |= 1u << 10;
  if (Bit(F, 31)) K |= (1u << 11) | (1u << 12);
  m_dev.mediaFlags |= 0x0F;

  DWORD M = 0;
  if (Bit(F, 4)) M |= 1u << 0;
  if (Bit(F, 27)) M |= 1u << 1;
  if (Bit(F, 6)) M |= 1u << 2;
  if (m_dmFields & DM_COLOR) M |= 1u << 3;
  if (Bit(F, 24)) M |= 1u << 6;
  if (Bit(F, 10)) M |= 1u << 7;
  if (Bit(F, 11)) M |= 1u << 8;
  if (Bit(F, 15)) M |= 1u << 9;
  if (Bit(F, 28)) {
    if (Bit(F, 12)) M |= 1u << 10;
    if (Bit(F, 13)) K |= 1u << 14;
    if (Bit(F, 21)) K |= 1u << 15;
    if (Bit(F, 16)) K |= 1u << 16;
  }
  m_dev.colour = Bit(M, 6) ? 4 : Bit(M, 3) ? kFullColour : 2;
  // Bits 10 and 26 enter the mask together because GetOptionFlags and SetOptionFlags present
  // stored bit 10 as its inverse in bit 26.
  if (Bit(F, 26)) M |= (1u << 10) | (1u << 26);
  if (Bit(F, 25)) K |= 1u << 25;
  if (Bit(F, 7)) M |= 1u << 16;
  m_dev.capability = K;
  m_optionMask = M;
  return TRUE;
}

// The first word must equal a 30-byte header plus 150 bytes for each record counted at offset 14,
// so three records give 480. The fixed values 30, 3030 and 4530 also pass. Sixteen bytes are
// needed to read that count.
BOOL CPrinterInfo::IsPrivateDataValid() const {
  const BYTE* p = PrivateData();
  if (!p || PrivateSize() < 16) return FALSE;
  WORD v = WordAt(p, 0);
  return v == 3030 || v == 4530 || v == 30 || v == WordAt(p, 14) * 150 + 30;
}

// Searches backwards, so the last occurrence wins. It starts ten bytes before the end, which keeps
// each comparison inside the buffer, and doesn't test offset 0.
const BYTE* CPrinterInfo::FindDriverMarker(const BYTE* pData, int nLength) {
  if (!pData || nLength <= 10) return NULL;
  for (int i = nLength - 10; i > 0; --i)
    if (memcmp(pData + i, kMarker, 10) == 0) return pData + i;
  return NULL;
}

BOOL CPrinterInfo::GetOptionByteOffset(LPCSTR pszDriver, int* pOffset) const {
  *pOffset =
      (pszDriver && (strcmp(pszDriver, "Dorvane RK-210") == 0 || strcmp(pszDriver, "Dorvane RK-220") == 0)) ? 269 : 265;
  return TRUE;
}

// Starts from the current option value and replaces only bits the mask allows. Private data that
// is too short or fails validation leaves the stored options as they were.
void CPrinterInfo::ReadDriverOptions() {
  DWORD V = m_optionValue;
  const DWORD M = m_optionMask, F = m_modelFlags;
  const BYTE* p = PrivateData();
  const int size = PrivateSize();
  if (Bit(F, 23)) {
    if (m_miniType) {
      const BYTE* marker = FindDriverMarker(p, size);
      // The options are four bytes at offset 12 from the marker, hence the check for 16 bytes.
      // Copying with memcpy avoids an unaligned read.
      if (marker && marker + 16 <= p + size) memcpy(&V, marker + 12, 4);
    } else {
      if (!IsPrivateDataValid() || size < 24) return;
      const BYTE b22 = p[22], b23 = p[23];
      // These options have the same bit number in byte 22 as in the option value; options 8 to 10
      // come from bits 0 to 2 of byte 23.
      const int from22[] = {0, 1, 2, 6, 7};
      for (int bit : from22)
        if (Bit(M, bit)) Put(V, bit, Bit(b22, bit));
      if (Bit(M, 3)) Put(V, 3, m_pDevMode->dmColor == DMCOLOR_COLOR);
      for (int bit = 8; bit <= 10; ++bit)
        if (Bit(M, bit)) Put(V, bit, Bit(b23, bit - 8));
      int offset = 265;
      GetOptionByteOffset(m_szDriver, &offset);
      if (Bit(M, 16)) Put(V, 16, offset < size && p[offset] == 1);
      if (b23 & 0xF0) {
        m_dev.capability |= 1u << 13;
        // Widens the mask so that the final masking keeps the group set below. That is why the end
        // of the method uses m_optionMask and not the earlier copy M.
        m_optionMask |= 0xF000;
        V &= ~0xF000u;
        // The choices exclude one another and the lowest set bit wins: 0x60 has bits 5 and 6, and
        // yields 0x2000.
        V |= Bit(b23, 4) ? 0x1000 : Bit(b23, 5) ? 0x2000 : Bit(b23, 6) ? 0x4000 : 0;
      }
    }
  } else if (Bit(F, 19)) {
    if (size > 107) {
      const BYTE b = p[107];
      if (Bit(M, 0)) Put(V, 0, Bit(b, 6));
      if (Bit(M, 1)) Put(V, 1, Bit(b, 6));
      if (Bit(M, 2)) Put(V, 2, Bit(b, 7));
    }
  }
  V &= m_optionMask;
  m_optionValue = V;
  m_effectiveOptions = V;
}

// Where the mask has bit 26, callers see the opposite of stored bit 10 there, and bit 10 itself is
// hidden. A stored 0x400 reads as 0, and a stored 0 reads as 0x4000000.
DWORD CPrinterInfo::GetOptionFlags() const {
  DWORD v = m_optionValue;
  if (!Bit(m_optionMask, 26)) return v;
  const BOOL bit10 = Bit(v, 10);
  v &= ~((1u << 10) | (1u << 26));
  if (!bit10) v |= 1u << 26;
  return v;
}

// Reverses GetOptionFlags: a clear bit 26 is stored as a set bit 10, and bit 26 itself is not
// stored. Unsupported bits are dropped silently.
BOOL CPrinterInfo::SetOptionFlags(DWORD nValue) {
  if (Bit(m_optionMask, 26)) {
    DWORD v = nValue & ~((1u << 10) | (1u << 26));
    if (!Bit(nValue, 26)) v |= 1u << 10;
    m_optionValue = m_optionMask & v;
  } else {
    m_optionValue = nValue & m_optionMask;
  }
  return TRUE;
}

// Has the driver merge the given settings into a full DEVMODE and stores the result in the record.
// The size adjustments are written into the caller's structure first, in tenths of a millimetre,
// so 59 becomes 60, or 6 mm. ComputePageLayout passes the record's own DEVMODE, which works
// because the output goes to a separate buffer.
BOOL CPrinterInfo::ApplyDevMode(DEVMODEA* pDevMode) {
  if (!pDevMode || !m_pDevMode) return FALSE;
  if (m_miniType && m_miniValue == 0) {
    if ((pDevMode->dmFields & DM_PAPERWIDTH) && pDevMode->dmPaperWidth == 59) pDevMode->dmPaperWidth = 60;
    if (pDevMode->dmFields & DM_PAPERLENGTH) {
      if (_strnicmp(m_szDriver, "Dorvane WX-410", 14) == 0 || _strnicmp(m_szDriver, "Dorvane WX-411", 14) == 0)
        pDevMode->dmPaperLength += 42;
      else if (_strnicmp(m_szDriver, "Dorvane WX-530", 14) == 0 || _strnicmp(m_szDriver, "Dorvane WX-490", 14) == 0)
        pDevMode->dmPaperLength += 40;
    }
  }
  CLibPrinterHandle printer;
  if (!printer.Open(m_szDevice)) return FALSE;
  // The driver writes into a copy so that a refusal leaves the record's
  // DEVMODE as it was.
  std::vector<BYTE> out(m_devModeSize);
  LONG r = GetLibPrinterSystem()->DocumentProperties(printer.Get(), m_szDevice, (DEVMODEA*)&out[0], pDevMode,
                                                     DM_IN_BUFFER | DM_OUT_BUFFER);
  // DocumentProperties returns IDOK on success and a negative value on error, so zero, cancel and
  // negatives all leave the record unchanged.
  if (r == 0 || r == IDCANCEL || r < 0) return FALSE;
  memcpy(m_pDevMode, &out[0], m_devModeSize);
  return TRUE;
}

BOOL CPrinterInfo::RefreshDevMode(DEVMODEA* pDevMode) {
  if (!pDevMode || !m_devModeSize) return FALSE;
  CLibPrinterHandle printer;
  if (!printer.Open(m_szDevice)) return FALSE;
  std::vector<BYTE> out(m_devModeSize);
  LONG r =
      GetLibPrinterSystem()->DocumentProperties(printer.Get(), m_szDevice, (DEVMODEA*)&out[0], NULL, DM_OUT_BUFFER);
  // Closed before RepairDevMode, which opens the same device for itself.
  printer.Close();
  if (r == 0 || r == IDCANCEL || r < 0) return FALSE;
  memcpy(pDevMode, &out[0], m_devModeSize);
  if (m_miniType && !(pDevMode->dmFields & DM_PAPERSIZE)) RepairDevMode();
  return TRUE;
}

// Turns a DEVMODE that gives only a width and length into one that names a driver paper. The size
// must match exactly in tenths of a millimetre, otherwise the first paper is chosen. The result is
// then offered to the printer's stored settings and the user's registry copy.
BOOL CPrinterInfo::RepairDevMode() {
  if (!m_pDevMode) return FALSE;
  ILibPrinterSystem* sys = GetLibPrinterSystem();
  const short width = m_pDevMode->dmPaperWidth, length = m_pDevMode->dmPaperLength;
  int n = sys->DeviceCapabilities(m_szDevice, m_szPort, DC_PAPERNAMES, NULL, m_pDevMode);
  if (n <= 0) return FALSE;
  std::vector<POINT> sizes(n);
  std::vector<WORD> ids(n);
  std::vector<char> names((size_t)n * 64);
  if (sys->DeviceCapabilities(m_szDevice, m_szPort, DC_PAPERSIZE, (LPSTR)&sizes[0], m_pDevMode) != n ||
      sys->DeviceCapabilities(m_szDevice, m_szPort, DC_PAPERS, (LPSTR)&ids[0], m_pDevMode) != n ||
      sys->DeviceCapabilities(m_szDevice, m_szPort, DC_PAPERNAMES, &names[0], m_pDevMode) != n)
    return FALSE;
  int chosen = 0;
  for (int i = 0; i < n; ++i)
    if (sizes[i].x == width && sizes[i].y == length) {
      chosen = i;
      break;
    }
  m_pDevMode->dmFields |= DM_PAPERSIZE | DM_FORMNAME | DM_ORIENTATION;
  // Explicit dimensions take precedence over dmPaperSize in Windows, so their field bits must go
  // for the chosen paper to count.
  m_pDevMode->dmFields &= ~(DM_PAPERWIDTH | DM_PAPERLENGTH);
  m_pDevMode->dmPaperSize = (short)ids[chosen];
  char name[CCHFORMNAME];
  // Paper names may have 64 characters but a form name holds CCHFORMNAME, so longer names are cut
  // and still terminated.
  lstrcpynA(name, &names[(size_t)chosen * 64], CCHFORMNAME);
  memcpy(m_pDevMode->dmFormName, name, CCHFORMNAME);
  m_pDevMode->dmOrientation = DMORIENT_LANDSCAPE;

  CLibPrinterHandle printer;
  if (printer.Open(m_szDevice)) {
    std::vector<BYTE> info = ReadPrinterInfo(printer.Get(), 2);
    if (info.size() >= sizeof(PRINTER_INFO_2A)) {
      PRINTER_INFO_2A* p2 = (PRINTER_INFO_2A*)&info[0];
      if (p2->pDevMode) {
        // Only the 156 bytes of the public DEVMODEA are replaced; the printer's private driver
        // data behind them stays.
        memcpy(p2->pDevMode, m_pDevMode, 156);
        sys->SetPrinter(printer.Get(), 2, &info[0]);
      }
    }
  }
  std::vector<BYTE> perUser;
  DWORD type = 0;
  // FALSE here means only that no per-user value could be read. The DEVMODE has already been
  // changed, and any printer update already tried.
  if (!sys->ReadRegValue(HKEY_CURRENT_USER, "Printers\\DevModePerUser", m_szDevice, FALSE, &type, perUser))
    return FALSE;
  sys->WriteRegValue(HKEY_CURRENT_USER, "Printers\\DevModes2", m_szDevice, type, perUser.empty() ? NULL : &perUser[0],
                     (DWORD)perUser.size());
  return TRUE;
}

// Handles two record formats: 150-byte records after a 30-byte header, or 73-byte records from
// offset 112. Each loop stops at the stated count or at the last record that fits completely.
// Invalid or short data returns TRUE and keeps the existing list.
BOOL CPrinterInfo::ReadCustomMedia() {
  const DWORD F = m_modelFlags;
  const BYTE* p = PrivateData();
  const int size = PrivateSize();
  if (Bit(F, 23)) {
    if (!IsPrivateDataValid()) return TRUE;
    int count = WordAt(p, 14);
    if (count > 20) count = 20;
    m_dev.custom.clear();
    for (int i = 0; i < count && 30 + (i + 1) * 150 <= size; ++i) {
      LIB_CUSTOM_MEDIA c;
      memcpy(&c, p + 30 + i * 150, 150);
      if (c.copies == 0) c.copies = 1;
      if (!m_dev.media.empty()) {
        // Changes the link from a driver number to a table id, which ComputePageLayout later
        // passes to FindMediaById. A zero width takes the measured width of that medium.
        LIB_MEDIA_ENTRY e = FindMediaByDriverId(c.linkedId, c.copies);
        c.linkedId = e.id;
        if (c.width == 0) c.width = e.physWidth;
      }
      m_dev.custom.push_back(c);
    }
  } else if (Bit(F, 19)) {
    if (size <= 109) return TRUE;
    int count = p[109];
    m_dev.custom.clear();
    for (int i = 0; i < count && 112 + (i + 1) * 73 <= size; ++i) {
      const BYTE* r = p + 112 + i * 73;
      LIB_CUSTOM_MEDIA c;
      ZeroMemory(&c, sizeof(c));
      // This format has no id of its own, so records are numbered from 306 by position.
      c.id = (WORD)(306 + i);
      memcpy(c.name1, r, 63);
      memcpy(c.name2, r, 63);
      c.linkedId = WordAt(r, 64);
      c.value = WordAt(r, 66);
      c.height = r[68];
      c.width = WordAt(r, 69);
      c.copies = 1;
      if (!m_dev.media.empty()) {
        // Treats table ids as consecutive from the first entry: with a first id of 257, a link of
        // 259 means index 2. Outside the table, the width from the record stands.
        int at = (int)c.linkedId - m_dev.media[0].id;
        if (at >= 0 && at < (int)m_dev.media.size()) c.width = m_dev.media[at].physWidth;
      }
      m_dev.custom.push_back(c);
    }
  }
  if (!m_dev.custom.empty()) m_dev.mediaFlags |= 0x100;
  return TRUE;
}

// Side margins are widened to the largest seen so far, so they stay steady when the medium
// changes; top and bottom keep the current medium's values.
BOOL CPrinterInfo::UpdateLayout() {
  ComputePageLayout();
  m_layout.printMargins.left = m_layout.largest.left;
  m_layout.printMargins.right = m_layout.largest.right;
  return TRUE;
}

// Works in stages: identify the medium, find its width and length by the model's data format, then
// derive margins. Without DM_PAPERSIZE, medium starts blank and mediaId keeps its former value.
// FALSE is returned only when there is no DEVMODE.
BOOL CPrinterInfo::ComputePageLayout() {
  DEVMODEA* dm = m_pDevMode;
  if (!dm) return FALSE;
  m_layout.width = m_layout.length = 0;
  m_layout.orientation = (dm->dmFields & DM_ORIENTATION) ? dm->dmOrientation : 2;
  LIB_MEDIA_ENTRY medium;
  ZeroMemory(&medium, sizeof(medium));
  if (dm->dmFields & DM_PAPERSIZE) {
    m_layout.mediaId = MediaIdFromDriverId((WORD)dm->dmPaperSize);
    medium = FindMediaById(m_layout.mediaId);
    // Until setup is marked done, an unrecognised paper is swapped for the first normal one and
    // the driver is told. The media flags are stored afterwards, so they describe the replacement.
    if (m_miniType && (medium.flags & LIB_MEDIA_NOT_RECOGNISED) && !(m_setupFlags & LIB_SETUP_DONE)) {
      medium = FindFirstNormalMedia();
      dm->dmFields |= DM_PAPERSIZE;
      dm->dmFields &= ~(DM_PAPERWIDTH | DM_PAPERLENGTH);
      dm->dmPaperSize = (short)medium.driverPaperId;
      ApplyDevMode(dm);
      m_layout.mediaId = medium.id;
    }
    m_currentMediaFlags = medium.flags;
  }
  const DWORD F = m_modelFlags;
  const BYTE* p = PrivateData();
  if (!Bit(F, 23) && !Bit(F, 19)) {
    m_layout.width = medium.physWidth;
    m_layout.length = medium.physHeight;
    if (m_xRes && m_yRes) {
      // Converts dots back to tenths with rounding, so 732 dots at 300 dots per inch returns to
      // 620.
      dm->dmPaperWidth = (short)((double)m_layout.width * 254 / m_xRes + 0.5);
      dm->dmPaperLength = (short)((double)m_layout.length * 254 / m_yRes + 0.5);
    }
    if (dm->dmFields & DM_PAPERWIDTH) m_layout.width = ToDotsX(dm->dmPaperWidth);
    if (dm->dmFields & DM_PAPERLENGTH) m_layout.length = ToDotsY(dm->dmPaperLength);
  } else if (!Bit(F, 23)) {
    // This format gives paper dimensions in portrait terms, so in landscape the paper width
    // supplies the layout length and the paper length the layout width.
    const BOOL portrait = m_layout.orientation == 1;
    if (dm->dmFields & DM_PAPERWIDTH) {
      if (portrait)
        m_layout.width = ToDotsX(dm->dmPaperWidth);
      else
        m_layout.length = ToDotsY(dm->dmPaperWidth);
    }
    if (dm->dmFields & DM_PAPERLENGTH) {
      if (portrait)
        m_layout.length = ToDotsY(dm->dmPaperLength);
      else
        m_layout.width = ToDotsX(dm->dmPaperLength);
    }
  } else {
    LIB_CUSTOM_MEDIA custom = FindCustomMedia(m_layout.mediaId);
    // A custom medium supplies its own size in dots, while margins come from the stock it links
    // to. Both ids are tested because a blank result has id 0, which would also match a media id
    // of 0.
    if (custom.id != 0 && m_layout.mediaId != 0) {
      m_layout.width = custom.width;
      m_layout.length = custom.height;
      medium = FindMediaById(custom.linkedId);
    } else if (IsPrivateDataValid() && PrivateSize() >= 22) {
      const WORD flags = WordAt(p, 4);
      if (flags & 1) {
        // The medium is settled first, since the special-size test below depends on it. Without
        // flag 0x20 the copy count is taken as 1.
        medium = FindMediaByDriverId(WordAt(p, 6), (flags & 0x20) ? WordAt(p, 12) : 1);
        m_layout.mediaId = medium.id;
        m_layout.width = medium.physWidth;
        m_layout.length = medium.physHeight;
      }
      if (!(medium.flags & LIB_MEDIA_SPECIAL_SIZE)) {
        if (flags & 2) {
          DWORD len;
          memcpy(&len, p + 18, 4);
          m_layout.length = (LONG)len;
        }
        if (Bit(F, 28) && Bit(F, 20)) {
          // Here the word at offset 10 is the margin itself. In the other branch it is looked up
          // among the thresholds, and the row found can only raise the margin.
          m_layout.largest.top = m_layout.largest.bottom = WordAt(p, 10);
        } else if (flags & 0x10) {
          LIB_CODE270 r = FindCode270Entry(WordAt(p, 10));
          if (r.margin > m_layout.largest.top) m_layout.largest.top = r.margin;
          if (r.margin > m_layout.largest.bottom) m_layout.largest.bottom = r.margin;
        }
      } else if (m_layout.largest.left == 0 && m_layout.largest.right == 0) {
        m_layout.largest.top = m_layout.largest.bottom = 0;
      }
    } else if (!(medium.flags & LIB_MEDIA_NOT_RECOGNISED)) {
      m_layout.width = medium.physWidth;
      m_layout.length = medium.physHeight;
      if ((dm->dmFields & DM_PAPERLENGTH) && !(m_miniType && (medium.flags & 0x18)))
        m_layout.length = ToDotsY(dm->dmPaperLength);
    }
  }

  RECT& paper = m_layout.paperMargins;
  if (!(medium.flags & LIB_MEDIA_SPECIAL_SIZE)) {
    paper.left = medium.leftOffset;
    paper.top = medium.topOffset;
    // What remains after the printable width and left offset: 732 - 696 - 18 gives 18.
    paper.right = (LONG)medium.physWidth - medium.printWidth - medium.leftOffset;
    paper.bottom = (LONG)medium.physHeight - medium.printHeight - medium.topOffset;
    if (!m_code270.empty()) paper.top = paper.bottom = m_code270[0].margin;
  } else {
    paper.left = paper.right = medium.leftOffset;
    paper.top = paper.bottom = medium.topOffset;
  }
  if (medium.flags & 0x80) {
    SetRectEmpty(&m_layout.offsets);
    m_layout.printMargins = paper;
  } else {
    SetRect(&m_layout.offsets, m_offset.x, m_offset.y, m_offset.x, m_offset.y);
    SetRect(&m_layout.printMargins, paper.left + m_offset2.x, paper.top + m_offset2.y, paper.right + m_offset2.x,
            paper.bottom + m_offset2.y);
  }
  m_layout.copies = medium.copies ? medium.copies : 1;
  // A medium with several copies across must also respect the side margins of its base medium, so
  // the larger of each pair is kept.
  if (m_layout.copies > 1) {
    LIB_MEDIA_ENTRY base = FindMediaBase(medium.id);
    LONG baseRight = (LONG)base.physWidth - base.printWidth - base.leftOffset;
    if (base.leftOffset > m_layout.printMargins.left) m_layout.printMargins.left = base.leftOffset;
    if (baseRight > m_layout.printMargins.right) m_layout.printMargins.right = baseRight;
  }
  RECT& big = m_layout.largest;
  // These maximums carry over from one call to the next, and UpdateLayout takes its side margins
  // from them.
  big.left = std::max(big.left, m_layout.printMargins.left);
  big.top = std::max(big.top, m_layout.printMargins.top);
  big.right = std::max(big.right, m_layout.printMargins.right);
  big.bottom = std::max(big.bottom, m_layout.printMargins.bottom);
  return TRUE;
}
