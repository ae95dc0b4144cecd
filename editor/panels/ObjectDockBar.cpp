/*
 * Runs a dockable bar that shows a list view above a strip of three tabs: insertable objects,
 * favourite files and history files. Initialize must succeed first: it builds the items, attaches
 * the two controls, loads the settings and sets m_bInitialized, which the layout, the document
 * notices and the saving on destruction all check. m_arrangement holds order, visibility and
 * availability as indices into m_items, and each row of the Objects tab carries such an index, so
 * adding or removing an item has to keep these in step. Tab choices go through SelectTab to a fill
 * routine, while document changes arrive as window messages and may dock the bar elsewhere or lay
 * it out again.
 */
#include "editor/panels/ObjectDockBar.h"

#include <commctrl.h>

#include "editor/document/DocModelSource.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/barcode/AddressSearch.h"
#include "editor/objects/barcode/BcdObj.h"
#include "editor/objects/image/MontageObj.h"
#include "editor/ui/AppSettings.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/ProfileUtil.h"
#include "platform/wxres42/resource.h"

namespace {

const char kObjectDockSection[] = "ObjectDock";
// GetObjectDockBar looks the bar up by this id, so the bar has to be created with the same one.
const UINT kObjectDockBarId = 59504;
const int kTabStripHeight = 22;
const COLORREF kItemMask = RGB(255, 0, 255);
const COLORREF kTabMask = RGB(0xBF, 0xBF, 0xBF);

// The tabs' strings in tab order.
const UINT kTabStrings[3] = {IDS_OBJECT_DOCK_TAB_OBJECTS, IDS_OBJECT_DOCK_TAB_FAVOURITES, IDS_OBJECT_DOCK_TAB_HISTORY};

// An image list of the strip, the extracted images' icons taken out.
BOOL CreateStrip(CImageList& list, UINT nBitmap, int cx) {
  // LR_CREATEDIBSECTION keeps the bitmap's own colours instead of mapping them to the display, so
  // the mask colour still matches exactly in ImageList_AddMasked.
  HBITMAP hbm =
      (HBITMAP)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nBitmap), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
  if (hbm == NULL) return FALSE;
  BOOL bOk = list.Create(cx, cx, ILC_COLOR24 | ILC_MASK, 18, 4);
  if (bOk) ImageList_AddMasked(list.m_hImageList, hbm, kItemMask);
  ::DeleteObject(hbm);
  return bOk;
}

}  // namespace

// The run-time class set up here is what DYNAMIC_DOWNCAST in GetObjectDockBar tests against.
IMPLEMENT_DYNAMIC(CObjectDockBar, CWxDockBarBase)

CObjectDockBar::CObjectDockBar()
    : m_bOleRecording(1),
      m_bAutoArrange(1),
      m_bEnabled(-1),
      m_nCurrentTab(0),
      m_nDirection(0),
      m_bKeysActive(1),
      m_nHistoryLimit(16),
      m_bClickInserts(1),
      m_hFavouriteLarge(NULL),
      m_hFavouriteSmall(NULL),
      m_hHistoryLarge(NULL),
      m_hHistorySmall(NULL),
      m_nLastDockedHeight(0),
      m_bRearrangePending(0),
      m_bFavouritesToLoad(1),
      m_bHistoryToLoad(1),
      m_bDragging(0),
      m_bStampKnown(0),
      m_bLastStamp(0),
      m_bInitialized(0),
      m_nReloadNotices(0) {
  ::SetRect(&m_rcFloat, 0, 0, 520, 180);
  // The default 520 by 180 rectangle stands unless a stored one can be read.
  int rc[4] = {0, 0, 520, 180};
  if (GetProfileRect(kObjectDockSection, "FloatRect", rc)) ::SetRect(&m_rcFloat, rc[0], rc[1], rc[2], rc[3]);
}

// The order matters: SaveSettings counts the items and writes their class ids, so it has to run
// before m_items is cleared. A bar that was not initialized saves nothing, which keeps the
// constructor's defaults from replacing the stored settings.
CObjectDockBar::~CObjectDockBar() {
  if (!m_items.empty() && m_bInitialized) SaveSettings();
  m_items.clear();
  // The last editor to close empties the history down to its limit.
  HWND hOwn = AfxGetMainWnd() != NULL ? AfxGetMainWnd()->GetSafeHwnd() : NULL;
  // Another running editor is recognised by the "wxedit3main" property on its top-level window.
  // The walk goes over the desktop's children, skips this program's own main window and stops at
  // the first match.
  BOOL bOther = FALSE;
  for (HWND h = ::GetWindow(::GetDesktopWindow(), GW_CHILD); h != NULL && !bOther; h = ::GetWindow(h, GW_HWNDNEXT))
    bOther = h != hOwn && ::GetPropA(h, "wxedit3main") != NULL;
  if (m_bInitialized && !bOther) TrimHistory(FALSE);
  for (HICON h : {m_hFavouriteLarge, m_hFavouriteSmall, m_hHistoryLarge, m_hHistorySmall})
    if (h != NULL) ::DestroyIcon(h);
}

UINT CObjectDockBar::GetTemplateId() { return IDD_OBJECT_DOCK; }

void CObjectDockBar::SetCaption() { SetCaptionString(IDS_OBJECT_DOCK_CAPTION); }

// Gives NULL also for a frame object whose window is gone, so callers need only one test before
// they use the frame.
CFrameWnd* CObjectDockBar::DockFrame() const {
  CFrameWnd* pFrame = GetDockingFrame();
  return pFrame != NULL && pFrame->m_hWnd != NULL ? pFrame : NULL;
}

