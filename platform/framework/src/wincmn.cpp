// Common control wrappers and image lists.
#include "platform/framework/include/afxcmn.h"
#include "platform/framework/src/winstate.h"
#include <objidl.h>

// Wraps the Windows common controls in thin classes whose methods fill a structure and send the
// matching control message. CImageList owns an image list handle and registers it in a per-thread
// map, so that handles returned by the controls can be turned back into objects with FromHandle.
// CCheckListBox adds a check box to list box rows by keeping an array of state bits in step with
// the strings, intercepting the messages that add and remove them. The DDX functions at the end
// move date and time values between picker controls and variables, in the direction given by
// m_bSaveAndValidate.
IMPLEMENT_DYNCREATE(CImageList, CObject)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CAnimateCtrl, CWnd)
IMPLEMENT_DYNAMIC(CCheckListBox, CListBox)
IMPLEMENT_DYNAMIC(CToolBarCtrl, CWnd)
IMPLEMENT_DYNAMIC(CStatusBarCtrl, CWnd)

// ---------------------------------------------------------------------------
// CImageList

static CFwHandleMap<HIMAGELIST, CImageList>& AfxImageListMap() {
  // The map belongs to one thread and is made on first use. A wrapper attached on one thread is
  // therefore not found by FromHandle on another, which would build a temporary one there.
  static thread_local CFwHandleMap<HIMAGELIST, CImageList>* p = NULL;
  if (p == NULL) p = new CFwHandleMap<HIMAGELIST, CImageList>;
  return *p;
}

CImageList::CImageList() : m_hImageList(NULL) {}
CImageList::~CImageList() { DeleteImageList(); }

HIMAGELIST CImageList::GetSafeHandle() const { return this == NULL ? NULL : m_hImageList; }

// Returns the permanent object for the handle if there is one, otherwise a temporary wrapper that
// is reused on later calls. The caller does not own the result and should not keep a temporary
// one, since DeleteTempMap clears those.
CImageList* PASCAL CImageList::FromHandle(HIMAGELIST h) {
  if (h == NULL) return NULL;
  CImageList* p = AfxImageListMap().LookupPermanent(h);
  if (p == NULL) p = AfxImageListMap().LookupTemporary(h);
  if (p != NULL) return p;
  p = new CImageList;
  p->m_hImageList = h;
  AfxImageListMap().SetTemporary(h, p);
  return p;
}

void PASCAL CImageList::DeleteTempMap() {
  // A temporary wrapper does not own its image list. With the handle cleared, the destructor's
  // call to DeleteImageList finds NULL and leaves the list alive.
  AfxImageListMap().DeleteTemp([](CImageList* p) { p->m_hImageList = NULL; });
}

// Takes ownership: the destructor will destroy the handle unless Detach is called first. Refusing
// NULL lets the Create overloads and Read pass an API result straight in and return FALSE on
// failure.
BOOL CImageList::Attach(HIMAGELIST h) {
  if (h == NULL) return FALSE;
  CImageList* pTemp = AfxImageListMap().LookupTemporary(h);
  if (pTemp != NULL) {
    AfxImageListMap().m_temporary.erase(h);
    // Cleared before the delete, or the temporary wrapper's destructor would destroy the very list
    // being attached. Pointers that FromHandle gave out earlier for this handle end here.
    pTemp->m_hImageList = NULL;
    delete pTemp;
  }
  m_hImageList = h;
  AfxImageListMap().SetPermanent(h, this);
  return TRUE;
}

HIMAGELIST CImageList::Detach() {
  HIMAGELIST h = m_hImageList;
  // The entry is removed just when it refers to this object, so a temporary wrapper does not
  // unregister the real owner. Ownership of the handle passes to the caller.
  if (h != NULL && AfxImageListMap().LookupPermanent(h) == this) AfxImageListMap().m_permanent.erase(h);
  m_hImageList = NULL;
  return h;
}

