// Common controls and image lists.
#pragma once

#include "platform/framework/include/afxwin.h"
#include "platform/framework/include/afxtime.h"
#include <commctrl.h>

// Notification of CCheckListBox when an item's check box changes.
#define CLBN_CHKCHANGE 40

// Holds an HIMAGELIST and passes it to the ImageList_ functions. The inline members return what
// those functions return, so a failure shows as their FALSE, -1 or NULL. The drag members that
// take no image are static because the system handles one drag image at a time, not one per list.
class FW_API CImageList : public CObject {
  DECLARE_DYNCREATE(CImageList)
 public:
  CImageList();
  virtual ~CImageList();
  HIMAGELIST m_hImageList;
  operator HIMAGELIST() const { return GetSafeHandle(); }
  HIMAGELIST GetSafeHandle() const;

  static CImageList* PASCAL FromHandle(HIMAGELIST hImageList);
  static void PASCAL DeleteTempMap();
  BOOL Attach(HIMAGELIST hImageList);
  HIMAGELIST Detach();
  BOOL DeleteImageList();

  BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
  // Strip of images from a bitmap of the resource library; crMask marks
  // the transparent colour.
  BOOL Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask);
  BOOL Create(LPCTSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask);
  BOOL Create(CImageList& imagelist1, int nImage1, CImageList& imagelist2, int nImage2, int dx, int dy);
  BOOL Create(CImageList* pImageList);

  int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
  // Growing the list this way leaves the new slots without defined images; fill them with Replace
  // before drawing them.
  BOOL SetImageCount(UINT uNewCount) { return ImageList_SetImageCount(m_hImageList, uNewCount); }
  // Returns the previous colour. CLR_NONE makes the images draw with their masks, so the
  // background shows through.
  COLORREF SetBkColor(COLORREF cr) { return ImageList_SetBkColor(m_hImageList, cr); }
  COLORREF GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }
  BOOL GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const {
    return ImageList_GetImageInfo(m_hImageList, nImage, pImageInfo);
  }
  // Returns the index of the first new image, or -1. The bitmap's width decides how many are
  // added: a 64 pixel wide bitmap adds four images to a list of 16 pixel images.
  int Add(CBitmap* pbmImage, CBitmap* pbmMask) {
    return ImageList_Add(m_hImageList, (HBITMAP)AfxHandleOf(pbmImage), (HBITMAP)AfxHandleOf(pbmMask));
  }
  // Pixels in crMask become transparent. The system may alter the source bitmap while it builds
  // the mask, so don't count on the bitmap's old content afterwards.
  int Add(CBitmap* pbmImage, COLORREF crMask) {
    return ImageList_AddMasked(m_hImageList, (HBITMAP)AfxHandleOf(pbmImage), crMask);
  }
  // The list takes a copy of the icon's image, so the caller still owns hIcon and must destroy it
  // if it created it.
  int Add(HICON hIcon) { return ImageList_AddIcon(m_hImageList, hIcon); }
  // Later images move down by one: after removing image 2, the old image 3 is image 2. An index of
  // -1 removes them all.
  BOOL Remove(int nImage) { return ImageList_Remove(m_hImageList, nImage); }
  BOOL Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask) {
    return ImageList_Replace(m_hImageList, nImage, (HBITMAP)AfxHandleOf(pbmImage), (HBITMAP)AfxHandleOf(pbmMask));
  }
  // An index of -1 appends the icon instead of replacing one; the result is the index used, or -1
  // on failure.
  int Replace(int nImage, HICON hIcon) { return ImageList_ReplaceIcon(m_hImageList, nImage, hIcon); }
  // Creates a new icon on each call, which the caller must release with DestroyIcon.
  HICON ExtractIcon(int nImage) { return ImageList_ExtractIcon(NULL, m_hImageList, nImage); }
  BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) {
    return ImageList_Draw(m_hImageList, nImage, AfxHdcOf(pDC), pt.x, pt.y, nStyle);
  }
  // Draws from the list named in pimldp->himl, not from this object's handle, so the caller must
  // fill himl and cbSize.
  BOOL DrawIndirect(IMAGELISTDRAWPARAMS* pimldp) { return ImageList_DrawIndirect(pimldp); }
  // nOverlay is a one-based overlay number, which a draw call then selects through
  // INDEXTOOVERLAYMASK.
  BOOL SetOverlayImage(int nImage, int nOverlay) { return ImageList_SetOverlayImage(m_hImageList, nImage, nOverlay); }
  // Source and destination are in the same list. ILCF_MOVE copies the source over the destination;
  // ILCF_SWAP exchanges the two.
  BOOL Copy(int iDst, int iSrc, UINT uFlags = ILCF_MOVE) {
    return ImageList_Copy(m_hImageList, iDst, m_hImageList, iSrc, uFlags);
  }

  // Drag images
  BOOL BeginDrag(int nImage, CPoint ptHotSpot) {
    // First step of a drag: BeginDrag, then DragEnter on a window, DragMove for each mouse move,
    // DragLeave and at last EndDrag. The hot spot is measured from the image's top left corner.
    return ImageList_BeginDrag(m_hImageList, nImage, ptHotSpot.x, ptHotSpot.y);
  }
  static void PASCAL EndDrag() { ImageList_EndDrag(); }
  static BOOL PASCAL DragMove(CPoint pt) { return ImageList_DragMove(pt.x, pt.y); }
  BOOL SetDragCursorImage(int nDrag, CPoint ptHotSpot) {
    return ImageList_SetDragCursorImage(m_hImageList, nDrag, ptHotSpot.x, ptHotSpot.y);
  }
  // Hide the drag image before the window beneath it is repainted and show it again after, or
  // traces of it stay on the screen.
  static BOOL PASCAL DragShowNolock(BOOL bShow) { return ImageList_DragShowNolock(bShow); }
  static CImageList* PASCAL GetDragImage(LPPOINT lpPoint, LPPOINT lpPointHotSpot) {
    return FromHandle(ImageList_GetDragImage(lpPoint, lpPointHotSpot));
  }
  // Locks updates of the window during the drag. The point, like those given to DragMove, counts
  // from the window's top left corner, not from its client area.
  static BOOL PASCAL DragEnter(CWnd* pWndLock, CPoint point) {
    return ImageList_DragEnter(AfxHwndOf(pWndLock), point.x, point.y);
  }
  static BOOL PASCAL DragLeave(CWnd* pWndLock) { return ImageList_DragLeave(AfxHwndOf(pWndLock)); }

  // Stream read/write through an archive (the image list's stream format
  // inside the archive's bytes).
  BOOL Read(CArchive* pArchive);
  BOOL Write(CArchive* pArchive);
};

