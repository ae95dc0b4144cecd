// The database pane in a real label window: a data source opened for the
// label shows up in the database window below the label views, its records
// in the grid (check box, record number, the fields without binary ones);
// the layout rules (column widths in the profile, row heights, currency
// formats, scroll tip), check states across a refresh, the window's pane
// ids and enabling rules, navigation, compaction that cannot reopen the file,
// the record-source dialog and a grid control that cannot be made; a
// one-sheet workbook through the view's own data source, the menu swap on
// activation, the refresh timer and the question before a sort.
#include "editor/dbviews/tests/DBPaneFixture.h"

#include <algorithm>
#include <vector>

#include "editor/database/DBFieldSet.h"
#include "editor/text/TextObj.h"
#include "editor/view/DBFieldLinkDlg.h"
#include "editor/view/DBFileDialog.h"

TEST_F(DBPane, CsvOpensInThePaneBelowTheLabel) {
  ASSERT_TRUE(m_pChild->OpenDatabase(m_csv.c_str(), 0));
  ASSERT_NE(nullptr, Pane());
  CDBViewEx* pGrid = Grid();
  ASSERT_NE(nullptr, pGrid);
  EXPECT_EQ(AFX_IDW_DB_GRID_PANE, pGrid->GetDlgCtrlID());
  EXPECT_EQ(1, m_splitter.heights);
  // The document belongs to the pane's views.
  ASSERT_NE(nullptr, DBDoc());
  EXPECT_EQ(DBDoc(), pGrid->GetDocument());
  IWxGrid* g = pGrid->GetGrid();
  ASSERT_NE(nullptr, g);
  EXPECT_EQ(IDC_DB_GRID, ::GetDlgCtrlID(g->GetHwnd()));
  EXPECT_EQ(4, g->GetRows());
  EXPECT_EQ(4, g->GetCols());
  EXPECT_EQ(2, g->GetFixedCols());
  EXPECT_EQ(" ", Text(g, 0, 0));
  EXPECT_EQ("Name", Text(g, 0, 2));
  EXPECT_EQ("City", Text(g, 0, 3));
  EXPECT_EQ("Bob", Text(g, 2, 2));
  EXPECT_EQ("3", Text(g, 3, 1));
  EXPECT_EQ(2, CellLong(g, flexcpChecked, 1, 0));
  EXPECT_EQ(0, g->GetColData(2));
  EXPECT_EQ(1, g->GetColData(3));
  EXPECT_EQ(256, g->GetColWidth(0));
  EXPECT_EQ(512, g->GetColWidth(1));
  EXPECT_EQ(1, g->GetRow());
  EXPECT_EQ(2, g->GetCol());
  // The merge engine finds its grid; the label view refuses the grid's pastes.
  ASSERT_NE(nullptr, m_pDoc->GetDatabaseLink()->GetGridView());
  EXPECT_EQ(4, m_pDoc->GetDatabaseLink()->GetGridView()->GetRows());
  pGrid->SetRowChecked(2, TRUE);
  EXPECT_TRUE(m_pDoc->GetDatabaseLink()->GetGridView()->IsRowChecked(2));
  EXPECT_EQ(1, pGrid->CountCheckedRows());
  EXPECT_TRUE(IsEqualCLSID(CLSID_WxGrid, CWeView::s_clsidRefusedPaste));
  // A click on a record's check box toggles it; a click on the number
  // switches to list-box selection.
  HDC hdc = ::GetDC(NULL);
  const int dpi = ::GetDeviceCaps(hdc, LOGPIXELSY);
  ::ReleaseDC(NULL, hdc);
  const int y3 = ::MulDiv(g->GetRowHeight(0) + 2 * g->GetRowHeight(1), dpi, 1440) + 3;
  ::SendMessage(g->GetHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, y3));
  ::SendMessage(g->GetHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(5, y3));
  EXPECT_TRUE(pGrid->IsRowCheckedRow(3));
  EXPECT_EQ(flexSelectionListBox, g->GetSelectionMode());
  ::SendMessage(g->GetHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, y3));
  ::SendMessage(g->GetHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(5, y3));
  EXPECT_FALSE(pGrid->IsRowCheckedRow(3));
}

TEST_F(DBPane, DatabaseShowsTheChosenTableWithoutBinaryColumns) {
  std::string mdb = m_dir + "people.mdb";
  MakePeopleDatabase(mdb, 3, false);
  // One table: the record-source dialog accepts it by itself.
  ASSERT_TRUE(m_pChild->OpenDatabase(mdb.c_str(), 0)) << Boxes();
  EXPECT_EQ(0, m_script.sourceDialogs);
  IWxGrid* g = Grid()->GetGrid();
  ASSERT_EQ(4, g->GetRows());
  // Name, Notes, Fee: the binary Photo has no column and the later columns
  // keep their field indices.
  ASSERT_EQ(5, g->GetCols());
  EXPECT_EQ("Name", Text(g, 0, 2));
  EXPECT_EQ("Notes", Text(g, 0, 3));
  EXPECT_EQ("Fee", Text(g, 0, 4));
  EXPECT_EQ(0, g->GetColData(2));
  EXPECT_EQ(2, g->GetColData(3));
  EXPECT_EQ(3, g->GetColData(4));
  EXPECT_EQ("note 2", Text(g, 2, 3));
  EXPECT_EQ(flexDTCurrency, g->GetColDataType(4));
}

TEST_F(DBPane, RecordSourceDialogListsTablesAndQueries) {
  std::string mdb = m_dir + "people_q.mdb";
  MakePeopleDatabase(mdb, 3, true);
  m_script.pick = "Rich";
  ASSERT_TRUE(m_pChild->OpenDatabase(mdb.c_str(), 0));
  EXPECT_EQ(1, m_script.sourceDialogs);
  std::string root = mdb;
  ASSERT_EQ(2u, m_script.leaves.size());
  EXPECT_EQ(root + "/Tables/People", m_script.leaves[0]);
  EXPECT_EQ(root + "/Queries/Rich", m_script.leaves[1]);
  EXPECT_FALSE(m_script.okEnabledOnRoot);
  EXPECT_EQ(1, DBDoc()->m_nSourceKind);
  EXPECT_EQ(3, Grid()->GetGrid()->GetRows());  // two records with a fee above 10
  // A saved query disables filter, sort and import.
  EXPECT_FALSE(Enabled(ID_DB_FILTER));
  EXPECT_FALSE(Enabled(ID_DB_SORT_ASCENDING));
  EXPECT_FALSE(Enabled(ID_DB_IMPORT));
}

