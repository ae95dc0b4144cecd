// Picture tools: the image gallery, the make-picture object and its pages,
// the screen capture's loupe and cursor, and the return-address dialog.
#pragma once

// Image gallery sheet: caption.
#define IDS_IMAGE_GALLERY 1446

// Clip-art page of the gallery (template 5104): the entry grid's
// placeholder, the selected entry's name, Add, Remove, the categories, the
// grid's label and the maintenance button.
#define IDD_CLIPART_PAGE 5104
#define IDC_CLIPART_LIST 5601
#define IDC_CLIPART_NAME 5602
#define IDC_CLIPART_ADD 5603
#define IDC_CLIPART_REMOVE 5604
#define IDC_CLIPART_CATEGORY 5605
#define IDC_CLIPART_LIST_LABEL 5606
#define IDC_CLIPART_CATEGORIES 5608
// Category maintenance (5808) and the name dialog (365).
#define IDD_CLIPART_CATEGORY_DLG 5808
#define IDC_CLIPCAT_NEW 5801
#define IDC_CLIPCAT_LIST 5803
#define IDC_CLIPCAT_CLOSE 5805
#define IDC_CLIPCAT_DELETE 5806
#define IDC_CLIPCAT_RENAME 5807
#define IDD_CLIPART_NAME_DLG 365
#define IDC_CLIPNAME_EDIT 3501
#define IDC_CLIPNAME_PROMPT 3507
// Clip-art strings: the removal question's tail, the register mode's note,
// the folder browser's title, the duplicates and failures of an addition,
// a new category's title, the missing folder, the index file names' base,
// the name dialog's caption and prompt, a name in use.
#define IDS_CLIPART_DELETE_ASK 6403
#define IDS_CLIPART_REGISTER_NOTE 6406
#define IDS_CLIPART_FOLDER_TITLE 6407
#define IDS_CLIPART_ALREADY_LISTED 6408
#define IDS_CLIPART_NO_THUMBNAIL 6409
#define IDS_CLIPART_NEW_CATEGORY 6410
#define IDS_CLIPART_NO_FOLDER 6411
#define IDS_CLIPART_FILE_BASE 6412
#define IDS_CLIPART_NAME_CAPTION 6413
#define IDS_CLIPART_NAME_IN_USE 6414
#define IDS_CLIPART_NAME_PROMPT 6415
// The clip-art object's type name and its empty placeholder picture (the
// symbol page's).
#define IDS_CLIPARTOBJ_TYPENAME 1177

// Make-picture object: type name, category names (1130-1143) and part
// names (1144-1148).
#define IDS_PICTOBJ_TYPENAME 1167
#define IDS_PICT_CATEGORY_FIRST 1130
#define IDS_PICT_PART_FIRST 1144
// Category pictures (14 in a row) and their mask; the pages' button strip
// (6 pictures: 2 and 3 are the clip-art page's Add and Remove).
#define IDB_PICT_CATEGORIES 520
#define IDB_PICT_CATEGORIES_MASK 521
#define IDB_PICT_BUTTONS 522

// Make-picture page (330) and the variant grid (331).
#define IDD_PICT_PAGE 330
#define IDD_PICT_PART 331
#define IDC_PICT_SCROLL0 2150
#define IDC_PICT_SCROLL1 2151
#define IDC_PICT_CHOOSE0 2152
#define IDC_PICT_CHOOSE1 2153
#define IDC_PICT_LIST 2154
#define IDC_PICT_CATNAME 2155
#define IDC_PICT_PREVIEW 2156
#define IDC_PICT_RANDOM 2157
#define IDC_PICT_NAME0 2158
#define IDC_PICT_NAME1 2159
#define IDC_PICT_VALUE0 2160
#define IDC_PICT_VALUE1 2161
#define IDC_PICT_GRID 2162
#define IDC_PICT_WHOLE 2163

// Screen capture: the capture cursor, the loupe's lens mask (571) and its
// frame and mask bitmaps per quadrant (572/573, 574/575, 576/577, 578/579).
#define IDC_CAPTURE_CURSOR 268
#define IDB_LOUPE_LENS 571
#define IDB_LOUPE_FRAME0 572

// Return-address dialog.
#define IDD_RETURN_ADDRESS 306
#define IDS_RETURN_ADDRESS_SLOTS 2400
#define IDC_RA_SLOT 2400
#define IDC_RA_TEXT 3583
#define IDC_RA_PREVIEW 3584
#define IDC_RA_BROWSE 3585
#define IDC_RA_PATH 3588

// Face montage: type name, texts, the page (311), the face builder (312)
// and the part chooser (313); the part menu is pop-up 0 of menu 207.
#define IDS_MONTAGEOBJ_TYPENAME 1165
#define IDS_MONTAGE_NEWFACE 1050
#define IDS_MONTAGE_ANY 1051
#define IDS_MONTAGE_FORMATS 1059
#define IDS_MONTAGE_LAYOUT_FIRST 1060
#define IDS_MONTAGE_PART_FIRST 1070
#define IDS_MONTAGE_FILTER_FIRST 1090
#define IDS_MONTAGE_CHOOSE_ONE 1110
#define IDS_MONTAGE_CHOOSE_PAIR 1111
// The texts of the page's hidden credits (16).
#define IDS_MONTAGE_CREDIT_FIRST 2410
#define IDD_MONTAGE_PAGE 311
#define IDD_MONTAGE_FACE 312
#define IDD_MONTAGE_PART 313
#define IDC_MONTAGE_SCROLL 2120
#define IDC_MONTAGE_NUMBER 2122
#define IDC_MONTAGE_FORMAT 2123
#define IDC_MONTAGE_PARTS 2124
#define IDC_MONTAGE_WHOLE 2125
#define IDC_MONTAGE_PROMPT 2126
#define IDC_MONTAGE_BUILDER 2127
#define IDC_MONTAGE_MENU 2128
#define IDC_MONTAGE_NOMATCH 2129
#define IDC_MONTAGE_NEXT 2130
#define IDC_MONTAGE_FILTER_LABEL0 2131
#define IDC_MONTAGE_FILTER0 2133
#define IDC_MONTAGE_BACK 2135
#define IDC_MONTAGE_CANVAS 2136
#define IDC_MONTAGE_NOTE 2137
#define IDC_MONTAGE_GRID 2138
#define IDC_MONTAGE_CHOOSER 2139
#define ID_MONTAGE_SIZE_DEFAULT 36310
#define ID_MONTAGE_SIZE_TALLER 36314
#define ID_MONTAGE_EFFECT2_FIRST 36300
#define ID_MONTAGE_CHOOSER 36320
#define ID_MONTAGE_PAIR 36321
#define ID_MONTAGE_EFFECT0_FIRST 36331
#define ID_MONTAGE_EFFECT1_FIRST 36341

// Insert commands that go through the picture gallery, and the screen
// capture's.
#define ID_INSERT_CLIPART 33103
#define ID_INSERT_FIGURE 33107
#define ID_INSERT_MONTAGE 33110
#define ID_INSERT_MAKEPICTURE 33111
#define ID_INSERT_SYMBOL 33112
#define ID_INSERT_CAPTURE 33116
