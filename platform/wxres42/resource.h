// Resource ids of the editor's resource library Wxres42. Shared by the
// library's resource script and the editor's code; later work adds its ids
// here. Framework-standard ids come from afxres.h.
#pragma once

#include "platform/framework/include/afxres.h"

// Profile
#define IDS_REGISTRY_KEY 110  // company key under HKCU\Software
#define IDS_PROFILE_NAME 111  // product key with its version

// Main frame (menu, accelerators, icon, title) and the label document
// template (menu, icon, document strings).
#define IDR_MAINFRAME 128
#define IDR_WXLABELTYPE 129

// Document strings of further file types (fields separated by '\n' in the
// framework's document-string order).
#define IDS_DOCTYPE_LABEL3 130
#define IDS_DOCTYPE_LIBITEM 131
#define IDS_DOCTYPE_DATABASE 132
#define IDS_SAVETYPE_PARTS 133
#define IDS_SAVETYPE_STYLE 134
#define IDS_SAVETYPE_ADDRESS 135

// Icons (128 application, 129 label document, 130 library item).
#define IDI_LIBITEM 130

// Accelerator table used by the view's character lookup.
#define IDR_VIEW_ACCEL 152

// Commands named by the menus.
#define ID_STARTUP_DIALOG 32807
#define ID_NEW_WITH_LAYOUT_STYLE 32806
#define ID_AUTOFORMAT_WIZARD 32800
#define ID_START_LIBRARY 34201
#define ID_WEB_LINK 33501
#define ID_WEB_LINK_UPDATE 33502
#define ID_HELP_LESSON 33504
#define ID_HELP_ABOUT_PAGE 33505
#define ID_VIEW_RULER 33013
#define ID_ZOOM_IN 33371
#define ID_ZOOM_OUT 33372
#define ID_PAGE_ADD 33404
#define ID_PAGE_NEXT 33406
#define ID_PAGE_PREV 33407
#define ID_PAGE_RENAME 33403
#define ID_STARTUP_ACTION 35001

// Folder, path, profile and settings helpers.
#define IDS_SCROLL_POSITION 1253  // "%d / %d" shown beside a scroll bar
#define IDS_SUPPORT_URL 1260      // default support page address
#define IDS_BROWSE_FOLDER_TITLE 1402
#define IDS_FOLDER_KIND_NAMES 1404  // "|"-list of the named folders
#define IDS_ADDIN_REGIST_CODE 1452
#define IDS_MY_LABELS 1500
#define IDS_TEMPLATES_FOLDER 19101

// About box, splash window and notice dialog.
#define IDD_ABOUTBOX 100
#define IDC_LINK_HAND 255          // cursor over the about box's link
#define IDS_ABOUT_LINK_TARGET 1258  // address the about box's link opens
#define IDC_ABOUT_COMPANY 2000
#define IDC_ABOUT_USER 2001
#define IDC_ABOUT_VERSION 2004
#define IDC_ABOUT_LINK 2007
#define IDC_ABOUT_LOGO 2008
#define IDD_NOTICE 371
#define IDD_NOTICE_DB 380
#define IDC_NOTICE_NOMSG 3480
#define IDC_NOTICE_TEXT 3481
#define IDC_NOTICE_ICON 3482

// Database link: file-dialog filters of the database kinds.
#define IDS_DBFILTER_ACCESS 17813
#define IDS_DBFILTER_EXCEL 17814
#define IDS_DBFILTER_TEXT 17815
#define IDS_DBFILTER_OLDER 17816

// Barcode objects: files of the postal address search.
#define IDS_ADDRESS_SEARCH_LIBRARY 9518
#define IDS_ADDRESS_SEARCH_DATABASE 9519
