// Drawing a barcode object: on the printer the bars come out in whole
// printer dots (the narrow-bar code and dot multiple of the printer's
// resolution row); the view draws the same dots mapped into its 1/720 inch,
// so it shows the width that prints. Unusable objects show a hatched
// rectangle with a message.
#include <limits.h>
#include <math.h>
#include <string.h>

#include <algorithm>

#include "editor/document/DocModelSource.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/barcode/BcdObj.h"
#include "editor/objects/barcode/BcdPanel.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/text/FontPanel.h"
#include "platform/wxres42/resource.h"

namespace {

// Narrow-bar codes and width units by resolution row and width index.
const BYTE kBcdNarrowBarCode[BCD_RESOLUTION_ROWS][4] = {
    {0, 0, 0, 0}, {0, 0, 1, 2}, {0, 1, 0, 0}, {1, 0, 1, 2}, {0, 1, 0, 0}, {0, 0, 1, 2}, {0, 0, 0, 0}, {1, 0, 1, 2},
    {0, 1, 0, 0}, {0, 0, 1, 2}, {0, 0, 0, 0}, {1, 0, 1, 2}, {1, 0, 0, 0}, {0, 0, 1, 2}, {0, 1, 0, 0}, {0, 0, 1, 2}};
// DrawLinear multiplies each pattern bit by this unit, so a value is the thickness of the thinnest
// bar in drawing units. Row 3 (360 dpi) with width index 1 gives 2, so a run of three set bits is
// 6 dots wide.
const BYTE kBcdWidthUnit[BCD_RESOLUTION_ROWS][4] = {
    {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 2, 3},  {1, 2, 2, 2}, {2, 2, 4, 5},  {2, 3, 3, 3}, {3, 4, 5, 7},   {2, 4, 4, 4},
    {3, 3, 7, 9}, {4, 5, 5, 5}, {4, 6, 8, 11}, {3, 6, 6, 6}, {3, 7, 9, 13}, {5, 7, 7, 7}, {5, 5, 11, 15}, {6, 8, 8, 8}};

// Human-readable layout of the EAN/UPC protocols (2-5, 11, 12), by layout
// index and narrow-bar code. Positions are engine units from the symbol's
// start (46 of them standing for the quiet offset); the leading character's
// offset is in units of the scale.
struct BcdCaptionLayout {
  int lead[3];      // leading character's offset, -1: none
  int group1[3];    // first group's start
  int pitch[3];     // character pitch
  int group2[3];    // second group's start, -1: none
  int end1, end2;   // first group ends before, second group ends before
  int trailing[3];  // trailing character's position, -1: none
};
// Rows stand for protocols 2, 3, 4, 5, 11 and 12, in the order BcdCaptionLayoutIndex returns; the
// two must change together.
const BcdCaptionLayout kBcdCaptionLayouts[6] = {
    {{28, 19, 10}, {68, 82, 92}, {14, 21, 30}, {146, 199, 248}, 6, 11, {244, 348, 452}},
    {{28, 19, 10}, {54, 61, 68}, {14, 21, 28}, {-1, -1, -1}, 7, -1, {152, 207, 264}},
    {{24, 13, 2}, {54, 61, 65}, {14, 21, 29}, {146, 199, 250}, 7, 13, {-1, -1, -1}},
    {{24, 13, 2}, {54, 59, 63}, {14, 22, 31}, {118, 156, 192}, 4, 8, {-1, -1, -1}},
    {{24, 13, 2}, {54, 61, 65}, {14, 21, 29}, {146, 199, 250}, 7, 15, {-1, -1, -1}},
    {{24, 13, 2}, {54, 61, 65}, {14, 21, 29}, {146, 199, 250}, 7, 18, {-1, -1, -1}}};
const int kBcdAddOnStart[3] = {264, 376, 485};

bool BcdIsEanUpc(int p) { return (p >= 2 && p <= 5) || p == 11 || p == 12; }

// Valid only for protocols that pass BcdIsEanUpc: 2 to 5 become 0 to 3, and 11 and 12 follow as 4
// and 5. Other values would index outside the layout table.
int BcdCaptionLayoutIndex(int p) { return p == 11 ? 4 : p == 12 ? 5 : p - 2; }

int BcdClampIndex(int n) { return n < 0 ? 0 : n > 3 ? 3 : n; }

}  // namespace

int GetBcdNarrowBarCode(int nRow, int nIndex) {
  // A row outside the table falls back to the screen row, while an index outside 0 to 3 is clamped
  // to the nearer end.
  if (nRow < 0 || nRow >= BCD_RESOLUTION_ROWS) nRow = BCD_SCREEN_ROW;
  return kBcdNarrowBarCode[nRow][BcdClampIndex(nIndex)];
}

int GetBcdWidthUnit(int nRow, int nIndex) {
  if (nRow < 0 || nRow >= BCD_RESOLUTION_ROWS) nRow = BCD_SCREEN_ROW;
  return kBcdWidthUnit[nRow][BcdClampIndex(nIndex)];
}

