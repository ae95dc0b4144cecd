/*
 * Enumerates the installed TrueType families into one shared array and resolves a format's face
 * and style against it. EnumInstalledFontFamilies fills the array through two GDI callbacks, which
 * also note the families last seen. FindFamilyStyles lists the variants of one family, SelectStyle
 * picks one of them, and Validate first finds out which face name to ask for. InitMultiByteMode
 * has to run before the enumeration, because the second callback tests character sets against the
 * list it parses.
 */
#include "editor/text/FontList.h"

#include <stdlib.h>
#include <string.h>

#include "editor/text/TextEnvironment.h"
#include "platform/wxres42/resource.h"

CFontFormatArray* g_FontList = NULL;
CByteArray g_MultiByteCharSets;
BOOL g_bMultiByteMode = FALSE;
// SelectStyle takes this as its last resort and reads an empty face name as "no multi-byte family
// found".
FONT_FORMAT g_LastMultiByteFace;
FONT_FORMAT g_LastSingleByteFace;

namespace {

int s_nFontListUsers = 0;
// Counted over both passes; a family raised to multi-byte in the second pass adds one here.
int s_nMultiByteCount = 0;

// A memory device context for the font questions.
class CFontQueryDC {
 public:
  CFontQueryDC(const CFontQueryDC&) = delete;
  CFontQueryDC& operator=(const CFontQueryDC&) = delete;
  CFontQueryDC() : m_hDC(::CreateCompatibleDC(NULL)) {}
  ~CFontQueryDC() {
    if (m_hDC) ::DeleteDC(m_hDC);
  }
  HDC m_hDC;
};

// A font made from a LOGFONT and selected into a device context for the
// time of one question; the previous font is put back and the font deleted.
class CSelectedFont {
 public:
  // If the context or the font could not be made, nothing is selected, m_hOld stays NULL and
  // IsSelected answers FALSE.
  CSelectedFont(HDC hDC, const LOGFONTA& lf) : m_hDC(hDC), m_hFont(::CreateFontIndirectA(&lf)), m_hOld(NULL) {
    if (m_hDC && m_hFont) m_hOld = ::SelectObject(m_hDC, m_hFont);
  }
  // GDI does not properly delete a font that is still selected, so the old one goes back first.
  // Declare this object after its CFontQueryDC: destructors run in reverse order, and the context
  // must still exist here.
  ~CSelectedFont() {
    if (m_hOld) ::SelectObject(m_hDC, m_hOld);
    if (m_hFont) ::DeleteObject(m_hFont);
  }
  BOOL IsSelected() const { return m_hOld != NULL; }
  CSelectedFont(const CSelectedFont&) = delete;
  CSelectedFont& operator=(const CSelectedFont&) = delete;

