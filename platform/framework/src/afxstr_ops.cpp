// CString: comparison, extraction, searching and in-place edits, all on
// whole characters of the ANSI code page.
#include "platform/framework/include/afxstr.h"

#include "platform/framework/include/afxexcept.h"
#include "platform/framework/src/afxstr_dbcs.h"

#include <string.h>

void FwStrThrowMemory() {
  AfxThrowMemoryException();
  // AfxThrowMemoryException does not return; this keeps [[noreturn]] honest.
  ::ExitProcess(3);
}

const FwCodePageInfo& FwCodePage() {
  // The function-local static is built on the first call and shared by all later ones. Under a
  // single-byte code page, or if GetCPInfo fails, bLead stays all false and FwCharLen gives 1 for
  // each byte.
  static const FwCodePageInfo info = [] {
    FwCodePageInfo ci = {};
    CPINFO cp;
    if (::GetCPInfo(CP_ACP, &cp) && cp.MaxCharSize > 1) {
      // LeadByte holds inclusive first/last pairs ended by a zero. The pair 0x81, 0x9F marks 0x81
      // through 0x9F; the inner loop counts in an int so that a range ending at 255 can terminate.
      for (int i = 0; i < MAX_LEADBYTES - 1 && cp.LeadByte[i] != 0; i += 2) {
        for (int b = cp.LeadByte[i]; b <= cp.LeadByte[i + 1] && b < 256; ++b) ci.bLead[b] = true;
      }
      ci.bDoubleByte = true;
    }
    return ci;
  }();
  return info;
}

namespace {

inline bool IsDbcs() { return FwCodePage().bDoubleByte; }

// First character boundary at or after nPos (nPos within 0..nLen).
int NextBoundary(LPCSTR p, int nLen, int nPos) {
  // With pairs in the text, a byte alone doesn't tell whether it is a trail byte, so boundaries
  // are found by stepping from the start. With a pair at bytes 0 and 1, nPos 1 gives 2.
  if (!IsDbcs()) return nPos;
  int i = 0;
  while (i < nPos) i += FwCharLen(p + i, p + nLen);
  return i;
}

// Last character boundary at or before nPos (nPos within 0..nLen).
int PrevBoundary(LPCSTR p, int nLen, int nPos) {
  if (!IsDbcs()) return nPos;
  int i = 0;
  while (i < nPos) {
    int n = FwCharLen(p + i, p + nLen);
    // A character that would reach past nPos is left out: with a pair at bytes 0 and 1, nPos 1
    // gives 0.
    if (i + n > nPos) break;
    i += n;
  }
  return i;
}

// Whether the character of nChLen bytes at pch is one of the characters of
// lpszSet (read with the same double-byte rules).
bool InSet(LPCSTR pch, int nChLen, LPCSTR lpszSet) {
  // A NULL set has no members. SpanIncluding then yields an empty string, SpanExcluding the whole
  // text and FindOneOf -1.
  if (lpszSet == NULL) return false;
  const char* pEnd = lpszSet + strlen(lpszSet);
  for (const char* q = lpszSet; q < pEnd;) {
    int n = FwCharLen(q, pEnd);
    // Comparing lengths first keeps a single byte from matching half of a double-byte member of
    // the set.
    if (n == nChLen && memcmp(q, pch, (size_t)n) == 0) return true;
    q += n;
  }
  return false;
}

inline bool IsWhite(LPCSTR pch, int nChLen) {
  if (nChLen != 1) return false;
  char c = *pch;
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Whether lpszSub (nSubLen bytes) starts at boundary i of the text and ends
// on a boundary, so that the match covers whole characters.
bool MatchesAt(LPCSTR p, int nLen, int i, LPCSTR lpszSub, int nSubLen) {
  // The length test has to come first, since it keeps memcmp inside the text. An empty lpszSub
  // matches at any boundary.
  if (nSubLen > nLen - i || memcmp(p + i, lpszSub, (size_t)nSubLen) != 0) return false;
  if (!IsDbcs()) return true;
  int j = i;
  while (j < i + nSubLen) j += FwCharLen(p + j, p + nLen);
  // If the last matched byte is the lead byte of a pair in the text, the steps overshoot: a match
  // over bytes 3 and 4 with a pair at 4 and 5 ends with j = 6, not 5, and is refused.
  return j == i + nSubLen;
}

// Length of the leading run of characters that are (bInSet) or are not in
// the set.
int SpanLength(LPCSTR p, int nLen, LPCSTR lpszSet, bool bInSet) {
  int i = 0;
  while (i < nLen) {
    int n = FwCharLen(p + i, p + nLen);
    if (InSet(p + i, n, lpszSet) != bInSet) break;
    i += n;
  }
  return i;
}

inline char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c; }
inline char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; }

