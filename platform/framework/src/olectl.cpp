// Hosting ActiveX controls: the container's sites of one control.
#include "platform/framework/include/afxdisp.h"
#include "platform/framework/include/afxwin.h"

#include <ocidl.h>
#include <stdarg.h>

// Lets a window host one ActiveX control. CWnd creates a COleControlSite, which creates the COM
// object, hands it the site's interfaces and activates it in place; during activation the control
// calls back into those interfaces for its parent window, frame and rectangles. Control and site
// refer to each other, so DestroyControl has to break that tie before the site can go away. Method
// and property calls on CWnd run through the site's dispatch driver and throw if there is none.
BEGIN_INTERFACE_MAP(COleControlSite, CCmdTarget)
INTERFACE_PART(COleControlSite, IID_IOleClientSite, OleClientSite)
INTERFACE_PART(COleControlSite, IID_IOleInPlaceSite, OleInPlaceSite)
INTERFACE_PART(COleControlSite, IID_IOleWindow, OleInPlaceSite)
INTERFACE_PART(COleControlSite, IID_IOleInPlaceFrame, OleInPlaceFrame)
INTERFACE_PART(COleControlSite, IID_IOleInPlaceUIWindow, OleInPlaceFrame)
END_INTERFACE_MAP()

COleControlSite::COleControlSite()
    : m_pObject(NULL), m_pInPlaceObject(NULL), m_hWndParent(NULL), m_hWnd(NULL), m_nID(0), m_bInPlaceActive(FALSE) {
  ::SetRectEmpty(&m_rect);
}

// Covers a site that is released without an explicit teardown; after one, DestroyControl finds its
// pointers already NULL.
COleControlSite::~COleControlSite() { DestroyControl(); }

namespace {

// Pixels to HIMETRIC (0.01 mm) at the screen's resolution.
SIZEL HimetricOf(const RECT& rect) {
  HDC hdc = ::GetDC(NULL);
  int dpiX = hdc != NULL ? ::GetDeviceCaps(hdc, LOGPIXELSX) : 96;
  int dpiY = hdc != NULL ? ::GetDeviceCaps(hdc, LOGPIXELSY) : 96;
  if (hdc != NULL) ::ReleaseDC(NULL, hdc);
  // An inch is 2540 units, so 192 pixels become 5080 at 96 dpi and 4064 at 120 dpi. The 96
  // fallback also keeps the divisor from being zero.
  SIZEL size = {::MulDiv(rect.right - rect.left, 2540, dpiX > 0 ? dpiX : 96),
                ::MulDiv(rect.bottom - rect.top, 2540, dpiY > 0 ? dpiY : 96)};
  return size;
}

}  // namespace

