/*
 * Shows message boxes for the framework, with ways to replace or skip the real one. Both
 * AfxMessageBox overloads end in ShowMessage, which tries the installed hook, then the
 * WX_MSGBOX_AUTO answer, and only then MessageBoxA. The setters change process-wide globals
 * without a lock and return the previous value so a caller can restore it.
 */
#include "platform/framework/include/afxmsgbox.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "platform/framework/include/afxstate.h"

namespace {

AFX_MSGBOX_HOOK g_pfnHook = NULL;
void* g_pHookCtx = NULL;
AFX_MSGBOX_OWNER_PROC g_pfnOwner = NULL;
AFX_MSGBOX_CAPTION_PROC g_pfnCaption = NULL;

// Answer given by WX_MSGBOX_AUTO, or 0 when it is not set.
int AutoAnswer() {
  char szValue[32];
  DWORD n = ::GetEnvironmentVariableA("WX_MSGBOX_AUTO", szValue, sizeof(szValue));
  // The call returns 0 for an unset variable and the needed size for one that does not fit, so
  // both count as not set.
  if (n == 0 || n >= sizeof(szValue)) return 0;
  int nAnswer = atoi(szValue);
  // A value of 6 answers 6; 0 or text that is not a number answers IDOK.
  return nAnswer > 0 ? nAnswer : IDOK;
}

std::string DefaultCaption() {
  char szPath[MAX_PATH];
  DWORD n = ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return std::string();
  std::string s(szPath, n);
  // The folder goes first, so a dot in a folder name cannot be taken for the extension:
  // C:\v1.2\edit.exe becomes edit.exe, then edit.
  size_t slash = s.find_last_of("\\/");
  if (slash != std::string::npos) s.erase(0, slash + 1);
  size_t dot = s.rfind('.');
  if (dot != std::string::npos) s.erase(dot);
  return s;
}

// nIDPrompt is 0 when the text was passed directly; the hook and the stderr line receive it as is.
int ShowMessage(LPCTSTR lpszText, UINT nType, UINT nIDPrompt) {
  if (lpszText == NULL) lpszText = "";
  if (g_pfnHook != NULL) return g_pfnHook(lpszText, nType, nIDPrompt, g_pHookCtx);
  int nAnswer = AutoAnswer();
  if (nAnswer != 0) {
    fprintf(stderr, "[message box %u] %s\n", nIDPrompt, lpszText);
    fflush(stderr);
    return nAnswer;
  }
  HWND hWndOwner = g_pfnOwner != NULL ? g_pfnOwner() : NULL;
  // Declared at this level because lpszCaption may point into it until MessageBoxA returns.
  std::string strCaption;
  LPCTSTR lpszCaption = g_pfnCaption != NULL ? g_pfnCaption() : NULL;
  if (lpszCaption == NULL) {
    strCaption = DefaultCaption();
    lpszCaption = strCaption.c_str();
  }
  // Without an icon flag the message box shows the kind of message its
  // buttons suggest, as users of the desktop expect.
  if ((nType & MB_ICONMASK) == 0) {
    switch (nType & MB_TYPEMASK) {
      case MB_OK:
      case MB_OKCANCEL:
        nType |= MB_ICONEXCLAMATION;
        break;
      case MB_YESNO:
      case MB_YESNOCANCEL:
        nType |= MB_ICONQUESTION;
        break;
      case MB_ABORTRETRYIGNORE:
      case MB_RETRYCANCEL:
        break;
    }
  }
  return ::MessageBoxA(hWndOwner, lpszText, lpszCaption, nType);
}

}  // namespace

int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT /*nIDHelp*/) { return ShowMessage(lpszText, nType, 0); }

int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType, UINT /*nIDHelp*/) {
  // LoadString truncates silently; grow until the whole text fits.
  std::string strText;
  for (int nSize = 256; nSize <= 65536; nSize *= 4) {
    strText.assign(nSize, '\0');
    int n = ::LoadStringA(AfxGetResourceHandle(), nIDPrompt, &strText[0], nSize);
    // A result of nSize - 1 may be a cut text, so the loop retries with a larger buffer. A
    // 300-character string returns 255 at size 256, then 300 at size 1024. A missing resource
    // returns 0 and shows empty text.
    if (n < nSize - 1) {
      strText.resize(n > 0 ? n : 0);
      break;
    }
  }
  return ShowMessage(strText.c_str(), nType, nIDPrompt);
}

AFX_MSGBOX_HOOK AFXAPI AfxSetMessageBoxHook(AFX_MSGBOX_HOOK pfnHook, void* pCtx, void** ppPrevCtx) {
  AFX_MSGBOX_HOOK pfnPrev = g_pfnHook;
  // Must run before g_pHookCtx is overwritten. Hook and context belong together, so restoring a
  // hook means passing both back.
  if (ppPrevCtx != NULL) *ppPrevCtx = g_pHookCtx;
  g_pfnHook = pfnHook;
  g_pHookCtx = pCtx;
  return pfnPrev;
}

AFX_MSGBOX_OWNER_PROC AFXAPI AfxSetMessageBoxOwnerProc(AFX_MSGBOX_OWNER_PROC pfn) {
  AFX_MSGBOX_OWNER_PROC pfnPrev = g_pfnOwner;
  g_pfnOwner = pfn;
  return pfnPrev;
}

AFX_MSGBOX_CAPTION_PROC AFXAPI AfxSetMessageBoxCaptionProc(AFX_MSGBOX_CAPTION_PROC pfn) {
  AFX_MSGBOX_CAPTION_PROC pfnPrev = g_pfnCaption;
  g_pfnCaption = pfn;
  return pfnPrev;
}
