// The text tools' mouse gestures: a click places the caret or makes a new
// text, a drag extends the selection, draws a new text's frame or moves
// (with Ctrl copies) the selected characters, a double click selects a
// word; and the cursor the tools show.
#include <algorithm>

#include "editor/document/WxDoc.h"
#include "editor/tables/TableSupport.h"
#include "editor/text/FontPanel.h"
#include "editor/text/TextObj.h"
#include "editor/view/TextTool.h"
#include "editor/view/WxView.h"
#include "platform/wxres42/resource.h"

CTextTool::GESTURE CTextTool::s_gesture = {};

namespace {

// Cursor resources of the text tools.
const int kCursorVerticalBeam = 256;
const int kCursorLineSelect0 = 264;  // 264..267 for writing angles 0..270
// A frame smaller than this (layout units) in either direction is a click.
const int kTextMinFrame = 8;
const int kDragCopyStep = 1205;
const int kDragUndoAction = 7;

HCURSOR LoadTextCursor(int nId) {
  if (nId == IDC_TOOL_MOVE || nId == IDC_TOOL_COPY) return CEditTool::LoadToolCursor(nId);
  HCURSOR hCursor = nId != 0 ? ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(nId)) : NULL;
  if (hCursor != NULL) return hCursor;
  // Stand-ins from the system while the resource library lacks the image.
  const BOOL bLineSelect = nId >= kCursorLineSelect0 && nId < kCursorLineSelect0 + 4;
  return ::LoadCursor(NULL, bLineSelect ? IDC_ARROW : IDC_IBEAM);
}

// The I-beam that runs across the lines of a text: the system one for
// lines running horizontally on the screen.
int TextBeamFor(const CTextObj* pText) {
  const int d = ((pText->GetWritingAngle() % 360) + 360) % 360;
  return d == 0 || d == 180 ? 0 : kCursorVerticalBeam;
}

RECT TextDragRect(POINT a, POINT b) {
  RECT rc = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  return rc;
}

// A rectangle in layout units drawn as a focus rectangle (XOR: drawing it
// again erases it).
void DrawTextFocusRect(CWxView* pView, const RECT& rcLayout) {
  if (pView->GetSafeHwnd() == NULL) return;
  CClientDC dc(pView);
  pView->OnPrepareDC(&dc, NULL);
  POINT pts[2] = {{rcLayout.left, rcLayout.top}, {rcLayout.right, rcLayout.bottom}};
  dc.LPtoDP(pts, 2);
  RECT rc = TextDragRect(pts[0], pts[1]);
  if (rc.right == rc.left) ++rc.right;
  if (rc.bottom == rc.top) ++rc.bottom;
  dc.SetMapMode(MM_TEXT);
  dc.SetViewportOrg(0, 0);
  dc.SetWindowOrg(0, 0);
  ::DrawFocusRect(dc.m_hDC, &rc);
}

// The keys that move to the previous and next character at a writing
// angle.
void TextCharKeysFor(int nAngle, UINT* pPrev, UINT* pNext) {
  switch (((nAngle % 360) + 360) % 360) {
    case 90:
      *pPrev = VK_UP, *pNext = VK_DOWN;
      break;
    case 180:
      *pPrev = VK_RIGHT, *pNext = VK_LEFT;
      break;
    case 270:
      *pPrev = VK_DOWN, *pNext = VK_UP;
      break;
    default:
      *pPrev = VK_LEFT, *pNext = VK_RIGHT;
      break;
  }
}

}  // namespace

BOOL CTextTool::IsSmallDrag(POINT ptFrom, POINT ptTo) {
  return std::abs(ptTo.x - ptFrom.x) < kTextMinFrame || std::abs(ptTo.y - ptFrom.y) < kTextMinFrame;
}

