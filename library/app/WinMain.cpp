// The label library program: its one application object and entry point.
#include "library/app/ContMgrApp.h"
#include "platform/framework/include/afxmain.h"

CContMgrApp theApp;
