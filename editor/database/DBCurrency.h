// A currency value (the 64-bit scaled integer of a VT_CY) with its text for
// a locale, with the locale's defaults (LOCALE_NOUSEROVERRIDE) or with the
// user's overrides (0). The framework has no currency class yet; the
// framework's currency-class work replaces this one with COleCurrency.
#pragma once

#include "platform/framework/include/framework.h"

class CDBCurrency {
 public:
  CDBCurrency() { m_cur.int64 = 0; }
  explicit CDBCurrency(CY cur) : m_cur(cur) {}
  CY Value() const { return m_cur; }
  // The value as the system's conversion writes it (no grouping, the
  // locale's decimal separator); empty on failure.
  CString Format(DWORD dwFlags = 0, LCID lcid = LANG_USER_DEFAULT) const;
  // Reads a text the system's conversion accepts; FALSE (value unchanged)
  // when it does not.
  BOOL Parse(LPCTSTR pszText, DWORD dwFlags = 0, LCID lcid = LANG_USER_DEFAULT);

 private:
  CY m_cur;
};
