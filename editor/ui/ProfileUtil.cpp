/*
 * Collects stateless helpers for rectangle arithmetic, comma-separated settings, registry or ini
 * text, code-page conversion, scroll bars, the main-window mark and version numbers. Setting
 * readers and writers choose their store from the application object: the registry when it has a
 * registry key, otherwise its profile file. Rectangles and colours pass through ParseIntList on
 * reading, so missing numbers become 0. The mark is a window property, which lets one editor
 * process find another. Only the shell version is kept between calls.
 */
#include "editor/ui/ProfileUtil.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "editor/ui/AppSettings.h"
#include "platform/common/ProcAddress.h"
#include "platform/wxres42/resource.h"

// ---------------------------------------------------------------------------
// Rectangles and points

void ScaleRectExtent(RECT* pDest, const RECT* pSrc, POINT ptNum, POINT ptDen) {
  // Scaling the far edge rather than the width keeps neighbouring rectangles
  // adjacent after rounding.
  int left = pSrc->left, top = pSrc->top;
  // Everything is read from pSrc before pDest is written, so both may be the same rectangle. At a
  // scale of 1/3, the spans 0 to 4 and 4 to 8 become 0 to 1 and 1 to 3: the shared edge stays
  // shared.
  int width = pSrc->right - pSrc->left, height = pSrc->bottom - pSrc->top;
  int l = ::MulDiv(left, ptNum.x, ptDen.x);
  int t = ::MulDiv(top, ptNum.y, ptDen.y);
  int w = ::MulDiv(left + width, ptNum.x, ptDen.x) - l;
  int h = ::MulDiv(top + height, ptNum.y, ptDen.y) - t;
  pDest->left = l;
  pDest->top = t;
  pDest->right = l + w;
  pDest->bottom = t + h;
}

void CenterRectOn(const RECT* pRef, RECT* pRect) {
  // Only the offset between the two centres is applied, so the size stays. Centring 10 to 30 on 0
  // to 100 gives 50 - 20 = 30 and the span 40 to 60.
  int dx = (pRef->left + pRef->right) / 2 - (pRect->left + pRect->right) / 2;
  int dy = (pRef->top + pRef->bottom) / 2 - (pRect->top + pRect->bottom) / 2;
  ::OffsetRect(pRect, dx, dy);
}

void RotatePoints(const RECT* pRef, POINT* pPoints, int nCount, int nAngle) {
  // The centre is kept as a double because an odd edge sum puts it on a half unit.
  double cx = (pRef->left + pRef->right) * 0.5;
  double cy = (pRef->top + pRef->bottom) * 0.5;
  for (int i = 0; i < nCount; i++) {
    double x = pPoints[i].x, y = pPoints[i].y;
    double nx, ny;
    // With y growing downwards this is a clockwise quarter turn: around the centre (5,5) the point
    // (8,5) goes to (5,8).
    if (nAngle == 90 || nAngle == -270) {
      nx = cx - (y - cy);
      ny = cy + (x - cx);
    } else if (nAngle == 180 || nAngle == -180) {
      nx = cx - (x - cx);
      ny = cy - (y - cy);
    } else if (nAngle == 270 || nAngle == -90) {
      nx = cx + (y - cy);
      ny = cy - (x - cx);
    } else {
      // Any other angle, 0 included, leaves at the first point, so the whole array stays
      // unchanged.
      return;
    }
    // The cast drops a remaining half unit towards zero instead of rounding it.
    pPoints[i].x = (LONG)nx;
    pPoints[i].y = (LONG)ny;
  }
}

