// Font and glyph measurements of the display, kept for the whole run.
// Laying out many texts (a table's cells, a merged job's labels) creates,
// realises and queries the same few fonts and glyphs again and again, and
// under the platform's font engine that is where the time goes: the
// measurements are pure functions of the font and the device, so each is
// asked once. A device that is not the display is always asked.
#ifndef EDITOR_TEXT_TEXTMEASURECACHE_H
#define EDITOR_TEXT_TEXTMEASURECACHE_H

#include <windows.h>

#include <map>
#include <utility>
#include <vector>

// What one font measured on the display.
struct TEXT_FONT_MEASURES {
  // The average width of the face at its natural width (lfWidth 0).
  BOOL bNatural = FALSE;
  int nNaturalWidth = 0;
  // The face's outline metrics (or its text metrics where it has none).
  BOOL bFace = FALSE;
  OUTLINETEXTMETRICA otm = {};
  // Glyph queries with the y-flipping matrix, by (glyph, format): the
  // answer, the metrics and, once asked for, the outline bytes.
  struct GLYPH {
    BOOL bAsked = FALSE;
    DWORD dwResult = GDI_ERROR;
    GLYPHMETRICS gm = {};
    BOOL bData = FALSE;
    DWORD dwDataResult = GDI_ERROR;
    GLYPHMETRICS gmData = {};
    std::vector<BYTE> data;
  };
  std::map<std::pair<UINT, UINT>, GLYPH> glyphs;
};

// The kept measures of a font on the DC, made empty on first use; NULL when
// the DC's answers are not kept (not the display, a transform in force, or
// the cache turned off).
TEXT_FONT_MEASURES* FindTextFontMeasures(HDC hDC, const LOGFONTA& lf);

// Empties the cache and turns it on or off (benchmarks and tests compare).
void SetTextMeasureCache(BOOL bOn);

// How many fonts and glyph answers are kept (the benchmarks report it).
void GetTextMeasureCacheSize(int* pnFonts, int* pnGlyphs);

// A memory DC of the display kept for the measurements of the thread that
// first asked (NULL for other threads and with the cache off): getting and
// releasing the screen's DC for every layout is a round trip to the
// window server each time.
HDC GetKeptMeasureDC();
// Hands the kept DC back after a use: the state the use left (a font still
// selected, another mapping) is put back to the DC's first state.
void ReleaseKeptMeasureDC(HDC hDC);

// Glyph queries of one measurement with the y-flipping matrix, through the
// kept measures when there are any. The font is selected (ensure) only
// when the device must be asked.
class CGlyphQuery {
 public:
  typedef void (*PFN_ENSURE)(void* pContext);
  CGlyphQuery(HDC hDC, TEXT_FONT_MEASURES* pKept, PFN_ENSURE pfnEnsure, void* pContext)
      : m_hDC(hDC), m_pKept(pKept), m_pfnEnsure(pfnEnsure), m_pContext(pContext) {}
  // As GetGlyphOutlineA with the y-flipping matrix.
  DWORD Get(UINT nGlyph, UINT nFormat, GLYPHMETRICS* pgm, DWORD cbBuffer, LPVOID pvBuffer);
  // The font is ready on the DC (selected by the caller, or by ensure).
  void EnsureFont() {
    if (m_pfnEnsure) m_pfnEnsure(m_pContext);
  }
  HDC DC() const { return m_hDC; }

 private:
  DWORD Ask(UINT nGlyph, UINT nFormat, GLYPHMETRICS* pgm, DWORD cbBuffer, LPVOID pvBuffer);
  HDC m_hDC;
  TEXT_FONT_MEASURES* m_pKept;
  PFN_ENSURE m_pfnEnsure;
  void* m_pContext;
};

#endif  // EDITOR_TEXT_TEXTMEASURECACHE_H
