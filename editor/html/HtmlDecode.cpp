/*
 * Turns HTML bytes into text in the ANSI code page. DecodeHtmlText gets a charset number from
 * DetectHtmlCharset and picks a path by it. ISO-2022-JP is rewritten in the caller's buffer to
 * EUC-JP form and then shares EucToShiftJis with real EUC-JP; UTF-8 goes through CUtf8Text by way
 * of UTF-16; Shift-JIS is copied as it stands. No path removes a leading charset marker from the
 * text. The caller frees the block it gets, which is null when an allocation fails.
 */
#include "editor/html/HtmlDecode.h"

#include <stdlib.h>
#include <string.h>

#include "editor/database/OleField.h"

namespace {
// Case-insensitive comparison of nLength bytes.
BOOL SameNoCase(const BYTE* p, const char* psz, int nLength) {
  for (int i = 0; i < nLength; i++) {
    BYTE a = p[i], b = static_cast<BYTE>(psz[i]);
    if (a >= 'a' && a <= 'z') a = static_cast<BYTE>(a - 32);
    if (b >= 'a' && b <= 'z') b = static_cast<BYTE>(b - 32);
    if (a != b) return FALSE;
  }
  return TRUE;
}

// The extra byte of the zeroed block is the closing NUL, which *pnOutLength does not count.
char* CopyBytes(const BYTE* pData, int nLength, int* pnOutLength) {
  char* p = static_cast<char*>(AllocZeroed(static_cast<UINT>(nLength) + 1));
  if (p == NULL) return NULL;
  if (nLength > 0) memcpy(p, pData, nLength);
  if (pnOutLength) *pnOutLength = nLength;
  return p;
}
}  // namespace

int DetectHtmlCharset(const BYTE* pData, int nLength) {
  const int nMarker = static_cast<int>(strlen(HTML_CHARSET_MARKER));
  // Without the marker at the very start the answer is UTF-8, whatever charset the page itself
  // names.
  if (pData == NULL || nLength < nMarker || memcmp(pData, HTML_CHARSET_MARKER, nMarker) != 0) return 3;
  // "charset=": a lower-case 'c' first, the rest in any case.
  for (int i = nMarker; i < nLength - 8; i++) {
    // The search begins behind the marker, whose own "charset=" would otherwise match first and
    // give 1 for every file.
    if (pData[i] != 'c' || !SameNoCase(pData + i + 1, "harset=", 7)) continue;
    const BYTE* pName = pData + i + 8;
    int nLeft = nLength - (i + 8);
    static const struct {
      const char* pszName;
      int nCharset;
    } kNames[] = {{"ISO-2022-JP", 0}, {"x-sjis", 1}, {"SHIFT_JIS", 1}, {"x-euc-jp", 2}, {"EUC-JP", 2}, {"UTF-8", 3}};
    for (const auto& n : kNames) {
      int nName = static_cast<int>(strlen(n.pszName));
      if (nName <= nLeft && SameNoCase(pName, n.pszName, nName)) return n.nCharset;
    }
    // The first "charset=" settles the matter: a name the table lacks gives 1, and the bytes are
    // not examined.
    return 1;
  }
  // With no charset named, the first byte with its high bit set decides: above 0xA0 means EUC-JP,
  // 0x80 to 0xA0 Shift-JIS. Pure 7-bit text gives 0, a path that leaves plain ASCII unchanged.
  for (int i = nMarker; i < nLength; i++) {
    if (pData[i] & 0x80) return pData[i] > 0xA0 ? 2 : 1;
  }
  return 0;
}

// Two JIS rows share one lead byte, the odd row in the lower half of the trail bytes and the even
// row in the upper. 0x2422 gives lead 0x12 + 0x70 = 0x82 and trail 0x22 + 0x7E = 0xA0, so 0x82A0.
// In odd rows the step from 0x1F to 0x20 at cell 0x60 skips trail byte 0x7F, and rows above 0x5E
// jump to leads from 0xE0.
UINT JisToShiftJis(UINT nJis) {
  UINT j1 = (nJis >> 8) & 0xFF, j2 = nJis & 0xFF;
  if (j1 < 0x21 || j1 > 0x7E || j2 < 0x21 || j2 > 0x7E) return 0;
  UINT s1 = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0);
  UINT s2 = j2 + ((j1 & 1) ? (j2 >= 0x60 ? 0x20 : 0x1F) : 0x7E);
  return (s1 << 8) | s2;
}

