// Text going into and out of a text object: the private clipboard form of
// formatted characters ("WX_NativeText"), plain text, and the object's keys
// in the template profile.
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "editor/objects/image/BitmapObj.h"
#include "editor/text/FontPanel.h"
#include "editor/text/TextObj.h"
#include "editor/ui/ProfileUtil.h"
#include "editor/ui/ProfileWriter.h"
#include "editor/ui/StartupGlobals.h"
#include "platform/framework/include/afxole.h"

namespace {

BOOL WriteTextKey(LPCTSTR lpszSection, LPCTSTR lpszKey, const CString& strValue, LPCTSTR lpszPath) {
  return WriteProfileValue(lpszSection, lpszKey, strValue, lpszPath) ? TRUE : FALSE;
}

CString TextInt(int n) {
  CString s;
  s.Format("%d", n);
  return s;
}

}  // namespace

// ---- Native form ----

void CTextObj::WriteNativeText(CFile* pFile, int nFrom, int nTo) {
  // The range is clipped to the text first, so a caller may pass more than there is. If nothing is
  // left, the count written is 0 and the loop does not run.
  nFrom = std::max(0, nFrom);
  nTo = std::min(nTo, (int)m_nCount);
  CArchive ar(pFile, CArchive::store, 4096);
  try {
    // The count leads the stream because ReadNativeText takes it as the number of records to read.
    // Each record is the format, three colours, a code and an object flag, followed by the object
    // when the flag is 1. Both methods must keep this order.
    ar << (DWORD)std::max(0, nTo - nFrom);
    for (int i = nFrom; i < nTo; ++i) {
      int nOffset;
      CWxString* p = GetPiece(FindPiece(i, &nOffset));
      if (p == NULL) AfxThrowInvalidArgException();
      // The format goes out as its raw memory image and is read back with the same sizeof, so the
      // layout of FONT_FORMAT is part of the clipboard form: a changed field changes what another
      // running copy can read.
      ar.Write(&p->m_Format, sizeof(FONT_FORMAT));
      ar << (DWORD)p->m_Format.crColor << (DWORD)p->m_Format.crColor << (DWORD)p->m_crBack;
      ar << (WORD)(p->m_pObject ? 0 : p->GetAt(nOffset));
      // An object is written for the character of its piece whose code is 0; the flag tells the
      // reader whether one follows.
      const BOOL bObject = p->m_pObject != NULL && p->GetAt(nOffset) == 0;
      ar << (DWORD)(bObject ? 1 : 0);
      if (bObject) ar << (CObject*)p->m_pObject;
    }
    // Closing inside the try flushes the last buffer where a write error can still be caught.
    // Abort drops the file without flushing or throwing, so the first exception is the one passed
    // on.
    ar.Close();
  } catch (CException*) {
    ar.Abort();
    throw;
  }
}

void CTextObj::ReadNativeText(CFile* pFile) {
  CArchive ar(pFile, CArchive::load, 4096);
  try {
    DWORD n = 0;
    ar >> n;
    for (DWORD k = 0; k < n; ++k) {
      FONT_FORMAT ff;
      if (ar.Read(&ff, sizeof(ff)) != sizeof(ff)) AfxThrowArchiveException(CArchiveException::endOfFile);
      DWORD crText1, crText2, crBack, dwObject;
      WORD nCode;
      // The two text colours are read to move past them. The text colour in use arrives inside ff
      // through TakeFormat, and of these three values only crBack is applied.
      ar >> crText1 >> crText2 >> crBack >> nCode >> dwObject;
      CWxObj* pObject = NULL;
      if (dwObject == 1) {
        CObject* pOb = NULL;
        ar >> pOb;
        // Not deleted when refused: it may be an object read before (a
        // back-reference), which its first owner still holds.
        if (pOb != NULL && !pOb->IsKindOf(RUNTIME_CLASS(CWxObj))) AfxThrowArchiveException(CArchiveException::badClass);
        pObject = (CWxObj*)pOb;
        // A null, or an object the text already holds, is refused.
        CWxObj::TakeLoaded(ar, pObject);
      }
      // Format and background are set before the insertion, so that they are current when the
      // character goes in. In an inline box TakeFormat reformats the whole box each time, so the
      // last record's format is the one that stays.
      TakeFormat(ff);
      SetColor(3, (COLORREF)crBack);
      InsertChar(pObject ? 0 : nCode, pObject);
    }
    ar.Close();
  } catch (CException*) {
    ar.Abort();
    throw;
  }
}

