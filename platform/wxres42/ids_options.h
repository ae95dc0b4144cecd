// Resource ids of Wxres42 used by the editor's option sheet, its pages and
// the dialogs they open (included by resource.h).
#pragma once

// Commands of the label document that open the option sheet: on the page
// shown last, or on the View page.
#define ID_OPTIONS 33207
#define ID_OPTIONS_VIEW 33208

// The sheet's caption.
#define IDS_OPTIONS_CAPTION 1303

// Page and dialog templates.
#define IDD_OPTION_GENERAL 430
#define IDD_OPTION_EDIT 431
#define IDD_OPTION_VIEW 432
#define IDD_OPTION_IMPORT 433
#define IDD_OPTION_DATABASE 434
#define IDD_OPTION_PATH 435
#define IDD_OPTION_PRINT 436
#define IDD_FORMAT_ORDER 437
#define IDD_REGISTER_OPTIONS 438
#define IDD_OPTION_ADDIN 439

// General page. Each combo box takes its rows from the '|'-separated string
// of its own id.
#define IDC_OPT_NEWSIZE 3300
#define IDC_OPT_STARTACTION 3301
#define IDC_OPT_UNIT 3303
#define IDC_OPT_MAXMRU 3304
#define IDC_OPT_MAXMRU_SPIN 3305
#define IDC_OPT_EXTRAPROPERTY 3306
#define IDC_OPT_TOOLTIPS 3309
#define IDC_OPT_TEMPLATE_TITLE 3385
#define IDC_OPT_TEMPLATE_BROWSE 3386
#define IDC_OPT_TEMPLATE_LABEL 3387
#define IDC_OPT_REGISTER 3391
// Library registration dialog: the check list and its default button.
#define IDC_REGOPT_LIST 3392
#define IDC_REGOPT_DEFAULT 3393
#define IDS_REGOPT_PRINTED 1430
#define IDS_REGOPT_SAVED 1431
#define IDS_REGOPT_CLOSED 1432

// Edit page. String IDC_OPT_CODEPAGE names the code pages, string
// IDS_OPT_CODEPAGE_VALUES gives their numbers in the same order.
#define IDC_OPT_EDITNEW 3307
#define IDC_OPT_LINESTART 3312
#define IDC_OPT_LINEEND 3313
#define IDC_OPT_EDITINPLACE 3314
#define IDC_OPT_AUTORESIZE 3315
#define IDC_OPT_GRID 3316
#define IDC_OPT_GRIDWIDTH 3317
#define IDC_OPT_GRIDWIDTH_SPIN 3318
#define IDC_OPT_GRIDWIDTH_LABEL 3319
#define IDC_OPT_CODEPAGE 3337
#define IDS_OPT_CODEPAGE_VALUES 3338
#define IDC_OPT_CODEPAGE_LABEL 3339

// View page: drawing aids, the colour buttons' placeholders and the
// background-theme switches of tape labels.
#define IDC_OPT_DRAW_FRAMES 3320
#define IDC_OPT_DRAW_MARGINS 3321
#define IDC_OPT_DRAW_GRID 3322
#define IDC_OPT_PAPER_COLOR 3324
#define IDC_OPT_INK_COLOR 3325
#define IDC_OPT_BKGR_COLOR 3326
#define IDC_OPT_SHOW_THEME 3327
#define IDC_OPT_THEME_PREVIEW 3328

// Database page.
#define IDC_OPT_MERGE_FIELDS 3340
#define IDC_OPT_MERGE_VALUES 3341
#define IDC_OPT_DATE_FORMAT 3342
#define IDC_OPT_TIME_FORMAT 3343
#define IDC_OPT_BOOL_FORMAT 3344
#define IDC_OPT_GRID_FONT 3345
#define IDC_OPT_GRID_FONT_SAMPLE 3346
#define IDC_OPT_NUMBER_FORMAT 3347
#define IDS_OPT_POINTS 3348  // the abbreviation for points

// Import page and the format-order dialog.
#define IDC_OPT_INSERTPOS 3310
#define IDC_OPT_IMAGESIZE 3335
#define IDC_OPT_UNSUPPORTED 3336
#define IDC_OPT_OWN_IMPORT_FONT 3362
#define IDC_OPT_IMPORT_FONT 3363
#define IDC_OPT_MINSIZE 3360
#define IDC_OPT_MINSIZE_SPIN 3361
#define IDC_OPT_FORMAT_ORDER 3390
#define IDC_FMTORDER_LIST 3330
#define IDC_FMTORDER_UP 3331
#define IDC_FMTORDER_DOWN 3332
#define IDC_FMTORDER_RESET 3333
#define IDS_FORMAT_METAFILE 61582
#define IDS_FORMAT_BITMAP 1412
#define IDS_FORMAT_OLE 1413

// Add-in page.
#define IDC_OPT_ADDIN_REGIST 3401
#define IDC_OPT_LIST_HEIGHT 3402
#define IDC_OPT_LIST_HEIGHT_SPIN 3403
#define IDC_OPT_LIST_AUTOWIDTH 3405

// Path page: the list of folders (its tab stop follows the static 3353),
// the edit button and the support address.
#define IDC_OPT_FOLDERS 3350
#define IDC_OPT_FOLDER_EDIT 3351
#define IDC_OPT_SUPPORT_URL 3352
#define IDC_OPT_FOLDER_COLUMN 3353
#define IDS_OPT_FOLDER_BROWSE_TITLE 1420  // one argument: the group's name

// Print page.
#define IDC_OPT_DIRECT_PRINT 3371
#define IDC_OPT_XBAND 3372
#define IDC_OPT_XBAND_LABEL 3373
#define IDC_OPT_XBAND_SPIN 3374
#define IDC_OPT_YBAND 3375
#define IDC_OPT_YBAND_LABEL 3376
#define IDC_OPT_YBAND_SPIN 3377
#define IDC_OPT_PRINT_DEFAULTS 3378
#define IDC_OPT_ADJUST 3379
#define IDC_OPT_ADJUST_SPIN 3380
#define IDC_OPT_ADJUST_LABEL 3381
#define IDC_OPT_ADJUST_GROUP 3382
