#pragma once
// Reed-Solomon error-correction codewords over GF(256) and over the prime
// field GF(929) that stacked symbols use.
#include <cstddef>
#include <vector>

namespace qrmaker {

class Gf256 {
 public:
  // `poly` is the field's reducing polynomial (0x11D or 0x12D), `firstRoot`
  // the exponent of the generator polynomial's first root (0 or 1).
  Gf256(unsigned poly, int firstRoot);
  // Remainder of data(x) * x^ecCount divided by the generator polynomial.
  std::vector<unsigned char> Remainder(const std::vector<unsigned char>& data, int ecCount) const;

 private:
  unsigned Mul(unsigned a, unsigned b) const;
  int m_firstRoot;
  unsigned m_exp[512];
  unsigned m_log[256];
};

// Error-correction codewords (already negated, ready to append) over GF(929)
// with generator roots 3^1 .. 3^ecCount.
std::vector<int> Gf929Remainder(const std::vector<int>& data, int ecCount);

}  // namespace qrmaker
