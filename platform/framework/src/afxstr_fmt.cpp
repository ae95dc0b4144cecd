// CString: formatting, string resources and the string helper functions.
#include "platform/framework/include/afxstr.h"

#include "platform/framework/include/afxstate.h"
#include "platform/framework/src/afxstr_dbcs.h"

#include <stdio.h>
#include <string.h>

// ---------------------------------------------------------------------------
// printf formatting. The C runtime's own _vscprintf/_vsnprintf give the
// conventions callers of this framework expect (%I64d and friends).

void CString::FormatV(LPCSTR lpszFormat, va_list argList) {
  // A NULL format gives an empty string, just as a format that expands to nothing does.
  if (lpszFormat == NULL) {
    Empty();
    return;
  }
  // The arguments are walked twice, once to measure and once to write. The measuring pass uses up
  // the list it is given, so it works on a copy and argList stays fresh for the second pass.
  va_list argCount;
  va_copy(argCount, argList);
  int nLen = _vscprintf(lpszFormat, argCount);
  va_end(argCount);
  // Zero is an empty result and a negative value a failed format; both leave the string empty, so
  // a caller can't tell them apart here.
  if (nLen <= 0) {
    Empty();
    return;
  }
  // Formatted into a new buffer: the arguments may be this string.
  CString strNew;
  LPSTR p = strNew.GetBufferSetLength(nLen);
  // nLen leaves out the terminating NUL, hence the + 1. This object's old text is untouched until
  // the Swap below, so arguments that point into it hold good through both passes.
  int nDone = _vsnprintf(p, (size_t)nLen + 1, lpszFormat, argList);
  strNew.ReleaseBuffer(nDone >= 0 && nDone <= nLen ? nDone : nLen);
  Swap(strNew);
}

// The addition is formatted completely before anything is appended, so the arguments may refer to
// this string's current text. A format that fails or expands to nothing appends nothing.
void CString::AppendFormatV(LPCSTR lpszFormat, va_list argList) {
  CString strMore;
  strMore.FormatV(lpszFormat, argList);
  *this += strMore;
}

void AFX_CDECL CString::FormatImpl(LPCSTR lpszFormat, ...) {
  va_list argList;
  va_start(argList, lpszFormat);
  FormatV(lpszFormat, argList);
  va_end(argList);
}

void AFX_CDECL CString::AppendFormatImpl(LPCSTR lpszFormat, ...) {
  va_list argList;
  va_start(argList, lpszFormat);
  AppendFormatV(lpszFormat, argList);
  va_end(argList);
}

void CString::FormatMessageV(LPCSTR lpszFormat, va_list* pArgList) {
  LPSTR lpszTemp = NULL;
  DWORD nLen = 0;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
  // through the buffer parameter, which is why the address of lpszTemp is cast to LPSTR. That
  // memory has to go back through LocalFree once the text is copied.
  if (lpszFormat != NULL) {
    nLen = ::FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, lpszFormat, 0, 0,
                            (LPSTR)&lpszTemp, 0, pArgList);
  }
  if (nLen == 0 || lpszTemp == NULL) {
    Empty();
  } else {
    AssignCopy((int)nLen, lpszTemp);
  }
  if (lpszTemp != NULL) ::LocalFree(lpszTemp);
}

void AFX_CDECL CString::FormatMessageImpl(LPCSTR lpszFormat, ...) {
  va_list argList;
  va_start(argList, lpszFormat);
  FormatMessageV(lpszFormat, &argList);
  va_end(argList);
}

// ---------------------------------------------------------------------------
// String resources. The string table is read directly (blocks of 16 counted
// UTF-16 strings) so that strings of any length load whole.

BOOL CString::LoadString(UINT nID) { return LoadString(AfxGetResourceHandle(), nID); }

