/*
 * Keeps three formats for a text object, the effective one and a single-byte and a multi-byte
 * face, and exchanges them with the default-font panel, the font page, archives and older font
 * blocks. A new object starts with the panel's formats; SetAttributes later fetches them again or
 * hands a CFontStatus to ApplyFontStatus, and GetAttributes sends them back as defaults. Formats
 * from an archive or an older block are resolved against the installed fonts before the object
 * takes them. The remaining code merges a bound field's text, substitutes faces by system code
 * page and escapes text.
 */
#include "editor/text/FontObj.h"

#include <string.h>

#include "editor/database/DBFieldSet.h"
#include "editor/database/DBMerge.h"
#include "editor/document/WxDoc.h"
#include "editor/text/FieldText.h"
#include "editor/text/FontDlg.h"
#include "editor/text/FontList.h"
#include "editor/text/FontPanel.h"
#include "editor/text/TextEnvironment.h"
#include "platform/wxres42/resource.h"

IMPLEMENT_SERIAL(CFontObj, CWxObj, 0)

namespace {

// SetAttributes leaves out the base class when the mask is exactly one of these two values;
// combined with other bits, the base class is still called.
const DWORD kMaskFonts = 0x100;
const DWORD kMaskTextOptions = 0x200;

// Copied bytewise because a field in the block need not be aligned; the sign is kept.
INT16 GetLegacyShort(const BYTE* p) {
  INT16 n;
  memcpy(&n, p, 2);
  return n;
}

// The source field may fill its whole width without a terminator. 32 characters going into a
// 32-byte target are cut to 31, and the zeroing beforehand supplies the end.
void CopyLegacyField(char* pszTarget, size_t cbTarget, const BYTE* pSource, size_t cbSource) {
  memset(pszTarget, 0, cbTarget);
  size_t n = strnlen((const char*)pSource, cbSource);
  if (n > cbTarget - 1) n = cbTarget - 1;
  memcpy(pszTarget, pSource, n);
}

// Replaces every occurrence of a byte sequence, stepping over double-byte
// characters of the application's code page so that a trail byte is never
// taken for part of the sequence.
void ReplaceEscapedText(CString& str, const char* pszOld, const char* pszNew) {
  const UINT nCodePage = GetAppCodePage();
  const size_t nOld = strlen(pszOld);
  // The result is built apart from the source, so inserted text is not searched again; doubling a
  // backslash would otherwise never end.
  CString strOut;
  const char* p = str;
  while (*p) {
    if (strncmp(p, pszOld, nOld) == 0) {
      strOut += pszNew;
      p += nOld;
    } else if (::IsDBCSLeadByteEx(nCodePage, (BYTE)*p) && p[1]) {
      // Both bytes are copied together so that the next comparison starts on a character boundary.
      // A lead byte at the very end goes through the branch below, which keeps p from stepping
      // past the terminator.
      strOut += p[0];
      strOut += p[1];
      p += 2;
    } else {
      strOut += *p++;
    }
  }
  str = strOut;
}

// In code page 874 the Thai characters begin at 0xA1.
BOOL HasThaiRangeByte(const CString& s) {
  for (const char* p = s; *p; ++p)
    if ((BYTE)*p >= 0xA1) return TRUE;
  return FALSE;
}

}  // namespace

CFontObj::CFontObj() : m_bFieldChanged(FALSE) { InitFromPanel(); }

CFontObj::CFontObj(const RECT& rect) : CWxObj(rect), m_bFieldChanged(FALSE) { InitFromPanel(); }

CFontObj::~CFontObj() {}

void CFontObj::InitFromPanel() {
  m_bFieldChanged = FALSE;
  AdoptRegisteredFontPanel();
  CFontPanel* pPanel = GetFontPanel();
  // This also runs from the constructors, where a virtual call reaches CFontObj's own version and
  // not that of a derived class.
  SetAttributes(kMaskFonts, 0, pPanel);
  pPanel->GetSingleByteFormat(m_fmtSingleByte);
  pPanel->GetMultiByteFormat(m_fmtMultiByte);
  pPanel->GetFontFormat(m_fmtFont);
}

