// The auto-format wizard's sheet, its category and template pages.
#include "editor/options/FormWizard.h"

#include "editor/database/DBMerge.h"
#include "editor/document/DocModelSource.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/LayoutStyle.h"
#include "editor/document/SummaryInfo.h"
#include "editor/document/WeDoc.h"
#include "editor/ui/PathUtil.h"
#include "platform/wxres42/resource.h"

// ListFolder inserts this text for the "." entry, and OnWizardNext compares the remembered
// category with it to tell "the listed folder itself" from a subfolder name.
const char kFormFolderItem[] = "[ . ]";

// The function-local static outlives the sheet, so the category, template and box settings of one
// run are the starting values of the next. Callers get a reference and write straight into it.
AUTOFORMAT_WIZARD_STATE& GetAutoFormatWizardState() {
  static AUTOFORMAT_WIZARD_STATE s_state = {CString(), CString(), FALSE, FALSE, FALSE, FALSE};
  return s_state;
}

namespace {

const int kLabelFileKinds = LABELFILE_KIND_LABEL | LABELFILE_KIND_STYLE;

BOOL HoldsLabelFiles(LPCTSTR lpszFolder) {
  return CountMatchingFiles("*.lbl", lpszFolder) + CountMatchingFiles("*.mbl", lpszFolder) > 0;
}

BOOL HasSubfolder(LPCTSTR lpszFolder) {
  WIN32_FIND_DATAA fd;
  HANDLE hFind = ::FindFirstFileA(JoinPath(lpszFolder, "*.*"), &fd);
  if (hFind == INVALID_HANDLE_VALUE) return FALSE;
  BOOL bFound = FALSE;
  do {
    // "." and ".." carry the directory attribute as well; without this test they would count as
    // subfolders and OnWizardNext would descend into empty folders.
    if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && strcmp(fd.cFileName, ".") != 0 &&
        strcmp(fd.cFileName, "..") != 0)
      bFound = TRUE;
  } while (!bFound && ::FindNextFileA(hFind, &fd));
  ::FindClose(hFind);
  return bFound;
}

}  // namespace

// ---------------------------------------------------------------------------
// Page base

IMPLEMENT_DYNAMIC(CFormPropertyPage, CPropertyPageHelp)

CFormPropertySheet* CFormPropertyPage::GetSheet() const {
  // Gives NULL when there is no parent window or it is of another class, which is why the callers
  // test the result before they use it.
  CWnd* pParent = GetParent();
  return pParent != NULL ? DYNAMIC_DOWNCAST(CFormPropertySheet, pParent) : NULL;
}

void CFormPropertyPage::SetButtons(DWORD dwFlags) {
  CFormPropertySheet* pSheet = GetSheet();
  if (pSheet != NULL) pSheet->SetWizardButtons(dwFlags);
}

// ---------------------------------------------------------------------------
// Sheet

IMPLEMENT_DYNAMIC(CFormPropertySheet, CWxPropertySheet)

CFormPropertySheet::CFormPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CWxPropertySheet(pszCaption, pParentWnd, iSelectPage), m_pWorkDoc(NULL), m_pCurrentDoc(NULL) {
  CreateWorkDocument();
}

CFormPropertySheet::~CFormPropertySheet() {
  // After a successful hand-over the pointer is NULL and the document lives on in its own window;
  // only a work document still owned by the sheet is closed here.
  if (m_pWorkDoc != NULL) {
    m_pWorkDoc->OnCloseDocument();  // deletes it (no views)
    m_pWorkDoc = NULL;
  }
}

void CFormPropertySheet::CreateWorkDocument() {
  // The label the user was working on is remembered before the work document exists; the pages
  // take its texts and page layout from this pointer.
  m_pCurrentDoc = GetCurrentDoc();
  m_pWorkDoc = new CWeDoc;
  // With this flag set, OnCloseDocument also deletes the document; both the destructor and the
  // failure path of HandOver count on it.
  m_pWorkDoc->m_bAutoDelete = TRUE;
  m_pWorkDoc->OnNewDocument();
  m_text.m_pDocument = m_pWorkDoc;
}