BOOL COleControlSite::CreateControl(REFCLSID clsid, HWND hWndParent, const RECT& rect, UINT nID, DWORD dwStyle) {
  // Tearing down an earlier control first lets the same site be used again without leaking it.
  DestroyControl();
  // Parent and rectangle must be stored before DoVerb, because the control asks for them through
  // GetWindow and GetWindowContext while it activates.
  m_hWndParent = hWndParent;
  m_rect = rect;
  m_nID = nID;
  HRESULT hr =
      ::CoCreateInstance(clsid, NULL, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IOleObject, (void**)&m_pObject);
  if (FAILED(hr) || m_pObject == NULL) {
    m_pObject = NULL;
    return FALSE;
  }
  // The cast relies on the embedded part having the same vtable layout as the COM interface.
  LPOLECLIENTSITE pClientSite = reinterpret_cast<LPOLECLIENTSITE>(&m_xOleClientSite);
  // Some controls need their site before they initialise, for instance to read ambient properties,
  // and say so in this flag. Just one of the two SetClientSite calls runs; with dwMisc left at
  // zero it is the one after InitNew.
  DWORD dwMisc = 0;
  m_pObject->GetMiscStatus(DVASPECT_CONTENT, &dwMisc);
  if (dwMisc & OLEMISC_SETCLIENTSITEFIRST) m_pObject->SetClientSite(pClientSite);

  // A new control starts from its defaults.
  IPersistStreamInit* pPersist = NULL;
  if (SUCCEEDED(m_pObject->QueryInterface(IID_IPersistStreamInit, (void**)&pPersist)) && pPersist != NULL) {
    pPersist->InitNew();
    pPersist->Release();
  }
  if (!(dwMisc & OLEMISC_SETCLIENTSITEFIRST)) m_pObject->SetClientSite(pClientSite);
  SIZEL size = HimetricOf(rect);
  m_pObject->SetExtent(DVASPECT_CONTENT, &size);

  RECT rc = rect;
  // A control that refuses in-place activation gets a second chance with the show verb; creation
  // fails only if both do. The verb is given rc, a local copy, as rect is const.
  hr = m_pObject->DoVerb(OLEIVERB_INPLACEACTIVATE, NULL, pClientSite, 0, hWndParent, &rc);
  if (FAILED(hr)) hr = m_pObject->DoVerb(OLEIVERB_SHOW, NULL, pClientSite, 0, hWndParent, &rc);
  if (FAILED(hr)) {
    // By now the object exists and has been given the site, so it must be closed and detached, not
    // just forgotten.
    DestroyControl();
    return FALSE;
  }
  // A missing in-place interface is not a failure. m_hWnd then stays NULL and the step that sets
  // the window's id and visibility is skipped.
  if (SUCCEEDED(m_pObject->QueryInterface(IID_IOleInPlaceObject, (void**)&m_pInPlaceObject)) &&
      m_pInPlaceObject != NULL) {
    HWND hWnd = NULL;
    if (SUCCEEDED(m_pInPlaceObject->GetWindow(&hWnd))) m_hWnd = hWnd;
  } else {
    m_pInPlaceObject = NULL;
  }
  if (m_hWnd != NULL) {
    ::SetWindowLongPtrA(m_hWnd, GWLP_ID, (LONG_PTR)nID);
    ::ShowWindow(m_hWnd, (dwStyle & WS_VISIBLE) ? SW_SHOWNA : SW_HIDE);
  }
  LPDISPATCH pDispatch = NULL;
  // TRUE hands the reference from QueryInterface to the driver, which drops it in ReleaseDispatch.
  // A control without IDispatch is still hosted, but CWnd's property and method calls on it throw.
  if (SUCCEEDED(m_pObject->QueryInterface(IID_IDispatch, (void**)&pDispatch)) && pDispatch != NULL)
    m_dispDriver.AttachDispatch(pDispatch, TRUE);
  return TRUE;
}