void CFontObj::Serialize(CArchive& ar) {
  CWxObj::Serialize(ar);
  BYTE rec[FONT_RECORD_SIZE];
  if (ar.IsStoring()) {
    m_fmtFont.ToArchiveRecord(rec);
    // The low 24 bits hold the style flags and the top byte 1 announces a colour behind the
    // record: flags of 3 are stored as 0x01000003.
    DWORD dwFlags = (m_fmtFont.nStyleFlags & 0x00FFFFFF) | 0x01000000;
    memcpy(rec + 172, &dwFlags, 4);
    ar.Write(rec, sizeof(rec));
    ar << (DWORD)m_fmtFont.crColor << (DWORD)0;
    return;
  }
  // A short read throws before any part of the record is decoded.
  if (ar.Read(rec, sizeof(rec)) != sizeof(rec)) AfxThrowArchiveException(CArchiveException::endOfFile);
  DWORD dwFlags;
  memcpy(&dwFlags, rec + 172, 4);
  // Without this marker no colour and no zero DWORD follow, and reading them would eat into the
  // data that comes next.
  BOOL bHasColor = (dwFlags & 0xFFFF0000) == 0x01000000;
  DWORD dwColor = 0, dwZero = 0;
  if (bHasColor) ar >> dwColor >> dwZero;
  // Takes the marker out again, so that FromArchiveRecord does not see it as part of the format.
  memset(rec + 172, 0, 4);
  // Decoding works on a copy; the object's format is replaced at the end, after Validate has
  // resolved the face, so an exception before that leaves it as it was.
  FONT_FORMAT ff = m_fmtFont;
  ff.FromArchiveRecord(rec);
  if (bHasColor) ff.crColor = dwColor;
  ff.Validate();
  ff.AddLogFontStyleBits();
  m_fmtFont = ff;
}

void CFontObj::GetTypeName(CString& strName) { strName.LoadString(IDS_FONTOBJ_TYPENAME); }

CWxPanel* CFontObj::GetPanel() { return GetFontPanel(); }

DWORD CFontObj::GetAttributeCaps(DWORD dwMask) { return dwMask & kMaskFonts; }

BOOL CFontObj::CopyAttributes(const CWxObj* pSource, DWORD dwMask) {
  BOOL bResult = CWxObj::CopyAttributes(pSource, dwMask);
  // The source must be of this object's own class or derived from it. The mask plays no part in
  // copying the font.
  if (pSource && pSource != this && pSource->IsKindOf(GetRuntimeClass())) {
    const FONT_FORMAT& other = ((const CFontObj*)pSource)->m_fmtFont;
    // This member belongs to the target and outlives the assignment of the whole format.
    const DWORD dwReserved = m_fmtFont.dwReserved;
    m_fmtFont = other;
    m_fmtFont.dwReserved = dwReserved;
    m_fmtFont.SetSize(other.nPointSize);
    return TRUE;
  }
  return bResult;
}

BOOL CFontObj::SetAttributes(DWORD dwMask, LPARAM lValue, CWxPanel* pPanel) {
  // The argument may really be a CFontStatus, so its runtime class is looked at through CObject
  // before anything treats it as a panel. The base class does not get to see a status record.
  CObject* pArg = pPanel;
  const BOOL bStatus = pArg && pArg->IsKindOf(RUNTIME_CLASS(CFontStatus));
  const BOOL bPanel = !pArg || pArg->IsKindOf(RUNTIME_CLASS(CWxPanel));
  BOOL bApplied = FALSE;
  if (dwMask != kMaskFonts && dwMask != kMaskTextOptions && bPanel)
    bApplied = CWxObj::SetAttributes(dwMask, lValue, pPanel);
  if (!(dwMask & kMaskFonts)) return bApplied;
  if (bStatus) return ApplyFontStatus(*(const CFontStatus*)pArg, (int)(lValue & 0xFF)) || bApplied;
  CFontPanel* pFontPanel = NULL;
  if (pPanel && pPanel->IsKindOf(RUNTIME_CLASS(CFontPanel)))
    pFontPanel = (CFontPanel*)pPanel;
  else if (!pPanel)
    pFontPanel = (CFontPanel*)GetPanel();
  // A panel of another kind brings no fonts, so the formats stay as they are.
  if (!pFontPanel) return bApplied;
  pFontPanel->GetMultiByteFormat(m_fmtMultiByte);
  pFontPanel->GetSingleByteFormat(m_fmtSingleByte);
  // The members are copied one by one, which leaves those not named here, such as dwReserved,
  // untouched.
  FONT_FORMAT ff;
  pFontPanel->GetFontFormat(ff);
  m_fmtFont.lf = ff.lf;
  memcpy(m_fmtFont.szFullName, ff.szFullName, sizeof(ff.szFullName));
  memcpy(m_fmtFont.szStyle, ff.szStyle, sizeof(ff.szStyle));
  m_fmtFont.nEffect = ff.nEffect;
  m_fmtFont.nUnderline = ff.nUnderline;
  m_fmtFont.nStrikeOut = ff.nStrikeOut;
  m_fmtFont.SetSize(ff.nPointSize);
  m_fmtFont.nStyleFlags = ff.nStyleFlags;
  m_fmtFont.crColor = ff.crColor;
  return TRUE;
}