// Wraps the tool tip control. A tip belongs to a tool, which is identified by a window and an id,
// so the members that change or remove one need the same pair that added it.
class FW_API CToolTipCtrl : public CWnd {
  DECLARE_DYNAMIC(CToolTipCtrl)
 public:
  CToolTipCtrl() {}
  virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
  // A tool whose text is LPSTR_TEXTCALLBACK holds no fixed string; the control asks for it with a
  // TTN_NEEDTEXT notification when it needs the text.
  BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText = LPSTR_TEXTCALLBACK, LPCRECT lpRectTool = NULL, UINT_PTR nIDTool = 0);
  BOOL AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool = NULL, UINT_PTR nIDTool = 0);
  void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
  void Activate(BOOL bActivate) { SendMessage(TTM_ACTIVATE, bActivate, 0); }
  // The control does not see mouse messages meant for other windows, so they are passed on here
  // for it to time and place its tips.
  void RelayEvent(LPMSG lpMsg) { SendMessage(TTM_RELAYEVENT, 0, (LPARAM)lpMsg); }
  void UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
  int GetToolCount() const { return (int)::SendMessage(m_hWnd, TTM_GETTOOLCOUNT, 0, 0); }
  // Setting a width also lets long tips break into several lines; -1 removes the limit. Returns
  // the previous width.
  int SetMaxTipWidth(int iWidth) { return (int)SendMessage(TTM_SETMAXTIPWIDTH, 0, iWidth); }
  // TTDT_AUTOMATIC derives all three delays from one number: 500 ms gives an initial delay of 500,
  // a display time of 5000 and a reshow delay of 100.
  void SetDelayTime(UINT nDelay) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, nDelay); }
  void Pop() { SendMessage(TTM_POP, 0, 0); }
  // Balloon tips shown on demand: a tool tip created with TTS_BALLOON holds
  // one tracking tool per window; it shows at a screen point while
  // activated and never by hovering.
  BOOL CreateBalloon(CWnd* pParentWnd) { return Create(pParentWnd, TTS_BALLOON | TTS_NOPREFIX | TTS_ALWAYSTIP); }
  BOOL AddTrackingTool(CWnd* pWnd, LPCTSTR lpszText);
  void TrackPosition(int x, int y) { SendMessage(TTM_TRACKPOSITION, 0, MAKELPARAM(x, y)); }
  void TrackActivate(BOOL bActivate, CWnd* pWnd);
  // Whether the tracking tool of the window is shown.
  BOOL IsTrackingActive(CWnd* pWnd) const;
};

