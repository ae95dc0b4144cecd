/*
 * Declares one COM object that a control container can host and an automation client can drive by
 * dispatch id. Its state is an encode request and a symbol, kept beside the reference count, the
 * client site and the extent. Many hosting calls are answered inline with a constant, and those
 * answers neither read nor change a member, so their order does not matter. The class id and the
 * lock counter are shared with the server's entry points, which create and register the control.
 */
#pragma once
// The two-dimensional encoder control: an invisible in-process control whose
// dispatch properties select the symbology and its options, take the data
// and give back the encoded symbol's size and module bits.
#include <windows.h>
#include <ole2.h>
#include <ocidl.h>
#include <olectl.h>

#include "platform/qrmaker/core/Encoder.h"

// {26AEC825-A641-11D4-9673-00C04FCB6C59}
inline constexpr CLSID CLSID_QrMakerControl = {
    0x26AEC825, 0xA641, 0x11D4, {0x96, 0x73, 0x00, 0xC0, 0x4F, 0xCB, 0x6C, 0x59}};

// Dispatch ids of the control's properties and its refresh method.
enum QrMakerDispId : DISPID {
  // Clients may cache these numbers or have them compiled in, so an existing id must keep its
  // value; a new property needs an unused one.
  kDispQrModel = 6,
  kDispSymbolWidth = 7,
  kDispSymbolIndex = 15,
  kDispSymbolCount = 16,
  kDispQrLevel = 17,
  kDispSymbology = 26,
  kDispQrVersion = 35,
  kDispPdf417Type = 37,
  kDispPdf417Level = 38,
  kDispDataMatrixShape = 39,
  kDispPdf417Columns = 40,
  kDispPdf417Rows = 41,
  kDispPdf417Aspect = 43,
  kDispSymbolHeight = 44,
  kDispResultBits = 46,
  kDispData = 47,
  // The stock id DISPID_REFRESH; negative ids are set aside for standard members, which is why
  // this one lies outside the positive range above.
  kDispRefresh = -550,
};

// CTL_E_INVALIDPROPERTYVALUE: the answer to a value outside a property's range.
const HRESULT kInvalidPropertyValue = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 380);

// Each base brings its own IUnknown, so a direct cast of this object to IUnknown is ambiguous. Go
// through one chosen base, and the same one every time, because COM compares IUnknown pointers to
// decide object identity.
class CQrMakerControl : public IDispatch,
                        public IOleObject,
                        public IViewObject2,
                        public IPersistStreamInit,
                        public IOleControl,
                        public IOleInPlaceObject,
                        public IProvideClassInfo {
 public:
  CQrMakerControl();
  // A copy would duplicate the reference count and the raw site pointer, so copying is ruled out.
  CQrMakerControl(const CQrMakerControl&) = delete;
  CQrMakerControl& operator=(const CQrMakerControl&) = delete;

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // IDispatch
  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                      UINT* argErr) override;

  // IOleObject
  STDMETHODIMP SetClientSite(IOleClientSite* site) override;
  STDMETHODIMP GetClientSite(IOleClientSite** site) override;
  STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  STDMETHODIMP Close(DWORD) override { return S_OK; }
  STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** mk) override;
  STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetClipboardData(DWORD, IDataObject** obj) override;
  STDMETHODIMP DoVerb(LONG verb, LPMSG, IOleClientSite*, LONG, HWND, LPCRECT) override;
  STDMETHODIMP EnumVerbs(IEnumOLEVERB** e) override;
  STDMETHODIMP Update() override { return S_OK; }
  STDMETHODIMP IsUpToDate() override { return S_OK; }
  STDMETHODIMP GetUserClassID(CLSID* clsid) override;
  STDMETHODIMP GetUserType(DWORD, LPOLESTR* type) override;
  STDMETHODIMP SetExtent(DWORD aspect, SIZEL* size) override;
  STDMETHODIMP GetExtent(DWORD aspect, SIZEL* size) override;
  STDMETHODIMP Advise(IAdviseSink*, DWORD* conn) override;
  STDMETHODIMP Unadvise(DWORD) override { return OLE_E_NOCONNECTION; }
  STDMETHODIMP EnumAdvise(IEnumSTATDATA** e) override;
  STDMETHODIMP GetMiscStatus(DWORD aspect, DWORD* status) override;
  STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

  // IViewObject2
  STDMETHODIMP Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC hdc, LPCRECTL bounds, LPCRECTL,
                    BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) override;
  STDMETHODIMP GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** set) override;
  STDMETHODIMP Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP Unfreeze(DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP SetAdvise(DWORD, DWORD, IAdviseSink*) override { return S_OK; }
  STDMETHODIMP GetAdvise(DWORD* aspects, DWORD* advf, IAdviseSink** sink) override;
  // Overloads the IOleObject method of the same name; only the parameter list tells the two apart.
  STDMETHODIMP GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, LPSIZEL size) override;

  // IPersistStreamInit
  STDMETHODIMP GetClassID(CLSID* clsid) override;
  // S_FALSE means "unchanged" here. Together with Load and Save, which succeed without touching
  // the stream, it means property values do not travel with a saved container document.
  STDMETHODIMP IsDirty() override { return S_FALSE; }
  STDMETHODIMP Load(LPSTREAM) override { return S_OK; }
  STDMETHODIMP Save(LPSTREAM, BOOL) override { return S_OK; }
  STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override;
  STDMETHODIMP InitNew() override { return S_OK; }

  // IOleControl
  STDMETHODIMP GetControlInfo(CONTROLINFO* info) override;
  STDMETHODIMP OnMnemonic(MSG*) override { return S_OK; }
  STDMETHODIMP OnAmbientPropertyChange(DISPID) override { return S_OK; }
  STDMETHODIMP FreezeEvents(BOOL) override { return S_OK; }

  // IOleInPlaceObject (the control has no window of its own)
  STDMETHODIMP GetWindow(HWND* hwnd) override;
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP InPlaceDeactivate() override { return S_OK; }
  STDMETHODIMP UIDeactivate() override { return S_OK; }
  STDMETHODIMP SetObjectRects(LPCRECT, LPCRECT) override { return S_OK; }
  STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }

  // IProvideClassInfo (no type library)
  STDMETHODIMP GetClassInfo(ITypeInfo** info) override;

 private:
  // Private, so outside code can neither delete the object nor place it on the stack; its lifetime
  // has to run through Release.
  virtual ~CQrMakerControl();
  HRESULT PutProperty(DISPID id, VARIANT* value);
  HRESULT GetProperty(DISPID id, VARIANT* result);

  // Starts at 1, a reference that belongs to the creator and that the class factory gives up after
  // its QueryInterface.
  LONG m_refs = 1;
  // A raw interface pointer: nothing releases it automatically.
  IOleClientSite* m_site = nullptr;
  // OLE extents count hundredths of a millimetre, so 2540 is 25.4 mm, or one inch each way.
  SIZEL m_extent = {2540, 2540};
  qrmaker::EncodeRequest m_request;
  qrmaker::Symbol m_symbol;
};

// Live objects and server locks, for DllCanUnloadNow.
extern LONG g_qrmakerLocks;
