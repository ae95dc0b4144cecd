/*
 * Binds XfDrv.dll by name and wraps its calls around one process-wide state. LoadTransferDriver
 * fills the function pointers, InitTransferPrinter selects a printer, and CheckPrinterId resets
 * the command state and compares the status answer with wSelectedId. Most wrappers leave the
 * library's result in nLastError, while failures on this side, such as a short read, set
 * bFileFailed instead, so a caller has to look at both. Send and receive move a whole payload
 * through memory and pass the library a progress callback. Nothing here takes the transfer lock.
 */
#include "library/transfer/TransferDriver.h"

#include <string.h>

#include "library/printer/PrinterInfo.h"
#include "platform/common/ProcAddress.h"
#include "platform/wxlibres/resource.h"

namespace {

// Not owned: whoever registers the interface keeps it alive until it sets another one or NULL.
// NULL selects the headless callback.
ITransferUi* g_pUi = NULL;

DWORD WINAPI WorkerThread(LPVOID pParam) {
  TRANSFER_STATE* s = (TRANSFER_STATE*)pParam;
  if (s->pfnWorker) s->pfnWorker(s->pWorkerArg);
  return 0;
}

// Headless progress: the cancel request ends the current file.
INT32 WINAPI HeadlessProgress(UINT32) { return GetTransferState().bCancelRequest ? 0 : 1; }

void StoreResult(int nResult) { GetTransferState().nLastError = nResult; }

}  // namespace

TRANSFER_STATE& GetTransferState() {
  static TRANSFER_STATE s_state;
  return s_state;
}

CCriticalSection& GetTransferLock() {
  static CCriticalSection s_lock;
  return s_lock;
}

void SetTransferUi(ITransferUi* pUi) { g_pUi = pUi; }
ITransferUi* GetTransferUi() { return g_pUi; }

void RunWorkerAndWait() {
  // The worker must not take the transfer lock: the waiting thread may hold it, the lock is
  // recursive only for its holder, and the wait has no time-out. If no thread starts, the worker
  // does not run and nLastError is the only sign.
  HANDLE h = ::CreateThread(NULL, 0, WorkerThread, &GetTransferState(), 0, NULL);
  if (!h) {
    GetTransferState().nLastError = XF_NOT_INITIALISED;
    return;
  }
  ::WaitForSingleObject(h, INFINITE);
  ::CloseHandle(h);
}

BOOL LoadTransferDriver() {
  TRANSFER_STATE& s = GetTransferState();
  s.selectedName.Empty();
  // An already loaded module is reused, so the single FreeLibrary in FreeTransferDriver balances
  // the load. When an entry is not found, the module and the pointers bound so far stay until that
  // call.
  if (!s.hModule) s.hModule = ::LoadLibraryA("XfDrv.dll");
  if (!s.hModule) return FALSE;
  HMODULE m = s.hModule;
  if (!(s.pfnInitPrinter = GetProcAs<PFN_TRINITPRINTER>(m, "TRInitPrinter"))) return FALSE;
  if (!(s.pfnCheckSupport = GetProcAs<PFN_TRCHECKSUPPORTPRINTER>(m, "TRCheckSupportPrinter"))) return FALSE;
  if (!(s.pfnCheckSupport2 = GetProcAs<PFN_TRCHECKSUPPORTPRINTER2>(m, "TRCheckSupportPrinter2"))) return FALSE;
  if (!(s.pfnCmdInit = GetProcAs<PFN_TRCMDINIT>(m, "TRCmdInit"))) return FALSE;
  if (!(s.pfnGetStatus = GetProcAs<PFN_TRGETSTATUS>(m, "TRGetStatus"))) return FALSE;
  if (!(s.pfnGetFileList = GetProcAs<PFN_TRGETFILELIST>(m, "TRGetFileList"))) return FALSE;
  if (!(s.pfnSendFile = GetProcAs<PFN_TRSENDFILE>(m, "TRSendFile"))) return FALSE;
  if (!(s.pfnReceiveFile = GetProcAs<PFN_TRRECEIVEFILE>(m, "TRReceiveFile"))) return FALSE;
  if (!(s.pfnDeleteFile = GetProcAs<PFN_TRDELETEFILE>(m, "TRDeleteFile"))) return FALSE;
  // A nonzero setting is kept for the life of the process; 0 is read again at each load.
  if (s.nNoCheckPid == 0) {
    CWinApp* pApp = AfxGetApp();
    s.nNoCheckPid = pApp ? (int)pApp->GetProfileInt("Settings", "NoChkPid", 0) : 0;
  }
  return TRUE;
}

