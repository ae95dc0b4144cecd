// Resource ids of Wxres42 used to link a label to a data source: the data-
// source file dialog, the text-import settings dialog and the label window's
// database commands (included by resource.h).
#pragma once

// The data-source file dialog's extra area.
#define IDD_DB_FILE_DIALOG 17122
#define IDC_DBFILE_FIRSTROW 17326  // the first row holds the field names
// The text-import settings dialog.
#define IDD_DB_TEXT_IMPORT 17106
#define IDC_DBTEXT_DELIMITER 17290   // delimiter combo box (list and edit)
#define IDC_DBTEXT_PREVIEW 17293     // placeholder of the preview grid
#define IDC_DBTEXT_FIRSTROW 17294    // the first row holds the field names
#define IDS_DBTEXT_DELIMITERS 17811  // the delimiter list, items separated by "|"
#define IDS_DBTEXT_NO_FORMAT 17708   // the text engine's format is not known
// The label window's database commands.
#define IDS_DB_CONFIRM_CLOSE 17688   // closing unbinds the label's fields
#define IDS_DB_LBD_UNREADABLE 17690  // %s the older label whose database cannot be read or converted
#define ID_DB_OPEN 40002
#define ID_DB_CLOSE 40003
#define ID_DB_OPEN_AGAIN 40004
#define ID_DB_CHOOSE_TABLE 40005
#define ID_DB_ADDIN 40006
#define ID_DB_CLOSE_ADDIN 40007
#define ID_DB_EDIT_BINDINGS 32912
// Posted to a label window: open the data source whose path is the atom's
// name (wParam), then delete the atom.
#define WM_WX_OPEN_DATABASE_ATOM 3093
// The field-binding dialog.
#define IDD_DB_FIELD_LINK 17108
#define IDC_DBLINK_ICON 17302    // the dialog's picture
#define IDI_DBLINK 17151         // its icon
#define IDC_DBLINK_GRID 17312    // placeholder of the grid
#define IDS_DBLINK_OBJECT 17718  // header of the object column
#define IDS_DBLINK_FIELD 17719   // header of the field column
// The column-mapping dialog of the record import.
#define IDD_DB_GRID_MAP 17124
#define IDC_DBMAP_GRID 17331     // placeholder of the grid
#define IDC_DBMAP_ICON 17332     // the dialog's picture
#define IDI_DBMAP 17150          // its icon
#define IDS_DBMAP_HEADERS 18001  // "field,column" headers of the grid
// The previous version's add-in records.
#define IDS_DB_PREVIOUS_FILE 17820   // file name of the previous version's work file
#define IDS_DB_PREVIOUS_OFFER 18002  // take over the previous version's records?
