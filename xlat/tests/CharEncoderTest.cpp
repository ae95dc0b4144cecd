// Print, display and data codes of the printer's character encoding.
#include <gtest/gtest.h>

#include "xlat/CharEncoder.h"
#include "xlat/XlatState.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

enum { MODE_WESTERN = 0, MODE_JAPANESE = 1, MODE_CHINESE = 2 };

class CharEncoderTest : public ::testing::Test {
 protected:
  void SetUp() override { m_savedMode = XlatState().charsetMode; }
  void TearDown() override { XlatState().charsetMode = m_savedMode; }
  static void SetMode(int mode) { XlatState().charsetMode = mode; }

  CCharEncoder enc;

 private:
  int m_savedMode = 1;
};

struct Expect {
  const char* text;  // bytes of one character (and what follows it)
  WORD print;
  WORD display;
  WORD second;
  int used;
};

void CheckAll(const CCharEncoder& enc, const std::vector<Expect>& cases) {
  for (const Expect& e : cases) {
    SCOPED_TRACE(::testing::Message() << "first byte 0x" << std::hex << int(BYTE(e.text[0])));
    WORD print = 0xFFFF, first = 0xFFFF, second = 0xFFFF;
    EXPECT_EQ(enc.EncodePrintChar(e.text, &print), e.used);
    EXPECT_EQ(print, e.print);
    EXPECT_EQ(enc.EncodeDisplayChar(e.text, &first, &second), e.used);
    EXPECT_EQ(first, e.display);
    EXPECT_EQ(second, e.second);
  }
}

TEST_F(CharEncoderTest, WesternCodes) {
  SetMode(MODE_WESTERN);
  CheckAll(enc, {
                    {"A", 0x1441, 0x41, 0x20, 1},
                    {"|", 0x1A46, 0x7C, 0x20, 1},
                    {"\t", 0x1B7F, 0xFE, 0x20, 1},
                    {" ", 0x1420, 0x20, 0x20, 1},
                    {"\"", 0x1422, 0x02, 0x20, 1},
                    {"\\", 0x145C, 0x10, 0x20, 1},
                    {"~", 0x147E, 0x11, 0x20, 1},
                    {"\x7F", 0x147F, 0xFE, 0x20, 1},
                    {"\x80", 0x1A20, 0x14, 0x20, 1},
                    {"\xA6", 0x147C, 0x11F, 0x20, 1},
                    {"\xB7", 0x1A57, 0xA5, 0x20, 1},
                    {"\xBF", 0x1A5F, 0x15, 0x20, 1},
                    {"\xC0", 0x1A60, 0x90, 0x20, 1},
                    {"\xDF", 0x1A7F, 0xEF, 0x20, 1},
                    {"\xE0", 0x1B20, 0x80, 0x20, 1},
                    {"\xFD", 0x1B3D, 0x130, 0x20, 1},
                    {"\xFF", 0x1B3F, 0x13A, 0x20, 1},
                    // Double-byte text is encoded byte by byte outside the Japanese mode.
                    {"\x82\xAA", 0x1A22, 0x109, 0x20, 1},
                });
  EXPECT_EQ(enc.GetSpaceCode(), 0x1420);
}

TEST_F(CharEncoderTest, SimplifiedChineseEncodesLikeWestern) {
  for (int b = 0; b < 256; ++b) {
    for (BYTE next : {BYTE(0), BYTE(0x40), BYTE(0xA1)}) {
      WORD p[2], d1[2], d2[2];
      int n[2], m[2];
      for (int i = 0; i < 2; ++i) {
        SetMode(i == 0 ? MODE_WESTERN : MODE_CHINESE);
        n[i] = enc.EncodePrintChar(BYTE(b), next, &p[i]);
        m[i] = enc.EncodeDisplayChar(BYTE(b), next, &d1[i], &d2[i]);
      }
      EXPECT_EQ(p[0], p[1]) << b;
      EXPECT_EQ(n[0], n[1]) << b;
      EXPECT_EQ(d1[0], d1[1]) << b;
      EXPECT_EQ(d2[0], d2[1]) << b;
      EXPECT_EQ(m[0], m[1]) << b;
    }
  }
  SetMode(MODE_CHINESE);
  EXPECT_EQ(enc.GetSpaceCode(), 0x1420);
}

