// Inline text boxes (a run of characters held as one upright object inside
// the text) and symbols dropped into a text.
#include <algorithm>
#include <vector>

#include "editor/document/WxDoc.h"
#include "editor/objects/shapes/SymbolObj.h"
#include "editor/text/TextObj.h"

void CTextObj::PresetInlineBox() {
  m_Options.m_bTextShrink = 0;
  m_Options.m_bAutoLF = 0;
  m_bInlineBox = TRUE;
  // Kind 3 together with m_bFrameFollowsText makes Layout set the frame to the text plus the pen
  // margin, and with m_bAutoLF off the box never reaches FlowLayout.
  m_bFrameFollowsText = TRUE;
  m_nHAlign = 1;
  m_nFrameKind = 3;
  m_logpen.lopnStyle = 5;
  m_logpen.lopnWidth.x = m_logpen.lopnWidth.y = 5;
  m_logpen.lopnColor = 0;
  m_logbrush.lbStyle = 1;
  m_logbrush.lbColor = 0;
  m_logbrush.lbHatch = 0;
}

void CTextObj::SetPiecesUpright(BOOL bOn) {
  for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
    CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
    p->m_bNoVerticalFace = bOn;
    p->SetVertical(m_bVertical && !bOn);
  }
}

COLORREF CTextObj::TakeFormat(const FONT_FORMAT& ff) {
  const COLORREF cr = SetFontFormat(ff);
  if (!m_bInlineBox) return cr;
  // A box shows one format throughout: its characters follow the new one.
  SetAllFormats(NULL, ff);
  Layout(TRUE, 0, TRUE);
  return 0;
}

BOOL CTextObj::ToggleInlineBox() {
  if (IsLocked()) return FALSE;
  const int s = std::min(m_nSelStart, m_nSelEnd), e = std::max(m_nSelStart, m_nSelEnd);
  std::vector<int> boxes;
  for (int i = s; i < e; ++i) {
    int nOffset;
    CWxString* p = GetPiece(FindPiece(i, &nOffset));
    if (p != NULL && p->m_pObject != NULL && p->GetAt(nOffset) == 0 &&
        p->m_pObject->IsKindOf(RUNTIME_CLASS(CTextObj)) && ((CTextObj*)p->m_pObject)->m_bInlineBox)
      boxes.push_back(i);
  }
  if (!boxes.empty()) {
    // From the last box back, so that the earlier indexes stay.
    int nEnd = e;
    // With the selection 2 to 6 and a box at 3 holding 4 characters, the characters go in at 3,
    // the box's own character moves to 7 and is deleted there, and the end becomes 6 + 4 - 1 = 9.
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
      int nOffset;
      CWxString* p = GetPiece(FindPiece(*it, &nOffset));
      CTextObj* pBox = (CTextObj*)p->m_pObject;
      pBox->SetPiecesUpright(FALSE);
      SetCaret(NULL, *it);
      const int n = CopyCharsFrom(pBox, 1);
      // The box's own character now follows what it gave back.
      SetCaret(NULL, *it + n);
      DeleteChars(1);
      nEnd += n - 1;
    }
    m_nSelStart = s;
    m_nSelEnd = m_nCaret = nEnd;
    Layout(TRUE, 0, TRUE);
    if (m_pOwner) m_pOwner->QueryInfo(6, 0, this);
    return FALSE;
  }
  if (s == e) return FALSE;
  const int nSize = std::max(1, GetCurrentSize());
  CTextObj* pBox = new CTextObj(RECT{0, 0, 0, nSize});
  pBox->CopyAttributes(this, (DWORD)-1);
  pBox->PresetInlineBox();
  pBox->m_bVertical = FALSE;
  pBox->SetCaret(NULL, 0);
  const FONT_FORMAT saved = m_fmtFont;
  for (int i = s; i < e; ++i) {
    int nOffset;
    CWxString* p = GetPiece(FindPiece(i, &nOffset));
    // An object in the selection ends the attempt. The text itself is still unchanged, since the
    // selection is deleted only after all its characters have been copied into the box.
    if (p == NULL || (p->m_pObject != NULL && p->GetAt(nOffset) == 0)) {
      // Only characters go into a box.
      delete pBox;
      return FALSE;
    }
    pBox->m_fmtFont = p->m_Format;
    pBox->InsertChar(p->GetAt(nOffset), NULL);
  }
  pBox->Layout(TRUE, 1, TRUE);
  pBox->m_bFrameFollowsText = FALSE;
  pBox->SetPiecesUpright(TRUE);
  DeleteChars(0);
  // InsertChar works with the current format, so the one from before the deletion is put back
  // before the box goes in.
  m_fmtFont = saved;
  InsertChar(0, pBox);
  Layout(TRUE, 0, TRUE);
  Layout(TRUE, 0, TRUE);
  if (m_pOwner) m_pOwner->QueryInfo(6, 0, this);
  return TRUE;
}

int CTextObj::DropSymbol(CSymbolObj* pSymbol) {
  if (pSymbol == NULL) return 0;
  return DropSymbol(pSymbol->m_strFontName, (WORD)(pSymbol->m_nCode & 0xFF));
}

int CTextObj::DropSymbol(LPCTSTR lpszFace, WORD nCode) {
  // Code 0 marks an object's place in the text, so it cannot be dropped as a symbol. The overload
  // above keeps the low byte of the code, so 0x141 arrives as 0x41.
  if (IsLocked() || lpszFace == NULL || nCode == 0) return 0;
  const FONT_FORMAT saved = m_fmtFont;
  // The symbol font is current for this one insertion and the saved format returns after it. The
  // current size is then taken from the character left of the caret.
  m_fmtFont.lf.lfCharSet = SYMBOL_CHARSET;
  m_fmtFont.lf.lfPitchAndFamily = 0;
  lstrcpynA(m_fmtFont.lf.lfFaceName, lpszFace, LF_FACESIZE);
  lstrcpynA(m_fmtFont.szFullName, lpszFace, sizeof(m_fmtFont.szFullName));
  InsertChar(nCode, NULL);
  Layout(TRUE, 0, TRUE);
  m_fmtFont = saved;
  Invalidate(NULL);
  if (m_pDocument) m_pDocument->SetModifiedFlag(TRUE);
  if (m_pOwner) m_pOwner->QueryInfo(6, 0, this);
  int nOffset;
  CWxString* p = m_nCaret > 0 ? GetPiece(FindPiece(m_nCaret - 1, &nOffset)) : NULL;
  if (p != NULL) SetCurrentSize(p->m_Format.nPointSize);
  return 0;
}