BOOL CImageList::DeleteImageList() {
  if (m_hImageList == NULL) return FALSE;
  // Detach runs first, so the map no longer holds the handle when it is destroyed; Windows may
  // reuse the value for another list.
  return ImageList_Destroy(Detach());
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
  return Attach(ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}

// The bitmap is a strip of images cx pixels wide, and the count follows from its width: a 64-pixel
// strip with cx 16 gives 4 images. Pixels in crMask become transparent.
BOOL CImageList::Create(LPCTSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask) {
  HINSTANCE hInst = AfxFindResourceHandle(lpszBitmapID, RT_BITMAP);
  return Attach(ImageList_LoadImage(hInst, lpszBitmapID, cx, nGrow, crMask, IMAGE_BITMAP, LR_CREATEDIBSECTION));
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask) {
  return Create(MAKEINTRESOURCE(nBitmapID), cx, nGrow, crMask);
}

// Merges two images into a new list, with the second offset by dx and dy from the first. The
// source lists keep their own handles.
BOOL CImageList::Create(CImageList& imagelist1, int nImage1, CImageList& imagelist2, int nImage2, int dx, int dy) {
  return Attach(ImageList_Merge(imagelist1.m_hImageList, nImage1, imagelist2.m_hImageList, nImage2, dx, dy));
}

BOOL CImageList::Create(CImageList* pImageList) { return Attach(ImageList_Duplicate(pImageList->m_hImageList)); }

// An IStream over the archive's file: the image list writes and reads its
// own stream format through it.
namespace {
// Sequential adapter that lives on the stack for one Read or Write call. Just reading, writing and
// a do-nothing Commit succeed; positioning, locking and cloning answer E_NOTIMPL.
class CArchiveStream : public IStream {
 public:
  explicit CArchiveStream(CArchive* pAr) : m_pAr(pAr) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IStream || riid == IID_ISequentialStream) {
      *ppv = this;
      return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
  }
  // The count is constant because the object's lifetime is that of the stack frame. A deleting
  // Release would free stack memory.
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    UINT n = 0;
    // Archive exceptions are turned into an error code here, since they must not pass through the
    // system's image list code that called this method.
    try {
      n = m_pAr->Read(pv, cb);
    } catch (CException* e) {
      e->Delete();
      return STG_E_READFAULT;
    }
    if (pcbRead) *pcbRead = n;
    // A short read is not an error: the true count is stored and S_FALSE tells the caller that the
    // data ended early.
    return n == cb ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
    try {
      m_pAr->Write(pv, cb);
    } catch (CException* e) {
      e->Delete();
      return STG_E_WRITEFAULT;
    }
    if (pcbWritten) *pcbWritten = cb;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

 private:
  CArchive* m_pAr;
};
}  // namespace

// A stream that cannot be read gives a NULL handle, which Attach turns into FALSE.
BOOL CImageList::Read(CArchive* pArchive) {
  CArchiveStream stream(pArchive);
  return Attach(ImageList_Read(&stream));
}

BOOL CImageList::Write(CArchive* pArchive) {
  CArchiveStream stream(pArchive);
  return ImageList_Write(m_hImageList, &stream);
}

// ---------------------------------------------------------------------------
// Controls

BOOL CToolTipCtrl::AddTrackingTool(CWnd* pWnd, LPCTSTR lpszText) {
  TOOLINFO ti;
  memset(&ti, 0, sizeof(ti));
  ti.cbSize = sizeof(ti);
  // A tracking tool appears when TrackActivate is called, not when the mouse hovers, and
  // TTF_ABSOLUTE puts it exactly at the position given. TTF_IDISHWND means uId is the window
  // handle.
  ti.uFlags = TTF_TRACK | TTF_ABSOLUTE | TTF_IDISHWND;
  ti.hwnd = pWnd->GetSafeHwnd();
  ti.uId = (UINT_PTR)pWnd->GetSafeHwnd();
  ti.lpszText = (LPTSTR)lpszText;
  return (BOOL)SendMessage(TTM_ADDTOOL, 0, (LPARAM)&ti);
}

void CToolTipCtrl::TrackActivate(BOOL bActivate, CWnd* pWnd) {
  TOOLINFO ti;
  memset(&ti, 0, sizeof(ti));
  ti.cbSize = sizeof(ti);
  // The hwnd and uId pair names the tool, so it must be filled exactly as in AddTrackingTool or
  // the control will not find it.
  ti.hwnd = pWnd->GetSafeHwnd();
  ti.uId = (UINT_PTR)pWnd->GetSafeHwnd();
  SendMessage(TTM_TRACKACTIVATE, bActivate, (LPARAM)&ti);
}

