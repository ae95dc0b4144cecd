/*
 * Decides from slot flags and widths which panels stay open and where they stand, without touching
 * a window. The caller fills the checked flags, and PropDockRelayout copies them to open, drops
 * what does not fit and records the widths and icon area. PropDockShrinkToFit works from those
 * records, so it does nothing before the first layout. Functions that close a slot clear checked
 * and open together.
 */
#include "editor/panels/PropDockLayout.h"

#include <string.h>

void PropDockInitState(PROPDOCK_STATE& s) {
  memset(&s, 0, sizeof(s));
  for (int i = 0; i < PROPDOCK_SLOTS; i++) s.order[i] = i;
  s.nCurrentPanel = PROPDOCK_NO_PANEL;
  s.bAutoArrange = 1;
  s.nIconAreaWidth = -1;
}

// Slots ahead of the found one shift back by one place, so the list stays a permutation. A slot
// not in the list changes nothing.
void PropDockMoveToFront(PROPDOCK_STATE& s, int nSlot) {
  int nPlace = 0;
  while (nPlace < PROPDOCK_SLOTS && s.order[nPlace] != nSlot) nPlace++;
  if (nPlace == PROPDOCK_SLOTS) return;
  for (int i = nPlace; i > 0; i--) s.order[i] = s.order[i - 1];
  s.order[0] = nSlot;
}

int PropDockMaskOf(const BYTE* flags) {
  int nMask = 0;
  for (int i = 0; i < PROPDOCK_SLOTS; i++)
    if (flags[i]) nMask |= 1 << i;
  return nMask;
}

void PropDockFlagsOf(int nMask, BYTE* flags) {
  for (int i = 0; i < PROPDOCK_SLOTS; i++) flags[i] = (nMask >> i) & 1;
}

int PropDockShownCount(const PROPDOCK_STATE& s) {
  int n = 0;
  for (int i = 0; i < PROPDOCK_SLOTS; i++) n += s.shown[i] ? 1 : 0;
  return n;
}

int PropDockColumnsWidth(int nShown, int cxButton) { return nShown >= 4 ? 2 * cxButton + 2 : cxButton + 1; }

int PropDockDefaultShowIcon(BOOL bHasPrinter, DWORD dwPrinterOptions) {
  // 63 sets all six bits; 47 is 63 less 16, which clears bit 4.
  if (!bHasPrinter || (dwPrinterOptions & 0x48) != 0) return 63;
  return 47;
}

POINT PropDockButtonPos(int k, int cxButton, int cyButton) {
  // With 24 by 22 buttons, k = 4 is column 1, row 1, at (25, 23).
  POINT pt = {(cxButton + 1) * (k / 3), (k % 3) * (cyButton + 1)};
  return pt;
}

int PropDockAvailableWidth(int nWidth, BOOL bFloating, const RECT& rcDock, const RECT& rcPalette) {
  if (bFloating) return nWidth;
  const int cxPalette = rcPalette.right - rcPalette.left;
  const int cxDock = rcDock.right - rcDock.left;
  // The width is reduced only when both bars start at the same top and the other one is narrower
  // than the whole.
  if (rcPalette.top != rcDock.top || nWidth <= 0 || cxPalette >= nWidth) return nWidth;
  // An edge more than 10 pixels within the dock's span means the bars overlap rather than stand
  // side by side, so nothing is taken off.
  auto inside = [&](int x) { return x >= rcDock.left + 10 && x <= rcDock.right - 10; };
  if (inside(rcPalette.left) || inside(rcPalette.right)) return nWidth;
  if (cxPalette <= 0 || cxDock <= 0) return nWidth;
  return nWidth - cxPalette;
}

