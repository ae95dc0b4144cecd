// The property dock (control-bar id 59503, dialog template 450): the strip
// of the current label's settings panels. This form gives the main window
// what it creates, shows and calls; the panels come with the dock's own
// work.
#pragma once

#include "editor/panels/DockBarBase.h"

class CPropDockBar : public CWxDockBarBase {
  DECLARE_DYNAMIC(CPropDockBar)
 public:
  CPropDockBar();
  virtual ~CPropDockBar();

  // The dialog template the main window creates the dock from (450).
  static UINT GetTemplateId();
  // Window text from string 1442.
  void SetCaption();
  // Runs once start-up is complete.
  BOOL Initialize();
  // After a sheet or printer change (through the main window).
  void Refresh();
  // A panel command 33050-33058 (other than 33057, which the main window
  // keeps): opens the matching panel. TRUE: handled.
  BOOL OnPanelCommand(UINT nId);

  int m_bInitialized;
  int m_nRefreshes;
  UINT m_nLastPanelCommand;

 protected:
  virtual LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam);
};