// Rounds the resolution to the nearest multiple of 90 and counts rows from there: 360 dpi gives
// 405 / 90 - 1 = 3, and 600 dpi gives 645 / 90 - 1 = 6.
int GetBcdResolutionRow(int nDpi, BOOL bMiniBarcode) {
  int h = (nDpi + 45) / 90 - 1;
  // Mini barcodes take a finer row: rows 3 to 6 step down by one, higher ones by two. At 720 dpi
  // row 7 becomes 5. This runs before the range checks, so row 16 becomes 14 instead of falling
  // back to the screen row.
  if (bMiniBarcode && h > 2) h -= (h - 1 > 5) ? 2 : 1;
  if (h < 0) h = 0;
  if (h > 15) h = BCD_SCREEN_ROW;
  return h;
}

// Where the drawing goes: the object's rectangle in the units drawn in
// (printer dots, or 1/720 inch on the screen), the scales of one 1/180 inch
// along each axis, and the turn of the object. Offsets along the symbol
// ("along") and across it from the bar side ("across") map to the device by
// the angle: 0 length rightwards, bars down from the top; 90 length down,
// bars leftwards from the right; 180 length leftwards, bars up from the
// bottom; 270 length upwards, bars rightwards from the left.
struct CBcdObj::DrawGeometry {
  RECT rc;
  double sx, sy;
  // Scales of one 1/180 inch along and across the symbol; Draw sets them to sx and sy, swapped
  // when the object is turned by 90 or 270.
  double sL, sH;
  int nAngle;
  BOOL bPrinting;  // drawn in printer dots (printing, or the view showing what prints)
  // Owned by Draw, which deletes it after the drawing methods return; copies of this struct share
  // the handle and must not delete it.
  HBRUSH hBrush;
  COLORREF crText, crBack;

  int AlongExtent() const { return (nAngle == 90 || nAngle == 270) ? rc.bottom - rc.top : rc.right - rc.left; }
  int AcrossExtent() const { return (nAngle == 90 || nAngle == 270) ? rc.right - rc.left : rc.bottom - rc.top; }
  // For a rectangle (0, 0, 100, 40) at angle 90, the offsets a = 10 and c = 5 give the point (95,
  // 10). Angles other than 90, 180 and 270 are handled as 0.
  POINT MapPoint(int a, int c) const {
    POINT pt;
    switch (nAngle) {
      case 90:
        pt.x = rc.right - c, pt.y = rc.top + a;
        break;
      case 180:
        pt.x = rc.right - a, pt.y = rc.bottom - c;
        break;
      case 270:
        pt.x = rc.left + c, pt.y = rc.bottom - a;
        break;
      default:
        pt.x = rc.left + a, pt.y = rc.top + c;
        break;
    }
    return pt;
  }
  // Turning can reverse the order of the two mapped corners, so they are sorted again. In (0, 0,
  // 100, 40) at angle 180, a = 10, c = 5, da = 20, dc = 8 map to (90, 35) and (70, 27), giving the
  // rectangle (70, 27, 90, 35).
  RECT MapRect(int a, int c, int da, int dc) const {
    const POINT p1 = MapPoint(a, c);
    const POINT p2 = MapPoint(a + da, c + dc);
    RECT r = {std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::max(p1.x, p2.x), std::max(p1.y, p2.y)};
    return r;
  }
  void Fill(HDC hdc, int a, int c, int da, int dc) const {
    // An object too low for its margins and caption can give a zero or negative bar height;
    // without this test MapRect would turn that into a real rectangle on the wrong side.
    if (da <= 0 || dc <= 0) return;
    RECT r = MapRect(a, c, da, dc);
    ::FillRect(hdc, &r, hBrush);
  }
};

// ---- Resolution ----

int CBcdObj::GetPrinterResolution(int nAxis) {
  CWxDoc* pDoc = m_pDocument ? m_pDocument : GetCurrentDoc();
  CLayoutSheet* pSheet = pDoc ? pDoc->GetCurrentSheet() : NULL;
  if (!pSheet) return 360;
  POINT res;
  pSheet->GetDeviceResolution(&res);
  // The printer's length adjustment (per mille) corrects the resolution
  // along the feed, the vertical one, before the axes follow the sheet.
  if (CPrinterInfo* pPrinter = pSheet->GetPrinter()) res.y = MulDiv(res.y, 1000 + pPrinter->m_nLengthAdjust, 1000);
  if (!pSheet->m_bPortrait) std::swap(res.x, res.y);
  const int n = nAxis == 0 ? res.x : res.y;
  return n < 90 ? 90 : n;
}

BOOL CBcdObj::IsHighResolution() {
  CWxDoc* pDoc = m_pDocument ? m_pDocument : GetCurrentDoc();
  CLayoutSheet* pSheet = pDoc ? pDoc->GetCurrentSheet() : NULL;
  if (!pSheet || !pSheet->GetPrinter()) return FALSE;
  POINT res;
  pSheet->GetDeviceResolution(&res);
  // Tests the device's own horizontal resolution, without the length adjustment or the landscape
  // swap that GetPrinterResolution applies.
  return res.x >= 226;
}

// Modules are packed eight to a byte, lowest bit first: x = 10 is bit 2 of byte 1. The bounds are
// those of the row buffer, not of the symbol's own size, so callers must stay within nColumns and
// nRows themselves.
BOOL CBcdObj::GetPdfModule(const BCD_PDF417_SYMBOL& symbol, int x, int y) const {
  if (x < 0 || y < 0 || x >= BCD_PDF417_ROW_BYTES * 8 || y >= BCD_PDF417_MAX_ROWS) return FALSE;
  return (symbol.rows[y][x / 8] & (1 << (x % 8))) != 0;
}

