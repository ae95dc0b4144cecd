// Working with the records of the database pane: the filter conditions,
// the grid's clipboard formats read by a second program, pasting, the find
// modes and the find dialog, sorting that keeps the record, deleting whole
// rows, and the form view's captions, mnemonics and refused empty values.
#include "editor/database/DBFieldSet.h"
#include "editor/dbviews/DBFilterDlg.h"
#include "editor/dbviews/DBFindDlg.h"
#include "editor/dbviews/DBFormView.h"
#include "editor/dbviews/tests/DBPaneFixture.h"
#include "editor/ui/tests/FileTestSupport.h"
#include "platform/framework/tests/ChildProcessSupport.h"

namespace {

// A table Items of nColumns text columns C01.. (the first one required and
// without zero-length texts), an auto-increment ID first when bAutoId, and
// the rows given (one text a column, "" for none).
void MakeItemsDatabase(const std::string& path, int nColumns, bool bAutoId,
                       const std::vector<std::vector<std::string>>& rows) {
  ::DeleteFileA(path.c_str());
  std::wstring conn = L"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + std::wstring(path.begin(), path.end());
  CWxCatalog cat;
  ASSERT_EQ(S_OK, cat.CreateInstance());
  cat.Create(conn);
  CWxTable t;
  ASSERT_EQ(S_OK, t.CreateInstance());
  t.SetName(L"Items");
  if (bAutoId) {
    t.AppendColumn(L"ID", adInteger);
    VARIANT yes;
    yes.vt = VT_BOOL;
    yes.boolVal = VARIANT_TRUE;
    t.SetColumnProperty(L"ID", L"AutoIncrement", yes);
  }
  std::vector<std::wstring> names;
  for (int c = 1; c <= nColumns; ++c) {
    wchar_t sz[8];
    wsprintfW(sz, L"C%02d", c);
    names.push_back(sz);
    t.AppendColumn(sz, adVarWChar, 40);
    if (c > 1) t.SetColumnAttributes(sz, adColNullable);
  }
  if (bAutoId) t.AppendKey(L"PrimaryKey", adKeyPrimary, L"ID");
  cat.AppendTable(t.Get());
  CWxConnection conn2;
  ASSERT_EQ(S_OK, conn2.CreateInstance());
  conn2.SetMode(adModeReadWrite);
  conn2.Open(conn);
  for (const auto& row : rows) {
    std::wstring cols, vals;
    for (size_t i = 0; i < row.size(); ++i) {
      if (i > 0) cols += L", ", vals += L", ";
      cols += L"[" + names[i] + L"]";
      vals += L"'" + std::wstring(row[i].begin(), row[i].end()) + L"'";
    }
    conn2.Execute(L"INSERT INTO [Items] (" + cols + L") VALUES (" + vals + L")");
  }
  conn2.Close();
}

// The clipboard's data of the format as a second program reads it; the
// program's exit code 2 (format missing) gives "<none>".
std::string ReadClipboard(const char* pszFormat, const std::string& outPath) {
  ::DeleteFileA(outPath.c_str());
  std::string cmd = "\"" + BesideProgram("wx_clipboard_reader.exe") + "\" \"" + pszFormat + "\" \"" + outPath + "\"";
  // The data source renders on request: this thread's messages keep
  // flowing while the other program reads, as in the program's own loop.
  const int nExit = RunChildPumping(cmd, 60000);
  if (nExit == kChildNotStarted) return "<wx_clipboard_reader.exe must be built beside the tests>";
  const DWORD dwExit = (DWORD)nExit;
  if (dwExit == 2) return "<none>";
  if (dwExit != 0) return "<failed>";
  return GetFileBytes(outPath);
}

class DBRecords : public DBPane {
 protected:
  CDBFormView* Form() { return DYNAMIC_DOWNCAST(CDBFormView, Pane()->m_apPanes[1]); }
  void Select(long r1, long c1, long r2, long c2) {
    IWxGrid* g = Grid()->GetGrid();
    g->SetSelectionMode(flexSelectionFree);
    g->Select(r1, c1, r2, c2);
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// Filter conditions

TEST(DBFilterCondition, RowConditionsByClassOperatorAndValue) {
  BoxLog boxes;
  AFX_MSGBOX_HOOK pPrev = nullptr;
  void* pPrevCtx = nullptr;
  pPrev = AfxSetMessageBoxHook(RecordBox, &boxes, &pPrevCtx);
  const struct {
    int nClass, nOp;
    const char* value;
    LCID lcid;
    BOOL ok;
    const char* fragment;
  } cases[] = {
      {3, 0, "ab*", 1033, TRUE, " LIKE 'ab%'"},
      {3, 1, "x", 1033, TRUE, " NOT LIKE 'x'"},
      {3, 3, "x", 1033, TRUE, " NOT LIKE 'x%'"},
      {3, 4, "x", 1033, TRUE, " LIKE '%x'"},
      {3, 6, "x", 1033, TRUE, " LIKE '%x%'"},
      {3, 8, "x", 1033, TRUE, ""},
      {3, 0, "", 1033, TRUE, ""},
      // German: the comma is the decimal separator; the engine reads a point.
      {0, 2, "1,5", 1031, TRUE, " > 1.5"},
      {0, 5, "-7", 1033, TRUE, " <= -7"},
      {0, 0, "", 1033, TRUE, ""},
      {0, 0, "abc", 1033, FALSE, ""},
      {1, 3, "12.50", 1033, TRUE, " >= 12.5"},
      {1, 0, "twelve", 1033, FALSE, ""},
      // Japanese year-first input is compared in the US form.
      {2, 0, "2026/12/31", 1041, TRUE, " = #12/31/2026#"},
      {2, 1, "no date", 1041, FALSE, ""},
      {4, 0, "", 1033, TRUE, " = -1"},
      {4, 1, "", 1033, TRUE, " = 0"},
      {4, 2, "", 1033, TRUE, ""},
  };
  for (const auto& c : cases) {
    CString fragment = "junk";
    boxes.ids.clear();
    EXPECT_EQ(c.ok, CDBFilterDlg::BuildRowCondition(c.nClass, c.nOp, c.value, fragment, TRUE, c.lcid))
        << c.nClass << "/" << c.nOp << "/" << c.value;
    EXPECT_STREQ(c.fragment, (LPCSTR)fragment) << c.nClass << "/" << c.nOp << "/" << c.value;
    EXPECT_EQ(c.ok ? 0u : 1u, boxes.ids.size());
    if (!c.ok && !boxes.ids.empty()) {
      EXPECT_EQ((UINT)IDS_DB_TYPE_MISMATCH, boxes.ids[0]);
    }
  }
  // Characters a value may not hold.
  for (const char* bad : {"O'Neil", "a_b", "x\"y", "a|b", "[a"})
    EXPECT_TRUE(CDBFilterDlg::HasForbiddenFilterChars(bad));
  EXPECT_FALSE(CDBFilterDlg::HasForbiddenFilterChars("ab*%"));
  EXPECT_TRUE(CDBFilterDlg::HasForbiddenFilterChars("x\x81\x6D"));
  EXPECT_EQ(3, FilterValueClass(202));
  EXPECT_EQ(0, FilterValueClass(3));
  EXPECT_EQ(2, FilterValueClass(7));
  EXPECT_EQ(4, FilterValueClass(-1));
  AfxSetMessageBoxHook(pPrev, pPrevCtx);
}

TEST_F(DBRecords, FilterDialogJoinsRowsOneAndThreeAndRefusesQuotes) {
  std::string mdb = m_dir + "filter.mdb";
  MakePeopleDatabase(mdb, 12, false);
  ASSERT_TRUE(m_pChild->OpenDatabase(mdb.c_str(), 0)) << Boxes();
  int nDialogs = 0;
  // First run: an apostrophe in row 1 is refused and the dialog stays;
  // then rows 1 (Name begins with N1) and 3 (Fee > 100) are filled.
  m_script.other = [&](HWND hDlg) {
    ++nDialogs;
    CComboBox* f3 = (CComboBox*)CWnd::FromHandle(::GetDlgItem(hDlg, IDC_DB_FILTER_FIELD3));
    CComboBox* op1 = (CComboBox*)CWnd::FromHandle(::GetDlgItem(hDlg, IDC_DB_FILTER_OP1));
    CComboBox* op3 = (CComboBox*)CWnd::FromHandle(::GetDlgItem(hDlg, IDC_DB_FILTER_OP3));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hDlg, IDOK)));  // three empty text rows
    // Row 3: the Fee field (a currency: six operators).
    f3->SetCurSel(f3->FindStringExact(-1, "Fee"));
    ::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDC_DB_FILTER_FIELD3, CBN_SELCHANGE), (LPARAM)f3->m_hWnd);
    EXPECT_EQ(6, op3->GetCount());
    EXPECT_EQ(8, op1->GetCount());
    op3->SetCurSel(2);
    ::SetDlgItemTextA(hDlg, IDC_DB_FILTER_VALUE1, "N'1");
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(hDlg, IDOK)));
    Click(hDlg, IDOK);
    EXPECT_TRUE(::IsWindow(hDlg));
    op1->SetCurSel(2);
    ::SetDlgItemTextA(hDlg, IDC_DB_FILTER_VALUE1, "N1");
    ::SetDlgItemTextA(hDlg, IDC_DB_FILTER_VALUE3, "100");
    Click(hDlg, IDOK);
  };
  Grid()->RunFilterDialog();
  EXPECT_EQ(1, nDialogs);
  ASSERT_EQ(1u, m_boxes.ids.size()) << Boxes();
  EXPECT_EQ((UINT)IDS_DB_TYPE_MISMATCH, m_boxes.ids[0]);
  CString strFilter;
  DBDoc()->GetFilterText(strFilter);
  EXPECT_STREQ("([Name] LIKE 'N1%' AND [Fee] > 100)", (LPCSTR)strFilter);
  // N10 (100) fails the second condition: N11 and N12 remain.
  IWxGrid* g = Grid()->GetGrid();
  ASSERT_EQ(3, g->GetRows());
  EXPECT_EQ("N11", Text(g, 1, 2));
  EXPECT_EQ("N12", Text(g, 2, 2));
  EXPECT_EQ("100", std::string((LPCSTR)DBDoc()->m_strFilterValue3));
  // Clearing the filter brings every record back and resets the rows.
  Grid()->ClearFilter();
  EXPECT_EQ(13, g->GetRows());
  EXPECT_TRUE(DBDoc()->m_strFilterValue1.IsEmpty());
}

