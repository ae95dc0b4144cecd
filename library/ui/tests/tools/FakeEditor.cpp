// A stand-in of the label editor for the library program's tests: a local
// automation server of the editor's class with the document dispatch
// interface (every call is logged), and a visible editor window that takes
// the open-file message.
//
//   FakeEditor.exe -Embedding       serve the automation class (started by COM)
//   FakeEditor.exe /window          show a visible window carrying the editor's property
//   FakeEditor.exe <anything else>  log the command line and exit
//
// Settings come from HKCU\Software\WxLibTest\FakeEditor (the tests write them):
//   Log (string)           the log file; one line per call, appended
//   NoInterface (dword)    the object is no automation document (neither the
//                          document interface nor IDispatch)
//   DispatchOnly (dword)   only IDispatch is answered, not the interface's own id
//   FailDispId (dword)     calls of this DISPID fail with E_FAIL ...
//   FailAfter (dword)      ... after this many of them have succeeded
//   ExportResult (dword)   0 makes Export return FALSE
//   ImageBits (dword)      bits per pixel of GetImage's DIB: 1, 4, 8, 16 (bit fields), 24 (default), 32
//
// Export type 4 writes a template profile: the label file (an INI text of
// the profile's values) copied, with [Profile] ProductName "Wexly HostLink";
// when the label names a [Template] DatabaseFile, the lines of its [Csv]
// section (Line1, Line2, ...) are written beside the profile under that name.
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <stdio.h>

#include <string>

namespace {

const CLSID kClsid = {0x95B1D028, 0x12A9, 0x4112, {0xB3, 0xD4, 0x4F, 0x4F, 0xDD, 0x01, 0xD5, 0x48}};
const IID kIid = {0xAD2F66A4, 0x58AB, 0x49C0, {0x8E, 0x5D, 0x9E, 0x83, 0x32, 0xF4, 0x48, 0xF1}};
const char kKey[] = "Software\\WxLibTest\\FakeEditor";

LONG g_objects = 0;
LONG g_locks = 0;
DWORD g_mainThread = 0;

DWORD ReadDword(const char* name, DWORD def) {
  DWORD value = def, cb = sizeof(value), type = 0;
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return def;
  if (RegQueryValueExA(key, name, NULL, &type, (BYTE*)&value, &cb) != ERROR_SUCCESS || type != REG_DWORD) value = def;
  RegCloseKey(key);
  return value;
}

std::string ReadString(const char* name) {
  char value[MAX_PATH * 2] = "";
  DWORD cb = sizeof(value) - 1, type = 0;
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return "";
  if (RegQueryValueExA(key, name, NULL, &type, (BYTE*)value, &cb) != ERROR_SUCCESS || type != REG_SZ) value[0] = 0;
  RegCloseKey(key);
  return value;
}

void Log(const std::string& line) {
  const std::string path = ReadString("Log");
  if (path.empty()) return;
  // Several servers may write at once: open, append, close.
  for (int i = 0; i < 50; ++i) {
    HANDLE h = CreateFileA(path.c_str(), FILE_APPEND_DATA, 0, NULL, OPEN_ALWAYS, 0, NULL);
    if (h != INVALID_HANDLE_VALUE) {
      const std::string text = line + "\r\n";
      DWORD written = 0;
      WriteFile(h, text.data(), (DWORD)text.size(), &written, NULL);
      CloseHandle(h);
      return;
    }
    Sleep(20);
  }
}

std::string Narrow(BSTR s) {
  if (!s) return "";
  int n = WideCharToMultiByte(CP_ACP, 0, s, -1, NULL, 0, NULL, NULL);
  std::string out(n > 0 ? n - 1 : 0, '\0');
  if (n > 1) WideCharToMultiByte(CP_ACP, 0, s, -1, &out[0], n, NULL, NULL);
  return out;
}

BSTR Wide(const std::string& s) {
  int n = MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, NULL, 0);
  BSTR b = SysAllocStringLen(NULL, n > 0 ? n - 1 : 0);
  if (n > 1) MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, b, n);
  return b;
}

DWORD g_cookie = 0;

// The last object gone, the server takes no new ones (a client starts a new
// server rather than reach one that is ending) and ends.
void ObjectGone() {
  if (InterlockedDecrement(&g_objects) == 0 && g_locks == 0) {
    if (g_cookie) CoRevokeClassObject(g_cookie);
    g_cookie = 0;
    PostThreadMessageA(g_mainThread, WM_QUIT, 0, 0);
  }
}

