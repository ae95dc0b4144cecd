// The add-ins' colour-mapping bitmap loader: a 4- or 8-bit picture of a
// module with chosen colour-table entries replaced, drawn into a bitmap
// compatible with the screen.
#pragma once

#include <windows.h>

// Loads bitmap nId of hModule with every colour-table entry that equals
// pSource[k] replaced by pReplace[k] (0x00RRGGBB, the table's order; the
// first matching pair wins). With bKeepMonochrome a picture of one plane and
// one bit per pixel is loaded unchanged. The caller owns the bitmap; null
// when the picture is missing or damaged.
HBITMAP LoadMappedModuleBitmap(HMODULE hModule, UINT nId, const DWORD* pSource, const DWORD* pReplace, int nPairs,
                               bool bKeepMonochrome);

// A system colour (0x00BBGGRR) in colour-table order (0x00RRGGBB).
inline DWORD SysColorToTableOrder(DWORD c) { return (c & 0x0000FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu); }