// Every change bit is handled by itself, so several can come in one call. The face goes first, and
// a style change in the same call is then resolved against the new face.
BOOL CFontObj::ApplyFontStatus(const CFontStatus& status, int nBits) {
  BOOL bApplied = FALSE;
  if (nBits & FONTCHANGE_FACE) {
    // Read before SelectStyle, which replaces the style flags with those of the face it found; the
    // two stored faces are to follow the style in force before the change.
    const int nStyle = m_fmtFont.GetStyleBits();
    m_fmtFont.SelectStyle(status.m_strFace, nStyle);
    if (IsMultiByteCharSet(m_fmtFont)) m_fmtMultiByte = m_fmtFont;
    m_fmtSingleByte.SelectStyle(m_fmtSingleByte.lf.lfFaceName, nStyle);
    m_fmtMultiByte.SelectStyle(m_fmtMultiByte.lf.lfFaceName, nStyle);
    bApplied = TRUE;
  }
  if (nBits & FONTCHANGE_STYLE) {
    const int nStyle = status.m_nStyle & (FONTSTYLE_ITALIC | FONTSTYLE_BOLD);
    m_fmtFont.SelectStyle(m_fmtFont.lf.lfFaceName, nStyle);
    m_fmtSingleByte.SelectStyle(m_fmtSingleByte.lf.lfFaceName, nStyle);
    m_fmtMultiByte.SelectStyle(m_fmtMultiByte.lf.lfFaceName, nStyle);
    // Writes the requested bits over those of the face found, so the request survives in a family
    // that lacks the style.
    m_fmtFont.nStyleFlags = (m_fmtFont.nStyleFlags & ~(DWORD)(FONTSTYLE_ITALIC | FONTSTYLE_BOLD)) | (DWORD)nStyle;
    bApplied = TRUE;
  }
  if (nBits & FONTCHANGE_SIZE) {
    m_fmtFont.StepSize(status.m_nSize);
    bApplied = TRUE;
  }
  if (nBits & FONTCHANGE_EFFECT) {
    m_fmtFont.nEffect = status.m_nEffect;
    bApplied = TRUE;
  }
  if (nBits & FONTCHANGE_UNDERLINE) {
    m_fmtFont.nUnderline = status.m_nUnderline;
    bApplied = TRUE;
  }
  if (nBits & FONTCHANGE_STRIKEOUT) {
    m_fmtFont.nStrikeOut = status.m_nStrikeOut;
    bApplied = TRUE;
  }
  if (nBits & FONTCHANGE_COLOR) {
    m_fmtFont.crColor = status.m_crColor;
    bApplied = TRUE;
  }
  return bApplied;
}

