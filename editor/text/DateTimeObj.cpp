// The date and time object's record, attributes, stored form, template
// profile section and older-format import.
#include "editor/text/DateTimeObj.h"

#include <vector>

#include "editor/text/DateTimeFormats.h"
#include "editor/text/DateTimePanel.h"
#include "editor/ui/ProfileWriter.h"

// Serialize does not consult the schema number; it writes a version word of its own and decides by
// that one which fields a file holds.
IMPLEMENT_SERIAL(CDateTimeObj, CFontObj, VERSIONABLE_SCHEMA | 1)

namespace {

const DWORD kMaskFonts = 0x100;

// The constructors, SetAttributes and the import call this after the font part has run, so that
// underline and strikeout taken from a panel or a record do not stay.
void ClearLines(FONT_FORMAT& ff) {
  ff.nUnderline = 0;
  ff.nStrikeOut = 0;
}

// A short read and a read exception both end as FALSE, so the import handles a cut-off file like
// any other failure.
BOOL ReadBytes(CFile* pFile, void* p, UINT n) {
  UINT nRead = 0;
  TRY { nRead = pFile->Read(p, n); }
  CATCH_ALL(e) {
    e->Delete();
    nRead = 0;
  }
  END_CATCH_ALL
  return nRead == n;
}

BOOL SkipBytes(CFile* pFile, DWORD n) {
  const ULONGLONG nLeft = pFile->GetLength() - pFile->GetPosition();
  // Seeking past the end of a file is no error, so a damaged length has to be caught here.
  if (n > nLeft) return FALSE;
  pFile->Seek((LONGLONG)n, CFile::current);
  return TRUE;
}

// Little-endian and signed: the bytes FE FF give -2.
short Word(const BYTE* p) { return (short)(p[0] | (p[1] << 8)); }

}  // namespace

// The panel is created at first use and found through the panel list from then on. Its settings
// are loaded before it joins the list.
CDateTimePanel* GetDateTimePanel() {
  if (CWxPanel* p = FindPanel(RUNTIME_CLASS(CDateTimePanel))) return (CDateTimePanel*)p;
  CDateTimePanel* p = new CDateTimePanel;
  p->LoadSettings();
  AddToPanelList(p);
  return p;
}

CDateTimeObj::CDateTimeObj() {
  SetAttributes((DWORD)-1, 0, GetDateTimePanel());
  ClearLines(m_fmtFont);
}

CDateTimeObj::CDateTimeObj(const RECT& rect, int nKind) : CFontObj(rect) {
  SetAttributes((DWORD)-1, 0, GetDateTimePanel());
  if (nKind == 2) {
    m_Settings.m_nMode = 2;
    // The settings just taken from the panel may hold a date or time format, which names no
    // calendar.
    if (m_Settings.m_nFormat < DTFMT_CALENDAR_FIRST || m_Settings.m_nFormat > DTFMT_CALENDAR_LAST)
      m_Settings.m_nFormat = DTFMT_CALENDAR_DEFAULT;
  } else if (m_Settings.m_nMode == 2) {
    m_Settings.m_nMode = 0;
    // A calendar format must not outlive the change of mode; 0 is not among the listed formats.
    m_Settings.m_nFormat = 0;
  }
  ClearLines(m_fmtFont);
  // SetAttributes may have run FitToContent, so the caller's rectangle is set again as the last
  // step.
  m_rect = rect;
}

CDateTimeObj::~CDateTimeObj() {}

void CDateTimeObj::GetTypeName(CString& strName) {
  CString s;
  s.LoadString(IsCalendar() ? 1178 : 1179);
  const int lf = s.Find('\n');
  strName = lf >= 0 ? s.Mid(lf + 1) : s;
}

CWxPanel* CDateTimeObj::GetPanel() { return GetDateTimePanel(); }

DWORD CDateTimeObj::GetAttributeCaps(DWORD dwMask) { return dwMask & 0x12C; }

BOOL CDateTimeObj::CopyAttributes(const CWxObj* pSource, DWORD dwMask) {
  BOOL bResult = FALSE;
  // Apart from -1, a mask with bit 31 set is negative as an int and skips the font part. The
  // settings below are copied whatever the mask, so 0x80000000 copies them alone.
  if (dwMask == (DWORD)-1 || (int)dwMask >= 0) bResult = CFontObj::CopyAttributes(pSource, dwMask);
  if (pSource != NULL && pSource != this && pSource->IsKindOf(RUNTIME_CLASS(CDateTimeObj))) {
    m_Settings.Assign(((const CDateTimeObj*)pSource)->m_Settings);
    return TRUE;
  }
  return bResult;
}

