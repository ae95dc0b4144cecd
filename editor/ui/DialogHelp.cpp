// Context help and tool tips of the editor's dialogs, property pages and
// property sheets.
#include "editor/ui/DialogHelp.h"

#include "editor/ui/AppSettings.h"
#include "platform/framework/include/afxext.h"

#include <string.h>

namespace {

// Supplies the help and tool tip behaviour that the dialog, property page and property sheet
// classes share, along with some combo box and focus helpers. Dialogs and pages build a table of
// control and help ids when they are initialised; F1 and right-click requests later hand that
// table to WinHelp together with the quick help file. Tool tips come from string resources
// numbered like the controls. Help calls go through this one pointer, which SetDialogWinHelpProc
// can exchange.
PFN_DLGWINHELP g_pfnWinHelp = ::WinHelpA;

BOOL CallWinHelp(HWND hWnd, LPCSTR lpszFile, UINT nCmd, ULONG_PTR dwData) {
  return g_pfnWinHelp(hWnd, lpszFile, nCmd, dwData);
}

// Ids that never get a help entry: none, OK, Cancel and static texts.
bool IsHelplessId(int nID) { return nID == 0 || nID == IDOK || nID == IDCANCEL || nID == 0xFFFF || nID == -1; }

UINT TemplateIdOf(CWnd* pWnd) {
  if (pWnd != NULL && pWnd->IsKindOf(RUNTIME_CLASS(CDialog))) return ((CDialog*)pWnd)->m_nIDHelp;
  return 0;
}

CString TrimSpaces(const CString& s) {
  CString t = s;
  t.TrimLeft(' ');
  t.TrimRight(' ');
  return t;
}

}  // namespace

// NULL brings back WinHelpA. The previous procedure is returned so that the caller can restore it
// later.
PFN_DLGWINHELP SetDialogWinHelpProc(PFN_DLGWINHELP pfn) {
  PFN_DLGWINHELP pPrev = g_pfnWinHelp;
  g_pfnWinHelp = pfn != NULL ? pfn : ::WinHelpA;
  return pPrev;
}

void BuildHelpIdTable(CWnd* pWnd, CDWordArray& table) { BuildHelpIdTable(pWnd, TemplateIdOf(pWnd), table); }

// Lists the direct children as pairs of control id and help id, closed by the two zeros WinHelp
// needs to find the end. Even without a window the result has size 2, so size 0 means not built
// yet.
void BuildHelpIdTable(CWnd* pWnd, UINT nTemplateID, CDWordArray& table) {
  table.RemoveAll();
  table.SetSize(0, 10);
  HWND hWnd = pWnd->GetSafeHwnd();
  if (hWnd != NULL) {
    BOOL bContextHelp = (::GetWindowLong(hWnd, GWL_EXSTYLE) & WS_EX_CONTEXTHELP) != 0;
    for (HWND hChild = ::GetTopWindow(hWnd); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
      int nID = ::GetDlgCtrlID(hChild);
      if (IsHelplessId(nID)) continue;
      DWORD dwHelp = ::GetWindowContextHelpId(hChild);
      // Without a help id of its own, a control gets one made from the template and control ids:
      // template 130 and control 1001 give 0x80000000 + 0x820000 + 0x3E9 = 0x808203E9. Windows
      // with the context help style get no such ids, and the control is left out.
      if (dwHelp == 0 && !bContextHelp) dwHelp = 0x80000000u + ((DWORD)nTemplateID << 16) + (DWORD)(UINT)nID;
      if (dwHelp == 0) continue;
      table.Add((DWORD)nID);
      table.Add(dwHelp);
    }
  }
  table.Add(0);
  table.Add(0);
  table.FreeExtra();
}

// Puts a Q before the file name: C:\App\editor.hlp becomes C:\App\Qeditor.hlp. Without a backslash
// nSlash is -1 and the Q comes first.
CString GetQuickHelpFilePath() {
  CWinApp* pApp = AfxGetApp();
  CString path = (pApp != NULL && pApp->m_pszHelpFilePath != NULL) ? pApp->m_pszHelpFilePath : "";
  int nSlash = path.ReverseFind('\\');
  return path.Left(nSlash + 1) + "Q" + path.Mid(nSlash + 1);
}

// The item data holds the field's number in the string, which stays right even if the combo box
// sorts its items. Empty fields count too: "a,,b" split at commas gives three items with data 0, 1
// and 2.
void FillComboFromStrings(CComboBox* pCombo, UINT nIDString, char chSeparator) {
  pCombo->ResetContent();
  CString s;
  if (!s.LoadString(nIDString)) return;
  int nField = 0;
  int nStart = 0;
  for (;;) {
    int nEnd = s.Find(chSeparator, nStart);
    CString field = nEnd < 0 ? s.Mid(nStart) : s.Mid(nStart, nEnd - nStart);
    int nItem = pCombo->AddString(field);
    if (nItem >= 0) pCombo->SetItemData(nItem, (DWORD_PTR)nField);
    nField++;
    if (nEnd < 0) break;
    nStart = nEnd + 1;
  }
}

