/*
 * Shows the clip-art gallery as a property page with a category combo, a grid of pictures and
 * buttons to add, remove and manage categories. Categories are scanned from the clip-art folder,
 * and from a disc folder where configured, then loaded when first looked up by title. The selected
 * category is held by title because a refresh frees the category objects and builds new ones. An
 * object's entry is located before the page has a window and is carried over to the first refresh
 * as a title and an index. In register mode the grid is inactive, and OK files the object's
 * picture in the chosen category.
 */
#include "editor/objects/image/ClipartPage.h"

#include "editor/imaging/ImageLoader.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/objects/image/ClipShape.h"
#include "editor/objects/image/ClipartCategoryDlg.h"
#include "editor/objects/image/ClipartObj.h"
#include "editor/objects/image/PicturePage.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/ProfileUtil.h"
#include "platform/wxres42/resource.h"

namespace {

const ICON_BUTTON_ENTRY kClipartButtons[] = {{IDC_CLIPART_ADD, 2, 1}, {IDC_CLIPART_REMOVE, 3, 1}};

// Writes strPath only when a folder was chosen.
int BrowseWithShell(CWnd* pOwner, UINT nTitleId, CString& strPath) {
  CFolderBrowser browser(pOwner, nTitleId);
  if (browser.Browse() != IDOK) return IDCANCEL;
  strPath = browser.GetPath();
  return IDOK;
}

// Appends the chosen files to paths and returns their number, 0 on cancel. The dialog returns the
// whole selection in one buffer, so a large one is supplied; a selection that does not fit makes
// DoModal fail and also gives 0.
int ChooseWithDialog(CWnd* pOwner, CStringList& paths) {
  CString strFilter = CImageObj::BuildPictureFilter();
  CFileDialog dlg(TRUE, NULL, NULL, 0x81206, strFilter, pOwner);
  const int kBuffer = 32768;
  CString strBuffer;
  dlg.m_ofn.lpstrFile = strBuffer.GetBuffer(kBuffer);
  // The dialog reads this buffer as the initial file name, so it must start out as an empty
  // string.
  dlg.m_ofn.lpstrFile[0] = 0;
  dlg.m_ofn.nMaxFile = kBuffer;
  INT_PTR nResult = dlg.DoModal();
  int n = 0;
  if (nResult == IDOK) {
    for (POSITION pos = dlg.GetStartPosition(); pos != NULL;) {
      CString s = dlg.GetNextPathName(pos);
      if (s.IsEmpty()) continue;
      paths.AddTail(s);
      ++n;
    }
  }
  // Released only now, since GetNextPathName reads the names from this buffer. The length 0
  // discards its contents.
  strBuffer.ReleaseBuffer(0);
  return n;
}

// Both pointers can be replaced through the setters below but are never null, so they are called
// without a check.
PFN_CLIPART_FOLDER_BROWSE g_pfnFolderBrowse = BrowseWithShell;
PFN_CLIPART_CHOOSE_FILES g_pfnChooseFiles = ChooseWithDialog;

// The picture page's register command: the page in register mode for the
// picture, alone in a modal sheet.
void RegisterPicture(CWnd* pParent, CBitmapObj* pPicture, LPCSTR lpszCaption) {
  CWxPropertySheet sheet(lpszCaption, pParent);
  CClipartPage page(CLIPART_MODE_REGISTER, pPicture);
  sheet.AddPage(&page);
  sheet.DoModal();
}

// The gallery files pictures for the picture page from the start.
const PFN_CLIPART_REGISTER g_pfnPreviousRegister = SetClipartRegisterHandler(RegisterPicture);

CString UserValue(LPCSTR lpszKey) {
  CWinApp* pApp = AfxGetApp();
  return pApp != NULL ? pApp->GetProfileString(CLIPART_SECTION, lpszKey, "") : CString();
}

}  // namespace

// Returns the previous handler so that the caller can put it back. Passing NULL restores the
// built-in dialog.
PFN_CLIPART_FOLDER_BROWSE SetClipartFolderBrowseHandler(PFN_CLIPART_FOLDER_BROWSE pfn) {
  PFN_CLIPART_FOLDER_BROWSE pfnOld = g_pfnFolderBrowse;
  g_pfnFolderBrowse = pfn != NULL ? pfn : BrowseWithShell;
  return pfnOld;
}