BOOL CDateTimeObj::SetAttributes(DWORD dwMask, LPARAM lValue, CWxPanel* pPanel) {
  if (pPanel == NULL) pPanel = GetDateTimePanel();
  BOOL bResult = CFontObj::SetAttributes(dwMask, lValue, pPanel);
  // A font change is reported as refused when its value is not 0 and lacks bit 0x02. The base
  // class has already run by then; what the FALSE prevents is the fitting at the end.
  if (bResult && (dwMask & kMaskFonts) && lValue != 0 && !(lValue & 0x02)) bResult = FALSE;
  CObject* pArg = pPanel;
  if (dwMask == (DWORD)-1 && pArg->IsKindOf(RUNTIME_CLASS(CDateTimePanel))) {
    m_Settings.Assign(((CDateTimePanel*)pPanel)->m_Settings);
    bResult = TRUE;
  }
  ClearLines(m_fmtFont);
  if (bResult) FitToContent();
  return bResult;
}

BOOL CDateTimeObj::GetAttributes(DWORD dwMask, int nColorTarget, CWxPanel* pPanel) {
  BOOL bResult = FALSE;
  if (pPanel == NULL) pPanel = GetDateTimePanel();
  // The opposite direction of SetAttributes: the panel receives the object's values. The mask
  // 0x80000000 leaves the font part out.
  if (dwMask != 0x80000000) bResult = CFontObj::GetAttributes(dwMask, nColorTarget, pPanel);
  CObject* pArg = pPanel;
  if (dwMask == (DWORD)-1 && pArg->IsKindOf(RUNTIME_CLASS(CDateTimePanel))) {
    ((CDateTimePanel*)pPanel)->m_Settings.Assign(m_Settings);
    bResult = TRUE;
  }
  return bResult;
}

void CDateTimeObj::AssignFrom(const CDateTimeObj& other) {
  CFontObj::AssignFrom(other);
  CopyAttributes(&other, (DWORD)-1);
}

CWxObj* CDateTimeObj::Clone() {
  // Kind 0 would take a calendar out of its mode, but AssignFrom then copies the settings with the
  // mode of this object.
  CDateTimeObj* p = new CDateTimeObj(m_rect, 0);
  p->AssignFrom(*this);
  return p;
}

// ---- Stored form --------------------------------------------------------------------

void CDateTimeObj::Serialize(CArchive& ar) {
  CFontObj::Serialize(ar);
  CDateTimeSettings& s = m_Settings;
  // These tables fix the order of the fields in the file for storing and loading alike. Moving an
  // entry makes existing files load into the wrong fields; the tail is present in files from
  // version 288 on.
  INT32* const head[] = {&s.m_nMode, &s.m_nFormat,         &s.m_bCurrent,   &s.m_bVertical, &s.m_nMonth,
                         &s.m_nYear, &s.m_bFestivalCircle, &s.m_crFestival, &s.m_crHoliday};
  INT32* const tail[] = {&s.m_nDay, &s.m_nHour, &s.m_nMinute, &s.m_bOffset, &s.m_nOffsetUnit, &s.m_nOffset};
  if (ar.IsStoring()) {
    ar << DATETIMEOBJ_VERSION;
    for (INT32* p : head) ar << (DWORD)*p;
    for (INT32 v : s.m_bHolidayWeekday) ar << (DWORD)v;
    for (INT32 v : s.m_bFestivalDay) ar << (DWORD)v;
    ar << (DWORD)s.m_nMonthCount << (DWORD)s.m_nLayout << (DWORD)s.m_bRowOrder;
    for (INT32* p : tail) ar << (DWORD)*p;
    ar << (DWORD)0;  // length of a trailing block
    return;
  }
  DWORD v, d;
  ar >> v;
  for (INT32* p : head) {
    ar >> d;
    *p = (INT32)d;
  }
  for (INT32& w : s.m_bHolidayWeekday) {
    ar >> d;
    w = (INT32)d;
  }
  for (INT32& w : s.m_bFestivalDay) {
    ar >> d;
    w = (INT32)d;
  }
  // This runs after the stored day flags have been read, and with the current year and month
  // instead of the stored ones.
  if (s.m_bCurrent) {
    SYSTEMTIME st = {};
    ::VariantTimeToSystemTime(GetDateTimeNow(), &st);
    s.LoadMonthHolidays(st.wYear, st.wMonth);
  }
  // Dates from 13005 move up by 15 (13005 becomes 13020), times 13130 and 13131 become 13120 and
  // 13121, 13132 becomes 13130, and calendars from 13142 move up by 8 (13142 becomes 13150). Lower
  // date and calendar ids keep their numbers. Version 288 itself still has the earlier numbers
  // although it already holds the tail.
  if (v <= 288) {
    // Files of the earlier numbering of the format strings.
    if (s.m_nMode == 0) {
      if (s.m_nFormat >= 13005) s.m_nFormat += 15;
    } else if (s.m_nMode == 1) {
      s.m_nFormat -= s.m_nFormat >= 13132 ? 2 : 10;
    } else if (s.m_nFormat >= 13142) {
      s.m_nFormat += 8;
    }
  }
  // Files before version 16 end here; the layout fields keep the values they had before loading.
  if (v < 16) return;
  ar >> d;
  s.m_nMonthCount = (INT32)d;
  ar >> d;
  s.m_nLayout = (INT32)d;
  ar >> d;
  s.m_bRowOrder = (INT32)d;
  if (v >= 288) {
    for (INT32* p : tail) {
      ar >> d;
      *p = (INT32)d;
    }
  }
  DWORD n;
  ar >> n;
  BYTE buf[256];
  // The trailing block is read and dropped so that the archive stands at the next object: a length
  // of 600 is read as 256, 256 and 88 bytes.
  while (n > 0) {
    const UINT nChunk = n < sizeof(buf) ? n : (UINT)sizeof(buf);
    if (ar.Read(buf, nChunk) != nChunk) AfxThrowArchiveException(CArchiveException::endOfFile);
    n -= nChunk;
  }
}

