// The CSV reader and writer: records and fields from clipboard text, text
// written by an independent writer, and files read back outside.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/clipboard/CsvFile.h"
#include "editor/ui/tests/FileTestSupport.h"
#include "platform/framework/include/afxmsgbox.h"
#include "platform/framework/include/afxole.h"

namespace {

typedef std::vector<std::string> Cells;

Cells ReadCells(const char* pszText, int* pnColumns = NULL, int* pnRows = NULL) {
  CCsvFile csv;
  csv.ReadText(pszText);
  if (pnColumns) *pnColumns = csv.m_nColumns;
  if (pnRows) *pnRows = csv.m_nRows;
  Cells cells;
  for (int i = 0; i < csv.m_arrCells.GetSize(); ++i) cells.push_back((LPCSTR)csv.m_arrCells[i]);
  return cells;
}

int CountingHook(LPCTSTR, UINT, UINT, void* pCtx) {
  ++*(int*)pCtx;
  return IDOK;
}

TEST(CsvRead, FieldsRowsAndColumns) {
  struct Case {
    const char* pszText;
    Cells cells;
    int nColumns;
    int nRows;
  };
  const Case cases[] = {
      {"a,b,c\r\n", {"a", "b", "c"}, 3, 1},
      {"\"x,y\",z\r\n", {"x,y", "z"}, 2, 1},
      {"\"say \"\"hi\"\"\",1\r\n", {"say \"hi\"", "1"}, 2, 1},
      // A quoted line break joins two lines; the field keeps its first line.
      {"\"one\r\ntwo\",3\r\nnext\r\n", {"one", "3", "next"}, 2, 2},
      {"\r\n", {""}, 1, 1},
      {",,\r\n", {"", "", ""}, 3, 1},
      {"a\"\"b,c\r\n", {"", "c"}, 2, 1},
      // The first record fixes the columns; a short row shifts what follows.
      {"1,2,3\r\n4\r\n5,6,7\r\n", {"1", "2", "3", "4", "5", "6", "7"}, 3, 3},
      {"a,b\r\nc,d", {"a", "b", "c", "d"}, 2, 2},
      // Text after a closing quote up to the comma is dropped.
      {"\"a\"junk,b\n", {"a", "b"}, 2, 1},
      // An unterminated quoted field is not stored; the row still counts.
      {"a,\"open\r\nmore\r\n", {"a"}, 1, 1},
      {"", {}, 0, 0},
  };
  for (const Case& c : cases) {
    int nColumns = -1, nRows = -1;
    EXPECT_EQ(ReadCells(c.pszText, &nColumns, &nRows), c.cells) << c.pszText;
    EXPECT_EQ(nColumns, c.nColumns) << c.pszText;
    EXPECT_EQ(nRows, c.nRows) << c.pszText;
  }
}

TEST(CsvRead, RecordsKeepLineEndsAndLongLinesComeInPieces) {
  CCsvFile csv;
  CString strRecord;
  const char* pszText = "a,\"b\nc\"\r\nlast";
  LPCSTR pszCursor = pszText;
  ASSERT_TRUE(csv.ReadRecord(pszCursor, strRecord));
  EXPECT_STREQ("a,\"b\nc\"\r\n", strRecord);
  ASSERT_TRUE(csv.ReadRecord(pszCursor, strRecord));
  EXPECT_STREQ("last", strRecord);
  EXPECT_FALSE(csv.ReadRecord(pszCursor, strRecord));

  // A line of 5000 bytes is read as a piece of 4095 and the rest; with no
  // quote in it each piece is a record of its own.
  std::string longLine(5000, 'x');
  longLine += "\n";
  pszCursor = longLine.c_str();
  ASSERT_TRUE(csv.ReadRecord(pszCursor, strRecord));
  EXPECT_EQ(4095, strRecord.GetLength());
  ASSERT_TRUE(csv.ReadRecord(pszCursor, strRecord));
  EXPECT_EQ(906, strRecord.GetLength());
  EXPECT_FALSE(csv.ReadRecord(pszCursor, strRecord));

  // An odd quote count to the end gives the rest of the text as one record.
  pszCursor = "\"a\nb\nc";
  ASSERT_TRUE(csv.ReadRecord(pszCursor, strRecord));
  EXPECT_STREQ("\"a\nb\nc", strRecord);
}

TEST(CsvCells, SizeAndIndexChecks) {
  CCsvFile csv;
  csv.SetSize(2, 2);
  csv.SetCell(1, 0, "3");
  EXPECT_STREQ("3", csv.GetCell(1, 0));
  EXPECT_STREQ("", csv.GetCell(0, 1));
  const int bad[][2] = {{2, 0}, {-1, 0}, {0, -1}, {1, 2}};
  for (const auto& rc : bad) {
    bool bThrown = false;
    try {
      csv.GetCell(rc[0], rc[1]);
    } catch (CInvalidArgException* e) {
      bThrown = true;
      e->Delete();
    }
    EXPECT_TRUE(bThrown) << rc[0] << "," << rc[1];
  }
  // Ragged input leaves fewer cells than rows x columns.
  csv.ReadText("1,2\r\n3\r\n");
  EXPECT_STREQ("3", csv.GetCell(1, 0));
  EXPECT_THROW(
      try { csv.GetCell(1, 1); } catch (CInvalidArgException* e) {
        e->Delete();
        throw 1;
      },
      int);
}

TEST(CsvRead, ClipboardData) {
  ASSERT_TRUE(SUCCEEDED(::OleInitialize(NULL)));
  const char szText[] = "n,\"q\"\"\"\r\n";
  HGLOBAL hMem = ::GlobalAlloc(GMEM_MOVEABLE, sizeof szText);
  memcpy(::GlobalLock(hMem), szText, sizeof szText);
  ::GlobalUnlock(hMem);
  COleDataSource* pSource = new COleDataSource;
  pSource->CacheGlobalData((CLIPFORMAT)::RegisterClipboardFormatA("csv"), hMem);
  COleDataObject data;
  data.Attach(pSource->GetDataObject(), FALSE);
  CCsvFile csv;
  ASSERT_TRUE(csv.ReadClipboard(&data));
  ASSERT_EQ(2, csv.m_arrCells.GetSize());
  EXPECT_STREQ("q\"", csv.GetCell(0, 1));

  // Without "Csv" data the table is left as it was.
  COleDataSource* pOther = new COleDataSource;
  HGLOBAL hText = ::GlobalAlloc(GMEM_MOVEABLE, 2);
  pOther->CacheGlobalData(CF_TEXT, hText);
  COleDataObject other;
  other.Attach(pOther->GetDataObject(), FALSE);
  EXPECT_FALSE(csv.ReadClipboard(&other));
  EXPECT_EQ(2, csv.m_nColumns);
  EXPECT_EQ(2, csv.m_arrCells.GetSize());
  data.Release();
  other.Release();
  pSource->ExternalRelease();
  pOther->ExternalRelease();
  ::OleUninitialize();
}

TEST(CsvWrite, QuotedLinesWithCrLf) {
  std::string path = BesideProgram("csv_save_unit.csv");
  CCsvFile csv;
  csv.SetSize(2, 2);
  csv.SetCell(0, 0, "1");
  csv.SetCell(0, 1, "2");
  csv.SetCell(1, 0, "say \"hi\"");
  csv.SetCell(1, 1, "a\r\nb");
  ASSERT_TRUE(csv.Save(path.c_str()));
  EXPECT_EQ("\"1\",\"2\"\r\n\"say \"\"hi\"\"\",\"a\r\nb\"\r\n", ReadFileBytes(path));

  // No columns: nothing is written, not even line ends.
  CCsvFile empty;
  empty.m_nRows = 3;
  ASSERT_TRUE(empty.Save(path.c_str()));
  EXPECT_EQ("", ReadFileBytes(path));
  ::DeleteFileA(path.c_str());
}

TEST(CsvWrite, FileErrorIsShownAndAnswersFalse) {
  int nShown = 0;
  void* pPrevCtx = NULL;
  AFX_MSGBOX_HOOK pPrev = AfxSetMessageBoxHook(CountingHook, &nShown, &pPrevCtx);
  CCsvFile csv;
  csv.SetSize(1, 1);
  BOOL bSaved = csv.Save(BesideProgram("no_such_folder\\out.csv").c_str());
  AfxSetMessageBoxHook(pPrev, pPrevCtx);
  EXPECT_FALSE(bSaved);
  EXPECT_EQ(1, nShown);
}

// The rows written by python's csv.writer before this program runs
// (check_csv.py write); the same rows are in that script.
const Cells kPythonRows[] = {
    {"plain", "with,comma", "with \"quotes\""},
    {"", "trailing space ", "123"},
    {"x", "", "\"\""},
};

TEST(CsvOutside, ReadsWhatPythonWroteAndWritesWhatPythonReads) {
  std::string input = ReadFileBytes(BesideProgram("csv_python_in.csv"));
  ASSERT_FALSE(input.empty()) << "csv_python_in.csv is written by check_csv.py before this test";
  CCsvFile csv;
  csv.ReadText(input.c_str());
  ASSERT_EQ(3, csv.m_nColumns);
  ASSERT_EQ(3, csv.m_nRows);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) EXPECT_EQ(kPythonRows[r][c], (LPCSTR)csv.GetCell(r, c)) << r << "," << c;
  }
  // The table goes back out with a line break in one cell; check_csv.py
  // read reads it with csv.reader.
  csv.SetCell(2, 1, "two\r\nlines");
  ASSERT_TRUE(csv.Save(BesideProgram("csv_save_check.csv").c_str()));
}

}  // namespace
