// The button picture library's exports.
#pragma once

#include <windows.h>

#define IDB_PLUGICONS_BUTTON 101
#define IDB_PLUGICONS_LARGE 100
#define IDI_PLUGICONS 110

// Loads a 4- or 8-bit picture of the library with every colour-table entry
// that equals pSource[i] replaced by pReplace[i] (0x00RRGGBB, the table's
// order), drawn into a bitmap compatible with the screen. The caller owns
// the bitmap.
extern "C" HBITMAP WINAPI LoadMappedBitmap(UINT nId, const DWORD* pSource, const DWORD* pReplace, int nPairs);
// The add-in button's picture with its light grey background in the menu
// colour.
extern "C" HBITMAP WINAPI LoadBtnBitmap();
