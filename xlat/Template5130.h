// Pieces of the 5130 family's template payload that have their own rules:
// the printer font class, the text's font and attribute words, and the
// image rows (720 dots, 90 bytes a row).
#pragma once

#include <windows.h>

class CDibBitmap;
class CPd3File;
class CTemplateProfile;

#define TEMPLATE5130_BUDGET 1924   // bytes of section 1
#define TEMPLATE5130_MAX_TEXTS 9   // texts written; also the object-table limit
#define TEMPLATE5130_ROW_BYTES 90  // one packed image row (720 dots)

// Printer font class of a face name: the resident faces by name, others by
// the family of the installed font.
int MapPrinterFont5130(LPCSTR faceName);
WORD TextFontWord5130(const CTemplateProfile& profile, int number);
WORD TextAttributeWord5130(const CTemplateProfile& profile, int number);

// Compresses rowCount packed rows of 90 bytes; a row that would not get
// shorter is stored as one literal block of 91 bytes. The destination holds
// 91 bytes per row.
DWORD CompressImageRows5130(const BYTE* rows, UINT rowCount, BYTE* destination);

// Writes the image of the rectangle (stored-row numbers, bottom row first)
// as a word count of packed rows and the compressed rows. Returns 1, or 0
// with the last error 4.
int PackImageRows5130(const CDibBitmap& bitmap, LONG left, LONG top, LONG right, LONG bottom, int first,
                      CPd3File& file);
