/*
 * Runs the contents list: it shows the records of m_items as rows, sorts them and keeps the
 * preview in step with the selection. Each row's item data is the position of its record in
 * m_items, so rows can be sorted while the records stay put. A refresh runs from RefreshList
 * through ShowStyle, which rebuilds columns and rows and then sorts. A selection change runs from
 * OnItemChanged to ShowItemInPreview, which sets m_nCurrent and the current strings that the
 * commands read. Column widths are kept in m_widths, loaded by the constructor and stored by the
 * destructor.
 */
#include "library/ui/ContMgrView.h"

#include <shellapi.h>
#include <stdio.h>

#include "library/data/ContMgrDoc.h"
#include "library/data/LibPathUtil.h"
#include "library/transfer/ConverterBinding.h"
#include "library/transfer/TransferMgr.h"
#include "library/ui/FolderNames.h"
#include "library/ui/FolderView.h"
#include "library/ui/ItemPages.h"
#include "library/ui/LibAccess.h"
#include "library/ui/PreView.h"
#include "platform/wxlibres/ids_app.h"
#include "platform/wxlibres/ids_views.h"

IMPLEMENT_DYNCREATE(CContMgrView, CListView)

BEGIN_MESSAGE_MAP(CContMgrView, CListView)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_NOTIFY_REFLECT(LVN_ITEMCHANGED, OnItemChanged)
ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
ON_NOTIFY_REFLECT(NM_DBLCLK, OnDblClk)
ON_NOTIFY_REFLECT(NM_CLICK, OnNothing)
ON_NOTIFY_REFLECT(LVN_BEGINDRAG, OnBeginDrag)
ON_NOTIFY_REFLECT(LVN_KEYDOWN, OnListKeyDown)
ON_WM_SYSKEYDOWN()
ON_NOTIFY_REFLECT(NM_RCLICK, OnRClick)
ON_WM_CONTEXTMENU()
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_COMMAND(ID_EDIT_CUT, OnEditCut)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopyCut)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCopyCut)
ON_COMMAND(ID_LIB_FOLDER_PROPERTIES, OnProperties)
ON_COMMAND(ID_LIB_ITEM_RENAME, OnRename)
ON_UPDATE_COMMAND_UI(ID_LIB_ITEM_RENAME, OnUpdateRename)
ON_COMMAND(ID_LIB_ITEM_DELETE, OnDelete)
ON_UPDATE_COMMAND_UI(ID_LIB_ITEM_DELETE, OnUpdateDelete)
ON_COMMAND(ID_LIB_SELECT_ALL, OnSelectAll)
ON_UPDATE_COMMAND_UI(ID_LIB_SELECT_ALL, OnUpdateSelectAll)
ON_COMMAND_RANGE(ID_LIB_KEY_FIRST, ID_LIB_KEY_LAST, OnAssignKey)
ON_UPDATE_COMMAND_UI_RANGE(ID_LIB_KEY_FIRST, ID_LIB_KEY_LAST, OnUpdateAssignKey)
ON_NOTIFY_REFLECT(LVN_BEGINLABELEDIT, OnBeginLabelEdit)
ON_NOTIFY_REFLECT(LVN_ENDLABELEDIT, OnEndLabelEdit)
ON_UPDATE_COMMAND_UI(ID_LIB_FOLDER_PROPERTIES, OnUpdateProperties)
END_MESSAGE_MAP()

namespace {

const char kListSection[] = "Layout Settings";

// The title indices of the two column layouts.
const int kLibraryColumns[] = {0, 1, 3, 4};
// SaveColumnWidths tells the layouts apart by their column count, so the two tables must keep
// different lengths. The lengths are repeated as 6 and 4 in SetupColumns and SortItems.
const int kTransferColumns[] = {5, 1, 2, 3, 6, 0};

// The one sort running on the main thread: its view and sort value.
struct SORT_CONTEXT {
  const CContMgrView* pView;
  // Title index plus one, negative for descending order; 0 makes all records compare equal.
  int nSort;
  std::vector<int> keyOrder;  // GetKeyOrder of each record, by position
};
SORT_CONTEXT* g_pSort = NULL;

}  // namespace

