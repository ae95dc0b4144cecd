// Helpers of check_run_transfer.py, run by it in a prefix that ./run.sh's
// set-up (tools/wine/run-setup.sh) made, next to the running program (the
// suite's name keeps them out of the normal run). The script works in the
// program with the mouse and the keys; these only look.
//   Prepare  binds the transfer library as the program does, prints the
//            transfer printers it takes ("PRINTER name|driver|model") and
//            gives the program its profile (its folders in the work folder);
//            the editor the set-up registered converts the labels;
//   Report   prints what the running program shows and where, for the
//            script to click (screen coordinates):
//              TITLE text                 the main window's caption
//              CAPTION x y                and where it stands
//              MENUBAR x y                the left end of the menu bar
//              NODE name x y selected     the Transfer Manager's tree items:
//                                         pc (the printer's computer folder),
//                                         templates, backups, printer (the
//                                         printer's own files), backup1 (the
//                                         first folder of received files)
//              PRINTER_ITEMS n            items below the Transfer Manager root
//              LIST count selected        the contents list
//              ROW i x y selected         its first rows
//              BUTTON name enabled x y    the tool bar's send and receive
//              COMBO text                 the printer box's entries
//              ABOVE 1|0                  1 when the main window stands above
//                                         every other program's window
//              FOREGROUND own class|text  the active window: 1 when it is
//                                         the program's
//              DIALOG okx oky fieldx fieldy|title|text
//                                         a dialog of the program: where its
//                                         OK button and its file name field
//                                         are (-1 -1 for none), its title and
//                                         its message.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "library/data/ContMgrDoc.h"
#include "library/printer/PrinterInfo.h"
#include "library/transfer/TransferDriver.h"
#include "library/ui/tests/WindowReportSupport.h"
#include "library/ui/tests/editorlink/ProgramChildSupport.h"
#include "platform/wxlibres/ids_app.h"

