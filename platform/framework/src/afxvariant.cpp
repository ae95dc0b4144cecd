/*
 * Wraps the Windows VARIANT and SAFEARRAY calls in classes that own their contents and turn failed
 * HRESULTs into exceptions. Both classes derive from VARIANT, so the vt tag decides how the union
 * is read and what VariantClear frees. Constructors therefore initialise the variant before
 * anything else, and assignments release the old contents before setting a new tag. COleSafeArray
 * keeps its array in parray with VT_ARRAY in the tag, and borrows COleVariant's comparison for
 * operator==.
 */
#include "platform/framework/include/afxvariant.h"

#include <string.h>

namespace {

// Success codes other than S_OK pass silently. Running out of memory gets its own exception type;
// other failures carry the HRESULT in an OLE exception.
void CheckError(HRESULT hr) {
  if (FAILED(hr)) {
    if (hr == E_OUTOFMEMORY) AfxThrowMemoryException();
    AfxThrowOleException(hr);
  }
}

// The caller owns the returned BSTR. NULL is treated as an empty string, so the result is not
// NULL.
BSTR AllocBstrFromAnsi(LPCTSTR lpsz) {
  if (lpsz == NULL) lpsz = "";
  int nWide = ::MultiByteToWideChar(CP_ACP, 0, lpsz, -1, NULL, 0);
  if (nWide <= 0) AfxThrowInvalidArgException();
  // nWide counts the terminator, which SysAllocStringLen adds by itself, so one less is requested
  // and the conversion below still fits.
  BSTR bstr = ::SysAllocStringLen(NULL, (UINT)(nWide - 1));
  if (bstr == NULL) AfxThrowMemoryException();
  ::MultiByteToWideChar(CP_ACP, 0, lpsz, -1, bstr, nWide);
  return bstr;
}

}  // namespace

// ==================================================================== COleVariant

COleVariant::COleVariant() { ::VariantInit(this); }

COleVariant::COleVariant(const VARIANT& varSrc) {
  ::VariantInit(this);
  // VariantCopy first clears its destination, so the variant has to be initialised before this or
  // random bits would be freed.
  CheckError(::VariantCopy(this, const_cast<VARIANT*>(&varSrc)));
}

COleVariant::COleVariant(LPCVARIANT pSrc) {
  ::VariantInit(this);
  // A NULL source leaves the variant empty rather than failing.
  if (pSrc != NULL) CheckError(::VariantCopy(this, const_cast<VARIANT*>(pSrc)));
}

COleVariant::COleVariant(const COleVariant& varSrc) : tagVARIANT() {
  ::VariantInit(this);
  CheckError(::VariantCopy(this, const_cast<COleVariant*>(&varSrc)));
}

COleVariant::COleVariant(LPCTSTR lpszSrc) {
  ::VariantInit(this);
  *this = lpszSrc;
}

COleVariant::COleVariant(LPCTSTR lpszSrc, VARTYPE vtSrc) {
  ::VariantInit(this);
  // SetString starts by clearing the variant, which is why it must already be initialised.
  SetString(lpszSrc, vtSrc);
}

COleVariant::COleVariant(const CString& strSrc) {
  ::VariantInit(this);
  *this = strSrc;
}

COleVariant::COleVariant(BYTE nSrc) {
  ::VariantInit(this);
  vt = VT_UI1;
  bVal = nSrc;
}

COleVariant::COleVariant(short nSrc, VARTYPE vtSrc) {
  ::VariantInit(this);
  // VT_BOOL is the one tag that changes the outcome; other values of vtSrc give VT_I2. Automation
  // booleans use -1 for true, so a nonzero source is mapped and not copied.
  if (vtSrc == VT_BOOL) {
    vt = VT_BOOL;
    boolVal = nSrc ? VARIANT_TRUE : VARIANT_FALSE;
  } else {
    vt = VT_I2;
    iVal = nSrc;
  }
}

COleVariant::COleVariant(long lSrc, VARTYPE vtSrc) {
  ::VariantInit(this);
  if (vtSrc == VT_BOOL) {
    vt = VT_BOOL;
    boolVal = lSrc ? VARIANT_TRUE : VARIANT_FALSE;
  } else if (vtSrc == VT_ERROR) {
    vt = VT_ERROR;
    scode = lSrc;
  } else {
    vt = VT_I4;
    lVal = lSrc;
  }
}

