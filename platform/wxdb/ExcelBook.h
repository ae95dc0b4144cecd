// Excel 97-2003 workbooks (BIFF8 records in the "Workbook" stream of a
// compound file) as the layer reads and writes them. Reading keeps the whole
// file in memory; a save rewrites only the cells it is given, the sheet
// records whose offsets depend on them and the sheet positions of the
// workbook globals, copies every other record and stream unchanged, and
// replaces the file only once the new one is complete.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/wxdb/DbCommon.h"

namespace wxdb {

enum XlsCellKind { xlsEmpty, xlsNumber, xlsText, xlsBool, xlsError };
// What a number means, taken from its cell format.
enum XlsNumberClass { xlsPlain, xlsDate, xlsCurrency };

struct CXlsCell {
  XlsCellKind kind = xlsEmpty;
  int xf = 15;
  double number = 0;  // xlsNumber; 1 or 0 for xlsBool
  std::wstring text;  // xlsText
};

// Columns of a worksheet.
const int kXlsColumns = 256;

struct CXlsSheet {
  std::wstring name;
  uint32_t pos = 0;  // stream offset of the sheet's BOF record
  int type = 0;      // 0 worksheet; others (charts, macro sheets) are not tables
  // The cells of values by key (row << 16 | column), ascending, one of each
  // key: a flat array, which a sheet of millions of cells fills in a
  // fraction of the time a map takes.
  typedef std::vector<std::pair<uint32_t, CXlsCell>> CCells;
  CCells cells;
  // The first cell of key `key` or after.
  CCells::const_iterator CellsFrom(uint32_t key) const;
  // The formats of the empty cells (blanks), by key in the order read: a
  // sheet may hold millions of them (16 MB of runs of blanks), which a
  // map of cells would take seconds to build. Only their formats matter.
  std::vector<std::pair<uint32_t, uint16_t>> blanks;
  static uint32_t Key(int row, int col) { return (uint32_t)row << 16 | (uint32_t)col; }
  // A cell of a value, else a blank (its format only), else null.
  const CXlsCell* Cell(int row, int col) const;
  // Rows and columns of the cells that hold a value; false for none.
  bool UsedRange(int* pRow0, int* pRow1, int* pCol0, int* pCol1) const;

 private:
  mutable CXlsCell m_blank;  // what Cell gives for a blank
};

// A workbook-wide defined name that refers to one block of one sheet.
struct CXlsName {
  std::wstring name;
  int sheet = 0, row0 = 0, row1 = 0, col0 = 0, col1 = 0;
};

// One cell to write. A null value writes an empty cell that keeps its
// format; a new cell takes the format of the cell above it in its column.
struct CXlsEdit {
  int sheet = 0, row = 0, col = 0;
  XlsCellKind kind = xlsEmpty;
  double number = 0;
  std::wstring text;
  bool wantDate = false;  // a new cell of a date column
  int templateRow = -1;   // first row whose format a new cell may copy (stops the search upward)
};

// Keeps a workbook opened for writing from being changed by others while a
// read-write connection has it (the exclusive share mode).
class CFileLock {
 public:
  CFileLock() = default;
  CFileLock(const CFileLock&) = delete;
  CFileLock& operator=(const CFileLock&) = delete;
  ~CFileLock() { Release(); }
  HRESULT Acquire(const std::wstring& path);
  void Release();
  bool Held() const { return m_h != INVALID_HANDLE_VALUE; }

 private:
  HANDLE m_h = INVALID_HANDLE_VALUE;
  std::wstring m_path;
};

class CXlsBook {
 public:
  // Reads the workbook; a file that is not a sound BIFF8 workbook gives a
  // provider error with a description and leaves this object empty.
  HRESULT Load(const std::wstring& path);
  HRESULT LoadBytes(const std::string& fileBytes, const std::wstring& pathForMessages);
  // Writes the edits into a new file beside the old one and moves it over
  // the old; on any failure the old file and this object stay as they were.
  // The lock, when held, is let go only for the moment of the move.
  HRESULT Save(const std::vector<CXlsEdit>& edits, CFileLock* pLock);

  const std::vector<CXlsSheet>& Sheets() const { return m_sheets; }
  const std::vector<CXlsName>& Names() const { return m_names; }
  XlsNumberClass ClassOfXf(int xf) const;
  bool Date1904() const { return m_b1904; }
  const std::wstring& Path() const { return m_path; }

  // The catalog name of a worksheet: "Name$", quoted ("'My Sheet$'") when
  // the name holds anything but letters, digits and underscores or begins
  // with a digit.
  static std::wstring CatalogName(const std::wstring& sheet);

 private:
  HRESULT Parse(const std::string& stream);
  HRESULT ParseSheet(const std::string& stream, CXlsSheet* pSheet);
  HRESULT BuildStream(const std::vector<CXlsEdit>& edits, std::string* pStream);
  int XfFor(const CXlsEdit& e, int oldXf) const;

  std::wstring m_path;
  std::string m_file;    // the compound file as read
  std::string m_stream;  // its "Workbook" stream
  bool m_b1904 = false;
  std::vector<CXlsSheet> m_sheets;
  std::vector<CXlsName> m_names;
  std::vector<int> m_xfFormat;            // format index of each cell format
  std::map<int, std::wstring> m_formats;  // format strings by index
  std::vector<std::wstring> m_sst;        // shared strings
  std::vector<XlsNumberClass> m_xfClass;  // what the numbers of each cell format mean
};

// Classifies a number format string (outside quoted text and escapes: date
// and time letters make a date, a currency sign or tag makes currency).
XlsNumberClass ClassifyNumberFormat(const std::wstring& format);

}  // namespace wxdb
