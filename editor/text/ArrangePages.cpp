/*
 * Provides the two property pages for an arranged text, their previews, and the exchange of values
 * between pages and object. CArrangeObj::EditProperties fills the pages, runs the sheet and,
 * unless it is cancelled, writes the values back and remakes the guides when the category changed.
 * The setup page drives its number fields from one table of rows, so spins, edits, validation and
 * clamping share the same limits and units; the range limits change with the category. The input
 * page builds a temporary object from the pages' current state at each paint and draws that
 * instead of the edited object.
 */
#include "editor/text/ArrangePages.h"

#include "editor/objects/base/WxObjProperty.h"
#include "editor/text/ArrangeObj.h"
#include "editor/text/ArrangePanel.h"
#include "editor/text/DateTimeDlg.h"
#include "editor/text/FontDlg.h"
#include "editor/text/TextEnvironment.h"
#include "platform/wxres42/resource.h"

#include <math.h>
#include <stdlib.h>

#include <algorithm>
#include <memory>

IMPLEMENT_DYNCREATE(CArrangeSetupDlg, CPropertyPageHelp)
IMPLEMENT_DYNCREATE(CArrangeInputDlg, CPropertyPageHelp)

namespace {

// The number rows of the setup page: spin, edit, limits (the range rows
// take the page's range limits), and whether the row is a range row.
struct NumberRow {
  UINT nSpin;
  UINT nEdit;
  // GetRowLimits reads these two only for rows that are not range rows; the 0 and 100 of the range
  // rows in the table are not used as limits.
  int nLow;
  int nHigh;
  // A member pointer, so that one loop can read and write a different page field for each row;
  // RowValue applies it.
  int CArrangeSetupDlg::*pValue;
  BOOL bRange;
};

// The two range rows must stay first: OnCategory resets the limits of rows 0 and 1 by index.
const NumberRow kArrangeRows[] = {
    {IDC_ARRANGE_BGNRANGE_SPIN, IDC_ARRANGE_BGNRANGE, 0, 100, &CArrangeSetupDlg::m_nBgnRange, TRUE},
    {IDC_ARRANGE_ENDRANGE_SPIN, IDC_ARRANGE_ENDRANGE, 0, 100, &CArrangeSetupDlg::m_nEndRange, TRUE},
    {IDC_ARRANGE_BASELINE_SPIN, IDC_ARRANGE_BASELINE, -200, 200, &CArrangeSetupDlg::m_nBaseline, FALSE},
    {IDC_ARRANGE_CHARCAP_SPIN, IDC_ARRANGE_CHARCAP, -100, 300, &CArrangeSetupDlg::m_nCharCap, FALSE},
    {IDC_ARRANGE_CHARWIDTH_SPIN, IDC_ARRANGE_CHARWIDTH, 10, 200, &CArrangeSetupDlg::m_nCharWidth, FALSE},
};
const int kArrangeRowCount = (int)(sizeof(kArrangeRows) / sizeof(kArrangeRows[0]));

const ICON_BUTTON_ENTRY kCategoryIcons[] = {{12651, 0, 0}, {12652, 1, 0}, {12653, 2, 0},
                                            {12654, 3, 0}, {12655, 4, 0}, {12656, 5, 0}};
const ICON_BUTTON_ENTRY kOrientIcons[] = {{12657, 0, 0}, {12658, 5, 0}, {12659, 1, 0}, {12660, 2, 0},
                                          {12661, 3, 0}, {12662, 4, 0}, {12663, 6, 0}, {12664, 7, 0}};
const ICON_BUTTON_ENTRY kAlignIcons[] = {{12626, 0, 0}, {12627, 1, 0}, {12628, 2, 0}, {12629, 3, 0}};

// The leading run of the characters of pszSet, read as a number.
int ArrangeLeadingNumber(LPCSTR pszText, LPCSTR pszSet) {
  // CString cannot be passed a NULL through strspn, so NULL is turned into an empty text, which
  // reads as 0.
  CString s(pszText != NULL ? pszText : "");
  // The run ends at the first character outside the set, which drops the unit: "75 %" gives "75".
  // A text that starts with a blank or a letter outside the set gives an empty run and so 0.
  const int n = (int)strspn(s, pszSet);
  return (int)strtod(s.Left(n), NULL);
}

CString ArrangeLoadText(UINT nId) {
  CString s;
  s.LoadString(nId);
  return s;
}

const char kArrangeNumberChars[] = "+-1234567890.dDEe";
const char kArrangeSignedChars[] = "+-1234567890";

}  // namespace

