// The grid control under the null display driver: bound to a SQLite table of
// the database layer, to a data source of the test's own, plain cells with
// check boxes, selection modes and hidden columns, in-place editing with its
// events, combo lists, and the mouse (cursor, check-box column, resizing).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/wxdb/WxDbPtr.h"
#include "platform/wxgrid/WxGrid.h"

namespace {

// Drives a live grid window through its interface and sent window messages, then checks cell
// texts, the logged events, the state of the bound data or the drawn pixels. GridTest builds a
// parent window, the grid and an event log for each test and takes them down in reverse;
// BoundGridTest adds a freshly created database file with a People table. Helpers at the top turn
// BSTRs and VARIANTs into plain values, and CellPoint converts the grid's twips into pixels for
// mouse tests. Messages go out by SendMessage, so their effects can be checked on the next line.
// Row 0 is the header throughout, so grid row 1 is the first record.
std::wstring OutDir() {
  wchar_t path[MAX_PATH];
  DWORD n = ::GetModuleFileNameW(NULL, path, MAX_PATH);
  while (n > 0 && path[n - 1] != L'\\') --n;
  // n stops just after the last backslash, so the directory keeps its separator: for C:\t\a.exe
  // the loop goes from 10 down to 5 and leaves the five characters up to and including the second
  // backslash.
  std::wstring dir = std::wstring(path, n) + L"wxgrid_out\\";
  ::CreateDirectoryW(dir.c_str(), NULL);
  return dir;
}

// Takes ownership of b: the characters are copied by the BSTR's own length and the BSTR is then
// freed, so a getter's result can be passed straight in. Null gives an empty string.
std::wstring Str(BSTR b) {
  std::wstring s = b ? std::wstring(b, ::SysStringLen(b)) : L"";
  ::SysFreeString(b);
  return s;
}

HWND MakeParent() {
  // The class is registered once per process and the atom remembered, because registering the same
  // name again would fail for the second test.
  static ATOM atom = 0;
  if (atom == 0) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(NULL);
    wc.lpszClassName = L"WxGridTestParent";
    atom = ::RegisterClassW(&wc);
  }
  return ::CreateWindowW(L"WxGridTestParent", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, NULL, NULL,
                         ::GetModuleHandleW(NULL), NULL);
}

void Pump() {
  MSG msg;
  // Takes what is queued and returns as soon as the queue is empty; it does not wait for new
  // messages.
  while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

// A VT_I4 value owns no memory, so the result can be passed as a temporary without a VariantClear.
VARIANT Long(long n) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = n;
  return v;
}

long CellLong(IWxGrid* g, long setting, long r, long c) {
  VARIANT v;
  EXPECT_EQ(S_OK, g->GetCell(setting, r, c, &v));
  // -999 marks a cell value that is not VT_I4, so a wrong type shows up as a failed comparison
  // instead of a stray number.
  long n = v.vt == VT_I4 ? v.lVal : -999;
  ::VariantClear(&v);
  return n;
}

// The events the grid reports, as one line each.
class CEventLog : public IWxGridEvents {
 public:
  // The event is logged before the cancel flag is looked at, so a refused edit still leaves its
  // line. pCancel is written only to refuse; otherwise the grid's own value stands.
  void BeforeEdit(long r, long c, BOOL* pCancel) override {
    Add(L"BeforeEdit", r, c);
    if (m_bCancelEdit) *pCancel = TRUE;
  }
  void StartEdit(long r, long c, BOOL*) override { Add(L"StartEdit", r, c); }
  void ValidateEdit(long r, long c, BOOL* pCancel) override {
    Add(L"ValidateEdit", r, c);
    if (m_bRefuse) *pCancel = TRUE;
  }
  void AfterEdit(long r, long c) override { Add(L"AfterEdit", r, c); }
  // Carries no row or column, so unlike the edit events its log line is the bare name.
  void EnterCell() override { log.push_back(L"EnterCell"); }
  void LeaveCell() override { log.push_back(L"LeaveCell"); }
  void BeforeUserResize(long r, long c, BOOL* pCancel) override {
    Add(L"BeforeUserResize", r, c);
    if (m_bCancelResize) *pCancel = TRUE;
  }
  void AfterUserResize(long r, long c) override { Add(L"AfterUserResize", r, c); }
  void MouseDown(short, short, float, float) override { log.push_back(L"MouseDown"); }
  void AfterDataRefresh() override { log.push_back(L"AfterDataRefresh"); }
  void Add(const wchar_t* what, long r, long c) {
    log.push_back(std::wstring(what) + L" " + std::to_wstring(r) + L"," + std::to_wstring(c));
  }
  // Compares whole lines, so the caller must spell out the coordinates, as in "BeforeUserResize
  // -1,1".
  bool Has(const std::wstring& s) const {
    for (const auto& e : log)
      if (e == s) return true;
    return false;
  }
  std::vector<std::wstring> log;
  bool m_bCancelEdit = false, m_bRefuse = false, m_bCancelResize = false;
};

