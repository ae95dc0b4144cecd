// Command targets and message maps.
//
// A message map is a static table of AFX_MSGMAP_ENTRY records per class,
// chained to the base class's table. Each entry names the message (or
// WM_COMMAND/WM_NOTIFY with a notification code and an id range), a
// signature code and the handler. The signature code tells the one
// dispatcher (CWnd::OnWndMsg for window messages, AfxDispatchCmdMsg for
// commands) how to crack the message's parameters.
#pragma once

#include "platform/framework/include/fwdefs.h"
#include "platform/framework/include/afxobj.h"
#include "platform/framework/include/afxres.h"
#include <commctrl.h>

class CCmdTarget;
struct AFX_DISPMAP;
struct AFX_INTERFACEMAP;
class CCmdUI;
class CWnd;
class CMenu;

typedef void (CCmdTarget::*AFX_PMSG)(void);

// Signature codes of message-map entries.
enum AfxSig : UINT_PTR {
  AfxSig_end = 0,
  // commands (WM_COMMAND with a notification code)
  AfxSigCmd_v,        // void ()
  AfxSigCmd_b,        // BOOL () -- reflected notifications that may continue
  AfxSigCmd_RANGE,    // void (UINT id)
  AfxSigCmd_EX,       // BOOL (UINT id)
  AfxSigCmdUI,        // void (CCmdUI*)
  AfxSigCmdUI_RANGE,  // void (CCmdUI*, UINT id)
  // notifications (WM_NOTIFY)
  AfxSigNotify_v,      // void (NMHDR*, LRESULT*)
  AfxSigNotify_b,      // BOOL (NMHDR*, LRESULT*)
  AfxSigNotify_RANGE,  // void (UINT id, NMHDR*, LRESULT*)
  AfxSigNotify_EX,     // BOOL (UINT id, NMHDR*, LRESULT*)
  // window and thread messages
  AfxSig_lwl,           // LRESULT (WPARAM, LPARAM)
  AfxSig_vwl,           // void (WPARAM, LPARAM)  (thread messages)
  AfxSig_v_v,           // void ()
  AfxSig_b_v,           // BOOL ()
  AfxSig_i_v,           // int ()
  AfxSig_u_v,           // UINT ()
  AfxSig_i_CREATE,      // int (LPCREATESTRUCT)
  AfxSig_v_u_i_i,       // void (UINT, int, int)  OnSize
  AfxSig_v_i_i,         // void (int, int)  OnMove
  AfxSig_v_u_pt,        // void (UINT, CPoint)  mouse buttons and moves
  AfxSig_b_u_s_pt,      // BOOL (UINT, short, CPoint)  OnMouseWheel
  AfxSig_v_u_u_u,       // void (UINT, UINT, UINT)  keys and characters
  AfxSig_v_W,           // void (CWnd*)  focus, capture
  AfxSig_v_W_pt,        // void (CWnd*, CPoint)  OnContextMenu
  AfxSig_b_D,           // BOOL (CDC*)  OnEraseBkgnd
  AfxSig_v_up,          // void (UINT_PTR)  OnTimer
  AfxSig_v_u_u_Scroll,  // void (UINT, UINT, CScrollBar*)  scrolling
  AfxSig_b_W_u_u,       // BOOL (CWnd*, UINT, UINT)  OnSetCursor
  AfxSig_i_W_u_u,       // int (CWnd*, UINT, UINT)  OnMouseActivate
  AfxSig_b_HELPINFO,    // BOOL (HELPINFO*)
  AfxSig_v_b_W_W,       // void (BOOL, CWnd*, CWnd*)  OnMDIActivate
  AfxSig_v_u_W_b,       // void (UINT, CWnd*, BOOL)  OnActivate
  AfxSig_v_b_u,         // void (BOOL, UINT)  OnShowWindow
  AfxSig_v_b,           // void (BOOL)  OnEnable, OnEndSession
  AfxSig_v_b_dw,        // void (BOOL, DWORD)  OnActivateApp
  AfxSig_b_b,           // BOOL (BOOL)  OnNcActivate
  AfxSig_v_MINMAX,      // void (MINMAXINFO*)
  AfxSig_v_POS,         // void (WINDOWPOS*)  OnWindowPosChanged/-ing
  AfxSig_h_D_W_u,       // HBRUSH (CDC*, CWnd*, UINT)  OnCtlColor
  AfxSig_v_i_DRAW,      // void (int, LPDRAWITEMSTRUCT)
  AfxSig_v_i_MEASURE,   // void (int, LPMEASUREITEMSTRUCT)
  AfxSig_i_i_COMPARE,   // int (int, LPCOMPAREITEMSTRUCT)
  AfxSig_v_DROP,        // void (HDROP)
  AfxSig_v_M_u_b,       // void (CMenu*, UINT, BOOL)  OnInitMenuPopup
  AfxSig_v_M,           // void (CMenu*)  OnInitMenu
  AfxSig_v_u_u_M,       // void (UINT, UINT, HMENU)  OnMenuSelect
  AfxSig_v_u_l,         // void (UINT, LPARAM)  OnSysCommand
  AfxSig_l_pt,          // LRESULT (CPoint)  OnNcHitTest
  AfxSig_v_u_W,         // void (UINT, CWnd*)  OnEnterIdle
  AfxSig_b_W_COPY,      // BOOL (CWnd*, COPYDATASTRUCT*)
  AfxSig_v_u_s,         // void (UINT, LPCTSTR)  OnSettingChange
  AfxSig_v_u_RECT,      // void (UINT, LPRECT)  OnSizing
  AfxSig_v_b_CALC,      // void (BOOL, NCCALCSIZE_PARAMS*)
  AfxSig_i_u_W_u,       // int (UINT, CWnd*, UINT)  OnVKeyToItem/OnCharToItem
  AfxSig_v_u_pt_NC,     // void (UINT, CPoint)  non-client mouse (hit code, point)
  AfxSig_v_W_CP,        // void (CWnd*)  OnPaletteChanged
};

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;  // window message, or WM_COMMAND / WM_NOTIFY
  UINT nCode;     // notification code (0 CN_COMMAND, or (UINT)-1 update)
  UINT nID;       // first control or command id
  UINT nLastID;   // last id of the range
  UINT_PTR nSig;  // AfxSig code; for registered messages the address of the id
  AFX_PMSG pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP*(PASCAL* pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// Command routing codes passed to OnCmdMsg. Other notifications arrive as
// MAKELONG(code, WM_COMMAND or WM_NOTIFY or the reflected variants).
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))
#define CN_EVENT 0xFFFA
// Reflected notifications reach the control itself.
#define WM_REFLECT_BASE 0xBC00
// Sent to every descendant of the main window when idle: update the command
// user interface of bars (wParam: disable commands without handler).
#define WM_IDLEUPDATECMDUI 0x0363
#define WM_SETMESSAGESTRING 0x0362
#define WM_INITIALUPDATE 0x0364
#define WM_SIZEPARENT 0x0361
#define WM_POPMESSAGESTRING 0x0375
#define WM_HELPHITTEST 0x0366
#define WM_KICKIDLE 0x036A