// ---- Setup page ---------------------------------------------------------------

BEGIN_MESSAGE_MAP(CArrangeSetupDlg, CPropertyPageHelp)
ON_CONTROL_RANGE(BN_CLICKED, IDC_ARRANGE_ALIGN_FIRST, IDC_ARRANGE_ALIGN_SPREAD, OnAlignment)
ON_CONTROL_RANGE(BN_CLICKED, IDC_ARRANGE_CATEGORY_FIRST, IDC_ARRANGE_CATEGORY_LAST, OnCategory)
ON_NOTIFY_RANGE(UDN_DELTAPOS, IDC_ARRANGE_BGNRANGE_SPIN, IDC_ARRANGE_BASELINE_SPIN, OnSpin)
ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_ARRANGE_CHARCAP, IDC_ARRANGE_BASELINE, OnEditKillFocus)
ON_WM_PAINT()
END_MESSAGE_MAP()

CArrangeSetupDlg::CArrangeSetupDlg()
    : CPropertyPageHelp(IDD_ARRANGE_SETUP),
      m_nBgnRange(270),
      m_nCharCap(0),
      m_nCharWidth(100),
      m_nEndRange(90),
      m_nAlignment(1),
      m_nCategory(0),
      m_nOrient(0),
      m_bReverse(0),
      m_nBaseline(0),
      m_bCategoryEnabled(1),
      m_pColorPage(NULL),
      m_pSheet(NULL),
      m_nRangeMax(100),
      m_nRangeMin(0) {
  // Only the fixed percent unit is set here. The range unit depends on the category, so
  // SetRangeForCategory must run before any range value is shown.
  m_strUnit = ArrangeLoadText(IDS_ARRANGE_UNIT_PERCENT);
}

CArrangeSetupDlg::~CArrangeSetupDlg() {}

// Spin and edit of a row both lead to the same index. The answer is -1 for other controls, which
// matters because the message map hands over whole ranges of ids.
int CArrangeSetupDlg::FindNumberRow(UINT nId) {
  for (int i = 0; i < kArrangeRowCount; ++i)
    if (kArrangeRows[i].nSpin == nId || kArrangeRows[i].nEdit == nId) return i;
  return -1;
}

// The single source of limits for DoDataExchange, StepRow, ReadEdits and the spins. Range rows
// follow the category: 0..359 on the ellipse, 0..100 elsewhere.
void CArrangeSetupDlg::GetRowLimits(int nRow, int& nLow, int& nHigh) const {
  if (kArrangeRows[nRow].bRange) {
    nLow = m_nRangeMin;
    nHigh = m_nRangeMax;
  } else {
    nLow = kArrangeRows[nRow].nLow;
    nHigh = kArrangeRows[nRow].nHigh;
  }
}

// Answers a reference, so callers store through it as well as read. nRow must be a valid index; a
// -1 from FindNumberRow has to be caught before.
int& CArrangeSetupDlg::RowValue(int nRow) { return this->*kArrangeRows[nRow].pValue; }

// Changes only limits and unit, not the range values. The caller has to clamp or reset those, as
// OnInitDialog and OnCategory do.
void CArrangeSetupDlg::SetRangeForCategory(int nCategory) {
  m_nRangeMin = 0;
  if (nCategory == ARRANGE_ELLIPSE) {
    m_nRangeMax = 359;
    // Thai texts show the degree values without a unit.
    m_strRangeUnit = GetSystemAnsiCodePage() == 874 ? CString(" ") : ArrangeLoadText(IDS_ARRANGE_UNIT_DEGREE);
  } else {
    m_nRangeMax = 100;
    m_strRangeUnit = ArrangeLoadText(IDS_ARRANGE_UNIT_PERCENT);
  }
}

