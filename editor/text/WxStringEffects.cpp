// The effect renderers of a run: glyph outlines turned into polygons and
// filled (shadow, outlined shadow, outline, double outline, reverse,
// synthetic italic and bold, stripes), and glyph bitmaps grown and painted
// with raster operations. Both work in device pixels at the pen's device
// position, so effects keep their pixel sizes at every zoom.
#include "editor/text/WxString.h"

#include <limits.h>
#include <math.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "editor/text/OutlineRender.h"
#include "editor/text/TextEnvironment.h"
#include "editor/text/TextGdi.h"

namespace {

int RaiseToEven(int n) { return (n & 1) ? n + 1 : n; }

// The polygons of one glyph (one set, or two for synthetic bold).
struct GlyphPolygons {
  std::vector<POINT> points;
  std::vector<int> counts;
};

// The device-pixel set-up shared by the renderers: the run's font at device
// size selected into a context switched to one unit per device pixel, and
// every pen position in device pixels.
class CDeviceGlyphs {
 public:
  CDeviceGlyphs(CWxString& run, CDC* pDC, UINT nFlags, int nMode) : m_run(run), m_hDC(pDC->m_hDC), m_save(m_hDC) {
    ::GetWindowExtEx(m_hDC, &m_wnd);
    ::GetViewportExtEx(m_hDC, &m_vp);
    if (m_wnd.cx == 0) m_wnd.cx = 1;
    if (m_wnd.cy == 0) m_wnd.cy = 1;
    m_nVx = abs(m_vp.cx), m_nVy = abs(m_vp.cy), m_nWx = abs(m_wnd.cx), m_nWy = abs(m_wnd.cy);
    // The two effect sizes as the context converts them.
    m_d = std::max(1, ::MulDiv(run.m_nEffectUnit, m_nVx, m_nWx));
    m_s6 = std::max(1, ::MulDiv(6, m_nVy, m_nWy));
    run.GetGlyphPens(m_pens);
    if (m_pens.GetSize()) ::LPtoDP(m_hDC, m_pens.GetData(), (int)m_pens.GetSize());
    LOGFONTA lf;
    run.BuildLogFont(lf, TRUE);
    const BOOL bVerticalMulti = run.m_bVertical && IsMultiByteCharSet(run.m_Format);
    int nEscapement = bVerticalMulti ? 2700 - run.m_nAngle : 3600 - run.m_nAngle;
    lf.lfEscapement = lf.lfOrientation = ((nEscapement % 3600) + 3600) % 3600;
    const BOOL bOwnWidth = lf.lfWidth != 0;
    if (lf.lfWidth == 0) lf.lfWidth = run.m_otm.otmTextMetrics.tmAveCharWidth;
    if (nMode == 2) {
      // Only a width of the run's own follows the device's aspect.
      if (bOwnWidth && (nFlags & 0x20) && m_nVx != m_nVy && m_nVy != 0) lf.lfWidth = lf.lfWidth * m_nVx / m_nVy;
    } else {
      run.ScaleForDevice(pDC, nFlags, lf, nMode);
    }
    lf.lfHeight = -std::max(1, ::MulDiv(abs(lf.lfHeight), m_nVy, m_nWy));
    lf.lfWidth = std::max(1, ::MulDiv(lf.lfWidth, m_nVx, m_nWx));
    ::SetMapMode(m_hDC, MM_TEXT);
    ::SetWindowOrgEx(m_hDC, 0, 0, NULL);
    ::SetViewportOrgEx(m_hDC, 0, 0, NULL);
    m_font.Create(lf);
    ::SelectObject(m_hDC, m_font.m_hFont);  // undone by the saved state
    memset(&m_mat, 0, sizeof(m_mat));
    m_mat.eM11.value = 1;
    m_mat.eM22.value = -1;
  }

  // The glyph of character i and its code for the glyph queries.
  UINT GlyphOf(int i, UINT& nFormatBits) const {
    nFormatBits = 0;
    if (i < m_run.m_Glyphs.GetSize() && m_run.m_Glyphs[i] != WXGLYPH_BY_CODE && m_run.m_Glyphs[i] != WXGLYPH_OBJECT) {
      nFormatBits = GGO_GLYPH_INDEX;
      return m_run.m_Glyphs[i];
    }
    return m_run.GetAt(i);
  }

