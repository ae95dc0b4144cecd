// Entries of the image-import library. Blocks handed out live on the process
// heap and are released by ImgImportFree.
#include "platform/wximgimp/WxImgImp.h"

#include <cstring>
#include <new>
#include <vector>

#include "platform/wximgimp/ImgDecode.h"
#include "platform/wximgimp/ImgPack.h"

namespace {

// Copies bytes into a heap block the caller frees with ImgImportFree. A
// length of 0 still gives a block, so that success and failure stay apart.
void* HandOut(const std::vector<uint8_t>& bytes) {
  void* block = HeapAlloc(GetProcessHeap(), 0, bytes.empty() ? 1 : bytes.size());
  if (block && !bytes.empty()) memcpy(block, bytes.data(), bytes.size());
  return block;
}

// Extensions with a filter, in the kind order of the editor.
const char* const kFilters[] = {"bmp", "tif", "ico", "gif", "jpg", "dib", "png"};

bool HasFilter(const char* pszExt) {
  if (!pszExt) return false;
  if (*pszExt == '.') ++pszExt;
  for (const char* filter : kFilters)
    if (lstrcmpiA(pszExt, filter) == 0) return true;
  return false;
}

// A path in the ANSI code page turned into UTF-16 for the codecs.
bool WidePath(const char* pszPath, std::vector<wchar_t>& wide) {
  if (!pszPath || !*pszPath) return false;
  int n = MultiByteToWideChar(CP_ACP, 0, pszPath, -1, nullptr, 0);
  if (n <= 0) return false;
  wide.resize(static_cast<size_t>(n));
  return MultiByteToWideChar(CP_ACP, 0, pszPath, -1, wide.data(), n) == n;
}

bool StartsWith(const uint8_t* p, size_t n, const void* sig, size_t len) {
  return n >= len && memcmp(p, sig, len) == 0;
}

}  // namespace

WXIMGIMP_API void __cdecl ImgCompress(const void* pData, DWORD nSize, void** ppBlock, DWORD* pnLength) {
  if (ppBlock) *ppBlock = nullptr;
  if (pnLength) *pnLength = 0;
  if (!ppBlock || !pnLength) return;
  try {
    std::vector<uint8_t> block;
    if (!imgimp::PackBlock(static_cast<const uint8_t*>(pData), nSize, block)) return;
    *ppBlock = HandOut(block);
    if (*ppBlock) *pnLength = static_cast<DWORD>(block.size());
  } catch (const std::bad_alloc&) {
  }
}

WXIMGIMP_API void __cdecl ImgExpand(const void* pBlock, DWORD nLength, void** ppData, DWORD* pnSize) {
  if (ppData) *ppData = nullptr;
  if (pnSize) *pnSize = 0;
  if (!ppData || !pnSize) return;
  try {
    std::vector<uint8_t> data;
    if (!imgimp::UnpackBlock(static_cast<const uint8_t*>(pBlock), nLength, data)) return;
    *ppData = HandOut(data);
    if (*ppData) *pnSize = static_cast<DWORD>(data.size());
  } catch (const std::bad_alloc&) {
  }
}

WXIMGIMP_API void __cdecl ImgImportFree(void* pBlock) {
  if (pBlock) HeapFree(GetProcessHeap(), 0, pBlock);
}

WXIMGIMP_API int __cdecl ImgImportIsAvailable(const char* pszExt, int /*nFlags*/) { return HasFilter(pszExt) ? 1 : 0; }

WXIMGIMP_API void* __cdecl ImgImportFromFile(const char* pszExt, const char* pszPath, void* pHolder,
                                             PFN_IMGIMPORT_PROGRESS pfnProgress, int* pnStatus) {
  int status = IMGIMP_ERR_ARGUMENT;
  void* block = nullptr;
  std::vector<wchar_t> wide;
  if (!pszExt || !WidePath(pszPath, wide)) {
    status = IMGIMP_ERR_ARGUMENT;
  } else if (!HasFilter(pszExt)) {
    status = IMGIMP_ERR_NOFILTER;
  } else {
    try {
      std::vector<uint8_t> bmp;
      status = imgimp::DecodeToBmp(wide.data(), pHolder, pfnProgress, bmp);
      if (status == IMGIMP_OK) {
        block = HandOut(bmp);
        if (!block) status = IMGIMP_ERR_TOOLARGE;
      }
    } catch (const std::bad_alloc&) {
      status = IMGIMP_ERR_TOOLARGE;
    }
  }
  if (pnStatus) *pnStatus = status;
  return block;
}

WXIMGIMP_API void __cdecl ImgGetPictureSize(const char* pszPath, DWORD* pnWidth, DWORD* pnHeight) {
  UINT width = 0, height = 0;
  std::vector<wchar_t> wide;
  if (WidePath(pszPath, wide)) imgimp::ReadPictureSize(wide.data(), width, height);
  if (pnWidth) *pnWidth = width;
  if (pnHeight) *pnHeight = height;
}

WXIMGIMP_API int __cdecl ImgGetKindFromData(const void* pData, DWORD nSize) {
  const uint8_t* p = static_cast<const uint8_t*>(pData);
  if (!p) return 0;
  size_t n = nSize;
  if (StartsWith(p, n, "II*\0", 4) || StartsWith(p, n, "MM\0*", 4)) return 1;
  // An icon directory: reserved 0, type 1, at least one image.
  if (n >= 6 && p[0] == 0 && p[1] == 0 && p[2] == 1 && p[3] == 0 && (p[4] | p[5]) != 0) return 2;
  if (StartsWith(p, n, "GIF87a", 6) || StartsWith(p, n, "GIF89a", 6)) return 3;
  if (StartsWith(p, n, "\xFF\xD8\xFF", 3)) return 4;
  // A placeable metafile key, or a plain metafile header (type 1 or 2,
  // header size 9 words).
  if (StartsWith(p, n, "\xD7\xCD\xC6\x9A", 4)) return 6;
  if (n >= 18 && (p[0] == 1 || p[0] == 2) && p[1] == 0 && p[2] == 9 && p[3] == 0 && p[4] == 0 &&
      (p[5] == 1 || p[5] == 3))
    return 6;
  // An enhanced metafile: record type 1 with the " EMF" signature at 40.
  if (n >= 44 && p[0] == 1 && p[1] == 0 && p[2] == 0 && p[3] == 0 && memcmp(p + 40, " EMF", 4) == 0) return 7;
  if (StartsWith(p, n, "\x89PNG\r\n\x1A\n", 8)) return 9;
  return 0;
}
