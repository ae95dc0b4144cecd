// The open dialog for data-source files.
#include "editor/view/DBFileDialog.h"

#include "editor/database/DBMergeHelpers.h"
#include "editor/ui/PathUtil.h"
#include "platform/wxres42/resource.h"

IMPLEMENT_DYNAMIC(CDBFileDialog, CFileDialog)

CDBFileDialog::CDBFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                             LPCTSTR lpszFilter, CWnd* pParentWnd)
    : CFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd), m_bFirstRowNames(TRUE) {
  m_ofn.Flags |= OFN_ENABLETEMPLATE | OFN_EXPLORER;
  m_ofn.hInstance = AfxGetResourceHandle();
  m_ofn.lpTemplateName = MAKEINTRESOURCE(IDD_DB_FILE_DIALOG);
}

HWND CDBFileDialog::GetFirstRowCheck() const {
  if (m_hWnd == NULL) return NULL;
  // The extra area is a child dialog of the explorer dialog.
  for (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
    HWND hCheck = ::GetDlgItem(hChild, IDC_DBFILE_FIRSTROW);
    if (hCheck != NULL) return hCheck;
  }
  return NULL;
}

void CDBFileDialog::OnInitDone() {
  CFileDialog::OnInitDone();
  OnTypeChange();
  HWND hCheck = GetFirstRowCheck();
  if (hCheck != NULL) ::SendMessage(hCheck, BM_SETCHECK, m_bFirstRowNames ? BST_CHECKED : BST_UNCHECKED, 0);
}

void CDBFileDialog::OnTypeChange() {
  CFileDialog::OnTypeChange();
  // Access databases name their fields themselves.
  HWND hCheck = GetFirstRowCheck();
  if (hCheck != NULL) ::EnableWindow(hCheck, m_ofn.nFilterIndex != 2);
}

BOOL CDBFileDialog::OnFileNameOK() {
  HWND hCheck = GetFirstRowCheck();
  if (hCheck != NULL) m_bFirstRowNames = ::SendMessage(hCheck, BM_GETCHECK, 0, 0) == BST_CHECKED;
  return CFileDialog::OnFileNameOK();
}

namespace {

int RunDatabaseFileDialog(CString& strPath, BOOL& bFirstRowNames) {
  static const UINT kTypeIds[] = {IDS_DBFILTER_LABELDB, IDS_DBFILTER_ACCESS, IDS_DBFILTER_EXCEL,
                                  IDS_DBFILTER_TEXT,    IDS_DBFILTER_OLDER,  IDS_DBFILTER_ALL};
  CString strFilter = LoadStringsJoined(kTypeIds, (int)(sizeof(kTypeIds) / sizeof(kTypeIds[0])));
  strFilter += "|";
  CString strTitle;
  strTitle.LoadString(IDS_DBFILE_TITLE);
  CDBFileDialog dlg(TRUE, NULL, GetFileNamePart(strPath),
                    OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, strFilter);
  dlg.m_ofn.nFilterIndex = FindFilterIndex(strFilter, GetFileExtension(strPath));
  if (!strTitle.IsEmpty()) dlg.m_ofn.lpstrTitle = strTitle;
  CString strFolder = strPath;
  SetInitialFolder(1, strFolder, &dlg.m_ofn);
  dlg.m_bFirstRowNames = bFirstRowNames;
  if (dlg.DoModal() != IDOK) return 0;
  strPath = dlg.GetPathName();
  bFirstRowNames = dlg.m_bFirstRowNames;
  RememberLastFolder(1, strPath);
  return (int)dlg.m_ofn.nFilterIndex;
}

PFN_CHOOSE_DATABASE_FILE g_pfnChooser = NULL;

// The label document's search for a moved data source asks through the
// same dialog.
int PromptWithDialog(CString& strPath, int* pnFirstRowNames) {
  BOOL bFirstRowNames = pnFirstRowNames != NULL ? *pnFirstRowNames != 0 : TRUE;
  int nIndex = ChooseDatabaseFile(strPath, bFirstRowNames);
  if (nIndex > 0 && pnFirstRowNames != NULL) *pnFirstRowNames = bFirstRowNames;
  return nIndex;
}

struct CRegisterPrompt {
  CRegisterPrompt() { SetDatabaseFilePrompt(PromptWithDialog); }
} g_registerPrompt;

}  // namespace

PFN_CHOOSE_DATABASE_FILE SetDatabaseFileChooser(PFN_CHOOSE_DATABASE_FILE pfn) {
  PFN_CHOOSE_DATABASE_FILE pOld = g_pfnChooser;
  g_pfnChooser = pfn;
  return pOld;
}

int ChooseDatabaseFile(CString& strPath, BOOL& bFirstRowNames) {
  return (g_pfnChooser != NULL ? g_pfnChooser : RunDatabaseFileDialog)(strPath, bFirstRowNames);
}