COleVariant::COleVariant(int nSrc, VARTYPE vtSrc) {
  ::VariantInit(this);
  if (vtSrc == VT_BOOL) {
    vt = VT_BOOL;
    boolVal = nSrc ? VARIANT_TRUE : VARIANT_FALSE;
  } else if (vtSrc == VT_ERROR) {
    vt = VT_ERROR;
    scode = nSrc;
  } else if (vtSrc == VT_I2) {
    vt = VT_I2;
    // Keeps the low 16 bits, so 70000 is stored as 4464.
    iVal = (SHORT)nSrc;
  } else if (vtSrc == VT_INT) {
    vt = VT_INT;
    intVal = nSrc;
  } else {
    vt = VT_I4;
    lVal = nSrc;
  }
}

COleVariant::COleVariant(unsigned int nSrc, VARTYPE vtSrc) {
  ::VariantInit(this);
  // Tags other than VT_UINT fall back to VT_UI4.
  if (vtSrc == VT_UINT) {
    vt = VT_UINT;
    uintVal = nSrc;
  } else {
    vt = VT_UI4;
    ulVal = nSrc;
  }
}

COleVariant::COleVariant(LONGLONG nSrc) {
  ::VariantInit(this);
  vt = VT_I8;
  llVal = nSrc;
}

COleVariant::COleVariant(ULONGLONG nSrc) {
  ::VariantInit(this);
  vt = VT_UI8;
  ullVal = nSrc;
}

COleVariant::COleVariant(float fltSrc) {
  ::VariantInit(this);
  vt = VT_R4;
  fltVal = fltSrc;
}

COleVariant::COleVariant(double dblSrc, VARTYPE vtSrc) {
  ::VariantInit(this);
  // A DATE is a double too, so only the tag tells a date from a plain number.
  if (vtSrc == VT_DATE) {
    vt = VT_DATE;
    date = dblSrc;
  } else {
    vt = VT_R8;
    dblVal = dblSrc;
  }
}

COleVariant::COleVariant(const COleDateTime& dateSrc) {
  ::VariantInit(this);
  *this = dateSrc;
}

// The result is ignored because a destructor must not throw; Clear is the variant of this that
// reports failure.
COleVariant::~COleVariant() { ::VariantClear(this); }

void COleVariant::Clear() { CheckError(::VariantClear(this)); }

void COleVariant::ChangeType(VARTYPE vartype, LPVARIANT pSrc) {
  // NULL means converting in place. If the type already matches, nothing is done; another source
  // is converted or copied into this object and keeps its own value.
  if (pSrc == NULL) pSrc = this;
  if (pSrc != this || vartype != vt) CheckError(::VariantChangeType(this, pSrc, 0, vartype));
}

void COleVariant::Attach(VARIANT& varSrc) {
  Clear();
  // A bitwise move: strings, arrays and interface pointers change hands without being copied or
  // counted. Emptying the source's tag leaves one owner, so the contents are not freed twice.
  memcpy((VARIANT*)this, &varSrc, sizeof(VARIANT));
  varSrc.vt = VT_EMPTY;
}

VARIANT COleVariant::Detach() {
  // This copies the bare structure. Resetting vt below keeps the destructor from freeing the
  // contents, so the caller now has to clear the result.
  VARIANT varResult = *this;
  vt = VT_EMPTY;
  return varResult;
}

void COleVariant::SetString(LPCTSTR lpszSrc, VARTYPE vtSrc) {
  // The variant stays empty until vt is set in the last step, so an exception from an allocation
  // does not leave a string tag with a bad pointer.
  Clear();
  if (vtSrc == VT_BSTRT) {
    // The ANSI bytes themselves in a BSTR, for servers that expect them.
    if (lpszSrc == NULL) lpszSrc = "";
    bstrVal = ::SysAllocStringByteLen(lpszSrc, (UINT)strlen(lpszSrc));
    if (bstrVal == NULL) AfxThrowMemoryException();
  } else {
    bstrVal = AllocBstrFromAnsi(lpszSrc);
  }
  // VT_BSTRT merely selects how the bytes are built; it is not stored, since VariantClear has to
  // see an ordinary BSTR to free it.
  vt = VT_BSTR;
}

