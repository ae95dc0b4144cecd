/*
 * Builds the folder tree from the contents document and keeps it in step with the transfer side,
 * the printer filter and the printers that are ready. BuildTree inserts the whole tree, and
 * RefreshTree then prunes or completes the filter, transfer and printer parts. The item references
 * and the shown flags are the shared state: whoever deletes an item must also clear or move the
 * references to it. m_current is the folder the commands work on and can be set without touching
 * the control's selection. OnSelChanged takes over selection changes, unless m_nQuiet is above
 * zero, and refreshes the content list.
 */
#include "library/ui/FolderView.h"

#include "library/data/LibPathUtil.h"
#include "library/transfer/TransferMgr.h"
#include "library/ui/ContMgrView.h"
#include "library/ui/FolderNames.h"
#include "platform/wxlibres/ids_app.h"
#include "platform/wxlibres/ids_views.h"
#include "platform/wxlibres/resource.h"

IMPLEMENT_DYNCREATE(CFolderView, CTreeView)

BEGIN_MESSAGE_MAP(CFolderView, CTreeView)
ON_WM_CREATE()
ON_NOTIFY_REFLECT(TVN_SELCHANGED, OnSelChanged)
ON_NOTIFY_REFLECT(TVN_SELCHANGING, OnNothing)
ON_NOTIFY_REFLECT(TVN_ITEMEXPANDED, OnNothing)
ON_NOTIFY_REFLECT(NM_RCLICK, OnRClick)
ON_WM_CONTEXTMENU()
ON_WM_KEYDOWN()
ON_WM_SYSKEYDOWN()
ON_COMMAND(ID_LIB_FOLDER_PROPERTIES, OnProperties)
ON_UPDATE_COMMAND_UI(ID_LIB_FOLDER_PROPERTIES, OnUpdateProperties)
ON_COMMAND(ID_LIB_CTX_PROPERTIES, OnContextProperties)
ON_COMMAND(ID_LIB_NEW_FOLDER, OnNewFolderCommand)
ON_COMMAND(ID_LIB_DELETE_FOLDER, OnDeleteFolderCommand)
ON_COMMAND(ID_LIB_RENAME, OnRenameCommand)
ON_COMMAND(ID_LIB_CTX_NEW_FOLDER, OnNewContextFolderCommand)
ON_COMMAND(ID_LIB_CTX_DELETE_FOLDER, OnDeleteContextFolderCommand)
ON_COMMAND(ID_LIB_CTX_RENAME, OnRenameContextCommand)
ON_NOTIFY_REFLECT(TVN_BEGINLABELEDIT, OnBeginLabelEdit)
ON_NOTIFY_REFLECT(TVN_ENDLABELEDIT, OnEndLabelEdit)
ON_NOTIFY_REFLECT(TVN_BEGINDRAG, OnBeginDrag)
END_MESSAGE_MAP()

using namespace folder_names;

namespace {

// Counts a nesting of the tree's own item changes.
class CQuiet {
 public:
  // A counter rather than a flag, because the builders nest: RefreshTree holds one level while
  // BuildTree and UpdatePrinterItems add their own. The changes stay quiet until the outermost
  // object is gone.
  explicit CQuiet(int& n) : m_n(n) { ++m_n; }
  ~CQuiet() { --m_n; }

 private:
  int& m_n;
};

}  // namespace

CFolderView::CFolderView() {}

CFolderView::~CFolderView() {}

CContMgrDoc* CFolderView::GetDocument() const { return Doc(); }

CContMgrDoc* CFolderView::Doc() const {
  CDocument* pDoc = CView::GetDocument();
  // A document of another class counts as none, so callers need to test for NULL only.
  return pDoc != NULL && pDoc->IsKindOf(RUNTIME_CLASS(CContMgrDoc)) ? static_cast<CContMgrDoc*>(pDoc) : NULL;
}

BOOL CFolderView::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= WS_CHILD | WS_VISIBLE | WS_BORDER | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP;
  return CTreeView::PreCreateWindow(cs);
}