void FreeTransferDriver() {
  TRANSFER_STATE& s = GetTransferState();
  if (s.hModule) ::FreeLibrary(s.hModule);
  s.hModule = NULL;
  // The pointers lead into the unloaded module; as NULL they make the wrappers that test them
  // report XF_NOT_INITIALISED.
  s.pfnInitPrinter = NULL;
  s.pfnCheckSupport = NULL;
  s.pfnCheckSupport2 = NULL;
  s.pfnCmdInit = NULL;
  s.pfnGetStatus = NULL;
  s.pfnGetFileList = NULL;
  s.pfnSendFile = NULL;
  s.pfnReceiveFile = NULL;
  s.pfnDeleteFile = NULL;
}

BOOL InitTransferPrinter(LPCTSTR lpszPrinter) {
  TRANSFER_STATE& s = GetTransferState();
  ZeroMemory(s.portBlock, sizeof(s.portBlock));
  if (!s.pfnInitPrinter) return StoreResult(XF_NOT_INITIALISED), FALSE;
  StoreResult(s.pfnInitPrinter(lpszPrinter, s.portBlock));
  if (s.nLastError != 0) return FALSE;
  // Set on success only, so a failed selection does not replace the name.
  s.selectedName = lpszPrinter;
  return TRUE;
}

BOOL TransferCmdInit() {
  TRANSFER_STATE& s = GetTransferState();
  StoreResult(s.pfnCmdInit ? s.pfnCmdInit(XFER_TIMEOUT_COMMAND) : XF_NOT_INITIALISED);
  return s.nLastError == 0;
}

BOOL GetTransferStatus() {
  TRANSFER_STATE& s = GetTransferState();
  // Cleared first so that a failed call cannot leave an earlier answer to be read as the new one.
  ZeroMemory(&s.reply, sizeof(s.reply));
  StoreResult(s.pfnGetStatus ? s.pfnGetStatus(s.reply.bytes, XFER_TIMEOUT_COMMAND) : XF_NOT_INITIALISED);
  return s.nLastError == 0;
}

DWORD IsTransferSupported(LPCTSTR lpszPrinter) {
  TRANSFER_STATE& s = GetTransferState();
  if (!s.pfnCheckSupport2 || !lpszPrinter) return 0;
  return s.pfnCheckSupport2(lpszPrinter, GetCompanyKey());
}

BOOL CheckPrinterId() {
  TRANSFER_STATE& s = GetTransferState();
  // With the check switched off the printer is not contacted, and reply and dwCancelLimit keep
  // their old contents.
  if (s.nNoCheckPid) return TRUE;
  if (!TransferCmdInit()) return FALSE;
  if (!GetTransferStatus()) return FALSE;
  const BYTE* r = s.reply.bytes;
  // The model code comes low byte first: 0x1234 must appear as 0x34 in r[3] and 0x12 in r[4]. A
  // mismatch returns FALSE with nLastError still 0.
  if (r[0] != 0x81 || r[1] != 0x20 || r[2] != 0x42 || r[3] != LOBYTE(s.wSelectedId) || r[4] != HIBYTE(s.wSelectedId))
    return FALSE;
  DWORD limit = 0;
  memcpy(&limit, r + 24, 4);
  // A reported 0 keeps the earlier limit.
  if (limit) s.dwCancelLimit = limit;
  return TRUE;
}

