// Record-level helpers shared by the workbook reader and writer.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace wxdb {

inline uint16_t Rd16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }
inline uint32_t Rd32(const uint8_t* p) {
  return p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
inline void Put16(std::string* s, uint16_t v) {
  s->push_back((char)(v & 0xFF));
  s->push_back((char)(v >> 8));
}
inline void Put32(std::string* s, uint32_t v) {
  Put16(s, (uint16_t)(v & 0xFFFF));
  Put16(s, (uint16_t)(v >> 16));
}
inline void Set16(std::string* s, size_t at, uint16_t v) {
  (*s)[at] = (char)(v & 0xFF);
  (*s)[at + 1] = (char)(v >> 8);
}
inline void Set32(std::string* s, size_t at, uint32_t v) {
  Set16(s, at, (uint16_t)(v & 0xFFFF));
  Set16(s, at + 2, (uint16_t)(v >> 16));
}

struct CRecordRef {
  uint16_t type = 0;
  size_t pos = 0;  // offset of the record header in the stream
  size_t len = 0;  // length of the record data
  int depth = 0;   // 1 for the records of the substream itself, more inside embedded ones
};

// The records of the substream whose BOF is at start, through its matching
// EOF; *pEnd receives the offset behind that EOF. False when a record runs
// past the stream or the stream ends before the substream does.
bool ScanRecords(const std::string& stream, size_t start, std::vector<CRecordRef>* pRecs, size_t* pEnd);

// Whether the compound file's header, allocation tables, chains and
// directory are whole and inside the file (each sector in one chain, no
// loops), so that the system's storage can read it safely.
bool IsSoundCompoundFile(const std::string& file);
// The "Workbook" stream of a compound file held in memory (read through the
// system's structured storage once the file is found sound).
HRESULT ReadWorkbookStream(const std::string& file, std::string* pStream);
// A copy of the compound file with its "Workbook" stream replaced; every
// other stream and storage is copied as it is.
HRESULT ReplaceWorkbookStream(const std::string& file, const std::string& stream, std::string* pFile);

}  // namespace wxdb
