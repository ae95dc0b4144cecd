// Helpers of the screenshot script (check_library_screenshot.py), run by it
// in the display's prefix; the suite's name keeps them out of the normal
// test run. PrepareLibrary fills a library under the program's own profile
// (folder WXLIB_SHOT_DIR); ReportWindow waits for the running program's main
// window (with WXLIB_SHOT_SELECT_FIRST selecting the list's first item) and
// prints where its panes are and what they hold; ReportState prints what
// the window shows at the moment; CloseWindow asks the program to end. LibRegisterChild serves
// check_register_roundtrip.py.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/app/ContMgrApp.h"
#include "library/app/MainFrm.h"
#include "library/data/ContMgrDoc.h"
#include "library/printer/PrinterInfo.h"
#include "library/ui/tests/LibViewFixture.h"
#include "library/ui/tests/WindowReportSupport.h"
#include "platform/wxlibres/ids_views.h"
#include "platform/wxlibres/resource.h"

namespace {

void WriteBytes(const std::string& path, const std::string& bytes) {
  HANDLE h = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
  ASSERT_NE(INVALID_HANDLE_VALUE, h) << path;
  DWORD cb = 0;
  ::WriteFile(h, bytes.data(), (DWORD)bytes.size(), &cb, NULL);
  ::CloseHandle(h);
}

}  // namespace