BOOL CTextObj::CopyToDataSource(COleDataSource* pSource, int nOption) {
  (void)nOption;
  // A selection dragged backwards has its end before its start, so the two are put in order here.
  // An empty one offers nothing and returns FALSE.
  const int s = std::min(m_nSelStart, m_nSelEnd), e = std::max(m_nSelStart, m_nSelEnd);
  if (pSource == NULL || s == e) return FALSE;
  CString strText;
  GetText(strText, TRUE);
  HGLOBAL hText = ::GlobalAlloc(GMEM_MOVEABLE, (SIZE_T)strText.GetLength() + 1);
  if (hText == NULL) AfxThrowMemoryException();
  memcpy(::GlobalLock(hText), (LPCSTR)strText, (size_t)strText.GetLength() + 1);
  ::GlobalUnlock(hText);
  // The data source takes over the memory handle and frees it, which is why it is not freed here.
  // The same holds for the block detached from the shared file below; WriteNativeText has closed
  // its archive by then, so that block is complete.
  pSource->CacheGlobalData(CF_TEXT, hText);
  CSharedFile file(GMEM_MOVEABLE | GMEM_SHARE, 4096);
  WriteNativeText(&file, s, e);
  pSource->CacheGlobalData((CLIPFORMAT)ClipFormatNativeText, file.Detach());
  return TRUE;
}

// ---- Template profile ----

CString CTextObj::GetProfileTextValue() {
  CString strText;
  GetText(strText);
  CString strLeft = strText, strMiddle, strRight;
  // Only the first number range becomes a field; without one the whole text stays in strLeft. For
  // "No. 12" with the range 4 to 6 and a mask M, where nothing needs escaping, the value is "No.
  // {{Num,12,M,12,1}}" in quotes.
  if (m_NumberRanges.GetSize() > 0) {
    const TEXT_RANGE range = m_NumberRanges[0];
    // Byte offsets in the CR LF text: every carriage return before the
    // offset gained a line feed.
    auto bytesTo = [&](int nChars) {
      // For "A", a carriage return, "B1" and nChars 3, the characters take 3 bytes and the one
      // return adds 1, so the cut falls at byte 4, just before the "1".
      int nBytes = ByteCountOfChars(nChars);
      for (int i = 0; i < nChars && i < m_nCount; ++i)
        if (GetChar(i) == 13) ++nBytes;
      return nBytes;
    };
    const int r = bytesTo(range.nStart), t = bytesTo(range.nEnd);
    strLeft = strText.Left(r);
    strMiddle = strText.Mid(r, t - r);
    strRight = strText.Mid(t);
    CString strMask = GetNumberMask(range);
    // Escaping comes after the cuts, because r and t count bytes of the unescaped text.
    EscapeFieldText(strMiddle);
    EscapeFieldText(strMask);
    if (!strMiddle.IsEmpty()) strMiddle = "{{Num," + strMiddle + "," + strMask + "," + strMiddle + ",1}}";
  }
  EscapeFieldText(strLeft);
  EscapeFieldText(strRight);
  return "\"" + strLeft + strMiddle + strRight + "\"";
}

BOOL CTextObj::WriteProfile(BOOL bWrite, LPCTSTR lpszPath, LPCTSTR lpszSection, PROFILE_WRITE_CONTEXT* pContext) {
  if (!CWxObj::WriteProfile(bWrite, lpszPath, lpszSection, pContext)) return FALSE;
  if (m_nCount > 0 && !WriteTextKey(lpszSection, "Text", GetProfileTextValue(), lpszPath)) return FALSE;
  const FONT_FORMAT& ff = m_fmtFont;
  CString strFont;
  // The order of the values is the format of the key: face, vertical, bold, italic, underline,
  // strikeout, size in tenths of a point, effect. Bold 12 point Arial in horizontal text starts
  // "Arial,0,1,0,0,0,120,".
  strFont.Format("%s,%d,%d,%d,%d,%d,%d,%d", ff.lf.lfFaceName, m_bVertical ? 1 : 0, ff.IsBold() ? 1 : 0,
                 ff.IsItalic() ? 1 : 0, ff.nUnderline ? 1 : 0, ff.nStrikeOut ? 1 : 0, (int)ff.nPointSize,
                 ff.GetEffectIndex());
  const BOOL bInTable = IsInTable();
  int nControl = 0;
  if (!bInTable) nControl = m_nFrameKind == 3 ? 1 : (m_nFrameKind == 0 && !m_Options.m_bTextShrink) ? 2 : 0;
  int nControl2;
  // The first matching test wins, so the order matters: kind 0 that shrinks without m_bAutoLF
  // gives 0 before IsWrapping is asked. Kind 0 with both options off and no wrapping falls through
  // to 5.
  if (m_nFrameKind == 0 && m_Options.m_bTextShrink && !m_Options.m_bAutoLF)
    nControl2 = 0;
  else if (IsWrapping())
    nControl2 = 1;
  else if (m_Options.m_bAutoLF)
    nControl2 = 2;
  else
    nControl2 = m_nFrameKind == 2 ? 3 : m_nFrameKind == 3 ? 4 : 5;
  const struct {
    LPCTSTR pszKey;
    CString strValue;
  } keys[] = {{"Font", strFont},
              {"Alignment", TextInt(m_nHAlign)},
              {"TextControl", TextInt(nControl)},
              {"TextControl2", TextInt(nControl2)},
              {"CharInterval", TextInt(m_nCharPitch)},
              {"LineInterval", TextInt(m_nLinePitch)},
              {"Rotate", TextInt(m_nAngle)},
              {"VerticalAlignment", TextInt(m_nVAlign)}};
  for (const auto& k : keys)
    if (!WriteTextKey(lpszSection, k.pszKey, k.strValue, lpszPath)) return FALSE;
  return TRUE;
}

