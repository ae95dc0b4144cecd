/*
 * Connects a barcode object to the extension library by looking up its exported functions and
 * calling them through a table of pointers. Load, Bind and BindEntries all end in Accept, which
 * keeps a binding only when the required pointers are present. Because the library is shared, each
 * engine keeps its own data in m_memData: LoadFromMemory puts it into the library before use, and
 * SaveToMemory takes it back afterwards. SerializeData moves the same data to and from a document
 * archive, with an identity and a size in front of it at level 2.
 */
#include "editor/objects/barcode/BcdExtEngine.h"

#include <string.h>

#include "editor/objects/barcode/BcdObj.h"
#include "platform/common/ProcAddress.h"

namespace {

// Fn is deduced from the table field passed in, so the looked-up address always gets the field's
// own function type.
template <class Fn>
void LookupBcdExtEntry(HMODULE hModule, LPCSTR pszName, Fn& pfn) {
  pfn = GetProcAs<Fn>(hModule, pszName);
}

// A null pointer from the library becomes an empty string, so callers never handle null.
CString BcdExtString(LPCSTR psz) { return psz ? CString(psz) : CString(); }

}  // namespace

CBcdExtEngine::CBcdExtEngine() : m_level(1), m_memData(1024), m_module(NULL), m_bOwnModule(FALSE) {
  // The forwarders test their pointer before each call, so the table must be all null until a
  // library is bound.
  memset(&m_entries, 0, sizeof(m_entries));
}

CBcdExtEngine::~CBcdExtEngine() { Unload(); }

// Leaves m_memData alone, so the object's extension data outlives the binding and can be loaded
// into a library bound later. Calling it twice is harmless, because m_module is null the second
// time.
void CBcdExtEngine::Unload() {
  if (m_module && m_bOwnModule) ::FreeLibrary(m_module);
  m_module = NULL;
  m_bOwnModule = FALSE;
  memset(&m_entries, 0, sizeof(m_entries));
  m_level = 1;
}

BOOL CBcdExtEngine::Load() {
  // A second call keeps the existing binding and takes no further reference on the library.
  if (IsLoaded()) return TRUE;
  HMODULE hModule = ::LoadLibraryA("WxBcdExt.dll");
  if (!hModule) return FALSE;
  return Bind(hModule, TRUE);
}

BOOL CBcdExtEngine::Bind(HMODULE hModule, BOOL bOwn) {
  // Must run before the lookups, because it zeroes the table they fill.
  Unload();
  BCDEXT_ENTRIES& e = m_entries;
  LookupBcdExtEntry(hModule, "GetInputPage", e.pfnGetInputPage);
  LookupBcdExtEntry(hModule, "GetProtocolName", e.pfnGetProtocolName);
  LookupBcdExtEntry(hModule, "GetBaseProtocol", e.pfnGetBaseProtocol);
  LookupBcdExtEntry(hModule, "GetDefaultInfo", e.pfnGetDefaultInfo);
  LookupBcdExtEntry(hModule, "SetCurrentProtocol", e.pfnSetCurrentProtocol);
  LookupBcdExtEntry(hModule, "GetCurrentProtocol", e.pfnGetCurrentProtocol);
  LookupBcdExtEntry(hModule, "GetProtocolCount", e.pfnGetProtocolCount);
  LookupBcdExtEntry(hModule, "SetBcdText", e.pfnSetBcdText);
  LookupBcdExtEntry(hModule, "GetBcdText", e.pfnGetBcdText);
  LookupBcdExtEntry(hModule, "GetNumTbl", e.pfnGetNumTbl);
  LookupBcdExtEntry(hModule, "SetNumTbl", e.pfnSetNumTbl);
  LookupBcdExtEntry(hModule, "SetNumCnt", e.pfnSetNumCnt);
  LookupBcdExtEntry(hModule, "GetNumCnt", e.pfnGetNumCnt);
  LookupBcdExtEntry(hModule, "SetBcdLimitText", e.pfnSetBcdLimitText);
  LookupBcdExtEntry(hModule, "SetBcdLimitText", e.pfnSetBcdLimitText2);
  LookupBcdExtEntry(hModule, "SetBcdLengthAuto", e.pfnSetBcdLengthAuto);
  LookupBcdExtEntry(hModule, "GetBcdLengthAuto", e.pfnGetBcdLengthAuto);
  LookupBcdExtEntry(hModule, "EnableOKButton", e.pfnEnableOKButton);
  LookupBcdExtEntry(hModule, "GetExt", e.pfnGetExt);
  LookupBcdExtEntry(hModule, "SetExt", e.pfnSetExt);
  LookupBcdExtEntry(hModule, "SerializeDataEx", e.pfnSerializeData);
  // The older name is tried only when SerializeDataEx is not exported; both are called in the same
  // way, with an archive pointer.
  if (!e.pfnSerializeData) LookupBcdExtEntry(hModule, "SerializeData", e.pfnSerializeData);
  LookupBcdExtEntry(hModule, "DataClear", e.pfnDataClear);
  LookupBcdExtEntry(hModule, "GetSetupControlInfo", e.pfnGetSetupControlInfo);
  LookupBcdExtEntry(hModule, "GetTypeExplanation", e.pfnGetTypeExplanation);
  LookupBcdExtEntry(hModule, "GetCharExplanation", e.pfnGetCharExplanation);
  LookupBcdExtEntry(hModule, "GetLenExplanation", e.pfnGetLenExplanation);
  LookupBcdExtEntry(hModule, "GetCLSID", e.pfnGetCLSID);
  LookupBcdExtEntry(hModule, "GetSerializeSize", e.pfnGetSerializeSize);
  // Handle and ownership are stored before Accept, so that a refused library is freed by the
  // Unload in there when it is owned.
  m_module = hModule;
  m_bOwnModule = bOwn;
  return Accept();
}