TEST(LibScreenshotChild, PrepareLibrary) {
  const char* pszDir = getenv("WXLIB_SHOT_DIR");
  ASSERT_NE(nullptr, pszDir);
  const std::string dir = pszDir;
  CWinApp* pApp = AfxGetApp();
  HINSTANCE hRes = ::LoadLibraryExA("WxLibRes.dll", NULL, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(nullptr, hRes);
  AfxSetResourceHandle(hRes);
  // The program's own profile.
  pApp->SetRegistryKey(IDS_LIB_COMPANY_KEY);
  CString strProduct;
  strProduct.LoadString(IDS_LIB_PRODUCT_KEY);
  free((void*)pApp->m_pszProfileName);
  pApp->m_pszProfileName = _strdup(strProduct + "\\2.0");
  for (const char* sub : {"", "\\base", "\\contents", "\\transfer", "\\files"})
    ::CreateDirectoryA((dir + sub).c_str(), NULL);
  pApp->WriteProfileString("Folder", "BaseFolder", (dir + "\\base").c_str());
  pApp->WriteProfileString("Folder", "ContentsFolder", (dir + "\\contents").c_str());
  pApp->WriteProfileString("Folder", "TransferFolder", (dir + "\\transfer").c_str());
  pApp->WriteProfileString(LIBRARY_LAYOUT_SECTION, "WindowPos", "0,1,-1,-1,-1,-1,0,0,1000,720");
  pApp->WriteProfileInt(LIBRARY_LAYOUT_SECTION, "LibViewStyle", 0);
  pApp->WriteProfileInt(LIBRARY_LAYOUT_SECTION, "TrnViewStyle", 4);
  pApp->WriteProfileInt(LIBRARY_LAYOUT_SECTION, "BarX", 260);
  pApp->WriteProfileInt(LIBRARY_LAYOUT_SECTION, "BarY", 330);

  CPrinterList& printers = GetPrinterList();
  printers.EnumerateTransferPrinters();
  std::vector<CONTMGR_PRINTER> list;
  for (int i = 0; i < printers.GetCount(); i++)
    list.push_back({printers.GetAt(i)->m_szDriver, printers.GetAt(i)->GetModelCode()});
  ASSERT_FALSE(list.empty()) << "the transfer printers are installed first";

  CContMgrDoc doc;
  doc.SetTransferPrinters(list.data(), (int)list.size());
  doc.OpenLibrary();
  ASSERT_TRUE(doc.IsLibraryOpen());
  ASSERT_NE(nullptr, doc.AddChildFolder(doc.GetUnclassifiedFolder(), "Shop"));
  ASSERT_NE(nullptr, doc.AddChildFolder(doc.GetUnclassifiedFolder(), "Events"));
  const std::string config = std::string("~ConfigFolder_") + (LPCTSTR)list[0].strDriverName;
  struct Item {
    const char* name;
    COLORREF a, b;
    const char* folder;
  } items[] = {
      {"Sale.bmp", RGB(200, 30, 30), RGB(255, 220, 0), "~UnclassifiedFolder"},
      {"Logo.bmp", RGB(20, 60, 200), RGB(120, 200, 255), "~UnclassifiedFolder"},
      {"Badge.bmp", RGB(20, 140, 60), RGB(255, 255, 255), "~UnclassifiedFolder\\Shop"},
  };
  for (const Item& it : items) {
    const std::string path = dir + "\\files\\" + it.name;
    WriteBytes(path, MakeStripedBmp(96, 64, it.a, it.b));
    EXPECT_TRUE(doc.AddNewFile(path.c_str(), it.folder)) << it.name;
    if (strcmp(it.folder, "~UnclassifiedFolder") != 0) {
      EXPECT_TRUE(doc.AddNewFile(path.c_str(), "~UnclassifiedFolder"));
    }
  }
  const std::string csv = dir + "\\files\\Prices.csv";
  WriteBytes(csv, "Name,Price\r\nApples,1.20\r\nPears,0.90\r\n");
  EXPECT_TRUE(doc.AddNewFile(csv.c_str(), "~UnclassifiedFolder"));
  EXPECT_TRUE(doc.AddNewFile(csv.c_str(), config.c_str()));
  EXPECT_TRUE(doc.AddNewFile((dir + "\\files\\Logo.bmp").c_str(), config.c_str()));
  doc.CloseLibrary();
  printf("PRINTER %s\n", (LPCTSTR)list[0].strDriverName);
}

TEST(LibScreenshotChild, ReportWindow) {
  // The program's window and a filled list, within a minute.
  HWND hMain = NULL, hList = NULL, hTree = NULL;
  const int nButtons = getenv("WXLIB_SHOT_BUTTONS") ? atoi(getenv("WXLIB_SHOT_BUTTONS")) : 0;
  for (int i = 0; i < 600; i++) {
    hMain = FindProgramWindow(LIBRARY_WINDOW_PROP);
    hList = hMain ? ChildOfClass(hMain, "SysListView32") : NULL;
    hTree = hMain ? ChildOfClass(hMain, "SysTreeView32") : NULL;
    HWND hBar = hMain ? ChildOfClass(hMain, "ToolbarWindow32") : NULL;
    if (hList && hTree && ::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0) > 0 &&
        (nButtons == 0 || (hBar && ::SendMessageA(hBar, TB_BUTTONCOUNT, 0, 0) == nButtons)))
      break;
    ::Sleep(100);
  }
  ASSERT_NE(nullptr, hMain);
  // The first item selected as a user would with the Home key: the preview
  // pane below the list then shows it.
  if (getenv("WXLIB_SHOT_SELECT_FIRST") != NULL && hList != NULL) {
    ::PostMessageA(hList, WM_KEYDOWN, VK_HOME, 0x00470001);
    ::PostMessageA(hList, WM_KEYUP, VK_HOME, 0xC0470001);
  }
  ::Sleep(1500);  // the first paint
  HWND hBar = ChildOfClass(hMain, "ToolbarWindow32");
  char szTitle[256] = "";
  ::GetWindowTextA(hMain, szTitle, sizeof(szTitle));
  printf("TITLE %s\n", szTitle);
  PrintRect("WINDOW", hMain, 0);
  PrintRect("TREE", hTree, hTree ? ::SendMessageA(hTree, TVM_GETCOUNT, 0, 0) : 0);
  PrintRect("LIST", hList, hList ? ::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0) : 0);
  PrintRect("TOOLBAR", hBar, hBar ? ::SendMessageA(hBar, TB_BUTTONCOUNT, 0, 0) : 0);
  fflush(stdout);
}

