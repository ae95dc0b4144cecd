// CContentsDB: picture import through the image-import library WxImgImp,
// which the library program loads from its own folder on first use.
#include <cstring>

#include "library/data/ContentsDB.h"
#include "platform/common/ProcAddress.h"

namespace {

// ImgImport entries as bound by name.
typedef int(__cdecl* PFN_ISAVAILABLE)(const char*, int);
typedef void*(__cdecl* PFN_FROMFILE)(const char*, char*, void*, void*, DWORD*);
typedef void(__cdecl* PFN_FREE)(void*);

// The position in this table is the index GetFileTypeIndex returns, so new types belong at the
// end. A NULL filter marks a type that has an index but that ImportPicture turns down.
const struct {
  const char* ext;
  const char* filter;
} kFileTypes[] = {{".bmp", "BMP"},  {".tif", "TIF"}, {".ico", "ICO"}, {".gif", NULL}, {".jpg", "JPG"}, {".dib", "BMP"},
                  {".jpeg", "JPG"}, {".png", "PNG"}, {".lbl", NULL},  {".mbl", NULL}, {".lbp", NULL},  {".lbi", NULL}};

// A device-dependent bitmap from a BMP file image; NULL when the block is
// not one or its header does not fit in it.
HBITMAP BitmapFromBlock(HDC hDC, const BYTE* p, size_t cbBlock) {
  // The 14 bytes are the BMP file header; this test keeps the reads at offsets 10 and 14 inside
  // the block.
  if (!p || cbBlock < 14 + sizeof(BITMAPINFOHEADER) || p[0] != 'B' || p[1] != 'M') return NULL;
  DWORD offBits = 0;
  memcpy(&offBits, p + 10, 4);
  const BITMAPINFOHEADER* bih = reinterpret_cast<const BITMAPINFOHEADER*>(p + 14);
  if (offBits >= cbBlock || bih->biSize < sizeof(BITMAPINFOHEADER)) return NULL;
  HDC hScreen = hDC ? hDC : ::GetDC(NULL);
  HBITMAP h =
      ::CreateDIBitmap(hScreen, bih, CBM_INIT, p + offBits, reinterpret_cast<const BITMAPINFO*>(bih), DIB_RGB_COLORS);
  if (!hDC) ::ReleaseDC(NULL, hScreen);
  return h;
}

}  // namespace

// Matches from the last dot, ignoring case: "a.TIF" gives 1. A dot in a folder name, as in
// "C:\a.b\file", yields ".b\file", which matches nothing and gives -1.
int CContentsDB::GetFileTypeIndex(const CString& strPath) {
  const int dot = strPath.ReverseFind('.');
  if (dot < 0) return -1;
  const CString ext = strPath.Mid(dot);
  for (int i = 0; i < (int)(sizeof(kFileTypes) / sizeof(kFileTypes[0])); ++i)
    if (ext.CompareNoCase(kFileTypes[i].ext) == 0) return i;
  return -1;
}

BOOL CContentsDB::LoadImageImport() {
  if (m_hImgImport) return TRUE;
  char path[4096];
  DWORD n = ::GetModuleFileNameA(NULL, path, sizeof(path));
  if (n == 0 || n >= sizeof(path)) return FALSE;
  char* slash = strrchr(path, '\\');
  // sizeof counts the terminating zero as well, so the strcpy below fits exactly when this test
  // passes.
  if (!slash || (size_t)(slash + 1 - path) + sizeof("WXIMGIMP.DLL") > sizeof(path)) return FALSE;
  strcpy(slash + 1, "WXIMGIMP.DLL");
  HMODULE h = ::LoadLibraryA(path);
  if (!h) return FALSE;
  PFN_ISAVAILABLE a = GetProcAs<PFN_ISAVAILABLE>(h, "ImgImportIsAvailable");
  PFN_FROMFILE b = GetProcAs<PFN_FROMFILE>(h, "ImgImportFromFile");
  PFN_FREE c = GetProcAs<PFN_FREE>(h, "ImgImportFree");
  if (!a || !b || !c) {
    ::FreeLibrary(h);
    return FALSE;
  }
  // The members are set once the three entries are found, so a non-NULL m_hImgImport means that
  // the function pointers can be called.
  m_hImgImport = h;
  m_pfnImgIsAvailable = a;
  m_pfnImgFromFile = b;
  m_pfnImgFree = c;
  return TRUE;
}

// The caller owns the returned bitmap and frees it with DeleteObject.
HBITMAP CContentsDB::ImportPicture(HDC hDC, const CString& strPath) {
  const int index = GetFileTypeIndex(strPath);
  if (index < 0 || !kFileTypes[index].filter) return NULL;
  if (!LoadImageImport()) return NULL;
  const char* filter = kFileTypes[index].filter;
  HBITMAP hBitmap = NULL;
  if (m_pfnImgIsAvailable(filter, 1)) {
    char buf[MAX_PATH];
    lstrcpynA(buf, strPath, MAX_PATH);
    DWORD ignored = 0;
    BYTE* block = static_cast<BYTE*>(m_pfnImgFromFile(filter, buf, NULL, NULL, &ignored));
    if (block) {
      // The whole size stands at byte 2 of a BMP file image.
      DWORD cb = 0;
      memcpy(&cb, block + 2, 4);
      hBitmap = BitmapFromBlock(hDC, block, cb);
      // The block came from the import library, so its own free entry must release it; the bitmap
      // already has its copy of the pixels.
      m_pfnImgFree(block);
    }
  }
  // Reached when the library has no importer for the filter or its block gave no bitmap; LoadImage
  // can still read a plain BMP file.
  if (!hBitmap) hBitmap = (HBITMAP)::LoadImageA(NULL, strPath, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
  return hBitmap;
}
