// Notice dialog and the "NoMsg%d" profile flags.
#include "editor/ui/NoticeDlg.h"

#include "platform/wxres42/resource.h"

#include <stdio.h>

namespace {

// Message 1234 gives "NoMsg1234"; the reader and the writer both build the name here so that they
// agree.
CString NoMsgValueName(UINT nMsgID) {
  char name[32];
  snprintf(name, sizeof(name), "NoMsg%u", nMsgID);
  return name;
}

}  // namespace

int GetNoMsgFlag(UINT nMsgID) {
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) return 0;
  return (int)pApp->GetProfileInt("Settings", NoMsgValueName(nMsgID), 0);
}

void SetNoMsgFlag(UINT nMsgID) {
  CWinApp* pApp = AfxGetApp();
  if (pApp != NULL) pApp->WriteProfileInt("Settings", NoMsgValueName(nMsgID), 1);
}

BEGIN_MESSAGE_MAP(CNoticeDlg, CDialog)
ON_BN_CLICKED(IDYES, OnYes)
ON_BN_CLICKED(IDNO, OnNo)
END_MESSAGE_MAP()

CNoticeDlg::CNoticeDlg(CWnd* pParentWnd, UINT nIDTemplate)
    : CDialog(nIDTemplate, pParentWnd), m_bNoMsg(0), m_hIcon(NULL), m_nMsgID(0) {}

INT_PTR CNoticeDlg::DoModal() {
  if (m_nMsgID == 0 || GetNoMsgFlag(m_nMsgID) != 0) return -1;
  INT_PTR nResult = CDialog::DoModal();
  // m_bNoMsg belongs to the object, not the window, so it can still be read after the dialog has
  // closed.
  if (m_bNoMsg) SetNoMsgFlag(m_nMsgID);
  return nResult;
}

BOOL CNoticeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_hIcon = ::LoadIcon(NULL, IDI_EXCLAMATION);
  SendDlgItemMessage(IDC_NOTICE_ICON, STM_SETICON, (WPARAM)m_hIcon, 0);
  LPCTSTR pszApp = AfxGetAppName();
  SetWindowText(pszApp != NULL ? pszApp : "");
  if (m_nMsgID != 0) {
    CString text;
    // When the string cannot be loaded, the static keeps the template's text.
    if (text.LoadString(m_nMsgID)) SetDlgItemText(IDC_NOTICE_TEXT, text);
  }
  return TRUE;
}

void CNoticeDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_NOTICE_NOMSG, m_bNoMsg);
}

void CNoticeDlg::OnYes() {
  // Runs DoDataExchange to copy the check box into m_bNoMsg, which DoModal reads later; without it
  // a tick would be lost.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDYES);
}

// Closes without UpdateData, so a tick made before No is not taken over.
void CNoticeDlg::OnNo() { EndDialog(IDNO); }