// The header is cleared as one block of bytes, while the strings own their buffers and must be
// emptied one by one. nFolderKey is the one number that starts at 1.
void CONTENTS_ITEM::Reset() {
  ZeroMemory(&header, sizeof(header));
  strFolderPath.Empty();
  strShownName.Empty();
  strFilePath.Empty();
  strUrl.Empty();
  strKeyword.Empty();
  strTitle.Empty();
  strSizeText.Empty();
  strTypeText.Empty();
  strDateText.Empty();
  strKeyText.Empty();
  dDate = 0;
  strPrintedText.Empty();
  nIndexKey = 0;
  nKeyNumber = 0;
  nSizeValue = 0;
  nFolderKey = 1;
}

// Construction and settings

CContMgrView::CContMgrView() {
  // Set before ReadWidths, so a slot without a stored width keeps 120.
  for (int& w : m_widths) w = 120;
  LoadSystemImageLists();
  ReadWidths();
}

CContMgrView::~CContMgrView() {
  // The style goes under the name of the side being shown, which OnCreate reads back, so the
  // library and transfer sides each keep their own style.
  CWinApp* pApp = AfxGetApp();
  if (pApp != NULL)
    pApp->WriteProfileInt(kListSection, IsTransferSideShown() ? "TrnViewStyle" : "LibViewStyle", m_wStyle);
  // The system's image lists are shared by the whole process.
  m_smallSystem.Detach();
  m_largeSystem.Detach();
  m_thumbnails.DeleteImageList();
  // By now OnDestroy has copied the last widths from the list into m_widths.
  WriteWidths();
}

void CContMgrView::ReadWidths() {
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) return;
  const CString strValue = pApp->GetProfileString(kListSection, "ViewColumnWidth", "");
  int w[WIDTH_SLOTS];
  // With nothing stored the string is empty, sscanf returns -1 and no slot changes. A stored value
  // of 100,80 gives n = 2, so slots 0 and 1 are replaced and the others keep their default.
  const int n = sscanf(strValue, "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", &w[0], &w[1], &w[2], &w[3], &w[4], &w[5], &w[6],
                       &w[7], &w[8], &w[9], &w[10]);
  for (int i = 0; i < n && i < WIDTH_SLOTS; i++) m_widths[i] = w[i];
}

void CContMgrView::WriteWidths() {
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) return;
  CString strValue;
  // The slots are written in the order in which ReadWidths scans them.
  strValue.Format("%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", m_widths[0], m_widths[1], m_widths[2], m_widths[3], m_widths[4],
                  m_widths[5], m_widths[6], m_widths[7], m_widths[8], m_widths[9], m_widths[10]);
  pApp->WriteProfileString(kListSection, "ViewColumnWidth", strValue);
}

void CContMgrView::LoadSystemImageLists() {
  SHFILEINFOA sfi = {};
  // With SHGFI_SYSICONINDEX the return value is the handle of the system image list itself; the
  // path only has to be one the shell can look up.
  HIMAGELIST hSmall = (HIMAGELIST)::SHGetFileInfoA("C:\\", 0, &sfi, sizeof(sfi), SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
  HIMAGELIST hLarge = (HIMAGELIST)::SHGetFileInfoA("C:\\", 0, &sfi, sizeof(sfi), SHGFI_SYSICONINDEX | SHGFI_ICON);
  // SHGFI_ICON in the second call also hands over an icon that the caller must destroy. Only the
  // list handle is needed here.
  if (sfi.hIcon != NULL) ::DestroyIcon(sfi.hIcon);
  if (hSmall != NULL) m_smallSystem.Attach(hSmall);
  if (hLarge != NULL) m_largeSystem.Attach(hLarge);
  static const UINT kIcons[3] = {IDI_LIB_TEMPLATE, IDI_LIB_MESSAGE_LIST, IDI_LIB_PRINTER_DATA};
  for (int i = 0; i < 3; i++) {
    HICON hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kIcons[i]));
    if (hIcon == NULL) continue;
    // ImageList_AddIcon copies the image and returns its index. The small and large lists can give
    // different indices, so each is remembered separately.
    if (hSmall != NULL) m_nSmallIcons[i] = ImageList_AddIcon(hSmall, hIcon);
    if (hLarge != NULL) m_nLargeIcons[i] = ImageList_AddIcon(hLarge, hIcon);
  }
}

