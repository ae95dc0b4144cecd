/*
 * Keeps a tool bar whose buttons follow the program mode: RebuildButtons empties the bar, then
 * adds the rows of a fixed table that the mode admits. LoadButtonImages has to run first on the
 * created bar, because its sizes are used to place the controls and to measure labels.
 * CreateControls adds the printer label and filter, which RebuildButtons then shows, hides or
 * moves. For help, OnHelpHitTest remembers the child under the pointer and WinHelp uses that id
 * up.
 */
#include "library/app/CntToolBar.h"

#include "library/app/ContMgrApp.h"
#include "library/app/MainFrm.h"
#include "library/ui/LibAccess.h"
#include "platform/wxlibres/ids_app.h"
#include "platform/wxlibres/ids_views.h"

namespace {

// Image, command, label and the mode bit that shows the button (0: always).
const CNT_TOOLBAR_BUTTON kButtons[] = {
    {0, ID_TRN_SEND, IDS_LIB_TB_SEND, APP_MODE_TRANSFER},
    {1, ID_TRN_RECEIVE, IDS_LIB_TB_RECEIVE, APP_MODE_TRANSFER},
    {2, ID_LIB_OPEN_ITEM, IDS_LIB_TB_OPEN, 0},
    {3, ID_FILE_PRINT, IDS_LIB_TB_PRINT, APP_MODE_LIBRARY},
    {4, ID_TRN_PRINTER_SETTINGS, IDS_LIB_TB_SETTINGS, APP_MODE_TRANSFER},
    {5, ID_EDIT_FIND, IDS_LIB_TB_FIND, 0},
    {7, ID_LIB_VIEW_STYLE_MENU, IDS_LIB_TB_VIEW, 0},
};

const UINT kHelpTpHelpWmHelp = 0x11;

}  // namespace

IMPLEMENT_DYNCREATE(CCntToolBar, CToolBar)

BEGIN_MESSAGE_MAP(CCntToolBar, CToolBar)
ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
ON_WM_ERASEBKGND()
ON_WM_NCPAINT()
END_MESSAGE_MAP()

CCntToolBar::CCntToolBar()
    : m_nHelpCtrlId(0), m_nButtons(0), m_cxImage(0), m_cyImage(0), m_cxButton(0), m_cyButton(0) {}

CCntToolBar::~CCntToolBar() { m_labelFont.DeleteObject(); }

// The pointer leads into the static table, so the caller must not free it; pnCount must not be
// NULL.
const CNT_TOOLBAR_BUTTON* CCntToolBar::GetButtonTable(int* pnCount) {
  *pnCount = (int)(sizeof(kButtons) / sizeof(kButtons[0]));
  return kButtons;
}

// A library-only mode passes four of the seven rows (open, print, find, view), a transfer-only
// mode six.
BOOL CCntToolBar::IsButtonInMode(const CNT_TOOLBAR_BUTTON& button, int nMode) {
  return button.nModeBit == 0 || (nMode & button.nModeBit) != 0;
}

// A FALSE from the loop leaves the new sizes and the lists already handed over in place.
BOOL CCntToolBar::LoadButtonImages(int nImages, UINT nNormal, UINT nHot, UINT nDisabled) {
  HINSTANCE hRes = AfxGetResourceHandle();
  HBITMAP hBitmap = (HBITMAP)::LoadImageA(hRes, MAKEINTRESOURCEA(nNormal), IMAGE_BITMAP, 0, 0, 0);
  if (hBitmap == NULL || nImages <= 0) return FALSE;
  BITMAP bm = {};
  ::GetObject(hBitmap, sizeof(bm), &bm);
  ::DeleteObject(hBitmap);
  // A 320 by 40 bitmap with 8 images gives 40 by 40 images and 90 by 60 buttons.
  m_cxImage = bm.bmWidth / nImages;
  m_cyImage = bm.bmHeight;
  m_cxButton = m_cxImage + 50;
  m_cyButton = m_cyImage + 20;
  SetSizes(CSize(m_cxButton, m_cyButton), CSize(m_cxImage, m_cyImage));
  SendMessage(TB_SETBUTTONWIDTH, 0, MAKELPARAM(m_cxButton, m_cxButton));

  CImageList* lists[3] = {&m_imagesNormal, &m_imagesHot, &m_imagesDisabled};
  const UINT ids[3] = {nNormal, nHot, nDisabled};
  const UINT msgs[3] = {TB_SETIMAGELIST, TB_SETHOTIMAGELIST, TB_SETDISABLEDIMAGELIST};
  for (int i = 0; i < 3; i++) {
    // The lists are cut at a fixed 40 pixels, so the images must be that wide to agree with
    // m_cxImage. Magenta becomes transparent.
    HIMAGELIST hList = ::ImageList_LoadImageA(hRes, MAKEINTRESOURCEA(ids[i]), 40, 0, RGB(255, 0, 255), IMAGE_BITMAP,
                                              LR_CREATEDIBSECTION);
    if (hList == NULL) return FALSE;
    // On a repeated call the old list goes first, since Attach needs an object without a handle.
    // The members own the lists; the control only borrows them.
    lists[i]->DeleteImageList();
    lists[i]->Attach(hList);
    SendMessage(msgs[i], 0, (LPARAM)hList);
  }
  return TRUE;
}

