// The object dock's list control (control 2310 of template 440): inserting
// the selected entries into the label by click, Return or drag, reordering
// them by dragging, hover and status texts, the context menu (submenu 2 of
// menu 205) and its commands. The OLE class lookups of the dock's OLE items
// are here too (ObjectDockOle.cpp).
#pragma once

#include "platform/framework/include/afxcmn.h"

class CObjectDockBar;
class CWeView;

class CObjectDockList : public CListCtrl {
  DECLARE_DYNAMIC(CObjectDockList)
 public:
  CObjectDockList();
  virtual ~CObjectDockList();

  // Inserts every selected row into the active view (at the view's client
  // point when one is given), deselects it and activates the view.
  void InsertSelected(const POINT* pClientPoint);
  // The list view style (0 icons, 1 report, 2 small icons, 3 list) of a
  // view-style command 35201-35204 and back.
  static int StyleOfCommand(UINT nCommand);
  static UINT CommandOfStyle(int nStyle);
  // The list's window style bits for the current view-style command.
  DWORD ViewStyleBits() const;
  // The hover feedback of the point (list client coordinates).
  void UpdateHover(CPoint point);

  // OLE classes: the class key's default value, "None" when unreadable; its
  // icon (DefaultIcon "file,index", else the program id's
  // protocol\StdFileEditing\server file's first icon), the generic icon
  // when there is none. The caller owns an icon that is not the generic one.
  static CString GetOleClassName(LPCSTR pszClassId);
  HICON GetOleClassIcon(LPCSTR pszClassId, BOOL bLarge);
  // The file and icon index the class's icon comes from; FALSE for the
  // generic icon.
  static BOOL GetOleClassIconSource(LPCSTR pszClassId, CString& strFile, int& nIndex);
  BOOL LoadOleItem(LPCSTR pszClassId, int n);
  int AddOleItem(LPCSTR pszClassId);

  // The active label view of the main window, null without one.
  static CWeView* GetActiveLabelView();

  UINT m_nViewCommand;  // 35201-35204
  int m_nViewStyle;
  CImageList* m_pDragImage;
  CPoint m_ptDragOffset;
  int m_nDragSource, m_nDragTarget;
  BOOL m_bDragStarted;
  HICON m_hOleIconSmall, m_hOleIconLarge;
  int m_nLastHoverRow;
  BOOL m_bStatusShown;
  // The status-bar text last shown (tests read it).
  CString m_strLastStatus;

  CObjectDockBar* Bar() const;
  // Which row the context menu was opened over (-1 none).
  int m_nMenuRow;
  // Fills the menu as it is shown: greying, removals, the view style's mark.
  void PrepareMenu(CMenu* pMenu, int nRowUnderCursor);
  // Moves a row of the current tab from nFrom to nTo (Objects and
  // Favourites tabs).
  void MoveRow(int nFrom, int nTo);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnBeginDrag(NMLISTVIEW* pItem);
  void OnDragMove(CPoint ptScreen);
  void OnDragEnd(CPoint ptScreen);
  void OnClickRow();
  void OnContextMenu(CPoint ptScreen);
  void ShowStatus(const CString& str);
  // The label view under the screen point, null when none.
  CWeView* ViewAt(CPoint ptScreen) const;
  void SetViewCommand(UINT nCommand);
};
