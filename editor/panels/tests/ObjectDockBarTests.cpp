// The object dock on a real label window: the items a fresh profile shows
// and the settings it stores, OLE class items from registry entries made
// with reg.exe, the file tabs on temporary folders (new names, deletion,
// trimming), and insertion: a click, a drop at a point, a history entry.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "editor/document/DocModelSource.h"
#include "editor/document/WeDoc.h"
#include "editor/objects/barcode/AddressSearch.h"
#include "editor/objects/barcode/BcdObj.h"
#include "editor/objects/image/MontageObj.h"
#include "editor/panels/DockSetupSheet.h"
#include "editor/panels/ObjectDockBar.h"
#include "editor/text/TextObj.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/ProfileUtil.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "editor/ui/tests/FileTestSupport.h"
#include "editor/ui/tests/FolderSupport.h"
#include "editor/view/tests/ViewTestFixture.h"
#include "platform/wxres42/resource.h"

namespace {

CWxDoc* g_pDockDoc = NULL;

int QuietDockBox(LPCTSTR, UINT, UINT, void*) { return IDOK; }

// Runs reg.exe of the prefix with the arguments and waits for it.
bool Reg(const std::string& args) {
  std::string cmd = "reg.exe " + args;
  STARTUPINFOA si = {sizeof si};
  PROCESS_INFORMATION pi = {};
  std::vector<char> line(cmd.begin(), cmd.end());
  line.push_back(0);
  if (!::CreateProcessA(NULL, line.data(), NULL, NULL, FALSE, CREATE_NO_WINDOW, NULL, NULL, &si, &pi)) return false;
  ::WaitForSingleObject(pi.hProcess, 60000);
  DWORD dwCode = 1;
  ::GetExitCodeProcess(pi.hProcess, &dwCode);
  ::CloseHandle(pi.hProcess);
  ::CloseHandle(pi.hThread);
  return dwCode == 0;
}

std::string ProfileKey(const char* pszSection) { return GetAppRegistryPath(NULL, pszSection).GetString(); }

std::string ProfileText(const char* pszValue) {
  return (LPCSTR)AfxGetApp()->GetProfileString("ObjectDock", pszValue, "<missing>");
}

std::string ClassIdText(const CLSID& clsid) {
  LPOLESTR psz = NULL;
  ::StringFromCLSID(clsid, &psz);
  CString s(psz);
  ::CoTaskMemFree(psz);
  return (LPCSTR)s;
}

// The answer of a new object's property sheet.
void PressSheetOk(CWnd* pWnd, void*) {
  if (CPropertySheet* pSheet = dynamic_cast<CPropertySheet*>(pWnd)) pSheet->PressButton(PSBTN_OK);
}

class ObjectDock : public LabelWindowTestBase {
 protected:
  void SetUp() override {
    LabelWindowTestBase::SetUp();
    m_pProfile = new CDialogTestProfile;
    ASSERT_TRUE(UseEditorResources());
    m_pPrevBox = AfxSetMessageBoxHook(QuietDockBox, NULL, &m_pPrevBoxCtx);
    ::RegDeleteTreeA(HKEY_CURRENT_USER, ProfileKey("ObjectDock").c_str());
    m_favourites = (LPCSTR)NewTempTestFolder("objdock_fav");
    m_history = (LPCSTR)NewTempTestFolder("objdock_his");
    CWinApp* pApp = m_pProfile->App();
    pApp->WriteProfileString("Path", GetFolderKindName(3), m_favourites.c_str());
    pApp->WriteProfileString("Path", GetFolderKindName(7), m_history.c_str());
    m_pDoc = new CWeDoc;
    ASSERT_TRUE(m_pDoc->OnNewDocument());
    SetPageSize(m_pDoc, 7200, 7200);
    OpenLabelWindow(pApp, m_pDoc, RUNTIME_CLASS(CWeView));
    m_pView = DYNAMIC_DOWNCAST(CWeView, FirstLabelView());
    g_pDockDoc = m_pDoc;
    SetCurrentDocProvider([]() { return g_pDockDoc; });
  }
  void TearDown() override {
    CloseDock();
    SetCurrentDocProvider(NULL);
    g_pDockDoc = NULL;
    CloseLabelWindow();
    for (const std::string& dir : {m_favourites, m_history}) {
      EmptyFolder(dir);
      ::RemoveDirectoryA(dir.c_str());
    }
    ::RegDeleteTreeA(HKEY_CURRENT_USER, ProfileKey("ObjectDock").c_str());
    AfxSetMessageBoxHook(m_pPrevBox, m_pPrevBoxCtx);
    delete m_pProfile;
    ViewTestBase::TearDown();
  }
  // The dock as the main window makes it: docked at the right edge.
  CObjectDockBar* OpenDock() {
    m_pDock = new CObjectDockBar;
    EXPECT_TRUE(m_pDock->Create(m_pMain, IDD_OBJECT_DOCK, WS_VISIBLE | CBRS_RIGHT | CBRS_SIZE_DYNAMIC, 59504));
    m_pMain->EnableDocking(CBRS_ALIGN_ANY);
    m_pDock->EnableDocking(CBRS_ALIGN_ANY);
    m_pMain->DockControlBar(m_pDock, AFX_IDW_DOCKBAR_RIGHT);
    EXPECT_TRUE(m_pDock->Initialize());
    return m_pDock;
  }
  // Destroys the dock: it stores its settings (and trims the history).
  void CloseDock() {
    if (m_pDock == NULL) return;
    m_pDock->DestroyWindow();
    delete m_pDock;
    m_pDock = NULL;
  }
  std::vector<int> RowItems() {
    std::vector<int> items;
    for (int r = 0; r < m_pDock->m_list.GetItemCount(); r++) items.push_back((int)m_pDock->m_list.GetItemData(r));
    return items;
  }
  static std::vector<int> AvailableBuiltins(const std::vector<int>& order) {
    std::vector<int> items;
    for (int i : order) {
      if (i == DOCK_ITEM_FIGURE || (i == DOCK_ITEM_BARCODE && !IsBarcodeAvailable()) ||
          (i == DOCK_ITEM_MONTAGE && !IsMontageFontLoaded()) || (i == DOCK_ITEM_ADDRESS && !IsAddressSearchAvailable()))
        continue;
      items.push_back(i);
    }
    return items;
  }
  void SelectRow(int nRow) {
    CListCtrl& list = m_pDock->m_list;
    for (int r = 0; r < list.GetItemCount(); r++) list.SetItemState(r, r == nRow ? LVIS_SELECTED : 0, LVIS_SELECTED);
  }
  int RowOfItem(int nItem) {
    for (int r = 0; r < m_pDock->m_list.GetItemCount(); r++)
      if ((int)m_pDock->m_list.GetItemData(r) == nItem) return r;
    return -1;
  }
  void PutPartsFile(const std::string& folder, const char* pszName) {
    CWxObjList list;
    RECT rc = {100, 100, 900, 500};
    CTextObj* pText = new CTextObj(rc);
    list.AddTail(pText);
    ASSERT_TRUE(m_pDoc->ExportObjectsToFile((folder + "\\" + pszName).c_str(), &list));
    pText->Delete();
  }

