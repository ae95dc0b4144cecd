// CPoint, CSize and CRect: the Win32 POINT, SIZE and RECT with operators.
// Rectangles follow the Win32 conventions: right and bottom lie outside the
// rectangle, and a rectangle whose right <= left or bottom <= top is empty.
#pragma once

#include "platform/framework/include/fwdefs.h"

// Gives the Win32 point, size and rectangle structures inline arithmetic without adding data, so
// the objects can go wherever Win32 expects the plain structures. What an operator on a rectangle
// does depends on the operand: a point or size moves it, while a rectangle pointer grows or
// shrinks its sides. Most rectangle changes come down to SetRect, OffsetRect and the four-argument
// InflateRect. The set operations compute in local copies first, so the target may also be an
// input. CSize and CPoint name each other and CRect in their operators, so those bodies follow at
// the end, where the classes are complete.
class CSize;
class CPoint;
class CRect;

class CSize : public tagSIZE {
 public:
  CSize() { cx = cy = 0; }
  CSize(int initCX, int initCY) {
    cx = initCX;
    cy = initCY;
  }
  // Not explicit, so a plain SIZE converts silently wherever a CSize is expected; the POINT and
  // packed forms below convert the same way.
  CSize(SIZE initSize) {
    cx = initSize.cx;
    cy = initSize.cy;
  }
  CSize(POINT initPt) {
    cx = initPt.x;
    cy = initPt.y;
  }
  // Packed as by GetTextExtent: signed width in the low word, height high.
  CSize(DWORD dwSize) {
    // The cast to short restores the sign that LOWORD and HIWORD drop: 0xFFFE0003 gives cx 3 and
    // cy -2, not 65534.
    cx = (short)LOWORD(dwSize);
    cy = (short)HIWORD(dwSize);
  }

  BOOL operator==(SIZE size) const { return cx == size.cx && cy == size.cy; }
  BOOL operator!=(SIZE size) const { return !(*this == size); }
  // Returns nothing, so the compound operators cannot be chained or used inside a larger
  // expression.
  void operator+=(SIZE size) {
    cx += size.cx;
    cy += size.cy;
  }
  void operator-=(SIZE size) {
    cx -= size.cx;
    cy -= size.cy;
  }
  void SetSize(int CX, int CY) {
    cx = CX;
    cy = CY;
  }

  CSize operator+(SIZE size) const { return CSize(cx + size.cx, cy + size.cy); }
  CSize operator-(SIZE size) const { return CSize(cx - size.cx, cy - size.cy); }
  CSize operator-() const { return CSize(-cx, -cy); }
  inline CPoint operator+(POINT point) const;
  inline CPoint operator-(POINT point) const;
  inline CRect operator+(const RECT* lpRect) const;
  inline CRect operator-(const RECT* lpRect) const;
};

class CPoint : public tagPOINT {
 public:
  CPoint() { x = y = 0; }
  CPoint(int initX, int initY) {
    x = initX;
    y = initY;
  }
  CPoint(POINT initPt) {
    x = initPt.x;
    y = initPt.y;
  }
  CPoint(SIZE initSize) {
    x = initSize.cx;
    y = initSize.cy;
  }
  // Packed as in mouse messages: signed x in the low word, y in the high.
  CPoint(LPARAM dwPoint) {
    // The sign matters on screens left of or above the primary one: 0x0005FFF6 gives x -10 and y
    // 5. Without the cast, x would be 65526.
    x = (short)LOWORD(dwPoint);
    y = (short)HIWORD(dwPoint);
  }

  void Offset(int xOffset, int yOffset) {
    x += xOffset;
    y += yOffset;
  }
  void Offset(POINT point) { Offset(point.x, point.y); }
  void Offset(SIZE size) { Offset(size.cx, size.cy); }
  void SetPoint(int X, int Y) {
    x = X;
    y = Y;
  }

  BOOL operator==(POINT point) const { return x == point.x && y == point.y; }
  BOOL operator!=(POINT point) const { return !(*this == point); }
  void operator+=(SIZE size) { Offset(size); }
  void operator-=(SIZE size) { Offset(-size.cx, -size.cy); }
  void operator+=(POINT point) { Offset(point); }
  void operator-=(POINT point) { Offset(-point.x, -point.y); }