int CFolderView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CTreeView::OnCreate(lpCreateStruct) == -1) return -1;
  // Returning -1 from the create handler makes the creation of the window fail, so the view does
  // not exist without its drop target.
  if (!m_dropTarget.Register(this)) return -1;
  // Fifteen 16 x 16 pictures of bitmap 168, magenta transparent; the list
  // does not grow.
  if (m_images.Create(16, 16, ILC_COLOR16 | ILC_MASK, 15, 0)) {
    CBitmap bitmap;
    if (bitmap.LoadBitmap(IDB_LIB_FOLDER_IMAGES)) m_images.Add(&bitmap, RGB(255, 0, 255));
  }
  // The references carry a pointer to the tree control, so even the empty ones are set up here
  // before anything uses them.
  ResetItemRefs();
  return 0;
}

void CFolderView::OnInitialUpdate() {
  // The library is opened first because the base class call leads to OnUpdate, which builds the
  // tree from the document.
  if (CContMgrDoc* pDoc = Doc()) pDoc->OpenLibrary();
  CTreeView::OnInitialUpdate();
  ModifyStyle(0,
              WS_CLIPSIBLINGS | WS_CLIPCHILDREN | TVS_HASBUTTONS | TVS_HASLINES | TVS_EDITLABELS | TVS_SHOWSELALWAYS);
}

BOOL CFolderView::PreTranslateMessage(MSG* pMsg) {
  // The in-place edit of a rename gets the clipboard keys the frame's
  // accelerators would otherwise take.
  if (m_bLabelEditing && pMsg->message == WM_KEYDOWN && (::GetKeyState(VK_CONTROL) & 0x8000)) {
    UINT nMessage = 0;
    // 67, 86 and 88 are the virtual key codes of C, V and X.
    switch (pMsg->wParam) {
      case 67:
      case 99:
        nMessage = WM_COPY;
        break;
      case 86:
      case 118:
        nMessage = WM_PASTE;
        break;
      case 88:
      case 120:
        nMessage = WM_CUT;
        break;
    }
    HWND hEdit = (HWND)::SendMessage(m_hWnd, TVM_GETEDITCONTROL, 0, 0);
    if (nMessage != 0 && hEdit != NULL) {
      ::SendMessage(hEdit, nMessage, 0, 0);
      // TRUE ends the handling of the message here, so the accelerators never see the key. Without
      // an edit control, or with another key, the message takes its normal way.
      return TRUE;
    }
  }
  return CTreeView::PreTranslateMessage(pMsg);
}

// Forgets the references and flags without deleting items. The control has to be emptied first, or
// its items would remain with nothing here pointing to them.
void CFolderView::ResetItemRefs() {
  CTreeCtrl* pTree = &GetTreeCtrl();
  const CTreeItemRef empty(NULL, pTree);
  m_deleted = m_unclassified = m_libraryRoot = m_find = m_current = m_context = m_savedCurrent = empty;
  m_filterRoot = m_lblFilter = m_csvFilter = m_bmpFilter = m_transferRoot = m_lastPrinterItem = empty;
  for (int i = 0; i < MAX_PRINTERS; i++) {
    m_pcItems[i] = m_configItems[i] = m_backupItems[i] = empty;
    m_printerShown[i] = FALSE;
  }
  m_bFilterShown = m_bTransferShown = FALSE;
  m_printerItems.clear();
}

// Items and nodes

CFolderNode* CFolderView::GetItemNode(const CTreeItemRef& item) const {
  return item.IsEmpty() ? NULL : reinterpret_cast<CFolderNode*>(item.GetData());
}

CFolderNode* CFolderView::GetCurrentFolder() const { return GetItemNode(m_current); }

CFolderNode* CFolderView::GetContextFolder() const { return GetItemNode(m_context); }

void CFolderView::SetCurrentFolderData(CFolderNode* pNode) {
  // Changes only the node address stored in the item; its text, its children and the selection
  // stay as they are.
  if (!m_current.IsEmpty()) GetTreeCtrl().SetItemData(m_current.GetHandle(), (DWORD_PTR)pNode);
}

CString CFolderView::GetItemFolderName(HTREEITEM hItem) const {
  CFolderNode* pNode = GetItemNode(Ref(hItem));
  return pNode != NULL ? pNode->m_strName : CString();
}

void CFolderView::SelectSearchResults() {
  if (m_find.IsEmpty()) return;
  // Selected through the tree, whose selection change fills the list; the
  // current item follows the selection there.
  if (GetSafeHwnd() != NULL)
    GetTreeCtrl().SelectItem(m_find.GetHandle());
  else
    m_current = m_find;
}

