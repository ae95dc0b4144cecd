// Damaged-input driver for the label readers: mutated copies of valid label
// files, layout-parts files and older labels are fed to the readers in child
// processes, each input under a time limit. A child that crashes or stalls
// is reported with the input's number (and can write that input out); an
// input that loads must save twice to the same bytes.
//
// Usage:
//   editor_reader_mutate [--seed N] [--count N] [--budget SECONDS]
//                        [--limit MILLISECONDS] [--changes-listed]
//                        [--write INDEX FILE]
//   editor_reader_mutate --file label|parts|older FILE
//   (one file through its reader, saying where a round trip differs)
//   (default: seed 1, 100000 inputs, a budget of 60 s, 1000 ms an input;
//   --changes-listed lists round trips that change data without failing)
// Before the run the driver checks itself: a child told to crash on one
// input and to stall on another must be caught on exactly those inputs, or
// the run fails. Exit code 0 for a clean run, 1 for a finding, 2 for a
// driver that does not catch what it is for.
//
// Inputs are made by the children themselves from the seed and the input's
// number, so the parent and every child agree on input N without files.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/GrpObj.h"
#include "editor/objects/table/TableObj.h"
#include "editor/text/FontPanel.h"
#include "editor/text/TextObj.h"
#include "platform/framework/include/framework.h"

namespace {

typedef std::vector<BYTE> Bytes;

enum Kind { kLabel, kParts, kOlder, kKinds };
const char* const kKindNames[kKinds] = {"label", "parts", "older"};

// Outcome codes a child writes per input.
enum Outcome { kLoaded = 'L', kRefused = 'R', kChanged = 'C' };

struct CRandom {
  unsigned long long m_n;
  explicit CRandom(unsigned long long n) : m_n(n * 0x9E3779B97F4A7C15ull + 0x1234567ull) { Next(); }
  unsigned Next() {
    m_n ^= m_n << 13;
    m_n ^= m_n >> 7;
    m_n ^= m_n << 17;
    return (unsigned)(m_n >> 16);
  }
  unsigned Below(unsigned n) { return n == 0 ? 0 : Next() % n; }
};

// The working folder of the process of that id.
std::string TempDirOf(DWORD dwProcess) {
  char sz[MAX_PATH];
  ::GetTempPathA(MAX_PATH, sz);
  char szName[64];
  snprintf(szName, sizeof(szName), "wx_mutate_%lu\\", dwProcess);
  return std::string(sz) + szName;
}

std::string TempDir() {
  std::string dir = TempDirOf(::GetCurrentProcessId());
  ::CreateDirectoryA(dir.c_str(), NULL);
  return dir;
}

// Removes the files of a child's folder and the folder.
void RemoveTempDir(const std::string& dir) {
  WIN32_FIND_DATAA fd;
  HANDLE h = ::FindFirstFileA((dir + "*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ::DeleteFileA((dir + fd.cFileName).c_str());
    } while (::FindNextFileA(h, &fd));
    ::FindClose(h);
  }
  ::RemoveDirectoryA(dir.c_str());
}

Bytes ReadAll(const std::string& path) {
  Bytes b;
  // Shared with whoever still has the file open (a label keeps its file).
  HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                           OPEN_EXISTING, 0, NULL);
  if (h == INVALID_HANDLE_VALUE) return b;
  DWORD n = ::GetFileSize(h, NULL), got = 0;
  if (n != INVALID_FILE_SIZE && n > 0) {
    b.resize(n);
    if (!::ReadFile(h, b.data(), n, &got, NULL) || got != n) b.clear();
  }
  ::CloseHandle(h);
  return b;
}

BOOL WriteAll(const std::string& path, const Bytes& b) {
  FILE* f = fopen(path.c_str(), "wb");
  if (f == NULL) return FALSE;
  BOOL bOk = fwrite(b.data(), 1, b.size(), f) == b.size();
  return fclose(f) == 0 && bOk;
}

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// The streams of a compound file, top level only (a label's streams).
struct CStreams {
  std::vector<std::wstring> names;
  std::vector<Bytes> data;
};

