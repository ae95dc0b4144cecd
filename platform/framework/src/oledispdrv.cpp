// COleDispatchDriver: the automation client's side of IDispatch.
#include "platform/framework/include/afxdisp.h"

#include <stdarg.h>
#include <vector>

namespace {

// Throws the exception a failed Invoke stands for.
void ThrowInvokeError(HRESULT hr, EXCEPINFO& excepInfo) {
  // Any other failure code is thrown as a COleException carrying hr; AfxThrowOleException()
  // doesn't return, so the rest handles only DISP_E_EXCEPTION.
  if (hr != DISP_E_EXCEPTION) AfxThrowOleException(hr);
  // A server may postpone filling in the details, so this callback has to run before any field is
  // read.
  if (excepInfo.pfnDeferredFillIn != NULL) excepInfo.pfnDeferredFillIn(&excepInfo);
  COleDispatchException* e = new COleDispatchException(
      excepInfo.bstrDescription != NULL ? CString((LPCWSTR)excepInfo.bstrDescription) : CString(),
      (UINT)excepInfo.dwHelpContext, excepInfo.wCode);
  // Keeps the rule that only one of the two codes is set: a nonzero wCode leaves m_scError at 0.
  e->m_scError = excepInfo.wCode != 0 ? 0 : excepInfo.scode;
  if (excepInfo.bstrSource != NULL) e->m_strSource = (LPCWSTR)excepInfo.bstrSource;
  if (excepInfo.bstrHelpFile != NULL) e->m_strHelpFile = (LPCWSTR)excepInfo.bstrHelpFile;
  ::SysFreeString(excepInfo.bstrSource);
  ::SysFreeString(excepInfo.bstrDescription);
  ::SysFreeString(excepInfo.bstrHelpFile);
  // All strings were copied into the exception before being freed. Whoever catches the pointer
  // owns it and calls Delete().
  throw e;
}

}  // namespace

COleDispatchDriver::COleDispatchDriver() : m_lpDispatch(NULL), m_bAutoRelease(TRUE) {}

// Takes over the caller's reference without adding one. With bAutoRelease FALSE the pointer is
// only borrowed and must stay valid as long as this driver uses it.
COleDispatchDriver::COleDispatchDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease)
    : m_lpDispatch(lpDispatch), m_bAutoRelease(bAutoRelease) {}

COleDispatchDriver::COleDispatchDriver(const COleDispatchDriver& dispatchSrc)
    : m_lpDispatch(dispatchSrc.m_lpDispatch), m_bAutoRelease(TRUE) {
  // The copy holds a reference of its own, which is why it releases automatically even if the
  // source only borrows its pointer.
  if (m_lpDispatch != NULL) m_lpDispatch->AddRef();
}

COleDispatchDriver::~COleDispatchDriver() { ReleaseDispatch(); }

const COleDispatchDriver& COleDispatchDriver::operator=(const COleDispatchDriver& dispatchSrc) {
  if (this != &dispatchSrc) {
    LPDISPATCH lpNew = dispatchSrc.m_lpDispatch;
    // Referencing the new object before releasing the old one matters when both drivers hold the
    // same interface, since the release could otherwise destroy it.
    if (lpNew != NULL) lpNew->AddRef();
    ReleaseDispatch();
    m_lpDispatch = lpNew;
    m_bAutoRelease = TRUE;
  }
  return *this;
}

// Drops the current object first, so a failed creation leaves the driver empty. On failure the
// HRESULT goes to pError, if given, and nothing is thrown.
BOOL COleDispatchDriver::CreateDispatch(REFCLSID clsid, COleException* pError) {
  ReleaseDispatch();
  LPUNKNOWN lpUnknown = NULL;
  HRESULT hr =
      ::CoCreateInstance(clsid, NULL, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IUnknown, (void**)&lpUnknown);
  if (SUCCEEDED(hr)) {
    // Puts the object into the running state before its IDispatch is requested, which some
    // embedding servers need.
    hr = ::OleRun(lpUnknown);
    if (SUCCEEDED(hr)) hr = lpUnknown->QueryInterface(IID_IDispatch, (void**)&m_lpDispatch);
    // The creation reference is given back in either case; on success the IDispatch obtained above
    // keeps the object alive.
    lpUnknown->Release();
  }
  if (FAILED(hr)) {
    m_lpDispatch = NULL;
    if (pError != NULL) pError->m_sc = hr;
    return FALSE;
  }
  m_bAutoRelease = TRUE;
  return TRUE;
}

