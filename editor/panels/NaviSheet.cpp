/*
 * Each page works on m_sheet, its own copy of the current page's sheet, and talks to the view
 * through WM_WX_SHEETCHANGE messages. Refresh copies the document's sheet and fills the lists,
 * then UpdateControls sets selections and texts from the copy, an order the pages need because a
 * selection can be set only once the entries exist. User actions travel the other way as a change
 * code and a value, and OnSheetChange brings the resulting sheet back into the copy. The label
 * page also applies typed lengths and margins after a delay, with one timer shared by both edits
 * and a flag that keeps its own text changes from counting as typing.
 */
#include "editor/panels/NaviSheet.h"

#include <stdlib.h>

#include "editor/document/WxDoc.h"
#include "editor/objects/image/BkgrTheme.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/view/ViewServices.h"
#include "platform/wxres42/resource.h"

namespace {

// Layout units (1/720 inch) of a length in printer dots.
int DotsToLayout(int nDots, int nResolution) { return nResolution > 0 ? MulDiv(nDots, 720, nResolution) : 0; }

// Both bounds are in the unit of the spin's position, which for these pages is the layout unit of
// 1/720 inch. A page without the spin passes NULL and nothing happens.
void SetSpinRange(HWND hSpin, int nLower, int nUpper) {
  if (hSpin == NULL) return;
  ::SendMessage(hSpin, UDM_SETRANGE32, (WPARAM)nLower, (LPARAM)nUpper);
  ::SendMessage(hSpin, UDM_SETBASE, 10, 0);
}

}  // namespace

// List boxes and combo boxes take the same steps under different message numbers, so bCombo must
// match the real control. Entries are added to what is there already; callers empty the control
// first.
void FillNaviMediaList(CWnd* pList, CPrinterInfo* pPrinter, BOOL bOptions, BOOL bInch, BOOL bCombo) {
  if (pList == NULL || pPrinter == NULL) return;
  const UINT nAdd = bCombo ? CB_ADDSTRING : LB_ADDSTRING;
  const UINT nSetData = bCombo ? CB_SETITEMDATA : LB_SETITEMDATA;
  if (bOptions) {
    for (const DRIVER_MEDIA_OPTION& o : pPrinter->m_options) {
      int n = (int)pList->SendMessage(nAdd, 0, (LPARAM)(bInch ? o.szName2 : o.szName));
      // The id goes to the index the control answered, not to a counter, because a sorted control
      // may place the new entry elsewhere. A negative answer means the entry was not added.
      if (n >= 0) pList->SendMessage(nSetData, n, (LPARAM)o.wId);
    }
    return;
  }
  for (int i = 0; i < pPrinter->GetMediaCount(); i++) {
    const PRINTER_MEDIA* pMedia = pPrinter->GetMedia(i);
    if (pMedia == NULL || (pMedia->dwFlags & MEDIA_UNKNOWN)) continue;
    CString name = bInch ? pMedia->szInchName : pMedia->szMetricName;
    // The blank changes the shown text only. Selections are found by the id in the item data, so
    // the name can be altered without breaking SelectNaviItemByData.
    if (pMedia->nLanes >= 2) name = " " + name;
    int n = (int)pList->SendMessage(nAdd, 0, (LPARAM)(LPCSTR)name);
    if (n >= 0) pList->SendMessage(nSetData, n, (LPARAM)pMedia->wId);
  }
}

// An answer of 0 can mean a match at entry 0, no match, or an empty list; -1 is given only for a
// missing control. A caller that must know whether the value was found can trust only an index
// above 0.
int SelectNaviItemByData(CWnd* pList, DWORD_PTR dwData, BOOL bCombo) {
  if (pList == NULL) return -1;
  const int nCount = (int)pList->SendMessage(bCombo ? CB_GETCOUNT : LB_GETCOUNT);
  int nFound = 0;
  // Going backwards makes the last of several equal entries win: with item data 0, 5, 7, 5 a
  // search for 5 answers 3.
  for (int i = nCount - 1; i >= 0; i--) {
    if ((DWORD_PTR)pList->SendMessage(bCombo ? CB_GETITEMDATA : LB_GETITEMDATA, i) == dwData) {
      nFound = i;
      break;
    }
  }
  pList->SendMessage(bCombo ? CB_SETCURSEL : LB_SETCURSEL, nFound);
  return nFound;
}

// ---------------------------------------------------------------------------
// CNaviSheet

IMPLEMENT_DYNAMIC(CNaviSheet, CNaviDlg)

