// Services of the main window and the application that the label view's
// commands need and that live above the view layer; the main window
// registers them. Without a registration tape detection is unavailable and
// links open through the shell's "open" verb.
#pragma once

#include "platform/framework/include/framework.h"

class CLayoutSheet;
class CWxObj;
class CWxView;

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

// Operations of object kinds that the view's replace-picture and
// convert-shape commands reach and that come with those kinds' own code
// (the picture gallery, the picture's replace dialog, the text objects
// built from shapes). Without a registration no object is replaced through
// the gallery, a picture keeps its image and no shape converts.
class CViewObjectServices {
 public:
  virtual ~CViewObjectServices() {}
  // The picture gallery chooses a replacement for pObj in the area; 1 with
  // the new object in *ppNew when the user built or chose one.
  virtual int ChooseFromGallery(CWxView* pView, CWxObj* pObj, const RECT& rcArea, CWxObj** ppNew) = 0;
  // A picture replaces its image through its own dialog (the Shift state
  // as argument); TRUE when it did.
  virtual BOOL ReplaceImageByDialog(CWxObj* pObj, CWxView* pView, BOOL bShift) = 0;
  // The shape test of the text kind: may the object be converted by 32923
  // (to a text object) or 32925 (to arranged text)?
  virtual BOOL CanConvertShape(CWxObj* pObj, UINT nCmd) = 0;
  // A new text object (32923) or arranged-text object (32925) built from
  // the shape; null when none could be made.
  virtual CWxObj* BuildFromShape(CWxObj* pShape, UINT nCmd) = 0;
  // The text object begins text editing in the view.
  virtual void BeginTextEdit(CWxObj* pText, CWxView* pView) = 0;
};
// Returns the previous registration.
CViewObjectServices* SetViewObjectServices(CViewObjectServices* pServices);
CViewObjectServices* GetViewObjectServices();
