// Speed of the library index with one folder of 2,000 items that carry
// 96 x 96 thumbnails: selecting the folder and reading every column of every
// row (target under 0.5 s), and a unique shown name among them (target under
// 50 ms). Run by hand from the build's bin folder; prints the figures.
#include <cstdio>
#include <string>
#include <vector>

#include "library/data/ContentsDB.h"
#include "platform/contentsschema/ContentsSchema.h"

namespace {

// Builds an index of 2,000 rows in the temporary folder inside one transaction, closes and reopens
// it, then times two steps with the performance counter. The folder object given to the database
// knows a single path and answers with id 101, the id every added row carries, so selecting that
// path finds the rows. A setup step that is checked and fails ends the run with exit code 1; the
// time targets are printed beside the results but do not affect the exit code.
class CBenchFolders : public IContentsFolders {
 public:
  BOOL FindFolder(LPCTSTR lpszPath, CONTENTS_FOLDER_INFO* pInfo) override {
    if (CString(lpszPath) != "Library\\Bench") return FALSE;
    pInfo->nFolderId = 101;
    pInfo->nKind = 1;
    pInfo->wPrinterId = 0;
    return TRUE;
  }
  BOOL IsDeletedContentsFolder(int) override { return FALSE; }
};

double Seconds(const LARGE_INTEGER& a, const LARGE_INTEGER& b) {
  LARGE_INTEGER f;
  ::QueryPerformanceFrequency(&f);
  return (double)(b.QuadPart - a.QuadPart) / (double)f.QuadPart;
}

// A 96 x 96 24-bit BMP file image.
std::vector<BYTE> Thumbnail(int seed) {
  // 96 * 3 = 288 bytes is already a multiple of 4, so the rows need no BMP padding; bits is 27,648
  // and size 27,702.
  const int row = 96 * 3;
  const DWORD bits = (DWORD)(row * 96), size = 54 + bits;
  std::vector<BYTE> b(size, 0);
  b[0] = 'B';
  b[1] = 'M';
  memcpy(&b[2], &size, 4);
  const DWORD off = 54, hdr = 40, w = 96, h = 96;
  memcpy(&b[10], &off, 4);
  memcpy(&b[14], &hdr, 4);
  memcpy(&b[18], &w, 4);
  memcpy(&b[22], &h, 4);
  b[26] = 1;
  b[28] = 24;
  // The byte cast wraps at 256, so rows 0 and 256 get the same picture while neighbouring rows
  // differ.
  for (DWORD i = 0; i < bits; ++i) b[54 + i] = (BYTE)(i * 7 + seed);
  return b;
}

}  // namespace

int main() {
  HINSTANCE hRes = ::LoadLibraryExA("WxLibRes.dll", NULL, LOAD_LIBRARY_AS_DATAFILE);
  if (!hRes) {
    fprintf(stderr, "WxLibRes.dll not found beside the program\n");
    return 1;
  }
  AfxSetResourceHandle(hRes);
  char temp[MAX_PATH];
  ::GetTempPathA(MAX_PATH, temp);
  // Index files left by an earlier run are deleted below, so old rows do not add to the count.
  const CString folder = CString(temp) + "library_bench";
  ::CreateDirectoryA(folder, NULL);
  ::DeleteFileA(folder + "\\library.idx");
  ::DeleteFileA(folder + "\\library0.idx");

  // Declared before db, so it is destroyed after the database that was handed its address.
  CBenchFolders folders;
  CContentsDB db;
  db.SetFolders(&folders);
  db.m_dLastDailyCopy = 1e9;  // no daily copy during the run
  if (!db.OpenIndex(folder) || !db.SelectTable("ContentsLibrary", FALSE)) {
    fprintf(stderr, "cannot make the index in %s\n", (LPCTSTR)folder);
    return 1;
  }
  const int kRows = 2000;
  db.BeginTrans();
  for (int i = 0; i < kRows; ++i) {
    CString name, path;
    name.Format("Label%d.lbl", i);
    path.Format("C:\\Labels\\Label%d.lbl", i);
    VARIANT v;
    db.AddNew();
    v.vt = VT_I4;
    v.lVal = 101;
    db.SetFieldValue(CONTENTS_COL_FOLDERID, v);
    v.vt = VT_BSTR;
    v.bstrVal = path.AllocSysString();
    db.SetFieldValue(CONTENTS_COL_FILEPATH, v);
    ::VariantClear(&v);
    v.vt = VT_BSTR;
    v.bstrVal = name.AllocSysString();
    db.SetFieldValue(CONTENTS_COL_VFILENAME, v);
    // The title shares the BSTR of the shown name, which is why VariantClear waits until both
    // columns are set.
    db.SetFieldValue(CONTENTS_COL_TITLE, v);
    ::VariantClear(&v);
    v.vt = VT_DATE;
    v.date = 45000.0 + i;
    db.SetFieldValue(CONTENTS_COL_TIME, v);
    db.SetFieldValue(CONTENTS_COL_THUMBNAILTIME, v);
    v.vt = VT_BOOL;
    v.boolVal = (i & 1) ? VARIANT_TRUE : VARIANT_FALSE;
    db.SetFieldValue(CONTENTS_COL_PRINTED, v);
    const std::vector<BYTE> thumb = Thumbnail(i);
    db.SetBinaryField(CONTENTS_COL_BITMAP, thumb.data(), (unsigned)thumb.size());
    if (!db.Update()) {
      fprintf(stderr, "row %d not added\n", i);
      return 1;
    }
  }
  db.CommitTrans();
  db.Close();
  // Reopening keeps the state of the writing session out of the timed part.
  if (!db.OpenIndex(folder)) return 1;

  LARGE_INTEGER t0, ts, t1, t2;
  ::QueryPerformanceCounter(&t0);
  if (!db.SelectFolderContents("Library\\Bench")) return 1;
  ::QueryPerformanceCounter(&ts);
  const int n = db.GetRecordCount();
  size_t bytes = 0;
  db.MoveFirst();
  for (int i = 0; i < n && !db.IsEOF(); ++i) {
    VARIANT values[CONTENTS_COL_COUNT];
    for (auto& v : values) ::VariantInit(&v);
    db.GetRowValues(values);
    // With every thumbnail read back whole the sum is 2,000 * 27,702 = 55,404,000 bytes.
    if (values[CONTENTS_COL_BITMAP].vt == (VT_ARRAY | VT_UI1))
      bytes += values[CONTENTS_COL_BITMAP].parray->rgsabound[0].cElements;
    for (auto& v : values) ::VariantClear(&v);
    db.MoveNext();
  }
  ::QueryPerformanceCounter(&t1);
  // Row 0 already has this name, so the call has to deal with a clash.
  const CString unique = db.MakeUniqueName("Label0.lbl", "Library\\Bench", "lbl", FALSE);
  ::QueryPerformanceCounter(&t2);
  printf("rows %d, thumbnail bytes %u\n", n, (unsigned)bytes);
  printf("select and read every column: %.3f s (target 0.5 s; the selection alone %.3f s)\n", Seconds(t0, t1),
         Seconds(t0, ts));
  printf("MakeUniqueName -> %s: %.1f ms (target 50 ms)\n", (LPCTSTR)unique, Seconds(t1, t2) * 1000.0);
  db.Close();
  return 0;
}
