// Windows, menus, standard controls and dialogs.
#pragma once

#include "platform/framework/include/fwdefs.h"
#include "platform/framework/include/afxmsg.h"
#include "platform/framework/include/afxstr.h"
#include "platform/framework/include/afxgeom.h"
#include "platform/framework/include/afxcoll.h"
#include "platform/framework/include/afxgdi.h"
#include "platform/framework/include/afxstate.h"

// windows.h defines this name as a macro; CWnd has a method of that name.
#ifdef GetNextWindow
#undef GetNextWindow
#endif

// Forward names let CMenu and CWnd mention classes that are defined later or in other headers.
// That works because the inline code here passes such types by pointer and does not look inside
// them while they are incomplete.
class CWnd;
class CFrameWnd;
class CScrollBar;

// Turns an optional object pointer into a handle, with NULL giving NULL, so callers can pass "no
// window" straight to Win32. As a template it can stand above CWnd: p->m_hWnd depends on T and is
// looked up where the function is used, when the class is complete.
template <class T>
inline HWND AfxHwndOf(const T* p) {
  return p != NULL ? p->m_hWnd : NULL;
}
// Menu counterpart of AfxHwndOf. CWnd::SetMenu relies on the NULL case, because ::SetMenu with a
// NULL handle removes the window's menu.
template <class T>
inline HMENU AfxHmenuOf(const T* p) {
  return p != NULL ? p->m_hMenu : NULL;
}
class CDataExchange;
class CDocument;
class CView;
class CDocTemplate;
struct CCreateContext;

// ---------------------------------------------------------------------------
// Menus

class FW_API CMenu : public CObject {
  DECLARE_DYNCREATE(CMenu)
 public:
  CMenu();
  virtual ~CMenu();

  HMENU m_hMenu;
  HMENU GetSafeHmenu() const;  // NULL for a NULL object
  // Lets a CMenu object be passed where Win32 wants an HMENU. It applies to objects, not to CMenu
  // pointers; use AfxHmenuOf for a pointer that may be NULL.
  operator HMENU() const { return GetSafeHmenu(); }

  static CMenu* PASCAL FromHandle(HMENU hMenu);
  static void PASCAL DeleteTempMap();
  BOOL Attach(HMENU hMenu);
  HMENU Detach();

  // The new handle goes straight into Attach, and Attach's answer becomes the result. The object
  // should hold no menu beforehand, since nothing here destroys an earlier one.
  BOOL CreateMenu() { return Attach(::CreateMenu()); }
  BOOL CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
  // Loads from the resource library (AfxGetResourceHandle).
  BOOL LoadMenu(LPCTSTR lpszResourceName);
  // Packs the number into a pointer-sized resource name and calls the string overload, so both
  // forms share one lookup path.
  BOOL LoadMenu(UINT nIDResource) { return LoadMenu(MAKEINTRESOURCE(nIDResource)); }
  BOOL LoadMenuIndirect(const void* lpMenuTemplate) { return Attach(::LoadMenuIndirect(lpMenuTemplate)); }
  BOOL DestroyMenu();

  // Unlike RemoveMenu, this also destroys the submenu an item opens, so CMenu objects or handles
  // still referring to that submenu become invalid.
  BOOL DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }
  // The defaults exist so that AppendMenu(MF_SEPARATOR) is enough for a separator. That call can
  // match no other overload, because the bitmap version has no default arguments.
  BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = NULL) {
    return ::AppendMenu(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
  }
  // The bitmap handle travels in the parameter that otherwise holds the text, and MF_BITMAP tells
  // Windows to read it that way. The menu does not take ownership, so the bitmap must outlive its
  // use in the menu.
  BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp) {
    return ::AppendMenu(m_hMenu, nFlags | MF_BITMAP, nIDNewItem, (LPCTSTR)AfxHandleOf(pBmp));
  }
  // Returns the previous check state, or -1 cast to UINT (0xFFFFFFFF) when the item does not
  // exist. Test for that value before masking out MF_CHECKED, because all its bits are set.
  UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck) { return (UINT)::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck); }
  UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable) { return ::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable); }
  BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags) {
    return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
  }
  // The Win32 call reports failure as -1, which appears here as 0xFFFFFFFF. A loop that uses the
  // result as an upper bound needs a valid menu first.
  UINT GetMenuItemCount() const { return (UINT)::GetMenuItemCount(m_hMenu); }
  // Gives 0xFFFFFFFF for an item that opens a submenu, since such an item has no command id to
  // report; use GetSubMenu for it.
  UINT GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
  // For an item that opens a submenu, the low byte holds the flags and the next byte the number of
  // items in the submenu. A submenu of 5 items thus contributes 0x0500, so mask before comparing
  // flags.
  UINT GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }
  int GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const {
    return ::GetMenuString(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
  }
  int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
  // The last two arguments are swapped on the way to Win32, which wants fByPos before the
  // structure. The caller must fill in cbSize and fMask first, as neither is set here.
  BOOL GetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos = FALSE) {
    return ::GetMenuItemInfo(m_hMenu, uItem, fByPos, lpMenuItemInfo);
  }
  BOOL SetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos = FALSE) {
    return ::SetMenuItemInfo(m_hMenu, uItem, fByPos, lpMenuItemInfo);
  }
  CMenu* GetSubMenu(int nPos) const;
  BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = NULL) {
    return ::InsertMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
  }
  BOOL InsertMenuItem(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos = FALSE) {
    return ::InsertMenuItem(m_hMenu, uItem, fByPos, lpMenuItemInfo);
  }
  BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = NULL) {
    return ::ModifyMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
  }
  // Takes the item out but leaves its submenu alive. Whoever removes a submenu item must keep the
  // submenu handle, then reuse or destroy it, since the parent menu will no longer do so.
  BOOL RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }
  // Windows does not destroy these bitmaps together with the menu, so the caller keeps ownership
  // and must keep them alive while the menu shows them.
  BOOL SetMenuItemBitmaps(UINT nPosition, UINT nFlags, const CBitmap* pBmpUnchecked, const CBitmap* pBmpChecked) {
    return ::SetMenuItemBitmaps(m_hMenu, nPosition, nFlags, (HBITMAP)AfxHandleOf(pBmpUnchecked),
                                (HBITMAP)AfxHandleOf(pBmpChecked));
  }
  // fByPos selects the kind of answer: FALSE returns a command id, TRUE a position. The arguments
  // are reordered for Win32, which takes fByPos before the flags.
  UINT GetDefaultItem(UINT gmdiFlags, BOOL fByPos = FALSE) { return ::GetMenuDefaultItem(m_hMenu, fByPos, gmdiFlags); }
  BOOL SetDefaultItem(UINT uItem, BOOL fByPos = FALSE) { return ::SetMenuDefaultItem(m_hMenu, uItem, fByPos); }
  BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = NULL);

  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);

  // Compares handles, not objects: a permanent and a temporary CMenu for the same menu are equal
  // although their addresses differ. Do not compare CMenu pointers for this purpose.
  BOOL operator==(const CMenu& menu) const { return menu.m_hMenu == m_hMenu; }
  BOOL operator!=(const CMenu& menu) const { return menu.m_hMenu != m_hMenu; }
};

// ---------------------------------------------------------------------------
// CWnd

// m_nFlags of CWnd
#define WF_TOOLTIPS 0x0001
// Each WF_ value is a separate bit, so several can be combined in m_nFlags: 0x0008 | 0x0010 gives
// 0x0018. A new flag needs a bit not used in this list.
#define WF_TEMPHIDE 0x0002
#define WF_STAYDISABLED 0x0004
#define WF_MODALLOOP 0x0008
#define WF_CONTINUEMODAL 0x0010
#define WF_OLECTLCONTAINER 0x0100
#define WF_TRACKINGTOOLTIPS 0x0400
#define WF_MODALDISABLE 0x2000

