// The art text's layout: each character measured at 48 points, sized into
// the band between the guides and placed along the style's base guide; the
// character strings refreshed from the records; and the reader of the
// older flat format, whose record may carry several lines.
#include "editor/text/ArtObj.h"
#include "editor/text/ArtPanel.h"
#include "editor/text/TextEnvironment.h"

#include <math.h>

#include <algorithm>
#include <vector>

namespace {

// ArtTheta returns radians while angles are stored in tenths of a degree, so kArtTenths and
// kTenthsWave convert between them. Both lie just below 1800/pi, so an exact quarter turn cast to
// int gives 899, not 900; changing either can shift stored angles by one unit.
const double kArtPi = 3.14159265358979323846;
const double kArtTenths = 572.95776;
const double kTenthsWave = 572.9577791868204;

struct ArtPoint {
  double x, y;
};

ArtPoint ArtPt(POINT p) { return {(double)p.x, (double)p.y}; }
double ArtDist(ArtPoint a, ArtPoint b) { return sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)); }
// Direction from a to b measured from the y axis; 100 for one point.
double ArtTheta(ArtPoint a, ArtPoint b) {
  // atan2 stays within -pi to pi, so 100 cannot be a real direction. ArtMove tests for the same
  // value and leaves its point where it is.
  if (a.x == b.x && a.y == b.y) return 100;
  // The x difference goes first, so straight down the screen is 0 and to the right is pi/2.
  // ArtMove matches this by using sin for x and cos for y.
  return atan2(b.x - a.x, b.y - a.y);
}
ArtPoint ArtMove(ArtPoint p, double th, double s) {
  if (th == 100) return p;
  return {p.x + sin(th) * s, p.y + cos(th) * s};
}

}  // namespace

// ---- Measuring and sizing ------------------------------------------------------

int CArtObj::MeasureChars(CDC* pDC) {
  // Fills m_Chars from m_strText and returns the summed extents along the line, heights for
  // stacked text and widths otherwise. Relayout takes a total of zero as nothing to lay out.
  m_nCharCount = 0;
  m_nTextLength = m_strText.GetLength();
  if (m_strText.IsEmpty()) return 0;
  const UINT nCodePage = GetAppCodePage();
  const BYTE* p = (const BYTE*)(LPCSTR)m_strText;
  BOOL bDouble = FALSE;
  for (int i = 0; p[i] != 0 && m_nCharCount < ART_MAX_CHARS;) {
    ART_CHAR& c = m_Chars[m_nCharCount++];
    memset(&c, 0, sizeof(c));
    // A lead byte at the very end of the text must not pair with the terminator, so it is kept as
    // a single byte. Bytes 0x82 0xA0 become 0x82A0 in code page 932; the non-zero high byte later
    // marks the character as double-byte.
    if (::IsDBCSLeadByteEx(nCodePage, p[i]) && p[i + 1] != 0) {
      c.nCode = (WORD)(p[i] * 256 + p[i + 1]);
      bDouble = TRUE;
      i += 2;
    } else {
      c.nCode = p[i++];
    }
  }
  // Reversed only after the bytes are paired, so double-byte characters stay whole while the
  // placing order turns round.
  if (m_nDistance != 0) std::reverse(m_Chars, m_Chars + m_nCharCount);
  FONT_FORMAT ff = m_fmtFont;
  // One double-byte character is enough to change the font of the whole text. ff is a copy, and
  // ApplyCharStrings repeats the same choice so that the drawn font matches the measured one.
  if (bDouble && !IsMultiByteCharSet(ff)) {
    GetMultiByteFormat(ff);
    ff.nUnderline = ff.nStrikeOut = -1;
  }
  ff.nEffect = FONTEFFECT_PLAIN;
  CWxString str(ff);
  str.m_nTextAlign = 30;
  str.SetSizeAndWidth(0, 480);
  int nTotal = 0;
  for (int i = 0; i < m_nCharCount; ++i) {
    ART_CHAR& c = m_Chars[i];
    // One string serves for all measurements: it holds a single character while its box is taken
    // and is emptied again before the next.
    str.InsertChars(0, &c.nCode, 1);
    const CRect box = str.GetInkBox(pDC);
    // Without ink the record keeps the zeros from memset and adds nothing to the total.
    if (!box.IsRectEmpty()) {
      c.nWidth = box.Width();
      c.nHeight = box.Height();
    }
    nTotal += IsStacked() ? c.nHeight : c.nWidth;
    str.RemoveChars(0, 1);
  }
  return nTotal;
}

// Turns the measured size of a character into its final one for a band dBand high and a size nSize
// along the line. Returns the distance to the next character, or -1 when nothing drawable is left,
// on which the layouts give up.
int CArtObj::FitCharToBand(int nIndex, double dBand, int nSize) {
  ART_CHAR& c = m_Chars[nIndex];
  const double g = m_nSpace * 0.3 + 1;
  const BOOL bStacked = IsStacked();
  if (m_bSqFont && bStacked)
    c.nHeight = std::max(1, (int)dBand);
  else
    c.nWidth = c.nHeight != 0 ? std::max(1, (int)(c.nWidth * dBand / c.nHeight)) : 1;
  // With m_bSqFont the character shares its slot with the spacing: at m_nSpace 1 the factor is
  // 1.3, so a width of 50 gives v 65, and a slot of 130 leaves a width of 130 * 50 / 65 = 100.
  // Otherwise v only tests for a zero size.
  const int v = (int)(g * (m_bSqFont ? (bStacked ? c.nHeight : c.nWidth) : nSize));
  if (v == 0) return -1;
  // The width and v above still needed the earlier height, so the band's height may be stored only
  // now.
  c.nHeight = (int)dBand;
  int nAdvance;
  if (m_bSqFont) {
    if (bStacked) {
      c.nHeight = (int)((double)c.nHeight * nSize / v);
      // Across the band a stacked character fills it, as a character in
      // line does: its measured width would keep the size it had at 48
      // points.
      c.nWidth = std::max(1, (int)dBand);
    } else
      c.nWidth = (int)((double)nSize * c.nWidth / v);
    nAdvance = nSize;
  } else {
    nAdvance = bStacked ? (int)dBand : nSize;
  }
  return c.nWidth == 0 ? -1 : nAdvance;
}

