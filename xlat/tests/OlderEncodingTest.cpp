// Print codes of the older printer families: the spot values worked out by
// hand, and every single byte and every byte pair against the tables that
// Python's codecs and Unicode's full-width forms give (sjis_expected.py,
// fullwidth_expected.py). CTest runs these under code pages 1252 and 932.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "xlat/OlderEncoding.h"

namespace {

// Checks the byte-to-code encoders of the 5530, 3430, 4C30 and 4930 families in two ways. Fixed
// cases pin the chosen code, the number of bytes consumed and the edges of the ranges that
// FilterJisCode rewrites. A sweep then feeds lead-byte pairs and the remaining single bytes to the
// 5530 and 3430 encoders and compares the results with two binary tables, whose paths come from
// environment variables. ReadTable loads those files whole and Word picks 16-bit values out of
// them, so the sweep depends on their exact sizes.
std::vector<BYTE> ReadTable(const char* variable) {
  std::vector<BYTE> data;
  // An unset variable or a file that does not open gives an empty vector, not a failure here; the
  // size assertions in the sweep test report it before anything is indexed.
  const char* path = getenv(variable);
  if (!path) return data;
  // Binary mode matters on Windows: text mode would fold 0D 0A pairs and stop at a 1A byte,
  // leaving the table short.
  if (FILE* f = fopen(path, "rb")) {
    BYTE buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0) data.insert(data.end(), buf, buf + n);
    fclose(f);
  }
  return data;
}

// Words are stored low byte first: bytes 69 21 give 0x2169. There is no range check, so at + 1
// must lie inside the table.
WORD Word(const std::vector<BYTE>& t, size_t at) { return (WORD)(t[at] | (t[at + 1] << 8)); }

WORD Encode(OLDER_ENCODING e, std::initializer_list<BYTE> bytes, int* used = nullptr) {
  const std::vector<BYTE> text(bytes);
  WORD code = 0xCCCC;
  const int n = OlderEncodePrintChar(e, text.data(), text.size(), &code);
  if (used) *used = n;
  return code;
}

}  // namespace

TEST(CharEncoderOlderBuilds, SpotValues) {
  struct Case {
    OLDER_ENCODING e;
    std::vector<BYTE> text;
    WORD code;
    // Bytes consumed: 2 even for the 3430 pair 82 20, which has no code, but 1 for a 5530 lead
    // byte with nothing after it.
    int used;
  } cases[] = {
      {OLDER_ENCODING_5530, {'A'}, 0x2341, 1},        {OLDER_ENCODING_5530, {'0'}, 0x2330, 1},
      {OLDER_ENCODING_5530, {' '}, 0x184A, 1},        {OLDER_ENCODING_5530, {0x7F}, 0x1849, 1},
      {OLDER_ENCODING_5530, {0x81, 0x89}, 0x1290, 2},  // JIS 0x2169
      {OLDER_ENCODING_5530, {0x87, 0x7E}, 0x1849, 2},  // an NEC addition: no JIS code
      {OLDER_ENCODING_5530, {0x82}, 0x1849, 1},        // a lead byte at the end
      {OLDER_ENCODING_3430, {' '}, 0x2121, 1},        {OLDER_ENCODING_3430, {'A'}, 0x2341, 1},
      {OLDER_ENCODING_3430, {0x80}, 0x2121, 1},       {OLDER_ENCODING_3430, {0x82, 0xA0}, 0x2422, 2},
      {OLDER_ENCODING_3430, {0x82, 0x20}, 0x2121, 2}, {OLDER_ENCODING_3430, {0xB1}, 0x2522, 1},
      {OLDER_ENCODING_4C30, {'A'}, 0x1941, 1},        {OLDER_ENCODING_4C30, {0x0D}, 0x1820, 1},
      {OLDER_ENCODING_4C30, {0xE9}, 0x1B43, 1},       {OLDER_ENCODING_4C30, {0x00}, 0x0000, 1},
      {OLDER_ENCODING_4C30, {0x82, 0xA0}, 0x1920, 1},  // no double-byte handling
      {OLDER_ENCODING_4930, {'A'}, 0x0041, 1},        {OLDER_ENCODING_4930, {'^'}, 0x0020, 1},
      {OLDER_ENCODING_4930, {0xDF}, 0xF242, 1},       {OLDER_ENCODING_4930, {0xA1}, 0x007C, 1},
  };
  for (const Case& c : cases) {
    // No case expects this value, so an encoder that stores nothing is caught, even where the
    // right code is 0.
    WORD code = 0xCCCC;
    EXPECT_EQ(c.used, OlderEncodePrintChar(c.e, c.text.data(), c.text.size(), &code)) << c.e << " " << c.text[0];
    EXPECT_EQ(c.code, code) << c.e << " " << (int)c.text[0];
  }
  // Barcode data: table A, except the 5530 family's 0x7C; table B.
  EXPECT_EQ(0x1E7C, OlderEncodeDataByte(OLDER_ENCODING_5530, '|'));
  EXPECT_EQ(0x197C, OlderEncodeDataByte(OLDER_ENCODING_3430, '|'));
  EXPECT_EQ(0x197C, OlderEncodeDataByte(OLDER_ENCODING_4C30, '|'));
  EXPECT_EQ(0x0020, OlderEncodeDataByte(OLDER_ENCODING_4930, '|'));
  EXPECT_EQ(0x1941, OlderEncodeDataByte(OLDER_ENCODING_5530, 'A'));
  // CSV pairs keep a 0.
  EXPECT_EQ(0x0000, OlderCsvPairCode(OLDER_ENCODING_5530, 0x82, 0x20));
  EXPECT_EQ(0x0000, OlderCsvPairCode(OLDER_ENCODING_3430, 0x82, 0x20));
}