// Dispatch information filled instead of calling a handler (used to ask
// "is there a handler?").
struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget;
  AFX_PMSG pmf;
};

// Notification record of the ON_NOTIFY family in routing.
struct AFX_NOTIFY {
  LRESULT* pResult;
  NMHDR* pNMHDR;
};

class FW_API CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  CCmdTarget();
  virtual ~CCmdTarget();

  // Looks nID/nCode up in this object's message map chain and calls the
  // handler. With pHandlerInfo only reports whether a handler exists.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

  void BeginWaitCursor();
  void EndWaitCursor();
  void RestoreWaitCursor();

 protected:
  static const AFX_MSGMAP* PASCAL GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;

 public:
  // Finds the first entry of a map table matching message, code and id.
  static const AFX_MSGMAP_ENTRY* PASCAL FindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg, UINT nCode,
                                                         UINT nID);
  // OLE: COM identity, automation and extra interfaces of the object
  // (defined in oledisp.cpp; the maps are declared in afxdisp.h).
 public:
  void EnableAutomation();
  LPDISPATCH GetIDispatch(BOOL bAddRef);
  static CCmdTarget* PASCAL FromIDispatch(LPDISPATCH lpDispatch);
  BOOL IsResultExpected() const { return m_bResultExpected; }
  DWORD ExternalAddRef();
  DWORD ExternalRelease();
  DWORD ExternalQueryInterface(const void* iid, LPVOID* ppvObj);
  DWORD InternalAddRef();
  DWORD InternalRelease();
  DWORD InternalQueryInterface(const void* iid, LPVOID* ppvObj);
  LPUNKNOWN GetControllingUnknown();
  LPUNKNOWN GetInterface(const void* iid);
  // Called when the last COM reference goes: deletes the object.
  virtual void OnFinalRelease();
  // Set/get functions of read-only and write-only automation properties.
  void GetNotSupported();
  void SetNotSupported();

  long m_dwRef = 1;
  LPUNKNOWN m_pOuterUnknown = NULL;
  struct XDispatch {
    void* m_vtbl;
  } m_xDispatch = {NULL};
  BOOL m_bResultExpected = TRUE;

  static const AFX_DISPMAP* PASCAL GetThisDispatchMap();
  virtual const AFX_DISPMAP* GetDispatchMap() const;
  static const AFX_INTERFACEMAP* PASCAL GetThisInterfaceMap();
  virtual const AFX_INTERFACEMAP* GetInterfaceMap() const;

 protected:
  virtual LPUNKNOWN GetInterfaceHook(const void* iid);
};

