// Resource ids of Wxres42 used by the editor's view code (included by resource.h).
#pragma once

// The preview view's answer to a double click on its ruler's unit box.
#define ID_RULER_UNIT_NOTIFY 33601

// Child windows of the layout split window: the page controls of column c
// are IDC_PAGE_CONTROL_FIRST + 5c + i (previous, name, next, add, counter),
// the rulers of the pane in row r, column c IDW_RULER_HORZ_FIRST + 16r + c
// and IDW_RULER_VERT_FIRST + 16r + c.
#define IDC_PAGE_CONTROL_FIRST 42800
#define IDC_PAGE_CONTROL_LAST 42864
#define IDW_RULER_HORZ_FIRST 42400
#define IDW_RULER_VERT_FIRST 42600

// Commands of the label view.
#define ID_VIEW_CANCEL_EDIT 32768
#define ID_STORE_PARTS 32809
#define ID_OBJ_PROPERTIES 32901
#define ID_OBJ_PROPERTIES2 32902
#define ID_OBJ_PROPERTIES3 32903
#define ID_REPLACE_PICTURE 32910
#define ID_TEXT_CONVERT 32911
#define ID_SHOW_FIELD_BINDING 32913
#define ID_CONVERT_TO_TEXT 32923
#define ID_CONVERT_TO_ARRANGED 32925
#define ID_TOGGLE_FILLIN 32926
#define ID_VIEW_ZOOM_LIST 33016
#define ID_TEXT_TOOL_CHOSEN 33053
#define ID_PRINTABLE_ONLY 33205
#define ID_SELECTION_ITEM 33206
#define ID_CUTLINE_ANCHOR 33208
#define ID_SELECT_NEXT 33360
#define ID_SELECT_PREV 33361
#define ID_VIEW_ZOOM_CYCLE 33370
#define ID_OPEN_LINK 33503
#define ID_TOOL_SELECT_LOCK 34001
#define ID_TOOL_SELECT 34002
#define ID_TOOL_TABLE 34003
#define ID_TOOL_TEXT 34010
#define ID_TOOL_TEXT_VERT 34011
#define ID_TOOL_TEXT_EDIT 34012
#define ID_TOOL_LINE 34020
#define ID_TOOL_RECT 34021
#define ID_TOOL_ROUNDRECT 34022
#define ID_TOOL_ELLIPSE 34023
#define ID_TOOL_FREEHAND 34024
#define ID_TOOL_POLYGON 34025
#define ID_TOOL_FRAME 34026
#define ID_TEXT_CONVERT_FIRST 34210
#define ID_TEXT_CONVERT_LAST 34211
#define ID_SHOW_VIEW_NOTICE 35000
#define ID_TAPE_DETECT_SILENT 35010
#define ID_TAPE_DETECT 35011
#define ID_PICTURE_HANDLES 36250
#define ID_OBJ_COMMAND_FIRST 36000
#define ID_OBJ_COMMAND_LAST 39999

// Context menu of the label view: popups 0 the view menu, 1 the common
// items, 2 the text conversion popup, 3 the cut-line popup.
#define IDR_VIEW_CONTEXT 200
// The zoom list dialog and its list box; the zoom combo's control id.
#define IDD_ZOOM_LIST 362
#define IDC_ZOOM_LIST 2301
#define IDC_ZOOM_COMBO 2300
// Texts of the zoom list: a percentage, the fit entry, the printer-dot entry.
#define IDS_ZOOM_PERCENT 1254
#define IDS_ZOOM_FIT 1263
#define IDS_ZOOM_PRINTER_DOT 1302
// The label view's notice (command 35000).
#define IDS_VIEW_NOTICE 1325
// No tape, or no media matching the loaded tape.
#define IDS_NO_TAPE_FOUND 12158
// A label size of the printer's media list that its driver refused.
#define IDP_MEDIUM_REFUSED 12160
// The layout-style dialog: the style-group tree and the label-file list's
// placeholder.
#define IDD_LAYOUT_STYLE 377
#define IDC_STYLE_TREE 3159
#define IDC_STYLE_FILES 3151
// The list window's copy command in its context menu.
#define IDS_LISTWND_COPY 1333

// Commands of the label view: inserting objects (33101-33116; 33120 a text
// without dialog, 33121 a new text to type into), arranging the selection.
#define ID_INSERT_FIRST 33101
#define ID_INSERT_BARCODE 33102
#define ID_INSERT_FIELDS 33106
#define ID_INSERT_FRAME 33108
#define ID_INSERT_PICTURE 33109
#define ID_INSERT_TEXT 33113
#define ID_INSERT_TABLE 33114
#define ID_INSERT_ADDRESS 33115
#define ID_INSERT_LAST 33116
#define ID_INSERT_TEXT_DIRECT 33120
#define ID_GROUP 33301
#define ID_UNGROUP 33302
#define ID_ORDER_BACKWARD 33310
#define ID_ORDER_FORWARD 33311
#define ID_ORDER_TO_BACK 33312
#define ID_ORDER_TO_FRONT 33313
#define ID_ANGLE_0 33320
#define ID_ROTATE_LEFT 33321
#define ID_ROTATE_RIGHT 33322
#define ID_ANGLE_180 33323
#define ID_ANGLE_270 33324
#define ID_ANGLE_90 33325
#define ID_ALIGN_MODE 33330
#define ID_ALIGN_LEFT 33331
#define ID_ALIGN_CENTER 33332
#define ID_ALIGN_RIGHT 33333
#define ID_ALIGN_TOP 33334
#define ID_ALIGN_MIDDLE 33335
#define ID_ALIGN_BOTTOM 33336
#define ID_DISTRIBUTE_HORZ 33337
#define ID_DISTRIBUTE_VERT 33338
#define ID_SIZE_ENLARGE 33350
#define ID_SIZE_FILL 33351
#define ID_SIZE_FIT 33352
#define ID_SIZE_REDUCE 33353
// The table's own clipboard commands in cell mode.
#define ID_CELL_CUT 36020
#define ID_CELL_COPY 36021
#define ID_CELL_PASTE 36022
#define ID_CELL_CLEAR 36023
// Messages of the label view's insert and paste paths.
#define IDP_OLE_INSERT_FAILED 102
#define IDP_PARTS_FILE_MISSING 61858
// Names in the paste-special list.
#define IDS_PASTE_HTML 1405
#define IDS_PASTE_LAYOUT 1406
#define IDS_PASTE_CSV 1407
#define IDS_PASTE_NATIVE_TEXT 1410
#define IDS_PASTE_FILES 1414
#define IDS_PASTE_PICTURE 61583
#define IDS_PASTE_TEXT 61591
#define ID_OLE_INSERT_NEW 57856
// Cursors of the select tool: copying objects (Ctrl held) and dropping into
// a table cell.
#define IDC_WX_COPYOBJ 253
#define IDC_WX_CELLDROP 270
// The label view's print preview and the numbering range of the edited text.
#define ID_LABEL_PREVIEW 32820
#define ID_TEXT_NUMBER_RANGE 32921
// The edited text's selection made into an inline box, or its boxes undone.
#define ID_TEXT_INLINE_BOX 32922

// The pop-up menu of a paste of database fields: one text object, or one
// barcode, per field.
#define ID_MERGE_AS_TEXT 33125
#define ID_MERGE_AS_BARCODE 33126
// The question before the label's database is closed for another: %1 names
// the database being left.
#define IDS_DB_SWITCH_SOURCE 17823