// Carries pRect from the coordinates of pSource to those of pTarget, each edge on its own. With a
// source of 0 to 100 and a target of 200 to 400, an edge at 25 lands at 200 + 50 = 250.
void MapRectBetween(const RECT* pTarget, const RECT* pSource, RECT* pRect) {
  int sw = pSource->right - pSource->left, sh = pSource->bottom - pSource->top;
  int tw = pTarget->right - pTarget->left, th = pTarget->bottom - pTarget->top;
  if (sw == 0 && sh == 0) {
    *pRect = *pTarget;
    return;
  }
  // A source without width gives no scale and would make MulDiv divide by zero, so both edges
  // collapse onto the target's middle. The height is treated likewise below.
  if (sw == 0) {
    pRect->left = pRect->right = (pTarget->left + pTarget->right) / 2;
  } else {
    pRect->left = pTarget->left + ::MulDiv(pRect->left - pSource->left, tw, sw);
    pRect->right = pTarget->left + ::MulDiv(pRect->right - pSource->left, tw, sw);
  }
  if (sh == 0) {
    pRect->top = pRect->bottom = (pTarget->top + pTarget->bottom) / 2;
  } else {
    pRect->top = pTarget->top + ::MulDiv(pRect->top - pSource->top, th, sh);
    pRect->bottom = pTarget->top + ::MulDiv(pRect->bottom - pSource->top, th, sh);
  }
}

// Sizes pShape to pArea with its proportions kept, either inside the area or, with bCover, over
// all of it. A square shape in a 100 by 50 area becomes 50 by 50, or 100 by 100 when covering.
void FitRectAspect(const RECT* pArea, const RECT* pShape, RECT* pResult, BOOL bCover) {
  int W = abs(pArea->right - pArea->left), H = abs(pArea->bottom - pArea->top);
  int w = abs(pShape->right - pShape->left), h = abs(pShape->bottom - pShape->top);
  // A shape side of 0 has no ratio to follow, so the area's own side stands in and the division is
  // avoided.
  int hForW = w ? ::MulDiv(h, W, w) : H;
  int wForH = h ? ::MulDiv(w, H, h) : W;
  int rw, rh;
  if (bCover ? (hForW >= H) : (H >= hForW)) {
    rw = W;
    rh = hForW;
  } else {
    rw = wForH;
    rh = H;
  }
  pResult->left = pArea->left;
  pResult->top = pArea->top;
  // The result starts at the area's left and top corner and grows in the area's own direction, so
  // a mirrored area gives a mirrored result.
  pResult->right = pArea->right >= pArea->left ? pArea->left + rw : pArea->left - rw;
  pResult->bottom = pArea->bottom >= pArea->top ? pArea->top + rh : pArea->top - rh;
}

// Shrinks the longer side around the centre and returns half the new side, negative when the
// rectangle runs right to left. A 10 by 6 rectangle at the origin becomes 2 to 8 by 0 to 6 and
// returns 3.
int MakeRectSquare(RECT* pRect) {
  int w = pRect->right - pRect->left, h = pRect->bottom - pRect->top;
  // Halving first makes the side even: a shorter side of 7 ends as 6.
  int half = (abs(w) < abs(h) ? abs(w) : abs(h)) / 2;
  int cx = (pRect->left + pRect->right) / 2, cy = (pRect->top + pRect->bottom) / 2;
  int hx = w < 0 ? -half : half, hy = h < 0 ? -half : half;
  pRect->left = cx - hx;
  pRect->right = cx + hx;
  pRect->top = cy - hy;
  pRect->bottom = cy + hy;
  return w < 0 ? -half : half;
}

// Moves the rectangle without resizing it, so it can end up wholly inside only if it is no larger
// than the bounds.
void KeepRectInside(const RECT* pBounds, RECT* pRect) {
  if (pRect->left < pBounds->left)
    ::OffsetRect(pRect, pBounds->left - pRect->left, 0);
  else if (pRect->right > pBounds->right)
    ::OffsetRect(pRect, pBounds->right - pRect->right, 0);
  if (pRect->top < pBounds->top)
    ::OffsetRect(pRect, 0, pBounds->top - pRect->top);
  else if (pRect->bottom > pBounds->bottom)
    ::OffsetRect(pRect, 0, pBounds->bottom - pRect->bottom);
}

static void NormalizeRect(RECT* p) {
  if (p->left > p->right) std::swap(p->left, p->right);
  if (p->top > p->bottom) std::swap(p->top, p->bottom);
}