void COleControlSite::MoveControl(const RECT& rect) {
  // Stored even when there is nothing to move, since GetWindowContext reports this rectangle to
  // the control.
  m_rect = rect;
  if (m_pInPlaceObject != NULL) {
    // Position and clip rectangle are the same, so the control may draw in its whole area. An
    // in-place object places its own window; moving the window directly is only the fallback.
    m_pInPlaceObject->SetObjectRects(&m_rect, &m_rect);
  } else if (m_hWnd != NULL) {
    ::MoveWindow(m_hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
  }
}

// May be called repeatedly or after a creation that stopped halfway, because each pointer is
// checked and then cleared. The dispatch and in-place references go first and the object itself
// last.
void COleControlSite::DestroyControl() {
  m_dispDriver.ReleaseDispatch();
  if (m_pInPlaceObject != NULL) {
    // Deactivation comes back through OnInPlaceDeactivate, which clears the flag, so the site must
    // still be connected at this point.
    if (m_bInPlaceActive) m_pInPlaceObject->InPlaceDeactivate();
    m_pInPlaceObject->Release();
    m_pInPlaceObject = NULL;
  }
  if (m_pObject != NULL) {
    // The member is cleared before Close, which can call back into the container. A nested
    // DestroyControl then finds NULL and does not close or release the object twice.
    IOleObject* pObject = m_pObject;
    m_pObject = NULL;
    pObject->Close(OLECLOSE_NOSAVE);
    // Makes the control let go of the site; a reference still held by it would keep the site
    // alive.
    pObject->SetClientSite(NULL);
    pObject->Release();
  }
  m_hWnd = NULL;
  m_bInPlaceActive = FALSE;
}

// ---------------------------------------------------------------------------
// IOleClientSite

IMPLEMENT_INTERFACE_UNKNOWN(COleControlSite, OleClientSite)

STDMETHODIMP COleControlSite::XOleClientSite::SaveObject() { return S_OK; }
STDMETHODIMP COleControlSite::XOleClientSite::GetMoniker(DWORD, DWORD, LPMONIKER* ppmk) {
  // The result is cleared even though the call fails, so the caller is not left with an
  // uninitialised pointer.
  if (ppmk != NULL) *ppmk = NULL;
  return E_NOTIMPL;
}
STDMETHODIMP COleControlSite::XOleClientSite::GetContainer(LPOLECONTAINER* ppContainer) {
  if (ppContainer != NULL) *ppContainer = NULL;
  return E_NOINTERFACE;
}
STDMETHODIMP COleControlSite::XOleClientSite::ShowObject() { return S_OK; }
STDMETHODIMP COleControlSite::XOleClientSite::OnShowWindow(BOOL) { return S_OK; }
STDMETHODIMP COleControlSite::XOleClientSite::RequestNewObjectLayout() { return E_NOTIMPL; }

// ---------------------------------------------------------------------------
// IOleInPlaceSite

IMPLEMENT_INTERFACE_UNKNOWN(COleControlSite, OleInPlaceSite)

STDMETHODIMP COleControlSite::XOleInPlaceSite::GetWindow(HWND* phwnd) {
  // The macro recovers pThis, the site that contains this embedded part. Methods that use no site
  // state do without it.
  METHOD_PROLOGUE(COleControlSite, OleInPlaceSite)
  if (phwnd == NULL) return E_POINTER;
  *phwnd = pThis->m_hWndParent;
  return S_OK;
}
STDMETHODIMP COleControlSite::XOleInPlaceSite::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }
// S_OK lets activation go ahead; S_FALSE would forbid it.
STDMETHODIMP COleControlSite::XOleInPlaceSite::CanInPlaceActivate() { return S_OK; }
STDMETHODIMP COleControlSite::XOleInPlaceSite::OnInPlaceActivate() {
  // The flag set here tells DestroyControl that the control has to be deactivated before its
  // release.
  METHOD_PROLOGUE(COleControlSite, OleInPlaceSite)
  pThis->m_bInPlaceActive = TRUE;
  return S_OK;
}
STDMETHODIMP COleControlSite::XOleInPlaceSite::OnUIActivate() { return S_OK; }
STDMETHODIMP COleControlSite::XOleInPlaceSite::GetWindowContext(LPOLEINPLACEFRAME* ppFrame, LPOLEINPLACEUIWINDOW* ppDoc,
                                                                LPRECT lprcPosRect, LPRECT lprcClipRect,
                                                                LPOLEINPLACEFRAMEINFO lpFrameInfo) {
  // The frame pointer is returned with a reference that the control must release. A NULL document
  // window tells it that frame and document window are the same, and both rectangles are the one
  // last set by CreateControl or MoveControl.
  METHOD_PROLOGUE(COleControlSite, OleInPlaceSite)
  if (ppFrame == NULL || ppDoc == NULL || lprcPosRect == NULL || lprcClipRect == NULL) return E_POINTER;
  *ppFrame = reinterpret_cast<LPOLEINPLACEFRAME>(&pThis->m_xOleInPlaceFrame);
  (*ppFrame)->AddRef();
  *ppDoc = NULL;
  *lprcPosRect = pThis->m_rect;
  *lprcClipRect = pThis->m_rect;
  // Without an accelerator table the control has no container shortcuts to look out for.
  if (lpFrameInfo != NULL) {
    lpFrameInfo->fMDIApp = FALSE;
    lpFrameInfo->hwndFrame = pThis->m_hWndParent;
    lpFrameInfo->haccel = NULL;
    lpFrameInfo->cAccelEntries = 0;
  }
  return S_OK;
}
STDMETHODIMP COleControlSite::XOleInPlaceSite::Scroll(SIZE) { return S_FALSE; }
STDMETHODIMP COleControlSite::XOleInPlaceSite::OnUIDeactivate(BOOL) { return S_OK; }
STDMETHODIMP COleControlSite::XOleInPlaceSite::OnInPlaceDeactivate() {
  METHOD_PROLOGUE(COleControlSite, OleInPlaceSite)
  pThis->m_bInPlaceActive = FALSE;
  return S_OK;
}
STDMETHODIMP COleControlSite::XOleInPlaceSite::DiscardUndoState() { return S_OK; }
STDMETHODIMP COleControlSite::XOleInPlaceSite::DeactivateAndUndo() { return S_OK; }
STDMETHODIMP COleControlSite::XOleInPlaceSite::OnPosRectChange(LPCRECT lprcPosRect) {
  METHOD_PROLOGUE(COleControlSite, OleInPlaceSite)
  if (lprcPosRect == NULL) return E_POINTER;
  // The container accepts whatever rectangle the control asks for. MoveControl stores it and sends
  // it back through SetObjectRects, which is what actually moves an in-place control.
  pThis->MoveControl(*lprcPosRect);
  return S_OK;
}

