/*
 * Computes error-correction codewords by long division in a shift register as wide as the check
 * count. Gf256 multiplies through the power and log tables its constructor fills, while the
 * GF(929) function works in plain modular integers. Both first build the generator one root at a
 * time, then feed in the data in order; ecCount must be at least 1 when there is data, since the
 * first register cell is read.
 */
#include "platform/qrmaker/core/ReedSolomon.h"

namespace qrmaker {

Gf256::Gf256(unsigned poly, int firstRoot) : m_firstRoot(firstRoot) {
  unsigned x = 1;
  for (int i = 0; i < 255; ++i) {
    m_exp[i] = x;
    m_log[x] = static_cast<unsigned>(i);
    x <<= 1;
    // With poly 0x11D, doubling 0x80 gives 0x100, which reduces to 0x1D.
    if (x & 0x100) x ^= poly;
  }
  // Two logs add up to at most 508, so the repeated half spares Mul a modulo.
  for (int i = 255; i < 512; ++i) m_exp[i] = m_exp[i - 255];
  m_log[0] = 0;
}

unsigned Gf256::Mul(unsigned a, unsigned b) const {
  if (a == 0 || b == 0) return 0;
  return m_exp[m_log[a] + m_log[b]];
}

std::vector<unsigned char> Gf256::Remainder(const std::vector<unsigned char>& data, int ecCount) const {
  // Generator g(x) = prod (x - a^(firstRoot + i)), coefficients highest first
  // without the leading 1.
  std::vector<unsigned> g(1, 1);
  for (int i = 0; i < ecCount; ++i) {
    const unsigned root = m_exp[(m_firstRoot + i) % 255];
    std::vector<unsigned> next(g.size() + 1, 0);
    for (size_t j = 0; j < g.size(); ++j) {
      next[j] ^= g[j];
      next[j + 1] ^= Mul(g[j], root);
    }
    g.swap(next);
  }
  std::vector<unsigned> rem(static_cast<size_t>(ecCount), 0);
  for (unsigned char d : data) {
    const unsigned factor = d ^ rem[0];
    for (int j = 0; j + 1 < ecCount; ++j)
      rem[static_cast<size_t>(j)] = rem[static_cast<size_t>(j) + 1] ^ Mul(factor, g[static_cast<size_t>(j) + 1]);
    rem[static_cast<size_t>(ecCount) - 1] = Mul(factor, g[static_cast<size_t>(ecCount)]);
  }
  std::vector<unsigned char> out(rem.begin(), rem.end());
  return out;
}

std::vector<int> Gf929Remainder(const std::vector<int>& data, int ecCount) {
  const int p = 929;
  // Generator coefficients, highest first, leading 1 included.
  std::vector<int> g(1, 1);
  int root = 1;
  for (int i = 0; i < ecCount; ++i) {
    root = root * 3 % p;
    std::vector<int> next(g.size() + 1, 0);
    for (size_t j = 0; j < g.size(); ++j) {
      next[j] = (next[j] + g[j]) % p;
      // Adding p - g[j] subtracts without going negative, which % would not correct.
      next[j + 1] = (next[j + 1] + (p - g[j]) * root) % p;
    }
    g.swap(next);
  }
  std::vector<int> rem(static_cast<size_t>(ecCount), 0);
  for (int d : data) {
    const int factor = (d + rem[0]) % p;
    for (int j = 0; j + 1 < ecCount; ++j)
      rem[static_cast<size_t>(j)] =
          (rem[static_cast<size_t>(j) + 1] + (p - factor * g[static_cast<size_t>(j) + 1] % p)) % p;
    rem[static_cast<size_t>(ecCount) - 1] = (p - factor * g[static_cast<size_t>(ecCount)] % p) % p;
  }
  // The outer modulo keeps a zero remainder at 0 instead of 929.
  for (int& r : rem) r = (p - r) % p;
  return rem;
}

}  // namespace qrmaker
