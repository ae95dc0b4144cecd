// Property sheets and pages, common dialogs.
#include "platform/framework/include/afxdlgs.h"
#include "platform/framework/include/afxcmn.h"
#include "platform/framework/src/winstate.h"
#include <cderr.h>

// ---------------------------------------------------------------------------
// CPropertyPage

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

CPropertyPage::CPropertyPage() : m_bFirstSetActive(TRUE), m_bModified(FALSE) {
  // Zeroing the structure leaves its flags, title and callback empty. AfxCreatePageHandle fills
  // those in on a copy when the page goes into a sheet.
  memset(&m_psp, 0, sizeof(m_psp));
  m_psp.dwSize = sizeof(m_psp);
}

// The delegated default constructor clears m_psp before Construct runs. The unnamed last argument
// is ignored.
CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption, DWORD) : CPropertyPage() {
  Construct(nIDTemplate, nIDCaption);
}

CPropertyPage::CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption, DWORD) : CPropertyPage() {
  Construct(lpszTemplateName, nIDCaption);
}

void CPropertyPage::Construct(UINT nIDTemplate, UINT nIDCaption) {
  Construct(MAKEINTRESOURCE(nIDTemplate), nIDCaption);
  // Only a numeric template gives the page a help ID. A page built from a template name does not
  // get one here.
  m_nIDHelp = nIDTemplate;
}

void CPropertyPage::Construct(LPCTSTR lpszTemplateName, UINT nIDCaption) {
  m_lpszTemplateName = lpszTemplateName;
  // A caption ID of 0 leaves m_strCaption empty, and AfxCreatePageHandle then omits PSP_USETITLE,
  // so the tab takes its text from the dialog template.
  if (nIDCaption != 0) AfxLoadString(nIDCaption, m_strCaption);
}

CPropertyPage::~CPropertyPage() {}

// The system calls this as it creates and releases the page. The lParam it reads is the object
// pointer that AfxCreatePageHandle stored there.
UINT CALLBACK CPropertyPage::PropPageCallback(HWND, UINT message, LPPROPSHEETPAGE pPropPage) {
  if (message == PSPCB_CREATE) {
    // The page's dialog is created next: route it through its object.
    CPropertyPage* pPage = (CPropertyPage*)pPropPage->lParam;
    AfxHookWindowCreate(pPage);
  }
  // For PSPCB_CREATE a nonzero result lets the page be created, while 0 would stop it.
  return 1;
}

CPropertySheet* CPropertyPage::GetParentSheet() { return DYNAMIC_DOWNCAST(CPropertySheet, GetParent()); }

// PSM_CANCELTOCLOSE disables Cancel and turns OK into Close, for changes that can no longer be
// undone.
void CPropertyPage::CancelToClose() {
  CWnd* pSheet = GetParent();
  if (pSheet != NULL) pSheet->SendMessage(PSM_CANCELTOCLOSE);
}

// The flag is kept even when the page has no window yet, but the sheet is told only when both
// windows exist, because it identifies the page by its handle.
void CPropertyPage::SetModified(BOOL bChanged) {
  m_bModified = bChanged;
  CWnd* pSheet = GetParent();
  if (pSheet != NULL && m_hWnd != NULL) pSheet->SendMessage(bChanged ? PSM_CHANGED : PSM_UNCHANGED, (WPARAM)m_hWnd);
}

// The sheet forwards the query to its pages in turn and stops at the first nonzero answer. Without
// a sheet the result is 0, the same as when no page answers.
LRESULT CPropertyPage::QuerySiblings(WPARAM wParam, LPARAM lParam) {
  CWnd* pSheet = GetParent();
  return pSheet != NULL ? pSheet->SendMessage(PSM_QUERYSIBLINGS, wParam, lParam) : 0;
}

BOOL CPropertyPage::OnSetActive() {
  // The first activation already loaded the controls in OnInitDialog.
  if (m_bFirstSetActive)
    m_bFirstSetActive = FALSE;
  else
    UpdateData(FALSE);
  return TRUE;
}

// Moves the controls into the members and fails when validation fails, which keeps the page
// active. The sheet sends PSN_KILLACTIVE to the active page before PSN_APPLY, so that page's
// members are current when OnApply runs.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

// The default apply goes through OnOK, which clears m_bModified, and always succeeds. An override
// that returns FALSE keeps the sheet open.
BOOL CPropertyPage::OnApply() {
  OnOK();
  return TRUE;
}

void CPropertyPage::OnReset() { OnCancel(); }
void CPropertyPage::OnOK() { m_bModified = FALSE; }
void CPropertyPage::OnCancel() {}
BOOL CPropertyPage::OnQueryCancel() { return TRUE; }
LRESULT CPropertyPage::OnWizardBack() { return 0; }
LRESULT CPropertyPage::OnWizardNext() { return 0; }
BOOL CPropertyPage::OnWizardFinish() { return TRUE; }