class GridTest : public ::testing::Test {
 protected:
  // OLE is initialised before any window exists and released last in TearDown. If an ASSERT fails
  // here, the test body is skipped but TearDown still runs, which is why it checks m_grid for
  // null.
  void SetUp() override {
    ::OleInitialize(NULL);
    m_hParent = MakeParent();
    ASSERT_NE(HWND(NULL), m_hParent);
    RECT rc = {0, 0, 600, 400};
    m_grid = WxGridCreate(m_hParent, &rc, 17200, WS_VISIBLE);
    ASSERT_NE(nullptr, m_grid);
    // The log is a fixture member, so it outlives the grid, which TearDown destroys.
    m_grid->SetEvents(&m_events);
  }
  void TearDown() override {
    // The grid goes before its parent, since destroying the parent window would take the child
    // window with it while m_grid still pointed to the grid.
    if (m_grid) m_grid->Destroy();
    ::DestroyWindow(m_hParent);
    // Messages left over from the destroyed windows are drained here so that they do not reach the
    // next test.
    Pump();
    ::OleUninitialize();
  }
  // The window point in the middle of a cell, from the grid's own widths.
  POINT CellPoint(long row, long col) {
    HDC hdc = ::GetDC(NULL);
    int dpiX = ::GetDeviceCaps(hdc, LOGPIXELSX), dpiY = ::GetDeviceCaps(hdc, LOGPIXELSY);
    ::ReleaseDC(NULL, hdc);
    long x = 0, y = 0;
    // Widths are summed in twips (1440 to the inch) and converted once, which avoids adding up a
    // rounding error per column. Hidden columns count as zero because they keep their stored
    // width. The sum starts at column 0 and row 0, so the point is right only while the grid is
    // not scrolled.
    for (long c = 0; c < col; ++c) x += m_grid->GetColHidden(c) ? 0 : m_grid->GetColWidth(c);
    for (long r = 0; r < row; ++r) y += m_grid->GetRowHeight(r);
    // At 96 dots per inch with columns of 1200 twips, column 1 starts at pixel 80 and its middle
    // is 80 + 80 / 2 = 120.
    POINT pt = {::MulDiv(x, dpiX, 1440) + ::MulDiv(m_grid->GetColWidth(col), dpiX, 1440) / 2,
                ::MulDiv(y, dpiY, 1440) + ::MulDiv(m_grid->GetRowHeight(row), dpiY, 1440) / 2};
    return pt;
  }
  // keys is added to both messages, so MK_CONTROL acts as a Ctrl key held down for the whole
  // click.
  void Click(long row, long col, WPARAM keys = 0) {
    POINT pt = CellPoint(row, col);
    ::SendMessageW(m_grid->GetHwnd(), WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(pt.x, pt.y));
    ::SendMessageW(m_grid->GetHwnd(), WM_LBUTTONUP, keys, MAKELPARAM(pt.x, pt.y));
  }
  HWND m_hParent = NULL;
  IWxGrid* m_grid = nullptr;
  CEventLog m_events;
};

// ---- Bound to a record set ----

int g_nFormatCalls = 0;
// Puts the field number before the text, so a test can see both that the formatter ran and which
// field it was given: field 1 holding 3 becomes "<1>3". A value that cannot be converted to text
// gives the prefix alone. The returned BSTR belongs to the caller.
BSTR CountingFormat(void*, long nField, const VARIANT& v) {
  ++g_nFormatCalls;
  VARIANT t;
  ::VariantInit(&t);
  std::wstring s;
  if (SUCCEEDED(::VariantChangeType(&t, const_cast<VARIANT*>(&v), 0, VT_BSTR))) s = t.bstrVal;
  ::VariantClear(&t);
  return ::SysAllocString((L"<" + std::to_wstring(nField) + L">" + s).c_str());
}