// ---------------------------------------------------------------------------
// IOleInPlaceFrame: the container has no menus, borders or status bar to
// share with the control.

IMPLEMENT_INTERFACE_UNKNOWN(COleControlSite, OleInPlaceFrame)

STDMETHODIMP COleControlSite::XOleInPlaceFrame::GetWindow(HWND* phwnd) {
  METHOD_PROLOGUE(COleControlSite, OleInPlaceFrame)
  if (phwnd == NULL) return E_POINTER;
  *phwnd = pThis->m_hWndParent;
  return S_OK;
}
STDMETHODIMP COleControlSite::XOleInPlaceFrame::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }
// Refusing border space makes the control do without toolbars in the frame, or show them in
// windows of its own.
STDMETHODIMP COleControlSite::XOleInPlaceFrame::GetBorder(LPRECT) { return INPLACE_E_NOTOOLSPACE; }
STDMETHODIMP COleControlSite::XOleInPlaceFrame::RequestBorderSpace(LPCBORDERWIDTHS) { return INPLACE_E_NOTOOLSPACE; }
STDMETHODIMP COleControlSite::XOleInPlaceFrame::SetBorderSpace(LPCBORDERWIDTHS) { return OLE_E_INVALIDRECT; }
STDMETHODIMP COleControlSite::XOleInPlaceFrame::SetActiveObject(LPOLEINPLACEACTIVEOBJECT, LPCOLESTR) { return S_OK; }
STDMETHODIMP COleControlSite::XOleInPlaceFrame::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) { return E_NOTIMPL; }
STDMETHODIMP COleControlSite::XOleInPlaceFrame::SetMenu(HMENU, HOLEMENU, HWND) { return S_OK; }
STDMETHODIMP COleControlSite::XOleInPlaceFrame::RemoveMenus(HMENU) { return S_OK; }
STDMETHODIMP COleControlSite::XOleInPlaceFrame::SetStatusText(LPCOLESTR) { return S_OK; }
STDMETHODIMP COleControlSite::XOleInPlaceFrame::EnableModeless(BOOL) { return S_OK; }
// S_FALSE reports the key as not used by the container.
STDMETHODIMP COleControlSite::XOleInPlaceFrame::TranslateAccelerator(LPMSG, WORD) { return S_FALSE; }

// ---------------------------------------------------------------------------
// CWnd as the window of a hosted control

CWnd::AFX_CTRLSITE_HOLDER::~AFX_CTRLSITE_HOLDER() {
  // Teardown has to be explicit, because references held by the control could otherwise keep the
  // site alive after this release. p is cleared first, so code called back during the teardown no
  // longer finds the site.
  if (p != NULL) {
    COleControlSite* pSite = p;
    p = NULL;
    pSite->DestroyControl();
    pSite->InternalRelease();
  }
}

