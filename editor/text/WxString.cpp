/*
 * Stores, edits and archives a run of characters whose glyph numbers, metrics and spacing sit in
 * side arrays, one entry per character. Insertion and removal change the arrays together, and new
 * characters get a record marked as unmeasured. Code 0 stands for an inline object, which the run
 * owns through m_pObject and deletes when it is replaced, when characters are removed or when the
 * run dies. An archive holds the characters, format, a few settings and the object, while the side
 * arrays are rebuilt on loading.
 */
#include "editor/text/WxString.h"

#include <string.h>

#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/WxObj.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/text/FontObj.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/text/TextEnvironment.h"
#include "editor/text/TextObj.h"
#include "platform/wxres42/resource.h"

IMPLEMENT_SERIAL(CWxString, CWordArray, VERSIONABLE_SCHEMA | 0)

namespace {

const WORD kReturn = 13;
const WORD kSpace = 32;

// These tests take single-byte codes of the Thai code page, not Unicode values.
BOOL IsThaiConsonant(WORD c) { return c >= 0xA1 && c <= 0xCF; }
BOOL IsThaiTone(WORD c) { return (c >= 0xE8 && c <= 0xEB) || c == 0xEC; }
// This range also covers 0xD8 to 0xDA, the codes IsThaiLowerVowel accepts; IsThaiAboveMark leaves
// them out.
BOOL IsThaiUpperVowel(WORD c) { return c == 0xD1 || (c >= 0xD3 && c <= 0xDA) || c == 0xE7; }
BOOL IsThaiAboveMark(WORD c) { return c == 0xD1 || (c >= 0xD3 && c <= 0xD7) || c == 0xE7; }
BOOL IsThaiLowerVowel(WORD c) { return c >= 0xD8 && c <= 0xDA; }

// A black box width of (UINT)-1 marks a record as not yet measured; Append leaves such records out
// of its total.
GLYPHMETRICS UnmeasuredGlyph() {
  GLYPHMETRICS gm;
  memset(&gm, 0, sizeof(gm));
  gm.gmBlackBoxX = (UINT)-1;
  return gm;
}

// Reads and drops n bytes.
void SkipArchiveBytes(CArchive& ar, DWORD n) {
  // Works in pieces of at most 256 bytes, so 600 go as 256, 256 and 88. A short read throws, which
  // ends the loop when a stored length runs past the end of the archive.
  BYTE buf[256];
  while (n > 0) {
    UINT nChunk = n > sizeof(buf) ? (UINT)sizeof(buf) : (UINT)n;
    if (ar.Read(buf, nChunk) != nChunk) AfxThrowArchiveException(CArchiveException::endOfFile);
    n -= nChunk;
  }
}

}  // namespace

WORD CWxString::GetFullWidthSpace() {
  static int s_nSpace = -1;
  if (s_nSpace < 0) {
    CString s;
    s.LoadString(IDS_FULLWIDTH_SPACE);
    // The BYTE casts stop signed characters from extending into the high bits: bytes 0x81 and 0x40
    // give 0x8140. The result is cached for the process.
    s_nSpace = s.GetLength() >= 2 ? (((BYTE)s[0]) << 8) | (BYTE)s[1] : kSpace;
  }
  return (WORD)s_nSpace;
}

void CWxString::InitState() {
  m_bLoadTaken = FALSE;
  m_nOriginX = m_nOriginY = 0;
  m_nAdvance = m_nHeight = m_nAscent = 0;
  m_nInkLeft = m_nInkRight = 0;
  m_Format.Reset();
  m_nTextAlign = TA_BASELINE | TA_LEFT;
  m_nAngle = 0;
  m_bVertical = FALSE;
  m_nMaxAscent = m_nMaxDescent = 0;
  m_crBack = 0xFFFFFF;
  m_bSoftBreak = FALSE;
  m_bNoVerticalFace = FALSE;
  memset(&m_otm, 0, sizeof(m_otm));
  m_nEffectUnit = 1;
  m_nIndent = 0;
  m_nNaturalWidth = 0;
  m_bSheetTurned = FALSE;
  m_nAspect = 0;
  m_pObject = NULL;
  m_nCharPitch = 0;
  m_bBreakAfter = FALSE;
  m_nPixelUnit = GetFontPixelUnit();
  GetTextPlatformId();
  GetFullWidthSpace();
}

CWxString::CWxString() { InitState(); }

