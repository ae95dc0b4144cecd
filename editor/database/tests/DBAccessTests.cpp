// The access object: connection strings of each source type, the password
// prompt through the dialog hook, error reports, the event sink with clones,
// the catalog queries and the LIKE wildcard conversion.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/database/DBAccess.h"
#include "editor/text/DateTimeFormats.h"
#include "editor/database/DBDoc.h"
#include "editor/database/DBJoint.h"
#include "editor/database/DBMergeEx.h"
#include "editor/database/tests/DBTestSupport.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "platform/wxres42/resource.h"

namespace {

const wchar_t kPassword[] = L"Qv7;sec\"ret";  // a semicolon and a quote travel quoted
const char kPasswordA[] = "Qv7;sec\"ret";

// Folder beside the running program for the files of these tests, with a closing backslash so that
// a name can be appended directly. The module path is cut after its last backslash. Creating a
// folder that is already there just fails, so each call may try it.
std::wstring OutDir() {
  wchar_t path[MAX_PATH];
  DWORD n = ::GetModuleFileNameW(NULL, path, MAX_PATH);
  while (n > 0 && path[n - 1] != L'\\') --n;
  std::wstring dir = std::wstring(path, n) + L"dbaccess_out\\";
  ::CreateDirectoryW(dir.c_str(), NULL);
  return dir;
}

// Converts to the ANSI code page in two calls: the first asks for the size, which includes the
// ending NUL because the length is given as -1, and the second fills the buffer.
CString Ansi(const std::wstring& s) {
  int n = ::WideCharToMultiByte(CP_ACP, 0, s.c_str(), -1, NULL, 0, NULL, NULL);
  std::string out(n, '\0');
  ::WideCharToMultiByte(CP_ACP, 0, s.c_str(), -1, &out[0], n, NULL, NULL);
  return CString(out.c_str());
}

// Document that notes the calls it gets, in order, instead of doing their work.
// EventSinkServesOnlyTheMainRecordSet compares the list with the calls it expects.
class CTestDoc : public CDBDoc {
 public:
  int UpdateViews() override {
    calls.push_back("UpdateViews");
    return 0;
  }
  void PostDataChanged() override { calls.push_back("PostDataChanged"); }
  int CommitFormEdits() override {
    calls.push_back("CommitFormEdits");
    return 0;
  }
  std::vector<std::string> calls;
};

// Answers the password prompts in turn: a password to type and OK, or
// Cancel when the entry is null.
struct PromptScript {
  std::vector<const char*> answers;
  // Goes up at each prompt, also past the end of answers, so it can be compared with the expected
  // number of prompts.
  size_t next = 0;
  // Turns false, and stays so, once a prompt has no password edit or its edit does not mask the
  // text.
  bool editFound = true;
};

// Modal dialog hook that plays the next answer of the script. Running out of answers counts as
// Cancel, so a prompt too many ends the loop instead of waiting for a user.
void AnswerPrompt(CWnd* pDlg, void* pCtx) {
  PromptScript* s = (PromptScript*)pCtx;
  const char* answer = s->next < s->answers.size() ? s->answers[s->next] : nullptr;
  ++s->next;
  CWnd* pEdit = pDlg->GetDlgItem(IDC_DB_PASSWORD);
  if (!pEdit || !(pEdit->GetStyle() & ES_PASSWORD)) s->editFound = false;
  if (answer && pEdit) pEdit->SetWindowText(answer);
  int id = answer ? IDOK : IDCANCEL;
  // Sent and not posted, so the dialog has handled the click by the time the hook returns.
  pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)pDlg->GetDlgItem(id)->GetSafeHwnd());
}

// The path goes in without quotes, so it must hold no semicolon or double quote.
std::wstring Conn(const std::wstring& path) { return L"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path; }

// A database file with a table, three procedures (one hidden) and two views.
void MakeDatabase(const std::wstring& path, const std::wstring& connExtra) {
  ::DeleteFileW(path.c_str());
  CWxCatalog cat;
  // A failed ASSERT leaves this helper only; the test that called it goes on.
  ASSERT_EQ(S_OK, cat.CreateInstance());
  // connExtra is appended as it stands, so it brings its own leading semicolon, as the password
  // setting does.
  cat.Create(Conn(path) + connExtra);
  CWxTable t;
  ASSERT_EQ(S_OK, t.CreateInstance());
  t.SetName(L"Items");
  t.AppendColumn(L"ID", adInteger);
  VARIANT yes;
  yes.vt = VT_BOOL;
  yes.boolVal = VARIANT_TRUE;
  // Lets the INSERT statements of the tests leave ID out. CatalogQueriesAndColumnProperties reads
  // the property back as true for this column and false for Code.
  t.SetColumnProperty(L"ID", L"AutoIncrement", yes);
  t.AppendColumn(L"Code", adVarWChar, 20);
  t.SetColumnAttributes(L"Code", adColNullable);
  t.AppendKey(L"PrimaryKey", adKeyPrimary, L"ID");
  cat.AppendTable(t.Get());
  cat.AppendProcedure(L"P1", L"SELECT * FROM [Items]");
  // The hidden one: it still counts as a query, but GetQueryName gives an empty name for it.
  cat.AppendProcedure(L"~sq_cItems", L"SELECT [Code] FROM [Items]");
  cat.AppendProcedure(L"P3", L"PARAMETERS [c] Text; SELECT * FROM [Items] WHERE [Code] = [c]");
  cat.AppendView(L"V1", L"SELECT [Code] FROM [Items]");
  cat.AppendView(L"V2", L"SELECT [ID] FROM [Items] ORDER BY [ID] DESC");
}

using DBAccessTest = DBBoxTest;

}  // namespace