BOOL CString::LoadString(HINSTANCE hInstance, UINT nID) {
  Empty();
  // Sixteen consecutive IDs share a block and blocks are numbered from 1. ID 100 is in block (100
  // >> 4) + 1 = 7, at entry 100 & 15 = 4.
  HRSRC hRes = ::FindResourceA(hInstance, MAKEINTRESOURCEA((nID >> 4) + 1), MAKEINTRESOURCEA(6) /* RT_STRING */);
  if (hRes == NULL) return FALSE;
  HGLOBAL hGlobal = ::LoadResource(hInstance, hRes);
  DWORD cbSize = ::SizeofResource(hInstance, hRes);
  const WORD* pw = hGlobal != NULL ? (const WORD*)::LockResource(hGlobal) : NULL;
  if (pw == NULL) return FALSE;
  const WORD* pEnd = pw + cbSize / sizeof(WORD);
  // Each entry is a count word followed by that many characters, so a step is 1 + count words; an
  // unused entry is a lone zero word.
  for (UINT i = 0; i < (nID & 15); ++i) {
    if (pw >= pEnd) return FALSE;
    pw += 1 + *pw;
  }
  if (pw >= pEnd) return FALSE;
  int nChars = *pw++;
  if (nChars > pEnd - pw) nChars = (int)(pEnd - pw);  // damaged table: stop at its end
  // A zero count means that the ID has no string. The result is FALSE and the string stays empty
  // from the call at the top.
  if (nChars <= 0) return FALSE;
  CString strConv((LPCWSTR)pw, nChars);
  *this = strConv;
  return !IsEmpty();
}

// ---------------------------------------------------------------------------
// %1..%9 substitution

void AFXAPI AfxFormatStrings(CString& rString, LPCSTR lpszFormat, LPCSTR const* rglpsz, int nString) {
  rString.Empty();
  if (lpszFormat == NULL) return;
  const char* p = lpszFormat;
  const char* pEnd = p + strlen(p);
  CString strResult;
  while (p < pEnd) {
    char chNext = p + 1 < pEnd ? p[1] : '\0';
    bool bDigit = chNext >= '0' && chNext <= '9';
    bool bLetter = chNext >= 'A' && chNext <= 'Z';
    // p stands on a character boundary here, so the trail byte of a pair is not taken for a '%'.
    // There is no escape for the sign: in "%%1" the first '%' is copied as text and "%1" is then
    // replaced.
    if (*p == '%' && (bDigit || bLetter)) {
      // %1..%9 are arguments 0..8 and %A..%Z continue with 9..34; %0 names
      // no argument.
      int i = bDigit ? chNext - '1' : chNext - 'A' + 9;
      // An index without an argument shows as '?': "%3" with nString 2 gives i = 2, and "%0" gives
      // i = -1. A NULL argument within range inserts nothing.
      if (i < 0 || i >= nString) {
        strResult += '?';
      } else if (rglpsz[i] != NULL) {
        // The argument goes straight to the result and is not scanned, so a "%1" inside it stays
        // as text.
        strResult += rglpsz[i];
      }
      p += 2;
      continue;
    }
    int n = FwCharLen(p, pEnd);
    strResult += CString(p, n);
    p += n;
  }
  rString = strResult;
}

void AFXAPI AfxFormatStrings(CString& rString, UINT nIDS, LPCSTR const* rglpsz, int nString) {
  CString strFormat;
  // A missing format string shows up for the caller just as an empty rString.
  if (!strFormat.LoadString(nIDS)) {
    rString.Empty();
    return;
  }
  AfxFormatStrings(rString, strFormat, rglpsz, nString);
}

void AFXAPI AfxFormatString1(CString& rString, UINT nIDS, LPCSTR lpsz1) { AfxFormatStrings(rString, nIDS, &lpsz1, 1); }

void AFXAPI AfxFormatString2(CString& rString, UINT nIDS, LPCSTR lpsz1, LPCSTR lpsz2) {
  LPCSTR rglpsz[2] = {lpsz1, lpsz2};
  AfxFormatStrings(rString, nIDS, rglpsz, 2);
}

// ---------------------------------------------------------------------------

BOOL AFXAPI AfxExtractSubString(CString& rString, LPCSTR lpszFullString, int iSubString, char chSep) {
  rString.Empty();
  if (lpszFullString == NULL || iSubString < 0) return FALSE;
  const char* p = lpszFullString;
  const char* pEnd = p + strlen(p);
  // Separators are found only as whole characters.
  auto findSep = [&](const char* q) -> const char* {
    while (q < pEnd) {
      int n = FwCharLen(q, pEnd);
      if (n == 1 && *q == chSep) return q;
      q += n;
    }
    return NULL;
  };
  for (; iSubString > 0; --iSubString) {
    const char* pSep = findSep(p);
    if (pSep == NULL) return FALSE;
    p = pSep + 1;
  }
  // The field runs to the next separator or the end of the text, and may be empty. With ';',
  // "a;;b" has "a", "" and "b" at 0 to 2, all TRUE; index 3 runs out of separators above and
  // returns FALSE with rString empty.
  const char* pSep = findSep(p);
  rString = CString(p, (int)((pSep != NULL ? pSep : pEnd) - p));
  return TRUE;
}
