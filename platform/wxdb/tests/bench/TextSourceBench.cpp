// Speed of reading text sources (run by hand, not a test): files of the
// shapes that damaged inputs take, written here into a folder of their own,
// opened as a text folder and read value by value through the recordset.
// Reports milliseconds per open and read (the best of the rounds) and the
// number of values read.
// Usage: wxdb_text_bench [rounds]
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>

#include "platform/wxdb/WxDbPtr.h"
#include "platform/wxdb/tests/FileBytesSupport.h"

namespace {

double Now() {
  LARGE_INTEGER f, t;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&t);
  return (double)t.QuadPart * 1000.0 / (double)f.QuadPart;
}

std::wstring BenchDir() {
  wchar_t path[MAX_PATH];
  DWORD n = ::GetModuleFileNameW(NULL, path, MAX_PATH);
  while (n > 0 && path[n - 1] != L'\\') --n;
  return std::wstring(path, n) + L"wxdb_text_bench\\";
}

std::string Repeat(const std::string& s, size_t nTimes) {
  std::string out;
  out.reserve(s.size() * nTimes);
  for (size_t i = 0; i < nTimes; ++i) out += s;
  return out;
}

// Opens the file's table and reads every value; the number of values read,
// or -1 when the source is refused.
long ReadAll(const std::wstring& folder, const std::wstring& table, const wchar_t* pszOptions) {
  try {
    CWxConnection conn;
    if (FAILED(conn.CreateInstance())) return -1;
    conn.SetMode(adModeRead | adModeShareDenyNone);
    conn.Open(L"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder + L";Extended Properties=\"Text;" + pszOptions +
              L"\"");
    CWxRecordset rs;
    if (FAILED(rs.CreateInstance())) return -1;
    rs.Open(L"SELECT * FROM [" + table + L"]", conn.Get(), adOpenStatic, adLockReadOnly, adCmdText);
    const long nFields = rs.GetFieldCount();
    long nValues = 0;
    for (; !rs.IsEOF(); rs.MoveNext())
      for (long i = 0; i < nFields; ++i) {
        VARIANT v;
        ::VariantInit(&v);
        rs.GetValue(i, &v);
        ::VariantClear(&v);
        ++nValues;
      }
    return nValues;
  } catch (const CWxDbError&) {
    return -1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int nRounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
  ::CoInitialize(NULL);
  const std::wstring dir = BenchDir();
  ::CreateDirectoryW(dir.c_str(), NULL);
  const struct {
    const wchar_t* file;
    const char* what;
    std::string bytes;
  } cases[] = {
      {L"long.txt", "one field of 8 MB", "1,Ann Lee,2.5\r\n2," + std::string(8 << 20, 'x') + ",\r\n3,\"C, D\",-4\r\n"},
      {L"quotes.csv", "8 MB of doubled quotes",
       "Name,Code\r\n\"" + std::string(8 << 20, '"') + "\",7\r\n\"Lee, Bo\",7\r\n"},
      {L"records.txt", "48,000 records of 4 fields", Repeat("1,Ann Lee,2.5,2001-02-03\r\n2,Bo,,\r\n", 24000)},
      {L"wide.txt", "a record of 255 fields, 3,600 of 3", std::string(254, ',') + "x\r\n" + Repeat("2,Bo,\r\n", 3600)},
      {L"short.txt", "290,000 short records ended by CR",
       Repeat(",\"C, \"C, D\",-4\r,\"C, \"C, D\",-4xxxxxxxxxxxx\r", 145000)},
      {L"short.csv", "the same quoted, ended by CR LF",
       Repeat("\"\",\"C, C\",\" D\"\"\",\"-4\"\r\n\"\",\"C, C\",\" D\"\"\",\"-4xxxxxxxxxxxx\"\r\n", 145000)},
      // The damaged-input driver's 8 MB text: its seed's records, one of them
      // repeated with lone CRs, then a run of one letter.
      {L"damaged.txt", "8 MB damaged, 221,000 CR records",
       "1,Ann Lee,2.5\r\n2,Bo,\r\n3," + Repeat("\"C, \"C, D\",-4\r,", 221000) + std::string(5 << 20, 'A') + "\r\n"},
  };
  printf("%-36s %10s %10s %10s\n", "text source", "bytes", "values", "ms");
  for (const auto& c : cases) {
    if (!wxdb_test::WriteBytes(dir + c.file, c.bytes)) {
      printf("cannot write %ls\n", c.file);
      return 1;
    }
    std::wstring table = c.file;
    table[table.rfind(L'.')] = L'#';
    double best = 1e30;
    long nValues = 0;
    for (int r = 0; r < nRounds; ++r) {
      const double t0 = Now();
      nValues = ReadAll(dir, table, L"HDR=NO;MaxScanRows=8;IMEX=1");
      best = std::min(best, Now() - t0);
    }
    printf("%-36s %10u %10ld %10.1f\n", c.what, (unsigned)c.bytes.size(), nValues, best);
    ::DeleteFileW((dir + c.file).c_str());
  }
  ::RemoveDirectoryW(dir.c_str());
  ::CoUninitialize();
  return 0;
}
