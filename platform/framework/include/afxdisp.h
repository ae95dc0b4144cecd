// Automation and COM plumbing: dispatch maps, interface maps, the dispatch
// driver of automation clients, class factories, application locks, the
// running object table and ActiveX control hosting.
//
// A CCmdTarget becomes an automation object with EnableAutomation(): its
// IDispatch then answers the names and ids of its class's dispatch map.
// Interface maps add further COM interfaces implemented by nested classes
// (BEGIN_INTERFACE_PART ... END_INTERFACE_PART); METHOD_PROLOGUE gives the
// nested class's methods the outer object as pThis.
#pragma once

#include "platform/framework/include/fwdefs.h"
#include "platform/framework/include/afxobj.h"
#include "platform/framework/include/afxstr.h"
#include "platform/framework/include/afxexcept.h"
#include "platform/framework/include/afxvariant.h"
#include "platform/framework/include/afxmsg.h"
#include <ole2.h>
#include <oleauto.h>
#include <utility>
#include <type_traits>

class CDocTemplate;
class CWnd;

// ---------------------------------------------------------------------------
// Parameter strings of dispatch map entries and of InvokeHelper: one byte per
// parameter, the VARTYPE; 0x40 added marks a by-reference parameter.
#define VTS_NONE ""
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R4 "\x04"
#define VTS_R8 "\x05"
#define VTS_CY "\x06"
#define VTS_DATE "\x07"
#define VTS_BSTR "\x08"  // LPCTSTR in the C++ signature
#define VTS_DISPATCH "\x09"
#define VTS_SCODE "\x0A"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C"  // const VARIANT*
#define VTS_UNKNOWN "\x0D"
#define VTS_UI1 "\x11"
#define VTS_PI2 "\x42"
#define VTS_PI4 "\x43"
#define VTS_PR4 "\x44"
#define VTS_PR8 "\x45"
#define VTS_PDATE "\x47"
#define VTS_PBSTR "\x48"  // BSTR*
#define VTS_PDISPATCH "\x49"
#define VTS_PSCODE "\x4A"
#define VTS_PBOOL "\x4B"  // VARIANT_BOOL*
#define VTS_PVARIANT "\x4C"
#define VTS_PUNKNOWN "\x4D"
#define VTS_PUI1 "\x51"
#define VTS_COLOR VTS_I4
#define VTS_HANDLE VTS_I4
#define VT_MFCBYREF 0x40

// ---------------------------------------------------------------------------
// Dispatch maps

// One argument prepared for a call: the value coerced to the parameter's
// type, and p: the ANSI text of a VTS_BSTR parameter, the caller's storage
// of a by-reference parameter, the VARIANT of a VTS_VARIANT parameter.
struct AFX_DISPARG {
  VARIANT var;
  void* p;
};
// Calls one member of a dispatch entry with arguments already coerced to
// the entry's parameter types; the result is stored as vtResult.
typedef void (*AFX_DISPTHUNK)(CCmdTarget* pTarget, AFX_PMSG pfn, AFX_DISPARG* pArgs, VARTYPE vtResult,
                              VARIANT* pResult);

enum AFX_DISPMAP_FLAGS {
  afxDispFunction = 0,    // method (pfn, lpszParams, vt = result type)
  afxDispProperty = 1,    // member variable at nPropOffset (vt = its type), pfnSet notified after a set
  afxDispPropertyEx = 2,  // get function pfn, set function pfnSet
  afxDispDefValue = 3,    // DISPID_VALUE alias of the entry named lpszName
};

struct AFX_DISPMAP_ENTRY {
  LPCTSTR lpszName;           // external name
  long lDispID;               // DISPID_UNKNOWN: numbered by position
  LPCSTR lpszParams;          // VTS_ string of a method
  WORD vt;                    // result type of a method, type of a property
  WORD flags;                 // AFX_DISPMAP_FLAGS
  AFX_PMSG pfn;               // method, or property get function
  AFX_PMSG pfnSet;            // property set function or notification
  AFX_DISPTHUNK pfnThunk;     // caller of pfn
  AFX_DISPTHUNK pfnSetThunk;  // caller of pfnSet
  size_t nPropOffset;         // member variable of a plain property
};

