/*
 * Keeps the modules as one byte each in row order, turns them into hexadecimal rows, and works out
 * which bytes a joint symbol carries.
 */
#include "platform/qrmaker/core/Symbol.h"

namespace qrmaker {

void Symbol::Reset(int width, int height) {
  if (width <= 0 || height <= 0) width = height = 0;
  m_width = width;
  m_height = height;
  m_cells.assign(static_cast<size_t>(width) * height, 0);
}

std::string Symbol::ToHex() const {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  const int rowBytes = (m_width + 7) / 8;
  out.reserve(static_cast<size_t>(rowBytes) * m_height * 2);
  for (int y = 0; y < m_height; ++y) {
    for (int b = 0; b < rowBytes; ++b) {
      unsigned v = 0;
      for (int bit = 0; bit < 8; ++bit) {
        const int x = b * 8 + bit;
        // Padding bits past the width stay 0: 21 modules fill 3 bytes and leave 3 bits clear.
        if (x < m_width && Get(x, y)) v |= 1u << bit;
      }
      out += kDigits[v >> 4];
      out += kDigits[v & 15];
    }
  }
  return out;
}

void SplitJointData(const unsigned char* data, size_t length, int count, int index, size_t& begin, size_t& end) {
  // Cut points are placed at k * length / count, each moved one byte back
  // when it would fall on the second byte of a double-byte character.
  std::vector<size_t> cuts;
  cuts.push_back(0);
  size_t pos = 0;
  std::vector<bool> boundary(length + 1, false);
  // Characters are walked from the start because a second byte can itself look like a lead byte.
  while (pos < length) {
    boundary[pos] = true;
    pos += (IsCp932LeadByte(data[pos]) && pos + 1 < length) ? 2 : 1;
  }
  boundary[length] = true;
  for (int k = 1; k < count; ++k) {
    size_t c = length * static_cast<size_t>(k) / static_cast<size_t>(count);
    while (c > 0 && !boundary[c]) --c;
    if (c < cuts.back()) c = cuts.back();
    cuts.push_back(c);
  }
  cuts.push_back(length);
  // The list has count + 1 cuts, so index must lie in 0..count-1. Two bytes over three symbols
  // give cuts 0, 0, 1, 2, an empty first part.
  begin = cuts[static_cast<size_t>(index)];
  end = cuts[static_cast<size_t>(index) + 1];
}

}  // namespace qrmaker