BOOL CFontObj::GetAttributes(DWORD dwMask, int nColorTarget, CWxPanel* pPanel) {
  // A status record handed in the panel's place is no panel to write into.
  CObject* pArg = pPanel;
  if (pArg && !pArg->IsKindOf(RUNTIME_CLASS(CWxPanel))) return FALSE;
  BOOL bResult = FALSE;
  if (dwMask != 0x80000000) bResult = CWxObj::GetAttributes(dwMask, nColorTarget, pPanel);
  if (!(dwMask & kMaskFonts)) return bResult;
  CWxPanel* pTarget = pPanel ? pPanel : GetPanel();
  if (!pTarget || !pTarget->IsKindOf(RUNTIME_CLASS(CFontPanel))) return bResult;
  // The defaults go to the panel handed in and to the registered one; if both are the same, it is
  // merely set twice.
  CFontPanel* pPanels[2] = {(CFontPanel*)pTarget, GetFontPanel()};
  for (CFontPanel* p : pPanels) {
    p->SetDefaultFormat(m_fmtMultiByte);
    p->SetDefaultFormat(m_fmtSingleByte);
    p->SetDefaultFormat(m_fmtFont);
  }
  return TRUE;
}

void CFontObj::AssignFrom(const CFontObj& other) {
  // Assigning an object to itself would otherwise run CopyFrom with the same source and target.
  if (&other == this) return;
  CopyFrom(other);
  CopyAttributes(&other, (DWORD)-1);
  m_bFieldChanged = other.m_bFieldChanged;
}

CWxObj* CFontObj::Clone() {
  // Creation through the runtime class gives a copy of the derived type. It may fail and give
  // null, and the caller owns the result.
  CFontObj* pClone = (CFontObj*)GetRuntimeClass()->CreateObject();
  if (pClone) pClone->AssignFrom(*this);
  return pClone;
}

CString CFontObj::GetCaption(int nMode) {
  if (nMode != 3) return CWxObj::GetCaption(nMode);
  CString s;
  if (m_pField) GetFieldDisplayText(s, m_pField);
  return s;
}

BOOL CFontObj::SetField(CDBFieldItem* pItem, int nMode) {
  CWxObj::SetField(pItem, nMode);
  // Set on every call, also when the same field is bound again.
  m_bFieldChanged = TRUE;
  return TRUE;
}

// Without a bound field the present text stays. pMerge is used for the record's value alone and
// plays no part when bPlaceholder is set.
void CFontObj::MergeField(CDBMerge* pMerge, BOOL bPlaceholder) {
  if (!m_pField) return;
  CString strText;
  if (bPlaceholder)
    GetFieldDisplayText(strText, m_pField);
  else
    GetFieldValueText(pMerge, strText, m_pField);
  SetText(strText, 0);
  if (m_pOwner) m_pOwner->QueryInfo(6, 0, this);
}

int CFontObj::ExchangeFontDlg(CFontDlg* pPage, BOOL bToObject) {
  if (!pPage) return 0;
  if (!bToObject) {
    pPage->SetMultiByteFace(m_fmtMultiByte);
    pPage->SetSingleByteFace(m_fmtSingleByte);
    pPage->SetFontFormat(m_fmtFont);
    pPage->m_bSingleByteFace = !IsMultiByteCharSet(m_fmtFont);
    return pPage->m_bSingleByteFace;
  }
  pPage->GetSingleByteFontFormat(m_fmtSingleByte);
  pPage->GetMultiByteFontFormat(m_fmtMultiByte);
  // The page's choice decides which of its two formats becomes the effective one.
  m_fmtFont = pPage->m_bSingleByteFace ? m_fmtSingleByte : m_fmtMultiByte;
  // An object outside any document passes its new fonts on to the panels as defaults, and the
  // answer is then that of GetAttributes; inside a document it is 0.
  if (!m_pDocument) return GetAttributes(kMaskFonts, 0, NULL);
  return 0;
}

POINT CFontObj::GetTopLeft() {
  POINT pt = {m_rect.left, m_rect.top};
  return pt;
}

void CFontObj::GetFontFormat(FONT_FORMAT& ff) { ff = m_fmtFont; }

