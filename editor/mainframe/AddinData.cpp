/*
 * Turns the text of an add-in's memory block into records of wide strings. The parser limits the
 * text to the readable view, picks UTF-16 or ANSI from the first text byte, and cuts at record
 * separators; each record after the marker is then split into fields. The view size it relies on
 * can be obtained from the memory region query.
 */
#include "editor/mainframe/AddinData.h"

#include <string.h>

namespace {

const wchar_t kRecordSeparator = 2;
const wchar_t kFieldSeparator = 1;
const int kFieldsPerRecord = 9;

// Splits one record into its fields, each cut to the field limit.
ADDIN_RECORD SplitRecord(const std::wstring& record) {
  ADDIN_RECORD result;
  size_t start = 0;
  // Allowing start to equal the size keeps an empty last field. Fields the record lacks stay
  // empty, and text after the ninth is ignored.
  for (int nField = 0; nField < kFieldsPerRecord && start <= record.size(); nField++) {
    size_t end = record.find(kFieldSeparator, start);
    if (end == std::wstring::npos) end = record.size();
    std::wstring field = record.substr(start, end - start);
    if (field.size() > ADDIN_FIELD_MAX) field.resize(ADDIN_FIELD_MAX);
    if (nField < 3)
      result.texts[nField] = field;
    else
      result.list[nField - 3] = field;
    if (end == record.size()) break;
    start = end + 1;
  }
  return result;
}

std::wstring AnsiRecordToWide(const char* p, size_t n) {
  if (n == 0) return std::wstring();
  // The first call only measures. With an explicit length the input needs no terminator and none
  // is counted.
  int nWide = ::MultiByteToWideChar(CP_ACP, 0, p, (int)n, NULL, 0);
  std::wstring wide(nWide > 0 ? (size_t)nWide : 0, L'\0');
  if (nWide > 0) ::MultiByteToWideChar(CP_ACP, 0, p, (int)n, &wide[0], nWide);
  return wide;
}

}  // namespace

SIZE_T GetReadableViewSize(const void* p) {
  MEMORY_BASIC_INFORMATION mbi = {};
  if (p == NULL || ::VirtualQuery(p, &mbi, sizeof(mbi)) == 0 || mbi.State != MEM_COMMIT) return 0;
  // Touching a guard page raises an exception, so such memory counts as unreadable.
  if (mbi.Protect & (PAGE_NOACCESS | PAGE_GUARD)) return 0;
  // The region starts at p's page, so the offset within it is deducted: 0x3000 bytes with p at
  // 0x10 leave 0x2FF0.
  return (SIZE_T)((const BYTE*)mbi.BaseAddress + mbi.RegionSize - (const BYTE*)p);
}

std::vector<ADDIN_RECORD> ParseAddinBlock(const BYTE* pView, SIZE_T cbView, SIZE_T cbEnd, BOOL bFirstOnly) {
  std::vector<ADDIN_RECORD> records;
  // The sender's length is only believed within the view.
  if (cbEnd > cbView) cbEnd = cbView;
  if (pView == NULL || cbEnd <= ADDIN_TEXT_OFFSET) return records;
  const BYTE* pText = pView + ADDIN_TEXT_OFFSET;
  SIZE_T cbText = cbEnd - ADDIN_TEXT_OFFSET;
  BOOL bUnicode = pText[0] == 'u';
  // An odd last byte is dropped: 7 bytes make 3 characters.
  size_t nChars = bUnicode ? cbText / sizeof(wchar_t) : cbText;

  size_t pos = 0;
  int nRecord = 0;
  while (pos < nChars) {
    // One record: up to the next separator or the end of the text.
    size_t end = pos;
    wchar_t first = 0;
    if (bUnicode) {
      wchar_t c = 0;
      memcpy(&first, pText + pos * sizeof(wchar_t), sizeof(wchar_t));
      while (end < nChars) {
        memcpy(&c, pText + end * sizeof(wchar_t), sizeof(wchar_t));
        if (c == kRecordSeparator) break;
        end++;
      }
    } else {
      first = (wchar_t)pText[pos];
      while (end < nChars && pText[end] != kRecordSeparator) end++;
    }
    // An empty record begins with its separator, not with 0, so it does not stop the loop and
    // yields a blank entry.
    if (first == 0) break;
    if (nRecord > 0) {
      std::wstring record;
      if (bUnicode) {
        size_t n = end - pos;
        // Only the copy is shortened; the next record is still found from end.
        if (n > ADDIN_RECORD_MAX) n = ADDIN_RECORD_MAX;
        record.resize(n);
        memcpy(&record[0], pText + pos * sizeof(wchar_t), n * sizeof(wchar_t));
      } else {
        record = AnsiRecordToWide((const char*)pText + pos, end - pos);
      }
      records.push_back(SplitRecord(record));
      if (bFirstOnly) break;
    }
    nRecord++;
    pos = end + 1;
  }
  return records;
}
