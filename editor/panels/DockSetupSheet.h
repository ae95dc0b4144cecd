// The dock set-up sheet: which panels the property dock offers and how the
// object dock behaves. Each page reads the dock's settings from the profile
// (sections "PropertyDock" and "ObjectDock") and the docked state from the
// main window's dock bar, and writes them back after OK.
#pragma once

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
  afx_msg void OnSlotChanged(NMHDR* pNMHDR, LRESULT* pResult);
  // The rows' checks into the shown copy; one row stays checked.
  void ReadChecks();
  BOOL m_bFilling;
  DECLARE_MESSAGE_MAP()
};

// Page 1: the object dock's auto-arrange and OLE-recording switches, its
// docked state and its history size (0-32).
class CObjectDockSetup : public CPropertyPageHelp {
  DECLARE_DYNAMIC(CObjectDockSetup)
 public:
  enum { HISTORY_MAX = 32 };
  CObjectDockSetup();

  void LoadFromDock();
  void ApplyToDock();

  int m_bOleRecording;
  int m_nHistoryLimit;
  int m_bAutoArrange;
  int m_bDocked;

  int* m_pShownPage;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void OnOK() override;
  afx_msg void OnHistoryKillFocus();
  DECLARE_MESSAGE_MAP()
};

// Runs the sheet (caption 1332) opened at nStartPage (0 property dock,
// 1 object dock); after OK both pages write their settings back. Answers
// the page shown when the sheet closed.
int RunDockSetupSheet(CWnd* pParent, int nStartPage);
