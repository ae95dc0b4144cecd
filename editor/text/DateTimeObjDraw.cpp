// The date and time object on a device context, its size from its content
// and its property sheet.
#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/ObjDrawContext.h"
#include "editor/objects/base/WxObjProperty.h"
#include "editor/text/CalendarDlg.h"
#include "editor/text/DateTimeDlg.h"
#include "editor/text/DateTimeFormats.h"
#include "editor/text/DateTimeObj.h"
#include "editor/text/DateTimePanel.h"
#include "editor/text/FontDlg.h"
#include "editor/text/WxString.h"
#include "platform/wxres42/resource.h"

namespace {

BOOL SameFormat(const FONT_FORMAT& a, const FONT_FORMAT& b) { return memcmp(&a, &b, sizeof(a)) == 0; }

}  // namespace

// Leaves the object's own format alone unless the date format needs a multi-byte font and the
// chosen one is not. With bFaceOnly, as FitToContent asks, the substitute keeps the object's
// height, so the text is measured at the object's size. Without it, as Draw asks, the whole
// multi-byte format is taken except the effect, with underline and strike-out cleared.
void CDateTimeObj::GetDrawFormat(FONT_FORMAT& ff, BOOL bFaceOnly) {
  ff = m_fmtFont;
  if (!IsMultiByteDateTimeFormat(m_Settings.m_nFormat) || IsMultiByteCharSet(ff) != 0) return;
  FONT_FORMAT mb;
  GetMultiByteFormat(mb);
  if (bFaceOnly) {
    ff.lf = mb.lf;
    ff.lf.lfHeight = m_fmtFont.lf.lfHeight;
    memcpy(ff.szFullName, mb.szFullName, sizeof(ff.szFullName));
    memcpy(ff.szStyle, mb.szStyle, sizeof(ff.szStyle));
    return;
  }
  const INT32 nEffect = ff.nEffect;
  ff = mb;
  ff.nEffect = nEffect;
  ff.nUnderline = 0;
  ff.nStrikeOut = 0;
}

void CDateTimeObj::Draw(CDC* pDC, UINT nFlags) {
  CObjDrawContext ctx;
  ctx.Select(pDC, this, nFlags, FALSE);
  // RotateRect and RotatePoint read the angle from the settings, so the object's angle has to be
  // copied there before the drawing starts.
  m_Settings.m_nAngle = m_nAngle;
  FONT_FORMAT ff;
  GetDrawFormat(ff, FALSE);
  const RECT rc = GetNormalizedRect();
  if (m_Settings.m_nMode == 2) {
    m_Settings.DrawCalendar(pDC, ff, rc, nFlags);
  } else {
    if (m_Settings.m_nMode == 1)
      m_Settings.DrawTime(pDC, ff, rc, nFlags);
    else
      m_Settings.DrawDate(pDC, ff, rc, nFlags);
    // The size follows the frame: the scaled format is the object's.
    m_fmtFont.nPointSize = ff.nPointSize;
    // Only the size fields go back. The face is left out, so a multi-byte substitute does not
    // replace the object's own font.
    m_fmtFont.lf.lfHeight = ff.lf.lfHeight;
    m_fmtFont.lf.lfWidth = ff.lf.lfWidth;
  }
  ctx.Restore(pDC);
  if (m_Settings.m_nMode != 2 && (nFlags & 0x02) && !(nFlags & 0x20)) DrawOffsetBadge(pDC, rc);
  CWxObj::Draw(pDC, nFlags);
  if (m_fmtFont.nEffect == ID_FONTEFFECT_FRAME) {
    // With 0x40 the frame takes the context's current text colour, which DrawOffsetBadge has put
    // back by then.
    const COLORREF cr = (nFlags & 0x40) ? pDC->GetTextColor() : m_fmtFont.crColor;
    CPen pen(PS_SOLID, 1, cr);
    CPen* pOldPen = pDC->SelectObject(&pen);
    CBrush* pOldBrush = (CBrush*)pDC->SelectStockObject(NULL_BRUSH);
    pDC->Rectangle(&rc);
    // The pen must be out of the context before its destructor deletes it at the end of the block.
    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);
  }
}