BEGIN_MESSAGE_MAP(CNaviSheet, CNaviDlg)
ON_BN_CLICKED(IDC_NAVI_PORTRAIT, OnPortrait)
ON_BN_CLICKED(IDC_NAVI_LANDSCAPE, OnLandscape)
ON_BN_CLICKED(IDC_NAVI_DRIVER_PROPS, OnDriverProperties)
ON_UPDATE_COMMAND_UI(IDC_NAVI_LENGTH, OnUpdateLengthControls)
ON_UPDATE_COMMAND_UI(IDC_NAVI_LENGTH_SPIN, OnUpdateLengthControls)
ON_UPDATE_COMMAND_UI(IDC_NAVI_AUTO_LENGTH, OnUpdateLengthControls)
ON_MESSAGE(WM_WX_SHEETCHANGE, OnSheetChange)
END_MESSAGE_MAP()

CNaviSheet::CNaviSheet() : m_unit(GetMeasureUnit(FALSE), 720) {}

CNaviSheet::~CNaviSheet() {}

// The three length controls are listed apart because other code decides their state:
// UpdateLengthControls from the medium's flags, and OnUpdateLengthControls when there is no view.
void CNaviSheet::EnableAllControls(BOOL bEnable) {
  static const UINT kKeep[] = {IDC_NAVI_LENGTH, IDC_NAVI_LENGTH_SPIN, IDC_NAVI_AUTO_LENGTH};
  EnableChildren(bEnable, kKeep, 3);
}

BOOL CNaviSheet::OnInitDialog() {
  CNaviDlg::OnInitDialog();
  // Refresh is virtual, so the derived page fills its own lists here. A derived OnInitDialog
  // therefore has to finish its preparations before it calls this one.
  Refresh();
  return TRUE;
}

// Derived pages call this first and stop on FALSE, which means that there is no current sheet and
// that the copy holds nothing to show.
BOOL CNaviSheet::Refresh() {
  // The measuring unit is read again at each refresh, so a changed setting shows up in the texts
  // and in the choice between inch and metric names.
  m_unit.Set(GetMeasureUnit(FALSE), 720);
  CWxDoc* pDoc = GetDocument();
  CLayoutSheet* pSheet = pDoc != NULL ? pDoc->GetCurrentSheet() : NULL;
  if (pSheet == NULL) {
    // Without a sheet the copy must not go on pointing at the printer of the sheet it was last
    // taken from.
    m_sheet.m_pPrinter = NULL;
    return FALSE;
  }
  m_sheet.CopyFrom(pSheet);
  if (GetDlgItem(IDC_NAVI_PRINTER_NAME) != NULL) {
    char szName[260] = "";
    m_sheet.GetPrinterName(szName, sizeof(szName));
    SetDlgItemText(IDC_NAVI_PRINTER_NAME, szName);
  }
  // The qualified name bypasses the virtual call on purpose: at this point a derived page has not
  // filled its lists yet. It calls its own UpdateControls at the end of its Refresh.
  CNaviSheet::UpdateControls();
  return TRUE;
}

void CNaviSheet::UpdateControls() {
  if (m_hWnd == NULL) return;
  CheckRadioButton(IDC_NAVI_PORTRAIT, IDC_NAVI_LANDSCAPE, m_sheet.m_bPortrait ? IDC_NAVI_PORTRAIT : IDC_NAVI_LANDSCAPE);
}

// Adds the printer's name in brackets to the tip text of the printer icon and answers FALSE for
// other controls, leaving their tips unchanged.
BOOL CNaviSheet::OnToolTipHook(UINT nId, NMTTDISPINFOA* pInfo) {
  if (nId != IDC_NAVI_PRINTER_ICON) return FALSE;
  char szName[260] = "";
  m_sheet.GetPrinterName(szName, sizeof(szName));
  CString text;
  text.Format("%s(%s)", pInfo->lpszText != NULL ? pInfo->lpszText : "", szName);
  // szText holds 80 characters, so a longer text is cut to 79 and the closing zero. The text is
  // built in a separate string first because lpszText may already point into szText, and it ends
  // up in the structure because a local string would be gone after the return.
  lstrcpynA(pInfo->szText, text, 80);
  pInfo->lpszText = pInfo->szText;
  return TRUE;
}

// The view hands the value to the sheet's orientation setting, which takes
// the sheet's own portrait flag: 1 portrait, 0 landscape.
void CNaviSheet::OnPortrait() { PostToView(WM_WX_SHEETCHANGE, SHEETCODE_ORIENTATION, 1, TRUE); }

void CNaviSheet::OnLandscape() { PostToView(WM_WX_SHEETCHANGE, SHEETCODE_ORIENTATION, 0, TRUE); }