  CPoint operator+(SIZE size) const { return CPoint(x + size.cx, y + size.cy); }
  CPoint operator-(SIZE size) const { return CPoint(x - size.cx, y - size.cy); }
  CPoint operator-() const { return CPoint(-x, -y); }
  CPoint operator+(POINT point) const { return CPoint(x + point.x, y + point.y); }
  // The difference of two points is a distance, hence a CSize: (10,20) - (4,5) gives 6 by 15.
  // Subtracting a SIZE instead gives another point.
  CSize operator-(POINT point) const { return CSize(x - point.x, y - point.y); }
  inline CRect operator+(const RECT* lpRect) const;
  inline CRect operator-(const RECT* lpRect) const;
};

class CRect : public tagRECT {
 public:
  CRect() { left = top = right = bottom = 0; }
  // The corners are stored as given, without ordering them. With l greater than r the width is
  // negative and the rectangle counts as empty until NormalizeRect is called.
  CRect(int l, int t, int r, int b) { SetRect(l, t, r, b); }
  CRect(const RECT& srcRect) { CopyRect(&srcRect); }
  // NULL is accepted and gives the all-zero rectangle, through CopyRect. The set operations below
  // rely on this for NULL inputs.
  CRect(LPCRECT lpSrcRect) { CopyRect(lpSrcRect); }
  CRect(POINT point, SIZE size) { SetRect(point.x, point.y, point.x + size.cx, point.y + size.cy); }
  CRect(POINT topLeft, POINT bottomRight) { SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y); }

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(right - left, bottom - top); }
  // Views left and top in place as a point, which works because RECT stores them next to each
  // other in the order of POINT. Writing through the reference moves this corner alone and so
  // changes the size.
  CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
  CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
  const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
  const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
  // Integer division rounds toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  void SwapLeftRight() {
    LONG t = left;
    left = right;
    right = t;
  }

  // Yields the address of this object, so a Win32 call that takes an LPRECT writes straight into
  // it.
  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }

  BOOL IsRectEmpty() const { return right <= left || bottom <= top; }
  // Stricter than IsRectEmpty: 5,5,5,5 is empty but not null.
  BOOL IsRectNull() const { return left == 0 && right == 0 && top == 0 && bottom == 0; }
  // Right and bottom are excluded: 0,0,10,10 contains (9,9) but not (10,10). An inverted rectangle
  // contains no point.
  BOOL PtInRect(POINT point) const { return point.x >= left && point.x < right && point.y >= top && point.y < bottom; }

  void SetRect(int x1, int y1, int x2, int y2) {
    left = x1;
    top = y1;
    right = x2;
    bottom = y2;
  }
  void SetRect(POINT topLeft, POINT bottomRight) { SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y); }
  void SetRectEmpty() { left = top = right = bottom = 0; }
  void CopyRect(LPCRECT lpSrcRect) {
    if (lpSrcRect == NULL) {
      SetRectEmpty();
      return;
    }
    SetRect(lpSrcRect->left, lpSrcRect->top, lpSrcRect->right, lpSrcRect->bottom);
  }
  // Compares coordinates, not areas, so two empty rectangles at different places are unequal. NULL
  // equals nothing.
  BOOL EqualRect(LPCRECT lpRect) const {
    return lpRect != NULL && left == lpRect->left && top == lpRect->top && right == lpRect->right &&
           bottom == lpRect->bottom;
  }

  // Moves both opposite sides, so the width grows by twice x: 10,10,20,20 inflated by 2,3 becomes
  // 8,7,22,23.
  void InflateRect(int x, int y) { InflateRect(x, y, x, y); }
  void InflateRect(SIZE size) { InflateRect(size.cx, size.cy); }
  // The fields of lpRect are amounts for each side, not a position. It must not be NULL, unlike in
  // CopyRect.
  void InflateRect(LPCRECT lpRect) { InflateRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
  void InflateRect(int l, int t, int r, int b) {
    left -= l;
    top -= t;
    right += r;
    bottom += b;
  }
  // Nothing stops at zero: a width of 10 deflated by 6 becomes -2, which IsRectEmpty reports as
  // empty.
  void DeflateRect(int x, int y) { InflateRect(-x, -y); }
  void DeflateRect(SIZE size) { InflateRect(-size.cx, -size.cy); }
  void DeflateRect(LPCRECT lpRect) { DeflateRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
  void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }

  void OffsetRect(int x, int y) {
    left += x;
    right += x;
    top += y;
    bottom += y;
  }
  void OffsetRect(POINT point) { OffsetRect(point.x, point.y); }
  void OffsetRect(SIZE size) { OffsetRect(size.cx, size.cy); }
  void MoveToX(int x) {
    // Width() reads the old left, so right must be set first. Moving 10..30 to 5 gives right 20 +
    // 5 = 25, then left 5; in the other order the width would change.
    right = Width() + x;
    left = x;
  }
  void MoveToY(int y) {
    bottom = Height() + y;
    top = y;
  }
  void MoveToXY(int x, int y) {
    MoveToX(x);
    MoveToY(y);
  }
  void MoveToXY(POINT point) { MoveToXY(point.x, point.y); }

  // Makes right >= left and bottom >= top by swapping.
  void NormalizeRect() {
    LONG t;
    if (left > right) {
      t = left;
      left = right;
      right = t;
    }
    if (top > bottom) {
      t = top;
      top = bottom;
      bottom = t;
    }
  }

  // Intersection of two rectangles; empty (all zero) and FALSE when they do
  // not overlap.
  BOOL IntersectRect(LPCRECT lpRect1, LPCRECT lpRect2) {
    // Copies come first because operator&= passes this object as both input and target.
    CRect r(lpRect1);
    CRect r2(lpRect2);
    // The larger left and top with the smaller right and bottom: 0,0,10,10 and 5,5,20,20 give
    // 5,5,10,10. Rectangles that merely touch give equal edges, which the test below treats as
    // empty.
    r.SetRect(r.left > r2.left ? r.left : r2.left, r.top > r2.top ? r.top : r2.top,
              r.right < r2.right ? r.right : r2.right, r.bottom < r2.bottom ? r.bottom : r2.bottom);
    if (CRect(lpRect1).IsRectEmpty() || r2.IsRectEmpty() || r.IsRectEmpty()) {
      SetRectEmpty();
      return FALSE;
    }
    *this = r;
    return TRUE;
  }
  // Smallest rectangle holding both; an empty one does not count. FALSE
  // (and all zero) when both are empty.
  BOOL UnionRect(LPCRECT lpRect1, LPCRECT lpRect2) {
    CRect r1(lpRect1);
    CRect r2(lpRect2);
    // Empty inputs are dealt with first; otherwise their coordinates would stretch the result
    // toward a place that holds no area.
    if (r1.IsRectEmpty()) {
      if (r2.IsRectEmpty()) {
        SetRectEmpty();
        return FALSE;
      }
      *this = r2;
      return TRUE;
    }
    if (r2.IsRectEmpty()) {
      *this = r1;
      return TRUE;
    }
    // The result can cover area that is in neither input: 0,0,10,10 with 20,5,30,40 gives
    // 0,0,30,40.
    SetRect(r1.left < r2.left ? r1.left : r2.left, r1.top < r2.top ? r1.top : r2.top,
            r1.right > r2.right ? r1.right : r2.right, r1.bottom > r2.bottom ? r1.bottom : r2.bottom);
    return TRUE;
  }
  // lpRectSrc1 less lpRectSrc2 when that leaves a rectangle (the second
  // covers a whole side of the first); otherwise lpRectSrc1 unchanged.
  // FALSE when the result is empty.
  BOOL SubtractRect(LPCRECT lpRectSrc1, LPCRECT lpRectSrc2) {
    CRect r(lpRectSrc1);
    if (r.IsRectEmpty()) {
      SetRectEmpty();
      return FALSE;
    }
    CRect cut;
    // Works with the overlap and not with the second rectangle itself, so a second rectangle that
    // extends past the first still compares equal at the edges. With no overlap the first is
    // returned whole.
    if (cut.IntersectRect(r, lpRectSrc2)) {
      if (cut.EqualRect(r)) {
        SetRectEmpty();
        return FALSE;
      }
      // The overlap spans the full height, so a strip at the left or right can go: 0,0,100,50 less
      // 0,0,30,50 leaves 30,0,100,50. A strip in the middle would leave two pieces, so nothing is
      // cut.
      if (cut.top == r.top && cut.bottom == r.bottom) {
        if (cut.left == r.left) {
          r.left = cut.right;
        } else if (cut.right == r.right) {
          r.right = cut.left;
        }
      } else if (cut.left == r.left && cut.right == r.right) {
        // The same for full width: 0,0,100,50 less -10,-5,200,20 overlaps in 0,0,100,20 and leaves
        // 0,20,100,50.
        if (cut.top == r.top) {
          r.top = cut.bottom;
        } else if (cut.bottom == r.bottom) {
          r.bottom = cut.top;
        }
      }
    }
    *this = r;
    return TRUE;
  }

  // Handles a plain RECT and returns nothing, so it cannot be chained. Assigning one CRect to
  // another uses the implicit copy assignment instead.
  void operator=(const RECT& srcRect) { CopyRect(&srcRect); }
  BOOL operator==(const RECT& rect) const { return EqualRect(&rect); }
  BOOL operator!=(const RECT& rect) const { return !EqualRect(&rect); }
  void operator+=(POINT point) { OffsetRect(point); }
  void operator+=(SIZE size) { OffsetRect(size); }
  // A pointer operand inflates by the amounts in its fields, whereas the point and size forms
  // above move the rectangle.
  void operator+=(LPCRECT lpRect) { InflateRect(lpRect); }
  void operator-=(POINT point) { OffsetRect(-point.x, -point.y); }
  void operator-=(SIZE size) { OffsetRect(-size.cx, -size.cy); }
  void operator-=(LPCRECT lpRect) { DeflateRect(lpRect); }
  void operator&=(const RECT& rect) { IntersectRect(this, &rect); }
  void operator|=(const RECT& rect) { UnionRect(this, &rect); }

  CRect operator+(POINT point) const {
    CRect r(*this);
    r.OffsetRect(point);
    return r;
  }
  CRect operator-(POINT point) const {
    CRect r(*this);
    r.OffsetRect(-point.x, -point.y);
    return r;
  }
  CRect operator+(SIZE size) const {
    CRect r(*this);
    r.OffsetRect(size);
    return r;
  }
  CRect operator-(SIZE size) const {
    CRect r(*this);
    r.OffsetRect(-size.cx, -size.cy);
    return r;
  }
  CRect operator+(LPCRECT lpRect) const {
    CRect r(*this);
    r.InflateRect(lpRect);
    return r;
  }
  CRect operator-(LPCRECT lpRect) const {
    CRect r(*this);
    r.DeflateRect(lpRect);
    return r;
  }
  CRect operator&(const RECT& rect2) const {
    CRect r;
    r.IntersectRect(this, &rect2);
    return r;
  }
  CRect operator|(const RECT& rect2) const {
    CRect r;
    r.UnionRect(this, &rect2);
    return r;
  }
  // Scales every coordinate by nMultiplier / nDivisor, rounded.
  CRect MulDiv(int nMultiplier, int nDivisor) const {
    // The :: is needed because this member hides the Win32 function of the same name. Edges are
    // rounded one by one, so a size can shift: edges 1 and 2 scaled by 1/2 both become 1. A zero
    // divisor makes each coordinate -1.
    return CRect(::MulDiv(left, nMultiplier, nDivisor), ::MulDiv(top, nMultiplier, nDivisor),
                 ::MulDiv(right, nMultiplier, nDivisor), ::MulDiv(bottom, nMultiplier, nDivisor));
  }
};

inline CPoint CSize::operator+(POINT point) const { return CPoint(cx + point.x, cy + point.y); }
inline CPoint CSize::operator-(POINT point) const { return CPoint(cx - point.x, cy - point.y); }
inline CRect CSize::operator+(const RECT* lpRect) const { return CRect(lpRect) + *this; }
// Moves the rectangle back by the size, despite the order of the operands: size 3,4 minus
// 10,10,20,20 gives 7,6,17,16.
inline CRect CSize::operator-(const RECT* lpRect) const { return CRect(lpRect) - *this; }
inline CRect CPoint::operator+(const RECT* lpRect) const { return CRect(lpRect) + *this; }
inline CRect CPoint::operator-(const RECT* lpRect) const { return CRect(lpRect) - *this; }

// The casts in TopLeft and BottomRight and the passing of these objects to Win32 depend on equal
// layouts. Adding a data member or a virtual function to one of the classes stops the build here.
static_assert(sizeof(CPoint) == sizeof(POINT) && sizeof(CSize) == sizeof(SIZE) && sizeof(CRect) == sizeof(RECT),
              "the geometry classes add no data to the Win32 structures");
