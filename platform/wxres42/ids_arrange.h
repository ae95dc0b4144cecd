// Resource ids of Wxres42 used by the arranged text (included by
// resource.h).
#pragma once

// The view's command that inserts an arranged text (the first of the
// insert commands).
#define ID_INSERT_ARRANGED 33101

// Type name (a kind name, a line feed and the name shown).
#define IDS_ARRANGE_TYPENAME 1175
// Range units: degrees (the ellipse) and percent.
#define IDS_ARRANGE_UNIT_DEGREE 12680
#define IDS_ARRANGE_UNIT_PERCENT 12681
// The question before an art text becomes an arranged text.
#define IDP_ARRANGE_CONVERT_ART 12690

// Picture strips: guide categories, orientation and direction, alignment;
// the setup page's preview backgrounds (line range, ellipse range).
#define IDB_ARRANGE_CATEGORIES 510
#define IDB_ARRANGE_ORIENT 511
#define IDB_ARRANGE_ALIGN 12641
#define IDB_ARRANGE_RANGE_LINE 12670
#define IDB_ARRANGE_RANGE_ELLIPSE 12671

// Input page.
#define IDD_ARRANGE_INPUT 12600
#define IDC_ARRANGE_TEXT 12601
#define IDC_ARRANGE_PREVIEW 12602
#define IDC_ARRANGE_SHOWGUIDES 12603

// Setup page.
#define IDD_ARRANGE_SETUP 12620
#define IDC_ARRANGE_CHARCAP 12625
#define IDC_ARRANGE_ALIGN_FIRST 12626
#define IDC_ARRANGE_ALIGN_SPREAD 12629
#define IDC_ARRANGE_ENDRANGE 12631
#define IDC_ARRANGE_CHARWIDTH 12632
#define IDC_ARRANGE_BGNRANGE 12633
#define IDC_ARRANGE_BGNRANGE_SPIN 12637
#define IDC_ARRANGE_CHARCAP_SPIN 12638
#define IDC_ARRANGE_CHARWIDTH_SPIN 12639
#define IDC_ARRANGE_ENDRANGE_SPIN 12640
#define IDC_ARRANGE_BASELINE 12642
#define IDC_ARRANGE_BASELINE_SPIN 12643
#define IDC_ARRANGE_CATEGORY_FIRST 12651
#define IDC_ARRANGE_CATEGORY_ELLIPSE 12653
#define IDC_ARRANGE_CATEGORY_LAST 12656
#define IDC_ARRANGE_ORIENT_FIRST 12657
#define IDC_ARRANGE_ORIENT_LAST 12662
#define IDC_ARRANGE_REVERSE_FIRST 12663
#define IDC_ARRANGE_REVERSE_LAST 12664
