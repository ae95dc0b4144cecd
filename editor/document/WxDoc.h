// The label document: an OLE container document (compound file) that owns
// the page list of a label, its summary information and its database link.
// Everything that changes a label goes through it: adding, removing, finding
// and moving layout objects, undo recording, field bindings and merged values,
// opening and saving, and the notifications that keep the docks in step.
#pragma once

#include "platform/framework/include/framework.h"
#include "platform/framework/include/afxole.h"

class CWxObj;
class CWxObjList;
class CLayoutPage;
class CLayoutPageList;
class CLayoutSheet;
class CPrinterInfo;
class CSummaryInfo;
class CDBMerge;
class CDBDoc;
class CDBFieldItem;
class CDBFieldSet;
class CBkgrObj;
class CBitmapObj;

// Progress of CWxDoc::DrawObjects: nTotal is set to the number of objects
// meeting the clip rectangle, nDone counts the objects drawn, and the
// callback (when set) runs after each one.
struct DRAW_PROGRESS {
  int nDone;
  int nTotal;
  void (*pfnStep)(DRAW_PROGRESS* pProgress);
  void* pContext;  // the caller's own data
};

// Flags of CWxDoc::DrawPaper.
enum {
  PAPER_OUTLINE = 0x01,      // the label's outline in a shadow colour
  PAPER_DIVISIONS = 0x02,    // printable frame, divisions, border marks, cut stretches
  PAPER_OUTSIDE = 0x04,      // the area outside the label in the dark shadow colour
  PAPER_SHADOW = 0x08,       // with PAPER_OUTLINE: a drop shadow
  PAPER_THEME = 0x10,        // the background theme
  PAPER_CUTLINES = 0x20,     // the cut lines
  PAPER_CUT_MARKERS = 0x40,  // with PAPER_CUTLINES: a marker at each cut
  PAPER_NONPRINTABLE = 0x80  // the non-printable strips in grey
};

// Flags of CWxDoc::RenderObjectsToBitmap and CWxDoc::RenderSelectionBitmap.
enum {
  RENDER_WHOLE_LABEL = 0x01,     // the rectangle is the page rectangle
  RENDER_PAPER = 0x02,           // the paper is drawn first
  RENDER_DRAW_10000 = 0x04,      // objects drawn with draw flag 0x10000
  RENDER_CLIP_SHAPE = 0x10,      // clipped to the label's shape
  RENDER_CLIP_PRINTABLE = 0x20,  // the rectangle clipped to the printable area
  RENDER_MONO = 0x100,           // one-bit bitmap, ink/paper drawing
  RENDER_COLOR = 0x200           // colour even in ink/paper mode
};

// Save flags of a label document (m_dwSaveFlags).
enum {
  WXDOC_SAVE_SKIP_PATHNAME = 0x01,  // the next SetPathName is skipped
  WXDOC_SAVE_CURRENT_PAGE = 0x02,   // store only the current page, flattened
  WXDOC_SAVE_NO_DATABASE = 0x04,    // do not store the database link
};

// Version words of the main stream.
enum {
  WXDOC_MAGIC = 0x5857,
  WXDOC_VERSION_300 = 0x0300,
  WXDOC_VERSION_400 = 0x0400,
  WXDOC_VERSION_420 = 0x0420,
  WXDOC_PARTS_VERSION = 64,  // layout-parts file and object stream
};

// Message ids the document reports load failures with.
enum {
  WXDOC_IDP_INVALID_FORMAT = 61877,
  WXDOC_IDP_BAD_VERSION = 61878,
};

// Counts and areas of the current page for the print dialogs
// (CWxDoc::GetStatistics); areas in square layout units.
struct DOC_STATISTICS {
  INT32 nBoundCount;      // objects bound to a database field (query 15)
  INT32 nNumberingCount;  // objects numbering per print (query 12)
  INT32 nSolidCount;      // objects answering 2 to query 18 with 1
  INT64 nLabelArea;       // the printable rectangle (automatic length)
  INT64 nOpenArea;        // objects answering 0 to query 18, clipped
  INT64 nCoveredArea;     // objects answering non-zero to query 18, clipped
};

