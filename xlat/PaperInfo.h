// The printer's paper table (tapes and die-cut labels) and its update from
// the printer-info file that the printer driver installs.
#pragma once

#include <windows.h>

#include "xlat/XlatState.h"

struct XLAT_MODEL;

// Signature of the printer-info file: ESC 'i' 'U' 'w'.
#define XLAT_INFO_SIGNATURE \
  "\x1B"                    \
  "iUw"

// Writes the built-in table of the 5030 family (64 entries of 126 bytes).
void FillPaperTable5030(BYTE* table);

// Built-in tables of the 3432 family (64 entries of 126 bytes) and of the
// 5130 family (64 entries of 105 bytes).
void FillPaperTable3432(BYTE* table);
void FillPaperTable5130(BYTE* table);

// Puts the model's built-in table into the module state.
void ResetPaperTable(const XLAT_MODEL& model);

// Copies count records (one index byte and one entry each) over the entries
// they name; records naming an index beyond the table are skipped.
void LoadPrinterInfoTable(const XLAT_MODEL& model, const BYTE* records, UINT count);

// Applies a printer-info file; any problem with the file leaves the table
// unchanged. Returns TRUE when the file was applied.
BOOL ReadPrinterInfoFile(const XLAT_MODEL& model, LPCSTR path);

// Full path of the model's printer-info file ("" when the model has none or
// the driver directory cannot be learnt).
void GetPrinterInfoPath(const XLAT_MODEL& model, char* path, UINT size);

// One lookup of a paper id in the module's table.
class CPaperInfo {
 public:
  CPaperInfo(const XLAT_MODEL& model, UINT paperId);
  virtual ~CPaperInfo() = default;

  bool Found() const { return m_found; }
  UINT GetIndex() const { return m_index; }
  int GetPrintableWidth() const { return m_printWidth; }
  int GetOffset() const { return m_offset; }
  int GetEndMargin() const { return m_endMargin; }
  int GetPrintableLength() const { return m_printLength; }

  static UINT GetLastPaperWidth() { return XlatState().lastPaperWidthMm; }
  static UINT GetLastPaperLength() { return XlatState().lastPaperLengthMm; }

 private:
  const BYTE* m_table;
  UINT m_entries;
  UINT m_index = 0;
  int m_endMargin = 35;
  int m_printWidth = 0;
  int m_offset = 0;
  int m_printLength = 0;
  bool m_found = false;
};
