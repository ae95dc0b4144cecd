// The object dock (control-bar id 59504, dialog template 440): the bar from
// which new objects, new OLE objects of classes used before and the objects
// of favourite and recent layout-parts files go onto the label by a click or
// a drag. Three tabs over one list: Objects, Favourites, History. Settings
// in the profile section "ObjectDock". The bar's items, settings, tabs and
// layout are here; the file tabs in ObjectDockTabs.cpp, the OLE items in
// ObjectDockOle.cpp, the list's interaction in ObjectDockList.cpp.
#pragma once

#include <memory>
#include <vector>

#include "editor/panels/DockBarBase.h"
#include "editor/panels/ObjectDockFiles.h"
#include "editor/panels/ObjectDockList.h"
#include "editor/panels/ObjectDockModel.h"

// Messages to the object dock: from the document 0x470 (after a command:
// taken and ignored, no behaviour of the dock hangs on it) and 0x472 (1138,
// auto arrange: wParam 1 docks at the right edge, 0 at the bottom); from the
// main window 1137 (0x471, idle: the active document may have changed).
enum {
  WM_WX_OBJECTDOCK_FIRST = 0x470,
  WM_WX_OBJECTDOCK_RELOAD = 0x470,
  WM_WX_OBJECTDOCK_REFRESH = 0x471,
  WM_WX_OBJECTDOCK_ARRANGE = 0x472,
  WM_WX_OBJECTDOCK_LAST = 0x472
};

class CObjectDockTabCtrl : public CTabCtrl {
 public:
  virtual ~CObjectDockTabCtrl() {}
};

class CObjectDockBar : public CWxDockBarBase {
  DECLARE_DYNAMIC(CObjectDockBar)
 public:
  CObjectDockBar();
  virtual ~CObjectDockBar();

  static UINT GetTemplateId();
  // Window text from string 1441.
  void SetCaption();
  // Runs once start-up is complete: items, pictures, settings, tabs.
  BOOL Initialize();
  // After a sheet or printer change: availability again when the sheet's
  // stamp state changed, then the current tab.
  void OnSheetKindChanged();
  void RefreshSheetKind() { OnSheetKindChanged(); }

  void LoadSettings();
  void SaveSettings();
  void SelectTab(int nTab);
  void RefreshCurrentTab();
  // The set-up page's new order, visibility and removals.
  void ApplySetup();
  CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // Part 0 or 1 of the item's command string; FALSE for OLE items.
  BOOL GetItemName(int nItem, int nPart, CString& strOut) const;
  // The item's display name: its command string's name, or its class name.
  CString GetDisplayName(int nItem) const;

  // Items and availability.
  void UpdateAvailability();
  int AddItem(const CLSID& clsid, BOOL bNew, int nImage);
  void RemoveItem(int nRow);
  int GetItemCount() const { return (int)m_items.size(); }
  const DOCK_ITEM* GetItem(int nItem) const {
    return nItem >= 0 && nItem < GetItemCount() ? m_items[nItem].get() : NULL;
  }

  // File tabs (ObjectDockTabs.cpp).
  CString FolderOfTab(int nTab) const;
  void LoadFavourites();
  void LoadHistory();
  void SyncFileList(int nTab);
  void ReloadFileList(int nTab);
  void TrimHistory(BOOL bAll);
  void DeleteSelectedFiles();
  void BeginRename();
  // The end of a favourite's name edit; FALSE when it was refused.
  BOOL OnEndLabelEdit(int nRow, LPCSTR pszText);
  void FillObjectsTab();
  void FillFavouritesTab();
  void FillHistoryTab();
  // A thumbnail of the tab's entry (caller deletes it).
  HBITMAP MakeThumbnail(int nTab, LPCSTR pszFolder, LPCSTR pszName, BOOL bLarge);
  // Adds a large and a small thumbnail of the entry to the tab's lists.
  void AddThumbnails(int nTab, LPCSTR pszName);
  void RebuildFavouriteImages();
  // The entry's full path (file tabs).
  CString PathOfRow(int nRow) const;
  // History entries shown (the list up to the history limit).
  int ShownHistoryCount() const;

  // OLE class items (ObjectDockOle.cpp): the dock's answer to a new OLE
  // object the user made through the Insert Object dialog.
  int AddOleClass(const CLSID& clsid);

  CObjectDockList m_list;
  CObjectDockTabCtrl m_tab;
  CImageList m_tabImages;
  int m_bOleRecording;
  int m_bAutoArrange;
  std::vector<BYTE> m_setupVisible;
  std::vector<int> m_setupOrder, m_appliedOrder;
  std::vector<int> m_itemsToRemove;
  CString m_strFavouritesFolder, m_strHistoryFolder;
  int m_bEnabled;
  CImageList m_objectsLarge, m_objectsSmall;
  CImageList m_favouritesLarge, m_favouritesSmall;
  CImageList m_historyLarge, m_historySmall;
  std::vector<std::unique_ptr<DOCK_ITEM>> m_items;
  CDockArrangement m_arrangement;
  int m_nCurrentTab;
  int m_nDirection;  // 0 docked horizontally, 1 vertically, 2 floating
  int m_bKeysActive;
  int m_nHistoryLimit;
  int m_bClickInserts;
  HICON m_hFavouriteLarge, m_hFavouriteSmall, m_hHistoryLarge, m_hHistorySmall;
  RECT m_rcFloat;
  int m_nLastDockedHeight;
  int m_bRearrangePending;
  DOCK_FILE_LIST m_favourites, m_history;
  int m_bFavouritesToLoad, m_bHistoryToLoad;
  int m_bDragging;
  int m_bStampKnown;
  int m_bLastStamp;
  int m_bInitialized;
  // How often the 0x470 notice came (it carries no behaviour).
  int m_nReloadNotices;

 protected:
  void BuildTabs();
  void SetListColors();
  void SetReportColumns(int nSecondPart);
  // What filling any tab begins and ends with: caption, emptied list, the
  // tab's pictures, colours and columns; the view style and selection mode.
  void BeginFill(int nTab);
  void EndFill(BOOL bSingleSelection);
  void LayoutChildren(const CRect& rcList, BOOL bArrangeTop);
  CFrameWnd* DockFrame() const;
  int NeighbourWidthInRow() const;
  void OnDocumentChanged();
  void OnAutoArrange(BOOL bRight);
  void EnableControls(BOOL bEnable);
  void LoadOleItems(int nStoredCount);
  CImageList* LargeImagesOf(int nTab);
  CImageList* SmallImagesOf(int nTab);
  LRESULT OnNotifyFromChild(NMHDR* pHdr);
  LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// The main window's object dock, null without one.
CObjectDockBar* GetObjectDockBar();
// The view's answer after a new OLE object was made through the Insert
// Object dialog: -1 without a dock or for a class already there, 0 while OLE
// recording is off, else the new row.
int AddOleClassToDock(const CLSID& clsid);