// Without a connected source the dialog shows the one item "No Database
// loaded!", and OK stays off.
TEST_F(DBPane, RecordSourceDialogWithoutADatabase) {
  CDBDocEx* pDoc = static_cast<CDBDocEx*>(RUNTIME_CLASS(CDBDocEx)->CreateObject());
  ASSERT_NE(nullptr, pDoc);
  CDBSourceTreeDlg dlg(NULL);
  dlg.SetDocument(pDoc, TRUE);
  EXPECT_EQ(IDCANCEL, dlg.DoModal());
  EXPECT_EQ(1, m_script.sourceDialogs);
  EXPECT_EQ(std::vector<std::string>{"No Database loaded!"}, m_script.leaves);
  EXPECT_FALSE(m_script.okEnabledOnRoot);
  delete pDoc;
}

// The chooser of command 40004: the CSV file of the fixture, found under
// the text filter.
std::string g_reopenPath;
int ChooseReopenPath(CString& strPath, BOOL& bFirstRowNames) {
  strPath = g_reopenPath.c_str();
  bFirstRowNames = TRUE;
  return 4;
}

// Command 40005 lets the user pick another record source of the open
// database (a cancelled pick keeps the query), asking 17687 first while a
// field is bound; command 40004 opens another file in the same pane.
TEST_F(DBPane, ChooseAnotherTableAndOpenAgain) {
  std::string mdb = m_dir + "people_t.mdb";
  MakePeopleDatabase(mdb, 3, true);
  m_script.pick = "Rich";
  ASSERT_TRUE(m_pChild->OpenDatabase(mdb.c_str(), 0));
  ASSERT_EQ(1, DBDoc()->m_nSourceKind);
  ASSERT_EQ(3, Grid()->GetGrid()->GetRows());

  m_script.pick = "";
  m_pChild->SendMessage(WM_COMMAND, ID_DB_CHOOSE_TABLE, 0);
  EXPECT_EQ(2, m_script.sourceDialogs);
  EXPECT_EQ(1, DBDoc()->m_nSourceKind);
  EXPECT_EQ(3, Grid()->GetGrid()->GetRows());

  m_script.pick = "People";
  m_pChild->SendMessage(WM_COMMAND, ID_DB_CHOOSE_TABLE, 0);
  EXPECT_EQ(3, m_script.sourceDialogs);
  EXPECT_EQ(0, DBDoc()->m_nSourceKind);
  EXPECT_EQ(4, Grid()->GetGrid()->GetRows());
  EXPECT_TRUE(m_pDoc->GetDatabaseLink()->HasRecords());
  EXPECT_TRUE(m_boxes.ids.empty()) << Boxes();

  // With a bound field the choice asks 17687 first: Cancel shows no
  // dialog and keeps the table; OK goes on to the record-source dialog.
  CTextObj* pText = new CTextObj(CRect(100, 100, 900, 300));
  pText->SetText("x", 0);
  m_pDoc->AddObject(pText, FALSE);
  {
    CDBFieldSet set;
    set.InitFromMerge(m_pDoc->GetDatabaseLink());
    ASSERT_TRUE(set.FillFromColumns(0x40EFF, m_pDoc->GetDatabaseLink()));
    ASSERT_TRUE(m_pDoc->GetDatabaseLink()->AssignField(pText, set.GetItem(0)));
  }
  ASSERT_NE(0, pText->QueryInfo(15, 0, NULL));
  m_boxes.texts.clear();
  m_boxes.answer = IDCANCEL;
  m_script.pick = "Rich";
  m_pChild->SendMessage(WM_COMMAND, ID_DB_CHOOSE_TABLE, 0);
  // Question 17687 names the linked database.
  CString strAsk;
  AfxFormatString1(strAsk, 17687, mdb.c_str());
  ASSERT_EQ(1u, m_boxes.texts.size());
  EXPECT_STREQ(strAsk, m_boxes.texts[0]);
  EXPECT_EQ(3, m_script.sourceDialogs);
  EXPECT_EQ(0, DBDoc()->m_nSourceKind);
  m_boxes.answer = IDOK;
  m_pChild->SendMessage(WM_COMMAND, ID_DB_CHOOSE_TABLE, 0);
  EXPECT_EQ(4, m_script.sourceDialogs);
  EXPECT_EQ(1, DBDoc()->m_nSourceKind);
  m_pDoc->RemoveObject(pText, TRUE);

  g_reopenPath = m_csv;
  int (*pOld)(CString&, BOOL&) = SetDatabaseFileChooser(ChooseReopenPath);
  m_pChild->SendMessage(WM_COMMAND, ID_DB_OPEN_AGAIN, 0);
  SetDatabaseFileChooser(pOld);
  EXPECT_STREQ(m_csv.c_str(), m_pDoc->GetDatabaseLink()->GetDatabasePath());
  EXPECT_EQ(4, Grid()->GetGrid()->GetRows());
  EXPECT_EQ(Pane(), CChildFrame::GetDatabasePane(m_pChild->GetMainSplitWnd()));
}

// An object that takes fields of the kinds its mask (query 14) names.
class CMaskObj : public CWxObj {
 public:
  CMaskObj(const RECT& rc, DWORD dwMask) : CWxObj(rc), m_dwMask(dwMask) {}
  int QueryInfo(int nCode, LPARAM lParam, void* pOut) override {
    if (nCode == 14) return (int)m_dwMask;
    if (nCode == 15) return 0;
    return CWxObj::QueryInfo(nCode, lParam, pOut);
  }
  DWORD m_dwMask;
};

// The field names of a binding row's list ("#0;none|#n;name|...").
std::vector<std::string> ListedNames(const CString& strList) {
  std::vector<std::string> names;
  std::string list = (LPCSTR)strList;
  size_t at = 0;
  while (at <= list.size()) {
    size_t bar = list.find('|', at);
    std::string entry = list.substr(at, bar == std::string::npos ? std::string::npos : bar - at);
    if (entry.rfind("#0;", 0) != 0) names.push_back(entry.substr(entry.find(';') + 1));
    if (bar == std::string::npos) break;
    at = bar + 1;
  }
  return names;
}