COLORREF CFontObj::SetFontFormat(const FONT_FORMAT& ff) {
  // In multi-byte mode a multi-byte format gives its face to m_fmtMultiByte and its size, effect,
  // lines, style and colour to m_fmtSingleByte; a single-byte format does the reverse. Outside
  // that mode both parts go to m_fmtSingleByte.
  const BOOL bMulti = g_bMultiByteMode && IsMultiByteCharSet(ff);
  FONT_FORMAT& face = bMulti ? m_fmtMultiByte : m_fmtSingleByte;
  face.AssignFace(ff);
  FONT_FORMAT& attrs = g_bMultiByteMode ? (bMulti ? m_fmtSingleByte : m_fmtMultiByte) : m_fmtSingleByte;
  const INT32 nEffect = EffectFromStored(ff.nEffect, 6);
  attrs.nEffect = nEffect;
  attrs.nUnderline = ff.nUnderline;
  attrs.nStrikeOut = ff.nStrikeOut;
  attrs.SetSize(ff.nPointSize);
  attrs.nStyleFlags = ff.nStyleFlags;
  attrs.crColor = ff.crColor;
  m_fmtFont = ff;
  // The assignment above brought back the effect as passed in, so the converted one is put in
  // again.
  m_fmtFont.nEffect = nEffect;
  return ff.crColor;
}

void CFontObj::GetMultiByteFormat(FONT_FORMAT& ff) {
  ff = m_fmtMultiByte;
  ff.SelectStyle(ff.lf.lfFaceName, m_fmtFont.GetStyleBits());
  ff.SetSize(m_fmtFont.nPointSize);
  ff.nEffect = m_fmtFont.nEffect;
  ff.nUnderline = m_fmtFont.nUnderline;
  ff.nStrikeOut = m_fmtFont.nStrikeOut;
  // These three come last, because SelectStyle has just brought in the values of the face it
  // resolved.
  ff.lf.lfWidth = m_fmtFont.lf.lfWidth;
  ff.lf.lfWeight = m_fmtFont.lf.lfWeight;
  ff.lf.lfItalic = m_fmtFont.lf.lfItalic;
}

BOOL CFontObj::ValidateFont() {
  FONT_FORMAT before = m_fmtFont;
  m_fmtFont.Validate();
  // Compares the raw bytes, including those behind the ends of the names, so the name fields have
  // to be zero-filled for equal formats to compare equal.
  return memcmp(&before, &m_fmtFont, sizeof(before)) != 0;
}

BOOL CFontObj::SelectFallbackFont() {
  if (m_dwFlags & 0x03) return FALSE;
  const UINT nCodePage = GetSystemAnsiCodePage();
  // 874 is the Thai code page and 222 the Thai character set; a font already in that set needs no
  // substitute.
  if (nCodePage == 874) {
    if (m_fmtFont.lf.lfCharSet == 222) return FALSE;
    CString strText;
    BOOL bFromField = FALSE;
    CDBMerge* pMerge = m_pDocument ? m_pDocument->GetDatabaseLink() : NULL;
    if (m_pField && pMerge) {
      CString strName;
      GetFieldDisplayText(strName, m_pField);
      const int nColumns = pMerge->GetColumnCount();
      // The column is found by comparing names with the field's display text. If it yields a
      // value, that value decides below, not the text the object shows.
      for (int i = 0; i < nColumns && !bFromField; ++i)
        if (pMerge->GetColumnName(i) == strName) bFromField = GetColumnValueText(pMerge, i, strText);
    }
    if (!bFromField) GetText(strText);
    // Text without Thai characters keeps its font. The count test also guarantees that entry 0,
    // the last choice below, exists.
    if (!HasThaiRangeByte(strText) || GetFontListCount() == 0) return FALSE;
    int nFace = FindFontListEntry("AngsanaUPC");
    for (int i = 0; i < GetFontListCount() && nFace < 0; ++i)
      if (GetFontListEntry(i)->lf.lfCharSet == 222) nFace = i;
    if (nFace < 0) nFace = 0;
    m_fmtFont.SelectStyle(GetFontListEntry(nFace)->lf.lfFaceName, m_fmtFont.GetStyleBits());
    // strText may hold a record's value, so the object's own text is read afresh; setting strText
    // here would put the record's value in its place.
    CString strOwn;
    GetText(strOwn);
    SetText(strOwn, 0);
    Invalidate(NULL);
    return TRUE;
  }
  // On a system with code page 1251, "Arial" becomes "Arial CYR" with character set 204.
  static const struct {
    UINT nCodePage;
    const char* pszSuffix;
    BYTE nCharSet;
  } kSuffixes[] = {
      {1250, " CE", 238}, {1251, " CYR", 204}, {1253, " Greek", 161}, {1254, " TUR", 162}, {1257, " Baltic", 186}};
  for (const auto& s : kSuffixes) {
    if (s.nCodePage != nCodePage) continue;
    const char* pszFace = m_fmtFont.lf.lfFaceName;
    // The names must match exactly, so a face that already has its suffix is refused and does not
    // get a second one.
    if (strcmp(pszFace, "Arial") && strcmp(pszFace, "Times New Roman") && strcmp(pszFace, "Courier New")) return FALSE;
    // The new name is built in a string of its own, since pszFace points into the buffer that the
    // next line overwrites.
    CString strFace = CString(pszFace) + s.pszSuffix;
    lstrcpynA(m_fmtFont.lf.lfFaceName, strFace, LF_FACESIZE);
    m_fmtFont.lf.lfCharSet = s.nCharSet;
    Invalidate(NULL);
    return TRUE;
  }
  return FALSE;
}