// Answers FALSE when the control names a current tool other than pWnd's. Otherwise the visible
// style of the tip window decides.
BOOL CToolTipCtrl::IsTrackingActive(CWnd* pWnd) const {
  TOOLINFO ti;
  memset(&ti, 0, sizeof(ti));
  ti.cbSize = sizeof(ti);
  // Some tool tip implementations name no current tool while tracking: then
  // the shown window alone tells.
  if (::SendMessage(m_hWnd, TTM_GETCURRENTTOOL, 0, (LPARAM)&ti) && ti.uId != (UINT_PTR)pWnd->GetSafeHwnd())
    return FALSE;
  return (::GetWindowLongA(m_hWnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) {
  BOOL b = CWnd::CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, NULL, WS_POPUP | dwStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, pParentWnd->GetSafeHwnd(), NULL, NULL);
  // The owner set here is the window that will receive the tip's notifications.
  if (b) SetOwner(pParentWnd);
  return b;
}

// Builds the identity shared by the add, delete and update calls, which must agree on hwnd and uId
// for the control to find the tool. With nIDTool 0 the tool is the whole window, identified by its
// handle and reported to its parent if it has one. With another number it is a rectangle inside
// pWnd. TTF_SUBCLASS lets the tip watch the mouse itself, so no relaying of messages is needed.
static void AfxFillToolInfo(TOOLINFO& ti, CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect) {
  memset(&ti, 0, sizeof(ti));
  ti.cbSize = sizeof(ti);
  ti.hwnd = pWnd->GetParent() != NULL && nIDTool == 0 ? pWnd->GetParent()->GetSafeHwnd() : pWnd->GetSafeHwnd();
  if (nIDTool == 0) {
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.uId = (UINT_PTR)pWnd->GetSafeHwnd();
  } else {
    ti.hwnd = pWnd->GetSafeHwnd();
    ti.uFlags = TTF_SUBCLASS;
    ti.uId = nIDTool;
    // The rectangle is in client coordinates of pWnd. Deleting and updating pass NULL, as the
    // identity alone is enough there.
    if (lpRect != NULL) ti.rect = *lpRect;
  }
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
  TOOLINFO ti;
  AfxFillToolInfo(ti, pWnd, nIDTool, lpRectTool);
  ti.lpszText = (LPTSTR)lpszText;
  return (BOOL)SendMessage(TTM_ADDTOOL, 0, (LPARAM)&ti);
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
  TOOLINFO ti;
  AfxFillToolInfo(ti, pWnd, nIDTool, lpRectTool);
  // String resources are stored in blocks of 16 numbered from 1, so the module is searched by
  // block: for ID 1000, 1000 >> 4 is 62 and the block is 63. The control later loads the text
  // itself from this module.
  ti.hinst = AfxFindResourceHandle(MAKEINTRESOURCE((nIDText >> 4) + 1), RT_STRING);
  ti.lpszText = (LPTSTR)MAKEINTRESOURCE(nIDText);
  return (BOOL)SendMessage(TTM_ADDTOOL, 0, (LPARAM)&ti);
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool) {
  TOOLINFO ti;
  AfxFillToolInfo(ti, pWnd, nIDTool, NULL);
  SendMessage(TTM_DELTOOL, 0, (LPARAM)&ti);
}

void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool) {
  TOOLINFO ti;
  AfxFillToolInfo(ti, pWnd, nIDTool, NULL);
  ti.lpszText = (LPTSTR)lpszText;
  SendMessage(TTM_UPDATETIPTEXT, 0, (LPARAM)&ti);
}

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_LISTVIEW, NULL, dwStyle, rect, pParentWnd, nID);
}

// A width or subitem of -1 means not given: the mask bit stays off and the control uses its
// default.
int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem) {
  LVCOLUMN column = {};
  column.mask = LVCF_TEXT | LVCF_FMT;
  column.pszText = (LPTSTR)lpszColumnHeading;
  column.fmt = nFormat;
  if (nWidth != -1) {
    column.mask |= LVCF_WIDTH;
    column.cx = nWidth;
  }
  if (nSubItem != -1) {
    column.mask |= LVCF_SUBITEM;
    column.iSubItem = nSubItem;
  }
  return (int)SendMessage(LVM_INSERTCOLUMN, nCol, (LPARAM)&column);
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
  LVITEM item = {};
  item.mask = LVIF_TEXT;
  item.iItem = nItem;
  item.pszText = (LPTSTR)lpszItem;
  return InsertItem(&item);
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage) {
  LVITEM item = {};
  item.mask = LVIF_TEXT | LVIF_IMAGE;
  item.iItem = nItem;
  item.pszText = (LPTSTR)lpszItem;
  item.iImage = nImage;
  return InsertItem(&item);
}

