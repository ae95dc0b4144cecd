#pragma once
// Resource ids of the automation side of the editor.

// The dock set-up sheet: its caption, the property-dock page and the
// object-dock page.
#define IDS_DOCKSETUP_CAPTION 1332
#define IDD_DOCKSETUP_PANELS 8007
#define IDD_DOCKSETUP_OBJECTS 11000

// Property-dock page: the six slots, auto arrange, docked.
#define IDC_DOCKSETUP_SLOTS 8420
#define IDC_DOCKSETUP_PANEL_ARRANGE 8421
#define IDC_DOCKSETUP_PANEL_DOCKED 8422

// Names of the property dock's six slots ("tip\nname"), by slot button id.
#define IDS_PROPDOCK_SLOT_SHEET 8402
#define IDS_PROPDOCK_SLOT_PRINT 8403
#define IDS_PROPDOCK_SLOT_LAYOUT 8404
#define IDS_PROPDOCK_SLOT_TEXT 8405
#define IDS_PROPDOCK_SLOT_COLOR 8406
#define IDS_PROPDOCK_SLOT_DATABASE 8407

// Object-dock page: docked, OLE recording, auto arrange, history size.
#define IDC_DOCKSETUP_OBJECT_DOCKED 11002
#define IDC_DOCKSETUP_OLE_RECORD 11003
#define IDC_DOCKSETUP_OBJECT_ARRANGE 11008
#define IDC_DOCKSETUP_HISTORY 11009
#define IDC_DOCKSETUP_HISTORY_SPIN 11010
