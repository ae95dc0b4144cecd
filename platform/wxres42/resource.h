// Resource ids of the editor's resource library Wxres42. Shared by the
// library's resource script and the editor's code; later work adds its ids
// here. Framework-standard ids come from afxres.h.
#pragma once

#include "platform/framework/include/afxres.h"

// Ids kept per area of the editor, each in its own header.
#include "platform/wxres42/ids_app.h"
#include "platform/wxres42/ids_view.h"
#include "platform/wxres42/ids_controls.h"
#include "platform/wxres42/ids_document.h"
#include "platform/wxres42/ids_imaging.h"
#include "platform/wxres42/ids_text.h"
#include "platform/wxres42/ids_printing.h"
#include "platform/wxres42/ids_database.h"
#include "platform/wxres42/ids_dbpane.h"
#include "platform/wxres42/ids_dbrecords.h"
#include "platform/wxres42/ids_barcode.h"
#include "platform/wxres42/ids_table.h"
#include "platform/wxres42/ids_automation.h"
#include "platform/wxres42/ids_propsheet.h"
#include "platform/wxres42/ids_propdock.h"
#include "platform/wxres42/ids_templates.h"
#include "platform/wxres42/ids_pages.h"
#include "platform/wxres42/ids_frame.h"
#include "platform/wxres42/ids_options.h"
#include "platform/wxres42/ids_datetime.h"
#include "platform/wxres42/ids_picttools.h"
#include "platform/wxres42/ids_dblink.h"
#include "platform/wxres42/ids_arrange.h"
#include "platform/wxres42/ids_objectdock.h"

// Profile
#define IDS_REGISTRY_KEY 110  // company key under HKCU\Software
#define IDS_PROFILE_NAME 111  // product key with its version

// Main frame (menu, accelerators, icon, title) and the label document
// template (menu, icon, document strings).
#define IDR_MAINFRAME 128
#define IDR_WXLABELTYPE 129

// Document strings of further file types (fields separated by '\n' in the
// framework's document-string order).
#define IDS_DOCTYPE_LABEL3 130
#define IDS_DOCTYPE_LIBITEM 131
#define IDS_DOCTYPE_DATABASE 132
#define IDS_SAVETYPE_PARTS 133
#define IDS_SAVETYPE_STYLE 134
#define IDS_SAVETYPE_ADDRESS 135

// Icons (128 application, 129 label document, 130 library item).
#define IDI_LIBITEM 130

// Accelerator table used by the view's character lookup.
#define IDR_VIEW_ACCEL 152

// Commands named by the menus.
#define ID_STARTUP_DIALOG 32807
#define ID_NEW_WITH_LAYOUT_STYLE 32806
#define ID_AUTOFORMAT_WIZARD 32800
#define ID_START_LIBRARY 34201
#define ID_WEB_LINK 33501
#define ID_WEB_LINK_UPDATE 33502
#define ID_HELP_LESSON 33504
#define ID_HELP_ABOUT_PAGE 33505
#define ID_VIEW_RULER 33013
// Showing and hiding the main window's bars (the check mark shows the bar).
#define ID_VIEW_TEXT_FIELD_BAR 32920
#define ID_VIEW_DRAW_BAR 33001
#define ID_VIEW_OBJECT_DOCK 33004
#define ID_VIEW_PROPERTY_DOCK 33005
#define ID_ZOOM_IN 33371
#define ID_ZOOM_OUT 33372
#define ID_FILE_EXPORT 32803          // export in one of the export formats
#define ID_REGISTER_IN_LIBRARY 34202  // file the label in the label library
#define ID_PAGE_ADD 33404
#define ID_PAGE_NEXT 33406
#define ID_PAGE_PREV 33407
#define ID_PAGE_RENAME 33403
#define ID_PAGE_DELETE 33402
#define ID_PAGE_DUPLICATE 33405
#define ID_PAGE_ORDER 33408
#define ID_TRANSFER_LABEL 32810       // hand the label to the library's transfer mode
#define ID_DOCUMENT_PROPERTIES 32802  // summary and statistics of the label
// Showing and hiding the picture and layout tool bars.
#define ID_VIEW_PICTURE_BAR 33002
#define ID_VIEW_LAYOUT_BAR 33003
// Attributes of the selection: line and fill, colours, frames (the font
// dialog is the framework's ID_FORMAT_FONT).
#define ID_FORMAT_FRAME 33202
#define ID_FORMAT_LINE 33203
#define ID_FORMAT_COLORS 33204
#define ID_VIEW_GRID 32914       // the layout grid on and off
#define ID_VIEW_INK_PAPER 33014  // the label in its ink and paper colours
#define ID_DOCK_SETUP 33209
#define ID_OPEN_STYLE_FOLDER 33211
#define ID_CUTLINE_SETTINGS 32915
#define ID_CUTLINE_ADD 32916
#define ID_CUTLINE_REMOVE 32917
#define ID_STARTUP_ACTION 35001

