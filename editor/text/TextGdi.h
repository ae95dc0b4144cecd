// Scope objects of the text engine's GDI work: a saved device-context state,
// an object selected for a scope, and owned fonts, pens, brushes, bitmaps
// and memory contexts. Each frees or restores what it holds on every path.
#pragma once

#include <windows.h>

// Each of the three colour bytes inverted (the reverse effect's ink).
inline COLORREF ComplementColor(COLORREF cr) {
  return RGB(255 - GetRValue(cr), 255 - GetGValue(cr), 255 - GetBValue(cr));
}

// SaveDC / RestoreDC.
class CTextDCSave {
 public:
  explicit CTextDCSave(HDC hDC) : m_hDC(hDC), m_nSaved(hDC ? ::SaveDC(hDC) : 0) {}
  ~CTextDCSave() {
    if (m_nSaved) ::RestoreDC(m_hDC, m_nSaved);
  }
  CTextDCSave(const CTextDCSave&) = delete;
  void operator=(const CTextDCSave&) = delete;

 private:
  HDC m_hDC;
  int m_nSaved;
};

// SaveDC on the first change a measurement makes, RestoreDC at its end: a
// measurement that finds everything it needs kept changes nothing.
class CTextLazyDCSave {
 public:
  explicit CTextLazyDCSave(HDC hDC) : m_hDC(hDC), m_nSaved(0) {}
  ~CTextLazyDCSave() {
    if (m_nSaved) ::RestoreDC(m_hDC, m_nSaved);
  }
  void Save() {
    if (m_nSaved == 0 && m_hDC != NULL) m_nSaved = ::SaveDC(m_hDC);
  }
  CTextLazyDCSave(const CTextLazyDCSave&) = delete;
  void operator=(const CTextLazyDCSave&) = delete;

 private:
  HDC m_hDC;
  int m_nSaved;
};

// SelectObject and its undo.
class CTextSelect {
 public:
  CTextSelect(HDC hDC, HGDIOBJ hObj) : m_hDC(hDC), m_hOld(hDC && hObj ? ::SelectObject(hDC, hObj) : NULL) {}
  ~CTextSelect() {
    if (m_hOld) ::SelectObject(m_hDC, m_hOld);
  }
  CTextSelect(const CTextSelect&) = delete;
  void operator=(const CTextSelect&) = delete;
  // FALSE when the object could not be selected (a bitmap already selected
  // elsewhere).
  BOOL Ok() const { return m_hOld != NULL; }

 private:
  HDC m_hDC;
  HGDIOBJ m_hOld;
};

// An owned GDI object of any kind.
template <class H>
class CTextGdiObj {
 public:
  CTextGdiObj() : m_h(NULL) {}
  explicit CTextGdiObj(H h) : m_h(h) {}
  ~CTextGdiObj() { Reset(NULL); }
  CTextGdiObj(CTextGdiObj&& o) noexcept : m_h(o.m_h) { o.m_h = NULL; }
  CTextGdiObj& operator=(CTextGdiObj&& o) noexcept {
    if (this != &o) {
      Reset(o.m_h);
      o.m_h = NULL;
    }
    return *this;
  }
  CTextGdiObj(const CTextGdiObj&) = delete;
  void operator=(const CTextGdiObj&) = delete;
  void Reset(H h) {
    if (m_h) ::DeleteObject(m_h);
    m_h = h;
  }
  H Get() const { return m_h; }

 private:
  H m_h;
};

class CTextFont {
 public:
  CTextFont() {}
  explicit CTextFont(const LOGFONTA& lf) { Create(lf); }
  HFONT Create(const LOGFONTA& lf) {
    m_font.Reset(::CreateFontIndirectA(&lf));
    m_hFont = m_font.Get();
    return m_hFont;
  }
  HFONT m_hFont = NULL;

 private:
  CTextGdiObj<HFONT> m_font;
};

// An owned memory device context.
class CTextMemDC {
 public:
  explicit CTextMemDC(HDC hRef) : m_hDC(::CreateCompatibleDC(hRef)) {}
  ~CTextMemDC() {
    if (m_hDC) ::DeleteDC(m_hDC);
  }
  CTextMemDC(const CTextMemDC&) = delete;
  void operator=(const CTextMemDC&) = delete;
  HDC m_hDC;
};
