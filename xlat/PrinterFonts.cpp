#include "xlat/PrinterFonts.h"

#include <cstdio>
#include <cstring>

#include "xlat/Pd3File.h"

namespace {

INSTALLED_FONT_TABLE g_installedFonts;

int CALLBACK AddEnumeratedFont(const LOGFONTA* lf, const TEXTMETRICA*, DWORD, LPARAM)
{
    return AddInstalledFont(lf->lfPitchAndFamily, lf->lfFaceName) ? 1 : 0;
}

// Profile values as the template reader parses them: a missing key reads
// as its default text, a value that fills the read buffer is refused.
bool ReadProfileValue(LPCSTR path, LPCSTR section, LPCSTR key, LPCSTR def, char* buf, DWORD size)
{
    DWORD n = GetPrivateProfileStringA(section, key, def, buf, size, path);
    return n < size - 2;
}

// An integer of the section "Template": 0 when missing, -1 when the value is
// not a number or too long.
int TemplateInt(LPCSTR path, LPCSTR key)
{
    char buf[260];
    int v;
    if (!ReadProfileValue(path, "Template", key, "0", buf, sizeof(buf)) || sscanf(buf, "%d", &v) != 1)
        return -1;
    return v;
}

// An integer of a text's section: 0 when missing or not a number.
int TextInt(LPCSTR path, int textNumber, LPCSTR key)
{
    char section[32], buf[260];
    snprintf(section, sizeof(section), "Text%d", textNumber);
    int v;
    if (!ReadProfileValue(path, section, key, "0", buf, sizeof(buf)) || sscanf(buf, "%d", &v) != 1)
        return 0;
    return v;
}

// The text's "Font"; an empty or over-long value gives an empty face and
// seven zeros.
void ReadTextFont(LPCSTR path, int textNumber, TEXT_FONT* font)
{
    char section[32];
    snprintf(section, sizeof(section), "Text%d", textNumber);
    char buf[TEXT_FONT_FACE_MAX];
    if (!ReadProfileValue(path, section, "Font", "", buf, sizeof(buf)) || !buf[0])
        buf[0] = 0;
    ParseTextFont(buf, font);
}

} // namespace

INSTALLED_FONT_TABLE& InstalledFonts()
{
    return g_installedFonts;
}

bool AddInstalledFont(BYTE pitchAndFamily, LPCSTR faceName)
{
    INSTALLED_FONT_TABLE& t = g_installedFonts;
    if (t.count >= XLAT_FONT_TABLE_MAX)
        return false;
    INSTALLED_FONT& e = t.entries[t.count++];
    // The family sits in the high nibble; the low bits carry the pitch.
    e.familyClass = BYTE(pitchAndFamily & 0xF0);
    lstrcpynA(e.faceName, faceName ? faceName : "", sizeof(e.faceName));
    return true;
}

void EnumerateInstalledFonts()
{
    g_installedFonts.count = 0;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return;
    LOGFONTA lf;
    memset(&lf, 0, sizeof(lf));
    lf.lfCharSet = ANSI_CHARSET;   // empty face name: every face
    EnumFontFamiliesExA(dc, &lf, AddEnumeratedFont, 0, 0);
    DeleteDC(dc);
}

void ParseTextFont(LPCSTR value, TEXT_FONT* font)
{
    memset(font, 0, sizeof(*font));
    if (!value)
        return;
    const char* comma = strchr(value, ',');
    size_t faceLen = comma ? size_t(comma - value) : strlen(value);
    if (faceLen >= sizeof(font->faceName))
        faceLen = sizeof(font->faceName) - 1;
    memcpy(font->faceName, value, faceLen);
    font->faceName[faceLen] = 0;
    if (comma)
    {
        int* n = font->numbers;
        sscanf(comma + 1, "%d,%d,%d,%d,%d,%d,%d", &n[0], &n[1], &n[2], &n[3], &n[4], &n[5], &n[6]);
    }
}

int CFontBlockWriter::MapFaceName(LPCSTR faceName)
{
    if (strcmp(faceName, "Varkola") == 0)
        return PRINTER_FONT_VARKOLA;
    if (strcmp(faceName, "Ostrand") == 0)
        return PRINTER_FONT_OSTRAND;
    if (strcmp(faceName, "Letter Gothic") == 0)
        return PRINTER_FONT_LETTER_GOTHIC;

    const INSTALLED_FONT_TABLE& t = g_installedFonts;
    for (int i = 0; i < t.count; ++i)
    {
        if (strcmp(t.entries[i].faceName, faceName) != 0)
            continue;
        switch (t.entries[i].familyClass)
        {
        case FF_ROMAN:  return PRINTER_FONT_OSTRAND;
        case FF_MODERN: return PRINTER_FONT_LETTER_GOTHIC;
        default:        return PRINTER_FONT_VARKOLA;
        }
    }
    return PRINTER_FONT_VARKOLA;
}

DWORD CFontBlockWriter::MakeTextFontWord(int printerClass, const TEXT_FONT& font, int unit, int alignment)
{
    // The height has 16 bits: a template without a usable "Unit", or a size
    // that does not fit, must not spill into the class and style bits.
    int height = unit > 0 ? MulDiv(font.numbers[5], 300, unit) : 0;
    if (height < 0)
        height = 0;
    else if (height > 0xFFFF)
        height = 0xFFFF;

    DWORD style;
    switch (font.numbers[6])
    {
    case 1:  style = 3; break;
    case 2:  style = 4; break;
    case 4:  style = 2; break;
    default: style = font.numbers[1] == 1 ? 1 : 0; break;
    }

    DWORD word = DWORD(height);
    word |= DWORD(printerClass & 7) << 16;
    word |= style << 19;
    if (font.numbers[2] != 0)
        word |= 1u << 24;
    if (font.numbers[0] != 0)
        word |= 1u << 25;
    if (alignment == 1 || alignment == 2)
        word |= DWORD(alignment) << 26;
    return word;
}

DWORD CFontBlockWriter::TextFontWord(LPCSTR profilePath, int textNumber)
{
    TEXT_FONT font;
    ReadTextFont(profilePath, textNumber, &font);
    int unit = TemplateInt(profilePath, "Unit");
    int alignment = TextInt(profilePath, textNumber, "Alignment");
    return MakeTextFontWord(MapFaceName(font.faceName), font, unit, alignment);
}

int CFontBlockWriter::MapPrinterFont(LPCSTR profilePath, int textNumber) const
{
    TEXT_FONT font;
    ReadTextFont(profilePath, textNumber, &font);
    return MapFaceName(font.faceName);
}

void CFontBlockWriter::WriteBlock(CPd3File& file, DWORD fontWord)
{
    file.WriteWord(FONT_BLOCK_BEGIN);
    file.WriteWordPair(fontWord);
    file.WriteWord(FONT_BLOCK_END);
}

void CFontBlockWriter::WriteFontBlock(LPCSTR profilePath, CPd3File& file, int textNumber) const
{
    WriteBlock(file, TextFontWord(profilePath, textNumber));
}

void CFontBlockWriter::WriteBarcodeFontBlock(CPd3File& file) const
{
    WriteBlock(file, FONT_WORD_BARCODE);
}

void CFontBlockWriter::WriteImageFontBlock(CPd3File& file) const
{
    WriteBlock(file, FONT_WORD_IMAGE);
}

void CFontBlockWriter::SkipFontBlock(LPCSTR profilePath, int textNumber) const
{
    TextFontWord(profilePath, textNumber);
}
