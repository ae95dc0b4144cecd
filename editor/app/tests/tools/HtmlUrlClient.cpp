// Another program's use of the running editor: it creates the editor's
// document by the ProgID registered under its class id, hands it data
// objects of its own (held in this process, reached through COM's
// marshalling) and prints what GetUrlFromHtml answers, one line per case:
//   url <case> <answer>
// Exit code 0 when every call went through, 1 with the failure on stderr.
#include <ole2.h>
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>

namespace {

// A data object that offers one text in global memory under one format.
class CTextData : public IDataObject {
 public:
  CTextData(CLIPFORMAT cf, const char* pszText) : m_cf(cf), m_text(pszText) {}
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IDataObject) {
      *ppv = static_cast<IDataObject*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++m_nRefs; }
  STDMETHODIMP_(ULONG) Release() override {
    ULONG n = --m_nRefs;
    if (n == 0) delete this;
    return n;
  }
  STDMETHODIMP GetData(FORMATETC* pFormat, STGMEDIUM* pMedium) override {
    HRESULT hr = QueryGetData(pFormat);
    if (hr != S_OK) return hr;
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, m_text.size() + 1);
    if (h == NULL) return E_OUTOFMEMORY;
    memcpy(::GlobalLock(h), m_text.c_str(), m_text.size() + 1);
    ::GlobalUnlock(h);
    pMedium->tymed = TYMED_HGLOBAL;
    pMedium->hGlobal = h;
    pMedium->pUnkForRelease = NULL;
    return S_OK;
  }
  STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  STDMETHODIMP QueryGetData(FORMATETC* pFormat) override {
    if (pFormat == NULL || pFormat->cfFormat != m_cf) return DV_E_FORMATETC;
    return (pFormat->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_TYMED;
  }
  STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC* pOut) override {
    if (pOut) pOut->ptd = NULL;
    return E_NOTIMPL;
  }
  STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  STDMETHODIMP DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  ULONG m_nRefs = 1;
  CLIPFORMAT m_cf;
  std::string m_text;
};

int Fail(const char* what, HRESULT hr) {
  fprintf(stderr, "wx_html_url_client: %s failed, 0x%08lx\n", what, (unsigned long)hr);
  return 1;
}

}  // namespace

int main() {
  HRESULT hr = ::OleInitialize(NULL);
  if (FAILED(hr)) return Fail("OleInitialize", hr);
  char szProgId[256] = "";
  LONG cb = sizeof(szProgId);
  if (::RegQueryValueA(HKEY_CLASSES_ROOT, "CLSID\\{95B1D028-12A9-4112-B3D4-4F4FDD01D548}\\ProgID", szProgId, &cb) !=
      ERROR_SUCCESS)
    return Fail("reading the ProgID", E_FAIL);
  wchar_t wszProgId[256];
  ::MultiByteToWideChar(CP_ACP, 0, szProgId, -1, wszProgId, 256);
  CLSID clsid;
  hr = ::CLSIDFromProgID(wszProgId, &clsid);
  if (FAILED(hr)) return Fail("CLSIDFromProgID", hr);
  IDispatch* pDoc = NULL;
  hr = ::CoCreateInstance(clsid, NULL, CLSCTX_LOCAL_SERVER, IID_IDispatch, (void**)&pDoc);
  if (FAILED(hr)) return Fail("creating the editor's document", hr);
  OLECHAR* pszName = const_cast<OLECHAR*>(L"GetUrlFromHtml");
  DISPID id = 0;
  hr = pDoc->GetIDsOfNames(IID_NULL, &pszName, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return Fail("GetIDsOfNames GetUrlFromHtml", hr);

  const CLIPFORMAT cfHtml = static_cast<CLIPFORMAT>(::RegisterClipboardFormatA("HTML Format"));
  const struct {
    const char* name;
    CLIPFORMAT cf;
    const char* text;
  } cases[] = {
      {"http", cfHtml,
       "Version:0.9\r\nStartHTML:00000105\r\nEndHTML:00000140\r\nSourceURL:http://shop.example.test/labels/"
       "list.htm\r\n<html><body>x</body></html>"},
      {"file", cfHtml, "Version:0.9\r\nSourceURL:file:///C:/Web%20Pages/Shop/a.htm\r\n<p>y"},
      {"noheader", cfHtml, "<html><body>no header</body></html>"},
      {"textonly", CF_TEXT, "SourceURL:http://shop.example.test/x.htm\r\n"},
  };
  int rc = 0;
  for (const auto& c : cases) {
    CTextData* pData = new CTextData(c.cf, c.text);
    VARIANT arg, result;
    arg.vt = VT_UNKNOWN;
    arg.punkVal = pData;
    ::VariantInit(&result);
    DISPPARAMS params = {&arg, NULL, 1, 0};
    hr = pDoc->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, NULL, NULL);
    if (FAILED(hr) || result.vt != VT_BSTR) {
      rc = Fail(c.name, FAILED(hr) ? hr : E_UNEXPECTED);
    } else {
      char sz[1024] = "";
      if (result.bstrVal != NULL) ::WideCharToMultiByte(CP_ACP, 0, result.bstrVal, -1, sz, sizeof(sz), NULL, NULL);
      printf("url %s %s\n", c.name, sz);
    }
    ::VariantClear(&result);
    pData->Release();
  }
  fflush(stdout);
  pDoc->Release();
  ::OleUninitialize();
  return rc;
}