// Needs a successful LoadTransferDriver, since pfnSendFile is called without a test; the same
// holds for ReceivePd3File and its entry.
BOOL SendPd3File(CPd3File& file) {
  TRANSFER_STATE& s = GetTransferState();
  if (file.GetModelCode() != s.wSelectedId) {
    CString text;
    CString other;
    other.LoadString(IDS_TRN_OTHER_MODEL);
    text.Format("%s\n%s", (LPCTSTR)file.GetFileName(), (LPCTSTR)other);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    s.bFileFailed = 1;
    return FALSE;
  }
  UINT32 length = file.GetPayloadLength();
  std::vector<BYTE> payload;
  try {
    // At least one byte, because &payload[0] is not valid on an empty vector.
    payload.resize(length ? length : 1);
    file.Seek(sizeof(PD3_HEADER), CFile::begin);
    // The length comes from the header, not the file size: a header claiming 1000 bytes over 600
    // stored ones fails here before anything is sent.
    if (file.Read(&payload[0], length) != length) {
      s.bFileFailed = 1;
      return FALSE;
    }
  } catch (std::bad_alloc&) {
    s.bFileFailed = 1;
    return FALSE;
  } catch (CException* e) {
    e->Delete();
    s.bFileFailed = 1;
    return FALSE;
  }
  ZeroMemory(&s.reply, sizeof(s.reply));
  PFN_XF_PROGRESS pfn = g_pUi ? g_pUi->GetProgressCallback() : HeadlessProgress;
  StoreResult(s.pfnSendFile((const BYTE*)&file.Header(), &payload[0], &length, s.reply.bytes, XFER_TIMEOUT_SEND, pfn));
  return s.nLastError == 0;
}

BOOL ReceivePd3File(CPd3File& file) {
  TRANSFER_STATE& s = GetTransferState();
  UINT32 length = file.GetPayloadLength();
  std::vector<BYTE> payload;
  try {
    payload.resize(length ? length : 1);
  } catch (std::bad_alloc&) {
    s.bFileFailed = 1;
    return FALSE;
  }
  PD3_HEADER header = file.Header();
  ZeroMemory(&s.reply, sizeof(s.reply));
  PFN_XF_PROGRESS pfn = g_pUi ? g_pUi->GetProgressCallback() : HeadlessProgress;
  StoreResult(s.pfnReceiveFile((const BYTE*)&header, &payload[0], &length, s.reply.bytes, XFER_TIMEOUT_RECEIVE, pfn));
  if (s.nLastError != 0) return FALSE;
  try {
    // The file must hold just its 64-byte header at this point. The payload is appended behind it,
    // and VerifySum adds up everything after byte 64.
    file.SeekToEnd();
    file.Write(&payload[0], file.GetPayloadLength());
    file.Flush();
  } catch (CException* e) {
    e->ReportError();
    e->Delete();
    s.bFileFailed = 1;
    return FALSE;
  }
  WORD sum = 0;
  if (!file.VerifySum(&sum)) {
    // Replaces the 0 of the successful transfer, so the caller can tell a damaged payload from a
    // library error.
    s.nLastError = XFER_ERROR_SUM;
    return FALSE;
  }
  return TRUE;
}

BOOL DeletePrinterFile(const PD3_HEADER& header) {
  TRANSFER_STATE& s = GetTransferState();
  StoreResult(s.pfnDeleteFile ? s.pfnDeleteFile((const BYTE*)&header, XFER_TIMEOUT_DELETE) : XF_NOT_INITIALISED);
  return s.nLastError == 0;
}

BOOL ReadPrinterFileList() {
  TRANSFER_STATE& s = GetTransferState();
  if (!TransferCmdInit() || !s.pfnGetFileList) return FALSE;
  // The library writes a 32-bit count.
  UINT32 count = 0;
  // The call without a buffer only asks for the count and answers XF_COUNT_RETURNED; the second
  // call fetches the headers and answers 0.
  if (s.pfnGetFileList(NULL, &count, XFER_TIMEOUT_COMMAND) != XF_COUNT_RETURNED) return FALSE;
  // A failure before this line keeps the previous list; a later one leaves it empty.
  s.printerFiles.clear();
  if (count == 0) return TRUE;
  // Bounds the allocation: 65536 headers of 64 bytes are 4 MB.
  if (count > 0x10000) return FALSE;
  std::vector<PD3_HEADER> headers(count);
  UINT32 asked = count;
  if (s.pfnGetFileList((BYTE*)&headers[0], &asked, XFER_TIMEOUT_COMMAND) != 0) return FALSE;
  for (PD3_HEADER& h : headers) {
    // A title cut by the printer at 15 bytes may end in half a character.
    BYTE* t = (BYTE*)h.szTitle;
    if (t[15] == 0 && strnlen(h.szTitle, 16) == 15 && ::IsDBCSLeadByte(t[14])) t[14] = 0;
    s.printerFiles.push_back(h);
  }
  return TRUE;
}
