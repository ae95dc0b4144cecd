// Dialogs from resource templates and dialog data exchange.
#include "platform/framework/include/afxwin.h"
#include "platform/framework/src/winstate.h"
#include <stdio.h>
#include <stdlib.h>
#include <errno.h>
#include <math.h>

// Runs dialogs built from templates and moves data between their controls and program variables.
// DoModal loads the template, disables the owner, creates the window and runs a modal loop, and
// EndDialog supplies the result it returns. OnInitDialog fills the controls and OnOK reads them
// back, both through UpdateData with opposite flags. In an exchange, the DDX_ functions transfer
// one value each in the direction given by m_bSaveAndValidate, and the DDV_ functions check it.
// The CDataExchange object remembers the last prepared control, so a check must directly follow
// the transfer it belongs to.
IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
ON_MESSAGE(WM_SETFONT, HandleSetFont)
END_MESSAGE_MAP()

CDialog::CDialog()
    : m_lpszTemplateName(NULL), m_lpDialogTemplate(NULL), m_nIDHelp(0), m_pParentWnd(NULL), m_bModal(FALSE) {}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd) : CDialog() {
  m_lpszTemplateName = lpszTemplateName;
  m_pParentWnd = pParentWnd;
  // Only a numeric template name can double as the help ID; a string name leaves m_nIDHelp at 0.
  if (IS_INTRESOURCE(lpszTemplateName)) m_nIDHelp = LOWORD((UINT_PTR)lpszTemplateName);
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog() {
  m_lpszTemplateName = MAKEINTRESOURCE(nIDTemplate);
  m_pParentWnd = pParentWnd;
  m_nIDHelp = nIDTemplate;
}

// Derived destructors have already run here, so virtual calls made while the window is destroyed
// reach CDialog's versions, not those of a derived class.
CDialog::~CDialog() {
  if (m_hWnd != NULL) DestroyWindow();
}

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    // The dialog's own OnInitDialog decides about the focus.
    CDialog* pDlg = DYNAMIC_DOWNCAST(CDialog, CWnd::FromHandlePermanent(hWnd));
    // The result goes back to the dialog manager: TRUE lets it set the default focus, FALSE keeps
    // the focus that OnInitDialog has set.
    if (pDlg != NULL) return pDlg->OnInitDialog();
    return 1;
  }
  // Zero means not handled, so the default dialog processing continues.
  return 0;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
  // DefDlgProc passes WM_INITDIALOG to AfxDlgProc, which calls OnInitDialog.
  return Default();
}

LRESULT CDialog::HandleSetFont(WPARAM wParam, LPARAM) {
  OnSetFont(CFont::FromHandle((HFONT)wParam));
  return Default();
}

void CDialog::OnSetFont(CFont*) {}

// Loads the controls from the variables. An override that needs its controls attached or filled
// must call this first, and returns FALSE if it sets the focus itself.
BOOL CDialog::OnInitDialog() {
  if (!UpdateData(FALSE)) {
    // Nothing to exchange failed silently; keep going as the data stands.
  }
  return TRUE;
}

BOOL CDialog::CheckAutoCenter() { return TRUE; }

// Writes phInst only on success, so the caller's default instance survives a failure. The returned
// pointer refers to resource memory and must not be freed.
static LPCDLGTEMPLATE AfxLoadDialogTemplate(LPCTSTR lpszTemplateName, HINSTANCE* phInst) {
  HINSTANCE hInst = AfxFindResourceHandle(lpszTemplateName, RT_DIALOG);
  HRSRC hRes = ::FindResource(hInst, lpszTemplateName, RT_DIALOG);
  if (hRes == NULL) return NULL;
  HGLOBAL hTemplate = ::LoadResource(hInst, hRes);
  if (hTemplate == NULL) return NULL;
  *phInst = hInst;
  return (LPCDLGTEMPLATE)::LockResource(hTemplate);
}

