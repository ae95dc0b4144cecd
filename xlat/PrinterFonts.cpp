/*
 * Packs a template text's font settings into a 32-bit font word and writes it between two marker
 * words. MapFaceName turns the face name into a printer class, MakeTextFontWord adds height,
 * style, flags and alignment, and WriteBlock puts out the result. MapFaceName relies on the
 * module's font table, so EnumerateInstalledFonts has to run first; with an empty table, names
 * other than the three resident ones map to Varkola.
 */
#include "xlat/PrinterFonts.h"

#include <cstdio>
#include <cstring>

#include "xlat/Pd3File.h"
#include "xlat/TemplateProfile.h"

namespace {

INSTALLED_FONT_TABLE g_installedFonts;

int CALLBACK AddEnumeratedFont(const LOGFONTA* lf, const TEXTMETRICA*, DWORD, LPARAM) {
  // Returning 0 ends the enumeration once the table is full.
  return AddInstalledFont(lf->lfPitchAndFamily, lf->lfFaceName) ? 1 : 0;
}

}  // namespace

INSTALLED_FONT_TABLE& InstalledFonts() { return g_installedFonts; }

bool AddInstalledFont(BYTE pitchAndFamily, LPCSTR faceName) {
  INSTALLED_FONT_TABLE& t = g_installedFonts;
  if (t.count >= XLAT_FONT_TABLE_MAX) return false;
  INSTALLED_FONT& e = t.entries[t.count++];
  // The family sits in the high nibble; the low bits carry the pitch.
  e.familyClass = BYTE(pitchAndFamily & 0xF0);
  lstrcpynA(e.faceName, faceName ? faceName : "", sizeof(e.faceName));
  return true;
}

void EnumerateInstalledFonts(BYTE charset) {
  // Emptied before anything can fail, so that no old entries survive.
  g_installedFonts.count = 0;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return;
  LOGFONTA lf;
  memset(&lf, 0, sizeof(lf));
  lf.lfCharSet = charset;  // empty face name: every face
  EnumFontFamiliesExA(dc, &lf, AddEnumeratedFont, 0, 0);
  DeleteDC(dc);
}

void ParseTextFont(LPCSTR value, TEXT_FONT* font) {
  memset(font, 0, sizeof(*font));
  if (!value) return;
  const char* comma = strchr(value, ',');
  size_t faceLen = comma ? size_t(comma - value) : strlen(value);
  if (faceLen >= sizeof(font->faceName)) faceLen = sizeof(font->faceName) - 1;
  memcpy(font->faceName, value, faceLen);
  font->faceName[faceLen] = 0;
  if (comma) {
    int* n = font->numbers;
    // A value ending in ",0,1,0,0,0,120,2" sets numbers[5] to 120 and numbers[6] to 2. sscanf
    // stops at the first item that is not a number, and the rest keep their 0.
    sscanf(comma + 1, "%d,%d,%d,%d,%d,%d,%d", &n[0], &n[1], &n[2], &n[3], &n[4], &n[5], &n[6]);
  }
}

int CFontBlockWriter::MapFaceName(LPCSTR faceName) {
  // The resident names are compared first and with regard to case, so an installed font of the
  // same name cannot change their class.
  if (strcmp(faceName, "Varkola") == 0) return PRINTER_FONT_VARKOLA;
  if (strcmp(faceName, "Ostrand") == 0) return PRINTER_FONT_OSTRAND;
  if (strcmp(faceName, "Letter Gothic") == 0) return PRINTER_FONT_LETTER_GOTHIC;

  const INSTALLED_FONT_TABLE& t = g_installedFonts;
  for (int i = 0; i < t.count; ++i) {
    if (strcmp(t.entries[i].faceName, faceName) != 0) continue;
    switch (t.entries[i].familyClass) {
      case FF_ROMAN:
        return PRINTER_FONT_OSTRAND;
      case FF_MODERN:
        return PRINTER_FONT_LETTER_GOTHIC;
      default:
        return PRINTER_FONT_VARKOLA;
    }
  }
  return PRINTER_FONT_VARKOLA;
}

