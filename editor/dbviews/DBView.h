// The database grid view: the records of the database document's current
// record set in the grid control (WxGrid.dll), one record a row, behind a
// check box (the record selection for printing) and the record number with
// the current record's marker. CDBViewEx is the view the database window
// makes: it takes the grid's events, refreshes itself on a timer, keeps row
// heights and check states across refreshes and feeds workbooks through a
// data source of its own.
#pragma once

#include "editor/database/DBMerge.h"
#include "platform/framework/include/framework.h"
#include "platform/wxgrid/WxGrid.h"

class CDBDoc;
class CDBDocEx;
class CDBAccess;
class CDBViewEx;

// Grid settings of the application (the database options page sets them);
// lines per row 1..20, fitting column widths, the panel background colour.
// A higher layer may replace the defaults.
struct DBGRID_SETTINGS {
  int nLinesPerRow = 1;
  BOOL bFitColumnWidths = FALSE;
  COLORREF crPanel = CLR_INVALID;  // CLR_INVALID: the system's button face
};
DBGRID_SETTINGS& GetDBGridSettings();

// The grid control's file; the test hook names a missing one to make the
// creation fail.
extern LPCWSTR g_pszDBGridModule;

// The grid's data source for workbooks: field 0 the check box (kept here
// by record position), field 1 the record number, fields 2.. the record
// set's fields read through a clone.
class CDBGridDataSource : public IWxGridDataSource {
 public:
  CDBGridDataSource();
  ~CDBGridDataSource();
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetFieldCount(long* pnFields) override;
  HRESULT STDMETHODCALLTYPE GetRecordCount(long* pnRecords) override;
  HRESULT STDMETHODCALLTYPE GetFieldName(long nField, BSTR* pbstrName) override;
  HRESULT STDMETHODCALLTYPE GetData(long nField, long nRecord, BSTR* pbstrText) override;
  HRESULT STDMETHODCALLTYPE SetData(long nField, long nRecord, BSTR bstrText) override;

  // Takes a clone of the document's record set (moved to its first record).
  BOOL Attach(CDBDoc* pDoc);
  void Detach();

  LONG m_nRefCount;
  CMap<UINT, UINT, short, short> m_mapChecks;
  IWxDbRecordset* m_pClone;
  CDBDoc* m_pDoc;

 private:
  // Moves the clone to the record (0-based); FALSE when it cannot.
  BOOL MoveToRecord(long nRecord);
  long m_nPosition;  // the clone's 0-based record, -1 unknown
};

class CDBView : public CView, public CDBGridRows {
  DECLARE_DYNCREATE(CDBView)
 public:
  CDBView();
  ~CDBView() override;

  CDBDoc* GetDBDoc() const;
  CDBAccess* GetAccess() const;
  IWxGrid* GetGrid() const { return m_grid; }

  // ---- Overridables, in the order of the design ----
  virtual BOOL FillGrid();
  virtual void RestoreColumnWidths();
  virtual BOOL ResetGrid();
  virtual void SaveCheckStates();
  virtual void RestoreCheckStates();
  virtual void ApplyCurrencyFormats();
  virtual void SaveColumnWidths();
  virtual void ApplyRowHeights(BOOL bUseDefault);
  virtual void RefreshGrid();
  virtual void OnCursorEnter();
  // The grid prints itself with the title ("Wexly Database" when empty).
  virtual BOOL PrintGrid(const CString& strTitle, BOOL bShowDialog);

  // ---- Operations ----
  BOOL CreateGrid(BOOL bProbeOnly);
  BOOL ApplyGridFontRecord(const GRID_FONT& font);
  BOOL ChooseRecordSource(BOOL bAutomatic);
  // Puts the menu of the label window that holds the pane back in the main
  // window, in place of the database menu.
  void RestoreEditorMenu();
  BOOL IsRowCheckedRow(int nRow);
  void SetRowChecked(int nRow, BOOL bChecked);
  int CountCheckedRows();
  BOOL IsAllRowsSelected();
  int GetCurrentFieldIndex();
  int GetFieldIndexOfColumn();
  void GoToFieldColumn(int nFieldIndex);
  void GoToColumnByName(const CString& strName);
  void SetColumnFieldIndices();
  // Widths of all columns, element 0 = 256; null when Cols <= 1. The caller
  // frees the array with delete[].
  INT32* GetColumnWidthArray(int& nCount);
  void SetColumnWidthArray(const INT32* pWidths, int nCount);
  // The text of the scroll tip for row nRow ("%s:%d/%d").
  CString FormatScrollTip(long nRow);
  // The number column's text colour (highlight while a filter is set).
  COLORREF NumberColumnColor();
  // The cell leaving: its colours back, the number cell unmarked.
  void OnCursorLeave();

