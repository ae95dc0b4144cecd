// The label document's export, transfer and contents-library commands.
#include "editor/document/DocExport.h"

#include "editor/contents/ContentsLibrary.h"
#include "editor/database/DBMerge.h"
#include "editor/document/ExportFormat.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/SummaryInfo.h"
#include "editor/document/TemplateProfile.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/WxObj.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/objects/table/TableObj.h"
#include "editor/ui/AppSettings.h"
#include "editor/ui/PathUtil.h"
#include "platform/wxres42/resource.h"

namespace {

// Registered from outside and not owned: nothing here deletes it. It starts null, so code that
// uses it tests it first and then takes the "no view" or "no dock" path.
CDocExportServices* g_pExportServices = NULL;

// Text a label or object set gets its file name from: the label text, or
// the local time when there is none; characters a file name cannot hold
// become "_".
CString MakeNameFromText(const CString& strText) {
  CString strName = strText;
  // The time goes in before the replacement below, since a date and time text usually holds
  // characters such as ":" that a file name cannot. The test is for empty text only: a label text
  // made up of forbidden characters does not fall back to the time.
  if (strName.IsEmpty()) strName = FormatLocalTime((__int64)time(NULL), "%c");
  return MakeValidFileName(strName, '_');
}

// Folds "no active library" and "program not installed" into one null, so callers need a single
// test before using the library.
CContentsLibrary* InstalledLibrary() {
  CContentsLibrary* pLibrary = CContentsLibrary::GetActive();
  return (pLibrary != NULL && pLibrary->IsProgramInstalled()) ? pLibrary : NULL;
}

// The table whose cells the CSV export writes: the view's one selected
// object when it is a table; else, when the label has no database records
// to export, the first table of the current page.
CWxObj* FindExportTable(CWxDoc* pDoc, const EXPORT_VIEW& view) {
  // A table already supplied by the view wins over the selection and the page.
  if (view.pTable != NULL) return view.pTable;
  if (view.pSelection != NULL && view.pSelection->GetCount() == 1 &&
      view.pSelection->GetHeadObj()->IsKindOf(RUNTIME_CLASS(CTableObj)))
    return view.pSelection->GetHeadObj();
  // With records present the answer is null on purpose: ExportFormatToFile tries a table before
  // the database, so returning a table nobody selected would keep the records from being written.
  // A link with zero records goes on to the search below.
  CDBMerge* pMerge = pDoc->GetDatabaseLink();
  if (pMerge != NULL && pMerge->HasRecords() && pMerge->GetRecordCount() > 0) return NULL;
  CWxObjList* pList = pDoc->GetObjectList();
  for (POSITION pos = pList != NULL ? pList->GetHeadPosition() : NULL; pos != NULL;) {
    CWxObj* pObj = pList->GetNextObj(pos);
    if (pObj->IsKindOf(RUNTIME_CLASS(CTableObj))) return pObj;
  }
  return NULL;
}

}  // namespace

CDocExportServices* SetDocExportServices(CDocExportServices* pServices) {
  CDocExportServices* pOld = g_pExportServices;
  g_pExportServices = pServices;
  return pOld;
}

CDocExportServices* GetDocExportServices() { return g_pExportServices; }

BOOL IsForeignCodePage() {
  CAppSettings* pSettings = GetAppSettings();
  // Zero, or no settings object at all, counts as the system's own code page. On a system using
  // 1252, a setting of 932 gives TRUE, while 1252 or 0 gives FALSE.
  UINT nCodePage = pSettings != NULL ? (UINT)pSettings->CodePage : 0;
  return nCodePage != 0 && nCodePage != ::GetACP();
}

CString QuoteArgument(LPCTSTR lpszArg) {
  // Backslashes are literal except before a quote: those before an inner
  // quote and before the closing quote are doubled.
  CString strOut = "\"";
  // Backslashes are counted, not copied, until the next character shows whether a quote follows
  // them.
  int nSlashes = 0;
  for (LPCSTR p = lpszArg != NULL ? lpszArg : ""; *p != '\0'; ++p) {
    if (*p == '\\') {
      ++nSlashes;
      continue;
    }
    // One backslash before a quote becomes 1 * 2 + 1 = 3: two are read back as one backslash, and
    // the third makes the quote literal. A quote with none before it gets 0 * 2 + 1 = 1.
    if (*p == '"') nSlashes = nSlashes * 2 + 1;
    for (; nSlashes > 0; --nSlashes) strOut += '\\';
    strOut += *p;
  }
  // Without the doubling, an argument ending in a backslash, such as C:\Labels\, would turn the
  // closing quote into a literal one and swallow the next argument.
  for (nSlashes *= 2; nSlashes > 0; --nSlashes) strOut += '\\';
  return strOut + "\"";
}