  CDialogTestProfile* m_pProfile = nullptr;
  AFX_MSGBOX_HOOK m_pPrevBox = nullptr;
  void* m_pPrevBoxCtx = nullptr;
  CObjectDockBar* m_pDock = nullptr;
  std::string m_favourites, m_history;
};

}  // namespace

TEST_F(ObjectDock, FreshProfileShowsTheAvailableItemsAndStoresItsSettings) {
  // A stale value of an OLE item removed earlier.
  AfxGetApp()->WriteProfileString("ObjectDock", "ClassID7", "{00000000-0000-0000-0000-000000000000}");
  OpenDock();
  std::vector<int> all;
  for (int i = 0; i < DOCK_BUILTIN_COUNT; i++) all.push_back(i);
  EXPECT_EQ(AvailableBuiltins(all), RowItems()) << "every available item but 9, in table order";
  EXPECT_EQ(0, m_pDock->m_list.m_nViewStyle);
  EXPECT_EQ((DWORD)LVS_ICON, m_pDock->m_list.GetStyle() & LVS_TYPEMASK);
  EXPECT_EQ(0, m_pDock->m_nCurrentTab);
  EXPECT_EQ(16, m_pDock->m_nHistoryLimit);
  EXPECT_FALSE(m_pDock->IsFloating());
  EXPECT_NE(0u, m_pDock->GetBarStyle() & CBRS_ALIGN_RIGHT);
  EXPECT_EQ(3, m_pDock->m_tab.GetItemCount());
  CString strName;
  EXPECT_TRUE(m_pDock->GetItemName(0, 1, strName));
  EXPECT_STREQ("Text", strName);
  // The key is rewritten as a whole: the stale value is gone.
  CloseDock();
  EXPECT_EQ("<missing>", ProfileText("ClassID7"));
  // The order with a comma after each value: unavailable items follow.
  std::vector<int> stored = AvailableBuiltins(all);
  for (int i : all)
    if (std::find(stored.begin(), stored.end(), i) == stored.end()) stored.push_back(i);
  EXPECT_EQ(std::string(DockFormatOrder(stored)), ProfileText("ObjIcon"));
  EXPECT_EQ(0x7FFF, (int)AfxGetApp()->GetProfileInt("ObjectDock", "ObjShow", 0));
  EXPECT_EQ(15, (int)AfxGetApp()->GetProfileInt("ObjectDock", "ObjAllCount", 0));
  EXPECT_EQ("0,0,520,180", ProfileText("FloatRect"));
}

