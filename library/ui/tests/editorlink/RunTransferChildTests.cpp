// Helpers of check_run_transfer.py, run by it in a prefix that ./run.sh's
// set-up (tools/wine/run-setup.sh) made, next to the running program (the
// suite's name keeps them out of the normal run).
//   Prepare     binds the transfer library as the program does, prints the
//               transfer printers it takes ("PRINTER name|driver|model"),
//               registers the editor's stand-in, gives the program its
//               profile and a library whose printer configuration folder
//               holds two labels;
//   SendAll     shows the configuration folder in the running program (all
//               its items selected) and gives the transfer command;
//   ReceiveOne  prints how many items the Transfer Manager root holds
//               ("TRANSFER_ITEMS n"), selects the printer's own folder,
//               waits for its files ("FILES n"), selects the last and gives
//               the receive command;
//   DeleteOne   selects the last of the printer's files and deletes it with
//               the list's delete command.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "library/data/ContMgrDoc.h"
#include "library/printer/PrinterInfo.h"
#include "library/transfer/TransferDriver.h"
#include "library/ui/tests/editorlink/ProgramChildSupport.h"

namespace {

const UINT kTransferCommand = 10100;
const UINT kReceiveCommand = 10101;
const UINT kDeleteItemCommand = 20030;

BOOL TakesTransfers(LPCSTR pszPrinter) { return IsTransferSupported(pszPrinter) != 0; }

HTREEITEM TreeItem(HWND hTree, UINT nWhat, HTREEITEM hFrom) {
  return (HTREEITEM)::SendMessageA(hTree, TVM_GETNEXTITEM, nWhat, (LPARAM)hFrom);
}

// Selects the tree item and waits until the list shows at least nAtLeast
// items; answers the count.
LRESULT ShowFolder(HWND hTree, HWND hList, HTREEITEM hItem, LRESULT nAtLeast) {
  ::SendMessageA(hTree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)hItem);
  LRESULT n = 0;
  for (int i = 0; i < 100 && (n = ::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0)) < nAtLeast; i++) ::Sleep(100);
  return n;
}

// Moves the list's focus with the key (VK_END: to the last item) as the
// keyboard does, which selects that item alone; answers whether exactly one
// item is selected then. (A key that leaves the focus where it is changes
// nothing.)
bool SelectWithKey(HWND hMain, HWND hList, WPARAM vk) {
  // The folder's own selection of all its items comes first.
  ::Sleep(1500);
  ::SetForegroundWindow(hMain);
  ::PostMessageA(hList, WM_KEYDOWN, vk, 0);
  for (int i = 0; i < 100 && ::SendMessageA(hList, LVM_GETSELECTEDCOUNT, 0, 0) != 1; i++) ::Sleep(100);
  ::Sleep(500);
  return ::SendMessageA(hList, LVM_GETSELECTEDCOUNT, 0, 0) == 1;
}

}  // namespace

TEST(RunTransferChild, Prepare) {
  const std::string dir = ChildWorkDir();
  ASSERT_FALSE(dir.empty());
  ASSERT_NO_FATAL_FAILURE(PrepareProgramProfile(dir, "RunTransfer"));

  // The transfer printers as the program finds them.
  ASSERT_TRUE(LoadTransferDriver());
  SetTransferSupportedHook(&TakesTransfers);
  CPrinterList& printers = GetPrinterList();
  ASSERT_TRUE(printers.EnumerateTransferPrinters()) << "no printer that takes transfers";
  std::vector<CONTMGR_PRINTER> list;
  for (int i = 0; i < printers.GetCount(); i++) {
    CPrinterInfo* p = printers.GetAt(i);
    printf("PRINTER %s|%s|%04x\n", p->m_szRequested, p->m_szDriver, (unsigned)(WORD)p->GetModelCode());
    list.push_back({p->m_szDriver, p->GetModelCode()});
  }
  SetTransferSupportedHook(NULL);
  FreeTransferDriver();
  char id[32];
  wsprintfA(id, "PrinterID=%04X", (unsigned)(WORD)list[0].dwModelCode);
  const std::vector<std::string> label = {"[Template]",  "Unit=720",           id,
                                          "Size=1760,0", "PaperID=259",        "TextNum=1",
                                          "[Text1]",     "Rect=0,100,100,200", "Text=A"};
  CChildEditor::Write(dir + "\\files", "Shelf.lbl", label);
  CChildEditor::Write(dir + "\\files", "Bin.lbl", label);
  ASSERT_NO_FATAL_FAILURE(AddToConfigFolder(list, {dir + "\\files\\Shelf.lbl", dir + "\\files\\Bin.lbl"}));
  fflush(stdout);
}