// A row's list of the binding dialog offers only the fields whose type the
// object's mask takes: numbers, texts, long texts, binary data.
TEST_F(DBPane, BindingListsFollowTheObjectMask) {
  std::string mdb = m_dir + "people_m.mdb";
  MakePeopleDatabase(mdb, 2, false);
  ASSERT_TRUE(m_pChild->OpenDatabase(mdb.c_str(), 0)) << Boxes();
  CDBFieldSet set;
  set.InitFromMerge(m_pDoc->GetDatabaseLink());
  ASSERT_TRUE(set.FillFromColumns(0x40EFF, m_pDoc->GetDatabaseLink()));
  const struct {
    DWORD dwMask;
    std::vector<std::string> names;
  } cases[] = {
      {0x4006E, {}},                                 // numbers only: the currency needs more
      {0x402FF, {"Name", "Fee"}},                    // short texts, currency
      {0x40AFF, {"Name", "Notes", "Fee"}},           // and long texts
      {0x40EFF, {"Name", "Photo", "Notes", "Fee"}},  // and binary data
  };
  std::vector<CMaskObj*> objs;
  for (const auto& c : cases) {
    CMaskObj* pObj = new CMaskObj(CRect(100, 100, 400, 200), c.dwMask);
    m_pDoc->AddObject(pObj, FALSE);
    objs.push_back(pObj);
  }
  std::vector<FIELD_LINK_ROW> rows;
  BuildFieldLinkRows(m_pDoc, set, rows);
  ASSERT_EQ(4u, rows.size());
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(testing::Message() << std::hex << cases[i].dwMask);
    EXPECT_EQ(objs[i], rows[i].pObj);
    EXPECT_EQ(cases[i].names, ListedNames(BuildFieldLinkList(objs[i], set)));
  }
}

TEST(DBSourceNames, DisplayNamesAndGroups) {
  struct {
    const wchar_t* name;
    BOOL workbook;
    int group;
    const wchar_t* shown;
  } cases[] = {{L"'My Sheet$'", TRUE, 1, L"My Sheet"}, {L"Sheet1$", TRUE, 1, L"Sheet1"},
               {L"Sales", TRUE, 2, L"Sales"},          {L"Sheet1$A1_B3", TRUE, 2, L"Sheet1!A1_B3"},
               {L"addr#csv", FALSE, 1, L"addr#csv"},   {L"Price$", FALSE, 1, L"Price$"}};
  for (const auto& c : cases)
    EXPECT_EQ(std::wstring(c.shown), SourceDisplayName(c.name, c.workbook, c.group)) << c.name;
  EXPECT_TRUE(IsWorksheetName(L"'My Sheet$'"));
  EXPECT_TRUE(IsWorksheetName(L"Data$"));
  EXPECT_FALSE(IsWorksheetName(L"Sales"));
  EXPECT_TRUE(HasSecondSourceGroup("MDB"));
  EXPECT_TRUE(HasSecondSourceGroup("xls"));
  EXPECT_FALSE(HasSecondSourceGroup("csv"));
  EXPECT_FALSE(HasSecondSourceGroup("html"));
}

TEST_F(DBPane, ColumnWidthsFromTheProfile) {
  ASSERT_TRUE(m_pChild->OpenDatabase(m_csv.c_str(), 0));
  CDBViewEx* pGrid = Grid();
  IWxGrid* g = pGrid->GetGrid();
  CWinApp* pApp = AfxGetApp();
  struct {
    const char* stored;
    long w1, w2, w3;
  } cases[] = {{"600,1500", 600, 1500, 777},                // shorter: the rest stays
               {"500,1400,2400,9999,12", 500, 1400, 2400},  // longer: cut after the last column
               {"700,abc,1300", 700, 0, 1300}};             // junk gives 0
  for (const auto& c : cases) {
    g->SetColWidth(1, 999);
    g->SetColWidth(2, 888);
    g->SetColWidth(3, 777);
    pApp->WriteProfileString("Layout Settings", "CellWidths", c.stored);
    pGrid->CDBView::RestoreColumnWidths();
    EXPECT_EQ(256, g->GetColWidth(0)) << c.stored;
    EXPECT_EQ(c.w1, g->GetColWidth(1)) << c.stored;
    EXPECT_EQ(c.w2, g->GetColWidth(2)) << c.stored;
    EXPECT_EQ(c.w3, g->GetColWidth(3)) << c.stored;
  }
  // Saving writes columns 1.. and clears the fitting flag.
  GetDBGridSettings().bFitColumnWidths = TRUE;
  g->SetColWidth(2, 1234);
  pGrid->CDBView::SaveColumnWidths();
  EXPECT_FALSE(GetDBGridSettings().bFitColumnWidths);
  EXPECT_EQ(CString("700,1234,1300"), pApp->GetProfileString("Layout Settings", "CellWidths", ""));
  // The merge engine's width array: element 0 is 256, only a matching count applies.
  int n = 0;
  INT32* p = pGrid->GetColumnWidthArray(n);
  ASSERT_EQ(4, n);
  EXPECT_EQ(256, p[0]);
  p[2] = 2222;
  pGrid->SetColumnWidthArray(p, 3);
  EXPECT_EQ(1234, g->GetColWidth(2));
  pGrid->SetColumnWidthArray(p, 4);
  EXPECT_EQ(2222, g->GetColWidth(2));
  delete[] p;
}

TEST_F(DBPane, RowHeightsForLinesPerRow) {
  ASSERT_TRUE(m_pChild->OpenDatabase(m_csv.c_str(), 0));
  CDBViewEx* pGrid = Grid();
  IWxGrid* g = pGrid->GetGrid();
  GetDBGridSettings().nLinesPerRow = 3;
  pGrid->CDBView::ApplyRowHeights(TRUE);
  long h0 = g->GetRowHeight(0);
  HDC hdc = ::GetDC(NULL);
  const int dpi = ::GetDeviceCaps(hdc, LOGPIXELSY);
  ::ReleaseDC(NULL, hdc);
  if (dpi == 96 && h0 == 285) {
    EXPECT_EQ(765, g->GetRowHeight(1));
  }
  EXPECT_EQ((h0 - 45) * 3 + 45, g->GetRowHeight(2));
  // Outside work-table mode the view's own rule leaves the heights alone.
  GetDBGridSettings().nLinesPerRow = 1;
  pGrid->ApplyRowHeights(TRUE);
  EXPECT_EQ((h0 - 45) * 3 + 45, g->GetRowHeight(2));
}

