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
#include <utility>
#include <vector>

namespace {

// A data object that offers texts in global memory, each under its format
// (a browser offers a copied page as "HTML Format" and as plain text).
class CTextData : public IDataObject {
 public:
  CTextData(CLIPFORMAT cf, const char* pszText) { m_items.push_back({cf, pszText}); }
  virtual ~CTextData() = default;
  void Add(CLIPFORMAT cf, const std::string& text) { m_items.push_back({cf, text}); }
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
    const std::string& text = Find(pFormat->cfFormat)->second;
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (h == NULL) return E_OUTOFMEMORY;
    memcpy(::GlobalLock(h), text.c_str(), text.size() + 1);
    ::GlobalUnlock(h);
    pMedium->tymed = TYMED_HGLOBAL;
    pMedium->hGlobal = h;
    pMedium->pUnkForRelease = NULL;
    return S_OK;
  }
  STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  STDMETHODIMP QueryGetData(FORMATETC* pFormat) override {
    if (pFormat == NULL || Find(pFormat->cfFormat) == m_items.end()) return DV_E_FORMATETC;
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
  typedef std::vector<std::pair<CLIPFORMAT, std::string>> Items;
  Items::const_iterator Find(CLIPFORMAT cf) const {
    for (auto it = m_items.begin(); it != m_items.end(); ++it)
      if (it->first == cf) return it;
    return m_items.end();
  }
  ULONG m_nRefs = 1;
  Items m_items;
};

VARIANT Long(long n) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = n;
  return v;
}

VARIANT UnknownArg(IUnknown* p) {
  VARIANT v;
  v.vt = VT_UNKNOWN;
  v.punkVal = p;
  return v;
}

// Calls a method of the document by name, the arguments in written order;
// a false answer is a failure too.
HRESULT Call(IDispatch* pDoc, const wchar_t* pszName, std::vector<VARIANT> args) {
  OLECHAR* pszId = const_cast<OLECHAR*>(pszName);
  DISPID id = 0;
  HRESULT hr = pDoc->GetIDsOfNames(IID_NULL, &pszId, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPPARAMS params = {reversed.data(), NULL, (UINT)reversed.size(), 0};
  VARIANT result;
  ::VariantInit(&result);
  hr = pDoc->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, NULL, NULL);
  if (SUCCEEDED(hr) && result.vt == VT_BOOL && result.boolVal == VARIANT_FALSE) hr = S_FALSE;
  ::VariantClear(&result);
  return hr == S_FALSE ? E_FAIL : hr;
}

int Fail(const char* what, HRESULT hr) {
  fprintf(stderr, "wx_html_url_client: %s failed, 0x%08lx\n", what, (unsigned long)hr);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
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
  // A page as a browser offers it, HTML and its plain text, imported into
  // the document and written as a template profile: the HTML conversion's
  // texts, not the plain text, are the label's objects.
  if (argc > 1) {
    CTextData* pPage = new CTextData(
        cfHtml,
        "Version:0.9\r\nSourceURL:http://shop.example.test/p.htm\r\n<html><body><p>Tea</p>"
        "<p style=\"color:#FF0000\">Coffee</p><table><tr><td>cup</td><td>3</td></tr></table></body></html>");
    pPage->Add(CF_TEXT, "Tea\r\nCoffee\r\ncup\t3\r\n");
    hr = Call(pDoc, L"ImportDataObject2", {UnknownArg(pPage), Long(2)});
    pPage->Release();
    if (FAILED(hr)) rc = Fail("ImportDataObject2", hr);
    wchar_t wszPath[MAX_PATH];
    ::MultiByteToWideChar(CP_ACP, 0, argv[1], -1, wszPath, MAX_PATH);
    VARIANT path;
    path.vt = VT_BSTR;
    path.bstrVal = ::SysAllocString(wszPath);
    hr = Call(pDoc, L"Export", {Long(4), path, Long(0)});
    if (FAILED(hr)) rc = Fail("Export", hr);
    ::SysFreeString(path.bstrVal);
    printf("import written %s\n", argv[1]);
  }
  fflush(stdout);
  pDoc->Release();
  ::OleUninitialize();
  return rc;
}
