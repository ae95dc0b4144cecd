// CString: the framework's 8-bit string, double-byte aware under the
// process's ANSI code page.
#pragma once

#include "platform/framework/include/fwdefs.h"

#include <stdarg.h>
#include <utility>

class CArchive;

// Header of a string buffer; the characters follow it. A buffer is shared
// between copies while nRefs > 1 and copied before the first write. nRefs is
// -1 for the shared empty buffer and for a buffer locked with LockBuffer
// (a locked buffer is never shared: copies take their own).
struct CStringData {
  LONG nRefs;
  int nDataLength;
  int nAllocLength;
  int nReserved;  // keeps the characters 16-byte aligned on 64-bit builds
  char* data() { return reinterpret_cast<char*>(this + 1); }
};

// Lengths and indexes are byte counts, as everywhere in the framework.
//
// Double-byte characters: where a lead byte (IsDBCSLeadByte of the current
// ANSI code page) is followed by a trail byte, the two bytes are one
// character. Searching (Find, ReverseFind, FindOneOf, SpanIncluding,
// SpanExcluding, Tokenize), Replace, Remove, Trim*, MakeUpper, MakeLower and
// MakeReverse work on whole characters: a trail byte is never taken for a
// character of its own (a trail byte 0x5C is not a backslash) and a pair is
// never split. A lead byte at the very end of the text, without its trail
// byte, counts as a character of its own.
//
// Mid, Left and Right take byte counts. When a cut falls between a lead byte
// and its trail byte, the half character is left out: the start of the
// result moves forward past the pair and its end moves back before it. The
// result therefore holds only whole characters and is never longer than the
// count asked for.
//
// The only data member is the pointer to the characters, so a CString has
// the size of a pointer and can be cast to LPCSTR. Format, AppendFormat and
// FormatMessage accept CString arguments for %s directly. Plain C variadic
// functions (sprintf, wsprintf) need an explicit (LPCTSTR) cast: this
// compiler passes class objects through "..." by hidden reference.
class FW_API CString {
 public:
  CString();
  CString(const CString& stringSrc);
  CString(CString&& stringSrc) noexcept;
  CString(char ch, int nRepeat = 1);
  // A resource id made with MAKEINTRESOURCE loads that string resource.
  CString(LPCSTR lpsz);
  CString(LPCSTR lpch, int nLength);
  CString(const unsigned char* psz);
  // Converted with the ANSI code page.
  CString(LPCWSTR lpsz);
  CString(LPCWSTR lpwch, int nLength);
  ~CString();

  int GetLength() const { return GetData()->nDataLength; }
  BOOL IsEmpty() const { return GetData()->nDataLength == 0; }
  void Empty();

  // Byte access; an index out of range reads as 0 and is ignored by SetAt.
  char GetAt(int nIndex) const;
  char operator[](int nIndex) const { return GetAt(nIndex); }
  void SetAt(int nIndex, char ch);
  operator LPCSTR() const { return m_pchData; }
  LPCSTR GetString() const { return m_pchData; }

  const CString& operator=(const CString& stringSrc);
  const CString& operator=(CString&& stringSrc) noexcept;
  const CString& operator=(char ch);
  const CString& operator=(LPCSTR lpsz);
  const CString& operator=(const unsigned char* psz);
  const CString& operator=(LPCWSTR lpsz);

  const CString& operator+=(const CString& string);
  const CString& operator+=(char ch);
  const CString& operator+=(LPCSTR lpsz);

  // Byte-wise comparison (strcmp): <0, 0 or >0.
  int Compare(LPCSTR lpsz) const;
  // Case-insensitive: single-byte letters of the code page compared by their
  // lower-case form, double-byte characters byte-wise.
  int CompareNoCase(LPCSTR lpsz) const;
  // Sorting order of the user's locale: -1, 0 or 1.
  int Collate(LPCSTR lpsz) const;
  int CollateNoCase(LPCSTR lpsz) const;

  CString Mid(int nFirst, int nCount) const;
  CString Mid(int nFirst) const;
  CString Left(int nCount) const;
  CString Right(int nCount) const;
  CString SpanIncluding(LPCSTR lpszCharSet) const;
  CString SpanExcluding(LPCSTR lpszCharSet) const;

  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();

  // Each returns the number of characters replaced or removed.
  int Replace(char chOld, char chNew);
  int Replace(LPCSTR lpszOld, LPCSTR lpszNew);
  int Remove(char chRemove);
  // Each returns the new length. Indexes outside the text are clamped.
  int Insert(int nIndex, char ch);
  int Insert(int nIndex, LPCSTR psz);
  int Delete(int nIndex, int nCount = 1);

