// The capability library of the label printer drivers: model code, model flag
// word and media lists from constant tables chosen by the driver name.
#include "devcaps/DvWxMif.h"

#include <cstring>

namespace {

// A medium as the library keeps it. It never leaves the library; code 257
// rearranges it into DEVCAPS_MEDIA_OUT.
struct DEVCAPS_MEDIA {
  WORD wMediaId;
  WORD wWidthDots;
  WORD wLengthDots;
  WORD wWidth01mm;
  WORD wLength01mm;
  WORD wSideMargin;
  WORD wEndMargin;
  WORD wPrintWidthDots;
  WORD wPrintLengthDots;
  WORD wPrintWidth01mm;   // 0 where unknown
  WORD wPrintLength01mm;  // 0 where unknown
  WORD wBandWidth;        // 0 for die-cut labels
  char szMetricName[50];
  char szInchName[50];
  WORD wMarker;  // 0xFFFF in every record
  DWORD dwMediaFlags;
};

constexpr WORD kMarker = 0xFFFF;
constexpr DWORD kDieCut = DVCAP_MEDIA_DIECUT;

// Name literals padded to the record's 50 bytes.
struct Name50 {
  char s[50];
};
constexpr Name50 N(const char* text) {
  Name50 n{};
  for (int i = 0; i < 49 && text[i]; ++i) n.s[i] = text[i];
  return n;
}

// Arguments follow the column order of the media tables: id, names,
// width dots/0.1 mm, side margin, printable width dots/0.1 mm, length
// dots/0.1 mm, end margin, printable length dots/0.1 mm, band width.
constexpr DEVCAPS_MEDIA Medium(WORD id, Name50 metric, Name50 inch, WORD wDots, WORD w01, WORD side, WORD pwDots,
                               WORD pw01, WORD lDots, WORD l01, WORD end, WORD plDots, WORD pl01, WORD band,
                               DWORD flags = 0) {
  DEVCAPS_MEDIA m{id, wDots, lDots, w01, l01, side, end, pwDots, plDots, pw01, pl01, band, {}, {}, kMarker, flags};
  for (int i = 0; i < 50; ++i) {
    m.szMetricName[i] = metric.s[i];
    m.szInchName[i] = inch.s[i];
  }
  return m;
}

// 180 dpi tape printers.
constexpr DEVCAPS_MEDIA kT4a[] = {
    Medium(257, N("6mm"), N("1/4\""), 42, 59, 5, 32, 0, 709, 1000, 29, 651, 0, 48),
    Medium(258, N("9mm"), N("3/8\""), 64, 90, 7, 50, 0, 709, 1000, 29, 651, 0, 72),
    Medium(259, N("12mm"), N("1/2\""), 84, 119, 7, 70, 0, 709, 1000, 29, 651, 0, 72),
    Medium(260, N("18mm"), N("3/4\""), 128, 178, 8, 112, 0, 709, 1000, 29, 651, 0, 96),
};

constexpr DEVCAPS_MEDIA kT4b[] = {
    kT4a[0],
    kT4a[1],
    kT4a[2],
    Medium(260, N("18mm"), N("3/4\""), 128, 180, 8, 112, 0, 709, 1000, 29, 651, 0, 120),
};

constexpr DEVCAPS_MEDIA kT5a[] = {
    kT4a[0],
    kT4a[1],
    kT4a[2],
    Medium(260, N("18mm"), N("3/4\""), 128, 178, 8, 112, 0, 709, 1000, 29, 651, 0, 120),
    Medium(261, N("24mm"), N("1\""), 170, 240, 29, 112, 0, 709, 1000, 29, 651, 0, 120),
};

constexpr DEVCAPS_MEDIA kT5b[] = {
    kT4a[0],
    kT4a[1],
    kT4a[2],
    kT4a[3],
    Medium(261, N("24mm"), N("1\""), 170, 240, 21, 128, 0, 709, 1000, 29, 651, 0, 144),
};

// 360 dpi tape printers.
constexpr DEVCAPS_MEDIA kT6[] = {
    Medium(257, N("6mm"), N("1/4\""), 84, 60, 10, 64, 45, 2125, 1500, 57, 1417, 1000, 72),
    Medium(258, N("9mm"), N("3/8\""), 128, 90, 11, 106, 75, 2125, 1500, 57, 1417, 1000, 120),
    Medium(259, N("12mm"), N("1/2\""), 170, 120, 10, 150, 101, 2125, 1500, 57, 1417, 1000, 168),
    Medium(260, N("18mm"), N("3/4\""), 256, 180, 11, 234, 165, 2125, 1500, 57, 1417, 1000, 240),
    Medium(261, N("24mm"), N("1\""), 340, 240, 10, 320, 223, 2125, 1500, 57, 1417, 1000, 336),
    Medium(262, N("36mm"), N("1 1/2\""), 512, 360, 64, 384, 271, 2125, 1500, 57, 1417, 1000, 384),
};

// Die-cut labels of the roll-label printers, in the order the programs list them.
constexpr DEVCAPS_MEDIA kR1[] = {
    Medium(269, N("17mm x 54mm"), N("2/3\" x 2-1/8\""), 201, 170, 18, 165, 140, 636, 539, 35, 566, 479, 0, kDieCut),
    Medium(270, N("17mm x 87mm"), N("2/3\" x 3-7/16\""), 201, 170, 18, 165, 140, 1026, 869, 35, 956, 809, 0, kDieCut),
    Medium(271, N("29mm x 90mm"), N("1-1/7\" x 3-1/2\""), 342, 290, 18, 306, 259, 1061, 898, 35, 991, 839, 0, kDieCut),
    Medium(272, N("38mm x 90mm"), N("1-1/2\" x 3-1/2\""), 449, 380, 18, 413, 350, 1061, 898, 35, 991, 839, 0, kDieCut),
    Medium(274, N("62mm x 29mm"), N("2-3/7\" x 1-1/7\""), 732, 620, 18, 696, 589, 341, 289, 35, 271, 229, 0, kDieCut),
    Medium(275, N("62mm x 100mm"), N("2-3/7\" x 4\""), 732, 620, 18, 696, 589, 1179, 998, 35, 1109, 939, 0, kDieCut),
    Medium(273, N("58mm Dia"), N("2-1/3\" Dia"), 688, 583, 35, 618, 552, 688, 583, 35, 618, 552, 0, kDieCut),
};

// Continuous rolls of the roll-label printers.
constexpr DEVCAPS_MEDIA kR2[] = {
    Medium(257, N("12mm"), N("1/2\""), 142, 120, 18, 106, 90, 2125, 1500, 57, 1417, 1000, 106),
    Medium(258, N("29mm"), N("1-1/7\""), 342, 290, 18, 306, 259, 2125, 1500, 57, 1417, 1000, 306),
    Medium(259, N("62mm"), N("2-3/7\""), 732, 620, 18, 696, 589, 2125, 1500, 57, 1417, 1000, 696),
};

// Extras of the die-cut labels of R1, same order; the round label carries its
// shape. Continuous rolls have no extras (all zeros).
constexpr DEVCAPS_MEDIA_EXTRA kR1Extras[] = {
    {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},
    {0x1600, 232, 232, 232, 232},
};

static_assert(sizeof(kR1Extras) / sizeof(kR1Extras[0]) == sizeof(kR1) / sizeof(kR1[0]),
              "one extras record per die-cut label");

// Copies of each continuous medium offered (M); every entry still says copy 1.
constexpr int kCopies = 1;

struct MediaList {
  const DEVCAPS_MEDIA* items;
  int count;
};

template <size_t N>
constexpr MediaList List(const DEVCAPS_MEDIA (&a)[N]) {
  return {a, static_cast<int>(N)};
}

struct PrinterRow {
  const char* name;  // nullptr: the default row
  WORD modelCode;
  DWORD modelFlags;
  MediaList fixed;
  MediaList continuous;
  const DEVCAPS_MEDIA_EXTRA* extras;  // one per fixed medium, or nullptr
};

constexpr MediaList kNone{nullptr, 0};

constexpr PrinterRow kPrinters[] = {
    {"Dorvane HN-610", 0x3132, 0x3000002B, kNone, kNone, nullptr},
    {"Dorvane HN-620", 0x3232, 0x3000002B, kNone, kNone, nullptr},
    {"Dorvane HN-630", 0x3332, 0x3000002B, kNone, kNone, nullptr},
    {"Dorvane RK-210", 0x4F30, 0x30910063, List(kR1), List(kR2), kR1Extras},
    {"Dorvane RK-220", 0x4F30, 0x30910073, List(kR1), List(kR2), kR1Extras},
    {"Dorvane RK-230S", 0x5130, 0x30910073, List(kR1), List(kR2), kR1Extras},
    {"Dorvane WX-520", 0x4A30, 0x30D19073, kNone, List(kT6), nullptr},
    {"Dorvane WX-510/511", 0x4330, 0x20B8F077, kNone, List(kT6), nullptr},
    {"Dorvane WX-490", 0x4630, 0x3080B073, kNone, List(kT6), nullptr},
    {"Dorvane WX-530", 0x4930, 0x3080B073, kNone, List(kT6), nullptr},
    {"Dorvane WX-480/481", 0x4830, 0x60B87077, kNone, List(kT5b), nullptr},
    {"Dorvane WX-460", 0x4B30, 0x60B87077, kNone, List(kT5b), nullptr},
    {"Dorvane WX-420", 0x4530, 0x60B87063, kNone, List(kT5a), nullptr},
    {"Dorvane WX-450/451", 0x4430, 0x60B87077, kNone, List(kT5a), nullptr},
    {"Dorvane WX-440/441", 0x3530, 0x38811063, kNone, List(kT4b), nullptr},
    {"Dorvane WX-411", 0x4E30, 0x30911073, kNone, List(kT4a), nullptr},
    {"Dorvane WX-410", 0x4E30, 0x30911073, kNone, List(kT4a), nullptr},
    // The suite's own transfer printer: an RK-230S that also keeps
    // templates (0x2000), with its media.
    {"Wexly RK-230S", 0x5130, 0x30912073, List(kR1), List(kR2), kR1Extras},
};

constexpr PrinterRow kDefaultPrinter{nullptr, 0x4F30, 0x30910073, kNone, kNone, nullptr};

// Driver names are plain ASCII, so folding only A-Z keeps the comparison
// independent of the ANSI code page: a lead byte of a double-byte character
// can never equal a byte of a table name.
bool SameNameIgnoreCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char ca = static_cast<unsigned char>(*a);
    unsigned char cb = static_cast<unsigned char>(*b);
    if (ca >= 'a' && ca <= 'z') ca = static_cast<unsigned char>(ca - 'a' + 'A');
    if (cb >= 'a' && cb <= 'z') cb = static_cast<unsigned char>(cb - 'a' + 'A');
    if (ca != cb) return false;
    if (ca == 0) return true;
  }
}