struct AFX_DISPMAP {
  const AFX_DISPMAP*(PASCAL* pfnGetBaseMap)();
  const AFX_DISPMAP_ENTRY* lpEntries;
};

// Converts one coerced argument VARIANT to the C++ parameter type.
template <class T, class Enable = void>
struct AfxDispArg;
template <>
struct AfxDispArg<short> {
  static short Get(AFX_DISPARG& a) {
    VARIANT& v = a.var;
    (void)v;
    return v.iVal;
  }
};
template <>
struct AfxDispArg<unsigned char> {
  static unsigned char Get(AFX_DISPARG& a) {
    VARIANT& v = a.var;
    (void)v;
    return v.bVal;
  }
};
template <>
struct AfxDispArg<int> {  // BOOL, or a long held in an int
  static int Get(AFX_DISPARG& a) {
    VARIANT& v = a.var;
    (void)v;
    if (v.vt == VT_BOOL) return v.boolVal != VARIANT_FALSE ? TRUE : FALSE;
    if (v.vt == VT_I2) return v.iVal;
    return (int)v.lVal;
  }
};
template <>
struct AfxDispArg<long> {
  static long Get(AFX_DISPARG& a) {
    VARIANT& v = a.var;
    (void)v;
    if (v.vt == VT_BOOL) return v.boolVal != VARIANT_FALSE ? TRUE : FALSE;
    if (v.vt == VT_I2) return v.iVal;
    return v.lVal;
  }
};
template <>
struct AfxDispArg<unsigned long> {
  static unsigned long Get(AFX_DISPARG& a) {
    VARIANT& v = a.var;
    (void)v;
    return (unsigned long)v.lVal;
  }
};
template <>
struct AfxDispArg<float> {
  static float Get(AFX_DISPARG& a) {
    VARIANT& v = a.var;
    (void)v;
    return v.fltVal;
  }
};
template <>
struct AfxDispArg<double> {  // also DATE
  static double Get(AFX_DISPARG& a) {
    VARIANT& v = a.var;
    (void)v;
    return v.vt == VT_DATE ? v.date : v.dblVal;
  }
};
template <>
struct AfxDispArg<CY> {
  static CY Get(AFX_DISPARG& a) {
    VARIANT& v = a.var;
    (void)v;
    return v.cyVal;
  }
};
template <>
struct AfxDispArg<LPCSTR> {
  static LPCSTR Get(AFX_DISPARG& a) { return a.p != NULL ? (LPCSTR)a.p : ""; }
};
template <>
struct AfxDispArg<BSTR> {
  static BSTR Get(AFX_DISPARG& a) {
    VARIANT& v = a.var;
    (void)v;
    return v.bstrVal;
  }
};
template <>
struct AfxDispArg<const VARIANT*> {
  static const VARIANT* Get(AFX_DISPARG& a) {
    VARIANT& v = a.var;
    (void)v;
    return (const VARIANT*)a.p;
  }
};
template <>
struct AfxDispArg<VARIANT*> {
  static VARIANT* Get(AFX_DISPARG& a) {
    VARIANT& v = a.var;
    (void)v;
    return (VARIANT*)a.p;
  }
};
template <>
struct AfxDispArg<const VARIANT&> {
  static const VARIANT& Get(AFX_DISPARG& a) {
    VARIANT& v = a.var;
    (void)v;
    return *(const VARIANT*)a.p;
  }
};
template <>
struct AfxDispArg<IUnknown*> {
  static IUnknown* Get(AFX_DISPARG& a) {
    VARIANT& v = a.var;
    (void)v;
    return v.punkVal;
  }
};
template <>
struct AfxDispArg<IDispatch*> {
  static IDispatch* Get(AFX_DISPARG& a) {
    VARIANT& v = a.var;
    (void)v;
    return v.pdispVal;
  }
};
// By-reference parameters: the pointer into the caller's storage.
template <class T>
struct AfxDispArg<
    T*, typename std::enable_if<!std::is_same<T, VARIANT>::value && !std::is_same<T, const VARIANT>::value &&
                                !std::is_same<T, const char>::value && !std::is_same<T, OLECHAR>::value &&
                                !std::is_same<T, IUnknown>::value && !std::is_same<T, IDispatch>::value>::type> {
  static T* Get(AFX_DISPARG& a) {
    VARIANT& v = a.var;
    (void)v;
    return (T*)a.p;
  }
};