CString BuildTransferCommandLine(LPCTSTR lpszProgram, LPCTSTR lpszPrinter, LPCTSTR lpszLabel, LPCTSTR lpszCsv) {
  CString strLine = QuoteArgument(lpszProgram) + " /trn " + QuoteArgument(lpszPrinter) + " " + QuoteArgument(lpszLabel);
  // The CSV comes last and is left out when null or empty. The printer and label are written even
  // when empty, as "", so that they keep their positions.
  if (lpszCsv != NULL && *lpszCsv != '\0') strLine += " " + QuoteArgument(lpszCsv);
  return strLine;
}

// ---------------------------------------------------------------------------
// Export

BOOL CWxDoc::ExportFormatToFile(UINT nFormatId, LPCTSTR lpszPath, CWxObjList* pList, int nRes, CWxObj* pTable) {
  switch (nFormatId) {
    case EXPORT_BITMAP: {
      CBitmapObj picture;
      // A null list stands for the whole label and is drawn with flags 3, a given list with 0.
      if (!RenderToBitmapObject(&picture, pList, nRes, pList != NULL ? 0 : 3)) return FALSE;
      return picture.SaveAsBitmapFile(lpszPath);
    }
    case EXPORT_LAYOUT_PARTS:
      return ExportObjectsToFile(lpszPath, pList);
    case EXPORT_AUTO_FORMAT:
    case EXPORT_LAYOUT_STYLE:
      return SaveCopyAs(lpszPath, 0);
    case EXPORT_LABEL_INDEX:
      return SaveCopyAs(lpszPath, WXDOC_SAVE_CURRENT_PAGE);
    case EXPORT_TEMPLATE_PROFILE: {
      CTemplateProfileWriter writer(this);
      return writer.WriteTemplateProfile(lpszPath, 0);
    }
    case EXPORT_CSV:
      // The order decides what is written: a table object writes itself, another kind of table
      // goes through the services, and the database is used only when there is no table. The cast
      // gives null for a null pointer as well as for another class, hence the second test.
      if (CTableObj* pCells = DYNAMIC_DOWNCAST(CTableObj, pTable)) return pCells->ExportCsv(lpszPath);
      if (pTable != NULL) return g_pExportServices != NULL && g_pExportServices->WriteTableCsv(pTable, lpszPath);
      if (m_pDBMerge != NULL && m_pDBMerge->HasRecords()) return m_pDBMerge->ExportCsv(lpszPath);
      return FALSE;
    default:
      return FALSE;
  }
}

void CWxDoc::OnExport() {
  EXPORT_VIEW view = {NULL, NULL, 96};
  if (g_pExportServices == NULL || !g_pExportServices->GetExportView(this, view)) return;
  // Replaces the view's own answer before the dialog opens, because both the CSV offer and the
  // final export rely on it.
  view.pTable = FindExportTable(this, view);
  CExportFormatDlg dlg;
  dlg.m_bOfferLabelFormats = !AllObjectsEmpty(GetObjectList());
  dlg.m_bHasSelection = view.pSelection != NULL && !view.pSelection->IsEmpty();
  if (IsForeignCodePage()) {
    dlg.m_bOfferCsv = dlg.m_bLibraryInstalled = dlg.m_bTemplatePrinter = FALSE;
  } else {
    dlg.m_bOfferCsv =
        (m_pDBMerge != NULL && m_pDBMerge->HasRecords() && m_pDBMerge->GetRecordCount() > 0) || view.pTable != NULL;
    CLayoutSheet* pSheet = GetCurrentSheet();
    dlg.m_bTemplatePrinter = pSheet != NULL && (pSheet->GetMediaFlags() & 0x4000) != 0;
  }
  if (dlg.DoModal() != IDOK) return;
  BOOL bAltFolder = dlg.m_bTemplatePrinter && !(GetTemplateCapabilityMask(this) & 0x10);
  CString strPath;
  UINT nFormat = CExportFormatDlg::s_nLastFormat;
  if (!ShowExportFileDialog(nFormat, strPath, GetExportTitle(), bAltFolder)) return;
  // Null asks for the whole label. Likewise a resolution of 0 below stands for the printer's,
  // otherwise the view's pixels per inch are used.
  CWxObjList* pList = dlg.m_bSelectionOnly ? view.pSelection : NULL;
  int nRes = dlg.m_bPrinterResolution ? 0 : view.nPixelsPerInch;
  ExportFormatToFile(nFormat, strPath, pList, nRes, view.pTable);
}