// The table is copied, so the caller's one need not outlive the call. A null hMarker is refused by
// Accept even when the table is complete.
BOOL CBcdExtEngine::BindEntries(const BCDEXT_ENTRIES& entries, HMODULE hMarker) {
  Unload();
  m_entries = entries;
  m_module = hMarker;
  m_bOwnModule = FALSE;
  return Accept();
}

BOOL CBcdExtEngine::Accept() {
  const BCDEXT_ENTRIES& e = m_entries;
  // Five entries are not tested here because the engine works without them: SetNumCnt, GetNumCnt,
  // GetSetupControlInfo, GetCLSID and GetSerializeSize.
  const bool bRequired = e.pfnGetInputPage && e.pfnGetProtocolName && e.pfnGetBaseProtocol && e.pfnGetDefaultInfo &&
                         e.pfnSetCurrentProtocol && e.pfnGetCurrentProtocol && e.pfnGetProtocolCount &&
                         e.pfnSetBcdText && e.pfnGetBcdText && e.pfnGetNumTbl && e.pfnSetNumTbl &&
                         e.pfnSetBcdLimitText && e.pfnSetBcdLimitText2 && e.pfnSetBcdLengthAuto &&
                         e.pfnGetBcdLengthAuto && e.pfnEnableOKButton && e.pfnGetExt && e.pfnSetExt &&
                         e.pfnSerializeData && e.pfnDataClear && e.pfnGetTypeExplanation && e.pfnGetCharExplanation &&
                         e.pfnGetLenExplanation;
  if (!bRequired || !m_module) {
    Unload();
    return FALSE;
  }
  // Level 2 writes an identity and a size together, so a library exporting just one of the two
  // entries stays at level 1.
  m_level = (e.pfnGetCLSID && e.pfnGetSerializeSize) ? 2 : 1;
  return TRUE;
}

// ---- Memory copy ----

void CBcdExtEngine::RunLibraryArchive(BOOL bLoad) {
  if (!m_entries.pfnSerializeData) return;
  m_memData.SeekToBegin();
  // Old contents are dropped before writing; otherwise shorter new data would keep the tail of the
  // longer old data behind it.
  if (!bLoad) m_memData.SetLength(0);
  CArchive ar(&m_memData, bLoad ? CArchive::load : CArchive::store, 4096);
  m_entries.pfnSerializeData(&ar);
  // Closing flushes the archive's 4096-byte buffer into the memory file; until then its length may
  // be too small.
  ar.Close();
}

void CBcdExtEngine::SaveToMemory() {
  if (IsLoaded()) RunLibraryArchive(FALSE);
}

void CBcdExtEngine::LoadFromMemory() {
  if (!IsLoaded()) return;
  // An empty copy means that the object has no extension data. The library is cleared then, or it
  // would go on showing what another object loaded before.
  if (IsMemDataEmpty())
    DataClear();
  else
    RunLibraryArchive(TRUE);
}