CTreeItemRef CFolderView::GetPcItem(int nSlot) const {
  return nSlot >= 0 && nSlot < MAX_PRINTERS ? m_pcItems[nSlot] : CTreeItemRef();
}

void CFolderView::SelectCurrentItem() {
  if (GetSafeHwnd() != NULL) GetTreeCtrl().SelectItem(m_current.GetHandle());
}

// Searches depth first through the given item, its later siblings and everything below them.
// Earlier siblings and the parents of the start item are not visited, so a search of the whole
// tree starts at the root item.
CTreeItemRef CFolderView::FindItemByData(DWORD_PTR dwData, const CTreeItemRef& from) const {
  for (CTreeItemRef item = from; !item.IsEmpty(); item = item.Next()) {
    if (item.GetData() == dwData) return item;
    CTreeItemRef found = FindItemByData(dwData, item.Child());
    if (!found.IsEmpty()) return found;
  }
  return Ref(NULL);
}

// Building

void CFolderView::AddChildItems(const CTreeItemRef& item, CFolderNode* pNode) {
  if (item.IsEmpty() || pNode == NULL) return;
  for (POSITION pos = pNode->m_children.GetHeadPosition(); pos;) {
    CFolderNode* pChild = static_cast<CFolderNode*>(pNode->m_children.GetNext(pos));
    // Stops at a child that points back to its own node or to the node's parent, which would
    // otherwise make the recursion endless. The children after it are not inserted either.
    if (pChild == NULL || pChild == pNode || pChild == pNode->m_pParent) break;
    const CString& name = pChild->m_strName;
    CTreeItemRef child =
        item.InsertChild(name.Mid(name.ReverseFind('\\') + 1), FOLDER_IMAGE_FOLDER, TVI_LAST, (DWORD_PTR)pChild);
    if (child.IsEmpty()) continue;
    AddChildItems(child, pChild);
    // Sorts the level below the child. The level the child itself is on is left to the caller,
    // which may want to keep a fixed order there.
    GetTreeCtrl().SortChildren(child.GetHandle());
  }
}

int CFolderView::InsertPrinterFolders(int nSlot) {
  CContMgrDoc* pDoc = Doc();
  PRINTER_FOLDERS* pFolders = pDoc != NULL ? pDoc->GetPrinterFolders(nSlot) : NULL;
  // All three folder names must be set before anything is inserted, so a slot is shown completely
  // or not at all.
  if (pFolders == NULL || nSlot >= MAX_PRINTERS || pFolders->pc.m_strName.IsEmpty() ||
      pFolders->config.m_strName.IsEmpty() || pFolders->backup.m_strName.IsEmpty())
    return 0;
  CTreeCtrl& tree = GetTreeCtrl();
  CString text;
  // sizeof counts the closing zero, hence the -1: the prefix has 10 characters, and
  // "~PcFolder_ABC" gives "ABC".
  text.Format(IDS_LIB_PC_FOLDER_NAME, (LPCTSTR)pFolders->pc.m_strName.Mid(sizeof(kPcPrefix) - 1));
  m_pcItems[nSlot] = m_transferRoot.InsertChild(text, FOLDER_IMAGE_PC, TVI_LAST, (DWORD_PTR)&pFolders->pc);
  AddChildItems(m_pcItems[nSlot], &pFolders->pc);
  // Sorted before the config and backup items are added at the end, so these two stay below the PC
  // folder's own subfolders, config first.
  tree.SortChildren(m_pcItems[nSlot].GetHandle());
  m_configItems[nSlot] = m_pcItems[nSlot].InsertChild(LibString(IDS_LIB_CONFIG_NAME), FOLDER_IMAGE_CONFIG, TVI_LAST,
                                                      (DWORD_PTR)&pFolders->config);
  AddChildItems(m_configItems[nSlot], &pFolders->config);
  tree.SortChildren(m_configItems[nSlot].GetHandle());
  tree.Expand(m_configItems[nSlot].GetHandle(), TVE_EXPAND);
  m_backupItems[nSlot] = m_pcItems[nSlot].InsertChild(LibString(IDS_LIB_BACKUP_NAME), FOLDER_IMAGE_BACKUP, TVI_LAST,
                                                      (DWORD_PTR)&pFolders->backup);
  AddChildItems(m_backupItems[nSlot], &pFolders->backup);
  tree.SortChildren(m_backupItems[nSlot].GetHandle());
  tree.Expand(m_backupItems[nSlot].GetHandle(), TVE_EXPAND);
  tree.Expand(m_pcItems[nSlot].GetHandle(), TVE_EXPAND);
  m_printerShown[nSlot] = TRUE;
  return 1;
}

