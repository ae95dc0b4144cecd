// Resource ids of Wxres42 used by the editor's barcode code (included by resource.h).
#pragma once

// Names of the barcode protocols: 0..12, then 269, 782, 783, 785 and 784.
#define IDS_BCD_PROTOCOL_0 9301  // 9301..9313: protocols 0..12
#define IDS_BCD_PROTOCOL_CUSTOMER 9314
#define IDS_BCD_PROTOCOL_PDF417 9315
#define IDS_BCD_PROTOCOL_QR 9316
#define IDS_BCD_PROTOCOL_MICROQR 9317
#define IDS_BCD_PROTOCOL_DATAMATRIX 9536
// The object's type name.
#define IDS_BCDOBJ_TYPENAME 9501
// File names of the two OCR-B fonts in the program's folder.
#define IDS_BARCODE_FONT_FILE1 9516
#define IDS_BARCODE_FONT_FILE2 9517
// Double-byte forms of "0", "9", "A", "Z", "a", "z" used by numbering: the
// text area's strings (ids_text.h), as is its IDS_FULLWIDTH_SPACE, 14022.
#define IDS_BCD_DIGIT0 14020
#define IDS_BCD_DIGIT9 14021
#define IDS_BCD_UPPER_A 14023
#define IDS_BCD_UPPER_Z 14024
#define IDS_BCD_LOWER_A 14025
#define IDS_BCD_LOWER_Z 14026
// Property pages of the two-dimensional settings.
#define IDD_BCD_PDF417_PAGE 9004
#define IDD_BCD_QRCODE_PAGE 9005
#define IDD_BCD_DATAMATRIX_PAGE 9253
// Messages drawn in place of an unusable symbol: a check digit that differs
// from the engine's (9500), data that gives no symbol (9502).
#define IDS_BCD_MSG_CHECK_DIGIT 9500
#define IDS_BCD_MSG_UNUSABLE 9502

// Controls of the PDF417 page.
#define IDC_BCD_PDF_TITLE 9167
#define IDC_BCD_PDF_COL 9170
#define IDC_BCD_PDF_COL_SPIN 9171
#define IDC_BCD_PDF_COL_AUTO 9172
#define IDC_BCD_PDF_ROW 9174
#define IDC_BCD_PDF_ROW_SPIN 9175
#define IDC_BCD_PDF_ROW_AUTO 9176
#define IDC_BCD_PDF_ECCL 9178
#define IDC_BCD_PDF_WIDTH_FIRST 9184  // four options: 16, 12, 8, 6 units
#define IDC_BCD_PDF_TYPE 9227
#define IDC_BCD_PDF_JOINT 9228
#define IDC_BCD_PDF_JOINT_FIRST 9230  // 9230..9235: the joint controls
#define IDC_BCD_PDF_JOINT_DATA 9232
#define IDC_BCD_PDF_JOINT_DATA_SPIN 9233
#define IDC_BCD_PDF_JOINT_VERT 9234
#define IDC_BCD_PDF_JOINT_SPACE 9235
#define IDC_BCD_PDF_JOINT_SPACE_SPIN 9236
#define IDC_BCD_PDF_NOTE 9237
// Controls of the QR Code and Data Matrix pages.
#define IDC_BCD_2D_TITLE 9214
#define IDC_BCD_2D_MODEL 9185
#define IDC_BCD_QR_LEVEL 9186
#define IDC_BCD_2D_CELL 9187
#define IDC_BCD_2D_SEPARATE 9188
#define IDC_BCD_2D_SEP_COMMA 9190
#define IDC_BCD_2D_SEP_PERIOD 9191
#define IDC_BCD_2D_SEP_SPACE 9192
#define IDC_BCD_2D_SEP_HYPHEN 9193
#define IDC_BCD_2D_SEP_CUSTOM 9194
#define IDC_BCD_2D_SEP_TEXT 9195
#define IDC_BCD_2D_SEP_CRLF 9213
#define IDC_BCD_2D_JOINT 9196
#define IDC_BCD_2D_JOINT_DATA 9198
#define IDC_BCD_2D_JOINT_DATA_SPIN 9199
#define IDC_BCD_2D_JOINT_AUTO 9200
#define IDC_BCD_2D_JOINT_SPACE 9201
#define IDC_BCD_2D_JOINT_LABEL1 9202
#define IDC_BCD_2D_JOINT_LABEL2 9203
#define IDC_BCD_2D_JOINT_VERT 9225
#define IDC_BCD_2D_JOINT_SPACE_SPIN 9226
#define IDC_BCD_DM_FNC 9218
#define IDC_BCD_DM_MACRO 9219
#define IDC_BCD_DM_HIDDEN 9222
#define IDC_BCD_QR_VERSION_AUTO 9250
#define IDC_BCD_QR_VERSION 9251
#define IDC_BCD_QR_VERSION_SPIN 9252
#define IDC_BCD_QR_VERSION_BY_MOUSE 9254
// Texts of the two-dimensional pages.
#define IDS_BCD_PAGE_TITLE 9504  // "%s" = the symbology's name
#define IDS_BCD_QR_MODEL1 9507
#define IDS_BCD_QR_MODEL2 9508
#define IDS_BCD_QR_MICRO 9535
#define IDS_BCD_QR_LEVEL_L 9509  // 9509..9512: levels L, M, Q, H
#define IDS_BCD_CELL_2 9513
#define IDS_BCD_CELL_3 9546
#define IDS_BCD_CELL_4 9514
#define IDS_BCD_CELL_5 9547
#define IDS_BCD_CELL_6 9515
#define IDS_BCD_SEPARATOR_MISSING 9526
#define IDS_BCD_DM_MACRO_NONE 9538  // 9538..9540: none, "@5", "@6"
#define IDS_BCD_DM_SQUARE 9542
#define IDS_BCD_DM_RECTANGLE 9543
#define IDS_BCD_PDF_TYPES 9544   // '|'-separated
#define IDS_BCD_PDF_LEVELS 9545  // '|'-separated
// The postal address search: dialog 9007 and its messages.
#define IDD_BCD_ADDRESS 9007
#define IDC_ADDR_POSTCODE 9204
#define IDC_ADDR_ADDRESS 9205
#define IDC_ADDR_LEVEL0 9206  // 9206..9209: levels 0..3, prefecture to area
#define IDC_ADDR_LEVEL1 9207
#define IDC_ADDR_LEVEL2 9208
#define IDC_ADDR_LEVEL3 9209
#define IDC_ADDR_POSTDISP 9210
#define IDS_ADDR_NOT_CONVERTIBLE 9525
#define IDS_ADDR_NO_LIBRARY 9527
#define IDS_ADDR_NOT_FOUND 9528
#define IDS_ADDR_BAD_KEY 9529
#define IDS_ADDR_SEARCH_FAILED 9530

