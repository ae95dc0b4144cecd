#include "editor/text/tests/DateTimeRecordSupport.h"

void AppendOlderCalendarChunks(std::vector<BYTE>& rec) {
  auto put16 = [&](int v) {
    rec.push_back((BYTE)v);
    rec.push_back((BYTE)(v >> 8));
  };
  auto put32 = [&](DWORD v) {
    put16((int)(v & 0xFFFF));
    put16((int)(v >> 16));
  };
  std::vector<BYTE> block(210, 0);
  block[18] = 2;  // calendar
  block[20] = 1;  // its second format
  block[22] = 1;  // fixed
  rec.insert(rec.end(), block.begin(), block.end());
  put32(0x80000020);
  put32(30);
  put16(2026);
  put16(3);
  for (int i = 4; i < 30; ++i) rec.push_back(0xEE);
  put32(0x80000011);
  put32(3);
  for (int i = 0; i < 3; ++i) rec.push_back(7);
  put32(0x80000002);
}