int CFormPropertySheet::OpenTemplate(LPCTSTR lpszPath) {
  if (m_pWorkDoc == NULL || lpszPath == NULL) return 0;
  // Going Back and then Next with the same template gives -1, and the text page then keeps the
  // texts already typed. The comparison ignores case, as Windows file names do.
  if (m_strLoadedPath.CompareNoCase(lpszPath) == 0 && !IsReloadKeyDown()) return -1;
  m_pWorkDoc->DeleteContents();
  for (POSITION pos = m_pWorkDoc->GetStartPosition(); pos != NULL;) {
    // GetNextItem moves pos on before the item is removed and deleted, so the loop does not step
    // on from a freed item.
    CDocItem* pItem = m_pWorkDoc->GetNextItem(pos);
    m_pWorkDoc->RemoveItem(pItem);
    delete pItem;
  }
  // The last template's file stays open as the document's storage: let go
  // of it so that the same file can be read again.
  if (m_pWorkDoc->m_lpRootStg != NULL) {
    m_pWorkDoc->m_lpRootStg->Release();
    m_pWorkDoc->m_lpRootStg = NULL;
  }
  // Cleared before the open is tried: if it fails, the old path must not remain, or asking for the
  // earlier template again would return -1 although its contents are gone.
  m_strLoadedPath.Empty();
  if (!m_pWorkDoc->OpenFile(lpszPath, 0)) {
    // The failed read may have left partial contents, so the work document is started anew and
    // stays usable for another template.
    m_pWorkDoc->OnNewDocument();
    return 0;
  }
  m_pWorkDoc->ReselectFonts();
  if (m_pWorkDoc->GetSummaryInfo() != NULL) m_pWorkDoc->GetSummaryInfo()->SetTitle(GetFileBaseName(lpszPath));
  m_pWorkDoc->SaveToTempFile(NULL);
  // Without embedded items nothing reads the template's file again: let go
  // of it, so that the label made from it does not lock the template
  // against the next run of the wizard and the template list's previews.
  if (m_pWorkDoc->GetStartPosition() == NULL && m_pWorkDoc->m_lpRootStg != NULL) {
    m_pWorkDoc->m_lpRootStg->Release();
    m_pWorkDoc->m_lpRootStg = NULL;
  }
  m_strLoadedPath = lpszPath;
  return 1;
}

INT_PTR CFormPropertySheet::Run() {
  // The order of these calls is the order of the wizard's steps. The pages are members of the
  // sheet, so they outlive DoModal and their fields can still be read below.
  AddPage(&m_category);
  AddPage(&m_template);
  AddPage(&m_text);
  AddPage(&m_option);
  SetWizardMode();
  INT_PTR nResult = DoModal();
  if (nResult != ID_WIZFINISH) {
    m_category.DeleteImageList();
    CWxDoc* pDoc = GetCurrentDoc();
    // Only the label that was current when the sheet was built is touched, and only if it is still
    // current; comparing the pointers avoids using one whose document may have been closed.
    if (pDoc != NULL && pDoc == m_pCurrentDoc && pDoc->GetCurrentSheet() != NULL)
      pDoc->GetCurrentSheet()->GetPrintArea(0xC000021E);
    return nResult;
  }
  m_category.DeleteImageList();
  SetNamedFolder(NF_AUTOFORMAT, m_category.m_strFolder);
  // HandOver sets m_pWorkDoc to NULL, so the pointer is kept here for the steps that follow it.
  CWeDoc* pDoc = m_pWorkDoc;
  if (!HandOver()) return nResult;
  CLayoutSheet* pSheet = pDoc->GetCurrentSheet();
  // Set after the hand-over from the page's member, which OnWizardFinish has filled from the box.
  if (pSheet != NULL) pSheet->m_bInkPaper = m_option.m_bColorMode;
  pDoc->SetModifiedFlag(TRUE);
  // Posted, not sent: the command waits in the queue, so printing does not start inside this
  // function while the sheet is still being taken down.
  if (m_option.m_bPrint && AfxGetMainWnd() != NULL) AfxGetMainWnd()->PostMessage(WM_COMMAND, ID_FILE_PRINT);
  return nResult;
}

