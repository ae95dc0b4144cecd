// Numbering ranges of a text object (stepping serial numbers with carries,
// the highest-value mask, the marks on the screen), merging a database
// value into the text, and the frame resizing with the text re-flowed or
// scaled.
#include <math.h>

#include <algorithm>

#include "editor/database/DBMerge.h"
#include "editor/document/WxDoc.h"
#include "editor/text/FieldText.h"
#include "editor/text/TextGdi.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextObjGeom.h"
#include "editor/text/TextPanel.h"
#include "platform/wxres42/resource.h"

// Steps serial numbers inside a text, merges database values into it, and resizes its frame while
// re-flowing or scaling the characters. Stepping and masking both classify characters through the
// g_NumberChars codes, which start as single-byte values and may be replaced from resources.
// Merging compares the incoming record and value with the stored ones before anything is touched.
// The resize entry points share one pattern: scale the pieces, lay out, compare m_rcText with the
// target, then shrink in single units until it fits. Layout has to follow each change to the
// pieces, because the next comparison reads the rectangle it leaves.
WORD g_NumberChars[7] = {'0', '9', ' ', 'A', 'Z', 'a', 'z'};

namespace {

// Set after the first load, so later calls leave the table alone unless a reload is asked for.
BOOL g_bNumberCharsLoaded = FALSE;

}  // namespace

// Packs the first two bytes of a string resource into one code, lead byte high: bytes 0x81 0x40
// give 0x8140. The BYTE casts keep bytes above 0x7F from being sign-extended into the other half.
// A string shorter than two bytes, or a failed load, yields the fallback.
WORD LoadDoubleByteChar(UINT nID, WORD cFallback) {
  char buf[16] = {0};
  HINSTANCE hRes = AfxGetResourceHandle();
  int n = ::LoadStringA(hRes, nID, buf, (int)sizeof(buf));
  if (n < 2) return cFallback;
  return (WORD)((BYTE)buf[0] << 8 | (BYTE)buf[1]);
}

// The seven resource IDs must stay consecutive and in the order of the fallback table. A fallback
// is below 256, and that is what switches off the double-byte branches in StepNumberChar and
// GetNumberMask.
void LoadNumberChars(BOOL bReload) {
  if (g_bNumberCharsLoaded && !bReload) return;
  static const char kFallback[7] = {'0', '9', ' ', 'A', 'Z', 'a', 'z'};
  for (int i = 0; i < 7; ++i) g_NumberChars[i] = LoadDoubleByteChar(IDS_NUMCHAR_ZERO + i, (WORD)kFallback[i]);
  g_bNumberCharsLoaded = TRUE;
}

// ---- Numbering ----

void CTextObj::ToggleNumberRange() {
  // The selection end may lie before its start, so the two are sorted before they are compared or
  // stored.
  const int a = std::min(m_nSelStart, m_nSelEnd), b = std::max(m_nSelStart, m_nSelEnd);
  if (a == b) return;
  for (INT_PTR i = 0; i < m_NumberRanges.GetSize(); ++i) {
    // Only an exact match of both ends removes a range. A selection that merely overlaps a stored
    // range is added as a range of its own.
    if (m_NumberRanges[i].nStart == a && m_NumberRanges[i].nEnd == b) {
      m_NumberRanges.RemoveAt(i);
      return;
    }
  }
  m_NumberRanges.Add(TEXT_RANGE{a, b});
}