BOOL CWnd::CreateControl(REFCLSID clsid, LPCTSTR, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, CFile*,
                         BOOL, BSTR) {
  // A window can host one control and only while it has no handle of its own, since Attach below
  // gives it the control's. The parent must already exist as a window.
  if (m_hWnd != NULL || m_ctrlSite.p != NULL || pParentWnd == NULL || pParentWnd->GetSafeHwnd() == NULL) return FALSE;
  COleControlSite* pSite = new COleControlSite;
  if (!pSite->CreateControl(clsid, pParentWnd->GetSafeHwnd(), rect, nID, dwStyle)) {
    // The site has cleaned up after its own failure, so only the creator's reference is left to
    // give up. m_ctrlSite is still empty and the call can be tried again.
    pSite->InternalRelease();
    return FALSE;
  }
  m_ctrlSite.p = pSite;
  // A windowless control has no window to attach.
  if (pSite->GetControlHwnd() != NULL) Attach(pSite->GetControlHwnd());
  return TRUE;
}

BOOL CWnd::CreateControl(LPCTSTR pszClass, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                         UINT nID, CFile* pPersist, BOOL bStorage, BSTR bstrLicKey) {
  if (pszClass == NULL) return FALSE;
  CLSID clsid;
  BSTR bstrClass = CString(pszClass).AllocSysString();
  // A leading brace marks a class id in text form, such as "{...}"; anything else is looked up as
  // a ProgID. The string is freed before the result is tested, so a failed lookup does not leak
  // it.
  HRESULT hr = pszClass[0] == '{' ? ::CLSIDFromString(bstrClass, &clsid) : ::CLSIDFromProgID(bstrClass, &clsid);
  ::SysFreeString(bstrClass);
  if (FAILED(hr)) return FALSE;
  return CreateControl(clsid, lpszWindowName, dwStyle, rect, pParentWnd, nID, pPersist, bStorage, bstrLicKey);
}

LPUNKNOWN CWnd::GetControlUnknown() { return m_ctrlSite.p != NULL ? m_ctrlSite.p->GetControlUnknown() : NULL; }

void AFX_CDECL CWnd::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo,
                                  ...) {
  // Thrown before va_start, so there is no argument list to end on this path.
  if (m_ctrlSite.p == NULL || m_ctrlSite.p->m_dispDriver.m_lpDispatch == NULL) AfxThrowNotSupportedException();
  va_list argList;
  va_start(argList, pbParamInfo);
  try {
    m_ctrlSite.p->m_dispDriver.InvokeHelperV(dwDispID, wFlags, vtRet, pvRet, pbParamInfo, argList);
  } catch (...) {
    // The list has to be ended on the error path too; the exception then goes on to the caller
    // unchanged.
    va_end(argList);
    throw;
  }
  va_end(argList);
}

void AFX_CDECL CWnd::SetProperty(DISPID dwDispID, VARTYPE vtProp, ...) {
  if (m_ctrlSite.p == NULL || m_ctrlSite.p->m_dispDriver.m_lpDispatch == NULL) AfxThrowNotSupportedException();
  va_list argList;
  va_start(argList, vtProp);
  // The driver expects a zero-terminated list of parameter types, so the single property value
  // becomes its type byte followed by 0.
  BYTE rgbParams[2] = {(BYTE)vtProp, 0};
  // An object property is set by reference and other types by value; VT_DISPATCH is the only type
  // treated as an object here.
  WORD wFlags = vtProp == VT_DISPATCH ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT;
  try {
    m_ctrlSite.p->m_dispDriver.InvokeHelperV(dwDispID, wFlags, VT_EMPTY, NULL, rgbParams, argList);
  } catch (...) {
    va_end(argList);
    throw;
  }
  va_end(argList);
}

void CWnd::GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const {
  // The same check as for setting, so reading a property of a window without a control throws and
  // leaves pvProp untouched.
  if (m_ctrlSite.p == NULL || m_ctrlSite.p->m_dispDriver.m_lpDispatch == NULL) AfxThrowNotSupportedException();
  m_ctrlSite.p->m_dispDriver.GetProperty(dwDispID, vtProp, pvProp);
}
