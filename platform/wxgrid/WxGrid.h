// The grid control WxGrid.dll: a spreadsheet-like child window with fixed
// rows and columns, check-box cells, combo lists, free and list-box
// selection, per-cell colours and pictures, user resizing, scroll tips,
// in-place editing and printing. It shows plain cells of its own, a record
// set of the database layer (wxdb) or a custom data source, reading the
// rows it paints as it paints them: a bound grid never copies its records
// into cells.
//
// The control is made by WxGridCreate (bound by name), driven through the
// IWxGrid interface and reports its events to an IWxGridEvents sink. The
// properties the callers set by dispatch number go through SetProperty.
#pragma once

#include <windows.h>
#include <oaidl.h>
#include <ocidl.h>

struct IWxDbRecordset;

// The control's class id: {6E3A51C2-8F04-4B7D-9C1E-2A57D0C4B913}.
// {6e3a51c2-8f04-4b7d-9c1e-2a57d0c4b913}
static const CLSID CLSID_WxGrid = {0x6e3a51c2, 0x8f04, 0x4b7d, {0x9c, 0x1e, 0x2a, 0x57, 0xd0, 0xc4, 0xb9, 0x13}};

// The window class the control registers.
#define WXGRID_CLASSNAME "WxGrid7"

// Cell settings of GetCell/SetCell.
enum {
  flexcpAlignment = 2,
  flexcpPicture = 3,
  flexcpPictureAlignment = 4,
  flexcpChecked = 5,  // 0 none, 1 checked, 2 unchecked
  flexcpBackColor = 6,
  flexcpForeColor = 7,
  flexcpText = 0,
  flexcpCustomFormat = 21,  // setting it clears the cell's own formatting
};

// Alignments (text and picture).
enum {
  flexAlignLeftTop = 0,
  flexAlignLeftCenter = 1,
  flexAlignLeftBottom = 2,
  flexAlignCenterTop = 3,
  flexAlignCenterCenter = 4,
  flexAlignCenterBottom = 5,
  flexAlignRightTop = 6,
  flexAlignRightCenter = 7,
  flexAlignRightBottom = 8,
  flexAlignGeneral = 9,
};

// Column data types (ColDataType) the control treats specially.
enum { flexDTBoolean = 11, flexDTCurrency = 6 };

// Selection modes.
enum { flexSelectionFree = 0, flexSelectionListBox = 3 };

// Dispatch numbers of the properties and methods SetProperty knows.
enum {
  WXGRID_DISPID_ROWS = 7,
  WXGRID_DISPID_COLS = 8,
  WXGRID_DISPID_FIXEDROWS = 11,
  WXGRID_DISPID_FIXEDCOLS = 12,
  WXGRID_DISPID_WORDWRAP = 25,
  WXGRID_DISPID_REDRAW = 31,
  WXGRID_DISPID_ALLOWUSERRESIZING = 66,
  WXGRID_DISPID_EDITABLE = 71,
  WXGRID_DISPID_BORDERSTYLE = 82,
  WXGRID_DISPID_SCROLLTIPS = 169,
  WXGRID_DISPID_ADDITEM = 128,
  WXGRID_DISPID_CLEAR = 131,
};

// A data source of the caller's: fields are the grid's columns (all of
// them, fixed ones included), records the rows below the fixed rows.
struct IWxGridDataSource : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetFieldCount(long* pnFields) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetRecordCount(long* pnRecords) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetFieldName(long nField, BSTR* pbstrName) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetData(long nField, long nRecord, BSTR* pbstrText) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetData(long nField, long nRecord, BSTR bstrText) = 0;
};
// {9d1f7b3e-54a2-4c61-8e0b-3f6c2d9a7e15}
static const IID IID_IWxGridDataSource = {0x9d1f7b3e, 0x54a2, 0x4c61, {0x8e, 0x0b, 0x3f, 0x6c, 0x2d, 0x9a, 0x7e, 0x15}};

// Turns a record set value into the text a bound cell shows (the caller's
// value formatter); without one the value's own text conversion is used.
typedef BSTR (*PFN_WXGRID_FORMAT)(void* pContext, long nField, const VARIANT& value);