// Wraps the list view control. Items are addressed by zero-based index, which shifts when items
// are inserted, deleted or sorted, so don't keep an index across such calls. The inline members
// send one LVM_ message or build on another member that does, and so need an existing window.
class FW_API CListCtrl : public CWnd {
  DECLARE_DYNAMIC(CListCtrl)
 public:
  CListCtrl() {}
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetItemCount() const { return (int)::SendMessage(m_hWnd, LVM_GETITEMCOUNT, 0, 0); }
  // In an LVS_OWNERDATA list this sets the number of virtual items; in other lists it only
  // reserves memory ahead of the inserts.
  BOOL SetItemCount(int nItems) { return (BOOL)SendMessage(LVM_SETITEMCOUNT, nItems, 0); }
  int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1, int nSubItem = -1);
  BOOL DeleteColumn(int nCol) { return (BOOL)SendMessage(LVM_DELETECOLUMN, nCol, 0); }
  int GetColumnWidth(int nCol) const { return (int)::SendMessage(m_hWnd, LVM_GETCOLUMNWIDTH, nCol, 0); }
  BOOL SetColumnWidth(int nCol, int cx) { return (BOOL)SendMessage(LVM_SETCOLUMNWIDTH, nCol, MAKELPARAM(cx, 0)); }
  int InsertItem(int nItem, LPCTSTR lpszItem);
  int InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
  // Returns the index the item really got, which can differ from the one asked for when the list
  // sorts itself.
  int InsertItem(const LVITEM* pItem) { return (int)SendMessage(LVM_INSERTITEM, 0, (LPARAM)pItem); }
  // Items after nItem move down by one, so a loop that deletes several should run from the last
  // index to the first.
  BOOL DeleteItem(int nItem) { return (BOOL)SendMessage(LVM_DELETEITEM, nItem, 0); }
  BOOL DeleteAllItems() { return (BOOL)SendMessage(LVM_DELETEALLITEMS, 0, 0); }
  BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
  CString GetItemText(int nItem, int nSubItem) const;
  BOOL SetItemData(int nItem, DWORD_PTR dwData);
  DWORD_PTR GetItemData(int nItem) const;
  BOOL GetItem(LVITEM* pItem) const { return (BOOL)::SendMessage(m_hWnd, LVM_GETITEM, 0, (LPARAM)pItem); }
  BOOL SetItem(const LVITEM* pItem) { return (BOOL)SendMessage(LVM_SETITEM, 0, (LPARAM)pItem); }
  BOOL SetItemState(int nItem, UINT nState, UINT nMask);
  UINT GetItemState(int nItem, UINT nMask) const { return (UINT)::SendMessage(m_hWnd, LVM_GETITEMSTATE, nItem, nMask); }
  // The search starts after nItem and leaves that item out; -1 starts at the top. Returns -1 when
  // nothing matches.
  int GetNextItem(int nItem, int nFlags) const {
    return (int)::SendMessage(m_hWnd, LVM_GETNEXTITEM, nItem, MAKELPARAM(nFlags, 0));
  }
  // A POSITION holds the index plus one, so that NULL can mean no selection: item 0 becomes 1, and
  // a failed search gives 1 + -1 = 0.
  POSITION GetFirstSelectedItemPosition() const { return (POSITION)(INT_PTR)(1 + GetNextItem(-1, LVIS_SELECTED)); }
  int GetNextSelectedItem(POSITION& pos) const {
    // Undoes the plus one, then looks for the next item: with pos 4 it returns 3, and if item 7 is
    // the next one selected, pos becomes 8. Pos must not be NULL, since that would return -1.
    int nOldPos = (int)(INT_PTR)pos - 1;
    pos = (POSITION)(INT_PTR)(1 + GetNextItem(nOldPos, LVIS_SELECTED));
    return nOldPos;
  }
  UINT GetSelectedCount() const { return (UINT)::SendMessage(m_hWnd, LVM_GETSELECTEDCOUNT, 0, 0); }
  int GetSelectionMark() const { return (int)::SendMessage(m_hWnd, LVM_GETSELECTIONMARK, 0, 0); }
  BOOL EnsureVisible(int nItem, BOOL bPartialOK) { return (BOOL)SendMessage(LVM_ENSUREVISIBLE, nItem, bPartialOK); }
  DWORD GetExtendedStyle() const { return (DWORD)::SendMessage(m_hWnd, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0); }
  // The zero mask in wParam makes the new value replace all extended styles; to add one, combine
  // it with GetExtendedStyle first. Returns the old styles.
  DWORD SetExtendedStyle(DWORD dwNewStyle) { return (DWORD)SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, dwNewStyle); }
  CImageList* SetImageList(CImageList* pImageList, int nImageListType);
  CImageList* GetImageList(int nImageList) const;
  BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
  int HitTest(CPoint pt, UINT* pFlags = NULL) const;
  // The compare function receives the data values of two items, not their indexes, so item data
  // must be set before sorting. dwData reaches it as the third argument.
  BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) {
    return (BOOL)SendMessage(LVM_SORTITEMS, dwData, (LPARAM)pfnCompare);
  }
  // Only marks the items for repainting; they are drawn with the next paint message.
  BOOL RedrawItems(int nFirst, int nLast) { return (BOOL)SendMessage(LVM_REDRAWITEMS, nFirst, nLast); }
  // The list needs the focus and the LVS_EDITLABELS style. The control destroys the edit window
  // when editing ends, so don't keep the pointer.
  CEdit* EditLabel(int nItem) { return (CEdit*)CWnd::FromHandle((HWND)SendMessage(LVM_EDITLABEL, nItem, 0)); }
  CWnd* GetHeaderCtrl() const { return CWnd::FromHandle((HWND)::SendMessage(m_hWnd, LVM_GETHEADER, 0, 0)); }
  int GetTopIndex() const { return (int)::SendMessage(m_hWnd, LVM_GETTOPINDEX, 0, 0); }
  // Counts only the rows that fit completely in list or report view; in the icon views it gives
  // the total number of items.
  int GetCountPerPage() const { return (int)::SendMessage(m_hWnd, LVM_GETCOUNTPERPAGE, 0, 0); }
  BOOL SetCheck(int nItem, BOOL fCheck = TRUE) {
    // Check boxes are state images, 1 for clear and 2 for ticked, held from bit 12 up: ticked is 2
    // << 12 = 0x2000. The mask keeps selection and focus unchanged.
    return SetItemState(nItem, INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1), LVIS_STATEIMAGEMASK);
  }
  BOOL GetCheck(int nItem) const { return ((GetItemState(nItem, LVIS_STATEIMAGEMASK) >> 12) - 1) != 0; }
};