void UnionRectNotNull(RECT* pResult, const RECT* pFirst, const RECT* pSecond) {
  // Working on copies lets pResult be either input and leaves the inputs themselves unnormalized.
  RECT a = *pFirst, b = *pSecond;
  NormalizeRect(&a);
  NormalizeRect(&b);
  // Only an all-zero first rectangle counts as "nothing yet", so a caller can gather a union
  // starting from a zeroed one. A line without width or height still counts, unlike with the
  // system's UnionRect.
  if (a.left == 0 && a.top == 0 && a.right == 0 && a.bottom == 0) {
    *pResult = b;
    return;
  }
  pResult->left = a.left < b.left ? a.left : b.left;
  pResult->top = a.top < b.top ? a.top : b.top;
  pResult->right = a.right > b.right ? a.right : b.right;
  pResult->bottom = a.bottom > b.bottom ? a.bottom : b.bottom;
}

BOOL DrawBitmapState(HDC hDC, int x, int y, int cx, int cy, HBITMAP hBitmap, UINT nFlags, HBRUSH hBrush) {
  // DST_BITMAP tells the system that the data parameter is a bitmap handle; the caller's flags add
  // the drawing state.
  return ::DrawStateA(hDC, hBrush, NULL, (LPARAM)hBitmap, 0, x, y, cx, cy, nFlags | DST_BITMAP);
}

// ---------------------------------------------------------------------------
// Integer lists and profile values

LPCSTR ParseIntList(LPCSTR pszText, int* pValues, int nSkip, int nCount) {
  // Null reads as an empty list, so the result is never null. It points behind the last comma
  // consumed or at the terminator, and a caller can continue parsing from there.
  LPCSTR p = pszText ? pszText : "";
  for (int i = 0; i < nSkip && *p; i++) {
    LPCSTR pComma = strchr(p, ',');
    p = pComma ? pComma + 1 : p + strlen(p);
  }
  int i = 0;
  for (; i < nCount && *p; i++) {
    // atoi stops at the comma, and an empty field gives 0. From "5,6,7" with nSkip 1 and nCount 3
    // the values are 6, 7 and 0.
    pValues[i] = atoi(p);
    LPCSTR pComma = strchr(p, ',');
    p = pComma ? pComma + 1 : p + strlen(p);
  }
  for (; i < nCount; i++) pValues[i] = 0;
  return p;
}

BOOL GetProfileRect(LPCSTR pszSection, LPCSTR pszValue, int* pOut) {
  CWinApp* pApp = AfxGetApp();
  if (!pApp) return FALSE;
  CString s = pApp->GetProfileString(pszSection, pszValue, "");
  if (s.IsEmpty()) return FALSE;
  // The order is left, top, right, bottom, as WriteProfileRect stores it. When the function
  // returns FALSE, pOut is untouched, so defaults set beforehand survive.
  ParseIntList(s, pOut, 0, 4);
  return TRUE;
}

BOOL WriteProfileRect(LPCSTR pszSection, LPCSTR pszValue, const RECT* pRect) {
  CWinApp* pApp = AfxGetApp();
  if (!pApp) return FALSE;
  CString s;
  s.Format("%d,%d,%d,%d", (int)pRect->left, (int)pRect->top, (int)pRect->right, (int)pRect->bottom);
  return pApp->WriteProfileString(pszSection, pszValue, s);
}

COLORREF GetProfileColor(LPCSTR pszSection, LPCSTR pszValue, COLORREF crDefault) {
  CWinApp* pApp = AfxGetApp();
  if (!pApp) return crDefault;
  CString s = pApp->GetProfileString(pszSection, pszValue, "");
  if (s.IsEmpty()) return crDefault;
  int rgb[3];
  ParseIntList(s, rgb, 0, 3);
  // Each part is masked to a byte so that it cannot spill into its neighbour. "255,128,0" gives
  // 255 + 128 * 256 = 33023, that is 0x0080FF with red in the low byte.
  return (COLORREF)((rgb[0] & 0xFF) + (rgb[1] & 0xFF) * 256 + (rgb[2] & 0xFF) * 65536);
}

BOOL WriteProfileColor(LPCSTR pszSection, LPCSTR pszValue, COLORREF cr) {
  CWinApp* pApp = AfxGetApp();
  if (!pApp) return FALSE;
  CString s;
  s.Format("%d,%d,%d", (int)GetRValue(cr), (int)GetGValue(cr), (int)GetBValue(cr));
  return pApp->WriteProfileString(pszSection, pszValue, s);
}

// ---------------------------------------------------------------------------
// Registry and profile text