// The events, as callbacks. Every one has an empty default. Flags passed by
// pointer may be changed to cancel the action or change the value.
class IWxGridEvents {
 public:
  virtual ~IWxGridEvents() {}
  virtual void BeforeEdit(long /*row*/, long /*col*/, BOOL* /*pCancel*/) {}
  virtual void StartEdit(long /*row*/, long /*col*/, BOOL* /*pCancel*/) {}
  virtual void ValidateEdit(long /*row*/, long /*col*/, BOOL* /*pCancel*/) {}
  virtual void AfterEdit(long /*row*/, long /*col*/) {}
  virtual void KeyPressEdit(long /*row*/, long /*col*/, short* /*pKeyAscii*/) {}
  virtual void KeyDownEdit(long /*row*/, long /*col*/, short* /*pKeyCode*/, short /*shift*/) {}
  virtual void EnterCell() {}
  virtual void LeaveCell() {}
  virtual void BeforeScrollTip(long /*row*/) {}
  virtual void BeforeMouseDown(short /*button*/, short /*shift*/, float /*x*/, float /*y*/, BOOL* /*pCancel*/) {}
  virtual void MouseDown(short /*button*/, short /*shift*/, float /*x*/, float /*y*/) {}
  virtual void KeyDown(short* /*pKeyCode*/, short /*shift*/) {}
  // The drag that OLEDrag starts: the sink fills the data object (or leaves
  // it null) and the allowed effects (0 stops the drag).
  virtual void OLEStartDrag(IDataObject** /*ppData*/, DWORD* /*pdwAllowedEffects*/) {}
  virtual void OLEDragOver(IDataObject* /*pData*/, DWORD* /*pdwEffect*/) {}
  virtual void OLEDragDrop(IDataObject* /*pData*/, DWORD* /*pdwEffect*/) {}
  virtual void BeforeUserResize(long /*row*/, long /*col*/, BOOL* /*pCancel*/) {}
  virtual void AfterUserResize(long /*row*/, long /*col*/) {}
  virtual void BeforeDataRefresh(BOOL* /*pCancel*/) {}
  virtual void AfterDataRefresh() {}
  // A value the bound record set refused (code 130 for a refused write).
  virtual void Error(long /*code*/, BOOL* /*pShowMessage*/) {}
};

class IWxGrid {
 public:
  virtual HWND GetHwnd() = 0;
  // Destroys the window and the control.
  virtual void Destroy() = 0;
  virtual void SetEvents(IWxGridEvents* pEvents) = 0;

  // ---- Shape ----
  virtual long GetRows() = 0;
  virtual void SetRows(long n) = 0;
  virtual long GetCols() = 0;
  virtual void SetCols(long n) = 0;
  virtual long GetFixedRows() = 0;
  virtual void SetFixedRows(long n) = 0;
  virtual long GetFixedCols() = 0;
  virtual void SetFixedCols(long n) = 0;

  // ---- Cursor, selection and scrolling ----
  virtual long GetRow() = 0;
  virtual void SetRow(long n) = 0;
  virtual long GetCol() = 0;
  virtual void SetCol(long n) = 0;
  virtual long GetRowSel() = 0;
  virtual void SetRowSel(long n) = 0;
  virtual long GetColSel() = 0;
  virtual void SetColSel(long n) = 0;
  virtual long GetTopRow() = 0;
  virtual void SetTopRow(long n) = 0;
  virtual long GetLeftCol() = 0;
  virtual void SetLeftCol(long n) = 0;
  virtual long GetMouseRow() = 0;
  virtual long GetMouseCol() = 0;
  virtual long GetSelectionMode() = 0;
  virtual void SetSelectionMode(long n) = 0;
  virtual BOOL GetIsSelected(long row) = 0;
  virtual void SetIsSelected(long row, BOOL bSelected) = 0;
  // The normalised block of the free selection.
  virtual void GetSelection(long* pRow1, long* pCol1, long* pRow2, long* pCol2) = 0;
  virtual void Select(long row1, long col1, long row2, long col2) = 0;
  virtual void ShowCell(long row, long col) = 0;

  // ---- Behaviour ----
  virtual long GetEditable() = 0;  // 0 none, 2 keyboard and mouse
  virtual void SetEditable(long n) = 0;
  virtual BSTR GetEditText() = 0;
  virtual void SetEditText(LPCWSTR pszText) = 0;
  virtual long GetRedraw() = 0;
  virtual void SetRedraw(long n) = 0;
  virtual BOOL GetWordWrap() = 0;
  virtual void SetWordWrap(BOOL b) = 0;
  virtual void SetScrollTips(BOOL b) = 0;
  virtual void SetScrollTipText(LPCWSTR pszText) = 0;
  virtual long GetMergeCells() = 0;  // 0 none, 6 spill into empty neighbours
  virtual void SetMergeCells(long n) = 0;
  virtual void SetAllowUserResizing(long n) = 0;  // 0 none, 1 columns, 2 rows, 3 both
  virtual void SetOLEDropMode(long n) = 0;        // 1 the window takes drops
  virtual void SetBorderStyle(long n) = 0;