// A data object carrying one global memory block in one format.
class CDataObject final : public IDataObject {
 public:
  CDataObject(CLIPFORMAT cf, HGLOBAL h) : m_cf(cf), m_h(h) { InterlockedIncrement(&g_objects); }
  ~CDataObject() {
    GlobalFree(m_h);
    ObjectGone();
  }
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IDataObject) {
      *ppv = static_cast<IDataObject*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&m_ref); }
  STDMETHODIMP_(ULONG) Release() override {
    LONG n = InterlockedDecrement(&m_ref);
    if (n == 0) delete this;
    return n;
  }
  STDMETHODIMP GetData(FORMATETC* f, STGMEDIUM* m) override {
    if (f->cfFormat != m_cf || !(f->tymed & TYMED_HGLOBAL)) return DV_E_FORMATETC;
    SIZE_T cb = GlobalSize(m_h);
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, cb);
    if (!copy) return E_OUTOFMEMORY;
    memcpy(GlobalLock(copy), GlobalLock(m_h), cb);
    GlobalUnlock(copy);
    GlobalUnlock(m_h);
    m->tymed = TYMED_HGLOBAL;
    m->hGlobal = copy;
    m->pUnkForRelease = NULL;
    return S_OK;
  }
  STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  STDMETHODIMP QueryGetData(FORMATETC* f) override {
    return f->cfFormat == m_cf && (f->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
  }
  STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    out->ptd = NULL;
    return E_NOTIMPL;
  }
  STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP EnumFormatEtc(DWORD dir, IEnumFORMATETC** pp) override {
    if (dir != DATADIR_GET) return E_NOTIMPL;
    FORMATETC f = {m_cf, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return SHCreateStdEnumFmtEtc(1, &f, pp);
  }
  STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  STDMETHODIMP DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  LONG m_ref = 1;
  CLIPFORMAT m_cf;
  HGLOBAL m_h;
};

// A DIB of size x size pixels with the configured bit depth.
HGLOBAL MakeDib(int size) {
  const int bits = (int)ReadDword("ImageBits", 24);
  const bool fields = bits == 16;
  const int colors = bits <= 8 ? 1 << bits : 0;
  const int stride = ((bits * size + 31) / 32) * 4;
  const SIZE_T cb = sizeof(BITMAPINFOHEADER) + colors * 4 + (fields ? 12 : 0) + (SIZE_T)stride * size;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, cb);
  BYTE* p = (BYTE*)GlobalLock(h);
  BITMAPINFOHEADER* bi = (BITMAPINFOHEADER*)p;
  bi->biSize = sizeof(BITMAPINFOHEADER);
  bi->biWidth = size;
  bi->biHeight = size;
  bi->biPlanes = 1;
  bi->biBitCount = (WORD)bits;
  bi->biCompression = fields ? BI_BITFIELDS : BI_RGB;
  bi->biSizeImage = (DWORD)stride * size;
  BYTE* q = p + sizeof(BITMAPINFOHEADER);
  for (int i = 0; i < colors; ++i) {
    BYTE g = (BYTE)(colors > 1 ? i * 255 / (colors - 1) : 0);
    q[4 * i] = g;
    q[4 * i + 1] = g;
    q[4 * i + 2] = (BYTE)(255 - g);
  }
  q += colors * 4;
  if (fields) {
    const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
    memcpy(q, masks, 12);
    q += 12;
  }
  // A diagonal stripe in the last colour on the first.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      if (x != y) continue;
      BYTE* row = q + (SIZE_T)y * stride;
      switch (bits) {
        case 1:
          row[x / 8] |= (BYTE)(0x80 >> (x % 8));
          break;
        case 4:
          row[x / 2] |= (BYTE)(x % 2 ? 0x0F : 0xF0);
          break;
        case 8:
          row[x] = 0xFF;
          break;
        default:
          memset(row + x * (bits / 8), 0xFF, bits / 8);
      }
    }
  GlobalUnlock(h);
  return h;
}

std::string LabelPart(const std::string& path) {
  size_t cut = path.find(" /");
  return cut == std::string::npos ? path : path.substr(0, cut);
}