BOOL COleVariant::operator==(const VARIANT& varSrc) const {
  if (this == &varSrc) return TRUE;
  // Nothing is converted for the comparison: a VT_I2 of 5 does not equal a VT_I4 of 5.
  if (vt != varSrc.vt) return FALSE;
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
      return TRUE;
    case VT_BOOL:
      return boolVal == varSrc.boolVal;
    case VT_UI1:
      return bVal == varSrc.bVal;
    case VT_I1:
      return cVal == varSrc.cVal;
    case VT_I2:
      return iVal == varSrc.iVal;
    case VT_UI2:
      return uiVal == varSrc.uiVal;
    case VT_I4:
      return lVal == varSrc.lVal;
    case VT_UI4:
      return ulVal == varSrc.ulVal;
    case VT_INT:
      return intVal == varSrc.intVal;
    case VT_UINT:
      return uintVal == varSrc.uintVal;
    case VT_I8:
      return llVal == varSrc.llVal;
    case VT_UI8:
      return ullVal == varSrc.ullVal;
    case VT_CY:
      return cyVal.int64 == varSrc.cyVal.int64;
    case VT_R4:
      return fltVal == varSrc.fltVal;
    case VT_R8:
      return dblVal == varSrc.dblVal;
    case VT_DATE:
      return date == varSrc.date;
    case VT_ERROR:
      return scode == varSrc.scode;
    case VT_BSTR: {
      // The byte length is 0 for a NULL BSTR, so NULL equals an empty string. Comparing by length
      // and bytes also covers embedded nulls and strings holding raw ANSI bytes.
      UINT n1 = ::SysStringByteLen(bstrVal), n2 = ::SysStringByteLen(varSrc.bstrVal);
      return n1 == n2 && (n1 == 0 || memcmp(bstrVal, varSrc.bstrVal, n1) == 0);
    }
    case VT_DISPATCH:
    case VT_UNKNOWN:
      // Interfaces are equal when the pointers are the same. VT_DISPATCH can be read through
      // punkVal because both pointers share the union.
      return punkVal == varSrc.punkVal;
    default:
      if (vt & VT_ARRAY) {
        SAFEARRAY* p1 = parray;
        SAFEARRAY* p2 = varSrc.parray;
        if (p1 == p2) return TRUE;
        // The number of dimensions has to match before the loop walks both bound lists with one
        // index.
        if (p1 == NULL || p2 == NULL || p1->cDims != p2->cDims || p1->cbElements != p2->cbElements) return FALSE;
        ULONG nCount = 1;
        for (USHORT i = 0; i < p1->cDims; ++i) {
          // Lower bounds count too: five elements numbered from 0 differ from the same five
          // numbered from 1.
          if (p1->rgsabound[i].cElements != p2->rgsabound[i].cElements ||
              p1->rgsabound[i].lLbound != p2->rgsabound[i].lLbound)
            return FALSE;
          nCount *= p1->rgsabound[i].cElements;
        }
        // Arrays of plain values compare by content; others by identity.
        if (p1->fFeatures & (FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH | FADF_VARIANT)) return FALSE;
        void* pv1 = NULL;
        void* pv2 = NULL;
        if (FAILED(::SafeArrayAccessData(p1, &pv1))) return FALSE;
        // The first array is already locked at this point and must be released before leaving.
        if (FAILED(::SafeArrayAccessData(p2, &pv2))) {
          ::SafeArrayUnaccessData(p1);
          return FALSE;
        }
        // The comparison is by bytes, so in an array of floats 0.0 and -0.0 differ, although a
        // single VT_R4 compares them as equal.
        BOOL bSame = memcmp(pv1, pv2, (size_t)nCount * p1->cbElements) == 0;
        ::SafeArrayUnaccessData(p2);
        ::SafeArrayUnaccessData(p1);
        return bSame;
      }
      return FALSE;
  }
}

const COleVariant& COleVariant::operator=(const VARIANT& varSrc) {
  // Assigning a variant to itself is skipped, since VariantCopy would have to clear the
  // destination it is reading from.
  if (static_cast<const VARIANT*>(this) != &varSrc) CheckError(::VariantCopy(this, const_cast<VARIANT*>(&varSrc)));
  return *this;
}

