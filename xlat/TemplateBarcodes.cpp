// Records of barcodes and two-dimensional barcodes.
#include "xlat/TemplateWriters.h"

#include <cstring>

#include "xlat/CharEncoder.h"
#include "xlat/Pd3File.h"
#include "xlat/Xlat.h"
#include "xlat/XlatModel.h"
#include "xlat/XlatState.h"

namespace {

// Printer word of an escaped data character "\x".
WORD EscapeWord(BYTE x) {
  // Digits and the letters A to V together reach the codes 0x00 to 0x1F: "\9" is 0x09, "\A" is
  // 0x0A and "\V" is 0x1F. "\W" gives 0x7F. A character without a rule here is encoded as plain
  // data, and its backslash is lost.
  if (x == '\\') return 0x195C;
  if (x == ',') return 0x192C;
  if (x >= '0' && x <= '9') return (WORD)(x - '0');
  if (x >= 'A' && x <= 'V') return (WORD)(0x0A + (x - 'A'));
  if (x == 'W') return 0x007F;
  if (x == 'a') return 0x0086;
  if (x == 'b') return 0x0081;
  if (x == 'c') return 0x0080;
  if (x == 'd') return 0x0084;
  return CCharEncoder().EncodeDataByte(x);
}

void ReplaceAll(std::string& s, const char* from, const char* to) {
  const size_t n = strlen(from), m = strlen(to);
  // The search goes on behind the inserted text, so a replacement is never examined again and the
  // loop ends even if it contained the pattern.
  for (size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + m)) s.replace(pos, n, to);
}

}  // namespace

// Turns quoted double braces into plain ones: "a'{{'b" becomes "a{{b". Fields have to be resolved
// before this, since afterwards a quoted brace looks like the start of a field.
std::string UnquoteBraces(const std::string& data) {
  std::string s = data;
  ReplaceAll(s, "'}}'", "}}");
  ReplaceAll(s, "'{{'", "{{");
  return s;
}

// An escape pair gives one word, so the length limits and count fields apply to encoded characters
// and not to bytes of the template: "AB\," is four bytes but three words.
std::vector<WORD> EncodeBarcodeData(const std::string& data) {
  CCharEncoder encoder;
  std::vector<WORD> words;
  for (size_t i = 0; i < data.size(); ++i) {
    const BYTE b = (BYTE)data[i];
    if (b == '\\' && i + 1 < data.size()) {
      words.push_back(EscapeWord((BYTE)data[++i]));
      continue;
    }
    words.push_back(encoder.EncodeDataByte(b));  // a lone backslash at the end is data
  }
  return words;
}

// Each pass replaces the first "{{Num," field with its third argument, the span from b up to but
// not including e. A field that is never closed stops the loop and stays in the data as text.
std::string CBarcodeRecordWriter::ResolveBarcodeData(const std::string& data) {
  std::string s = data;
  for (;;) {
    const size_t start = s.find("{{Num,");
    if (start == std::string::npos) break;
    const size_t close = FindFieldClose(s, start + 2);
    if (close == std::string::npos) break;
    size_t b, e;
    FindThirdArgument(s, start, close, &b, &e);
    // The replacement is shorter than the field, so the loop ends.
    s = s.substr(0, start) + s.substr(b, e - b) + s.substr(close + 2);
  }
  // The quotes come off last; while they are there, "'{{'Num," does not match the search above.
  return UnquoteBraces(s);
}

