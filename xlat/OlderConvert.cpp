#include "xlat/OlderConvert.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "xlat/CharEncoder.h"
#include "xlat/CsvFieldReader.h"
#include "xlat/OlderEncoding.h"
#include "xlat/Pd3File.h"
#include "xlat/TemplateProfile.h"
#include "xlat/Xlat.h"
#include "xlat/XlatFile.h"
#include "xlat/XlatModel.h"
#include "xlat/XlatState.h"

CCsvPayloadWriter::CCsvPayloadWriter(const XLAT_OLDER& older, const CCsvFieldReader& reader, CPd3File& file)
    : m_older(older) {
  const OLDER_ENCODING encoding = (OLDER_ENCODING)older.encoding;
  const OLDER_FIXED_CODES fixed = OlderFixedCodes(encoding);
  const bool family4930 = encoding == OLDER_ENCODING_4930;
  const std::vector<std::string>& cells = reader.GetFields();
  const size_t K = (size_t)std::max(0, reader.GetFirstRecordFieldCount());
  const size_t M = (size_t)std::max(0, reader.GetRecordCount());
  const size_t columns = std::min<size_t>(K, 65000);
  const size_t rows = std::min<size_t>(M, older.csvMaxRows);

  file.WriteHeader();
  Put((WORD)columns);
  Put((WORD)rows);
  const std::string empty;
  for (size_t r = 0; r < rows; ++r) {
    if (family4930 && columns > 0) {
      // Row record: the tags of the attribute record around six zero bytes.
      for (WORD w : {1, 0, 0, 0, 2}) Put(w);
    }
    for (size_t c = 0; c < columns; ++c) {
      if (family4930)
        for (WORD w : {3, 0, 0, 4}) Put(w);
      // A record shorter than the first leaves the list short: the cells
      // beyond its end are empty.
      const size_t at = r * K + c;
      PutCell(at < cells.size() ? cells[at] : empty);
      if (c + 1 < columns) Put(fixed.cellSep);
    }
    if (!family4930)
      Put(fixed.rowEnd);
    else if (r + 1 < rows)
      Put(fixed.rowEnd);
  }
  file.File().SeekToEnd();
  if (!m_payload.empty()) file.Write(m_payload.data(), (DWORD)m_payload.size());
}

void CCsvPayloadWriter::Put(WORD value) {
  if (m_older.highFirst) {
    m_payload.push_back((BYTE)(value >> 8));
    m_payload.push_back((BYTE)value);
  } else {
    m_payload.push_back((BYTE)value);
    m_payload.push_back((BYTE)(value >> 8));
  }
}

void CCsvPayloadWriter::PutCell(const std::string& cell) {
  const OLDER_ENCODING encoding = (OLDER_ENCODING)m_older.encoding;
  const BYTE* p = (const BYTE*)cell.data();
  const size_t n = cell.size();
  for (size_t i = 0; i < n;) {
    WORD code;
    if (encoding == OLDER_ENCODING_4930) {
      code = OlderEncodeDataByte(encoding, p[i]);
      ++i;
    } else if ((encoding == OLDER_ENCODING_5530 || encoding == OLDER_ENCODING_3430) && IsCp932LeadByte(p[i]) &&
               i + 1 < n) {
      // A double-byte character: its JIS code as it comes, 0 included.
      code = OlderCsvPairCode(encoding, p[i], p[i + 1]);
      i += 2;
    } else {
      i += (size_t)OlderEncodePrintChar(encoding, p + i, n - i, &code);
    }
    Put(code);
  }
}

int OlderCsvToPd3(const XLAT_OLDER& older, LPCSTR source, LPCSTR output) {
  XlatSetLastError(XLAT_ERR_NONE);
  try {
    // A source that cannot be opened is reported by the reader (error 1).
    // A failed conversion leaves no output, as in every other conversion
    // of this code base, so the empty grid is not written.
    CCsvFieldReader reader(source ? source : "", older.csvStopsAtTemplate);
    if (XlatGetLastError() != XLAT_ERR_NONE) return 0;
    CPd3File file;
    file.CreateForConversion(output);
    { CCsvPayloadWriter writer(older, reader, file); }
    reader.Close();
    // No CSV printer-data file may end on a multiple of 256 bytes.
    const ULONGLONG length = file.File().SeekToEnd();
    if (length & 1) file.PadToEven();
    if ((length & 0xFF) == 0) file.WriteWord(0);
    return CommitConversion(file, XLAT_KIND_CSV, source);
  } catch (...) {
    XlatSetLastError(XLAT_ERR_CONVERT);
  }
  return 0;
}

bool OlderTemplateRefused(const XLAT_OLDER& older, LPCSTR source) {
  CTemplateProfile profile(source);
  const UINT barcodes = (UINT)profile.GetTemplateInt("BarcodeNum");
  const UINT images = (UINT)profile.GetTemplateInt("ImageNum");
  UINT texts = (UINT)profile.GetTemplateInt("TextNum");
  if (older.refusesManyBarcodes && texts >= 9) texts = 9;
  if (older.refusesEmptyTemplate && barcodes == 0 && images == 0 && texts == 0) {
    XlatSetLastError(XLAT_ERR_OLD_REFUSED1);
    return true;
  }
  if (older.refusesManyBarcodes && barcodes > 5) {
    XlatSetLastError(XLAT_ERR_OLD_REFUSED2);
    return true;
  }
  std::string printer;
  profile.GetTemplateString("PrinterID", printer);
  bool known = false;
  for (const char* const* id = older.printerIds; *id && !known; ++id) known = _stricmp(printer.c_str(), *id) == 0;
  if (!known) {
    XlatSetLastError(XLAT_ERR_PRINTER_ID);
    return true;
  }
  return false;
}
