// Laying a text object out in its frame: line breaking with the forbidden
// line-start and line-end characters, wrapping around obstacles, fitting by
// shrinking or stretching, alignment and the frame following the text.
#include <limits.h>
#include <math.h>

#include <algorithm>

#include "editor/document/WxDoc.h"
#include "editor/objects/image/ImageObj.h"
#include "editor/objects/base/GrpObj.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextObjGeom.h"

namespace {

// The most fitting passes a stretched text takes to reach a fit that holds.
const int kMaxStretchPasses = 8;

// The most checks a wrapping text that shrinks to its frame takes on load to
// reach a layout that holds. A frame that grows around its lines grows by
// about a letter a check, so this bounds the time a long word in a frame
// narrower than a letter takes.
const int kMaxCheckPasses = 100;

// A character code of the text at (piece, offset); 0xFFFF past the end.
WORD TextCodeAt(CObList& pieces, POSITION pos, int nOffset) {
  // The offset counts from the start of the piece at pos and may reach into later ones: with
  // pieces of 3 and 5 characters, offset 4 is the second piece's character 1. An object's place
  // reads as 0.
  while (pos) {
    CWxString* p = (CWxString*)pieces.GetNext(pos);
    if (nOffset < p->GetSize()) return p->m_pObject ? 0 : p->GetAt(nOffset);
    nOffset -= (int)p->GetSize();
  }
  return 0xFFFF;
}

}  // namespace

void CTextObj::MeasureAll(CDC* pDC, BOOL bFull) {
  for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
    CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
    PreparePiece(p);
    p->Measure(pDC, bFull);
  }
}

// The current size never goes below 10, which is one point, so repeated scaling cannot bring it to
// zero.
void CTextObj::SetCurrentSize(int nSize) { m_fmtFont.SetSize(std::max(nSize, 10)); }

void CTextObj::MeasureNatural() {
  // Layout is run with shrinking off and without resizing the frame, which leaves the text's
  // natural extent in m_rcText. Layout calls this from its own fitting; as shrinking is off, the
  // inner call does not start fitting again. The swap flag is saved because AlignTextRect clears
  // it.
  TEXT_OPTIONS saved = m_Options;
  BOOL bSwap = m_bSwapFrame;
  m_Options.m_bTextShrink = 0;
  m_Options.m_bAdjustFrame = 1;
  m_bSwapFrame = FALSE;
  Layout(FALSE, 0, TRUE);
  m_Options = saved;
  m_bSwapFrame = bSwap;
}