// RunModalLoop flags
#define MLF_NOIDLEMSG 0x0001
// These are bits to be combined in the dwFlags argument of RunModalLoop; 0x0001 | 0x0004 gives
// 0x0005. The default of 0 sets none of them.
#define MLF_NOKICKIDLE 0x0002
#define MLF_SHOWONIDLE 0x0004

// RepositionBars flags
#define reposDefault 0
#define reposQuery 1
#define reposExtra 2

// Ties a C++ object to a window through m_hWnd. Short methods forward inline to the Win32 function
// of the same name, and the leading :: is essential, since without it the name would resolve to
// the method itself. Most such calls need an attached window, because several Win32 functions give
// a NULL handle a meaning of its own. Messages are handled by virtual methods and by message-map
// handlers that derived classes add to.
class FW_API CWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CWnd)
 public:
  CWnd();
  // Explicit, so that an HWND passed where a CWnd is expected does not silently create a second
  // object for the window.
  explicit CWnd(HWND hWnd);
  virtual ~CWnd();

  HWND m_hWnd;
  HWND GetSafeHwnd() const;  // NULL for a NULL object
  operator HWND() const { return GetSafeHwnd(); }
  // Equality means the same window handle. This matters because FromHandle may supply a temporary
  // object, so two CWnd pointers can differ for one window.
  BOOL operator==(const CWnd& wnd) const { return wnd.m_hWnd == m_hWnd; }
  BOOL operator!=(const CWnd& wnd) const { return wnd.m_hWnd != m_hWnd; }

  // SetWindowPos takes a CWnd pointer as its insert-after argument, so the special z-order
  // positions need CWnd objects too; pass &wndTopMost, for example. They mark positions and must
  // not be used as real windows.
  static const CWnd wndTop;
  static const CWnd wndBottom;
  static const CWnd wndTopMost;
  static const CWnd wndNoTopMost;

  // Handle maps (per thread). FromHandle gives the permanent object of a
  // window or a temporary one that lives until the next idle time.
  static CWnd* PASCAL FromHandle(HWND hWnd);
  static CWnd* PASCAL FromHandlePermanent(HWND hWnd);
  static void PASCAL DeleteTempMap();
  BOOL Attach(HWND hWndNew);
  HWND Detach();
  // Routes the window's messages through this object's message map.
  BOOL SubclassWindow(HWND hWnd);
  BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
  HWND UnsubclassWindow();

  // ActiveX control hosting (olectl.cpp): creates the control of class
  // clsid (or progid) in place as a child of pParentWnd and attaches its
  // window to this object; its automation members are then reached with
  // InvokeHelper/SetProperty/GetProperty. pPersist, bStorage and
  // bstrLicKey are accepted and not used: controls start from InitNew.
  BOOL CreateControl(REFCLSID clsid, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                     UINT nID, class CFile* pPersist = NULL, BOOL bStorage = FALSE, BSTR bstrLicKey = NULL);
  BOOL CreateControl(LPCTSTR pszClass, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                     UINT nID, class CFile* pPersist = NULL, BOOL bStorage = FALSE, BSTR bstrLicKey = NULL);
  LPUNKNOWN GetControlUnknown();
  // The call's arguments follow pbParamInfo as C varargs, so the compiler checks neither their
  // number nor their types. Usual promotions apply: a float arrives as double, a short as int.
  // vtRet must agree with the storage that pvRet points to.
  void AFX_CDECL InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...);
  // The new value is the one vararg after vtProp and must really have the type vtProp names; a
  // mismatch compiles but is read wrongly.
  void AFX_CDECL SetProperty(DISPID dwDispID, VARTYPE vtProp, ...);
  // pvProp is untyped, so the caller must supply storage of the size and type that vtProp names.
  void GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const;
  // Owns the control's site; closes the control when the window object goes.
  struct FW_API AFX_CTRLSITE_HOLDER {
    // Holding a pointer lets the site class stay incomplete in this header. It starts as NULL,
    // which stands for a window that hosts no control.
    class COleControlSite* p = NULL;
    AFX_CTRLSITE_HOLDER() {}
    ~AFX_CTRLSITE_HOLDER();
    // A copied holder would leave two owners closing one control site. Because the holder is a
    // member of CWnd, this also removes the implicit copying of CWnd and of the classes derived
    // from it.
    AFX_CTRLSITE_HOLDER(const AFX_CTRLSITE_HOLDER&) = delete;
    void operator=(const AFX_CTRLSITE_HOLDER&) = delete;
  } m_ctrlSite;

  // Creation
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                      UINT nID, CCreateContext* pContext = NULL);
  // nIDorHMenu has two meanings, as in CreateWindowEx: the control id for a child window, a menu
  // handle for a top-level one. A child id therefore has to be cast to HMENU.
  virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                        int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = NULL);
  // Same operation with a RECT, a CWnd parent and a plain id. A derived class that overrides one
  // CreateEx hides the other overload unless it brings it back with a using declaration.
  virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, LPVOID lpParam = NULL);
  virtual BOOL DestroyWindow();

  // Styles and attributes
  DWORD GetStyle() const { return (DWORD)::GetWindowLong(m_hWnd, GWL_STYLE); }
  DWORD GetExStyle() const { return (DWORD)::GetWindowLong(m_hWnd, GWL_EXSTYLE); }
  BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  // The static forms serve a raw HWND without needing an object. Their nFlags has no default, so a
  // three-argument call goes to the member version and a four-argument call to this one.
  static BOOL PASCAL ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);
  static BOOL PASCAL ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  // Returns the previous id. Code that finds the control by number, such as GetDlgItem or a
  // message map, must use the new id from then on.
  int SetDlgCtrlID(int nID) { return (int)::SetWindowLongPtr(m_hWnd, GWLP_ID, nID); }
  CWnd* GetOwner() const;
  // Records the owner in m_hWndOwner and leaves the Win32 owner of the window unchanged. Keeping a
  // handle instead of the pointer means a temporary CWnd may be passed, although it disappears at
  // idle time. NULL clears the record.
  void SetOwner(CWnd* pOwnerWnd) { m_hWndOwner = AfxHwndOf(pOwnerWnd); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
  // The result describes the earlier state: nonzero means the window was disabled before the call.
  // It is not a success code.
  BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
  BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
  BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
  BOOL IsChild(const CWnd* pWnd) const { return ::IsChild(m_hWnd, AfxHwndOf(pWnd)); }
  // Returns whether the window was visible before the call, not whether the call worked.
  BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
  void SetWindowText(LPCTSTR lpszString) { ::SetWindowText(m_hWnd, lpszString); }
  // nMaxCount counts the terminating null, so a buffer of 10 receives at most 9 characters and
  // longer text is cut. Use the CString overload when the length is unknown.
  int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const {
    return ::GetWindowText(m_hWnd, lpszStringBuf, nMaxCount);
  }
  void GetWindowText(CString& rString) const;
  int GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }
  // The window uses the font without owning or copying it, so the CFont must stay alive until the
  // window is gone or has been given another font.
  void SetFont(CFont* pFont, BOOL bRedraw = TRUE) { SendMessage(WM_SETFONT, (WPARAM)AfxHandleOf(pFont), bRedraw); }
  // A window that was never given a font answers WM_GETFONT with NULL, meaning the system font, so
  // the handle wrapped here can be NULL.
  CFont* GetFont() const { return CFont::FromHandle((HFONT)::SendMessage(m_hWnd, WM_GETFONT, 0, 0)); }
  CMenu* GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
  // A NULL pMenu removes the current menu. Windows does not destroy the menu being replaced, so
  // the caller must keep track of the old one and destroy it when it is no longer needed.
  BOOL SetMenu(CMenu* pMenu) { return ::SetMenu(m_hWnd, AfxHmenuOf(pMenu)); }
  void DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
  // With bRevert TRUE, Windows restores the standard system menu and returns NULL, so use the
  // result only after a call with FALSE.
  CMenu* GetSystemMenu(BOOL bRevert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert)); }
  // bBigIcon is sent unchanged as the icon type, where 0 is the small and 1 the big icon. Pass
  // exactly TRUE or FALSE, not just some nonzero value. The previous icon handle is returned.
  HICON SetIcon(HICON hIcon, BOOL bBigIcon) { return (HICON)SendMessage(WM_SETICON, bBigIcon, (LPARAM)hIcon); }
  HICON GetIcon(BOOL bBigIcon) const { return (HICON)::SendMessage(m_hWnd, WM_GETICON, bBigIcon, 0); }
  // Windows keeps the handle value under this name but does not manage what it refers to. Remove
  // each property with RemoveProp before the window is destroyed.
  BOOL SetProp(LPCTSTR lpString, HANDLE hData) { return ::SetProp(m_hWnd, lpString, hData); }
  HANDLE GetProp(LPCTSTR lpString) const { return ::GetProp(m_hWnd, lpString); }
  HANDLE RemoveProp(LPCTSTR lpString) { return ::RemoveProp(m_hWnd, lpString); }
  DWORD GetWindowContextHelpId() const { return ::GetWindowContextHelpId(m_hWnd); }
  BOOL SetWindowContextHelpId(DWORD dwContextHelpId) { return ::SetWindowContextHelpId(m_hWnd, dwContextHelpId); }

  // Size and position
  void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE) {
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
  }
  // Converts edges to a position and size: a rectangle of 10, 20, 110, 70 becomes x 10, y 20,
  // width 100, height 50. lpRect is read directly and must not be NULL.
  void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE) {
    ::MoveWindow(m_hWnd, lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
                 bRepaint);
  }
  BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
  // The result is in screen coordinates. For a child window, convert it with the parent's
  // ScreenToClient before passing it to MoveWindow, which expects parent client coordinates.
  void GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
  void GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
  // The caller must set the length field of the structure before this call and before
  // SetWindowPlacement; neither wrapper fills it in.
  BOOL GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const { return ::GetWindowPlacement(m_hWnd, lpwndpl); }
  BOOL SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl) { return ::SetWindowPlacement(m_hWnd, lpwndpl); }
  void ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
  void ClientToScreen(LPRECT lpRect) const;
  void ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
  void ScreenToClient(LPRECT lpRect) const;
  // A NULL pwndTo becomes a NULL handle, which Windows reads as the screen, so the points then end
  // up in screen coordinates.
  void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const {
    ::MapWindowPoints(m_hWnd, AfxHwndOf(pwndTo), lpPoint, nCount);
  }
  // A RECT is laid out as two points, top-left and bottom-right, hence the cast and the count of
  // 2. That count also lets Windows keep left and right in order when one of the windows is
  // mirrored.
  void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const {
    ::MapWindowPoints(m_hWnd, AfxHwndOf(pwndTo), (LPPOINT)lpRect, 2);
  }
  void CenterWindow(CWnd* pAlternateOwner = NULL);
  virtual void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = 0);
  void RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag = reposDefault,
                      LPRECT lpRectParam = NULL, LPCRECT lpRectClient = NULL, BOOL bStretch = TRUE);
  BOOL BringWindowToTop() { return ::BringWindowToTop(m_hWnd); }

  // Painting
  CDC* GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
  // Pair this with ReleaseDC on the same window, as with GetDC. The CDC here is a wrapper found
  // through FromHandle, and its disappearance is no substitute for the release.
  CDC* GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
  int ReleaseDC(CDC* pDC) { return ::ReleaseDC(m_hWnd, AfxHdcOf(pDC)); }
  // For use while handling WM_PAINT. It validates the update region; a handler that neither does
  // this nor calls the default processing receives WM_PAINT again and again. Finish with EndPaint
  // and the same structure.
  CDC* BeginPaint(LPPAINTSTRUCT lpPaint) { return CDC::FromHandle(::BeginPaint(m_hWnd, lpPaint)); }
  void EndPaint(LPPAINTSTRUCT lpPaint) { ::EndPaint(m_hWnd, lpPaint); }
  void UpdateWindow() { ::UpdateWindow(m_hWnd); }
  // While redraw is off, changes are not shown. After turning it back on, call Invalidate so that
  // what changed in between is painted.
  void SetRedraw(BOOL bRedraw = TRUE) { SendMessage(WM_SETREDRAW, bRedraw, 0); }
  void Invalidate(BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, NULL, bErase); }
  // A NULL lpRect means the whole client area. The window must exist: with a NULL window handle,
  // Windows invalidates all windows instead.
  void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
  void InvalidateRgn(CRgn* pRgn, BOOL bErase = TRUE) { ::InvalidateRgn(m_hWnd, (HRGN)AfxHandleOf(pRgn), bErase); }
  void ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }
  // The default flags mark the area invalid, erase it and paint before returning. With both
  // lpRectUpdate and prgnUpdate left NULL, the whole client area is affected.
  BOOL RedrawWindow(LPCRECT lpRectUpdate = NULL, CRgn* prgnUpdate = NULL,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE) {
    return ::RedrawWindow(m_hWnd, lpRectUpdate, (HRGN)AfxHandleOf(prgnUpdate), flags);
  }
  // Call this before BeginPaint, which validates the area and leaves an empty rectangle to be
  // reported.
  BOOL GetUpdateRect(LPRECT lpRect, BOOL bErase = FALSE) { return ::GetUpdateRect(m_hWnd, lpRect, bErase); }
  void ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect = NULL, LPCRECT lpClipRect = NULL) {
    ::ScrollWindow(m_hWnd, xAmount, yAmount, lpRect, lpClipRect);
  }
  int ScrollWindowEx(int dx, int dy, LPCRECT lpRectScroll, LPCRECT lpRectClip, CRgn* prgnUpdate, LPRECT lpRectUpdate,
                     UINT flags) {
    return ::ScrollWindowEx(m_hWnd, dx, dy, lpRectScroll, lpRectClip, (HRGN)AfxHandleOf(prgnUpdate), lpRectUpdate,
                            flags);
  }

  // Scroll bars (of the window, or the sibling scroll bar control a
  // splitter supplies through GetScrollBarCtrl)
  virtual CScrollBar* GetScrollBarCtrl(int nBar) const;
  int GetScrollPos(int nBar) const;
  int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE);
  void GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const;
  void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
  BOOL GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
  BOOL SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
  int GetScrollLimit(int nBar);
  // Passes m_hWnd straight on and does not ask GetScrollBarCtrl, so it acts on the window's own
  // bars and not on a separate scroll bar control.
  void ShowScrollBar(UINT nBar, BOOL bShow = TRUE) { ::ShowScrollBar(m_hWnd, nBar, bShow); }
  BOOL EnableScrollBar(int nSBFlags, UINT nArrowFlags = ESB_ENABLE_BOTH) {
    return ::EnableScrollBar(m_hWnd, nSBFlags, nArrowFlags);
  }
  void EnableScrollBarCtrl(int nBar, BOOL bEnable = TRUE);

  // Relatives
  CWnd* GetParent() const { return CWnd::FromHandle(::GetParent(m_hWnd)); }
  // Returns the former parent. Windows does not adjust WS_CHILD and WS_POPUP here, so when a
  // window changes between top-level and child, the caller must change the styles too. NULL makes
  // the desktop the parent.
  CWnd* SetParent(CWnd* pWndNewParent) { return CWnd::FromHandle(::SetParent(m_hWnd, AfxHwndOf(pWndNewParent))); }
  CWnd* GetParentOwner() const;
  CFrameWnd* GetParentFrame() const;
  CFrameWnd* GetTopLevelFrame() const;
  CWnd* GetTopLevelParent() const;
  CWnd* GetTopLevelOwner() const;
  // Searches direct children. The result may be a temporary object that lives until idle time, so
  // do not store the pointer; keep the handle, or attach a permanent object.
  CWnd* GetDlgItem(int nID) const { return CWnd::FromHandle(::GetDlgItem(m_hWnd, nID)); }
  // Gives the bare handle without looking up or creating a CWnd, which suits a handle that is to
  // be stored. phWnd must not be NULL, and receives NULL when no child has the id.
  void GetDlgItem(int nID, HWND* phWnd) const { *phWnd = ::GetDlgItem(m_hWnd, nID); }
  CWnd* GetDescendantWindow(int nID, BOOL bOnlyPerm = FALSE) const;
  void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE,
                                BOOL bOnlyPerm = FALSE);
  CWnd* GetWindow(UINT nCmd) const { return CWnd::FromHandle(::GetWindow(m_hWnd, nCmd)); }
  CWnd* GetTopWindow() const { return CWnd::FromHandle(::GetTopWindow(m_hWnd)); }
  CWnd* GetNextWindow(UINT nFlag = GW_HWNDNEXT) const { return CWnd::FromHandle(::GetWindow(m_hWnd, nFlag)); }
  CWnd* GetLastActivePopup() const { return CWnd::FromHandle(::GetLastActivePopup(m_hWnd)); }
  CWnd* ChildWindowFromPoint(POINT point) const { return CWnd::FromHandle(::ChildWindowFromPoint(m_hWnd, point)); }
  CWnd* GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const {
    return CWnd::FromHandle(::GetNextDlgTabItem(m_hWnd, AfxHwndOf(pWndCtl), bPrevious));
  }
  CWnd* GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const {
    return CWnd::FromHandle(::GetNextDlgGroupItem(m_hWnd, AfxHwndOf(pWndCtl), bPrevious));
  }
  static CWnd* PASCAL GetDesktopWindow() { return CWnd::FromHandle(::GetDesktopWindow()); }
  static CWnd* PASCAL GetActiveWindow() { return CWnd::FromHandle(::GetActiveWindow()); }
  CWnd* SetActiveWindow() { return CWnd::FromHandle(::SetActiveWindow(m_hWnd)); }
  static CWnd* PASCAL GetForegroundWindow() { return CWnd::FromHandle(::GetForegroundWindow()); }
  BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
  static CWnd* PASCAL GetFocus() { return CWnd::FromHandle(::GetFocus()); }
  // Returns the window that had the focus before, so a caller can give it back later. Being a
  // FromHandle result, it should not be kept beyond the current message; store its handle instead.
  CWnd* SetFocus() { return CWnd::FromHandle(::SetFocus(m_hWnd)); }
  static CWnd* PASCAL GetCapture() { return CWnd::FromHandle(::GetCapture()); }
  CWnd* SetCapture() { return CWnd::FromHandle(::SetCapture(m_hWnd)); }
  static CWnd* PASCAL WindowFromPoint(POINT point) { return CWnd::FromHandle(::WindowFromPoint(point)); }
  static CWnd* PASCAL FindWindow(LPCTSTR lpszClassName, LPCTSTR lpszWindowName) {
    return CWnd::FromHandle(::FindWindow(lpszClassName, lpszWindowName));
  }
  void DragAcceptFiles(BOOL bAccept = TRUE);

  // Dialog items
  void CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }
  // Checks one button and clears the others between the first and last id, so the ids of a group
  // should be consecutive and nothing else should use a number in that range.
  void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
    ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
  }
  int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton);
  UINT IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }
  // A result of 0 is ambiguous: lpTrans tells a real zero from text that is no number. With
  // bSigned TRUE, a negative number comes back as its bit pattern, so "-5" gives 0xFFFFFFFB; cast
  // to int to recover it.
  UINT GetDlgItemInt(int nID, BOOL* lpTrans = NULL, BOOL bSigned = TRUE) const {
    return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
  }
  // bSigned decides how the same bits are shown: 0xFFFFFFFF appears as -1 when TRUE and as
  // 4294967295 when FALSE.
  void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE) { ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned); }
  int GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const {
    return ::GetDlgItemText(m_hWnd, nID, lpStr, nMaxCount);
  }
  int GetDlgItemText(int nID, CString& rString) const;
  void SetDlgItemText(int nID, LPCTSTR lpszString) { ::SetDlgItemText(m_hWnd, nID, lpszString); }
  LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendDlgItemMessage(m_hWnd, nID, message, wParam, lParam);
  }
  BOOL ExecuteDlgInit(LPCTSTR lpszResourceName);
  // Starts one exchange pass: TRUE moves controls to members, FALSE members to controls. FALSE as
  // a result means that a check failed, so the caller should not go on to use the members or close
  // the dialog.
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  // Messages
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
  }
  // Returns before the message is handled, so do not pass pointers to local variables in wParam or
  // lParam. With a NULL window handle, the message goes to the thread's queue and reaches no
  // window.
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
  }
  BOOL SendNotifyMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendNotifyMessage(m_hWnd, message, wParam, lParam);
  }
  // Calls DefWindowProc with the message being handled now.
  LRESULT Default();
  static const MSG* PASCAL GetCurrentMessage();

  // Timers
  UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, void(CALLBACK* lpfnTimer)(HWND, UINT, UINT_PTR, DWORD) = NULL) {
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
  }
  // Does not remove WM_TIMER messages already in the queue, so a handler may still run once after
  // this call and must cope with that.
  BOOL KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

  // Modal loops: run until EndModalLoop; the modal-dialog hook runs once
  // the window is up (see AfxSetModalDialogHook).
  virtual int RunModalLoop(DWORD dwFlags = 0);
  virtual BOOL ContinueModal();
  virtual void EndModalLoop(int nResult);

  // Help
  virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);
  virtual void HtmlHelp(DWORD_PTR dwData, UINT nCmd = 0x000F);

  // Tool tips for child controls: while enabled, mouse messages over the
  // window's children are relayed to a tool-tip control owned by the window
  // (created on first use); its TTN_NEEDTEXT requests come back to this
  // window with the control's id (ON_NOTIFY_EX_RANGE over 0..0xFFFF).
  BOOL EnableToolTips(BOOL bEnable = TRUE);
  // Relays a mouse message to the tool tips of the window under it; called
  // by the message pump.
  static void PASCAL RelayToolTipMessage(MSG* pMsg);
  virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const;

  int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = NULL, UINT nType = MB_OK);

  // Overridables
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
  // Derived dialogs list their DDX_ and DDV_ calls here. One function serves both directions, as
  // pDX->m_bSaveAndValidate selects which way the values move, so other statements placed here
  // should check that flag too.
  virtual void DoDataExchange(CDataExchange* pDX);
  // Gives a control the chance to handle a message that Windows sent to its parent. CStatic,
  // CButton, CListBox and CComboBox override it, while CEdit and CScrollBar keep this version.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  BOOL SendChildNotifyLastMsg(LRESULT* pResult = NULL);
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  static BOOL PASCAL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = NULL);

  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Whether the message was handled is returned separately from the message's own result, which
  // goes through pResult. The two must not be mixed up, since 0 is a valid result for many
  // messages.
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual void PostNcDestroy();
  virtual void PreSubclassWindow();
  virtual WNDPROC* GetSuperWndProcAddr();
  virtual BOOL CheckAutoCenter();

  // Message handlers with default processing
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  // These handlers are not virtual. A derived class's function of the same name is reached through
  // an entry in its message map; without that entry it compiles but does not run.
  afx_msg void OnDestroy();
  afx_msg void OnNcDestroy();
  afx_msg void OnClose();
  afx_msg void OnPaint();
  afx_msg void OnNcPaint();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnMove(int x, int y);
  afx_msg void OnSizing(UINT nSide, LPRECT lpRect);
  // A nonzero result tells Windows that the background has been erased. Returning it without
  // painting leaves old pixels until OnPaint covers them, which is a usual way to reduce flicker.
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  // WM_MOUSEWHEEL carries screen coordinates, whereas button and move messages carry client
  // coordinates, so convert pt before testing positions. zDelta is signed and counts in units of
  // 120: one notch toward the user is -120.
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
  afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
  afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnCaptureChanged(CWnd* pWnd);
  // The position is in screen coordinates. When the menu is requested from the keyboard, both
  // coordinates are -1, and the handler must choose a place itself.
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
  // nPos has a meaning for the thumb codes, and the message carries just 16 bits of it. For ranges
  // beyond 65535, read the position with GetScrollInfo. WM_HSCROLL names no control when it comes
  // from the window's own bar, so allow for a NULL pScrollBar.
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
  afx_msg BOOL OnNcActivate(BOOL bActive);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnEnable(BOOL bEnable);
  afx_msg void OnEndSession(BOOL bEnding);
  afx_msg BOOL OnQueryEndSession();
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
  afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
  afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
  // Windows paints the control's background with the returned brush but does not delete it. The
  // brush must outlive the call, so keep it in a member or use a stock brush.
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
  afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  afx_msg int OnCompareItem(int nIDCtl, LPCOMPAREITEMSTRUCT lpCompareItemStruct);
  afx_msg void OnDropFiles(HDROP hDropInfo);
  afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
  afx_msg void OnInitMenu(CMenu* pMenu);
  afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
  // Windows uses the low four bits of nID internally, so compare nID & 0xFFF0: a move started with
  // the mouse can arrive as 0xF012, which masks to SC_MOVE, 0xF010.
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg void OnEnterIdle(UINT nWhy, CWnd* pWho);
  // The data belongs to the sender and is valid only while this message is being handled; copy
  // whatever is needed later.
  afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
  afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
  afx_msg void OnSysColorChange();
  afx_msg void OnCancelMode();
  afx_msg UINT OnGetDlgCode();
  afx_msg BOOL OnQueryNewPalette();
  afx_msg void OnPaletteChanged(CWnd* pFocusWnd);
  // With bCalcValidRects FALSE, the message supplies a single RECT instead of the full structure,
  // so just rgrc[0] may be touched in that case.
  afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
  // By the rules of WM_VKEYTOITEM, -1 asks the list box for its default action, -2 says the key is
  // fully handled, and 0 or more names the item to apply the default action to.
  afx_msg int OnVKeyToItem(UINT nKey, CWnd* pListBox, UINT nIndex);
  afx_msg int OnCharToItem(UINT nChar, CWnd* pListBox, UINT nIndex);
  afx_msg BOOL OnToolTipText(UINT id, NMHDR* pNMHDR, LRESULT* pResult);

 public:
  WNDPROC m_pfnSuper;  // window procedure the messages fall back to
  UINT m_nFlags;
  HWND m_hWndToolTip;  // tool-tip control of EnableToolTips
  // Set by SetOwner. It is a handle and not a pointer, so it does not keep the owner alive or
  // learn of its destruction.
  HWND m_hWndOwner;
  int m_nModalResult;

 protected:
  // Dialog creation from a template in memory (used by CDialog and
  // CFormView); the window is routed through this object.
  BOOL CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst);
  // Looks up handler maps for window messages.
  DECLARE_MESSAGE_MAP()

  friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
  friend LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
};