  // The outline of character i as polygons in device pixels relative to
  // its pen, with synthetic italic and bold applied.
  void Outline(int i, std::vector<GlyphPolygons>& sets) {
    sets.clear();
    UINT nBits;
    UINT nGlyph = GlyphOf(i, nBits);
    GLYPHMETRICS gm;
    DWORD cb = ::GetGlyphOutlineA(m_hDC, nGlyph, GGO_NATIVE | nBits, &gm, 0, NULL, &m_mat);
    if (cb == GDI_ERROR || cb == 0) return;
    std::vector<BYTE> data(cb);
    if (::GetGlyphOutlineA(m_hDC, nGlyph, GGO_NATIVE | nBits, &gm, cb, data.data(), &m_mat) == GDI_ERROR) return;
    GlyphPolygons g;
    g.points.resize(WXOUTLINE_BUFFER_POINTS);
    OutlineToPolygons(data.data(), cb, g.points.data(), WXOUTLINE_BUFFER_POINTS, g.counts, m_run.m_nPixelUnit);
    int nTotal = 0;
    for (int n : g.counts) nTotal += n;
    g.points.resize(nTotal);
    if (nTotal == 0) return;
    if (m_run.IsVerticalSingleByte()) {
      // Upright characters stand centred on the column.
      for (POINT& p : g.points) {
        p.x -= gm.gmCellIncX / 2;
        p.y -= gm.gmCellIncY / 2;
      }
    }
    if (m_run.m_Format.IsSynthItalic()) {
      const TEXTMETRICA& tm = m_run.m_otm.otmTextMetrics;
      double dRatio = m_run.m_nNaturalWidth ? (double)tm.tmAveCharWidth / m_run.m_nNaturalWidth : 1.0;
      ShearPolygons(g.points.data(), nTotal, gm, m_run.m_nAngle, 100 * m_nVx / std::max(m_nVy, 1), dRatio);
    }
    if (m_run.m_Format.IsSynthBold()) {
      // A copy widened by -d under the glyph widened by +d.
      for (int nSign : {-1, 1}) {
        GlyphPolygons w;
        w.counts = g.counts;
        GLYPHMETRICS gmCopy = gm;
        if (WidenPolygons(g.points.data(), w.counts, w.points, gmCopy, nSign * m_d)) sets.push_back(std::move(w));
      }
      if (!sets.empty()) return;
    }
    sets.push_back(std::move(g));
  }

  void Fill(const std::vector<GlyphPolygons>& sets, int x, int y, int nBorder, COLORREF cr, CDC* pDC) {
    for (const GlyphPolygons& g : sets) FillPolygons(pDC, x, y, g.points.data(), g.counts, nBorder, cr);
  }

  CWxString& m_run;
  HDC m_hDC;
  // Declared before the saved state so that it is deleted after the state
  // is restored (which deselects it).
  CTextFont m_font;
  CTextDCSave m_save;
  SIZE m_wnd, m_vp;
  int m_nVx, m_nVy, m_nWx, m_nWy;
  int m_d, m_s6;
  CArray<POINT, const POINT&> m_pens;
  MAT2 m_mat;
};

// A grey-free mask of one glyph grown and extruded in memory, one byte per
// pixel.
struct GlyphMask {
  int cx = 0, cy = 0;
  std::vector<BYTE> bits;
  BYTE& at(int x, int y) { return bits[(size_t)y * cx + x]; }
};

// Draw flag: line and effect widths even in device pixels.
const UINT kDrawEvenPixels = 0x800;

}  // namespace

int CWxString::EvenEffectWidth(int a, int b) { return std::max(RaiseToEven(std::max(a, b)), 2); }

int CWxString::EvenEffectWidth(int a, int b, UINT nFlags, int nDevice, int nLayout) {
  if ((nFlags & kDrawEvenPixels) || nDevice <= 0 || nLayout <= 0 || nDevice == nLayout) return EvenEffectWidth(a, b);
  const int nUnits = EvenEffectWidth(::MulDiv(a, nLayout, nDevice), ::MulDiv(b, nLayout, nDevice));
  return std::max(1, ::MulDiv(nUnits, nDevice, nLayout));
}

