// Tests of the capability library, bound at run time by its plain export name
// the way the editor, the library program and the settings tool bind it.
// Expected bytes are laid out here at literal offsets, not through the
// library's header structs, so a wrong struct layout shows up as a failure.
#include "devcaps/DvWxMif.h"
#include "platform/common/ProcAddress.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kEntry = 138;
constexpr size_t kExtra = 20;

class DvWxMif : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    ASSERT_GT(n, 0u);
    std::string dir(path, n);
    dir.resize(dir.find_last_of('\\') + 1);
    s_module = LoadLibraryA((dir + "DVWXMIF.dll").c_str());
    ASSERT_NE(s_module, nullptr) << "GetLastError " << GetLastError();
    s_caps = GetProcAs<PFN_MYDEVICECAPABILITIES>(s_module, "MyDeviceCapabilities");
    ASSERT_NE(s_caps, nullptr);
  }
  static void TearDownTestSuite() {
    if (s_module) FreeLibrary(s_module);
    s_module = nullptr;
    s_caps = nullptr;
  }

  static int Ask(const char* driver, UINT code, void* out = nullptr, bool withDevMode = true) {
    static DEVMODEA dm{};
    dm.dmSize = sizeof(dm);
    return s_caps(driver, "", code, out, withDevMode ? &dm : nullptr);
  }

  static HMODULE s_module;
  static PFN_MYDEVICECAPABILITIES s_caps;
};

HMODULE DvWxMif::s_module = nullptr;
PFN_MYDEVICECAPABILITIES DvWxMif::s_caps = nullptr;

void Put16(std::vector<BYTE>& b, size_t at, unsigned v) {
  b[at] = static_cast<BYTE>(v);
  b[at + 1] = static_cast<BYTE>(v >> 8);
}

