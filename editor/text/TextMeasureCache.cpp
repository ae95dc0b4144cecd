// Font and glyph measurements of the display, kept for the whole run.
#include "editor/text/TextMeasureCache.h"

#include <string.h>

namespace {

// Fonts kept before the cache starts again (a run that goes through very
// many sizes must not grow without bound).
const size_t kMaxFonts = 512;

// The font's key with the device's resolution: every field by value and the
// face name without what follows its end.
struct CFontKey {
  LOGFONTA lf;
  int nDpiX, nDpiY;
  bool operator<(const CFontKey& o) const { return memcmp(this, &o, sizeof(*this)) < 0; }
};

CFontKey MakeFontKey(const LOGFONTA& lf, int nDpiX, int nDpiY) {
  CFontKey k;
  memset(&k, 0, sizeof(k));
  k.lf.lfHeight = lf.lfHeight;
  k.lf.lfWidth = lf.lfWidth;
  k.lf.lfEscapement = lf.lfEscapement;
  k.lf.lfOrientation = lf.lfOrientation;
  k.lf.lfWeight = lf.lfWeight;
  k.lf.lfItalic = lf.lfItalic;
  k.lf.lfUnderline = lf.lfUnderline;
  k.lf.lfStrikeOut = lf.lfStrikeOut;
  k.lf.lfCharSet = lf.lfCharSet;
  k.lf.lfOutPrecision = lf.lfOutPrecision;
  k.lf.lfClipPrecision = lf.lfClipPrecision;
  k.lf.lfQuality = lf.lfQuality;
  k.lf.lfPitchAndFamily = lf.lfPitchAndFamily;
  strncpy(k.lf.lfFaceName, lf.lfFaceName, LF_FACESIZE - 1);
  k.nDpiX = nDpiX;
  k.nDpiY = nDpiY;
  return k;
}

struct CMeasureCache {
  CRITICAL_SECTION cs;
  BOOL bOn = TRUE;
  std::map<CFontKey, TEXT_FONT_MEASURES> fonts;
  DWORD dwThread = 0;
  HDC hDC = NULL;
  HGDIOBJ hFirstFont = NULL;
  // The kept DC's resolution, read once: it is the display's for the run.
  int nDpiX = 0, nDpiY = 0;
  CMeasureCache() { ::InitializeCriticalSection(&cs); }
  ~CMeasureCache() {
    if (hDC != NULL) ::DeleteDC(hDC);
  }
};

CMeasureCache& Cache() {
  static CMeasureCache s_cache;
  return s_cache;
}

}  // namespace

TEXT_FONT_MEASURES* FindTextFontMeasures(HDC hDC, const LOGFONTA& lf) {
  CMeasureCache& c = Cache();
  if (!c.bOn || hDC == NULL) return NULL;
  // The measures belong to the thread that first measured: others ask the
  // device, so no entry changes under a reader.
  ::EnterCriticalSection(&c.cs);
  if (c.dwThread == 0) c.dwThread = ::GetCurrentThreadId();
  const BOOL bOwner = c.dwThread == ::GetCurrentThreadId();
  ::LeaveCriticalSection(&c.cs);
  if (!bOwner) return NULL;
  // Only the display's answers are kept, and only while no transform or
  // mapping would change them.
  const BOOL bKeptDC = hDC == c.hDC;
  if ((!bKeptDC && ::GetDeviceCaps(hDC, TECHNOLOGY) != DT_RASDISPLAY) || ::GetGraphicsMode(hDC) != GM_COMPATIBLE ||
      ::GetMapMode(hDC) != MM_TEXT)
    return NULL;
  const CFontKey key = bKeptDC ? MakeFontKey(lf, c.nDpiX, c.nDpiY)
                               : MakeFontKey(lf, ::GetDeviceCaps(hDC, LOGPIXELSX), ::GetDeviceCaps(hDC, LOGPIXELSY));
  ::EnterCriticalSection(&c.cs);
  if (c.fonts.size() >= kMaxFonts && c.fonts.find(key) == c.fonts.end()) c.fonts.clear();
  TEXT_FONT_MEASURES* p = &c.fonts[key];
  ::LeaveCriticalSection(&c.cs);
  return p;
}