BOOL WriteProfile(const std::string& label, const std::string& profile) {
  if (!CopyFileA(label.c_str(), profile.c_str(), FALSE)) return FALSE;
  WritePrivateProfileStringA("Profile", "ProductName", "Wexly HostLink", profile.c_str());
  char db[MAX_PATH] = "";
  GetPrivateProfileStringA("Template", "DatabaseFile", "", db, sizeof(db), profile.c_str());
  WritePrivateProfileStringA(NULL, NULL, NULL, profile.c_str());
  if (!db[0]) return TRUE;
  std::string csv = profile.substr(0, profile.find_last_of('\\') + 1) + db;
  std::string text;
  for (int i = 1;; ++i) {
    char key[16], line[1024] = "";
    wsprintfA(key, "Line%d", i);
    if (!GetPrivateProfileStringA("Csv", key, "", line, sizeof(line), label.c_str())) break;
    text += std::string(line) + "\r\n";
  }
  HANDLE h = CreateFileA(csv.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
  if (h == INVALID_HANDLE_VALUE) return FALSE;
  DWORD written = 0;
  WriteFile(h, text.data(), (DWORD)text.size(), &written, NULL);
  CloseHandle(h);
  return TRUE;
}

class CDocument final : public IDispatch {
 public:
  CDocument() { InterlockedIncrement(&g_objects); }
  ~CDocument() { ObjectGone(); }
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    // "NoInterface": an object that is no automation document at all;
    // "DispatchOnly": the document as another process sees it when no proxy
    // of the interface itself is registered.
    const bool bDocument = !ReadDword("NoInterface", 0);
    if (riid == IID_IUnknown || (riid == IID_IDispatch && bDocument) ||
        (riid == kIid && bDocument && !ReadDword("DispatchOnly", 0))) {
      *ppv = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&m_ref); }
  STDMETHODIMP_(ULONG) Release() override {
    LONG n = InterlockedDecrement(&m_ref);
    if (n == 0) {
      Log("Released");
      delete this;
    }
    return n;
  }
  STDMETHODIMP GetTypeInfoCount(UINT* p) override {
    *p = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* dp, VARIANT* result, EXCEPINFO*, UINT*) override {
    // Arguments come last first.
    auto arg = [&](UINT i) -> VARIANT* { return i < dp->cArgs ? &dp->rgvarg[dp->cArgs - 1 - i] : NULL; };
    auto num = [&](UINT i) -> long {
      VARIANT v;
      VariantInit(&v);
      VARIANT* a = arg(i);
      long n = 0;
      if (a && SUCCEEDED(VariantChangeType(&v, a, 0, VT_I4))) n = v.lVal;
      VariantClear(&v);
      return n;
    };
    auto str = [&](UINT i) -> std::string {
      VARIANT* a = arg(i);
      if (a && a->vt == VT_BSTR) return Narrow(a->bstrVal);
      if (a && a->vt == (VT_BSTR | VT_BYREF) && a->pbstrVal) return Narrow(*a->pbstrVal);
      return "";
    };
    auto ret = [&](BOOL b) {
      if (result) {
        VariantInit(result);
        result->vt = VT_BOOL;
        result->boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
      }
    };
    const DWORD failId = ReadDword("FailDispId", 0);
    if (failId && (DISPID)failId == id && m_calls[id & 63]++ >= (int)ReadDword("FailAfter", 0)) {
      Log("Fail " + std::to_string(id));
      return E_FAIL;
    }
    char line[1200];
    switch (id) {
      case 1:
        wsprintfA(line, "ShowFrame %ld", num(0));
        Log(line);
        return S_OK;
      case 2: {
        const std::string path = str(0);
        Log("OpenDocument " + path + " | " + std::to_string(num(1)));
        m_document = LabelPart(path);
        BOOL ok = GetFileAttributesA(m_document.c_str()) != INVALID_FILE_ATTRIBUTES;
        if (!ok) m_document.clear();
        ret(ok);
        return S_OK;
      }
      case 5:
        wsprintfA(line, "DoPrint %lx %s", num(0), str(1).c_str());
        Log(line);
        ret(!m_document.empty());
        return S_OK;
      case 7:
        wsprintfA(line, "SetModifiedFlag %ld", num(0));
        Log(line);
        return S_OK;
      case 9:
        Log("Close");
        m_document.clear();
        ret(TRUE);
        return S_OK;
      case 10: {
        const long type = num(0);
        const std::string path = str(1);
        Log("Export " + std::to_string(type) + " " + path);
        BOOL ok = ReadDword("ExportResult", 1) != 0 && !m_document.empty();
        if (ok && type == 4) ok = WriteProfile(m_document, path);
        ret(ok);
        return S_OK;
      }
      case 12: {
        VARIANT* a = arg(0);
        IDataObject* data = NULL;
        BOOL ok = a && a->vt == VT_UNKNOWN && a->punkVal &&
                  SUCCEEDED(a->punkVal->QueryInterface(IID_IDataObject, (void**)&data));
        std::string text;
        if (ok) {
          FORMATETC f = {CF_TEXT, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
          STGMEDIUM m = {};
          if (SUCCEEDED(data->GetData(&f, &m))) {
            text = (const char*)GlobalLock(m.hGlobal);
            GlobalUnlock(m.hGlobal);
            ReleaseStgMedium(&m);
          }
          data->Release();
          m_document = "(imported)";
        }
        Log("ImportDataObject2 " + std::to_string(num(1)) + " " + text);
        ret(ok);
        return S_OK;
      }
      case 13: {
        const long kind = num(0), size = num(2);
        wsprintfA(line, "GetImage %ld %ld", kind, size);
        Log(line);
        VARIANT* out = arg(1);
        if (!out || out->vt != (VT_UNKNOWN | VT_BYREF) || !out->ppunkVal) return DISP_E_TYPEMISMATCH;
        if (m_document.empty() || size <= 0) {
          ret(FALSE);
          return S_OK;
        }
        *out->ppunkVal = new CDataObject(CF_DIB, MakeDib(size));
        ret(TRUE);
        return S_OK;
      }
      case 14: {
        Log("IsSingleImageHtml");
        VARIANT* out = arg(1);
        if (!out || out->vt != (VT_BSTR | VT_BYREF) || !out->pbstrVal) return DISP_E_TYPEMISMATCH;
        SysFreeString(*out->pbstrVal);
        *out->pbstrVal = Wide("picture.png");
        ret(TRUE);
        return S_OK;
      }
      case 16:
        Log("GetUrlFromHtml");
        if (result) {
          VariantInit(result);
          result->vt = VT_BSTR;
          result->bstrVal = Wide("http://pictures.invalid/picture.png");
        }
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }

 private:
  LONG m_ref = 1;
  std::string m_document;
  int m_calls[64] = {};
};

class CFactory : public IClassFactory {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *ppv = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    *ppv = NULL;
    if (outer) return CLASS_E_NOAGGREGATION;
    CDocument* doc = new CDocument;
    Log("Created");
    HRESULT hr = doc->QueryInterface(riid, ppv);
    doc->Release();
    return hr;
  }
  STDMETHODIMP LockServer(BOOL lock) override {
    if (lock)
      InterlockedIncrement(&g_locks);
    else if (InterlockedDecrement(&g_locks) == 0 && g_objects == 0)
      PostThreadMessageA(g_mainThread, WM_QUIT, 0, 0);
    return S_OK;
  }
};

LRESULT CALLBACK WindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == 0x048C) {
    char name[MAX_PATH + 1] = "";
    UINT n = GlobalGetAtomNameA((ATOM)lParam, name, sizeof(name));
    if (n) GlobalDeleteAtom((ATOM)lParam);
    Log(std::string("OpenFile ") + name);
    return 1;
  }
  if (msg == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(hWnd, msg, wParam, lParam);
}