// Can be called again: items and image lists are rebuilt, and controls already attached are not
// subclassed twice. It gives FALSE without a window or when a control cannot be attached, and
// m_bInitialized is then not set.
BOOL CObjectDockBar::Initialize() {
  if (m_hWnd == NULL) return FALSE;
  // 1. The built-in items.
  m_items.clear();
  for (int i = 0; i < DOCK_BUILTIN_COUNT; i++) {
    std::unique_ptr<DOCK_ITEM> p(new DOCK_ITEM);
    p->nCommand = g_dockBuiltins[i].nCommand;
    p->nImage = g_dockBuiltins[i].nImage;
    m_items.push_back(std::move(p));
  }
  // 2. The list and the tab.
  if (m_list.m_hWnd == NULL && !m_list.SubclassDlgItem(IDC_OBJECT_DOCK_ITEMS, this)) return FALSE;
  if (m_tab.m_hWnd == NULL && !m_tab.SubclassDlgItem(IDC_OBJECT_DOCK_TABS, this)) return FALSE;
  ModifyStyle(0, WS_CLIPCHILDREN);
  // 3. The item pictures; the favourite, history and generic OLE icons are
  // taken out, images 0-14 remain.
  m_objectsLarge.DeleteImageList();
  m_objectsSmall.DeleteImageList();
  CreateStrip(m_objectsLarge, IDB_OBJECT_DOCK_LARGE, 32);
  CreateStrip(m_objectsSmall, IDB_OBJECT_DOCK_SMALL, 16);
  // ImageList_GetIcon makes an icon of its own, so these have to be fetched before the images are
  // removed below. The bar owns the four it keeps and destroys them in its destructor.
  m_hHistoryLarge = ImageList_GetIcon(m_objectsLarge.m_hImageList, DOCK_IMAGE_HISTORY, ILD_NORMAL);
  m_hHistorySmall = ImageList_GetIcon(m_objectsSmall.m_hImageList, DOCK_IMAGE_HISTORY, ILD_NORMAL);
  m_hFavouriteLarge = ImageList_GetIcon(m_objectsLarge.m_hImageList, DOCK_IMAGE_FAVOURITE, ILD_NORMAL);
  m_hFavouriteSmall = ImageList_GetIcon(m_objectsSmall.m_hImageList, DOCK_IMAGE_FAVOURITE, ILD_NORMAL);
  m_list.m_hOleIconLarge = ImageList_GetIcon(m_objectsLarge.m_hImageList, DOCK_IMAGE_OLE, ILD_NORMAL);
  m_list.m_hOleIconSmall = ImageList_GetIcon(m_objectsSmall.m_hImageList, DOCK_IMAGE_OLE, ILD_NORMAL);
  // Removing an image moves every later one down by one, so the indices have to be named here from
  // highest to lowest; otherwise the second and third call would remove a neighbour.
  for (int nImage : {DOCK_IMAGE_HISTORY, DOCK_IMAGE_FAVOURITE, DOCK_IMAGE_OLE}) {
    m_objectsLarge.Remove(nImage);
    m_objectsSmall.Remove(nImage);
  }
  // 4. The thumbnails' lists.
  for (CImageList* p : {&m_favouritesLarge, &m_historyLarge}) {
    p->DeleteImageList();
    p->Create(32, 32, ILC_COLOR24 | ILC_MASK, 8, 8);
  }
  for (CImageList* p : {&m_favouritesSmall, &m_historySmall}) {
    p->DeleteImageList();
    p->Create(16, 16, ILC_COLOR24 | ILC_MASK, 8, 8);
  }
  m_strFavouritesFolder = GetDefaultFolder(DockFileGroupOfTab(DOCK_TAB_FAVOURITES));
  m_strHistoryFolder = GetDefaultFolder(DockFileGroupOfTab(DOCK_TAB_HISTORY));
  // 5, 6. Settings, the set-up copies, availability.
  LoadSettings();
  // Sized only after LoadSettings, because the stored OLE items must be in m_items before the
  // count is taken.
  m_setupOrder.assign(GetItemCount(), 0);
  m_appliedOrder.assign(GetItemCount(), 0);
  m_setupVisible.assign(GetItemCount(), 1);
  // The set-up copies start as the identity order, position p holding item p. UpdateAvailability
  // then replaces m_appliedOrder with the order that m_arrangement works out.
  for (int p = 0; p < GetItemCount(); p++) m_setupOrder[p] = m_appliedOrder[p] = p;
  m_arrangement.available.assign(GetItemCount(), 1);
  UpdateAvailability();
  // 7, 8. The tabs.
  m_tabImages.DeleteImageList();
  HBITMAP hbm = (HBITMAP)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDB_OBJECT_DOCK_TABS), IMAGE_BITMAP, 0,
                                      0, LR_CREATEDIBSECTION);
  if (hbm != NULL && m_tabImages.Create(16, 16, ILC_COLOR24 | ILC_MASK, 3, 0))
    ImageList_AddMasked(m_tabImages.m_hImageList, hbm, kTabMask);
  if (hbm != NULL) ::DeleteObject(hbm);
  BuildTabs();
  // Set before the tab is filled and the frame laid out: until then CalcDynamicLayout returns the
  // base class's size and places neither the list nor the tabs.
  m_bInitialized = 1;
  SelectTab(m_nCurrentTab);
  // m_bEnabled starts at -1, which equals neither 0 nor 1, so this first call reaches the controls
  // whatever the state.
  EnableControls(GetCurrentDoc() != NULL);
  if (CFrameWnd* pFrame = DockFrame()) pFrame->RecalcLayout();
  return TRUE;
}

