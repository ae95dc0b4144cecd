// Resource ids of the library program's search dialog.
#pragma once

#define IDD_LIB_FIND 131
#define IDS_LIB_MATCH_MODES 3047   // "...,does not contain|contains|..."
#define IDS_LIB_FIND_SEARCH 3550   // the search button
#define IDS_LIB_FIND_CLOSE 3551    // the close button
#define IDS_LIB_FIND_TITLE 3554
#define IDS_LIB_FIND_TYPES1 3560   // "name|patterns|name|patterns|..."
#define IDS_LIB_FIND_TYPES2 3561

#define IDC_FIND_NAME_ON 1002
#define IDC_FIND_TEXT 1003
#define IDC_FIND_TYPE_ON 1005
#define IDC_FIND_TYPE 1006
#define IDC_FIND_FROM 1019
#define IDC_FIND_DATE_ON 1020
#define IDC_FIND_SIZE_ON 1021
#define IDC_FIND_TEXT_MODE 1030
#define IDC_FIND_TYPE_MODE 1031
#define IDC_FIND_ALL 1078
#define IDC_FIND_ANY 1079
#define IDC_FIND_TO 1080
#define IDC_FIND_MIN 1105
#define IDC_FIND_MIN_SPIN 1106
#define IDC_FIND_MAX 1107
#define IDC_FIND_MAX_SPIN 1108