// Steps one character and tells the caller whether to go on to the left: 0 ends the step, 1 is a
// carry and 255 a borrow. A character outside the digit, letter and space classes stays as it is
// but passes the carry on, so "A-9" steps up to "B-0".
int CTextObj::StepNumberChar(int i, int nDirection, const TEXT_RANGE& range) {
  if (nDirection == 0) return 0;
  const WORD c = GetChar(i);
  // No character at this index, so the carry ends here.
  if (c == 0xFFFF) return 0;
  const WORD z0 = g_NumberChars[NUMCHAR_ZERO], z9 = g_NumberChars[NUMCHAR_NINE];
  const WORD sp = g_NumberChars[NUMCHAR_SPACE];
  const WORD A = g_NumberChars[NUMCHAR_CAPA], Z = g_NumberChars[NUMCHAR_CAPZ];
  const WORD a = g_NumberChars[NUMCHAR_SMALLA], z = g_NumberChars[NUMCHAR_SMALLZ];
  // Double-byte forms only count when they really are double-byte codes.
  auto isDb = [](WORD w) { return w > 255; };
  auto inDb = [&](WORD lo, WORD hi) { return isDb(lo) && c >= lo && c <= hi; };
  // True for a character that has a space on its left inside the range and is not the last of the
  // range. Only there may a 1 counted down turn into a space instead of a zero.
  const BOOL bLeading =
      i > range.nStart && i != range.nEnd - 1 && (GetChar(i - 1) == ' ' || (isDb(sp) && GetChar(i - 1) == sp));
  WORD n = c;
  int nCarry;
  if (nDirection > 0) {
    // A space counts as an empty leading digit, so a carry into it writes 1: " 9" becomes "10".
    if (c == ' ') {
      n = '1', nCarry = 0;
    } else if (c == '9') {
      n = '0', nCarry = 1;
    } else if (isDb(z9) && c == z9) {
      n = z0, nCarry = 1;
    } else if (isDb(sp) && c == sp) {
      n = (WORD)(z0 + 1), nCarry = 0;
    } else if (c == 'Z' || c == 'z') {
      n = c == 'Z' ? 'A' : 'a', nCarry = 1;
    } else if ((isDb(Z) && c == Z) || (isDb(z) && c == z)) {
      // Stepping back 25 codes from Z reaches A, which relies on the 26 double-byte letters having
      // consecutive codes.
      n = (WORD)(c - 25), nCarry = 1;
    } else if ((c >= '0' && c <= '8') || (c >= 'A' && c <= 'Y') || (c >= 'a' && c <= 'y') || inDb(z0, z9) ||
               inDb(A, Z) || inDb(a, z)) {
      n = (WORD)(c + 1), nCarry = 0;
    } else {
      nCarry = 1;
    }
  } else {
    // A borrow from a space acts as a borrow from zero: both become 9 and the borrow moves on to
    // the left.
    if (c == ' ' || c == '0') {
      n = '9', nCarry = 255;
    } else if ((isDb(z0) && c == z0) || (isDb(sp) && c == sp)) {
      n = z9, nCarry = 255;
    } else if (c == 'A' || c == 'a') {
      n = c == 'A' ? 'Z' : 'z', nCarry = 255;
    } else if ((isDb(A) && c == A) || (isDb(a) && c == a)) {
      n = (WORD)(c + 25), nCarry = 255;
    } else if (c == '1' && bLeading) {
      n = ' ', nCarry = 0;
    } else if (isDb(z0) && c == z0 + 1 && bLeading) {
      n = sp, nCarry = 0;
    } else if ((c >= '1' && c <= '9') || (c >= 'B' && c <= 'Z') || (c >= 'b' && c <= 'z') || inDb(z0, z9) ||
               inDb(A, Z) || inDb(a, z)) {
      n = (WORD)(c - 1), nCarry = 0;
    } else {
      nCarry = 255;
    }
  }
  if (n != c) SetCharAt(i, n);
  return nCarry;
}

// Each unit of nStep is a complete pass over all ranges, so carries resolve one at a time: "098"
// stepped by 3 goes through "099" and "100" to "101". Characters are replaced one for one, so the
// stored range positions stay valid, and a single layout at the end serves all the passes.
void CTextObj::StepNumbering(int nStep) {
  if (nStep == 0) return;
  const int nDirection = nStep > 0 ? 1 : -1;
  for (int k = 0; k < std::abs(nStep); ++k) {
    for (INT_PTR r = 0; r < m_NumberRanges.GetSize(); ++r) {
      const TEXT_RANGE range = m_NumberRanges[r];
      // Runs from the last character to the left while a carry or borrow is pending. One that runs
      // past the start of the range is dropped, so "99" steps up to "00".
      for (int i = range.nEnd - 1; i >= range.nStart; --i)
        if (StepNumberChar(i, nDirection, range) == 0) break;
    }
  }
  Layout(TRUE, 0, TRUE);
}

