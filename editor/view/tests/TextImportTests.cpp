// The text-import settings dialog and its record conversion: the state
// machine that quotes every field for the text engine's delimiter, the
// record reader, the engine format, the copy's name, and the dialog run
// through the framework's modal hook on real files; the data-source file
// dialog and the record import's column mapping run the same way. The converted copies
// are left in text_import_out for a reading by Python's csv module
// (check_text_import.py).
#include <gtest/gtest.h>

#include <windows.h>
#include <dlgs.h>
#include <mbctype.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/database/tests/DBTestSupport.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/database/DBAccess.h"
#include "editor/database/DBDoc.h"
#include "editor/database/DBFieldSet.h"
#include "editor/ui/DialogHelp.h"
#include "editor/view/DBFileDialog.h"
#include "editor/view/DBGridDlg.h"
#include "editor/view/DBTextImport.h"
#include "platform/wxdb/WxDb.h"
#include "platform/framework/include/afxmsgbox.h"
#include "platform/wxgrid/WxGrid.h"
#include "platform/wxres42/resource.h"

// The static shows that icon of the resource library (DatabaseViewTests.cpp).
bool IsResourceIcon(CWnd* pDlg, int nCtrl, UINT nIcon);

namespace {

TEST(TextImport, ConversionQuotesEveryFieldForTheEngineDelimiter) {
  const struct {
    char s, t;
    const char* in;
    const char* out;
  } cases[] = {
      // CSVDelimited engine, semicolon source.
      {';', ',', "a;;b", "\"a\",\"\",\"b\""},
      {';', ',', "\"x;y\";z", "\"x;y\",\"z\""},
      {';', ',', "\"l1\nl2\";x", "\"l1\nl2\",\"x\""},
      {';', ',', "a;b;", "\"a\",\"b\",\"\""},
      {';', ',', "a", "\"a\""},
      {';', ',', "", "\"\""},
      // A comma inside a field of the source stays inside its quotes.
      {';', ',', "1,5;x", "\"1,5\",\"x\""},
      // TabDelimited engine.
      {';', '\t', "a;;b", "\"a\"\t\"\"\t\"b\""},
      {',', '\t', "\"x,y\",z", "\"x,y\"\t\"z\""},
      // Delimited(;) engine, comma source.
      {',', ';', "a,b", "\"a\";\"b\""},
      {',', ';', "\"x,y\",z", "\"x,y\";\"z\""},
      // Doubled quotes inside a quoted field are dropped, as are quotes
      // inside an unquoted one.
      {';', ',', "\"say \"\"hi\"\"\";z", "\"say hi\",\"z\""},
      {';', ',', "ab\"c;d", "\"abc\",\"d\""},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(c.out, ConvertTextRecord(c.in, c.s, c.t)) << c.in << " with " << c.s << " to " << c.t;
}

TEST(TextImport, PreviewSplitsAtTheDelimiterOutsideQuotes) {
  const struct {
    char d;
    const char* in;
    const char* out;
    int nTabs;
  } cases[] = {
      {';', "a;;b", "a\t\tb", 2}, {';', "\"x;y\";z", "x;y\tz", 1}, {';', "a\tb;c", "a b\tc", 1},
      {'\t', "a\tb", "a\tb", 1},  {',', "one", "one", 0},
  };
  for (const auto& c : cases) {
    int nTabs = -1;
    EXPECT_STREQ(c.out, PreviewTextRecord(c.in, c.d, &nTabs)) << c.in;
    EXPECT_EQ(c.nTabs, nTabs) << c.in;
  }
}

TEST(TextImport, ReaderJoinsLinesWhileAQuoteIsOpen) {
  const std::string dir = DBTestOutDir("text_import_reader");
  const std::string path = dir + "records.txt";
  PutFile(path, "a;b\r\n\"l1\r\nl2\";x\n\nlast");
  CFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite));
  CTextRecordReader reader(&file);
  std::vector<std::string> records;
  CString strRecord;
  while (reader.Next(strRecord)) records.push_back((LPCSTR)strRecord);
  EXPECT_EQ((std::vector<std::string>{"a;b", "\"l1\nl2\";x", "", "last"}), records);

