/*
 * Takes a button click from the Outlook selection to the editor process. SendSelectionToEditor
 * claims the busy flag and picks one of two worker threads: one reads contacts through COM, the
 * other reads the clipboard after a synthesised Ctrl+C. Both build a HandOverText and pass it to
 * HandOverToEditor, which fills the shared block, starts the editor if needed and posts the
 * block's handle to its main thread. The worker clears the busy flag when it ends; if none was
 * started, SendSelectionToEditor does. The block and the editor's thread id outlive a click and
 * are reused by the next.
 */
#include "addins/mailplug/HandOver.h"

#include <objbase.h>

#include <cstring>
#include <cwchar>
#include <vector>

#include "addins/common/Registry.h"
#include "addins/mailplug/ContactFields.h"
#include "addins/mailplug/Dispatch.h"
#include "platform/wexlyoutres/OutRes.h"

namespace {

// Outlook's contact item interface, _ContactItem.
const IID IID_ContactItem = {0x00063021, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

const char kEditorKey[] = "SOFTWARE\\Dorvane Industries, Ltd.\\Wexly Editor\\4.2\\Settings";
const char kActionKey[] = "Software\\Dorvane Industries, Ltd.\\Wexly Addins\\Wxedit42\\Outlook";
const size_t kBlock = ADDIN_BLOCK_SIZE;
const int kFieldUnits = 32767;  // a contact field's longest value

IDispatch* g_pApplication = NULL;  // not owned
// Claimed with an interlocked exchange by the click and cleared from the worker thread, hence
// volatile and a LONG.
volatile LONG g_nBusy = 0;
HWND g_hFocus = NULL;        // the window that had the focus at the click
HANDLE g_hBlock = NULL;      // ADDIN_TEXT_MAPPING
// Stays 0 until an editor has been started here; without it there is no thread to post to.
DWORD g_dwEditorThread = 0;  // main thread of the editor this add-in started
ADDIN_MESSAGE_PROC g_pfnMessage = NULL;

void DefaultMessage(UINT nId, HWND hOwner) {
  std::wstring text = LoadResStringW(nId), caption = LoadResStringW(IDS_OUTRES_CAPTION);
  ::MessageBoxW(hOwner, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// What a worker needs: Outlook's application through the global interface
// table (the worker is another apartment) and the reading's mode.
struct WorkerArgs {
  DWORD dwCookie = 0;
  bool bInspector = false;
};

IGlobalInterfaceTable* Git() {
  IGlobalInterfaceTable* p = NULL;
  ::CoCreateInstance(CLSID_StdGlobalInterfaceTable, NULL, CLSCTX_INPROC_SERVER, IID_IGlobalInterfaceTable, (void**)&p);
  return p;
}

// Empty when the property cannot be read. The length comes from the BSTR itself, so embedded zero
// units are kept.
std::wstring ReadStringProperty(IDispatch* pObj, LPCWSTR pszName) {
  BSTR b = NULL;
  std::wstring s;
  if (GetDispString(pObj, pszName, &b) && b != NULL) s.assign(b, ::SysStringLen(b));
  ::SysFreeString(b);
  if (s.size() > (size_t)kFieldUnits) s.resize(kFieldUnits);
  return s;
}

// Null for null and for items that are not contacts. Does not consume pItem; the result is a
// reference of its own that the caller releases.
IDispatch* AsContact(IDispatch* pItem) {
  IDispatch* p = NULL;
  if (pItem != NULL && FAILED(pItem->QueryInterface(IID_ContactItem, (void**)&p))) p = NULL;
  return p;
}

// The contacts of the selection (explorer) or of the open item (inspector)
// as records; 1 when they were handed over.
int ReadContactItems(IDispatch* pApp, bool bInspector) {
  // Both modes share one loop: the inspector counts as a selection of one item held in pCurrent,
  // the explorer's items are fetched by their 1-based index. The text is handed over only when the
  // whole loop went through without failure.
  HandOverText text;
  text.utf16 = true;
  bool failure = false;
  IDispatch* pSelection = NULL;
  IDispatch* pCurrent = NULL;
  long count = 0;
  VARIANT v;
  ::VariantInit(&v);
  if (bInspector) {
    IDispatch* pInspector = SUCCEEDED(GetDispProperty(pApp, L"ActiveInspector", &v)) ? TakeDispatch(&v) : NULL;
    if (pInspector != NULL) {
      if (SUCCEEDED(GetDispProperty(pInspector, L"CurrentItem", &v))) pCurrent = TakeDispatch(&v);
      pInspector->Release();
      count = 1;
    }
  } else {
    IDispatch* pExplorer = SUCCEEDED(GetDispProperty(pApp, L"ActiveExplorer", &v)) ? TakeDispatch(&v) : NULL;
    if (pExplorer != NULL) {
      if (SUCCEEDED(GetDispProperty(pExplorer, L"Selection", &v))) pSelection = TakeDispatch(&v);
      pExplorer->Release();
    }
    if (pSelection == NULL || !GetDispLong(pSelection, L"Count", &count)) failure = true;
  }
  bool inNonContacts = false;
  std::vector<wchar_t> address(kFieldUnits + 1, 0);
  for (long i = 1; i <= count && !failure; ++i) {
    IDispatch* pItem = NULL;
    if (bInspector) {
      pItem = pCurrent;
      // Matches the reference a fetched item brings, so the Release after AsContact is right for
      // both modes.
      if (pItem) pItem->AddRef();
    } else {
      VARIANT arg, result;
      ::VariantInit(&result);
      ::VariantInit(&arg);
      arg.vt = VT_I4;
      arg.lVal = i;
      if (FAILED(CallDispMethod(pSelection, L"Item", &result, 1, &arg))) {
        failure = true;  // a COM error ends the reading
        break;
      }
      pItem = TakeDispatch(&result);
    }
    IDispatch* pContact = AsContact(pItem);
    if (pItem) pItem->Release();
    if (pContact == NULL) {
      // Leaves the text empty, which ends in the no-contacts message below.
      if (bInspector) break;
      // One message per run of adjacent non-contacts: mail, mail, contact, mail shows two, not
      // three.
      if (!inNonContacts) ShowAddinMessage(IDS_OUTRES_NOT_CONTACT, NULL);
      inNonContacts = true;
      continue;
    }
    inNonContacts = false;
    long kind = 0;
    GetDispLong(pContact, L"SelectedMailingAddress", &kind);
    // Home is also the choice when the property cannot be read, because kind then keeps its 0.
    UINT nTemplate = kind == 2   ? IDS_OUTRES_TEMPLATE_WORK
                     : kind == 3 ? IDS_OUTRES_TEMPLATE_OTHER
                                 : IDS_OUTRES_TEMPLATE_HOME;
    std::string templ = LoadResString(nTemplate);
    std::wstring name = ReadStringProperty(pContact, L"FullName");
    pContact->AddRef();  // the formatter consumes one reference
    FormatContactAddress(pContact, templ.c_str(), address.data(), kFieldUnits + 1);
    std::wstring addr(address.data());
    std::wstring code = ReadStringProperty(pContact, L"MailingAddressPostalCode");
    pContact->Release();
    // A contact without name, address and postal code gets no record; if all are like that, the
    // text stays empty and counts as a failure.
    if (name.empty() && addr.empty() && code.empty()) continue;
    // A record that does not fit gives up the entire hand-over, including the records already
    // collected.
    if (!AppendContactRecord(name, addr, code, &text)) {
      ShowAddinMessage(IDS_OUTRES_TOO_MANY, NULL);
      failure = true;
    }
  }
  if (pSelection) pSelection->Release();
  if (pCurrent) pCurrent->Release();
  if (text.bytes.empty()) failure = true;
  if (failure) {
    ShowAddinMessage(IDS_OUTRES_NO_CONTACTS, NULL);
    return 0;
  }
  HandOverToEditor(text);
  return 1;
}

// Owns pv and the table registration behind its cookie. The order at the end matters: interfaces
// are released and the cookie revoked while COM is still initialised, and the busy flag is cleared
// last, so no new click starts during the clean-up.
DWORD WINAPI ContactThreadProc(LPVOID pv) {
  WorkerArgs* pArgs = (WorkerArgs*)pv;
  HRESULT hrInit = ::CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);
  IGlobalInterfaceTable* pGit = Git();
  IDispatch* pApp = NULL;
  if (pGit != NULL) pGit->GetInterfaceFromGlobal(pArgs->dwCookie, IID_IDispatch, (void**)&pApp);
  if (pApp != NULL) {
    ReadContactItems(pApp, pArgs->bInspector);
    pApp->Release();
  }
  if (pGit != NULL) {
    pGit->RevokeInterfaceFromGlobal(pArgs->dwCookie);
    pGit->Release();
  }
  delete pArgs;
  // Only a successful CoInitializeEx, S_FALSE included, may be balanced by CoUninitialize.
  if (SUCCEEDED(hrInit)) ::CoUninitialize();
  ClearAddinBusy();
  return 0;
}

// The text the keyboard copy put on the clipboard; 1 when it was handed
// over.
int ReadClipboardText() {
  bool failure = false;
  // Polls for up to 100 waits of 10 ms, about a second, until the copied text appears. Windows
  // synthesises CF_TEXT from CF_UNICODETEXT, so testing the one format covers both.
  for (int waits = 0; !::IsClipboardFormatAvailable(CF_TEXT); ++waits) {
    if (waits >= 100) {
      failure = true;
      break;
    }
    ::Sleep(10);
  }
  if (!::OpenClipboard(g_hFocus)) {
    ShowAddinMessage(IDS_OUTRES_NO_COPY, g_hFocus);
    return 0;
  }
  // Unicode is preferred, as the ANSI form can lose characters outside the code page.
  bool utf16 = ::IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE;
  HANDLE h = ::GetClipboardData(utf16 ? CF_UNICODETEXT : CF_TEXT);
  std::string copied;
  size_t cb = 0;
  if (h == NULL) {
    failure = true;
  } else {
    const char* p = (const char*)::GlobalLock(h);
    size_t cbMax = ::GlobalSize(h);
    if (p == NULL) {
      failure = true;
    } else {
      // Measured within the memory block: a text without terminator never
      // makes the reader run past it.
      cb = utf16 ? wcsnlen((const wchar_t*)p, cbMax / 2) * 2 : strnlen(p, cbMax);
      // Texts above 65,528 bytes are not copied, but cb keeps their length so that the check below
      // can report them as too long.
      if (cb + 8 <= kBlock) copied.assign(p, cb);
      ::GlobalUnlock(h);
    }
  }
  // Must follow the copy: the clipboard owns h, and emptying it frees that memory.
  if (!::EmptyClipboard()) failure = true;
  if (cb + 8 > kBlock) {
    ShowAddinMessage(IDS_OUTRES_TEXT_LONG, NULL);
    ::CloseClipboard();
    return 0;
  }
  HandOverText text;
  // Can fail although the text alone fits, because the first line is stored twice: a single line
  // of 40,000 bytes needs over 80,000.
  if (!BuildClipboardText(copied.data(), copied.size(), utf16, &text)) {
    ShowAddinMessage(IDS_OUTRES_TEXT_LONG, NULL);
    ::CloseClipboard();
    return 0;
  }
  ::CloseClipboard();
  // Earlier failures are reported only here, after the clipboard has been closed, so the message
  // box does not keep other programs from using it.
  if (failure) {
    ShowAddinMessage(IDS_OUTRES_NO_COPY, g_hFocus);
    return 0;
  }
  HandOverToEditor(text);
  return 1;
}

DWORD WINAPI ClipboardThreadProc(LPVOID) {
  ReadClipboardText();
  ClearAddinBusy();
  return 0;
}

// Registers Outlook's application on the calling thread, since its pointer must not be used
// directly in the worker's apartment. Once CreateThread succeeds, the worker owns pArgs and
// revokes the cookie; on each failure path both are undone here.
int StartContactWorker(bool bInspector) {
  IGlobalInterfaceTable* pGit = Git();
  if (pGit == NULL) return 0;
  WorkerArgs* pArgs = new WorkerArgs;
  pArgs->bInspector = bInspector;
  if (FAILED(pGit->RegisterInterfaceInGlobal(g_pApplication, IID_IDispatch, &pArgs->dwCookie))) {
    pGit->Release();
    delete pArgs;
    return 0;
  }
  HANDLE hThread = ::CreateThread(NULL, 0, ContactThreadProc, pArgs, 0, NULL);
  if (hThread == NULL) {
    pGit->RevokeInterfaceFromGlobal(pArgs->dwCookie);
    pGit->Release();
    delete pArgs;
    return 0;
  }
  pGit->Release();
  ::CloseHandle(hThread);
  return 1;
}

// Copies the selection of whatever has the focus with a synthesised Ctrl+C
// and starts the clipboard reader.
int StartKeyboardCopy() {
  // Remembered for the worker, which opens the clipboard for this window and shows its messages
  // over it.
  g_hFocus = ::GetFocus();
  if (!::OpenClipboard(g_hFocus)) {
    ShowAddinMessage(IDS_OUTRES_NO_COPY, ::GetActiveWindow());
    return 0;
  }
  // Emptied first so that text found later was put there after the click, and closed before the
  // keys are sent because the copying window has to open the clipboard itself.
  if (!::EmptyClipboard()) {
    ::CloseClipboard();
    ShowAddinMessage(IDS_OUTRES_NO_COPY, ::GetActiveWindow());
    return 0;
  }
  ::CloseClipboard();
  INPUT keys[4] = {};
  for (INPUT& k : keys) k.type = INPUT_KEYBOARD;
  // Ctrl down, C down, C up, Ctrl up; the final release keeps Ctrl from staying logically pressed.
  keys[0].ki = {0x11, 0x9D, KEYEVENTF_EXTENDEDKEY, 0, 0};
  keys[1].ki = {0x43, 0, KEYEVENTF_EXTENDEDKEY, 0, 0};
  keys[2].ki = {0x43, 0, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, 0, 0};
  keys[3].ki = {0x11, 0x9D, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, 0, 0};
  ::SendInput(4, keys, sizeof(INPUT));
  ::Sleep(100);
  // The wait for the text needs its own thread: the focused window belongs to this one, which must
  // return to its message loop to handle the keys.
  HANDLE hThread = ::CreateThread(NULL, 0, ClipboardThreadProc, NULL, 0, NULL);
  if (hThread == NULL) return 0;
  ::CloseHandle(hThread);
  return 1;
}

// Exact, case-sensitive comparison: a derived class such as IPM.Contact.Custom does not match and
// is treated like any other item, by keyboard copy.
bool IsContactClass(BSTR b) {
  return b != NULL && (std::wcscmp(b, L"IPM.Contact") == 0 || std::wcscmp(b, L"IPM.DistList") == 0);
}

// Writes the text with its terminator at offset 4 of the block; bState 1
// marks it written (the editor's state word), 0 marks it free.
void WriteBlock(const HandOverText& text, BYTE bState, bool bZeroFirst) {
  BYTE* p = (BYTE*)::MapViewOfFile(g_hBlock, FILE_MAP_WRITE, 0, 0, kBlock);
  if (p == NULL) return;
  if (bZeroFirst) std::memset(p, 0, kBlock);
  p[0] = bState;
  size_t n = text.bytes.size();
  size_t term = text.utf16 ? 2 : 1;
  // The text counts with its 4-byte offset and terminator; if they exceed the block, only the
  // state byte is changed.
  if (4 + n + term <= kBlock) {
    std::memcpy(p + 4, text.bytes.data(), n);
    // Needed because a reused block is not zeroed: without it a short text would run on into the
    // remains of a longer earlier one.
    std::memset(p + 4 + n, 0, term);
  }
  ::UnmapViewOfFile(p);
}

}  // namespace

void SetOutlookApplication(IDispatch* pApplication) { g_pApplication = pApplication; }
IDispatch* GetOutlookApplication() { return g_pApplication; }
void SetAddinMessageProc(ADDIN_MESSAGE_PROC pfn) { g_pfnMessage = pfn; }
// Falls back to a plain message box until a procedure has been set.
void ShowAddinMessage(UINT nId, HWND hOwner) { (g_pfnMessage ? g_pfnMessage : DefaultMessage)(nId, hOwner); }
bool IsAddinBusy() { return g_nBusy != 0; }
void ClearAddinBusy() { g_nBusy = 0; }

bool BuildClipboardText(const void* pText, size_t cb, bool utf16, HandOverText* pOut) {
  pOut->utf16 = utf16;
  pOut->bytes.clear();
  if (cb + 8 > kBlock) return false;
  const size_t unit = utf16 ? 2 : 1;
  // Drops an odd trailing byte of a UTF-16 text: 7 bytes become 6.
  cb -= cb % unit;
  const char* p = (const char*)pText;
  // The first line ends at the first CR immediately followed by LF.
  size_t firstLine = cb;
  // Steps in whole units and stops where a CR and LF pair no longer fits. In the ANSI text "Ann",
  // CR, LF, "Bob" the CR is found at 3, so field 1 is "Ann"; without such a pair it is the whole
  // text.
  for (size_t at = 0; at + 2 * unit <= cb; at += unit) {
    bool cr = utf16 ? (p[at] == '\r' && p[at + 1] == 0) : p[at] == '\r';
    bool lf = utf16 ? (p[at + 2] == '\n' && p[at + 3] == 0) : p[at + 1] == '\n';
    if (cr && lf) {
      firstLine = at;
      break;
    }
  }
  // Writes a control code at the width of the text, so that a UTF-16 record stays made of whole
  // units.
  auto code = [&](char c) {
    pOut->bytes += c;
    if (utf16) pOut->bytes += '\0';
  };
  // Eight single bytes in both encodings, with the leading u marking UTF-16. "Ann", CR, LF, "Bob"
  // gives 8 + 1 + 3 + 1 + 8 + 1 + 1 = 23 bytes in ANSI and 8 + 30 = 38 in UTF-16.
  pOut->bytes = utf16 ? "u0000001" : "00000001";
  code(2);
  pOut->bytes.append(p, firstLine);
  code(1);
  pOut->bytes.append(p, cb);
  code(1);
  code(1);
  // The reserve of 8 covers the 4-byte offset and a terminator of up to 2 bytes, so WriteBlock has
  // room for what passes here.
  if (pOut->bytes.size() + 8 > kBlock) {
    pOut->bytes.clear();
    return false;
  }
  return true;
}

bool AppendContactRecord(const std::wstring& name, const std::wstring& address, const std::wstring& code,
                         HandOverText* pText) {
  std::wstring record;
  record += L'\x02';
  record += name;
  record += L'\x01';
  record += address;
  record += L'\x01';
  record += code;
  // Counts the header before it is written, so the first record is measured like later ones: 18
  // characters in three fields make 21 units, and 8 + 42 + 8 = 58 bytes are compared with the
  // block size.
  size_t before = pText->bytes.empty() ? 8 : pText->bytes.size();
  if (before + record.size() * 2 + 8 > kBlock) return false;
  // Written only once a record is known to fit. On false the text is unchanged, and empty bytes
  // therefore mean that no record was stored.
  if (pText->bytes.empty()) pText->bytes = "u0000001";
  pText->bytes.append((const char*)record.data(), record.size() * 2);
  pText->utf16 = true;
  return true;
}

int HandOverToEditor(const HandOverText& text) {
  bool needEditor = true;
  if (g_hBlock != NULL) {
    const BYTE* p = (const BYTE*)::MapViewOfFile(g_hBlock, FILE_MAP_READ, 0, 0, kBlock);
    if (p != NULL) {
      // A state byte of 1 means no editor is started; 0, as in a new block or after an unanswered
      // post, starts one.
      needEditor = p[0] != 1;
      ::UnmapViewOfFile(p);
    }
  } else {
    // Inheritable, so that an editor started here finds it under the same
    // handle value.
    SECURITY_ATTRIBUTES sa = {sizeof(sa), NULL, TRUE};
    g_hBlock = ::CreateFileMappingA(INVALID_HANDLE_VALUE, &sa, PAGE_READWRITE, 0, (DWORD)kBlock, NULL);
    if (g_hBlock != NULL) WriteBlock(HandOverText(), 0, true);
  }
  // The text is in place before an editor is started or told about it.
  if (g_hBlock != NULL) WriteBlock(text, 1, false);

  int started = 0;
  if (needEditor) {
    char folder[235];
    if (ReadRegistryString(HKEY_LOCAL_MACHINE, kEditorKey, "ApplicationPath", folder, sizeof(folder)) != 1) {
      ShowAddinMessage(IDS_OUTRES_NO_EDITOR, NULL);
      return 0;
    }
    std::string path = folder;
    // Strips quotes stored with the folder, since the command line adds its own around folder and
    // program name.
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
    DWORD action = 0, cb = sizeof(action), type = 0;
    HKEY h;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kActionKey, 0, KEY_READ, &h) == ERROR_SUCCESS) {
      // A missing value, another type or a number above 2 all fall back to action 0.
      if (::RegQueryValueExA(h, "AddinActionOutlook", NULL, &type, (BYTE*)&action, &cb) != ERROR_SUCCESS ||
          type != REG_DWORD || action > 2)
        action = 0;
      ::RegCloseKey(h);
    }
    // The program's path is quoted: the editor's folder may hold blanks.
    std::string cmd = "\"" + path + "\\wxedit42.exe\" /ad" + std::to_string(action);
    std::vector<char> cmdLine(cmd.begin(), cmd.end());
    cmdLine.push_back(0);
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION pi = {};
    // Handle inheritance must be on: it makes the value of g_hBlock, posted below, valid in the
    // editor's process too.
    if (!::CreateProcessA(NULL, cmdLine.data(), NULL, NULL, TRUE, NORMAL_PRIORITY_CLASS, NULL, NULL, &si, &pi)) {
      ShowAddinMessage(IDS_OUTRES_NO_START, NULL);
      return 0;
    }
    ::WaitForInputIdle(pi.hProcess, INFINITE);
    // WaitForInputIdle has returned by now, giving the new thread time to create the message queue
    // that PostThreadMessage needs.
    g_dwEditorThread = pi.dwThreadId;
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    started = 1;
  }
  if (g_dwEditorThread == 0) return started;
  // Offset of the end of the text in the block, without its terminator: 27 for a text of 23 bytes.
  LPARAM lParam = (LPARAM)(4 + text.bytes.size());
  // Up to 102 posts with 100 ms between them, so about ten seconds before giving up.
  for (int tries = 0;; ++tries) {
    if (::PostThreadMessageA(g_dwEditorThread, WM_WX_ADDINDATA, (WPARAM)g_hBlock, lParam)) break;
    if (tries >= 101) {
      // The editor does not answer: the block is marked free, so the next
      // hand-over starts a new editor.
      WriteBlock(text, 0, true);
      break;
    }
    ::Sleep(100);
  }
  return started;
}

