// CFolderView: the folder tree, the left pane of the library program's main
// window. Every item carries the address of a CFolderNode of the contents
// document as its item data; the tree mirrors the document's folder model
// and never owns folder data.
#pragma once

#include <vector>

#include "library/data/ContMgrDoc.h"
#include "library/printer/PrinterInfo.h"
#include "library/ui/LibAccess.h"
#include "library/ui/TreeItemRef.h"
#include "platform/framework/include/afxcview.h"
#include "platform/framework/include/afxole.h"
#include "platform/framework/include/framework.h"

// Images of the tree's image list (bitmap 168) and of the properties dialog
// (bitmap 169, same positions).
enum FOLDER_IMAGE {
  FOLDER_IMAGE_LIBRARY = 0,
  FOLDER_IMAGE_TRANSFER_ROOT = 1,
  FOLDER_IMAGE_DELETED = 2,
  FOLDER_IMAGE_FOLDER = 3,
  FOLDER_IMAGE_UNCLASSIFIED = 4,
  FOLDER_IMAGE_CONFIG = 5,
  FOLDER_IMAGE_BACKUP = 6,
  FOLDER_IMAGE_FIND = 7,
  FOLDER_IMAGE_PRINTER = 8,
  FOLDER_IMAGE_PC = 9,
  FOLDER_IMAGE_LBL = 11,
  FOLDER_IMAGE_CSV = 12,
  FOLDER_IMAGE_BMP = 13,
  FOLDER_IMAGE_FILTER = 15,
};

class CFolderView : public CTreeView {
  DECLARE_DYNCREATE(CFolderView)

 public:
  enum { MAX_PRINTERS = CContMgrDoc::MAX_PRINTER_SLOTS };

  CFolderView();
  ~CFolderView() override;

  CContMgrDoc* GetDocument() const;

  // Folders and items
  CFolderNode* GetCurrentFolder() const;
  CFolderNode* GetContextFolder() const;
  void SetCurrentFolderData(CFolderNode* pNode);
  CString GetItemFolderName(HTREEITEM hItem) const;
  void SelectSearchResults();
  CFolderNode* GetItemNode(const CTreeItemRef& item) const;
  CTreeItemRef GetCurrentItem() const { return m_current; }
  CTreeItemRef GetContextItem() const { return m_context; }
  CTreeItemRef GetUnclassifiedItem() const { return m_unclassified; }
  CTreeItemRef GetLibraryRootItem() const { return m_libraryRoot; }
  CTreeItemRef GetDeletedItem() const { return m_deleted; }
  CTreeItemRef GetFindItem() const { return m_find; }
  CTreeItemRef GetFilterRootItem() const { return m_filterRoot; }
  CTreeItemRef GetTransferRootItem() const { return m_transferRoot; }
  CTreeItemRef GetPcItem(int nSlot) const;
  // Makes an item current (without selecting it) and selects the current item.
  void SetCurrentItem(const CTreeItemRef& item) { m_current = item; }
  void SelectCurrentItem();

  // Paths and names
  CString GetCurrentFolderPath(BOOL bForSearchRow) const;
  CString GetCurrentFolderDisplayPath(BOOL bForSearchRow) const;
  static CString GetDisplayName(const CString& strName);
  static CString GetDisplayPath(const CString& strPath);
  CTreeItemRef FindTopItem(const CString& strPath) const;
  CTreeItemRef FindItemByPath(const CString& strPath) const;
  void SelectFolderByPath(const CString& strPath);

  // Building and refreshing
  int RefreshTree(BOOL bRebuild);
  int BuildTree();
  int UpdatePrinterItems(CFolderNode* pPrinterNode, const std::vector<CPrinterInfo*>& printers);
  int ApplyHandOver();
  void ClearHandOverMark() { m_bHandOverApplied = FALSE; }
  BOOL IsRefreshing() const { return m_bRefreshing != 0; }
  int GetPrinterItemCount() const { return m_nPrinterItems; }
  BOOL IsPrinterShown(int nSlot) const { return nSlot >= 0 && nSlot < MAX_PRINTERS && m_printerShown[nSlot]; }

  // States of the folder commands for a command id (a context menu id looks
  // at the context item, any other at the current item): 1 enabled, 0
  // disabled, -1 left as it is (an item without a node).
  int GetNewFolderState(UINT nID) const;
  int GetDeleteFolderState(UINT nID) const;
  int GetRenameState(UINT nID) const;
  // The main frame's update handlers of the folder commands.
  void OnUpdateNewFolder(CCmdUI* pCmdUI);
  void OnUpdateDeleteFolder(CCmdUI* pCmdUI);
  void OnUpdateRename(CCmdUI* pCmdUI);
  void OnUpdatePaste(CCmdUI* pCmdUI);
  afx_msg void OnUpdateProperties(CCmdUI* pCmdUI);

  // Editing (FolderViewEdit.cpp). bContext: the context item, else the
  // current one.
  void BeginRename(BOOL bContext);
  CTreeItemRef NewFolder(BOOL bContext);
  void DeleteFolder(BOOL bContext);
  // Empties the recycle bin (the caller asked first) and says so.
  void EmptyRecycleBin();
  // Inserts the item of a node (after the unclassified item under the
  // library root, else last under the parent), selects it and may start
  // its label edit.
  CTreeItemRef InsertFolderItem(CFolderNode* pNode, const CTreeItemRef& parent, BOOL bStartEdit);
  BOOL CanPaste();
  // Pastes the clipboard into the current folder: the list's cut or copied
  // items, or foreign data through the document's import. The number of
  // items pasted.
  int PasteToFolder();
  BOOL IsLabelEditing() const { return m_bLabelEditing; }
  // Ends an in-place edit without taking its text.
  void CancelLabelEdit();
  static BOOL IsReservedFolderName(const CString& strName);

