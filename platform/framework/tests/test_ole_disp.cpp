// Dispatch maps, interface maps and COleDispatchDriver, in process.
#include <gtest/gtest.h>

#include "platform/framework/include/framework.h"
#include "platform/framework/include/afxdisp.h"

#include <string>
#include <vector>

namespace {

// {6C1F3A10-2B44-4E0B-9D4E-7A0C11D2E501}
const IID IID_ITestDual = {0x6c1f3a10, 0x2b44, 0x4e0b, {0x9d, 0x4e, 0x7a, 0x0c, 0x11, 0xd2, 0xe5, 0x01}};
// {6C1F3A10-2B44-4E0B-9D4E-7A0C11D2E502}
const CLSID CLSID_TestActive = {0x6c1f3a10, 0x2b44, 0x4e0b, {0x9d, 0x4e, 0x7a, 0x0c, 0x11, 0xd2, 0xe5, 0x02}};

// Counts destroyed CAutoObject instances. SetUp resets it, so each test starts from zero.
int g_nDeleted = 0;

// Base level of the two-level dispatch map. It has a single method, so that the tests can check
// how inherited members get their ids and are invoked through a derived object.
class CAutoBase : public CCmdTarget {
 public:
  // Turning automation on in the base constructor covers derived objects too. The fixture relies
  // on it to get an IDispatch.
  CAutoBase() { EnableAutomation(); }
  long BaseValue() { return 7; }
  DECLARE_DISPATCH_MAP()
};

BEGIN_DISPATCH_MAP(CAutoBase, CCmdTarget)
DISP_FUNCTION(CAutoBase, "BaseValue", BaseValue, VT_I4, VTS_NONE)
END_DISPATCH_MAP()

class CAutoObject : public CAutoBase {
 public:
  // The constructor fixes the starting values that the property tests change. m_nLevel starts at
  // 3, so a put of 8 or 4 is a visible change.
  CAutoObject() : m_nCount(0), m_bFlag(FALSE), m_nNotified(0), m_nLevel(3) {}
  ~CAutoObject() { ++g_nDeleted; }

  // 1: ANSI string, long and BOOL in, BSTR out.
  BSTR Describe(LPCTSTR lpszName, long nValue, BOOL bFlag) {
    // The BOOL is printed with %d, so the text shows its exact number. A VARIANT_TRUE of -1 that
    // was passed on unconverted would appear as "-1" instead of "1".
    CString str;
    str.Format("%s=%ld/%d", lpszName, nValue, bFlag);
    // The new BSTR travels back in the result VARIANT, and the caller of Invoke frees it.
    return str.AllocSysString();
  }
  // 2: short and a VARIANT, BOOL result.
  BOOL IsBig(short n, const VARIANT* pVar) { return n > 10 && pVar != NULL && pVar->vt == VT_BSTR; }
  // 3: by-reference out parameters.
  void Fill(BSTR* pbstr, long* pn, VARIANT_BOOL* pb) {
    ::SysFreeString(*pbstr);
    *pbstr = ::SysAllocString(L"filled");
    *pn += 5;
    *pb = VARIANT_TRUE;
  }
  // 4: interfaces in.
  long CountInterfaces(LPUNKNOWN pUnk, LPDISPATCH pDisp) { return (pUnk != NULL) + (pDisp != NULL); }
  // 5: raises an automation error.
  void Fail() { AfxThrowOleDispatchException(1234, "it failed"); }
  // Named in the Level2 map entry. The framework calls it when a client puts that property, which
  // writes m_nLevel directly.
  void OnLevelChanged() { ++m_nNotified; }
  long GetReadOnly() { return 99; }
  long GetLevel() { return m_nLevel; }
  void SetLevel(long n) { m_nLevel = n; }
  // fixed id
  long Twice(long n) { return 2 * n; }

  long m_nCount;
  BOOL m_bFlag;
  CString m_strName;
  int m_nNotified;
  // Reached by two properties: Level2 as a plain member with a notification, and Level through
  // GetLevel and SetLevel.
  long m_nLevel;

  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()