CString GetAppRegistryPath(LPCSTR pszProgramKey, LPCSTR pszSection) {
  CWinApp* pApp = AfxGetApp();
  CString s;
  // An empty path means that the application does not keep its settings in the registry.
  if (!pApp || !pApp->m_pszRegistryKey || !*pApp->m_pszRegistryKey) return s;
  LPCSTR pszProgram = pszProgramKey ? pszProgramKey : (pApp->m_pszProfileName ? pApp->m_pszProfileName : "");
  s.Format("%s\\%s\\%s\\%s", "Software", pApp->m_pszRegistryKey, pszProgram, pszSection ? pszSection : "");
  return s;
}

HKEY RegOpenKeyAccess(HKEY hRoot, LPCSTR pszSubKey, REGSAM access) {
  HKEY hKey = NULL;
  DWORD dwDisp = 0;
  // This creates a missing key instead of failing, even for a reader. The caller closes the
  // returned handle.
  if (::RegCreateKeyExA(hRoot, pszSubKey, 0, NULL, REG_OPTION_NON_VOLATILE, access, NULL, &hKey, &dwDisp) !=
      ERROR_SUCCESS)
    return NULL;
  return hKey;
}

CString RegReadString(HKEY hRoot, LPCSTR pszSubKey, LPCSTR pszValue, LPCSTR pszDefault) {
  CString result(pszDefault ? pszDefault : "");
  HKEY hKey = RegOpenKeyAccess(hRoot, pszSubKey, KEY_READ);
  if (!hKey) return result;
  DWORD dwType = 0, cb = 0;
  // The first query only asks for type and size. Values of other types leave the default in place,
  // and REG_EXPAND_SZ text comes back with its variables unexpanded.
  if (::RegQueryValueExA(hKey, pszValue, NULL, &dwType, NULL, &cb) == ERROR_SUCCESS &&
      (dwType == REG_SZ || dwType == REG_EXPAND_SZ)) {
    // One extra terminator: a stored value need not carry its own.
    std::vector<char> buf(cb + 2, 0);
    // The size passed on leaves out the two spare bytes, so they stay zero and end the text.
    // Should the value grow between the queries, the second one fails and the default is returned.
    DWORD cbRead = cb;
    if (::RegQueryValueExA(hKey, pszValue, NULL, &dwType, (LPBYTE)buf.data(), &cbRead) == ERROR_SUCCESS)
      result = buf.data();
  }
  ::RegCloseKey(hKey);
  return result;
}

BOOL RegWriteString(HKEY hRoot, LPCSTR pszSubKey, LPCSTR pszValue, LPCSTR pszText) {
  HKEY hKey = RegOpenKeyAccess(hRoot, pszSubKey, KEY_READ | KEY_WRITE);
  if (!hKey) return FALSE;
  LONG rc;
  // Null text deletes the value, whereas an empty string is stored as such. The length written
  // includes the terminator.
  if (pszText)
    rc = ::RegSetValueExA(hKey, pszValue, 0, REG_SZ, (const BYTE*)pszText, (DWORD)strlen(pszText) + 1);
  else
    rc = ::RegDeleteValueA(hKey, pszValue);
  ::RegCloseKey(hKey);
  return rc == ERROR_SUCCESS;
}

// Reads the machine-wide registry branch when the application has a registry key, otherwise its
// profile file, where the buffer limits a text to 4095 characters.
CString GetPrivateProfileText(LPCSTR pszSection, LPCSTR pszValue, LPCSTR pszDefault) {
  CWinApp* pApp = AfxGetApp();
  if (pApp && pApp->m_pszRegistryKey && *pApp->m_pszRegistryKey)
    return RegReadString(HKEY_LOCAL_MACHINE, GetAppRegistryPath(NULL, pszSection), pszValue, pszDefault);
  char buf[4096] = "";
  LPCSTR pszFile = pApp && pApp->m_pszProfileName ? pApp->m_pszProfileName : "";
  ::GetPrivateProfileStringA(pszSection, pszValue, pszDefault ? pszDefault : "", buf, sizeof(buf), pszFile);
  return CString(buf);
}

