/*
 * Holds one constant row of settings per printer family and finds a row by its model code. The
 * small tables come first, because the rows point to them: paper layouts, lists of kinds, key
 * names, printer ids and the settings of the older families. A row is filled by position in the
 * order of XLAT_MODEL, so a member added or moved there has to be matched in the rows here.
 */
#include "xlat/XlatModel.h"

#include "xlat/OlderEncoding.h"
#include "xlat/PaperInfo.h"

namespace {

// Both layouts start type, width and length at bytes 0, 1 and 2; in the longer entry the dot
// fields sit one byte later and the id is at 20 instead of 15. The larger table, 64 * 126 = 8064
// bytes, just fills paperTable in XLAT_STATE.
const XLAT_PAPER_LAYOUT kLayout126 = {126, 0, 1, 2, 5, 7, 9, 20};
const XLAT_PAPER_LAYOUT kLayout105 = {105, 0, 1, 2, 4, 6, 8, 15};

// The closing 0 ends the list; without it a walk over the kinds would run past the array.
const WORD kKindsTemplateBitmap[] = {0x0100, 0x0800, 0};
const WORD kKindsWithMessageList[] = {0x0100, 0x0800, 0x0900, 0};
const WORD kKindsBitmap[] = {0x0800, 0};

// Keys of the printers that name them as function keys.
const char* const kKeysPf1To8[] = {"-", "PF1", "PF2", "PF3", "PF4", "PF5", "PF6", "PF7", "PF8"};

// Keys of the older families: "データ０" to "データ９" (code page 932), or
// function keys.
#define XLAT_KEY_DATA(d) "\x83\x66\x81\x5B\x83\x5E\x82" d
// Storage key n carries the digit n - 1, so key 1 is data 0 and key 10 is data 9. The array needs
// keyCount + 1 entries, here 11.
const char* const kKeysData0To9[] = {"-",
                                     XLAT_KEY_DATA("\x4F"),
                                     XLAT_KEY_DATA("\x50"),
                                     XLAT_KEY_DATA("\x51"),
                                     XLAT_KEY_DATA("\x52"),
                                     XLAT_KEY_DATA("\x53"),
                                     XLAT_KEY_DATA("\x54"),
                                     XLAT_KEY_DATA("\x55"),
                                     XLAT_KEY_DATA("\x56"),
                                     XLAT_KEY_DATA("\x57"),
                                     XLAT_KEY_DATA("\x58")};
#undef XLAT_KEY_DATA
const char* const kKeysPf0To9[] = {"-", "PF0", "PF1", "PF2", "PF3", "PF4", "PF5", "PF6", "PF7", "PF8", "PF9"};

const WORD kKindsOlder[] = {0x0100, 0x0200, 0x0800, 0};

const char* const kIds5530[] = {"5530", nullptr};
// Accepts the ids of the 4C30 row as well, but kIds4C30 does not accept 3430.
const char* const kIds3430[] = {"4C30", "4D30", "3430", nullptr};
const char* const kIds4C30[] = {"4C30", "4D30", nullptr};
const char* const kIds4930[] = {"4930", nullptr};

const XLAT_OLDER kOlder5530 = {
    OLDER_ENCODING_5530, kIds5530, false, SHIFTJIS_CHARSET, true, true, true, true, true, 1000};
const XLAT_OLDER kOlder3430 = {
    OLDER_ENCODING_3430, kIds3430, true, ANSI_CHARSET, false, true, false, true, false, 1000};
const XLAT_OLDER kOlder4C30 = {
    OLDER_ENCODING_4C30, kIds4C30, true, ANSI_CHARSET, false, false, false, false, false, 1000};
// Takes up to 10000 CSV rows, where the other three stop at 1000.
const XLAT_OLDER kOlder4930 = {
    OLDER_ENCODING_4930, kIds4930, false, ANSI_CHARSET, false, false, false, false, false, 10000};

const XLAT_MODEL kModels[] = {
    {0x5030,
     "5030",
     '0',
     "PDt5030.bin",
     true,
     &kLayout126,
     XLAT_PAPER_ENTRIES,
     FillPaperTable5030,
     99,
     10,
     kKindsTemplateBitmap,
     696,
     1456,
     1280,
     11811,
     215,
     0,
     nullptr,
     0,
     nullptr},
    {0x3432,
     "3432",
     '1',
     "PDt5030.bin",
     true,
     &kLayout126,
     XLAT_PAPER_ENTRIES,
     FillPaperTable3432,
     99,
     10,
     kKindsTemplateBitmap,
     1152,
     1660,
     1152,
     11811,
     194,
     XLAT_TRAIT_NO_LAST_PAPER | XLAT_TRAIT_UPRIGHT_BUT_365 | XLAT_TRAIT_BARCODE_3432,
     nullptr,
     0,
     nullptr},
    {0x5130,
     "5130",
     0,
     "PDt5130.bin",
     false,
     &kLayout105,
     XLAT_PAPER_ENTRIES,
     FillPaperTable5130,
     36,
     10,
     kKindsWithMessageList,
     696,
     1456,
     720,
     11811,
     91,
     XLAT_TRAIT_CHARSET_RAW | XLAT_TRAIT_CSV_FAILS | XLAT_TRAIT_NO_LAST_PAPER | XLAT_TRAIT_TEMPLATE_5130,
     nullptr,
     0,
     nullptr},
    {0x3232,
     "",
     0,
     nullptr,
     false,
     nullptr,
     0,
     nullptr,
     8,
     8,
     kKindsBitmap,
     816,
     1180,
     0,
     0,
     0,
     XLAT_TRAIT_BITMAPS_ONLY | XLAT_TRAIT_PAD_IMAGE_ROWS,
     kKeysPf1To8,
     0x4930,
     nullptr},
    // The older families: no paper table, no printer-info file.
    {0x5530,      "5530", 0, nullptr, false, nullptr, 0, nullptr,       10, 10,
     kKindsOlder, 0,      0, 0,       0,     0,       0, kKeysData0To9, 0,  &kOlder5530},
    {0x3430,      "3430", 0, nullptr, false, nullptr, 0, nullptr,       10,     10,
     kKindsOlder, 0,      0, 0,       0,     0,       0, kKeysData0To9, 0x4930, &kOlder3430},
    {0x4C30,      "4C30", 0, nullptr, false, nullptr, 0, nullptr,     10,     10,
     kKindsOlder, 0,      0, 0,       0,     0,       0, kKeysPf0To9, 0x4930, &kOlder4C30},
    {0x4930,      "4930", 0, nullptr, false, nullptr, 0, nullptr,     8, 8,
     kKindsOlder, 0,      0, 0,       0,     0,       0, kKeysPf1To8, 0, &kOlder4930},
};

}  // namespace

// Searches by modelCode, not by the header's model word: the 3232, 3430 and 4C30 rows have 0x4930
// as their header word, yet 0x4930 finds the 4930 row. The pointer is to a constant row and stays
// good while the module is loaded.
const XLAT_MODEL* XlatFindModel(WORD modelCode) {
  for (const XLAT_MODEL& m : kModels)
    if (m.modelCode == modelCode) return &m;
  return nullptr;
}