  BEGIN_INTERFACE_PART(Persist, IPersist)
  STDMETHOD(GetClassID)(CLSID* pClassID);
  END_INTERFACE_PART(Persist)
};

// The order of the entries is part of the contract, because ids come from positions: Describe is
// 1, Fail 5, Count 6 and Level 11. The tests use these numbers directly, so an entry inserted in
// the middle shifts all positional ids after it. Each type list must also match the C++ signature,
// since the arguments are passed according to it.
BEGIN_DISPATCH_MAP(CAutoObject, CAutoBase)
DISP_FUNCTION(CAutoObject, "Describe", Describe, VT_BSTR, VTS_BSTR VTS_I4 VTS_BOOL)
DISP_FUNCTION(CAutoObject, "IsBig", IsBig, VT_BOOL, VTS_I2 VTS_VARIANT)
DISP_FUNCTION(CAutoObject, "Fill", Fill, VT_EMPTY, VTS_PBSTR VTS_PI4 VTS_PBOOL)
DISP_FUNCTION(CAutoObject, "CountInterfaces", CountInterfaces, VT_I4, VTS_UNKNOWN VTS_DISPATCH)
DISP_FUNCTION(CAutoObject, "Fail", Fail, VT_EMPTY, VTS_NONE)
DISP_PROPERTY(CAutoObject, "Count", m_nCount, VT_I4)
DISP_PROPERTY(CAutoObject, "Flag", m_bFlag, VT_BOOL)
DISP_PROPERTY(CAutoObject, "Name", m_strName, VT_BSTR)
DISP_PROPERTY_NOTIFY(CAutoObject, "Level2", m_nLevel, OnLevelChanged, VT_I4)
DISP_PROPERTY_EX(CAutoObject, "ReadOnly", GetReadOnly, SetNotSupported, VT_I4)
DISP_PROPERTY_EX(CAutoObject, "Level", GetLevel, SetLevel, VT_I4)
DISP_FUNCTION_ID(CAutoObject, "Twice", 0x200, Twice, VT_I4, VTS_I4)
DISP_DEFVALUE(CAutoObject, "Name")
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CAutoObject, CAutoBase)
INTERFACE_PART(CAutoObject, IID_IPersist, Persist)
INTERFACE_PART(CAutoObject, IID_ITestDual, Dispatch)
END_INTERFACE_MAP()

IMPLEMENT_INTERFACE_UNKNOWN(CAutoObject, Persist)
STDMETHODIMP CAutoObject::XPersist::GetClassID(CLSID* pClassID) {
  // Recovers pThis, the enclosing CAutoObject, from the address of the nested interface part.
  METHOD_PROLOGUE(CAutoObject, Persist)
  *pClassID = CLSID_TestActive;
  pThis->m_nCount = 1000;  // proves pThis is the outer object
  return S_OK;
}

// Looks up one name and folds each failing result into DISPID_UNKNOWN, whatever the call left in
// id.
DISPID IdOf(IDispatch* pDisp, const wchar_t* name) {
  LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
  DISPID id = 12345;
  HRESULT hr = pDisp->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  return SUCCEEDED(hr) ? id : DISPID_UNKNOWN;
}

// Invoke with arguments in written order.
HRESULT Call(IDispatch* pDisp, DISPID id, WORD wFlags, std::vector<VARIANT> args, VARIANT* pResult,
             UINT* puArgErr = NULL, EXCEPINFO* pExcep = NULL) {
  // DISPPARAMS holds arguments last first, so the written order is reversed here. The copies are
  // shallow: strings and interfaces still belong to the caller, who clears them after the call.
  std::vector<VARIANT> rev(args.rbegin(), args.rend());
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS dp = {rev.empty() ? NULL : rev.data(), NULL, (UINT)rev.size(), 0};
  // A property put must name its new value DISPID_PROPERTYPUT, so that one named argument is added
  // for puts only.
  if (wFlags & DISPATCH_PROPERTYPUT) {
    dp.rgdispidNamedArgs = &named;
    dp.cNamedArgs = 1;
  }
  EXCEPINFO ei;
  // Zeroing leaves the string members NULL when Invoke reports no exception, and SysFreeString
  // accepts NULL.
  memset(&ei, 0, sizeof(ei));
  HRESULT hr = pDisp->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, wFlags, &dp, pResult, pExcep ? pExcep : &ei, puArgErr);
  // Only the local EXCEPINFO is freed here. A caller that passes its own receives the strings and
  // must free them.
  if (pExcep == NULL) {
    ::SysFreeString(ei.bstrSource);
    ::SysFreeString(ei.bstrDescription);
    ::SysFreeString(ei.bstrHelpFile);
  }
  return hr;
}

