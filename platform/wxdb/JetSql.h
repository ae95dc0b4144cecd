// The Jet-like SQL subset and the record-set filter and sort texts.
//
// SQL is translated token by token into SQLite's dialect: [names] with "]]"
// become quoted identifiers, every literal ('text' with '', "text", #dates#
// in the US form, numbers, True/False as -1/0) becomes a bound value, so no
// value is ever pasted into the statement text; "&" joins text. A leading
// "PARAMETERS [p] type, ...;" declares names that take the values given.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/wxdb/DbCommon.h"

namespace wxdb {

struct CSqlTranslation {
  std::string sql;                       // UTF-8 for sqlite3_prepare
  std::vector<CVar> binds;               // values of the ? placeholders in order
  std::vector<std::wstring> parameters;  // names declared by PARAMETERS
  bool isSelect = false;
};

// Maps an identifier as written to the name used in the statement (text
// folders load files as tables on first reference); the default keeps it.
typedef std::function<std::wstring(const std::wstring&)> IdentifierMap;

// Parameter values by name (letter case ignored); a declared parameter
// without a value fails with DB_E_PARAMNOTOPTIONAL.
typedef std::map<std::wstring, CVar> ParameterValues;

// Declared parameter names of a stored query's text (empty when none).
std::vector<std::wstring> DeclaredParameters(const std::wstring& text);

// S_OK, or a failure with *pError describing it.
HRESULT TranslateSql(const std::wstring& text, const ParameterValues& params, const IdentifierMap& mapIdent,
                     CSqlTranslation* pOut, std::wstring* pError);

// A filter or find criterion: comparisons of fields with literals joined by
// AND, OR and parentheses; LIKE with % _ * ?; IS [NOT] NULL.
class CFilter {
 public:
  struct Node;
  CFilter();
  ~CFilter();
  CFilter(CFilter&&) noexcept;
  CFilter& operator=(CFilter&&) noexcept;
  // Field names are resolved through findField (-1 for unknown: the parse
  // fails with DB_E_PARAMNOTOPTIONAL).
  HRESULT Parse(const std::wstring& text, const std::function<int(const std::wstring&)>& findField,
                std::wstring* pError);
  bool Matches(const std::vector<CVar>& row) const;
  // The same over a row given by its values by field (nFields of them).
  bool Matches(const std::function<const CVar&(int)>& value, int nFields) const;
  bool Empty() const { return !m_root; }

 private:
  std::unique_ptr<Node> m_root;
};

struct CSortKey {
  int field;
  bool descending;
};
HRESULT ParseSort(const std::wstring& text, const std::function<int(const std::wstring&)>& findField,
                  std::vector<CSortKey>* pKeys, std::wstring* pError);

}  // namespace wxdb
