// Services of the main window and the application that the label view's
// commands need and that live above the view layer; the main window
// registers them. Without a registration tape detection is unavailable and
// links open through the shell's "open" verb.
#pragma once

#include "platform/framework/include/framework.h"

class CLayoutSheet;
class CWxObj;

class CViewTapeServices {
 public:
  virtual ~CViewTapeServices() {}
  // The application's tape-detection flag and the detection service.
  virtual BOOL IsTapeDetectionAvailable() = 0;
  // The tape loaded in the sheet's printer, asked with the sheet's media
  // name: its width and kind codes; FALSE when no tape is reported.
  virtual BOOL QueryTape(CLayoutSheet* pSheet, LPCSTR pszMediaName, int* pnWidth, int* pnKind) = 0;
  // The media id the sheet's printer record maps the codes to (0 none).
  virtual int LookupMediaId(CLayoutSheet* pSheet, int nWidth, int nKind) = 0;
  // The application's add-in flag and add-in mode.
  virtual BOOL IsAddinFlagSet() = 0;
  virtual BOOL IsAddinMode() = 0;
  // The main window shows the print preview.
  virtual BOOL IsInPrintPreview() = 0;
};
// Returns the previous registration.
CViewTapeServices* SetViewTapeServices(CViewTapeServices* pServices);
CViewTapeServices* GetViewTapeServices();

// Opens a text (an address) through the shell; replaceable for tests.
typedef void (*PFN_VIEW_SHELL_OPEN)(LPCSTR pszText);
PFN_VIEW_SHELL_OPEN SetViewShellOpen(PFN_VIEW_SHELL_OPEN pfn);

// Which text the open-link command hands to the shell: the text when it is
// a web or file address, else the support address.
CString ChooseLinkTarget(LPCSTR pszText, LPCSTR pszSupport);
