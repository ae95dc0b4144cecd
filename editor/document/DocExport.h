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

// What making objects for database fields needs of the label view: its
// selection, its rectangle for a new object, client points in layout units,
// and the field-selection dialog of the database window. The views
// register them; without them no field objects are made.
struct FIELD_OBJECT_CHOICE {
  int nSample;     // index of the chosen sample object
  BOOL bCaptions;  // a caption object beside each field object
};
class CFieldObjectServices {
 public:
  virtual ~CFieldObjectServices() {}
  // The document's first label view; null without one.
  virtual CView* GetFirstLayoutView(CWxDoc* pDoc) = 0;
  virtual void ClearSelection(CView* pView) = 0;
  virtual void AddToSelection(CView* pView, CWxObj* pObj) = 0;
  virtual void GetNewObjectRect(CView* pView, RECT* pRect) = 0;
  virtual void ClientToLayout(CView* pView, POINT* pPoint) = 0;
  // Shows the samples and the fields; FALSE when cancelled or when there is
  // no such dialog.
  virtual BOOL ChooseFieldObject(CWxDoc* pDoc, class CDBFieldSet* pSet, CWxObj* const* ppSamples, int nSamples,
                                 FIELD_OBJECT_CHOICE& choice) = 0;
};
CFieldObjectServices* SetFieldObjectServices(CFieldObjectServices* pServices);
CFieldObjectServices* GetFieldObjectServices();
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
