// Measuring a run: the LOGFONT it is measured and drawn with, the glyph and
// face metrics GDI reports for it, the line totals and the geometric queries
// of editing and line layout.
#include "editor/text/WxString.h"

#include <limits.h>
#include <math.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "editor/objects/base/WxObj.h"
#include "editor/text/OutlineRender.h"
#include "editor/text/TextEnvironment.h"
#include "editor/text/TextGdi.h"
#include "editor/text/TextMeasureCache.h"
#include "editor/text/TextObj.h"

namespace {

// A carriage return that ends a run. GetCharCount leaves it out, so the totals and hit tests that
// loop to that count do not see it.
const WORD kMeasureReturn = 13;
// SARA AM in the Thai single-byte code page. It has a width of its own but is still treated as
// belonging to the character before it.
const WORD kSaraAm = 0xD3;

// Effect margins (left, top, right, bottom) by effect index.
const int kEffectMargins[8][4] = {{0, 0, 0, 0}, {0, 0, 1, 1}, {1, 1, 2, 2}, {0, 0, 0, 0},
                                  {1, 1, 1, 1}, {2, 2, 2, 2}, {1, 1, 1, 1}, {0, 0, 0, 0}};

// The low two bits of lfPitchAndFamily hold the pitch and the higher bits the family, so the mask
// keeps a family value from spoiling the comparison.
BOOL IsFixedPitch(const FONT_FORMAT& ff) { return (ff.lf.lfPitchAndFamily & 3) == FIXED_PITCH; }

// Decides whether the font already selected in the DC can be measured as it is. Only the fields
// listed count: two fonts that differ in lfOrientation or lfQuality alone are treated as the same.
BOOL SameFont(const LOGFONTA& a, const LOGFONTA& b) {
  return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
         a.lfItalic == b.lfItalic && a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut &&
         a.lfCharSet == b.lfCharSet && a.lfWeight == b.lfWeight &&
         strncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
}

// The extent of an inline object along the writing direction.
int ObjectExtent(const CWxObj* pObj) {
  RECT rc = pObj->GetNormalizedRect();
  // C++ keeps the sign of the dividend in %, so the angle is shifted into 0..359 first: -90
  // becomes 270. Anything but exactly 0 or 180 uses the height.
  int nAngle = ((pObj->m_nAngle % 360) + 360) % 360;
  return (nAngle == 0 || nAngle == 180) ? rc.right - rc.left : rc.bottom - rc.top;
}

}  // namespace

// ---- The logical font ----

void CWxString::BuildLogFont(LOGFONTA& lf, BOOL bDropSynthetic) const {
  // Works on a copy, so m_Format keeps its own escapement, underline and synthetic styles. The
  // angle is collected separately in tenths of a degree and written once it has been normalized.
  lf = m_Format.lf;
  int nEscapement = m_nAngle;
  if (m_bVertical && !m_bNoVerticalFace && IsMultiByteCharSet(m_Format)) {
    // The vertical variant of the face; a name that fills the field loses
    // its last character rather than its terminator.
    char szFace[LF_FACESIZE];
    szFace[0] = '@';
    strncpy(szFace + 1, m_Format.lf.lfFaceName, LF_FACESIZE - 2);
    szFace[LF_FACESIZE - 1] = '\0';
    memcpy(lf.lfFaceName, szFace, LF_FACESIZE);
    // The vertical face needs a further quarter turn on top of the run's own angle.
    nEscapement += 900;
  }
  // Outside the Windows 9x family the angle is mirrored: 900 becomes 2700, and 0 becomes 3600,
  // which the next step wraps back to 0. The wrap also brings negative angles into 0..3599.
  if (GetTextPlatformId() != VER_PLATFORM_WIN32_WINDOWS) nEscapement = 3600 - nEscapement;
  nEscapement = ((nEscapement % 3600) + 3600) % 3600;
  lf.lfEscapement = nEscapement;
  // The font never carries the lines itself; ComputeTotals reserves room for an underline
  // separately.
  lf.lfUnderline = 0;
  lf.lfStrikeOut = 0;
  // With the synthetic styles dropped, GDI reports the plain face, and MeasureChar adds the slant
  // and the extra weight to those metrics. Leaving them in would count the styles twice.
  if (bDropSynthetic) {
    if (m_Format.IsSynthItalic()) lf.lfItalic = 0;
    if (m_Format.IsSynthBold()) lf.lfWeight = FW_NORMAL;
  }
}

// ---- Simple facts ----

int CWxString::GetWritingAngle() const { return m_bVertical ? (m_nAngle + 900) % 3600 : m_nAngle % 3600; }

// These runs stack upright characters in a column, so a step along the run is the font's height
// and the extent across it is the font's maximum character width. Many methods here branch on
// this.
BOOL CWxString::IsVerticalSingleByte() const { return m_bVertical && !IsMultiByteCharSet(m_Format); }

// Removes one return at the most, and only from the end; a return elsewhere in the run still
// counts as a character.
int CWxString::GetCharCount() const {
  int n = (int)GetSize();
  if (n > 0 && GetAt(n - 1) == kMeasureReturn) --n;
  return n;
}

// One thirtieth of the larger font dimension, never below 1: a height of 100 gives 3, and 50 gives
// 1. It reads m_otm, so the face metrics must be stored before it is called.
int CWxString::GetEffectUnit() const {
  int n = std::max((int)m_otm.otmTextMetrics.tmHeight, (int)m_otm.otmTextMetrics.tmAveCharWidth) / 30;
  return n < 2 ? 1 : n;
}

// Scales a row of the margin table and turns it with the writing direction. With index 2 and unit
// 3 the row is 3, 3, 6, 6; at 900 the result is 3, 6, 6, 3. An index outside the table falls back
// to row 0, which has no margins.
void CWxString::GetEffectMargins(int nUnit, int* pMargins) const {
  int nIndex = m_Format.GetEffectIndex();
  if (nIndex < 0 || nIndex > 7) nIndex = 0;
  const int* m = kEffectMargins[nIndex];
  int l = m[0] * nUnit, t = m[1] * nUnit, r = m[2] * nUnit, b = m[3] * nUnit;
  switch (GetWritingAngle()) {
    case 0:
      pMargins[0] = l, pMargins[1] = t, pMargins[2] = r, pMargins[3] = b;
      break;
    case 900:
      pMargins[0] = t, pMargins[1] = r, pMargins[2] = b, pMargins[3] = l;
      break;
    case 1800:
      pMargins[0] = r, pMargins[1] = b, pMargins[2] = l, pMargins[3] = t;
      break;
    default:  // 2700 and every oblique angle
      pMargins[0] = b, pMargins[1] = l, pMargins[2] = t, pMargins[3] = r;
      break;
  }
}

