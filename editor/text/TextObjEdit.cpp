// Changing a text object's characters, caret, selection and character
// formats: inserting and overwriting with the Thai combining rules,
// deleting, caret moves by the keys of each writing angle, replacing the
// whole text, restyling a range, and the size taken from the print area.
#include <algorithm>

#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/text/FontList.h"
#include "editor/text/FontPanel.h"
#include "editor/text/TextEnvironment.h"
#include "editor/text/TextGdi.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextObjGeom.h"

// Read by InsertChar: when set, a plain character replaces the one at the caret. Objects, a typed
// 13 and a caret standing on a 13 or at the text end still insert.
BOOL g_bTextOverwrite = FALSE;
BOOL g_bNewUndoStep = TRUE;

namespace {

BOOL IsThaiToneCode(WORD c) { return c >= 232 && c <= 236; }
BOOL IsThaiAboveBelowCode(WORD c) { return c == 209 || (c >= 212 && c <= 217); }
// The marks refused at a line start: tone marks 232..236 and vowels above
// and below.
BOOL IsThaiMarkCode(WORD c) { return IsThaiToneCode(c) || IsThaiAboveBelowCode(c); }

// The largest text a typed or set text may grow to.
const int kTextEditMaxChars = 32767;

}  // namespace

// ---- Character classes ----

BOOL CTextObj::IsWordBreakChar(WORD c) {
  // Codes outside this list, digits and hyphens included, count as parts of a word, so the Ctrl
  // moves in MoveCaret run across them.
  switch (c) {
    case ' ':
    case ',':
    case '(':
    case ')':
    case '.':
    case 10:
    case 13:
    case '\'':
    case '"':
    case '{':
    case '}':
      return TRUE;
  }
  return FALSE;
}

BOOL CTextObj::IsLocked() const { return (m_dwFlags & WXOBJ_LOCKED) != 0; }

// Vertical text reports no marks, so the caret and DeleteChars then treat each code as a character
// of its own. An index without a piece also gives FALSE.
BOOL CTextObj::IsThaiMarkAt(int i) const {
  if (m_bVertical) return FALSE;
  int nOffset;
  const int n = FindPiece(i, &nOffset);
  CWxString* p = n < 0 ? NULL : GetPiece(n);
  return p != NULL && p->GetThaiMarkKind(nOffset) != 0;
}

// Only hard starts count: index 0, or the place after a 13 or a 0 code. The start of a wrapped
// line does not; IsSoftLineEndBefore covers that case.
BOOL CTextObj::IsLineStartIndex(int i) const {
  if (i <= 0) return TRUE;
  const WORD c = GetChar(i - 1);
  return c == 13 || c == 0;
}

// Refuses mark sequences that cannot stand together, for character set 222 only. After 232 at
// index 3 a typed 233 is refused, while 232 after 209 passes the pair tests and is left to the
// piece's rule.
BOOL CTextObj::CanInsertChar(int nIndex, WORD nCode) {
  if (m_fmtFont.lf.lfCharSet != 222) return TRUE;
  int nOffset = 0;
  const int n = FindPiece(std::min(nIndex, (int)m_nCount - 1), &nOffset);
  if ((IsLineStartIndex(nIndex) || n < 0) && IsThaiMarkCode(nCode)) return FALSE;
  const WORD cPrev = nIndex >= 1 ? GetChar(nIndex - 1) : 0;
  if (nIndex >= 2 && cPrev >= 231 && cPrev <= 236 && nCode >= 231 && nCode <= 236) return FALSE;
  if (nIndex >= 2 && IsThaiAboveBelowCode(cPrev) && IsThaiAboveBelowCode(nCode)) return FALSE;
  if (nIndex >= 1 && (cPrev == 208 || cPrev == 210 || (cPrev >= 224 && cPrev <= 228)) && IsThaiMarkCode(nCode))
    return FALSE;
  if (n < 0) return TRUE;
  // The piece's own rule sees the characters of the piece before the index.
  int nPieceOffset = 0;
  // The offset of the character before the index, plus one, is the insertion place inside its
  // piece. For index 5 and a piece starting at 3, character 4 has offset 1, so the rule is asked
  // about place 2.
  const int nPiece = nIndex > 0 ? FindPiece(nIndex - 1, &nPieceOffset) : FindPiece(0, &nPieceOffset);
  CWxString* p = GetPiece(nPiece);
  if (p == NULL) return TRUE;
  return CWxString::IsThaiInputAllowed(*p, nIndex > 0 ? nPieceOffset + 1 : 0, nCode);
}