// Texts are escaped code page 932 bytes: the source stays independent of the
// compiler's and the process's code pages.
TEST_F(CharEncoderTest, JapaneseSingleBytes) {
  SetMode(MODE_JAPANESE);
  CheckAll(enc, {
                    {"\x1F", 0x1B7F, 0xFE, 0x20, 1},
                    {" ", 0x1020, 0x20, 0x20, 1},
                    {"A", 0x1041, 0x41, 0x20, 1},
                    {"\"", 0x1022, 0x02, 0x20, 1},
                    {"\\", 0x105C, 0x5C, 0x20, 1},  // the yen sign of the Japanese display
                    {"~", 0x107E, 0x11, 0x20, 1},
                    {"\x7F", 0x107F, 0xFE, 0x20, 1},
                    {"\x80", 0x1120, 0xFE, 0x20, 1},
                    {"\xA0", 0x1140, 0x20, 0x20, 1},
                    {"\xA2", 0x1142, 0xFE, 0x20, 1},
                    {"\xA5", 0x1145, 0x113, 0x20, 1},
                    {"\xB1", 0x1151, 0xB1, 0x20, 1},  // half-width katakana a
                    {"\xDE", 0x117E, 0xDE, 0x20, 1},
                    {"\xDF", 0x1220, 0xDF, 0x20, 1},
                    {"\xFD", 0x123E, 0xFE, 0x20, 1},
                    {"\xFF", 0x1240, 0xFE, 0x20, 1},
                });
  EXPECT_EQ(enc.GetSpaceCode(), 0x1020);
}

TEST_F(CharEncoderTest, JapaneseDoubleBytes) {
  SetMode(MODE_JAPANESE);
  CheckAll(enc, {
                    {"\x82\xAA", 0x242C, 0xB6, 0xDE, 2},   // hiragana ga
                    {"\x83\x4B", 0x252C, 0xB6, 0xDE, 2},   // katakana ga
                    {"\x82\xCF", 0x2451, 0xCA, 0xDF, 2},   // hiragana pa
                    {"\x83\x94", 0x2574, 0xB3, 0xDE, 2},   // katakana vu
                    {"\x83\x95", 0x2575, 0xFE, 0x20, 2},   // small katakana ka: not on the display
                    {"\x82\xF0", 0x2472, 0xA6, 0x20, 2},   // hiragana wo
                    {"\x82\x9F", 0x2421, 0xA7, 0x20, 2},   // small hiragana a
                    {"\x81\x40", 0x2121, 0x20, 0x20, 2},   // ideographic space
                    {"\x81\x4A", 0x212B, 0xDE, 0x20, 2},   // voiced sound mark
                    {"\x81\x97", 0x2177, 0x40, 0x20, 2},   // at sign
                    {"\x81\x98", 0x2178, 0x120, 0x20, 2},  // section sign
                    {"\x81\x99", 0x2179, 0xFE, 0x20, 2},  {"\x81\xA9", 0x222B, 0x7F, 0x20, 2},
                    {"\x81\xF7", 0x2279, 0x12F, 0x20, 2}, {"\x82\x4F", 0x2330, 0x30, 0x20, 2},  // full-width digit 0
                    {"\x82\x60", 0x2341, 0x41, 0x20, 2},                                        // full-width A
                    {"\x82\x9A", 0x237A, 0x7A, 0x20, 2},                                        // full-width z
                    {"\x94\x4E", 0x472F, 0xA0, 0x20, 2},                                        // year
                    {"\x8C\x8E", 0x376E, 0xA2, 0x20, 2},                                        // month
                    {"\x93\xFA", 0x467C, 0xA3, 0x20, 2},                                        // day
                    {"\x88\x9F", 0x3021, 0xFE, 0x20, 2},                                        // first level-1 kanji
                    {"\xEA\xA4", 0x7426, 0xFE, 0x20, 2},  // last character of JIS X 0208
                    {"\x83\x9F", 0x2621, 0xFE, 0x20, 2},  // Greek capital alpha
                });
}

// A pair that is not a JIS X 0208 character prints as 0x1B7F. A lead byte
// whose follower is no trail byte uses only itself, so a text ending in a
// stray lead byte is not read past its end and the follower stays a
// character of its own.
TEST_F(CharEncoderTest, JapaneseInvalidPairs) {
  SetMode(MODE_JAPANESE);
  CheckAll(enc, {
                    {"\x81\xAD", 0x1B7F, 0xFE, 0x20, 2},  // unassigned cell of row 2
                    {"\x85\x40", 0x1B7F, 0xFE, 0x20, 2},  // unassigned row 9
                    {"\x87\x40", 0x1B7F, 0xFE, 0x20, 2},  // NEC special character (row 13)
                    {"\xEA\xA5", 0x1B7F, 0xFE, 0x20, 2},  // after the last kanji
                    {"\xED\x40", 0x1B7F, 0xFE, 0x20, 2},  // NEC-selected IBM extension
                    {"\xF0\x40", 0x1B7F, 0xFE, 0x20, 2},  // user-defined area
                    {"\xFA\x40", 0x1B7F, 0xFE, 0x20, 2},  // IBM extension
                    {"\x82", 0x1B7F, 0xFE, 0x20, 1},      // lead byte at the end of the text
                    {"\x82\x7F", 0x1B7F, 0xFE, 0x20, 1},  // followers that are no trail bytes
                    {"\x82\x0D", 0x1B7F, 0xFE, 0x20, 1},
                    {"\x82 ", 0x1B7F, 0xFE, 0x20, 1},
                    {"\x82\xFD", 0x1B7F, 0xFE, 0x20, 1},
                });

  // The follower of a stray lead byte is encoded on its own.
  const char text[] =
      "\x82\x0D"
      "A";
  WORD code;
  int at = 0;
  std::vector<WORD> codes;
  while (text[at]) {
    at += enc.EncodePrintChar(text + at, &code);
    codes.push_back(code);
  }
  EXPECT_EQ(codes, (std::vector<WORD>{0x1B7F, 0x1B7F, 0x1041}));
}

