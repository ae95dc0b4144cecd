// COM identity of command targets, their IDispatch driven by dispatch maps,
// and interface maps.
#include "platform/framework/include/afxdisp.h"
#include "platform/framework/include/afxwin.h"

#include <vector>

// ---------------------------------------------------------------------------
// Empty maps of CCmdTarget: the end of every chain.

const AFX_DISPMAP* PASCAL CCmdTarget::GetThisDispatchMap() {
  // The single record here matches each test in IsEnd(), so a walk that reaches this map finds no
  // members in it.
  static const AFX_DISPMAP_ENTRY entries[] = {
      {NULL, DISPID_UNKNOWN, NULL, VT_EMPTY, 0, (AFX_PMSG)0, (AFX_PMSG)0, NULL, NULL, (size_t)-1}};
  // The NULL base function stops the loops in FindEntryByName() and FindEntry(); a class map
  // higher up the chain is reached through pfnGetBaseMap.
  static const AFX_DISPMAP map = {NULL, &entries[0]};
  return &map;
}
const AFX_DISPMAP* CCmdTarget::GetDispatchMap() const { return GetThisDispatchMap(); }

const AFX_INTERFACEMAP* PASCAL CCmdTarget::GetThisInterfaceMap() {
  // Interface entries end at the NULL piid, which is what the inner loop of GetInterface() tests
  // for. A map without this record would be read past its end.
  static const AFX_INTERFACEMAP_ENTRY entries[] = {{NULL, (size_t)-1}};
  static const AFX_INTERFACEMAP map = {NULL, &entries[0]};
  return &map;
}
const AFX_INTERFACEMAP* CCmdTarget::GetInterfaceMap() const { return GetThisInterfaceMap(); }

// GetInterface() asks this hook before it looks at its own maps, so an override can supply or
// replace an interface. NULL means that the normal lookup goes on.
LPUNKNOWN CCmdTarget::GetInterfaceHook(const void*) { return NULL; }

// ---------------------------------------------------------------------------
// The IDispatch every automation-enabled target shares. It has no data: the
// object's m_xDispatch holds only this class's vtable pointer, so the
// interface pointer is &m_xDispatch and the object lies at a fixed offset.

namespace {

// Each method finds its object through Target() and keeps nothing in this class. A data member
// added here would overlay whatever follows m_xDispatch inside CCmdTarget.
class CDispatchImpl : public IDispatch {
 public:
  // Turns the interface pointer back into its object by subtracting the offset of m_xDispatch. It
  // is valid only when this is the address of an m_xDispatch inside a CCmdTarget.
  CCmdTarget* Target() {
    return reinterpret_cast<CCmdTarget*>(reinterpret_cast<BYTE*>(this) - AFX_MEMBER_OFFSET(CCmdTarget, m_xDispatch));
  }
  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
    // The three IUnknown methods take the External route, so an aggregated target answers with the
    // identity and reference count of its outer object.
    return (HRESULT)Target()->ExternalQueryInterface(&riid, ppv);
  }
  STDMETHOD_(ULONG, AddRef)() override { return Target()->ExternalAddRef(); }
  STDMETHOD_(ULONG, Release)() override { return Target()->ExternalRelease(); }
  STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override {
    if (pctinfo == NULL) return E_POINTER;
    *pctinfo = 0;  // no type library is registered
    return S_OK;
  }
  STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo** ppTInfo) override {
    if (ppTInfo == NULL) return E_POINTER;
    *ppTInfo = NULL;
    // Clients get no type information and have to bind by name through GetIDsOfNames() or by known
    // ids.
    return E_NOTIMPL;
  }
  STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
  STDMETHOD(Invoke)
  (DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
   EXCEPINFO* pExcepInfo, UINT* puArgErr) override;
};

// Exists only so that its vtable pointer can be read. Calling a method on it would make Target()
// compute an address where no CCmdTarget lies.
CDispatchImpl g_dispatchImpl;

// Reads the first pointer-sized word of the object, where the vtable pointer is stored.
// EnableAutomation() copies it into targets, and FromIDispatch() compares against it.
void* DispatchVtbl() { return *reinterpret_cast<void**>(&g_dispatchImpl); }