// Uses the given template, or finds one by name when lpTemplate is NULL. In the second case hInst
// becomes the module that holds the resource, which is also the module the window is created with.
BOOL CDialog::CreateFromTemplate(LPCTSTR lpszTemplateName, LPCDLGTEMPLATE lpTemplate, CWnd* pParentWnd) {
  HINSTANCE hInst = AfxGetResourceHandle();
  if (lpTemplate == NULL) {
    lpTemplate = AfxLoadDialogTemplate(lpszTemplateName, &hInst);
    if (lpTemplate == NULL) return FALSE;
  }
  if (pParentWnd == NULL) pParentWnd = m_pParentWnd;
  return CreateDlgIndirect(lpTemplate, pParentWnd, hInst);
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
  m_lpszTemplateName = lpszTemplateName;
  // A help ID that is already set is kept.
  if (IS_INTRESOURCE(lpszTemplateName) && m_nIDHelp == 0) m_nIDHelp = LOWORD((UINT_PTR)lpszTemplateName);
  if (pParentWnd == NULL) pParentWnd = AfxGetMainWnd();
  m_bModal = FALSE;
  return CreateFromTemplate(lpszTemplateName, NULL, pParentWnd);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd) {
  if (pParentWnd == NULL) pParentWnd = AfxGetMainWnd();
  m_bModal = FALSE;
  return CreateDlgIndirect(lpDialogTemplate, pParentWnd, AfxGetResourceHandle());
}

// Keeps the pointer without copying the template, so the memory must stay valid until DoModal has
// created the window.
BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd) {
  m_lpDialogTemplate = lpDialogTemplate;
  m_pParentWnd = pParentWnd;
  return TRUE;
}

INT_PTR CDialog::DoModal() {
  HINSTANCE hInst = AfxGetResourceHandle();
  LPCDLGTEMPLATE lpTemplate = m_lpDialogTemplate;
  // A template given to InitModalIndirect takes precedence over a template name.
  if (lpTemplate == NULL && m_lpszTemplateName != NULL) lpTemplate = AfxLoadDialogTemplate(m_lpszTemplateName, &hInst);
  // Leaves before the owner is disabled, so there is nothing to undo.
  if (lpTemplate == NULL) return -1;

  // The owner is the parent's top-level window; it is disabled while the
  // dialog runs.
  CWnd* pParent = m_pParentWnd != NULL ? m_pParentWnd : AfxGetMainWnd();
  HWND hWndParent = pParent->GetSafeHwnd();
  // A child window cannot own a dialog, so the search climbs to its top-level window.
  if (hWndParent != NULL && (::GetWindowLong(hWndParent, GWL_STYLE) & WS_CHILD)) {
    hWndParent = CWnd::FromHandle(hWndParent)->GetTopLevelParent()->GetSafeHwnd();
  }
  BOOL bEnableParent = FALSE;
  // Only an owner that is enabled now gets enabled again at the end. With nested dialogs, an owner
  // that an outer one has already disabled stays disabled.
  if (hWndParent != NULL && ::IsWindowEnabled(hWndParent)) {
    ::EnableWindow(hWndParent, FALSE);
    bEnableParent = TRUE;
  }
  m_bModal = TRUE;
  // This is the result if creation fails and no EndDialog call replaces it.
  m_nModalResult = -1;
  // Set before creation because OnInitDialog runs inside CreateDlgIndirect and may already call
  // EndDialog. The flag is tested again after creation, so a dialog that has ended by then does
  // not enter the loop.
  m_nFlags |= WF_CONTINUEMODAL;
  try {
    if (CreateDlgIndirect(lpTemplate, CWnd::FromHandle(hWndParent), hInst)) {
      if (m_nFlags & WF_CONTINUEMODAL) {
        DWORD dwFlags = MLF_SHOWONIDLE;
        if (GetStyle() & DS_NOIDLEMSG) dwFlags |= MLF_NOIDLEMSG;
        RunModalLoop(dwFlags);
      }
      // Hides the dialog first; the window itself must live on until the owner can take over the
      // activation.
      if (m_hWnd != NULL)
        ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
  } catch (CException* e) {
    // The exception ends here: the caller sees -1, and the cleanup below still runs.
    e->Delete();
    m_nModalResult = -1;
  }
  // The owner must be enabled before DestroyWindow. A disabled window cannot be activated, so
  // Windows would otherwise bring some other window to the front.
  if (bEnableParent) ::EnableWindow(hWndParent, TRUE);
  if (hWndParent != NULL && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(hWndParent);
  DestroyWindow();
  m_bModal = FALSE;
  return m_nModalResult;
}

void CDialog::EndDialog(int nResult) {
  // Either flag selects EndModalLoop, which covers both a running loop and a dialog that ends
  // during OnInitDialog, before its loop begins.
  if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL))
    EndModalLoop(nResult);
  else if (m_bModal)
    m_nModalResult = nResult;
  else
    ::EndDialog(m_hWnd, nResult);
}

