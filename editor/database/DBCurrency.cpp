/*
 * Turns a currency value into text and back with the OLE conversion functions; these take wide
 * strings, so both ways also convert from or to ANSI.
 */
#include "editor/database/DBCurrency.h"

#include <stdlib.h>

#include "editor/ui/ProfileUtil.h"

CString CDBCurrency::Format(DWORD dwFlags, LCID lcid) const {
  BSTR b = NULL;
  if (FAILED(::VarBstrFromCy(m_cur, lcid, dwFlags, &b)) || !b) return CString();
  LPSTR p = WideToAnsi(b, (int)::SysStringLen(b));
  ::SysFreeString(b);
  CString out(p ? p : "");
  free(p);
  return out;
}

BOOL CDBCurrency::Parse(LPCTSTR pszText, DWORD dwFlags, LCID lcid) {
  if (!pszText) return FALSE;
  BSTR b = AnsiToWide(pszText);
  if (!b) return FALSE;
  // A local takes the result, so m_cur changes only on success.
  CY cur;
  HRESULT hr = ::VarCyFromStr(b, lcid, dwFlags, &cur);
  ::SysFreeString(b);
  if (FAILED(hr)) return FALSE;
  m_cur = cur;
  return TRUE;
}