  // A quote inside a field is a plain character, as the text engine reads
  // it (an inch mark does not join the next line); a quoted field that the
  // file never closes ends the reading with the line its record starts on.
  const std::string inch = dir + "inch.txt";
  PutFile(inch, "5\" wide;x\r\nnext;y\r\n\"open;z\r\nrest\r\n");
  CFile again;
  ASSERT_TRUE(again.Open(inch.c_str(), CFile::modeRead | CFile::shareDenyWrite));
  CTextRecordReader semicolons(&again, ';');
  records.clear();
  while (semicolons.Next(strRecord)) records.push_back((LPCSTR)strRecord);
  EXPECT_EQ((std::vector<std::string>{"5\" wide;x", "next;y"}), records);
  EXPECT_EQ(3, semicolons.BrokenLine());
}

TEST(TextImport, EngineFormatAndCopyNames) {
  const struct {
    const char* value;
    int format;
    char delimiter;
  } formats[] = {{"CSVDelimited", 1, ','}, {"TabDelimited", 2, ','}, {"Delimited(;)", 3, ';'}, {"Delimited(|)", 3, '|'},
                 {"Delimited()", 0, ','},  {"csvdelimited", 0, ','}, {"FixedLength", 0, ','},  {"", 0, ','}};
  for (const auto& f : formats) {
    char ch = ',';
    EXPECT_EQ(f.format, ParseJetTextFormat(f.value, &ch)) << f.value;
    EXPECT_EQ(f.delimiter, ch) << f.value;
  }
  EXPECT_EQ('\t', EngineDelimiter(2, ';'));
  EXPECT_EQ(';', EngineDelimiter(3, ';'));
  EXPECT_EQ(',', EngineDelimiter(1, ';'));
  // A missing key reads as an unknown format.
  EXPECT_EQ(0, ReadJetTextFormat(NULL, HKEY_CURRENT_USER, "Software\\Wexly Dialog Test\\No Such Engine"));

  const std::string dir = DBTestOutDir("text_import_names");
  ::DeleteFileA((dir + "data1.csv").c_str());
  ::DeleteFileA((dir + "data2.csv").c_str());
  EXPECT_STREQ((dir + "data1.csv").c_str(), MakeTempCsvPath((dir + "data.txt").c_str()));
  PutFile(dir + "data1.csv", "x");
  EXPECT_STREQ((dir + "data2.csv").c_str(), MakeTempCsvPath((dir + "data.txt").c_str()));
  EXPECT_STREQ((dir + "abcx1.csv").c_str(), MakeTempCsvPath((dir + "a[b]!'c.x.txt").c_str()));
  // The second byte of a double-byte character is never taken for "[".
  const std::string dbcs = dir + "\x83\x5b" + ".txt";
  CString strExpected;
  strExpected.Format("%s%s1.csv", dir.c_str(), _ismbblead(0x83) ? "\x83\x5b" : "\x83");
  EXPECT_STREQ(strExpected, MakeTempCsvPath(dbcs.c_str()));
}

// The dialog on real files: the hook picks a delimiter item (or types one)
// and presses a button; message boxes are answered and noted.
struct ImportScript {
  std::function<void(CDBTextImportDlg*)> act;
  UINT nClose = IDOK;
  bool bRan = false;
};

void RunImportScript(CWnd* pWnd, void* pCtx) {
  ImportScript* p = (ImportScript*)pCtx;
  CDBTextImportDlg* pDlg = dynamic_cast<CDBTextImportDlg*>(pWnd);
  if (pDlg == NULL) return;
  p->bRan = true;
  if (p->act) p->act(pDlg);
  pWnd->PostMessage(WM_COMMAND, MAKEWPARAM(p->nClose, BN_CLICKED), (LPARAM)::GetDlgItem(pWnd->m_hWnd, p->nClose));
}

void PickItem(CDBTextImportDlg* pDlg, int nItem) {
  HWND hCombo = ::GetDlgItem(pDlg->m_hWnd, IDC_DBTEXT_DELIMITER);
  ::SendMessage(hCombo, CB_SETCURSEL, nItem, 0);
  ::SendMessage(pDlg->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_DBTEXT_DELIMITER, CBN_SELCHANGE), (LPARAM)hCombo);
}

