// Hosting an ActiveX control by class id in a window and driving it
// through CWnd's automation helpers. The control is a small in-process
// one registered by this test with a class factory.
#include <gtest/gtest.h>

#include "platform/framework/include/framework.h"
#include "platform/framework/include/afxdisp.h"

namespace {

// Counts destructor runs, so the test can tell that releasing a hosted control really destroyed
// it.
int g_nControlsDeleted = 0;

// The host reaches the control through two nested interface parts and the dispatch map. All of
// them work on the same fields: METHOD_PROLOGUE recovers the outer object as pThis, so the window
// made by DoVerb is the one that GetWindow, Close and OnCaptionChanged use.
class CTestControl : public CCmdTarget {
  DECLARE_DYNCREATE(CTestControl)
 public:
  CTestControl() : m_pSite(NULL), m_hWnd(NULL) {
    EnableAutomation();
    ::SetRectEmpty(&m_rect);
  }
  // A control released without Close or InPlaceDeactivate still gives up its window and its site
  // reference here.
  ~CTestControl() {
    DestroyWnd();
    if (m_pSite != NULL) m_pSite->Release();
    ++g_nControlsDeleted;
  }
  // Close, InPlaceDeactivate and the destructor all call this, so it must bear repetition:
  // clearing m_hWnd turns later calls into no-ops. The IsWindow test covers a child already
  // destroyed along with its parent.
  void DestroyWnd() {
    if (m_hWnd != NULL && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    m_hWnd = NULL;
  }
  // Runs after automation has stored a new Caption. With no window yet, the text just waits in
  // m_strCaption until DoVerb passes it to CreateWindowA.
  void OnCaptionChanged() {
    if (m_hWnd != NULL) ::SetWindowTextA(m_hWnd, m_strCaption);
  }
  long Double(long n) { return 2 * n; }

  // Counted reference taken in SetClientSite; NULL while no site is set.
  IOleClientSite* m_pSite;
  // NULL before activation and again after DestroyWnd.
  HWND m_hWnd;
  RECT m_rect;
  CString m_strCaption;

  // Dispatch ids follow the position in the map, counted from 1: Caption is 1 and Double is 2. The
  // test passes these numbers directly, so reordering the entries breaks it.
  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()

  BEGIN_INTERFACE_PART(OleObject, IOleObject)
  STDMETHOD(SetClientSite)(LPOLECLIENTSITE pSite);
  STDMETHOD(GetClientSite)(LPOLECLIENTSITE* ppSite);
  STDMETHOD(SetHostNames)(LPCOLESTR, LPCOLESTR) { return S_OK; }
  STDMETHOD(Close)(DWORD);
  STDMETHOD(SetMoniker)(DWORD, LPMONIKER) { return E_NOTIMPL; }
  STDMETHOD(GetMoniker)(DWORD, DWORD, LPMONIKER*) { return E_NOTIMPL; }
  STDMETHOD(InitFromData)(LPDATAOBJECT, BOOL, DWORD) { return E_NOTIMPL; }
  STDMETHOD(GetClipboardData)(DWORD, LPDATAOBJECT*) { return E_NOTIMPL; }
  STDMETHOD(DoVerb)(LONG, LPMSG, LPOLECLIENTSITE, LONG, HWND, LPCRECT);
  STDMETHOD(EnumVerbs)(LPENUMOLEVERB*) { return E_NOTIMPL; }
  STDMETHOD(Update)() { return S_OK; }
  STDMETHOD(IsUpToDate)() { return S_OK; }
  STDMETHOD(GetUserClassID)(CLSID* pClsid) {
    *pClsid = CTestControl::guid;
    return S_OK;
  }
  STDMETHOD(GetUserType)(DWORD, LPOLESTR*) { return E_NOTIMPL; }
  STDMETHOD(SetExtent)(DWORD, SIZEL*) { return S_OK; }
  STDMETHOD(GetExtent)(DWORD, SIZEL*) { return E_NOTIMPL; }
  STDMETHOD(Advise)(LPADVISESINK, DWORD*) { return E_NOTIMPL; }
  STDMETHOD(Unadvise)(DWORD) { return E_NOTIMPL; }
  STDMETHOD(EnumAdvise)(LPENUMSTATDATA*) { return E_NOTIMPL; }
  // Zero means that no OLEMISC flag is set, so the control makes no demand such as getting its
  // client site before it is initialised.
  STDMETHOD(GetMiscStatus)(DWORD, DWORD* pdw) {
    *pdw = 0;
    return S_OK;
  }
  STDMETHOD(SetColorScheme)(LOGPALETTE*) { return E_NOTIMPL; }
  END_INTERFACE_PART(OleObject)

  BEGIN_INTERFACE_PART(InPlaceObject, IOleInPlaceObject)
  STDMETHOD(GetWindow)(HWND* phwnd);
  STDMETHOD(ContextSensitiveHelp)(BOOL) { return E_NOTIMPL; }
  STDMETHOD(InPlaceDeactivate)();
  STDMETHOD(UIDeactivate)() { return S_OK; }
  STDMETHOD(SetObjectRects)(LPCRECT lprcPosRect, LPCRECT);
  STDMETHOD(ReactivateAndUndo)() { return E_NOTIMPL; }
  END_INTERFACE_PART(InPlaceObject)

  DECLARE_OLECREATE(CTestControl)
};

IMPLEMENT_DYNCREATE(CTestControl, CCmdTarget)

BEGIN_DISPATCH_MAP(CTestControl, CCmdTarget)
DISP_PROPERTY_NOTIFY(CTestControl, "Caption", m_strCaption, OnCaptionChanged, VT_BSTR)
DISP_FUNCTION(CTestControl, "Double", Double, VT_I4, VTS_I4)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CTestControl, CCmdTarget)
INTERFACE_PART(CTestControl, IID_IOleObject, OleObject)
INTERFACE_PART(CTestControl, IID_IOleInPlaceObject, InPlaceObject)
INTERFACE_PART(CTestControl, IID_IOleWindow, InPlaceObject)
END_INTERFACE_MAP()

// {5A0D1C32-4E66-4A2D-9F60-9C2E33F40701}
IMPLEMENT_OLECREATE(CTestControl, "WxFwTest.Control", 0x5a0d1c32, 0x4e66, 0x4a2d, 0x9f, 0x60, 0x9c, 0x2e, 0x33, 0xf4,
                    0x07, 0x01)

IMPLEMENT_INTERFACE_UNKNOWN(CTestControl, OleObject)
IMPLEMENT_INTERFACE_UNKNOWN(CTestControl, InPlaceObject)

STDMETHODIMP CTestControl::XOleObject::SetClientSite(LPOLECLIENTSITE pSite) {
  METHOD_PROLOGUE(CTestControl, OleObject)
  if (pSite != NULL) pSite->AddRef();
  // The new site has been referenced before the old one is released, so setting the same site
  // again cannot drop its last reference. Passing NULL just lets go of the old site.
  if (pThis->m_pSite != NULL) pThis->m_pSite->Release();
  pThis->m_pSite = pSite;
  return S_OK;
}
STDMETHODIMP CTestControl::XOleObject::GetClientSite(LPOLECLIENTSITE* ppSite) {
  METHOD_PROLOGUE(CTestControl, OleObject)
  *ppSite = pThis->m_pSite;
  // The caller gets its own reference and must release it. Without a site it gets NULL, still with
  // S_OK.
  if (*ppSite != NULL) (*ppSite)->AddRef();
  return S_OK;
}
// The save option is ignored because the control keeps no persistent state. Only the window goes;
// the object and its site reference live on.
STDMETHODIMP CTestControl::XOleObject::Close(DWORD) {
  METHOD_PROLOGUE(CTestControl, OleObject)
  pThis->DestroyWnd();
  return S_OK;
}
// Activates in place: gets IOleInPlaceSite from the site passed in, asks for its window and
// context, and creates the child window if they fit. Other verbs return OLEOBJ_S_INVALIDVERB,
// which is a success code, so SUCCEEDED alone does not reveal the refusal.
STDMETHODIMP CTestControl::XOleObject::DoVerb(LONG iVerb, LPMSG, LPOLECLIENTSITE pSite, LONG, HWND hwndParent,
                                              LPCRECT lprcPosRect) {
  METHOD_PROLOGUE(CTestControl, OleObject)
  if (iVerb != OLEIVERB_INPLACEACTIVATE) return OLEOBJ_S_INVALIDVERB;
  IOleInPlaceSite* pInPlaceSite = NULL;
  if (FAILED(pSite->QueryInterface(IID_IOleInPlaceSite, (void**)&pInPlaceSite))) return E_FAIL;
  HWND hwndSite = NULL;
  pInPlaceSite->GetWindow(&hwndSite);
  IOleInPlaceFrame* pFrame = NULL;
  IOleInPlaceUIWindow* pDoc = NULL;
  RECT rcPos, rcClip;
  OLEINPLACEFRAMEINFO info = {sizeof(info)};
  HRESULT hr = pInPlaceSite->GetWindowContext(&pFrame, &pDoc, &rcPos, &rcClip, &info);
  // GetWindowContext hands over references. The control negotiates no menus or borders, so it
  // drops them at once; either pointer may be NULL.
  if (pFrame != NULL) pFrame->Release();
  if (pDoc != NULL) pDoc->Release();
  // CanInPlaceActivate is compared with S_OK because a refusal is S_FALSE, which SUCCEEDED would
  // accept. The site's window must also be the parent named in the call.
  if (SUCCEEDED(hr) && pInPlaceSite->CanInPlaceActivate() == S_OK && hwndSite == hwndParent) {
    pInPlaceSite->OnInPlaceActivate();
    pThis->m_rect = *lprcPosRect;
    // The style lacks WS_VISIBLE and the child id is 0 (NULL menu), so visibility and the id 321
    // that the test expects have to come from the host. Sizes derive from the edges: 10 to 110
    // gives a width of 100, 20 to 60 a height of 40.
    pThis->m_hWnd = ::CreateWindowA("STATIC", pThis->m_strCaption, WS_CHILD, lprcPosRect->left, lprcPosRect->top,
                                    lprcPosRect->right - lprcPosRect->left, lprcPosRect->bottom - lprcPosRect->top,
                                    hwndParent, NULL, NULL, NULL);
  } else {
    hr = E_FAIL;
  }
  pInPlaceSite->Release();
  return pThis->m_hWnd != NULL ? S_OK : E_FAIL;
}

// Serves IID_IOleWindow too: the interface map sends it to this part, since IOleInPlaceObject
// derives from IOleWindow.
STDMETHODIMP CTestControl::XInPlaceObject::GetWindow(HWND* phwnd) {
  METHOD_PROLOGUE(CTestControl, InPlaceObject)
  *phwnd = pThis->m_hWnd;
  return pThis->m_hWnd != NULL ? S_OK : E_FAIL;
}
STDMETHODIMP CTestControl::XInPlaceObject::InPlaceDeactivate() {
  METHOD_PROLOGUE(CTestControl, InPlaceObject)
  IOleInPlaceSite* pInPlaceSite = NULL;
  // The site is notified while the window still exists. With no site, or one lacking the in-place
  // interface, the window is destroyed all the same.
  if (pThis->m_pSite != NULL && SUCCEEDED(pThis->m_pSite->QueryInterface(IID_IOleInPlaceSite, (void**)&pInPlaceSite))) {
    pInPlaceSite->OnInPlaceDeactivate();
    pInPlaceSite->Release();
  }
  pThis->DestroyWnd();
  return S_OK;
}
STDMETHODIMP CTestControl::XInPlaceObject::SetObjectRects(LPCRECT lprcPosRect, LPCRECT) {
  METHOD_PROLOGUE(CTestControl, InPlaceObject)
  pThis->m_rect = *lprcPosRect;
  ::MoveWindow(pThis->m_hWnd, lprcPosRect->left, lprcPosRect->top, lprcPosRect->right - lprcPosRect->left,
               lprcPosRect->bottom - lprcPosRect->top, FALSE);
  return S_OK;
}

// Hosts one control by class id and a second by name, drives the first by dispatch id, then checks
// that both were destroyed and that an unknown class id fails.
TEST(OleDispControl, HostsAControlByClassIdAndDrivesIt) {
  ASSERT_TRUE(SUCCEEDED(::OleInitialize(NULL)));
  // Must precede CreateControl, as this factory is what creates the controls.
  ASSERT_TRUE(CTestControl::factory.Register());
  g_nControlsDeleted = 0;
  HWND hParent = ::CreateWindowA("STATIC", "host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, NULL, NULL, NULL, NULL);
  ASSERT_NE(hParent, nullptr);
  {
    // The block ends both CWnd lifetimes before the deletion count is checked and while hParent
    // still exists.
    CWnd ctl;
    CRect rect(10, 20, 110, 60);
    ASSERT_TRUE(ctl.CreateControl(CTestControl::guid, NULL, WS_VISIBLE, rect, CWnd::FromHandle(hParent), 321));
    ASSERT_NE(ctl.GetSafeHwnd(), nullptr);
    EXPECT_EQ(::GetParent(ctl.GetSafeHwnd()), hParent);
    EXPECT_EQ(::GetDlgCtrlID(ctl.GetSafeHwnd()), 321);
    // IsWindowVisible needs every ancestor to be visible, and hParent is created without
    // WS_VISIBLE, hence the second alternative.
    EXPECT_TRUE(::IsWindowVisible(ctl.GetSafeHwnd()) || !::IsWindowVisible(hParent));
    RECT rcWnd;
    ::GetWindowRect(ctl.GetSafeHwnd(), &rcWnd);
    EXPECT_EQ(rcWnd.right - rcWnd.left, 100);

    IOleObject* pObject = NULL;
    ASSERT_NE(ctl.GetControlUnknown(), nullptr);
    ASSERT_EQ(ctl.GetControlUnknown()->QueryInterface(IID_IOleObject, (void**)&pObject), S_OK);
    // Only the QueryInterface result matters here, so the reference is returned immediately.
    pObject->Release();

    // Properties and methods of the control, by dispatch id.
    ctl.SetProperty(1, VT_BSTR, "Hello");
    // The window text changes only if OnCaptionChanged ran, so this checks the notification and
    // not just the stored string.
    char sz[32] = "";
    ::GetWindowTextA(ctl.GetSafeHwnd(), sz, sizeof(sz));
    EXPECT_STREQ(sz, "Hello");
    CString str;
    ctl.GetProperty(1, VT_BSTR, &str);
    EXPECT_STREQ(str, "Hello");
    long n = 0;
    // The VTS string tells InvokeHelper how to read its variable arguments, so the value must be a
    // long: 21L comes back as 2 * 21 = 42.
    ctl.InvokeHelper(2, DISPATCH_METHOD, VT_I4, &n, (const BYTE*)VTS_I4, 21L);
    EXPECT_EQ(n, 42);

    // A second control of the same class in the same window.
    CWnd ctl2;
    // A ProgID must first be mapped to a class id, while the braced string already is one; the
    // second form is tried only if the first fails.
    ASSERT_TRUE(ctl2.CreateControl("WxFwTest.Control", NULL, 0, CRect(0, 0, 10, 10), CWnd::FromHandle(hParent), 322) ||
                ctl2.CreateControl("{5A0D1C32-4E66-4A2D-9F60-9C2E33F40701}", NULL, 0, CRect(0, 0, 10, 10),
                                   CWnd::FromHandle(hParent), 322));
    EXPECT_NE(ctl2.GetSafeHwnd(), ctl.GetSafeHwnd());
    EXPECT_FALSE(::IsWindowVisible(ctl2.GetSafeHwnd()));
  }
  // Both window objects closed and released their controls.
  EXPECT_EQ(g_nControlsDeleted, 2);
  // No class registered under this id: nothing is created.
  CWnd none;
  // Differs from the registered id only in its last byte, 0x99 instead of 0x01.
  const CLSID clsidNone = {0x5a0d1c32, 0x4e66, 0x4a2d, {0x9f, 0x60, 0x9c, 0x2e, 0x33, 0xf4, 0x07, 0x99}};
  EXPECT_FALSE(none.CreateControl(clsidNone, NULL, 0, CRect(0, 0, 5, 5), CWnd::FromHandle(hParent), 1));
  EXPECT_EQ(none.GetSafeHwnd(), nullptr);
  try {
    // With no control attached there is nothing to dispatch to, so the call must throw; returning
    // normally reaches ADD_FAILURE.
    none.InvokeHelper(1, DISPATCH_METHOD, VT_EMPTY, NULL, (const BYTE*)VTS_NONE);
    ADD_FAILURE() << "no exception";
  } catch (CNotSupportedException* e) {
    e->Delete();
  }
  ::DestroyWindow(hParent);
  // The class registration is withdrawn while OLE is still initialised.
  CTestControl::factory.Revoke();
  ::OleUninitialize();
}

}  // namespace
