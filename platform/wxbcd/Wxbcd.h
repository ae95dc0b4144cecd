// Linear barcode engine Wxbcd: the interface the editor binds at run time.
//
// Binding: the editor loads "Wxbcd.dll" from its own folder and looks every
// entry up by its plain, undecorated name (GetProcAddress). All seven entries
// use the stdcall convention (WINAPI); on i686 the DLL exports them without the
// "@N" decoration, so the names below are exactly the export names.
// The engine is usable when all seven entries exist and Bcd_GetVersion()
// answers at least WXBCD_MIN_VERSION.
//
// Protocols (the symbology of each protocol number):
//
//  no | symbology                     | data                              | lengths   | check digit
//  ---+-------------------------------+-----------------------------------+-----------+---------------------------
//   0 | Code 39                       | 0-9 A-Z - . space $ / + %         | 1..255    | optional, modulo 43
//     |                               | (small letters become capitals)   |           |
//   1 | Interleaved 2 of 5            | digits; an odd count of encoded   | 1..255    | optional, modulo 10 (3,1)
//     |                               | digits gets a leading 0           |           |
//   2 | UPC-A                         | 11 digits                         | 11        | always, modulo 10 (3,1)
//   3 | UPC-E                         | 6 digits (number system 0), or    | 6..7      | always, from the UPC-A
//     |                               | 7 digits starting with 0 or 1     |           | expansion
//   4 | EAN-13                        | 12 digits                         | 12        | always, modulo 10 (3,1)
//   5 | EAN-8                         | 7 digits                          | 7         | always, modulo 10 (3,1)
//   6 | Codabar                       | start letter A-D, 0-9 - $ : / . + | 3..255    | optional, modulo 16,
//     |                               | stop letter A-D (small letters    | (letters  | placed before the stop
//     |                               | become capitals)                  | included) | letter
//   7 | Code 128                      | full ASCII, see "special bytes"   | 1..255    | always (modulo 103, not
//     |                               |                                   |           | part of the text)
//   8 | GS1-128 (Code 128 with FNC1)  | "(AI)data(AI)data..." or the bare | 1..255    | always (modulo 103)
//     |                               | element string, see below         |           |
//   9 | POSTNET (two bar heights)     | 5, 9 or 11 digits                 | 5, 9, 11  | always, modulo 10
//  10 | Interleaved 2 of 5, ITF form  | an odd number of digits           | 3..15 odd | always, modulo 10 (3,1)
//  11 | EAN-13 with 2-digit add-on    | 12 digits + 2 add-on digits       | 14        | always (EAN-13 part)
//  12 | EAN-13 with 5-digit add-on    | 12 digits + 5 add-on digits       | 17        | always (EAN-13 part)
//
// Where the check digit is "always", the request's check digit flag is ignored.
//
// Special bytes (protocols 7 and 8): the keypad codes 176..207 stand for the
// control characters 0..31, 127 (and 208) for DEL, 209..212 for FNC1..FNC4.
// Bytes 213 and 214 are the editor's numbering markers (">" and "<" instead
// when the dbcs flag of Bcd_CheckData is set); they are never data.
//
// Protocol 8: when the data holds parentheses, each "(" digits ")" names an
// application identifier (2 to 4 digits) and the parentheses are not encoded;
// an element that is not of a predefined length is followed by FNC1 when
// another element comes after it, and a predefined length is enforced. Without
// parentheses the data is encoded as it stands after the leading FNC1, with
// FNC1 (byte 209) typed where a separator belongs.
//
// Geometry: one engine unit is the smallest step of the bar pattern. A narrow
// bar (one module) of narrow-bar code e (0, 1, 2) is e + 2 units wide. Wide
// elements of the two-width codes (protocols 0, 1, 6, 10) depend on the ratio
// code: 0 = 3 : 1, 1 = 2.5 : 1 (rounded up to whole units), 2 = 2 : 1; any
// other ratio code counts as 0. The pattern holds the symbol from its first to
// its last bar, without quiet zones. EAN-13 add-ons (11, 12) stand 9 modules
// after the main symbol. POSTNET (9) ignores the narrow-bar code: each bar and
// each gap is one unit.
//
// Second bar layer (bit 0x80 of the request's protocol byte): protocols 2-5,
// 11 and 12 answer the bars that reach down into the text band (guard bars;
// for UPC-A also the bars of its first and last digit); protocol 9 answers
// every bar (the short lower part), while its first layer holds only the
// tall bars' upper part. Other protocols have an empty second layer.
//
// Human-readable text: the encoded characters including the engine's check
// digit (Code 39, Codabar, Interleaved 2 of 5, EAN/UPC, POSTNET); UPC-A 12
// digits, UPC-E 8 (number system, 6 digits, check digit), EAN-13 13 (the add-on
// digits follow for 11 and 12, so the check digit is the 13th character),
// Codabar with its start and stop letters, Code 128 and GS1-128 the data as
// given (keypad codes stay as bytes).
#pragma once
#include <windows.h>
#include <stddef.h>

