// The property dock's layout rules as plain functions over its slot state
// and a table of panel widths: which panels stay open in a given width,
// where they stand, where the panel buttons stand and how wide the dock is
// for the text-field bar beside it. The bar applies the results to its
// windows.
#pragma once

#include <windows.h>

enum { PROPDOCK_SLOTS = 6, PROPDOCK_NO_PANEL = 100 };

struct PROPDOCK_STATE {
  BYTE shown[PROPDOCK_SLOTS];    // the slot's button is shown ("ShowIcon")
  BYTE checked[PROPDOCK_SLOTS];  // the slot's button is checked (panel wanted)
  BYTE open[PROPDOCK_SLOTS];     // the slot's panel is open ("ShowProperty")
  int widths[PROPDOCK_SLOTS];    // panel widths at the last layout, 0 closed
  int order[PROPDOCK_SLOTS];     // slots, most recently used first
  int nCurrentPanel;             // page index of the current panel
  int bAutoArrange;
  int nIconAreaWidth;  // button columns + 12; -1 before the first layout
};

// A fresh dock: nothing shown or open, order 0-5, no current panel.
void PropDockInitState(PROPDOCK_STATE& s);
// The slot moves to the front of the order.
void PropDockMoveToFront(PROPDOCK_STATE& s, int nSlot);
// Bit i of the mask for each set flag and back.
int PropDockMaskOf(const BYTE* flags);
void PropDockFlagsOf(int nMask, BYTE* flags);
int PropDockShownCount(const PROPDOCK_STATE& s);
// Width of the button columns: 2w + 2 with four or more buttons, else w + 1.
int PropDockColumnsWidth(int nShown, int cxButton);
// "ShowIcon" default: all six, or all but the colour slot when the current
// printer's option word has neither 0x08 nor 0x40.
int PropDockDefaultShowIcon(BOOL bHasPrinter, DWORD dwPrinterOptions);
// Position of the k-th shown button: columns of three, top to bottom.
POINT PropDockButtonPos(int k, int cxButton, int cyButton);

// The width the dock's panels may use: a docked dock beside the text-field
// bar on its row loses that bar's width.
int PropDockAvailableWidth(int nWidth, BOOL bFloating, const RECT& rcDock, const RECT& rcPalette);

// The dock's layout. slotPage: the page each slot shows; pageWidth: the
// width of each slot's panel window when opened. Closes (auto arrange) what
// does not fit nAvail, and gives the x of each checked slot's panel in pnX
// (-1 for the others). Answers the button columns' width W.
int PropDockRelayout(PROPDOCK_STATE& s, const int slotPage[PROPDOCK_SLOTS], const int pageWidth[PROPDOCK_SLOTS],
                     int nShown, int cxButton, int nAvail, BOOL bDocked, int pnX[PROPDOCK_SLOTS]);

// After the frame's width changed: walking the slots, the panels from the
// first that reaches nAvail on are closed. Answers a mask of the slots
// closed (their windows are to be hidden).
int PropDockShrinkToFit(PROPDOCK_STATE& s, int nAvail);

// A floating dock keeps one panel: the current one, or the lowest open
// slot's. Answers TRUE when something is open.
BOOL PropDockKeepOnePanel(PROPDOCK_STATE& s, const int slotPage[PROPDOCK_SLOTS]);
