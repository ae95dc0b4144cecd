// WxImgImp: the image-import library. Decodes picture files into BMP file
// images and packs the picture blocks stored in label files. The editor binds
// every entry by ordinal; the library program binds ImgImportIsAvailable,
// ImgImportFromFile and ImgImportFree by name. All entries are cdecl.
#pragma once

#include <windows.h>

#ifdef WXIMGIMP_BUILDING
#define WXIMGIMP_API extern "C" __declspec(dllexport)
#else
#define WXIMGIMP_API extern "C" __declspec(dllimport)
#endif

// Ordinals of the entries.
enum {
  IMGIMP_ORD_COMPRESS = 1,
  IMGIMP_ORD_EXPAND = 2,
  IMGIMP_ORD_FREE = 3,
  IMGIMP_ORD_ISAVAILABLE = 4,
  IMGIMP_ORD_FROMFILE = 5,
  IMGIMP_ORD_GETSIZE = 7,
  IMGIMP_ORD_KINDFROMDATA = 8,
};

// Status values written by ImgImportFromFile.
enum {
  IMGIMP_OK = 0,
  IMGIMP_ERR_ARGUMENT = 1,   // null path or extension
  IMGIMP_ERR_NOFILTER = 2,   // no filter for the extension
  IMGIMP_ERR_DECODE = 3,     // the file cannot be opened or decoded
  IMGIMP_ERR_TOOLARGE = 4,   // the picture does not fit in memory
  IMGIMP_ERR_CANCELLED = 5,  // the progress callback asked to stop
};

// Progress of an import: percent 0-100 with the caller's holder; answer FALSE
// to stop the import.
typedef BOOL(__cdecl* PFN_IMGIMPORT_PROGRESS)(void* pHolder, int nPercent);

// 1: packs nSize bytes into a block beginning with "ZLCWSF01". On failure the
// outputs are NULL and 0. The block is freed with ImgImportFree.
WXIMGIMP_API void __cdecl ImgCompress(const void* pData, DWORD nSize, void** ppBlock, DWORD* pnLength);
// 2: unpacks a block made by ImgCompress. A block that is not whole and
// intact gives NULL and 0. The result is freed with ImgImportFree (an empty
// picture gives a valid block of length 0).
WXIMGIMP_API void __cdecl ImgExpand(const void* pBlock, DWORD nLength, void** ppData, DWORD* pnSize);
// 3: frees a block the library returned; NULL is ignored.
WXIMGIMP_API void __cdecl ImgImportFree(void* pBlock);
// 4: non-zero when a filter exists for the extension ("bmp", "tif", "ico",
// "gif", "jpg", "dib", "png"; case and a leading dot do not matter).
WXIMGIMP_API int __cdecl ImgImportIsAvailable(const char* pszExt, int nFlags);
// 5: decodes a picture file into a BMP file image ("BM", whole size at byte 2,
// bits offset at byte 10; 1, 4 or 8 bits with a palette for palette pictures,
// 24 bits otherwise). A BMP file with a 40-byte information header and
// bottom-up rows comes back as stored, so it may also be run-length coded or
// of 16 or 32 bits. NULL on failure with the reason in *pnStatus.
WXIMGIMP_API void* __cdecl ImgImportFromFile(const char* pszExt, const char* pszPath, void* pHolder,
                                             PFN_IMGIMPORT_PROGRESS pfnProgress, int* pnStatus);
// 7: width and height of a picture file; both 0 when it cannot be read.
WXIMGIMP_API void __cdecl ImgGetPictureSize(const char* pszPath, DWORD* pnWidth, DWORD* pnHeight);
// 8: picture kind of nSize bytes of data: bmp 0, tif 1, ico 2, gif 3, jpg 4,
// wmf 6, emf 7, png 9; 0 when not recognised.
WXIMGIMP_API int __cdecl ImgGetKindFromData(const void* pData, DWORD nSize);

typedef void(__cdecl* PFN_IMGCOMPRESS)(const void*, DWORD, void**, DWORD*);
typedef void(__cdecl* PFN_IMGEXPAND)(const void*, DWORD, void**, DWORD*);
typedef void(__cdecl* PFN_IMGIMPORTFREE)(void*);
typedef int(__cdecl* PFN_IMGIMPORTISAVAILABLE)(const char*, int);
typedef void*(__cdecl* PFN_IMGIMPORTFROMFILE)(const char*, const char*, void*, PFN_IMGIMPORT_PROGRESS, int*);
typedef void(__cdecl* PFN_IMGGETPICTURESIZE)(const char*, DWORD*, DWORD*);
typedef int(__cdecl* PFN_IMGGETKINDFROMDATA)(const void*, DWORD);
