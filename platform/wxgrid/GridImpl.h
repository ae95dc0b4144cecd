// The grid control's implementation class, shared by its source files:
// GridCore.cpp (shape, cells, data and properties), GridPaint.cpp (drawing
// and printing) and GridInput.cpp (mouse, keyboard, editing, scrolling and
// drag and drop).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/wxdb/WxDb.h"
#include "platform/wxgrid/WxGrid.h"

namespace wxgrid {

// What a cell holds of its own. A bound cell's text comes from its source;
// hasText marks a text stored here.
struct Cell {
  std::wstring text;
  bool hasText = false;
  int checked = 0;
  int alignment = -1;  // -1 the column's default
  int picAlignment = flexAlignLeftCenter;
  bool hasBack = false, hasFore = false;
  COLORREF back = 0, fore = 0;
  IPicture* picture = nullptr;  // counted reference
  HBITMAP bitmap = nullptr;     // not owned
};

struct Column {
  long width = -1;  // twips; -1 the default
  long data = 0;
  long dataType = 0;
  bool hidden = false;
  std::wstring format;
  std::wstring comboList;
};

struct Row {
  long height = -1;  // twips; -1 the default
  LONG_PTR data = 0;
  bool selected = false;
};

class CGrid final : public IWxGrid {
 public:
  CGrid();
  ~CGrid();
  BOOL CreateWnd(HWND hParent, const RECT& rc, UINT nId, DWORD dwStyle);
  static LRESULT CALLBACK WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static CGrid* FromHwnd(HWND hWnd);

