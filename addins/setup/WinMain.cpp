// PlugSet: adds the add-ins to Word, Excel and Outlook or removes them, and
// stores what their buttons do.
#include "addins/setup/SetupApp.h"
#include "platform/framework/include/afxmain.h"

CSetupApp theApp;