// ---- Queries and the template profile -------------------------------------------------

int CDateTimeObj::QueryInfo(int nCode, LPARAM lParam, void* pOut) {
  if (nCode == 30) {
    // Code 30 is answered with 0 for calendars, for bit 0x02, and for bit 0x01 when the date is
    // fixed; a fixed date without these bits still gives 1.
    if ((lParam & 0x02) || IsCalendar() || ((lParam & 0x01) && !m_Settings.m_bCurrent)) return 0;
    return 1;
  }
  if (nCode == 34) return 1;
  return CFontObj::QueryInfo(nCode, lParam, pOut);
}

// Three days give ",d3". Case matters in the unit letter: M is minutes, m is months. Without
// bSigned a negative amount becomes 0, so -2 days give ",d0" instead of ",d-2".
CString CDateTimeObj::GetOffsetSuffix(BOOL bSigned) const {
  if (!m_Settings.m_bOffset) return CString();
  LPCSTR pszUnit;
  switch (m_Settings.m_nOffsetUnit) {
    case DTUNIT_MINUTES:
      pszUnit = ",M";
      break;
    case DTUNIT_HOURS:
      pszUnit = ",H";
      break;
    case DTUNIT_WEEKS:
      pszUnit = ",w";
      break;
    case DTUNIT_MONTHS:
      pszUnit = ",m";
      break;
    case DTUNIT_YEARS:
      pszUnit = ",Y";
      break;
    default:
      pszUnit = ",d";
      break;
  }
  int nAmount = m_Settings.m_nOffset;
  if (!bSigned && nAmount < 0) nAmount = 0;
  CString s;
  s.Format("%s%d", pszUnit, nAmount);
  return s;
}