BOOL ReadStreams(const std::string& path, CStreams* pOut) {
  // Read from a copy of the bytes: the file may still be open.
  const Bytes file = ReadAll(path);
  if (file.empty()) return FALSE;
  ILockBytes* pBytes = NULL;
  if (FAILED(::CreateILockBytesOnHGlobal(NULL, TRUE, &pBytes))) return FALSE;
  ULARGE_INTEGER at = {};
  ULONG put = 0;
  IStorage* pStg = NULL;
  HRESULT hr = pBytes->WriteAt(at, file.data(), (ULONG)file.size(), &put);
  if (SUCCEEDED(hr)) hr = ::StgOpenStorageOnILockBytes(pBytes, NULL, STGM_READ | STGM_SHARE_EXCLUSIVE, NULL, 0, &pStg);
  pBytes->Release();
  if (FAILED(hr)) return FALSE;
  IEnumSTATSTG* pEnum = NULL;
  BOOL bOk = SUCCEEDED(pStg->EnumElements(0, NULL, 0, &pEnum));
  STATSTG st;
  while (bOk && pEnum->Next(1, &st, NULL) == S_OK) {
    if (st.type == STGTY_STREAM) {
      IStream* pStream = NULL;
      if (SUCCEEDED(pStg->OpenStream(st.pwcsName, NULL, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &pStream))) {
        Bytes b((size_t)st.cbSize.QuadPart);
        ULONG got = 0;
        if (!b.empty()) pStream->Read(b.data(), (ULONG)b.size(), &got);
        b.resize(got);
        pOut->names.push_back(st.pwcsName);
        pOut->data.push_back(b);
        pStream->Release();
      }
    }
    ::CoTaskMemFree(st.pwcsName);
  }
  if (pEnum != NULL) pEnum->Release();
  pStg->Release();
  return bOk;
}

BOOL WriteStreams(const std::string& path, const CStreams& s) {
  IStorage* pStg = NULL;
  if (FAILED(::StgCreateDocfile(Wide(path).c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &pStg)))
    return FALSE;
  BOOL bOk = TRUE;
  for (size_t i = 0; i < s.names.size() && bOk; ++i) {
    IStream* pStream = NULL;
    bOk = SUCCEEDED(
        pStg->CreateStream(s.names[i].c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &pStream));
    ULONG put = 0;
    if (bOk && !s.data[i].empty()) bOk = SUCCEEDED(pStream->Write(s.data[i].data(), (ULONG)s.data[i].size(), &put));
    if (pStream != NULL) pStream->Release();
  }
  pStg->Release();
  return bOk;
}

// ---------------------------------------------------------------------------
// Seeds: one label of every stored kind the layers below make without
// outside engines, written by the program itself.

CWxObjList* SeedObjects() {
  CWxObjList* pList = new CWxObjList;
  CTextObj* pText = new CTextObj(RECT{144, 96, 2736, 336});
  pText->SetText("Ann Lee\r\n12 Arden Road", 0);
  pList->AddTail(pText);
  CTextObj* pFitted = new CTextObj(RECT{144, 400, 1500, 700});
  pFitted->SetFrameMode(1);
  pFitted->SetText("Fitted", 0);
  pList->AddTail(pFitted);
  CWxObj* pBox = new CWxObj(RECT{100, 100, 400, 300});
  CGrpObj* pGroup = new CGrpObj(RECT{0, 0, 0, 0});
  pGroup->AddChild(pBox);
  pGroup->AddChild(new CWxObj(RECT{500, 100, 800, 300}));
  pList->AddTail(pGroup);
  CTableObj* pTable = new CTableObj(RECT{200, 800, 200, 800});
  pTable->SetGrid(2, 2);
  for (int i = 0; i <= 2; ++i) {
    pTable->m_columnEdges[i] = i * 400;
    pTable->m_rowEdges[i] = i * 200;
  }
  pTable->FitRectToGrid();
  pTable->RebuildCells();
  if (CTableCell* pCell = pTable->FindCell(1, 1, FALSE)) {
    CTextObj* pCellText = pCell->CreateTextObject(FALSE, FALSE);
    if (pCellText != NULL) pCellText->SetText("Cell", 0);
  }
  pList->AddTail(pTable);
  return pList;
}

void PutW(Bytes& v, size_t off, WORD w) {
  v[off] = (BYTE)w;
  v[off + 1] = (BYTE)(w >> 8);
}
void PutD(Bytes& v, size_t off, DWORD d) {
  for (int i = 0; i < 4; ++i) v[off + i] = (BYTE)(d >> (8 * i));
}