// ---- Measuring ----

void CWxString::MeasureChar(CGlyphQuery& q, int nIndex, GLYPHMETRICS& gm) {
  // Works in stages: the reported metrics, then the no-ink case, synthetic italic, synthetic bold,
  // double width and fixed pitch. Each stage reads the box and origin that the earlier ones left
  // in gm, so their order affects the result.
  const WORD nCode = GetAt(nIndex);
  memset(&gm, 0, sizeof(gm));
  // Code 0 in a run with an object stands for that object. It has no glyph, so its extent serves
  // as both box and cell.
  if (nCode == 0 && m_pObject != NULL) {
    int nExtent = ObjectExtent(m_pObject);
    if (m_pObject->IsKindOf(RUNTIME_CLASS(CTextObj))) {
      // A text box stays upright: its extent along the writing direction.
      const RECT rc = m_pObject->GetNormalizedRect();
      const int w = GetWritingAngle();
      nExtent = (w == 900 || w == 2700) ? rc.bottom - rc.top : rc.right - rc.left;
    }
    gm.gmBlackBoxX = (UINT)nExtent;
    gm.gmCellIncX = (short)nExtent;
    return;
  }
  // The glyph query's matrix flips y, so outlines come y-down.
  UINT nGlyph = nCode;
  UINT nFormat = GGO_METRICS;
  // A glyph index from shaping is used when there is one. The two marker values mean that there is
  // none, and the character code is looked up instead.
  if (nIndex < m_Glyphs.GetSize() && m_Glyphs[nIndex] != WXGLYPH_BY_CODE && m_Glyphs[nIndex] != WXGLYPH_OBJECT) {
    nGlyph = m_Glyphs[nIndex];
    nFormat |= GGO_GLYPH_INDEX;
  }
  // The outline must be asked for in the same way as the metrics, by index or by code, or the two
  // would describe different glyphs.
  UINT nNative = (nFormat & GGO_GLYPH_INDEX) | GGO_NATIVE;
  if (q.Get(nGlyph, nFormat, &gm, 0, NULL) == GDI_ERROR) {
    // A glyph that cannot be measured takes the metrics of a space. The space is a character code,
    // so the outline query must lose the glyph index flag too. If even the space fails, the
    // metrics stay zero.
    nGlyph = ' ';
    nNative = GGO_NATIVE;
    if (q.Get(nGlyph, GGO_METRICS, &gm, 0, NULL) == GDI_ERROR) {
      memset(&gm, 0, sizeof(gm));
      return;
    }
  }
  GLYPHMETRICS gmNative;
  // With no buffer, the call only returns the size of the outline.
  DWORD cbOutline = q.Get(nGlyph, nNative, &gmNative, 0, NULL);
  if (cbOutline == GDI_ERROR) cbOutline = 0;
  if (cbOutline == 0 || gm.gmBlackBoxX == 0 || gm.gmBlackBoxY == 0) {
    // No ink (a space): the cell is the box.
    gm.gmBlackBoxX = (UINT)std::max((int)gm.gmCellIncX, 0);
    gm.gmptGlyphOrigin.x = 0;
    gm.gmptGlyphOrigin.y = 0;
    cbOutline = 0;
  }
  const int nUnit = m_nEffectUnit;
  std::vector<BYTE> outline;
  std::vector<int> counts;
  std::vector<POINT> points;
  // Fetches the outline bytes at first use and keeps them, but rebuilds the polygons on every
  // call. The double-width test therefore does not depend on what the italic stage did to the
  // points. Returns the number of points, or 0 when there is no outline.
  auto readPolygons = [&]() -> int {
    if (cbOutline == 0) return 0;
    if (outline.empty()) {
      outline.resize(cbOutline);
      GLYPHMETRICS g2;
      if (q.Get(nGlyph, nNative, &g2, cbOutline, outline.data()) == GDI_ERROR) {
        outline.clear();
        return 0;
      }
    }
    points.resize(WXOUTLINE_BUFFER_POINTS);
    OutlineToPolygons(outline.data(), (DWORD)outline.size(), points.data(), WXOUTLINE_BUFFER_POINTS, counts,
                      m_nPixelUnit);
    int nTotal = 0;
    for (int n : counts) nTotal += n;
    return nTotal;
  };
  if (m_Format.IsSynthItalic()) {
    int nTotal = readPolygons();
    if (nTotal > 0) {
      // The shear is scaled by how far the face has been stretched: an average width of 12 against
      // a natural 10 gives 1.2. A natural width of 0 means it is not known, and 1.0 avoids the
      // division.
      double dRatio = m_nNaturalWidth ? (double)m_otm.otmTextMetrics.tmAveCharWidth / m_nNaturalWidth : 1.0;
      ShearPolygons(points.data(), nTotal, gm, 0, 100, dRatio);
    }
  }
  BOOL bSkipDoubleWidth = GetTextPlatformId() == VER_PLATFORM_WIN32_WINDOWS;
  if (m_Format.IsSynthBold()) {
    // The box grows by two thirds of a unit and normally starts one third earlier, so the weight
    // spreads to both sides: unit 6 adds 4 to the width and moves the origin left by 2. The cell
    // increment is untouched.
    gm.gmBlackBoxX += (UINT)(2 * nUnit / 3);
    BOOL b9xPlain = GetTextPlatformId() == VER_PLATFORM_WIN32_WINDOWS &&
                    (m_Format.nEffect == FONTEFFECT_PLAIN || m_Format.nEffect == FONTEFFECT_FRAME) &&
                    (m_nAngle == 0 || m_nAngle == 2700);
    gm.gmptGlyphOrigin.x -= b9xPlain ? nUnit / 6 : nUnit / 3;
    if (b9xPlain) bSkipDoubleWidth = TRUE;
  }
  if (!bSkipDoubleWidth && IsMultiByteCharSet(m_Format) && !IsFixedPitch(m_Format)) {
    // A glyph drawn wholly right of its box is a double-width character
    // that the face reports with a single cell.
    int nTotal = readPolygons();
    if (nTotal > 0) {
      LONG nMinX = points[0].x;
      for (int i = 1; i < nTotal; ++i) nMinX = std::min(nMinX, points[i].x);
      // Compares the leftmost outline point with the right edge of the reported box. With origin
      // 0, box width 10 and leftmost point 12 the test holds, and a cell of 10 becomes 20.
      if (nMinX > (LONG)gm.gmBlackBoxX + gm.gmptGlyphOrigin.x) {
        if (!m_Format.IsSynthItalic()) gm.gmptGlyphOrigin.x += gm.gmCellIncX;
        gm.gmCellIncX = (short)(gm.gmCellIncX * 2);
      }
    }
  }
  // In an upright fixed-pitch font the box is made equal to the cell, so characters line up by
  // cell and not by ink. This comes last and overrides the box width and horizontal origin set
  // above.
  if (IsFixedPitch(m_Format) && !m_Format.IsItalic()) {
    gm.gmBlackBoxX = (UINT)std::max((int)gm.gmCellIncX, 0);
    gm.gmptGlyphOrigin.x = 0;
  }
}