// Resolves the ProgID and leaves the rest to the CLSID overload. If the lookup fails, that
// overload isn't reached, so the object already attached stays attached.
BOOL COleDispatchDriver::CreateDispatch(LPCTSTR lpszProgID, COleException* pError) {
  CLSID clsid;
  if (lpszProgID == NULL) {
    if (pError != NULL) pError->m_sc = E_INVALIDARG;
    return FALSE;
  }
  CString strProgID(lpszProgID);
  BSTR bstrProgID = strProgID.AllocSysString();
  HRESULT hr = ::CLSIDFromProgID(bstrProgID, &clsid);
  ::SysFreeString(bstrProgID);
  if (FAILED(hr)) {
    if (pError != NULL) pError->m_sc = hr;
    return FALSE;
  }
  return CreateDispatch(clsid, pError);
}

// No reference is added. The old pointer is released first, so with automatic release, passing the
// pointer already held needs a second reference that belongs to the caller.
void COleDispatchDriver::AttachDispatch(LPDISPATCH lpDispatch, BOOL bAutoRelease) {
  ReleaseDispatch();
  m_lpDispatch = lpDispatch;
  m_bAutoRelease = bAutoRelease;
}

// The reference, if the driver owned one, passes to the caller. Clearing the member keeps the
// destructor from releasing it.
LPDISPATCH COleDispatchDriver::DetachDispatch() {
  LPDISPATCH lpDispatch = m_lpDispatch;
  m_lpDispatch = NULL;
  return lpDispatch;
}

void COleDispatchDriver::ReleaseDispatch() {
  if (m_lpDispatch != NULL) {
    if (m_bAutoRelease) m_lpDispatch->Release();
    // Cleared even when nothing was released, so repeated calls do nothing and a borrowed pointer
    // isn't used again.
    m_lpDispatch = NULL;
  }
}

// The first name is the member and any others are its argument names. FALSE means that at least
// one wasn't resolved, though a server may still have filled in some ids.
BOOL COleDispatchDriver::GetIDsOfNames(LPCTSTR const* rgszNames, UINT cNames, DISPID* rgDispID) {
  if (m_lpDispatch == NULL || rgszNames == NULL || rgDispID == NULL || cNames == 0) return FALSE;
  std::vector<BSTR> names(cNames);
  for (UINT i = 0; i < cNames; ++i) names[i] = CString(rgszNames[i]).AllocSysString();
  HRESULT hr = m_lpDispatch->GetIDsOfNames(IID_NULL, names.data(), cNames, LOCALE_USER_DEFAULT, rgDispID);
  for (UINT i = 0; i < cNames; ++i) ::SysFreeString(names[i]);
  return SUCCEEDED(hr);
}

DISPID COleDispatchDriver::GetDispID(LPCTSTR lpszName) {
  DISPID id = DISPID_UNKNOWN;
  if (!GetIDsOfNames(&lpszName, 1, &id)) return DISPID_UNKNOWN;
  return id;
}

// Reports failure by HRESULT instead of throwing. pArgs holds the positional arguments in natural
// order, followed by the named ones in the order of rgNamedIDs.
HRESULT COleDispatchDriver::InvokeNamed(DISPID dwDispID, WORD wFlags, VARIANT* pvarResult, const VARIANT* pArgs,
                                        UINT cArgs, const DISPID* rgNamedIDs, UINT cNamed, EXCEPINFO* pExcepInfo) {
  if (m_lpDispatch == NULL) return E_POINTER;
  if (cNamed > cArgs || (cArgs > 0 && pArgs == NULL) || (cNamed > 0 && rgNamedIDs == NULL)) return E_INVALIDARG;
  // IDispatch takes the positional arguments last first, and the named
  // ones before them in the order of their ids.
  const UINT cPositional = cArgs - cNamed;
  // The VARIANTs are copied bitwise and not cleared here, so the caller still owns their contents.
  // The extra element keeps the vectors non-empty.
  std::vector<VARIANT> args(cArgs + 1);
  std::vector<DISPID> named(cNamed + 1);
  for (UINT i = 0; i < cNamed; ++i) {
    args[i] = pArgs[cPositional + i];
    named[i] = rgNamedIDs[i];
  }
  // For pArgs {a, b, n} with one named argument, args becomes {n, b, a}. args[i] pairs with
  // named[i] for the named ones, as DISPPARAMS requires.
  for (UINT i = 0; i < cPositional; ++i) args[cNamed + i] = pArgs[cPositional - 1 - i];
  DISPPARAMS params = {cArgs ? args.data() : NULL, cNamed ? named.data() : NULL, cArgs, cNamed};
  EXCEPINFO excepInfo;
  memset(&excepInfo, 0, sizeof(excepInfo));
  UINT nArgErr = (UINT)-1;
  if (pvarResult != NULL) ::VariantInit(pvarResult);
  HRESULT hr =
      m_lpDispatch->Invoke(dwDispID, IID_NULL, LOCALE_USER_DEFAULT, wFlags, &params, pvarResult, &excepInfo, &nArgErr);
  if (hr == DISP_E_EXCEPTION && pExcepInfo != NULL) {
    // Runs before the copy so that the caller sees complete details. The three strings then belong
    // to the caller; on every other path they are freed here.
    if (excepInfo.pfnDeferredFillIn != NULL) excepInfo.pfnDeferredFillIn(&excepInfo);
    *pExcepInfo = excepInfo;
  } else {
    ::SysFreeString(excepInfo.bstrSource);
    ::SysFreeString(excepInfo.bstrDescription);
    ::SysFreeString(excepInfo.bstrHelpFile);
  }
  return hr;
}