// If the exchange fails, the dialog stays open and the user can correct the entry.
void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

// Closes without UpdateData, so edits still in the controls are not copied to the variables.
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  // The final 1 marks wParam as a window handle. Unlike a bare SetFocus, this message also updates
  // the default button.
  if (pWndCtrl != NULL) SendMessage(WM_NEXTDLGCTL, (WPARAM)pWndCtrl->m_hWnd, 1);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  // Only keyboard messages are offered to IsDialogMessage. TRUE means the message has been
  // processed and must not be dispatched again.
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
    // Keys reach the dialog's keyboard interface (tab, default button).
    if (::IsDialogMessage(m_hWnd, pMsg)) return TRUE;
  }
  return FALSE;
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // A dialog's commands (from its own menu or buttons) also reach the owner
  // only when the dialog is a child; dialogs stop routing here otherwise.
  return FALSE;
}

// ---------------------------------------------------------------------------
// Dialog data exchange

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd), m_hWndLastControl(NULL), m_bEditLastControl(FALSE) {}

// Records the control so that Fail knows where to put the focus. The edit flag is cleared each
// time, or a check box prepared after an edit control would be treated as one.
HWND CDataExchange::PrepareCtrl(int nIDC) {
  HWND hWndCtrl = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
  if (hWndCtrl == NULL) {
    // A missing control is a programming error of the dialog: report it
    // like any failure of the framework.
    AfxThrowNotSupportedException();
  }
  m_hWndLastControl = hWndCtrl;
  m_bEditLastControl = FALSE;
  return hWndCtrl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  HWND hWndCtrl = PrepareCtrl(nIDC);
  // Must come after PrepareCtrl, which resets the flag.
  m_bEditLastControl = TRUE;
  return hWndCtrl;
}

// Does not return: both directions end in the exception, so code after a call to Fail is not
// reached. The focus moves only when saving.
void CDataExchange::Fail() {
  if (!m_bSaveAndValidate) {
    // Loading never fails visibly.
  } else if (m_hWndLastControl != NULL) {
    ::SetFocus(m_hWndLastControl);
    // Selects the whole text, so that typing replaces the wrong entry.
    if (m_bEditLastControl) ::SendMessage(m_hWndLastControl, EM_SETSEL, 0, -1);
  }
  AfxThrowUserException();
}

static void AfxDDXFail(CDataExchange* pDX, UINT nIDPrompt) {
  CString strPrompt;
  AfxLoadString(nIDPrompt, strPrompt);
  // The message comes before Fail because Fail throws; the focus then moves to the control after
  // the box has closed.
  AfxMessageBox(strPrompt, MB_ICONEXCLAMATION, nIDPrompt);
  pDX->Fail();
}

static CString AfxGetDlgText(HWND hWnd) {
  CString s;
  int nLen = ::GetWindowTextLength(hWnd);
  ::GetWindowText(hWnd, s.GetBufferSetLength(nLen), nLen + 1);
  // Sets the length from the terminator, since GetWindowTextLength may report more than the text
  // really has.
  s.ReleaseBuffer();
  return s;
}