TEST(RunTransferChild, SendAll) {
  HWND hMain, hTree, hList;
  FindProgramPanes(&hMain, &hTree, &hList);
  ASSERT_NE(nullptr, hTree);
  // The first printer's configuration folder: the first child of the first
  // printer item below the Transfer Manager root. Shown, it has all its
  // items selected.
  HTREEITEM hConfig = TreeItem(hTree, TVGN_CHILD, TreeItem(hTree, TVGN_CHILD, TransferRoot(hTree)));
  ASSERT_NE(nullptr, hConfig);
  ASSERT_EQ(2, ShowFolder(hTree, hList, hConfig, 2));
  for (int i = 0; i < 50 && ::SendMessageA(hList, LVM_GETSELECTEDCOUNT, 0, 0) != 2; i++) ::Sleep(100);
  ASSERT_EQ(2, ::SendMessageA(hList, LVM_GETSELECTEDCOUNT, 0, 0));
  ::PostMessageA(hMain, WM_COMMAND, kTransferCommand, 0);
}

TEST(RunTransferChild, ReceiveOne) {
  HWND hMain, hTree, hList;
  FindProgramPanes(&hMain, &hTree, &hList);
  ASSERT_NE(nullptr, hTree);
  HTREEITEM hRoot = TransferRoot(hTree);
  // Only the printers that take transfers stand there: one printer, one
  // folder of its files.
  int nItems = 0;
  for (HTREEITEM h = TreeItem(hTree, TVGN_CHILD, hRoot); h != NULL; h = TreeItem(hTree, TVGN_NEXT, h)) nItems++;
  printf("TRANSFER_ITEMS %d\n", nItems);
  HTREEITEM hPrinter = TreeItem(hTree, TVGN_NEXT, TreeItem(hTree, TVGN_CHILD, hRoot));
  ASSERT_NE(nullptr, hPrinter) << "the tree shows no folder of the printer's files";
  const LRESULT n = ShowFolder(hTree, hList, hPrinter, 2);
  printf("FILES %ld\n", (long)n);
  fflush(stdout);
  ASSERT_GT(n, 0) << "the printer's folder lists none of its files";
  ASSERT_TRUE(SelectWithKey(hMain, hList, VK_END));
  ::PostMessageA(hMain, WM_COMMAND, kReceiveCommand, 0);
}

TEST(RunTransferChild, DeleteOne) {
  HWND hMain, hTree, hList;
  FindProgramPanes(&hMain, &hTree, &hList);
  ASSERT_NE(nullptr, hTree);
  HTREEITEM hPrinter = TreeItem(hTree, TVGN_NEXT, TreeItem(hTree, TVGN_CHILD, TransferRoot(hTree)));
  ASSERT_NE(nullptr, hPrinter);
  const LRESULT n = ShowFolder(hTree, hList, hPrinter, 2);
  printf("FILES %ld\n", (long)n);
  fflush(stdout);
  ASSERT_GT(n, 0);
  ASSERT_TRUE(SelectWithKey(hMain, hList, VK_END));
  // The list's own delete command, as its context menu gives it.
  ::PostMessageA(hList, WM_COMMAND, kDeleteItemCommand, 0);
}