class BoundGridTest : public GridTest {
 protected:
  // The old file is deleted first because the catalog creates the database anew, so records of an
  // earlier test cannot leak in.
  void SetUp() override {
    GridTest::SetUp();
    m_path = OutDir() + L"bound.mdb";
    ::DeleteFileW(m_path.c_str());
    std::wstring conn = L"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + m_path;
    CWxCatalog cat;
    ASSERT_EQ(S_OK, cat.CreateInstance());
    cat.Create(conn);
    CWxTable t;
    ASSERT_EQ(S_OK, t.CreateInstance());
    t.SetName(L"People");
    t.AppendColumn(L"Name", adVarWChar, 40);
    t.SetColumnAttributes(L"Name", adColNullable);
    t.AppendColumn(L"Age", adInteger);
    t.SetColumnAttributes(L"Age", adColNullable);
    cat.AppendTable(t.Get());
    ASSERT_EQ(S_OK, m_conn.CreateInstance());
    // The mode has to be set before Open; ADO does not accept a change on an open connection.
    m_conn.SetMode(adModeReadWrite | adModeShareDenyNone);
    m_conn.Open(conn);
  }
  // Adds records P1 to Pn whose Age is their number. As OpenPeople sorts by Age, grid row r shows
  // record Pr, which the tests rely on. One transaction around the inserts saves a commit for
  // each, which matters with ten thousand.
  void Fill(int n) {
    long level = 0;
    m_conn->BeginTrans(&level);
    for (int i = 1; i <= n; ++i)
      m_conn.Execute(L"INSERT INTO [People] ([Name], [Age]) VALUES ('P" + std::to_wstring(i) + L"', " +
                     std::to_wstring(i) + L")");
    m_conn->CommitTrans();
  }
  CWxRecordset OpenPeople() {
    CWxRecordset rs;
    EXPECT_EQ(S_OK, rs.CreateInstance());
    // The keyset cursor can move to any record and the optimistic lock allows updates; the edit
    // test needs both.
    rs.Open(L"SELECT * FROM [People] ORDER BY [Age]", m_conn.Get(), adOpenKeyset, adLockOptimistic, adCmdText);
    return rs;
  }
  std::wstring m_path;
  CWxConnection m_conn;
};

TEST_F(BoundGridTest, ShowsCountPlusOneRowsWithFormattedTexts) {
  Fill(3);
  CWxRecordset rs = OpenPeople();
  m_grid->SetValueFormatter(CountingFormat, nullptr);
  m_grid->SetCols(2);
  m_grid->SetFixedCols(2);
  ASSERT_EQ(S_OK, m_grid->BindRecordset(rs.Get()));
  // Three records and the header make four rows; two fixed columns and two fields make four
  // columns, so field f stands in column f + 2.
  EXPECT_EQ(4, m_grid->GetRows());
  EXPECT_EQ(4, m_grid->GetCols());
  EXPECT_TRUE(m_events.Has(L"AfterDataRefresh"));
  // Header texts come without a prefix: field names do not pass through the formatter.
  EXPECT_EQ(L"Name", Str(m_grid->GetTextMatrix(0, 2)));
  EXPECT_EQ(L"Age", Str(m_grid->GetTextMatrix(0, 3)));
  EXPECT_EQ(L"<0>P1", Str(m_grid->GetTextMatrix(1, 2)));
  EXPECT_EQ(L"<1>3", Str(m_grid->GetTextMatrix(3, 3)));
  // Texts of the fixed columns are the grid's own.
  m_grid->SetTextMatrix(2, 1, L"2");
  EXPECT_EQ(L"2", Str(m_grid->GetTextMatrix(2, 1)));
  // Bookmarks of rows differ and are those of the record set.
  VARIANT b1, b2;
  ASSERT_EQ(S_OK, m_grid->GetRowBookmark(1, &b1));
  ASSERT_EQ(S_OK, m_grid->GetRowBookmark(2, &b2));
  // VT_R8 holds its number in the VARIANT itself, so neither bookmark needs clearing.
  EXPECT_EQ(VT_R8, b1.vt);
  EXPECT_NE(b1.dblVal, b2.dblVal);
}

TEST_F(BoundGridTest, EmptyRecordSetShowsTheHeaderOnly) {
  CWxRecordset rs = OpenPeople();
  m_grid->SetCols(2);
  m_grid->SetFixedCols(2);
  ASSERT_EQ(S_OK, m_grid->BindRecordset(rs.Get()));
  // No records leave 0 + 1 rows, while the columns still come from the fields.
  EXPECT_EQ(1, m_grid->GetRows());
  EXPECT_EQ(L"Age", Str(m_grid->GetTextMatrix(0, 3)));
}