// The window procedure of every framework window.
FW_API LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
FW_API LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
// Makes the next window this thread creates belong to pWnd.
FW_API void AFXAPI AfxHookWindowCreate(CWnd* pWnd);
// Counterpart of AfxHookWindowCreate. Call it after the creation attempt even when that failed;
// otherwise pWnd could still be waiting and take over the thread's next, unrelated window.
FW_API BOOL AFXAPI AfxUnhookWindowCreate();

// Registers (once) a window class with the given style, cursor, background
// and icon; returns its generated name. The class's procedure is
// DefWindowProc: framework windows are subclassed at creation.
FW_API LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = 0, HBRUSH hbrBackground = 0,
                                          HICON hIcon = 0);
FW_API BOOL AFXAPI AfxRegisterClass(WNDCLASS* lpWndClass);
// Names of the framework's standard window classes.
#define AFX_WND_CLASS_NAME "AfxWnd42"
// Class names are shared by code that registers a class and code that creates windows of it, so
// use these macros instead of repeating the text. They are narrow string literals.
#define AFX_FRAME_CLASS_NAME "AfxFrameOrView42"
#define AFX_MDIFRAME_CLASS_NAME "AfxMDIFrame42"

// Runs pfn(pModalWnd, pContext) each time a modal dialog, property sheet
// or other modal loop of this framework is up and idle for the first time.
// Tests use it to fill fields and end the dialog without a person. Returns
// the previous hook; NULL removes it.
typedef void (*AFX_MODALHOOK)(CWnd* pModalWnd, void* pContext);
// pContext is handed back on later calls, so it must stay valid until the hook is replaced or
// removed. The previous hook is returned without its context; a caller that restores it has to
// supply that context again.
FW_API AFX_MODALHOOK AFXAPI AfxSetModalDialogHook(AFX_MODALHOOK pfnHook, void* pContext);

