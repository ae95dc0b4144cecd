// CWnd: creation hook, handle maps, window procedure, message dispatch,
// modal loops.
#include "platform/framework/include/afxwin.h"
#include "platform/framework/include/afxcmn.h"
#include "platform/framework/src/winstate.h"
#include <stdio.h>
#include <string>

// ---------------------------------------------------------------------------
// State

AFX_THREAD_WIN_STATE* AfxGetThreadWinState() {
  // Each thread gets its own state on first use. The handle maps are therefore per thread: a
  // window attached on one thread is not found by FromHandlePermanent on another.
  static thread_local AFX_THREAD_WIN_STATE* pState = NULL;
  if (pState == NULL) pState = new AFX_THREAD_WIN_STATE;
  return pState;
}

// Built on the first call, so it can be used during static initialization whatever the order of
// the source files.
AFX_APP_WIN_STATE* AfxGetAppWinState() {
  static AFX_APP_WIN_STATE state;
  return &state;
}

// Only the previous function is returned, not its context, so a caller that puts the old hook back
// has to supply the context as well. Passing NULL turns the hook off.
AFX_MODALHOOK AFXAPI AfxSetModalDialogHook(AFX_MODALHOOK pfnHook, void* pContext) {
  AFX_APP_WIN_STATE* p = AfxGetAppWinState();
  AFX_MODALHOOK pOld = p->pfnModalHook;
  p->pfnModalHook = pfnHook;
  p->pModalHookCtx = pContext;
  return pOld;
}

void AfxCallModalHook(CWnd* pWnd) {
  AFX_APP_WIN_STATE* p = AfxGetAppWinState();
  if (p->pfnModalHook != NULL) p->pfnModalHook(pWnd, p->pModalHookCtx);
}

// Ends the life of the objects FromHandle made, so a pointer to a temporary object must not be
// kept past this call. A nonzero nTempMapLock postpones the cleanup while such pointers are still
// in use further up the stack.
void AFXAPI AfxDeleteTempObjects() {
  AFX_THREAD_WIN_STATE* pState = AfxGetThreadWinState();
  if (pState->nTempMapLock != 0) return;
  CWnd::DeleteTempMap();
  CMenu::DeleteTempMap();
  CDC::DeleteTempMap();
  CGdiObject::DeleteTempMap();
  CImageList::DeleteTempMap();
}

// ---------------------------------------------------------------------------
// Window classes

BOOL AFXAPI AfxRegisterClass(WNDCLASS* lpWndClass) {
  WNDCLASS wc;
  // A class that exists already counts as success, so registering the same class twice is
  // harmless.
  if (::GetClassInfo(lpWndClass->hInstance, lpWndClass->lpszClassName, &wc)) return TRUE;
  return ::RegisterClass(lpWndClass) != 0;
}

// The returned name lives in a buffer of the calling thread that the next call overwrites, so a
// caller that needs two class names must copy the first. NULL means that registration failed.
LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
  // The name encodes the attributes, so equal requests share one class.
  static thread_local char szName[96];
  HINSTANCE hInst = AfxGetInstanceHandle();
  if (hCursor == NULL && hbrBackground == NULL && hIcon == NULL)
    snprintf(szName, sizeof(szName), "Afx:%p:%x", (void*)hInst, nClassStyle);
  else
    snprintf(szName, sizeof(szName), "Afx:%p:%x:%p:%p:%p", (void*)hInst, nClassStyle, (void*)hCursor,
             (void*)hbrBackground, (void*)hIcon);
  WNDCLASS wc = {};
  if (::GetClassInfo(hInst, szName, &wc)) return szName;
  wc.style = nClassStyle;
  // The class itself gets only DefWindowProc. Messages reach a CWnd because the creation hook
  // replaces the procedure of each window it attaches.
  wc.lpfnWndProc = ::DefWindowProc;
  wc.hInstance = hInst;
  wc.hIcon = hIcon;
  wc.hCursor = hCursor;
  wc.hbrBackground = hbrBackground;
  wc.lpszClassName = szName;
  if (!::RegisterClass(&wc)) return NULL;
  return szName;
}

// Registers the standard classes the framework creates windows of.
static void AfxEndDeferRegisterClass() {
  // The flag is per thread while the classes belong to the process. A second thread runs through
  // this once more, and AfxRegisterClass then finds the classes already there.
  static thread_local bool bDone = false;
  if (bDone) return;
  bDone = true;
  HINSTANCE hInst = AfxGetInstanceHandle();
  WNDCLASS wc = {};
  wc.lpfnWndProc = ::DefWindowProc;
  wc.hInstance = hInst;
  wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
  wc.style = CS_DBLCLKS;
  wc.lpszClassName = AFX_WND_CLASS_NAME;
  AfxRegisterClass(&wc);
  // The same structure is filled up step by step, so the order counts. The plain window class was
  // registered without background or icon; the frame class adds both, and the MDI frame class
  // keeps the icon and redraw styles but clears the background.
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  // Win32 takes a system color as a class background in the form of its index plus one.
  wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
  wc.hIcon = ::LoadIcon(NULL, IDI_APPLICATION);
  wc.lpszClassName = AFX_FRAME_CLASS_NAME;
  AfxRegisterClass(&wc);
  wc.hbrBackground = NULL;
  wc.lpszClassName = AFX_MDIFRAME_CLASS_NAME;
  AfxRegisterClass(&wc);
  INITCOMMONCONTROLSEX icc = {sizeof(icc),
                              ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_USEREX_CLASSES | ICC_COOL_CLASSES};
  ::InitCommonControlsEx(&icc);
}

// ---------------------------------------------------------------------------
// Creation hook: the first window created after AfxHookWindowCreate is
// attached to the waiting CWnd and subclassed to AfxWndProc before it sees
// its first message.

static LRESULT CALLBACK AfxCbtFilterHook(int code, WPARAM wParam, LPARAM lParam) {
  AFX_THREAD_WIN_STATE* pState = AfxGetThreadWinState();
  // Other hook codes, and windows created while no CWnd is waiting, pass through untouched.
  if (code != HCBT_CREATEWND || pState->pWndInit == NULL)
    return ::CallNextHookEx(pState->hHookCbt, code, wParam, lParam);
  HWND hWnd = (HWND)wParam;
  CWnd* pWndInit = pState->pWndInit;
  // Cleared before anything else runs, so further windows created during this creation, such as
  // the controls of a dialog, are not attached to the same object.
  pState->pWndInit = NULL;
  // Attach comes before the procedure is swapped, because AfxWndProc finds the object through the
  // permanent map and would treat an unknown window as a plain one.
  pWndInit->Attach(hWnd);
  pWndInit->PreSubclassWindow();
  WNDPROC* ppSuper = pWndInit->GetSuperWndProcAddr();
  WNDPROC oldProc = (WNDPROC)::SetWindowLongPtr(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
  // The old procedure is kept for DefWindowProc. AfxWndProc itself is never stored, since default
  // handling would then call back into the same object without end.
  if (oldProc != AfxWndProc) *ppSuper = oldProc;
  return ::CallNextHookEx(pState->hHookCbt, code, wParam, lParam);
}

// Arms the hook for one window. The Windows hook is installed once per thread and stays installed;
// pWndInit alone decides whether it acts. AfxUnhookWindowCreate must follow the creation call, or
// the next unrelated window on this thread would be attached to pWnd.
void AFXAPI AfxHookWindowCreate(CWnd* pWnd) {
  AFX_THREAD_WIN_STATE* pState = AfxGetThreadWinState();
  if (pState->hHookCbt == NULL)
    pState->hHookCbt = ::SetWindowsHookEx(WH_CBT, AfxCbtFilterHook, NULL, ::GetCurrentThreadId());
  pState->pWndInit = pWnd;
}

BOOL AFXAPI AfxUnhookWindowCreate() {
  AFX_THREAD_WIN_STATE* pState = AfxGetThreadWinState();
  // A window still waiting here means that no window was created for it. A hook that fired has
  // already cleared the pointer, which gives TRUE.
  if (pState->pWndInit != NULL) {
    pState->pWndInit = NULL;
    return FALSE;  // the hook never fired
  }
  return TRUE;
}

// ---------------------------------------------------------------------------
// Window procedure

LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  AFX_THREAD_WIN_STATE* pState = AfxGetThreadWinState();
  // Messages nest: a handler that sends another message comes through here again and overwrites
  // lastSentMsg. Saving and restoring it lets the outer handler call Default afterwards and still
  // pass on its own message.
  MSG oldState = pState->lastSentMsg;
  pState->lastSentMsg.hwnd = hWnd;
  pState->lastSentMsg.message = nMsg;
  pState->lastSentMsg.wParam = wParam;
  pState->lastSentMsg.lParam = lParam;
  LRESULT lResult = 0;
  try {
    lResult = pWnd->WindowProc(nMsg, wParam, lParam);
  } catch (CException* e) {
    // A handler's failure is reported, not propagated through Windows.
    if (!e->IsKindOf(RUNTIME_CLASS(CUserException))) e->ReportError(MB_ICONSTOP, AFX_IDP_INTERNAL_FAILURE);
    // The exception ends here, so this is where it is freed. The sender of the message sees a
    // result of 0.
    e->Delete();
    lResult = 0;
  }
  // After WM_NCDESTROY pWnd may already be deleted by a PostNcDestroy override, so only the thread
  // state is touched from here on.
  pState->lastSentMsg = oldState;
  return lResult;
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  // Only permanent objects receive messages. A window whose object was detached while the
  // procedure is still in place gets the system's default handling.
  CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
  if (pWnd == NULL || pWnd->m_hWnd != hWnd) return ::DefWindowProc(hWnd, nMsg, wParam, lParam);
  return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

// ---------------------------------------------------------------------------
// CWnd basics

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const CWnd CWnd::wndTop(HWND_TOP);
// These objects hold the special handle values that SetWindowPos takes as an insert position, not
// real windows. They are in no handle map, and the destructor leaves their handles alone.
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

CWnd::CWnd() : m_hWnd(NULL), m_pfnSuper(NULL), m_nFlags(0), m_hWndToolTip(NULL), m_hWndOwner(NULL), m_nModalResult(0) {}
// Just stores the handle without a map entry. The object gets no messages, and destroying it
// leaves the window in place, because the destructor destroys only windows whose permanent object
// it is.
CWnd::CWnd(HWND hWnd)
    : m_hWnd(hWnd), m_pfnSuper(NULL), m_nFlags(0), m_hWndToolTip(NULL), m_hWndOwner(NULL), m_nModalResult(0) {}

CWnd::~CWnd() {
  if (m_hWnd != NULL && this != &wndTop && this != &wndBottom && this != &wndTopMost && this != &wndNoTopMost) {
    // A window object going away destroys its window (without PostNcDestroy
    // deleting the object a second time).
    if (CWnd::FromHandlePermanent(m_hWnd) == this) {
      // The derived parts of the object are gone by now, so the destroy messages reach only CWnd's
      // own handlers and message map. A class that needs its own cleanup handlers must have its
      // window destroyed earlier. OnNcDestroy detaches, which normally leaves nothing for the line
      // below.
      DestroyWindow();
    }
    if (m_hWnd != NULL) Detach();
  }
}

HWND CWnd::GetSafeHwnd() const { return this == NULL ? NULL : m_hWnd; }

// Returns NULL for a window that has no attached object on this thread. Unlike FromHandle it
// creates nothing, so it also serves as the test for whether a window belongs to the framework.
CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd) {
  if (hWnd == NULL) return NULL;
  return AfxGetThreadWinState()->wndMap.LookupPermanent(hWnd);
}

