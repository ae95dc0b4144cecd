// Geometry, integer-list, profile, registry, text-conversion, scroll-bar and
// version helpers shared by the whole editor. Rectangles are in whatever unit
// the caller uses (usually 1/720 inch).
#pragma once

#include "platform/framework/include/framework.h"

// Rectangles and points.
void ScaleRectExtent(RECT* pDest, const RECT* pSrc, POINT ptNum, POINT ptDen);
void CenterRectOn(const RECT* pRef, RECT* pRect);
void RotatePoints(const RECT* pRef, POINT* pPoints, int nCount, int nAngle);
void MapRectBetween(const RECT* pTarget, const RECT* pSource, RECT* pRect);
void FitRectAspect(const RECT* pArea, const RECT* pShape, RECT* pResult, BOOL bCover);
int MakeRectSquare(RECT* pRect);
void KeepRectInside(const RECT* pBounds, RECT* pRect);
void UnionRectNotNull(RECT* pResult, const RECT* pFirst, const RECT* pSecond);
BOOL DrawBitmapState(HDC hDC, int x, int y, int cx, int cy, HBITMAP hBitmap, UINT nFlags, HBRUSH hBrush);

// Integer lists and profile values.
LPCSTR ParseIntList(LPCSTR pszText, int* pValues, int nSkip, int nCount);
BOOL GetProfileRect(LPCSTR pszSection, LPCSTR pszValue, int* pOut);
BOOL WriteProfileRect(LPCSTR pszSection, LPCSTR pszValue, const RECT* pRect);
COLORREF GetProfileColor(LPCSTR pszSection, LPCSTR pszValue, COLORREF crDefault);
BOOL WriteProfileColor(LPCSTR pszSection, LPCSTR pszValue, COLORREF cr);

// Registry and profile text.
CString GetAppRegistryPath(LPCSTR pszProgramKey, LPCSTR pszSection);
HKEY RegOpenKeyAccess(HKEY hRoot, LPCSTR pszSubKey, REGSAM access);
CString RegReadString(HKEY hRoot, LPCSTR pszSubKey, LPCSTR pszValue, LPCSTR pszDefault);
BOOL RegWriteString(HKEY hRoot, LPCSTR pszSubKey, LPCSTR pszValue, LPCSTR pszText);
CString GetPrivateProfileText(LPCSTR pszSection, LPCSTR pszValue, LPCSTR pszDefault);
BOOL WritePrivateProfileText(LPCSTR pszSection, LPCSTR pszValue, LPCSTR pszText);
CString GetProfileStringEx(LPCSTR pszSection, LPCSTR pszValue, LPCSTR pszDefault);

// Conversion between UTF-16 and 8-bit text in the configured code page.
LPSTR WideToAnsi(LPCWSTR pszWide, int nCount);
BSTR AnsiToWide(LPCSTR pszAnsi);

// Scroll bars.
int HandleScrollBar(HWND hWnd, int nBar, int nCode, int nThumb, HWND hText, int nLine, int nPage);

// Main-window marker.
void MarkMainWindow();
void UnmarkMainWindow();
HWND FindEditorWindow();

// Versions.
DWORD GetDllVersion(LPCSTR pszLibrary);
DWORD GetShellVersion();
CString GetFileVersionString();