// The mark of a date or time on screen: a clock picture at the bottom left
// and, with an offset, the amount and its unit.
void CDateTimeObj::DrawOffsetBadge(CDC* pDC, const RECT& rc) {
  CBitmap bm;
  if (!bm.LoadBitmap(IDB_DT_OFFSET_BADGE)) return;
  BITMAP info = {};
  bm.GetBitmap(&info);
  // The picture's pixel size in layout units.
  CSize size(info.bmWidth, info.bmHeight);
  pDC->DPtoLP(&size);
  // A mapping mode whose y axis points up gives negative sizes, hence the absolute values.
  size.cx = abs(size.cx);
  size.cy = abs(size.cy);
  const COLORREF crOldText = pDC->SetTextColor(RGB(0, 0, 255));
  const RECT rcBadge = {rc.left, rc.bottom - size.cy, rc.left + size.cx, rc.bottom};
  StretchBitmapClipped(pDC, rcBadge, (HBITMAP)bm.m_hObject);
  if (m_Settings.m_bOffset && m_Settings.m_nOffset != 0 && info.bmHeight > 0) {
    const int nUnit = m_Settings.m_nOffsetUnit;
    const int nAmount = m_Settings.m_nOffset;
    CString strUnit;
    // Each unit owns two neighbouring string ids, the lower one for an amount of 1 or -1. Days are
    // 13262: 2 * 13262 - 13250 = 13274 for one day, 13275 for other amounts.
    strUnit.LoadString((UINT)(2 * nUnit - (nAmount == 1 || nAmount == -1 ? 13250 : 13249)));
    CString s;
    s.Format("%+d%s", nAmount, (LPCSTR)strUnit);
    CString strFace;
    strFace.LoadString(g_bMultiByteMode ? IDS_FONT_DEFAULT_MB : IDS_FONT_DEFAULT_SB);
    LOGFONTA lf = {};
    lf.lfHeight = -size.cy;
    lf.lfWeight = FW_NORMAL;
    CHARSETINFO csi = {};
    // With TCI_SRCCODEPAGE the first argument is the code page number itself, cast to a pointer,
    // not an address.
    lf.lfCharSet = ::TranslateCharsetInfo((DWORD*)(UINT_PTR)::GetACP(), &csi, TCI_SRCCODEPAGE) ? (BYTE)csi.ciCharset
                                                                                               : DEFAULT_CHARSET;
    lstrcpynA(lf.lfFaceName, strFace, LF_FACESIZE);
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* pOldFont = pDC->SelectObject(&font);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const UINT nOldAlign = pDC->SetTextAlign(TA_BASELINE | TA_LEFT);
    CSize one(1, 1);
    pDC->DPtoLP(&one);
    pDC->TextOut(rc.left + size.cx + abs(one.cx), rc.bottom, s);
    pDC->SetTextAlign(nOldAlign);
    pDC->SetBkMode(nOldMode);
    pDC->SelectObject(pOldFont);
  }
  pDC->SetTextColor(crOldText);
}

