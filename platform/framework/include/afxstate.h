// Module state of the framework: which module supplies resources.
#pragma once

#include "platform/framework/include/fwdefs.h"

// Module that LoadString, AfxMessageBox(UINT) and friends load resources from.
// Defaults to the program's executable until someone sets another.
FW_API HINSTANCE AFXAPI AfxGetResourceHandle();
FW_API void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource);
// Instance handle of the program's executable (or the value last set).
FW_API HINSTANCE AFXAPI AfxGetInstanceHandle();
FW_API void AFXAPI AfxSetInstanceHandle(HINSTANCE hInstance);