// Looks for an attached object first, then for a temporary one, and otherwise makes a temporary
// one. That is a plain CWnd whatever the window's class, valid only until AfxDeleteTempObjects
// runs. NULL comes back only for a NULL handle.
CWnd* PASCAL CWnd::FromHandle(HWND hWnd) {
  if (hWnd == NULL) return NULL;
  AFX_THREAD_WIN_STATE* pState = AfxGetThreadWinState();
  CWnd* p = pState->wndMap.LookupPermanent(hWnd);
  if (p != NULL) return p;
  p = pState->wndMap.LookupTemporary(hWnd);
  if (p != NULL) return p;
  p = new CWnd;
  p->m_hWnd = hWnd;
  pState->wndMap.SetTemporary(hWnd, p);
  return p;
}

void PASCAL CWnd::DeleteTempMap() {
  // With the handle cleared first, the destructor has nothing to destroy or detach and the real
  // window lives on.
  AfxGetThreadWinState()->wndMap.DeleteTemp([](CWnd* p) { p->m_hWnd = NULL; });
}

// Makes this the permanent object of the handle, replacing an earlier entry. The window procedure
// is not changed, so messages arrive only after SubclassWindow or the creation hook has swapped it
// as well.
BOOL CWnd::Attach(HWND hWndNew) {
  if (hWndNew == NULL) return FALSE;
  AFX_THREAD_WIN_STATE* pState = AfxGetThreadWinState();
  CWnd* pTemp = pState->wndMap.LookupTemporary(hWndNew);
  if (pTemp != NULL) {
    // The temporary object of this handle is no longer needed.
    pState->wndMap.m_temporary.erase(hWndNew);
    // Cleared so that the destructor of the temporary object does not touch the window.
    pTemp->m_hWnd = NULL;
    delete pTemp;
  }
  m_hWnd = hWndNew;
  pState->wndMap.SetPermanent(hWndNew, this);
  return TRUE;
}

// Gives up the handle without destroying the window or restoring its procedure; UnsubclassWindow
// does the latter.
HWND CWnd::Detach() {
  HWND hWnd = m_hWnd;
  if (hWnd != NULL) {
    AFX_THREAD_WIN_STATE* pState = AfxGetThreadWinState();
    // The entry goes only if it names this object, so a temporary or wrapping CWnd cannot remove
    // the attachment of another one.
    if (pState->wndMap.LookupPermanent(hWnd) == this) pState->wndMap.m_permanent.erase(hWnd);
  }
  m_hWnd = NULL;
  return hWnd;
}

// Callers store and read the previous window procedure through this address, so an override can
// keep it somewhere other than m_pfnSuper. DefWindowProc looks in both places.
WNDPROC* CWnd::GetSuperWndProcAddr() { return &m_pfnSuper; }

void CWnd::PreSubclassWindow() {}

// Takes over a window that already exists, in the same order as the creation hook: attach,
// PreSubclassWindow, then swap the procedure. PreSubclassWindow therefore runs with m_hWnd set but
// before messages arrive.
BOOL CWnd::SubclassWindow(HWND hWnd) {
  if (!Attach(hWnd)) return FALSE;
  PreSubclassWindow();
  WNDPROC* ppSuper = GetSuperWndProcAddr();
  WNDPROC oldProc = (WNDPROC)::SetWindowLongPtr(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
  // A procedure saved earlier is kept, and AfxWndProc is not saved, as chaining to it would never
  // end.
  if (oldProc != AfxWndProc && *ppSuper == NULL) *ppSuper = oldProc;
  return TRUE;
}

// For a control made from a dialog template. FALSE if the parent has no child with this id.
BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  HWND hWndControl = ::GetDlgItem(pParent->m_hWnd, nID);
  if (hWndControl == NULL) return FALSE;
  return SubclassWindow(hWndControl);
}

// The reverse of SubclassWindow: the old procedure goes back first, then the object lets go of the
// handle. The window stays alive and its handle is returned.
HWND CWnd::UnsubclassWindow() {
  WNDPROC* ppSuper = GetSuperWndProcAddr();
  if (*ppSuper != NULL) {
    ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, (LONG_PTR)*ppSuper);
    *ppSuper = NULL;
  }
  return Detach();
}

// Override point for changing the creation parameters; CreateEx uses what is left in cs. Returning
// FALSE cancels the creation. An empty class name is replaced by the framework's plain window
// class.
BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (cs.lpszClass == NULL) {
    AfxEndDeferRegisterClass();
    cs.lpszClass = AFX_WND_CLASS_NAME;
  }
  return TRUE;
}

// Collects the arguments in a CREATESTRUCT, lets PreCreateWindow edit them, and creates the window
// with the hook armed. The hook attaches the object while CreateWindowEx is still running, so the
// creation messages already reach this object's handlers.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  AfxEndDeferRegisterClass();
  CREATESTRUCT cs = {};
  cs.dwExStyle = dwExStyle;
  cs.lpszClass = lpszClassName;
  cs.lpszName = lpszWindowName;
  cs.style = (LONG)dwStyle;
  cs.x = x;
  cs.y = y;
  cs.cx = nWidth;
  cs.cy = nHeight;
  cs.hwndParent = hWndParent;
  cs.hMenu = nIDorHMenu;
  cs.hInstance = AfxGetInstanceHandle();
  cs.lpCreateParams = lpParam;
  if (!PreCreateWindow(cs)) {
    // An object that deletes itself in PostNcDestroy is cleaned up here too, although no window
    // existed. The caller must not count on such an object after FALSE.
    PostNcDestroy();
    return FALSE;
  }
  AfxHookWindowCreate(this);
  HWND hWnd = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, (DWORD)cs.style, cs.x, cs.y, cs.cx, cs.cy,
                               cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  AfxUnhookWindowCreate();
  if (hWnd == NULL) {
    // Creation failed (possibly after WM_NCDESTROY deleted nothing): undo.
    if (m_hWnd != NULL) Detach();
    return FALSE;
  }
  return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  // The rectangle becomes position and size: (10, 20, 110, 70) gives x = 10, y = 20, 100 wide and
  // 50 high. For a child window Win32 reads the menu argument as the child id, hence the cast.
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd->GetSafeHwnd(), (HMENU)(UINT_PTR)nID, lpParam);
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext) {
  // WS_CHILD is added whatever the caller passes, and pContext travels as the creation parameter,
  // where a WM_CREATE handler finds it in lpCreateParams.
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd->GetSafeHwnd(), (HMENU)(UINT_PTR)nID, (LPVOID)pContext);
}