void CWxString::DrawOutlines(CDC* pDC, UINT nFlags) {
  if (pDC == NULL || GetSize() == 0) return;
  COLORREF crText = GetTextColorFor(pDC, nFlags), crBack = GetBackColorFor(pDC, nFlags);
  if (m_Format.nEffect == FONTEFFECT_REVERSE) crText = ComplementColor(crText);
  CDeviceGlyphs dev(*this, pDC, nFlags, 0);
  const int d = dev.m_d, s6 = dev.m_s6;
  std::vector<GlyphPolygons> sets;
  for (int i = 0; i < dev.m_pens.GetSize(); ++i) {
    dev.Outline(i, sets);
    if (sets.empty()) continue;
    const int x = dev.m_pens[i].x, y = dev.m_pens[i].y;
    switch (m_Format.nEffect) {
      case FONTEFFECT_SHADOW: {
        int k = d < 3 ? d + 1 : std::max(s6, 2 * d / 3 + 1);
        // The copies step toward the lower right; the face covers the first.
        for (int j = k; j >= 0; --j) dev.Fill(sets, x + j, y + j, 0, crText, pDC);
        dev.Fill(sets, x, y, 0, crBack, pDC);
        break;
      }
      case FONTEFFECT_OUTLINE_SHADOW: {
        int p = std::max(RaiseToEven(std::max(s6, 2 * d / 3)), 2);
        int k = d <= 2 ? d : std::max(s6, 2 * d / 3);
        for (int j = k; j >= 0; --j) dev.Fill(sets, x + j, y + j, p, crText, pDC);
        dev.Fill(sets, x, y, 0, crBack, pDC);
        break;
      }
      case FONTEFFECT_OUTLINE: {
        int q = std::max(RaiseToEven(std::max(s6, d)), 2);
        dev.Fill(sets, x, y, q, crText, pDC);
        dev.Fill(sets, x, y, 0, crBack, pDC);
        break;
      }
      case FONTEFFECT_DOUBLE_OUTLINE: {
        int q = std::max(s6, RaiseToEven(d));
        dev.Fill(sets, x, y, 2 * q + 2, crText, pDC);
        dev.Fill(sets, x, y, q, crBack, pDC);
        dev.Fill(sets, x, y, 0, crText, pDC);
        break;
      }
      default:
        dev.Fill(sets, x, y, 0, crText, pDC);
        break;
    }
  }
}

void CWxString::DrawStriped(CDC* pDC, UINT nFlags) {
  if (pDC == NULL || GetSize() == 0) return;
  HDC hDC = pDC->m_hDC;
  // The across direction decides the bar size: rows for runs along x.
  const BOOL bColumns = (m_nAngle % 1800) != 0;
  SIZE wnd, vp;
  ::GetWindowExtEx(hDC, &wnd);
  ::GetViewportExtEx(hDC, &vp);
  int v = abs(bColumns ? vp.cx : vp.cy), w = std::max(1, (int)abs(bColumns ? wnd.cx : wnd.cy));
  const int g = std::max(1, 6 * v / w);
  const int nPeriod = std::max(g + 1, 18 * v / w);
  RECT rcClip;
  ::GetClipBox(hDC, &rcClip);
  ::LPtoDP(hDC, (POINT*)&rcClip, 2);
  RECT rcDev = {std::min(rcClip.left, rcClip.right), std::min(rcClip.top, rcClip.bottom),
                std::max(rcClip.left, rcClip.right), std::max(rcClip.top, rcClip.bottom)};
  const int cx = rcDev.right - rcDev.left, cy = rcDev.bottom - rcDev.top;
  if (cx <= 0 || cy <= 0) return;
  CTextMemDC mem(hDC);
  CTextGdiObj<HBITMAP> bmp(::CreateCompatibleBitmap(hDC, cx, cy));
  if (mem.m_hDC == NULL || bmp.Get() == NULL) return;
  CTextSelect sel(mem.m_hDC, bmp.Get());
  ::PatBlt(mem.m_hDC, 0, 0, cx, cy, WHITENESS);
  {
    CTextDCSave save(hDC);
    ::SetMapMode(hDC, MM_TEXT);
    ::SetWindowOrgEx(hDC, 0, 0, NULL);
    ::SetViewportOrgEx(hDC, 0, 0, NULL);
    ::BitBlt(mem.m_hDC, 0, 0, cx, cy, hDC, rcDev.left, rcDev.top, SRCCOPY);
  }
  {
    COLORREF crText = GetTextColorFor(pDC, nFlags);
    CDeviceGlyphs dev(*this, pDC, nFlags, 0);
    std::vector<GlyphPolygons> sets;
    for (int i = 0; i < dev.m_pens.GetSize(); ++i) {
      dev.Outline(i, sets);
      dev.Fill(sets, dev.m_pens[i].x, dev.m_pens[i].y, 0, crText, pDC);
    }
  }
  CTextDCSave save(hDC);
  ::SetMapMode(hDC, MM_TEXT);
  ::SetWindowOrgEx(hDC, 0, 0, NULL);
  ::SetViewportOrgEx(hDC, 0, 0, NULL);
  // The saved background comes back in bars across the text.
  for (int k = 0; k < (bColumns ? cx : cy); k += nPeriod) {
    if (bColumns)
      ::BitBlt(hDC, rcDev.left + k, rcDev.top, std::min(g, cx - k), cy, mem.m_hDC, k, 0, SRCCOPY);
    else
      ::BitBlt(hDC, rcDev.left, rcDev.top + k, cx, std::min(g, cy - k), mem.m_hDC, 0, k, SRCCOPY);
  }
}