void CObjectDockBar::LoadSettings() {
  CWinApp* pApp = AfxGetApp();
  // The stored number is the list view's own style value: 1 report, 2 small icons, 3 list.
  // Anything else, 0 or a damaged value included, gives large icons.
  switch (pApp->GetProfileInt(kObjectDockSection, "ListViewStyle", 0)) {
    case 1:
      m_list.m_nViewCommand = ID_OBJDOCK_REPORT;
      break;
    case 2:
      m_list.m_nViewCommand = ID_OBJDOCK_SMALL_ICONS;
      break;
    case 3:
      m_list.m_nViewCommand = ID_OBJDOCK_LIST;
      break;
    default:
      m_list.m_nViewCommand = ID_OBJDOCK_LARGE_ICONS;
      break;
  }
  m_list.m_nViewStyle = CObjectDockList::StyleOfCommand(m_list.m_nViewCommand);
  // Without a stored count the default is the number of built-in items, which stands for no OLE
  // items.
  int nStoredCount = (int)pApp->GetProfileInt(kObjectDockSection, "ObjAllCount", DOCK_BUILTIN_COUNT);
  m_nCurrentTab = (int)pApp->GetProfileInt(kObjectDockSection, "TabNumber", 0);
  // SelectTab ignores a tab outside 0 to 2, so a bad stored value is turned into the first tab
  // here.
  if (m_nCurrentTab < 0 || m_nCurrentTab > 2) m_nCurrentTab = 0;
  m_nDirection = (int)pApp->GetProfileInt(kObjectDockSection, "Direction", 0);
  m_bAutoArrange = (int)pApp->GetProfileInt(kObjectDockSection, "AutoArrange", 1);
  m_nHistoryLimit = (int)pApp->GetProfileInt(kObjectDockSection, "HisCount", 16);
  m_bOleRecording = (int)pApp->GetProfileInt(kObjectDockSection, "OleRegst", 1);
  LoadOleItems(nStoredCount);
  // The order is parsed against the full item count, so LoadOleItems has to come first. The
  // visibility and availability vectors below are sized by the same count.
  DockParseOrder(pApp->GetProfileString(kObjectDockSection, "ObjIcon", ""), GetItemCount(), m_arrangement.order);
  m_arrangement.visible.assign(GetItemCount(), 1);
  // The default of -1 has every bit set, so a first run hides nothing.
  m_arrangement.SetVisibleMask((int)pApp->GetProfileInt(kObjectDockSection, "ObjShow", (UINT)-1));
  m_arrangement.available.assign(GetItemCount(), 1);
  m_arrangement.appliedOrder = m_arrangement.order;
}

void CObjectDockBar::SaveSettings() {
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) return;
  // While m_bFavouritesToLoad is still set, m_favourites need not reflect the folder, and writing
  // it would put an unread list in place of the stored order.
  if (!m_strFavouritesFolder.IsEmpty() && !m_bFavouritesToLoad)
    DockWriteFavouriteOrder(m_strFavouritesFolder, m_favourites);
  // The key goes first, so that removed OLE items leave no "ClassID" value.
  CString strKey = GetAppRegistryPath(NULL, kObjectDockSection);
  // This drops every value of the section, so a setting that is to survive must be written again
  // below.
  if (!strKey.IsEmpty()) ::RegDeleteKeyA(HKEY_CURRENT_USER, strKey);
  pApp->WriteProfileInt(kObjectDockSection, "ListViewStyle", m_list.m_nViewStyle);
  pApp->WriteProfileInt(kObjectDockSection, "ObjAllCount", GetItemCount());
  pApp->WriteProfileInt(kObjectDockSection, "TabNumber", m_nCurrentTab);
  pApp->WriteProfileInt(kObjectDockSection, "Direction", m_nDirection);
  pApp->WriteProfileInt(kObjectDockSection, "AutoArrange", m_bAutoArrange);
  pApp->WriteProfileInt(kObjectDockSection, "HisCount", m_nHistoryLimit);
  pApp->WriteProfileInt(kObjectDockSection, "OleRegst", m_bOleRecording);
  WriteProfileRect(kObjectDockSection, "FloatRect", &m_rcFloat);
  // OLE items follow the built-in ones, and their value names count from zero: the first item
  // after the built-in ones becomes "ClassID0".
  for (int i = DOCK_BUILTIN_COUNT; i < GetItemCount(); i++) {
    LPOLESTR pszClsid = NULL;
    if (FAILED(::StringFromCLSID(m_items[i]->clsid, &pszClsid))) continue;
    // strValue converts the wide string into its own ANSI copy, so the COM string can be freed
    // right after.
    CString strName, strValue(pszClsid);
    ::CoTaskMemFree(pszClsid);
    strName.Format("ClassID%d", i - DOCK_BUILTIN_COUNT);
    pApp->WriteProfileString(kObjectDockSection, strName, strValue);
  }
  // The order holds every item: hidden and unavailable positions included.
  pApp->WriteProfileString(kObjectDockSection, "ObjIcon", DockFormatOrder(m_arrangement.order));
  pApp->WriteProfileInt(kObjectDockSection, "ObjShow", (UINT)m_arrangement.GetVisibleMask());
}

// Works out afresh which items can be offered and then compacts the order. It has to run again
// whenever the item count or the kind of sheet changes, since the vector is rebuilt from the
// current count.
void CObjectDockBar::UpdateAvailability() {
  std::vector<BYTE>& available = m_arrangement.available;
  // Every item starts as available, so OLE items stay so; four built-in ones are then set one by
  // one.
  available.assign(GetItemCount(), 1);
  available[DOCK_ITEM_BARCODE] = IsBarcodeAvailable() ? 1 : 0;
  available[DOCK_ITEM_MONTAGE] = IsMontageFontLoaded() ? 1 : 0;
  available[DOCK_ITEM_ADDRESS] = IsAddressSearchAvailable() ? 1 : 0;
  // This item is switched off unconditionally, whatever the document or the settings say.
  available[DOCK_ITEM_FIGURE] = 0;
  m_arrangement.CompactUnavailable();
  m_arrangement.CompactHidden();
  m_appliedOrder = m_arrangement.appliedOrder;
}