 private:
  HDC m_hDC;
  HFONT m_hFont;
  HGDIOBJ m_hOld;
};

BOOL FaceStartsWith(const char* psz, const char* pszPrefix) { return strncmp(psz, pszPrefix, strlen(pszPrefix)) == 0; }

// Clears everything behind the string, not just one terminator: "Arial" in a 32-byte field gives n
// = 5 and zeroes bytes 5 to 31. ValidateFont compares whole formats with memcmp, so leftover bytes
// would count as a difference. cb must be at least 1.
void ZeroAfterFaceName(char* psz, size_t cb) {
  size_t n = strnlen(psz, cb - 1);
  memset(psz + n, 0, cb - n);
}

// Answers 1 on every path, since 0 would end the enumeration at that font. g_FontList must exist
// before GDI calls this.
int CALLBACK AddFamilyProc(const LOGFONTA* plf, const TEXTMETRICA*, DWORD dwType, LPARAM) {
  if (!(dwType & TRUETYPE_FONTTYPE)) return 1;
  const char* pszName = plf->lfFaceName;
  if (pszName[0] == '@' || FaceStartsWith(pszName, "WX Frame") || FaceStartsWith(pszName, "DV Face")) return 1;
  if (FindFontListEntry(pszName) >= 0) return 1;
  FONT_FORMAT ff;
  ENUMLOGFONTA elf;
  // GDI passes an ENUMLOGFONT behind the LOGFONT pointer, so the full name and the style name can
  // be copied along with it.
  memcpy(&elf, plf, sizeof(elf));
  ZeroAfterFaceName(elf.elfLogFont.lfFaceName, sizeof(elf.elfLogFont.lfFaceName));
  ZeroAfterFaceName((char*)elf.elfFullName, sizeof(elf.elfFullName));
  ZeroAfterFaceName((char*)elf.elfStyle, sizeof(elf.elfStyle));
  ff.AssignFromEnum(elf);
  g_FontList->Add(ff);
  if (IsMultiByteCharSet(ff)) {
    ++s_nMultiByteCount;
    g_LastMultiByteFace = ff;
  } else {
    g_LastSingleByteFace = ff;
  }
  return 1;
}

// Second pass over every character set: a listed family that GDI also
// offers with a multi-byte character set takes that character set.
int CALLBACK TakeMultiByteCharSetProc(const LOGFONTA* plf, const TEXTMETRICA*, DWORD dwType, LPARAM) {
  if (!(dwType & TRUETYPE_FONTTYPE) || !IsMultiByteCharSetByte(plf->lfCharSet)) return 1;
  int n = FindFontListEntry(plf->lfFaceName);
  if (n < 0) return 1;
  FONT_FORMAT& ff = g_FontList->ElementAt(n);
  // The first multi-byte set found stays: a family offered with 128 and then 134, both listed,
  // keeps 128 and is counted once.
  if (IsMultiByteCharSetByte(ff.lf.lfCharSet)) return 1;
  ff.lf.lfCharSet = plf->lfCharSet;
  ++s_nMultiByteCount;
  g_LastMultiByteFace = ff;
  return 1;
}

// lParam carries the caller's list, which gets one entry per style name.
int CALLBACK AddStyleProc(const LOGFONTA* plf, const TEXTMETRICA*, DWORD dwType, LPARAM lParam) {
  if (!(dwType & TRUETYPE_FONTTYPE)) return 1;
  CFontFormatArray& list = *(CFontFormatArray*)lParam;
  ENUMLOGFONTA elf;
  memcpy(&elf, plf, sizeof(elf));
  // With width 0 GDI derives the width from the height; the enumerated width fits the enumerated
  // size alone.
  elf.elfLogFont.lfWidth = 0;
  elf.elfLogFont.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  ZeroAfterFaceName(elf.elfLogFont.lfFaceName, sizeof(elf.elfLogFont.lfFaceName));
  ZeroAfterFaceName((char*)elf.elfFullName, sizeof(elf.elfFullName));
  ZeroAfterFaceName((char*)elf.elfStyle, sizeof(elf.elfStyle));
  // One style can come up several times, once for each character set or script, and the first one
  // is kept.
  for (INT_PTR i = 0; i < list.GetSize(); ++i)
    if (strcmp(list[i].szStyle, (const char*)elf.elfStyle) == 0) return 1;
  FONT_FORMAT ff;
  // One copy fills lf and the name fields behind it, which relies on FONT_FORMAT beginning with
  // the same layout as ENUMLOGFONTA.
  memcpy(&ff.lf, &elf, sizeof(elf));
  list.Add(ff);
  return 1;
}

void LoadStyleName(char* psz, size_t cb, UINT nID) {
  CString s;
  s.LoadString(nID);
  lstrcpynA(psz, s, (int)cb);
  ZeroAfterFaceName(psz, cb);
}

}  // namespace

// Counts a missing array as empty, so the loops over the catalogue need no null test of their own.
int GetFontListCount() { return g_FontList ? (int)g_FontList->GetSize() : 0; }

// The pointer leads into the array itself and must not be kept across a rebuild or the last
// ReleaseFontListUser.
const FONT_FORMAT* GetFontListEntry(int n) {
  return n >= 0 && n < GetFontListCount() ? &g_FontList->ElementAt(n) : NULL;
}

int FindFontListEntry(LPCSTR lpszFace) {
  for (int i = 0; i < GetFontListCount(); ++i)
    if (lstrcmpiA(g_FontList->ElementAt(i).lf.lfFaceName, lpszFace) == 0) return i;
  return -1;
}

// The new array is empty until EnumInstalledFontFamilies runs.
void AddFontListUser() {
  if (!g_FontList) g_FontList = new CFontFormatArray;
  ++s_nFontListUsers;
}

// The test for a positive count keeps a surplus release from driving the counter below zero.
void ReleaseFontListUser() {
  if (s_nFontListUsers > 0 && --s_nFontListUsers == 0) {
    delete g_FontList;
    g_FontList = NULL;
  }
}