void Put32(std::vector<BYTE>& b, size_t at, unsigned v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

unsigned Get16(const BYTE* p) { return p[0] | (p[1] << 8); }

struct MediaRow {
  unsigned id;
  const char* metric;
  const char* inch;
  unsigned wDots, w01, side, pwDots, pw01, lDots, l01, end, plDots, pl01, band, flags;
};

// A DEVCAPS_MEDIA_OUT entry as the table row dictates; bytes 131-137 keep fill.
std::vector<BYTE> ExpectedEntry(const MediaRow& r, BYTE fill) {
  std::vector<BYTE> b(kEntry, 0);
  Put16(b, 0, r.id);
  Put16(b, 2, r.lDots);
  Put16(b, 4, r.l01);
  Put16(b, 6, r.end);
  Put16(b, 8, r.plDots);
  Put16(b, 10, r.band);
  std::memcpy(&b[12], r.metric, std::strlen(r.metric));
  std::memcpy(&b[62], r.inch, std::strlen(r.inch));
  Put16(b, 112, r.wDots);
  Put16(b, 114, r.w01);
  Put16(b, 116, r.side);
  Put16(b, 118, r.pwDots);
  Put16(b, 120, r.pw01);
  Put16(b, 122, r.pl01);
  Put32(b, 124, r.flags);
  Put16(b, 128, r.id);
  b[130] = 1;
  for (size_t i = 131; i < kEntry; ++i) b[i] = fill;
  return b;
}

// The export table holds exactly one name, undecorated, as the programs look
// it up with GetProcAddress.
TEST_F(DvWxMif, ExportsOnlyTheUndecoratedName) {
  auto* base = reinterpret_cast<const BYTE*>(s_module);
  auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  ASSERT_EQ(dos->e_magic, IMAGE_DOS_SIGNATURE);
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  ASSERT_NE(dir.VirtualAddress, 0u);
  auto* exp = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
  ASSERT_EQ(exp->NumberOfNames, 1u);
  EXPECT_EQ(exp->NumberOfFunctions, 1u);
  auto* names = reinterpret_cast<const DWORD*>(base + exp->AddressOfNames);
  EXPECT_STREQ(reinterpret_cast<const char*>(base + names[0]), "MyDeviceCapabilities");
  EXPECT_STREQ(reinterpret_cast<const char*>(base + exp->Name), "DVWXMIF.dll");

  EXPECT_EQ(GetProcAddress(s_module, "MyDeviceCapabilities@20"), nullptr);
  EXPECT_EQ(GetProcAddress(s_module, "_MyDeviceCapabilities@20"), nullptr);
}

// Driver name x code: model code, flag word and the media counts, with and
// without a DEVMODE, for the names as written, in lower and upper case.
TEST_F(DvWxMif, AnswersPerDriverName) {
  struct Row {
    const char* name;
    int model, flags, media, extras;
  };
  const Row rows[] = {
      {"Dorvane HN-610", 0x3132, 0x3000002B, -1, -1},
      {"Dorvane HN-620", 0x3232, 0x3000002B, -1, -1},
      {"Dorvane HN-630", 0x3332, 0x3000002B, -1, -1},
      {"Dorvane RK-210", 0x4F30, 0x30910063, 10, 10},
      {"Dorvane RK-220", 0x4F30, 0x30910073, 10, 10},
      {"Dorvane RK-230S", 0x5130, 0x30910073, 10, 10},
      {"Dorvane WX-520", 0x4A30, 0x30D19073, 6, -1},
      {"Dorvane WX-510/511", 0x4330, 0x20B8F077, 6, -1},
      {"Dorvane WX-490", 0x4630, 0x3080B073, 6, -1},
      {"Dorvane WX-530", 0x4930, 0x3080B073, 6, -1},
      {"Dorvane WX-480/481", 0x4830, 0x60B87077, 5, -1},
      {"Dorvane WX-460", 0x4B30, 0x60B87077, 5, -1},
      {"Dorvane WX-420", 0x4530, 0x60B87063, 5, -1},
      {"Dorvane WX-450/451", 0x4430, 0x60B87077, 5, -1},
      {"Dorvane WX-440/441", 0x3530, 0x38811063, 4, -1},
      {"Dorvane WX-411", 0x4E30, 0x30911073, 4, -1},
      {"Dorvane WX-410", 0x4E30, 0x30911073, 4, -1},
      {"Wexly RK-230S", 0x5130, 0x30912073, 10, 10},
      // Names must match whole: everything else gets the default row.
      {"Dorvane WX-41", 0x4F30, 0x30910073, -1, -1},
      {"Dorvane WX-4100", 0x4F30, 0x30910073, -1, -1},
      {"Dorvane WX-410 ", 0x4F30, 0x30910073, -1, -1},
      {"Dorvane WX-510", 0x4F30, 0x30910073, -1, -1},
      {"Dorvane RK-230", 0x4F30, 0x30910073, -1, -1},
      {"", 0x4F30, 0x30910073, -1, -1},
      {nullptr, 0x4F30, 0x30910073, -1, -1},
  };
  for (const Row& r : rows) {
    std::vector<std::string> spellings;
    if (r.name) {
      std::string lower(r.name), upper(r.name);
      for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
      for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
      spellings = {r.name, lower, upper};
    } else {
      spellings = {std::string()};
    }
    for (const std::string& s : spellings) {
      const char* name = r.name ? s.c_str() : nullptr;
      SCOPED_TRACE(r.name ? "\"" + s + "\"" : std::string("NULL name"));
      EXPECT_EQ(Ask(name, DVCAP_MODEL_CODE), r.model);
      EXPECT_EQ(Ask(name, DVCAP_MODEL_FLAGS), r.flags);
      EXPECT_EQ(Ask(name, DVCAP_MEDIA), r.media);
      EXPECT_EQ(Ask(name, DVCAP_MEDIA_EXTRAS), r.extras);
      // Without a DEVMODE only the model code and flag word answer.
      EXPECT_EQ(Ask(name, DVCAP_MODEL_CODE, nullptr, false), r.model);
      EXPECT_EQ(Ask(name, DVCAP_MODEL_FLAGS, nullptr, false), r.flags);
      EXPECT_EQ(Ask(name, DVCAP_MEDIA, nullptr, false), -1);
      EXPECT_EQ(Ask(name, DVCAP_MEDIA_EXTRAS, nullptr, false), -1);
    }
  }
}

// The remaining codes: their answers, and that only code 272 writes (exactly
// six bytes); the same answer with and without a buffer.
TEST_F(DvWxMif, ConstantCodesAndWhatTheyWrite) {
  struct Row {
    UINT code;
    int answer;
    size_t written;
  };
  const Row rows[] = {
      {0, -1, 0},
      {256, -1, 0},
      {258, -1, 0},
      {262, -1, 0},
      {267, -1, 0},
      {268, 0x005C0E10, 0},
      {270, 0, 0},
      {271, 1, 0},
      {272, 3, 6},
      {273, 0x00230140, 0},
      {274, 0, 0},
      {275, 0, 0},
      {276, 1, 0},
      {277, -1, 0},
      {280, -1, 0},
      {0xFFFF, -1, 0},
      // Only the low 16 bits of the code count.
      {0x10000 | 271, 1, 0},
  };
  for (const char* name : {"Dorvane RK-220", "Dorvane WX-520", "Unknown printer"}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(name) + " code " + std::to_string(r.code));
      std::vector<BYTE> buf(11 * kEntry, 0xCD);
      EXPECT_EQ(Ask(name, r.code), r.answer);
      EXPECT_EQ(Ask(name, r.code, buf.data()), r.answer);
      for (size_t i = r.written; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0xCD) << "byte " << i;
      if (r.code == 272) {
        for (size_t i = 0; i < 6; ++i) EXPECT_EQ(buf[i], 0) << "byte " << i;
      }
    }
  }
}