void CTextObj::Layout(BOOL bResizeFrame, int nAnchors, BOOL bFullMeasure) {
  // Text that wraps in a frame of its own goes to FlowLayout. What stays here breaks only where a
  // piece already ends a line.
  if (m_Options.m_bAutoLF && !m_bFrameFollowsText) {
    FlowLayout(bResizeFrame, nAnchors, bFullMeasure);
    return;
  }
  CTextMeasureDC mdc;
  CDC* pDC = mdc.Get();
  const int d = GetWritingAngle();
  RECT rcInner;
  GetInnerFrame(rcInner);
  // Sizes are compared in writing terms, along and across the lines, so the same fitting serves
  // all four writing angles.
  RECT rcInnerL = TextRectToLocal(rcInner, d);
  const int nInnerAlong = rcInnerL.right - rcInnerL.left, nInnerAcross = rcInnerL.bottom - rcInnerL.top;

  const int nSavedKind = m_nFrameKind;
  const TEXT_OPTIONS savedOptions = m_Options;
  // Kind 2 is laid out as kind 3 unless the frame is kept while typing or follows the text. The
  // kind and options are put back at the end, so every way out from here on must pass those last
  // two lines.
  if (m_nFrameKind == 2 && !m_bKeepFrameWhileTyping && !m_bFrameFollowsText) {
    m_nFrameKind = 3;
    m_Options.m_bTextShrink = 0;
  }

  BOOL bFitted = FALSE;
  if (m_nFrameKind == 0 && m_Options.m_bTextShrink && !m_bFrameFollowsText && !g_bNoFit) {
    bFitted = TRUE;
    int m = 1;
    for (POSITION pos = m_Pieces.GetHeadPosition(); pos;)
      m = std::max(m, (int)((CWxString*)m_Pieces.GetNext(pos))->m_Format.nPointSize);
    // When the font aspect is kept, the runs are first scaled so that the largest is back at the
    // base size: with base 240 and a largest run of 120, k is 2 and a run of 60 becomes 120.
    // Starting from the base keeps repeated fits from shrinking the text further each time.
    double k = (m_Options.m_bFontAspect && m_nBaseSize > 0) ? (double)m_nBaseSize / m : 1.0;
    for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
      CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
      FONT_FORMAT ff = p->m_Format;
      int nWidth = m_Options.m_bFontAspect ? 0 : (int)floor(ff.lf.lfWidth * k + 0.5);
      ff.SetSize((int)floor(ff.nPointSize * k + 0.5));
      ff.lf.lfWidth = nWidth;
      p->SetFontFormat(ff);
      PreparePiece(p);
      p->Measure(pDC, TRUE);
    }
    MeasureNatural();
    const int L = TextExtent(TextRectToLocal(m_rcText, d).right - TextRectToLocal(m_rcText, d).left);
    const int H = TextExtent(TextRectToLocal(m_rcText, d).bottom - TextRectToLocal(m_rcText, d).top);
    double a = 1, b = 1;
    if (m_nCount > 0) a = (double)nInnerAlong / L, b = (double)nInnerAcross / H;
    if (m_Options.m_bFontAspect && m_nCount > 0) {
      // One scale serves both directions, so the tighter one decides, and the text is never
      // enlarged past its base. An inner frame of 300 by 100 around text of 400 by 100 gives s =
      // 0.75, a fit scale of 7500 and size 120 becoming 90.
      double s = std::min(a, b);
      if (s > 1) s = 1;
      m_nFitScale = std::min((int)(s * 10000), 10000);
      for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
        CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
        FONT_FORMAT ff = p->m_Format;
        ff.SetSize((int)(ff.nPointSize * s));
        p->SetFontFormat(ff);
        p->Measure(pDC, TRUE);
      }
      // Text does not shrink in exact proportion to its size, so the scaled text may still be too
      // large. The runs lose a tenth of a point a round until the text fits or all of them are at
      // 10 or below; runs at 10 are left alone, and a round that changes nothing ends the loop.
      for (;;) {
        MeasureNatural();
        RECT rcL = TextRectToLocal(m_rcText, d);
        if (nInnerAlong >= rcL.right - rcL.left && nInnerAcross >= rcL.bottom - rcL.top) break;
        BOOL bChanged = FALSE;
        for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
          CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
          if (p->m_Format.nPointSize <= 10) continue;
          FONT_FORMAT ff = p->m_Format;
          ff.SetSize(ff.nPointSize - 1);
          p->SetFontFormat(ff);
          p->Measure(pDC, TRUE);
          bChanged = TRUE;
        }
        if (!bChanged) break;
      }
    } else {
      // Each run is stretched by the frame's ratio to the text's natural
      // extent, and FitToBox reaches its box in a few proportional steps from
      // the run's width and size so far. From a run far off its box (a text
      // fitted anew to a much larger frame, as a table cell's text on load)
      // the steps stop short, and laying the text out again would stretch it
      // further: the text was stored in a fit its next load did not
      // reproduce. The fit is repeated from where it ended until it holds; a
      // fit that already holds takes the one pass it always took.
      for (int nPass = 1;; ++nPass) {
        BOOL bMoved = FALSE;
        for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
          CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
          const LONG nWidthBefore = p->m_Format.lf.lfWidth;
          const int nSizeBefore = p->m_Format.nPointSize;
          // Spacing left by an earlier justification is dropped first, or it would count as part
          // of the run's own width.
          p->m_Spacing.RemoveAll();
          p->Measure(pDC, FALSE);
          CSize ext = p->GetRangeExtent(pDC, 0, (int)p->GetSize() - 1);
          int w = (int)((p->m_nInkRight + ext.cx - p->m_nInkLeft) * a);
          if (w <= 8) w = 8;
          int h = (int)(ext.cy * b);
          if (m_Options.m_bFontAspect) p->m_Format.lf.lfWidth = 0;
          p->FitToBox(pDC, w, h, m_Options.m_bFontAspect ? m_nBaseSize : 0);
          if (p->m_Format.lf.lfWidth != nWidthBefore || p->m_Format.nPointSize != nSizeBefore) bMoved = TRUE;
        }
        // The text is measured again only when another pass follows, so a and b still belong to
        // the last pass when the loop ends.
        if (!bMoved || nPass == kMaxStretchPasses || m_nCount == 0) break;
        MeasureNatural();
        const RECT rcFit = TextRectToLocal(m_rcText, d);
        a = (double)nInnerAlong / TextExtent(rcFit.right - rcFit.left);
        b = (double)nInnerAcross / TextExtent(rcFit.bottom - rcFit.top);
      }
      // The scale and the own size are those of the pass that held, which
      // is the one the next layout computes.
      m_nFitScale = std::min((int)(a * 10000), 10000);
      if (a < 1) SetCurrentSize((int)(a * GetCurrentSize()));
    }
  }

  if (m_nFrameKind == 2) {
    for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
      CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
      // Kind 2 fits the text's height alone. The runs are measured at their natural width, and c,
      // the inner height over the text's height, scales both directions: an inner height of 200
      // over text 100 high doubles them. The length is left free, and the frame may follow it
      // below.
      p->m_Format.lf.lfWidth = 0;
      p->SetFontFormat(p->m_Format);
      PreparePiece(p);
      p->Measure(pDC, TRUE);
    }
    // The kind is set to 0 for the measuring, because an inner Layout of kind 2 would come back to
    // this branch without end.
    m_nFrameKind = 0;
    MeasureNatural();
    m_nFrameKind = 2;
    RECT rcL = TextRectToLocal(m_rcText, d);
    double c = (double)nInnerAcross / TextExtent(rcL.bottom - rcL.top);
    for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
      CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
      p->m_Spacing.RemoveAll();
      p->Measure(pDC, FALSE);
      CSize ext = p->GetRangeExtent(pDC, 0, (int)p->GetSize() - 1);
      int w = std::max((int)((p->m_nInkRight + ext.cx - p->m_nInkLeft) * c), 8);
      p->FitToBox(pDC, w, (int)(ext.cy * c), INT_MAX);
    }
    SetCurrentSize((int)(GetCurrentSize() * c));
  } else if (!bFitted) {
    for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
      CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
      FONT_FORMAT ff = p->m_Format;
      if (m_Options.m_bFontAspect) ff.lf.lfWidth = 0;
      p->SetFontFormat(ff);
      p->m_Spacing.RemoveAll();
      // Break marks and indents belong to an earlier flowing layout and would otherwise split or
      // shift lines here.
      p->m_bBreakAfter = FALSE;
      p->m_nIndent = 0;
      p->m_bSoftBreak = FALSE;
      PreparePiece(p);
      p->Measure(pDC, bFullMeasure);
    }
  } else {
    for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
      CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
      p->m_bBreakAfter = FALSE;
      p->m_nIndent = 0;
      p->m_bSoftBreak = FALSE;
    }
  }

  if (m_nFrameKind == 0 && m_Options.m_bAutoLF && m_bSwapFrame) {
    RECT rc = GetNormalizedRect();
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    int mx = (rc.left + rc.right) / 2, my = (rc.top + rc.bottom) / 2;
    // The frame turns about its centre by exchanging width and height: 0,0 to 100,40 has its
    // centre at 50,20 and becomes 30,-30 to 70,70. The inner frame must be read again, since the
    // lines are aligned in it.
    m_rect = RECT{mx - cy / 2, my - cx / 2, mx - cy / 2 + cy, my - cx / 2 + cx};
    GetInnerFrame(rcInner);
    rcInnerL = TextRectToLocal(rcInner, d);
  }

  // Lines.
  const int e = (int)((LONGLONG)m_nFitScale * GetCurrentSize() / 10000);
  int nMax = 0;
  if (IsShrinkMode() && (!m_bFrameFollowsText || m_nHAlign == 4)) {
    RECT rcL = TextRectToLocal(m_rcText, d);
    nMax = std::max(rcInnerL.right - rcInnerL.left, rcL.right - rcL.left);
  }
  CTextBlocks blocks;
  int T = 0;
  const int nPieces = GetPieceCount();
  for (int nFirst = 0; nFirst < nPieces;) {
    int nLast = nFirst;
    while (nLast < nPieces - 1 && GetPiece(nLast)->GetLineEnd() == 0) ++nLast;
    TEXT_BLOCK block;
    TEXT_LINE line;
    BuildLine(nFirst, nLast, line, block, FALSE);
    // The line pitch is a percentage of the line's height, added above each line but the first.
    // Ascent 80 and descent 20 at pitch 50 add 50, so the ascent becomes 130.
    if (!blocks.empty()) block.nAscent += (block.nAscent + block.nDescent) * m_nLinePitch / 100;
    // BuildLine leaves nInkEnd relative to the advance, so this sum is the width from the first
    // ink to the last.
    nMax = std::max(nMax, line.nInkEnd + line.nAdvance - line.nInkStart);
    T += block.nAscent + block.nDescent;
    block.lines.push_back(line);
    blocks.push_back(block);
    nFirst = nLast + 1;
  }
  // An empty text is one line high, and a text whose last piece ends a line gets the height of the
  // empty line after it, so the caret has room in both cases.
  if (m_nCount == 0) T = e;
  if (nPieces > 0 && GetPiece(nPieces - 1)->GetLineEnd() != 0) T += e * (m_nLinePitch + 100) / 100;
  if (m_pField != NULL && (m_nFrameKind == 2 || m_nFrameKind == 3)) nMax = std::max(nMax, T);
  PlaceTextRect(nMax, T);
  AlignTextRect(nAnchors, FALSE);

  if (bResizeFrame) {
    const int nMargin = GetPenMargin();
    // With fitting switched off, the frame grows only in a direction where the text is larger than
    // it, and there it takes the text's edges.
    if ((IsShrinkMode() || IsShrinkStretch()) && g_bNoFit) {
      RECT rc = GetNormalizedRect();
      if (rc.right - rc.left < m_rcText.right - m_rcText.left) rc.left = m_rcText.left, rc.right = m_rcText.right;
      if (rc.bottom - rc.top < m_rcText.bottom - m_rcText.top) rc.top = m_rcText.top, rc.bottom = m_rcText.bottom;
      m_rect = rc;
    } else if (m_nFrameKind == 2 && m_bKeepFrameWhileTyping) {
      // While a kind 2 text is typed, the frame follows the text along the line and keeps its
      // height, because that height sets the size of the text.
      RECT rcL = TextRectToLocal(GetNormalizedRect(), d), rcT = TextRectToLocal(m_rcText, d);
      rcL.left = rcT.left - nMargin;
      rcL.right = rcT.right + nMargin;
      m_rect = TextRectFromLocal(rcL, d);
    } else if (m_nFrameKind == 3 || m_bFrameFollowsText) {
      m_rect = m_rcText;
      ::InflateRect(&m_rect, nMargin, nMargin);
    }
  }
  // The pieces are placed relative to m_rcText, so this has to wait until that rectangle is final.
  // The breaks and measures used here are the ones the lines were built from.
  if (m_nCount > 0) PositionLines(blocks, nMax, d);
  m_nFrameKind = nSavedKind;
  m_Options = savedOptions;
}

