#pragma once
// Resource ids of the object dock: its template's controls, its pictures,
// its tab and status texts, its context menu's commands and the controls of
// the object-dock page of the dock set-up sheet.

// Controls of template 440 (IDD_OBJECT_DOCK).
#define IDC_OBJECT_DOCK_ITEMS 2310
#define IDC_OBJECT_DOCK_TABS 2312

// The item pictures (18 each: 0-14 the built-in items, 15 an OLE object,
// 16 a favourite, 17 a history entry; mask colour magenta) and the tabs'
// pictures (3, mask colour 0xBFBFBF).
#define IDB_OBJECT_DOCK_LARGE 553
#define IDB_OBJECT_DOCK_SMALL 554
#define IDB_OBJECT_DOCK_TABS 555

// Tab names ("tip\nname") and the texts of the list.
#define IDS_OBJECT_DOCK_TAB_OBJECTS 11100
#define IDS_OBJECT_DOCK_TAB_HISTORY 11101
#define IDS_OBJECT_DOCK_TAB_FAVOURITES 11103
#define IDS_OBJECT_DOCK_ENTRY_KINDS 11107            // "object|favourite|history entry"
#define IDS_OBJECT_DOCK_HOVER 11108                  // status text over a row: %1 the entry
#define IDS_OBJECT_DOCK_COLUMNS 11110                // "name|kind|date" of the report view
#define IDS_OBJECT_DOCK_EMPTY IDC_OBJECT_DOCK_ITEMS  // status text over empty space
#define IDP_OBJECT_DOCK_BAD_NAME 14032               // %1 the kind, %2 the forbidden characters

// Help contexts of the list: 11200 + the current tab.
#define IDH_OBJECT_DOCK_LIST 11200

// Context menu: submenu 2 of menu 205 (IDR_PROPDOCK_MENU).
#define ID_OBJDOCK_LARGE_ICONS 35201
#define ID_OBJDOCK_SMALL_ICONS 35202
#define ID_OBJDOCK_LIST 35203
#define ID_OBJDOCK_REPORT 35204
#define ID_OBJDOCK_CLEAR_HISTORY 35208
#define ID_OBJDOCK_RENAME 35209
#define ID_OBJDOCK_INSERT 35210
#define ID_OBJDOCK_DELETE 35211
#define ID_OBJDOCK_HIDE 35212
#define ID_OBJDOCK_DOCKED 35213
#define ID_OBJDOCK_SETUP 35214

// Object-dock page of the dock set-up sheet (template 11000).
#define IDC_DOCKSETUP_ITEMS 11004
#define IDC_DOCKSETUP_MODE 11005
#define IDC_DOCKSETUP_UP 11006
#define IDC_DOCKSETUP_DOWN 11007
#define IDC_DOCKSETUP_RENAME 11011
#define IDC_DOCKSETUP_REMOVE 11012
#define IDC_DOCKSETUP_MORE 11013
#define IDC_DOCKSETUP_TRIM 11014
