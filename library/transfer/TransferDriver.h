// The file-transfer library bound by name, the process-wide transfer state
// and its lock, and the low-level calls of the transfer jobs. The job methods
// take the lock; the worker thread of a job's progress display calls the
// library without it while the job's thread holds it and waits.
#pragma once

#include <vector>

#include "library/transfer/Pd3File.h"
#include "platform/framework/include/framework.h"
#include "xfer/XfDrv.h"

#pragma pack(push, 1)
// A status answer or the reply of a send or receive.
struct XFER_REPLY {
  BYTE bytes[32];
};
// A listed or received file: its name and the header the printer reported.
struct PD3_FILE_ENTRY {
  char szName[260];
  PD3_HEADER header;
};
#pragma pack(pop)
static_assert(sizeof(PD3_FILE_ENTRY) == 324, "file entry layout");

// Time-outs of the transfer calls, milliseconds.
enum : DWORD {
  XFER_TIMEOUT_COMMAND = 1000,
  XFER_TIMEOUT_SEND = 1200000,
  XFER_TIMEOUT_RECEIVE = 300000,
  XFER_TIMEOUT_DELETE = 180000,
};

// Last error of a file that failed on the library side (another model, no
// memory, a short read or a file error) and of a byte-sum mismatch.
enum : int { XFER_ERROR_FILE = -1, XFER_ERROR_SUM = 16 };

typedef void (*PFN_TRANSFER_WORKER)(void* pArg);

struct TRANSFER_STATE {
  HMODULE hModule = NULL;
  PFN_TRINITPRINTER pfnInitPrinter = NULL;
  PFN_TRCHECKSUPPORTPRINTER pfnCheckSupport = NULL;
  PFN_TRCHECKSUPPORTPRINTER2 pfnCheckSupport2 = NULL;
  PFN_TRCMDINIT pfnCmdInit = NULL;
  PFN_TRGETSTATUS pfnGetStatus = NULL;
  PFN_TRGETFILELIST pfnGetFileList = NULL;
  PFN_TRSENDFILE pfnSendFile = NULL;
  PFN_TRRECEIVEFILE pfnReceiveFile = NULL;
  PFN_TRDELETEFILE pfnDeleteFile = NULL;

  int nLastError = 0;
  XFER_REPLY reply = {};
  BYTE portBlock[10] = {};
  CString selectedName;
  WORD wSelectedId = 0;
  DWORD dwSupportLevel = 0;
  int nNoCheckPid = 0;
  DWORD dwCancelLimit = 0;
  std::vector<PD3_HEADER> printerFiles;

  // Job counters read by the progress display.
  volatile LONG nTotalBytes = 0;
  volatile LONG nDoneBytes = 0;
  volatile LONG nCurrentLength = 0;
  CString currentName;  // written by the worker before each file
  volatile LONG bCancelAllowed = 1;
  volatile LONG bCancelRequest = 0;
  volatile LONG bFileFailed = 0;  // a file failed on the library side
  PFN_TRANSFER_WORKER pfnWorker = NULL;
  void* pWorkerArg = NULL;
};

TRANSFER_STATE& GetTransferState();
// The transfer lock (recursive for its holder).
CCriticalSection& GetTransferLock();

// What the transfer jobs need of the windows above them, registered by the
// program's user interface. Without one the jobs run headless: the worker
// runs on a thread of its own and the job waits for it; messages go to the
// framework's message box.
class ITransferUi {
 public:
  virtual ~ITransferUi() {}
  // Runs the progress display modally; it starts the state's worker and
  // returns when the worker has ended.
  virtual void RunProgress(UINT nAnimation) = 0;
  // The callback handed to the library's send and receive.
  virtual PFN_XF_PROGRESS GetProgressCallback() = 0;
  virtual void BeginWait() = 0;
  virtual void EndWait() = 0;
};
void SetTransferUi(ITransferUi* pUi);
ITransferUi* GetTransferUi();

// Binding and low-level calls.
BOOL LoadTransferDriver();
void FreeTransferDriver();
BOOL InitTransferPrinter(LPCTSTR lpszPrinter);
BOOL TransferCmdInit();
BOOL GetTransferStatus();
DWORD IsTransferSupported(LPCTSTR lpszPrinter);
BOOL CheckPrinterId();
BOOL SendPd3File(CPd3File& file);
BOOL ReceivePd3File(CPd3File& file);
BOOL DeletePrinterFile(const PD3_HEADER& header);
BOOL ReadPrinterFileList();

// Runs the state's worker and waits (the headless progress display).
void RunWorkerAndWait();