VARIANT I4(long n) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = n;
  return v;
}
VARIANT I2(short n) {
  VARIANT v;
  v.vt = VT_I2;
  v.iVal = n;
  return v;
}
VARIANT Bool(bool b) {
  VARIANT v;
  v.vt = VT_BOOL;
  // VARIANT_TRUE is -1, not 1, so a C++ bool cannot be stored directly.
  v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}
// Allocates a string that the caller must release with VariantClear. Call never does so for its
// arguments.
VARIANT Str(const wchar_t* s) {
  VARIANT v;
  v.vt = VT_BSTR;
  v.bstrVal = ::SysAllocString(s);
  return v;
}
// The variant only points at the caller's variable, which therefore has to outlive the call.
// Clearing such a variant does not free what it refers to.
VARIANT Ref(VARTYPE vt, void* p) {
  VARIANT v;
  v.vt = VT_BYREF | vt;
  v.byref = p;
  return v;
}

// Gives each test a fresh automation object with one reference, held by the fixture, and the
// object's IDispatch.
class OleDisp : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(NULL)));
    g_nDeleted = 0;
    m_pObj = new CAutoObject;
    // FALSE asks for the pointer without a new reference. m_pDisp is thus borrowed and stays valid
    // only while m_pObj's reference is held.
    m_pDisp = m_pObj->GetIDispatch(FALSE);
    ASSERT_NE(m_pDisp, nullptr);
  }
  void TearDown() override {
    // The reference is given up before OLE is shut down. A test that has already released the
    // object sets m_pObj to NULL to prevent a second release.
    if (m_pObj != NULL) m_pObj->InternalRelease();
    ::OleUninitialize();
  }
  CAutoObject* m_pObj = NULL;
  IDispatch* m_pDisp = NULL;
};