// A missing piece or one holding an object counts as different, which makes InsertChar open a new
// piece instead of adding to it.
BOOL CTextObj::FormatDiffersAt(int i) const {
  int nOffset;
  const int n = i < m_nCount ? FindPiece(i, &nOffset) : -1;
  CWxString* p = n < 0 ? NULL : GetPiece(n);
  if (p == NULL || p->m_pObject != NULL) return TRUE;
  return FormatsDiffer(m_fmtFont, p->m_Format);
}

// ---- Inserting and deleting ----

void CTextObj::InsertChar(WORD nCode, CWxObj* pObject) {
  // A refused object is deleted here, so the caller must not use pObject after the call.
  if (IsLocked() || !CanInsertChar(m_nCaret, nCode)) {
    delete pObject;
    return;
  }
  // Selecting the whole placeholder lets the DeleteChars(0) below remove it, so the first typed
  // character replaces it.
  if (m_bPlaceholder) {
    m_nSelStart = 0;
    m_nSelEnd = m_nCount;
  }
  DeleteChars(0);
  m_bPlaceholder = FALSE;
  m_bUserFrame = FALSE;
  const int c = std::max(0, std::min((int)m_nCaret, (int)m_nCount));

  // Overwrite replaces the character at the caret, but never a line end.
  if (pObject == NULL && g_bTextOverwrite && m_nCount > 0 && c < m_nCount && nCode != 13 && GetChar(c) != 13) {
    // Count and number ranges stay unchanged, hence the return before the shifting at the end of
    // the method.
    SetCharAt(c, nCode);
    m_nCaret = m_nSelStart = m_nSelEnd = c + 1;
    return;
  }

  WORD code = pObject ? 0 : nCode;
  if (pObject != NULL) {
    pObject->SetDocument(m_pDocument);
    pObject->m_pOwner = this;
  }
  // At a line start the new character joins the piece that follows; elsewhere it joins the piece
  // of the character before it, and so takes that format when the two agree.
  if (IsLineStartIndex(c)) {
    int nOffset = 0;
    const int n = c < m_nCount ? FindPiece(c, &nOffset) : -1;
    if (n < 0 || FormatDiffersAt(c) || nCode == 13 || pObject != NULL) {
      CWxString* pNew = pObject ? new CWxString(pObject) : new CWxString(m_fmtFont);
      if (pObject) pNew->SetFontFormat(m_fmtFont);
      PreparePiece(pNew);
      if (!pObject) pNew->InsertChars(0, &code, 1);
      // Passing n - 1 places the new piece ahead of piece n, with -1 for the front. Without a
      // following piece it goes behind the last one.
      InsertPieceAfter(n < 0 ? GetPieceCount() - 1 : n - 1, pNew);
    } else {
      GetPiece(n)->InsertChars(0, &code, 1);
    }
  } else {
    int nOffset = 0;
    int n = FindPiece(c - 1, &nOffset);
    // Here c is at least 1, so a failed search means that the pieces and m_nCount disagree.
    if (n < 0) AfxThrowInvalidArgException();
    CWxString* p = GetPiece(n);
    if (FormatDiffersAt(c - 1) || pObject != NULL) {
      // Opens a gap right behind the preceding character: with offset 1 in a piece of 5, the parts
      // are 2 and 3 long and the new piece goes between them.
      if (nOffset + 1 < p->GetSize()) SplitPiece(n, nOffset + 1);
      CWxString* pNew = pObject ? new CWxString(pObject) : new CWxString(m_fmtFont);
      if (pObject) pNew->SetFontFormat(m_fmtFont);
      PreparePiece(pNew);
      if (!pObject) pNew->InsertChars(0, &code, 1);
      InsertPieceAfter(n, pNew);
    } else {
      p->InsertChars(nOffset + 1, &code, 1);
      // A 13 must end its piece. It now sits at nOffset + 1, so whatever follows it is split off.
      if (nCode == 13 && nOffset + 2 < p->GetSize()) SplitPiece(n, nOffset + 2);
    }
  }
  // Number ranges follow the text. For a range 2 to 5, inserting at 2 moves it to 3 to 6, while
  // inserting at 3 or at 5 stretches it to 2 to 6.
  for (INT_PTR i = 0; i < m_NumberRanges.GetSize(); ++i) {
    TEXT_RANGE& r = m_NumberRanges[i];
    if (r.nStart >= c) {
      ++r.nStart;
      ++r.nEnd;
    } else if (r.nEnd >= c) {
      ++r.nEnd;
    }
  }
  ++m_nCount;
  m_nCaret = m_nSelStart = m_nSelEnd = c + 1;
}