// Loads a framework string from the resource library, or the framework's
// built-in English text for its standard ids when the library lacks it.
FW_API BOOL AFXAPI AfxLoadString(UINT nIDS, CString& rString);
// Finds a resource in the resource library first, then in the program.
FW_API HINSTANCE AFXAPI AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType);

// ---------------------------------------------------------------------------
// Standard controls

class FW_API CStatic : public CWnd {
  DECLARE_DYNAMIC(CStatic)
 public:
  CStatic() {}
  virtual BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xffff);
  // Hides the two-argument CWnd::SetIcon, which sets the window's own icon; reach that one as
  // CWnd::SetIcon. The previous image is returned and remains the caller's to manage.
  HICON SetIcon(HICON hIcon) { return (HICON)SendMessage(STM_SETICON, (WPARAM)hIcon, 0); }
  HICON GetIcon() const { return (HICON)::SendMessage(m_hWnd, STM_GETICON, 0, 0); }
  HBITMAP SetBitmap(HBITMAP hBitmap) { return (HBITMAP)SendMessage(STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)hBitmap); }
  HBITMAP GetBitmap() const { return (HBITMAP)::SendMessage(m_hWnd, STM_GETIMAGE, IMAGE_BITMAP, 0); }
  HENHMETAFILE SetEnhMetaFile(HENHMETAFILE h) {
    return (HENHMETAFILE)SendMessage(STM_SETIMAGE, IMAGE_ENHMETAFILE, (LPARAM)h);
  }
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
};

