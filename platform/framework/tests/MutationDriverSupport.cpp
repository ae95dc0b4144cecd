#include "platform/framework/tests/MutationDriverSupport.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

namespace mutation {

namespace {

BOOL g_bExplain = FALSE;

// The working folder of the process of that id.
std::string TempDirOf(DWORD dwProcess) {
  char sz[MAX_PATH];
  ::GetTempPathA(MAX_PATH, sz);
  char szName[64];
  snprintf(szName, sizeof(szName), "wx_mutate_%lu\\", dwProcess);
  return std::string(sz) + szName;
}

// Inputs grow to at most 8 MB: repeated runs of repeated lines would
// otherwise reach the 32-bit address space's end in the mutation itself,
// and the time limit is the reader's, not the time the driver takes to
// write, read back and compare tens of megabytes.
const size_t kMostInput = 8u << 20;

// How often a run of n bytes may be repeated into b.
unsigned Times(const Bytes& b, size_t n, unsigned nWanted) {
  if (n == 0 || b.size() >= kMostInput) return 0;
  return (unsigned)std::min<size_t>(nWanted, (kMostInput - b.size()) / n);
}

const DWORD kBoundaries[] = {0, 1, 0x7F, 0x80, 0xFF, 0xFFFE, 0xFFFF, 0x8000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};

}  // namespace

void MutateBinary(Bytes& b, CRandom& rnd) {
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
        const unsigned nWidth = 1u << rnd.Below(3);
        if (n < nWidth) break;
        const size_t at = rnd.Below((unsigned)(n - nWidth + 1));
        const DWORD v = kBoundaries[rnd.Below(sizeof(kBoundaries) / sizeof(kBoundaries[0]))];
        for (unsigned i = 0; i < nWidth; ++i) b[at + i] = (BYTE)(v >> (8 * i));
        break;
      }
      case 3:  // truncation
        b.resize(rnd.Below((unsigned)n + 1));
        break;
      case 4: {  // a duplicated record (a run of bytes repeated in place)
        if (n == 0) break;
        const size_t at = rnd.Below((unsigned)n), len = 1 + rnd.Below((unsigned)std::min<size_t>(n - at, 256));
        // Mostly once; now and then a thousand times and more (a table of
        // thousands of cells, a list of thousands of records).
        const unsigned nTimes = Times(b, len, rnd.Below(8) != 0 ? 1 : 1000 + rnd.Below(3000));
        Bytes run(b.begin() + at, b.begin() + at + len);
        Bytes all;
        all.reserve(run.size() * nTimes);
        for (unsigned k = 0; k < nTimes; ++k) all.insert(all.end(), run.begin(), run.end());
        b.insert(b.begin() + at, all.begin(), all.end());
        break;
      }
      case 5: {  // an overlong line: a byte repeated thousands of times
        const size_t at = rnd.Below((unsigned)n + 1);
        b.insert(b.begin() + at, Times(b, 1, 1000 + rnd.Below(60000)), (BYTE)(rnd.Below(2) ? 'A' : 0xFF));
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

void MutateText(Bytes& b, CRandom& rnd) {
  const int nSteps = 1 + (int)rnd.Below(3);
  for (int s = 0; s < nSteps; ++s) {
    // The lines' starts (the first byte and every byte after a line feed).
    std::vector<size_t> starts(1, 0);
    for (size_t i = 0; i < b.size(); ++i)
      if (b[i] == '\n' && i + 1 < b.size()) starts.push_back(i + 1);
    const size_t nLine = rnd.Below((unsigned)starts.size());
    const size_t at = starts[nLine];
    size_t end = at;
    while (end < b.size() && b[end] != '\n') ++end;
    if (end < b.size()) ++end;
    switch (rnd.Below(5)) {
      case 0: {  // a record repeated: the line once more, or a thousand times
        const unsigned nTimes = Times(b, end - at, rnd.Below(6) != 0 ? 1 : 1000 + rnd.Below(3000));
        Bytes line(b.begin() + at, b.begin() + end);
        Bytes all;
        for (unsigned k = 0; k < nTimes; ++k) all.insert(all.end(), line.begin(), line.end());
        b.insert(b.begin() + at, all.begin(), all.end());
        break;
      }
      case 1: {  // a count or length: the digits of a number replaced
        std::vector<size_t> numbers;
        for (size_t i = 0; i < b.size(); ++i)
          if (b[i] >= '0' && b[i] <= '9' && (i == 0 || b[i - 1] < '0' || b[i - 1] > '9')) numbers.push_back(i);
        if (numbers.empty()) break;
        size_t from = numbers[rnd.Below((unsigned)numbers.size())], to = from;
        while (to < b.size() && b[to] >= '0' && b[to] <= '9') ++to;
        static const char* const kNumbers[] = {"0",
                                               "-1",
                                               "127",
                                               "255",
                                               "65535",
                                               "65536",
                                               "2147483647",
                                               "-2147483648",
                                               "4294967295",
                                               "4294967296",
                                               "99999999999999999999"};
        const char* psz = kNumbers[rnd.Below(sizeof(kNumbers) / sizeof(kNumbers[0]))];
        b.erase(b.begin() + from, b.begin() + to);
        b.insert(b.begin() + from, psz, psz + strlen(psz));
        break;
      }
      case 2: {  // an overlong line of one separator, quote or letter
        static const char kChars[] = {'A', ',', '\t', ';', '"', '=', '[', '<', ' ', '\xFF'};
        const size_t in = at + rnd.Below((unsigned)(end - at + 1));
        b.insert(b.begin() + in, Times(b, 1, 1000 + rnd.Below(30000)), (BYTE)kChars[rnd.Below(sizeof(kChars))]);
        break;
      }
      case 3:  // a line dropped
        b.erase(b.begin() + at, b.begin() + end);
        break;
      default:
        MutateBinary(b, rnd);
        break;
    }
  }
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

std::string TempDir() {
  static bool s_bFresh = false;
  std::string dir = TempDirOf(::GetCurrentProcessId());
  // A folder of this name left by an earlier process of the same id (one
  // that crashed) goes first: seeds are made in an empty folder.
  if (!s_bFresh) RemoveTempDir(dir);
  s_bFresh = true;
  ::CreateDirectoryA(dir.c_str(), NULL);
  return dir;
}

// Removes the files of a work folder (and of its folders) and the folder.
void RemoveTempDir(const std::string& dir) {
  WIN32_FIND_DATAA fd;
  HANDLE h = ::FindFirstFileA((dir + "*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        ::DeleteFileA((dir + fd.cFileName).c_str());
      else if (strcmp(fd.cFileName, ".") != 0 && strcmp(fd.cFileName, "..") != 0)
        RemoveTempDir(dir + fd.cFileName + "\\");
    } while (::FindNextFileA(h, &fd));
    ::FindClose(h);
  }
  ::RemoveDirectoryA(dir.c_str());
}

BOOL Explaining() { return g_bExplain; }

char CompareSaves(const char* pszWhat, const Bytes& a, const Bytes& b) {
  if (a == b) return kLoaded;
  if (g_bExplain) {
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    fprintf(stderr, "%s of %u and %u bytes differ from offset %u:\n", pszWhat, (unsigned)a.size(), (unsigned)b.size(),
            (unsigned)at);
    for (const Bytes* p : {&a, &b}) {
      for (size_t i = at > 16 ? at - 16 : 0; i < p->size() && i < at + 32; ++i) fprintf(stderr, "%02X ", (*p)[i]);
      fprintf(stderr, "\n");
    }
  }
  return kChanged;
}

namespace {

// ---------------------------------------------------------------------------
// The child: loads inputs from..to, reports each on stdout.

// A fault in a child ends it at once with the exception's code, for the
// parent to report (no debugger, no dialog).
LONG WINAPI EndOnFault(EXCEPTION_POINTERS* p) {
  ::TerminateProcess(::GetCurrentProcess(), p->ExceptionRecord->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

const long long kSeedInputs = 2000000000LL;

CRandom InputRandom(unsigned long long nSeed, long long i) {
  return CRandom(nSeed * 1000003ull + (unsigned long long)i);
}

int RunChild(CMutationReaders& readers, unsigned long long nSeed, long long from, long long to, long long nCrashAt,
             long long nStallAt) {
  const std::string dir = TempDir();
  if (!readers.MakeSeeds(dir)) {
    printf("S\n");
    fflush(stdout);
    return 3;
  }
  printf("R\n");
  fflush(stdout);
  const int nKinds = readers.KindCount();
  for (long long i = from; i < to; ++i) {
    printf("%lld ", i);
    fflush(stdout);
    const DWORD dwInput = ::GetTickCount();
    if (i == nCrashAt) *(volatile int*)(INT_PTR)8 = 1;
    if (i == nStallAt) ::Sleep(INFINITE);
    const int nKind = (int)(i % nKinds);
    CRandom rnd = InputRandom(nSeed, i);
    const std::string path = dir + readers.InputName(nKind);
    // Inputs from kSeedInputs on are the seeds themselves (the self-check).
    char c = readers.WriteInput(nKind, rnd, path, i < kSeedInputs) ? readers.Load(nKind, dir, path) : kRefused;
    ::DeleteFileA(path.c_str());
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
  char what;  // 'X' crash, 'Y' crash only after earlier inputs, 'T' stall, 'C' changed on a round trip
  DWORD dwCode;
  long long nFirst;  // for 'Y': the first input of the child that crashed
};

struct CKindFigures {
  long long nDone = 0, nLoaded = 0, nRefused = 0;
};

struct CRunFigures {
  long long nDone = 0, nLoaded = 0, nRefused = 0, nChildren = 0;
  std::vector<CKindFigures> kinds;
  double seconds = 0;
  std::vector<CFinding> findings;
};

// Runs inputs from..to-1 (or until the budget is spent) and collects what
// went wrong. A child handles inputs until one of them crashes or stalls;
// the next child starts after that input.
BOOL Run(int nKinds, unsigned long long nSeed, long long from, long long to, double budget, DWORD dwLimit,
         long long nCrashAt, long long nStallAt, CRunFigures* pFig) {
  pFig->kinds.assign(nKinds, CKindFigures());
  LARGE_INTEGER freq, t0, t;
  ::QueryPerformanceFrequency(&freq);
  ::QueryPerformanceCounter(&t0);
  auto elapsed = [&]() {
    ::QueryPerformanceCounter(&t);
    return (double)(t.QuadPart - t0.QuadPart) / (double)freq.QuadPart;
  };
  auto counted = [&](long long n, char c) {
    CKindFigures& k = pFig->kinds[(size_t)(n % nKinds)];
    ++pFig->nDone;
    ++k.nDone;
    if (c == kLoaded) ++pFig->nLoaded, ++k.nLoaded;
    if (c == kRefused) ++pFig->nRefused, ++k.nRefused;
  };
  long long next = from, nRetried = -1;
  double nextReport = 300;
  while (next < to && elapsed() < budget) {
    CChild child;
    const long long nFirstOfChild = next;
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
          const char c = line.empty() ? '?' : line.back();
          const long long n = atoll(line.c_str());
          counted(n, c);
          if (c == kChanged) pFig->findings.push_back(CFinding{n, 'C', 0});
          next = n + 1;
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
          // The input once more, alone in a fresh child: a crash that comes
          // only after earlier inputs of the same child (damage they left)
          // is told apart, with the inputs to replay.
          CRunFigures alone;
          BOOL bAlone = nFirstOfChild == nCurrent;
          if (!bAlone && Run(nKinds, nSeed, nCurrent, nCurrent + 1, budget, dwLimit, nCrashAt, nStallAt, &alone))
            for (const CFinding& f : alone.findings) bAlone |= f.what == 'X';
          pFig->findings.push_back(CFinding{nCurrent, (char)(bAlone ? 'X' : 'Y'), dwCode, nFirstOfChild});
          counted(nCurrent, 'X');
          next = nCurrent + 1;
        } else if (dwCode != 0) {
          // Failed between inputs (in the clean-up after the last one).
          pFig->findings.push_back(CFinding{next - 1, 'Y', dwCode, nFirstOfChild});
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
          pFig->findings.push_back(CFinding{nCurrent, 'T', 0, nCurrent});
          counted(nCurrent, 'T');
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
      // A long run says how far it is every five minutes.
      if (budget > 600 && elapsed() >= nextReport) {
        printf("... %lld inputs after %.0f s, %u findings\n", pFig->nDone, elapsed(), (unsigned)pFig->findings.size());
        fflush(stdout);
        nextReport += 300;
      }
      ::Sleep(10);
    }
  }
  pFig->seconds = elapsed();
  return TRUE;
}

int Usage(const char* pszProgram, CMutationReaders& readers) {
  std::string kinds;
  for (int k = 0; k < readers.KindCount(); ++k) kinds += std::string(k ? "|" : "") + readers.KindName(k);
  printf(
      "usage: %s [--seed N] [--count N] [--budget SECONDS] [--limit MS]\n"
      "       [--changes-listed] [--write INDEX FILE]\n"
      "       %s --file %s FILE\n",
      pszProgram, pszProgram, kinds.c_str());
  return 2;
}

}  // namespace

int RunMutationDriver(int argc, char** argv, const char* pszProgram, CMutationReaders& readers) {
  const int nKinds = readers.KindCount();
  if (argc == 8 && strcmp(argv[7], "--explain") == 0) {
    g_bExplain = TRUE;
    argc = 7;
  }
  if (argc == 7 && strcmp(argv[1], "--child") == 0) {
    // Crashes and stalls go to the parent, not to a dialog.
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    ::SetUnhandledExceptionFilter(EndOnFault);
    return RunChild(readers, strtoull(argv[2], NULL, 10), atoll(argv[3]), atoll(argv[4]), atoll(argv[5]),
                    atoll(argv[6]));
  }
  if (argc == 4 && strcmp(argv[1], "--file") == 0) {
    // One file of the given kind through its reader, with the reasons.
    g_bExplain = TRUE;
    int nKind = -1;
    for (int k = 0; k < nKinds; ++k)
      if (strcmp(argv[2], readers.KindName(k)) == 0) nKind = k;
    if (nKind < 0) return Usage(pszProgram, readers);
    const std::string dir = TempDir();
    if (!readers.MakeSeeds(dir)) return 1;
    const std::string path = dir + readers.InputName(nKind);
    LARGE_INTEGER freq, t0, t1;
    ::QueryPerformanceFrequency(&freq);
    ::QueryPerformanceCounter(&t0);
    const char c = WriteAll(path, ReadAll(argv[3])) ? readers.Load(nKind, dir, path) : kRefused;
    ::QueryPerformanceCounter(&t1);
    RemoveTempDir(dir);
    // The time the input took, as the run's limit counts it (seeds not included).
    fprintf(stderr, "%.0f ms\n", (double)(t1.QuadPart - t0.QuadPart) * 1000.0 / (double)freq.QuadPart);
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
      const std::string dir = TempDir();
      const long long n = atoll(argv[i + 1]);
      const int nKind = (int)(n % nKinds);
      CRandom rnd = InputRandom(nSeed, n);
      const BOOL bOk = readers.MakeSeeds(dir) && readers.WriteInput(nKind, rnd, argv[i + 2], n < kSeedInputs);
      RemoveTempDir(dir);
      printf("input %lld (%s) %s %s\n", n, readers.KindName(nKind), bOk ? "written to" : "cannot be written to",
             argv[i + 2]);
      return bOk ? 0 : 1;
    } else
      return Usage(pszProgram, readers);
  }

  // First the driver's own check: an injected crash and an injected stall
  // on known inputs must be found, and only those.
  CRunFigures check;
  const long long kCheckFrom = 1000000000LL - 1000000000LL % nKinds, kCrash = kCheckFrom + 2, kStall = kCheckFrom + 5;
  if (!Run(nKinds, nSeed, kCheckFrom, kCheckFrom + 8, 600, dwLimit, kCrash, kStall, &check)) {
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
  // Each seed as it is (three inputs of each kind, for kinds of several
  // seeds): all load, and their round trips keep the data.
  CRunFigures seeds;
  const long long kSeedFrom = kSeedInputs + (nKinds - kSeedInputs % nKinds) % nKinds;
  if (!Run(nKinds, nSeed, kSeedFrom, kSeedFrom + 3 * nKinds, 600, dwLimit * 5, -1, -1, &seeds)) {
    printf("the driver cannot run its children\n");
    return 2;
  }
  BOOL bSeedsLoad = seeds.nLoaded == 3 * nKinds;
  for (int k = 0; k < nKinds; ++k)
    if (seeds.kinds[k].nLoaded != 3)
      printf("self-check: a seed of kind %s does not load or changes\n", readers.KindName(k));
  printf("self-check: the seeds %s\n", bSeedsLoad ? "load" : "FAIL");
  if (!bSeedsLoad) return 2;

  CRunFigures fig;
  if (!Run(nKinds, nSeed, 0, nCount, budget, dwLimit, -1, -1, &fig)) {
    printf("the driver cannot run its children\n");
    return 2;
  }
  printf("seed %llu: %lld inputs in %.1f s (%.0f a second, %lld children): %lld loaded, %lld refused\n", nSeed,
         fig.nDone, fig.seconds, fig.seconds > 0 ? fig.nDone / fig.seconds : 0.0, fig.nChildren, fig.nLoaded,
         fig.nRefused);
  for (int k = 0; k < nKinds; ++k)
    printf("  %-8s %lld inputs: %lld loaded, %lld refused\n", readers.KindName(k), fig.kinds[k].nDone,
           fig.kinds[k].nLoaded, fig.kinds[k].nRefused);
  for (const CFinding& f : fig.findings) {
    const char* pszWhat = f.what == 'X'   ? "crash"
                          : f.what == 'Y' ? "crash after earlier inputs of its child"
                          : f.what == 'T' ? "stall"
                                          : "round trip changes the data";
    printf("input %lld (%s): %s", f.nInput, readers.KindName((int)(f.nInput % nKinds)), pszWhat);
    if (f.what == 'X' || f.what == 'Y') printf(" (exit code 0x%08lX)", f.dwCode);
    if (f.what == 'Y') printf(" (the child started at input %lld)", f.nFirst);
    printf("\n");
  }
  size_t nFailing = 0;
  for (const CFinding& f : fig.findings) nFailing += f.what != 'C' || !bChangesListed;
  printf("%s\n", fig.findings.empty() ? "clean" : nFailing == 0 ? "no crash or stall; round trips listed" : "FINDINGS");
  return nFailing == 0 ? 0 : 1;
}

}  // namespace mutation
