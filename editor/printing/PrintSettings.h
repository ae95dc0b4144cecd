// The settings block of one print job. The view's print command makes it,
// hangs it on the framework's print information as its user data, the print
// dialog fills it and the view's print loop consumes it.
#pragma once

#include <windows.h>

#include <cstddef>

class CDBMerge;

// 23 fields of 32 bits (the merge-engine pointer is 64 bits wide in 64-bit
// builds), cleared whole before use. One name per field; where the print
// loop's and the dialogs' descriptions name a field differently, both
// meanings are given. Fields are also referred to by byte offset: 28 is the
// repeats field (field 8), 36 the keep-number field (field 10).
#pragma pack(push, 4)
struct PRINT_SETTINGS {
  DWORD bMerge;            // 1: has records: 1 when the merge engine has records (also the lowest record number)
  DWORD nRecordCount;      // 2: number of records (all records)
  DWORD nRangeChoice;      // 3: range mode: 0 all, 1 current record, 2 selected records, 3 from..to
  DWORD nRecordFrom;       // 4: first record of mode 3, 1-based
  DWORD nRecordTo;         // 5: last record of mode 3, 1-based
  DWORD nSelectedCount;    // 6: number of selected records
  DWORD nCopies;           // 7: copies of each label
  INT32 nRepeats;          // 8 (byte 28): serial repeats: -1 no numbered objects, 0 unused, n repeats
  DWORD bNumberPerRecord;  // 9: restart the numbering for every record (1 without database)
  DWORD bKeepNumbers;      // 10 (byte 36): keep number: leave the start number unchanged after printing
  DWORD nTotalPages;       // 11: total labels of the job (print loop); also read as the total pages
  DWORD nBandCounter;      // 12: labels printed so far (print loop); also the band counter
  INT32 nPartFrom;         // 13: first page to print, 0-based; also the first part
  INT32 nPartTo;           // 14: last page to print, 0-based; also the last part
  DWORD bInkPaper;         // 15: spare, left 0 by the dialogs; also the ink-and-paper flag
  CDBMerge* pMerge;        // 16: the document's merge engine, NULL without database
  DWORD bDirectDraw;       // 17: printer switched: 1 when the stamp dialog switched printers; also direct drawing
  RECT rcPart;             // 18-21: page rectangle of the page being printed (print loop)
  DWORD dwPartFlags;       // 22: page flags: bit 31 several pages, bit 0 first page, bit 1 last page
  INT32 nDirectPrint;      // 23: resolution option: -1 not offered, 0 off, 1 on; also the direct-print value
};
#pragma pack(pop)

static_assert(offsetof(PRINT_SETTINGS, nRepeats) == 28, "field 28 is the repeats field");
static_assert(offsetof(PRINT_SETTINGS, bKeepNumbers) == 36, "field 36 is the keep-number field");
#if !defined(_WIN64)
static_assert(sizeof(PRINT_SETTINGS) == 23 * 4, "PRINT_SETTINGS is 23 32-bit fields");
#endif

// Clears the whole block; repeats and resolution option -1.
void ClearPrintSettings(PRINT_SETTINGS* pSettings);

// InitPrintSettings, which takes the document's sheet into account, is
// declared with the document (editor/document/WxDoc.h).