// ---- Draw ----

void CBcdObj::Draw(CDC* pDC, UINT nFlags) {
  // Without a request nothing is drawn at all, not even what the base class adds at the end.
  if (!pDC || !m_request) return;
  HDC hdc = pDC->m_hDC;
  const BOOL bPrinting = pDC->IsPrinting();
  DrawGeometry g;
  g.rc = GetNormalizedRect();
  g.nAngle = m_nAngle;
  g.crText = pDC->GetTextColor();
  g.crBack = pDC->GetBkColor();
  const bool bTurned = m_nAngle == 90 || m_nAngle == 270;
  const int nIndex = BcdClampIndex(m_settings.m_nWidth);
  int nRow = BCD_SCREEN_ROW;
  int nSaved = 0;
  // The view shows the symbol as the sheet's printer will print it: in
  // the printer's dots, at its resolution row, mapped into the view's 1/720
  // inch. A context of another mapping (a picture of the label) and a label
  // without a printer keep the screen row.
  BOOL bDots = bPrinting;
  if (!bDots && ::GetMapMode(hdc) == MM_ANISOTROPIC) {
    CWxDoc* pDoc = m_pDocument ? m_pDocument : GetCurrentDoc();
    CLayoutSheet* pSheet = pDoc ? pDoc->GetCurrentSheet() : NULL;
    bDots = pSheet != NULL && pSheet->GetPrinter() != NULL;
  }
  g.bPrinting = bDots;
  if (bDots) {
    const int nDpiX = GetPrinterResolution(0), nDpiY = GetPrinterResolution(1);
    // The row follows the axis on which the bar widths lie, which is the vertical one when the
    // symbol is turned by 90 or 270.
    nRow = GetBcdResolutionRow(bTurned ? nDpiY : nDpiX, m_settings.m_nMiniBarcode);
    // One unit never shrinks below one dot: at 90 dpi the quotient is 0.5 and is raised to 1.
    g.sx = std::max(1.0, nDpiX / 180.0);
    g.sy = std::max(1.0, nDpiY / 180.0);
    // The mapping is changed below, so the state is saved here and restored before the base class
    // draws.
    nSaved = ::SaveDC(hdc);
    SIZE ext;
    ::GetWindowExtEx(hdc, &ext);
    // A window extent equal to the resolution selects plain device pixels. The rectangle has to be
    // converted first, while the old mapping is still in force.
    if (ext.cx == nDpiX && ext.cy == nDpiY) {
      ::LPtoDP(hdc, (POINT*)&g.rc, 2);
      ::SetMapMode(hdc, MM_TEXT);
      ::SetWindowOrgEx(hdc, 0, 0, NULL);
      ::SetViewportOrgEx(hdc, 0, 0, NULL);
    } else {
      // One logical unit becomes one dot; the window origin (a scrolled
      // view, a later part of a label cut into parts) goes along.
      POINT org;
      ::GetWindowOrgEx(hdc, &org);
      ::ScaleWindowExtEx(hdc, nDpiX, 720, nDpiY, 720, NULL);
      ::SetWindowOrgEx(hdc, ::MulDiv(org.x, nDpiX, 720), ::MulDiv(org.y, nDpiY, 720), NULL);
      // The rectangle goes from 1/720 inch to dots to match the scaled window: at 360 dpi a left
      // edge of 1440 becomes 720.
      g.rc.left = ::MulDiv(g.rc.left, nDpiX, 720);
      g.rc.right = ::MulDiv(g.rc.right, nDpiX, 720);
      g.rc.top = ::MulDiv(g.rc.top, nDpiY, 720);
      g.rc.bottom = ::MulDiv(g.rc.bottom, nDpiY, 720);
    }
    // The conversion may reverse an axis, and AlongExtent, AcrossExtent and MapPoint rely on
    // ordered edges.
    if (g.rc.left > g.rc.right) std::swap(g.rc.left, g.rc.right);
    if (g.rc.top > g.rc.bottom) std::swap(g.rc.top, g.rc.bottom);
  } else {
    // In 1/720 inch, one 1/180 inch is exactly 4 units.
    g.sx = g.sy = 4;
  }
  g.sL = bTurned ? g.sy : g.sx;
  g.sH = bTurned ? g.sx : g.sy;

  // Has to be set before DrawLinear asks the engine for the pattern; DrawCaptionText reads the
  // same field to choose its layout column.
  m_request->narrowBar = (WORD)GetBcdNarrowBarCode(nRow, nIndex);
  HBRUSH hBrush = ::CreateSolidBrush(g.crText);
  g.hBrush = hBrush;
  HGDIOBJ hOldBrush = ::SelectObject(hdc, hBrush);

  // A bound object shows its field text in place of a symbol, unless the caller asks for the
  // symbol with WXDRAW_BOUNDSYMBOL.
  if (!IsBound() || (nFlags & WXDRAW_BOUNDSYMBOL)) {
    const WORD wStatus = GetStatus();
    const bool bFailed = wStatus == BCD_STATUS_VERSION_FAILED || wStatus == BCD_STATUS_INVALID ||
                         wStatus == BCD_STATUS_CHECK_DIGIT || wStatus == BCD_STATUS_UNMERGED;
    if (bFailed) {
      // On paper the hatch and message appear only when m_nErrCorrect is 1; otherwise the place
      // stays blank. The test uses bPrinting and not bDots, so a view drawn in printer dots still
      // shows the failure.
      if (!bPrinting || m_settings.m_nErrCorrect == 1) {
        HBRUSH hHatch = ::CreateHatchBrush(HS_FDIAGONAL, g.crText);
        ::FillRect(hdc, &g.rc, hHatch);
        ::DeleteObject(hHatch);
        CString strMessage;
        strMessage.LoadString(wStatus == BCD_STATUS_CHECK_DIGIT ? IDS_BCD_MSG_CHECK_DIGIT : IDS_BCD_MSG_UNUSABLE);
        DrawMessage(pDC, g.rc, strMessage, g.sy, g.sx);
      }
    } else if (GetBcdPanel()->IsProtocolSupported(m_settings.m_nProtocol)) {
      // The background covers the whole object, since the drawing methods below narrow only their
      // own copies of the rectangle to the symbol's size.
      HBRUSH hBack = ::CreateSolidBrush(g.crBack);
      ::FillRect(hdc, &g.rc, hBack);
      ::DeleteObject(hBack);
      switch (m_settings.m_nProtocol) {
        case BCD_PROTOCOL_CUSTOMER:
          DrawPostal(pDC, g);
          break;
        case BCD_PROTOCOL_PDF417:
        case BCD_PROTOCOL_QR:
        case BCD_PROTOCOL_DATAMATRIX:
          DrawModules(pDC, g, m_settings.m_nProtocol);
          break;
        default:
          DrawLinear(pDC, g, GetBcdWidthUnit(nRow, nIndex));
          break;
      }
    }
  } else {
    DrawMessage(pDC, g.rc, m_fieldText, g.sy, g.sx);
  }

  ::SelectObject(hdc, hOldBrush);
  ::DeleteObject(hBrush);
  // Undoes the dot mapping, so that the base class draws in the units the caller set up.
  if (bDots) ::RestoreDC(hdc, nSaved);
  CWxObj::Draw(pDC, nFlags);
}