// Turns the sheet's notifications into the virtual On... calls and translates their answers into
// the codes the sheet expects. Several of these are inverted: the handlers return TRUE to agree,
// while the sheet reads a nonzero result as a refusal.
BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  NMHDR* pNMHDR = (NMHDR*)lParam;
  // PSN codes are negative numbers held as unsigned and count downwards, so PSN_FIRST is the
  // largest value and PSN_LAST the smallest. The sender check keeps notifications from the page's
  // own controls on the normal CDialog path.
  if (pNMHDR->hwndFrom != ::GetParent(m_hWnd) || pNMHDR->code > (UINT)PSN_FIRST || pNMHDR->code < (UINT)PSN_LAST)
    return CDialog::OnNotify(wParam, lParam, pResult);
  // Sheet notifications: results go back through DWLP_MSGRESULT.
  LRESULT lResult = 0;
  switch (pNMHDR->code) {
    case PSN_SETACTIVE:
      // Here 0 accepts the activation and -1 refuses it, so the sheet moves on to another page.
      lResult = OnSetActive() ? 0 : -1;
      break;
    case PSN_KILLACTIVE:
      lResult = !OnKillActive();
      break;
    case PSN_APPLY: {
      BOOL bOK = OnApply();
      // PSNRET_INVALID_NOCHANGEPAGE cancels the apply and leaves the focus on this page.
      lResult = bOK ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
      // Applied for the OK button: the sheet ends with IDOK.
      CPropertySheet* pSheet = GetParentSheet();
      // The lParam of PSHNOTIFY is nonzero for OK and zero for Apply, so pressing Apply does not
      // set a result for the sheet.
      if (bOK && pSheet != NULL && ((PSHNOTIFY*)pNMHDR)->lParam) pSheet->m_nResult = IDOK;
      break;
    }
    case PSN_RESET:
      OnReset();
      break;
    case PSN_QUERYCANCEL:
      lResult = !OnQueryCancel();
      break;
    case PSN_WIZNEXT:
      lResult = OnWizardNext();
      // For Next and Back the handler's value is passed on as it is: 0 moves to the neighbouring
      // page, -1 stays, and another value names the page to go to.
      break;
    case PSN_WIZBACK:
      lResult = OnWizardBack();
      break;
    case PSN_WIZFINISH:
      lResult = !OnWizardFinish();
      break;
    case PSN_HELP:
      SendMessage(WM_COMMAND, ID_HELP);
      break;
    default:
      // An unhandled sheet notification leaves both *pResult and DWLP_MSGRESULT untouched.
      return FALSE;
  }
  *pResult = lResult;
  ::SetWindowLongPtr(m_hWnd, DWLP_MSGRESULT, lResult);
  // TRUE tells the dialog procedure that the message was handled. The sheet reads the actual
  // answer from DWLP_MSGRESULT.
  return TRUE;
}

BOOL CPropertyPage::PreTranslateMessage(MSG* pMsg) {
  // The sheet handles the keyboard interface of its pages.
  CWnd* pSheet = GetParent();
  if (pSheet != NULL && pSheet->PreTranslateMessage(pMsg)) return TRUE;
  // CDialog's version is deliberately left out of the path, so a key the sheet did not take
  // continues through normal dispatch.
  return FALSE;
}

// ---------------------------------------------------------------------------
// CPropertySheet

IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

CPropertySheet::CPropertySheet()
    : m_pParentWnd(NULL), m_bStacked(TRUE), m_bModeless(FALSE), m_nResult(0), m_phPages(NULL) {
  CommonConstruct(NULL, 0);
}

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) : CPropertySheet() {
  Construct(nIDCaption, pParentWnd, iSelectPage);
}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage) : CPropertySheet() {
  Construct(pszCaption, pParentWnd, iSelectPage);
}

void CPropertySheet::Construct(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) {
  AfxLoadString(nIDCaption, m_strCaption);
  CommonConstruct(pParentWnd, iSelectPage);
}

void CPropertySheet::Construct(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage) {
  m_strCaption = pszCaption;
  CommonConstruct(pParentWnd, iSelectPage);
}

// Resets the whole header, so anything written to m_psh before a Construct call is lost. The
// constructors that take a caption run this twice, first with defaults and then with the real
// parent and start page.
void CPropertySheet::CommonConstruct(CWnd* pParentWnd, UINT iSelectPage) {
  memset(&m_psh, 0, sizeof(m_psh));
  m_psh.dwSize = sizeof(m_psh);
  m_psh.dwFlags = PSH_PROPSHEETPAGE;
  m_psh.nStartPage = iSelectPage;
  m_pParentWnd = pParentWnd;
}

CPropertySheet::~CPropertySheet() { delete[] m_phPages; }