void InitMultiByteMode() {
  // Once the list has entries, further calls do nothing, so a mode that EnumInstalledFontFamilies
  // switched off stays off until ResetMultiByteMode.
  if (g_MultiByteCharSets.GetSize() == 0) {
    CString s;
    s.LoadString(IDS_FONT_MB_CHARSETS);
    const char* p = s;
    while (*p) {
      char* pEnd = NULL;
      // A text such as "128, 134;300" gives 128 and 134: the comma and the semicolon are stepped
      // over, strtol skips the blank itself, and 300 is dropped because it does not fit a byte.
      long n = strtol(p, &pEnd, 10);
      if (pEnd == p) {  // not a number: skip one character
        ++p;
        continue;
      }
      if (n > 0 && n < 256) g_MultiByteCharSets.Add((BYTE)n);
      p = pEnd;
    }
    g_bMultiByteMode = IsDoubleByteCodePage(GetAppCodePage());
  }
}

void ResetMultiByteMode() {
  g_MultiByteCharSets.RemoveAll();
  g_bMultiByteMode = FALSE;
}

// While the list is empty, every character set counts as single-byte.
BOOL IsMultiByteCharSetByte(BYTE nCharSet) {
  for (INT_PTR i = 0; i < g_MultiByteCharSets.GetSize(); ++i)
    if (g_MultiByteCharSets[i] == nCharSet) return TRUE;
  return FALSE;
}

int EnumInstalledFontFamilies() {
  if (!g_FontList) g_FontList = new CFontFormatArray;
  g_FontList->RemoveAll();
  s_nMultiByteCount = 0;
  // A face of an earlier catalogue may be gone now.
  g_LastMultiByteFace.Reset();
  g_LastSingleByteFace.Reset();
  CFontQueryDC dc;
  ::EnumFontFamiliesA(dc.m_hDC, NULL, (FONTENUMPROCA)AddFamilyProc, 0);
  // With DEFAULT_CHARSET and an empty face name GDI reports the families in all their character
  // sets. This pass must follow the first, as it changes listed families and adds none.
  if (GetAppOwnCodePage()) {
    LOGFONTA lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    ::EnumFontFamiliesExA(dc.m_hDC, &lf, (FONTENUMPROCA)TakeMultiByteCharSetProc, 0, 0);
  }
  // Can switch the mode off but not on; that is left to InitMultiByteMode.
  if (s_nMultiByteCount == 0) g_bMultiByteMode = FALSE;
  return s_nMultiByteCount;
}