// The command id is also the id of a string resource whose parts are separated by line breaks and
// counted from 0. "Insert a barcode\nBarcode" with nPart 1 gives "Barcode". On failure strOut is
// left empty.
BOOL CObjectDockBar::GetItemName(int nItem, int nPart, CString& strOut) const {
  strOut.Empty();
  const DOCK_ITEM* p = GetItem(nItem);
  if (p == NULL || p->nCommand == 0) return FALSE;
  CString str;
  if (!str.LoadString(p->nCommand)) return FALSE;
  strOut = DockStringPart(str, '\n', nPart);
  return TRUE;
}

CString CObjectDockBar::GetDisplayName(int nItem) const {
  CString str;
  // OLE items have command 0, so GetItemName fails for them and the class name recorded in AddItem
  // is used.
  if (GetItemName(nItem, 1, str)) return str;
  const DOCK_ITEM* p = GetItem(nItem);
  return p != NULL ? p->strClassName : CString();
}

// Appends an OLE item and returns its index, which is always the last one. nImage has to be its
// place in the object image lists.
int CObjectDockBar::AddItem(const CLSID& clsid, BOOL bNew, int nImage) {
  std::unique_ptr<DOCK_ITEM> p(new DOCK_ITEM);
  p->clsid = clsid;
  LPOLESTR pszClsid = NULL;
  if (SUCCEEDED(::StringFromCLSID(clsid, &pszClsid))) {
    p->strClassName = CObjectDockList::GetOleClassName(CString(pszClsid));
    ::CoTaskMemFree(pszClsid);
  }
  p->nImage = nImage;
  m_items.push_back(std::move(p));
  int nItem = GetItemCount() - 1;
  // With bNew the new index also goes into the arrangement and the set-up copies. Without it only
  // m_items grows, and the caller has to size those vectors afterwards, as Initialize and
  // LoadSettings do.
  if (bNew) {
    m_arrangement.AddItem();
    m_setupOrder.push_back(nItem);
    m_setupVisible.push_back(1);
    m_appliedOrder.push_back(nItem);
    UpdateAvailability();
  }
  return nItem;
}

// Takes a row, not an item index, and reads the index from the row's data. The list must therefore
// be showing the Objects tab. Built-in items are refused.
void CObjectDockBar::RemoveItem(int nRow) {
  if (m_list.m_hWnd == NULL || nRow < 0 || nRow >= m_list.GetItemCount()) return;
  int nItem = (int)m_list.GetItemData(nRow);
  const DOCK_ITEM* p = GetItem(nItem);
  if (p == NULL || !p->IsOle()) return;
  m_arrangement.RemoveItem(nItem);
  m_items.erase(m_items.begin() + nItem);
  // Images above the removed one move down with it. With nItem 16, an item that used image 17 now
  // uses 16.
  for (int i = nItem; i < GetItemCount(); i++)
    if (m_items[i]->nImage > nItem) m_items[i]->nImage--;
  // The item index serves as the image index here, so for OLE items the two must be equal.
  m_objectsLarge.Remove(nItem);
  m_objectsSmall.Remove(nItem);
  for (std::vector<int>* v : {&m_setupOrder, &m_appliedOrder}) {
    // Drops the removed index and closes the gap. With nItem 16, an order of 16, 3, 17 becomes 3,
    // 16.
    std::vector<int> kept;
    for (int n : *v)
      if (n != nItem) kept.push_back(n > nItem ? n - 1 : n);
    *v = kept;
  }
  m_setupVisible.resize(m_setupOrder.size(), 1);
  UpdateAvailability();
  if (m_nCurrentTab == DOCK_TAB_OBJECTS) FillObjectsTab();
}

void CObjectDockBar::ApplySetup() {
  RebuildFavouriteImages();
  // Set-up copies whose length differs from the live order are ignored, since their indices would
  // not cover the same items.
  if (m_setupOrder.size() == m_arrangement.order.size()) {
    m_arrangement.order = m_setupOrder;
    m_arrangement.visible = m_setupVisible;
  }
  m_arrangement.CompactHidden();
  // RemoveItem finds its item through a row of the Objects tab, so that tab has to be current and
  // filled before the removals start.
  if (!m_itemsToRemove.empty()) m_nCurrentTab = DOCK_TAB_OBJECTS;
  RefreshCurrentTab();
  if (m_tab.m_hWnd != NULL) m_tab.SetCurSel(m_nCurrentTab);
  // Highest first, so that the rows found stay valid.
  for (int nItem : m_itemsToRemove) {
    // RemoveItem fills the list again, so the row is looked up afresh for each item and the search
    // stops at the first match.
    for (int r = 0; r < m_list.GetItemCount(); r++) {
      if ((int)m_list.GetItemData(r) != nItem) continue;
      RemoveItem(r);
      break;
    }
  }
  m_itemsToRemove.clear();
  CWxDoc* pDoc = GetCurrentDoc();
  // A docked bar then follows the sheet: a landscape sheet puts it on the right side, a portrait
  // one at the bottom.
  if (m_bAutoArrange && !IsFloating() && pDoc != NULL && pDoc->GetCurrentSheet() != NULL)
    OnAutoArrange(!pDoc->GetCurrentSheet()->m_bPortrait);
}

// ---------------------------------------------------------------------------
// Tabs and the Objects tab

void CObjectDockBar::BuildTabs() {
  if (m_tab.m_hWnd == NULL) return;
  // Deleting the tabs loses the selection, which is why it is set again at the end.
  m_tab.DeleteAllItems();
  m_tab.SetImageList(&m_tabImages);
  m_tab.ModifyStyle(0, TCS_HOTTRACK | TCS_FLATBUTTONS | TCS_TOOLTIPS);
  for (int i = 0; i < 3; i++) {
    CString str, strText;
    str.LoadString(kTabStrings[i]);
    // Docked vertically, direction 1, the tabs show only their icons, since the bar is narrow. The
    // text comes back when the direction changes, because CalcDynamicLayout then builds the tabs
    // anew.
    if (m_nDirection != 1) strText = DockStringPart(str, '\n', 1);
    TCITEMA item = {};
    item.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM;
    item.pszText = (LPSTR)(LPCSTR)strText;
    item.iImage = i;
    item.lParam = i;
    m_tab.SendMessage(TCM_INSERTITEMA, i, (LPARAM)&item);
  }
  m_tab.SetCurSel(m_nCurrentTab);
}