TEST_F(OleDisp, IdsByNameArePositionalUnlessFixed) {
  // Most derived map: 1-based position; base map: the level in the high word.
  EXPECT_EQ(IdOf(m_pDisp, L"Describe"), 1);
  EXPECT_EQ(IdOf(m_pDisp, L"isbig"), 2);  // names are case-insensitive
  EXPECT_EQ(IdOf(m_pDisp, L"Count"), 6);
  EXPECT_EQ(IdOf(m_pDisp, L"Level"), 11);
  EXPECT_EQ(IdOf(m_pDisp, L"Twice"), 0x200);
  // BaseValue is entry 1 of the map one level up, so its id is 1 in the low word and 1 in the high
  // word, 0x10001.
  EXPECT_EQ(IdOf(m_pDisp, L"BaseValue"), MAKELONG(1, 1));
  EXPECT_EQ(IdOf(m_pDisp, L"NoSuchThing"), DISPID_UNKNOWN);

  // The second name is that of a parameter, which the map does not record. The call as a whole
  // fails, yet the member's own id is still filled in.
  LPOLESTR names[2] = {const_cast<LPOLESTR>(L"Describe"), const_cast<LPOLESTR>(L"nValue")};
  DISPID ids[2];
  EXPECT_EQ(m_pDisp->GetIDsOfNames(IID_NULL, names, 2, 0, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);
  // The first parameter is reserved and must be IID_NULL; another IID is refused.
  EXPECT_EQ(m_pDisp->GetIDsOfNames(IID_IDispatch, names, 1, 0, ids), DISP_E_UNKNOWNINTERFACE);

  VARIANT r;
  ASSERT_EQ(Call(m_pDisp, MAKELONG(1, 1), DISPATCH_METHOD, {}, &r), S_OK);
  EXPECT_EQ(r.vt, VT_I4);
  EXPECT_EQ(r.lVal, 7);
}

TEST_F(OleDisp, ArgumentsAreCoercedToTheDeclaredTypes) {
  // Each row gives the three arguments of Describe in types that differ from the declared ones in
  // varying degree, and the text that results once they are converted.
  struct Case {
    VARIANT a, b, c;
    const wchar_t* expected;
  } cases[] = {
      {Str(L"abc"), I4(42), Bool(true), L"abc=42/1"},
      {Str(L"x"), Str(L"17"), I4(0), L"x=17/0"},  // string to long, long to BOOL
      {I4(5), I2(-3), Str(L"True"), L"5=-3/1"},   // number to string, short to long, text to BOOL
  };
  for (auto& c : cases) {
    VARIANT r;
    ASSERT_EQ(Call(m_pDisp, 1, DISPATCH_METHOD, {c.a, c.b, c.c}, &r), S_OK);
    ASSERT_EQ(r.vt, VT_BSTR);
    EXPECT_STREQ(r.bstrVal, c.expected);
    ::VariantClear(&r);
    ::VariantClear(&c.a);
    ::VariantClear(&c.b);
    ::VariantClear(&c.c);
  }
  // A by-reference argument is dereferenced for a by-value parameter.
  long n = 12;
  VARIANT s = Str(L"ref");
  VARIANT r;
  // IsBig takes a short and a VARIANT. The referenced long 12 is fetched and narrowed, and it
  // exceeds 10; the string arrives as VT_BSTR, so both conditions hold.
  ASSERT_EQ(Call(m_pDisp, 2, DISPATCH_METHOD, {Ref(VT_I4, &n), s}, &r), S_OK);
  EXPECT_EQ(r.vt, VT_BOOL);
  EXPECT_EQ(r.boolVal, VARIANT_TRUE);
  ::VariantClear(&s);
  // Interfaces arrive as IUnknown and IDispatch (IUnknown coerced by query).
  VARIANT u, d;
  // The variants borrow m_pDisp without AddRef, so they must not be cleared afterwards, which
  // would release a reference that was never taken.
  u.vt = VT_UNKNOWN;
  u.punkVal = m_pDisp;
  d.vt = VT_UNKNOWN;
  d.punkVal = m_pDisp;
  ASSERT_EQ(Call(m_pDisp, 4, DISPATCH_METHOD, {u, d}, &r), S_OK);
  // CountInterfaces adds 1 for each pointer that is not NULL, so 2 means that both arrived.
  EXPECT_EQ(r.lVal, 2);
  EXPECT_EQ(m_pObj->m_dwRef, 1);  // the coercion's reference was given back
}

TEST_F(OleDisp, ByReferenceParametersWriteBack) {
  BSTR bstr = ::SysAllocString(L"old");
  long n = 10;
  VARIANT_BOOL b = VARIANT_FALSE;
  // Fill frees the old string and stores a new one through the same pointer, so the test still
  // owns exactly one BSTR. The long is both input and output: 10 + 5 = 15.
  ASSERT_EQ(Call(m_pDisp, 3, DISPATCH_METHOD, {Ref(VT_BSTR, &bstr), Ref(VT_I4, &n), Ref(VT_BOOL, &b)}, NULL), S_OK);
  EXPECT_STREQ(bstr, L"filled");
  EXPECT_EQ(n, 15);
  EXPECT_EQ(b, VARIANT_TRUE);
  ::SysFreeString(bstr);

  // The same through VT_BYREF|VT_VARIANT holding the right types.
  VARIANT vs = Str(L"x"), vn = I4(1), vb = Bool(false);
  ASSERT_EQ(Call(m_pDisp, 3, DISPATCH_METHOD, {Ref(VT_VARIANT, &vs), Ref(VT_VARIANT, &vn), Ref(VT_VARIANT, &vb)}, NULL),
            S_OK);
  EXPECT_STREQ(vs.bstrVal, L"filled");
  // The method added 5 to the 1 inside the VARIANT, so it wrote to the caller's variant and not to
  // a converted copy.
  EXPECT_EQ(vn.lVal, 6);
  EXPECT_EQ(vb.boolVal, VARIANT_TRUE);
  ::VariantClear(&vs);

  // A by-value argument where a reference is required is refused.
  UINT nArgErr = 99;
  EXPECT_EQ(Call(m_pDisp, 3, DISPATCH_METHOD, {Ref(VT_BSTR, &bstr), I4(1), Ref(VT_BOOL, &b)}, NULL, &nArgErr),
            DISP_E_TYPEMISMATCH);
  EXPECT_EQ(nArgErr, 1u);  // rgvarg index of the second argument
}

TEST_F(OleDisp, InvokeErrors) {
  VARIANT r;
  UINT nArgErr = 99;
  VARIANT bad = Str(L"not a number");
  EXPECT_EQ(Call(m_pDisp, 0x200, DISPATCH_METHOD, {bad}, &r, &nArgErr), DISP_E_TYPEMISMATCH);
  // The only argument has index 0 in rgvarg.
  EXPECT_EQ(nArgErr, 0u);
  ::VariantClear(&bad);
  // Twice takes exactly one argument, so too few and too many both give the same error.
  EXPECT_EQ(Call(m_pDisp, 0x200, DISPATCH_METHOD, {}, &r), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(Call(m_pDisp, 0x200, DISPATCH_METHOD, {I4(1), I4(2)}, &r), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(Call(m_pDisp, 77, DISPATCH_METHOD, {}, &r), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(Call(m_pDisp, 0x200, DISPATCH_PROPERTYPUT, {I4(1)}, &r), DISP_E_MEMBERNOTFOUND);  // a method
  EXPECT_EQ(Call(m_pDisp, 10, DISPATCH_PROPERTYPUT, {I4(1)}, NULL), DISP_E_MEMBERNOTFOUND);   // read-only

  // Invoke is called directly because the helper names arguments only for property puts.
  DISPID named = 1;
  VARIANT arg = I4(3);
  DISPPARAMS dp = {&arg, &named, 1, 1};
  EXPECT_EQ(m_pDisp->Invoke(0x200, IID_NULL, 0, DISPATCH_METHOD, &dp, &r, NULL, NULL), DISP_E_NONAMEDARGS);
  // The named argument is still there, but the IID error is reported, so the IID is checked first.
  EXPECT_EQ(m_pDisp->Invoke(0x200, IID_IDispatch, 0, DISPATCH_METHOD, &dp, &r, NULL, NULL), DISP_E_UNKNOWNINTERFACE);

  EXCEPINFO ei;
  memset(&ei, 0, sizeof(ei));
  // The exception thrown in Fail does not cross the COM boundary. It becomes DISP_E_EXCEPTION,
  // with its code and text in ei, which this test then frees itself.
  ASSERT_EQ(Call(m_pDisp, 5, DISPATCH_METHOD, {}, &r, NULL, &ei), DISP_E_EXCEPTION);
  EXPECT_EQ(ei.wCode, 1234);
  EXPECT_STREQ(ei.bstrDescription, L"it failed");
  ::SysFreeString(ei.bstrSource);
  ::SysFreeString(ei.bstrDescription);
  ::SysFreeString(ei.bstrHelpFile);
}

TEST_F(OleDisp, PropertiesGetPutNotifyAndValue) {
  VARIANT r;
  // The short 41 is widened to the declared VT_I4 before it reaches m_nCount.
  ASSERT_EQ(Call(m_pDisp, 6, DISPATCH_PROPERTYPUT, {I2(41)}, NULL), S_OK);
  EXPECT_EQ(m_pObj->m_nCount, 41);
  ASSERT_EQ(Call(m_pDisp, 6, DISPATCH_PROPERTYGET, {}, &r), S_OK);
  EXPECT_EQ(r.vt, VT_I4);
  EXPECT_EQ(r.lVal, 41);

  ASSERT_EQ(Call(m_pDisp, 7, DISPATCH_PROPERTYPUT, {I4(-1)}, NULL), S_OK);
  // The stored BOOL must be exactly 1 although -1 was put. Reading it back gives VARIANT_TRUE, so
  // the value is converted in both directions.
  EXPECT_EQ(m_pObj->m_bFlag, TRUE);
  ASSERT_EQ(Call(m_pDisp, 7, DISPATCH_PROPERTYGET, {}, &r), S_OK);
  EXPECT_EQ(r.vt, VT_BOOL);
  EXPECT_EQ(r.boolVal, VARIANT_TRUE);

  VARIANT s = Str(L"Label 1");
  ASSERT_EQ(Call(m_pDisp, 8, DISPATCH_PROPERTYPUT, {s}, NULL), S_OK);
  ::VariantClear(&s);
  // The check comes after the argument has been cleared, so the property must hold its own copy of
  // the text.
  EXPECT_STREQ(m_pObj->m_strName, "Label 1");
  // DISP_DEFVALUE makes Name the object's value.
  ASSERT_EQ(Call(m_pDisp, DISPID_VALUE, DISPATCH_PROPERTYGET, {}, &r), S_OK);
  ASSERT_EQ(r.vt, VT_BSTR);
  EXPECT_STREQ(r.bstrVal, L"Label 1");
  ::VariantClear(&r);

  // Id 9 is Level2: the put writes the member and triggers one notification. Id 11 below reaches
  // the same member through SetLevel.
  ASSERT_EQ(Call(m_pDisp, 9, DISPATCH_PROPERTYPUT, {I4(8)}, NULL), S_OK);
  EXPECT_EQ(m_pObj->m_nLevel, 8);
  EXPECT_EQ(m_pObj->m_nNotified, 1);
  ASSERT_EQ(Call(m_pDisp, 11, DISPATCH_PROPERTYPUT, {I4(4)}, NULL), S_OK);
  // Clients that cannot tell a property from a method without arguments send both flags, and the
  // property must still be found.
  ASSERT_EQ(Call(m_pDisp, 11, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {}, &r), S_OK);
  EXPECT_EQ(r.lVal, 4);
  ASSERT_EQ(Call(m_pDisp, 10, DISPATCH_PROPERTYGET, {}, &r), S_OK);
  EXPECT_EQ(r.lVal, 99);
  // Level is not indexed, so a get with an argument is refused.
  EXPECT_EQ(Call(m_pDisp, 11, DISPATCH_PROPERTYGET, {I4(1)}, &r), DISP_E_BADPARAMCOUNT);
}

TEST_F(OleDisp, InterfaceMapAndReferenceCounting) {
  IUnknown* pUnk1 = NULL;
  IUnknown* pUnk2 = NULL;
  IPersist* pPersist = NULL;
  IDispatch* pDual = NULL;
  ASSERT_EQ(m_pDisp->QueryInterface(IID_IUnknown, (void**)&pUnk1), S_OK);
  ASSERT_EQ(m_pDisp->QueryInterface(IID_IPersist, (void**)&pPersist), S_OK);
  ASSERT_EQ(pPersist->QueryInterface(IID_IUnknown, (void**)&pUnk2), S_OK);
  // COM requires that a query for IUnknown gives the same pointer whichever interface of the
  // object is asked, here IDispatch and IPersist.
  EXPECT_EQ(pUnk1, pUnk2);  // one identity
  CLSID clsid;
  ASSERT_EQ(pPersist->GetClassID(&clsid), S_OK);
  EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_TestActive));
  EXPECT_EQ(m_pObj->m_nCount, 1000);
  // An extra IID answered by the object's IDispatch.
  ASSERT_EQ(pPersist->QueryInterface(IID_ITestDual, (void**)&pDual), S_OK);
  EXPECT_EQ(pDual, m_pDisp);
  // Because the extra IID shares the object's own IDispatch, the framework can find its way back
  // from the pointer to the C++ object.
  EXPECT_EQ(CCmdTarget::FromIDispatch(pDual), m_pObj);
  IStream* pStream = NULL;
  EXPECT_EQ(m_pDisp->QueryInterface(IID_IStream, (void**)&pStream), E_NOINTERFACE);
  EXPECT_EQ(pStream, nullptr);
  // One reference from the fixture plus four successful queries makes 5. The failed query for
  // IStream adds none.
  EXPECT_EQ(m_pObj->m_dwRef, 5);
  pUnk1->Release();
  pUnk2->Release();
  pPersist->Release();
  pDual->Release();
  EXPECT_EQ(m_pObj->m_dwRef, 1);
  EXPECT_EQ(g_nDeleted, 0);
  // The last release deletes the object.
  m_pDisp->Release();
  // The object is gone, so TearDown must not release it again.
  m_pObj = NULL;
  EXPECT_EQ(g_nDeleted, 1);

  // A target without automation has no IDispatch.
  CCmdTarget* pPlain = new CAutoBase;
  // Clearing the vtable pointer undoes the EnableAutomation call of the constructor and makes this
  // object look like one that never enabled it.
  pPlain->m_xDispatch.m_vtbl = NULL;
  void* pv = NULL;
  EXPECT_EQ((HRESULT)pPlain->InternalQueryInterface(&IID_IDispatch, &pv), E_NOINTERFACE);
  EXPECT_EQ(pPlain->GetIDispatch(FALSE), nullptr);
  pPlain->InternalRelease();
}

TEST_F(OleDisp, DriverCallsThroughTheMap) {
  // TRUE adds a reference, which the driver takes over and ReleaseDispatch gives back at the end.
  COleDispatchDriver driver(m_pObj->GetIDispatch(TRUE));
  CString str;
  // The variable arguments are read according to the type list, without a check by the compiler.
  // Each must therefore have the matching C++ type, such as 9L for VTS_I4, and strings are passed
  // as char text.
  driver.InvokeHelper(driver.GetDispID("Describe"), DISPATCH_METHOD, VT_BSTR, &str,
                      (const BYTE*)(VTS_BSTR VTS_I4 VTS_BOOL), "drv", 9L, TRUE);
  EXPECT_STREQ(str, "drv=9/1");
  long n = 0;
  driver.InvokeHelper(0x200, DISPATCH_METHOD, VT_I4, &n, (const BYTE*)VTS_I4, 21L);
  EXPECT_EQ(n, 42);
  BOOL b = FALSE;
  COleVariant var("text");
  // A VTS_VARIANT argument is passed as a pointer, hence the cast. With 11 above 10 and a string
  // variant, IsBig answers TRUE.
  driver.InvokeHelper(2, DISPATCH_METHOD, VT_BOOL, &b, (const BYTE*)(VTS_I2 VTS_VARIANT), 11, (const VARIANT*)&var);
  EXPECT_TRUE(b);

  driver.SetProperty(8, VT_BSTR, "via driver");
  EXPECT_STREQ(m_pObj->m_strName, "via driver");
  driver.GetProperty(8, VT_BSTR, &str);
  EXPECT_STREQ(str, "via driver");
  driver.SetProperty(11, VT_I4, 123L);
  driver.GetProperty(11, VT_I4, &n);
  EXPECT_EQ(n, 123);
  // The result coerced to the type asked for.
  driver.GetProperty(11, VT_BSTR, &str);
  EXPECT_STREQ(str, "123");

  try {
    // An error raised by the server arrives as COleDispatchException with its code and text. Other
    // failed results, such as the unknown id 77 below, arrive as COleException with the HRESULT in
    // m_sc.
    driver.InvokeHelper(5, DISPATCH_METHOD, VT_EMPTY, NULL, (const BYTE*)VTS_NONE);
    ADD_FAILURE() << "no exception";
  } catch (COleDispatchException* e) {
    EXPECT_EQ(e->m_wCode, 1234);
    EXPECT_STREQ(e->m_strDescription, "it failed");
    e->Delete();
  }
  try {
    driver.InvokeHelper(77, DISPATCH_METHOD, VT_EMPTY, NULL, (const BYTE*)VTS_NONE);
    ADD_FAILURE() << "no exception";
  } catch (COleException* e) {
    EXPECT_EQ(e->m_sc, DISP_E_MEMBERNOTFOUND);
    e->Delete();
  }
  // Still the fixture's reference and the driver's, so neither the calls nor the two exceptions
  // kept one.
  EXPECT_EQ(m_pObj->m_dwRef, 2);
  driver.ReleaseDispatch();
  EXPECT_EQ(m_pObj->m_dwRef, 1);
}

// Records what a client passes to Invoke.
class CRecordingDispatch : public IDispatch {
 public:
  // Shallow copies of the arguments. Strings inside them may be freed once the call has returned,
  // so the tests look only at the types.
  std::vector<VARIANT> args;
  std::vector<DISPID> named;
  WORD wFlags = 0;
  STDMETHOD(QueryInterface)(REFIID, void** ppv) override {
    *ppv = this;
    return S_OK;
  }
  // The counts are constants because the test object lives on the stack and must never delete
  // itself.
  STDMETHOD_(ULONG, AddRef)() override { return 2; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  STDMETHOD(GetTypeInfoCount)(UINT* p) override {
    *p = 0;
    return S_OK;
  }
  STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR* names, UINT c, LCID, DISPID* ids) override {
    // "Add", "Name" and "Temporary" therefore become 'A', 'N' and 'T', which are easy to recognise
    // in the recorded ids.
    for (UINT i = 0; i < c; ++i) ids[i] = names[i][0];  // id = first letter
    return S_OK;
  }
  STDMETHOD(Invoke)(DISPID, REFIID, LCID, WORD w, DISPPARAMS* dp, VARIANT* r, EXCEPINFO*, UINT*) override {
    wFlags = w;
    args.assign(dp->rgvarg, dp->rgvarg + dp->cArgs);
    named.assign(dp->rgdispidNamedArgs, dp->rgdispidNamedArgs + dp->cNamedArgs);
    if (r != NULL) {
      // Each call that asks for a result gets a new string, which the receiver has to free.
      r->vt = VT_BSTR;
      r->bstrVal = ::SysAllocString(L"result");
    }
    return S_OK;
  }
};

TEST(OleDispDriver, NamedArgumentsAndPropertyPut) {
  CRecordingDispatch rec;
  COleDispatchDriver driver(&rec, FALSE);
  LPCTSTR names[3] = {"Add", "Name", "Temporary"};
  DISPID ids[3];
  ASSERT_TRUE(driver.GetIDsOfNames(names, 3, ids));
  EXPECT_EQ(ids[1], 'N');
  // Add(1, Name:="Standard", Temporary:=True)
  VARIANT args[3];
  args[0].vt = VT_I4;
  args[0].lVal = 1;
  args[1].vt = VT_BSTR;
  args[1].bstrVal = ::SysAllocString(L"Standard");
  args[2].vt = VT_BOOL;
  args[2].boolVal = VARIANT_TRUE;
  VARIANT r;
  // The arguments are given in written order, and the last two of the three are named by ids[1]
  // and ids[2]. The first stays positional.
  ASSERT_EQ(driver.InvokeNamed(ids[0], DISPATCH_METHOD, &r, args, 3, &ids[1], 2), S_OK);
  ::VariantClear(&r);
  ::SysFreeString(args[1].bstrVal);
  ASSERT_EQ(rec.args.size(), 3u);
  ASSERT_EQ(rec.named.size(), 2u);
  // Named arguments first, matching rgdispidNamedArgs; positional after.
  EXPECT_EQ(rec.named[0], 'N');
  EXPECT_EQ(rec.args[0].vt, VT_BSTR);
  EXPECT_EQ(rec.named[1], 'T');
  EXPECT_EQ(rec.args[1].vt, VT_BOOL);
  // The single positional argument follows the two named ones, as DISPPARAMS requires.
  EXPECT_EQ(rec.args[2].vt, VT_I4);

  // Positional arguments of InvokeHelper are passed last first.
  CString str;
  // The call writes a short and then a double, so the double must be recorded at index 0 and the
  // short at index 1.
  driver.InvokeHelper(1, DISPATCH_METHOD, VT_BSTR, &str, (const BYTE*)(VTS_I2 VTS_R8), 3, 2.5);
  EXPECT_STREQ(str, "result");
  ASSERT_EQ(rec.args.size(), 2u);
  EXPECT_EQ(rec.args[0].vt, VT_R8);
  EXPECT_EQ(rec.args[1].vt, VT_I2);
  // A property put names its value DISPID_PROPERTYPUT; an object is put by reference.
  driver.SetProperty(2, VT_DISPATCH, (LPDISPATCH)&rec);
  // The driver chose the put-by-reference flag from the type VT_DISPATCH; the caller did not ask
  // for it.
  EXPECT_EQ(rec.wFlags, DISPATCH_PROPERTYPUTREF);
  ASSERT_EQ(rec.named.size(), 1u);
  EXPECT_EQ(rec.named[0], DISPID_PROPERTYPUT);
}

TEST_F(OleDisp, RunningObjectTable) {
  DWORD dwCookie = 0;
  ASSERT_EQ(AfxOleRegisterActiveObject(m_pDisp, CLSID_TestActive, &dwCookie), S_OK);
  EXPECT_NE(dwCookie, 0u);
  // The lookup returns a reference of its own. The driver takes it over, and ReleaseDispatch gives
  // it back.
  LPDISPATCH pActive = AfxOleGetActiveObject(CLSID_TestActive);
  ASSERT_NE(pActive, nullptr);
  COleDispatchDriver driver(pActive);
  long n = 0;
  driver.InvokeHelper(0x200, DISPATCH_METHOD, VT_I4, &n, (const BYTE*)VTS_I4, 5L);
  EXPECT_EQ(n, 10);
  driver.ReleaseDispatch();
  // Takes the address of the cookie so that it can be set to 0, which marks the registration as
  // ended.
  AfxOleRevokeActiveObject(&dwCookie);
  EXPECT_EQ(dwCookie, 0u);
  EXPECT_EQ(AfxOleGetActiveObject(CLSID_TestActive), nullptr);
  // Neither the registration nor the lookup has left a reference behind, so only the fixture's
  // remains.
  EXPECT_EQ(m_pObj->m_dwRef, 1);
}

}  // namespace