// Works in three steps: GDI supplies the real styles, missing ones are made from the first of
// them, and the list is then rearranged. A null or empty name leaves the list empty.
void FindFamilyStyles(LPCSTR lpszFace, CFontFormatArray& list, int nCharSet) {
  list.RemoveAll();
  if (!lpszFace || !*lpszFace) return;
  CFontQueryDC dc;
  if (GetAppOwnCodePage()) {
    LOGFONTA lf = {};
    lstrcpynA(lf.lfFaceName, lpszFace, LF_FACESIZE);
    int n = FindFontListEntry(lpszFace);
    // The catalogue's character set goes before the caller's; a negative nCharSet for an unlisted
    // face means all sets.
    lf.lfCharSet = (BYTE)(n >= 0 ? g_FontList->ElementAt(n).lf.lfCharSet : (nCharSet < 0 ? DEFAULT_CHARSET : nCharSet));
    ::EnumFontFamiliesExA(dc.m_hDC, &lf, (FONTENUMPROCA)AddStyleProc, (LPARAM)&list, 0);
  } else {
    ::EnumFontFamiliesA(dc.m_hDC, lpszFace, (FONTENUMPROCA)AddStyleProc, (LPARAM)&list);
  }
  const int nCount = (int)list.GetSize();
  // An unknown face gets no synthesised styles either, and SelectStyle takes the empty list as its
  // sign to fall back.
  if (nCount == 0) return;
  BOOL bRegular = FALSE, bItalic = FALSE, bBold = FALSE, bBoldItalic = FALSE;
  for (int i = 0; i < nCount; ++i) {
    const FONT_FORMAT& v = list[i];
    if (v.IsItalic() && v.IsBold())
      bBoldItalic = TRUE;
    else if (v.IsItalic())
      bItalic = TRUE;
    else if (v.IsBold())
      bBold = TRUE;
    else
      bRegular = TRUE;
  }
  // These two flags are set before the copy below, so the added variants carry them as well.
  FONT_FORMAT& first = list.ElementAt(0);
  first.bSynthItalic = !(bItalic || bBoldItalic);
  first.bSynthBold = !(bBold || bBoldItalic);
  // A copy rather than the reference, because list.Add may move the array's storage and leave
  // "first" dangling.
  const FONT_FORMAT base = first;
  auto addVariant = [&](BOOL bMakeItalic, BOOL bMakeBold, UINT nStyleID, DWORD dwBits) {
    FONT_FORMAT v = base;
    if (bMakeItalic) v.lf.lfItalic = 255;
    if (bMakeBold) v.lf.lfWeight = FW_BOLD;
    LoadStyleName(v.szStyle, sizeof(v.szStyle), nStyleID);
    // Replaces the flags inherited from the base entry instead of adding to them.
    v.nStyleFlags = dwBits;
    list.Add(v);
  };
  // A family with regular and bold gains italic and bold italic. Without a regular face just the
  // bold italic is added, and a family that has bold italic but no regular gains nothing.
  if (bRegular) {
    if (!bItalic) addVariant(TRUE, FALSE, IDS_FONTSTYLE_ITALIC, FONTSTYLE_ITALIC);
    if (!bBold) addVariant(FALSE, TRUE, IDS_FONTSTYLE_BOLD, FONTSTYLE_BOLD);
    if (!bBoldItalic) addVariant(TRUE, TRUE, IDS_FONTSTYLE_BOLDITALIC, FONTSTYLE_ITALIC | FONTSTYLE_BOLD);
  } else if ((bItalic || bBold) && !bBoldItalic) {
    addVariant(TRUE, TRUE, IDS_FONTSTYLE_BOLDITALIC, FONTSTYLE_ITALIC | FONTSTYLE_BOLD);
  }
  // Italic variants after upright ones, then bold after light ones: a
  // neighbour exchange over the list, one pass per position.
  const int n = (int)list.GetSize();
  for (int pass = 0; pass < 2; ++pass) {
    for (int k = 1; k < n; ++k) {
      for (int i = k - 1; i + 1 < n; ++i) {
        const FONT_FORMAT& a = list[i];
        const FONT_FORMAT& b = list[i + 1];
        BOOL bSwap = pass == 0 ? (a.IsItalic() && !b.IsItalic()) : (a.IsBold() && !b.IsBold());
        if (bSwap) {
          FONT_FORMAT t = a;
          list[i] = b;
          list[i + 1] = t;
        }
      }
    }
  }
}

void FONT_FORMAT::UpdateGlyphFlag() {
  CFontQueryDC dc;
  CSelectedFont font(dc.m_hDC, lf);
  // GetFontLanguageInfo describes the font selected in the context, so this format's font has to
  // be in it. If that failed, the 0 leads to the flag being cleared.
  const DWORD dwInfo = font.IsSelected() ? ::GetFontLanguageInfo(dc.m_hDC) : 0;
  if (dwInfo != GCP_ERROR && (dwInfo & FLI_GLYPHS))
    nStyleFlags |= FONTSTYLE_GLYPHS;
  else
    nStyleFlags &= ~(DWORD)FONTSTYLE_GLYPHS;
}

