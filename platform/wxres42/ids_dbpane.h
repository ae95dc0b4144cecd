// Resource ids of Wxres42 used by the database pane: the grid view, the
// database window and the record-source dialog (included by resource.h).
#pragma once

// The grid view.
#define IDC_DB_GRID 17200             // the grid control in the view
#define IDS_DB_SCROLLTIP 17607        // label of the grid's scroll tip ("%s:%d/%d")
#define IDS_DB_GRID_MISSING 17709     // %1 the grid control's file
#define IDS_DB_GRID_ERROR 61473       // a value the grid could not write (other than 130)
#define IDS_DB_EMPTY_REFUSED 17705    // an empty value in a required field
#define IDS_DB_CHECKS_LOST 17698      // the check boxes are lost by a reordering
#define IDS_DB_CONFIRM_DELETE 17824   // delete the selected records?
#define IDR_DB_GRID_MENU 204          // the grid's context menu
// The database window.
#define IDS_DB_COMPACT_ASK 17689      // %1 the source to compact
#define AFX_IDW_DB_GRID_PANE 59664    // the pane in front
#define AFX_IDW_DB_FORM_PANE 59665
// The record-source dialog.
#define IDD_DB_SOURCE_TREE 17109
#define IDC_DB_SOURCE_TREE 17320
#define IDB_DB_SOURCE_TREE 552        // the tree's images, 16 pixels wide, magenta mask
#define IDS_DB_GROUP_TABLES 17600
// The queries group has an id of its own: 17601 is the word "field" of the
// access object's messages.
#define IDS_DB_GROUP_QUERIES 17608
#define IDS_DB_GROUP_SHEETS 17602
#define IDS_DB_GROUP_RANGES 17606