// Wraps the tree view control. Items are named by HTREEITEM handles, which stay valid while
// siblings come and go but must not be used once the item is deleted.
class FW_API CTreeCtrl : public CWnd {
  DECLARE_DYNAMIC(CTreeCtrl)
 public:
  CTreeCtrl() {}
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // The control with extended styles (a client edge, for one).
  virtual BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  using CWnd::CreateEx;
  HTREEITEM InsertItem(LPCTSTR lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
  // An item with the members nMask names (TVIF_*): text, images, state and
  // item data.
  HTREEITEM InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState, UINT nStateMask,
                       LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter);
  HTREEITEM InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent = TVI_ROOT,
                       HTREEITEM hInsertAfter = TVI_LAST);
  HTREEITEM InsertItem(LPTVINSERTSTRUCT lpInsertStruct) {
    return (HTREEITEM)SendMessage(TVM_INSERTITEM, 0, (LPARAM)lpInsertStruct);
  }
  // Removes the item's whole subtree as well, so stored handles to its descendants become invalid
  // too.
  BOOL DeleteItem(HTREEITEM hItem) { return (BOOL)SendMessage(TVM_DELETEITEM, 0, (LPARAM)hItem); }
  BOOL DeleteAllItems() { return (BOOL)SendMessage(TVM_DELETEITEM, 0, (LPARAM)TVI_ROOT); }
  UINT GetCount() const { return (UINT)::SendMessage(m_hWnd, TVM_GETCOUNT, 0, 0); }
  // The relation goes in wParam and the starting item in lParam. The named getters below call this
  // with a fixed TVGN_ code, and those that ask about the whole tree pass NULL as the item. NULL
  // means there is no such item.
  HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const {
    return (HTREEITEM)::SendMessage(m_hWnd, TVM_GETNEXTITEM, nCode, (LPARAM)hItem);
  }
  HTREEITEM GetChildItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_CHILD); }
  HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXT); }
  HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUS); }
  HTREEITEM GetParentItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PARENT); }
  HTREEITEM GetRootItem() const { return GetNextItem(NULL, TVGN_ROOT); }
  HTREEITEM GetSelectedItem() const { return GetNextItem(NULL, TVGN_CARET); }
  HTREEITEM GetDropHilightItem() const { return GetNextItem(NULL, TVGN_DROPHILITE); }
  HTREEITEM GetFirstVisibleItem() const { return GetNextItem(NULL, TVGN_FIRSTVISIBLE); }
  BOOL ItemHasChildren(HTREEITEM hItem) const;
  // The code decides the effect: TVGN_CARET moves the selection and sends the selection
  // notifications, while TVGN_DROPHILITE only draws the item as a drop target. A NULL item clears
  // either one.
  BOOL Select(HTREEITEM hItem, UINT nCode) { return (BOOL)SendMessage(TVM_SELECTITEM, nCode, (LPARAM)hItem); }
  BOOL SelectItem(HTREEITEM hItem) { return Select(hItem, TVGN_CARET); }
  BOOL SelectDropTarget(HTREEITEM hItem) { return Select(hItem, TVGN_DROPHILITE); }
  // The expanding notifications are sent the first time only; after that TVIS_EXPANDEDONCE
  // suppresses them until a collapse with TVE_COLLAPSERESET.
  BOOL Expand(HTREEITEM hItem, UINT nCode) { return (BOOL)SendMessage(TVM_EXPAND, nCode, (LPARAM)hItem); }
  // Opens closed parents as well as scrolling, so it can change which branches are expanded.
  BOOL EnsureVisible(HTREEITEM hItem) { return (BOOL)SendMessage(TVM_ENSUREVISIBLE, 0, (LPARAM)hItem); }
  CString GetItemText(HTREEITEM hItem) const;
  BOOL SetItemText(HTREEITEM hItem, LPCTSTR lpszItem);
  DWORD_PTR GetItemData(HTREEITEM hItem) const;
  BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
  BOOL GetItem(TVITEM* pItem) const { return (BOOL)::SendMessage(m_hWnd, TVM_GETITEM, 0, (LPARAM)pItem); }
  BOOL SetItem(TVITEM* pItem) { return (BOOL)SendMessage(TVM_SETITEM, 0, (LPARAM)pItem); }
  BOOL GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const;
  BOOL SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage);
  UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const;
  BOOL SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask);
  BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const;
  CImageList* SetImageList(CImageList* pImageList, int nImageListType);
  CImageList* GetImageList(UINT nImageList) const;
  HTREEITEM HitTest(CPoint pt, UINT* pFlags = NULL) const;
  // Sorts by text and covers the direct children only; deeper levels keep their order.
  BOOL SortChildren(HTREEITEM hItem) { return (BOOL)SendMessage(TVM_SORTCHILDREN, 0, (LPARAM)hItem); }
  CEdit* EditLabel(HTREEITEM hItem) {
    return (CEdit*)CWnd::FromHandle((HWND)SendMessage(TVM_EDITLABEL, 0, (LPARAM)hItem));
  }
  CImageList* CreateDragImage(HTREEITEM hItem);
  UINT GetIndent() const { return (UINT)::SendMessage(m_hWnd, TVM_GETINDENT, 0, 0); }
  void SetIndent(UINT nIndent) { SendMessage(TVM_SETINDENT, nIndent, 0); }
  BOOL GetCheck(HTREEITEM hItem) const { return ((GetItemState(hItem, TVIS_STATEIMAGEMASK) >> 12) - 1) != 0; }
  BOOL SetCheck(HTREEITEM hItem, BOOL fCheck = TRUE) {
    // Uses the same state image numbers as the list control, 1 for clear and 2 for ticked, and
    // leaves the other state bits alone.
    return SetItemState(hItem, INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1), TVIS_STATEIMAGEMASK);
  }
};

