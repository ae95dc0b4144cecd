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