void TypeDelimiter(CDBTextImportDlg* pDlg, const char* pszText) {
  HWND hCombo = ::GetDlgItem(pDlg->m_hWnd, IDC_DBTEXT_DELIMITER);
  ::SetWindowTextA(hCombo, pszText);
  ::SendMessage(pDlg->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_DBTEXT_DELIMITER, CBN_EDITCHANGE), (LPARAM)hCombo);
}

class TextImportDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(UseEditorResources());
    DiscardQuitMessages();
    m_pPrevBox = AfxSetMessageBoxHook(RecordBox, &m_boxes, &m_pPrevBoxCtx);
    m_boxes.answer = IDYES;
    m_dir = DBTestOutDir("text_import_out");
    ::RegCreateKeyA(HKEY_CURRENT_USER, kEngineKey, &m_hKey);
  }
  void TearDown() override {
    AfxSetMessageBoxHook(m_pPrevBox, m_pPrevBoxCtx);
    if (m_hKey != NULL) ::RegCloseKey(m_hKey);
    ::RegDeleteKeyA(HKEY_CURRENT_USER, kEngineKey);
  }
  void SetFormat(const char* pszFormat) {
    if (pszFormat == NULL)
      ::RegDeleteValueA(m_hKey, "Format");
    else
      ::RegSetValueExA(m_hKey, "Format", 0, REG_SZ, (const BYTE*)pszFormat, (DWORD)strlen(pszFormat) + 1);
  }
  // Runs the dialog on the source with the script; the result code.
  INT_PTR Run(CDBTextImportDlg& dlg, const std::string& source, ImportScript& script) {
    dlg.m_strSourcePath = source.c_str();
    dlg.m_hEngineRoot = HKEY_CURRENT_USER;
    dlg.m_strEngineKey = kEngineKey;
    AFX_MODALHOOK pPrev = AfxSetModalDialogHook(RunImportScript, &script);
    INT_PTR nResult = dlg.DoModal();
    AfxSetModalDialogHook(pPrev, NULL);
    return nResult;
  }
  static std::string Read(const std::string& path) {
    std::string s;
    FILE* f = fopen(path.c_str(), "rb");
    if (f == NULL) return "<missing>";
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0) s.append(buf, n);
    fclose(f);
    return s;
  }

  static constexpr const char* kEngineKey = "Software\\Wexly Dialog Test\\TextEngine";
  HKEY m_hKey = NULL;
  BoxLog m_boxes;
  AFX_MSGBOX_HOOK m_pPrevBox = NULL;
  void* m_pPrevBoxCtx = NULL;
  std::string m_dir;
};

const char kSemicolonSource[] =
    "Name;Note;City\r\n"
    "Ann;\"x;y\";Oslo\r\n"
    "Bob;;Rome\r\n"
    "\"Cid\";\"two\r\nlines\";Bern\r\n"
    "\"Dee \"\"Q\"\"\";a,b;Lund\r\n";