BOOL CContMgrView::PreCreateWindow(CREATESTRUCT& cs) {
  // LVS_SHAREIMAGELISTS keeps the control from destroying its image lists when it goes away; the
  // system's lists are used by others too.
  cs.style |= WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS;
  return CListView::PreCreateWindow(cs);
}

int CContMgrView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CListView::OnCreate(lpCreateStruct) == -1) return -1;
  CWinApp* pApp = AfxGetApp();
  const BOOL bTransfer = IsTransferSideShown();
  // With nothing stored, the transfer side starts in details and the library side in thumbnails.
  const UINT nStyle = pApp != NULL ? pApp->GetProfileInt(kListSection, bTransfer ? "TrnViewStyle" : "LibViewStyle",
                                                         bTransfer ? CONTENTS_STYLE_DETAILS : CONTENTS_STYLE_THUMBNAILS)
                                   : CONTENTS_STYLE_THUMBNAILS;
  // The value is unsigned, so a negative number in the profile turns into a large one and falls
  // back to thumbnails like anything else out of range.
  m_wStyle = nStyle <= CONTENTS_STYLE_DETAILS ? (WORD)nStyle : (WORD)CONTENTS_STYLE_THUMBNAILS;
  // Returning -1 makes the creation of the window fail.
  if (!m_dropTarget.Register(this)) return -1;
  return 0;
}

void CContMgrView::OnInitialUpdate() {
  CListView::OnInitialUpdate();
  ModifyStyle(LVS_TYPEMASK, LVS_ICON | LVS_EDITLABELS | LVS_SHOWSELALWAYS);
  CListCtrl& list = GetListCtrl();
  list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  // RefreshList returns at once while this is FALSE, so it must be set before the first call.
  m_bReady = TRUE;
  RefreshList(0, FALSE, TRUE);
}

void CContMgrView::OnUpdate(CView* pSender, LPARAM lHint, CObject*) {
  CFolderView* pTree = GetFolderView();
  // Only an update sent by the folder tree refills the list; a NULL sender is ignored. Nothing is
  // selected afterwards, and a hint of 0 also drops the sort direction.
  if (pSender != NULL && pSender == pTree) RefreshList(-1, TRUE, lHint == 0);
}

void CContMgrView::OnDestroy() {
  CListView::OnDestroy();
  // While WM_DESTROY is handled the list and its header still exist, so this is the last chance to
  // read the column widths.
  SaveColumnWidths();
}

// Falls back to the global document when the view is attached to none or to one of another class.
CContMgrDoc* CContMgrView::Doc() const {
  CDocument* pDoc = CView::GetDocument();
  if (pDoc != NULL && pDoc->IsKindOf(RUNTIME_CLASS(CContMgrDoc))) return static_cast<CContMgrDoc*>(pDoc);
  return GetContMgrDoc();
}

// Listing and display

