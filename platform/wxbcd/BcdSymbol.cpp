/*
 * Appends every run to both layers at equal length, so one index means the same unit in either and
 * Width can read layer1 alone.
 */
#include "platform/wxbcd/BcdSymbol.h"

namespace wxbcd {

void BcdSymbol::Bar(int units, bool second) {
  layer1.insert(layer1.end(), units, 1);
  layer2.insert(layer2.end(), units, second ? 1 : 0);
}

void BcdSymbol::SecondOnly(int units) {
  layer1.insert(layer1.end(), units, 0);
  layer2.insert(layer2.end(), units, 1);
}

void BcdSymbol::Space(int units) {
  layer1.insert(layer1.end(), units, 0);
  layer2.insert(layer2.end(), units, 0);
}

void BcdSymbol::Modules(const char* bits, int module, bool second) {
  for (const char* p = bits; *p; ++p) {
    if (*p == '1')
      Bar(module, second);
    else
      Space(module);
  }
}

char Mod10CheckDigit(const std::string& digits) {
  int sum = 0;
  int weight = 3;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    sum += (*it - '0') * weight;
    // Flips between 3 and 1.
    weight = 4 - weight;
  }
  // The outer % 10 turns 10 into 0: sum 60 gives '0', sum 89 gives '1'.
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

}  // namespace wxbcd