// ---------------------------------------------------------------------------
// Clipboard, paste, delete, sort

TEST_F(DBRecords, CopiedCellsReachASecondProgramInThreeFormats) {
  ASSERT_TRUE(m_pChild->OpenDatabase(m_csv.c_str(), 0));
  CDBViewEx* pGrid = Grid();
  const std::string out = m_dir + "clip.bin";
  // One cell: text and merge fields, no comma-separated form.
  Select(2, 3, 2, 3);
  ASSERT_TRUE(pGrid->CopySelection());
  EXPECT_EQ(std::string("Rome\0", 5), ReadClipboard("#1", out));
  EXPECT_EQ("<none>", ReadClipboard("csv", out));
  const std::string merge1 = ReadClipboard("RVNMerge", out);
  ASSERT_NE("<none>", merge1);
  // A 2 x 2 block.
  Select(1, 2, 2, 3);
  ASSERT_TRUE(pGrid->CopySelection());
  EXPECT_EQ(std::string("Ann\tOslo\nBob\tRome\0", 18), ReadClipboard("#1", out));
  EXPECT_EQ(std::string("\"Ann\",\"Oslo\"\r\n\"Bob\",\"Rome\"\0", 27), ReadClipboard("csv", out));
  // The merge data: path, table, count, then one item per column, as the
  // label's paste reads it.
  const std::string merge = ReadClipboard("RVNMerge", out);
  CMemFile file((BYTE*)merge.data(), (UINT)merge.size());
  CArchive ar(&file, CArchive::load);
  CDBFieldSet set;
  set.Serialize(ar);
  ar.Close();
  EXPECT_STREQ((LPCSTR)DBDoc()->m_strPath, (LPCSTR)set.m_strDatabasePath);
  EXPECT_STREQ((LPCSTR)DBDoc()->GetTableNameA(), (LPCSTR)set.m_strTable);
  ASSERT_EQ(2, set.GetItemCount());
  EXPECT_STREQ("Name", (LPCSTR)set.GetItem(0)->m_strName);
  EXPECT_STREQ("City", (LPCSTR)set.GetItem(1)->m_strName);
}

