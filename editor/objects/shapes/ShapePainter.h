// The shape painter: every line-drawn layout object strokes its outline
// through CShapePainter, and lines with arrowheads add CArrowPainter. Both
// live on the stack of one draw call, after CObjDrawContext::Select has put
// the object's pen and brush into the device context, and read that pen back.
//
// Wide dashed and dotted lines are drawn with the program's own dash
// patterns: CDashWalker walks straight segments and Bezier curves with the
// pattern inside a GDI path, which is then stroked with a solid geometric
// pen. All coordinates are logical units of the device context (1/720 inch
// in every caller); pen widths are in the same units.
#pragma once

#include "editor/objects/base/WxObj.h"

class CWxDoc;

// Line-end kinds (the object's arrow bytes).
enum { WXLINEEND_PLAIN = 0, WXLINEEND_ROUND = 1, WXLINEEND_SMALL = 16, WXLINEEND_MEDIUM = 18, WXLINEEND_LARGE = 19 };

// Draw flags the painter tests while printing.
enum { WXDRAW_NOCORNERJOIN = 0x0200, WXDRAW_PRINTFRAME = 0x0800 };

// Platform id that decides the Windows 9x drawing branches: the one in the
// application's stored version information, else the system's. A test sets
// it; 0 reads it again.
int GetShapePlatformId();
void SetShapePlatformId(int nPlatformId);
BOOL IsShapePlatform9x();

// Arrowhead length of a line-end kind for a pen of width w; 0 for kinds
// without an arrowhead.
double GetArrowLength(int nKind, int nPenWidth);

// Dash pattern of a kind (0-9, above 9 like 5) for the round-cap flag and pen
// width: up to 8 entries, even ones dashes, odd ones gaps. Answers the count
// (0: solid).
int BuildDashPattern(int* pPattern, BOOL bRoundCap, int nPenWidth, int nKind);
// 1-4 for pen styles 1-4 (dash, dot, dash-dot, dash-dot-dot), else 0.
int DashKindOfPenStyle(int nPenStyle);
// A pen of this width gets the painter's own patterns: width >= MulDiv(10, 1, 4).
BOOL IsWidePen(int nWidth);
// Four cubic Bezier quarters of the ellipse in the box: 13 points, the
// quarters are (3k, 3k+1, 3k+2, 3k+3).
void BuildEllipseBeziers(const RECT& rcBox, POINT* pPoints);

struct DPOINT {
  double x;
  double y;
};

// One cubic Bezier segment in doubles.
class CBezierSegment {
 public:
  CBezierSegment();
  CBezierSegment(const DPOINT& p0, const DPOINT& p1, const DPOINT& p2, const DPOINT& p3);

  // De Casteljau split at t: this becomes the part from t to the end, pFirst
  // (if given) the part up to t.
  void SplitAt(double t, CBezierSegment* pFirst);
  // The two halves at t = 0.5.
  void SplitHalf(CBezierSegment& first, CBezierSegment& second) const;
  // Adds pieces of the curve in order until their length reaches the target
  // (within the tolerance): the parameter and the length covered grow; the
  // target becomes 0 when it was reached.
  static void FindLengthParam(const CBezierSegment& seg, double dTolerance, double& dTarget, double& dParam,
                              double& dLength);
  // The parameter where a length of nLength from the segment's start ends;
  // pdCovered answers the length covered (the curve's length when shorter)
  // and pbFound whether the length was reached.
  double ParamAtLength(int nLength, POINT ptRounded, double* pdCovered, BOOL* pbFound) const;

  DPOINT m_pt[4];
};

// Walks lines and curves with a dash pattern through a device context's
// MoveTo/LineTo/PolyBezierTo (inside a path). Lengths are counted in steps
// along the major axis, so a diagonal dash is up to sqrt(2) longer than a
// horizontal one. The pattern runs on from one segment to the next; MoveTo
// restarts it.
class CDashWalker {
 public:
  CDashWalker(CDC* pDC, const int* pPattern, int nCount);
  ~CDashWalker();

  void SetPattern(const int* pPattern, int nCount);
  void Reset();
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  // Two control points and the end point.
  void PolyBezierTo(const POINT* pPoints);

  CDC* m_pDC;
  int m_nIndex;
  int m_nCount;
  int m_nRemain;
  int* m_pPattern;
  int m_x;
  int m_y;

 private:
  void NextEntry();
  CDashWalker(const CDashWalker&) = delete;
  void operator=(const CDashWalker&) = delete;
};