// What the running program shows at this moment, for the script to wait on
// before its next key or click: "STATE tree-rows list-items selected cut
// menu dialog<TAB>selected folder", where tree-rows counts the expanded
// rows of the folder tree, cut the list items marked as cut, menu whether
// a menu is open and dialog whether the program shows a dialog.
TEST(LibScreenshotChild, ReportState) {
  HWND hMain = FindProgramWindow(LIBRARY_WINDOW_PROP);
  if (hMain == NULL) {
    // A dialog disables the main window, which FindProgramWindow passes by.
    for (HWND h = ::GetTopWindow(NULL); h != NULL && hMain == NULL; h = ::GetWindow(h, GW_HWNDNEXT))
      if (::GetPropA(h, LIBRARY_WINDOW_PROP) != NULL) hMain = h;
  }
  ASSERT_NE(nullptr, hMain) << "no library window";
  HWND hList = ChildOfClass(hMain, "SysListView32");
  HWND hTree = ChildOfClass(hMain, "SysTreeView32");
  ASSERT_NE(nullptr, hList);
  ASSERT_NE(nullptr, hTree);
  DWORD dwPid = 0;
  ::GetWindowThreadProcessId(hMain, &dwPid);
  int nRows = 0;
  for (LRESULT h = ::SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_ROOT, 0); h != 0;
       h = ::SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, h))
    nRows++;
  const int nItems = (int)::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0);
  int nCut = 0;
  for (int i = 0; i < nItems; i++)
    if (::SendMessageA(hList, LVM_GETITEMSTATE, i, LVIS_CUT) & LVIS_CUT) nCut++;
  // Menus and dialogs of the program's process among the top-level windows.
  bool bMenu = false, bDialog = false;
  for (HWND h = ::GetTopWindow(NULL); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
    DWORD dw = 0;
    ::GetWindowThreadProcessId(h, &dw);
    char szClass[64] = "";
    if (!::IsWindowVisible(h) || !::GetClassNameA(h, szClass, sizeof(szClass))) continue;
    if (lstrcmpA(szClass, "#32768") == 0) bMenu = true;
    if (dw == dwPid && lstrcmpA(szClass, "#32770") == 0) bDialog = true;
  }
  // The selected folder's name, through the other process's memory.
  char szFolder[256] = "";
  const LRESULT hSel = ::SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_CARET, 0);
  HANDLE hProcess = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, dwPid);
  ASSERT_NE(nullptr, hProcess);
  char* pRemote = (char*)::VirtualAllocEx(hProcess, NULL, 4096, MEM_COMMIT, PAGE_READWRITE);
  ASSERT_NE(nullptr, pRemote);
  if (hSel != 0) {
    TVITEMA item = {};
    item.mask = TVIF_TEXT;
    item.hItem = (HTREEITEM)hSel;
    item.pszText = pRemote + 1024;
    item.cchTextMax = sizeof(szFolder);
    SIZE_T cb = 0;
    ::WriteProcessMemory(hProcess, pRemote, &item, sizeof(item), &cb);
    ::WriteProcessMemory(hProcess, pRemote + 1024, szFolder, 1, &cb);
    ::SendMessageA(hTree, TVM_GETITEMA, 0, (LPARAM)pRemote);
    ::ReadProcessMemory(hProcess, pRemote + 1024, szFolder, sizeof(szFolder) - 1, &cb);
  }
  ::VirtualFreeEx(hProcess, pRemote, 0, MEM_RELEASE);
  ::CloseHandle(hProcess);
  printf("STATE %d %d %d %d %d %d\t%s\n", nRows, nItems, (int)::SendMessageA(hList, LVM_GETSELECTEDCOUNT, 0, 0), nCut,
         bMenu ? 1 : 0, bDialog ? 1 : 0, szFolder);
  fflush(stdout);
}