namespace {

// Grows the glyph mask by e pixels right and down (a square of e + 1) and
// extrudes it f pixels toward the lower right; e of 3 or more starts from a
// plus-shaped cross so that the corners stay soft.
GlyphMask DilateMask(const std::vector<BYTE>& glyph, int gx, int gy, int e, int f) {
  GlyphMask m;
  m.cx = gx + e + f + 8;
  m.cy = gy + e + f + 10;
  m.bits.assign((size_t)m.cx * m.cy, 0);
  auto put = [&](int dx, int dy) {
    for (int y = 0; y < gy; ++y)
      for (int x = 0; x < gx; ++x)
        if (glyph[(size_t)y * gx + x]) m.at(x + 4 + dx, y + 5 + dy) = 1;
  };
  int nGrow = e;
  if (e >= 3) {
    put(1, 0), put(0, 1), put(1, 1), put(2, 1), put(1, 2);
    nGrow = e - 2;
  } else {
    put(0, 0);
  }
  // Shifted copies of 1, 2, 4, ... and one final shift: exact growth.
  auto grow = [&](int n, int sx, int sy) {
    int done = 0;
    for (int step = 1; done < n; step *= 2) {
      int s = std::min(step, n - done);
      for (int y = m.cy - 1; y >= 0; --y)
        for (int x = m.cx - 1; x >= 0; --x) {
          int px = x - s * sx, py = y - s * sy;
          if (px >= 0 && py >= 0 && m.at(px, py)) m.at(x, y) = 1;
        }
      done += s;
    }
  };
  grow(nGrow, 1, 0);
  grow(nGrow, 0, 1);
  if (f > 0) {
    int done = 0;
    for (int step = 1; done < f; step *= 2) {
      int s = std::min(step, f - done);
      for (int y = m.cy - 1; y >= 0; --y)
        for (int x = m.cx - 1; x >= 0; --x) {
          int px = x - s, py = y - s;
          if (px >= 0 && py >= 0 && m.at(px, py)) m.at(x, y) = 1;
        }
      done += s;
    }
  }
  return m;
}

// Paints the mask's pixels onto the target at (x, y) in the colour: OR the
// mask to white, then AND it coloured, so other pixels stay as they are.
void PaintMask(HDC hDC, const GlyphMask& m, int x, int y, COLORREF cr) {
  BITMAPINFO bi;
  memset(&bi, 0, sizeof(bi));
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = m.cx;
  bi.bmiHeader.biHeight = -m.cy;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  CTextMemDC mem(hDC);
  void* pv = NULL;
  CTextGdiObj<HBITMAP> dib(::CreateDIBSection(hDC, &bi, DIB_RGB_COLORS, &pv, NULL, 0));
  if (mem.m_hDC == NULL || dib.Get() == NULL || pv == NULL) return;
  CTextSelect sel(mem.m_hDC, dib.Get());
  DWORD* p = (DWORD*)pv;
  const DWORD dwColor = ((DWORD)GetRValue(cr) << 16) | ((DWORD)GetGValue(cr) << 8) | GetBValue(cr);
  for (size_t k = 0; k < m.bits.size(); ++k) p[k] = m.bits[k] ? 0xFFFFFF : 0;
  ::GdiFlush();
  ::BitBlt(hDC, x, y, m.cx, m.cy, mem.m_hDC, 0, 0, SRCPAINT);
  for (size_t k = 0; k < m.bits.size(); ++k) p[k] = m.bits[k] ? dwColor : 0xFFFFFF;
  ::GdiFlush();
  ::BitBlt(hDC, x, y, m.cx, m.cy, mem.m_hDC, 0, 0, SRCAND);
}

// The one-bit glyph bitmap of a glyph as one byte per pixel; FALSE for a
// glyph without ink.
BOOL ReadGlyphBitmap(HDC hDC, UINT nGlyph, UINT nBits, std::vector<BYTE>& glyph, GLYPHMETRICS& gm) {
  MAT2 mat;
  memset(&mat, 0, sizeof(mat));
  mat.eM11.value = 1;
  mat.eM22.value = 1;
  DWORD cb = ::GetGlyphOutlineA(hDC, nGlyph, GGO_BITMAP | nBits, &gm, 0, NULL, &mat);
  if (cb == GDI_ERROR || cb == 0) return FALSE;
  std::vector<BYTE> raw(cb);
  if (::GetGlyphOutlineA(hDC, nGlyph, GGO_BITMAP | nBits, &gm, cb, raw.data(), &mat) == GDI_ERROR) return FALSE;
  const int gx = (int)gm.gmBlackBoxX, gy = (int)gm.gmBlackBoxY;
  const int nStride = ((gx + 31) / 32) * 4;
  if (gx <= 0 || gy <= 0 || (DWORD)nStride * gy > cb) return FALSE;
  glyph.assign((size_t)gx * gy, 0);
  for (int y = 0; y < gy; ++y)
    for (int x = 0; x < gx; ++x) glyph[(size_t)y * gx + x] = (raw[(size_t)y * nStride + x / 8] >> (7 - x % 8)) & 1;
  return TRUE;
}

}  // namespace

