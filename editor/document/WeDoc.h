// The document class of the editor's document template: the label document
// with the page commands, the automation interface other programs drive the
// editor through, and the database-link overrides the editor adds to it.
// Split by topic: WeDoc.cpp (construction, pages, database link),
// WeDocAutomation.cpp (the automation interface), WeDocImport.cpp (files and
// data objects into the label), WeDocCommands.cpp (the menu commands).
#pragma once

#include "editor/document/WxDoc.h"

class COleDataObject;

// The automation interface's id and the editor's class id, under which a
// shown document is registered in the running-object table.
extern const IID IID_IWxLabelDocument;
extern const CLSID CLSID_WxLabelDocumentObject;

// Dispatch ids of IWxLabelDocument: the position in the dispatch map.
enum {
  DISPID_WXDOC_SHOWFRAME = 1,
  DISPID_WXDOC_OPENDOCUMENT,
  DISPID_WXDOC_IMPORTDATAOBJECT,
  DISPID_WXDOC_PASTE,
  DISPID_WXDOC_DOPRINT,
  DISPID_WXDOC_INITSTORAGE,
  DISPID_WXDOC_SETMODIFIEDFLAG,
  DISPID_WXDOC_QUITAPP,
  DISPID_WXDOC_CLOSE,
  DISPID_WXDOC_EXPORT,
  DISPID_WXDOC_IMPORTFILE,
  DISPID_WXDOC_IMPORTDATAOBJECT2,
  DISPID_WXDOC_GETIMAGE,
  DISPID_WXDOC_ISSINGLEIMAGEHTML,
  DISPID_WXDOC_SAVE,
  DISPID_WXDOC_GETURLFROMHTML,
};

// DoPrint flag: print with the print dialog (else print directly).
const long WXDOC_PRINT_WITH_DIALOG = 0x20000000;

// ImportDataObject2 flags: bit 1 never registers the pasted objects in the
// contents library and wins over bit 0, which always registers them;
// without either the user is asked.
enum {
  WXDOC_IMPORT_REGISTER = 0x1,
  WXDOC_IMPORT_NO_REGISTER = 0x2,
};

// OpenDocument's argument split into the file path and the printer named by
// the option "/D" (empty without it). The path is the text before the first
// "/" that starts an option; a run of two or more "/" before it belongs to
// the path. The scan steps by characters of the ANSI code page.
void SplitOpenArgument(LPCSTR pszArg, CString& strPath, CString& strPrinter);

// What the automation document needs of the label view and the main window:
// the views and application layers register it. Without a registration the
// operations that need a view answer FALSE and the dock set-up does nothing.
class CWeDocViewServices {
 public:
  virtual ~CWeDocViewServices() {}
  // The document's first label view, or null.
  virtual CView* GetFirstLayoutView(CWxDoc* pDoc) = 0;
  // The view reads the HTML file (or, with bPlainText, the text file) and
  // pastes it; TRUE when something was pasted.
  virtual BOOL PasteFile(CView* pView, LPCTSTR lpszPath, BOOL bPlainText) = 0;
  // Whether the data's HTML is one picture (a bitmap in the same data
  // object), and its URL.
  virtual BOOL IsSingleImageHtml(CView* pView, COleDataObject* pData, CString& strUrl) {
    (void)pView;
    (void)pData;
    strUrl.Empty();
    return FALSE;
  }
  // The objects of a layout-parts file into the view's page.
  virtual BOOL InsertLayoutFile(CView* pView, LPCTSTR lpszPath) = 0;
  // A picture file into the view's page.
  virtual BOOL InsertImageFile(CView* pView, LPCTSTR lpszPath) = 0;
  // The format the view would paste from the data, 0 when none.
  virtual CLIPFORMAT GetPasteFormat(CView* pView, COleDataObject* pData) = 0;
  // Pastes the data in the format (no drop point); bRegister also registers
  // the pasted objects in the contents library.
  virtual BOOL PasteData(CView* pView, COleDataObject* pData, CLIPFORMAT cf, BOOL bRegister) = 0;
  // The view lets go of the objects it points at (selection, text being
  // edited, table range): the document is about to delete them.
  virtual void ReleaseObjects(CView* pView) = 0;
  // Appends the view's selected objects (not owned) to the list.
  virtual void GetSelection(CView* pView, CWxObjList& list) = 0;
  // The pointer position (layout units) the view's mouse handling last
  // remembered; FALSE when none.
  virtual BOOL GetRememberedPoint(CView* pView, POINT* pPoint) = 0;
  // Whether the point lies on a user cut line of the view's page.
  virtual BOOL IsOnUserCut(CView* pView, POINT ptLayout) = 0;
  // Starts editing the current page's name in the view's split window.
  virtual void EditPageName(CView* pView) = 0;
  // The dock set-up sheet opened at that page (0 panel order, 1 object
  // dock); answers the page shown last.
  virtual int RunDockSetup(int nStartPage) = 0;
  // The database the document's link has opened shows in the database pane
  // of its label window, when the window has had its initial update (the
  // window shows it itself then).
  virtual void ShowDatabasePane(CWxDoc* pDoc) { (void)pDoc; }
  // The option sheet for the document opened at that page; answers the
  // page shown last.
  virtual int RunOptions(CWxDoc* pDoc, int nStartPage) {
    (void)pDoc;
    return nStartPage;
  }
};
// Returns the previous registration.
CWeDocViewServices* SetWeDocViewServices(CWeDocViewServices* pServices);
CWeDocViewServices* GetWeDocViewServices();