#ifdef WXBCD_BUILDING
#define WXBCD_API extern "C" __declspec(dllexport)
#else
#define WXBCD_API extern "C"
#endif

// The version this engine answers; the editor needs at least WXBCD_MIN_VERSION.
#define WXBCD_VERSION 220
#define WXBCD_MIN_VERSION 220

enum BcdProtocol {
  BCD_CODE39 = 0,
  BCD_INTERLEAVED = 1,
  BCD_UPCA = 2,
  BCD_UPCE = 3,
  BCD_EAN13 = 4,
  BCD_EAN8 = 5,
  BCD_CODABAR = 6,
  BCD_CODE128 = 7,
  BCD_GS1_128 = 8,
  BCD_POSTNET = 9,
  BCD_ITF = 10,
  BCD_EAN13_ADDON2 = 11,
  BCD_EAN13_ADDON5 = 12,
  BCD_PROTOCOL_COUNT = 13,
};

// Bit of the request's protocol byte that asks for the second bar layer.
#define BCD_SECOND_LAYER 0x80

// Keypad codes of the data text (protocols 7 and 8).
#define BCD_KEY_CONTROL_FIRST 176  // 176 + n stands for control character n (0..31)
#define BCD_KEY_CONTROL_LAST 207
#define BCD_KEY_DEL 127
#define BCD_KEY_DEL_ALT 208
#define BCD_KEY_FNC1 209  // 209..212: FNC1..FNC4
#define BCD_KEY_FNC4 212
#define BCD_MARK_OPEN 213  // numbering markers of the editor
#define BCD_MARK_CLOSE 214

#define BCD_DATA_SIZE 512
#define BCD_PATTERN_SIZE 4096
#define BCD_TEXT_SIZE 512

#pragma pack(push, 1)
// One encoding request. The caller zero-fills it, sets protocol, narrow-bar
// code, check digit flag, ratio, data and data length; Bcd_GetBarcode fills
// the pattern, the width and the human-readable text.
struct BcdRequest {
  WORD protocol;                   // 0: protocol; bit 0x80 of the low byte: second layer
  WORD narrowBar;                  // 2: narrow-bar code 0, 1 or 2
  WORD checkDigit;                 // 4: nonzero: add the optional check digit
  WORD ratio;                      // 6: ratio code 0, 1 or 2
  char data[BCD_DATA_SIZE];        // 8: zero-terminated
  WORD dataLength;                 // 520: 0 = up to the terminator
  BYTE pattern[BCD_PATTERN_SIZE];  // 522: bit per engine unit, LSB first, 1 = bar
  WORD width;                      // 4618: symbol width in engine units
  char text[BCD_TEXT_SIZE];        // 4620: human-readable text, zero-terminated
  WORD textLength;                 // 5132
};
#pragma pack(pop)
static_assert(sizeof(BcdRequest) == 5134, "BcdRequest is a fixed 5,134-byte record");
static_assert(offsetof(BcdRequest, data) == 8 && offsetof(BcdRequest, dataLength) == 520 &&
                  offsetof(BcdRequest, pattern) == 522 && offsetof(BcdRequest, width) == 4618 &&
                  offsetof(BcdRequest, text) == 4620 && offsetof(BcdRequest, textLength) == 5132,
              "BcdRequest field offsets");

