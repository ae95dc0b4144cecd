#pragma once
// Resource ids of the table side of the editor.

// The table's type name.
#define IDS_TABLE_TYPENAME 1172

// The table page of the table's property sheet: columns and rows with their
// spin controls, AutoSize and KeepSize, and the pictures of icon strip 565.
#define IDD_TABLE_PAGE 7100
#define IDC_TABLE_COLUMNS 7101
#define IDC_TABLE_ROWS 7102
#define IDC_TABLE_COLUMNS_SPIN 7103
#define IDC_TABLE_ROWS_SPIN 7104
#define IDC_TABLE_AUTOSIZE 7105
#define IDC_TABLE_KEEPSIZE 7106
#define IDC_TABLE_ICON0 7107
#define IDC_TABLE_ICON1 7108
// The row-height dialog and the column-width dialog: a length edit, its spin
// control and a picture.
#define IDD_TABLE_CELL_HEIGHT 7120
#define IDC_TABLE_CELL_HEIGHT 7121
#define IDC_TABLE_CELL_HEIGHT_SPIN 7122
#define IDC_TABLE_ICON3 7123
#define IDD_TABLE_CELL_WIDTH 7130
#define IDC_TABLE_CELL_WIDTH 7131
#define IDC_TABLE_CELL_WIDTH_SPIN 7132
#define IDC_TABLE_ICON2 7133
// Icon strip of the table's dialogs (four pictures of 16 x 16).
#define IDB_TABLE_ICONS 565

// Menu 210 (also IDR_MENU_ADDINS): popup 0 the cell context menu; the common
// commands of popup 1 are put in at the item ID_TABLE_MENU_MERGE.
#define IDR_TABLE_CELL_MENU 210
#define ID_TABLE_MENU_MERGE 36030

// Cursor of the table tool inside a cell.
#define IDC_TABLE_CELL 269
// Cursors over a vertical grid line (column edge) and a horizontal one.
#define IDC_TABLE_COLSIZE 260
#define IDC_TABLE_ROWSIZE 261