// This message takes the row from wParam, so the structure needs just the column and the text; no
// mask is set.
BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText) {
  LVITEM lvi = {};
  lvi.iSubItem = nSubItem;
  lvi.pszText = (LPTSTR)lpszText;
  return (BOOL)SendMessage(LVM_SETITEMTEXT, nItem, (LPARAM)&lvi);
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
  // Grows the buffer until the text fits.
  CString str;
  int nLen = 128, nRes;
  do {
    // Doubling comes before use, so the first attempt has 256 characters and the last 0x100000.
    nLen *= 2;
    LVITEM lvi = {};
    lvi.iSubItem = nSubItem;
    lvi.cchTextMax = nLen;
    lvi.pszText = str.GetBufferSetLength(nLen);
    nRes = (int)::SendMessage(m_hWnd, LVM_GETITEMTEXT, nItem, (LPARAM)&lvi);
    // The buffer must be released on each pass before it can be requested again. A result outside
    // the buffer's range is stored as an empty string.
    str.ReleaseBuffer(nRes >= 0 && nRes < nLen ? nRes : 0);
  } while (nRes >= nLen - 1 && nLen < 0x100000);
  return str;
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
  LVITEM lvi = {};
  lvi.mask = LVIF_PARAM;
  lvi.iItem = nItem;
  lvi.lParam = (LPARAM)dwData;
  return SetItem(&lvi);
}

// The structure starts zeroed, so a row that cannot be read gives 0, the same answer as a stored
// 0.
DWORD_PTR CListCtrl::GetItemData(int nItem) const {
  LVITEM lvi = {};
  lvi.mask = LVIF_PARAM;
  lvi.iItem = nItem;
  GetItem(&lvi);
  return (DWORD_PTR)lvi.lParam;
}

// Bits outside nMask keep their value. Selecting a row, for example, passes LVIS_SELECTED in both
// arguments, and deselecting it passes 0 with that mask.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
  LVITEM lvi = {};
  lvi.stateMask = nMask;
  lvi.state = nState;
  return (BOOL)SendMessage(LVM_SETITEMSTATE, nItem, (LPARAM)&lvi);
}

// Returns the list that was set before, or NULL if there was none. The result follows the
// FromHandle rules, so it may be a temporary wrapper.
CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType) {
  return CImageList::FromHandle(
      (HIMAGELIST)SendMessage(LVM_SETIMAGELIST, nImageListType, (LPARAM)pImageList->GetSafeHandle()));
}

CImageList* CListCtrl::GetImageList(int nImageList) const {
  return CImageList::FromHandle((HIMAGELIST)::SendMessage(m_hWnd, LVM_GETIMAGELIST, nImageList, 0));
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const {
  // The message reads the wanted part of the row from the left field and then overwrites the whole
  // rectangle with the answer.
  lpRect->left = (LONG)nCode;
  return (BOOL)::SendMessage(m_hWnd, LVM_GETITEMRECT, nItem, (LPARAM)lpRect);
}

// Returns the row index or -1 when the point is on no row; the flags tell which part was hit.
int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const {
  LVHITTESTINFO hti = {};
  hti.pt = pt;
  int nRes = (int)::SendMessage(m_hWnd, LVM_HITTEST, 0, (LPARAM)&hti);
  if (pFlags != NULL) *pFlags = hti.flags;
  return nRes;
}

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_TREEVIEW, NULL, dwStyle, rect, pParentWnd, nID);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter) {
  TVINSERTSTRUCT tvis = {};
  tvis.hParent = hParent;
  tvis.hInsertAfter = hInsertAfter;
  tvis.item.mask = TVIF_TEXT;
  tvis.item.pszText = (LPTSTR)lpszItem;
  return InsertItem(&tvis);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter) {
  TVINSERTSTRUCT tvis = {};
  tvis.hParent = hParent;
  tvis.hInsertAfter = hInsertAfter;
  tvis.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  tvis.item.pszText = (LPTSTR)lpszItem;
  tvis.item.iImage = nImage;
  tvis.item.iSelectedImage = nSelectedImage;
  return InsertItem(&tvis);
}

// The general form: nMask decides which of the other arguments the control looks at, so a value
// whose bit is missing is ignored.
HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                                UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter) {
  TVINSERTSTRUCT tvis = {};
  tvis.hParent = hParent;
  tvis.hInsertAfter = hInsertAfter;
  tvis.item.mask = nMask;
  tvis.item.pszText = (LPTSTR)lpszItem;
  tvis.item.iImage = nImage;
  tvis.item.iSelectedImage = nSelectedImage;
  tvis.item.state = nState;
  tvis.item.stateMask = nStateMask;
  tvis.item.lParam = lParam;
  return InsertItem(&tvis);
}

BOOL CTreeCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::CreateEx(dwExStyle, WC_TREEVIEW, NULL, dwStyle, rect, pParentWnd, nID);
}

// Reads the item's children flag, which the program may set itself before it has inserted child
// items. A failed read gives FALSE.
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const {
  TVITEM item = {};
  item.hItem = hItem;
  item.mask = TVIF_CHILDREN;
  GetItem(&item);
  return item.cChildren != 0;
}