char* EucToShiftJis(const BYTE* pData, int nLength, int* pnOutLength) {
  // Every pair gives two bytes, every other byte one: never longer.
  char* pOut = static_cast<char*>(AllocZeroed(static_cast<UINT>(nLength) + 2));
  // A lead byte cut off at the end turns one input byte into two blanks, so the two spare bytes
  // hold that extra blank and the NUL.
  if (pOut == NULL) return NULL;
  int n = 0;
  for (int i = 0; i < nLength; i++) {
    BYTE b = pData[i];
    if (!(b & 0x80)) {
      pOut[n++] = static_cast<char>(b);
      continue;
    }
    // A lead byte cut off by the end pairs with nothing there.
    BYTE b2 = i + 1 < nLength ? pData[i + 1] : 0;
    i++;
    UINT s = JisToShiftJis(((b & 0x7F) << 8) | (b2 & 0x7F));
    if (s == 0) {
      // No character of the table (half-width kana, a cut pair): a blank
      // each rather than a NUL that would end the text early.
      pOut[n++] = ' ';
      pOut[n++] = ' ';
    } else {
      pOut[n++] = static_cast<char>(s >> 8);
      pOut[n++] = static_cast<char>(s & 0xFF);
    }
  }
  if (pnOutLength) *pnOutLength = n;
  return pOut;
}

CUtf8Text::CUtf8Text(const BYTE* pData, int nLength) : m_pData(pData), m_nLength(nLength), m_nWideBytes(-1) {}

// Counts the characters and, when pWide is given, also stores them. Measuring and filling share
// this one loop, so both stop at the same byte. E3 81 82 starts as 3, becomes 0xC1, then 0x3042.
int CUtf8Text::Decode(WCHAR* pWide) {
  int nChars = 0;
  int i = 0;
  while (i < m_nLength) {
    BYTE b = m_pData[i];
    UINT c;
    int nMore;
    if (b < 0x80) {
      c = b;
      nMore = 0;
    } else if ((b & 0xE0) == 0xC0) {
      c = b & 0x1F;
      nMore = 1;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0F;
      nMore = 2;
    } else {
      break;  // a 4-byte lead or a stray continuation byte ends the text
    }
    if (i + nMore >= m_nLength) break;
    BOOL bOk = TRUE;
    for (int k = 1; k <= nMore; k++) {
      BYTE t = m_pData[i + k];
      if ((t & 0xC0) != 0x80) {
        bOk = FALSE;
        break;
      }
      c = (c << 6) | (t & 0x3F);
    }
    if (!bOk) break;
    if (pWide) pWide[nChars] = static_cast<WCHAR>(c);
    nChars++;
    i += nMore + 1;
  }
  return nChars;
}

int CUtf8Text::GetWideLength() {
  // -1 means not yet measured; an empty text caches 0 and is not decoded again.
  if (m_nWideBytes < 0) m_nWideBytes = Decode(NULL) * static_cast<int>(sizeof(WCHAR));
  return m_nWideBytes;
}

int CUtf8Text::ToWide(WCHAR* pWide) { return Decode(pWide); }

char* CUtf8Text::ToAnsi(int* pnOutLength) {
  int nChars = GetWideLength() / static_cast<int>(sizeof(WCHAR));
  WCHAR* pWide = static_cast<WCHAR*>(AllocZeroed(static_cast<UINT>(nChars + 1) * sizeof(WCHAR)));
  if (pWide == NULL) return NULL;
  ToWide(pWide);
  // Room for the NUL as its own character.
  int nBytes = ::WideCharToMultiByte(CP_ACP, 0, pWide, nChars + 1, NULL, 0, " ", NULL);
  char* pOut = static_cast<char*>(AllocZeroed(static_cast<UINT>(nBytes > 0 ? nBytes : 1)));
  if (pOut == NULL) {
    free(pWide);
    return NULL;
  }
  // The first call only measured. Both pass nChars + 1, so the NUL is converted and counted with
  // the text; an empty text therefore reports length 1.
  if (nBytes > 0) nBytes = ::WideCharToMultiByte(CP_ACP, 0, pWide, nChars + 1, pOut, nBytes, " ", NULL);
  free(pWide);
  if (pnOutLength) *pnOutLength = nBytes > 0 ? nBytes : 1;
  return pOut;
}

char* DecodeHtmlText(BYTE* pData, int nLength, int* pnOutLength) {
  if (pnOutLength) *pnOutLength = 0;
  // Null data becomes an empty text, which is detected as UTF-8 and yields a block holding just
  // the NUL.
  if (pData == NULL || nLength < 0) nLength = 0;
  switch (DetectHtmlCharset(pData, nLength)) {
    case 0: {
      // Escape sequences dropped in place; two-byte JIS gets its high bits
      // and is read as EUC-JP.
      int n = 0;
      BOOL bDouble = FALSE;
      for (int i = 0; i < nLength; i++) {
        if (pData[i] == 0x1B) {
          // An escape sequence is taken as three bytes: two skipped here, one by the loop. A '$'
          // after the escape switches to two-byte characters, any other byte back to single ones.
          bDouble = i + 1 < nLength && pData[i + 1] == '$';
          i += 2;
          continue;
        }
        pData[n++] = static_cast<BYTE>(bDouble ? (pData[i] | 0x80) : pData[i]);
      }
      return EucToShiftJis(pData, n, pnOutLength);
    }
    case 2:
      return EucToShiftJis(pData, nLength, pnOutLength);
    case 3:
      return CUtf8Text(pData, nLength).ToAnsi(pnOutLength);
    default:
      return CopyBytes(pData, nLength, pnOutLength);
  }
}