void CWxString::DrawBitmapEffects(CDC* pDC, UINT nFlags) {
  if (pDC == NULL || GetSize() == 0) return;
  COLORREF crText = GetTextColorFor(pDC, nFlags), crBack = GetBackColorFor(pDC, nFlags);
  if (m_Format.nEffect == FONTEFFECT_REVERSE) crText = ComplementColor(crText);
  CDeviceGlyphs dev(*this, pDC, nFlags, 1);
  const int n = dev.m_d, s6 = dev.m_s6;
  const int t = m_Format.IsSynthBold() ? 2 * n / 3 : 0;
  const int nSizeDev = ::MulDiv(m_Format.nPointSize, dev.m_nVy, dev.m_nWy);
  const int nFaceDrop = pDC->m_hAttribDC != NULL && pDC->m_hAttribDC != pDC->m_hDC ? 1 : 0;
  RECT rcClip;
  ::GetClipBox(dev.m_hDC, &rcClip);
  for (int i = 0; i < dev.m_pens.GetSize(); ++i) {
    UINT nBits;
    UINT nGlyph = dev.GlyphOf(i, nBits);
    GLYPHMETRICS gm;
    std::vector<BYTE> glyph;
    if (!ReadGlyphBitmap(dev.m_hDC, nGlyph, nBits, glyph, gm)) continue;  // no ink (a space)
    const int gx = (int)gm.gmBlackBoxX, gy = (int)gm.gmBlackBoxY;
    // The glyph's top left in device pixels; the mask holds it at (4, 5).
    int x0 = dev.m_pens[i].x + gm.gmptGlyphOrigin.x - 4, y0 = dev.m_pens[i].y - gm.gmptGlyphOrigin.y - 5;
    if (IsVerticalSingleByte()) {
      x0 -= gm.gmCellIncX / 2;
      y0 += gm.gmCellIncY / 2;
    }
    if (x0 > rcClip.right || y0 > rcClip.bottom || x0 + gx + 64 < rcClip.left || y0 + gy + 64 < rcClip.top) continue;
    auto pass = [&](COLORREF cr, int e, int f, int dx, int dy) {
      PaintMask(dev.m_hDC, DilateMask(glyph, gx, gy, e, f), x0 + dx, y0 + dy, cr);
    };
    switch (m_Format.nEffect) {
      case FONTEFFECT_SHADOW: {
        int a = n < 3 ? n + 1 : std::max(s6, 2 * n / 3 + 1);
        pass(crText, t, a, 0, 0);
        // Output through a context of its own (print preview) lands the
        // face one pixel further down the shadow.
        pass(crBack, t, 0, 0, nFaceDrop);
        break;
      }
      case FONTEFFECT_OUTLINE_SHADOW: {
        int L = EvenEffectWidth(2 * n / 3, s6, nFlags, dev.m_nVx, dev.m_nWx) + t;
        int M = n <= 2 ? n : std::max(s6, 2 * n / 3);
        pass(crText, L, M, 0, 0);
        pass(crBack, t, 0, (L - t) / 2, (L - t) / 2);
        break;
      }
      case FONTEFFECT_OUTLINE: {
        int R = EvenEffectWidth(n, s6, nFlags, dev.m_nVx, dev.m_nWx) + t;
        pass(crText, R, 0, 0, 0);
        pass(crBack, t, 0, (R - t) / 2, (R - t) / 2);
        break;
      }
      case FONTEFFECT_DOUBLE_OUTLINE: {
        int R = EvenEffectWidth(n, s6, nFlags, dev.m_nVx, dev.m_nWx);
        int S = 2 * R;
        if (nSizeDev > 40 && S < R + 4) S = R + 4;
        R += t;
        S += t;
        pass(crText, S, 0, 0, 0);
        pass(crBack, R, 0, (S - R) / 2, (S - R) / 2);
        pass(crText, t, 0, (S - t) / 2, (S - t) / 2);
        break;
      }
      default:
        pass(crText, t, 0, 0, 0);
        break;
    }
  }
}