// Compares the string and mode that BuildSourceConnection gives for each kind of source, without
// opening anything, so the paths need not exist. The types come in mixed letter case on purpose:
// Mdb, XLS and Txt must work like their lower-case forms.
TEST(DBAccessConnect, ConnectionStringTable) {
  struct Case {
    const char *path, *file, *type;
    BOOL hdr, ro;
    // An imex of 0 leaves the IMEX setting out of the string, as the first workbook row and the
    // last csv row show.
    int imex, scan;
    BOOL ok;
    const char* conn;
    // Sum of ADO connect mode flags: 17 is read (1) plus deny none (16), 19 is read and write (3)
    // plus deny none, and 15 is read and write plus exclusive sharing (12).
    long mode;
  } cases[] = {
      {"C:\\d\\a.mdb", "a.mdb", "Mdb", TRUE, TRUE, 1, 0, TRUE,
       " Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\d\\a.mdb", 17},
      {"C:\\d\\a.idx", "a.idx", "idx", TRUE, FALSE, 1, 0, TRUE,
       " Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\d\\a.idx", 19},
      {"C:\\d\\b.xls", "b.xls", "XLS", TRUE, TRUE, 0, 0, TRUE,
       " Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\d\\b.xls;Extended Properties=\"Excel "
       "8.0;HDR=YES;MaxScanRows=0\"",
       17},
      {"C:\\d\\b.xls", "b.xls", "xls", FALSE, TRUE, 1, 8, TRUE,
       " Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\d\\b.xls;Extended Properties=\"Excel "
       "8.0;HDR=NO;MaxScanRows=8;IMEX=1\"",
       17},
      // A workbook opened for writing always takes IMEX=2 and exclusive sharing.
      {"C:\\d\\b.xls", "b.xls", "xls", TRUE, FALSE, 1, 0, TRUE,
       " Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\d\\b.xls;Extended Properties=\"Excel "
       "8.0;HDR=YES;MaxScanRows=0;IMEX=2\"",
       15},
      {"C:\\d\\t.htm", "t.htm", "HTML", TRUE, FALSE, 1, 0, TRUE,
       " Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\d\\t.htm;Extended Properties=HTML Import", 17},
      // A text file: its folder with the closing backslash, whatever the read-only argument.
      {"C:\\Data\\list.csv", "list.csv", "csv", TRUE, FALSE, 1, 0, TRUE,
       " Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\Data\\;Extended "
       "Properties=\"Text;HDR=YES;MaxScanRows=0;IMEX=1\"",
       17},
      {"C:\\Data\\list.TXT", "list.TXT", "Txt", FALSE, TRUE, 2, 3, TRUE,
       " Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\Data\\;Extended "
       "Properties=\"Text;HDR=NO;MaxScanRows=3;IMEX=2\"",
       17},
      // Paths with a semicolon or a double quote are quoted values.
      {"C:\\a;b\\x.mdb", "x.mdb", "mdb", TRUE, TRUE, 1, 0, TRUE,
       " Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"C:\\a;b\\x.mdb\"", 17},
      {"C:\\a\"b\\x.mdb", "x.mdb", "mdb", TRUE, TRUE, 1, 0, TRUE,
       " Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"C:\\a\"\"b\\x.mdb\"", 17},
      {"C:\\a;b\\l.csv", "l.csv", "csv", TRUE, TRUE, 0, 0, TRUE,
       " Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"C:\\a;b\\\";Extended Properties=\"Text;HDR=YES;MaxScanRows=0\"",
       17},
      {"C:\\d\\r.xml", "r.xml", "xml", TRUE, TRUE, 1, 0, TRUE, "Provider=MSPersist", 1},
      {"C:\\d\\r.doc", "r.doc", "doc", TRUE, TRUE, 1, 0, FALSE, "", 0},
  };
  for (const Case& c : cases) {
    CString conn;
    long mode = 0;
    EXPECT_EQ(c.ok, BuildSourceConnection(c.path, c.file, c.type, c.hdr, c.ro, c.imex, c.scan, conn, mode)) << c.path;
    // For a refused type just the result counts; string and mode are not compared.
    if (!c.ok) continue;
    EXPECT_STREQ(c.conn, conn) << c.path << " " << c.type;
    EXPECT_EQ(c.mode, mode) << c.path << " " << c.type;
  }
}

