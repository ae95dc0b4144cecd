// The app layer's test program runs with an editor application object of its
// own: the start-up dialog, the printer-settings save and the commands posted
// to the main window are recorded instead of shown or posted.
#pragma once

#include <string>
#include <vector>

#include "editor/app/EditorApp.h"

class CTestEditorApp : public CEditorApp {
 public:
  // Answer of the start-up dialog: FALSE cancels, else the action.
  BOOL m_bDialogOk = TRUE;
  int m_nDialogAction = 1;
  std::vector<std::string> m_dialogCalls;  // "start" or "menu" per run
  std::vector<UINT> m_posted;
  std::vector<std::string>* m_pExitLog = nullptr;
  std::vector<std::string> m_ddeCommands;
  int m_nLabelListOpens = 0;  // OpenLabelListPane calls
  CWxDoc* m_pStartupLabel = nullptr;

  BOOL OnDDECommand(LPTSTR lpszCommand) override {
    m_ddeCommands.push_back(lpszCommand);
    return TRUE;
  }

  void Reset() {
    m_bDialogOk = TRUE;
    m_nDialogAction = 1;
    m_dialogCalls.clear();
    m_posted.clear();
    m_pExitLog = nullptr;
    m_bSettingsLoaded = FALSE;
    m_nLabelListOpens = 0;
    m_pStartupLabel = nullptr;
    m_nAddinMode = ADDIN_MODE_NONE;
  }
  void OpenLabelListPane() override { m_nLabelListOpens++; }
  int& AddinMode() { return m_nAddinMode; }
  HINSTANCE& ResourceHandle() { return m_hResource; }
  BOOL& SettingsLoaded() { return m_bSettingsLoaded; }
  using CEditorApp::LoadImageLists;
  using CEditorApp::OnNewWithLayoutStyle;
  using CEditorApp::OnStartupAction;
  using CEditorApp::OnStartupDialog;

 protected:
  BOOL RunStartupDialog(BOOL bFromMenu, int* pnAction) override {
    m_dialogCalls.push_back(bFromMenu ? "menu" : "start");
    if (!m_bDialogOk) return FALSE;
    *pnAction = m_nDialogAction;
    return TRUE;
  }
  void SavePrintSettings() override {
    if (m_pExitLog != nullptr) m_pExitLog->push_back("printers");
  }
  void PostMainCommand(UINT nId) override { m_posted.push_back(nId); }
  CWxDoc* GetStartupLabel() override { return m_pStartupLabel; }
};

CTestEditorApp& TestApp();
// Folder of the test program (the build's bin folder), with a trailing "\".
std::string ProgramFolder();