int CTextTool::GetCursorId(CWxView* pView, UINT nFlags, POINT pt) {
  const int nCopyMove = (nFlags & MK_CONTROL) ? IDC_TOOL_COPY : IDC_TOOL_MOVE;
  CTextObj* pEdit = GetEditedText(pView);
  if (pEdit != NULL) {
    SaveSelection(pView, pEdit);
    const int nHit = pEdit->HitTest(pt, pView, 2);
    if (nHit == 11 || (nHit == 10 && s_gesture.bSelDrag)) return nCopyMove;
    if (nHit == 10) return TextBeamFor(pEdit);
    if (nHit == 12 && pEdit->GetCharCount() > 0)
      return kCursorLineSelect0 + ((pEdit->GetWritingAngle() % 360 + 360) % 360) / 90;
  }
  CWxObj* pHit = HitTextObject(pView, pt);
  if (pHit != NULL && pHit->IsKindOf(RUNTIME_CLASS(CTextObj)) && pHit->HitTest(pt, pView, 2) == 10)
    return TextBeamFor((CTextObj*)pHit);
  CWxDoc* pDoc = pView->GetDocument();
  if (IsToolSticky() || s_gesture.bSelDrag || pDoc == NULL || pDoc->ObjectAtPoint(pt) == NULL)
    return GetCurrentToolId() == TOOL_TEXT_VERT ? kCursorVerticalBeam : 0;
  return -1;
}

void CTextTool::OnLButtonDown(CWxView* pView, UINT nFlags, const CPoint& point) {
  POINT pt;
  ToLayoutPoint(pView, point, NULL, &pt);
  CWxDoc* pDoc = pView->GetDocument();
  if (pDoc == NULL) return;
  s_gesture = GESTURE();
  s_gesture.ptPress = s_gesture.ptFrameEnd = pt;
  CTextObj* pEdit = GetEditedText(pView);
  int nHit = 0;
  if (pEdit != NULL) {
    SaveSelection(pView, pEdit);
    nHit = pEdit->HitTest(pt, pView, 2);
    if (nHit == 11) {
      // The press lies on the selection: its characters may be dragged.
      s_gesture.bSelDrag = TRUE;
      BeginDrag(pView, nFlags, point, pt);
      return;
    }
    if (nHit == 12 && pEdit->GetCharCount() > 0) {
      // The strip before the lines: the release selects a line.
      BeginDrag(pView, nFlags, point, pt);
      return;
    }
  }
  CEditTool* pSelect = FindTool(TOOL_SELECT);
  if (m_bDelegating && nHit != 10 && pSelect != NULL) {
    // Off the text after the border was reached: the selection tool moves
    // or sizes the text object.
    s_gesture.bDelegated = TRUE;
    pSelect->OnLButtonDown(pView, nFlags, point);
    ::HideCaret(pView->GetSafeHwnd());
    return;
  }
  CWxObj* pHit = HitTextObject(pView, pt);
  if (!IsToolSticky() && pHit == NULL) {
    // The tool was taken for one text only: a click elsewhere goes back to
    // the selection tool, which handles the click.
    pView->SendMessage(WM_COMMAND, ID_TOOL_SELECT_LOCK, 0);
    s_rec.bSticky = FALSE;
    if (pSelect != NULL) pSelect->OnLButtonDown(pView, nFlags, point);
    return;
  }
  pView->SelectObject(NULL, FALSE);
  CTextObj* pOld = pEdit;
  if (pEdit != NULL) {
    pEdit->m_bEditing = FALSE;
    if (RemoveIfEmpty(pView, pEdit))
      pOld = NULL;
    else if (pEdit->GetCharCount() > 0)
      pEdit->NotifyChanged();
  }
  CTextObj* pText = NULL;
  // The text under the point again: removing the empty one may have
  // changed what lies there. An empty table cell gets a text of its own.
  {
    CCellTextCreation create;
    pHit = HitTextObject(pView, pt);
  }
  if (pHit != NULL && pHit->IsKindOf(RUNTIME_CLASS(CTextObj)) && !((CTextObj*)pHit)->IsLocked()) {
    pText = (CTextObj*)pHit;
    pText->FollowTextWhileEditing();
  }
  if (pText == NULL) {
    // A new text at the point, written as the tool writes.
    pText = new CTextObj(RECT{pt.x, pt.y, pt.x, pt.y});
    pText->m_bVertical = m_nToolId == TOOL_TEXT_VERT;
    pDoc->AddObject(pText, FALSE, NULL);
    pText->InitForInsert(NULL, 0, FALSE);
    pText->Layout(TRUE, 0, TRUE);
    s_gesture.bNewEmpty = TRUE;
  }
  const int nAnchor = pText == pOld ? pView->m_selText.m_nAnchor : -1;
  const int nIndex = pText->CharIndexFromPoint(NULL, pt.x, pt.y);
  pView->m_selText.Attach(pText, NULL);
  if ((nFlags & MK_SHIFT) && pText->m_nCaret != 0 && nAnchor >= 0) {
    pText->SelectRange(NULL, nAnchor, nIndex);
    pText->m_nSelStart = nAnchor;
    pText->m_nSelEnd = pText->m_nCaret = nIndex;
    pView->m_selText.m_nAnchor = nAnchor;
  } else {
    pText->SetCaret(NULL, nIndex);
    pView->m_selText.m_nAnchor = nIndex;
  }
  RestoreSelection(pView, pText);
  pText->m_bEditing = TRUE;
  pText->PickUpCaretFormat(FALSE);
  pText->Invalidate(NULL);
  BeginDrag(pView, nFlags, point, pt);
  g_bNewUndoStep = TRUE;
  UpdateCaret(pView);
}