// Builds the system handle for one page. It works on a copy of m_psp, so flags added here do not
// pile up in the page object when the sheet is created again.
static HPROPSHEETPAGE AfxCreatePageHandle(CPropertyPage* pPage) {
  PROPSHEETPAGE psp = pPage->m_psp;
  psp.dwSize = sizeof(psp);
  psp.dwFlags |= PSP_USECALLBACK;
  if (!pPage->m_strCaption.IsEmpty()) {
    psp.dwFlags |= PSP_USETITLE;
    psp.pszTitle = pPage->m_strCaption;
  }
  // The template is loaded from the module that holds it, which need not be the main program.
  psp.hInstance = AfxFindResourceHandle(pPage->m_lpszTemplateName, RT_DIALOG);
  psp.pszTemplate = pPage->m_lpszTemplateName;
  psp.pfnDlgProc = AfxDlgProc;
  // PropPageCallback gets the object back from this value, so the page must outlive its handle.
  psp.lParam = (LPARAM)pPage;
  psp.pfnCallback = CPropertyPage::PropPageCallback;
  return ::CreatePropertySheetPage(&psp);
}

// Makes fresh handles on each call, because a sheet destroys the page handles it was given when it
// closes. At least one element is allocated, so the array pointer is valid even with no pages.
void CPropertySheet::BuildPropPageArray() {
  delete[] m_phPages;
  int n = (int)m_pages.GetSize();
  m_phPages = new HPROPSHEETPAGE[n > 0 ? n : 1];
  for (int i = 0; i < n; i++) m_phPages[i] = AfxCreatePageHandle(GetPage(i));
}

// The page joins m_pages first. If the sheet is already on screen it must also accept a handle. On
// failure the handle is destroyed and the last entry, which is this page, is removed again, so the
// list and the sheet stay in step.
void CPropertySheet::AddPage(CPropertyPage* pPage) {
  m_pages.Add(pPage);
  if (m_hWnd != NULL) {
    HPROPSHEETPAGE hPage = AfxCreatePageHandle(pPage);
    if (hPage == NULL || !SendMessage(PSM_ADDPAGE, 0, (LPARAM)hPage)) {
      if (hPage != NULL) ::DestroyPropertySheetPage(hPage);
      m_pages.RemoveAt(m_pages.GetSize() - 1);
    }
  }
}

// An index outside the list is ignored. That also covers the overload below, which passes -1 for a
// page that is not in the sheet. The page object itself is not deleted.
void CPropertySheet::RemovePage(int nPage) {
  if (nPage < 0 || nPage >= GetPageCount()) return;
  if (m_hWnd != NULL) SendMessage(PSM_REMOVEPAGE, nPage, 0);
  m_pages.RemoveAt(nPage);
}

void CPropertySheet::RemovePage(CPropertyPage* pPage) { RemovePage(GetPageIndex(pPage)); }

int CPropertySheet::GetPageCount() const { return (int)m_pages.GetSize(); }

CPropertyPage* CPropertySheet::GetPage(int nPage) const {
  if (nPage < 0 || nPage >= GetPageCount()) return NULL;
  return (CPropertyPage*)m_pages.GetAt(nPage);
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) {
  for (int i = 0; i < GetPageCount(); i++)
    if (GetPage(i) == pPage) return i;
  return -1;
}

// Before the window exists the start page counts as active, and the result is NULL if that index
// is out of range. Afterwards the sheet's current page window is mapped back to its object.
CPropertyPage* CPropertySheet::GetActivePage() const {
  if (m_hWnd == NULL) return GetPage((int)m_psh.nStartPage);
  HWND hPage = (HWND)::SendMessage(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0);
  return DYNAMIC_DOWNCAST(CPropertyPage, CWnd::FromHandlePermanent(hPage));
}

int CPropertySheet::GetActiveIndex() const {
  if (m_hWnd == NULL) return (int)m_psh.nStartPage;
  HWND hTab = (HWND)::SendMessage(m_hWnd, PSM_GETTABCONTROL, 0, 0);
  return (int)::SendMessage(hTab, TCM_GETCURSEL, 0, 0);
}

BOOL CPropertySheet::SetActivePage(int nPage) {
  if (m_hWnd == NULL) {
    // The index is stored without a range check. Create falls back to page 0 if it turns out too
    // large.
    m_psh.nStartPage = (UINT)nPage;
    return TRUE;
  }
  return (BOOL)SendMessage(PSM_SETCURSEL, nPage, 0);
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage) {
  int n = GetPageIndex(pPage);
  return n >= 0 && SetActivePage(n);
}

// With a window the sheet is updated at once. Without one, the PSH_PROPTITLE bit is stored in
// m_psh and Create passes it on with the caption.
void CPropertySheet::SetTitle(LPCTSTR lpszText, UINT nStyle) {
  m_strCaption = lpszText;
  if (m_hWnd != NULL)
    SendMessage(PSM_SETTITLE, nStyle, (LPARAM)lpszText);
  else
    m_psh.dwFlags = (m_psh.dwFlags & ~PSH_PROPTITLE) | (nStyle & PSH_PROPTITLE);
}

CTabCtrl* CPropertySheet::GetTabControl() const {
  return (CTabCtrl*)CWnd::FromHandle((HWND)::SendMessage(m_hWnd, PSM_GETTABCONTROL, 0, 0));
}

