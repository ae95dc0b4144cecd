// Resource ids of Wxres42 used by the editor's imaging code (included by resource.h).
#pragma once

// Progress dialog of print and export jobs (cancel sets a process-wide flag).
#define IDD_IMAGE_PROGRESS 372
#define IDC_IMAGE_PROGRESS_TEXT 3490
#define IDC_IMAGE_PROGRESS_BAR 3491

// Load progress window of JPEG pictures.
#define IDD_LOAD_PROGRESS 5105
#define IDC_LOAD_PROGRESS_BAR 5501
#define IDC_LOAD_PROGRESS_TEXT 5502
#define IDC_LOAD_PROGRESS_FILE 5503

// Messages and texts of the image loader.
#define IDS_IMAGE_WRONG_KIND 6001
#define IDS_IMAGE_UNREADABLE 6301
#define IDS_IMAGE_LOADING 6302

// Picture objects: file-dialog filter parts, messages and type names.
#define IDS_PICTURE_FILTER_ALL 6011
#define IDS_PICTURE_FILTER_BMP 6012
#define IDS_PICTURE_FILTER_TIF 6013
#define IDS_PICTURE_FILTER_GIF 6014
#define IDS_PICTURE_FILTER_JPG 6015
#define IDS_PICTURE_FILTER_PNG 6016
#define IDS_PICTURE_FILTER_WMF 6017
#define IDS_PICTURE_FILTER_EMF 6018
#define IDS_PICTURE_LOAD_FAILED 6030
#define IDS_BITMAP_TYPE_NAME 6501
#define IDS_BITMAP_PAGE_TITLE 6503
// Placeholder of a picture object without a picture.
#define IDB_PICTURE_EMPTY 564
