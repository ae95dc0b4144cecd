/*
 * Keeps character formats consistent and turns them into stored records and back. SetSize is the
 * common route for sizes, holding nPointSize in range and lfHeight at its negative; loading,
 * stepping and taking over a face all go through it. Effects are ids in memory and table indexes
 * in records, converted by GetEffectIndex and EffectFromStored. Character set helpers at the end
 * tell whether a face is multi-byte for the current code page.
 */
#include "editor/text/FontFormat.h"

#include <string.h>

#include "editor/text/FontList.h"
#include "editor/text/TextEnvironment.h"

// The position is what a record stores, so entries must not be reordered: index 3 is striped and 5
// is double outline, unlike the order of the ids. Loops stop at the ending 0.
const INT32 g_FontEffectIds[9] = {FONTEFFECT_PLAIN,   FONTEFFECT_SHADOW,  FONTEFFECT_OUTLINE_SHADOW,
                                  FONTEFFECT_STRIPED, FONTEFFECT_OUTLINE, FONTEFFECT_DOUBLE_OUTLINE,
                                  FONTEFFECT_FRAME,   FONTEFFECT_REVERSE, 0};
// Has no ending 0, so an index must be checked against 0..6 before use.
const INT32 g_LegacyFontEffectIds[7] = {FONTEFFECT_PLAIN,   FONTEFFECT_SHADOW,         FONTEFFECT_OUTLINE_SHADOW,
                                        FONTEFFECT_OUTLINE, FONTEFFECT_DOUBLE_OUTLINE, FONTEFFECT_STRIPED,
                                        FONTEFFECT_FRAME};

namespace {

const INT32 kDefaultPointSize = 132;
const INT32 kMinPointSize = 10;
const INT32 kMaxPointSize = 9999;

// Offsets of the stored record.
const int kRecEffect = 156;
const int kRecUnderline = 160;
const int kRecStrikeOut = 164;
const int kRecSize = 168;
const int kRecFlags = 172;

INT32 GetRecordInt(const BYTE* p) {
  INT32 n;
  memcpy(&n, p, 4);
  return n;
}

void PutRecordInt(BYTE* p, INT32 n) { memcpy(p, &n, 4); }

// Copies a name of a fixed field, keeping its terminator and zeroing the
// bytes after it.
void CopyRecordName(char* pszTarget, const char* pszSource, size_t cb) {
  // Stopping at cb - 1 always leaves room for the terminator: a 40-character name in a 32-byte
  // field keeps 31.
  size_t n = strnlen(pszSource, cb - 1);
  memcpy(pszTarget, pszSource, n);
  memset(pszTarget + n, 0, cb - n);
}

}  // namespace

INT32 EffectFromStored(INT32 nValue, INT32 nLastIndex) {
  // With last index 8, a stored 3 gives FONTEFFECT_STRIPED while 14613 passes through as an id.
  // With last index 6, a 7 is returned unchanged.
  if (nValue >= 0 && nValue <= nLastIndex && nValue <= 8) return g_FontEffectIds[nValue];
  return nValue;
}

void FONT_FORMAT::Reset() {
  memset(this, 0, sizeof(*this));
  nPointSize = kDefaultPointSize;
  lf.lfHeight = -kDefaultPointSize;
  nEffect = FONTEFFECT_PLAIN;
}

void FONT_FORMAT::SetSize(int nSize) {
  if (nSize < kMinPointSize) nSize = kMinPointSize;
  if (nSize > kMaxPointSize) nSize = kMaxPointSize;
  nPointSize = nSize;
  // A negative height makes GDI match the character height, not the cell height that includes
  // internal leading.
  lf.lfHeight = -nSize;
}

void FONT_FORMAT::StepSize(int nMode) {
  if (nMode != -1 && nMode != -2) {
    SetSize(nMode);
    lf.lfWidth = 0;
    return;
  }
  const int n = nPointSize;
  int nStep;
  if (nMode == -1)
    nStep = n < 100 ? 10 : (n < 240 ? 20 : (n < 400 ? 40 : 80));
  else
    nStep = n <= 100 ? 10 : (n <= 240 ? 20 : (n <= 400 ? 40 : 80));
  const int nSign = nMode == -1 ? 1 : -1;
  SetSize(n + nSign * nStep);
  // Width 0 means the natural width to GDI and has to stay 0.
  if (lf.lfWidth) lf.lfWidth += nSign * (nStep / 2);
}

int FONT_FORMAT::GetEffectIndex() const {
  for (int i = 0; g_FontEffectIds[i]; ++i)
    if (g_FontEffectIds[i] == nEffect) return i;
  // An id outside the table is stored as index 0, plain.
  return 0;
}