// What the document asks of each of its layout views: the views layer
// registers it. Without a registration the document's view operations
// reach no view.
class CDocViewSelection {
 public:
  virtual ~CDocViewSelection() {}
  // FALSE for a view that is no layout view (the others are skipped).
  virtual BOOL IsLayoutView(CView* pView) = 0;
  // The view selects the object (bSelect TRUE: added to its selection) or,
  // with no object, drops its selection; then it refreshes its selection.
  virtual void SelectObject(CView* pView, CWxObj* pObj, BOOL bSelect) = 0;
  // The view ends its text editing (pObj null) or moves it to pObj; TRUE
  // when the view still edits a text afterwards.
  virtual BOOL EndTextEdit(CView* pView, CWxObj* pObj) = 0;
  // The view's caret follows its text editing, or is hidden without one.
  virtual void UpdateCaret(CView* pView, BOOL bEditing) = 0;
  // The view's active flag.
  virtual BOOL IsActiveView(CView* pView) = 0;
  // Appends the view's selected objects (not owned) to the list.
  virtual void GetSelection(CView* pView, CWxObjList& list) = 0;
  // The text the view edits, or null.
  virtual CWxObj* GetEditObject(CView* pView) = 0;
  // The view recomputes its scroll sizes and rulers for the page as it now
  // is and repaints.
  virtual void RefreshView(CView* pView) = 0;
  // As RefreshView, and the view scrolls back to where a new view starts.
  virtual void ResetScroll(CView* pView) = 0;
};
// Returns the previous registration.
CDocViewSelection* SetDocViewSelection(CDocViewSelection* pViews);
CDocViewSelection* GetDocViewSelection();

class CWxDoc : public COleDocument {
  DECLARE_DYNCREATE(CWxDoc)
 public:
  CWxDoc();
  virtual ~CWxDoc();