// Wraps the up-down control, a pair of arrows that usually steps the value in a buddy window.
class FW_API CSpinButtonCtrl : public CWnd {
  DECLARE_DYNAMIC(CSpinButtonCtrl)
 public:
  CSpinButtonCtrl() {}
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  CWnd* SetBuddy(CWnd* pWndBuddy) {
    // The control answers with the handle of the previous buddy, so NULL can simply mean there was
    // none.
    return CWnd::FromHandle((HWND)SendMessage(UDM_SETBUDDY, (WPARAM)AfxHwndOf(pWndBuddy), 0));
  }
  CWnd* GetBuddy() const { return CWnd::FromHandle((HWND)::SendMessage(m_hWnd, UDM_GETBUDDY, 0, 0)); }
  // The message wants the upper limit in the low word, hence the swapped order. Limits are 16-bit;
  // use SetRange32 for larger ones. An upper limit below the lower one reverses the arrows.
  void SetRange(short nLower, short nUpper) { SendMessage(UDM_SETRANGE, 0, MAKELPARAM(nUpper, nLower)); }
  void SetRange32(int nLower, int nUpper) { SendMessage(UDM_SETRANGE32, nLower, nUpper); }
  // The control writes both limits straight through the addresses of the references.
  void GetRange32(int& lower, int& upper) const {
    ::SendMessage(m_hWnd, UDM_GETRANGE32, (WPARAM)&lower, (LPARAM)&upper);
  }
  int SetPos(int nPos) { return (int)SendMessage(UDM_SETPOS32, 0, nPos); }
  int GetPos() const { return (int)::SendMessage(m_hWnd, UDM_GETPOS32, 0, 0); }
  // Base 10 shows signed decimal numbers, base 16 unsigned hexadecimal ones. Returns the previous
  // base.
  int SetBase(int nBase) { return (int)SendMessage(UDM_SETBASE, nBase, 0); }
  // Each entry pairs seconds held down with a step size; the entries must be in ascending order of
  // seconds.
  BOOL SetAccel(int nAccel, UDACCEL* pAccel) { return (BOOL)SendMessage(UDM_SETACCEL, nAccel, (LPARAM)pAccel); }
};

// Wraps the trackbar control, whose position stays within a minimum and maximum.
class FW_API CSliderCtrl : public CWnd {
  DECLARE_DYNAMIC(CSliderCtrl)
 public:
  CSliderCtrl() {}
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetPos() const { return (int)::SendMessage(m_hWnd, TBM_GETPOS, 0, 0); }
  void SetPos(int nPos) { SendMessage(TBM_SETPOS, TRUE, nPos); }
  int GetRangeMin() const { return (int)::SendMessage(m_hWnd, TBM_GETRANGEMIN, 0, 0); }
  int GetRangeMax() const { return (int)::SendMessage(m_hWnd, TBM_GETRANGEMAX, 0, 0); }
  void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE) {
    // The minimum is set without a redraw, so the control repaints at most once, when the maximum
    // is in place.
    SendMessage(TBM_SETRANGEMIN, FALSE, nMin);
    SendMessage(TBM_SETRANGEMAX, bRedraw, nMax);
  }
  void SetRangeMin(int nMin, BOOL bRedraw = FALSE) { SendMessage(TBM_SETRANGEMIN, bRedraw, nMin); }
  void SetRangeMax(int nMax, BOOL bRedraw = FALSE) { SendMessage(TBM_SETRANGEMAX, bRedraw, nMax); }
  // The page size is the step for the Page keys and clicks in the channel; SetLineSize gives the
  // step for the arrow keys. Both return the old value.
  int SetPageSize(int nSize) { return (int)SendMessage(TBM_SETPAGESIZE, 0, nSize); }
  int SetLineSize(int nSize) { return (int)SendMessage(TBM_SETLINESIZE, 0, nSize); }
  // Takes effect only with TBS_AUTOTICKS: a range of 0 to 100 with a frequency of 10 marks every
  // tenth position.
  void SetTicFreq(int nFreq) { SendMessage(TBM_SETTICFREQ, nFreq, 0); }
  // The marks at the two ends of the range remain.
  void ClearTics(BOOL bRedraw = FALSE) { SendMessage(TBM_CLEARTICS, bRedraw, 0); }
  BOOL SetTic(int nTic) { return (BOOL)SendMessage(TBM_SETTIC, 0, nTic); }
};