// Parses a whole signed or unsigned integer (surrounding blanks allowed).
static BOOL AfxParseLongLong(LPCTSTR psz, BOOL bSigned, long long& rValue) {
  while (*psz == ' ' || *psz == '\t') ++psz;
  if (*psz == 0) return FALSE;
  // strtoll accepts a minus sign, so it is refused here for unsigned targets.
  if (!bSigned && *psz == '-') return FALSE;
  char* pEnd = NULL;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would reject
  // a good number.
  errno = 0;
  long long v = strtoll(psz, &pEnd, 10);
  if (pEnd == psz || errno == ERANGE) return FALSE;
  while (*pEnd == ' ' || *pEnd == '\t') ++pEnd;
  // Text left after the number makes the whole entry invalid: "12 " is accepted, "12a" is not.
  // rValue is left unchanged on failure.
  if (*pEnd != 0) return FALSE;
  rValue = v;
  return TRUE;
}

// Shared by the integer overloads of DDX_Text. Working in long long lets the range be tested
// before the value is narrowed. For a BYTE, "300" parses to 300, exceeds 255 and fails, where a
// direct cast would have stored 44.
template <class T>
static void AfxDDXInteger(CDataExchange* pDX, int nIDC, T& value, long long minV, long long maxV, BOOL bSigned,
                          UINT nIDPrompt) {
  HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    long long v = 0;
    if (!AfxParseLongLong(AfxGetDlgText(hWndCtrl), bSigned, v) || v < minV || v > maxV) AfxDDXFail(pDX, nIDPrompt);
    // Reached only with a valid number, because AfxDDXFail throws; a rejected entry leaves the
    // variable as it was.
    value = (T)v;
  } else {
    // The longest 64-bit number takes 20 characters and a terminator, so 32 are enough.
    char sz[32];
    if (bSigned)
      snprintf(sz, sizeof(sz), "%lld", (long long)value);
    else
      snprintf(sz, sizeof(sz), "%llu", (unsigned long long)value);
    AfxSetWindowText(hWndCtrl, sz);
  }
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value) {
  AfxDDXInteger(pDX, nIDC, value, 0, 255, FALSE, AFX_IDP_PARSE_BYTE);
}
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, short& value) {
  AfxDDXInteger(pDX, nIDC, value, SHRT_MIN, SHRT_MAX, TRUE, AFX_IDP_PARSE_INT);
}
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
  AfxDDXInteger(pDX, nIDC, value, INT_MIN, INT_MAX, TRUE, AFX_IDP_PARSE_INT);
}
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
  AfxDDXInteger(pDX, nIDC, value, 0, UINT_MAX, FALSE, AFX_IDP_PARSE_UINT);
}
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, long& value) {
  AfxDDXInteger(pDX, nIDC, value, LONG_MIN, LONG_MAX, TRUE, AFX_IDP_PARSE_INT);
}
// Unsigned 32-bit limits fit in long long, so the comparison works without wrapping to negative
// values.
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value) {
  AfxDDXInteger(pDX, nIDC, value, 0, 0xFFFFFFFFLL, FALSE, AFX_IDP_PARSE_UINT);
}

