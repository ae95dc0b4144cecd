// The dock set-up sheet: which panels the property dock offers and how the
// object dock behaves. Each page reads the dock's settings from the profile
// (sections "PropertyDock" and "ObjectDock") and the docked state from the
// main window's dock bar, and writes them back after OK.
#pragma once

#include <vector>

#include "editor/objects/image/IconButtons.h"
#include "editor/ui/DialogHelp.h"

// Control-bar ids of the two docks in the main window.
enum { DOCKSETUP_BAR_PROPERTY = 59503, DOCKSETUP_BAR_OBJECT = 59504 };

// Page 0: the property dock's six slots, its auto-arrange switch and its
// docked state.
class CPropertyDockSetup : public CPropertyPageHelp {
  DECLARE_DYNAMIC(CPropertyDockSetup)
 public:
  enum { SLOT_COUNT = 6 };
  CPropertyDockSetup();

  // The dock's settings into the page.
  void LoadFromBar();
  // The page's settings back to the dock.
  void ApplyToBar();

  BYTE m_shown[SLOT_COUNT];  // slot order: print, sheet, text, layout, colour, database
  int m_bAutoArrange;
  int m_bDocked;
  int m_nLastChecked;  // the row checked again when the user unchecks every row

  // The page of the sheet shown last, noted by both pages.
  int* m_pShownPage;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void OnOK() override;
  CImageList m_images;
  afx_msg void OnSlotChanged(NMHDR* pNMHDR, LRESULT* pResult);
  // The rows' checks into the shown copy; one row stays checked.
  void ReadChecks();
  BOOL m_bFilling;
  DECLARE_MESSAGE_MAP()
};

// Page 1: the object dock's items (order, visibility, removal of OLE
// items) or its favourites (order, renaming, deletion), its auto-arrange and
// OLE-recording switches, its docked state and its history size (0-32).
class CObjectDockSetup : public CPropertyPageHelp {
  DECLARE_DYNAMIC(CObjectDockSetup)
 public:
  enum { HISTORY_MAX = 32, MODE_OBJECTS = 0, MODE_FAVOURITES = 1 };
  CObjectDockSetup();

  void LoadFromDock();
  void ApplyToDock();

  CListCtrl m_list;
  CIconButtonArray m_moveButtons;
  CString m_strFavouritesFolder;
  // The favourites as the page holds them: names with ".lbp", thumbnail and
  // source index per row; the dock's names when the page was opened.
  std::vector<CString> m_favNames, m_origFavourites;
  std::vector<int> m_thumbIndex, m_sourceIndex;
  std::vector<BYTE> m_available;  // per item; 0 once removed on the page
  int m_bOleRecording;
  int m_nHistoryLimit;
  int m_bAutoArrange;
  int m_bDocked;
  int m_nListMode;
  int m_bF2Allowed;
  // The favourites were edited in favourites mode and saved into the lists.
  int m_bFavouritesEdited;

  int* m_pShownPage;

  // The page's operations, as its buttons and the list call them.
  void MoveSelected(int nStep);
  void RemoveSelected();
  void SetListMode(int nMode);
  void UpdateButtons();
  // The end of a favourite's name edit; FALSE when refused.
  BOOL EndLabelEdit(int nRow, LPCSTR pszText);
  int SelectedRow() const;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void OnOK() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void FillObjects();
  void FillFavourites();
  // The object rows into the dock's set-up arrays; the favourite rows into
  // the page's lists.
  void SaveObjectRows();
  void SaveFavouriteRows();
  void ApplyFavouriteChanges();
  afx_msg void OnHistoryKillFocus();
  afx_msg void OnUp() { MoveSelected(-1); }
  afx_msg void OnDown() { MoveSelected(1); }
  afx_msg void OnRename();
  afx_msg void OnRemove() { RemoveSelected(); }
  afx_msg void OnTrim();
  afx_msg void OnModeChange();
  afx_msg void OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()
};

// Helpers both pages use: the main window's bar of that id (or null), its
// docked state (a missing bar counts as docked), docking or floating it;
// the second line of a "tip\nname" string; a list row's check.
CControlBar* DockSetupFindBar(UINT nBarId);
int DockSetupIsDocked(UINT nBarId);
void DockSetupSetDocked(UINT nBarId, int bDocked);
CString DockSetupSecondLine(UINT nId);
BOOL DockSetupRowCheck(HWND hList, int nRow);
void DockSetupSetRowCheck(HWND hList, int nRow, BOOL bCheck);

// Runs the sheet (caption 1332) opened at nStartPage (0 property dock,
// 1 object dock); after OK the property-dock page's apply, the object-dock
// page's apply and the object dock's refresh of its current tab. Answers
// the page shown when the sheet closed.
int RunDockSetupSheet(CWnd* pParent, int nStartPage);