void CWxDoc::OnUpdateExport(CCmdUI* pCmdUI) {
  // Records alone are enough, since a CSV export needs no object on the label.
  pCmdUI->Enable(!AllObjectsEmpty(GetObjectList()) || (m_pDBMerge != NULL && m_pDBMerge->HasRecords()));
}

// ---------------------------------------------------------------------------
// Transfer to the label library program

void CWxDoc::OnTransferLabel() {
  if (AllObjectsEmpty(GetObjectList())) return;
  CContentsLibrary* pLibrary = InstalledLibrary();
  if (pLibrary == NULL) return;
  CString strFolder = pLibrary->GetFolderPath(10);
  CString strName = GetExportTitle();
  CString strPath = JoinPath(strFolder, strName, "lbl", TRUE);

  if (FileExists(strPath)) {
    CString strQuestion, strDoc, strFilterName, strExt, strFormat;
    BOOL bLoaded = strQuestion.LoadString(IDS_TRANSFER_FILE_EXISTS) && LoadStringField(129, 1, strDoc);
    // Starts as cancel, so that if the question's texts fail to load, the existing file is not
    // overwritten.
    int nAnswer = IDCANCEL;
    if (bLoaded) {
      strFormat.Format("%s: %s\n\n%s", (LPCTSTR)strDoc, (LPCTSTR)strName, (LPCTSTR)strQuestion);
      // The second button, No, is the default: pressing Enter leads to choosing another name, not
      // to overwriting.
      nAnswer = AfxMessageBox(strFormat, MB_YESNOCANCEL | MB_DEFBUTTON2);
    }
    if (nAnswer == IDNO) {
      LoadStringField(129, 3, strFilterName);
      LoadStringField(129, 4, strExt);
      CString strFilter;
      strFilter.Format("%s|*%s||", (LPCTSTR)strFilterName, (LPCTSTR)strExt);
      CFileDialog dlg(FALSE, "lbl", strName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, strFilter);
      CString strCaption;
      // The dialog structure keeps only a pointer to the text, so strCaption and strFolder must
      // stay alive and unchanged until DoModal returns.
      if (strCaption.LoadString(IDS_EXPORT_SAVE_CAPTION)) dlg.m_ofn.lpstrTitle = strCaption;
      dlg.m_ofn.lpstrInitialDir = strFolder;
      if (dlg.DoModal() == IDOK)
        strPath = dlg.GetPathName();
      else
        strPath.Empty();
    } else if (nAnswer != IDYES) {
      strPath.Empty();
    }
  }

  CString strCsv;
  BOOL bExported = FALSE;
  // The copy is saved without its database unless a CSV was written; then the flag is cleared and
  // the copy refers to that CSV.
  DWORD dwSaveFlags = WXDOC_SAVE_NO_DATABASE;
  CString strOldDatabase, strOldTable;
  if (!strPath.IsEmpty()) {
    if (m_pDBMerge != NULL && m_pDBMerge->HasRecords() && !(GetTemplateCapabilityMask(this) & 0x10)) {
      MakeSiblingPath(strCsv, JoinPath(strFolder, GetFileNameOnly(m_pDBMerge->GetTableName())), "csv", FALSE, NULL,
                      NULL);
      bExported = m_pDBMerge->ExportCsv(strCsv);
    }
    if (bExported) {
      // The link is pointed at the CSV only while the label is saved. The old source is kept first
      // and put back below whether or not the save succeeds; a return added in between would leave
      // the open document on the CSV.
      strOldDatabase = m_pDBMerge->GetDatabasePath();
      strOldTable = m_pDBMerge->GetTableName();
      m_pDBMerge->SetDataSource(strCsv, GetFileNamePart(strCsv));
      dwSaveFlags = 0;
    }
    // The target is the document's own file, compared without regard to case, so it is saved in
    // place instead of copied. The modified flag is put back afterwards, so the transfer does not
    // change whether the document counts as changed.
    if (!m_strPathName.IsEmpty() && strPath.CompareNoCase(m_strPathName) == 0) {
      BOOL bModified = IsModified();
      if (!COleDocument::DoSave(m_strPathName, TRUE)) strPath.Empty();
      SetModifiedFlag(bModified);
    } else if (!SaveCopyAs(strPath, dwSaveFlags)) {
      strPath.Empty();
    }
    if (bExported) m_pDBMerge->SetDataSource(strOldDatabase, strOldTable);
  }

  char szPrinter[260] = "";
  CLayoutSheet* pSheet = GetCurrentSheet();
  if (pSheet != NULL) pSheet->GetPrinterName(szPrinter, sizeof(szPrinter));
  // Printer names and paths are the user's: each goes as one quoted
  // argument, never through a shell.
  CString strLine =
      BuildTransferCommandLine(pLibrary->GetProgramPath(), szPrinter, strPath, bExported ? (LPCTSTR)strCsv : NULL);
  STARTUPINFOA si = {};
  si.cb = sizeof(si);
  // Without this flag, wShowWindow is ignored.
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION pi = {};
  CString strProgram = pLibrary->GetProgramPath();
  // An emptied path does not stop the start: the program then gets "" as its label. CreateProcess
  // takes a writable command line, hence GetBuffer. Closing both handles does not end the program;
  // nothing here waits for it.
  if (::CreateProcessA(strProgram, strLine.GetBuffer(), NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi)) {
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
  }
  strLine.ReleaseBuffer();
}