  // --- Framework operations -------------------------------------------------
  virtual void Serialize(CArchive& ar);
  virtual void OnFinalRelease();
  virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE);
  virtual void SetModifiedFlag(BOOL bModified = TRUE);
  virtual void DeleteContents();
  virtual BOOL OnNewDocument();
  virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
  virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
  virtual void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault);
  virtual BOOL SaveModified();
  virtual BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE);

  // --- Own virtual operations ----------------------------------------------
  virtual CDBMerge* GetDatabaseLink() { return m_pDBMerge; }
  virtual void ApplyMergeDisplay(BOOL bShow, BOOL bKeepValues);
  virtual BOOL LocateDatabaseFile(LPCTSTR lpszPath, LPCTSTR lpszLabelPath);
  virtual CDBMerge* CreateDatabaseLink();
  virtual void AutoBindFields();
  virtual void OnPageSetup(UINT nID);
  virtual void OnThemeCommand(UINT nID);
  virtual void OnThemeCommandEx(UINT nID);
  virtual void OnUpdateThemeMenu(CCmdUI* pCmdUI);
  virtual void OnUpdateThemeMenuEx(CCmdUI* pCmdUI);

  // --- Layout rectangle and drawing (1/720 inch, mapped by the caller's DC) ----
  // Page and printable rectangle (either may be null). With bAutoLength on
  // a sheet of automatic length the page follows the objects (cached until
  // the next SetModifiedFlag) and the answer is the number of objects in the
  // printable area; otherwise 1.
  int GetLayoutRect(RECT* pPage, RECT* pPrintable, BOOL bAutoLength);
  // The paper of the current page: shape, margins, divisions, cut lines,
  // background object and theme, by the PAPER_ flags.
  void DrawPaper(CDC* pDC, const RECT* pClip, UINT nFlags, BOOL bAutoLength);
  // The objects of the list (the current page's when null) that meet the
  // clip rectangle, head first; nFlags -1 takes the DrawObject setting.
  void DrawObjects(CDC* pDC, CWxObjList* pList, const RECT* pClip, UINT nFlags, DRAW_PROGRESS* pProgress);
  // The current page for small previews; the last object's draw result.
  int DrawPageForOutput(CDC* pDC, const RECT* pClip, UINT nFlags);
  // A bitmap (owned by the caller) of the rectangle at the resolution, or NULL.
  HBITMAP RenderObjectsToBitmap(const RECT* pRect, CWxObjList* pList, int nXRes, int nYRes, UINT nRenderFlags);
  // A bitmap of the list (the label's objects when null); the rendered
  // rectangle in *pRect. nRes <= 0 takes the printer's resolution.
  HBITMAP RenderSelectionBitmap(CWxObjList* pList, int nRes, UINT nRenderFlags, RECT* pRect);
  // Renders as RenderSelectionBitmap into the picture object, which takes the
  // bitmap and the rendered rectangle; FALSE when nothing was rendered.
  BOOL RenderToBitmapObject(CBitmapObj* pBitmapObj, CWxObjList* pList, int nRes, UINT nRenderFlags);
  // Refits the objects after the printable area changed from *pOld; TRUE
  // when objects were moved.
  BOOL FitObjectsToPage(const RECT* pOld, BOOL bKeepProportions);
  void DrawCutLine(CDC* pDC, const RECT* pLine, BOOL bOrientation, int nCutKind, BOOL bMarker);
  void DrawBorderMarks(CDC* pDC, const RECT* pPaper, const RECT* pPrintable);
  // Handed down by the application: the cut-line marker images (11 pixels,
  // four of them) and the print option that lets printing draw a sheet's
  // background theme. Without them no marker and no printed theme.
  static HIMAGELIST s_hCutMarkers;
  static BOOL (*s_pfnPrintThemeOption)(const CLayoutSheet* pSheet);

  // --- Background themes ----------------------------------------------------------
  void ApplyTheme(int nTheme);
  int GetValidThemeId();
  void SetThemeId(int nTheme);

  // --- Pages ------------------------------------------------------------------
  CLayoutPageList* GetPageList() const { return m_pPageList; }
  CLayoutPage* GetCurrentPage() const;
  CWxObjList* GetObjectList() const;  // objects of the current page (draw order)
  CLayoutSheet* GetCurrentSheet() const;

  // --- Object list of the current page ----------------------------------------
  // where: NULL appends, (CWxObj*)-1 prepends, else insert before that object
  // (appended when it is not on the page).
  void AddObject(CWxObj* pObj, BOOL bUndoStep = FALSE, CWxObj* pWhere = NULL);
  void RemoveObject(CWxObj* pObj, BOOL bDelete);
  void ReplaceObject(CWxObj* pNew, CWxObj* pOld, int* pnStepId);
  void RemoveObjectsInList(CWxObjList* pList);
  void InsertObjectList(CWxObjList* pList, POSITION pos, int nUndoAction);
  void InsertObjectListAfter(CWxObjList* pList, POSITION pos, int nUndoAction);
  CWxObj* ObjectAtPoint(POINT pt, CRuntimeClass* pClass = NULL);
  CWxObj* TopObjectAtPoint(POINT pt, CWxObjList* pList);
  CWxObj* FindNextObject(POINT pt, CWxObjList* pExclude, BOOL bBackward, int nQuery);
  void OffsetAllObjects(int dx, int dy);
  CWxObj* FindObjectById(WORD wId, CWxObjList* pList = NULL);
  int GetObjectsRect(RECT* pRect, const RECT* pClip = NULL);

  // --- Undo recording ------------------------------------------------------------
  void BeginUndoGroup(int* pnStepId);
  void RecordUndo(CWxObj* pObj, int nAction, int nStepId);
  void RecordUndoInStep(CWxObj* pObj, int nAction, int* pnStepId);
  void RecordUndoGrouped(CWxObj* pObj, int nAction, int nStepId);
  int m_nUndoGroup;  // open undo group id, -1 when none

  // --- Views -----------------------------------------------------------------------
  // Each layout view selects the object (or drops its selection); each ends
  // its text editing (no object) or moves it to the object, and the active
  // view's caret follows. Called before objects leave the page, so that no
  // view keeps pointing at them.
  CView* FindActiveView();
  void SelectInAllViews(CWxObj* pObj, BOOL bSelect);
  void EndTextEditInViews(CWxObj* pObj);
  void RefreshViews();
  void OnRefreshViews();
  // Every layout view recomputes its scroll sizes and rulers and repaints.
  void RefreshLayoutViews();

  // --- Printer and colours ----------------------------------------------------------
  // Zoom (per mille) at which one dot of the current sheet's printer is one
  // screen pixel.
  int GetPrinterPixelZoom();
  // Ink and paper colours in ink/paper mode, else black on white.
  void SelectInkPaperColors(CDC* pDC);

  // --- Database hooks ------------------------------------------------------------
  BOOL OnDatabaseRecordChanged(CDBDoc* pDBDoc, BOOL bKeepValues);
  void StepNumberingAll(int nStep);
  void DetachDatabase(BOOL bDeleteFieldObjects);
  void RebindFields();
  void RebindObjectFields(BOOL bByText, BOOL bStore);
  void UnbindObject(CWxObj* pObj);
  void ClearMergeValues();
  // Redraws the views (hint 5) and, with nFlag 0, merges every object of
  // every page again; then the document's state is updated.
  void RefreshAllObjects(int nFlag);
  // Clears the merged value of every object on every page.
  void ClearAllMergeValues();
  // Fills the style-placed fill-in objects of the current page with the
  // texts of a map of captions (the add-in hand-over).
  void BindFieldsByMap(const CMapStringToString& map);
  void BindObjectByMap(CWxObj* pObj, const CMapStringToString& map);
  // Binds a fill-in object placed by a layout style to the column its
  // caption or name names; *pbCombined is set when it was bound to a
  // combined expression.
  void AutoBindObject(CWxObj* pObj, BOOL* pbCombined);

  // --- Notifications -------------------------------------------------------------
  void OnIdleRefresh(LPARAM lArg);
  BOOL ApplySheetChange(int nHint);
  // The current page's sheet to the property dock.
  void NotifySheetChanged();
  // A default sheet carrying one value (kind: 1 length, 2 width, 4 or 256
  // the margins along the feed, 8 automatic length, 16 the printer (a
  // CPrinterInfo*) with automatic length off, 128 the printer, 32
  // orientation, -1 a whole sheet whose address is the value) to the
  // property dock.
  void SendSheetValue(int nKind, LONG_PTR nValue);
  // The object dock reloads for the current command and learns whether the
  // label has records, else the sheet's orientation.
  void NotifyObjectDock();
  // The same notice under the name the database commands use: a label that
  // has just got its data source lets the object dock learn of its records.
  void NotifyPropertyDock() { NotifyObjectDock(); }
  // The address-book program reads its layout folder again (0x48E to the
  // first visible top-level window carrying "AdrBookMainWnd"); FALSE when
  // it is not running.
  static BOOL NotifyAddressBook();
  // The printer's copy count for a print of that many copies: 1 while the
  // label is cut into parts.
  void SetPrinterCopies(int nCopies);
  // The same for another printer than the sheet's (a job sent elsewhere):
  // the current page's cut lines decide its copy count.
  void ApplyCutLinesToPrinter(CPrinterInfo* pPrinter, int nCopies);
  // After the system's font table changed: the font objects of the current
  // page revalidate their fonts.
  void OnFontChange();
  // The font objects of the current page (table cells included) re-select
  // their faces.
  void ReselectFonts();
  // Every object of the current page whose name is a key of the map takes
  // the mapped text (the add-in's texts for a label that merges none).
  void ApplyAddinTexts(const CMapStringToString& texts);

  // --- Saving ------------------------------------------------------------------------
  BOOL OpenFile(LPCTSTR lpszPathName, DWORD dwFlags);
  BOOL SaveCopyAs(LPCTSTR lpszPathName, DWORD dwSaveFlags);
  BOOL SaveToTempFile(LPCTSTR lpszTemplateName);
  BOOL GetDatabaseFileNameBeside(CString& strPath);
  // A link with a database document but no field set (the label uses no
  // column of its source) offers to close the source (message 17697); Yes
  // closes it through the label's window (command 40003) and leaves the
  // label unmodified.
  void OfferDropDatabase();
  afx_msg void OnReopenLastUsed();
  DWORD GetSaveFlags() const { return m_dwSaveFlags; }
  void SetSaveFlags(DWORD dw) { m_dwSaveFlags = dw; }
  const CString& GetTempFilePath() const { return m_strTempFile; }

  // --- Label file (main stream, object streams, older format) ------------------
  void StoreCurrentPageFlattened(CArchive& ar, CWxObjList* pList);
  // Object stream of a layout-parts file or clipboard block: WORD version 64,
  // a caption, then an object list. Loading appends the objects to pList
  // (which must be given) and answers the caption in *pstrCaption.
  void SerializeObjectsToArchive(CArchive& ar, CWxObjList* pList, CString* pstrCaption);
  BOOL ExportObjectsToFile(LPCTSTR lpszPath, CWxObjList* pList);
  // Reads a layout-parts file into pList (owned by the caller afterwards).
  BOOL ImportObjectsFromFile(LPCTSTR lpszPath, CWxObjList* pList, CString* pstrCaption = NULL);
  int TryOpenOlderLabel(LPCTSTR lpszPathName);
  int ImportOlderLabel(CFile* pFile);
  int ImportOlderObjects(CFile* pFile, DWORD dwLength, CWxObjList* pList, int nVersion, BYTE* pPageRecord,
                         int nDepth = 0);

  // --- Layout styles ----------------------------------------------------------------
  // Applies a layout-style file to this label (one undo step); FALSE without
  // a change when the file is missing or cannot be loaded as a style.
  BOOL ApplyLayoutStyleFile(LPCTSTR lpszPath, BOOL bCopySheet, BOOL bApplyOrientation);
  afx_msg void OnApplyDefaultLayoutStyle();
  afx_msg void OnChooseLayoutStyle();

  // --- Summary information and captions -------------------------------------------
  CSummaryInfo* GetSummaryInfo() const { return m_pSummaryInfo; }
  CStringList& GetLinkCaptions() { return m_linkCaptions; }
  CString GetLinkCaption(int nIndex) const;
  int GetNameCounter() const { return m_nNameCounter; }

  // The text a label (pList null) or an object set is known by.
  CString GetLabelText(CWxObjList* pList = NULL);
  // Registers objects (as a layout-parts file) or the whole label (null) in
  // the contents library; FALSE while the library is not available.
  virtual BOOL RegisterInLibrary(CWxObjList* pList, BOOL bAlwaysThumbnail);

  // Whether the database link stores fields (has field sets).
  BOOL LinkHasFieldSets() const;
  // The link's data source file: strPath when it exists, else the same name
  // beside the label (lpszLabelPath, or the document's path), else after
  // question 1313 (showing strShownName) the file the user picks, which the
  // link then keeps; empty when none is found.
  CString FindDatabaseFile(CString strPath, LPCTSTR lpszLabelPath, const CString& strShownName);

  // --- Export, transfer and the contents library ----------------------------
  // Counts (and with bWithAreas the areas) of the current page.
  void GetStatistics(DOC_STATISTICS* pStats, BOOL bWithAreas);
  // Objects for the fields of a database field set: the user picks the
  // kind from samples (text, barcode, picture), then one bound object per
  // field is made at the point (client units of the view) or the view's
  // place for new objects.
  void ChooseFieldObjects(CDBFieldSet* pSet, CView* pView, const POINT* pPoint);
  // One bound object per field of the set (a clone of the template, else a
  // text or picture by the field's type), with a caption beside each when
  // bCaptions; the number of objects added.
  int AddFieldObjects(CDBFieldSet* pSet, CWxObj* pTemplate, CView* pView, const POINT* pPoint, BOOL bCaptions);
  // The name offered for exports and transfers.
  CString GetExportTitle();
  // An empty summary title becomes the label text.
  void EnsureSummaryTitle();
  // Registers an existing file in the contents library, without thumbnail.
  void RegisterPathInLibrary(LPCTSTR lpszPath);
  // Stores the objects as a new layout-parts file in the default folder of
  // the file group (3 layout parts, 7 history) and refreshes the object
  // dock; FALSE when nothing was stored.
  BOOL StoreObjectsAsPartsFile(CWxObjList* pList, int nGroup);
  // Writes one export format (its string id 1422-1428) to the path: pList
  // the objects (null the whole page), nRes the bitmap resolution (0 the
  // printer's), pTable a selected table for the CSV format.
  BOOL ExportFormatToFile(UINT nFormatId, LPCTSTR lpszPath, CWxObjList* pList, int nRes, CWxObj* pTable);
  afx_msg void OnExport();
  afx_msg void OnUpdateExport(CCmdUI* pCmdUI);
  afx_msg void OnTransferLabel();
  afx_msg void OnUpdateTransferLabel(CCmdUI* pCmdUI);
  afx_msg void OnRegisterInLibrary();
  afx_msg void OnUpdateRegisterInLibrary(CCmdUI* pCmdUI);
  // The summary and statistics sheet; OK writes the summary back.
  afx_msg void OnDocumentProperties();

 protected:
  void NewSummaryInfo(BOOL bNewLabel);
  void SerializeVersion300(CArchive& ar);

 public:
  CString m_strTempFile;     // the document's own temporary copy
  CString m_strLibraryFile;  // where the label was last registered in the library
  CSummaryInfo* m_pSummaryInfo;
  DWORD m_dwSaveFlags;
  CStringList m_linkCaptions;
  CDBMerge* m_pDBMerge;
  RECT m_rcLayoutCache;
  DWORD m_dwRotCookie;
  BYTE m_bSheetEdited;
  BYTE m_bIdleRefresh;
  int m_nNameCounter;
  CLayoutPageList* m_pPageList;

 protected:
  afx_msg void OnPageSetupCommand(UINT nID);
  afx_msg void OnThemeCommandRange(UINT nID);
  afx_msg void OnThemeCommandExRange(UINT nID);
  afx_msg void OnUpdateThemeMenuRange(CCmdUI* pCmdUI);
  afx_msg void OnUpdateThemeMenuExRange(CCmdUI* pCmdUI);
  afx_msg void OnEditBackground();
  afx_msg void OnToggleInkPaper();
  afx_msg void OnUpdateToggleInkPaper(CCmdUI* pCmdUI);
  afx_msg void OnToggleGrid();
  afx_msg void OnUpdateToggleGrid(CCmdUI* pCmdUI);
  // Attribute commands on the active view's selection (WxDocAttributes.cpp):
  // fonts (33201, 57696), frames (33202), line and fill (33203), colours
  // (33204).
  afx_msg void OnFontAttributes();
  afx_msg void OnFrameAttributes();
  afx_msg void OnObjectAttributes(UINT nID);
  afx_msg void OnUpdateColorAttributes(CCmdUI* pCmdUI);
  afx_msg void OnUpdateFontAttributes(CCmdUI* pCmdUI);
  afx_msg void OnUpdateFrameAttributes(CCmdUI* pCmdUI);
  afx_msg void OnEditUndo();
  afx_msg void OnEditRedo();
  afx_msg void OnUpdateEditUndo(CCmdUI* pCmdUI);
  afx_msg void OnUpdateEditRedo(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()
};

