#include "editor/document/PropertySet.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>

namespace {

const DWORD kVector = 0x1000;  // VT_VECTOR
const DWORD kBad = (DWORD)-1;

BOOL WriteBytes(IStream* pStream, const void* pv, ULONG cb) {
  if (cb == 0) return TRUE;
  ULONG cbDone = 0;
  return SUCCEEDED(pStream->Write(pv, cb, &cbDone)) && cbDone == cb;
}

BOOL WriteDword(IStream* pStream, DWORD dw) { return WriteBytes(pStream, &dw, 4); }

BOOL ReadBytes(IStream* pStream, void* pv, ULONG cb) {
  if (cb == 0) return TRUE;
  ULONG cbDone = 0;
  return SUCCEEDED(pStream->Read(pv, cb, &cbDone)) && cbDone == cb;
}

BOOL ReadDword(IStream* pStream, DWORD* pdw) { return ReadBytes(pStream, pdw, 4); }

BOOL GetPos(IStream* pStream, ULONGLONG* pPos) {
  LARGE_INTEGER li;
  li.QuadPart = 0;
  ULARGE_INTEGER pos;
  if (FAILED(pStream->Seek(li, STREAM_SEEK_CUR, &pos))) return FALSE;
  *pPos = pos.QuadPart;
  return TRUE;
}

BOOL SeekTo(IStream* pStream, ULONGLONG pos) {
  LARGE_INTEGER li;
  li.QuadPart = (LONGLONG)pos;
  return SUCCEEDED(pStream->Seek(li, STREAM_SEEK_SET, NULL));
}

// Seeks to pos only when it lies inside the stream: offsets read from a
// damaged stream may point anywhere (0xFFFFFFFF reaches past 4 GiB).
BOOL SeekInside(IStream* pStream, ULONGLONG pos) {
  STATSTG st;
  memset(&st, 0, sizeof(st));
  if (FAILED(pStream->Stat(&st, STATFLAG_NONAME)) || pos > st.cbSize.QuadPart) return FALSE;
  return SeekTo(pStream, pos);
}

// Bytes from the current position to the end of the stream.
ULONGLONG Remaining(IStream* pStream) {
  ULONGLONG pos = 0;
  STATSTG st;
  memset(&st, 0, sizeof(st));
  if (!GetPos(pStream, &pos) || FAILED(pStream->Stat(&st, STATFLAG_NONAME))) return 0;
  return st.cbSize.QuadPart > pos ? st.cbSize.QuadPart - pos : 0;
}

// Types whose stored element is a 32-bit byte count followed by the bytes.
BOOL IsCountedType(DWORD vt) {
  switch (vt) {
    case VT_BSTR:
    case VT_LPSTR:
    case 65:
    case VT_STREAM:
    case VT_STORAGE:
    case VT_STREAMED_OBJECT:
    case VT_STORED_OBJECT:
    case 70:
    case VT_CF:
    case 73:
    case 74:
    case 75:
      return TRUE;
  }
  return FALSE;
}

// Size of a fixed-size element, 0 for VT_EMPTY, kBad when the type is not a
// fixed one.
DWORD FixedSize(DWORD vt) {
  switch (vt) {
    case VT_EMPTY:
      return 0;
    case VT_I2:
    case VT_BOOL:
      return 2;
    case VT_I4:
    case VT_R4:
      return 4;
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_I8:
    case VT_FILETIME:
      return 8;
    case VT_CLSID:
      return 16;
  }
  return kBad;
}

BOOL IsTextType(DWORD vt) { return vt == VT_BSTR || vt == VT_LPSTR || (vt >= VT_STREAM && vt <= VT_STORED_OBJECT); }

// Measures one element of type vt at the clone's position and steps the
// clone past it; kBad when the element cannot be read or runs past nLimit.
DWORD MeasureElement(IStream* pClone, DWORD vt, ULONGLONG nLimit) {
  DWORD cb = FixedSize(vt);
  if (cb == kBad) {
    DWORD nCount = 0;
    if (!ReadDword(pClone, &nCount)) return kBad;
    ULONGLONG cbData = vt == VT_LPWSTR ? 2ull * nCount : nCount;
    if (4 + cbData > nLimit) return kBad;
    cb = (DWORD)(4 + cbData);
    LARGE_INTEGER li;
    li.QuadPart = (LONGLONG)cbData;
    if (FAILED(pClone->Seek(li, STREAM_SEEK_CUR, NULL))) return kBad;
  } else if (cb > 0) {
    if (cb > nLimit) return kBad;
    LARGE_INTEGER li;
    li.QuadPart = cb;
    if (FAILED(pClone->Seek(li, STREAM_SEEK_CUR, NULL))) return kBad;
  }
  return cb;
}

}  // namespace