// Wraps the tab control. It draws only the tabs and the frame; showing the page that belongs to a
// tab is the owner's work.
class FW_API CTabCtrl : public CWnd {
  DECLARE_DYNAMIC(CTabCtrl)
 public:
  CTabCtrl() {}
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetItemCount() const { return (int)::SendMessage(m_hWnd, TCM_GETITEMCOUNT, 0, 0); }
  LONG InsertItem(int nItem, LPCTSTR lpszItem);
  LONG InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
  BOOL DeleteItem(int nItem) { return (BOOL)SendMessage(TCM_DELETEITEM, nItem, 0); }
  BOOL DeleteAllItems() { return (BOOL)SendMessage(TCM_DELETEALLITEMS, 0, 0); }
  // The caller sets the mask in the structure first, as it tells the control which members to
  // fill.
  BOOL GetItem(int nItem, TCITEM* pTabCtrlItem) const {
    return (BOOL)::SendMessage(m_hWnd, TCM_GETITEM, nItem, (LPARAM)pTabCtrlItem);
  }
  BOOL SetItem(int nItem, TCITEM* pTabCtrlItem) { return (BOOL)SendMessage(TCM_SETITEM, nItem, (LPARAM)pTabCtrlItem); }
  int GetCurSel() const { return (int)::SendMessage(m_hWnd, TCM_GETCURSEL, 0, 0); }
  // Selecting from code sends no TCN_SELCHANGE, so the caller must switch the page itself. Returns
  // the previous index, or -1.
  int SetCurSel(int nItem) { return (int)SendMessage(TCM_SETCURSEL, nItem, 0); }
  int GetCurFocus() const { return (int)::SendMessage(m_hWnd, TCM_GETCURFOCUS, 0, 0); }
  // Unlike SetCurSel, this makes the control send its selection change notifications, unless it
  // has the button style, where only the focus moves.
  void SetCurFocus(int nItem) { SendMessage(TCM_SETCURFOCUS, nItem, 0); }
  BOOL GetItemRect(int nItem, LPRECT lpRect) const {
    return (BOOL)::SendMessage(m_hWnd, TCM_GETITEMRECT, nItem, (LPARAM)lpRect);
  }
  // With TRUE a display area grows to the window rectangle that holds it; with FALSE a window
  // rectangle shrinks to the area left for the page. The result replaces the input in lpRect.
  void AdjustRect(BOOL bLarger, LPRECT lpRect) { SendMessage(TCM_ADJUSTRECT, bLarger, (LPARAM)lpRect); }
  CImageList* SetImageList(CImageList* pImageList);
  int HitTest(TCHITTESTINFO* pHitTestInfo) const {
    return (int)::SendMessage(m_hWnd, TCM_HITTEST, 0, (LPARAM)pHitTestInfo);
  }
  int GetRowCount() const { return (int)::SendMessage(m_hWnd, TCM_GETROWCOUNT, 0, 0); }
};

// Wraps the progress bar. The setters for position and step return the previous value.
class FW_API CProgressCtrl : public CWnd {
  DECLARE_DYNAMIC(CProgressCtrl)
 public:
  CProgressCtrl() {}
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // Here the lower limit goes in the low word, the opposite of the spin button's message. The
  // limits are 16-bit; SetRange32 takes larger ones.
  void SetRange(short nLower, short nUpper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(nLower, nUpper)); }
  void SetRange32(int nLower, int nUpper) { SendMessage(PBM_SETRANGE32, nLower, nUpper); }
  int SetPos(int nPos) { return (int)SendMessage(PBM_SETPOS, nPos, 0); }
  int GetPos() const { return (int)::SendMessage(m_hWnd, PBM_GETPOS, 0, 0); }
  int OffsetPos(int nPos) { return (int)SendMessage(PBM_DELTAPOS, nPos, 0); }
  int SetStep(int nStep) { return (int)SendMessage(PBM_SETSTEP, nStep, 0); }
  // Advances by the amount given to SetStep and starts again from the minimum when it passes the
  // maximum, whereas OffsetPos stops at the limit.
  int StepIt() { return (int)SendMessage(PBM_STEPIT, 0, 0); }
};

// Wraps the date and time picker, which exchanges its value as a SYSTEMTIME.
class FW_API CDateTimeCtrl : public CWnd {
  DECLARE_DYNAMIC(CDateTimeCtrl)
 public:
  CDateTimeCtrl() {}
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // Check the result before using the time: GDT_VALID means pTimeDest was filled, GDT_NONE that
  // the control's check box is clear.
  DWORD GetTime(LPSYSTEMTIME pTimeDest) const {
    return (DWORD)::SendMessage(m_hWnd, DTM_GETSYSTEMTIME, 0, (LPARAM)pTimeDest);
  }
  BOOL SetTime(LPSYSTEMTIME pTimeNew = NULL) {
    // NULL means no date and clears the check box, which works only with the DTS_SHOWNONE style.
    return (BOOL)SendMessage(DTM_SETSYSTEMTIME, pTimeNew == NULL ? GDT_NONE : GDT_VALID, (LPARAM)pTimeNew);
  }
  // A NULL format brings back the default format of the control's style.
  BOOL SetFormat(LPCTSTR pstrFormat) { return (BOOL)SendMessage(DTM_SETFORMAT, 0, (LPARAM)pstrFormat); }
  BOOL SetRange(const SYSTEMTIME* pMinRange, const SYSTEMTIME* pMaxRange);
};

