// Public interface of the printer driver's capability library DVWXMIF.
//
// Programs load the library named by the driver's "Info Dll" registry value,
// look up MyDeviceCapabilities by its plain name and ask it about the model,
// the model flag word and the media of a label printer. Every answer is a
// 32-bit integer; DVCAP_NOT_SUPPORTED (-1) means the code is not answered.
// Records handed back through the output buffer are packed and have fixed
// sizes, so they read the same in 32-bit and 64-bit processes.
#pragma once

#include <windows.h>

#include <cstddef>

// Capability codes (only the low 16 bits of the code argument count).
enum : UINT {
  DVCAP_FIRST = 257,
  DVCAP_MEDIA = 257,         // media list: count, entries as DEVCAPS_MEDIA_OUT
  DVCAP_PARAM_PAIR1 = 268,   // value pair: first value high word, second low word
  DVCAP_MODEL_FLAGS = 269,   // model flag word (also answered without a DEVMODE)
  DVCAP_MARGIN_STEPS = 270,  // margin steps: count, entries as DEVCAPS_MARGIN_STEP
  DVCAP_COLORS = 271,        // colour count (low 16 bits)
  DVCAP_PARAM_WORDS = 272,   // count of 16-bit words, the words into the buffer
  DVCAP_PARAM_PAIR2 = 273,   // value pair: first value high word, second low word
  DVCAP_OFFSET = 274,        // printer offset: x low word, y high word
  DVCAP_OFFSET2 = 275,       // second offset pair of the same form
  DVCAP_COPIES = 276,        // copies (lane) count
  DVCAP_MEDIA_ALT = 277,     // media list of the mobile series
  DVCAP_MODEL_CODE = 278,    // model code (also answered without a DEVMODE)
  DVCAP_MEDIA_EXTRAS = 279,  // media extras: count, entries as DEVCAPS_MEDIA_EXTRA
  DVCAP_LAST = 279,
};

#define DVCAP_NOT_SUPPORTED (-1)

// Media flags of DEVCAPS_MEDIA_OUT::dwMediaFlags set by the library.
#define DVCAP_MEDIA_DIECUT 0x10u

#pragma pack(push, 1)

// One medium as code 257 returns it; entries follow one another without gaps.
// Bytes 131-137 are not written by the library: the programs keep their own
// data there (the driver paper id at 131).
struct DEVCAPS_MEDIA_OUT {
  WORD wMediaId;          // 0
  WORD wLengthDots;       // 2  along the feed
  WORD wLength01mm;       // 4  in 0.1 mm
  WORD wEndMargin;        // 6  dots
  WORD wPrintLengthDots;  // 8
  WORD wBandWidth;        // 10 dots, 0 for die-cut labels
  char szMetricName[50];  // 12
  char szInchName[50];    // 62
  WORD wWidthDots;        // 112 across the feed
  WORD wWidth01mm;        // 114
  WORD wSideMargin;       // 116 dots
  WORD wPrintWidthDots;   // 118
  WORD wPrintWidth01mm;   // 120
  WORD wPrintLength01mm;  // 122
  DWORD dwMediaFlags;     // 124
  WORD wBaseMediaId;      // 128
  BYTE bCopies;           // 130 always 1 from the library
  WORD wDriverPaperId;    // 131 caller's; the library leaves 131-137 alone
  BYTE bReserved[5];      // 133
};

// Extras of one medium as code 279 returns them: flags the caller ORs into the
// entry's media flags and the medium's shape rectangle.
struct DEVCAPS_MEDIA_EXTRA {
  DWORD dwFlags;
  INT32 left;
  INT32 top;
  INT32 right;
  INT32 bottom;
};

// One margin step as code 270 returns it (this library has none).
struct DEVCAPS_MARGIN_STEP {
  char data[100];  // byte 0 and the WORD at byte 1 are compared
  WORD wValue;
  BYTE bValue;
};

#pragma pack(pop)

static_assert(sizeof(DEVCAPS_MEDIA_OUT) == 138, "DEVCAPS_MEDIA_OUT is 138 bytes");
static_assert(offsetof(DEVCAPS_MEDIA_OUT, szMetricName) == 12, "metric name at 12");
static_assert(offsetof(DEVCAPS_MEDIA_OUT, szInchName) == 62, "inch name at 62");
static_assert(offsetof(DEVCAPS_MEDIA_OUT, wWidthDots) == 112, "width at 112");
static_assert(offsetof(DEVCAPS_MEDIA_OUT, dwMediaFlags) == 124, "flags at 124");
static_assert(offsetof(DEVCAPS_MEDIA_OUT, wBaseMediaId) == 128, "base id at 128");
static_assert(offsetof(DEVCAPS_MEDIA_OUT, bCopies) == 130, "copies at 130");
static_assert(offsetof(DEVCAPS_MEDIA_OUT, wDriverPaperId) == 131, "driver paper id at 131");
static_assert(sizeof(DEVCAPS_MEDIA_EXTRA) == 20, "DEVCAPS_MEDIA_EXTRA is 20 bytes");
static_assert(sizeof(DEVCAPS_MARGIN_STEP) == 103, "DEVCAPS_MARGIN_STEP is 103 bytes");

// The export, bound by name; stdcall with five 32-bit arguments.
#define DVWXMIF_PROC_NAME "MyDeviceCapabilities"

typedef int(WINAPI* PFN_MYDEVICECAPABILITIES)(LPCSTR pDriverName, LPCSTR pPort, UINT code, LPVOID pOutput,
                                              const DEVMODEA* pDevMode);

extern "C" int WINAPI MyDeviceCapabilities(LPCSTR pDriverName, LPCSTR pPort, UINT code, LPVOID pOutput,
                                           const DEVMODEA* pDevMode);