int PropDockRelayout(PROPDOCK_STATE& s, const int slotPage[PROPDOCK_SLOTS], const int pageWidth[PROPDOCK_SLOTS],
                     int nShown, int cxButton, int nAvail, BOOL bDocked, int pnX[PROPDOCK_SLOTS]) {
  const int W = PropDockColumnsWidth(nShown, cxButton);
  s.nIconAreaWidth = W + 12;
  int nCurEnd = 0;
  int nCurSlot = -1;
  for (int i = 0; i < PROPDOCK_SLOTS; i++) {
    if (s.checked[i]) {
      s.widths[i] = pageWidth[i];
      s.open[i] = 1;
    } else {
      s.open[i] = 0;
      s.widths[i] = 0;
    }
    if (slotPage[i] == s.nCurrentPanel) {
      nCurEnd = s.widths[i] + W + 12;
      nCurSlot = i;
    }
  }
  // The current panel is counted first, then the others from most to least recently used. Say the
  // icon area is 62, the current panel 200 and nAvail 600: a panel of 300 makes 562 and stays,
  // while the next two, of 100 and 30, close.
  if (s.bAutoArrange) {
    BYTE closedNow[PROPDOCK_SLOTS] = {0};
    int nTotal = nCurEnd;
    for (int k = 0; k < PROPDOCK_SLOTS; k++) {
      int t = s.order[k];
      if (slotPage[t] == s.nCurrentPanel || !s.checked[t]) continue;
      // A closed panel's width stays in the total, so those after it close too until the second
      // pass.
      nTotal += s.widths[t];
      if (nTotal >= nAvail) {
        s.checked[t] = 0;
        s.open[t] = 0;
        closedNow[t] = 1;
      }
    }
    nTotal = W + 12;
    for (int i = 0; i < PROPDOCK_SLOTS; i++)
      if (s.open[i]) nTotal += s.widths[i];
    // Reopens closed panels that fit beside the open ones. In the example 562 + 100 is too wide,
    // but 562 + 30 = 592 fits.
    for (int k = 0; k < PROPDOCK_SLOTS; k++) {
      int t = s.order[k];
      if (closedNow[t] && nTotal + s.widths[t] < nAvail) {
        s.checked[t] = 1;
        s.open[t] = 1;
        nTotal += s.widths[t];
      }
    }
    // A docked bar gives up even the current panel if it does not fit alone; a floating one keeps
    // it.
    if (bDocked && nCurSlot >= 0 && nCurEnd >= nAvail) {
      s.checked[nCurSlot] = 0;
      s.open[nCurSlot] = 0;
    }
  }
  int x = W;
  for (int i = 0; i < PROPDOCK_SLOTS; i++) {
    if (s.checked[i]) {
      pnX[i] = x;
      x += s.widths[i] + 1;
    } else {
      pnX[i] = -1;
    }
  }
  return W;
}

int PropDockShrinkToFit(PROPDOCK_STATE& s, int nAvail) {
  if (s.nIconAreaWidth == -1) return 0;
  int nClosed = 0;
  int x = s.nIconAreaWidth;
  for (int i = 0; i < PROPDOCK_SLOTS; i++) {
    if (!s.checked[i]) continue;
    // Closed widths stay in x, so every checked slot after the first that fails closes as well.
    x += s.widths[i];
    if (x >= nAvail) {
      s.checked[i] = 0;
      s.open[i] = 0;
      nClosed |= 1 << i;
    }
  }
  return nClosed;
}

BOOL PropDockKeepOnePanel(PROPDOCK_STATE& s, const int slotPage[PROPDOCK_SLOTS]) {
  BOOL bHeld = FALSE;
  for (int i = 0; i < PROPDOCK_SLOTS; i++)
    if (s.checked[i] && slotPage[i] == s.nCurrentPanel) bHeld = TRUE;
  if (!bHeld) {
    // Walking down leaves the lowest open slot as the current one.
    for (int i = PROPDOCK_SLOTS - 1; i >= 0; i--)
      if (s.open[i]) s.nCurrentPanel = slotPage[i];
  }
  BOOL bAny = FALSE;
  for (int i = 0; i < PROPDOCK_SLOTS; i++) {
    if (!s.checked[i] && !s.open[i]) continue;
    BOOL bKeep = slotPage[i] == s.nCurrentPanel;
    s.open[i] = bKeep ? 1 : 0;
    s.checked[i] = s.open[i];
    bAny |= bKeep;
  }
  return bAny;
}
