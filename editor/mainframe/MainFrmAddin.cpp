// The main window's messages from other programs: a file to open by atom, a
// changed database, the add-in set-up program and the add-in hand-over.
#include <string.h>

#include "editor/database/DBMerge.h"
#include "editor/document/DocModelSource.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/mainframe/MainFrm.h"
#include "editor/ui/AppSettings.h"
#include "editor/view/ChildFrame.h"

namespace {

const UINT ID_ADDIN_PREVIEW = 32820;  // print preview of the records
const UINT ID_ADDIN_STAMP_PRINT = 57607;
const char kPlugSetProgram[] = "Addins\\PlugSet.exe";

// Mode 2 prints: the stamp print dialog for stamp sheets, else at once
// without a dialog. FALSE without an active label view.
BOOL PrintForAddin(CMainFrame* pFrame) {
  CFrameWnd* pActive = pFrame->GetActiveFrame();
  CView* pView = pActive != NULL ? pActive->GetActiveView() : NULL;
  if (pView == NULL) return FALSE;
  CWxDoc* pDoc = GetCurrentDoc();
  CLayoutSheet* pSheet = pDoc != NULL ? pDoc->GetCurrentSheet() : NULL;
  pFrame->SendMessage(WM_COMMAND, pSheet != NULL && pSheet->IsStamp() ? ID_ADDIN_STAMP_PRINT : ID_FILE_PRINT_DIRECT);
  return TRUE;
}

}  // namespace

BOOL (*CMainFrame::s_pfnAddinPrint)(CMainFrame* pFrame) = PrintForAddin;

LRESULT CMainFrame::OnOpenFileAtom(WPARAM, LPARAM lParam) {
  char szName[MAX_PATH] = "";
  ATOM atom = (ATOM)lParam;
  if (::GlobalGetAtomNameA(atom, szName, sizeof(szName)) > 0 && szName[0] != 0) {
    ::GlobalDeleteAtom(atom);
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL) pApp->OpenDocumentFile(szName);
  }
  return 1;
}

LRESULT CMainFrame::OnDatabaseChanged(WPARAM, LPARAM) {
  // Another editor changed a database: every label of the first template
  // that is linked re-reads its records. Labels without a link are left
  // alone (no link is made for them).
  CWinApp* pApp = AfxGetApp();
  POSITION posTemplate = pApp != NULL ? pApp->GetFirstDocTemplatePosition() : NULL;
  CDocTemplate* pTemplate = posTemplate != NULL ? pApp->GetNextDocTemplate(posTemplate) : NULL;
  if (pTemplate == NULL) return 0;
  for (POSITION pos = pTemplate->GetFirstDocPosition(); pos != NULL;) {
    CDocument* pDoc = pTemplate->GetNextDoc(pos);
    if (pDoc == NULL || !pDoc->IsKindOf(RUNTIME_CLASS(CWxDoc))) continue;
    CDBMerge* pMerge = static_cast<CWxDoc*>(pDoc)->GetDatabaseLink();
    if (pMerge != NULL) pMerge->ReloadDatabase();
  }
  return 0;
}

void CMainFrame::OnSetupAddins() {
  char szPath[512] = "";
  DWORD n = ::GetModuleFileNameA(NULL, szPath, sizeof(szPath));
  if (n == 0 || n >= sizeof(szPath)) return;
  char* pSlash = strrchr(szPath, '\\');
  if (pSlash == NULL) return;
  pSlash[1] = 0;
  // The program path is quoted: a folder with blanks must not start
  // another program.
  CString strCommand;
  strCommand.Format("\"%s%s\" /noadd", szPath, kPlugSetProgram);
  STARTUPINFOA si = {};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_SHOW;
  PROCESS_INFORMATION pi = {};
  if (::CreateProcessA(NULL, strCommand.GetBuffer(), NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi)) {
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
  }
  strCommand.ReleaseBuffer();
}

void CMainFrame::SetAddinState(DWORD dwState) {
  if (m_hAddinMapping == NULL) return;
  void* pView = ::MapViewOfFile(m_hAddinMapping, FILE_MAP_WRITE, 0, 0, 0);
  if (pView == NULL || GetReadableViewSize(pView) < sizeof(DWORD)) {
    if (pView != NULL) ::UnmapViewOfFile(pView);
    m_hAddinMapping = NULL;
    return;
  }
  BYTE bytes[4] = {(BYTE)dwState, (BYTE)(dwState >> 8), (BYTE)(dwState >> 16), (BYTE)(dwState >> 24)};
  memcpy(pView, bytes, sizeof(bytes));
  ::UnmapViewOfFile(pView);
}

void CMainFrame::ReceiveAddinData(WPARAM wParam, LPARAM lParam) {
  // 1. Only for a current label; the block is kept from here on.
  CWxDoc* pDoc = GetCurrentDoc();
  if (pDoc == NULL) return;
  m_hAddinMapping = (HANDLE)wParam;
  if (m_hAddinMapping == NULL) return;
  // 2. The window as the mode wants it.
  int nMode = m_nAddinMode;
  if (nMode == 1) {
    PostMessage(WM_COMMAND, ID_ADDIN_PREVIEW);
    ShowWindow(SW_SHOW);
  } else if (nMode == 2) {
    ShowWindow(SW_HIDE);
  } else if (nMode == 3) {
    ShowWindow(SW_SHOW);
  }
  // 3-4. A fresh record list, read only into a label window.
  m_addinRecords.clear();
  if (!DYNAMIC_DOWNCAST(CChildFrame, GetActiveFrame())) return;
  // 6. The block, read-only; one that cannot be mapped is forgotten.
  const BYTE* pView = (const BYTE*)::MapViewOfFile(m_hAddinMapping, FILE_MAP_READ, 0, 0, 0);
  if (pView == NULL) {
    m_hAddinMapping = NULL;
    return;
  }
  // 8. The records; without the add-in flag and "AddinRegist" only the
  //    first is used. The length comes from the other program: never read
  //    past the mapped view.
  CAppSettings* pSettings = GetAppSettings();
  BOOL bRegister = pSettings != NULL && pSettings->AddinRegist != 0;
  BOOL bFirstOnly = !m_bAddinFlag && !bRegister;
  m_addinRecords = ParseAddinBlock(pView, GetReadableViewSize(pView), (SIZE_T)lParam, bFirstOnly);
  // 9.
  ::UnmapViewOfFile(pView);
  // 10-14. The records go to the merge engine and the label takes the
  //    layout style and the texts; those merge-engine steps come with the
  //    database issues, which read GetAddinRecords.
  // 15. Mode 2 prints and ends the editor; the others keep the block.
  if (nMode == 2) {
    s_pfnAddinPrint(this);
    SetAddinState(0);
    PostMessage(WM_QUIT);
  } else {
    SetAddinState(1);
  }
  // 16. The mode is consumed; the window comes to the front.
  m_nAddinMode = 0;
  if (IsIconic()) ShowWindow(SW_SHOWNORMAL);
  SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  pDoc->ReselectFonts();
}