  // IWxGrid
  HWND GetHwnd() override { return m_hWnd; }
  void Destroy() override;
  void SetEvents(IWxGridEvents* pEvents) override { m_pEvents = pEvents; }
  long GetRows() override;
  void SetRows(long n) override;
  long GetCols() override { return (long)m_cols.size(); }
  void SetCols(long n) override;
  long GetFixedRows() override { return m_nFixedRows; }
  void SetFixedRows(long n) override;
  long GetFixedCols() override { return m_nFixedCols; }
  void SetFixedCols(long n) override;
  long GetRow() override { return m_nRow; }
  void SetRow(long n) override;
  long GetCol() override { return m_nCol; }
  void SetCol(long n) override;
  long GetRowSel() override { return m_nRowSel; }
  void SetRowSel(long n) override;
  long GetColSel() override { return m_nColSel; }
  void SetColSel(long n) override;
  long GetTopRow() override { return m_nTopRow; }
  void SetTopRow(long n) override;
  long GetLeftCol() override { return m_nLeftCol; }
  void SetLeftCol(long n) override;
  long GetMouseRow() override { return m_nMouseRow; }
  long GetMouseCol() override { return m_nMouseCol; }
  long GetSelectionMode() override { return m_nSelectionMode; }
  void SetSelectionMode(long n) override;
  BOOL GetIsSelected(long row) override;
  void SetIsSelected(long row, BOOL bSelected) override;
  void GetSelection(long* pRow1, long* pCol1, long* pRow2, long* pCol2) override;
  void Select(long row1, long col1, long row2, long col2) override;
  void ShowCell(long row, long col) override;
  long GetEditable() override { return m_nEditable; }
  void SetEditable(long n) override { m_nEditable = n; }
  BSTR GetEditText() override;
  void SetEditText(LPCWSTR pszText) override;
  long GetRedraw() override { return m_nRedraw; }
  void SetRedraw(long n) override;
  BOOL GetWordWrap() override { return m_bWordWrap; }
  void SetWordWrap(BOOL b) override;
  void SetScrollTips(BOOL b) override { m_bScrollTips = b; }
  void SetScrollTipText(LPCWSTR pszText) override { m_strScrollTip = pszText ? pszText : L""; }
  long GetMergeCells() override { return m_nMergeCells; }
  void SetMergeCells(long n) override;
  void SetAllowUserResizing(long n) override { m_nAllowResize = n; }
  void SetOLEDropMode(long n) override;
  void SetBorderStyle(long n) override;
  long GetColWidth(long col) override;
  void SetColWidth(long col, long twips) override;
  long GetRowHeight(long row) override;
  void SetRowHeight(long row, long twips) override;
  long GetColData(long col) override;
  void SetColData(long col, long n) override;
  long GetColDataType(long col) override;
  void SetColDataType(long col, long n) override;
  BSTR GetColFormat(long col) override;
  void SetColFormat(long col, LPCWSTR pszFormat) override;
  BOOL GetColHidden(long col) override;
  void SetColHidden(long col, BOOL b) override;
  BOOL GetColIsVisible(long col) override;
  BSTR GetColComboList(long col) override;
  void SetColComboList(long col, LPCWSTR pszList) override;
  BSTR GetComboList() override { return ::SysAllocString(m_strComboList.c_str()); }
  void SetComboList(LPCWSTR pszList) override { m_strComboList = pszList ? pszList : L""; }
  long GetComboIndex() override { return m_nComboIndex; }
  long GetComboData() override { return m_nComboData; }
  LONG_PTR GetRowData(long row) override;
  void SetRowData(long row, LONG_PTR n) override;
  void AutoSize(long col1, long col2, BOOL bEqual) override;
  BSTR GetTextMatrix(long row, long col) override;
  void SetTextMatrix(long row, long col, LPCWSTR pszText) override;
  HRESULT GetCell(long setting, long row1, long col1, VARIANT* pValue) override;
  HRESULT SetCell(long setting, long row1, long col1, long row2, long col2, const VARIANT& value) override;
  void Clear() override;
  void AddItem(LPCWSTR pszTabbedText, long row) override;
  void SetColor(int nWhich, COLORREF cr) override;
  COLORREF GetColor(int nWhich) override;
  void SetFont(const LOGFONTW& lf) override;
  void GetFont(LOGFONTW* plf) override { *plf = m_lf; }
  HRESULT BindRecordset(IWxDbRecordset* pRecordset) override;
  HRESULT SetDataSource(IWxGridDataSource* pSource) override;
  void SetValueFormatter(PFN_WXGRID_FORMAT pfn, void* pContext) override {
    m_pfnFormat = pfn;
    m_pFormatContext = pContext;
  }
  void SetBoundFields(const long* pFields, long nCount) override {
    m_fieldMap.assign(pFields, pFields + (pFields != nullptr && nCount > 0 ? nCount : 0));
  }
  void DataRefresh() override;
  // The record set field of a bound column (-1 none).
  long FieldOfCol(long col) const;
  HRESULT GetRowBookmark(long row, VARIANT* pBookmark) override;
  void OLEDrag() override;
  BOOL PrintGrid(LPCWSTR pszTitle, BOOL bShowDialog, LPCWSTR pszOutput) override;
  HRESULT SetProperty(DISPID dispid, const VARIANT& value) override;
  HRESULT GetProperty(DISPID dispid, VARIANT* pValue) override;

