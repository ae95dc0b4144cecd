/*
 * Finds the program's views and document by walking down from the main window on every call, and
 * holds the host object the views ask about the program. No view pointer is kept, so a pane that
 * has been closed or replaced cannot leave a stale one behind. The pane accessors chain the frame,
 * the splitter search and PaneOf, whose class test makes their casts valid; a missing link at any
 * step gives NULL. The remaining functions serve resource strings, menus and help paths.
 */
#include "library/ui/LibAccess.h"

#include "library/data/ContMgrDoc.h"
#include "library/ui/ContMgrView.h"
#include "library/ui/FolderView.h"
#include "library/ui/PreView.h"

namespace {

CLibViewHost g_defaultHost;
CLibViewHost* g_pHost = &g_defaultHost;

CFrameWnd* AccessorFrame() {
  CWnd* pMain = AfxGetMainWnd();
  if (pMain == NULL || pMain->GetSafeHwnd() == NULL) return NULL;
  return pMain->GetTopLevelFrame();
}

CWnd* PaneOf(CSplitterWnd* pSplitter, int nRow, int nCol, CRuntimeClass* pClass) {
  if (pSplitter == NULL) return NULL;
  CWnd* pPane = pSplitter->GetPane(nRow, nCol);
  return pPane != NULL && pPane->IsKindOf(pClass) ? pPane : NULL;
}

}  // namespace

// The host is not owned: it must stay alive until another one is set. NULL brings the default host
// back, so g_pHost is never NULL and GetLibViewHost can return a reference.
void SetLibViewHost(CLibViewHost* pHost) { g_pHost = pHost != NULL ? pHost : &g_defaultHost; }

CLibViewHost& GetLibViewHost() { return *g_pHost; }

CSplitterWnd* FindOuterSplitter(CFrameWnd* pFrame) {
  if (pFrame == NULL || pFrame->GetSafeHwnd() == NULL) return NULL;
  for (HWND h = ::GetWindow(pFrame->GetSafeHwnd(), GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
    // FromHandlePermanent gives NULL for a child window without a lasting CWnd object, so such
    // windows are passed over. Only direct children of the frame are looked at.
    CWnd* pWnd = CWnd::FromHandlePermanent(h);
    if (pWnd != NULL && pWnd->IsKindOf(RUNTIME_CLASS(CSplitterWnd))) return static_cast<CSplitterWnd*>(pWnd);
  }
  return NULL;
}

CSplitterWnd* FindInnerSplitter(CFrameWnd* pFrame) {
  return static_cast<CSplitterWnd*>(PaneOf(FindOuterSplitter(pFrame), 0, 1, RUNTIME_CLASS(CSplitterWnd)));
}

CFolderView* GetFolderView() {
  return static_cast<CFolderView*>(PaneOf(FindOuterSplitter(AccessorFrame()), 0, 0, RUNTIME_CLASS(CFolderView)));
}

CContMgrView* GetContMgrView() {
  return static_cast<CContMgrView*>(PaneOf(FindInnerSplitter(AccessorFrame()), 0, 0, RUNTIME_CLASS(CContMgrView)));
}

CPreView* GetPreView() {
  return static_cast<CPreView*>(PaneOf(FindInnerSplitter(AccessorFrame()), 1, 0, RUNTIME_CLASS(CPreView)));
}

CContMgrDoc* GetContMgrDoc() {
  CFrameWnd* pFrame = AccessorFrame();
  if (pFrame == NULL) return NULL;
  CDocument* pDoc = pFrame->GetActiveDocument();
  return pDoc != NULL && pDoc->IsKindOf(RUNTIME_CLASS(CContMgrDoc)) ? static_cast<CContMgrDoc*>(pDoc) : NULL;
}

CString LibString(UINT nID) {
  CString s;
  s.LoadString(nID);
  return s;
}

HMENU FindMenuOf(HMENU hMenu, UINT nID) {
  if (hMenu == NULL) return NULL;
  const int n = ::GetMenuItemCount(hMenu);
  for (int i = 0; i < n; i++) {
    // For an entry that opens a submenu GetMenuItemID gives -1, and the search goes down into it.
    // A plain command has no submenu, so there the recursion ends at the NULL test.
    if (::GetMenuItemID(hMenu, i) == nID) return hMenu;
    if (HMENU hFound = FindMenuOf(::GetSubMenu(hMenu, i), nID)) return hFound;
  }
  return NULL;
}

void CheckMainMenuRadio(UINT nFirst, UINT nLast, UINT nID) {
  CWnd* pMain = AfxGetMainWnd();
  HMENU hMenu = pMain != NULL && pMain->GetSafeHwnd() != NULL ? ::GetMenu(pMain->GetSafeHwnd()) : NULL;
  // The submenu is found by nFirst, so that command must exist, and the whole range must sit in
  // the same submenu.
  if (HMENU hSub = FindMenuOf(hMenu, nFirst)) ::CheckMenuRadioItem(hSub, nFirst, nLast, nID, MF_BYCOMMAND);
}

CString MakePopupHelpPath(const CString& strHelpPath, BOOL bPopup) {
  if (!bPopup) return strHelpPath;
  CString strPath = strHelpPath;
  strPath.MakeLower();
  const int nDot = strPath.ReverseFind('.');
  // Without an extension the three last characters stand for it.
  const int nKeep = nDot >= 0 ? nDot + 1 : strPath.GetLength() - 3;
  // "C:\Help\Lib.CHM" becomes "c:\help\lib.chm::/pop.txt". Without a dot, "c:\libchm" keeps its
  // first 6 of 9 characters. A path shorter than three characters gives a negative length, which
  // is raised to 0.
  strPath = strPath.Left(nKeep < 0 ? 0 : nKeep);
  return strPath + "chm::/pop.txt";
}

CString GetPopupHelpPath(BOOL bPopup) {
  CWinApp* pApp = AfxGetApp();
  const CString strHelp = pApp != NULL && pApp->m_pszHelpFilePath != NULL ? pApp->m_pszHelpFilePath : "";
  return MakePopupHelpPath(strHelp, bPopup);
}