const COleVariant& COleVariant::operator=(LPCVARIANT pSrc) {
  if (pSrc == NULL) {
    Clear();
    return *this;
  }
  return *this = *pSrc;
}

const COleVariant& COleVariant::operator=(const COleVariant& varSrc) {
  // The cast selects the VARIANT overload, which holds the self-assignment check; without it this
  // operator would call itself.
  return *this = static_cast<const VARIANT&>(varSrc);
}

const COleVariant& COleVariant::operator=(LPCTSTR lpszSrc) {
  SetString(lpszSrc, VT_BSTR);
  return *this;
}

const COleVariant& COleVariant::operator=(const CString& strSrc) {
  SetString(strSrc, VT_BSTR);
  return *this;
}

// Clear has to run before vt changes, because the old tag tells VariantClear what to release. Both
// int and long end up as VT_I4.
#define OLE_VARIANT_ASSIGN(type, vartype, member)         \
  const COleVariant& COleVariant::operator=(type value) { \
    Clear();                                              \
    vt = vartype;                                         \
    member = value;                                       \
    return *this;                                         \
  }
OLE_VARIANT_ASSIGN(BYTE, VT_UI1, bVal)
OLE_VARIANT_ASSIGN(short, VT_I2, iVal)
OLE_VARIANT_ASSIGN(long, VT_I4, lVal)
OLE_VARIANT_ASSIGN(int, VT_I4, lVal)
OLE_VARIANT_ASSIGN(LONGLONG, VT_I8, llVal)
OLE_VARIANT_ASSIGN(ULONGLONG, VT_UI8, ullVal)
OLE_VARIANT_ASSIGN(float, VT_R4, fltVal)
OLE_VARIANT_ASSIGN(double, VT_R8, dblVal)
#undef OLE_VARIANT_ASSIGN

const COleVariant& COleVariant::operator=(const COleDateTime& dateSrc) {
  // The date's status becomes the tag: null turns into VT_NULL and invalid into a VT_ERROR with a
  // type mismatch code. COleDateTime reads VT_NULL back as null.
  Clear();
  switch (dateSrc.GetStatus()) {
    case COleDateTime::valid:
      vt = VT_DATE;
      date = dateSrc.m_dt;
      break;
    case COleDateTime::null:
      vt = VT_NULL;
      break;
    default:
      vt = VT_ERROR;
      scode = DISP_E_TYPEMISMATCH;
      break;
  }
  return *this;
}

// ================================================================== COleSafeArray

COleSafeArray::COleSafeArray() {
  ::VariantInit(this);
  vt = VT_EMPTY;
}

COleSafeArray::COleSafeArray(const SAFEARRAY& saSrc, VARTYPE vtSrc) {
  ::VariantInit(this);
  LPSAFEARRAY pCopy = NULL;
  // The copy goes through a local, so vt and parray are set only once it has succeeded. vtSrc is
  // the element type and has to match what the array really holds, since it is not checked here.
  CheckError(::SafeArrayCopy(const_cast<SAFEARRAY*>(&saSrc), &pCopy));
  vt = (VARTYPE)(vtSrc | VT_ARRAY);
  parray = pCopy;
}

COleSafeArray::COleSafeArray(LPCSAFEARRAY pSrc, VARTYPE vtSrc) {
  ::VariantInit(this);
  if (pSrc == NULL) AfxThrowInvalidArgException();
  LPSAFEARRAY pCopy = NULL;
  CheckError(::SafeArrayCopy(const_cast<SAFEARRAY*>(pSrc), &pCopy));
  vt = (VARTYPE)(vtSrc | VT_ARRAY);
  parray = pCopy;
}

COleSafeArray::COleSafeArray(const COleSafeArray& saSrc) : tagVARIANT() {
  ::VariantInit(this);
  *this = saSrc;
}

COleSafeArray::COleSafeArray(const VARIANT& varSrc) {
  ::VariantInit(this);
  *this = varSrc;
}

COleSafeArray::COleSafeArray(LPCVARIANT pSrc) {
  ::VariantInit(this);
  *this = pSrc;
}

