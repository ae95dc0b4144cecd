/*
 * Moves items between the library and a printer's memory. Transfer resolves the folder to one
 * ready printer, has AddItem turn each item into a "pd3" file in the work folder, and hands the
 * whole m_sendList to the transfer manager at the end. Receive goes the other way: it makes a disk
 * folder and a backup folder, fetches into the first and lists the files in the second. The
 * printer selected in the transfer manager is shared state, so it must be prepared before items
 * are converted.
 */
#include "library/ui/TransferCommands.h"

#include <locale.h>
#include <shellapi.h>

#include "library/data/ItemNames.h"
#include "library/data/LibPathUtil.h"
#include "library/transfer/ConverterBinding.h"
#include "library/transfer/ProfileFile.h"
#include "library/transfer/TransferDriver.h"
#include "library/transfer/TransferMgr.h"
#include "library/ui/EditorLink.h"
#include "library/ui/FolderView.h"
#include "library/ui/LibAccess.h"
#include "library/ui/MsgListDlg.h"
#include "library/ui/SmallDialogs.h"
#include "platform/wxlibres/ids_transfer.h"
#include "platform/wxlibres/resource.h"

namespace {

// A skipped item lets the loop go on to the next one; a stop ends the command before anything is
// sent, including items already converted.
enum ITEM_RESULT { ITEM_SENT, ITEM_SKIPPED, ITEM_STOP };

// Deletes the files of a transfer when the command ends, however it ends:
// the send list, the work folder's "~" files, then the temporary list.
class CTransferCleanup {
 public:
  // The lists are held by reference, so paths added later are deleted too. Both lists must outlive
  // this object.
  CTransferCleanup(const CString& strWork, std::vector<CString>& sendList, std::vector<CString>& tempList)
      : m_strWork(strWork), m_sendList(sendList), m_tempList(tempList) {}
  ~CTransferCleanup() {
    for (const CString& path : m_sendList) ::DeleteFileA(path);
    WIN32_FIND_DATAA fd;
    CString pattern;
    // Matches by the leading tilde, so it also catches "~" files that are on neither list, such as
    // leftovers of an earlier run.
    pattern.Format("%s\\~*.*", (LPCTSTR)m_strWork);
    HANDLE h = ::FindFirstFileA(pattern, &fd);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ::DeleteFileA(m_strWork + "\\" + fd.cFileName);
      } while (::FindNextFileA(h, &fd));
      ::FindClose(h);
    }
    for (const CString& path : m_tempList) ::DeleteFileA(path);
  }
  // A copy would run the deletions a second time, possibly while the files are still needed.
  CTransferCleanup(const CTransferCleanup&) = delete;
  CTransferCleanup& operator=(const CTransferCleanup&) = delete;

 private:
  CString m_strWork;
  std::vector<CString>& m_sendList;
  std::vector<CString>& m_tempList;
};

// A title as a plain file name: the item's name may carry characters a file
// name cannot (and a title from a printer anything).
CString FileBaseOf(const CString& strTitle) {
  CString base = MakeValidFileName(strTitle, '_');
  // "." and ".." consist of valid characters but name folders, so they are replaced like an empty
  // name.
  if (base.IsEmpty() || base == "." || base == "..") base = "_";
  return base;
}