// Mode 0 exchanges width and height, mode 1 does so only for stacked text, and another mode leaves
// them. Call it after FitCharToBand, whose result it exchanges, and before adding a guide's slope,
// because it assigns nAngle anew.
int CArtObj::SetCharOrientation(int nIndex, int nMode) {
  ART_CHAR& c = m_Chars[nIndex];
  const BOOL bSwap = nMode == 0 || (nMode == 1 && IsStacked());
  if (bSwap) {
    const int h = c.nHeight;
    c.nHeight = c.nWidth;
    // A height of 80 becomes a width of 80 for a single-byte character but 40 for a double-byte
    // one.
    c.nWidth = HIBYTE(c.nCode) != 0 ? h / 2 : h;
  }
  c.nAngle = -10 * m_nAngle;
  // Orientations 1 to 4 add 0, -900, -1800 and -2700 tenths. Orientation 5 gets its half turn
  // later, in ApplyCharStrings.
  if (m_nOrient != 0 && m_nOrient != 5) c.nAngle += 900 - m_nOrient * 900;
  return m_nOrient;
}

// ---- The shared scheme -----------------------------------------------------------

namespace {

// Scale, start and gap of the shared scheme.
struct ArtRun {
  double k, d, G;
};

// Works out how measured sizes scale to the line and where the first character starts. It reads
// the measured records, so it must run before FitCharToBand changes them, and it needs at least
// one character.
ArtRun StartRun(CArtObj& o, int nTotal, double L, double dRefBand, BOOL bCentreOnTop, double dTop) {
  ArtRun r = {1, 0, 0};
  const int n = o.m_nCharCount;
  const BOOL bStacked = o.m_nOrient == 2 || o.m_nOrient == 4;
  if (o.m_bSqFont) {
    // The characters together fill the line exactly, from its start and without gaps: a total of
    // 200 on a line of 500 gives a scale of 2.5.
    r.k = nTotal > 0 ? L / nTotal : 0;
    return r;
  }
  const int nFirst = o.m_Chars[0].nHeight;
  // The first character's height sets the scale for all: 40 in a reference band of 100 gives 2.5.
  r.k = nFirst != 0 ? dRefBand / nFirst : 0;
  double T = 0;
  for (int i = 0; i < n; ++i) T += r.k * (bStacked ? o.m_Chars[i].nHeight : o.m_Chars[i].nWidth);
  // The spacing is a share of the whole text, divided among the gaps: with T 400, m_nSpace 1 and
  // five characters, 120 is split into four gaps of 30 and T grows to 520. A single character has
  // no gap, so its own length is widened instead.
  if (n >= 2) {
    r.G = (int)(T * o.m_nSpace * 0.3) / (double)(n - 1);
    T += (n - 1) * r.G;
  } else {
    T *= o.m_nSpace * 0.3 + 1;
  }
  // Half of what is left over goes before the text. Text longer than the line gives a negative
  // start; LayoutRectangle relies on this, as 500 of text over a top edge of 300 starts at -100,
  // on the left edge.
  r.d = (int)(((bCentreOnTop ? dTop : L) - T) / 2);
  return r;
}

// The anchor's place as a fraction of the character's size along the line; AcrossFactor gives its
// place across the band. Orientations 2 and 4 are turned a quarter, so the 0.15 and 0.85 offsets
// move from across to along.
double AlongFactor(int nOrient) { return nOrient == 2 ? 0.15 : nOrient == 4 ? 0.85 : 0.5; }
// Orientation 5 is drawn centred on its anchor (its strings align by their
// middle, not their baseline), so its anchor lies in the middle of the band.
double AcrossFactor(int nOrient) {
  return (nOrient == 2 || nOrient == 4 || nOrient == 5) ? 0.5 : nOrient == 3 ? 0.85 : 0.15;
}

// Gives the measured size along the line, so it has to be read before FitCharToBand overwrites the
// record.
int AdvanceSize(const CArtObj& o, int i) {
  const BOOL bStacked = o.m_nOrient == 2 || o.m_nOrient == 4;
  return bStacked ? o.m_Chars[i].nHeight : o.m_Chars[i].nWidth;
}

}  // namespace

