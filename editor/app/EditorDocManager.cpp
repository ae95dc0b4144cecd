/*
 * Decides by extension whether a path becomes a document of its own or is imported into the
 * current label, and stores the editor's file types in the registry. OpenDocumentFile makes that
 * choice and reaches the labels through the virtual hooks GetCurrentLabel, ImportIntoLabel,
 * OpenAsLabel and ReportOpenFailure. DoPromptFileName turns resource strings into dialog filters,
 * and RegisterFileType reads strings of the same '\n'-separated layout, so both split them with
 * DocField. The registry writes go through SetRegValue, whose result decides whether the
 * registration goes on.
 */
#include "editor/app/EditorDocManager.h"

#include "editor/app/EditorApp.h"
#include "editor/database/DBMergeHelpers.h"
#include "editor/document/DocModelSource.h"
#include "editor/document/WeDoc.h"
#include "editor/document/WxDoc.h"
#include "editor/imaging/ImageFormats.h"
#include "editor/objects/base/LinkFieldHelper.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/WxFileDialog.h"
#include "platform/wxres42/resource.h"

namespace {

// Field n of a '\n'-separated document string.
CString DocField(const CString& str, int n) {
  CString strField;
  // Fields count from 0: n = 1 takes "b" from "a\nb\nc". A field past the end comes back empty,
  // which RegisterFileType relies on for its IsEmpty tests.
  AfxExtractSubString(strField, str, n, '\n');
  return strField;
}

// Appends "name\0pattern\0" to a filter buffer.
void AddFilter(CString& strFilter, const CString& strName, const CString& strPattern) {
  strFilter += strName;
  // The null is appended as a character, so it counts towards the string's length; appended as a
  // string it would add nothing. The terminator CString keeps after the last pair supplies the
  // second null that ends the filter list.
  strFilter += '\0';
  strFilter += strPattern;
  strFilter += '\0';
}

}  // namespace

IMPLEMENT_DYNAMIC(CEditorDocManager, CDocManager)

CEditorDocManager::CEditorDocManager() {}

CEditorDocManager::~CEditorDocManager() {}

int CEditorDocManager::FindFileTypeExt(LPCTSTR lpszExt) { return FindEditorFileTypeExt(lpszExt); }

LPCTSTR CEditorDocManager::GetFileTypeExt(int n) { return GetEditorFileTypeExt(n); }

int CEditorDocManager::FindFileTypeOfPath(LPCTSTR lpszPath) { return FindEditorFileTypeOfPath(lpszPath); }

void CEditorDocManager::OnFileNew() {
  if (m_templateList.IsEmpty()) return;
  // The framework's own handler asks the user when several templates are registered; this one
  // takes the head of the list without asking.
  CDocTemplate* pTemplate = (CDocTemplate*)m_templateList.GetHead();
  pTemplate->OpenDocumentFile(NULL);
  CEditorApp* pApp = GetEditorApp();
  // The pane goes into the active label window, so this must follow OpenDocumentFile. In the
  // add-in modes the setting is ignored.
  if (pApp != NULL && pApp->GetAddinMode() == ADDIN_MODE_NONE && pApp->GetSettings().LabelListOpen)
    pApp->OpenLabelListPane();
}

CWxDoc* CEditorDocManager::GetCurrentLabel() { return GetCurrentDoc(); }

BOOL CEditorDocManager::ImportIntoLabel(CWxDoc* pDoc, LPCTSTR lpszPath) {
  // The cast gives NULL for a null document as well as for one of another class, so both end as a
  // failed import.
  CWeDoc* pLabel = DYNAMIC_DOWNCAST(CWeDoc, pDoc);
  return pLabel != NULL && pLabel->ImportFileToView(lpszPath);
}

// The base class is named explicitly: an unqualified call would reach the override below, which
// calls back here without end.
CDocument* CEditorDocManager::OpenAsLabel(LPCTSTR lpszPath) { return CDocManager::OpenDocumentFile(lpszPath); }

void CEditorDocManager::ReportOpenFailure() {
  CEditorApp* pApp = GetEditorApp();
  if (pApp != NULL && pApp->IsStartedForEmbedding()) return;
  AfxMessageBox(IDP_OPEN_FAILED, MB_OK | MB_ICONEXCLAMATION);
}