BOOL CContMgrView::RefreshList(int nSelect, BOOL bSaveWidths, BOOL bResetSort) {
  // nSelect is the row to select, -1 for none or -2 for all of them.
  if (!m_bReady || GetSafeHwnd() == NULL) return FALSE;
  CWaitCursor wait;
  if (bResetSort) m_nSortDirection = 0;
  CFolderView* pTree = GetFolderView();
  if (pTree == NULL) return FALSE;
  CListCtrl& list = GetListCtrl();
  // Drawing stays off while columns and rows are rebuilt, which avoids flicker. A return added
  // between here and the matching call would leave the list frozen.
  SendMessage(WM_SETREDRAW, FALSE, 0);
  ShowStyle(m_wStyle, bSaveWidths);
  GetLibViewHost().UpdateFolderMenus();
  if (nSelect >= 0) {
    // SetItemState sends LVN_ITEMCHANGED before it returns, so OnItemChanged has already updated
    // the preview. If the row no longer exists the call fails and m_nCurrent becomes -1.
    m_nCurrent = list.SetItemState(nSelect, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED) ? nSelect : -1;
  } else if (nSelect == -2) {
    // The control selects every item at once but focuses only one.
    list.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    if (list.GetItemCount() > 0) list.SetItemState(0, LVIS_FOCUSED, LVIS_FOCUSED);
  }
  SendMessage(WM_SETREDRAW, TRUE, 0);
  Invalidate();

  const int n = list.GetItemCount();
  CPreView* pPreview = GetPreView();
  int nMessage = 0;
  // Examples: an empty list gives message 1, five rows with -2 give message 2. One row with -2
  // gives none, because OnItemChanged has already shown that item.
  if (n == 0 || (nSelect == -1))
    nMessage = 1;
  else if (n > 1 && nSelect == -2)
    nMessage = 2;
  if (nMessage != 0) {
    ClearPreview();
    if (pPreview != NULL) pPreview->SetMessage(nMessage);
  }

  CString strTitle = pTree->GetCurrentFolderDisplayPath(FALSE);
  if (!strTitle.IsEmpty()) strTitle += " - ";
  strTitle += AfxGetAppName();
  CWnd* pMain = AfxGetMainWnd();
  if (pMain != NULL && pMain->GetSafeHwnd() != NULL) pMain->SetWindowText(strTitle);
  // The rows are new, so the row remembered by SelectItemByPath no longer means anything.
  m_nLastByPath = -1;
  return m_bReady;
}

void CContMgrView::ShowStyle(WORD wStyle, BOOL bSaveWidths) {
  // This bound also keeps the index into kViewBits valid.
  if (wStyle > CONTENTS_STYLE_DETAILS || GetSafeHwnd() == NULL) return;
  CWaitCursor wait;
  // SaveColumnWidths looks at the old m_wStyle and the old columns, so it must run before either
  // is replaced.
  if (bSaveWidths) SaveColumnWidths();
  static const DWORD kViewBits[] = {LVS_ICON, LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};
  if ((GetStyle() & LVS_TYPEMASK) != kViewBits[wStyle]) ModifyStyle(LVS_TYPEMASK, kViewBits[wStyle]);
  CListCtrl& list = GetListCtrl();
  if (wStyle == CONTENTS_STYLE_DETAILS) list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_GRIDLINES);
  m_wStyle = wStyle;
  // The menu commands must follow the order of the style values, since the checked one is the
  // first plus wStyle.
  CheckMainMenuRadio(ID_LIB_VIEW_THUMBNAILS, ID_LIB_VIEW_DETAILS, ID_LIB_VIEW_THUMBNAILS + wStyle);
  if (wStyle == CONTENTS_STYLE_DETAILS) SetupColumns();
  FillList();
  m_cutList.RemoveAll();
  // Sorting comes last because it needs the new rows.
  SortItems(m_nSortColumn, m_nSortDirection, FALSE);
}

CFolderNode* CContMgrView::SelectedNode() const {
  CFolderView* pTree = GetFolderView();
  return pTree != NULL ? pTree->GetCurrentFolder() : NULL;
}

BOOL CContMgrView::UsesTransferLayout() const {
  CContMgrDoc* pDoc = Doc();
  return pDoc != NULL && pDoc->IsTransferFolder(SelectedNode()) == 1;
}

void CContMgrView::SetupColumns() {
  CListCtrl& list = GetListCtrl();
  // DeleteColumn just fails once no column is left, so seven calls clear either layout.
  for (int i = 0; i < 7; i++) list.DeleteColumn(0);
  CString strTitles = LibString(IDS_LIB_COLUMN_TITLES);
  CStringArray titles;
  int nStart = 0;
  for (;;) {
    const int nComma = strTitles.Find(',', nStart);
    // An empty title between two commas is still added, so the titles after it keep their indices.
    titles.Add(nComma < 0 ? strTitles.Mid(nStart) : strTitles.Mid(nStart, nComma - nStart));
    if (nComma < 0) break;
    nStart = nComma + 1;
  }
  const BOOL bTransfer = UsesTransferLayout();
  const int* pColumns = bTransfer ? kTransferColumns : kLibraryColumns;
  const int nColumns = bTransfer ? 6 : 4;
  // Slots 0 to 4 belong to the library layout and 5 to 10 to the transfer layout. The fifth
  // transfer column, for example, has i = 4, title 6 and slot 9.
  const int nFirstSlot = bTransfer ? 5 : 0;
  for (int i = 0; i < nColumns; i++) {
    const int nTitle = pColumns[i];
    list.InsertColumn(i, nTitle < titles.GetSize() ? titles[nTitle] : CString(),
                      nTitle == 1 ? LVCFMT_RIGHT : LVCFMT_LEFT, m_widths[nFirstSlot + i], i);
  }
}