// Calls a command or notification handler of the given signature.
FW_API BOOL AFXAPI AfxDispatchCmdMsg(CCmdTarget* pTarget, UINT nID, int nCode, AFX_PMSG pfn, void* pExtra,
                                     UINT_PTR nSig, AFX_CMDHANDLERINFO* pHandlerInfo);

// State of one user-interface item during an update pass (menu item, tool
// bar button, status pane, dialog bar control). Handlers set its state; menu
// handlers may also insert or delete items of m_pMenu, moving m_nIndex and
// m_nIndexMax to match.
class FW_API CCmdUI {
 public:
  CCmdUI();

  UINT m_nID;
  UINT m_nIndex;
  CMenu* m_pMenu;        // item of a menu, or NULL
  CMenu* m_pSubMenu;     // popup whose first item is being updated
  CMenu* m_pParentMenu;  // parent of a popup opened from a menu
  CWnd* m_pOther;        // control or bar, or NULL
  BOOL m_bEnableChanged;
  BOOL m_bContinueRouting;
  UINT m_nIndexMax;

  virtual void Enable(BOOL bOn = TRUE);
  virtual void SetCheck(int nCheck = 1);  // 0 off, 1 on, 2 indeterminate
  virtual void SetRadio(BOOL bOn = TRUE);
  virtual void SetText(LPCTSTR lpszText);

  void ContinueRouting();
  // Routes the update request to pTarget; when nothing handles it and there
  // is no command handler either, the item is disabled (bDisableIfNoHndler).
  BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};

// ---------------------------------------------------------------------------
// Message-map declaration macros

#define DECLARE_MESSAGE_MAP()                          \
 protected:                                            \
  static const AFX_MSGMAP* PASCAL GetThisMessageMap(); \
  virtual const AFX_MSGMAP* GetMessageMap() const;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap() {                          \
    typedef theClass ThisClass;                                                     \
    typedef baseClass TheBaseClass;                                                 \
    (void)sizeof(ThisClass*);                                                       \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                                       \
  { 0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0 }                                                       \
  }                                                                                             \
  ;                                                                                             \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                           \
  }

// Converts a handler of the declared signature to the stored type. The first
// static_cast checks the handler's signature at compile time, the second
// moves it to CCmdTarget (adjusting for the base's offset); the dispatcher
// casts it back to the same CCmdTarget-relative type before calling.
#define AFX_MSG_FN(ret, args, fn) \
  reinterpret_cast<AFX_PMSG>(static_cast<ret(CCmdTarget::*) args>(static_cast<ret(ThisClass::*) args>(fn)))

