/*
 * Implements an OLE control that turns bytes and barcode settings into a symbol. The work runs
 * through dispatch ids: property puts check a value and store it in m_request, the refresh method
 * encodes that request into m_symbol, and the width, height and bits are read back from there. A
 * put does not touch m_symbol, so callers set the properties, refresh, and only then read. The
 * other interfaces do little more than a container needs: the control has no window, type
 * information or notifications, and drawing shows the last symbol in black on white.
 */
#include "platform/qrmaker/QrMakerControl.h"

#include <new>
#include <string>

// One count for each living control, raised by the constructor and lowered by the destructor;
// interlocked because controls may come and go on different threads.
LONG g_qrmakerLocks = 0;

namespace {

const HRESULT kSetNotSupported = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 383);

// Checks one value by itself, so the order in which properties are set does not matter. An id that
// IntField knows must have a case here too, or its puts all fail.
bool InRange(DISPID id, LONG v) {
  switch (id) {
    case kDispSymbology:
      return v == qrmaker::kSymbologyQr || v == qrmaker::kSymbologyPdf417 || v == qrmaker::kSymbologyDataMatrix;
    case kDispQrModel:
      return v >= 1 && v <= 3;
    case kDispQrLevel:
      return v >= 0 && v <= 3;
    case kDispQrVersion:
      return v >= 0 && v <= 40;
    case kDispDataMatrixShape:
      return v >= 1 && v <= 2;
    case kDispPdf417Type:
      return v >= 1 && v <= 3;
    case kDispPdf417Level:
      return v >= 0 && v <= 9;
    case kDispPdf417Columns:
      return v >= 0 && v <= 30;
    case kDispPdf417Rows:
      // 1 and 2 are refused because a PDF417 symbol has at least three rows; 0 is let through as a
      // value of its own.
      return v == 0 || (v >= 3 && v <= 90);
    case kDispPdf417Aspect:
      return v >= 1 && v <= 7;
    case kDispSymbolCount:
      return v >= 1 && v <= 99;
    case kDispSymbolIndex:
      return v >= 1 && v <= 99;
    default:
      return false;
  }
}

// Maps an id to its field inside r, so that reading and writing share one table. nullptr tells
// both callers that the id is no integer property.
int* IntField(qrmaker::EncodeRequest& r, DISPID id) {
  switch (id) {
    case kDispSymbology:
      return &r.symbology;
    case kDispQrModel:
      return &r.qrModel;
    case kDispQrLevel:
      return &r.qrLevel;
    case kDispQrVersion:
      return &r.qrVersion;
    case kDispDataMatrixShape:
      return &r.dmShape;
    case kDispPdf417Type:
      return &r.pdfType;
    case kDispPdf417Level:
      return &r.pdfLevel;
    case kDispPdf417Columns:
      return &r.pdfColumns;
    case kDispPdf417Rows:
      return &r.pdfRows;
    case kDispPdf417Aspect:
      return &r.pdfAspect;
    case kDispSymbolCount:
      return &r.count;
    case kDispSymbolIndex:
      return &r.index;
    default:
      return nullptr;
  }
}

// Properties whose dispatch type is a 16-bit integer; the others are 32-bit.
bool IsShortProperty(DISPID id) {
  return id == kDispQrVersion || id == kDispPdf417Columns || id == kDispPdf417Rows || id == kDispSymbolCount ||
         id == kDispSymbolIndex || id == kDispSymbolWidth || id == kDispSymbolHeight;
}

// The byte array of a VARIANT (VT_ARRAY | VT_UI1, also by reference).
SAFEARRAY* ByteArrayOf(VARIANT* v) {
  while (v && v->vt == (VT_BYREF | VT_VARIANT)) v = v->pvarVal;
  if (!v) return nullptr;
  // The array is borrowed: it still belongs to the caller's VARIANT and must not be destroyed
  // here.
  if (v->vt == (VT_ARRAY | VT_UI1)) return v->parray;
  if (v->vt == (VT_BYREF | VT_ARRAY | VT_UI1) && v->pparray) return *v->pparray;
  return nullptr;
}

}  // namespace

CQrMakerControl::CQrMakerControl() { InterlockedIncrement(&g_qrmakerLocks); }

CQrMakerControl::~CQrMakerControl() {
  // A host may let go of the control without first clearing the site, so the reference held on it
  // is dropped here.
  if (m_site) m_site->Release();
  InterlockedDecrement(&g_qrmakerLocks);
}

