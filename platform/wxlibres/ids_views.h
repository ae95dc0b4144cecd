// Resource and command ids of the library program's views: folder tree,
// contents list, preview pane, printer filter box and folder properties.
#pragma once

// Folder names as shown
#define IDS_LIB_DELETED_NAME 3051       // the recycle bin
#define IDS_LIB_UNCLASSIFIED_NAME 3079  // the unclassified folder
#define IDS_LIB_FIND_NAME 3555          // the search results
#define IDS_LIB_FILTER_NAME 10200       // the filter root
#define IDS_LIB_LBL_FILTER_NAME 10201   // labels and template profiles
#define IDS_LIB_CSV_FILTER_NAME 10202   // CSV files
#define IDS_LIB_BMP_FILTER_NAME 10203   // bitmaps
#define IDS_LIB_PMT_FILTER_NAME 10204   // message lists
#define IDS_LIB_PC_FOLDER_NAME 10205    // a printer's PC folder; %s = the printer's folder name
#define IDS_LIB_CONFIG_NAME 10206       // a printer's configuration folder
#define IDS_LIB_BACKUP_NAME 10207       // a printer's backup folder
#define IDS_LIB_TRANSFER_ROOT_NAME 10208

// Contents list and preview
#define IDS_LIB_EMPTY_CELL 3069       // text of an empty cell in the details style
#define IDS_LIB_COLUMN_TITLES 10404   // seven column titles, comma-separated
#define IDS_LIB_PREVIEW_NONE 4000     // nothing selected
#define IDS_LIB_PREVIEW_MANY 4001     // several items selected
#define IDS_LIB_PREVIEW_NO_KIND 4002  // no preview for this kind of file
#define IDS_LIB_ALL_PRINTERS 10013    // first entry of the printer filter box

// Folder properties
#define IDD_LIB_FOLDER_PROP 153
#define IDS_LIB_FOLDER_PROP_TITLE 3073  // %s = the folder's shown name
#define IDC_LIB_PROP_NAME 1096
#define IDC_LIB_PROP_ICON 1099
#define IDC_LIB_PROP_FILES 1100
#define IDC_LIB_PROP_FOLDERS 1101
#define IDC_LIB_PROP_LOCATION 1102

// Resources the views load (the pictures themselves come with the program's
// other pictures)
#define IDB_LIB_FOLDER_IMAGES 168        // fifteen 16 x 16 folder images, magenta transparent
#define IDB_LIB_FOLDER_IMAGES_LARGE 169  // the same fifteen at 32 x 32
#define IDI_LIB_PRINTER_DATA 182
#define IDI_LIB_TEMPLATE 186
#define IDI_LIB_MESSAGE_LIST 187
// The folder context menu (submenu 0) holds 20090, 20091, 20092, 20093,
// 32835, 20095, then one separator, then 20094: with every command but 20094
// removed the separator is the first entry (the tree removes it by position).
#define IDR_LIB_FOLDER_MENU 141
#define IDR_LIB_PREVIEW_MENU 156  // the preview's context menu (submenu 0; position 4 the zoom popup)

// Commands the views handle, enable or mark
#define ID_LIB_SORT_SIXTH 20006       // present only while the search results are selected; before 20001
#define ID_LIB_VIEW_THUMBNAILS 20010  // 20010-20014: display styles 0-4
#define ID_LIB_VIEW_DETAILS 20014
#define ID_LIB_VIEW_PREVIEW 20015
#define ID_LIB_FOLDER_PROPERTIES 20032
#define ID_LIB_RENAME 20034
#define ID_LIB_DELETE_FOLDER 20035
#define ID_LIB_NEW_FOLDER 20036
#define ID_LIB_ZOOM_50 20080  // 20080-20085: 50, 75, 100, 125, 150, 200 %
#define ID_LIB_ZOOM_OTHER 20085
#define ID_LIB_CTX_NEW_FOLDER 20090
#define ID_LIB_CTX_DELETE_FOLDER 20091
#define ID_LIB_CTX_RENAME 20092
#define ID_LIB_CTX_EMPTY_BIN 20093
#define ID_LIB_CTX_PROPERTIES 20094
#define ID_LIB_CTX_NEW_MSGLIST 20095
#define ID_LIB_READ_PRINTER_FILES 32835

// Commands of the contents list
#define ID_LIB_ITEM_DELETE 20030
#define ID_LIB_ITEM_RENAME 20031
#define ID_LIB_KEY_FIRST 40000  // storage key none (40000) and keys 1..99
#define ID_LIB_KEY_LAST 40099
#define IDS_LIB_CONFIRM_DELETE 3530     // %s: the item; OK and Cancel
#define IDS_LIB_CONFIRM_PRINTER_DELETE 10304  // %s: the file in the printer
