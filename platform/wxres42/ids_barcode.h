// Resource ids of Wxres42 used by the editor's barcode code (included by resource.h).
#pragma once

// Names of the barcode protocols: 0..12, then 269, 782, 783, 785 and 784.
#define IDS_BCD_PROTOCOL_0 9301  // 9301..9313: protocols 0..12
#define IDS_BCD_PROTOCOL_CUSTOMER 9314
#define IDS_BCD_PROTOCOL_PDF417 9315
#define IDS_BCD_PROTOCOL_QR 9316
#define IDS_BCD_PROTOCOL_MICROQR 9317
#define IDS_BCD_PROTOCOL_DATAMATRIX 9536
// The object's type name.
#define IDS_BCDOBJ_TYPENAME 9501
// File names of the two OCR-B fonts in the program's folder.
#define IDS_BARCODE_FONT_FILE1 9516
#define IDS_BARCODE_FONT_FILE2 9517
// Double-byte forms of "0", "9", "A", "Z", "a", "z" used by numbering (the
// space is the text area's IDS_FULLWIDTH_SPACE, 14022).
#define IDS_BCD_DIGIT0 14020
#define IDS_BCD_DIGIT9 14021
#define IDS_BCD_UPPER_A 14023
#define IDS_BCD_UPPER_Z 14024
#define IDS_BCD_LOWER_A 14025
#define IDS_BCD_LOWER_Z 14026
// Property pages of the two-dimensional settings (templates to come).
#define IDD_BCD_PDF417_PAGE 9004
#define IDD_BCD_QRCODE_PAGE 9005
#define IDD_BCD_DATAMATRIX_PAGE 9253