BOOL CArrangeSetupDlg::OnInitDialog() {
  m_categoryButtons.Create(this, kCategoryIcons, 6, IDB_ARRANGE_CATEGORIES, 6);
  m_orientButtons.Create(this, kOrientIcons, 8, IDB_ARRANGE_ORIENT, 8);
  m_alignButtons.Create(this, kAlignIcons, 4, IDB_ARRANGE_ALIGN, 4);
  SetRangeForCategory(m_nCategory);
  // Values from another kind of range are pulled into the present limits: with a line, a begin of
  // 270 becomes 100.
  m_nBgnRange = std::min(std::max(m_nBgnRange, m_nRangeMin), m_nRangeMax);
  m_nEndRange = std::min(std::max(m_nEndRange, m_nRangeMin), m_nRangeMax);
  // The base call fills the controls through DoDataExchange, so limits, range unit and clamped
  // values have to be ready before it.
  CPropertyPageHelp::OnInitDialog();
  for (int i = 0; i < kArrangeRowCount; ++i) {
    int lo, hi;
    GetRowLimits(i, lo, hi);
    if (CSpinButtonCtrl* pSpin = (CSpinButtonCtrl*)GetDlgItem(kArrangeRows[i].nSpin)) pSpin->SetRange32(lo, hi);
  }
  for (UINT id = IDC_ARRANGE_CATEGORY_FIRST; id <= IDC_ARRANGE_CATEGORY_LAST; ++id)
    if (CWnd* p = GetDlgItem(id)) p->EnableWindow(m_bCategoryEnabled);
  // Has to come after the base call, because it reads the state of the alignment button that the
  // exchange has just set.
  EnableGapControls();
  return FALSE;
}

void CArrangeSetupDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPageHelp::DoDataExchange(pDX);
  DDX_Radio(pDX, IDC_ARRANGE_ALIGN_FIRST, m_nAlignment);
  DDX_Radio(pDX, IDC_ARRANGE_CATEGORY_FIRST, m_nCategory);
  DDX_Radio(pDX, IDC_ARRANGE_ORIENT_FIRST, m_nOrient);
  DDX_Radio(pDX, IDC_ARRANGE_REVERSE_FIRST, m_bReverse);
  for (int i = 0; i < kArrangeRowCount; ++i) {
    const CString& strUnit = kArrangeRows[i].bRange ? m_strRangeUnit : m_strUnit;
    int lo, hi;
    GetRowLimits(i, lo, hi);
    CString s;
    if (pDX->m_bSaveAndValidate) {
      GetDlgItemText(kArrangeRows[i].nEdit, s);
      // The number is read without its unit, since the edit holds text such as "100 %" that a
      // plain integer exchange would not accept.
      RowValue(i) = ArrangeLeadingNumber(s, kArrangeNumberChars);
      // Names the edit that gets the focus if the limit check on the next line fails. A failed
      // check throws, so the rows after it are not read.
      pDX->PrepareEditCtrl(kArrangeRows[i].nEdit);
      DDV_MinMaxInt(pDX, RowValue(i), lo, hi);
    } else {
      s.Format("%d %s", RowValue(i), (LPCSTR)strUnit);
      SetDlgItemText(kArrangeRows[i].nEdit, s);
    }
  }
}

// With the spread alignment chosen, the IDC_ARRANGE_CHARCAP edit and its spin are greyed. The
// button is asked rather than m_nAlignment, which a click does not update by itself.
void CArrangeSetupDlg::EnableGapControls() {
  const BOOL bSpread = IsDlgButtonChecked(IDC_ARRANGE_ALIGN_SPREAD) == BST_CHECKED;
  if (CWnd* p = GetDlgItem(IDC_ARRANGE_CHARCAP)) p->EnableWindow(!bSpread);
  if (CWnd* p = GetDlgItem(IDC_ARRANGE_CHARCAP_SPIN)) p->EnableWindow(!bSpread);
}

void CArrangeSetupDlg::RefreshPreview() {
  if (CWnd* p = GetDlgItem(IDC_ARRANGE_PREVIEW)) {
    CRect rc;
    p->GetWindowRect(&rc);
    ScreenToClient(&rc);
    // No background erase is asked for, since OnPaint fills the frame itself; erasing as well
    // would flicker.
    InvalidateRect(&rc, FALSE);
  }
}

void CArrangeSetupDlg::OnAlignment(UINT /*nId*/) {
  EnableGapControls();
  SetModified(TRUE);
}