COleSafeArray::~COleSafeArray() { ::VariantClear(this); }

void COleSafeArray::Clear() { CheckError(::VariantClear(this)); }

void COleSafeArray::Attach(VARIANT& varSrc) {
  // Tested before Clear, so a refused source leaves both objects as they were.
  if (!(varSrc.vt & VT_ARRAY)) AfxThrowInvalidArgException();
  Clear();
  memcpy((VARIANT*)this, &varSrc, sizeof(VARIANT));
  varSrc.vt = VT_EMPTY;
}

VARIANT COleSafeArray::Detach() {
  VARIANT varResult = *this;
  // The caller takes over the array and must clear the returned variant.
  vt = VT_EMPTY;
  return varResult;
}

COleSafeArray& COleSafeArray::operator=(const COleSafeArray& saSrc) {
  return *this = static_cast<const VARIANT&>(saSrc);
}

COleSafeArray& COleSafeArray::operator=(const VARIANT& varSrc) {
  // An empty variant is refused as well, so a COleSafeArray can be copied only while it holds an
  // array.
  if (!(varSrc.vt & VT_ARRAY)) AfxThrowInvalidArgException();
  if (static_cast<const VARIANT*>(this) != &varSrc) CheckError(::VariantCopy(this, const_cast<VARIANT*>(&varSrc)));
  return *this;
}

COleSafeArray& COleSafeArray::operator=(LPCVARIANT pSrc) {
  if (pSrc == NULL) AfxThrowInvalidArgException();
  return *this = *pSrc;
}

// The two comparisons with a SAFEARRAY test whether it is the very same descriptor; the one with a
// COleSafeArray looks at the contents.
BOOL COleSafeArray::operator==(const SAFEARRAY& saSrc) const { return parray == &saSrc; }
BOOL COleSafeArray::operator==(LPCSAFEARRAY pSrc) const { return parray == pSrc; }
BOOL COleSafeArray::operator==(const COleSafeArray& saSrc) const {
  if (vt != saSrc.vt) return FALSE;
  // A temporary COleVariant copies the whole array to reach the comparison there, which can be
  // costly for large arrays.
  COleVariant varThis(static_cast<LPCVARIANT>(this));
  return varThis == static_cast<const VARIANT&>(saSrc);
}

void COleSafeArray::Create(VARTYPE vtSrc, DWORD dwDims, DWORD* rgElements) {
  if (dwDims == 0 || rgElements == NULL) AfxThrowInvalidArgException();
  SAFEARRAYBOUND* rgsabounds = new SAFEARRAYBOUND[dwDims];
  for (DWORD i = 0; i < dwDims; ++i) {
    // rgElements holds one element count per dimension, and the lower bounds are set to 0.
    rgsabounds[i].cElements = rgElements[i];
    rgsabounds[i].lLbound = 0;
  }
  try {
    Create(vtSrc, dwDims, rgsabounds);
  } catch (...) {
    // The other Create may throw, so the temporary bounds are freed on both paths and the
    // exception is passed on.
    delete[] rgsabounds;
    throw;
  }
  delete[] rgsabounds;
}

void COleSafeArray::Create(VARTYPE vtSrc, DWORD dwDims, SAFEARRAYBOUND* rgsabounds) {
  if (dwDims == 0 || rgsabounds == NULL) AfxThrowInvalidArgException();
  Clear();
  parray = ::SafeArrayCreate(vtSrc, (UINT)dwDims, rgsabounds);
  if (parray == NULL) AfxThrowMemoryException();
  // The tag is set after the array exists. If creation fails, Clear has already left the variant
  // empty and it stays that way.
  vt = (VARTYPE)(vtSrc | VT_ARRAY);
}

void COleSafeArray::CreateOneDim(VARTYPE vtSrc, DWORD dwElements, const void* pvSrcData, long nLBound) {
  SAFEARRAYBOUND rgsabound;
  rgsabound.cElements = dwElements;
  rgsabound.lLbound = nLBound;
  Create(vtSrc, 1, &rgsabound);
  if (pvSrcData != NULL && dwElements > 0) {
    void* pvDestData = NULL;
    AccessData(&pvDestData);
    // pvSrcData must hold at least dwElements items of the array's own element size, as the bytes
    // are copied without conversion.
    memcpy(pvDestData, pvSrcData, (size_t)GetElemSize() * dwElements);
    UnaccessData();
  }
}