TEST_F(DBPane, CurrencyFormatsFollowTheLocale) {
  ASSERT_TRUE(m_pChild->OpenDatabase(m_csv.c_str(), 0));
  IWxGrid* g = Grid()->GetGrid();
  g->SetColDataType(3, flexDTCurrency);
  char szOld[8] = "";
  ::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_ICURRDIGITS, szOld, sizeof(szOld));
  struct {
    const char* digits;
    const wchar_t* format;
  } cases[] = {{"0", L"$,###"}, {"2", L"$,###.##"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(::SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_ICURRDIGITS, c.digits));
    Grid()->ApplyCurrencyFormats();
    BSTR b = g->GetColFormat(3);
    EXPECT_EQ(std::wstring(c.format), std::wstring(b)) << c.digits;
    ::SysFreeString(b);
    b = g->GetColFormat(2);
    EXPECT_EQ(std::wstring(L""), std::wstring(b));
    ::SysFreeString(b);
  }
  ::SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_ICURRDIGITS, szOld);
}

TEST_F(DBPane, ScrollTipAndEmptyRecordSet) {
  std::string csv = m_dir + "hundred.csv";
  std::string text = "Name\r\n";
  for (int i = 1; i <= 100; ++i) text += "R" + std::to_string(i) + "\r\n";
  PutFile(csv, text);
  ASSERT_TRUE(m_pChild->OpenDatabase(csv.c_str(), 0));
  EXPECT_EQ(CString("Record:100/100"), Grid()->FormatScrollTip(120));
  EXPECT_EQ(CString("Record:7/100"), Grid()->FormatScrollTip(7));
}

TEST_F(DBPane, EmptyRecordSetShowsTheHeaderOnly) {
  std::string empty = m_dir + "empty.csv";
  PutFile(empty, "Name,City\r\n");
  ASSERT_TRUE(m_pChild->OpenDatabase(empty.c_str(), 0));
  IWxGrid* g = Grid()->GetGrid();
  EXPECT_EQ(1, g->GetRows());
  EXPECT_EQ(4, g->GetCols());
  EXPECT_EQ("City", Text(g, 0, 3));
}

TEST_F(DBPane, CheckStatesSurviveARefreshByBookmark) {
  ASSERT_TRUE(m_pChild->OpenDatabase(m_csv.c_str(), 0));
  CDBViewEx* pGrid = Grid();
  pGrid->SetRowChecked(1, TRUE);
  pGrid->SetRowChecked(3, TRUE);
  pGrid->SaveCheckStates();
  pGrid->RefreshGrid();
  EXPECT_EQ(0, pGrid->CountCheckedRows());  // the refresh unchecks every row
  pGrid->RestoreCheckStates();
  EXPECT_TRUE(pGrid->IsRowCheckedRow(1));
  EXPECT_FALSE(pGrid->IsRowCheckedRow(2));
  EXPECT_TRUE(pGrid->IsRowCheckedRow(3));
  // The engine's reload keeps the record position, the grid's rows and
  // the check boxes on their records.
  m_pChild->OnCmdMsg(ID_DB_RECORD_NEXT, CN_COMMAND, NULL, NULL);
  EXPECT_TRUE(m_pDoc->GetDatabaseLink()->ReloadDatabase());
  EXPECT_EQ(2, DBDoc()->m_pAccess->GetAbsolutePosition());
  EXPECT_EQ(4, pGrid->GetGrid()->GetRows());
  EXPECT_TRUE(pGrid->IsRowCheckedRow(1));
  EXPECT_FALSE(pGrid->IsRowCheckedRow(2));
  EXPECT_TRUE(pGrid->IsRowCheckedRow(3));
}

// The add-in work table's name column (its second).
static std::wstring AddinNameColumn() {
  CStringArray aNames;
  GetAddinColumnNames(aNames);
  return Wide(aNames[1]);
}

