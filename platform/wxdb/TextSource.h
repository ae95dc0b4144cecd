// Text folders as databases: each .csv or .txt file of the folder is a
// read-only table named "name#ext". Fields are separated by the delimiter of
// the text engine's registry value "Format"; fields in double quotes may
// hold delimiters, doubled quotes and line breaks.
#pragma once

#include <string>
#include <vector>

#include "platform/wxdb/DbCommon.h"

namespace wxdb {

// HKLM "SOFTWARE\Microsoft\Jet\4.0\Engines\Text" "Format": "CSVDelimited"
// (comma, also the default), "TabDelimited" or "Delimited(x)".
wchar_t DelimiterFromFormat(const std::wstring& format);
wchar_t TextDelimiterFromRegistry();

// The most fields a record of a table may have: the text engine's most
// fields of a table. A wider record is no table; refusing it also bounds
// the table, whose every record takes the width of its widest one.
const size_t kMaxTextFields = 255;

// Records of a delimited text (decoded from the ANSI code page, or UTF-8
// after a byte-order mark); an empty line is no record. A record of more
// than kMaxTextFields fields ends the reading at once (a damaged or foreign
// file is no table): *pTooWide is set when given, and the records before it
// come back. So does a quoted field that the text never closes: the record
// cannot be read whole, and *pUnclosedLine gets the line (from 1) on which
// it starts.
std::vector<std::vector<std::wstring>> ParseDelimited(const std::string& bytes, wchar_t delimiter,
                                                      bool* pTooWide = nullptr, size_t* pUnclosedLine = nullptr);

// The same records in one list of fields (a list for each of 300,000
// records took a tenth of a second): record r holds the fields from
// Begin(r) up to ends[r].
struct CTextRecords {
  std::vector<std::wstring> fields;
  std::vector<size_t> ends;
  size_t Count() const { return ends.size(); }
  size_t Begin(size_t r) const { return r == 0 ? 0 : ends[r - 1]; }
  size_t Width(size_t r) const { return ends[r] - Begin(r); }
  const std::wstring& Field(size_t r, size_t i) const { return fields[Begin(r) + i]; }
};
CTextRecords ParseDelimitedRecords(const std::string& bytes, wchar_t delimiter, bool* pTooWide = nullptr,
                                   size_t* pUnclosedLine = nullptr);

struct CTextTable {
  std::vector<std::wstring> names;
  std::vector<long> types;  // adInteger, adDouble or adVarWChar / adLongVarWChar
  std::vector<std::vector<std::wstring>> rows;
};

// Column names (first record with hdr, else F1, F2, ...) and types guessed
// from the first maxScanRows records (0: every record). A column whose
// values are not all numbers of one kind is text, so no value is lost.
CTextTable BuildTextTable(std::vector<std::vector<std::wstring>> records, bool hdr, int maxScanRows);

// The names and types of the table of the records, as BuildTextTable gives
// them; each field is cut at a zero character. The rows are the records from
// firstRow on (1 when the first one gives the names); a row shorter than the
// table has empty values at its end.
struct CTextColumns {
  std::vector<std::wstring> names;
  std::vector<long> types;
  size_t firstRow = 0;
};
CTextColumns DescribeTextRecords(CTextRecords* pRecords, bool hdr, int maxScanRows);

// Whether a value is a number of the column type's kind as the type guess
// reads one (adInteger: digits with a sign, adDouble: a decimal number
// without surrounding blanks). A value beyond the scanned records that is
// not is kept as text, exactly as written.
bool IsValueOfType(const std::wstring& value, long type);

// Table name of a file name ("list.csv" -> "list#csv"); empty when the
// extension is not .csv or .txt.
std::wstring TextTableName(const std::wstring& fileName);

}  // namespace wxdb