TEST_F(DBRecords, PasteIsClippedToTheSelectionAndWholeRowsAreDeleted) {
  std::string mdb = m_dir + "paste.mdb";
  MakePeopleDatabase(mdb, 5, false);
  ASSERT_TRUE(m_pChild->OpenDatabase(mdb.c_str(), 0)) << Boxes();
  CDBViewEx* pGrid = Grid();
  IWxGrid* g = pGrid->GetGrid();
  // Three lines into one cell: one value.
  Select(2, 2, 2, 2);
  EXPECT_EQ(1, pGrid->PasteText("p\nq\nr"));
  EXPECT_EQ("p", Text(g, 2, 2));
  EXPECT_EQ("N3", Text(g, 3, 2));
  // Four lines of four values into a 3 x 3 block: nine cells.
  Select(1, 2, 3, 4);
  EXPECT_EQ(9, pGrid->PasteText("a1\tb1\t1\tx\r\na2\tb2\t2\tx\na3\tb3\t3\tx\na4\tb4\t4\tx\n"));
  EXPECT_EQ("a1", Text(g, 1, 2));
  EXPECT_EQ("b3", Text(g, 3, 3));
  EXPECT_EQ("N4", Text(g, 4, 2));
  pGrid->RefreshGrid();
  EXPECT_EQ("a3", Text(g, 3, 2));
  // A value with a double quote goes into the comma-separated form unchanged.
  Select(5, 2, 5, 3);
  EXPECT_EQ(2, pGrid->PasteText("q\"x\tz"));
  ASSERT_TRUE(pGrid->CopySelection());
  EXPECT_EQ(std::string("\"q\"x\",\"z\"\0", 10), ReadClipboard("csv", m_dir + "clip2.bin"));
  // Rows 2 and 4 selected as whole rows are deleted after the question.
  g->SetSelectionMode(flexSelectionListBox);
  for (long r = 1; r < g->GetRows(); ++r) g->SetIsSelected(r, r == 2 || r == 4);
  m_boxes.answer = IDYES;
  pGrid->DeleteSelectedRecords();
  ASSERT_FALSE(m_boxes.ids.empty());
  EXPECT_EQ((UINT)IDS_DB_CONFIRM_DELETE, m_boxes.ids.back());
  ASSERT_EQ(4, g->GetRows());
  EXPECT_EQ("a1", Text(g, 1, 2));
  EXPECT_EQ("a3", Text(g, 2, 2));
  EXPECT_EQ("q\"x", Text(g, 3, 2));
  // No keeps the records. (A second program reads the file afterwards:
  // check_deleted_records.py beside this file.)
  m_boxes.answer = IDNO;
  Select(1, 2, 1, 2);
  pGrid->DeleteSelectedRecords();
  EXPECT_EQ(4, g->GetRows());
}

TEST_F(DBRecords, SortingKeepsTheCursorOnItsRecord) {
  std::string mdb = m_dir + "sort.mdb";
  MakeItemsDatabase(mdb, 2, true, {{"pear", "1"}, {"apple", "2"}, {"fig", "3"}, {"kiwi", "4"}});
  ASSERT_TRUE(m_pChild->OpenDatabase(mdb.c_str(), 0)) << Boxes();
  CDBViewEx* pGrid = Grid();
  IWxGrid* g = pGrid->GetGrid();
  DBDoc()->m_bNewJet = TRUE;
  // The cursor on "fig" (record 3) in column C01.
  g->SetCol(3);
  DBDoc()->m_pAccess->MoveTo(3);
  pGrid->SyncGridToCursor();
  ASSERT_EQ("fig", Text(g, g->GetRow(), 3));
  pGrid->SortByCursorColumn(FALSE);
  EXPECT_EQ("apple", Text(g, 1, 3));
  EXPECT_EQ("pear", Text(g, 4, 3));
  EXPECT_EQ(3, g->GetCol());
  EXPECT_EQ(2, g->GetRow());
  EXPECT_EQ("fig", Text(g, g->GetRow(), 3));
  pGrid->SortByCursorColumn(TRUE);
  EXPECT_EQ("pear", Text(g, 1, 3));
  EXPECT_EQ("fig", Text(g, g->GetRow(), 3));
  // A checked record asks first; No keeps the order.
  pGrid->SetRowChecked(1, TRUE);
  int nNotices = 0;
  m_script.other = [&](HWND hDlg) {
    ++nNotices;
    ::PostMessage(hDlg, WM_COMMAND, IDNO, 0);
  };
  pGrid->SortByCursorColumn(FALSE);
  EXPECT_EQ(1, nNotices);
  EXPECT_EQ("pear", Text(g, 1, 3));
}

TEST_F(DBRecords, CheckCommandsWorkOnTheSelectedRecords) {
  ASSERT_TRUE(m_pChild->OpenDatabase(m_csv.c_str(), 0));
  CDBViewEx* pGrid = Grid();
  // A block over every field column: the rows of the block.
  Select(1, 2, 2, 3);
  pGrid->ApplyCheckCommand(ID_DB_CHECK_SELECTED);
  EXPECT_TRUE(pGrid->IsRowCheckedRow(1));
  EXPECT_TRUE(pGrid->IsRowCheckedRow(2));
  EXPECT_FALSE(pGrid->IsRowCheckedRow(3));
  // A block over part of the columns: the cursor row only.
  Select(3, 3, 1, 3);
  pGrid->ApplyCheckCommand(ID_DB_INVERT_SELECTED);
  EXPECT_TRUE(pGrid->IsRowCheckedRow(3));
  EXPECT_TRUE(pGrid->IsRowCheckedRow(2));
  pGrid->ApplyCheckCommand(ID_DB_UNCHECK_ALL);
  EXPECT_EQ(0, pGrid->CountCheckedRows());
  pGrid->ApplyCheckCommand(ID_DB_CHECK_ALL);
  EXPECT_EQ(3, pGrid->CountCheckedRows());
}

// ---------------------------------------------------------------------------
// Finding