// Posted rather than sent, so a call made from a page's OnSetActive takes effect after the sheet
// has finished switching pages.
void CPropertySheet::SetWizardButtons(DWORD dwFlags) { ::PostMessage(m_hWnd, PSM_SETWIZBUTTONS, 0, dwFlags); }
void CPropertySheet::SetFinishText(LPCTSTR lpszText) { SendMessage(PSM_SETFINISHTEXT, 0, (LPARAM)lpszText); }
BOOL CPropertySheet::PressButton(int nButton) { return (BOOL)SendMessage(PSM_PRESSBUTTON, nButton, 0); }

// In a modal run this only ends the loop, and DoModal destroys the window afterwards. A modeless
// sheet has no loop to return to and is destroyed here.
void CPropertySheet::EndDialog(int nEndID) {
  m_nResult = nEndID;
  if (m_nFlags & WF_CONTINUEMODAL)
    EndModalLoop(nEndID);
  else if (m_hWnd != NULL && m_bModeless)
    DestroyWindow();
}

int CALLBACK CPropertySheet::PropSheetCallback(HWND, UINT message, LPARAM lParam) {
  (void)message;
  (void)lParam;
  return 0;
}

// Creates the sheet without blocking. DoModal uses it too and then runs its own loop, so both
// kinds of sheet share this path.
BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle) {
  (void)dwStyle;
  (void)dwExStyle;
  m_bModeless = TRUE;
  BuildPropPageArray();
  PROPSHEETHEADER psh = m_psh;
  // ppsp and phpage share a union in PROPSHEETHEADER. Clearing PSH_PROPSHEETPAGE makes the system
  // read phpage as an array of handles.
  psh.dwFlags = (psh.dwFlags & ~PSH_PROPSHEETPAGE) | PSH_MODELESS | PSH_USECALLBACK;
  psh.pfnCallback = PropSheetCallback;
  psh.hwndParent = pParentWnd != NULL ? pParentWnd->GetSafeHwnd() : m_pParentWnd->GetSafeHwnd();
  psh.hInstance = AfxGetResourceHandle();
  psh.pszCaption = m_strCaption;
  psh.nPages = (UINT)GetPageCount();
  psh.phpage = m_phPages;
  // Only the local copy is corrected. With 3 pages and a start page of 5, the sheet opens on page
  // 0 while m_psh still holds 5.
  if (psh.nStartPage >= psh.nPages) psh.nStartPage = 0;
  m_nResult = 0;
  // The hook has to be set before PropertySheet creates the window, and taken off as soon as the
  // call returns.
  AfxHookWindowCreate(this);
  INT_PTR hWnd = ::PropertySheet(&psh);
  AfxUnhookWindowCreate();
  // With PSH_MODELESS a successful call returns the window handle, so 0 and -1 both mean failure.
  // Detach drops a handle that may have been attached before the failure.
  if (hWnd == 0 || hWnd == -1) {
    if (m_hWnd != NULL) Detach();
    return FALSE;
  }
  OnInitDialog();
  return TRUE;
}

BOOL CPropertySheet::OnInitDialog() { return TRUE; }

BOOL CPropertySheet::ContinueModal() {
  if (!CWnd::ContinueModal()) return FALSE;
  // A modeless sheet signals its end by having no current page.
  if (m_hWnd == NULL || ::SendMessage(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0) == 0) return FALSE;
  return TRUE;
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Remember which button ends the sheet; the sheet does the rest.
  UINT nID = LOWORD(wParam);
  // BN_CLICKED is 0, so the first test matches button clicks. The second lets in commands without
  // a control window, such as accelerators, whose high word is 1.
  if (HIWORD(wParam) == BN_CLICKED || lParam == 0) {
    if (nID == IDOK || nID == IDCANCEL || nID == ID_WIZFINISH) m_nResult = (int)nID;
  }
  return CWnd::OnCommand(wParam, lParam);
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg) {
  if (m_hWnd == NULL) return FALSE;
  // Only keyboard messages are offered to the sheet. PSM_ISDIALOGMESSAGE also dispatches the
  // message it accepts, so returning TRUE prevents a second dispatch.
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && SendMessage(PSM_ISDIALOGMESSAGE, 0, (LPARAM)pMsg))
    return TRUE;
  return FALSE;
}