// Removes the selection if there is one, whatever n says; otherwise n characters after the caret,
// or -n before it. FALSE means nothing changed. Undo, layout and redrawing are left to the caller.
BOOL CTextObj::DeleteChars(int n) {
  if (IsLocked()) return FALSE;
  int s, e;
  if (m_nSelStart != m_nSelEnd) {
    s = std::min(m_nSelStart, m_nSelEnd);
    e = std::max(m_nSelStart, m_nSelEnd);
  } else if (n > 0) {
    // Marks behind the deleted characters go with them, since they would otherwise hang on the
    // wrong base. With caret 4, n 1 and marks at 5 and 6, e grows from 5 to 7. Deleting backwards
    // does not widen the range, so a mark can be removed alone.
    s = m_nCaret;
    e = m_nCaret + n;
    if (e > m_nCount) return FALSE;
    while (e < m_nCount && IsThaiMarkAt(e)) ++e;
  } else if (n < 0) {
    s = m_nCaret + n;
    e = m_nCaret;
  } else {
    return FALSE;
  }
  if (s < 0 || e > m_nCount || s >= e) return FALSE;
  // From the last piece backwards, each piece loses its part of the range.
  int nStart = 0;
  // Start indexes are taken before anything is removed, and the walk runs backwards so that
  // removing a piece leaves lower list positions valid. With pieces of 4, 3 and 5, deleting 2 to 8
  // takes one character from the third, the whole second and two from the first.
  std::vector<int> starts;
  for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
    starts.push_back(nStart);
    nStart += (int)((CWxString*)m_Pieces.GetNext(pos))->GetSize();
  }
  for (int k = (int)starts.size() - 1; k >= 0; --k) {
    POSITION pos = m_Pieces.FindIndex(k);
    CWxString* p = (CWxString*)m_Pieces.GetAt(pos);
    const int a = std::max(s, starts[k]), b = std::min(e, starts[k] + (int)p->GetSize());
    if (a >= b) continue;
    p->RemoveChars(a - starts[k], b - a);
    if (p->GetSize() == 0) {
      m_Pieces.RemoveAt(pos);
      delete p;
    }
  }
  const int nDeleted = e - s;
  for (INT_PTR i = m_NumberRanges.GetSize() - 1; i >= 0; --i) {
    TEXT_RANGE& r = m_NumberRanges[i];
    // An edge behind the deleted part moves down, one inside it falls back to s. Deleting 4 to 7
    // turns a range 5 to 10 into 4 to 7, and a range 5 to 6 collapses and is dropped.
    for (INT32* pEdge : {&r.nStart, &r.nEnd}) {
      if (*pEdge >= e)
        *pEdge -= nDeleted;
      else if (*pEdge > s)
        *pEdge = s;
    }
    if (r.nStart >= r.nEnd) m_NumberRanges.RemoveAt(i);
  }
  m_nCaret = m_nSelStart = m_nSelEnd = s;
  m_nCount -= nDeleted;
  m_bPlaceholder = FALSE;
  MergePieces();
  return TRUE;
}