TEST_F(ObjectDock, StoredOrderAndVisibilityShapeTheObjectsTab) {
  const struct {
    const char* pszOrder;
    int nShow;
    std::vector<int> order;  // before availability
  } cases[] = {
      {"14,13,12,11,10,9,8,7,6,5,4,3,2,1,0,", -1, {14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
      {"1,1,2,", -1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
      {"", 0, {}},
      // Only positions 0 and 1 shown.
      {"5,0,1,2,3,4,6,7,8,9,10,11,12,13,14,", 3, {5, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszOrder);
    AfxGetApp()->WriteProfileString("ObjectDock", "ObjIcon", c.pszOrder);
    AfxGetApp()->WriteProfileInt("ObjectDock", "ObjShow", (UINT)c.nShow);
    OpenDock();
    EXPECT_EQ(AvailableBuiltins(c.order), RowItems());
    m_pDock->m_bInitialized = 0;  // no settings written back
    CloseDock();
  }
}

TEST_F(ObjectDock, OleClassItemsComeFromTheRegistry) {
  const std::string kGeneric = "{6C1E0A01-74D0-4A2B-9E11-0B7E1D0C0001}";
  const std::string kServer = "{6C1E0A01-74D0-4A2B-9E11-0B7E1D0C0002}";
  const std::string kProgId = "WxDockTest.Server74";
  const std::string dll = BesideProgram("Wxres42.dll");
  const std::string clsidKey = "HKLM\\Software\\Classes\\CLSID\\";
  ASSERT_TRUE(Reg("add \"" + clsidKey + kGeneric + "\" /ve /d \"Generic Sample\" /f"));
  ASSERT_TRUE(Reg("add \"" + clsidKey + kGeneric + "\\DefaultIcon\" /ve /d \"" + dll + ",-1\" /f"));
  ASSERT_TRUE(Reg("add \"" + clsidKey + kServer + "\" /ve /d \"Server Sample\" /f"));
  ASSERT_TRUE(Reg("add \"" + clsidKey + kServer + "\\ProgID\" /ve /d " + kProgId + " /f"));
  ASSERT_TRUE(Reg("add \"HKLM\\Software\\Classes\\" + kProgId + "\\protocol\\StdFileEditing\\server\" /ve /d \"" + dll +
                  "\" /f"));
  OpenDock();
  CObjectDockList& list = m_pDock->m_list;
  CString strFile;
  int nIndex = 7;
  EXPECT_FALSE(list.GetOleClassIconSource(kGeneric.c_str(), strFile, nIndex)) << "index -1: the generic icon";
  ASSERT_TRUE(list.GetOleClassIconSource(kServer.c_str(), strFile, nIndex));
  EXPECT_EQ(dll, (LPCSTR)strFile);
  EXPECT_EQ(0, nIndex);
  HICON hIcon = ::ExtractIconA(AfxGetInstanceHandle(), strFile, 0);
  EXPECT_TRUE(hIcon != NULL && hIcon != (HICON)1) << "the server file's first icon";
  if (hIcon != NULL && hIcon != (HICON)1) ::DestroyIcon(hIcon);
  EXPECT_STREQ("Server Sample", CObjectDockList::GetOleClassName(kServer.c_str()));
  EXPECT_STREQ("None", CObjectDockList::GetOleClassName("{6C1E0A01-74D0-4A2B-9E11-0B7E1D0C0FFF}"));

  CLSID generic, server;
  ASSERT_EQ(S_OK, ::CLSIDFromString(L"{6C1E0A01-74D0-4A2B-9E11-0B7E1D0C0001}", &generic));
  ASSERT_EQ(S_OK, ::CLSIDFromString(L"{6C1E0A01-74D0-4A2B-9E11-0B7E1D0C0002}", &server));
  const int nImages = m_pDock->m_objectsLarge.GetImageCount();
  EXPECT_GE(AddOleClassToDock(generic), 0);
  EXPECT_EQ(-1, AddOleClassToDock(generic)) << "a class is recorded once";
  EXPECT_GE(AddOleClassToDock(server), 0);
  ASSERT_EQ(17, m_pDock->GetItemCount());
  EXPECT_EQ(nImages + 2, m_pDock->m_objectsLarge.GetImageCount());
  EXPECT_STREQ("Generic Sample", m_pDock->GetDisplayName(15));
  // Removing the first renumbers the second to 15.
  m_pDock->RemoveItem(RowOfItem(15));
  ASSERT_EQ(16, m_pDock->GetItemCount());
  EXPECT_TRUE(::IsEqualCLSID(server, m_pDock->GetItem(15)->clsid));
  EXPECT_EQ(15, m_pDock->GetItem(15)->nImage);
  EXPECT_GE(RowOfItem(15), 0);
  EXPECT_EQ(nImages + 1, m_pDock->m_objectsLarge.GetImageCount());
  // A built-in item is never removed.
  m_pDock->RemoveItem(RowOfItem(0));
  EXPECT_EQ(16, m_pDock->GetItemCount());
  CloseDock();
  EXPECT_EQ(ClassIdText(server), ProfileText("ClassID0"));
  EXPECT_EQ("<missing>", ProfileText("ClassID1"));
  EXPECT_EQ(16, (int)AfxGetApp()->GetProfileInt("ObjectDock", "ObjAllCount", 0));
  // Read back at the next start; with recording off nothing is added.
  AfxGetApp()->WriteProfileInt("ObjectDock", "OleRegst", 0);
  OpenDock();
  ASSERT_EQ(16, m_pDock->GetItemCount());
  EXPECT_STREQ("Server Sample", m_pDock->GetDisplayName(15));
  EXPECT_EQ(0, AddOleClassToDock(generic));
  EXPECT_EQ(16, m_pDock->GetItemCount());
  CloseDock();
  Reg("delete \"" + clsidKey + kGeneric + "\" /f");
  Reg("delete \"" + clsidKey + kServer + "\" /f");
  Reg("delete \"HKLM\\Software\\Classes\\" + kProgId + "\" /f");
}

TEST_F(ObjectDock, FavouritesAreRenamedAndDeleted) {
  PutPartsFile(m_favourites, "Address.lbp");
  PutPartsFile(m_favourites, "logo.lbp");
  OpenDock();
  m_pDock->SelectTab(DOCK_TAB_FAVOURITES);
  ASSERT_EQ(2, m_pDock->m_list.GetItemCount());
  EXPECT_EQ(2, m_pDock->m_favouritesLarge.GetImageCount());
  int nLogo = m_pDock->m_favourites[0] == "logo.lbp" ? 0 : 1;
  // A name that differs from another's only in case is refused; so is a
  // forbidden character.
  EXPECT_FALSE(m_pDock->OnEndLabelEdit(nLogo, "ADDRESS"));
  EXPECT_FALSE(m_pDock->OnEndLabelEdit(nLogo, "LOGO"));
  EXPECT_FALSE(m_pDock->OnEndLabelEdit(nLogo, "lo|go"));
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA((m_favourites + "\\logo.lbp").c_str()));
  // A new name moves the file.
  EXPECT_TRUE(m_pDock->OnEndLabelEdit(nLogo, "Company Logo"));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA((m_favourites + "\\logo.lbp").c_str()));
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA((m_favourites + "\\Company Logo.lbp").c_str()));
  EXPECT_STREQ("Company Logo", m_pDock->m_list.GetItemText(nLogo, 0));
  // Moving a favourite row moves its file name and thumbnail.
  m_pDock->m_list.MoveRow(nLogo, 1 - nLogo);
  EXPECT_STREQ("Company Logo.lbp", m_pDock->m_favourites[1 - nLogo]);
  // Deleting both (the Delete key, then the menu's delete) empties the tab.
  SelectRow(0);
  MSG msg = {m_pDock->m_list.m_hWnd, WM_KEYDOWN, VK_DELETE, 0};
  EXPECT_TRUE(m_pDock->PreTranslateMessage(&msg));
  EXPECT_EQ(1, m_pDock->m_list.GetItemCount());
  SelectRow(0);
  m_pDock->m_list.SendMessage(WM_COMMAND, ID_OBJDOCK_DELETE, 0);
  EXPECT_EQ(0, m_pDock->m_list.GetItemCount());
  EXPECT_TRUE(m_pDock->m_favourites.empty());
}

TEST_F(ObjectDock, ClicksAndDropsInsertIntoTheActiveView) {
  OpenDock();
  CListCtrl& list = m_pDock->m_list;
  m_pChild->MDIActivate();
  ASSERT_EQ(m_pView, CObjectDockList::GetActiveLabelView());
  const INT_PTR nBefore = m_pDoc->GetObjectList()->GetCount();
  // A dropped date item lands centred on the drop point, through the view's
  // object sheet; the new object goes to the history.
  int nRow = RowOfItem(12);
  ASSERT_GE(nRow, 0);
  SelectRow(nRow);
  POINT pt = {300, 250};
  DiscardQuitMessages();
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(PressSheetOk, NULL);
  m_pDock->m_list.InsertSelected(&pt);
  AfxSetModalDialogHook(pPrev, NULL);
  ASSERT_EQ(nBefore + 1, m_pDoc->GetObjectList()->GetCount());
  CWxObj* pNew = m_pDoc->GetObjectList()->GetTailObj();
  RECT rc = pNew->m_rect;
  POINT ptLayout = pt;
  m_pView->ClientToLayout(&ptLayout);
  // The new object's rectangle was centred on the point; the date then
  // takes the size of its text from its top-left corner.
  RECT rcNew;
  m_pView->GetNewObjectRect(&rcNew, 33105);
  EXPECT_EQ(ptLayout.x - (rcNew.right - rcNew.left) / 2, rc.left);
  EXPECT_EQ(ptLayout.y - (rcNew.bottom - rcNew.top) / 2, rc.top);
  EXPECT_EQ(0u, list.GetSelectedCount()) << "the row is deselected";

  // The history shows it; a click on it inserts its objects again.
  m_pDock->SelectTab(DOCK_TAB_HISTORY);
  ASSERT_EQ(1, list.GetItemCount());
  EXPECT_EQ(1, m_pDock->m_historyLarge.GetImageCount());
  // Ctrl held in a file tab: the click only selects.
  MSG msg = {list.m_hWnd, WM_KEYDOWN, VK_CONTROL, 0};
  m_pDock->PreTranslateMessage(&msg);
  EXPECT_EQ(0, m_pDock->m_bClickInserts);
  SelectRow(0);
  list.SendMessage(WM_USER + 0x101, 0, 0);
  EXPECT_EQ(nBefore + 1, m_pDoc->GetObjectList()->GetCount());
  msg.message = WM_KEYUP;
  m_pDock->PreTranslateMessage(&msg);
  EXPECT_EQ(1, m_pDock->m_bClickInserts);
  SelectRow(0);
  list.SendMessage(WM_USER + 0x101, 0, 0);
  EXPECT_EQ(nBefore + 2, m_pDoc->GetObjectList()->GetCount());
  // A click on an Objects row sends its command through the main window to
  // the view's default place, Ctrl or not.
  m_pDock->SelectTab(DOCK_TAB_OBJECTS);
  SelectRow(RowOfItem(12));
  pPrev = AfxSetModalDialogHook(PressSheetOk, NULL);
  list.SendMessage(WM_USER + 0x101, 0, 0);
  AfxSetModalDialogHook(pPrev, NULL);
  EXPECT_EQ(nBefore + 3, m_pDoc->GetObjectList()->GetCount());
  // The history shows both new objects, newest first, and is not reordered
  // by a move; a limit of 0 shows nothing.
  m_pDock->SelectTab(DOCK_TAB_HISTORY);
  ASSERT_EQ(2, list.GetItemCount());
  CString strHead = m_pDock->m_history[0];
  m_pDock->m_list.MoveRow(0, 1);
  EXPECT_STREQ(strHead, m_pDock->m_history[0]);
  m_pDock->m_nHistoryLimit = 0;
  m_pDock->RefreshCurrentTab();
  EXPECT_EQ(0, list.GetItemCount());
}

TEST_F(ObjectDock, LastEditorTrimsTheHistoryToItsLimit) {
  PutPartsFile(m_history, "one.lbp");
  PutPartsFile(m_history, "two.lbp");
  PutPartsFile(m_history, "three.lbp");
  OpenDock();
  m_pDock->m_nHistoryLimit = 1;
  CloseDock();
  DOCK_FILE_LIST files;
  EXPECT_EQ(1, DockListLabelFiles(m_history.c_str(), files));
}

namespace {

typedef std::function<void(CPropertySheet*, CObjectDockSetup*)> SetupScript;

void RunSetupScript(CWnd* pWnd, void* pCtx) {
  CPropertySheet* pSheet = dynamic_cast<CPropertySheet*>(pWnd);
  if (pSheet == NULL) return;
  (*(SetupScript*)pCtx)(pSheet, DYNAMIC_DOWNCAST(CObjectDockSetup, pSheet->GetPage(1)));
}

// Runs the dock set-up sheet on its object-dock page with the script.
bool RunSetup(SetupScript script) {
  bool bRan = false;
  SetupScript wrapped = [&](CPropertySheet* p, CObjectDockSetup* pPage) {
    bRan = true;
    script(p, pPage);
  };
  DiscardQuitMessages();
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(RunSetupScript, &wrapped);
  RunDockSetupSheet(NULL, 1);
  AfxSetModalDialogHook(pPrev, NULL);
  return bRan;
}

void ClickButton(CWnd* pPage, UINT nId) {
  pPage->SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)::GetDlgItem(pPage->m_hWnd, nId));
}

