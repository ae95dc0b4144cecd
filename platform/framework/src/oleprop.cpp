// Property sets of a compound file through IPropertySetStorage.
#include "platform/framework/include/afxole.h"

// Reads and writes single values of one property set, each addressed by its numeric ID. Create or
// Open takes the property storage from a compound file's storage and keeps one reference in
// m_lpProps until Close; without it every read and write returns FALSE. The typed setters fill a
// PROPVARIANT and pass it to SetValue. The typed getters call GetValue, accept only the variant
// types they know, copy the value out and clear the variant.
COlePropertySet::COlePropertySet() : m_lpProps(NULL) {}

COlePropertySet::~COlePropertySet() { Close(FALSE); }

BOOL COlePropertySet::Create(LPSTORAGE lpStorage, REFFMTID fmtid, DWORD dwFlags) {
  Close(FALSE);
  if (lpStorage == NULL) return FALSE;
  IPropertySetStorage* lpSet = NULL;
  if (FAILED(lpStorage->QueryInterface(IID_IPropertySetStorage, (void**)&lpSet))) return FALSE;
  HRESULT hr = lpSet->Create(fmtid, NULL, dwFlags, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, &m_lpProps);
  lpSet->Release();
  if (FAILED(hr)) m_lpProps = NULL;
  return m_lpProps != NULL;
}

BOOL COlePropertySet::Open(LPSTORAGE lpStorage, REFFMTID fmtid, BOOL bReadOnly) {
  Close(FALSE);
  if (lpStorage == NULL) return FALSE;
  IPropertySetStorage* lpSet = NULL;
  if (FAILED(lpStorage->QueryInterface(IID_IPropertySetStorage, (void**)&lpSet))) return FALSE;
  HRESULT hr = lpSet->Open(fmtid, (bReadOnly ? STGM_READ : STGM_READWRITE) | STGM_SHARE_EXCLUSIVE, &m_lpProps);
  lpSet->Release();
  if (FAILED(hr)) m_lpProps = NULL;
  return m_lpProps != NULL;
}

BOOL COlePropertySet::Close(BOOL bCommit) {
  if (m_lpProps == NULL) return FALSE;
  // Closing a set that is not open reports FALSE. Otherwise the reference is released even when
  // the commit fails, and only the result tells of it.
  HRESULT hr = bCommit ? m_lpProps->Commit(STGC_DEFAULT) : S_OK;
  m_lpProps->Release();
  m_lpProps = NULL;
  return SUCCEEDED(hr);
}

BOOL COlePropertySet::SetValue(PROPID propid, const PROPVARIANT& value) {
  if (m_lpProps == NULL) return FALSE;
  PROPSPEC spec;
  spec.ulKind = PRSPEC_PROPID;
  spec.propid = propid;
  // The 2 is the lowest ID that could be assigned to a property given by name; the spec here gives
  // an ID, so nothing is assigned.
  return SUCCEEDED(m_lpProps->WriteMultiple(1, &spec, &value, 2));
}

BOOL COlePropertySet::GetValue(PROPID propid, PROPVARIANT& rValue) {
  PropVariantInit(&rValue);
  if (m_lpProps == NULL) return FALSE;
  PROPSPEC spec;
  spec.ulKind = PRSPEC_PROPID;
  spec.propid = propid;
  HRESULT hr = m_lpProps->ReadMultiple(1, &spec, &rValue);
  // A missing property gives S_FALSE, which SUCCEEDED would accept, hence the comparison with
  // S_OK.
  return hr == S_OK && rValue.vt != VT_EMPTY;
}

BOOL COlePropertySet::SetString(PROPID propid, LPCTSTR lpszValue) {
  PROPVARIANT v;
  PropVariantInit(&v);
  v.vt = VT_LPSTR;
  // The variant only borrows the caller's text, so it must not be cleared: PropVariantClear would
  // free that memory.
  v.pszVal = const_cast<LPSTR>(lpszValue != NULL ? lpszValue : "");
  return SetValue(propid, v);
}

BOOL COlePropertySet::GetString(PROPID propid, CString& rValue) {
  rValue.Empty();
  PROPVARIANT v;
  if (!GetValue(propid, v)) return FALSE;
  BOOL b = TRUE;
  if (v.vt == VT_LPSTR && v.pszVal != NULL) {
    rValue = v.pszVal;
  } else if (v.vt == VT_LPWSTR && v.pwszVal != NULL) {
    // With length -1 the count n includes the terminator, so GetBuffer(n) has room for it.
    int n = ::WideCharToMultiByte(CP_ACP, 0, v.pwszVal, -1, NULL, 0, NULL, NULL);
    if (n > 0) {
      LPSTR p = rValue.GetBuffer(n);
      ::WideCharToMultiByte(CP_ACP, 0, v.pwszVal, -1, p, n, NULL, NULL);
      rValue.ReleaseBuffer();
    }
  } else {
    b = FALSE;
  }
  PropVariantClear(&v);
  return b;
}

BOOL COlePropertySet::SetLong(PROPID propid, LONG lValue) {
  PROPVARIANT v;
  PropVariantInit(&v);
  v.vt = VT_I4;
  v.lVal = lValue;
  return SetValue(propid, v);
}

BOOL COlePropertySet::SetShort(PROPID propid, SHORT nValue) {
  PROPVARIANT v;
  PropVariantInit(&v);
  v.vt = VT_I2;
  v.iVal = nValue;
  return SetValue(propid, v);
}

BOOL COlePropertySet::GetLong(PROPID propid, LONG& rValue) {
  rValue = 0;
  PROPVARIANT v;
  if (!GetValue(propid, v)) return FALSE;
  BOOL b = TRUE;
  // An unsigned value is taken over bit for bit: 0xFFFFFFFF comes out as -1.
  if (v.vt == VT_I4 || v.vt == VT_UI4)
    rValue = v.lVal;
  else if (v.vt == VT_I2)
    rValue = v.iVal;
  else
    b = FALSE;
  PropVariantClear(&v);
  return b;
}

BOOL COlePropertySet::SetFileTime(PROPID propid, const FILETIME& ft) {
  PROPVARIANT v;
  PropVariantInit(&v);
  v.vt = VT_FILETIME;
  v.filetime = ft;
  return SetValue(propid, v);
}

BOOL COlePropertySet::GetFileTime(PROPID propid, FILETIME& rft) {
  rft.dwLowDateTime = rft.dwHighDateTime = 0;
  PROPVARIANT v;
  if (!GetValue(propid, v)) return FALSE;
  BOOL b = v.vt == VT_FILETIME;
  if (b) rft = v.filetime;
  PropVariantClear(&v);
  return b;
}