  // Drag and drop (FolderViewDrop.cpp).
  enum { DROP_REFUSE = 0, DROP_MOVE = 1, DROP_COPY = 2 };
  // Whether files may be dropped from a source folder onto a target: the
  // proposed decision, or another one by the folders' kinds.
  int CheckFileDrop(int nProposed, CFolderNode* pSource, CFolderNode* pTarget, const CStringArray& files);
  // Moves or copies the dragged list items onto a folder item; FALSE when
  // nothing was done or an entry stopped the drop.
  BOOL DropContents(COleDataObject* pData, const CTreeItemRef& target, BOOL bCtrl);
  DROPEFFECT OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  DROPEFFECT OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  void OnDragLeave() override;
  BOOL OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;

  // Creates a folder named by the moment under the transfer printer's backup
  // folder and makes it current; FALSE when none could be made. It comes
  // with the receive command (FolderViewBackup.cpp).
  BOOL NewBackupFolder(const COleDateTime& dateTime);

  // The context menu of the item at a point in screen coordinates: submenu 0
  // of menu 141 with the entries of that item's node (PrepareContextMenu),
  // tracked with the right button; the current item is restored afterwards.
  void ShowContextMenu(CPoint point);
  // Removes the entries the node does not offer from the context menu.
  void PrepareContextMenu(CMenu* pPopup, CFolderNode* pNode);
  // The image index the properties dialog shows for a node.
  int GetPropertiesImage(CFolderNode* pNode) const;
  // Runs the properties dialog for an item (20032: current, 20094: context).
  void ShowProperties(const CTreeItemRef& item, BOOL bContext);

  // Tracks a context menu; tests put a recorder here.
  static BOOL (*s_pfnTrackMenu)(CMenu* pPopup, int x, int y, CWnd* pOwner);

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnNothing(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnRClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnProperties();
  afx_msg void OnContextProperties();
  afx_msg void OnNewFolderCommand();
  afx_msg void OnNewContextFolderCommand();
  afx_msg void OnDeleteFolderCommand();
  afx_msg void OnDeleteContextFolderCommand();
  afx_msg void OnRenameCommand();
  afx_msg void OnRenameContextCommand();
  afx_msg void OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  void AddChildItems(const CTreeItemRef& item, CFolderNode* pNode);
  void UpdateFilterFolders();
  // The filter folder and its three filters under the library root, after
  // hAfter.
  void InsertFilterFolders(HTREEITEM hAfter);
  int UpdateTransferFolders();
  int InsertPrinterFolders(int nSlot);
  void ClearPrinterSlot(int nSlot);
  BOOL IsPrinterWanted(int nSlot) const;
  CContMgrDoc* Doc() const;
  BOOL IsFixedPrinterFolder(CFolderNode* pNode) const;
  void UpdateSortMenuEntry();
  // The item whose data is the node (empty when none); the node is not
  // read, so any value may be asked for.
  CTreeItemRef FindItemByData(DWORD_PTR dwData, const CTreeItemRef& from) const;
  CTreeItemRef Ref(HTREEITEM hItem) const { return CTreeItemRef(hItem, &GetTreeCtrl()); }
  void ResetItemRefs();
  // The item the update handlers look at for a command id.
  CTreeItemRef ItemForCommand(UINT nID) const;
  BOOL IsLibraryOpen() const;
  BOOL IsInRecycleBin(CFolderNode* pNode) const;
  BOOL IsFilterNode(CFolderNode* pNode) const;
  BOOL IsRenamable(CFolderNode* pNode) const;
  BOOL IsPasteRefusedFor(CFolderNode* pTarget) const;
  BOOL CanPasteEntry(const CString& strEntry, CFolderNode* pTarget);
  // Targets no drop of contents goes to: PC and backup folders, the
  // library root, search results, filters, the Transfer Manager root and
  // the printer folder.
  BOOL IsFixedDropTarget(CFolderNode* pTarget) const;
  DROPEFFECT DecideTreeDrop(COleDataObject* pData, DWORD dwKeyState, CPoint point, BOOL bEnter);
  void SetDropHighlight(HTREEITEM hItem);
  // Selects an item as the user would (the list follows), also when it is
  // selected already.
  void ShowFolderItem(const CTreeItemRef& item);
  // Deletes the library rows of a file outside the recycle bin.
  void RemoveLibraryRows(const CString& strFile);

  COleDropTarget m_dropTarget;
  volatile LONG m_bRefreshing = 0;
  BOOL m_bHandOverApplied = FALSE;
  CString m_strSortMenuText;
  HTREEITEM m_hDropHilite = NULL;
  CTreeItemRef m_deleted, m_unclassified, m_libraryRoot, m_find, m_current, m_context, m_savedCurrent;
  CImageList m_images;
  CTreeItemRef m_filterRoot, m_lblFilter, m_csvFilter, m_bmpFilter, m_transferRoot;
  CTreeItemRef m_pcItems[MAX_PRINTERS];
  CTreeItemRef m_lastPrinterItem;
  CTreeItemRef m_configItems[MAX_PRINTERS];
  CTreeItemRef m_backupItems[MAX_PRINTERS];
  BOOL m_bFilterShown = FALSE;
  BOOL m_bTransferShown = FALSE;
  BOOL m_printerShown[MAX_PRINTERS] = {};
  int m_nPrinterItems = 0;
  BOOL m_bLabelEditing = FALSE;
  // The printer items inserted last (kept instead of stepping back over
  // siblings, which could reach other items).
  std::vector<HTREEITEM> m_printerItems;
  // Set while the tree itself builds or prunes items: the selection changes
  // the control reports meanwhile are not the user's.
  int m_nQuiet = 0;
};