// Copies through the library: it reads the other engine's memory copy and then writes its data
// into this one's. Afterwards the library holds the copied data as its current data.
void CBcdExtEngine::CopyFrom(CBcdExtEngine& other) {
  if (!IsLoaded()) return;
  if (!other.IsMemDataEmpty() && m_entries.pfnSerializeData) {
    other.m_memData.SeekToBegin();
    {
      CArchive ar(&other.m_memData, CArchive::load, 4096);
      m_entries.pfnSerializeData(&ar);
      ar.Close();
    }
    SaveToMemory();
  } else {
    DataClear();
    // Leaves this copy empty like the source, where ClearAndSave would store whatever the library
    // writes for cleared data.
    m_memData.SetLength(0);
  }
}

void CBcdExtEngine::ClearAndSave() {
  if (!IsLoaded()) return;
  DataClear();
  SaveToMemory();
}

// Any nDirection other than 0 takes the library-to-object path.
void CBcdExtEngine::ExchangeText(CBcdObj* pObj, int nDirection) {
  if (!IsLoaded() || !pObj) return;
  if (nDirection == 0) {
    SetCurrentProtocol(pObj->m_settings.m_nProtocol);
    SetNumCnt(pObj->m_rangeCount);
    SetBcdText(pObj->m_data);
    // The two-column table is passed as one flat int array: range r has its start at index 2r and
    // its end at 2r + 1.
    SetNumTbl(&pObj->m_ranges[0][0]);
    LoadFromMemory();
    return;
  }
  pObj->m_data = GetBcdText();
  int nCount = GetNumCnt();
  // The count comes from the library, so it is held within 0 to BCD_MAX_RANGES before the object
  // stores it.
  if (nCount < 0) nCount = 0;
  if (nCount > BCD_MAX_RANGES) nCount = BCD_MAX_RANGES;
  pObj->m_rangeCount = nCount;
  GetNumTbl(&pObj->m_ranges[0][0]);
  SaveToMemory();
}

void CBcdExtEngine::SetLengthOptions(int nLengthAuto, int nLength) {
  SetBcdLengthAuto(nLengthAuto);
  SetBcdLimitText(nLength);
}

BOOL CBcdExtEngine::SerializeData(CArchive& ar) {
  // Throwing stops the whole archive operation; returning quietly would leave the block unwritten
  // or unread and shift everything after it.
  if (!IsLoaded() || !m_entries.pfnSerializeData) AfxThrowArchiveException(CArchiveException::badSchema);
  if (ar.IsStoring()) {
    // The object's own data goes into the library first, so that the size
    // written before it is the size of this data (a reader that skips the
    // block by its size depends on it).
    LoadFromMemory();
    if (m_level == 2) {
      GUID id;
      memset(&id, 0, sizeof(id));
      GetCLSID(&id);
      // The identity goes out field by field, 4 + 2 + 2 + 8 = 16 bytes, followed by a 4-byte size.
      // The reading branch must keep this order and these widths.
      ar << (DWORD)id.Data1 << (WORD)id.Data2 << (WORD)id.Data3;
      ar.Write(id.Data4, 8);
      ar << (DWORD)GetSerializeSize();
    }
    m_entries.pfnSerializeData(&ar);
    return TRUE;
  }
  if (m_level == 2) {
    GUID stored;
    DWORD dwData1, dwSize;
    WORD wData2, wData3;
    ar >> dwData1 >> wData2 >> wData3;
    if (ar.Read(stored.Data4, 8) != 8) AfxThrowArchiveException(CArchiveException::endOfFile);
    ar >> dwSize;
    stored.Data1 = dwData1;
    stored.Data2 = wData2;
    stored.Data3 = wData3;
    GUID own;
    memset(&own, 0, sizeof(own));
    GetCLSID(&own);
    // Data stored by a library with another identity cannot be handed to this one, so it is
    // skipped by its stored size.
    if (memcmp(&stored, &own, sizeof(GUID)) != 0) {
      // The signed cast refuses a size of 0 and also one above 0x7FFFFFFF, which turns negative.
      if ((int)dwSize < 1) AfxThrowArchiveException(CArchiveException::badSchema);
      BYTE buffer[512];
      DWORD dwLeft = dwSize;
      // Reads and discards in pieces of at most 512 bytes: a size of 1200 takes 512, 512 and 176.
      while (dwLeft > 0) {
        const UINT nChunk = dwLeft > sizeof(buffer) ? (UINT)sizeof(buffer) : (UINT)dwLeft;
        if (ar.Read(buffer, nChunk) != nChunk) AfxThrowArchiveException(CArchiveException::endOfFile);
        dwLeft -= nChunk;
      }
      // The archive now stands just after the block, so the caller can read on. The memory copy
      // was not touched.
      return FALSE;
    }
  }
  m_entries.pfnSerializeData(&ar);
  // The library now holds the object's data; storing it here lets it be loaded again after other
  // objects have used the library.
  SaveToMemory();
  return TRUE;
}

