// The database document over text folders and database files: file-name
// tests, record-source lookup, the fall-back ladder of the record-source
// opening, the open-mode question, the work-on-a-copy mode, the undo of the
// last edit, the notification of other editors (a second process of this
// program), and the creation and compaction of database files. The files
// left in dbdoc_out are read back by Python's sqlite3 (check_dbdoc_files.py).
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "editor/database/DBAccess.h"
#include "editor/database/DBDoc.h"
#include "editor/database/DBMergeEx.h"
#include "editor/database/DBOpenModeDlg.h"
#include "editor/database/tests/DBTestSupport.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "platform/wxres42/resource.h"

namespace {

std::string OutDir() { return DBTestOutDir("dbdoc_out"); }

const char kNotifyChildEnv[] = "WX_DBDOC_NOTIFY_CHILD";

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

bool Exists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void Remove(const std::string& path) {
  ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  ::DeleteFileA(path.c_str());
}

std::wstring Conn(const std::string& path) { return L"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Wide(path); }

// A database file with the table "People" (Name, Qty: Ann 3, Bob 1, Cy 2),
// a table and a saved query both named "Same", and a query "Cheap".
void MakePeople(const std::string& path) {
  Remove(path);
  CWxCatalog cat;
  ASSERT_EQ(S_OK, cat.CreateInstance());
  cat.Create(Conn(path));
  for (const wchar_t* name : {L"People", L"Same"}) {
    CWxTable t;
    ASSERT_EQ(S_OK, t.CreateInstance());
    t.SetName(name);
    t.AppendColumn(L"Name", adVarWChar, 20);
    t.AppendColumn(L"Qty", adInteger);
    t.SetColumnAttributes(L"Name", adColNullable);
    t.SetColumnAttributes(L"Qty", adColNullable);
    cat.AppendTable(t.Get());
  }
  cat.AppendView(L"Same", L"SELECT [Name] FROM [People]");
  cat.AppendView(L"Cheap", L"SELECT [Name] FROM [People] WHERE [Qty] < 2");
  CWxConnection c;
  ASSERT_EQ(S_OK, c.CreateInstance());
  c.SetMode(adModeShareDenyNone | adModeReadWrite);
  c.SetConnectionString(Conn(path));
  c.Open();
  c.Execute(L"INSERT INTO [People] ([Name], [Qty]) VALUES ('Ann', 3)");
  c.Execute(L"INSERT INTO [People] ([Name], [Qty]) VALUES ('Bob', 1)");
  c.Execute(L"INSERT INTO [People] ([Name], [Qty]) VALUES ('Cy', 2)");
  c.Close();
}

CString FirstName(CDBDoc& doc) {
  VARIANT v;
  ::VariantInit(&v);
  doc.m_pAccess->MoveFirst();
  if (!doc.m_pAccess->GetFieldValue(CString("Name"), &v, FALSE)) return "<none>";
  CString s = doc.m_pAccess->FormatValue(v, 1);
  ::VariantClear(&v);
  return s;
}

// A database document whose questions are answered by the test.
class CScriptedDoc : public CDBDocEx {
 public:
  int AskOpenMode(LPCSTR) override {
    ++nAsked;
    return nMode;
  }
  BOOL ChooseCopyPath(CString& strPath) override {
    strPath = strCopy;
    return !strCopy.IsEmpty();
  }
  int nAsked = 0;
  int nMode = 1;
  CString strCopy;
};

using DBDocTest = DBBoxTest;

}  // namespace

TEST(DBDocFileNames, TextWritableAndCompactNames) {
  struct TextCase {
    const char* path;
    BOOL withCsv, text;
  } texts[] = {{"a.csv", FALSE, FALSE}, {"a.csv", TRUE, TRUE},  {"a.PRN", FALSE, TRUE},
               {"a.Txt", FALSE, TRUE},  {"a.xls", TRUE, FALSE}, {"csv", TRUE, FALSE}};
  for (const TextCase& c : texts) EXPECT_EQ(c.text, IsTextFileName(c.path, c.withCsv)) << c.path << c.withCsv;

  std::string dir = OutDir();
  PutFile(dir + "w.MDB", "x");
  PutFile(dir + "ro.mdb", "x");
  ::SetFileAttributesA((dir + "ro.mdb").c_str(), FILE_ATTRIBUTE_READONLY);
  PutFile(dir + "w.csv", "x");
  EXPECT_TRUE(IsWritableDatabaseFile((dir + "w.MDB").c_str()));
  EXPECT_FALSE(IsWritableDatabaseFile((dir + "ro.mdb").c_str()));
  EXPECT_FALSE(IsWritableDatabaseFile((dir + "w.csv").c_str()));
  EXPECT_FALSE(IsWritableDatabaseFile((dir + "gone.xls").c_str()));
  Remove(dir + "ro.mdb");

  // The counter goes before the extension in base 32: the tenth free name
  // is "lista"; without an extension (a dot in a folder is none) at the end.
  std::string sub = dir + "names.d\\";
  ::CreateDirectoryA(sub.c_str(), NULL);
  for (char c : std::string("123456789")) Remove(sub + "list" + c + ".mdb");
  Remove(sub + "lista.mdb");
  EXPECT_STREQ((sub + "list1.mdb").c_str(), MakeCompactTempPath((sub + "list.mdb").c_str()));
  for (char c : std::string("123456789")) PutFile(sub + "list" + c + ".mdb", "x");
  EXPECT_STREQ((sub + "lista.mdb").c_str(), MakeCompactTempPath((sub + "list.mdb").c_str()));
  EXPECT_STREQ((sub + "data1").c_str(), MakeCompactTempPath((sub + "data").c_str()));

  // The shell's buffers take MAX_PATH characters with two zeros: longer
  // names are refused before anything is copied.
  std::string longName = dir + std::string(MAX_PATH, 'n') + ".mdb";
  EXPECT_FALSE(DBShellFileOperation(FO_COPY, (dir + "w.MDB").c_str(), longName.c_str()));
  EXPECT_TRUE(DBShellFileOperation(FO_COPY, (dir + "w.MDB").c_str(), (dir + "w2.mdb").c_str()));
  EXPECT_EQ("x", GetFileBytes(dir + "w2.mdb"));
}

TEST_F(DBDocTest, FindRecordSourceInTextFoldersAndDatabases) {
  std::string dir = OutDir() + "csvfolder\\";
  ::CreateDirectoryA(dir.c_str(), NULL);
  PutFile(dir + "addr.csv", "Name,City\r\nAnn,Oslo\r\nBob,Rome\r\n");
  CDBDoc doc;
  ASSERT_TRUE(doc.OpenDataSource((dir + "addr.csv").c_str(), 1));
  EXPECT_TRUE(doc.m_strTable == L"addr.csv");
  // The folder lists the file as addr#csv.
  for (const char* name : {"addr.csv", "ADDR.CSV", "Addr.Csv"}) EXPECT_EQ(1, doc.FindRecordSource(name)) << name;
  EXPECT_EQ(0, doc.FindRecordSource("addr#csv"));
  EXPECT_EQ(0, doc.FindRecordSource("other.csv"));
  ASSERT_TRUE(doc.OpenRecordSource());
  EXPECT_EQ(2, doc.GetRecordCount());
  EXPECT_STREQ("addr.csv", doc.m_strLastTable);
  EXPECT_FALSE(doc.CanSort());

  std::string path = OutDir() + "find.mdb";
  MakePeople(path);
  CDBDoc db;
  ASSERT_TRUE(db.OpenDataSource(path.c_str(), 1));
  EXPECT_EQ(1, db.FindRecordSource("Same"));  // tables come before queries
  EXPECT_EQ(2, db.FindRecordSource("Cheap"));
  EXPECT_EQ(0, db.FindRecordSource("people"));  // exact letter case in databases
  EXPECT_TRUE(db.m_bNewJet);                    // the engine is recent enough to sort
  EXPECT_TRUE(m_boxes.ids.empty());

  // Opening needs an extension and an existing file.
  EXPECT_FALSE(db.OpenDataSource((dir + "noext").c_str(), 1));
  EXPECT_FALSE(db.OpenDataSource((dir + "gone.csv").c_str(), 1));
  ASSERT_EQ(1u, m_boxes.ids.size());
  EXPECT_EQ((UINT)IDS_DB_NO_EXTENSION, m_boxes.ids[0]);
  // A dot in a folder's name is no extension of the file.
  ::CreateDirectoryA((dir + "with.dot").c_str(), NULL);
  PutFile(dir + "with.dot\\noext", "Name\r\nAnn\r\n");
  EXPECT_FALSE(db.OpenDataSource((dir + "with.dot\\noext").c_str(), 1));
  ASSERT_EQ(2u, m_boxes.ids.size());
  EXPECT_EQ((UINT)IDS_DB_NO_EXTENSION, m_boxes.ids[1]);
}

TEST_F(DBDocTest, RecordSourceFallsBackFilterSortThenPreviousSource) {
  std::string path = OutDir() + "ladder.mdb";
  MakePeople(path);
  CDBDoc doc;
  ASSERT_TRUE(doc.OpenDataSource(path.c_str(), 1));
  doc.m_strTable = L"People";
  doc.SetFilterText("[Qty] > 1");
  ASSERT_TRUE(doc.OpenRecordSource());
  EXPECT_EQ(2, doc.GetRecordCount());
  EXPECT_STREQ("People", doc.m_strLastTable);
  EXPECT_STREQ("[Qty] > 1", doc.m_strLastFilter);

  // A refused filter: the previous filter is used again.
  doc.SetFilterText("[Nope] = 1");
  EXPECT_TRUE(doc.OpenRecordSource());
  EXPECT_STREQ("[Qty] > 1", doc.m_strFilter);
  EXPECT_EQ(2, doc.GetRecordCount());

  // The previous filter refused too, sort keys set: unsorted and unfiltered.
  ASSERT_TRUE(doc.SortByColumn(1, TRUE));
  EXPECT_STREQ("Qty", doc.m_strSort1);
  EXPECT_EQ(1, doc.m_nSortDir1);
  EXPECT_STREQ("Ann", FirstName(doc));
  doc.m_strLastFilter = "[Gone] = 2";
  doc.SetFilterText("[Nope] = 1");
  EXPECT_TRUE(doc.OpenRecordSource());
  EXPECT_EQ(0, doc.m_nSortDir1);
  EXPECT_TRUE(doc.m_strSort1.IsEmpty());
  EXPECT_TRUE(doc.m_strFilter.IsEmpty());
  EXPECT_EQ(3, doc.GetRecordCount());

  // A record source that cannot be opened: the previous one is shown again
  // and the answer is FALSE.
  doc.m_strTable = L"Missing";
  EXPECT_FALSE(doc.OpenRecordSource());
  EXPECT_TRUE(doc.HasRecords());
  EXPECT_TRUE(doc.m_strTable == L"People");
  EXPECT_EQ(3, doc.GetRecordCount());

  // A column without a name leaves the sort key as it was.
  ASSERT_TRUE(doc.SortByColumn(0, FALSE));
  EXPECT_FALSE(doc.SortByColumn(7, TRUE));
  EXPECT_STREQ("Name", doc.m_strSort1);
  EXPECT_EQ(-1, doc.m_nSortDir1);
  EXPECT_TRUE(doc.CanSort());
  EXPECT_FALSE(m_boxes.ids.empty());  // the refusals were reported
}

TEST_F(DBDocTest, OpenModeQuestionOnlyForWritableFiles) {
  std::string path = OutDir() + "mode.mdb";
  MakePeople(path);
  ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
  {
    CScriptedDoc doc;
    doc.nMode = 0;
    EXPECT_TRUE(doc.OpenDatabaseFile(path.c_str(), FALSE));
    EXPECT_EQ(0, doc.nAsked);
    EXPECT_TRUE(doc.m_pAccess->IsReadOnly());
  }
  ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  {
    CScriptedDoc doc;
    doc.nMode = 0;
    EXPECT_TRUE(doc.OpenDatabaseFile(path.c_str(), FALSE));
    EXPECT_EQ(1, doc.nAsked);
    EXPECT_FALSE(doc.m_pAccess->IsReadOnly());
    // Cancel: no source, the state cleared.
    doc.nMode = -1;
    EXPECT_FALSE(doc.OpenDatabaseFile(path.c_str(), FALSE));
    EXPECT_FALSE(doc.m_pAccess->m_bConnected);
    EXPECT_TRUE(doc.m_strPath.IsEmpty());
    // No question asked: read and write.
    EXPECT_TRUE(doc.OpenDatabaseFile(path.c_str(), TRUE));
    EXPECT_EQ(2, doc.nAsked);
    EXPECT_FALSE(doc.m_pAccess->IsReadOnly());
  }
  EXPECT_TRUE(m_boxes.ids.empty());
}

namespace {

struct ModeScript {
  BOOL bCopyVisible = TRUE;
  UINT nClick = 0;
};

void AnswerOpenMode(CWnd* pWnd, void* pCtx) {
  ModeScript* p = (ModeScript*)pCtx;
  p->bCopyVisible = ::IsWindowVisible(::GetDlgItem(pWnd->m_hWnd, IDC_DB_MODE_COPY));
  ::SendMessage(pWnd->m_hWnd, WM_COMMAND, MAKEWPARAM(p->nClick, BN_CLICKED),
                (LPARAM)::GetDlgItem(pWnd->m_hWnd, p->nClick));
  pWnd->PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(pWnd->m_hWnd, IDOK));
}

}  // namespace

