/*
 * Connects event sink objects to COM connection points and turns the events they receive into
 * add-in actions. AdviseSink does the connecting for both kinds of sink and hands back the point
 * and cookie that a sink keeps until it disconnects; a NULL point is how a sink knows it is not
 * connected. The source then calls Invoke: a button click sends the selection to the editor when
 * the sink is enabled, and a new inspector window gets its buttons. Sinks count references from
 * zero and delete themselves when Release brings the count back there.
 */
#include "addins/mailplug/Sinks.h"

#include <cstring>

#include "addins/mailplug/Buttons.h"
#include "addins/mailplug/HandOver.h"

const IID DIID_CommandBarButtonEvents = {0x000C0351, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID DIID_ExplorersEvents = {0x00063078, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID DIID_InspectorsEvents = {0x00063079, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// *ppPoint is cleared before anything can fail and set only at the end, so it is NULL on every
// failure path. On success the caller owns one reference to the point and must release it after
// calling Unadvise with the cookie.
HRESULT AdviseSink(IUnknown* pSource, REFIID riid, IUnknown* pSink, IConnectionPoint** ppPoint, DWORD* pdwCookie) {
  *ppPoint = NULL;
  *pdwCookie = 0;
  if (pSource == NULL) return E_POINTER;
  IConnectionPointContainer* pContainer = NULL;
  HRESULT hr = pSource->QueryInterface(IID_IConnectionPointContainer, (void**)&pContainer);
  if (FAILED(hr)) return hr;
  IConnectionPoint* pPoint = NULL;
  hr = pContainer->FindConnectionPoint(riid, &pPoint);
  // The container serves just the lookup and is released before the result is tested, so neither
  // outcome leaks it.
  pContainer->Release();
  if (FAILED(hr)) return hr;
  hr = pPoint->Advise(pSink, pdwCookie);
  if (FAILED(hr)) {
    pPoint->Release();
    return hr;
  }
  *ppPoint = pPoint;
  return S_OK;
}

// --- button sink ----------------------------------------------------------

CButtonEventSink::CButtonEventSink(IDispatch* pButton, int nFromExplorer)
    : m_pButton(pButton), m_nFromExplorer(nFromExplorer) {
  // The sink holds its own reference to the button until ReleaseButton gives it back, either on
  // request or from the destructor.
  if (m_pButton) m_pButton->AddRef();
}

CButtonEventSink::~CButtonEventSink() {
  Unadvise();
  ReleaseButton();
}

// May be called more than once, since the pointer is NULL after the first release. GetButton
// returns NULL from then on.
void CButtonEventSink::ReleaseButton() {
  if (m_pButton) m_pButton->Release();
  m_pButton = NULL;
}

STDMETHODIMP CButtonEventSink::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == NULL) return E_POINTER;
  // The event interface is a dispinterface, so its IID is answered with the same IDispatch pointer
  // as the other two.
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == DIID_CommandBarButtonEvents) {
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = NULL;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CButtonEventSink::AddRef() { return (ULONG)::InterlockedIncrement(&m_nRef); }

STDMETHODIMP_(ULONG) CButtonEventSink::Release() {
  // The new count is kept in a local because the members are gone once the object has deleted
  // itself.
  LONG n = ::InterlockedDecrement(&m_nRef);
  if (n == 0) delete this;
  return (ULONG)n;
}

STDMETHODIMP CButtonEventSink::GetTypeInfoCount(UINT* pctinfo) {
  if (pctinfo) *pctinfo = 0;
  return S_OK;
}

STDMETHODIMP CButtonEventSink::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
  if (ppTInfo) *ppTInfo = NULL;
  return E_FAIL;
}

STDMETHODIMP CButtonEventSink::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if (rgszNames == NULL || rgDispId == NULL) return E_POINTER;
  if (cNames != 1) return E_INVALIDARG;
  char sz[64] = "";
  ::WideCharToMultiByte(CP_ACP, 0, rgszNames[0], -1, sz, sizeof(sz), NULL, NULL);
  // A name too long for the buffer may be left without a terminator, so one is set before strcmp
  // reads the text.
  sz[sizeof(sz) - 1] = 0;
  // The match is case-sensitive: "Click" gives dispid 1, the one number Invoke accepts, while
  // "click" is an unknown name.
  if (std::strcmp(sz, "Click") != 0) return DISP_E_UNKNOWNNAME;
  rgDispId[0] = 1;
  return S_OK;
}