void CContMgrView::SaveColumnWidths() {
  if (m_wStyle != CONTENTS_STYLE_DETAILS || GetSafeHwnd() == NULL) return;
  CListCtrl& list = GetListCtrl();
  CWnd* pHeader = list.GetHeaderCtrl();
  const int nColumns = pHeader != NULL ? (int)::SendMessage(pHeader->GetSafeHwnd(), HDM_GETITEMCOUNT, 0, 0) : 0;
  // The layout is recognised by its column count and not by the selected folder, because the tree
  // may already have moved on when the old columns are saved.
  if (nColumns == 6) {
    for (int i = 0; i < 6; i++) m_widths[5 + i] = list.GetColumnWidth(i);
  } else if (nColumns > 0) {
    // Slot 4 has no column of its own: it takes the last column's width.
    for (int i = 0; i < 5; i++) m_widths[i] = list.GetColumnWidth(i < nColumns ? i : nColumns - 1);
  }
}

// Sorting

void CContMgrView::SortItems(int nColumn, short nDirection, BOOL) {
  if (GetSafeHwnd() == NULL) return;
  CContMgrDoc* pDoc = Doc();
  CFolderNode* pNode = SelectedNode();
  const int kind = pDoc != NULL ? pDoc->GetFolderKind(pNode) : FOLDER_NONE;
  const BOOL bTransfer =
      (pDoc != NULL && pNode == pDoc->GetPrinterFolder()) || kind == FOLDER_CONFIG || kind == FOLDER_BACKUP;
  const int* pColumns = bTransfer ? kTransferColumns : kLibraryColumns;
  const int nColumns = bTransfer ? 6 : 4;
  // A sort column kept from the wider layout may not exist in the current one; the rows then stay
  // as they were filled.
  if (nColumn < 0 || nColumn >= nColumns) return;
  // Adding one lets title 0 carry a sign too. Library column 2 has title index 3, so a descending
  // sort gives -1 * (3 + 1) = -4, which CompareItems reads as the date, reversed.
  SORT_CONTEXT context = {this, nDirection * (pColumns[nColumn] + 1), {}};
  // The key order asks the converter once per record, not once per
  // comparison.
  if (context.nSort == 7 || context.nSort == -7) {
    // The orders are stored by record position, the same number the rows carry as item data.
    for (const CONTENTS_ITEM& item : m_items) context.keyOrder.push_back(GetKeyOrder(item));
  }
  SORT_CONTEXT* pOld = g_pSort;
  g_pSort = &context;
  GetListCtrl().SortItems(CompareItems, (DWORD_PTR)&context);
  g_pSort = pOld;
}

