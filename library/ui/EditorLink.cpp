#include "library/ui/EditorLink.h"

#include <stdlib.h>
#include <string.h>

#include "library/data/ContMgrDoc.h"
#include "platform/wxlibres/ids_transfer.h"

// {95B1D028-12A9-4112-B3D4-4F4FDD01D548}
const CLSID CLSID_WxLabelEditor = {0x95B1D028, 0x12A9, 0x4112, {0xB3, 0xD4, 0x4F, 0x4F, 0xDD, 0x01, 0xD5, 0x48}};
// {AD2F66A4-58AB-49C0-8E5D-9E8332F448F1}
const IID IID_IWxLabelDocument = {0xAD2F66A4, 0x58AB, 0x49C0, {0x8E, 0x5D, 0x9E, 0x83, 0x32, 0xF4, 0x48, 0xF1}};

namespace {

// The extension after the last dot of the path, with the dot, lower case;
// empty when the path has no dot.
CString DotExtension(LPCTSTR lpszPath) {
  CString path(lpszPath ? lpszPath : "");
  int dot = path.ReverseFind('.');
  CString ext = dot >= 0 ? path.Mid(dot) : CString();
  ext.MakeLower();
  return ext;
}

// Whether an exception is an automation error (a failed call or a server
// exception) rather than any other error.
BOOL IsAutomationError(CException* e) {
  return e->IsKindOf(RUNTIME_CLASS(COleException)) || e->IsKindOf(RUNTIME_CLASS(COleDispatchException));
}

// Releases a storage medium at the end of a scope.
class CMediumScope {
 public:
  CMediumScope() { memset(&m_medium, 0, sizeof(m_medium)); }
  ~CMediumScope() { Release(); }
  CMediumScope(const CMediumScope&) = delete;
  CMediumScope& operator=(const CMediumScope&) = delete;
  STGMEDIUM* Get() { return &m_medium; }
  void Release() {
    if (m_medium.tymed != TYMED_NULL) ::ReleaseStgMedium(&m_medium);
    memset(&m_medium, 0, sizeof(m_medium));
  }

 private:
  STGMEDIUM m_medium;
};

// Releases an interface at the end of a scope.
template <class T>
class CInterfaceScope {
 public:
  explicit CInterfaceScope(T* p = NULL) : m_p(p) {}
  ~CInterfaceScope() { Release(); }
  CInterfaceScope(const CInterfaceScope&) = delete;
  CInterfaceScope& operator=(const CInterfaceScope&) = delete;
  T** operator&() { return &m_p; }
  T* Get() const { return m_p; }
  void Release() {
    if (m_p) m_p->Release();
    m_p = NULL;
  }

 private:
  T* m_p;
};

// Keeps the keyboard with this program while the hidden editor works: the
// editor's frame, hidden as it is, may become the active window when it
// starts, opens or closes a label, and when it closes one the system may
// pass the activation on to another program's window (the user's own
// editor, say). The user's keys would then go elsewhere, and the program,
// no longer the active one, would stop watching its printers. The calls are
// synchronous (a dialog of the editor has gone when one returns): when a
// call leaves the activation outside this program, the window of this
// program that was active before is made active again.
class CForegroundKeeper {
 public:
  CForegroundKeeper() : m_hWnd(::GetForegroundWindow()) {
    if (!IsOwn(m_hWnd)) m_hWnd = NULL;
  }
  ~CForegroundKeeper() {
    if (m_hWnd == NULL || !::IsWindow(m_hWnd) || !::IsWindowVisible(m_hWnd)) return;
    if (!IsOwn(::GetForegroundWindow())) ::SetForegroundWindow(m_hWnd);
  }
  CForegroundKeeper(const CForegroundKeeper&) = delete;
  CForegroundKeeper& operator=(const CForegroundKeeper&) = delete;

 private:
  static bool IsOwn(HWND hWnd) {
    DWORD dwPid = 0;
    if (hWnd != NULL) ::GetWindowThreadProcessId(hWnd, &dwPid);
    return hWnd != NULL && dwPid == ::GetCurrentProcessId();
  }