CWxString::CWxString(const FONT_FORMAT& ff) {
  InitState();
  m_Format = ff;
}

CWxString::CWxString(CWxObj* pObject) {
  InitState();
  m_pObject = pObject;
  if (m_pObject) {
    Add(0);
    SetObjectMetrics();
  }
}

// The inline object is not copied: m_pObject stays null even when the text holds the placeholder
// 0. Assign is the way to get a clone.
CWxString::CWxString(const CWxString& other) : CWordArray() {
  InitState();
  Copy(other);
  m_Glyphs.SetSize(GetSize());
  m_Metrics.SetSize(GetSize());
  m_Spacing.SetSize(GetSize());
  for (INT_PTR i = 0; i < GetSize(); ++i) {
    m_Glyphs[i] = WXGLYPH_BY_CODE;
    m_Metrics[i] = UnmeasuredGlyph();
    m_Spacing[i] = 0;
  }
  m_Format = other.m_Format;
  m_nTextAlign = other.m_nTextAlign;
  m_nAngle = other.m_nAngle;
  m_bVertical = other.m_bVertical;
  m_nCharPitch = other.m_nCharPitch;
  m_bSoftBreak = other.m_bSoftBreak;
  m_crBack = other.m_crBack;
}

CWxString::~CWxString() { DeleteInlineObject(); }

void CWxString::DeleteInlineObject() {
  delete m_pObject;
  m_pObject = NULL;
}

void CWxString::SetObjectMetrics() {
  m_Glyphs.RemoveAll();
  m_Metrics.RemoveAll();
  m_Spacing.RemoveAll();
  const RECT rc = m_pObject->GetNormalizedRect();
  const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
  for (INT_PTR i = 0; i < GetSize(); ++i) {
    GLYPHMETRICS gm = UnmeasuredGlyph();
    WORD nGlyph = WXGLYPH_BY_CODE;
    if (GetAt(i) == 0) {
      memset(&gm, 0, sizeof(gm));
      gm.gmBlackBoxX = (UINT)cx;
      gm.gmBlackBoxY = (UINT)cy;
      gm.gmCellIncX = (short)cx;
      nGlyph = WXGLYPH_OBJECT;
    }
    m_Glyphs.Add(nGlyph);
    m_Metrics.Add(gm);
    m_Spacing.Add(0);
  }
  // The object stands on the baseline, with its full height as ascent: one of 300 by 200 gives an
  // advance of 300 and an ascent of 200.
  m_nAdvance = cx;
  m_nHeight = m_nAscent = cy;
  m_nInkLeft = m_nInkRight = 0;
}

void CWxString::InsertChars(int nPos, const WORD* pCodes, int nCount) {
  if (!pCodes || nCount <= 0) return;
  if (nPos < 0) nPos = 0;
  if (nPos > GetSize()) nPos = (int)GetSize();
  // A Thai mark typed after another one may belong before it. With 0xA1 0xE8 in front, the vowel
  // 0xD4 goes in at nPos - 1 and gives 0xA1 0xD4 0xE8. Only the first code is taken in that case,
  // so callers with several codes pass them singly, as InsertText does.
  if (m_Format.lf.lfCharSet == 222 && nPos >= 2) {
    const WORD c = pCodes[0];
    const WORD before2 = GetAt(nPos - 2), before1 = GetAt(nPos - 1);
    int nAt = -1;
    if (IsThaiConsonant(before2) && IsThaiTone(before1) && IsThaiUpperVowel(c))
      nAt = nPos - 1;
    else if (IsThaiAboveMark(before1) && IsThaiLowerVowel(c))
      nAt = nPos - 1;
    if (nAt >= 0) {
      nPos = nAt;
      nCount = 1;
    }
  }
  const GLYPHMETRICS gm = UnmeasuredGlyph();
  for (int i = 0; i < nCount; ++i) {
    InsertAt(nPos + i, pCodes[i]);
    m_Glyphs.InsertAt(nPos + i, WXGLYPH_BY_CODE);
    m_Metrics.InsertAt(nPos + i, gm);
    m_Spacing.InsertAt(nPos + i, (DWORD)0);
  }
}