// Callers pass the code as a 16-bit value; the upper half of the argument is
// ignored for the printer-dependent codes too.
TEST_F(DvWxMif, CodeUpperBitsIgnored) {
  EXPECT_EQ(Ask("Dorvane RK-230S", 0xABCD0000u | DVCAP_MODEL_CODE, nullptr, false), 0x5130);
  EXPECT_EQ(Ask("Dorvane RK-230S", 0xFFFF0000u | DVCAP_MODEL_FLAGS, nullptr, false), 0x30910073);
  EXPECT_EQ(Ask("Dorvane RK-230S", 0x00010000u | DVCAP_MEDIA), 10);
  EXPECT_EQ(Ask("Dorvane RK-230S", 0x00010000u | DVCAP_MEDIA_EXTRAS), 10);
}

// With no DEVMODE every code but 269 and 278 answers -1 and writes nothing,
// also for printers that have media.
TEST_F(DvWxMif, WithoutDevModeOnlyModelAnswers) {
  for (const char* name : {"Dorvane RK-230S", "Dorvane WX-530"}) {
    for (UINT code = 250; code <= 290; ++code) {
      if (code == DVCAP_MODEL_CODE || code == DVCAP_MODEL_FLAGS) continue;
      std::vector<BYTE> buf(11 * kEntry, 0x5A);
      EXPECT_EQ(Ask(name, code, buf.data(), false), -1) << name << " code " << code;
      for (size_t i = 0; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0x5A) << name << " code " << code << " byte " << i;
    }
  }
}