STDMETHODIMP CQrMakerControl::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // Each cast picks the base whose method table the caller expects; with several bases their
  // addresses differ. IUnknown must give the same pointer on every query, since COM compares it to
  // tell objects apart.
  if (riid == IID_IUnknown || riid == IID_IDispatch)
    *ppv = static_cast<IDispatch*>(this);
  else if (riid == IID_IOleObject)
    *ppv = static_cast<IOleObject*>(this);
  else if (riid == IID_IViewObject || riid == IID_IViewObject2)
    *ppv = static_cast<IViewObject2*>(this);
  else if (riid == IID_IPersist || riid == IID_IPersistStreamInit)
    *ppv = static_cast<IPersistStreamInit*>(this);
  else if (riid == IID_IOleControl)
    *ppv = static_cast<IOleControl*>(this);
  else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceObject)
    *ppv = static_cast<IOleInPlaceObject*>(this);
  else if (riid == IID_IProvideClassInfo)
    *ppv = static_cast<IProvideClassInfo*>(this);
  else
    return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) CQrMakerControl::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }

STDMETHODIMP_(ULONG) CQrMakerControl::Release() {
  // The count is kept in a local because m_refs is gone once the object deletes itself.
  const LONG n = InterlockedDecrement(&m_refs);
  if (n == 0) delete this;
  return static_cast<ULONG>(n);
}

// ---------------------------------------------------------------- IDispatch

STDMETHODIMP CQrMakerControl::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

STDMETHODIMP CQrMakerControl::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return DISP_E_BADINDEX;
}

STDMETHODIMP CQrMakerControl::GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) {
  // Callers bind by dispatch id; the control publishes no names.
  for (UINT i = 0; ids && i < count; ++i) ids[i] = DISPID_UNKNOWN;
  return DISP_E_UNKNOWNNAME;
}

STDMETHODIMP CQrMakerControl::Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO*, UINT* argErr) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  const UINT argc = params ? params->cArgs : 0;
  if (id == kDispRefresh) {
    if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
    if (argc != 0) return DISP_E_BADPARAMCOUNT;
    if (result) VariantInit(result);
    try {
      qrmaker::Encode(m_request, m_symbol);
    } catch (const std::bad_alloc&) {
      // An exception must not cross a COM call. The symbol is cleared so that no half-built result
      // can be read afterwards.
      m_symbol.Clear();
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    if (argc != 1) return DISP_E_BADPARAMCOUNT;
    const HRESULT hr = PutProperty(id, &params->rgvarg[0]);
    if (hr == DISP_E_TYPEMISMATCH && argErr) *argErr = 0;
    return hr;
  }
  // Flags are tested as bits, not for equality, because script callers may join DISPATCH_METHOD
  // with DISPATCH_PROPERTYGET for a plain read.
  if (flags & DISPATCH_PROPERTYGET) {
    if (argc != 0) return DISP_E_BADPARAMCOUNT;
    if (!result) return E_INVALIDARG;
    return GetProperty(id, result);
  }
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT CQrMakerControl::PutProperty(DISPID id, VARIANT* value) {
  if (id == kDispSymbolWidth || id == kDispSymbolHeight || id == kDispResultBits) return kSetNotSupported;
  if (id == kDispData) {
    SAFEARRAY* sa = ByteArrayOf(value);
    if (!sa || SafeArrayGetDim(sa) != 1) return DISP_E_TYPEMISMATCH;
    LONG lo = 0;
    LONG hi = -1;
    if (FAILED(SafeArrayGetLBound(sa, 1, &lo)) || FAILED(SafeArrayGetUBound(sa, 1, &hi))) return DISP_E_TYPEMISMATCH;
    // Bounds may start anywhere: 1 to 5 gives 5 bytes, and an empty array, whose upper bound is
    // one below the lower, gives 0 and so clears the data.
    const LONG count = hi >= lo ? hi - lo + 1 : 0;
    std::vector<unsigned char> bytes;
    if (count > 0) {
      void* p = nullptr;
      if (FAILED(SafeArrayAccessData(sa, &p))) return E_FAIL;
      try {
        bytes.assign(static_cast<unsigned char*>(p), static_cast<unsigned char*>(p) + count);
      } catch (const std::bad_alloc&) {
        // The lock taken by SafeArrayAccessData has to be undone on this path as well; a locked
        // array cannot be resized or destroyed by its owner.
        SafeArrayUnaccessData(sa);
        return E_OUTOFMEMORY;
      }
      SafeArrayUnaccessData(sa);
    }
    // Swapping last means that a failed put leaves the earlier data in place.
    m_request.data.swap(bytes);
    return S_OK;
  }
  int* field = IntField(m_request, id);
  if (!field) return DISP_E_MEMBERNOTFOUND;
  VARIANT v;
  VariantInit(&v);
  // The conversion accepts other numeric types and numeric strings. A VT_I4 owns no memory, so v
  // needs no VariantClear.
  if (FAILED(VariantChangeType(&v, value, 0, VT_I4))) return DISP_E_TYPEMISMATCH;
  if (!InRange(id, v.lVal)) return kInvalidPropertyValue;
  *field = static_cast<int>(v.lVal);
  return S_OK;
}

HRESULT CQrMakerControl::GetProperty(DISPID id, VARIANT* result) {
  // VariantInit, not VariantClear: the result is an output and may hold garbage on entry.
  VariantInit(result);
  switch (id) {
    case kDispSymbolWidth:
      result->vt = VT_I2;
      result->iVal = static_cast<SHORT>(m_symbol.Width());
      return S_OK;
    case kDispSymbolHeight:
      result->vt = VT_I2;
      result->iVal = static_cast<SHORT>(m_symbol.Height());
      return S_OK;
    case kDispResultBits: {
      const std::string hex = m_symbol.ToHex();
      const std::wstring wide(hex.begin(), hex.end());
      BSTR s = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
      if (!s) return E_OUTOFMEMORY;
      // The type is set only once the string exists; after a failure the result stays VT_EMPTY.
      // The caller then owns the string.
      result->vt = VT_BSTR;
      result->bstrVal = s;
      return S_OK;
    }
    case kDispData: {
      SAFEARRAY* sa = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(m_request.data.size()));
      if (!sa) return E_OUTOFMEMORY;
      // No bytes still yield a valid array of zero elements; the copy is skipped because data()
      // may then be null.
      if (!m_request.data.empty()) {
        void* p = nullptr;
        if (FAILED(SafeArrayAccessData(sa, &p))) {
          SafeArrayDestroy(sa);
          return E_FAIL;
        }
        memcpy(p, m_request.data.data(), m_request.data.size());
        SafeArrayUnaccessData(sa);
      }
      result->vt = VT_ARRAY | VT_UI1;
      result->parray = sa;
      return S_OK;
    }
    default:
      break;
  }
  int* field = IntField(m_request, id);
  if (!field) return DISP_E_MEMBERNOTFOUND;
  if (IsShortProperty(id)) {
    result->vt = VT_I2;
    result->iVal = static_cast<SHORT>(*field);
  } else {
    result->vt = VT_I4;
    result->lVal = *field;
  }
  return S_OK;
}