BOOL CFontObj::ImportLegacyFont(const BYTE* pBlock, UINT cb) {
  // The last field is two bytes at offset 152, so 154 bytes cover every read below.
  if (!pBlock || cb < LEGACY_FONT_BLOCK_SIZE) return FALSE;
  FONT_FORMAT ff;
  ff.lf.lfHeight = GetLegacyShort(pBlock + 0);
  ff.lf.lfWidth = GetLegacyShort(pBlock + 2);
  ff.lf.lfEscapement = GetLegacyShort(pBlock + 4);
  ff.lf.lfOrientation = GetLegacyShort(pBlock + 6);
  ff.lf.lfWeight = GetLegacyShort(pBlock + 8);
  ff.lf.lfItalic = pBlock[10];
  ff.lf.lfUnderline = pBlock[11];
  ff.lf.lfStrikeOut = pBlock[12];
  ff.lf.lfCharSet = pBlock[13];
  ff.lf.lfOutPrecision = pBlock[14];
  ff.lf.lfQuality = pBlock[16];
  ff.lf.lfPitchAndFamily = pBlock[17];
  CopyLegacyField(ff.lf.lfFaceName, sizeof(ff.lf.lfFaceName), pBlock + 18, 32);
  CopyLegacyField(ff.szFullName, sizeof(ff.szFullName), pBlock + 50, 64);
  CopyLegacyField(ff.szStyle, sizeof(ff.szStyle), pBlock + 114, 32);
  // The block counts sizes in units ten times as large: a stored 12 is passed on as 120.
  ff.SetSize(GetLegacyShort(pBlock + 146) * 10);
  ff.nUnderline = GetLegacyShort(pBlock + 148);
  ff.nStrikeOut = GetLegacyShort(pBlock + 150);
  const int nEffect = GetLegacyShort(pBlock + 152);
  // An effect number outside 0 to 6 uses entry 0, which keeps the index inside the table.
  ff.nEffect = g_LegacyFontEffectIds[nEffect >= 0 && nEffect <= 6 ? nEffect : 0];
  ff.SelectStyle(ff.lf.lfFaceName, ff.GetStyleBits());
  m_fmtFont = ff;
  CFontPanel* pPanel = GetFontPanel();
  // The block holds a single font. It fills the face of its own kind, and the panel supplies the
  // other.
  if (IsMultiByteCharSet(m_fmtFont)) {
    m_fmtMultiByte = m_fmtFont;
    pPanel->GetSingleByteFormat(m_fmtSingleByte);
  } else {
    m_fmtSingleByte = m_fmtFont;
    pPanel->GetMultiByteFormat(m_fmtMultiByte);
  }
  return TRUE;
}

// The order matters. Backslashes are doubled before line ends and commas bring in new ones, which
// would otherwise be doubled too. The pair "\r\n" goes before the single "\r", or a line feed
// would be left behind each marker. "{{x}}" becomes "'{{'x'}}'".
void CFontObj::EscapeFieldText(CString& strText) {
  ReplaceEscapedText(strText, "{{", "'{{'");
  ReplaceEscapedText(strText, "}}", "'}}'");
  ReplaceEscapedText(strText, "\\", "\\\\");
  ReplaceEscapedText(strText, "\r\n", "\\n");
  ReplaceEscapedText(strText, "\r", "\\n");
  ReplaceEscapedText(strText, ",", "\\,");
}
