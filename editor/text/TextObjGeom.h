// Geometry shared by the text object's layout, drawing and resizing: points
// and rectangles turned into writing terms (along the lines, across them)
// and back, and the desktop context the layout measures with.
#pragma once

#include <windows.h>

#include <algorithm>

#include "editor/text/TextMeasureCache.h"

// Writing terms of writing angle d (0, 90, 180, 270): along grows in the
// writing direction, across from the first line towards the last.
inline POINT TextToLocal(POINT pt, int d) {
  switch (d) {
    case 90:
      return POINT{pt.y, -pt.x};
    case 180:
      return POINT{-pt.x, -pt.y};
    case 270:
      return POINT{-pt.y, pt.x};
    default:
      return pt;
  }
}

inline POINT TextFromLocal(POINT pt, int d) {
  switch (d) {
    case 90:
      return POINT{-pt.y, pt.x};
    case 180:
      return POINT{-pt.x, -pt.y};
    case 270:
      return POINT{pt.y, -pt.x};
    default:
      return pt;
  }
}

// left/right: along start/end; top/bottom: first/last line edge.
inline RECT TextRectToLocal(const RECT& rc, int d) {
  POINT a = TextToLocal(POINT{rc.left, rc.top}, d), b = TextToLocal(POINT{rc.right, rc.bottom}, d);
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

inline RECT TextRectFromLocal(const RECT& rc, int d) {
  POINT a = TextFromLocal(POINT{rc.left, rc.top}, d), b = TextFromLocal(POINT{rc.right, rc.bottom}, d);
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// An extent below 2 counts as 1.
inline int TextExtent(int n) { return n < 2 ? 1 : n; }

// A client context of the desktop window in MM_TEXT: the layout measures
// with the screen.
class CTextMeasureDC {
 public:
  // The kept display DC of this thread, or else the screen's DC.
  CTextMeasureDC() : m_hDC(GetKeptMeasureDC()), m_bKept(m_hDC != NULL) {
    if (!m_bKept) m_hDC = ::GetDC(NULL);
    if (m_hDC) {
      m_dc.Attach(m_hDC);
      m_dc.SetMapMode(MM_TEXT);
    }
  }
  ~CTextMeasureDC() {
    if (m_hDC) {
      m_dc.Detach();
      if (m_bKept)
        ReleaseKeptMeasureDC(m_hDC);
      else
        ::ReleaseDC(NULL, m_hDC);
    }
  }
  CTextMeasureDC(const CTextMeasureDC&) = delete;
  void operator=(const CTextMeasureDC&) = delete;
  CDC* Get() { return m_hDC ? &m_dc : NULL; }

 private:
  HDC m_hDC;
  BOOL m_bKept;
  CDC m_dc;
};