// Wraps the animation control, which plays silent AVI clips; a clip must be open before it can
// play or seek.
class FW_API CAnimateCtrl : public CWnd {
  DECLARE_DYNAMIC(CAnimateCtrl)
 public:
  CAnimateCtrl() {}
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // Clips come from the resource library.
  BOOL Open(LPCTSTR lpszFileName);
  BOOL Open(UINT nID);
  // A repeat count of (UINT)-1 plays without end. Frames are packed as 16-bit words, and an end
  // frame of -1 stands for the last one.
  BOOL Play(UINT nFrom, UINT nTo, UINT nRep) { return (BOOL)SendMessage(ACM_PLAY, nRep, MAKELPARAM(nFrom, nTo)); }
  BOOL Stop() { return (BOOL)SendMessage(ACM_STOP, 0, 0); }
  // Opening a null clip is how the control is told to release the current one.
  BOOL Close() { return (BOOL)SendMessage(ACM_OPEN, 0, 0); }
  // Plays once from a frame to that same frame, which leaves it on display.
  BOOL Seek(UINT nTo) { return (BOOL)SendMessage(ACM_PLAY, 1, MAKELPARAM(nTo, nTo)); }
};

// A list box with a check state for each item, kept beside the list in m_checks and matched by
// index. The handlers for adding, inserting, deleting and resetting strings exist so that this
// array can keep step with the items.
class FW_API CCheckListBox : public CListBox {
  DECLARE_DYNAMIC(CCheckListBox)
 public:
  // Starts as a plain two-state box; SetCheckStyle changes that.
  CCheckListBox() : m_nStyle(BS_AUTOCHECKBOX) {}
  // Only stores the style and asks for no repaint, so set it before the items are shown.
  void SetCheckStyle(UINT nStyle) { m_nStyle = nStyle; }
  UINT GetCheckStyle() { return m_nStyle; }
  // Check state lives in the high part of the item data's companion array.
  void SetCheck(int nIndex, int nCheck);
  int GetCheck(int nIndex);
  void Enable(int nIndex, BOOL bEnabled = TRUE);
  BOOL IsEnabled(int nIndex);
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);
  virtual void PreSubclassWindow();
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  UINT m_nStyle;
  // By that layout, 5 (binary 101) is check state 1 on a disabled item.
  CDWordArray m_checks;  // per item: bit 0-1 check state, bit 2 disabled

 protected:
  // The check states follow the items when strings are inserted, deleted
  // or the list is emptied.
  afx_msg LRESULT OnAddString(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnInsertString(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDeleteString(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnResetContent(WPARAM wParam, LPARAM lParam);

 protected:
  DECLARE_MESSAGE_MAP()
};

// Wraps the toolbar control. Members that take nID address a button by its command id, those that
// take nIndex by its zero-based position, with separators counted; CommandToIndex turns the first
// into the second.
class FW_API CToolBarCtrl : public CWnd {
  DECLARE_DYNAMIC(CToolBarCtrl)
 public:
  CToolBarCtrl() {}
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  BOOL EnableButton(int nID, BOOL bEnable = TRUE) {
    return (BOOL)SendMessage(TB_ENABLEBUTTON, nID, MAKELPARAM(bEnable, 0));
  }
  BOOL CheckButton(int nID, BOOL bCheck = TRUE) {
    return (BOOL)SendMessage(TB_CHECKBUTTON, nID, MAKELPARAM(bCheck, 0));
  }
  BOOL PressButton(int nID, BOOL bPress = TRUE) {
    return (BOOL)SendMessage(TB_PRESSBUTTON, nID, MAKELPARAM(bPress, 0));
  }
  BOOL HideButton(int nID, BOOL bHide = TRUE) { return (BOOL)SendMessage(TB_HIDEBUTTON, nID, MAKELPARAM(bHide, 0)); }
  BOOL IsButtonEnabled(int nID) const { return (BOOL)::SendMessage(m_hWnd, TB_ISBUTTONENABLED, nID, 0); }
  BOOL IsButtonChecked(int nID) const { return (BOOL)::SendMessage(m_hWnd, TB_ISBUTTONCHECKED, nID, 0); }
  BOOL IsButtonPressed(int nID) const { return (BOOL)::SendMessage(m_hWnd, TB_ISBUTTONPRESSED, nID, 0); }
  BOOL IsButtonHidden(int nID) const { return (BOOL)::SendMessage(m_hWnd, TB_ISBUTTONHIDDEN, nID, 0); }
  // Gives the TBSTATE_ flags together, or -1 when no button has the id.
  int GetState(int nID) const { return (int)::SendMessage(m_hWnd, TB_GETSTATE, nID, 0); }
  // Replaces all state flags at once, so include TBSTATE_ENABLED unless the button is to be
  // greyed.
  BOOL SetState(int nID, UINT nState) { return (BOOL)SendMessage(TB_SETSTATE, nID, MAKELPARAM(nState, 0)); }
  int GetButtonCount() const { return (int)::SendMessage(m_hWnd, TB_BUTTONCOUNT, 0, 0); }
  BOOL GetButton(int nIndex, LPTBBUTTON lpButton) const {
    return (BOOL)::SendMessage(m_hWnd, TB_GETBUTTON, nIndex, (LPARAM)lpButton);
  }
  BOOL AddButtons(int nNumButtons, LPTBBUTTON lpButtons) {
    return (BOOL)SendMessage(TB_ADDBUTTONS, nNumButtons, (LPARAM)lpButtons);
  }
  BOOL InsertButton(int nIndex, LPTBBUTTON lpButton) {
    return (BOOL)SendMessage(TB_INSERTBUTTON, nIndex, (LPARAM)lpButton);
  }
  BOOL DeleteButton(int nIndex) { return (BOOL)SendMessage(TB_DELETEBUTTON, nIndex, 0); }
  int CommandToIndex(UINT nID) const { return (int)::SendMessage(m_hWnd, TB_COMMANDTOINDEX, nID, 0); }
  BOOL GetItemRect(int nIndex, LPRECT lpRect) const {
    return (BOOL)::SendMessage(m_hWnd, TB_GETITEMRECT, nIndex, (LPARAM)lpRect);
  }
  // Must be sent before buttons are added, as the control uses the size to tell which TBBUTTON
  // layout it is given.
  void SetButtonStructSize(int nSize) { SendMessage(TB_BUTTONSTRUCTSIZE, nSize, 0); }
  BOOL SetButtonSize(CSize size) { return (BOOL)SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(size.cx, size.cy)); }
  // Has to come before the first bitmap is added.
  BOOL SetBitmapSize(CSize size) { return (BOOL)SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(size.cx, size.cy)); }
  CImageList* SetImageList(CImageList* pImageList);
  // Replaces the whole set of extended styles; combine with GetExtendedStyle to keep the ones
  // already on.
  DWORD SetExtendedStyle(DWORD dwExStyle) { return (DWORD)SendMessage(TB_SETEXTENDEDSTYLE, 0, dwExStyle); }
  DWORD GetExtendedStyle() const { return (DWORD)::SendMessage(m_hWnd, TB_GETEXTENDEDSTYLE, 0, 0); }
  // The caller fills cbSize and dwMask first; only the members named in dwMask are changed.
  BOOL SetButtonInfo(int nID, TBBUTTONINFO* ptbbi) { return (BOOL)SendMessage(TB_SETBUTTONINFO, nID, (LPARAM)ptbbi); }
  BOOL GetButtonInfo(int nID, TBBUTTONINFO* ptbbi) const {
    return (BOOL)::SendMessage(m_hWnd, TB_GETBUTTONINFO, nID, (LPARAM)ptbbi);
  }
  // Call after changing the button or bitmap size so that the bar fits itself to its parent again.
  void AutoSize() { SendMessage(TB_AUTOSIZE, 0, 0); }
  CSize GetMaxSize() const;
};

