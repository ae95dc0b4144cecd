// The two-width symbologies: Code 39, Codabar and Interleaved 2 of 5. Their
// elements are narrow or wide; the tables mark the wide ones with '1'.
#include "platform/wxbcd/BcdSymbol.h"

#include <cstring>

namespace wxbcd {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Appends elements bar, space, bar, ... ; `wide` holds '1' for a wide element.
void Elements(BcdSymbol& out, const char* wide, BcdWidths w) {
  bool bar = true;
  for (const char* p = wide; *p; ++p, bar = !bar) {
    int units = *p == '1' ? w.wide : w.narrow;
    if (bar)
      out.Bar(units);
    else
      out.Space(units);
  }
}

// Code 39: the characters in the order of their check values 0..42, then the
// start/stop character.
const char kCode39Chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
const char* const kCode39Wide[44] = {"000110100", "100100001", "001100001", "101100000", "000110001", "100110000",
                                     "001110000", "000100101", "100100100", "001100100", "100001001", "001001001",
                                     "101001000", "000011001", "100011000", "001011000", "000001101", "100001100",
                                     "001001100", "000011100", "100000011", "001000011", "101000010", "000010011",
                                     "100010010", "001010010", "000000111", "100000110", "001000110", "000010110",
                                     "110000001", "011000001", "111000000", "010010001", "110010000", "011010000",
                                     "010000101", "110000100", "011000100", "010101000", "010100010", "010001010",
                                     "000101010", "010010100" /* start/stop '*' */};

// Codabar: digits and symbols (check values 0..15), then the letters A-D (16..19).
const char kCodabarChars[] = "0123456789-$:/.+ABCD";
const char* const kCodabarWide[20] = {"0000011", "0000110", "0001001", "1100000", "0010010", "1000010", "0100001",
                                      "0100100", "0110000", "1001000", "0001100", "0011000", "1000101", "1010001",
                                      "1010100", "0010101", "0011010", "0101001", "0001011", "0001110"};

// Interleaved 2 of 5: the five elements of each digit; a digit pair puts the
// first digit in the bars and the second in the spaces.
const char* const kI25Wide[10] = {"00110", "10001", "01001", "11000", "00101",
                                  "10100", "01100", "00011", "10010", "01010"};

int IndexOf(const char* table, char c) {
  if (c == 0) return -1;
  const char* p = std::strchr(table, c);
  return p ? static_cast<int>(p - table) : -1;
}

}  // namespace

bool EncodeCode39(const std::string& data, bool checkDigit, BcdWidths w, BcdSymbol& out) {
  if (data.empty()) return false;
  std::string text = data;
  int sum = 0;
  for (char c : data) {
    int v = IndexOf(kCode39Chars, c);
    if (v < 0) return false;
    sum += v;
  }
  if (checkDigit) text += kCode39Chars[sum % 43];
  std::string full = "*" + text + "*";
  for (size_t i = 0; i < full.size(); ++i) {
    if (i) out.Space(w.narrow);  // inter-character gap
    int v = full[i] == '*' ? 43 : IndexOf(kCode39Chars, full[i]);
    Elements(out, kCode39Wide[v], w);
  }
  out.text = text;
  return true;
}

bool EncodeCodabar(const std::string& data, bool checkDigit, BcdWidths w, BcdSymbol& out) {
  if (data.size() < 3) return false;
  int sum = 0;
  for (size_t i = 0; i < data.size(); ++i) {
    int v = IndexOf(kCodabarChars, data[i]);
    bool edge = i == 0 || i + 1 == data.size();
    // Start and stop are letters A-D; no letter stands between them.
    if (v < 0 || (v >= 16) != edge) return false;
    sum += v;
  }
  std::string text = data;
  if (checkDigit) text.insert(text.size() - 1, 1, kCodabarChars[(16 - sum % 16) % 16]);
  for (size_t i = 0; i < text.size(); ++i) {
    if (i) out.Space(w.narrow);
    Elements(out, kCodabarWide[IndexOf(kCodabarChars, text[i])], w);
  }
  out.text = text;
  return true;
}

bool EncodeInterleaved(const std::string& data, bool checkDigit, bool itfForm, BcdWidths w, BcdSymbol& out) {
  if (data.empty()) return false;
  for (char c : data)
    if (!IsDigit(c)) return false;
  std::string digits = data;
  if (itfForm) {
    if (data.size() < 3 || data.size() > 15 || data.size() % 2 == 0) return false;
    digits += Mod10CheckDigit(data);
  } else {
    bool odd = (data.size() + (checkDigit ? 1 : 0)) % 2 != 0;
    if (odd) digits.insert(digits.begin(), '0');
    if (checkDigit) digits += Mod10CheckDigit(digits);
  }
  out.Bar(w.narrow);  // start: narrow bar, space, bar, space
  out.Space(w.narrow);
  out.Bar(w.narrow);
  out.Space(w.narrow);
  for (size_t i = 0; i + 1 < digits.size(); i += 2) {
    const char* bars = kI25Wide[digits[i] - '0'];
    const char* spaces = kI25Wide[digits[i + 1] - '0'];
    for (int k = 0; k < 5; ++k) {
      out.Bar(bars[k] == '1' ? w.wide : w.narrow);
      out.Space(spaces[k] == '1' ? w.wide : w.narrow);
    }
  }
  out.Bar(w.wide);  // stop: wide bar, space, bar
  out.Space(w.narrow);
  out.Bar(w.narrow);
  out.text = digits;
  return true;
}

}  // namespace wxbcd