void CTextTool::OnMouseMove(CWxView* pView, UINT nFlags, const CPoint& point) {
  ++s_gesture.nMoves;
  POINT pt;
  ToLayoutPoint(pView, point, NULL, &pt);
  CTextObj* pEdit = GetEditedText(pView);
  const BOOL bCapture = pView->GetSafeHwnd() != NULL && ::GetCapture() == pView->GetSafeHwnd();
  CEditTool* pSelect = FindTool(TOOL_SELECT);
  if (bCapture && s_gesture.bDelegated && pSelect != NULL) {
    pSelect->OnMouseMove(pView, nFlags, point);
    NotifyPosition(pView, point);
    return;
  }
  if (!bCapture || s_gesture.bSelDrag) {
    const int nId = GetCursorId(pView, nFlags, pt);
    // Where the text tool has no cursor of its own (the frame's border,
    // other objects) the selection tool's cursor shows, and a press there
    // is the selection tool's; elsewhere presses are the text tool's.
    if (!s_gesture.bSelDrag) m_bDelegating = nId < 0;
    ::SetCursor(nId < 0 ? CEditTool::GetCursor(pView, nFlags, point, CPoint(pt)) : LoadTextCursor(nId));
    if (s_gesture.bSelDrag && pEdit != NULL) ShowDropCaret(pView, pEdit, pt);
    return;
  }
  if (pEdit == NULL) return;
  if (s_gesture.bNewEmpty && !s_gesture.bDrawFrame && !IsSmallDrag(s_gesture.ptPress, pt)) {
    s_gesture.bDrawFrame = TRUE;
    s_gesture.ptFrameEnd = s_gesture.ptPress;
    ::HideCaret(pView->GetSafeHwnd());
  }
  if (s_gesture.bDrawFrame) {
    if (pt.x != s_gesture.ptFrameEnd.x || pt.y != s_gesture.ptFrameEnd.y) {
      DrawDragFeedback(pView, s_gesture.ptFrameEnd.x, s_gesture.ptFrameEnd.y);
      s_gesture.ptFrameEnd = pt;
      DrawDragFeedback(pView, pt.x, pt.y);
    }
    return;
  }
  if (s_gesture.bNewEmpty) return;
  SaveSelection(pView, pEdit);
  const int nOldEnd = pEdit->m_nSelEnd;
  pEdit->ExtendSelectionTo(NULL, pt);
  pEdit->m_nSelStart = pView->m_selText.m_nSelStart;
  RestoreSelection(pView, pEdit);
  if (pEdit->m_nSelEnd != nOldEnd) pEdit->Invalidate(NULL);
  UpdateCaret(pView);
  pEdit->PickUpCaretFormat(FALSE);
}

