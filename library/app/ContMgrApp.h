// The library program's application object: the resource library, the mode,
// the command line and its three hand-over values, the single-instance rule
// with the hand-over to a running instance, and the printer watch thread.
#pragma once

#include "library/ui/LibAccess.h"
#include "platform/framework/include/framework.h"

class CContMgrDoc;
class CFolderView;

// The named block of one hand-over value (260 bytes, a zero-terminated ANSI
// string).
enum HAND_OVER_KIND { HAND_OVER_PRINTER = 1, HAND_OVER_LABEL = 2, HAND_OVER_CSV = 3 };
enum { HAND_OVER_BLOCK_SIZE = 260 };
LPCTSTR GetHandOverBlockName(int nKind);

#define LIBRARY_MUTEX_NAME "Dorvane_DaverIzevaro"

// The command line: "/lib" (mode 1) or "/trn" (mode 2) followed by up to
// three plain values (printer name, label file, CSV file); flags are matched
// whatever their case. Every token then goes to the framework's parsing.
class CContMgrCommandLineInfo : public CCommandLineInfo {
 public:
  CContMgrCommandLineInfo();
  void ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL bLast) override;

  WORD m_wMode;
  int m_nState;  // 0 none, 1 printer name, 2 label file, 3 CSV file next
  CString m_strPrinter;
  CString m_strLabel;
  CString m_strCsv;
  // Whether a mode flag was seen (the values and mode are then this
  // parser's; without one the mode stays 2).
  BOOL m_bModeFlag;
};

// What the watch thread works with.
struct PRINTER_WATCH_PARAMS {
  CFrameWnd* pFrame;
  CFolderView* pFolderView;
  CContMgrDoc* pDoc;
  HWND hFrame;
  volatile LONG nStop;
};

class CContMgrApp : public CWinApp, public CLibViewHost {
 public:
  CContMgrApp();
  ~CContMgrApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;

  // Sends this process's mode and values to a library program main window.
  void HandOver(HWND hWnd);
  static void SendHandOverValue(HWND hWnd, int nCode, int nKind, const CString& strValue);
  static CString ReadHandOverValue(int nKind);
  // The application name: string 10406 in mode 2, 10405 otherwise.
  void SetModeAppName(int nMode);
  // The main window's title for the tree's current folder path.
  CString MakeWindowTitle(const CString& strFolderPath);

  void StartPrinterWatch();
  void StopPrinterWatch();
  static UINT AFX_CDECL PrinterWatchProc(LPVOID pParam);
  // One cycle's test of the watch: active, Transfer Manager side shown,
  // tree not refreshing, printers changed.
  BOOL ShouldCheckPrinters();
  BOOL IsWatchRunning() const { return m_pWatchThread != NULL; }
  static BOOL IsWatchStopping() { return s_watch.nStop != 0; }
  // The watch's answer time: how long a cycle sleeps (2000 ms).
  static DWORD s_dwWatchPeriod;
  // Counts the printer checks the watch made (for tests).
  static volatile LONG s_nPrinterChecks;

  // CLibViewHost
  WORD GetAppMode() override { return m_wMode; }
  CString GetHandOverPrinter() override { return m_strPrinter; }
  CString GetHandOverLabel() override { return m_strLabel; }
  CString GetHandOverCsv() override { return m_strCsv; }
  void UpdateFolderMenus() override;
  BOOL IsPreviewShown() override;
  void OpenCurrentItem() override;

  HINSTANCE m_hResource;
  BOOL m_bEmbedded;
  WORD m_wMode;
  int m_bActive;
  int m_nParseState;
  CString m_strPrinter;
  CString m_strLabel;
  CString m_strCsv;
  HANDLE m_hMutex;
  CWinThread* m_pWatchThread;
  // The resource library loaded at start-up (a test may name another).
  static LPCTSTR s_pszResourceLibrary;

 protected:
  afx_msg void OnAppAbout();
  DECLARE_MESSAGE_MAP()

  static PRINTER_WATCH_PARAMS s_watch;
};

CContMgrApp* GetContMgrApp();