// Runs a modeless sheet inside the framework's own message loop, with the owner disabled
// meanwhile. The result is the button recorded in m_nResult, where 0 stands for none, or -1 if
// Create fails.
INT_PTR CPropertySheet::DoModal() {
  CWnd* pParent = m_pParentWnd != NULL ? m_pParentWnd : AfxGetMainWnd();
  HWND hWndParent = pParent->GetSafeHwnd();
  // A child window cannot own a popup, so its top-level parent is disabled and used as owner.
  if (hWndParent != NULL && (::GetWindowLong(hWndParent, GWL_STYLE) & WS_CHILD))
    hWndParent = CWnd::FromHandle(hWndParent)->GetTopLevelParent()->GetSafeHwnd();
  BOOL bEnableParent = FALSE;
  if (hWndParent != NULL && ::IsWindowEnabled(hWndParent)) {
    ::EnableWindow(hWndParent, FALSE);
    // Remembered so that an owner which was already disabled by someone else is not enabled at the
    // end.
    bEnableParent = TRUE;
  }
  INT_PTR nResult = -1;
  m_nFlags |= WF_CONTINUEMODAL;
  if (Create(CWnd::FromHandle(hWndParent))) {
    m_bModeless = FALSE;
    RunModalLoop(MLF_SHOWONIDLE);
    if (m_nResult == 0 && m_hWnd != NULL) {
      // Buttons pressed through PSM_PRESSBUTTON do not pass WM_COMMAND
      // through us; ask the sheet.
      INT_PTR nSheet = (INT_PTR)SendMessage(PSM_GETRESULT);
      if (nSheet > 0) m_nResult = (int)nSheet;
    }
    // A sheet that ended without a recorded button counts as cancelled. A wizard's IDOK, which can
    // come from PSN_APPLY or PSM_GETRESULT, is reported as ID_WIZFINISH.
    nResult = m_nResult != 0 ? m_nResult : IDCANCEL;
    if (nResult == IDOK && IsWizard()) nResult = ID_WIZFINISH;
  }
  m_nFlags &= ~WF_CONTINUEMODAL;
  // The owner is enabled before the sheet is destroyed. In the opposite order Windows could
  // activate another program's window, as a disabled owner cannot be activated.
  if (bEnableParent) ::EnableWindow(hWndParent, TRUE);
  if (m_hWnd != NULL) DestroyWindow();
  delete[] m_phPages;
  m_phPages = NULL;
  return nResult;
}

// ---------------------------------------------------------------------------
// CFileDialog

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

static UINT_PTR CALLBACK AfxCommDlgHook(HWND hWnd, UINT message, WPARAM, LPARAM lParam);

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD)
    : m_bOpenFileDialog(bOpenFileDialog) {
  memset(&m_ofn, 0, sizeof(m_ofn));
  m_szFileName[0] = 0;
  m_szFileTitle[0] = 0;
  m_pParentWnd = pParentWnd;
  m_ofn.lStructSize = sizeof(m_ofn);
  // m_ofn points into this object's own buffers and strings, so the object must stay in place
  // while the dialog is in use.
  m_ofn.lpstrFile = m_szFileName;
  m_ofn.nMaxFile = _countof(m_szFileName);
  m_ofn.lpstrFileTitle = m_szFileTitle;
  m_ofn.nMaxFileTitle = _countof(m_szFileTitle);
  m_ofn.Flags = dwFlags | OFN_ENABLEHOOK | OFN_EXPLORER | OFN_ENABLESIZING;
  m_ofn.lpfnHook = (LPOFNHOOKPROC)AfxCommDlgHook;
  // The hook procedure finds its CFileDialog through this value.
  m_ofn.lCustData = (LPARAM)this;
  if (lpszDefExt != NULL) {
    m_strDefExt = lpszDefExt;
    m_ofn.lpstrDefExt = m_strDefExt;
  }
  if (lpszFileName != NULL) lstrcpyn(m_szFileName, lpszFileName, _countof(m_szFileName));
  if (lpszFilter != NULL) {
    // "Name|*.ext|...||" becomes the NUL-separated list of OPENFILENAME.
    m_strFilter = lpszFilter;
    int nLen = m_strFilter.GetLength();
    // Two extra characters guarantee the closing double NUL even if the caller left off the final
    // bars. In "Text|*.txt||" the length is 12, the bars at 4, 10 and 11 become NUL, and NULs are
    // added at 12 and 13.
    LPTSTR p = m_strFilter.GetBuffer(nLen + 2);
    for (int i = 0; i < nLen; i++)
      if (p[i] == '|') p[i] = 0;
    p[nLen] = 0;
    p[nLen + 1] = 0;
    // The length is passed explicitly because a search for the first NUL would cut the list after
    // the first name.
    m_strFilter.ReleaseBuffer(nLen);
    m_ofn.lpstrFilter = m_strFilter;
  }
}

CFileDialog::~CFileDialog() {
  // The dialog window belongs to the common dialog, not to us.
  if (m_hWnd != NULL) Detach();
}

static UINT_PTR CALLBACK AfxCommDlgHook(HWND hWnd, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // The explorer dialog is the hook dialog's parent.
    OPENFILENAME* pOfn = (OPENFILENAME*)lParam;
    CFileDialog* pDlg = (CFileDialog*)pOfn->lCustData;
    ::SetWindowLongPtr(hWnd, GWLP_USERDATA, (LONG_PTR)pDlg);
    pDlg->Attach(::GetParent(hWnd));
    return 0;
  }
  if (message == WM_NOTIFY) {
    CFileDialog* pDlg = (CFileDialog*)::GetWindowLongPtr(hWnd, GWLP_USERDATA);
    // The pointer is stored at WM_INITDIALOG, so a notification before that has no object to go
    // to.
    if (pDlg == NULL) return 0;
    LRESULT lResult = 0;
    if (pDlg->OnNotify(0, lParam, &lResult)) {
      ::SetWindowLongPtr(hWnd, DWLP_MSGRESULT, lResult);
      // For CDN_FILEOK a nonzero return, together with DWLP_MSGRESULT, keeps the dialog open.
      return lResult != 0;
    }
  }
  if (message == WM_DESTROY) {
    CFileDialog* pDlg = (CFileDialog*)::GetWindowLongPtr(hWnd, GWLP_USERDATA);
    // After this GetPathName and GetFolderPath stop asking the window and use the file buffer.
    if (pDlg != NULL && pDlg->m_hWnd != NULL) pDlg->Detach();
  }
  return 0;
}

