// CContMgrView: the contents list, the upper right pane of the library
// program's main window. It lists the items of the folder selected in the
// folder tree in one of five display styles, sorts them by any column and
// feeds the preview pane with the selected item.
#pragma once

#include <deque>
#include <vector>

#include "library/transfer/TransferDriver.h"
#include "library/ui/LibAccess.h"
#include "platform/framework/include/afxcview.h"
#include "platform/framework/include/afxole.h"
#include "platform/framework/include/framework.h"

class CContentsDB;
class CContMgrDoc;
class CFolderView;
struct CFolderNode;

// The record behind one entry of the contents list.
struct CONTENTS_ITEM {
  PD3_HEADER header;      // for a file stored in a printer; zero otherwise
  CString strFolderPath;  // internal path of the folder the item was listed from
  CString strShownName;   // "-" for a file stored in a printer
  CString strFilePath;    // for a file stored in a printer: the printer's name
  CString strUrl;
  CString strKeyword;
  CString strTitle;
  CString strSizeText;  // "%dKB"
  CString strTypeText;
  CString strDateText;
  CString strKeyText;
  double dDate;  // OLE date of the date text, 0 when none
  CString strPrintedText;
  int nIndexKey;
  UINT nKeyNumber;
  UINT nSizeValue;  // bytes; kilobytes for a file stored in a printer
  int nFolderKey;

  CONTENTS_ITEM() { Reset(); }
  void Reset();
};

// Display styles (menu commands 20010 + style).
enum CONTENTS_STYLE : WORD {
  CONTENTS_STYLE_THUMBNAILS = 0,
  CONTENTS_STYLE_LARGE_ICONS = 1,
  CONTENTS_STYLE_SMALL_ICONS = 2,
  CONTENTS_STYLE_LIST = 3,
  CONTENTS_STYLE_DETAILS = 4,
};

class CContMgrView : public CListView {
  DECLARE_DYNCREATE(CContMgrView)

 public:
  enum { WIDTH_SLOTS = 11, THUMBNAIL_SIZE = 96 };

  CContMgrView();
  ~CContMgrView() override;

  // Listing and display
  BOOL RefreshList(int nSelect, BOOL bSaveWidths, BOOL bResetSort);
  void ShowThumbnails(BOOL bSaveWidths) { ShowStyle(CONTENTS_STYLE_THUMBNAILS, bSaveWidths); }
  void ShowLargeIcons(BOOL bSaveWidths) { ShowStyle(CONTENTS_STYLE_LARGE_ICONS, bSaveWidths); }
  void ShowSmallIcons(BOOL bSaveWidths) { ShowStyle(CONTENTS_STYLE_SMALL_ICONS, bSaveWidths); }
  void ShowList(BOOL bSaveWidths) { ShowStyle(CONTENTS_STYLE_LIST, bSaveWidths); }
  void ShowDetails(BOOL bSaveWidths) { ShowStyle(CONTENTS_STYLE_DETAILS, bSaveWidths); }
  void ShowStyle(WORD wStyle, BOOL bSaveWidths);
  WORD GetDisplayStyle() const { return m_wStyle; }
  void FillList();
  void SetupColumns();
  void SaveColumnWidths();
  int GetColumnWidthSlot(int nSlot) const { return nSlot >= 0 && nSlot < WIDTH_SLOTS ? m_widths[nSlot] : 0; }
  void SortItems(int nColumn, short nDirection, BOOL bFlag);
  int GetSortColumn() const { return m_nSortColumn; }
  short GetSortDirection() const { return m_nSortDirection; }
  void SetSort(int nColumn, short nDirection) {
    m_nSortColumn = nColumn;
    m_nSortDirection = nDirection;
  }

  // Records and item texts
  const CONTENTS_ITEM* GetItemRecord(int nItem) const;
  CString GetItemName(int nItem) const;
  CString GetItemPath(int nItem) const;
  CString GetItemSizeText(int nItem) const;
  CString GetItemTypeText(int nItem) const;
  CString GetItemDateText(int nItem) const;
  CString GetItemKeyText(int nItem) const;
  static CString GetItemFieldText(const CONTENTS_ITEM& item, int nTitleIndex);
  int GetItemCount() const;

  // Current item
  int GetCurrentIndex() const { return m_nCurrent; }
  CString GetCurrentName() const { return m_strCurrentName; }
  CString GetCurrentTitle() const { return m_strCurrentTitle; }
  CString GetCurrentPath() const { return m_strCurrentPath; }
  int GetCurrentIndexKey() const { return m_nCurrentIndexKey; }
  // The current item's storage key as a number (0: none).
  int GetCurrentKeyNumber() const;
  // The item's property sheet (command 20032): exactly one selected item.
  afx_msg void OnProperties();
  afx_msg void OnUpdateProperties(CCmdUI* pCmdUI);

  // Commands on the selected items (ContMgrCommands.cpp).
  afx_msg void OnRename();
  afx_msg void OnUpdateRename(CCmdUI* pCmdUI);
  afx_msg void OnDelete();
  afx_msg void OnUpdateDelete(CCmdUI* pCmdUI);
  afx_msg void OnSelectAll();
  afx_msg void OnUpdateSelectAll(CCmdUI* pCmdUI);
  afx_msg void OnAssignKey(UINT nID);
  afx_msg void OnUpdateAssignKey(CCmdUI* pCmdUI);
  afx_msg void OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
  // Deletes the selected items: to the recycle bin, for good from the bin
  // and the printer folders (after a question), from the printer.
  void DeleteSelected();
  BOOL HasLink() const { return m_bLink; }
  BOOL IsLabelEditing() const { return m_bLabelEditing; }
  void OnUpdateOpenLink(CCmdUI* pCmdUI);