BOOL CTextObj::IsInTable() const {
  // The table keeps its cells' texts with itself as their owner; tables
  // come in a later layer of this model, so the owner is known by class
  // name.
  return m_pOwner != NULL && strcmp(m_pOwner->GetRuntimeClass()->m_lpszClassName, "CTableObj") == 0;
}

// ---- Pasting ----

void CTextObj::TakeImportFont() {
  CFontPanel* pPanel = GetFontPanel();
  if (pPanel == NULL) return;
  FONT_FORMAT import;
  pPanel->GetImportFont(import);
  FONT_FORMAT& ff = m_fmtFont;
  // In automatic mode the object keeps its own style, face and size. Otherwise each of the three
  // is taken from the import font unless its own automatic flag is set. The minimum size below
  // applies in either case.
  if (!pPanel->m_nAutoMode) {
    if (!pPanel->m_bAutoStyle) {
      ff.lf.lfItalic = import.lf.lfItalic;
      ff.lf.lfWeight = import.lf.lfWeight;
    }
    if (!pPanel->m_bAutoFont) memcpy(ff.lf.lfFaceName, import.lf.lfFaceName, sizeof(ff.lf.lfFaceName));
    if (!pPanel->m_bAutoSize) ff.SetSize(import.nPointSize);
  }
  ff.Validate();
  if (ff.nPointSize < pPanel->m_nMinimumPoint) ff.SetSize(pPanel->m_nMinimumPoint);
}

BOOL CTextObj::PasteAnsiText(COleDataObject* pData) {
  HGLOBAL h = pData ? pData->GetGlobalData(CF_TEXT) : NULL;
  if (h == NULL) return FALSE;
  const SIZE_T cb = ::GlobalSize(h);
  const char* p = (const char*)::GlobalLock(h);
  // The text ends at its NUL or at the block's end, whichever comes first.
  CString strText = p ? CString(p, (int)strnlen(p, cb)) : CString();
  ::GlobalUnlock(h);
  ::GlobalFree(h);
  // SetContentFromData has already cleared m_bPlaceholder when it calls here, so on that path the
  // import font is taken whenever the text is not being edited.
  if (!m_bEditing && !m_bPlaceholder) TakeImportFont();
  SetText(strText, TRUE);
  return TRUE;
}

BOOL CTextObj::PasteUnicodeText(COleDataObject* pData) {
  HGLOBAL h = pData ? pData->GetGlobalData(CF_UNICODETEXT) : NULL;
  if (h == NULL) return FALSE;
  const SIZE_T cch = ::GlobalSize(h) / sizeof(WCHAR);
  const WCHAR* p = (const WCHAR*)::GlobalLock(h);
  int n = 0;
  while (p && (SIZE_T)n < cch && p[n]) ++n;
  // The length is passed because the block need not end in a NUL. The result is freed with free,
  // and a NULL result leaves the text as it was.
  LPSTR psz = WideToAnsi(p ? p : L"", n);
  ::GlobalUnlock(h);
  ::GlobalFree(h);
  if (psz == NULL) return FALSE;
  const CString strText(psz);
  free(psz);
  if (!m_bEditing && !m_bPlaceholder) TakeImportFont();
  SetText(strText, TRUE);
  return TRUE;
}