// Brings the per-character arrays to the run's length, selects the measuring font, fills m_Metrics
// and then derives the totals. Without a DC only the array sizes and the totals are refreshed,
// from whatever metrics are already held.
void CWxString::Measure(CDC* pDC, BOOL bRebuild) {
  const int nCount = (int)GetSize();
  if (m_Spacing.GetSize() != nCount) {
    INT_PTR nOld = m_Spacing.GetSize();
    m_Spacing.SetSize(nCount);
    // Spacing already set is kept; only the slots added at the end start at zero.
    for (INT_PTR i = nOld; i < nCount; ++i) m_Spacing[i] = 0;
  }
  if (m_Glyphs.GetSize() != nCount) {
    INT_PTR nOld = m_Glyphs.GetSize();
    m_Glyphs.SetSize(nCount);
    for (INT_PTR i = nOld; i < nCount; ++i) m_Glyphs[i] = GetAt(i) == 0 && m_pObject ? WXGLYPH_OBJECT : WXGLYPH_BY_CODE;
  }
  // Metrics are matched to characters by index alone, so a different length makes the old entries
  // unusable and forces a full rebuild.
  if (m_Metrics.GetSize() != nCount) bRebuild = TRUE;
  HDC hDC = pDC ? pDC->m_hAttribDC : NULL;
  if (hDC != NULL) {
    LOGFONTA lf;
    BuildLogFont(lf, TRUE);
    // Characters are measured unrotated. The direction is applied later, when GetStep's distances
    // are laid out along the writing angle.
    lf.lfEscapement = lf.lfOrientation = 0;
    // The font outlives the saved state, which deselects it.
    CTextFont font;
    CTextLazyDCSave save(hDC);
    // In MM_TEXT one logical unit is one pixel, so the results do not depend on the caller's
    // mapping mode. The mode is saved first so that it can be put back.
    if (::GetMapMode(hDC) != MM_TEXT) {
      save.Save();
      ::SetMapMode(hDC, MM_TEXT);
    }
    // What the display answered for this font before is not asked again;
    // the font is made and selected only when the device must be asked.
    TEXT_FONT_MEASURES* pKept = FindTextFontMeasures(hDC, lf);
    // Creates and selects the font on demand. Run is static and takes a void pointer so that
    // CGlyphQuery can be given it as a callback, and bReady limits the work to one time however
    // often it is called.
    struct CEnsure {
      HDC hDC;
      const LOGFONTA* plf;
      CTextFont* pFont;
      CTextLazyDCSave* pSave;
      BOOL bReady;
      static void Run(void* p) {
        CEnsure* e = (CEnsure*)p;
        if (e->bReady) return;
        e->bReady = TRUE;
        e->pFont->Create(*e->plf);
        e->pSave->Save();
        ::SelectObject(e->hDC, e->pFont->m_hFont);  // undone by the saved state
      }
    } ensure = {hDC, &lf, &font, &save, FALSE};
    LOGFONTA lfCur;
    HFONT hCur = (HFONT)::GetCurrentObject(hDC, OBJ_FONT);
    // When the DC already holds an equal font, nothing is created and m_nNaturalWidth keeps its
    // earlier value.
    if (hCur == NULL || ::GetObjectA(hCur, sizeof(lfCur), &lfCur) != sizeof(lfCur) || !SameFont(lfCur, lf)) {
      // The face's average width at its natural width serves synthetic
      // italic's shear.
      if (pKept != NULL && pKept->bNatural) {
        m_nNaturalWidth = pKept->nNaturalWidth;
      } else {
        LOGFONTA lfNatural = lf;
        // A width of 0 lets GDI choose the face's own proportions for this height.
        lfNatural.lfWidth = 0;
        CTextFont natural(lfNatural);
        CTextSelect sel(hDC, natural.m_hFont);
        TEXTMETRICA tm;
        if (::GetTextMetricsA(hDC, &tm)) {
          m_nNaturalWidth = tm.tmAveCharWidth;
          if (pKept != NULL) {
            pKept->bNatural = TRUE;
            pKept->nNaturalWidth = tm.tmAveCharWidth;
          }
        }
      }
    } else {
      ensure.bReady = TRUE;  // already the DC's font
    }
    OUTLINETEXTMETRICA otm;
    if (pKept != NULL && pKept->bFace) {
      otm = pKept->otm;
    } else {
      CEnsure::Run(&ensure);
      memset(&otm, 0, sizeof(otm));
      // GDI returns 0 for fonts that have no outline metrics. Then only the plain text metrics are
      // filled in and the other fields, such as otmsStrikeoutSize, stay zero.
      if (::GetOutlineTextMetricsA(hDC, sizeof(otm), &otm) == 0) {
        memset(&otm, 0, sizeof(otm));
        ::GetTextMetricsA(hDC, &otm.otmTextMetrics);
      }
      if (pKept != NULL) {
        pKept->otm = otm;
        pKept->bFace = TRUE;
      }
    }
    m_otm = otm;
    CGlyphQuery query(hDC, pKept, &CEnsure::Run, &ensure);
    // Must follow the assignment of m_otm, from which it is computed, and precede MeasureChar,
    // which reads it.
    m_nEffectUnit = GetEffectUnit();

    if (bRebuild) {
      m_Metrics.RemoveAll();
      // Drops earlier shaping results, so characters the Thai step does not cover are measured by
      // their code.
      for (int i = 0; i < nCount; ++i) m_Glyphs[i] = GetAt(i) == 0 && m_pObject ? WXGLYPH_OBJECT : WXGLYPH_BY_CODE;
      if (m_Format.IsThaiGlyphFont() && nCount > 0) {
        // Thai shaping: SARA AM is measured as its own glyph.
        std::vector<char> text(nCount + 1, 0);
        std::vector<BOOL> bKeep(nCount, TRUE);
        for (int i = 0; i < nCount; ++i) {
          WORD c = GetAt(i);
          // SARA AM goes into the shaping call under another code, and its glyph slot is left
          // alone. It is then measured by its own code, while its neighbours still get shaped
          // glyphs.
          if (c == kSaraAm) {
            c = 0xD7;
            bKeep[i] = FALSE;
          }
          text[i] = (char)(BYTE)c;
        }
        std::vector<WORD> glyphs(nCount, 0);
        GCP_RESULTSA res;
        memset(&res, 0, sizeof(res));
        res.lStructSize = sizeof(res);
        // The field is declared as a wide string but receives 16-bit glyph indices, hence the
        // cast.
        res.lpGlyphs = (LPWSTR)glyphs.data();
        res.nGlyphs = (UINT)nCount;
        // The font is selected lazily, so it must be forced here: the placement call goes straight
        // to the DC and not through the query.
        query.EnsureFont();
        if (::GetCharacterPlacementA(hDC, text.data(), nCount, 500, &res, GCP_GLYPHSHAPE | GCP_LIGATE) != 0) {
          // Ligatures can leave fewer glyphs than characters; positions beyond the returned count
          // keep WXGLYPH_BY_CODE.
          for (int i = 0; i < nCount && i < (int)res.nGlyphs; ++i)
            if (bKeep[i]) m_Glyphs[i] = glyphs[i];
        }
      }
    }
    for (int i = 0; i < nCount; ++i) {
      // A box width of -1 marks an entry still to be measured. Without a rebuild, only those are
      // filled in and the rest are kept.
      if (!bRebuild && i < m_Metrics.GetSize() && m_Metrics[i].gmBlackBoxX != (UINT)-1) continue;
      GLYPHMETRICS gm;
      MeasureChar(query, i, gm);
      if (bRebuild || i >= m_Metrics.GetSize())
        m_Metrics.Add(gm);
      else
        m_Metrics[i] = gm;
    }
  }
  ComputeTotals();
}