// Folder, path, profile and settings helpers.
#define IDS_SCROLL_POSITION 1253  // "%d / %d" shown beside a scroll bar
#define IDS_SUPPORT_URL 1260      // default support page address
#define IDS_BROWSE_FOLDER_TITLE 1402
#define IDS_FOLDER_KIND_NAMES 1404  // "|"-list of the named folders
#define IDS_ADDIN_REGIST_CODE 1452
#define IDS_MY_LABELS 1500
#define IDS_TEMPLATES_FOLDER 19101

// About box, splash window and notice dialog.
#define IDD_ABOUTBOX 100
#define IDC_LINK_HAND 255           // cursor over the about box's link
#define IDS_ABOUT_LINK_TARGET 1258  // address the about box's link opens
#define IDC_ABOUT_COMPANY 2000
#define IDC_ABOUT_USER 2001
#define IDC_ABOUT_VERSION 2004
#define IDC_ABOUT_LINK 2007
#define IDC_ABOUT_LOGO 2008
#define IDD_NOTICE 371
#define IDD_NOTICE_DB 380
#define IDC_NOTICE_NOMSG 3480
#define IDC_NOTICE_TEXT 3481
#define IDC_NOTICE_ICON 3482

// Database link: file-dialog filters of the database kinds.
#define IDS_DBFILTER_ACCESS 17813
#define IDS_DBFILTER_EXCEL 17814
#define IDS_DBFILTER_TEXT 17815
#define IDS_DBFILTER_OLDER 17816
#define IDS_DBFILTER_LABELDB 17812
#define IDS_DBFILTER_ALL 17817
#define IDS_DBFILE_TITLE 17504

// Barcode objects: files of the postal address search.
#define IDS_ADDRESS_SEARCH_LIBRARY 9518
#define IDS_ADDRESS_SEARCH_DATABASE 9519

// Document properties: summary and statistics pages.
#define IDD_STAT_PAGE 360
#define IDD_SUMM_PAGE 361
#define IDS_EDIT_TIME_FORMAT 1323  // total edit time, one integer: minutes
#define IDC_STAT_CREATED 2190
#define IDC_STAT_EDITTIME 2191
#define IDC_STAT_PRINTED 2192
#define IDC_STAT_SAVED 2193
#define IDC_STAT_NUMCHARS 2194
#define IDC_STAT_NUMPAGES 2195
#define IDC_STAT_NUMWORDS 2196
#define IDC_STAT_REVNUM 2197
#define IDC_STAT_LASTAUTHOR 2198
#define IDC_STAT_EXTRACOUNT 2199
#define IDC_SUMM_APPNAME 2200
#define IDC_SUMM_AUTHOR 2201
#define IDC_SUMM_COMMENTS 2202
#define IDC_SUMM_KEYWORDS 2203
#define IDC_SUMM_SUBJECT 2204
#define IDC_SUMM_TEMPLATE 2205
#define IDC_SUMM_TITLE 2206