class FW_API CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)
 public:
  CButton() {}
  virtual BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // Combines several states in one value: the check state in the low two bits, then 0x0004 for
  // pushed and 0x0008 for focus. A checked button with the focus gives 0x0009, so mask the bits or
  // use GetCheck.
  UINT GetState() const { return (UINT)::SendMessage(m_hWnd, BM_GETSTATE, 0, 0); }
  // Changes the pressed look, not the check mark, and does not act as a click.
  void SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, bHighlight, 0); }
  int GetCheck() const { return (int)::SendMessage(m_hWnd, BM_GETCHECK, 0, 0); }
  void SetCheck(int nCheck) { SendMessage(BM_SETCHECK, nCheck, 0); }
  // Button styles occupy the low half of the window style and the general WS_ bits the high half.
  // For a style of 0x50010003, the mask leaves 0x0003, an automatic check box.
  UINT GetButtonStyle() const { return (UINT)GetStyle() & 0xFFFF; }
  void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE) { SendMessage(BM_SETSTYLE, nStyle, bRedraw); }
  HICON SetIcon(HICON hIcon) { return (HICON)SendMessage(BM_SETIMAGE, IMAGE_ICON, (LPARAM)hIcon); }
  HICON GetIcon() const { return (HICON)::SendMessage(m_hWnd, BM_GETIMAGE, IMAGE_ICON, 0); }
  HBITMAP SetBitmap(HBITMAP hBitmap) { return (HBITMAP)SendMessage(BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)hBitmap); }
  HBITMAP GetBitmap() const { return (HBITMAP)::SendMessage(m_hWnd, BM_GETIMAGE, IMAGE_BITMAP, 0); }
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
};