  // ---- Shared helpers ----
  // The text a cell shows: its own, its source's, or empty.
  std::wstring CellText(long row, long col);
  // Writes a cell's text (through to the bound source for data cells).
  bool WriteCellText(long row, long col, const std::wstring& text);
  Cell* FindCell(long row, long col);
  Cell& CellAt(long row, long col);
  bool IsDataCell(long row, long col) const;
  bool IsBound() const { return m_pRecordset != nullptr || m_pSource != nullptr; }
  int TwipsToPixelsX(long twips) const;
  int TwipsToPixelsY(long twips) const;
  long PixelsToTwipsX(int px) const;
  long PixelsToTwipsY(int px) const;
  int ColPixels(long col);
  int RowPixels(long row);
  long DefaultRowHeightTwips();
  // Pixel position of a column's / row's left / top edge in the window
  // (fixed ones first, then the scrolled ones from LeftCol / TopRow);
  // -1 when scrolled out of sight.
  int ColLeft(long col);
  int RowTop(long row);
  // The cell under a window point (-1 outside).
  void HitTest(POINT pt, long* pRow, long* pCol);
  void Invalidate();
  void UpdateScrollBars();
  void ClampScroll();
  long VisibleRowCount();
  // Moves the cursor as the user does (leave and enter events).
  void MoveCursor(long row, long col, bool bExtend);
  bool InSelection(long row, long col);
  void PaintCells(HDC hdc, const RECT& rcClient);
  void DrawCell(HDC hdc, long row, long col, const RECT& rc, bool bSelected, bool bPrinting, int nSpillRight);
  // Editing.
  void BeginEdit(WCHAR chFirst);
  void EndEdit(bool bCommit);
  static LRESULT CALLBACK EditProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
  // Messages.
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  void OnLButtonDown(UINT flags, POINT pt, bool bDouble);
  void OnMouseMove(UINT flags, POINT pt);
  void OnLButtonUp(UINT flags, POINT pt);
  void OnKeyDown(UINT vk);
  void OnScroll(bool bVertical, UINT code);
  void ShowScrollTip(long row);
  void HideScrollTip();
  short ShiftState() const;
  // Reads the bound record set's row into m_cache (rows are read as shown).
  bool FetchRecord(long record);

  HWND m_hWnd = nullptr;
  IWxGridEvents* m_pEvents = nullptr;
  IWxGridEvents m_noEvents;
  long m_nRows = 1;  // plain (unbound) row count
  long m_nFixedRows = 1, m_nFixedCols = 1;
  std::vector<Column> m_cols;
  std::vector<Row> m_rows;  // grows with the row count
  std::map<unsigned long long, Cell> m_cells;
  long m_nRow = 0, m_nCol = 0, m_nRowSel = 0, m_nColSel = 0;
  long m_nTopRow = 1, m_nLeftCol = 1;
  long m_nMouseRow = -1, m_nMouseCol = -1;
  long m_nSelectionMode = flexSelectionFree;
  long m_nEditable = 0;
  long m_nRedraw = 1;
  BOOL m_bWordWrap = FALSE;
  BOOL m_bScrollTips = FALSE;
  std::wstring m_strScrollTip;
  long m_nMergeCells = 0;
  long m_nAllowResize = 0;
  long m_nOLEDropMode = 0;
  long m_nBorderStyle = 1;
  std::wstring m_strComboList;
  long m_nComboIndex = -1, m_nComboData = 0;
  COLORREF m_colors[WXGRID_COLOR_COUNT];
  LOGFONTW m_lf;
  HFONT m_hFont = nullptr;
  int m_nDpiX = 96, m_nDpiY = 96;
  std::map<DISPID, VARIANT> m_props;  // values of numbers without a behaviour here
  // Data.
  IWxDbRecordset* m_pRecordset = nullptr;  // the bound set (cursor moves with the grid's row)
  IWxDbRecordset* m_pReader = nullptr;     // a clone the painting reads through
  long m_nRecordCount = 0;
  long m_nFieldCount = 0;
  IWxGridDataSource* m_pSource = nullptr;
  PFN_WXGRID_FORMAT m_pfnFormat = nullptr;
  void* m_pFormatContext = nullptr;
  std::vector<long> m_fieldMap;
  long m_nCachedRecord = -1;
  std::vector<std::wstring> m_cache;
  // Input state.
  long m_nResizeCol = -1, m_nResizeRow = -1;
  int m_nResizeStart = 0, m_nResizeOrig = 0;
  bool m_bSelecting = false;
  HWND m_hEdit = nullptr;
  WNDPROC m_pfnEditProc = nullptr;
  long m_nEditRow = -1, m_nEditCol = -1;
  bool m_bEndingEdit = false;
  HWND m_hTip = nullptr;
  IDropTarget* m_pDropTarget = nullptr;
};

std::wstring VariantText(const VARIANT& v);

}  // namespace wxgrid
