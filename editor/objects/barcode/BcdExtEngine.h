// Binding of the extension barcode library "WxBcdExt.dll". Every barcode
// object owns one binding and keeps a memory copy of its extension data, so
// that several objects share the one library, each loading its own data into
// it before use.
#pragma once

#include "platform/framework/include/framework.h"

struct BcdRequest;
class CBcdObj;

// Entries of the extension library (stdcall, bound by plain name).
typedef CPropertyPage*(WINAPI* PFN_BcdExt_GetInputPage)();
typedef LPCSTR(WINAPI* PFN_BcdExt_GetString)();
typedef int(WINAPI* PFN_BcdExt_GetInt)();
typedef void(WINAPI* PFN_BcdExt_SetInt)(int n);
typedef void(WINAPI* PFN_BcdExt_GetDefaultInfo)(BcdRequest* pRequest);
typedef void(WINAPI* PFN_BcdExt_SetText)(LPCSTR psz);
typedef void(WINAPI* PFN_BcdExt_Ranges)(int* pRanges);
typedef void(WINAPI* PFN_BcdExt_Void)();
typedef void(WINAPI* PFN_BcdExt_Serialize)(CArchive* pArchive);
typedef void(WINAPI* PFN_BcdExt_SetupInfo)(int* pRecord);
typedef GUID*(WINAPI* PFN_BcdExt_GetCLSID)(GUID* pId);

// The entry table, in the order the names are looked up.
struct BCDEXT_ENTRIES {
  PFN_BcdExt_GetInputPage pfnGetInputPage;
  PFN_BcdExt_GetString pfnGetProtocolName;
  PFN_BcdExt_GetInt pfnGetBaseProtocol;
  PFN_BcdExt_GetDefaultInfo pfnGetDefaultInfo;
  PFN_BcdExt_SetInt pfnSetCurrentProtocol;
  PFN_BcdExt_GetInt pfnGetCurrentProtocol;
  PFN_BcdExt_GetInt pfnGetProtocolCount;
  PFN_BcdExt_SetText pfnSetBcdText;
  PFN_BcdExt_GetString pfnGetBcdText;
  PFN_BcdExt_Ranges pfnGetNumTbl;
  PFN_BcdExt_Ranges pfnSetNumTbl;
  PFN_BcdExt_SetInt pfnSetNumCnt;  // optional
  PFN_BcdExt_GetInt pfnGetNumCnt;  // optional
  PFN_BcdExt_SetInt pfnSetBcdLimitText;
  PFN_BcdExt_SetInt pfnSetBcdLimitText2;  // looked up again, never called
  PFN_BcdExt_SetInt pfnSetBcdLengthAuto;
  PFN_BcdExt_GetInt pfnGetBcdLengthAuto;
  PFN_BcdExt_GetInt pfnEnableOKButton;
  PFN_BcdExt_Void pfnGetExt;
  PFN_BcdExt_Void pfnSetExt;
  PFN_BcdExt_Serialize pfnSerializeData;  // SerializeDataEx, else SerializeData
  PFN_BcdExt_Void pfnDataClear;
  PFN_BcdExt_SetupInfo pfnGetSetupControlInfo;  // optional
  PFN_BcdExt_GetString pfnGetTypeExplanation;
  PFN_BcdExt_GetString pfnGetCharExplanation;
  PFN_BcdExt_GetString pfnGetLenExplanation;
  PFN_BcdExt_GetCLSID pfnGetCLSID;        // optional; level 2 with the next
  PFN_BcdExt_GetInt pfnGetSerializeSize;  // optional
};

class CBcdExtEngine {
 public:
  CBcdExtEngine();
  virtual ~CBcdExtEngine();
  CBcdExtEngine(const CBcdExtEngine&) = delete;
  CBcdExtEngine& operator=(const CBcdExtEngine&) = delete;

  // Loads "WxBcdExt.dll" through the system's library search and binds it;
  // 0 when it is missing or lacks a required entry (it is then freed).
  BOOL Load();
  // Binds a library already loaded (taken over when bOwn: freed later).
  BOOL Bind(HMODULE hModule, BOOL bOwn);
  // Binds a table of entries directly (tests, in-process libraries); the
  // module handle only marks the binding as loaded and is never freed.
  BOOL BindEntries(const BCDEXT_ENTRIES& entries, HMODULE hMarker);
  void Unload();
  BOOL IsLoaded() const { return m_module != NULL; }
  int GetLevel() const { return m_level; }

  // The memory copy of the object's extension data.
  CMemFile& GetMemData() { return m_memData; }
  BOOL IsMemDataEmpty() const { return m_memData.GetLength() == 0; }
  void SaveToMemory();
  void LoadFromMemory();
  void CopyFrom(CBcdExtEngine& other);
  void ClearAndSave();
  // nDirection 0: object to library; 1: library to object.
  void ExchangeText(CBcdObj* pObj, int nDirection);
  void SetLengthOptions(int nLengthAuto, int nLength);
  // The extension data block of the object's stored form; answers 1 when
  // the data was taken (reading) or written.
  BOOL SerializeData(CArchive& ar);

  // Forwarders: 0, an empty string or a null page when not bound.
  CPropertyPage* GetInputPage();
  CString GetProtocolName();
  int GetBaseProtocol();
  BOOL GetDefaultInfo(BcdRequest* pRequest);
  void SetCurrentProtocol(int n);
  int GetCurrentProtocol();
  int GetProtocolCount();
  void SetBcdText(LPCSTR psz);
  CString GetBcdText();
  void GetNumTbl(int* pRanges);
  void SetNumTbl(int* pRanges);
  void SetNumCnt(int n);
  int GetNumCnt();
  void SetBcdLimitText(int n);
  void SetBcdLengthAuto(int n);
  int GetBcdLengthAuto();
  int EnableOKButton();
  void DataClear();
  BOOL GetSetupControlInfo(int* pRecord);
  CString GetTypeExplanation();
  CString GetCharExplanation();
  CString GetLenExplanation();
  BOOL GetCLSID(GUID* pId);
  int GetSerializeSize();

 private:
  BOOL Accept();
  // The library reads (bLoad) or writes its data through an archive on the
  // memory copy.
  void RunLibraryArchive(BOOL bLoad);

  int m_level;
  CMemFile m_memData;
  HMODULE m_module;
  BOOL m_bOwnModule;
  BCDEXT_ENTRIES m_entries;
};