// ---------------------------------------------------------------------------
// CProperty

CProperty::CProperty() : m_dwPropID(0), m_dwType(VT_EMPTY), m_pValue(NULL), m_cbValue(0) {}

CProperty::CProperty(DWORD dwID, const void* pValue, DWORD dwType)
    : m_dwPropID(dwID), m_dwType(dwType), m_pValue(NULL), m_cbValue(0) {
  Set(dwID, pValue, dwType);
}

CProperty::~CProperty() { FreeValue(); }

void CProperty::FreeValue() {
  free(m_pValue);
  m_pValue = NULL;
  m_cbValue = 0;
}

BOOL CProperty::IsSupportedType(DWORD dwType) {
  DWORD vt = dwType & ~kVector;
  if ((dwType & ~(kVector | 0xFFFF)) != 0) return FALSE;
  return FixedSize(vt) != kBad || IsCountedType(vt) || vt == VT_LPWSTR;
}

DWORD CProperty::ElementSize(DWORD dwType, const BYTE* p, DWORD nAvail) {
  DWORD vt = dwType & ~kVector;
  DWORD cb = FixedSize(vt);
  if (cb != kBad) return cb <= nAvail ? cb : kBad;
  if (!IsCountedType(vt) && vt != VT_LPWSTR) return kBad;
  if (p == NULL || nAvail < 4) return kBad;
  DWORD nCount;
  memcpy(&nCount, p, 4);
  ULONGLONG cbAll = 4 + (vt == VT_LPWSTR ? 2ull * nCount : (ULONGLONG)nCount);
  return cbAll <= nAvail ? (DWORD)cbAll : kBad;
}

BOOL CProperty::Set(DWORD dwID, const void* pValue, DWORD dwType) {
  m_dwPropID = dwID;
  m_dwType = dwType;
  return Set(pValue);
}

BOOL CProperty::Set(const void* pValue) {
  FreeValue();
  if (pValue == NULL || m_dwType == VT_EMPTY) return TRUE;
  if (!IsSupportedType(m_dwType)) return FALSE;
  DWORD vt = m_dwType & ~kVector;
  const BYTE* pSrc = static_cast<const BYTE*>(pValue);
  BYTE* pNew = NULL;
  DWORD cb = 0;
  if (m_dwType & kVector) {
    // Already in stored form: the element count, then the elements.
    DWORD nCount;
    memcpy(&nCount, pSrc, 4);
    ULONGLONG cbAll = 4;
    for (DWORD i = 0; i < nCount; ++i) {
      DWORD cbElem = ElementSize(vt, pSrc + cbAll, 0x7FFFFFFF);
      if (cbElem == kBad || cbAll + cbElem > 0x7FFFFFFF) return FALSE;
      cbAll += cbElem;
      if (cbElem == 0) break;  // a vector of empties holds nothing but its count
    }
    cb = (DWORD)cbAll;
    pNew = static_cast<BYTE*>(malloc(cb));
    if (pNew == NULL) return FALSE;
    memcpy(pNew, pSrc, cb);
  } else if (IsTextType(vt)) {
    size_t nLen = strlen(reinterpret_cast<const char*>(pSrc));
    if (nLen >= 0x7FFFFFF0) return FALSE;
    DWORD nCount = (DWORD)nLen + 1;
    cb = 4 + nCount;
    pNew = static_cast<BYTE*>(malloc(cb));
    if (pNew == NULL) return FALSE;
    memcpy(pNew, &nCount, 4);
    memcpy(pNew + 4, pSrc, nCount);
  } else if (vt == VT_LPWSTR) {
    size_t nLen = wcslen(reinterpret_cast<const WCHAR*>(pSrc));
    if (nLen >= 0x3FFFFFF0) return FALSE;
    DWORD nCount = (DWORD)nLen + 1;
    cb = 4 + 2 * nCount;
    pNew = static_cast<BYTE*>(malloc(cb));
    if (pNew == NULL) return FALSE;
    memcpy(pNew, &nCount, 4);
    memcpy(pNew + 4, pSrc, 2 * nCount);
  } else {
    cb = ElementSize(vt, pSrc, 0x7FFFFFFF);
    if (cb == kBad) return FALSE;
    if (cb == 0) return TRUE;
    pNew = static_cast<BYTE*>(malloc(cb));
    if (pNew == NULL) return FALSE;
    memcpy(pNew, pSrc, cb);
  }
  m_pValue = pNew;
  m_cbValue = cb;
  return TRUE;
}