// Inserts the filter, transfer and printer parts without asking whether they are wanted; the
// update methods that RefreshTree calls afterwards remove what is not. Returns 0 without a
// document or window, or at the first printer slot that cannot be inserted. In that last case the
// items inserted so far remain and m_current stays empty.
int CFolderView::BuildTree() {
  CContMgrDoc* pDoc = Doc();
  if (pDoc == NULL || GetSafeHwnd() == NULL) return 0;
  CQuiet quiet(m_nQuiet);
  CTreeCtrl& tree = GetTreeCtrl();
  tree.DeleteAllItems();
  // Deleting the items made every stored handle invalid, so the references are reset before any of
  // them is read again.
  ResetItemRefs();
  m_nPrinterItems = 0;
  const CTreeItemRef top(NULL, &tree);

  CFolderNode* pRoot = pDoc->GetLibraryRoot();
  // With an empty root name the library side is left out and the transfer root becomes the first
  // top item.
  if (!pRoot->m_strName.IsEmpty()) {
    m_libraryRoot = top.InsertChild(LibString(IDS_LIB_ROOT_NAME), FOLDER_IMAGE_LIBRARY, TVI_FIRST, (DWORD_PTR)pRoot);
    m_unclassified = m_libraryRoot.InsertChild(LibString(IDS_LIB_UNCLASSIFIED_NAME), FOLDER_IMAGE_UNCLASSIFIED,
                                               TVI_FIRST, (DWORD_PTR)pDoc->GetUnclassifiedFolder());
    AddChildItems(m_unclassified, pDoc->GetUnclassifiedFolder());
    InsertFilterFolders(TVI_LAST);
    m_deleted = m_libraryRoot.InsertChild(LibString(IDS_LIB_DELETED_NAME), FOLDER_IMAGE_DELETED, TVI_LAST,
                                          (DWORD_PTR)pDoc->GetDeletedFolder());
    AddChildItems(m_deleted, pDoc->GetDeletedFolder());
    m_find = m_libraryRoot.InsertChild(LibString(IDS_LIB_FIND_NAME), FOLDER_IMAGE_FIND, TVI_LAST,
                                       (DWORD_PTR)pDoc->GetFindFolder());
    tree.Expand(m_libraryRoot.GetHandle(), TVE_EXPAND);
  }

  m_transferRoot = top.InsertChild(LibString(IDS_LIB_TRANSFER_ROOT_NAME), FOLDER_IMAGE_TRANSFER_ROOT,
                                   m_libraryRoot.IsEmpty() ? TVI_FIRST : m_libraryRoot.GetHandle(),
                                   (DWORD_PTR)pDoc->GetTransferRoot());
  AddChildItems(m_transferRoot, pDoc->GetTransferRoot());
  tree.SortChildren(m_transferRoot.GetHandle());
  m_bTransferShown = TRUE;

  const int nSlots = pDoc->GetPrinterSlotCount();
  for (int i = 0; i < nSlots && i < MAX_PRINTERS; i++)
    if (!InsertPrinterFolders(i)) return 0;

  tree.Expand(m_transferRoot.GetHandle(), TVE_EXPAND);
  // Only the reference is set; selecting the item is left to the caller.
  m_current = m_unclassified;
  return 1;
}