BOOL CWnd::DestroyWindow() {
  if (m_hWnd == NULL) return FALSE;
  // Looked up before the window goes, because destroying an attached window runs PostNcDestroy,
  // which may delete this object. In that case the code below uses only local variables.
  CWnd* pWnd = CWnd::FromHandlePermanent(m_hWnd);
  BOOL bResult = ::DestroyWindow(m_hWnd);
  // A window not in the permanent map (never attached) keeps its handle
  // until we clear it; an attached one was detached by WM_NCDESTROY.
  if (pWnd == NULL) Detach();
  return bResult;
}

// Override point, called as the last step of OnNcDestroy and when PreCreateWindow cancels a
// creation. An object made with new can delete itself here.
void CWnd::PostNcDestroy() {}

// Hands the message now being handled to the previous procedure with its original parameters.
// Arguments a handler has changed are not passed on; for that, call DefWindowProc directly. It
// works only inside a message handler, where lastSentMsg is current.
LRESULT CWnd::Default() {
  AFX_THREAD_WIN_STATE* pState = AfxGetThreadWinState();
  return DefWindowProc(pState->lastSentMsg.message, pState->lastSentMsg.wParam, pState->lastSentMsg.lParam);
}

const MSG* PASCAL CWnd::GetCurrentMessage() {
  AFX_THREAD_WIN_STATE* pState = AfxGetThreadWinState();
  // A window procedure is not given time or position, so they are added on request. The pointer
  // refers to thread state that changes with the next message, so it must not be kept.
  pState->lastSentMsg.time = ::GetMessageTime();
  DWORD pos = ::GetMessagePos();
  pState->lastSentMsg.pt.x = (short)LOWORD(pos);
  pState->lastSentMsg.pt.y = (short)HIWORD(pos);
  return &pState->lastSentMsg;
}

// Default handling goes to the procedure that was in place before subclassing, for example that of
// a standard control, and to the system only if there was none. Without this chain a subclassed
// control would lose its built-in behavior.
LRESULT CWnd::DefWindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper != NULL) return ::CallWindowProc(m_pfnSuper, m_hWnd, nMsg, wParam, lParam);
  WNDPROC pfn = *GetSuperWndProcAddr();
  if (pfn != NULL) return ::CallWindowProc(pfn, m_hWnd, nMsg, wParam, lParam);
  return ::DefWindowProc(m_hWnd, nMsg, wParam, lParam);
}

// The central override point: the message map gets the first chance, and what it leaves unhandled
// goes to default handling.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT lResult = 0;
  if (!OnWndMsg(message, wParam, lParam, &lResult)) lResult = DefWindowProc(message, wParam, lParam);
  return lResult;
}

// ---------------------------------------------------------------------------
// Message dispatch

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
ON_WM_NCDESTROY()
ON_WM_DRAWITEM()
ON_WM_MEASUREITEM()
ON_WM_COMPAREITEM()
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnToolTipText)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, OnToolTipText)
END_MESSAGE_MAP()

static const AFX_MSGMAP_ENTRY* AfxFindWndMsgEntry(const AFX_MSGMAP* pMap, UINT message) {
  // Searches the most derived map first and then its bases, so a derived entry hides the one of
  // its base class.
  for (; pMap != NULL; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : NULL) {
    for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e->nSig != AfxSig_end; ++e) {
      // Messages from 0xC000 up get their number at run time from RegisterWindowMessage. Their
      // entries all carry 0xC000, and nSig holds the address of the variable with the real number.
      // For the others, the zero code and ids rule out command and notification entries.
      if (message < 0xC000) {
        if (e->nMessage == message && e->nCode == 0 && e->nID == 0 && e->nLastID == 0) return e;
      } else if (e->nMessage == 0xC000 && e->nCode == 0 && *(UINT*)e->nSig == message) {
        return e;
      }
    }
  }
  return NULL;
}

// Routes commands and notifications to their own methods and sends the rest through the message
// map, unpacking wParam and lParam into typed arguments. FALSE means not handled, on which
// WindowProc runs the default.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT lResult = 0;
  if (message == WM_COMMAND) {
    if (OnCommand(wParam, lParam)) {
      if (pResult) *pResult = 1;
      return TRUE;
    }
    return FALSE;
  }
  if (message == WM_NOTIFY) {
    NMHDR* pNMHDR = (NMHDR*)lParam;
    if (pNMHDR->hwndFrom != NULL && OnNotify(wParam, lParam, &lResult)) {
      if (pResult) *pResult = lResult;
      return TRUE;
    }
    return FALSE;
  }
  if (message == WM_ACTIVATE) {
    // Fall through to the map; frames track their active view themselves.
  }

  const AFX_MSGMAP_ENTRY* e = AfxFindWndMsgEntry(GetMessageMap(), message);
  if (e == NULL) return FALSE;

  // For a registered message nSig is an address rather than a signature, so the plain WPARAM and
  // LPARAM form is used.
  UINT_PTR nSig = message >= 0xC000 ? (UINT_PTR)AfxSig_lwl : e->nSig;
  AFX_PMSG pfn = e->pfn;
  CCmdTarget* pT = this;
