// The open dialog for data-source files.
#include "editor/view/DBFileDialog.h"

#include "editor/database/DBMergeHelpers.h"
#include "editor/ui/DialogHelp.h"
#include "editor/ui/PathUtil.h"
#include "platform/wxres42/resource.h"

// Runs the choice of a data-source file in an explorer-style open dialog with an added check box.
// ChooseDatabaseFile goes to a registered chooser or else to RunDatabaseFileDialog, which prepares
// filter, title and folder and hands back path, flag and type index. OnInitDone sets the check box
// and subclasses the window; DialogProc then answers help and has OnDestroying save the box's
// state before it is gone. A static object registers PromptWithDialog, so the document's own file
// prompt takes the same route.
IMPLEMENT_DYNAMIC(CDBFileDialog, CFileDialog)

CDBFileDialog::CDBFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                             LPCTSTR lpszFilter, CWnd* pParentWnd)
    : CFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd), m_bFirstRowNames(TRUE) {
  m_ofn.Flags |= OFN_ENABLETEMPLATE | OFN_EXPLORER;
  // The template is looked up in this module, so it must be the one holding the resources.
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

namespace {
const char kDialogProp[] = "WxDBFileDialog";
}  // namespace

void CDBFileDialog::OnInitDone() {
  CFileDialog::OnInitDone();
  // Called by hand so that the box starts enabled or greyed to suit the preselected type.
  OnTypeChange();
  HWND hCheck = GetFirstRowCheck();
  if (hCheck != NULL) ::SendMessage(hCheck, BM_SETCHECK, m_bFirstRowNames ? BST_CHECKED : BST_UNCHECKED, 0);
  // Done once only: a second pass would store DialogProc as its own predecessor and it would call
  // itself without end.
  if (m_hSubclassed == NULL && m_hWnd != NULL) {
    m_hSubclassed = m_hWnd;
    ::SetPropA(m_hSubclassed, kDialogProp, (HANDLE)this);
    // Swapped in after the property is set, because DialogProc finds its object through that
    // property and without it falls back to DefWindowProc.
    m_pfnOldProc = (WNDPROC)::SetWindowLongPtrA(m_hSubclassed, GWLP_WNDPROC, (LONG_PTR)DialogProc);
  }
}

void CDBFileDialog::OnTypeChange() {
  CFileDialog::OnTypeChange();
  // Access databases name their fields themselves.
  HWND hCheck = GetFirstRowCheck();
  // The index counts from 1, so 2 is the second entry of kTypeIds, the Access filter. Reordering
  // that table means changing this number.
  if (hCheck != NULL) ::EnableWindow(hCheck, m_ofn.nFilterIndex != 2);
}

LRESULT CDBFileDialog::OnHelp(HELPINFO* pInfo) {
  HWND hCheck = GetFirstRowCheck();
  if (pInfo == NULL || hCheck == NULL || pInfo->iContextType != HELPINFO_WINDOW ||
      pInfo->iCtrlId != IDC_DBFILE_FIRSTROW)
    return 0;
  // The box's help id as the editor's dialogs number theirs (template
  // 17122), alone in the table.
  CWnd wndExtra;
  wndExtra.Attach(::GetParent(hCheck));
  CDWordArray all, table;
  BuildHelpIdTable(&wndExtra, IDD_DB_FILE_DIALOG, all);
  // The table holds pairs of control id and help id and ends at a zero id, hence the step of two.
  for (INT_PTR i = 0; i + 1 < all.GetSize() && all[i] != 0; i += 2)
    if (all[i] == (DWORD)IDC_DBFILE_FIRSTROW) {
      table.Add(all[i]);
      table.Add(all[i + 1]);
    }
  LRESULT lResult = 0;
  if (table.GetSize() > 0) {
    table.Add(0);
    table.Add(0);
    lResult = DialogHelpOnHelpInfo(&wndExtra, table, pInfo);
  }
  // The window is only borrowed; left attached, it would be destroyed along with wndExtra.
  wndExtra.Detach();
  return lResult;
}

void CDBFileDialog::OnDestroying() {
  HWND hCheck = GetFirstRowCheck();
  // At WM_DESTROY the child windows still exist, so the box can be asked one last time.
  if (hCheck != NULL) m_bFirstRowNames = ::SendMessage(hCheck, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

LRESULT CALLBACK CDBFileDialog::DialogProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  CDBFileDialog* pDlg = (CDBFileDialog*)::GetPropA(hWnd, kDialogProp);
  if (pDlg == NULL) return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
  // Taken before the switch, since WM_NCDESTROY clears the member while the call at the end still
  // needs the procedure.
  WNDPROC pfnOld = pDlg->m_pfnOldProc;
  switch (nMsg) {
    case WM_HELP:
      return pDlg->OnHelp((HELPINFO*)lParam);
    case WM_DESTROY:
      pDlg->OnDestroying();
      break;
    case WM_NCDESTROY:
      ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)pfnOld);
      ::RemovePropA(hWnd, kDialogProp);
      pDlg->m_hSubclassed = NULL;
      pDlg->m_pfnOldProc = NULL;
      break;
  }
  return ::CallWindowProcA(pfnOld, hWnd, nMsg, wParam, lParam);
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
  // Only the pointer is stored, so strTitle must stay alive and unchanged until DoModal returns.
  if (!strTitle.IsEmpty()) dlg.m_ofn.lpstrTitle = strTitle;
  CString strFolder = strPath;
  SetInitialFolder(1, strFolder, &dlg.m_ofn);
  dlg.m_bFirstRowNames = bFirstRowNames;
  // Cancel leaves before either reference has been written.
  if (dlg.DoModal() != IDOK) return 0;
  strPath = dlg.GetPathName();
  // The box's window is gone by now; this is the value OnDestroying saved.
  bFirstRowNames = dlg.m_bFirstRowNames;
  RememberLastFolder(1, strPath);
  return (int)dlg.m_ofn.nFilterIndex;
}

PFN_CHOOSE_DATABASE_FILE g_pfnChooser = NULL;

// The label document's search for a moved data source asks through the
// same dialog.
int PromptWithDialog(CString& strPath, int* pnFirstRowNames) {
  // A caller without a flag passes null; the box then starts ticked and its final state is
  // dropped.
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
  // Chosen anew on each call, so a registered chooser also answers for PromptWithDialog.
  return (g_pfnChooser != NULL ? g_pfnChooser : RunDatabaseFileDialog)(strPath, bFirstRowNames);
}