// Stores a C++ result in a VARIANT of the entry's result type.
FW_API void AFXAPI AfxDispSetResult(VARIANT* pResult, VARTYPE vt, long lValue);
FW_API void AFXAPI AfxDispSetResultDouble(VARIANT* pResult, VARTYPE vt, double dValue);
template <class R>
inline void AfxDispStoreResult(VARIANT* pResult, VARTYPE vt, R r) {
  if (std::is_floating_point<R>::value)
    AfxDispSetResultDouble(pResult, vt, (double)r);
  else
    AfxDispSetResult(pResult, vt, (long)r);
}
// A returned BSTR, interface or VARIANT passes its ownership to the caller.
template <>
inline void AfxDispStoreResult<BSTR>(VARIANT* pResult, VARTYPE, BSTR r) {
  pResult->vt = VT_BSTR;
  pResult->bstrVal = r;
}
template <>
inline void AfxDispStoreResult<IDispatch*>(VARIANT* pResult, VARTYPE, IDispatch* r) {
  pResult->vt = VT_DISPATCH;
  pResult->pdispVal = r;
}
template <>
inline void AfxDispStoreResult<IUnknown*>(VARIANT* pResult, VARTYPE, IUnknown* r) {
  pResult->vt = VT_UNKNOWN;
  pResult->punkVal = r;
}
template <>
inline void AfxDispStoreResult<VARIANT>(VARIANT* pResult, VARTYPE, VARIANT r) {
  *pResult = r;  // moved: the method's VARIANT is not cleared
}
template <>
inline void AfxDispStoreResult<CY>(VARIANT* pResult, VARTYPE, CY r) {
  pResult->vt = VT_CY;
  pResult->cyVal = r;
}

template <class F>
struct AfxDispThunk;
template <class R, class C, class... A>
struct AfxDispThunk<R (C::*)(A...)> {
  typedef R (CCmdTarget::*PFN)(A...);
  template <size_t... I>
  static R CallWith(CCmdTarget* p, PFN fn, AFX_DISPARG* pArgs, std::index_sequence<I...>) {
    (void)pArgs;
    return (p->*fn)(AfxDispArg<A>::Get(pArgs[I])...);
  }
  static void Call(CCmdTarget* p, AFX_PMSG pfn, AFX_DISPARG* pArgs, VARTYPE vtResult, VARIANT* pResult) {
    PFN fn = reinterpret_cast<PFN>(pfn);
    CallAndStore(p, fn, pArgs, vtResult, pResult, std::is_void<R>());
  }
  static void CallAndStore(CCmdTarget* p, PFN fn, AFX_DISPARG* pArgs, VARTYPE, VARIANT*, std::true_type) {
    CallWith(p, fn, pArgs, std::index_sequence_for<A...>());
  }
  static void CallAndStore(CCmdTarget* p, PFN fn, AFX_DISPARG* pArgs, VARTYPE vtResult, VARIANT* pResult,
                           std::false_type) {
    AfxDispStoreResult<typename std::remove_cv<R>::type>(pResult, vtResult,
                                                         CallWith(p, fn, pArgs, std::index_sequence_for<A...>()));
  }
};

// Member pointer converted to the stored type (checked against ThisClass).
#define AFX_DISP_PMSG(memberFxn) \
  reinterpret_cast<AFX_PMSG>(    \
      static_cast<typename AfxDispBasePmf<decltype(&ThisClass::memberFxn)>::type>(&ThisClass::memberFxn))
#define AFX_DISP_THUNK(memberFxn) (&AfxDispThunk<decltype(&ThisClass::memberFxn)>::Call)

template <class F>
struct AfxDispBasePmf;
template <class R, class C, class... A>
struct AfxDispBasePmf<R (C::*)(A...)> {
  typedef R (CCmdTarget::*type)(A...);
};

// Byte offset of a member of theClass (valid for the single-inheritance
// classes the maps describe).
#define AFX_MEMBER_OFFSET(theClass, member) \
  ((size_t)(reinterpret_cast<const volatile char*>(&reinterpret_cast<theClass*>(0x1000)->member)) - 0x1000)

