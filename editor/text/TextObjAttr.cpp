// How a text object's settings move between the object, the text panel,
// the status record of the main window's controls, and the settings a new
// object takes when it is inserted by a command or a click.
#include <algorithm>

#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextPanel.h"

namespace {

// SetAttributes tests the options bit first, so a mask holding both bits takes the options path
// and skips the base size handling meant for fonts alone.
const DWORD kAttrMaskFonts = 0x100;
const DWORD kAttrMaskOptions = 0x200;

// Mainframe messages: the current format record and the text status.
const UINT kTextMsgFormat = 0x47A;
const UINT kTextMsgStatus = 0x47C;

// The message is posted, not sent, so a record passed by pointer in lParam is read after this call
// has returned. It must not live on the caller's stack; the callers here pass a member of the text
// panel or a static record. Without a main window the message is dropped.
void PostTextMessage(UINT nMsg, WPARAM wParam, LPARAM lParam) {
  CWnd* pMain = AfxGetMainWnd();
  if (pMain != NULL && pMain->GetSafeHwnd() != NULL) pMain->PostMessage(nMsg, wParam, lParam);
}

}  // namespace

// A frame 300 wide and 100 high becomes 100 wide and 300 high, with left and top unchanged. It
// writes m_rect directly and moves no text, so the caller has to lay the text out afterwards.
void CTextObj::SwapFrameAboutCorner() {
  RECT rc = GetNormalizedRect();
  const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
  rc.right = rc.left + cy;
  rc.bottom = rc.top + cx;
  m_rect = rc;
}

void CTextObj::ApplyDirectionToPieces() {
  for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) PreparePiece((CWxString*)m_Pieces.GetNext(pos));
}

CWxPanel* CTextObj::GetPanel() { return GetTextPanel(); }