void CDateTimeObj::FitToContent() {
  CRect rc(GetNormalizedRect());
  int nColumn = AnchorColumn(m_nAnchor), nRow = AnchorRow(m_nAnchor);
  if (nColumn < 0) nColumn = 0;
  if (nRow < 0) nRow = 0;
  auto anchorOf = [&](const CRect& r) {
    return CPoint(nColumn == 0   ? r.left
                  : nColumn == 1 ? (r.left + r.right) / 2
                                 : r.right,
                  nRow == 0   ? r.top
                  : nRow == 1 ? (r.top + r.bottom) / 2
                              : r.bottom);
  };
  const CPoint ptAnchor = anchorOf(rc);
  const BOOL bTurned = m_nAngle == 90 || m_nAngle == 270;
  int w = rc.Width(), h = rc.Height();
  if (m_Settings.m_nMode == 2) {
    // Odd formats are twice as wide as high, even ones ten times: a height of 500 gives a width of
    // 1000 or 5000. At 90 or 270 degrees the width is kept instead and the height follows from it.
    if (m_Settings.m_nFormat & 1) {
      if (bTurned)
        h = 2 * w;
      else
        w = 2 * h;
      CLayoutSheet* pSheet = m_pDocument != NULL ? m_pDocument->GetCurrentSheet() : NULL;
      if (pSheet != NULL) {
        RECT rcPage, rcInner;
        pSheet->GetPageRect(&rcPage);
        if (!pSheet->DeflateByMargins(&rcInner, &rcPage)) rcInner = rcPage;
        const int pw = rcInner.right - rcInner.left, ph = rcInner.bottom - rcInner.top;
        // A side longer than the page inside its margins is cut to that length and starts at the
        // margin. The other side is not reduced along with it, so the 2:1 shape gives way to the
        // page.
        if (pw > 1132 && pw < w) {
          rc.left = rcInner.left;
          w = pw;
        }
        if (ph > 3117 && ph < h) {
          rc.top = rcInner.top;
          h = ph;
        }
      }
    } else if (bTurned) {
      h = 10 * w;
    } else {
      w = 10 * h;
    }
  } else {
    FONT_FORMAT ff;
    GetDrawFormat(ff, TRUE);
    CString strText;
    // A time needs some date to make a DATE; 20 March 1991 is the one GetShownTime uses too.
    // Negative hours or minutes, such as the constructor's -1, count as 0.
    const DATE d = m_Settings.m_bCurrent ? GetDateTimeNow()
                                         : MakeDateValue(m_Settings.m_nMode == 1 ? 1991 : m_Settings.m_nYear,
                                                         m_Settings.m_nMode == 1 ? 3 : m_Settings.m_nMonth,
                                                         m_Settings.m_nMode == 1 ? 20 : m_Settings.m_nDay,
                                                         m_Settings.m_nHour < 0 ? 0 : m_Settings.m_nHour,
                                                         m_Settings.m_nMinute < 0 ? 0 : m_Settings.m_nMinute);
    if (m_Settings.m_nMode == 1)
      FormatTimeText(strText, d, (UINT)m_Settings.m_nFormat);
    else
      FormatDateText(strText, d, (UINT)m_Settings.m_nFormat);
    if (IsMultiByteCharSet(ff) != 0) ToFullWidthDigits(strText);
    if (strText.IsEmpty()) return;
    CWnd* pWnd = AfxGetMainWnd();
    HWND hWnd = pWnd != NULL ? pWnd->m_hWnd : NULL;
    HDC hDC = ::GetDC(hWnd);
    if (hDC == NULL) return;
    CDC dc;
    dc.Attach(hDC);
    CWxString str(ff);
    str.SetVertical(m_Settings.m_bVertical);
    str.m_nTextAlign = 6;
    str.InsertText(0, strText, strText.GetLength());
    str.Measure(&dc, TRUE);
    const CRect box = str.GetMeasuredBox(&dc);
    // Detached first, because the CDC destructor would otherwise delete a handle that has to go
    // back through ReleaseDC.
    dc.Detach();
    ::ReleaseDC(hWnd, hDC);
    if (box.Width() <= 0 || box.Height() <= 0) return;
    // The box is measured along the line of text. Vertical writing and a quarter turn each swap
    // its sides, and both together cancel out: 3000 by 500 becomes 500 by 3000 with just one of
    // them. The comparison needs m_bVertical to be exactly 0 or 1.
    if (m_Settings.m_bVertical == bTurned) {
      w = box.Width();
      h = box.Height();
    } else {
      w = box.Height();
      h = box.Width();
    }
  }
  CRect rcNew(rc.left, rc.top, rc.left + w, rc.top + h);
  m_rect = rcNew;
  const CPoint ptNew = anchorOf(rcNew);
  // Moves the new frame so that the anchor stays put: a centre-anchored frame from 2000 to 3000
  // that grows to 3000 wide shifts by 2500 - 3500 = -1000 and ends at 1000 to 4000. Odd calendar
  // formats skip this, since moving them would undo the page limit above.
  if (m_Settings.m_nMode != 2 || !(m_Settings.m_nFormat & 1)) Offset(ptAnchor.x - ptNew.x, ptAnchor.y - ptNew.y);
}