// Pages, sheet geometry, length units and printers.
#define IDS_UNIT_INCH 1250  // one number argument
#define IDS_UNIT_MM 1251
#define IDS_UNIT_POINT 1252
#define IDS_DEFAULT_PRINTER 1309
#define IDP_NO_LABEL_PRINTER 1345
#define IDP_PAGE_NAME_INVALID 1327
#define IDP_PAGE_NAME_IN_USE 1328
#define IDP_PAGE_DELETE 1329
#define IDS_PAGE_NAME 1330  // one number argument
#define IDD_PAGE_ORDER 367
#define IDC_PAGE_ORDER_LIST 3504
#define IDC_PAGE_ORDER_UP 3505
#define IDC_PAGE_ORDER_DOWN 3506
#define IDB_PAGE_ORDER 562

// Undo step names and group objects.
#define IDS_UNDO_INSERT 1200
#define IDS_UNDO_ALIGN 1202
#define IDS_UNDO_PROPERTIES 1204
#define IDS_UNDO_TEXT_EDIT 1205
#define IDS_UNDO_COLOR 1206
#define IDS_UNDO_DELETE 1207
#define IDS_UNDO_TYPING 1208
#define IDS_UNDO_GROUP 1209
#define IDS_UNDO_MOVE 1210
#define IDS_UNDO_ORDER 1211
#define IDS_UNDO_ROTATE 1212
#define IDS_UNDO_RESIZE 1213
#define IDS_UNDO_UNGROUP 1214
#define IDS_UNDO_PASTE_PICTURE 1218
#define IDS_UNDO_LAYOUT_STYLE 33326
#define IDS_GRPOBJ_TYPENAME 1163
#define IDS_GRPOBJ_FIGURE_TYPENAME 1173
#define IDD_FIGURE_PAGE 6600
#define IDC_FIGURE_FOLDER 6601
#define IDC_FIGURE_LIST 6602

// Layout objects: kind captions, type name, link captions, drawing bitmaps
// and the move cursor.
#define IDS_KIND_NONE 1307
#define IDS_KIND_CAPTION_FIRST 1010
#define IDS_WXOBJ_TYPENAME 1166
#define IDS_WXOBJ_DISPLAYNAME 1324
#define IDS_LINK_GROUP1_A 1465
#define IDS_LINK_GROUP1_B 1466
#define IDS_LINK_GROUP3 1470
#define IDS_LINK_GROUP0 17819
#define IDB_WX_PATTERN8 512
#define IDB_WX_PATTERN16 513
#define IDB_WX_FILLTILE0 529
// The alternative fill tiles have their own range: 529 + 30 + n would land on
// the button strip (560), the page-order picture (562), the field marker (563)
// and the cut-line markers (567).
#define IDB_WX_FILLTILE_ALT0 7529
#define IDB_WX_FIELDMARK 563
#define IDC_WX_MOVEOBJ 251

// Label document: load failures, database file and library questions.
#define IDS_DOC_MISSING_DATABASE 1313
#define IDS_DOC_REGISTER_LIBRARY 1317
#define IDS_DOC_DROP_DATABASE 17697
#define IDS_DOC_INVALID_FORMAT 61877
#define IDS_DOC_BAD_VERSION 61878

// Cut lines and the background object.
#define IDS_BKGR_TYPENAME 1160
#define IDS_CUTLINE_TOO_CLOSE 1314
#define IDD_CUTLINE 370
#define IDC_CUT_REPEAT 3460
#define IDC_CUT_INTERVAL_LABEL 3461
#define IDC_CUT_INTERVAL 3462
#define IDC_CUT_INTERVAL_SPIN 3463
#define IDC_CUT_POSITION 3467
#define IDC_CUT_POSITION_SPIN 3468
#define IDC_CUT_LIST 3469
#define IDC_CUT_ADD 3470
#define IDC_CUT_DELETE 3472
#define IDC_CUT_CLEAR 3473