TEST_F(DBDocTest, OpenModeDialogChoices) {
  struct Case {
    BOOL notExcel;
    UINT click;
    int mode;
  } cases[] = {{TRUE, IDC_DB_MODE_EDIT, 0}, {FALSE, IDC_DB_MODE_COPY, 2}, {FALSE, IDC_DB_MODE_READONLY, 1}};
  for (const Case& c : cases) {
    ModeScript script;
    script.nClick = c.click;
    CDBOpenModeDlg dlg;
    dlg.m_bNotExcel = c.notExcel;
    AFX_MODALHOOK pPrev = AfxSetModalDialogHook(AnswerOpenMode, &script);
    INT_PTR r = dlg.DoModal();
    AfxSetModalDialogHook(pPrev, NULL);
    EXPECT_EQ(IDOK, r);
    EXPECT_EQ(c.mode, dlg.m_nMode) << c.click;
    EXPECT_EQ(!c.notExcel, script.bCopyVisible);
  }
}

// A workbook written by xlwt opens for editing as a database document: its
// sheets are record sources, and an edited cell and an added record land in
// the file (read back by xlrd after the tests).
TEST_F(DBDocTest, WorkbookOpensForEditingAndKeepsItsEdits) {
  std::string dir = OutDir();
  std::string fixture = dir + "..\\wxdb_out\\xls\\book.xls";
  std::string book = dir + "edited.xls";
  ::SetFileAttributesA(book.c_str(), FILE_ATTRIBUTE_NORMAL);
  ASSERT_TRUE(::CopyFileA(fixture.c_str(), book.c_str(), FALSE)) << fixture;
  {
    CScriptedDoc doc;
    doc.nMode = 0;  // edit the file itself
    ASSERT_TRUE(doc.OpenDatabaseFile(book.c_str(), FALSE));
    EXPECT_EQ(1, doc.nAsked);
    doc.m_strTable = L"Data$";
    ASSERT_TRUE(doc.OpenRecordSource());
    EXPECT_EQ(3, doc.m_pAccess->GetRecordCount());
    ASSERT_TRUE(doc.m_pAccess->MoveTo(2));
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = ::SysAllocString(L"Berta");
    ASSERT_TRUE(doc.m_pAccess->SetFieldValue(std::wstring(L"Name"), v));
    ::VariantClear(&v);
    COleSafeArray fields, values;
    fields.CreateOneDim(VT_VARIANT, 2);
    values.CreateOneDim(VT_VARIANT, 2);
    const wchar_t* names[] = {L"Name", L"Qty"};
    for (long i = 0; i < 2; ++i) {
      VARIANT n;
      n.vt = VT_BSTR;
      n.bstrVal = ::SysAllocString(names[i]);
      fields.PutElement(&i, &n);
      ::VariantClear(&n);
    }
    long i0 = 0, i1 = 1;
    VARIANT name;
    name.vt = VT_BSTR;
    name.bstrVal = ::SysAllocString(L"Dora");
    values.PutElement(&i0, &name);
    ::VariantClear(&name);
    VARIANT qty;
    qty.vt = VT_R8;
    qty.dblVal = 5;
    values.PutElement(&i1, &qty);
    ASSERT_TRUE(doc.m_pAccess->AddNew(fields, values));
    doc.m_pAccess->Requery();
    EXPECT_EQ(4, doc.m_pAccess->GetRecordCount());
    doc.m_pAccess->Close();
  }
  // The other sheet is a record source of the same file, read only here.
  CScriptedDoc reader;
  ASSERT_TRUE(reader.OpenDatabaseFile(book.c_str(), TRUE));
  reader.m_strTable = L"'My Sheet$'";
  ASSERT_TRUE(reader.OpenRecordSource());
  EXPECT_EQ(2, reader.m_pAccess->GetRecordCount());
}