BOOL CCntToolBar::CreateControls() {
  // A first estimate from equal button widths: six buttons of 90 give 560, none gives 20.
  const int x = m_nButtons * m_cxButton + 20;
  CString strLabel;
  strLabel.LoadString(IDS_LIB_TB_PRINTER);
  if (!m_printerLabel.Create(strLabel, WS_CHILD | WS_VISIBLE, CRect(x, 6, x + 150, 20), this, 0xFFFF)) return FALSE;
  // The height of 80 includes the opened list, not just the closed box.
  if (!m_printerFilter.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(x, 20, x + 150, 100), this,
                              0))
    return FALSE;
  LOGFONT lf = {};
  HFONT hFont = (HFONT)SendMessage(WM_GETFONT);
  if (hFont == NULL) hFont = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
  ::GetObject(hFont, sizeof(lf), &lf);
  m_labelFont.DeleteObject();
  m_labelFont.CreateFontIndirect(&lf);
  // The controls do not copy the font, which is why it is a member and not a local.
  m_printerLabel.SetFont(&m_labelFont);
  m_printerFilter.SetFont(&m_labelFont);
  return TRUE;
}

void CCntToolBar::AddButton(int nImage, UINT nCommand, UINT nLabel) {
  CString strLabel;
  strLabel.LoadString(nLabel);
  BYTE fsStyle = BTNS_SHOWTEXT;
  if (!strLabel.IsEmpty()) {
    CClientDC dc(this);
    HFONT hFont = (HFONT)SendMessage(WM_GETFONT);
    HGDIOBJ hOld = hFont ? ::SelectObject(dc.GetSafeHdc(), hFont) : NULL;
    // DT_CALCRECT draws nothing and sets rc to the size of the text. With 90-pixel buttons, a
    // label of 78 pixels reaches the limit below, one of 77 does not.
    CRect rc(0, 0, m_cxButton, m_cyButton);
    ::DrawTextA(dc.GetSafeHdc(), strLabel, strLabel.GetLength(), &rc, DT_CALCRECT | DT_SINGLELINE);
    if (hOld) ::SelectObject(dc.GetSafeHdc(), hOld);
    // A label that does not fit lets the button size itself.
    if (rc.Width() + 12 >= m_cxButton) fsStyle |= BTNS_AUTOSIZE;
  }
  TBBUTTON button = {};
  button.iBitmap = nImage;
  button.idCommand = (int)nCommand;
  button.fsState = TBSTATE_ENABLED;
  button.fsStyle = fsStyle;
  // The button starts without a string; its text is set below by command id, so each command may
  // appear only once in the bar.
  button.iString = -1;
  SendMessage(TB_ADDBUTTONSA, 1, (LPARAM)&button);
  TBBUTTONINFOA info = {};
  info.cbSize = sizeof(info);
  info.dwMask = TBIF_TEXT;
  info.pszText = const_cast<LPSTR>((LPCSTR)strLabel);
  SendMessage(TB_SETBUTTONINFOA, nCommand, (LPARAM)&info);
  m_nButtons++;
}