// The header is written twice: first without the data length, then again in the same place once
// the data has been encoded and checked. An unknown protocol returns before anything goes into the
// file.
void CBarcodeRecordWriter::WriteBarcode(const CTemplateProfile& profile, CPd3File& file, int number) const {
  XLAT_STATE& st = XlatState();
  // The 3432 family reads the protocol as a decimal number and has its own
  // width codes, no ratio and a lower bar height limit.
  const bool family3432 = XlatHasTrait(XlatBuildModel(), XLAT_TRAIT_BARCODE_3432);
  const int protocol = family3432 ? profile.ReadObjectInt(OBJ_BARCODE, number, "Protocol")
                                  : profile.ReadObjectHex(OBJ_BARCODE, number, "Protocol");
  int symbology;
  switch (protocol) {
    case 0:
      symbology = 0;
      break;
    case 1:
      symbology = 1;
      break;
    case 2:
      symbology = 4;
      break;
    case 3:
      symbology = 5;
      break;
    case 4:
      symbology = 2;
      break;
    case 5:
      symbology = 3;
      break;
    case 6:
      symbology = 6;
      break;
    case 7:
      symbology = 8;
      break;
    case 8:
      // One protocol stands for two printer codes, chosen by whether the parentheses are to be
      // removed.
      symbology = profile.ReadObjectInt(OBJ_BARCODE, number, "RemoveParentheses") != 0 ? 9 : 7;
      break;
    default:
      st.unsupportedObject = TRUE;
      return;
  }
  file.WriteWord(TAG_BARCODE_BEGIN);

  WORD width;
  // For these protocols the 3432 family uses other codes for the two narrow widths: 6 gives 4 and
  // 8 gives 0, where otherwise 6 gives 0 and 8 gives 1. Widths 12 and 16 are the same everywhere,
  // and an unknown width counts as 1.
  const bool wideCodes = protocol == 7 || protocol == 8 || protocol == 9;
  switch (profile.ReadObjectInt(OBJ_BARCODE, number, "Width")) {
    case 6:
      width = family3432 && wideCodes ? 4 : 0;
      break;
    case 8:
      width = family3432 && wideCodes ? 0 : 1;
      break;
    case 12:
      width = 2;
      break;
    case 16:
      width = 3;
      break;
    default:
      width = 1;
      break;
  }
  // "UnderChar" holds two numbers; the first says whether the characters
  // are printed under the bars.
  const int underChar = profile.ReadObjectInt(OBJ_BARCODE, number, "UnderChar");
  const bool checkDigit = profile.ReadObjectInt(OBJ_BARCODE, number, "CheckDigit") != 0;
  // Bits 0 to 3 hold the symbology, 4 to 6 the width, 7 the characters under the bars, 8 the check
  // digit, and 9 to 15 the data length added later. Symbology 2, width 1 and characters under the
  // bars make 0x0092; twelve data words turn it into 0x1892.
  WORD header = (WORD)(symbology | (width << 4));
  // Width code 4 is never combined with characters under the bars, even when the template asks for
  // them.
  if (underChar != 0 && width != 4) header |= 1 << 7;
  if (checkDigit) header |= 1 << 8;
  const ULONGLONG headerPos = file.File().SeekToEnd();
  file.WriteWord(header);

  const RECT clip = ClippedObjectRect(profile, OBJ_BARCODE, number);
  const int unit = profile.GetUnit();
  const int rotate = profile.GetObjectRotate(OBJ_BARCODE, number);
  // On a barcode turned by 90 or 270 degrees the bars' height lies along the horizontal side of
  // the rectangle.
  const int height = (rotate == 90 || rotate == 270) ? ProfileDots(clip.right, unit) - ProfileDots(clip.left, unit)
                                                     : ProfileDots(clip.bottom, unit) - ProfileDots(clip.top, unit);
  const WORD maxHeight = family3432 ? 1152 : 1164;
  file.WriteWord((WORD)height > maxHeight ? maxHeight : (WORD)height);
  file.WriteWord(TAG_BARCODE_DATA);

  std::string data;
  const bool readable = profile.ReadObjectString(OBJ_BARCODE, number, "Data", data);
  std::vector<WORD> words;
  if (readable)
    words = EncodeBarcodeData(ResolveBarcodeData(data));
  else if (!data.empty())
    words.assign(data.size(), 0);  // too long for the reader: judged by its length only
  const size_t n = words.size();
  int minimum = 1, maximum = 64;
  if (symbology == 0) {
    minimum = 2;
    maximum = 50;
  } else if (symbology == 1) {
    minimum = 3;
  } else if (symbology == 6) {
    minimum = 4;
  }
  // For these symbologies the check digit uses up one place, so both limits drop by one: symbology
  // 0 goes from 2 to 50 down to 1 to 49, symbology 6 from 4 to 64 down to 3 to 63. The minimum
  // stays at least 1, so empty data is always refused.
  if (checkDigit && (symbology == 0 || symbology == 1 || symbology == 6)) {
    --minimum;
    --maximum;
  }
  // The maximum of 64 also makes sure that the length fits the header's seven bits.
  if (n < (size_t)minimum || n > (size_t)maximum) {
    XlatSetLastError(XLAT_ERR_BARCODE_LIMITS);
    st.unsupportedObject = TRUE;
    return;
  }
  for (WORD w : words) file.WriteWord(w);
  const ULONGLONG end = file.File().SeekToEnd();
  // Goes back to fill in the length, then returns to the end so that the closing tag follows the
  // data and does not overwrite the height.
  file.File().Seek((LONGLONG)headerPos);
  file.WriteWord((WORD)(header | (n << 9)));
  file.File().Seek((LONGLONG)end);
  file.WriteWord(TAG_BARCODE_END);
}

// Reads a barcode's rectangle, settings and data and drops the results; it has no file to write
// to.
void CBarcodeRecordWriter::SkipBarcode(const CTemplateProfile& profile, int number) const {
  static const char* const keys[] = {"Protocol", "Width", "Ratio", "CheckDigit", "UnderChar", "Rotate"};
  profile.GetObjectRect(OBJ_BARCODE, number);
  for (const char* key : keys) profile.ReadObjectInt(OBJ_BARCODE, number, key);
  std::string data;
  profile.ReadObjectString(OBJ_BARCODE, number, "Data", data);
}

