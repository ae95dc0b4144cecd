// Installed fonts, printer-font mapping and the font blocks of template objects.
#include <gtest/gtest.h>

#include "xlat/Pd3File.h"
#include "xlat/PrinterFonts.h"
#include "xlat/tests/XlatTestUtil.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Restores the module's installed-font table after a test changed it.
class PrinterFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = InstalledFonts();
    InstalledFonts().count = 0;
  }
  void TearDown() override { InstalledFonts() = m_saved; }

  std::string WriteProfile(const std::string& text) {
    // A new file each time: the platform may cache a profile it has read.
    std::string path = m_dir / ("t" + std::to_string(++m_profiles) + ".paf");
    EXPECT_TRUE(WriteFileBytes(path, Bytes(text.begin(), text.end())));
    return path;
  }

  // The bytes the writer puts into a fresh file.
  Bytes Written(const std::function<void(CPd3File&)>& write) {
    std::string path = m_dir / "out.bin";
    {
      CPd3File file(path.c_str(), PD3_MODE_CREATE);
      write(file);
    }
    return ReadFileBytes(path);
  }

  TempFolder m_dir;

 private:
  int m_profiles = 0;
  INSTALLED_FONT_TABLE m_saved;
};

Bytes Block(DWORD word) {
  return {0x10, 0xF0, BYTE(word), BYTE(word >> 8), BYTE(word >> 16), BYTE(word >> 24), 0x11, 0xF0};
}

TEST_F(PrinterFontTest, MapsFacesToPrinterFamilies) {
  AddInstalledFont(FF_ROMAN | VARIABLE_PITCH, "Serif Face");
  AddInstalledFont(FF_MODERN | FIXED_PITCH, "Mono Face");
  AddInstalledFont(FF_SWISS | VARIABLE_PITCH, "Sans Face");
  AddInstalledFont(FF_DECORATIVE, "Fancy Face");
  AddInstalledFont(FF_ROMAN, "letter gothic");
  AddInstalledFont(FF_MODERN, "Varkola");
  AddInstalledFont(FF_MODERN, "Serif Face");  // a later entry of the same face is not used

  const struct {
    const char* face;
    int cls;
  } cases[] = {
      {"Letter Gothic", 1}, {"Ostrand", 2},   {"Varkola", 3},   {"letter gothic", 2},  // not the resident name: looked
                                                                                       // up, found as roman
      {"OSTRAND", 3},                                                                  // not installed
      {"Serif Face", 2},    {"Mono Face", 1}, {"Sans Face", 3}, {"Fancy Face", 3},    {"serif face", 3}, {"", 3},
  };
  for (const auto& c : cases) EXPECT_EQ(CFontBlockWriter::MapFaceName(c.face), c.cls) << c.face;

  // Through the profile: the face is the text of "Font" before the first comma.
  std::string paf = WriteProfile(
      "[Template]\r\nUnit=720\r\n"
      "[Text1]\r\nFont=Mono Face,0,0,0,0,0,100,0\r\n"
      "[Text2]\r\nFont=Serif Face\r\n"
      "[Text3]\r\nAlignment=1\r\n");
  CFontBlockWriter w;
  EXPECT_EQ(w.MapPrinterFont(paf.c_str(), 1), 1);
  EXPECT_EQ(w.MapPrinterFont(paf.c_str(), 2), 2);
  EXPECT_EQ(w.MapPrinterFont(paf.c_str(), 3), 3);
  EXPECT_EQ(w.MapPrinterFont(paf.c_str(), 4), 3);
}

TEST_F(PrinterFontTest, TableKeepsTheFirst200Fonts) {
  for (int i = 0; i < XLAT_FONT_TABLE_MAX; ++i)
    ASSERT_TRUE(AddInstalledFont(FF_ROMAN, ("Face " + std::to_string(i)).c_str()));
  EXPECT_FALSE(AddInstalledFont(FF_ROMAN, "Face 200"));
  EXPECT_EQ(InstalledFonts().count, XLAT_FONT_TABLE_MAX);
  EXPECT_EQ(CFontBlockWriter::MapFaceName("Face 199"), 2);
  EXPECT_EQ(CFontBlockWriter::MapFaceName("Face 200"), 3);

  // A face name longer than an entry holds is cut to 31 characters.
  InstalledFonts().count = 0;
  AddInstalledFont(FF_MODERN, "A face name of more than thirty-one characters");
  EXPECT_STREQ(InstalledFonts().entries[0].faceName, "A face name of more than thirty");
}