// ---------------------------------------------------------------- IOleObject

STDMETHODIMP CQrMakerControl::SetClientSite(IOleClientSite* site) {
  // The new site is referenced before the old one is released, so that setting the same site again
  // cannot destroy it in between.
  if (site) site->AddRef();
  if (m_site) m_site->Release();
  m_site = site;
  return S_OK;
}

STDMETHODIMP CQrMakerControl::GetClientSite(IOleClientSite** site) {
  if (!site) return E_POINTER;
  *site = m_site;
  if (m_site) m_site->AddRef();
  return S_OK;
}

STDMETHODIMP CQrMakerControl::GetMoniker(DWORD, DWORD, IMoniker** mk) {
  if (mk) *mk = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP CQrMakerControl::GetClipboardData(DWORD, IDataObject** obj) {
  if (obj) *obj = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP CQrMakerControl::DoVerb(LONG verb, LPMSG, IOleClientSite*, LONG, HWND, LPCRECT) {
  // Invisible at run time: showing, activating and hiding change nothing.
  switch (verb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_OPEN:
    case OLEIVERB_HIDE:
    case OLEIVERB_UIACTIVATE:
    case OLEIVERB_INPLACEACTIVATE:
    case OLEIVERB_DISCARDUNDOSTATE:
      return S_OK;
    default:
      // The standard verbs are zero or negative. An unknown negative one is an error, while an
      // unknown positive one gets a code that still counts as success.
      return verb < 0 ? E_NOTIMPL : OLEOBJ_S_INVALIDVERB;
  }
}

STDMETHODIMP CQrMakerControl::EnumVerbs(IEnumOLEVERB** e) {
  if (e) *e = nullptr;
  return OLEOBJ_E_NOVERBS;
}

STDMETHODIMP CQrMakerControl::GetUserClassID(CLSID* clsid) { return GetClassID(clsid); }

STDMETHODIMP CQrMakerControl::GetUserType(DWORD form, LPOLESTR* type) {
  return OleRegGetUserType(CLSID_QrMakerControl, form, type);
}

STDMETHODIMP CQrMakerControl::SetExtent(DWORD aspect, SIZEL* size) {
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  if (!size) return E_POINTER;
  // Only remembered for GetExtent; Draw scales to the bounds it is given.
  m_extent = *size;
  return S_OK;
}

STDMETHODIMP CQrMakerControl::GetExtent(DWORD aspect, SIZEL* size) {
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  if (!size) return E_POINTER;
  *size = m_extent;
  return S_OK;
}

STDMETHODIMP CQrMakerControl::Advise(IAdviseSink*, DWORD* conn) {
  if (conn) *conn = 0;
  return OLE_E_ADVISENOTSUPPORTED;
}

STDMETHODIMP CQrMakerControl::EnumAdvise(IEnumSTATDATA** e) {
  if (e) *e = nullptr;
  return OLE_E_ADVISENOTSUPPORTED;
}

STDMETHODIMP CQrMakerControl::GetMiscStatus(DWORD, DWORD* status) {
  if (!status) return E_POINTER;
  *status = OLEMISC_INVISIBLEATRUNTIME | OLEMISC_SETCLIENTSITEFIRST | OLEMISC_INSIDEOUT | OLEMISC_CANTLINKINSIDE |
            OLEMISC_RECOMPOSEONRESIZE;
  return S_OK;
}

// ---------------------------------------------------------------- IViewObject2

STDMETHODIMP CQrMakerControl::Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC hdc, LPCRECTL bounds, LPCRECTL,
                                   BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) {
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  if (!hdc || !bounds) return E_INVALIDARG;
  // Design-time picture: the last symbol scaled into the bounds.
  RECT all = {bounds->left, bounds->top, bounds->right, bounds->bottom};
  FillRect(hdc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const int w = m_symbol.Width();
  const int h = m_symbol.Height();
  if (w == 0 || h == 0) return S_OK;
  const LONG bw = bounds->right - bounds->left;
  const LONG bh = bounds->bottom - bounds->top;
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (!m_symbol.Get(x, y)) continue;
      // Both edges come from the same rounded formula, so neighbouring modules share an edge. With
      // 21 modules across 100 units the edges fall at 0, 5, 10 and 14: widths differ by a unit
      // instead of leaving white lines.
      RECT r = {bounds->left + MulDiv(x, bw, w), bounds->top + MulDiv(y, bh, h), bounds->left + MulDiv(x + 1, bw, w),
                bounds->top + MulDiv(y + 1, bh, h)};
      FillRect(hdc, &r, black);
    }
  }
  return S_OK;
}