class CWeDoc : public CWxDoc {
  DECLARE_DYNCREATE(CWeDoc)
 public:
  CWeDoc();
  virtual ~CWeDoc();

  // For the page controls of the layout split window.
  CString GetCurrentPageName() const;  // empty without a current page
  int GetPageCount() const;
  int GetCurrentPageIndex() const;  // 0-based, -1 without a current page

  // Moves the user cut at ptFrom (layout units) to ptTo; on success the
  // document is modified and all views are redrawn.
  BOOL MoveCut(POINT ptFrom, POINT ptTo);

  // Every label document of the editor owns the merge engine that also
  // holds the add-in records.
  CDBMerge* CreateDatabaseLink() override;
  // Finds a moved database file after a label was opened: the given path
  // (else the stored one), the same name beside the label, else the user
  // is asked (message 1313); the link then opens it (OpenMergeSource) and
  // the objects are bound again. A source that is not found (the user
  // declined to look for it) or does not open leaves the link and the
  // objects' bindings as the label file has them. FALSE unless the source
  // opened.
  BOOL LocateDatabaseFile(LPCTSTR lpszPath, LPCTSTR lpszLabelPath) override;
  // As LocateDatabaseFile with the stored path tried first and the given
  // one (a wizard's choice) second.
  BOOL LocateDatabaseFileAt(LPCTSTR lpszPath);

  // Binds the printer of that name to the current page's sheet. TRUE.
  BOOL SetPrinterByName(LPCTSTR lpszName, DWORD dwCode);
  // A picture, HTML, text or layout-parts file into the current page
  // through the first label view; FALSE for label files and unknown kinds.
  BOOL ImportFileToView(LPCTSTR lpszPath);

  // --- IWxLabelDocument (called through the dispatch map) -------------------
  void ShowFrame(BOOL bShow);
  BOOL OpenDocument(LPCTSTR lpszPathWithOptions, BOOL bLocateDatabase);
  BOOL ImportDataObject(LPUNKNOWN pUnk);
  void Paste();
  BOOL DoPrint(long nFlags, LPCTSTR lpszIgnored);
  BOOL InitStorage();
  void SetModifiedFromClient(BOOL bModified);
  void QuitApp(BOOL bIgnored);
  BOOL Close();
  BOOL Export(long nType, LPCTSTR lpszPath, long nResolution);
  BOOL ImportFile(LPCTSTR lpszPath);
  BOOL ImportDataObject2(LPUNKNOWN pUnk, long nFlags);
  BOOL GetImage(long nWhat, LPUNKNOWN* ppResult, long nResolution, long nReserved1, long nReserved2);
  BOOL IsSingleImageHtml(LPUNKNOWN pUnk, BSTR* pbstrUrl);
  BOOL Save();
  BSTR GetUrlFromHtml(LPUNKNOWN pUnk);

 protected:
  // Shared body of the two database searches.
  BOOL LocateDatabase(LPCTSTR lpszFirst, LPCTSTR lpszSecond, LPCTSTR lpszLabelPath, BOOL bClearChanged);
  // Sends the command to the main window, or straight to this document's
  // label view while another label (or none) is the active one.
  BOOL SendViewCommand(UINT nID);
  // Whether the main window is disabled (a modal dialog is open).
  static BOOL IsMainWindowDisabled();
  // Whether an OLE item is being edited in place in the active view.
  BOOL IsInPlaceEditing();
  // Makes the page current (deselecting, ending text editing) and applies
  // its sheet.
  void ActivatePage(CLayoutPage* pPage);
  // Whether the current page's sheet takes cut lines.
  BOOL CanEditCutLines();

  afx_msg void OnCutLineSettings();
  afx_msg void OnAddCut();
  afx_msg void OnRemoveCut();
  afx_msg void OnUpdateCutLines(CCmdUI* pCmdUI);
  afx_msg void OnUpdateRemoveCut(CCmdUI* pCmdUI);
  afx_msg void OnPageDelete();
  afx_msg void OnUpdatePageDelete(CCmdUI* pCmdUI);
  afx_msg void OnPageRename();
  afx_msg void OnPageAdd();
  afx_msg void OnPageDuplicate();
  afx_msg void OnUpdatePageAdd(CCmdUI* pCmdUI);
  afx_msg void OnPageNext();
  afx_msg void OnPagePrev();
  afx_msg void OnPageOrder();
  afx_msg void OnUpdatePageOrder(CCmdUI* pCmdUI);
  afx_msg void OnPageSelect(UINT nID);
  afx_msg void OnUpdatePageMenu(CCmdUI* pCmdUI);
  afx_msg void OnDockSetup();
  afx_msg void OnDockSetupPanels();
  afx_msg void OnDockSetupObjects();
  afx_msg void OnOptions();
  afx_msg void OnViewOptions();
  afx_msg void OnOpenStyleFolder();

  DECLARE_MESSAGE_MAP()
  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()
};