// Typed member pointers of each signature, relative to CCmdTarget.
typedef void (CCmdTarget::*AFX_PMSG_v)();
typedef BOOL (CCmdTarget::*AFX_PMSG_b)();
typedef void (CCmdTarget::*AFX_PMSG_vu)(UINT);
typedef BOOL (CCmdTarget::*AFX_PMSG_bu)(UINT);
typedef void (CCmdTarget::*AFX_PMSG_ui)(CCmdUI*);
typedef void (CCmdTarget::*AFX_PMSG_uiu)(CCmdUI*, UINT);
typedef void (CCmdTarget::*AFX_PMSG_n)(NMHDR*, LRESULT*);
typedef BOOL (CCmdTarget::*AFX_PMSG_bn)(NMHDR*, LRESULT*);
typedef void (CCmdTarget::*AFX_PMSG_nr)(UINT, NMHDR*, LRESULT*);
typedef BOOL (CCmdTarget::*AFX_PMSG_bnr)(UINT, NMHDR*, LRESULT*);
typedef LRESULT (CCmdTarget::*AFX_PMSG_lwl)(WPARAM, LPARAM);
typedef void (CCmdTarget::*AFX_PMSG_vwl)(WPARAM, LPARAM);

// Commands
#define ON_COMMAND(id, memberFxn) \
  {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), AfxSigCmd_v, AFX_MSG_FN(void, (), &ThisClass::memberFxn)},
#define ON_COMMAND_EX(id, memberFxn) \
  {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), AfxSigCmd_EX, AFX_MSG_FN(BOOL, (UINT), &ThisClass::memberFxn)},
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
  {WM_COMMAND,     CN_COMMAND,      (WORD)(id), \
   (WORD)(idLast), AfxSigCmd_RANGE, AFX_MSG_FN(void, (UINT), &ThisClass::memberFxn)},
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn) \
  {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(idLast), AfxSigCmd_EX, AFX_MSG_FN(BOOL, (UINT), &ThisClass::memberFxn)},
#define ON_UPDATE_COMMAND_UI(id, memberFxn)      \
  {WM_COMMAND, CN_UPDATE_COMMAND_UI, (WORD)(id), \
   (WORD)(id), AfxSigCmdUI,          AFX_MSG_FN(void, (CCmdUI*), &ThisClass::memberFxn)},
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn) \
  {WM_COMMAND,     CN_UPDATE_COMMAND_UI, (WORD)(id),      \
   (WORD)(idLast), AfxSigCmdUI,          AFX_MSG_FN(void, (CCmdUI*), &ThisClass::memberFxn)},
#define ON_UPDATE_COMMAND_UI_REFLECT(memberFxn) \
  {WM_COMMAND + WM_REFLECT_BASE,                \
   CN_UPDATE_COMMAND_UI,                        \
   0,                                           \
   0,                                           \
   AfxSigCmdUI,                                 \
   AFX_MSG_FN(void, (CCmdUI*), &ThisClass::memberFxn)},

// Control notifications through WM_COMMAND
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
  {WM_COMMAND, (WORD)(wNotifyCode), (WORD)(id), (WORD)(id), AfxSigCmd_v, AFX_MSG_FN(void, (), &ThisClass::memberFxn)},
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn) \
  {WM_COMMAND,     (WORD)(wNotifyCode), (WORD)(id),          \
   (WORD)(idLast), AfxSigCmd_RANGE,     AFX_MSG_FN(void, (UINT), &ThisClass::memberFxn)},
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) \
  {WM_COMMAND + WM_REFLECT_BASE, (WORD)(wNotifyCode), 0, 0, AfxSigCmd_v, AFX_MSG_FN(void, (), &ThisClass::memberFxn)},
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn) \
  {WM_COMMAND + WM_REFLECT_BASE, (WORD)(wNotifyCode), 0, 0, AfxSigCmd_b, AFX_MSG_FN(BOOL, (), &ThisClass::memberFxn)},

