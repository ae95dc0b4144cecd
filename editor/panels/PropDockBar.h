// The property dock (control-bar id 59503, dialog template 450): the strip
// of the current label's settings panels at the top of the main window. Six
// check buttons in columns of three open the print, sheet, text, layout,
// colour and database panels; the open panels stand side by side, panels
// that do not fit the frame's width close (least recently used first), and
// a floating dock keeps one panel. Settings in the profile section
// "PropertyDock".
#pragma once

#include "editor/panels/NaviBase.h"
#include "editor/panels/PropDockLayout.h"

// One slot of the dock: its button, picture, page and opening command.
struct PROPDOCK_SLOT {
  UINT nButtonId;
  int nImage;
  int nPage;  // the label variant; GetNaviPageVariant gives the shown one
  UINT nCommand;
};
extern const PROPDOCK_SLOT g_propDockSlots[PROPDOCK_SLOTS];
// The dock's page table (10 entries).
extern const NAVI_PAGE_ENTRY g_propDockPages[10];

class CPropDockBar : public CNaviBar {
  DECLARE_DYNAMIC(CPropDockBar)
 public:
  CPropDockBar();
  virtual ~CPropDockBar();

  // The dialog template the main window creates the dock from (450).
  static UINT GetTemplateId();
  void SetCaption() override;
  // Runs once start-up is complete: settings, buttons, page objects.
  BOOL Initialize() override;
  BOOL IsReady() override { return TRUE; }
  void SelectPage(int nIndex) override;
  // After a sheet or printer change (through the main window).
  void Refresh() override;
  UINT GetBarTemplateId() override { return GetTemplateId(); }
  BOOL PostCommandToPage(WPARAM wParam) override;
  // A panel command 33050-33058 from the main window.
  BOOL OnPanelCommand(UINT nId) { return PostCommandToPage(nId); }

  void SelectPanelKind(int nPage);
  void MoveToFront(int nSlot) { PropDockMoveToFront(m_state, nSlot); }
  void ApplyChecks();
  // The dock set-up page's new set of shown buttons.
  void ApplyIconSet(const BYTE* pShown, int nFirstChanged);
  // The text panel was extended or made compact: it becomes current.
  void OpenTextPanel();
  void PlaceIcons(int nFirstSlot);
  void Relayout();
  int AvailableWidth(int nWidth);
  void ShrinkToFit();
  CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  // Saves the settings (done at destruction too).
  void SaveSettings();

  // The page each slot shows now.
  void GetSlotPages(int slotPage[PROPDOCK_SLOTS]) const;
  int SlotOfButton(UINT nId) const;
  CButton* GetSlotButton(int nSlot) const;
  const PROPDOCK_STATE& GetState() const { return m_state; }

  PROPDOCK_STATE m_state;
  int m_bTextExtended;
  int m_bInitialized;
  int m_bEnabled;
  int m_nLastWidth;
  int m_nRefreshes;

 protected:
  // The buttons' checks into the state and back.
  void ReadChecks();
  void WriteChecks();
  void LoadSettings();
  CFrameWnd* DockFrame() const;
  void OnSlotButton(UINT nId);
  void UpdateEnableState();

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) override;

  CIconButtonArray m_iconButtons;
  CBrush m_brush;
  int m_nLayoutDepth;
};