// Protocol and data length are checked before the first word is written, so a refused symbol
// leaves nothing in the file. The data only loses its brace quotes; unlike in WriteBarcode,
// "{{Num," fields are not resolved.
void CBarcode2DRecordWriter::WriteBarcode2D(const CTemplateProfile& profile, CPd3File& file, int number) const {
  const int protocol = profile.ReadObjectInt(OBJ_BARCODE2D, number, "Protocol");
  if (protocol < 10 || protocol > 12) {
    XlatState().unsupportedObject = TRUE;
    return;
  }
  std::string data;
  if (!profile.ReadObjectString(OBJ_BARCODE2D, number, "Data", data) && !data.empty()) {
    // Too long for the reader: the symbol would lose data.
    XlatSetLastError(XLAT_ERR_BARCODE_LIMITS);
    XlatState().unsupportedObject = TRUE;
    return;
  }
  const std::vector<WORD> words = EncodeBarcodeData(UnquoteBraces(data));
  const WORD n = (WORD)words.size();

  const int sizeSetting = profile.ReadObjectInt(OBJ_BARCODE2D, number, "Size");
  const WORD model = (WORD)profile.ReadObjectInt(OBJ_BARCODE2D, number, "Model");
  const WORD ecc = (WORD)profile.ReadObjectInt(OBJ_BARCODE2D, number, "ECC");
  WORD sizeCode;
  if (protocol == 10) {
    // PDF417 knows only the sizes 12 and 16 besides the default, so 20 and 24 give 3 here but 8
    // and 10 for the other symbols.
    sizeCode = sizeSetting == 12 ? 5 : sizeSetting == 16 ? 6 : 3;
  } else {
    switch (sizeSetting) {
      case 8:
        sizeCode = 3;
        break;
      case 12:
        sizeCode = 5;
        break;
      case 16:
        sizeCode = 6;
        break;
      case 20:
        sizeCode = 8;
        break;
      case 24:
        sizeCode = 10;
        break;
      default:
        sizeCode = 3;
        break;
    }
  }

  switch (protocol) {
    case 10:  // PDF417
      file.WriteWord(0xF11C);
      // The length counts the words between itself and the end tag: ten of settings, the two
      // double words counting twice, plus the data. A setting added here must raise this number
      // too.
      file.WriteWord((WORD)(n + 10));
      file.WriteWord(sizeCode);
      file.WriteWord(model > 1 ? 1 : model);
      file.WriteWord(0);
      file.WriteWord(0);
      // Settings 1 to 9 become the levels 0 to 8, so 5 is written as 4. A 0 stays 0, and larger
      // values pass unchanged.
      file.WriteDword((ecc >= 1 && ecc <= 9) ? (DWORD)(ecc - 1) : (DWORD)ecc);
      file.WriteWord((WORD)profile.ReadObjectInt(OBJ_BARCODE2D, number, "Column"));
      file.WriteWord((WORD)profile.ReadObjectInt(OBJ_BARCODE2D, number, "Row"));
      file.WriteDword(50);
      for (WORD w : words) file.WriteWord(w);
      file.WriteWord(0xF11D);
      break;
    case 11: {  // QR Code
      // The sums are made in 32 bits so that 0xFFFF, which a setting of -1 turns into, becomes
      // 65536 and not 0. Models 0, 1 and 2 become 1, 2 and 3, and higher ones 3. ECC 0 to 3 become
      // 1 to 4, and anything else 2.
      const DWORD m = (DWORD)model + 1, e = (DWORD)ecc + 1;
      file.WriteWord(0xF11A);
      // Eight setting words and the closing 0x005C behind the data make up the 9.
      file.WriteWord((WORD)(n + 9));
      file.WriteWord(sizeCode);
      file.WriteWord((WORD)(m <= 3 ? m : 3));
      for (int i = 0; i < 4; ++i) file.WriteWord(0);
      file.WriteWord((WORD)(e >= 1 && e <= 4 ? e : 2));
      file.WriteWord(0);
      for (WORD w : words) file.WriteWord(w);
      file.WriteWord(0x005C);
      file.WriteWord(0xF11B);
      break;
    }
    default:  // Data Matrix
      file.WriteWord(0xF11E);
      // Size, model and seven zero words make up the 9; no word is added behind the data as there
      // is for the QR Code.
      file.WriteWord((WORD)(n + 9));
      file.WriteWord(sizeCode);
      file.WriteWord(model > 1 ? 1 : model);
      for (int i = 0; i < 7; ++i) file.WriteWord(0);
      for (WORD w : words) file.WriteWord(w);
      file.WriteWord(0xF11F);
      break;
  }
}
