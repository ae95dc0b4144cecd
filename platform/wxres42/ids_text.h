// Resource ids of Wxres42 used by the editor's text code (included by resource.h).
#pragma once

// The text object's type name (menus, property sheet captions).
#define IDS_TEXTOBJ_TYPENAME 14000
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

// Font property page (template 14100): the two face lists, styles,
// effects, the owner-drawn underline and strike-out lists, the sample area,
// the size box and the colour button's placeholder. The automatic text of
// the import font; the text of an empty line item.
#define IDD_WX_FONTPAGE 14100
#define IDD_WX_TEXTPAGE 14101
#define IDC_FONT_SB_FACE 14200
#define IDC_FONT_STYLE 14201
#define IDC_FONT_MB_FACE 14202
#define IDC_FONT_EFFECT 14204
#define IDC_FONT_UNDERLINE 14205
#define IDC_FONT_STRIKEOUT 14206
#define IDC_FONT_SAMPLE 14207
#define IDC_FONT_SIZE 14208
#define IDC_FONT_COLOR 14209
#define IDS_FONT_AUTOMATIC 1306

// Text page (template 14101) and the frame options dialog (14150): the
// alignment lists, the pitch fields and spins, the frame-kind list, picture
// and details button, the turning buttons, the vertical check and the
// orientation picture; the options' controls.
#define IDC_TEXT_HALIGN 14250
#define IDC_TEXT_VALIGN 14251
#define IDC_TEXT_CHARPITCH 14311
#define IDC_TEXT_CHARPITCH_SPIN 14312
#define IDC_TEXT_LINEPITCH 14315
#define IDC_TEXT_LINEPITCH_SPIN 14316
#define IDC_TEXT_FRAMEKIND 14318
#define IDC_TEXT_FRAMEKIND_PICTURE 14319
#define IDC_TEXT_DETAILS 14320
#define IDC_TEXT_TURN_LEFT 14507
#define IDC_TEXT_TURN_RIGHT 14508
#define IDC_TEXT_VERTICAL 14509
#define IDC_TEXT_ORIENTATION 14510
#define IDD_TEXT_OPTIONS 14150
#define IDC_TEXTOPT_KEEPSIZE 14253
#define IDC_TEXTOPT_SHRINK 14254
#define IDC_TEXTOPT_SAVEDEFAULT 14321
#define IDC_TEXTOPT_AVOIDIMAGES 14322
#define IDC_TEXTOPT_ASPECT 14324
#define IDC_TEXTOPT_STANDARD 14325
#define IDC_TEXTOPT_AUTOLF 14326
// Texts shown for a line pitch and a character pitch of 0; the alignment
// lists ("|"-separated) for horizontal and vertical writing; the frame kinds
// 0..4; the strips of the turning buttons, the orientations and the kinds.
#define IDS_TEXT_LINEPITCH_AUTO 14013
#define IDS_TEXT_CHARPITCH_AUTO 14014
#define IDS_TEXT_HALIGN_H 14340
#define IDS_TEXT_VALIGN_H 14341
#define IDS_TEXT_HALIGN_V 14342
#define IDS_TEXT_VALIGN_V 14343
#define IDS_TEXT_FRAMEKIND_0 14520
#define IDS_TEXT_FRAMEKIND_1 14521
#define IDS_TEXT_FRAMEKIND_2 14522
#define IDS_TEXT_FRAMEKIND_3 14523
#define IDS_TEXT_FRAMEKIND_4 14524
#define IDB_TEXT_TURN_BUTTONS 14504
#define IDB_TEXT_ORIENTATION 14505
#define IDB_TEXT_FRAMEKINDS 14525

// Effect ids: the radio group of the effect menu and the effect names.
#define ID_FONTEFFECT_PLAIN 14610
#define ID_FONTEFFECT_SHADOW 14611
#define ID_FONTEFFECT_OUTLINE_SHADOW 14612
#define ID_FONTEFFECT_STRIPED 14613
#define ID_FONTEFFECT_OUTLINE 14614
#define ID_FONTEFFECT_FRAME 14615
#define ID_FONTEFFECT_DOUBLE_OUTLINE 14616
#define ID_FONTEFFECT_REVERSE 14617
