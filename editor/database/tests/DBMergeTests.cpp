// The merge engine over a text folder: ranges and stepping as the print loop
// drives them, field substitution, the CSV writers (read back by Python's
// csv in check_merge_output.py) and the link stream of a bound label (read
// back by olefile there too).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "editor/database/DBAccess.h"
#include "editor/database/DBCsvWriter.h"
#include "editor/database/DBDoc.h"
#include "editor/database/DBJoint.h"
#include "editor/database/DBMerge.h"
#include "editor/database/DBMergeEx.h"
#include "editor/database/DBMergeNav.h"
#include "editor/document/WxDoc.h"
#include "editor/text/TextObj.h"
#include "editor/text/FieldText.h"
#include "editor/ui/PathUtil.h"
#include "editor/database/tests/DBTestSupport.h"
#include "editor/ui/tests/EdProfileFixture.h"

namespace {

std::string MergeOutDir() { return DBTestOutDir("dbmerge_out"); }

// Seven people; record 3 has a value with a quote, a comma and a line break.
const char kMergePeople[] =
    "Id,First,Last,Title\r\n"
    "1,Ann,Lee,Dr\r\n"
    "2,Bob,Ray,Mr\r\n"
    "3,\"Cy \"\"C\"\", x\r\ny\",Fox,Ms\r\n"
    "4,Dee,Orr,Mx\r\n"
    "5,Eve,Poe,Dr\r\n"
    "6,Fay,Qin,Mr\r\n"
    "7,Gus,Roe,Ms\r\n";

// A grid whose check boxes the test sets: row r shows record r.
class CMergeTestGrid : public CDBGridRows {
 public:
  int GetRows() override { return m_nRows; }
  BOOL IsRowChecked(int nRow) override { return m_checked.count(nRow) != 0; }
  BOOL GetColumnWidths(CDWordArray& widths) override {
    widths.RemoveAll();
    widths.Add(100);
    widths.Add(250);
    return TRUE;
  }
  void ClearSortForMerge(BOOL bAddin) override { m_sorts.push_back(bAddin ? 1 : 0); }
  void SelectFoundRows(const CDWordArray& rows) override {
    m_found.clear();
    for (INT_PTR i = 0; i < rows.GetSize(); ++i) m_found.push_back((int)rows[i]);
  }
  void SetGridProperty(DISPID dispid, const VARIANT& value) override {
    m_nDispid = dispid;
    m_nValue = value.vt == VT_I4 ? value.lVal : -1;
    m_props.push_back({dispid, m_nValue});
  }
  void ApplyGridFont(const GRID_FONT& font) override { m_strFont = font.strName; }
  int m_nRows = 8;
  std::set<int> m_checked;
  std::vector<int> m_sorts, m_found;
  DISPID m_nDispid = 0;
  long m_nValue = 0;
  std::vector<std::pair<DISPID, long>> m_props;
  CString m_strFont;
};

CMergeTestGrid* s_pMergeGrid = NULL;
CDBGridRows* ResolveMergeTestGrid(CDBMerge*) { return s_pMergeGrid; }

class DBMergeTest : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    m_pPrevResolver = SetDBGridResolver(ResolveMergeTestGrid);
    s_pMergeGrid = NULL;
  }
  void TearDown() override {
    SetDBGridResolver(m_pPrevResolver);
    s_pMergeGrid = NULL;
    EdProfileTest::TearDown();
  }
  // Opens file (written with text) of a folder of its own as the table the
  // engine is bound to, with an empty field set.
  void Open(CDBDoc& doc, CDBMerge& merge, const char* folder, const char* file, const std::string& text) {
    std::string dir = MergeOutDir() + folder + "\\";
    ::CreateDirectoryA(dir.c_str(), NULL);
    PutFile(dir + file, text);
    CString strType = CString(file).Mid(CString(file).ReverseFind('.') + 1);
    ASSERT_TRUE(doc.m_pAccess->OpenSource((dir + file).c_str(), file, strType, TRUE, TRUE));
    std::string table = file;
    table[table.find('.')] = '#';
    std::wstring wtable(table.begin(), table.end());
    ASSERT_TRUE(doc.m_pAccess->OpenTable(wtable, "", 0, "", 0, "", 0, 0, ""));
    doc.m_strPath = (dir + file).c_str();
    doc.m_strTable = wtable;
    CDBFieldSet set;
    set.m_strDatabasePath = doc.m_strPath;
    set.m_strTable = table.c_str();
    set.m_pDBDoc = &doc;
    ASSERT_TRUE(merge.BindFieldSet(set));
    ASSERT_TRUE(merge.HasRecords());
  }
  // The engine's own item for a column (kind 0) or a combined expression
  // (kind 1, registered in the join set and linked).
  CDBFieldItem* Item(CDBMerge& merge, const char* name, int nKind) {
    CDBFieldItem probe;
    probe.m_strName = name;
    probe.m_nKind = nKind;
    probe.m_nType = 202;
    if (nKind != 0) merge.AddCombinedField(name);
    CDBFieldItem* p = merge.FindOrAddFieldItem(&probe);
    merge.ResolveJoinFields();
    return p;
  }
  PFN_DBGRID_RESOLVER m_pPrevResolver = NULL;
};