// Nothing is sent when the sheet has no printer or ShowDriverProperties answers FALSE. Otherwise
// the value is the address of the page's whole copy instead of a number, the same form in which
// OnSheetChange receives a sheet with code -1.
void CNaviSheet::OnDriverProperties() {
  CPrinterInfo* pPrinter = m_sheet.GetPrinter();
  if (pPrinter == NULL || !pPrinter->ShowDriverProperties(m_hWnd)) return;
  m_sheet.GetPrintArea(0);
  SendToView(WM_WX_SHEETCHANGE, (WPARAM)SHEETCODE_WHOLE, (LPARAM)&m_sheet, TRUE);
}

// This handler only ever disables. With a view present it leaves the state alone, so that it does
// not undo what UpdateLengthControls set for the medium.
void CNaviSheet::OnUpdateLengthControls(CCmdUI* pCmdUI) {
  if (GetView() == NULL) pCmdUI->Enable(FALSE);
}

// Code 64 asks for a full refresh, while -1 and -2 carry the address of a changed sheet in lParam.
// Other codes, and -1 or -2 without a sheet, leave the page as it is.
LRESULT CNaviSheet::OnSheetChange(WPARAM wParam, LPARAM lParam) {
  if (GetDocument() == NULL) return 0;
  int nCode = (int)wParam;
  if (nCode == 64) {
    Refresh();
  } else if ((nCode == -1 || nCode == -2) && lParam != 0) {
    const CLayoutSheet* pSheet = (const CLayoutSheet*)lParam;
    // With the same printer the filled lists are kept and only the controls are set again. Another
    // printer has other media, so the lists have to be rebuilt by Refresh.
    if (pSheet->GetPrinter() == m_sheet.GetPrinter()) {
      m_sheet.CopyFrom(pSheet);
      UpdateControls();
    } else {
      Refresh();
    }
  }
  return 0;
}

// ---------------------------------------------------------------------------
// CNaviSheetStamp

IMPLEMENT_DYNCREATE(CNaviSheetStamp, CNaviSheet)

BEGIN_MESSAGE_MAP(CNaviSheetStamp, CNaviSheet)
ON_LBN_SELCHANGE(IDC_NAVI_MEDIA_LIST, OnMediaSelected)
END_MESSAGE_MAP()

CNaviSheetStamp::CNaviSheetStamp() {}

BOOL CNaviSheetStamp::OnInitDialog() {
  static const ICON_BUTTON_ENTRY kButtons[] = {{IDC_NAVI_PORTRAIT, 8, 0}, {IDC_NAVI_LANDSCAPE, 9, 0}};
  m_buttons.Create(this, kButtons, 2, IDB_NAVI_SHEET, 10);
  return CNaviSheet::OnInitDialog();
}

BOOL CNaviSheetStamp::Refresh() {
  if (!CNaviSheet::Refresh()) return FALSE;
  CWnd* pList = GetDlgItem(IDC_NAVI_MEDIA_LIST);
  if (pList != NULL) {
    // Redrawing is off while the list is emptied and refilled, which avoids flicker. Turning it on
    // again does not repaint the list by itself, hence the Invalidate.
    pList->SetRedraw(FALSE);
    pList->SendMessage(LB_RESETCONTENT);
    FillNaviMediaList(pList, m_sheet.GetPrinter(), m_sheet.IsTapeKind(), m_unit.m_nUnit != 0, FALSE);
    pList->SetRedraw(TRUE);
    pList->Invalidate();
  }
  UpdateControls();
  return TRUE;
}

void CNaviSheetStamp::UpdateControls() {
  CNaviSheet::UpdateControls();
  SelectNaviItemByData(GetDlgItem(IDC_NAVI_MEDIA_LIST), (DWORD_PTR)m_sheet.m_nMediaId, FALSE);
}

// The item data is an option id for tape sheets and a medium id otherwise, as Refresh filled the
// list by the same IsTapeKind test. The change code has to follow that test too.
void CNaviSheetStamp::OnMediaSelected() {
  CWnd* pList = GetDlgItem(IDC_NAVI_MEDIA_LIST);
  int n = pList != NULL ? (int)pList->SendMessage(LB_GETCURSEL) : -1;
  if (n < 0) return;
  LPARAM lValue = (LPARAM)pList->SendMessage(LB_GETITEMDATA, n);
  PostToView(WM_WX_SHEETCHANGE, m_sheet.IsTapeKind() ? SHEETCODE_TAPE : SHEETCODE_MEDIA, lValue, TRUE);
}

// ---------------------------------------------------------------------------
// CNaviSheetLabel

IMPLEMENT_DYNCREATE(CNaviSheetLabel, CNaviSheet)