BOOL CFormPropertySheet::HandOver() {
  CWinApp* pApp = AfxGetApp();
  CDocTemplate* pTemplate = NULL;
  // Stops at the first document template whose filter extension is ".lbl", in either case.
  for (POSITION pos = pApp != NULL ? pApp->GetFirstDocTemplatePosition() : NULL; pos != NULL && !pTemplate;) {
    CDocTemplate* p = pApp->GetNextDocTemplate(pos);
    CString strExt;
    if (p->GetDocString(strExt, CDocTemplate::filterExt) && strExt.CompareNoCase(".lbl") == 0) pTemplate = p;
  }
  // m_pWorkDoc is still set on this path, so the sheet keeps the document and its destructor
  // closes it.
  if (pTemplate == NULL) return FALSE;
  CWeDoc* pDoc = m_pWorkDoc;
  m_pWorkDoc = NULL;  // the template owns it from here
  pTemplate->AddDocument(pDoc);
  CFrameWnd* pFrame = pTemplate->CreateNewFrame(pDoc, NULL);
  pTemplate->SetDefaultTitle(pDoc);
  // OnCloseDocument deletes the document here because m_bAutoDelete is set. The caller must not
  // use its copy of the pointer after FALSE, and Run returns at once.
  if (pFrame == NULL) {
    pDoc->OnCloseDocument();
    return FALSE;
  }
  CDBMerge* pMerge = pDoc->GetDatabaseLink();
  // A linked database is looked for only when the link has field sets and a path. The template's
  // path is passed along, and this happens before the views get their initial update.
  if (pMerge != NULL && !pMerge->HasNoFieldSets() && !pMerge->GetDatabasePath().IsEmpty()) {
    pDoc->LocateDatabaseFile(NULL, m_strLoadedPath);
    pFrame->ActivateFrame();
  }
  pTemplate->InitialUpdateFrame(pFrame, pDoc, TRUE);
  // One more untitled label, so that the next one gets a name of its own.
  if (CMultiDocTemplate* pMulti = DYNAMIC_DOWNCAST(CMultiDocTemplate, pTemplate)) pMulti->m_nUntitledCount++;
  return TRUE;
}

// The label-file list posts WM_WX_FILELIST_NOPREVIEW (0x470) to this sheet
// when a thumbnail cannot be made. The sheet leaves it unanswered on
// purpose: the template page's selection handling already keeps Next off
// for an item without a picture.

INT_PTR RunAutoFormatWizard() {
  CFormPropertySheet sheet("", NULL, 0);
  return sheet.Run();
}

// ---------------------------------------------------------------------------
// Category page

IMPLEMENT_DYNCREATE(CFormCategory, CFormPropertyPage)