void CObjectDockBar::SelectTab(int nTab) {
  if (nTab < 0 || nTab > 2) return;
  m_nCurrentTab = nTab;
  // Selecting a tab by message does not send TCN_SELCHANGE, so this does not lead back into
  // SelectTab.
  if (m_tab.m_hWnd != NULL && m_tab.GetCurSel() != nTab) m_tab.SetCurSel(nTab);
  if (nTab == DOCK_TAB_OBJECTS) {
    FillObjectsTab();
  } else {
    SyncFileList(nTab);
    if (nTab == DOCK_TAB_FAVOURITES)
      FillFavouritesTab();
    else
      FillHistoryTab();
  }
}

void CObjectDockBar::RefreshCurrentTab() {
  if (m_nCurrentTab == DOCK_TAB_OBJECTS)
    FillObjectsTab();
  else
    ReloadFileList(m_nCurrentTab);
}

void CObjectDockBar::SetListColors() {
  CAppSettings* pSettings = GetAppSettings();
  COLORREF cr = pSettings != NULL ? (COLORREF)pSettings->BkgrColor : ::GetSysColor(COLOR_WINDOW);
  m_list.SendMessage(LVM_SETBKCOLOR, 0, cr);
  m_list.SendMessage(LVM_SETTEXTBKCOLOR, 0, cr);
  // Text is black only when all three channels reach 224. RGB(240, 240, 240) gives black text,
  // RGB(192, 192, 192) gives white.
  BOOL bDark = GetRValue(cr) < 224 || GetGValue(cr) < 224 || GetBValue(cr) < 224;
  m_list.SendMessage(LVM_SETTEXTCOLOR, 0, bDark ? RGB(255, 255, 255) : RGB(0, 0, 0));
}

void CObjectDockBar::SetReportColumns(int nSecondPart) {
  // DeleteColumn fails once no column is left, and that ends the loop.
  while (m_list.DeleteColumn(0)) {
  }
  // Style 1 is the report view, the only one with columns. With a client width of 600 and a scroll
  // bar of 17 they become 200 and 383 wide, so a vertical scroll bar does not force a horizontal
  // one.
  if (m_list.m_nViewStyle != 1) return;
  CString str;
  str.LoadString(IDS_OBJECT_DOCK_COLUMNS);
  CRect rc;
  m_list.GetClientRect(&rc);
  m_list.InsertColumn(0, DockStringPart(str, '|', 0), LVCFMT_LEFT, rc.Width() / 3);
  m_list.InsertColumn(1, DockStringPart(str, '|', nSecondPart), LVCFMT_LEFT,
                      rc.Width() * 2 / 3 - ::GetSystemMetrics(SM_CXVSCROLL));
}

// Turns redrawing off, so each call must be paired with EndFill, or the list stays frozen on
// screen.
void CObjectDockBar::BeginFill(int nTab) {
  SetCaption();
  m_list.SetRedraw(FALSE);
  m_list.DeleteAllItems();
  m_list.SetImageList(LargeImagesOf(nTab), LVSIL_NORMAL);
  m_list.SetImageList(SmallImagesOf(nTab), LVSIL_SMALL);
  SetListColors();
  // The second report column: the kind in the Objects tab, else the date.
  SetReportColumns(nTab == DOCK_TAB_OBJECTS ? 1 : 2);
}

void CObjectDockBar::EndFill(BOOL bSingleSelection) {
  const DWORD dwSingle = bSingleSelection ? LVS_SINGLESEL : 0;
  // Only the view type and the single-selection bit are replaced; the list's other style bits stay
  // as they are.
  m_list.ModifyStyle(LVS_TYPEMASK | LVS_SINGLESEL, m_list.ViewStyleBits() | dwSingle);
  m_list.SendMessage(LVM_ARRANGE, LVA_DEFAULT, 0);
  m_list.SetRedraw(TRUE);
  m_list.Invalidate();
}

void CObjectDockBar::FillObjectsTab() {
  if (m_list.m_hWnd == NULL) return;
  BeginFill(DOCK_TAB_OBJECTS);
  int nRow = 0;
  // Rows come in arrangement order while lParam keeps the item index. RemoveItem and ApplySetup
  // rely on that to get from a row to its item.
  for (int nItem : m_arrangement.ShownItems()) {
    CString strName = GetDisplayName(nItem);
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = nRow;
    item.pszText = (LPSTR)(LPCSTR)strName;
    item.iImage = m_items[nItem]->nImage;
    item.lParam = nItem;
    int n = (int)m_list.SendMessage(LVM_INSERTITEMA, 0, (LPARAM)&item);
    if (n >= 0) m_list.SetItemText(n, 1, strName);
    nRow++;
  }
  EndFill(TRUE);
}

void CObjectDockBar::EnableControls(BOOL bEnable) {
  // Reduced to 0 or 1 so that the comparison with the stored state holds for any non-zero
  // argument.
  bEnable = bEnable ? 1 : 0;
  if (m_bEnabled == bEnable) return;
  m_bEnabled = bEnable;
  if (m_list.m_hWnd != NULL) m_list.EnableWindow(bEnable);
  if (m_tab.m_hWnd != NULL) m_tab.EnableWindow(bEnable);
}

void CObjectDockBar::OnSheetKindChanged() {
  if (!m_bInitialized) return;
  CWxDoc* pDoc = GetCurrentDoc();
  CLayoutSheet* pSheet = pDoc != NULL ? pDoc->GetCurrentSheet() : NULL;
  int bStamp = pSheet != NULL && pSheet->IsStamp() ? 1 : 0;
  // Availability is worked out again only on the first call or when the sheet changes between
  // stamp and non-stamp; the tab itself is refreshed each time.
  if (!m_bStampKnown || bStamp != m_bLastStamp) {
    m_bStampKnown = 1;
    m_bLastStamp = bStamp;
    UpdateAvailability();
  }
  RefreshCurrentTab();
}

