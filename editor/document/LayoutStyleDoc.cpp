// The label document's layout-style operations: applying a style file and
// the two commands that pick the file (the default style, the chooser).
#include "editor/database/DBMerge.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutStyle.h"
#include "editor/document/WxDoc.h"
#include "editor/ui/PathUtil.h"

static CLayoutStyleServices* s_pLayoutStyleServices = NULL;

// Hands back the previous services so that the caller can restore them; nothing is deleted here,
// and NULL is allowed.
CLayoutStyleServices* SetLayoutStyleServices(CLayoutStyleServices* pServices) {
  CLayoutStyleServices* pOld = s_pLayoutStyleServices;
  s_pLayoutStyleServices = pServices;
  return pOld;
}

CLayoutStyleServices* GetLayoutStyleServices() { return s_pLayoutStyleServices; }

// Each FALSE is returned before the label's content is changed. The applier is a local object, so
// the style document is freed on every way out.
BOOL CWxDoc::ApplyLayoutStyleFile(LPCTSTR lpszPath, BOOL bCopySheet, BOOL bApplyOrientation) {
  if (lpszPath == NULL || *lpszPath == 0) return FALSE;
  DWORD dwAttr = ::GetFileAttributesA(lpszPath);
  if (dwAttr == INVALID_FILE_ATTRIBUTES || (dwAttr & FILE_ATTRIBUTE_DIRECTORY) != 0) return FALSE;
  CLayoutStyleApplier applier;
  if (!applier.LoadStyleDocument(lpszPath)) return FALSE;
  applier.m_bApplyOrientation = bApplyOrientation;
  if (!applier.Apply(this, lpszPath, bCopySheet, FALSE)) return FALSE;
  ReselectFonts();
  SetModifiedFlag(TRUE);
  CDBMerge* pLink = GetDatabaseLink();
  // With database records or an ongoing merge the newly placed objects must be bound to their
  // fields before the merge display is applied again.
  if (pLink != NULL && (pLink->HasRecords() || pLink->GetMergeState() > 1)) {
    UpdateAllViews(NULL, 5);
    AutoBindFields();
    ApplyMergeDisplay(FALSE, TRUE);
    UpdateAllViews(NULL, 5);
  }
  return TRUE;
}

void CWxDoc::OnApplyDefaultLayoutStyle() {
  CString strPath;
  // The stored path counts only without services or with an add-in mode of 0. If it is empty or
  // its file is gone, the path that belongs to the current sheet is used.
  if (s_pLayoutStyleServices == NULL || s_pLayoutStyleServices->GetAddinMode() == 0) {
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL) strPath = pApp->GetProfileString("Layout Settings", "TemplatePath", "");
  }
  if (strPath.IsEmpty() || !FileExists(strPath)) strPath = GetLayoutStyleFilePath(GetCurrentSheet());
  ApplyLayoutStyleFile(strPath, FALSE, TRUE);
}

void CWxDoc::OnChooseLayoutStyle() {
  if (s_pLayoutStyleServices == NULL) return;
  CString strChosen;
  if (s_pLayoutStyleServices->ChooseLayoutStyle(GetLayoutStyleName(GetCurrentSheet()), strChosen) != IDOK) return;
  if (!ApplyLayoutStyleFile(strChosen, FALSE, TRUE)) return;
  SetModifiedFlag(TRUE);
  CDBMerge* pLink = GetDatabaseLink();
  // The command at the end is meant only for a database with records whose merge state is 0, and a
  // single object answering nonzero to query 15 stops it.
  if (pLink == NULL || !pLink->HasRecords() || pLink->GetMergeState() != 0) return;
  CWxObjList* pList = GetObjectList();
  if (pList != NULL)
    for (POSITION pos = pList->GetHeadPosition(); pos != NULL;)
      if (pList->GetNextObj(pos)->QueryInfo(15, 0, NULL) != 0) return;
  CWnd* pMain = AfxGetMainWnd();
  // Posted, not sent, so the command runs after this handler has returned.
  if (pMain != NULL && pMain->GetSafeHwnd() != NULL) pMain->PostMessage(WM_COMMAND, 32912, 0);
}