bool Enabled(CWnd* pPage, UINT nId) { return ::IsWindowEnabled(::GetDlgItem(pPage->m_hWnd, nId)) != 0; }

void SelectSetupRow(CListCtrl& list, int nRow) {
  for (int r = 0; r < list.GetItemCount(); r++)
    list.SetItemState(r, r == nRow ? LVIS_SELECTED | LVIS_FOCUSED : 0, LVIS_SELECTED | LVIS_FOCUSED);
}

}  // namespace

TEST_F(ObjectDock, SetupPageOrdersHidesAndRemovesItems) {
  OpenDock();
  CLSID clsid;
  ASSERT_EQ(S_OK, ::CLSIDFromString(L"{6C1E0A01-74D0-4A2B-9E11-0B7E1D0C0003}", &clsid));
  ASSERT_GE(AddOleClassToDock(clsid), 0);
  const std::vector<int> before = RowItems();
  ASSERT_EQ(15, before.back());
  ASSERT_TRUE(RunSetup([&](CPropertySheet* p, CObjectDockSetup* pPage) {
    p->SetActivePage(1);
    ASSERT_NE(nullptr, pPage);
    CListCtrl& list = pPage->m_list;
    ASSERT_EQ((int)before.size(), list.GetItemCount());
    for (int r = 0; r < list.GetItemCount(); r++) EXPECT_TRUE(list.GetCheck(r)) << r;
    // A built-in item cannot be removed; the OLE item can.
    SelectSetupRow(list, 0);
    EXPECT_FALSE(Enabled(pPage, IDC_DOCKSETUP_REMOVE));
    EXPECT_FALSE(Enabled(pPage, IDC_DOCKSETUP_UP));
    EXPECT_TRUE(Enabled(pPage, IDC_DOCKSETUP_DOWN));
    EXPECT_FALSE(Enabled(pPage, IDC_DOCKSETUP_RENAME));
    // The first row goes down one place; the second is hidden.
    ClickButton(pPage, IDC_DOCKSETUP_DOWN);
    EXPECT_EQ(before[0], (int)list.GetItemData(1));
    EXPECT_TRUE(list.GetCheck(1)) << "the check moves with the row";
    list.SetCheck(0, FALSE);
    SelectSetupRow(list, list.GetItemCount() - 1);
    EXPECT_TRUE(Enabled(pPage, IDC_DOCKSETUP_REMOVE));
    ClickButton(pPage, IDC_DOCKSETUP_REMOVE);
    EXPECT_EQ((int)before.size() - 1, list.GetItemCount());
    p->PressButton(PSBTN_OK);
  }));
  EXPECT_EQ(DOCK_BUILTIN_COUNT, m_pDock->GetItemCount()) << "the OLE item is gone after OK";
  std::vector<int> expected(before.begin() + 2, before.end() - 1);
  expected.insert(expected.begin(), before[0]);
  EXPECT_EQ(expected, RowItems()) << "the second item hidden, the first in its place";
}