// ---- Property sheet -----------------------------------------------------------------

void CDateTimeObj::ExchangeDateTimeDlg(CDateTimeDlg* pPage, BOOL bToObject) {
  if (pPage == NULL) return;
  if (!bToObject) {
    pPage->m_Settings.Assign(m_Settings);
    return;
  }
  m_Settings.Assign(pPage->m_Settings);
  if (m_pDocument == NULL) GetAttributes((DWORD)-1, 0, NULL);
}

void CDateTimeObj::ExchangeCalendarDlg(CCalendarDlg* pPage, BOOL bToObject) {
  if (pPage == NULL) return;
  if (!bToObject) {
    pPage->m_Settings.Assign(m_Settings);
    pPage->m_Settings.m_nMode = 2;
    return;
  }
  // Read before Assign overwrites it. Only a new format resizes the calendar here; after other
  // edits the frame keeps its size.
  const int nFormatBefore = m_Settings.m_nFormat;
  m_Settings.Assign(pPage->m_Settings);
  if (m_Settings.m_nFormat != nFormatBefore) FitToContent();
  if (m_pDocument == NULL) GetAttributes((DWORD)-1, 0, NULL);
}

BOOL CDateTimeObj::EditProperties() {
  CString strCaption;
  GetTypeName(strCaption);
  CWxObjProperty sheet(strCaption);
  CDateTimeDlg datePage;
  CCalendarDlg calendarPage;
  CFontDlg fontPage;
  const BOOL bCalendar = IsCalendar();
  if (bCalendar) {
    ExchangeCalendarDlg(&calendarPage, FALSE);
    calendarPage.m_pFontPage = &fontPage;
    calendarPage.m_pColorPage = &sheet.m_colorPage;
    sheet.AddPage(&calendarPage);
  } else {
    ExchangeDateTimeDlg(&datePage, FALSE);
    datePage.m_pFontPage = &fontPage;
    datePage.m_pColorPage = &sheet.m_colorPage;
    sheet.AddPage(&datePage);
  }
  fontPage.m_bUnderlineApplied = FALSE;
  fontPage.m_bStrikeOutApplied = FALSE;
  if (bCalendar) fontPage.m_bSizeApplied = FALSE;
  ExchangeFontDlg(&fontPage, FALSE);
  // Cleared after the filling, so that only edits in the open sheet count.
  fontPage.m_bChanged = FALSE;
  if (m_pDocument != NULL) fontPage.m_pColorPage = &sheet.m_colorPage;
  sheet.AddPage(&fontPage);
  FONT_FORMAT fontBefore;
  fontPage.GetFontFormat(fontBefore);
  const CDateTimeSettings before(m_Settings);
  if (sheet.EditObject(this, 6) != IDOK) return FALSE;
  CRect rc(m_rect);
  rc.NormalizeRect();
  m_rect = rc;
  if (!rc.IsRectEmpty()) Invalidate(NULL);
  FONT_FORMAT fontAfter;
  fontPage.GetFontFormat(fontAfter);
  const BOOL bFontChanged = fontPage.m_bChanged || !SameFormat(fontBefore, fontAfter);
  // The font has to be in place before the final FitToContent, which measures a date or time with
  // m_fmtFont.
  if (bFontChanged) ExchangeFontDlg(&fontPage, TRUE);
  m_fmtFont.nUnderline = 0;
  m_fmtFont.nStrikeOut = 0;
  BOOL bPageChanged;
  if (bCalendar) {
    bPageChanged = calendarPage.m_bChanged;
    ExchangeCalendarDlg(&calendarPage, TRUE);
  } else {
    // Compares the nine neighbouring fields from m_nMode to m_nMinute, so it depends on their
    // order in the class. Later fields, such as the offset, count only through m_bChanged.
    bPageChanged = datePage.m_bChanged || memcmp(&before.m_nMode, &datePage.m_Settings.m_nMode, sizeof(INT32) * 9) != 0;
    ExchangeDateTimeDlg(&datePage, TRUE);
  }
  if (m_pDocument == NULL || (!bCalendar && (bFontChanged || bPageChanged))) FitToContent();
  return TRUE;
}
