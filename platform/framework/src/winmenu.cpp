// Menus, standard controls and resource helpers.
#include "platform/framework/include/afxwin.h"
#include "platform/framework/src/winstate.h"

// Wraps Windows menus, finds menu resources and message strings with fallbacks, and gives the
// standard controls their window classes and owner-draw routing. Each thread's menu map ties a
// handle to either a permanent object, entered by Attach, or a temporary wrapper made by
// FromHandle, and the destructor destroys whatever handle an object still holds. Loading a menu
// therefore runs from the resource lookup through Attach into the map, and Detach undoes that. The
// controls pass creation on to CWnd under a system class name, and their OnChildNotify turns
// reflected owner-draw messages into calls on overridable functions.
IMPLEMENT_DYNCREATE(CMenu, CObject)

CMenu::CMenu() : m_hMenu(NULL) {}
CMenu::~CMenu() { DestroyMenu(); }

HMENU CMenu::GetSafeHmenu() const { return this == NULL ? NULL : m_hMenu; }

// Looks for a permanent object first, so a menu attached to a CMenu yields that same object, then
// reuses an earlier temporary wrapper. Only when both lookups fail is a new wrapper made. The
// wrapper belongs to this thread's map: callers must neither delete it nor keep it, since
// DeleteTempMap or a later Attach of the same handle ends its use.
CMenu* PASCAL CMenu::FromHandle(HMENU hMenu) {
  if (hMenu == NULL) return NULL;
  AFX_THREAD_WIN_STATE* pState = AfxGetThreadWinState();
  CMenu* p = pState->menuMap.LookupPermanent(hMenu);
  if (p == NULL) p = pState->menuMap.LookupTemporary(hMenu);
  if (p != NULL) return p;
  p = new CMenu;
  // The handle is set directly rather than through Attach, which would enter the wrapper as a
  // permanent object.
  p->m_hMenu = hMenu;
  pState->menuMap.SetTemporary(hMenu, p);
  return p;
}

void PASCAL CMenu::DeleteTempMap() {
  // The handle is cleared before the wrapper goes, because ~CMenu would otherwise destroy a menu
  // that the wrapper only borrowed.
  AfxGetThreadWinState()->menuMap.DeleteTemp([](CMenu* p) { p->m_hMenu = NULL; });
}

// Takes ownership of the menu: from here on the destructor destroys it unless Detach is called
// first. A null handle is refused, which is also how a failed LoadMenu comes back as FALSE.
BOOL CMenu::Attach(HMENU hMenu) {
  if (hMenu == NULL) return FALSE;
  AFX_THREAD_WIN_STATE* pState = AfxGetThreadWinState();
  CMenu* pTemp = pState->menuMap.LookupTemporary(hMenu);
  if (pTemp != NULL) {
    // A temporary wrapper for the same handle is retired, so that one handle never has both kinds
    // of entry here. Its handle is cleared before the delete, or its destructor would destroy the
    // menu now being attached.
    pState->menuMap.m_temporary.erase(hMenu);
    pTemp->m_hMenu = NULL;
    delete pTemp;
  }
  m_hMenu = hMenu;
  pState->menuMap.SetPermanent(hMenu, this);
  return TRUE;
}

// Gives the handle back without destroying it; the caller then owns the menu. Returns NULL when
// nothing was attached.
HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  if (h != NULL) {
    AFX_THREAD_WIN_STATE* pState = AfxGetThreadWinState();
    // The entry is erased only if it names this object, so detaching a temporary wrapper leaves
    // another object's permanent entry alone.
    if (pState->menuMap.LookupPermanent(h) == this) pState->menuMap.m_permanent.erase(h);
  }
  m_hMenu = NULL;
  return h;
}

BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName) {
  HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_MENU);
  return Attach(::LoadMenu(hInst, lpszResourceName));
}

// Detach runs before the system call, so the map entry is gone by the time the handle dies and
// could be reused by Windows for a new menu. A second call finds no handle and returns FALSE.
BOOL CMenu::DestroyMenu() {
  if (m_hMenu == NULL) return FALSE;
  return ::DestroyMenu(Detach());
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
  // A call without a buffer returns only the length, which sizes the string. The second call
  // passes one more than that to make room for the terminator: for "Open" the length is 4 and the
  // limit 5.
  int nLen = ::GetMenuString(m_hMenu, nIDItem, NULL, 0, nFlags);
  if (nLen <= 0) {
    rString.Empty();
    return 0;
  }
  ::GetMenuString(m_hMenu, nIDItem, rString.GetBufferSetLength(nLen), nLen + 1, nFlags);
  rString.ReleaseBuffer();
  return rString.GetLength();
}

