/*
 * Makes an edit control work in the code page set in the application settings, and behaves as a
 * plain edit control while that setting is 0. The window procedure catches finished input-method
 * text and pasted Unicode text, converts both with WideToAnsi and puts the result in place of the
 * selection. Input-method text travels as a heap buffer in a posted message, and whoever handles
 * that message frees it. The control also owns the font made for the code page, which lives until
 * it is replaced or the window goes.
 */
#include "editor/ui/AutoFontEdit.h"

#include <stdlib.h>
#include <string.h>

#include <vector>

#include <imm.h>

#include "editor/ui/AppSettings.h"
#include "editor/ui/ProfileUtil.h"
#include "platform/common/ProcAddress.h"

namespace {

// Looked up anew at each use, so a changed setting takes effect with the next message. Without a
// registered record it is 0.
int ConfiguredCodePage() {
  CAppSettings* p = GetAppSettings();
  return p ? p->CodePage : 0;
}

typedef HANDLE(WINAPI* PFN_IMMGETCONTEXT)(HWND);
typedef LONG(WINAPI* PFN_IMMGETCOMPSTRW)(HANDLE, DWORD, LPVOID, DWORD);
typedef BOOL(WINAPI* PFN_IMMRELEASECONTEXT)(HWND, HANDLE);

}  // namespace

CAutoFontEdit::CAutoFontEdit() : m_hFont(NULL) {}

CAutoFontEdit::~CAutoFontEdit() {
  if (m_hFont) ::DeleteObject(m_hFont);
}

void CAutoFontEdit::ApplyCodePageFont() {
  int nCodePage = ConfiguredCodePage();
  HWND hWnd = GetSafeHwnd();
  if (!nCodePage || !hWnd) return;
  LOGFONTA lf = {};
  HFONT hCur = (HFONT)::SendMessageA(hWnd, WM_GETFONT, 0, 0);
  // With no font set on the control, or one that cannot be read, a description is built from the
  // height of the client area.
  if (!hCur || !::GetObjectA(hCur, sizeof(lf), &lf)) {
    memset(&lf, 0, sizeof(lf));
    RECT rc;
    ::GetClientRect(hWnd, &rc);
    lf.lfHeight = rc.bottom - rc.top;
    lf.lfWeight = FW_NORMAL;
  }
  // The character set of the code page; the font mapper then picks a face
  // that carries it.
  CHARSETINFO csi = {};
  // With TCI_SRCCODEPAGE the first argument is the code page number itself, passed in the
  // pointer's place.
  if (::TranslateCharsetInfo((DWORD*)(UINT_PTR)nCodePage, &csi, TCI_SRCCODEPAGE)) {
    lf.lfCharSet = (BYTE)csi.ciCharset;
    // An empty face name leaves the choice to the character set; the old face might not contain
    // it.
    if (lf.lfCharSet != ANSI_CHARSET) lf.lfFaceName[0] = 0;
  }
  HFONT hNew = ::CreateFontIndirectA(&lf);
  if (!hNew) return;
  ::SendMessageA(hWnd, WM_SETFONT, (WPARAM)hNew, TRUE);
  // The previous font is deleted only after the control has been given the new one, so the control
  // never draws with a deleted font.
  if (m_hFont) ::DeleteObject(m_hFont);
  m_hFont = hNew;
}

void CAutoFontEdit::InsertCompositionResult() {
  HMODULE hImm = ::LoadLibraryA("IMM32.DLL");
  if (!hImm) return;
  PFN_IMMGETCONTEXT pGet = GetProcAs<PFN_IMMGETCONTEXT>(hImm, "ImmGetContext");
  PFN_IMMGETCOMPSTRW pStr = GetProcAs<PFN_IMMGETCOMPSTRW>(hImm, "ImmGetCompositionStringW");
  PFN_IMMRELEASECONTEXT pRel = GetProcAs<PFN_IMMRELEASECONTEXT>(hImm, "ImmReleaseContext");
  if (pGet && pStr && pRel) {
    HANDLE hImc = pGet(m_hWnd);
    if (hImc) {
      // The first call only asks for the size, in bytes. Three UTF-16 units give cb = 6 and a
      // buffer of 4, the last one being the terminating zero.
      LONG cb = pStr(hImc, GCS_RESULTSTR, NULL, 0);
      if (cb > 0) {
        std::vector<WCHAR> text((size_t)cb / sizeof(WCHAR) + 1, 0);
        pStr(hImc, GCS_RESULTSTR, text.data(), (DWORD)cb);
        LPSTR p = WideToAnsi(text.data(), cb / (LONG)sizeof(WCHAR));
        // A successful post hands the buffer to the WM_AUTOFONT_INSERT handler; if the post fails
        // it must be freed here.
        if (p && !::PostMessageA(m_hWnd, WM_AUTOFONT_INSERT, (WPARAM)p, 0)) free(p);
      }
      pRel(m_hWnd, hImc);
    }
  }
  ::FreeLibrary(hImm);
}

LRESULT CAutoFontEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    if (m_hFont) {
      ::DeleteObject(m_hFont);
      m_hFont = NULL;
    }
    LRESULT lResult = CEdit::WindowProc(message, wParam, lParam);
    // Unsubclassing waits until the base class has handled WM_DESTROY, since it detaches this
    // object from the window.
    UnsubclassWindow();
    return lResult;
  }
  if (ConfiguredCodePage() == 0) return CEdit::WindowProc(message, wParam, lParam);
  switch (message) {
    case WM_IME_COMPOSITION:
      // The message still goes on to the base class, so the input method's normal processing
      // continues. The text itself arrives later, through the posted message.
      if (lParam & GCS_RESULTSTR) InsertCompositionResult();
      break;
    case WM_IME_CHAR:
      // The composition result arrives above in the configured code page;
      // the system code page's characters must not be inserted as well.
      return 0;
    case WM_AUTOFONT_INSERT: {
      LPSTR p = (LPSTR)wParam;
      if (p) {
        ::SendMessageA(m_hWnd, EM_REPLACESEL, TRUE, (LPARAM)p);
        free(p);
      }
      return 0;
    }
    case WM_PASTE:
      if (::IsClipboardFormatAvailable(CF_UNICODETEXT) && ::OpenClipboard(m_hWnd)) {
        HANDLE h = ::GetClipboardData(CF_UNICODETEXT);
        LPCWSTR pw = h ? (LPCWSTR)::GlobalLock(h) : NULL;
        if (pw) {
          // Never read past the clipboard block when its text lacks an end.
          SIZE_T cch = ::GlobalSize(h) / sizeof(WCHAR);
          SIZE_T n = 0;
          while (n < cch && pw[n]) n++;
          LPSTR p = WideToAnsi(pw, (int)n);
          ::GlobalUnlock(h);
          ::CloseClipboard();
          if (p) {
            ::SendMessageA(m_hWnd, EM_REPLACESEL, FALSE, (LPARAM)p);
            free(p);
          }
          // The paste counts as handled even when the conversion gave nothing. Without Unicode
          // text, or when the clipboard cannot be opened, the edit control's own paste runs
          // instead.
          return TRUE;
        }
        ::CloseClipboard();
      }
      break;
  }
  return CEdit::WindowProc(message, wParam, lParam);
}