// Show states of Bcd_GetControlParam's record.
#define BCD_SHOW 5
#define BCD_HIDE 0
enum BcdControlItem {
  BCD_CTL_LENGTH_AUTO = 0,  // length-automatic check and length spin
  BCD_CTL_CHECK_DIGIT = 1,
  BCD_CTL_RATIO = 2,
  BCD_CTL_CHAR = 3,  // human-readable text
  BCD_CTL_ALIGN = 4,
  BCD_CTL_WIDTH = 5,
  BCD_CTL_KEYPAD = 6,        // data page: keypad of special characters
  BCD_CTL_START_STOP = 7,    // data page: start/stop combo
  BCD_CTL_PARENTHESIS = 8,   // remove parentheses
  BCD_CTL_LENGTH_EDIT = 9,   // left as the caller filled it
  BCD_CTL_LENGTH_SPIN = 10,  // left as the caller filled it
  BCD_CTL_COUNT = 11,
};

// Answers the engine version (WXBCD_VERSION).
typedef int(WINAPI* PFN_Bcd_GetVersion)(void);
// Nonzero when the engine builds the protocol.
typedef int(WINAPI* PFN_Bcd_CheckProtocol)(int protocol);
// Sets the shortest and longest data length (characters before the engine's
// check digit); nonzero for a known protocol. Null pointers are skipped.
typedef int(WINAPI* PFN_Bcd_GetProtocolLimit)(int protocol, int* minLength, int* maxLength);
// Nonzero when `length` data characters are allowed.
typedef int(WINAPI* PFN_Bcd_CheckDataLength)(int protocol, int length);
// Writes the text that will be encoded into `output` (room for strlen(data) + 1
// bytes; never more is written): characters the protocol refuses are left out,
// small letters become capitals where the symbology has none, numbering
// markers are kept. Answers nonzero when nothing was refused and the text is
// well formed (and, with checkLength, its length is allowed); markers are not
// counted. dbcsFlag: the markers are ">" and "<" (system code page is a
// double-byte one other than 932).
typedef int(WINAPI* PFN_Bcd_CheckData)(int protocol, const char* data, char* output, int checkLength, int dbcsFlag);
// Fills `record` (BCD_CTL_COUNT ints, pre-filled by the caller) with the show
// states of the protocol's settings; items 9 and 10 stay as they are. Nonzero
// for a known protocol; an unknown one leaves the record untouched.
typedef int(WINAPI* PFN_Bcd_GetControlParam)(int protocol, int* record);
// Encodes one request; nonzero on success. A failure clears the pattern, the
// width and the text.
typedef int(WINAPI* PFN_Bcd_GetBarcode)(BcdRequest* request);

WXBCD_API int WINAPI Bcd_GetVersion(void);
WXBCD_API int WINAPI Bcd_CheckProtocol(int protocol);
WXBCD_API int WINAPI Bcd_GetProtocolLimit(int protocol, int* minLength, int* maxLength);
WXBCD_API int WINAPI Bcd_CheckDataLength(int protocol, int length);
WXBCD_API int WINAPI Bcd_CheckData(int protocol, const char* data, char* output, int checkLength, int dbcsFlag);
WXBCD_API int WINAPI Bcd_GetControlParam(int protocol, int* record);
WXBCD_API int WINAPI Bcd_GetBarcode(BcdRequest* request);
