// Speed of laying a text object out: a 2,000-character text in about 20
// formats in a wrapping frame, laid out whole, then again after one piece
// changed (the road of a typed character). Reports milliseconds per layout.
// Usage: editor_text_bench [face] [rounds]
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "editor/text/FontPanel.h"
#include "editor/text/TextObj.h"
#include "editor/ui/tests/BenchClock.h"

int main(int argc, char** argv) {
  const char* pszFace = argc > 1 ? argv[1] : "Liberation Sans";
  const int nRounds = argc > 2 ? atoi(argv[2]) : 20;
  if (HMODULE hRes = LoadLibraryA("Wxres42.dll")) AfxSetResourceHandle(hRes);
  CFontPanel* pPanel = new CFontPanel;
  AddToPanelList(pPanel);
  CTextObj obj(RECT{0, 0, 7200, 7200});
  obj.SetFrameMode(3);
  obj.m_nFrameKind = 0;
  obj.m_Options.m_bAdjustFrame = 1;
  obj.m_bFrameFollowsText = FALSE;
  static const char kWords[] = "label printer tape width frame text 0123 ";
  const int nLen = (int)strlen(kWords);
  for (int f = 0; f < 20; ++f) {
    FONT_FORMAT ff;
    strcpy(ff.lf.lfFaceName, pszFace);
    ff.lf.lfCharSet = ANSI_CHARSET;
    ff.lf.lfWeight = (f % 3 == 0) ? 700 : 400;
    ff.lf.lfItalic = (BYTE)(f % 4 == 1);
    ff.SetSize(80 + 10 * (f % 7));
    ff.crColor = RGB(10 * f, 0, 0);
    WORD codes[100];
    for (int i = 0; i < 100; ++i) codes[i] = (WORD)(BYTE)kWords[(f * 7 + i) % nLen];
    if (f % 5 == 4) codes[99] = 13;
    obj.AppendChars(codes, 100, ff);
  }
  double t0 = Now();
  for (int r = 0; r < nRounds; ++r) obj.Layout(TRUE, 0, TRUE);
  double tFull = (Now() - t0) / nRounds;
  t0 = Now();
  for (int r = 0; r < nRounds; ++r) {
    // One character of one piece changes, as typing does.
    obj.SetCharAt(1000, (WORD)('a' + r % 26));
    obj.Layout(TRUE, 0, FALSE);
  }
  double tTyping = (Now() - t0) / nRounds;
  printf("characters %d pieces %d lines-rect %ldx%ld\n", obj.m_nCount, obj.GetPieceCount(),
         obj.m_rcText.right - obj.m_rcText.left, obj.m_rcText.bottom - obj.m_rcText.top);
  printf("full layout %.2f ms, relayout after one changed piece %.2f ms\n", tFull, tTyping);
  return 0;
}
