/*
 * Shows one row per file group with its default folder and lets the user pick another. Picked
 * folders are held in m_folders, where an empty string means untouched, and only Apply stores
 * them. The folder values bypass the settings copy: they go to the application profile or to
 * SetNamedFolder. Each row carries its group number as item data, which ties the list to
 * m_folders.
 */
#include "editor/options/OptionPath.h"

#include "editor/document/ExportFormat.h"
#include "editor/ui/PathUtil.h"
#include "platform/wxres42/resource.h"

namespace {

// An empty choice counts as a cancel, although strFolder has been overwritten by then; callers
// should use it only after IDOK.
int BrowseFolder(CWnd* pOwner, LPCSTR pszTitle, CString& strFolder) {
  CFolderBrowser browser(pOwner);
  browser.SetTitle(pszTitle);
  browser.SetPath(strFolder);
  if (browser.Browse() != IDOK) return IDCANCEL;
  strFolder = browser.GetPath();
  return strFolder.IsEmpty() ? IDCANCEL : IDOK;
}

}  // namespace

COptionPath::PFN_BROWSE_FOLDER COptionPath::s_pfnBrowse = BrowseFolder;
COptionPath::PFN_LIBRARY_INSTALLED COptionPath::s_pfnLibraryInstalled = IsLibraryProgramInstalled;

IMPLEMENT_DYNCREATE(COptionPath, COptionPage)

BEGIN_MESSAGE_MAP(COptionPath, COptionPage)
ON_BN_CLICKED(IDC_OPT_FOLDER_EDIT, OnEditFolder)
ON_LBN_DBLCLK(IDC_OPT_FOLDERS, OnEditFolder)
END_MESSAGE_MAP()

COptionPath::COptionPath() : COptionPage(IDD_OPTION_PATH) {}

void COptionPath::SetData(CAppSettings* pSettings, CWxDoc* pDoc) {
  COptionPage::SetData(pSettings, pDoc);
  m_strSupportUrl = GetSupportUrl();
}

// The tab moves the folder to the stop that OnInitDialog sets.
CString COptionPath::RowText(int nGroup, LPCSTR pszFolder) const {
  CString strRow;
  strRow.Format("%s\t%s", (LPCSTR)GetFolderKindName(nGroup), pszFolder);
  return strRow;
}

BOOL COptionPath::OnInitDialog() {
  m_list.SubclassDlgItem(IDC_OPT_FOLDERS, this);
  COptionPage::OnInitDialog();
  // The folder column lines up with the static above it.
  CWnd* pColumn = GetDlgItem(IDC_OPT_FOLDER_COLUMN);
  if (pColumn != NULL) {
    CRect rcColumn, rcList;
    pColumn->GetWindowRect(&rcColumn);
    m_list.GetWindowRect(&rcList);
    CRect rcUnits(0, 0, 4, 8);
    MapDialogRect(&rcUnits);
    // List box tab stops are measured in dialog units, not pixels. MapDialogRect turns 4 units
    // into pixels; if that gives 6, an offset of 150 pixels becomes 150 * 4 / 6 = 100 units.
    int nTab = ::MulDiv(rcColumn.left - rcList.left, 4, rcUnits.Width() > 0 ? rcUnits.Width() : 6);
    m_list.SendMessage(LB_SETTABSTOPS, 1, (LPARAM)&nTab);
    // A list box does not measure its rows, so the scroll width for long folders is set by hand.
    m_list.SetHorizontalExtent(rcList.Width() * 3);
  }
  BOOL bLibrary = s_pfnLibraryInstalled != NULL && s_pfnLibraryInstalled();
  for (int nGroup = 0; nGroup < GROUP_COUNT; nGroup++) {
    if (nGroup == GROUP_LIBRARY && !bLibrary) continue;
    int nRow = m_list.AddString(RowText(nGroup, GetDefaultFolder(nGroup)));
    m_list.SetItemData(nRow, (DWORD_PTR)nGroup);
  }
  m_list.SetCurSel(0);
  return TRUE;
}

void COptionPath::DoDataExchange(CDataExchange* pDX) {
  COptionPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_OPT_SUPPORT_URL, m_strSupportUrl);
}

void COptionPath::OnEditFolder() {
  int nRow = m_list.GetCurSel();
  if (nRow < 0) return;
  int nGroup = (int)m_list.GetItemData(nRow);
  if (nGroup < 0 || nGroup >= GROUP_COUNT || s_pfnBrowse == NULL) return;
  // A folder picked earlier in this sheet wins over the stored one, which does not change before
  // Apply.
  CString strFolder = m_folders[nGroup].IsEmpty() ? GetDefaultFolder(nGroup) : m_folders[nGroup];
  CString strFormat, strTitle;
  strFormat.LoadString(IDS_OPT_FOLDER_BROWSE_TITLE);
  strTitle.Format(strFormat, (LPCSTR)GetFolderKindName(nGroup));
  if (s_pfnBrowse(this, strTitle, strFolder) != IDOK) return;
  m_folders[nGroup] = strFolder;
  // A list box cannot change a row's text in place, so the row is deleted and inserted again. Its
  // item data and the selection are lost with it and must be set anew.
  m_list.SetRedraw(FALSE);
  m_list.DeleteString(nRow);
  nRow = m_list.InsertString(nRow, RowText(nGroup, strFolder));
  m_list.SetItemData(nRow, (DWORD_PTR)nGroup);
  m_list.SetCurSel(nRow);
  m_list.SetRedraw(TRUE);
  m_list.Invalidate();
}

void COptionPath::Apply() {
  CWinApp* pApp = AfxGetApp();
  for (int nGroup = 0; nGroup < GROUP_COUNT; nGroup++) {
    if (m_folders[nGroup].IsEmpty()) continue;
    // Groups up to NF_LAYOUTPARTS are written under "Path" with their kind name as the key; the
    // later ones go through SetNamedFolder.
    if (nGroup <= NF_LAYOUTPARTS) {
      if (pApp != NULL) pApp->WriteProfileString("Path", GetFolderKindName(nGroup), m_folders[nGroup]);
    } else {
      SetNamedFolder(nGroup, m_folders[nGroup]);
    }
  }
  if (pApp != NULL) pApp->WriteProfileString("Path", "URL", m_strSupportUrl);
}
