/*
 * Keeps one table of zoom values behind every zoom control here: the step and cycle commands, the
 * combo in the tool bar and the list dialog. Table index and list row are treated as the same
 * number, so both lists are filled in table order and a selection is read back by its row. In the
 * main bar one button position serves two forms, a separator with the combo over it or a plain
 * button. SetUpMainBar must find that position before ShowCombo or HideCombo can change it, and
 * CalcDynamicLayout then picks the form by orientation.
 */
#include "editor/view/ZoomList.h"

#include "platform/wxres42/resource.h"

namespace {

// The first ten entries must stay ascending, because StepZoomValue takes the first match it meets.
// The two special values stay behind them, outside ZOOM_STEP_COUNT, so stepping never lands on
// them.
const int kZoomTable[ZOOM_TABLE_SIZE] = {250, 500, 750, 1000, 1250, 1500, 1750, 2000, 3000, 4000, 1, -1};

// Width of the combo and of the separator it stands on; height of its list.
const int kComboWidth = 65;
const int kComboDropHeight = 150;

// The same number names the main tool bar and the menu that OnContextMenu loads.
const UINT kMainToolBar = 128;
const UINT kCmdFileNew = 57600;

}  // namespace

int GetZoomTableValue(int nIndex) {
  return nIndex >= 0 && nIndex < ZOOM_TABLE_SIZE ? kZoomTable[nIndex] : ZOOM_NO_STEP;
}

int ZoomIndexOf(int nValue) {
  for (int i = 0; i < ZOOM_TABLE_SIZE; i++)
    if (kZoomTable[i] == nValue) return i;
  return -1;
}

// nValue need not be in the table: from 1100, up gives 1250 and down gives 1000. From 4000 up or
// 250 down nothing matches.
int StepZoomValue(int nValue, BOOL bUp) {
  if (bUp) {
    for (int i = 0; i < ZOOM_STEP_COUNT; i++)
      if (kZoomTable[i] > nValue) return kZoomTable[i];
  } else {
    for (int i = ZOOM_STEP_COUNT - 1; i >= 0; i--)
      if (kZoomTable[i] < nValue) return kZoomTable[i];
  }
  return ZOOM_NO_STEP;
}

int ZoomForCommand(UINT nID, int nZoom, int nEffective) {
  if (nID == ID_VIEW_ZOOM_CYCLE) {
    // The cycle runs 1, -1, 1000 and back to 1; any other positive zoom, such as 1500, also goes
    // to 1.
    if (nZoom == ZOOM_PRINTER_DOT) return ZOOM_FIT;
    return nZoom <= 0 ? 1000 : ZOOM_PRINTER_DOT;
  }
  // Steps start from the effective value because nZoom may be 1 or -1, which are no scales to
  // compare. A fitted label shown at 830 steps in to 1000 and out to 750.
  if (nID == ID_ZOOM_IN || nID == ID_ZOOM_OUT) return StepZoomValue(nEffective, nID == ID_ZOOM_IN);
  return ZOOM_NO_STEP;
}

CString GetZoomText(int nIndex) {
  CString str;
  int nValue = GetZoomTableValue(nIndex);
  if (nValue == ZOOM_PRINTER_DOT) {
    if (!str.LoadString(IDS_ZOOM_PRINTER_DOT)) str = "Printer dots";
  } else if (nValue == ZOOM_FIT) {
    if (!str.LoadString(IDS_ZOOM_FIT)) str = "Whole label";
  } else {
    CString strFormat;
    if (!strFormat.LoadString(IDS_ZOOM_PERCENT)) strFormat = "%d%%";
    // Per mille to per cent: 1250 gives 125.
    str.Format(strFormat, nValue / 10);
  }
  return str;
}

// --- Zoom combo ----------------------------------------------------------------------

void CZoomCombo::FillZoomList() {
  for (int i = 0; i < ZOOM_TABLE_SIZE; i++) AddString(GetZoomText(i));
}

void CZoomCombo::SelectZoom(int nValue) { SetCurSel(ZoomIndexOf(nValue)); }