BEGIN_MESSAGE_MAP(CFormCategory, CFormPropertyPage)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_FORM_LIST, OnItemChanged)
ON_NOTIFY(NM_DBLCLK, IDC_FORM_LIST, OnDblClk)
ON_NOTIFY(LVN_KEYDOWN, IDC_FORM_LIST, OnKeyDown)
ON_BN_CLICKED(IDC_FORM_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CFormCategory::CFormCategory() : CFormPropertyPage(IDD_FORM_CATEGORY), m_bTakeTexts(FALSE) {}

CFormCategory::~CFormCategory() { DeleteImageList(); }

// Called by ListFolder, by Run and by the destructor; the handle test lets the later calls find
// nothing to do.
void CFormCategory::DeleteImageList() {
  if (m_images.GetSafeHandle() != NULL) m_images.DeleteImageList();
}

BOOL CFormCategory::HasAutoFormatTexts(CWxDoc* pDoc) {
  CWxObjList* pList = pDoc != NULL ? pDoc->GetObjectList() : NULL;
  // Starting from NULL gives the first text, and each found text is the starting point for the
  // next; the first nonzero m_nKind ends the search.
  for (CWxObj* p = FindNextTextObject(pList, NULL); p != NULL; p = FindNextTextObject(pList, p))
    if (p->m_nKind != 0) return TRUE;
  return FALSE;
}

BOOL CFormCategory::OnInitDialog() {
  CFormPropertyPage::OnInitDialog();
  // The list must be attached before ListFolder is called, which returns without doing anything
  // while m_list has no window.
  m_list.SubclassDlgItem(IDC_FORM_LIST, this);
  CFormPropertySheet* pSheet = GetSheet();
  CWxDoc* pCurrent = pSheet != NULL ? pSheet->GetCurrentDocument() : NULL;
  CLayoutSheet* pLayout = pCurrent != NULL ? pCurrent->GetCurrentSheet() : NULL;
  if (pLayout != NULL && pLayout->IsStamp() && m_picture.LoadBitmap(IDB_FORM_STAMP)) {
    CWnd* pPicture = GetDlgItem(IDC_FORM_PICTURE);
    // The picture control uses the bitmap without taking it over, so the bitmap is held in a
    // member that lives as long as the page.
    if (pPicture != NULL) pPicture->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)m_picture.GetSafeHandle());
  }
  if (m_strFolder.IsEmpty() || !FolderExists(m_strFolder)) m_strFolder = GetDefaultFolder(NF_AUTOFORMAT);
  ListFolder();
  BOOL bEnable = HasAutoFormatTexts(pCurrent);
  CWnd* pBox = GetDlgItem(IDC_FORM_TAKETEXTS);
  if (pBox != NULL) pBox->EnableWindow(bEnable);
  m_bTakeTexts = bEnable && GetAutoFormatWizardState().bTakeTexts;
  // The base OnInitDialog has already copied the member to the box, before its value was worked
  // out here, so the box is set by hand.
  CheckDlgButton(IDC_FORM_TAKETEXTS, m_bTakeTexts ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

void CFormCategory::DoDataExchange(CDataExchange* pDX) {
  CFormPropertyPage::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_FORM_TAKETEXTS, m_bTakeTexts);
}

BOOL CFormCategory::OnSetActive() {
  SetButtons(PSWIZB_NEXT);
  return CFormPropertyPage::OnSetActive();
}

BOOL CFormCategory::OnKillActive() {
  // The base call reads the boxes into the members, so m_bTakeTexts is up to date only after it.
  if (!CFormPropertyPage::OnKillActive()) return FALSE;
  CWnd* pBox = GetDlgItem(IDC_FORM_TAKETEXTS);
  // A disabled box is not the user's choice. Leaving the state alone keeps the earlier setting for
  // a run that starts from a label with suitable texts.
  if (pBox != NULL && pBox->IsWindowEnabled()) GetAutoFormatWizardState().bTakeTexts = m_bTakeTexts;
  return TRUE;
}