// Replaces each digit or letter by the highest of its class and keeps everything else, spaces
// included: "A-07" gives "Z-99". The result is escaped as field text, so it can be longer than the
// range.
CString CTextObj::GetNumberMask(const TEXT_RANGE& range) {
  const WORD z0 = g_NumberChars[NUMCHAR_ZERO], z9 = g_NumberChars[NUMCHAR_NINE];
  const WORD A = g_NumberChars[NUMCHAR_CAPA], Z = g_NumberChars[NUMCHAR_CAPZ];
  const WORD a = g_NumberChars[NUMCHAR_SMALLA], z = g_NumberChars[NUMCHAR_SMALLZ];
  CWordArray codes;
  // The range is clamped to the present text, since its ends may lie outside it.
  for (int i = std::max(range.nStart, 0); i < range.nEnd && i < m_nCount; ++i) {
    WORD c = GetChar(i);
    if (c >= '0' && c <= '9')
      c = '9';
    else if (c >= 'A' && c <= 'Z')
      c = 'Z';
    else if (c >= 'a' && c <= 'z')
      c = 'z';
    else if (z0 > 255 && c >= z0 && c <= z9)
      c = z9;
    else if (A > 255 && c >= A && c <= Z)
      c = Z;
    else if (a > 255 && c >= a && c <= z)
      c = z;
    codes.Add(c);
  }
  CString s;
  CharArrayToString(s, codes.GetData(), (int)codes.GetSize());
  EscapeFieldText(s);
  return s;
}

// Outlines each range with a dotted frame drawn in R2_NOT, which inverts the pixels beneath it, so
// the pen's colour has no effect.
void CTextObj::DrawNumberMarks(CDC* pDC) {
  if (pDC == NULL || m_NumberRanges.GetSize() == 0) return;
  // The text panel holds the marker; before any panel exists it is loaded
  // for this drawing only.
  HBITMAP hMarker = CTextPanel::GetNumberMarker();
  CTextGdiObj<HBITMAP> ownMarker(
      hMarker == NULL ? ::LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(IDB_NUMBER_MARKER)) : NULL);
  if (hMarker == NULL) hMarker = ownMarker.Get();
  CTextGdiObj<HPEN> pen(::CreatePen(PS_DOT, 1, ::GetTextColor(pDC->m_hDC)));
  // Declared after the pen, so its destructor runs first. A pen must not be deleted while it is
  // still selected into a device context.
  CTextDCSave save(pDC->m_hDC);
  ::SelectObject(pDC->m_hDC, pen.Get());
  ::SelectObject(pDC->m_hDC, ::GetStockObject(NULL_BRUSH));
  ::SetROP2(pDC->m_hDC, R2_NOT);
  for (INT_PTR r = 0; r < m_NumberRanges.GetSize(); ++r) {
    int i = m_NumberRanges[r].nStart;
    const int nEnd = m_NumberRanges[r].nEnd;
    while (i < nEnd) {
      RECT rc;
      // GetRangeRect returns how many characters its rectangle covers, and the loop moves on by
      // that number, so one range can take several rectangles. A count of zero or less has to end
      // the loop, or i would never advance.
      int n = GetRangeRect(pDC, rc, i, nEnd);
      if (n <= 0) break;
      RECT out;
      if (::IntersectRect(&out, &rc, &m_rcText)) {
        ::Rectangle(pDC->m_hDC, out.left, out.top, out.right, out.bottom);
        if (hMarker != NULL) StretchBitmapClipped(pDC, out, hMarker);
      }
      i += n;
    }
  }
}

// ---- Merging ----

BOOL CTextObj::MergeValue(const VARIANT* pValue, int nRecord, LPCTSTR lpszText) {
  if (pValue != NULL && pValue->vt != VT_EMPTY) {
    COleVariant value(*pValue);
    if (m_nMergedRecord == nRecord && m_varMerged == value) return FALSE;
    m_varMerged = value;
    m_nMergedRecord = nRecord;
  } else {
    m_varMerged.Clear();
  }
  if (lpszText != NULL) SetText(lpszText, 0);
  AdjustFrameRect();
  return TRUE;
}

