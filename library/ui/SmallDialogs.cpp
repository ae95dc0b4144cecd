/*
 * Two modal dialogs whose results the caller reads from public members after DoModal. The printer
 * choice lists m_printers, filled in beforehand, and leaves the selected name in m_szChosen; the
 * restore choice keeps its radio index in m_nMode.
 */
#include "library/ui/SmallDialogs.h"

#include "platform/wxlibres/resource.h"

CPrinterChoiceDlg::CPrinterChoiceDlg(CWnd* pParent) : CDialog(IDD_LIB_PRINTER_CHOICE, pParent) { m_szChosen[0] = 0; }

void CPrinterChoiceDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_LIB_PRINTER_TEXT, m_text);
}

BOOL CPrinterChoiceDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  HWND hList = ::GetDlgItem(m_hWnd, IDC_LIB_PRINTER_LIST);
  for (CPrinterInfo* p : m_printers) {
    char name[256] = "";
    if (p) p->GetPrinterName(name, sizeof(name));
    ::SendMessageA(hList, LB_ADDSTRING, 0, (LPARAM)name);
  }
  ::SendMessageA(hList, LB_SETCURSEL, 0, 0);
  return TRUE;
}

void CPrinterChoiceDlg::OnOK() {
  HWND hList = ::GetDlgItem(m_hWnd, IDC_LIB_PRINTER_LIST);
  int sel = (int)::SendMessageA(hList, LB_GETCURSEL, 0, 0);
  // With nothing selected the result is negative and m_szChosen stays empty.
  if (sel >= 0) {
    int len = (int)::SendMessageA(hList, LB_GETTEXTLEN, sel, 0);
    // The length excludes the terminator: 259 characters fit directly, while 260 go through the
    // buffer and are cut to 259.
    if (len >= 0 && len < (int)sizeof(m_szChosen)) {
      ::SendMessageA(hList, LB_GETTEXT, sel, (LPARAM)m_szChosen);
    } else if (len >= 0) {
      std::vector<char> text(len + 1);
      ::SendMessageA(hList, LB_GETTEXT, sel, (LPARAM)&text[0]);
      lstrcpynA(m_szChosen, &text[0], sizeof(m_szChosen));
    }
  }
  CDialog::OnOK();
}

CRestoreModeDlg::CRestoreModeDlg(CWnd* pParent) : CDialog(IDD_LIB_RESTORE_MODE, pParent), m_nMode(0) {}

void CRestoreModeDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Radio(pDX, IDC_LIB_RESTORE_FIRST, m_nMode);
}

BOOL CRestoreModeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_nMode = 0;
  // The base call has already filled the controls, so the reset mode must be sent to them again.
  UpdateData(FALSE);
  return TRUE;
}
