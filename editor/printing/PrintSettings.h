// The settings block of one print job. The view's print command makes it,
// hangs it on the framework's print information as its user data, the print
// dialog fills it and the view's print loop consumes it.
#pragma once

#include <windows.h>

class CDBMerge;

#pragma pack(push, 4)
struct PRINT_SETTINGS {
  DWORD bMerge;        // 1 when the merge engine has records
  DWORD nRecordCount;  // all records
  DWORD nRangeChoice;  // 0 all, 1 current, 2 selected rows, 3 from..to
  DWORD nRecordFrom;   // 1-based, range choice 3
  DWORD nRecordTo;     // 1-based, range choice 3
  DWORD nSelectedCount;
  DWORD nCopies;           // copies of each label
  INT32 nRepeats;          // -1 no numbered objects, 0 unused, n repeats
  DWORD bNumberPerRecord;  // restart numbering for every record
  DWORD bKeepNumbers;      // leave the start number unchanged
  DWORD nTotalPages;       // filled by the print loop
  DWORD nBandCounter;      // labels printed so far (print loop)
  INT32 nPartFrom;         // 0-based
  INT32 nPartTo;           // 0-based
  DWORD bInkPaper;         // left 0 by the dialogs
  CDBMerge* pMerge;        // the document's merge engine, NULL without database
  DWORD bDirectDraw;       // the stamp dialog switched printers
  RECT rcPart;             // page being printed (print loop)
  DWORD dwPartFlags;       // bit 31 several pages, bit 0 first, bit 1 last
  INT32 nDirectPrint;      // resolution option: -1 not offered, 0 off, 1 on
};
#pragma pack(pop)

#if !defined(_WIN64)
static_assert(sizeof(void*) != 4 || sizeof(PRINT_SETTINGS) == 23 * 4, "PRINT_SETTINGS is 23 32-bit fields");
#endif

// Clears the whole block; repeats and resolution option -1.
void ClearPrintSettings(PRINT_SETTINGS* pSettings);

// InitPrintSettings, which takes the document's sheet into account, is
// declared with the document (editor/document/WxDoc.h).