  // Tests of the folder selected in the tree
  BOOL IsPrinterFolderSelected() const;
  BOOL IsTransferRootSelected() const;
  BOOL IsPcFolderSelected() const;
  BOOL IsConfigFolderSelected() const;
  BOOL IsBackupFolderSelected() const;
  int GetFilterIndex() const;

  // Preview and selection
  void ShowItemInPreview(int nItem);
  void ClearPreview();
  void SelectItemByPath(const CString& strPath);
  void SelectHandedOverFile();
  void ClearHandOverMark() { m_bHandOverDone = FALSE; }
  void EnsureLastSelectedVisible();

  // Clipboard mode of the copy and cut commands (read by the tree's paste).
  BOOL m_bClipboardCopy = FALSE;

  // Copy and cut, the context menu and drag and drop (ContMgrClipboard.cpp).
  afx_msg void OnEditCopy();
  afx_msg void OnEditCut();
  afx_msg void OnUpdateEditCopyCut(CCmdUI* pCmdUI);
  // Puts the selected items' entries on the clipboard as a reference
  // block; FALSE when nothing is selected or the clipboard was not set.
  BOOL PutSelectionOnClipboard(BOOL bCopy);
  // Gives the items of the last cut their former cut state back.
  void ClearCutMarks();
  // The entries (and paths and indexes) of the selected items, top down.
  int CollectSelectedEntries(CStringList& entries, CStringList* pPaths, std::vector<int>* pIndexes) const;
  void ShowContextMenu(int x, int y);
  // Removes what the selected folder and item do not offer from menu 140.
  void PrepareContextMenu(CMenu* pPopup);
  // The drag image of the items: the first one's with the following ones
  // merged in (up to 32; in the thumbnail style the 2nd to 4th, stepped).
  CImageList* MakeDragImage(const std::vector<int>& indexes, CPoint& first, int& nMerged);
  // The data a drag of items offers: the entries as a file-drop block under
  // "DvContentsFile", the paths as one under "DvContentsExport" (a block
  // without memory is left out).
  COleDataSource* MakeDragSource(const CStringList& entries, const CStringList& paths);
  // Selects the first item of each path and shows the last one.
  void SelectPaths(const CStringList& paths);
  DROPEFFECT DecideDropEffect(COleDataObject* pData);
  DROPEFFECT OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  DROPEFFECT OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  void OnDragLeave() override;
  BOOL OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;
  // Tracks the context menu; tests put a recorder here.
  static BOOL (*s_pfnTrackMenu)(CMenu* pPopup, int x, int y, CWnd* pOwner);

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnDblClk(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnNothing(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult);
  // Delete, F2 and Alt+Enter on the list.
  afx_msg void OnListKeyDown(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnRClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  void LoadSystemImageLists();
  void FillFolderItems();
  void FillTransferItems();
  // The rows of the folder selected in the tree; bTransfer: a printer's
  // folder (titles and storage keys shown).
  void FillFolderRows(BOOL bTransfer);
  void FillFilteredItems(int nFilter);
  void FillFindResults();
  void FillPrinterFiles(const CString& strPrinter);
  // Shared steps of the listings.
  void BeginListing();
  BOOL ReadRowTexts(CContentsDB& db, CONTENTS_ITEM& item, BOOL bFolderKey);
  static BOOL FileExists(const CString& strPath);
  static void FillFileTexts(CContentsDB& db, CONTENTS_ITEM& item);
  CContMgrDoc* Doc() const;
  BOOL PassesPrinterFilter(const CONTENTS_ITEM& item) const;
  int ImageOf(CONTENTS_ITEM& item, CDC* pDC);
  void InsertRecord(const CONTENTS_ITEM& item, const CString& strText, int nImage, BOOL bTransferLayout);
  // Lists a library file with its picture (files without one are left out
  // of the thumbnail view).
  void ListFileItem(CONTENTS_ITEM& item, const CString& strText, CDC* pDC, BOOL bTransferLayout);
  int ProgramIconFor(const CString& strPath, BOOL bLarge) const;
  BOOL UsesTransferLayout() const;
  CFolderNode* SelectedNode() const;
  static int CALLBACK CompareItems(LPARAM lParam1, LPARAM lParam2, LPARAM lSort);
  int GetKeyOrder(const CONTENTS_ITEM& item) const;
  void ReadWidths();
  void WriteWidths();

  int m_nLastByPath = -1;
  short m_nSortDirection = 0;
  int m_nSortColumn = -1;
  // The records of the current listing; an item's data is its record's
  // position here.
  std::deque<CONTENTS_ITEM> m_items;
  WORD m_wStyle = CONTENTS_STYLE_THUMBNAILS;
  BOOL m_bReady = FALSE;
  int m_widths[WIDTH_SLOTS];
  BOOL m_bLink = FALSE;
  UINT m_nCutState = 0;
  CList<int, int> m_cutList{10};
  int m_nCurrent = -1;
  CString m_strCurrentName, m_strCurrentTitle, m_strCurrentPath;
  int m_nCurrentIndexKey = 0;
  COleDropTarget m_dropTarget;
  CImageList m_smallSystem, m_largeSystem, m_thumbnails;
  int m_nSmallIcons[3] = {-1, -1, -1};  // template, message list, printer data
  int m_nLargeIcons[3] = {-1, -1, -1};
  BOOL m_bLabelEditing = FALSE;
  BOOL m_bHandOverDone = FALSE;
  CString m_strEmptyCell;
};