namespace {

// Styles 0 and 1: the characters between an upper and a lower line of one
// or two segments (the second one from half of L on); with bStop a
// character whose start lies beyond L and all after it are dropped.
int PlaceBetweenLines(CArtObj& o, const ArtPoint* u, const ArtPoint* l, int nSegments, double L, double dRef,
                      int nTotal, BOOL bStop) {
  ArtRun r = StartRun(o, nTotal, L, dRef, FALSE, 0);
  const double f0 = AlongFactor(o.m_nOrient), f1 = AcrossFactor(o.m_nOrient);
  const int nHalf = (int)L / 2;
  int nPlaced = 0;
  for (int i = 0; i < o.m_nCharCount; ++i) {
    if (bStop && r.d > L) break;
    const int s = (int)(AdvanceSize(o, i) * r.k + 0.5);
    const double c = r.d + f0 * s;
    // The anchor, not the character's start, decides the segment: on a line of 400 an anchor at
    // 250 belongs to the second segment, 50 from its start.
    const int seg = (nSegments > 1 && c >= L / 2) ? 1 : 0;
    const double at = seg == 0 ? c : c - nHalf;
    const double thU = ArtTheta(u[seg], u[seg + 1]), thD = ArtTheta(l[seg], l[seg + 1]);
    const ArtPoint U = ArtMove(u[seg], thU, at), D = ArtMove(l[seg], thD, at);
    const double b = ArtDist(U, D);
    // The band is measured afresh at each character, between points equally far along both guides.
    // The anchor goes up from the lower one: 15 for a band of 100 and a factor of 0.15.
    const ArtPoint A = ArtMove(D, ArtTheta(D, U), f1 * b);
    o.m_Chars[i].x = (int)A.x;
    o.m_Chars[i].y = (int)A.y;
    const int nAdvance = o.FitCharToBand(i, b, s);
    if (nAdvance < 0) return 0;
    o.SetCharOrientation(i, 1);
    // A level lower guide running right has the direction pi/2 and adds nothing. Only orientations
    // 0 and 5 follow the slope; the others keep their own angle.
    if (o.m_nOrient == 0 || o.m_nOrient == 5) o.m_Chars[i].nAngle += (int)((thD - kArtPi / 2) * kArtTenths);
    r.d += nAdvance + r.G;
    ++nPlaced;
  }
  // Dropped characters vanish by shortening the count, which ApplyCharStrings then uses;
  // MeasureChars counts the whole text again on the next layout.
  o.m_nCharCount = nPlaced;
  return nPlaced > 0;
}

}  // namespace

int CArtObj::LayoutLines(int nTotal) {
  const ArtPoint u[2] = {ArtPt(GuidePoint(9)), ArtPt(GuidePoint(10))};
  const ArtPoint l[2] = {ArtPt(GuidePoint(11)), ArtPt(GuidePoint(12))};
  const double L = ArtDist(l[0], l[1]);
  // A line shorter than one unit is refused, since its length is used as a divisor or as the space
  // to fill.
  if (L < 1) return 0;
  return PlaceBetweenLines(*this, u, l, 1, L, (ArtDist(l[0], u[0]) + ArtDist(l[1], u[1])) / 2, nTotal, FALSE);
}

int CArtObj::LayoutPeaks(int nTotal) {
  ArtPoint u[3], l[3];
  for (int i = 0; i < 3; ++i) {
    u[i] = ArtPt(GuidePoint(9 + i));
    l[i] = ArtPt(GuidePoint(12 + i));
  }
  // Both halves are taken to be as long as the second lower segment, since PlaceBetweenLines
  // changes segment at half of L.
  const double L = 2 * ArtDist(l[1], l[2]);
  if (L < 1) return 0;
  // The middle height counts twice because both segments share it: 60, 100 and 60 give (60 + 200 +
  // 60) / 4 = 80.
  const double ref = (ArtDist(l[0], u[0]) + 2 * ArtDist(l[1], u[1]) + ArtDist(l[2], u[2])) / 4;
  return PlaceBetweenLines(*this, u, l, 2, L, ref, nTotal, TRUE);
}