inline int Sign(int n) { return n < 0 ? -1 : (n > 0 ? 1 : 0); }

}  // namespace

// ---------------------------------------------------------------------------
// Comparison

int CString::Compare(LPCSTR lpsz) const { return strcmp(m_pchData, lpsz != NULL ? lpsz : ""); }

int CString::CompareNoCase(LPCSTR lpsz) const {
  const unsigned char* a = (const unsigned char*)m_pchData;
  const unsigned char* b = (const unsigned char*)(lpsz != NULL ? lpsz : "");
  for (;;) {
    if (a[0] != 0 && a[1] != 0 && FwIsLeadByte((char)a[0])) {
      // A double-byte character: its trail byte may look like an ASCII
      // letter, so compare it as it stands.
      if (a[0] != b[0]) return a[0] < b[0] ? -1 : 1;
      // b[1] may be the terminating NUL. As a[1] is not 0, the two differ and the function returns
      // before b could step past its end.
      if (a[1] != b[1]) return a[1] < b[1] ? -1 : 1;
      a += 2;
      b += 2;
      continue;
    }
    // Folding to lower case also settles the order against the signs between 'Z' and 'a': "_"
    // (0x5F) sorts before "A" here, as 'A' becomes 0x61, while Compare puts it after "A" (0x41).
    unsigned char ca = (unsigned char)AsciiLower((char)*a);
    unsigned char cb = (unsigned char)AsciiLower((char)*b);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
    ++a;
    ++b;
  }
}

int CString::Collate(LPCSTR lpsz) const {
  int n = ::CompareStringA(LOCALE_USER_DEFAULT, 0, m_pchData, -1, lpsz != NULL ? lpsz : "", -1);
  // CompareStringA returns 1, 2 or 3 for less, equal or greater, so taking off CSTR_EQUAL (2)
  // gives -1, 0 or 1. It returns 0 on failure; the byte comparison then decides, cut to the same
  // range by Sign.
  return n != 0 ? n - CSTR_EQUAL : Sign(Compare(lpsz));
}

int CString::CollateNoCase(LPCSTR lpsz) const {
  int n = ::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, m_pchData, -1, lpsz != NULL ? lpsz : "", -1);
  return n != 0 ? n - CSTR_EQUAL : Sign(CompareNoCase(lpsz));
}

// ---------------------------------------------------------------------------
// Extraction

CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength()); }

CString CString::Mid(int nFirst, int nCount) const {
  int nLen = GetLength();
  if (nFirst < 0) nFirst = 0;
  if (nCount < 0) nCount = 0;
  // nFirst is limited before nCount, so nLen - nFirst can't be negative, and comparing against
  // that difference avoids the overflow of nFirst + nCount for a huge count.
  if (nFirst > nLen) nFirst = nLen;
  if (nCount > nLen - nFirst) nCount = nLen - nFirst;
  if (nFirst == 0 && nCount == nLen) return *this;
  // The start moves forward and the end back, so a character cut by either limit is dropped. For
  // 'a', a pair and 'b' (4 bytes), Mid(2, 2) starts at 3 and gives "b"; Mid(1, 1) has start and
  // end both at 1 and gives an empty string.
  int nStart = NextBoundary(m_pchData, nLen, nFirst);
  int nEnd = PrevBoundary(m_pchData, nLen, nFirst + nCount);
  if (nEnd <= nStart) return CString();
  return CString(m_pchData + nStart, nEnd - nStart);
}

CString CString::Left(int nCount) const {
  int nLen = GetLength();
  if (nCount < 0) nCount = 0;
  if (nCount >= nLen) return *this;
  // The count is in bytes, so the result is one byte shorter than asked for when the limit falls
  // inside a pair.
  return CString(m_pchData, PrevBoundary(m_pchData, nLen, nCount));
}

CString CString::Right(int nCount) const {
  int nLen = GetLength();
  if (nCount < 0) nCount = 0;
  if (nCount >= nLen) return *this;
  // A start inside a pair moves past it, so that the result doesn't begin with a stray trail byte;
  // it may be one byte shorter than nCount.
  int nStart = NextBoundary(m_pchData, nLen, nLen - nCount);
  return CString(m_pchData + nStart, nLen - nStart);
}