int CALLBACK CContMgrView::CompareItems(LPARAM lParam1, LPARAM lParam2, LPARAM lSort) {
  const SORT_CONTEXT* pContext = reinterpret_cast<const SORT_CONTEXT*>(lSort);
  if (pContext == NULL || pContext->nSort == 0) return 0;
  const CContMgrView* pView = pContext->pView;
  const size_t n = pView->m_items.size();
  // Item data that points past the records compares as equal instead of being used as an index.
  if ((size_t)lParam1 >= n || (size_t)lParam2 >= n) return 0;
  const CONTENTS_ITEM& a = pView->m_items[(size_t)lParam1];
  const CONTENTS_ITEM& b = pView->m_items[(size_t)lParam2];
  const int s = pContext->nSort;
  const int nAbs = s < 0 ? -s : s;
  int r = 0;
  // Date, size and key compare by value, because their texts would sort wrongly: as text, 10 comes
  // before 9.
  if (nAbs == 4) {
    r = a.dDate < b.dDate ? -1 : a.dDate > b.dDate ? 1 : 0;
  } else if (nAbs == 2) {
    r = a.nSizeValue < b.nSizeValue ? -1 : a.nSizeValue > b.nSizeValue ? 1 : 0;
  } else if (nAbs == 7) {
    const int ka = pContext->keyOrder.size() == n ? pContext->keyOrder[(size_t)lParam1] : 0;
    const int kb = pContext->keyOrder.size() == n ? pContext->keyOrder[(size_t)lParam2] : 0;
    r = ka < kb ? -1 : ka > kb ? 1 : 0;
  } else {
    // lstrcmp follows the user's locale rather than plain byte values.
    r = ::lstrcmpA(GetItemFieldText(a, nAbs - 1), GetItemFieldText(b, nAbs - 1));
    r = r < 0 ? -1 : r > 0 ? 1 : 0;
  }
  return s > 0 ? r : -r;
}

// Returns the number by which an item's key is sorted. In the printer folder the record holds it
// already; elsewhere the key's name is looked up among those of the folder's printer.
int CContMgrView::GetKeyOrder(const CONTENTS_ITEM& item) const {
  CContMgrDoc* pDoc = Doc();
  CFolderNode* pNode = SelectedNode();
  if (pDoc != NULL && pNode == pDoc->GetPrinterFolder()) return (int)item.nKeyNumber;
  CConverterDll converter;
  const WORD wPrinter = pDoc != NULL ? (WORD)pDoc->GetFolderPrinterId(pNode) : 0;
  if (!InitConverter(wPrinter)) return 0;
  const int n = ::GetKeyCount(wPrinter);
  // Key numbers start at 1, so 0 is free to mean that no key matches or the converter can't be set
  // up.
  for (int i = 1; i <= n; i++)
    if (::GetKeyName(i, 0) == item.strKeyText) return i;
  return 0;
}

void CContMgrView::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult) {
  const NMLISTVIEW* pNM = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
  // A new column starts ascending, since its direction goes from 0 to 1. Further clicks on the
  // same column switch between -1 and 1.
  if (pNM->iSubItem != m_nSortColumn) {
    m_nSortColumn = pNM->iSubItem;
    m_nSortDirection = 0;
  }
  m_nSortDirection = m_nSortDirection == 0 ? 1 : (short)-m_nSortDirection;
  SortItems(m_nSortColumn, m_nSortDirection, TRUE);
  *pResult = 0;
}

// Records and item texts

int CContMgrView::GetItemCount() const { return GetSafeHwnd() != NULL ? GetListCtrl().GetItemCount() : 0; }

// Turns a row into its record, or NULL for a row out of range. The pointer leads into m_items and
// must not be kept across a refill.
const CONTENTS_ITEM* CContMgrView::GetItemRecord(int nItem) const {
  if (nItem < 0 || nItem >= GetItemCount()) return NULL;
  const size_t nPos = (size_t)GetListCtrl().GetItemData(nItem);
  return nPos < m_items.size() ? &m_items[nPos] : NULL;
}

// The cases follow the order of the titles in IDS_LIB_COLUMN_TITLES and the numbers in the column
// tables, so all three must change together.
CString CContMgrView::GetItemFieldText(const CONTENTS_ITEM& item, int nTitleIndex) {
  switch (nTitleIndex) {
    case 0:
      return item.strShownName;
    case 1:
      return item.strSizeText;
    case 2:
      return item.strTypeText;
    case 3:
      return item.strDateText;
    case 4:
      return item.strFilePath;
    case 5:
      return item.strTitle;
    case 6:
      return item.strKeyText;
  }
  return CString();
}

// Defines a getter that returns an empty string for a row without a record, so callers needn't
// check the row first.
#define CONTENTS_ITEM_TEXT(name, field)                \
  CString CContMgrView::name(int nItem) const {        \
    const CONTENTS_ITEM* pItem = GetItemRecord(nItem); \
    return pItem != NULL ? pItem->field : CString();   \
  }