PFN_CLIPART_CHOOSE_FILES SetClipartChooseFilesHandler(PFN_CLIPART_CHOOSE_FILES pfn) {
  PFN_CLIPART_CHOOSE_FILES pfnOld = g_pfnChooseFiles;
  g_pfnChooseFiles = pfn != NULL ? pfn : ChooseWithDialog;
  return pfnOld;
}

IMPLEMENT_DYNAMIC(CClipartPage, CPropertyPageHelp)

BEGIN_MESSAGE_MAP(CClipartPage, CPropertyPageHelp)
ON_BN_CLICKED(IDC_CLIPART_CATEGORIES, OnCategories)
ON_BN_CLICKED(IDC_CLIPART_ADD, OnAdd)
ON_CBN_SELCHANGE(IDC_CLIPART_CATEGORY, OnSelChangeCategory)
ON_BN_CLICKED(IDC_CLIPART_REMOVE, OnRemove)
ON_WM_DRAWITEM()
ON_CONTROL(LISTWND_SELCHANGE, IDC_CLIPART_LIST, OnSelChangeList)
ON_CONTROL(LISTWND_DBLCLK, IDC_CLIPART_LIST, OnDblClkList)
END_MESSAGE_MAP()

CClipartPage::CClipartPage(int nModeFlags, CImageObj* pObj)
    : CPropertyPageHelp(IDD_CLIPART_PAGE), m_nModeFlags(nModeFlags), m_pObj(pObj), m_bPreselect(0), m_nPreselect(0) {
  m_strFolder = GetPrivateProfileText(CLIPART_SECTION, "ClipArtFolderPath", "");
  m_strSelectedName = UserValue("SelectedCategoryName");
  // Kept apart from the working name so that OnCancel can go back to it.
  m_strNameAtOpen = m_strSelectedName;
}

// The category name is stored however the page was closed; on a cancel, OnCancel has already
// decided which name that is.
CClipartPage::~CClipartPage() {
  CWinApp* pApp = AfxGetApp();
  if (pApp != NULL) pApp->WriteProfileString(CLIPART_SECTION, "SelectedCategoryName", m_strSelectedName);
  ClearCategories();
}

void CClipartPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPageHelp::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_CLIPART_CATEGORY, m_combo);
}

BOOL CClipartPage::OnInitDialog() {
  CPropertyPageHelp::OnInitDialog();
  // The grid must exist before Refresh, which fills it.
  CreateListFromPlaceholder(&m_list, this, IDC_CLIPART_LIST);
  Refresh();
  if (IsRegisterMode()) {
    CWnd* pLabel = GetDlgItem(IDC_CLIPART_LIST_LABEL);
    if (pLabel != NULL) pLabel->EnableWindow(FALSE);
    // Posted rather than sent, so the list drops down after the dialog has finished initializing.
    m_combo.PostMessage(CB_SHOWDROPDOWN, TRUE, 0);
  }
  m_buttons.Create(this, kClipartButtons, 2, IDB_PICT_BUTTONS, 6);
  return TRUE;
}