  // White space is space, tab, CR, LF, VT and FF.
  CString& Trim();
  CString& Trim(char chTarget);
  CString& Trim(LPCSTR lpszTargets);
  CString& TrimLeft();
  CString& TrimLeft(char chTarget);
  CString& TrimLeft(LPCSTR lpszTargets);
  CString& TrimRight();
  CString& TrimRight(char chTarget);
  CString& TrimRight(LPCSTR lpszTargets);

  // Byte index of the match, or -1. A start inside a double-byte character
  // begins at the next whole character.
  int Find(char ch) const;
  int Find(char ch, int nStart) const;
  int Find(LPCSTR lpszSub) const;
  int Find(LPCSTR lpszSub, int nStart) const;
  int ReverseFind(char ch) const;
  int FindOneOf(LPCSTR lpszCharSet) const;
  // Next token after iStart, skipping leading delimiters; iStart becomes the
  // position after the token's delimiter, or -1 when no token is left.
  CString Tokenize(LPCSTR pszTokens, int& iStart) const;

  // printf formatting (the C runtime's conventions, e.g. %I64d).
  template <class... Args>
  void Format(LPCSTR lpszFormat, Args&&... args) {
    FormatImpl(lpszFormat, FwVarArg(std::forward<Args>(args))...);
  }
  template <class... Args>
  void Format(UINT nFormatID, Args&&... args) {
    CString strFormat;
    if (strFormat.LoadString(nFormatID)) FormatImpl(strFormat, FwVarArg(std::forward<Args>(args))...);
  }
  template <class... Args>
  void AppendFormat(LPCSTR lpszFormat, Args&&... args) {
    AppendFormatImpl(lpszFormat, FwVarArg(std::forward<Args>(args))...);
  }
  template <class... Args>
  void AppendFormat(UINT nFormatID, Args&&... args) {
    CString strFormat;
    if (strFormat.LoadString(nFormatID)) AppendFormatImpl(strFormat, FwVarArg(std::forward<Args>(args))...);
  }
  void FormatV(LPCSTR lpszFormat, va_list argList);
  void AppendFormatV(LPCSTR lpszFormat, va_list argList);
  // FormatMessage inserts (%1, %2!d!, ...) as the system's FormatMessage.
  template <class... Args>
  void FormatMessage(LPCSTR lpszFormat, Args&&... args) {
    FormatMessageImpl(lpszFormat, FwVarArg(std::forward<Args>(args))...);
  }
  template <class... Args>
  void FormatMessage(UINT nFormatID, Args&&... args) {
    CString strFormat;
    if (strFormat.LoadString(nFormatID)) FormatMessageImpl(strFormat, FwVarArg(std::forward<Args>(args))...);
  }
  void FormatMessageV(LPCSTR lpszFormat, va_list* pArgList);

  // String resource from AfxGetResourceHandle(); FALSE (and the string
  // empty) when it is missing or empty.
  BOOL LoadString(UINT nID);
  BOOL LoadString(HINSTANCE hInstance, UINT nID);

  // Direct access to the characters. GetBuffer gives room for at least
  // nMinBufLength bytes plus the terminator; ReleaseBuffer(-1) takes the
  // length up to the first NUL.
  LPSTR GetBuffer(int nMinBufLength);
  LPSTR GetBuffer() { return GetBuffer(0); }
  void ReleaseBuffer(int nNewLength = -1);
  LPSTR GetBufferSetLength(int nNewLength);
  void FreeExtra();
  void Preallocate(int nLength);
  LPSTR LockBuffer();
  void UnlockBuffer();

  BSTR AllocSysString() const;
  BSTR SetSysString(BSTR* pbstr) const;

  void AnsiToOem();
  void OemToAnsi();

  // What the variadic members pass on for one argument: a CString becomes
  // its LPCSTR, anything else goes through unchanged.
  static LPCSTR FwVarArg(const CString& s) { return s.m_pchData; }
  static LPCSTR FwVarArg(CString& s) { return s.m_pchData; }
  static LPCSTR FwVarArg(CString&& s) { return s.m_pchData; }
  template <class T>
  static T&& FwVarArg(T&& v) {
    return std::forward<T>(v);
  }

 protected:
  LPSTR m_pchData;