void CWxDoc::OnUpdateTransferLabel(CCmdUI* pCmdUI) {
  if (!IsLibraryProgramInstalled()) {
    pCmdUI->Enable(FALSE);
    // m_pMenu is null when the update is for a toolbar button, which is then only disabled.
    if (pCmdUI->m_pMenu != NULL) pCmdUI->m_pMenu->RemoveMenu(pCmdUI->m_nID, MF_BYCOMMAND);
    return;
  }
  if (IsForeignCodePage()) {
    pCmdUI->Enable(FALSE);
    return;
  }
  CLayoutSheet* pSheet = GetCurrentSheet();
  pCmdUI->Enable(pSheet != NULL && (pSheet->GetMediaFlags() & 0x4000) != 0);
}

// ---------------------------------------------------------------------------
// Contents library

BOOL CWxDoc::RegisterInLibrary(CWxObjList* pList, BOOL bAlwaysThumbnail) {
  try {
    if (AllObjectsEmpty(pList != NULL ? pList : GetObjectList())) return FALSE;
    CContentsLibrary* pLibrary = InstalledLibrary();
    if (pLibrary == NULL) return FALSE;
    CString strFolder = pLibrary->GetFolderPath(11);
    CString strText = MakeNameFromText(GetLabelText(pList));
    CString strPath;
    BOOL bThumbnail = FALSE;
    // Three cases: a list is written as a new parts file, a label without a file is saved as a
    // library copy, and a label with a file is registered where it is, without saving.
    if (pList != NULL) {
      MakeSiblingPath(strPath, JoinPath(strFolder, strText, "lbp", TRUE), "lbp", FALSE, NULL, NULL);
      bThumbnail = ExportObjectsToFile(strPath, pList);
    } else if (m_strPathName.IsEmpty()) {
      // Reusing the path of the earlier copy makes a repeated registration replace that file
      // instead of adding another.
      strPath = m_strLibraryFile;
      if (strPath.IsEmpty())
        MakeSiblingPath(strPath, JoinPath(strFolder, strText, "lbl", TRUE), "lbl", FALSE, NULL, NULL);
      // The first copy of a label without a file became its storage: let
      // go of it so that the copy can be replaced (labels with embedded
      // objects keep theirs, and their second copy fails).
      if (m_lpRootStg != NULL && GetStartPosition() == NULL) {
        STATSTG stat = {};
        // Stat allocates the name, which must be freed with CoTaskMemFree. The storage is released
        // only if it is the very file about to be written.
        if (SUCCEEDED(m_lpRootStg->Stat(&stat, STATFLAG_DEFAULT)) && stat.pwcsName != NULL) {
          char szName[MAX_PATH * 2] = "";
          ::WideCharToMultiByte(CP_ACP, 0, stat.pwcsName, -1, szName, sizeof(szName), NULL, NULL);
          ::CoTaskMemFree(stat.pwcsName);
          if (strPath.CompareNoCase(szName) == 0) ReleaseRootStorage();
        }
      }
      if (!SaveCopyAs(strPath, 0)) return FALSE;
      // Remembered only after a successful save, so a failed one leaves the earlier path in place.
      m_strLibraryFile = strPath;
      bThumbnail = TRUE;
    } else {
      strPath = m_strPathName;
      // An already registered file gets a new thumbnail only when the caller insists.
      bThumbnail = bAlwaysThumbnail || !pLibrary->IsFileRegistered(strPath);
    }
    if (strPath.IsEmpty()) return FALSE;
    HBITMAP hThumbnail = NULL;
    if (bThumbnail) hThumbnail = RenderSelectionBitmap(pList, 48, pList != NULL ? 0x200 : 0x203, NULL);
    CString strSubject, strKeywords;
    BOOL bPrinted = FALSE;
    if (m_pSummaryInfo != NULL) {
      strSubject = m_pSummaryInfo->GetSubject();
      strKeywords = m_pSummaryInfo->GetKeywords();
      bPrinted = !m_pSummaryInfo->GetLastPrintDate().IsEmpty();
    }
    SYSTEMTIME zero = {};
    BOOL bOk = FALSE;
    // The inner try lets the notification and the bitmap's deletion run even when registering
    // throws.
    try {
      bOk = pLibrary->RegisterFile(strPath, 1, GetFileNamePart(strPath), strSubject, strText, strKeywords, &zero,
                                   bPrinted, hThumbnail);
    } catch (...) {
      bOk = FALSE;
    }
    pLibrary->NotifyLibraryChanged();
    if (hThumbnail != NULL) ::DeleteObject(hThumbnail);
    return bOk;
  } catch (CException* e) {
    // MFC exceptions are caught by pointer and must be deleted by the handler.
    e->Delete();
  } catch (...) {
  }
  return FALSE;
}