BEGIN_MESSAGE_MAP(CNaviSheetLabel, CNaviSheet)
ON_EN_CHANGE(IDC_NAVI_LENGTH, OnLengthChange)
ON_EN_CHANGE(IDC_NAVI_MARGIN, OnMarginChange)
ON_EN_KILLFOCUS(IDC_NAVI_LENGTH, OnLengthKillFocus)
ON_EN_KILLFOCUS(IDC_NAVI_MARGIN, OnMarginKillFocus)
ON_WM_TIMER()
ON_NOTIFY(UDN_DELTAPOS, IDC_NAVI_LENGTH_SPIN, OnLengthSpin)
ON_NOTIFY(UDN_DELTAPOS, IDC_NAVI_MARGIN_SPIN, OnMarginSpin)
ON_BN_CLICKED(IDC_NAVI_AUTO_LENGTH, OnAutoLength)
ON_CBN_SELCHANGE(IDC_NAVI_THEME, OnThemeSelected)
ON_CBN_SELCHANGE(IDC_NAVI_MEDIA, OnMediaSelected)
ON_CBN_CLOSEUP(IDC_NAVI_THEME, OnComboCloseUp)
ON_CBN_CLOSEUP(IDC_NAVI_MEDIA, OnComboCloseUp)
ON_BN_CLICKED(IDC_NAVI_SHOW_THEME, OnShowTheme)
ON_UPDATE_COMMAND_UI(IDC_NAVI_SHOW_THEME, OnUpdateShowTheme)
ON_BN_CLICKED(IDC_NAVI_TAPE_DETECT, OnTapeDetect)
ON_BN_CLICKED(IDC_NAVI_SHEET_EXTRA, OnExtraButton)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CNaviSheetLabel::CNaviSheetLabel() : m_nTimer(0), m_bNormalFont(1), m_bUpdating(0) {}

CNaviSheetLabel::~CNaviSheetLabel() {}

BOOL CNaviSheetLabel::OnInitDialog() {
  static const ICON_BUTTON_ENTRY kButtons[] = {{IDC_NAVI_PORTRAIT, 0, 0},
                                               {IDC_NAVI_LANDSCAPE, 1, 0},
                                               {IDC_NAVI_AUTO_LENGTH, 2, 0},
                                               {IDC_NAVI_TAPE_DETECT, 6, 0},
                                               {IDC_NAVI_SHOW_THEME, 7, 0}};
  m_buttons.Create(this, kButtons, 5, IDB_NAVI_SHEET, 10);
  return CNaviSheet::OnInitDialog();
}

// The theme combo has two roles: for tape sheets it lists background themes, for other sheets the
// printer's driver options after a "none" entry. UpdateControls and OnThemeSelected make the same
// distinction and must be changed together with this method.
BOOL CNaviSheetLabel::Refresh() {
  if (!CNaviSheet::Refresh()) return FALSE;
  CPrinterInfo* pPrinter = m_sheet.GetPrinter();
  const BOOL bInch = m_unit.m_nUnit != 0;
  CComboBox* pTheme = (CComboBox*)GetDlgItem(IDC_NAVI_THEME);
  if (pTheme != NULL) {
    pTheme->ResetContent();
    if (m_sheet.IsTapeKind()) {
      CBkgrTheme theme(&m_sheet);
      theme.FillCombo(pTheme, m_sheet.m_nTheme, IDS_THEME_NONE_TAPE);
    } else {
      CString none;
      none.LoadString(IDS_THEME_NONE_TAPE);
      int n = pTheme->AddString(none);
      if (n >= 0) pTheme->SetItemData(n, 0);
      FillNaviMediaList(pTheme, pPrinter, TRUE, bInch, TRUE);
    }
    FitComboDropWidth(pTheme);
  }
  CComboBox* pMedia = (CComboBox*)GetDlgItem(IDC_NAVI_MEDIA);
  if (pMedia != NULL) {
    pMedia->ResetContent();
    FillNaviMediaList(pMedia, pPrinter, FALSE, bInch, TRUE);
    FitComboDropWidth(pMedia);
  }
  if (pPrinter != NULL) {
    // The printer gives its shortest and longest length in dots, while the spin counts layout
    // units: at 300 dots per inch, 600 dots become 600 * 720 / 300 = 1440. A resolution of 0 gives
    // 0 for both ends.
    int nRes = pPrinter->m_ptResolution.y;
    SetSpinRange(::GetDlgItem(m_hWnd, IDC_NAVI_LENGTH_SPIN), DotsToLayout(pPrinter->m_rcSizeRange.top, nRes),
                 DotsToLayout(pPrinter->m_rcSizeRange.bottom, nRes));
  }
  // This comes after the combos and the spin range are set, because selections need their entries
  // and the spin keeps its position within its range.
  UpdateControls();
  CViewTapeServices* pTape = GetViewTapeServices();
  CWnd* pDetect = GetDlgItem(IDC_NAVI_TAPE_DETECT);
  if (pDetect != NULL) pDetect->ShowWindow(pTape != NULL && pTape->IsTapeDetectionAvailable() ? SW_SHOW : SW_HIDE);
  CWnd* pExtra = GetDlgItem(IDC_NAVI_SHEET_EXTRA);
  if (pExtra != NULL) pExtra->ShowWindow(SW_HIDE);
  return TRUE;
}