// An older label of version 49: header, one page of 122 bytes, two object
// records (a group of one child, then a plain object).
Bytes OlderSeed() {
  Bytes f(98, 0);
  PutD(f, 0, 98);
  PutW(f, 4, 0x524F);
  PutW(f, 6, 49);
  PutW(f, 0x3A, 1);
  PutD(f, 0x42, 360);
  Bytes objects;
  auto object = [&](WORD kind, WORD flags, short l, short t, short r, short b) {
    Bytes v(34, 0);
    PutD(v, 0, 34);
    PutW(v, 4, kind);
    PutW(v, 8, flags);
    PutW(v, 18, (WORD)l);
    PutW(v, 20, (WORD)t);
    PutW(v, 22, (WORD)r);
    PutW(v, 24, (WORD)b);
    objects.insert(objects.end(), v.begin(), v.end());
  };
  object(12, 0x04 | 0x02, 0, 0, 72, 72);
  object(12, 0, 0, 0, 36, 36);
  object(9, 0, 100, 50, 136, 86);
  Bytes rec(122, 0);
  PutD(rec, 0, (DWORD)(122 + objects.size()));
  PutW(rec, 4, 1);
  PutW(rec, 6, 1);
  PutD(rec, 0x3A, 720);
  PutD(rec, 0x3E, 360);
  PutD(rec, 0x42, 36);
  PutD(rec, 0x46, 18);
  PutD(rec, 0x4E, 0x00CCEEFF);
  PutD(rec, 0x52, 0x00112233);
  rec.insert(rec.end(), objects.begin(), objects.end());
  f.insert(f.end(), rec.begin(), rec.end());
  return f;
}

struct CSeeds {
  CStreams label;  // the label's streams; the main stream is mutated
  size_t nMain = 0;
  Bytes parts;
  Bytes older;
};

BOOL MakeSeeds(const std::string& dir, CSeeds* pSeeds) {
  CWxDoc* pDoc = new CWxDoc;
  BOOL bOk = pDoc->OnNewDocument();
  CWxObjList* pList = SeedObjects();
  if (bOk) {
    for (POSITION pos = pList->GetHeadPosition(); pos != NULL;)
      pDoc->AddObject((CWxObj*)pList->GetNext(pos), FALSE, NULL);
    const std::string label = dir + "seed.lbl", parts = dir + "seed.lbp";
    bOk = pDoc->OnSaveDocument(label.c_str());
    if (!bOk) fprintf(stderr, "cannot save the seed label %s\n", label.c_str());
    bOk = bOk && ReadStreams(label, &pSeeds->label);
    CWxObjList* pParts = SeedObjects();
    bOk = bOk && pDoc->ExportObjectsToFile(parts.c_str(), pParts);
    if (!bOk) fprintf(stderr, "cannot write the seeds\n");
    while (!pParts->IsEmpty()) ((CWxObj*)pParts->RemoveHead())->Delete();
    delete pParts;
    if (bOk) pSeeds->parts = ReadAll(parts);
  }
  delete pList;
  delete pDoc;
  for (size_t i = 0; i < pSeeds->label.names.size(); ++i)
    if (pSeeds->label.names[i] == L"Contents") pSeeds->nMain = i;
  pSeeds->older = OlderSeed();
  return bOk && !pSeeds->label.names.empty() && !pSeeds->parts.empty();
}

// ---------------------------------------------------------------------------
// Mutations