static BOOL AfxParseDouble(LPCTSTR psz, double& d) {
  while (*psz == ' ' || *psz == '\t') ++psz;
  if (*psz == 0) return FALSE;
  char* pEnd = NULL;
  errno = 0;
  double v = strtod(psz, &pEnd);
  // strtod also accepts words such as "inf" and "nan"; isfinite refuses them. A number too large,
  // such as 1e999, is caught by ERANGE.
  if (pEnd == psz || errno == ERANGE || !isfinite(v)) return FALSE;
  while (*pEnd == ' ' || *pEnd == '\t') ++pEnd;
  if (*pEnd != 0) return FALSE;
  d = v;
  return TRUE;
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
  HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    double d = 0;
    if (!AfxParseDouble(AfxGetDlgText(hWndCtrl), d)) AfxDDXFail(pDX, AFX_IDP_PARSE_REAL);
    value = d;
  } else {
    char sz[64];
    // Fifteen significant digits keep decimal entries readable: 0.1 shows as 0.1, while 17 digits
    // would give 0.10000000000000001. Saving afterwards may therefore store a slightly different
    // value than the one loaded.
    snprintf(sz, sizeof(sz), "%.*g", 15, value);
    AfxSetWindowText(hWndCtrl, sz);
  }
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, float& value) {
  HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    double d = 0;
    // The limit lies just below the largest float, so the cast that follows cannot overflow.
    if (!AfxParseDouble(AfxGetDlgText(hWndCtrl), d) || fabs(d) > 3.4e38) AfxDDXFail(pDX, AFX_IDP_PARSE_REAL);
    value = (float)d;
  } else {
    char sz[64];
    // Six digits suit the precision of a float and hide the noise of its conversion to double.
    snprintf(sz, sizeof(sz), "%.*g", 6, (double)value);
    AfxSetWindowText(hWndCtrl, sz);
  }
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    value = AfxGetDlgText(hWndCtrl);
  else
    AfxSetWindowText(hWndCtrl, value);
}

// nMaxLen counts the terminator: with 10, at most 9 characters are copied. Longer text is cut
// without a message.
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, LPTSTR value, int nMaxLen) {
  HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    ::GetWindowText(hWndCtrl, value, nMaxLen);
  } else {
    AfxSetWindowText(hWndCtrl, value);
  }
}

// The values are those of the button messages: 0 unchecked, 1 checked, 2 indeterminate.
void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = (int)::SendMessage(hWndCtrl, BM_GETCHECK, 0, 0);
  } else {
    // value is a reference, so the caller's variable is corrected too, not just the display.
    if (value < 0 || value > 2) value = 0;  // out-of-range state shows unchecked
    ::SendMessage(hWndCtrl, BM_SETCHECK, (WPARAM)value, 0);
  }
}

// The group starts at nIDC (a radio button with WS_GROUP) and runs until
// the next control with WS_GROUP; value is the index of the checked button
// (-1 none).
void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
  // Stays -1 if no button of the group is checked.
  if (pDX->m_bSaveAndValidate) value = -1;
  int iButton = 0;
  // The test stands at the end because the first button has WS_GROUP itself and would stop the
  // walk at once.
  do {
    // Other controls in the group are passed over and not counted. In a group of radio button,
    // label, radio button, the buttons have the indexes 0 and 1.
    if (::SendMessage(hWndCtrl, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
      if (pDX->m_bSaveAndValidate) {
        if (::SendMessage(hWndCtrl, BM_GETCHECK, 0, 0) != 0) value = iButton;
      } else {
        ::SendMessage(hWndCtrl, BM_SETCHECK, (iButton == value), 0);
      }
      iButton++;
    }
    // Follows the sibling order, which for a dialog is the order of the controls in the template,
    // so reordering them there changes what value means.
    hWndCtrl = ::GetWindow(hWndCtrl, GW_HWNDNEXT);
  } while (hWndCtrl != NULL && !(::GetWindowLong(hWndCtrl, GWL_STYLE) & WS_GROUP));
}

void AFXAPI DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) {
  HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    int nIndex = (int)::SendMessage(hWndCtrl, LB_GETCURSEL, 0, 0);
    // -1 is LB_ERR: nothing is selected, and the string becomes empty.
    if (nIndex != -1) {
      // The length excludes the terminator, for which the CString buffer has room of its own.
      int nLen = (int)::SendMessage(hWndCtrl, LB_GETTEXTLEN, nIndex, 0);
      ::SendMessage(hWndCtrl, LB_GETTEXT, nIndex, (LPARAM)value.GetBufferSetLength(nLen));
      value.ReleaseBuffer();
    } else {
      value.Empty();
    }
  } else {
    // LB_SELECTSTRING matches the beginning of an item and ignores case, so "Ab" can select "Abc".
    // Without a match the selection is cleared rather than left on an old item.
    if (::SendMessage(hWndCtrl, LB_SELECTSTRING, (WPARAM)-1, (LPARAM)(LPCTSTR)value) == LB_ERR)
      ::SendMessage(hWndCtrl, LB_SETCURSEL, (WPARAM)-1, 0);
  }
}