// Shows the part after the first line feed and keeps the string id as item data. Strings without
// such a part are skipped, so list positions need not match positions in pIDs.
void FillComboFromStringIds(CComboBox* pCombo, const UINT* pIDs, int nCount) {
  pCombo->ResetContent();
  for (int i = 0; i < nCount && pIDs[i] != 0; i++) {
    CString s;
    if (!s.LoadString(pIDs[i])) continue;
    int nLF = s.Find('\n');
    if (nLF < 0) continue;
    CString part = s.Mid(nLF + 1);
    if (part.IsEmpty()) continue;
    int nItem = pCombo->AddString(part);
    if (nItem >= 0) pCombo->SetItemData(nItem, (DWORD_PTR)pIDs[i]);
  }
}

void FitComboDropWidth(CComboBox* pCombo) {
  HWND hCombo = pCombo->GetSafeHwnd();
  if (hCombo == NULL) return;
  HDC hDC = ::GetDC(hCombo);
  if (hDC == NULL) return;
  int nWidest = 0;
  int nCount = (int)::SendMessage(hCombo, CB_GETCOUNT, 0, 0);
  for (int i = 0; i < nCount; i++) {
    int nLen = (int)::SendMessage(hCombo, CB_GETLBTEXTLEN, i, 0);
    if (nLen <= 0) continue;
    CString text;
    ::SendMessage(hCombo, CB_GETLBTEXT, i, (LPARAM)text.GetBuffer(nLen + 1));
    text.ReleaseBuffer();
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(hDC, text, text.GetLength(), &size);
    if (size.cx > nWidest) nWidest = size.cx;
  }
  ::ReleaseDC(hCombo, hDC);
  ::SendMessage(hCombo, CB_SETDROPPEDWIDTH, nWidest + 4, 0);
}

void EnableDlgItemKeepFocus(CWnd* pDlg, int nID, BOOL bEnable, int nIDNext) {
  HWND hDlg = pDlg->GetSafeHwnd();
  HWND hCtrl = ::GetDlgItem(hDlg, nID);
  if (hCtrl == NULL) return;
  // The focus has to move before the control is disabled, or keyboard input would stay with a
  // disabled window. If the wanted successor is missing or disabled, the dialog picks the next tab
  // stop.
  if (!bEnable && ::GetFocus() == hCtrl) {
    HWND hNext = nIDNext != 0 ? ::GetDlgItem(hDlg, nIDNext) : NULL;
    if (hNext != NULL && ::IsWindowEnabled(hNext))
      ::SendMessage(hDlg, WM_NEXTDLGCTL, (WPARAM)hNext, TRUE);
    else
      ::SendMessage(hDlg, WM_NEXTDLGCTL, 0, FALSE);
  }
  ::EnableWindow(hCtrl, bEnable);
}

BOOL DialogHelpOnHelpInfo(CWnd* pWnd, const CDWordArray& table, HELPINFO* pHelpInfo) {
  // Shift+F1 inside a dialog bar: the main window enters help mode.
  if (::GetKeyState(VK_SHIFT) < 0) {
    CWnd* pParent = pWnd->GetParent();
    if (pParent != NULL && pParent->IsKindOf(RUNTIME_CLASS(CDialogBar))) {
      CWnd* pMain = AfxGetMainWnd();
      if (pMain != NULL) pMain->SendMessage(WM_COMMAND, ID_CONTEXT_HELP, (LPARAM)pWnd->GetSafeHwnd());
      return TRUE;
    }
  }
  if (pHelpInfo == NULL || pHelpInfo->iContextType != HELPINFO_WINDOW) return TRUE;
  int nCtrl = pHelpInfo->iCtrlId;
  INT_PTR nSize = table.GetSize();
  // This test precedes the one for OK and Cancel, which BuildHelpIdTable leaves out of the table:
  // they are passed to WinHelp just when the table has at least one other entry.
  if (nSize < 2 || table[0] == 0) return TRUE;  // no entries
  BOOL bFound = (nCtrl == IDOK || nCtrl == IDCANCEL);
  for (INT_PTR i = 0; !bFound && i + 1 < nSize && table[i] != 0; i += 2)
    if (table[i] == (DWORD)nCtrl) bFound = TRUE;
  if (bFound) {
    CString file = GetQuickHelpFilePath();
    CallWinHelp((HWND)pHelpInfo->hItemHandle, file, HELP_WM_HELP, (ULONG_PTR)table.GetData());
  }
  return TRUE;
}