BOOL CTextObj::PasteNativeText(COleDataObject* pData) {
  // GetFileData hands over a file that the caller must delete, so it is deleted both after reading
  // and before an exception is passed on.
  CFile* pFile = pData ? pData->GetFileData((CLIPFORMAT)ClipFormatNativeText) : NULL;
  if (pFile == NULL) return FALSE;
  try {
    ReadNativeText(pFile);
  } catch (CException*) {
    delete pFile;
    throw;
  }
  delete pFile;
  return TRUE;
}

BOOL CTextObj::SetContentFromData(COleDataObject* pData, CLIPFORMAT cf, int nOption) {
  if (IsLocked()) return FALSE;
  const INT32 bAvoid = m_Options.m_bAvoidImages;
  // Picture avoidance is off while the content changes and is laid out, so lines run the full
  // width. The returns below this point put the saved value back, and a new one must do the same.
  m_Options.m_bAvoidImages = 0;
  if (m_bPlaceholder) {
    // DeleteChars(0) removes the selection, so the whole placeholder is selected first.
    m_nSelStart = 0;
    m_nSelEnd = m_nCount;
    DeleteChars(0);
    m_bPlaceholder = FALSE;
  }
  BOOL bTaken = FALSE, bAnsi = FALSE;
  if (pData != NULL) {
    if ((cf == CF_TEXT || cf == 13) && pData->IsDataAvailable(CF_UNICODETEXT)) {
      // Unicode is preferred even when CF_TEXT was asked for. bAnsi stays FALSE here, so the
      // layout at the end runs in shrink mode too.
      bTaken = PasteUnicodeText(pData);
    } else if (cf == CF_TEXT && pData->IsDataAvailable(CF_TEXT)) {
      bTaken = bAnsi = PasteAnsiText(pData);
    } else if ((cf == CF_DIB || cf == CF_BITMAP) && m_bEditing) {
      // While the text is edited the picture goes in at the caret as an
      // inline picture of its own.
      CBitmapObj* pPicture = new CBitmapObj(m_rect);
      pPicture->SetDocument(m_pDocument);
      if (!pPicture->SetContentFromData(pData, cf, nOption)) {
        pPicture->Delete();
        m_Options.m_bAvoidImages = bAvoid;
        return FALSE;
      }
      Invalidate(NULL);
      InsertChar(0, pPicture);
      bTaken = TRUE;
    } else if (cf == CF_DIB || cf == CF_BITMAP) {
      // Pictures go to the attached and inline objects that take them.
      for (int pass = 0; pass < 2 && !(bTaken && nOption < 2); ++pass) {
        CObList& list = m_Attached;
        if (pass == 0) {
          // With nOption below 2 the first object that takes the picture ends both passes. With 2
          // or more, the attached objects and then the willing inline ones are each offered it,
          // and one taker is enough for success.
          for (POSITION pos = list.GetHeadPosition(); pos && !(bTaken && nOption < 2);)
            bTaken |= ((CWxObj*)list.GetNext(pos))->SetContentFromData(pData, cf, nOption);
        } else {
          for (POSITION pos = m_Pieces.GetHeadPosition(); pos && !(bTaken && nOption < 2);) {
            CWxObj* pObj = ((CWxString*)m_Pieces.GetNext(pos))->m_pObject;
            if (pObj && pObj->QueryInfo(27, MAKELPARAM(cf, nOption), NULL) > 0)
              bTaken |= pObj->SetContentFromData(pData, cf, nOption);
          }
        }
      }
    } else if (pData->IsDataAvailable((CLIPFORMAT)ClipFormatNativeText)) {
      bTaken = PasteNativeText(pData);
    } else if (pData->IsDataAvailable(CF_TEXT)) {
      bTaken = bAnsi = PasteAnsiText(pData);
    }
    if (!bTaken) {
      m_Options.m_bAvoidImages = bAvoid;
      return FALSE;
    }
  } else {
    // Without data the object shows its display name as a placeholder, which the next content
    // replaces.
    SetText(GetDisplayName(), FALSE);
    m_bPlaceholder = TRUE;
    m_nCaret = m_nSelStart = m_nSelEnd = 0;
  }
  if (!m_bEditing) m_bNotified = TRUE;
  Invalidate(NULL);
  if (!(bAnsi && IsShrinkMode())) {
    CWxObj* pOwner = m_pOwner;
    m_pOwner = NULL;
    Layout(TRUE, 0, TRUE);
    m_pOwner = pOwner;
  }
  m_Options.m_bAvoidImages = bAvoid;
  Invalidate(NULL);
  RequestStatusRefresh();
  return TRUE;
}
