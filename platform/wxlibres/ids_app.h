// Resource and command ids of the library program's application object, main
// frame, tool bar and about box. The views' ids are in ids_views.h.
#pragma once

// Menus, pictures and the about box
#define IDR_LIB_MAINFRAME 128       // main menu, document string, program icon
#define IDR_LIB_ITEM_MENU 140       // contents list context menu (submenu 0)
#define IDR_LIB_VIEWSTYLE_MENU 143  // view-style menu of the tool bar (submenu 0)
#define IDB_LIB_TOOLBAR 193         // eight 40-pixel tool bar pictures
#define IDB_LIB_TOOLBAR_DISABLED 198
#define IDB_LIB_TOOLBAR_HOT 199
#define IDC_LIB_HAND 170  // the about box's link cursor
#define IDD_LIB_ABOUT 100
#define IDC_ABOUT_COMPANY 2000
#define IDC_ABOUT_USER 2001
#define IDC_ABOUT_VERSION 2004
#define IDC_ABOUT_LINK 2007
#define IDC_ABOUT_LINK_ICON 2008

// Strings
#define IDS_LIB_SUSPEND_REFUSED 1922    // a transfer is running: no suspend
#define IDS_LIB_HOME_PAGE 3524          // the maker's page (a setting)
#define IDS_LIB_LINK_TARGET 3527        // the about box's link target
#define IDS_LIB_APPNAME_LIBRARY 10405   // program name in modes 1 and 3
#define IDS_LIB_APPNAME_TRANSFER 10406  // program name in mode 2
#define IDS_LIB_OPTIONS_TITLE 10408     // caption of the options sheet
#define IDS_LIB_TB_RECEIVE 10001        // tool bar labels
#define IDS_LIB_TB_OPEN 10002
#define IDS_LIB_TB_PRINT 10003
#define IDS_LIB_TB_SETTINGS 10004
#define IDS_LIB_TB_FIND 10005
// The send button's label: string 10000 is the special-tape word of the
// printer records, so the label has an id of its own.
#define IDS_LIB_TB_SEND 10006
#define IDS_LIB_TB_VIEW 10007
#define IDS_LIB_TB_PRINTER 10012  // the printer filter's label

// Commands of the main frame (the views' commands are in ids_views.h)
#define ID_LIB_SORT_TOGGLE_NAME 20000
#define ID_LIB_SORT_COL3 20001
#define ID_LIB_SORT_COL5 20002
#define ID_LIB_SORT_COL4 20003
#define ID_LIB_SORT_TOGGLE_COL2 20004
#define ID_LIB_SORT_COL2 20005
#define ID_LIB_VIEW_STYLE_MENU 20017
#define ID_LIB_REFRESH 20018
#define ID_LIB_OPEN_LINK 20033
#define ID_LIB_PRINT_DIALOG 20037
#define ID_LIB_OPTIONS 20052
#define ID_LIB_EMPTY_BIN 20053
#define ID_LIB_LINK_OR_HOME 20070
#define ID_LIB_HOME_PAGE 20073
#define ID_LIB_SORT_COL1 10108
#define ID_LIB_SORT_TOGGLE_COL2B 10109
#define ID_LIB_SORT_COL3B 10110
#define ID_LIB_SORT_COL0 10111
#define ID_LIB_SORT_COL0_BY4 10112
#define ID_LIB_HELP_MODE 10113
#define ID_LIB_MODE_BOTH 32827
#define ID_LIB_MODE_LIBRARY 32828
#define ID_LIB_MODE_TRANSFER 32829
#define ID_LIB_HELP_CONTENTS 57667
// Library file commands
#define ID_LIB_OPEN_ITEM 10102
#define ID_LIB_RESTORE 10103
#define ID_LIB_BACKUP 10104
#define ID_LIB_ADD_FILES 10105
#define ID_LIB_SELECT_ALL 10107
// Transfer Manager commands
#define ID_TRN_SEND 10100
#define ID_TRN_RECEIVE 10101
#define ID_TRN_NEW_MSGLIST 10106
#define ID_TRN_PRINTER_SETTINGS 10120