TEST_F(DBDocTest, WorkOnACopyOfAWorkbook) {
  std::string dir = OutDir();
  std::string book = dir + "book.xls";
  PutFile(book, "workbook bytes");
  {
    // The copy onto the workbook itself (letter case ignored) is refused.
    CScriptedDoc doc;
    doc.nMode = 2;
    CString upper = book.c_str();
    upper.MakeUpper();
    doc.strCopy = upper;
    EXPECT_FALSE(doc.OpenDatabaseFile(book.c_str(), FALSE));
    EXPECT_EQ(1, doc.nAsked);
    ASSERT_EQ(1u, m_boxes.ids.size());
    EXPECT_EQ((UINT)IDS_DB_COPY_ONTO_SELF, m_boxes.ids[0]);
    EXPECT_FALSE(doc.m_pAccess->m_bConnected);
    EXPECT_FALSE(doc.HasRecords());
    EXPECT_TRUE(doc.m_strPath.IsEmpty());
  }
  {
    // A copy whose name does not fit the shell's buffers is refused by name.
    m_boxes.ids.clear();
    m_boxes.texts.clear();
    CScriptedDoc doc;
    doc.nMode = 2;
    doc.strCopy = (dir + std::string(MAX_PATH, 'c') + ".xls").c_str();
    EXPECT_FALSE(doc.OpenDatabaseFile(book.c_str(), FALSE));
    ASSERT_EQ(1u, m_boxes.texts.size());
    EXPECT_NE(-1, m_boxes.texts[0].Find(std::string(40, 'c').c_str()));
  }
  {
    // A fitting copy is made before the copy is opened (these bytes are no
    // workbook, so the open itself fails).
    m_boxes.ids.clear();
    CScriptedDoc doc;
    doc.nMode = 2;
    Remove(dir + "copy.xls");
    doc.strCopy = (dir + "copy.xls").c_str();
    EXPECT_FALSE(doc.OpenDatabaseFile(book.c_str(), FALSE));
    EXPECT_EQ("workbook bytes", GetFileBytes(dir + "copy.xls"));
    EXPECT_EQ("workbook bytes", GetFileBytes(book));
  }
}

