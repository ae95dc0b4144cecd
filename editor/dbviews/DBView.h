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
  // The record marker: a small picture made once per view.
  void MakeMarkerPicture();
  void SetNumberCellsLook(long nFirstRow, long nLastRow);

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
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
  BOOL IsWorkTableMode() const;
  // Clears the three sort keys and reloads (the merge engine's entries).
  void ClearSort() override;
  void ClearSortForMerge(BOOL bDirect) override;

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

  // Members, in the order of the design.
  BOOL m_bOwnDataSource;
  CDBGridDataSource m_dataSource;
  CArray<int, int> m_arrCheckByRecord;
  CArray<int, int> m_arrRowHeights;
  UINT_PTR m_nTimerId;
  BOOL m_bSkipRowHeights;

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