// Runs round the ring clockwise from the bottom. Orientation 5 runs the other way from the top, by
// the change of phi in the loop.
int CArtObj::LayoutEllipse(int nTotal) {
  const RECT rc = GetNormalizedRect();
  const ArtPoint M = {(rc.left + rc.right) / 2.0, (rc.top + rc.bottom) / 2.0};
  POINT p9 = GuidePoint(9), p10 = GuidePoint(10);
  // Characters that do not turn with the ring (orientations 1 to 4) stand
  // on an ellipse of anchors of their own: the handles are put in order
  // first (the outer one neither right of nor below the inner one).
  const BOOL bFixed = m_nOrient >= 1 && m_nOrient <= 4;
  if (bFixed) {
    if (p9.x > p10.x) std::swap(p9.x, p10.x);
    if (p9.y > p10.y) std::swap(p9.y, p10.y);
  }
  const ArtPoint o = ArtPt(p9), in = ArtPt(p10);
  const double L = 2 * kArtPi * ArtDist(M, in);
  if (L < 1) return 0;
  ArtRun r = StartRun(*this, nTotal, L, ArtDist(M, o) - ArtDist(M, in), FALSE, 0);
  // The handles are corners of the boxes round the two ellipses, so their offsets from the centre
  // are the semi-axes. With centre (200,150) and inner handle (120,90), ax is 80, ay is 60, and L
  // is the circumference of a circle of radius 100, about 628.
  const double ax = fabs(M.x - in.x), ay = fabs(M.y - in.y), bx = fabs(M.x - o.x), by = fabs(M.y - o.y);
  // Characters that keep their orientation stand in the middle of the
  // band: on the ellipse with the mean of the two guides' semi-axes, their
  // anchors moved from there by the anchor factors times their box.
  const double hx = (rc.left + rc.right - p9.x - p10.x) / 2, hy = (rc.top + rc.bottom - p9.y - p10.y) / 2;
  const double f0 = AlongFactor(m_nOrient), f1 = AcrossFactor(m_nOrient);
  for (int i = 0; i < m_nCharCount; ++i) {
    const int s = (int)(AdvanceSize(*this, i) * r.k + 0.5);
    const double c = r.d + s / 2;
    double phi = 2 * kArtPi * c / L;
    if (m_nOrient == 5) phi = kArtPi - phi;
    const ArtPoint I = {M.x - ax * sin(phi), M.y + ay * cos(phi)};
    const ArtPoint O = {M.x - bx * sin(phi), M.y + by * cos(phi)};
    const double b = ArtDist(O, I);
    // Turned over, a character is drawn centred on its anchor: the anchor
    // lies in the middle of the band, as on the other styles.
    const ArtPoint A = m_nOrient == 5 ? ArtMove(I, ArtTheta(I, O), b / 2) : I;
    m_Chars[i].x = (int)A.x;
    m_Chars[i].y = (int)A.y;
    const int nAdvance = FitCharToBand(i, b, s);
    if (nAdvance < 0) return 0;
    SetCharOrientation(i, 1);
    // At the top the direction outwards is pi, about 1800 tenths, so the character stands upright
    // there; at the bottom it is 0 and the turn is -1800.
    if (m_nOrient == 0 || m_nOrient == 5) m_Chars[i].nAngle += (int)(ArtTheta(I, O) * kArtTenths - 1800);
    if (bFixed) {
      // The cell turns with the ring but the character does not. Its box
      // runs from the size along and the band across at the top and bottom
      // to the band along and the size across at the sides; width is the
      // horizontal extent and height the vertical one in every orientation
      // (stacked records are exchanged when their strings are fitted).
      const int nb = (int)b;
      const int e = nb + (int)((s - nb) * fabs(sin(phi)));
      // A size along of 60 in a band of 100, with sin(phi) at 0.5, gives e = 80 and so a box of 80
      // by 80.
      double X = nb + s - e, Y = e;
      // Between those points the box shrinks until it fits the turned cell
      // (s along, b across), so that it neither meets its neighbours nor
      // leaves the ring.
      const double tx = ax * cos(phi), ty = ay * sin(phi), tl = sqrt(tx * tx + ty * ty);
      const double ct = tl > 0 ? fabs(tx) / tl : 1, st = tl > 0 ? fabs(ty) / tl : 0;
      // The limit of 1 means the box is only ever reduced. On a circle at 30 degrees the box of 80
      // by 80 reaches 80 * 0.866 + 80 * 0.5 = 109 along the ring; a size along of 60 gives a
      // factor of 0.549 and a box of 43 by 43.
      const double fit = std::min({1.0, s / std::max(1.0, X * ct + Y * st), b / std::max(1.0, X * st + Y * ct)});
      X *= fit;
      Y *= fit;
      // These sizes replace those from FitCharToBand and SetCharOrientation; only the advance from
      // that fit is still used.
      m_Chars[i].nWidth = std::max(1, (int)X);
      m_Chars[i].nHeight = std::max(1, (int)Y);
      // The box's middle on the middle of the band: the anchor is the
      // along factor across the box horizontally and the across factor
      // from its lower edge.
      m_Chars[i].x = (int)(M.x - hx * sin(phi) + (f0 - 0.5) * X);
      m_Chars[i].y = (int)(M.y + hy * cos(phi) + (0.5 - f1) * Y);
    }
    r.d += nAdvance + r.G;
    // nAdvance is taken off again to test where this character began, gap included. Past the end
    // of the ring it is dropped with all after it, but the first character stays.
    if (r.d - nAdvance > L && i > 0) {
      m_nCharCount = i;
      break;
    }
  }
  return 1;
}