// Builds the advance, ascent, height and ink overhangs from the metrics, then adds effect margins,
// underline room and spacing, and finally lets a lone object replace part of the result. The order
// matters, because later steps read values changed by earlier ones.
void CWxString::ComputeTotals() {
  const TEXTMETRICA& tm = m_otm.otmTextMetrics;
  const int n = GetCharCount();
  // m_nCharPitch is a percentage of the average width, and the division truncates: 10 percent of
  // 12 adds 1.
  const int nPitch = m_nCharPitch * tm.tmAveCharWidth / 100;
  const int nUnit = m_nEffectUnit;
  if (IsVerticalSingleByte()) {
    m_nHeight = tm.tmMaxCharWidth;
    m_nAscent = tm.tmMaxCharWidth / 2;
    m_nAdvance = (tm.tmHeight + m_nCharPitch * tm.tmHeight / 100) * n;
    m_nInkLeft = m_nInkRight = 0;
  } else {
    // The baseline of a vertical run passes through the middle of its height.
    m_nAscent = m_bVertical ? tm.tmHeight / 2 : tm.tmAscent;
    m_nHeight = tm.tmHeight;
    if (m_pObject != NULL) {
      RECT rc = m_pObject->GetNormalizedRect();
      // The object stands on the baseline with the font's descent below it. At an angle that is
      // not a multiple of 1800 its width becomes the height.
      m_nHeight = tm.tmDescent + ((m_nAngle % 1800) != 0 ? rc.right - rc.left : rc.bottom - rc.top);
    }
    if (m_Format.IsSynthBold()) {
      m_nHeight += 2 * nUnit;
      m_nAscent += nUnit;
    }
    int nAdvance = 0;
    // The extremes start at opposite ends, so that the first measured glyph is likely to replace
    // both. An empty run starts and ends at 0.
    int nLeft = n > 0 ? tm.tmMaxCharWidth : 0, nRight = n > 0 ? -tm.tmMaxCharWidth : 0;
    for (int i = 0; i < n && i < m_Metrics.GetSize(); ++i) {
      const GLYPHMETRICS& gm = m_Metrics[i];
      if (gm.gmBlackBoxX == (UINT)-1) continue;
      nLeft = std::min(nLeft, nAdvance + (int)gm.gmptGlyphOrigin.x);
      nRight = std::max(nRight, nAdvance + (int)gm.gmptGlyphOrigin.x + (int)gm.gmBlackBoxX);
      nAdvance += gm.gmCellIncX;
      // A Thai mark adds no pitch, so a character and its marks are widened once.
      if (GetThaiMarkKind(i) == 0) nAdvance += nPitch;
    }
    m_nAdvance = nAdvance;
    m_nInkLeft = nLeft;
    // The right overhang is counted from the end of the advance: ink ending at 28 in an advance of
    // 30 gives -2.
    m_nInkRight = nRight - nAdvance;
    if (IsFixedPitch(m_Format) && !m_Format.IsItalic()) {
      // Cells count as ink here, from 0 to the end of the last cell; the pitch added after that
      // cell is left out.
      m_nInkLeft = 0;
      m_nInkRight = -nPitch;
    }
  }
  int margins[4];
  // The margins use a unit of at least 6, even where m_nEffectUnit is smaller, so effects in small
  // type still get room.
  GetEffectMargins(std::max(nUnit, 6), margins);
  m_nAscent += margins[1];
  // Both sides get four more units of slack. The left overhang grows downward: with no effect
  // margin, 1 becomes -3, while a right overhang of -2 becomes 2.
  m_nInkRight += margins[2] + 4;
  m_nInkLeft -= margins[0] + 4;
  m_nHeight += margins[1] + margins[3];
  // The maxima only grow here, and they are taken before the underline room is added, so an
  // underline does not lengthen the caret.
  m_nMaxAscent = std::max((int)m_nMaxAscent, (int)m_nAscent);
  m_nMaxDescent = std::max((int)m_nMaxDescent, (int)(m_nHeight - m_nAscent));
  if (m_Format.nUnderline) {
    if (m_bVertical && !m_bNoVerticalFace) {
      // The ascent must be raised before the height changes, since both use the old height: 60
      // adds 10 to the ascent and then becomes 80.
      m_nAscent += m_nHeight / 6;
      m_nHeight += m_nHeight / 3;
    } else {
      // Room for the lines drawn: two for the double kind, one for any
      // other (a damaged kind must not multiply the height).
      const int nLines = m_Format.nUnderline == 2 ? 2 : 1;
      // With ascent 40, height 52 and stroke size 3, one line needs 40 + 3 + 6 = 49 and the height
      // stays 52; two lines need 55 and raise it.
      int nRoom = m_nAscent + (m_nHeight - m_nAscent) / 4 + 2 * nLines * (int)m_otm.otmsStrikeoutSize;
      m_nHeight = std::max((int)m_nHeight, nRoom);
    }
  }
  // Spacing comes after the ink overhangs because m_nInkRight is relative to the end of the
  // advance and so moves along with it.
  for (INT_PTR i = 0; i < m_Spacing.GetSize(); ++i) m_nAdvance += (INT32)m_Spacing[i];
  if (m_pObject != NULL && n == 1 && GetAt(0) == 0) {
    if (m_pObject->IsKindOf(RUNTIME_CLASS(CTextObj))) {
      TakeInlineTextMetrics((CTextObj*)m_pObject);
      return;
    }
    // The run is the object: its box along and across.
    m_nInkLeft = m_nInkRight = 0;
    int nExtent = ObjectExtent(m_pObject);
    m_nAdvance = nExtent;
    if (m_bVertical) m_nAscent = m_nHeight / 2;
  }
}