BOOL CFileDialog::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
  OFNOTIFY* pNotify = (OFNOTIFY*)lParam;
  switch (pNotify->hdr.code) {
    case CDN_INITDONE:
      OnInitDone();
      AfxCallModalHook(this);
      return TRUE;
    case CDN_SELCHANGE:
      OnFileNameChange();
      return TRUE;
    case CDN_FOLDERCHANGE:
      OnFolderChange();
      return TRUE;
    case CDN_TYPECHANGE:
      // Stored before the virtual call, so an override of OnTypeChange already sees the new filter
      // in m_ofn.
      m_ofn.nFilterIndex = pNotify->lpOFN->nFilterIndex;
      OnTypeChange();
      return TRUE;
    case CDN_FILEOK:
      *pResult = OnFileNameOK();
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR CFileDialog::DoModal() {
  m_ofn.hwndOwner = (m_pParentWnd != NULL ? m_pParentWnd : AfxGetMainWnd())->GetSafeHwnd();
  if (m_ofn.Flags & OFN_ALLOWMULTISELECT) {
    // Multi-select names need the whole buffer cleared past the first name.
    size_t n = strlen(m_szFileName);
    memset(m_szFileName + n, 0, sizeof(m_szFileName) - n);
  }
  BOOL bResult = m_bOpenFileDialog ? ::GetOpenFileName(&m_ofn) : ::GetSaveFileName(&m_ofn);
  if (m_hWnd != NULL) Detach();
  // The call returns zero on failure as well as on cancel, so IDCANCEL covers both.
  return bResult ? IDOK : IDCANCEL;
}

// While the dialog is open this asks it for the current path. If that fails, or the dialog has
// closed, the answer comes from the file buffer.
CString CFileDialog::GetPathName() const {
  if ((m_ofn.Flags & OFN_EXPLORER) && m_hWnd != NULL) {
    char sz[MAX_PATH * 2];
    if (::SendMessage(m_hWnd, CDM_GETFILEPATH, sizeof(sz), (LPARAM)sz) > 0) return CString(sz);
  }
  return CString(m_ofn.lpstrFile);
}

CString CFileDialog::GetFileName() const {
  CString str = GetPathName();
  int n = str.ReverseFind('\\');
  return n >= 0 ? str.Mid(n + 1) : str;
}

// Takes the text after the last dot, without the dot: "a.tar.gz" gives "gz", while GetFileTitle
// gives "a.tar". A name with no dot gives an empty string.
CString CFileDialog::GetFileExt() const {
  CString str = GetFileName();
  int n = str.ReverseFind('.');
  return n >= 0 ? str.Mid(n + 1) : CString();
}

CString CFileDialog::GetFileTitle() const {
  CString str = GetFileName();
  int n = str.ReverseFind('.');
  return n >= 0 ? str.Left(n) : str;
}

CString CFileDialog::GetFolderPath() const {
  if (m_hWnd != NULL) {
    char sz[MAX_PATH * 2];
    if (::SendMessage(m_hWnd, CDM_GETFOLDERPATH, sizeof(sz), (LPARAM)sz) > 0) return CString(sz);
  }
  CString str = GetPathName();
  int n = str.ReverseFind('\\');
  return n >= 0 ? str.Left(n) : CString();
}

// The position is a pointer into the file buffer. For "C:\dir", "a.txt" and "b.txt" separated by
// NULs, the first call skips to offset 7, returns "C:\dir\a.txt" and sets pos to 13. The second
// returns "C:\dir\b.txt", finds the closing NUL at 19 and sets pos to NULL. The start position
// must be the buffer's beginning.
CString CFileDialog::GetNextPathName(POSITION& pos) const {
  LPCTSTR lpsz = (LPCTSTR)pos;
  LPCTSTR lpszBuf = m_ofn.lpstrFile;
  if (lpsz == lpszBuf && lpszBuf[strlen(lpszBuf) + 1] == 0) {
    // A single selection is a full path.
    pos = NULL;
    return CString(lpszBuf);
  }
  CString strPath = lpszBuf;  // the folder
  if (lpsz == lpszBuf) lpsz += strlen(lpsz) + 1;
  CString strName = lpsz;
  lpsz += strlen(lpsz) + 1;
  pos = (*lpsz != 0) ? (POSITION)lpsz : NULL;
  // A root folder such as "C:\" already ends in a backslash, so none is added.
  if (!strPath.IsEmpty() && strPath[strPath.GetLength() - 1] != '\\') strPath += '\\';
  return strPath + strName;
}

void CFileDialog::SetControlText(int nID, LPCSTR lpsz) { SendMessage(CDM_SETCONTROLTEXT, nID, (LPARAM)lpsz); }
void CFileDialog::HideControl(int nID) { SendMessage(CDM_HIDECONTROL, nID, 0); }
void CFileDialog::SetDefExt(LPCSTR lpsz) { SendMessage(CDM_SETDEFEXT, 0, (LPARAM)lpsz); }

BOOL CFileDialog::OnFileNameOK() { return FALSE; }
void CFileDialog::OnInitDone() {}
void CFileDialog::OnFileNameChange() {}
void CFileDialog::OnFolderChange() {}
void CFileDialog::OnTypeChange() {}

// ---------------------------------------------------------------------------
// Colour, font and print dialogs; folder browser

IMPLEMENT_DYNAMIC(CColorDialog, CDialog)
IMPLEMENT_DYNAMIC(CFontDialog, CDialog)
IMPLEMENT_DYNAMIC(CPrintDialog, CDialog)

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) {
  memset(&m_cc, 0, sizeof(m_cc));
  m_pParentWnd = pParentWnd;
  m_cc.lStructSize = sizeof(m_cc);
  m_cc.lpCustColors = GetSavedCustomColors();
  m_cc.Flags = dwFlags;
  // An initial colour of 0 is black, which the dialog also starts with when CC_RGBINIT is not set.
  if ((m_cc.rgbResult = clrInit) != 0) m_cc.Flags |= CC_RGBINIT;
}