int CArtObj::LayoutRectangle(int nTotal) {
  const RECT rc = GetNormalizedRect();
  const double Mx = (rc.left + rc.right) / 2.0, My = (rc.top + rc.bottom) / 2.0;
  POINT p9 = GuidePoint(9), p10 = GuidePoint(10);
  double xi = p10.x, yi = p10.y, xo = p9.x, yo = p9.y;
  // Orientations 0 and 5 keep exchanged handles as they are; the comparisons of inner and outer
  // handle below then turn the characters over instead.
  if (m_nOrient != 0 && m_nOrient != 5) {
    if (xo > xi) std::swap(xo, xi);
    if (yo > yi) std::swap(yo, yi);
  }
  const double xr = 2 * Mx - xi, yb = 2 * My - yi;
  const double m = xr - xi, t = yb - yi;
  // Distances run clockwise from the upper left corner of the inner rectangle. With m 300 and t
  // 200, the top is 0 to 300, the right edge to 500, the bottom to 800 and the left edge to 1000;
  // a negative distance goes back down the left edge and then along the bottom.
  const double L = 2 * (m + t);
  if (m < 1 || t < 1) return 0;
  ArtRun r = StartRun(*this, nTotal, L, sqrt((xi - xo) * (xi - xo) + (yi - yo) * (yi - yo)), !m_bSqFont, m);
  // Orientation 5 takes the same course mirrored top to bottom: it starts at the lower left
  // corner, follows the bottom edge to the right and goes up the right edge.
  const BOOL bFree = m_nOrient != 0 && m_nOrient != 5, b5 = m_nOrient == 5;
  int nPlaced = 0;
  for (int i = 0; i < m_nCharCount; ++i) {
    const int s = (int)(AdvanceSize(*this, i) * r.k + 0.5);
    const double d = r.d, D = d + s / 2;
    if (D > L) break;
    double E = AlongFactor(m_nOrient), Fc = AcrossFactor(m_nOrient), along = E;
    double b, x, y;
    int nTurn = 0, nMode = 1;
    const BOOL bSide = (D >= -t && D < 0) || (D >= m && D < m + t) || (D >= 2 * m + t);
    // Along a side the line is vertical, so an upright character lies with its height along it and
    // exchanges its sizes, while a stacked one, exchanged elsewhere, must not be.
    if (bSide) nMode = (m_nOrient == 1 || m_nOrient == 3) ? 0 : 2;
    if (D < -t || (D >= m + t && D < 2 * m + t)) {
      // Along the bottom edge, right to left.
      b = fabs(yi - yo);
      // The run goes leftwards here but a fixed character does not turn with it, so its anchor
      // fractions count from the opposite ends.
      if (bFree) {
        Fc = 1 - Fc;
        E = 1 - E;
      }
      x = D < -t ? xi - (int)(s * E) - t - d : t + m + xr - (int)(s * E) - d;
      y = b5 ? yi - (int)(b * Fc) : yb + (int)(b * Fc);
      if ((yo < yi) != b5) nTurn = 1800;
    } else if (D < 0 || D >= 2 * m + t) {
      // Up the left edge.
      b = fabs(xo - xi);
      if (bFree) {
        std::swap(E, Fc);
        if (m_nOrient == 2 || m_nOrient == 4) Fc = 1 - Fc;
      }
      x = xi - (int)(b * Fc);
      // The left edge is reached in two ways, back from the start or at the end of the round. With
      // m 300 and t 200, distances -50 and 950 name the same spot, 50 below the upper corner.
      if (D < 0)
        y = b5 ? d + (int)(s * E) + yb : yi - (int)(s * E) - d;
      else
        y = b5 ? d + (int)(s * E) + yi - 2 * m - t : 2 * m + t + yb - (int)(s * E) - d;
      nTurn = ((xi < xo) != b5) ? -900 : 900;
    } else if (D < m) {
      // Along the top edge.
      b = fabs(yo - yi);
      x = (int)(s * E) + xi + d;
      y = b5 ? (int)(b * Fc) + yb : yi - (int)(b * Fc);
      if ((yi < yo) != b5) nTurn = 1800;
    } else {
      // Down the right edge.
      b = fabs(xo - xi);
      if (bFree) {
        const double oldF = Fc;
        Fc = E;
        along = oldF;
        if (m_nOrient == 1 || m_nOrient == 3) along = 1 - along;
      }
      x = (int)(b * Fc) + xr;
      y = b5 ? m + yb - (int)(s * along) - d : (int)(s * along) + yi + d - m;
      nTurn = ((xo < xi) != b5) ? -900 : 900;
    }
    m_Chars[i].x = (int)x;
    m_Chars[i].y = (int)y;
    const int nAdvance = FitCharToBand(i, b, s);
    if (nAdvance < 0) return 0;
    SetCharOrientation(i, nMode);
    // SetCharOrientation has just assigned the angle, so the edge's turn can only be added here.
    if (!bFree) m_Chars[i].nAngle += nTurn;
    r.d += nAdvance + r.G;
    ++nPlaced;
  }
  m_nCharCount = nPlaced;
  return nPlaced > 0;
}

// Points 9 to 11 shape the upper guide and 12 to 14 the lower one. The half wave rises to the
// middle point and falls to the last, so its ends may differ in height; the full wave takes its
// heights from the first two points of each guide.
int CArtObj::LayoutArch(int nTotal, BOOL bFullPeriod) {
  const POINT p9 = GuidePoint(9), p10 = GuidePoint(10), p11 = GuidePoint(11);
  const POINT p12 = GuidePoint(12), p13 = GuidePoint(13), p14 = GuidePoint(14);
  const double L = p14.x - p12.x;
  if (L < 1) return 0;
  ArtRun r = StartRun(*this, nTotal, L, ArtDist(ArtPt(p12), ArtPt(p9)), FALSE, 0);
  const double f0 = AlongFactor(m_nOrient), f1 = AcrossFactor(m_nOrient);
  auto wave = [&](double c) { return bFullPeriod ? sin(2 * kArtPi * c / L) : sin(kArtPi * c / L); };
  auto lowerAt = [&](double c) {
    const double v = wave(c);
    // With heights 200, 150 and 220 over a length of 400, a half wave at 100 gives 200 - 35 = 165,
    // and at 300 it gives 220 - 49 = 171.
    if (bFullPeriod || c < L / 2) return (double)(p12.y - (int)(v * (p12.y - p13.y)));
    return (double)(p14.y - (int)(v * (p14.y - p13.y)));
  };
  int nPlaced = 0;
  for (int i = 0; i < m_nCharCount; ++i) {
    const double u = r.d;
    if (u > L) break;
    const int s = (int)(AdvanceSize(*this, i) * r.k + 0.5);
    const double c = u + s / 2;
    const double v = wave(c);
    const double upper =
        (bFullPeriod || c < L / 2) ? p9.y - (int)(v * (p9.y - p10.y)) : p11.y - (int)(v * (p11.y - p10.y));
    const double lower = lowerAt(c);
    const double b = fabs(upper - lower);
    m_Chars[i].x = (int)(f0 * s) + p9.x + (int)u;
    m_Chars[i].y = (int)(lower - (int)(f1 * b));
    const int nAdvance = FitCharToBand(i, b, s);
    if (nAdvance < 0) return 0;
    SetCharOrientation(i, 1);
    if (m_nOrient == 0 || m_nOrient == 5) {
      const double w = 2 * (s / 2);
      // The character leans along the chord under it. Since y grows downwards, a climbing guide
      // gives a positive rise and angle; a character too narrow for a chord gets no lean.
      const double rise = lowerAt(u) - lowerAt(u + w);
      if (w > 0) m_Chars[i].nAngle += (int)(atan2(rise, w) * kTenthsWave);
    }
    r.d += nAdvance + r.G;
    ++nPlaced;
  }
  m_nCharCount = nPlaced;
  return nPlaced > 0;
}

