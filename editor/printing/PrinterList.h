// The program's one list of printer records with the current printer.
#pragma once

#include <windows.h>

#include <vector>

#include "platform/framework/include/framework.h"

class CPrinterInfo;
struct CURRENT_MODEL;

// Fills the model-block part of the path helpers' model (editor/ui/PathUtil.h)
// from a printer's driver data: present or not, its model code and its kind
// of medium. A NULL printer has no block.
void FillModelBlock(const CPrinterInfo* pPrinter, CURRENT_MODEL& model);

class CPrinterList {
 public:
  CPrinterList();
  ~CPrinterList();

  BOOL GetCurrentPrinterKey(CString& strOut, BOOL bCode) const;
  CPrinterInfo* FindPrinter(LPCSTR pszName, DWORD dwModelCode) const;
  CPrinterInfo* FindOrCreatePrinter(LPCSTR pszName, DWORD dwModelCode);
  void AddPrinter(CPrinterInfo* pRecord);
  void SetCurrent(const CPrinterInfo* pRecord);
  BOOL SelectDefaultPrinter(LPCSTR pszName);
  CPrinterInfo* GetCurrentPrinter();
  int GetFirstPrinterName(CString& strOut) const;
  void SavePrinterSettings() const;
  int TryEnumeratedPrinters(CPrinterInfo* pRecord, int nFilter) const;

  // Deletes every record and forgets the current printer.
  void RemoveAll();
  int GetCount() const { return (int)m_records.size(); }
  DWORD GetCurrentCode() const { return m_dwCurrentCode; }

  std::vector<CPrinterInfo*> m_records;  // owned, in the order built
  DWORD m_bKeepSettings;
  CString m_strCurrentName;
  DWORD m_dwCurrentCode;

 private:
  CPrinterList(const CPrinterList&);
  CPrinterList& operator=(const CPrinterList&);
};

CPrinterList* GetPrinterList();
