#include "editor/objects/image/BkgrThemeHelpers.h"

#include "bkgrtheme/WxBkgr2.h"

namespace {

// Applied in this order: a later inch text is part of an earlier one.
const char* const kMetricNames[][2] = {
    {"2-3/7\"", "62 mm"}, {"1-1/4\"", "3 cm"}, {"1-1/7\"", "29 mm"}, {"10/11\"", "23 mm"},
    {"1/2\"", "12 mm"},   {"4\"", "102 mm"},   {"2\"", "5 cm"},      {"1\"", "24 mm"},
};

bool ReadRect(BOOL(__cdecl* pfnRead)(int, int*), int nTheme, RECT* pRect) {
  int r[4] = {0, 0, 0, 0};
  if (!pfnRead(nTheme, r)) return false;
  SetRect(pRect, r[0], r[1], r[2], r[3]);
  return true;
}

}  // namespace

CString GetBkgrThemeName(int nTheme, BOOL bMetric) {
  char szName[260] = {0};
  if (!BkgrTheme_GetText(nTheme, szName, sizeof(szName))) return CString();
  szName[259] = '\0';
  CString strName(szName);
  if (bMetric) {
    for (const auto& pair : kMetricNames) strName.Replace(pair[0], pair[1]);
  }
  return strName;
}

int GetBkgrThemeFlags(int nTheme, BKGR_THEME_LAYOUT* pLayout) {
  int nFlags = BkgrTheme_GetThemeFlag(nTheme);
  if (pLayout != NULL) {
    pLayout->nOrientation = nFlags & 0xF;
    pLayout->nContinuous = nFlags & 0x1000;
    pLayout->nSheetBound = nFlags & 0x2000;
  }
  return nFlags;
}

CPoint GetBkgrThemeDrawOrigin(int nTheme) {
  RECT rc;
  if (!ReadRect(BkgrTheme_GetDrawRect, nTheme, &rc)) return CPoint(0, 0);
  return CPoint(rc.left, rc.top);
}

CPoint GetBkgrThemeInsideOffset(int nTheme, const RECT& rcLabel) {
  RECT rcInside;
  if (!ReadRect(BkgrTheme_GetInsideRect, nTheme, &rcInside)) return CPoint(0, 0);
  int nFlags = BkgrTheme_GetThemeFlag(nTheme);
  int w = rcLabel.right - rcLabel.left;
  int h = rcLabel.bottom - rcLabel.top;
  int x = 0, y = 0;
  if (nFlags & 0x10)
    x = (rcInside.right - w - rcInside.left) / 2;
  else if (nFlags & 0x20)
    x = rcInside.right - w - rcInside.left;
  if (nFlags & 0x100)
    y = (rcInside.bottom - rcInside.top - h) / 2;
  else if (nFlags & 0x200)
    y = rcInside.bottom - rcInside.top - h;
  if (x < 0 || y < 0) {
    // The label is larger than the inside area: keep it within the picture.
    RECT rcDraw;
    if (!ReadRect(BkgrTheme_GetDrawRect, nTheme, &rcDraw)) SetRectEmpty(&rcDraw);
    if (x < rcDraw.left) x = rcDraw.left;
    if (y < rcDraw.top) y = rcDraw.top;
  }
  return CPoint(x, y);
}
