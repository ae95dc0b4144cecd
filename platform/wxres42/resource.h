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
