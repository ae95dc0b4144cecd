// AfxMessageBox and the seam that lets tests and headless runs answer it.
#pragma once

#include "platform/framework/include/fwdefs.h"

// Shows a message box owned by the main window; returns the button chosen
// (IDOK, IDYES, ...). nIDHelp is the help context of the message.
FW_API int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// Same with the text loaded from the string table of AfxGetResourceHandle();
// nIDHelp (UINT)-1 means "use nIDPrompt as help context".
FW_API int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);

// Hook that answers every message box instead of showing it: receives the
// text, the MB_ flags and the string id (0 when shown by text) and returns
// the answer. Installing a hook returns the previous one (and its context
// through ppPrevCtx); pass NULL to remove it.
// Without a hook, when the environment variable WX_MSGBOX_AUTO holds an
// answer (e.g. 1 = IDOK, 6 = IDYES), that answer is given at once and the
// text goes to stderr, so headless runs never block.
typedef int (*AFX_MSGBOX_HOOK)(LPCTSTR lpszText, UINT nType, UINT nIDPrompt, void* pCtx);
FW_API AFX_MSGBOX_HOOK AFXAPI AfxSetMessageBoxHook(AFX_MSGBOX_HOOK pfnHook, void* pCtx, void** ppPrevCtx = NULL);

// The windowing layer supplies the owner window and the caption (the
// application's title) of message boxes. Each setter returns the previous.
typedef HWND (*AFX_MSGBOX_OWNER_PROC)();
typedef LPCTSTR (*AFX_MSGBOX_CAPTION_PROC)();
FW_API AFX_MSGBOX_OWNER_PROC AFXAPI AfxSetMessageBoxOwnerProc(AFX_MSGBOX_OWNER_PROC pfn);
FW_API AFX_MSGBOX_CAPTION_PROC AFXAPI AfxSetMessageBoxCaptionProc(AFX_MSGBOX_CAPTION_PROC pfn);