void CTextObj::BuildLine(int nFirst, int nLast, TEXT_LINE& line, TEXT_BLOCK& block, BOOL bFlow) {
  // The extreme start values are narrowed piece by piece and replaced below if no piece did so.
  // nInkStart ends as the leftmost ink. nInkEnd ends as the ink's overhang past the advance,
  // negative when the ink stops short of it.
  line.nInkStart = INT_MAX;
  line.nInkEnd = INT_MIN;
  line.nAdvance = 0;
  line.nSegStart = 0;
  line.nSegLength = 0;
  line.nCaretStops = 0;
  line.nChars = 0;
  line.nTrailing = 0;
  line.nFirstPiece = nFirst;
  line.nPieceCount = nLast - nFirst + 1;
  line.spaces.clear();
  block.nAscent = 0;
  block.nDescent = 0;
  int nTrailCount = 0;
  BOOL bAfterNonSpace = FALSE;
  BOOL bCR = FALSE;
  const WORD nWideSpace = g_NumberChars[NUMCHAR_SPACE];
  const int nMargin = GetPenMargin();
  for (int n = nFirst; n <= nLast; ++n) {
    CWxString* p = GetPiece(n);
    line.nInkStart = std::min(line.nInkStart, line.nAdvance + (int)p->m_nInkLeft);
    line.nInkEnd = std::max(line.nInkEnd, line.nAdvance + (int)p->m_nAdvance + (int)p->m_nInkRight);
    int nAsc = p->m_nAscent, nDesc = p->m_nHeight - p->m_nAscent;
    // In flowing text a picture's line is made at least as tall as the picture's width less the
    // margins, with the extra split around the baseline. A piece 70 high that needs 101 gets 15
    // more above and 16 more below.
    if (bFlow && p->m_pObject && !p->m_pObject->IsKindOf(RUNTIME_CLASS(CTextObj))) {
      RECT rc = p->m_pObject->GetNormalizedRect();
      int nNeed = (rc.right - rc.left) - 2 * nMargin;
      if (nAsc + nDesc < nNeed) {
        int nExtra = nNeed - nAsc - nDesc;
        nAsc += nExtra / 2;
        nDesc += nExtra - nExtra / 2;
      }
    }
    block.nAscent = std::max(block.nAscent, nAsc);
    block.nDescent = std::max(block.nDescent, nDesc);
    line.nCaretStops += p->CountCaretStops();
    for (INT_PTR k = 0; k < p->GetSize(); ++k) {
      WORD c = p->m_pObject ? 0 : p->GetAt(k);
      if (c == 13) {
        bCR = TRUE;
        continue;
      }
      if (c == 32 || (c == nWideSpace && c > 255)) {
        // Only the first space after a word is recorded, so a run of spaces counts as one gap when
        // words are spread.
        if (bAfterNonSpace) line.spaces.push_back(line.nChars);
        bAfterNonSpace = FALSE;
        line.nTrailing += p->GetStep((int)k);
        ++nTrailCount;
      } else {
        bAfterNonSpace = TRUE;
        // Any other character shows that the spaces before it were inside the line, so the
        // trailing count starts over.
        line.nTrailing = 0;
        nTrailCount = 0;
      }
      ++line.nChars;
    }
    line.nAdvance += p->m_nAdvance;
  }
  if (line.nInkStart == INT_MAX) line.nInkStart = 0;
  if (line.nInkEnd == INT_MIN) line.nInkEnd = line.nAdvance;
  line.nInkEnd -= line.nAdvance;
  // Trailing spaces open no gap, as no word follows them. For "ab cd" with two spaces after it,
  // the recorded gaps 2 and 5 become just 2, and nChars goes from 7 to 4, the number of places
  // between the five visible characters.
  if (nTrailCount > 0 && !line.spaces.empty()) line.spaces.pop_back();
  line.nCaretStops -= nTrailCount + 1;
  line.nChars -= nTrailCount + 1;
  if (bCR) line.nCaretStops -= 1;
  line.nCaretStops = std::max(line.nCaretStops, 0);
  line.nChars = std::max(line.nChars, 0);
  // The last line of a paragraph or of the text is not spread by words, and an empty list keeps
  // PositionLines from doing so.
  if (bCR || nLast == GetPieceCount() - 1) line.spaces.clear();
}

void CTextObj::PlaceTextRect(int nLength, int nHeight) {
  const int d = GetWritingAngle();
  // The old text rectangle is resized around the edge or centre its alignment holds still. For
  // centred text the far edge is set from the near one, so an odd length is not lost to the
  // halving.
  RECT rc = TextRectToLocal(m_rcText, d);
  if (m_nVAlign == 0) {
    rc.bottom = rc.top + nHeight;
  } else if (m_nVAlign == 1) {
    int c = (rc.top + rc.bottom) / 2;
    rc.top = c - nHeight / 2;
    rc.bottom = rc.top + nHeight;
  } else {
    rc.top = rc.bottom - nHeight;
  }
  if (m_nHAlign == 0 || m_nHAlign == 3) {
    rc.right = rc.left + nLength;
  } else if (m_nHAlign == 1) {
    int c = (rc.left + rc.right) / 2;
    rc.left = c - nLength / 2;
    rc.right = rc.left + nLength;
  } else if (m_nHAlign == 4) {
    RECT rcInner;
    GetInnerFrame(rcInner);
    // Justified text takes its start from the inner frame and not from the old text rectangle.
    rc.left = TextRectToLocal(rcInner, d).left;
    rc.right = rc.left + nLength;
  } else {
    rc.left = rc.right - nLength;
  }
  m_rcText = TextRectFromLocal(rc, d);
}