// Each engine format with ";" picked: a copy beside the source in the
// engine's delimiter (none for Delimited(;)), named after the first free
// number, after question 17695 naming both files.
TEST_F(TextImportDialog, SemicolonSourceIsConvertedForEachEngineFormat) {
  const struct {
    const char* format;
    const char* copy;  // null: the source is opened itself
    const char* expected;
  } cases[] = {
      {"CSVDelimited", "people_csv.csv",
       "\"Name\",\"Note\",\"City\"\r\n\"Ann\",\"x;y\",\"Oslo\"\r\n\"Bob\",\"\",\"Rome\"\r\n"
       "\"Cid\",\"two\nlines\",\"Bern\"\r\n\"Dee Q\",\"a,b\",\"Lund\"\r\n"},
      {"TabDelimited", "people_tab.csv",
       "\"Name\"\t\"Note\"\t\"City\"\r\n\"Ann\"\t\"x;y\"\t\"Oslo\"\r\n\"Bob\"\t\"\"\t\"Rome\"\r\n"
       "\"Cid\"\t\"two\nlines\"\t\"Bern\"\r\n\"Dee Q\"\t\"a,b\"\t\"Lund\"\r\n"},
      {"Delimited(;)", NULL, NULL},
  };
  for (const auto& c : cases) {
    SetFormat(c.format);
    // The copy's name comes from the source's: one source per format, so
    // that the copies stay for the Python reading.
    std::string stem = c.copy != NULL ? std::string(c.copy, strlen(c.copy) - 4) : "people_semi";
    const std::string source = m_dir + stem + ".txt";
    PutFile(source, kSemicolonSource);
    PutFile(m_dir + stem + "1.csv", "taken");
    ::DeleteFileA((m_dir + stem + "2.csv").c_str());
    m_boxes.ids.clear();
    m_boxes.texts.clear();
    ImportScript script;
    script.act = [](CDBTextImportDlg* p) { PickItem(p, 3); };
    CDBTextImportDlg dlg;
    ASSERT_EQ(IDOK, Run(dlg, source, script)) << c.format;
    EXPECT_EQ(';', dlg.m_chDelimiter);
    if (c.copy == NULL) {
      EXPECT_STREQ(source.c_str(), dlg.m_strOpenPath);
      EXPECT_TRUE(m_boxes.texts.empty());
      continue;
    }
    const std::string copy = m_dir + stem + "2.csv";
    EXPECT_STREQ(copy.c_str(), dlg.m_strOpenPath) << c.format;
    ASSERT_EQ(1u, m_boxes.texts.size()) << c.format;
    EXPECT_NE(-1, m_boxes.texts[0].Find((stem + ".txt").c_str()));
    EXPECT_NE(-1, m_boxes.texts[0].Find((stem + "2.csv").c_str()));
    EXPECT_EQ(c.expected, Read(copy)) << c.format;
    // The final name for the Python reading.
    ::DeleteFileA((m_dir + c.copy).c_str());
    ::MoveFileA(copy.c_str(), (m_dir + c.copy).c_str());
  }
}

// The engine's own delimiter opens the source itself; answering No to the
// question deletes the copy and keeps the dialog open.
TEST_F(TextImportDialog, EngineDelimiterKeepsTheSourceAndNoKeepsTheDialog) {
  SetFormat("CSVDelimited");
  const std::string source = m_dir + "plain.csv";
  PutFile(source, "a,b\r\n1,2\r\n");
  {
    ImportScript script;
    CDBTextImportDlg dlg;
    dlg.m_bFirstRowNames = FALSE;
    ASSERT_EQ(IDOK, Run(dlg, source, script));
    EXPECT_STREQ(source.c_str(), dlg.m_strOpenPath);
    EXPECT_FALSE(dlg.m_bFirstRowNames);
    EXPECT_TRUE(m_boxes.ids.empty());
  }
  {
    m_boxes.answer = IDNO;
    ImportScript script;
    bool bStayed = false;
    script.act = [&](CDBTextImportDlg* p) {
      PickItem(p, 3);
      p->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      bStayed = ::IsWindow(p->m_hWnd) && ::IsWindowVisible(p->m_hWnd);
    };
    script.nClose = IDCANCEL;
    CDBTextImportDlg dlg;
    EXPECT_EQ(IDCANCEL, Run(dlg, source, script));
    EXPECT_TRUE(bStayed);
    EXPECT_EQ(1u, m_boxes.texts.size());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA((m_dir + "plain1.csv").c_str()));
  }
}