// Needs a document and a library root item; the callers make sure of both. Setting m_bFilterShown
// here keeps the flag in step for BuildTree and UpdateFilterFolders alike.
void CFolderView::InsertFilterFolders(HTREEITEM hAfter) {
  CContMgrDoc* pDoc = Doc();
  m_filterRoot = m_libraryRoot.InsertChild(LibString(IDS_LIB_FILTER_NAME), FOLDER_IMAGE_FILTER, hAfter,
                                           (DWORD_PTR)pDoc->GetFilterRoot());
  m_lblFilter = m_filterRoot.InsertChild(LibString(IDS_LIB_LBL_FILTER_NAME), FOLDER_IMAGE_LBL, TVI_LAST,
                                         (DWORD_PTR)pDoc->GetLabelFilter());
  m_csvFilter = m_filterRoot.InsertChild(LibString(IDS_LIB_CSV_FILTER_NAME), FOLDER_IMAGE_CSV, TVI_LAST,
                                         (DWORD_PTR)pDoc->GetCsvFilter());
  m_bmpFilter = m_filterRoot.InsertChild(LibString(IDS_LIB_BMP_FILTER_NAME), FOLDER_IMAGE_BMP, TVI_LAST,
                                         (DWORD_PTR)pDoc->GetPictureFilter());
  m_bFilterShown = TRUE;
}

void CFolderView::UpdateFilterFolders() {
  CContMgrDoc* pDoc = Doc();
  if (pDoc == NULL) return;
  if (IsTransferSideShown() && !m_bFilterShown) {
    if (m_libraryRoot.IsEmpty()) return;
    // Puts the filters back where BuildTree has them, directly after the unclassified folder.
    InsertFilterFolders(m_unclassified.IsEmpty() ? TVI_FIRST : m_unclassified.GetHandle());
  } else if (!IsTransferSideShown() && m_bFilterShown) {
    // The current folder is read from its item, so this has to happen before the item is deleted.
    // Otherwise m_current would keep a dead handle.
    if (pDoc->GetFolderKind(GetCurrentFolder()) == FOLDER_FILTER) m_current = m_unclassified;
    GetTreeCtrl().DeleteItem(m_filterRoot.GetHandle());
    // Deleting the filter root deletes its children too, so all four references go.
    m_filterRoot.Clear();
    m_lblFilter.Clear();
    m_csvFilter.Clear();
    m_bmpFilter.Clear();
    m_bFilterShown = FALSE;
  }
}

// Only forgets the slot; the caller deletes the items and keeps nSlot in range.
void CFolderView::ClearPrinterSlot(int nSlot) {
  m_pcItems[nSlot].Clear();
  m_configItems[nSlot].Clear();
  m_backupItems[nSlot].Clear();
  m_printerShown[nSlot] = FALSE;
}

BOOL CFolderView::IsPrinterWanted(int nSlot) const {
  if (!IsTransferSideShown()) return FALSE;
  // The filter keeps a model code; a printer is shown when its own model
  // matches (the filter's list index counts the distinct models, not the
  // printers, so it cannot name a slot).
  const WORD wModel = GetTransferMgr().m_filterModel;
  // Model 0 means that no filter is set, and every printer is shown.
  if (wModel == 0) return TRUE;
  CContMgrDoc* pDoc = Doc();
  PRINTER_FOLDERS* pFolders = pDoc != NULL ? pDoc->GetPrinterFolders(nSlot) : NULL;
  return pFolders != NULL && pFolders->pc.m_wPrinterId == wModel;
}