// The barcode property sheet: data page 9001, protocol page 9002, setup page
// 9003, keypad 9006 and the readability note 9541.
#define IDD_BCD_INPUT_PAGE 9001
#define IDD_BCD_PROTOCOL_PAGE 9002
#define IDD_BCD_SETUP_PAGE 9003
#define IDD_BCD_KEYPAD 9006
#define IDD_BCD_READABILITY_NOTE 9541
// Controls of the data page.
#define IDC_BCD_IN_TITLE 9101
#define IDC_BCD_IN_LENGTH 9102
#define IDC_BCD_IN_DATA 9103
#define IDC_BCD_IN_CHAR 9104
#define IDC_BCD_IN_NUMBERING 9105
#define IDC_BCD_IN_KEYPAD 9106
#define IDC_BCD_IN_ADDRESS 9212
#define IDC_BCD_IN_DATA_LABEL 9215
#define IDC_BCD_IN_STARTSTOP 9532
#define IDC_BCD_IN_STARTSTOP_LABEL 9533
// Controls of the protocol page.
#define IDC_BCD_PROTOCOL_LIST 9124
#define IDC_BCD_PROTOCOL_TEXT 9125
// Controls of the setup page.
#define IDC_BCD_SU_LENGTH 9107
#define IDC_BCD_SU_LENGTH_SPIN 9108
#define IDC_BCD_SU_LENGTH_AUTO 9109
#define IDC_BCD_SU_WIDTH_2 9110  // options 9112, 9111, 9110, 9220: width index 0..3
#define IDC_BCD_SU_WIDTH_1 9111
#define IDC_BCD_SU_WIDTH_0 9112
#define IDC_BCD_SU_RATIO_LABEL 9113
#define IDC_BCD_SU_RATIO_0 9114  // 9114..9116
#define IDC_BCD_SU_ALIGN_LABEL 9117
#define IDC_BCD_SU_ALIGN_0 9118  // 9118..9121
#define IDC_BCD_SU_CHAR 9122
#define IDC_BCD_SU_CHECK_DIGIT 9123
#define IDC_BCD_SU_TITLE 9164
#define IDC_BCD_SU_WIDTH_LABEL 9166
#define IDC_BCD_SU_MARGIN 9217
#define IDC_BCD_SU_WIDTH_3 9220
#define IDC_BCD_SU_REMOVE_PAREN 9239
// Keypad buttons: 9127..9158 codes base + 0..31, 9159 DEL, 9160..9163 base + 33..36.
#define IDC_BCD_KEY_FIRST 9127
#define IDC_BCD_KEY_DEL 9159
#define IDC_BCD_KEY_FNC1 9160
// Texts of the sheet.
#define IDS_BCD_STARTSTOP_LIST 9300  // '|'-separated: none, A..D
#define IDS_BCD_DESCRIPTION 9350     // name, type, characters, length
#define IDS_BCD_FREE_LENGTH 9503
#define IDS_BCD_LENGTH_TEXT 9505
#define IDS_BCD_CHAR_TEXT 9506
#define IDS_BCD_ASK_PROTOCOL_CHANGE 9520
#define IDS_BCD_DATA_MISFIT 9521
#define IDS_BCD_LENGTH_INVALID 9522
#define IDS_BCD_STARTSTOP_MISSING 9523
#define IDS_BCD_STARTSTOP_INSIDE 9524
