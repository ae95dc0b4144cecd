// A font file of the program folder made available to this process and to
// every editor running at the same time; the last editor to end removes it.
#pragma once

#include "platform/framework/include/framework.h"

CString GetProgramFontPath(LPCSTR pszName);
CString GetFontResourcePath(LPCSTR pszName);

class CPrivateFont {
 public:
  CPrivateFont() {}
  virtual ~CPrivateFont();
  BOOL Load(LPCSTR pszName);
  BOOL IsLoaded() const { return !m_strResourcePath.IsEmpty(); }
  void Unload();

 private:
  CPrivateFont(const CPrivateFont&) = delete;
  CPrivateFont& operator=(const CPrivateFont&) = delete;
  CString m_strResourcePath;
};
