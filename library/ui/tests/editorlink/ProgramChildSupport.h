// Helpers of the test programs that a script runs next to the running
// library program in Transfer Manager mode: the program's work folder and
// profile, the editor's stand-in, and the program's window and panes.
#pragma once

#include <string>
#include <vector>

#include "library/data/ContMgrDoc.h"
#include "library/ui/tests/editorlink/EditorLinkFixture.h"
#include "platform/framework/include/framework.h"

// The library program's main window carries this property.
const char kProgramWindowProp[] = "DaverIzevaroWindow";

// The work folder the script names in WXLIB_TRN_DIR; empty without it.
std::string ChildWorkDir();

// The editor's stand-in, registered with its log in a folder.
class CChildEditor : public CFakeEditorUser {
 public:
  void Install(const std::string& dir) { InstallFakeEditor(dir); }
  static void Write(const std::string& dir, const std::string& name, const std::vector<std::string>& lines) {
    MakeLabel(dir, name, lines);
  }
};

// Makes the work folder dir with its base, contents, transfer and files
// folders, registers the editor's stand-in there (unless bFakeEditor is
// false: the installed editor then serves) and gives the program its
// profile: those folders and its window position. pszAppName names the
// application object made when there is none.
void PrepareProgramProfile(const std::string& dir, const char* pszAppName, bool bFakeEditor = true);

// Adds the label files to the library's configuration folder of the first
// of the transfer printers (under the first free keys, from 1).
void AddToConfigFolder(const std::vector<CONTMGR_PRINTER>& printers, const std::vector<std::string>& files);

// The running program's main window, tree and list, waited for up to 30
// seconds; NULL for what did not show.
void FindProgramPanes(HWND* phMain, HWND* phTree, HWND* phList);

// The Transfer Manager root: the tree's last root item.
HTREEITEM TransferRoot(HWND hTree);