// The map stores handlers under one general pointer type, and nSig says what to cast it back to. A
// handler whose real parameters differ from its signature code would be called with the wrong
// arguments.
#define AFX_CALL(type, ...) (pT->*reinterpret_cast<type>(pfn))(__VA_ARGS__)
  // Coordinates are signed: a low word of 0xFFF6 means -10, as on a monitor to the left of the
  // primary one.
  CPoint pt((short)LOWORD(lParam), (short)HIWORD(lParam));
  switch (nSig) {
    case AfxSig_lwl:
      lResult = AFX_CALL(LRESULT(CCmdTarget::*)(WPARAM, LPARAM), wParam, lParam);
      break;
    case AfxSig_vwl:
      AFX_CALL(void(CCmdTarget::*)(WPARAM, LPARAM), wParam, lParam);
      break;
    case AfxSig_v_v:
      // Handlers without a return value leave lResult at 0, whatever Default returned inside them,
      // unless a case sets it.
      AFX_CALL(void(CCmdTarget::*)());
      break;
    case AfxSig_b_v:
      lResult = AFX_CALL(BOOL(CCmdTarget::*)());
      break;
    case AfxSig_i_v:
      lResult = AFX_CALL(int(CCmdTarget::*)());
      break;
    case AfxSig_u_v:
      lResult = AFX_CALL(UINT(CCmdTarget::*)());
      break;
    case AfxSig_i_CREATE:
      // The handler's result goes back to Windows, where -1 from a WM_CREATE handler cancels the
      // creation.
      lResult = AFX_CALL(int(CCmdTarget::*)(LPCREATESTRUCT), (LPCREATESTRUCT)lParam);
      break;
    case AfxSig_v_u_i_i:
      AFX_CALL(void(CCmdTarget::*)(UINT, int, int), (UINT)wParam, (short)LOWORD(lParam), (short)HIWORD(lParam));
      break;
    case AfxSig_v_i_i:
      AFX_CALL(void(CCmdTarget::*)(int, int), (short)LOWORD(lParam), (short)HIWORD(lParam));
      break;
    case AfxSig_v_u_pt:
      AFX_CALL(void(CCmdTarget::*)(UINT, CPoint), (UINT)wParam, pt);
      break;
    case AfxSig_v_u_pt_NC:
      AFX_CALL(void(CCmdTarget::*)(UINT, CPoint), (UINT)wParam, pt);
      break;
    case AfxSig_b_u_s_pt:
      lResult = AFX_CALL(BOOL(CCmdTarget::*)(UINT, short, CPoint), (UINT)LOWORD(wParam), (short)HIWORD(wParam), pt);
      // FALSE counts as not handled, so DefWindowProc still sees the wheel message and can pass it
      // to the parent window.
      if (!lResult) return FALSE;
      break;
    case AfxSig_v_u_u_u:
      AFX_CALL(void(CCmdTarget::*)(UINT, UINT, UINT), (UINT)wParam, (UINT)LOWORD(lParam), (UINT)HIWORD(lParam));
      break;
    case AfxSig_v_W:
    case AfxSig_v_W_CP:
      // Windows without an object arrive as temporary ones, so a handler must not store such a
      // pointer.
      AFX_CALL(void(CCmdTarget::*)(CWnd*), CWnd::FromHandle((HWND)wParam));
      break;
    case AfxSig_v_W_pt:
      AFX_CALL(void(CCmdTarget::*)(CWnd*, CPoint), CWnd::FromHandle((HWND)wParam), pt);
      break;
    case AfxSig_b_D:
      lResult = AFX_CALL(BOOL(CCmdTarget::*)(CDC*), CDC::FromHandle((HDC)wParam));
      break;
    case AfxSig_v_up:
      AFX_CALL(void(CCmdTarget::*)(UINT_PTR), (UINT_PTR)wParam);
      break;
    case AfxSig_v_u_u_Scroll:
      // Only 16 bits of the scroll position fit in the message; for larger ranges a handler has to
      // ask for the track position through GetScrollInfo.
      AFX_CALL(void(CCmdTarget::*)(UINT, UINT, CScrollBar*), (UINT)LOWORD(wParam), (UINT)(short)HIWORD(wParam),
               (CScrollBar*)CWnd::FromHandle((HWND)lParam));
      break;
    case AfxSig_b_W_u_u:
      lResult = AFX_CALL(BOOL(CCmdTarget::*)(CWnd*, UINT, UINT), CWnd::FromHandle((HWND)wParam),
                         (UINT)(short)LOWORD(lParam), (UINT)HIWORD(lParam));
      break;
    case AfxSig_i_W_u_u:
      lResult = AFX_CALL(int(CCmdTarget::*)(CWnd*, UINT, UINT), CWnd::FromHandle((HWND)wParam),
                         (UINT)(short)LOWORD(lParam), (UINT)HIWORD(lParam));
      break;
    case AfxSig_b_HELPINFO:
      lResult = AFX_CALL(BOOL(CCmdTarget::*)(HELPINFO*), (HELPINFO*)lParam);
      break;
    case AfxSig_v_b_W_W:
      // WM_MDIACTIVATE: lParam is the window being activated.
      AFX_CALL(void(CCmdTarget::*)(BOOL, CWnd*, CWnd*), (HWND)lParam == m_hWnd, CWnd::FromHandle((HWND)lParam),
               CWnd::FromHandle((HWND)wParam));
      break;
    case AfxSig_v_u_W_b:
      AFX_CALL(void(CCmdTarget::*)(UINT, CWnd*, BOOL), (UINT)LOWORD(wParam), CWnd::FromHandle((HWND)lParam),
               (BOOL)HIWORD(wParam));
      break;
    case AfxSig_v_b_u:
      AFX_CALL(void(CCmdTarget::*)(BOOL, UINT), (BOOL)wParam, (UINT)lParam);
      break;
    case AfxSig_v_b:
      AFX_CALL(void(CCmdTarget::*)(BOOL), (BOOL)wParam);
      break;
    case AfxSig_v_b_dw:
      AFX_CALL(void(CCmdTarget::*)(BOOL, DWORD), (BOOL)wParam, (DWORD)lParam);
      break;
    case AfxSig_b_b:
      lResult = AFX_CALL(BOOL(CCmdTarget::*)(BOOL), (BOOL)wParam);
      break;
    case AfxSig_v_MINMAX:
      AFX_CALL(void(CCmdTarget::*)(MINMAXINFO*), (MINMAXINFO*)lParam);
      break;
    case AfxSig_v_POS:
      AFX_CALL(void(CCmdTarget::*)(WINDOWPOS*), (WINDOWPOS*)lParam);
      break;
    case AfxSig_h_D_W_u: {
      // The WM_CTLCOLOR messages are consecutive, so the difference is the control type:
      // WM_CTLCOLORMSGBOX gives 0 and WM_CTLCOLORSTATIC gives 6, which is CTLCOLOR_STATIC.
      UINT nCtlType = message - WM_CTLCOLORMSGBOX;
      lResult = (LRESULT)AFX_CALL(HBRUSH(CCmdTarget::*)(CDC*, CWnd*, UINT), CDC::FromHandle((HDC)wParam),
                                  CWnd::FromHandle((HWND)lParam), nCtlType);
      break;
    }
    case AfxSig_v_i_DRAW:
      AFX_CALL(void(CCmdTarget::*)(int, LPDRAWITEMSTRUCT), (int)wParam, (LPDRAWITEMSTRUCT)lParam);
      // The handler returns nothing, but Windows expects TRUE from a window that has processed
      // this message. The measuring and sizing cases do the same.
      lResult = TRUE;
      break;
    case AfxSig_v_i_MEASURE:
      AFX_CALL(void(CCmdTarget::*)(int, LPMEASUREITEMSTRUCT), (int)wParam, (LPMEASUREITEMSTRUCT)lParam);
      lResult = TRUE;
      break;
    case AfxSig_i_i_COMPARE:
      lResult = AFX_CALL(int(CCmdTarget::*)(int, LPCOMPAREITEMSTRUCT), (int)wParam, (LPCOMPAREITEMSTRUCT)lParam);
      break;
    case AfxSig_v_DROP:
      AFX_CALL(void(CCmdTarget::*)(HDROP), (HDROP)wParam);
      break;
    case AfxSig_v_M_u_b:
      AFX_CALL(void(CCmdTarget::*)(CMenu*, UINT, BOOL), CMenu::FromHandle((HMENU)wParam), (UINT)LOWORD(lParam),
               (BOOL)HIWORD(lParam));
      break;
    case AfxSig_v_M:
      AFX_CALL(void(CCmdTarget::*)(CMenu*), CMenu::FromHandle((HMENU)wParam));
      break;
    case AfxSig_v_u_u_M:
      AFX_CALL(void(CCmdTarget::*)(UINT, UINT, HMENU), (UINT)LOWORD(wParam), (UINT)HIWORD(wParam), (HMENU)lParam);
      break;
    case AfxSig_v_u_l:
      AFX_CALL(void(CCmdTarget::*)(UINT, LPARAM), (UINT)wParam, lParam);
      break;
    case AfxSig_l_pt:
      lResult = AFX_CALL(LRESULT(CCmdTarget::*)(CPoint), pt);
      break;
    case AfxSig_v_u_W:
      AFX_CALL(void(CCmdTarget::*)(UINT, CWnd*), (UINT)wParam, CWnd::FromHandle((HWND)lParam));
      break;
    case AfxSig_b_W_COPY:
      lResult = AFX_CALL(BOOL(CCmdTarget::*)(CWnd*, COPYDATASTRUCT*), CWnd::FromHandle((HWND)wParam),
                         (COPYDATASTRUCT*)lParam);
      break;
    case AfxSig_v_u_s:
      AFX_CALL(void(CCmdTarget::*)(UINT, LPCTSTR), (UINT)wParam, (LPCTSTR)lParam);
      break;
    case AfxSig_v_u_RECT:
      AFX_CALL(void(CCmdTarget::*)(UINT, LPRECT), (UINT)wParam, (LPRECT)lParam);
      lResult = TRUE;
      break;
    case AfxSig_v_b_CALC:
      AFX_CALL(void(CCmdTarget::*)(BOOL, NCCALCSIZE_PARAMS*), (BOOL)wParam, (NCCALCSIZE_PARAMS*)lParam);
      break;
    case AfxSig_i_u_W_u:
      lResult = AFX_CALL(int(CCmdTarget::*)(UINT, CWnd*, UINT), (UINT)LOWORD(wParam), CWnd::FromHandle((HWND)lParam),
                         (UINT)HIWORD(wParam));
      break;
    default:
      // A signature with no case here is treated as not handled, so a new kind of entry needs its
      // own case above.
      return FALSE;
  }