CONTENTS_ITEM_TEXT(GetItemName, strShownName)
CONTENTS_ITEM_TEXT(GetItemPath, strFilePath)
CONTENTS_ITEM_TEXT(GetItemSizeText, strSizeText)
CONTENTS_ITEM_TEXT(GetItemTypeText, strTypeText)
CONTENTS_ITEM_TEXT(GetItemDateText, strDateText)
CONTENTS_ITEM_TEXT(GetItemKeyText, strKeyText)
#undef CONTENTS_ITEM_TEXT

void CContMgrView::OnUpdateOpenLink(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bLink); }

// Tests of the selected folder

BOOL CContMgrView::IsPrinterFolderSelected() const {
  CContMgrDoc* pDoc = Doc();
  CFolderNode* pNode = SelectedNode();
  // Without the test of pNode, having no folder selected would count as a match if the document
  // had no printer folder either.
  return pDoc != NULL && pNode != NULL && pNode == pDoc->GetPrinterFolder();
}

#define CONTENTS_KIND_TEST(name, kind)                                          \
  BOOL CContMgrView::name() const {                                             \
    CContMgrDoc* pDoc = Doc();                                                  \
    CFolderNode* pNode = SelectedNode();                                        \
    return pDoc != NULL && pNode != NULL && pDoc->GetFolderKind(pNode) == kind; \
  }
CONTENTS_KIND_TEST(IsTransferRootSelected, FOLDER_TRANSFER_ROOT)
CONTENTS_KIND_TEST(IsPcFolderSelected, FOLDER_PC)
CONTENTS_KIND_TEST(IsConfigFolderSelected, FOLDER_CONFIG)
CONTENTS_KIND_TEST(IsBackupFolderSelected, FOLDER_BACKUP)
#undef CONTENTS_KIND_TEST

int CContMgrView::GetFilterIndex() const {
  CFolderNode* pNode = SelectedNode();
  if (pNode == NULL) return -1;
  // The names are compared exactly, and no folder yields 2. Folders not listed here give -1.
  if (pNode->m_strName == "~UnclassifiedFolder") return 0;
  if (pNode->m_strName == "~LblFolder") return 1;
  if (pNode->m_strName == "~CsvFolder") return 3;
  if (pNode->m_strName == "~BmpFolder") return 4;
  return -1;
}

// Preview and selection

void CContMgrView::OnItemChanged(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  CListCtrl& list = GetListCtrl();
  const int n = (int)list.GetSelectedCount();
  // This also resets m_nCurrent to -1, so a current item remains only when exactly one row is
  // selected.
  ClearPreview();
  CPreView* pPreview = GetPreView();
  if (n == 0) {
    if (pPreview != NULL) pPreview->SetMessage(1);
  } else if (n >= 2) {
    if (pPreview != NULL) pPreview->SetMessage(2);
  } else {
    ShowItemInPreview(list.GetNextItem(-1, LVNI_SELECTED));
  }
}

void CContMgrView::ShowItemInPreview(int nItem) {
  const CONTENTS_ITEM* pItem = GetItemRecord(nItem);
  if (pItem == NULL) {
    ClearPreview();
    return;
  }
  // The current values are set before the preview is looked at, so the commands also work while
  // the preview is hidden.
  m_nCurrent = nItem;
  m_bLink = FALSE;
  m_strCurrentName = pItem->strShownName;
  m_strCurrentTitle = pItem->strTitle;
  m_strCurrentPath = pItem->strFilePath;
  m_nCurrentIndexKey = pItem->nIndexKey;
  m_bLink = GetUrlKind(pItem->strUrl) != 0;
  CPreView* pPreview = GetPreView();
  if (pPreview == NULL || !GetLibViewHost().IsPreviewShown() || GetListCtrl().GetSelectedCount() > 1) return;
  // Files of these types get a message in place of their content.
  if (folder_names::IsNoPreviewExtension(GetDotExtension(pItem->strFilePath))) {
    pPreview->SetMessage(3);
    pPreview->Invalidate();
  } else {
    pPreview->ShowFile(pItem->strFilePath, pItem->strShownName);
  }
}

