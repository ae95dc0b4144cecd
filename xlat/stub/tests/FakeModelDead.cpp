// Stand-in model module without Initialize: the dispatcher keeps it loaded
// and forwards to the one export it has.
#include <windows.h>

extern "C" int WINAPI TcGetLastError(void) { return 77; }