void SetTextMeasureCache(BOOL bOn) {
  CMeasureCache& c = Cache();
  ::EnterCriticalSection(&c.cs);
  c.fonts.clear();
  c.bOn = bOn;
  ::LeaveCriticalSection(&c.cs);
}

DWORD CGlyphQuery::Ask(UINT nGlyph, UINT nFormat, GLYPHMETRICS* pgm, DWORD cbBuffer, LPVOID pvBuffer) {
  EnsureFont();
  MAT2 mat;
  memset(&mat, 0, sizeof(mat));
  mat.eM11.value = 1;
  mat.eM22.value = -1;
  return ::GetGlyphOutlineA(m_hDC, nGlyph, nFormat, pgm, cbBuffer, pvBuffer, &mat);
}

DWORD CGlyphQuery::Get(UINT nGlyph, UINT nFormat, GLYPHMETRICS* pgm, DWORD cbBuffer, LPVOID pvBuffer) {
  if (m_pKept == NULL) return Ask(nGlyph, nFormat, pgm, cbBuffer, pvBuffer);
  TEXT_FONT_MEASURES::GLYPH& g = m_pKept->glyphs[std::make_pair(nGlyph, nFormat)];
  if (cbBuffer == 0 || pvBuffer == NULL) {
    if (!g.bAsked) {
      g.dwResult = Ask(nGlyph, nFormat, &g.gm, 0, NULL);
      g.bAsked = TRUE;
    }
    if (g.dwResult != GDI_ERROR) *pgm = g.gm;
    return g.dwResult;
  }
  if (!g.bData || g.data.size() != cbBuffer) {
    std::vector<BYTE> data(cbBuffer);
    GLYPHMETRICS gm;
    const DWORD r = Ask(nGlyph, nFormat, &gm, cbBuffer, data.data());
    if (r == GDI_ERROR) return r;  // not kept: asked again next time
    g.data.swap(data);
    g.gmData = gm;
    g.dwDataResult = r;
    g.bData = TRUE;
  }
  memcpy(pvBuffer, g.data.data(), cbBuffer);
  *pgm = g.gmData;
  return g.dwDataResult;
}

HDC GetKeptMeasureDC() {
  CMeasureCache& c = Cache();
  ::EnterCriticalSection(&c.cs);
  HDC hDC = NULL;
  if (c.bOn) {
    if (c.dwThread == 0) c.dwThread = ::GetCurrentThreadId();
    if (c.dwThread == ::GetCurrentThreadId()) {
      if (c.hDC == NULL && (c.hDC = ::CreateCompatibleDC(NULL)) != NULL) {
        c.hFirstFont = ::GetCurrentObject(c.hDC, OBJ_FONT);
        c.nDpiX = ::GetDeviceCaps(c.hDC, LOGPIXELSX);
        c.nDpiY = ::GetDeviceCaps(c.hDC, LOGPIXELSY);
        ::SaveDC(c.hDC);  // the first state, put back by ReleaseKeptMeasureDC
      }
      hDC = c.hDC;
    }
  }
  ::LeaveCriticalSection(&c.cs);
  return hDC;
}

void GetTextMeasureCacheSize(int* pnFonts, int* pnGlyphs) {
  CMeasureCache& c = Cache();
  ::EnterCriticalSection(&c.cs);
  int nGlyphs = 0;
  for (const auto& f : c.fonts) nGlyphs += (int)f.second.glyphs.size();
  *pnFonts = (int)c.fonts.size();
  *pnGlyphs = nGlyphs;
  ::LeaveCriticalSection(&c.cs);
}

void ReleaseKeptMeasureDC(HDC hDC) {
  CMeasureCache& c = Cache();
  if (hDC == NULL || hDC != c.hDC) return;
  // Saving and restoring the whole state for every use costs more than the
  // use itself; the measurements change only these parts, and put them back.
  if (::GetCurrentObject(hDC, OBJ_FONT) != c.hFirstFont || ::GetMapMode(hDC) != MM_TEXT ||
      ::GetGraphicsMode(hDC) != GM_COMPATIBLE) {
    ::RestoreDC(hDC, 1);
    ::SaveDC(hDC);
  }
}