// The editor's one MDI document template: operations over all open labels.
class CWxDocTemplate : public CMultiDocTemplate {
  DECLARE_DYNAMIC(CWxDocTemplate)
 public:
  CWxDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);
  virtual ~CWxDocTemplate();
  // Shows merged values (bShow) or field placeholders in every label.
  void SetMergeDisplay(BOOL bShow);
  void UpdateAllDocuments(BOOL bRedraw, BOOL bResetViews, BOOL bRefreshGrids);
  // A printer's settings changed: the labels bound to it fit their sheets
  // again, and the property dock shows the current label's sheet.
  void OnDevModeChange(LPCTSTR lpszDeviceName);
  // The background new pages start with ("Objects\BackGround" in the
  // profile: loaded with the template, saved when it goes).
  CBkgrObj* GetDefaultBackground() const { return m_pDefaultBackground; }

 private:
  CBkgrObj* m_pDefaultBackground;  // owned
};

// "~LastUsed.mbl" in the temporary folder: -1 missing, 1 free to open for
// reading and writing, 0 in use.
int GetLastUsedFilePath(CString& strPath);

// Union of the rectangles of a list; FALSE when empty.
BOOL GetObjectsBoundingRect(RECT* pRect, CWxObjList* pList);
// TRUE when every object of the list is empty (query 16); an empty list counts.
BOOL AllObjectsEmpty(CWxObjList* pList);
// The next object after pStart (forward from the head, or backward from the
// tail; from the list's end when pStart is null) that answers the query
// code, descending into the cells of table objects with bDescend. *pbFound
// reports whether pStart was met.
CWxObj* FindObjectInList(CWxObjList* pList, int nQuery, CWxObj* pStart, BOOL bDescend, BOOL* pbFound);
CWxObj* FindObjectInListReverse(CWxObjList* pList, int nQuery, CWxObj* pStart, BOOL bDescend, BOOL* pbFound);
// Whether the label is to be registered in the contents library after an
// action whose bit of the "RegCntmgr" setting is given (2 save, 4 close);
// asks message 1317 until the user answered it once.
BOOL ConfirmLibraryRegistration(int nBit);
// The same answer without asking: the setting's bit once message 1317 was
// answered, else FALSE (after printing, which writes no file).
BOOL IsLibraryRegistrationAgreed(int nBit);
// Message id reported for a load failure (61877 bad format, 61878 bad
// version or class), 0 for the framework's own report.
int GetLoadExceptionMessageId(CException* e);
// TRUE when the merged values are shown (bit 0x10 of DrawObject clear).
BOOL IsMergeDisplayOn();
// Clears a print job's settings block: repeats -1 and the resolution option
// of the document's current sheet (-1 without a document).
struct PRINT_SETTINGS;
void InitPrintSettings(PRINT_SETTINGS* pSettings, CWxDoc* pDoc);

