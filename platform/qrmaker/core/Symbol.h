#pragma once
// Module matrix shared by every encoder of the two-dimensional encoder control.
#include <cstddef>
#include <string>
#include <vector>

namespace qrmaker {

class Symbol {
 public:
  void Reset(int width, int height);
  void Clear() { Reset(0, 0); }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  bool Empty() const { return m_width == 0 || m_height == 0; }
  bool Get(int x, int y) const { return m_cells[static_cast<size_t>(y) * m_width + x] != 0; }
  void Set(int x, int y, bool dark) { m_cells[static_cast<size_t>(y) * m_width + x] = dark ? 1 : 0; }

  // Rows one after the other from the top, each (width + 7) / 8 bytes with
  // the leftmost module in the least significant bit, every byte as two
  // upper-case hexadecimal digits (high nibble first).
  std::string ToHex() const;

 private:
  int m_width = 0;
  int m_height = 0;
  std::vector<unsigned char> m_cells;
};

// Options every symbology shares: the data can be spread over `count` joint
// symbols (structured append); `index` (0-based) selects the one to build.
struct JointOptions {
  int count = 1;
  int index = 0;
};

// Byte range [begin, end) of the data that joint symbol `index` of `count`
// carries: an even split that never cuts a code page 932 double-byte character.
void SplitJointData(const unsigned char* data, size_t length, int count, int index, size_t& begin, size_t& end);

// True when `b` can start a double-byte character in code page 932.
inline bool IsCp932LeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace qrmaker