CString CString::SpanIncluding(LPCSTR lpszCharSet) const {
  // SpanLength stops on a character boundary, so Left takes this length unchanged.
  return Left(SpanLength(m_pchData, GetLength(), lpszCharSet, true));
}

CString CString::SpanExcluding(LPCSTR lpszCharSet) const {
  return Left(SpanLength(m_pchData, GetLength(), lpszCharSet, false));
}

// ---------------------------------------------------------------------------
// Case and order. Only the ASCII letters change case: the C runtime's
// default ("C") conventions, the same on every machine.

CString& CString::MakeUpper() {
  CopyBeforeWrite();
  int nLen = GetLength();
  for (int i = 0; i < nLen;) {
    int n = FwCharLen(m_pchData + i, m_pchData + nLen);
    // The trail byte of a pair can have the value of an ASCII letter. Changing it would turn the
    // pair into another character, so just the one-byte characters are converted.
    if (n == 1) m_pchData[i] = AsciiUpper(m_pchData[i]);
    i += n;
  }
  return *this;
}

CString& CString::MakeLower() {
  CopyBeforeWrite();
  int nLen = GetLength();
  for (int i = 0; i < nLen;) {
    int n = FwCharLen(m_pchData + i, m_pchData + nLen);
    if (n == 1) m_pchData[i] = AsciiLower(m_pchData[i]);
    i += n;
  }
  return *this;
}

CString& CString::MakeReverse() {
  int nLen = GetLength();
  if (nLen < 2) return *this;
  CString strNew;
  // The text is read forward and written from the end of the new buffer backward. Each pair moves
  // as a unit with its byte order kept: 'a' followed by the pair XY becomes XY followed by 'a'.
  LPSTR pDest = strNew.GetBufferSetLength(nLen) + nLen;
  for (int i = 0; i < nLen;) {
    int n = FwCharLen(m_pchData + i, m_pchData + nLen);
    pDest -= n;
    memcpy(pDest, m_pchData + i, (size_t)n);
    i += n;
  }
  AssignCopy(nLen, strNew);
  return *this;
}

// ---------------------------------------------------------------------------
// Replacing, removing, inserting, deleting

int CString::Replace(char chOld, char chNew) {
  if (chOld == chNew) return 0;
  int nLen = GetLength();
  int nCount = 0;
  for (int i = 0; i < nLen;) {
    int n = FwCharLen(m_pchData + i, m_pchData + nLen);
    if (n == 1 && m_pchData[i] == chOld) {
      // Called at the first hit, so a string without chOld is left as it was. The loop keeps an
      // offset and goes through m_pchData each time, so it holds even if the buffer changes here.
      if (nCount++ == 0) CopyBeforeWrite();
      m_pchData[i] = chNew;
    }
    i += n;
  }
  return nCount;
}

namespace {

// Boundary of the next match of lpszOld (nOldLen bytes, at least 1) at or
// after boundary i of the text, or nLen. Under a single-byte code page every
// byte is a boundary: the search compares bytes only, in one pass (a step of
// the double-byte rules per character made texts of several MB take a
// second).
inline int NextMatch(bool bDbcs, LPCSTR p, int nLen, int i, LPCSTR lpszOld, int nOldLen) {
  if (!bDbcs) {
    const char c = lpszOld[0];
    // If lpszOld is longer than the text, nLast is negative and the loop doesn't run. The test of
    // the first byte spares most positions the memcmp call.
    for (const int nLast = nLen - nOldLen; i <= nLast; ++i)
      if (p[i] == c && (nOldLen == 1 || memcmp(p + i, lpszOld, (size_t)nOldLen) == 0)) return i;
    return nLen;
  }
  while (i < nLen && !MatchesAt(p, nLen, i, lpszOld, nOldLen)) i += FwCharLen(p + i, p + nLen);
  // Without a match the steps end exactly at nLen, because FwCharLen doesn't reach past the end;
  // both branches thus report "not found" the same way.
  return i;
}

// Copies n bytes; short runs (a replaced quote) without the call.
inline char* CopyRun(char* pDest, const char* pSrc, int n) {
  if (n > 16) return (char*)memcpy(pDest, pSrc, (size_t)n) + n;
  // With n = 0 nothing is read, so a NULL pSrc is fine; Replace relies on this when lpszNew is
  // NULL and matches are simply removed.
  for (int k = 0; k < n; ++k) pDest[k] = pSrc[k];
  return pDest + n;
}

}  // namespace

