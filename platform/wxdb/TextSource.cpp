#include "platform/wxdb/TextSource.h"

#include <algorithm>
#include <cwctype>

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

std::vector<std::vector<std::wstring>> ParseDelimited(const std::string& bytes, wchar_t delimiter, bool* pTooWide) {
  if (pTooWide) *pTooWide = false;
  std::wstring text;
  if (bytes.size() >= 3 && (unsigned char)bytes[0] == 0xEF && (unsigned char)bytes[1] == 0xBB &&
      (unsigned char)bytes[2] == 0xBF)
    text = FromUtf8(bytes.data() + 3, (int)bytes.size() - 3);
  else
    text = FromAnsi(bytes);
  std::vector<std::vector<std::wstring>> records;
  std::vector<std::wstring> record;
  std::wstring field;
  bool inQuotes = false, quoted = false, any = false;
  auto endField = [&] {
    record.push_back(std::move(field));
    field.clear();
    quoted = false;
  };
  auto endRecord = [&] {
    if (any || !record.empty()) {
      endField();
      records.push_back(std::move(record));
    }
    record.clear();
    field.clear();
    any = false;
    quoted = false;
  };
  // Runs of plain characters go into the field at once: a text of several
  // MB is read in one pass without a step per character.
  const wchar_t* p = text.data();
  const size_t n = text.size();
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
      inQuotes = quoted = any = true;
      ++i;
    } else if (c == delimiter) {
      any = true;
      endField();
      if (record.size() >= kMaxTextFields) {
        if (pTooWide) *pTooWide = true;
        record.clear();
        return records;
      }
      ++i;
    } else if (c == L'\r' || c == L'\n') {
      i += c == L'\r' && i + 1 < n && p[i + 1] == L'\n' ? 2 : 1;
      endRecord();
    } else {
      // The field is not empty after its first character, so a quote in
      // the run is a plain character.
      size_t j = i + 1;
      while (j < n && p[j] != delimiter && p[j] != L'\r' && p[j] != L'\n') ++j;
      field.append(p + i, j - i);
      any = true;
      i = j;
    }
  }
  endRecord();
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