BOOL CDateTimeObj::WriteProfile(BOOL bWrite, LPCTSTR lpszPath, LPCTSTR lpszSection, PROFILE_WRITE_CONTEXT* pContext) {
  const BOOL bBase = CFontObj::WriteProfile(bWrite, lpszPath, lpszSection, pContext);
  if (!bWrite) return FALSE;
  (void)bBase;
  const BOOL bSigned = pContext != NULL && (pContext->nCapMask & 0x100) != 0;
  const CDateTimeSettings& s = m_Settings;
  CString strText;
  if (s.m_bCurrent && s.m_nMode != 2) {
    int nFormat = s.m_nFormat;
    // A field carries just a picture, so formats that need a later step, such as kanji numerals or
    // the era year, are exchanged for plain ones. Bit 0x100 of the context's mask selects 13000
    // over the defaults and also permits negative offsets.
    if (s.m_nMode == 0) {
      if (nFormat == 13000 || nFormat == 13002 || nFormat == 13003)
        nFormat = bSigned ? 13000 : 13020;
      else if (nFormat == 13001 || nFormat == 13004 || nFormat == 13005)
        nFormat = bSigned ? 13000 : 13021;
    } else {
      // 13120 relies on FormatTimeText to exchange its leading mark, which a picture alone cannot
      // do.
      if (nFormat == 13120) nFormat = 13130;
      if (nFormat == 13121) nFormat = 13131;
    }
    CString strFormat;
    if (strFormat.LoadString((UINT)nFormat)) {
      const int lf = strFormat.Find('\n');
      CString strPicture = lf >= 0 ? strFormat.Mid(lf + 1) : strFormat;
      // Escaped before the field is put together, so that the braces and the comma of the field
      // itself stay as they are.
      EscapeFieldText(strPicture);
      strText.Format(s.m_nMode == 0 ? "{{Date,%s%s}}" : "{{Time,%s%s}}", (LPCSTR)strPicture,
                     (LPCSTR)GetOffsetSuffix(bSigned));
    }
  } else if (!s.m_bCurrent && s.m_nMode != 2) {
    // A negative hour or minute counts as 0 here.
    const DATE d = MakeDateValue(s.m_nYear, s.m_nMonth, s.m_nDay, s.m_nHour < 0 ? 0 : s.m_nHour,
                                 s.m_nMinute < 0 ? 0 : s.m_nMinute);
    if (s.m_nMode == 0)
      FormatDateText(strText, d, (UINT)s.m_nFormat);
    else
      FormatTimeText(strText, d, (UINT)s.m_nFormat);
    if (IsMultiByteCharSet(m_fmtFont) == 2) ToFullWidthDigits(strText);
    EscapeFieldText(strText);
  }
  // A calendar reaches this point with an empty text and writes just the pair of quotes.
  const CString strValue = "\"" + strText + "\"";
  CString strFont;
  // Arial, horizontal, weight 700, upright, nPointSize 12 and effect 0 give
  // "Arial,0,1,0,0,0,12,0".
  strFont.Format("%s,%d,%d,%d,%d,%d,%d,%d", m_fmtFont.lf.lfFaceName, s.m_bVertical,
                 m_fmtFont.lf.lfWeight >= 500 ? 1 : 0, m_fmtFont.lf.lfItalic ? 1 : 0, 0, 0, m_fmtFont.nPointSize,
                 m_fmtFont.GetEffectIndex());
  CString strRotate;
  strRotate.Format("%d", m_nAngle);
  const struct {
    LPCSTR key;
    LPCSTR value;
  } keys[] = {{"Text", strValue},   {"Font", strFont},    {"Alignment", ""},    {"TextControl", ""},
              {"CharInterval", ""}, {"LineInterval", ""}, {"Rotate", strRotate}};
  // Keys without a value are written too. The first failure ends the loop, and the keys before it
  // stay written.
  for (const auto& k : keys)
    if (!WriteProfileValue(lpszSection, k.key, k.value, lpszPath)) return 0;
  return 1;
}

// ---- Older label format ---------------------------------------------------------------