// WM_NOTIFY
#define ON_NOTIFY(wNotifyCode, id, memberFxn)   \
  {WM_NOTIFY,  (UINT)(wNotifyCode), (WORD)(id), \
   (WORD)(id), AfxSigNotify_v,      AFX_MSG_FN(void, (NMHDR*, LRESULT*), &ThisClass::memberFxn)},
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn) \
  {WM_NOTIFY,      (UINT)(wNotifyCode), (WORD)(id),         \
   (WORD)(idLast), AfxSigNotify_RANGE,  AFX_MSG_FN(void, (UINT, NMHDR*, LRESULT*), &ThisClass::memberFxn)},
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn) \
  {WM_NOTIFY,  (UINT)(wNotifyCode), (WORD)(id),  \
   (WORD)(id), AfxSigNotify_EX,     AFX_MSG_FN(BOOL, (UINT, NMHDR*, LRESULT*), &ThisClass::memberFxn)},
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn) \
  {WM_NOTIFY,      (UINT)(wNotifyCode), (WORD)(id),            \
   (WORD)(idLast), AfxSigNotify_EX,     AFX_MSG_FN(BOOL, (UINT, NMHDR*, LRESULT*), &ThisClass::memberFxn)},
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn) \
  {WM_NOTIFY + WM_REFLECT_BASE,                   \
   (UINT)(wNotifyCode),                           \
   0,                                             \
   0,                                             \
   AfxSigNotify_v,                                \
   AFX_MSG_FN(void, (NMHDR*, LRESULT*), &ThisClass::memberFxn)},
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn) \
  {WM_NOTIFY + WM_REFLECT_BASE,                      \
   (UINT)(wNotifyCode),                              \
   0,                                                \
   0,                                                \
   AfxSigNotify_b,                                   \
   AFX_MSG_FN(BOOL, (NMHDR*, LRESULT*), &ThisClass::memberFxn)},

// User, registered and thread messages
#define ON_MESSAGE(message, memberFxn) \
  {(UINT)(message), 0, 0, 0, AfxSig_lwl, AFX_MSG_FN(LRESULT, (WPARAM, LPARAM), &ThisClass::memberFxn)},
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) \
  {0xC000, 0, 0, 0, (UINT_PTR)(UINT*)(&nMessageVariable), AFX_MSG_FN(LRESULT, (WPARAM, LPARAM), &ThisClass::memberFxn)},
#define ON_THREAD_MESSAGE(message, memberFxn) \
  {(UINT)(message), 0, 0, 0, AfxSig_vwl, AFX_MSG_FN(void, (WPARAM, LPARAM), &ThisClass::memberFxn)},
#define ON_REGISTERED_THREAD_MESSAGE(nMessageVariable, memberFxn) \
  {0xC000, 1, 0, 0, (UINT_PTR)(UINT*)(&nMessageVariable), AFX_MSG_FN(void, (WPARAM, LPARAM), &ThisClass::memberFxn)},

// Button, edit, combo box and list box notifications
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_EN_HSCROLL(id, memberFxn) ON_CONTROL(EN_HSCROLL, id, memberFxn)
#define ON_EN_VSCROLL(id, memberFxn) ON_CONTROL(EN_VSCROLL, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