void ShowMessageWithTitle(UINT nID, const CString& strTitle) {
  CString message, text;
  message.LoadString(nID);
  text.Format("%s\n<%s>", (LPCTSTR)message, (LPCTSTR)strTitle);
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

void ShowMessageText(UINT nID) {
  CString message, text;
  message.LoadString(nID);
  text.Format("%s", (LPCTSTR)message);
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

// The errors a transfer reports with message 1912 and survives; any other
// error goes on to the caller (the files are deleted all the same).
BOOL IsAutomationOrFileError(CException* e) {
  // Both OLE classes are tested because neither derives from the other.
  return e->IsKindOf(RUNTIME_CLASS(COleException)) || e->IsKindOf(RUNTIME_CLASS(COleDispatchException)) ||
         e->IsKindOf(RUNTIME_CLASS(CFileException));
}

BOOL IsExtension(const CString& strPath, LPCTSTR lpszExtension) {
  // The extension is compared with its dot, as in ".pd3", and without regard to case.
  return GetPathExtension(strPath).CompareNoCase(lpszExtension) == 0;
}

}  // namespace

CString CTransferCommands::MakeFreeTempName(const CString& strWorkFolder, const CString& strBase) {
  CString tildes = "~", path;
  for (;;) {
    path.Format("%s\\%s%s.%s", (LPCTSTR)strWorkFolder, (LPCTSTR)tildes, (LPCTSTR)FileBaseOf(strBase), "pd3");
    // The length limit ends the search: beyond 200 tildes the path is returned even if the file
    // exists. The name is not reserved, so the caller must create the file before asking for
    // another. The leading tilde also puts it under the clean-up pattern.
    if (!FileExists(path) || tildes.GetLength() > 200) return path;
    tildes += "~";
  }
}

BOOL CTransferCommands::ChoosePrinter(const std::vector<CPrinterInfo*>& printers, CString& strName) {
  CPrinterChoiceDlg dlg(AfxGetMainWnd());
  dlg.m_text.LoadString(IDS_TRN_CHOOSE_PRINTER);
  dlg.m_printers = printers;
  if (dlg.DoModal() != IDOK) return FALSE;
  strName = dlg.m_szChosen;
  return TRUE;
}

void CTransferCommands::Transfer(CFolderNode* pFolder, const std::vector<TRANSFER_ITEM>& items) {
  CTransferMgr& mgr = GetTransferMgr();
  const CString work = mgr.GetWorkFolder();
  if (AfxMessageBox(IDS_TRN_ASK_TRANSFER, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;

  // A missing document or folder gives NULL here and ends in the message below. AddItem relies on
  // this and uses m_pDoc without a test.
  CFolderNode* pRoot = m_pDoc && pFolder ? m_pDoc->GetRootFolderOrSelf(pFolder) : NULL;
  const BOOL bConfig = pRoot && m_pDoc->IsConfigFolder(pRoot);
  if (!pRoot || (!bConfig && !m_pDoc->IsBackupFolder(pRoot))) {
    AfxMessageBox(IDS_TRN_NOT_PRINTER_FOLDER, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  const CString driver = CFolderNode::GetPrinterPart(pRoot, bConfig ? FOLDER_CONFIG : FOLDER_BACKUP);
  std::vector<CPrinterInfo*> printers;
  // Several ready printers can share one driver name; the user is asked only when more than one
  // matches.
  for (CPrinterInfo* p : mgr.m_readyPrinters)
    if (p && driver == p->m_szDriver) printers.push_back(p);
  if (driver.IsEmpty() || printers.empty()) {
    AfxMessageBox(IDS_TRN_NOT_PRINTER_FOLDER, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  CString printer;
  if (printers.size() > 1) {
    if (!ChoosePrinter(printers, printer)) return;
  } else {
    char name[LIB_NAME_LEN] = "";
    printers[0]->GetPrinterName(name, sizeof(name));
    printer = name;
  }
  // The printer is prepared first, and its id is checked only if that worked.
  if (!mgr.PrepareTransferPrinter(printer) || !CheckPrinterId()) {
    AfxMessageBox(IDS_CNV_ERROR, MB_OK | MB_ICONEXCLAMATION);
    return;
  }

  m_sendList.clear();
  std::vector<CString> tempList;
  // From here on every return or exception deletes the temporary files. The paths stay in
  // m_sendList for GetSendList, although the files are gone.
  CTransferCleanup cleanup(work, m_sendList, tempList);
  // Declared after the clean-up: the editor is released before the files go.
  CEditorAutomation editor;
  try {
    for (const TRANSFER_ITEM& item : items) {
      const ITEM_RESULT r = (ITEM_RESULT)AddItem(item, bConfig, work, printer, editor, tempList);
      if (r == ITEM_STOP) return;
    }
  } catch (CException* e) {
    // Other exceptions travel on to the caller; unwinding still releases the editor and then
    // deletes the files.
    if (!IsAutomationOrFileError(e)) throw;
    e->Delete();
    ShowMessageText(IDS_CNV_ERROR);
    editor.Release();
    return;
  }
  try {
    // Sending waits until all items are through, so an error or a stop during conversion sends
    // nothing.
    mgr.SendFiles(m_sendList, bConfig);
  } catch (CException* e) {
    if (!IsAutomationOrFileError(e)) throw;
    e->Delete();
    ShowMessageText(IDS_CNV_ERROR);
  }
  editor.Release();
}

// Brings one item to a finished "pd3" file in the work folder. In a configuration folder a ".lbl"
// is first exported to a profile, then whatever is not yet ".pd3" is converted; in a backup folder
// ".pd3" files are just copied. Both ways meet where the key is checked and the header adjusted.
int CTransferCommands::AddItem(const TRANSFER_ITEM& item, BOOL bConfig, const CString& strWork,
                               const CString& strPrinter, CEditorAutomation& editor, std::vector<CString>& tempList) {
  CTransferMgr& mgr = GetTransferMgr();
  const WORD wModel = mgr.GetSelectedPrinterId();
  const WORD wKey = (WORD)item.nKeyNumber;
  const CString base = FileBaseOf(item.strTitle);
  CString pd3;
  if (bConfig) {
    CString source = item.strFilePath;
    BOOL bExported = FALSE;
    if (IsExtension(source, ".lbl")) {
      // The editor is started for the first ".lbl" only and reused for later items. If it cannot
      // start, the whole command stops.
      if (!editor.IsBound()) {
        BOOL bNoInterface = FALSE;
        if (!editor.Create(bNoInterface)) return ITEM_STOP;
      }
      CString profile;
      profile.Format("%s\\%s.%s", (LPCTSTR)strWork, (LPCTSTR)base, "paf");
      // A failed export may leave part of a profile behind.
      tempList.push_back(profile);
      if (!CEditorLink::ExportTemplateProfile(source, strPrinter, profile, editor.GetDispatch())) {
        ShowMessageWithTitle(IDS_CNV_ERROR, item.strTitle);
        return ITEM_SKIPPED;
      }
      source = profile;
      bExported = TRUE;
      CString database;
      {
        // The inner block closes the profile before it is opened again and converted below.
        CProfileFile file(profile);
        database = file.ReadTemplateValue("DatabaseFile");
      }
      if (!database.IsEmpty()) {
        // The editor writes the database beside the profile: only a file
        // name of the work folder is taken from the profile.
        const CString dbPath = strWork + "\\" + FileBaseOf(FindFileNamePart(database));
        tempList.push_back(dbPath);
        // The database is sent only if it was really written and the printer's model takes "csv"
        // data; otherwise the label goes alone.
        if (FileExists(dbPath) && mgr.CanConvertKind((WORD)mgr.m_printer.GetModelCode(), "csv")) {
          InitConverter(wModel);
          const CString dbPd3 = MakeFreeTempName(strWork, GetFileTitleOf(dbPath));
          if (!ConvertFile(dbPath, dbPd3, wKey)) {
            ShowConvertError(dbPd3);
            return ITEM_SKIPPED;
          }
          {
            CPd3File file(dbPd3, CFile::modeReadWrite | CFile::shareExclusive);
            // The conversion was given the label's key; clearing it keeps the database from
            // claiming the same key as its label.
            file.Header().wKey = 0;
            file.WriteHeader();
          }
          // Added before the label, so the database precedes it in the send list.
          m_sendList.push_back(dbPd3);
        }
      }
    }
    // The raw title is enough, because MakeFreeTempName makes it a valid file name itself.
    pd3 = MakeFreeTempName(strWork, item.strTitle);
    InitConverter(wModel);
    if (!IsExtension(source, ".pd3")) {
      // A profile that passes this check gets the title written into it in place. Any other file
      // is first copied to the work folder under the title, and the copy is converted.
      if (CheckPafProductName(source)) {
        CProfileFile file(source);
        file.WriteTemplateValue("Title", UnescapeFileName(item.strTitle));
        file.Flush();
      } else {
        CString copy;
        copy.Format("%s\\%s%s", (LPCTSTR)strWork, (LPCTSTR)base, (LPCTSTR)GetPathExtension(source));
        ::CopyFileA(source, copy, FALSE);
        tempList.push_back(copy);
        source = copy;
      }
      const BOOL bConverted = ConvertFile(source, pd3, wKey);
      // The exported profile has served its purpose. It is still on tempList, where the second
      // deletion simply fails.
      if (bExported) ::DeleteFileA(source);
      if (!bConverted) {
        ShowConvertError(pd3);
        ::DeleteFileA(pd3);
        return ITEM_SKIPPED;
      }
    } else if (!::CopyFileA(source, pd3, FALSE)) {
      return ITEM_SKIPPED;
    }
  } else {
    // Backup folders hold finished printer data, so other kinds are passed over without a message.
    if (!IsExtension(item.strFilePath, ".pd3")) return ITEM_SKIPPED;
    pd3 = MakeFreeTempName(strWork, item.strTitle);
    if (!::CopyFileA(item.strFilePath, pd3, FALSE)) return ITEM_SKIPPED;
  }

  CString title;
  WORD wHeaderKey = 0, wKind = 0;
  {
    // The block closes the file before it may be deleted or rewritten; while open, it denies
    // writing to others.
    CPd3File file(pd3, CFile::modeRead | CFile::shareDenyWrite);
    title = file.GetTitle();
    wHeaderKey = file.GetKeyNumber();
    wKind = file.GetPd3Kind();
  }
  InitConverter(wModel);
  // Only kinds that can take a key are refused without one; other kinds go on with key 0.
  if (wKey == 0 && CanAssignKey(wKind)) {
    CString message, text;
    message.LoadString(IDS_TRN_NO_KEY);
    text.Format("%s\r\n<%s>", (LPCTSTR)message, (LPCTSTR)title);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    ::DeleteFileA(pd3);
    return ITEM_SKIPPED;
  }
  // With fixed titles the file is rewritten only for a different key: a header key of 5 and an
  // item key of 7 cause a rewrite with 7 and no title.
  if (m_pDoc->m_bPd3TitlesEditable || wHeaderKey != wKey)
    RewritePd3TitleAndKey(pd3, m_pDoc->m_bPd3TitlesEditable ? (LPCTSTR)item.strTitle : NULL, wKey);
  m_sendList.push_back(pd3);
  return ITEM_SENT;
}

// ---------------------------------------------------------------------------
// Receive, delete, message lists, settings tool

CString CTransferCommands::MakeReceiveFolder(const CString& strTransferFolder, DWORD dwModelCode,
                                             const SYSTEMTIME& st) {
  CString sub;
  sub.LoadString(IDS_TRN_RECEIVE_FOLDER);
  CString path;
  // The model code is in hexadecimal and the time parts are padded, so code 255 gives "ff" and
  // 9:05:07 ends the name with "090507". The path keeps its closing backslash.
  path.Format("%s\\%s\\%x\\%04d%02d%02d%02d%02d%02d\\", (LPCTSTR)strTransferFolder, (LPCTSTR)sub, dwModelCode, st.wYear,
              st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
  CreateDirectoryPath(path);
  return path;
}

CString CTransferCommands::MakeBackupFolder(const COleDateTime& when) {
  CFolderNode* pBackup = m_pDoc->FindBackupFolder();
  if (!pBackup) return CString();
  if (CFolderView* pTree = GetFolderView()) {
    if (!pTree->NewBackupFolder(when)) return CString();
  } else {
    setlocale(LC_ALL, "");
    // The folder is named by date and time in the user's format. The setlocale call above changes
    // the locale of the whole process.
    if (!m_pDoc->AddChildFolder(pBackup, when.Format(0, LANG_USER_DEFAULT))) return CString();
  }
  // The new folder is the backup folder's last child.
  if (pBackup->m_children.IsEmpty()) return CString();
  return CContMgrDoc::GetFolderPath(static_cast<CFolderNode*>(pBackup->m_children.GetTail()));
}

BOOL CTransferCommands::Receive(const std::vector<TRANSFER_ITEM>& items) {
  m_strReceivedFolder.Empty();
  if (AfxMessageBox(IDS_TRN_ASK_RECEIVE, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return FALSE;
  std::vector<PD3_FILE_ENTRY> entries;
  for (const TRANSFER_ITEM& item : items) {
    PD3_FILE_ENTRY e;
    // Zeroing leaves no stray bytes behind the name, which is cut to fit szName with its
    // terminator.
    memset(&e, 0, sizeof(e));
    lstrcpynA(e.szName, item.strTitle, sizeof(e.szName));
    e.header = item.header;
    entries.push_back(e);
  }
  // One time is taken for both the disk folder and the backup folder, so their names agree.
  SYSTEMTIME st;
  ::GetLocalTime(&st);
  CTransferMgr& mgr = GetTransferMgr();
  const CString disk = MakeReceiveFolder(m_pDoc->GetTransferFolderPath(), mgr.m_printer.GetModelCode(), st);
  m_pDoc->OpenLibrary();
  if (CFolderView* pTree = GetFolderView()) pTree->RefreshTree(TRUE);
  const CString folder = MakeBackupFolder(COleDateTime(st));
  // At this point the disk folder already exists, but nothing has been fetched.
  if (folder.IsEmpty()) return FALSE;
  m_strReceivedFolder = folder;
  // The files must be on disk before AddReceivedFiles lists them in the backup folder.
  mgr.ReceiveToFolder(disk, entries);
  m_pDoc->AddReceivedFiles(disk, folder);
  return TRUE;
}

BOOL CTransferCommands::DeleteAllPrinterFiles() {
  if (AfxMessageBox(IDS_TRN_ASK_DELETE_ALL, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return FALSE;
  std::vector<PD3_HEADER> files;
  GetTransferMgr().GetPrinterFileList(files);
  GetTransferMgr().DeletePrinterFiles(files);
  return TRUE;
}

INT_PTR CTransferCommands::RunMessageListDialog(CMsgListDlg& dlg) { return dlg.DoModal(); }

BOOL CTransferCommands::NewMessageList(CFolderNode* pFolder) {
  if (!pFolder) return FALSE;
  CFolderNode* pPrinterFolder = pFolder;
  CString driver = CFolderNode::GetPrinterPart(pFolder, FOLDER_CONFIG);
  // Only the direct parent is tried, so a folder two levels below the printer's folder gives
  // FALSE.
  if (driver.IsEmpty() && pFolder->m_pParent) {
    pPrinterFolder = pFolder->m_pParent;
    driver = CFolderNode::GetPrinterPart(pPrinterFolder, FOLDER_CONFIG);
  }
  if (driver.IsEmpty()) return FALSE;
  // The name is fixed, so a file left from an earlier run is deleted before the new list is
  // created.
  const CString path = CContMgrDoc::GetBaseFolder(0) + "\\~NewMsg.pmt";
  ::DeleteFileA(path);
  CreateNewMessageList(path, driver, pFolder->m_wPrinterId);
  {
    // The block destroys the dialog before its file is deleted.
    CMsgListDlg dlg(AfxGetMainWnd());
    dlg.m_bEditMode = FALSE;
    dlg.m_strFilePath = path;
    dlg.m_strFolderPath = CContMgrDoc::GetFolderPath(pFolder);
    RunMessageListDialog(dlg);
  }
  ::DeleteFileA(path);
  return TRUE;
}

BOOL CTransferCommands::StartSettingsTool(const CString& strFolder, int nModelCode, HWND hOwner) {
  const CString path = strFolder + "\\WxSet.exe";
  CString params;
  // A code of 4097 is passed as "4097" with its quotes; zero and negative codes pass no
  // parameters.
  if (nModelCode > 0) params.Format("\"%d\"", nModelCode);
  // ShellExecute reports success with a value above 32; lower values are error codes.
  return (INT_PTR)::ShellExecuteA(hOwner, "open", path, params.IsEmpty() ? NULL : (LPCTSTR)params, NULL,
                                  SW_SHOWNORMAL) > 32;
}
