// Speed of opening large and damaged workbooks (run by hand, not a test).
// Each shape is written as a workbook, then read as the reader-mutation
// driver reads an input: opened read-only with every value of the sheet read
// as text, then a cell written twice through a read-write connection, each
// time into a copy of the file before.
//   wxdb_workbook_bench [shape ...]   (shapes: far, edges, dense, texts, blanks)
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/wxdb/WxDbPtr.h"
#include "platform/wxdb/tests/WorkbookBuildSupport.h"

namespace {

double Now() {
  static LARGE_INTEGER freq = [] {
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  ::QueryPerformanceCounter(&t);
  return (double)t.QuadPart / (double)freq.QuadPart;
}

const size_t kFileBytes = 16u << 20;
volatile size_t g_nChars = 0;  // the text read, kept so that the reads stay

struct CShape {
  const char* name;
  const char* what;
  void (*make)(wxdbtest::CSheetRecords* pCells);
};

void Header(wxdbtest::CSheetRecords* c) {
  c->Label(0, 0, "Name");
  c->Label(0, 1, "Count");
  for (int r = 1; r <= 3; ++r) {
    c->Label(r, 0, "Row " + std::to_string(r));
    c->Number(r, 1, r * 1.25);
  }
}

const CShape kShapes[] = {
    {"far", "a header, three rows and one damaged cell at row 65,283, column 255",
     [](wxdbtest::CSheetRecords* c) {
       Header(c);
       c->Label(65283, 255, "far");
     }},
    {"edges", "a text in the first and the last column of every one of the 65,536 rows",
     [](wxdbtest::CSheetRecords* c) {
       for (int r = 0; r < 65536; ++r) {
         c->Label(r, 0, "a" + std::to_string(r));
         c->Label(r, 255, "z" + std::to_string(r));
       }
     }},
    {"dense", "rows of 256 numbers up to 16 MB",
     [](wxdbtest::CSheetRecords* c) {
       Header(c);
       for (int r = 4; r < 65536 && c->Size() + 1600 < kFileBytes; ++r) c->WholeNumbers(r, 0, 256, r);
     }},
    {"texts", "rows of 256 short texts up to 16 MB",
     [](wxdbtest::CSheetRecords* c) {
       Header(c);
       for (int r = 4; r < 65536 && c->Size() + 6000 < kFileBytes; ++r)
         for (int col = 0; col < 256; ++col) c->Label(r, col, "t" + std::to_string(r * 256 + col));
     }},
    {"blanks", "rows of 256 formatted empty cells up to 16 MB, a header and a far cell",
     [](wxdbtest::CSheetRecords* c) {
       Header(c);
       for (int r = 4; r < 65535 && c->Size() + 600 < kFileBytes; ++r) c->Blanks(r, 0, 256);
       c->Label(65535, 255, "far");
     }},
};

std::wstring Connect(const std::wstring& path) {
  return L"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path +
         L";Extended Properties=\"Excel 8.0;HDR=YES;IMEX=1;MaxScanRows=8\"";
}

// The sheet "Data$" opened as the driver opens it: read-only and static, or
// for writing with a keyset.
struct COpenSheet {
  CWxConnection conn;
  CWxRecordset rs;
  COpenSheet(const std::wstring& path, bool bWrite) {
    conn.CreateInstance();
    conn.SetMode(bWrite ? adModeReadWrite | adModeShareExclusive : adModeRead | adModeShareDenyNone);
    conn.Open(Connect(path));
    rs.CreateInstance();
    rs.Open(L"SELECT * FROM [Data$]", conn.Get(), bWrite ? adOpenKeyset : adOpenStatic,
            bWrite ? adLockOptimistic : adLockReadOnly, adCmdText);
  }
};

// Every value of the sheet as text; the number of rows.
long ReadAll(const std::wstring& path, size_t* pValues) {
  COpenSheet sheet(path, false);
  CWxRecordset& rs = sheet.rs;
  const long n = rs.GetFieldCount();
  long rows = 0;
  size_t chars = 0;
  for (; !rs.IsEOF(); rs.MoveNext(), ++rows)
    for (long i = 0; i < n; ++i) chars += rs.GetText(i).size();
  *pValues = (size_t)rows * (size_t)n;
  g_nChars = chars;
  return rows;
}

// The driver's written cell: "Written" in the first row's first column.
void WriteCell(const std::wstring& path) {
  COpenSheet sheet(path, true);
  CWxBstr text(L"Written");
  VARIANT v;
  v.vt = VT_BSTR;
  v.bstrVal = text;
  sheet.rs.SetValue(0, v);
  sheet.rs.Update();
}

void Run(const CShape& shape, const std::wstring& dir) {
  wxdbtest::CSheetRecords cells;
  shape.make(&cells);
  const std::wstring path = dir + L"bench.xls", first = dir + L"first.xls", second = dir + L"second.xls";
  if (!wxdbtest::WriteWorkbook(path, wxdbtest::OneSheetStream("Data", cells))) {
    printf("%s: cannot write the workbook\n", shape.name);
    return;
  }
  WIN32_FILE_ATTRIBUTE_DATA fa = {};
  ::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &fa);
  printf("%s: %s (%.1f MB)\n", shape.name, shape.what, fa.nFileSizeLow / 1048576.0);
  try {
    double t0 = Now();
    { COpenSheet sheet(path, false); }
    const double tOpen = Now() - t0;
    t0 = Now();
    size_t values = 0;
    const long rows = ReadAll(path, &values);
    const double tRead = Now() - t0;
    t0 = Now();
    ::CopyFileW(path.c_str(), first.c_str(), FALSE);
    WriteCell(first);
    const double tWrite1 = Now() - t0;
    t0 = Now();
    ::CopyFileW(first.c_str(), second.c_str(), FALSE);
    WriteCell(second);
    const double tWrite2 = Now() - t0;
    printf("  %ld rows, %zu values; open %.3f s; open and read every value %.3f s; write a cell %.3f s, again %.3f s\n",
           rows, values, tOpen, tRead, tWrite1, tWrite2);
    printf("  the driver's input (read, two writes): %.3f s\n", tRead + tWrite1 + tWrite2);
  } catch (const CWxDbError& e) {
    printf("  refused: %08lX\n", (unsigned long)e.Error());
  }
  for (const std::wstring& p : {path, first, second}) ::DeleteFileW(p.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  ::CoInitialize(NULL);
  wchar_t temp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, temp);
  const std::wstring dir = std::wstring(temp) + L"wxdb_workbook_bench\\";
  ::CreateDirectoryW(dir.c_str(), NULL);
  for (const CShape& s : kShapes) {
    bool wanted = argc < 2;
    for (int i = 1; i < argc; ++i) wanted |= strcmp(argv[i], s.name) == 0;
    if (wanted) Run(s, dir);
  }
  ::RemoveDirectoryW(dir.c_str());
  ::CoUninitialize();
  return 0;
}