void CTextObj::MergeField(CDBMerge* pMerge, BOOL bPlaceholder) {
  if (m_pField == NULL) return;
  // Without a data source the field shows its placeholder, and no value is compared or stored.
  if (bPlaceholder || pMerge == NULL) {
    CFontObj::MergeField(pMerge, bPlaceholder);
    m_bPlaceholder = TRUE;
    AdjustFrameRect();
    LeaveEditingView();
    return;
  }
  COleVariant value = pMerge->GetFieldValue(m_pField);
  CString strText;
  GetFieldValueText(pMerge, strText, m_pField);
  // Called without text, MergeValue serves as the test for change: a repeat of the same record and
  // value ends here, before the base class replaces the text.
  if (!MergeValue(&value, pMerge->m_nCurrentRecord, NULL)) return;
  CFontObj::MergeField(pMerge, FALSE);
  m_bPlaceholder = FALSE;
  AdjustFrameRect();
  LeaveEditingView();
}

void CTextObj::LeaveEditingView() {
  // A merged value replaced the text being typed: the view that edits it
  // goes back to the selection tool.
  if (!m_bEditing || m_pDocument == NULL) return;
  CView* pView = m_pDocument->FindActiveView();
  CDocViewSelection* pViews = GetDocViewSelection();
  // Only the view whose edit object is this text is switched. Another active view keeps its tool.
  if (pView == NULL || pView->GetSafeHwnd() == NULL || pViews == NULL || pViews->GetEditObject(pView) != this) return;
  pView->SendMessage(WM_COMMAND, ID_TOOL_SELECT_LOCK, 0);
}

void CTextObj::ClearMergeValue() {
  CWxObj::ClearMergeValue();
  // With -1 stored, merging the same value for a record numbered 0 or higher is not dismissed as a
  // repeat.
  m_nMergedRecord = -1;
}

// ---- Resizing ----

void CTextObj::ApplyOrientationScale(double dAlong, double dAcross) {
  CTextMeasureDC mdc;
  for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
    CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
    const BOOL bTurned = p->m_bVertical && !IsMultiByteCharSet(p->m_Format);
    const double dSize = bTurned ? dAlong : dAcross, dWidth = bTurned ? dAcross : dAlong;
    FONT_FORMAT ff = p->m_Format;
    // Read before SetFontFormat changes the piece. The measured average width is used because
    // lfWidth may be 0, meaning the font's default, and scaling 0 would have no effect.
    int nAve = p->m_otm.otmTextMetrics.tmAveCharWidth;
    ff.SetSize(std::max((int)(ff.nPointSize * dSize), 10));
    ff.lf.lfWidth = std::max((int)(nAve * dWidth), 10);
    p->SetFontFormat(ff);
    if (p->m_pObject) {
      // An embedded object keeps its left top corner, and only its right and bottom sides move.
      RECT rc = p->m_pObject->GetNormalizedRect();
      rc.right = rc.left + (int)((rc.right - rc.left) * dAlong);
      rc.bottom = rc.top + (int)((rc.bottom - rc.top) * dAcross);
      p->m_pObject->SetRect(rc);
    }
    p->Measure(mdc.Get(), TRUE);
  }
}

// Compares sizes only, not positions, and an exact fit counts as fitting.
BOOL CTextObj::TextFits(const RECT& rcTarget) const {
  return m_rcText.right - m_rcText.left <= rcTarget.right - rcTarget.left &&
         m_rcText.bottom - m_rcText.top <= rcTarget.bottom - rcTarget.top;
}

