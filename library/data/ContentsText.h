// Text and VARIANT helpers of the index code: the layer speaks UTF-16, the
// program ANSI.
#pragma once

#include <string>

#include "platform/framework/include/framework.h"

inline std::wstring ContentsWide(const CString& s) {
  int n = ::MultiByteToWideChar(CP_ACP, 0, s, s.GetLength(), NULL, 0);
  std::wstring w((size_t)n, L'\0');
  if (n > 0) ::MultiByteToWideChar(CP_ACP, 0, s, s.GetLength(), &w[0], n);
  return w;
}

inline CString ContentsNarrow(BSTR b) { return b ? CString((LPCWSTR)b, (int)::SysStringLen(b)) : CString(); }

// A VARIANT cleared at the end of its scope.
class CContentsVar {
 public:
  CContentsVar() { ::VariantInit(&v); }
  ~CContentsVar() { ::VariantClear(&v); }
  CContentsVar(const CContentsVar&) = delete;
  CContentsVar& operator=(const CContentsVar&) = delete;
  VARIANT v;
};