// ---------------------------------------------------------------------------
// Layout and docking

void CObjectDockBar::LayoutChildren(const CRect& rcList, BOOL bArrangeTop) {
  if (m_list.m_hWnd == NULL || m_tab.m_hWnd == NULL) return;
  m_list.MoveWindow(rcList.left, rcList.top, rcList.Width(), rcList.Height());
  m_tab.MoveWindow(rcList.left + 1, rcList.bottom, rcList.Width() - 2, kTabStripHeight - 1);
  m_list.SendMessage(LVM_ARRANGE, bArrangeTop ? LVA_ALIGNTOP : LVA_ALIGNLEFT, 0);
}

CSize CObjectDockBar::CalcDynamicLayout(int nLength, DWORD nMode) {
  CSize size = CWxDockBarBase::CalcDynamicLayout(nLength, nMode);
  if (!m_bInitialized) return size;
  // A request without a docking side is the floating window's (the frame
  // asks before the bar is marked floating).
  int nDirection = IsFloating() ? 2 : (nMode & LM_VERTDOCK) ? 1 : (nMode & LM_HORZDOCK) ? 0 : 2;
  // m_nDirection is 0 for horizontal, 1 for vertical and 2 for floating. A change builds the tabs
  // again because vertical tabs have no text.
  if (nDirection != m_nDirection) {
    m_nDirection = nDirection;
    BuildTabs();
  }
  const int fx = ::GetSystemMetrics(SM_CXFRAME), fy = ::GetSystemMetrics(SM_CYFRAME);
  if (m_nDirection == 2) {
    if (nLength > 0) {
      // LM_LENGTHY says that nLength is a height, otherwise it is a width. From 520 by 180, a
      // length of 300 gives 520 by 300 or 300 by 180. The result stays in m_rcFloat and is saved
      // with the settings.
      if (nMode & LM_LENGTHY)
        m_rcFloat.bottom = m_rcFloat.top + nLength;
      else
        m_rcFloat.right = m_rcFloat.left + nLength;
    }
    CRect rc(0, 0, m_rcFloat.right - m_rcFloat.left, m_rcFloat.bottom - m_rcFloat.top);
    LayoutChildren(CRect(rc.left, rc.top, rc.right, rc.bottom - kTabStripHeight), FALSE);
    size = CSize(fx + rc.right, rc.bottom + fy);
  } else if (m_nDirection == 1) {
    // The dock site's height: the length the frame's layout offers.
    CFrameWnd* pFrame = DockFrame();
    // The height of 400 serves only when there is no frame to measure.
    CRect rcSite(0, 0, 0, 400);
    if (pFrame != NULL) pFrame->GetClientRect(&rcSite);
    int nHeight = nLength > 0 ? nLength : rcSite.Height();
    m_nLastDockedHeight = nHeight;
    int nSpacing = LOWORD(m_list.SendMessage(LVM_GETITEMSPACING, FALSE, 0));
    // Room for two columns of large icons, the scroll bar and the borders. With a border of 4, a
    // spacing of 75 and a scroll bar of 17 this is 2 * 79 + 17 + 8 = 183.
    int nWidth = 2 * (fx + nSpacing) + ::GetSystemMetrics(SM_CXVSCROLL) + 2 * fx;
    LayoutChildren(CRect(fx, 5 * fy / 2, nWidth - fx, nHeight - fy - kTabStripHeight), FALSE);
    size = CSize(nWidth, nHeight);
  } else {
    CFrameWnd* pFrame = DockFrame();
    CRect rcSite(0, 0, 600, 0);
    if (pFrame != NULL) pFrame->GetClientRect(&rcSite);
    // Docked horizontally, this field holds the height of the frame's client area, not the bar's
    // own. OnDocumentChanged compares it in the same way, so both places have to agree.
    m_nLastDockedHeight = rcSite.Height();
    // Another bar docked in the same row keeps its room.
    int nWidth = (nLength > 0 ? nLength : rcSite.Width()) - NeighbourWidthInRow();
    // Neighbours can use up the whole row, so the width is held at 44 or more and the child
    // rectangles do not turn negative.
    if (nWidth < 2 * kTabStripHeight) nWidth = 2 * kTabStripHeight;
    // The height is fixed. With a frame border of 4 the bar is 98 high, and the list takes 4 to
    // 72, which leaves 68.
    int nHeight = 2 * fy + 90;
    LayoutChildren(CRect(5 * fx / 2, fy, nWidth - fx, nHeight - fy - kTabStripHeight), TRUE);
    size = CSize(nWidth, nHeight);
  }
  Invalidate();
  return size;
}