// Brings the transfer root and the printer slots in line with what is wanted, changing only what
// differs. Whether the current folder disappears is worked out before each deletion, while its
// item can still be read, and m_current is moved after the loop.
int CFolderView::UpdateTransferFolders() {
  CContMgrDoc* pDoc = Doc();
  if (pDoc == NULL) return 0;
  CTreeCtrl& tree = GetTreeCtrl();
  const BOOL bSide = IsTransferSideShown();
  BOOL bFallBack = FALSE;
  if (bSide && !m_bTransferShown) {
    // An empty reference stands for the top level, so this inserts a root item beside the library
    // root.
    m_transferRoot = Ref(NULL).InsertChild(LibString(IDS_LIB_TRANSFER_ROOT_NAME), FOLDER_IMAGE_TRANSFER_ROOT,
                                           m_libraryRoot.IsEmpty() ? TVI_LAST : m_libraryRoot.GetHandle(),
                                           (DWORD_PTR)pDoc->GetTransferRoot());
    AddChildItems(m_transferRoot, pDoc->GetTransferRoot());
    tree.SortChildren(m_transferRoot.GetHandle());
    m_bTransferShown = TRUE;
  } else if (!bSide && m_bTransferShown) {
    if (pDoc->IsTransferFolder(GetCurrentFolder()) == 1) bFallBack = TRUE;
    tree.DeleteItem(m_transferRoot.GetHandle());
    m_transferRoot.Clear();
    m_lastPrinterItem.Clear();
    // These items went with the transfer root. Their handles must be dropped, or
    // UpdatePrinterItems would delete them a second time.
    m_printerItems.clear();
    m_nPrinterItems = 0;
    for (int i = 0; i < MAX_PRINTERS; i++) ClearPrinterSlot(i);
    m_bTransferShown = FALSE;
  }

  const int nSlots = pDoc->GetPrinterSlotCount();
  for (int i = 0; i < nSlots && i < MAX_PRINTERS; i++) {
    PRINTER_FOLDERS* pFolders = pDoc->GetPrinterFolders(i);
    const BOOL bWanted = IsPrinterWanted(i);
    if (m_printerShown[i] && !bWanted) {
      const CString strFolder = pFolders->pc.m_strName.Mid(sizeof(kPcPrefix) - 1);
      CString strFirst = pDoc->GetFolderPath(GetCurrentFolder());
      // Reduces the path to its first part, which carries the printer's folder name for its PC,
      // config and backup folders alike. With "ABC" removed, "~ConfigFolder_ABC\Jobs" is cut to
      // "~ConfigFolder_ABC", which contains "ABC", so the current item falls back.
      if (strFirst.Find('\\') >= 0) strFirst = strFirst.Left(strFirst.Find('\\'));
      if (GetCurrentFolder() != NULL && !strFolder.IsEmpty() && strFirst.Find(strFolder) >= 0) bFallBack = TRUE;
      tree.DeleteItem(m_pcItems[i].GetHandle());
      ClearPrinterSlot(i);
    } else if (bWanted && !m_printerShown[i] && !m_transferRoot.IsEmpty()) {
      if (!InsertPrinterFolders(i)) return 0;
    }
    if (bSide) tree.Expand(m_transferRoot.GetHandle(), TVE_EXPAND);
  }
  if (bFallBack) m_current = m_unclassified;
  return 1;
}

namespace {

// The folder name (driver name) of the program's current transfer printer;
// empty when there is none.
CString CurrentTransferFolderName() {
  // Looks up the device name in the printer list and returns the driver name of that entry. A name
  // the list does not hold is returned unchanged.
  CPrinterList& list = GetPrinterList();
  if (list.m_currentName.IsEmpty()) return CString();
  for (int i = 0; i < list.GetCount(); i++) {
    CPrinterInfo* pInfo = list.GetAt(i);
    if (pInfo != NULL && list.m_currentName == pInfo->m_szDevice) return pInfo->m_szDriver;
  }
  return list.m_currentName;
}

}  // namespace

// Replaces the printer items as a whole. They all carry the same node, pPrinterNode, so the item
// data cannot tell them apart; the item text, which is the device name, has to identify the
// printer from one call to the next. Returns 0 without a window, or when there is a printer to
// insert but no library root.
int CFolderView::UpdatePrinterItems(CFolderNode* pPrinterNode, const std::vector<CPrinterInfo*>& printers) {
  if (GetSafeHwnd() == NULL) return 0;
  CQuiet quiet(m_nQuiet);
  CTreeCtrl& tree = GetTreeCtrl();
  // The printer items of the last call go by their own handles; the current
  // and the context item move to the new item of the same printer.
  CString strCurrentText, strContextText;
  BOOL bCurrentGone = FALSE, bContextGone = FALSE, bSavedGone = FALSE;
  for (HTREEITEM hItem : m_printerItems) {
    if (m_current.GetHandle() == hItem) {
      // The text must be taken before DeleteItem below makes the handle invalid.
      strCurrentText = m_current.GetText();
      bCurrentGone = TRUE;
    }
    if (m_context.GetHandle() == hItem) {
      strContextText = m_context.GetText();
      bContextGone = TRUE;
    }
    if (m_savedCurrent.GetHandle() == hItem) bSavedGone = TRUE;
    tree.DeleteItem(hItem);
  }
  m_printerItems.clear();
  m_lastPrinterItem.Clear();
  int nResult = 1;
  int n = 0;
  if (IsTransferSideShown() && !m_transferRoot.IsEmpty()) {
    const CString strCurrent = CurrentTransferFolderName();
    for (CPrinterInfo* pInfo : printers) {
      if (pInfo == NULL) continue;
      // When a current transfer printer is known, only printers with its driver name get an item;
      // otherwise each entry of the list does.
      if (!strCurrent.IsEmpty() && strCurrent != pInfo->m_szDriver) continue;
      if (m_libraryRoot.IsEmpty()) {
        nResult = 0;
        break;
      }
      CTreeItemRef item =
          m_transferRoot.InsertChild(pInfo->m_szDevice, FOLDER_IMAGE_PRINTER, TVI_LAST, (DWORD_PTR)pPrinterNode);
      if (item.IsEmpty()) continue;
      m_lastPrinterItem = item;
      m_printerItems.push_back(item.GetHandle());
      AddChildItems(item, pPrinterNode);
      if (bCurrentGone && item.GetText() == strCurrentText) {
        m_current = item;
        // Clearing the flag lets the first item with the old text win and marks the reference as
        // rescued for the checks after the loop.
        bCurrentGone = FALSE;
      }
      if (bContextGone && item.GetText() == strContextText) {
        m_context = item;
        bContextGone = FALSE;
      }
      n++;
    }
  }
  m_nPrinterItems = n;
  // A printer that did not come back leaves its reference on a deleted item. The current and the
  // saved item move to the unclassified folder, while the context item is simply emptied.
  if (bCurrentGone) m_current = m_unclassified;
  if (bContextGone) m_context.Clear();
  if (bSavedGone) m_savedCurrent = m_unclassified;
  return nResult;
}

