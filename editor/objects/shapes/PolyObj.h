// The polygon object: a closed filled polygon, an open polyline or a straight
// line of two points. The points live in a reference rectangle of their own
// and are mapped onto the object's rectangle whenever they are drawn or hit
// tested, so moving and resizing never touches them.
#pragma once

#include "editor/objects/base/WxObj.h"

enum { WXPOLY_POLYGON = 0, WXPOLY_POLYLINE = 1, WXPOLY_LINE = 2 };

// Maps points from the source rectangle onto the destination rectangle with
// MulDiv; a source flat in x or y puts the points on the destination's centre
// in that axis. Nothing happens when the rectangles are equal.
void MapPoints(POINT* pPoints, int nCount, const RECT& rcDest, const RECT& rcSrc);
// Whether the rectangle meets the band of half-thickness a round segment AB.
BOOL SegmentHit(const RECT& rect, POINT a, POINT b, int a2);

class CPolyObj : public CWxObj {
  DECLARE_SERIAL(CPolyObj)
 public:
  CPolyObj();
  explicit CPolyObj(const RECT& rect);
  virtual ~CPolyObj();

  // Kind, points, reference rectangle, then the base attributes.
  void CopyFrom(const CPolyObj& src);
  virtual void Serialize(CArchive& ar);

  // Appends a point given in object coordinates (see the .cpp).
  void AddPoint(POINT pt, CView* pView, BOOL bMerge);
  // Shortens the list to n points (never below 2); answers the new count.
  int SetPointCount(int n);
  BOOL RecalcBounds(BOOL bAdjust);
  void ObjectToReference(POINT* pPoints, int nCount) const;
  void ReferenceToObject(POINT* pPoints, int nCount) const;
  void DrawShape(CDC* pDC, const RECT& rect, UINT nFlags);
  void DrawFillTexture(CDC* pDC, UINT nFlags);
  // Whether handles are the points: always for a line, in point mode (2)
  // for polygons and polylines.
  BOOL HasPointHandles(int nMode) const;

  // ---- Overridden slots ----
  virtual void GetHandlePoint(POINT& pt, int nHandle, int nMode);
  virtual int GetHandleCount(int nMode);
  virtual HCURSOR GetHandleCursor(int nHandle);
  // The cursor of a point handle in the given mode.
  HCURSOR GetPointHandleCursor(int nHandle, int nMode);
  virtual BOOL Intersects(const RECT& rect);
  virtual BOOL MoveHandleTo(int nHandle, int x, int y, int nMode);
  virtual void CalcHandleDrag(POINT& ptOut, int nHandle, POINT pt, int nHandleMode, const RECT& rcStart);
  virtual void GetTypeName(CString& strName);
  virtual DWORD GetAttributeCaps(DWORD dwMask);
  virtual CWxObj* Clone();
  virtual void Draw(CDC* pDC, UINT nFlags);
  virtual BOOL DrawDragOutline(CDC* pDC, const RECT& rect);
  virtual BOOL SetRect(const RECT& rect);
  virtual BOOL EditProperties();
  virtual BOOL Rotate(int nAngle);
  virtual void Invalidate(CView* pView);
  virtual int QueryInfo(int nCode, LPARAM lParam, void* pOut);
  virtual UINT ImportLegacyRecord(CFile* pFile, int nVersion, const BYTE* pPageRecord);

  // Older multi-part polylines: one polyline per part, appended to pList
  // and attached to the document; answers the number made (0 on a short
  // read or fewer than 2 entries).
  static int ImportLegacyPolylines(CFile* pFile, int nVersion, const BYTE* pPageRecord, CWxDoc* pDoc, CObList* pList);

  int m_nPolyKind;
  int m_nPoints;
  int m_nCapacity;
  POINT* m_pPoints;
  RECT m_rcRef;

 private:
  // Makes room for at least nCapacity points, keeping the current ones.
  void Reserve(int nCapacity);
  CPolyObj(const CPolyObj&) = delete;
  void operator=(const CPolyObj&) = delete;
};