// The preview: at most 21 records, the first of them the fixed row with the
// first-row option, as many columns as the widest record; a typed quote
// empties the field and disables OK, a typed text keeps one character.
TEST_F(TextImportDialog, PreviewAndTypedDelimiter) {
  SetFormat("CSVDelimited");
  std::string text = "A;B;C\r\n";
  for (int i = 0; i < 30; ++i) text += "x;y\r\n";
  const std::string source = m_dir + "many.txt";
  PutFile(source, text);
  long nRows = 0, nFixed = 0, nCols = 0, nRowsUnfixed = 0, nFixedUnfixed = -1;
  CString strCell, strTypedQuote, strTypedLong;
  BOOL bOkAfterQuote = TRUE, bOkAfterText = FALSE;
  ImportScript script;
  script.act = [&](CDBTextImportDlg* p) {
    PickItem(p, 3);
    nRows = p->m_grid->GetRows();
    nFixed = p->m_grid->GetFixedRows();
    nCols = p->m_grid->GetCols();
    BSTR b = p->m_grid->GetTextMatrix(0, 2);
    strCell = CString((LPCWSTR)b);
    ::SysFreeString(b);
    ::SendMessage(::GetDlgItem(p->m_hWnd, IDC_DBTEXT_FIRSTROW), BM_SETCHECK, BST_UNCHECKED, 0);
    ::SendMessage(p->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_DBTEXT_FIRSTROW, BN_CLICKED), 0);
    nRowsUnfixed = p->m_grid->GetRows();
    nFixedUnfixed = p->m_grid->GetFixedRows();
    TypeDelimiter(p, "\"");
    p->m_cbDelimiter.GetWindowText(strTypedQuote);
    bOkAfterQuote = ::IsWindowEnabled(::GetDlgItem(p->m_hWnd, IDOK));
    TypeDelimiter(p, ";;x");
    p->m_cbDelimiter.GetWindowText(strTypedLong);
    bOkAfterText = ::IsWindowEnabled(::GetDlgItem(p->m_hWnd, IDOK));
  };
  script.nClose = IDCANCEL;
  CDBTextImportDlg dlg;
  EXPECT_EQ(IDCANCEL, Run(dlg, source, script));
  ASSERT_TRUE(script.bRan);
  EXPECT_EQ(21, nRows);
  EXPECT_EQ(1, nFixed);
  EXPECT_EQ(3, nCols);
  EXPECT_STREQ("C", strCell);
  EXPECT_EQ(21, nRowsUnfixed);
  EXPECT_EQ(0, nFixedUnfixed);
  EXPECT_STREQ("", strTypedQuote);
  EXPECT_FALSE(bOkAfterQuote);
  EXPECT_STREQ(";", strTypedLong);
  EXPECT_TRUE(bOkAfterText);
}

// The preview shows the records the text engine holds: an inch mark is a
// plain character, a quoted field may span lines, an empty line is no
// record. A source whose quoted field is never closed is told with its
// line, and OK neither opens nor converts it.
TEST_F(TextImportDialog, PreviewShowsTheRecordsTheEngineHolds) {
  SetFormat("CSVDelimited");
  const std::string source = m_dir + "engine_agrees.csv";
  PutFile(source, "Name,Size\r\nMonitor,5\" wide\r\n\"Two\nlines\",x\r\n\r\nlast,1\r\n");
  long nRows = 0;
  CString strCell, strSecond;
  ImportScript script;
  script.act = [&](CDBTextImportDlg* p) {
    PickItem(p, 0);
    nRows = p->m_grid->GetRows();
    BSTR b = p->m_grid->GetTextMatrix(1, 1);
    strCell = CString((LPCWSTR)b);
    ::SysFreeString(b);
    b = p->m_grid->GetTextMatrix(2, 0);
    strSecond = CString((LPCWSTR)b);
    ::SysFreeString(b);
  };
  script.nClose = IDCANCEL;
  CDBTextImportDlg dlg;
  EXPECT_EQ(IDCANCEL, Run(dlg, source, script));
  ASSERT_TRUE(script.bRan);
  CDBDoc records;
  CDBFieldSet set;
  OpenCsvRecords(records, set, source, "engine_agrees.csv");
  EXPECT_EQ(3, records.m_pAccess->GetRecordCount());
  // The names and the engine's three records; the second is one record of
  // two lines. (Inside a record the preview drops a plain field's quotes.)
  EXPECT_EQ(1 + 3, nRows);
  EXPECT_STREQ("5 wide", strCell);
  EXPECT_STREQ("Two\nlines", strSecond);

  const std::string broken = m_dir + "broken_quote.txt";
  PutFile(broken, "A;B\r\nx;\"two\r\nlines\";y\r\nz;\"open\r\nmore\r\n");
  m_boxes.ids.clear();
  m_boxes.texts.clear();
  ImportScript ok;
  size_t nBoxesOnPreview = 0;
  ok.act = [&](CDBTextImportDlg* p) {
    PickItem(p, 3);
    nBoxesOnPreview = m_boxes.texts.size();
    p->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(p->m_hWnd, IDOK));
  };
  // OK keeps the dialog open: the Cancel pressed after it closes it.
  ok.nClose = IDCANCEL;
  CDBTextImportDlg second;
  EXPECT_EQ(IDCANCEL, Run(second, broken, ok));
  EXPECT_GE(nBoxesOnPreview, 1u);
  EXPECT_GT(m_boxes.texts.size(), nBoxesOnPreview);
  for (const CString& t : m_boxes.texts) EXPECT_NE(-1, t.Find("line 4 of broken_quote.txt")) << (LPCSTR)t;
  ::DeleteFileA((m_dir + "broken_quote1.csv").c_str());
}