void CArtObj::ApplyCharStrings(CDC* pDC) {
  // In this mode only the origins are set anew, so the strings must already hold the right
  // characters, font and sizes.
  const BOOL bMoveOnly = m_nRelayout == 1;
  FONT_FORMAT ff = m_fmtFont;
  BOOL bDouble = FALSE;
  for (int i = 0; i < m_nCharCount; ++i) bDouble |= HIBYTE(m_Chars[i].nCode) != 0;
  if (bDouble && !IsMultiByteCharSet(ff)) {
    GetMultiByteFormat(ff);
    ff.nEffect = m_fmtFont.nEffect;
    ff.nUnderline = ff.nStrikeOut = -1;
  }
  const INT32 nEffect = ff.nEffect;
  // The strings are fitted in the plain effect, as they were measured. The real effect is put
  // straight into m_Format after the fit, so the fitted size remains that of the plain character.
  ff.nEffect = FONTEFFECT_PLAIN;
  for (int i = 0; i < m_nCharCount; ++i) {
    const ART_CHAR& c = m_Chars[i];
    CWxString& str = m_Strings[i];
    const POINT pt = TurnForward(CPoint(c.x, c.y));
    if (!bMoveOnly) {
      str.SetFontFormat(ff);
      str.m_nTextAlign = m_nOrient == 5 ? 6 : 30;
      str.RemoveChars(0, str.GetSize());
      WORD code = c.nCode;
      str.InsertChars(0, &code, 1);
      str.SetSizeAndWidth(0, std::max(c.nHeight, 1));
      // Records count angles the opposite way to SetAngle: an m_nAngle of 30 is stored as -300 for
      // orientation 0 and passed as 300.
      str.SetAngle(-(c.nAngle + (m_nOrient == 5 ? 1800 : 0)));
      // SetCharOrientation exchanged the sizes of stacked characters, so they are handed over
      // crosswise to undo it.
      if (IsStacked())
        str.FitToBox(pDC, c.nHeight, c.nWidth, 0);
      else
        str.FitToBox(pDC, c.nWidth, c.nHeight, 0);
      str.m_Format.nEffect = nEffect;
    }
    str.SetOrigin(pt.x, pt.y);
  }
  const BOOL bLineStyle = m_nGuideStyle != 2 && m_nGuideStyle != 3;
  const BOOL bEqual = bLineStyle ? (m_nOrient == 0 || m_nOrient == 1 || m_nOrient == 3 || m_nOrient == 5)
                                 : (m_nOrient == 0 || m_nOrient == 5);
  // Fitting one by one gives uneven font widths, so they are evened out: 20, 24 and 28 all become
  // 24. Orientations whose boxes change shape along the guide or are stacked keep their own
  // widths.
  if (bEqual && m_nCharCount > 0 && !bMoveOnly) {
    LONGLONG nSum = 0;
    for (int i = 0; i < m_nCharCount; ++i) nSum += m_Strings[i].m_Format.lf.lfWidth;
    const int nMean = (int)(nSum / m_nCharCount);
    for (int i = 0; i < m_nCharCount; ++i) m_Strings[i].m_Format.lf.lfWidth = nMean;
  }
}

BOOL CArtObj::Relayout(CDC* pDC) {
  // The steps depend on each other: measuring fills the records, a layout sizes and places them,
  // and ApplyCharStrings carries them into the strings.
  const int nTotal = MeasureChars(pDC);
  if (nTotal <= 0) return FALSE;
  int bOk = 0;
  switch (m_nGuideStyle) {
    case 0:
      bOk = LayoutLines(nTotal);
      break;
    case 1:
      bOk = LayoutPeaks(nTotal);
      break;
    case 2:
      bOk = LayoutEllipse(nTotal);
      break;
    case 3:
      bOk = LayoutRectangle(nTotal);
      break;
    case 4:
      bOk = LayoutArch(nTotal, FALSE);
      break;
    default:
      bOk = LayoutArch(nTotal, TRUE);
      break;
  }
  // A failed layout leaves the strings and m_nRelayout untouched, though the records and their
  // count have already changed.
  if (!bOk) return FALSE;
  ApplyCharStrings(pDC);
  // Cleared last, because ApplyCharStrings still reads it to choose between moving and rebuilding.
  m_nRelayout = 0;
  return TRUE;
}

// ---- The older flat format ------------------------------------------------------

