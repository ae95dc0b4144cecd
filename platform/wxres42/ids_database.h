// Resource ids of Wxres42 used by the editor's database code (included by resource.h).
#pragma once

// Opening a data source: the password prompt and its edit control.
#define IDD_DB_PASSWORD 17103
#define IDC_DB_PASSWORD 17260
// The prompt for a value of a stored query's parameter.
#define IDD_DB_PARAM_PROMPT 17121
#define IDC_DB_PARAM_PROMPT 17325
#define IDC_DB_PARAM_VALUE 17324

// Messages of the database access object.
#define IDS_DB_FIELD_WORD 17601  // the word inserted as %1 of IDS_DB_UNKNOWN_FIELD
#define IDS_DB_BOOL_TEXTS 17623  // true/false text pairs, one per line, "true/false"
#define IDS_DB_TYPE_MISMATCH 17630
#define IDS_DB_PASSWORD_NEEDED 17632  // before the first password prompt
#define IDS_DB_PASSWORD_WRONG 17633   // after a wrong password
#define IDS_DB_UNKNOWN_FIELD 17686    // %1 the word "field", %2 the record source
#define IDS_DB_NO_TABLE 17702
#define IDS_DB_BAD_PARAMETER 17810  // a parameter value the query does not accept
#define IDS_DB_CREATE_FAILED 62128  // the data objects cannot be created

// The database document: opening a source, its work-on-a-copy save
// dialog, the work table's names and the open-mode question.
#define IDS_DB_OPEN_FAILED 6301     // the source cannot be opened (shares the text of IDS_IMAGE_UNREADABLE)
#define IDS_DB_COPY_FAILED 17691    // %1 the chosen copy's file name
#define IDS_DB_NO_EXTENSION 17692   // the path has no file extension
#define IDS_DB_ADDIN_TABLE 17818    // the work table of the add-in database
#define IDS_DB_ADDIN_DISPLAY 17821  // the display name of the add-in database
#define IDS_DB_COPY_ONTO_SELF 61696
#define IDS_DB_CONFIRM_CHANGE 17687  // %1 the linked database's path
#define IDS_DB_CONVERT_OLDER 17695   // %1 the older label, %2 the CSV file to make
#define IDS_DB_TEXT_UNCLOSED 17693   // %1 the line, %2 the text file: a quoted field never closed
#define IDD_DB_OPEN_MODE 17125
#define IDC_DB_MODE_COPY_NOTE 3700  // explains the copy; hidden for other files than workbooks
#define IDC_DB_MODE_COPY 3701       // work on a copy (workbooks only)
#define IDC_DB_MODE_READONLY 3702
#define IDC_DB_MODE_EDIT 3703
// The choice of fields to place on the label and the kind of object made
// for each of them.
#define IDD_DB_FIELD_SELECT 352
#define IDC_DB_FIELD_LIST 2110      // the fields; several can be selected
#define IDC_DB_FIELD_KIND 2111      // the kinds of object to make
#define IDC_DB_FIELD_CAPTIONS 2112  // a caption beside each field object

// The database menu (completed by the main window) and its commands.
#define IDR_MENU_DATABASE 132
#define ID_DB_RECORD_FIRST 40100
#define ID_DB_RECORD_PREV 40101
#define ID_DB_RECORD_NEXT 40102
#define ID_DB_RECORD_LAST 40103
#define ID_DB_FIND 40104
#define ID_DB_SHOW_GRID 40105
#define ID_DB_SHOW_FORM 40106
#define ID_DB_JOINS 40108
#define ID_DB_SORT 40109
#define ID_DB_SORT_ASCENDING 40110
#define ID_DB_SORT_DESCENDING 40111
#define ID_DB_FILTER 40125
#define ID_DB_FILTER_REMOVE 40126
#define ID_DB_FILTER_TOGGLE 40127
#define ID_DB_RECORD_ADD 40129
#define ID_DB_RECORD_DELETE 40130
#define ID_DB_COMPACT 40132
#define ID_DB_IMPORT 40134