const PrinterRow& SelectPrinter(LPCSTR driverName) {
  if (driverName) {
    for (const PrinterRow& row : kPrinters) {
      if (SameNameIgnoreCase(driverName, row.name)) return row;
    }
  }
  return kDefaultPrinter;
}

bool HasMedia(const PrinterRow& row) { return row.fixed.count + row.continuous.count > 0; }

int MediaCount(const PrinterRow& row) { return row.fixed.count + kCopies * row.continuous.count; }

// Fills the first 131 bytes of an entry; the rest belongs to the caller.
// The buffer has no alignment guarantee (entries are 138 bytes apart), so the
// entry is built aside and copied.
BYTE* WriteMediaEntry(BYTE* out, const DEVCAPS_MEDIA& m) {
  DEVCAPS_MEDIA_OUT e{};
  e.wMediaId = m.wMediaId;
  e.wLengthDots = m.wLengthDots;
  e.wLength01mm = m.wLength01mm;
  e.wEndMargin = m.wEndMargin;
  e.wPrintLengthDots = m.wPrintLengthDots;
  e.wBandWidth = m.wBandWidth;
  std::memcpy(e.szMetricName, m.szMetricName, sizeof(e.szMetricName));
  std::memcpy(e.szInchName, m.szInchName, sizeof(e.szInchName));
  e.wWidthDots = m.wWidthDots;
  e.wWidth01mm = m.wWidth01mm;
  e.wSideMargin = m.wSideMargin;
  e.wPrintWidthDots = m.wPrintWidthDots;
  e.wPrintWidth01mm = m.wPrintWidth01mm;
  e.wPrintLength01mm = m.wPrintLength01mm;
  e.dwMediaFlags = m.dwMediaFlags;
  e.wBaseMediaId = m.wMediaId;
  e.bCopies = 1;
  std::memcpy(out, &e, offsetof(DEVCAPS_MEDIA_OUT, wDriverPaperId));
  return out + sizeof(DEVCAPS_MEDIA_OUT);
}