// Takes one unit off every piece in each direction where the text is too large, and returns how
// many pieces changed. Zero means that no piece could give way any more, which tells the caller to
// stop.
int CTextObj::ShrinkOneUnit(const RECT& rcT) {
  CTextMeasureDC mdc;
  const int d = GetWritingAngle();
  // Both rectangles are turned into the line's own axes, so that higher and wider mean across and
  // along whatever the writing angle.
  RECT tl = TextRectToLocal(m_rcText, d), Tl = TextRectToLocal(rcT, d);
  const BOOL bHigher = tl.bottom - tl.top > Tl.bottom - Tl.top, bWider = tl.right - tl.left > Tl.right - Tl.left;
  int nChanged = 0;
  for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
    CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
    const BOOL bTurned = p->m_bVertical && !IsMultiByteCharSet(p->m_Format);
    FONT_FORMAT ff = p->m_Format;
    // A width of 0 stands for the font's default and cannot be counted down, so the measured
    // average takes its place.
    int nWidth = ff.lf.lfWidth ? ff.lf.lfWidth : p->m_otm.otmTextMetrics.tmAveCharWidth;
    // Across follows the size (or the width when turned); along the other.
    int* pAcross = bTurned ? &nWidth : &ff.nPointSize;
    int* pAlong = bTurned ? &ff.nPointSize : &nWidth;
    BOOL bDone = FALSE;
    if (bHigher && *pAcross > 10) --*pAcross, bDone = TRUE;
    if (bWider && *pAlong > 10) --*pAlong, bDone = TRUE;
    if (!bDone) continue;
    ff.SetSize(ff.nPointSize);
    ff.lf.lfWidth = nWidth;
    p->SetFontFormat(ff);
    p->Measure(mdc.Get(), TRUE);
    ++nChanged;
  }
  return nChanged;
}

// Multiplies the size of each piece and cuts the result to a whole number. With bWidthZero the
// width returns to the font's default, dropping any stretching. A ratio of 1.0 only measures the
// pieces again.
void CTextObj::ScalePieces(double dSize, double /*dWidth*/, BOOL bWidthZero) {
  CTextMeasureDC mdc;
  for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
    CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
    FONT_FORMAT ff = p->m_Format;
    ff.SetSize((int)(ff.nPointSize * dSize));
    if (bWidthZero) ff.lf.lfWidth = 0;
    p->SetFontFormat(ff);
    p->Measure(mdc.Get(), TRUE);
  }
}

