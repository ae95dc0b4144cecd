// Conversions of the older families (5530, 3430, 4C30, 4930) that differ
// from the newer code base as a whole: the CSV database and the checks a
// template passes before its payload.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class CCsvFieldReader;
class CPd3File;
struct XLAT_OLDER;

// CnvCsvToPd3 of an older family: a grid of cells in the printer's codes.
int OlderCsvToPd3(const XLAT_OLDER& older, LPCSTR source, LPCSTR output);

// Writes the CSV payload of a printer-data file: the header placeholder,
// the column and row counts and the cells, each value in the family's
// byte order. It keeps nothing once constructed.
class CCsvPayloadWriter {
 public:
  CCsvPayloadWriter(const XLAT_OLDER& older, const CCsvFieldReader& reader, CPd3File& file);
  virtual ~CCsvPayloadWriter() = default;

 private:
  void Put(WORD value);
  void PutCell(const std::string& cell);

  const XLAT_OLDER& m_older;
  std::vector<BYTE> m_payload;
};

// The checks of CnvPafToPd3 in an older family before any output exists, in
// their order: no objects (15), more than five barcodes (16), another
// printer (11). True, with the error set, when the template is refused.
bool OlderTemplateRefused(const XLAT_OLDER& older, LPCSTR source);
