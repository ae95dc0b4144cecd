// LZ77 packing of picture blocks. Codes come in groups of eight behind a flag
// byte (bit set: a match, clear: one literal byte, lowest bit first). A match
// is two bytes: distance - 1 in 12 bits and length - 3 in 4 bits, so distances
// reach 4096 bytes back and lengths run from 3 to 18.
#include "platform/wximgimp/ImgPack.h"

#include <cstring>

namespace imgimp {

namespace {

const char kTag[8] = {'Z', 'L', 'C', 'W', 'S', 'F', '0', '1'};
const uint16_t kMethodStored = 0;
const uint16_t kMethodLz = 1;
const size_t kWindow = 4096;
const size_t kMinMatch = 3;
const size_t kMaxMatch = 18;
const size_t kHashBits = 14;
const int kChainLimit = 32;
// The unpacked size is limited so that a lying header cannot make us ask for
// more memory than any picture needs.
const uint32_t kMaxUnpacked = 0x40000000;

void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

size_t Hash3(const uint8_t* p) {
  uint32_t v = (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
  return (v * 2654435761u) >> (32 - kHashBits);
}

void PackLz(const uint8_t* pData, size_t nSize, std::vector<uint8_t>& out) {
  // Most recent position per hash, and the previous position with the same
  // hash per position inside the window.
  std::vector<int64_t> head(size_t(1) << kHashBits, -1);
  std::vector<int64_t> prev(kWindow, -1);
  size_t pos = 0;
  while (pos < nSize) {
    size_t flagAt = out.size();
    out.push_back(0);
    for (int bit = 0; bit < 8 && pos < nSize; ++bit) {
      size_t bestLen = 0, bestDist = 0;
      if (pos + kMinMatch <= nSize) {
        size_t limit = nSize - pos < kMaxMatch ? nSize - pos : kMaxMatch;
        int64_t cand = head[Hash3(pData + pos)];
        for (int n = 0; cand >= 0 && n < kChainLimit; ++n) {
          size_t dist = pos - static_cast<size_t>(cand);
          if (dist > kWindow) break;
          size_t len = 0;
          while (len < limit && pData[cand + len] == pData[pos + len]) ++len;
          if (len > bestLen) {
            bestLen = len;
            bestDist = dist;
            if (len == limit) break;
          }
          int64_t next = prev[static_cast<size_t>(cand) % kWindow];
          if (next >= cand) break;
          cand = next;
        }
      }
      size_t step = 1;
      if (bestLen >= kMinMatch) {
        out[flagAt] |= static_cast<uint8_t>(1 << bit);
        uint16_t code = static_cast<uint16_t>(((bestDist - 1) << 4) | (bestLen - kMinMatch));
        out.push_back(static_cast<uint8_t>(code));
        out.push_back(static_cast<uint8_t>(code >> 8));
        step = bestLen;
      } else {
        out.push_back(pData[pos]);
      }
      for (size_t i = 0; i < step; ++i, ++pos) {
        if (pos + kMinMatch <= nSize) {
          size_t h = Hash3(pData + pos);
          prev[pos % kWindow] = head[h];
          head[h] = static_cast<int64_t>(pos);
        }
      }
    }
  }
}

bool UnpackLz(const uint8_t* pIn, size_t nIn, uint8_t* pOut, size_t nOut) {
  size_t in = 0, out = 0;
  while (out < nOut) {
    if (in >= nIn) return false;
    uint8_t flags = pIn[in++];
    for (int bit = 0; bit < 8 && out < nOut; ++bit) {
      if (flags & (1 << bit)) {
        if (nIn - in < 2) return false;
        uint16_t code = GetU16(pIn + in);
        in += 2;
        size_t dist = (code >> 4) + 1;
        size_t len = (code & 0x0F) + kMinMatch;
        if (dist > out || len > nOut - out) return false;
        for (size_t i = 0; i < len; ++i, ++out) pOut[out] = pOut[out - dist];
      } else {
        if (in >= nIn) return false;
        pOut[out++] = pIn[in++];
      }
    }
  }
  // Every packed byte must have been used.
  return in == nIn;
}

}  // namespace

struct CrcTable {
  uint32_t v[256];
  CrcTable() {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      v[i] = c;
    }
  }
};

uint32_t Crc32(const uint8_t* pData, size_t nSize) {
  static const CrcTable table;
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < nSize; ++i) crc = table.v[(crc ^ pData[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

bool PackBlock(const uint8_t* pData, size_t nSize, std::vector<uint8_t>& block) {
  block.clear();
  if (nSize > kMaxUnpacked || (nSize && !pData)) return false;
  std::vector<uint8_t> packed;
  packed.reserve(nSize / 2 + 16);
  PackLz(pData, nSize, packed);
  uint16_t method = kMethodLz;
  const uint8_t* payload = packed.data();
  size_t payloadSize = packed.size();
  if (payloadSize >= nSize) {
    // Data that does not shrink is stored as it is.
    method = kMethodStored;
    payload = pData;
    payloadSize = nSize;
  }
  block.resize(kPackHeaderSize + payloadSize);
  memcpy(block.data(), kTag, sizeof(kTag));
  PutU16(&block[8], method);
  PutU16(&block[10], 0);
  PutU32(&block[12], static_cast<uint32_t>(nSize));
  PutU32(&block[16], static_cast<uint32_t>(payloadSize));
  PutU32(&block[20], Crc32(pData, nSize));
  if (payloadSize) memcpy(&block[kPackHeaderSize], payload, payloadSize);
  return true;
}

bool UnpackBlock(const uint8_t* pBlock, size_t nLength, std::vector<uint8_t>& data) {
  data.clear();
  if (!pBlock || nLength < kPackHeaderSize || memcmp(pBlock, kTag, sizeof(kTag)) != 0) return false;
  uint16_t method = GetU16(pBlock + 8);
  uint32_t unpacked = GetU32(pBlock + 12);
  uint32_t packed = GetU32(pBlock + 16);
  if (GetU16(pBlock + 10) != 0 || unpacked > kMaxUnpacked) return false;
  // The packed length must match the block exactly.
  if (packed != nLength - kPackHeaderSize) return false;
  const uint8_t* payload = pBlock + kPackHeaderSize;
  if (method == kMethodStored) {
    if (packed != unpacked) return false;
    data.assign(payload, payload + packed);
  } else if (method == kMethodLz) {
    // Each code gives at most 18 bytes for 2 bytes in and a flag bit: a
    // length beyond that ratio is a lie and is refused before allocating.
    if (static_cast<uint64_t>(unpacked) > static_cast<uint64_t>(packed) * 9) return false;
    data.resize(unpacked);
    if (!UnpackLz(payload, packed, data.data(), unpacked)) {
      data.clear();
      return false;
    }
  } else {
    return false;
  }
  if (Crc32(data.data(), data.size()) != GetU32(pBlock + 20)) {
    data.clear();
    return false;
  }
  return true;
}

}  // namespace imgimp