namespace {

// A label frame's window: records the commands and document messages.
struct FrameLog {
  std::vector<UINT> commands;
  std::vector<WPARAM> docChanged;
};
FrameLog* s_pFrameLog = NULL;
HWND s_hFrame = NULL;

LRESULT CALLBACK FrameProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (s_pFrameLog != NULL && msg == WM_COMMAND) s_pFrameLog->commands.push_back(LOWORD(wParam));
  if (s_pFrameLog != NULL && msg == WM_WX_DBDOCCHANGED) s_pFrameLog->docChanged.push_back(wParam);
  return ::DefWindowProcA(h, msg, wParam, lParam);
}

HWND ResolveTestFrame(CChildFrame*) { return s_hFrame; }

// The grid the document finds among its views.
class CTestGridView : public CView {
 public:
  void OnDraw(CDC*) override {}
};

class CTestViewServices : public CDBDocViewServices {
 public:
  BOOL IsGridView(CView* p) override { return p == pGrid; }
  BOOL IsFormView(CView*) override { return FALSE; }
  void SetGridRedraw(CView*, int nMode) override { redraws.push_back(nMode); }
  int GetGridCols(CView*) override { return (int)headers.size(); }
  CString GetGridHeader(CView*, int nCol) override { return headers[nCol].c_str(); }
  void SetGridCol(CView*, int nCol) override { col = nCol; }
  BOOL HasOwnDataSource(CView*) override { return FALSE; }
  int GetGridRows(CView*) override { return 0; }
  int GetGridRow(CView*) override { return 0; }
  void SetGridRow(CView*, int) override {}
  void SelectGridRecord(CView*, int nRow) override { selected.push_back(nRow); }
  void DeleteGridRecords(CView*) override { ++deletes; }
  void ReloadSource(CView*, BOOL) override {}
  void ShowCurrentRecord(CView*) override {}
  int CommitEdits(CView*) override { return 0; }
  CView* pGrid = NULL;
  std::vector<int> redraws;
  std::vector<std::string> headers;
  int col = -1;
  std::vector<int> selected;
  int deletes = 0;
};