void CArrangeSetupDlg::OnCategory(UINT nId) {
  const int nBefore = m_nCategory;
  // The edits are read while the old category's limits and unit still hold. Done after the switch,
  // a typed 270 degrees would be cut to 100. It also keeps typed numbers from being lost in
  // UpdateData below.
  ReadEdits();
  m_nCategory = (int)(nId - IDC_ARRANGE_CATEGORY_FIRST);
  if (m_nCategory == ARRANGE_ELLIPSE && nBefore != ARRANGE_ELLIPSE) {
    SetRangeForCategory(ARRANGE_ELLIPSE);
    // Degrees and percent cannot be carried over into each other, so crossing the ellipse boundary
    // resets the range. Equal ends of 180 draw as a full circle in the preview. A change such as
    // line to wave keeps the range.
    m_nBgnRange = m_nEndRange = 180;
  } else if (m_nCategory != ARRANGE_ELLIPSE && nBefore == ARRANGE_ELLIPSE) {
    SetRangeForCategory(m_nCategory);
    m_nBgnRange = 0;
    m_nEndRange = 100;
  }
  // Rows 0 and 1 are the range rows; the limits of the others do not depend on the category.
  for (int i = 0; i < 2; ++i)
    if (CSpinButtonCtrl* pSpin = (CSpinButtonCtrl*)GetDlgItem(kArrangeRows[i].nSpin))
      pSpin->SetRange32(m_nRangeMin, m_nRangeMax);
  UpdateData(FALSE);
  RefreshPreview();
  // Whether the new guides draw a shape, for the sheet's line page.
  CArrangeObj probe(CRect(0, 0, 100, 100));
  // Set before CreateGuides, so that the guides and the query answer belong to the newly chosen
  // category.
  probe.m_nCategory = m_nCategory;
  probe.CreateGuides();
  if (m_pSheet != NULL) m_pSheet->m_nQuery33 = probe.QueryInfo(33, 0, NULL);
  SetModified(TRUE);
}

// Steps from the text in the edit, not from the stored field, so a number typed but not yet taken
// over counts. The result goes to both the field and the edit.
int CArrangeSetupDlg::StepRow(int nRow, int nDelta) {
  CString s;
  GetDlgItemText(kArrangeRows[nRow].nEdit, s);
  int lo, hi;
  GetRowLimits(nRow, lo, hi);
  int v = ArrangeLeadingNumber(s, kArrangeSignedChars) + nDelta;
  if (kArrangeRows[nRow].bRange && m_nCategory == ARRANGE_ELLIPSE) {
    // Degrees wrap round: 359 plus 1 gives 360, above the limit, and becomes 0; 0 minus 1 becomes
    // 359. Other rows stop at their limits, so a baseline of 200 stays 200.
    if (v > hi) v = lo;
    if (v < lo) v = hi;
  } else {
    v = std::min(std::max(v, lo), hi);
  }
  RowValue(nRow) = v;
  s.Format("%d %s", v, (LPCSTR)(kArrangeRows[nRow].bRange ? m_strRangeUnit : m_strUnit));
  SetDlgItemText(kArrangeRows[nRow].nEdit, s);
  return v;
}

void CArrangeSetupDlg::OnSpin(UINT nId, NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  const int nRow = FindNumberRow(nId);
  // The notification range may cover ids that are no spin of the table; those are left alone.
  if (nRow < 0 || kArrangeRows[nRow].nSpin != nId) return;
  StepRow(nRow, ((const NMUPDOWN*)pNMHDR)->iDelta);
  RefreshPreview();
  SetModified(TRUE);
}

// Unlike DoDataExchange, this corrects silently: a width of 5 becomes 10, and the edit is
// rewritten with the corrected number and its unit. It needs the page's window, so
// ExchangeSetupPage tests m_hWnd before calling it.
void CArrangeSetupDlg::ReadEdits() {
  for (int i = 0; i < kArrangeRowCount; ++i) {
    CString s;
    GetDlgItemText(kArrangeRows[i].nEdit, s);
    int lo, hi;
    GetRowLimits(i, lo, hi);
    RowValue(i) = std::min(std::max(ArrangeLeadingNumber(s, kArrangeNumberChars), lo), hi);
    s.Format("%d %s", RowValue(i), (LPCSTR)(kArrangeRows[i].bRange ? m_strRangeUnit : m_strUnit));
    SetDlgItemText(kArrangeRows[i].nEdit, s);
  }
}

void CArrangeSetupDlg::OnEditKillFocus(UINT nId) {
  if (FindNumberRow(nId) < 0) return;
  ReadEdits();
  RefreshPreview();
}

