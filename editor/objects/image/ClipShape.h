// Decorative outlines from the contents-data library: crop shapes of
// pictures, frames, clip-art and make-picture shapes. CClipShape fetches one
// shape of one feature fitted to a rectangle and an angle, keeps its polygon
// records and draws them.
#pragma once

#include <windows.h>

#include "platform/framework/include/framework.h"
#include "platform/kltdata/KltData.h"

// One polygon record: n polygons, their point counts and points, and the
// colour word (red in the low byte).
class CClipPolygon : public CObject {
 public:
  CClipPolygon(const KLT_POLYGON_DESC& desc);
  virtual ~CClipPolygon();
  void Draw(CDC* pDC) const;
  void Offset(int dx, int dy);
  int GetPointCount() const;

  int m_nPolygons;
  INT32* m_pCounts;
  POINT* m_pPoints;
  DWORD m_dwColor;

 private:
  CClipPolygon(const CClipPolygon&) = delete;
  void operator=(const CClipPolygon&) = delete;
};

// Our failure hook of the library's lazy binding: called once with the path
// when the library or one of its entries cannot be had (the default shows
// nothing). Answers the previous hook.
typedef void (*PFN_CONTENTS_DATA_FAILURE)(LPCSTR lpszPath);
PFN_CONTENTS_DATA_FAILURE SetContentsDataFailureHook(PFN_CONTENTS_DATA_FAILURE pfn);
// Binds the library (once); FALSE when it or an entry is missing.
BOOL BindContentsData();
// Ordinal 1 through the binding; 0 without the library.
int ContentsDataHasFeature(int nFeature);

class CClipShape {
 public:
  explicit CClipShape(int nFeature);
  ~CClipShape();

  // Loads shape nIndex fitted to the rectangle (device units) and angle:
  // an empty rectangle clears the valid flag (0); 1, or 0 when the library
  // has no such shape.
  int LoadShape(int nIndex, const RECT& rc, int nAngle);
  void FreeRecords();
  // The record at that position; null when not valid or out of range.
  CClipPolygon* GetPolygon(int nIndex) const;
  int GetCount() const { return (int)m_records.GetCount(); }
  static RECT GetBounds(const CClipPolygon* pRecord);
  // Scales the union of all records onto the stored rectangle; 0 when the
  // union has no width or height.
  int FitToRect();

  int DrawCentered(CDC* pDC, int nIndex, const RECT& rc, int nAngle);
  int DrawColoured(CDC* pDC, int nIndex, const RECT& rc, int nMode, int nAngle, COLORREF crFirst, COLORREF crSecond);
  int DrawPair(CDC* pDC, int nFirst, int nSecond, const RECT& rc, int nAngle);
  int DrawShape(CDC* pDC, int nIndex, const RECT& rc, int nAngle, BOOL bKeepEnds);

  RECT m_rcTarget;
  CObList m_records;
  int m_bValid;
  int m_nReserved;
  double m_dGrey[3];
  int m_nFeature;

 private:
  CClipShape(const CClipShape&) = delete;
  void operator=(const CClipShape&) = delete;
  // Device rectangle and the context in text mapping mode at origin 0.
  RECT BeginDeviceDraw(CDC* pDC, const RECT& rc, int* pnSaved);
};

// A bitmap resource of the contents-data library (ids below 560 as a DIB
// section, from 560 monochrome), attached to the bitmap object; 0 when
// the library or the resource is missing.
BOOL LoadContentsBitmap(CBitmap& bitmap, UINT nId);