namespace {

BOOL TakesTransfers(LPCSTR pszPrinter) { return IsTransferSupported(pszPrinter) != 0; }

HTREEITEM TreeItem(HWND hTree, UINT nWhat, HTREEITEM hFrom) {
  return (HTREEITEM)::SendMessageA(hTree, TVM_GETNEXTITEM, nWhat, (LPARAM)hFrom);
}

// The main window, also while a dialog disables it.
HWND ProgramWindow() {
  HWND hMain = FindProgramWindow(kProgramWindowProp);
  for (HWND h = ::GetTopWindow(NULL); h != NULL && hMain == NULL; h = ::GetWindow(h, GW_HWNDNEXT))
    if (::GetPropA(h, kProgramWindowProp) != NULL) hMain = h;
  return hMain;
}

POINT CentreOf(HWND hWnd) {
  RECT rc;
  ::GetWindowRect(hWnd, &rc);
  POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  return pt;
}

// Where a tree item's text is on the screen: the rows are the tree's item
// height apart from the first visible one, the text stands right of the
// item's indent and its 16-pixel picture. The item must be visible.
bool TreeItemPoint(HWND hTree, HTREEITEM hItem, POINT* pt) {
  int row = 0;
  HTREEITEM h = TreeItem(hTree, TVGN_FIRSTVISIBLE, NULL);
  for (; h != NULL && h != hItem; h = TreeItem(hTree, TVGN_NEXTVISIBLE, h)) row++;
  if (h == NULL) return false;
  int level = 0;
  for (HTREEITEM p = TreeItem(hTree, TVGN_PARENT, hItem); p != NULL; p = TreeItem(hTree, TVGN_PARENT, p)) level++;
  const int height = (int)::SendMessageA(hTree, TVM_GETITEMHEIGHT, 0, 0);
  const int indent = (int)::SendMessageA(hTree, TVM_GETINDENT, 0, 0);
  const int scroll = ::GetScrollPos(hTree, SB_HORZ);
  pt->x = 2 + indent * level + 16 + 3 + 14 - scroll;
  pt->y = row * height + height / 2;
  return ::ClientToScreen(hTree, pt) != FALSE;
}

void PrintNode(HWND hTree, const char* pszName, HTREEITEM hItem) {
  POINT pt;
  if (hItem == NULL || !TreeItemPoint(hTree, hItem, &pt)) return;
  const bool bSelected = TreeItem(hTree, TVGN_CARET, NULL) == hItem;
  printf("NODE %s %ld %ld %d\n", pszName, pt.x, pt.y, bSelected ? 1 : 0);
}

// A tool bar button by its command: enabled or not, and its centre (the
// buttons are of one size, the transfer buttons come first).
void PrintButton(HWND hBar, const char* pszName, UINT nID) {
  const LRESULT index = ::SendMessageA(hBar, TB_COMMANDTOINDEX, nID, 0);
  if (index < 0) {
    printf("BUTTON %s -1 -1 -1\n", pszName);
    return;
  }
  const DWORD size = (DWORD)::SendMessageA(hBar, TB_GETBUTTONSIZE, 0, 0);
  POINT pt = {(LONG)(LOWORD(size) * index + LOWORD(size) / 2), (LONG)(HIWORD(size) / 2)};
  ::ClientToScreen(hBar, &pt);
  const BOOL bEnabled = ::SendMessageA(hBar, TB_ISBUTTONENABLED, nID, 0) != 0;
  printf("BUTTON %s %d %ld %ld\n", pszName, bEnabled ? 1 : 0, pt.x, pt.y);
}

// Rows of the list in the details style: below the header, each the
// visible height divided by the rows a page holds.
void PrintRows(HWND hList) {
  const int count = (int)::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0);
  printf("LIST %d %d\n", count, (int)::SendMessageA(hList, LVM_GETSELECTEDCOUNT, 0, 0));
  HWND hHeader = ChildOfClass(hList, "SysHeader32");
  RECT client, header = {0, 0, 0, 0};
  ::GetClientRect(hList, &client);
  if (hHeader != NULL) {
    ::GetWindowRect(hHeader, &header);
    ::MapWindowPoints(NULL, hList, (POINT*)&header, 2);
  }
  const int perPage = (int)::SendMessageA(hList, LVM_GETCOUNTPERPAGE, 0, 0);
  const int top = (int)::SendMessageA(hList, LVM_GETTOPINDEX, 0, 0);
  if (perPage <= 0) return;
  const int height = (client.bottom - header.bottom) / perPage;
  for (int i = top; i < count && i < top + 4; i++) {
    POINT pt = {60, header.bottom + (i - top) * height + height / 2};
    ::ClientToScreen(hList, &pt);
    const bool bSelected = (::SendMessageA(hList, LVM_GETITEMSTATE, i, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    printf("ROW %d %ld %ld %d\n", i, pt.x, pt.y, bSelected ? 1 : 0);
  }
}

// The dialogs of the program's process: message boxes, the file dialog,
// the progress dialog.
void PrintDialogs(DWORD dwPid) {
  for (HWND h = ::GetTopWindow(NULL); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
    DWORD dwOwner = 0;
    ::GetWindowThreadProcessId(h, &dwOwner);
    char szClass[64] = "";
    ::GetClassNameA(h, szClass, sizeof(szClass));
    if (dwOwner != dwPid || !::IsWindowVisible(h) || lstrcmpA(szClass, "#32770") != 0) continue;
    char szTitle[256] = "", szText[1024] = "";
    ::GetWindowTextA(h, szTitle, sizeof(szTitle));
    if (HWND hText = ::GetDlgItem(h, 0xFFFF)) ::GetWindowTextA(hText, szText, sizeof(szText));
    for (char* p = szText; *p; p++)
      if (*p == '\r' || *p == '\n' || *p == '|') *p = ' ';
    POINT ok = {-1, -1}, field = {-1, -1};
    HWND hOk = ::GetDlgItem(h, IDOK);
    if (hOk != NULL && ::IsWindowVisible(hOk)) ok = CentreOf(hOk);
    // The file dialog's name field (its combo box, or the plain field).
    HWND hField = ::GetDlgItem(h, 0x47C);
    if (hField == NULL || !::IsWindowVisible(hField)) hField = ::GetDlgItem(h, 0x480);
    if (hField != NULL && ::IsWindowVisible(hField)) field = CentreOf(hField);
    printf("DIALOG %ld %ld %ld %ld|%s|%s\n", ok.x, ok.y, field.x, field.y, szTitle, szText);
  }
}

}  // namespace

TEST(RunTransferChild, Prepare) {
  const std::string dir = ChildWorkDir();
  ASSERT_FALSE(dir.empty());
  ASSERT_NO_FATAL_FAILURE(PrepareProgramProfile(dir, "RunTransfer", false));

  // The transfer printers as the program finds them.
  ASSERT_TRUE(LoadTransferDriver());
  SetTransferSupportedHook(&TakesTransfers);
  CPrinterList& printers = GetPrinterList();
  ASSERT_TRUE(printers.EnumerateTransferPrinters()) << "no printer that takes transfers";
  for (int i = 0; i < printers.GetCount(); i++) {
    CPrinterInfo* p = printers.GetAt(i);
    printf("PRINTER %s|%s|%04x\n", p->m_szRequested, p->m_szDriver, (unsigned)(WORD)p->GetModelCode());
  }
  SetTransferSupportedHook(NULL);
  FreeTransferDriver();
  fflush(stdout);
}

TEST(RunTransferChild, Report) {
  HWND hMain = ProgramWindow();
  ASSERT_NE(nullptr, hMain) << "no library window";
  HWND hTree = ChildOfClass(hMain, "SysTreeView32");
  HWND hList = ChildOfClass(hMain, "SysListView32");
  HWND hBar = ChildOfClass(hMain, "ToolbarWindow32");
  ASSERT_NE(nullptr, hTree);
  ASSERT_NE(nullptr, hList);
  char szTitle[512] = "";
  ::GetWindowTextA(hMain, szTitle, sizeof(szTitle));
  printf("TITLE %s\n", szTitle);
  RECT rc;
  ::GetWindowRect(hMain, &rc);
  printf("CAPTION %ld %ld\n", (rc.left + rc.right) / 2, rc.top + ::GetSystemMetrics(SM_CYCAPTION) / 2 + 2);
  RECT client;
  ::GetClientRect(hMain, &client);
  POINT origin = {0, 0};
  ::ClientToScreen(hMain, &origin);
  printf("MENUBAR %ld %ld\n", origin.x, origin.y - ::GetSystemMetrics(SM_CYMENU) / 2 - 1);

  // The Transfer Manager root is the tree's last root item when it is shown
  // (the library's root comes first).
  HTREEITEM hFirst = TreeItem(hTree, TVGN_ROOT, NULL);
  HTREEITEM hRoot = TransferRoot(hTree);
  if (hRoot != NULL && hRoot != hFirst) {
    int nItems = 0;
    for (HTREEITEM h = TreeItem(hTree, TVGN_CHILD, hRoot); h != NULL; h = TreeItem(hTree, TVGN_NEXT, h)) nItems++;
    printf("PRINTER_ITEMS %d\n", nItems);
    HTREEITEM hPc = TreeItem(hTree, TVGN_CHILD, hRoot);
    HTREEITEM hTemplates = hPc ? TreeItem(hTree, TVGN_CHILD, hPc) : NULL;
    HTREEITEM hBackups = hTemplates ? TreeItem(hTree, TVGN_NEXT, hTemplates) : NULL;
    PrintNode(hTree, "pc", hPc);
    PrintNode(hTree, "templates", hTemplates);
    PrintNode(hTree, "backups", hBackups);
    PrintNode(hTree, "backup1", hBackups ? TreeItem(hTree, TVGN_CHILD, hBackups) : NULL);
    PrintNode(hTree, "printer", hPc ? TreeItem(hTree, TVGN_NEXT, hPc) : NULL);
  } else {
    printf("PRINTER_ITEMS -1\n");
  }
  PrintRows(hList);
  if (hBar != NULL) {
    PrintButton(hBar, "send", ID_TRN_SEND);
    PrintButton(hBar, "receive", ID_TRN_RECEIVE);
  }
  if (HWND hCombo = ChildOfClass(hMain, "ComboBox")) {
    const int n = (int)::SendMessageA(hCombo, CB_GETCOUNT, 0, 0);
    // Asked in UTF-16: the system passes the text between the processes so.
    for (int i = 0; i < n && i < 16; i++) {
      WCHAR szText[300] = L"";
      char szAnsi[600] = "";
      if (::SendMessageW(hCombo, CB_GETLBTEXTLEN, i, 0) < 300 &&
          ::SendMessageW(hCombo, CB_GETLBTEXT, i, (LPARAM)szText) >= 0 &&
          ::WideCharToMultiByte(CP_ACP, 0, szText, -1, szAnsi, sizeof(szAnsi), NULL, NULL) > 0)
        printf("COMBO %s\n", szAnsi);
    }
  }
  DWORD dwPid = 0;
  ::GetWindowThreadProcessId(hMain, &dwPid);
  PrintDialogs(dwPid);
  // Whether the main window stands above every other program's window.
  bool bAbove = true;
  for (HWND h = ::GetTopWindow(NULL); h != NULL && h != hMain; h = ::GetWindow(h, GW_HWNDNEXT)) {
    DWORD dwOwner = 0;
    ::GetWindowThreadProcessId(h, &dwOwner);
    if (dwOwner != dwPid && ::IsWindowVisible(h)) bAbove = false;
  }
  printf("ABOVE %d\n", bAbove ? 1 : 0);
  // The active window: the program's, or whose.
  if (HWND hFore = ::GetForegroundWindow()) {
    DWORD dwFore = 0;
    ::GetWindowThreadProcessId(hFore, &dwFore);
    char szClass[64] = "", szText[256] = "";
    ::GetClassNameA(hFore, szClass, sizeof(szClass));
    ::GetWindowTextA(hFore, szText, sizeof(szText));
    printf("FOREGROUND %d %s|%s\n", dwFore == dwPid ? 1 : 0, szClass, szText);
  } else {
    printf("FOREGROUND 0 none|\n");
  }
  fflush(stdout);
}
