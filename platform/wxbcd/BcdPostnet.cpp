// POSTNET: frame bar, five bars per digit (two of them tall), a check digit
// that makes the digit sum a multiple of 10, frame bar. Each bar and each gap
// is one engine unit. The first layer holds the upper part of the tall bars,
// the second layer the lower part of every bar.
#include "platform/wxbcd/BcdSymbol.h"

namespace wxbcd {
namespace {

// Tall bars ('1') of the digits 0..9 (weights 7, 4, 2, 1, 0).
const char* const kPostnet[10] = {"11000", "00011", "00101", "00110", "01001",
                                  "01010", "01100", "10001", "10010", "10100"};

}  // namespace

bool EncodePostnet(const std::string& data, BcdSymbol& out) {
  if (data.size() != 5 && data.size() != 9 && data.size() != 11) return false;
  int sum = 0;
  for (char c : data) {
    if (c < '0' || c > '9') return false;
    sum += c - '0';
  }
  std::string digits = data + static_cast<char>('0' + (10 - sum % 10) % 10);
  std::string tall = "1";
  for (char c : digits) tall += kPostnet[c - '0'];
  tall += "1";
  for (size_t i = 0; i < tall.size(); ++i) {
    if (i) out.Space(1);
    if (tall[i] == '1')
      out.Bar(1, true);
    else
      out.SecondOnly(1);
  }
  out.text = digits;
  return true;
}

}  // namespace wxbcd
