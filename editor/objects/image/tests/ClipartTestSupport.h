// Shared pieces of the clip-art tests: picture files written on the spot,
// category indexes written by hand, a recorder of message boxes and the
// pixels of one thumbnail.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/framework/include/framework.h"

// A 24-bit bitmap file of w x h pixels in one colour, with a black
// top-left quarter.
void WriteTestBitmap(const std::string& path, int w, int h, COLORREF cr);
// A placeable metafile of a black filled rectangle on a w x h box.
void WriteTestMetafile(const std::string& path, int w, int h);
// A category index as the file format describes it, without the XML
// component: title, type (typed i4), order (typed int), thumbnail path and
// the entries in order. Texts are in the ANSI code page and written as
// Latin-1 with the declaration saying so.
void WriteTestIndex(const std::string& path, const char* pszTitle, int nType, int nOrder, const char* pszThumbnail,
                    const std::vector<std::string>& entries);

// The FilePath names of a category index in order; empty when it does not
// open.
std::vector<std::string> IndexEntries(const std::string& index);

// Answers every message box with IDOK (or the answer given) for its
// lifetime and keeps the string ids and texts shown.
class CMessageRecorder {
 public:
  explicit CMessageRecorder(int nAnswer = IDOK);
  ~CMessageRecorder();
  std::vector<UINT> ids;
  std::vector<std::string> texts;
  int answer;

 private:
  static int Hook(LPCTSTR lpszText, UINT nType, UINT nIDPrompt, void* pCtx);
  AFX_MSGBOX_HOOK m_pfnOld;
  void* m_pOldCtx;
};

// What the function draws into a cx x cy 32-bit DIB (MM_TEXT, one pixel per
// unit) first filled with crFill, top row first, as 0x00RRGGBB.
std::vector<DWORD> RenderPixels(int cx, int cy, COLORREF crFill, const std::function<void(CDC*)>& draw);
// The number of pixels of that colour.
int CountColour(const std::vector<DWORD>& pixels, COLORREF cr);

// The pixels of image i of the list drawn on white into a 64 x 64 DIB, top
// row first, as 0x00RRGGBB.
std::vector<DWORD> ThumbnailPixels(HIMAGELIST hList, int i);

// A new empty folder for one test, under the temporary folder.
std::string NewClipartFolder(const char* pszPrefix);