TEST_F(ObjectDock, SetupPageRenamesAndDeletesFavourites) {
  PutPartsFile(m_favourites, "alpha.lbp");
  PutPartsFile(m_favourites, "beta.lbp");
  PutPartsFile(m_history, "recent.lbp");
  OpenDock();
  m_pDock->SelectTab(DOCK_TAB_FAVOURITES);
  const int nAlpha = m_pDock->m_favourites[0] == "alpha.lbp" ? 0 : 1;
  ASSERT_TRUE(RunSetup([&](CPropertySheet* p, CObjectDockSetup* pPage) {
    p->SetActivePage(1);
    ASSERT_NE(nullptr, pPage);
    EXPECT_EQ(1, pPage->m_nListMode) << "the Favourites tab was showing";
    CListCtrl& list = pPage->m_list;
    ASSERT_EQ(2, list.GetItemCount());
    SelectSetupRow(list, nAlpha);
    EXPECT_TRUE(Enabled(pPage, IDC_DOCKSETUP_RENAME));
    // Another favourite's name keeps the old one.
    EXPECT_FALSE(pPage->EndLabelEdit(nAlpha, "BETA"));
    EXPECT_STREQ("alpha", list.GetItemText(nAlpha, 0));
    EXPECT_TRUE(pPage->EndLabelEdit(nAlpha, "gamma"));
    // The other one is removed; through the objects list and back the
    // changes stay.
    SelectSetupRow(list, 1 - nAlpha);
    ClickButton(pPage, IDC_DOCKSETUP_REMOVE);
    pPage->SetListMode(0);
    pPage->SetListMode(1);
    ASSERT_EQ(1, list.GetItemCount());
    EXPECT_STREQ("gamma", list.GetItemText(0, 0));
    // The history's clear button empties its folder.
    EXPECT_TRUE(Enabled(pPage, IDC_DOCKSETUP_TRIM));
    ClickButton(pPage, IDC_DOCKSETUP_TRIM);
    EXPECT_FALSE(Enabled(pPage, IDC_DOCKSETUP_TRIM));
    p->PressButton(PSBTN_OK);
  }));
  DOCK_FILE_LIST files;
  DockListLabelFiles(m_favourites.c_str(), files);
  EXPECT_EQ((std::vector<std::string>{"gamma.lbp"}), std::vector<std::string>(files.begin(), files.end()));
  ASSERT_EQ(1u, m_pDock->m_favourites.size());
  EXPECT_STREQ("gamma.lbp", m_pDock->m_favourites[0]);
  EXPECT_EQ(1, m_pDock->m_list.GetItemCount()) << "the tab refreshed after OK";
  EXPECT_EQ(0, DockListLabelFiles(m_history.c_str(), files));
}