// Replaces the font-based totals of a run that consists of one text box. If GetSingleLineMetrics
// declines, the box rectangle supplies the advance and height instead.
void CWxString::TakeInlineTextMetrics(CTextObj* pText) {
  // A horizontal run whose box holds one line stands on that line's
  // baseline with its ink.
  if (!m_bVertical && pText->GetSingleLineMetrics(this, FALSE)) {
    // The caret after the box stands where the line ends.
    if (m_Metrics.GetSize() > 0) {
      // GetStep reads the cell increment, so the character's entry must match the run's advance,
      // or the caret and the total would disagree.
      m_Metrics[0].gmCellIncX = (short)m_nAdvance;
      m_Metrics[0].gmBlackBoxX = (UINT)std::max((int)m_nAdvance, 0);
    }
    return;
  }
  m_nInkLeft = m_nInkRight = 0;
  // The box's extent along the run's writing direction on the page, and
  // across it.
  const RECT rc = pText->GetNormalizedRect();
  const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
  const int w = GetWritingAngle();
  const BOOL bAcross = w == 900 || w == 2700;
  m_nAdvance = bAcross ? cy : cx;
  m_nHeight = bAcross ? cx : cy;
  if (m_bVertical) m_nAscent = m_nHeight / 2;
}

// ---- Queries ----

int CWxString::GetStep(int nIndex) const {
  // Gives the distance from one character to the next, made of cell, pitch and spacing.
  // GetAdvanceBefore and StepPen both rely on it, so carets, range rectangles and pen positions
  // agree.
  const TEXTMETRICA& tm = m_otm.otmTextMetrics;
  int nSpacing = nIndex < m_Spacing.GetSize() ? (int)m_Spacing[nIndex] : 0;
  // An object in a stacked run keeps its measured extent instead of the font's height.
  const BOOL bObject = m_pObject != NULL && nIndex >= 0 && nIndex < GetSize() && GetAt(nIndex) == 0;
  if (IsVerticalSingleByte() && !bObject) return tm.tmHeight + m_nCharPitch * tm.tmHeight / 100 + nSpacing;
  int nStep =
      nIndex < m_Metrics.GetSize() && m_Metrics[nIndex].gmBlackBoxX != (UINT)-1 ? m_Metrics[nIndex].gmCellIncX : 0;
  // The pitch is held back while a Thai mark follows, so it lands after the last mark and does not
  // pull the mark away from its character.
  if (nIndex + 1 >= GetSize() || GetThaiMarkKind(nIndex + 1) == 0) nStep += m_nCharPitch * tm.tmAveCharWidth / 100;
  return nStep + nSpacing;
}

// Moves the pen by one character, with y growing downward, so 900 runs down the page. At oblique
// angles each axis is truncated to whole units: a step of 10 at 450 moves 7 in x and 7 in y.
void CWxString::StepPen(int& x, int& y, const GLYPHMETRICS& /*gm*/, int nIndex, int /*nUnused*/,
                        int nWritingAngle) const {
  int nStep = GetStep(nIndex);
  switch (nWritingAngle) {
    case 0:
      x += nStep;
      break;
    case 900:
      y += nStep;
      break;
    case 1800:
      x -= nStep;
      break;
    case 2700:
      y -= nStep;
      break;
    default: {
      double a = nWritingAngle * 3.14159265358979 / 1800;
      x += (int)(nStep * cos(a));
      y += (int)(nStep * sin(a));
      break;
    }
  }
}

// Sums the steps from the start on each call. An index of 0 or less gives 0, and one past the end
// gives the length of the whole run.
int CWxString::GetAdvanceBefore(int nIndex) const {
  int nAdvance = 0;
  nIndex = std::min(nIndex, (int)GetSize());
  for (int i = 0; i < nIndex; ++i) nAdvance += GetStep(i);
  return nAdvance;
}