// Code 257 for a roll-label printer: die-cut labels first in table order,
// then the continuous rolls; entries byte for byte as the media tables give.
TEST_F(DvWxMif, RollPrinterMediaEntries) {
  const BYTE fill = 0xA5;
  ASSERT_EQ(Ask("Dorvane RK-230S", DVCAP_MEDIA), 10);
  std::vector<BYTE> buf(11 * kEntry, fill);
  ASSERT_EQ(Ask("dorvane rk-230s", DVCAP_MEDIA, buf.data()), 10);

  const unsigned order[] = {269, 270, 271, 272, 274, 275, 273, 257, 258, 259};
  for (size_t i = 0; i < 10; ++i) {
    const BYTE* e = &buf[i * kEntry];
    EXPECT_EQ(Get16(e), order[i]) << "entry " << i;
    EXPECT_EQ(Get16(e + 128), order[i]) << "entry " << i;
    EXPECT_EQ(e[130], 1) << "entry " << i;
    EXPECT_EQ(Get16(e + 10), i < 7 ? 0u : Get16(e + 118)) << "band width, entry " << i;
    EXPECT_EQ(e[124], i < 7 ? 0x10 : 0) << "die-cut flag, entry " << i;
    for (size_t k = 131; k < kEntry; ++k) EXPECT_EQ(e[k], fill) << "entry " << i << " byte " << k;
  }
  for (size_t k = 10 * kEntry; k < buf.size(); ++k) ASSERT_EQ(buf[k], fill) << "byte " << k << " past the answer";

  const MediaRow first = {269, "17mm x 54mm", "2/3\" x 2-1/8\"", 201, 170, 18, 165, 140, 636, 539, 35, 566, 479,
                          0,   0x10};
  const MediaRow round = {273, "58mm Dia", "2-1/3\" Dia", 688, 583, 35, 618, 552, 688, 583, 35, 618, 552, 0, 0x10};
  const MediaRow roll = {258, "29mm", "1-1/7\"", 342, 290, 18, 306, 259, 2125, 1500, 57, 1417, 1000, 306, 0};
  EXPECT_EQ(std::vector<BYTE>(buf.begin(), buf.begin() + kEntry), ExpectedEntry(first, fill));
  EXPECT_EQ(std::vector<BYTE>(buf.begin() + 6 * kEntry, buf.begin() + 7 * kEntry), ExpectedEntry(round, fill));
  EXPECT_EQ(std::vector<BYTE>(buf.begin() + 8 * kEntry, buf.begin() + 9 * kEntry), ExpectedEntry(roll, fill));
}