void Mutate(Bytes& b, CRandom& rnd) {
  const int nSteps = 1 + (int)rnd.Below(4);
  for (int s = 0; s < nSteps; ++s) {
    const size_t n = b.size();
    switch (rnd.Below(7)) {
      case 0:
      case 1: {  // bit flips
        if (n == 0) break;
        for (unsigned k = 1 + rnd.Below(8); k > 0; --k) b[rnd.Below((unsigned)n)] ^= (BYTE)(1u << rnd.Below(8));
        break;
      }
      case 2: {  // a boundary value in a length or count field
        static const DWORD kValues[] = {0,      1,      0x7F,       0x80,       0xFF,      0xFFFE,
                                        0xFFFF, 0x8000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
        const unsigned nWidth = 1u << rnd.Below(3);
        if (n < nWidth) break;
        const size_t at = rnd.Below((unsigned)(n - nWidth + 1));
        const DWORD v = kValues[rnd.Below(sizeof(kValues) / sizeof(kValues[0]))];
        for (unsigned i = 0; i < nWidth; ++i) b[at + i] = (BYTE)(v >> (8 * i));
        break;
      }
      case 3:  // truncation
        b.resize(rnd.Below((unsigned)n + 1));
        break;
      case 4: {  // a duplicated record (a run of bytes repeated in place)
        if (n == 0) break;
        const size_t at = rnd.Below((unsigned)n), len = 1 + rnd.Below((unsigned)std::min<size_t>(n - at, 256));
        Bytes run(b.begin() + at, b.begin() + at + len);
        b.insert(b.begin() + at, run.begin(), run.end());
        break;
      }
      case 5: {  // an overlong line: a byte repeated thousands of times
        const size_t at = rnd.Below((unsigned)n + 1);
        b.insert(b.begin() + at, 1000 + rnd.Below(60000), (BYTE)(rnd.Below(2) ? 'A' : 0xFF));
        break;
      }
      default: {  // bytes swapped between two places
        if (n < 2) break;
        std::swap(b[rnd.Below((unsigned)n)], b[rnd.Below((unsigned)n)]);
        break;
      }
    }
  }
}

// Input number i: its kind and its bytes (for a label, its streams).
Kind MakeInput(const CSeeds& seeds, unsigned long long nSeed, long long i, CStreams* pLabel, Bytes* pFlat) {
  CRandom rnd(nSeed * 1000003ull + (unsigned long long)i);
  const Kind kind = (Kind)(i % kKinds);
  if (kind == kLabel) {
    *pLabel = seeds.label;
    // Mostly the main stream; now and then another of the label's streams.
    size_t nStream = rnd.Below(4) != 0 ? seeds.nMain : rnd.Below((unsigned)pLabel->names.size());
    Mutate(pLabel->data[nStream], rnd);
  } else {
    *pFlat = kind == kParts ? seeds.parts : seeds.older;
    Mutate(*pFlat, rnd);
  }
  return kind;
}

// ---------------------------------------------------------------------------
// The child: loads inputs from..to, reports each on stdout.

BOOL g_bExplain = FALSE;  // --explain: where a round trip differs

// Whether the main streams of two saved labels are the same bytes.
BOOL SameMainStream(const CStreams& a, const CStreams& b) {
  const Bytes* pa = NULL;
  const Bytes* pb = NULL;
  for (size_t i = 0; i < a.names.size(); ++i)
    if (a.names[i] == L"Contents") pa = &a.data[i];
  for (size_t i = 0; i < b.names.size(); ++i)
    if (b.names[i] == L"Contents") pb = &b.data[i];
  if (pa == NULL || pb == NULL) return FALSE;
  if (*pa == *pb) return TRUE;
  if (g_bExplain) {
    size_t at = 0;
    while (at < pa->size() && at < pb->size() && (*pa)[at] == (*pb)[at]) ++at;
    fprintf(stderr, "main streams of %u and %u bytes differ from offset %u:\n", (unsigned)pa->size(),
            (unsigned)pb->size(), (unsigned)at);
    for (const Bytes* p : {pa, pb}) {
      for (size_t i = at > 16 ? at - 16 : 0; i < p->size() && i < at + 32; ++i) fprintf(stderr, "%02X ", (*p)[i]);
      fprintf(stderr, "\n");
    }
  }
  return FALSE;
}

// A loaded label saved, opened and saved again: the two main streams match.
char SaveTwice(CWxDoc* pDoc, const std::string& first, const std::string& second) {
  CStreams a, b;
  CWxDoc* pAgain = new CWxDoc;
  const char* pszFailed = NULL;
  if (!pDoc->OnSaveDocument(first.c_str()) || !ReadStreams(first, &a)) pszFailed = "the first save";
  // Opened from a copy: the saved label may keep its file.
  else if (!WriteAll(first + ".copy", ReadAll(first)) || !pAgain->OnOpenDocument((first + ".copy").c_str()))
    pszFailed = "opening the first save";
  else if (!pAgain->OnSaveDocument(second.c_str()) || !ReadStreams(second, &b))
    pszFailed = "the second save";
  delete pAgain;
  if (pszFailed != NULL) {
    if (g_bExplain) fprintf(stderr, "%s failed\n", pszFailed);
    return kChanged;
  }
  return SameMainStream(a, b) ? kLoaded : kChanged;
}

char LoadLabel(const std::string& dir, const CStreams& streams) {
  const std::string in = dir + "in.lbl", first = dir + "first.lbl", second = dir + "second.lbl";
  if (!WriteStreams(in, streams)) return kRefused;
  CWxDoc* pDoc = new CWxDoc;
  char c = kRefused;
  if (pDoc->OnOpenDocument(in.c_str())) {
    c = kLoaded;
    // Saved, loaded and saved again: the main stream stays the same.
    c = SaveTwice(pDoc, first, second);
  }
  delete pDoc;
  return c;
}

char LoadParts(const std::string& dir, const Bytes& bytes) {
  const std::string in = dir + "in.lbp", first = dir + "first.lbp", second = dir + "second.lbp";
  if (!WriteAll(in, bytes)) return kRefused;
  CWxDoc* pDoc = new CWxDoc;
  char c = kRefused;
  if (pDoc->OnNewDocument()) {
    CWxObjList list, again;
    if (pDoc->ImportObjectsFromFile(in.c_str(), &list)) {
      c = kLoaded;
      if (!pDoc->ExportObjectsToFile(first.c_str(), &list) || !pDoc->ImportObjectsFromFile(first.c_str(), &again) ||
          !pDoc->ExportObjectsToFile(second.c_str(), &again))
        c = kChanged;
      const Bytes a = ReadAll(first), b = ReadAll(second);
      if (a != b) {
        c = kChanged;
        if (g_bExplain) {
          size_t at = 0;
          while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
          fprintf(stderr, "parts of %u and %u bytes differ from offset %u:\n", (unsigned)a.size(), (unsigned)b.size(),
                  (unsigned)at);
          for (const Bytes* p : {&a, &b}) {
            for (size_t i = at > 16 ? at - 16 : 0; i < p->size() && i < at + 32; ++i) fprintf(stderr, "%02X ", (*p)[i]);
            fprintf(stderr, "\n");
          }
        }
      }
    }
    while (!list.IsEmpty()) ((CWxObj*)list.RemoveHead())->Delete();
    while (!again.IsEmpty()) ((CWxObj*)again.RemoveHead())->Delete();
  }
  delete pDoc;
  return c;
}

char LoadOlder(const std::string& dir, const Bytes& bytes) {
  const std::string in = dir + "in.old", first = dir + "first.lbl", second = dir + "second.lbl";
  if (!WriteAll(in, bytes)) return kRefused;
  CWxDoc* pDoc = new CWxDoc;
  char c = kRefused;
  CFile file;
  if (pDoc->OnNewDocument() && file.Open(in.c_str(), CFile::modeRead | CFile::shareDenyWrite)) {
    pDoc->GetCurrentSheet()->BindPrinter(NULL);
    const BOOL bOk = pDoc->ImportOlderLabel(&file) == 1;
    file.Close();
    if (bOk) {
      c = kLoaded;
      c = SaveTwice(pDoc, first, second);
    }
  }
  delete pDoc;
  return c;
}

// A fault in a child ends it at once with the exception's code, for the
// parent to report (no debugger, no dialog).
LONG WINAPI EndOnFault(EXCEPTION_POINTERS* p) {
  ::TerminateProcess(::GetCurrentProcess(), p->ExceptionRecord->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

int RunChild(unsigned long long nSeed, long long from, long long to, long long nCrashAt, long long nStallAt) {
  const std::string dir = TempDir();
  CSeeds seeds;
  if (!MakeSeeds(dir, &seeds)) {
    printf("S\n");
    fflush(stdout);
    return 3;
  }
  printf("R\n");
  fflush(stdout);
  for (long long i = from; i < to; ++i) {
    printf("%lld ", i);
    fflush(stdout);
    const DWORD dwInput = ::GetTickCount();
    if (i == nCrashAt) *(volatile int*)(INT_PTR)8 = 1;
    if (i == nStallAt) ::Sleep(INFINITE);
    CStreams label;
    Bytes flat;
    char c = kRefused;
    switch (MakeInput(seeds, nSeed, i, &label, &flat)) {
      case kLabel:
        c = LoadLabel(dir, label);
        break;
      case kParts:
        c = LoadParts(dir, flat);
        break;
      default:
        c = LoadOlder(dir, flat);
        break;
    }
    printf("%c\n", c);
    fflush(stdout);
    if (g_bExplain) fprintf(stderr, "input %lld: %c after %lu ms\n", i, c, ::GetTickCount() - dwInput);
  }
  RemoveTempDir(dir);
  return 0;
}

// ---------------------------------------------------------------------------
// The parent

struct CChild {
  PROCESS_INFORMATION pi = {};
  HANDLE hRead = NULL;
  std::string buffer;
};

BOOL StartChild(CChild* p, unsigned long long nSeed, long long from, long long to, long long nCrashAt,
                long long nStallAt) {
  SECURITY_ATTRIBUTES sa = {sizeof(sa), NULL, TRUE};
  HANDLE hWrite = NULL;
  if (!::CreatePipe(&p->hRead, &hWrite, &sa, 0)) return FALSE;
  ::SetHandleInformation(p->hRead, HANDLE_FLAG_INHERIT, 0);
  char szExe[MAX_PATH];
  ::GetModuleFileNameA(NULL, szExe, MAX_PATH);
  char szCmd[MAX_PATH + 160];
  snprintf(szCmd, sizeof(szCmd), "\"%s\" --child %llu %lld %lld %lld %lld", szExe, nSeed, from, to, nCrashAt, nStallAt);
  STARTUPINFOA si = {};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = hWrite;
  // The readers' message boxes print their texts: not wanted here.
  HANDLE hNull = ::CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING, 0, NULL);
  si.hStdError = hNull;
  si.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  BOOL bOk = ::CreateProcessA(NULL, szCmd, NULL, NULL, TRUE, 0, NULL, NULL, &si, &p->pi);
  ::CloseHandle(hWrite);
  if (hNull != INVALID_HANDLE_VALUE) ::CloseHandle(hNull);
  p->buffer.clear();
  return bOk;
}

void StopChild(CChild* p, BOOL bKill) {
  if (bKill) ::TerminateProcess(p->pi.hProcess, 9);
  ::WaitForSingleObject(p->pi.hProcess, 5000);
  // A child that crashed or was stopped leaves its folder behind.
  RemoveTempDir(TempDirOf(p->pi.dwProcessId));
  ::CloseHandle(p->pi.hProcess);
  ::CloseHandle(p->pi.hThread);
  ::CloseHandle(p->hRead);
  p->pi = PROCESS_INFORMATION();
}

// Reads what the child has written; FALSE once the pipe is closed.
BOOL Drain(CChild* p) {
  DWORD avail = 0;
  if (!::PeekNamedPipe(p->hRead, NULL, 0, NULL, &avail, NULL)) return FALSE;
  while (avail > 0) {
    char buf[4096];
    DWORD got = 0;
    if (!::ReadFile(p->hRead, buf, std::min<DWORD>(avail, sizeof(buf)), &got, NULL) || got == 0) return FALSE;
    p->buffer.append(buf, got);
    avail -= got;
  }
  return TRUE;
}

struct CFinding {
  long long nInput;
  char what;  // 'X' crash, 'T' stall, 'C' changed on a round trip
  DWORD dwCode;
};

struct CRunFigures {
  long long nDone = 0, nLoaded = 0, nRefused = 0, nChildren = 0;
  double seconds = 0;
  std::vector<CFinding> findings;
};

// Runs inputs from..to-1 (or until the budget is spent) and collects what
// went wrong. A child handles inputs until one of them crashes or stalls;
// the next child starts after that input.
BOOL Run(unsigned long long nSeed, long long from, long long to, double budget, DWORD dwLimit, long long nCrashAt,
         long long nStallAt, CRunFigures* pFig) {
  LARGE_INTEGER freq, t0, t;
  ::QueryPerformanceFrequency(&freq);
  ::QueryPerformanceCounter(&t0);
  auto elapsed = [&]() {
    ::QueryPerformanceCounter(&t);
    return (double)(t.QuadPart - t0.QuadPart) / (double)freq.QuadPart;
  };
  long long next = from, nRetried = -1;
  while (next < to && elapsed() < budget) {
    CChild child;
    if (!StartChild(&child, nSeed, next, to, nCrashAt, nStallAt)) return FALSE;
    ++pFig->nChildren;
    BOOL bReady = FALSE;
    long long nCurrent = -1;
    DWORD dwStart = ::GetTickCount();
    for (;;) {
      BOOL bOpen = Drain(&child);
      // Complete records: "R" once the seeds are made, then "N c" per input.
      size_t nl;
      while ((nl = child.buffer.find('\n')) != std::string::npos) {
        std::string line = child.buffer.substr(0, nl);
        child.buffer.erase(0, nl + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();  // the child's text-mode output
        if (line == "R") {
          bReady = TRUE;
        } else if (line == "S") {
          fprintf(stderr, "the child cannot make its seeds\n");
          StopChild(&child, TRUE);
          return FALSE;
        } else {
          char c = line.empty() ? '?' : line.back();
          ++pFig->nDone;
          if (c == kLoaded) ++pFig->nLoaded;
          if (c == kRefused) ++pFig->nRefused;
          if (c == kChanged) pFig->findings.push_back(CFinding{atoll(line.c_str()), 'C', 0});
          next = atoll(line.c_str()) + 1;
          nCurrent = -1;
        }
      }
      // An input started and not finished yet: "N " without its outcome.
      if (!child.buffer.empty() && child.buffer.back() == ' ') {
        long long n = atoll(child.buffer.c_str());
        if (n != nCurrent) {
          nCurrent = n;
          dwStart = ::GetTickCount();
        }
      }
      if (!bOpen) {
        DWORD dwCode = 0;
        ::WaitForSingleObject(child.pi.hProcess, 5000);
        ::GetExitCodeProcess(child.pi.hProcess, &dwCode);
        if (nCurrent >= 0) {
          pFig->findings.push_back(CFinding{nCurrent, 'X', dwCode});
          ++pFig->nDone;
          next = nCurrent + 1;
        } else if (dwCode != 0) {
          // Failed between inputs (in the clean-up after the last one).
          pFig->findings.push_back(CFinding{next - 1, 'X', dwCode});
        }
        StopChild(&child, FALSE);
        break;
      }
      const DWORD dwLimitNow = bReady ? dwLimit : 60000;  // the seeds take a while under Wine
      if (::GetTickCount() - dwStart > dwLimitNow && (nCurrent >= 0 || !bReady)) {
        if (nCurrent >= 0 && nCurrent != nRetried) {
          // Once more in a fresh child: a loaded machine can hold up one
          // input; a stall of the reader holds it up again.
          nRetried = nCurrent;
          next = nCurrent;
        } else if (nCurrent >= 0) {
          pFig->findings.push_back(CFinding{nCurrent, 'T', 0});
          ++pFig->nDone;
          next = nCurrent + 1;
        }
        StopChild(&child, TRUE);
        if (!bReady) {
          fprintf(stderr, "the child made no seeds within a minute (it wrote \"%s\")\n", child.buffer.c_str());
          return FALSE;
        }
        break;
      }
      if (elapsed() >= budget) {
        StopChild(&child, TRUE);
        break;
      }
      ::Sleep(10);
    }
  }
  pFig->seconds = elapsed();
  return TRUE;
}

int Usage() {
  printf(
      "usage: editor_reader_mutate [--seed N] [--count N] [--budget SECONDS] [--limit MS]\n"
      "                            [--changes-listed] [--write INDEX FILE]\n"
      "       editor_reader_mutate --file label|parts|older FILE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  CWinApp app("WxReaderMutate");
  app.SetRegistryKey("Wexly Mutate");
  if (HMODULE hRes = ::LoadLibraryA("Wxres42.dll")) AfxSetResourceHandle(hRes);
  ::CoInitialize(NULL);
  // The readers report refused files in message boxes: answered at once.
  ::SetEnvironmentVariableA("WX_MSGBOX_AUTO", "1");
  // Texts take their format from the font panel.
  CFontPanel* pFontPanel = new CFontPanel;
  pFontPanel->LoadSettings();
  AddToPanelList(pFontPanel);
  AdoptRegisteredFontPanel();

  if (argc == 8 && strcmp(argv[7], "--explain") == 0) {
    g_bExplain = TRUE;
    argc = 7;
  }
  if (argc == 7 && strcmp(argv[1], "--child") == 0) {
    // Crashes and stalls go to the parent, not to a dialog.
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    ::SetUnhandledExceptionFilter(EndOnFault);
    return RunChild(strtoull(argv[2], NULL, 10), atoll(argv[3]), atoll(argv[4]), atoll(argv[5]), atoll(argv[6]));
  }
  if (argc == 4 && strcmp(argv[1], "--file") == 0) {
    // One file of the given kind through its reader, with the reasons.
    g_bExplain = TRUE;
    const std::string dir = TempDir();
    CStreams label;
    char c = kRefused;
    if (strcmp(argv[2], "label") == 0)
      c = ReadStreams(argv[3], &label) ? LoadLabel(dir, label) : kRefused;
    else if (strcmp(argv[2], "parts") == 0)
      c = LoadParts(dir, ReadAll(argv[3]));
    else if (strcmp(argv[2], "older") == 0)
      c = LoadOlder(dir, ReadAll(argv[3]));
    else
      return Usage();
    RemoveTempDir(dir);
    printf("%s\n", c == kLoaded ? "loaded" : c == kRefused ? "refused" : "round trip changes the data");
    return c == kChanged ? 1 : 0;
  }
  unsigned long long nSeed = 1;
  long long nCount = 100000;
  double budget = 60;
  DWORD dwLimit = 1000;
  // Round trips that change data are listed but do not fail the run.
  BOOL bChangesListed = FALSE;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--seed") == 0 && i + 1 < argc)
      nSeed = strtoull(argv[++i], NULL, 10);
    else if (strcmp(argv[i], "--count") == 0 && i + 1 < argc)
      nCount = atoll(argv[++i]);
    else if (strcmp(argv[i], "--budget") == 0 && i + 1 < argc)
      budget = atof(argv[++i]);
    else if (strcmp(argv[i], "--changes-listed") == 0)
      bChangesListed = TRUE;
    else if (strcmp(argv[i], "--limit") == 0 && i + 1 < argc)
      dwLimit = (DWORD)atoi(argv[++i]);
    else if (strcmp(argv[i], "--write") == 0 && i + 2 < argc) {
      // The input of that number, for a look or a test fixture.
      CSeeds seeds;
      if (!MakeSeeds(TempDir(), &seeds)) return 1;
      CStreams label;
      Bytes flat;
      const long long n = atoll(argv[i + 1]);
      const Kind kind = MakeInput(seeds, nSeed, n, &label, &flat);
      const BOOL bOk = kind == kLabel ? WriteStreams(argv[i + 2], label) : WriteAll(argv[i + 2], flat);
      RemoveTempDir(TempDir());
      printf("input %lld (%s) %s %s\n", n, kKindNames[kind], bOk ? "written to" : "cannot be written to", argv[i + 2]);
      return bOk ? 0 : 1;
    } else
      return Usage();
  }

  // First the driver's own check: an injected crash and an injected stall
  // on known inputs must be found, and only those.
  CRunFigures check;
  const long long kCheckFrom = 1000000000LL, kCrash = kCheckFrom + 2, kStall = kCheckFrom + 5;
  if (!Run(nSeed, kCheckFrom, kCheckFrom + 8, 600, dwLimit, kCrash, kStall, &check)) {
    printf("the driver cannot run its children\n");
    return 2;
  }
  BOOL bCrashSeen = FALSE, bStallSeen = FALSE;
  for (const CFinding& f : check.findings) {
    bCrashSeen |= f.nInput == kCrash && f.what == 'X';
    bStallSeen |= f.nInput == kStall && f.what == 'T';
  }
  printf("self-check: injected crash %s, injected stall %s (%lld inputs, %.1f s)\n", bCrashSeen ? "caught" : "MISSED",
         bStallSeen ? "caught" : "MISSED", check.nDone, check.seconds);
  if (!bCrashSeen || !bStallSeen || check.nDone != 8) return 2;

  CRunFigures fig;
  if (!Run(nSeed, 0, nCount, budget, dwLimit, -1, -1, &fig)) {
    printf("the driver cannot run its children\n");
    return 2;
  }
  printf("seed %llu: %lld inputs in %.1f s (%.0f a second, %lld children): %lld loaded, %lld refused\n", nSeed,
         fig.nDone, fig.seconds, fig.seconds > 0 ? fig.nDone / fig.seconds : 0.0, fig.nChildren, fig.nLoaded,
         fig.nRefused);
  for (const CFinding& f : fig.findings) {
    const char* pszWhat = f.what == 'X' ? "crash" : f.what == 'T' ? "stall" : "round trip changes the data";
    printf("input %lld (%s): %s", f.nInput, kKindNames[f.nInput % kKinds], pszWhat);
    if (f.what == 'X') printf(" (exit code 0x%08lX)", f.dwCode);
    printf("\n");
  }
  size_t nFailing = 0;
  for (const CFinding& f : fig.findings) nFailing += f.what != 'C' || !bChangesListed;
  printf("%s\n", fig.findings.empty() ? "clean" : nFailing == 0 ? "no crash or stall; round trips listed" : "FINDINGS");
  return nFailing == 0 ? 0 : 1;
}
