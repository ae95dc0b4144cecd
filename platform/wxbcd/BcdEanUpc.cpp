// EAN/UPC family: UPC-A, UPC-E, EAN-13, EAN-8 and EAN-13 with a 2- or 5-digit
// add-on. Guard bars go into the second layer as well, since they reach down
// into the text band.
#include "platform/wxbcd/BcdSymbol.h"

#include "platform/wxbcd/Wxbcd.h"

namespace wxbcd {
namespace {

// Left-hand odd parity (L) digit patterns; R is L inverted, G is R reversed.
const char* const kL[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                            "0110001", "0101111", "0111011", "0110111", "0001011"};
// EAN-13: parity of the left six digits by the leading digit, 'G' even.
const char* const kEan13Parity[10] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                      "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
// UPC-E with number system 0: parity of the six digits by the check digit
// ('G' even); number system 1 uses the opposite parities.
const char* const kUpcEParity[10] = {"GGGLLL", "GGLGLL", "GGLLGL", "GGLLLG", "GLGGLL",
                                     "GLLGGL", "GLLLGG", "GLGLGL", "GLGLLG", "GLLGLG"};
// EAN-5 add-on: parity by its check value.
const char* const kAddOn5Parity[10] = {"GGLLL", "GLGLL", "GLLGL", "GLLLG", "LGGLL",
                                       "LLGGL", "LLLGG", "LGLGL", "LGLLG", "LLGLG"};

std::string DigitModules(char digit, char set) {
  std::string m = kL[digit - '0'];
  if (set == 'L') return m;
  for (char& c : m) c = c == '1' ? '0' : '1';  // R
  if (set == 'G') return std::string(m.rbegin(), m.rend());
  return m;
}

bool AllDigits(const std::string& s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return !s.empty();
}

// The 11 digits of the UPC-A number a UPC-E symbol stands for (without the
// check digit): number system, then the six digits expanded.
std::string ExpandUpcE(char system, const std::string& d) {
  std::string a(1, system);
  switch (d[5]) {
    case '0':
    case '1':
    case '2':
      a += d.substr(0, 2) + d[5] + "0000" + d.substr(2, 3);
      break;
    case '3':
      a += d.substr(0, 3) + "00000" + d.substr(3, 2);
      break;
    case '4':
      a += d.substr(0, 4) + "00000" + d[4];
      break;
    default:
      a += d.substr(0, 5) + "0000" + d[5];
      break;
  }
  return a;
}

// Main EAN-13 symbol; UPC-A is EAN-13 with a leading 0 and long outer digits.
void MainEan13(const std::string& d13, int m, bool upcA, BcdSymbol& out) {
  out.Modules("101", m, true);
  const char* parity = kEan13Parity[d13[0] - '0'];
  for (int i = 1; i <= 6; ++i) out.Modules(DigitModules(d13[i], parity[i - 1]).c_str(), m, upcA && i == 1);
  out.Modules("01010", m, true);
  for (int i = 7; i <= 12; ++i) out.Modules(DigitModules(d13[i], 'R').c_str(), m, upcA && i == 12);
  out.Modules("101", m, true);
}

void AddOn(const std::string& digits, int m, BcdSymbol& out) {
  std::string parity;
  if (digits.size() == 2) {
    static const char* const p2[4] = {"LL", "LG", "GL", "GG"};
    parity = p2[((digits[0] - '0') * 10 + (digits[1] - '0')) % 4];
  } else {
    int sum = 0;
    for (int i = 0; i < 5; ++i) sum += (digits[i] - '0') * (i % 2 == 0 ? 3 : 9);
    parity = kAddOn5Parity[sum % 10];
  }
  out.Space(9 * m);
  out.Modules("1011", m);
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i) out.Modules("01", m);
    out.Modules(DigitModules(digits[i], parity[i]).c_str(), m);
  }
}

}  // namespace

bool EncodeEanUpc(int protocol, const std::string& data, int m, BcdSymbol& out) {
  if (!AllDigits(data)) return false;
  switch (protocol) {
    case BCD_UPCA: {
      if (data.size() != 11) return false;
      std::string d = data + Mod10CheckDigit(data);
      MainEan13("0" + d, m, true, out);
      out.text = d;
      return true;
    }
    case BCD_UPCE: {
      if (data.size() != 6 && data.size() != 7) return false;
      char system = data.size() == 7 ? data[0] : '0';
      if (system != '0' && system != '1') return false;
      std::string six = data.substr(data.size() - 6);
      char check = Mod10CheckDigit(ExpandUpcE(system, six));
      const char* parity = kUpcEParity[check - '0'];
      out.Modules("101", m, true);
      for (int i = 0; i < 6; ++i) {
        char set = parity[i];
        if (system == '1') set = set == 'G' ? 'L' : 'G';
        out.Modules(DigitModules(six[i], set).c_str(), m);
      }
      out.Modules("010101", m, true);
      out.text = std::string(1, system) + six + check;
      return true;
    }
    case BCD_EAN13:
    case BCD_EAN13_ADDON2:
    case BCD_EAN13_ADDON5: {
      size_t addOn = protocol == BCD_EAN13 ? 0 : protocol == BCD_EAN13_ADDON2 ? 2 : 5;
      if (data.size() != 12 + addOn) return false;
      std::string main = data.substr(0, 12);
      main += Mod10CheckDigit(main);
      MainEan13(main, m, false, out);
      out.text = main;
      if (addOn) {
        AddOn(data.substr(12), m, out);
        out.text += data.substr(12);
      }
      return true;
    }
    case BCD_EAN8: {
      if (data.size() != 7) return false;
      std::string d = data + Mod10CheckDigit(data);
      out.Modules("101", m, true);
      for (int i = 0; i < 4; ++i) out.Modules(DigitModules(d[i], 'L').c_str(), m);
      out.Modules("01010", m, true);
      for (int i = 4; i < 8; ++i) out.Modules(DigitModules(d[i], 'R').c_str(), m);
      out.Modules("101", m, true);
      out.text = d;
      return true;
    }
  }
  return false;
}

}  // namespace wxbcd