// The layout in its three directions: a 22-pixel tab strip under the list;
// the tab names left out while docked vertically.
TEST_F(ObjectDock, LayoutFollowsTheDirection) {
  OpenDock();
  const int fx = ::GetSystemMetrics(SM_CXFRAME), fy = ::GetSystemMetrics(SM_CYFRAME);
  auto TabText = [this](int n) {
    char sz[64] = "";
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = sz;
    item.cchTextMax = sizeof(sz);
    m_pDock->m_tab.SendMessage(TCM_GETITEMA, n, (LPARAM)&item);
    return std::string(sz);
  };
  auto Rect = [this](CWnd& wnd) {
    CRect rc;
    wnd.GetWindowRect(&rc);
    m_pDock->ScreenToClient(&rc);
    return rc;
  };
  CSize size = m_pDock->CalcDynamicLayout(400, LM_VERTDOCK);
  EXPECT_EQ(1, m_pDock->m_nDirection);
  EXPECT_EQ(400, size.cy);
  EXPECT_EQ("", TabText(0));
  EXPECT_EQ(400 - fy - 22, Rect(m_pDock->m_list).bottom);
  size = m_pDock->CalcDynamicLayout(600, LM_HORZ | LM_HORZDOCK);
  EXPECT_EQ(0, m_pDock->m_nDirection);
  EXPECT_EQ(CSize(600, 2 * fy + 90), size);
  EXPECT_EQ("Objects", TabText(0));
  EXPECT_EQ(5 * fx / 2, Rect(m_pDock->m_list).left);
  // Floating (the frame asks before it marks the bar floating): the stored
  // rectangle, a length request moving its right edge.
  size = m_pDock->CalcDynamicLayout(-1, LM_HORZ);
  EXPECT_EQ(2, m_pDock->m_nDirection);
  EXPECT_EQ(CSize(fx + 520, 180 + fy), size);
  CRect rcList = Rect(m_pDock->m_list), rcTab = Rect(m_pDock->m_tab);
  EXPECT_EQ(180 - 22, rcList.bottom);
  EXPECT_EQ(rcList.bottom, rcTab.top);
  EXPECT_EQ(21, rcTab.Height());
  size = m_pDock->CalcDynamicLayout(300, LM_HORZ);
  EXPECT_EQ(300, m_pDock->m_rcFloat.right - m_pDock->m_rcFloat.left);
  EXPECT_EQ("Favourites", TabText(1));
}