// Wraps the status bar control, whose panes are counted from zero.
class FW_API CStatusBarCtrl : public CWnd {
  DECLARE_DYNAMIC(CStatusBarCtrl)
 public:
  CStatusBarCtrl() {}
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  BOOL SetText(LPCTSTR lpszText, int nPane, int nType) {
    // Pane and drawing style share wParam: pane 1 with SBT_NOBORDERS (0x100) gives 0x101.
    return (BOOL)SendMessage(SB_SETTEXT, (nPane | nType), (LPARAM)lpszText);
  }
  CString GetText(int nPane, int* pType = NULL) const;
  // The values are the right edges of the panes, not their widths, and -1 runs to the end of the
  // bar: {100, 200, -1} makes two panes of about 100 pixels and a third with the rest.
  BOOL SetParts(int nParts, int* pWidths) { return (BOOL)SendMessage(SB_SETPARTS, nParts, (LPARAM)pWidths); }
  // Returns the number of panes in the bar, which can exceed the nParts edges copied.
  int GetParts(int nParts, int* pParts) const {
    return (int)::SendMessage(m_hWnd, SB_GETPARTS, nParts, (LPARAM)pParts);
  }
  // Simple mode shows a single pane with its own text; the normal panes keep theirs and return
  // with FALSE.
  void SetSimple(BOOL bSimple = TRUE) { SendMessage(SB_SIMPLE, bSimple, 0); }
  BOOL GetRect(int nPane, LPRECT lpRect) const {
    return (BOOL)::SendMessage(m_hWnd, SB_GETRECT, nPane, (LPARAM)lpRect);
  }
};

// The overloads differ only in the type of value, so the dialog's member picks the conversion.
FW_API void AFXAPI DDX_DateTimeCtrl(CDataExchange* pDX, int nIDC, CTime& value);
FW_API void AFXAPI DDX_DateTimeCtrl(CDataExchange* pDX, int nIDC, COleDateTime& value);
FW_API void AFXAPI DDX_DateTimeCtrl(CDataExchange* pDX, int nIDC, CString& value);