void CTextObj::AlignTextRect(int nAnchors, BOOL bFlow) {
  const int d = GetWritingAngle();
  RECT rcInner;
  GetInnerFrame(rcInner);
  // Outside a frame swap the rectangle is moved to the inner frame's edge or centre in writing
  // terms, with its size kept.
  if (!m_bSwapFrame) {
    RECT in = TextRectToLocal(rcInner, d), rc = TextRectToLocal(m_rcText, d);
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    if (m_nHAlign == 0 || m_nHAlign == 3) rc.left = in.left, rc.right = rc.left + cx;
    if (m_nHAlign == 2) rc.right = in.right, rc.left = rc.right - cx;
    if (m_nVAlign == 0) rc.top = in.top, rc.bottom = rc.top + cy;
    if (m_nVAlign == 2) rc.bottom = in.bottom, rc.top = rc.bottom - cy;
    if (m_nHAlign == 1) rc.left = (in.left + in.right) / 2 - cx / 2, rc.right = rc.left + cx;
    if (m_nVAlign == 1) rc.top = (in.top + in.bottom) / 2 - cy / 2, rc.bottom = rc.top + cy;
    m_rcText = TextRectFromLocal(rc, d);
  } else if (bFlow) {
    nAnchors |= 1 | 2;
  }
  const int cx = m_rcText.right - m_rcText.left, cy = m_rcText.bottom - m_rcText.top;
  // The anchor bits work on the page's own sides: 1 left, 2 top, 4 right, 8 bottom. Where opposite
  // bits are both set, the later assignment wins: left and top here, right and bottom in flowing
  // text.
  if (!bFlow) {
    if (nAnchors & 4) m_rcText.right = rcInner.right, m_rcText.left = m_rcText.right - cx;
    if (nAnchors & 8) m_rcText.bottom = rcInner.bottom, m_rcText.top = m_rcText.bottom - cy;
    if (nAnchors & 1) m_rcText.left = rcInner.left, m_rcText.right = m_rcText.left + cx;
    if (nAnchors & 2) m_rcText.top = rcInner.top, m_rcText.bottom = m_rcText.top + cy;
  } else {
    if (nAnchors & 1) m_rcText.left = rcInner.left, m_rcText.right = m_rcText.left + cx;
    if (nAnchors & 2) m_rcText.top = rcInner.top, m_rcText.bottom = m_rcText.top + cy;
    if (nAnchors & 4) m_rcText.right = rcInner.right, m_rcText.left = m_rcText.right - cx;
    if (nAnchors & 8) m_rcText.bottom = rcInner.bottom, m_rcText.top = m_rcText.bottom - cy;
  }
  // The swap counts for one layout, so the flag is cleared once the text has been aligned.
  m_bSwapFrame = FALSE;
}

void CTextObj::PositionLines(CTextBlocks& blocks, int nLength, int d) {
  CTextMeasureDC mdc;
  CDC* pDC = mdc.Get();
  int y = 0;
  for (TEXT_BLOCK& block : blocks) {
    // y stands on the line's baseline while its pieces are placed: the ascent is added before them
    // and the descent after.
    y += block.nAscent;
    for (TEXT_LINE& line : block.lines) {
      int a = (m_Options.m_bAutoLF && line.nSegLength > 0) ? line.nSegLength : nLength;
      // F is the room left over when trailing spaces are not counted. With a length of 500, an
      // advance of 420 of which 20 are trailing spaces, and ink that fills the advance exactly, F
      // is 100.
      int F = line.nTrailing + line.nInkStart + a - line.nInkEnd - line.nAdvance;
      // Spacing per character of the segment.
      std::vector<int> spacing(std::max(line.nChars + 1, 0) + 64, 0);
      int nTotal = 0;
      for (int n = 0; n < line.nPieceCount; ++n) nTotal += (int)GetPiece(line.nFirstPiece + n)->GetSize();
      spacing.assign(nTotal + 1, 0);
      auto nextIsMark = [&](int idx) {
        int i = idx + 1;
        for (int n = 0; n < line.nPieceCount; ++n) {
          CWxString* p = GetPiece(line.nFirstPiece + n);
          if (i < p->GetSize()) return p->GetThaiMarkKind(i) != 0;
          i -= (int)p->GetSize();
        }
        return false;
      };
      // Justified characters share F over the caret stops, and what the division leaves goes one
      // unit at a time to the first characters: 100 over 6 stops gives 16 each and one more to
      // four of them. No space goes before a Thai mark, which must stay on its letter. The bound
      // on i ends the loop even if no character can take the rest.
      if (m_nHAlign == 4 && line.nCaretStops > 0 && F > 0) {
        int nEach = F / line.nCaretStops, nRest = F % line.nCaretStops;
        int nChars = std::max(line.nChars, 1);
        for (int i = 0; i < nChars; ++i) spacing[i] = nextIsMark(i) ? 0 : nEach;
        for (int i = 0, nGiven = 0; nGiven < nRest && i < 4 * nChars + nRest; ++i) {
          int k = i % nChars;
          if (!nextIsMark(k)) {
            ++spacing[k];
            ++nGiven;
          }
        }
      } else if (m_nHAlign == 3 && !line.spaces.empty() && F > 0) {
        // Word spacing drops the remainder: 100 over 3 gaps gives 33 each, and the line ends 1
        // unit short.
        int nEach = F / (int)line.spaces.size();
        for (int pos : line.spaces)
          if (pos < nTotal) spacing[pos] = nEach;
      }
      int nOffset;
      if (m_nHAlign == 1)
        nOffset = (line.nInkStart + a - line.nInkEnd - line.nAdvance) / 2;
      else if (m_nHAlign == 2)
        nOffset = F;
      else
        nOffset = 0;
      nOffset -= line.nInkStart;
      int nChar = 0;
      for (int n = 0; n < line.nPieceCount; ++n) {
        CWxString* p = GetPiece(line.nFirstPiece + n);
        if (m_nHAlign == 3 || m_nHAlign == 4) {
          CDWordArray list;
          for (int i = 0; i < nTotal; ++i) list.Add((DWORD)spacing[i]);
          // Each piece gets the whole line's list and its own starting index in it. It is measured
          // again at once, because the advance added to nOffset below must include the spacing.
          p->SetSpacing(list, nChar);
          p->Measure(pDC, FALSE);
        }
        p->PlaceInBox(d * 10, m_rcText, nOffset, y);
        p->m_nMaxAscent = block.nAscent;
        p->m_nMaxDescent = block.nDescent;
        nOffset += p->m_nAdvance;
        nChar += (int)p->GetSize();
      }
    }
    y += block.nDescent;
  }
}