// The width of a visible bar docked beside this one in its row (the same
// dock bar, the same top edge); 0 when there is none.
int CObjectDockBar::NeighbourWidthInRow() const {
  CWnd* pDockBar = GetParent();
  if (m_hWnd == NULL || pDockBar == NULL || IsFloating()) return 0;
  CRect rcSelf;
  GetWindowRect(&rcSelf);
  int nWidth = 0;
  for (HWND h = ::GetWindow(pDockBar->m_hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
    // A bar shown on the dock site (its frame itself may still be hidden).
    if (h == m_hWnd || (::GetWindowLongA(h, GWL_STYLE) & WS_VISIBLE) == 0) continue;
    // Only windows that already have a permanent MFC object are found. Others give NULL, which the
    // downcast passes on.
    CControlBar* pBar = DYNAMIC_DOWNCAST(CControlBar, CWnd::FromHandlePermanent(h));
    if (pBar == NULL) continue;
    CRect rc;
    ::GetWindowRect(h, &rc);
    // Sharing a row means having exactly the same top edge on screen. The widths of several such
    // bars add up.
    if (rc.top == rcSelf.top) nWidth += rc.Width();
  }
  return nWidth;
}

void CObjectDockBar::OnDocumentChanged() {
  CWxDoc* pDoc = GetCurrentDoc();
  EnableControls(pDoc != NULL);
  CLayoutSheet* pSheet = pDoc != NULL ? pDoc->GetCurrentSheet() : NULL;
  if (pDoc != NULL) {
    BOOL bLinked = pDoc->GetDatabaseLink() != NULL;
    BOOL bLandscape = pSheet != NULL && !pSheet->m_bPortrait;
    // Uses the direction codes: 1 is vertical, 0 horizontal. A landscape sheet with the bar docked
    // at the bottom gives 1 against 0, and the check further down then turns m_bAutoArrange off.
    int nWanted = bLinked || bLandscape ? 1 : 0;
    // While a database is linked the pending flag stays set, so a mismatch does not turn automatic
    // arranging off. The first notice after the link has gone arranges the bar once.
    if (bLinked) {
      m_bRearrangePending = 1;
    } else if (m_bRearrangePending && m_bAutoArrange) {
      m_bRearrangePending = 0;
      // Sent, not posted: OnAutoArrange has already updated m_nDirection when the comparison below
      // reads it.
      SendMessage(WM_WX_OBJECTDOCK_ARRANGE, bLandscape ? 1 : 0, 0);
    }
    // A bar placed by hand keeps its place.
    if (m_bAutoArrange && !IsFloating() && m_nDirection != nWanted && !m_bRearrangePending) m_bAutoArrange = 0;
  }
  // A docked bar whose dock site changed height is laid out again: docked
  // vertically it takes the new height, docked horizontally the frame lays
  // out its row again while the list is wider than high.
  CFrameWnd* pFrame = DockFrame();
  if (!IsFloating() && pFrame != NULL && m_nDirection == 1) {
    CRect rcBar;
    GetWindowRect(&rcBar);
    // For a vertical bar the stored value is the height last handed out by CalcDynamicLayout, so
    // the bar's real height is compared with it.
    if (rcBar.Height() != m_nLastDockedHeight) pFrame->RecalcLayout();
  } else if (!IsFloating() && pFrame != NULL && m_nDirection == 0) {
    CRect rcSite;
    pFrame->GetClientRect(&rcSite);
    if (rcSite.Height() != m_nLastDockedHeight) {
      // Recorded even when no new layout follows, so the same height does not trigger the check on
      // every notice.
      m_nLastDockedHeight = rcSite.Height();
      CRect rcList(0, 0, 0, 0);
      if (m_list.m_hWnd != NULL) m_list.GetWindowRect(&rcList);
      if (rcList.Width() > rcList.Height()) pFrame->RecalcLayout();
    }
  }
  // The rows under a resting mouse may have changed, so the hover state is worked out from the
  // cursor's present position. A drag in progress is left alone.
  if (m_list.m_hWnd != NULL && !m_bDragging) {
    CPoint pt;
    ::GetCursorPos(&pt);
    m_list.ScreenToClient(&pt);
    m_list.UpdateHover(pt);
  }
}

void CObjectDockBar::OnAutoArrange(BOOL bRight) {
  CFrameWnd* pFrame = DockFrame();
  // Does nothing for a bar that floats, is hidden or has automatic arranging off, so callers may
  // send the request freely.
  if (!m_bAutoArrange || pFrame == NULL || IsFloating() || !IsVisible()) return;
  UINT nSide = bRight ? AFX_IDW_DOCKBAR_RIGHT : AFX_IDW_DOCKBAR_BOTTOM;
  pFrame->DockControlBar(this, nSide);
  // Set before the layout, so that CalcDynamicLayout finds the direction unchanged and need not
  // build the tabs a second time.
  m_nDirection = bRight ? 1 : 0;
  BuildTabs();
  pFrame->RecalcLayout();
}

// The empty body keeps the base class's idle-time update away from the controls; EnableControls
// alone sets their state here.
void CObjectDockBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

BOOL CObjectDockBar::PreTranslateMessage(MSG* pMsg) {
  // m_bKeysActive is cleared when a label edit begins, so that Delete, F2 and F5 are not taken as
  // file commands while a name is typed.
  if (m_bKeysActive && m_nCurrentTab != DOCK_TAB_OBJECTS &&
      (pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP)) {
    UINT nKey = (UINT)pMsg->wParam;
    // Holding Shift or Ctrl clears the flag. The release of either key sets it again, even if the
    // other is still down.
    if (nKey == VK_SHIFT || nKey == VK_CONTROL) m_bClickInserts = pMsg->message == WM_KEYUP ? 1 : 0;
    // The file keys count only when the list itself has the focus and nothing is being dragged.
    // Returning TRUE swallows the key, so the list does not see it as well.
    if (pMsg->message == WM_KEYDOWN && !m_bDragging && pMsg->hwnd == m_list.m_hWnd) {
      if (nKey == VK_DELETE) {
        DeleteSelectedFiles();
        return TRUE;
      }
      if (nKey == VK_F2 && m_nCurrentTab == DOCK_TAB_FAVOURITES) {
        BeginRename();
        return TRUE;
      }
      if (nKey == VK_F5) {
        ReloadFileList(m_nCurrentTab);
        return TRUE;
      }
    }
  }
  return CWxDockBarBase::PreTranslateMessage(pMsg);
}

BOOL CObjectDockBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The list's context-menu commands come to the list.
  UINT nId = LOWORD(wParam);
  // Tested as a range, so the ids from ID_OBJDOCK_LARGE_ICONS to ID_OBJDOCK_SETUP must stay
  // consecutive. The command is sent on first, and "|| TRUE" then reports it as handled whatever
  // the list returns.
  if (nId >= ID_OBJDOCK_LARGE_ICONS && nId <= ID_OBJDOCK_SETUP && m_list.m_hWnd != NULL)
    return (BOOL)m_list.SendMessage(WM_COMMAND, wParam, lParam) || TRUE;
  return CWxDockBarBase::OnCommand(wParam, lParam);
}

