// Helpers of check_transfer_screenshot.py, run by it in the display's prefix
// (the suite's name keeps them out of the normal run). Prepare registers the
// editor's stand-in, gives the program its profile and a library whose
// printer configuration folder holds the label, and writes what the
// converter makes of the label's profile directly; ShowLabel selects that
// folder and the label in the running program and prints where its panes
// are; Send gives the program the transfer command; Close asks it to end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/data/ContMgrDoc.h"
#include "library/data/LibPathUtil.h"
#include "library/printer/PrinterInfo.h"
#include "library/transfer/ConverterBinding.h"
#include "library/ui/tests/WindowReportSupport.h"
#include "library/ui/tests/editorlink/ProgramChildSupport.h"

namespace {

const char kTitle[] = "Price tag";
const UINT kTransferCommand = 10100;

}  // namespace

TEST(TransferShotChild, Prepare) {
  const std::string dir = ChildWorkDir();
  ASSERT_FALSE(dir.empty());
  // The program's own profile and folders.
  ASSERT_NO_FATAL_FAILURE(PrepareProgramProfile(dir, "TransferShot"));
  AfxGetApp()->WriteProfileInt("Layout Settings", "TrnViewStyle", 4);

  CPrinterList& printers = GetPrinterList();
  ASSERT_TRUE(printers.EnumerateTransferPrinters()) << "the transfer printers are installed first";
  const DWORD model = printers.GetAt(0)->GetModelCode();
  char id[16];
  wsprintfA(id, "PrinterID=%04X", (unsigned)(WORD)model);
  const std::vector<std::string> label = {"[Template]",  "Unit=720",           id,
                                          "Size=1760,0", "PaperID=259",        "TextNum=1",
                                          "[Text1]",     "Rect=0,100,100,200", "Text=A"};
  CChildEditor::Write(dir + "\\files", std::string(kTitle) + ".lbl", label);

  // What the converter makes of the profile the editor exports for it.
  CChildEditor::Write(dir, "direct.paf", label);
  const std::string profile = dir + "\\direct.paf";
  ::WritePrivateProfileStringA("Profile", "ProductName", "Wexly HostLink", profile.c_str());
  ::WritePrivateProfileStringA("Template", "Title", kTitle, profile.c_str());
  ::WritePrivateProfileStringA(NULL, NULL, NULL, profile.c_str());
  {
    CConverterDll converter;
    ASSERT_TRUE(InitConverter((WORD)model));
    ASSERT_TRUE(ConvertFile(profile.c_str(), (dir + "\\direct.pd3").c_str(), 1));
  }
  // The label in the printer's configuration folder (under the first free
  // key, 1).
  std::vector<CONTMGR_PRINTER> list;
  for (int i = 0; i < printers.GetCount(); i++)
    list.push_back({printers.GetAt(i)->m_szDriver, printers.GetAt(i)->GetModelCode()});
  ASSERT_NO_FATAL_FAILURE(AddToConfigFolder(list, {dir + "\\files\\" + kTitle + ".lbl"}));
  char name[LIB_NAME_LEN] = "";
  printers.GetAt(0)->GetPrinterName(name, sizeof(name));
  printf("PRINTER %s\nMODEL %04x\n", name, (unsigned)(WORD)model);
}

TEST(TransferShotChild, ShowLabel) {
  HWND hMain, hTree, hList;
  FindProgramPanes(&hMain, &hTree, &hList);
  ASSERT_NE(nullptr, hTree);
  // The first printer's configuration folder: the first child of the first
  // printer item below the Transfer Manager root (the last root item).
  HTREEITEM hPrinter = (HTREEITEM)::SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)TransferRoot(hTree));
  HTREEITEM hConfig = (HTREEITEM)::SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)hPrinter);
  ASSERT_NE(nullptr, hConfig);
  ::SendMessageA(hTree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)hConfig);
  for (int i = 0; i < 100 && ::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0) != 1; i++) ::Sleep(100);
  ASSERT_EQ(1, ::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0));
  // The label selected as the user would with the keyboard.
  ::PostMessageA(hList, WM_KEYDOWN, VK_HOME, 0);
  for (int i = 0; i < 100 && ::SendMessageA(hList, LVM_GETSELECTEDCOUNT, 0, 0) != 1; i++) ::Sleep(100);
  ASSERT_EQ(1, ::SendMessageA(hList, LVM_GETSELECTEDCOUNT, 0, 0));
  ::Sleep(1500);  // the paint
  PrintRect("WINDOW", hMain, 0);
  PrintRect("TREE", hTree, ::SendMessageA(hTree, TVM_GETCOUNT, 0, 0));
  PrintRect("LIST", hList, ::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0));
  fflush(stdout);
}

TEST(TransferShotChild, Send) {
  HWND hMain = FindProgramWindow(kProgramWindowProp);
  ASSERT_NE(nullptr, hMain);
  ::PostMessageA(hMain, WM_COMMAND, kTransferCommand, 0);
}

TEST(TransferShotChild, Close) {
  // The program's window, once the transfer's dialogs have gone.
  HWND hMain = NULL;
  for (int i = 0; i < 300 && hMain == NULL; i++) {
    hMain = FindProgramWindow(kProgramWindowProp);
    if (hMain == NULL) ::Sleep(100);
  }
  ASSERT_NE(nullptr, hMain);
  ::PostMessageA(hMain, WM_CLOSE, 0, 0);
}