// Display codes stay inside the display's range for every input.
TEST_F(CharEncoderTest, DisplayCodesInRange) {
  for (int mode : {MODE_WESTERN, MODE_JAPANESE}) {
    SetMode(mode);
    for (int b = 0; b < 256; ++b) {
      for (int f = 0; f < 256; ++f) {
        WORD first, second;
        enc.EncodeDisplayChar(BYTE(b), BYTE(f), &first, &second);
        ASSERT_LE(first, XLAT_DISPLAY_CODE_MAX) << mode << " " << b << " " << f;
        ASSERT_TRUE(second == 0x20 || second == 0xDE || second == 0xDF) << mode << " " << b << " " << f;
      }
    }
  }
}

TEST_F(CharEncoderTest, DataBytes) {
  const struct {
    BYTE b;
    WORD word;
  } cases[] = {
      {0x00, 0x0000}, {0x01, 0x0020}, {0x09, 0x0020}, {0x0A, 0x0020}, {0x0D, 0x000D}, {0x1F, 0x0020},
      {0x20, 0x0020}, {0x41, 0x0041}, {0x7E, 0x007E}, {0x7F, 0x0020}, {0x80, 0x0080}, {0xFF, 0x00FF},
  };
  for (int mode : {MODE_WESTERN, MODE_JAPANESE}) {
    SetMode(mode);
    for (const auto& c : cases) EXPECT_EQ(enc.EncodeDataByte(c.b), c.word) << mode << " " << int(c.b);
  }
}

// The whole code page 932 / JIS X 0208 mapping against the table that
// sjis_expected.py builds from Python's codecs (path in XLAT_SJIS_TABLE).
// CTest runs this under code page 1252 and 932: the results must not change.
TEST_F(CharEncoderTest, Cp932MatchesPythonCodecs) {
  const char* expectAcp = getenv("XLAT_EXPECT_ACP");
  if (expectAcp) {
    EXPECT_EQ(GetACP(), UINT(atoi(expectAcp)));
  }

  const char* path = getenv("XLAT_SJIS_TABLE");
  ASSERT_NE(nullptr, path) << "XLAT_SJIS_TABLE not set (the table is made by the xlat_sjis_table test)";
  std::vector<BYTE> data;
  if (FILE* f = fopen(path, "rb")) {
    BYTE buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0) data.insert(data.end(), buf, buf + n);
    fclose(f);
  }
  ASSERT_EQ(data.size(), 4u + 256 + 256 + 2 * 65536) << path;
  ASSERT_EQ(memcmp(data.data(), "SJIS", 4), 0);
  const BYTE* lead = &data[4];
  const BYTE* trail = &data[260];
  const BYTE* jis = &data[516];

  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(IsCp932LeadByte(BYTE(b)), lead[b] != 0) << "lead " << b;
    EXPECT_EQ(IsCp932TrailByte(BYTE(b)), trail[b] != 0) << "trail " << b;
  }

  SetMode(MODE_JAPANESE);
  int mismatches = 0;
  for (int b = 0; b < 256 && mismatches < 20; ++b) {
    for (int f = 0; f < 256 && mismatches < 20; ++f) {
      size_t i = size_t(b) * 256 + f;
      WORD expected = WORD(jis[2 * i] | (jis[2 * i + 1] << 8));
      WORD got = SjisToJis(BYTE(b), BYTE(f));
      if (got != expected) {
        ADD_FAILURE() << std::hex << "SjisToJis(" << b << ", " << f << ") = " << got << ", codecs give " << expected;
        ++mismatches;
      }
      if (!lead[b]) continue;
      // A lead byte with a trail byte is one character: its JIS code,
      // or 0x1B7F when it is not a JIS X 0208 character.
      WORD code;
      int used = enc.EncodePrintChar(BYTE(b), BYTE(f), &code);
      int wantUsed = trail[f] ? 2 : 1;
      WORD want = expected ? expected : WORD(XLAT_PRINT_INVALID);
      if (used != wantUsed || code != want) {
        ADD_FAILURE() << std::hex << "EncodePrintChar(" << b << ", " << f << ") = " << code << " using " << used;
        ++mismatches;
      }
    }
  }
}

}  // namespace
