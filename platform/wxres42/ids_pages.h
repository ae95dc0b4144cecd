// Resource ids of Wxres42 for the symbol object and its picker (included by
// resource.h).
#pragma once

#define IDS_SYMBOLOBJ_TYPENAME 1174
#define IDD_SYMBOL_PAGE 378
#define IDC_SYMBOL_GRID 3540  // placeholder of the glyph grid
#define IDC_SYMBOL_FONT 3541
// Shown instead of the glyph once a merged value reached the object.
#define IDB_SYMBOL_PLACEHOLDER 566
