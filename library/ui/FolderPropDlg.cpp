/*
 * Shows one folder node's name, location, icon and counts, and renames the folder on OK.
 * OnInitDialog fills the controls once from the node and the contents document. IsNameEditable
 * makes the decision that both the read-only state of the name box and OnOK follow. OnOK hands the
 * entered name to the document's RenameFolder, and the dialog stays open while the document
 * refuses it.
 */
#include "library/ui/FolderPropDlg.h"

#include "library/data/ContMgrDoc.h"
#include "library/ui/FolderView.h"
#include "library/ui/LibAccess.h"
#include "platform/wxlibres/ids_views.h"
#include "platform/wxlibres/resource.h"

namespace {

CContMgrDoc* PropDialogDoc() {
  CContMgrDoc* pDoc = GetContMgrDoc();
  return pDoc != NULL ? pDoc : CContMgrDoc::GetActive();
}

}  // namespace

CFolderPropDlg::CFolderPropDlg(CFolderNode* pNode, int nImage, CWnd* pParent)
    : CDialog(IDD_LIB_FOLDER_PROP, pParent), m_nImage(nImage), m_pNode(pNode) {}

CFolderPropDlg::~CFolderPropDlg() {
  if (m_hIcon != NULL) ::DestroyIcon(m_hIcon);
}

BOOL CFolderPropDlg::IsNameEditable(CFolderNode* pNode) {
  CContMgrDoc* pDoc = PropDialogDoc();
  if (pDoc == NULL || pNode == NULL) return FALSE;
  // The fixed nodes are recognised by address, not by name, so a user's folder with a similar name
  // is not caught by this list. Folders that exist once per printer are tested by the document's
  // own predicates below.
  CFolderNode* const kFixed[] = {pDoc->GetLibraryRoot(),   pDoc->GetUnclassifiedFolder(), pDoc->GetFilterRoot(),
                                 pDoc->GetLabelFilter(),   pDoc->GetCsvFilter(),          pDoc->GetPictureFilter(),
                                 pDoc->GetDeletedFolder(), pDoc->GetFindFolder(),         pDoc->GetTransferRoot(),
                                 pDoc->GetPrinterFolder()};
  for (CFolderNode* pFixed : kFixed)
    if (pNode == pFixed) return FALSE;
  if (pDoc->IsPcFolder(pNode) || pDoc->IsConfigFolder(pNode) || pDoc->IsBackupFolder(pNode)) return FALSE;
  return pDoc->GetFolderKind(pNode) != FOLDER_DELETED;
}

void CFolderPropDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_LIB_PROP_ICON, m_icon);
  DDX_Control(pDX, IDC_LIB_PROP_NAME, m_nameEdit);
  DDX_Text(pDX, IDC_LIB_PROP_FILES, m_strFiles);
  DDX_Text(pDX, IDC_LIB_PROP_FOLDERS, m_strFolders);
  DDX_Text(pDX, IDC_LIB_PROP_LOCATION, m_strLocation);
}

BOOL CFolderPropDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CContMgrDoc* pDoc = PropDialogDoc();
  m_nameEdit.LimitText(64);
  m_strName = m_pNode != NULL ? CFolderView::GetDisplayName(m_pNode->m_strName) : CString();
  m_nameEdit.SetWindowText(m_strName);
  m_bNameEditable = IsNameEditable(m_pNode);
  m_nameEdit.SetReadOnly(!m_bNameEditable);
  m_strLocation = CFolderView::GetDisplayPath(CContMgrDoc::GetFolderPath(m_pNode));

  if (m_images.Create(32, 32, ILC_COLOR16 | ILC_MASK, 15, 0)) {
    CBitmap bitmap;
    if (bitmap.LoadBitmap(IDB_LIB_FOLDER_IMAGES_LARGE)) m_images.Add(&bitmap, RGB(255, 0, 255));
    // ExtractIcon makes a new icon that the dialog owns. It has to live as long as the static
    // control shows it, so only the destructor destroys it.
    m_hIcon = m_images.ExtractIcon(m_nImage);
    if (m_hIcon != NULL) m_icon.SetIcon(m_hIcon);
  }

  CString strTitle;
  strTitle.Format(IDS_LIB_FOLDER_PROP_TITLE, (LPCTSTR)m_strName);
  SetWindowText(strTitle);

  // The filter root counts as 3 folders, for its label, CSV and picture filters, whatever its node
  // holds.
  const int nFolders = pDoc != NULL && m_pNode == pDoc->GetFilterRoot() ? 3 : CContMgrDoc::CountSubfolders(m_pNode);
  const int nFiles = pDoc != NULL ? pDoc->CountFolderFiles(m_pNode, TRUE) : 0;
  m_strFolders.Format("%d", nFolders);
  m_strFiles.Format("%d", nFiles);
  // Copies the three strings into their controls, so it has to follow the last Format.
  UpdateData(FALSE);
  return TRUE;
}

void CFolderPropDlg::OnOK() {
  if (!m_bNameEditable) {
    EndDialog(IDOK);
    return;
  }
  CString strText;
  m_nameEdit.GetWindowText(strText);
  // The trimmed copy serves only the test for an empty name. Three blanks are refused here, while
  // " Jobs" goes to the document with its leading blank.
  CString strTrimmed = strText;
  strTrimmed.TrimLeft();
  if (strTrimmed.IsEmpty()) {
    AfxMessageBox(IDS_LIB_FOLDER_EXISTS, MB_ICONERROR);
    return;
  }
  CContMgrDoc* pDoc = PropDialogDoc();
  // The document shows message 3014 itself when it refuses the name.
  if (pDoc == NULL || !pDoc->RenameFolder(m_pNode, strText, FALSE, TRUE)) return;
  m_strName = strText;
  EndDialog(IDOK);
}