#define DECLARE_DISPATCH_MAP()                           \
 protected:                                              \
  static const AFX_DISPMAP* PASCAL GetThisDispatchMap(); \
  virtual const AFX_DISPMAP* GetDispatchMap() const;

#define BEGIN_DISPATCH_MAP(theClass, baseClass)                                        \
  const AFX_DISPMAP* theClass::GetDispatchMap() const { return GetThisDispatchMap(); } \
  const AFX_DISPMAP* PASCAL theClass::GetThisDispatchMap() {                           \
    typedef theClass ThisClass;                                                        \
    typedef baseClass TheDispBaseClass;                                                \
    static const AFX_DISPMAP_ENTRY _dispatchEntries[] = {
#define END_DISPATCH_MAP()                                                                              \
  { NULL, DISPID_UNKNOWN, NULL, VT_EMPTY, 0, (AFX_PMSG)0, (AFX_PMSG)0, NULL, NULL, (size_t)-1 }         \
  }                                                                                                     \
  ;                                                                                                     \
  static const AFX_DISPMAP dispatchMap = {&TheDispBaseClass::GetThisDispatchMap, &_dispatchEntries[0]}; \
  return &dispatchMap;                                                                                  \
  }

#define DISP_FUNCTION_ID(theClass, szExternalName, dispid, pfnMember, vtRetVal, vtsParams) \
  {_T(szExternalName),                                                                     \
   (long)(dispid),                                                                         \
   vtsParams,                                                                              \
   (WORD)(vtRetVal),                                                                       \
   afxDispFunction,                                                                        \
   AFX_DISP_PMSG(pfnMember),                                                               \
   (AFX_PMSG)0,                                                                            \
   AFX_DISP_THUNK(pfnMember),                                                              \
   NULL,                                                                                   \
   (size_t)-1},
#define DISP_FUNCTION(theClass, szExternalName, pfnMember, vtRetVal, vtsParams) \
  DISP_FUNCTION_ID(theClass, szExternalName, DISPID_UNKNOWN, pfnMember, vtRetVal, vtsParams)

#define DISP_PROPERTY_ID(theClass, szExternalName, dispid, memberName, vtPropType) \
  {_T(szExternalName),                                                             \
   (long)(dispid),                                                                 \
   NULL,                                                                           \
   (WORD)(vtPropType),                                                             \
   afxDispProperty,                                                                \
   (AFX_PMSG)0,                                                                    \
   (AFX_PMSG)0,                                                                    \
   NULL,                                                                           \
   NULL,                                                                           \
   AFX_MEMBER_OFFSET(ThisClass, memberName)},
#define DISP_PROPERTY(theClass, szExternalName, memberName, vtPropType) \
  DISP_PROPERTY_ID(theClass, szExternalName, DISPID_UNKNOWN, memberName, vtPropType)

#define DISP_PROPERTY_NOTIFY_ID(theClass, szExternalName, dispid, memberName, pfnAfterSet, vtPropType) \
  {_T(szExternalName),                                                                                 \
   (long)(dispid),                                                                                     \
   NULL,                                                                                               \
   (WORD)(vtPropType),                                                                                 \
   afxDispProperty,                                                                                    \
   (AFX_PMSG)0,                                                                                        \
   AFX_DISP_PMSG(pfnAfterSet),                                                                         \
   NULL,                                                                                               \
   AFX_DISP_THUNK(pfnAfterSet),                                                                        \
   AFX_MEMBER_OFFSET(ThisClass, memberName)},
#define DISP_PROPERTY_NOTIFY(theClass, szExternalName, memberName, pfnAfterSet, vtPropType) \
  DISP_PROPERTY_NOTIFY_ID(theClass, szExternalName, DISPID_UNKNOWN, memberName, pfnAfterSet, vtPropType)

#define DISP_PROPERTY_EX_ID(theClass, szExternalName, dispid, pfnGet, pfnSet, vtPropType) \
  {_T(szExternalName),                                                                    \
   (long)(dispid),                                                                        \
   NULL,                                                                                  \
   (WORD)(vtPropType),                                                                    \
   afxDispPropertyEx,                                                                     \
   AFX_DISP_PMSG(pfnGet),                                                                 \
   AFX_DISP_PMSG(pfnSet),                                                                 \
   AFX_DISP_THUNK(pfnGet),                                                                \
   AFX_DISP_THUNK(pfnSet),                                                                \
   (size_t)-1},