// An unknown engine format gives 17708, a source that cannot be read 6301;
// both cancel the dialog.
TEST_F(TextImportDialog, UnknownFormatOrUnreadableSourceCancels) {
  const std::string source = m_dir + "any.txt";
  PutFile(source, "a;b\r\n");
  const struct {
    const char* format;
    std::string path;
    UINT nMessage;
  } cases[] = {{NULL, source, IDS_DBTEXT_NO_FORMAT},
               {"Fixed", source, IDS_DBTEXT_NO_FORMAT},
               {"CSVDelimited", m_dir + "missing.txt", IDS_DB_OPEN_FAILED}};
  for (const auto& c : cases) {
    SetFormat(c.format);
    m_boxes.ids.clear();
    ImportScript script;
    CDBTextImportDlg dlg;
    EXPECT_EQ(IDCANCEL, Run(dlg, c.path, script)) << c.path;
    ASSERT_EQ(1u, m_boxes.ids.size()) << c.path;
    EXPECT_EQ(c.nMessage, m_boxes.ids[0]);
  }
}

// The data-source file dialog run for real: the first-row box starts as
// handed in, is disabled for the Access filter (2) only, has quick help of
// its own while other controls have none, and its state on closing is what
// the caller reads.
struct FileDialogScript {
  std::string file;
  std::vector<int> enabled;  // the box after filters 1, 2 and 4
  int nStartCheck = -1;
  LRESULT lBoxHelp = -1, lOtherHelp = -1;
};
std::vector<std::pair<UINT, std::string>> g_helpCalls;
BOOL WINAPI RecordHelp(HWND, LPCSTR lpszFile, UINT uCommand, ULONG_PTR dwData) {
  const DWORD* pIds = (const DWORD*)dwData;
  std::string ids;
  for (int i = 0; pIds != NULL && pIds[i] != 0; i += 2) ids += std::to_string(pIds[i]) + ";";
  g_helpCalls.push_back({uCommand, ids + "|" + (lpszFile != NULL ? lpszFile : "")});
  return TRUE;
}

void RunFileDialogScript(CWnd* pWnd, void* pCtx) {
  CDBFileDialog* pDlg = dynamic_cast<CDBFileDialog*>(pWnd);
  if (pDlg == NULL) return;
  FileDialogScript* p = (FileDialogScript*)pCtx;
  HWND hBox = pDlg->GetFirstRowCheck();
  p->nStartCheck = (int)::SendMessage(hBox, BM_GETCHECK, 0, 0);
  HWND hTypes = ::GetDlgItem(pDlg->m_hWnd, cmb1);
  for (int nPos : {0, 1, 3}) {
    ::SendMessage(hTypes, CB_SETCURSEL, nPos, 0);
    pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELENDOK), (LPARAM)hTypes);
    p->enabled.push_back(::IsWindowEnabled(hBox) ? 1 : 0);
  }
  HELPINFO info = {sizeof(HELPINFO), HELPINFO_WINDOW, IDC_DBFILE_FIRSTROW, hBox, 0, {0, 0}};
  p->lBoxHelp = ::SendMessage(pDlg->m_hWnd, WM_HELP, 0, (LPARAM)&info);
  info.iCtrlId = cmb1;
  info.hItemHandle = hTypes;
  p->lOtherHelp = ::SendMessage(pDlg->m_hWnd, WM_HELP, 0, (LPARAM)&info);
  ::SendMessage(hBox, BM_SETCHECK, BST_UNCHECKED, 0);
  HWND hName = ::GetDlgItem(pDlg->m_hWnd, edt1) ? ::GetDlgItem(pDlg->m_hWnd, edt1) : ::GetDlgItem(pDlg->m_hWnd, cmb13);
  ::SetWindowTextA(hName, p->file.c_str());
  pDlg->PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(pDlg->m_hWnd, IDOK));
}

