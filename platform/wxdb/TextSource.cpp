#include "platform/wxdb/TextSource.h"

#include <algorithm>
#include <cwctype>

#include "platform/common/DelimitedRecord.h"

namespace wxdb {

wchar_t DelimiterFromFormat(const std::wstring& formatIn) {
  std::wstring format = Trim(formatIn);
  if (EqualNoCase(format, L"TabDelimited")) return L'\t';
  if (format.size() >= 12 && EqualNoCase(format.substr(0, 10), L"Delimited(") && format.back() == L')' &&
      format.size() == 12)
    return format[10];
  return L',';
}

wchar_t TextDelimiterFromRegistry() {
  wchar_t buf[64] = {};
  DWORD cb = sizeof(buf) - sizeof(wchar_t);
  if (::RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Jet\\4.0\\Engines\\Text", L"Format", RRF_RT_REG_SZ,
                     NULL, buf, &cb) != ERROR_SUCCESS)
    return L',';
  return DelimiterFromFormat(buf);
}

namespace {

// The fields of one record (its line breaks inside quoted fields kept);
// false for a record of more than kMaxTextFields fields. Runs of plain
// characters go into the field at once: a text of several MB is read
// without a step per character.
bool SplitDelimitedRecord(const wchar_t* p, size_t n, wchar_t delimiter, std::vector<std::wstring>* pRecord) {
  std::vector<std::wstring>& record = *pRecord;
  std::wstring field;
  bool inQuotes = false, quoted = false;
  size_t i = 0;
  while (i < n) {
    if (inQuotes) {
      size_t j = i;
      while (j < n && p[j] != L'"') ++j;
      field.append(p + i, j - i);
      if (j + 1 < n && p[j + 1] == L'"') {
        // Doubled quotes, as many as follow one another.
        size_t k = j;
        while (k + 1 < n && p[k] == L'"' && p[k + 1] == L'"') k += 2;
        field.append((k - j) / 2, L'"');
        i = k;
      } else {
        inQuotes = false;
        i = j + 1;
      }
      continue;
    }
    const wchar_t c = p[i];
    if (c == L'"' && field.empty() && !quoted) {
      inQuotes = quoted = true;
      ++i;
    } else if (c == delimiter) {
      record.push_back(std::move(field));
      field.clear();
      quoted = false;
      if (record.size() >= kMaxTextFields) return false;
      ++i;
    } else {
      // The field is not empty after its first character, so a quote in
      // the run is a plain character.
      size_t j = i + 1;
      while (j < n && p[j] != delimiter) ++j;
      field.append(p + i, j - i);
      i = j;
    }
  }
  record.push_back(std::move(field));
  return true;
}

}  // namespace

std::vector<std::vector<std::wstring>> ParseDelimited(const std::string& bytes, wchar_t delimiter, bool* pTooWide,
                                                      size_t* pUnclosedLine) {
  if (pTooWide) *pTooWide = false;
  if (pUnclosedLine) *pUnclosedLine = 0;
  std::wstring text;
  if (bytes.size() >= 3 && (unsigned char)bytes[0] == 0xEF && (unsigned char)bytes[1] == 0xBB &&
      (unsigned char)bytes[2] == 0xBF)
    text = FromUtf8(bytes.data() + 3, (int)bytes.size() - 3);
  else
    text = FromAnsi(bytes);
  std::vector<std::vector<std::wstring>> records;
  const wchar_t* p = text.data();
  const size_t n = text.size();
  TDelimitedRecordScan<wchar_t> scan(delimiter);
  size_t pos = 0, line = 1, width = 1;
  while (pos < n) {
    // The record's lines: up to the line end after which no quoted field
    // is open.
    const size_t start = pos, startLine = line;
    size_t end = pos;
    scan.Reset();
    bool closed = false;
    while (pos < n) {
      size_t e = pos;
      while (e < n && p[e] != L'\r' && p[e] != L'\n') ++e;
      closed = scan.TakeLine(p + pos, e - pos);
      end = e;
      pos = e < n ? e + (p[e] == L'\r' && e + 1 < n && p[e + 1] == L'\n' ? 2 : 1) : n;
      ++line;
      if (closed) break;
    }
    if (!closed) {
      // A quoted field that the text never closes: the record cannot be
      // read whole, and nothing after its start is a record.
      if (pUnclosedLine) *pUnclosedLine = startLine;
      return records;
    }
    if (end == start) continue;  // an empty line is no record
    // Records mostly have the width of the one before: its fields are made
    // room for at once instead of growing one by one.
    std::vector<std::wstring> record;
    record.reserve(width);
    if (!SplitDelimitedRecord(p + start, end - start, delimiter, &record)) {
      if (pTooWide) *pTooWide = true;
      return records;
    }
    width = std::min(std::max<size_t>(record.size(), 1), kMaxTextFields);
    records.push_back(std::move(record));
  }
  return records;
}