BOOL CTextObj::SetRect(const RECT& rect) {
  RECT R = rect;
  if (R.left > R.right) std::swap(R.left, R.right);
  if (R.top > R.bottom) std::swap(R.top, R.bottom);
  const int d = GetWritingAngle();
  // A placeholder that wraps its lines may not have a size greater than the frame's extent across
  // the lines.
  if (m_bPlaceholder && m_Options.m_bAutoLF) {
    RECT rl = TextRectToLocal(R, d);
    if (GetCurrentSize() > rl.bottom - rl.top) SetCurrentSize(rl.bottom - rl.top);
  }
  // For these frame kinds the frame is independent of the text: it takes the new rectangle and the
  // text is re-flowed at its present size. The attached objects are moved while m_rect still holds
  // the old frame.
  if ((m_nFrameKind == 0 || m_nFrameKind == 1 || m_nFrameKind == 4) && !m_bFrameFollowsText) {
    MoveAttachedObjects(R);
    m_rect = R;
    Layout(TRUE, 0, FALSE);
    return TRUE;
  }
  const int nMargin = GetPenMargin();
  RECT T = R;
  ::InflateRect(&T, -nMargin, -nMargin);
  const RECT rcOld = GetNormalizedRect();
  // Uniform texts take the smaller ratio in both directions. A 100 by 50 text in a 200 by 50
  // target has ratios 2 and 1, so it keeps its size, while a free one doubles its width.
  const BOOL bUniform = m_nFrameKind == 2 || (m_nFrameKind == 3 && m_Options.m_bFontAspect);
  if (m_pOwner == NULL || m_pOwner->IsKindOf(RUNTIME_CLASS(CTextObj))) {
    // Sizes are whole numbers and the lines may break differently after scaling, so one pass
    // rarely lands on the target. Each further pass corrects against the newly laid out text.
    for (int nPass = 0; nPass < 3 && m_nCount > 0; ++nPass) {
      RECT tl = TextRectToLocal(T, d), xl = TextRectToLocal(m_rcText, d);
      double a = (double)TextExtent(tl.right - tl.left) / TextExtent(xl.right - xl.left);
      double c = (double)TextExtent(tl.bottom - tl.top) / TextExtent(xl.bottom - xl.top);
      if (bUniform) a = c = std::min(a, c);
      ApplyOrientationScale(a, c);
      Layout(TRUE, 0, TRUE);
    }
    // The scaling passes may still leave the text slightly too large, so the rest is taken off in
    // single units.
    ShrinkToFitAndAnchor(T, rcOld, R, FALSE);
  } else {
    // Inside an owner that is not a text, one ratio serves both directions and the size alone is
    // scaled.
    for (int nPass = 0; nPass < 3 && m_nCount > 0; ++nPass) {
      double s = std::min((double)TextExtent(T.bottom - T.top) / TextExtent(m_rcText.bottom - m_rcText.top),
                          (double)TextExtent(T.right - T.left) / TextExtent(m_rcText.right - m_rcText.left));
      ScalePieces(s, s, m_Options.m_bFontAspect);
      Layout(FALSE, 0, TRUE);
    }
    RECT rcPrev = m_rcText;
    for (int nGuard = 0; nGuard < 10000 && m_nCount > 0 && !TextFits(T); ++nGuard) {
      BOOL bAny = FALSE;
      for (POSITION pos = m_Pieces.GetHeadPosition(); pos;)
        if (((CWxString*)m_Pieces.GetNext(pos))->m_Format.nPointSize > 10) bAny = TRUE;
      // With no piece above 10 there is nothing left to shrink.
      if (!bAny) break;
      ScalePieces(1.0, 1.0, FALSE);
      for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
        CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
        FONT_FORMAT ff = p->m_Format;
        ff.SetSize(ff.nPointSize - 1);
        p->SetFontFormat(ff);
      }
      MeasureAll(CTextMeasureDC().Get(), TRUE);
      Layout(FALSE, 0, TRUE);
      // A step that leaves the laid out rectangle unchanged ends the loop.
      if (::EqualRect(&rcPrev, &m_rcText)) break;
      rcPrev = m_rcText;
    }
    // The bits 1, 2, 4 and 8 stand for left, top, right and bottom. Here they mark the sides where
    // the text touches the frame, whereas ShrinkToFitAndAnchor marks the sides the frame kept.
    int nAnchors = 0;
    if (m_rcText.left == R.left) nAnchors |= 1;
    if (m_rcText.top == R.top) nAnchors |= 2;
    if (m_rcText.right == R.right) nAnchors |= 4;
    if (m_rcText.bottom == R.bottom) nAnchors |= 8;
    m_rect = R;
    Layout(FALSE, nAnchors, FALSE);
    // Set again after the layout, so the frame is exactly R whatever Layout did to it.
    m_rect = R;
  }
  // The object's own font follows its first piece, whose size may have changed above.
  if (!m_Pieces.IsEmpty()) m_fmtFont = ((CWxString*)m_Pieces.GetHead())->m_Format;
  return TRUE;
}

