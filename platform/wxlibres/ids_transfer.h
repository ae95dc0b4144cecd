// Resource ids of the library program's Transfer Manager commands, its link
// to the label editor and the message-list dialog.
#pragma once

// Link to the label editor
#define IDS_EDITOR_AUTOMATION_ERROR 3012  // an automation error while binding the editor
#define IDS_EDITOR_START_ERROR 3013       // any other error while binding the editor

// Transfer Manager commands
#define IDS_TRN_ASK_TRANSFER 10300        // confirm the transfer
#define IDS_TRN_ASK_RECEIVE 10301         // confirm the receipt
#define IDS_TRN_NOT_PRINTER_FOLDER 10302  // no printer's configuration or backup folder
#define IDS_TRN_ASK_DELETE_ALL 10303      // confirm deleting every file in the printer
#define IDS_TRN_NO_KEY 10306              // a file that must have a storage key has none
#define IDS_TRN_RECEIVE_FOLDER 10403      // sub folder of received files below the transfer folder

// Message-list dialog
#define IDD_LIB_MSGLIST 200
#define IDC_LIB_MSGLIST_LIST 2312
#define IDC_LIB_MSGLIST_DISP 2313
#define IDC_LIB_MSGLIST_PRINT 2314
#define IDC_LIB_MSGLIST_UP 2336
#define IDC_LIB_MSGLIST_DOWN 2337
#define IDC_LIB_MSGLIST_CLEAR 2338
#define IDS_MSGLIST_COL_DISP 1034    // column title: display text
#define IDS_MSGLIST_COL_PRINT 1035   // column title: print text
#define IDS_MSGLIST_COL_NUMBER 1036  // column title: message number
#define IDS_MSGLIST_SAVE_AS 10009    // OK button text for a new list
#define IDS_MSGLIST_FILTER 3563      // file-type filter of the save dialog
#define IDS_MSGLIST_NEW_NAME 10450   // base of a new list's proposed file name
