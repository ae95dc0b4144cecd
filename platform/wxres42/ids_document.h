// Resource ids of Wxres42 used by the editor's document code (included by resource.h).
#pragma once

// Background themes and page set-up.
#define IDS_THEME_NONE_TAPE 1255      // first item of the tape theme menu
#define IDS_PAGE_SETUP_CAPTION 12153  // caption of the page set-up sheet

// Export, transfer and the contents library.
#define IDS_EXPORT_SAVE_CAPTION 1321   // caption of the export and transfer save dialogs
#define IDS_EXPORT_BITMAP 1422         // "description\nname" of each export format
#define IDS_EXPORT_LAYOUT_PARTS 1423
#define IDS_EXPORT_AUTO_FORMAT 1424
#define IDS_EXPORT_LAYOUT_STYLE 1425
#define IDS_EXPORT_TEMPLATE_PROFILE 1427
#define IDS_EXPORT_CSV 1428
#define IDS_TRANSFER_FILE_EXISTS 6402  // question when the transfer file exists
#define IDS_FIELD_TEXT_SAMPLE 17650    // text of a new field object
#define IDS_FIELD_DATE_SAMPLE 17662    // text of a new date field object
#define IDD_EXPORT_FORMAT 376
#define IDC_EXPORT_DESCRIPTION 3530
#define IDC_EXPORT_LIST 3531
#define IDC_EXPORT_PRINTER_RES 3532
#define IDC_EXPORT_SELECTION 3533