CString NameAtPosition(CDBDoc& doc, int nPos) {
  doc.m_pAccess->MoveTo(nPos);
  VARIANT v;
  ::VariantInit(&v);
  doc.m_pAccess->GetFieldValue(CString("Name"), &v, FALSE);
  CString s = doc.m_pAccess->FormatValue(v, 1);
  ::VariantClear(&v);
  return s;
}

}  // namespace

TEST_F(DBDocTest, UndoRestoresTheLastEditOrDeletesTheAddedRecord) {
  std::string path = OutDir() + "undo.mdb";
  MakePeople(path);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = FrameProc;
  wc.hInstance = ::GetModuleHandleA(NULL);
  wc.lpszClassName = "DBDocTestFrame";
  ::RegisterClassA(&wc);
  s_hFrame = ::CreateWindowA("DBDocTestFrame", "", WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL, wc.hInstance, NULL);
  ASSERT_TRUE(s_hFrame != NULL);
  FrameLog log;
  s_pFrameLog = &log;
  PFN_DBFRAME_WINDOW pPrevResolver = SetDBFrameWindowResolver(ResolveTestFrame);
  CTestViewServices services;
  CDBDocViewServices* pPrevServices = SetDBDocViewServices(&services);
  CTestGridView grid;
  services.pGrid = &grid;
  services.headers = {"", "Name", "Qty", "Name"};
  {
    CDBMergeEx merge;
    merge.SetChildFrame((CChildFrame*)&grid);  // only the resolver reads it
    CDBDocEx doc(&merge);
    doc.m_bAutoDelete = FALSE;                        // on the stack: removing its view must not delete it
    EXPECT_TRUE(doc.m_menuDatabase.m_hMenu != NULL);  // the database menu of a label's document
    doc.AddView(&grid);
    ASSERT_TRUE(doc.OpenDataSource(path.c_str(), 0));
    doc.m_strTable = L"People";
    ASSERT_TRUE(doc.OpenRecordSource());
    EXPECT_FALSE(doc.HasUndo());
    ASSERT_TRUE(doc.m_pAccess->MoveTo(2));
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = ::SysAllocString(L"Changed");
    ASSERT_TRUE(doc.m_pAccess->SetFieldValue(std::wstring(L"Name"), v));
    ::VariantClear(&v);
    EXPECT_TRUE(doc.HasUndo());
    EXPECT_TRUE(doc.m_strUndoField == L"Name");
    EXPECT_STREQ("Changed", NameAtPosition(doc, 2));
    doc.m_pAccess->MoveTo(3);
    log.docChanged.clear();
    doc.UndoLastEdit();
    EXPECT_FALSE(doc.HasUndo());
    EXPECT_EQ(2, doc.GetCurrentPosition());
    EXPECT_STREQ("Bob", NameAtPosition(doc, 2));
    EXPECT_EQ(std::vector<int>({0, 2}), services.redraws);
    EXPECT_EQ(3, services.col);  // the last column of that name
    ASSERT_FALSE(log.docChanged.empty());
    EXPECT_EQ(0u, log.docChanged.back());  // the current record changed
    EXPECT_TRUE(log.commands.empty());

    // After an added record the grid's delete takes that record alone: the
    // grid is put on it first, wherever its cursor was; the undo record
    // stays.
    doc.m_pAccess->MoveTo(3);
    COleVariant bookmark;
    ASSERT_TRUE(doc.m_pAccess->GetBookmark(bookmark, FALSE));
    ::VariantCopy(&doc.m_varUndoBookmark, &bookmark);
    doc.m_pAccess->MoveTo(1);
    doc.UndoLastEdit();
    EXPECT_EQ(std::vector<int>({3}), services.selected);
    EXPECT_EQ(1, services.deletes);
    EXPECT_TRUE(log.commands.empty());
    EXPECT_EQ(3, doc.GetCurrentPosition());
    EXPECT_TRUE(doc.HasUndo());
    // Without a grid view the frame gets the delete command.
    services.pGrid = NULL;
    doc.m_pAccess->MoveTo(1);
    doc.UndoLastEdit();
    EXPECT_EQ(std::vector<UINT>({(UINT)ID_DB_RECORD_DELETE}), log.commands);
    EXPECT_EQ(3, doc.GetCurrentPosition());
    EXPECT_EQ(1, services.deletes);
    EXPECT_TRUE(doc.HasUndo());
    doc.ClearUndo();
    EXPECT_FALSE(doc.HasUndo());
    doc.RemoveView(&grid);
    doc.m_pAccess->Close();
  }
  SetDBDocViewServices(pPrevServices);
  SetDBFrameWindowResolver(pPrevResolver);
  s_pFrameLog = NULL;
  ::DestroyWindow(s_hFrame);
  s_hFrame = NULL;
}