int CFolderView::RefreshTree(BOOL bRebuild) {
  CContMgrDoc* pDoc = Doc();
  if (pDoc == NULL || GetSafeHwnd() == NULL) return 1;
  ::InterlockedExchange(&m_bRefreshing, 1);
  {
    // The block ends the quiet state before a hand-over selects its folder below; inside it
    // OnSelChanged would ignore that selection.
    CQuiet quiet(m_nQuiet);
    SetRedraw(FALSE);
    if (bRebuild) BuildTree();
    UpdateFilterFolders();
    UpdateTransferFolders();
    // Comes after UpdateTransferFolders because the printer items hang under the transfer root,
    // which that call may insert or delete.
    UpdatePrinterItems(pDoc->GetPrinterFolder(), GetTransferMgr().m_readyPrinters);
    SetRedraw(TRUE);
    Invalidate(TRUE);
  }
  ::InterlockedExchange(&m_bRefreshing, 0);
  if (ApplyHandOver()) SelectCurrentItem();
  return 1;
}

int CFolderView::ApplyHandOver() {
  CLibViewHost& host = GetLibViewHost();
  const CString strPrinter = host.GetHandOverPrinter();
  const CString strLabel = host.GetHandOverLabel();
  if (strPrinter.IsEmpty() || strLabel.IsEmpty() || m_bHandOverApplied) return 0;
  CContMgrDoc* pDoc = Doc();
  if (pDoc == NULL) return 0;
  if (GetDotExtension(strLabel).CompareNoCase("lbl") != 0) return 0;
  // Set before the printer is tried, so a hand-over that fails from here on is not repeated by the
  // next refresh. ClearHandOverMark allows a new one.
  m_bHandOverApplied = TRUE;
  CPrinterInfo printer;
  if (!printer.SetPrinter(strPrinter, 0)) return 0;
  printer.GetDeviceCaps();
  if (!(printer.m_modelFlags & 0x4000)) return 0;
  const CString strConfig = CString("~ConfigFolder_") + printer.m_szDriver;
  m_current = FindItemByPath(strConfig);
  // The label must be accepted by the config folder first and then by the unclassified folder; a
  // refusal by either ends the hand-over with 0.
  if (!pDoc->AddNewFile(strLabel, strConfig) || !pDoc->AddNewFile(strLabel, "~UnclassifiedFolder")) return 0;
  const CString strCsv = host.GetHandOverCsv();
  // The CSV file is optional. If it is refused, the result is still 1, and it reaches the
  // unclassified folder only after the config folder took it.
  if (!strCsv.IsEmpty() && pDoc->AddNewFile(strCsv, strConfig)) pDoc->AddNewFile(strCsv, "~UnclassifiedFolder");
  return 1;
}