void CWxString::InsertText(int nPos, const char* pText, int nLength) {
  if (!pText || nLength <= 0) return;
  const UINT nCodePage = GetAppCodePage();
  CWordArray codes;
  for (int i = 0; i < nLength; ++i) {
    BYTE b = (BYTE)pText[i];
    if (::IsDBCSLeadByteEx(nCodePage, b) && i + 1 < nLength) {
      codes.Add((WORD)((b << 8) | (BYTE)pText[i + 1]));
      ++i;
    } else {
      codes.Add(b);
    }
  }
  // Inserted one by one so that each Thai mark finds its place.
  for (INT_PTR i = 0; i < codes.GetSize(); ++i) {
    const INT_PTR nBefore = GetSize();
    InsertChars(nPos, &codes[i], 1);
    // Growth is counted, not the place of insertion, so the position ends up past both characters
    // when a mark was put before its neighbour.
    nPos += (int)(GetSize() - nBefore);
  }
}

void CWxString::RemoveChars(int nPos, int nCount) {
  if (nPos < 0) nPos = 0;
  const int nSize = (int)GetSize();
  if (nPos >= nSize || nCount <= 0) return;
  if (nCount > nSize - nPos) nCount = nSize - nPos;
  // The checks above return first, so a call that removes nothing keeps the object. The line
  // totals are not recomputed here.
  DeleteInlineObject();
  RemoveAt(nPos, nCount);
  // A side array may be shorter than the text; it is cut only when it covers the whole range.
  if (m_Glyphs.GetSize() >= nPos + nCount) m_Glyphs.RemoveAt(nPos, nCount);
  if (m_Metrics.GetSize() >= nPos + nCount) m_Metrics.RemoveAt(nPos, nCount);
  if (m_Spacing.GetSize() >= nPos + nCount) m_Spacing.RemoveAt(nPos, nCount);
}

// This run keeps its own format and inline object, and the other's object is not taken over. The
// soft break comes from the other run because its end is now the end of this one.
void CWxString::Append(const CWxString& other) {
  for (INT_PTR i = 0; i < other.GetSize(); ++i) {
    Add(other[i]);
    m_Glyphs.Add(i < other.m_Glyphs.GetSize() ? other.m_Glyphs[i] : WXGLYPH_BY_CODE);
    m_Metrics.Add(i < other.m_Metrics.GetSize() ? other.m_Metrics[i] : UnmeasuredGlyph());
    m_Spacing.Add(i < other.m_Spacing.GetSize() ? other.m_Spacing[i] : 0);
  }
  m_bSoftBreak = other.m_bSoftBreak;
  // Totals without a device: the advances and spacing of the measured
  // characters.
  INT32 nAdvance = 0;
  for (INT_PTR i = 0; i < m_Metrics.GetSize(); ++i) {
    if (m_Metrics[i].gmBlackBoxX == (UINT)-1) continue;
    // Spacing is stored as DWORD but cast to signed, so it can tighten the text: advances 10 and
    // 12 with spacing 2 and -1 total 23.
    nAdvance += m_Metrics[i].gmCellIncX + (INT32)(i < m_Spacing.GetSize() ? m_Spacing[i] : 0);
  }
  m_nAdvance = nAdvance;
}

void CWxString::Assign(const CWxString& other) {
  // Assigning to itself would otherwise delete the very object that has to be cloned.
  if (&other == this) return;
  Copy(other);
  m_Format = other.m_Format;
  m_nTextAlign = other.m_nTextAlign;
  m_nAngle = other.m_nAngle;
  m_bVertical = other.m_bVertical;
  m_crBack = other.m_crBack;
  m_bSoftBreak = other.m_bSoftBreak;
  m_nOriginX = other.m_nOriginX;
  m_nOriginY = other.m_nOriginY;
  m_nAdvance = other.m_nAdvance;
  m_nHeight = other.m_nHeight;
  m_nAscent = other.m_nAscent;
  m_nInkLeft = other.m_nInkLeft;
  m_nInkRight = other.m_nInkRight;
  m_nMaxAscent = other.m_nMaxAscent;
  m_nMaxDescent = other.m_nMaxDescent;
  m_nIndent = other.m_nIndent;
  m_nEffectUnit = other.m_nEffectUnit;
  m_otm = other.m_otm;
  m_nCharPitch = other.m_nCharPitch;
  m_Metrics.Copy(other.m_Metrics);
  m_Spacing.Copy(other.m_Spacing);
  m_Glyphs.Copy(other.m_Glyphs);
  m_bBreakAfter = other.m_bBreakAfter;
  m_bNoVerticalFace = other.m_bNoVerticalFace;
  DeleteInlineObject();
  // The inline object is cloned by its kind: a picture as a new picture of
  // its class, an inline text box as a new text object copied from it (with
  // its own inline objects). Any other kind is not carried over.
  if (other.m_pObject && other.m_pObject->IsKindOf(RUNTIME_CLASS(CBitmapObj))) {
    CBitmapObj* pClone = (CBitmapObj*)other.m_pObject->GetRuntimeClass()->CreateObject();
    if (pClone) pClone->CopyPicture(*(const CBitmapObj*)other.m_pObject);
    m_pObject = pClone;
  } else if (other.m_pObject && other.m_pObject->IsKindOf(RUNTIME_CLASS(CTextObj))) {
    m_pObject = other.m_pObject->Clone();
  }
}