void CWxDoc::RegisterPathInLibrary(LPCTSTR lpszPath) {
  try {
    CContentsLibrary* pLibrary = InstalledLibrary();
    if (pLibrary == NULL || lpszPath == NULL) return;
    SYSTEMTIME zero = {};
    // Only the path is known here, so the title comes from the file name, and no thumbnail or
    // print state is given.
    pLibrary->RegisterFile(lpszPath, 1, GetFileNamePart(lpszPath), "", GetFileTitlePart(lpszPath), "", &zero, FALSE,
                           NULL);
    pLibrary->NotifyLibraryChanged();
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
  }
}

void CWxDoc::OnRegisterInLibrary() { RegisterInLibrary(NULL, FALSE); }

void CWxDoc::OnUpdateRegisterInLibrary(CCmdUI* pCmdUI) {
  // The same two conditions RegisterInLibrary checks first, so the command is not offered where it
  // would return at once.
  pCmdUI->Enable(InstalledLibrary() != NULL && !AllObjectsEmpty(GetObjectList()));
}

BOOL CWxDoc::StoreObjectsAsPartsFile(CWxObjList* pList, int nGroup) {
  if (pList == NULL || AllObjectsEmpty(pList)) return FALSE;
  // -1 covers both missing services and a missing dock. For group 7, a history size of 0 writes
  // nothing, while -1 still writes the file and only skips the reload.
  int nHistory = g_pExportServices != NULL ? g_pExportServices->GetHistoryCount() : -1;
  BOOL bDock = nHistory >= 0;
  if (nGroup == 7 && bDock && nHistory < 1) return FALSE;
  CString strName = MakeNameFromText(GetLabelText(pList));
  CString strPath;
  MakeSiblingPath(strPath, JoinPath(GetDefaultFolder(nGroup), strName, "lbp", TRUE), "lbp", FALSE, NULL, NULL);
  BOOL bOk = ExportObjectsToFile(strPath, pList);
  if (bDock) {
    if (nGroup == 3) g_pExportServices->ReloadDockTab(1, TRUE);
    if (nGroup == 7) g_pExportServices->ReloadDockTab(2, FALSE);
  }
  return bOk;
}