// The array is static, so colours the user defines are shared by all colour dialogs and last until
// the program ends.
COLORREF* PASCAL CColorDialog::GetSavedCustomColors() {
  static COLORREF s_clrSavedCustom[16] = {
      RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
      RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
      RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
      RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};
  return s_clrSavedCustom;
}

void CColorDialog::SetCurrentColor(COLORREF clr) {
  m_cc.rgbResult = clr;
  m_cc.Flags |= CC_RGBINIT;
}

INT_PTR CColorDialog::DoModal() {
  m_cc.hwndOwner = (m_pParentWnd != NULL ? m_pParentWnd : AfxGetMainWnd())->GetSafeHwnd();
  return ::ChooseColor(&m_cc) ? IDOK : IDCANCEL;
}

CFontDialog::CFontDialog(LPLOGFONT lplfInitial, DWORD dwFlags, CDC* pdcPrinter, CWnd* pParentWnd) {
  memset(&m_cf, 0, sizeof(m_cf));
  memset(&m_lf, 0, sizeof(m_lf));
  m_pParentWnd = pParentWnd;
  m_cf.lStructSize = sizeof(m_cf);
  m_cf.lpLogFont = &m_lf;
  m_cf.Flags = dwFlags;
  // The font is copied into m_lf, which ChooseFont both reads and overwrites. Without
  // CF_INITTOLOGFONTSTRUCT the initial values would be ignored.
  if (lplfInitial != NULL) {
    m_lf = *lplfInitial;
    m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
  }
  if (pdcPrinter != NULL) {
    m_cf.hDC = pdcPrinter->GetSafeHdc();
    m_cf.Flags |= CF_PRINTERFONTS;
  }
}

INT_PTR CFontDialog::DoModal() {
  m_cf.hwndOwner = (m_pParentWnd != NULL ? m_pParentWnd : AfxGetMainWnd())->GetSafeHwnd();
  return ::ChooseFont(&m_cf) ? IDOK : IDCANCEL;
}

void CFontDialog::GetCurrentFont(LPLOGFONT lplf) { *lplf = m_lf; }

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd) {
  memset(&m_pd, 0, sizeof(m_pd));
  m_pParentWnd = pParentWnd;
  m_pd.lStructSize = sizeof(m_pd);
  // Print setup returns no device context. The normal print dialog leaves one in m_pd.hDC.
  m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : PD_RETURNDC);
  m_pd.nCopies = 1;
}

CPrintDialog::~CPrintDialog() {
  // The object owns the device context, so a caller must not delete it or use it after the object
  // is gone.
  if (m_pd.hDC != NULL) ::DeleteDC(m_pd.hDC);
}

INT_PTR CPrintDialog::DoModal() {
  m_pd.hwndOwner = (m_pParentWnd != NULL ? m_pParentWnd : AfxGetMainWnd())->GetSafeHwnd();
  return ::PrintDlg(&m_pd) ? IDOK : IDCANCEL;
}

// PD_RETURNDEFAULT fills in the default printer without showing a dialog, and requires hDevMode
// and hDevNames to be NULL on entry. The flag is cleared again so that a later DoModal shows the
// dialog.
BOOL CPrintDialog::GetDefaults() {
  m_pd.Flags |= PD_RETURNDEFAULT;
  BOOL b = ::PrintDlg(&m_pd);
  m_pd.Flags &= ~PD_RETURNDEFAULT;
  return b;
}