#define DISP_PROPERTY_EX(theClass, szExternalName, pfnGet, pfnSet, vtPropType) \
  DISP_PROPERTY_EX_ID(theClass, szExternalName, DISPID_UNKNOWN, pfnGet, pfnSet, vtPropType)

// Makes the named entry the object's value (DISPID_VALUE).
#define DISP_DEFVALUE(theClass, szExternalName)                         \
  {_T(szExternalName), DISPID_UNKNOWN, NULL, VT_EMPTY, afxDispDefValue, \
   (AFX_PMSG)0,        (AFX_PMSG)0,    NULL, NULL,     (size_t)-1},
#define DISP_DEFVALUE_ID(theClass, dispid) \
  {NULL, (long)(dispid), NULL, VT_EMPTY, afxDispDefValue, (AFX_PMSG)0, (AFX_PMSG)0, NULL, NULL, (size_t)-1},

// ---------------------------------------------------------------------------
// Interface maps

struct AFX_INTERFACEMAP_ENTRY {
  const void* piid;  // the interface's IID; NULL ends the map
  size_t nOffset;    // offset of the nested implementation in the object
};

struct AFX_INTERFACEMAP {
  const AFX_INTERFACEMAP*(PASCAL* pfnGetBaseMap)();
  const AFX_INTERFACEMAP_ENTRY* pEntry;
};

#define DECLARE_INTERFACE_MAP()                                \
 public:                                                       \
  static const AFX_INTERFACEMAP* PASCAL GetThisInterfaceMap(); \
  virtual const AFX_INTERFACEMAP* GetInterfaceMap() const;

#define BEGIN_INTERFACE_MAP(theClass, theBase)                                                \
  const AFX_INTERFACEMAP* theClass::GetInterfaceMap() const { return GetThisInterfaceMap(); } \
  const AFX_INTERFACEMAP* PASCAL theClass::GetThisInterfaceMap() {                            \
    typedef theClass ThisClass;                                                               \
    typedef theBase TheIfaceBaseClass;                                                        \
    static const AFX_INTERFACEMAP_ENTRY _interfaceEntries[] = {
// iid names an IID object; the interface is implemented by the member
// m_x<localClass> (Dispatch: the object's own IDispatch).
#define INTERFACE_PART(theClass, iid, localClass) {&iid, AFX_MEMBER_OFFSET(ThisClass, m_x##localClass)},

#define END_INTERFACE_MAP()                                                                                      \
  { NULL, (size_t)-1 }                                                                                           \
  }                                                                                                              \
  ;                                                                                                              \
  static const AFX_INTERFACEMAP interfaceMap = {&TheIfaceBaseClass::GetThisInterfaceMap, &_interfaceEntries[0]}; \
  return &interfaceMap;                                                                                          \
  }

// Nested implementation class of one interface. IUnknown's three methods
// are declared; the class's methods forward them to the outer object:
//   STDMETHODIMP_(ULONG) CMy::XFoo::AddRef() { METHOD_PROLOGUE(CMy, Foo) return pThis->ExternalAddRef(); }
#define BEGIN_INTERFACE_PART(localClass, baseClass) \
  class X##localClass : public baseClass {          \
   public:                                          \
    STDMETHOD_(ULONG, AddRef)();                    \
    STDMETHOD_(ULONG, Release)();                   \
    STDMETHOD(QueryInterface)(REFIID iid, LPVOID* ppvObj);

#define INIT_INTERFACE_PART(theClass, localClass)

#define END_INTERFACE_PART(localClass) \
  }                                    \
  m_x##localClass;                     \
  friend class X##localClass;