// Handles 1 to 8 resize the frame and any other goes to the base class. The steps resemble those
// of SetRect, but the frame may follow the text when a uniform text is pulled along its lines.
BOOL CTextObj::MoveHandleTo(int nHandle, int x, int y, int nMode) {
  if (nHandle < 1 || nHandle > 8) return CWxObj::MoveHandleTo(nHandle, x, y, nMode);
  RECT R = GetNormalizedRect();
  MoveRectHandle(nHandle, x, y, R);
  if (R.left > R.right) std::swap(R.left, R.right);
  if (R.top > R.bottom) std::swap(R.top, R.bottom);
  const int d = GetWritingAngle();
  if ((m_nFrameKind == 0 || m_nFrameKind == 1 || m_nFrameKind == 4) && !m_bFrameFollowsText) {
    MoveAttachedObjects(R);
    m_rect = R;
    Layout(TRUE, 0, FALSE);
    if (!m_Options.m_bFontAspect && !m_Pieces.IsEmpty()) m_fmtFont = ((CWxString*)m_Pieces.GetHead())->m_Format;
    return TRUE;
  }
  const RECT rcOld = GetNormalizedRect();
  RECT T = R;
  ::InflateRect(&T, -GetPenMargin(), -GetPenMargin());
  const BOOL bUniform = m_nFrameKind == 2 || (m_nFrameKind == 3 && m_Options.m_bFontAspect);
  const BOOL bAcrossSide = (d == 0 || d == 180) ? (nHandle == 4 || nHandle == 5) : (nHandle == 2 || nHandle == 7);
  for (int nPass = 0; nPass < 3 && m_nCount > 0; ++nPass) {
    RECT tl = TextRectToLocal(T, d), xl = TextRectToLocal(m_rcText, d);
    double a = (double)TextExtent(tl.right - tl.left) / TextExtent(xl.right - xl.left);
    double c = (double)TextExtent(tl.bottom - tl.top) / TextExtent(xl.bottom - xl.top);
    // Pulling such a side changes only the along ratio, so it is copied to the across ratio: 1.5
    // and 1 become 1.5 and 1.5, and the letters keep their proportions.
    if (bUniform && bAcrossSide) c = a;
    ApplyOrientationScale(a, c);
    Layout(TRUE, 0, TRUE);
  }
  if (bUniform && bAcrossSide) {
    // The text grew across the lines with the along ratio: the frame follows
    // it there, so only the along extent limits the shrinking.
    RECT tl = TextRectToLocal(T, d), xl = TextRectToLocal(m_rcText, d);
    tl.bottom = tl.top + std::max(tl.bottom - tl.top, xl.bottom - xl.top);
    T = TextRectFromLocal(tl, d);
  }
  ShrinkToFitAndAnchor(T, rcOld, R, TRUE);
  if (!m_Pieces.IsEmpty()) m_fmtFont = ((CWxString*)m_Pieces.GetHead())->m_Format;
  return TRUE;
}