int CString::Replace(LPCSTR lpszOld, LPCSTR lpszNew) {
  int nOldLen = lpszOld != NULL ? (int)strlen(lpszOld) : 0;
  if (nOldLen == 0) return 0;
  int nNewLen = lpszNew != NULL ? (int)strlen(lpszNew) : 0;
  int nLen = GetLength();
  int nCount = 0;
  const bool bDbcs = IsDbcs();
  // A first pass counts the matches so that the buffer can be sized once. The search resumes
  // behind each match, so matches don't overlap: "aa" occurs once in "aaa".
  for (int i = NextMatch(bDbcs, m_pchData, nLen, 0, lpszOld, nOldLen); i < nLen;
       i = NextMatch(bDbcs, m_pchData, nLen, i + nOldLen, lpszOld, nOldLen))
    ++nCount;
  if (nCount == 0) return 0;
  // The product can exceed an int, so the length is worked out in 64 bits before the limit is
  // checked. Replacing "a" by "bb" in "aaa" gives 3 + 3 * (2 - 1) = 6.
  long long llNewLen = (long long)nLen + (long long)nCount * (nNewLen - nOldLen);
  if (llNewLen > INT_MAX - 1) FwStrThrowMemory();
  // Built into a new buffer: the arguments may point into this string. The
  // text between matches goes over at once.
  CString strNew;
  LPSTR pDest = strNew.GetBufferSetLength((int)llNewLen);
  int nFrom = 0;
  // This pass must find the same matches as the counting pass, since the buffer has room for
  // exactly that many. It therefore reads m_pchData, which stays unchanged until AssignCopy.
  for (int i = NextMatch(bDbcs, m_pchData, nLen, 0, lpszOld, nOldLen); i < nLen;
       i = NextMatch(bDbcs, m_pchData, nLen, i + nOldLen, lpszOld, nOldLen)) {
    pDest = CopyRun(pDest, m_pchData + nFrom, i - nFrom);
    pDest = CopyRun(pDest, lpszNew, nNewLen);
    nFrom = i + nOldLen;
  }
  CopyRun(pDest, m_pchData + nFrom, nLen - nFrom);
  AssignCopy(strNew.GetLength(), strNew);
  return nCount;
}

int CString::Remove(char chRemove) {
  int nLen = GetLength();
  int nCount = 0;
  for (int i = 0; i < nLen;) {
    int n = FwCharLen(m_pchData + i, m_pchData + nLen);
    if (n == 1 && m_pchData[i] == chRemove) ++nCount;
    i += n;
  }
  // Counting first lets a string without chRemove return before CopyBeforeWrite.
  if (nCount == 0) return 0;
  CopyBeforeWrite();
  int nDest = 0;
  for (int i = 0; i < nLen;) {
    int n = FwCharLen(m_pchData + i, m_pchData + nLen);
    if (!(n == 1 && m_pchData[i] == chRemove)) {
      // nDest is at or behind i, so the write can't touch characters still to be read. The two
      // ranges may overlap, which memcpy doesn't allow.
      memmove(m_pchData + nDest, m_pchData + i, (size_t)n);
      nDest += n;
    }
    i += n;
  }
  // The text was shortened directly in the buffer, so the terminator and the stored length must
  // both be set here.
  m_pchData[nDest] = '\0';
  GetData()->nDataLength = nDest;
  return nCount;
}

int CString::Insert(int nIndex, char ch) {
  char sz[2] = {ch, '\0'};
  CString strIns(sz, 1);
  // The string overload measures with strlen, so inserting '\0' adds nothing and returns the
  // present length.
  return Insert(nIndex, (LPCSTR)strIns);
}