DWORD CFontBlockWriter::MakeTextFontWord(int printerClass, const TEXT_FONT& font, int unit, int alignment) {
  // The height has 16 bits: a template without a usable "Unit", or a size
  // that does not fit, must not spill into the class and style bits.
  int height = unit > 0 ? MulDiv(font.numbers[5], 300, unit) : 0;
  // MulDiv returns -1 on overflow, which also ends up as height 0.
  if (height < 0)
    height = 0;
  else if (height > 0xFFFF)
    height = 0xFFFF;

  DWORD style;
  // numbers[6] takes precedence; numbers[1] counts only when numbers[6] is not 1, 2 or 4.
  switch (font.numbers[6]) {
    case 1:
      style = 3;
      break;
    case 2:
      style = 4;
      break;
    case 4:
      style = 2;
      break;
    default:
      style = font.numbers[1] == 1 ? 1 : 0;
      break;
  }

  // Height takes bits 0 to 15, class 16 to 18 and style 19 to 21. Height 60, class 3, style 3 and
  // alignment 1 without flags give 0x041B003C.
  DWORD word = DWORD(height);
  word |= DWORD(printerClass & 7) << 16;
  word |= style << 19;
  if (font.numbers[2] != 0) word |= 1u << 24;
  if (font.numbers[0] != 0) word |= 1u << 25;
  if (alignment == 1 || alignment == 2) word |= DWORD(alignment) << 26;
  return word;
}

DWORD CFontBlockWriter::TextFontWord(const CTemplateProfile& profile, int textNumber) {
  // Each field reads its keys afresh, in the order class, height, style,
  // flags, alignment.
  TEXT_FONT font;
  // The face comes back as the return value; font.faceName stays unset, and MakeTextFontWord does
  // not read it.
  std::string face = profile.GetTextFont(textNumber, font.numbers);
  const int printerClass = MapFaceName(face.c_str());
  const int unit = profile.GetUnit();
  const int alignment = profile.ReadObjectInt(OBJ_TEXT, textNumber, "Alignment");
  return MakeTextFontWord(printerClass, font, unit, alignment);
}

int CFontBlockWriter::MapPrinterFont(const CTemplateProfile& profile, int textNumber) const {
  int numbers[TEXT_FONT_NUMBERS];
  return MapFaceName(profile.GetTextFont(textNumber, numbers).c_str());
}

int CFontBlockWriter::MapPrinterFont(LPCSTR profilePath, int textNumber) const {
  return MapPrinterFont(CTemplateProfile(profilePath), textNumber);
}

// Eight bytes, low byte first even in builds where WritePayloadWord writes the high byte first:
// 0x041B003C goes out as 10 F0 3C 00 1B 04 11 F0.
void CFontBlockWriter::WriteBlock(CPd3File& file, DWORD fontWord) {
  file.WriteWord(FONT_BLOCK_BEGIN);
  file.WriteWordPair(fontWord);
  file.WriteWord(FONT_BLOCK_END);
}

void CFontBlockWriter::WriteFontBlock(const CTemplateProfile& profile, CPd3File& file, int textNumber) const {
  WriteBlock(file, TextFontWord(profile, textNumber));
}

void CFontBlockWriter::WriteFontBlock(LPCSTR profilePath, CPd3File& file, int textNumber) const {
  WriteFontBlock(CTemplateProfile(profilePath), file, textNumber);
}

void CFontBlockWriter::WriteBarcodeFontBlock(CPd3File& file) const { WriteBlock(file, FONT_WORD_BARCODE); }

void CFontBlockWriter::WriteImageFontBlock(CPd3File& file) const { WriteBlock(file, FONT_WORD_IMAGE); }

// Calls the same function as WriteFontBlock, so both read the same keys in the same order; the
// resulting word is dropped.
void CFontBlockWriter::SkipFontBlock(const CTemplateProfile& profile, int textNumber) const {
  TextFontWord(profile, textNumber);
}

void CFontBlockWriter::SkipFontBlock(LPCSTR profilePath, int textNumber) const {
  SkipFontBlock(CTemplateProfile(profilePath), textNumber);
}