int AnswerMedia(const PrinterRow& row, LPVOID output) {
  if (!HasMedia(row)) return DVCAP_NOT_SUPPORTED;
  if (output) {
    BYTE* out = static_cast<BYTE*>(output);
    for (int i = 0; i < row.fixed.count; ++i) out = WriteMediaEntry(out, row.fixed.items[i]);
    for (int copy = 1; copy <= kCopies; ++copy) {
      for (int i = 0; i < row.continuous.count; ++i) out = WriteMediaEntry(out, row.continuous.items[i]);
    }
  }
  return MediaCount(row);
}

int AnswerMediaExtras(const PrinterRow& row, LPVOID output) {
  if (!HasMedia(row) || !row.extras) return DVCAP_NOT_SUPPORTED;
  const int count = MediaCount(row);
  if (output) {
    BYTE* out = static_cast<BYTE*>(output);
    for (int i = 0; i < count; ++i) {
      DEVCAPS_MEDIA_EXTRA x{};
      if (i < row.fixed.count) x = row.extras[i];
      std::memcpy(out, &x, sizeof(x));
      out += sizeof(x);
    }
  }
  return count;
}

constexpr int Pair(WORD high, WORD low) { return static_cast<int>((static_cast<DWORD>(high) << 16) | low); }

}  // namespace