#undef AFX_CALL
  if (pResult != NULL) *pResult = lResult;
  return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT nID = LOWORD(wParam);
  HWND hWndCtrl = (HWND)lParam;
  int nCode = HIWORD(wParam);
  if (hWndCtrl == NULL) {
    // Menu or accelerator: a disabled command is not executed.
    if (nID == 0) return FALSE;
    CCmdUI state;
    state.m_nID = nID;
    state.m_pOther = NULL;
    // A probe that only remembers whether an update handler enabled or disabled the command. Check
    // marks, radio marks and text are swallowed, as there is no menu item to change.
    struct CTestCmdUI : CCmdUI {
      BOOL m_bEnabled = TRUE;
      void Enable(BOOL bOn) override {
        m_bEnabled = bOn;
        m_bEnableChanged = TRUE;
      }
      void SetCheck(int) override {}
      void SetRadio(BOOL) override {}
      void SetText(LPCTSTR) override {}
    } test;
    test.m_nID = nID;
    // The command's own update handler is asked first. If there is none, m_bEnabled keeps its TRUE
    // and the command runs.
    OnCmdMsg(nID, (int)CN_UPDATE_COMMAND_UI, &test, NULL);
    // TRUE marks the disabled command as dealt with, so it is neither executed nor passed on to
    // default handling.
    if (!test.m_bEnabled) return TRUE;
    // An accelerator arrives with 1 in the high word and a menu item with 0; both are routed as
    // the same command code.
    nCode = CN_COMMAND;
  } else {
    // Notification from a control: the control may handle it itself.
    if (CWnd::FromHandlePermanent(hWndCtrl) != NULL && ReflectLastMsg(hWndCtrl)) return TRUE;
    if (nID == 0) return FALSE;
  }
  return OnCmdMsg(nID, nCode, NULL, NULL);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
  NMHDR* pNMHDR = (NMHDR*)lParam;
  HWND hWndCtrl = pNMHDR->hwndFrom;
  UINT nID = (UINT)pNMHDR->idFrom;
  int nCode = (int)pNMHDR->code;
  // The control that sent the notification is asked before the parent's command routing, as in
  // OnCommand.
  if (CWnd::FromHandlePermanent(hWndCtrl) != NULL && ReflectLastMsg(hWndCtrl, pResult)) return TRUE;
  if (pNMHDR->code == TTN_NEEDTEXTA || pNMHDR->code == TTN_NEEDTEXTW) {
    // A tool identified by its window is routed by that window's id.
    UINT uFlags = pNMHDR->code == TTN_NEEDTEXTW ? ((NMTTDISPINFOW*)pNMHDR)->uFlags : ((NMTTDISPINFOA*)pNMHDR)->uFlags;
    if (uFlags & TTF_IDISHWND) nID = (UINT)(WORD)::GetDlgCtrlID((HWND)pNMHDR->idFrom);
  }
  AFX_NOTIFY notify;
  notify.pResult = pResult;
  notify.pNMHDR = pNMHDR;
  // Code and message number are packed into one value, so a notification cannot be mistaken for a
  // control's WM_COMMAND code. The handler gets pResult through notify and writes its answer
  // there.
  return OnCmdMsg(nID, (int)MAKELONG(nCode, WM_NOTIFY), &notify, NULL);
}

BOOL CWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Takes only the child, because the message itself is the thread's current one. FALSE when the
// child has no attached object.
BOOL PASCAL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
  CWnd* pWnd = CWnd::FromHandlePermanent(hWndChild);
  if (pWnd == NULL) return FALSE;
  return pWnd->SendChildNotifyLastMsg(pResult);
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult) {
  AFX_THREAD_WIN_STATE* pState = AfxGetThreadWinState();
  return OnChildNotify(pState->lastSentMsg.message, pState->lastSentMsg.wParam, pState->lastSentMsg.lParam, pResult);
}

// Override point in the child: an override sees the parent's message first and can return TRUE to
// keep it from the parent's handlers.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case WM_COMMAND: {
      int nCode = HIWORD(wParam);
      // The base version is named explicitly so that the reflected command searches only this
      // control's own maps and is not routed further by an override of OnCmdMsg. The id is 0
      // because a control handles its own notifications regardless of its id.
      if (CCmdTarget::OnCmdMsg(0, (int)MAKELONG(nCode, WM_REFLECT_BASE + WM_COMMAND), NULL, NULL)) {
        if (pResult != NULL) *pResult = 1;
        return TRUE;
      }
      return FALSE;
    }
    case WM_NOTIFY: {
      NMHDR* pNMHDR = (NMHDR*)lParam;
      int nCode = (int)pNMHDR->code;
      LRESULT lDummy = 0;
      AFX_NOTIFY notify;
      // A handler writes through pResult, so a caller that does not want the result still has to
      // provide a place for it.
      notify.pResult = pResult != NULL ? pResult : &lDummy;
      notify.pNMHDR = pNMHDR;
      return CCmdTarget::OnCmdMsg(0, (int)MAKELONG(nCode, WM_REFLECT_BASE + WM_NOTIFY), &notify, NULL);
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_PARENTNOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_COMPAREITEM:
      // Adding WM_REFLECT_BASE gives the reflected message a number of its own. A control can then
      // tell a message about itself from the same message sent by one of its children.
      return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
    default:
      if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
      }
      return FALSE;
  }
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

void CWnd::DoDataExchange(CDataExchange*) {}

// ---------------------------------------------------------------------------
// Default message handlers