// A right-click on the dialog's own surface does nothing. For a child the table goes to WinHelp
// unsearched.
void DialogHelpOnContextMenu(CWnd* pDlg, const CDWordArray& table, CWnd* pWnd) {
  if (pWnd == NULL || pWnd->GetSafeHwnd() == pDlg->GetSafeHwnd()) return;
  CString file = GetQuickHelpFilePath();
  CallWinHelp(pWnd->GetSafeHwnd(), file, HELP_CONTEXTMENU, (ULONG_PTR)table.GetData());
}

BOOL DialogHelpOnToolTipText(NMHDR* pNMHDR, LRESULT* pResult) {
  // The flags lie after the text buffer, whose size differs between the
  // ANSI and the wide request.
  BOOL bWide = pNMHDR->code == TTN_NEEDTEXTW;
  NMTTDISPINFOA* pTTTA = (NMTTDISPINFOA*)pNMHDR;
  UINT uFlags = bWide ? ((NMTTDISPINFOW*)pNMHDR)->uFlags : pTTTA->uFlags;
  if (!(uFlags & TTF_IDISHWND)) return FALSE;
  int nID = ::GetDlgCtrlID((HWND)pNMHDR->idFrom);
  if (nID == 0) return FALSE;
  CString s;
  if (!s.LoadString((UINT)nID)) return FALSE;
  // The string reads status text, line feed, tip: "Save the file\nSave" shows the first part in
  // the main frame and the second as the tip. Without a line feed the tip stays empty, unless
  // detailed tips put the status text there.
  int nLF = s.Find('\n');
  CString status = TrimSpaces(nLF < 0 ? s : s.Left(nLF));
  CString tip = nLF < 0 ? CString() : s.Mid(nLF + 1);
  nLF = tip.Find('\n');
  if (nLF >= 0) tip = tip.Left(nLF);
  CWnd* pMain = AfxGetMainWnd();
  if (pMain != NULL && pMain->IsKindOf(RUNTIME_CLASS(CFrameWnd))) ((CFrameWnd*)pMain)->SetMessageText(status);
  if (g_bShowDetailedToolTip && !status.IsEmpty() && status.GetLength() <= 80) tip = status;
  if (bWide) {
    NMTTDISPINFOW* pTTTW = (NMTTDISPINFOW*)pNMHDR;
    // A text longer than the buffer is cut at its last whole character.
    WCHAR wide[512];
    int n = ::MultiByteToWideChar(CP_ACP, 0, tip, -1, wide, 512);
    if (n <= 0) wide[0] = 0;
    lstrcpynW(pTTTW->szText, wide, 80);
    // The text must lie in the request's own buffer, since the local strings are gone after the
    // return.
    pTTTW->lpszText = pTTTW->szText;
    pTTTW->hinst = NULL;
  } else {
    // Cut to the buffer without splitting a double-byte character.
    const int n = WholeCharBytes(tip, 79);
    memcpy(pTTTA->szText, tip, n);
    pTTTA->szText[n] = 0;
    pTTTA->lpszText = pTTTA->szText;
    pTTTA->hinst = NULL;
  }
  if (pResult != NULL) *pResult = 0;
  return TRUE;
}

// ---------------------------------------------------------------------------
// CDialogHelp

IMPLEMENT_DYNCREATE(CDialogHelp, CDialog)

BEGIN_MESSAGE_MAP(CDialogHelp, CDialog)
ON_WM_HELPINFO()
ON_WM_CONTEXTMENU()
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnToolTipText)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, OnToolTipText)
END_MESSAGE_MAP()

CDialogHelp::CDialogHelp() : m_bToolTips(0) {}

CDialogHelp::CDialogHelp(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(nIDTemplate, pParentWnd), m_bToolTips(0) {}

// Tips are off by default, so a derived class sets m_bToolTips before calling this. A help table
// that is already filled is kept.
BOOL CDialogHelp::OnInitDialog() {
  CDialog::OnInitDialog();
  EnableToolTips(m_bToolTips);
  if (m_helpIds.GetSize() == 0) BuildHelpIdTable(this, m_helpIds);
  return TRUE;
}

BOOL CDialogHelp::OnHelpInfo(HELPINFO* pHelpInfo) { return DialogHelpOnHelpInfo(this, m_helpIds, pHelpInfo); }

void CDialogHelp::OnContextMenu(CWnd* pWnd, CPoint) { DialogHelpOnContextMenu(this, m_helpIds, pWnd); }

BOOL CDialogHelp::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult) {
  return DialogHelpOnToolTipText(pNMHDR, pResult);
}