// Window messages with cracked parameters
#define AFX_WM(msg, sig, ret, args, fn) {msg, 0, 0, 0, sig, AFX_MSG_FN(ret, args, &ThisClass::fn)},
#define ON_WM_CREATE() AFX_WM(WM_CREATE, AfxSig_i_CREATE, int, (LPCREATESTRUCT), OnCreate)
#define ON_WM_DESTROY() AFX_WM(WM_DESTROY, AfxSig_v_v, void, (), OnDestroy)
#define ON_WM_NCDESTROY() AFX_WM(WM_NCDESTROY, AfxSig_v_v, void, (), OnNcDestroy)
#define ON_WM_CLOSE() AFX_WM(WM_CLOSE, AfxSig_v_v, void, (), OnClose)
#define ON_WM_PAINT() AFX_WM(WM_PAINT, AfxSig_v_v, void, (), OnPaint)
#define ON_WM_NCPAINT() AFX_WM(WM_NCPAINT, AfxSig_v_v, void, (), OnNcPaint)
#define ON_WM_SIZE() AFX_WM(WM_SIZE, AfxSig_v_u_i_i, void, (UINT, int, int), OnSize)
#define ON_WM_MOVE() AFX_WM(WM_MOVE, AfxSig_v_i_i, void, (int, int), OnMove)
#define ON_WM_SIZING() AFX_WM(WM_SIZING, AfxSig_v_u_RECT, void, (UINT, LPRECT), OnSizing)
#define ON_WM_ERASEBKGND() AFX_WM(WM_ERASEBKGND, AfxSig_b_D, BOOL, (CDC*), OnEraseBkgnd)
#define ON_WM_TIMER() AFX_WM(WM_TIMER, AfxSig_v_up, void, (UINT_PTR), OnTimer)
#define ON_WM_LBUTTONDOWN() AFX_WM(WM_LBUTTONDOWN, AfxSig_v_u_pt, void, (UINT, CPoint), OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_WM(WM_LBUTTONUP, AfxSig_v_u_pt, void, (UINT, CPoint), OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_WM(WM_LBUTTONDBLCLK, AfxSig_v_u_pt, void, (UINT, CPoint), OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_WM(WM_RBUTTONDOWN, AfxSig_v_u_pt, void, (UINT, CPoint), OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_WM(WM_RBUTTONUP, AfxSig_v_u_pt, void, (UINT, CPoint), OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_WM(WM_RBUTTONDBLCLK, AfxSig_v_u_pt, void, (UINT, CPoint), OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() AFX_WM(WM_MBUTTONDOWN, AfxSig_v_u_pt, void, (UINT, CPoint), OnMButtonDown)
#define ON_WM_MBUTTONUP() AFX_WM(WM_MBUTTONUP, AfxSig_v_u_pt, void, (UINT, CPoint), OnMButtonUp)
#define ON_WM_MOUSEMOVE() AFX_WM(WM_MOUSEMOVE, AfxSig_v_u_pt, void, (UINT, CPoint), OnMouseMove)
#define ON_WM_MOUSEWHEEL() AFX_WM(WM_MOUSEWHEEL, AfxSig_b_u_s_pt, BOOL, (UINT, short, CPoint), OnMouseWheel)
#define ON_WM_NCLBUTTONDOWN() AFX_WM(WM_NCLBUTTONDOWN, AfxSig_v_u_pt_NC, void, (UINT, CPoint), OnNcLButtonDown)
#define ON_WM_NCLBUTTONDBLCLK() AFX_WM(WM_NCLBUTTONDBLCLK, AfxSig_v_u_pt_NC, void, (UINT, CPoint), OnNcLButtonDblClk)
#define ON_WM_NCMOUSEMOVE() AFX_WM(WM_NCMOUSEMOVE, AfxSig_v_u_pt_NC, void, (UINT, CPoint), OnNcMouseMove)
#define ON_WM_KEYDOWN() AFX_WM(WM_KEYDOWN, AfxSig_v_u_u_u, void, (UINT, UINT, UINT), OnKeyDown)
#define ON_WM_KEYUP() AFX_WM(WM_KEYUP, AfxSig_v_u_u_u, void, (UINT, UINT, UINT), OnKeyUp)
#define ON_WM_CHAR() AFX_WM(WM_CHAR, AfxSig_v_u_u_u, void, (UINT, UINT, UINT), OnChar)
#define ON_WM_SYSKEYDOWN() AFX_WM(WM_SYSKEYDOWN, AfxSig_v_u_u_u, void, (UINT, UINT, UINT), OnSysKeyDown)
#define ON_WM_SYSKEYUP() AFX_WM(WM_SYSKEYUP, AfxSig_v_u_u_u, void, (UINT, UINT, UINT), OnSysKeyUp)
#define ON_WM_SYSCHAR() AFX_WM(WM_SYSCHAR, AfxSig_v_u_u_u, void, (UINT, UINT, UINT), OnSysChar)
#define ON_WM_SETFOCUS() AFX_WM(WM_SETFOCUS, AfxSig_v_W, void, (CWnd*), OnSetFocus)
#define ON_WM_KILLFOCUS() AFX_WM(WM_KILLFOCUS, AfxSig_v_W, void, (CWnd*), OnKillFocus)
#define ON_WM_CAPTURECHANGED() AFX_WM(WM_CAPTURECHANGED, AfxSig_v_W, void, (CWnd*), OnCaptureChanged)
#define ON_WM_CONTEXTMENU() AFX_WM(WM_CONTEXTMENU, AfxSig_v_W_pt, void, (CWnd*, CPoint), OnContextMenu)
#define ON_WM_HSCROLL() AFX_WM(WM_HSCROLL, AfxSig_v_u_u_Scroll, void, (UINT, UINT, CScrollBar*), OnHScroll)
#define ON_WM_VSCROLL() AFX_WM(WM_VSCROLL, AfxSig_v_u_u_Scroll, void, (UINT, UINT, CScrollBar*), OnVScroll)
#define ON_WM_SETCURSOR() AFX_WM(WM_SETCURSOR, AfxSig_b_W_u_u, BOOL, (CWnd*, UINT, UINT), OnSetCursor)
#define ON_WM_MOUSEACTIVATE() AFX_WM(WM_MOUSEACTIVATE, AfxSig_i_W_u_u, int, (CWnd*, UINT, UINT), OnMouseActivate)
#define ON_WM_HELPINFO() AFX_WM(WM_HELP, AfxSig_b_HELPINFO, BOOL, (HELPINFO*), OnHelpInfo)
#define ON_WM_MDIACTIVATE() AFX_WM(WM_MDIACTIVATE, AfxSig_v_b_W_W, void, (BOOL, CWnd*, CWnd*), OnMDIActivate)
#define ON_WM_ACTIVATE() AFX_WM(WM_ACTIVATE, AfxSig_v_u_W_b, void, (UINT, CWnd*, BOOL), OnActivate)
#define ON_WM_ACTIVATEAPP() AFX_WM(WM_ACTIVATEAPP, AfxSig_v_b_dw, void, (BOOL, DWORD), OnActivateApp)
#define ON_WM_NCACTIVATE() AFX_WM(WM_NCACTIVATE, AfxSig_b_b, BOOL, (BOOL), OnNcActivate)
#define ON_WM_SHOWWINDOW() AFX_WM(WM_SHOWWINDOW, AfxSig_v_b_u, void, (BOOL, UINT), OnShowWindow)
#define ON_WM_ENABLE() AFX_WM(WM_ENABLE, AfxSig_v_b, void, (BOOL), OnEnable)
#define ON_WM_ENDSESSION() AFX_WM(WM_ENDSESSION, AfxSig_v_b, void, (BOOL), OnEndSession)
#define ON_WM_QUERYENDSESSION() AFX_WM(WM_QUERYENDSESSION, AfxSig_b_v, BOOL, (), OnQueryEndSession)
#define ON_WM_GETMINMAXINFO() AFX_WM(WM_GETMINMAXINFO, AfxSig_v_MINMAX, void, (MINMAXINFO*), OnGetMinMaxInfo)
#define ON_WM_WINDOWPOSCHANGED() AFX_WM(WM_WINDOWPOSCHANGED, AfxSig_v_POS, void, (WINDOWPOS*), OnWindowPosChanged)
#define ON_WM_WINDOWPOSCHANGING() AFX_WM(WM_WINDOWPOSCHANGING, AfxSig_v_POS, void, (WINDOWPOS*), OnWindowPosChanging)
#define ON_WM_CTLCOLOR()                                                                \
  AFX_WM(WM_CTLCOLORBTN, AfxSig_h_D_W_u, HBRUSH, (CDC*, CWnd*, UINT), OnCtlColor)       \
  AFX_WM(WM_CTLCOLOREDIT, AfxSig_h_D_W_u, HBRUSH, (CDC*, CWnd*, UINT), OnCtlColor)      \
  AFX_WM(WM_CTLCOLORDLG, AfxSig_h_D_W_u, HBRUSH, (CDC*, CWnd*, UINT), OnCtlColor)       \
  AFX_WM(WM_CTLCOLORLISTBOX, AfxSig_h_D_W_u, HBRUSH, (CDC*, CWnd*, UINT), OnCtlColor)   \
  AFX_WM(WM_CTLCOLORSCROLLBAR, AfxSig_h_D_W_u, HBRUSH, (CDC*, CWnd*, UINT), OnCtlColor) \
  AFX_WM(WM_CTLCOLORSTATIC, AfxSig_h_D_W_u, HBRUSH, (CDC*, CWnd*, UINT), OnCtlColor)
