// The thin scale along the top and the left edge of a label view: ticks in
// the current measurement unit that follow the view's zoom and scroll
// position, a unit box at the left end of the horizontal ruler, and up to
// two inverted marker lines for the pointer or a dragged rectangle.
#pragma once

#include "platform/framework/include/framework.h"

class CWxView;

// One row of the unit table: the scale's font, spacing and numbering.
struct RULER_UNIT {
  const char* pszName;  // two characters, shown in the unit box
  const char* pszFace;
  int nFontHeight;    // pixels
  int nTicksPerInch;  // ticks per inch x 1000
  int nLabelDivisor;
  int nLongInterval;
  int nMediumInterval;
};

// The rows for millimetres, inches and points, then the decimal-inch row
// that replaces the inch row when its ticks must be thinned out.
enum { RULER_UNIT_MM = 0, RULER_UNIT_INCH = 1, RULER_UNIT_POINT = 2, RULER_UNIT_DECIMAL_INCH = 3 };
const RULER_UNIT& GetRulerUnitRow(int nRow);

// The measurement unit of every ruler (0 mm, 1 inch, 2 point); no repaint.
void SetRulerUnit(int nUnit);
int GetRulerUnit();

// Tick spacing for L pixels per inch at zoom Z (per mille) and the unit
// index: the multiplier M (a power of ten) and the unit-table row used.
struct RULER_SCALE {
  int nMultiplier;
  int nRow;
};
RULER_SCALE ComputeRulerScale(int nPixelsPerInch, int nZoom, int nUnit);

class CRulerWnd : public CWnd {
 public:
  enum { HORIZONTAL = 1, VERTICAL = 2 };

  CRulerWnd();
  virtual ~CRulerWnd();

  void SetBarSizes(int nV, int nH) {
    m_nV = nV;
    m_nH = nH;
  }
  // With a view, the offset follows the view's mapping of layout (0, 0) and
  // nPos is ignored; then the ruler repaints at once.
  void SetScrollOffset(int nPos);
  // Moves marker line nIndex (0 or 1) to the view client position (-1 hides it).
  void DrawMark(int nPos, int nIndex);
  // The same on a device context showing the ruler's pixels.
  void DrawMarkOn(CDC* pDC, int nPos, int nIndex);
  // Draws the whole ruler (background, unit box, scale) into pDC at the
  // ruler's client size.
  void DrawRuler(CDC* pDC, const CRect& rcClient);
  static HFONT CreateRulerFont(const RULER_UNIT& row);

  CWxView* m_pView;
  CWnd* m_pNotifyWnd;
  int m_nOrientation;
  int m_nZoom;
  int m_nScrollOffset;
  int m_nV;
  int m_nH;
  int m_nMarks[2];

 protected:
  void DrawMarkLine(CDC* pDC, int nPos);
  void DrawScale(CDC* pDC, const CRect& rcArea, int nShift, COLORREF cr);
  void DrawUnitBox(CDC* pDC);
  BOOL IsInUnitBox(CPoint pt) const;

  afx_msg void OnPaint();
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()
};