void* CProperty::Get(DWORD* pcb) {
  if (pcb != NULL) *pcb = 0;
  if (m_pValue == NULL || !IsSupportedType(m_dwType)) return NULL;
  DWORD vt = m_dwType & ~kVector;
  if (m_dwType & kVector) {
    if (pcb != NULL) *pcb = m_cbValue;
    return m_pValue;
  }
  DWORD nCount = 0;
  if (m_cbValue >= 4) memcpy(&nCount, m_pValue, 4);
  if (IsTextType(vt) || vt == VT_CF || vt == 73 || vt == 74) {
    if (pcb != NULL) *pcb = nCount;
    return m_pValue + 4;
  }
  if (vt == VT_LPWSTR) {
    if (pcb != NULL) *pcb = 2 * nCount;
    return m_pValue + 4;
  }
  if (vt == 65 || vt == 70 || vt == 75) {
    if (pcb != NULL) *pcb = nCount;
    return m_pValue;
  }
  if (pcb != NULL) *pcb = FixedSize(vt);
  return m_pValue;
}

BOOL CProperty::WriteToStream(IStream* pStream) {
  if (pStream == NULL || !IsSupportedType(m_dwType)) return FALSE;
  // A typed property whose value was lost (unreadable in the file it came
  // from) would leave a value-less record that no reader can step over.
  if (m_pValue == NULL && m_dwType != VT_EMPTY) return FALSE;
  if (!WriteDword(pStream, m_dwType) || !WriteBytes(pStream, m_pValue, m_cbValue)) return FALSE;
  static const BYTE kZeros[4] = {0, 0, 0, 0};
  DWORD cbPad = (4 - (m_cbValue & 3)) & 3;
  return WriteBytes(pStream, kZeros, cbPad);
}

BOOL CProperty::ReadFromStream(IStream* pStream) {
  FreeValue();
  DWORD dwType = 0;
  if (pStream == NULL || !ReadDword(pStream, &dwType)) return FALSE;
  m_dwType = dwType;
  if (!IsSupportedType(dwType)) return FALSE;
  DWORD vt = dwType & ~kVector;
  ULONGLONG nLimit = Remaining(pStream);

  // Measure the value on a clone so that the value can be read in one piece.
  IStream* pClone = NULL;
  if (FAILED(pStream->Clone(&pClone)) || pClone == NULL) return FALSE;
  ULONGLONG cbAll = 0;
  BOOL bOK = TRUE;
  if (dwType & kVector) {
    DWORD nCount = 0;
    if (!ReadDword(pClone, &nCount)) {
      bOK = FALSE;
    } else {
      cbAll = 4;
      DWORD cbFixed = FixedSize(vt);
      if (cbFixed != kBad) {
        cbAll += (ULONGLONG)cbFixed * nCount;
        if (cbAll > nLimit) bOK = FALSE;
      } else if (4ull * nCount > nLimit) {
        bOK = FALSE;  // every counted element needs at least its count
      } else {
        for (DWORD i = 0; i < nCount && bOK; ++i) {
          DWORD cb = MeasureElement(pClone, vt, nLimit - cbAll);
          if (cb == kBad)
            bOK = FALSE;
          else
            cbAll += cb;
        }
      }
    }
  } else {
    DWORD cb = MeasureElement(pClone, vt, nLimit);
    if (cb == kBad)
      bOK = FALSE;
    else
      cbAll = cb;
  }
  pClone->Release();
  if (!bOK || cbAll > nLimit || cbAll > 0x7FFFFFFF) return FALSE;
  if (cbAll == 0) return TRUE;

  BYTE* pNew = static_cast<BYTE*>(malloc((size_t)cbAll));
  if (pNew == NULL) return FALSE;
  if (!ReadBytes(pStream, pNew, (ULONG)cbAll)) {
    free(pNew);
    return FALSE;
  }
  m_pValue = pNew;
  m_cbValue = (DWORD)cbAll;
  return TRUE;
}

// ---------------------------------------------------------------------------
// CPropertySection

CPropertySection::CPropertySection() : m_cbSection(0), m_cProperties(0), m_FormatID(GUID_NULL) {}

