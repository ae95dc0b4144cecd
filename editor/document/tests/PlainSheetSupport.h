// A plain layout sheet for the document tests and the benchmarks that set
// up labels: header only, so that programs outside the test executables
// (the benchmarks) take it in as well.
#pragma once

#include <windows.h>

#include "editor/document/LayoutSheet.h"

// Makes the sheet a plain portrait label of nWidth x nLength (0.1 mm) with
// no margins: kind 0, a fixed length, no ink paper, theme or media
// attributes, one copy.
inline void MakePlainSheet(CLayoutSheet* pSheet, int nWidth, int nLength) {
  pSheet->m_wKind = 0;
  pSheet->m_bPortrait = TRUE;
  pSheet->m_bAutoLength = FALSE;
  pSheet->m_bInkPaper = FALSE;
  pSheet->m_nTheme = 0;
  pSheet->m_dwMediaAttributes = 0;
  pSheet->m_nCopies = 1;
  pSheet->m_nWidth = nWidth;
  pSheet->m_nLength = nLength;
  ::SetRect(&pSheet->m_rcMargins, 0, 0, 0, 0);
}
