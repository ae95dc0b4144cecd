// Property dock: the dock's panels (dialog templates 451-458), their
// controls, button strips, menus and strings.
#pragma once

// Panel templates (the dock itself is IDD_PROPERTY_DOCK, 450).
#define IDD_PROPDOCK_PRINT_LABEL 451
#define IDD_PROPDOCK_PRINT_STAMP 452
#define IDD_PROPDOCK_SHEET_LABEL 453
#define IDD_PROPDOCK_SHEET_STAMP 454
#define IDD_PROPDOCK_TEXT 455
#define IDD_PROPDOCK_LAYOUT 456
#define IDD_PROPDOCK_DATABASE 457
#define IDD_PROPDOCK_COLOR 458

// The dock's six panel buttons (slots 0-5: print, sheet, text, layout,
// colour, database) and the panels' close and extend buttons.
#define IDC_PROPDOCK_SHEET 8402
#define IDC_PROPDOCK_PRINT 8403
#define IDC_PROPDOCK_LAYOUT 8404
#define IDC_PROPDOCK_TEXT 8405
#define IDC_PROPDOCK_COLOR 8406
#define IDC_PROPDOCK_DATABASE 8407
#define IDC_PROPDOCK_CLOSE 8408
#define IDC_PROPDOCK_EXTEND 8409
#define IDC_PROPDOCK_EXTRA_FIRST 8410  // the text panel's first extended control

// The dock's context menu (sub-menu 1) and its commands.
#define IDR_PROPDOCK_MENU 205
#define ID_PROPDOCK_TOGGLE_DOCKED 35101
#define ID_PROPDOCK_HIDE 35102
#define ID_PROPDOCK_SETUP 35103

// Button strips. The numbers the pages name for them (529-538) are the fill
// tiles' in this library, so the strips live 8000 higher.
#define IDB_PROPDOCK_BUTTONS 8529   // dock buttons, close and extend (13 pictures)
#define IDB_NAVI_DATABASE 8532      // database page (11)
#define IDB_NAVI_LAYOUT 8533        // layout page (19)
#define IDB_NAVI_SHEET 8534         // sheet pages (10)
#define IDB_NAVI_TEXT 8535          // text page (19)
#define IDB_NAVI_TEXT_MENU 8536     // character-style menu (8)
#define IDB_NAVI_COLOR 8537         // colour panel (4)
#define IDB_NAVI_PRINT 8538         // print pages (4)
#define IDB_PROPDOCK_FRAME_STYLES 14526  // text panel's frame styles (5)
#define IDI_PRINT_TARGET_1 11220
#define IDI_PRINT_TARGET_2 11221
#define IDI_PRINT_TARGET_3 11222

// Sheet pages.
#define IDC_NAVI_PRINTER_NAME 3110
#define IDC_NAVI_DRIVER_PROPS 3111
#define IDC_NAVI_AUTO_LENGTH 3112
#define IDC_NAVI_THEME 3113
#define IDC_NAVI_LENGTH 3114
#define IDC_NAVI_LENGTH_SPIN 3115
#define IDC_NAVI_MEDIA 3116
#define IDC_NAVI_MEDIA_LIST 3117
#define IDC_NAVI_TAPE_DETECT 3118
#define IDC_NAVI_LENGTH_ICON 3119
#define IDC_NAVI_MARGIN_ICON 3120
#define IDC_NAVI_PORTRAIT 3122
#define IDC_NAVI_LANDSCAPE 3123
#define IDC_NAVI_SHEET_EXTRA 3124
#define IDC_NAVI_PRINTER_ICON 3125
#define IDC_NAVI_MARGIN 3138
#define IDC_NAVI_MARGIN_SPIN 3139
#define IDC_NAVI_SHOW_THEME 3327
#define IDS_NAVI_AUTO_LENGTH 1256

// Print pages.
#define IDC_NAVI_PRINT_NOW 12012
#define IDC_NAVI_PRINT_DIALOG 12015
#define IDC_NAVI_PRINT_SETUP 12017
#define IDC_NAVI_COPIES_LABEL 12033

// Text page and panel.
#define IDC_NAVI_FACE 14263
#define IDC_NAVI_SIZE 14264
#define IDC_NAVI_BOLD 14265
#define IDC_NAVI_ITALIC 14266
#define IDC_NAVI_STYLE2 14267
#define IDC_NAVI_STYLE_MENU 14268
#define IDC_NAVI_FRAME_STYLE 14273
#define IDC_NAVI_FRAME_FLAG 14274
#define IDC_NAVI_TEXT_COLOR 14276
#define IDC_NAVI_SMALLER 14277
#define IDC_NAVI_LARGER 14278
#define IDC_NAVI_FRAME_1 14281
#define IDC_NAVI_FRAME_2 14282
#define IDC_NAVI_FRAME_3 14283
#define IDC_NAVI_FRAME_4 14284
#define IDC_NAVI_CHOICE_0 14286
#define IDC_NAVI_CHOICE_1 14287
#define IDC_NAVI_CHOICE_2 14288
#define IDC_NAVI_CHAR_SPACING 14311
#define IDC_NAVI_CHAR_SPACING_SPIN 14312
#define IDC_NAVI_CHAR_SPACING_ICON 14313
#define IDC_NAVI_LINE_SPACING 14315
#define IDC_NAVI_LINE_SPACING_SPIN 14316
#define IDC_NAVI_LINE_SPACING_ICON 14317
#define ID_NAVI_TEXT_BUTTON 32921
#define ID_NAVI_TEXT_BUTTON2 32922
#define ID_FRAMESTYLE_NONE 14520
#define ID_FRAMESTYLE_4 14521
#define ID_FRAMESTYLE_1 14522
#define ID_FRAMESTYLE_2 14523
#define ID_FRAMESTYLE_3 14524
#define ID_FRAMESTYLE_DIALOG 14530

// Database page.
#define IDC_NAVI_DB_SOURCE 3230
#define IDC_NAVI_DB_COUNTER 3231
#define IDC_NAVI_DB_FIELD 3232
#define IDC_NAVI_DB_EXTRA 40004

// Colour panel: the colour buttons' placeholders and their pictures.
#define IDC_NAVI_COLOR_BACK 2040
#define IDC_NAVI_COLOR_BACK_ICON 2041
#define IDC_NAVI_COLOR_PEN 2042
#define IDC_NAVI_COLOR_PEN_ICON 2043
#define IDC_NAVI_COLOR_FILL 2044
#define IDC_NAVI_COLOR_FILL_ICON 2045
#define IDC_NAVI_COLOR_TEXT_ICON 2047