void AFX_CDECL COleDispatchDriver::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                                const BYTE* pbParamInfo, ...) {
  va_list argList;
  va_start(argList, pbParamInfo);
  // va_end() must run on both paths, and InvokeHelperV() reports failures by throwing.
  try {
    InvokeHelperV(dwDispID, wFlags, vtRet, pvRet, pbParamInfo, argList);
  } catch (...) {
    va_end(argList);
    throw;
  }
  va_end(argList);
}

// Builds DISPPARAMS from the C arguments, invokes, and converts the result to vtRet before writing
// it to pvRet. The types in pbParamInfo must match what the caller really passed, as va_arg()
// can't check them. Failures are thrown as COleException or COleDispatchException.
void COleDispatchDriver::InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                       const BYTE* pbParamInfo, va_list argList) {
  if (m_lpDispatch == NULL) AfxThrowOleException(E_POINTER);
  // One byte per argument, ended by zero; NULL stands for no arguments.
  const UINT cArgs = pbParamInfo != NULL ? (UINT)strlen((LPCSTR)pbParamInfo) : 0;
  std::vector<VARIANT> args(cArgs + 1);
  // Read the variable arguments in order; store them last first.
  for (UINT i = 0; i < cArgs; ++i) {
    // With three arguments, the first one read is stored in args[2] and the last in args[0].
    VARIANT& v = args[cArgs - 1 - i];
    ::VariantInit(&v);
    BYTE b = pbParamInfo[i];
    if (b & VT_MFCBYREF) {
      // A single byte has no room for VT_BYREF (0x4000), so the list uses its own flag, which is
      // translated here. The server then writes directly to the caller's variable.
      v.vt = (VARTYPE)((b & ~VT_MFCBYREF) | VT_BYREF);
      v.byref = va_arg(argList, void*);
      continue;
    }
    v.vt = b;
    switch (b) {
      case VT_I2:
        // Types smaller than int arrive as int through an ellipsis, and float arrives as double,
        // so they must be read in the promoted type and narrowed.
        v.iVal = (short)va_arg(argList, int);
        break;
      case VT_UI1:
        v.bVal = (BYTE)va_arg(argList, int);
        break;
      case VT_I4:
        v.lVal = va_arg(argList, long);
        break;
      case VT_ERROR:
        v.scode = va_arg(argList, SCODE);
        break;
      case VT_R4:
        v.fltVal = (float)va_arg(argList, double);
        break;
      case VT_R8:
        v.dblVal = va_arg(argList, double);
        break;
      case VT_DATE:
        v.date = va_arg(argList, double);
        break;
      case VT_CY:
        v.cyVal = va_arg(argList, CY);
        break;
      case VT_BOOL:
        v.boolVal = va_arg(argList, BOOL) ? VARIANT_TRUE : VARIANT_FALSE;
        break;
      case VT_BSTR: {
        LPCSTR lpsz = va_arg(argList, LPCSTR);
        // This BSTR is made for the call alone and is freed after Invoke, unlike the interface
        // pointers below, which are borrowed from the caller without a reference.
        v.bstrVal = CString(lpsz != NULL ? lpsz : "").AllocSysString();
        break;
      }
      case VT_DISPATCH:
        v.pdispVal = va_arg(argList, LPDISPATCH);
        break;
      case VT_UNKNOWN:
        v.punkVal = va_arg(argList, LPUNKNOWN);
        break;
      case VT_VARIANT: {
        const VARIANT* pvar = va_arg(argList, const VARIANT*);
        if (pvar != NULL)
          v = *pvar;  // shallow: the caller keeps ownership
        else
          v.vt = VT_EMPTY;
        break;
      }
      default:
        for (UINT j = 0; j < i; ++j)
          if (args[cArgs - 1 - j].vt == VT_BSTR) ::SysFreeString(args[cArgs - 1 - j].bstrVal);
        AfxThrowOleException(E_INVALIDARG);
    }
  }
  DISPID dispidNamed = DISPID_PROPERTYPUT;
  DISPPARAMS params = {cArgs ? args.data() : NULL, NULL, cArgs, 0};
  if (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    // A property put must name its value DISPID_PROPERTYPUT. Named arguments come first, so this
    // marks args[0], the last argument the caller passed; index arguments before it stay
    // positional.
    params.cNamedArgs = 1;
    params.rgdispidNamedArgs = &dispidNamed;
  }
  VARIANT varResult;
  ::VariantInit(&varResult);
  EXCEPINFO excepInfo;
  memset(&excepInfo, 0, sizeof(excepInfo));
  UINT nArgErr = (UINT)-1;
  // Passing NULL tells the server that no result is wanted; CDispatchImpl::Invoke() passes this on
  // through m_bResultExpected.
  HRESULT hr = m_lpDispatch->Invoke(dwDispID, IID_NULL, LOCALE_USER_DEFAULT, wFlags, &params,
                                    vtRet == VT_EMPTY ? NULL : &varResult, &excepInfo, &nArgErr);
  // The BSTRs made here from the caller's strings.
  for (UINT i = 0; i < cArgs; ++i)
    if (pbParamInfo[i] == VT_BSTR) ::SysFreeString(args[cArgs - 1 - i].bstrVal);
  if (FAILED(hr)) {
    ::VariantClear(&varResult);
    // Reads the error details and, for DISP_E_EXCEPTION, frees their strings, so this must come
    // before the frees below, which serve the success path.
    ThrowInvokeError(hr, excepInfo);
  }
  ::SysFreeString(excepInfo.bstrSource);
  ::SysFreeString(excepInfo.bstrDescription);
  ::SysFreeString(excepInfo.bstrHelpFile);
  if (vtRet == VT_EMPTY) {
    ::VariantClear(&varResult);
    return;
  }
  if (vtRet != VT_VARIANT && varResult.vt != vtRet) {
    // Lets a server answer in a different type, for example VT_I2 when VT_I4 was asked for. The
    // conversion happens in place, and a failure is thrown with its own code.
    hr = ::VariantChangeType(&varResult, &varResult, 0, vtRet);
    if (FAILED(hr)) {
      ::VariantClear(&varResult);
      AfxThrowOleException(hr);
    }
  }
  if (pvRet == NULL) {
    ::VariantClear(&varResult);
    return;
  }
  // pvRet must point to a variable of the matching C++ type: a CString for VT_BSTR, a full BOOL
  // for VT_BOOL. Interface pointers and VARIANTs are handed over with their reference or contents,
  // so the caller has to release or clear them.
  switch (vtRet) {
    case VT_I2:
      *(short*)pvRet = varResult.iVal;
      break;
    case VT_UI1:
      *(BYTE*)pvRet = varResult.bVal;
      break;
    case VT_I4:
      *(long*)pvRet = varResult.lVal;
      break;
    case VT_ERROR:
      *(SCODE*)pvRet = varResult.scode;
      break;
    case VT_R4:
      *(float*)pvRet = varResult.fltVal;
      break;
    case VT_R8:
      *(double*)pvRet = varResult.dblVal;
      break;
    case VT_DATE:
      *(DATE*)pvRet = varResult.date;
      break;
    case VT_CY:
      *(CY*)pvRet = varResult.cyVal;
      break;
    case VT_BOOL:
      *(BOOL*)pvRet = varResult.boolVal != VARIANT_FALSE;
      break;
    case VT_BSTR:
      *(CString*)pvRet = varResult.bstrVal != NULL ? CString((LPCWSTR)varResult.bstrVal) : CString();
      ::SysFreeString(varResult.bstrVal);  // the result is the caller's to free
      break;
    case VT_DISPATCH:
      *(LPDISPATCH*)pvRet = varResult.pdispVal;
      break;
    case VT_UNKNOWN:
      *(LPUNKNOWN*)pvRet = varResult.punkVal;
      break;
    case VT_VARIANT:
      *(VARIANT*)pvRet = varResult;
      break;
    default:
      ::VariantClear(&varResult);
      AfxThrowOleException(E_INVALIDARG);
  }
}

void AFX_CDECL COleDispatchDriver::SetProperty(DISPID dwDispID, VARTYPE vtProp, ...) {
  va_list argList;
  va_start(argList, vtProp);
  BYTE rgbParams[2] = {(BYTE)vtProp, 0};
  // Assigning an object passes a reference to it, not the value of its default property, hence the
  // different flag.
  WORD wFlags = vtProp == VT_DISPATCH ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT;
  try {
    // The property value is the only variable argument, described by the one-byte list above. It
    // follows the same promotion rules as InvokeHelper().
    InvokeHelperV(dwDispID, wFlags, VT_EMPTY, NULL, rgbParams, argList);
  } catch (...) {
    va_end(argList);
    throw;
  }
  va_end(argList);
}

void COleDispatchDriver::GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const {
  // The cast is needed because InvokeHelper() isn't const. The NULL parameter list means a plain
  // get without index arguments.
  const_cast<COleDispatchDriver*>(this)->InvokeHelper(dwDispID, DISPATCH_PROPERTYGET, vtProp, pvProp, NULL);
}