// This message returns no length, so the text is measured after the call and the buffer doubled
// until it fits, from 256 up to 0x100000 characters.
CString CTreeCtrl::GetItemText(HTREEITEM hItem) const {
  CString str;
  int nLen = 128;
  for (;;) {
    nLen *= 2;
    TVITEM item = {};
    item.hItem = hItem;
    item.mask = TVIF_TEXT;
    item.pszText = str.GetBufferSetLength(nLen);
    item.cchTextMax = nLen;
    ::SendMessage(m_hWnd, TVM_GETITEM, 0, (LPARAM)&item);
    int nRes = lstrlen(item.pszText);
    // The control may point pszText at its own memory instead of copying. Such text is complete
    // and must be copied before returning, while the unused buffer is released empty.
    if (item.pszText != (LPTSTR)(LPCTSTR)str) {
      // The control answered with its own buffer.
      CString s = item.pszText;
      str.ReleaseBuffer(0);
      return s;
    }
    str.ReleaseBuffer(nRes);
    // At least one spare character proves the text was not cut: 254 characters in a buffer of 256
    // end the loop, 255 cause another pass.
    if (nRes < nLen - 1 || nLen >= 0x100000) break;
  }
  return str;
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem) {
  TVITEM item = {};
  item.hItem = hItem;
  item.mask = TVIF_TEXT;
  item.pszText = (LPTSTR)lpszItem;
  return SetItem(&item);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const {
  TVITEM item = {};
  item.hItem = hItem;
  item.mask = TVIF_PARAM;
  GetItem(&item);
  return (DWORD_PTR)item.lParam;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData) {
  TVITEM item = {};
  item.hItem = hItem;
  item.mask = TVIF_PARAM;
  item.lParam = (LPARAM)dwData;
  return SetItem(&item);
}

// Both outputs are written even when the read fails, in which case they hold 0 if the control left
// the structure alone; the return value tells the difference.
BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const {
  TVITEM item = {};
  item.hItem = hItem;
  item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  BOOL b = GetItem(&item);
  nImage = item.iImage;
  nSelectedImage = item.iSelectedImage;
  return b;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage) {
  TVITEM item = {};
  item.hItem = hItem;
  item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  item.iImage = nImage;
  item.iSelectedImage = nSelectedImage;
  return SetItem(&item);
}

UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const {
  TVITEM item = {};
  item.hItem = hItem;
  item.mask = TVIF_STATE;
  item.stateMask = nStateMask;
  GetItem(&item);
  // The control may fill in state bits that were not asked for, so the answer is masked again.
  return item.state & nStateMask;
}

BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask) {
  TVITEM item = {};
  item.hItem = hItem;
  item.mask = TVIF_STATE;
  item.state = nState;
  item.stateMask = nStateMask;
  return SetItem(&item);
}

// The message expects the item handle in the first bytes of the rectangle, which it then
// overwrites with the result. In a 64-bit build the handle covers both left and top. FALSE means
// the item is not visible, and the rectangle is then not usable.
BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const {
  *(HTREEITEM*)lpRect = hItem;
  return (BOOL)::SendMessage(m_hWnd, TVM_GETITEMRECT, bTextOnly, (LPARAM)lpRect);
}

CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nImageListType) {
  return CImageList::FromHandle(
      (HIMAGELIST)SendMessage(TVM_SETIMAGELIST, nImageListType, (LPARAM)pImageList->GetSafeHandle()));
}

