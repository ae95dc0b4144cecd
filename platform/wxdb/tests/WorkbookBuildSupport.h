// Workbooks of any shape made in the test or benchmark itself: the records of
// a one-sheet BIFF8 "Workbook" stream written by hand, put into a compound
// file by the system's own structured storage.
#pragma once

#include <objbase.h>
#include <windows.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "platform/wxdb/ExcelRecords.h"

namespace wxdbtest {

// The records of one worksheet's cells.
class CSheetRecords {
 public:
  void Number(int row, int col, double d, int xf = 15) {
    std::string r = Head(row, col, xf);
    r.append((const char*)&d, 8);
    Add(0x0203, r);
  }
  // A text held in the cell itself (LABEL), 8-bit characters.
  void Label(int row, int col, const std::string& text) {
    std::string r = Head(row, col);
    wxdb::Put16(&r, (uint16_t)text.size());
    r.push_back(0);
    r += text;
    Add(0x0204, r);
  }
  // A text of 16-bit characters held in the cell itself (LABEL).
  void WideLabel(int row, int col, const std::wstring& text) {
    std::string r = Head(row, col);
    wxdb::Put16(&r, (uint16_t)text.size());
    r.push_back(1);
    for (wchar_t c : text) wxdb::Put16(&r, (uint16_t)c);
    Add(0x0204, r);
  }
  // n whole numbers first, first + 1, ... in one row from col on (MULRK).
  void WholeNumbers(int row, int col, int n, int first) {
    std::string r;
    wxdb::Put16(&r, (uint16_t)row);
    wxdb::Put16(&r, (uint16_t)col);
    for (int k = 0; k < n; ++k) {
      wxdb::Put16(&r, 15);
      wxdb::Put32(&r, (uint32_t)(first + k) << 2 | 2);
    }
    wxdb::Put16(&r, (uint16_t)(col + n - 1));
    Add(0x00BD, r);
  }
  // n empty cells of the format xf in one row from col on (MULBLANK).
  void Blanks(int row, int col, int n, int xf = 15) {
    std::string r;
    wxdb::Put16(&r, (uint16_t)row);
    wxdb::Put16(&r, (uint16_t)col);
    for (int k = 0; k < n; ++k) wxdb::Put16(&r, (uint16_t)xf);
    wxdb::Put16(&r, (uint16_t)(col + n - 1));
    Add(0x00BE, r);
  }
  size_t Size() const { return m_records.size(); }
  const std::string& Bytes() const { return m_records; }

 private:
  static std::string Head(int row, int col, int xf = 15) {
    std::string r;
    wxdb::Put16(&r, (uint16_t)row);
    wxdb::Put16(&r, (uint16_t)col);
    wxdb::Put16(&r, (uint16_t)xf);
    return r;
  }
  void Add(uint16_t type, const std::string& data) {
    wxdb::Put16(&m_records, type);
    wxdb::Put16(&m_records, (uint16_t)data.size());
    m_records += data;
  }
  std::string m_records;
};

inline void Record(std::string* s, uint16_t type, const std::string& data) {
  wxdb::Put16(s, type);
  wxdb::Put16(s, (uint16_t)data.size());
  *s += data;
}

inline std::string Bof(uint16_t type) {
  std::string b;
  wxdb::Put16(&b, 0x0600);
  wxdb::Put16(&b, type);
  wxdb::Put16(&b, 0x0DBB);
  wxdb::Put16(&b, 0x07CC);
  wxdb::Put32(&b, 0);
  wxdb::Put32(&b, 0x0600);
  return b;
}

// The "Workbook" stream of one sheet of the given name holding the cells;
// cell formats 16 on take the built-in number formats given (14 a date, 7
// an amount of money).
inline std::string OneSheetStream(const std::string& sheetName, const CSheetRecords& cells,
                                  std::initializer_list<uint16_t> numberFormats = {}) {
  std::string s;
  Record(&s, 0x0809, Bof(0x0005));
  for (int i = 0; i < 16; ++i) Record(&s, 0x00E0, std::string(20, '\0'));  // cell formats 0-15
  for (uint16_t f : numberFormats) {
    std::string xf(20, '\0');
    wxdb::Set16(&xf, 2, f);
    Record(&s, 0x00E0, xf);
  }
  std::string sheet(6, '\0');
  sheet.push_back((char)sheetName.size());
  sheet.push_back(0);
  sheet += sheetName;
  const size_t posField = s.size() + 4;  // where the sheet's offset goes
  Record(&s, 0x0085, sheet);
  Record(&s, 0x000A, std::string());
  wxdb::Set32(&s, posField, (uint32_t)s.size());
  Record(&s, 0x0809, Bof(0x0010));
  s += cells.Bytes();
  Record(&s, 0x000A, std::string());
  return s;
}

// The stream in a compound file of the system's storage; false when it
// cannot be written.
inline bool WriteWorkbook(const std::wstring& path, const std::string& stream) {
  IStorage* pStg = NULL;
  if (FAILED(::StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &pStg)))
    return false;
  IStream* pStream = NULL;
  bool ok =
      SUCCEEDED(pStg->CreateStream(L"Workbook", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &pStream));
  ULONG put = 0;
  ok = ok && SUCCEEDED(pStream->Write(stream.data(), (ULONG)stream.size(), &put)) && put == stream.size();
  if (pStream) pStream->Release();
  pStg->Release();
  return ok;
}

}  // namespace wxdbtest