// Both ends are inclusive. A reversed range has no width but still reports the run's height, and a
// range covering the whole run, or any range in a run with an object, returns the stored totals.
CSize CWxString::GetRangeExtent(CDC* /*pDC*/, int nFirst, int nLast) {
  if (nLast < nFirst) return CSize(0, m_nHeight);
  const int n = GetCharCount();
  if ((nFirst <= 0 && nLast >= (int)GetSize() - 1) || m_pObject != NULL) return CSize(m_nAdvance, m_nHeight);
  nFirst = std::max(nFirst, 0);
  nLast = std::min(nLast, n - 1);
  const TEXTMETRICA& tm = m_otm.otmTextMetrics;
  int cx = 0;
  for (int i = nFirst; i <= nLast; ++i) {
    int nSpacing = i < m_Spacing.GetSize() ? (int)m_Spacing[i] : 0;
    if (IsVerticalSingleByte()) {
      cx += tm.tmHeight + nSpacing + m_nCharPitch * tm.tmHeight / 100;
    } else {
      int nCell = i < m_Metrics.GetSize() ? m_Metrics[i].gmCellIncX : 0;
      cx += nCell + nSpacing + m_nCharPitch * tm.tmAveCharWidth / 100;
    }
  }
  return CSize(cx, m_nHeight);
}

void CWxString::GetCaretPos(CDC* /*pDC*/, int nIndex, SIZE& size, POINT& pos) {
  // A caret asked for on a Thai mark is placed before the character that carries it. An index at
  // or past the end is used unchanged.
  int nBase = nIndex < (int)GetSize() ? StepOverMarks(nIndex, FALSE) : nIndex;
  int a = GetAdvanceBefore(nBase);
  int nLength = m_nMaxAscent + m_nMaxDescent;
  int w = GetWritingAngle();
  if (w == 900 || w == 2700) {
    size.cx = nLength;
    size.cy = 1;
  } else {
    size.cx = 1;
    size.cy = nLength;
  }
  // pos is the top left corner of the bar. For vertical writing the bar lies flat, and at 900 it
  // starts the maximum descent to the left of the baseline. Oblique angles are handled like
  // horizontal text.
  switch (w) {
    case 900:
      pos.x = m_nOriginX - m_nMaxDescent, pos.y = m_nOriginY + a;
      break;
    case 1800:
      pos.x = m_nOriginX - a, pos.y = m_nOriginY - m_nMaxDescent;
      break;
    case 2700:
      pos.x = m_nOriginX - m_nMaxAscent, pos.y = m_nOriginY - a;
      break;
    default:
      pos.x = m_nOriginX + a, pos.y = m_nOriginY - m_nMaxAscent;
      break;
  }
}

// Reduces the point to a distance along the run and returns the first character whose middle lies
// beyond it. With cells of 10, distance 14 gives index 1 and 16 gives 2. A point before the start
// counts as 0, one past the advance gives the character count.
int CWxString::HitTest(CDC* /*pDC*/, int nWritingAngle, int x, int y) {
  int d;
  switch (nWritingAngle) {
    case 900:
      d = y - m_nOriginY;
      break;
    case 1800:
      d = m_nOriginX - x;
      break;
    case 2700:
      d = m_nOriginY - y;
      break;
    default:
      d = x - m_nOriginX;
      break;
  }
  if (d < 0) d = 0;
  const int n = GetCharCount();
  if (d >= m_nAdvance) return n;
  for (int i = 0; i < n; ++i) {
    int j = StepOverMarks(i, FALSE);
    int a = GetAdvanceBefore(j);
    const GLYPHMETRICS gm = j < m_Metrics.GetSize() ? m_Metrics[j] : GLYPHMETRICS();
    int nCell = gm.gmCellIncX;
    // For the first and last character the halved value is the origin plus half the box, which is
    // the middle of the ink and not of the cell.
    if (j == 0 || j == n - 1) nCell = (int)gm.gmBlackBoxX + 2 * gm.gmptGlyphOrigin.x;
    for (int k = j + 1; k < n && GetThaiMarkKind(k) != 0; ++k) nCell += m_Metrics[k].gmCellIncX;
    if (a + nCell / 2 > d) return i;
  }
  return n;
}

// nEnd is exclusive, since the rectangle stops at the advance before it. The rectangle is built
// around a baseline origin of 0, 0 and then moved. At 1800 the ends swap: advances 10 and 30
// become left -30 and right -10.
CRect CWxString::GetRangeRect(CDC* /*pDC*/, int nStart, int nEnd) {
  int a = GetAdvanceBefore(nStart), b = GetAdvanceBefore(nEnd);
  CRect rc;
  switch (GetWritingAngle()) {
    case 900:
      rc = CRect(-m_nMaxDescent, a, m_nMaxAscent, b);
      break;
    case 1800:
      rc = CRect(-b, -m_nMaxDescent, -a, m_nMaxAscent);
      break;
    case 2700:
      rc = CRect(-m_nMaxAscent, -b, m_nMaxDescent, -a);
      break;
    default:
      rc = CRect(a, -m_nMaxAscent, b, m_nMaxDescent);
      break;
  }
  rc.OffsetRect(m_nOriginX, m_nOriginY);
  return rc;
}

// Sets the run's origin from the box edge where its writing direction starts, and carries an
// object along with it. Returns the position along the line including the indent, without the
// run's own advance.
int CWxString::PlaceInBox(int nWritingAngle, const RECT& rcBox, int nAlong, int nAcross) {
  nAlong += m_nIndent;
  // The angle goes from tenths to whole degrees. The rotation must come before the rectangle is
  // read below, as it can change the object's extents.
  if (m_pObject) m_pObject->Rotate(m_nAngle / 10);
  switch (nWritingAngle) {
    case 0:
      m_nOriginX = rcBox.left + nAlong, m_nOriginY = rcBox.top + nAcross;
      break;
    case 900:
      m_nOriginX = rcBox.right - nAcross, m_nOriginY = rcBox.top + nAlong;
      break;
    case 1800:
      m_nOriginX = rcBox.right - nAlong, m_nOriginY = rcBox.bottom - nAcross;
      break;
    default:
      m_nOriginX = rcBox.left + nAcross, m_nOriginY = rcBox.bottom - nAlong;
      break;
  }
  if (m_pObject) {
    RECT rc = m_pObject->GetNormalizedRect();
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    int nLeft, nTop;
    switch (nWritingAngle) {
      case 0:
        nLeft = m_nOriginX + m_nInkLeft, nTop = m_nOriginY - m_nAscent;
        break;
      case 900:
        nLeft = m_nOriginX + m_nAscent - cx, nTop = m_nOriginY + m_nInkLeft;
        break;
      case 1800:
        nLeft = m_nOriginX - m_nInkLeft - cx, nTop = m_nOriginY + m_nAscent - cy;
        break;
      default:
        nLeft = m_nOriginX - m_nAscent, nTop = m_nOriginY - m_nInkLeft - cy;
        break;
    }
    // Moves the object by the difference between its current and wanted corner, so placing the run
    // again does not accumulate offsets.
    m_pObject->Offset(nLeft - rc.left, nTop - rc.top);
  }
  return nAlong;
}