// Effective id of entry nIndex of the map nLevel steps above the most
// derived: fixed ids as given, the others numbered by position.
DISPID EntryDispID(const AFX_DISPMAP_ENTRY* pEntry, int nIndex, int nLevel) {
  if (pEntry->lDispID != DISPID_UNKNOWN) return pEntry->lDispID;
  // The position goes in the low word and the level in the high word: the first entry of the most
  // derived map gets 1, and the third entry one map up gets 0x00010003. Adding 1 keeps the first
  // entry from getting 0, which is DISPID_VALUE. Reordering entries, or putting another map into
  // the chain, therefore changes these ids.
  return (DISPID)MAKELONG(nIndex + 1, nLevel);
}

// Entries end with a record whose name, functions and offset are all empty.
bool IsEnd(const AFX_DISPMAP_ENTRY* p) {
  // All six fields are compared because a real entry may leave several of them empty; a
  // default-value alias, for example, may have no name.
  return p->lpszName == NULL && p->pfn == NULL && p->pfnSet == NULL && p->flags == 0 && p->nPropOffset == (size_t)-1 &&
         p->lDispID == DISPID_UNKNOWN;
}

// The id travels with the entry because it depends on the position and level at which the entry
// was found, and the entry alone doesn't record those.
struct FoundEntry {
  const AFX_DISPMAP_ENTRY* pEntry;
  DISPID id;
};

// Walks from the most derived map towards the base, so a derived member hides a base member of the
// same name. Returns a NULL entry and DISPID_UNKNOWN when nothing matches.
FoundEntry FindEntryByName(const AFX_DISPMAP* pMap, LPCSTR lpszName) {
  for (int nLevel = 0; pMap != NULL; ++nLevel, pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : NULL) {
    for (int i = 0; !IsEnd(&pMap->lpEntries[i]); ++i) {
      const AFX_DISPMAP_ENTRY* pEntry = &pMap->lpEntries[i];
      // Default-value aliases only point at another member, so they must not answer to the name
      // they carry. Otherwise the alias could be returned in place of the real entry.
      if (pEntry->flags == afxDispDefValue || pEntry->lpszName == NULL) continue;
      // Automation names ignore case, and the invariant locale keeps the match independent of the
      // user's regional settings.
      if (::CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, pEntry->lpszName, -1, lpszName, -1) == CSTR_EQUAL)
        return FoundEntry{pEntry, EntryDispID(pEntry, i, nLevel)};
    }
  }
  return FoundEntry{NULL, DISPID_UNKNOWN};
}

// Reverse of the id numbering: it recomputes each entry's effective id with the same index and
// level that FindEntryByName() uses. The two walks must count alike, or ids handed out by
// GetIDsOfNames() would reach the wrong member.
const AFX_DISPMAP_ENTRY* FindEntry(const AFX_DISPMAP* pMap, DISPID id) {
  if (id != DISPID_VALUE) {
    // Linear walk using the end marker.
    for (int nLevel = 0; pMap != NULL; ++nLevel, pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : NULL) {
      for (int i = 0; !IsEnd(&pMap->lpEntries[i]); ++i) {
        const AFX_DISPMAP_ENTRY* pEntry = &pMap->lpEntries[i];
        if (pEntry->flags == afxDispDefValue) continue;
        if (EntryDispID(pEntry, i, nLevel) == id) return pEntry;
      }
    }
    return NULL;
  }
  // The value: the first DISP_DEFVALUE alias found from the most derived
  // map, or an entry given the id DISPID_VALUE itself.
  for (const AFX_DISPMAP* p = pMap; p != NULL; p = p->pfnGetBaseMap ? p->pfnGetBaseMap() : NULL) {
    for (int i = 0; !IsEnd(&p->lpEntries[i]); ++i) {
      const AFX_DISPMAP_ENTRY* pEntry = &p->lpEntries[i];
      if (pEntry->flags != afxDispDefValue) {
        if (pEntry->lDispID == DISPID_VALUE) return pEntry;
        continue;
      }
      // The lookup restarts at pMap, not p, so an alias declared in a base class resolves to a
      // derived class's member of that name if there is one.
      if (pEntry->lpszName != NULL) return FindEntryByName(pMap, pEntry->lpszName).pEntry;
      // The test against DISPID_VALUE prevents endless recursion, because the nested call then
      // takes the linear branch above.
      if (pEntry->lDispID != DISPID_VALUE) return FindEntry(pMap, pEntry->lDispID);
    }
  }
  return NULL;
}