// ---- Linear symbols ----

void CBcdObj::DrawLinear(CDC* pDC, const DrawGeometry& gIn, int u) {
  HDC hdc = pDC->m_hDC;
  CBcdPanel* pPanel = GetBcdPanel();
  DrawGeometry g = gIn;
  const int nProtocol = m_settings.m_nProtocol;
  const bool bEan = BcdIsEanUpc(nProtocol);
  // The quiet offset on each side is 46 units with a margin, and also for EAN/UPC with text, whose
  // leading character stands in that space; otherwise it is one unit.
  const int nOffset = (int)((m_settings.m_nMargin == 1 || (m_settings.m_nChar == 1 && bEan)) ? 46 * g.sL : 1 * g.sL);
  const int B = (int)g.sH;

  // The answer comes back in m_request itself: width counts the pattern bits, and the caption
  // later reads the text from there. If the engine fails, only the background remains.
  if (!pPanel->EngineGetBarcode(m_request)) return;
  const int nWidth = m_request->width;
  // Protocol 9 ignores the width setting and takes 4 units per bit, which is 8 dots at 360 dpi.
  const int nStep = nProtocol == 9 ? (int)(4 * g.sL) : u;
  if (g.bPrinting) {
    // The symbol's exact length, placed inside the rectangle by the anchor.
    const int nExact = nWidth * nStep + 2 * nOffset;
    // With a width of 100 bits, a step of 2 and the 46-unit offset at 360 dpi, the length is 200 +
    // 2 * 92 = 384 dots. Turned by 90 or 270, that length lies on the vertical side.
    RECT rcSize = {0, 0, 0, 0};
    if (g.nAngle == 90 || g.nAngle == 270) {
      rcSize.right = g.rc.right - g.rc.left;
      rcSize.bottom = nExact;
    } else {
      rcSize.right = nExact;
      rcSize.bottom = g.rc.bottom - g.rc.top;
    }
    RECT rcOut;
    AlignRectByAnchor(rcOut, g.rc, rcSize, m_nAnchor);
    g.rc = rcOut;
  }

  const int E = g.AcrossExtent();
  // Height of the first layer. EAN/UPC keeps 11 units free below it for the second layer, protocol
  // 9 has a fixed 14 units, and the others fill the rectangle between the margins.
  int H;
  bool bTwoLayers = true;
  if (bEan)
    H = E - 2 * B - (int)(11 * g.sH);
  else if (nProtocol == 9)
    H = (int)(14 * g.sH);
  else {
    H = E - 2 * B;
    bTwoLayers = false;
  }
  // Below 48 units of height the caption is dropped so that the bars keep the room.
  const bool bText = m_settings.m_nChar == 1 && nProtocol != 9 && E >= 48 * g.sH;
  // Makes the bars end where the caption starts. At 360 dpi with E = 120 and B = 2, EAN/UPC gets
  // 120 - 4 - 22 - 20 = 74 and the others 120 - 4 - 42 = 74; both end at 76, which is also
  // nTextTop, 120 - 44.
  if (bText) H -= (int)((bEan ? 10 : 21) * g.sH);

  // Bits from which the add-on of protocols 11 and 12 begins.
  int nAddOnBit = INT_MAX;
  if (bText && nProtocol == 11) nAddOnBit = (nWidth / 112) * 12 * 8;
  if (bText && nProtocol == 12) nAddOnBit = (nWidth / 136) * 12 * 8;
  const int nAddOnDrop = (int)(21 * g.sH);

  // Joins neighbouring set bits into one rectangle, so no seams appear within a bar. The loop runs
  // one step past the last bit to close a run that reaches the end.
  auto drawPattern = [&](int nAcross, int nHeight, bool bFirstLayer) {
    const int nBits = std::min(m_request->width, (WORD)(BCD_PATTERN_SIZE * 8));
    int nRunStart = -1;
    for (int i = 0; i <= nBits; ++i) {
      const bool bBar = i < nBits && (m_request->pattern[i / 8] & (1 << (i % 8)));
      // A run that crosses the limit is cut there, because its two parts have different heights;
      // the bar test at the end of the loop opens the second part at the same bit.
      const bool bAddOnEdge = nRunStart >= 0 && i == nAddOnBit;
      if ((!bBar || bAddOnEdge) && nRunStart >= 0) {
        const bool bAddOn = nRunStart >= nAddOnBit;
        int c = nAcross, h = nHeight;
        // Add-on bars start 21 units lower, leaving room for their characters above, and reach
        // down to the end of the second layer. With B = 2 and H = 74 at 360 dpi they run from 44
        // for 54 dots to 98, the same end as the second layer, 76 + 22.
        if (bAddOn && bFirstLayer) {
          c += nAddOnDrop;
          h += (int)(11 * g.sH) - nAddOnDrop;
        }
        // The first layer already drew the add-on at full length, so the second one leaves it out.
        if (!(bAddOn && !bFirstLayer)) g.Fill(hdc, nOffset + nRunStart * nStep, c, (i - nRunStart) * nStep, h);
        nRunStart = -1;
      }
      if (bBar && nRunStart < 0) nRunStart = i;
    }
  };
  drawPattern(B, H, true);

  if (bTwoLayers) {
    // The flag is only lent to the request for this one call; left set, it would make later calls
    // ask for the wrong layer.
    m_request->protocol |= BCD_SECOND_LAYER;
    const BOOL bSecond = pPanel->EngineGetBarcode(m_request);
    m_request->protocol &= (WORD)~BCD_SECOND_LAYER;
    if (bSecond) drawPattern(B + H, (int)((nProtocol == 9 ? 9 : 11) * g.sH), false);
    // The human-readable text comes from the first layer's answer.
    pPanel->EngineGetBarcode(m_request);
  }
  if (bText) DrawCaptionText(pDC, g, u, B);
}