TEST_F(BoundGridTest, TenThousandRecordsAreReadOnlyAsShown) {
  Fill(10000);
  CWxRecordset rs = OpenPeople();
  // Reset before binding, so that calls made during the bind count too.
  g_nFormatCalls = 0;
  m_grid->SetValueFormatter(CountingFormat, nullptr);
  m_grid->SetCols(2);
  m_grid->SetFixedCols(2);
  ASSERT_EQ(S_OK, m_grid->BindRecordset(rs.Get()));
  EXPECT_EQ(10001, m_grid->GetRows());
  ::UpdateWindow(m_grid->GetHwnd());
  ::RedrawWindow(m_grid->GetHwnd(), NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
  // One window page of rows (two fields each), not ten thousand.
  EXPECT_GT(g_nFormatCalls, 0);
  // At 96 dots per inch a row of 285 twips is 19 pixels, so a window 400 pixels high shows about
  // 22 rows, or some 44 calls for one painting. The limit leaves room for several paintings, yet
  // reading all the records would take 20000 calls.
  EXPECT_LT(g_nFormatCalls, 200);
  // A row that was never painted is fetched when asked for.
  EXPECT_EQ(L"<0>P9876", Str(m_grid->GetTextMatrix(9876, 2)));
  m_grid->ShowCell(9000, 2);
  EXPECT_LE(m_grid->GetTopRow(), 9000);
  // The row shown must lie within one page of the top row, and far fewer than 50 rows fit the
  // window.
  EXPECT_GT(m_grid->GetTopRow(), 8950);
}

TEST_F(BoundGridTest, EditWritesThroughAndMovesTheRecordSet) {
  Fill(3);
  CWxRecordset rs = OpenPeople();
  m_grid->SetCols(2);
  m_grid->SetFixedCols(2);
  ASSERT_EQ(S_OK, m_grid->BindRecordset(rs.Get()));
  // Column 2 is field 0, Name, and row 2 is the record with Age 2.
  m_grid->SetTextMatrix(2, 2, L"Renamed");
  EXPECT_EQ(L"Renamed", Str(m_grid->GetTextMatrix(2, 2)));
  // A second record set reads the table itself, so a text held only by the grid or by the bound
  // set would not pass.
  CWxRecordset check;
  ASSERT_EQ(S_OK, check.CreateInstance());
  check.Open(L"SELECT [Name] FROM [People] WHERE [Age] = 2", m_conn.Get(), adOpenKeyset, adLockReadOnly, adCmdText);
  VARIANT v;
  ::VariantInit(&v);
  ASSERT_EQ(S_OK, check->get_Value(0, &v));
  EXPECT_EQ(std::wstring(L"Renamed"), v.bstrVal);
  ::VariantClear(&v);
  // The cursor row moves the bound set's current record.
  m_grid->SetRow(3);
  long pos = 0;
  rs->get_AbsolutePosition(&pos);
  // ADO counts positions from 1, so grid row 3 is position 3 and the header needs no correction.
  EXPECT_EQ(3, pos);
}

// ---- A data source of the caller's ----

class CTestSource : public IWxGridDataSource {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IWxGridDataSource) {
      *ppv = this;
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  // Only counts and never deletes, because the object lives on the test's stack. refs starts at 1
  // for the test itself, so anything above that is held by the grid.
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  HRESULT STDMETHODCALLTYPE GetFieldCount(long* p) override {
    *p = 4;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetRecordCount(long* p) override {
    *p = (long)values.size();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetFieldName(long f, BSTR* p) override {
    *p = f >= 2 ? ::SysAllocString(f == 2 ? L"City" : L"Zip") : nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetData(long f, long r, BSTR* p) override {
    if (f == 0) *p = ::SysAllocString(checks[(size_t)r] ? L"1" : L"0");
    // Computed from the record's position, not stored, so a write to field 1 is logged but changes
    // nothing.
    if (f == 1) *p = ::SysAllocString(std::to_wstring(r + 1).c_str());
    if (f >= 2) *p = ::SysAllocString(values[(size_t)r][(size_t)(f - 2)].c_str());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetData(long f, long r, BSTR b) override {
    std::wstring s = b ? b : L"";
    writes.push_back(std::to_wstring(f) + L"," + std::to_wstring(r) + L"=" + s);
    // Any text but "0" counts as checked, an empty one included.
    if (f == 0) checks[(size_t)r] = s != L"0";
    if (f >= 2) values[(size_t)r][(size_t)(f - 2)] = s;
    return S_OK;
  }
  ULONG refs = 1;
  std::vector<std::vector<std::wstring>> values = {{L"Oslo", L"0150"}, {L"Bergen", L"5003"}};
  std::vector<bool> checks = {false, false};
  std::vector<std::wstring> writes;
};

TEST_F(GridTest, CustomDataSourceRoundTripsEditsAndCheckStates) {
  CTestSource src;
  m_grid->SetCols(2);
  m_grid->SetFixedCols(2);
  m_grid->SetColDataType(0, flexDTBoolean);
  ASSERT_EQ(S_OK, m_grid->SetDataSource(&src));
  EXPECT_EQ(2UL, src.refs);  // the grid holds a reference
  EXPECT_EQ(3, m_grid->GetRows());
  // The source's four fields fill the columns from 0 on, fixed ones included, whereas a record
  // set's fields start after the fixed columns.
  EXPECT_EQ(4, m_grid->GetCols());
  EXPECT_EQ(L"City", Str(m_grid->GetTextMatrix(0, 2)));
  EXPECT_EQ(L"Bergen", Str(m_grid->GetTextMatrix(2, 2)));
  EXPECT_EQ(L"2", Str(m_grid->GetTextMatrix(2, 1)));
  m_grid->SetTextMatrix(1, 3, L"0151");
  // Row 1, column 3 is record 0, field 3, which is the second stored text.
  EXPECT_EQ(L"0151", src.values[0][1]);
  EXPECT_EQ(L"0151", Str(m_grid->GetTextMatrix(1, 3)));
  // Check states of the boolean column go through the source's column 0.
  EXPECT_EQ(2, CellLong(m_grid, flexcpChecked, 2, 0));
  // Check states are 1 for checked and 2 for unchecked; the source sees them as the texts "1" and
  // "0".
  m_grid->SetCell(flexcpChecked, 2, 0, 2, 0, Long(1));
  EXPECT_TRUE(src.checks[1]);
  EXPECT_EQ(1, CellLong(m_grid, flexcpChecked, 2, 0));
  EXPECT_EQ(L"0,1=1", src.writes.back());
  // The source must be released inside the test: src goes out of scope before TearDown destroys
  // the grid.
  ASSERT_EQ(S_OK, m_grid->SetDataSource(nullptr));
  EXPECT_EQ(1UL, src.refs);
}

// ---- Plain cells ----

TEST_F(GridTest, CheckStatesSelectionModesAndHiddenColumns) {
  m_grid->SetRows(5);
  m_grid->SetCols(4);
  m_grid->SetFixedCols(1);
  // The block of rows 1 to 4 is set first and the single cell in row 3 then overrides it.
  m_grid->SetCell(flexcpChecked, 1, 0, 4, 0, Long(2));
  m_grid->SetCell(flexcpChecked, 3, 0, 3, 0, Long(1));
  EXPECT_EQ(2, CellLong(m_grid, flexcpChecked, 1, 0));
  EXPECT_EQ(1, CellLong(m_grid, flexcpChecked, 3, 0));
  // 0 means that the cell has no check box at all, as against 2 for an empty one.
  EXPECT_EQ(0, CellLong(m_grid, flexcpChecked, 3, 1));
  // Free selection: the block between the cursor and the other corner.
  m_grid->Select(3, 2, 1, 1);
  long r1, c1, r2, c2;
  m_grid->GetSelection(&r1, &c1, &r2, &c2);
  // The corners come back in order, whichever was given first: Select(3, 2, 1, 1) reads as rows 1
  // to 3 and columns 1 to 2.
  EXPECT_EQ(1, r1);
  EXPECT_EQ(1, c1);
  EXPECT_EQ(3, r2);
  EXPECT_EQ(2, c2);
  EXPECT_TRUE(m_grid->GetIsSelected(2));
  EXPECT_FALSE(m_grid->GetIsSelected(4));
  // List-box selection: rows marked one by one, by code and by the mouse.
  m_grid->SetSelectionMode(flexSelectionListBox);
  m_grid->SetIsSelected(4, TRUE);
  // Row 2 lay in the earlier block, but in this mode only marked rows count as selected.
  EXPECT_FALSE(m_grid->GetIsSelected(2));
  EXPECT_TRUE(m_grid->GetIsSelected(4));
  Click(2, 1, MK_CONTROL);
  EXPECT_TRUE(m_grid->GetIsSelected(2));
  EXPECT_TRUE(m_grid->GetIsSelected(4));
  Click(3, 2);
  // A click without Ctrl drops the earlier mark and starts a new selection.
  EXPECT_FALSE(m_grid->GetIsSelected(2));
  EXPECT_TRUE(m_grid->GetIsSelected(3));
  // Hidden columns keep their width and are not visible.
  m_grid->SetColWidth(2, 1500);
  m_grid->SetColHidden(2, TRUE);
  EXPECT_FALSE(m_grid->GetColIsVisible(2));
  EXPECT_TRUE(m_grid->GetColIsVisible(3));
  EXPECT_EQ(1500, m_grid->GetColWidth(2));
  m_grid->SetColHidden(2, FALSE);
  EXPECT_TRUE(m_grid->GetColIsVisible(2));
  // Formatting set on cells and cleared by setting 21.
  m_grid->SetCell(flexcpBackColor, 2, 2, 2, 2, Long(RGB(1, 2, 3)));
  EXPECT_EQ((long)RGB(1, 2, 3), CellLong(m_grid, flexcpBackColor, 2, 2));
  m_grid->SetCell(flexcpCustomFormat, 2, 2, 2, 2, Long(0));
  // With its own colour gone, the cell reads back the grid's general back colour.
  EXPECT_EQ((long)m_grid->GetColor(WXGRID_COLOR_BACK), CellLong(m_grid, flexcpBackColor, 2, 2));
}

// The grid drawn as the window draws itself, into a 32-bit top-down DIB.
class CGridPicture {
 public:
  CGridPicture(HWND hWnd) {
    RECT rc;
    ::GetClientRect(hWnd, &rc);
    m_w = rc.right, m_h = rc.bottom;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = m_w;
    // The negative height makes row 0 the top row, so y counts downwards as in the window.
    bi.bmiHeader.biHeight = -m_h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    m_dc = ::CreateCompatibleDC(NULL);
    m_bmp = ::CreateDIBSection(m_dc, &bi, DIB_RGB_COLORS, (void**)&m_bits, NULL, 0);
    // The previous bitmap is kept because ours must be selected out of the context before it can
    // be deleted.
    m_old = ::SelectObject(m_dc, m_bmp);
    ::SendMessageW(hWnd, WM_PRINTCLIENT, (WPARAM)m_dc, PRF_CLIENT);
    ::GdiFlush();
  }
  ~CGridPicture() {
    ::SelectObject(m_dc, m_old);
    ::DeleteObject(m_bmp);
    ::DeleteDC(m_dc);
  }
  // Rows of 32-bit pixels need no padding, so row y starts at y * m_w. The top byte is masked off
  // because it is no part of the colour and could make equal pixels differ.
  DWORD At(int x, int y) const { return m_bits[(size_t)y * m_w + x] & 0xFFFFFF; }
  // The pixels of a rectangle, row by row.
  std::vector<DWORD> Block(const RECT& rc) const {
    std::vector<DWORD> out;
    for (int y = rc.top; y < rc.bottom; ++y)
      for (int x = rc.left; x < rc.right; ++x) out.push_back(At(x, y));
    return out;
  }
  // Pixels of a rectangle in another colour than the one at its corner.
  int Ink(const RECT& rc) const {
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
      for (int x = rc.left; x < rc.right; ++x) n += At(x, y) != At(rc.left, rc.top);
    return n;
  }
  // To be checked before reading pixels, since the other methods use m_bits without a test.
  bool Valid() const { return m_bits != nullptr && m_w > 0 && m_h > 0; }

 private:
  HDC m_dc = NULL;
  HBITMAP m_bmp = NULL;
  HGDIOBJ m_old = NULL;
  // Belongs to m_bmp and goes away with it, so it is not freed separately.
  DWORD* m_bits = nullptr;
  int m_w = 0, m_h = 0;
};

// A workbook's grid (cells run on over empty neighbours) with word wrap, as
// the database pane shows one: a text is drawn once, so its cell looks the
// same whether the neighbour is empty or not; a number stays in its cell;
// a long text runs on into the empty neighbour.
TEST_F(GridTest, TextRunningOnOverEmptyNeighboursIsDrawnOnce) {
  m_grid->SetRows(7);
  m_grid->SetCols(3);
  m_grid->SetFixedCols(1);
  m_grid->SetWordWrap(TRUE);
  m_grid->SetMergeCells(6);
  for (long c = 0; c < 3; ++c) m_grid->SetColWidth(c, 1200);
  for (long r = 0; r < 7; ++r) m_grid->SetRowHeight(r, 360);
  // Rows in pairs: the neighbour empty, then filled.
  const wchar_t* texts[] = {L"Washer", L"Washer", L"0.5", L"0.5", L"Washer assembly kit", L"Washer assembly kit"};
  for (long r = 1; r <= 6; ++r) {
    m_grid->SetTextMatrix(r, 1, texts[r - 1]);
    // Even rows get a filled neighbour, so rows 1 and 2, 3 and 4, 5 and 6 hold the same text and
    // differ only in column 2.
    if (r % 2 == 0) m_grid->SetTextMatrix(r, 2, L"x");
  }
  m_grid->Select(6, 2, 6, 2);  // the cursor away from the cells compared
  CGridPicture pic(m_grid->GetHwnd());
  ASSERT_TRUE(pic.Valid());
  HDC hdc = ::GetDC(NULL);
  const int dpiX = ::GetDeviceCaps(hdc, LOGPIXELSX), dpiY = ::GetDeviceCaps(hdc, LOGPIXELSY);
  ::ReleaseDC(NULL, hdc);
  const int colW = ::MulDiv(1200, dpiX, 1440), rowH = ::MulDiv(360, dpiY, 1440);
  // The inside of a cell, without its grid lines.
  auto cell = [&](long r, long c) {
    // Right and bottom are exclusive. At 96 dots per inch a cell is 80 by 24 pixels, so cell (1,1)
    // gives 81 to 158 across and 25 to 46 down.
    RECT rc = {(int)c * colW + 1, (int)r * rowH + 1, (int)(c + 1) * colW - 2, (int)(r + 1) * rowH - 2};
    return rc;
  };
  // Only the short texts are compared in pairs; the long one is meant to differ, as its neighbour
  // is empty in row 5 and filled in row 6.
  for (long r : {1L, 3L}) {
    SCOPED_TRACE(::testing::Message() << "row " << r);
    EXPECT_GT(pic.Ink(cell(r, 1)), 0);
    // Exact equality is needed here: smoothed edges drawn twice come out heavier, which a mere
    // count of ink might miss.
    EXPECT_TRUE(pic.Block(cell(r, 1)) == pic.Block(cell(r + 1, 1)));
    EXPECT_EQ(0, pic.Ink(cell(r, 2)));
  }
  // Column 2 of row 5 has no text of its own, so ink there comes from column 1.
  EXPECT_GT(pic.Ink(cell(5, 2)), 0);
}

TEST_F(GridTest, PropertiesByDispatchNumberAndAddItem) {
  struct {
    DISPID id;
    long value;
  } cases[] = {{WXGRID_DISPID_COLS, 3},      {WXGRID_DISPID_ROWS, 1},
               {WXGRID_DISPID_FIXEDROWS, 1}, {WXGRID_DISPID_FIXEDCOLS, 0},
               {WXGRID_DISPID_EDITABLE, 2},  {WXGRID_DISPID_SCROLLTIPS, 1},
               {WXGRID_DISPID_WORDWRAP, 1},  {174, 4321}};
  // The values read back also set the scene for the rest: three columns and only the header row,
  // so added items start at row 1.
  for (const auto& c : cases) {
    ASSERT_EQ(S_OK, m_grid->SetProperty(c.id, Long(c.value))) << c.id;
    VARIANT v;
    ASSERT_EQ(S_OK, m_grid->GetProperty(c.id, &v)) << c.id;
    EXPECT_EQ(c.value, v.lVal) << c.id;
  }
  EXPECT_EQ(3, m_grid->GetCols());
  EXPECT_EQ(2, m_grid->GetEditable());
  VARIANT item;
  // The BSTR stays the test's own and is cleared after the call.
  item.vt = VT_BSTR;
  item.bstrVal = ::SysAllocString(L"a\tb\tc");
  m_grid->SetProperty(WXGRID_DISPID_ADDITEM, item);
  ::VariantClear(&item);
  m_grid->AddItem(L"x\ty", 1);
  // Tabs part the cells. The second item goes in at row 1 and pushes "a, b, c" down to row 2, so
  // the header and two items make three rows.
  EXPECT_EQ(3, m_grid->GetRows());
  EXPECT_EQ(L"x", Str(m_grid->GetTextMatrix(1, 0)));
  EXPECT_EQ(L"c", Str(m_grid->GetTextMatrix(2, 2)));
  m_grid->SetProperty(WXGRID_DISPID_CLEAR, Long(0));
  EXPECT_EQ(L"", Str(m_grid->GetTextMatrix(2, 2)));
}

TEST_F(GridTest, InPlaceEditRunsItsEventsAndCanBeRefused) {
  m_grid->SetRows(3);
  m_grid->SetCols(3);
  m_grid->SetEditable(2);
  m_grid->SetTextMatrix(1, 1, L"old");
  m_grid->SetRow(1);
  m_grid->SetCol(1);
  ::SendMessageW(m_grid->GetHwnd(), WM_KEYDOWN, VK_F2, 0);
  // The open editor is the grid's child window, so a null result means that no edit is running.
  HWND hEdit = ::GetWindow(m_grid->GetHwnd(), GW_CHILD);
  ASSERT_NE(HWND(NULL), hEdit);
  EXPECT_EQ(L"old", Str(m_grid->GetEditText()));
  m_grid->SetEditText(L"new");
  ::SendMessageW(hEdit, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(L"new", Str(m_grid->GetTextMatrix(1, 1)));
  std::vector<std::wstring> expected = {L"BeforeEdit 1,1", L"StartEdit 1,1", L"ValidateEdit 1,1", L"AfterEdit 1,1"};
  // The whole log is compared, so the order counts and a stray event, such as an EnterCell from
  // SetRow or SetCol, would fail the test.
  EXPECT_EQ(expected, m_events.log);
  // A refused validation keeps the old text; a cancelled BeforeEdit opens nothing.
  m_events.m_bRefuse = true;
  ::SendMessageW(m_grid->GetHwnd(), WM_KEYDOWN, VK_F2, 0);
  m_grid->SetEditText(L"refused");
  ::SendMessageW(::GetWindow(m_grid->GetHwnd(), GW_CHILD), WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(L"new", Str(m_grid->GetTextMatrix(1, 1)));
  m_events.m_bCancelEdit = true;
  ::SendMessageW(m_grid->GetHwnd(), WM_KEYDOWN, VK_F2, 0);
  EXPECT_EQ(HWND(NULL), ::GetWindow(m_grid->GetHwnd(), GW_CHILD));
}

TEST_F(GridTest, ComboListEditGivesTheChosenEntrysNumber) {
  m_grid->SetRows(2);
  m_grid->SetCols(2);
  m_grid->SetEditable(2);
  // Entries are parted by | and each has the form #number;text.
  m_grid->SetComboList(L"#0;(none)|#7;Name|#9;City");
  m_grid->SetRow(1);
  m_grid->SetCol(1);
  ::SendMessageW(m_grid->GetHwnd(), WM_KEYDOWN, VK_F2, 0);
  HWND hCombo = ::GetWindow(m_grid->GetHwnd(), GW_CHILD);
  ASSERT_NE(HWND(NULL), hCombo);
  EXPECT_EQ(3, (int)::SendMessageW(hCombo, CB_GETCOUNT, 0, 0));
  ::SendMessageW(hCombo, CB_SETCURSEL, 2, 0);
  ::SendMessageW(m_grid->GetHwnd(), WM_COMMAND, MAKEWPARAM(1, CBN_SELENDOK), (LPARAM)hCombo);
  // CB_SETCURSEL sends no notification of its own, so the test sends CBN_SELENDOK itself. Index 2,
  // counted from 0, is "#9;City": its number is 9 and its text City.
  EXPECT_EQ(2, m_grid->GetComboIndex());
  EXPECT_EQ(9, m_grid->GetComboData());
  ::SendMessageW(hCombo, WM_KEYDOWN, VK_RETURN, 0);
  // The cell takes the entry's text, not its number.
  EXPECT_EQ(L"City", Str(m_grid->GetTextMatrix(1, 1)));
}

TEST_F(GridTest, MouseMovesTheCursorAndResizesColumns) {
  m_grid->SetRows(4);
  m_grid->SetCols(4);
  m_grid->SetFixedCols(1);
  Click(2, 3);
  EXPECT_EQ(2, m_grid->GetRow());
  EXPECT_EQ(3, m_grid->GetCol());
  EXPECT_EQ(2, m_grid->GetMouseRow());
  EXPECT_EQ(3, m_grid->GetMouseCol());
  EXPECT_TRUE(m_events.Has(L"EnterCell"));
  EXPECT_TRUE(m_events.Has(L"MouseDown"));
  // Dragging column 1's right edge in the header by 20 pixels.
  m_grid->SetAllowUserResizing(3);
  HDC hdc = ::GetDC(NULL);
  int dpiX = ::GetDeviceCaps(hdc, LOGPIXELSX);
  ::ReleaseDC(NULL, hdc);
  long before = m_grid->GetColWidth(1);
  // One pixel inside the right edge of column 1: with two columns of 1200 twips at 96 dots per
  // inch that is 160 - 1 = 159.
  int edge = ::MulDiv(m_grid->GetColWidth(0) + before, dpiX, 1440) - 1;
  int y = CellPoint(0, 1).y;
  HWND h = m_grid->GetHwnd();
  ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(edge, y));
  ::SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(edge + 20, y));
  ::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(edge + 20, y));
  // Row -1 tells that a column is being resized.
  EXPECT_TRUE(m_events.Has(L"BeforeUserResize -1,1"));
  EXPECT_TRUE(m_events.Has(L"AfterUserResize -1,1"));
  // Twenty pixels are 300 twips at 96 dots per inch. The tolerance of 20 twips covers one pixel,
  // 15 twips, lost in rounding.
  EXPECT_NEAR(before + ::MulDiv(20, 1440, dpiX), m_grid->GetColWidth(1), 20);
  // A cancelled resize changes nothing.
  m_events.m_bCancelResize = true;
  long now = m_grid->GetColWidth(1);
  // The first drag moved the edge, so it is worked out again from the new width.
  edge = ::MulDiv(m_grid->GetColWidth(0) + now, dpiX, 1440) - 1;
  ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(edge, y));
  ::SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(edge + 40, y));
  ::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(edge + 40, y));
  EXPECT_EQ(now, m_grid->GetColWidth(1));
}

TEST_F(GridTest, RowHeightsDefaultAndOwn) {
  m_grid->SetRows(3);
  long h0 = m_grid->GetRowHeight(0);
  EXPECT_GE(h0, 285);
  m_grid->SetRowHeight(1, 765);
  EXPECT_EQ(765, m_grid->GetRowHeight(1));
  // -1 removes the row's own height, after which the default applies again.
  m_grid->SetRowHeight(1, -1);
  EXPECT_EQ(h0, m_grid->GetRowHeight(1));
  EXPECT_EQ(m_grid, WxGridFromHwnd(m_grid->GetHwnd()));
  // A window that is not a grid gives null.
  EXPECT_EQ(nullptr, WxGridFromHwnd(m_hParent));
}

}  // namespace
