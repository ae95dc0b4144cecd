// What the document's export, transfer and library commands need of the
// windows above it: the label view that the export works from (its
// selection, the table selected alone, its screen resolution), the table
// object's own CSV writer and the object dock. The view layer registers the
// services; without them the export finds no view and does nothing, and no
// dock is refreshed.
#pragma once

#include "platform/framework/include/framework.h"

class CWxDoc;
class CWxObj;
class CWxObjList;

struct EXPORT_VIEW {
  CWxObjList* pSelection;  // the view's selected objects (owned by the view)
  CWxObj* pTable;          // the one selected object when it is a table, else NULL
  int nPixelsPerInch;      // the view's current resolution
};

class CDocExportServices {
 public:
  virtual ~CDocExportServices() {}
  // The document's active view, else the layout view of the active
  // splitter; FALSE without one.
  virtual BOOL GetExportView(CWxDoc* pDoc, EXPORT_VIEW& view) = 0;
  // The table writes its cells as CSV (option 0).
  virtual BOOL WriteTableCsv(CWxObj* pTable, LPCTSTR lpszPath) = 0;
  // The object dock's history size; -1 when there is no dock.
  virtual int GetHistoryCount() = 0;
  // Reloads a tab of the object dock (1 parts, 2 history): bSelect shows
  // it, else it is reloaded only when it is the tab shown.
  virtual void ReloadDockTab(int nTab, BOOL bSelect) = 0;
};
// Returns the previous registration.
CDocExportServices* SetDocExportServices(CDocExportServices* pServices);
CDocExportServices* GetDocExportServices();

// The command line that starts the label library program in transfer mode:
// the program and every argument quoted (an empty label path stays "").
CString BuildTransferCommandLine(LPCTSTR lpszProgram, LPCTSTR lpszPrinter, LPCTSTR lpszLabel, LPCTSTR lpszCsv);
// One argument quoted so that the started program reads it back unchanged.
CString QuoteArgument(LPCTSTR lpszArg);

// The CodePage setting names a code page other than the system's: the
// template formats and the transfer are not offered.
BOOL IsForeignCodePage();
