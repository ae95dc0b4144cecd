// Resource ids of Wxres42 for working with the records of the database
// pane: the form view, the grid's commands, the find, filter, sort and
// value dialogs (included by resource.h).
#pragma once

// The form view and its prototype controls.
#define IDD_DB_FORM 17102
#define IDC_DB_FORM_EDIT 17250
#define IDC_DB_FORM_CHECK 17251
#define IDC_DB_FORM_CAPTION 17252
#define IDC_DB_FORM_PITCH 17253  // its top edge: where the second line starts

// Commands of the grid and the form.
#define ID_DB_FIND_RECORD 33313  // the grid's find (the label views give the number another use)
#define ID_DB_INSERT_FIELDS 40112
#define ID_DB_CHECK_SELECTED 40135
#define ID_DB_UNCHECK_SELECTED 40136
#define ID_DB_INVERT_SELECTED 40137
#define ID_DB_CHECK_ALL 40138
#define ID_DB_UNCHECK_ALL 40139
#define ID_DB_EXPORT_GRID 40140
#define ID_LABEL_EXPORT 32803  // the label document's export command
#define WM_WX_DBFILEDROP 3093  // wParam: a global atom holding a dropped database file's path

// The find dialog.
#define IDD_DB_FIND 17100
#define IDC_DB_FIND_MATCHCASE 17210
#define IDC_DB_FIND_MATCHWIDTH 17211
#define IDC_DB_FIND_WHOLE 17212
#define IDC_DB_FIND_INSELECTION 17213
#define IDC_DB_FIND_CHECKFOUND 17214
#define IDC_DB_FIND_TEXT 17215
#define IDC_DB_FIND_FIRST 17216
#define IDC_DB_FIND_NEXT 17217
#define IDC_DB_FIND_ALL 17218
#define IDS_DB_NOT_FOUND 17634
#define IDS_DB_FIND_BAD_CHAR 17635

// The sort dialog.
#define IDD_DB_SORT 17101
#define IDC_DB_SORT_KEY1 17230
#define IDC_DB_SORT_KEY2 17231
#define IDC_DB_SORT_KEY3 17232
#define IDC_DB_SORT_ASC1 17233
#define IDC_DB_SORT_ASC2 17234
#define IDC_DB_SORT_ASC3 17235
#define IDC_DB_SORT_DESC1 17236
#define IDC_DB_SORT_DESC2 17237
#define IDC_DB_SORT_DESC3 17238

// The filter dialog.
#define IDD_DB_FILTER 17120
#define IDC_DB_FILTER_VALUE1 17321
#define IDC_DB_FILTER_OP1 17322
#define IDC_DB_FILTER_FIELD1 17323
#define IDC_DB_FILTER_VALUE2 17340
#define IDC_DB_FILTER_OP2 17341
#define IDC_DB_FILTER_FIELD2 17342
#define IDC_DB_FILTER_VALUE3 17343
#define IDC_DB_FILTER_OP3 17344
#define IDC_DB_FILTER_FIELD3 17345
#define IDS_DB_OPS_TEXT 17800    // eight entries, "|" between them
#define IDS_DB_OPS_NUMBER 17801  // six entries
#define IDS_DB_OPS_YESNO 17802   // two entries

// The value asked for a new record's required field.
#define IDD_DB_FIELD_VALUE 17123
#define IDC_DB_FIELD_VALUE 17324
#define IDC_DB_FIELD_VALUE_PROMPT 17327

// The combined-field editor (one template for both of its dialogs).
#define IDD_DB_COMBINED_FIELD 17104
#define IDC_DB_COMBINED_FIELDS 17271  // the field names, several can be selected
#define IDC_DB_COMBINED_TEXT 17272    // the expression
#define IDC_DB_COMBINED_INSERT 17273
#define IDC_DB_COMBINED_CLEAR 17276
#define IDS_DB_COMBINED_EDIT_TITLE 17621
#define IDS_DB_COMBINED_EXISTS 17681
#define IDS_DB_COMBINED_INVALID 17682

// The join list: the combined fields of the shown table.
#define IDD_DB_JOINT_LIST 17105
#define IDB_DB_JOINT_UP 17110
#define IDB_DB_JOINT_DOWN 17111
#define IDC_DB_JOINT_LIST 17280
#define IDC_DB_JOINT_DOWN 17281
#define IDC_DB_JOINT_UP 17282
#define IDC_DB_JOINT_ADD 17283
#define IDC_DB_JOINT_DELETE 17284
#define IDC_DB_JOINT_EDIT 17285