void CWxString::GetText(CString& strOut) const {
  strOut.Empty();
  if (GetSize() == 0) return;
  // A run that starts with the placeholder answers with its object's text alone; characters after
  // it are not looked at.
  if (GetAt(0) == 0) {
    if (m_pObject) m_pObject->GetText(strOut);
    return;
  }
  for (INT_PTR i = 0; i < GetSize(); ++i) {
    const WORD c = GetAt(i);
    if (c > 0xFF) strOut += (char)(BYTE)(c >> 8);
    if ((BYTE)c == 0) break;  // a zero trail byte ends the text
    strOut += (char)(BYTE)c;
  }
}

void CWxString::SetFontFormat(const FONT_FORMAT& ff) {
  m_Format = ff;
  if (m_pObject && m_pObject->IsKindOf(RUNTIME_CLASS(CFontObj))) ((CFontObj*)m_pObject)->SetFontFormat(ff);
}

void CWxString::SetSizeAndWidth(int nWidth, int nSize) {
  m_Format.SetSize(nSize);
  m_Format.lf.lfWidth = nWidth;
}

// The angle is in tenths of a degree and brought into 0..3599: -900 becomes 2700, and the object
// is given 270 whole degrees.
void CWxString::SetAngle(int nAngle) {
  nAngle %= 3600;
  if (nAngle < 0) nAngle += 3600;
  m_nAngle = nAngle;
  if (m_pObject) m_pObject->Rotate(nAngle / 10);
}

void CWxString::SetSpacing(const CDWordArray& list, int nFirst) {
  m_Spacing.SetSize(GetSize());
  for (INT_PTR i = 0; i < GetSize(); ++i) {
    INT_PTR n = nFirst + i;
    m_Spacing[i] = n >= 0 && n < list.GetSize() ? list[n] : 0;
  }
}

void CWxString::SetObjectDocument(CWxDoc* pDoc) {
  if (m_pObject) m_pObject->SetDocument(pDoc);
}

void CWxString::TakeBackColor(CWxObj* pObj) {
  if (pObj) m_crBack = pObj->GetColor(3);
}

void CWxString::SetOrigin(int x, int y) {
  m_nOriginX = x;
  m_nOriginY = y;
}

void CWxString::OffsetOrigin(int dx, int dy) {
  m_nOriginX += dx;
  m_nOriginY += dy;
  if (m_pObject) m_pObject->Offset(dx, dy);
}

int CWxString::GetLineEnd() const {
  if (GetSize() > 0 && GetAt(GetSize() - 1) == kReturn) return 1;
  return m_bSoftBreak ? 2 : 0;
}

BOOL CWxString::HasVisibleChars() const {
  const WORD wide = GetFullWidthSpace();
  for (INT_PTR i = 0; i < GetSize(); ++i) {
    const WORD c = GetAt(i);
    // The placeholder 0 passes this test, so a run with an inline object counts as visible.
    if (c != kSpace && c != wide && c != kReturn) return TRUE;
  }
  return FALSE;
}

