#include "platform/wxdb/TextSource.h"

#include <algorithm>
#include <cwctype>
#include <iterator>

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

// Appends the fields of one record (its line breaks inside quoted fields
// kept) to the list; false for a record of more than kMaxTextFields fields.
// Runs of plain characters go into the field at once: a text of several MB
// is read without a step per character.
bool SplitDelimitedRecord(const wchar_t* p, size_t n, wchar_t delimiter, std::vector<std::wstring>* pFields) {
  std::vector<std::wstring>& fields = *pFields;
  const size_t begin = fields.size();
  fields.emplace_back();
  bool inQuotes = false, quoted = false;
  size_t i = 0;
  while (i < n) {
    std::wstring& field = fields.back();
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
      quoted = false;
      if (fields.size() - begin >= kMaxTextFields) return false;
      fields.emplace_back();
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
  return true;
}

}  // namespace

CTextRecords ParseDelimitedRecords(const std::string& bytes, wchar_t delimiter, bool* pTooWide, size_t* pUnclosedLine) {
  if (pTooWide) *pTooWide = false;
  if (pUnclosedLine) *pUnclosedLine = 0;
  std::wstring text;
  if (bytes.size() >= 3 && (unsigned char)bytes[0] == 0xEF && (unsigned char)bytes[1] == 0xBB &&
      (unsigned char)bytes[2] == 0xBF)
    text = FromUtf8(bytes.data() + 3, (int)bytes.size() - 3);
  else
    text = FromAnsi(bytes);
  CTextRecords records;
  const wchar_t* p = text.data();
  const size_t n = text.size();
  {
    // Room for the fields at once (growing the list of 900,000 fields moved
    // them some twenty times): at most one a delimiter or line end, and no
    // more than a million ahead of need.
    size_t nBreaks = 1, nLines = 1;
    for (size_t i = 0; i < n; ++i) {
      nBreaks += p[i] == delimiter || p[i] == L'\n' || p[i] == L'\r';
      nLines += p[i] == L'\n' || p[i] == L'\r';
    }
    records.fields.reserve(std::min<size_t>(nBreaks, 1 << 20));
    records.ends.reserve(std::min<size_t>(nLines, 1 << 20));
  }
  TDelimitedRecordScan<wchar_t> scan(delimiter);
  size_t pos = 0, line = 1;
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
    if (!SplitDelimitedRecord(p + start, end - start, delimiter, &records.fields)) {
      if (pTooWide) *pTooWide = true;
      records.fields.resize(records.ends.empty() ? 0 : records.ends.back());
      return records;
    }
    records.ends.push_back(records.fields.size());
  }
  return records;
}

std::vector<std::vector<std::wstring>> ParseDelimited(const std::string& bytes, wchar_t delimiter, bool* pTooWide,
                                                      size_t* pUnclosedLine) {
  CTextRecords flat = ParseDelimitedRecords(bytes, delimiter, pTooWide, pUnclosedLine);
  std::vector<std::vector<std::wstring>> records(flat.Count());
  for (size_t r = 0; r < flat.Count(); ++r)
    records[r].assign(std::make_move_iterator(flat.fields.begin() + (ptrdiff_t)flat.Begin(r)),
                      std::make_move_iterator(flat.fields.begin() + (ptrdiff_t)flat.ends[r]));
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

CTextColumns DescribeTextRecords(CTextRecords* pRecords, bool hdr, int maxScanRows) {
  CTextRecords& records = *pRecords;
  // A field ends at a zero character, as the text the editor writes does:
  // the rest of a damaged field would type its column otherwise than the
  // written copy types it ("2.\0..." text, then "2." a number).
  for (auto& f : records.fields) {
    const size_t z = f.find(L'\0');
    if (z != std::wstring::npos) f.resize(z);
  }
  const size_t nRecords = records.Count();
  size_t width = 0;
  for (size_t r = 0; r < nRecords; ++r) width = std::max(width, records.Width(r));
  CTextColumns t;
  if (hdr && nRecords > 0) {
    t.firstRow = 1;
    for (size_t i = 0; i < width; ++i) {
      std::wstring name = i < records.Width(0) ? Trim(CutColumnName(Trim(records.Field(0, i)))) : std::wstring();
      t.names.push_back(name.empty() ? L"F" + std::to_wstring(i + 1) : name);
    }
  } else {
    for (size_t i = 0; i < width; ++i) t.names.push_back(L"F" + std::to_wstring(i + 1));
  }
  const size_t nRows = nRecords - t.firstRow;
  const size_t scanEnd = t.firstRow + (maxScanRows <= 0 ? nRows : std::min(nRows, (size_t)maxScanRows));
  std::vector<size_t> longest(width, 0);
  for (size_t r = t.firstRow; r < nRecords; ++r)
    for (size_t c = 0; c < records.Width(r); ++c) longest[c] = std::max(longest[c], records.Field(r, c).size());
  for (size_t c = 0; c < width; ++c) {
    bool allInt = true, allNum = true, seen = false;
    for (size_t r = t.firstRow; r < scanEnd; ++r) {
      if (c >= records.Width(r) || records.Field(r, c).empty()) continue;
      const std::wstring& v = records.Field(r, c);
      seen = true;
      allInt = allInt && IsInteger(v);
      allNum = allNum && IsNumber(v);
    }
    if (seen && allInt)
      t.types.push_back(adInteger);
    else if (seen && allNum)
      t.types.push_back(adDouble);
    else
      t.types.push_back(longest[c] > 255 ? adLongVarWChar : adVarWChar);
  }
  return t;
}

CTextTable BuildTextTable(std::vector<std::vector<std::wstring>> records, bool hdr, int maxScanRows) {
  CTextRecords flat;
  for (auto& r : records) {
    flat.fields.insert(flat.fields.end(), std::make_move_iterator(r.begin()), std::make_move_iterator(r.end()));
    flat.ends.push_back(flat.fields.size());
  }
  std::vector<std::vector<std::wstring>>().swap(records);
  CTextColumns columns = DescribeTextRecords(&flat, hdr, maxScanRows);
  CTextTable t;
  t.names = std::move(columns.names);
  t.types = std::move(columns.types);
  for (size_t r = columns.firstRow; r < flat.Count(); ++r) {
    std::vector<std::wstring> row(std::make_move_iterator(flat.fields.begin() + (ptrdiff_t)flat.Begin(r)),
                                  std::make_move_iterator(flat.fields.begin() + (ptrdiff_t)flat.ends[r]));
    row.resize(t.names.size());
    t.rows.push_back(std::move(row));
  }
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