int CWnd::OnCreate(LPCREATESTRUCT) { return (int)Default(); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() {
  // The window is gone: detach, then let the object clean up after itself.
  // The application ends when its main window is gone.
  CWinThread* pThread = AfxGetThread();
  if (pThread != NULL && pThread->m_pMainWnd == this) {
    // Cleared so that the thread does not keep a pointer to an object that may be deleted below.
    pThread->m_pMainWnd = NULL;
    ::PostQuitMessage(0);
  }
  // The order matters: Default still needs the handle and the saved procedure, so both are cleared
  // only afterwards. PostNcDestroy comes last because it may delete this object.
  Default();
  Detach();
  m_pfnSuper = NULL;
  PostNcDestroy();
}
// Most handlers here only call Default. CWnd's own map lists few of them, so they run when a
// derived class maps the message without its own version, or when its handler calls the base to
// continue with normal processing.
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnSizing(UINT, LPRECT) { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return (BOOL)Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return (BOOL)Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return (int)Default(); }
BOOL CWnd::OnHelpInfo(HELPINFO*) { return (BOOL)Default(); }
void CWnd::OnMDIActivate(BOOL, CWnd*, CWnd*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return (BOOL)Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnEndSession(BOOL) { Default(); }
BOOL CWnd::OnQueryEndSession() { return (BOOL)Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return (HBRUSH)Default(); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct) {
  // Owner-drawn menus and controls draw themselves.
  if (lpDrawItemStruct->CtlType == ODT_MENU) {
    // For a menu, Windows passes the menu handle in hwndItem.
    CMenu* pMenu = CMenu::FromHandle((HMENU)lpDrawItemStruct->hwndItem);
    if (pMenu != NULL) pMenu->DrawItem(lpDrawItemStruct);
    return;
  }
  // A control with an attached object gets the chance to draw itself; default handling follows
  // only if it declines.
  if (ReflectLastMsg(lpDrawItemStruct->hwndItem)) return;
  Default();
}
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  if (lpMeasureItemStruct->CtlType != ODT_MENU) {
    // WM_MEASUREITEM carries no window handle, only the control id, so the control is looked up
    // among the children. It must already be attached at this moment for its own measuring to run.
    HWND hWndCtl = ::GetDlgItem(m_hWnd, (int)lpMeasureItemStruct->CtlID);
    if (hWndCtl != NULL && ReflectLastMsg(hWndCtl)) return;
  }
  Default();
}
int CWnd::OnCompareItem(int, LPCOMPAREITEMSTRUCT lpCompareItemStruct) {
  LRESULT lResult = 0;
  // The control's answer is the sort order and must go back to Windows, so it is fetched through
  // pResult.
  if (ReflectLastMsg(lpCompareItemStruct->hwndItem, &lResult)) return (int)lResult;
  return (int)Default();
}
void CWnd::OnDropFiles(HDROP) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnInitMenu(CMenu*) { Default(); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnEnterIdle(UINT, CWnd*) { Default(); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return (BOOL)Default(); }
void CWnd::OnSettingChange(UINT, LPCTSTR) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnCancelMode() { Default(); }
UINT CWnd::OnGetDlgCode() { return (UINT)Default(); }
BOOL CWnd::OnQueryNewPalette() { return (BOOL)Default(); }
void CWnd::OnPaletteChanged(CWnd*) { Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
int CWnd::OnVKeyToItem(UINT, CWnd*, UINT) { return (int)Default(); }
int CWnd::OnCharToItem(UINT, CWnd*, UINT) { return (int)Default(); }

// Tool-tip text for a control whose string resource (by control or command
// id) holds "status prompt\ntip".
BOOL CWnd::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult) {
  UINT_PTR nID = pNMHDR->idFrom;
  // A tooltip asks in the ANSI or the Unicode form, and the two structures differ in layout, so
  // each access depends on the code.
  BOOL bWide = pNMHDR->code == TTN_NEEDTEXTW;
  UINT uFlags = bWide ? ((NMTTDISPINFOW*)pNMHDR)->uFlags : ((NMTTDISPINFOA*)pNMHDR)->uFlags;
  if (uFlags & TTF_IDISHWND) nID = (UINT_PTR)::GetDlgCtrlID((HWND)nID);
  if (nID == 0) return FALSE;
  CString strFull;
  // Without a string for this id the request counts as not handled, and another handler can still
  // supply the text.
  if (!AfxLoadString((UINT)nID, strFull)) return FALSE;
  CString strTip;
  // "Save the document\nSave" gives the tip "Save". A string without a line break is used whole.
  if (!AfxExtractSubString(strTip, strFull, 1, '\n')) strTip = strFull;
  if (bWide) {
    NMTTDISPINFOW* p = (NMTTDISPINFOW*)pNMHDR;
    ::MultiByteToWideChar(CP_ACP, 0, strTip, -1, p->szText, (int)_countof(p->szText));
    // A text that fills the buffer is not terminated by the conversion, so the last character is
    // set by hand. lstrcpynA in the other branch terminates by itself.
    p->szText[_countof(p->szText) - 1] = 0;
  } else {
    NMTTDISPINFOA* p = (NMTTDISPINFOA*)pNMHDR;
    lstrcpynA(p->szText, strTip, (int)_countof(p->szText));
  }
  *pResult = 0;
  return TRUE;
}

// ---------------------------------------------------------------------------
// Attributes and helpers

BOOL PASCAL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  DWORD dwStyle = (DWORD)::GetWindowLong(hWnd, GWL_STYLE);
  // Removal comes first, so a bit named in both arguments ends up set.
  DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
  // FALSE means that the style was already as wanted, and neither the window nor its frame is
  // touched.
  if (dwStyle == dwNewStyle) return FALSE;
  ::SetWindowLong(hWnd, GWL_STYLE, (LONG)dwNewStyle);
  // Windows caches frame data, so a style that changes the border shows up only if the caller
  // passes SWP_FRAMECHANGED here.
  if (nFlags != 0)
    ::SetWindowPos(hWnd, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  return TRUE;
}

BOOL PASCAL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  DWORD dwStyle = (DWORD)::GetWindowLong(hWnd, GWL_EXSTYLE);
  DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
  if (dwStyle == dwNewStyle) return FALSE;
  ::SetWindowLong(hWnd, GWL_EXSTYLE, (LONG)dwNewStyle);
  if (nFlags != 0)
    ::SetWindowPos(hWnd, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  return TRUE;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return ModifyStyle(m_hWnd, dwRemove, dwAdd, nFlags);
}
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return ModifyStyleEx(m_hWnd, dwRemove, dwAdd, nFlags);
}

CWnd* CWnd::GetOwner() const {
  // An owner set on the object takes precedence over the real parent window.
  if (m_hWndOwner != NULL) return CWnd::FromHandle(m_hWndOwner);
  return GetParent();
}

void CWnd::GetWindowText(CString& rString) const {
  // The reported length can be larger than the text actually copied, so ReleaseBuffer sets the
  // final length from the terminator. The + 1 is the room for that terminator.
  int nLen = ::GetWindowTextLength(m_hWnd);
  ::GetWindowText(m_hWnd, rString.GetBufferSetLength(nLen), nLen + 1);
  rString.ReleaseBuffer();
}

int CWnd::GetDlgItemText(int nID, CString& rString) const {
  // Emptied first, so a missing control gives an empty string and 0.
  rString.Empty();
  HWND hWnd = ::GetDlgItem(m_hWnd, nID);
  if (hWnd != NULL) {
    int nLen = ::GetWindowTextLength(hWnd);
    ::GetWindowText(hWnd, rString.GetBufferSetLength(nLen), nLen + 1);
    rString.ReleaseBuffer();
  }
  return rString.GetLength();
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
  // NULL is the same value as HWND_TOP, so it puts the window on top unless SWP_NOZORDER is given.
  // The constants wndTop, wndTopMost and so on pass their special handle values through here.
  return ::SetWindowPos(m_hWnd, pWndInsertAfter == NULL ? NULL : pWndInsertAfter->m_hWnd, x, y, cx, cy, nFlags);
}

// A RECT has the layout of two POINTs, (left, top) and (right, bottom), and each corner is
// converted by itself.
void CWnd::ClientToScreen(LPRECT lpRect) const {
  ::ClientToScreen(m_hWnd, (LPPOINT)lpRect);
  ::ClientToScreen(m_hWnd, ((LPPOINT)lpRect) + 1);
}

void CWnd::ScreenToClient(LPRECT lpRect) const {
  ::ScreenToClient(m_hWnd, (LPPOINT)lpRect);
  ::ScreenToClient(m_hWnd, ((LPPOINT)lpRect) + 1);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  // The window to center on is the given one, else the owner, else the parent.
  HWND hWndCenter = pAlternateOwner != NULL ? pAlternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
  if (hWndCenter == NULL) hWndCenter = ::GetParent(m_hWnd);
  RECT rcDlg, rcCenter, rcArea;
  ::GetWindowRect(m_hWnd, &rcDlg);
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &rcArea, 0);
  // The condition comes down to hWndCenter being NULL, when the window is centered in the work
  // area. A child is placed in the client coordinates of its parent, which also becomes the area
  // it must stay in; other windows use screen coordinates.
  if (hWndCenter == NULL || (GetStyle() & WS_CHILD) == 0 ? hWndCenter == NULL : false)
    rcCenter = rcArea;
  else if (GetStyle() & WS_CHILD) {
    ::GetClientRect(hWndCenter, &rcCenter);
    ::GetClientRect(::GetParent(m_hWnd), &rcArea);
    ::MapWindowPoints(hWndCenter, ::GetParent(m_hWnd), (LPPOINT)&rcCenter, 2);
  } else {
    ::GetWindowRect(hWndCenter, &rcCenter);
  }
  int w = rcDlg.right - rcDlg.left, h = rcDlg.bottom - rcDlg.top;
  // Between 0 and 800 a window 300 wide starts at 400 - 150 = 250.
  int x = (rcCenter.left + rcCenter.right) / 2 - w / 2;
  int y = (rcCenter.top + rcCenter.bottom) / 2 - h / 2;
  if (x + w > rcArea.right) x = rcArea.right - w;
  // The left and top limits are applied last, so a window larger than the area keeps its upper
  // left corner, and with it the caption, visible.
  if (x < rcArea.left) x = rcArea.left;
  if (y + h > rcArea.bottom) y = rcArea.bottom - h;
  if (y < rcArea.top) y = rcArea.top;
  ::SetWindowPos(m_hWnd, NULL, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::CheckAutoCenter() { return TRUE; }

void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType) {
  DWORD dwExStyle = GetExStyle();
  // Adjustment type 0 computes the rectangle as if the window had no sunken client edge.
  if (nAdjustType == 0) dwExStyle &= ~WS_EX_CLIENTEDGE;
  ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, dwExStyle);
}

// Climbs out of the child windows to the first window without WS_CHILD, which may be this one.
CWnd* CWnd::GetParentOwner() const {
  HWND hWnd = m_hWnd;
  while (hWnd != NULL && (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD)) hWnd = ::GetParent(hWnd);
  return CWnd::FromHandle(hWnd);
}

CFrameWnd* CWnd::GetParentFrame() const {
  if (m_hWnd == NULL) return NULL;
  // The search starts at the parent, so a frame gets the frame around it and not itself.
  CWnd* pParent = GetParent();
  while (pParent != NULL) {
    if (pParent->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return (CFrameWnd*)pParent;
    pParent = pParent->GetParent();
  }
  return NULL;
}

CWnd* CWnd::GetTopLevelParent() const {
  if (m_hWnd == NULL) return NULL;
  HWND hWnd = m_hWnd, hParent;
  while ((hParent = ::GetParent(hWnd)) != NULL && (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD)) hWnd = hParent;
  return CWnd::FromHandle(hWnd);
}

// Follows owners, not parents. A child window has no owner, so it is returned itself; use
// GetTopLevelParent to leave a child hierarchy.
CWnd* CWnd::GetTopLevelOwner() const {
  if (m_hWnd == NULL) return NULL;
  HWND hWnd = m_hWnd, hOwner;
  while ((hOwner = ::GetWindow(hWnd, GW_OWNER)) != NULL) hWnd = hOwner;
  return CWnd::FromHandle(hWnd);
}

CFrameWnd* CWnd::GetTopLevelFrame() const {
  if (m_hWnd == NULL) return NULL;
  CFrameWnd* pFrame = IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? (CFrameWnd*)this : GetParentFrame();
  if (pFrame != NULL) {
    CFrameWnd* pTemp;
    while ((pTemp = pFrame->GetParentFrame()) != NULL) pFrame = pTemp;
  }
  return pFrame;
}

// Checks all direct children before going deeper, so with duplicate ids the nearer window wins.
// With bOnlyPerm a match without an attached object is passed over and the search goes on.
CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const {
  for (HWND hChild = ::GetTopWindow(m_hWnd); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
    if (::GetDlgCtrlID(hChild) == nID) {
      CWnd* p = bOnlyPerm ? CWnd::FromHandlePermanent(hChild) : CWnd::FromHandle(hChild);
      if (p != NULL) return p;
    }
  }
  for (HWND hChild = ::GetTopWindow(m_hWnd); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
    CWnd tmp;
    tmp.m_hWnd = hChild;
    CWnd* p = tmp.GetDescendantWindow(nID, bOnlyPerm);
    tmp.m_hWnd = NULL;
    if (p != NULL) return p;
  }
  return NULL;
}

static void AfxSendToDescendants(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm) {
  for (HWND hChild = ::GetTopWindow(hWnd); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
    if (bOnlyPerm) {
      CWnd* pWnd = CWnd::FromHandlePermanent(hChild);
      // Calls the object directly instead of sending, so the message goes straight to framework
      // windows. Children without an object are skipped, but the recursion below still visits
      // their children.
      if (pWnd != NULL) AfxCallWndProc(pWnd, pWnd->m_hWnd, message, wParam, lParam);
    } else {
      ::SendMessage(hChild, message, wParam, lParam);
    }
    if (bDeep && ::GetTopWindow(hChild) != NULL)
      AfxSendToDescendants(hChild, message, wParam, lParam, bDeep, bOnlyPerm);
  }
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm) {
  AfxSendToDescendants(m_hWnd, message, wParam, lParam, bDeep, bOnlyPerm);
}

void CWnd::DragAcceptFiles(BOOL bAccept) { ::DragAcceptFiles(m_hWnd, bAccept); }

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) {
  // The group must have consecutive ids. The result 0 means that no button is checked.
  for (int nID = nIDFirstButton; nID <= nIDLastButton; nID++) {
    if (IsDlgButtonChecked(nID)) return nID;
  }
  return 0;
}

