// Resource ids of Wxres42 used by the editor's app code (included by resource.h).
#pragma once

// Messages of the application's start-up, help and file routing.
#define IDP_OLE_INIT_FAILED 100  // OLE could not be initialised
#define IDP_NO_PRINTER 1310      // no printer can be selected at start-up
#define IDP_OUT_OF_MEMORY 1322   // the main window's out-of-memory notice
#define IDP_OPEN_FAILED 61697    // a file given to the editor cannot be opened
#define IDP_HELP_VIEWER_FAILED 61703
#define IDP_HELP_NOT_INSTALLED 61705  // the installation has no help file

// Web pages of the help menu and the file dialog's library-label filter
// (its second '\n'-field names the filter).
#define IDS_WEB_PAGE_NEWS 1259
#define IDS_FILTER_LIBITEM 1426

// Captions of the main window's tool bars and docks.
#define IDS_TOOLBAR_MAIN 1300
#define IDS_TOOLBAR_DRAW 1301
#define IDS_OBJECT_DOCK_CAPTION 1441
#define IDS_PROPERTY_DOCK_CAPTION 1442
#define IDS_TEXTFIELD_BAR_CAPTION 1443
#define IDS_TOOLBAR_PICTURE 1444
#define IDS_TOOLBAR_LAYOUT 1445

// Further tool bars of the main window (resource and bitmap share the id;
// the picture tool bar uses the picture tool strip IDB_PICTURE_TOOLS).
#define IDR_TOOLBAR_DRAW 150
#define IDR_TOOLBAR_PICTURE 154
#define IDR_TOOLBAR_LAYOUT 160
// Drop-down menus of tool-bar buttons: pop-up 1 for New (57600) of the main
// tool bar, pop-up 2 for the picture effects (36204) of the picture bar (the
// same menu resource as IDR_PREVIEW_MENU, whose pop-up 4 the preview uses).
#define IDR_MENU_DROPDOWN 207
#define ID_PICTURE_EFFECT_MENU 36204
#define ID_PICTURE_EFFECT_PHOTO 36217

// Dialog templates of the docks and the text-field bar.
#define IDD_TEXTFIELD_BAR 305
#define IDD_OBJECT_DOCK 440
#define IDD_PROPERTY_DOCK 450
#define IDC_PROPERTY_DOCK_TEXT 4501

// Main window: tool bar 128 (resource and bitmap share IDR_MAINFRAME).
// Commands the application and the main window post or complete.
#define ID_NEW_TEXT_OBJECT 33121
#define ID_LAYOUT_STYLE_CHOOSER 33326
#define ID_APPLY_DEFAULT_STYLE 35002
#define ID_MENU_PLACEHOLDER 33210
#define ID_CYCLE_MEASURE_UNIT 33011
#define ID_TOGGLE_INSERT 32924

// Menu completion: menu 210's popup 1 (the add-in commands) is merged into
// the main menus before the placeholder; 34205 starts the add-in set-up,
// 34206 the return-address dialog. Popup 0 of the same menu is the table's
// cell menu (IDR_TABLE_CELL_MENU, defined in res_table.rc).
#define IDR_MENU_ADDINS 210
#define ID_SETUP_ADDINS 34205
#define ID_RETURN_ADDRESS 34206

// Button pictures of dialogs (17 images) and the cut-line markers (11 pixels
// wide, mask colour magenta).
#define IDB_BUTTON_IMAGES 560
#define IDB_CUTLINE_MARKERS 567

// Start-up action dialog. The radio buttons are one group whose tab order
// gives the choice 0-4; controls from IDC_STARTUP_EXTRA on, up to OK, are
// hidden in the dialog's menu form.
#define IDD_STARTUP 375
#define IDC_STARTUP_NEW 3510
#define IDC_STARTUP_STYLE 3522
#define IDC_STARTUP_WIZARD 3512
#define IDC_STARTUP_LAST 3513
#define IDC_STARTUP_OPEN 3514
#define IDC_STARTUP_NOASK 3520
#define IDC_STARTUP_EXTRA 3521
#define IDC_STARTUP_TUTORIAL 3525
#define IDC_STARTUP_SUPPORT 3526
// The choices' pictures (a click selects the choice) and the links'
// pictures, cut from the strip IDB_STARTUP_PICTURES (8 pictures: the five
// choices, one spare, the tutorial and the support page).
#define IDC_STARTUP_NEW_PIC 3515
#define IDC_STARTUP_STYLE_PIC 3523
#define IDC_STARTUP_WIZARD_PIC 3517
#define IDC_STARTUP_LAST_PIC 3518
#define IDC_STARTUP_OPEN_PIC 3519
#define IDC_STARTUP_TUTORIAL_PIC 3527
#define IDC_STARTUP_SUPPORT_PIC 3528
#define IDB_STARTUP_PICTURES 561