CDocument* CEditorDocManager::OpenDocumentFile(LPCTSTR lpszFileName) {
  if (lpszFileName == NULL || *lpszFileName == 0) return NULL;
  // The table index is -1 for an extension that is not listed, so such a file counts as importable
  // only when it passes the picture test.
  int nType = FindFileTypeOfPath(lpszFileName);
  BOOL bPicture = GetImageKindFromExtension(lpszFileName) >= 0;
  if (nType >= FILETYPE_LBP || bPicture) {
    // Layout parts, HTML, text and pictures go into the current label; a
    // new label is made when none is open.
    if (GetOpenDocumentCount() == 0) OnFileNew();
    // Asked only now because OnFileNew may just have made the label. If there is still none, the
    // file drops out of this branch and goes to OpenAsLabel.
    CWxDoc* pDoc = GetCurrentLabel();
    if (pDoc != NULL) {
      // A successful import returns the label that took the file, since the file gets no document
      // of its own.
      if (ImportIntoLabel(pDoc, lpszFileName)) return pDoc;
      ReportOpenFailure();
      return NULL;
    }
  } else if (GetCurrentLabel() == NULL && GetDatabaseFileType(lpszFileName) > 0) {
    // A database needs a label to link to.
    ReportOpenFailure();
    return NULL;
  }
  return OpenAsLabel(lpszFileName);
}

BOOL CEditorDocManager::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                         CDocTemplate* pTemplate) {
  if (pTemplate == NULL && !m_templateList.IsEmpty()) pTemplate = (CDocTemplate*)m_templateList.GetHead();
  CString strFilter, strDefExt;
  if (pTemplate != NULL) {
    CString strName, strExt;
    if (pTemplate->GetDocString(strName, CDocTemplate::filterName) && !strName.IsEmpty() &&
        pTemplate->GetDocString(strExt, CDocTemplate::filterExt) && !strExt.IsEmpty()) {
      // The default extension is kept without its dot, while the pattern keeps it: ".abc" gives
      // "abc" here and "*.abc" in the filter.
      strDefExt = strExt.Mid(strExt[0] == '.' ? 1 : 0);
      AddFilter(strFilter, strName, "*" + strExt);
    }
  }
  CString strDoc, strName, strPattern;
  if (bOpenFileDialog) {
    strDoc.LoadString(IDS_FILTER_LIBITEM);
    strPattern.Format("*.%s", GetFileTypeExt(FILETYPE_LBI));
    strName.Format("%s (%s)", (LPCSTR)DocField(strDoc, 1), (LPCSTR)strPattern);
    AddFilter(strFilter, strName, strPattern);
    strDoc.LoadString(IDS_DOCTYPE_LABEL3);
    // Fields 3 and 4 are the filter name and the extension, the same positions CDocTemplate uses
    // for filterName and filterExt.
    AddFilter(strFilter, DocField(strDoc, 3), "*" + DocField(strDoc, 4));
  } else {
    static const UINT kSaveTypes[] = {IDS_SAVETYPE_PARTS, IDS_SAVETYPE_STYLE, IDS_SAVETYPE_ADDRESS};
    for (UINT nId : kSaveTypes) {
      // The address type is offered for saving only when its program is installed.
      if (nId == IDS_SAVETYPE_ADDRESS && !IsAddressBookInstalled()) continue;
      strDoc.LoadString(nId);
      AddFilter(strFilter, DocField(strDoc, 3), "*" + DocField(strDoc, 4));
    }
  }
  CString strAll;
  strAll.LoadString(AFX_IDS_ALLFILTER);
  AddFilter(strFilter, strAll, "*.*");

  CWxFileDialog dlg(bOpenFileDialog, strDefExt.IsEmpty() ? NULL : (LPCSTR)strDefExt, NULL,
                    OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | lFlags, NULL, NULL);
  CString strTitle;
  strTitle.LoadString(nIDSTitle);
  // The structure only points at strTitle, strFilter and szFile. They must live until DoModal
  // returns, and strFilter must not grow after this point.
  dlg.m_ofn.lpstrTitle = strTitle;
  dlg.m_ofn.lpstrFilter = strFilter;
  char szFile[MAX_PATH];
  // The copy is cut to MAX_PATH - 1 characters plus the null. The dialog writes the choice back
  // into szFile, so fileName stays unchanged when the user cancels.
  lstrcpynA(szFile, fileName, MAX_PATH);
  dlg.m_ofn.lpstrFile = szFile;
  dlg.m_ofn.nMaxFile = MAX_PATH;
  CString strInitial;
  SetInitialFolder(0, strInitial, &dlg.m_ofn);
  INT_PTR nResult = dlg.DoModal();
  if (nResult != IDOK) return FALSE;
  fileName = szFile;
  if (dlg.KeepsChosenFolder()) RememberLastFolder(0, fileName);
  return TRUE;
}