BOOL CWnd::ExecuteDlgInit(LPCTSTR) { return TRUE; }

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  // TRUE copies from the controls into the members, FALSE the other way. Only CUserException is
  // turned into a FALSE result; other exceptions pass through to the caller.
  CDataExchange dx(this, bSaveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (CUserException* e) {
    // The user has been told already (DDV message) and the focus is on the
    // control that failed.
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

// NULL stands for the window's own scroll bars. A class with separate scroll bar controls returns
// them here, and the scroll methods below then work on the control instead.
CScrollBar* CWnd::GetScrollBarCtrl(int) const { return NULL; }

int CWnd::GetScrollPos(int nBar) const {
  CScrollBar* pBar = GetScrollBarCtrl(nBar);
  if (pBar != NULL) return pBar->GetScrollPos();
  return ::GetScrollPos(m_hWnd, nBar);
}

int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw) {
  CScrollBar* pBar = GetScrollBarCtrl(nBar);
  if (pBar != NULL) return pBar->SetScrollPos(nPos, bRedraw);
  return ::SetScrollPos(m_hWnd, nBar, nPos, bRedraw);
}

void CWnd::GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const {
  CScrollBar* pBar = GetScrollBarCtrl(nBar);
  if (pBar != NULL)
    pBar->GetScrollRange(lpMinPos, lpMaxPos);
  else
    ::GetScrollRange(m_hWnd, nBar, lpMinPos, lpMaxPos);
}

void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
  CScrollBar* pBar = GetScrollBarCtrl(nBar);
  if (pBar != NULL)
    pBar->SetScrollRange(nMinPos, nMaxPos, bRedraw);
  else
    ::SetScrollRange(m_hWnd, nBar, nMinPos, nMaxPos, bRedraw);
}

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask) {
  // Size and mask are set here, so the caller only passes the structure and names the fields it
  // wants in nMask.
  lpScrollInfo->cbSize = sizeof(*lpScrollInfo);
  lpScrollInfo->fMask = nMask;
  CScrollBar* pBar = GetScrollBarCtrl(nBar);
  if (pBar != NULL) return ::GetScrollInfo(pBar->m_hWnd, SB_CTL, lpScrollInfo);
  return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}

BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw) {
  // Here the caller sets fMask. The Win32 result is a scroll position and not a success code, so
  // it is not returned.
  lpScrollInfo->cbSize = sizeof(*lpScrollInfo);
  CScrollBar* pBar = GetScrollBarCtrl(nBar);
  if (pBar != NULL)
    ::SetScrollInfo(pBar->m_hWnd, SB_CTL, lpScrollInfo, bRedraw);
  else
    ::SetScrollInfo(m_hWnd, nBar, lpScrollInfo, bRedraw);
  return TRUE;
}

int CWnd::GetScrollLimit(int nBar) {
  int nMin = 0, nMax = 0;
  GetScrollRange(nBar, &nMin, &nMax);
  SCROLLINFO info = {};
  // The last reachable position lies one page before the end of the range: with a maximum of 99
  // and a page of 10 it is 99 - 9 = 90. Without a page size it is the maximum itself.
  if (GetScrollInfo(nBar, &info, SIF_PAGE)) nMax -= (info.nPage > 0 ? (int)info.nPage - 1 : 0);
  return nMax;
}

void CWnd::EnableScrollBarCtrl(int nBar, BOOL bEnable) {
  CScrollBar* pBar = GetScrollBarCtrl(nBar == SB_BOTH ? SB_HORZ : nBar);
  if (pBar != NULL) {
    pBar->EnableWindow(bEnable);
    if (nBar == SB_BOTH) {
      CScrollBar* pV = GetScrollBarCtrl(SB_VERT);
      if (pV != NULL) pV->EnableWindow(bEnable);
    }
  } else {
    ::ShowScrollBar(m_hWnd, nBar, bEnable);
  }
}

void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag, LPRECT lpRectParam,
                          LPCRECT lpRectClient, BOOL) {
  // Each bar child takes its share of the client area through
  // WM_SIZEPARENT; the window nIDLeftOver gets the rest.
  struct AFX_SIZEPARENTPARAMS {
    // Child windows receive this structure through lParam, so the order and types of its fields
    // must match what the handlers of WM_SIZEPARENT expect.
    HDWP hDWP;
    RECT rect;
    SIZE sizeTotal;
    BOOL bStretch;
  } layout = {};
  HWND hWndLeftOver = NULL;
  layout.bStretch = TRUE;
  if (lpRectClient != NULL)
    layout.rect = *lpRectClient;
  else
    ::GetClientRect(m_hWnd, &layout.rect);
  // The moves are collected and carried out together at the end. A query gets no such handle,
  // which tells the bars to compute their share without moving.
  if (nFlag != reposQuery) layout.hDWP = ::BeginDeferWindowPos(8);
  // The children come in Z-order and each bar cuts its part from what the earlier ones left, so
  // this order decides which bar gets the outer edge.
  for (HWND hChild = ::GetTopWindow(m_hWnd); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
    UINT nIDC = (UINT)::GetDlgCtrlID(hChild);
    CWnd* pWnd = CWnd::FromHandlePermanent(hChild);
    if (nIDC == nIDLeftOver)
      hWndLeftOver = hChild;
    else if (nIDC >= nIDFirst && nIDC <= nIDLast && pWnd != NULL)
      ::SendMessage(hChild, WM_SIZEPARENT, 0, (LPARAM)&layout);
  }
  if (nFlag == reposQuery) {
    if (lpRectParam != NULL) *lpRectParam = layout.rect;
    return;
  }
  // The parameter holds a border for each side, not a rectangle: (2, 2, 2, 2) turns a remainder of
  // (0, 0, 400, 300) into (2, 2, 398, 298).
  if (nFlag == reposExtra && lpRectParam != NULL) {
    layout.rect.left += lpRectParam->left;
    layout.rect.top += lpRectParam->top;
    layout.rect.right -= lpRectParam->right;
    layout.rect.bottom -= lpRectParam->bottom;
  }
  if (hWndLeftOver != NULL) {
    CWnd* pLeftOver = CWnd::FromHandle(hWndLeftOver);
    // The remainder is meant for the client area, so it is enlarged by the window's borders before
    // the move.
    pLeftOver->CalcWindowRect(&layout.rect);
    // DeferWindowPos may return a different handle, and the later calls must use the new one.
    layout.hDWP = ::DeferWindowPos(layout.hDWP, hWndLeftOver, NULL, layout.rect.left, layout.rect.top,
                                   layout.rect.right - layout.rect.left, layout.rect.bottom - layout.rect.top,
                                   SWP_NOACTIVATE | SWP_NOZORDER);
  }
  if (layout.hDWP != NULL) ::EndDeferWindowPos(layout.hDWP);
}

void CWnd::WinHelp(DWORD_PTR dwData, UINT nCmd) {
  CWinApp* pApp = AfxGetApp();
  if (pApp != NULL) pApp->WinHelp(dwData, nCmd);
}

void CWnd::HtmlHelp(DWORD_PTR dwData, UINT nCmd) {
  CWinApp* pApp = AfxGetApp();
  if (pApp != NULL) pApp->HtmlHelp(dwData, nCmd);
}

// Only records the wish; the tooltip window is created by RelayToolTipMessage when the first mouse
// message arrives. Switching off deactivates an existing tooltip window but keeps it for later
// use.
BOOL CWnd::EnableToolTips(BOOL bEnable) {
  if (bEnable)
    m_nFlags |= WF_TOOLTIPS;
  else {
    m_nFlags &= ~WF_TOOLTIPS;
    if (m_hWndToolTip != NULL) ::SendMessage(m_hWndToolTip, TTM_ACTIVATE, FALSE, 0);
  }
  return TRUE;
}