TEST_F(TextImportDialog, FileDialogBoxStateFilterAndHelp) {
  const std::string src = m_dir + "chosen.csv";
  PutFile(src, "a,b\r\n1,2\r\n");
  CDBFileDialog dlg(TRUE, NULL, NULL, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                    "Label (*.ldb)|*.ldb|Access (*.mdb)|*.mdb|Excel (*.xls)|*.xls|Text (*.csv)|*.csv||");
  EXPECT_TRUE(dlg.m_bFirstRowNames);
  FileDialogScript script;
  script.file = src;
  g_helpCalls.clear();
  PFN_DLGWINHELP pOldHelp = SetDialogWinHelpProc(RecordHelp);
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(RunFileDialogScript, &script);
  const INT_PTR nResult = dlg.DoModal();
  AfxSetModalDialogHook(pPrev, NULL);
  SetDialogWinHelpProc(pOldHelp);
  ASSERT_EQ(IDOK, nResult);
  EXPECT_EQ(BST_CHECKED, script.nStartCheck);
  EXPECT_EQ((std::vector<int>{1, 0, 1}), script.enabled);
  EXPECT_EQ(TRUE, script.lBoxHelp);
  EXPECT_EQ(0, script.lOtherHelp);
  ASSERT_EQ(1u, g_helpCalls.size());
  EXPECT_EQ((UINT)HELP_WM_HELP, g_helpCalls[0].first);
  EXPECT_EQ("17326;|" + std::string(GetQuickHelpFilePath()), g_helpCalls[0].second);
  EXPECT_FALSE(dlg.m_bFirstRowNames);
  EXPECT_EQ(4u, dlg.m_ofn.nFilterIndex);
  EXPECT_STREQ(src.c_str(), dlg.GetPathName());
}

// The column mapping of the record import: a number field offers only the
// columns whose every value is a number, an equal name is chosen at once,
// and OK fills the document's map ("" for a field not imported).
struct MapScript {
  std::vector<std::string> rows;
  std::string qtyList;
  bool okAfterMapping = false;
  bool icon = false;  // the picture is icon 17150 of the resource library
};