// Docked horizontally the dock leaves room for a bar docked beside it in its
// row; a bar in another row takes nothing off.
TEST_F(ObjectDock, DockedHorizontallyItLeavesRoomForABarInItsRow) {
  OpenDock();
  m_pMain->DockControlBar(m_pDock, AFX_IDW_DOCKBAR_BOTTOM);
  CToolBar neighbour;
  ASSERT_TRUE(neighbour.CreateEx(m_pMain, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, CRect(0, 0, 0, 0), 59610));
  ASSERT_TRUE(neighbour.LoadToolBar(IDR_MAINFRAME));
  neighbour.EnableDocking(CBRS_ALIGN_ANY);
  m_pMain->DockControlBar(&neighbour, AFX_IDW_DOCKBAR_BOTTOM);
  CWnd* pDockSite = m_pDock->GetParent();
  ASSERT_NE(nullptr, pDockSite);
  ASSERT_EQ(pDockSite->m_hWnd, ::GetParent(neighbour.m_hWnd)) << "both bars sit on the bottom dock bar";
  CRect rcFrame;
  m_pMain->GetClientRect(&rcFrame);
  auto PlaceNeighbour = [&](int dy) {
    CRect rcDock;
    m_pDock->GetWindowRect(&rcDock);
    pDockSite->ScreenToClient(&rcDock);
    neighbour.SetWindowPos(NULL, rcDock.right, rcDock.top + dy, 150, 26, SWP_NOZORDER | SWP_NOACTIVATE);
  };
  PlaceNeighbour(0);
  EXPECT_EQ(rcFrame.Width() - 150, m_pDock->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK).cx);
  PlaceNeighbour(200);
  EXPECT_EQ(rcFrame.Width(), m_pDock->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK).cx);
  neighbour.DestroyWindow();
}
