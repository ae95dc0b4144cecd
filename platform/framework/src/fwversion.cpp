/*
 * Exports one C-linkage function that returns the constant version value 0x0100.
 */
#include "platform/framework/include/fwdefs.h"

extern "C" FW_API DWORD AfxGetFrameworkVersion() { return 0x0100; }