UINT CDateTimeObj::ImportLegacyRecord(CFile* pFile, int nVersion, const BYTE* pPageRecord) {
  // Returns the number of bytes the record took, or 0 on failure. The fields are set while
  // reading, so after a 0 the object may be half filled and the file position has moved.
  if (pFile == NULL || pPageRecord == NULL) return 0;
  BYTE head[8];
  if (!ReadBytes(pFile, head, sizeof(head))) return 0;
  BYTE common[24];
  const UINT nHeader = ImportLegacyHeader(pFile, nVersion, pPageRecord, common);
  if (nHeader == 0) return 0;
  const UINT nBlock = nVersion > 1 ? 210 : 204;
  BYTE block[210];
  if (!ReadBytes(pFile, block, nBlock)) return 0;
  CDateTimeSettings& s = m_Settings;
  memset(s.m_bHolidayWeekday, 0, sizeof(s.m_bHolidayWeekday));
  memset(s.m_bFestivalDay, 0, sizeof(s.m_bFestivalDay));
  // From version 2 on the block has six more bytes ahead of the mode, which moves the mode from 12
  // to 18 and the font from 18 to 24.
  const int at = nVersion > 1 ? 18 : 12;
  const int nMode = Word(block + at), nIndex = Word(block + at + 2), nFixed = Word(block + at + 4);
  // Records before version 2 hold no orientation word: they are horizontal.
  const int nOrient = nVersion > 1 ? Word(block + 12) : 0;
  s.m_nMode = nMode;
  s.m_bCurrent = nFixed == 0;
  if (nOrient != 0) {
    s.m_bVertical = 1;
    // Adding 270 modulo 360 turns an angle of 0 into 270 and one of 90 into 0.
    s.m_nAngle = (s.m_nAngle + 270) % 360;
    m_nAngle = s.m_nAngle;
  }
  if (nMode == 0) {
    // The table maps the record's index to the earlier numbering, which is then shifted as in
    // Serialize: index 2 gives 5, so 13005 and finally 13020, while index 10 gives 13002. An index
    // outside the table gives 13000.
    static const int t[12] = {0, 1, 5, 6, 7, 8, 9, 10, 11, 12, 2, 3};
    int f = 13000 + (nIndex >= 0 && nIndex < 12 ? t[nIndex] : 0);
    s.m_nFormat = f >= 13005 ? f + 15 : f;
  } else if (nMode == 1) {
    // Index 0 gives 13130 and ends as 13120; index 2 gives 13132 and ends as 13130.
    const int f = 13130 + nIndex;
    s.m_nFormat = f >= 13132 ? f - 2 : f - 10;
  } else {
    const int f = 13140 + nIndex;
    s.m_nFormat = f >= 13142 ? f + 8 : f;
  }
  // The font block is the 154-byte form the font part reads.
  ImportLegacyFont(block + (nVersion > 1 ? 24 : 18), LEGACY_FONT_BLOCK_SIZE);
  m_fmtFont.Validate();
  ClearLines(m_fmtFont);
  // This reaches beyond the object: the imported font becomes the default format of the shared
  // panel.
  GetDateTimePanel()->SetDefaultFormat(m_fmtFont);

  BYTE head2[8];
  if (!ReadBytes(pFile, head2, sizeof(head2))) return 0;
  // The top byte is widened before the shift, because as an int it could run into the sign bit.
  const DWORD nLength2 = (DWORD)(head2[4] | (head2[5] << 8) | (head2[6] << 16) | ((DWORD)head2[7] << 24));
  if (s.m_nMode == 2) {
    // Year and month lead the block; the rest up to its stated length is
    // skipped so that the reader stays on the record's chunks.
    BYTE cal[18];
    if (nLength2 < sizeof(cal) || !ReadBytes(pFile, cal, sizeof(cal))) return 0;
    s.m_nYear = Word(cal);
    s.m_nMonth = Word(cal + 2);
    if (!SkipBytes(pFile, nLength2 - sizeof(cal))) return 0;
  } else {
    if (!SkipBytes(pFile, nLength2)) return 0;
    if (!s.m_bCurrent) {
      FILETIME ftWrite, ftLocal;
      SYSTEMTIME st;
      HANDLE h = pFile->m_hFile != CFile::hFileNull ? (HANDLE)pFile->m_hFile : INVALID_HANDLE_VALUE;
      // No date is read from the record for a fixed date or time, so the file's last write time,
      // in local time, stands in. If it cannot be had, the settings keep their earlier values.
      if (h != INVALID_HANDLE_VALUE && ::GetFileTime(h, NULL, NULL, &ftWrite) &&
          ::FileTimeToLocalFileTime(&ftWrite, &ftLocal) && ::FileTimeToSystemTime(&ftLocal, &st)) {
        s.m_nYear = st.wYear;
        s.m_nMonth = st.wMonth;
        s.m_nDay = st.wDay;
        s.m_nHour = st.wHour;
        s.m_nMinute = st.wMinute;
      }
    }
  }
  // The 18 calendar bytes are part of nLength2 and are not added again.
  UINT nConsumed = 8 + nHeader + nBlock + 8 + nLength2;
  for (;;) {
    DWORD dwTag;
    if (!ReadBytes(pFile, &dwTag, 4)) return 0;
    nConsumed += 4;
    // The end tag has no length behind it. Any other chunk counts its tag, its length and its
    // data, so 10 bytes of data add 18; a file that ends before the end tag fails.
    if (dwTag == 0x80000002) break;
    DWORD dwLength;
    if (!ReadBytes(pFile, &dwLength, 4) || !SkipBytes(pFile, dwLength)) return 0;
    nConsumed += 4 + dwLength;
  }
  return nConsumed;
}