// Gives one character's metrics with the run's effect margins added. An index outside the metrics
// starts from zeros, and the cell increment is not widened by the margins.
void CWxString::GetCharCell(int nIndex, GLYPHMETRICS& gm) const {
  memset(&gm, 0, sizeof(gm));
  if (nIndex >= 0 && nIndex < m_Metrics.GetSize()) gm = m_Metrics[nIndex];
  if (IsVerticalSingleByte()) {
    gm.gmBlackBoxX = (UINT)m_otm.otmTextMetrics.tmHeight;
    gm.gmCellIncX = (short)m_otm.otmTextMetrics.tmHeight;
    gm.gmptGlyphOrigin.x = gm.gmptGlyphOrigin.y = 0;
  }
  int margins[4];
  GetEffectMargins(std::max((int)m_nEffectUnit, 6), margins);
  gm.gmBlackBoxX += (UINT)(margins[0] + margins[2] + 8);
  gm.gmBlackBoxY += (UINT)(margins[1] + margins[3]);
  gm.gmptGlyphOrigin.x += 4 - margins[0];
}

// Measures everything again first, so the stored metrics and totals are replaced as a side effect.
CRect CWxString::GetMeasuredBox(CDC* pDC) {
  Measure(pDC, TRUE);
  if (IsVerticalSingleByte())
    return CRect(0, 0, GetCharCount() * m_otm.otmTextMetrics.tmHeight, m_otm.otmTextMetrics.tmMaxCharWidth);
  return CRect(0, 0, m_nAdvance + m_nInkLeft + m_nInkRight, m_nHeight);
}

// Joins the boxes of the individual characters, each reaching from its box height above the
// baseline to the font's descent below it. The pen moves by the cell increments alone, without
// pitch or spacing.
CRect CWxString::GetInkBox(CDC* pDC) {
  Measure(pDC, TRUE);
  const TEXTMETRICA& tm = m_otm.otmTextMetrics;
  if (IsVerticalSingleByte()) return CRect(0, 0, GetCharCount() * tm.tmHeight, tm.tmMaxCharWidth);
  int margins[4];
  GetEffectMargins(std::max((int)m_nEffectUnit, 6), margins);
  CRect rcUnion(0, 0, 0, 0);
  BOOL bFirst = TRUE;
  int x = 0, y = 0;
  for (int i = 0; i < GetCharCount() && i < m_Metrics.GetSize(); ++i) {
    const GLYPHMETRICS& gm = m_Metrics[i];
    CRect rc(x + gm.gmptGlyphOrigin.x - margins[0], y - margins[1] - (int)gm.gmBlackBoxY,
             x + gm.gmptGlyphOrigin.x + (int)gm.gmBlackBoxX + margins[2], y + tm.tmDescent + margins[3]);
    if (bFirst)
      rcUnion = rc;
    else
      rcUnion.UnionRect(&rcUnion, &rc);
    bFirst = FALSE;
    x += gm.gmCellIncX;
    y += gm.gmCellIncY;
  }
  rcUnion.right += 8;
  return rcUnion;
}

// ---- Thai marks ----

int CWxString::GetThaiMarkKind(int nIndex) const {
  // Returns 2 for SARA AM, 1 for a measured glyph that does not move the pen, and 0 for everything
  // else. Kind 1 comes from m_Metrics, so such marks are recognised only once they have been
  // measured. Vertical runs have no marks.
  if (!m_Format.IsThaiGlyphFont() || m_bVertical || nIndex < 0 || nIndex >= GetSize()) return 0;
  if (GetAt(nIndex) == kSaraAm) return 2;
  if (nIndex < m_Metrics.GetSize()) {
    const GLYPHMETRICS& gm = m_Metrics[nIndex];
    if (gm.gmBlackBoxX != (UINT)-1 && gm.gmCellIncX == 0 && gm.gmCellIncY == 0) return 1;
  }
  return 0;
}

// Backward, the search includes nIndex itself; forward, it starts after it. For a character, its
// mark and another character, going back from 1 gives 0 and going forward from 0 gives 2. With
// nothing further ahead the last index is returned, and an empty run gives 0.
int CWxString::StepOverMarks(int nIndex, BOOL bForward) const {
  const int n = (int)GetSize();
  if (bForward) {
    for (int i = nIndex + 1; i < n; ++i)
      if (GetThaiMarkKind(i) == 0) return i;
    return n > 0 ? n - 1 : 0;
  }
  for (int i = std::min(nIndex, n - 1); i >= 0; --i)
    if (GetThaiMarkKind(i) == 0) return i;
  return 0;
}

int CWxString::CountCaretStops() const {
  int nStops = 0;
  for (int i = 0; i < GetSize(); ++i)
    if (GetThaiMarkKind(i) == 0) ++nStops;
  return nStops;
}

BOOL CWxString::IsThaiInputAllowed(const CWordArray& text, int nPos, WORD nCode) {
  // These codes are the Thai vowels and signs written above or below a consonant; any other code
  // is accepted at once.
  BOOL bMark = (nCode >= 0xE8 && nCode <= 0xEB) || nCode == 0xD1 || (nCode >= 0xD4 && nCode <= 0xD9) || nCode == 0xEC;
  if (!bMark) return TRUE;
  if (nPos <= 0) return FALSE;
  // A position beyond the text reads as 0, which none of the tests below refuse.
  WORD nBefore = nPos - 1 < text.GetSize() ? text[nPos - 1] : 0;
  if (nBefore == ' ') return FALSE;
  // From the third position on, a mark is also refused after a vowel that cannot carry one.
  if (nPos >= 2 && (nBefore == 0xD0 || nBefore == 0xD2 || (nBefore >= 0xE0 && nBefore <= 0xE4))) return FALSE;
  return TRUE;
}

// ---- Fitting ----