int CZoomCombo::GetSelectedZoom() {
  int nSel = GetCurSel();
  return nSel >= 0 && nSel < ZOOM_TABLE_SIZE ? kZoomTable[nSel] : -1;
}

BOOL CZoomCombo::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
    // A held key repeats with bit 30 set: one close-up per press.
    if (!(pMsg->lParam & 0x40000000)) {
      CWnd* pParent = GetParent();
      // Enter is turned into the notification of a closing list, so OnZoomCloseUp hands the focus
      // back to the view.
      if (pParent != NULL) pParent->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CBN_CLOSEUP), (LPARAM)m_hWnd);
    }
    return TRUE;
  }
  return CComboBox::PreTranslateMessage(pMsg);
}

// --- Zoom list dialog -------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CZoomDlg, CDialogHelp)
ON_LBN_DBLCLK(IDC_ZOOM_LIST, OnListDblClk)
END_MESSAGE_MAP()

CZoomDlg::CZoomDlg(CWnd* pParent) : CDialogHelp(IDD_ZOOM_LIST, pParent), m_nZoom(1000) {}

// m_nZoom carries the zoom both ways: the caller's value picks the row here, and OnOK overwrites
// it. A value outside the table leaves no row selected.
BOOL CZoomDlg::OnInitDialog() {
  CDialogHelp::OnInitDialog();
  CListBox* pList = (CListBox*)GetDlgItem(IDC_ZOOM_LIST);
  if (pList != NULL) {
    for (int i = 0; i < ZOOM_TABLE_SIZE; i++) pList->AddString(GetZoomText(i));
    pList->SetCurSel(ZoomIndexOf(m_nZoom));
  }
  return TRUE;
}

void CZoomDlg::OnOK() {
  CListBox* pList = (CListBox*)GetDlgItem(IDC_ZOOM_LIST);
  int nSel = pList != NULL ? pList->GetCurSel() : -1;
  // Without a selected row m_nZoom keeps its value, and the dialog still closes with OK.
  if (nSel >= 0 && nSel < ZOOM_TABLE_SIZE) m_nZoom = kZoomTable[nSel];
  CDialogHelp::OnOK();
}

void CZoomDlg::OnListDblClk() { OnOK(); }

// --- Tool bars -----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CWxToolBar, CToolBar)
IMPLEMENT_DYNAMIC(CZoomToolBar, CWxToolBar)

BEGIN_MESSAGE_MAP(CWxToolBar, CToolBar)
ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

CWxToolBar::CWxToolBar() {}

CWxToolBar::~CWxToolBar() {}

void CWxToolBar::OnContextMenu(CWnd*, CPoint point) {
  HMENU hMenu = ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(kMainToolBar));
  if (hMenu == NULL) return;
  HMENU hPopup = ::GetSubMenu(hMenu, 1);
  HMENU hSub = hPopup != NULL ? ::GetSubMenu(hPopup, 0) : NULL;
  CWnd* pMain = AfxGetMainWnd();
  // The main window owns the popup, so it receives the chosen command. The loaded menu belongs to
  // no window and has to be destroyed afterwards.
  if (hSub != NULL && pMain != NULL) ::TrackPopupMenu(hSub, TPM_RIGHTBUTTON, point.x, point.y, 0, pMain->m_hWnd, NULL);
  ::DestroyMenu(hMenu);
}

BEGIN_MESSAGE_MAP(CZoomToolBar, CWxToolBar)
ON_CBN_SELCHANGE(IDC_ZOOM_COMBO, OnZoomSelChange)
ON_CBN_CLOSEUP(IDC_ZOOM_COMBO, OnZoomCloseUp)
ON_UPDATE_COMMAND_UI(IDC_ZOOM_COMBO, OnUpdateZoomCommand)
ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_LIST, OnUpdateZoomCommand)
END_MESSAGE_MAP()

CZoomToolBar::CZoomToolBar() : m_bComboHidden(0), m_nPlaceholder(0), m_nPlaceholderImage(0), m_nToolBarId(0) {}

