/*
 * Turns reads, writes and calls on automation objects into a GetIDsOfNames lookup followed by
 * Invoke, with C++ exceptions caught in the three primitives and the two command-bar calls and
 * returned as E_UNEXPECTED. The typed shorthands only build a VARIANT, pass it to a primitive and
 * clean up afterwards. Object results go through TakeDispatch, which empties the variant, so one
 * variant can serve a chain of calls. Result variants must be initialised by the caller before the
 * first call.
 */
#include "addins/mailplug/Dispatch.h"

namespace {

const LCID kLocale = LOCALE_USER_DEFAULT;  // 0x400

// A null object gives E_POINTER here, so callers may pass on a pointer they have not tested and
// look only at the HRESULT.
HRESULT Lookup(IDispatch* pObj, LPCWSTR pszName, DISPID* pId) {
  if (pObj == NULL || pszName == NULL) return E_POINTER;
  LPOLESTR name = const_cast<LPOLESTR>(pszName);
  return pObj->GetIDsOfNames(IID_NULL, &name, 1, kLocale, pId);
}

// Invokes a member with named arguments: names[0] is the member, names[1..n]
// the arguments whose values are in pArgs (same order).
HRESULT InvokeNamed(IDispatch* pObj, LPCWSTR* names, UINT nNamed, VARIANT* pArgs, VARIANT* pResult) {
  if (pObj == NULL) return E_POINTER;
  DISPID ids[8];
  // ids holds the member and at most seven argument names.
  if (nNamed + 1 > 8) return E_INVALIDARG;
  // One lookup resolves the member and its argument names together, because argument names only
  // have a meaning relative to the member named first.
  HRESULT hr = pObj->GetIDsOfNames(IID_NULL, const_cast<LPOLESTR*>(names), nNamed + 1, kLocale, ids);
  if (FAILED(hr)) return hr;
  // All arguments are named, so ids + 1 pairs each value with its parameter and the reversed order
  // of positional arguments does not apply.
  DISPPARAMS dp = {pArgs, ids + 1, nNamed, nNamed};
  return pObj->Invoke(ids[0], IID_NULL, kLocale, DISPATCH_METHOD, &dp, pResult, NULL, NULL);
}

VARIANT Bool(bool b) {
  VARIANT v;
  ::VariantInit(&v);
  v.vt = VT_BOOL;
  v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

}  // namespace

VARIANT MissingArg() {
  VARIANT v;
  ::VariantInit(&v);
  v.vt = VT_ERROR;
  v.scode = DISP_E_PARAMNOTFOUND;
  return v;
}

HRESULT GetDispProperty(IDispatch* pObj, LPCWSTR pszName, VARIANT* pResult) {
  try {
    DISPID id;
    HRESULT hr = Lookup(pObj, pszName, &id);
    if (FAILED(hr)) return hr;
    DISPPARAMS none = {NULL, NULL, 0, 0};
    // Both flags are set because a late-bound caller cannot tell whether the server exposes the
    // name as a method or as a property.
    return pObj->Invoke(id, IID_NULL, kLocale, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &none, pResult, NULL, NULL);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT PutDispProperty(IDispatch* pObj, LPCWSTR pszName, const VARIANT& value) {
  try {
    DISPID id;
    HRESULT hr = Lookup(pObj, pszName, &id);
    if (FAILED(hr)) return hr;
    // A shallow copy, since DISPPARAMS wants a non-const pointer; any string or interface in it
    // still belongs to the caller and is not cleared here.
    VARIANT arg = value;
    // Invoke requires the new value of a property put to be passed as an argument named
    // DISPID_PROPERTYPUT.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS dp = {&arg, &named, 1, 1};
    VARTYPE vt = value.vt;
    // A VT_BSTR or VT_I4 goes straight to the plain put; a VT_DISPATCH tries the put by reference
    // first and falls through when the server refuses it.
    if ((vt & ~VT_BYREF) == VT_DISPATCH || (vt & ~VT_BYREF) == VT_UNKNOWN || (vt & VT_ARRAY) || (vt & VT_BYREF)) {
      hr = pObj->Invoke(id, IID_NULL, kLocale, DISPATCH_METHOD | DISPATCH_PROPERTYPUTREF, &dp, NULL, NULL, NULL);
      if (SUCCEEDED(hr)) return hr;
    }
    return pObj->Invoke(id, IID_NULL, kLocale, DISPATCH_METHOD | DISPATCH_PROPERTYPUT, &dp, NULL, NULL, NULL);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT CallDispMethod(IDispatch* pObj, LPCWSTR pszName, VARIANT* pResult, UINT nArgs, VARIANT* pArgs) {
  try {
    DISPID id;
    HRESULT hr = Lookup(pObj, pszName, &id);
    if (FAILED(hr)) return hr;
    DISPPARAMS dp = {pArgs, NULL, nArgs, 0};
    hr = pObj->Invoke(id, IID_NULL, kLocale, DISPATCH_METHOD, &dp, pResult, NULL, NULL);
    if (FAILED(hr))
      hr = pObj->Invoke(id, IID_NULL, kLocale, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &dp, pResult, NULL, NULL);
    return hr;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT AddCommandBar(IDispatch* pBars, VARIANT* pResult) {
  try {
    LPCWSTR names[] = {L"Add", L"Name", L"Temporary"};
    VARIANT args[2];
    ::VariantInit(&args[0]);
    args[0].vt = VT_BSTR;
    args[0].bstrVal = ::SysAllocString(L"Standard");
    args[1] = Bool(true);
    // The bar's name is allocated here and freed after the call, whatever its result; the boolean
    // owns nothing.
    HRESULT hr = InvokeNamed(pBars, names, 2, args, pResult);
    ::VariantClear(&args[0]);
    return hr;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT AddCommandBarButton(IDispatch* pControls, short nPosition, VARIANT* pResult) {
  try {
    LPCWSTR names[] = {L"Add", L"Type", L"Before", L"Temporary"};
    VARIANT args[3];
    ::VariantInit(&args[0]);
    args[0].vt = VT_I4;
    args[0].lVal = 1;
    ::VariantInit(&args[1]);
    args[1].vt = VT_I2;
    args[1].iVal = nPosition;
    args[2] = Bool(true);
    return InvokeNamed(pControls, names, 3, args, pResult);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

// Leaves pValue empty in every case: a VT_DISPATCH is moved without AddRef, a VT_UNKNOWN is
// queried for a reference of its own before the variant's is released, and any other type is just
// cleared and gives null.
IDispatch* TakeDispatch(VARIANT* pValue) {
  IDispatch* p = NULL;
  if (pValue->vt == VT_DISPATCH && pValue->pdispVal != NULL) {
    p = pValue->pdispVal;
    pValue->vt = VT_EMPTY;  // the reference moves to the caller
  } else if (pValue->vt == VT_UNKNOWN && pValue->punkVal != NULL) {
    pValue->punkVal->QueryInterface(IID_IDispatch, (void**)&p);
  }
  ::VariantClear(pValue);
  return p;
}

HRESULT PutDispBool(IDispatch* pObj, LPCWSTR pszName, bool b) { return PutDispProperty(pObj, pszName, Bool(b)); }

HRESULT PutDispLong(IDispatch* pObj, LPCWSTR pszName, long n) {
  VARIANT v;
  ::VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = n;
  return PutDispProperty(pObj, pszName, v);
}

HRESULT PutDispString(IDispatch* pObj, LPCWSTR pszName, LPCWSTR psz) {
  VARIANT v;
  ::VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = ::SysAllocString(psz);
  HRESULT hr = PutDispProperty(pObj, pszName, v);
  ::VariantClear(&v);
  return hr;
}

IDispatch* GetItem(IDispatch* pCollection, LPCWSTR pszKey) {
  VARIANT arg, result;
  ::VariantInit(&arg);
  ::VariantInit(&result);
  arg.vt = VT_BSTR;
  arg.bstrVal = ::SysAllocString(pszKey);
  HRESULT hr = CallDispMethod(pCollection, L"Item", &result, 1, &arg);
  ::VariantClear(&arg);
  return SUCCEEDED(hr) ? TakeDispatch(&result) : NULL;
}

IDispatch* GetItem(IDispatch* pCollection, long nIndex) {
  VARIANT arg, result;
  ::VariantInit(&arg);
  ::VariantInit(&result);
  arg.vt = VT_I4;
  arg.lVal = nIndex;
  HRESULT hr = CallDispMethod(pCollection, L"Item", &result, 1, &arg);
  return SUCCEEDED(hr) ? TakeDispatch(&result) : NULL;
}

bool GetDispLong(IDispatch* pObj, LPCWSTR pszName, long* pn) {
  VARIANT v;
  ::VariantInit(&v);
  if (FAILED(GetDispProperty(pObj, pszName, &v))) return false;
  // Converts in place, so a property delivered as the string "12" is read as 12; on failure *pn
  // keeps the value the caller preset.
  bool ok = SUCCEEDED(::VariantChangeType(&v, &v, 0, VT_I4));
  if (ok) *pn = v.lVal;
  ::VariantClear(&v);
  return ok;
}

// On success the caller owns the string and frees it with SysFreeString; on failure *pbstr is
// null, which SysFreeString accepts.
bool GetDispString(IDispatch* pObj, LPCWSTR pszName, BSTR* pbstr) {
  VARIANT v;
  ::VariantInit(&v);
  *pbstr = NULL;
  if (FAILED(GetDispProperty(pObj, pszName, &v))) return false;
  bool ok = SUCCEEDED(::VariantChangeType(&v, &v, 0, VT_BSTR));
  if (ok) {
    *pbstr = v.bstrVal;
    // Marked empty so that VariantClear does not free the string just given to the caller.
    v.vt = VT_EMPTY;
  }
  ::VariantClear(&v);
  return ok;
}
