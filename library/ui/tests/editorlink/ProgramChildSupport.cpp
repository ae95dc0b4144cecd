/*
 * Sets up the folders, profile and library contents that the running program is to find, and looks
 * up that program's windows from another process. PrepareProgramProfile goes from application
 * object to resource library to registry key, because each step uses the one before.
 * AddToConfigFolder works on a document of its own, which it opens and closes again.
 * FindProgramPanes and TransferRoot deal only in window and item handles, which serve for messages
 * to the program.
 */
#include "library/ui/tests/editorlink/ProgramChildSupport.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <stdlib.h>

#include "library/transfer/ContentsLink.h"
#include "library/ui/tests/WindowReportSupport.h"
#include "platform/wxlibres/resource.h"

std::string ChildWorkDir() {
  const char* dir = getenv("WXLIB_TRN_DIR");
  return dir ? dir : "";
}

void PrepareProgramProfile(const std::string& dir, const char* pszAppName, bool bFakeEditor) {
  // The empty name is dir itself and comes first, as CreateDirectoryA makes only the last level of
  // a path. Folders that exist already are simply kept.
  for (const char* sub : {"", "\\base", "\\contents", "\\transfer", "\\files"})
    ::CreateDirectoryA((dir + sub).c_str(), NULL);
  if (bFakeEditor) {
    CChildEditor editor;
    editor.Install(dir);
  }
  CWinApp* pApp = AfxGetApp();
  if (!pApp) pApp = new CWinApp(pszAppName);
  HINSTANCE hRes = ::LoadLibraryExA("WxLibRes.dll", NULL, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(nullptr, hRes);
  AfxSetResourceHandle(hRes);
  // The key's name is a string resource, so the resource handle must be set by now.
  pApp->SetRegistryKey(IDS_LIB_COMPANY_KEY);
  CString product;
  product.LoadString(IDS_LIB_PRODUCT_KEY);
  // The application object owns this name as malloc memory, hence free here and _strdup for the
  // new one.
  free((void*)pApp->m_pszProfileName);
  pApp->m_pszProfileName = _strdup(product + "\\2.0");
  pApp->WriteProfileString("Folder", "BaseFolder", (dir + "\\base").c_str());
  pApp->WriteProfileString("Folder", "ContentsFolder", (dir + "\\contents").c_str());
  pApp->WriteProfileString("Folder", "TransferFolder", (dir + "\\transfer").c_str());
  pApp->WriteProfileString("Layout Settings", "WindowPos", "0,1,-1,-1,-1,-1,0,0,1000,720");
}

void AddToConfigFolder(const std::vector<CONTMGR_PRINTER>& printers, const std::vector<std::string>& files) {
  CContMgrDoc doc;
  CTransferContentsLink link(&doc);
  doc.SetLink(&link);
  doc.SetTransferPrinters(printers.data(), (int)printers.size());
  doc.OpenLibrary();
  ASSERT_TRUE(doc.IsLibraryOpen());
  const CString config = "~ConfigFolder_" + printers[0].strDriverName;
  for (const std::string& file : files) ASSERT_TRUE(doc.AddNewFile(file.c_str(), config));
  doc.CloseLibrary();
  // The link was declared after the document and is destroyed before it, so the document must let
  // go of it first.
  doc.SetLink(NULL);
}

void FindProgramPanes(HWND* phMain, HWND* phTree, HWND* phList) {
  *phMain = *phTree = *phList = NULL;
  // 300 rounds with 100 ms of sleep make the 30 seconds. The main window is looked up afresh in
  // each round, so the panes belong to the window found last.
  for (int i = 0; i < 300 && (*phList == NULL || *phTree == NULL); i++) {
    *phMain = FindProgramWindow(kProgramWindowProp);
    *phList = *phMain ? ChildOfClass(*phMain, "SysListView32") : NULL;
    *phTree = *phMain ? ChildOfClass(*phMain, "SysTreeView32") : NULL;
    if (*phList == NULL || *phTree == NULL) ::Sleep(100);
  }
}

HTREEITEM TransferRoot(HWND hTree) {
  HTREEITEM hRoot = (HTREEITEM)::SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
  for (HTREEITEM h = hRoot; h != NULL; h = (HTREEITEM)::SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)h))
    hRoot = h;
  // An empty tree gives NULL, and a tree with a single root gives that root.
  return hRoot;
}
