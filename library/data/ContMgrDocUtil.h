// Small helpers shared by the contents document's source files: the wait
// cursor, column reads and writes of the shared record set, resource texts.
#pragma once

#include "library/data/ContentsDB.h"
#include "library/data/ContentsText.h"
#include "platform/framework/include/framework.h"

namespace contmgr {

class CWaitCursorScope {
 public:
  CWaitCursorScope() : m_hOld(::SetCursor(::LoadCursor(NULL, IDC_WAIT))) {}
  ~CWaitCursorScope() { ::SetCursor(m_hOld); }
  CWaitCursorScope(const CWaitCursorScope&) = delete;
  CWaitCursorScope& operator=(const CWaitCursorScope&) = delete;

 private:
  HCURSOR m_hOld;
};

inline CString ResString(UINT nId) {
  CString s;
  s.LoadString(nId);
  return s;
}

// A text column; FALSE for an empty or other value.
inline BOOL ReadText(CContentsDB& db, int nColumn, CString& strText) {
  CContentsVar v;
  if (!db.GetFieldValue(nColumn, &v.v) || v.v.vt != VT_BSTR) return FALSE;
  strText = ContentsNarrow(v.v.bstrVal);
  return TRUE;
}

// A 32-bit integer column; FALSE for an empty or other value.
inline BOOL ReadInt(CContentsDB& db, int nColumn, int& nValue) {
  CContentsVar v;
  if (!db.GetFieldValue(nColumn, &v.v)) return FALSE;
  if (v.v.vt != VT_I4 && v.v.vt != VT_I2 && v.v.vt != VT_INT && v.v.vt != VT_UI1) return FALSE;
  if (FAILED(::VariantChangeType(&v.v, &v.v, 0, VT_I4))) return FALSE;
  nValue = v.v.lVal;
  return TRUE;
}

// The engine's INDEX of the current row.
inline BOOL ReadIndex(CContentsDB& db, DWORD& dwKey) {
  CContentsVar v;
  if (!db.GetFieldValueByName("INDEX", &v.v) || FAILED(::VariantChangeType(&v.v, &v.v, 0, VT_I4))) return FALSE;
  dwKey = (DWORD)v.v.lVal;
  return TRUE;
}

inline BOOL SetText(CContentsDB& db, int nColumn, const CString& s) {
  CContentsVar v;
  v.v.vt = VT_BSTR;
  v.v.bstrVal = ::SysAllocString(ContentsWide(s).c_str());
  return db.SetFieldValue(nColumn, v.v);
}

inline BOOL SetInt(CContentsDB& db, int nColumn, long n) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = n;
  return db.SetFieldValue(nColumn, v);
}

inline DATE CurrentDate() {
  SYSTEMTIME st;
  ::GetLocalTime(&st);
  DATE d = 0;
  ::SystemTimeToVariantTime(&st, &d);
  return d;
}

}  // namespace contmgr