// ---- Other editors ----

namespace {

const char kChildReadyEvent[] = "WxDBDocNotifyChildReady";
const UINT kChildQuit = WM_APP + 77;

struct ChildWindowLog {
  std::string visible, hidden;
  HWND hVisible = NULL, hHidden = NULL;
};
ChildWindowLog* s_pChildLog = NULL;

LRESULT CALLBACK ChildEditorProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (s_pChildLog != NULL && msg == WM_WX_DBCHANGED_NOTIFY) {
    std::string& s = h == s_pChildLog->hVisible ? s_pChildLog->visible : s_pChildLog->hidden;
    s += (s.empty() ? "" : ",") + std::to_string((int)lParam);
  }
  if (msg == kChildQuit) ::PostQuitMessage(0);
  return ::DefWindowProcA(h, msg, wParam, lParam);
}

}  // namespace

// The second process: a visible and a hidden editor window, both marked;
// what each received is written to a file when the first process ends it.
TEST(DBDocNotifyChild, RecordsTheChangeMessages) {
  ASSERT_TRUE(getenv(kNotifyChildEnv) != NULL) << "run only by DBDocNotify.OnlyVisibleEditorsGetKinds1256";
  WNDCLASSA wc = {};
  wc.lpfnWndProc = ChildEditorProc;
  wc.hInstance = ::GetModuleHandleA(NULL);
  wc.lpszClassName = "DBDocTestEditor";
  ASSERT_TRUE(::RegisterClassA(&wc));
  ChildWindowLog log;
  s_pChildLog = &log;
  log.hVisible = ::CreateWindowA("DBDocTestEditor", "visible editor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100,
                                 NULL, NULL, wc.hInstance, NULL);
  log.hHidden = ::CreateWindowA("DBDocTestEditor", "hidden editor", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, NULL, NULL,
                                wc.hInstance, NULL);
  ASSERT_TRUE(log.hVisible != NULL && log.hHidden != NULL);
  ::SetPropA(log.hVisible, "Wxedit41Prop", (HANDLE)(INT_PTR)2);
  ::SetPropA(log.hHidden, "Wxedit41Prop", (HANDLE)(INT_PTR)2);
  HANDLE hReady = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, kChildReadyEvent);
  ASSERT_TRUE(hReady != NULL);
  ::SetEvent(hReady);
  ::CloseHandle(hReady);
  MSG msg;
  UINT_PTR timer = ::SetTimer(NULL, 0, 60000, NULL);
  while (::GetMessageA(&msg, NULL, 0, 0) > 0) {
    if (msg.message == WM_TIMER && msg.wParam == timer) break;
    ::DispatchMessageA(&msg);
  }
  ::KillTimer(NULL, timer);
  PutFile(OutDir() + "notify_child.txt", "visible=" + log.visible + ";hidden=" + log.hidden);
  ::DestroyWindow(log.hVisible);
  ::DestroyWindow(log.hHidden);
  s_pChildLog = NULL;
}