CPropertySection::CPropertySection(REFCLSID fmtid) : m_cbSection(0), m_cProperties(0), m_FormatID(fmtid) {}

CPropertySection::~CPropertySection() { RemoveAll(); }

void CPropertySection::RemoveAll() {
  for (CProperty* p : m_props) delete p;
  m_props.clear();
  m_cProperties = 0;
}

CProperty* CPropertySection::GetProperty(DWORD dwPropID) {
  for (CProperty* p : m_props)
    if (p->GetID() == dwPropID) return p;
  return NULL;
}

void CPropertySection::AddProperty(CProperty* pProp) {
  if (pProp == NULL) return;
  m_props.push_back(pProp);
  m_cProperties = (DWORD)m_props.size();
}

BOOL CPropertySection::Set(DWORD dwPropID, const void* pValue, DWORD dwType) {
  CProperty* pProp = GetProperty(dwPropID);
  if (pProp != NULL) return pProp->Set(dwPropID, pValue, dwType);
  pProp = new CProperty;
  if (!pProp->Set(dwPropID, pValue, dwType)) {
    delete pProp;
    return FALSE;
  }
  AddProperty(pProp);
  return TRUE;
}

void* CPropertySection::Get(DWORD dwPropID, DWORD* pcb) {
  CProperty* pProp = GetProperty(dwPropID);
  if (pProp == NULL) {
    if (pcb != NULL) *pcb = 0;
    return NULL;
  }
  return pProp->Get(pcb);
}

BOOL CPropertySection::SetName(DWORD dwPropID, LPCSTR pszName) {
  CString strName(pszName != NULL ? pszName : "");
  strName.MakeLower();
  for (const auto& e : m_names)
    if (e.first == strName) return FALSE;
  m_names.push_back(std::make_pair(strName, dwPropID));
  return TRUE;
}

DWORD CPropertySection::GetNameID(LPCSTR pszName) const {
  CString strName(pszName != NULL ? pszName : "");
  strName.MakeLower();
  for (const auto& e : m_names)
    if (e.first == strName) return e.second;
  return (DWORD)-1;
}

BOOL CPropertySection::WriteNameDictToStream(IStream* pStream) {
  if (!WriteDword(pStream, (DWORD)m_names.size() + 1)) return FALSE;
  auto writeEntry = [&](DWORD dwID, const CString& strName) {
    // The byte count includes the terminating NUL; a name that does not fit
    // in 255 bytes is cut to 255 bytes without it.
    DWORD nLen = (DWORD)strName.GetLength();
    DWORD cb = nLen + 1 > 255 ? 255 : nLen + 1;
    if (!WriteDword(pStream, dwID) || !WriteDword(pStream, cb)) return FALSE;
    if (nLen + 1 > 255) return WriteBytes(pStream, (LPCSTR)strName, 255);
    return WriteBytes(pStream, (LPCSTR)strName, cb);
  };
  if (!writeEntry(0, m_strSectionName)) return FALSE;
  for (const auto& e : m_names)
    if (!writeEntry(e.second, e.first)) return FALSE;
  return TRUE;
}

BOOL CPropertySection::ReadNameDictFromStream(IStream* pStream) {
  DWORD nEntries = 0;
  if (!ReadDword(pStream, &nEntries)) return FALSE;
  for (DWORD i = 0; i < nEntries; ++i) {
    DWORD dwID = 0, cb = 0;
    if (!ReadDword(pStream, &dwID) || !ReadDword(pStream, &cb)) return FALSE;
    if (cb > 256) return FALSE;
    char sz[257];
    if (!ReadBytes(pStream, sz, cb)) return FALSE;
    sz[cb] = '\0';
    if (dwID == 0)
      m_strSectionName = sz;
    else
      SetName(dwID, sz);
  }
  return TRUE;
}