  // ---- Grid commands ----
  // The first column whose cells the user may write (2; 3 for the work
  // table, whose first field is its key).
  virtual long FirstWritableColumn() { return 2; }
  // Asked before a reordering loses the check boxes; FALSE stops it.
  virtual BOOL ConfirmReorder() { return TRUE; }
  // The selection block (GetSelection), normalised: the smaller row and
  // column first (a row selection of 0 stays), in list-box mode to the
  // last column.
  void GetNormalisedBlock(long& r1, long& c1, long& r2, long& c2);
  // The cells of the block as tab-separated lines ("\n" between rows) and
  // as quoted comma-separated lines ("\r\n" between rows; inner quotes
  // kept as they are), hidden columns skipped.
  CString BuildTabText(long r1, long c1, long r2, long c2);
  CString BuildCsvText(long r1, long c1, long r2, long c2);
  // The field-set image of the columns c1..c2 ("RVNMerge" data) in shared
  // memory; null on failure.
  HGLOBAL BuildMergeData(long c1, long c2);
  // A new data source holding the three formats of the current block.
  BOOL CopySelection();
  // Writes tab-separated text into the selection (clipped to it or to the
  // grid); the number of cells written.
  int PasteText(const CString& strText);
  void ClearSelectedCells();
  // 40135..40139 on the records they concern.
  void ApplyCheckCommand(UINT nID);
  // Sorts by the cursor column and keeps the current record.
  void SortByCursorColumn(BOOL bDescending);
  // Reopens the record source after a filter change and refills.
  void ReopenAfterFilter();
  void RunFilterDialog();
  void ClearFilter();
  void RunSortDialog();
  BOOL AddRecord();
  void DeleteSelectedRecords();
  BOOL ExportColumnsToCsv(LPCSTR lpszPath, BOOL bSelectedOnly);
  // The grid's cursor follows the access object's current record.
  void SyncGridToCursor();
  // The keyboard table; TRUE when the key was used up.
  void HandleGridKey(short* pKeyCode, short shift);
  // A dropped file list: the first path, when it names a database file,
  // goes to the frame as an atom with message 3093; FALSE otherwise.
  BOOL AcceptDroppedFile(IDataObject* pData);
  void LeaveListMode();

  // ---- Finding ----
  void ShowFindDialog();
  BOOL FindNext() { return FindStep(TRUE); }
  BOOL FindPrevious() { return FindStep(FALSE); }
  BOOL FindInBlock(BOOL bRestart, BOOL bCollectAll);
  static BOOL IsTypedSearchText(const CString& strText);
  BOOL HasTypedColumn(const CUIntArray& aFields);
  // The comparison mode of a search: 1 whole field, 2 typed contains, else 0.
  int ChooseFindMode(const CString& strText, BOOL bWholeField, const CUIntArray& aFields);

  // ---- CDBGridRows (what the merge engine asks) ----
  int GetRows() override;
  BOOL IsRowChecked(int nRow) override { return IsRowCheckedRow(nRow); }
  BOOL IsRowSelected(int nRow) override;
  BOOL GetColumnWidths(CDWordArray& widths) override;
  void SetColumnWidths(const INT32* pWidths, int nCount) override { SetColumnWidthArray(pWidths, nCount); }
  void SelectFoundRows(const CDWordArray& rows) override;
  void SetGridProperty(DISPID dispid, const VARIANT& value) override;
  void ApplyGridFont(const GRID_FONT& font) override { ApplyGridFontRecord(font); }
  void RefreshRows() override { RefreshGrid(); }

  // Members, in the order of the design.
  BOOL m_bGridCreated;
  VARIANT m_varCellBackColor;
  VARIANT m_varCellForeColor;
  BOOL m_bFindInSelection;
  BOOL m_bFindWholeField;
  BOOL m_bFindMatchCase;
  BOOL m_bFindMatchWidth;
  BOOL m_bFindCheckFound;
  CString m_strFindText;
  CList<int, int> m_listFoundRows;
  BOOL m_bInitialUpdateDone;
  CDialog* m_pFindDlg;
  IWxGrid* m_grid;
  CMap<double, double, short, short> m_mapCheckStates;
  BOOL m_bEditing;
  GRID_FONT m_gridFont;
  COleVariant m_varLastFound;
  VARIANT m_varMarker;
  int m_nLastCursorRow, m_nLastCursorCol;