BOOL WritePrivateProfileText(LPCSTR pszSection, LPCSTR pszValue, LPCSTR pszText) {
  CWinApp* pApp = AfxGetApp();
  if (pApp && pApp->m_pszRegistryKey && *pApp->m_pszRegistryKey)
    return RegWriteString(HKEY_LOCAL_MACHINE, GetAppRegistryPath(NULL, pszSection), pszValue, pszText);
  if (!pApp || !pApp->m_pszProfileName) return FALSE;
  // Null text removes the entry here too, matching RegWriteString.
  return ::WritePrivateProfileStringA(pszSection, pszValue, pszText, pApp->m_pszProfileName);
}

CString GetProfileStringEx(LPCSTR pszSection, LPCSTR pszValue, LPCSTR pszDefault) {
  if (!pszSection) pszSection = "Settings";
  CWinApp* pApp = AfxGetApp();
  CString s;
  if (pApp) s = pApp->GetProfileString(pszSection, pszValue, "");
  // An empty value counts as missing, so the application's own profile overrides the second store
  // only with real text. The default comes into play last.
  if (s.IsEmpty()) s = GetPrivateProfileText(pszSection, pszValue, pszDefault);
  return s;
}

// ---------------------------------------------------------------------------
// Conversion

static UINT ConfiguredCodePage() {
  CAppSettings* pSettings = GetAppSettings();
  // Both conversions below ask here, so text converted one way and back uses the same code page; a
  // setting of 0 means the system's ANSI page.
  return pSettings && pSettings->CodePage ? (UINT)pSettings->CodePage : CP_ACP;
}

// Returns a calloc block that the caller releases with free(). A negative nCount measures the text
// up to its terminator.
LPSTR WideToAnsi(LPCWSTR pszWide, int nCount) {
  if (!pszWide) pszWide = L"";
  if (nCount < 0) nCount = (int)wcslen(pszWide);
  // Room for four bytes per character covers every code page's longest
  // sequence; the two zero bytes end the text for byte and word readers.
  size_t cb = (size_t)nCount * 4 + 8;
  LPSTR p = (LPSTR)calloc(cb, 1);
  if (!p) return NULL;
  if (nCount > 0) {
    // The last two bytes are withheld from the converter and stay zero. Three characters, for
    // instance, get a block of 20 bytes, of which 18 may be filled.
    int n = ::WideCharToMultiByte(ConfiguredCodePage(), 0, pszWide, nCount, p, (int)cb - 2, NULL, NULL);
    if (n <= 0) p[0] = 0;
  }
  return p;
}

BSTR AnsiToWide(LPCSTR pszAnsi) {
  if (!pszAnsi) pszAnsi = "";
  UINT cp = ConfiguredCodePage();
  int n = ::MultiByteToWideChar(cp, 0, pszAnsi, -1, NULL, 0);
  if (n <= 0) return ::SysAllocString(L"");
  // The count n includes the terminator, while SysAllocStringLen adds its own to the length given.
  // "AB" gives n = 3 and a string of length 2, with room for all 3 on the second call. The caller
  // frees it with SysFreeString.
  BSTR b = ::SysAllocStringLen(NULL, (UINT)(n - 1));
  if (!b) return NULL;
  ::MultiByteToWideChar(cp, 0, pszAnsi, -1, b, n);
  return b;
}

// ---------------------------------------------------------------------------
// Scroll bars

int HandleScrollBar(HWND hWnd, int nBar, int nCode, int nThumb, HWND hText, int nLine, int nPage) {
  SCROLLINFO si = {sizeof(si), SIF_POS | SIF_RANGE};
  // The result -1 means that nothing moved, so the caller's range should not contain -1 as a
  // position.
  if (!::GetScrollInfo(hWnd, nBar, &si)) return -1;
  int nPos = si.nPos;
  switch (nCode) {
    case 0:
      nPos -= nLine;
      break;
    case 1:
      nPos += nLine;
      break;
    case 2:
      nPos -= nPage;
      break;
    case 3:
      nPos += nPage;
      break;
    case 4:
    // Both thumb codes take the position from the caller, not from the bar.
    case 5:
      nPos = nThumb;
      break;
    case 6:
      nPos = si.nMin;
      break;
    case 7:
      nPos = si.nMax;
      break;
    default:
      return -1;
  }
  // Steps may overshoot: from 95 a page of 10 gives 105, which a maximum of 100 brings back to
  // 100. If the bar was already there, nothing is redrawn.
  if (nPos < si.nMin) nPos = si.nMin;
  if (nPos > si.nMax) nPos = si.nMax;
  if (nPos == si.nPos) return -1;
  ::SetScrollPos(hWnd, nBar, nPos, TRUE);
  if (hText) {
    CString s;
    s.Format(IDS_SCROLL_POSITION, nPos, si.nMax);
    ::SetWindowTextA(hText, s);
  }
  return nPos;
}