// For the options mask, lValue holds detail bits that choose which settings are copied. The base
// class takes its share first, then this object's fields change, then inline boxes and character
// formats follow. The layout comes last, so it sees the finished settings.
BOOL CTextObj::SetAttributes(DWORD dwMask, LPARAM lValue, CWxPanel* pPanel) {
  DWORD d = (DWORD)lValue;
  // In wrapped shrink mode the current size can be a fitted one. The base size goes back first,
  // since code below copies the current size into m_nBaseSize and would otherwise make the
  // shrunken size the new base.
  if (IsShrinkMode() && m_Options.m_bAutoLF) SetCurrentSize(m_nBaseSize);
  BOOL bAnswer = CFontObj::SetAttributes(dwMask, lValue, pPanel);
  // The source can be a panel or a CTextStatus record, so it is held as a CObject and told apart
  // by runtime class. No source means the text panel.
  CObject* pSource = (CObject*)pPanel;
  if (pSource == NULL) pSource = GetTextPanel();
  if (dwMask & kAttrMaskOptions) {
    // A font panel with no detail bits is replaced by the text panel. With detail bits it stays
    // the source, neither cast below matches, and no option is copied.
    if (pSource->IsKindOf(RUNTIME_CLASS(CFontPanel)) && !pSource->IsKindOf(RUNTIME_CLASS(CTextPanel)) && d == 0)
      pSource = GetTextPanel();
    CTextPanel* pTextPanel = pSource->IsKindOf(RUNTIME_CLASS(CTextPanel)) ? (CTextPanel*)pSource : NULL;
    CTextStatus* pStatus = pSource->IsKindOf(RUNTIME_CLASS(CTextStatus)) ? (CTextStatus*)pSource : NULL;
    if (pTextPanel != NULL || pStatus != NULL) {
      // Zero bits from the text panel mean every setting. From a status record zero stays zero,
      // and no field is copied.
      if (pTextPanel != NULL && d == 0) d = 0xFFFFFFFF;
      const INT32 nHAlign = pTextPanel ? pTextPanel->m_nHAlign : pStatus->m_nHAlign;
      const INT32 nVAlign = pTextPanel ? pTextPanel->m_nVAlign : pStatus->m_nVAlign;
      const INT32 nCharPitch = pTextPanel ? pTextPanel->m_nCharPitch : pStatus->m_nCharPitch;
      const INT32 nLinePitch = pTextPanel ? pTextPanel->m_nLinePitch : pStatus->m_nLinePitch;
      const BOOL bVertical = (pTextPanel ? pTextPanel->m_bVertical : pStatus->m_bVertical) ? TRUE : FALSE;
      // The low four bits choose alignment and pitch one by one: d = 5 copies the horizontal
      // alignment and the character pitch and leaves the rest.
      if (d & 1) m_nHAlign = nHAlign;
      if (d & 2) m_nVAlign = nVAlign;
      if (d & 4) m_nCharPitch = nCharPitch;
      if (d & 8) m_nLinePitch = nLinePitch;
      if (d & 0x10) {
        // An inline box stays horizontal whatever the source says.
        if (m_bInlineBox) {
          m_bVertical = FALSE;
        } else if ((m_bVertical ? TRUE : FALSE) != bVertical) {
          // The flag stays set through the layouts that follow and is cleared near the end of this
          // method, so a later layout does not take the turn for a new one.
          m_bSwapFrame = TRUE;
          m_bVertical = bVertical;
          if (m_pDocument != NULL) SwapFrameAboutCorner();
          if (m_nCount > 0 || m_bFromStyle) {
            ApplyDirectionToPieces();
            Layout(TRUE, 0, TRUE);
          }
        }
      }
      if ((d & 0x20) && !m_bInlineBox) {
        const BOOL bWasShrink = IsShrinkMode();
        if (pTextPanel != NULL) {
          m_nFrameKind = pTextPanel->m_nFrameKind;
          m_Options = pTextPanel->m_Options;
          // Coming from the panel, the base size is taken only on entering shrink mode. A text
          // that was shrinking already keeps its base, as its current size may be the fitted one.
          if (!bWasShrink && IsShrinkMode()) m_nBaseSize = GetCurrentSize();
        } else {
          m_nFrameKind = pStatus->m_nFrameKind;
          // A record not marked valid supplies just the frame kind; the option words then come
          // from the panel's default set for that kind.
          m_Options = pStatus->m_bValid ? pStatus->m_Options : GetTextPanel()->GetDefOption(pStatus->m_nFrameKind);
          m_nBaseSize = GetCurrentSize();
        }
      }
      ApplyDirectionToPieces();
      bAnswer = TRUE;
    }
  } else if ((dwMask & kAttrMaskFonts) && pPanel != NULL && (d & 2)) {
    // An empty text counts as wholly selected, since both tests hold with 0. For a partial
    // selection while editing, outside wrapped shrink mode, the base only grows: with base 200, a
    // current size of 300 raises it to 300, while 120 leaves it at 200.
    const BOOL bAll = std::min(m_nSelStart, m_nSelEnd) == 0 && std::max(m_nSelStart, m_nSelEnd) >= m_nCount;
    if (bAll || !m_bEditing || m_nBaseSize < GetCurrentSize() || (IsShrinkMode() && m_Options.m_bAutoLF))
      m_nBaseSize = GetCurrentSize();
    // This flag is global and has to last through the layouts below, so each path from here must
    // reach the reset before the return.
    g_bNoFit = TRUE;
  }
  // Inline text boxes follow their host.
  if ((dwMask & (kAttrMaskOptions | 8)) && d != 0x10) {
    // The direction bit is taken out for boxes, so 0x31 is passed on as 0x21. A change of
    // direction alone is not passed on: the remaining 0 would mean every setting to a box that
    // reads the text panel.
    const DWORD dBox = (dwMask & kAttrMaskOptions) ? (d & ~0x10u) : d;
    for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
      CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
      if (p->m_pObject && p->m_pObject->IsKindOf(RUNTIME_CLASS(CTextObj)))
        p->m_pObject->SetAttributes(dwMask, (LPARAM)dBox, pPanel);
    }
  }
  if (dwMask & (kAttrMaskFonts | kAttrMaskOptions)) {
    // Without an edited selection the whole text takes the fonts.
    ApplyAttributesToRange(dwMask, pPanel ? (DWORD)lValue : 0, pPanel);
    if (m_fmtFont.nPointSize < 0) m_fmtFont.SetSize(110);
  }
  // Invalidating before and after the layout repaints both the old and the new area. A turned
  // frame gets one extra layout pass, with m_bSwapFrame still set in both.
  if (bAnswer) {
    if (m_pDocument != NULL) Invalidate(NULL);
    if (m_bSwapFrame) Layout(TRUE, 0, TRUE);
    Layout(TRUE, 0, TRUE);
    // A table lets the cell's row and column follow the changed text.
    if (m_pDocument != NULL && m_pOwner != NULL) m_pOwner->QueryInfo(6, 0, this);
    if (m_pDocument != NULL) Invalidate(NULL);
  }
  m_bSwapFrame = FALSE;
  // Once there are characters, a change of attributes ends the frame's following of the text; an
  // empty text keeps it.
  if (m_nCount > 0) m_bFrameFollowsText = FALSE;
  g_bNoFit = FALSE;
  return bAnswer;
}