// The print loop's driving of a range: the records it prints, in order.
// More steps than records means the loop would not have ended.
std::string DriveMergeLoop(CDBMerge& merge, CDBFieldItem* pId, const MERGE_RANGE& range, int* pnCount) {
  if (!merge.SetMergeRange(&range)) return "refused";
  *pnCount = merge.GetRangeCount(&range);
  std::string out;
  if (*pnCount > 0 && merge.MoveFirst()) {
    int nSteps = 0;
    do {
      out += (out.empty() ? "" : ",") + std::string((LPCTSTR)merge.GetFieldText(pId, 1, FALSE));
      if (++nSteps > 20) {
        out += ",<spins>";
        break;
      }
    } while (merge.MoveNext());
  }
  merge.ResetMergeRange();
  return out;
}

TEST_F(DBMergeTest, PrintLoopRangesAndStepping) {
  CDBDoc doc;
  CDBMerge merge;
  Open(doc, merge, "range", "people.csv", kMergePeople);
  CDBFieldItem* pId = Item(merge, "Id", 0);
  ASSERT_NE(nullptr, pId);
  CMergeTestGrid grid;
  grid.m_checked = {2, 6};
  struct Case {
    int mode, first, last, current;
    bool gridView;
    int count;
    const char* printed;
  } cases[] = {
      {3, 0, 0, 1, false, 7, "1,2,3,4,5,6,7"},
      {1, 2, 4, 1, false, 3, "3,4,5"},
      {0, 0, 0, 1, true, 2, "2,6"},
      {2, 0, 0, 4, false, 1, "4"},
      // A last record beyond the records ends with the last one.
      {1, 4, 10, 1, false, 3, "5,6,7"},
      {1, 7, 9, 1, false, 0, ""},
      {1, 3, 1, 1, false, -1, ""},
      {0, 0, 0, 1, false, 0, "refused"},
      {4, 0, 0, 1, false, 0, "refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " " << c.first << ".." << c.last);
    s_pMergeGrid = c.gridView ? &grid : NULL;
    merge.m_nCurrentRecord = c.current;
    MERGE_RANGE range = {c.mode, c.first, c.last};
    int nCount = 0;
    EXPECT_EQ(c.printed, DriveMergeLoop(merge, pId, range, &nCount));
    if (strcmp(c.printed, "refused") != 0) {
      EXPECT_EQ(c.count, nCount);
    }
    EXPECT_FALSE(merge.IsRangeActive());
  }
  // A grid with no checked row counts nothing.
  s_pMergeGrid = &grid;
  grid.m_checked.clear();
  MERGE_RANGE checked = {0, 0, 0};
  EXPECT_EQ(0, merge.GetRangeCount(&checked));

  // Backwards: from the range's last record, checked rows only in mode 0.
  grid.m_checked = {2, 6};
  struct Back {
    MERGE_RANGE range;
    const char* visited;
  } backs[] = {{{0, 0, 0}, "7,6,2"}, {{1, 1, 3}, "4,3,2"}};
  for (const Back& b : backs) {
    ASSERT_TRUE(merge.SetMergeRange(&b.range));
    ASSERT_TRUE(merge.MoveLast());
    std::string visited = (LPCTSTR)merge.GetFieldText(pId, 1, FALSE);
    for (int n = 0; n < 10 && merge.MovePrev(); ++n) visited += "," + std::string(merge.GetFieldText(pId, 1, FALSE));
    EXPECT_EQ(b.visited, visited);
    merge.ResetMergeRange();
  }

  // The print loop's navigator of a link with records is the engine.
  IMergeNavigator* pNav = GetMergeNavigator(&merge);
  ASSERT_NE(nullptr, pNav);
  ASSERT_TRUE(pNav->SetMergeRange(MERGE_RANGE_FROM_TO, 5, 9));
  EXPECT_EQ(2, pNav->CountInRange());
  std::string viaNav;
  for (BOOL b = pNav->MoveFirst(); b; b = pNav->MoveNext()) viaNav += merge.GetFieldText(pId, 1, FALSE);
  EXPECT_EQ("67", viaNav);
  pNav->ResetMergeRange();

  // Without a range MoveNext moves the main set and answers FALSE.
  ASSERT_TRUE(merge.MoveFirst());
  EXPECT_FALSE(merge.MoveNext());
  EXPECT_EQ(2, merge.GetCurrentPosition());
  EXPECT_EQ("2/7", std::string(merge.FormatRecordCounter()));
  // An engine without a document steps nowhere.
  CDBMerge none;
  MERGE_RANGE all = {3, 0, 0};
  EXPECT_FALSE(none.SetMergeRange(&all));
  EXPECT_FALSE(none.MoveFirst());
  EXPECT_EQ("0/-1", std::string(none.FormatRecordCounter()));
}

TEST_F(DBMergeTest, SubstitutionTable) {
  CDBDoc doc;
  CDBMerge merge;
  Open(doc, merge, "subst", "names.csv", "First,Last,Title,Pad,Empty\r\nAnn,Lee,Dr,\"  p  \",\r\n");
  ASSERT_TRUE(merge.MoveFirst());
  struct Case {
    const char *expr, *text;
  } cases[] = {
      {"[First] [Last]", "Ann Lee"},
      {"Dear [Title]\\n[First]", "Dear Dr\r\nAnn"},
      {"Total: [First", "Total: "},
      {"[Nope]x", "x"},
      {"[ First]", ""},
      {"[First]][Last]", "Ann]Lee"},
      {"[Empty]-", "-"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, std::string(merge.SubstituteText(c.expr, 0))) << c.expr;
  EXPECT_EQ("", std::string(merge.SubstituteText("", 0)));

  // Trimming applies to combined fields only. The join-list dialog keeps
  // an expression's blanks.
  Item(merge, "[Last]", 1);
  CDBJointItem* pJoin = merge.m_joint.FindJointItem(merge.GetDatabasePath(), merge.GetTableName());
  ASSERT_NE(nullptr, pJoin);
  CDBJointColumn* pPadded = new CDBJointColumn;
  pPadded->m_strName = "  [First]  ";
  pPadded->m_wKind = DBJOINT_COMBINED;
  pJoin->m_columns.AddTail(pPadded);
  CDBFieldItem* pCombined = Item(merge, "  [First]  ", 1);
  ASSERT_NE(nullptr, pCombined);
  ASSERT_NE(nullptr, pCombined->m_pLink);
  CDBFieldItem* pPad = Item(merge, "Pad", 0);
  EXPECT_EQ("Ann", std::string(merge.GetFieldText(pCombined, 0, TRUE)));
  EXPECT_EQ("  Ann  ", std::string(merge.GetFieldText(pCombined, 0, FALSE)));
  EXPECT_EQ("  p  ", std::string(merge.GetFieldText(pPad, 0, TRUE)));
  CString strValue;
  merge.GetFieldValueText(strValue, pPad, 1, FALSE);
  EXPECT_EQ("  p  ", std::string(strValue));
  // The layout objects reach the values through the registered source.
  CString strColumn;
  EXPECT_TRUE(GetColumnValueText(&merge, 1, strColumn));
  EXPECT_EQ("Lee", std::string(strColumn));
  GetFieldValueText(&merge, strColumn, pCombined);
  EXPECT_EQ("Ann", std::string(strColumn));
  COleVariant v = merge.GetFieldValue(Item(merge, "Last", 0));
  ASSERT_EQ(VT_BSTR, v.vt);
  EXPECT_STREQ(L"Lee", v.bstrVal);

  // Past the range's end every text is empty.
  MERGE_RANGE first = {1, 0, 0};
  ASSERT_TRUE(merge.SetMergeRange(&first));
  ASSERT_TRUE(merge.MoveFirst());
  EXPECT_EQ("Ann Lee", std::string(merge.SubstituteText("[First] [Last]", 0)));
  EXPECT_FALSE(merge.MoveNext());
  merge.m_nRangeLast = -1;  // the cursor now stands after the range
  EXPECT_TRUE(merge.IsAfterRange());
  EXPECT_EQ("", std::string(merge.GetFieldText(pPad, 0, FALSE)));
  EXPECT_EQ("", std::string(merge.SubstituteText("[First]", 0)));
  merge.ResetMergeRange();
}

// A workbook written by a spreadsheet program (gnumeric's ssconvert; the
// wxdb fixtures make it) merges record by record: its text, number and date
// cells and an empty cell reach the label's fields, on its sheet and on its
// defined name.
TEST_F(DBMergeTest, WorkbookOfASpreadsheetProgramMergesEachRecord) {
  const std::string book = MergeOutDir() + "..\\wxdb_out\\xls\\gnumeric_book.xls";
  const struct {
    const wchar_t* table;
    const char* expected;
  } cases[] = {{L"People$", "Anna 12.5 first 2024|Bert 3  2000|Cleo -7 last |"},
               {L"Team", "Anna 12.5  2024|Bert 3  2000|"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    CDBDoc doc;
    CDBMerge merge;
    ASSERT_TRUE(doc.m_pAccess->OpenSource(book.c_str(), "gnumeric_book.xls", "xls", TRUE, TRUE)) << book;
    ASSERT_TRUE(doc.m_pAccess->OpenTable(c.table, "", 0, "", 0, "", 0, 0, ""));
    doc.m_strPath = book.c_str();
    doc.m_strTable = c.table;
    CDBFieldSet set;
    set.m_strDatabasePath = doc.m_strPath;
    set.m_strTable = CString(c.table);
    set.m_pDBDoc = &doc;
    ASSERT_TRUE(merge.BindFieldSet(set));
    ASSERT_TRUE(merge.HasRecords());
    // Every record, as the print loop steps through them.
    MERGE_RANGE all = {3, 0, 0};
    ASSERT_TRUE(merge.SetMergeRange(&all));
    std::string out;
    ASSERT_TRUE(merge.MoveFirst());
    do {
      CString strYear = merge.SubstituteText("[Born]", 0);
      out += std::string(merge.SubstituteText("[Name] [Qty] [Note]", 0)) + " " +
             (strYear.IsEmpty() ? std::string() : std::string(strYear.Right(4))) + "|";
    } while (merge.MoveNext());
    merge.ResetMergeRange();
    EXPECT_EQ(c.expected, out);
  }
}

// The files are read back by check_merge_output.py with Python's csv.
TEST_F(DBMergeTest, CsvWritersDialect) {
  CDBDoc doc;
  CDBMerge merge;
  Open(doc, merge, "csv", "people.csv", kMergePeople);
  Item(merge, "[First] [Last]", 1);
  std::string path = MergeOutDir() + "people_out.csv";
  ASSERT_TRUE(merge.ExportCsv(path.c_str()));
  std::string text = GetFileBytes(path);
  EXPECT_EQ(
      0u,
      text.find(
          "\"Id\",\"First\",\"Last\",\"Title\",\"[First] [Last]\"\r\n\"1\",\"Ann\",\"Lee\",\"Dr\",\"Ann Lee\"\r\n"));
  EXPECT_NE(std::string::npos, text.find("\"Cy \"\"C\"\", x\r\ny\",\"Fox\",\"Ms\",\"Cy \"\"C\"\", x\r\ny Fox\""));
  EXPECT_EQ("\"Gus Roe\"", text.substr(text.size() - 9));  // no line end after the last record
  // The main set did not move and the merge cursor is closed again.
  EXPECT_EQ(1, merge.GetCurrentPosition());
  EXPECT_FALSE(doc.m_pAccess->m_bMergeCursorOpen);

  CDBCsvWriter grid(NULL, &doc);
  CUIntArray columns;
  columns.Add(3);
  columns.Add(0);
  std::string gridPath = MergeOutDir() + "grid_out.csv";
  ASSERT_TRUE(grid.WriteGridCsv(gridPath.c_str(), columns));
  std::string gridText = GetFileBytes(gridPath);
  EXPECT_EQ(0u, gridText.find("\"Title\",\"Id\"\r\n\"Dr\",\"1\"\r\n\"Mr\",\"2\"\r\n"));

  CDBDoc emptyDoc;
  CDBMerge emptyMerge;
  Open(emptyDoc, emptyMerge, "csv_empty", "none.csv", "A,B\r\n");
  std::string emptyPath = MergeOutDir() + "header_only.csv";
  ASSERT_TRUE(emptyMerge.ExportCsv(emptyPath.c_str()));
  EXPECT_EQ("\"A\",\"B\"\r\n", GetFileBytes(emptyPath));

  // Without a document nothing is written.
  CDBMerge unlinked;
  std::string nonePath = MergeOutDir() + "unlinked.csv";
  ::DeleteFileA(nonePath.c_str());
  EXPECT_FALSE(unlinked.ExportCsv(nonePath.c_str()));
  EXPECT_EQ("<missing>", GetFileBytes(nonePath));
}

TEST_F(DBMergeTest, UniqueCsvNameBesideTheSource) {
  std::string dir = MergeOutDir() + "unique\\";
  ::CreateDirectoryA(dir.c_str(), NULL);
  ::DeleteFileA((dir + "addr2.csv").c_str());
  PutFile(dir + "addr1.csv", "x");
  EXPECT_EQ(dir + "addr2.csv", std::string(CDBMerge::MakeUniqueCsvName((dir + "addr.mdb").c_str())));
  EXPECT_EQ(dir + "list1.csv", std::string(CDBMerge::MakeUniqueCsvName((dir + "list.lbl").c_str())));
}

// A label's link bound to a CSV with one combined field, saved into a
// compound file that check_merge_output.py reads with olefile and decodes.
TEST_F(DBMergeTest, LinkStreamOfABoundLabel) {
  CDBDoc doc;
  CDBMerge merge;
  Open(doc, merge, "link", "people.csv", kMergePeople);
  Item(merge, "Last", 0);
  Item(merge, "[First] [Last]", 1);
  CMergeTestGrid grid;
  s_pMergeGrid = &grid;
  std::string path = MergeOutDir() + "bound.lbl";
  ::DeleteFileA(path.c_str());
  std::wstring wpath(path.begin(), path.end());
  IStorage* pStg = NULL;
  ASSERT_EQ(S_OK, ::StgCreateDocfile(wpath.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &pStg));
  EXPECT_TRUE(merge.SaveToStorage(pStg));
  pStg->Release();
  EXPECT_EQ(0x101u, merge.m_dwViewFlags);
  EXPECT_EQ(2, merge.m_widths.m_widths.GetSize());

  // A sorted source stores record 1 as the current record.
  merge.m_nCurrentRecord = 5;
  ASSERT_TRUE(doc.m_pAccess->SortRecordset("Last", 1, "", 0, "", 0));
  CMemFile mem;
  {
    CArchive ar(&mem, CArchive::store);
    merge.Serialize(ar);
    ar.Close();
  }
  mem.SeekToBegin();
  {
    CDBMerge sorted;
    CArchive ar(&mem, CArchive::load);
    sorted.Serialize(ar);
    ar.Close();
    EXPECT_EQ(1, sorted.m_nCurrentRecord);
  }

  // Read back into an engine of its own: the same binding and join set.
  ASSERT_EQ(S_OK, ::StgOpenStorage(wpath.c_str(), NULL, STGM_READ | STGM_SHARE_EXCLUSIVE, NULL, 0, &pStg));
  CDBMergeEx again;
  EXPECT_TRUE(again.LoadFromStorage(pStg));
  pStg->Release();
  EXPECT_EQ(std::string(merge.GetDatabasePath()), std::string(again.GetDatabasePath()));
  ASSERT_EQ(2, again.m_fieldItems.GetCount());
  // The registered document's engine opens the stored source itself and
  // merges the combined field again.
  s_pMergeGrid = NULL;
  again.m_nCurrentRecord = 2;
  ASSERT_TRUE(again.OpenMergeSource(NULL, 0));
  ASSERT_TRUE(again.HasRecords());
  // Both items fit the opened columns; an item of a column the source
  // lacks goes.
  CDBFieldItem gone;
  gone.m_strName = "Gone";
  gone.m_nType = 202;
  again.GetCurrentFieldSet()->AddOrFind(&gone, TRUE);
  again.ReconcileFieldSet();
  EXPECT_EQ(2, again.m_fieldItems.GetCount());
  again.ResolveJoinFields();
  ASSERT_NE(nullptr, again.GetFieldItem(1)->m_pLink);
  EXPECT_EQ("Bob Ray", std::string(again.GetFieldText(again.GetFieldItem(1), 0, TRUE)));
  EXPECT_EQ("Ray", std::string(again.GetFieldText(again.GetFieldItem(0), 0, TRUE)));

  // A bound table the source does not have unlinks the engine; the binding
  // stays for the label's objects, which point at its items.
  CDBMergeEx other;
  ASSERT_EQ(S_OK, ::StgOpenStorage(wpath.c_str(), NULL, STGM_READ | STGM_SHARE_EXCLUSIVE, NULL, 0, &pStg));
  EXPECT_TRUE(other.LoadFromStorage(pStg));
  pStg->Release();
  other.m_strTable = "gone#csv";
  EXPECT_FALSE(other.OpenMergeSource(NULL, 0));
  EXPECT_EQ(nullptr, other.GetDBDoc());
  EXPECT_FALSE(other.HasNoFieldSets());
  EXPECT_EQ(2, other.m_fieldItems.GetCount());
}

TEST(DBAddinRecordList, AppendAndMoveEdges) {
  CAddinRecordList list;
  EXPECT_FALSE(list.MoveFirst());
  list.AppendRecord(1.0, L"a", L"b", L"c", {L"4", L"5", L"6", L"7"});
  list.AppendRecord(2.0, L"x", L"y", L"z", {});
  ASSERT_EQ(2, list.GetCount());
  EXPECT_TRUE(list.MoveFirst());
  EXPECT_EQ(L"", list.GetText(0));  // column 0 holds the date
  EXPECT_EQ(L"c", list.GetText(3));
  EXPECT_EQ(L"7", list.GetText(7));
  EXPECT_EQ(L"", list.GetText(8));
  EXPECT_EQ(L"", list.GetText(10));
  EXPECT_FALSE(list.MovePrev());
  EXPECT_EQ(0, list.GetIndex());
  EXPECT_TRUE(list.MoveNext());
  EXPECT_FALSE(list.MoveNext());
  EXPECT_EQ(1, list.GetIndex());
  EXPECT_EQ(2.0, list.GetDate());
  // Reading every record once from the first.
  list.MoveFirst();
  DATE date = 0;
  std::wstring t1, t2, t3;
  std::vector<std::wstring> more;
  std::wstring read;
  while (list.ReadAndAdvance(date, t1, t2, t3, more)) {
    ASSERT_EQ(6u, more.size());
    read += t1 + more[0] + L";";
  }
  EXPECT_EQ(L"a4;x;", read);
}

// Merge state 2 steps through the add-in records with the same range rules.
TEST_F(DBMergeTest, AddinRecordsInMemoryStepThroughRanges) {
  CDBMergeEx merge;
  for (int i = 1; i <= 5; ++i) merge.AddAddinRecord(45000.0 + i, L"r" + std::to_wstring(i), L"", L"", {});
  merge.SetMergeState(2);
  CStringArray aNames;
  GetAddinColumnNames(aNames);
  ASSERT_EQ(10, aNames.GetSize());
  EXPECT_EQ(10, merge.GetColumnCount());
  EXPECT_EQ(std::string(aNames[1]), std::string(merge.GetColumnName(1)));
  EXPECT_EQ(5, merge.GetRecordCount());
  EXPECT_EQ("r1r2r3r4r5", std::string(merge.GetColumnSampleText(1, TRUE)));
  EXPECT_EQ(0, merge.GetAddinRecords().GetIndex());
  CDBFieldItem item;
  item.m_strName = aNames[1];
  struct Case {
    MERGE_RANGE range;
    int count;
    const char* printed;
  } cases[] = {
      {{3, 0, 0}, 5, "r1,r2,r3,r4,r5"},
      {{1, 1, 3}, 3, "r2,r3,r4"},
      {{1, 2, 10}, 3, "r3,r4,r5"},
      {{0, 0, 0}, 0, "refused"},  // checked rows need a database document
  };
  for (const Case& c : cases) {
    int nCount = 0;
    EXPECT_EQ(c.printed, DriveMergeLoop(merge, &item, c.range, &nCount)) << c.range.mode;
    if (strcmp(c.printed, "refused") != 0) {
      EXPECT_EQ(c.count, nCount);
    }
  }
  EXPECT_TRUE(merge.GoToRecord(3));
  EXPECT_EQ(4, merge.GetCurrentPosition());
  EXPECT_EQ("r4", std::string(merge.GetFieldText(&item, 0, FALSE)));
  // A combined reference to the date column gives nothing.
  EXPECT_EQ("<r4>", std::string(merge.SubstituteText("<[" + aNames[1] + "]>[" + aNames[0] + "]", 0)));
}

// The add-in columns are ten names, the received time first; the add-in
// database lies in the application-data folder under the name made from the
// registration's hexadecimal number.
TEST_F(DBMergeTest, AddinColumnsTableAndDatabasePath) {
  CStringArray aNames;
  GetAddinColumnNames(aNames);
  ASSERT_EQ(10, aNames.GetSize());
  EXPECT_EQ(7, GetAddinColumnType(0));
  for (int i = 1; i < 10; ++i) {
    EXPECT_FALSE(aNames[i].IsEmpty()) << i;
    EXPECT_EQ(203, GetAddinColumnType(i));
  }
  CString strTable = GetAddinTableName();
  EXPECT_FALSE(strTable.IsEmpty());
  std::wstring w = GetAddinTableNameW();
  EXPECT_EQ(std::string(strTable), std::string(w.begin(), w.end()));
  CString strPath = GetAddinDataPath();
  CString strFolder = GetAppDataFolder(NULL, NULL);
  ASSERT_GT(strPath.GetLength(), strFolder.GetLength());
  EXPECT_EQ(0, strPath.Left(strFolder.GetLength()).CompareNoCase(strFolder)) << (LPCSTR)strPath;
  EXPECT_EQ("Addin0001.mdb", std::string(strPath.Mid(strPath.ReverseFind('\\') + 1)));
}

// Without a linked database the received records go into the add-in
// database, made where it is missing (its folders too) with the work table's
// columns: the records are appended with the grid's redraw off (its
// property 31 set to 0, then 2), the engine is in state 1 with the work
// columns hidden, and a re-read keeps the current record.
TEST_F(DBMergeTest, AddinRecordsGoIntoTheAddinDatabase) {
  CString strPath = GetAddinDataPath();
  ::DeleteFileA(strPath);
  CMergeTestGrid grid;
  s_pMergeGrid = &grid;
  CDBMergeEx merge;
  merge.AddAddinRecord(45000.0, L"one", L"", L"", {});
  CStringArray aNames;
  GetAddinColumnNames(aNames);
  for (const wchar_t* t : {L"two", L"three"}) merge.AddAddinRecord(45001.0, t, L"x", L"", {L"four"});
  ASSERT_TRUE(merge.ImportAddinRecords());
  EXPECT_EQ((std::vector<std::pair<DISPID, long>>{{31, 0}, {31, 2}}), grid.m_props);
  s_pMergeGrid = NULL;
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(strPath));
  EXPECT_EQ(1, merge.GetMergeState());
  ASSERT_TRUE(merge.GetDBDoc() != NULL);
  EXPECT_TRUE(merge.GetDBDoc()->IsKindOf(RUNTIME_CLASS(CDBDocEx)));
  EXPECT_TRUE(((CDBDocEx*)merge.GetDBDoc())->IsWorkTable());
  EXPECT_EQ(3, merge.GetRecordCount());
  int nFields = merge.GetDBDoc()->m_pAccess->GetFieldCount();
  EXPECT_EQ(12, nFields);
  EXPECT_TRUE(merge.GetColumnName(nFields - 1).IsEmpty());
  EXPECT_EQ(std::string(aNames[1]), std::string(merge.GetColumnName(1)));
  CDBFieldItem item;
  item.m_strName = aNames[1];
  ASSERT_TRUE(merge.GoToRecord(2));
  EXPECT_EQ("two", std::string(merge.GetFieldText(&item, 0, FALSE)));
  EXPECT_TRUE(merge.Requery());
  EXPECT_EQ(2, merge.GetCurrentPosition());
  EXPECT_EQ("two", std::string(merge.GetFieldText(&item, 0, FALSE)));
  // The column's sample: the records around the current one, in order.
  EXPECT_EQ("onetwothree", std::string(merge.GetColumnSampleText(1, FALSE)));
  EXPECT_EQ("", std::string(merge.GetColumnSampleText(1, TRUE)));
  EXPECT_EQ(2, merge.GetCurrentPosition());
  merge.Clear();
  merge.SetDBDoc(NULL);
  ::DeleteFileA(strPath);
}

// What the engine passes to the grid view of the label's database pane,
// the question before a database change, the grid font in the profile, and
// records appended through the database document.
TEST_F(DBMergeTest, GridViewOperationsAndTheGridFont) {
  CMergeTestGrid grid;
  CDBDoc doc;
  CDBMergeEx merge;
  Open(doc, merge, "grid", "people.csv", kMergePeople);
  CDWordArray rows;
  rows.Add(2);
  rows.Add(5);
  // Without a grid view nothing reaches one.
  merge.ClearViewSort();
  EXPECT_FALSE(merge.ApplySelectionToView(rows));
  s_pMergeGrid = &grid;
  merge.SetMergeState(2);
  merge.ClearViewSort();
  merge.SetMergeState(0);
  EXPECT_TRUE(merge.UpdateGridState());
  EXPECT_EQ(std::vector<int>({1, 0}), grid.m_sorts);
  EXPECT_FALSE(merge.ApplySelectionToView(rows)) << "no child frame";
  merge.SetChildFrame((CChildFrame*)&grid);  // only the resolver reads it
  EXPECT_TRUE(merge.ApplySelectionToView(rows));
  EXPECT_EQ(std::vector<int>({2, 5}), grid.m_found);
  COleVariant value((long)7);
  merge.SetGridProperty(value);
  EXPECT_EQ(24, grid.m_nDispid);
  EXPECT_EQ(7, grid.m_nValue);

  // The font: the system's face on a fresh profile, then what was saved.
  GRID_FONT font;
  ASSERT_TRUE(CDBMerge::LoadGridFont(font));
  EXPECT_FALSE(font.strName.IsEmpty());
  EXPECT_EQ(400, font.nWeight);
  EXPECT_EQ(9, font.nSize);
  font.strName = "Courier New";
  font.nCharSet = 0;
  font.bItalic = 1;
  font.nSize = 12;
  ASSERT_TRUE(merge.SaveGridFont(font));
  EXPECT_EQ("Courier New", std::string(grid.m_strFont));
  GRID_FONT again;
  CDBMerge::LoadGridFont(again);
  EXPECT_EQ("Courier New", std::string(again.strName));
  EXPECT_EQ(1, again.bItalic);
  EXPECT_EQ(12, again.nSize);

  // The question names the database; the answer is the button.
  BoxLog boxes;
  void* pPrevCtx = nullptr;
  AFX_MSGBOX_HOOK pPrev = AfxSetMessageBoxHook(RecordBox, &boxes, &pPrevCtx);
  boxes.answer = IDCANCEL;
  EXPECT_EQ(IDCANCEL, merge.ConfirmDatabaseChange());
  AfxSetMessageBoxHook(pPrev, pPrevCtx);
  ASSERT_EQ(1u, boxes.texts.size());
  EXPECT_NE(-1, boxes.texts[0].Find("people.csv"));
  merge.SetChildFrame(NULL);
  s_pMergeGrid = NULL;
}

// An older label's data block: the conversion is offered; answered No (or
// failing) the engine is cleared and unlinked.
TEST_F(DBMergeTest, OlderDataBlockOfferedAsCsv) {
  std::string path = MergeOutDir() + "older.lbl";
  PutFile(path, "older label bytes");
  CFile file(path.c_str(), CFile::modeRead);
  BoxLog boxes;
  void* pPrevCtx = nullptr;
  AFX_MSGBOX_HOOK pPrev = AfxSetMessageBoxHook(RecordBox, &boxes, &pPrevCtx);
  for (int nAnswer : {IDNO, IDYES}) {
    CDBMergeEx merge;
    boxes.answer = nAnswer;
    boxes.texts.clear();
    EXPECT_FALSE(merge.ImportOlderData(&file, 0));
    ASSERT_EQ(1u, boxes.texts.size());
    EXPECT_NE(-1, boxes.texts[0].Find("older1.csv")) << (LPCSTR)boxes.texts[0];
    EXPECT_TRUE(merge.GetDBDoc() == NULL);
    EXPECT_TRUE(merge.HasNoFieldSets());
  }
  AfxSetMessageBoxHook(pPrev, pPrevCtx);
  CDBMerge plain;
  EXPECT_FALSE(plain.ImportOlderData(&file, 0)) << "a plain engine needs a linked document";
}

TEST_F(DBMergeTest, AddinImportRefusedWhileADatabaseIsLinked) {
  CDBDoc doc;
  CDBMergeEx merge;
  Open(doc, merge, "addin", "people.csv", kMergePeople);
  merge.AddAddinRecord(45000.0, L"new", L"", L"", {});
  EXPECT_FALSE(merge.ImportAddinRecords());
  EXPECT_EQ(0, merge.GetMergeState());
  EXPECT_EQ(7, merge.GetRecordCount());
  // Exporting the table needs the grid view in the registered document's
  // engine.
  std::string path = MergeOutDir() + "no_grid.csv";
  ::DeleteFileA(path.c_str());
  EXPECT_FALSE(merge.ExportTableCsv(path.c_str()));
  EXPECT_EQ("<missing>", GetFileBytes(path));
}

// Field sets against the open table: filling by capabilities, the combined
// items following the join set, user field names, the bound-table test and
// the saved widths reaching the grid.
TEST_F(DBMergeTest, FieldSetsFollowTheOpenTable) {
  CDBDoc doc;
  CDBMerge merge;
  Open(doc, merge, "sets", "people.csv", kMergePeople);
  CDBFieldItem* pCombined = Item(merge, "[First] [Last]", 1);
  CDBFieldSet set;
  set.InitFromMerge(&merge);
  ASSERT_TRUE(set.FillFromColumns(0x40AFF, &merge));
  std::string names;
  for (int i = 0; i < set.GetItemCount(); ++i) names += std::string(set.GetItem(i)->GetDisplayName()) + ";";
  EXPECT_EQ("Id;First;Last;Title;[First] [Last];", names);
  // Only the standard capability words take combined fields; an object
  // that shows pictures only takes no text column.
  ASSERT_TRUE(set.FillFromColumns(0x40AFF | 0x100000, &merge));
  EXPECT_EQ(4, set.GetItemCount());
  ASSERT_TRUE(set.FillFromColumns(0x400, &merge));
  EXPECT_EQ(0, set.GetItemCount());

  // The join set loses the combined column: the item becomes plain and
  // unnamed; another expression is renamed with its column.
  CDBJointItem* pJoin = merge.m_joint.FindJointItem(merge.GetDatabasePath(), merge.GetTableName());
  ASSERT_NE(nullptr, pJoin);
  CDBJointColumn* pColumn = pCombined->m_pLink;
  pColumn->m_strName = "[Last], [First]";
  EXPECT_TRUE(merge.UpdateCombinedFields());
  EXPECT_EQ("[Last], [First]", std::string(pCombined->m_strName));
  pJoin->m_columns.RemoveAt(pJoin->m_columns.Find(pColumn));
  delete pColumn;
  EXPECT_TRUE(merge.UpdateCombinedFields());
  EXPECT_EQ(0, pCombined->m_nKind);
  EXPECT_EQ("", std::string(pCombined->m_strName));
  EXPECT_EQ(nullptr, pCombined->m_pLink);

  // User field names handed over by an older label.
  merge.m_userFields.Add("Title");
  merge.m_userFields.Add("[First][Last]");
  CDBFieldItem* pUser = merge.FindUserField("FirstLast");
  ASSERT_NE(nullptr, pUser);
  EXPECT_EQ(1, pUser->m_nKind);
  EXPECT_EQ("[First][Last]", std::string(pUser->m_strName));
  EXPECT_EQ(0, merge.FindUserField("Title")->m_nKind);
  EXPECT_EQ(nullptr, merge.FindUserField("Nothing"));

  // A dropped set must name the bound source and a table it has.
  CDBFieldSet dropped;
  dropped.InitFromMerge(&merge);
  EXPECT_TRUE(merge.IsFieldSetTableValid(dropped));
  dropped.m_strTable = "gone#csv";
  EXPECT_FALSE(merge.IsFieldSetTableValid(dropped));

  EXPECT_TRUE(merge.IsShowingBoundTable(&doc));
  CDBDoc other;
  EXPECT_FALSE(merge.IsShowingBoundTable(&other));

  // Saved widths of the bound table reach the grid when the frame attaches.
  struct CWidthGrid : CMergeTestGrid {
    void SetColumnWidths(const INT32* p, int n) override { got.assign(p, p + n); }
    std::vector<int> got;
  } grid;
  s_pMergeGrid = &grid;
  const INT32 widths[] = {70, 90, 110};
  merge.m_widths.SetColumnWidthsRecord(merge.GetDatabasePath(), merge.GetTableName(), widths, 3);
  EXPECT_TRUE(merge.AttachChildFrame((CChildFrame*)&grid));
  EXPECT_EQ((std::vector<int>{70, 90, 110}), grid.got);
  grid.got.clear();
  merge.m_widths.SetColumnWidthsRecord(merge.GetDatabasePath(), "other#csv", widths, 2);
  EXPECT_TRUE(merge.AttachChildFrame((CChildFrame*)&grid));
  EXPECT_TRUE(grid.got.empty());
  merge.SetChildFrame(NULL);
}

// The join set travels with the label only for the open data source.
TEST(DBMergeJoinSet, WritesOnlyTheOpenSourcesItems) {
  CDBDoc doc;
  doc.m_strPath = "C:\\data\\open.csv";
  CDBJoint joint;
  const char* paths[] = {"C:\\data\\other.mdb", "C:\\data\\open.csv"};
  for (const char* path : paths) {
    CDBJointItem* pItem = new CDBJointItem;
    pItem->m_strDatabasePath = path;
    pItem->m_strTable = "T";
    joint.AddItem(pItem);
  }
  auto store = [&joint]() {
    CMemFile mem;
    {
      CArchive ar(&mem, CArchive::store);
      joint.Serialize(ar);
      ar.Close();
    }
    std::vector<BYTE> v((size_t)mem.GetLength());
    mem.SeekToBegin();
    mem.Read(v.data(), (UINT)v.size());
    return v;
  };
  joint.SetDBDoc(&doc);
  std::vector<BYTE> bytes = store();
  CMemFile in(bytes.data(), (UINT)bytes.size());
  CArchive ar(&in, CArchive::load);
  CDBJoint loaded;
  loaded.Serialize(ar);
  ar.Close();
  ASSERT_EQ(1, loaded.m_items.GetCount());
  EXPECT_EQ("C:\\data\\open.csv", std::string(((CDBJointItem*)loaded.m_items.GetHead())->m_strDatabasePath));
  doc.m_strPath = "C:\\data\\third.xls";
  EXPECT_EQ((std::vector<BYTE>{1, 0, 0, 0}), store());
  // Without a document every item is written.
  joint.SetDBDoc(NULL);
  EXPECT_EQ(2u, store()[4]);
}

}  // namespace

namespace {

// A bound object that notes each merge and the text it merged.
class CMergeProbe : public CTextObj {
 public:
  CMergeProbe() : CTextObj(CRect(0, 0, 1000, 300)) {}
  void MergeField(CDBMerge* pMerge, BOOL) override {
    ++m_nMerges;
    if (pMerge != NULL && m_pField != NULL) m_strText = pMerge->GetFieldText(m_pField, 0, FALSE);
  }
  int m_nMerges = 0;
  CString m_strText;
};

}  // namespace

// A record change of the database document the label is bound to merges
// the label again; a change of another database document leaves it alone.
TEST_F(DBMergeTest, RecordChangeRemergesOnlyTheBoundLabel) {
  CDBDoc doc;
  CWxDoc* pLabel = new CWxDoc;
  ASSERT_TRUE(pLabel->OnNewDocument());
  CDBMerge* pMerge = pLabel->CreateDatabaseLink();
  ASSERT_NO_FATAL_FAILURE(Open(doc, *pMerge, "recchange", "people.csv", kMergePeople));
  pMerge->SetDBDoc(&doc);
  CMergeProbe* pProbe = new CMergeProbe;
  pLabel->AddObject(pProbe, FALSE, NULL);
  ASSERT_TRUE(pMerge->BindObject(pProbe, Item(*pMerge, "First", 0)));
  ASSERT_TRUE(pMerge->MoveToRecord(1));

  EXPECT_TRUE(pLabel->OnDatabaseRecordChanged(&doc, FALSE));
  EXPECT_EQ(1, pProbe->m_nMerges);
  EXPECT_EQ("Ann", std::string(pProbe->m_strText));
  ASSERT_TRUE(pMerge->MoveToRecord(2));
  EXPECT_TRUE(pLabel->OnDatabaseRecordChanged(&doc, TRUE));
  EXPECT_EQ(2, pProbe->m_nMerges);
  EXPECT_EQ("Bob", std::string(pProbe->m_strText));

  CDBDoc other;
  ASSERT_TRUE(pMerge->MoveToRecord(3));
  EXPECT_FALSE(pLabel->OnDatabaseRecordChanged(&other, FALSE));
  EXPECT_FALSE(pLabel->OnDatabaseRecordChanged(NULL, FALSE));
  EXPECT_EQ(2, pProbe->m_nMerges);
  EXPECT_EQ("Bob", std::string(pProbe->m_strText));

  pMerge->Clear();
  pMerge->SetDBDoc(NULL);
  pLabel->OnCloseDocument();
}