void CArrangeSetupDlg::OnPaint() {
  // Constructed before the early return below, because it validates the update region; without it
  // Windows would keep sending WM_PAINT.
  CPaintDC dc(this);
  CWnd* pFrame = GetDlgItem(IDC_ARRANGE_PREVIEW);
  if (pFrame == NULL) return;
  CRect rc;
  pFrame->GetWindowRect(&rc);
  ScreenToClient(&rc);
  rc.DeflateRect(1, 1);
  // Clip region, pens and brush set from here on are undone by RestoreDC at the end, so the saved
  // state must be restored on the way out.
  const int nSaved = dc.SaveDC();
  dc.IntersectClipRect(&rc);
  dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
  const BOOL bEllipse = m_nCategory == ARRANGE_ELLIPSE;
  CString s;
  GetDlgItemText(IDC_ARRANGE_BGNRANGE, s);
  // The range comes from the edits, so the drawing follows what they show even before the fields
  // are updated.
  const int nBgn = ArrangeLeadingNumber(s, kArrangeSignedChars);
  GetDlgItemText(IDC_ARRANGE_ENDRANGE, s);
  const int nEnd = ArrangeLeadingNumber(s, kArrangeSignedChars);
  const CPoint c = rc.CenterPoint();
  HBITMAP hbm = (HBITMAP)::LoadImageA(AfxGetResourceHandle(),
                                      MAKEINTRESOURCEA(bEllipse ? IDB_ARRANGE_RANGE_ELLIPSE : IDB_ARRANGE_RANGE_LINE),
                                      IMAGE_BITMAP, 0, 0, 0);
  if (hbm != NULL) {
    BITMAP bm;
    ::GetObject(hbm, sizeof(bm), &bm);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    HGDIOBJ hOld = ::SelectObject(mem.m_hDC, hbm);
    dc.BitBlt(c.x - bm.bmWidth / 2, c.y - bm.bmHeight / 2, bm.bmWidth, bm.bmHeight, &mem, 0, 0, SRCAND);
    ::SelectObject(mem.m_hDC, hOld);
    ::DeleteObject(hbm);
  }
  if (bEllipse) {
    CRect rcCircle(c.x - 45, c.y - 44, c.x + 46, c.y + 45);
    CPen black(PS_SOLID, 1, RGB(0, 0, 0)), red(PS_SOLID, 2, RGB(255, 0, 0));
    CPen* pOld = dc.SelectObject(&black);
    dc.SelectStockObject(NULL_BRUSH);
    dc.Ellipse(&rcCircle);
    dc.SelectObject(&red);
    // Clock values: 0 at the top, clockwise.
    auto at = [&](int v, int r) {
      // GDI angles start at three o'clock, hence the 90 taken off: 0 gives -90 degrees, straight
      // up because y grows downwards, and 90 gives the right side.
      const double a = (v - 90) * 3.14159265358979323846 / 180;
      return CPoint(c.x + (int)(r * cos(a)), c.y + (int)(r * sin(a)));
    };
    // Arc runs counterclockwise by default, so the end is passed first to get a clockwise run from
    // begin to end: 270 to 90 passes over the top. Only the direction of the two points counts,
    // and the radius of 1000 keeps rounding small. Equal ends give the whole circle.
    dc.Arc(&rcCircle, at(nEnd, 1000), at(nBgn, 1000));
    dc.MoveTo(at(nBgn, 41));
    dc.LineTo(at(nBgn, 49));
    const CPoint e = at(nEnd, 45);
    const double a = (nEnd - 90) * 3.14159265358979323846 / 180;
    for (double d : {0.7854, 1.9854}) {
      dc.MoveTo(e);
      dc.LineTo(e.x + (int)(10 * cos(a + d)), e.y + (int)(10 * sin(a + d)));
    }
    dc.SelectObject(pOld);
  } else {
    CPen black(PS_SOLID, 2, RGB(0, 0, 0)), red(PS_SOLID, 3, RGB(255, 0, 0));
    CPen* pOld = dc.SelectObject(&black);
    const int x0 = c.x - 65, y = c.y + 45 > rc.bottom - 4 ? rc.bottom - 4 : c.y + 30;
    dc.MoveTo(x0, y);
    dc.LineTo(x0 + 130, y);
    for (int x : {x0, x0 + 130}) {
      dc.MoveTo(x, y - 4);
      dc.LineTo(x, y + 1);
    }
    dc.MoveTo(x0 + 65, y - 6);
    dc.LineTo(x0 + 65, y + 1);
    dc.SelectObject(&red);
    // The track is 130 pixels for 100 percent, with integer division: 25 to 75 gives 32 to 97. The
    // ends are sorted, as ExchangeSetupPage does when it stores a range that is not on the
    // ellipse.
    const int a = std::min(nBgn, nEnd) * 130 / 100, b = std::max(nBgn, nEnd) * 130 / 100;
    dc.MoveTo(x0 + a, y - 1);
    dc.LineTo(x0 + b, y - 1);
    dc.LineTo(x0 + b, y - 6);
    dc.SelectObject(pOld);
  }
  dc.RestoreDC(nSaved);
}