int RunWindow() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = GetModuleHandleA(NULL);
  wc.lpszClassName = "FakeEditorFrame";
  RegisterClassA(&wc);
  HWND hWnd = CreateWindowA(wc.lpszClassName, "Fake editor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, NULL,
                            NULL, wc.hInstance, NULL);
  SetPropA(hWnd, "Wxedit41Prop", (HANDLE)1);
  Log("Window");
  // The test closes the window; a forgotten one goes after two minutes.
  SetTimer(hWnd, 1, 120000, NULL);
  MSG msg;
  while (GetMessageA(&msg, NULL, 0, 0) > 0) {
    if (msg.message == WM_TIMER) DestroyWindow(hWnd);
    DispatchMessageA(&msg);
  }
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int) {
  std::string args = lpCmdLine ? lpCmdLine : "";
  if (args.find("Embedding") == std::string::npos && args.find("Automation") == std::string::npos) {
    if (args == "/window") return RunWindow();
    Log("CommandLine " + args);
    return 0;
  }
  g_mainThread = GetCurrentThreadId();
  if (FAILED(CoInitialize(NULL))) return 1;
  static CFactory factory;
  // One object per server process: every client gets a server of its own.
  if (FAILED(CoRegisterClassObject(kClsid, &factory, CLSCTX_LOCAL_SERVER, REGCLS_SINGLEUSE, &g_cookie))) return 2;
  Log("Server");
  // A test holds the server for seconds; one that failed before releasing
  // it must not leave it running (a test runner may wait for it).
  SetTimer(NULL, 0, 180000, NULL);
  MSG msg;
  while (GetMessageA(&msg, NULL, 0, 0) > 0) {
    if (msg.message == WM_TIMER) break;
    DispatchMessageA(&msg);
  }
  if (g_cookie) CoRevokeClassObject(g_cookie);
  CoUninitialize();
  return 0;
}