#define METHOD_PROLOGUE(theClass, localClass)                                                                    \
  theClass* pThis =                                                                                              \
      reinterpret_cast<theClass*>(reinterpret_cast<BYTE*>(this) - AFX_MEMBER_OFFSET(theClass, m_x##localClass)); \
  (void)pThis;
#define METHOD_PROLOGUE_EX(theClass, localClass) METHOD_PROLOGUE(theClass, localClass)
#define METHOD_PROLOGUE_EX_(theClass, localClass) METHOD_PROLOGUE(theClass, localClass)

// The standard IUnknown bodies of a nested class (all forward to the outer
// object's reference count and interface map).
#define IMPLEMENT_INTERFACE_UNKNOWN(theClass, localClass)                                              \
  STDMETHODIMP_(ULONG) theClass::X##localClass::AddRef() {                                             \
    METHOD_PROLOGUE(theClass, localClass) return pThis->ExternalAddRef();                              \
  }                                                                                                    \
  STDMETHODIMP_(ULONG) theClass::X##localClass::Release() {                                            \
    METHOD_PROLOGUE(theClass, localClass) return pThis->ExternalRelease();                             \
  }                                                                                                    \
  STDMETHODIMP theClass::X##localClass::QueryInterface(REFIID iid, LPVOID* ppvObj) {                   \
    METHOD_PROLOGUE(theClass, localClass) return (HRESULT)pThis->ExternalQueryInterface(&iid, ppvObj); \
  }

// ---------------------------------------------------------------------------
// Automation client: calls through an IDispatch.

class FW_API COleDispatchDriver {
 public:
  COleDispatchDriver();
  explicit COleDispatchDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE);
  COleDispatchDriver(const COleDispatchDriver& dispatchSrc);
  virtual ~COleDispatchDriver();
  const COleDispatchDriver& operator=(const COleDispatchDriver& dispatchSrc);

  // Creates the object (local server or in-process) and keeps its IDispatch.
  BOOL CreateDispatch(REFCLSID clsid, COleException* pError = NULL);
  BOOL CreateDispatch(LPCTSTR lpszProgID, COleException* pError = NULL);
  void AttachDispatch(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE);
  LPDISPATCH DetachDispatch();
  void ReleaseDispatch();

  // Id of a member by name; DISPID_UNKNOWN (and FALSE from the second form)
  // when the object does not know it. The second form also maps argument
  // names: rgszNames[0] is the member, the rest its named arguments.
  DISPID GetDispID(LPCTSTR lpszName);
  BOOL GetIDsOfNames(LPCTSTR const* rgszNames, UINT cNames, DISPID* rgDispID);

  // Calls a member. pbParamInfo is a VTS_ string describing the variable
  // arguments (VTS_BSTR: LPCTSTR; VTS_VARIANT: const VARIANT*; VTS_BOOL:
  // BOOL; by-reference forms: pointers). The result is stored in pvRet as
  // vtRet: VT_BSTR into a CString (the BSTR is freed here), VT_VARIANT into
  // a VARIANT, VT_BOOL into a BOOL, VT_I2 short, VT_I4 long, VT_DISPATCH /
  // VT_UNKNOWN an interface pointer the caller releases. Failures throw
  // COleDispatchException (server exception) or COleException.
  void AFX_CDECL InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...);
  void InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo,
                     va_list argList);
  void AFX_CDECL SetProperty(DISPID dwDispID, VARTYPE vtProp, ...);
  void GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const;

  // Calls with positional and named arguments given as VARIANTs in the
  // order written (positional first, then the named ones matching
  // rgNamedIDs). Returns the HRESULT; pExcepInfo (optional) receives a
  // server exception, whose strings the caller frees.
  HRESULT InvokeNamed(DISPID dwDispID, WORD wFlags, VARIANT* pvarResult, const VARIANT* pArgs, UINT cArgs,
                      const DISPID* rgNamedIDs, UINT cNamed, EXCEPINFO* pExcepInfo = NULL);

  operator LPDISPATCH() { return m_lpDispatch; }

  LPDISPATCH m_lpDispatch;
  BOOL m_bAutoRelease;
};

// ---------------------------------------------------------------------------
// Class factories

class FW_API COleObjectFactory : public CCmdTarget {
  DECLARE_DYNAMIC(COleObjectFactory)
 public:
  // bMultiInstance: every object needs its own server process (the class is
  // registered for single use); else one process serves them all.
  COleObjectFactory(REFCLSID clsid, CRuntimeClass* pRuntimeClass, BOOL bMultiInstance, LPCTSTR lpszProgID);
  virtual ~COleObjectFactory();

  BOOL IsRegistered() const { return m_dwRegister != 0; }
  REFCLSID GetClassID() const { return m_clsid; }
  LPCTSTR GetProgID() const { return m_lpszProgID; }