int CString::Insert(int nIndex, LPCSTR psz) {
  int nLen = GetLength();
  int nInsLen = psz != NULL ? (int)strlen(psz) : 0;
  if (nInsLen == 0) return nLen;
  // Written as a subtraction because nLen + nInsLen could itself overflow.
  if (nInsLen > INT_MAX - 1 - nLen) FwStrThrowMemory();
  if (nIndex < 0) nIndex = 0;
  // An index past the end appends, and a negative one inserts at the front.
  if (nIndex > nLen) nIndex = nLen;
  CString strIns(psz, nInsLen);  // psz may point into this string
  LPSTR p = GetBuffer(nLen + nInsLen);
  // The tail is moved up before the gap is filled, with memmove as the ranges can overlap. The old
  // terminator isn't moved; ReleaseBuffer ends the text at the new length.
  memmove(p + nIndex + nInsLen, p + nIndex, (size_t)(nLen - nIndex));
  memcpy(p + nIndex, strIns, (size_t)nInsLen);
  ReleaseBuffer(nLen + nInsLen);
  return nLen + nInsLen;
}

int CString::Delete(int nIndex, int nCount) {
  int nLen = GetLength();
  if (nIndex < 0) nIndex = 0;
  // nIndex and nCount are bytes and are used as given; the trim functions pass character
  // boundaries. Nothing to delete returns the length unchanged.
  if (nCount <= 0 || nIndex >= nLen) return nLen;
  if (nCount > nLen - nIndex) nCount = nLen - nIndex;
  CopyBeforeWrite();
  // The + 1 takes the terminator along. For Delete(1, 2) on 5 bytes, 5 - 1 - 2 + 1 = 3 bytes move
  // down.
  memmove(m_pchData + nIndex, m_pchData + nIndex + nCount, (size_t)(nLen - nIndex - nCount) + 1);
  GetData()->nDataLength = nLen - nCount;
  return nLen - nCount;
}

// ---------------------------------------------------------------------------
// Trimming

namespace {

// Bytes to drop at the start / the end of the text for a predicate on
// characters.
template <class Pred>
int LeadingRun(LPCSTR p, int nLen, Pred pred) {
  int i = 0;
  while (i < nLen) {
    int n = FwCharLen(p + i, p + nLen);
    if (!pred(p + i, n)) break;
    i += n;
  }
  return i;
}

template <class Pred>
int TrailingRunStart(LPCSTR p, int nLen, Pred pred) {
  // The end of the text can't be read backward reliably, so the scan goes forward, notes where a
  // run starts and forgets it at the next character that doesn't fit. For "a b  " the run at 1 is
  // dropped at 'b' and the one starting at 3 is returned.
  int nRunStart = -1;
  for (int i = 0; i < nLen;) {
    int n = FwCharLen(p + i, p + nLen);
    if (pred(p + i, n)) {
      if (nRunStart < 0) nRunStart = i;
    } else {
      nRunStart = -1;
    }
    i += n;
  }
  // No run at the end gives nLen, which callers read as nothing to trim.
  return nRunStart < 0 ? nLen : nRunStart;
}

}  // namespace

CString& CString::TrimLeft() {
  int nDrop = LeadingRun(m_pchData, GetLength(), IsWhite);
  if (nDrop > 0) Delete(0, nDrop);
  return *this;
}

CString& CString::TrimRight() {
  int nLen = GetLength();
  int nKeep = TrailingRunStart(m_pchData, nLen, IsWhite);
  if (nKeep < nLen) Delete(nKeep, nLen - nKeep);
  return *this;
}

CString& CString::TrimLeft(char chTarget) {
  // The n == 1 test keeps a pair whose lead byte equals chTarget from being trimmed.
  auto pred = [chTarget](LPCSTR pch, int n) { return n == 1 && *pch == chTarget; };
  int nDrop = LeadingRun(m_pchData, GetLength(), pred);
  if (nDrop > 0) Delete(0, nDrop);
  return *this;
}

CString& CString::TrimRight(char chTarget) {
  auto pred = [chTarget](LPCSTR pch, int n) { return n == 1 && *pch == chTarget; };
  int nLen = GetLength();
  int nKeep = TrailingRunStart(m_pchData, nLen, pred);
  if (nKeep < nLen) Delete(nKeep, nLen - nKeep);
  return *this;
}

CString& CString::TrimLeft(LPCSTR lpszTargets) {
  // An empty set trims nothing; it does not fall back to white space.
  if (lpszTargets == NULL || *lpszTargets == '\0') return *this;
  int nDrop = SpanLength(m_pchData, GetLength(), lpszTargets, true);
  if (nDrop > 0) Delete(0, nDrop);
  return *this;
}