// Closes only this process's handle; the mapping lives on while an editor holds an inherited one.
// With the handle null, a later hand-over would create a new block.
void CloseHandOverBlock() {
  if (g_hBlock != NULL) ::CloseHandle(g_hBlock);
  g_hBlock = NULL;
}

int SendSelectionToEditor(IDispatch*, int nFromExplorer) {
  // Test and claim in one atomic step: a click during a running reading returns 0 without touching
  // the flag.
  if (::InterlockedCompareExchange(&g_nBusy, 1, 0) != 0) return 0;
  IDispatch* pApp = g_pApplication;
  if (pApp == NULL) {
    ClearAddinBusy();
    return 0;
  }
  int started = 0;
  bool decided = false;
  VARIANT v;
  ::VariantInit(&v);
  if (nFromExplorer == 0) {
    IDispatch* pInspector = SUCCEEDED(GetDispProperty(pApp, L"ActiveInspector", &v)) ? TakeDispatch(&v) : NULL;
    if (pInspector != NULL) {
      IDispatch* pItem = SUCCEEDED(GetDispProperty(pInspector, L"CurrentItem", &v)) ? TakeDispatch(&v) : NULL;
      IDispatch* pContact = AsContact(pItem);
      long cls = 0;
      // Class 40 is Outlook's olContact. Other open items, and contacts whose class cannot be
      // read, are copied by keyboard.
      if (pContact != NULL && GetDispLong(pContact, L"Class", &cls) && cls == 40)
        started = StartContactWorker(true);
      else
        started = StartKeyboardCopy();
      if (pContact) pContact->Release();
      if (pItem) pItem->Release();
      pInspector->Release();
      decided = true;
    }
  }
  // Also reached from an inspector's button when no inspector is active any more.
  if (!decided) {
    IDispatch* pExplorer = SUCCEEDED(GetDispProperty(pApp, L"ActiveExplorer", &v)) ? TakeDispatch(&v) : NULL;
    IDispatch* pSelection = NULL;
    if (pExplorer != NULL && SUCCEEDED(GetDispProperty(pExplorer, L"Selection", &v))) pSelection = TakeDispatch(&v);
    if (pSelection == NULL) {
      started = StartKeyboardCopy();
    } else {
      VARIANT arg, result;
      ::VariantInit(&arg);
      ::VariantInit(&result);
      arg.vt = VT_I4;
      arg.lVal = 1;
      // Only the first selected item decides the way; the contact worker then goes through the
      // whole selection itself.
      if (FAILED(CallDispMethod(pSelection, L"Item", &result, 1, &arg))) {
        started = StartKeyboardCopy();  // an empty selection raises an error
      } else {
        IDispatch* pItem = TakeDispatch(&result);
        BSTR cls = NULL;
        if (pItem == NULL)
          started = 0;
        else if (!GetDispString(pItem, L"MessageClass", &cls))
          started = StartKeyboardCopy();
        else if (IsContactClass(cls))
          started = StartContactWorker(false);
        else
          started = StartKeyboardCopy();
        ::SysFreeString(cls);
        if (pItem) pItem->Release();
      }
    }
    if (pSelection) pSelection->Release();
    if (pExplorer) pExplorer->Release();
  }
  // After a successful start the flag belongs to the worker, which may already have cleared it.
  if (!started) ClearAddinBusy();
  return started;
}
