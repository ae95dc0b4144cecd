// Fonts of template objects: the table of installed fonts, the mapping of a
// text's face onto the printer's three resident families, and the font
// block (0xF010, a 32-bit font word, 0xF011) in front of every object of a
// template's object stream.
#pragma once

#include <windows.h>

class CPd3File;
class CTemplateProfile;

#define XLAT_FONT_TABLE_MAX 200  // installed fonts kept; later ones are not looked up

#pragma pack(push, 1)
// One installed font: its family class (the pitch-and-family value with the
// pitch bits cleared: 0x10 roman, 0x20 swiss, 0x30 modern, 0x40 script,
// 0x50 decorative, 0x00 any other) and its face name.
struct INSTALLED_FONT {
  BYTE familyClass;
  char faceName[32];
};
#pragma pack(pop)
static_assert(sizeof(INSTALLED_FONT) == 33, "installed-font entry is 33 bytes");

// Module-wide table, rebuilt by Initialize.
struct INSTALLED_FONT_TABLE {
  INSTALLED_FONT entries[XLAT_FONT_TABLE_MAX];
  int count;
};
INSTALLED_FONT_TABLE& InstalledFonts();

// Empties the table and fills it with the font families of a memory device
// context compatible with the screen, Western character set, every face.
void EnumerateInstalledFonts(BYTE charset = ANSI_CHARSET);
// Appends one font; false (nothing stored) when the table is full.
bool AddInstalledFont(BYTE pitchAndFamily, LPCSTR faceName);

// Printer font classes: the printer's resident type families.
#define PRINTER_FONT_LETTER_GOTHIC 1  // fixed pitch
#define PRINTER_FONT_OSTRAND 2        // serif
#define PRINTER_FONT_VARKOLA 3        // sans serif

#define FONT_BLOCK_BEGIN 0xF010
#define FONT_BLOCK_END 0xF011
#define FONT_WORD_BARCODE 0x00030000  // class 3, every other field 0
#define FONT_WORD_IMAGE 0x00000000

#define TEXT_FONT_NUMBERS 7
#define TEXT_FONT_FACE_MAX 1000

// The "Font" value of a text section: a face name and up to seven numbers,
// "face,n1,n2,n3,n4,n5,n6,n7"; numbers that are missing are 0. n1 not 0:
// font word bit 25; n2 = 1: style 1; n3 not 0: bit 24; n6: the character
// height in profile units; n7 = 1, 2, 4: style 3, 4, 2.
struct TEXT_FONT {
  char faceName[TEXT_FONT_FACE_MAX];
  int numbers[TEXT_FONT_NUMBERS];
};
void ParseTextFont(LPCSTR value, TEXT_FONT* font);

// The font-block writers. Text objects are addressed by their number in the
// profile (1 for the section "Text1"); the profile is the template file
// being converted.
class CFontBlockWriter {
 public:
  virtual ~CFontBlockWriter() {}

  int MapPrinterFont(const CTemplateProfile& profile, int textNumber) const;
  void WriteFontBlock(const CTemplateProfile& profile, CPd3File& file, int textNumber) const;
  void SkipFontBlock(const CTemplateProfile& profile, int textNumber) const;
  // The same on the profile of that path (which becomes the current profile).
  int MapPrinterFont(LPCSTR profilePath, int textNumber) const;
  void WriteFontBlock(LPCSTR profilePath, CPd3File& file, int textNumber) const;
  void WriteBarcodeFontBlock(CPd3File& file) const;
  void WriteImageFontBlock(CPd3File& file) const;
  // Reads what WriteFontBlock reads and writes nothing (a text beyond the
  // object stream's budget).
  void SkipFontBlock(LPCSTR profilePath, int textNumber) const;

  // The printer font class of a face name: the three resident families by
  // their exact names, else the class of the first installed font of that
  // name (roman 2, modern 1, others 3), else 3.
  static int MapFaceName(LPCSTR faceName);
  // The font word of a text: "Font", "Unit" of the template and the
  // text's "Alignment".
  static DWORD MakeTextFontWord(int printerClass, const TEXT_FONT& font, int unit, int alignment);

 private:
  static DWORD TextFontWord(const CTemplateProfile& profile, int textNumber);
  static void WriteBlock(CPd3File& file, DWORD fontWord);
};
