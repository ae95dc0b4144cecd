// Shared set-up of the dialog tests: the resource library, an application
// object with a throw-away registry key, and a recorder of WinHelp calls.
#pragma once

#include "platform/framework/include/framework.h"

#include <functional>
#include <string>
#include <vector>

// Loads Wxres42.dll from the test program's folder and makes it the
// resource source; false when it is missing.
bool UseEditorResources();

// Gives the application (the program's own, or one made for the tests) the
// registry key "Wexly Dialog Test"/"Editor\4.2" and a help file path for the
// life of the object; the key is emptied before and after.
class CDialogTestProfile {
 public:
  CDialogTestProfile();
  ~CDialogTestProfile();
  CWinApp* App() const { return m_pApp; }
  static const char* UserSettingsKey() { return "Software\\Wexly Dialog Test\\Editor\\4.2\\Settings"; }

 private:
  CWinApp* m_pApp;
  LPCTSTR m_pszKey, m_pszProfile, m_pszHelp;
};

struct WinHelpCall {
  HWND hWnd;
  std::string file;
  UINT nCmd;
  std::vector<DWORD> table;  // up to and including the (0, 0) pair
};

// Records the dialogs' WinHelp calls for its lifetime.
class CWinHelpRecorder {
 public:
  CWinHelpRecorder();
  ~CWinHelpRecorder();
  static std::vector<WinHelpCall>& Calls();
};

// Runs pending messages without blocking.
void PumpDialogMessages();
// Removes quit requests left in the queue by an earlier test that closed
// its last window; one would end the next modal loop before it starts.
void DiscardQuitMessages();

// What DriveSheet does with the property sheet that a modal loop opens: fn
// (when set) is run on it, then the button nButton is pressed.
struct SheetDrive {
  std::function<void(CPropertySheet*)> fn;
  int nButton = PSBTN_OK;
};
// Modal dialog hook (pContext a SheetDrive); windows other than property
// sheets are left alone.
void DriveSheet(CWnd* pWnd, void* pContext);

// The index of the combo box's item that carries dwData; -1 when none does.
int FindData(const CComboBox& combo, DWORD_PTR dwData);