// The caller owns the font and must delete it. A width of 0 leaves the character width to GDI.
// bRotated chooses the face as well as the turn.
HFONT CBcdObj::CreateCaptionFont(int nHeight, BOOL bRotated, int nWidth) {
  LOGFONTA lf;
  memset(&lf, 0, sizeof(lf));
  lf.lfHeight = nHeight;
  lf.lfWidth = nWidth;
  // GDI counts tenths of a degree counter-clockwise, while m_nAngle turns clockwise: 90 becomes
  // 2700, text running downwards.
  lf.lfEscapement = lf.lfOrientation = (bRotated && m_nAngle != 0) ? (360 - m_nAngle) * 10 : 0;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfPitchAndFamily = FIXED_PITCH;
  lf.lfWeight = FW_NORMAL;
  strcpy(lf.lfFaceName, bRotated ? "DV-OCRB" : "WX OCR-B");
  return ::CreateFontIndirectA(&lf);
}

void CBcdObj::DrawCaptionText(CDC* pDC, const DrawGeometry& g, int u, int nBarSide) {
  HDC hdc = pDC->m_hDC;
  const int nProtocol = m_settings.m_nProtocol;
  CString strText;
  // Protocol 8 shows the object's own text instead of the engine's answer, optionally without the
  // bytes from 127 upwards.
  if (nProtocol == 8) {
    GetText(strText);
    if (GetBcdPanel()->m_removeCtlcodeUnderchar) {
      CString strKept;
      for (int i = 0; i < strText.GetLength(); ++i)
        if ((BYTE)strText[i] < 127) strKept += strText[i];
      strText = strKept;
    }
  } else {
    // The text buffer may be full and unterminated, so the length is bounded by both the reported
    // length and the buffer size.
    const int nLength = (int)std::min<size_t>(m_request->textLength, strnlen(m_request->text, BCD_TEXT_SIZE));
    strText = CString(m_request->text, nLength);
  }
  if (nProtocol == 7 || nProtocol == 8)
    for (int i = 0; i < strText.GetLength(); ++i)
      if ((BYTE)strText[i] > 126) strText.SetAt(i, (char)1);
  const int nLength = strText.GetLength();
  if (nLength == 0) return;

  const int nFontHeight = (int)((m_settings.m_nWidth == 0 ? 16 : 22) * g.sH);
  HFONT hFont = CreateCaptionFont(nFontHeight, TRUE, 0);
  HGDIOBJ hOld = ::SelectObject(hdc, hFont);
  SIZE sz0;
  ::GetTextExtentPoint32A(hdc, "0", 1, &sz0);
  // The measured width is scaled by the ratio of the axes: with sL = 2 and sH = 1 a character 12
  // wide is made 24 wide. The first font must be deselected before it can be deleted.
  if (g.bPrinting && g.sx != g.sy && sz0.cx > 0) {
    // Dots that are not square: the characters keep their proportions.
    const int nCharWidth = (int)(sz0.cx / g.sH * g.sL);
    ::SelectObject(hdc, hOld);
    ::DeleteObject(hFont);
    hFont = CreateCaptionFont(nFontHeight, TRUE, nCharWidth);
    hOld = ::SelectObject(hdc, hFont);
    ::GetTextExtentPoint32A(hdc, "0", 1, &sz0);
  }
  const int R = sz0.cx;
  const int nOldMode = ::SetBkMode(hdc, TRANSPARENT);
  const COLORREF crOld = ::SetTextColor(hdc, g.crText);
  const int nTextTop = g.AcrossExtent() - (int)(22 * g.sH);
  LPCSTR psz = strText;
  // Draws one character at a mapped position. Indexes outside the text are ignored, so the fixed
  // layouts below can run past a short text.
  auto put = [&](int a, int c, int i) {
    if (i < 0 || i >= nLength) return;
    const POINT pt = g.MapPoint(a, c);
    ::TextOutA(hdc, pt.x, pt.y, psz + i, 1);
  };
  // Agrees with DrawLinear's offset for EAN/UPC, which is 46 units whenever text is shown.
  const int nStart = (int)(46 * g.sL);
  // Only the part beyond 46 grows with the bar unit: at 360 dpi with u = 2, position 68 lies at 92
  // + 22 * 2 = 136 dots.
  auto posOf = [&](int p) { return nStart + (p - 46) * u; };

  if (BcdIsEanUpc(nProtocol)) {
    const BcdCaptionLayout& L = kBcdCaptionLayouts[BcdCaptionLayoutIndex(nProtocol)];
    const int e = std::min(2, (int)m_request->narrowBar);
    int nFirst = 0;
    // Protocol 5 has no leading character; its first group takes indexes 0 to 3 and its second 4
    // to 7.
    if (nProtocol != 5) {
      put((int)(L.lead[e] * g.sL), nTextTop, 0);
      nFirst = 1;
    }
    for (int i = nFirst; i < L.end1; ++i) put(posOf(L.group1[e] + (i - nFirst) * L.pitch[e]), nTextTop, i);
    if (L.group2[e] >= 0) {
      // For protocols 11 and 12 end2 also covers the add-on, whose characters begin at index 13
      // and are placed separately.
      const int nEnd2 = std::min(L.end2, 13);
      for (int i = L.end1; i < nEnd2; ++i) put(posOf(L.group2[e] + (i - L.end1) * L.pitch[e]), nTextTop, i);
    }
    if (nProtocol == 11 || nProtocol == 12) {
      // Add-on characters stand wider apart than the main ones: for e = 0 the pitch is 14 + 4 =
      // 18. They go at the top, in the space the lowered bars leave free.
      const int nPitch = L.pitch[e] + (e + 2) * 2;
      for (int i = 13; i < nLength && i < L.end2; ++i)
        put(posOf(kBcdAddOnStart[e] + (i - 13) * nPitch), (int)(1 * g.sH), i);
    }
    if (L.trailing[e] >= 0) put(posOf(L.trailing[e]), nTextTop, nLength - 1);
  } else {
    const int nOffset = (int)((m_settings.m_nMargin == 1) ? 46 * g.sL : 1 * g.sL);
    const int nSymbol = u * m_request->width;
    const int nTextWidth = R * nLength;
    int nAlign = m_settings.m_nAlign;
    // Left and right alignment need a text narrower than the symbol, and spreading needs at least
    // two characters that fit; anything else is centred.
    if ((nAlign == 1 || nAlign == 2) && !(nTextWidth < nSymbol)) nAlign = 0;
    if (nAlign == 3 && !(nLength > 1 && nTextWidth <= nSymbol)) nAlign = 0;
    switch (nAlign) {
      case 1:
        for (int i = 0; i < nLength; ++i) put(nOffset + i * R, nTextTop, i);
        break;
      case 2:
        for (int i = 0; i < nLength; ++i) put(nOffset + nSymbol - nTextWidth + i * R, nTextTop, i);
        break;
      case 3: {
        // Spreads the characters so that the last one ends with the symbol: 200 dots, R = 12 and 5
        // characters give a gap of 47, the last starting at 188. The check above keeps the divisor
        // from being zero.
        const double gap = (double)(nSymbol - R) / (nLength - 1);
        for (int i = 0; i < nLength; ++i) put(nOffset + (int)(i * gap), nTextTop, i);
        break;
      }
      default:
        // A text wider than the symbol makes the difference negative, so it overhangs both sides
        // about equally.
        for (int i = 0; i < nLength; ++i) put(nOffset + (nSymbol - nTextWidth) / 2 + i * R, nTextTop, i);
        break;
    }
  }
  ::SetTextColor(hdc, crOld);
  ::SetBkMode(hdc, nOldMode);
  ::SelectObject(hdc, hOld);
  ::DeleteObject(hFont);
  (void)nBarSide;
}

