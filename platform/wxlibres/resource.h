// Resource ids of the label library program's resource library WxLibRes.
// Shared by the library's resource script and the program's code; later work
// adds its ids here.
#pragma once

// Index database and contents rows
#define IDS_LIB_OPEN_FAILED 3011    // the index could not be opened
#define IDS_LIB_BOOL_TEXTS 3049     // "true-text,false-text"
#define IDS_LIB_INDEX_NAME 3071     // file name of the index: "library.idx"
#define IDS_LIB_NAME_TEXT 3509      // default shown name of a text item
#define IDS_LIB_NAME_HTML 3510      // default shown name of an HTML item
#define IDS_LIB_NAME_PICTURE 3511   // default shown name of a picture item
#define IDS_LIB_NAME_METAFILE 3512  // default shown name of a metafile item
#define IDS_LIB_NAME_OTHER 3513     // default shown name of any other item
#define IDS_LIB_COMPANY_KEY 3528    // company key: "Dorvane Industries, Ltd."
#define IDS_LIB_IMPORT_OLD 10307    // offer to copy the older index's items
#define IDS_LIB_PRODUCT_KEY 10410   // product key of the library program
#define IDS_LIB_DB_OBJECTS 62128    // the database objects cannot be created

// Converter errors
#define IDS_CNV_ERROR 1912          // any other conversion error
#define IDS_CNV_OTHER_PRINTER 1920  // made for another printer
#define IDS_CNV_ERROR_15 1930
#define IDS_CNV_ERROR_16 1931
#define IDS_CNV_ERROR_17 1934

// Printers
#define IDS_LIB_SPECIAL_TAPE 10000  // the special-tape word, shown in brackets after a printer name

// Transfers
#define IDS_TRN_OTHER_MODEL 1917     // a printer-data file made for another model
#define IDS_TRN_WRONG_PRINTER 10312  // the printer did not answer as the selected model
#define IDS_TRN_DONE 10313           // the transfer finished
#define IDS_TRN_CANCELLED 10314      // the transfer was cancelled
#define IDS_TRN_FAILED 10315         // the transfer failed or there was nothing to transfer
#define IDS_TRN_LEVEL_1 1050         // a printer that takes transfers
#define IDS_TRN_LEVEL_2 1051         // a printer that takes transfers at level 2
#define IDS_TRN_KIND_0 1130          // kind texts 1130-1139: 1130 + the high byte of the kind
#define IDS_TRN_NO_PRINTER 1919      // no transfer printer is installed
#define IDS_TRN_LABEL_TYPE 10015     // type text of a label file
#define IDS_TRN_WORK_FOLDER 11052    // work folder below the user's data folder; %s = company word

// Transfer dialogs and their controls
#define IDD_LIB_WAIT 178             // wait window while the printer works
#define IDD_LIB_TRANSFER 179         // transfer progress
#define IDD_LIB_RESTORE_MODE 194     // restore mode choice
#define IDD_LIB_PRINTER_CHOICE 3003  // choice among printers of one model
#define IDR_LIB_ANIM_SEND 183        // animations ("AVI")
#define IDR_LIB_ANIM_SEND_ALT 184
#define IDR_LIB_ANIM_RECEIVE 192
#define IDC_LIB_XFER_PROGRESS 3010
#define IDC_LIB_XFER_NAME 3011
#define IDC_LIB_XFER_PERCENT 3012
#define IDC_LIB_XFER_ANIM 3013
#define IDC_LIB_PRINTER_LIST 3104
#define IDC_LIB_PRINTER_TEXT 1116
#define IDC_LIB_RESTORE_FIRST 1128  // four radio buttons 1128-1131
#define IDS_TRN_FILE_NAME 3015      // "%s": the file being transferred
#define IDS_TRN_CHOOSE_PRINTER 10305

// Contents document: folder names, folder and item messages, item pictures
#define IDS_LIB_ROOT_NAME 3060            // name of the library root folder
#define IDS_LIB_APPDATA_FOLDER 3517       // base folder below Application Data (the editor's too)
#define IDS_LIB_DOCUMENTS_FOLDER 10400    // folder below My Documents
#define IDS_LIB_CONTENTS_FOLDER 10401     // contents folder below that
#define IDS_LIB_TRANSFER_FOLDER 10402     // transfer folder below that
#define IDS_LIB_FOLDER_EXISTS 3014        // a folder of that name exists already
#define IDS_LIB_NO_PRINTER_FOR 10317      // a backup folder's printer is not installed
#define IDS_LIB_KEY_TAKEN 10318           // one "%s": printer support text, a blank, key name
#define IDS_LIB_RESTORE_OVERWRITE 10319   // "%s": display path of an existing folder
#define IDS_LIB_LIBRARY_TYPES 3529        // library file extensions, comma-separated
#define IDS_LIB_LIBRARY_TYPES_MORE 11050  // more library extensions (follows 3529)
#define IDS_LIB_TRANSFER_TYPES 11051      // transfer file extensions
#define IDB_LIB_NO_FILE 128               // picture of an item without a file path