// The object property sheet's common pages: colours, line and fill,
// position and data link.
#define IDD_WX_COLORPAGE 340
#define IDD_WX_DRAWPAGE 341
#define IDD_WX_POSPAGE 342
#define IDD_WX_OBJEXPAGE 343
// Colour page: each colour button (a placeholder in the template) follows
// its label, which the page may replace or disable with it.
#define IDC_WX_BACK_COLOR 2040
#define IDC_WX_BACK_LABEL 2041
#define IDC_WX_BRUSH_COLOR 2042
#define IDC_WX_BRUSH_LABEL 2043
#define IDC_WX_PEN_COLOR 2044
#define IDC_WX_PEN_LABEL 2045
#define IDC_WX_OTHER_COLORS 2046
// Line and fill page: four groups enabled by id range (fill 2060-2064, raster
// options 2065-2067, line 2070-2074, line ends 2080-2084); the six lists are
// owner-drawn combo boxes without strings.
#define IDC_DRAW_FILL_GROUP 2060
#define IDC_DRAW_FILL 2061
#define IDC_DRAW_FILL_LABEL 2062
#define IDC_DRAW_TEXTURE 2063
#define IDC_DRAW_TEXTURE_LABEL 2064
#define IDC_DRAW_ROP_GROUP 2065
#define IDC_DRAW_TRANSPARENT 2066
#define IDC_DRAW_INVERTED 2067
#define IDC_DRAW_PEN_GROUP 2070
#define IDC_DRAW_PEN_STYLE 2071
#define IDC_DRAW_PEN_STYLE_LABEL 2072
#define IDC_DRAW_PEN_WIDTH 2073
#define IDC_DRAW_PEN_WIDTH_LABEL 2074
#define IDC_DRAW_ARROW_GROUP 2080
#define IDC_DRAW_ARROW_BEGIN 2081
#define IDC_DRAW_ARROW_BEGIN_LABEL 2082
#define IDC_DRAW_ARROW_END 2083
#define IDC_DRAW_ARROW_END_LABEL 2084
// Position page. The page enables its groups by window order: the size group
// runs from its box 2181 up to the rotation box 2175, the anchor group from
// its box 2186 to the end of the template. The rotation radio buttons are
// one group in the order 0, 90, 180, 270 degrees.
#define IDC_POS_KEEP_ASPECT 2170
#define IDC_POS_ROTATE_0 2171
#define IDC_POS_ROTATE_180 2172
#define IDC_POS_ROTATE_270 2173
#define IDC_POS_ROTATE_90 2174
#define IDC_POS_ROTATE_GROUP 2175
#define IDC_POS_HEIGHT 2176
#define IDC_POS_HEIGHT_SPIN 2177
#define IDC_POS_LEFT 2178
#define IDC_POS_LEFT_SPIN 2179
#define IDC_POS_SIZE_GROUP 2181
#define IDC_POS_TOP 2182
#define IDC_POS_TOP_SPIN 2183
#define IDC_POS_WIDTH 2184
#define IDC_POS_WIDTH_SPIN 2185
#define IDC_POS_ANCHOR_GROUP 2186
#define IDC_POS_ANCHOR_HORZ 2187  // filled from string 2187
#define IDC_POS_ANCHOR_VERT 2188  // filled from string 2188
// Data-link page.
#define IDC_OBJEX_NAME 2220
#define IDC_OBJEX_KIND 2222
#define IDC_OBJEX_KIND_LABEL 2223
#define IDC_OBJEX_LOCK 2224
#define IDC_OBJEX_LINK_ON 2225
#define IDC_OBJEX_POSLOCK 2226
#define IDC_OBJEX_GROUP_LABEL 2228
#define IDC_OBJEX_ENTRY_LABEL 2229
#define IDC_OBJEX_GROUP 2230
#define IDC_OBJEX_ENTRY 2231
#define IDC_OBJEX_COMPOSE 2232
#define IDC_OBJEX_DELETE 2233
