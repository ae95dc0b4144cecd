// Resource ids of Wxres42 for the decorative frame object and its page
// (included by resource.h).
#pragma once

// The category names of the page's combo, in combo order (categories 3, 0,
// 1 and 2), separated by '|'.
#define IDS_FRAME_CATEGORIES 124
#define IDS_FRAMEOBJ_TYPENAME 1162

// Tile atlases: ten square tiles a row, on screen and printers up to 180
// dpi (LO) and on finer printers (HI).
#define IDB_FRAME1_LO 514
#define IDB_FRAME1_HI 515
#define IDB_FRAME0_HI 516
#define IDB_FRAME0_LO 517
#define IDB_FRAME3_HI 518
#define IDB_FRAME3_LO 519

#define IDD_FRAME_PAGE 310
#define IDC_FRAME_CATEGORY 2090
#define IDC_FRAME_LIST 2091  // placeholder of the style list
#define IDC_FRAME_CENTER 2092