void CTextTool::DrawDragFeedback(CWxView* pView, int x, int y) {
  DrawTextFocusRect(pView, TextDragRect(s_gesture.ptPress, POINT{x, y}));
}

void CTextTool::ShowDropCaret(CWxView* pView, CTextObj* pText, POINT pt) {
  RECT rcNew = {0, 0, 0, 0};
  if (pText->HitTest(pt, pView, 2) == 10) {
    const int nIndex = pText->CharIndexFromPoint(NULL, pt.x, pt.y);
    const int s = std::min(pText->m_nSelStart, pText->m_nSelEnd), e = std::max(pText->m_nSelStart, pText->m_nSelEnd);
    if (nIndex <= s || nIndex >= e) {
      SIZE size;
      POINT pos;
      pText->GetCaretRect(NULL, size, pos, nIndex);
      rcNew = RECT{pos.x, pos.y, pos.x + std::max(1L, size.cx), pos.y + std::max(1L, size.cy)};
    }
  }
  if (::EqualRect(&rcNew, &s_gesture.rcDropCaret)) return;
  if (!::IsRectEmpty(&s_gesture.rcDropCaret)) DrawTextFocusRect(pView, s_gesture.rcDropCaret);
  s_gesture.rcDropCaret = rcNew;
  if (!::IsRectEmpty(&rcNew)) DrawTextFocusRect(pView, rcNew);
}

void CTextTool::OnLButtonUp(CWxView* pView, UINT nFlags, const CPoint& point) {
  POINT pt;
  ToLayoutPoint(pView, point, NULL, &pt);
  CTextObj* pEdit = GetEditedText(pView);
  CEditTool* pSelect = FindTool(TOOL_SELECT);
  if (s_gesture.bDelegated && pSelect != NULL) {
    pSelect->OnLButtonUp(pView, nFlags, point);
    pEdit = GetEditedText(pView);
    if (pEdit != NULL) {
      UpdateCaret(pView);
      pEdit->PickUpCaretFormat(FALSE);
    }
    s_gesture.bSelDrag = s_gesture.bDblClk = s_gesture.bDelegated = FALSE;
    return;
  }
  if (s_gesture.bSelDrag) {
    if (!::IsRectEmpty(&s_gesture.rcDropCaret)) DrawTextFocusRect(pView, s_gesture.rcDropCaret);
    ::SetRectEmpty(&s_gesture.rcDropCaret);
    if (pEdit != NULL) {
      SaveSelection(pView, pEdit);
      if (pEdit->HitTest(pt, pView, 2) != 11) {
        DropSelection(pView, nFlags, pt);
      } else if (s_gesture.nMoves <= 2) {
        // Pressed and released on the selection: a click into it.
        pEdit->SetCaret(NULL, pEdit->CharIndexFromPoint(NULL, pt.x, pt.y));
        RestoreSelection(pView, pEdit);
        pEdit->Invalidate(NULL);
      }
    }
  } else if (s_gesture.bDrawFrame) {
    DrawDragFeedback(pView, s_gesture.ptFrameEnd.x, s_gesture.ptFrameEnd.y);
    FinishFrame(pView, pt);
  } else if (pEdit != NULL) {
    SaveSelection(pView, pEdit);
    if (pEdit->HitTest(pt, pView, 2) == 12 && pEdit->GetCharCount() > 0) {
      // The strip before the lines selects the whole line at the point.
      pEdit->SetCaret(NULL, pEdit->CharIndexFromPoint(NULL, pt.x, pt.y));
      const int s = pEdit->MoveCaret(NULL, VK_HOME, FALSE, FALSE);
      int e = pEdit->MoveCaret(NULL, VK_END, FALSE, FALSE);
      if (e < pEdit->GetCharCount() && pEdit->GetChar(e) == 13) ++e;
      pEdit->SelectRange(NULL, s, e);
      RestoreSelection(pView, pEdit);
      pEdit->Invalidate(NULL);
    } else if (s_gesture.nMoves <= 2 && !s_gesture.bDblClk && !(nFlags & MK_SHIFT)) {
      pEdit->SetCaret(NULL, pEdit->CharIndexFromPoint(NULL, pt.x, pt.y));
      RestoreSelection(pView, pEdit);
      if (pEdit->GetCharCount() > 0) pView->m_selText.Attach(pEdit, pView->m_selText.m_pContainer);
    }
  }
  CEditTool::OnLButtonUp(pView, nFlags, point);
  pEdit = GetEditedText(pView);
  if (pEdit != NULL) {
    UpdateCaret(pView);
    pEdit->PickUpCaretFormat(FALSE);
  }
  s_gesture.bSelDrag = s_gesture.bDblClk = s_gesture.bDrawFrame = s_gesture.bNewEmpty = FALSE;
}