void CTextObj::DeleteSelection() {
  // Undo is recorded while the characters are still there. The area is invalidated before and
  // after the layout because the text may cover a different one afterwards.
  if (m_pDocument) m_pDocument->RecordUndo(this, 7, 1208);
  Invalidate(NULL);
  DeleteChars(0);
  Layout(TRUE, 0, TRUE);
  Invalidate(NULL);
  g_bNewUndoStep = TRUE;
}

// Mode 0 replaces the whole text; other modes replace the selection or insert at the caret. A null
// pointer acts as an empty text.
void CTextObj::SetText(LPCTSTR lpszText, int nMode) {
  if (IsLocked()) return;
  if (m_pField == NULL) m_bFromStyle = 0;
  // EnsureDoubleByteFont may change the current format, so it is kept here and put back after the
  // last character.
  const FONT_FORMAT saved = m_fmtFont;
  const CString s(lpszText ? lpszText : "");
  const UINT nCodePage = GetAppCodePage();
  BOOL bLead = FALSE;
  for (int i = 0; i < s.GetLength() && !bLead; ++i) bLead = ::IsDBCSLeadByteEx(nCodePage, (BYTE)s[i]);
  // Text the input method composes, or double-byte text, needs a face
  // with those characters.
  if (bLead || IsTextImeOpen()) EnsureDoubleByteFont();
  if (!nMode) {
    m_nSelStart = 0;
    m_nSelEnd = m_nCount;
  }
  DeleteChars(0);
  const BYTE* p = (const BYTE*)(LPCSTR)s;
  while (*p && m_nCount <= kTextEditMaxChars) {
    WORD c = *p++;
    // The test of *p keeps a lead byte at the very end from swallowing the terminator. Bytes 0x82
    // 0xA0 become the single code 0x82A0.
    if (::IsDBCSLeadByteEx(nCodePage, (BYTE)c) && *p) {
      c = (WORD)(c << 8 | *p++);
    } else if (c == 10) {
      // The pairs 10 13 and 13 10, as well as either code alone, end up as one 13, the only line
      // end the pieces use.
      c = 13;
      if (*p == 13) ++p;
    } else if (c == 13) {
      if (*p == 10) ++p;
    } else if (c <= 9) {
      c = ' ';
    }
    InsertChar(c, NULL);
  }
  m_fmtFont = saved;
  m_bMerged = 1;
  // When the text is not being edited, this spreads the restored format over all of it.
  // Double-byte pieces keep their face if that format lacks such characters, and take only size,
  // effect, underline and strike-out.
  ApplyAttributesToRange(0x100, 0, NULL);
  Layout(TRUE, 0, TRUE);
  RequestStatusRefresh();
  m_bFrameFollowsText = FALSE;
}

void CTextObj::InsertString(LPCSTR lpsz) {
  if (IsLocked() || lpsz == NULL) return;
  // Clearing the flag first keeps InsertChar from selecting and deleting the existing text.
  m_bPlaceholder = FALSE;
  m_bUserFrame = FALSE;
  const FONT_FORMAT saved = m_fmtFont;
  m_nSelStart = m_nSelEnd = m_nCount;
  const UINT nCodePage = GetAppCodePage();
  BOOL bFontSet = FALSE;
  for (const BYTE* p = (const BYTE*)lpsz; *p && m_nCount <= kTextEditMaxChars;) {
    WORD c = *p++;
    if (c == 10) continue;
    if (g_bMultiByteMode && ::IsDBCSLeadByteEx(nCodePage, (BYTE)c) && *p) {
      // The face changes only at the first double-byte character, so the single-byte text before
      // it keeps the original format.
      if (!bFontSet) EnsureDoubleByteFont();
      bFontSet = TRUE;
      c = (WORD)(c << 8 | *p++);
    }
    // An empty selection at the caret makes the DeleteChars(0) inside InsertChar remove nothing.
    m_nSelStart = m_nSelEnd = m_nCaret;
    InsertChar(c, NULL);
  }
  m_fmtFont = saved;
  Layout(TRUE, 3, FALSE);
  RequestStatusRefresh();
}