// ---- Input page ---------------------------------------------------------------

BEGIN_MESSAGE_MAP(CArrangeInputDlg, CPropertyPageHelp)
ON_EN_CHANGE(IDC_ARRANGE_TEXT, OnTextChange)
ON_BN_CLICKED(IDC_ARRANGE_SHOWGUIDES, OnShowGuides)
ON_WM_PAINT()
END_MESSAGE_MAP()

CArrangeInputDlg::CArrangeInputDlg()
    : CPropertyPageHelp(IDD_ARRANGE_INPUT),
      m_pSetupPage(NULL),
      m_pFontPage(NULL),
      m_pSheet(NULL),
      m_pObject(NULL),
      m_bShowGuides(0) {}

CArrangeInputDlg::~CArrangeInputDlg() {}

void CArrangeInputDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPageHelp::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_ARRANGE_TEXT, m_strText);
  DDX_Check(pDX, IDC_ARRANGE_SHOWGUIDES, m_bShowGuides);
}

BOOL CArrangeInputDlg::OnInitDialog() {
  CPropertyPageHelp::OnInitDialog();
  m_editText.SubclassDlgItem(IDC_ARRANGE_TEXT, this);
  m_editText.ApplyCodePageFont();
  // The text cannot be typed over when the object is locked or has a field attached.
  const BOOL bLocked = m_pObject != NULL && ((m_pObject->m_dwFlags & WXOBJ_LOCKED) || m_pObject->m_pField != NULL);
  m_editText.EnableWindow(!bLocked);
  if (!bLocked) m_editText.SetFocus();
  UpdateOkButton();
  Invalidate(FALSE);
  // FALSE tells the dialog manager to leave the focus alone; TRUE would undo the SetFocus above.
  return FALSE;
}

BOOL CArrangeInputDlg::OnSetActive() {
  // Runs on each return to this page, since the button on the other page may have changed
  // meanwhile. While that page has no window, the state from OnInitDialog stays.
  if (m_pSheet != NULL && m_pSheet->m_exPage.m_hWnd != NULL && m_editText.m_hWnd != NULL) {
    BOOL bEnable = m_pSheet->m_exPage.IsDlgButtonChecked(2224) != BST_CHECKED;
    if (m_pObject != NULL && m_pObject->m_pField != NULL) bEnable = FALSE;
    m_editText.EnableWindow(bEnable);
  }
  return CPropertyPageHelp::OnSetActive();
}

// An empty text disables the sheet's OK button, except for an object with a field, whose text is
// not typed here.
void CArrangeInputDlg::UpdateOkButton() {
  CWnd* pSheet = GetParent();
  CWnd* pOk = pSheet != NULL ? pSheet->GetDlgItem(IDOK) : NULL;
  if (pOk == NULL) return;
  CString s;
  GetDlgItemText(IDC_ARRANGE_TEXT, s);
  pOk->EnableWindow(!s.IsEmpty() || (m_pObject != NULL && m_pObject->m_pField != NULL));
}

void CArrangeInputDlg::OnTextChange() {
  UpdateOkButton();
  SetModified(TRUE);
  Invalidate(FALSE);
}

void CArrangeInputDlg::OnShowGuides() { Invalidate(FALSE); }