#define ON_WM_DRAWITEM() AFX_WM(WM_DRAWITEM, AfxSig_v_i_DRAW, void, (int, LPDRAWITEMSTRUCT), OnDrawItem)
#define ON_WM_MEASUREITEM() AFX_WM(WM_MEASUREITEM, AfxSig_v_i_MEASURE, void, (int, LPMEASUREITEMSTRUCT), OnMeasureItem)
#define ON_WM_COMPAREITEM() AFX_WM(WM_COMPAREITEM, AfxSig_i_i_COMPARE, int, (int, LPCOMPAREITEMSTRUCT), OnCompareItem)
#define ON_WM_DROPFILES() AFX_WM(WM_DROPFILES, AfxSig_v_DROP, void, (HDROP), OnDropFiles)
#define ON_WM_INITMENUPOPUP() AFX_WM(WM_INITMENUPOPUP, AfxSig_v_M_u_b, void, (CMenu*, UINT, BOOL), OnInitMenuPopup)
#define ON_WM_INITMENU() AFX_WM(WM_INITMENU, AfxSig_v_M, void, (CMenu*), OnInitMenu)
#define ON_WM_MENUSELECT() AFX_WM(WM_MENUSELECT, AfxSig_v_u_u_M, void, (UINT, UINT, HMENU), OnMenuSelect)
#define ON_WM_SYSCOMMAND() AFX_WM(WM_SYSCOMMAND, AfxSig_v_u_l, void, (UINT, LPARAM), OnSysCommand)
#define ON_WM_NCHITTEST() AFX_WM(WM_NCHITTEST, AfxSig_l_pt, LRESULT, (CPoint), OnNcHitTest)
#define ON_WM_ENTERIDLE() AFX_WM(WM_ENTERIDLE, AfxSig_v_u_W, void, (UINT, CWnd*), OnEnterIdle)
#define ON_WM_COPYDATA() AFX_WM(WM_COPYDATA, AfxSig_b_W_COPY, BOOL, (CWnd*, COPYDATASTRUCT*), OnCopyData)
#define ON_WM_SETTINGCHANGE() AFX_WM(WM_SETTINGCHANGE, AfxSig_v_u_s, void, (UINT, LPCTSTR), OnSettingChange)
#define ON_WM_SYSCOLORCHANGE() AFX_WM(WM_SYSCOLORCHANGE, AfxSig_v_v, void, (), OnSysColorChange)
#define ON_WM_CANCELMODE() AFX_WM(WM_CANCELMODE, AfxSig_v_v, void, (), OnCancelMode)
#define ON_WM_GETDLGCODE() AFX_WM(WM_GETDLGCODE, AfxSig_u_v, UINT, (), OnGetDlgCode)
#define ON_WM_QUERYNEWPALETTE() AFX_WM(WM_QUERYNEWPALETTE, AfxSig_b_v, BOOL, (), OnQueryNewPalette)
#define ON_WM_PALETTECHANGED() AFX_WM(WM_PALETTECHANGED, AfxSig_v_W_CP, void, (CWnd*), OnPaletteChanged)
#define ON_WM_NCCALCSIZE() AFX_WM(WM_NCCALCSIZE, AfxSig_v_b_CALC, void, (BOOL, NCCALCSIZE_PARAMS*), OnNcCalcSize)
#define ON_WM_VKEYTOITEM() AFX_WM(WM_VKEYTOITEM, AfxSig_i_u_W_u, int, (UINT, CWnd*, UINT), OnVKeyToItem)
#define ON_WM_CHARTOITEM() AFX_WM(WM_CHARTOITEM, AfxSig_i_u_W_u, int, (UINT, CWnd*, UINT), OnCharToItem)