void CWxString::DrawArtGlyphs(CDC* pDC, UINT nFlags) {
  if (pDC == NULL || GetSize() == 0) return;
  HDC hDC = pDC->m_hDC;
  // The glyph is measured and outlined in layout units on a context of its
  // own in the text mapping mode, then filled through the target's mapping.
  CTextMemDC work(hDC);
  if (work.m_hDC == NULL) return;
  ::SetMapMode(work.m_hDC, MM_TEXT);
  MAT2 mat;
  memset(&mat, 0, sizeof(mat));
  mat.eM11.value = 1;
  mat.eM22.value = -1;
  UINT nBits = 0;
  UINT nGlyph = GetAt(0);
  if (m_Glyphs.GetSize() > 0 && m_Glyphs[0] != WXGLYPH_BY_CODE && m_Glyphs[0] != WXGLYPH_OBJECT) {
    nGlyph = m_Glyphs[0];
    nBits = GGO_GLYPH_INDEX;
  }
  LOGFONTA lf;
  BuildLogFont(lf, TRUE);
  lf.lfEscapement = lf.lfOrientation = 0;
  GLYPHMETRICS gm0;
  memset(&gm0, 0, sizeof(gm0));
  TEXTMETRICA tm;
  memset(&tm, 0, sizeof(tm));
  {
    CTextFont flat(lf);
    CTextSelect sel(work.m_hDC, flat.m_hFont);
    ::GetTextMetricsA(work.m_hDC, &tm);
    if (::GetGlyphOutlineA(work.m_hDC, nGlyph, GGO_METRICS | nBits, &gm0, 0, NULL, &mat) == GDI_ERROR)
      memset(&gm0, 0, sizeof(gm0));
  }
  const int nAngle = m_nAngle % 3600;
  const double dRad = nAngle * 3.14159265358979323846 / 1800;
  const double c = cos(dRad), s = sin(dRad);
  // The glyph's centre comes to the origin.
  const int nHalf = (int)gm0.gmBlackBoxX / 2 + gm0.gmptGlyphOrigin.x;
  int x = m_nOriginX - (int)(c * nHalf), y = m_nOriginY - (int)(s * nHalf);
  if (m_nTextAlign == (TA_CENTER | TA_TOP)) {
    const int k = (tm.tmAscent - tm.tmDescent) / 2;
    x -= (int)(s * k);
    y += (int)(c * k);
  }
  lf.lfEscapement = lf.lfOrientation = (3600 - nAngle) % 3600;
  GlyphPolygons g;
  GLYPHMETRICS gm = gm0;
  {
    CTextFont turned(lf);
    CTextSelect sel(work.m_hDC, turned.m_hFont);
    DWORD cb = ::GetGlyphOutlineA(work.m_hDC, nGlyph, GGO_NATIVE | nBits, &gm, 0, NULL, &mat);
    if (cb != GDI_ERROR && cb != 0) {
      std::vector<BYTE> data(cb);
      if (::GetGlyphOutlineA(work.m_hDC, nGlyph, GGO_NATIVE | nBits, &gm, cb, data.data(), &mat) != GDI_ERROR) {
        g.points.resize(WXOUTLINE_BUFFER_POINTS);
        OutlineToPolygons(data.data(), cb, g.points.data(), WXOUTLINE_BUFFER_POINTS, g.counts, m_nPixelUnit);
      }
    }
  }
  int nTotal = 0;
  for (int n : g.counts) nTotal += n;
  g.points.resize(nTotal);
  if (nTotal == 0) {
    // No outline: a box of the average width stands for the glyph.
    const LONG a = tm.tmAveCharWidth;
    g.points = {{0, 0}, {a, 0}, {a, -a}, {0, -a}, {0, 0}};
    g.counts = {5};
    nTotal = 5;
  }
  SIZE wnd, vp;
  ::GetWindowExtEx(hDC, &wnd);
  ::GetViewportExtEx(hDC, &vp);
  const int vx = std::max(1, (int)abs(vp.cx)), vy = std::max(1, (int)abs(vp.cy));
  const int wx = std::max(1, (int)abs(wnd.cx)), wy = std::max(1, (int)abs(wnd.cy));
  int nHeight = tm.tmHeight;
  if (vx > vy) nHeight = ::MulDiv(nHeight, vy * wx, vx * wy > 0 ? vx * wy : 1);
  int w = std::max(1, nHeight / 30);
  // At least one and a half device pixels either way.
  w = std::max(w, std::max(3 * wx / (2 * vx), 3 * wy / (2 * vy)));
  const int a = std::max(6, 2 * w / 3);
  std::vector<GlyphPolygons> sets;
  if (m_Format.IsSynthItalic()) {
    double dRatio = m_nNaturalWidth ? (double)tm.tmAveCharWidth / m_nNaturalWidth : 1.0;
    ShearPolygons(g.points.data(), nTotal, gm, nAngle, 100, dRatio);
  }
  if (m_Format.IsSynthBold()) {
    for (int nSign : {-1, 1}) {
      GlyphPolygons wide;
      wide.counts = g.counts;
      GLYPHMETRICS gmCopy = gm;
      if (WidenPolygons(g.points.data(), wide.counts, wide.points, gmCopy, nSign * w)) sets.push_back(std::move(wide));
    }
  }
  if (sets.empty()) sets.push_back(std::move(g));
  COLORREF crText = GetTextColorFor(pDC, nFlags), crBack = GetBackColorFor(pDC, nFlags);
  if (m_Format.nEffect == FONTEFFECT_REVERSE) crText = ComplementColor(crText);
  auto fill = [&](int dx, int dy, int nBorder, COLORREF cr) {
    for (const GlyphPolygons& p : sets) FillPolygons(pDC, x + dx, y + dy, p.points.data(), p.counts, nBorder, cr);
  };
  // One device pixel in layout units, less one: the step of the shadow.
  const int nStep = std::max(1, std::max(wx / vx, wy / vy) - 1);
  switch (m_Format.nEffect) {
    case FONTEFFECT_SHADOW:
    case FONTEFFECT_OUTLINE_SHADOW: {
      const int nBorder = m_Format.nEffect == FONTEFFECT_OUTLINE_SHADOW ? a : 0;
      for (int d = a / nStep * nStep; d >= 0; d -= nStep) fill(d, d, nBorder, crText);
      fill(0, 0, 0, crBack);
      break;
    }
    case FONTEFFECT_OUTLINE:
      fill(0, 0, a, crText);
      fill(0, 0, 0, crBack);
      break;
    case FONTEFFECT_DOUBLE_OUTLINE:
      fill(0, 0, a + w, crText);
      fill(0, 0, w, crBack);
      fill(0, 0, 0, crText);
      break;
    case FONTEFFECT_STRIPED: {
      // The glyph stays in stripes g thick every max(g + 1, 18) units: the
      // rows between are painted back in the background colour.
      fill(0, 0, 0, crText);
      const int g6 = 6, nPeriod = std::max(g6 + 1, 18);
      int nTop = INT_MAX, nBottom = INT_MIN, nLeft = INT_MAX, nRight = INT_MIN;
      for (const GlyphPolygons& p : sets)
        for (const POINT& pt : p.points) {
          nTop = std::min(nTop, (int)pt.y + y), nBottom = std::max(nBottom, (int)pt.y + y);
          nLeft = std::min(nLeft, (int)pt.x + x), nRight = std::max(nRight, (int)pt.x + x);
        }
      if (nTop > nBottom) break;
      CTextGdiObj<HBRUSH> brush(::CreateSolidBrush(crBack));
      CTextDCSave save(hDC);
      // Only where the glyph is: a clip of its polygons.
      std::vector<POINT> pts;
      std::vector<INT> counts;
      for (const GlyphPolygons& p : sets) {
        for (POINT pt : p.points) pts.push_back({pt.x + x, pt.y + y});
        counts.insert(counts.end(), p.counts.begin(), p.counts.end());
      }
      ::BeginPath(hDC);
      ::PolyPolygon(hDC, pts.data(), counts.data(), (int)counts.size());
      ::EndPath(hDC);
      ::SelectClipPath(hDC, RGN_AND);
      for (int i = nTop; i <= nBottom; ++i) {
        int m = ((i % nPeriod) + nPeriod) % nPeriod;
        if (m < g6) continue;
        int nEnd = i + (nPeriod - m);
        RECT rc = {nLeft - 1, i, nRight + 1, std::min(nEnd, nBottom + 1)};
        ::FillRect(hDC, &rc, brush.Get());
        i = nEnd - 1;
      }
      break;
    }
    default:
      fill(0, 0, 0, crText);
      break;
  }
}