HDC CPrintDialog::CreatePrinterDC() {
  if (m_pd.hDevNames == NULL) return NULL;
  LPDEVNAMES lpDevNames = (LPDEVNAMES)::GlobalLock(m_pd.hDevNames);
  LPDEVMODE lpDevMode = m_pd.hDevMode != NULL ? (LPDEVMODE)::GlobalLock(m_pd.hDevMode) : NULL;
  if (lpDevNames == NULL) return NULL;
  // The previous context is deleted before it is replaced, so a handle returned by an earlier call
  // becomes invalid.
  if (m_pd.hDC != NULL) ::DeleteDC(m_pd.hDC);
  m_pd.hDC =
      ::CreateDC((LPCTSTR)lpDevNames + lpDevNames->wDriverOffset, (LPCTSTR)lpDevNames + lpDevNames->wDeviceOffset,
                 (LPCTSTR)lpDevNames + lpDevNames->wOutputOffset, lpDevMode);
  ::GlobalUnlock(m_pd.hDevNames);
  if (m_pd.hDevMode != NULL) ::GlobalUnlock(m_pd.hDevMode);
  return m_pd.hDC;
}

// The memory is returned locked. The caller must unlock m_pd.hDevMode when done, as GetCopies
// does.
LPDEVMODE CPrintDialog::GetDevMode() const {
  return m_pd.hDevMode != NULL ? (LPDEVMODE)::GlobalLock(m_pd.hDevMode) : NULL;
}

static CString AfxDevNamesField(HGLOBAL hDevNames, int nField) {
  if (hDevNames == NULL) return CString();
  LPDEVNAMES p = (LPDEVNAMES)::GlobalLock(hDevNames);
  if (p == NULL) return CString();
  // DEVNAMES holds character offsets from its own start. Field 0 is the driver, 1 the device, and
  // other values select the port.
  WORD off = nField == 0 ? p->wDriverOffset : nField == 1 ? p->wDeviceOffset : p->wOutputOffset;
  // The text is copied into a CString before the unlock, as the pointer may not be used
  // afterwards.
  CString s = (LPCTSTR)p + off;
  ::GlobalUnlock(hDevNames);
  return s;
}

CString CPrintDialog::GetDriverName() const { return AfxDevNamesField(m_pd.hDevNames, 0); }
CString CPrintDialog::GetDeviceName() const { return AfxDevNamesField(m_pd.hDevNames, 1); }
CString CPrintDialog::GetPortName() const { return AfxDevNamesField(m_pd.hDevNames, 2); }
int CPrintDialog::GetCopies() const {
  // With this flag set the copy count is taken from the DEVMODE, and nCopies serves only if that
  // cannot be read.
  if (m_pd.Flags & PD_USEDEVMODECOPIES) {
    LPDEVMODE p = GetDevMode();
    if (p != NULL) {
      int n = p->dmCopies;
      ::GlobalUnlock(m_pd.hDevMode);
      return n;
    }
  }
  return m_pd.nCopies;
}

CFolderDialog::CFolderDialog(LPCTSTR lpszTitle, LPCTSTR lpszStartFolder, CWnd* pParentWnd, UINT nFlags)
    : m_strTitle(lpszTitle), m_strStartFolder(lpszStartFolder), m_pParentWnd(pParentWnd), m_nFlags(nFlags) {}

CFolderDialog::~CFolderDialog() {}

static int CALLBACK AfxBrowseCallback(HWND hWnd, UINT uMsg, LPARAM, LPARAM lpData) {
  // The selection can be set only once the dialog is initialized. TRUE says that lpData is a path
  // string and not an item ID list.
  if (uMsg == BFFM_INITIALIZED && lpData != 0) ::SendMessage(hWnd, BFFM_SETSELECTIONA, TRUE, lpData);
  return 0;
}

INT_PTR CFolderDialog::DoModal() {
  BROWSEINFO bi = {};
  char szDisplay[MAX_PATH] = "";
  bi.hwndOwner = (m_pParentWnd != NULL ? m_pParentWnd : AfxGetMainWnd())->GetSafeHwnd();
  bi.pszDisplayName = szDisplay;
  bi.lpszTitle = m_strTitle.IsEmpty() ? NULL : (LPCTSTR)m_strTitle;
  bi.ulFlags = m_nFlags;
  bi.lpfn = AfxBrowseCallback;
  // Zero tells the callback to leave the initial selection alone.
  bi.lParam = m_strStartFolder.IsEmpty() ? 0 : (LPARAM)(LPCTSTR)m_strStartFolder;
  LPITEMIDLIST pidl = ::SHBrowseForFolder(&bi);
  if (pidl == NULL) return IDCANCEL;
  char szPath[MAX_PATH] = "";
  // Fails for items that have no file system path, such as some virtual folders. That is reported
  // as IDCANCEL and m_strFolderPath keeps its earlier value.
  BOOL bOK = ::SHGetPathFromIDList(pidl, szPath);
  ::CoTaskMemFree(pidl);
  if (!bOK) return IDCANCEL;
  m_strFolderPath = szPath;
  return IDOK;
}