// ---- Postal bars ----

void CBcdObj::DrawPostal(CDC* pDC, const DrawGeometry& gIn) {
  if (!m_postalBars || m_postalBarCount <= 0) return;
  HDC hdc = pDC->m_hDC;
  DrawGeometry g = gIn;
  // Adding 0.3 rounds up only from a fraction of about 0.7: at 240 dpi 5.33 stays 5, at 260 dpi
  // 5.78 becomes 6.
  const int w = (int)(4 * g.sL + 0.3);
  if (g.bPrinting) {
    // Bars and gaps are equally wide, with no gap after the last bar, plus 16 units of quiet space
    // at each end. Three bars at 360 dpi take 8 * 5 + 64 = 104 dots.
    const int nExact = w * (2 * m_postalBarCount - 1) + (int)(32 * g.sL);
    RECT rcSize = {0, 0, 0, 0};
    if (g.nAngle == 90 || g.nAngle == 270)
      rcSize.right = g.rc.right - g.rc.left, rcSize.bottom = nExact;
    else
      rcSize.right = nExact, rcSize.bottom = g.rc.bottom - g.rc.top;
    RECT rcOut;
    AlignRectByAnchor(rcOut, g.rc, rcSize, m_nAnchor);
    g.rc = rcOut;
  }
  int a = (int)(16 * g.sL);
  const int nBars = std::min(m_postalBarCount, BCD_POSTAL_BAR_BYTES * 2);
  for (int i = 0; i < nBars; ++i) {
    const BYTE b = m_postalBars[i / 2];
    // Two bars share a byte, the earlier one in the high half.
    const int nCode = (i % 2 == 0) ? (b >> 4) : (b & 0x0F);
    int c0, c1;
    // All bars share the middle part from 24 to 33; code 1 extends it to both sides, 2 towards the
    // top, 3 towards the bottom, and 4 not at all.
    switch (nCode) {
      case 1:
        c0 = 16, c1 = 41;
        break;
      case 2:
        c0 = 16, c1 = 33;
        break;
      case 3:
        c0 = 24, c1 = 41;
        break;
      case 4:
        c0 = 24, c1 = 33;
        break;
      default:
        // Skips the advance as well, so such a code takes up no space.
        continue;
    }
    g.Fill(hdc, a, (int)(c0 * g.sH), w, (int)((c1 - c0) * g.sH));
    a += 2 * w;
  }
}