// ---------------------------------------------------------------------------
// CPropertyPageHelp

IMPLEMENT_DYNCREATE(CPropertyPageHelp, CPropertyPage)

BEGIN_MESSAGE_MAP(CPropertyPageHelp, CPropertyPage)
ON_WM_HELPINFO()
ON_WM_CONTEXTMENU()
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnToolTipText)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, OnToolTipText)
END_MESSAGE_MAP()

CPropertyPageHelp::CPropertyPageHelp() : m_bToolTips(0) {}

CPropertyPageHelp::CPropertyPageHelp(UINT nIDTemplate, UINT nIDCaption)
    : CPropertyPage(nIDTemplate, nIDCaption), m_bToolTips(0) {}

BOOL CPropertyPageHelp::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  EnableToolTips(m_bToolTips);
  if (m_helpIds.GetSize() == 0) BuildHelpIdTable(this, m_helpIds);
  return TRUE;
}

// Records the page in the sheet only after the base class has accepted the activation, so a
// refused page leaves m_nLastActivePage unchanged.
BOOL CPropertyPageHelp::OnSetActive() {
  if (!CPropertyPage::OnSetActive()) return FALSE;
  CWnd* pParent = GetParent();
  if (pParent != NULL && pParent->IsKindOf(RUNTIME_CLASS(CWxPropertySheet))) {
    CWxPropertySheet* pSheet = (CWxPropertySheet*)pParent;
    int nIndex = pSheet->GetPageIndex(this);
    if (nIndex >= 0) pSheet->m_nLastActivePage = nIndex;
  }
  return TRUE;
}

BOOL CPropertyPageHelp::OnHelpInfo(HELPINFO* pHelpInfo) { return DialogHelpOnHelpInfo(this, m_helpIds, pHelpInfo); }

void CPropertyPageHelp::OnContextMenu(CWnd* pWnd, CPoint) { DialogHelpOnContextMenu(this, m_helpIds, pWnd); }

BOOL CPropertyPageHelp::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult) {
  return DialogHelpOnToolTipText(pNMHDR, pResult);
}

// ---------------------------------------------------------------------------
// CWxPropertySheet

IMPLEMENT_DYNAMIC(CWxPropertySheet, CPropertySheet)

BEGIN_MESSAGE_MAP(CWxPropertySheet, CPropertySheet)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CWxPropertySheet::CWxPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage), m_nLastActivePage(0) {}

CWxPropertySheet::CWxPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage), m_nLastActivePage(0) {}

// Has to run before the base DoModal, which creates the sheet from these flags. Removes the Help
// and Apply buttons.
void CWxPropertySheet::PrepareFlags() {
  for (int i = 0; i < GetPageCount(); i++) GetPage(i)->m_psp.dwFlags &= ~PSP_HASHELP;
  m_psh.dwFlags &= ~PSH_HASHELP;
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

INT_PTR CWxPropertySheet::DoModal() {
  PrepareFlags();
  return CPropertySheet::DoModal();
}

BOOL CWxPropertySheet::OnInitDialog() {
  BOOL bResult = CPropertySheet::OnInitDialog();
  ModifyStyleEx(0, WS_EX_CONTEXTHELP);
  return bResult;
}

// Requests for page controls end at the page, whose handler returns TRUE. The sheet's own
// controls, except the Help button, get a table holding just the end mark.
BOOL CWxPropertySheet::OnHelpInfo(HELPINFO* pHelpInfo) {
  if (pHelpInfo != NULL && pHelpInfo->iContextType == HELPINFO_WINDOW && pHelpInfo->iCtrlId != IDHELP) {
    static const DWORD s_noHelp[2] = {0, 0};
    CallWinHelp((HWND)pHelpInfo->hItemHandle, NULL, HELP_WM_HELP, (ULONG_PTR)s_noHelp);
    return TRUE;
  }
  return CPropertySheet::OnHelpInfo(pHelpInfo);
}

// Returns the largest byte count up to nMax that ends between characters. For a one-byte character
// followed by a double-byte one, nMax 2 gives 1 and nMax 3 gives 3. A lead byte right before the
// end counts as one byte, so the terminator is not skipped.
int WholeCharBytes(LPCSTR pszText, int nMax) {
  int n = 0;
  while (pszText[n] != 0) {
    const int nChar = (::IsDBCSLeadByte((BYTE)pszText[n]) && pszText[n + 1] != 0) ? 2 : 1;
    if (n + nChar > nMax) break;
    n += nChar;
  }
  return n;
}
