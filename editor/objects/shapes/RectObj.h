// Rectangle and wave-line objects. CRectObj is a rectangle, a rounded
// rectangle or an ellipse; CSineObj one period of a sine wave or a circular
// arc laid across its rectangle. Both draw their outline through
// CShapePainter.
#pragma once

#include "editor/objects/base/WxObj.h"

enum { WXRECT_RECTANGLE = 0, WXRECT_ROUNDRECT = 1, WXRECT_ELLIPSE = 2 };
enum { WXWAVE_SINE = 0, WXWAVE_ARC = 1 };
// Handle mode in which the wave line shows its level handles.
enum { WXHANDLE_SHAPE_MODE = 2 };

class CRectObj : public CWxObj {
  DECLARE_SERIAL(CRectObj)
 public:
  CRectObj();
  explicit CRectObj(const RECT& rect);
  virtual ~CRectObj();

  void CopyFrom(const CRectObj& src);
  virtual void Serialize(CArchive& ar);

  // bReset: both corners min(width, height) / 4; otherwise each corner is
  // clamped to 1..the rectangle's extent.
  void SetRoundCorners(BOOL bReset);
  void DrawShape(CDC* pDC, const RECT& rect, UINT nFlags);
  void DrawFillTexture(CDC* pDC, UINT nFlags);

  virtual void GetHandlePoint(POINT& pt, int nHandle, int nMode);
  virtual int GetHandleCount(int nMode);
  virtual BOOL Intersects(const RECT& rect);
  virtual BOOL MoveHandleTo(int nHandle, int x, int y, int nMode);
  virtual void GetTypeName(CString& strName);
  virtual CWxObj* Clone();
  virtual void Draw(CDC* pDC, UINT nFlags);
  virtual BOOL DrawDragOutline(CDC* pDC, const RECT& rect);
  virtual BOOL TrackHandle(CDC* pDC, int nHandle, int x, int y, int nMode, RECT* pRect);
  virtual BOOL SetRect(const RECT& rect);
  virtual BOOL Rotate(int nAngle);
  virtual UINT ImportLegacyRecord(CFile* pFile, int nVersion, const BYTE* pPageRecord);

  int m_nShape;
  int m_nCornerWidth;
  int m_nCornerHeight;

 private:
  CRectObj(const CRectObj&) = delete;
  void operator=(const CRectObj&) = delete;
};

class CSineObj : public CWxObj {
  DECLARE_SERIAL(CSineObj)
 public:
  CSineObj();
  explicit CSineObj(const RECT& rect);
  virtual ~CSineObj();

  void CopyFrom(const CSineObj& src);
  virtual void Serialize(CArchive& ar);

  // The 100 points of the wave in the rectangle; answers 100.
  int ComputePoints(POINT* pPoints, const RECT& rect) const;
  void DrawShape(CDC* pDC, const RECT& rect, UINT nFlags);
  // The level (0-100) of a point, measured from the reference edge.
  int LevelFromPoint(POINT pt) const;
  // The strip the wave sweeps, clipped to the object's rectangle.
  RECT GetBand() const;
  // The sizing cursor of the level handles for the angle.
  HCURSOR GetLevelCursor() const;

  virtual void GetHandlePoint(POINT& pt, int nHandle, int nMode);
  virtual int GetHandleCount(int nMode);
  virtual BOOL Intersects(const RECT& rect);
  virtual BOOL MoveHandleTo(int nHandle, int x, int y, int nMode);
  virtual DWORD GetAttributeCaps(DWORD dwMask);
  virtual CWxObj* Clone();
  virtual void Draw(CDC* pDC, UINT nFlags);
  virtual BOOL DrawDragOutline(CDC* pDC, const RECT& rect);
  virtual int QueryInfo(int nCode, LPARAM lParam, void* pOut);

  int m_nWaveKind;
  int m_nBaseLevel;
  int m_nPeakLevel;

 private:
  CSineObj(const CSineObj&) = delete;
  void operator=(const CSineObj&) = delete;
};
