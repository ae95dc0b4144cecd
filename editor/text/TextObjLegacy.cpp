// A text record of the older flat label format: the common header, a fixed
// text block, then tagged chunks (characters, their font indices, font
// entries and numbering ranges). Every length is checked against what the
// file still holds; chunks of unknown tags are skipped by their length.
#include <vector>

#include "editor/text/TextObj.h"

namespace {

const DWORD kLegacyTagChars = 0x80000011;
const DWORD kLegacyTagAttributes = 0x80000012;
const DWORD kLegacyTagFont = 0x80000014;
const DWORD kLegacyTagRange = 0x80000015;
const DWORD kLegacyTagEnd = 0x80000002;

// The longest chunk taken: a text record never comes near it, and a
// damaged length must not allocate at will.
const DWORD kLegacyMaxChunk = 1u << 20;

WORD LegacyWord(const BYTE* p) { return (WORD)(p[0] | (p[1] << 8)); }

BOOL ReadLegacyBytes(CFile* pFile, void* pBuffer, UINT n) {
  UINT nRead = 0;
  TRY { nRead = pFile->Read(pBuffer, n); }
  CATCH_ALL(e) {
    e->Delete();
    nRead = 0;
  }
  END_CATCH_ALL
  return nRead == n;
}

}  // namespace

UINT CTextObj::ImportLegacyRecord(CFile* pFile, int nVersion, const BYTE* pPageRecord) {
  if (pFile == NULL || pPageRecord == NULL) return 0;
  BYTE skip[8];
  if (!ReadLegacyBytes(pFile, skip, sizeof(skip))) return 0;
  BYTE header[24];
  const UINT nHeader = ImportLegacyHeader(pFile, nVersion, pPageRecord, header);
  if (nHeader == 0) return 0;
  const WORD wFlags = LegacyWord(header + 2);
  const int nMode = (wFlags & 0x4) ? 0 : (wFlags & 0x1) ? 1 : 2;
  const BOOL bTurned = (wFlags & 0x10) != 0;

  const UINT nBlock = nVersion == 1 ? 204 : 210;
  BYTE block[210];
  if (!ReadLegacyBytes(pFile, block, nBlock)) return 0;
  const UINT nFontAt = nVersion == 1 ? 18 : 24;
  const UINT nWordsAt = nVersion == 1 ? 172 : 178;
  const BYTE nSpacing = block[11];
  m_nLinePitch = nSpacing == 1 ? -25 : nSpacing == 2 ? 0 : 25;
  m_nCharPitch = 0;
  m_bVertical = LegacyWord(block + 12) != 0;
  const WORD wAlign = LegacyWord(block + 14);
  m_nHAlign = wAlign == 2 ? 0 : wAlign == 1 ? 1 : 2;
  m_nVAlign = 0;
  ImportLegacyFont(block + nFontAt, LEGACY_FONT_BLOCK_SIZE);
  if (m_bVertical)
    m_nAngle = bTurned ? 180 : 270;
  else
    m_nAngle = bTurned ? 270 : 0;
  m_bEditing = FALSE;
  m_rcText = GetNormalizedRect();

  // Chunks up to the end tag.
  UINT nConsumed = 8 + nHeader + nBlock;
  std::vector<BYTE> chars, attributes;
  std::vector<std::pair<int, FONT_FORMAT>> fonts;
  std::vector<std::pair<int, int>> ranges;
  for (;;) {
    DWORD dwTag;
    if (!ReadLegacyBytes(pFile, &dwTag, 4)) return 0;
    nConsumed += 4;
    if (dwTag == kLegacyTagEnd) break;
    DWORD dwLength;
    if (!ReadLegacyBytes(pFile, &dwLength, 4)) return 0;
    nConsumed += 4;
    const ULONGLONG nLeft = pFile->GetLength() - pFile->GetPosition();
    if (dwLength > nLeft || dwLength > kLegacyMaxChunk) return 0;
    std::vector<BYTE> data(dwLength);
    if (dwLength > 0 && !ReadLegacyBytes(pFile, data.data(), dwLength)) return 0;
    nConsumed += dwLength;
    switch (dwTag) {
      case kLegacyTagChars:
        chars = data;
        break;
      case kLegacyTagAttributes:
        attributes = data;
        break;
      case kLegacyTagFont:
        if (dwLength >= 9 + LEGACY_FONT_BLOCK_SIZE) {
          const FONT_FORMAT saved = m_fmtFont;
          ImportLegacyFont(data.data() + 9, LEGACY_FONT_BLOCK_SIZE);
          fonts.push_back(std::make_pair((int)data[8], m_fmtFont));
          m_fmtFont = saved;
        }
        break;
      case kLegacyTagRange:
        if (dwLength >= 12) ranges.push_back(std::make_pair((int)LegacyWord(&data[8]), (int)LegacyWord(&data[10])));
        break;
      default:
        break;  // skipped by its length
    }
  }

  m_fmtFont.Validate();
  while (!m_Pieces.IsEmpty()) delete (CWxString*)m_Pieces.RemoveHead();
  m_NumberRanges.RemoveAll();
  // Runs of one attribute byte, a run also ending after a carriage return.
  size_t i = 0;
  while (i < chars.size()) {
    const BYTE nAttr = i < attributes.size() ? attributes[i] : 0;
    size_t j = i;
    while (j < chars.size() && (j < attributes.size() ? attributes[j] : 0) == nAttr) {
      if (chars[j++] == 13) break;
    }
    for (const auto& f : fonts)
      if (f.first == nAttr) m_fmtFont = f.second;
    FONT_FORMAT ff = m_fmtFont;
    ff.Validate();
    CWxString* p = new CWxString(ff);
    PreparePiece(p);
    p->InsertText(0, (const char*)&chars[i], (int)(j - i));
    p->TakeBackColor(this);
    m_Pieces.AddTail(p);
    i = j;
  }
  RecountChars();
  for (const auto& r : ranges) {
    m_nSelStart = CharIndexFromBytes(r.first);
    m_nSelEnd = CharIndexFromBytes(r.second);
    ToggleNumberRange();
  }
  m_nCaret = m_nSelStart = m_nSelEnd = 0;
  m_bPlaceholder = FALSE;
  SetFrameMode(nMode);
  Layout(nMode == 0, 0, TRUE);
  m_logbrush.lbStyle = 1;
  m_logpen.lopnStyle = 5;
  return nConsumed;
}