// ---- Flowing layout ----

void CTextObj::CollectAvoidRects() {
  m_AvoidRects.RemoveAll();
  const RECT rcFrame = GetNormalizedRect();
  CObList obstacles;
  for (POSITION pos = m_Attached.GetHeadPosition(); pos;) {
    CWxObj* pObj = (CWxObj*)m_Attached.GetNext(pos);
    if (pObj->IsKindOf(RUNTIME_CLASS(CImageObj))) {
      // A floating picture is moved to the first line of the frame: side 1 puts it where lines
      // start, another nonzero side where they end. The corner on the page depends on the text's
      // angle. Laying the text out therefore moves these attached pictures.
      int nSide = ((CImageObj*)pObj)->GetFloatSide();
      if (nSide != 0) {
        RECT rc = pObj->GetNormalizedRect();
        int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
        int nAngle = (m_nAngle % 360 + 360) % 360;
        int x, y;
        switch (nAngle) {
          case 90:
            x = rcFrame.right - cx, y = nSide == 1 ? rcFrame.top : rcFrame.bottom - cy;
            break;
          case 180:
            y = rcFrame.bottom - cy, x = nSide == 1 ? rcFrame.right - cx : rcFrame.left;
            break;
          case 270:
            x = rcFrame.left, y = nSide == 1 ? rcFrame.bottom - cy : rcFrame.top;
            break;
          default:
            y = rcFrame.top, x = nSide == 1 ? rcFrame.left : rcFrame.right - cx;
            break;
        }
        RECT rcNew = {x, y, x + cx, y + cy};
        pObj->SetRect(rcNew);
      }
    }
    obstacles.AddTail(pObj);
  }
  if (m_pDocument != NULL) {
    CWxObjList* pList = m_pDocument->GetObjectList();
    POSITION pos = pList ? pList->Find(this) : NULL;
    // Of the document's objects, only pictures and groups that come after this text in the list
    // are obstacles. A text that is not in the list gets none from there.
    if (pos) pList->GetNext(pos);
    while (pos) {
      CWxObj* pObj = pList->GetNextObj(pos);
      if (pObj->IsKindOf(RUNTIME_CLASS(CImageObj)) || pObj->IsKindOf(RUNTIME_CLASS(CGrpObj))) obstacles.AddTail(pObj);
    }
  }
  for (POSITION pos = obstacles.GetHeadPosition(); pos;) {
    // Obstacles are kept relative to the frame's top left corner with 10 units of clearance on
    // each side. GetLineSegments reads them in those terms, so they must be collected again when
    // the frame moves.
    RECT rc = ((CWxObj*)obstacles.GetNext(pos))->GetNormalizedRect();
    ::OffsetRect(&rc, -rcFrame.left, -rcFrame.top);
    ::InflateRect(&rc, 10, 10);
    m_AvoidRects.Add(rc);
  }
}

int CTextObj::GetLineSegments(int t, int b, CTextSegmentArray& segments) {
  const int d = GetWritingAngle();
  RECT rcInner;
  GetInnerFrame(rcInner);
  const int W = rcInner.right - rcInner.left, H = rcInner.bottom - rcInner.top;
  const int nAlong = (d == 0 || d == 180) ? W : H;
  segments.RemoveAll();
  segments.Add(TEXT_SEGMENT{0, nAlong, FALSE});
  // With avoidance off the line is a single free segment, whatever has been collected.
  if (!m_Options.m_bAvoidImages) return 1;
  for (INT_PTR i = 0; i < m_AvoidRects.GetSize(); ++i) {
    const RECT& r = m_AvoidRects[i];
    int c0, c1, m, n;
    // The obstacle is turned into writing terms: c0 to c1 is its extent across the lines, m to n
    // along them. One that does not reach into the band from t to b is passed over.
    switch (d) {
      case 90:
        c0 = W - r.right, c1 = W - r.left, m = r.top, n = r.bottom;
        break;
      case 180:
        c0 = H - r.bottom, c1 = H - r.top, m = W - r.right, n = W - r.left;
        break;
      case 270:
        c0 = r.left, c1 = r.right, m = H - r.bottom, n = H - r.top;
        break;
      default:
        c0 = r.top, c1 = r.bottom, m = r.left, n = r.right;
        break;
    }
    if (c1 <= t || c0 >= b) continue;
    for (INT_PTR k = 0; k < segments.GetSize(); ++k) {
      TEXT_SEGMENT& seg = segments[k];
      if (seg.bBlocked) continue;
      int s = seg.nStart, e = seg.nEnd;
      // For a segment 0 to 300, an obstacle at 250 to 400 leaves 0 to 250, one at 100 to 150
      // leaves 0 to 100 and 150 to 300, one at -10 to 400 blocks it, and one at -10 to 50 leaves
      // 50 to 300. A blocked segment stays in the array, so callers must test bBlocked.
      if (s < m && m < e && n >= e) {
        seg.nEnd = m;
      } else if (s < m && n < e) {
        seg.nEnd = m;
        segments.InsertAt(k + 1, TEXT_SEGMENT{n, e, FALSE});
        // The part behind the obstacle has been cut already, so the loop steps over it.
        ++k;
      } else if (s >= m && n >= e) {
        seg.nStart = seg.nEnd = 0;
        seg.bBlocked = TRUE;
      } else if (m <= s && s < n && n < e) {
        seg.nStart = n;
      }
    }
  }
  return (int)segments.GetSize();
}

int CTextObj::GetLineHeight(int s, const CTextSegmentArray& segments) {
  // A trial walk without marking: the tallest piece up to the last break.
  int nOffset;
  int nPiece = FindPiece(s, &nOffset);
  if (nPiece < 0) return 0;
  int nTotal = 0;
  for (INT_PTR k = 0; k < segments.GetSize(); ++k)
    if (!segments[k].bBlocked) nTotal += segments[k].nEnd - segments[k].nStart;
  int h = 0, x = 0;
  for (int n = nPiece; n < GetPieceCount(); ++n) {
    CWxString* p = GetPiece(n);
    h = std::max(h, (int)p->m_nHeight);
    // The first piece counts from s on, since what stands before it belongs to earlier lines.
    x += p->m_nAdvance - (n == nPiece ? p->GetAdvanceBefore(nOffset) : 0);
    if (x > nTotal || p->GetLineEnd() == 1) break;
  }
  return h;
}

