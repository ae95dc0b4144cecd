// Resource ids of Wxres42 for the modal property sheets: the object sheet's
// strings (anchors, data-link groups and fields), the two-colour settings
// dialog and the print set-up pages (included by resource.h).
#pragma once

// Position page anchors: combos 2187 and 2188 are filled from the strings
// of the same ids ("|" separated, three entries each).
#define IDS_ANCHOR_HORZ 2187
#define IDS_ANCHOR_VERT 2188

// Data links: the groups ("|" separated, by position), the address fields'
// names (1465 and 1466 joined, "|" separated), their numeric field types
// and display order ("," separated), and the same for group 3.
#define IDS_LINK_GROUPS 1460
#define IDS_LINK_ADDRESS_TYPES 1467
#define IDS_LINK_ADDRESS_ORDER 1468
#define IDS_LINK_GROUP3_TYPES 1471
#define IDS_LINK_GROUP3_ORDER 1472
// String entries of groups 0 and 1 start at these ids and run while the
// strings load.
#define IDS_LINK_STRINGS0 20000
#define IDS_LINK_STRINGS1 20100

// Two-colour settings dialog.
#define IDD_MONO_SETTINGS 5103
#define IDC_MONO_METHOD_DITHER 5401  // radio group of the four methods
#define IDC_MONO_METHOD_DIFFUSION 5402
#define IDC_MONO_METHOD_OUTLINE 5403
#define IDC_MONO_METHOD_THRESHOLD 5404
#define IDC_MONO_PREVIEW 5405
#define IDC_MONO_RED_TEXT 5406
#define IDC_MONO_RED 5407
#define IDC_MONO_GREEN_TEXT 5408
#define IDC_MONO_GREEN 5409
#define IDC_MONO_BLUE_TEXT 5410
#define IDC_MONO_BLUE 5411
#define IDC_MONO_THRESHOLD 5412
#define IDC_MONO_GAMMA 5413
#define IDC_MONO_DEFAULT 5414
#define IDC_MONO_DITHER_1 5415  // radio group of the three dither patterns
#define IDC_MONO_DITHER_2 5416
#define IDC_MONO_DITHER_3 5417
#define IDC_MONO_EMPHASIS 5418
#define IDC_MONO_THRESHOLD_LABEL1 5419
#define IDC_MONO_THRESHOLD_LABEL2 5420
#define IDC_MONO_THRESHOLD_LABEL3 5421
#define IDC_MONO_DITHER_LABEL 5422
#define IDC_MONO_FRAMING 5432
#define IDS_MONO_FRAMING_CENTRE 6305
#define IDS_MONO_FRAMING_CORNER 6306
#define IDS_MONO_FRAMING_WHOLE 6307

// Print set-up pages: the printer page, the tape page and the paper page.
// On the printer page each family's combo box lies between its radio button
// and its properties button in window order (the page disables the three
// together).
#define IDD_SETUP_DRIVER 12000
#define IDD_SETUP_LABEL 12001
#define IDD_SETUP_STAMP 12002
#define IDC_SETUP_LABEL_RADIO 12710
#define IDC_SETUP_OTHER_RADIO 12711
#define IDC_SETUP_LABEL_PRINTERS 12712
#define IDC_SETUP_LABEL_PROPERTIES 12713
#define IDC_SETUP_OTHER_PRINTERS 12714
#define IDC_SETUP_OTHER_PROPERTIES 12715
#define IDC_SETUP_MAKE_DEFAULT 12730
#define IDC_SETUP_AUTO_LENGTH 3112
#define IDC_SETUP_THEME 3113  // background themes, or driver media options
#define IDC_SETUP_LENGTH 3114
#define IDC_SETUP_LENGTH_SPIN 3115
#define IDC_SETUP_MEDIA 3116
#define IDC_SETUP_MEDIA_LIST 3117
#define IDC_SETUP_DETECT_TAPE 3118
#define IDC_SETUP_PORTRAIT 3122
#define IDC_SETUP_LANDSCAPE 3123
#define IDC_SETUP_MARGIN_LEFT 3130  // edits 3130 + n, spins 3134 + n, n = margin side 0-3
#define IDC_SETUP_MARGIN_TOP 3131
#define IDC_SETUP_MARGIN_RIGHT 3132
#define IDC_SETUP_MARGIN_BOTTOM 3133
#define IDC_SETUP_MARGIN_LEFT_SPIN 3134
#define IDC_SETUP_MARGIN_TOP_SPIN 3135
#define IDC_SETUP_MARGIN_RIGHT_SPIN 3136
#define IDC_SETUP_MARGIN_BOTTOM_SPIN 3137
#define IDS_AUTO_LENGTH_TEXT 1256  // the length edit's text while the length is automatic
// Pictures of the orientation buttons: 0 portrait, 1 landscape (32 x 32).
#define IDB_SETUP_ORIENTATION 12540