void RunMapScript(CWnd* pWnd, void* pCtx) {
  CDBGridDlg* pDlg = dynamic_cast<CDBGridDlg*>(pWnd);
  if (pDlg == NULL || pDlg->m_grid == NULL) return;
  MapScript* p = (MapScript*)pCtx;
  p->icon = IsResourceIcon(pDlg, IDC_DBMAP_ICON, 17150);
  for (long r = 1; r < pDlg->m_grid->GetRows(); ++r) {
    BSTR b = pDlg->m_grid->GetTextMatrix(r, 0);
    p->rows.push_back(std::string(CString((LPCWSTR)b)) + "=" + std::string(pDlg->GetChoice(r)));
    ::SysFreeString(b);
  }
  for (INT_PTR i = 0; i < pDlg->m_arrComboLists.GetSize(); ++i)
    if (p->rows.size() > (size_t)i && p->rows[i].rfind("Qty=", 0) == 0) p->qtyList = (LPCSTR)pDlg->m_arrComboLists[i];
  for (long r = 1; r < pDlg->m_grid->GetRows(); ++r)
    if (p->rows[r - 1].rfind("Qty=", 0) == 0) pDlg->SetChoice(r, "Count");
  p->okAfterMapping = ::IsWindowEnabled(::GetDlgItem(pWnd->m_hWnd, IDOK)) != FALSE;
  pWnd->PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

TEST_F(TextImportDialog, ColumnMappingOffersConvertibleColumns) {
  const std::string mdb = m_dir + "mapped.mdb";
  CDBDocEx doc;
  ASSERT_NO_FATAL_FAILURE(OpenNewTable(doc, mdb, L"Items", {{L"Name", adVarWChar}, {L"Qty", adInteger}}));
  const std::string src = m_dir + "mapped.txt";
  PutFile(src, "Name;Count;Word\r\nPen;12;ab\r\nInk;7;cd\r\n");

  MapScript script;
  CString strNone;
  strNone.LoadString(IDS_KIND_NONE);
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(RunMapScript, &script);
  CDBGridDlg dlg(&doc, src.c_str(), ';', TRUE);
  INT_PTR nResult = dlg.DoModal();
  AfxSetModalDialogHook(pPrev, NULL);
  ASSERT_EQ(IDOK, nResult);
  ASSERT_GE(script.rows.size(), 2u);
  EXPECT_EQ("Name=Name", script.rows[0]);
  EXPECT_EQ("Qty=" + std::string(strNone), script.rows[1]);
  EXPECT_EQ(std::string(strNone) + "|Count|", script.qtyList);
  EXPECT_TRUE(script.okAfterMapping);
  EXPECT_TRUE(script.icon);
  CString strColumn;
  ASSERT_TRUE(doc.m_mapColumns.Lookup("Name", strColumn));
  EXPECT_STREQ("Name", strColumn);
  ASSERT_TRUE(doc.m_mapColumns.Lookup("Qty", strColumn));
  EXPECT_STREQ("Count", strColumn);
  EXPECT_EQ(3, doc.ImportTextRecords(src.c_str(), ';', TRUE));
  EXPECT_EQ(2, doc.GetRecordCount());
  doc.m_pAccess->Close();
}

// A required field (a boolean, which may not stay empty) left at the
// not-imported entry keeps OK disabled; mapping it enables OK, taking the
// mapping back disables it again.
struct RequiredScript {
  std::vector<int> ok;  // OK's state at start, after mapping, after unmapping
};

void RunRequiredScript(CWnd* pWnd, void* pCtx) {
  CDBGridDlg* pDlg = dynamic_cast<CDBGridDlg*>(pWnd);
  if (pDlg == NULL || pDlg->m_grid == NULL) return;
  RequiredScript* p = (RequiredScript*)pCtx;
  auto ok = [&] { p->ok.push_back(::IsWindowEnabled(::GetDlgItem(pWnd->m_hWnd, IDOK)) ? 1 : 0); };
  long nDone = -1;
  for (long r = 1; r < pDlg->m_grid->GetRows(); ++r) {
    BSTR b = pDlg->m_grid->GetTextMatrix(r, 0);
    if (CString((LPCWSTR)b) == "Done") nDone = r;
    ::SysFreeString(b);
  }
  ok();
  if (nDone > 0) {
    pDlg->SetChoice(nDone, "Flag");
    ok();
    CString strNone;
    strNone.LoadString(IDS_KIND_NONE);
    pDlg->SetChoice(nDone, strNone);
    ok();
  }
  pWnd->PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

TEST_F(TextImportDialog, RequiredFieldKeepsOkDisabled) {
  const std::string mdb = m_dir + "required.mdb";
  CDBDocEx doc;
  ASSERT_NO_FATAL_FAILURE(OpenNewTable(doc, mdb, L"Tasks", {{L"Name", adVarWChar}, {L"Done", adBoolean}}));
  const std::string src = m_dir + "required.txt";
  PutFile(src, "Name;Flag\r\nPen;1\r\nInk;0\r\n");
  RequiredScript script;
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(RunRequiredScript, &script);
  CDBGridDlg dlg(&doc, src.c_str(), ';', TRUE);
  EXPECT_EQ(IDCANCEL, dlg.DoModal());
  AfxSetModalDialogHook(pPrev, NULL);
  // Name is mapped at once by its equal name, Done is not.
  EXPECT_EQ((std::vector<int>{0, 1, 0}), script.ok);
  doc.m_pAccess->Close();
}

}  // namespace