class FW_API CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)
 public:
  CEdit() {}
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  BOOL CanUndo() const { return (BOOL)::SendMessage(m_hWnd, EM_CANUNDO, 0, 0); }
  int GetLineCount() const { return (int)::SendMessage(m_hWnd, EM_GETLINECOUNT, 0, 0); }
  BOOL GetModify() const { return (BOOL)::SendMessage(m_hWnd, EM_GETMODIFY, 0, 0); }
  void SetModify(BOOL bModified = TRUE) { SendMessage(EM_SETMODIFY, bModified, 0); }
  void GetRect(LPRECT lpRect) const { ::SendMessage(m_hWnd, EM_GETRECT, 0, (LPARAM)lpRect); }
  // Packs both positions into 16 bits each, so it cannot describe a selection beyond character
  // 65535. Use the two-argument overload for long text.
  DWORD GetSel() const { return (DWORD)::SendMessage(m_hWnd, EM_GETSEL, 0, 0); }
  void GetSel(int& nStartChar, int& nEndChar) const {
    ::SendMessage(m_hWnd, EM_GETSEL, (WPARAM)&nStartChar, (LPARAM)&nEndChar);
  }
  int GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const;
  // Takes the packed form that GetSel returns, start in the low word and end in the high word:
  // 0x00050002 selects from position 2 up to 5, that is, three characters.
  void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE) {
    SetSel((int)LOWORD(dwSelection), (int)HIWORD(dwSelection), bNoScroll);
  }
  // 0 and -1 select all the text; a start of -1 removes the selection. EM_SETSEL alone does not
  // bring the caret into view, hence the second message unless bNoScroll is set.
  void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE) {
    SendMessage(EM_SETSEL, nStartChar, nEndChar);
    if (!bNoScroll) SendMessage(EM_SCROLLCARET, 0, 0);
  }
  // Inserts at the caret when nothing is selected. With the default bCanUndo, the user cannot undo
  // the replacement.
  void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE) {
    SendMessage(EM_REPLACESEL, bCanUndo, (LPARAM)lpszNewText);
  }
  void SetPasswordChar(TCHAR ch) { SendMessage(EM_SETPASSWORDCHAR, ch, 0); }
  void SetRect(LPCRECT lpRect) { SendMessage(EM_SETRECT, 0, (LPARAM)lpRect); }
  // Sending a count of 1 makes Windows repeat this one distance for all tab stops, measured in
  // dialog units. Passing the address of the parameter works because SendMessage returns only
  // after the control has read it.
  void SetTabStops(int cxEachStop) { SendMessage(EM_SETTABSTOPS, 1, (LPARAM)&cxEachStop); }
  BOOL Undo() { return (BOOL)SendMessage(EM_UNDO, 0, 0); }
  void Clear() { SendMessage(WM_CLEAR, 0, 0); }
  void Copy() { SendMessage(WM_COPY, 0, 0); }
  void Cut() { SendMessage(WM_CUT, 0, 0); }
  void Paste() { SendMessage(WM_PASTE, 0, 0); }
  BOOL SetReadOnly(BOOL bReadOnly = TRUE) { return (BOOL)SendMessage(EM_SETREADONLY, bReadOnly, 0); }
  // Limits what the user can enter, not text set by the program, and does not shorten text already
  // present. 0 selects the control's largest limit.
  void LimitText(int nChars = 0) { SendMessage(EM_LIMITTEXT, nChars, 0); }
  void SetLimitText(UINT nMax) { SendMessage(EM_SETLIMITTEXT, nMax, 0); }
  UINT GetLimitText() const { return (UINT)::SendMessage(m_hWnd, EM_GETLIMITTEXT, 0, 0); }
  int LineFromChar(int nIndex = -1) const { return (int)::SendMessage(m_hWnd, EM_LINEFROMCHAR, nIndex, 0); }
  int LineIndex(int nLine = -1) const { return (int)::SendMessage(m_hWnd, EM_LINEINDEX, nLine, 0); }
  int LineLength(int nLine = -1) const { return (int)::SendMessage(m_hWnd, EM_LINELENGTH, nLine, 0); }
  // The arguments change places because the message takes the horizontal amount first. It has an
  // effect in multiline edits.
  void LineScroll(int nLines, int nChars = 0) { SendMessage(EM_LINESCROLL, nChars, nLines); }
  int GetFirstVisibleLine() const { return (int)::SendMessage(m_hWnd, EM_GETFIRSTVISIBLELINE, 0, 0); }
  // Packs both widths, in pixels, into one value with the left margin in the low word: 4 and 6
  // become 0x00060004. Both flags are sent, so neither margin can be left unchanged.
  void SetMargins(UINT nLeft, UINT nRight) {
    SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(nLeft, nRight));
  }
};

// Wraps the LB_ messages and holds no item data of its own. Failures come back as negative
// numbers, LB_ERR (-1) or LB_ERRSPACE (-2), so check a returned index before using it.
class FW_API CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)
 public:
  CListBox() {}
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetCount() const { return (int)::SendMessage(m_hWnd, LB_GETCOUNT, 0, 0); }
  int GetHorizontalExtent() const { return (int)::SendMessage(m_hWnd, LB_GETHORIZONTALEXTENT, 0, 0); }
  void SetHorizontalExtent(int cxExtent) { SendMessage(LB_SETHORIZONTALEXTENT, cxExtent, 0); }
  int GetTopIndex() const { return (int)::SendMessage(m_hWnd, LB_GETTOPINDEX, 0, 0); }
  int SetTopIndex(int nIndex) { return (int)SendMessage(LB_SETTOPINDEX, nIndex, 0); }
  int GetCurSel() const { return (int)::SendMessage(m_hWnd, LB_GETCURSEL, 0, 0); }
  // -1 clears the selection, and then LB_ERR is returned although nothing went wrong. For
  // single-selection boxes; the parent gets no LBN_SELCHANGE, so callers must update dependent
  // state themselves.
  int SetCurSel(int nSelect) { return (int)SendMessage(LB_SETCURSEL, nSelect, 0); }
  int GetSel(int nIndex) const { return (int)::SendMessage(m_hWnd, LB_GETSEL, nIndex, 0); }
  // For multiple-selection boxes. The message takes the flag first and the index second, hence the
  // swapped order. An index of -1 applies the change to all items.
  int SetSel(int nIndex, BOOL bSelect = TRUE) { return (int)SendMessage(LB_SETSEL, bSelect, nIndex); }
  int GetSelCount() const { return (int)::SendMessage(m_hWnd, LB_GETSELCOUNT, 0, 0); }
  int GetSelItems(int nMaxItems, LPINT rgIndex) const {
    return (int)::SendMessage(m_hWnd, LB_GETSELITEMS, nMaxItems, (LPARAM)rgIndex);
  }
  // A failure is reported as LB_ERR (-1), which looks the same as a stored value of -1. Check the
  // index first if such a value can occur.
  DWORD_PTR GetItemData(int nIndex) const { return (DWORD_PTR)::SendMessage(m_hWnd, LB_GETITEMDATA, nIndex, 0); }
  void* GetItemDataPtr(int nIndex) const { return (void*)GetItemData(nIndex); }
  // The box stores the value and does not free what it may point to. Whoever attaches allocated
  // memory must release it before the item is deleted, or in DeleteItem.
  int SetItemData(int nIndex, DWORD_PTR dwItemData) {
    return (int)SendMessage(LB_SETITEMDATA, nIndex, (LPARAM)dwItemData);
  }
  int SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, (DWORD_PTR)pData); }
  int GetItemRect(int nIndex, LPRECT lpRect) const {
    return (int)::SendMessage(m_hWnd, LB_GETITEMRECT, nIndex, (LPARAM)lpRect);
  }
  // The message has no size parameter, so lpszBuffer must have room for GetTextLen(nIndex) + 1
  // characters. The CString overload spares the caller this calculation.
  int GetText(int nIndex, LPTSTR lpszBuffer) const {
    return (int)::SendMessage(m_hWnd, LB_GETTEXT, nIndex, (LPARAM)lpszBuffer);
  }
  void GetText(int nIndex, CString& rString) const;
  int GetTextLen(int nIndex) const { return (int)::SendMessage(m_hWnd, LB_GETTEXTLEN, nIndex, 0); }
  int SetItemHeight(int nIndex, UINT cyItemHeight) {
    return (int)SendMessage(LB_SETITEMHEIGHT, nIndex, MAKELONG(cyItemHeight, 0));
  }
  int GetItemHeight(int nIndex) const { return (int)::SendMessage(m_hWnd, LB_GETITEMHEIGHT, nIndex, 0); }
  int GetCaretIndex() const { return (int)::SendMessage(m_hWnd, LB_GETCARETINDEX, 0, 0); }
  // The flag controls how far the box scrolls: FALSE until the item is fully visible, TRUE until
  // it is at least partly visible.
  int SetCaretIndex(int nIndex, BOOL bScroll = TRUE) {
    return (int)SendMessage(LB_SETCARETINDEX, nIndex, MAKELONG(bScroll, 0));
  }
  // A sorted box chooses the position itself, so use the returned index for SetItemData instead of
  // assuming that the item went to the end.
  int AddString(LPCTSTR lpszItem) { return (int)SendMessage(LB_ADDSTRING, 0, (LPARAM)lpszItem); }
  // Returns the number of items left. Later items move down by one, so when deleting several, run
  // from the highest index to the lowest.
  int DeleteString(UINT nIndex) { return (int)SendMessage(LB_DELETESTRING, nIndex, 0); }
  // Ignores the sort order even in a sorted box; -1 adds the item at the end.
  int InsertString(int nIndex, LPCTSTR lpszItem) { return (int)SendMessage(LB_INSERTSTRING, nIndex, (LPARAM)lpszItem); }
  void ResetContent() { SendMessage(LB_RESETCONTENT, 0, 0); }
  int Dir(UINT attr, LPCTSTR lpszWildCard) { return (int)SendMessage(LB_DIR, attr, (LPARAM)lpszWildCard); }
  // Matches the beginning of an item without regard to case, so "ab" finds "About". The search
  // starts after nStartAfter and wraps around; -1 searches from the top. Use FindStringExact for
  // whole items.
  int FindString(int nStartAfter, LPCTSTR lpszItem) const {
    return (int)::SendMessage(m_hWnd, LB_FINDSTRING, nStartAfter, (LPARAM)lpszItem);
  }
  int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
    return (int)::SendMessage(m_hWnd, LB_FINDSTRINGEXACT, nIndexStart, (LPARAM)lpszFind);
  }
  int SelectString(int nStartAfter, LPCTSTR lpszItem) {
    return (int)SendMessage(LB_SELECTSTRING, nStartAfter, (LPARAM)lpszItem);
  }
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  // WM_COMPAREITEM expects -1, 0 or 1 for before, equal and after. It serves sorted owner-draw
  // boxes that do not store strings, where Windows cannot compare the items itself.
  virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
  virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
};

