#include "bkgrtheme/BkgrLayout.h"

#include <climits>

namespace bkgr {
namespace {

// True when text[i] starts a double-byte character of the ANSI code page whose
// trail byte is present.
bool IsDoubleByte(const std::string& text, size_t i) {
  return IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.size() && text[i + 1] != '\0';
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Reads one decimal value from [pos, end): leading blanks, an optional sign,
// then digits; saturates at the limits of int instead of overflowing.
int ReadValue(const std::string& s, size_t pos, size_t end) {
  while (pos < end && IsBlank(s[pos])) ++pos;
  bool negative = false;
  if (pos < end && (s[pos] == '+' || s[pos] == '-')) negative = s[pos++] == '-';
  long long value = 0;
  for (; pos < end && s[pos] >= '0' && s[pos] <= '9'; ++pos) {
    value = value * 10 + (s[pos] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(value);
}

}  // namespace

bool LoadAnsiString(HMODULE module, int id, std::string& out) {
  // String ids are 16 bits wide; the system would silently use the low word.
  if (id < 0 || id > 0xFFFF) return false;
  const WCHAR* text = nullptr;
  // With a zero size the system hands out the resource's own text and length.
  int length = LoadStringW(module, static_cast<UINT>(id), reinterpret_cast<LPWSTR>(&text), 0);
  if (length <= 0 || !text) return false;
  int bytes = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return false;
  out.assign(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, length, &out[0], bytes, nullptr, nullptr);
  return true;
}

bool GetField(const std::string& text, int field, std::string& out) {
  if (field < 0) return false;
  size_t begin = 0;
  size_t i = 0;
  int current = 0;
  for (;;) {
    if (i >= text.size() || text[i] == '|') {
      if (current == field) {
        out.assign(text, begin, i - begin);
        return true;
      }
      if (i >= text.size()) return false;
      ++current;
      begin = ++i;
      continue;
    }
    i += IsDoubleByte(text, i) ? 2 : 1;
  }
}

void CopyTruncated(const std::string& text, char* buffer, int size) {
  if (!buffer || size <= 0) return;
  size_t limit = static_cast<size_t>(size) - 1;
  size_t n = 0;
  while (n < text.size() && text[n] != '\0') {
    size_t step = IsDoubleByte(text, n) ? 2 : 1;
    if (n + step > limit) break;
    n += step;
  }
  text.copy(buffer, n);
  buffer[n] = '\0';
}

int ParseFlags(const std::string& field) {
  unsigned value = 0;
  for (size_t i = 0; i < field.size();) {
    if (IsDoubleByte(field, i)) {
      i += 2;
      continue;
    }
    char c = field[i++];
    int digit = -1;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    if (digit >= 0) value = (value << 4) + static_cast<unsigned>(digit);
  }
  return static_cast<int>(value);
}

void ParseRect(const std::string& field, int rect[4]) {
  size_t pos = 0;
  bool more = true;  // a value starts at pos
  for (int k = 0; k < 4; ++k) {
    if (!more) {
      rect[k] = 0;
      continue;
    }
    size_t comma = field.find(',', pos);
    size_t end = comma == std::string::npos ? field.size() : comma;
    rect[k] = ReadValue(field, pos, end);
    if (comma == std::string::npos)
      more = false;
    else
      pos = comma + 1;
  }
}

}  // namespace bkgr