// ---- Two-dimensional symbols ----

void CBcdObj::DrawModules(CDC* pDC, const DrawGeometry& gIn, int nProtocol) {
  HDC hdc = pDC->m_hDC;
  DrawGeometry g = gIn;
  const bool bPdf = nProtocol == BCD_PROTOCOL_PDF417;
  const bool bDm = nProtocol == BCD_PROTOCOL_DATAMATRIX;
  int mw, mh, qa, qc, gap, nJointVert, nCount;
  if (bPdf) {
    // The PDF417 width is in quarters of a unit: a setting of 4 gives 2 dots at 360 dpi. Two is
    // the least size in either direction.
    mw = std::max(2, (int)(m_pdf417.m_nWidth * g.sL / 4 + 0.3));
    mh = std::max(2, (int)(m_pdf417.m_nWidth * m_pdf417.m_nAspect * g.sH / 4 + 0.3));
    qa = 2 * mw;
    // The quiet space across the rows is based on the module width, not on the taller row height.
    qc = 2 * std::max(2, (int)(m_pdf417.m_nWidth * g.sH / 4 + 0.3));
    nJointVert = m_pdf417.m_nJointVert;
    gap = std::max(2, (int)(m_pdf417.m_nWidth * m_pdf417.m_nJointSpace * (nJointVert ? g.sH : g.sL) / 4));
    nCount = (int)m_pdfSymbols.GetCount();
  } else {
    const int nCell = bDm ? m_dm.m_nCellSize : m_qr.m_nCellSize;
    mw = (int)(nCell * g.sL + 0.3);
    mh = (int)(nCell * g.sH + 0.3);
    nJointVert = bDm ? m_dm.m_nJointVert : m_qr.m_nJointVert;
    const int nSpace = bDm ? m_dm.m_nJointSpace : m_qr.m_nJointSpace;
    // Data Matrix has no such minimum, so its cells may round to zero; the check below then ends
    // the drawing.
    if (!bDm) {
      mw = std::max(2, mw);
      mh = std::max(2, mh);
    }
    gap = nSpace * (nJointVert ? mh : mw);
    if (!bDm) gap = std::max(2, gap);
    qa = 2 * mw;
    qc = 2 * mh;
    nCount = std::min(std::max(m_symbolCount, 0), (int)BCD_MAX_SYMBOLS);
  }
  if (nCount <= 0 || mw <= 0 || mh <= 0) return;

  // Extent of each symbol in modules.
  auto symbolSize = [&](int i, int* pColumns, int* pRows, const BCD_PDF417_SYMBOL** ppPdf) {
    *ppPdf = NULL;
    // A missing PDF417 entry reports zero rows and columns, which keeps the drawing loop from
    // touching the null pointer.
    if (bPdf) {
      POSITION pos = m_pdfSymbols.FindIndex(i);
      const BCD_PDF417_SYMBOL* p = pos ? (const BCD_PDF417_SYMBOL*)m_pdfSymbols.GetAt(pos) : NULL;
      *ppPdf = p;
      *pColumns = p ? p->nColumns : 0;
      *pRows = p ? p->nRows : 0;
    } else if (bDm) {
      *pColumns = m_dmColumns[i];
      *pRows = m_dmRows[i];
    } else {
      *pColumns = *pRows = m_qrSide[i];
    }
  };

  // Joined symbols add up in the joint direction and take the largest size in the other. Two QR
  // symbols of 21 modules side by side, with 4-dot cells and a gap of 4, are 16 + 84 + 4 + 84 =
  // 188 long. Data Matrix keeps the object's rectangle and starts from its corner.
  if (g.bPrinting && !bDm) {
    int nAlong = 2 * qa, nAcross = 2 * qc;
    for (int i = 0; i < nCount; ++i) {
      int nc, nr;
      const BCD_PDF417_SYMBOL* p;
      symbolSize(i, &nc, &nr, &p);
      if (nJointVert) {
        nAlong = std::max(nAlong, 2 * qa + nc * mw);
        nAcross += nr * mh + (i ? gap : 0);
      } else {
        nAlong += nc * mw + (i ? gap : 0);
        nAcross = std::max(nAcross, 2 * qc + nr * mh);
      }
    }
    RECT rcSize = {0, 0, 0, 0};
    if (g.nAngle == 90 || g.nAngle == 270)
      rcSize.right = nAcross, rcSize.bottom = nAlong;
    else
      rcSize.right = nAlong, rcSize.bottom = nAcross;
    RECT rcOut;
    AlignRectByAnchor(rcOut, g.rc, rcSize, m_nAnchor);
    g.rc = rcOut;
  }

  int a0 = qa, c0 = qc;
  for (int i = 0; i < nCount; ++i) {
    int nColumns, nRows;
    const BCD_PDF417_SYMBOL* pPdf;
    symbolSize(i, &nColumns, &nRows, &pPdf);
    for (int y = 0; y < nRows; ++y) {
      int nRunStart = -1;
      // As in DrawLinear, the extra step at nColumns closes a run that reaches the edge; the range
      // test comes first, so no module outside the symbol is read.
      for (int x = 0; x <= nColumns; ++x) {
        const bool bOn = x < nColumns && (bPdf ? GetPdfModule(*pPdf, x, y) : GetModule(i, x, y));
        if (!bOn && nRunStart >= 0) {
          g.Fill(hdc, a0 + nRunStart * mw, c0 + y * mh, (x - nRunStart) * mw, mh);
          nRunStart = -1;
        }
        if (bOn && nRunStart < 0) nRunStart = x;
      }
    }
    if (nJointVert)
      c0 += nRows * mh + gap;
    else
      a0 += nColumns * mw + gap;
  }
}