void CClipartPage::CancelSheet() {
  CPropertyPageHelp::OnCancel();
  CWnd* pSheet = GetParent();
  // Posted so that the sheet closes after the current handler has returned, as this can be called
  // from within OnInitDialog.
  if (pSheet != NULL) pSheet->PostMessage(PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
}

// ---------------------------------------------------------------------------
// Categories

void CClipartPage::ClearCategories() { DeleteClipartCategories(m_categories); }

// Makes sure there is a clip-art folder, scans it and carries out a pending installation of
// picture folders. It returns 0 if the page cannot go on. The caller clears the old categories
// first, since scanning adds to the list.
int CClipartPage::PrepareCategories() {
  if (!FolderExists(m_strFolder)) {
    m_strFolder.Empty();
    m_strSelectedName.Empty();
    AfxMessageBox(IDS_CLIPART_NO_FOLDER, MB_OK);
    if (!BrowseClipartFolder()) return 0;
  }
  ScanCategories();
  CWinApp* pApp = AfxGetApp();
  // A value above 0 is the number of folders waiting to be installed. It is set to -1 afterwards,
  // so the installation runs once.
  int n = pApp != NULL ? (int)pApp->GetProfileInt(CLIPART_SECTION, "FileBaseInstalledFlag", -1) : -1;
  if (n <= 0) return 1;
  // The dialog is not shown here; it lends its installation code. It is given the scanned
  // categories so that new titles and file names can avoid the existing ones.
  CClipartCategoryDlg dlg(this, &m_categories, m_strSelectedName);
  int nInstalled = dlg.InstallFileBases(n);
  pApp->WriteProfileInt(CLIPART_SECTION, "FileBaseInstalledFlag", -1);
  if (nInstalled == 0) return 0;
  // The installed categories were not added to m_categories, so the folders are scanned again to
  // bring them in.
  ClearCategories();
  ScanCategories();
  return 1;
}

void CClipartPage::ScanCategories() {
  ScanClipartFolder(m_strFolder, m_categories);
  // The disc folder is scanned too unless InstallFlag is exactly "YES"; a missing flag counts as
  // "NO".
  if (GetPrivateProfileText(CLIPART_SECTION, "InstallFlag", "NO") != "YES") {
    CString strDisc = GetPrivateProfileText(CLIPART_SECTION, "CDROM_Folder", "");
    if (!strDisc.IsEmpty() && FolderExists(strDisc)) ScanClipartFolder(strDisc, m_categories);
  }
}

BOOL CClipartPage::BrowseClipartFolder() {
  CString strPath;
  if (g_pfnFolderBrowse(AfxGetMainWnd(), IDS_CLIPART_FOLDER_TITLE, strPath) != IDOK || strPath.IsEmpty()) return FALSE;
  // The first three characters give the drive root: "D:\Art" becomes "D:\". A folder on a drive of
  // another type, such as a removable or network drive, is refused and not stored.
  if (::GetDriveTypeA(strPath.Left(3)) != DRIVE_FIXED) {
    m_strFolder.Empty();
    return FALSE;
  }
  m_strFolder = strPath;
  WritePrivateProfileText(CLIPART_SECTION, "ClipArtFolderPath", m_strFolder);
  return TRUE;
}

// Rebuilds categories, combo, grid and buttons from disk. All category objects are freed here, so
// a CClipartCategory pointer must not be kept across this call.
void CClipartPage::Refresh() {
  ClearCategories();
  if (!PrepareCategories()) {
    CancelSheet();
    return;
  }
  SortClipartCategories(m_categories);
  // LocateEntry worked on categories that have just been freed, so its result arrives as a title
  // and an index and is applied to the new objects. The flag is cleared so that later refreshes
  // leave the selection alone.
  if (m_bPreselect) {
    CClipartCategory* p = FindCategory(m_strSelectedName);
    if (p != NULL) p->m_nSelected = m_nPreselect;
    m_bPreselect = 0;
  }
  FillCategoryCombo();
  FillList(FindCategory(m_strSelectedName));
  UpdateRemoveButton();
  UpdateAddButton();
  UpdateCategoryButton();
}

void CClipartPage::FillCategoryCombo() {
  if (m_combo.m_hWnd == NULL) return;
  m_combo.ResetContent();
  for (POSITION pos = m_categories.GetHeadPosition(); pos != NULL;) {
    CClipartCategory* p = m_categories.GetNext(pos);
    // A picture cannot be registered in a disc category, so these are not offered in register
    // mode.
    if (IsRegisterMode() && p->m_nType == CLIPART_TYPE_DISC) continue;
    m_combo.AddString(p->m_strTitle);
  }
  CClipartCategory* pTaken = FindCategory(m_strSelectedName);
  // If the remembered title is gone or not offered, the first row of the combo becomes the
  // selected category.
  if ((pTaken == NULL || (IsRegisterMode() && pTaken->m_nType == CLIPART_TYPE_DISC)) && m_combo.GetCount() > 0) {
    m_combo.GetLBText(0, m_strSelectedName);
    pTaken = FindCategory(m_strSelectedName);
  }
  if (pTaken != NULL) m_combo.SelectString(-1, pTaken->m_strTitle);
}

// Finds a category by exact title and loads its entries before returning it, so callers can use
// its selection and count directly. The pointer is valid until the categories are cleared.
CClipartCategory* CClipartPage::FindCategory(LPCSTR lpszName) {
  for (POSITION pos = m_categories.GetHeadPosition(); pos != NULL;) {
    CClipartCategory* p = m_categories.GetNext(pos);
    if (p->m_strTitle == lpszName) {
      p->EnsureLoaded((m_nModeFlags & CLIPART_MODE_CONTENTS) != 0);
      return p;
    }
  }
  return NULL;
}

CClipartCategory* CClipartPage::GetSelectedCategory() { return FindCategory(m_strSelectedName); }

CString CClipartPage::GetSelectedEntry() {
  CClipartCategory* p = GetSelectedCategory();
  return p != NULL ? p->GetEntry(p->m_nSelected) : CString();
}

// ---------------------------------------------------------------------------
// The grid

void CClipartPage::FillList(CClipartCategory* pCategory) {
  if (pCategory == NULL || m_list.m_hWnd == NULL) {
    if (m_list.m_hWnd != NULL) {
      m_list.SetItemCount(0, 4, 3, TRUE);
      m_list.Invalidate();
    }
    ShowSelectedName();
    return;
  }
  // The item count is set first, because the selection and the texts below refer to items that
  // must already exist.
  m_list.SetItemCount(pCategory->m_nCount, 4, 3, TRUE);
  m_list.SetCurSel(pCategory->m_nSelected);
  for (int i = 0; i < pCategory->m_nCount; ++i)
    m_list.SetItemText(i, CClipartCategory::GetDisplayName(pCategory->GetEntry(i)));
  m_list.Invalidate();
  ShowSelectedName();
}

// Shows a note in register mode. Otherwise a library entry appears by its display name and a file
// entry just as it is stored.
void CClipartPage::ShowSelectedName() {
  if (m_hWnd == NULL) return;
  CString s;
  if (IsRegisterMode()) {
    s.LoadString(IDS_CLIPART_REGISTER_NOTE);
  } else {
    CString strEntry = GetSelectedEntry();
    s = IsContentsEntry(strEntry) ? CClipartCategory::GetDisplayName(strEntry) : strEntry;
  }
  SetDlgItemText(IDC_CLIPART_NAME, s);
}

// Splits a cell into a picture area and a label strip one fifth of its height. For a cell from 0
// to 100 the split lies at 100 - 100 / 5 = 80. Part 1 is the upper area made square, part 2 the
// label, part 3 the whole upper area; other values give an empty rectangle.
RECT CClipartPage::GetCellPartRect(const RECT& rcCell, int nPart) {
  RECT rc = {0, 0, 0, 0};
  int s = rcCell.bottom - (rcCell.bottom - rcCell.top) / 5;
  switch (nPart) {
    case 1:
      ::SetRect(&rc, rcCell.left, rcCell.top, rcCell.right, s);
      MakeRectSquare(&rc);
      break;
    case 2:
      ::SetRect(&rc, rcCell.left, s, rcCell.right, rcCell.bottom);
      break;
    case 3:
      ::SetRect(&rc, rcCell.left, rcCell.top, rcCell.right, s);
      break;
  }
  return rc;
}

// Dims a rectangle by combining it with a tiled pattern. The pattern is painted into a memory
// bitmap first and then merged with SRCAND: black pattern pixels turn the picture black, white
// ones leave it as it is.
void CClipartPage::DrawSelectionPattern(CDC* pDC, const RECT& rc) {
  int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
  if (cx <= 0 || cy <= 0) return;
  HBITMAP hPattern = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDB_CROP_DIM_AND));
  if (hPattern == NULL) return;
  CBitmap pattern;
  // From here the CBitmap owns the handle and deletes it on every way out.
  pattern.Attach(hPattern);
  CBrush brush;
  CDC mem;
  CBitmap bitmap;
  if (brush.CreatePatternBrush(&pattern) && mem.CreateCompatibleDC(pDC) && bitmap.CreateCompatibleBitmap(pDC, cx, cy)) {
    CBitmap* pOld = mem.SelectObject(&bitmap);
    RECT r = {0, 0, cx, cy};
    mem.FillRect(&r, &brush);
    pDC->BitBlt(rc.left, rc.top, cx, cy, &mem, 0, 0, SRCAND);
    mem.SelectObject(pOld);
  }
}