TEST_F(DBRecords, FindModeFollowsTheTextAndTheColumnTypes) {
  std::string mdb = m_dir + "findmode.mdb";
  MakePeopleDatabase(mdb, 2, false);
  ASSERT_TRUE(m_pChild->OpenDatabase(mdb.c_str(), 0)) << Boxes();
  CDBViewEx* pGrid = Grid();
  CUIntArray texts, withFee;
  texts.Add(0);
  texts.Add(2);  // Name, Notes
  withFee.Copy(texts);
  withFee.Add(3);  // Fee, a currency
  const struct {
    const char* text;
    BOOL whole;
    const CUIntArray* fields;
    int mode;
  } cases[] = {{"12", FALSE, &texts, 0},    {"12", FALSE, &withFee, 2}, {"1,200.5", FALSE, &withFee, 2},
               {"1x2", FALSE, &withFee, 0}, {"12", TRUE, &withFee, 1},  {"ab", FALSE, &withFee, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(c.mode, pGrid->ChooseFindMode(c.text, c.whole, *c.fields)) << c.text << " " << c.fields->GetSize();
  EXPECT_TRUE(CDBFindDlg::HasForbiddenChars("a\"b"));
  EXPECT_TRUE(CDBFindDlg::HasForbiddenChars("[x"));
  EXPECT_TRUE(CDBFindDlg::HasForbiddenChars("x|"));
  EXPECT_TRUE(CDBFindDlg::HasForbiddenChars("\x81\x6D"));
  EXPECT_FALSE(CDBFindDlg::HasForbiddenChars("*"));
}

TEST_F(DBRecords, FindCommandReachesTheGridThroughTheLabelWindow) {
  ASSERT_TRUE(m_pChild->OpenDatabase(m_csv.c_str(), 0));
  int nFind = 0;
  m_script.other = [&](HWND hDlg) {
    if (::GetDlgItem(hDlg, IDC_DB_FIND_TEXT) != NULL) ++nFind;
    ::PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
  };
  // The menu's command arrives at the label window; the grid's own.
  for (CWnd* pTarget : {(CWnd*)m_pChild, (CWnd*)Grid()}) {
    nFind = 0;
    pTarget->SendMessage(WM_COMMAND, ID_DB_FIND, 0);
    EXPECT_EQ(1, nFind) << (pTarget == m_pChild ? "frame" : "grid");
  }
}

TEST_F(DBRecords, FindDialogContinuesStartsOverAndMarksAllFound) {
  std::string mdb = m_dir + "find.mdb";
  MakePeopleDatabase(mdb, 12, false);
  ASSERT_TRUE(m_pChild->OpenDatabase(mdb.c_str(), 0)) << Boxes();
  CDBViewEx* pGrid = Grid();
  IWxGrid* g = pGrid->GetGrid();
  std::vector<long> rows;
  m_script.other = [&](HWND hDlg) {
    ::SetDlgItemTextA(hDlg, IDC_DB_FIND_TEXT, "N1");
    Click(hDlg, IDC_DB_FIND_FIRST);
    rows.push_back(g->GetRow());
    Click(hDlg, IDC_DB_FIND_NEXT);
    rows.push_back(g->GetRow());
    Click(hDlg, IDC_DB_FIND_NEXT);
    rows.push_back(g->GetRow());
    // A changed text starts again at the top.
    ::SetDlgItemTextA(hDlg, IDC_DB_FIND_TEXT, "N11");
    Click(hDlg, IDC_DB_FIND_NEXT);
    rows.push_back(g->GetRow());
    // A forbidden character: message 17635, no search.
    ::SetDlgItemTextA(hDlg, IDC_DB_FIND_TEXT, "N[");
    Click(hDlg, IDC_DB_FIND_FIRST);
    rows.push_back(g->GetRow());
    ::SetDlgItemTextA(hDlg, IDC_DB_FIND_TEXT, "N1");
    Click(hDlg, IDC_DB_FIND_FIRST);
    ::PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
  };
  pGrid->ShowFindDialog();
  EXPECT_EQ((std::vector<long>{1, 10, 11, 11, 11}), rows);
  ASSERT_FALSE(m_boxes.ids.empty());
  EXPECT_EQ((UINT)IDS_DB_FIND_BAD_CHAR, m_boxes.ids.back());
  EXPECT_EQ(nullptr, pGrid->m_pFindDlg);
  // F3 and Shift+F3 go on with the kept text from the last hit (row 1).
  EXPECT_STREQ("N1", (LPCSTR)pGrid->m_strFindText);
  short key = VK_F3;
  pGrid->HandleGridKey(&key, 0);
  EXPECT_EQ(10, g->GetRow());
  EXPECT_TRUE(pGrid->FindNext());
  EXPECT_EQ(11, g->GetRow());
  EXPECT_TRUE(pGrid->FindPrevious());
  EXPECT_EQ(10, g->GetRow());
  // Find all with the check-found option: rows selected and checked.
  m_script.other = [&](HWND hDlg) {
    ::SetDlgItemTextA(hDlg, IDC_DB_FIND_TEXT, "N1");
    ::CheckDlgButton(hDlg, IDC_DB_FIND_CHECKFOUND, BST_CHECKED);
    Click(hDlg, IDC_DB_FIND_ALL);
  };
  pGrid->ShowFindDialog();
  EXPECT_EQ(flexSelectionListBox, g->GetSelectionMode());
  std::vector<long> selected, checked;
  for (long r = 1; r < g->GetRows(); ++r) {
    if (g->GetIsSelected(r)) selected.push_back(r);
    if (pGrid->IsRowCheckedRow((int)r)) checked.push_back(r);
  }
  EXPECT_EQ((std::vector<long>{1, 10, 11, 12}), selected);
  EXPECT_EQ(selected, checked);
  // Nothing found: message 17634.
  m_boxes.ids.clear();
  pGrid->m_strFindText = "zzz";
  EXPECT_FALSE(pGrid->FindNext());
  ASSERT_EQ(1u, m_boxes.ids.size());
  EXPECT_EQ((UINT)IDS_DB_NOT_FOUND, m_boxes.ids[0]);
}

// ---------------------------------------------------------------------------
// The form view

TEST(DBFormCaption, LongNamesAreCutBetweenCharacters) {
  CClientDC dc(NULL);
  const int nWidth = dc.GetTextExtent("ABCDEFGH...(Z):").cx;
  CString strShort = CDBFormView::FitCaption(&dc, "Name", 'A', 400);
  EXPECT_STREQ("Name(&A):", (LPCSTR)strShort.TrimRight());
  CString strLong = CDBFormView::FitCaption(&dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 'Z', nWidth);
  EXPECT_EQ(64, strLong.GetLength());
  EXPECT_STREQ("ABCDEFGH...(&Z):", (LPCSTR)strLong.TrimRight());
  // Double-byte characters (code page 932): a cut never splits one.
  const CString strWide = "\x83\x41\x83\x43\x83\x45\x83\x47\x83\x49\x83\x4A\x83\x4C";
  for (int w = 0; w < 200; w += 7) {
    CString s = CDBFormView::FitCaption(&dc, strWide, 'B', w, 932);
    s.TrimRight();
    const int nDots = s.Find("...(&B):");
    if (nDots < 0) continue;
    EXPECT_EQ(0, nDots % 2) << w;
    EXPECT_GE(nDots, 2) << w;  // at least one character
  }
  EXPECT_EQ('A', CDBFormView::LineLetter(0));
  EXPECT_EQ('Z', CDBFormView::LineLetter(25));
  EXPECT_EQ('Z', CDBFormView::LineLetter(29));
}

TEST_F(DBRecords, FormShowsTheRecordWalksMnemonicsAndRefusesEmptyValues) {
  std::string mdb = m_dir + "form.mdb";
  std::vector<std::string> row1(30, "v"), row2(30, "w");
  row1[0] = "first";
  row2[0] = "second";
  MakeItemsDatabase(mdb, 30, false, {row1, row2});
  ASSERT_TRUE(m_pChild->OpenDatabase(mdb.c_str(), 0)) << Boxes();
  Pane()->OnCmdMsg(ID_DB_SHOW_FORM, CN_COMMAND, NULL, NULL);
  CDBFormView* pForm = Form();
  ASSERT_NE(nullptr, pForm);
  EXPECT_EQ(1, Pane()->m_nCurrentPane);
  ASSERT_EQ(30, pForm->GetLineCount());
  CString strCaption;
  pForm->GetCaption(0)->GetWindowText(strCaption);
  EXPECT_STREQ("C01(&A):", (LPCSTR)strCaption.TrimRight());
  pForm->GetCaption(29)->GetWindowText(strCaption);
  EXPECT_NE(-1, strCaption.Find("(&Z):"));
  EXPECT_EQ(18001 + 30, pForm->GetEdit(0)->GetDlgCtrlID());
  EXPECT_EQ(18002 + 30 + 2 * 29, pForm->GetCheck(29)->GetDlgCtrlID());
  CString strText;
  pForm->GetEdit(0)->GetWindowText(strText);
  EXPECT_STREQ("first", (LPCSTR)strText);
  EXPECT_EQ(255u, (UINT)pForm->GetEdit(0)->SendMessage(EM_GETLIMITTEXT));
  // Alt+Z from line 26 goes on to 27; from the last line back to 26.
  pForm->SendMessage(WM_FIELD_ALTKEY, 25, 'Z');
  EXPECT_EQ(26, pForm->m_nCurrentField);
  pForm->SendMessage(WM_FIELD_ALTKEY, 29, 'Z');
  EXPECT_EQ(25, pForm->m_nCurrentField);
  pForm->SendMessage(WM_FIELD_ALTKEY, 0, 'C');
  EXPECT_EQ(2, pForm->m_nCurrentField);
  // An empty text in the required C01: message 17705 and the old text back.
  CFieldEdit* pEdit = pForm->GetEdit(0);
  pEdit->SetSel(0, -1);
  pEdit->ReplaceSel("", TRUE);
  m_boxes.ids.clear();
  pForm->SendMessage(WM_FIELD_CHANGED, 0, (LPARAM)pEdit);
  ASSERT_EQ(1u, m_boxes.ids.size()) << Boxes();
  EXPECT_EQ((UINT)IDS_DB_EMPTY_REFUSED, m_boxes.ids[0]);
  pEdit->GetWindowText(strText);
  EXPECT_STREQ("first", (LPCSTR)strText);
  // An empty text in a nullable field is written as no value.
  CFieldEdit* pEdit2 = pForm->GetEdit(1);
  pEdit2->SetWindowText("");
  pForm->SendMessage(WM_FIELD_CHANGED, 1, (LPARAM)pEdit2);
  VARIANT v;
  ::VariantInit(&v);
  ASSERT_TRUE(DBDoc()->m_pAccess->GetFieldValue(1, &v, FALSE));
  EXPECT_TRUE(v.vt == VT_EMPTY || v.vt == VT_NULL);
  ::VariantClear(&v);
  // A changed text is written; Enter on the last line moves to the next record.
  pEdit->SetWindowText("changed");
  pForm->SendMessage(WM_FIELD_CHANGED, 0, (LPARAM)pEdit);
  ASSERT_TRUE(DBDoc()->m_pAccess->GetFieldValue(0, &v, FALSE));
  EXPECT_EQ(CString("changed"), DBDoc()->m_pAccess->FormatValue(v, 1));
  ::VariantClear(&v);
  pForm->SendMessage(WM_FIELD_NAVIGATE, 0, 29);
  EXPECT_EQ(2, DBDoc()->m_pAccess->GetAbsolutePosition());
  EXPECT_EQ(0, pForm->m_nCurrentField);
  pForm->GetEdit(0)->GetWindowText(strText);
  EXPECT_STREQ("second", (LPCSTR)strText);
  // On the last record Enter on the last line keeps the record.
  pForm->SendMessage(WM_FIELD_NAVIGATE, 0, 29);
  EXPECT_EQ(2, DBDoc()->m_pAccess->GetAbsolutePosition());
  // Back to the grid.
  Pane()->OnCmdMsg(ID_DB_SHOW_GRID, CN_COMMAND, NULL, NULL);
  EXPECT_EQ(0, Pane()->m_nCurrentPane);
}

// ---------------------------------------------------------------------------
// Dropping a file on the grid

namespace {

// A data object offering the path as a file list, as the shell drags it.
IDataObject* FileListObject(const std::string& path) {
  HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + path.size() + 2);
  DROPFILES* pDrop = (DROPFILES*)::GlobalLock(h);
  pDrop->pFiles = sizeof(DROPFILES);
  memcpy((char*)pDrop + sizeof(DROPFILES), path.data(), path.size());
  ::GlobalUnlock(h);
  COleDataSource* pSource = new COleDataSource;
  pSource->CacheGlobalData(CF_HDROP, h);
  return pSource->GetDataObject();  // the creator's reference
}

}  // namespace

TEST_F(DBRecords, ADroppedDatabaseFileGoesToTheFrameAsAnAtom) {
  ASSERT_TRUE(m_pChild->OpenDatabase(m_csv.c_str(), 0));
  CDBViewEx* pGrid = Grid();
  const std::string longPath = "C:\\" + std::string(260, 'd') + "\\list.mdb";
  const struct {
    std::string path;
    BOOL accepted;
  } cases[] = {
      {"C:\\data\\list.mdb", TRUE}, {"C:\\data\\book.XLS", TRUE}, {"C:\\data\\letter.doc", FALSE}, {longPath, FALSE}};
  for (const auto& c : cases) {
    MSG msg;
    while (::PeekMessage(&msg, m_pChild->m_hWnd, WM_WX_DBFILEDROP, WM_WX_DBFILEDROP, PM_REMOVE)) {
    }
    IDataObject* pData = FileListObject(c.path);
    DWORD dwEffect = 0;
    pGrid->OLEDragDrop(pData, &dwEffect);
    pData->Release();
    const BOOL bPosted = ::PeekMessage(&msg, m_pChild->m_hWnd, WM_WX_DBFILEDROP, WM_WX_DBFILEDROP, PM_REMOVE);
    EXPECT_EQ(c.accepted, bPosted) << c.path.size();
    EXPECT_EQ(c.accepted ? (DWORD)DROPEFFECT_LINK : (DWORD)DROPEFFECT_NONE, dwEffect);
    if (bPosted) {
      char sz[300] = "";
      ::GlobalGetAtomNameA((ATOM)msg.wParam, sz, sizeof(sz));
      EXPECT_STREQ(c.path.c_str(), sz);
      ::GlobalDeleteAtom((ATOM)msg.wParam);
    }
  }
}

// ---------------------------------------------------------------------------
// Adding records, the sort dialog, cutting and clearing, cell-edit events,
// the CSV export, header drags and the clipboard clean-up

TEST_F(DBRecords, AddingARecordAsksForRequiredValuesAndUndoTakesItOut) {
  std::string mdb = m_dir + "add.mdb";
  MakeItemsDatabase(mdb, 2, true, {{"a", "x"}, {"b", "y"}});
  ASSERT_TRUE(m_pChild->OpenDatabase(mdb.c_str(), 0)) << Boxes();
  CDBViewEx* pGrid = Grid();
  IWxGrid* g = pGrid->GetGrid();
  CDBAccess* pAccess = DBDoc()->m_pAccess;
  ASSERT_EQ(2, pAccess->GetRecordCount());
  // The required C01 (no default, no empty text) is asked for; the ID
  // counts by itself and C02 may stay empty. Cancel adds nothing.
  std::vector<std::string> prompts;
  m_script.other = [&](HWND h) {
    prompts.push_back(DlgText(h, IDC_DB_FIELD_VALUE_PROMPT));
    EXPECT_FALSE(IsOn(h, IDOK));
    Click(h, IDCANCEL);
  };
  EXPECT_FALSE(pGrid->AddRecord());
  EXPECT_EQ(2, pAccess->GetRecordCount());
  EXPECT_FALSE(DBDoc()->HasUndo());
  m_script.other = [&](HWND h) {
    prompts.push_back(DlgText(h, IDC_DB_FIELD_VALUE_PROMPT));
    ::SetDlgItemTextA(h, IDC_DB_FIELD_VALUE, "new");
    EXPECT_TRUE(IsOn(h, IDOK));
    ::SetDlgItemTextA(h, IDC_DB_FIELD_VALUE, "");
    EXPECT_FALSE(IsOn(h, IDOK));
    ::SetDlgItemTextA(h, IDC_DB_FIELD_VALUE, "new");
    Click(h, IDOK);
  };
  EXPECT_TRUE(pGrid->AddRecord());
  EXPECT_EQ(std::vector<std::string>({"C01", "C01"}), prompts);
  ASSERT_EQ(3, pAccess->GetRecordCount());
  ASSERT_EQ(4, g->GetRows());
  EXPECT_EQ("new", Text(g, 3, 3));
  EXPECT_EQ("", Text(g, 3, 4));
  // Undo takes the added record out again, even with the grid's cursor
  // on another record; the others stay.
  ASSERT_TRUE(DBDoc()->HasUndo());
  g->SetRow(1);
  m_boxes.answer = IDYES;
  pGrid->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
  EXPECT_EQ(2, pAccess->GetRecordCount());
  ASSERT_EQ(3, g->GetRows());
  EXPECT_EQ("a", Text(g, 1, 3));
  EXPECT_EQ("b", Text(g, 2, 3));
  EXPECT_FALSE(DBDoc()->HasUndo());
}

TEST_F(DBRecords, SortDialogOffersSortableFieldsAndDescendingOnlyWithTheNewEngine) {
  std::string mdb = m_dir + "sortdlg.mdb";
  MakePeopleDatabase(mdb, 3, false);
  ASSERT_TRUE(m_pChild->OpenDatabase(mdb.c_str(), 0)) << Boxes();
  CDBViewEx* pGrid = Grid();
  IWxGrid* g = pGrid->GetGrid();
  std::vector<std::string> keys;
  bool bDescending = false, bOkAtStart = true;
  // Older engine: descending cannot be chosen; Fee ascending.
  DBDoc()->m_bNewJet = FALSE;
  m_script.other = [&](HWND h) {
    HWND hKey = ::GetDlgItem(h, IDC_DB_SORT_KEY1);
    keys = EntryTexts(hKey, true);
    bOkAtStart = IsOn(h, IDOK);
    ::SendMessageA(hKey, CB_SELECTSTRING, (WPARAM)-1, (LPARAM) "Fee");
    ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDC_DB_SORT_KEY1, CBN_SELCHANGE), (LPARAM)hKey);
    bDescending = IsOn(h, IDC_DB_SORT_DESC1);
    EXPECT_TRUE(IsOn(h, IDC_DB_SORT_ASC1));
    EXPECT_FALSE(IsOn(h, IDC_DB_SORT_ASC2));
    Click(h, IDOK);
  };
  pGrid->RunSortDialog();
  // The memo and the picture cannot be sort keys.
  ASSERT_EQ(3u, keys.size());
  EXPECT_EQ("Name", keys[1]);
  EXPECT_EQ("Fee", keys[2]);
  EXPECT_FALSE(bOkAtStart);
  EXPECT_FALSE(bDescending);
  EXPECT_STREQ("Fee", (LPCSTR)DBDoc()->m_strSort1);
  EXPECT_EQ(-1, DBDoc()->m_nSortDir1);
  // The new engine: descending, and the records come in that order.
  DBDoc()->m_bNewJet = TRUE;
  m_script.other = [&](HWND h) {
    bDescending = IsOn(h, IDC_DB_SORT_DESC1);
    ::SendDlgItemMessage(h, IDC_DB_SORT_ASC1, BM_SETCHECK, BST_UNCHECKED, 0);
    ::SendDlgItemMessage(h, IDC_DB_SORT_DESC1, BM_SETCHECK, BST_CHECKED, 0);
    Click(h, IDOK);
  };
  pGrid->RunSortDialog();
  EXPECT_TRUE(bDescending);
  EXPECT_EQ(1, DBDoc()->m_nSortDir1);
  ASSERT_EQ(4, g->GetRows());
  EXPECT_EQ("N3", Text(g, 1, 2));
  EXPECT_EQ("N1", Text(g, 3, 2));
}