// Switches the current format to a double-byte face but keeps its width, weight, slant and size.
// If the offered format has no such characters, the present one is used with its fallback. Callers
// that need the old format must save it first.
void CTextObj::EnsureDoubleByteFont() {
  if (IsMultiByteCharSet(m_fmtFont) == 2) return;
  FONT_FORMAT ff;
  GetMultiByteFormat(ff);
  if (IsMultiByteCharSet(ff) != 2) {
    ff = m_fmtFont;
    ff.UseUnicodeFallback();
  }
  ff.lf.lfWidth = m_fmtFont.lf.lfWidth;
  ff.lf.lfWeight = m_fmtFont.lf.lfWeight;
  ff.lf.lfItalic = m_fmtFont.lf.lfItalic;
  ff.SetSize(m_fmtFont.nPointSize);
  m_fmtFont = ff;
  // New texts start in the same double-byte face.
  GetFontPanel()->SetDefaultFormat(ff);
}

// ---- Caret and selection ----

void CTextObj::SetCaret(CDC* pDC, int n) {
  // The mark is cleared while the members still describe the old selection.
  if (pDC) ClearSelectionMark(pDC);
  m_nCaret = m_nSelStart = m_nSelEnd = std::max(0, std::min(n, (int)m_nCount));
}

// Returns the new caret index, or 0 for an empty or placeholder text. A key not handled here
// leaves caret and selection alone.
int CTextObj::MoveCaret(CDC* pDC, UINT nKey, BOOL bShift, BOOL bCtrl) {
  if (m_nCount == 0 || m_bPlaceholder) return 0;
  bShift = bShift || ::GetKeyState(VK_SHIFT) < 0;
  bCtrl = bCtrl || ::GetKeyState(VK_CONTROL) < 0;
  // The arrow keys turn with the writing angle: 0 previous character,
  // 1 line up, 2 next character, 3 line down.
  const int d = GetWritingAngle();
  // Each quarter turn shifts the meanings by one. At 90, left gives (0 + 4 - 1) % 4 = 3, line
  // down, and up gives 0, previous character. Adding 4 keeps the remainder from going negative.
  const int nTurn = d / 90;
  int nMove = -1;
  switch (nKey) {
    case VK_LEFT:
      nMove = (0 + 4 - nTurn) % 4;
      break;
    case VK_UP:
      nMove = (1 + 4 - nTurn) % 4;
      break;
    case VK_RIGHT:
      nMove = (2 + 4 - nTurn) % 4;
      break;
    case VK_DOWN:
      nMove = (3 + 4 - nTurn) % 4;
      break;
  }
  int n = m_nCaret;
  if (nMove == 0) {
    // Ctrl lands on word starts in both directions: in "ab, cd" going back from 6 and going
    // forward from 0 both end at 4.
    if (bCtrl) {
      while (n > 0 && IsWordBreakChar(GetChar(n - 1))) --n;
      while (n > 0 && !IsWordBreakChar(GetChar(n - 1))) --n;
    } else {
      // The caret must not stop between a base character and its marks. With a base at 4 and marks
      // at 5 and 6, one step back from 7 passes 6 and 5 and ends at 4.
      n = std::max(0, n - 1);
      while (n > 0 && IsThaiMarkAt(n)) --n;
    }
  } else if (nMove == 2) {
    if (bCtrl) {
      while (n < m_nCount && !IsWordBreakChar(GetChar(n))) ++n;
      while (n < m_nCount && IsWordBreakChar(GetChar(n))) ++n;
    } else {
      n = std::min((int)m_nCount, n + 1);
      while (n < m_nCount && IsThaiMarkAt(n)) ++n;
    }
  } else if (nMove == 1 || nMove == 3) {
    CTextMeasureDC mdc;
    CDC* pMeasure = pDC ? pDC : mdc.Get();
    SIZE size;
    POINT pt;
    GetCaretRect(pMeasure, size, pt, n);
    // The caret box is size.cx x size.cy at pt; step 2 units beyond its
    // edge across the lines.
    const int nStep = nMove == 1 ? -1 : 1;
    switch (d) {
      // Line up lies towards larger x at 90 and larger y at 180, the reverse of 270 and 0. A caret
      // box at x 100, 20 wide, probes x 122 for line up and 98 for line down.
      case 90:
        pt.x = nStep < 0 ? pt.x + size.cx + 2 : pt.x - 2;
        pt.y += size.cy / 2;
        break;
      case 180:
        pt.y = nStep < 0 ? pt.y + size.cy + 2 : pt.y - 2;
        pt.x += size.cx / 2;
        break;
      case 270:
        pt.x = nStep < 0 ? pt.x - 2 : pt.x + size.cx + 2;
        pt.y += size.cy / 2;
        break;
      default:
        pt.y = nStep < 0 ? pt.y - 2 : pt.y + size.cy + 2;
        pt.x += size.cx / 2;
        break;
    }
    n = CharIndexFromPoint(pMeasure, pt.x, pt.y);
  } else if (nKey == VK_HOME) {
    if (bCtrl) {
      n = 0;
    } else {
      while (n > 0 && GetChar(n - 1) != 13 && !IsSoftLineEndBefore(n)) --n;
    }
  } else if (nKey == VK_END) {
    if (bCtrl) {
      n = m_nCount;
    } else {
      while (n < m_nCount && GetChar(n) != 13 && !IsSoftLineEndBefore(n + 1)) ++n;
      // The loop stops on the last character of a wrapped line, so one more step puts the caret
      // behind it. Before a 13 the caret stays in front.
      if (n < m_nCount && GetChar(n) != 13) ++n;
    }
  } else {
    return m_nCaret;
  }
  n = std::max(0, std::min(n, (int)m_nCount));
  if (bShift) {
    // Only the stretch between the old and new ends is inverted, so this must come before
    // m_nSelEnd changes. m_nSelStart stays as the anchor and may end up larger than m_nSelEnd.
    if (pDC) InvertRange(pDC, m_nSelEnd, n);
    m_nSelEnd = n;
    m_nCaret = n;
  } else {
    if (pDC) ClearSelectionMark(pDC);
    m_nCaret = m_nSelStart = m_nSelEnd = n;
  }
  return n;
}