// Works in up to two passes. The first searches inside the folder; the second runs only if that
// showed nothing, and searches for the folder itself. With "C:\Forms\Cards" empty, the last
// backslash is at 8, m_strFolder becomes "C:\Forms" and the one item is "Cards".
void CFormCategory::ListFolder() {
  if (m_list.GetSafeHwnd() == NULL) return;
  m_list.DeleteAllItems();
  DeleteImageList();
  m_images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 4);
  m_list.SetImageList(&m_images, LVSIL_SMALL);
  // Keeps the folder asked for, since the second pass moves m_strFolder up to the parent; item
  // paths are built from the moved one.
  CString strFolder = m_strFolder;
  int nShown = 0;
  for (int nPass = 0; nPass < 2 && nShown == 0; ++nPass) {
    CString strPattern = nPass == 0 ? JoinPath(strFolder, "*.*") : strFolder;
    if (nPass == 1) {
      // Nothing to choose in the folder: show it as the one item of its
      // parent.
      int nSlash = strFolder.ReverseFind('\\');
      if (nSlash <= 0) break;
      m_strFolder = strFolder.Left(nSlash);
    }
    WIN32_FIND_DATAA fd;
    HANDLE hFind = ::FindFirstFileA(strPattern, &fd);
    if (hFind == INVALID_HANDLE_VALUE) continue;
    do {
      // In a do-while loop, continue goes on to the loop condition, so FindNextFileA still fetches
      // the next entry.
      if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || strcmp(fd.cFileName, "..") == 0) continue;
      BOOL bSelf = strcmp(fd.cFileName, ".") == 0;
      if (bSelf && !HoldsLabelFiles(strFolder)) continue;
      CString strPath = bSelf ? strFolder : JoinPath(m_strFolder, fd.cFileName);
      SHFILEINFOA sfi = {};
      int nImage = -1;
      if (::SHGetFileInfoA(strPath, 0, &sfi, sizeof(sfi), SHGFI_ICON | SHGFI_SMALLICON) && sfi.hIcon != NULL) {
        // The image list stores its own copy and the shell leaves the icon to the caller, so it is
        // destroyed right after.
        nImage = m_images.Add(sfi.hIcon);
        ::DestroyIcon(sfi.hIcon);
      }
      m_list.InsertItem(nPass, bSelf ? kFormFolderItem : fd.cFileName, nImage < 0 ? 0 : nImage);
      ++nShown;
    } while (::FindNextFileA(hFind, &fd));
    ::FindClose(hFind);
  }
  // The remembered category is selected again if the new list has it; otherwise the first row is.
  int nSelect = 0;
  const CString& strName = GetAutoFormatWizardState().strCategory;
  for (int i = 0; i < m_list.GetItemCount(); ++i)
    if (m_list.GetItemText(i, 0).CompareNoCase(strName) == 0) {
      nSelect = i;
      break;
    }
  if (m_list.GetItemCount() > 0) {
    m_list.SetItemState(nSelect, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.EnsureVisible(nSelect, FALSE);
    // Stored directly as well, so that the state names a listed item without depending on a change
    // notification from the list.
    GetAutoFormatWizardState().strCategory = m_list.GetItemText(nSelect, 0);
  }
}

// Returning 0 moves on to the template page and -1 stays here. A folder with label files is
// accepted; one with only subfolders is opened in the list; one with neither brings a message.
// With "C:\Forms" listed and "Cards" selected, the target is "C:\Forms\Cards".
LRESULT CFormCategory::OnWizardNext() {
  UpdateData(TRUE);
  const CString& strName = GetAutoFormatWizardState().strCategory;
  m_strTargetFolder = strName.IsEmpty() || strName == kFormFolderItem ? m_strFolder : JoinPath(m_strFolder, strName);
  if (HoldsLabelFiles(m_strTargetFolder)) return 0;
  if (!HasSubfolder(m_strTargetFolder)) {
    AfxMessageBox(IDS_FORM_NO_TEMPLATES, MB_OK | MB_ICONINFORMATION);
    return -1;
  }
  m_strFolder = m_strTargetFolder;
  ListFolder();
  return -1;
}

void CFormCategory::OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult) {
  NMLISTVIEW* pNM = (NMLISTVIEW*)pNMHDR;
  // Losing the selection is also reported as a state change, so the new state is tested. An item
  // number of -1 means all rows and has no text to read.
  if ((pNM->uChanged & LVIF_STATE) && (pNM->uNewState & LVIS_SELECTED) && pNM->iItem >= 0)
    GetAutoFormatWizardState().strCategory = m_list.GetItemText(pNM->iItem, 0);
  *pResult = 0;
}

void CFormCategory::OnDblClk(NMHDR*, LRESULT* pResult) {
  CFormPropertySheet* pSheet = GetSheet();
  // Pressing the sheet's button sends the double-click through OnWizardNext, with the same checks
  // as a click on Next.
  if (pSheet != NULL) pSheet->PressButton(PSBTN_NEXT);
  *pResult = 0;
}