 protected:
  void OnDraw(CDC* pDC) override;
  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  // The grid's events go to the view (CDBViewEx handles them).
  virtual IWxGridEvents* GetGridEvents() { return NULL; }
  BOOL FindStep(BOOL bForward);
  // The record marker: a small picture made once per view.
  void MakeMarkerPicture();
  void SetNumberCellsLook(long nFirstRow, long nLastRow);

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnEditCopy();
  afx_msg void OnUpdateEditCopy(CCmdUI* pCmdUI);
  afx_msg void OnEditCut();
  afx_msg void OnUpdateEditCut(CCmdUI* pCmdUI);
  afx_msg void OnEditPaste();
  afx_msg void OnUpdateEditPaste(CCmdUI* pCmdUI);
  afx_msg void OnSelectAll();
  afx_msg void OnUpdateSelectAll(CCmdUI* pCmdUI);
  afx_msg void OnEditUndo();
  afx_msg void OnUpdateEditUndo(CCmdUI* pCmdUI);
  afx_msg void OnFind();
  afx_msg void OnUpdateFind(CCmdUI* pCmdUI);
  afx_msg void OnSortDialog();
  afx_msg void OnSortAscending();
  afx_msg void OnSortDescending();
  afx_msg void OnInsertFields();
  afx_msg void OnUpdateInsertFields(CCmdUI* pCmdUI);
  afx_msg void OnFilter();
  afx_msg void OnFilterRemove();
  afx_msg void OnFilterToggle();
  afx_msg void OnRecordAdd();
  afx_msg void OnRecordDelete();
  afx_msg void OnCheckCommand(UINT nID);
  afx_msg void OnUpdateCheckCommand(CCmdUI* pCmdUI);
  afx_msg void OnExportLabel();
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  DECLARE_MESSAGE_MAP()
};

class CDBViewEx : public CDBView, public IWxGridEvents {
  DECLARE_DYNCREATE(CDBViewEx)
 public:
  CDBViewEx();
  ~CDBViewEx() override;

  BOOL FillGrid() override;
  void RestoreColumnWidths() override;
  BOOL ResetGrid() override;
  void SaveCheckStates() override;
  void RestoreCheckStates() override;
  void SaveColumnWidths() override;
  void ApplyRowHeights(BOOL bUseDefault) override;
  void OnCursorEnter() override;

  // The after-refresh pass (also at the end of FillGrid).
  void AfterRefresh();
  void ReloadSource(BOOL bDirect);
  void SaveRowHeights();
  void SaveCheckStatesByRecord();
  void RestoreCheckStatesByRecord();
  // Notes which records are checked (by [INDEX] in the work table, by
  // record position with the own data source, else by bookmark), and puts
  // the check boxes back on them after the rows were read again.
  void KeepCheckStates();
  void PutBackCheckStates();
  BOOL IsWorkTableMode() const;
  // Clears the three sort keys and reloads (the merge engine's entries).
  void ClearSort() override;
  void ClearSortForMerge(BOOL bDirect) override;
  // The merge engine's re-reading of the records (CDBGridRows).
  void KeepRowsForReread() override;
  void RefreshRows() override;

  // ---- Grid events ----
  void BeforeEdit(long row, long col, BOOL* pCancel) override;
  void StartEdit(long row, long col, BOOL* pCancel) override;
  void ValidateEdit(long row, long col, BOOL* pCancel) override;
  void AfterEdit(long row, long col) override;
  void KeyPressEdit(long row, long col, short* pKeyAscii) override;
  void KeyDownEdit(long row, long col, short* pKeyCode, short shift) override;
  void EnterCell() override { OnCursorEnter(); }
  void LeaveCell() override { OnCursorLeave(); }
  void BeforeScrollTip(long row) override;
  void BeforeMouseDown(short button, short shift, float x, float y, BOOL* pCancel) override;
  void MouseDown(short button, short shift, float x, float y) override;
  void BeforeUserResize(long row, long col, BOOL* pCancel) override;
  void AfterUserResize(long row, long col) override;
  void BeforeDataRefresh(BOOL* pCancel) override;
  void AfterDataRefresh() override { AfterRefresh(); }
  void Error(long code, BOOL* pShowMessage) override;
  void KeyDown(short* pKeyCode, short shift) override { HandleGridKey(pKeyCode, shift); }
  void OLEStartDrag(IDataObject** ppData, DWORD* pdwAllowedEffects) override;
  void OLEDragOver(IDataObject* pData, DWORD* pdwEffect) override;
  void OLEDragDrop(IDataObject* pData, DWORD* pdwEffect) override;

  long FirstWritableColumn() override { return IsWorkTableMode() ? 3 : 2; }
  BOOL ConfirmReorder() override;

  // Members, in the order of the design.
  BOOL m_bOwnDataSource;
  CDBGridDataSource m_dataSource;
  CArray<int, int> m_arrCheckByRecord;
  CArray<int, int> m_arrRowHeights;
  UINT_PTR m_nTimerId;
  BOOL m_bSkipRowHeights;
  BOOL m_bChecksKept;
  CMap<UINT, UINT, short, short> m_mapKeptChecks;  // own data source: by record position

 protected:
  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  IWxGridEvents* GetGridEvents() override { return this; }
  afx_msg void OnDestroy();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  DECLARE_MESSAGE_MAP()
};

// The grid view of the database pane of the active label window, or null.
CDBView* GetActiveDBView();

// Makes the database pane's classes known to the layers below: the
// document's view operations, the merge engine's grid resolver and the
// class id of the grid (which the label view refuses to paste).
void RegisterDatabasePane();
