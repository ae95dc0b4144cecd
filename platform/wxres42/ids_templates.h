// Label templates and the library link: the auto-format wizard's pages and
// texts, the text field bar's controls, the contents library's messages.
#pragma once

// Wizard pages.
#define IDD_FORM_CATEGORY 301
#define IDD_FORM_OPTION 302
#define IDD_FORM_TEMPLATE 303
#define IDD_FORM_TEXT 304
#define IDB_FORM_STAMP 502  // the category page's picture for stamp sheets

// Controls of the wizard pages and the text field bar.
#define IDC_FORM_LIST 2010  // category list; category name on the template page
#define IDC_FORM_BROWSE 2011
#define IDC_FORM_COLORMODE 2012
#define IDC_FORM_MEDIUM 2013
#define IDC_FORM_PRINT 2015
#define IDC_FORM_PREVIEW 2016
#define IDC_FORM_FILELIST 2017
#define IDC_FORM_PATH 2018
#define IDC_FORM_IDNAME 2019
#define IDC_FORM_TAKETEXTS 2020
#define IDC_FORM_PICTURE 2021
#define IDC_FIELD_ID 2030
#define IDC_FIELD_TEXT 2031
#define IDC_FIELD_NEXT 2032
#define IDC_FIELD_PREV 2034
#define IDC_FORM_TEXT_EDIT 2031  // the text page's edit box (same id as the bar's)

#define IDS_FORM_NO_TEMPLATES 1308  // a category without label files or subfolders

// Contents library.
#define IDS_CONTENTS_OPEN_FAILED 19010  // %1: the index file's name
#define IDS_CONTENTS_FOLDER 19100       // the library's label folder below My Labels
