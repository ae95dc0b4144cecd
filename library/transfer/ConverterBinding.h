// The library program's binding of the converter dispatcher Xlat.dll:
// process-wide, loaded by name, nine entries resolved at once.
#pragma once

#include "platform/framework/include/framework.h"

// Source kinds of printer data (also bytes 6-7 of a ".pd3" header).
enum : WORD { PD3_KIND_TEMPLATE = 0x0100, PD3_KIND_CSV = 0x0200, PD3_KIND_BITMAP = 0x0800, PD3_KIND_MSGLIST = 0x0900 };

BOOL LoadConverter();
void FreeConverter();
BOOL IsConverterLoaded();
BOOL InitConverter(WORD wPrinterId);
// The model code last accepted by Initialize (0 until then).
WORD GetConverterPrinterId();

CString GetKeyName(int nIndex, WORD wKind);
int GetKeyCount(WORD wKind);
BOOL CanAssignKey(WORD wKind);
BOOL IsSourceKindSupported(WORD wKind);
BOOL QueryConverterFeature(WORD wFeature);
int QueryConverterLimit(WORD wIndex);
// QueryInfo (what, argument, 0) as the converter answers; 0 without one.
int QueryConverterInfo(int nWhat, int nArgument);
int GetConverterLastError();

// Byte 5 of the printer's last 32-byte status answer (the transfer side
// keeps it); 0 when none was read.
void SetPrinterStatusLanguage(BYTE bLanguage);

BOOL ConvertFile(const CString& strSource, const CString& strDestination, WORD wKeyNumber);
BOOL ConvertPaf(const CString& strSource, const CString& strDestination, WORD wKeyNumber);
BOOL ConvertCsv(const CString& strSource, const CString& strDestination, WORD wKeyNumber);
BOOL ConvertBmp(const CString& strSource, const CString& strDestination, WORD wKeyNumber);
BOOL ConvertPmt(const CString& strSource, const CString& strDestination, WORD wKeyNumber);
void ShowConvertError(const CString& strDestination);
// The language character ConvertFile passes to the converter: the status
// byte when it lies in '0'..'?', else from the program's own version block.
char ChooseDataLanguage();

// Loads the converter for one question or one batch and frees it at the end
// of the scope (even when an outer user still relies on it).
class CConverterDll {
 public:
  CConverterDll();
  virtual ~CConverterDll();
  CConverterDll(const CConverterDll&) = delete;
  CConverterDll& operator=(const CConverterDll&) = delete;
  BOOL IsLoaded() const { return m_bLoaded; }

 private:
  BOOL m_bLoaded;
};
