// Stand-in model module for the dispatcher tests: every export answers with a
// value made from its arguments and records the call for FakeLastCall;
// FakeInitializeCount tells how often this instance was initialised since it
// was loaded.
#include <windows.h>

#include <cstdio>

namespace {
char g_lastCall[1024];
int g_initializeCount;

int Record(const char* fn, LPCSTR a, LPCSTR b, int result) {
  snprintf(g_lastCall, sizeof(g_lastCall), "%s|%s|%s", fn, a ? a : "(null)", b ? b : "(null)");
  return result;
}
}  // namespace

extern "C" {

const char* WINAPI FakeLastCall(void) { return g_lastCall; }
int WINAPI FakeInitializeCount(void) { return g_initializeCount; }

int WINAPI Initialize(LPCSTR code) {
  ++g_initializeCount;
  return Record("Initialize", code, nullptr, 7);
}
int WINAPI TcGetLastError(void) { return 1234; }

int WINAPI GetKeyInfo(UINT index, UINT kind, LPSTR name, UINT* count) {
  if (count) *count = index + kind;
  if (name) sprintf(name, "k%u-%x", index, kind);
  return 40 + (int)index;
}

int WINAPI QueryInfo(int what, int arg, int reserved) { return what * 10000 + arg * 10 + reserved; }

int WINAPI CnvPafToPd3(LPCSTR s, LPCSTR o) { return Record("CnvPafToPd3", s, o, 51); }
int WINAPI CnvCsvToPd3(LPCSTR s, LPCSTR o) { return Record("CnvCsvToPd3", s, o, 52); }
int WINAPI CnvBmpToPd3(LPCSTR s, LPCSTR o) { return Record("CnvBmpToPd3", s, o, 53); }
int WINAPI CnvPmtToPd3(LPCSTR s, LPCSTR o) { return Record("CnvPmtToPd3", s, o, 54); }
int WINAPI CnvPd3ToPmt(LPCSTR s, LPCSTR o) { return Record("CnvPd3ToPmt", s, o, 55); }
}
