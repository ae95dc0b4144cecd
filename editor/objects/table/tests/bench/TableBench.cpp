// Speed of the table layout: a 100 x 100 table with a short text in every
// cell, laid out whole (Relayout, forced and not), then one inner column
// edge dragged (the button-up move with its full relayout). Reports
// milliseconds per operation.
// The table is stored at the end and a digest of its bytes printed: runs with
// and without the kept font measurements must print the same digest.
// Usage: editor_table_bench [rounds] [columns and rows, default 100] [--no-cache]
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "editor/objects/table/TableObj.h"
#include "editor/text/FontPanel.h"
#include "editor/text/TextMeasureCache.h"
#include "editor/text/TextObj.h"
#include "editor/ui/tests/BenchClock.h"

int main(int argc, char** argv) {
  const int nRounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
  const bool bNoCache = argc > 3 && strcmp(argv[3], "--no-cache") == 0;
  if (bNoCache) SetTextMeasureCache(FALSE);
  // The text panels read their defaults through the application's profile.
  static CWinApp* s_pApp = new CWinApp("TableBench");
  (void)s_pApp;
  if (HMODULE hRes = LoadLibraryA("Wxres42.dll")) AfxSetResourceHandle(hRes);
  CFontPanel* pPanel = new CFontPanel;
  AddToPanelList(pPanel);

  const int n = argc > 2 ? std::max(2, std::min(100, atoi(argv[2]))) : 100;
  CTableObj table(RECT{0, 0, 0, 0});
  table.m_nColumns = n;
  table.m_nRows = n;
  table.LayoutEdges(1, 0, 0);
  // Cells of 0.5 x 0.25 inch, room for the texts and for dragging.
  for (int i = 1; i <= n; ++i) {
    table.m_columnEdges[i] = 360 * i;
    table.m_rowEdges[i] = 180 * i;
  }
  table.FitRectToGrid();
  table.RebuildCells();
  double t0 = Now();
  char sz[16];
  for (POSITION pos = table.GetFirstCellPosition(); pos != NULL;) {
    CTableCell* pCell = table.GetNextCell(pos);
    CTextObj* pText = pCell->CreateTextObject(FALSE, TRUE);
    sprintf(sz, "R%dC%d", (int)pCell->m_nRow, (int)pCell->m_nColumn);
    if (pText != NULL) pText->SetText(sz, 0);
  }
  double tFill = Now() - t0;

  t0 = Now();
  table.FitContents(0);
  double tFit0 = Now() - t0;
  t0 = Now();
  table.FitContents(1);
  double tFit1 = Now() - t0;
  t0 = Now();
  table.FitColumnsAndRows(1);
  double tColumns = Now() - t0;
  printf("parts: fit contents %.1f ms, align contents %.1f ms, fit columns and rows %.1f ms\n", tFit0, tFit1, tColumns);

  t0 = Now();
  for (int r = 0; r < nRounds; ++r) table.Relayout(FALSE);
  double tRelayout = (Now() - t0) / nRounds;
  t0 = Now();
  for (int r = 0; r < nRounds; ++r) table.Relayout(TRUE);
  double tForced = (Now() - t0) / nRounds;

  t0 = Now();
  for (int r = 0; r < nRounds; ++r) {
    POINT pt = table.GetEdgePoint(50, 0, 0);
    table.MoveHandleTo(9 + 50, pt.x + (r % 2 ? -40 : 40), pt.y, 0);
  }
  double tDrag = (Now() - t0) / nRounds;
  t0 = Now();
  RECT rc;
  for (int r = 0; r < nRounds; ++r) {
    POINT pt = table.GetEdgePoint(50, 0, 0);
    table.TrackHandle(NULL, 9 + 50, pt.x + 40, pt.y, 0, &rc);
  }
  double tTrack = (Now() - t0) / nRounds;

  // Every text fitted again: the whole table a little wider, so that every
  // cell's space changes.
  t0 = Now();
  RECT rcWider = table.GetNormalizedRect();
  rcWider.right += 1000;
  table.SetRect(rcWider);
  double tRefit = Now() - t0;

  RECT rcTable = table.GetNormalizedRect();
  printf("table %dx%d, %d cells, %ldx%ld units; filling the texts %.0f ms\n", (int)table.m_nColumns, (int)table.m_nRows,
         table.GetCellCount(), rcTable.right - rcTable.left, rcTable.bottom - rcTable.top, tFill);
  printf("full relayout %.1f ms, forced relayout %.1f ms\n", tRelayout, tForced);
  printf("edge drag: button-up move %.1f ms, one feedback step %.1f ms\n", tDrag, tTrack);
  printf("relayout that fits every text again (table widened) %.1f ms\n", tRefit);

  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(&table);
  }
  const ULONGLONG nBytes = file.GetLength();
  BYTE* pBytes = file.Detach();
  unsigned long long h = 1469598103934665603ull;  // FNV-1a over the stored bytes
  for (ULONGLONG i = 0; i < nBytes; ++i) h = (h ^ pBytes[i]) * 1099511628211ull;
  free(pBytes);
  int nFonts = 0, nGlyphs = 0;
  GetTextMeasureCacheSize(&nFonts, &nGlyphs);
  printf("font measurements kept: %d fonts, %d glyph answers\n", nFonts, nGlyphs);
  printf("stored table: %llu bytes, digest %016llx%s\n", (unsigned long long)nBytes, h,
         bNoCache ? " (font measurements not kept)" : "");
  return 0;
}