STDMETHODIMP CButtonEventSink::Invoke(DISPID dispid, REFIID riid, LCID, WORD, DISPPARAMS* pParams, VARIANT*, EXCEPINFO*,
                                      UINT*) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if (dispid != 1) return DISP_E_MEMBERNOTFOUND;
  if (pParams == NULL) return E_POINTER;
  if (pParams->cArgs != 2) return DISP_E_BADPARAMCOUNT;  // Click(Ctrl, CancelDefault)
  // m_bEnabled starts as FALSE, so clicks before SetEnabled(TRUE) are answered with S_OK and do
  // nothing.
  if (m_bEnabled) SendSelectionToEditor(m_pButton, m_nFromExplorer);
  return S_OK;
}

// Ends a former connection first, because AdviseSink overwrites the point and cookie needed to end
// it. The button stored by the constructor stays as it is, whatever is passed here.
HRESULT CButtonEventSink::Advise(IDispatch* pButton) {
  Unadvise();
  return AdviseSink(pButton, DIID_CommandBarButtonEvents, static_cast<IDispatch*>(this), &m_pPoint, &m_dwCookie);
}

void CButtonEventSink::Unadvise() {
  // Makes repeated calls harmless: the destructor calls this again even after an explicit
  // Unadvise.
  if (m_pPoint == NULL) return;
  m_pPoint->Unadvise(m_dwCookie);
  m_pPoint->Release();
  m_pPoint = NULL;
  m_dwCookie = 0;
}

// --- collection sinks -----------------------------------------------------

STDMETHODIMP CCollectionEventSink::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == NULL) return E_POINTER;
  // m_iidEvents comes from the derived class, so one implementation answers for both the explorers
  // and the inspectors events.
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == m_iidEvents) {
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = NULL;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CCollectionEventSink::AddRef() { return (ULONG)::InterlockedIncrement(&m_nRef); }

STDMETHODIMP_(ULONG) CCollectionEventSink::Release() {
  if (m_nRef == 0) return 0;  // already at zero: left as it is
  LONG n = ::InterlockedDecrement(&m_nRef);
  if (n == 0) delete this;
  return (ULONG)n;
}

STDMETHODIMP CCollectionEventSink::GetTypeInfoCount(UINT* pctinfo) {
  if (pctinfo) *pctinfo = 0;
  return S_OK;
}

STDMETHODIMP CCollectionEventSink::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
  if (ppTInfo) *ppTInfo = NULL;
  return E_FAIL;
}

STDMETHODIMP CCollectionEventSink::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID,
                                                 DISPID* rgDispId) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if (rgszNames == NULL || rgDispId == NULL) return E_POINTER;
  if (cNames != 1) return E_INVALIDARG;
  rgDispId[0] = 0;
  return S_OK;
}

HRESULT CCollectionEventSink::Connect(IUnknown* pCollection) {
  // As with the button sink, the old point and cookie must be used up before AdviseSink replaces
  // them.
  Disconnect();
  return AdviseSink(pCollection, m_iidEvents, static_cast<IDispatch*>(this), &m_pPoint, &m_dwCookie);
}

void CCollectionEventSink::Disconnect() {
  if (m_pPoint == NULL) return;
  m_pPoint->Unadvise(m_dwCookie);
  m_pPoint->Release();
  m_pPoint = NULL;
  m_dwCookie = 0;
}

// Accepts every event without acting on it; only a riid other than IID_NULL is refused.
STDMETHODIMP CExplorersEventSink::Invoke(DISPID, REFIID riid, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  return S_OK;
}

STDMETHODIMP CInspectorsEventSink::Invoke(DISPID dispid, REFIID riid, LCID, WORD, DISPPARAMS* pParams, VARIANT*,
                                          EXCEPINFO*, UINT*) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if (pParams == NULL) return E_POINTER;
  if (dispid == 0xF001 && pParams->cArgs >= 1) {  // NewInspector(Inspector)
    VARIANT& a = pParams->rgvarg[0];
    // The inspector may arrive directly or by reference. Any other variant type, or a null
    // reference, gives NULL and adds no buttons. The pointer is borrowed from the caller's
    // arguments, so it is not released here.
    IDispatch* pInspector = a.vt == VT_DISPATCH                               ? a.pdispVal
                            : a.vt == (VT_DISPATCH | VT_BYREF) && a.ppdispVal ? *a.ppdispVal
                                                                              : NULL;
    if (pInspector != NULL) AddInspectorButtons(pInspector);
  }
  return pParams->cArgs == 1 ? S_OK : DISP_E_BADPARAMCOUNT;
}