// The base class fills its part first. Option fields go only into a text panel, and then the
// answer is TRUE whatever the base class said.
BOOL CTextObj::GetAttributes(DWORD dwMask, int nColorTarget, CWxPanel* pPanel) {
  const BOOL bAnswer = CFontObj::GetAttributes(dwMask, nColorTarget, pPanel);
  CObject* pTarget = pPanel ? (CObject*)pPanel : (CObject*)GetTextPanel();
  if ((dwMask & kAttrMaskOptions) && pTarget->IsKindOf(RUNTIME_CLASS(CTextPanel))) {
    CTextPanel* p = (CTextPanel*)pTarget;
    p->m_nFrameKind = m_nFrameKind;
    p->m_Options = m_Options;
    p->m_nHAlign = m_nHAlign;
    p->m_nVAlign = m_nVAlign;
    p->m_bVertical = m_bVertical;
    p->m_nCharPitch = m_nCharPitch;
    p->m_nLinePitch = m_nLinePitch;
    return TRUE;
  }
  return bAnswer;
}

// The record is a member of the panel, so the posted pointer stays good after the return. Marking
// it valid makes SetAttributes use its option words instead of a default set.
void CTextObj::PublishTextStatus() {
  CTextPanel* pPanel = GetTextPanel();
  CTextStatus& s = pPanel->m_Status;
  s.m_nHAlign = m_nHAlign;
  s.m_nVAlign = m_nVAlign;
  s.m_nFrameKind = m_nFrameKind;
  s.m_nCharPitch = m_nCharPitch;
  s.m_nLinePitch = m_nLinePitch;
  s.m_bVertical = m_bVertical;
  s.m_Options = m_Options;
  s.m_bValid = TRUE;
  PostTextMessage(kTextMsgStatus, (WPARAM)-1, (LPARAM)&s);
}

void CTextObj::NotifyChanged() {
  if (m_pDocument == NULL || m_bNotified || m_bPlaceholder) return;
  CWxObjList list;
  list.AddTail(this);
  // The views' list hint (2): hint 7 is the views' table selection record.
  m_pDocument->UpdateAllViews(NULL, 2, &list);
  m_bNotified = TRUE;
}

// The flag is set before storing, so a nested call made during the store returns at once.
void CTextObj::StoreInHistory() {
  if (m_pDocument == NULL || m_bPlaceholder || m_bStoredInHistory) return;
  m_bStoredInHistory = TRUE;
  CWxObjList list;
  list.AddTail(this);
  m_pDocument->StoreObjectsAsPartsFile(&list, 7);
  list.RemoveAll();
}

// This posts the same message as PublishTextStatus but with a zero lParam, so a receiver has to
// test for zero before reading a record.
void CTextObj::RequestStatusRefresh() {
  if (m_pDocument != NULL && !m_bPlaceholder) PostTextMessage(kTextMsgStatus, (WPARAM)-1, 0);
}

namespace {
FONT_FORMAT s_publishedFormat;
}  // namespace

const FONT_FORMAT* CTextObj::GetPublishedFormat() { return &s_publishedFormat; }

// Outside editing, a shrunk text reports its base size: base 200 fitted to 120 is published as
// 200. The single static record outlives the posted message, but a second call before the message
// is read overwrites it.
void CTextObj::PublishFormat() {
  FONT_FORMAT& s_record = s_publishedFormat;
  s_record = m_fmtFont;
  if (IsShrinkMode() && !m_bEditing && m_nBaseSize > 0) s_record.SetSize(m_nBaseSize);
  PostTextMessage(kTextMsgFormat, (WPARAM)-1, (LPARAM)&s_record);
}

void CTextObj::TakeDefaultSet(int nKind) {
  m_nFrameKind = nKind;
  m_Options = GetTextPanel()->GetDefOption(nKind);
}