int CWxString::FitToBox(CDC* pDC, int nWidth, int nHeight, int nLargest) {
  // The box is along the run and across it, as the run's advance and height
  // are. Upright single-byte characters stacked in a column swap what the
  // font's values govern: the size sets the length along the column and the
  // width sets the height across it. Each is scaled by the ratio of its own
  // extent, or the steps never settle: a width scaled by the length's ratio
  // ran away on every layout.
  const BOOL bSwap = IsVerticalSingleByte();
  const int w = nWidth, h = nHeight;
  LOGFONTA& lf = m_Format.lf;
  // An inline text box is fitted with the run: for the duration it is a
  // frame that follows its text without shrinking or wrapping, and every
  // step hands it the run's size and width to lay itself out with.
  CTextObj* pBox = m_pObject != NULL && m_pObject->IsKindOf(RUNTIME_CLASS(CTextObj)) ? (CTextObj*)m_pObject : NULL;
  // Puts the box's frame kind and options back when the function returns, including the early
  // returns for a zero height.
  struct BoxState {
    CTextObj* p;
    INT32 nFrameKind;
    TEXT_OPTIONS options;
    ~BoxState() {
      if (p == NULL) return;
      p->m_nFrameKind = nFrameKind;
      p->m_Options = options;
    }
  } saved = {pBox, pBox ? pBox->m_nFrameKind : 0, pBox ? pBox->m_Options : TEXT_OPTIONS()};
  if (pBox) {
    pBox->m_nFrameKind = 3;
    pBox->m_Options.m_bTextShrink = 0;
    pBox->m_Options.m_bAutoLF = 0;
  }
  auto measure = [&]() {
    if (pBox) {
      for (int i = 0; i < pBox->GetPieceCount(); ++i)
        pBox->GetPiece(i)->SetSizeAndWidth(lf.lfWidth, m_Format.nPointSize);
      pBox->Layout(TRUE, 0, TRUE);
    }
    Measure(pDC, TRUE);
  };
  // Scales by the ratio of wanted to measured extent, repeated because the measured extents do not
  // follow the font values exactly. A height of 60 to fit 30 halves a size of 240 to 120.
  for (int nPass = 0; nPass < 3; ++nPass) {
    measure();
    if (m_nHeight == 0) return 0;
    // At least 1, as it becomes a divisor.
    int e = std::max(m_nAdvance + m_nInkRight - m_nInkLeft, 1);
    if (nLargest == 0) {
      // A width of 0 means the face's natural width and cannot be scaled, so the measured average
      // replaces it.
      if (lf.lfWidth == 0) lf.lfWidth = m_otm.otmTextMetrics.tmAveCharWidth;
      const int nWidthNow = lf.lfWidth, nSizeNow = m_Format.nPointSize;
      // A width stays within what an older label's 16-bit field holds.
      lf.lfWidth =
          std::min(std::max(10, bSwap ? ::MulDiv(nWidthNow, h, m_nHeight) : ::MulDiv(nWidthNow, w, e)), (int)SHRT_MAX);
      m_Format.SetSize(bSwap ? ::MulDiv(nSizeNow, w, e) : ::MulDiv(nSizeNow, h, m_nHeight));
    } else {
      // Only the size moves here; the single steps below fit the length.
      m_Format.SetSize(std::min(::MulDiv(m_Format.nPointSize, h, m_nHeight), nLargest));
    }
  }
  // Removes the excess that rounding left, one unit per measurement. It only shrinks, and it stops
  // at the floor of 10 even if the run is still too large.
  for (int nGuard = 0; nGuard < 100000; ++nGuard) {
    measure();
    if (m_nHeight == 0) return 0;
    if (nLargest == 0 && lf.lfWidth <= 10) break;
    if (m_Format.nPointSize <= 10) break;
    int e = m_nAdvance + m_nInkRight - m_nInkLeft;
    if (e > w) {
      // The size is what shortens a stacked run, and also the only value allowed to move when
      // nLargest is given; otherwise the width is reduced.
      if (bSwap || nLargest)
        m_Format.SetSize(m_Format.nPointSize - 1);
      else
        --lf.lfWidth;
      continue;
    }
    if (m_nHeight <= h) break;
    if (nLargest || !bSwap)
      m_Format.SetSize(m_Format.nPointSize - 1);
    else
      --lf.lfWidth;
  }
  return m_nHeight != 0;
}

// Changes m_Format until the run fills the box. Here the box is given as it lies on the page, so
// for a stacked run the height becomes the limit along the run and the width the limit across it.
int CWxString::ScaleToBox(CDC* pDC, int nWidth, int nHeight, BOOL bProportionalOnly) {
  const BOOL bSwap = IsVerticalSingleByte();
  int w = bSwap ? nHeight : nWidth, h = bSwap ? nWidth : nHeight;
  LOGFONTA& lf = m_Format.lf;
  // Keeps the point size and lfHeight in step. A negative lfHeight asks GDI for character height
  // and not cell height, and the size does not go below 10.
  auto setSize = [&](int nSize) {
    nSize = std::max(nSize, 10);
    m_Format.nPointSize = nSize;
    lf.lfHeight = -nSize;
  };
  for (int nPass = 0; nPass < 3; ++nPass) {
    Measure(pDC, TRUE);
    if (m_nHeight == 0) return 0;
    if (lf.lfWidth == 0) lf.lfWidth = m_otm.otmTextMetrics.tmAveCharWidth;
    int e = std::max(m_nAdvance + m_nInkRight - m_nInkLeft, 1);
    lf.lfWidth = std::max(10, ::MulDiv(lf.lfWidth, w, e));
    setSize(::MulDiv(m_Format.nPointSize, h, m_nHeight));
  }
  // The caller gets the result of the ratio passes as it stands, so rounding may leave the run
  // slightly off the box.
  if (bProportionalOnly) return 1;
  for (int nGuard = 0; nGuard < 100000; ++nGuard) {
    Measure(pDC, TRUE);
    if (m_nHeight == 0) return 0;
    if (lf.lfWidth <= 10 || m_Format.nPointSize <= 10) break;
    int e = m_nAdvance + m_nInkRight - m_nInkLeft;
    // The length is brought within the limit before the height is looked at, and the run is
    // measured again after every single step.
    if (e > w) {
      if (bSwap)
        setSize(m_Format.nPointSize - 1);
      else
        --lf.lfWidth;
      continue;
    }
    if (m_nHeight <= h) break;
    if (!bSwap)
      setSize(m_Format.nPointSize - 1);
    else
      --lf.lfWidth;
  }
  return 1;
}
