// Markup files as read-only record sources: the tables of an HTML page and
// XML record-set files (a schema of typed columns, then one element a row).
// Both readers work on the bytes alone and never read past them.
#pragma once

#include <string>
#include <vector>

#include "platform/wxdb/DbCommon.h"

namespace wxdb {

struct CHtmlTable {
  std::wstring caption;
  std::vector<std::vector<std::wstring>> rows;
};

// Every <table> of the page in document order (nested ones too), each row
// the text of its <td> and <th> cells with markup removed, entities decoded
// and white space folded.
std::vector<CHtmlTable> ParseHtmlTables(const std::string& bytes);
// Table names: the caption, else "Table1", "Table2", ... by position.
std::vector<std::wstring> HtmlTableNames(const std::vector<CHtmlTable>& tables);

struct CRowsetColumn {
  std::wstring name;
  long type = adVarWChar;
  long size = 255;
};

// A row keeps only the values its element gives, with their columns
// (ascending): a damaged file that declares thousands of columns and
// thousands of empty rows costs what its bytes say, not columns x rows.
struct CRowsetRow {
  std::vector<int> columns;
  std::vector<CVar> values;
};

struct CRowset {
  std::vector<CRowsetColumn> columns;
  std::vector<CRowsetRow> rows;
};

// An XML record set: s:Schema/s:ElementType/s:AttributeType (with
// s:datatype's dt:type, dt:maxLength and rs:dbtype) and rs:data/z:row.
// False with a description in *pError for anything else.
bool ParseXmlRowset(const std::string& bytes, CRowset* pOut, std::wstring* pError);

}  // namespace wxdb
