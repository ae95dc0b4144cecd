// Resource ids of Wxres42 used by the editor's text code (included by resource.h).
#pragma once

// Style names of synthesised variants; default faces, styles and samples.
#define IDS_FONTSTYLE_ITALIC 14001
#define IDS_FONTSTYLE_BOLD 14002
#define IDS_FONTSTYLE_BOLDITALIC 14003
#define IDS_FONT_DEFAULT_SB 14004  // default single-byte face
#define IDS_FONT_DEFAULT_MB 14005  // default multi-byte and import face
#define IDS_FONTSTYLE_DEFAULT_SB 14006
#define IDS_FONTSTYLE_DEFAULT_MB 14007
#define IDS_FONT_SAMPLE_SB 14008
#define IDS_FONT_SAMPLE_MB 14009
#define IDS_FONT_MB_CHARSETS 14010  // character sets that count as multi-byte
#define IDS_FONT_DEFAULT_CHARSET 14011
#define IDS_FONT_SIZES 14012  // sizes offered, in points
#define IDS_FONT_IMPORT_CAPTION 14015
#define IDS_FULLWIDTH_SPACE 14022  // the full-width space (first two bytes)
// Double-byte numbering characters (first two bytes of each string): digit
// zero, digit nine, space (14022 above), capital A, capital Z, small a,
// small z.
#define IDS_NUMCHAR_ZERO 14020
#define IDS_NUMCHAR_NINE 14021
#define IDS_NUMCHAR_CAPA 14023
#define IDS_NUMCHAR_CAPZ 14024
#define IDS_NUMCHAR_SMALLA 14025
#define IDS_NUMCHAR_SMALLZ 14026
#define IDS_FONTOBJ_TYPENAME 14040
// Characters that may not start a line and characters that may not end
// one, until the profile holds its own.
#define IDS_TEXT_TOP_PROHIBITION 14030
#define IDS_TEXT_END_PROHIBITION 14031

// Text object: the border-zone cursor, the vertical I-beam and the
// numbering range marker.
#define IDC_TEXT_BORDER 252
#define IDC_TEXT_VIBEAM 256
// Line-select cursors for writing angles 0, 90, 180 and 270.
#define IDC_TEXT_LINESEL_0 264
#define IDC_TEXT_LINESEL_90 265
#define IDC_TEXT_LINESEL_180 266
#define IDC_TEXT_LINESEL_270 267
#define IDB_NUMBER_MARKER 14500

// Font property page template (its controls come with the pages).
#define IDD_WX_FONTPAGE 14100
#define IDD_WX_TEXTPAGE 14101

// Effect ids: the radio group of the effect menu and the effect names.
#define ID_FONTEFFECT_PLAIN 14610
#define ID_FONTEFFECT_SHADOW 14611
#define ID_FONTEFFECT_OUTLINE_SHADOW 14612
#define ID_FONTEFFECT_STRIPED 14613
#define ID_FONTEFFECT_OUTLINE 14614
#define ID_FONTEFFECT_FRAME 14615
#define ID_FONTEFFECT_DOUBLE_OUTLINE 14616
#define ID_FONTEFFECT_REVERSE 14617