// ---------------------------------------------------------------------------
// Main-window marker

static const char kMainWindowProp[] = "wxedit3main";

void MarkMainWindow() {
  CWnd* pMain = AfxGetMainWnd();
  // The property's value only has to be non-null, since FindEditorWindow tests for its presence.
  if (pMain && pMain->GetSafeHwnd()) ::SetPropA(pMain->GetSafeHwnd(), kMainWindowProp, (HANDLE)1);
}

void UnmarkMainWindow() {
  CWnd* pMain = AfxGetMainWnd();
  if (pMain && pMain->GetSafeHwnd()) ::RemovePropA(pMain->GetSafeHwnd(), kMainWindowProp);
}

HWND FindEditorWindow() {
  // The desktop's children are the top-level windows of all processes, so another running editor
  // is found as well as this one.
  for (HWND h = ::GetWindow(::GetDesktopWindow(), GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
    if (::GetPropA(h, kMainWindowProp)) return h;
  return NULL;
}

// ---------------------------------------------------------------------------
// Versions

DWORD GetDllVersion(LPCSTR pszLibrary) {
  struct VERSION_BLOCK {
    DWORD cbSize, dwMajor, dwMinor, dwBuild, dwPlatform;
  };
  static_assert(sizeof(VERSION_BLOCK) == 20, "version block is 20 bytes");
  typedef HRESULT(CALLBACK * PFN_GETVERSION)(VERSION_BLOCK*);
  HMODULE h = ::LoadLibraryA(pszLibrary);
  if (!h) return 0;
  DWORD dw = 0;
  PFN_GETVERSION pfn = GetProcAs<PFN_GETVERSION>(h, "DllGetVersion");
  if (pfn) {
    // The library checks the size field, so it must be set before the call.
    VERSION_BLOCK vb = {sizeof(vb)};
    if (SUCCEEDED(pfn(&vb))) dw = (vb.dwMajor << 16) | (vb.dwMinor & 0xFFFF);
  }
  ::FreeLibrary(h);
  return dw;
}

DWORD GetShellVersion() {
  // -1 stands for "not asked yet"; a failed query stores 0 and is not repeated.
  static LONG s_nVersion = -1;
  if (s_nVersion == -1) s_nVersion = (LONG)GetDllVersion("Shell32.dll");
  return (DWORD)s_nVersion;
}

CString GetFileVersionString() {
  char szPath[MAX_PATH] = "";
  ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
  DWORD dwHandle = 0;
  DWORD cb = ::GetFileVersionInfoSizeA(szPath, &dwHandle);
  if (!cb) return CString();
  std::vector<BYTE> data(cb);
  if (!::GetFileVersionInfoA(szPath, 0, cb, data.data())) return CString();
  WORD* pTrans = NULL;
  UINT cbTrans = 0;
  // At least one pair of 16-bit words, language and code page, is needed to name the string table.
  if (!::VerQueryValueA(data.data(), "\\VarFileInfo\\Translation", (void**)&pTrans, &cbTrans) || cbTrans < 4)
    return CString();
  CString sub;
  // The first pair selects the table: 0x0409 and 0x04B0 give the block name 040904b0.
  sub.Format("\\StringFileInfo\\%04x%04x\\FileVersion", (int)pTrans[0], (int)pTrans[1]);
  LPSTR pszValue = NULL;
  UINT cch = 0;
  if (!::VerQueryValueA(data.data(), sub, (void**)&pszValue, &cch) || !pszValue) return CString();
  // The pointer leads into the local data block, so the text is copied out before that block is
  // released.
  return CString(pszValue);
}