// ---- Forwarders ----

CPropertyPage* CBcdExtEngine::GetInputPage() { return m_entries.pfnGetInputPage ? m_entries.pfnGetInputPage() : NULL; }
CString CBcdExtEngine::GetProtocolName() {
  return m_entries.pfnGetProtocolName ? BcdExtString(m_entries.pfnGetProtocolName()) : CString();
}
int CBcdExtEngine::GetBaseProtocol() { return m_entries.pfnGetBaseProtocol ? m_entries.pfnGetBaseProtocol() : 0; }
// Returns FALSE and leaves the request untouched when the entry is not bound.
BOOL CBcdExtEngine::GetDefaultInfo(BcdRequest* pRequest) {
  if (!m_entries.pfnGetDefaultInfo) return FALSE;
  m_entries.pfnGetDefaultInfo(pRequest);
  return TRUE;
}
void CBcdExtEngine::SetCurrentProtocol(int n) {
  if (m_entries.pfnSetCurrentProtocol) m_entries.pfnSetCurrentProtocol(n);
}
int CBcdExtEngine::GetCurrentProtocol() {
  return m_entries.pfnGetCurrentProtocol ? m_entries.pfnGetCurrentProtocol() : 0;
}
int CBcdExtEngine::GetProtocolCount() { return m_entries.pfnGetProtocolCount ? m_entries.pfnGetProtocolCount() : 0; }
void CBcdExtEngine::SetBcdText(LPCSTR psz) {
  if (m_entries.pfnSetBcdText) m_entries.pfnSetBcdText(psz);
}
CString CBcdExtEngine::GetBcdText() {
  return m_entries.pfnGetBcdText ? BcdExtString(m_entries.pfnGetBcdText()) : CString();
}
void CBcdExtEngine::GetNumTbl(int* pRanges) {
  if (m_entries.pfnGetNumTbl) m_entries.pfnGetNumTbl(pRanges);
}
void CBcdExtEngine::SetNumTbl(int* pRanges) {
  if (m_entries.pfnSetNumTbl) m_entries.pfnSetNumTbl(pRanges);
}
void CBcdExtEngine::SetNumCnt(int n) {
  if (m_entries.pfnSetNumCnt) m_entries.pfnSetNumCnt(n);
}
int CBcdExtEngine::GetNumCnt() { return m_entries.pfnGetNumCnt ? m_entries.pfnGetNumCnt() : 0; }
void CBcdExtEngine::SetBcdLimitText(int n) {
  if (m_entries.pfnSetBcdLimitText) m_entries.pfnSetBcdLimitText(n);
}
void CBcdExtEngine::SetBcdLengthAuto(int n) {
  if (m_entries.pfnSetBcdLengthAuto) m_entries.pfnSetBcdLengthAuto(n);
}
int CBcdExtEngine::GetBcdLengthAuto() { return m_entries.pfnGetBcdLengthAuto ? m_entries.pfnGetBcdLengthAuto() : 0; }
int CBcdExtEngine::EnableOKButton() { return m_entries.pfnEnableOKButton ? m_entries.pfnEnableOKButton() : 0; }
void CBcdExtEngine::DataClear() {
  if (m_entries.pfnDataClear) m_entries.pfnDataClear();
}
BOOL CBcdExtEngine::GetSetupControlInfo(int* pRecord) {
  if (!m_entries.pfnGetSetupControlInfo) return FALSE;
  m_entries.pfnGetSetupControlInfo(pRecord);
  return TRUE;
}
CString CBcdExtEngine::GetTypeExplanation() {
  return m_entries.pfnGetTypeExplanation ? BcdExtString(m_entries.pfnGetTypeExplanation()) : CString();
}
CString CBcdExtEngine::GetCharExplanation() {
  return m_entries.pfnGetCharExplanation ? BcdExtString(m_entries.pfnGetCharExplanation()) : CString();
}
CString CBcdExtEngine::GetLenExplanation() {
  return m_entries.pfnGetLenExplanation ? BcdExtString(m_entries.pfnGetLenExplanation()) : CString();
}
BOOL CBcdExtEngine::GetCLSID(GUID* pId) {
  if (!m_entries.pfnGetCLSID) return FALSE;
  m_entries.pfnGetCLSID(pId);
  return TRUE;
}
int CBcdExtEngine::GetSerializeSize() { return m_entries.pfnGetSerializeSize ? m_entries.pfnGetSerializeSize() : 0; }
