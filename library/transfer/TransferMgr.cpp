/*
 * Selects the transfer printer and runs the send, receive and delete jobs on it. Sending and
 * receiving follow one path: check the printer, add up the payload lengths, reset the counters in
 * the shared TRANSFER_STATE, store a worker and its argument there and run it through RunProgress.
 * The worker reports back through the same state, from which ShowJobResult picks the message. The
 * job holds the transfer lock throughout, so the workers touch the state without taking it.
 * PrepareTransferPrinter has to succeed first, since it fills in the selected printer.
 */
#include "library/transfer/TransferMgr.h"

#include "library/data/ItemNames.h"
#include "library/data/LibPathUtil.h"
#include "library/transfer/ConverterBinding.h"
#include "platform/wxlibres/resource.h"

namespace {

// Locks the transfer state for a scope.
class CTransferLockScope {
 public:
  CTransferLockScope() { GetTransferLock().Lock(); }
  ~CTransferLockScope() { GetTransferLock().Unlock(); }
  CTransferLockScope(const CTransferLockScope&) = delete;
  CTransferLockScope& operator=(const CTransferLockScope&) = delete;
};

// Runs before each worker starts, so that an error or cancel request left by the previous job does
// not show up in this one's result.
void ResetJobCounters(LONG nTotal) {
  TRANSFER_STATE& s = GetTransferState();
  s.nTotalBytes = nTotal;
  s.nDoneBytes = 0;
  s.nCurrentLength = 0;
  s.currentName.Empty();
  s.bCancelAllowed = 1;
  s.bCancelRequest = 0;
  s.bFileFailed = 0;
  s.nLastError = 0;
}

// Must not return before the worker has ended: the jobs pass it the address of a vector and clear
// that pointer right afterwards.
void RunProgress(UINT nAnimation) {
  if (ITransferUi* pUi = GetTransferUi())
    pUi->RunProgress(nAnimation);
  else
    RunWorkerAndWait();
}

void ShowJobResult() {
  TRANSFER_STATE& s = GetTransferState();
  // Tested before the general error check, which would otherwise report a cancelled job as failed.
  if (s.nLastError == XF_ABORTED)
    AfxMessageBox(IDS_TRN_CANCELLED, MB_OK | MB_ICONEXCLAMATION);
  else if (s.nLastError != 0 || s.bFileFailed)
    AfxMessageBox(IDS_TRN_FAILED, MB_OK | MB_ICONERROR);
  else
    AfxMessageBox(IDS_TRN_DONE, MB_OK | MB_ICONINFORMATION);
}

// Header of a printer-data file; FALSE when it cannot be opened.
BOOL ReadHeaderOf(LPCTSTR lpszPath, PD3_HEADER& header) {
  try {
    CPd3File file(lpszPath, CFile::modeRead | CFile::shareDenyWrite);
    header = file.Header();
    return TRUE;
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
}

}  // namespace

CTransferMgr& GetTransferMgr() {
  static CTransferMgr s_mgr;
  return s_mgr;
}

CTransferMgr::CTransferMgr()
    : m_filterModel(0), m_filterLevel(0), m_filterIndex(-1), m_distinctCount(0), m_bReadyPrinter(FALSE) {}

CTransferMgr::~CTransferMgr() {
  m_printer.FreeDriverData();
  FreeConverter();
}

BOOL CTransferMgr::PrepareTransferPrinter(LPCTSTR lpszPrinter) {
  CTransferLockScope lock;
  CPrinterList& list = GetPrinterList();
  CString name;
  if (!list.SelectPrinter(lpszPrinter, TRUE) || !list.GetCurrentName(name)) return FALSE;
  DWORD level = IsTransferSupported(name);
  WORD model = list.m_currentModel;
  InitConverter(model);
  if (!InitTransferPrinter(name)) return FALSE;
  // Name, model and level are stored only after InitTransferPrinter succeeds, so a failed call
  // leaves these three as they were.
  TRANSFER_STATE& s = GetTransferState();
  s.selectedName = name;
  s.wSelectedId = model;
  s.dwSupportLevel = level;
  m_printer.FreeDriverData();
  m_printer.SetPrinter(name, 0);
  return TRUE;
}

// Switches to the other printer, runs CheckPrinterId on it and switches back, all under one lock
// so that no other lock holder sees the temporary selection. If switching back fails the result is
// FALSE, even when the check passed.
BOOL CTransferMgr::CheckOtherPrinterId(LPCTSTR lpszPrinter) {
  CTransferLockScope lock;
  TRANSFER_STATE& s = GetTransferState();
  CPrinterList& list = GetPrinterList();
  // A copy, because selectedName is overwritten below before it is needed for switching back.
  const CString remembered = s.selectedName;
  BOOL result = FALSE;
  CString name;
  if (InitTransferPrinter(lpszPrinter) && list.SelectPrinter(lpszPrinter, TRUE) && list.GetCurrentName(name)) {
    s.selectedName = name;
    s.wSelectedId = list.m_currentModel;
    s.dwSupportLevel = IsTransferSupported(name);
    result = CheckPrinterId();
  }
  if (InitTransferPrinter(remembered) && list.SelectPrinter(remembered, TRUE) && list.GetCurrentName(name)) {
    s.selectedName = name;
    s.wSelectedId = list.m_currentModel;
    s.dwSupportLevel = IsTransferSupported(name);
  } else {
    result = FALSE;
  }
  return result;
}

CString CTransferMgr::GetSelectedPrinterName() {
  CTransferLockScope lock;
  return GetTransferState().selectedName;
}

WORD CTransferMgr::GetSelectedPrinterId() {
  CTransferLockScope lock;
  return GetTransferState().wSelectedId;
}

void SendWorker(void* pPaths) {
  const std::vector<CString>& paths = *(const std::vector<CString>*)pPaths;
  TRANSFER_STATE& s = GetTransferState();
  s.nLastError = 0;
  if (!TransferCmdInit()) return;
  for (const CString& path : paths) {
    try {
      CPd3File file(path, CFile::modeRead | CFile::shareDenyWrite);
      s.currentName = GetFileTitleOf(path);
      s.nCurrentLength = (LONG)file.GetPayloadLength();
      // Only files shorter than the limit can be cancelled: with a limit of 4096, 4095 bytes can
      // and 4096 cannot. A limit of 0 allows no cancelling.
      s.bCancelAllowed = s.dwCancelLimit != 0 && file.GetPayloadLength() < s.dwCancelLimit;
      if (!SendPd3File(file)) return;
      // Added only once the whole file has been sent, so the count stands for completed files.
      InterlockedExchangeAdd(&s.nDoneBytes, (LONG)file.GetPayloadLength());
    } catch (CException* e) {
      e->Delete();
      s.bFileFailed = 1;
      return;
    }
  }
}

void CTransferMgr::SendFiles(const std::vector<CString>& paths, BOOL bAlternateAnimation) {
  CTransferLockScope lock;
  if (!CheckPrinterId()) {
    AfxMessageBox(IDS_TRN_WRONG_PRINTER, MB_OK);
    return;
  }
  // Summed in 64 bits because two lengths of 0x80000000 would wrap to 0 in 32 bits and slip past
  // the range check below, which keeps the total within the LONG counters.
  ULONGLONG sum = 0;
  for (const CString& path : paths) {
    PD3_HEADER h;
    if (ReadHeaderOf(path, h)) sum += h.dwLength;
  }
  if (paths.empty() || sum < 1 || sum > 0x7FFFFFFF) {
    AfxMessageBox(IDS_TRN_FAILED, MB_OK | MB_ICONERROR);
    return;
  }
  ResetJobCounters((LONG)sum);
  TRANSFER_STATE& s = GetTransferState();
  s.pfnWorker = SendWorker;
  s.pWorkerArg = (void*)&paths;
  RunProgress(bAlternateAnimation ? 184 : 183);
  s.pfnWorker = NULL;
  s.pWorkerArg = NULL;
  ShowJobResult();
}

// Works on the header-only files that ReceiveToFolder has created, filling them in order and
// stopping at the first one that is not received.
void ReceiveWorker(void* pPaths) {
  const std::vector<CString>& paths = *(const std::vector<CString>*)pPaths;
  TRANSFER_STATE& s = GetTransferState();
  ULONGLONG total = 0;
  for (const CString& path : paths) {
    PD3_HEADER h;
    if (ReadHeaderOf(path, h)) total += h.dwLength;
  }
  s.nTotalBytes = (LONG)total;
  s.nLastError = 0;
  for (const CString& path : paths) {
    BOOL ok = FALSE;
    DWORD length = 0;
    try {
      CPd3File file(path, CFile::modeReadWrite | CFile::shareExclusive);
      s.currentName = file.GetTitle();
      s.nCurrentLength = (LONG)file.GetPayloadLength();
      // Kept outside the try block, since the file object is gone when the byte count is raised.
      length = file.GetPayloadLength();
      ok = ReceivePd3File(file);
      file.Close();
    } catch (CException* e) {
      e->Delete();
      s.bFileFailed = 1;
    }
    if (!ok) {
      ::DeleteFileA(path);
      return;
    }
    InterlockedExchangeAdd(&s.nDoneBytes, (LONG)length);
  }
}

// Works in two passes: first a file holding only its header is created for each entry, then
// ReceiveWorker fills them. Creating them at once also lets FileExists catch two entries with the
// same name.
void CTransferMgr::ReceiveToFolder(LPCTSTR lpszFolder, const std::vector<PD3_FILE_ENTRY>& entries) {
  CTransferLockScope lock;
  if (!CheckPrinterId()) {
    AfxMessageBox(IDS_TRN_WRONG_PRINTER, MB_OK);
    return;
  }
  std::vector<CString> created;
  ULONGLONG total = 0;
  for (const PD3_FILE_ENTRY& entry : entries) {
    // The names come from the printer: only a plain file name may result.
    char name[sizeof(entry.szName) + 1];
    memcpy(name, entry.szName, sizeof(entry.szName));
    // The copy is one byte longer than szName, so a name that fills its array without a zero still
    // gets an end.
    name[sizeof(entry.szName)] = 0;
    CString valid = MakeValidFileName(name, '_');
    if (valid.IsEmpty() || valid == "." || valid == "..") valid = "_";
    CString path = CString(lpszFolder) + "\\" + valid + ".pd3";
    if (FileExists(path)) {
      CString suffix;
      suffix.Format("(%s)(%s)", (LPCTSTR)GetKindText(entry.header.wKind), (LPCTSTR)GetKeyName(entry.header.wKey, 0));
      path = MakeUniquePath(path, "pd3", FALSE, NULL, suffix);
    }
    try {
      CPd3File file(path, CFile::modeCreate | CFile::modeReadWrite);
      file.Header() = entry.header;
      file.WriteHeader();
    } catch (CException* e) {
      e->Delete();
      // An entry whose file cannot be created is left out of both the list and the total; the
      // others are still received.
      continue;
    }
    created.push_back(path);
    total += entry.header.dwLength;
  }
  if (created.empty() || total < 1 || total > 0x7FFFFFFF) {
    for (const CString& path : created) ::DeleteFileA(path);
    AfxMessageBox(IDS_TRN_FAILED, MB_OK | MB_ICONERROR);
    return;
  }
  ResetJobCounters((LONG)total);
  TRANSFER_STATE& s = GetTransferState();
  s.pfnWorker = ReceiveWorker;
  s.pWorkerArg = &created;
  RunProgress(192);
  s.pfnWorker = NULL;
  s.pWorkerArg = NULL;
  if (s.nLastError != 0 || s.bFileFailed) {
    // Keep the files received completely; the rest hold a header only.
    ULONGLONG running = 0;
    // nDoneBytes covers complete files only. With lengths 100, 200 and 300 and 300 bytes done, the
    // running sums 100 and 300 keep two files, and 600 drops the third. Once one file fails the
    // test, all later ones go too.
    BOOL keep = TRUE;
    for (const CString& path : created) {
      PD3_HEADER h;
      BOOL exists = ReadHeaderOf(path, h);
      if (exists) running += h.dwLength;
      if (keep && (!exists || (ULONGLONG)s.nDoneBytes < running)) keep = FALSE;
      if (!keep) ::DeleteFileA(path);
    }
  }
  ShowJobResult();
}

void CTransferMgr::DeletePrinterFiles(const std::vector<PD3_HEADER>& headers) {
  ITransferUi* pUi = GetTransferUi();
  if (pUi) pUi->BeginWait();
  for (const PD3_HEADER& h : headers) {
    // Locked for each file rather than for the whole loop, so other threads can get in between two
    // deletions.
    CTransferLockScope lock;
    DeletePrinterFile(h);
  }
  if (pUi) pUi->EndWait();
}

BOOL CTransferMgr::DeletePrinterFileLocked(const PD3_HEADER& header) {
  CTransferLockScope lock;
  return DeletePrinterFile(header);
}

int CTransferMgr::GetPrinterFileList(std::vector<PD3_HEADER>& out) {
  CTransferLockScope lock;
  // A failed read is tried once more. If that fails too, the result is 0 and out keeps its old
  // content, whereas an empty list also returns 0 but empties out.
  if (!ReadPrinterFileList() && !ReadPrinterFileList()) return 0;
  out = GetTransferState().printerFiles;
  return (int)out.size();
}
