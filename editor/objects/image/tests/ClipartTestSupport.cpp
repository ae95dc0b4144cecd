/*
 * Builds the inputs of the clip-art tests as real files and turns drawing into pixel arrays that
 * can be compared. The writers put a whole file together in memory before WriteFileBytes stores
 * it; an index is written as plain text but read back through CClipartXml, so the two sides share
 * no code. ThumbnailPixels draws through RenderPixels, and CountColour expects the pixel layout
 * that RenderPixels returns. CMessageRecorder holds the message box hook from construction to
 * destruction, so nested recorders must end in reverse order.
 */
#include "editor/objects/image/tests/ClipartTestSupport.h"

#include <gtest/gtest.h>

#include "editor/imaging/DibUtil.h"
#include "editor/imaging/Placeable.h"
#include "editor/objects/image/ClipartXml.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "editor/ui/tests/FileTestSupport.h"

void WriteTestBitmap(const std::string& path, int w, int h, COLORREF cr) {
  // Bitmap rows are padded to a multiple of 4 bytes: w = 5 needs 15 bytes and takes 16.
  DWORD row = (DWORD)((w * 3 + 3) & ~3);
  std::string bytes(54 + row * h, '\0');
  MakeHeader24((BYTE*)&bytes[0], w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Rows are stored from the bottom.
      BYTE* p = (BYTE*)&bytes[54 + (h - 1 - y) * row + x * 3];
      // The halves are truncated: a 5 x 5 picture gets a 2 x 2 black corner, a picture one pixel
      // wide gets none.
      COLORREF c = (x < w / 2 && y < h / 2) ? RGB(0, 0, 0) : cr;
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
    }
  WriteFileBytes(path, bytes);
}

void WriteTestMetafile(const std::string& path, int w, int h) {
  HDC hdc = ::CreateMetaFileA(NULL);
  ::SetMapMode(hdc, MM_ANISOTROPIC);
  ::SetWindowOrgEx(hdc, 0, 0, NULL);
  ::SetWindowExtEx(hdc, w, h, NULL);
  ::SelectObject(hdc, ::GetStockObject(BLACK_BRUSH));
  ::Rectangle(hdc, w / 4, h / 4, w * 3 / 4, h * 3 / 4);
  HMETAFILE hmf = ::CloseMetaFile(hdc);
  DWORD cb = 0;
  BYTE* p = MakePlaceableMetafile(hmf, w, h, &cb);
  ::DeleteMetaFile(hmf);
  // A failed assertion leaves only this helper; the calling test runs on without the file.
  ASSERT_TRUE(p != NULL);
  // The length is passed because the data may contain zero bytes.
  WriteFileBytes(path, std::string((const char*)p, cb));
  DibFree(p);
}

namespace {
// Replaces in a single pass, so the ampersand of an inserted entity is not escaped again: a<b
// becomes a&lt;b.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
  return out;
}
}  // namespace

void WriteTestIndex(const std::string& path, const char* pszTitle, int nType, int nOrder, const char* pszThumbnail,
                    const std::vector<std::string>& entries) {
  std::string s = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<ClipArtFile>\r\n";
  s += " <BaseData name=\"Title\">" + Escape(pszTitle) + "</BaseData>\r\n";
  // The dt prefix is declared on the element itself, since the root element does not declare it.
  s += " <BaseData xmlns:dt=\"urn:schemas-microsoft-com:datatypes\" name=\"Type\" dt:dt=\"i4\">" +
       std::to_string(nType) + "</BaseData>\r\n";
  s += " <BaseData xmlns:dt=\"urn:schemas-microsoft-com:datatypes\" name=\"Order\" dt:dt=\"int\">" +
       std::to_string(nOrder) + "</BaseData>\r\n";
  s += " <BaseData name=\"ThumbnailList\">" + Escape(pszThumbnail) + "</BaseData>\r\n";
  s += " <List name=\"FileList\">\r\n";
  for (const std::string& e : entries) s += "  <FilePath name=\"" + Escape(e) + "\"/>\r\n";
  s += " </List>\r\n</ClipArtFile>\r\n";
  WriteFileBytes(path, s);
}