void CWxString::Serialize(CArchive& ar) {
  BYTE rec[FONT_RECORD_SIZE];
  if (ar.IsStoring()) {
    CWordArray::Serialize(ar);
    m_Format.ToArchiveRecord(rec);
    ar.Write(rec, sizeof(rec));
    // Loading depends on this order. The fifth word is a count of extra words to follow at the
    // end, 0 here, and the version comes last.
    ar << (DWORD)0 << (DWORD)m_nTextAlign << (DWORD)m_nAngle << (DWORD)m_bVertical << (DWORD)0 << (DWORD)m_nCharPitch
       << WXSTRING_VERSION;
    ar << (DWORD)m_Format.crColor << (DWORD)m_Format.crColor << (DWORD)m_crBack;
    // For an object, the second write becomes a back-reference to the first, which loading checks
    // for.
    ar << (const CObject*)m_pObject << (const CObject*)m_pObject;
    // A byte count and that many bytes: loading skips the block by its length.
    ar << (DWORD)4 << (DWORD)0;
    return;
  }
  // Everything is read into locals first: a damaged run leaves this one as
  // it was and owns nothing it read.
  CWordArray chars;
  chars.Serialize(ar);
  if (ar.Read(rec, sizeof(rec)) != sizeof(rec)) AfxThrowArchiveException(CArchiveException::endOfFile);
  FONT_FORMAT ff = m_Format;
  ff.FromArchiveRecord(rec);
  ff.AddLogFontStyleBits();
  DWORD dwLegacy, dwAlign, dwAngle, dwVertical, dwTrailing, dwPitch, dwVersion;
  ar >> dwLegacy >> dwAlign >> dwAngle >> dwVertical >> dwTrailing >> dwPitch >> dwVersion;
  // In version 0 the first word chooses the pitch, 1 for 50 and 2 for 100; other values keep the
  // stored pitch.
  if (dwVersion == 0) {
    if (dwLegacy == 1) dwPitch = 50;
    if (dwLegacy == 2) dwPitch = 100;
  }
  COLORREF crBack = m_crBack;
  CWxObj* pObject = NULL;
  // Until the members are set below, pObject belongs to no run, so a throw in here has to delete
  // it.
  try {
    if (dwVersion >= 102) {
      DWORD dwColor;
      ar >> dwColor;
      ff.crColor = dwColor;
      ar >> dwColor;
      ff.crColor = dwColor;
      ar >> dwColor;
      crBack = dwColor;
      pObject = (CWxObj*)ar.ReadObject(RUNTIME_CLASS(CWxObj));
      // An object another owner already holds (a damaged file naming it
      // again) is not ours: the load fails without deleting it.
      if (pObject != NULL && pObject->m_bLoadTaken) {
        pObject = NULL;
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
      }
      // The same object once more: a back-reference to the one just read.
      CWxObj* pSecond = (CWxObj*)ar.ReadObject(RUNTIME_CLASS(CWxObj));
      if (pSecond != pObject) {
        // Anything else must be a null: a second object would have no
        // owner, and one read before has another.
        if (pSecond != NULL) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
      }
      if (pObject != NULL) pObject->m_bLoadTaken = TRUE;
    }
    if (dwVersion >= 200) {
      DWORD n;
      ar >> n;
      SkipArchiveBytes(ar, n);
    }
    // Extra words are dropped, but must be read to leave the archive at the next object.
    for (DWORD i = 0; i < dwTrailing; ++i) {
      DWORD dw;
      ar >> dw;
    }
  } catch (CException*) {
    delete pObject;
    throw;
  }
  DeleteInlineObject();
  Copy(chars);
  m_Format = ff;
  m_nTextAlign = (INT32)dwAlign;
  m_nAngle = (INT32)(dwAngle & 0xFFFF);
  m_bVertical = dwVertical & 1;
  m_nCharPitch = (INT32)dwPitch;
  m_crBack = crBack;
  m_pObject = pObject;
  m_Glyphs.RemoveAll();
  m_Metrics.RemoveAll();
  m_Spacing.RemoveAll();
  if (m_pObject) {
    SetObjectMetrics();
    m_pObject->QueryInfo(37, 0, &m_pObject);
  } else {
    for (INT_PTR i = 0; i < GetSize(); ++i) {
      m_Glyphs.Add(WXGLYPH_BY_CODE);
      m_Metrics.Add(UnmeasuredGlyph());
      m_Spacing.Add(0);
    }
  }
}

void CWxString::SetAspect(CWxDoc* pDoc) {
  CLayoutSheet* pSheet = pDoc != NULL ? pDoc->GetCurrentSheet() : NULL;
  // Without a sheet the orientation flag keeps its earlier value; with a sheet but no printer the
  // flag is still updated and the aspect is 0.
  if (pSheet == NULL) {
    m_nAspect = 0;
    return;
  }
  CPrinterInfo* pPrinter = pSheet->GetPrinter();
  m_nAspect = pPrinter != NULL ? pPrinter->m_nLengthAdjust : 0;
  m_bSheetTurned = pSheet->m_bPortrait ? TRUE : FALSE;
}