  HWND m_hWnd;
};

}  // namespace

int GetThumbnailKind(LPCTSTR lpszPath) {
  const CString ext = DotExtension(lpszPath);
  if (ext == ".lbl" || ext == ".mbl") return 0;
  if (ext == ".csv" || ext == ".paf" || ext == ".pmt") return -1;
  return 2;
}

// ---------------------------------------------------------------------------
// CEditorAutomation

BOOL CEditorAutomation::Create(BOOL& bNoInterface) {
  CForegroundKeeper keeper;
  bNoInterface = FALSE;
  m_driver.ReleaseDispatch();
  CInterfaceScope<IUnknown> unknown;
  HRESULT hr =
      ::CoCreateInstance(CLSID_WxLabelEditor, NULL,
                         CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER,
                         IID_IUnknown, (void**)&unknown);
  if (FAILED(hr) || !unknown.Get()) AfxThrowOleException(FAILED(hr) ? hr : E_POINTER);
  hr = ::OleRun(unknown.Get());
  if (FAILED(hr)) AfxThrowOleException(hr);
  IDispatch* pDispatch = NULL;
  hr = unknown.Get()->QueryInterface(IID_IWxLabelDocument, (void**)&pDispatch);
  if (FAILED(hr) || !pDispatch) {
    // The interface is a pure dispatch interface: from another process it
    // can only be asked for by its own id when a proxy for it is
    // registered. The editor's document answers the same dispatch table as
    // plain IDispatch, which the system always marshals.
    pDispatch = NULL;
    HRESULT hrDispatch = unknown.Get()->QueryInterface(IID_IDispatch, (void**)&pDispatch);
    if (SUCCEEDED(hrDispatch) && pDispatch) hr = hrDispatch;
  }
  if (hr == E_NOINTERFACE) {
    bNoInterface = TRUE;
    return FALSE;
  }
  if (FAILED(hr) || !pDispatch) AfxThrowOleException(FAILED(hr) ? hr : E_POINTER);
  m_driver.AttachDispatch(pDispatch, TRUE);
  return TRUE;
}