CImageList* CTreeCtrl::GetImageList(UINT nImageList) const {
  return CImageList::FromHandle((HIMAGELIST)::SendMessage(m_hWnd, TVM_GETIMAGELIST, nImageList, 0));
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const {
  TVHITTESTINFO hti = {};
  hti.pt = pt;
  HTREEITEM h = (HTREEITEM)::SendMessage(m_hWnd, TVM_HITTEST, 0, (LPARAM)&hti);
  if (pFlags != NULL) *pFlags = hti.flags;
  return h;
}

// The control creates a new image list and gives it away. The returned object is a permanent
// wrapper that the caller must delete, which also destroys the list.
CImageList* CTreeCtrl::CreateDragImage(HTREEITEM hItem) {
  HIMAGELIST h = (HIMAGELIST)SendMessage(TVM_CREATEDRAGIMAGE, 0, (LPARAM)hItem);
  if (h == NULL) return NULL;
  CImageList* pList = new CImageList;
  pList->Attach(h);
  return pList;
}

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(UPDOWN_CLASS, NULL, dwStyle, rect, pParentWnd, nID);
}
BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(TRACKBAR_CLASS, NULL, dwStyle, rect, pParentWnd, nID);
}
BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_TABCONTROL, NULL, dwStyle, rect, pParentWnd, nID);
}
LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
  TCITEM item = {};
  item.mask = TCIF_TEXT;
  item.pszText = (LPTSTR)lpszItem;
  return (LONG)SendMessage(TCM_INSERTITEM, nItem, (LPARAM)&item);
}
LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage) {
  TCITEM item = {};
  item.mask = TCIF_TEXT | TCIF_IMAGE;
  item.pszText = (LPTSTR)lpszItem;
  item.iImage = nImage;
  return (LONG)SendMessage(TCM_INSERTITEM, nItem, (LPARAM)&item);
}
CImageList* CTabCtrl::SetImageList(CImageList* pImageList) {
  return CImageList::FromHandle((HIMAGELIST)SendMessage(TCM_SETIMAGELIST, 0, (LPARAM)pImageList->GetSafeHandle()));
}
BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(PROGRESS_CLASS, NULL, dwStyle, rect, pParentWnd, nID);
}
BOOL CDateTimeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(DATETIMEPICK_CLASS, NULL, dwStyle, rect, pParentWnd, nID);
}
// A NULL bound is left open. With just a maximum given, flags is GDTR_MAX, st[1] holds the date
// and the zeroed st[0] is not used. The order, minimum then maximum, is fixed by the message.
BOOL CDateTimeCtrl::SetRange(const SYSTEMTIME* pMinRange, const SYSTEMTIME* pMaxRange) {
  SYSTEMTIME st[2] = {};
  WPARAM flags = 0;
  if (pMinRange != NULL) {
    st[0] = *pMinRange;
    flags |= GDTR_MIN;
  }
  if (pMaxRange != NULL) {
    st[1] = *pMaxRange;
    flags |= GDTR_MAX;
  }
  return (BOOL)SendMessage(DTM_SETRANGE, flags, (LPARAM)st);
}
BOOL CAnimateCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(ANIMATE_CLASS, NULL, dwStyle, rect, pParentWnd, nID);
}
BOOL CAnimateCtrl::Open(LPCTSTR lpszFileName) {
  // The string may be a file name or a resource ID packed by MAKEINTRESOURCE, as the other
  // overload passes; the module handle is used for the resource case.
  return (BOOL)SendMessage(ACM_OPEN, (WPARAM)AfxGetResourceHandle(), (LPARAM)lpszFileName);
}
BOOL CAnimateCtrl::Open(UINT nID) { return Open(MAKEINTRESOURCE(nID)); }

BOOL CToolBarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  BOOL b = CWnd::Create(TOOLBARCLASSNAME, NULL, dwStyle, rect, pParentWnd, nID);
  // The toolbar needs the size of TBBUTTON before buttons are added, since it uses the size to
  // tell which version of the structure the program was built with.
  if (b) SetButtonStructSize(sizeof(TBBUTTON));
  return b;
}
CImageList* CToolBarCtrl::SetImageList(CImageList* pImageList) {
  return CImageList::FromHandle((HIMAGELIST)SendMessage(TB_SETIMAGELIST, 0, (LPARAM)pImageList->GetSafeHandle()));
}
CSize CToolBarCtrl::GetMaxSize() const {
  SIZE s = {0, 0};
  ::SendMessage(m_hWnd, TB_GETMAXSIZE, 0, (LPARAM)&s);
  return CSize(s.cx, s.cy);
}

BOOL CStatusBarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(STATUSCLASSNAME, NULL, dwStyle, rect, pParentWnd, nID);
}
CString CStatusBarCtrl::GetText(int nPane, int* pType) const {
  // One answer carries two values: the text length in the low word and the drawing type in the
  // high word.
  DWORD dw = (DWORD)::SendMessage(m_hWnd, SB_GETTEXTLENGTH, nPane, 0);
  int nLen = LOWORD(dw);
  CString s;
  ::SendMessage(m_hWnd, SB_GETTEXT, nPane, (LPARAM)s.GetBufferSetLength(nLen));
  s.ReleaseBuffer(nLen);
  if (pType != NULL) *pType = HIWORD(dw);
  return s;
}

// ---------------------------------------------------------------------------
// CCheckListBox: an owner-drawn list box with a check box per item.

BEGIN_MESSAGE_MAP(CCheckListBox, CListBox)
ON_WM_LBUTTONDOWN()
ON_WM_KEYDOWN()
ON_MESSAGE(LB_ADDSTRING, OnAddString)
ON_MESSAGE(LB_INSERTSTRING, OnInsertString)
ON_MESSAGE(LB_DELETESTRING, OnDeleteString)
ON_MESSAGE(LB_RESETCONTENT, OnResetContent)
END_MESSAGE_MAP()

