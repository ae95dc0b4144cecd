// Selecting characters of a text being edited, taking the caret's format,
// and placing an empty text into the sheet's printable area.
#include <algorithm>

#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/text/FontPanel.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextPanel.h"

// Keeps the selection, the caret and the format shown in the panels in step while a text is
// edited, and prepares an empty text for the sheet. Selecting a range removes the old mark before
// the ends change, clamps them to the text, marks the new range and then picks up the caret's
// format. The start never passes the end here, whereas extending by a point can leave it after the
// end.
void CTextObj::SelectRange(CDC* pDC, int a, int b) {
  if (pDC != NULL) ClearSelectionMark(pDC);
  const int s = std::max(a, 0), e = std::min(b, (int)m_nCount);
  m_nSelStart = std::min(s, e);
  m_nSelEnd = m_nCaret = e;
  if (pDC != NULL) InvertRange(pDC, m_nSelStart, m_nSelEnd);
  PickUpCaretFormat(FALSE);
}

void CTextObj::ExtendSelectionTo(CDC* pDC, POINT pt) {
  // The hit is measured on the laid-out lines, not through pDC's mapping.
  const int n = CharIndexFromPoint(NULL, pt.x, pt.y);
  if (n == m_nSelEnd) return;
  // Only the stretch between the old and the new end is inverted, so the part already marked stays
  // as it is.
  if (pDC != NULL) InvertRange(pDC, m_nSelEnd, n);
  m_nSelEnd = m_nCaret = n;
}

void CTextObj::PickUpCaretFormat(BOOL bPublish) {
  if (m_bPlaceholder) return;
  int nOffset = 0;
  // The caret takes the format of the character before it; at position 0 the first piece is used.
  const int nPiece = m_nCaret > 0 ? FindPiece(std::min(m_nCaret, m_nCount) - 1, &nOffset) : 0;
  CWxString* p = m_nCount > 0 && nPiece >= 0 ? GetPiece(nPiece) : NULL;
  if (p != NULL) {
    const FONT_FORMAT ff = p->m_Format;
    TakeFormat(ff);
    if (bPublish) GetFontPanel()->SetDefaultFormat(ff);
  }
  PublishFormat();
  PublishTextStatus();
}

BOOL CTextObj::FitEmptyToSheet(CWxDoc* pDoc) {
  if (pDoc == NULL) pDoc = m_pDocument;
  if (pDoc == NULL || m_nCount != 0 || m_nFrameKind == 3 || (m_nFrameKind != 0 && !m_bFrameFollowsText)) return FALSE;
  RECT rcPage, rcArea;
  pDoc->GetLayoutRect(&rcPage, &rcArea, TRUE);
  CLayoutSheet* pSheet = pDoc->GetCurrentSheet();
  const BOOL bTurned = pSheet != NULL && pSheet->m_bPortrait;
  const RECT rcNow = GetNormalizedRect();
  if (pSheet != NULL && pSheet->m_bAutoLength) {
    // An endless medium has no length: the object's own extent stands in.
    if (bTurned)
      rcArea.bottom = rcArea.top + (rcNow.bottom - rcNow.top);
    else
      rcArea.right = rcArea.left + (rcNow.right - rcNow.left);
  }
  // Remembered now, because SizeToPrintArea changes the frame and the choice below depends on its
  // former state.
  const BOOL bEmptyFrame = ::IsRectEmpty(&rcNow);
  if (bEmptyFrame) SizeToPrintArea(pDoc);
  CTextStatus status;
  status.m_nHAlign = m_nHAlign;
  status.m_nVAlign = m_nVAlign;
  status.m_nFrameKind = m_nFrameKind;
  status.m_nCharPitch = m_nCharPitch;
  status.m_nLinePitch = m_nLinePitch;
  // On a portrait sheet an area up to 1079 wide turns the text vertical, and 1080 leaves it
  // horizontal.
  status.m_bVertical = bTurned && rcArea.right - rcArea.left <= 1079;
  status.m_Options = m_Options;
  status.m_bValid = TRUE;
  SetAttributes(0x200, 0x10, (CWxPanel*)(CObject*)&status);
  if (bEmptyFrame) {
    const RECT rc = GetNormalizedRect();
    Offset(rcArea.left - rc.left, rcArea.top - rc.top);
  } else {
    ResizeTo(rcArea, 4, 0);
  }
  Invalidate(NULL);
  return TRUE;
}