void CNaviSheetLabel::UpdateControls() {
  if (m_hWnd == NULL) return;
  // Setting the text of an edit raises the same EN_CHANGE as typing. While this flag is set,
  // OnLengthChange and OnMarginChange ignore it, so showing a value does not start the timer that
  // would send it back to the view.
  m_bUpdating = 1;
  CNaviSheet::UpdateControls();
  CWnd* pTheme = GetDlgItem(IDC_NAVI_THEME);
  int nMediaForCombo = m_sheet.m_nMediaId;
  if (m_sheet.IsTapeKind()) {
    SelectNaviItemByData(pTheme, (DWORD_PTR)m_sheet.m_nTheme, TRUE);
  } else {
    int n = SelectNaviItemByData(pTheme, (DWORD_PTR)m_sheet.m_nMediaId, TRUE);
    CPrinterInfo* pPrinter = m_sheet.GetPrinter();
    // Index 0 is also the answer for "not found", so only a higher index proves that the sheet's
    // id belongs to a driver option. The medium named by that option is then shown instead, unless
    // it is 0.
    if (n > 0 && pPrinter != NULL) {
      DRIVER_MEDIA_OPTION o = pPrinter->FindDriverOption((WORD)m_sheet.m_nMediaId);
      if (o.wMediaId != 0) nMediaForCombo = o.wMediaId;
    }
  }
  // The combo shows the medium of the label's size. A label made for a
  // fixed-size medium that another one carries (a template made on another
  // medium keeps that medium's id) shows the printer's medium of its size.
  CPrinterInfo* pPrinter = m_sheet.GetPrinter();
  const PRINTER_MEDIA* pShown = pPrinter != NULL ? pPrinter->FindMedia((WORD)nMediaForCombo) : NULL;
  if (pShown != NULL && (pShown->dwFlags & (MEDIA_FIXED_LENGTH | MEDIA_DIE_CUT))) {
    POINT res;
    m_sheet.GetDeviceResolution(&res);
    // The sheet's sides are converted from 1/720 inch to printer dots, the unit in which the
    // medium's sides are given.
    const int nWidth = ::MulDiv(m_sheet.m_nWidth, res.x, 720), nLength = ::MulDiv(m_sheet.m_nLength, res.y, 720);
    // A side may differ by 2 percent, but by at least 4 dots: a medium of 696 dots allows 13, one
    // of 150 dots allows 4 instead of 3.
    const int nSlackW = pShown->nWidth / 50 > 4 ? pShown->nWidth / 50 : 4;
    const int nSlackL = pShown->nLength / 50 > 4 ? pShown->nLength / 50 : 4;
    if (abs(pShown->nWidth - nWidth) > nSlackW || abs(pShown->nLength - nLength) > nSlackL) {
      const BOOL bPortrait = m_sheet.m_bPortrait;
      // The search takes the sides in portrait order, so a landscape sheet hands them over
      // swapped. An answer of 0 means no medium of that size, and the id found so far stays.
      WORD wSized = m_sheet.FindMediaBySize(bPortrait ? m_sheet.m_nWidth : m_sheet.m_nLength,
                                            bPortrait ? m_sheet.m_nLength : m_sheet.m_nWidth);
      if (wSized != 0) nMediaForCombo = wSized;
    }
  }
  SelectNaviItemByData(GetDlgItem(IDC_NAVI_MEDIA), (DWORD_PTR)nMediaForCombo, TRUE);
  UpdateLengthControls();
  UpdateMarginControls();
  m_bUpdating = 0;
}