void CCntToolBar::RebuildButtons() {
  // Deleting from the end keeps the remaining indexes valid.
  for (int i = (int)SendMessage(TB_BUTTONCOUNT) - 1; i >= 0; i--) SendMessage(TB_DELETEBUTTON, i);
  m_nButtons = 0;
  CContMgrApp* pApp = GetContMgrApp();
  const int nMode = pApp ? pApp->m_wMode : APP_MODE_TRANSFER;
  for (const CNT_TOOLBAR_BUTTON& b : kButtons) {
    if (IsButtonInMode(b, nMode)) AddButton(b.nImage, b.nCommand, b.nLabel);
  }
  TBBUTTONINFOA info = {};
  info.cbSize = sizeof(info);
  info.dwMask = TBIF_STYLE;
  // The style is read before it is written back, so the flags AddButton chose survive; a negative
  // result means the button is not in the bar.
  if (SendMessage(TB_GETBUTTONINFOA, ID_LIB_VIEW_STYLE_MENU, (LPARAM)&info) >= 0) {
    info.fsStyle |= BTNS_DROPDOWN | BTNS_WHOLEDROPDOWN;
    SendMessage(TB_SETBUTTONINFOA, ID_LIB_VIEW_STYLE_MENU, (LPARAM)&info);
  }
  ::SetPropA(m_hWnd, LIBRARY_WINDOW_PROP, (HANDLE)1);

  // Buttons may be built before CreateControls has run; there is nothing to place then.
  if (m_printerLabel.GetSafeHwnd() == NULL || m_printerFilter.GetSafeHwnd() == NULL) return;
  if (!(nMode & APP_MODE_TRANSFER)) {
    m_printerLabel.ShowWindow(SW_HIDE);
    m_printerFilter.ShowWindow(SW_HIDE);
    m_printerFilter.SelectIndex(0);
  } else {
    m_printerLabel.ShowWindow(SW_SHOW);
    m_printerFilter.ShowWindow(SW_SHOW);
    // Adds up the real widths, because self-sized buttons can differ from m_cxButton.
    int x = 20;
    for (int i = 0; i < m_nButtons; i++) {
      CRect rc;
      SendMessage(TB_GETITEMRECT, i, (LPARAM)&rc);
      x += rc.Width();
    }
    m_printerLabel.MoveWindow(x, 6, 150, 14);
    m_printerFilter.MoveWindow(x, 20, 150, 80);
  }
}

BOOL CCntToolBar::OnEraseBkgnd(CDC* pDC) {
  // A flat bar lets the frame's background through, and the frame paints
  // none: the bar paints its own, which also wipes the labels of the buttons
  // a mode change removed.
  CRect rc;
  GetClientRect(&rc);
  pDC->FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
  return TRUE;
}

void CCntToolBar::OnNcPaint() {
  // The bar's borders lie outside its client area: painted in the same face.
  CWindowDC dc(this);
  CRect rcWindow, rcClient;
  GetWindowRect(&rcWindow);
  GetClientRect(&rcClient);
  ClientToScreen(&rcClient);
  // The client rectangle must move first, as the next line zeroes the offset. With the window at
  // 100,50 and the client area at 102,52, it lands at 2,2.
  rcClient.OffsetRect(-rcWindow.left, -rcWindow.top);
  rcWindow.OffsetRect(-rcWindow.left, -rcWindow.top);
  // Without this exclusion the fill would paint over the buttons.
  dc.ExcludeClipRect(&rcClient);
  dc.FillSolidRect(&rcWindow, ::GetSysColor(COLOR_BTNFACE));
}

LRESULT CCntToolBar::OnHelpHitTest(WPARAM, LPARAM lParam) {
  // The casts to short keep negative coordinates negative.
  CPoint point((short)LOWORD(lParam), (short)HIWORD(lParam));
  // A point on the bar itself returns the bar's own handle, hence the comparison below; the hidden
  // printer controls are passed over.
  HWND hChild = ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE);
  m_nHelpCtrlId = (hChild != NULL && hChild != m_hWnd) ? (UINT)::GetDlgCtrlID(hChild) : 0;
  return Default();
}

void CCntToolBar::WinHelp(DWORD_PTR dwData, UINT nCmd) {
  CWaitCursor wait;
  if (m_nHelpCtrlId != 0 && nCmd == HELP_CONTEXT) {
    // A one-pair table from the control to its pop-up topic.
    DWORD ids[3] = {m_nHelpCtrlId, (DWORD)dwData, 0};
    CString strPath = GetPopupHelpPath(TRUE);
    AfxHtmlHelp(m_hWnd, strPath, kHelpTpHelpWmHelp, (DWORD_PTR)ids);
  }
  // Cleared after every call, so a later request without a new hit test cannot show the previous
  // control's topic.
  m_nHelpCtrlId = 0;
}
