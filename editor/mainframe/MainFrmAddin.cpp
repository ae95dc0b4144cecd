// The main window's messages from other programs: a file to open by atom, a
// changed database, the add-in set-up program and the add-in hand-over.
#include <string.h>

#include "editor/controls/ReturnAddressDlg.h"
#include "editor/database/DBMerge.h"
#include "editor/database/DBMergeEx.h"
#include "editor/document/DocModelSource.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/LayoutStyle.h"
#include "editor/document/WxDoc.h"
#include "editor/mainframe/MainFrm.h"
#include "editor/printing/PrintSettings.h"
#include "editor/ui/AppSettings.h"
#include "editor/view/ChildFrame.h"
#include "editor/view/WxView.h"
#include "platform/framework/include/afxprint.h"

namespace {

const UINT ID_ADDIN_PREVIEW = 32820;  // print preview of the records
const UINT ID_ADDIN_STAMP_PRINT = 57607;
const UINT ID_APPLY_LAYOUT_STYLE = 35002;
const char kPlugSetProgram[] = "Addins\\PlugSet.exe";

// Mode 2 prints: the stamp print dialog for stamp sheets, else every
// record at once without a dialog (one copy, all parts of the page).
// FALSE without an active label view.
BOOL PrintForAddin(CMainFrame* pFrame) {
  CFrameWnd* pActive = pFrame->GetActiveFrame();
  CWxView* pView = DYNAMIC_DOWNCAST(CWxView, pActive != NULL ? pActive->GetActiveView() : NULL);
  CWxDoc* pDoc = pView != NULL ? pView->GetDocument() : NULL;
  if (pDoc == NULL) return FALSE;
  CLayoutSheet* pSheet = pDoc->GetCurrentSheet();
  if (pSheet != NULL && pSheet->IsStamp()) {
    pFrame->SendMessage(WM_COMMAND, ID_ADDIN_STAMP_PRINT);
    return TRUE;
  }
  PRINT_SETTINGS settings;
  InitPrintSettings(&settings, pDoc);
  settings.nRangeChoice = 0;  // every record
  settings.nCopies = 1;
  settings.nPartFrom = 0;
  CLayoutPage* pPage = pDoc->GetCurrentPage();
  if (pPage != NULL) {
    pPage->m_cutlines.Recalculate();
    settings.nPartTo = pPage->m_cutlines.GetCutCount(FALSE);
  }
  settings.pMerge = pDoc->GetDatabaseLink();
  CPrintInfo info;
  info.m_bDirect = TRUE;
  info.m_lpUserData = &settings;
  pView->PrintLoop(&info);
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

void CMainFrame::OnReturnAddress() {
  CReturnAddressDlg dlg(this);
  dlg.DoModal();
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

namespace {

// Today at 00:00:00, the date every received record gets.
DATE TodayAtMidnight() {
  SYSTEMTIME st;
  ::GetLocalTime(&st);
  st.wHour = st.wMinute = st.wSecond = st.wMilliseconds = 0;
  st.wDayOfWeek = 0;
  DATE date = 0;
  ::SystemTimeToVariantTime(&st, &date);
  return date;
}

std::vector<std::wstring> ListOf(const ADDIN_RECORD& record) {
  return std::vector<std::wstring>(record.list, record.list + 6);
}

CString ToAnsi(const std::wstring& s) {
  if (s.empty()) return CString();
  int n = ::WideCharToMultiByte(CP_ACP, 0, s.data(), (int)s.size(), NULL, 0, NULL, NULL);
  CString out;
  if (n > 0) {
    ::WideCharToMultiByte(CP_ACP, 0, s.data(), (int)s.size(), out.GetBuffer(n), n, NULL, NULL);
    out.ReleaseBuffer(n);
  }
  return out;
}

// Field n (1 to 9) of a record: texts 1-3, then the six-text list.
const std::wstring& FieldOf(const ADDIN_RECORD& record, int n) {
  return n <= 3 ? record.texts[n - 1] : record.list[n - 4];
}

// The text map of a label that takes the first record's texts: entry n
// (1 to 9) of the add-in column names names the object that receives
// field n.
void BuildAddinTextMap(const ADDIN_RECORD& record, CMapStringToString& map) {
  CStringArray aNames;
  GetAddinColumnNames(aNames);
  for (int n = 1; n <= 9 && n < aNames.GetSize(); ++n)
    if (!aNames[n].IsEmpty()) map.SetAt(aNames[n], ToAnsi(FieldOf(record, n)));
}

}  // namespace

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
  CDBMerge* pMerge = pDoc->GetDatabaseLink();
  CDBMergeEx* pEngine = DYNAMIC_DOWNCAST(CDBMergeEx, pMerge);
  if (pEngine != NULL) pEngine->ClearAddinRecords();
  CChildFrame* pChild = DYNAMIC_DOWNCAST(CChildFrame, GetActiveFrame());
  if (pChild == NULL) return;
  // 5. The records' date.
  const DATE date = TodayAtMidnight();
  // 6. The block, read-only; one that cannot be mapped is forgotten.
  const BYTE* pView = (const BYTE*)::MapViewOfFile(m_hAddinMapping, FILE_MAP_READ, 0, 0, 0);
  if (pView == NULL) {
    m_hAddinMapping = NULL;
    return;
  }
  // 7. Records held in memory, or the label window switches to them.
  if (pEngine != NULL && (pEngine->GetMergeState() == 2 || nMode == 0))
    pEngine->ClearAddinRecords();
  else
    pChild->SendMessage(WM_WX_USE_ADDIN_RECORDS);
  // 8. The records; without the add-in flag and "AddinRegist" only the
  //    first is used. The length comes from the other program: never read
  //    past the mapped view.
  CAppSettings* pSettings = GetAppSettings();
  BOOL bRegister = pSettings != NULL && pSettings->AddinRegist != 0;
  BOOL bFirstOnly = !m_bAddinFlag && !bRegister;
  std::vector<ADDIN_RECORD> records = ParseAddinBlock(pView, GetReadableViewSize(pView), (SIZE_T)lParam, bFirstOnly);
  // A later switch may have made the engine anew.
  pMerge = pDoc->GetDatabaseLink();
  pEngine = DYNAMIC_DOWNCAST(CDBMergeEx, pMerge);
  if (pEngine != NULL)
    for (const ADDIN_RECORD& r : records) pEngine->AddAddinRecord(date, r.texts[0], r.texts[1], r.texts[2], ListOf(r));
  // 9.
  ::UnmapViewOfFile(pView);

  CMapStringToString texts;
  if (m_bAddinFlag) {
    // 10. Preview and print: the records from the first, the label in the
    //     sheet's layout style (not counted as a change of the label).
    if (pMerge != NULL) pMerge->MoveFirst();
    if (nMode > 0) {
      BOOL bModified = pDoc->IsModified();
      CString strStyle = GetLayoutStyleFilePath(pDoc->GetCurrentSheet());
      if (!strStyle.IsEmpty() && pDoc->ApplyLayoutStyleFile(strStyle, FALSE, TRUE)) {
        CLayoutPage* pPage = pDoc->GetCurrentPage();
        if (pPage != NULL) pPage->m_undo.RemoveAll();
      }
      pDoc->SetModifiedFlag(bModified);
    }
  } else if (bRegister) {
    // 11. Every record into the add-in database, the new ones selected.
    if (nMode > 0 && (pMerge == NULL || !pMerge->HasRecords())) pChild->OpenDatabase(NULL, 1);
    pMerge = pDoc->GetDatabaseLink();
    pEngine = DYNAMIC_DOWNCAST(CDBMergeEx, pMerge);
    if (pEngine != NULL) {
      int nBefore = pEngine->HasRecords() ? pEngine->GetRecordCount() : 0;
      if ((nMode > 0 || pEngine->HasRecords()) && pEngine->FillRecordGrid(1)) {
        pEngine->UpdateGridState();
        int nAfter = pEngine->GetRecordCount();
        CDWordArray rows;
        for (int n = nBefore + 1; n <= nAfter; ++n) rows.Add((DWORD)n);
        pEngine->ApplySelectionToView(rows);
        pEngine->MoveToRecord(nBefore + 1);
      }
    }
  } else {
    // 12. The label takes the first record's texts by object name.
    if (!records.empty()) BuildAddinTextMap(records.front(), texts);
    if (pEngine != NULL) {
      pEngine->ClearAddinRecords();
      pEngine->SetMergeState(0);
    }
  }
  // 13. Editing and preview: the label in its layout style, with the texts.
  if (!m_bAddinFlag && nMode > 0) {
    SendMessage(WM_COMMAND, ID_APPLY_LAYOUT_STYLE);
    if (!bRegister) pDoc->ApplyAddinTexts(texts);
  }
  // 14. The label shows the records.
  pDoc->ApplyMergeDisplay(FALSE, FALSE);
  pDoc->UpdateAllViews(NULL, 5);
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