void CFolderView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
  (void)pSender;
  (void)pHint;
  CContMgrDoc* pDoc = Doc();
  if (pDoc == NULL || GetSafeHwnd() == NULL) return;
  CTreeCtrl& tree = GetTreeCtrl();
  // The builders keep their own changes quiet; a hand-over that the refresh
  // applies selects its folder as the user would.
  BuildTree();
  RefreshTree(FALSE);
  // Follows the control's real selection, which a hand-over inside RefreshTree may already have
  // moved.
  m_current = Ref(tree.GetSelectedItem());
  tree.SetImageList(&m_images, TVSIL_NORMAL);
  if (ApplyHandOver()) {
    SelectCurrentItem();
    return;
  }
  // A hint names the folder to show; only a node the tree holds is taken.
  if (lHint != 0) {
    // The hint is only compared with the item data and never used as a pointer, so an address the
    // tree does not know does no harm.
    CTreeItemRef item = FindItemByData((DWORD_PTR)lHint, Ref(tree.GetRootItem()));
    if (!item.IsEmpty()) SelectFolderByPath(CContMgrDoc::GetFolderPath(GetItemNode(item)));
  }
  // The deleted folder is not kept as the current one after an update; it gives way to the
  // unclassified folder, as does an empty selection.
  if (m_current.IsEmpty() || m_current == m_deleted) m_current = m_unclassified;
  SelectCurrentItem();
}

// Selection

void CFolderView::OnNothing(NMHDR*, LRESULT* pResult) { *pResult = 0; }

void CFolderView::OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  if (m_nQuiet > 0) return;
  NMTREEVIEWA* pNM = reinterpret_cast<NMTREEVIEWA*>(pNMHDR);
  const CTreeItemRef old = m_current;
  m_current = Ref(pNM->itemNew.hItem);
  CContMgrDoc* pDoc = Doc();
  CContMgrView* pList = GetContMgrView();
  // An item that was made current before being selected arrives here with old equal to m_current,
  // and the list is not refreshed. SelectSearchResults therefore leaves m_current alone while the
  // window exists.
  if (old == m_current || pList == NULL || pDoc == NULL || m_current.IsEmpty()) return;
  CFolderNode* pNode = GetCurrentFolder();
  // The printer items share one node, so the printer is named by the text of the item.
  if (pNode != NULL && pNode == pDoc->GetPrinterFolder()) GetTransferMgr().PrepareTransferPrinter(m_current.GetText());
  const int kind = pDoc->GetFolderKind(pNode);
  // Config, backup and printer folders pass -2 to the list, and other kinds pass 0.
  pList->RefreshList(kind == FOLDER_CONFIG || kind == FOLDER_BACKUP || kind == FOLDER_PRINTER ? -2 : 0, TRUE, TRUE);
  UpdateSortMenuEntry();
}

// Keeps the sixth sort entry in the main menu only while the search results folder is current. Its
// text is read from the menu the first time the entry is removed and used to put it back, so no
// second copy of the text is needed.
void CFolderView::UpdateSortMenuEntry() {
  CWnd* pMain = AfxGetMainWnd();
  HMENU hMenu = pMain != NULL && pMain->GetSafeHwnd() != NULL ? ::GetMenu(pMain->GetSafeHwnd()) : NULL;
  if (hMenu == NULL) return;
  // GetMenuState returns -1 for an entry that is not there, which keeps the entry from being
  // inserted or deleted twice.
  const BOOL bHas = ::GetMenuState(hMenu, ID_LIB_SORT_SIXTH, MF_BYCOMMAND) != (UINT)-1;
  if (!m_find.IsEmpty() && m_current == m_find) {
    if (!bHas && !m_strSortMenuText.IsEmpty())
      ::InsertMenuA(hMenu, ID_LIB_SORT_COL3, MF_BYCOMMAND | MF_STRING, ID_LIB_SORT_SIXTH, m_strSortMenuText);
  } else if (bHas) {
    if (m_strSortMenuText.IsEmpty()) {
      char text[256] = "";
      ::GetMenuStringA(hMenu, ID_LIB_SORT_SIXTH, text, sizeof(text), MF_BYCOMMAND);
      m_strSortMenuText = text;
    }
    ::DeleteMenu(hMenu, ID_LIB_SORT_SIXTH, MF_BYCOMMAND);
  }
}