// The page set-up sheet over a copy of a sheet. Its printer set-up pages
// live with the printer dialogs above the document, which register the
// runner; without one the page set-up command does nothing.
class CPageSetupRunner {
 public:
  virtual ~CPageSetupRunner() {}
  // Runs the sheet (caption 12153) over the sheet copy, starting on the page
  // of that index (-1 the first); IDOK when the copy was accepted. *pnPage
  // answers the index of the page shown last.
  virtual INT_PTR RunPageSetup(CWxDoc* pDoc, CLayoutSheet* pSheet, int nStartPage, int* pnPage) = 0;
  // After an accepted sheet: the main window's docks show the label's new
  // printer and sheet.
  virtual void RefreshDocks() {}
};
// Returns the previous registration.
CPageSetupRunner* SetPageSetupRunner(CPageSetupRunner* pRunner);
CPageSetupRunner* GetPageSetupRunner();

// Anisotropic mapping of layout units (720 per inch) to a device of the
// given resolution.
void SetLayoutMapping(CDC* pDC, POINT ptResolution);
// Whether the sheet shows a background theme: the "ShowBkgrTheme" setting
// is on and the sheet is of a tape kind.
BOOL IsBackgroundThemeShown(const CLayoutSheet* pSheet);

// Older flat label format.
BOOL IsOlderLabelFile(CFile* pFile);
BOOL ReadAt(CFile* pFile, DWORD dwOffset, void* pBuf, UINT nCount);
// Reads the page record header at the offset (82, 94 or 122 bytes by version,
// the rest of the 122-byte record filled with the defaults); bytes read or 0.
UINT ReadOlderPageHeader(CFile* pFile, DWORD dwOffset, int nVersion, BYTE* pRecord);