BOOL CEditorAutomation::CallBool(DISPID id, const BYTE* pParams, ...) {
  CForegroundKeeper keeper;
  VARIANT result;
  ::VariantInit(&result);
  va_list args;
  va_start(args, pParams);
  try {
    m_driver.InvokeHelperV(id, DISPATCH_METHOD, VT_VARIANT, &result, pParams, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
  BOOL value = FALSE;
  if (SUCCEEDED(::VariantChangeType(&result, &result, 0, VT_BOOL))) value = result.boolVal == VARIANT_TRUE;
  ::VariantClear(&result);
  return value;
}

void CEditorAutomation::ShowFrame(BOOL bShow) {
  CForegroundKeeper keeper;
  m_driver.InvokeHelper(EDITOR_DISPID_SHOWFRAME, DISPATCH_METHOD, VT_EMPTY, NULL, (const BYTE*)VTS_BOOL, bShow);
}

BOOL CEditorAutomation::OpenDocument(LPCTSTR lpszPath, BOOL bFlag) {
  return CallBool(EDITOR_DISPID_OPENDOCUMENT, (const BYTE*)(VTS_BSTR VTS_BOOL), lpszPath, bFlag);
}

BOOL CEditorAutomation::DoPrint(long nFlags) {
  return CallBool(EDITOR_DISPID_DOPRINT, (const BYTE*)(VTS_I4 VTS_BSTR), nFlags, "dummy");
}

void CEditorAutomation::SetModifiedFlag(BOOL bModified) {
  CForegroundKeeper keeper;
  m_driver.InvokeHelper(EDITOR_DISPID_SETMODIFIEDFLAG, DISPATCH_METHOD, VT_EMPTY, NULL, (const BYTE*)VTS_BOOL,
                        bModified);
}

BOOL CEditorAutomation::Close() { return CallBool(EDITOR_DISPID_CLOSE, (const BYTE*)VTS_NONE); }

BOOL CEditorAutomation::Export(long nType, LPCTSTR lpszPath, long nValue) {
  return CallBool(EDITOR_DISPID_EXPORT, (const BYTE*)(VTS_I4 VTS_BSTR VTS_I4), nType, lpszPath, nValue);
}

BOOL CEditorAutomation::ImportDataObject2(LPUNKNOWN pData, long nValue) {
  return CallBool(EDITOR_DISPID_IMPORTDATAOBJECT2, (const BYTE*)(VTS_UNKNOWN VTS_I4), pData, nValue);
}

BOOL CEditorAutomation::GetImage(long nKind, LPUNKNOWN* ppData, long nSize) {
  *ppData = NULL;
  return CallBool(EDITOR_DISPID_GETIMAGE, (const BYTE*)(VTS_I4 VTS_PUNKNOWN VTS_I4 VTS_I4 VTS_I4), nKind, ppData, nSize,
                  0L, 0L);
}

BOOL CEditorAutomation::IsSingleImageHtml(LPUNKNOWN pData, CString& strText) {
  BSTR text = NULL;
  BOOL result = FALSE;
  try {
    result = CallBool(EDITOR_DISPID_ISSINGLEIMAGEHTML, (const BYTE*)(VTS_UNKNOWN VTS_PBSTR), pData, &text);
  } catch (...) {
    ::SysFreeString(text);
    throw;
  }
  if (result) strText = text ? CString((LPCWSTR)text) : CString();
  ::SysFreeString(text);
  return result;
}

CString CEditorAutomation::GetUrlFromHtml(LPUNKNOWN pData) {
  // The framework converts the returned string and frees it.
  CForegroundKeeper keeper;
  CString url;
  m_driver.InvokeHelper(EDITOR_DISPID_GETURLFROMHTML, DISPATCH_METHOD, VT_BSTR, &url, (const BYTE*)VTS_UNKNOWN, pData);
  return url;
}

void CEditorAutomation::Release() {
  CForegroundKeeper keeper;
  m_driver.ReleaseDispatch();
}

// ---------------------------------------------------------------------------
// CEditorLink

CEditorLink::~CEditorLink() {
  // The main frame releases its own members.
  if (&m_rShared == &m_pShared) ReleaseShared();
}

void CEditorLink::ReleaseShared() {
  if (m_rShared) m_rShared->Release();
  m_rShared = NULL;
}

void CEditorLink::OnFrameCreated(BOOL bEmbedded) {
  m_bEmbedded = bEmbedded;
  m_rRegistered = IsEditorRegistered();
  m_rStartable = TRUE;
}

BOOL CEditorLink::IsEditorRegistered() {
  HKEY key = NULL;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, EDITOR_SERVER_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
  ::RegCloseKey(key);
  return TRUE;
}

BOOL CEditorLink::CanPrint(LPCTSTR lpszSelectedPath) const {
  if (!m_rRegistered && !IsBound() && !m_rStartable) return FALSE;
  const CString ext = DotExtension(lpszSelectedPath);
  return ext != ".paf" && ext != ".csv" && ext != ".pmt" && ext != ".pd3";
}

HWND CEditorLink::FindEditorWindow() {
  for (HWND hWnd = ::GetWindow(::GetDesktopWindow(), GW_CHILD); hWnd; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT)) {
    if (::GetPropA(hWnd, EDITOR_WINDOW_PROP) && ::IsWindowVisible(hWnd)) return hWnd;
  }
  return NULL;
}

void CEditorLink::OpenInEditor(LPCTSTR lpszPath) {
  if (HWND hEditor = FindEditorWindow()) {
    // Atom names are limited to 255 characters: a longer path posts nothing.
    ATOM atom = ::GlobalAddAtomA(lpszPath);
    if (atom) ::PostMessageA(hEditor, EDITOR_WM_OPENFILE, 0, (LPARAM)atom);
    return;
  }
  HKEY key = NULL;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, EDITOR_SERVER_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  char value[257] = "";
  DWORD type = 0, cb = 256;
  LONG rc = ::RegQueryValueExA(key, NULL, NULL, &type, (BYTE*)value, &cb);
  ::RegCloseKey(key);
  if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return;
  value[256] = 0;
  // The path stays quoted: a path with blanks is one argument.
  CString command;
  command.Format("%s \"%s\"", value, lpszPath);
  STARTUPINFOA si;
  memset(&si, 0, sizeof(si));
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_SHOWNOACTIVATE;
  PROCESS_INFORMATION pi;
  memset(&pi, 0, sizeof(pi));
  if (::CreateProcessA(NULL, command.GetBuffer(), NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi)) {
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
  }
  command.ReleaseBuffer();
}

BOOL CEditorLink::BindEditor(BOOL bShowMessages) {
  if (m_rShared) return TRUE;
  if (!m_rRegistered || m_bEmbedded || !m_rStartable) return FALSE;
  CEditorAutomation editor;
  UINT nMessage = 0;
  try {
    BOOL bNoInterface = FALSE;
    if (editor.Create(bNoInterface)) {
      editor.SetModifiedFlag(FALSE);
      m_rShared = editor.Detach();
      return TRUE;
    }
    m_rStartable = FALSE;
    return FALSE;
  } catch (CException* e) {
    if (IsAutomationError(e)) {
      if (bShowMessages) nMessage = IDS_EDITOR_AUTOMATION_ERROR;
    } else {
      nMessage = IDS_EDITOR_START_ERROR;
    }
    e->Delete();
  } catch (...) {
    nMessage = IDS_EDITOR_START_ERROR;
  }
  editor.Release();
  ReleaseShared();
  m_rStartable = FALSE;
  if (nMessage) AfxMessageBox(nMessage, MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}

int CEditorLink::PrintFiles(const std::vector<CString>& paths, long nFlags) {
  CEditorAutomation editor;
  int last = -1;
  try {
    BOOL bNoInterface = FALSE;
    if (!editor.Create(bNoInterface)) return -2;
    editor.SetModifiedFlag(FALSE);
    for (size_t i = 0; i < paths.size(); ++i) {
      if (paths[i].IsEmpty()) continue;
      last = (int)i;
      editor.ShowFrame(FALSE);
      if (editor.OpenDocument(paths[i], TRUE)) editor.DoPrint(nFlags);
      editor.Close();
    }
  } catch (CException* e) {
    // The run stops at the first failing call; the document in hand stays
    // open in the instance, which is released.
    e->Delete();
  } catch (...) {
  }
  editor.Release();
  return last;
}

int CEditorLink::RenderThumbnail(LPCTSTR lpszPath, int nSize, BYTE** ppOut) {
  *ppOut = NULL;
  CWaitCursor wait;
  // Files that give no picture are not opened: the shared instance keeps
  // no document of them.
  const int kind = GetThumbnailKind(lpszPath);
  if (kind < 0) return 0;
  if (!BindEditor(FALSE)) return 0;
  CEditorAutomation editor;
  AttachShared(editor);
  try {
    if (!editor.OpenDocument(lpszPath, FALSE)) {
      editor.Close();
      return 0;
    }
    editor.ShowFrame(FALSE);
    CInterfaceScope<IUnknown> unknown;
    if (!editor.GetImage(kind, &unknown, nSize)) {
      editor.Close();
      return 0;
    }
    CInterfaceScope<IDataObject> data;
    if (!unknown.Get() || FAILED(unknown.Get()->QueryInterface(IID_IDataObject, (void**)&data)) || !data.Get()) {
      unknown.Release();
      editor.Close();
      return 0;
    }
    FORMATETC fmt = {CF_DIB, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    CMediumScope medium;
    if (FAILED(data.Get()->GetData(&fmt, medium.Get())) || medium.Get()->tymed != TYMED_HGLOBAL ||
        !medium.Get()->hGlobal) {
      medium.Release();
      data.Release();
      unknown.Release();
      editor.Close();
      return 0;
    }
    const SIZE_T cb = ::GlobalSize(medium.Get()->hGlobal);
    const BYTE* pBlock = (const BYTE*)::GlobalLock(medium.Get()->hGlobal);
    int length = 0;
    // A block too short for its own header makes no picture.
    if (pBlock && cb >= sizeof(BITMAPINFOHEADER) && cb < 0x7FFFFFF0u - sizeof(THUMB_FILE_HEADER)) {
      BYTE* pOut = (BYTE*)malloc(cb + sizeof(THUMB_FILE_HEADER));
      if (pOut) {
        MakeBitmapFileHeader((THUMB_FILE_HEADER*)pOut, (const BITMAPINFOHEADER*)pBlock);
        memcpy(pOut + sizeof(THUMB_FILE_HEADER), pBlock, cb);
        *ppOut = pOut;
        length = (int)(cb + sizeof(THUMB_FILE_HEADER));
      }
    }
    if (pBlock) ::GlobalUnlock(medium.Get()->hGlobal);
    medium.Release();
    data.Release();
    unknown.Release();
    editor.Close();
    return length;
  } catch (CException* e) {
    e->Delete();
  }
  if (*ppOut) {
    free(*ppOut);
    *ppOut = NULL;
  }
  return 0;
}

BOOL CEditorLink::ExportTemplateProfile(LPCTSTR lpszLabel, LPCTSTR lpszPrinter, LPCTSTR lpszProfile,
                                        LPDISPATCH pInstance) {
  if (!pInstance) return FALSE;
  pInstance->AddRef();
  CEditorAutomation editor(pInstance);
  BOOL result = FALSE;
  try {
    editor.ShowFrame(FALSE);
    CString path;
    path.Format("%s /D%s", lpszLabel, lpszPrinter);
    if (editor.OpenDocument(path, FALSE)) result = editor.Export(EDITOR_EXPORT_TEMPLATE_PROFILE, lpszProfile, 0);
    editor.Close();
  } catch (CException* e) {
    e->Delete();
  }
  editor.Release();
  return result;
}

void CEditorLink::AttachShared(CEditorAutomation& editor) {
  m_rShared->AddRef();
  editor.Attach(m_rShared);
}

BOOL CEditorLink::SaveDataObjectAsLabel(COleDataObject* pData, LPCTSTR lpszPath, long nType, int /*nUnused*/) {
  if (!BindEditor(TRUE)) return FALSE;
  CEditorAutomation editor;
  AttachShared(editor);
  // The caller no longer owns its data object.
  CInterfaceScope<IDataObject> data(pData ? pData->Detach() : NULL);
  try {
    editor.ShowFrame(FALSE);
    editor.Close();
    if (!editor.ImportDataObject2(data.Get(), 2)) return FALSE;
    BOOL result = editor.Export(nType, lpszPath, 0);
    editor.Close();
    return result;
  } catch (CException* e) {
    e->Delete();
  }
  return FALSE;
}

BOOL CEditorLink::IsSingleImageHtml(COleDataObject* pData, CString& strText) {
  if (!BindEditor(TRUE) || !pData) return FALSE;
  CEditorAutomation editor;
  AttachShared(editor);
  CMediumScope medium;
  pData->GetData((CLIPFORMAT)CContMgrDoc::GetHtmlFormat(), medium.Get());
  try {
    CString text;
    if (!editor.IsSingleImageHtml(pData->GetIDataObject(FALSE), text)) return FALSE;
    strText = text;
    return TRUE;
  } catch (CException* e) {
    e->Delete();
  }
  return FALSE;
}

CString CEditorLink::GetUrlFromHtml(COleDataObject* pData) {
  if (!BindEditor(TRUE) || !pData) return CString();
  CEditorAutomation editor;
  AttachShared(editor);
  CMediumScope medium;
  pData->GetData((CLIPFORMAT)CContMgrDoc::GetHtmlFormat(), medium.Get());
  try {
    return editor.GetUrlFromHtml(pData->GetIDataObject(FALSE));
  } catch (CException* e) {
    e->Delete();
  }
  return CString();
}