TEST(DBDocNotify, OnlyVisibleEditorsGetKinds1256) {
  std::string result = OutDir() + "notify_child.txt";
  Remove(result);
  HANDLE hReady = ::CreateEventA(NULL, TRUE, FALSE, kChildReadyEvent);
  ASSERT_TRUE(hReady != NULL);
  char exe[MAX_PATH];
  ::GetModuleFileNameA(NULL, exe, MAX_PATH);
  std::string cmd = std::string("\"") + exe + "\" --gtest_filter=DBDocNotifyChild.*";
  ::SetEnvironmentVariableA(kNotifyChildEnv, "1");
  STARTUPINFOA si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  BOOL bStarted = ::CreateProcessA(NULL, &cmd[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi);
  ::SetEnvironmentVariableA(kNotifyChildEnv, NULL);
  ASSERT_TRUE(bStarted);
  EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(hReady, 60000));
  ::CloseHandle(hReady);
  HWND hVisible = ::FindWindowA("DBDocTestEditor", "visible editor");
  EXPECT_TRUE(hVisible != NULL);
  {
    CDBDocEx doc;
    for (int kind = 1; kind <= 7; ++kind) doc.NotifyOtherEditors(kind);
  }
  // Posted after the notifications, so the child has seen them all.
  if (hVisible != NULL) ::PostMessageA(hVisible, kChildQuit, 0, 0);
  EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(pi.hProcess, 90000));
  DWORD dwCode = 99;
  ::GetExitCodeProcess(pi.hProcess, &dwCode);
  ::CloseHandle(pi.hProcess);
  ::CloseHandle(pi.hThread);
  EXPECT_EQ(0u, dwCode);
  EXPECT_EQ("visible=1,2,5,6;hidden=", GetFileBytes(result));
}

// ---- Creation and compaction ----

TEST_F(DBDocTest, CreateDatabaseWithWorkColumns) {
  std::string path = OutDir() + "created.mdb";
  Remove(path);
  CDBDoc doc;
  CDBAccess* a = doc.m_pAccess;
  CArray<std::wstring, const std::wstring&> names;
  CArray<int, int> types;
  // Unequal or empty lists, an empty name or path: nothing is made.
  EXPECT_FALSE(a->CreateDatabase(path.c_str(), L"Work", names, types));
  names.Add(L"Name");
  EXPECT_FALSE(a->CreateDatabase(path.c_str(), L"Work", names, types));
  types.Add(adVarWChar);
  names.Add(L"Flag");
  types.Add(adBoolean);
  names.Add(L"Amount");
  types.Add(adCurrency);
  EXPECT_FALSE(a->CreateDatabase(path.c_str(), L"", names, types));
  EXPECT_FALSE(a->CreateDatabase("", L"Work", names, types));
  EXPECT_FALSE(Exists(path));
  EXPECT_TRUE(m_boxes.ids.empty());

  ASSERT_TRUE(a->CreateDatabase(path.c_str(), L"Work", names, types));
  EXPECT_FALSE(a->m_bConnected);
  EXPECT_FALSE(a->m_bRecordsetOpen);
  EXPECT_TRUE(Exists(path));
  // The new file opens as a source; INDEX counts by itself.
  ASSERT_TRUE(doc.OpenDataSource(path.c_str(), 0));
  a->m_pConnection.Execute(L"INSERT INTO [Work] ([Name], [Flag], [Amount]) VALUES ('a', 0, 1.5)");
  a->m_pConnection.Execute(L"INSERT INTO [Work] ([Name], [Flag]) VALUES ('b', -1)");
  doc.m_strTable = L"Work";
  ASSERT_TRUE(doc.OpenRecordSource());
  EXPECT_EQ(2, doc.GetRecordCount());
  EXPECT_EQ(3, doc.FindAutoIncrementColumn("Work"));
  a->Close();
  // An existing file is not replaced: the provider's error is reported.
  EXPECT_FALSE(a->CreateDatabase(path.c_str(), L"Work", names, types));
  EXPECT_EQ(1u, m_boxes.ids.size());
}

namespace {
BOOL RefuseFileOperation(UINT, const CString&, const CString&) { return FALSE; }
}  // namespace

TEST_F(DBDocTest, CompactionKeepsDataAndAFailedMoveLeavesTheFile) {
  std::string dir = OutDir() + "compact\\";
  ::CreateDirectoryA(dir.c_str(), NULL);
  std::string path = dir + "list.mdb";
  Remove(dir + "list1.mdb");
  MakePeople(path);
  {
    CDBDoc doc;
    ASSERT_TRUE(doc.OpenDataSource(path.c_str(), 0));
    doc.m_pAccess->m_pConnection.Execute(L"DELETE FROM [People] WHERE [Name] = 'Cy'");
    EXPECT_TRUE(doc.m_pAccess->RefreshCache());
    EXPECT_TRUE(doc.m_pAccess->CompactDatabase(path.c_str()));
    EXPECT_FALSE(doc.m_pAccess->m_bConnected);
    EXPECT_FALSE(Exists(dir + "list1.mdb"));
    ASSERT_TRUE(doc.OpenDataSource(path.c_str(), 1));
    doc.m_strTable = L"People";
    ASSERT_TRUE(doc.OpenRecordSource());
    EXPECT_EQ(2, doc.GetRecordCount());
  }
  // A move that fails leaves the database as it was; the compacted copy
  // stays beside it.
  std::string failing = dir + "kept.mdb";
  Remove(dir + "kept1.mdb");
  MakePeople(failing);
  std::string before = GetFileBytes(failing);
  PFN_DB_FILE_OPERATION pPrev = SetDBFileOperation(RefuseFileOperation);
  {
    CDBDoc doc;
    EXPECT_FALSE(doc.m_pAccess->CompactDatabase(failing.c_str()));
  }
  SetDBFileOperation(pPrev);
  EXPECT_TRUE(before == GetFileBytes(failing));
  EXPECT_TRUE(Exists(dir + "kept1.mdb"));
  Remove(failing);
  Remove(dir + "kept1.mdb");
  // A path too long for the shell's buffers is refused before compacting.
  std::string longPath = dir + std::string(250, 'p') + ".mdb";
  CDBDoc doc;
  EXPECT_FALSE(doc.m_pAccess->CompactDatabase(longPath.c_str()));
  EXPECT_TRUE(m_boxes.ids.empty());
}