class CShapePainter : public CWxObj {
 public:
  CShapePainter(CDC* pDC, int nBeginKind, int nEndKind, UINT nDrawFlags, CWxDoc* pDoc);
  virtual ~CShapePainter();

  void DrawLine(CDC* pDC, POINT ptFrom, POINT ptTo);
  void DrawPolyline(CDC* pDC, const POINT* pPoints, int nCount);
  void DrawPolygon(CDC* pDC, const POINT* pPoints, int nCount);
  void DrawRectangle(CDC* pDC, const RECT& rect);
  void DrawRoundRect(CDC* pDC, const RECT& rect, POINT ptCorner);
  void DrawEllipse(CDC* pDC, const RECT& rect);

  // ---- Parts of the operations ----
  void ReadCurrentPen(CDC* pDC);
  BOOL GetCornerJoinFlag(CDC* pDC, UINT nDrawFlags) const;
  int GetFrameMode(CDC* pDC, UINT nDrawFlags, CWxDoc* pDoc) const;
  BOOL NeedsPatternStroke() const;
  BOOL UseThinCosmeticPen() const;
  // The pattern of the current pen style with the round-cap flag r.
  int BuildPenPattern(int* pPattern, BOOL bRoundCap) const;
  HPEN CreateGeometricPen(int nStyle, int nWidth, int nJoin) const;
  void StrokeCurrentPath(CDC* pDC, BOOL bWiden);
  void DrawPatternLine(CDC* pDC, POINT ptFrom, POINT ptTo, BOOL bWiden);
  void DrawSolidLine(CDC* pDC, POINT ptFrom, POINT ptTo, BOOL bWiden);
  void DrawPatternPolyline(CDC* pDC, const POINT* pPoints, int nCount);
  void DrawPatternPolygon(CDC* pDC, const POINT* pPoints, int nCount);
  void DrawPatternRectangle(CDC* pDC, const RECT& rect, BOOL bJoin, BOOL bExtra);
  void DrawFramedRectangle(CDC* pDC, const RECT& rect, BOOL bJoin, BOOL bExtra);
  void DrawPatternRoundRect(CDC* pDC, const RECT& rect, POINT ptCorner, BOOL bWiden, BOOL bExtra);
  void DrawPatternEllipse(CDC* pDC, const RECT& rect, BOOL bExtra);
  void PrepareEllipsePoints(const RECT& rcBox);
  // The normalised rectangle moved in by half the pen width (the rest of it
  // at the right and bottom, plus the extra units there).
  RECT GetInnerRect(const RECT& rcOuter, int nExtraRight, int nExtraBottom) const;
  // Fills with the selected brush and a null pen of the pen width.
  void FillWithNullPen(CDC* pDC, int nShape, const RECT& rect, const POINT* pPoints, int nCount, POINT ptCorner);

  BOOL m_bRoundCap;
  int m_nPenWidth;
  LOGPEN m_pen;
  LOGBRUSH m_strokeBrush;
  BOOL m_bCornerJoin;
  int m_nFrameMode;
  BOOL m_b9x;
  BOOL m_b9xFrame;
  POINT m_ptEllipse[13];
};

class CArrowPainter : public CWxObj {
 public:
  explicit CArrowPainter(CDC* pDC);
  virtual ~CArrowPainter();

  void SetLine(CDC* pDC, POINT ptStart, POINT ptEnd, int nBeginKind, int nEndKind);
  void SetPolyline(CDC* pDC, const POINT* pPoints, int nCount, int nBeginKind, int nEndKind);
  void DrawArrows(CDC* pDC);

  POINT m_ptBegin[3];
  POINT m_ptEnd[3];
  POINT m_ptStart;
  POINT m_ptStop;
  int m_nPenWidth;
  LOGPEN m_pen;
  LOGBRUSH m_brush;
  BOOL m_bHasBegin;
  BOOL m_bHasEnd;

 private:
  // Triangle offsets P1, P2 of an arrowhead of length l on the direction
  // (dx, dy), and the shortening offset.
  static void ComputeOffsets(double dx, double dy, double l, POINT& p1, POINT& p2, POINT& ptShorten);
};

// Reads the pen selected into the device context (style, width, colour).
void ReadSelectedPen(CDC* pDC, LOGPEN& pen);

// Hit-test and repaint margin of a line's ends: how far the larger of the
// two line-end kinds reaches beyond the line, the arrowhead length of kinds
// 16, 18 and 19 (truncated), 0 for every other kind.
int GetLineEndExtent(int nBeginKind, int nEndKind, int nPenWidth);
