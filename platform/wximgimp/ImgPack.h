// The packed picture block: an 8-byte tag, a header with the lengths and a
// checksum, then the data packed with a small LZ77 coder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace imgimp {

// Layout of the block header, little-endian:
//   0  "ZLCWSF01"
//   8  u16 method (0 stored, 1 LZ77)   10 u16 reserved, 0
//  12  u32 unpacked length             16 u32 packed length (bytes after the header)
//  20  u32 CRC-32 of the unpacked data
const size_t kPackHeaderSize = 24;

// Packs nSize bytes into a whole block.
bool PackBlock(const uint8_t* pData, size_t nSize, std::vector<uint8_t>& block);
// Unpacks a whole block; false when its header, its length, its codes or its
// checksum do not hold. Never reads outside [pBlock, pBlock + nLength).
bool UnpackBlock(const uint8_t* pBlock, size_t nLength, std::vector<uint8_t>& data);

uint32_t Crc32(const uint8_t* pData, size_t nSize);

}  // namespace imgimp