void CWxString::DrawStripedBitmaps(CDC* pDC, UINT nFlags) {
  if (pDC == NULL || GetSize() == 0) return;
  HDC hDC = pDC->m_hDC;
  const BOOL bColumns = (m_nAngle % 1800) != 0;
  SIZE wnd, vp;
  ::GetWindowExtEx(hDC, &wnd);
  ::GetViewportExtEx(hDC, &vp);
  const int v = abs(bColumns ? vp.cx : vp.cy), w = std::max(1, (int)abs(bColumns ? wnd.cx : wnd.cy));
  const int g = std::max(1, 6 * v / w);
  const int nPeriod = std::max(g + 1, 18 * v / w);
  CDeviceGlyphs dev(*this, pDC, nFlags, 2);
  for (int i = 0; i < dev.m_pens.GetSize(); ++i) {
    UINT nBits;
    UINT nGlyph = dev.GlyphOf(i, nBits);
    GLYPHMETRICS gm;
    std::vector<BYTE> glyph;
    if (!ReadGlyphBitmap(dev.m_hDC, nGlyph, nBits, glyph, gm)) continue;
    const int gx = (int)gm.gmBlackBoxX, gy = (int)gm.gmBlackBoxY;
    int xTop = dev.m_pens[i].x + gm.gmptGlyphOrigin.x, yTop = dev.m_pens[i].y - gm.gmptGlyphOrigin.y;
    if (IsVerticalSingleByte()) {
      xTop -= gm.gmCellIncX / 2;
      yTop += gm.gmCellIncY / 2;
    }
    // The bars are cleared out of the glyph, at the same device places for
    // every glyph of the line.
    for (int y = 0; y < gy; ++y)
      for (int x = 0; x < gx; ++x) {
        int nAt = bColumns ? xTop + x : yTop + y;
        if (((nAt % nPeriod) + nPeriod) % nPeriod < g) glyph[(size_t)y * gx + x] = 0;
      }
    PaintMask(dev.m_hDC, DilateMask(glyph, gx, gy, 0, 0), xTop - 4, yTop - 5, RGB(0, 0, 0));
  }
}