void PASCAL CWnd::RelayToolTipMessage(MSG* pMsg) {
  if (pMsg->message != WM_MOUSEMOVE && pMsg->message != WM_LBUTTONDOWN && pMsg->message != WM_LBUTTONUP &&
      pMsg->message != WM_RBUTTONDOWN && pMsg->message != WM_RBUTTONUP && pMsg->message != WM_MBUTTONDOWN &&
      pMsg->message != WM_MBUTTONUP)
    return;
  // The nearest window (the target or a parent) that asked for tool tips.
  CWnd* pOwner = NULL;
  for (HWND h = pMsg->hwnd; h != NULL; h = ::GetParent(h)) {
    CWnd* p = CWnd::FromHandlePermanent(h);
    if (p != NULL && (p->m_nFlags & WF_TOOLTIPS)) {
      pOwner = p;
      break;
    }
    // The climb ends at the first window that is not a child, so an owner window does not supply
    // tips for a popup.
    if (!(::GetWindowLong(h, GWL_STYLE) & WS_CHILD)) break;
  }
  if (pOwner == NULL || pOwner->m_hWnd == NULL) return;
  // Created on first use, and again if the earlier tooltip window has been destroyed in the
  // meantime.
  if (pOwner->m_hWndToolTip == NULL || !::IsWindow(pOwner->m_hWndToolTip)) {
    pOwner->m_hWndToolTip =
        ::CreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, NULL, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                         CW_USEDEFAULT, CW_USEDEFAULT, pOwner->m_hWnd, NULL, AfxGetInstanceHandle(), NULL);
    if (pOwner->m_hWndToolTip == NULL) return;
  }
  ::SendMessage(pOwner->m_hWndToolTip, TTM_ACTIVATE, TRUE, 0);
  // The message position is relative to the window under the mouse, but OnToolHitTest expects the
  // client coordinates of the window that shows the tips.
  CPoint pt((short)LOWORD(pMsg->lParam), (short)HIWORD(pMsg->lParam));
  ::MapWindowPoints(pMsg->hwnd, pOwner->m_hWnd, &pt, 1);
  TOOLINFO ti = {};
  ti.cbSize = sizeof(ti);
  INT_PTR nHit = pOwner->OnToolHitTest(pt, &ti);
  if (nHit != -1) {
    // Each tool is added once, with its text asked for when shown.
    TOOLINFO tiFind = {};
    tiFind.cbSize = sizeof(tiFind);
    tiFind.hwnd = ti.hwnd;
    tiFind.uId = ti.uId;
    // A tool is identified by its window and id together. The text callback makes the tooltip ask
    // with TTN_NEEDTEXT when it is about to show, which ends up in OnToolTipText.
    if (!::SendMessage(pOwner->m_hWndToolTip, TTM_GETTOOLINFO, 0, (LPARAM)&tiFind)) {
      ti.lpszText = LPSTR_TEXTCALLBACK;
      ::SendMessage(pOwner->m_hWndToolTip, TTM_ADDTOOL, 0, (LPARAM)&ti);
    }
  }
  MSG msg = *pMsg;
  ::SendMessage(pOwner->m_hWndToolTip, TTM_RELAYEVENT, 0, (LPARAM)&msg);
}

// Override point for tools that are not windows. This version takes the visible direct child under
// the point as the tool and returns its control id, or -1 if the point is over no child.
INT_PTR CWnd::OnToolHitTest(CPoint point, TOOLINFO* pTI) const {
  HWND hWndChild = ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE);
  if (hWndChild == NULL || hWndChild == m_hWnd) return -1;
  if (pTI != NULL) {
    pTI->hwnd = m_hWnd;
    // The child's handle serves as the tool id; TTF_IDISHWND says so, and OnToolTipText turns it
    // back into a control id.
    pTI->uId = (UINT_PTR)hWndChild;
    pTI->uFlags |= TTF_IDISHWND | TTF_CENTERTIP;
    pTI->lpszText = LPSTR_TEXTCALLBACK;
  }
  return (INT_PTR)::GetDlgCtrlID(hWndChild);
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
  if (lpszCaption == NULL) lpszCaption = AfxGetAppName();
  return ::MessageBox(m_hWnd, lpszText, lpszCaption, nType);
}

// ---------------------------------------------------------------------------
// Modal loops

int CWnd::RunModalLoop(DWORD dwFlags) {
  BOOL bIdle = TRUE;
  LONG lIdleCount = 0;
  // With MLF_SHOWONIDLE a hidden window is shown only when the queue first runs empty, so that its
  // initial messages are handled before it appears.
  BOOL bShowIdle = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
  BOOL bHookCalled = FALSE;
  // EndModalLoop clears WF_CONTINUEMODAL, and the loop checks that flag after each step that may
  // have run a handler.
  m_nFlags |= (WF_MODALLOOP | WF_CONTINUEMODAL);
  MSG msg;
  for (;;) {
    // Idle work runs only while the queue is empty. The message is looked at but left there for
    // AfxPumpMessage.
    while (bIdle && !::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE)) {
      if (bShowIdle) {
        ShowWindow(SW_SHOWNORMAL);
        UpdateWindow();
        bShowIdle = FALSE;
      }
      if (!bHookCalled) {
        // The window is up: headless drivers may act on it now.
        bHookCalled = TRUE;
        // Runs once per loop, after the window has been shown. The hook may end the loop, hence
        // the check right after it.
        AfxCallModalHook(this);
        if (!ContinueModal()) goto ExitModal;
      }
      if (!(dwFlags & MLF_NOKICKIDLE) && m_hWnd != NULL) {
        // The window gets WM_KICKIDLE with a rising count and returns 0 when it has no more idle
        // work. The loop then waits for the next message.
        if (!SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, lIdleCount++)) bIdle = FALSE;
      } else {
        bIdle = FALSE;
      }
      if (!ContinueModal()) goto ExitModal;
    }
    do {
      // The pump fails on WM_QUIT. The quit is posted again so that the enclosing loops end too,
      // and -1 tells the caller that the window was not closed with a result.
      if (!AfxPumpMessage()) {
        ::PostQuitMessage(0);
        m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
        return -1;
      }
      if (bShowIdle && (msg.message == 0x118 || msg.message == WM_SYSKEYDOWN)) {
        ShowWindow(SW_SHOWNORMAL);
        UpdateWindow();
        bShowIdle = FALSE;
      }
      if (!ContinueModal()) goto ExitModal;
      // Painting and mouse movement do not start a new round of idle work, which would otherwise
      // run at every move of the mouse.
      if (msg.message != WM_PAINT && msg.message != 0x118 && msg.message != WM_MOUSEMOVE &&
          msg.message != WM_NCMOUSEMOVE) {
        bIdle = TRUE;
        lIdleCount = 0;
      }
    } while (::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE));
    // If the window was destroyed without EndModalLoop, no flag would stop the loop, so its
    // existence is checked as well.
    if (m_hWnd == NULL || !::IsWindow(m_hWnd)) break;
  }
ExitModal:
  m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
  return m_nModalResult;
}

BOOL CWnd::ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) != 0; }

// Ends the loop but does not destroy or hide the window; that is left to the caller of
// RunModalLoop. The result is stored before the flag is cleared.
void CWnd::EndModalLoop(int nResult) {
  m_nModalResult = nResult;
  if (m_nFlags & WF_CONTINUEMODAL) {
    // The loop may be waiting for a message and would not notice the cleared flag, so an empty
    // message is posted to wake it.
    m_nFlags &= ~WF_CONTINUEMODAL;
    ::PostMessage(m_hWnd, WM_NULL, 0, 0);
  }
}

// Creates a dialog from a template in memory. The dialog window is created before its controls, so
// the armed hook attaches the dialog to this object and not one of the controls. The object is
// also passed as the parameter of WM_INITDIALOG.
BOOL CWnd::CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst) {
  AfxEndDeferRegisterClass();
  if (hInst == NULL) hInst = AfxGetInstanceHandle();
  AfxHookWindowCreate(this);
  HWND hWnd = ::CreateDialogIndirectParam(hInst, lpDialogTemplate, pParentWnd->GetSafeHwnd(), AfxDlgProc, (LPARAM)this);
  AfxUnhookWindowCreate();
  if (hWnd == NULL) {
    if (m_hWnd != NULL) {
      Detach();
    }
    return FALSE;
  }
  return TRUE;
}

void AFXAPI AfxSetWindowText(HWND hWndCtrl, LPCTSTR lpszNew) {
  // Avoids flicker and needless notifications when the text is unchanged.
  int nNewLen = lstrlen(lpszNew);
  char szOld[256];
  // A text of more than 255 characters does not fit the buffer and is set without comparing.
  // Comparing the length first avoids most string comparisons.
  if (nNewLen > (int)sizeof(szOld) - 1 || ::GetWindowText(hWndCtrl, szOld, (int)sizeof(szOld)) != nNewLen ||
      lstrcmp(szOld, lpszNew) != 0) {
    ::SetWindowText(hWndCtrl, lpszNew);
  }
}

BOOL AFXAPI AfxEnableControlContainer() { return TRUE; }