// A wrapped line ends where the character before i is the last of its piece and that piece carries
// a break flag. Line ends made by a 13 are tested separately by the callers.
BOOL CTextObj::IsSoftLineEndBefore(int i) const {
  if (i <= 0 || i > m_nCount) return FALSE;
  int nOffset;
  const int n = FindPiece(i - 1, &nOffset);
  CWxString* p = n < 0 ? NULL : GetPiece(n);
  return p != NULL && nOffset + 1 == p->GetSize() && (p->m_bSoftBreak || p->m_bBreakAfter);
}

// ---- Formats ----

void CTextObj::ApplyAttributesToRange(DWORD dwMask, DWORD dwDetail, CObject* pSource) {
  int s = 0, e = m_nCount;
  // While editing, only the selection is restyled, and an empty one changes nothing; otherwise the
  // whole text is.
  if (m_bEditing) {
    s = std::min(m_nSelStart, m_nSelEnd);
    e = std::max(m_nSelStart, m_nSelEnd);
    if (s == e) return;
  }
  if (m_fmtFont.nPointSize < 0) m_fmtFont.SetSize(110);
  // Splitting and merging leave character indexes as they are, so these values are still valid
  // when put back at the end.
  const int nCaret = m_nCaret, nSelStart = m_nSelStart, nSelEnd = m_nSelEnd;
  // Pieces split at the range ends and between single- and double-byte
  // neighbours inside it.
  int nOffset;
  int n = FindPiece(s, &nOffset);
  // Selecting 3 to 7 in a piece of 10 gives parts of 3, 4 and 3. The end is looked up only after
  // the first split, because that split renumbers the pieces.
  if (n >= 0 && nOffset > 0) SplitPiece(n, nOffset);
  n = e < m_nCount ? FindPiece(e, &nOffset) : -1;
  if (n >= 0 && nOffset > 0) SplitPiece(n, nOffset);
  // The loop below judges a piece by its first character alone, so single- and double-byte
  // characters must not share one.
  for (int i = s + 1; i < e; ++i) {
    const WORD a = GetChar(i - 1), b = GetChar(i);
    if ((a > 255) == (b > 255) || a == 0 || b == 0) continue;
    n = FindPiece(i, &nOffset);
    if (n >= 0 && nOffset > 0) SplitPiece(n, nOffset);
  }
  const CFontStatus* pStatus =
      pSource && pSource->IsKindOf(RUNTIME_CLASS(CFontStatus)) ? (const CFontStatus*)pSource : NULL;
  const BOOL bCurrentMulti = IsMultiByteCharSet(m_fmtFont) == 2;
  int nStart = 0;
  for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
    CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
    const int nPieceStart = nStart;
    nStart += (int)p->GetSize();
    if (nPieceStart < s || nPieceStart >= e) continue;
    // A text object embedded in the range gets the same change, with a detail of 0 passed on as
    // -1.
    if (p->m_pObject && p->m_pObject->IsKindOf(RUNTIME_CLASS(CTextObj)) && !(dwMask == 0x200 && dwDetail == 0x10))
      p->m_pObject->SetAttributes(dwMask, dwDetail ? (LPARAM)dwDetail : -1, (CWxPanel*)pSource);
    const BOOL bDoubleByte = p->GetSize() > 0 && p->GetAt(0) > 255;
    if (dwMask & 0x100) {
      FONT_FORMAT ff = p->m_Format;
      if (pStatus != NULL) {
        if (dwDetail & 1) {
          FONT_FORMAT face = ff;
          face.SelectStyle(pStatus->m_strFace, pStatus->m_nStyle);
          const BOOL bLosesMulti = IsMultiByteCharSet(face) == 0 && IsMultiByteCharSet(ff) != 0;
          // Double-byte characters keep their face when the chosen one cannot show them;
          // single-byte pieces take it regardless.
          if (!bLosesMulti || !bDoubleByte) {
            const LONG nWidth = ff.lf.lfWidth;
            ff.AssignFace(face);
            ff.lf.lfWidth = nWidth;
          }
        }
        if (dwDetail & 4) {
          const DWORD dwStyle = m_fmtFont.nStyleFlags;
          ff.SelectStyle(ff.lf.lfFaceName, pStatus->m_nStyle);
          ff.nStyleFlags = dwStyle;
        }
        if (dwDetail & 2) ff.StepSize(pStatus->m_nSize);
        if (dwDetail & 8) ff.nEffect = pStatus->m_nEffect;
        if (dwDetail & 0x20) ff.nUnderline = pStatus->m_nUnderline;
        if (dwDetail & 0x10) ff.nStrikeOut = pStatus->m_nStrikeOut;
        if (dwDetail & 0x40) ff.crColor = pStatus->m_crColor;
      } else if (bCurrentMulti) {
        ff = m_fmtFont;
      } else if (IsMultiByteCharSet(ff) == 2 && bDoubleByte) {
        ff.SetSize(m_fmtFont.nPointSize);
        ff.nEffect = m_fmtFont.nEffect;
        ff.nUnderline = m_fmtFont.nUnderline;
        ff.nStrikeOut = m_fmtFont.nStrikeOut;
      } else {
        ff = m_fmtFont;
      }
      p->SetFontFormat(ff);
    }
    if (dwMask & 0x200) p->SetCharPitch(m_nCharPitch);
    if (dwMask & 8) p->TakeBackColor(this);
  }
  MergePieces();
  m_nCaret = nCaret;
  m_nSelStart = nSelStart;
  m_nSelEnd = nSelEnd;
}