BOOL CPropertySection::WriteToStream(IStream* pStream) {
  if (pStream == NULL) return FALSE;
  if (GetProperty(0) == NULL) AddProperty(new CProperty(0, NULL, VT_EMPTY));
  m_cProperties = (DWORD)m_props.size();

  ULONGLONG posStart = 0;
  if (!GetPos(pStream, &posStart)) return FALSE;
  m_cbSection = 0;
  if (!WriteDword(pStream, 0) || !WriteDword(pStream, m_cProperties)) return FALSE;
  if (m_props.empty()) return TRUE;

  IStream* pTable = NULL;
  if (FAILED(pStream->Clone(&pTable)) || pTable == NULL) return FALSE;
  BOOL bOK = SeekTo(pStream, posStart + 8 + 8ull * m_props.size());
  for (size_t i = 0; bOK && i < m_props.size(); ++i) {
    CProperty* pProp = m_props[i];
    ULONGLONG pos = 0;
    bOK = GetPos(pStream, &pos);
    if (bOK) bOK = pProp->GetID() == 0 ? WriteNameDictToStream(pStream) : pProp->WriteToStream(pStream);
    if (bOK) bOK = WriteDword(pTable, pProp->GetID()) && WriteDword(pTable, (DWORD)(pos - posStart));
  }
  pTable->Release();
  if (!bOK) return FALSE;

  ULONGLONG posEnd = 0;
  if (!GetPos(pStream, &posEnd)) return FALSE;
  m_cbSection = (DWORD)(posEnd - posStart);
  return SeekTo(pStream, posStart) && WriteDword(pStream, m_cbSection) && WriteDword(pStream, m_cProperties) &&
         SeekTo(pStream, posEnd);
}

BOOL CPropertySection::ReadFromStream(IStream* pStream, LARGE_INTEGER liSetStart) {
  (void)liSetStart;  // the stream is already at the section; offsets count from here
  RemoveAll();
  m_names.clear();
  m_strSectionName.Empty();
  m_cbRead = 0;
  if (pStream == NULL) return FALSE;
  ULONGLONG posStart = 0;
  if (!GetPos(pStream, &posStart)) return FALSE;
  DWORD cbSection = 0, nCount = 0;
  if (!ReadDword(pStream, &cbSection) || !ReadDword(pStream, &nCount)) return FALSE;
  m_cbSection = cbSection;

  BOOL bOK = TRUE;
  // Each property has bytes of its own after the table: a damaged table
  // naming one long value thousands of times made the reading quadratic
  // (seconds for a summary of 50 KB). Reading stops once the values read
  // need more bytes than the section can hold.
  const ULONGLONG cbRemaining = Remaining(pStream), cbSpace = cbRemaining + 8;
  const ULONGLONG cbTable = 8 + 8 * std::min<ULONGLONG>(nCount, cbSpace / 8);
  ULONGLONG cbValues = 0;
  // The table as far as the stream holds it, read at once: a damaged count
  // (millions of entries over the rest of the stream) is then one read, not
  // two stream calls an entry.
  const DWORD nEntries = (DWORD)std::min<ULONGLONG>(nCount, cbRemaining / 8);
  std::vector<DWORD> table((size_t)nEntries * 2);
  if (!ReadBytes(pStream, table.data(), nEntries * 8)) return FALSE;
  if (nEntries < nCount) bOK = FALSE;
  const ULONGLONG cbStream = posStart + cbSpace;
  for (DWORD i = 0; i < nEntries; ++i) {
    const DWORD dwID = table[2 * i], dwOffset = table[2 * i + 1];
    // A property lies past the section header and inside the stream.
    if (dwOffset < 8 || posStart + dwOffset > cbStream || !SeekTo(pStream, posStart + dwOffset)) {
      bOK = FALSE;
      continue;
    }
    CProperty* pProp = new CProperty;
    pProp->SetID(dwID);
    if (dwID == 0) {
      // The dictionary keeps its place in the table.
      if (!ReadNameDictFromStream(pStream)) bOK = FALSE;
    } else {
      pProp->ReadFromStream(pStream);  // an unreadable value leaves the property empty
      pProp->SetID(dwID);
    }
    ULONGLONG posEnd = 0;
    if (GetPos(pStream, &posEnd)) cbValues += posEnd - (posStart + dwOffset);
    if (cbTable + cbValues > cbSpace) {
      delete pProp;
      bOK = FALSE;
      break;
    }
    AddProperty(pProp);
  }
  m_cProperties = (DWORD)m_props.size();
  m_cbRead = std::min(cbTable + cbValues, cbSpace);
  return bOK;
}

// ---------------------------------------------------------------------------
// CPropertySet

CPropertySet::CPropertySet() : m_wByteOrder(0xFFFE), m_wFormatVersion(0), m_clsID(GUID_NULL) {
  m_dwOSVer = (DWORD)LOWORD(::GetVersion()) + 0x20000;
}

CPropertySet::~CPropertySet() { RemoveAll(); }

void CPropertySet::RemoveAll() {
  for (CPropertySection* p : m_sections) delete p;
  m_sections.clear();
}