DWORD COleSafeArray::GetOneDimSize() {
  long nLower, nUpper;
  GetLBound(1, &nLower);
  GetUBound(1, &nUpper);
  // Both bounds are inclusive, so 0 to 4 is 5 elements. An empty array has an upper bound one
  // below the lower, which gives 0.
  return (DWORD)(nUpper - nLower + 1);
}

void COleSafeArray::ResizeOneDim(DWORD dwElements) {
  if (GetDim() != 1) AfxThrowInvalidArgException();
  SAFEARRAYBOUND rgsabound;
  rgsabound.cElements = dwElements;
  // The present lower bound is carried over, so existing elements keep their indices.
  GetLBound(1, &rgsabound.lLbound);
  Redim(&rgsabound);
}

void COleSafeArray::Redim(SAFEARRAYBOUND* psaboundNew) {
  if (parray == NULL) AfxThrowInvalidArgException();
  CheckError(::SafeArrayRedim(parray, psaboundNew));
}

// A successful call locks the array and has to be matched by UnaccessData; while the lock is held,
// clearing, resizing or destroying the array fails.
void COleSafeArray::AccessData(void** ppvData) {
  if (parray == NULL) AfxThrowInvalidArgException();
  CheckError(::SafeArrayAccessData(parray, ppvData));
}

void COleSafeArray::UnaccessData() { CheckError(::SafeArrayUnaccessData(parray)); }
void COleSafeArray::AllocData() { CheckError(::SafeArrayAllocData(parray)); }

void COleSafeArray::AllocDescriptor(DWORD dwDims) {
  Clear();
  CheckError(::SafeArrayAllocDescriptor((UINT)dwDims, &parray));
}

// The new array belongs to the caller, who must destroy it.
void COleSafeArray::Copy(LPSAFEARRAY* ppsa) { CheckError(::SafeArrayCopy(parray, ppsa)); }
// Dimensions are numbered from 1, here and in GetUBound.
void COleSafeArray::GetLBound(DWORD dwDim, long* pLBound) {
  CheckError(::SafeArrayGetLBound(parray, (UINT)dwDim, pLBound));
}
void COleSafeArray::GetUBound(DWORD dwDim, long* pUBound) {
  CheckError(::SafeArrayGetUBound(parray, (UINT)dwDim, pUBound));
}
void COleSafeArray::GetElement(long* rgIndices, void* pvData) {
  CheckError(::SafeArrayGetElement(parray, rgIndices, pvData));
}
void COleSafeArray::PutElement(long* rgIndices, void* pvData) {
  CheckError(::SafeArrayPutElement(parray, rgIndices, pvData));
}
// Gives a pointer into the array's own data, so hold it between Lock and Unlock.
void COleSafeArray::PtrOfIndex(long* rgIndices, void** ppvData) {
  CheckError(::SafeArrayPtrOfIndex(parray, rgIndices, ppvData));
}
void COleSafeArray::Lock() { CheckError(::SafeArrayLock(parray)); }
void COleSafeArray::Unlock() { CheckError(::SafeArrayUnlock(parray)); }
DWORD COleSafeArray::GetDim() { return parray != NULL ? ::SafeArrayGetDim(parray) : 0; }
DWORD COleSafeArray::GetElemSize() { return parray != NULL ? ::SafeArrayGetElemsize(parray) : 0; }

void COleSafeArray::Destroy() {
  // This throws if the array is locked, and then parray and vt stay as they were, so the object
  // still owns it.
  if (parray != NULL) CheckError(::SafeArrayDestroy(parray));
  parray = NULL;
  vt = VT_EMPTY;
}

void COleSafeArray::DestroyData() { CheckError(::SafeArrayDestroyData(parray)); }

// Frees the descriptor alone, so DestroyData has to come first or the element memory is lost.
// Resetting vt keeps the destructor from freeing the descriptor again.
void COleSafeArray::DestroyDescriptor() {
  CheckError(::SafeArrayDestroyDescriptor(parray));
  parray = NULL;
  vt = VT_EMPTY;
}
