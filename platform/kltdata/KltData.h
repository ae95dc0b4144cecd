// KLTdata: the contents-data library. It holds decorative outlines (picture
// crop shapes, frames, clip-art and make-picture parts) as polygon sets,
// fitted to a rectangle and an angle on request, and bitmap resources. The
// editor binds the four entries by ordinal when it first needs them; all of
// them are cdecl on both architectures.
#pragma once

#include <windows.h>

#ifdef KLTDATA_BUILDING
#define KLTDATA_API extern "C" __declspec(dllexport)
#else
#define KLTDATA_API extern "C" __declspec(dllimport)
#endif

// Ordinals of the entries.
enum { KLT_ORD_HASFEATURE = 1, KLT_ORD_GETSHAPE = 2, KLT_ORD_FREESHAPE = 3, KLT_ORD_SHAPEFLAGS = 4 };

// Features.
enum {
  KLT_FEATURE_MAKEPICTURE = 201,  // first make-picture family
  KLT_FEATURE_FRAMES = 204,
  KLT_FEATURE_CROPSHAPES = 205,    // crop shapes 1-6 of pictures
  KLT_FEATURE_CLIPART_MENU = 206,  // first clip-art set; the gallery command
  KLT_FEATURE_CLIPART_LAST = 232
};

// One polygon record: nPolygons polygons whose point counts are pCounts and
// whose points follow one another in pPoints; the colour word holds red in
// its low byte. Pointers are native width on both architectures.
struct KLT_POLYGON_DESC {
  INT32 nPolygons;
  INT32* pCounts;
  POINT* pPoints;
  DWORD dwColor;
};

// What ordinal 2 answers: nCount records. Read-only to the caller, freed
// with ordinal 3.
struct KLT_SHAPE_DESC {
  INT32 nCount;
  KLT_POLYGON_DESC** ppRecords;
};

// 1: non-zero when the library holds the feature.
KLTDATA_API int __cdecl KltHasFeature(int nFeature);
// 2: shape nIndex of the feature placed in the rectangle (device units) and
// turned by nAngle degrees about its centre; NULL when there is no such
// shape or the rectangle is empty.
KLTDATA_API KLT_SHAPE_DESC* __cdecl KltGetShape(int nFeature, int nIndex, const RECT* pRect, int nAngle);
// 3: frees what ordinal 2 answered; NULL is ignored.
KLTDATA_API void __cdecl KltFreeShape(KLT_SHAPE_DESC* pShape);
// 4: flags of a shape; the low three bits select the outline rule of
// multi-part shapes.
KLTDATA_API int __cdecl KltShapeFlags(int nFeature, int nIndex);

typedef int(__cdecl* PFN_KLT_HASFEATURE)(int);
typedef KLT_SHAPE_DESC*(__cdecl* PFN_KLT_GETSHAPE)(int, int, const RECT*, int);
typedef void(__cdecl* PFN_KLT_FREESHAPE)(KLT_SHAPE_DESC*);
typedef int(__cdecl* PFN_KLT_SHAPEFLAGS)(int, int);

// File name of the library beside the programs.
#define KLTDATA_FILE_NAME "KLTdata.dll"