BOOL CEditorDocManager::SetRegValue(LPCTSTR lpszKey, LPCTSTR lpszValue, LPCTSTR lpszValueName) {
  HKEY hKey = NULL;
  if (::RegCreateKeyA(HKEY_CLASSES_ROOT, lpszKey, &hKey) != ERROR_SUCCESS) return FALSE;
  // The size of a REG_SZ value includes its null: "abc" is written as 4 bytes.
  LONG l = ::RegSetValueExA(hKey, lpszValueName, 0, REG_SZ, (const BYTE*)lpszValue, lstrlenA(lpszValue) + 1);
  ::RegCloseKey(hKey);
  return l == ERROR_SUCCESS;
}

BOOL CEditorDocManager::RegisterFileTypeById(UINT nIdString, int nIcon) {
  CString strDoc;
  if (!strDoc.LoadString(nIdString)) return FALSE;
  return RegisterFileType(strDoc, nIcon);
}

BOOL CEditorDocManager::RegisterFileType(LPCTSTR lpszDocString, int nIcon) {
  CString strDoc = lpszDocString != NULL ? lpszDocString : "";
  CString strId = DocField(strDoc, 5);
  if (strId.IsEmpty()) return FALSE;
  CString strName = DocField(strDoc, 6);
  if (strName.IsEmpty()) strName = strId;
  CString strExt = DocField(strDoc, 4);
  // The type id's key gets the display name, then the extension's key gets the type id. That is
  // how the shell finds the type from a file's extension.
  if (!SetRegValue(strId, strName)) return FALSE;
  if (!strExt.IsEmpty() && !SetRegValue(strExt, strId)) return FALSE;
  // A negative icon index ends here with success: the type has its name and extension but no icon
  // or verbs.
  if (nIcon < 0) return TRUE;

  char szModule[MAX_PATH] = "", szShort[MAX_PATH] = "";
  ::GetModuleFileNameA(AfxGetInstanceHandle(), szModule, MAX_PATH);
  // GetShortPathName returns 0 on failure; the long path then stands in.
  if (::GetShortPathNameA(szModule, szShort, MAX_PATH) == 0) lstrcpynA(szShort, szModule, MAX_PATH);
  // Index 0 when the module has no icon of that index.
  int nIconIndex = (int)(UINT_PTR)::ExtractIconA(AfxGetInstanceHandle(), szModule, (UINT)-1) > nIcon ? nIcon : 0;
  CString strKey, strValue;
  strKey.Format("%s\\DefaultIcon", (LPCSTR)strId);
  strValue.Format("%s,%d", szShort, nIconIndex);
  if (!SetRegValue(strKey, strValue)) return FALSE;

  static const char* const kVerbKeys[3] = {"%s\\shell\\open\\%s", "%s\\shell\\print\\%s", "%s\\shell\\printto\\%s"};
  // The %1 to %4 are for the shell to fill in. These strings are passed to SetRegValue as they are
  // and must not go through Format.
  static const char* const kDdeCommands[3] = {"[open(\"%1\")]", "[print(\"%1\")]",
                                              "[printto(\"%1\",\"%2\",\"%3\",\"%4\")]"};
  for (int i = 0; i < 3; i++) {
    strKey.Format(kVerbKeys[i], (LPCSTR)strId, "ddeexec");
    if (!SetRegValue(strKey, kDdeCommands[i])) return FALSE;
  }
  // The three verbs share one command line; what tells them apart is the DDE command written
  // above.
  strValue.Format("%s /dde", szShort);
  for (int i = 0; i < 3; i++) {
    strKey.Format(kVerbKeys[i], (LPCSTR)strId, "command");
    if (!SetRegValue(strKey, strValue)) return FALSE;
  }
  return TRUE;
}

// One answer for the whole program, shared with the data-link page.
BOOL CEditorDocManager::IsAddressBookInstalled() { return ::IsAddressBookInstalled(); }

// The leading :: picks the global function; without it the name would find this member and call
// itself.
void CEditorDocManager::ForgetAddressBookAnswer() { ::ForgetAddressBookAnswer(); }