CPropertySection* CPropertySet::GetSection(REFCLSID fmtid) {
  for (CPropertySection* p : m_sections)
    if (IsEqualGUID(p->GetFormatID(), fmtid)) return p;
  return NULL;
}

CPropertySection* CPropertySet::AddSection(REFCLSID fmtid) {
  CPropertySection* p = GetSection(fmtid);
  if (p == NULL) {
    p = new CPropertySection(fmtid);
    m_sections.push_back(p);
  }
  return p;
}

#pragma pack(push, 1)
struct PROPSET_HEADER {
  WORD wByteOrder;
  WORD wFormat;
  DWORD dwOSVer;
  CLSID clsID;
  DWORD cSections;
};
struct PROPSET_SECTION_ENTRY {
  CLSID fmtid;
  DWORD dwOffset;
};
#pragma pack(pop)
static_assert(sizeof(PROPSET_HEADER) == 28, "property set header");
static_assert(sizeof(PROPSET_SECTION_ENTRY) == 20, "property set section entry");

BOOL CPropertySet::WriteToStream(IStream* pStream) {
  if (pStream == NULL) return FALSE;
  ULONGLONG posSet = 0;
  if (!GetPos(pStream, &posSet)) return FALSE;
  PROPSET_HEADER hdr;
  hdr.wByteOrder = m_wByteOrder;
  hdr.wFormat = m_wFormatVersion;
  hdr.dwOSVer = m_dwOSVer;
  hdr.clsID = m_clsID;
  hdr.cSections = (DWORD)m_sections.size();
  if (!WriteBytes(pStream, &hdr, sizeof(hdr))) return FALSE;

  IStream* pTable = NULL;
  if (FAILED(pStream->Clone(&pTable)) || pTable == NULL) return FALSE;
  BOOL bOK = SeekTo(pStream, posSet + sizeof(hdr) + sizeof(PROPSET_SECTION_ENTRY) * m_sections.size());
  for (size_t i = 0; bOK && i < m_sections.size(); ++i) {
    ULONGLONG pos = 0;
    bOK = GetPos(pStream, &pos) && m_sections[i]->WriteToStream(pStream);
    if (bOK) {
      // Section offsets count from the start of the set.
      PROPSET_SECTION_ENTRY e;
      e.fmtid = m_sections[i]->GetFormatID();
      e.dwOffset = (DWORD)(pos - posSet);
      bOK = WriteBytes(pTable, &e, sizeof(e));
    }
  }
  pTable->Release();
  return bOK;
}

BOOL CPropertySet::ReadFromStream(IStream* pStream) {
  if (pStream == NULL) return FALSE;
  ULONGLONG posSet = 0;
  if (!GetPos(pStream, &posSet)) return FALSE;
  RemoveAll();
  PROPSET_HEADER hdr;
  if (!ReadBytes(pStream, &hdr, sizeof(hdr))) return FALSE;
  m_wByteOrder = hdr.wByteOrder;
  m_wFormatVersion = hdr.wFormat;
  m_dwOSVer = hdr.dwOSVer;
  m_clsID = hdr.clsID;

  IStream* pTable = NULL;
  if (FAILED(pStream->Clone(&pTable)) || pTable == NULL) return FALSE;
  BOOL bOK = TRUE;
  LARGE_INTEGER liSet;
  liSet.QuadPart = (LONGLONG)posSet;
  // Each section has bytes of its own, as each property has: a damaged
  // header claiming millions of sections made thousands of table entries
  // name the same bytes, each read again (seconds for a summary of 40 KB).
  // Reading stops once the sections read need more bytes than the set has.
  const ULONGLONG cbSpace = Remaining(pStream) + sizeof(hdr);
  ULONGLONG cbSections = 0;
  for (DWORD i = 0; i < hdr.cSections; ++i) {
    PROPSET_SECTION_ENTRY e;
    if (!ReadBytes(pTable, &e, sizeof(e))) {
      bOK = FALSE;
      break;
    }
    CPropertySection* pSection = new CPropertySection(e.fmtid);
    if (SeekInside(pStream, posSet + e.dwOffset))
      pSection->ReadFromStream(pStream, liSet);
    else
      bOK = FALSE;
    cbSections += pSection->m_cbRead;
    if (sizeof(hdr) + sizeof(e) * ((ULONGLONG)i + 1) + cbSections > cbSpace) {
      delete pSection;
      bOK = FALSE;
      break;
    }
    m_sections.push_back(pSection);
  }
  pTable->Release();
  return bOK;
}
