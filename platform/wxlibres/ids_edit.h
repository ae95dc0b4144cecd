// Resource ids of the library program's editing commands: folder editing,
// clipboard and drops, adding files, backup and restore.
#pragma once

#define IDS_LIB_NO_KEY 1040                 // the storage-key popup's entry for no key
#define IDS_LIB_CONFIRM_EMPTY_BIN 3531      // the recycle bin's contents, formatted into 3530
#define IDS_LIB_BACKUP_FILTER 3562          // filter of the backup file dialogs
#define IDS_LIB_ADD_FILTER 3564             // first filter of the add-files dialog
#define IDS_LIB_ADD_FILTER_MORE 3565        // the rest of it
#define IDS_LIB_NEW_FOLDER_NAME 3090        // a new folder's name ("(2)" and so on added)
#define IDS_LIB_BIN_EMPTIED 3067            // the recycle bin was emptied
#define IDS_LIB_CONFIRM_DELETE_FOLDER 3068  // %s: the folder
#define IDS_LIB_ADD_BUTTON 10008            // the add-files dialog's OK button
#define IDS_LIB_TYPE_REFUSED 10308          // %s: a file the folder does not take
#define IDS_LIB_RESTORE_FAILED 10310        // the restore file is missing or cannot be restored
#define IDS_LIB_BACKUP_FAILED 10311         // the backup file cannot be replaced or written
#define IDS_LIB_NOT_TRANSFERABLE 10316      // %s: a file the printer cannot take
#define IDS_LIB_ADD_TITLE 10407             // title of the add-files dialog