// A medium with either bit of the mask 0x18 in its flags has a length that cannot be edited: the
// check box, the edit and the spin are disabled but still show the sheet's values. With automatic
// length the edit shows a word instead of a number, which ApplyLength recognises later.
void CNaviSheetLabel::UpdateLengthControls() {
  const BOOL bEditable = (m_sheet.GetMediaFlags() & 0x18) == 0;
  CheckDlgButton(IDC_NAVI_AUTO_LENGTH, m_sheet.m_bAutoLength ? BST_CHECKED : BST_UNCHECKED);
  HWND hAuto = ::GetDlgItem(m_hWnd, IDC_NAVI_AUTO_LENGTH);
  if (hAuto != NULL) ::EnableWindow(hAuto, bEditable);
  HWND hEdit = ::GetDlgItem(m_hWnd, IDC_NAVI_LENGTH);
  HWND hSpin = ::GetDlgItem(m_hWnd, IDC_NAVI_LENGTH_SPIN);
  if (m_sheet.m_bAutoLength) {
    CString text;
    text.LoadString(IDS_NAVI_AUTO_LENGTH);
    if (hEdit != NULL) ::SetWindowTextA(hEdit, text);
  } else {
    if (hEdit != NULL) m_unit.SetLengthText(hEdit, m_sheet.m_nLength);
    if (hSpin != NULL) ::SendMessage(hSpin, UDM_SETPOS32, 0, (LPARAM)m_sheet.m_nLength);
  }
  if (hEdit != NULL) ::EnableWindow(hEdit, bEditable);
  if (hSpin != NULL) ::EnableWindow(hSpin, bEditable);
}

BOOL CNaviSheetLabel::IsMarginBold() const {
  CPrinterInfo* pPrinter = m_sheet.GetPrinter();
  if (pPrinter == NULL) return FALSE;
  const PRINTER_MODEL& model = pPrinter->m_model;
  // Models without a minimum length never show a bold margin. For the others the minimum is
  // converted from dots: 150 dots at 300 per inch are 360 units, so a margin of 360 or more
  // answers TRUE.
  if (!model.bMinLength) return FALSE;
  int nMin = DotsToLayout(model.nMinLength, pPrinter->m_ptResolution.y);
  return m_sheet.m_rcMargins.top >= nMin;
}

// Sets range, position, text and font of the margin controls. It is called from UpdateControls
// while m_bUpdating is set, which it relies on because its SetLengthText changes the edit.
void CNaviSheetLabel::UpdateMarginControls() {
  int nMin = 0, nMax = 0;
  m_sheet.GetMarginLimits(1, &nMin, &nMax);
  HWND hSpin = ::GetDlgItem(m_hWnd, IDC_NAVI_MARGIN_SPIN);
  SetSpinRange(hSpin, nMin, nMax);
  if (hSpin != NULL) ::SendMessage(hSpin, UDM_SETPOS32, 0, (LPARAM)m_sheet.m_rcMargins.top);
  HWND hEdit = ::GetDlgItem(m_hWnd, IDC_NAVI_MARGIN);
  if (hEdit == NULL) return;
  m_unit.SetLengthText(hEdit, m_sheet.m_rcMargins.top);
  BOOL bBold = IsMarginBold();
  // m_bNormalFont records which font the edit has now. When that already fits, the font is not
  // sent again and the edit is not redrawn for it.
  if (bBold == !m_bNormalFont) return;
  HFONT hFont;
  if (bBold) {
    // The bold font is made once, from the edit's current font with only the weight changed. It is
    // kept in a member because a control does not own the font it is given, so the font has to
    // live as long as the edit uses it.
    if (m_boldFont.m_hObject == NULL) {
      LOGFONTA lf;
      HFONT hCurrent = (HFONT)::SendMessage(hEdit, WM_GETFONT, 0, 0);
      // WM_GETFONT answers NULL for a control that uses the system font.
      if (hCurrent == NULL) hCurrent = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
      ::GetObjectA(hCurrent, sizeof(lf), &lf);
      lf.lfWeight = FW_BOLD;
      m_boldFont.CreateFontIndirect(&lf);
    }
    hFont = (HFONT)m_boldFont.m_hObject;
  } else {
    hFont = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    if (hFont == NULL) hFont = (HFONT)::GetStockObject(ANSI_VAR_FONT);
  }
  ::SendMessage(hEdit, WM_SETFONT, (WPARAM)hFont, TRUE);
  m_bNormalFont = bBold ? 0 : 1;
}

// Both edits share one timer, so a new start cancels whatever was pending. Each keystroke restarts
// the delay, and a value is applied only 1500 ms after the last one.
void CNaviSheetLabel::StartTimer(UINT_PTR nId) {
  StopTimer();
  m_nTimer = SetTimer(nId, NAVI_APPLY_DELAY, NULL);
  // The timer's own id is stored, since SetTimer promises only a non-zero answer. After a failure
  // m_nTimer stays 0, and the value is still applied when the edit loses the focus.
  if (m_nTimer != 0) m_nTimer = nId;
}

void CNaviSheetLabel::StopTimer() {
  if (m_nTimer != 0) KillTimer(m_nTimer);
  m_nTimer = 0;
}

void CNaviSheetLabel::OnLengthChange() {
  if (!m_bUpdating) StartTimer(NAVI_TIMER_LENGTH);
}

void CNaviSheetLabel::OnMarginChange() {
  if (!m_bUpdating) StartTimer(NAVI_TIMER_MARGIN);
}