CString AnsiFromOle(LPCOLESTR psz) { return psz != NULL ? CString((LPCWSTR)psz) : CString(); }

// Prepares one argument for parameter type bParam (VTS_ byte).
HRESULT PrepareArg(BYTE bParam, VARIANT* pSrc, AFX_DISPARG* pDst, CString* pAnsi) {
  ::VariantInit(&pDst->var);
  pDst->p = NULL;
  // A parameter byte holds a VARTYPE plus the VT_MFCBYREF flag; removing the flag leaves the type
  // to compare or convert to.
  VARTYPE vtBase = (VARTYPE)(bParam & ~VT_MFCBYREF);
  if (bParam & VT_MFCBYREF) {
    if (vtBase == VT_VARIANT) {
      // VARIANT parameters are passed by address without conversion. One level of reference is
      // removed, so the member sees the inner VARIANT rather than a wrapper around it.
      pDst->p = pSrc->vt == (VT_BYREF | VT_VARIANT) ? pSrc->pvarVal : pSrc;
      return S_OK;
    }
    // By-reference arguments must match the type exactly. A converted copy would receive what the
    // member writes, and the caller's variable would stay unchanged.
    if (pSrc->vt == (VT_BYREF | vtBase)) {
      pDst->p = pSrc->byref;
      return S_OK;
    }
    if (pSrc->vt == (VT_BYREF | VT_VARIANT) && pSrc->pvarVal != NULL && pSrc->pvarVal->vt == vtBase) {
      pDst->p = &pSrc->pvarVal->byref;  // the value field of the referenced VARIANT
      return S_OK;
    }
    return DISP_E_TYPEMISMATCH;
  }
  if (vtBase == VT_VARIANT) {
    pDst->p = pSrc->vt == (VT_BYREF | VT_VARIANT) ? pSrc->pvarVal : pSrc;
    return S_OK;
  }
  VARIANT varInd;
  ::VariantInit(&varInd);
  // Copies the value out of any by-reference argument first, so the conversion works on a plain
  // value and the caller's VARIANT isn't altered.
  HRESULT hr = ::VariantCopyInd(&varInd, pSrc);
  if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
  hr = ::VariantChangeType(&pDst->var, &varInd, 0, vtBase);
  ::VariantClear(&varInd);
  if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
  if (vtBase == VT_BSTR) {
    *pAnsi = AnsiFromOle(pDst->var.bstrVal);
    // The pointer refers to the buffer of *pAnsi, so that string must live, unmodified, until the
    // member has returned. Invoke() keeps it in its ansi vector for this reason.
    pDst->p = (void*)(LPCTSTR)*pAnsi;
  }
  return S_OK;
}

// Address of a plain property's member variable.
BYTE* PropAddress(CCmdTarget* pTarget, const AFX_DISPMAP_ENTRY* pEntry) {
  return reinterpret_cast<BYTE*>(pTarget) + pEntry->nPropOffset;
}

