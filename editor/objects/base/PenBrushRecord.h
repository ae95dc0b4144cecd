// The pen and brush as layout objects and settings panels store them: pen
// style, width x, width y, colour, then brush style, colour and hatch, each
// as a 32-bit value.
#pragma once

#include "platform/framework/include/framework.h"

inline void StorePenBrush(CArchive& ar, const LOGPEN& pen, const LOGBRUSH& brush) {
  ar << (DWORD)pen.lopnStyle << (LONG)pen.lopnWidth.x << (LONG)pen.lopnWidth.y << (DWORD)pen.lopnColor;
  ar << (DWORD)brush.lbStyle << (DWORD)brush.lbColor << (DWORD)brush.lbHatch;
}

inline void LoadPenBrush(CArchive& ar, LOGPEN& pen, LOGBRUSH& brush) {
  DWORD dwStyle, dwColor, dwHatch;
  LONG cx, cy;
  ar >> dwStyle >> cx >> cy >> dwColor;
  pen.lopnStyle = dwStyle;
  pen.lopnWidth.x = cx;
  pen.lopnWidth.y = cy;
  pen.lopnColor = dwColor;
  ar >> dwStyle >> dwColor >> dwHatch;
  brush.lbStyle = dwStyle;
  brush.lbColor = dwColor;
  brush.lbHatch = (ULONG_PTR)dwHatch;
}
