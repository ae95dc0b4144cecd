#include "library/transfer/ContentsLink.h"

#include <string.h>

#include <vector>

#include "library/transfer/ConverterBinding.h"
#include "library/transfer/TransferKinds.h"
#include "library/transfer/TransferMgr.h"

// The converter stays loaded after a question: the document asks InitConverter
// again before every use, and the next CConverterDll scope frees it.
BOOL CTransferContentsLink::InitConverter(WORD wPrinterId) { return ::InitConverter(wPrinterId); }

int CTransferContentsLink::QueryConverterLimit(WORD wIndex) { return ::QueryConverterLimit(wIndex); }

int CTransferContentsLink::QueryConverterInfo(int nWhat, int nArgument) {
  return ::QueryConverterInfo(nWhat, nArgument);
}

WORD CTransferContentsLink::GetSourceKind(LPCTSTR lpszPath) { return ::GetSourceKind(lpszPath); }

BOOL CTransferContentsLink::CanAssignKey(WORD wKind) { return ::CanAssignKey(wKind); }

int CTransferContentsLink::GetKeyCount(WORD wPrinterId) { return ::GetKeyCount(wPrinterId); }

CString CTransferContentsLink::GetKeyName(int nKey, WORD wKind) { return ::GetKeyName(nKey, wKind); }

CString CTransferContentsLink::GetSupportText(WORD wPrinterId) {
  CString name;
  if (m_pDoc) {
    // The document keeps full model codes; a folder keeps the low 16 bits,
    // so the special-tape variant (bit 16) is looked for as well.
    name = m_pDoc->GetPrinterNameById(wPrinterId);
    if (name.IsEmpty()) name = m_pDoc->GetPrinterNameById(wPrinterId | 0x10000UL);
  }
  CTransferMgr& mgr = GetTransferMgr();
  const int level = name.IsEmpty() ? 0 : (int)mgr.IsTransferSupportedFor(name);
  return mgr.GetSupportLevelText(level);
}

BOOL CTransferContentsLink::IsFileTransferable(WORD wPrinterId, LPCTSTR lpszPath) {
  return lpszPath && GetTransferMgr().IsFileTransferable(wPrinterId, lpszPath);
}

int CTransferContentsLink::ListPd3InFolder(LPCTSTR lpszDirectory,
                                           CArray<CONTMGR_PD3_ENTRY, const CONTMGR_PD3_ENTRY&>& entries) {
  if (!lpszDirectory) return 0;
  std::vector<PD3_FILE_ENTRY> files;
  GetTransferMgr().ListPd3InFolder(lpszDirectory, files, FALSE);
  for (const PD3_FILE_ENTRY& f : files) {
    CONTMGR_PD3_ENTRY e;
    e.strFileName = CString(f.szName, (int)strnlen(f.szName, sizeof(f.szName)));
    // The title field holds no terminating zero when all 16 bytes are used.
    e.strTitle = CString(f.header.szTitle, (int)strnlen(f.header.szTitle, sizeof(f.header.szTitle)));
    e.wKey = f.header.wKey;
    entries.Add(e);
  }
  return (int)files.size();
}

int CTransferContentsLink::GetPrinterFileCount() {
  std::vector<PD3_HEADER> headers;
  return GetTransferMgr().GetPrinterFileList(headers);
}