void CTextTool::DropSelection(CWxView* pView, UINT nFlags, POINT pt) {
  CWxDoc* pDoc = pView->GetDocument();
  CTextObj* pSource = GetEditedText(pView);
  if (pDoc == NULL || pSource == NULL) return;
  const int s = std::min(pSource->m_nSelStart, pSource->m_nSelEnd);
  const int e = std::max(pSource->m_nSelStart, pSource->m_nSelEnd);
  if (s == e) return;
  CTextObj* pTarget = NULL;
  CWxObj* pHit = HitTextObject(pView, pt);
  if (pHit != NULL && pHit->IsKindOf(RUNTIME_CLASS(CTextObj)) && !((CTextObj*)pHit)->IsLocked())
    pTarget = (CTextObj*)pHit;
  if (pTarget == NULL) {
    pTarget = new CTextObj(RECT{pt.x, pt.y, pt.x, pt.y});
    pTarget->m_bVertical = m_nToolId == TOOL_TEXT_VERT;
    pDoc->AddObject(pTarget, FALSE, NULL);
    pTarget->InitForInsert(NULL, 0, FALSE);
    pTarget->Layout(TRUE, 0, TRUE);
  }
  int nDrop = pTarget->CharIndexFromPoint(NULL, pt.x, pt.y);
  // The characters travel in the native clipboard form, formats and
  // inline objects included.
  CMemFile file(1024);
  pSource->WriteNativeText(&file, s, e);
  if (nFlags & MK_CONTROL) {
    pDoc->RecordUndo(pTarget, kDragUndoAction, kDragCopyStep);
  } else {
    if (pTarget == pSource) {
      if (nDrop >= s && nDrop <= e)
        nDrop = s;
      else if (nDrop > e)
        nDrop -= e - s;
    }
    pSource->DeleteSelection();
  }
  if (pTarget != pSource) pSource->m_bEditing = FALSE;
  pTarget->SetCaret(NULL, nDrop);
  nDrop = pTarget->m_nCaret;
  const int nBefore = pTarget->GetCharCount();
  file.SeekToBegin();
  try {
    pTarget->ReadNativeText(&file);
  } catch (CException* ex) {
    // The form was written just above; a failure leaves what was read.
    ex->Delete();
  }
  const int nAdded = pTarget->GetCharCount() - nBefore;
  pTarget->Layout(TRUE, 0, TRUE);
  pView->m_selText.Attach(pTarget, NULL);
  pTarget->m_nSelStart = nDrop + nAdded;
  pTarget->m_nSelEnd = pTarget->m_nCaret = nDrop;
  RestoreSelection(pView, pTarget);
  pView->m_selText.m_nAnchor = nDrop;
  pTarget->m_bEditing = TRUE;
  pTarget->PickUpCaretFormat(FALSE);
  pTarget->Invalidate(NULL);
  pDoc->SetModifiedFlag(TRUE);
  g_bNewUndoStep = TRUE;
}