LRESULT CObjectDockBar::OnNotifyFromChild(NMHDR* pHdr) {
  // The tabs' tool tips ask by tab: the tip is the tab string's first line.
  HWND hTabTips = m_tab.m_hWnd != NULL ? (HWND)m_tab.SendMessage(TCM_GETTOOLTIPS, 0, 0) : NULL;
  // The tool tip control is recognised by its window handle, because idFrom in its notices is the
  // tab's index and not a control id.
  if (pHdr->code == TTN_GETDISPINFOA && hTabTips != NULL && pHdr->hwndFrom == hTabTips) {
    NMTTDISPINFOA* pInfo = (NMTTDISPINFOA*)pHdr;
    if (pInfo->hdr.idFrom < 3) {
      CString str;
      str.LoadString(kTabStrings[pInfo->hdr.idFrom]);
      // Copied into the notice's own buffer, because str is gone when this returns. Longer text is
      // cut to fit.
      lstrcpynA(pInfo->szText, DockStringPart(str, '\n', 0), sizeof(pInfo->szText));
      pInfo->lpszText = pInfo->szText;
    }
    return 0;
  }
  if (pHdr->idFrom == IDC_OBJECT_DOCK_TABS) {
    if (pHdr->code == TCN_SELCHANGE) SelectTab(m_tab.GetCurSel());
    return 0;
  }
  if (pHdr->idFrom != IDC_OBJECT_DOCK_ITEMS) return 0;
  switch (pHdr->code) {
    case LVN_BEGINDRAG:
      // Sent, not posted, because pHdr is valid only while the notice is being handled.
      m_list.SendMessage(WM_USER + 0x100, 0, (LPARAM)pHdr);
      return 0;
    case LVN_BEGINLABELEDITA:
      // Only favourites take a new name.
      if (m_nCurrentTab != DOCK_TAB_FAVOURITES) return TRUE;
      m_bKeysActive = 0;
      return FALSE;
    case LVN_ENDLABELEDITA: {
      // item.pszText is NULL when the edit was cancelled, so OnEndLabelEdit has to accept NULL.
      NMLVDISPINFOA* pInfo = (NMLVDISPINFOA*)pHdr;
      // The edit sets the row's text itself when it takes the name.
      OnEndLabelEdit(pInfo->item.iItem, pInfo->item.pszText);
      return FALSE;
    }
    case NM_CLICK:
    case NM_RETURN:
      m_list.SendMessage(WM_USER + 0x101, 0, 0);
      return 0;
    case NM_DBLCLK: {
      NMITEMACTIVATE* pAct = (NMITEMACTIVATE*)pHdr;
      // An item index below 0 means the double click hit empty space. The command is posted so
      // that it runs after the list has finished with its notice.
      if (pAct->iItem < 0 && CObjectDockList::GetActiveLabelView() != NULL && AfxGetMainWnd() != NULL)
        AfxGetMainWnd()->PostMessage(WM_COMMAND, ID_OBJDOCK_SETUP, 0);
      return 0;
    }
  }
  return 0;
}

LRESULT CObjectDockBar::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) {
  switch (nMsg) {
    case WM_NOTIFY:
      // Every WM_NOTIFY ends here and does not reach the base class, so a new child control needs
      // its own branch in OnNotifyFromChild.
      return OnNotifyFromChild((NMHDR*)lParam);
    case WM_WX_OBJECTDOCK_RELOAD:
      // The document's notice after a command: nothing of the dock depends
      // on it (the history is re-read through the export services).
      m_nReloadNotices++;
      return 0;
    case WM_WX_OBJECTDOCK_REFRESH:
      NoteMessage(nMsg, wParam, lParam, WM_WX_OBJECTDOCK_FIRST, WM_WX_OBJECTDOCK_LAST);
      if (m_bInitialized) OnDocumentChanged();
      return 0;
    case WM_WX_OBJECTDOCK_ARRANGE:
      NoteMessage(nMsg, wParam, lParam, WM_WX_OBJECTDOCK_FIRST, WM_WX_OBJECTDOCK_LAST);
      // Only the value 1 means the right side; any other wParam docks the bar at the bottom.
      if (m_bInitialized) OnAutoArrange(wParam == 1);
      return 0;
    case WM_HELPHITTEST: {
      // The casts to short keep the sign, since coordinates can be negative. The point then goes
      // through screen coordinates into those of the tab control.
      CPoint pt((short)LOWORD(lParam), (short)HIWORD(lParam));
      ClientToScreen(&pt);
      if (m_tab.m_hWnd != NULL) {
        TCHITTESTINFO hit = {};
        hit.pt = pt;
        m_tab.ScreenToClient(&hit.pt);
        int nTab = m_tab.HitTest(&hit);
        if (nTab >= 0) return 0x80000000 + (IDD_OBJECT_DOCK << 16) + kTabStrings[nTab];
      }
      // Outside the tabs the help id follows the current tab, so the three list ids must be
      // consecutive, starting at IDH_OBJECT_DOCK_LIST.
      return 0x80000000 + (IDD_OBJECT_DOCK << 16) + IDH_OBJECT_DOCK_LIST + m_nCurrentTab;
    }
  }
  return CWxDockBarBase::WindowProc(nMsg, wParam, lParam);
}

// ---------------------------------------------------------------------------

CObjectDockBar* GetObjectDockBar() {
  // Gives NULL when the main window is no frame, has no window yet or holds no such bar, so
  // callers have to test the result.
  CFrameWnd* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
  if (pFrame == NULL || pFrame->GetSafeHwnd() == NULL) return NULL;
  return DYNAMIC_DOWNCAST(CObjectDockBar, pFrame->GetControlBar(kObjectDockBarId));
}
