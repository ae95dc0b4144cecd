// Cut lines of long labels. A page's CCutline holds the cut positions the
// user placed along the label length plus an optional repeat interval; from
// them it derives the effective cuts, the rectangles of the pieces, the clip
// region used while printing the background and the answers the view needs
// to draw and drag cut lines. All positions are layout units (1/720 inch),
// measured along the label length: page x, or page y when the sheet's
// orientation flag says the length runs down the page.
#pragma once

#include <windows.h>

#include "platform/framework/include/framework.h"
#include "platform/wxres42/resource.h"

class CWxDoc;
class CLayoutSheet;

class CCutline : public CObject {
  DECLARE_SERIAL(CCutline)
 public:
  CCutline();
  virtual ~CCutline();

  void SetDocument(CWxDoc* pDoc) { m_pDocument = pDoc; }
  CWxDoc* GetDocument() const { return m_pDocument; }
  // Interval, user positions, effective positions and document of pSrc.
  void CopyFrom(const CCutline& src);

  // Repeat interval (DWORD), then the user positions (count + DWORDs).
  void Serialize(CArchive& ar) override;

  // Rebuilds the effective cuts from the user positions and the interval.
  void Recalculate();

  // Minimum distance between two cuts, D.
  int GetMinCutDistance() const;
  // Range [lo, hi] along the length where a cut may lie.
  void GetCutSpan(int* pLo, int* pHi) const;

  int GetCutCount(BOOL bPrintableOnly) const;
  int GetPosition(int nIndex) const;
  BOOL IsIntervalCut(int nIndex) const;

  void GetPrintablePartRect(int nIndex, RECT* pRect, BOOL bPrintableOnly) const;
  void GetPartRect(int nIndex, RECT* pRect, BOOL bPrintableOnly) const;

  // Restricts the DC's clipping to the printable pieces; the number of
  // pieces, 0 when there is no cut.
  int Draw(CDC* pDC);
  void GetCutArea(RECT* pRect) const;
  // Appends the counted positions in device units; answers the count.
  int GetDevicePositions(CDWordArray& positions, CDC* pDC, BOOL bLandscape) const;
  // 0 none, 1 a user cut, 2 an interval cut within the tolerance.
  int HitTest(POINT pt, BOOL bLandscape, int nTolerance) const;

  BOOL AddCut(int x, int y);
  BOOL RemoveCutAt(int x, int y);
  BOOL MoveCut(int xNew, int yNew, int xOld, int yOld);
  // Index of the user position within D div 2 (inclusive) of pos, -1 none.
  int FindUserCut(int nPos) const;
  // Page and printable rectangles of the layout; bAutoLength lets a label
  // of automatic length end where its fitted layout ends.
  BOOL GetLayoutRects(RECT* pPage, RECT* pPrintable, BOOL bAutoLength) const;
  // TRUE when the length runs along page y (the sheet's orientation flag).
  BOOL IsLandscape() const;
  // The sheet the rules read (the document's current page), or null.
  CLayoutSheet* GetSheet() const;

  int GetInterval() const { return m_nInterval; }
  void SetInterval(int n) { m_nInterval = n; }
  int GetUserCount() const { return (int)m_user.GetSize(); }
  int GetUserPosition(int i) const { return (int)(INT32)m_user[i]; }

  // Fields, in order.
  INT32 m_nInterval;    // 0: no repeated cuts
  CDWordArray m_user;   // user positions, ascending (INT32 values)
  CDWordArray m_cuts;   // effective positions, derived, never stored
  CWxDoc* m_pDocument;  // not owned

 private:
  int AlongOf(int x, int y) const { return IsLandscape() ? y : x; }
  void ShowTooClose() const;
  CCutline(const CCutline&) = delete;
  CCutline& operator=(const CCutline&) = delete;
};

// TRUE when the document's current page has a tape sheet whose media
// attributes have neither 0x08 nor 0x10.
BOOL AreCutLinesAvailable(CWxDoc* pDoc);