// Checks the settings of a new access object and that changed ones are kept. The inner block
// matters: the values reach the profile when its document is destroyed, and the reads after it
// rely on that.
TEST_F(DBAccessTest, SettingsDefaultsAndWriteBack) {
  {
    CDBDoc doc;
    CDBAccess* a = doc.m_pAccess;
    EXPECT_EQ(0, a->m_nMaxScanRows);
    EXPECT_EQ(1, a->m_nImex);
    EXPECT_TRUE(a->IsReadOnly());
    EXPECT_FALSE(a->m_bConnected);
    // ASSERT and not EXPECT, because the next line indexes the array and must not run when it is
    // empty.
    ASSERT_GE(a->m_aBoolTexts.GetSize(), 1);
    EXPECT_STREQ("True/False", a->m_aBoolTexts[0]);
    ASSERT_GE(a->m_aDateFormats.GetSize(), 2);
    EXPECT_EQ(13071u, a->m_aDateFormats[0]);
    EXPECT_EQ(13072u, a->m_aDateFormats[1]);
    ASSERT_GE(a->m_aTimeFormats.GetSize(), 1);
    EXPECT_EQ(13119u, a->m_aTimeFormats[0]);
    a->m_nMaxScanRows = 40;
    a->m_nImex = 2;
  }
  // The default of -1 differs from both expected values, so an entry that was not written fails
  // the check.
  EXPECT_EQ(40u, App()->GetProfileInt("Database", "MaxScanRows", -1));
  EXPECT_EQ(2u, App()->GetProfileInt("Database", "Imex", -1));
  DWORD ms = 0, ls = 0;
  CDBDoc doc;
  ASSERT_TRUE(doc.m_pAccess->GetJetVersion(ms, ls));
  // Each DWORD holds two 16-bit parts, joined as high * 10000 + low: 4 and 0 give 40000, 3714 and
  // 0 give 37140000. A first pair above 4.0 passes by itself; otherwise the second pair must reach
  // 3714.0.
  EXPECT_TRUE(HIWORD(ms) * 10000u + LOWORD(ms) > 40000u || HIWORD(ls) * 10000u + LOWORD(ls) >= 37140000u);
  EXPECT_TRUE(doc.m_pAccess->Unadvise());  // no sink yet
}

// Hands made-up errors to ReportComError and compares the one message box that each must show. The
// first three codes have a text of their own whatever the description says; the others show the
// description or, when it is empty, the code, message and source.
TEST_F(DBAccessTest, ReportComErrorTexts) {
  CDBDoc doc;
  doc.m_strTable = L"Orders";
  CString mismatch, noTable, unknown;
  mismatch.LoadString(IDS_DB_TYPE_MISMATCH);
  noTable.LoadString(IDS_DB_NO_TABLE);
  unknown.LoadString(IDS_DB_UNKNOWN_FIELD);
  // The expected text is filled in from the same string resource, so the test does not depend on
  // the resource's wording. The second placeholder takes the document's table name, set above.
  unknown.Replace("%1", "field");
  unknown.Replace("%2", "Orders");
  struct Case {
    // The number in an IDispatch message is the code less 0x80040200: 0x80040E21 leaves 0xC21,
    // which is 3105.
    HRESULT hr;
    const wchar_t *source, *description;
    CString expected;
  } cases[] = {
      {DISP_E_TYPEMISMATCH, L"s", L"ignored", mismatch},
      {DB_E_PARAMNOTOPTIONAL, L"s", L"the provider's text", unknown},
      {DB_E_NOTABLE, L"s", L"", noTable},
      {(HRESULT)0x80040E21L, L"src", L"Its own description.", "Its own description."},
      {(HRESULT)0x80040E21L, L"src", L"", "Code = 80040e21  Msg: IDispatch error #3105  Source: src\nDescription: "},
      {(HRESULT)0x80990001L, L"other", L"",
       "Code = 80990001  Msg: Unknown error 0x80990001  Source: other\nDescription: "},
  };
  for (const Case& c : cases) {
    // A fresh log for each case, so that the count of one box below covers this case alone.
    m_boxes = BoxLog();
    doc.m_pAccess->ReportComError(CWxDbError(c.hr, c.source, c.description));
    ASSERT_EQ(1u, m_boxes.texts.size());
    EXPECT_STREQ(c.expected, m_boxes.texts[0]) << std::hex << c.hr;
  }
}

