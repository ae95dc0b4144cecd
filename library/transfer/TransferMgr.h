// CTransferMgr: the one global object of the Transfer Manager side: start-up,
// the transfer printer, the ready-printer watch, the transfer jobs and the
// file functions of the contents list.
#pragma once

#include <vector>

#include "library/printer/PrinterInfo.h"
#include "library/transfer/TransferDriver.h"
#include "platform/framework/include/framework.h"

class CTransferMgr {
 public:
  CTransferMgr();
  ~CTransferMgr();
  CTransferMgr(const CTransferMgr&) = delete;
  CTransferMgr& operator=(const CTransferMgr&) = delete;

  BOOL Init();
  BOOL CheckPrinterChanged();
  int EnumReadyPrinters(std::vector<CPrinterInfo*>& out);
  int CollectDistinctModels(int nMode, std::vector<CPrinterInfo*>& out);
  DWORD IsTransferSupportedFor(LPCTSTR lpszPrinter) { return IsTransferSupported(lpszPrinter); }
  BOOL IsFileTransferable(WORD wPrinterId, LPCTSTR lpszPath);
  BOOL CanConvertKind(WORD wPrinterId, LPCTSTR lpszExtension);
  CString GetFileTypeText(LPCTSTR lpszPath);
  static CString GetKindText(WORD wKind);
  CString GetSupportLevelText(int nLevel);
  CString GetWorkFolder();
  int ListPd3InFolder(LPCTSTR lpszFolder, std::vector<PD3_FILE_ENTRY>& out, BOOL bOnlySelected);

  // Transfer jobs (each holds the transfer lock from start to end).
  BOOL PrepareTransferPrinter(LPCTSTR lpszPrinter);
  BOOL CheckOtherPrinterId(LPCTSTR lpszPrinter);
  CString GetSelectedPrinterName();
  WORD GetSelectedPrinterId();
  void SendFiles(const std::vector<CString>& paths, BOOL bAlternateAnimation);
  void ReceiveToFolder(LPCTSTR lpszFolder, const std::vector<PD3_FILE_ENTRY>& entries);
  void DeletePrinterFiles(const std::vector<PD3_HEADER>& headers);
  BOOL DeletePrinterFileLocked(const PD3_HEADER& header);
  int GetPrinterFileList(std::vector<PD3_HEADER>& out);

  CString m_fileName;
  CString m_companyWord;
  CString m_filterName;
  WORD m_filterModel;
  int m_filterLevel;
  int m_filterIndex;
  CPrinterInfo m_printer;
  int m_distinctCount;
  std::vector<CPrinterInfo*> m_distinctModels;
  BOOL m_bReadyPrinter;
  std::vector<CPrinterInfo*> m_readyPrinters;
};

CTransferMgr& GetTransferMgr();

// The application's mode (bit 1: the Transfer Manager side is shown), handed
// down by the application object; without it the mode counts as 2.
typedef int (*PFN_TRANSFER_APP_MODE)();
void SetTransferAppModeProc(PFN_TRANSFER_APP_MODE pfn);

// The worker routines of the send and receive jobs.
void SendWorker(void* pPaths);
void ReceiveWorker(void* pPaths);

// File functions.
UINT GetFileLength(LPCTSTR lpszPath);
UINT GetFileSizeKB(LPCTSTR lpszPath);
CString FormatFileSizeKB(LPCTSTR lpszPath);
// The last-write time as local date and time text (empty when the file is
// not found; the out date is then left alone).
CString FormatFileTime(LPCTSTR lpszPath, DATE* pDate = NULL);
int CompareFileTimes(LPCTSTR lpszPath1, LPCTSTR lpszPath2);
BOOL MakeUniqueFileName(LPCTSTR lpszPath, CString& strOut);
