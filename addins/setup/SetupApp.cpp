/*
 * Reads the no-add switch from the command line, runs the options dialog as the main window, and
 * returns FALSE so that no message loop follows.
 */
#include "addins/setup/SetupApp.h"

#include "addins/setup/AddinOptionsDlg.h"

void CSetupCommandLineInfo::ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL bLast) {
  if (bFlag && lstrcmpiA(pszParam, "noadd") == 0) {
    m_bNoAdd = TRUE;
    return;
  }
  // Other parameters, and "noadd" without its switch character, go to the base class.
  CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
}

BOOL CSetupApp::InitInstance() {
  AfxEnableControlContainer();
  Enable3dControls();
  CSetupCommandLineInfo cmdInfo;
  ParseCommandLine(cmdInfo);
  m_bNoAdd = cmdInfo.m_bNoAdd;
  CAddinOptionsDlg dlg(m_bNoAdd);
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = NULL;
  return FALSE;  // the program ends with its dialog
}