// Wraps the CB_ messages, which largely mirror those of CListBox, including negative results for
// failure (CB_ERR is -1). Index methods refer to the list part, while edit methods apply to the
// text field if the style has one.
class FW_API CComboBox : public CWnd {
  DECLARE_DYNAMIC(CComboBox)
 public:
  CComboBox() {}
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetCount() const { return (int)::SendMessage(m_hWnd, CB_GETCOUNT, 0, 0); }
  int GetCurSel() const { return (int)::SendMessage(m_hWnd, CB_GETCURSEL, 0, 0); }
  // -1 clears the selection and the text field, and CB_ERR is then the normal answer. The parent
  // gets no CBN_SELCHANGE for a change made this way.
  int SetCurSel(int nSelect) { return (int)SendMessage(CB_SETCURSEL, nSelect, 0); }
  DWORD GetEditSel() const { return (DWORD)::SendMessage(m_hWnd, CB_GETEDITSEL, 0, 0); }
  BOOL LimitText(int nMaxChars) { return (BOOL)SendMessage(CB_LIMITTEXT, nMaxChars, 0); }
  // Both positions are packed into 16 bits each. SetEditSel(0, -1) packs to 0xFFFF0000, which
  // selects the whole text.
  BOOL SetEditSel(int nStartChar, int nEndChar) {
    return (BOOL)SendMessage(CB_SETEDITSEL, 0, MAKELONG(nStartChar, nEndChar));
  }
  DWORD_PTR GetItemData(int nIndex) const { return (DWORD_PTR)::SendMessage(m_hWnd, CB_GETITEMDATA, nIndex, 0); }
  int SetItemData(int nIndex, DWORD_PTR dwItemData) {
    return (int)SendMessage(CB_SETITEMDATA, nIndex, (LPARAM)dwItemData);
  }
  void* GetItemDataPtr(int nIndex) const { return (void*)GetItemData(nIndex); }
  int SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, (DWORD_PTR)pData); }
  // No buffer size can be given, so lpszText needs room for GetLBTextLen(nIndex) + 1 characters.
  int GetLBText(int nIndex, LPTSTR lpszText) const {
    return (int)::SendMessage(m_hWnd, CB_GETLBTEXT, nIndex, (LPARAM)lpszText);
  }
  void GetLBText(int nIndex, CString& rString) const;
  int GetLBTextLen(int nIndex) const { return (int)::SendMessage(m_hWnd, CB_GETLBTEXTLEN, nIndex, 0); }
  // An index of -1 sets the height of the selection field rather than that of a list item. Unless
  // the box has variable item heights, use 0 for the list items.
  int SetItemHeight(int nIndex, UINT cyItemHeight) {
    return (int)SendMessage(CB_SETITEMHEIGHT, nIndex, MAKELONG(cyItemHeight, 0));
  }
  int GetItemHeight(int nIndex) const { return (int)::SendMessage(m_hWnd, CB_GETITEMHEIGHT, nIndex, 0); }
  int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
    return (int)::SendMessage(m_hWnd, CB_FINDSTRINGEXACT, nIndexStart, (LPARAM)lpszFind);
  }
  int SetExtendedUI(BOOL bExtended = TRUE) { return (int)SendMessage(CB_SETEXTENDEDUI, bExtended, 0); }
  BOOL GetExtendedUI() const { return (BOOL)::SendMessage(m_hWnd, CB_GETEXTENDEDUI, 0, 0); }
  // The rectangle is in screen coordinates and describes the box in its dropped-down state, even
  // while the list is closed.
  void GetDroppedControlRect(LPRECT lprect) const {
    ::SendMessage(m_hWnd, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)lprect);
  }
  BOOL GetDroppedState() const { return (BOOL)::SendMessage(m_hWnd, CB_GETDROPPEDSTATE, 0, 0); }
  int GetDroppedWidth() const { return (int)::SendMessage(m_hWnd, CB_GETDROPPEDWIDTH, 0, 0); }
  int SetDroppedWidth(UINT nWidth) { return (int)SendMessage(CB_SETDROPPEDWIDTH, nWidth, 0); }
  int GetTopIndex() const { return (int)::SendMessage(m_hWnd, CB_GETTOPINDEX, 0, 0); }
  int SetTopIndex(int nIndex) { return (int)SendMessage(CB_SETTOPINDEX, nIndex, 0); }
  void ShowDropDown(BOOL bShowIt = TRUE) { SendMessage(CB_SHOWDROPDOWN, bShowIt, 0); }
  int AddString(LPCTSTR lpszString) { return (int)SendMessage(CB_ADDSTRING, 0, (LPARAM)lpszString); }
  int DeleteString(UINT nIndex) { return (int)SendMessage(CB_DELETESTRING, nIndex, 0); }
  int InsertString(int nIndex, LPCTSTR lpszString) {
    return (int)SendMessage(CB_INSERTSTRING, nIndex, (LPARAM)lpszString);
  }
  // Clears the text field along with the list. Save the text first if it must survive a refill.
  void ResetContent() { SendMessage(CB_RESETCONTENT, 0, 0); }
  int Dir(UINT attr, LPCTSTR lpszWildCard) { return (int)SendMessage(CB_DIR, attr, (LPARAM)lpszWildCard); }
  int FindString(int nStartAfter, LPCTSTR lpszString) const {
    return (int)::SendMessage(m_hWnd, CB_FINDSTRING, nStartAfter, (LPARAM)lpszString);
  }
  int SelectString(int nStartAfter, LPCTSTR lpszString) {
    return (int)SendMessage(CB_SELECTSTRING, nStartAfter, (LPARAM)lpszString);
  }
  void Clear() { SendMessage(WM_CLEAR, 0, 0); }
  void Copy() { SendMessage(WM_COPY, 0, 0); }
  void Cut() { SendMessage(WM_CUT, 0, 0); }
  void Paste() { SendMessage(WM_PASTE, 0, 0); }
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
  virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
};

