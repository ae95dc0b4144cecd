// What the label document needs of windows and object kinds that are not
// its own: the docks of the main window it notifies (found by their
// control-bar ids below the main window), the command the main window is
// carrying out, and the operations of table and font-bearing objects that
// the document's searches, bindings and font refreshes reach through.
#pragma once

#include "platform/framework/include/framework.h"

class CWxObj;
class CWxObjList;

// Messages the document sends to the docks.
enum {
  WM_WX_OBJDOCK_RELOAD = 0x470,  // object dock: (command id, reload parts)
  WM_WX_OBJDOCK_STATE = 0x472,   // object dock: (1 records, else orientation, 0)
  WM_WX_SHEETCHANGED = 0x479,    // property dock: (-1 or -2, CLayoutSheet*)
  WM_WX_DOCK_REFRESH = 0x47F,    // property dock: (1, 0) refresh after a change
};
// wParam of WM_WX_SHEETCHANGED.
const WPARAM SHEETCHANGED_CURRENT = (WPARAM)-1;  // the current page's sheet
const WPARAM SHEETCHANGED_VALUE = (WPARAM)-2;    // a sheet carrying one value

// Control-bar ids of the main window's docks.
enum {
  ID_PROPERTY_DOCK = 59503,
  ID_OBJECT_DOCK = 59504,
};

// Sends (synchronously: lParam may point at a sheet on the caller's stack)
// or posts a message to the dock with that control-bar id below the main
// window; nothing happens while there is no such window.
LRESULT SendToDock(UINT nBarId, UINT nMsg, WPARAM wParam, LPARAM lParam);
void PostToDock(UINT nBarId, UINT nMsg, WPARAM wParam, LPARAM lParam);

// The command the main window is carrying out; the main window keeps it.
void SetCurrentCommandId(UINT nID);
UINT GetCurrentCommandId();

// Operations of object kinds that the document reaches through this
// interface: the table kind and the font-bearing kinds register it. Without
// a registration no object is a table or a font object.
class CObjectKindServices {
 public:
  virtual ~CObjectKindServices() {}
  // Appends the content objects of a table object's cells, in cell order;
  // FALSE when the object is not a table.
  virtual BOOL GetCellObjects(CWxObj* pObj, CWxObjList& cells) = 0;
  // A font object revalidates its font against the installed fonts (after
  // the system's font table changed); FALSE when it is no font object.
  virtual BOOL ValidateFont(CWxObj* pObj) = 0;
  // A font object re-selects its faces for the code page; FALSE when it is
  // no font object.
  virtual BOOL SelectFallbackFont(CWxObj* pObj) = 0;
};
// Returns the previous registration.
CObjectKindServices* SetObjectKindServices(CObjectKindServices* pServices);
CObjectKindServices* GetObjectKindServices();
// The cells' objects of a table object; FALSE for any other object.
BOOL GetTableCellObjects(CWxObj* pObj, CWxObjList& cells);