int CTextObj::BreakLine(int s, const CTextSegmentArray& segments) {
  RECT rcInner;
  GetInnerFrame(rcInner);
  const int d = GetWritingAngle();
  const int U = (d == 0 || d == 180) ? rcInner.right - rcInner.left : rcInner.bottom - rcInner.top;
  for (INT_PTR k = 0; k < segments.GetSize(); ++k) {
    const TEXT_SEGMENT& seg = segments[k];
    if (seg.bBlocked) continue;
    const BOOL bLast = k == segments.GetSize() - 1;
    const int nLen = seg.nEnd - seg.nStart;
    // s - 1 stands for no break found yet. nAllowed is the last place where a break is permitted,
    // nOpportunity the last one where it is also wanted.
    int nAllowed = s - 1, nOpportunity = s - 1;
    int x = 0;
    BOOL bFirstChar = TRUE;
    int e = s;
    int nOffset;
    // The piece is looked up anew for each segment, because marking the break of the one before
    // may have split a piece or added one.
    int nPiece = FindPiece(s, &nOffset);
    if (nPiece < 0) return m_nCount;
    BOOL bBroken = FALSE;
    POSITION pos = m_Pieces.FindIndex(nPiece);
    while (pos) {
      CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
      for (; nOffset < p->GetSize(); ++nOffset, ++e) {
        WORD c = p->m_pObject ? 0 : p->GetAt(nOffset);
        if (c == 13) return e + 1;
        GLYPHMETRICS gm;
        p->GetCharCell(nOffset, gm);
        int nStep = p->GetStep(nOffset);
        int nInk = nStep;
        if (!p->m_pObject && !p->IsVerticalSingleByte() && gm.gmBlackBoxX != (UINT)-1)
          nInk = std::max((int)gm.gmptGlyphOrigin.x + (int)gm.gmBlackBoxX, 0);
        // The line is measured from the first character's ink start.
        if (bFirstChar && !p->m_pObject && gm.gmBlackBoxX != (UINT)-1) x = -(int)gm.gmptGlyphOrigin.x;
        bFirstChar = FALSE;
        // The ink decides and not the step, so blank space after the last letter may pass the
        // edge.
        if (x + nInk > nLen) {
          if (nAllowed < s) nAllowed = e - 1;
          if (nOpportunity < s) nOpportunity = e - 1;
          // If "ab cd" overflows at the "d", index 4, and the space is a wanted break, l is 2 and
          // the next line starts with the "c". With no such place, the break comes right before
          // the character that overflowed.
          int l = std::min(nOpportunity, nAllowed);
          // If that character may not start a line, the one before it goes along to the next.
          if (l == e - 1 && IsLineStartForbidden(c)) --l;
          // A first segment as long as the whole line takes at least one character, so the text
          // moves on even in a very narrow frame. A shorter segment beside an obstacle may stay
          // empty and pass the text to the next one.
          if (k == 0 && nLen >= U && l < s) l = s;
          l = std::max(l, -1);
          // The break in the last segment ends the line; in an earlier one it only ends the
          // segment, and the text goes on beyond the obstacle in the same line.
          if (bLast)
            SetSoftBreakAfter(l, TRUE);
          else
            SetSegmentBreakAfter(l);
          s = l + 1;
          bBroken = TRUE;
          break;
        }
        BOOL bNextMark = FALSE;
        if (nOffset + 1 < p->GetSize())
          bNextMark = p->GetThaiMarkKind(nOffset + 1) != 0;
        else if (pos)
          bNextMark = ((CWxString*)m_Pieces.GetAt(pos))->GetThaiMarkKind(0) != 0;
        // A break is not permitted after a character that must not end a line, nor between a
        // letter and the Thai mark on it.
        if (!IsLineEndForbidden(c) && !bNextMark) {
          nAllowed = e;
          if (IsBreakOpportunity(c)) nOpportunity = e;
        }
        x += nStep;
      }
      if (bBroken) break;
      nOffset = 0;
    }
    if (!bBroken) return m_nCount;
  }
  return s;
}

void CTextObj::SetSoftBreakAfter(int nIndex, BOOL bFlag) {
  if (nIndex < 0) return;
  int nOffset;
  int n = FindPiece(nIndex, &nOffset);
  if (n < 0) return;
  CWxString* p = GetPiece(n);
  if (nOffset < p->GetSize() - 1) {
    // After the split, p holds the characters up to nIndex, so the mark belongs on it.
    SplitPiece(n, nOffset + 1);
    p->m_bSoftBreak = bFlag;
    return;
  }
  // The piece already ends a line, so a second break at the same place needs a piece of its own:
  // an empty one that carries the mark. This happens when a segment takes no character and the
  // break falls after the previous line's last one.
  if (p->GetLineEnd() != 0 && bFlag) {
    CWxString* pEmpty = new CWxString(p->m_Format);
    PreparePiece(pEmpty);
    pEmpty->m_bSoftBreak = TRUE;
    InsertPieceAfter(n, pEmpty);
    return;
  }
  p->m_bSoftBreak = bFlag;
}

void CTextObj::SetSegmentBreakAfter(int nIndex) {
  if (nIndex < 0) return;
  int nOffset;
  int n = FindPiece(nIndex, &nOffset);
  if (n < 0) return;
  CWxString* p = GetPiece(n);
  if (nOffset < p->GetSize() - 1) {
    SplitPiece(n, nOffset + 1);
    p->m_bBreakAfter = TRUE;
    return;
  }
  // As with a soft break, an empty piece stands for a segment that got no text. Without it
  // FlowLayout would give the next segment's text to this one.
  if (p->GetLineEnd() != 0 || p->m_bBreakAfter) {
    CWxString* pEmpty = new CWxString(p->m_Format);
    PreparePiece(pEmpty);
    pEmpty->m_bBreakAfter = TRUE;
    InsertPieceAfter(n, pEmpty);
    return;
  }
  p->m_bBreakAfter = TRUE;
}