// ---- XML record sets and HTML tables ----

namespace {

const char kRowset[] =
    "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'\n"
    "\txmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'\n"
    "\txmlns:rs='urn:schemas-microsoft-com:rowset'\n"
    "\txmlns:z='#RowsetSchema'>\n"
    "<s:Schema id='RowsetSchema'>\n"
    "\t<s:ElementType name='row' content='eltOnly'>\n"
    "\t\t<s:AttributeType name='ID' rs:number='1'>\n"
    "\t\t\t<s:datatype dt:type='int' dt:maxLength='4' rs:precision='10' rs:fixedlength='true'/>\n"
    "\t\t</s:AttributeType>\n"
    "\t\t<s:AttributeType name='Name' rs:number='2' rs:nullable='true'>\n"
    "\t\t\t<s:datatype dt:type='string' dt:maxLength='50'/>\n"
    "\t\t</s:AttributeType>\n"
    "\t\t<s:extends type='rs:rowbase'/>\n"
    "\t</s:ElementType>\n"
    "</s:Schema>\n"
    "<rs:data>\n"
    "\t<z:row ID='20' Name='Zo&apos;e'/>\n"
    "\t<z:row ID='3' Name='Adam'/>\n"
    "\t<z:row ID='100' Name='Mia'/>\n"
    "</rs:data>\n"
    "</xml>\n";

CString FieldText(CDBDoc& doc, const char* pszField) {
  VARIANT v;
  ::VariantInit(&v);
  doc.m_pAccess->GetFieldValue(CString(pszField), &v, FALSE);
  CString s = doc.m_pAccess->FormatValue(v, 1);
  ::VariantClear(&v);
  return s;
}

}  // namespace

// The editor's document opens an XML record set as its own record source
// and sorts it in memory; what it read goes to a file that xmllint's
// reading of the fixture is compared with.
TEST_F(DBDocTest, XmlRecordSetOpensInTheEditorsDocumentAndSorts) {
  std::string path = OutDir() + "rows.xml";
  PutFile(path, kRowset);
  CDBDocEx doc;
  ASSERT_TRUE(doc.OpenDatabaseFile(path.c_str(), FALSE));
  ASSERT_TRUE(doc.OpenRecordSource());
  EXPECT_EQ(3, doc.GetRecordCount());
  EXPECT_FALSE(doc.CanSort());
  ASSERT_TRUE(doc.SortByColumn(0, FALSE));
  std::string read;
  doc.m_pAccess->MoveFirst();
  for (int i = 0; i < 3; ++i) {
    read += std::string((LPCSTR)FieldText(doc, "ID")) + "=" + (LPCSTR)FieldText(doc, "Name") + "\n";
    doc.m_pAccess->MoveNext();
  }
  PutFile(OutDir() + "rows_read.txt", read);
  EXPECT_EQ("3=Adam\n20=Zo'e\n100=Mia\n", read);
  ASSERT_TRUE(doc.SortByColumn(1, TRUE));
  doc.m_pAccess->MoveFirst();
  EXPECT_STREQ("Zo'e", FieldText(doc, "Name"));
  EXPECT_TRUE(m_boxes.ids.empty());
}

TEST_F(DBDocTest, HtmlTablesAreListedAndReadOnly) {
  std::string path = OutDir() + "two.html";
  PutFile(path,
          "<html><body><table><tr><th>Code</th><th>Count</th></tr><tr><td>a</td><td>1</td></tr></table>"
          "<table><caption>Prices</caption><tr><th>Item</th></tr><tr><td>Pen</td></tr><tr><td>Ink</td></tr>"
          "</table></body></html>");
  CDBDocEx doc;
  ASSERT_TRUE(doc.OpenDatabaseFile(path.c_str(), FALSE));
  EXPECT_EQ(1, doc.FindRecordSource("Table1"));
  EXPECT_EQ(1, doc.FindRecordSource("Prices"));
  doc.m_strTable = L"Prices";
  ASSERT_TRUE(doc.OpenRecordSource());
  EXPECT_EQ(2, doc.GetRecordCount());
  VARIANT v;
  v.vt = VT_BSTR;
  v.bstrVal = ::SysAllocString(L"Quill");
  EXPECT_FALSE(doc.m_pAccess->SetFieldValue(std::wstring(L"Item"), v));
  ::VariantClear(&v);
  doc.m_pAccess->MoveFirst();
  EXPECT_STREQ("Pen", FieldText(doc, "Item"));
}