// The caller provides 176 bytes: the LOGFONT takes 60 and the names 64 and 32, which puts the five
// 4-byte fields at 156.
void FONT_FORMAT::ToArchiveRecord(BYTE* pRecord) const {
  memset(pRecord, 0, FONT_RECORD_SIZE);
  LOGFONTA face = lf;
  CopyRecordName(face.lfFaceName, lf.lfFaceName, sizeof(face.lfFaceName));
  memcpy(pRecord, &face, sizeof(face));
  CopyRecordName((char*)pRecord + 60, szFullName, sizeof(szFullName));
  CopyRecordName((char*)pRecord + 124, szStyle, sizeof(szStyle));
  PutRecordInt(pRecord + kRecEffect, GetEffectIndex());
  PutRecordInt(pRecord + kRecUnderline, nUnderline);
  PutRecordInt(pRecord + kRecStrikeOut, nStrikeOut);
  PutRecordInt(pRecord + kRecSize, nPointSize);
  PutRecordInt(pRecord + kRecFlags, (INT32)nStyleFlags);
}

void FONT_FORMAT::FromArchiveRecord(const BYTE* pRecord) {
  memcpy(&lf, pRecord, sizeof(lf));
  CopyRecordName(lf.lfFaceName, (const char*)pRecord + offsetof(LOGFONTA, lfFaceName), sizeof(lf.lfFaceName));
  CopyRecordName(szFullName, (const char*)pRecord + 60, sizeof(szFullName));
  CopyRecordName(szStyle, (const char*)pRecord + 124, sizeof(szStyle));
  // Sets lfHeight again from the stored size, whatever height the copied LOGFONT held.
  SetSize(GetRecordInt(pRecord + kRecSize));
  nEffect = EffectFromStored(GetRecordInt(pRecord + kRecEffect), 8);
  nUnderline = GetRecordInt(pRecord + kRecUnderline);
  nStrikeOut = GetRecordInt(pRecord + kRecStrikeOut);
  nStyleFlags = (DWORD)GetRecordInt(pRecord + kRecFlags);
  // Must follow the assignment of nStyleFlags, which would otherwise overwrite the glyph flag.
  UpdateGlyphFlag();
}

void FONT_FORMAT::AssignFace(const FONT_FORMAT& other) {
  const LONG nWidth = lf.lfWidth;
  lf = other.lf;
  lf.lfWidth = nWidth;
  // Copying lf brought the other format's height, so this format's size is applied again.
  SetSize(nPointSize);
  memcpy(szFullName, other.szFullName, sizeof(szFullName));
  memcpy(szStyle, other.szStyle, sizeof(szStyle));
  nStyleFlags = other.nStyleFlags;
  bSynthItalic = other.bSynthItalic;
  bSynthBold = other.bSynthBold;
  UpdateGlyphFlag();
}

void FONT_FORMAT::AssignFromEnum(const ENUMLOGFONTA& elf) {
  static_assert(sizeof(ENUMLOGFONTA) == 156, "ENUMLOGFONTA is lf and both names");
  memcpy(&lf, &elf, sizeof(ENUMLOGFONTA));
  UpdateGlyphFlag();
}

int CharSetFromCodePage(int nCodePage) {
  if (nCodePage == -1) nCodePage = (int)GetAppCodePage();
  // Also catches an application code page of 0, so -1 can end at the system's page.
  if (nCodePage == 0) {
    nCodePage = (int)GetSystemAnsiCodePage();
    if (nCodePage == 0) return DEFAULT_CHARSET;
  }
  switch (nCodePage) {
    case 1:
    case 1252:
      return ANSI_CHARSET;
    case 932:
      return SHIFTJIS_CHARSET;
    case 936:
      return GB2312_CHARSET;
    case 949:
      return HANGUL_CHARSET;
    case 950:
      return CHINESEBIG5_CHARSET;
    case 1250:
      return EASTEUROPE_CHARSET;
    case 1251:
      return RUSSIAN_CHARSET;
    case 1253:
      return GREEK_CHARSET;
    case 1254:
      return TURKISH_CHARSET;
    case 1257:
      return BALTIC_CHARSET;
    default:
      return DEFAULT_CHARSET;
  }
}

int IsMultiByteCharSet(const FONT_FORMAT& ff) {
  if (!g_bMultiByteMode) return 0;
  if (!IsMultiByteCharSetByte(ff.lf.lfCharSet)) return 0;
  // With 932 as the application's code page, a Shift-JIS face gives 2 and another multi-byte set
  // 1.
  return ff.lf.lfCharSet == CharSetFromCodePage(-1) ? 2 : 1;
}