TEST(LibScreenshotChild, CloseWindow) {
  HWND hMain = FindProgramWindow(LIBRARY_WINDOW_PROP);
  ASSERT_NE(nullptr, hMain);
  ::PostMessageA(hMain, WM_CLOSE, 0, 0);
}

// Started by check_register_roundtrip.py next to the running library
// program: waits for its contents list to fill, then prints the window's
// title and, for each item of the list, where its picture stands on the
// screen, its name and its path ("ITEM index left top width height
// name<TAB>path"). With WXLIB_REPORT_DETAILS set it first switches the list
// to the details view, which shows names and paths (the thumbnail view
// shows pictures only). The list belongs to the other process, so the
// item's texts and rectangle are read through memory of that process.
TEST(LibRegisterChild, ReportItems) {
  HWND hMain = NULL, hList = NULL;
  for (int i = 0; i < 600; i++) {
    hMain = FindProgramWindow(LIBRARY_WINDOW_PROP);
    hList = hMain ? ChildOfClass(hMain, "SysListView32") : NULL;
    if (hList && ::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0) > 0) break;
    ::Sleep(100);
  }
  ASSERT_NE(nullptr, hMain) << "no library window";
  ASSERT_NE(nullptr, hList) << "no contents list";
  if (getenv("WXLIB_REPORT_DETAILS") != NULL) {
    ::SendMessageA(hMain, WM_COMMAND, ID_LIB_VIEW_DETAILS, 0);
    hList = ChildOfClass(hMain, "SysListView32");
    ASSERT_NE(nullptr, hList);
  }
  ::Sleep(1500);  // the first paint
  char szTitle[256] = "";
  ::GetWindowTextA(hMain, szTitle, sizeof(szTitle));
  printf("TITLE %s\n", szTitle);
  DWORD dwPid = 0;
  ::GetWindowThreadProcessId(hList, &dwPid);
  HANDLE hProcess = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, dwPid);
  ASSERT_NE(nullptr, hProcess);
  char* pRemote = (char*)::VirtualAllocEx(hProcess, NULL, 4096, MEM_COMMIT, PAGE_READWRITE);
  ASSERT_NE(nullptr, pRemote);
  SIZE_T cb = 0;
  // The text of a column of an item, through the other process's memory.
  auto text = [&](int nItem, int nColumn) {
    LVITEMA item = {};
    item.iSubItem = nColumn;
    item.pszText = pRemote + 1024;
    item.cchTextMax = 1024;
    char sz[1024] = "";
    ::WriteProcessMemory(hProcess, pRemote, &item, sizeof(item), &cb);
    ::WriteProcessMemory(hProcess, pRemote + 1024, sz, 1, &cb);
    ::SendMessageA(hList, LVM_GETITEMTEXTA, nItem, (LPARAM)pRemote);
    ::ReadProcessMemory(hProcess, pRemote + 1024, sz, sizeof(sz) - 1, &cb);
    return std::string(sz);
  };
  const int nCount = (int)::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0);
  for (int i = 0; i < nCount; i++) {
    RECT rc = {LVIR_ICON, 0, 0, 0};
    ::WriteProcessMemory(hProcess, pRemote + 512, &rc, sizeof(rc), &cb);
    ::SendMessageA(hList, LVM_GETITEMRECT, i, (LPARAM)(pRemote + 512));
    ::ReadProcessMemory(hProcess, pRemote + 512, &rc, sizeof(rc), &cb);
    ::MapWindowPoints(hList, NULL, (POINT*)&rc, 2);
    printf("ITEM %d %ld %ld %ld %ld %s\t%s\n", i, (long)rc.left, (long)rc.top, (long)(rc.right - rc.left),
           (long)(rc.bottom - rc.top), text(i, 0).c_str(), text(i, 3).c_str());
  }
  ::VirtualFreeEx(hProcess, pRemote, 0, MEM_RELEASE);
  ::CloseHandle(hProcess);
  fflush(stdout);
}
