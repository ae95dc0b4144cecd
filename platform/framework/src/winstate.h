// Per-thread and per-process state of the windowing layer (private).
#pragma once

#include "platform/framework/include/afxwin.h"
#include <unordered_map>
#include <vector>

// Map from a Win32 handle to its framework object. Permanent entries are
// made by Attach and live until Detach; temporary ones are made by
// FromHandle for handles no object owns, and are deleted at idle time.
template <class HANDLE_T, class OBJ>
class CFwHandleMap {
 public:
  OBJ* LookupPermanent(HANDLE_T h) const {
    auto it = m_permanent.find(h);
    return it == m_permanent.end() ? NULL : it->second;
  }
  OBJ* LookupTemporary(HANDLE_T h) const {
    auto it = m_temporary.find(h);
    return it == m_temporary.end() ? NULL : it->second;
  }
  void SetPermanent(HANDLE_T h, OBJ* p) { m_permanent[h] = p; }
  void RemoveHandle(HANDLE_T h) {
    m_permanent.erase(h);
    auto it = m_temporary.find(h);
    if (it != m_temporary.end()) m_temporary.erase(it);
  }
  void SetTemporary(HANDLE_T h, OBJ* p) { m_temporary[h] = p; }
  // Detaches and deletes the temporary objects (their handles stay alive).
  template <class FN>
  void DeleteTemp(FN detach) {
    std::unordered_map<HANDLE_T, OBJ*> tmp;
    tmp.swap(m_temporary);
    for (auto& e : tmp) {
      detach(e.second);
      delete e.second;
    }
  }
  std::unordered_map<HANDLE_T, OBJ*> m_permanent;
  std::unordered_map<HANDLE_T, OBJ*> m_temporary;
};

struct AFX_THREAD_WIN_STATE {
  CFwHandleMap<HWND, CWnd> wndMap;
  CFwHandleMap<HMENU, CMenu> menuMap;
  CFwHandleMap<HDC, CDC> dcMap;
  CFwHandleMap<HGDIOBJ, CGdiObject> gdiMap;
  CWnd* pWndInit = NULL;  // window whose creation is being hooked
  HHOOK hHookCbt = NULL;
  MSG lastSentMsg = {};  // message being handled (for Default)
  MSG msgCur = {};       // message being pumped
  int nTempMapLock = 0;
  CWnd* pRoutingFrame = NULL;
  CView* pRoutingView = NULL;
};

FW_API AFX_THREAD_WIN_STATE* AfxGetThreadWinState();

struct AFX_APP_WIN_STATE {
  CWinApp* pApp = NULL;
  AFX_MODALHOOK pfnModalHook = NULL;
  void* pModalHookCtx = NULL;
  CWinThread* pMainThread = NULL;
};
AFX_APP_WIN_STATE* AfxGetAppWinState();

// Built-in English texts of the framework's standard string ids.
LPCTSTR AfxGetBuiltinString(UINT nID);
// Runs the modal hook (if any) for a modal window that is now up.
void AfxCallModalHook(CWnd* pWnd);

// Framework messages with %1/%2 inserts, from the resource library or the
// built-in texts.
inline void AfxFormatStd1(CString& rString, UINT nIDS, LPCTSTR lpsz1) {
  CString strFormat;
  AfxLoadString(nIDS, strFormat);
  LPCTSTR a[1] = {lpsz1};
  AfxFormatStrings(rString, (LPCTSTR)strFormat, a, 1);
}
inline void AfxFormatStd2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2) {
  CString strFormat;
  AfxLoadString(nIDS, strFormat);
  LPCTSTR a[2] = {lpsz1, lpsz2};
  AfxFormatStrings(rString, (LPCTSTR)strFormat, a, 2);
}