// The caller owns the returned object. The order matters: the setup values bring the category
// before the guides are made, and the draw page is applied to the guides once they exist. The
// rectangle is set last, when text and font are known.
CArrangeObj* CArrangeInputDlg::BuildPreviewObject(const RECT& rect) {
  CArrangeObj* pTemp = new CArrangeObj(rect);
  if (m_pObject != NULL) pTemp->CFontObj::CopyAttributes(m_pObject, (DWORD)-1);
  // The last argument keeps a mere preview from changing the defaults for new objects. If the
  // setup page has a window, this also clamps and rewrites its edits.
  if (m_pSetupPage != NULL) pTemp->ExchangeSetupPage(m_pSetupPage, TRUE, FALSE);
  pTemp->CreateGuides();
  pTemp->SetText(m_strText, 0);
  if (m_pSheet != NULL && m_pSheet->m_drawPage.m_hWnd != NULL) {
    pTemp->ExchangeDrawPage(&m_pSheet->m_drawPage, TRUE);
    if (pTemp->m_pGuide != NULL) pTemp->m_pGuide->ExchangeDrawPage(&m_pSheet->m_drawPage, TRUE);
    if (pTemp->m_pGuide2 != NULL) pTemp->m_pGuide2->ExchangeDrawPage(&m_pSheet->m_drawPage, TRUE);
  }
  if (m_bShowGuides) pTemp->m_bShowGuides = TRUE;
  if (m_pFontPage != NULL) {
    FONT_FORMAT ff;
    m_pFontPage->GetFontFormat(ff);
    pTemp->TakeFontFormat(ff);
  }
  pTemp->SetRect(rect);
  return pTemp;
}

void CArrangeInputDlg::OnPaint() {
  CPaintDC dc(this);
  CRect rcArea;
  const int nSaved = BeginPreviewPaint(dc, this, IDC_ARRANGE_PREVIEW, &rcArea);
  if (nSaved == 0) return;
  if (m_hWnd != NULL) {
    // Text and check box are fetched directly, so the preview follows each keystroke without a
    // full data exchange.
    GetDlgItemText(IDC_ARRANGE_TEXT, m_strText);
    m_bShowGuides = IsDlgButtonChecked(IDC_ARRANGE_SHOWGUIDES) == BST_CHECKED;
  }
  std::unique_ptr<CArrangeObj> pTemp(BuildPreviewObject(rcArea));
  const BOOL bInk = m_pSheet == NULL || m_pSheet->SkipsColorPage();
  const UINT nFlags = bInk ? (WXDRAW_PREVIEW | WXDRAW_INKPAPER) : WXDRAW_PREVIEW;
  if (bInk) dc.SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
  if (pTemp->m_fmtFont.nEffect == FONTEFFECT_REVERSE)
    dc.FillSolidRect(&rcArea, bInk ? dc.GetTextColor() : pTemp->m_fmtFont.crColor);
  pTemp->Draw(&dc, nFlags);
  pTemp.reset();
  dc.RestoreDC(nSaved);
}

// ---- The object's side ----------------------------------------------------------

void CArrangeObj::ExchangeSetupPage(CArrangeSetupDlg* pPage, BOOL bToObject, BOOL bSetDefaults) {
  if (pPage == NULL) return;
  if (!bToObject) {
    pPage->m_nBgnRange = m_nBgnRange;
    pPage->m_nEndRange = m_nEndRange;
    pPage->m_nCharWidth = m_nCharWidth;
    pPage->m_nCharCap = m_nCharCap;
    pPage->m_nAlignment = m_nAlignment;
    pPage->m_nCategory = m_nCategory;
    pPage->m_nOrient = m_nOrient;
    pPage->m_bReverse = m_bReverse;
    pPage->m_nBaseline = m_nBaseline;
    // A first guide without a second means the text is wrapped on a shape. Its category follows
    // from that shape, so the buttons are disabled.
    pPage->m_bCategoryEnabled = !(m_pGuide != NULL && m_pGuide2 == NULL);
    return;
  }
  // Takes over numbers still being typed. A page that was never opened has no window and keeps the
  // values it was filled with.
  if (pPage->m_hWnd != NULL) pPage->ReadEdits();
  m_nCategory = pPage->m_nCategory;
  if (m_nCategory == ARRANGE_ELLIPSE) {
    // On the ellipse the order carries meaning: 270 to 90 runs over the top, 90 to 270 through the
    // bottom, so the ends must not be sorted. Elsewhere 80 and 20 are stored as 20 and 80.
    m_nBgnRange = pPage->m_nBgnRange;
    m_nEndRange = pPage->m_nEndRange;
  } else {
    m_nBgnRange = std::min(pPage->m_nBgnRange, pPage->m_nEndRange);
    m_nEndRange = std::max(pPage->m_nBgnRange, pPage->m_nEndRange);
  }
  m_nCharWidth = pPage->m_nCharWidth;
  m_nCharCap = pPage->m_nCharCap;
  m_nAlignment = pPage->m_nAlignment;
  m_nOrient = pPage->m_nOrient;
  m_bReverse = pPage->m_bReverse;
  m_nBaseline = pPage->m_nBaseline;
  // The last edited object sets the defaults of new ones.
  if (bSetDefaults) GetAttributes((DWORD)-1, 0, NULL);
}

