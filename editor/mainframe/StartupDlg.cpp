/*
 * Runs the modal choice of what to do at start-up. The caller puts an action number in m_nAction
 * before the dialog opens; OnInitDialog turns it into a radio index, and OnOK turns the selected
 * radio back into an action number for the caller to read. Clicks on pictures go through
 * SelectChoice, so the radios alone hold the selection until OK. Links are resolved by LinkOf for
 * both clicking and the cursor. With m_bFromMenu set beforehand, the lower controls are hidden and
 * the dialog shrinks.
 */
#include "editor/mainframe/StartupDlg.h"

#include "editor/ui/AboutDlg.h"
#include "editor/ui/AppSettings.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/ProfileUtil.h"
#include "platform/wxres42/resource.h"

namespace {

const int kChoiceCount = 5;
const int kPictureCount = 8;

// The radio of each choice and the picture that selects it.
const UINT kRadios[kChoiceCount] = {IDC_STARTUP_NEW, IDC_STARTUP_STYLE, IDC_STARTUP_WIZARD, IDC_STARTUP_LAST,
                                    IDC_STARTUP_OPEN};
// Runs parallel to kRadios: OnPictureClicked passes the index found here to SelectChoice, so both
// arrays must keep the same order.
const UINT kChoicePictures[kChoiceCount] = {IDC_STARTUP_NEW_PIC, IDC_STARTUP_STYLE_PIC, IDC_STARTUP_WIZARD_PIC,
                                            IDC_STARTUP_LAST_PIC, IDC_STARTUP_OPEN_PIC};

const ICON_BUTTON_ENTRY kPictures[] = {{IDC_STARTUP_NEW_PIC, 0, 0},    {IDC_STARTUP_STYLE_PIC, 1, 0},
                                       {IDC_STARTUP_WIZARD_PIC, 2, 0}, {IDC_STARTUP_LAST_PIC, 3, 0},
                                       {IDC_STARTUP_OPEN_PIC, 4, 0},   {IDC_STARTUP_TUTORIAL_PIC, 6, 0},
                                       {IDC_STARTUP_SUPPORT_PIC, 7, 0}};

// A COLORREF holds its bytes as 0x00BBGGRR, so this is pure blue, not red.
const COLORREF kLinkColor = 0xFF0000;
const int kLinkTutorial = 1;
const int kLinkSupport = 2;

}  // namespace

// Shared by all instances; OpenLink opens nothing while it is NULL.
CStartupDlg::PFN_OPEN CStartupDlg::s_pfnOpen = RunShellOpen;

BEGIN_MESSAGE_MAP(CStartupDlg, CDialogHelp)
// Clicks of static controls and of buttons share their code: the check box
// comes before the pictures' range, which spans it.
ON_BN_CLICKED(IDC_STARTUP_NOASK, OnNoAskClicked)
ON_CONTROL_RANGE(STN_CLICKED, IDC_STARTUP_NEW_PIC, IDC_STARTUP_OPEN_PIC, OnPictureClicked)
ON_CONTROL_RANGE(STN_CLICKED, IDC_STARTUP_STYLE_PIC, IDC_STARTUP_STYLE_PIC, OnPictureClicked)
ON_CONTROL_RANGE(STN_CLICKED, IDC_STARTUP_TUTORIAL, IDC_STARTUP_SUPPORT_PIC, OnLinkClicked)
ON_WM_CTLCOLOR()
ON_WM_SETCURSOR()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CStartupDlg::CStartupDlg(CWnd* pParent)
    : CDialogHelp(IDD_STARTUP, pParent), m_bFromMenu(0), m_nChoice(0), m_nAction(1), m_bNoAsk(FALSE) {}

int CStartupDlg::LinkOf(int nControlId) {
  if (nControlId == IDC_STARTUP_TUTORIAL || nControlId == IDC_STARTUP_TUTORIAL_PIC) return kLinkTutorial;
  if (nControlId == IDC_STARTUP_SUPPORT || nControlId == IDC_STARTUP_SUPPORT_PIC) return kLinkSupport;
  return 0;
}