// Opens a protected database through the real password dialog, with AnswerPrompt in the user's
// place, and compares the result, the number of prompts and the messages in their order. The same
// file under the idx extension must fail with an error message and no prompt.
TEST_F(DBAccessTest, PasswordLoopThroughTheDialog) {
  std::wstring path = OutDir() + L"protected.mdb";
  // The value is quoted because the password holds a semicolon, and its inner quote is doubled, so
  // the password set is the one in kPasswordA.
  MakeDatabase(path, L";Jet OLEDB:Database Password=\"Qv7;sec\"\"ret\"");
  std::wstring idx = OutDir() + L"protected.idx";
  ::CopyFileW(path.c_str(), idx.c_str(), FALSE);
  struct Case {
    const char* name;
    const wchar_t* file;
    const char* type;
    std::vector<const char*> answers;
    BOOL result;
    int prompts;
    std::vector<UINT> boxes;  // message ids shown (0: a text of the reported error)
  } cases[] = {
      {"cancel at once", L"protected.mdb", "mdb", {nullptr}, FALSE, 1, {IDS_DB_PASSWORD_NEEDED}},
      {"wrong then right",
       L"protected.mdb",
       "MDB",
       {"wrong", kPasswordA},
       TRUE,
       2,
       {IDS_DB_PASSWORD_NEEDED, IDS_DB_PASSWORD_WRONG}},
      {"two wrong then cancel",
       L"protected.mdb",
       "mdb",
       {"a", "b", nullptr},
       FALSE,
       3,
       {IDS_DB_PASSWORD_NEEDED, IDS_DB_PASSWORD_WRONG, IDS_DB_PASSWORD_WRONG}},
      {"idx never prompted", L"protected.idx", "idx", {}, FALSE, 0, {0}},
  };
  for (const Case& c : cases) {
    CDBDoc doc;
    PromptScript script;
    script.answers = c.answers;
    m_boxes = BoxLog();
    // The hook holds a pointer to script, which lives for one pass of the loop, so the previous
    // hook goes back right after the call.
    AFX_MODALHOOK pPrev = AfxSetModalDialogHook(AnswerPrompt, &script);
    std::wstring full = OutDir() + c.file;
    BOOL ok = doc.m_pAccess->OpenSource(Ansi(full), Ansi(c.file), c.type, TRUE, TRUE);
    AfxSetModalDialogHook(pPrev, NULL);
    EXPECT_EQ(c.result, ok) << c.name;
    EXPECT_EQ((size_t)c.prompts, script.next) << c.name;
    EXPECT_TRUE(script.editFound) << c.name;
    EXPECT_EQ(c.boxes, m_boxes.ids) << c.name;
    EXPECT_EQ(c.result, doc.m_pAccess->m_bConnected) << c.name;
    // Qv7 is the start of the real password and occurs in none of the wrong answers, so finding it
    // in a message would mean that the password was shown.
    for (const CString& t : m_boxes.texts) EXPECT_EQ(-1, t.Find("Qv7")) << c.name;
    if (c.result) {
      // The type is kept in the letter case it was given, here MDB, and Close empties it again.
      EXPECT_STREQ(c.type, doc.m_pAccess->m_strSourceType);
      EXPECT_EQ(1, doc.m_pAccess->GetTableCount() > 0);
      EXPECT_TRUE(doc.m_pAccess->Close());
      EXPECT_TRUE(doc.m_pAccess->m_strSourceType.IsEmpty());
      EXPECT_FALSE(doc.m_pAccess->m_bConnected);
    }
  }
}