  // Registers the class object with COM as a local server's (Register) or
  // revokes it. RegisterAll/RevokeAll act on every factory of the process.
  virtual BOOL Register();
  void Revoke();
  static BOOL PASCAL RegisterAll();
  static void PASCAL RevokeAll();
  static BOOL PASCAL UpdateRegistryAll(BOOL bRegister = TRUE);

  // Writes (or removes) the registry entries of an automation server:
  // HKCR\CLSID\{clsid} with LocalServer32 = "<module>" /Automation and
  // ProgID, and HKCR\<progid>\CLSID.
  virtual BOOL UpdateRegistry(BOOL bRegister = TRUE);

  // Creates the object a client asked for; NULL when it cannot.
  virtual CCmdTarget* OnCreateObject();

  COleObjectFactory* m_pNextFactory;

 protected:
  CLSID m_clsid;
  CRuntimeClass* m_pRuntimeClass;
  BOOL m_bMultiInstance;
  LPCTSTR m_lpszProgID;
  DWORD m_dwRegister;

 public:
  HRESULT CreateInstanceFor(LPUNKNOWN pUnkOuter, REFIID riid, LPVOID* ppvObject);

  DECLARE_INTERFACE_MAP()
  BEGIN_INTERFACE_PART(ClassFactory, IClassFactory)
  STDMETHOD(CreateInstance)(LPUNKNOWN pUnkOuter, REFIID riid, LPVOID* ppvObject);
  STDMETHOD(LockServer)(BOOL fLock);
  END_INTERFACE_PART(ClassFactory)
};

#define DECLARE_OLECREATE(class_name) \
 public:                              \
  static COleObjectFactory factory;   \
  static const GUID guid;

#define IMPLEMENT_OLECREATE(class_name, external_name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
  const GUID class_name::guid = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}};                    \
  COleObjectFactory class_name::factory(class_name::guid, RUNTIME_CLASS(class_name), FALSE, _T(external_name));

enum OLE_APPTYPE {
  OAT_INPLACE_SERVER = 0,
  OAT_SERVER = 1,
  OAT_CONTAINER = 2,
  OAT_DISPATCH_OBJECT = 3,
  OAT_DOC_OBJECT_SERVER = 4,
  OAT_DOC_OBJECT_CONTAINER = 5
};

// Factory of a document template: a client's new object is a new document.
class FW_API COleTemplateServer : public COleObjectFactory {
  DECLARE_DYNAMIC(COleTemplateServer)
 public:
  COleTemplateServer();
  void ConnectTemplate(REFCLSID clsid, CDocTemplate* pDocTemplate, BOOL bMultiInstance);
  // Registers the template's class as a server named by the template's
  // file type id (its progid) and description.
  void UpdateRegistry(OLE_APPTYPE nAppType = OAT_INPLACE_SERVER, LPCTSTR const* rglpszRegister = NULL,
                      LPCTSTR const* rglpszOverwrite = NULL, BOOL bRegister = TRUE);
  virtual CCmdTarget* OnCreateObject();

 protected:
  CDocTemplate* m_pDocTemplate;
  CString m_strProgID;
};

// ---------------------------------------------------------------------------
// Application-level OLE

// Initialises COM (single-threaded apartment) and OLE for the thread; FALSE
// when it fails. Uninitialised again when the process ends.
FW_API BOOL AFXAPI AfxOleInit();
FW_API void AFXAPI AfxOleTerm(BOOL bJustRevoke = FALSE);
// Application lock held by every live automation object and by LockServer.
// When the last lock goes and the user does not control the application,
// the application closes (AfxOleOnReleaseAllObjects).
FW_API void AFXAPI AfxOleLockApp();
FW_API void AFXAPI AfxOleUnlockApp();
FW_API BOOL AFXAPI AfxOleCanExitApp();
FW_API LONG AFXAPI AfxOleGetLockCount();
FW_API void AFXAPI AfxOleSetUserCtrl(BOOL bUserCtrl);
FW_API BOOL AFXAPI AfxOleGetUserCtrl();
FW_API void AFXAPI AfxOleOnReleaseAllObjects();