BOOL CStartupDlg::OnInitDialog() {
  // Actions count from 1 and radios from 0: action 4 gives index 3, and anything outside 1 to 5
  // gives the first radio. This must come before the base call, where MFC passes m_nChoice to the
  // radios through DoDataExchange.
  m_nChoice = (m_nAction >= 1 && m_nAction <= kChoiceCount) ? m_nAction - 1 : 0;
  CDialogHelp::OnInitDialog();
  m_pictures.SetStaticIcons(this, kPictures, (int)(sizeof(kPictures) / sizeof(kPictures[0])), IDB_STARTUP_PICTURES,
                            kPictureCount);
  // The static controls paint with their own font: the links get theirs.
  if (CFont* pLinkFont = GetLinkFont()) {
    for (UINT nId : {(UINT)IDC_STARTUP_TUTORIAL, (UINT)IDC_STARTUP_SUPPORT}) {
      CWnd* pLink = GetDlgItem(nId);
      if (pLink != NULL) pLink->SetFont(pLinkFont, FALSE);
    }
  }
  if (m_bFromMenu) {
    ShortenForMenu();
  } else {
    CString strTitle, strName;
    strTitle.LoadString(IDR_MAINFRAME);
    // The resource string has several parts separated by newlines; only the first goes into the
    // caption, followed by the version.
    AfxExtractSubString(strName, strTitle, 0, '\n');
    SetWindowText(strName + " " + GetFileVersionString());
    CAppSettings* pSettings = GetAppSettings();
    if (pSettings != NULL && pSettings->MaxMRU == 0) {
      // Without a recent-file list there is no last label to open.
      for (UINT nId : {(UINT)IDC_STARTUP_LAST, (UINT)IDC_STARTUP_LAST_PIC}) {
        CWnd* pCtrl = GetDlgItem(nId);
        if (pCtrl != NULL) pCtrl->EnableWindow(FALSE);
      }
    }
  }
  return TRUE;
}