// ---- Messages ----

void CBcdObj::DrawMessage(CDC* pDC, const RECT& rcIn, const CString& strText, double sy, double sx) {
  HDC hdc = pDC->m_hDC;
  // The font panel's default character format, 16 units high.
  FONT_FORMAT ff;
  GetFontPanel()->GetFontFormat(ff);
  LOGFONTA lf = ff.lf;
  lf.lfHeight = (int)(16 * sy);
  lf.lfWidth = 0;
  lf.lfEscapement = lf.lfOrientation = 0;
  HFONT hFont = ::CreateFontIndirectA(&lf);
  HGDIOBJ hOld = ::SelectObject(hdc, hFont);
  if (pDC->IsPrinting() && sx != sy) {
    SIZE sz0;
    ::GetTextExtentPoint32A(hdc, "0", 1, &sz0);
    // Widens or narrows the characters by sx / sy so that they keep their shape on dots that are
    // not square.
    lf.lfWidth = (int)(sz0.cx / sy * sx);
    ::SelectObject(hdc, hOld);
    ::DeleteObject(hFont);
    hFont = ::CreateFontIndirectA(&lf);
    hOld = ::SelectObject(hdc, hFont);
  }
  const int nOldMode = ::SetBkMode(hdc, TRANSPARENT);
  RECT rc = rcIn;
  SIZE sz;
  ::GetTextExtentPoint32A(hdc, strText, strText.GetLength(), &sz);
  if (sz.cx < rc.right - rc.left) {
    ::DrawTextA(hdc, strText, strText.GetLength(), &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  } else {
    // DT_CALCRECT changes the rectangle it is given, so measuring works on a copy.
    RECT rcCalc = rc;
    const int nHeight = ::DrawTextA(hdc, strText, strText.GetLength(), &rcCalc, DT_CALCRECT | DT_WORDBREAK);
    RECT rcDraw = rc;
    // DT_VCENTER works only for a single line, so the wrapped block is centred by hand. With a
    // height of 100 and a text of 60 the top moves down by 20; a taller text starts above the
    // rectangle.
    rcDraw.top = rc.top + ((rc.bottom - rc.top) - nHeight) / 2;
    ::DrawTextA(hdc, strText, strText.GetLength(), &rcDraw, DT_WORDBREAK);
  }
  ::SetBkMode(hdc, nOldMode);
  ::SelectObject(hdc, hOld);
  ::DeleteObject(hFont);
}