  // ---- Rows and columns ----
  virtual long GetColWidth(long col) = 0;  // twips
  virtual void SetColWidth(long col, long twips) = 0;
  virtual long GetRowHeight(long row) = 0;              // twips
  virtual void SetRowHeight(long row, long twips) = 0;  // -1 the default
  virtual long GetColData(long col) = 0;
  virtual void SetColData(long col, long n) = 0;
  virtual long GetColDataType(long col) = 0;
  virtual void SetColDataType(long col, long n) = 0;
  virtual BSTR GetColFormat(long col) = 0;
  virtual void SetColFormat(long col, LPCWSTR pszFormat) = 0;
  virtual BOOL GetColHidden(long col) = 0;
  virtual void SetColHidden(long col, BOOL b) = 0;
  virtual BOOL GetColIsVisible(long col) = 0;
  virtual BSTR GetColComboList(long col) = 0;
  virtual void SetColComboList(long col, LPCWSTR pszList) = 0;
  virtual BSTR GetComboList() = 0;
  virtual void SetComboList(LPCWSTR pszList) = 0;
  virtual long GetComboIndex() = 0;
  virtual long GetComboData() = 0;
  virtual LONG_PTR GetRowData(long row) = 0;
  virtual void SetRowData(long row, LONG_PTR n) = 0;
  virtual void AutoSize(long col1, long col2, BOOL bEqual) = 0;

  // ---- Cells ----
  virtual BSTR GetTextMatrix(long row, long col) = 0;
  virtual void SetTextMatrix(long row, long col, LPCWSTR pszText) = 0;
  virtual HRESULT GetCell(long setting, long row1, long col1, VARIANT* pValue) = 0;
  virtual HRESULT SetCell(long setting, long row1, long col1, long row2, long col2, const VARIANT& value) = 0;
  virtual void Clear() = 0;
  virtual void AddItem(LPCWSTR pszTabbedText, long row) = 0;  // row -1 appends

  // ---- Colours and font ----
  virtual void SetColor(int nWhich, COLORREF cr) = 0;  // WXGRID_COLOR_*
  virtual COLORREF GetColor(int nWhich) = 0;
  virtual void SetFont(const LOGFONTW& lf) = 0;
  virtual void GetFont(LOGFONTW* plf) = 0;

  // ---- Data ----
  // Binds to a record set (null unbinds); the grid keeps a reference.
  virtual HRESULT BindRecordset(IWxDbRecordset* pRecordset) = 0;
  // Binds to the caller's data source (null unbinds).
  virtual HRESULT SetDataSource(IWxGridDataSource* pSource) = 0;
  virtual void SetValueFormatter(PFN_WXGRID_FORMAT pfn, void* pContext) = 0;
  // The record set fields a bound grid shows, one per column after the
  // fixed ones, in this order (null or 0: every field). Set before binding.
  virtual void SetBoundFields(const long* pFields, long nCount) = 0;
  // Reads the bound source's size again and repaints.
  virtual void DataRefresh() = 0;
  // The record set bookmark of a bound row (VT_EMPTY when none).
  virtual HRESULT GetRowBookmark(long row, VARIANT* pBookmark) = 0;

  // ---- Drag and print ----
  virtual void OLEDrag() = 0;
  // Prints the grid on the default printer, or the one the user picks
  // with bShowDialog; lpszOutput names a file for a printer at a FILE:
  // port (null: the port's own). FALSE when nothing was printed.
  virtual BOOL PrintGrid(LPCWSTR pszTitle, BOOL bShowDialog, LPCWSTR pszOutput) = 0;

  // ---- Properties by dispatch number ----
  virtual HRESULT SetProperty(DISPID dispid, const VARIANT& value) = 0;
  virtual HRESULT GetProperty(DISPID dispid, VARIANT* pValue) = 0;

 protected:
  ~IWxGrid() {}
};

enum {
  WXGRID_COLOR_BACK = 0,
  WXGRID_COLOR_FORE,
  WXGRID_COLOR_BACKSEL,
  WXGRID_COLOR_FORESEL,
  WXGRID_COLOR_BACKBKG,
  WXGRID_COLOR_BACKFIXED,
  WXGRID_COLOR_FOREFIXED,
  WXGRID_COLOR_GRID,
  WXGRID_COLOR_COUNT
};

// Exports (bound by name): the control as a child window of hParent; null
// when the window cannot be made.
typedef IWxGrid*(WINAPI* PFN_WXGRID_CREATE)(HWND hParent, const RECT* pRect, UINT nId, DWORD dwStyle);
extern "C" IWxGrid* WINAPI WxGridCreate(HWND hParent, const RECT* pRect, UINT nId, DWORD dwStyle);
// The grid of a control window made by WxGridCreate (null for others).
extern "C" IWxGrid* WINAPI WxGridFromHwnd(HWND hWnd);