// Differs from DDX_LBString only when loading, where the entire item must match.
void AFXAPI DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
  HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    DDX_LBString(pDX, nIDC, value);
  } else {
    // Without a match i is -1, and LB_SETCURSEL with -1 clears the selection, so no separate
    // branch is needed.
    int i = (int)::SendMessage(hWndCtrl, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)(LPCTSTR)value);
    ::SendMessage(hWndCtrl, LB_SETCURSEL, (WPARAM)i, 0);
  }
}

// An index of -1 stands for no selection in both directions.
void AFXAPI DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
  HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    index = (int)::SendMessage(hWndCtrl, LB_GETCURSEL, 0, 0);
  else
    ::SendMessage(hWndCtrl, LB_SETCURSEL, (WPARAM)index, 0);
}

void AFXAPI DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
  HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
  // CBS_DROPDOWNLIST is made of the bits of the two other combo styles, so the masked value must
  // equal it; a test for nonzero would match them too. A drop-down list has no edit field, and its
  // flag stays FALSE.
  if ((::GetWindowLong(hWndCtrl, GWL_STYLE) & CBS_DROPDOWNLIST) != CBS_DROPDOWNLIST) pDX->m_bEditLastControl = TRUE;
  if (pDX->m_bSaveAndValidate) {
    value = AfxGetDlgText(hWndCtrl);
    // If the window text is empty, the selected list item supplies the value.
    if (value.IsEmpty()) {
      int nIndex = (int)::SendMessage(hWndCtrl, CB_GETCURSEL, 0, 0);
      if (nIndex != CB_ERR) {
        int nLen = (int)::SendMessage(hWndCtrl, CB_GETLBTEXTLEN, nIndex, 0);
        ::SendMessage(hWndCtrl, CB_GETLBTEXT, nIndex, (LPARAM)value.GetBufferSetLength(nLen));
        value.ReleaseBuffer();
      }
    }
  } else {
    // Matches by the beginning of an item, as in the list box. If none fits, the text goes into
    // the edit field.
    if (::SendMessage(hWndCtrl, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)(LPCTSTR)value) == CB_ERR)
      AfxSetWindowText(hWndCtrl, value);
  }
}

void AFXAPI DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
  HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    DDX_CBString(pDX, nIDC, value);
  } else {
    int i = (int)::SendMessage(hWndCtrl, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)(LPCTSTR)value);
    // A string that is not in the list can still be shown as typed text.
    if (i < 0)
      AfxSetWindowText(hWndCtrl, value);
    else
      ::SendMessage(hWndCtrl, CB_SETCURSEL, (WPARAM)i, 0);
  }
}

void AFXAPI DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
  HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    index = (int)::SendMessage(hWndCtrl, CB_GETCURSEL, 0, 0);
  else
    ::SendMessage(hWndCtrl, CB_SETCURSEL, (WPARAM)index, 0);
}

// Set the scroll range before loading, since the position is limited to that range.
void AFXAPI DDX_Scroll(CDataExchange* pDX, int nIDC, int& value) {
  HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    value = ::GetScrollPos(hWndCtrl, SB_CTL);
  else
    ::SetScrollPos(hWndCtrl, SB_CTL, value, TRUE);
}

void AFXAPI DDX_Slider(CDataExchange* pDX, int nIDC, int& value) {
  HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    value = (int)::SendMessage(hWndCtrl, TBM_GETPOS, 0, 0);
  else
    ::SendMessage(hWndCtrl, TBM_SETPOS, TRUE, value);
}