LRESULT CCheckListBox::OnAddString(WPARAM, LPARAM) {
  // The list box acts first, because its answer is the index the string took. Errors are negative
  // and add no state.
  LRESULT n = Default();
  // A sorted list places the new item anywhere: its state starts clear.
  if (n >= 0 && n <= m_checks.GetSize()) m_checks.InsertAt((INT_PTR)n, (DWORD)0);
  return n;
}

LRESULT CCheckListBox::OnInsertString(WPARAM, LPARAM) {
  // The index comes from the answer and not from wParam, which may be -1 to append.
  LRESULT n = Default();
  if (n >= 0 && n <= m_checks.GetSize()) m_checks.InsertAt((INT_PTR)n, (DWORD)0);
  return n;
}

LRESULT CCheckListBox::OnDeleteString(WPARAM wParam, LPARAM) {
  LRESULT n = Default();
  INT_PTR i = (INT_PTR)wParam;
  // The state is removed just after a successful delete. Skipping this would shift the check marks
  // below the row by one.
  if (n != LB_ERR && i >= 0 && i < m_checks.GetSize()) m_checks.RemoveAt(i);
  return n;
}

LRESULT CCheckListBox::OnResetContent(WPARAM, LPARAM) {
  LRESULT n = Default();
  m_checks.RemoveAll();
  return n;
}

void CCheckListBox::PreSubclassWindow() { CListBox::PreSubclassWindow(); }

void CCheckListBox::SetCheck(int nIndex, int nCheck) {
  // State layout in m_checks: the two low bits hold the check value 0 to 2, and the bit of value 4
  // is set when the row is disabled. A zero entry is thus an unchecked, enabled row.
  if (nIndex < 0 || nIndex >= GetCount()) return;
  // The array may be shorter than the list, so it is grown on demand; GetCheck and IsEnabled treat
  // a missing entry as zero.
  if (m_checks.GetSize() <= nIndex) m_checks.SetSize(nIndex + 1);
  // Replaces the check bits and keeps the rest: a disabled, checked row holds 5, and setting 2
  // gives (5 & ~3) | 2 = 6, still disabled.
  m_checks[nIndex] = (m_checks[nIndex] & ~3u) | (DWORD)(nCheck & 3);
  CRect rect;
  GetItemRect(nIndex, &rect);
  InvalidateRect(rect, FALSE);
}

int CCheckListBox::GetCheck(int nIndex) {
  if (nIndex < 0 || nIndex >= m_checks.GetSize()) return 0;
  return (int)(m_checks[nIndex] & 3);
}

void CCheckListBox::Enable(int nIndex, BOOL bEnabled) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  if (m_checks.GetSize() <= nIndex) m_checks.SetSize(nIndex + 1);
  if (bEnabled)
    m_checks[nIndex] &= ~4u;
  else
    m_checks[nIndex] |= 4u;
}

BOOL CCheckListBox::IsEnabled(int nIndex) {
  if (nIndex < 0 || nIndex >= m_checks.GetSize()) return TRUE;
  return (m_checks[nIndex] & 4) == 0;
}