// Running object table: register an object active under its class id
// (strong registration), revoke it, and find the active object of a class.
FW_API HRESULT AFXAPI AfxOleRegisterActiveObject(LPUNKNOWN lpUnknown, REFCLSID clsid, DWORD* pdwRegister);
FW_API void AFXAPI AfxOleRevokeActiveObject(DWORD* pdwRegister);
FW_API LPDISPATCH AFXAPI AfxOleGetActiveObject(REFCLSID clsid);

// ---------------------------------------------------------------------------
// ActiveX control hosting

// The container side of one hosted control: its client site, in-place site
// and frame. CWnd::CreateControl makes one per control window.
class FW_API COleControlSite : public CCmdTarget {
 public:
  COleControlSite();
  virtual ~COleControlSite();

  // Creates the control of class clsid (in-process or local server),
  // initialises it new and activates it in place in hWndParent at rect.
  // The control's window gets nID and dwStyle's WS_VISIBLE.
  BOOL CreateControl(REFCLSID clsid, HWND hWndParent, const RECT& rect, UINT nID, DWORD dwStyle);
  // Deactivates and closes the control and drops every interface.
  void DestroyControl();

  LPUNKNOWN GetControlUnknown() const { return m_pObject; }
  HWND GetControlHwnd() const { return m_hWnd; }
  // Moves the control's window (and tells it the new rectangle).
  void MoveControl(const RECT& rect);

  COleDispatchDriver m_dispDriver;  // the control's IDispatch
  IOleObject* m_pObject;
  IOleInPlaceObject* m_pInPlaceObject;
  HWND m_hWndParent;
  HWND m_hWnd;
  RECT m_rect;
  UINT m_nID;
  BOOL m_bInPlaceActive;

  DECLARE_INTERFACE_MAP()

  BEGIN_INTERFACE_PART(OleClientSite, IOleClientSite)
  STDMETHOD(SaveObject)();
  STDMETHOD(GetMoniker)(DWORD, DWORD, LPMONIKER*);
  STDMETHOD(GetContainer)(LPOLECONTAINER*);
  STDMETHOD(ShowObject)();
  STDMETHOD(OnShowWindow)(BOOL);
  STDMETHOD(RequestNewObjectLayout)();
  END_INTERFACE_PART(OleClientSite)

  BEGIN_INTERFACE_PART(OleInPlaceSite, IOleInPlaceSite)
  STDMETHOD(GetWindow)(HWND*);
  STDMETHOD(ContextSensitiveHelp)(BOOL);
  STDMETHOD(CanInPlaceActivate)();
  STDMETHOD(OnInPlaceActivate)();
  STDMETHOD(OnUIActivate)();
  STDMETHOD(GetWindowContext)(LPOLEINPLACEFRAME*, LPOLEINPLACEUIWINDOW*, LPRECT, LPRECT, LPOLEINPLACEFRAMEINFO);
  STDMETHOD(Scroll)(SIZE);
  STDMETHOD(OnUIDeactivate)(BOOL);
  STDMETHOD(OnInPlaceDeactivate)();
  STDMETHOD(DiscardUndoState)();
  STDMETHOD(DeactivateAndUndo)();
  STDMETHOD(OnPosRectChange)(LPCRECT);
  END_INTERFACE_PART(OleInPlaceSite)

  BEGIN_INTERFACE_PART(OleInPlaceFrame, IOleInPlaceFrame)
  STDMETHOD(GetWindow)(HWND*);
  STDMETHOD(ContextSensitiveHelp)(BOOL);
  STDMETHOD(GetBorder)(LPRECT);
  STDMETHOD(RequestBorderSpace)(LPCBORDERWIDTHS);
  STDMETHOD(SetBorderSpace)(LPCBORDERWIDTHS);
  STDMETHOD(SetActiveObject)(LPOLEINPLACEACTIVEOBJECT, LPCOLESTR);
  STDMETHOD(InsertMenus)(HMENU, LPOLEMENUGROUPWIDTHS);
  STDMETHOD(SetMenu)(HMENU, HOLEMENU, HWND);
  STDMETHOD(RemoveMenus)(HMENU);
  STDMETHOD(SetStatusText)(LPCOLESTR);
  STDMETHOD(EnableModeless)(BOOL);
  STDMETHOD(TranslateAccelerator)(LPMSG, WORD);
  END_INTERFACE_PART(OleInPlaceFrame)
};