// Drives a scroll bar that is a window of its own. Its methods pass SB_CTL and so need no nBar
// argument; they hide the CWnd versions of the same names, which concern the bars of a window.
class FW_API CScrollBar : public CWnd {
  DECLARE_DYNAMIC(CScrollBar)
 public:
  CScrollBar() {}
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
  int SetScrollPos(int nPos, BOOL bRedraw = TRUE) { return ::SetScrollPos(m_hWnd, SB_CTL, nPos, bRedraw); }
  void GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const { ::GetScrollRange(m_hWnd, SB_CTL, lpMinPos, lpMaxPos); }
  void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE) {
    ::SetScrollRange(m_hWnd, SB_CTL, nMinPos, nMaxPos, bRedraw);
  }
  void ShowScrollBar(BOOL bShow = TRUE) { ::ShowScrollBar(m_hWnd, SB_CTL, bShow); }
  BOOL EnableScrollBar(UINT nArrowFlags = ESB_ENABLE_BOTH) { return ::EnableScrollBar(m_hWnd, SB_CTL, nArrowFlags); }
  // Sets cbSize itself, but the caller must choose fMask to say which fields count. TRUE is
  // returned in every case, and the position that Win32 reports is dropped; use GetScrollPos to
  // see where the thumb ended up.
  BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE) {
    lpScrollInfo->cbSize = sizeof(*lpScrollInfo);
    ::SetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo, bRedraw);
    return TRUE;
  }
  // Fills in cbSize and overwrites the caller's fMask with nMask. Afterwards just the fields named
  // by nMask are meaningful, and FALSE means that nothing was retrieved.
  BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL) {
    lpScrollInfo->cbSize = sizeof(*lpScrollInfo);
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo);
  }
  int GetScrollLimit();
};

// ---------------------------------------------------------------------------
// Dialogs and dialog data exchange

class FW_API CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
 public:
  CDialog();
  explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL);
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = NULL);
  virtual ~CDialog();

  // Modeless creation from a template of the resource library.
  virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL);
  // Forwards to the virtual string overload, so a derived class that overrides that one also
  // catches creation by number.
  virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = NULL) {
    return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd);
  }
  virtual BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = NULL);
  BOOL InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = NULL);

  // Modal run: the owner is disabled while the dialog runs in this
  // framework's modal loop. Returns the EndDialog result, or -1 when the
  // template cannot be loaded or the dialog cannot be created.
  virtual INT_PTR DoModal();

  // Converts dialog units to pixels using the dialog's font, so the dialog window must already
  // exist.
  void MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }
  // Sends wParam 0 for the next control and, in PrevDlgCtrl, 1 for the previous one. Inside a
  // dialog prefer this to a bare SetFocus, because the dialog manager then also updates the
  // default button.
  void NextDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
  void PrevDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
  void GotoDlgCtrl(CWnd* pWndCtrl);
  void SetDefID(UINT nID) { SendMessage(DM_SETDEFID, nID, 0); }
  // The id is in the low word; the high word holds DC_HASDEFID (0x534B) when a default button
  // exists. Id 1 gives 0x534B0001, so apply LOWORD before comparing.
  DWORD GetDefID() const { return (DWORD)::SendMessage(m_hWnd, DM_GETDEFID, 0, 0); }
  // nResult becomes the value that DoModal returns. Avoid -1, which DoModal uses to report that
  // the dialog could not be shown.
  void EndDialog(int nResult);
  void SetHelpID(UINT nIDR) { m_nIDHelp = nIDR; }

  // TRUE lets Windows give the focus to the first suitable control. Return FALSE after setting the
  // focus elsewhere, or that choice is overridden.
  virtual BOOL OnInitDialog();
  virtual void OnSetFont(CFont* pFont);
  virtual void OnOK();
  virtual void OnCancel();
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
  virtual BOOL CheckAutoCenter();

  // A bare pointer that may hold a number packed by MAKEINTRESOURCE instead of text, so do not
  // print or measure it. It owns nothing: a real string must outlive its use by the dialog.
  LPCTSTR m_lpszTemplateName;
  LPCDLGTEMPLATE m_lpDialogTemplate;
  UINT m_nIDHelp;
  CWnd* m_pParentWnd;
  BOOL m_bModal;

 protected:
  afx_msg LRESULT HandleInitDialog(WPARAM, LPARAM);
  afx_msg LRESULT HandleSetFont(WPARAM, LPARAM);
  BOOL CreateFromTemplate(LPCTSTR lpszTemplateName, LPCDLGTEMPLATE lpTemplate, CWnd* pParentWnd);
  DECLARE_MESSAGE_MAP()
};

// The dialog procedure of framework dialogs and property pages.
FW_API INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// Context of one UpdateData pass.
class FW_API CDataExchange {
 public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);
  BOOL m_bSaveAndValidate;  // TRUE: controls to members
  CWnd* m_pDlgWnd;
  // Remembers the control that Fail returns the focus to. Because the DDV_ functions receive no
  // control id, this is how a failed check finds its field.
  HWND m_hWndLastControl;
  BOOL m_bEditLastControl;

  // Exchange code should call this, or PrepareEditCtrl for a text field, before it can fail, so
  // that Fail returns to the right control and not to the one handled before.
  HWND PrepareCtrl(int nIDC);
  HWND PrepareEditCtrl(int nIDC);
  // Puts the focus back on the last prepared control and throws
  // CUserException; UpdateData catches it and answers FALSE.
  void Fail();
};

// The value is passed by reference because it is written when saving and read when loading. The
// overload follows the member's exact type: a non-const reference does not convert, so a type
// missing from this list does not compile.
FW_API void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value);
FW_API void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, short& value);
FW_API void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value);
FW_API void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
FW_API void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, long& value);
FW_API void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value);
FW_API void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, float& value);
FW_API void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, double& value);
FW_API void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// A plain character buffer carries no size, so nMaxLen has to describe it; keep the number in step
// with the array's declaration.
FW_API void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, LPTSTR value, int nMaxLen);
FW_API void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value);
FW_API void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
FW_API void AFXAPI DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
FW_API void AFXAPI DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value);
FW_API void AFXAPI DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
FW_API void AFXAPI DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
FW_API void AFXAPI DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value);
FW_API void AFXAPI DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
FW_API void AFXAPI DDX_Scroll(CDataExchange* pDX, int nIDC, int& value);
FW_API void AFXAPI DDX_Slider(CDataExchange* pDX, int nIDC, int& value);
// Works on the control object itself and not on a value. It takes any class derived from CWnd, and
// the object must live at least as long as it is tied to the control.
FW_API void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

// The checks take a value but no control id, so place each DDV_ call directly after the DDX_ call
// for the same field. With another DDX_ call in between, a failure would move the focus to the
// wrong control.
FW_API void AFXAPI DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal);
FW_API void AFXAPI DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal);
FW_API void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
FW_API void AFXAPI DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal);
FW_API void AFXAPI DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
FW_API void AFXAPI DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal);
FW_API void AFXAPI DDV_MinMaxFloat(CDataExchange* pDX, float const& value, float minVal, float maxVal);
FW_API void AFXAPI DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal);
FW_API void AFXAPI DDV_MinMaxSlider(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal);
// nChars is a count of characters without a terminating null, since the value is a CString. The
// check concerns the exchanged value and is separate from CEdit::LimitText, which restricts
// typing.
FW_API void AFXAPI DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars);
