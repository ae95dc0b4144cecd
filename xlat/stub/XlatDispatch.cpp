// Xlat.dll: loads the model converter of the current printer and forwards
// the nine converter exports to it.
//
// The model module is "Xlat<code>.dll" where <code> is the four hexadecimal
// digits of the printer's model code. It is loaded by full path from this
// library's own folder only: the caller's text never becomes more of a path
// than those four digits, and no module is taken from the current directory
// or the search path.
//
// The model module is freed only by the next Initialize, never from DllMain
// (the loader lock forbids FreeLibrary there). While a model is loaded this
// library holds a reference on itself, so a caller that unloads the
// dispatcher and loads it again finds the same instance, model and all, and
// its next Initialize still frees the old model before it loads the new one.
// Whatever is loaded at process exit is left to the system.
#include "xlat/Xlat.h"

#include <cstring>
#include <string>

#include "platform/common/ProcAddress.h"

// The linker's symbol at this library's own image base.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

HMODULE g_model = nullptr;     // the loaded model converter, if any
HMODULE g_selfHold = nullptr;  // this library's reference on itself while a model is loaded
char g_codeText[16];           // the last code given to Initialize

bool IsFourHexDigits(LPCSTR code) {
  if (!code) return false;
  for (int i = 0; i < 4; ++i) {
    const char c = code[i];
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  return code[4] == '\0';
}

// Folder of this library, with a trailing backslash; empty on failure.
std::wstring OwnFolder() {
  const HMODULE self = reinterpret_cast<HMODULE>(&__ImageBase);
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(self, &path[0], (DWORD)path.size());
    if (n == 0) return std::wstring();
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    if (path.size() >= 32768) return std::wstring();
    path.resize(path.size() * 2);
  }
  const size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return std::wstring();
  path.resize(slash + 1);
  return path;
}

template <typename Fn>
Fn ModelFn(const char* name) {
  return g_model ? GetProcAs<Fn>(g_model, name) : nullptr;
}

// Frees the model module and then the reference this library held on itself
// for it. The caller of the running export holds its own reference, so this
// library stays mapped until that call returns.
void ReleaseModel() {
  if (g_model) {
    FreeLibrary(g_model);
    g_model = nullptr;
  }
  if (g_selfHold) {
    HMODULE self = g_selfHold;
    g_selfHold = nullptr;
    FreeLibrary(self);
  }
}

// Takes a reference on this library for the model just loaded.
void HoldSelf() {
  HMODULE self = nullptr;
  if (!g_selfHold &&
      GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&__ImageBase), &self))
    g_selfHold = self;
}

int Forward(const char* name, LPCSTR source, LPCSTR output) {
  PFN_XLAT_CONVERT fn = ModelFn<PFN_XLAT_CONVERT>(name);
  return fn ? fn(source, output) : 0;
}

}  // namespace

int WINAPI Initialize(LPCSTR code) {
  memset(g_codeText, 0, sizeof(g_codeText));
  if (code) strncpy(g_codeText, code, sizeof(g_codeText) - 1);

  // Each Initialize starts from freshly loaded module state.
  ReleaseModel();
  if (!IsFourHexDigits(code)) return 0;
  const std::wstring folder = OwnFolder();
  if (folder.empty()) return 0;
  std::wstring path = folder + L"Xlat";
  for (int i = 0; i < 4; ++i) path += (wchar_t)(unsigned char)code[i];
  path += L".dll";
  // The model's own dependencies are looked up in its folder first.
  g_model = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!g_model) return 0;
  HoldSelf();
  PFN_XLAT_INITIALIZE init = ModelFn<PFN_XLAT_INITIALIZE>("Initialize");
  return init ? init(g_codeText) : 0;
}

int WINAPI TcGetLastError(void) {
  PFN_XLAT_GETLASTERROR fn = ModelFn<PFN_XLAT_GETLASTERROR>("TcGetLastError");
  return fn ? fn() : XLAT_ERR_NO_MODULE;
}

int WINAPI GetKeyInfo(UINT index, UINT kind, LPSTR name, UINT* count) {
  PFN_XLAT_GETKEYINFO fn = ModelFn<PFN_XLAT_GETKEYINFO>("GetKeyInfo");
  return fn ? fn(index, kind, name, count) : 0;
}

int WINAPI QueryInfo(int what, int arg, int reserved) {
  PFN_XLAT_QUERYINFO fn = ModelFn<PFN_XLAT_QUERYINFO>("QueryInfo");
  return fn ? fn(what, arg, reserved) : 0;
}

int WINAPI CnvPafToPd3(LPCSTR source, LPCSTR output) { return Forward("CnvPafToPd3", source, output); }
int WINAPI CnvCsvToPd3(LPCSTR source, LPCSTR output) { return Forward("CnvCsvToPd3", source, output); }
int WINAPI CnvBmpToPd3(LPCSTR source, LPCSTR output) { return Forward("CnvBmpToPd3", source, output); }
int WINAPI CnvPmtToPd3(LPCSTR source, LPCSTR output) { return Forward("CnvPmtToPd3", source, output); }
int WINAPI CnvPd3ToPmt(LPCSTR source, LPCSTR output) { return Forward("CnvPd3ToPmt", source, output); }