namespace {

// One cell of the selection table: style, parameter set, rectangle and
// angle; 0 for the sets and rectangles and -1 for the angle when absent.
struct ArtPick {
  // Sets and rectangles are numbered from one so that 0 can mean absent: nRect 5 picks kRects[4],
  // which is {20, 30, 80, 60}.
  signed char nStyle, nSet, nRect;
  short nAngle;
};

#define P(s, g, r, a) \
  { s, g, r, a }
#define N P(0, 0, 0, -1)
// [kind][slot][variant]; rows not listed are absent throughout.
const ArtPick kPicks[6][4][9] = {
    {{P(2, 0, 1, -1), P(2, 0, 4, -1), P(4, 0, 10, -1), P(2, 0, 1, -1), P(4, 0, 10, -1), P(2, 0, 1, -1), P(4, 0, 10, -1),
      N, N},
     {N, P(2, 0, 1, -1), P(4, 0, 11, 180), P(0, 3, 5, -1), P(4, 0, 11, 180), P(0, 3, 14, -1), P(4, 0, 11, 180), N, N},
     {N, N, N, N, P(0, 3, 5, -1), P(0, 3, 15, -1), P(0, 3, 6, -1), N, N},
     {N, N, N, N, N, N, P(0, 3, 7, -1), N, N}},
    {{P(4, 0, 0, -1), P(4, 0, 0, -1), P(4, 1, 0, -1), P(4, 1, 0, -1), P(4, 0, 0, -1), P(4, 0, 10, -1), P(4, 0, 10, -1),
      N, N},
     {N, P(4, 0, 0, -1), P(0, 1, 0, -1), P(4, 1, 0, -1), P(4, 1, 0, -1), P(4, 1, 11, -1), P(4, 1, 11, -1), N, N},
     {N, N, N, N, N, P(0, 3, 5, -1), P(0, 3, 6, -1), N, N},
     {N, N, N, N, N, N, P(0, 3, 7, -1), N, N}},
    {{N, N, P(0, 2, 0, -1), P(0, 2, 0, -1), P(0, 3, 0, -1), P(0, 3, 0, -1), N, N, N},
     {N, N, N, P(0, 2, 0, -1), N, P(0, 3, 0, -1), N, N, N},
     {N, N, N, N, N, N, N, N, N},
     {N, N, N, N, N, N, N, N, N}},
    {{P(0, 0, 17, 90), P(0, 3, 20, 0), P(0, 3, 20, 0), P(0, 3, 20, 0), P(0, 0, 0, 0), N, N, P(0, 2, 13, 0),
      P(0, 0, 16, 0)},
     {P(0, 3, 21, 180), P(0, 2, 19, 90), P(0, 3, 23, 90), P(0, 3, 23, 90), P(0, 0, 0, 0), N, N, P(0, 0, 9, 180),
      P(0, 3, 23, 90)},
     {P(0, 2, 16, 270), P(0, 0, 18, 270), P(0, 3, 21, 180), P(0, 3, 21, 180), P(0, 0, 0, 180), N, N, P(0, 3, 22, 270),
      P(0, 2, 8, 180)},
     {N, N, P(0, 3, 22, 270), P(0, 3, 22, 270), P(0, 0, 0, 180), N, N, N, N}},
    {{P(5, 0, 0, -1), P(5, 5, 0, -1), P(5, 6, 0, -1), P(5, 7, 0, -1), P(4, 0, 2, -1), P(4, 0, 13, -1), P(4, 0, 12, -1),
      P(4, 0, 3, -1), P(5, 7, 0, -1)},
     {N, N, N, N, P(4, 1, 9, -1), P(4, 1, 8, -1), P(5, 5, 9, -1), P(5, 0, 8, -1), P(5, 7, 0, -1)},
     {N, N, N, N, N, N, N, N, N},
     {N, N, N, N, N, N, N, N, N}},
    {{P(0, 3, 0, -1), N, N, N, N, N, N, N, N},
     {P(0, 3, 0, -1), N, N, N, N, N, N, N, N},
     {P(0, 3, 0, -1), N, N, N, N, N, N, N, N},
     {P(0, 3, 0, -1), N, N, N, N, N, N, N, N}},
};
#undef N
#undef P

// A row is copied bytewise over m_nGuide, so the element type and row length have to stay in step
// with that member.
const int kParamSets[7][6] = {{95, 50, 95, 50, 5, 50}, {95, 65, 35, 5, -1, -1}, {95, 95, 5, 5, -1, -1},
                              {25, 95, 25, 5, 75, 5},  {70, 45, 70, 30, 5, 30}, {75, 95, 75, 25, 45, 25},
                              {75, 55, 75, 25, 5, 25}};

// Left, top, right and bottom in percent of the object's rectangle.
const RECT kRects[23] = {{0, 0, 100, 100},  {0, 0, 50, 50},   {50, 0, 100, 50}, {25, 25, 75, 75},   {20, 30, 80, 60},
                         {10, 20, 90, 50},  {10, 50, 90, 80}, {0, 40, 75, 100}, {25, 40, 100, 100}, {0, 0, 100, 50},
                         {0, 50, 100, 100}, {0, 0, 75, 60},   {25, 0, 100, 60}, {30, 30, 70, 50},   {30, 50, 70, 70},
                         {0, 0, 50, 60},    {50, 0, 100, 60}, {0, 40, 50, 100}, {50, 40, 100, 100}, {20, 0, 80, 30},
                         {20, 70, 80, 100}, {0, 20, 30, 80},  {70, 20, 100, 80}};

// Values are put together byte by byte, low byte first, so the buffer needs no alignment.
WORD ArtRd16(const BYTE* p) { return (WORD)(p[0] | (p[1] << 8)); }
DWORD ArtRd32(const BYTE* p) { return (DWORD)ArtRd16(p) | ((DWORD)ArtRd16(p + 2) << 16); }

// A short read and a thrown exception both come back as FALSE; the file position is not restored.
BOOL ArtReadExact(CFile* pFile, void* pBuf, UINT n) {
  try {
    return pFile->Read(pBuf, n) == n;
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
}

}  // namespace

// Reads the line numbered m_nLegacyLine from the record at the file's position and returns the
// bytes read, or 0 on failure. A failure can leave the object half filled, so the caller has to
// discard it.
UINT CArtObj::ImportLegacyRecord(CFile* pFile, int nVersion, const BYTE* pPageRecord) {
  if (pFile == NULL) return 0;
  BYTE w[2];
  if (!ArtReadExact(pFile, w, 2) || ArtRd16(w) != 257) return 0;
  BYTE header[24];
  if (ImportLegacyHeader(pFile, nVersion, pPageRecord, header) == 0) return 0;
  BYTE lines[44];
  if (!ArtReadExact(pFile, lines, sizeof(lines))) return 0;
  const int n = (short)ArtRd16(lines + 10), nKind = (short)ArtRd16(lines + 12), nVariant = (short)ArtRd16(lines + 14);
  const int i = m_nLegacyLine;
  if (n <= 0 || i < 0 || i >= n) return 0;
  // A kind or variant outside the table is read with every entry absent.
  ArtPick pick = {0, 0, 0, -1};
  // The fourth slot serves the fourth line and all later ones.
  if (nKind >= 0 && nKind <= 5 && nVariant >= 0 && nVariant <= 8) pick = kPicks[nKind][std::min(i, 3)][nVariant];
  m_nGuideStyle = (BYTE)pick.nStyle;
  if (pick.nSet > 0)
    memcpy(m_nGuide, kParamSets[pick.nSet - 1], sizeof(m_nGuide));
  else
    GetDefaultGuide(m_nGuideStyle, m_nGuide);
  CRect rc(GetNormalizedRect());
  if (pick.nRect > 0) {
    const RECT& p = kRects[pick.nRect - 1];
    const int W = rc.Width(), H = rc.Height();
    rc = CRect(rc.left + W * p.left / 100, rc.top + H * p.top / 100, rc.left + W * p.right / 100,
               rc.top + H * p.bottom / 100);
  } else {
    // Without a table rectangle the lines overlap: two lines in a height of 400 give h 200 and q
    // 100, so the first covers 0 to 300 and the second 100 to 400.
    const int h = rc.Height() / n, q = rc.Height() / (2 * n);
    rc.top += (h - q) * i;
    rc.bottom += (q - h) * (n - i - 1);
  }
  m_rect = rc;
  if (pick.nAngle >= 0) m_nAngle = pick.nAngle;
  UINT nRead = 2 + 24 + sizeof(lines);
  // All n records are read although one is used, because the block for kind 5 follows them. The
  // signed 16-bit count keeps the buffer below 8 MB.
  std::vector<BYTE> recs((size_t)n * 240);
  if (!ArtReadExact(pFile, recs.data(), (UINT)recs.size())) return 0;
  nRead += (UINT)recs.size();
  const BYTE* r = &recs[(size_t)i * 240];
  char szText[171];
  memcpy(szText, r + 6, 170);
  // The 170 bytes may hold no terminator, and the assignment to m_strText reads up to the first
  // zero.
  szText[170] = 0;
  static const int kOrient[6] = {0, 0, 1, 3, 2, 4};
  // Translates the file's numbering, in which 3 stays 3 but 4 becomes 2; values above 5 count as
  // 0.
  m_nOrient = r[56] <= 5 ? kOrient[r[56]] : 0;
  m_nDistance = r[60];
  if (!ImportLegacyFont(r + 76, 240 - 76)) return 0;
  m_fmtFont.nUnderline = m_fmtFont.nStrikeOut = 0;
  // Importing also changes the art panel's default format, which gets -1 for underline and
  // strikeout where the object itself has 0.
  FONT_FORMAT ffPanel = m_fmtFont;
  ffPanel.nUnderline = ffPanel.nStrikeOut = -1;
  GetArtPanel()->SetDefaultFormat(ffPanel);
  m_strText = szText;
  CutText();
  if (nKind == 5) {
    BYTE block[28];
    if (!ArtReadExact(pFile, block, sizeof(block))) return 0;
    nRead += sizeof(block);
    // The entries and their data are read only to pass over them and to count their bytes in the
    // result.
    const DWORD nEntries = ArtRd32(block + 16);
    if (nEntries > 10000) return 0;
    std::vector<BYTE> entries((size_t)nEntries * 24);
    if (nEntries > 0 && !ArtReadExact(pFile, entries.data(), (UINT)entries.size())) return 0;
    nRead += (UINT)entries.size();
    for (DWORD e = 0; e < nEntries; ++e) {
      const DWORD cb = ArtRd32(&entries[e * 24 + 4]);
      std::vector<BYTE> skip(cb);
      if (cb > 0x1000000 || (cb > 0 && !ArtReadExact(pFile, skip.data(), cb))) return 0;
      nRead += cb;
    }
  }
  // Any value but 1 makes ApplyCharStrings rebuild the strings in full, as new text needs.
  m_nRelayout = 3;
  return nRead;
}

// Makes one object for each line of the record and returns how many succeeded. The record is read
// again from its start for each line, and a successful pass leaves the file just behind it.
int CArtObj::ImportLegacyArtText(CFile* pFile, int nVersion, const BYTE* pPageRecord, CWxDoc* pDoc, CObList* pList) {
  if (pFile == NULL || pList == NULL) return 0;
  ULONGLONG start;
  BYTE lines[44];
  try {
    start = pFile->GetPosition();
    // Skips the 2-byte tag and the 24-byte header to reach the block that holds the line count.
    pFile->Seek(26, CFile::current);
  } catch (CException* e) {
    e->Delete();
    return 0;
  }
  if (!ArtReadExact(pFile, lines, sizeof(lines))) return 0;
  const int n = (short)ArtRd16(lines + 10);
  int nMade = 0;
  for (int i = 0; i < n; ++i) {
    CArtObj* pArt = new CArtObj;
    pArt->m_nLegacyLine = i;
    UINT nRead = 0;
    try {
      pFile->Seek((LONGLONG)start, CFile::begin);
      nRead = pArt->ImportLegacyRecord(pFile, nVersion, pPageRecord);
    } catch (CException* e) {
      e->Delete();
      nRead = 0;
    }
    if (nRead == 0) {
      // A line that fails is released here and the others go on. Those that succeed pass to the
      // caller through pList, which stores bare pointers and does not free them.
      pArt->Delete();
      continue;
    }
    pList->AddTail(pArt);
    pArt->SetDocument(pDoc);
    ++nMade;
  }
  return nMade;
}