// Tape lists differ from each other only in a few cells; one entry of each
// list where it differs, byte for byte, and the tail of every list untouched.
TEST_F(DvWxMif, TapeMediaEntries) {
  struct Case {
    const char* printer;
    int count;
    int index;
    MediaRow row;
  };
  const Case cases[] = {
      {"Dorvane WX-410", 4, 3, {260, "18mm", "3/4\"", 128, 178, 8, 112, 0, 709, 1000, 29, 651, 0, 96, 0}},
      {"Dorvane WX-440/441", 4, 3, {260, "18mm", "3/4\"", 128, 180, 8, 112, 0, 709, 1000, 29, 651, 0, 120, 0}},
      {"Dorvane WX-420", 5, 3, {260, "18mm", "3/4\"", 128, 178, 8, 112, 0, 709, 1000, 29, 651, 0, 120, 0}},
      {"Dorvane WX-450/451", 5, 4, {261, "24mm", "1\"", 170, 240, 29, 112, 0, 709, 1000, 29, 651, 0, 120, 0}},
      {"Dorvane WX-480/481", 5, 3, {260, "18mm", "3/4\"", 128, 178, 8, 112, 0, 709, 1000, 29, 651, 0, 96, 0}},
      {"Dorvane WX-460", 5, 4, {261, "24mm", "1\"", 170, 240, 21, 128, 0, 709, 1000, 29, 651, 0, 144, 0}},
      {"Dorvane WX-520", 6, 0, {257, "6mm", "1/4\"", 84, 60, 10, 64, 45, 2125, 1500, 57, 1417, 1000, 72, 0}},
      {"Dorvane WX-510/511",
       6,
       5,
       {262, "36mm", "1 1/2\"", 512, 360, 64, 384, 271, 2125, 1500, 57, 1417, 1000, 384, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printer);
    const BYTE fill = 0x3C;
    std::vector<BYTE> buf((c.count + 1) * kEntry, fill);
    ASSERT_EQ(Ask(c.printer, DVCAP_MEDIA, buf.data()), c.count);
    for (int i = 0; i < c.count; ++i) EXPECT_EQ(Get16(&buf[i * kEntry]), 257u + i) << "entry " << i;
    EXPECT_EQ(std::vector<BYTE>(buf.begin() + c.index * kEntry, buf.begin() + (c.index + 1) * kEntry),
              ExpectedEntry(c.row, fill));
    for (size_t k = c.count * kEntry; k < buf.size(); ++k)
      ASSERT_EQ(buf[k], fill) << "byte " << k << " past the answer";
  }
}

// Every entry of every printer: printable width is the width less both side
// margins, die-cut labels also keep that rule along the feed, and both names
// end inside their 50 bytes.
TEST_F(DvWxMif, MediaEntriesAreConsistent) {
  for (const char* printer : {"Dorvane RK-210", "Dorvane WX-520", "Dorvane WX-480/481", "Dorvane WX-420",
                              "Dorvane WX-440/441", "Dorvane WX-411"}) {
    const int n = Ask(printer, DVCAP_MEDIA);
    ASSERT_GT(n, 0) << printer;
    std::vector<BYTE> buf(n * kEntry, 0);
    ASSERT_EQ(Ask(printer, DVCAP_MEDIA, buf.data()), n);
    for (int i = 0; i < n; ++i) {
      const BYTE* e = &buf[i * kEntry];
      SCOPED_TRACE(std::string(printer) + " entry " + std::to_string(i));
      EXPECT_EQ(Get16(e + 118), Get16(e + 112) - 2 * Get16(e + 116));
      if (e[124] & 0x10) {
        EXPECT_EQ(Get16(e + 8), Get16(e + 2) - 2 * Get16(e + 6));
      }
      EXPECT_NE(std::memchr(e + 12, 0, 50), nullptr);
      EXPECT_NE(std::memchr(e + 62, 0, 50), nullptr);
      EXPECT_NE(e[12], 0);
      EXPECT_NE(e[62], 0);
    }
  }
}

// Code 279: one 20-byte record per entry of code 257; only the round label
// carries flags and a shape; nothing written past the records.
TEST_F(DvWxMif, MediaExtras) {
  ASSERT_EQ(Ask("Dorvane RK-210", DVCAP_MEDIA_EXTRAS), 10);
  std::vector<BYTE> buf(11 * kExtra, 0xEE);
  ASSERT_EQ(Ask("Dorvane RK-210", DVCAP_MEDIA_EXTRAS, buf.data()), 10);
  std::vector<BYTE> expected(10 * kExtra, 0);
  Put32(expected, 6 * kExtra, 0x1600);
  for (size_t k = 0; k < 4; ++k) Put32(expected, 6 * kExtra + 4 + 4 * k, 232);
  expected.resize(11 * kExtra, 0xEE);
  EXPECT_EQ(buf, expected);

  for (const char* name : {"Dorvane WX-520", "Dorvane HN-620", "Unknown printer"}) {
    std::vector<BYTE> untouched(11 * kExtra, 0xEE);
    EXPECT_EQ(Ask(name, DVCAP_MEDIA_EXTRAS, untouched.data()), -1) << name;
    EXPECT_EQ(untouched, std::vector<BYTE>(11 * kExtra, 0xEE)) << name;
  }
}

// Printers without media lists answer -1 to 257 and leave the buffer alone.
TEST_F(DvWxMif, NoMediaListLeavesBufferAlone) {
  for (const char* name : {"Dorvane HN-620", "Some Other Printer"}) {
    std::vector<BYTE> buf(2 * kEntry, 0x77);
    EXPECT_EQ(Ask(name, DVCAP_MEDIA, buf.data()), -1) << name;
    EXPECT_EQ(buf, std::vector<BYTE>(2 * kEntry, 0x77)) << name;
  }
}

}  // namespace