void CNaviSheetLabel::OnTimer(UINT_PTR nId) {
  // KillTimer does not remove a WM_TIMER message already in the queue, so a late message from a
  // stopped timer is dropped here.
  if (nId != m_nTimer || nId == 0) return;
  StopTimer();
  // The length is chosen by focus, not by timer id: once its edit has lost the focus,
  // OnLengthKillFocus has already applied it.
  if (::GetFocus() == ::GetDlgItem(m_hWnd, IDC_NAVI_LENGTH)) ApplyLength();
  if (nId == NAVI_TIMER_MARGIN) ApplyMargin();
  ReturnFocusToView();
}

void CNaviSheetLabel::ApplyLength() {
  StopTimer();
  HWND hEdit = ::GetDlgItem(m_hWnd, IDC_NAVI_LENGTH);
  if (hEdit == NULL) return;
  char szText[64] = "";
  ::GetWindowTextA(hEdit, szText, sizeof(szText));
  CString automatic;
  automatic.LoadString(IDS_NAVI_AUTO_LENGTH);
  // The edit still shows the word for automatic length, so nothing was typed.
  if (m_sheet.m_bAutoLength && automatic == szText) return;
  int nValue = m_unit.GetLengthText(hEdit, m_sheet.m_nLength);
  // The text of the length already shown applies nothing.
  if (!m_sheet.m_bAutoLength && nValue == m_sheet.m_nLength) return;
  // The copy is updated before posting, so the second call that comes when the focus leaves the
  // edit finds no difference and posts nothing.
  m_sheet.m_nLength = nValue;
  // A typed length other than 0 ends automatic length, and that change is posted ahead of the
  // length itself. Typing a length of 720 units while automatic is on posts SHEETCODE_AUTO_LENGTH
  // with 0, then SHEETCODE_LENGTH with 720.
  if (nValue != 0) {
    m_sheet.m_bAutoLength = 0;
    PostToView(WM_WX_SHEETCHANGE, SHEETCODE_AUTO_LENGTH, 0, FALSE);
  }
  PostToView(WM_WX_SHEETCHANGE, SHEETCODE_LENGTH, nValue, FALSE);
}

void CNaviSheetLabel::ApplyMargin() {
  StopTimer();
  HWND hEdit = ::GetDlgItem(m_hWnd, IDC_NAVI_MARGIN);
  if (hEdit == NULL) return;
  int nValue = m_unit.GetLengthText(hEdit, m_sheet.m_rcMargins.top);
  if (nValue == m_sheet.m_rcMargins.top) return;
  m_sheet.m_rcMargins.top = nValue;
  PostToView(WM_WX_SHEETCHANGE, SHEETCODE_MARGIN, nValue, FALSE);
}

void CNaviSheetLabel::OnLengthKillFocus() { ApplyLength(); }

void CNaviSheetLabel::OnMarginKillFocus() { ApplyMargin(); }

void CNaviSheetLabel::OnLengthSpin(NMHDR* pNMHDR, LRESULT* pResult) {
  NMUPDOWN* pSpin = (NMUPDOWN*)pNMHDR;
  // The first click on the spin while automatic length is on only switches that off. The result 1
  // makes the spin control refuse the step, so its position does not move.
  if (m_sheet.m_bAutoLength) {
    m_sheet.m_bAutoLength = 0;
    PostToView(WM_WX_SHEETCHANGE, SHEETCODE_AUTO_LENGTH, 0, FALSE);
    *pResult = 1;
    return;
  }
  int nLength = m_unit.OnSpinDelta(pSpin);
  // The new text is the page's own change, not typing. The length is posted directly below, so no
  // timer may start for it.
  m_bUpdating = 1;
  m_unit.SetLengthText(::GetDlgItem(m_hWnd, IDC_NAVI_LENGTH), nLength);
  m_bUpdating = 0;
  m_sheet.m_nLength = nLength;
  PostToView(WM_WX_SHEETCHANGE, SHEETCODE_LENGTH, nLength, FALSE);
  *pResult = 0;
}

// The step is posted at once, but m_sheet is not changed here. When the timer fires, ApplyMargin
// compares the edit with the copy and posts SHEETCODE_MARGIN if they differ; each further step
// restarts the wait.
void CNaviSheetLabel::OnMarginSpin(NMHDR* pNMHDR, LRESULT* pResult) {
  int nMargin = m_unit.OnSpinDelta((NMUPDOWN*)pNMHDR);
  PostToView(WM_WX_SHEETCHANGE, SHEETCODE_MARGIN_SPIN, nMargin, FALSE);
  StartTimer(NAVI_TIMER_MARGIN);
  *pResult = 0;
}