STDMETHODIMP CQrMakerControl::GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** set) {
  if (set) *set = nullptr;
  return S_FALSE;
}

STDMETHODIMP CQrMakerControl::GetAdvise(DWORD* aspects, DWORD* advf, IAdviseSink** sink) {
  if (aspects) *aspects = 0;
  if (advf) *advf = 0;
  if (sink) *sink = nullptr;
  return S_OK;
}

STDMETHODIMP CQrMakerControl::GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, LPSIZEL size) {
  // The view's overload ignores the index and target device and answers the same stored size.
  return GetExtent(aspect, size);
}

// ---------------------------------------------------------------- persistence, control, window

STDMETHODIMP CQrMakerControl::GetClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = CLSID_QrMakerControl;
  return S_OK;
}

STDMETHODIMP CQrMakerControl::GetSizeMax(ULARGE_INTEGER* size) {
  if (!size) return E_POINTER;
  size->QuadPart = 0;
  return S_OK;
}

STDMETHODIMP CQrMakerControl::GetControlInfo(CONTROLINFO* info) {
  if (!info) return E_POINTER;
  info->cb = sizeof(CONTROLINFO);
  info->hAccel = nullptr;
  info->cAccel = 0;
  info->dwFlags = 0;
  return S_OK;
}

STDMETHODIMP CQrMakerControl::GetWindow(HWND* hwnd) {
  if (!hwnd) return E_POINTER;
  *hwnd = nullptr;
  // There is no window to hand out, so callers must look at the result before using the handle.
  return E_FAIL;
}

STDMETHODIMP CQrMakerControl::GetClassInfo(ITypeInfo** info) {
  if (info) *info = nullptr;
  // In step with GetTypeInfoCount, which answers 0: callers must know the dispatch ids beforehand.
  return E_NOTIMPL;
}