void CContMgrView::ClearPreview() {
  // Only the row and the link flag are reset; the current name, title and path keep their last
  // values.
  m_nCurrent = -1;
  m_bLink = FALSE;
  if (CPreView* pPreview = GetPreView()) {
    pPreview->ClearMessage();
    pPreview->ShowFile("", "");
  }
}

void CContMgrView::SelectHandedOverFile() {
  CLibViewHost& host = GetLibViewHost();
  const CString strLabel = host.GetHandOverLabel();
  // Needs both a printer and a label handed over, and acts once in the life of the view.
  if (host.GetHandOverPrinter().IsEmpty() || strLabel.IsEmpty() || m_bHandOverDone || GetSafeHwnd() == NULL) return;
  m_bHandOverDone = TRUE;
  CListCtrl& list = GetListCtrl();
  // Row -1 addresses all rows, so this clears the whole selection first.
  list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  const int n = list.GetItemCount();
  for (int i = 0; i < n; i++) {
    if (GetItemPath(i) == strLabel) {
      list.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      break;
    }
  }
  const CString strCsv = host.GetHandOverCsv();
  if (!strCsv.IsEmpty()) {
    for (int i = 0; i < n; i++) {
      if (GetItemPath(i) == strCsv) {
        // The data file is selected without the focus, which stays on the label.
        list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
        break;
      }
    }
  }
  EnsureLastSelectedVisible();
}

void CContMgrView::SelectItemByPath(const CString& strPath) {
  if (GetSafeHwnd() == NULL) return;
  CListCtrl& list = GetListCtrl();
  // Only the row picked by the previous call is deselected; rows the user has selected stay as
  // they are.
  if (m_nLastByPath >= 0) list.SetItemState(m_nLastByPath, 0, LVIS_SELECTED);
  m_nLastByPath = -1;
  const int n = list.GetItemCount();
  for (int i = 0; i < n; i++) {
    if (GetItemPath(i) == strPath) {
      list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
      m_nLastByPath = i;
      break;
    }
  }
}

void CContMgrView::EnsureLastSelectedVisible() {
  if (GetSafeHwnd() == NULL) return;
  CListCtrl& list = GetListCtrl();
  int nLast = -1;
  // The last selected row is the lowest in the list, not the one selected most recently.
  for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list.GetNextItem(i, LVNI_SELECTED)) nLast = i;
  if (nLast >= 0) list.EnsureVisible(nLast, FALSE);
}

void CContMgrView::OnDblClk(NMHDR*, LRESULT* pResult) {
  GetLibViewHost().OpenCurrentItem();
  *pResult = 0;
}

void CContMgrView::OnNothing(NMHDR*, LRESULT* pResult) { *pResult = 0; }

int CContMgrView::GetCurrentKeyNumber() const {
  const CONTENTS_ITEM* pItem = GetItemRecord(m_nCurrent);
  // Gives 0 without a current item, the same value as for an item whose key is not found.
  return pItem != NULL ? GetKeyOrder(*pItem) : 0;
}

void CContMgrView::OnUpdateProperties(CCmdUI* pCmdUI) { pCmdUI->Enable(GetListCtrl().GetSelectedCount() == 1); }

void CContMgrView::OnProperties() {
  CContMgrDoc* pDoc = Doc();
  if (pDoc == NULL || m_nCurrent < 0) return;
  CString caption;
  caption.Format(LibString(IDS_LIB_FOLDER_PROP_TITLE), (LPCTSTR)GetCurrentTitle());
  CPropertySheet sheet(caption, this);
  sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
  // AddPage stores only a pointer, so both pages must live until DoModal returns.
  CPageFileLib library;
  CPageFileTrn transfer;
  // Side 0 gets the library page and side 1 the transfer page; for any other value no dialog
  // opens.
  const int side = pDoc->IsTransferFolder(SelectedNode());
  if (side == 0)
    sheet.AddPage(&library);
  else if (side == 1)
    sheet.AddPage(&transfer);
  else
    return;
  // The same row is selected again and the sort direction is kept.
  if (sheet.DoModal() == IDOK) RefreshList(m_nCurrent, TRUE, FALSE);
}
