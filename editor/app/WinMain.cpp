// The label editor's program: its one application object and entry point.
#include "editor/app/EditorApp.h"
#include "platform/framework/include/afxmain.h"

CEditorApp theApp;