// Runs the statements on the database file through a connection of its own,
// as another program writing to it would.
static void ExecuteOnDatabase(const CString& strPath, const std::vector<std::wstring>& statements) {
  CWxConnection c;
  ASSERT_EQ(S_OK, c.CreateInstance());
  c.SetMode(adModeReadWrite);
  c.Open(L"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Wide(strPath));
  for (const std::wstring& sql : statements) c.Execute(sql);
  c.Close();
}

// The add-in database's work table: its [INDEX] and [Temporary] columns are
// hidden, and the check boxes follow the records' [INDEX] values when the
// rows move.
TEST_F(DBPane, WorkTableChecksFollowTheRecordsIndex) {
  CString strPath = (m_dir + "addin.mdb").c_str();
  ::DeleteFileA(strPath);
  ASSERT_NO_FATAL_FAILURE(MakeAddinDatabase(strPath));
  {
    const std::wstring insert = L"INSERT INTO [" + GetAddinTableNameW() + L"] ([" + AddinNameColumn() + L"]) VALUES ";
    ASSERT_NO_FATAL_FAILURE(
        ExecuteOnDatabase(strPath, {insert + L"('one')", insert + L"('two')", insert + L"('three')"}));
  }
  ASSERT_TRUE(m_pChild->OpenDatabase(strPath, 0)) << Boxes();
  CDBDocEx* pDoc = DYNAMIC_DOWNCAST(CDBDocEx, DBDoc());
  ASSERT_NE(nullptr, pDoc);
  CDBViewEx* pGrid = Grid();
  pGrid->ResetGrid();
  ASSERT_TRUE(pDoc->OpenRecordSourceEx(TRUE));
  ASSERT_TRUE(pGrid->FillGrid());
  EXPECT_TRUE(pGrid->IsWorkTableMode());
  IWxGrid* g = pGrid->GetGrid();
  ASSERT_EQ(4, g->GetRows());
  const long nCols = g->GetCols();
  EXPECT_TRUE(g->GetColHidden(nCols - 1));
  EXPECT_TRUE(g->GetColHidden(nCols - 2));
  EXPECT_FALSE(g->GetColHidden(nCols - 3));
  EXPECT_EQ("one", Text(g, 1, 3));
  pGrid->SetRowChecked(1, TRUE);
  pGrid->SetRowChecked(3, TRUE);
  pGrid->SaveCheckStatesByRecord();
  // "two" goes: "three" moves up to row 2 and keeps its check box.
  CDBAccess* pAccess = pDoc->m_pAccess;
  ASSERT_TRUE(pAccess->MoveTo(2));
  ASSERT_TRUE(pAccess->DeleteCurrentRecord());
  pGrid->ResetGrid();
  ASSERT_TRUE(pDoc->OpenRecordSourceEx(TRUE));
  ASSERT_TRUE(pGrid->FillGrid());
  ASSERT_EQ(3, g->GetRows());
  ASSERT_EQ("three", Text(g, 2, 3));
  EXPECT_EQ(0, pGrid->CountCheckedRows());
  pGrid->RestoreCheckStatesByRecord();
  EXPECT_TRUE(pGrid->IsRowCheckedRow(1));
  EXPECT_TRUE(pGrid->IsRowCheckedRow(2));
  // Another editor adds a record that the work table's order puts first
  // (its [Temporary] mark): the engine reads the add-in database again and
  // the check boxes stay with "one" and "three".
  ASSERT_NO_FATAL_FAILURE(ExecuteOnDatabase(strPath, {L"INSERT INTO [" + GetAddinTableNameW() + L"] ([" +
                                                      AddinNameColumn() + L"], [Temporary]) VALUES ('new', 1)"}));
  ASSERT_TRUE(m_pDoc->GetDatabaseLink()->ReloadDatabase());
  ASSERT_EQ(4, g->GetRows());
  ASSERT_EQ("new", Text(g, 1, 3));
  EXPECT_EQ("one", Text(g, 2, 3));
  EXPECT_FALSE(pGrid->IsRowCheckedRow(1));
  EXPECT_TRUE(pGrid->IsRowCheckedRow(2));
  EXPECT_TRUE(pGrid->IsRowCheckedRow(3));
}

// The view's own data source (workbooks): field 0 the check box kept by
// record position, field 1 the record number, then the record set's fields
// read through a clone that follows the asked record.
TEST_F(DBPane, OwnDataSourceServesChecksNumbersAndFields) {
  ASSERT_TRUE(m_pChild->OpenDatabase(m_csv.c_str(), 0));
  CDBGridDataSource source;
  ASSERT_TRUE(source.Attach(DBDoc()));
  long n = 0;
  source.GetFieldCount(&n);
  EXPECT_EQ(4, n);
  source.GetRecordCount(&n);
  EXPECT_EQ(3, n);
  auto text = [&](long f, long r) {
    BSTR b = NULL;
    source.GetData(f, r, &b);
    std::wstring w = b != NULL ? b : L"";
    ::SysFreeString(b);
    return w;
  };
  BSTR name = NULL;
  source.GetFieldName(0, &name);
  EXPECT_EQ(nullptr, name);
  source.GetFieldName(3, &name);
  EXPECT_EQ(std::wstring(L"City"), std::wstring(name));
  ::SysFreeString(name);
  EXPECT_EQ(L"Rome", text(3, 1));
  EXPECT_EQ(L"Ann", text(2, 0));
  EXPECT_EQ(L"Bern", text(3, 2));
  EXPECT_EQ(L"2", text(1, 1));
  EXPECT_EQ(L"0", text(0, 1));
  BSTR one = ::SysAllocString(L"1"), zero = ::SysAllocString(L"0");
  source.SetData(0, 1, one);
  EXPECT_EQ(L"1", text(0, 1));
  EXPECT_EQ(L"0", text(0, 2));
  source.SetData(0, 1, zero);
  EXPECT_EQ(L"0", text(0, 1));
  ::SysFreeString(one);
  ::SysFreeString(zero);
  // The grid takes it as its data source and counts its reference.
  IWxGrid* g = Grid()->GetGrid();
  Grid()->ResetGrid();
  g->SetCols(2);
  g->SetFixedCols(2);
  g->SetColDataType(0, flexDTBoolean);
  g->SetDataSource(&source);
  EXPECT_EQ(1, source.m_nRefCount);
  EXPECT_EQ(4, g->GetRows());
  EXPECT_EQ("Cid", Text(g, 3, 2));
  g->SetDataSource(NULL);
  EXPECT_EQ(0, source.m_nRefCount);
}

TEST_F(DBPane, PaneIdsSwapAndCommandsRoute) {
  ASSERT_TRUE(m_pChild->OpenDatabase(m_csv.c_str(), 0));
  CDBMainWnd* pPane = Pane();
  // A second pane stands in for the form view.
  CView* pForm = static_cast<CView*>(RUNTIME_CLASS(CDBView)->CreateObject());
  ASSERT_TRUE(pForm->Create(NULL, NULL, WS_CHILD, CRect(0, 0, 10, 10), pPane, AFX_IDW_DB_FORM_PANE, NULL));
  pPane->m_apPanes[1] = pForm;
  pPane->m_ahPaneWnd[1] = pForm->m_hWnd;
  CView* pGrid = pPane->m_apPanes[0];
  EXPECT_EQ(pForm, pPane->SwitchPane(1));
  EXPECT_EQ(AFX_IDW_DB_GRID_PANE, pForm->GetDlgCtrlID());
  EXPECT_EQ(AFX_IDW_DB_FORM_PANE, pGrid->GetDlgCtrlID());
  EXPECT_TRUE(pForm->GetStyle() & WS_VISIBLE);
  EXPECT_FALSE(pGrid->GetStyle() & WS_VISIBLE);
  EXPECT_FALSE(pPane->CanSortByColumn(ID_DB_SORT_ASCENDING));  // not with the form in front
  pPane->OnCmdMsg(ID_DB_SHOW_GRID, CN_COMMAND, NULL, NULL);
  EXPECT_EQ(0, pPane->m_nCurrentPane);
  EXPECT_EQ(AFX_IDW_DB_GRID_PANE, pGrid->GetDlgCtrlID());
  EXPECT_EQ(AFX_IDW_DB_FORM_PANE, pForm->GetDlgCtrlID());
  EXPECT_EQ(pGrid, pPane->SwitchPane(0));
}

TEST_F(DBPane, NavigationAndEnablingOfATextSource) {
  ASSERT_TRUE(m_pChild->OpenDatabase(m_csv.c_str(), 0));
  CDBMainWnd* pPane = Pane();
  CDBAccess* pAccess = DBDoc()->m_pAccess;
  pAccess->MoveFirst();
  EXPECT_FALSE(Enabled(ID_DB_RECORD_PREV));
  EXPECT_TRUE(Enabled(ID_DB_RECORD_NEXT));
  m_pChild->OnCmdMsg(ID_DB_RECORD_NEXT, CN_COMMAND, NULL, NULL);
  EXPECT_EQ(2, pAccess->GetAbsolutePosition());
  EXPECT_EQ(2, Grid()->GetGrid()->GetRow());
  m_pChild->OnCmdMsg(ID_DB_RECORD_LAST, CN_COMMAND, NULL, NULL);
  EXPECT_EQ(3, pAccess->GetAbsolutePosition());
  EXPECT_FALSE(Enabled(ID_DB_RECORD_NEXT));
  EXPECT_TRUE(Enabled(ID_DB_RECORD_FIRST));
  // A read-only text source: no compaction, no records added or imported.
  EXPECT_FALSE(Enabled(ID_DB_COMPACT));
  EXPECT_FALSE(Enabled(ID_DB_RECORD_ADD));
  EXPECT_FALSE(Enabled(ID_DB_IMPORT));
  EXPECT_TRUE(Enabled(ID_DB_FILTER));
  EXPECT_FALSE(Enabled(ID_DB_FILTER_REMOVE));
  DBDoc()->SetFilterText("[Name] = 'Ann'");
  BOOL bChecked = FALSE;
  EXPECT_TRUE(pPane->IsCommandEnabled(ID_DB_FILTER_REMOVE));
  pPane->IsCommandEnabled(ID_DB_FILTER_TOGGLE, &bChecked);
  EXPECT_TRUE(bChecked);
  // The grid carries the filter command, the window itself the join list
  // (which works on any source's table).
  EXPECT_EQ(TRUE, MenuEnabled(ID_DB_FILTER));
  EXPECT_EQ(TRUE, MenuEnabled(ID_DB_JOINS));
  // It shows the join list of the text file's table: nothing defined yet.
  int nJoinLists = 0;
  m_script.other = [&](HWND hDlg) {
    HWND hList = ::GetDlgItem(hDlg, IDC_DB_JOINT_LIST);
    if (hList != NULL && ::SendMessage(hList, LB_GETCOUNT, 0, 0) == 0) ++nJoinLists;
    ::PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
  };
  m_pChild->OnCmdMsg(ID_DB_JOINS, CN_COMMAND, NULL, NULL);
  EXPECT_EQ(1, nJoinLists);
  EXPECT_EQ(TRUE, MenuEnabled(ID_DB_RECORD_FIRST));
}

TEST_F(DBPane, NavigationInMergeStateTwoGoesThroughTheEngine) {
  ASSERT_TRUE(m_pChild->OpenDatabase(m_csv.c_str(), 0));
  CDBMergeEx* pMerge = DYNAMIC_DOWNCAST(CDBMergeEx, m_pDoc->GetDatabaseLink());
  ASSERT_NE(nullptr, pMerge);
  CDBAccess* pAccess = DBDoc()->m_pAccess;
  pAccess->MoveFirst();
  MSG msg;
  while (::PeekMessage(&msg, m_pChild->m_hWnd, WM_WX_DBDOCCHANGED, WM_WX_DBDOCCHANGED, PM_REMOVE)) {
  }
  pMerge->SetMergeState(2);
  Pane()->Navigate(ID_DB_RECORD_NEXT);
  Pane()->Navigate(ID_DB_RECORD_LAST);
  pMerge->SetMergeState(0);
  // The access object stays where it was; the frame hears of each move from
  // the engine (0, the record moved) and from the pane (1).
  EXPECT_EQ(1, pAccess->GetAbsolutePosition());
  std::vector<WPARAM> heard;
  while (::PeekMessage(&msg, m_pChild->m_hWnd, WM_WX_DBDOCCHANGED, WM_WX_DBDOCCHANGED, PM_REMOVE)) {
    EXPECT_EQ((LPARAM)DBDoc(), msg.lParam);
    heard.push_back(msg.wParam);
  }
  EXPECT_EQ(2, std::count(heard.begin(), heard.end(), (WPARAM)0));
  EXPECT_EQ(2, std::count(heard.begin(), heard.end(), (WPARAM)1));
  // Outside the merge states the access object moves.
  Pane()->Navigate(ID_DB_RECORD_NEXT);
  EXPECT_EQ(2, pAccess->GetAbsolutePosition());
}

TEST_F(DBPane, SortRulesByColumnType) {
  std::string mdb = m_dir + "people_s.mdb";
  MakePeopleDatabase(mdb, 3, false);
  ASSERT_TRUE(m_pChild->OpenDatabase(mdb.c_str(), 0));
  CDBMainWnd* pPane = Pane();
  IWxGrid* g = Grid()->GetGrid();
  DBDoc()->m_bNewJet = TRUE;
  g->SetColSel(2);  // Name, a text
  EXPECT_TRUE(pPane->CanSortByColumn(ID_DB_SORT_ASCENDING));
  g->SetColSel(3);  // Notes, a memo: only in work-table mode
  EXPECT_FALSE(pPane->CanSortByColumn(ID_DB_SORT_ASCENDING));
  EXPECT_TRUE(pPane->CanSortByColumn(ID_DB_SORT));
  DBDoc()->m_bNewJet = FALSE;
  g->SetColSel(2);
  EXPECT_FALSE(pPane->CanSortByColumn(ID_DB_SORT_DESCENDING));
  EXPECT_TRUE(Enabled(ID_DB_COMPACT));
  EXPECT_TRUE(Enabled(ID_DB_RECORD_ADD));
  EXPECT_TRUE(Enabled(ID_DB_RECORD_DELETE));
}

namespace {
// The compaction's move onto the source: the source file is taken away
// instead, so that it cannot be opened again.
BOOL LoseTheFile(UINT, const CString& strFrom, const CString& strTo) {
  ::DeleteFileA(strFrom);
  ::DeleteFileA(strTo);
  return TRUE;
}
}  // namespace

TEST_F(DBPane, CompactionThatCannotReopenUnlinksTheLabel) {
  std::string mdb = m_dir + "people_c.mdb";
  MakePeopleDatabase(mdb, 2, false);
  ASSERT_TRUE(m_pChild->OpenDatabase(mdb.c_str(), 0));
  m_boxes.answer = IDYES;
  PFN_DB_FILE_OPERATION pPrev = SetDBFileOperation(LoseTheFile);
  m_pChild->OnCmdMsg(ID_DB_COMPACT, CN_COMMAND, NULL, NULL);
  SetDBFileOperation(pPrev);
  ASSERT_FALSE(m_boxes.ids.empty());
  EXPECT_EQ((UINT)0, m_boxes.ids[0]);  // the question, formatted
  EXPECT_NE(-1, m_boxes.texts[0].Find("people_c.mdb"));
  EXPECT_EQ(nullptr, CChildFrame::GetDatabasePane(m_pChild->GetMainSplitWnd()));
  EXPECT_EQ(nullptr, DBDoc());
}

TEST_F(DBPane, GridThatCannotBeMadeShowsMessage17709) {
  g_pszDBGridModule = L"NoSuchGrid.dll";
  CDBMainWnd* pWnd = new CDBMainWnd;
  CSplitterWnd* pSplit = m_pChild->GetMainSplitWnd();
  EXPECT_FALSE(pWnd->Create(NULL, NULL, WS_CHILD, CRect(0, 0, 100, 100), pSplit, 1234));
  ASSERT_EQ(1u, m_boxes.ids.size());
  CString strExpected;
  AfxFormatString1(strExpected, IDS_DB_GRID_MISSING, "NoSuchGrid.dll");
  EXPECT_EQ(strExpected, m_boxes.texts[0]);
  // Opening a source then goes on without the pane.
  EXPECT_TRUE(m_pChild->OpenDatabase(m_csv.c_str(), 0));
  EXPECT_EQ(nullptr, Pane());
}

// A one-sheet workbook written by xlwt: edited in place (the open-mode
// question answered with "edit"), its one sheet accepted without the
// record-source dialog, and shown through the view's own data source with
// check boxes and record numbers. A cell typed into the grid lands in the
// file (read back by xlrd after the tests: editor_dbpane_workbook_edit).
TEST_F(DBPane, OneSheetWorkbookOpensThroughTheViewsOwnDataSource) {
  std::string fixture = m_dir + "..\\dbpane_workbook\\staff.xls";
  std::string book = m_dir + "staff_edited.xls";
  ::SetFileAttributesA(book.c_str(), FILE_ATTRIBUTE_NORMAL);
  ASSERT_TRUE(::CopyFileA(fixture.c_str(), book.c_str(), FALSE)) << fixture;
  ASSERT_TRUE(m_pChild->OpenDatabase(book.c_str(), 0)) << Boxes();
  EXPECT_EQ(1, m_script.modeDialogs);
  EXPECT_EQ(0, m_script.sourceDialogs);
  ASSERT_NE(nullptr, DBDoc());
  EXPECT_EQ(std::wstring(L"Staff$"), std::wstring(DBDoc()->m_strTable));
  CDBViewEx* pGrid = Grid();
  ASSERT_NE(nullptr, pGrid);
  EXPECT_TRUE(pGrid->m_bOwnDataSource);
  EXPECT_EQ(1, pGrid->m_dataSource.m_nRefCount);  // the grid holds it
  IWxGrid* g = pGrid->GetGrid();
  ASSERT_EQ(4, g->GetRows());
  ASSERT_EQ(5, g->GetCols());
  EXPECT_EQ("Name", Text(g, 0, 2));
  EXPECT_EQ("City", Text(g, 0, 3));
  EXPECT_EQ("Qty", Text(g, 0, 4));
  EXPECT_EQ("Bob", Text(g, 2, 2));
  EXPECT_EQ("Bern", Text(g, 3, 3));
  EXPECT_EQ("10", Text(g, 3, 4));
  for (long r = 1; r <= 3; ++r) EXPECT_EQ(std::to_string(r), Text(g, r, 1));
  EXPECT_EQ(2, CellLong(g, flexcpChecked, 2, 0));
  // A check box is the data source's, by record position.
  pGrid->SetRowChecked(2, TRUE);
  EXPECT_TRUE(pGrid->IsRowCheckedRow(2));
  EXPECT_FALSE(pGrid->IsRowCheckedRow(1));
  short nState = 0;
  EXPECT_TRUE(pGrid->m_dataSource.m_mapChecks.Lookup(1, nState) && nState != 0);
  EXPECT_EQ(1, m_pDoc->GetDatabaseLink()->GetGridView()->IsRowChecked(2));
  // Moving the grid's cursor moves the record set.
  g->SetRow(3);
  pGrid->OnCursorEnter();
  EXPECT_EQ(3, DBDoc()->m_pAccess->GetAbsolutePosition());
  // A typed cell goes through the data source into the sheet.
  g->SetTextMatrix(2, 3, L"Roma");
  EXPECT_EQ("Roma", Text(g, 2, 3));
  ASSERT_TRUE(DBDoc()->m_pAccess->MoveTo(2));
  VARIANT v;
  ::VariantInit(&v);
  ASSERT_TRUE(DBDoc()->m_pAccess->GetFieldValue(1, &v, FALSE));
  EXPECT_EQ(CString("Roma"), DBDoc()->m_pAccess->FormatValue(v, 0));
  ::VariantClear(&v);
  // Read again by the engine: the check box stays on its record.
  ASSERT_TRUE(m_pDoc->GetDatabaseLink()->ReloadDatabase());
  EXPECT_EQ("Roma", Text(g, 2, 3));
  EXPECT_TRUE(pGrid->IsRowCheckedRow(2));
  EXPECT_FALSE(pGrid->IsRowCheckedRow(3));
  // The pane goes: the grid lets go of the data source.
  m_pChild->RemoveDatabasePane();
  EXPECT_EQ(nullptr, Pane());
}

// The grid in front puts the database document's menu into the main window
// (radio mark on the grid item, selection in the highlight colours); the
// label view in front again, or the pane removed, brings the label
// window's own menu back and the grid's selection takes the inactive
// colours.
TEST_F(DBPane, GridActivationSwapsTheMenuAndTheLabelMenuComesBack) {
  CMenu mainMenu, labelMenu;
  ASSERT_TRUE(mainMenu.LoadMenu(IDR_MAINFRAME));
  ASSERT_TRUE(labelMenu.LoadMenu(IDR_WXLABELTYPE));
  m_pMain->m_hMenuDefault = mainMenu.m_hMenu;
  m_pChild->m_hMenuShared = labelMenu.m_hMenu;
  m_pChild->MDIActivate();
  ASSERT_EQ(m_pChild, m_pMain->MDIGetActive());
  auto shown = [&] { return ::GetMenu(m_pMain->m_hWnd); };
  ASSERT_TRUE(m_pChild->OpenDatabase(m_csv.c_str(), 0));
  CDBDocEx* pDoc = DYNAMIC_DOWNCAST(CDBDocEx, DBDoc());
  ASSERT_NE(nullptr, pDoc);
  ASSERT_NE(nullptr, pDoc->m_menuDatabase.m_hMenu);
  CDBViewEx* pGrid = Grid();
  IWxGrid* g = pGrid->GetGrid();
  CView* pLabel = FirstLabelView();
  m_pChild->SetActiveView(pLabel);
  m_pChild->SetActiveView(pGrid);
  EXPECT_EQ(pDoc->m_menuDatabase.m_hMenu, shown());
  EXPECT_TRUE(pDoc->m_menuDatabase.GetMenuState(ID_DB_SHOW_GRID, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_FALSE(pDoc->m_menuDatabase.GetMenuState(ID_DB_SHOW_FORM, MF_BYCOMMAND) & MF_CHECKED);
  m_pChild->SetActiveView(pLabel);
  EXPECT_EQ(labelMenu.m_hMenu, shown());
  EXPECT_EQ(::GetSysColor(COLOR_INACTIVECAPTION), g->GetColor(WXGRID_COLOR_BACKSEL));
  EXPECT_EQ(::GetSysColor(COLOR_INACTIVECAPTIONTEXT), g->GetColor(WXGRID_COLOR_FORESEL));
  m_pChild->SetActiveView(pGrid);
  EXPECT_EQ(pDoc->m_menuDatabase.m_hMenu, shown());
  EXPECT_EQ(::GetSysColor(COLOR_HIGHLIGHT), g->GetColor(WXGRID_COLOR_BACKSEL));
  m_pChild->SetActiveView(pLabel);
  m_pChild->SetActiveView(pGrid);
  m_pChild->RemoveDatabasePane();
  EXPECT_EQ(labelMenu.m_hMenu, shown());
  // The menus stay this test's: the windows that close must not take them.
  ::SetMenu(m_pMain->m_hWnd, NULL);
  m_pMain->m_hMenuDefault = NULL;
  m_pChild->m_hMenuShared = NULL;
}

// The view's refresh timer (50 s) reads the rows again: a record changed
// through the document's record set shows its new value, the record
// numbers are written afresh and the check boxes stay on their records.
// Not while a cell is being edited.
TEST_F(DBPane, RefreshTimerReadsTheRowsAgain) {
  std::string mdb = m_dir + "people_t.mdb";
  MakePeopleDatabase(mdb, 2, false);
  ASSERT_TRUE(m_pChild->OpenDatabase(mdb.c_str(), 0));
  CDBViewEx* pGrid = Grid();
  EXPECT_NE(0u, pGrid->m_nTimerId);
  IWxGrid* g = pGrid->GetGrid();
  ASSERT_EQ("N2", Text(g, 2, 2));
  CDBAccess* pAccess = DBDoc()->m_pAccess;
  ASSERT_TRUE(pAccess->MoveTo(2));
  VARIANT v;
  v.vt = VT_BSTR;
  v.bstrVal = ::SysAllocString(L"Changed");
  ASSERT_TRUE(pAccess->SetFieldValue(std::wstring(L"Name"), v));
  ::VariantClear(&v);
  EXPECT_EQ("N2", Text(g, 2, 2));  // the grid shows what it read
  g->SetTextMatrix(2, 1, L"x");
  pGrid->m_arrRowHeights.RemoveAll();
  pGrid->m_bEditing = TRUE;
  pGrid->SendMessage(WM_TIMER, pGrid->m_nTimerId, 0);
  EXPECT_EQ("x", Text(g, 2, 1));
  EXPECT_EQ(0, pGrid->m_arrRowHeights.GetSize());
  EXPECT_EQ("N2", Text(g, 2, 2));
  pGrid->m_bEditing = FALSE;
  // The record selection for printing outlasts the tick.
  pGrid->SetRowChecked(2, TRUE);
  pGrid->SendMessage(WM_TIMER, pGrid->m_nTimerId, 0);
  EXPECT_EQ("Changed", Text(g, 2, 2));
  EXPECT_TRUE(pGrid->IsRowCheckedRow(2));
  EXPECT_FALSE(pGrid->IsRowCheckedRow(1));
  EXPECT_EQ("2", Text(g, 2, 1));
  EXPECT_EQ(3, pGrid->m_arrRowHeights.GetSize());
}

// A sort with checked records asks first (message 17698): No leaves order
// and check boxes, Yes sorts and the check boxes go. Without a checked
// record nothing is asked.
TEST_F(DBPane, SortAsksBeforeTheCheckBoxesGo) {
  std::string mdb = m_dir + "people_o.mdb";
  MakePeopleDatabase(mdb, 3, false);
  ASSERT_TRUE(m_pChild->OpenDatabase(mdb.c_str(), 0));
  CDBViewEx* pGrid = Grid();
  IWxGrid* g = pGrid->GetGrid();
  int nAsked = 0;
  UINT nAnswer = IDNO;
  m_script.other = [&](HWND hDlg) {
    ++nAsked;
    ::PostMessage(hDlg, WM_COMMAND, MAKEWPARAM(nAnswer, BN_CLICKED), (LPARAM)::GetDlgItem(hDlg, nAnswer));
  };
  pGrid->SetRowChecked(1, TRUE);
  pGrid->SetRowChecked(3, TRUE);
  g->SetCol(4);  // Fee
  pGrid->SortByCursorColumn(TRUE);
  EXPECT_EQ(1, nAsked);
  EXPECT_EQ("N1", Text(g, 1, 2));
  EXPECT_TRUE(pGrid->IsRowCheckedRow(1));
  EXPECT_FALSE(pGrid->IsRowCheckedRow(2));
  EXPECT_TRUE(pGrid->IsRowCheckedRow(3));
  nAnswer = IDYES;
  g->SetCol(4);
  pGrid->SortByCursorColumn(TRUE);
  EXPECT_EQ(2, nAsked);
  EXPECT_EQ("N3", Text(g, 1, 2));
  EXPECT_EQ("N1", Text(g, 3, 2));
  EXPECT_EQ(4, g->GetRows());
  EXPECT_EQ(0, pGrid->CountCheckedRows());
  g->SetCol(4);
  pGrid->SortByCursorColumn(FALSE);
  EXPECT_EQ(2, nAsked);
  EXPECT_EQ("N1", Text(g, 1, 2));
}