// Reads the member variable straight from the object; the entry's vt must describe its real C++
// type, since the casts aren't checked. Strings and object pointers are returned as new
// allocations or references that the receiver of pResult must release.
HRESULT GetPlainProperty(CCmdTarget* pTarget, const AFX_DISPMAP_ENTRY* pEntry, VARIANT* pResult) {
  BYTE* p = PropAddress(pTarget, pEntry);
  pResult->vt = pEntry->vt;
  switch (pEntry->vt) {
    case VT_I2:
      pResult->iVal = *(short*)p;
      break;
    case VT_I4:
      pResult->lVal = *(long*)p;
      break;
    case VT_UI1:
      pResult->bVal = *(BYTE*)p;
      break;
    case VT_R4:
      pResult->fltVal = *(float*)p;
      break;
    case VT_R8:
      pResult->dblVal = *(double*)p;
      break;
    case VT_DATE:
      pResult->date = *(DATE*)p;
      break;
    case VT_CY:
      pResult->cyVal = *(CY*)p;
      break;
    case VT_ERROR:
      pResult->scode = *(SCODE*)p;
      break;
    case VT_BOOL:
      // The member is a BOOL but automation uses a 16-bit VARIANT_BOOL whose true value is -1, so
      // a member holding 1 comes back as VARIANT_TRUE.
      pResult->boolVal = *(BOOL*)p ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case VT_BSTR:
      pResult->bstrVal = ((CString*)p)->AllocSysString();
      break;
    case VT_VARIANT:
      // VariantCopy() clears its destination first, so the type set above must be reset before it
      // could be taken for real contents.
      pResult->vt = VT_EMPTY;
      return ::VariantCopy(pResult, (VARIANT*)p);
    case VT_DISPATCH:
    case VT_UNKNOWN:
      pResult->punkVal = *(LPUNKNOWN*)p;
      if (pResult->punkVal != NULL) pResult->punkVal->AddRef();
      break;
    default:
      // Undoes the type set before the switch, so that the later VariantClear() finds an empty
      // VARIANT and not a type without a value.
      pResult->vt = VT_EMPTY;
      return DISP_E_TYPEMISMATCH;
  }
  return S_OK;
}

// Expects an argument already coerced by PrepareArg() to the entry's own type: most types are in
// pArg->var, but strings and VARIANTs are reached through pArg->p.
HRESULT SetPlainProperty(CCmdTarget* pTarget, const AFX_DISPMAP_ENTRY* pEntry, AFX_DISPARG* pArg) {
  BYTE* p = PropAddress(pTarget, pEntry);
  VARIANT& v = pArg->var;
  switch (pEntry->vt) {
    case VT_I2:
      *(short*)p = v.iVal;
      break;
    case VT_I4:
      *(long*)p = v.lVal;
      break;
    case VT_UI1:
      *(BYTE*)p = v.bVal;
      break;
    case VT_R4:
      *(float*)p = v.fltVal;
      break;
    case VT_R8:
      *(double*)p = v.dblVal;
      break;
    case VT_DATE:
      *(DATE*)p = v.date;
      break;
    case VT_CY:
      *(CY*)p = v.cyVal;
      break;
    case VT_ERROR:
      *(SCODE*)p = v.scode;
      break;
    case VT_BOOL:
      *(BOOL*)p = v.boolVal != VARIANT_FALSE;
      break;
    case VT_BSTR:
      *(CString*)p = (LPCTSTR)pArg->p;
      break;
    case VT_VARIANT:
      return ::VariantCopy((VARIANT*)p, (VARIANT*)pArg->p);
    case VT_DISPATCH:
    case VT_UNKNOWN: {
      // The new pointer is referenced before the old one is released. If both are the same object
      // and the property holds its last reference, the other order would destroy it. The extra
      // reference is needed because Invoke() clears the argument afterwards.
      LPUNKNOWN pOld = *(LPUNKNOWN*)p;
      *(LPUNKNOWN*)p = v.punkVal;
      if (v.punkVal != NULL) v.punkVal->AddRef();
      if (pOld != NULL) pOld->Release();
      break;
    }
    default:
      return DISP_E_TYPEMISMATCH;
  }
  return S_OK;
}

