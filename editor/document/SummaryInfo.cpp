/*
 * Keeps a document's summary properties in one section of an in-memory property set and moves the
 * whole set to and from a named stream of an OLE storage. The constructor gives the section typed
 * defaults; the accessors then go through small helpers for text, dates and counts, which share
 * m_pSection, a pointer looked up again after a load. Edit time is a stored total plus the period
 * running since StartEditTimeCount. WriteToStorage updates no property itself, so stamps, counts
 * and edit time have to be set before it.
 */
#include "editor/document/SummaryInfo.h"

#include <stdio.h>
#include <string.h>

#include "editor/ui/ProfileUtil.h"
#include "platform/wxres42/resource.h"

const CLSID FMTID_WxSummaryInformation = {0xF29F85E0, 0x4FF9, 0x1068, {0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9}};

const WCHAR CSummaryInfo::kStreamName[] = L"\005SummaryInformation";

namespace {

// The cast comes before the shift because a 32-bit value cannot be shifted by 32 bits: high 1 and
// low 0 give 4294967296.
ULONGLONG FileTimeToU64(const FILETIME& ft) { return ((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime; }

FILETIME U64ToFileTime(ULONGLONG n) {
  FILETIME ft;
  ft.dwLowDateTime = (DWORD)n;
  ft.dwHighDateTime = (DWORD)(n >> 32);
  return ft;
}

ULONGLONG Now() {
  FILETIME ft;
  ::CoFileTimeNow(&ft);
  return FileTimeToU64(ft);
}

}  // namespace

CSummaryInfo::CSummaryInfo() {
  m_ftEditStart.dwLowDateTime = 0;
  m_ftEditStart.dwHighDateTime = 0;
  m_propSet.SetClassID(FMTID_WxSummaryInformation);
  m_pSection = m_propSet.AddSection(FMTID_WxSummaryInformation);

  // VT_I2 is signed, so a code page above 32767 is stored as a negative number: 65001 becomes
  // -535.
  SHORT nCodePage = (SHORT)::GetACP();
  m_pSection->Set(PID_SUMM_CODEPAGE, &nCodePage, VT_I2);
  m_pSection->Set(PID_SUMM_TITLE, "", VT_LPSTR);
  m_pSection->Set(PID_SUMM_SUBJECT, "", VT_LPSTR);
  CString strAuthor = GetProfileStringEx("Settings", "UserName", "");
  m_pSection->Set(PID_SUMM_AUTHOR, (LPCSTR)strAuthor, VT_LPSTR);
  m_pSection->Set(PID_SUMM_KEYWORDS, "", VT_LPSTR);
  m_pSection->Set(PID_SUMM_COMMENTS, "", VT_LPSTR);
  m_pSection->Set(PID_SUMM_TEMPLATE, "", VT_LPSTR);
  m_pSection->Set(PID_SUMM_LASTAUTHOR, "", VT_LPSTR);
  // The revision is kept as text; from "0" the first IncrRevNum makes "1".
  m_pSection->Set(PID_SUMM_REVNUMBER, "0", VT_LPSTR);
  // For the dates zero means not recorded yet, and GetDate answers it with an empty text; for the
  // edit time it is a total of no time.
  FILETIME ftZero = {0, 0};
  m_pSection->Set(PID_SUMM_EDITTIME, &ftZero, VT_FILETIME);
  m_pSection->Set(PID_SUMM_LASTPRINTED, &ftZero, VT_FILETIME);
  m_pSection->Set(PID_SUMM_LASTSAVED, &ftZero, VT_FILETIME);
  m_pSection->Set(PID_SUMM_CREATED, &ftZero, VT_FILETIME);
  LONG nZero = 0;
  m_pSection->Set(PID_SUMM_PAGECOUNT, &nZero, VT_I4);
  m_pSection->Set(PID_SUMM_WORDCOUNT, &nZero, VT_I4);
  m_pSection->Set(PID_SUMM_CHARCOUNT, &nZero, VT_I4);
  m_pSection->Set(PID_SUMM_APPNAME, "", VT_LPSTR);
  m_pSection->Set(PID_SUMM_EXTRACOUNT, &nZero, VT_I4);
}

CSummaryInfo::~CSummaryInfo() {}

BOOL CSummaryInfo::SetText(DWORD dwPropID, LPCSTR psz) {
  return m_pSection->Set(dwPropID, psz != NULL ? psz : "", VT_LPSTR);
}

// Gives an empty text for a property that is missing, has no data or is not a text. The length
// ends at the first terminator or at the stored size, whichever comes first, so "abc" stored in 4
// bytes gives 3 characters and a value without a terminator is not read past its end.
CString CSummaryInfo::GetText(DWORD dwPropID) {
  CProperty* pProp = m_pSection->GetProperty(dwPropID);
  if (pProp == NULL) return CString();
  DWORD cb = 0;
  const void* pv = pProp->Get(&cb);
  if (pv == NULL || cb == 0) return CString();
  DWORD vt = pProp->GetType();
  if (vt == VT_LPSTR || vt == VT_BSTR) {
    const char* p = static_cast<const char*>(pv);
    DWORD n = 0;
    while (n < cb && p[n] != '\0') ++n;
    return CString(p, (int)n);
  }
  if (vt == VT_LPWSTR) {
    // A summary written by another program may hold wide texts.
    const WCHAR* p = static_cast<const WCHAR*>(pv);
    int n = 0;
    while ((DWORD)n < cb / 2 && p[n] != 0) ++n;
    // WideCharToMultiByte fails for a length of 0. Its first call below only measures; as n leaves
    // out the terminator, so does cch, and ReleaseBuffer is given the length instead of searching
    // for an end.
    if (n == 0) return CString();
    int cch = ::WideCharToMultiByte(CP_ACP, 0, p, n, NULL, 0, NULL, NULL);
    CString str;
    if (cch > 0) {
      LPSTR pBuf = str.GetBuffer(cch);
      ::WideCharToMultiByte(CP_ACP, 0, p, n, pBuf, cch, NULL, NULL);
      str.ReleaseBuffer(cch);
    }
    return str;
  }
  return CString();
}

BOOL CSummaryInfo::SetTitle(LPCSTR psz) { return SetText(PID_SUMM_TITLE, psz); }
CString CSummaryInfo::GetTitle() { return GetText(PID_SUMM_TITLE); }
BOOL CSummaryInfo::SetSubject(LPCSTR psz) { return SetText(PID_SUMM_SUBJECT, psz); }
CString CSummaryInfo::GetSubject() { return GetText(PID_SUMM_SUBJECT); }
BOOL CSummaryInfo::SetAuthor(LPCSTR psz) { return SetText(PID_SUMM_AUTHOR, psz); }
CString CSummaryInfo::GetAuthor() { return GetText(PID_SUMM_AUTHOR); }
BOOL CSummaryInfo::SetKeywords(LPCSTR psz) { return SetText(PID_SUMM_KEYWORDS, psz); }
CString CSummaryInfo::GetKeywords() { return GetText(PID_SUMM_KEYWORDS); }
BOOL CSummaryInfo::SetComments(LPCSTR psz) { return SetText(PID_SUMM_COMMENTS, psz); }
CString CSummaryInfo::GetComments() { return GetText(PID_SUMM_COMMENTS); }
BOOL CSummaryInfo::SetTemplate(LPCSTR psz) { return SetText(PID_SUMM_TEMPLATE, psz); }
CString CSummaryInfo::GetTemplate() { return GetText(PID_SUMM_TEMPLATE); }
BOOL CSummaryInfo::SetLastAuthor(LPCSTR psz) { return SetText(PID_SUMM_LASTAUTHOR, psz); }
CString CSummaryInfo::GetLastAuthor() { return GetText(PID_SUMM_LASTAUTHOR); }
BOOL CSummaryInfo::SetAppName(LPCSTR psz) { return SetText(PID_SUMM_APPNAME, psz); }
CString CSummaryInfo::GetAppName() { return GetText(PID_SUMM_APPNAME); }

CString CSummaryInfo::GetRevNum() { return GetText(PID_SUMM_REVNUMBER); }

// "7" becomes "8"; a text that does not start with a number counts as 0 and becomes "1";
// 4294967295 wraps to "0".
BOOL CSummaryInfo::IncrRevNum() {
  CString str = GetRevNum();
  unsigned long n = 0;
  if (sscanf((LPCSTR)str, "%lu", &n) != 1) n = 0;
  char sz[24];
  sprintf(sz, "%lu", (unsigned long)(ULONG)(n + 1));
  return SetText(PID_SUMM_REVNUMBER, sz);
}

// Must run before AddCountToEditTime or GetEditTime: the constructor leaves the start at 0, and
// the period would then count from the year 1601.
void CSummaryInfo::StartEditTimeCount() { ::CoFileTimeNow(&m_ftEditStart); }

// Adds the running period to the stored total but leaves its start alone, so StartEditTimeCount
// has to run again before the next call, or the same period is counted twice.
BOOL CSummaryInfo::AddCountToEditTime() {
  ULONGLONG nTotal = 0;
  DWORD cb = 0;
  const void* pv = m_pSection->Get(PID_SUMM_EDITTIME, &cb);
  if (pv != NULL && cb == 8) {
    FILETIME ft;
    memcpy(&ft, pv, 8);
    nTotal = FileTimeToU64(ft);
  }
  nTotal += Now() - FileTimeToU64(m_ftEditStart);
  FILETIME ftTotal = U64ToFileTime(nTotal);
  return m_pSection->Set(PID_SUMM_EDITTIME, &ftTotal, VT_FILETIME);
}

CString CSummaryInfo::GetEditTime() {
  ULONGLONG nTotal = 0;
  DWORD cb = 0;
  const void* pv = m_pSection->Get(PID_SUMM_EDITTIME, &cb);
  if (pv != NULL && cb == 8) {
    FILETIME ft;
    memcpy(&ft, pv, 8);
    nTotal = FileTimeToU64(ft);
  }
  nTotal += Now() - FileTimeToU64(m_ftEditStart);
  // A minute is 600,000,000 units of 100 ns, and the division drops the rest: 90 seconds are
  // 900,000,000 units and show as 1. The running period is added for display only; the stored
  // total stays as it was.
  int nMinutes = (int)(nTotal / 600000000ull);
  CString strFormat;
  if (!strFormat.LoadString(IDS_EDIT_TIME_FORMAT)) strFormat = "%d";
  CString str;
  str.Format(strFormat, nMinutes);
  return str;
}

BOOL CSummaryInfo::SetNow(DWORD dwPropID) {
  FILETIME ft;
  ::CoFileTimeNow(&ft);
  return m_pSection->Set(dwPropID, &ft, VT_FILETIME);
}

// Copies a fixed-size value of the given type; FALSE when the property is
// missing, of another type or of another size.
static BOOL ReadFixedValue(CPropertySection* pSection, DWORD dwPropID, DWORD vt, void* pOut, DWORD cbOut) {
  CProperty* pProp = pSection->GetProperty(dwPropID);
  if (pProp == NULL || pProp->GetType() != vt) return FALSE;
  DWORD cb = 0;
  const void* pv = pProp->Get(&cb);
  if (pv == NULL || cb != cbOut) return FALSE;
  memcpy(pOut, pv, cbOut);
  return TRUE;
}

CString CSummaryInfo::GetDate(DWORD dwPropID) {
  FILETIME ft;
  if (!ReadFixedValue(m_pSection, dwPropID, VT_FILETIME, &ft, sizeof(ft))) return CString();
  if (FileTimeToU64(ft) == 0) return CString();
  COleDateTime dt(ft);  // converted to local time
  if (dt.GetStatus() != COleDateTime::valid) return CString();
  // Flags of 0 give both date and time in the user's locale format.
  return dt.Format(0, LANG_USER_DEFAULT);
}

BOOL CSummaryInfo::RecordPrintDate() { return SetNow(PID_SUMM_LASTPRINTED); }
BOOL CSummaryInfo::RecordCreateDate() { return SetNow(PID_SUMM_CREATED); }
BOOL CSummaryInfo::RecordSaveDate() { return SetNow(PID_SUMM_LASTSAVED); }
CString CSummaryInfo::GetLastPrintDate() { return GetDate(PID_SUMM_LASTPRINTED); }
CString CSummaryInfo::GetCreateDate() { return GetDate(PID_SUMM_CREATED); }
CString CSummaryInfo::GetLastSaveDate() { return GetDate(PID_SUMM_LASTSAVED); }

// The unsigned count is stored bit for bit in a signed VT_I4, and GetCount reads the bits back as
// unsigned: 3000000000 is kept as -1294967296 and still shows as 3000000000.
BOOL CSummaryInfo::SetCount(DWORD dwPropID, ULONG n) {
  LONG l = (LONG)n;
  return m_pSection->Set(dwPropID, &l, VT_I4);
}

CString CSummaryInfo::GetCount(DWORD dwPropID) {
  ULONG n;
  if (!ReadFixedValue(m_pSection, dwPropID, VT_I4, &n, sizeof(n))) return CString();
  CString str;
  str.Format("%lu", (unsigned long)n);
  return str;
}

BOOL CSummaryInfo::SetNumPages(ULONG n) { return SetCount(PID_SUMM_PAGECOUNT, n); }
BOOL CSummaryInfo::SetNumWords(ULONG n) { return SetCount(PID_SUMM_WORDCOUNT, n); }
BOOL CSummaryInfo::SetNumChars(ULONG n) { return SetCount(PID_SUMM_CHARCOUNT, n); }
BOOL CSummaryInfo::SetExtraCount(ULONG n) { return SetCount(PID_SUMM_EXTRACOUNT, n); }
CString CSummaryInfo::GetNumPages() { return GetCount(PID_SUMM_PAGECOUNT); }
CString CSummaryInfo::GetNumWords() { return GetCount(PID_SUMM_WORDCOUNT); }
CString CSummaryInfo::GetNumChars() { return GetCount(PID_SUMM_CHARCOUNT); }
CString CSummaryInfo::GetExtraCount() { return GetCount(PID_SUMM_EXTRACOUNT); }

BOOL CSummaryInfo::WriteToStorage(LPSTORAGE pStorage) {
  if (pStorage == NULL) return FALSE;
  IStream* pStream = NULL;
  if (FAILED(
          pStorage->CreateStream(kStreamName, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &pStream)) ||
      pStream == NULL)
    return FALSE;
  // The stream is released before the commit, and the commit is skipped when writing failed, so a
  // transacted storage does not take over a half-written stream.
  BOOL bOK = m_propSet.WriteToStream(pStream);
  pStream->Release();
  if (bOK) bOK = SUCCEEDED(pStorage->Commit(STGC_DEFAULT));
  return bOK;
}

BOOL CSummaryInfo::ReadFromStorage(LPSTORAGE pStorage) {
  if (pStorage == NULL) return FALSE;
  IStream* pStream = NULL;
  if (FAILED(pStorage->OpenStream(kStreamName, NULL, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &pStream)) || pStream == NULL)
    return FALSE;
  BOOL bOK = m_propSet.ReadFromStream(pStream);
  pStream->Release();
  // Looked up again even after a failed read, since loading may have replaced the sections. The
  // accessors use m_pSection without a check, so a set lacking this section gets a new one; it has
  // none of the constructor's defaults.
  m_pSection = m_propSet.GetSection(FMTID_WxSummaryInformation);
  if (m_pSection == NULL) m_pSection = m_propSet.AddSection(FMTID_WxSummaryInformation);
  return bOK;
}