BOOL CTextObj::ResizeTo(const RECT& rect, int nMode, int nAnchor) {
  RECT rcFrame = m_rect;
  if (::EqualRect(&rect, &rcFrame)) return FALSE;
  if (!m_Options.m_bAutoLF) return CWxObj::ResizeTo(rect, nMode, nAnchor);
  // Kept because the scaling below can overwrite m_fmtFont. A placeholder gets it back before the
  // base class is called.
  const FONT_FORMAT fmtEntry = m_fmtFont;
  BOOL bResult = TRUE;
  RECT R = rect;
  if (R.left > R.right) std::swap(R.left, R.right);
  if (R.top > R.bottom) std::swap(R.top, R.bottom);
  RECT O = GetNormalizedRect();
  // Mode 1 scales frame and text by one ratio from the old left top corner. A 200 by 100 frame
  // asked to become 100 by 80 has ratios 0.5 and 0.8, so it becomes 100 by 50.
  if (nMode == 1) {
    double s = std::min((double)(R.right - R.left) / TextExtent(O.right - O.left),
                        (double)(R.bottom - R.top) / TextExtent(O.bottom - O.top));
    ScalePieces(s, s, TRUE);
    RECT S = {O.left, O.top, O.left + (int)((O.right - O.left) * s), O.top + (int)((O.bottom - O.top) * s)};
    m_rect = S;
    if (m_nCount == 0) return TRUE;
    Layout(TRUE, 0, TRUE);
    for (int nGuard = 0; nGuard < 10000 && !TextFits(S); ++nGuard) {
      BOOL bAtFloor = FALSE;
      for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
        CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
        FONT_FORMAT ff = p->m_Format;
        if (ff.nPointSize <= 10) bAtFloor = TRUE;
        ff.SetSize(ff.nPointSize - 1);
        p->SetFontFormat(ff);
      }
      MeasureAll(CTextMeasureDC().Get(), TRUE);
      Layout(TRUE, 0, TRUE);
      // A piece that had already reached 10 ends the loop after this last step, whether or not the
      // text fits.
      if (bAtFloor) break;
    }
    m_rect = S;
  } else if (nMode == 2) {
    CWxObj* pOwner = m_pOwner;
    m_pOwner = NULL;
    INT32 bAdjust = m_Options.m_bAdjustFrame;
    m_Options.m_bAdjustFrame = 0;
    RECT rcNew = {R.left, R.top, R.right, R.top + 1};
    bResult = SetRect(rcNew);
    m_Options.m_bAdjustFrame = bAdjust;
    m_pOwner = pOwner;
    RECT rcF = GetNormalizedRect();
    for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
      CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
      if (!p->m_pObject) continue;
      RECT rc = p->m_pObject->GetNormalizedRect();
      // Embedded objects that stick out of the new frame are cut to its sides and resized in the
      // same mode.
      if (rc.left < rcF.left || rc.right > rcF.right) {
        rc.left = std::max(rc.left, rcF.left);
        rc.right = std::min(rc.right, rcF.right);
        p->m_pObject->ResizeTo(rc, 2, nAnchor);
      }
    }
    return bResult;
  } else if (nMode == 3 || nMode == 4) {
    const int nMargin = GetPenMargin();
    RECT T = R, Oi = O;
    ::InflateRect(&T, -nMargin, -nMargin);
    ::InflateRect(&Oi, -nMargin, -nMargin);
    double tA = (double)(T.right - T.left) * (T.bottom - T.top);
    double oA = std::max((double)(Oi.right - Oi.left) * (Oi.bottom - Oi.top), 1.0);
    // The text can wrap anew, so the scale comes from the areas, not from one side: shrinking from
    // 200 by 100 to 100 by 100 halves the area and gives about 0.707. The lower bound of 1 on the
    // old area prevents a division by zero.
    double u = sqrt(std::max(tA, 0.0) / oA);
    // Mode 4 never enlarges the text, while mode 3 does. The stored fit scale is in
    // ten-thousandths and capped at 10000, so 0.707 is kept as about 7070.
    if (!(nMode == 4 && u >= 1)) {
      m_nFitScale = std::min((int)(u * 10000), 10000);
      if (nMode == 4) SetCurrentSize((int)(GetCurrentSize() * u));
      ScalePieces(u, u, TRUE);
    }
    m_rect = R;
    if (m_nCount == 0) return TRUE;
    Layout(TRUE, 0, TRUE);
    for (int nGuard = 0; nGuard < 10000 && !TextFits(T); ++nGuard) {
      if (nMode == 4) SetCurrentSize(GetCurrentSize() - 1);
      BOOL bChanged = FALSE;
      for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
        CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
        // Pieces at the floor of 10 stay there while larger ones go on shrinking, and the loop
        // ends once none changes.
        if (p->m_Format.nPointSize <= 10) continue;
        FONT_FORMAT ff = p->m_Format;
        ff.SetSize(ff.nPointSize - 1);
        p->SetFontFormat(ff);
        bChanged = TRUE;
      }
      if (!bChanged) break;
      MeasureAll(CTextMeasureDC().Get(), TRUE);
      Layout(TRUE, 0, TRUE);
    }
  }
  if (m_bPlaceholder) m_fmtFont = fmtEntry;
  CWxObj::ResizeTo(rect, nMode, nAnchor);
  return bResult;
}

// Shrinks the text one unit at a time until it fits the target (or stops
// changing), then places the frame R and lays the text out again anchored
// at the sides R kept from rcOld.
void CTextObj::ShrinkToFitAndAnchor(const RECT& T, const RECT& rcOld, const RECT& R, BOOL bResizeFrame) {
  RECT rcPrev = m_rcText;
  for (int nGuard = 0; nGuard < 10000 && m_nCount > 0 && !TextFits(T); ++nGuard) {
    if (ShrinkOneUnit(T) == 0) break;
    Layout(FALSE, 0, TRUE);
    if (::EqualRect(&rcPrev, &m_rcText)) break;
    rcPrev = m_rcText;
  }
  // The caller must have taken rcOld before moving the frame. When only the right side moved,
  // left, top and bottom match and the bits add up to 11.
  int nAnchors = 0;
  if (rcOld.right == R.right) nAnchors |= 4;
  if (rcOld.left == R.left) nAnchors |= 1;
  if (rcOld.bottom == R.bottom) nAnchors |= 8;
  if (rcOld.top == R.top) nAnchors |= 2;
  m_rect = R;
  Layout(bResizeFrame, nAnchors, FALSE);
}