void FillExcepInfo(EXCEPINFO* pInfo, WORD wCode, SCODE sc, LPCTSTR lpszDescription, LPCTSTR lpszSource,
                   LPCTSTR lpszHelpFile, DWORD dwHelpContext) {
  // Clients may pass no EXCEPINFO; they then get only the DISP_E_EXCEPTION code from Invoke().
  if (pInfo == NULL) return;
  memset(pInfo, 0, sizeof(*pInfo));
  pInfo->wCode = wCode;
  // EXCEPINFO carries either wCode or scode, so a nonzero wCode forces scode to 0.
  pInfo->scode = wCode != 0 ? 0 : sc;
  CString strSource = lpszSource != NULL && *lpszSource ? CString(lpszSource) : CString(AfxGetAppName());
  // The strings allocated here belong to whoever receives the EXCEPINFO, who must free them with
  // SysFreeString().
  pInfo->bstrSource = strSource.AllocSysString();
  if (lpszDescription != NULL && *lpszDescription) pInfo->bstrDescription = CString(lpszDescription).AllocSysString();
  if (lpszHelpFile != NULL && *lpszHelpFile) pInfo->bstrHelpFile = CString(lpszHelpFile).AllocSysString();
  pInfo->dwHelpContext = dwHelpContext;
}

}  // namespace

STDMETHODIMP CDispatchImpl::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if (rgszNames == NULL || rgDispId == NULL) return E_POINTER;
  if (cNames == 0) return E_INVALIDARG;
  // Every slot gets a defined value before the lookup, so a failed name can be told from a
  // resolved one.
  for (UINT i = 0; i < cNames; ++i) rgDispId[i] = DISPID_UNKNOWN;
  CString strName = AnsiFromOle(rgszNames[0]);
  FoundEntry found = FindEntryByName(Target()->GetDispatchMap(), strName);
  if (found.pEntry == NULL) return DISP_E_UNKNOWNNAME;
  // Stored before the argument names are rejected: for two names with a known member first, the
  // caller gets that id, DISPID_UNKNOWN in the second slot, and DISP_E_UNKNOWNNAME.
  rgDispId[0] = found.id;
  // Members take no argument names.
  return cNames > 1 ? DISP_E_UNKNOWNNAME : S_OK;
}