// Neighbouring inputs pin the range edges: 0x4F53 passes, 0x4F54 becomes 0x1849 and 0x4F80 passes
// again. Zero must stay zero, because the sweep below reads it as "no code".
TEST(CharEncoderOlderBuilds, FilterJisCode) {
  struct Case {
    WORD in, out;
  } cases[] = {
      {0x0000, 0x0000}, {0x2020, 0x2020}, {0x2021, 0x2021}, {0x2022, 0x1849}, {0x2120, 0x1849}, {0x2121, 0x1849},
      {0x2122, 0x2122}, {0x2169, 0x1290}, {0x216A, 0x1291}, {0x2D5F, 0x2D70}, {0x2D46, 0x1849}, {0x2D45, 0x2D45},
      {0x222E, 0x1849}, {0x2239, 0x1849}, {0x223A, 0x223A}, {0x2330, 0x2330}, {0x2341, 0x2341}, {0x2F7F, 0x1849},
      {0x2F80, 0x2F80}, {0x3021, 0x3021}, {0x4F53, 0x4F53}, {0x4F54, 0x1849}, {0x4F7F, 0x1849}, {0x4F80, 0x4F80},
      {0x2E7F, 0x1849}, {0x2480, 0x1849}, {0x2E20, 0x1849}, {0x7426, 0x7426},
  };
  for (const Case& c : cases) EXPECT_EQ(c.out, FilterJisCode(c.in)) << std::hex << c.in;
}

// Every byte and every pair of the two Japanese families against Python.
TEST(CharEncoderOlderBuilds, JapaneseFamiliesMatchPythonCodecs) {
  const std::vector<BYTE> sjis = ReadTable("XLAT_SJIS_TABLE");
  const std::vector<BYTE> fw = ReadTable("XLAT_FULLWIDTH_TABLE");
  // These must stop the test: the offsets below are computed without further checks. The layout is
  // 4 bytes, two blocks of 256 bytes, then one word for each of the 65536 pairs.
  ASSERT_EQ(4u + 256 + 256 + 2 * 65536, sjis.size()) << "XLAT_SJIS_TABLE";
  ASSERT_EQ(4u + 2 * 256, fw.size()) << "XLAT_FULLWIDTH_TABLE";
  const BYTE* lead = sjis.data() + 4;
  // Both loops stop at 20 faults, so a wrong table does not flood the log.
  int faults = 0;
  for (int b = 0; b < 256 && faults < 20; ++b) {
    if (lead[b]) {
      for (int t = 0; t < 256 && faults < 20; ++t) {
        // The words start at 4 + 256 + 256 = 516, ordered by first byte, then second. Pair 81 89
        // is number 33161, at offset 66838.
        const WORD jis = Word(sjis, 516 + 2 * (b * 256 + t));
        const BYTE pair[2] = {(BYTE)b, (BYTE)t};
        WORD c5530 = 0, c3430 = 0;
        const int u1 = OlderEncodePrintChar(OLDER_ENCODING_5530, pair, 2, &c5530);
        const int u2 = OlderEncodePrintChar(OLDER_ENCODING_3430, pair, 2, &c3430);
        const WORD filtered = FilterJisCode(jis);
        // Printing replaces a missing code with 0x1849 or 0x2121, while the CSV function hands
        // back the 0. Pair 81 89 has JIS 0x2169, so 5530 must give 0x1290 and 3430 the unchanged
        // 0x2169.
        const bool ok = u1 == 2 && u2 == 2 && c5530 == (filtered ? filtered : 0x1849) &&
                        c3430 == (jis ? jis : 0x2121) &&
                        OlderCsvPairCode(OLDER_ENCODING_3430, pair[0], pair[1]) == jis &&
                        OlderCsvPairCode(OLDER_ENCODING_5530, pair[0], pair[1]) == filtered;
        if (!ok) {
          ++faults;
          ADD_FAILURE() << std::hex << b << " " << t << ": " << c5530 << " " << c3430 << " jis " << jis;
        }
      }
      continue;
    }
    const WORD full = Word(fw, 4 + 2 * b);
    const BYTE one[1] = {(BYTE)b};
    WORD c5530 = 0, c3430 = 0;
    OlderEncodePrintChar(OLDER_ENCODING_5530, one, 1, &c5530);
    OlderEncodePrintChar(OLDER_ENCODING_3430, one, 1, &c3430);
    const WORD filtered = FilterJisCode(full);
    // The space needs its own case: its full-width code 0x2121 would be filtered to 0x1849, but
    // 5530 prints 0x184A.
    const WORD want5530 = b == 0x20 ? 0x184A : filtered ? filtered : 0x1849;
    if (c5530 != want5530 || c3430 != (full ? full : 0x2121)) {
      ++faults;
      ADD_FAILURE() << std::hex << b << ": " << c5530 << " " << c3430 << " full-width " << full;
    }
  }
}