// Draws one grid cell: background, picture, label and, when selected, the dimming pattern. Other
// owner-drawn controls go to the base class. The cell is cleared even when the index has no entry.
void CClipartPage::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS) {
  if (nIDCtl != IDC_CLIPART_LIST) {
    CPropertyPageHelp::OnDrawItem(nIDCtl, lpDIS);
    return;
  }
  CDC* pDC = CDC::FromHandle(lpDIS->hDC);
  int i = (int)lpDIS->itemID;
  UINT nState = lpDIS->itemState;
  BOOL bRegister = IsRegisterMode();
  if (nState & ODS_SELECTED) ShowSelectedName();
  COLORREF crOldText = pDC->SetTextColor(::GetSysColor(bRegister ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
  COLORREF crOldBack = pDC->GetBkColor();
  pDC->FillSolidRect(&lpDIS->rcItem, ::GetSysColor(COLOR_WINDOW));
  CClipartCategory* pCategory = FindCategory(m_strSelectedName);
  if (pCategory != NULL && i >= 0 && i < pCategory->m_entries.GetSize()) {
    RECT rcCell = lpDIS->rcItem;
    ::InflateRect(&rcCell, -2, -2);
    RECT rcThumb = GetCellPartRect(rcCell, 1), rcLabel = GetCellPartRect(rcCell, 2);
    CString strEntry = pCategory->GetEntry(i);
    if (IsContentsEntry(strEntry)) {
      int nSet = LookupContentsSetId(strEntry);
      // An entry from an unknown set keeps its label but shows no picture.
      if (nSet >= 0) {
        CClipShape shape(nSet);
        shape.DrawColoured(pDC, GetContentsItemNumber(strEntry), rcThumb, 1, 0, RGB(0, 0, 0), RGB(255, 255, 255));
      }
    } else if (pCategory->m_images.GetSafeHandle() != NULL) {
      pCategory->m_images.Draw(pDC, pCategory->GetImageIndex(i), CPoint(rcThumb.left, rcThumb.top), ILD_NORMAL);
    }
    CString strText;
    m_list.GetItemText(i, strText);
    CFont* pFont = CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT));
    if (pFont->GetSafeHandle() == NULL) pFont = CFont::FromHandle((HFONT)::GetStockObject(ANSI_VAR_FONT));
    CFont* pOldFont = pDC->SelectObject(pFont);
    COLORREF crText = ::GetSysColor(bRegister ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
    COLORREF crBack = ::GetSysColor(COLOR_WINDOW);
    // The focused cell gets the highlight colours, a selected cell without focus the inactive
    // caption colours. Register mode uses grey or inactive colours throughout and does not mark
    // the selection.
    if (nState & ODS_FOCUS) {
      crText = ::GetSysColor(bRegister ? COLOR_INACTIVECAPTIONTEXT : COLOR_HIGHLIGHTTEXT);
      crBack = ::GetSysColor(bRegister ? COLOR_INACTIVECAPTION : COLOR_HIGHLIGHT);
    } else if (!bRegister && (nState & ODS_SELECTED)) {
      crText = ::GetSysColor(COLOR_INACTIVECAPTIONTEXT);
      crBack = ::GetSysColor(COLOR_INACTIVECAPTION);
    }
    COLORREF crPrevText = pDC->SetTextColor(crText);
    COLORREF crPrevBack = pDC->SetBkColor(crBack);
    // In opaque mode DrawText paints crBack behind the letters, which makes the label's highlight
    // visible.
    int nOldMode = pDC->SetBkMode(OPAQUE);
    pDC->DrawText(strText, &rcLabel, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    pDC->SetBkMode(nOldMode);
    pDC->SetTextColor(crPrevText);
    pDC->SetBkColor(crPrevBack);
    pDC->SelectObject(pOldFont);
    // Drawn last, since the pattern has to be merged with the finished picture.
    if (!bRegister && (nState & ODS_SELECTED)) DrawSelectionPattern(pDC, rcThumb);
  }
  pDC->SetTextColor(crOldText);
  pDC->SetBkColor(crOldBack);
}

void CClipartPage::OnSelChangeList() {
  if (IsRegisterMode()) return;
  int i = m_list.GetCurSel();
  // An index beyond the last item counts as no selection.
  if (i >= m_list.GetItemCount()) i = -1;
  CClipartCategory* p = GetSelectedCategory();
  if (p != NULL && i != p->m_nSelected) {
    p->m_nSelected = i;
    ShowSelectedName();
    UpdateRemoveButton();
  }
}

void CClipartPage::OnDblClkList() {
  if (IsRegisterMode()) return;
  CClipartCategory* p = GetSelectedCategory();
  if (p == NULL || p->m_nSelected < 0) return;
  // OnOK is called directly because EndDialog closes the sheet without running the page's OK
  // handling.
  OnOK();
  CPropertySheet* pSheet = DYNAMIC_DOWNCAST(CPropertySheet, GetParent());
  if (pSheet != NULL) pSheet->EndDialog(IDOK);
}

void CClipartPage::OnSelChangeCategory() {
  int n = m_combo.GetCurSel();
  if (n < 0) return;
  m_combo.GetLBText(n, m_strSelectedName);
  FillList(FindCategory(m_strSelectedName));
  UpdateRemoveButton();
  UpdateAddButton();
  UpdateCategoryButton();
}

// ---------------------------------------------------------------------------
// Buttons

void CClipartPage::UpdateRemoveButton() {
  CWnd* pButton = GetDlgItem(IDC_CLIPART_REMOVE);
  if (pButton == NULL) return;
  CClipartCategory* p = GetSelectedCategory();
  // Library entries cannot be removed, only pictures added as files. The entry is read last, once
  // the selection is known not to be negative.
  BOOL bOn = !IsRegisterMode() && p != NULL && p->m_nSelected >= 0 && p->IsIndexWritable() && p->m_nCount > 0 &&
             !IsContentsEntry(p->GetEntry(p->m_nSelected));
  pButton->EnableWindow(bOn);
}

void CClipartPage::UpdateAddButton() {
  CWnd* pButton = GetDlgItem(IDC_CLIPART_ADD);
  if (pButton == NULL) return;
  CClipartCategory* p = GetSelectedCategory();
  // The button needs mode 0, so it is also off in register mode, where OnOK does the adding.
  pButton->EnableWindow(m_nModeFlags == 0 && p != NULL && p->m_nType != CLIPART_TYPE_DISC && p->IsIndexWritable());
}

void CClipartPage::UpdateCategoryButton() {
  CWnd* pButton = GetDlgItem(IDC_CLIPART_CATEGORIES);
  if (pButton == NULL) return;
  CClipartCategory* p = GetSelectedCategory();
  pButton->EnableWindow(p != NULL && p->IsIndexWritable());
}

int CClipartPage::ChooseFiles(CStringList& paths) {
  int n = g_pfnChooseFiles(this, paths);
  if (n > 0 && m_hWnd != NULL) Invalidate();
  return n;
}

// Writes the object's picture into the Extend folder below the clip-art folder, creating that
// folder if needed. It returns the new path, or an empty string if the object is no bitmap or a
// step fails.
CString CClipartPage::SavePictureToExtendFolder() {
  CBitmapObj* pBitmap = DYNAMIC_DOWNCAST(CBitmapObj, m_pObj);
  int k = pBitmap != NULL ? pBitmap->GetImageKind() : -1;
  if (k < 0) return CString();
  const char* pszType = k == BMPOBJ_KIND_DIB ? "Bmp" : (k == BMPOBJ_KIND_PLACEABLE ? "Wmf" : (k == 3 ? "Emf" : "NULL"));
  const char* pszExt =
      k == BMPOBJ_KIND_DIB ? ".bmp" : (k == BMPOBJ_KIND_PLACEABLE ? ".wmf" : (k == 3 ? ".emf" : "NULL"));
  CString strFolder = m_strFolder + "\\" + "Extend";
  if (!FolderExists(strFolder)) {
    char szOld[MAX_PATH] = "";
    ::GetCurrentDirectoryA(MAX_PATH, szOld);
    if (!::SetCurrentDirectoryA(m_strFolder)) return CString();
    BOOL bMade = ::CreateDirectoryA("Extend", NULL);
    ::SetCurrentDirectoryA(szOld);
    if (!bMade) return CString();
  }
  CString strName;
  // Takes the first number whose file is missing or empty: with Bmp0.bmp and Bmp1.bmp in use, the
  // picture becomes Bmp2.bmp.
  for (int i = 0;; ++i) {
    strName.Format("%s\\%s%d%s", (LPCSTR)strFolder, pszType, i, pszExt);
    if (GetFileLength(strName) == 0) break;
  }
  if (!WriteDataFile(strName, pBitmap->GetImageData(), pBitmap->GetImageDataSize())) return CString();
  return strName;
}

// Adds pictures to the selected category: the object's own picture in register mode, otherwise
// files the user picks. Nothing changes if there is no picture or no category.
void CClipartPage::OnAdd() {
  CStringList paths;
  int n = 0;
  if (IsRegisterMode()) {
    CString s = SavePictureToExtendFolder();
    if (!s.IsEmpty()) {
      paths.AddTail(s);
      n = 1;
    }
  } else {
    n = ChooseFiles(paths);
  }
  CClipartCategory* p = GetSelectedCategory();
  if (paths.IsEmpty() || n == 0 || p == NULL) return;
  p->AddFiles(paths);
  // Selects the category's last entry after the addition.
  p->m_nSelected = p->m_nCount - 1;
  // The flag also tells OnCancel to leave this category's selection as it is.
  p->m_bModified = 1;
  UpdateRemoveButton();
  FillList(p);
}

void CClipartPage::OnRemove() {
  CClipartCategory* p = GetSelectedCategory();
  if (p == NULL || p->m_nSelected == -1) return;
  int nPos = p->m_nSelected;
  CString strAsk;
  strAsk.LoadString(IDS_CLIPART_DELETE_ASK);
  strAsk = "\"" + CClipartCategory::GetDisplayName(p->GetEntry(nPos)) + "\"" + strAsk;
  if (AfxMessageBox(strAsk, MB_OKCANCEL) == IDCANCEL) return;
  // The image goes first, while nPos still refers to the entry whose image index is needed.
  if (!p->m_images.Remove(p->GetImageIndex(nPos))) return;
  // The entry is still in the category at this point, so the count has to be reduced by one here.
  if (!p->RebuildImageList(p->CountFileEntries() - 1)) return;
  p->RemoveEntry(nPos);
  p->m_nCount -= 1;
  // Keeps the selection in range: removing the last of three entries moves it from 2 to 1, and
  // removing a sole entry leaves -1.
  if (p->m_nSelected >= p->m_nCount) p->m_nSelected = p->m_nCount - 1;
  UpdateRemoveButton();
  p->m_bModified = 1;
  FillList(p);
}

void CClipartPage::OnCategories() {
  CClipartCategoryDlg dlg(this, &m_categories, m_strSelectedName);
  dlg.DoModal();
  // The title is taken over however the dialog was closed, because its changes to m_categories
  // have already been made. Refresh then replaces the category objects.
  m_strSelectedName = dlg.m_strSelected;
  Refresh();
}

void CClipartPage::OnOK() {
  if (IsRegisterMode()) OnAdd();
  CPropertyPageHelp::OnOK();
}

// Goes back to the selections found on opening, except in modified categories, whose entries may
// have moved. The category name is restored only if no category was modified.
void CClipartPage::OnCancel() {
  BOOL bAnyModified = FALSE;
  for (POSITION pos = m_categories.GetHeadPosition(); pos != NULL;) {
    CClipartCategory* p = m_categories.GetNext(pos);
    if (p->m_bModified)
      bAnyModified = TRUE;
    else
      p->m_nSelected = p->m_nSelectedAtOpen;
  }
  if (!bAnyModified) m_strSelectedName = m_strNameAtOpen;
  CPropertyPageHelp::OnCancel();
}

// ---------------------------------------------------------------------------
// Objects

void CClipartPage::LocateEntry(LPCSTR lpszPath, LPCSTR lpszCategory) {
  ClearCategories();
  if (!PrepareCategories()) return;
  CString strPath(lpszPath != NULL ? lpszPath : ""), strCategory(lpszCategory != NULL ? lpszCategory : "");
  for (POSITION pos = m_categories.GetHeadPosition(); pos != NULL;) {
    CClipartCategory* p = m_categories.GetNext(pos);
    if (p->m_nCount <= 0) continue;
    p->Transfer(CLIPART_LOAD_FOR_LOOKUP);
    for (int i = 0; i < p->m_entries.GetSize(); ++i) {
      const CString& e = p->m_entries[i];
      if (e == strPath) {
        if (strCategory.IsEmpty() || strCategory == p->m_strTitle) {
          m_strSelectedName = p->m_strTitle;
          m_nPreselect = i;
          m_bPreselect = 1;
          return;
        }
      } else if (IsSameContentsItem(e, strPath)) {
        // An entry for the same library item is a fallback: it is noted, but the search goes on. A
        // later exact match replaces it, and so does a later fallback.
        m_strSelectedName = p->m_strTitle;
        m_nPreselect = i;
        m_bPreselect = 1;
      }
    }
  }
}

// Carries the choice between object and page. With bToPage set it locates the object's entry;
// otherwise it stores the selected entry in the object, which stays unchanged if nothing is
// selected.
void CClipartPage::ExchangeObject(CWxObj* pObj, BOOL bToPage, BOOL bNaturalSize) {
  CImageObj* pImage = DYNAMIC_DOWNCAST(CImageObj, pObj);
  if (pImage == NULL) return;
  if (bToPage) {
    CClipartObj* pClipart = DYNAMIC_DOWNCAST(CClipartObj, pObj);
    // Only a clip-art object remembers its category, which decides between categories that hold
    // the same entry.
    LocateEntry(pImage->GetSourcePath(), pClipart != NULL ? (LPCSTR)pClipart->m_strCategory : "");
    return;
  }
  CString strEntry = GetSelectedEntry();
  if (strEntry.IsEmpty()) return;
  pImage->SetSourcePath(strEntry);
  CClipartObj* pClipart = DYNAMIC_DOWNCAST(CClipartObj, pObj);
  if (pClipart != NULL) {
    if (IsContentsEntry(strEntry)) {
      pClipart->m_strCategory = m_strSelectedName;
      // Drops the id of the previous set, so that DrawShape looks up the set of the new entry.
      pClipart->m_nContentsSet = -1;
    }
    return;
  }
  CBitmapObj* pBitmap = DYNAMIC_DOWNCAST(CBitmapObj, pObj);
  // A library entry is drawn as a shape and names no image file, so there is nothing to load into
  // a bitmap object.
  if (pBitmap == NULL || IsContentsEntry(strEntry)) return;
  BYTE* pData = NULL;
  {
    CImageLoader loader(strEntry, TRUE);
    pData = loader.Load(TRUE);
  }
  pBitmap->FreeBuffers();
  pBitmap->ReplaceImageData(pData);
  pBitmap->SetSourcePath(strEntry);
  pBitmap->AfterImageLoaded(bNaturalSize, strEntry);
  // Without natural size the object keeps its present rectangle, and the new picture is fitted to
  // it.
  if (!bNaturalSize) {
    pBitmap->m_rcFull = pBitmap->m_rect;
    pBitmap->ResetImageRect();
  }
}