void CNaviSheetLabel::OnAutoLength() {
  m_sheet.m_bAutoLength = IsDlgButtonChecked(IDC_NAVI_AUTO_LENGTH) == BST_CHECKED ? 1 : 0;
  PostToView(WM_WX_SHEETCHANGE, SHEETCODE_AUTO_LENGTH, m_sheet.m_bAutoLength, TRUE);
}

void CNaviSheetLabel::OnThemeSelected() {
  CComboBox* pTheme = (CComboBox*)GetDlgItem(IDC_NAVI_THEME);
  int n = pTheme != NULL ? pTheme->GetCurSel() : -1;
  if (n < 0) return;
  if (m_sheet.IsTapeKind()) {
    CView* pView = GetView();
    // For tape sheets the entry's position picks the command, 34102 for entry 2, so the order of
    // the theme entries has to match the order of these commands.
    if (pView != NULL) pView->PostMessage(WM_COMMAND, 34100 + n, 0);
  } else {
    PostToView(WM_WX_SHEETCHANGE, SHEETCODE_MEDIA, (LPARAM)pTheme->GetItemData(n), FALSE);
  }
}

void CNaviSheetLabel::OnMediaSelected() {
  CComboBox* pMedia = (CComboBox*)GetDlgItem(IDC_NAVI_MEDIA);
  int n = pMedia != NULL ? pMedia->GetCurSel() : -1;
  if (n >= 0) PostToView(WM_WX_SHEETCHANGE, SHEETCODE_MEDIA, (LPARAM)pMedia->GetItemData(n), FALSE);
}

// The setting is static and so shared by all sheets, which is why all documents of the template
// are updated and not just the current one.
void CNaviSheetLabel::OnShowTheme() {
  CLayoutSheet::s_bShowTheme = IsDlgButtonChecked(IDC_NAVI_SHOW_THEME) == BST_CHECKED;
  CWxDoc* pDoc = GetDocument();
  CWxDocTemplate* pTemplate = pDoc != NULL ? DYNAMIC_DOWNCAST(CWxDocTemplate, pDoc->GetDocTemplate()) : NULL;
  if (pTemplate != NULL) pTemplate->UpdateAllDocuments(1, 1, 1);
  ReturnFocusToView();
}

void CNaviSheetLabel::OnUpdateShowTheme(CCmdUI* pCmdUI) { pCmdUI->SetCheck(IsBackgroundThemeShown(&m_sheet) ? 1 : 0); }

void CNaviSheetLabel::OnTapeDetect() {
  // The view is fetched before the focus moves, and the command is posted so that it runs after
  // this handler has returned.
  CView* pView = GetView();
  ReturnFocusToView();
  if (pView != NULL) pView->PostMessage(WM_COMMAND, 35011, 0);
}

void CNaviSheetLabel::OnExtraButton() {
  CWnd* pMain = AfxGetMainWnd();
  if (pMain != NULL) pMain->PostMessage(WM_COMMAND, 32915, (LPARAM)GetDlgCtrlID());
}

// The colour request serves as the moment to scroll the open media list so that the selected entry
// is the last visible row. The brush itself comes unchanged from the base class.
HBRUSH CNaviSheetLabel::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH hBrush = CNaviSheet::OnCtlColor(pDC, pWnd, nCtlColor);
  HWND hMedia = ::GetDlgItem(m_hWnd, IDC_NAVI_MEDIA);
  if (pWnd != NULL && pWnd->m_hWnd == hMedia && ::SendMessage(hMedia, CB_GETDROPPEDSTATE, 0, 0)) {
    CRect rcDrop, rcCombo;
    ::SendMessage(hMedia, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&rcDrop);
    ::GetWindowRect(hMedia, &rcCombo);
    int nItem = (int)::SendMessage(hMedia, CB_GETITEMHEIGHT, 0, 0);
    int nSel = (int)::SendMessage(hMedia, CB_GETCURSEL, 0, 0);
    if (nItem > 0 && nSel >= 0) {
      // The dropped rectangle includes the closed combo, so its height is taken off, with 2 for
      // the border. With heights 182 and 20 and rows of 16, (182 - 20 - 2) / 16 = 10 rows fit;
      // selection 14 then gives top row 5.
      int nVisible = (rcDrop.Height() - rcCombo.Height() - 2) / nItem;
      int nTop = nSel - nVisible + 1;
      if (nTop < 0) nTop = 0;
      // The list is scrolled only when its top row differs. Scrolling paints the list and asks for
      // colours again, so doing it unconditionally would repeat without end.
      if ((int)::SendMessage(hMedia, CB_GETTOPINDEX, 0, 0) != nTop) ::SendMessage(hMedia, CB_SETTOPINDEX, nTop, 0);
    }
  }
  return hBrush;
}