// The enumeration fills the table from the platform's fonts; each face maps
// by the class it was stored with.
TEST_F(PrinterFontTest, EnumeratesInstalledFonts) {
  EnumerateInstalledFonts();
  const INSTALLED_FONT_TABLE& t = InstalledFonts();
  ASSERT_GT(t.count, 0);
  ASSERT_LE(t.count, XLAT_FONT_TABLE_MAX);
  for (int i = 0; i < t.count; ++i) {
    const INSTALLED_FONT& e = t.entries[i];
    EXPECT_EQ(e.familyClass & 0x0F, 0) << e.faceName;
    EXPECT_LT(strlen(e.faceName), sizeof(e.faceName));
  }
  EnumerateInstalledFonts();  // rebuilt, not appended
  EXPECT_EQ(InstalledFonts().count, t.count);
}

TEST_F(PrinterFontTest, TextFontWords) {
  // Every word computed by hand: height | class << 16 | style << 19 |
  // third number << 24 | first number << 25 | alignment << 26.
  const struct {
    const char* unit;       // "Unit" of "Template", nullptr: missing
    const char* font;       // "Font" of "Text1", nullptr: missing
    const char* alignment;  // "Alignment" of "Text1", nullptr: missing
    DWORD word;
  } cases[] = {
      {"1440", "Varkola,1,1,1,0,0,720,0", "2", 0x0B0B0096},          // 720 units of 1440 per inch: 150 dots
      {"300", "Ostrand,0,0,0,0,0,100,1", "1", 0x041A0064},           // style 3
      {"600", "Letter Gothic,0,1,0,0,0,50,2", "3", 0x00210019},      // style 4, alignment 3 ignored
      {"600", "Letter Gothic,0,0,0,0,0,50,4", "0", 0x00110019},      // style 2
      {"600", "Letter Gothic,0,1,0,0,0,50,3", nullptr, 0x00090019},  // style 1 from the second number
      {"600", "Letter Gothic,0,2,0,0,0,50", nullptr, 0x00010019},    // second number 2: style 0
      {"720", "Varkola,1,0,1", nullptr, 0x03030000},                 // three numbers, the rest 0
      {"720", "Varkola", "x", 0x00030000},                           // face alone
      {"720", nullptr, nullptr, 0x00030000},                         // no "Font": unknown face, class 3
      {nullptr, "Ostrand,0,0,0,0,0,100,0", nullptr, 0x00020000},     // no "Unit": height 0
      {"abc", "Ostrand,0,0,0,0,0,100,0", nullptr, 0x00020000},       // "Unit" not a number
      {"1", "Varkola,0,0,0,0,0,1000000,0", nullptr, 0x0003FFFF},     // height kept to 16 bits
      {"720", "Varkola,0,0,0,0,0,-20,0", nullptr, 0x00030000},       // negative height
  };
  CFontBlockWriter w;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.font ? c.font : "(no Font)");
    std::string text = "[Template]\r\n";
    if (c.unit) text += std::string("Unit=") + c.unit + "\r\n";
    text += "[Text1]\r\n";
    if (c.font) text += std::string("Font=") + c.font + "\r\n";
    if (c.alignment) text += std::string("Alignment=") + c.alignment + "\r\n";
    std::string paf = WriteProfile(text);
    EXPECT_EQ(Written([&](CPd3File& f) { w.WriteFontBlock(paf.c_str(), f, 1); }), Block(c.word));
  }
}

TEST_F(PrinterFontTest, BarcodeImageAndSkippedBlocks) {
  CFontBlockWriter w;
  EXPECT_EQ(Written([&](CPd3File& f) { w.WriteBarcodeFontBlock(f); }),
            (Bytes{0x10, 0xF0, 0x00, 0x00, 0x03, 0x00, 0x11, 0xF0}));
  EXPECT_EQ(Written([&](CPd3File& f) { w.WriteImageFontBlock(f); }),
            (Bytes{0x10, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x11, 0xF0}));

  std::string paf = WriteProfile("[Template]\r\nUnit=720\r\n[Text1]\r\nFont=Varkola,1,1,1,0,0,72,1\r\n");
  EXPECT_TRUE(Written([&](CPd3File&) { w.SkipFontBlock(paf.c_str(), 1); }).empty());
}

}  // namespace