// After the prompts above the password is in no value of the program's
// registry keys and in no file the tests wrote.
TEST_F(DBAccessTest, PasswordKeptNowhere) {
  {
    // The document lives in this block so that whatever it writes while being destroyed is on disk
    // or in the registry before the search begins.
    CDBDoc doc;
    PromptScript script;
    script.answers = {kPasswordA};
    // Makes its own protected file, so the test does not need the one before it to have run.
    std::wstring path = OutDir() + L"protected.mdb";
    MakeDatabase(path, L";Jet OLEDB:Database Password=\"Qv7;sec\"\"ret\"");
    AFX_MODALHOOK pPrev = AfxSetModalDialogHook(AnswerPrompt, &script);
    ASSERT_TRUE(doc.m_pAccess->OpenSource(Ansi(path), "protected.mdb", "mdb", TRUE, FALSE));
    AfxSetModalDialogHook(pPrev, NULL);
    // The open connection's string as the layer reports it leaves the password out.
    EXPECT_EQ(std::wstring::npos, doc.m_pAccess->m_pConnection.GetConnectionString().find(L"Qv7"));
  }
  std::vector<std::string> found;
  // Searches a key and then its subkeys, depth first, and collects the paths of matching values.
  // It is a std::function because the lambda calls itself by name.
  std::function<void(HKEY, const std::string&)> scan = [&](HKEY root, const std::string& key) {
    HKEY h = NULL;
    if (::RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return;
    char name[512];
    std::vector<BYTE> data(1 << 16);
    for (DWORD i = 0;; ++i) {
      // The sizes are set anew in each pass, because RegEnumValueA overwrites them with the
      // lengths it found.
      DWORD cchName = sizeof(name), cb = (DWORD)data.size(), type = 0;
      LONG rc = ::RegEnumValueA(h, i, name, &cchName, NULL, &type, data.data(), &cb);
      if (rc == ERROR_NO_MORE_ITEMS) break;
      if (rc != ERROR_SUCCESS) continue;
      std::string bytes((const char*)data.data(), cb);
      // The data is compared as raw bytes whatever its type, once as 8-bit text and once as
      // UTF-16, where the three characters take 6 bytes.
      if (bytes.find("Qv7") != std::string::npos ||
          bytes.find(std::string((const char*)L"Qv7", 6)) != std::string::npos)
        found.push_back(key + "\\" + name);
    }
    for (DWORD i = 0;; ++i) {
      DWORD cchName = sizeof(name);
      if (::RegEnumKeyExA(h, i, name, &cchName, NULL, NULL, NULL, NULL) != ERROR_SUCCESS) break;
      scan(root, key.empty() ? name : key + "\\" + name);
    }
    ::RegCloseKey(h);
  };
  scan(HKEY_CURRENT_USER, "Software");
  WIN32_FIND_DATAW fd;
  HANDLE hFind = ::FindFirstFileW((OutDir() + L"*").c_str(), &fd);
  ASSERT_NE(INVALID_HANDLE_VALUE, hFind);
  do {
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    HANDLE h = ::CreateFileW((OutDir() + fd.cFileName).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                             OPEN_EXISTING, 0, NULL);
    std::string bytes(fd.nFileSizeLow, '\0');
    DWORD got = 0;
    if (h != INVALID_HANDLE_VALUE) {
      ::ReadFile(h, &bytes[0], (DWORD)bytes.size(), &got, NULL);
      ::CloseHandle(h);
    }
    if (bytes.find("Qv7") != std::string::npos) found.push_back((LPCSTR)Ansi(fd.cFileName));
  } while (::FindNextFileW(hFind, &fd));
  ::FindClose(hFind);
  // The text after the check is evaluated only when it fails, so front is not called on an empty
  // list.
  EXPECT_TRUE(found.empty()) << found.front();
}

// Compares the catalog lookups with what MakeDatabase put into the file, before and after the
// source is opened. Names and indexes that do not exist must give empty answers and no message
// box.
TEST_F(DBAccessTest, CatalogQueriesAndColumnProperties) {
  std::wstring path = OutDir() + L"catalog.mdb";
  MakeDatabase(path, L"");
  CDBDoc doc;
  CDBAccess* a = doc.m_pAccess;
  // Without an open source the counts are -1, which tells this state from a database that has no
  // tables or queries.
  EXPECT_EQ(-1, a->GetTableCount());
  EXPECT_EQ(-1, a->GetQueryCount());
  EXPECT_TRUE(a->GetQueryName(0).empty());
  ASSERT_TRUE(a->OpenSource(Ansi(path), "catalog.mdb", "mdb", TRUE, FALSE));
  // Procedures and views count together, 3 + 2, with the procedures first in the index order.
  EXPECT_EQ(5, a->GetQueryCount());
  // Expected names by index: 1 is the hidden query, 5 lies just past the end, and the last entry
  // is asked for with index -1.
  const wchar_t* names[] = {L"P1", L"", L"P3", L"V1", L"V2", L"", L""};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(names[i], a->GetQueryName(i == 6 ? -1 : i)) << i;
  EXPECT_STREQ("SELECT [Code] FROM [Items]", a->GetQueryText("V1"));
  EXPECT_EQ(L"SELECT * FROM [Items]", a->GetQueryTextW(L"P1"));
  EXPECT_STREQ("", a->GetQueryText("Nothing"));
  EXPECT_EQ(L"TABLE", a->GetTableType("Items"));
  EXPECT_EQ(L"", a->GetTableTypeW(L"Nothing"));
  EXPECT_GE(a->GetTableCount(), 1);
  EXPECT_TRUE(m_boxes.ids.empty()) << "the lookups answer empty without a message";
  a->m_pRecordset.Open(L"Items", a->m_pConnection.Get(), adOpenKeyset, adLockOptimistic, adCmdTable);
  // The record set was opened directly and not through the access object, so the test sets the
  // flag itself. Close must clear it again.
  a->m_bRecordsetOpen = TRUE;
  VARIANT v = a->GetColumnProperty("Items", 0, "AutoIncrement");
  EXPECT_EQ(VT_BOOL, v.vt);
  EXPECT_EQ(VARIANT_TRUE, v.boolVal);
  v = a->GetColumnProperty("Items", 1, "AutoIncrement");
  EXPECT_EQ(VARIANT_FALSE, v.boolVal);
  // Items has the columns 0 and 1, so index 2 is past the end and gives an empty variant, as an
  // unknown property name does below.
  v = a->GetColumnProperty("Items", 2, "AutoIncrement");
  EXPECT_EQ(VT_EMPTY, v.vt);
  v = a->GetColumnProperty("Items", 1, "No Such Property");
  EXPECT_EQ(VT_EMPTY, v.vt);
  EXPECT_TRUE(m_boxes.ids.empty());
  EXPECT_TRUE(a->Close());
  EXPECT_FALSE(a->m_bRecordsetOpen);
}

// Checks that events of the main record set reach the document while those of a clone do not,
// whether the layer raises them or the test calls the sink by hand.
TEST_F(DBAccessTest, EventSinkServesOnlyTheMainRecordSet) {
  std::wstring path = OutDir() + L"events.mdb";
  MakeDatabase(path, L"");
  CTestDoc doc;
  CDBAccess* a = doc.m_pAccess;
  ASSERT_TRUE(a->OpenSource(Ansi(path), "events.mdb", "mdb", TRUE, FALSE));
  CWxConnection& c = a->m_pConnection;
  // Two rows, so that the MoveNext calls below land on a record and not at the end.
  c.Execute(L"INSERT INTO [Items] ([Code]) VALUES ('a')");
  c.Execute(L"INSERT INTO [Items] ([Code]) VALUES ('b')");
  a->m_pRecordset.Open(L"Items", c.Get(), adOpenKeyset, adLockOptimistic, adCmdTable);
  a->m_bRecordsetOpen = TRUE;
  ASSERT_TRUE(a->Advise());
  // A nonzero cookie means the sink is connected. CloseRecordset must set it back to 0 and drop
  // the sink, which the end of the test checks.
  EXPECT_NE(0u, a->m_dwSinkCookie);
  // A clone shows the same rows but is an object of its own, so an event that names it can be told
  // from one of the main set.
  CWxRecordset clone = a->m_pRecordset.Clone(adLockReadOnly);
  clone.MoveNext();
  clone.MoveFirst();
  EXPECT_TRUE(doc.calls.empty());
  // The same events named with the clone reach no handler either.
  long st = adStatusOK;
  a->m_pEventSink->MoveComplete(adRsnMove, nullptr, &st, clone.Get());
  a->m_pEventSink->WillMove(adRsnMove, &st, clone.Get());
  EXPECT_TRUE(doc.calls.empty());
  // Zero fields: nothing remembered.
  VARIANT none;
  ::VariantInit(&none);
  a->m_pEventSink->WillChangeField(0, none, &st, a->m_pRecordset.Get());
  EXPECT_TRUE(doc.m_strUndoField.empty());
  a->m_pRecordset.MoveNext();
  VARIANT v;
  v.vt = VT_BSTR;
  // The variant owns this string, and VariantClear frees it once the value has been set.
  v.bstrVal = ::SysAllocString(L"changed");
  a->m_pRecordset.SetValue(a->m_pRecordset.FieldIndex(L"Code"), v);
  ::VariantClear(&v);
  a->m_pRecordset.Update();
  EXPECT_EQ(L"Code", doc.m_strUndoField);
  // The move, the change and the update of the main set must give exactly these calls in this
  // order. The list was never cleared, so a call caused by the clone would show up here too.
  std::vector<std::string> expected = {"CommitFormEdits", "UpdateViews", "PostDataChanged"};
  EXPECT_EQ(expected, doc.calls);
  // Record events are unwanted: the sink asks the layer to stop them.
  st = adStatusOK;
  // The status was put back to adStatusOK just before, so the unwanted status can come only from
  // this call.
  a->m_pEventSink->WillChangeRecord(adRsnUpdate, 1, &st, a->m_pRecordset.Get());
  EXPECT_EQ(adStatusUnwantedEvent, st);
  EXPECT_TRUE(a->CloseRecordset());
  EXPECT_EQ(0u, a->m_dwSinkCookie);
  EXPECT_EQ(nullptr, a->m_pEventSink);
}

// A text file in a folder whose name holds a semicolon: the quoted Data
// Source of the connection string reaches the layer whole.
TEST_F(DBAccessTest, TextSourceOpensThroughTheLayer) {
  std::wstring folder = OutDir() + L"a;b\\";
  ::CreateDirectoryW(folder.c_str(), NULL);
  // CREATE_ALWAYS replaces the file of an earlier run, so the content is the same each time.
  HANDLE h = ::CreateFileW((folder + L"list.csv").c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  // A header line and two records. The quotes keep the comma of the first record inside its field,
  // which is read back below as one value. The write takes one byte less than the array, to keep
  // the ending NUL out of the file.
  const char text[] = "Name,Qty\r\n\"x, y\",3\r\nz,4\r\n";
  DWORD put = 0;
  ::WriteFile(h, text, sizeof(text) - 1, &put, NULL);
  ::CloseHandle(h);
  CDBDoc doc;
  CDBAccess* a = doc.m_pAccess;
  ASSERT_TRUE(a->OpenSource(Ansi(folder + L"list.csv"), "list.csv", "CSV", TRUE, FALSE));
  EXPECT_TRUE(m_boxes.ids.empty());
  // The data source is the folder, and its text files are the tables, so the folder must hold
  // nothing else that the layer would list.
  EXPECT_EQ(1, a->GetTableCount());
  // The layer writes the dot of a file name as a number sign in the table name: list.csv becomes
  // list#csv.
  EXPECT_EQ(L"TABLE", a->GetTableType("list#csv"));
  a->m_pRecordset.Open(L"[list#csv]", a->m_pConnection.Get(), adOpenStatic, adLockReadOnly, adCmdTable);
  // A static cursor knows its record count. The header line gives the field names and is not
  // counted.
  EXPECT_EQ(2, a->m_pRecordset.GetRecordCount());
  EXPECT_EQ(L"x, y", a->m_pRecordset.GetText(0));
  EXPECT_TRUE(a->Close());
  // An XML record set's connection names only its provider (the file is
  // the query's text); a kind the access object does not know is refused
  // quietly.
  m_boxes = BoxLog();
  EXPECT_TRUE(a->OpenSource(Ansi(OutDir() + L"r.xml"), "r.xml", "xml", TRUE, TRUE));
  EXPECT_TRUE(m_boxes.ids.empty());
  EXPECT_TRUE(a->Close());
  EXPECT_FALSE(a->OpenSource(Ansi(OutDir() + L"r.doc"), "r.doc", "doc", TRUE, TRUE));
  EXPECT_TRUE(m_boxes.ids.empty());
}

// In the word after LIKE, in any letter case, an asterisk becomes a percent sign and a question
// mark an underscore, while text compared with an equals sign keeps its characters. A text that
// begins with LIKE stays unchanged. The narrow and the wide form must agree on each case.
TEST(DBAccessLike, ConvertLikeWildcards) {
  struct Case {
    const char *in, *out;
  } cases[] = {
      {"[Name] LIKE 'A*' AND [Code] like '?1*'", "[Name] LIKE 'A%' AND [Code] like '_1%'"},
      {"[Note] = 'a*b?' AND [x] LIKE '*z'", "[Note] = 'a*b?' AND [x] LIKE '%z'"},
      // Only the first blank-delimited word after LIKE changes.
      {"[N] LIKE 'a* b*'", "[N] LIKE 'a% b*'"},
      {"[N] LiKe *?*", "[N] LiKe %_%"},
      {"LIKE 'x*'", "LIKE 'x*'"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(c.out, CDBAccess::ConvertLikeWildcards(c.in)) << c.in;
    // Widening character by character is enough because the cases are plain ASCII.
    std::wstring w(c.in, c.in + strlen(c.in));
    EXPECT_EQ(std::wstring(c.out, c.out + strlen(c.out)), CDBAccess::ConvertLikeWildcardsW(w)) << c.in;
  }
}

TEST(DBDateTimeFormats, LeastForms) {
  CUIntArray times;
  EXPECT_GE(ListDateTimeFormats(1, times), 1);
  EXPECT_EQ(13119u, times[0]);
  CString text;
  // The whole part of the value counts days from 30 December 1899 and the fraction is the time of
  // day: 0.5451388889 of 1440 minutes is 785, or 13:05. The check looks for the minutes, which are
  // the same on a 12-hour and a 24-hour clock.
  FormatTimeText(text, 33317.5451388889, 13119);
  EXPECT_NE(-1, text.Find("05"));
  // Day 33317 is 20 March 1991, and the year is looked for with four digits.
  FormatDateText(text, 33317.5, 13071);
  EXPECT_NE(-1, text.Find("1991"));
}

namespace {

// A database with a table Items and the join definitions of its combined
// fields in "~#Jointctrl" (spelled as given) and the column list "~#J1".
void MakeJointsDatabase(const std::wstring& path, const std::wstring& control) {
  MakeDatabase(path, L"");
  CWxCatalog cat;
  ASSERT_EQ(S_OK, cat.CreateInstance());
  CWxConnection c;
  ASSERT_EQ(S_OK, c.CreateInstance());
  // ADO takes the mode only while the connection is closed, so it is set before Open.
  c.SetMode(adModeReadWrite);
  c.Open(Conn(path));
  // The catalog shares the open connection, so the tables appended through it are there for the
  // INSERT statements that follow on the same connection.
  cat.SetActiveConnection(c.Get());
  CWxTable t1, t2;
  ASSERT_EQ(S_OK, t1.CreateInstance());
  t1.SetName(control);
  t1.AppendColumn(L"TABLENAME", adVarWChar, 64);
  t1.AppendColumn(L"JOINTTABLENAME", adVarWChar, 64);
  cat.AppendTable(t1.Get());
  ASSERT_EQ(S_OK, t2.CreateInstance());
  t2.SetName(L"~#J1");
  t2.AppendColumn(L"TYPE", adSmallInt);
  t2.AppendColumn(L"ID", adInteger);
  t2.AppendColumn(L"NAME", adVarWChar, 255);
  cat.AppendTable(t2.Get());
  // Ties the table Items to its column list by name; the loader finds the columns through this
  // row.
  c.Execute(L"INSERT INTO [" + control + L"] ([TABLENAME], [JOINTTABLENAME]) VALUES ('Items', '~#J1')");
  // A row of TYPE 0 names a field of the table itself, and the TYPE 1 row after it holds an
  // expression that joins two fields with a dash.
  c.Execute(L"INSERT INTO [~#J1] ([TYPE], [ID], [NAME]) VALUES (0, 0, 'ID')");
  c.Execute(L"INSERT INTO [~#J1] ([TYPE], [ID], [NAME]) VALUES (1, 1, '[Code] & \"-\" & [ID]')");
  c.Close();
}

}  // namespace

// Loads the definitions from two databases whose control tables differ in the case of one letter.
// Just the spelling ~#Jointctrl may yield an item.
TEST_F(DBAccessTest, JoinDefinitionsAreReadFromTheExactlyNamedTable) {
  for (const wchar_t* control : {L"~#Jointctrl", L"~#JointCtrl"}) {
    const bool exact = std::wstring(control) == L"~#Jointctrl";
    std::wstring path = OutDir() + (exact ? L"joints.mdb" : L"joints_case.mdb");
    MakeJointsDatabase(path, control);
    CDBDoc doc;
    CDBAccess* a = doc.m_pAccess;
    CDBJoint joint;
    EXPECT_FALSE(a->LoadJoints(joint, "x.mdb"));  // not connected
    ASSERT_TRUE(a->OpenSource(Ansi(path), "joints.mdb", "mdb", TRUE, FALSE));
    // This path differs from the one opened. It is merely noted in the items, as the check of
    // m_strDatabasePath shows.
    ASSERT_TRUE(a->LoadJoints(joint, "C:\\d\\joints.mdb"));
    EXPECT_FALSE(joint.m_bEmpty);
    // With the other spelling the load still succeeds and clears m_bEmpty, but it finds no items,
    // so there is nothing further to compare.
    if (!exact) {
      EXPECT_EQ(0, joint.m_items.GetCount());
      continue;
    }
    ASSERT_EQ(1, joint.m_items.GetCount());
    CDBJointItem* pItem = (CDBJointItem*)joint.m_items.GetHead();
    EXPECT_STREQ("C:\\d\\joints.mdb", (LPCSTR)pItem->m_strDatabasePath);
    EXPECT_STREQ("Items", (LPCSTR)pItem->m_strTable);
    // The columns come in the order of the inserted rows: the field ID first, then the expression
    // with index 1.
    ASSERT_EQ(2, pItem->m_columns.GetCount());
    CDBJointColumn* pFirst = (CDBJointColumn*)pItem->m_columns.GetHead();
    CDBJointColumn* pSecond = (CDBJointColumn*)pItem->m_columns.GetTail();
    EXPECT_EQ(0, pFirst->m_wKind);
    EXPECT_STREQ("ID", (LPCSTR)pFirst->m_strName);
    EXPECT_EQ(1, pSecond->m_wKind);
    EXPECT_EQ(1, pSecond->m_nIndex);
    EXPECT_STREQ("[Code] & \"-\" & [ID]", (LPCSTR)pSecond->m_strName);
    // The read leaves no record set open.
    EXPECT_FALSE(a->m_bRecordsetOpen);
  }
}

// Opens the same database as a label of stream version 1 and of version 3. The first must find the
// one join item in the database, the second must leave its list empty, and both must have records.
TEST_F(DBAccessTest, LabelsOfTheFirstVersionTakeTheirJoinsFromTheDatabase) {
  std::wstring path = OutDir() + L"joints_v1.mdb";
  MakeJointsDatabase(path, L"~#Jointctrl");
  for (int nVersion : {1, 3}) {
    CDBMergeEx merge;
    merge.m_strTable = "Items";
    // Set before OpenMergeSource, because the version decides there whether the joins are read
    // from the database.
    merge.m_nStreamVersion = nVersion;
    merge.m_nOpenMode = 2;  // saved open for writing: no open-mode question
    ASSERT_TRUE(merge.OpenMergeSource(Ansi(path), 0));
    EXPECT_EQ(nVersion == 1 ? 1 : 0, merge.m_joint.m_items.GetCount()) << nVersion;
    EXPECT_TRUE(merge.HasRecords());
  }
}