void CTextTool::FinishFrame(CWxView* pView, POINT pt) {
  CTextObj* pText = GetEditedText(pView);
  const RECT rc = TextDragRect(s_gesture.ptPress, pt);
  if (pText == NULL || IsSmallDrag(s_gesture.ptPress, pt)) {
    pView->Invalidate(FALSE);
    return;
  }
  pText->Invalidate(NULL);
  pText->SetRect(rc);
  pText->m_nFrameKind = 0;
  pText->m_Options.m_bTextShrink = 1;
  pText->m_Options.m_bAutoLF = 0;
  pText->m_Options.m_bFontAspect = 1;
  pText->m_bFrameFollowsText = FALSE;
  pText->m_bUserFrame = TRUE;
  pText->Layout(TRUE, 0, TRUE);
  pText->Invalidate(NULL);
  pText->SetCaret(NULL, 0);
  RestoreSelection(pView, pText);
  UpdateCaret(pView);
  pText->PublishTextStatus();
}

void CTextTool::OnLButtonDblClk(CWxView* pView, UINT nFlags, const CPoint& point) {
  CTextObj* pText = GetEditedText(pView);
  if (pText == NULL) return;
  SaveSelection(pView, pText);
  POINT pt;
  ToLayoutPoint(pView, point, NULL, &pt);
  CEditTool* pSelect = FindTool(TOOL_SELECT);
  if (pText->HitTest(pt, pView, 2) == 9 && pSelect != NULL) {
    // On the border the double click means the object: the selection
    // tool's double click (its properties) and the object selected.
    m_bDelegating = TRUE;
    pSelect->OnLButtonDblClk(pView, nFlags, point);
    pView->SelectObject(pText, FALSE);
    return;
  }
  const int n = pText->GetCharCount();
  if (nFlags & MK_CONTROL) {
    pText->SelectRange(NULL, 0, n);
  } else if (n > 0) {
    // The word at the caret: back to the start of the word, forward to the
    // next word, then one back to leave its separator out.
    UINT nPrev, nNext;
    TextCharKeysFor(pText->GetWritingAngle(), &nPrev, &nNext);
    const int nCaret = pText->m_nCaret;
    const int s = pText->MoveCaret(NULL, nPrev, FALSE, TRUE);
    pText->SetCaret(NULL, nCaret);
    int e = pText->MoveCaret(NULL, nNext, FALSE, TRUE);
    if (e < n && e > s) --e;
    pText->SelectRange(NULL, s, e);
  }
  g_bNewUndoStep = TRUE;
  RestoreSelection(pView, pText);
  pText->m_bEditing = TRUE;
  pText->Invalidate(NULL);
  s_gesture.bDblClk = TRUE;
  UpdateCaret(pView);
}

void CTextTool::OnRButtonDown(CWxView* pView, UINT, const CPoint&) {
  if (!s_gesture.bDrawFrame) return;
  DrawDragFeedback(pView, s_gesture.ptFrameEnd.x, s_gesture.ptFrameEnd.y);
  pView->Invalidate(FALSE);
  if (::GetCapture() == pView->GetSafeHwnd()) ::ReleaseCapture();
  pView->KillTimer(VIEW_TIMER_AUTOSCROLL);
  s_gesture.bDrawFrame = s_gesture.bNewEmpty = FALSE;
}

BOOL CTextTool::ToggleStyleKey(CWxView* pView, CTextObj* pText, UINT nKey) {
  CFontStatus status;
  status.SetFromFormat(pText->m_fmtFont);
  DWORD dwDetail;
  switch (nKey) {
    case 'B':
      status.m_nStyle ^= 2;
      dwDetail = 4;
      break;
    case 'I':
      status.m_nStyle ^= 1;
      dwDetail = 4;
      break;
    case 'U':
      status.m_nUnderline = status.m_nUnderline ? 0 : 1;
      dwDetail = 0x20;
      break;
    default:
      return FALSE;
  }
  SaveSelection(pView, pText);
  // The view applies a format change to the defaults and to the edited
  // text's selection, as for the main window's font controls.
  pView->SendMessage(WM_WX_FONTPAGE_REFRESH, (WPARAM)dwDetail, (LPARAM)FontStatusArg(&status));
  RestoreSelection(pView, pText);
  return TRUE;
}