TEST_F(DBRecords, CutClearAndTheCellEditEvents) {
  std::string mdb = m_dir + "cut.mdb";
  MakeItemsDatabase(mdb, 2, false, {{"a", "x"}, {"b", "y"}, {"c", "z"}});
  ASSERT_TRUE(m_pChild->OpenDatabase(mdb.c_str(), 0)) << Boxes();
  CDBViewEx* pGrid = Grid();
  IWxGrid* g = pGrid->GetGrid();
  // Columns 2 (C01, required) and 3 (C02, may be empty).
  // Cut of one cell: its text on the clipboard for another program, the
  // cell emptied; a block is not cut.
  Select(1, 3, 1, 3);
  pGrid->SendMessage(WM_COMMAND, ID_EDIT_CUT, 0);
  EXPECT_EQ(std::string("x\0", 2), ReadClipboard("#1", m_dir + "cut.bin"));
  EXPECT_EQ("", Text(g, 1, 3));
  Select(2, 3, 3, 3);
  pGrid->SendMessage(WM_COMMAND, ID_EDIT_CUT, 0);
  EXPECT_EQ("y", Text(g, 2, 3));
  // Clearing a block over both columns leaves the required one alone.
  Select(2, 2, 3, 3);
  pGrid->ClearSelectedCells();
  EXPECT_EQ("b", Text(g, 2, 2));
  EXPECT_EQ("c", Text(g, 3, 2));
  EXPECT_EQ("", Text(g, 2, 3));
  EXPECT_EQ("", Text(g, 3, 3));
  pGrid->RefreshGrid();
  EXPECT_EQ("", Text(g, 3, 3));
  EXPECT_EQ("c", Text(g, 3, 2));
  // An edit in the grid that empties a cell: refused with 17705 in the
  // required column (its text stays), written in the optional one.
  Select(1, 2, 1, 2);
  const struct {
    long col;
    const char* kept;
    size_t boxes;
  } edits[] = {{2, "a", 1}, {3, "", 0}};
  for (const auto& e : edits) {
    m_boxes.ids.clear();
    g->SetRow(1);
    g->SetCol(e.col);
    ::SendMessageW(g->GetHwnd(), WM_KEYDOWN, VK_F2, 0);
    HWND hEdit = ::GetWindow(g->GetHwnd(), GW_CHILD);
    ASSERT_NE(HWND(NULL), hEdit) << e.col;
    g->SetEditText(L"");
    ::SendMessageW(hEdit, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(e.kept, Text(g, 1, e.col)) << e.col;
    ASSERT_EQ(e.boxes, m_boxes.ids.size()) << e.col << Boxes();
    if (e.boxes) {
      EXPECT_EQ((UINT)IDS_DB_EMPTY_REFUSED, m_boxes.ids[0]);
    }
    EXPECT_FALSE(pGrid->m_bEditing);
  }
  // A value the grid could not write: the view's own message instead of
  // the grid's (17630 for a conversion, 61473 for anything else).
  const struct {
    long code;
    UINT message;
  } errors[] = {{130, IDS_DB_TYPE_MISMATCH}, {7, IDS_DB_GRID_ERROR}};
  for (const auto& e : errors) {
    m_boxes.ids.clear();
    BOOL bGridMessage = TRUE;
    pGrid->Error(e.code, &bGridMessage);
    EXPECT_FALSE(bGridMessage);
    ASSERT_EQ(1u, m_boxes.ids.size()) << e.code;
    EXPECT_EQ(e.message, m_boxes.ids[0]);
  }
}

TEST_F(DBRecords, ExportTakesTheSelectedColumnsOrAllOfThem) {
  std::string mdb = m_dir + "export.mdb";
  MakeItemsDatabase(mdb, 3, false, {{"a", "x", "1"}, {"b", "y\"q", "2"}});
  ASSERT_TRUE(m_pChild->OpenDatabase(mdb.c_str(), 0)) << Boxes();
  CDBViewEx* pGrid = Grid();
  IWxGrid* g = pGrid->GetGrid();
  const std::string out = m_dir + "export_out.csv";
  // Every row selected over C02..C03: those two columns.
  g->SetSelectionMode(flexSelectionFree);
  g->Select(1, 3, g->GetRows() - 1, 4);
  ASSERT_TRUE(pGrid->IsAllRowsSelected());
  ASSERT_TRUE(pGrid->ExportColumnsToCsv(out.c_str(), TRUE));
  EXPECT_EQ("\"C02\",\"C03\"\r\n\"x\",\"1\"\r\n\"y\"\"q\",\"2\"", GetFileBytes(out));
  // A cell selected, or the selection not asked for: every column.
  Select(1, 3, 1, 3);
  ASSERT_TRUE(pGrid->ExportColumnsToCsv(out.c_str(), TRUE));
  EXPECT_EQ("\"C01\",\"C02\",\"C03\"\r\n\"a\",\"x\",\"1\"\r\n\"b\",\"y\"\"q\",\"2\"", GetFileBytes(out));
  g->Select(1, 3, g->GetRows() - 1, 4);
  ASSERT_TRUE(pGrid->ExportColumnsToCsv(out.c_str(), FALSE));
  EXPECT_EQ(0u, GetFileBytes(out).find("\"C01\",\"C02\",\"C03\"\r\n"));
}

TEST_F(DBRecords, HeaderDragOffersTheColumnsAsMergeFields) {
  ASSERT_TRUE(m_pChild->OpenDatabase(m_csv.c_str(), 0));
  CDBViewEx* pGrid = Grid();
  IWxGrid* g = pGrid->GetGrid();
  HWND hGrid = g->GetHwnd();
  // The mouse on a cell of row r, column c: the right button goes down,
  // which starts no drag of its own (its release would open the context
  // menu).
  auto mouseOn = [&](long r, long c) {
    long x = 0;
    for (long i = 0; i < c; ++i) x += g->GetColWidth(i) / 15;
    long y = 0;
    for (long i = 0; i < r; ++i) y += g->GetRowHeight(i) / 15;
    x += g->GetColWidth(c) / 30;
    y += g->GetRowHeight(r) / 30;
    ::SendMessage(hGrid, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(x, y));
  };
  // Columns Name and City selected, the mouse on City's header.
  Select(1, 2, 1, 3);
  mouseOn(0, 3);
  ASSERT_EQ(0, g->GetMouseRow());
  IDataObject* pData = NULL;
  DWORD dwEffects = 0;
  pGrid->OLEStartDrag(&pData, &dwEffects);
  ASSERT_NE(nullptr, pData);
  EXPECT_EQ((DWORD)(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK), dwEffects);
  FORMATETC fe = {(CLIPFORMAT)::RegisterClipboardFormatA("RVNMerge"), NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium = {};
  ASSERT_EQ(S_OK, pData->GetData(&fe, &medium));
  {
    const SIZE_T n = ::GlobalSize(medium.hGlobal);
    const BYTE* p = (const BYTE*)::GlobalLock(medium.hGlobal);
    std::string bytes((const char*)p, n);
    ::GlobalUnlock(medium.hGlobal);
    CMemFile file((BYTE*)bytes.data(), (UINT)bytes.size());
    CArchive ar(&file, CArchive::load);
    CDBFieldSet set;
    set.Serialize(ar);
    ar.Close();
    ASSERT_EQ(2, set.GetItemCount());
    EXPECT_STREQ("Name", (LPCSTR)set.GetItem(0)->m_strName);
    EXPECT_STREQ("City", (LPCSTR)set.GetItem(1)->m_strName);
  }
  ::ReleaseStgMedium(&medium);
  pData->Release();
  // The mouse on a record: no drag.
  mouseOn(2, 3);
  pData = NULL;
  pGrid->OLEStartDrag(&pData, &dwEffects);
  EXPECT_EQ(nullptr, pData);
  EXPECT_EQ(0u, dwEffects);
}

TEST_F(DBRecords, ClosingThePaneTakesOnlyTheMergeFieldsOffTheClipboard) {
  ASSERT_TRUE(m_pChild->OpenDatabase(m_csv.c_str(), 0));
  Select(1, 2, 2, 3);
  ASSERT_TRUE(Grid()->CopySelection());
  const std::string out = m_dir + "cleanup.bin";
  ASSERT_NE("<none>", ReadClipboard("RVNMerge", out));
  // The label window goes, and with it the grid view that put the merge
  // fields there; the texts stay for other programs.
  CloseLabelWindow();
  EXPECT_EQ("<none>", ReadClipboard("RVNMerge", out));
  EXPECT_EQ(std::string("Ann\tOslo\nBob\tRome\0", 18), ReadClipboard("#1", out));
  EXPECT_EQ(std::string("\"Ann\",\"Oslo\"\r\n\"Bob\",\"Rome\"\0", 27), ReadClipboard("csv", out));
}

TEST_F(DBRecords, KeyboardWalksTheCellsAndDeleteClearsOrDeletes) {
  std::string mdb = m_dir + "keys.mdb";
  MakeItemsDatabase(mdb, 2, false, {{"a", "x"}, {"b", "y"}, {"c", "z"}});
  ASSERT_TRUE(m_pChild->OpenDatabase(mdb.c_str(), 0)) << Boxes();
  CDBViewEx* pGrid = Grid();
  IWxGrid* g = pGrid->GetGrid();
  CDBAccess* pAccess = DBDoc()->m_pAccess;
  // Field columns 2 (C01) and 3 (C02), records in rows 1 to 3.
  const struct {
    long row, col;
    short key, shift;
    long toRow, toCol;
    bool passedOn;  // the key goes on to the grid
  } cases[] = {
      {1, 2, VK_TAB, 0, 1, 3, false},   // the next column
      {1, 3, VK_TAB, 0, 2, 2, false},   // past the last: the next record's first
      {3, 3, VK_TAB, 0, 3, 3, false},   // the last cell stays
      {2, 2, VK_TAB, 1, 1, 3, false},   // Shift+Tab back to the record before
      {1, 2, VK_TAB, 1, 1, 2, false},   // the first cell stays
      {2, 3, VK_LEFT, 0, 2, 2, false},  //
      {2, 3, VK_RIGHT, 0, 2, 3, true},  // no column further right: the grid's own
      {2, 2, VK_DOWN, 0, 3, 2, false},  //
      {3, 2, VK_DOWN, 0, 3, 2, false},  // no record below
      {1, 3, VK_UP, 0, 1, 3, false},    // the header is not a record
  };
  for (const auto& c : cases) {
    Select(c.row, c.col, c.row, c.col);
    short key = c.key;
    pGrid->HandleGridKey(&key, c.shift);
    EXPECT_EQ(c.passedOn ? c.key : 0, key) << c.row << "," << c.col << " key " << c.key;
    EXPECT_EQ(c.toRow, g->GetRow()) << c.row << "," << c.col << " key " << c.key;
    EXPECT_EQ(c.toCol, g->GetCol()) << c.row << "," << c.col << " key " << c.key;
    // The record set follows the cursor row.
    EXPECT_EQ(c.toRow, pAccess->GetAbsolutePosition()) << c.row << "," << c.col << " key " << c.key;
  }
  // Delete on cells clears what may be empty; on whole rows it deletes the
  // records after the question.
  Select(2, 2, 2, 3);
  short key = VK_DELETE;
  g->SetCol(2);
  g->SetColSel(2);
  pGrid->HandleGridKey(&key, 0);
  EXPECT_EQ("b", Text(g, 2, 2));
  Select(2, 3, 2, 3);
  key = VK_DELETE;
  pGrid->HandleGridKey(&key, 0);
  EXPECT_EQ("", Text(g, 2, 3));
  EXPECT_EQ("b", Text(g, 2, 2));
  m_boxes.answer = IDYES;
  g->SetSelectionMode(flexSelectionListBox);
  for (long r = 1; r < g->GetRows(); ++r) g->SetIsSelected(r, r == 1);
  key = VK_DELETE;
  pGrid->HandleGridKey(&key, 0);
  ASSERT_FALSE(m_boxes.ids.empty());
  EXPECT_EQ((UINT)IDS_DB_CONFIRM_DELETE, m_boxes.ids.back());
  EXPECT_EQ(2, pAccess->GetRecordCount());
  EXPECT_EQ("b", Text(g, 1, 2));
}