CZoomToolBar::~CZoomToolBar() {}

BOOL CZoomToolBar::LoadToolBar(UINT nID) {
  // The combo was placed for the old buttons, and a bar other than the main one has none, so it
  // goes before the new buttons load.
  if (m_wndZoom.m_hWnd != NULL) m_wndZoom.DestroyWindow();
  if (!CWxToolBar::LoadToolBar(nID)) return FALSE;
  m_nToolBarId = (int)nID;
  return SetUpMainBar(nID);
}

BOOL CZoomToolBar::SetUpMainBar(UINT nID) {
  m_nToolBarId = (int)nID;
  if (nID != kMainToolBar) return TRUE;
  if (m_wndZoom.m_hWnd != NULL) m_wndZoom.DestroyWindow();
  SendMessage(TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
  TBBUTTONINFO info = {};
  info.cbSize = sizeof(info);
  info.dwMask = TBIF_STYLE;
  // A negative result means the bar has no such button. Reading the style first keeps its other
  // bits when the drop-down bit is added.
  if (SendMessage(TB_GETBUTTONINFO, kCmdFileNew, (LPARAM)&info) >= 0) {
    info.fsStyle |= BTNS_DROPDOWN;
    SendMessage(TB_SETBUTTONINFO, kCmdFileNew, (LPARAM)&info);
  }
  // Found by command id, so this must run while the position still carries ID_VIEW_ZOOM_LIST;
  // ShowCombo replaces that id. Later calls use the index.
  m_nPlaceholder = CommandToIndex(ID_VIEW_ZOOM_LIST);
  if (m_nPlaceholder < 0) m_nPlaceholder = 0;
  UINT nCmd, nStyle;
  // The image is kept because ShowCombo overwrites it with a width and HideCombo needs it again.
  GetButtonInfo(m_nPlaceholder, nCmd, nStyle, m_nPlaceholderImage);
  // Starts outside the client area and without WS_VISIBLE; ShowCombo moves and shows it. For a
  // drop-down combo the height of 150 includes the opened list.
  CRect rc(-kComboWidth, -kComboDropHeight, 0, 0);
  rc.NormalizeRect();
  if (!m_wndZoom.Create(WS_CHILD | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_AUTOHSCROLL | CBS_HASSTRINGS, rc, this,
                        IDC_ZOOM_COMBO))
    return FALSE;
  m_wndZoom.FillZoomList();
  HFONT hFont = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
  if (hFont == NULL) hFont = (HFONT)::GetStockObject(ANSI_VAR_FONT);
  m_wndZoom.SendMessage(WM_SETFONT, (WPARAM)hFont, 0);
  // m_bComboHidden outlives a reload, so a bar that was showing the button keeps it.
  if (!m_bComboHidden && !ShowCombo()) return FALSE;
  return TRUE;
}

BOOL CZoomToolBar::ShowCombo() {
  m_bComboHidden = 0;
  m_dwStyle |= CBRS_ALIGN_TOP;
  TBBUTTONINFO info = {};
  info.cbSize = sizeof(info);
  // Addressed by index, since the command id itself is being changed.
  info.dwMask = TBIF_COMMAND | TBIF_STYLE | TBIF_IMAGE | TBIF_SIZE | TBIF_BYINDEX;
  info.idCommand = IDC_ZOOM_COMBO;
  info.fsStyle = BTNS_SEP;
  // For a separator this field holds the width in pixels, not an image index.
  info.iImage = kComboWidth;
  info.cx = kComboWidth;
  SendMessage(TB_SETBUTTONINFO, m_nPlaceholder, (LPARAM)&info);
  if (m_wndZoom.m_hWnd != NULL) {
    CRect rc;
    // Read after the button has changed, so the rectangle is that of the new separator.
    GetItemRect(m_nPlaceholder, &rc);
    m_wndZoom.SetWindowPos(NULL, rc.left, rc.top + 2, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    m_wndZoom.ShowWindow(SW_SHOW);
  }
  return TRUE;
}

BOOL CZoomToolBar::HideCombo() {
  m_bComboHidden = 1;
  TBBUTTONINFO info = {};
  info.cbSize = sizeof(info);
  info.dwMask = TBIF_COMMAND | TBIF_STYLE | TBIF_IMAGE | TBIF_SIZE | TBIF_BYINDEX;
  info.idCommand = ID_VIEW_ZOOM_LIST;
  info.fsStyle = BTNS_BUTTON;
  info.iImage = m_nPlaceholderImage;
  info.cx = 0;  // the button's standard width
  SendMessage(TB_SETBUTTONINFO, m_nPlaceholder, (LPARAM)&info);
  if (m_wndZoom.m_hWnd != NULL) m_wndZoom.ShowWindow(SW_HIDE);
  return TRUE;
}

// Selecting a row from code sends no CBN_SELCHANGE, so this does not post a zoom back to the main
// window.
void CZoomToolBar::SetZoom(int nValue) {
  if (m_wndZoom.m_hWnd != NULL) m_wndZoom.SelectZoom(nValue);
}

CSize CZoomToolBar::CalcDynamicLayout(int nLength, DWORD dwMode) {
  if (m_nToolBarId != (int)kMainToolBar || m_wndZoom.m_hWnd == NULL)
    return CWxToolBar::CalcDynamicLayout(nLength, dwMode);
  BOOL bWantCombo = (dwMode & LM_HORZ) != 0 && !(dwMode & LM_VERTDOCK);
  if (dwMode & LM_COMMIT) {
    if (!bWantCombo && !m_bComboHidden)
      HideCombo();
    else if (bWantCombo && m_bComboHidden)
      ShowCombo();
    return CWxToolBar::CalcDynamicLayout(nLength, dwMode);
  }
  // Measuring only: switch for the orientation asked, measure, switch back.
  BOOL bSwitch = bWantCombo == (m_bComboHidden != 0);
  if (bSwitch) bWantCombo ? ShowCombo() : HideCombo();
  CSize size = CWxToolBar::CalcDynamicLayout(nLength, dwMode);
  if (bSwitch) bWantCombo ? HideCombo() : ShowCombo();
  return size;
}

void CZoomToolBar::OnZoomSelChange() {
  CWnd* pMain = AfxGetMainWnd();
  if (pMain != NULL && pMain->m_hWnd != NULL)
    pMain->PostMessage(WM_WX_ZOOM_CHOSEN, (WPARAM)m_wndZoom.GetSelectedZoom(), 1);
}

void CZoomToolBar::OnZoomCloseUp() {
  CWnd* pMain = AfxGetMainWnd();
  CFrameWnd* pFrame = pMain != NULL ? DYNAMIC_DOWNCAST(CFrameWnd, pMain) : NULL;
  CFrameWnd* pActive = pFrame != NULL ? pFrame->GetActiveFrame() : NULL;
  CView* pView = pActive != NULL ? pActive->GetActiveView() : NULL;
  if (pView != NULL && pView->m_hWnd != NULL) pView->SetFocus();
  // Setting the row again sends no CBN_SELCHANGE, so closing the list posts no further zoom.
  m_wndZoom.SetCurSel(m_wndZoom.GetCurSel());
}

// Serves both forms of the position, whose id is IDC_ZOOM_COMBO or ID_VIEW_ZOOM_LIST; either is
// enabled only while the active frame has an active view.
void CZoomToolBar::OnUpdateZoomCommand(CCmdUI* pCmdUI) {
  CWnd* pMain = AfxGetMainWnd();
  CFrameWnd* pFrame = pMain != NULL ? DYNAMIC_DOWNCAST(CFrameWnd, pMain) : NULL;
  CFrameWnd* pActive = pFrame != NULL ? pFrame->GetActiveFrame() : NULL;
  BOOL bEnable = pActive != NULL && pActive->GetActiveView() != NULL;
  pCmdUI->Enable(bEnable);
  if (pCmdUI->m_nID == IDC_ZOOM_COMBO && m_wndZoom.m_hWnd != NULL) m_wndZoom.EnableWindow(bEnable);
}