CMenu* CMenu::GetSubMenu(int nPos) const {
  // An item that opens no submenu gives NULL. Otherwise the result normally is a temporary
  // wrapper, with the lifetime described at FromHandle.
  HMENU h = ::GetSubMenu(m_hMenu, nPos);
  return h != NULL ? CMenu::FromHandle(h) : NULL;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
  (void)lpRect;
  // The system's result is passed through unchanged, so with TPM_RETURNCMD it is the chosen
  // command's identifier rather than a plain success flag.
  return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd->GetSafeHwnd(), NULL);
}

void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}
void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}

// ---------------------------------------------------------------------------
// Resources and strings

HINSTANCE AFXAPI AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType) {
  // The resource module is asked first and the application's own module second. If neither has the
  // resource, the resource module is still returned, so a non-null result does not prove that the
  // resource exists; the caller's load call reports the failure.
  HINSTANCE hInst = AfxGetResourceHandle();
  if (hInst != NULL && ::FindResource(hInst, lpszName, lpszType) != NULL) return hInst;
  HINSTANCE hApp = AfxGetInstanceHandle();
  if (hApp != NULL && ::FindResource(hApp, lpszName, lpszType) != NULL) return hApp;
  return hInst;
}

// Built-in English texts for when no string resource supplies one. Placeholders such as %1 are
// returned as they stand, for the caller to fill in. An identifier without a text gives NULL,
// which AfxLoadString turns into FALSE.
LPCTSTR AfxGetBuiltinString(UINT nID) {
  switch (nID) {
    case AFX_IDS_IDLEMESSAGE:
      return "Ready";
    case AFX_IDS_HELPMODEMESSAGE:
      return "Select an object on which to get Help";
    case AFX_IDS_OPENFILE:
      return "Open";
    case AFX_IDS_SAVEFILE:
      return "Save As";
    case AFX_IDS_ALLFILTER:
      return "All Files (*.*)";
    case AFX_IDS_UNTITLED:
      return "Untitled";
    case AFX_IDS_SAVEFILECOPY:
      return "Save As";
    case AFX_IDP_INVALID_FILENAME:
      return "Invalid filename.";
    case AFX_IDP_FAILED_TO_OPEN_DOC:
      return "Failed to open document.";
    case AFX_IDP_FAILED_TO_SAVE_DOC:
      return "Failed to save document.";
    case AFX_IDP_ASK_TO_SAVE:
      return "Save changes to %1?";
    case AFX_IDP_FAILED_TO_CREATE_DOC:
      return "Failed to create empty document.";
    case AFX_IDP_FILE_TOO_LARGE:
      return "The file is too large to open.";
    case AFX_IDP_FAILED_TO_LAUNCH_HELP:
      return "Failed to launch help.";
    case AFX_IDP_INTERNAL_FAILURE:
      return "Internal application error.";
    case AFX_IDP_COMMAND_FAILURE:
      return "Command failed.";
    case AFX_IDP_FAILED_MEMORY_ALLOC:
      return "Insufficient memory to perform operation.";
    case AFX_IDP_PARSE_INT:
      return "Please enter an integer.";
    case AFX_IDP_PARSE_REAL:
      return "Please enter a number.";
    case AFX_IDP_PARSE_INT_RANGE:
      return "Please enter an integer between %1 and %2.";
    case AFX_IDP_PARSE_REAL_RANGE:
      return "Please enter a number between %1 and %2.";
    case AFX_IDP_PARSE_STRING_SIZE:
      return "Please enter no more than %1 characters.";
    case AFX_IDP_PARSE_RADIO_BUTTON:
      return "Please select a button.";
    case AFX_IDP_PARSE_BYTE:
      return "Please enter an integer between 0 and 255.";
    case AFX_IDP_PARSE_UINT:
      return "Please enter a positive integer.";
    case AFX_IDP_PARSE_DATETIME:
      return "Please enter a date and/or time.";
    case AFX_IDP_FAILED_INVALID_FORMAT:
      return "Unexpected file format.";
    case AFX_IDP_FAILED_INVALID_PATH:
      return "%1\nCannot find this file.\nPlease verify that the correct path and file name are given.";
    case AFX_IDP_FAILED_DISK_FULL:
      return "Destination disk drive is full.";
    case AFX_IDP_FAILED_ACCESS_READ:
      return "Unable to read from %1, it is opened by someone else.";
    case AFX_IDP_FAILED_ACCESS_WRITE:
      return "Unable to write to %1, it is read-only or opened by someone else.";
    case AFX_IDP_FAILED_IO_ERROR_READ:
      return "An unexpected error occurred while reading %1.";
    case AFX_IDP_FAILED_IO_ERROR_WRITE:
      return "An unexpected error occurred while writing %1.";
    default:
      return NULL;
  }
}

