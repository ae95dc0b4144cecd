/*
 * Turns the bytes of a text into the 16-bit codes the printer takes for printing and for its
 * display. The rules follow the shared character-set mode: mode 1 is Japanese, other values are
 * Western. Western display codes come straight from the byte, but Japanese ones take two steps:
 * EncodeDisplayChar first gets the print code from EncodePrintChar, then JapaneseDisplayCode
 * translates it. The code ranges made in the first step must therefore match those tested in the
 * second. Callers walk a text by advancing by the returned byte count.
 */
#include "xlat/CharEncoder.h"

#include "xlat/XlatState.h"

namespace {

// ---------------------------------------------------------------------------
// Code page 932 and JIS X 0208

// Assigned cells of JIS X 0208 (1990 edition, 6879 characters), as runs of
// rows that share the same run of cells. Rows and cells count from 1.
struct JIS_CELLS {
  // Both ends of each range are included.
  BYTE firstRow, lastRow, firstCell, lastCell;
};

// Rows that appear in no run, such as 9 to 15 and 85 to 94, count as unassigned, so SjisToJis
// returns 0 for them.
const JIS_CELLS g_jisAssigned[] = {
    {1, 1, 1, 94},  // symbols
    {2, 2, 1, 14},   {2, 2, 26, 33},  {2, 2, 42, 48}, {2, 2, 60, 74}, {2, 2, 82, 89},
    {2, 2, 94, 94},  {3, 3, 16, 25},  {3, 3, 33, 58}, {3, 3, 65, 90},  // digits, Latin letters
    {4, 4, 1, 83},                                                     // hiragana
    {5, 5, 1, 86},                                                     // katakana
    {6, 6, 1, 24},   {6, 6, 33, 56},                                   // Greek
    {7, 7, 1, 33},   {7, 7, 49, 81},                                   // Cyrillic
    {8, 8, 1, 32},                                                     // box drawing
    {16, 46, 1, 94}, {47, 47, 1, 51},                                  // level 1 kanji
    {48, 83, 1, 94}, {84, 84, 1, 6},                                   // level 2 kanji
};

bool IsJisAssigned(int row, int cell) {
  for (const JIS_CELLS& r : g_jisAssigned) {
    if (row >= r.firstRow && row <= r.lastRow && cell >= r.firstCell && cell <= r.lastCell) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Display codes

// Western display codes of the bytes 0x80 to 0xFF.
const WORD g_westernDisplayHigh[128] = {
    0x14,  0xFE,  0x109, 0x105, 0x104, 0x106, 0x107, 0x108, 0x10A, 0x10B, 0x10C, 0x10D, 0x103, 0xFE,  0x10E, 0xFE,
    0xFE,  0x12,  0x27,  0x22,  0x02,  0x113, 0x114, 0x115, 0x116, 0x117, 0x118, 0x119, 0x11A, 0xFE,  0x11B, 0x11C,
    0xFE,  0x03,  0x11D, 0x13,  0x11E, 0x5C,  0x11F, 0x120, 0x121, 0x122, 0x123, 0x124, 0x125, 0x126, 0x127, 0x128,
    0x129, 0x12A, 0x12B, 0x12C, 0x12D, 0x12E, 0x12F, 0xA5,  0x131, 0x132, 0x133, 0x134, 0x135, 0x136, 0x137, 0x15,
    0x90,  0x9E,  0x91,  0xF2,  0x92,  0xF9,  0xF6,  0x93,  0x95,  0x94,  0x96,  0x97,  0xF0,  0x9F,  0x98,  0x99,
    0xF4,  0xF7,  0xF1,  0xFC,  0x9A,  0xF3,  0x9B,  0x138, 0xFA,  0x9C,  0xF8,  0x05,  0x9D,  0x110, 0xF5,  0xEF,
    0x80,  0x8E,  0x81,  0xE2,  0x82,  0xE9,  0xE6,  0x83,  0x85,  0x84,  0x86,  0x87,  0xE0,  0x8F,  0x88,  0x89,
    0xE4,  0xE7,  0xE1,  0xEC,  0x8A,  0xE3,  0x8B,  0x139, 0xEA,  0x8C,  0xE8,  0x04,  0x8D,  0x130, 0xE5,  0x13A,
};

// Printable ASCII shows as itself except for the quote, the backslash and the tilde, which sit at
// other places on the display; control bytes and 0x7F cannot be shown.
WORD WesternDisplayCode(BYTE b) {
  if (b < 0x20) return XLAT_DISPLAY_INVALID;
  if (b >= 0x80) return g_westernDisplayHigh[b - 0x80];
  switch (b) {
    case 0x22:
      return 0x02;
    case 0x5C:
      return 0x10;
    case 0x7E:
      return 0x11;
    case 0x7F:
      return XLAT_DISPLAY_INVALID;
    default:
      return b;
  }
}

struct CODE_PAIR {
  WORD code;
  WORD display;
};

// JIS row 1 (symbols) on the display; cells not listed cannot be shown.
const CODE_PAIR g_jisRow1[] = {
    {0x2121, 0x20},  {0x2122, 0xA4},  {0x2123, 0xA1},  {0x2124, 0x2C},  {0x2125, 0x2E},  {0x2126, 0x113},
    {0x2127, 0x3A},  {0x2128, 0x3B},  {0x2129, 0x3F},  {0x212A, 0x21},  {0x212B, 0xDE},  {0x212C, 0xDF},
    {0x212D, 0x12D}, {0x212E, 0x60},  {0x212F, 0x121}, {0x2130, 0x5E},  {0x2132, 0x5F},  {0x213C, 0xB0},
    {0x213D, 0xB0},  {0x213E, 0xB0},  {0x213F, 0x2F},  {0x2140, 0x10},  {0x2141, 0x11},  {0x2143, 0x7C},
    {0x2144, 0x106}, {0x2146, 0x12},  {0x2147, 0x27},  {0x2148, 0x111}, {0x2149, 0x112}, {0x214A, 0x28},
    {0x214B, 0x29},  {0x214E, 0x5B},  {0x214F, 0x5D},  {0x2150, 0x7B},  {0x2151, 0x7D},  {0x2152, 0x10D},
    {0x2153, 0x119}, {0x2154, 0x124}, {0x2155, 0x134}, {0x215C, 0x2B},  {0x215D, 0x2D},  {0x215E, 0x12A},
    {0x215F, 0x138}, {0x2160, 0x139}, {0x2161, 0x3D},  {0x2163, 0x3C},  {0x2164, 0x3E},  {0x216B, 0xDF},
    {0x216F, 0x5C},  {0x2170, 0x24},  {0x2171, 0x11D}, {0x2172, 0x13},  {0x2173, 0x25},  {0x2174, 0x23},
    {0x2175, 0x26},  {0x2176, 0x2A},  {0x2177, 0x40},  {0x2178, 0x120},
};

// JIS row 2 (more symbols).
const CODE_PAIR g_jisRow2[] = {
    {0x2223, 0xFF}, {0x222A, 0x7E},  {0x222B, 0x7F}, {0x224C, 0x125}, {0x2263, 0x124}, {0x2264, 0x134},
    {0x2272, 0xF9}, {0x2273, 0x10B}, {0x2274, 0x23}, {0x2277, 0x107}, {0x2278, 0x108}, {0x2279, 0x12F},
};

// The array is taken by reference so that its length is deduced and entries can be added without
// touching the callers. A cell that is not listed gives XLAT_DISPLAY_INVALID.
template <size_t N>
WORD LookUp(const CODE_PAIR (&table)[N], WORD code) {
  for (const CODE_PAIR& p : table) {
    if (p.code == code) return p.display;
  }
  return XLAT_DISPLAY_INVALID;
}

// Kana of JIS rows 4 (hiragana) and 5 (katakana), indexed by the cell byte
// minus 0x21: the display code of the half-width kana, plus a voice mark
// 0xDE or 0xDF in the high byte when the kana needs one.
#define KANA(code, mark) WORD((code) | ((mark) << 8))
// Cell byte 0x2C, for example, is index 11 and holds 0xDEB6: base kana 0xB6 with voice mark 0xDE.
// Entries of 0xFE are XLAT_DISPLAY_INVALID with no mark. The order of the entries is the index, so
// none may be inserted or dropped.
const WORD g_kana[0x7F - 0x21 + 1] = {
    /* 21 */ 0xA7,
    0xB1,
    0xA8,
    0xB2,
    0xA9,
    0xB3,
    0xAA,
    0xB4,
    0xAB,
    0xB5,
    /* 2B */ 0xB6,
    KANA(0xB6, 0xDE),
    0xB7,
    KANA(0xB7, 0xDE),
    0xB8,
    KANA(0xB8, 0xDE),
    /* 31 */ 0xB9,
    KANA(0xB9, 0xDE),
    0xBA,
    KANA(0xBA, 0xDE),
    0xBB,
    KANA(0xBB, 0xDE),
    /* 37 */ 0xBC,
    KANA(0xBC, 0xDE),
    0xBD,
    KANA(0xBD, 0xDE),
    0xBE,
    KANA(0xBE, 0xDE),
    /* 3D */ 0xBF,
    KANA(0xBF, 0xDE),
    0xC0,
    KANA(0xC0, 0xDE),
    0xC1,
    KANA(0xC1, 0xDE),
    /* 43 */ 0xAF,
    0xC2,
    KANA(0xC2, 0xDE),
    0xC3,
    KANA(0xC3, 0xDE),
    0xC4,
    KANA(0xC4, 0xDE),
    /* 4A */ 0xC5,
    0xC6,
    0xC7,
    0xC8,
    0xC9,
    /* 4F */ 0xCA,
    KANA(0xCA, 0xDE),
    KANA(0xCA, 0xDF),
    0xCB,
    KANA(0xCB, 0xDE),
    KANA(0xCB, 0xDF),
    /* 55 */ 0xCC,
    KANA(0xCC, 0xDE),
    KANA(0xCC, 0xDF),
    0xCD,
    KANA(0xCD, 0xDE),
    KANA(0xCD, 0xDF),
    /* 5B */ 0xCE,
    KANA(0xCE, 0xDE),
    KANA(0xCE, 0xDF),
    /* 5E */ 0xCF,
    0xD0,
    0xD1,
    0xD2,
    0xD3,
    0xAC,
    0xD4,
    0xAD,
    0xD5,
    0xAE,
    0xD6,
    /* 69 */ 0xD7,
    0xD8,
    0xD9,
    0xDA,
    0xDB,
    0xFE,
    0xDC,
    0xFE,
    0xFE,
    0xA6,
    0xDD,
    /* 74 */ KANA(0xB3, 0xDE),
    /* 75 */ 0xFE,
    0xFE,
    0xFE,
    0xFE,
    0xFE,
    0xFE,
    0xFE,
    0xFE,
    0xFE,
    0xFE,
    0xFE,
};
#undef KANA
static_assert(sizeof(g_kana) / sizeof(g_kana[0]) == 0x5F, "one kana entry per cell byte 0x21-0x7F");

// Display code of a print code of the Japanese mode.
WORD JapaneseDisplayCode(WORD c, WORD* second) {
  *second = XLAT_DISPLAY_NO_MARK;
  // These three kanji lie above the ranges tested below and would otherwise end as not showable,
  // like the other kanji.
  switch (c) {
    case 0x472F:
      return 0xA0;  // the kanji of year, month and day
    case 0x376E:
      return 0xA2;
    case 0x467C:
      return 0xA3;
  }
  // Undoes the 0x1000 that EncodePrintChar added. Unlike in the Western mode, 0x5C stays 0x5C
  // here.
  if (c >= 0x1020 && c <= 0x107F)  // single bytes 0x20-0x7F
  {
    BYTE b = BYTE(c - 0x1000);
    switch (b) {
      case 0x22:
        return 0x02;
      case 0x7E:
        return 0x11;
      case 0x7F:
        return XLAT_DISPLAY_INVALID;
      default:
        return b;
    }
  }
  // Undoes the offset 0x10A0: half-width kana byte 0xB1 was encoded as 0x1151 and comes back as
  // 0xB1, which is also its display code.
  if (c >= 0x1120 && c <= 0x117E)  // single bytes 0x80-0xDE
  {
    BYTE b = BYTE(c - 0x10A0);
    if (b <= 0x9F) {
      switch (b) {
        case 0x81:
          return 0x5F;
        case 0x84:
          return 0xFD;
        case 0x88:
          return 0xFF;
        default:
          return XLAT_DISPLAY_INVALID;
      }
    }
    switch (b) {
      case 0xA0:
        return 0x20;
      case 0xA2:
      case 0xA3:
        return XLAT_DISPLAY_INVALID;
      case 0xA5:
        return 0x113;
      default:
        return b;
    }
  }
  // Undoes the offset 0x1141. Byte 0xFF is encoded as 0x1240, just past this range, and so reaches
  // the final return as not showable.
  if (c >= 0x1220 && c <= 0x123F)  // single bytes 0xDF-0xFE
  {
    switch (BYTE(c - 0x1141)) {
      case 0xDF:
        return 0xDF;
      case 0xEE:
        return 0x2F;
      case 0xEF:
        return 0x10;
      case 0xF0:
        return 0x138;
      case 0xF2:
        return 0xA0;
      case 0xF3:
        return 0xA2;
      case 0xF4:
        return 0xA3;
      default:
        return XLAT_DISPLAY_INVALID;
    }
  }
  if (c >= 0x2121 && c <= 0x217F) return LookUp(g_jisRow1, c);
  if (c >= 0x2221 && c <= 0x227F) return LookUp(g_jisRow2, c);
  // In JIS row 3 the low byte equals the ASCII code of the same digit or letter: 0x2341 gives
  // 0x41. The checks keep out the unassigned cells in between.
  if (c >= 0x2321 && c <= 0x237F) {
    BYTE cell = BYTE(c);
    if ((cell >= 0x30 && cell <= 0x39) || (cell >= 0x41 && cell <= 0x5A) || (cell >= 0x61 && cell <= 0x7A)) return cell;
    return XLAT_DISPLAY_INVALID;
  }
  // Hiragana and katakana have the same cell order, so one table serves both rows: 0x242C and
  // 0x252C both give 0xB6 with the mark 0xDE.
  if ((c >= 0x2421 && c <= 0x247F) || (c >= 0x2521 && c <= 0x257F)) {
    WORD k = g_kana[BYTE(c) - 0x21];
    // Without a mark in the high byte, the XLAT_DISPLAY_NO_MARK set at the top stands.
    if (k >> 8) *second = k >> 8;
    return k & 0xFF;
  }
  return XLAT_DISPLAY_INVALID;
}

}  // namespace

// 0xF0 to 0xFC count as lead bytes although SjisToJis rejects them. Such a pair is thus consumed
// whole as one unprintable character, and its second byte is not printed as a character of its
// own.
bool IsCp932LeadByte(BYTE b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

bool IsCp932TrailByte(BYTE b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// Example: 0x88 0x9F has pair index 7; the trail byte selects the even row, 7 * 2 + 2 = 16, and
// cell 1, so the result is 0x3021.
WORD SjisToJis(BYTE lead, BYTE trail) {
  // Each lead byte covers two rows: trail bytes 0x40-0x9E (without 0x7F)
  // are the 94 cells of the odd row, 0x9F-0xFC those of the even row.
  // Lead bytes 0xF0 and above would give rows beyond 94.
  int pairIndex;
  // The first lead range holds 31 bytes, so 0xE0 continues at pair index 31, which is rows 63 and
  // 64.
  if (lead >= 0x81 && lead <= 0x9F)
    pairIndex = lead - 0x81;
  else if (lead >= 0xE0 && lead <= 0xEF)
    pairIndex = lead - 0xE0 + 31;
  else
    return 0;
  if (!IsCp932TrailByte(trail)) return 0;

  int row, cell;
  if (trail >= 0x9F) {
    row = pairIndex * 2 + 2;
    cell = trail - 0x9E;
  } else {
    row = pairIndex * 2 + 1;
    // The extra 1 closes the gap at 0x7F: 0x7E is cell 63 and 0x80 is cell 64.
    cell = trail - 0x3F - (trail >= 0x80 ? 1 : 0);
  }
  if (!IsJisAssigned(row, cell)) return 0;
  // Both bytes end up between 0x21 and 0x7E, so a valid code can never be mistaken for the failure
  // value 0.
  return WORD(((row + 0x20) << 8) | (cell + 0x20));
}

// The mode is read afresh at each call, so a change takes effect with the next character.
bool CCharEncoder::IsJapaneseMode() { return XlatState().charsetMode == 1; }

// The offsets added to single bytes keep the low byte of the result between 0x20 and 0x7F, while
// the high byte tells the group.
int CCharEncoder::EncodePrintChar(BYTE current, BYTE next, WORD* code) const {
  BYTE b = current;
  if (IsJapaneseMode()) {
    if (IsCp932LeadByte(b)) {
      if (!IsCp932TrailByte(next)) {
        *code = XLAT_PRINT_INVALID;
        return 1;
      }
      WORD jis = SjisToJis(b, next);
      *code = jis ? jis : XLAT_PRINT_INVALID;
      return 2;
    }
    if (b < 0x20)
      *code = XLAT_PRINT_INVALID;
    else if (b <= 0x7F)
      *code = WORD(0x1000 + b);
    else if (b <= 0xDE)
      *code = WORD(0x10A0 + b);
    else
      *code = WORD(0x1141 + b);
    return 1;
  }

  // The codes of 0x7C and 0xA6 are exchanged: 0x1A46 is what the offset 0x19A0 would give for
  // 0xA6, and 0x147C what 0x1400 would give for 0x7C. Both tests must come before the ranges that
  // contain these bytes.
  if (b == 0x7C)
    *code = 0x1A46;
  else if (b == 0xA6)
    *code = 0x147C;
  else if (b < 0x20)
    *code = XLAT_PRINT_INVALID;
  else if (b <= 0x7F)
    *code = WORD(0x1400 + b);
  else if (b <= 0xDF)
    *code = WORD(0x19A0 + b);
  else
    *code = WORD(0x1A40 + b);
  return 1;
}

// The terminating NUL itself encodes as XLAT_PRINT_INVALID and returns 1, so a caller has to test
// for the end of the text before each call.
int CCharEncoder::EncodePrintChar(const char* text, WORD* code) const {
  BYTE current = BYTE(text[0]);
  BYTE next = (current != 0 && IsJapaneseMode() && IsCp932LeadByte(current)) ? BYTE(text[1]) : 0;
  return EncodePrintChar(current, next, code);
}

int CCharEncoder::EncodeDisplayChar(BYTE current, BYTE next, WORD* first, WORD* second) const {
  if (!IsJapaneseMode()) {
    *first = WesternDisplayCode(current);
    *second = XLAT_DISPLAY_NO_MARK;
    return 1;
  }
  WORD c;
  // XLAT_PRINT_INVALID lies outside the ranges JapaneseDisplayCode knows, so an unprintable
  // character becomes XLAT_DISPLAY_INVALID without a separate test.
  int used = EncodePrintChar(current, next, &c);
  *first = JapaneseDisplayCode(c, second);
  return used;
}

int CCharEncoder::EncodeDisplayChar(const char* text, WORD* first, WORD* second) const {
  BYTE current = BYTE(text[0]);
  BYTE next = (current != 0 && IsJapaneseMode() && IsCp932LeadByte(current)) ? BYTE(text[1]) : 0;
  return EncodeDisplayChar(current, next, first, second);
}

// Independent of the mode. Carriage return and NUL keep their values, other control bytes such as
// line feed become a space, and bytes from 0x80 up pass unchanged.
WORD CCharEncoder::EncodeDataByte(BYTE b) const {
  if (b == 0x0D) return 0x000D;
  if (b == 0x00) return 0x0000;
  if (b < 0x20 || b == 0x7F) return 0x0020;
  return b;
}

// Must equal what EncodePrintChar gives for byte 0x20 in the same mode.
WORD CCharEncoder::GetSpaceCode() const { return IsJapaneseMode() ? 0x1020 : 0x1420; }