  CStringData* GetData() const { return reinterpret_cast<CStringData*>(m_pchData) - 1; }
  void Init();
  void AllocBuffer(int nLen);
  void Release();
  void CopyBeforeWrite();
  void AllocBeforeWrite(int nLen);
  void AssignCopy(int nSrcLen, LPCSTR lpszSrcData);
  void ConcatInPlace(int nSrcLen, LPCSTR lpszSrcData);
  void SetFrom(int nSrcLen, LPCSTR lpszSrcData);
  void Swap(CString& other) noexcept {
    LPSTR p = m_pchData;
    m_pchData = other.m_pchData;
    other.m_pchData = p;
  }

  void AFX_CDECL FormatImpl(LPCSTR lpszFormat, ...);
  void AFX_CDECL AppendFormatImpl(LPCSTR lpszFormat, ...);
  void AFX_CDECL FormatMessageImpl(LPCSTR lpszFormat, ...);

  friend FW_API CString AFXAPI operator+(const CString& string1, const CString& string2);
};

static_assert(sizeof(CString) == sizeof(void*), "CString holds only its character pointer");

FW_API CString AFXAPI operator+(const CString& string1, const CString& string2);
FW_API CString AFXAPI operator+(const CString& string, char ch);
FW_API CString AFXAPI operator+(char ch, const CString& string);
FW_API CString AFXAPI operator+(const CString& string, LPCSTR lpsz);
FW_API CString AFXAPI operator+(LPCSTR lpsz, const CString& string);

inline bool AFXAPI operator==(const CString& s1, const CString& s2) { return s1.Compare(s2) == 0; }
inline bool AFXAPI operator==(const CString& s1, LPCSTR s2) { return s1.Compare(s2) == 0; }
inline bool AFXAPI operator==(LPCSTR s1, const CString& s2) { return s2.Compare(s1) == 0; }
inline bool AFXAPI operator!=(const CString& s1, const CString& s2) { return s1.Compare(s2) != 0; }
inline bool AFXAPI operator!=(const CString& s1, LPCSTR s2) { return s1.Compare(s2) != 0; }
inline bool AFXAPI operator!=(LPCSTR s1, const CString& s2) { return s2.Compare(s1) != 0; }
inline bool AFXAPI operator<(const CString& s1, const CString& s2) { return s1.Compare(s2) < 0; }
inline bool AFXAPI operator<(const CString& s1, LPCSTR s2) { return s1.Compare(s2) < 0; }
inline bool AFXAPI operator<(LPCSTR s1, const CString& s2) { return s2.Compare(s1) > 0; }
inline bool AFXAPI operator>(const CString& s1, const CString& s2) { return s1.Compare(s2) > 0; }
inline bool AFXAPI operator>(const CString& s1, LPCSTR s2) { return s1.Compare(s2) > 0; }
inline bool AFXAPI operator>(LPCSTR s1, const CString& s2) { return s2.Compare(s1) < 0; }
inline bool AFXAPI operator<=(const CString& s1, const CString& s2) { return s1.Compare(s2) <= 0; }
inline bool AFXAPI operator<=(const CString& s1, LPCSTR s2) { return s1.Compare(s2) <= 0; }
inline bool AFXAPI operator<=(LPCSTR s1, const CString& s2) { return s2.Compare(s1) >= 0; }
inline bool AFXAPI operator>=(const CString& s1, const CString& s2) { return s1.Compare(s2) >= 0; }
inline bool AFXAPI operator>=(const CString& s1, LPCSTR s2) { return s1.Compare(s2) >= 0; }
inline bool AFXAPI operator>=(LPCSTR s1, const CString& s2) { return s2.Compare(s1) <= 0; }

// Loads string resource nIDS and replaces %1 (and %2) by the arguments.
// %1..%9 name the arguments in order; a number with no argument gives "?".
FW_API void AFXAPI AfxFormatString1(CString& rString, UINT nIDS, LPCSTR lpsz1);
FW_API void AFXAPI AfxFormatString2(CString& rString, UINT nIDS, LPCSTR lpsz1, LPCSTR lpsz2);
FW_API void AFXAPI AfxFormatStrings(CString& rString, UINT nIDS, LPCSTR const* rglpsz, int nString);
FW_API void AFXAPI AfxFormatStrings(CString& rString, LPCSTR lpszFormat, LPCSTR const* rglpsz, int nString);

// Field iSubString (0-based) of a text whose fields are separated by chSep;
// FALSE and an empty result when there are fewer fields.
FW_API BOOL AFXAPI AfxExtractSubString(CString& rString, LPCSTR lpszFullString, int iSubString, char chSep = '\n');