std::vector<std::string> IndexEntries(const std::string& index) {
  std::vector<std::string> out;
  CClipartXml xml;
  if (!xml.Open(index.c_str())) return out;
  for (int i = 0; i < xml.GetFileCount(); ++i) {
    CString s;
    if (xml.GetFilePath(i, s)) out.push_back((LPCSTR)s);
  }
  return out;
}

CMessageRecorder::CMessageRecorder(int nAnswer) : answer(nAnswer), m_pOldCtx(NULL) {
  m_pfnOld = AfxSetMessageBoxHook(&CMessageRecorder::Hook, this, &m_pOldCtx);
}

CMessageRecorder::~CMessageRecorder() { AfxSetMessageBoxHook(m_pfnOld, m_pOldCtx); }

// Entry i of ids and of texts belong to the same box. The answer is read at each call, so a test
// may change it between boxes.
int CMessageRecorder::Hook(LPCTSTR lpszText, UINT /*nType*/, UINT nIDPrompt, void* pCtx) {
  CMessageRecorder* p = (CMessageRecorder*)pCtx;
  p->ids.push_back(nIDPrompt);
  p->texts.push_back(lpszText != NULL ? lpszText : "");
  return p->answer;
}

std::vector<DWORD> RenderPixels(int cx, int cy, COLORREF crFill, const std::function<void(CDC*)>& draw) {
  BITMAPINFO bmi = {};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = cx;
  // A negative height puts the top row first, so pixel (x, y) is at y * cx + x.
  bmi.bmiHeader.biHeight = -cy;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  void* pBits = NULL;
  HBITMAP h = ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, &pBits, NULL, 0);
  HDC hdc = ::CreateCompatibleDC(NULL);
  HGDIOBJ hOld = ::SelectObject(hdc, h);
  {
    CDC dc;
    dc.Attach(hdc);
    dc.FillSolidRect(0, 0, cx, cy, crFill);
    draw(&dc);
    // Without the detach the CDC destructor would delete the DC that is still used below.
    dc.Detach();
  }
  ::GdiFlush();
  // Copied before the bitmap is deleted, which frees the bits.
  std::vector<DWORD> out((const DWORD*)pBits, (const DWORD*)pBits + cx * cy);
  for (DWORD& d : out) d &= 0xFFFFFF;
  ::SelectObject(hdc, hOld);
  ::DeleteDC(hdc);
  ::DeleteObject(h);
  return out;
}

int CountColour(const std::vector<DWORD>& pixels, COLORREF cr) {
  // A COLORREF holds red in its low byte, the pixels hold blue there: RGB(255, 0, 0) is 0x0000FF
  // and is looked for as 0xFF0000.
  DWORD want = ((DWORD)GetRValue(cr) << 16) | ((DWORD)GetGValue(cr) << 8) | GetBValue(cr);
  int n = 0;
  for (DWORD d : pixels)
    if (d == want) ++n;
  return n;
}

std::vector<DWORD> ThumbnailPixels(HIMAGELIST hList, int i) {
  return RenderPixels(64, 64, RGB(255, 255, 255),
                      [&](CDC* pDC) { ImageList_Draw(hList, i, pDC->GetSafeHdc(), 0, 0, ILD_NORMAL); });
}

namespace {
// Deletes what the folder holds, subfolders and all.
void EmptyTree(const std::string& dir) {
  WIN32_FIND_DATAA fd;
  HANDLE h = ::FindFirstFileA((dir + "\\*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = fd.cFileName;
    if (name == "." || name == "..") continue;
    std::string path = dir + "\\" + name;
    // A folder can be removed only once it is empty, hence the recursion first; a read-only file
    // cannot be deleted until its attribute is cleared.
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      EmptyTree(path);
      ::RemoveDirectoryA(path.c_str());
    } else {
      ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      ::DeleteFileA(path.c_str());
    }
  } while (::FindNextFileA(h, &fd));
  ::FindClose(h);
}
}  // namespace

std::string NewClipartFolder(const char* pszPrefix) {
  // Process ids come again in later runs: a folder of an earlier run is
  // emptied first.
  std::string dir = (LPCSTR)NewTempTestFolder(pszPrefix);
  EmptyTree(dir);
  return dir;
}