void CCheckListBox::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  // An empty list box still asks for a focus drawing with item -1, which has no text or state.
  if ((int)lpDIS->itemID < 0) return;
  CDC* pDC = CDC::FromHandle(lpDIS->hDC);
  CRect rc(lpDIS->rcItem);
  // The box is a square as wide as the row is high. A row 18 pixels high has its box in the first
  // 18 pixels and its text from 20 on. OnLButtonDown uses the same width for its hit test, so the
  // two must change together.
  int cx = rc.Height();
  CRect rcCheck(rc.left, rc.top, rc.left + cx, rc.bottom);
  UINT nState = DFCS_BUTTONCHECK;
  int nCheck = GetCheck((int)lpDIS->itemID);
  if (nCheck == 1) nState |= DFCS_CHECKED;
  // The third state is drawn as a grayed check mark, the same look as a disabled checked row.
  if (nCheck == 2) nState |= DFCS_CHECKED | DFCS_INACTIVE;
  if (!IsEnabled((int)lpDIS->itemID)) nState |= DFCS_INACTIVE;
  pDC->DrawFrameControl(&rcCheck, DFC_BUTTON, nState);
  CRect rcText(rc.left + cx + 2, rc.top, rc.right, rc.bottom);
  BOOL bSel = (lpDIS->itemState & ODS_SELECTED) != 0;
  pDC->FillSolidRect(&rcText, ::GetSysColor(bSel ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  pDC->SetTextColor(::GetSysColor(bSel ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  pDC->SetBkMode(TRANSPARENT);
  CString str;
  GetText((int)lpDIS->itemID, str);
  // DT_NOPREFIX shows an ampersand in the text as it is, instead of underlining the next letter.
  pDC->DrawText(str, &rcText, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void CCheckListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMIS) {
  CClientDC dc(this);
  TEXTMETRIC tm;
  dc.GetTextMetrics(&tm);
  // One text line plus 2 pixels: a font 16 pixels high gives rows of 18, which also sets the box
  // size in DrawItem.
  lpMIS->itemHeight = (UINT)(tm.tmHeight + 2);
}

void CCheckListBox::DeleteItem(LPDELETEITEMSTRUCT lpDIS) {
  // The states are removed with the strings (OnDeleteString, OnResetContent).
  (void)lpDIS;
}

BOOL CCheckListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return CListBox::OnChildNotify(message, wParam, lParam, pResult);
}

void CCheckListBox::OnLButtonDown(UINT nFlags, CPoint point) {
  // The low word of the answer is the nearest row, and the high word is nonzero when the point
  // lies outside the client area.
  DWORD dw = (DWORD)SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
  int nIndex = LOWORD(dw);
  CRect rc;
  if (HIWORD(dw) == 0 && GetItemRect(nIndex, &rc) != LB_ERR && point.x < rc.left + rc.Height() && IsEnabled(nIndex)) {
    int nCheck = GetCheck(nIndex);
    // With BS_AUTO3STATE a click goes 0, 1, 2 and back to 0. With other styles 1 becomes 0, and 0
    // or 2 becomes 1.
    nCheck = (m_nStyle == BS_AUTO3STATE) ? (nCheck + 1) % 3 : (nCheck == 1 ? 0 : 1);
    SetCheck(nIndex, nCheck);
    CWnd* pParent = GetParent();
    // Sent after SetCheck, so the parent reads the new value. It still comes before the base class
    // handles the click, so the selection may not have moved to this row yet.
    if (pParent != NULL) pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CLBN_CHKCHANGE), (LPARAM)m_hWnd);
  }
  CListBox::OnLButtonDown(nFlags, point);
}

void CCheckListBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_SPACE) {
    // The space bar acts on the row with the focus, which in a multiple-selection list need not be
    // selected.
    int nIndex = GetCaretIndex();
    if (nIndex >= 0 && IsEnabled(nIndex)) {
      // Here the third state is not part of the cycle: 1 becomes 0, and 0 or 2 becomes 1.
      SetCheck(nIndex, GetCheck(nIndex) == 1 ? 0 : 1);
      CWnd* pParent = GetParent();
      if (pParent != NULL) pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CLBN_CHKCHANGE), (LPARAM)m_hWnd);
    }
  }
  CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
}

// ---------------------------------------------------------------------------
// DDX for date/time pickers

void AFXAPI DDX_DateTimeCtrl(CDataExchange* pDX, int nIDC, CTime& value) {
  HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
  SYSTEMTIME st = {};
  if (pDX->m_bSaveAndValidate) {
    // A picker whose own check box is cleared answers GDT_NONE, and the variable then keeps its
    // old value.
    if (::SendMessage(hWndCtrl, DTM_GETSYSTEMTIME, 0, (LPARAM)&st) == GDT_VALID) value = CTime(st);
  } else if (value.GetAsSystemTime(st)) {
    ::SendMessage(hWndCtrl, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&st);
  }
}

// Works like the CTime version, but a value whose status is not valid, such as a null date, is not
// sent, so the control keeps what it shows.
void AFXAPI DDX_DateTimeCtrl(CDataExchange* pDX, int nIDC, COleDateTime& value) {
  HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
  SYSTEMTIME st = {};
  if (pDX->m_bSaveAndValidate) {
    if (::SendMessage(hWndCtrl, DTM_GETSYSTEMTIME, 0, (LPARAM)&st) == GDT_VALID) value = COleDateTime(st);
  } else if (value.GetStatus() == COleDateTime::valid && value.GetAsSystemTime(st)) {
    ::SendMessage(hWndCtrl, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&st);
  }
}

void AFXAPI DDX_DateTimeCtrl(CDataExchange* pDX, int nIDC, CString& value) {
  HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    int nLen = ::GetWindowTextLength(hWndCtrl);
    ::GetWindowText(hWndCtrl, value.GetBufferSetLength(nLen), nLen + 1);
    // The length is measured again from the terminator, since the length reported by Windows may
    // be larger than the text actually copied.
    value.ReleaseBuffer();
  } else {
    AfxSetWindowText(hWndCtrl, value);
  }
}