void CTextObj::FlowLayout(BOOL bResizeFrame, int nAnchors, BOOL bFullMeasure) {
  CTextMeasureDC mdc;
  CDC* pDC = mdc.Get();
  const int d = GetWritingAngle();
  const RECT rcFrameBefore = GetNormalizedRect();
  const BOOL bShrink = m_Options.m_bTextShrink && !g_bNoFit;
  double k = 1;
  if (bShrink) {
    int m = 1;
    for (POSITION pos = m_Pieces.GetHeadPosition(); pos;)
      m = std::max(m, (int)((CWxString*)m_Pieces.GetNext(pos))->m_Format.nPointSize);
    // The largest run goes back to the base size and the others by the same factor, so the fit at
    // the end starts from the same place each time.
    k = m_nBaseSize > 0 ? (double)m_nBaseSize / m : 1;
  }
  // Pieces split by an earlier wrap join again first.
  for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
    CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
    p->m_bSoftBreak = FALSE;
    p->m_bBreakAfter = FALSE;
  }
  MergePieces();
  for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
    CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
    FONT_FORMAT ff = p->m_Format;
    BOOL bChanged = FALSE;
    if (bShrink) {
      int nNew = (int)(ff.nPointSize * k);
      bChanged = nNew != ff.nPointSize;
      ff.SetSize(nNew);
    }
    if (ff.lf.lfWidth != 0) bChanged = TRUE;
    ff.lf.lfWidth = 0;
    if (bChanged) p->SetFontFormat(ff);
    p->m_Spacing.RemoveAll();
    p->m_nIndent = 0;
    PreparePiece(p);
    p->Measure(pDC, bFullMeasure || bChanged);
  }
  RECT rcInner;
  GetInnerFrame(rcInner);
  const int U = (d == 0 || d == 180) ? rcInner.right - rcInner.left : rcInner.bottom - rcInner.top;
  // Obstacles are collected before any line is broken, as this also moves the floating pictures to
  // their places.
  CollectAvoidRects();

  CTextBlocks blocks;
  int o = 0, s = 0;
  int nGuard = 0;
  // Each turn moves s on by at least one character or, under a covered band, moves o down; the
  // counter bounds the turns in any case.
  while (s < m_nCount && nGuard++ < 100000) {
    int nOffset;
    int nPiece = FindPiece(s, &nOffset);
    if (nPiece < 0) break;
    int h = GetPiece(nPiece)->m_nHeight;
    {
      // The first guess at the line's height takes in the pieces that fit whole in the full
      // length.
      int x = 0;
      for (int n = nPiece; n < GetPieceCount(); ++n) {
        CWxString* p = GetPiece(n);
        x += p->m_nAdvance;
        if (x > U) break;
        h = std::max(h, (int)p->m_nHeight);
        if (p->GetLineEnd()) break;
      }
    }
    int t = o + (o > 0 ? m_nLinePitch * h / 100 : 0);
    CTextSegmentArray segments;
    int nSegs = 0;
    // Height and segments depend on each other: a taller band may touch more obstacles, which
    // changes the room and so the pieces in the line. h only grows here, and the tries stop as
    // soon as it holds, or after eight.
    for (int nTry = 0; nTry < 8; ++nTry) {
      nSegs = GetLineSegments(t, t + h, segments);
      if (nSegs == 0) break;
      int h2 = GetLineHeight(s, segments);
      if (h2 <= h) break;
      h = h2;
    }
    BOOL bAnyFree = FALSE;
    for (INT_PTR i = 0; i < segments.GetSize(); ++i)
      if (!segments[i].bBlocked) bAnyFree = TRUE;
    TEXT_BLOCK block;
    block.nAscent = block.nDescent = 0;
    if (!bAnyFree) {
      // A band covered whole: empty, one line high.
      block.nAscent = h;
      o += h;
      blocks.push_back(block);
      if (o > 32767 * 4) break;
      continue;
    }
    int sNext = BreakLine(s, segments);
    if (sNext <= s) sNext = s + 1;
    // The pieces of each segment.
    int nFirst = FindPiece(s, NULL);
    for (INT_PTR i = 0; i < segments.GetSize() && nFirst >= 0 && nFirst < GetPieceCount(); ++i) {
      if (segments[i].bBlocked) continue;
      int nLast = nFirst;
      // Pieces are matched to the free segments in order: each segment takes pieces up to the next
      // break mark, and a real line end closes the line even if segments are left.
      while (nLast < GetPieceCount() - 1 && GetPiece(nLast)->GetLineEnd() == 0 && !GetPiece(nLast)->m_bBreakAfter)
        ++nLast;
      for (int n = nFirst; n <= nLast; ++n) GetPiece(n)->m_nIndent = segments[i].nStart;
      TEXT_LINE line;
      TEXT_BLOCK lineBlock;
      BuildLine(nFirst, nLast, line, lineBlock, TRUE);
      line.nSegStart = segments[i].nStart;
      line.nSegLength = segments[i].nEnd - segments[i].nStart;
      block.nAscent = std::max(block.nAscent, lineBlock.nAscent);
      block.nDescent = std::max(block.nDescent, lineBlock.nDescent);
      block.lines.push_back(line);
      BOOL bEndsLine = GetPiece(nLast)->GetLineEnd() != 0;
      nFirst = nLast + 1;
      if (bEndsLine) break;
    }
    if (o > 0) block.nAscent += (block.nAscent + block.nDescent) * m_nLinePitch / 100;
    o += block.nAscent + block.nDescent;
    blocks.push_back(block);
    s = sNext;
  }
  // Finish.
  RECT rcFrameL = TextRectToLocal(GetNormalizedRect(), d);
  int A = rcFrameL.right - rcFrameL.left;
  // Unless the kind is 1, the length grows to the widest line, so a word that could not be broken
  // still lies inside the text rectangle.
  if (m_nFrameKind != 1) {
    for (const TEXT_BLOCK& b : blocks)
      for (const TEXT_LINE& l : b.lines) A = std::max(A, l.nInkEnd + l.nAdvance - l.nInkStart + 2 * GetPenMargin());
  }
  A -= 2 * GetPenMargin();
  if (m_nCount == 0) o += GetCurrentSize();
  CWxString* pLast = GetPiece(GetPieceCount() - 1);
  if (pLast && pLast->GetLineEnd() != 0) o += pLast->m_Format.nPointSize * (m_nLinePitch + 100) / 100;
  // The text counts as at least as tall as the first attached object, so the frame takes that in
  // when there are few lines beside it.
  if (!m_Attached.IsEmpty()) {
    RECT rc = TextRectToLocal(((CWxObj*)m_Attached.GetHead())->GetNormalizedRect(), d);
    o = std::max(o, (int)(rc.bottom - rc.top));
  }
  PlaceTextRect(A, o);
  AlignTextRect(nAnchors, TRUE);
  if (!m_Options.m_bAdjustFrame) {
    RECT rcText = m_rcText;
    ::InflateRect(&rcText, GetPenMargin(), GetPenMargin());
    RECT rcUnion;
    RECT rcFrame = GetNormalizedRect();
    ::UnionRect(&rcUnion, &rcFrame, &rcText);
    // The frame grows to hold the text and never gets smaller here. Fitting a shrinking text to
    // its first frame is left to the step below.
    m_rect = ::IsRectEmpty(&rcUnion) ? rcText : rcUnion;
  }
  if (m_nCount > 0) PositionLines(blocks, A, d);
  if (bShrink && bResizeFrame) {
    // Shrinking is off during ResizeTo, so a layout run from there does not come back to this
    // step. The last piece is fetched again afterwards because the pieces may have been split or
    // joined meanwhile.
    m_Options.m_bTextShrink = 0;
    ResizeTo(rcFrameBefore, 3, 0);
    m_Options.m_bTextShrink = 1;
    if (pLast) m_fmtFont = GetPiece(GetPieceCount() - 1)->m_Format;
  }
}