namespace {

// Digits 0-9 only: the system's digit class also holds the superscripts
// and other digit forms, which the number conversion reads as 0.
bool IsInteger(const std::wstring& s) {
  size_t i = (s[0] == L'-' || s[0] == L'+') ? 1 : 0;
  if (i >= s.size() || s.size() - i > 9) return false;
  for (; i < s.size(); ++i)
    if (s[i] < L'0' || s[i] > L'9') return false;
  return true;
}

bool IsNumber(const std::wstring& s) {
  wchar_t* end = NULL;
  wcstod(s.c_str(), &end);
  return end == s.c_str() + s.size() && !iswspace(s[0]) && s.find_first_of(L"xXnN") == std::wstring::npos;
}

}  // namespace

bool IsValueOfType(const std::wstring& value, long type) {
  if (value.empty()) return false;
  if (type == adInteger) return IsInteger(value);
  if (type == adDouble) return IsNumber(value);
  return false;
}

CTextTable BuildTextTable(std::vector<std::vector<std::wstring>> records, bool hdr, int maxScanRows) {
  CTextTable t;
  // A field ends at a zero character, as the text the editor writes does:
  // the rest of a damaged field would type its column otherwise than the
  // written copy types it ("2.\0..." text, then "2." a number).
  for (auto& r : records)
    for (auto& f : r) {
      const size_t z = f.find(L'\0');
      if (z != std::wstring::npos) f.resize(z);
    }
  size_t width = 0;
  for (const auto& r : records) width = std::max(width, r.size());
  if (hdr && !records.empty()) {
    std::vector<std::wstring> head = std::move(records.front());
    records.erase(records.begin());
    for (size_t i = 0; i < width; ++i) {
      std::wstring name = i < head.size() ? Trim(CutColumnName(Trim(head[i]))) : std::wstring();
      t.names.push_back(name.empty() ? L"F" + std::to_wstring(i + 1) : name);
    }
  } else {
    for (size_t i = 0; i < width; ++i) t.names.push_back(L"F" + std::to_wstring(i + 1));
  }
  size_t scan = maxScanRows <= 0 ? records.size() : std::min(records.size(), (size_t)maxScanRows);
  for (size_t c = 0; c < width; ++c) {
    bool allInt = true, allNum = true, seen = false;
    size_t longest = 0;
    for (size_t r = 0; r < scan; ++r) {
      if (c >= records[r].size() || records[r][c].empty()) continue;
      const std::wstring& v = records[r][c];
      seen = true;
      allInt = allInt && IsInteger(v);
      allNum = allNum && IsNumber(v);
    }
    for (const auto& r : records)
      if (c < r.size()) longest = std::max(longest, r[c].size());
    if (seen && allInt)
      t.types.push_back(adInteger);
    else if (seen && allNum)
      t.types.push_back(adDouble);
    else
      t.types.push_back(longest > 255 ? adLongVarWChar : adVarWChar);
  }
  for (auto& r : records) r.resize(width);
  t.rows = std::move(records);
  return t;
}

std::wstring TextTableName(const std::wstring& fileName) {
  size_t dot = fileName.rfind(L'.');
  if (dot == std::wstring::npos) return std::wstring();
  std::wstring ext = Lower(fileName.substr(dot + 1));
  if (ext != L"csv" && ext != L"txt") return std::wstring();
  return fileName.substr(0, dot) + L"#" + fileName.substr(dot + 1);
}

}  // namespace wxdb