// The order of the branches matters: the two fixed commands come first, then clicks and the
// new-text commands, then the other commands on tapes and stamps, then the rest. P, the printable
// area, stays zero without a document.
void CTextObj::InitForInsert(CWxDoc* pDoc, int nCommand, BOOL bByClick, const POINT* pNewCorner) {
  if (pDoc == NULL) pDoc = m_pDocument;
  RECT P = {0, 0, 0, 0};
  CLayoutSheet* pSheet = pDoc ? pDoc->GetCurrentSheet() : NULL;
  if (pDoc != NULL) {
    RECT rcPage;
    pDoc->GetLayoutRect(&rcPage, &P, TRUE);
  }
  const BOOL bTape = pSheet != NULL && pSheet->IsTapeKind();
  const BOOL bStamp = pSheet != NULL && pSheet->IsStamp();
  const BOOL bTurned = pSheet != NULL && pSheet->m_bPortrait;
  const RECT rcNow = GetNormalizedRect();
  // The frame keeps its corner and becomes ten sizes wide and one high, so size 100 gives 1000 by
  // 100.
  auto frameBySize = [&](int nSize) {
    SetRect(RECT{rcNow.left, rcNow.top, rcNow.left + 10 * nSize, rcNow.top + nSize});
  };
  if (!bByClick && nCommand == 17650) {
    m_bFrameFollowsText = FALSE;
    m_bVertical = FALSE;
    TakeDefaultSet(0);
    // The size is limited before the frame is built from it: 250 gives 200, and the frame is 2000
    // by 200.
    SetCurrentSize(std::max(80, std::min(GetCurrentSize(), 200)));
    frameBySize(GetCurrentSize());
    m_nBaseSize = GetCurrentSize();
    m_nHAlign = 0;
  } else if (!bByClick && nCommand == 17662) {
    m_bFrameFollowsText = FALSE;
    m_bVertical = FALSE;
    SetCurrentSize(std::max(60, std::min(GetCurrentSize(), 140)));
    TakeDefaultSet(1);
    frameBySize(GetCurrentSize());
  } else if (bByClick || nCommand == 33113 || nCommand == 33121) {
    m_bFrameFollowsText = FALSE;
    // The new corner moves only left and top; right and bottom stay on the edges of the printable
    // area, so the frame reaches from the corner to them.
    RECT R = P;
    if (pNewCorner != NULL) {
      R.left = pNewCorner->x;
      R.top = pNewCorner->y;
    }
    m_nHAlign = m_nVAlign = 0;
    const int nSize = GetCurrentSize();
    if (bTape && bTurned && R.right - R.left > 1080) {
      TakeDefaultSet(0);
      m_bVertical = FALSE;
      R.bottom = std::min((int)R.bottom, (int)R.top + 5 * nSize);
      SetRect(R);
      m_nHAlign = 0;
    } else if (bTape && pSheet->m_bAutoLength) {
      // An automatic-length tape starts with no extent along the writing and at most 1756 across
      // it. Vertical text is measured from the right edge: left 0 and right 3000 give left 1244.
      TakeDefaultSet(2);
      m_bVertical = bTurned;
      if (m_bVertical) {
        R.bottom = R.top;
        if (R.right - 1756 >= R.left) R.left = R.right - 1756;
      } else {
        R.right = R.left;
        R.bottom = std::min((int)R.bottom, (int)R.top + 1756);
      }
      if (bByClick && nCommand == 33120) {
        CentreOnPoint(rcNow);
      } else {
        SetRect(R);
        SizeToPrintArea(pDoc);
      }
      m_rcText = GetNormalizedRect();
      m_bFrameFollowsText = TRUE;
      m_nHAlign = 0;
    } else if (!bTape && !bStamp) {
      TakeDefaultSet(1);
      R.right = rcNow.left;
      R.bottom = R.top + nSize;
      SetRect(R);
      m_bFrameFollowsText = TRUE;
    } else {
      TakeDefaultSet(0);
      m_bVertical = bTurned;
      SetRect(R);
      SizeToPrintArea(pDoc);
      m_nHAlign = 0;
    }
  } else if (bTape || bStamp) {
    TakeDefaultSet(3);
    m_bFrameFollowsText = TRUE;
    if (nCommand == 33120) {
      int nSize = std::max(80, std::min(GetCurrentSize(), 200));
      // The printable extent across the lines overrides the lower limit of 80, so a size of 200 in
      // a height of 60 becomes 60.
      nSize = std::min(nSize, m_bVertical ? (int)(P.right - P.left) : (int)(P.bottom - P.top));
      SetCurrentSize(nSize);
      RECT rc = GetNormalizedRect();
      if (m_bVertical)
        rc.right = rc.left + GetCurrentSize();
      else
        rc.bottom = rc.top + GetCurrentSize();
      SetRect(rc);
      m_rcText = GetNormalizedRect();
    }
  } else {
    TakeDefaultSet(1);
    m_bFrameFollowsText = TRUE;
  }
  // A zero width lets GDI choose the character width that suits the height, dropping any stretch
  // left in the current format.
  m_fmtFont.lf.lfWidth = 0;
  m_logpen.lopnStyle = 5;
  m_logbrush.lbStyle = 1;
  PublishTextStatus();
  if (m_pDocument != NULL) Invalidate(NULL);
}
