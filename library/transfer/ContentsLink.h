// CTransferContentsLink: the answers the contents document (library/data)
// needs of the transfer layer: the converter binding's questions, the
// printer's support text, whether a file can go to a printer and the
// printer-data files of a folder. The editor and view questions keep the
// neutral answers of CContMgrLink; the program's own link derives from this
// one to add them.
#pragma once

#include "library/data/ContMgrDoc.h"
#include "platform/framework/include/framework.h"

class CTransferContentsLink : public CContMgrLink {
 public:
  // pDoc gives the printer names behind printer ids (support texts); it may
  // be NULL, then every printer counts as unknown.
  explicit CTransferContentsLink(CContMgrDoc* pDoc = NULL) : m_pDoc(pDoc) {}
  void SetDocument(CContMgrDoc* pDoc) { m_pDoc = pDoc; }

  BOOL InitConverter(WORD wPrinterId) override;
  int QueryConverterLimit(WORD wIndex) override;
  int QueryConverterInfo(int nWhat, int nArgument) override;
  WORD GetSourceKind(LPCTSTR lpszPath) override;
  BOOL CanAssignKey(WORD wKind) override;
  int GetKeyCount(WORD wPrinterId) override;
  CString GetKeyName(int nKey, WORD wKind) override;
  CString GetSupportText(WORD wPrinterId) override;
  BOOL IsFileTransferable(WORD wPrinterId, LPCTSTR lpszPath) override;
  int ListPd3InFolder(LPCTSTR lpszDirectory, CArray<CONTMGR_PD3_ENTRY, const CONTMGR_PD3_ENTRY&>& entries) override;
  int GetPrinterFileCount() override;

 private:
  CContMgrDoc* m_pDoc;
};