BOOL AFXAPI AfxLoadString(UINT nIDS, CString& rString) {
  // A string resource wins over the built-in text, so a program can replace or translate any of
  // these messages. An empty resource counts as missing.
  if (rString.LoadString(nIDS) && !rString.IsEmpty()) return TRUE;
  LPCTSTR p = AfxGetBuiltinString(nIDS);
  if (p == NULL) {
    rString.Empty();
    return FALSE;
  }
  rString = p;
  return TRUE;
}

// ---------------------------------------------------------------------------
// Standard controls

IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}
void CStatic::DrawItem(LPDRAWITEMSTRUCT) {}
BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // Only WM_DRAWITEM is taken here, with lParam pointing to the draw structure. TRUE reports it as
  // handled, even when the empty default DrawItem painted nothing.
  if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, pResult);
  DrawItem((LPDRAWITEMSTRUCT)lParam);
  return TRUE;
}

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, pResult);
  DrawItem((LPDRAWITEMSTRUCT)lParam);
  return TRUE;
}

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("EDIT", NULL, dwStyle, rect, pParentWnd, nID);
}
int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const {
  // The first word of the buffer carries its size in characters to EM_GETLINE, so the buffer must
  // hold at least a WORD; with single-byte characters that takes two.
  if (nMaxLength < 2) return 0;
  *(LPWORD)lpszBuffer = (WORD)nMaxLength;
  return (int)::SendMessage(m_hWnd, EM_GETLINE, nIndex, (LPARAM)lpszBuffer);
}

// Reflected owner-draw messages of list and combo boxes go to the control's
// own overridables; anything else is not handled here.
template <class TControl>
static bool DispatchOwnerDraw(TControl* pControl, UINT message, LPARAM lParam, LRESULT* pResult) {
  // The list box and the combo box share this switch. True means the message is finished, while
  // false sends the caller on to CWnd::OnChildNotify.
  switch (message) {
    case WM_DRAWITEM:
      pControl->DrawItem((LPDRAWITEMSTRUCT)lParam);
      return true;
    case WM_MEASUREITEM:
      pControl->MeasureItem((LPMEASUREITEMSTRUCT)lParam);
      return true;
    case WM_COMPAREITEM:
      // The comparison result reaches the sender only through pResult; without it the comparison
      // is skipped, yet the message still counts as handled.
      if (pResult) *pResult = pControl->CompareItem((LPCOMPAREITEMSTRUCT)lParam);
      return true;
    case WM_DELETEITEM:
      pControl->DeleteItem((LPDELETEITEMSTRUCT)lParam);
      return true;
    default:
      return false;
  }
}

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("LISTBOX", NULL, dwStyle, rect, pParentWnd, nID);
}
void CListBox::GetText(int nIndex, CString& rString) const {
  // The length is asked first so the string can be sized. An index outside the list gives LB_ERR,
  // and the caller gets an empty string rather than old contents.
  int nLen = GetTextLen(nIndex);
  if (nLen == LB_ERR) {
    rString.Empty();
    return;
  }
  GetText(nIndex, rString.GetBufferSetLength(nLen));
  rString.ReleaseBuffer();
}
void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
// Zero means equal, so a sorted owner-draw list needs an override to get a real order.
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CListBox::DeleteItem(LPDELETEITEMSTRUCT) {}
BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (DispatchOwnerDraw(this, message, lParam, pResult)) return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("COMBOBOX", NULL, dwStyle, rect, pParentWnd, nID);
}
void CComboBox::GetLBText(int nIndex, CString& rString) const {
  // Works like CListBox::GetText, with CB_ERR marking an invalid index.
  int nLen = GetLBTextLen(nIndex);
  if (nLen == CB_ERR) {
    rString.Empty();
    return;
  }
  GetLBText(nIndex, rString.GetBufferSetLength(nLen));
  rString.ReleaseBuffer();
}
void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
int CComboBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CComboBox::DeleteItem(LPDELETEITEMSTRUCT) {}
BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (DispatchOwnerDraw(this, message, lParam, pResult)) return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("SCROLLBAR", NULL, dwStyle, rect, pParentWnd, nID);
}
int CScrollBar::GetScrollLimit() {
  int nMin = 0, nMax = 0;
  GetScrollRange(&nMin, &nMax);
  SCROLLINFO info = {};
  // The thumb covers a whole page, so the last reachable position lies nPage - 1 below the range's
  // maximum: a range of 0 to 100 with a page of 11 gives 90. With a page size of 0 the maximum
  // itself is the limit.
  if (GetScrollInfo(&info, SIF_PAGE)) nMax -= (info.nPage > 0 ? (int)info.nPage - 1 : 0);
  return nMax;
}
