#include "editor/objects/shapes/FigureDlg.h"

#include "editor/ui/PathUtil.h"

IMPLEMENT_DYNCREATE(CFigureDlg, CPropertyPageHelp)

CFigureDlg::CFigureDlg() : CPropertyPageHelp(IDD_FIGURE_PAGE) {}

CFigureDlg::~CFigureDlg() {}

BOOL CFigureDlg::OnInitDialog() {
  CPropertyPageHelp::OnInitDialog();
  FillFolderCombo();
  return TRUE;
}

int CFigureDlg::FillFolderCombo() {
  m_strBaseFolder = GetFigureBaseFolder();
  if (!m_strFigurePath.IsEmpty()) {
    int nSlash = m_strFigurePath.ReverseFind('\\');
    m_strFileName = nSlash >= 0 ? m_strFigurePath.Mid(nSlash + 1) : m_strFigurePath;
  }
  // Without the figure list only the base folder itself is offered.
  CWnd* pCombo = GetSafeHwnd() != NULL ? GetDlgItem(IDC_FIGURE_FOLDER) : NULL;
  if (pCombo == NULL) return 0;
  pCombo->SendMessage(CB_ADDSTRING, 0, (LPARAM) "[ . ]");
  pCombo->SendMessage(CB_SETCURSEL, 0, 0);
  return 1;
}

CString& CFigureDlg::GetFigureFolder(CString& strFolder) {
  strFolder = m_strBaseFolder;
  CWnd* pCombo = GetSafeHwnd() != NULL ? GetDlgItem(IDC_FIGURE_FOLDER) : NULL;
  if (pCombo == NULL) return strFolder;
  int nSel = (int)pCombo->SendMessage(CB_GETCURSEL, 0, 0);
  if (nSel < 0) return strFolder;
  int nLen = (int)pCombo->SendMessage(CB_GETLBTEXTLEN, nSel, 0);
  if (nLen <= 0) return strFolder;
  CString strText;
  pCombo->SendMessage(CB_GETLBTEXT, nSel, (LPARAM)strText.GetBuffer(nLen + 1));
  strText.ReleaseBuffer();
  if (!strText.IsEmpty() && strText != "[ . ]") strFolder = JoinPath(m_strBaseFolder, strText);
  return strFolder;
}