void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // Subclasses on the first exchange only; later ones find the handle set and do nothing.
  // PrepareCtrl is then skipped as well, so the last control remains that of an earlier transfer.
  if (rControl.m_hWnd == NULL) {
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(hWndCtrl)) AfxThrowNotSupportedException();
  }
}

// Range checks: only when saving; the failed control keeps the focus.
static void AfxFailMinMax(CDataExchange* pDX, LPCTSTR lpszMin, LPCTSTR lpszMax, UINT nIDPrompt) {
  if (!pDX->m_bSaveAndValidate) return;
  CString prompt;
  AfxFormatStd2(prompt, nIDPrompt, lpszMin, lpszMax);
  AfxMessageBox(prompt, MB_ICONEXCLAMATION, nIDPrompt);
  pDX->Fail();
}

static void AfxCheckLL(CDataExchange* pDX, long long value, long long minVal, long long maxVal) {
  // Both limits are allowed values. With limits 1 and 10, an entry of 10 passes, while 12 shows
  // both limits in the message and throws. A variable that the transfer has already written is not
  // restored.
  if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  char szMin[32], szMax[32];
  snprintf(szMin, sizeof(szMin), "%lld", minVal);
  snprintf(szMax, sizeof(szMax), "%lld", maxVal);
  AfxFailMinMax(pDX, szMin, szMax, AFX_IDP_PARSE_INT_RANGE);
}

void AFXAPI DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal) {
  AfxCheckLL(pDX, value, minVal, maxVal);
}
void AFXAPI DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal) {
  AfxCheckLL(pDX, value, minVal, maxVal);
}
void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
  AfxCheckLL(pDX, value, minVal, maxVal);
}
void AFXAPI DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal) {
  AfxCheckLL(pDX, value, minVal, maxVal);
}
// Widening to long long keeps large unsigned values positive, so 4294967295 compares correctly.
void AFXAPI DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
  AfxCheckLL(pDX, value, minVal, maxVal);
}
void AFXAPI DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal) {
  AfxCheckLL(pDX, value, minVal, maxVal);
}
void AFXAPI DDV_MinMaxSlider(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal) {
  AfxCheckLL(pDX, value, minVal, maxVal);
}

static void AfxCheckDouble(CDataExchange* pDX, double value, double minVal, double maxVal, int nPrecision) {
  // A NaN fails both comparisons and so counts as out of range.
  if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  char szMin[40], szMax[40];
  snprintf(szMin, sizeof(szMin), "%.*g", nPrecision, minVal);
  snprintf(szMax, sizeof(szMax), "%.*g", nPrecision, maxVal);
  AfxFailMinMax(pDX, szMin, szMax, AFX_IDP_PARSE_REAL_RANGE);
}

void AFXAPI DDV_MinMaxFloat(CDataExchange* pDX, float const& value, float minVal, float maxVal) {
  // Six digits here and 15 for double match the DDX_Text formats, so the limits read like the
  // values in the controls.
  AfxCheckDouble(pDX, value, minVal, maxVal, 6);
}
void AFXAPI DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal) {
  AfxCheckDouble(pDX, value, minVal, maxVal, 15);
}

// Place this directly after the DDX_Text call for the same value, because the limit goes to the
// last prepared control. With nChars 5, saving "abcdef" fails; loading, or saving a text that
// fits, sets the typing limit instead.
void AFXAPI DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars) {
  if (pDX->m_bSaveAndValidate && value.GetLength() > nChars) {
    char sz[32];
    snprintf(sz, sizeof(sz), "%d", nChars);
    CString prompt;
    AfxFormatStd1(prompt, AFX_IDP_PARSE_STRING_SIZE, sz);
    AfxMessageBox(prompt, MB_ICONEXCLAMATION, AFX_IDP_PARSE_STRING_SIZE);
    pDX->Fail();
  } else if (pDX->m_hWndLastControl != NULL && pDX->m_bEditLastControl) {
    // Limit what the user can type in the edit control itself.
    ::SendMessage(pDX->m_hWndLastControl, EM_LIMITTEXT, nChars, 0);
  }
}