extern "C" int WINAPI MyDeviceCapabilities(LPCSTR pDriverName, LPCSTR /*pPort*/, UINT code, LPVOID pOutput,
                                           const DEVMODEA* pDevMode) {
  // Callers declare the code as a 16-bit value; the upper half of the
  // argument slot is whatever the caller left there.
  code &= 0xFFFF;
  const PrinterRow& row = SelectPrinter(pDriverName);

  // The model code and flag word are answered without a DEVMODE too: the
  // programs ask for them before they have one.
  if (code == DVCAP_MODEL_CODE) return row.modelCode;
  if (code == DVCAP_MODEL_FLAGS) return static_cast<int>(row.modelFlags);
  if (!pDevMode) return DVCAP_NOT_SUPPORTED;

  switch (code) {
    case DVCAP_MEDIA:
      return AnswerMedia(row, pOutput);
    case DVCAP_PARAM_PAIR1:
      return Pair(92, 3600);
    case DVCAP_MARGIN_STEPS:
      return 0;
    case DVCAP_COLORS:
      return 1;
    case DVCAP_PARAM_WORDS:
      if (pOutput) {
        const WORD words[3] = {0, 0, 0};
        std::memcpy(pOutput, words, sizeof(words));
      }
      return 3;
    case DVCAP_PARAM_PAIR2:
      return Pair(35, 320);
    case DVCAP_OFFSET:
    case DVCAP_OFFSET2:
      return 0;
    case DVCAP_COPIES:
      return kCopies;
    case DVCAP_MEDIA_EXTRAS:
      return AnswerMediaExtras(row, pOutput);
    default:
      return DVCAP_NOT_SUPPORTED;
  }
}