// Restyles every piece, ignoring the selection and the double-byte exceptions of
// ApplyAttributesToRange, and measures each again because its old extents belong to the former
// format.
void CTextObj::SetAllFormats(CDC* pDC, const FONT_FORMAT& ff) {
  CTextMeasureDC mdc;
  if (pDC == NULL) pDC = mdc.Get();
  for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
    CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
    p->SetFontFormat(ff);
    PreparePiece(p);
    p->Measure(pDC, TRUE);
  }
}

// Works only for a text of exactly one piece; on failure pOut is left untouched.
BOOL CTextObj::GetSingleLineMetrics(CWxString* pOut, BOOL bKeepSize) {
  if (pOut == NULL || GetPieceCount() != 1) return FALSE;
  CWxString* p = GetPiece(0);
  CTextMeasureDC screen;
  CTextMemDC mem(screen.Get() ? screen.Get()->m_hDC : NULL);
  if (mem.m_hDC == NULL) return FALSE;
  ::SetMapMode(mem.m_hDC, MM_TEXT);
  CDC dc;
  dc.Attach(mem.m_hDC);
  // Measured horizontally: the line's own turn and direction are put back
  // afterwards.
  const int nAngle = p->m_nAngle;
  const BOOL bVertical = p->m_bVertical;
  const BOOL bTurned = p->m_bSheetTurned;
  p->SetAngle(0);
  p->SetVertical(FALSE);
  if (!bKeepSize) p->m_bSheetTurned = FALSE;
  p->Measure(&dc, TRUE);
  pOut->m_nInkLeft = p->m_nInkLeft;
  pOut->m_nInkRight = p->m_nInkRight;
  pOut->m_nHeight = p->m_nHeight;
  pOut->m_nAdvance = p->m_nAdvance;
  pOut->m_nAscent = p->m_nAscent;
  p->SetAngle(nAngle);
  p->SetVertical(bVertical);
  p->m_bSheetTurned = bTurned;
  // Without this the CDC destructor would delete the device context that mem still holds.
  dc.Detach();
  return TRUE;
}

void CTextObj::SizeToPrintArea(CWxDoc* pDoc) {
  if (pDoc == NULL) pDoc = m_pDocument;
  if (pDoc == NULL) return;
  RECT rcPage, rcPrintable;
  pDoc->GetLayoutRect(&rcPage, &rcPrintable, TRUE);
  CLayoutSheet* pSheet = pDoc->GetCurrentSheet();
  // Across the feed: the height when the sheet feeds along x, its width
  // when it feeds along y.
  const BOOL bFeedAlongY = pSheet != NULL && pSheet->m_bPortrait;
  int nSize = bFeedAlongY ? rcPrintable.right - rcPrintable.left : rcPrintable.bottom - rcPrintable.top;
  // The absolute value allows for swapped edges, and the cap turns an extent of 2000 into 1756. An
  // extent of 0 leaves the size as it was.
  nSize = std::min(std::abs(nSize), 1756);
  if (nSize <= 0) return;
  SetCurrentSize(nSize);
  // The base size is read back rather than copied from nSize, so it matches whatever
  // SetCurrentSize actually stored.
  m_nBaseSize = GetCurrentSize();
}
