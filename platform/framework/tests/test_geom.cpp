// CPoint, CSize and CRect against the Win32 rectangle functions and the
// packed-coordinate conventions.
#include "platform/framework/include/afxgeom.h"

#include <gtest/gtest.h>

namespace {

TEST(Geometry, PointAndSizeArithmetic) {
  CPoint p(10, 20);
  CSize s(3, -4);
  EXPECT_TRUE(p + s == CPoint(13, 16));
  EXPECT_TRUE(p - s == CPoint(7, 24));
  EXPECT_TRUE(p - CPoint(4, 5) == CSize(6, 15));
  EXPECT_TRUE(-p == CPoint(-10, -20));
  p += s;
  p -= CPoint(1, 1);
  EXPECT_TRUE(p == CPoint(12, 15));
  p.Offset(1, 2);
  EXPECT_TRUE(p != CPoint(12, 15));
  EXPECT_TRUE(s + CSize(1, 1) == CSize(4, -3));
  // The right operand decides nothing here: a size plus a point is a point, so the result is
  // compared as CPoint.
  EXPECT_TRUE(s + CPoint(1, 1) == CPoint(4, -3));

  // Packed coordinates are signed 16-bit halves (mouse messages, extents).
  CPoint packed((LPARAM)MAKELPARAM(-5, 7));
  // MAKELPARAM stores -5 in the low word as 0xFFFB. The constructor has to sign-extend it, since
  // zero extension would give 65531.
  EXPECT_EQ(-5, packed.x);
  EXPECT_EQ(7, packed.y);
  CSize extent((DWORD)MAKELONG(100, -2));
  EXPECT_EQ(100, extent.cx);
  EXPECT_EQ(-2, extent.cy);
}

TEST(Geometry, RectMembers) {
  CRect r(10, 20, 110, 70);
  EXPECT_EQ(100, r.Width());
  EXPECT_EQ(50, r.Height());
  EXPECT_TRUE(r.Size() == CSize(100, 50));
  EXPECT_TRUE(r.CenterPoint() == CPoint(60, 45));
  // TopLeft and BottomRight give access to the rectangle's own corners, so writing through them
  // changes r: (110, 70) plus (1, 1) becomes (111, 71).
  r.TopLeft() = CPoint(0, 0);
  r.BottomRight() += CSize(1, 1);
  EXPECT_TRUE(r == CRect(0, 0, 111, 71));
  EXPECT_TRUE(CRect(CPoint(1, 2), CSize(3, 4)) == CRect(1, 2, 4, 6));

  // Right and bottom edges lie outside.
  CRect box(0, 0, 10, 10);
  EXPECT_TRUE(box.PtInRect(CPoint(0, 9)));
  EXPECT_FALSE(box.PtInRect(CPoint(10, 5)));
  EXPECT_FALSE(box.PtInRect(CPoint(5, -1)));

  EXPECT_TRUE(CRect(5, 5, 5, 9).IsRectEmpty());
  // An inverted rectangle counts as empty too, because right 1 is not greater than left 9.
  EXPECT_TRUE(CRect(9, 5, 1, 9).IsRectEmpty());
  EXPECT_FALSE(CRect(5, 5, 5, 9).IsRectNull());
  CRect n(9, 8, 1, 2);
  n.NormalizeRect();
  EXPECT_TRUE(n == CRect(1, 2, 9, 8));
  n.SetRectEmpty();
  EXPECT_TRUE(n.IsRectNull());

  CRect g(10, 10, 20, 20);
  g.InflateRect(2, 3);
  EXPECT_TRUE(g == CRect(8, 7, 22, 23));
  // The four amounts apply to left, top, right and bottom in turn: 8+1, 7+2, 22-3 and 23-4.
  g.DeflateRect(1, 2, 3, 4);
  EXPECT_TRUE(g == CRect(9, 9, 19, 19));
  g.OffsetRect(CPoint(-9, 1));
  EXPECT_TRUE(g == CRect(0, 10, 10, 20));
  g += CSize(1, 1);
  g -= CPoint(2, 2);
  EXPECT_TRUE(g == CRect(-1, 9, 9, 19));
  CRect border(1, 1, 1, 1);
  // Adding a rectangle treats its members as margins and moves each edge outward: -1-1, 9-1, 9+1,
  // 19+1. Subtracting moves each edge inward.
  EXPECT_TRUE(g + (LPCRECT)border == CRect(-2, 8, 10, 20));
  EXPECT_TRUE(g - (LPCRECT)border == CRect(0, 10, 8, 18));
}

// Intersection, union and subtraction agree with the Win32 functions,
// empty operands included.
TEST(Geometry, RectSetOperationsMatchWin32) {
  // The list covers overlapping, disjoint, contained, all-zero and zero-width rectangles. Each is
  // paired with every one, itself included, in both orders, which matters for SubtractRect.
  const RECT rects[] = {{0, 0, 10, 10}, {5, 5, 15, 15}, {20, 20, 30, 30}, {0, 0, 0, 0},
                        {3, 3, 3, 8},   {0, 0, 10, 4},  {2, 2, 8, 8},     {-5, -5, 5, 20}};
  for (const RECT& a : rects) {
    for (const RECT& b : rects) {
      RECT expected;
      CRect mine;
      BOOL bExpected = ::IntersectRect(&expected, &a, &b);
      EXPECT_EQ(bExpected, mine.IntersectRect(&a, &b));
      EXPECT_TRUE(mine == expected);
      bExpected = ::UnionRect(&expected, &a, &b);
      EXPECT_EQ(bExpected, mine.UnionRect(&a, &b));
      EXPECT_TRUE(mine == expected);
      bExpected = ::SubtractRect(&expected, &a, &b);
      EXPECT_EQ(bExpected, mine.SubtractRect(&a, &b));
      // The rectangles are compared only when Win32 reports a non-empty difference. Otherwise only
      // the return values must agree.
      if (bExpected) {
        EXPECT_TRUE(mine == expected);
      }
    }
  }
  CRect r(0, 0, 10, 10);
  r &= CRect(5, 5, 20, 20);
  EXPECT_TRUE(r == CRect(5, 5, 10, 10));
  // The union is the bounding box of both, so it also covers area that lies in neither operand.
  r |= CRect(0, 0, 1, 1);
  EXPECT_TRUE(r == CRect(0, 0, 10, 10));
  EXPECT_TRUE((r & CRect(20, 20, 30, 30)).IsRectNull());

  // Passes as LPRECT / LPCRECT to the API.
  CRect api;
  ::SetRect(api, 1, 2, 3, 4);
  EXPECT_TRUE(::EqualRect(api, CRect(1, 2, 3, 4)));
}

}  // namespace