// Finds the entry, works out the parameter types, coerces the arguments, calls the thunk or
// touches the member variable, then cleans up. The result is built in a local VARIANT and handed
// over only on success. C++ exceptions from the call become HRESULTs, because they must not cross
// the COM boundary.
STDMETHODIMP CDispatchImpl::Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if (pDispParams == NULL) return E_POINTER;
  if (pDispParams->cArgs > 0 && pDispParams->rgvarg == NULL) return E_POINTER;
  if (pDispParams->cNamedArgs > pDispParams->cArgs) return E_INVALIDARG;
  CCmdTarget* pTarget = Target();
  const AFX_DISPMAP_ENTRY* pEntry = FindEntry(pTarget->GetDispatchMap(), dispIdMember);
  if (pEntry == NULL) return DISP_E_MEMBERNOTFOUND;
  if (pVarResult != NULL) ::VariantInit(pVarResult);

  const bool bPut = (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
  // Method call and property get are treated alike, since some clients can't tell the two apart in
  // their syntax and send both flags. A function can thus be reached with DISPATCH_PROPERTYGET.
  const bool bGet = (wFlags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) != 0;
  // The only named argument understood is the value of a property put.
  UINT cNamed = pDispParams->cNamedArgs;
  if (cNamed > 0) {
    if (!bPut || cNamed != 1 || pDispParams->rgdispidNamedArgs == NULL ||
        pDispParams->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
      return DISP_E_NONAMEDARGS;
  }
  const UINT cArgs = pDispParams->cArgs;

  // What to call: the parameter types, thunk and member.
  const bool bFunction = pEntry->flags == afxDispFunction;
  // A property put is handled like a call with one parameter of the property's type, so it goes
  // through the same coercion as method arguments.
  char szPutParam[2] = {(char)pEntry->vt, 0};
  LPCSTR lpszParams;
  AFX_DISPTHUNK pfnThunk = NULL;
  AFX_PMSG pfn = (AFX_PMSG)0;
  bool bSetProperty = false;
  if (bFunction) {
    if (!bGet) return DISP_E_MEMBERNOTFOUND;
    lpszParams = pEntry->lpszParams != NULL ? pEntry->lpszParams : "";
    pfnThunk = pEntry->pfnThunk;
    pfn = pEntry->pfn;
  } else if (bPut) {
    // Properties take no index arguments here: a put has exactly the new value, and a get has
    // nothing.
    if (cArgs != 1) return DISP_E_BADPARAMCOUNT;
    lpszParams = szPutParam;
    bSetProperty = true;
  } else if (bGet) {
    if (cArgs != 0) return DISP_E_BADPARAMCOUNT;
    lpszParams = "";
  } else {
    return DISP_E_MEMBERNOTFOUND;
  }
  // The parameter list is a zero-terminated string with one byte per parameter, so its length is
  // the parameter count.
  const UINT nParams = (UINT)strlen(lpszParams);
  if (nParams != cArgs) return DISP_E_BADPARAMCOUNT;

  // Coerce the arguments (rgvarg holds them last first).
  std::vector<AFX_DISPARG> args(nParams + 1);
  // Holds the converted strings that args[].p points to, and so must outlive the call below. The
  // extra element keeps both vectors non-empty when there are no parameters.
  std::vector<CString> ansi(nParams + 1);
  HRESULT hr = S_OK;
  UINT nPrepared = 0;
  for (; nPrepared < nParams; ++nPrepared) {
    // With three arguments, parameter 0 is read from rgvarg[2] and parameter 2 from rgvarg[0].
    UINT nArg = cArgs - 1 - nPrepared;
    hr = PrepareArg((BYTE)lpszParams[nPrepared], &pDispParams->rgvarg[nArg], &args[nPrepared], &ansi[nPrepared]);
    if (FAILED(hr)) {
      // The index reported is the position in rgvarg, not the parameter number, as IDispatch
      // requires.
      if (puArgErr != NULL) *puArgErr = nArg;
      break;
    }
  }

  VARIANT varResult;
  ::VariantInit(&varResult);
  if (SUCCEEDED(hr)) {
    // Lets the called member see whether the client wants a result; it is put back to TRUE after
    // the call, also when the call threw.
    pTarget->m_bResultExpected = pVarResult != NULL;
    try {
      if (bFunction) {
        pfnThunk(pTarget, pfn, args.data(), pEntry->vt, &varResult);
      } else if (bSetProperty) {
        // For a property stored in a member variable, the set thunk is an optional notification
        // that runs after the new value is in place and gets no arguments. For the other kind, the
        // thunk itself receives the value.
        if (pEntry->flags == afxDispProperty) {
          hr = SetPlainProperty(pTarget, pEntry, &args[0]);
          if (SUCCEEDED(hr) && pEntry->pfnSetThunk != NULL)
            pEntry->pfnSetThunk(pTarget, pEntry->pfnSet, NULL, VT_EMPTY, &varResult);
        } else {
          pEntry->pfnSetThunk(pTarget, pEntry->pfnSet, args.data(), VT_EMPTY, &varResult);
        }
      } else {
        if (pEntry->flags == afxDispProperty)
          hr = GetPlainProperty(pTarget, pEntry, &varResult);
        else
          pEntry->pfnThunk(pTarget, pEntry->pfn, NULL, pEntry->vt, &varResult);
      }
    } catch (COleDispatchException* e) {
      FillExcepInfo(pExcepInfo, e->m_wCode, e->m_scError, e->m_strDescription, e->m_strSource, e->m_strHelpFile,
                    e->m_dwHelpContext);
      // The exception's strings were copied into the EXCEPINFO just before; after Delete() they
      // may no longer be read.
      e->Delete();
      hr = DISP_E_EXCEPTION;
    } catch (COleException* e) {
      // A plain OLE exception is returned as its own HRESULT without an EXCEPINFO. This is how
      // GetNotSupported() and SetNotSupported() reach the client as DISP_E_MEMBERNOTFOUND.
      hr = e->m_sc;
      e->Delete();
    } catch (CException* e) {
      FillExcepInfo(pExcepInfo, 0, COleException::Process(e), NULL, NULL, NULL, 0);
      e->Delete();
      hr = DISP_E_EXCEPTION;
    } catch (...) {
      FillExcepInfo(pExcepInfo, 0, E_UNEXPECTED, NULL, NULL, NULL, 0);
      hr = DISP_E_EXCEPTION;
    }
    pTarget->m_bResultExpected = TRUE;
  }
  // Releases what coercion allocated. nPrepared stops at the argument that failed, so only
  // finished ones are cleared; those passed by address have an empty var.
  for (UINT i = 0; i < nPrepared && i < nParams; ++i) ::VariantClear(&args[i].var);
  if (SUCCEEDED(hr) && pVarResult != NULL)
    *pVarResult = varResult;  // ownership moves to the caller
  else
    ::VariantClear(&varResult);
  return hr;
}

// ---------------------------------------------------------------------------
// Results of dispatch thunks

void AFXAPI AfxDispSetResult(VARIANT* pResult, VARTYPE vt, long lValue) {
  // Converts an integral return value to the member's declared type. The narrowing cases keep the
  // low bits: 300 as VT_UI1 becomes 44.
  switch (vt) {
    case VT_EMPTY:
      return;
    case VT_BOOL:
      pResult->boolVal = lValue ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case VT_I2:
      pResult->iVal = (short)lValue;
      break;
    case VT_UI1:
      pResult->bVal = (BYTE)lValue;
      break;
    case VT_ERROR:
      pResult->scode = (SCODE)lValue;
      break;
    case VT_R4:
      pResult->fltVal = (float)lValue;
      break;
    case VT_R8:
      pResult->dblVal = (double)lValue;
      break;
    case VT_DATE:
      pResult->date = (double)lValue;
      break;
    case VT_VARIANT:
      // VT_VARIANT describes no value of its own here, so the result is tagged with the type
      // actually stored; the default branch does the same.
      vt = VT_I4;
      pResult->lVal = lValue;
      break;
    default:
      vt = VT_I4;
      pResult->lVal = lValue;
      break;
  }
  pResult->vt = vt;
}

// Counterpart for floating-point returns. Integral types are truncated towards zero before being
// passed on, so 2.9 as VT_I2 gives 2; types not listed come back as VT_R8.
void AFXAPI AfxDispSetResultDouble(VARIANT* pResult, VARTYPE vt, double dValue) {
  switch (vt) {
    case VT_EMPTY:
      return;
    case VT_R4:
      pResult->fltVal = (float)dValue;
      break;
    case VT_DATE:
      pResult->date = dValue;
      break;
    case VT_I2:
    case VT_I4:
    case VT_BOOL:
    case VT_UI1:
      AfxDispSetResult(pResult, vt, (long)dValue);
      return;
    default:
      vt = VT_R8;
      pResult->dblVal = dValue;
      break;
  }
  pResult->vt = vt;
}

// ---------------------------------------------------------------------------
// CCmdTarget's COM identity

void CCmdTarget::EnableAutomation() { m_xDispatch.m_vtbl = DispatchVtbl(); }

// Returns NULL until EnableAutomation() has filled in the vtable pointer. Without bAddRef the
// pointer is borrowed and must not be released by the caller.
LPDISPATCH CCmdTarget::GetIDispatch(BOOL bAddRef) {
  if (m_xDispatch.m_vtbl == NULL) return NULL;
  LPDISPATCH lpDispatch = reinterpret_cast<LPDISPATCH>(&m_xDispatch);
  if (bAddRef) lpDispatch->AddRef();
  return lpDispatch;
}

CCmdTarget* PASCAL CCmdTarget::FromIDispatch(LPDISPATCH lpDispatch) {
  // The vtable pointer identifies interfaces implemented by this class. Any other IDispatch, such
  // as a proxy for an object in another process, gives NULL. The returned target isn't referenced.
  if (lpDispatch == NULL || *reinterpret_cast<void**>(lpDispatch) != DispatchVtbl()) return NULL;
  return static_cast<CDispatchImpl*>(lpDispatch)->Target();
}

DWORD CCmdTarget::InternalAddRef() { return (DWORD)::InterlockedIncrement(&m_dwRef); }

DWORD CCmdTarget::InternalRelease() {
  // A count already at zero isn't decremented, so OnFinalRelease() isn't entered again from here.
  if (m_dwRef == 0) return 0;
  LONG lResult = ::InterlockedDecrement(&m_dwRef);
  if (lResult == 0) OnFinalRelease();
  // Returns the local copy because OnFinalRelease() may have deleted this object, after which
  // m_dwRef can't be read.
  return (DWORD)lResult;
}

// Looks in the hook, then the built-in IDispatch, then the interface maps from the most derived
// class up. The pointer returned has no reference added; InternalQueryInterface() does that.
LPUNKNOWN CCmdTarget::GetInterface(const void* iid) {
  REFIID riid = *static_cast<const IID*>(iid);
  LPUNKNOWN lpUnk = GetInterfaceHook(iid);
  if (lpUnk != NULL) return lpUnk;
  const bool bUnknown = riid == IID_IUnknown;
  if (riid == IID_IDispatch && m_xDispatch.m_vtbl != NULL) return reinterpret_cast<LPUNKNOWN>(&m_xDispatch);
  for (const AFX_INTERFACEMAP* pMap = GetInterfaceMap(); pMap != NULL;
       pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : NULL) {
    for (const AFX_INTERFACEMAP_ENTRY* pEntry = pMap->pEntry; pEntry->piid != NULL; ++pEntry) {
      // Every COM interface begins with the IUnknown methods, so a request for IUnknown accepts
      // the first entry whose part has a vtable.
      if (!bUnknown && *static_cast<const IID*>(pEntry->piid) != riid) continue;
      BYTE* pPart = reinterpret_cast<BYTE*>(this) + pEntry->nOffset;
      if (*reinterpret_cast<void**>(pPart) == NULL) continue;  // the IDispatch of a target without automation
      return reinterpret_cast<LPUNKNOWN>(pPart);
    }
  }
  // A target with no usable interface part can still be identified by its IDispatch once
  // automation is enabled.
  if (bUnknown && m_xDispatch.m_vtbl != NULL) return reinterpret_cast<LPUNKNOWN>(&m_xDispatch);
  return NULL;
}

DWORD CCmdTarget::InternalQueryInterface(const void* iid, LPVOID* ppvObj) {
  if (ppvObj == NULL) return (DWORD)E_POINTER;
  LPUNKNOWN lpUnk = GetInterface(iid);
  *ppvObj = lpUnk;
  if (lpUnk == NULL) return (DWORD)E_NOINTERFACE;
  // The reference is counted on this target even when GetInterfaceHook() supplied the pointer, so
  // releasing such a pointer has to end up in this target's count.
  InternalAddRef();
  return S_OK;
}

// The External methods are what interface parts call: they defer to the outer object when
// aggregated. The Internal ones work on this target's own count and maps.
DWORD CCmdTarget::ExternalAddRef() { return m_pOuterUnknown != NULL ? m_pOuterUnknown->AddRef() : InternalAddRef(); }

DWORD CCmdTarget::ExternalRelease() { return m_pOuterUnknown != NULL ? m_pOuterUnknown->Release() : InternalRelease(); }

DWORD CCmdTarget::ExternalQueryInterface(const void* iid, LPVOID* ppvObj) {
  if (m_pOuterUnknown != NULL) return (DWORD)m_pOuterUnknown->QueryInterface(*static_cast<const IID*>(iid), ppvObj);
  return InternalQueryInterface(iid, ppvObj);
}

LPUNKNOWN CCmdTarget::GetControllingUnknown() {
  // The result is borrowed: neither branch adds a reference. It is NULL if the target isn't
  // aggregated and offers no interface.
  return m_pOuterUnknown != NULL ? m_pOuterUnknown : GetInterface(&IID_IUnknown);
}

void CCmdTarget::OnFinalRelease() {
  // A document opened for a client closes with its frames; anything else
  // simply goes.
  if (IsKindOf(RUNTIME_CLASS(CDocument))) {
    static_cast<CDocument*>(this)->OnCloseDocument();
    return;
  }
  // Requires a target allocated with new. One that lives on the stack or inside another object
  // must override this method or never let its count drop to zero.
  delete this;
}

void CCmdTarget::GetNotSupported() { AfxThrowOleException(DISP_E_MEMBERNOTFOUND); }
void CCmdTarget::SetNotSupported() { AfxThrowOleException(DISP_E_MEMBERNOTFOUND); }
