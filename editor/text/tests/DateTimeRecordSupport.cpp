/*
 * Builds records by appending little-endian fields to the end of the caller's vector, so the
 * common chunk has to go in before the calendar chunks, which close the record.
 */
#include "editor/text/tests/DateTimeRecordSupport.h"

namespace {

// Low byte first: 2026 (0x07EA) is stored as EA 07.
void Put16(std::vector<BYTE>& rec, int v) {
  rec.push_back((BYTE)v);
  rec.push_back((BYTE)(v >> 8));
}

void Put32(std::vector<BYTE>& rec, DWORD v) {
  Put16(rec, (int)(v & 0xFFFF));
  Put16(rec, (int)(v >> 16));
}

}  // namespace

void AppendOlderCommonChunk(std::vector<BYTE>& rec, const std::vector<BYTE>& common) {
  Put32(rec, 0x80000010);
  Put32(rec, 0);
  rec.insert(rec.end(), common.begin(), common.end());
}

void AppendOlderCalendarChunks(std::vector<BYTE>& rec) {
  std::vector<BYTE> block(210, 0);
  block[18] = 2;  // calendar
  block[20] = 1;  // its second format
  block[22] = 1;  // fixed
  rec.insert(rec.end(), block.begin(), block.end());
  Put32(rec, 0x80000020);
  Put32(rec, 30);
  Put16(rec, 2026);
  Put16(rec, 3);
  // Year and month already take 4 of the 30 bytes announced, so 26 filler bytes complete the
  // block.
  for (int i = 4; i < 30; ++i) rec.push_back(0xEE);
  Put32(rec, 0x80000011);
  Put32(rec, 3);
  for (int i = 0; i < 3; ++i) rec.push_back(7);
  Put32(rec, 0x80000002);
}