void CStartupDlg::ShortenForMenu() {
  // Everything from the separator on, up to OK, goes.
  CWnd* pFirst = GetDlgItem(IDC_STARTUP_EXTRA);
  CWnd* pOk = GetDlgItem(IDOK);
  CWnd* pCancel = GetDlgItem(IDCANCEL);
  if (pFirst == NULL || pOk == NULL) return;
  // Walks the sibling windows in z-order, which starts out as the template's order, so the
  // controls to drop must stand between the separator and OK there. They are disabled as well as
  // hidden to keep the keyboard from reaching them.
  for (HWND h = pFirst->m_hWnd; h != NULL && h != pOk->m_hWnd; h = ::GetWindow(h, GW_HWNDNEXT)) {
    ::EnableWindow(h, FALSE);
    ::ShowWindow(h, SW_HIDE);
  }
  CRect rcFirst, rcOk, rcCancel, rcDlg;
  pFirst->GetWindowRect(&rcFirst);
  pOk->GetWindowRect(&rcOk);
  // Leaves OK 4 pixels below the separator's old top: with tops at 300 and 420, dy is 116 and OK
  // moves to 304. Cancel and the dialog's height follow by the same amount.
  int dy = rcOk.top - rcFirst.top - 4;
  if (dy <= 0) return;
  // GetWindowRect answers in screen coordinates, but a child window is placed in its parent's
  // client coordinates.
  ScreenToClient(&rcOk);
  pOk->SetWindowPos(NULL, rcOk.left, rcOk.top - dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  if (pCancel != NULL) {
    pCancel->GetWindowRect(&rcCancel);
    ScreenToClient(&rcCancel);
    pCancel->SetWindowPos(NULL, rcCancel.left, rcCancel.top - dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  GetWindowRect(&rcDlg);
  SetWindowPos(NULL, 0, 0, rcDlg.Width(), rcDlg.Height() - dy, SWP_NOMOVE | SWP_NOZORDER);
}

void CStartupDlg::DoDataExchange(CDataExchange* pDX) {
  CDialogHelp::DoDataExchange(pDX);
  // The index counts the group's radios in template order from IDC_STARTUP_NEW, so kRadios has to
  // match that order. With no radio checked, m_nChoice becomes -1.
  DDX_Radio(pDX, IDC_STARTUP_NEW, m_nChoice);
}

void CStartupDlg::SelectChoice(int nChoice) {
  if (nChoice < 0 || nChoice >= kChoiceCount) return;
  CWnd* pRadio = GetDlgItem(kRadios[nChoice]);
  // A disabled radio, such as the last label without a recent-file list, cannot be selected
  // through its picture either.
  if (pRadio == NULL || !pRadio->IsWindowEnabled()) return;
  // Every radio is set explicitly, which leaves exactly one checked. m_nChoice is not touched
  // here; OnOK reads it back.
  for (int i = 0; i < kChoiceCount; i++) CheckDlgButton(kRadios[i], i == nChoice ? BST_CHECKED : BST_UNCHECKED);
  pRadio->SetFocus();
}

void CStartupDlg::OnPictureClicked(UINT nId) {
  for (int i = 0; i < kChoiceCount; i++)
    if (kChoicePictures[i] == nId) SelectChoice(i);
}

void CStartupDlg::OpenLink(int nLink) {
  if (nLink == kLinkTutorial) {
    CWnd* pMain = AfxGetMainWnd();
    // Without a main window MFC answers the active window, which may be this dialog, hence the
    // comparison with this. Posting lets the click handler return before the command runs.
    if (pMain != NULL && pMain->GetSafeHwnd() != NULL && pMain != this) pMain->PostMessage(WM_COMMAND, ID_HELP_LESSON);
  } else if (nLink == kLinkSupport) {
    CString strUrl;
    strUrl.LoadString(IDS_SUPPORT_URL);
    strUrl = ExpandSupportUrl(strUrl, FALSE);
    if (!strUrl.IsEmpty() && s_pfnOpen != NULL) s_pfnOpen(strUrl);
  }
}

void CStartupDlg::OnLinkClicked(UINT nId) { OpenLink(LinkOf((int)nId)); }

void CStartupDlg::OnNoAskClicked() {
  if (IsDlgButtonChecked(IDC_STARTUP_NOASK) != BST_CHECKED) return;
  // Ticking it shows what it means: its context help.
  CWnd* pBox = GetDlgItem(IDC_STARTUP_NOASK);
  // Filled in by hand as if help had been requested for the check box itself.
  HELPINFO info = {};
  info.cbSize = sizeof(info);
  info.iContextType = HELPINFO_WINDOW;
  info.iCtrlId = IDC_STARTUP_NOASK;
  info.hItemHandle = pBox->GetSafeHwnd();
  DialogHelpOnHelpInfo(this, m_helpIds, &info);
}

CFont* CStartupDlg::GetLinkFont() {
  // Created once and kept, since the controls go on using the handle after SetFont. If creation
  // fails the result is NULL, callers keep the normal font, and the next call tries again.
  if (m_linkFont.GetSafeHandle() == NULL) {
    LOGFONTA lf = {};
    CFont* pFont = GetFont();
    if (pFont != NULL && pFont->GetLogFont(&lf)) {
      lf.lfUnderline = TRUE;
      m_linkFont.CreateFontIndirect(&lf);
    }
  }
  return m_linkFont.GetSafeHandle() != NULL ? &m_linkFont : NULL;
}

HBRUSH CStartupDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH hbr = CDialogHelp::OnCtlColor(pDC, pWnd, nCtlColor);
  int nId = pWnd != NULL ? pWnd->GetDlgCtrlID() : 0;
  if (nId != IDC_STARTUP_TUTORIAL && nId != IDC_STARTUP_SUPPORT) return hbr;
  if (CFont* pLinkFont = GetLinkFont()) pDC->SelectObject(pLinkFont);
  pDC->SetTextColor(kLinkColor);
  pDC->SetBkMode(TRANSPARENT);
  // The hollow brush goes with the transparent text mode: the dialog's own background stays
  // visible behind the link. A stock object must not be deleted.
  return (HBRUSH)::GetStockObject(NULL_BRUSH);
}

BOOL CStartupDlg::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  int nLink = pWnd != NULL && pWnd->IsWindowVisible() ? LinkOf(pWnd->GetDlgCtrlID()) : 0;
  CWnd* pMain = AfxGetMainWnd();
  UINT nText =
      nLink == kLinkTutorial ? ID_HELP_LESSON : (nLink == kLinkSupport ? IDS_SUPPORT_URL : AFX_IDS_IDLEMESSAGE);
  // Sent on each cursor message, so the main window's status text returns to the idle message once
  // the pointer leaves a link.
  if (pMain != NULL && pMain != this && pMain->GetSafeHwnd() != NULL) pMain->SendMessage(WM_SETMESSAGESTRING, nText);
  if (nLink != 0) {
    HCURSOR hCursor = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_LINK_HAND));
    if (hCursor != NULL) {
      ::SetCursor(hCursor);
      // TRUE ends the processing; otherwise the default handling would replace the hand with the
      // normal cursor.
      return TRUE;
    }
  }
  return CDialogHelp::OnSetCursor(pWnd, nHitTest, message);
}

void CStartupDlg::OnLButtonDown(UINT nFlags, CPoint point) {
  // The dialog moves when its client area is dragged, as by its caption.
  CDialogHelp::OnLButtonDown(nFlags, point);
  // The mouse message carries client coordinates, while WM_NCLBUTTONDOWN expects screen
  // coordinates.
  ClientToScreen(&point);
  SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}

void CStartupDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Keeps the result within 1 to 5: no selection (-1) gives 1, and index 3 gives 4.
  m_nAction = (m_nChoice < 0 ? 0 : m_nChoice % kChoiceCount) + 1;
  m_bNoAsk = IsDlgButtonChecked(IDC_STARTUP_NOASK) == BST_CHECKED;
  if (m_bNoAsk) {
    CAppSettings* pSettings = GetAppSettings();
    // The stored setting is 1 whichever radio is selected; the choice itself is passed on only in
    // m_nAction.
    if (pSettings != NULL) pSettings->StartAction = 1;
  }
  // Closes directly, because CDialog::OnOK would run the data exchange a second time.
  EndDialog(IDOK);
}