void CArrangeObj::ExchangeInputPage(CArrangeInputDlg* pPage, BOOL bToObject) {
  if (pPage == NULL) return;
  CArrangePanel* pPanel = GetArrangePanel();
  if (!bToObject) {
    GetText(pPage->m_strText);
    // The check box is kept in the panel, so the choice is shared by the objects edited through
    // it.
    pPage->m_bShowGuides = pPanel->m_bShowGuideline;
    // Lets the page see the lock flag and field and copy attributes for its preview; the object
    // must outlive the page.
    pPage->m_pObject = this;
    return;
  }
  SetText(pPage->m_strText, 0);
  pPanel->m_bShowGuideline = pPage->m_bShowGuides;
}

BOOL CArrangeObj::EditProperties() {
  CString strCaption;
  GetTypeName(strCaption);
  CWxObjProperty sheet(strCaption);
  CArrangeInputDlg inputPage;
  CArrangeSetupDlg setupPage;
  CFontDlg fontPage;
  // The pages are filled before the sheet runs, because their OnInitDialog already uses the values
  // and the object pointer.
  ExchangeInputPage(&inputPage, FALSE);
  ExchangeSetupPage(&setupPage, FALSE);
  inputPage.m_pSetupPage = &setupPage;
  inputPage.m_pFontPage = &fontPage;
  inputPage.m_pSheet = &sheet;
  setupPage.m_pColorPage = &sheet.m_colorPage;
  setupPage.m_pSheet = &sheet;
  sheet.AddPage(&inputPage);
  sheet.AddPage(&setupPage);
  ExchangeFontDlg(&fontPage, FALSE);
  // Cleared after the exchange that fills the page, so that a set flag after the dialog stands for
  // a change made there.
  fontPage.m_bChanged = FALSE;
  fontPage.m_bUnderlineApplied = FALSE;
  fontPage.m_bStrikeOutApplied = FALSE;
  fontPage.m_bSizeApplied = m_pGuide != NULL && m_pGuide2 == NULL;
  sheet.AddPage(&fontPage);
  // Kept because the steps after the dialog may alter the font size; it is put back below when the
  // font page was not changed.
  const int nSize = m_fmtFont.nPointSize;
  const int nCategoryBefore = m_nCategory;
  // Cancel leaves before the pages are written back to the object.
  if (sheet.EditObject(this, 15) == IDCANCEL) return FALSE;
  ExchangeInputPage(&inputPage, TRUE);
  ExchangeSetupPage(&setupPage, TRUE);
  // Guides belong to one category. Dropping them here leads into the branch below, which makes new
  // ones; with an unchanged category the existing guides stay.
  if (m_nCategory != nCategoryBefore) DeleteGuides();
  if (m_pGuide == NULL) {
    CreateGuides();
    if (m_nCategory != ARRANGE_ELLIPSE && m_nCategory != ARRANGE_RECT) {
      const int h = GetBandHeight();
      if (h > 0) {
        CRect rc(GetNormalizedRect());
        // Allows half the band height per character, but never less than the object's height: 10
        // characters at a band height of 40 ask for 200, while 2 characters ask for 80 and an
        // object 100 high stays 100 wide.
        RECT rcSize = {0, 0, std::max(rc.Height(), (int)(m_Chars.GetSize() * h / 2)), rc.Height()};
        RECT rcNew;
        // The new width is placed by the object's anchor instead of always growing to one side.
        AlignRectByAnchor(rcNew, rc, rcSize, m_nAnchor);
        SetRect(rcNew);
      }
    }
  }
  m_pGuide->CopyAttributes(this, (DWORD)-1);
  if (fontPage.m_bChanged)
    ExchangeFontDlg(&fontPage, TRUE);
  else
    m_fmtFont.SetSize(nSize);
  if (m_pGuide2 != NULL) {
    m_pGuide2->CopyAttributes(this, (DWORD)-1);
  } else {
    // Without a second guide the text is wrapped on a shape, so the object's rectangle has to be
    // fitted to that shape again.
    FitToShapeGuide();
  }
  // Comes after the font page is taken over, so an underline or strikeout chosen there does not
  // stay on an arranged text.
  m_fmtFont.nUnderline = 0;
  m_fmtFont.nStrikeOut = 0;
  m_nArrowBegin = m_nArrowEnd = 0;
  Invalidate(NULL);
  return TRUE;
}