// Backspace lists the parent folder and F5 returns to the default one. A path without a backslash
// after its first character has no parent to show and is left alone.
void CFormCategory::OnKeyDown(NMHDR* pNMHDR, LRESULT* pResult) {
  WORD wKey = ((NMLVKEYDOWN*)pNMHDR)->wVKey;
  if (wKey == VK_BACK) {
    int nSlash = m_strFolder.ReverseFind('\\');
    if (nSlash > 0) {
      m_strFolder = m_strFolder.Left(nSlash);
      ListFolder();
    }
  } else if (wKey == VK_F5) {
    m_strFolder = GetDefaultFolder(NF_AUTOFORMAT);
    ListFolder();
  }
  *pResult = 0;
}

void CFormCategory::OnBrowse() {
  CFolderBrowser browser(this);
  browser.SetPath(m_strFolder);
  if (browser.Browse() != IDOK) return;
  m_strFolder = browser.GetPath();
  ListFolder();
}

// ---------------------------------------------------------------------------
// Template page

IMPLEMENT_DYNCREATE(CFormTemplate, CFormPropertyPage)

BEGIN_MESSAGE_MAP(CFormTemplate, CFormPropertyPage)
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CFormTemplate::CFormTemplate() : CFormPropertyPage(IDD_FORM_TEMPLATE) { m_list.m_nKind = LABELFILE_KIND_STYLE; }

BOOL CFormTemplate::OnInitDialog() {
  if (m_list.GetSafeHwnd() == NULL) CreateListFromPlaceholder(&m_list, this, IDC_FORM_FILELIST);
  return CFormPropertyPage::OnInitDialog();
}

BOOL CFormTemplate::OnSetActive() {
  CFormPropertySheet* pSheet = GetSheet();
  AUTOFORMAT_WIZARD_STATE& state = GetAutoFormatWizardState();
  SetDlgItemText(IDC_FORM_LIST, state.strCategory + " ");
  int n = 0;
  if (pSheet != NULL && m_list.GetSafeHwnd() != NULL) {
    // Loaded at each activation, because the user may have gone back and chosen another category.
    // The last template's name is passed in, or NULL when none is remembered.
    n = m_list.LoadFolder(pSheet->m_category.m_strTargetFolder, 3, 2,
                          state.strTemplate.IsEmpty() ? NULL : (LPCSTR)state.strTemplate);
    CString strName;
    // The text page builds its path from strTemplate, so the name must follow what the list has
    // selected in this folder.
    if (m_list.GetSelectedFile(strName) >= 0) state.strTemplate = strName;
    m_list.Invalidate(FALSE);
  }
  SetButtons(n > 0 ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK);
  return CFormPropertyPage::OnSetActive();
}

BOOL CFormTemplate::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_FORM_FILELIST && lParam != 0 && m_list.GetSafeHwnd() == (HWND)lParam) {
    int nSel = m_list.GetCurSel();
    // An item without a preview cannot be taken: Next is switched off, its name is not stored here
    // and a double-click on it does nothing.
    BOOL bValid = nSel >= 0 && nSel < m_list.GetItemCount() && m_list.HasPreview(nSel);
    if (bValid) {
      CString strName;
      m_list.GetSelectedFile(strName);
      GetAutoFormatWizardState().strTemplate = strName;
    }
    SetButtons(bValid ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK);
    CFormPropertySheet* pSheet = GetSheet();
    if (bValid && HIWORD(wParam) == LISTWND_DBLCLK && pSheet != NULL) pSheet->PressButton(PSBTN_NEXT);
    return TRUE;
  }
  return CFormPropertyPage::OnCommand(wParam, lParam);
}

void CFormTemplate::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS) {
  if (nIDCtl == IDC_FORM_FILELIST) {
    // Windows sends owner-draw requests to the parent window, so the page hands them back to the
    // list, which paints its own items.
    m_list.DrawItem(lpDIS);
    return;
  }
  CFormPropertyPage::OnDrawItem(nIDCtl, lpDIS);
}