// Without a name the first catalogue family is taken, and with an empty catalogue the format stays
// unchanged.
void FONT_FORMAT::SelectStyle(LPCSTR lpszFace, int nStyleBits, int nCharSet) {
  if (!lpszFace || !*lpszFace) {
    if (const FONT_FORMAT* pFirst = GetFontListEntry(0)) AssignFace(*pFirst);
    return;
  }
  CFontFormatArray list;
  FindFamilyStyles(lpszFace, list, nCharSet);
  const BOOL bItalic = (nStyleBits & FONTSTYLE_ITALIC) != 0;
  const BOOL bBold = (nStyleBits & FONTSTYLE_BOLD) != 0;
  int nChosen = -1;
  // Looks for an exact match, then for the same slant, then for the same weight. Regular asked of
  // a family with bold and bold italic fails the first pass and gets bold in the second.
  for (int pass = 0; pass < 3 && nChosen < 0; ++pass) {
    for (int i = 0; i < (int)list.GetSize(); ++i) {
      const FONT_FORMAT& v = list[i];
      BOOL bItalicMatch = (v.IsItalic() != 0) == bItalic;
      BOOL bBoldMatch = (v.IsBold() != 0) == bBold;
      if ((pass == 0 && bItalicMatch && bBoldMatch) || (pass == 1 && bItalicMatch) || (pass == 2 && bBoldMatch)) {
        nChosen = i;
        break;
      }
    }
  }
  // Reached when neither slant nor weight fits anywhere, as with regular asked of a family that
  // has bold italic alone.
  if (nChosen < 0 && list.GetSize() > 0) nChosen = 0;
  FONT_FORMAT chosen;
  if (nChosen >= 0) {
    chosen = list[nChosen];
  } else if (g_LastMultiByteFace.lf.lfFaceName[0]) {
    chosen = g_LastMultiByteFace;
  } else {
    return;  // nothing installed to resolve to: the format stays as it is
  }
  // The style is the chosen face's: a family without the style asked for
  // (a face of weight 500 only, say) gives one of another style, and the
  // next resolution asks for that one.
  chosen.nStyleFlags = (DWORD)chosen.GetStyleBits();
  AssignFace(chosen);
}

void FONT_FORMAT::Validate() {
  const LONG nWidth = lf.lfWidth;
  char szFace[256] = "";
  BOOL bAccepted = FALSE;
  // On Windows 95, 98 and Me a listed face with the same character set is accepted without asking
  // GDI.
  if (GetTextPlatformId() == VER_PLATFORM_WIN32_WINDOWS) {
    int n = FindFontListEntry(lf.lfFaceName);
    bAccepted = n >= 0 && g_FontList->ElementAt(n).lf.lfCharSet == lf.lfCharSet;
  }
  if (bAccepted) {
    lstrcpynA(szFace, lf.lfFaceName, LF_FACESIZE);
  } else {
    CFontQueryDC dc;
    CSelectedFont font(dc.m_hDC, lf);
    // Gives the name of the face GDI really selected, which may be a substitute for the one asked
    // for. On failure szFace stays empty and SelectStyle turns to the first catalogue family.
    if (font.IsSelected()) ::GetTextFaceA(dc.m_hDC, sizeof(szFace), szFace);
    szFace[sizeof(szFace) - 1] = 0;
  }
  SelectStyle(szFace, GetStyleBits());
  // Size and width are set again after the face has been resolved, and the glyph flag comes last
  // because it is read from the finished lf.
  SetSize(nPointSize);
  lf.lfWidth = nWidth;
  UpdateGlyphFlag();
}

// Swaps the face but keeps height, width, weight and slant. TRUE means that Arial Unicode MS was
// found or the character set already fitted; a family found by character set alone changes lf and
// still answers FALSE.
BOOL FONT_FORMAT::UseUnicodeFallback() {
  const LONG nHeight = lf.lfHeight, nWidth = lf.lfWidth, nWeight = lf.lfWeight;
  const BYTE bItalic = lf.lfItalic;
  const BYTE nAppCharSet = (BYTE)CharSetFromCodePage(-1);
  BOOL bResult = FALSE;
  int nUnicode = FindFontListEntry("Arial Unicode MS");
  if (nUnicode >= 0) {
    lf = g_FontList->ElementAt(nUnicode).lf;
    lf.lfCharSet = nAppCharSet;
    bResult = TRUE;
  } else if (lf.lfCharSet == nAppCharSet && GetFontListCount() > 0) {
    bResult = TRUE;
  } else {
    int nFound = -1;
    for (int i = 0; i < GetFontListCount() && nFound < 0; ++i)
      if (g_FontList->ElementAt(i).lf.lfCharSet == nAppCharSet) nFound = i;
    if (nFound >= 0) {
      lf = g_FontList->ElementAt(nFound).lf;
    } else {
      // An empty face name leaves the choice to GDI, which goes by the remaining attributes.
      memset(lf.lfFaceName, 0, sizeof(lf.lfFaceName));
      lf.lfCharSet = 0;
    }
  }
  lf.lfHeight = nHeight;
  lf.lfWidth = nWidth;
  lf.lfWeight = nWeight;
  lf.lfItalic = bItalic;
  return bResult;
}

BOOL FONT_FORMAT::SelectCodePageFont() { return UseUnicodeFallback(); }
