/*
 * Two option pages that work on the library document: one lists its three folders and lets the
 * user choose others, the other purges stale rows from the index. The folder page copies the paths
 * when it opens; a folder chosen later goes into the page's members and list, not into the
 * document.
 */
#include "library/ui/OptionPages.h"

#include "library/data/ContMgrDoc.h"
#include "library/ui/ContMgrView.h"
#include "library/ui/LibAccess.h"
#include "platform/common/FolderBrowser.h"
#include "platform/wxlibres/ids_options.h"

namespace {

// Falls back to the active document, which may be NULL too, so callers test the result.
CContMgrDoc* OptionsDoc() {
  CContMgrDoc* pDoc = GetContMgrDoc();
  return pDoc != NULL ? pDoc : CContMgrDoc::GetActive();
}

}  // namespace

IMPLEMENT_DYNCREATE(CPageFldrSave, CPropertyPage)

BEGIN_MESSAGE_MAP(CPageFldrSave, CPropertyPage)
ON_BN_CLICKED(IDC_LIB_CHANGE_FOLDER, OnChangeFolder)
END_MESSAGE_MAP()

CPageFldrSave::CPageFldrSave() : CPropertyPage(IDD_LIB_PAGE_FOLDERS) {}

void CPageFldrSave::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_LIB_FOLDER_LIST, m_list);
}

// Without a document the three path members keep their values, and the rows show those.
BOOL CPageFldrSave::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // The folders as the document holds them, not the profile's raw values.
  if (CContMgrDoc* pDoc = OptionsDoc()) {
    m_strBaseFolder = pDoc->GetBaseFolderPath();
    m_strContentsFolder = pDoc->GetContentsFolderPath();
    m_strTransferFolder = pDoc->GetTransferFolderPath();
  }
  m_list.ModifyStyle(0, LVS_SINGLESEL);
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  m_list.InsertColumn(0, LibString(IDS_LIB_FOLDERS_KIND), LVCFMT_LEFT, 200);
  m_list.InsertColumn(1, LibString(IDS_LIB_FOLDERS_PATH), LVCFMT_LEFT, 500);
  const UINT names[] = {IDS_LIB_FOLDER_BASE, IDS_LIB_FOLDER_CONTENTS, IDS_LIB_FOLDER_TRANSFER};
  // The order has to match the names above and the array in SetRowFolder, since the row number is
  // the index into each: row 1 is the contents folder.
  const CString* paths[] = {&m_strBaseFolder, &m_strContentsFolder, &m_strTransferFolder};
  for (int i = 0; i < 3; ++i) {
    m_list.InsertItem(i, LibString(names[i]));
    m_list.SetItemText(i, 1, *paths[i]);
  }
  m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  return TRUE;
}

void CPageFldrSave::SetRowFolder(int nRow, const CString& strPath) {
  CString* paths[] = {&m_strBaseFolder, &m_strContentsFolder, &m_strTransferFolder};
  if (nRow < 0 || nRow > 2) return;
  *paths[nRow] = strPath;
  // Before the page's window exists there is no list control, and only the member is set.
  if (m_list.GetSafeHwnd() != NULL) m_list.SetItemText(nRow, 1, strPath);
}

void CPageFldrSave::OnChangeFolder() {
  int nRow = m_list.GetNextItem(-1, LVNI_SELECTED);
  // GetNextItem returns -1 when no row is selected.
  if (nRow < 0 || nRow > 2) return;
  CFolderBrowser browser(this, IDS_LIB_BROWSE_SAVE_FOLDER);
  browser.SetPath(m_list.GetItemText(nRow, 1));
  // Cancelling the browser or getting an empty path leaves the row as it was.
  if (browser.Browse() == IDOK && !browser.GetPath().IsEmpty()) SetRowFolder(nRow, browser.GetPath());
}

IMPLEMENT_DYNCREATE(CPageOptimize, CPropertyPage)

BEGIN_MESSAGE_MAP(CPageOptimize, CPropertyPage)
ON_BN_CLICKED(IDC_LIB_OPTIMIZE, OnOptimize)
END_MESSAGE_MAP()

CPageOptimize::CPageOptimize() : CPropertyPage(IDD_LIB_PAGE_OPTIMIZE) {}

BOOL CPageOptimize::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  return TRUE;
}

void CPageOptimize::OnOptimize() {
  if (AfxMessageBox(IDS_LIB_OPTIMIZE_ASK, MB_OKCANCEL) != IDOK) return;
  CContMgrDoc* pDoc = OptionsDoc();
  if (pDoc == NULL) return;
  pDoc->PurgeAllStaleRows();
  // The list may still show rows that were just purged, so it is refreshed if there is one.
  if (CContMgrView* pList = GetContMgrView()) pList->RefreshList(-1, TRUE, FALSE);
}