// A flowing text that shrinks to its frame is stored with its runs at their
// fitted sizes. Fitting it again on every load would scale the runs back to
// the base size and shrink them all by the same steps: a text of runs of
// several sizes then came back with its smaller runs smaller each time it was
// opened. A stored fit that still holds (the text fits its frame at those
// sizes, and the frame stays) is kept; a text that does not fit (other fonts
// here, a damaged size) is fitted anew.
// A new fit need not hold: where a character is wider than the frame even at
// the smallest size, the frame grows to the lines, but the lines were broken
// for the narrower frame, and the next load broke them otherwise in the wider
// one (a space joined the word before it, a column took one more letter) and
// stored that. The fit is checked as the next load checks it; where the check
// only grew the frame around lines that fit it, it is checked again in that
// frame, else fitted anew, until it holds: the text is stored as its next
// load lays it out.
void CTextObj::LayOutAsStored() {
  if (!m_Options.m_bAutoLF || !m_Options.m_bTextShrink || m_bFrameFollowsText || m_nCount == 0 || g_bNoFit) {
    Layout(TRUE, 0, TRUE);
    return;
  }
  for (int nPass = 1;; ++nPass) {
    const RECT rcFrame = m_rect;
    // g_bNoFit is shared by all text objects, so it is on for this one check only. With it set,
    // FlowLayout keeps the runs' sizes and lets the frame grow.
    g_bNoFit = TRUE;
    FlowLayout(TRUE, 0, TRUE);
    g_bNoFit = FALSE;
    RECT rcInner;
    GetInnerFrame(rcInner);
    const BOOL bFits = TextFits(rcInner);
    if (::EqualRect(&m_rect, &rcFrame) && bFits) return;
    // A check that only grew the frame around lines that fit it is checked
    // again in that frame; else the text is fitted anew from its frame. At
    // the last check it stops at a layout that fits: the check's or the fit.
    if (nPass == 1 || !bFits) {
      // The check may have enlarged the frame, so the new fit starts from the frame as it was
      // before.
      m_rect = rcFrame;
      Layout(TRUE, 0, TRUE);
    }
    if (nPass == kMaxCheckPasses) return;
  }
}

// ---- Frames ----

void CTextObj::AdjustFrameRect() {
  if (m_nFrameKind != 1) return;
  const int d = GetWritingAngle();
  const int nMargin = GetPenMargin();
  RECT rc = TextRectToLocal(GetNormalizedRect(), d), rcT = TextRectToLocal(m_rcText, d);
  // The frame changes only across the lines: centred text keeps the frame's centre, otherwise the
  // start edge stays and the far edge follows the text.
  if (m_nVAlign == 1) {
    int c = (rc.top + rc.bottom) / 2, h = rcT.bottom - rcT.top + 2 * nMargin;
    rc.top = c - h / 2;
    rc.bottom = rc.top + h;
  } else {
    rc.bottom = rcT.bottom + nMargin;
  }
  m_rect = TextRectFromLocal(rc, d);
}

void CTextObj::FrameFromText() {
  if (m_nFrameKind != 3) return;
  m_rect = m_rcText;
  ::InflateRect(&m_rect, GetPenMargin(), GetPenMargin());
}

void CTextObj::CalcFrameCapacity(TEXT_CAPACITY& capacity) {
  // A letter is counted as half as wide as it is high. Without margins, a frame of 1000 by 250 at
  // size 100 holds 2 lines of 20 characters. The size counts as at least 2, so s / 2 is never 0,
  // and both results are at least 1.
  const int s = std::max((int)m_fmtFont.nPointSize, 2);
  RECT rc = TextRectToLocal(GetNormalizedRect(), GetWritingAngle());
  const int nMargin = GetPenMargin();
  int nLines = (rc.bottom - rc.top - 2 * nMargin) / s;
  capacity.nLines = nLines < 2 ? 1 : nLines;
  capacity.nChars = std::max((int)(rc.right - rc.left - 2 * nMargin) / (s / 2), 1);
}

void CTextObj::ShrinkIfOverflow() {
  if (!IsFreeSize()) return;
  RECT rc = GetNormalizedRect();
  int m = 2 * GetPenMargin();
  // Shrinking is switched on only once the text is larger than the frame inside its margins; text
  // that fits keeps its options and sizes.
  if (m_rcText.right - m_rcText.left > rc.right - rc.left - m ||
      m_rcText.bottom - m_rcText.top > rc.bottom - rc.top - m) {
    m_Options.m_bTextShrink = 1;
    m_Options.m_bAdjustFrame = 0;
    Layout(FALSE, 0, TRUE);
  }
}

void CTextObj::SetScaledFrame(BOOL bOn) {
  m_nFrameKind = bOn ? 3 : 0;
  m_Options.m_bTextShrink = m_Options.m_bAutoLF = m_Options.m_bFontAspect = bOn ? 0 : 1;
  m_Options.m_bAdjustFrame = 0;
  m_bFrameFollowsText = FALSE;
  // The base size is set only if there is none yet, so switching back and forth does not replace
  // it with a size that was already scaled.
  if (m_nBaseSize == 0) m_nBaseSize = GetCurrentSize();
  MergePieces();
  if (bOn) m_bFrameFollowsText = TRUE;
}

void CTextObj::LeaveFittedKinds(BOOL bKeep) {
  // Only kinds 1 to 3 are changed, back to kind 0 with shrinking on, and the frame no longer
  // follows the text.
  if (bKeep || m_nFrameKind < 1 || m_nFrameKind > 3) return;
  m_nFrameKind = 0;
  m_Options.m_bTextShrink = 1;
  m_Options.m_bAdjustFrame = 0;
  m_Options.m_bAvoidImages = 0;
  m_bFrameFollowsText = FALSE;
  if (m_nBaseSize == 0) m_nBaseSize = GetCurrentSize();
  MergePieces();
}

void CTextObj::ResetBaseSize() {
  m_nBaseSize = GetCurrentSize();
  m_bFrameFollowsText = FALSE;
}

int CTextObj::BaseSizeFromFrame() {
  RECT rc = TextRectToLocal(GetNormalizedRect(), GetWritingAngle());
  // The base size becomes the frame's full extent across the lines, pen margin included, and the
  // fit scale starts again at 10000, which is unscaled.
  m_nBaseSize = rc.bottom - rc.top;
  m_nFitScale = 10000;
  return m_nBaseSize;
}

void CTextObj::CentreOnPoint(const RECT& rect) {
  RECT rc = rect;
  const int s = GetCurrentSize();
  if (m_bVertical) {
    // The rectangle's left or top gives the middle of the first line: vertical text of size 120 at
    // left 500 gets 440 to 560. The other direction keeps the extent passed in, and frame and text
    // start out equal.
    rc.left = rect.left - s / 2;
    rc.right = rc.left + s;
  } else {
    rc.top = rect.top - s / 2;
    rc.bottom = rc.top + s;
  }
  m_rect = rc;
  m_rcText = rc;
}