CString& CString::TrimRight(LPCSTR lpszTargets) {
  if (lpszTargets == NULL || *lpszTargets == '\0') return *this;
  auto pred = [lpszTargets](LPCSTR pch, int n) { return InSet(pch, n, lpszTargets); };
  int nLen = GetLength();
  int nKeep = TrailingRunStart(m_pchData, nLen, pred);
  if (nKeep < nLen) Delete(nKeep, nLen - nKeep);
  return *this;
}

// The right end goes first, so the left trim has less text to move down, and a string of white
// space alone is already empty by then.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char chTarget) { return TrimRight(chTarget).TrimLeft(chTarget); }
CString& CString::Trim(LPCSTR lpszTargets) { return TrimRight(lpszTargets).TrimLeft(lpszTargets); }

// ---------------------------------------------------------------------------
// Searching

int CString::Find(char ch) const { return Find(ch, 0); }

int CString::Find(char ch, int nStart) const {
  int nLen = GetLength();
  if (nStart < 0) nStart = 0;
  if (nStart >= nLen) return -1;
  // An nStart inside a pair moves on to the next character, so the search doesn't begin on a trail
  // byte.
  for (int i = NextBoundary(m_pchData, nLen, nStart); i < nLen;) {
    int n = FwCharLen(m_pchData + i, m_pchData + nLen);
    if (n == 1 && m_pchData[i] == ch) return i;
    i += n;
  }
  return -1;
}

int CString::Find(LPCSTR lpszSub) const { return Find(lpszSub, 0); }

int CString::Find(LPCSTR lpszSub, int nStart) const {
  int nLen = GetLength();
  if (lpszSub == NULL) return -1;
  if (nStart < 0) nStart = 0;
  // nStart equal to the length is allowed, unlike in the character search: an empty lpszSub is
  // found at the starting boundary, even at the very end.
  if (nStart > nLen) return -1;
  int nSubLen = (int)strlen(lpszSub);
  // A substring longer than the text makes the limit negative, and the result is -1 without a
  // comparison.
  for (int i = NextBoundary(m_pchData, nLen, nStart); i <= nLen - nSubLen;) {
    if (MatchesAt(m_pchData, nLen, i, lpszSub, nSubLen)) return i;
    if (i >= nLen) break;
    i += FwCharLen(m_pchData + i, m_pchData + nLen);
  }
  return -1;
}

int CString::ReverseFind(char ch) const {
  int nLen = GetLength();
  int nFound = -1;
  for (int i = 0; i < nLen;) {
    int n = FwCharLen(m_pchData + i, m_pchData + nLen);
    // Scanning from the front keeps characters whole, so the last hit is remembered and the whole
    // text is read each time.
    if (n == 1 && m_pchData[i] == ch) nFound = i;
    i += n;
  }
  return nFound;
}

int CString::FindOneOf(LPCSTR lpszCharSet) const {
  int nLen = GetLength();
  int i = SpanLength(m_pchData, nLen, lpszCharSet, false);
  return i < nLen ? i : -1;
}

CString CString::Tokenize(LPCSTR pszTokens, int& iStart) const {
  int nLen = GetLength();
  // iStart carries the position from call to call, and -1 tells that no token was left. Callers
  // must test iStart rather than the returned string to end their loop, and do so after each call.
  if (iStart < 0 || iStart >= nLen) {
    iStart = -1;
    return CString();
  }
  int nFrom = NextBoundary(m_pchData, nLen, iStart);
  if (pszTokens == NULL || *pszTokens == '\0') {
    // No delimiters: the rest is the one token left.
    iStart = nLen + 1;
    return CString(m_pchData + nFrom, nLen - nFrom);
  }
  // Leading delimiters are skipped as a run, so "a,,b" gives "a" and "b" with no empty token
  // between them.
  nFrom += SpanLength(m_pchData + nFrom, nLen - nFrom, pszTokens, true);
  if (nFrom >= nLen) {
    iStart = -1;
    return CString();
  }
  int nTokenLen = SpanLength(m_pchData + nFrom, nLen - nFrom, pszTokens, false);
  // The one delimiter behind the token is consumed too, and may be two bytes long. At the end of
  // the text 1 is used: in "a,b" the first call leaves iStart at 2, the second returns "b" and
  // leaves 2 + 1 + 1 = 4, and the third sets -1.
  int nDelimLen = nFrom + nTokenLen < nLen ? FwCharLen(m_pchData + nFrom + nTokenLen, m_pchData + nLen) : 1;
  iStart = nFrom + nTokenLen + nDelimLen;
  return CString(m_pchData + nFrom, nTokenLen);
}
