// Picture objects: stored records written out by hand (older plain picture
// records of every schema, the current bitmap record), the upgrade of older
// records, geometry (natural sizes, crop drag, quarter turns), drawing into
// DIB sections, and the clipboard through a real data object.
#include <gtest/gtest.h>

#include <string.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/database/DBFieldSet.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/imaging/DibUtil.h"
#include "editor/imaging/Placeable.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/objects/image/BitmapPanel.h"
#include "editor/objects/image/ClipShape.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "platform/framework/include/afxole.h"
#include "platform/framework/include/framework.h"
#include "platform/wximgimp/WxImgImp.h"

#include <dlgs.h>

namespace {

typedef std::vector<BYTE> Bytes;

struct PicBytes {
  Bytes b;
  PicBytes& W(unsigned v) {
    b.push_back((BYTE)v);
    b.push_back((BYTE)(v >> 8));
    return *this;
  }
  PicBytes& D(unsigned v) {
    for (int i = 0; i < 4; ++i) b.push_back((BYTE)(v >> (8 * i)));
    return *this;
  }
  PicBytes& B(unsigned v) {
    b.push_back((BYTE)v);
    return *this;
  }
  PicBytes& S(const char* s) {
    size_t n = strlen(s);
    b.push_back((BYTE)n);
    b.insert(b.end(), s, s + n);
    return *this;
  }
  PicBytes& R(int l, int t, int r, int bt) { return D(l).D(t).D(r).D(bt); }
  PicBytes& Raw(const void* p, size_t n) {
    b.insert(b.end(), (const BYTE*)p, (const BYTE*)p + n);
    return *this;
  }
  // A new-class reference: tag 0xFFFF, schema, name.
  PicBytes& Class(unsigned schema, const char* name) {
    W(0xFFFF).W(schema).W((unsigned)strlen(name));
    b.insert(b.end(), name, name + strlen(name));
    return *this;
  }
};

// The common object record: rectangle, pen (style, widths, colour), hollow
// brush, raster operation, angle 0, no field, extension with flags.
void CommonPart(PicBytes& x, unsigned penStyle, unsigned penW, unsigned rop, const char* name = "") {
  x.R(100, 200, 1540, 920).W(0);
  x.D(penStyle).D(penW).D(penW).D(0x000000);
  x.D(1).D(0).D(0);
  x.D(0xFFFFFFu | 0x80000000u);
  x.W(rop).W(0);
  x.D(0);
  x.W(6).B(2).B(1).D(0);
  x.S(name).S("");
}

// A 24-bit packed DIB whose pixel (x, y) (y from the top) is a colour made
// from its position.
BYTE* MakeDib24(int w, int h) {
  DWORD row = (DWORD)((w * 3 + 3) & ~3);
  BYTE* p = DibAlloc(54 + row * h);
  MakeHeader24(p, w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      BYTE* px = p + 54 + (h - 1 - y) * row + x * 3;
      px[0] = (BYTE)(x * 7 + 1);
      px[1] = (BYTE)(y * 5 + 2);
      px[2] = (BYTE)((x + y) * 3 + 3);
    }
  return p;
}

COLORREF DibPixel(const BYTE* p, int x, int y) {
  const BITMAPINFOHEADER* bi = (const BITMAPINFOHEADER*)(p + 14);
  DWORD row = (DWORD)((bi->biWidth * 3 + 3) & ~3);
  const BYTE* px = p + 54 + (bi->biHeight - 1 - y) * row + x * 3;
  return RGB(px[2], px[1], px[0]);
}

// A one-bit DIB w x h with the given two palette colours; pixels set where
// (x + y) is odd.
BYTE* MakeDib1(int w, int h, COLORREF c0, COLORREF c1) {
  DWORD row = (DWORD)(((w + 31) / 32) * 4);
  DWORD cb = 62 + row * h;
  BYTE* p = DibAlloc(cb);
  BITMAPFILEHEADER* fh = (BITMAPFILEHEADER*)p;
  fh->bfType = 0x4D42;
  fh->bfSize = cb;
  fh->bfOffBits = 62;
  BITMAPINFOHEADER* bi = (BITMAPINFOHEADER*)(p + 14);
  bi->biSize = 40;
  bi->biWidth = w;
  bi->biHeight = h;
  bi->biPlanes = 1;
  bi->biBitCount = 1;
  bi->biSizeImage = row * h;
  RGBQUAD* q = (RGBQUAD*)(p + 54);
  q[0].rgbRed = GetRValue(c0), q[0].rgbGreen = GetGValue(c0), q[0].rgbBlue = GetBValue(c0);
  q[1].rgbRed = GetRValue(c1), q[1].rgbGreen = GetGValue(c1), q[1].rgbBlue = GetBValue(c1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((x + y) & 1) p[62 + (h - 1 - y) * row + x / 8] |= (BYTE)(0x80 >> (x % 8));
  return p;
}

Bytes BlockBytes(const BYTE* p, DWORD n) { return Bytes(p, p + n); }

// Loads an object through the archive's class records; answers the object
// (null when it threw) and the exception cause.
CObject* LoadObject(const Bytes& bytes, int* pCause) {
  CMemFile file(const_cast<BYTE*>(bytes.data()), (UINT)bytes.size());
  *pCause = -1;
  try {
    CArchive ar(&file, CArchive::load);
    CObject* p = ar.ReadObject(NULL);
    ar.Close();
    return p;
  } catch (CArchiveException* e) {
    *pCause = e->m_cause;
    e->Delete();
  }
  return NULL;
}

Bytes StoreObject(CObject* p) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(p);
    ar.Close();
  }
  UINT n = (UINT)file.GetLength();
  BYTE* pb = file.Detach();
  Bytes b(pb, pb + n);
  free(pb);
  return b;
}

// An older plain picture record of schema s whose data is the given bytes.
Bytes LegacyRecord(int s, unsigned rop, unsigned penW, unsigned kind, const Bytes& data, const char* path) {
  PicBytes x;
  x.Class((unsigned)s & 0xFFFF, "CImageObj");
  CommonPart(x, 0, penW, rop);
  x.W(1).D(11).D(12);  // version, two unused values
  x.D(RGB(1, 2, 3));   // transparent colour
  x.W(1).D(1).W(1);    // cropping on, ellipse, frame word
  x.R(100, 200, 1540, 920).R(0, 0, 0, 0).R(2, 3, 18, 9);
  x.D(kind).D((unsigned)data.size()).Raw(data.data(), data.size());
  x.S(path).D(0).D(0).D(0);
  x.D(1 | (6 << 4));  // transparency, photo index 6
  if (s >= 1) x.D(0x55);
  if (s >= 2) {
    x.D(36214).D(60).D(40);
    MONO_SETTINGS m;
    memset(&m, 0, sizeof(m));
    m.nMethod = 2;
    m.wThreshold = 99;
    m.nGamma = 120;
    m.byRed = 1;
    m.byGreen = 2;
    m.byBlue = 3;
    x.Raw(&m, sizeof(m));
  }
  return x.b;
}

class BitmapObjTest : public EdProfileTest {};

// ---------------------------------------------------------------------------
// Older plain records and their upgrade

TEST_F(BitmapObjTest, OlderRecordsOfEverySchemaUpgradeToBitmapPictures) {
  BYTE* pDib = MakeDib24(20, 12);
  Bytes data = BlockBytes(pDib, 54 + 60 * 12);
  struct Case {
    int schema;
    unsigned rop;
    LONG penW;
    DWORD option;
    int effect, brightness, contrast, photo, transparent;
  } cases[] = {
      {0, 13, 1, 1, 36211, 50, 50, 4, 0},     // pen 3 halved, no option word, defaults
      {1, 4, 1, 0x55, 36215, 50, 50, 4, 0},   // raster operation 4 gives the negative
      {2, 13, 3, 0x55, 36214, 60, 40, 6, 1},  // the effect block is read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.schema);
    int nCause;
    CObject* p = LoadObject(LegacyRecord(c.schema, c.rop, 3, 0, data, "C:\\pics\\a.bmp"), &nCause);
    ASSERT_NE(nullptr, p);
    ASSERT_EQ(RUNTIME_CLASS(CImageObj), p->GetRuntimeClass());
    CImageObj* pImage = (CImageObj*)p;
    EXPECT_EQ(c.penW, pImage->m_logpen.lopnWidth.x);
    EXPECT_EQ(c.option, pImage->GetOptionWord());
    EXPECT_EQ((UINT)BS_HOLLOW, pImage->m_logbrush.lbStyle);
    CWxObj* pSlot = pImage;
    EXPECT_EQ(1, pImage->QueryInfo(37, (LPARAM)&pSlot, NULL));
    ASSERT_TRUE(pSlot->IsKindOf(RUNTIME_CLASS(CBitmapObj)));
    CBitmapObj* pBmp = (CBitmapObj*)pSlot;
    EXPECT_EQ(c.effect, pBmp->m_nEffect);
    EXPECT_EQ(c.brightness, pBmp->m_nBrightness);
    EXPECT_EQ(c.contrast, pBmp->m_nContrast);
    EXPECT_EQ(c.photo, pBmp->m_nPhotoIndex);
    EXPECT_EQ(c.transparent, pBmp->m_bTransparent);
    EXPECT_EQ(1, pBmp->m_bCropping);
    EXPECT_EQ(1, pBmp->m_nCropShape);
    EXPECT_EQ(RGB(1, 2, 3), pBmp->m_crTransparent);
    EXPECT_EQ(18, pBmp->m_rcCrop.right);
    EXPECT_EQ(CString("C:\\pics\\a.bmp"), pBmp->GetSourcePath());
    // The untagged block is the picture itself.
    ASSERT_EQ(data.size(), pBmp->GetImageDataSize());
    EXPECT_EQ(0, memcmp(data.data(), pBmp->GetImageData(), data.size()));
    if (c.schema == 2) {
      EXPECT_EQ(2, pBmp->m_mono.nMethod);
      EXPECT_EQ(99, pBmp->m_mono.wThreshold);
      EXPECT_EQ(120, pBmp->m_mono.nGamma);
    }
    delete pSlot;
  }
  DibFree(pDib);
}

TEST_F(BitmapObjTest, SchemaOutsideTheKnownOnesThrowsBadSchema) {
  Bytes empty;
  for (int s : {3, 41}) {
    int nCause;
    CObject* p = LoadObject(LegacyRecord(s, 13, 2, 0, empty, ""), &nCause);
    EXPECT_EQ(nullptr, p);
    EXPECT_EQ(CArchiveException::badSchema, nCause) << s;
  }
}

TEST_F(BitmapObjTest, UpgradeWithoutDataChangesNothing) {
  CImageObj* p = new CImageObj;
  CWxObj* pSlot = p;
  EXPECT_EQ(1, p->QueryInfo(37, (LPARAM)&pSlot, NULL));
  EXPECT_EQ(p, pSlot);
  delete p;
}

// An object list holding an older picture record, then a back-reference to
// it: the record was converted while loading (the list holds the new
// bitmap picture), and the archive still names the record. The second name
// is refused with the archive error and the list keeps the bitmap alone.
TEST_F(BitmapObjTest, BackReferenceToAConvertedRecordIsRefused) {
  BYTE* pDib = MakeDib24(4, 2);
  Bytes data = BlockBytes(pDib, 54 + 12 * 2);
  DibFree(pDib);
  PicBytes x;
  x.W(2);  // two objects
  Bytes record = LegacyRecord(2, 13, 3, 0, data, "");
  x.Raw(record.data(), record.size());
  x.W(2);  // load map: 0 null, 1 the class, 2 the record
  CMemFile file(x.b.data(), (UINT)x.b.size());
  CArchive ar(&file, CArchive::load);
  CWxObjList list;
  int nCause = -1;
  try {
    list.Serialize(ar);
  } catch (CArchiveException* e) {
    nCause = e->m_cause;
    e->Delete();
  }
  ar.Abort();
  EXPECT_EQ(CArchiveException::badIndex, nCause);
  ASSERT_EQ(1, list.GetCount());
  CWxObj* pKept = (CWxObj*)list.GetHead();
  EXPECT_TRUE(pKept->IsKindOf(RUNTIME_CLASS(CBitmapObj)));
  EXPECT_EQ(data.size(), ((CBitmapObj*)pKept)->GetImageDataSize());
  pKept->Delete();
}

TEST_F(BitmapObjTest, DataLengthPastTheEndFailsCleanly) {
  // The length claims far more than the archive holds: end of file, no
  // allocation of the claimed size and no read past the buffer.
  PicBytes x;
  x.Class(2, "CImageObj");
  CommonPart(x, 0, 2, 13);
  x.W(1).D(0).D(0).D(0).W(0).D(0).W(1);
  x.R(0, 0, 10, 10).R(0, 0, 0, 0).R(0, 0, 10, 10);
  x.D(0).D(0x7FFFFFF0u).D(0x11223344);
  int nCause;
  EXPECT_EQ(nullptr, LoadObject(x.b, &nCause));
  EXPECT_EQ(CArchiveException::endOfFile, nCause);
}

// ---------------------------------------------------------------------------
// The current record

TEST_F(BitmapObjTest, CurrentRecordRoundTripsCropShapeAndTransparency) {
  CBitmapObj o(CRect(0, 0, 400, 240));
  o.ReplaceImageData(MakeDib24(20, 12));
  o.m_rcFull = CRect(0, 0, 400, 240);
  o.m_bCropping = 1;
  o.m_nCropShape = 1;
  o.m_bTransparent = 1;
  o.m_crTransparent = RGB(10, 20, 30);
  o.m_rcCrop = CRect(2, 3, 18, 9);
  o.m_nEffect = 36213;
  o.m_nPhotoIndex = 7;
  o.SetSourcePath("C:\\x\\pic.bmp");
  Bytes b = StoreObject(&o);
  // The stored block is packed by the image-import library.
  std::string s(b.begin(), b.end());
  EXPECT_NE(std::string::npos, s.find("ZLCWSF01"));
  int nCause;
  CObject* p = LoadObject(b, &nCause);
  ASSERT_NE(nullptr, p) << nCause;
  ASSERT_EQ(RUNTIME_CLASS(CBitmapObj), p->GetRuntimeClass());
  CBitmapObj* q = (CBitmapObj*)p;
  EXPECT_EQ(1, q->m_bCropping);
  EXPECT_EQ(1, q->m_nCropShape);
  EXPECT_EQ(1, q->m_bTransparent);
  EXPECT_EQ(RGB(10, 20, 30), q->m_crTransparent);
  EXPECT_TRUE(EqualRect(&o.m_rcCrop, &q->m_rcCrop));
  EXPECT_EQ(36213, q->m_nEffect);
  EXPECT_EQ(7, q->m_nPhotoIndex);
  EXPECT_EQ(CString("C:\\x\\pic.bmp"), q->GetSourcePath());
  ASSERT_EQ(o.GetImageDataSize(), q->GetImageDataSize());
  EXPECT_EQ(0, memcmp(o.GetImageData(), q->GetImageData(), o.GetImageDataSize()));
  EXPECT_TRUE(EqualRect(&q->m_rect, &q->m_rcImage));
  delete p;
}

TEST_F(BitmapObjTest, UntaggedStoredBlockIsUsedUnchanged) {
  BYTE* pDib = MakeDib24(4, 3);
  Bytes data = BlockBytes(pDib, 54 + 12 * 3);
  DibFree(pDib);
  PicBytes x;
  x.Class(42, "CBitmapObj");
  CommonPart(x, 5, 0, 13);
  x.W(1).S("").D(1);                     // picture base part
  x.W(1).D(0xFFFFFF).W(0).D(0).W(0);     // version, colour, crop off, shape, frame 0
  x.R(0, 0, 80, 60).W(0).R(0, 0, 4, 3);  // full picture, reserved, crop
  x.D((unsigned)data.size()).Raw(data.data(), data.size());
  x.D(0).D(36211).D(50).D(50).W(1);
  MONO_SETTINGS m;
  memset(&m, 0, sizeof(m));
  x.Raw(&m, sizeof(m));
  int nCause;
  CObject* p = LoadObject(x.b, &nCause);
  ASSERT_NE(nullptr, p) << nCause;
  CBitmapObj* q = (CBitmapObj*)p;
  ASSERT_EQ(data.size(), q->GetImageDataSize());
  EXPECT_EQ(0, memcmp(data.data(), q->GetImageData(), data.size()));
  EXPECT_EQ((UINT)PS_NULL, q->m_logpen.lopnStyle);
  delete p;
}

std::string FixturePath(const std::string& name) {
  char full[MAX_PATH];
  DWORD n = GetFullPathNameA(("wximgimp_fixtures\\" + name).c_str(), MAX_PATH, full, NULL);
  return n != 0 && n < MAX_PATH ? std::string(full) : std::string();
}

TEST_F(BitmapObjTest, TurnedJpegPhotoSurvivesSaveAndLoadWithTheSamePixels) {
  std::string path = FixturePath("photo.jpg");
  ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path.c_str())) << "fixture missing: " << path;
  CBitmapObj o(CRect(0, 0, 100, 100));
  ASSERT_TRUE(o.LoadImageFile(path.c_str(), FALSE));
  ASSERT_NE(nullptr, o.GetJpegBytes());
  ASSERT_TRUE(o.Rotate(90));
  Bytes b = StoreObject(&o);
  char szTemp[MAX_PATH];
  GetTempPathA(MAX_PATH, szTemp);
  std::string strTemp = std::string(szTemp) + "ImgTemp.jpg";
  DeleteFileA(strTemp.c_str());
  int nCause;
  CObject* p = LoadObject(b, &nCause);
  ASSERT_NE(nullptr, p) << nCause;
  CBitmapObj* q = (CBitmapObj*)p;
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(strTemp.c_str()));
  EXPECT_EQ(o.GetJpegLength(), q->GetJpegLength());
  EXPECT_EQ(0, q->GetImageKind());
  // The decoded, turned picture equals the one that was saved.
  ASSERT_EQ(o.GetImageDataSize(), q->GetImageDataSize());
  EXPECT_EQ(0, memcmp(o.GetImageData(), q->GetImageData(), o.GetImageDataSize()));
  delete p;
}

// ---------------------------------------------------------------------------
// Geometry

TEST_F(BitmapObjTest, NaturalSizesOfEveryKind) {
  CBitmapObj o;
  EXPECT_EQ(48, o.GetNaturalSize().cx);  // no picture
  o.ReplaceImageData(MakeDib24(33, 21));
  EXPECT_EQ(33, o.GetNaturalSize().cx);
  EXPECT_EQ(21, o.GetNaturalSize().cy);
  // Placeable metafile: box 0..2000 x 0..1000 at 1000 per inch; then 0 per inch.
  HDC hmdc = CreateMetaFileA(NULL);
  MoveToEx(hmdc, 0, 0, NULL);
  LineTo(hmdc, 100, 100);
  HMETAFILE hmf = CloseMetaFile(hmdc);
  DWORD cb = 0;
  BYTE* pWmf = MakePlaceableMetafile(hmf, 2000, 1000, &cb);
  DeleteMetaFile(hmf);
  ASSERT_NE(nullptr, pWmf);
  o.ReplaceImageData(pWmf);
  EXPECT_EQ(1, o.GetImageKind());
  EXPECT_EQ(1440, o.GetNaturalSize().cx);
  EXPECT_EQ(720, o.GetNaturalSize().cy);
  EXPECT_EQ(0u, o.GetAttributeCaps(WXATTR_ROTATE));
  ((PLACEABLE_HEADER*)pWmf)->wInch = 0;
  EXPECT_EQ(0, o.GetNaturalSize().cx);
  EXPECT_EQ(0, o.GetNaturalSize().cy);
  // Enhanced metafile with a frame of 2540 x 2540 hundredths of a millimetre.
  RECT rcFrame = {0, 0, 2540, 2540};
  HDC hedc = CreateEnhMetaFileA(NULL, NULL, &rcFrame, NULL);
  Rectangle(hedc, 0, 0, 50, 50);
  HENHMETAFILE hemf = CloseEnhMetaFile(hedc);
  UINT n = GetEnhMetaFileBits(hemf, 0, NULL);
  BYTE* pEmf = DibAlloc(n);
  GetEnhMetaFileBits(hemf, n, pEmf);
  DeleteEnhMetaFile(hemf);
  o.ReplaceImageData(pEmf);
  EXPECT_EQ(3, o.GetImageKind());
  EXPECT_EQ(n, o.GetImageDataSize());
  EXPECT_EQ(720, o.GetNaturalSize().cx);
  EXPECT_EQ(720, o.GetNaturalSize().cy);
}

TEST_F(BitmapObjTest, CropDragStopsFiftyShortOfTheOppositeEdge) {
  CBitmapObj o(CRect(0, 0, 1000, 600));
  o.ReplaceImageData(MakeDib24(100, 60));
  o.m_rcFull = CRect(0, 0, 1000, 600);
  o.m_rcCrop = CRect(0, 0, 100, 60);
  // Top handle dragged below the bottom edge.
  o.MoveHandleTo(2, 500, 900, 2);
  EXPECT_EQ(1, o.m_bCropping);
  EXPECT_EQ(550, o.m_rect.top);
  EXPECT_EQ(600, o.m_rect.bottom);
  EXPECT_EQ(55, o.m_rcCrop.top);
  // The left handle dragged past the whole picture's left edge stops there.
  o.MoveHandleTo(4, -300, 0, 2);
  EXPECT_EQ(0, o.m_rect.left);
  o.MoveHandleTo(4, 200, 0, 2);
  EXPECT_EQ(200, o.m_rect.left);
  EXPECT_EQ(20, o.m_rcCrop.left);
  // The whole-picture rectangle stays where it was.
  EXPECT_TRUE(EqualRect(&o.m_rcFull, CRect(0, 0, 1000, 600)));
}

TEST_F(BitmapObjTest, QuarterTurnAndBackRestoresPixelsAndRectangles) {
  CBitmapObj o(CRect(100, 100, 300, 220));
  o.ReplaceImageData(MakeDib24(20, 12));
  o.m_rcFull = CRect(100, 100, 300, 220);
  o.m_bCropping = 1;
  o.m_rcCrop = CRect(2, 3, 10, 12);
  o.m_rect = o.GetCropOnLabel();
  Bytes before(o.GetImageData(), o.GetImageData() + o.GetImageDataSize());
  RECT rcBefore = o.m_rect, rcFullBefore = o.m_rcFull;
  ASSERT_TRUE(o.Rotate(90));
  EXPECT_EQ(12, o.GetNaturalSize().cx);
  EXPECT_EQ(20, o.GetNaturalSize().cy);
  // Pixel (x, y) of the old picture is at (h - 1 - y, x) after a clockwise
  // quarter turn, and the crop moved with it.
  EXPECT_EQ(DibPixel(before.data(), 2, 3), DibPixel(o.GetImageData(), 12 - 1 - 3, 2));
  EXPECT_TRUE(EqualRect(&o.m_rcCrop, CRect(0, 2, 9, 10)));
  ASSERT_TRUE(o.Rotate(0));
  ASSERT_EQ(before.size(), o.GetImageDataSize());
  EXPECT_EQ(0, memcmp(before.data(), o.GetImageData(), before.size()));
  EXPECT_TRUE(EqualRect(&o.m_rcCrop, CRect(2, 3, 10, 12)));
  EXPECT_TRUE(EqualRect(&o.m_rcFull, &rcFullBefore));
  EXPECT_TRUE(EqualRect(&o.m_rect, &rcBefore));
  EXPECT_FALSE(o.Rotate(0));
}

TEST_F(BitmapObjTest, QueryCodesOfThePicture) {
  CBitmapObj o(CRect(0, 0, 2, 100));
  EXPECT_EQ(0, o.QueryInfo(18, 1, NULL));  // no picture
  EXPECT_EQ(1, o.QueryInfo(16, 0, NULL));  // narrower than 5 without picture
  EXPECT_EQ(2, o.QueryInfo(23, 0, NULL));
  o.ReplaceImageData(MakeDib1(16, 8, RGB(0, 0, 0), RGB(255, 255, 255)));
  EXPECT_EQ(0, o.QueryInfo(18, 1, NULL));  // one-bit DIB
  EXPECT_EQ(1, o.QueryInfo(18, 0, NULL));
  EXPECT_EQ(0, o.QueryInfo(16, 0, NULL));
  EXPECT_EQ(0, o.QueryInfo(23, 0, NULL));
  o.ReplaceImageData(MakeDib24(16, 8));
  EXPECT_EQ(1, o.QueryInfo(18, 1, NULL));
  o.m_nEffect = ID_EFFECT_PHOTO;
  EXPECT_EQ(2, o.QueryInfo(18, 1, NULL));
  EXPECT_EQ(1024, o.QueryInfo(14, 0, NULL));
  EXPECT_EQ(2, o.QueryInfo(30, 1 << 10, NULL));
  CString strPath;
  o.SetSourcePath("C:\\a\\b.png");
  EXPECT_EQ(1, o.QueryInfo(25, 0, &strPath));
  EXPECT_EQ(CString("C:\\a\\b.png"), strPath);
}

// ---------------------------------------------------------------------------
// Drawing into DIB sections

struct Canvas {
  HDC hdc;
  HBITMAP hbm;
  HGDIOBJ hOld;
  DWORD* bits;
  int w, h;
  CDC dc;
  Canvas(int cx, int cy) : w(cx), h(cy) {
    BITMAPINFO bi;
    memset(&bi, 0, sizeof(bi));
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = cx;
    bi.bmiHeader.biHeight = -cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    hdc = CreateCompatibleDC(NULL);
    hbm = CreateDIBSection(hdc, &bi, DIB_RGB_COLORS, (void**)&bits, NULL, 0);
    hOld = SelectObject(hdc, hbm);
    for (int i = 0; i < cx * cy; ++i) bits[i] = 0x00C0C0C0;  // grey background
    dc.Attach(hdc);
  }
  ~Canvas() {
    dc.Detach();
    SelectObject(hdc, hOld);
    DeleteObject(hbm);
    DeleteDC(hdc);
  }
  COLORREF At(int x, int y) {
    GdiFlush();
    DWORD v = bits[y * w + x];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
};

TEST_F(BitmapObjTest, ExactSizeDrawCopiesThePixels) {
  Canvas c(40, 30);
  CBitmapObj o(CRect(5, 4, 25, 16));
  o.ReplaceImageData(MakeDib24(20, 12));
  o.m_rcFull = o.m_rect;
  o.Draw(&c.dc, 0);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(DibPixel(o.GetImageData(), x, y), c.At(5 + x, 4 + y)) << x << "," << y;
  EXPECT_EQ(RGB(192, 192, 192), c.At(4, 4));
  EXPECT_EQ(RGB(192, 192, 192), c.At(25, 16));
  EXPECT_FALSE(CBitmapObj::IsScaled(21, 11, 20, 12));
  EXPECT_TRUE(CBitmapObj::IsScaled(22, 12, 20, 12));
}

TEST_F(BitmapObjTest, BandsDrawTheSamePixelsAsOneStretch) {
  // 250 rows: bands 0-100, 90-190, 180-250 from the bottom.
  Canvas whole(30, 260), banded(30, 260);
  CBitmapObj o(CRect(0, 0, 24, 250));
  o.ReplaceImageData(MakeDib24(24, 250));
  o.m_rcFull = o.m_rect;
  RECT rcSrc = o.GetSourceRect();
  ASSERT_TRUE(o.DrawDib(&whole.dc, o.m_rect, 0, rcSrc, FALSE));
  ASSERT_TRUE(o.DrawDibInBands(&banded.dc, o.m_rect, 0, rcSrc));
  for (int y = 0; y < 260; ++y)
    for (int x = 0; x < 30; ++x) ASSERT_EQ(whole.At(x, y), banded.At(x, y)) << x << "," << y;
  // With a crop the band pieces still make the cropped picture.
  Canvas cw(30, 260), cb(30, 260);
  o.m_bCropping = 1;
  o.m_rcCrop = CRect(3, 40, 20, 230);
  RECT rcDest = {0, 0, 17, 190};
  ASSERT_TRUE(o.DrawDib(&cw.dc, rcDest, 0, o.m_rcCrop, FALSE));
  ASSERT_TRUE(o.DrawDibInBands(&cb.dc, rcDest, 0, o.m_rcCrop));
  for (int y = 0; y < 190; ++y)
    for (int x = 0; x < 17; ++x) ASSERT_EQ(cw.At(x, y), cb.At(x, y)) << x << "," << y;
  EXPECT_EQ(DibPixel(o.GetImageData(), 3, 40), cb.At(0, 0));
}

TEST_F(BitmapObjTest, EllipseCropLeavesTheCornersAndTransparencyShowsTheBackground) {
  Canvas c(40, 40);
  CBitmapObj o(CRect(0, 0, 40, 40));
  o.ReplaceImageData(MakeDib24(40, 40));
  o.m_rcFull = o.m_rect;
  o.m_rcCrop = CRect(0, 0, 40, 40);
  o.m_bCropping = 1;
  o.m_nCropShape = 1;
  o.Draw(&c.dc, 0);
  EXPECT_EQ(RGB(192, 192, 192), c.At(1, 1));
  EXPECT_EQ(RGB(192, 192, 192), c.At(38, 38));
  EXPECT_EQ(DibPixel(o.GetImageData(), 20, 20), c.At(20, 20));
  // Transparency: pixels of the transparent colour are not drawn.
  Canvas t(40, 40);
  o.m_bCropping = 0;
  o.m_bTransparent = 1;
  o.m_crTransparent = DibPixel(o.GetImageData(), 10, 10);
  o.Draw(&t.dc, 0);
  EXPECT_EQ(RGB(192, 192, 192), t.At(10, 10));
  EXPECT_EQ(DibPixel(o.GetImageData(), 11, 10), t.At(11, 10));
}

// The system facts the drawing asks, scripted: a 256-colour desktop.
struct PaletteSystemScript {
  static BOOL Yes() { return TRUE; }
  static BOOL No() { return FALSE; }
  static BOOL PaletteDevice(CDC*) { return TRUE; }
  static CPalette* Realize(CDC* pDC, CPalette* pPalette) {
    s_realized.push_back(pPalette);
    s_dcs.push_back(pDC);
    return NULL;
  }
  static std::vector<CPalette*> s_realized;
  static std::vector<CDC*> s_dcs;
};
std::vector<CPalette*> PaletteSystemScript::s_realized;
std::vector<CDC*> PaletteSystemScript::s_dcs;

// On a 256-colour desktop a transparent picture is drawn opaque and keeps
// its transparency setting; on a 9x system with a 256-colour device the
// screen palette is realised for the drawing, on others it is not.
TEST_F(BitmapObjTest, PaletteDesktopDrawsOpaqueAndRealisesTheScreenPalette) {
  PICTURE_SYSTEM& sys = GetPictureSystem();
  const PICTURE_SYSTEM saved = sys;
  sys.pfnIsPaletteDesktop = PaletteSystemScript::Yes;
  sys.pfnIsWin9x = PaletteSystemScript::No;
  sys.pfnIsPaletteDevice = PaletteSystemScript::PaletteDevice;
  sys.pfnRealizePalette = PaletteSystemScript::Realize;
  PaletteSystemScript::s_realized.clear();
  PaletteSystemScript::s_dcs.clear();
  CBitmapObj o(CRect(0, 0, 40, 40));
  o.ReplaceImageData(MakeDib24(40, 40));
  o.m_rcFull = o.m_rect;
  o.m_bTransparent = 1;
  o.m_crTransparent = DibPixel(o.GetImageData(), 10, 10);
  Canvas t(40, 40);
  o.Draw(&t.dc, 0);
  EXPECT_EQ(DibPixel(o.GetImageData(), 10, 10), t.At(10, 10));  // opaque
  EXPECT_EQ(1, o.m_bTransparent);
  EXPECT_TRUE(PaletteSystemScript::s_realized.empty());  // not a 9x system

  sys.pfnIsWin9x = PaletteSystemScript::Yes;
  Canvas u(40, 40);
  o.Draw(&u.dc, 0);
  ASSERT_EQ(1u, PaletteSystemScript::s_realized.size());
  EXPECT_EQ(CImageObj::GetScreenPalette(), PaletteSystemScript::s_realized[0]);
  EXPECT_EQ(&u.dc, PaletteSystemScript::s_dcs[0]);
  EXPECT_EQ(DibPixel(o.GetImageData(), 11, 10), u.At(11, 10));
  sys = saved;
}

TEST_F(BitmapObjTest, OneBitPictureTakesTheContextColours) {
  // Entry 0 white (brighter): white paper is the background colour and the
  // set pixels take the text colour, whatever the picture's own colours.
  Canvas c(16, 8);
  CBitmapObj o(CRect(0, 0, 16, 8));
  o.ReplaceImageData(MakeDib1(16, 8, RGB(255, 255, 255), RGB(0, 0, 0)));
  o.m_rcFull = o.m_rect;
  c.dc.SetTextColor(RGB(200, 0, 0));
  c.dc.SetBkColor(RGB(0, 0, 250));
  o.Draw(&c.dc, 0);
  EXPECT_EQ(RGB(0, 0, 250), c.At(0, 0));  // (0 + 0) even: entry 0
  EXPECT_EQ(RGB(200, 0, 0), c.At(1, 0));
}

TEST_F(BitmapObjTest, MetafilePictureDrawsAndEmptyPictureShowsPlaceholder) {
  Canvas c(60, 60);
  RECT rcFrame = {0, 0, 1000, 1000};
  HDC hedc = CreateEnhMetaFileA(NULL, NULL, &rcFrame, NULL);
  HBRUSH hbr = CreateSolidBrush(RGB(0, 200, 0));
  RECT rcFill = {0, 0, 100, 100};
  FillRect(hedc, &rcFill, hbr);
  DeleteObject(hbr);
  HENHMETAFILE hemf = CloseEnhMetaFile(hedc);
  UINT n = GetEnhMetaFileBits(hemf, 0, NULL);
  BYTE* pEmf = DibAlloc(n);
  GetEnhMetaFileBits(hemf, n, pEmf);
  DeleteEnhMetaFile(hemf);
  CBitmapObj o(CRect(10, 10, 50, 50));
  o.ReplaceImageData(pEmf);
  o.m_rcFull = o.m_rect;
  o.Draw(&c.dc, 0);
  EXPECT_EQ(RGB(0, 200, 0), c.At(30, 30));
  EXPECT_EQ(RGB(192, 192, 192), c.At(5, 5));
}

// ---------------------------------------------------------------------------
// Clipboard

// A data object over a data source (both released at the end).
struct DataPair {
  COleDataSource* pSource = new COleDataSource;
  COleDataObject obj;
  void Attach() { obj.Attach(pSource->GetDataObject(), FALSE); }
  ~DataPair() {
    obj.Release();
    pSource->ExternalRelease();
  }
};

TEST_F(BitmapObjTest, DibCopiesAndPastesBack) {
  CBitmapObj o(CRect(0, 0, 200, 120));
  o.ReplaceImageData(MakeDib24(20, 12));
  DataPair d;
  ASSERT_TRUE(o.CopyToDataSource(d.pSource, 0));
  d.Attach();
  CBitmapObj p;
  ASSERT_TRUE(p.PasteData(&d.obj, 0));
  ASSERT_EQ(o.GetImageDataSize(), p.GetImageDataSize());
  EXPECT_EQ(0, memcmp(o.GetImageData() + 14, p.GetImageData() + 14, o.GetImageDataSize() - 14));
  EXPECT_EQ((UINT)PS_NULL, p.m_logpen.lopnStyle);
}

TEST_F(BitmapObjTest, EnhancedMetafileIsPreferredOverDib) {
  DataPair d;
  CBitmapObj dib(CRect(0, 0, 200, 120));
  dib.ReplaceImageData(MakeDib24(20, 12));
  ASSERT_TRUE(dib.CopyToDataSource(d.pSource, 0));
  RECT rcFrame = {0, 0, 500, 500};
  HDC hedc = CreateEnhMetaFileA(NULL, NULL, &rcFrame, NULL);
  Rectangle(hedc, 0, 0, 10, 10);
  STGMEDIUM stg;
  memset(&stg, 0, sizeof(stg));
  stg.tymed = TYMED_ENHMF;
  stg.hEnhMetaFile = CloseEnhMetaFile(hedc);
  d.pSource->CacheData(CF_ENHMETAFILE, &stg);
  d.Attach();
  CBitmapObj p;
  EXPECT_EQ(CF_ENHMETAFILE, p.QueryInfo(2, 0, &d.obj));
  ASSERT_TRUE(p.PasteData(&d.obj, 0));
  EXPECT_EQ(BMPOBJ_KIND_EMF, p.GetImageKind());
}

TEST_F(BitmapObjTest, MetafilePictureWithoutWidthBecomesASquareBox) {
  HDC hmdc = CreateMetaFileA(NULL);
  Rectangle(hmdc, 0, 0, 10, 10);
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
  METAFILEPICT* mp = (METAFILEPICT*)GlobalLock(h);
  mp->mm = MM_ANISOTROPIC;
  mp->xExt = 0;
  mp->yExt = 500;
  mp->hMF = CloseMetaFile(hmdc);
  GlobalUnlock(h);
  STGMEDIUM stg;
  memset(&stg, 0, sizeof(stg));
  stg.tymed = TYMED_MFPICT;
  stg.hMetaFilePict = h;
  DataPair d;
  d.pSource->CacheData(CF_METAFILEPICT, &stg);
  d.Attach();
  CBitmapObj p;
  ASSERT_TRUE(p.PasteData(&d.obj, 0));
  ASSERT_EQ(BMPOBJ_KIND_PLACEABLE, p.GetImageKind());
  RECT rc;
  ASSERT_TRUE(GetPlaceableBounds(p.GetImageData(), p.GetImageDataSize(), &rc));
  EXPECT_TRUE(EqualRect(&rc, CRect(0, 0, 3000, 3000)));
  // Copied back turned by 90 degrees: the extents change places.
  p.m_rect = CRect(0, 0, 720, 360);
  p.m_nAngle = 90;
  DataPair out;
  ASSERT_TRUE(p.CopyToDataSource(out.pSource, 0));
  out.Attach();
  STGMEDIUM got;
  FORMATETC fe = {CF_METAFILEPICT, NULL, DVASPECT_CONTENT, -1, TYMED_MFPICT};
  ASSERT_TRUE(out.obj.GetData(CF_METAFILEPICT, &got, &fe));
  METAFILEPICT* q = (METAFILEPICT*)GlobalLock(got.hMetaFilePict);
  EXPECT_EQ(1270, q->xExt);
  EXPECT_EQ(2540, q->yExt);
  GlobalUnlock(got.hMetaFilePict);
  ReleaseStgMedium(&got);
}

// ---------------------------------------------------------------------------
// Panel

TEST_F(BitmapObjTest, PanelKeysRoundTripAndFeedNewPictures) {
  CBitmapPanel panel;
  panel.m_bCropping = 1;
  panel.m_nCropShape = 1;
  panel.m_crTransparent = RGB(9, 8, 7);
  panel.m_nMonoMethod = 2;
  panel.m_nRatioRed = 44;
  panel.SaveSettings();
  CBitmapPanel loaded;
  loaded.LoadSettings();
  EXPECT_EQ(1, loaded.m_bCropping);
  EXPECT_EQ(1, loaded.m_nCropShape);
  EXPECT_EQ(RGB(9, 8, 7), loaded.m_crTransparent);
  EXPECT_EQ(2, loaded.m_nMonoMethod);
  EXPECT_EQ(44, loaded.m_nRatioRed);
  EXPECT_EQ(59, loaded.m_nRatioGreen);
  CBitmapObj o;
  o.SetAttributes((DWORD)-1, 0, &loaded);
  EXPECT_EQ(1, o.m_nCropShape);
  EXPECT_EQ(RGB(9, 8, 7), o.m_crTransparent);
}

TEST_F(BitmapObjTest, PictureFilterAndPrinterResolutionWithoutDocument) {
  CString s = CImageObj::BuildPictureFilter();
  EXPECT_EQ(0, s.Find("All pictures"));
  EXPECT_EQ(s.GetLength() - 2, s.Find("||"));
  CBitmapObj o;
  EXPECT_EQ(360, o.GetPrinterResolution());
  RECT r = CImageObj::MapRect(CRect(0, 0, 10, 10), CRect(100, 100, 120, 140), CRect(5, 5, 10, 10));
  EXPECT_TRUE(EqualRect(&r, CRect(110, 120, 120, 140)));
  RECT z = CImageObj::MapRect(CRect(3, 3, 3, 9), CRect(0, 0, 5, 5), CRect(1, 1, 2, 2));
  EXPECT_TRUE(EqualRect(&z, CRect(3, 3, 3, 9)));
}

// ---------------------------------------------------------------------------
// Picture commands

struct StateRecorder : public CCmdUI {
  int nEnabled = -1, nChecked = -1;
  void Enable(BOOL bOn) override { nEnabled = bOn ? 1 : 0; }
  void SetCheck(int n) override { nChecked = n; }
};

int CommandState(CBitmapObj& o, UINT nId, int* pChecked = NULL) {
  StateRecorder ui;
  ui.m_nID = nId;
  ui.DoUpdate(&o, FALSE);
  if (pChecked) *pChecked = ui.nChecked;
  return ui.nEnabled;
}

void Command(CBitmapObj& o, UINT nId) { o.OnCmdMsg(nId, CN_COMMAND, NULL, NULL); }

int g_nPhotoAnswer = IDCANCEL;
int FakePhotoDialog(CBitmapObj*, int* pnIndex) {
  *pnIndex = 2;
  return g_nPhotoAnswer;
}

TEST_F(BitmapObjTest, AdjustmentsStepByFiveWithinTheRangeAndClearTransparency) {
  CBitmapObj o(CRect(0, 0, 100, 60));
  o.ReplaceImageData(MakeDib24(10, 6));
  o.m_nBrightness = 98;
  o.m_bTransparent = 1;
  EXPECT_EQ(1, CommandState(o, ID_PICTURE_BRIGHTER));
  Command(o, ID_PICTURE_BRIGHTER);
  EXPECT_EQ(100, o.m_nBrightness);
  EXPECT_EQ(0, o.m_bTransparent);
  EXPECT_EQ(0, CommandState(o, ID_PICTURE_BRIGHTER));
  EXPECT_EQ(1, CommandState(o, ID_PICTURE_DARKER));
  o.m_nContrast = 3;
  Command(o, ID_PICTURE_LESSCONTRAST);
  EXPECT_EQ(0, o.m_nContrast);
  // Effects: 36216 washes out, 36211 returns to neutral; the current one is
  // checked.
  Command(o, ID_EFFECT_MONOCHROME);
  EXPECT_EQ(95, o.m_nBrightness);
  EXPECT_EQ(10, o.m_nContrast);
  int nChecked = -1;
  EXPECT_EQ(1, CommandState(o, ID_EFFECT_MONOCHROME, &nChecked));
  EXPECT_EQ(1, nChecked);
  Command(o, ID_EFFECT_NONE);
  EXPECT_EQ(50, o.m_nBrightness);
  EXPECT_EQ(50, o.m_nContrast);
  // The photo effect disables the adjustments.
  o.m_nEffect = ID_EFFECT_PHOTO;
  EXPECT_EQ(0, CommandState(o, ID_PICTURE_DARKER));
}

TEST_F(BitmapObjTest, OneBitPicturesTakeOnlyNoneAndNegative) {
  CBitmapObj o(CRect(0, 0, 100, 60));
  o.ReplaceImageData(MakeDib1(16, 8, RGB(0, 0, 0), RGB(255, 255, 255)));
  o.m_nBrightness = 70;
  Command(o, ID_EFFECT_GREY);
  EXPECT_EQ(ID_EFFECT_NONE, o.m_nEffect);
  EXPECT_EQ(70, o.m_nBrightness);
  Command(o, ID_PICTURE_BRIGHTER);
  EXPECT_EQ(70, o.m_nBrightness);
  Command(o, ID_EFFECT_NEGATIVE);
  EXPECT_EQ(ID_EFFECT_NEGATIVE, o.m_nEffect);
  EXPECT_EQ(50, o.m_nBrightness);
  EXPECT_EQ(50, o.m_nContrast);
  // A metafile takes no command at all.
  CBitmapObj none;
  EXPECT_EQ(0, CommandState(none, ID_EFFECT_NONE));
}

TEST_F(BitmapObjTest, CancelledPhotoDialogChangesNothing) {
  PFN_PHOTO_DIALOG pfnOld = SetPhotoDialogHandler(FakePhotoDialog);
  CBitmapObj o(CRect(0, 0, 100, 60));
  o.ReplaceImageData(MakeDib24(10, 6));
  o.m_bTransparent = 1;
  g_nPhotoAnswer = IDCANCEL;
  Command(o, ID_EFFECT_PHOTO);
  EXPECT_EQ(ID_EFFECT_NONE, o.m_nEffect);
  EXPECT_EQ(4, o.m_nPhotoIndex);
  EXPECT_EQ(1, o.m_bTransparent);
  g_nPhotoAnswer = IDOK;
  Command(o, ID_EFFECT_PHOTO);
  EXPECT_EQ(ID_EFFECT_PHOTO, o.m_nEffect);
  EXPECT_EQ(2, o.m_nPhotoIndex);
  EXPECT_EQ(0, o.m_bTransparent);
  SetPhotoDialogHandler(pfnOld);
}

TEST_F(BitmapObjTest, NegativeEffectDrawsInvertedPixels) {
  Canvas c(10, 6);
  CBitmapObj o(CRect(0, 0, 10, 6));
  o.ReplaceImageData(MakeDib24(10, 6));
  o.m_rcFull = o.m_rect;
  o.m_nEffect = ID_EFFECT_NEGATIVE;
  o.Draw(&c.dc, 0);
  COLORREF cr = DibPixel(o.GetImageData(), 3, 2);
  EXPECT_EQ(RGB(255 - GetRValue(cr), 255 - GetGValue(cr), 255 - GetBValue(cr)), c.At(3, 2));
}

// Photo correction works on true-colour photos (the usual case): the
// shown part, one pixel wider on every side, is corrected in grey; the rest
// of the picture becomes the button face.
TEST_F(BitmapObjTest, PhotoCorrectionOfATrueColourPictureKeepsOnlyTheShownPart) {
  CBitmapObj o(CRect(0, 0, 200, 120));
  o.ReplaceImageData(MakeDib24(20, 12));
  o.m_nEffect = ID_EFFECT_PHOTO;
  o.m_bCropping = 1;
  o.m_rcCrop = CRect(5, 3, 15, 9);
  o.PrepareEffectPicture();
  const BYTE* pEffect = o.GetEffectPicture();
  ASSERT_NE(nullptr, pEffect);
  EXPECT_EQ(o.GetImageDataSize(), GetDibFileSize((const BITMAPINFOHEADER*)(pEffect + 14)));
  COLORREF crFace = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(crFace, DibPixel(pEffect, 0, 0));
  EXPECT_EQ(crFace, DibPixel(pEffect, 19, 11));
  EXPECT_EQ(crFace, DibPixel(pEffect, 3, 5));
  COLORREF crInside = DibPixel(pEffect, 10, 5);
  EXPECT_EQ(GetRValue(crInside), GetGValue(crInside));
  EXPECT_EQ(GetGValue(crInside), GetBValue(crInside));
}

// ---------------------------------------------------------------------------
// Merge, older binary records and the template profile

// An OLE-object field value holding a paint picture with the bitmap file.
VARIANT PictureFieldValue(const BYTE* pFile, DWORD cb) {
  PicBytes ole;
  ole.D(0x501).D(2).D(7).Raw("PBrush", 7).D(0).D(0).D(cb).Raw(pFile, cb).D(0x501).D(0);
  const char names[] = "Bitmap Image\0Paintbrush Picture";
  PicBytes f;
  f.W(0x1C15).W((unsigned)(4 + sizeof(names))).Raw(names, sizeof(names)).Raw(ole.b.data(), ole.b.size());
  VARIANT v;
  VariantInit(&v);
  SAFEARRAY* psa = SafeArrayCreateVector(VT_UI1, 0, (ULONG)f.b.size());
  void* pData = NULL;
  SafeArrayAccessData(psa, &pData);
  memcpy(pData, f.b.data(), f.b.size());
  SafeArrayUnaccessData(psa);
  v.vt = VT_ARRAY | VT_UI1;
  v.parray = psa;
  return v;
}

struct FakePictureValues : public CPictureValueSource {
  VARIANT value;
  FakePictureValues() { VariantInit(&value); }
  ~FakePictureValues() { VariantClear(&value); }
  void Set(const VARIANT& v) {
    VariantClear(&value);
    value = v;
  }
  BOOL GetFieldValue(CDBMerge*, CDBFieldItem*, VARIANT* pValue) override {
    return SUCCEEDED(VariantCopy(pValue, &value));
  }
};

TEST_F(BitmapObjTest, MergeShowsTheFirstPictureWholeThenKeepsTheCropInProportion) {
  ASSERT_TRUE(SUCCEEDED(OleInitialize(NULL)));
  FakePictureValues values;
  CPictureValueSource* pOld = SetPictureValueSource(&values);
  CDBFieldItem item;
  CBitmapObj o(CRect(0, 0, 400, 240));
  o.m_pField = &item;
  BYTE* pA = MakeDib24(20, 12);
  values.Set(PictureFieldValue(pA, 54 + 60 * 12));
  o.MergeField(NULL, FALSE);
  ASSERT_EQ(0, o.GetImageKind());
  EXPECT_TRUE(EqualRect(&o.m_rcCrop, CRect(0, 0, 20, 12)));
  EXPECT_EQ(0, o.m_bFitWhole);
  o.m_bCropping = 1;
  o.m_rcCrop = CRect(5, 3, 15, 9);
  BYTE* pB = MakeDib24(40, 24);
  values.Set(PictureFieldValue(pB, 54 + 120 * 24));
  o.MergeField(NULL, FALSE);
  EXPECT_EQ(40, o.GetNaturalSize().cx);
  EXPECT_TRUE(EqualRect(&o.m_rcCrop, CRect(10, 6, 30, 18)));
  // A null value clears the picture.
  VARIANT vNull;
  VariantInit(&vNull);
  vNull.vt = VT_NULL;
  values.Set(vNull);
  o.MergeField(NULL, FALSE);
  EXPECT_EQ(nullptr, o.GetImageData());
  o.m_pField = NULL;
  SetPictureValueSource(pOld);
  DibFree(pA);
  DibFree(pB);
  OleUninitialize();
}

// An older binary record: two values, the 24-byte header (flags at 2, the
// rectangle at 8), one value, the length and the picture bytes.
Bytes OlderBinaryRecord(BYTE flags, DWORD m, DWORD mClaimed) {
  BYTE* pDib = MakeDib1(16, 4, RGB(0, 0, 0), RGB(255, 255, 255));
  PicBytes body;
  body.W(0).W(0).W(2).W(1).D(mClaimed);
  body.Raw(pDib + 14, 48 + m);
  DibFree(pDib);
  PicBytes x;
  x.D(0).D(0);
  x.W(0).B(flags).B(0).W(0).W(0).W(10).W(20).W(18).W(23).D(0).D(0);
  x.D(0).D((unsigned)body.b.size()).Raw(body.b.data(), body.b.size());
  return x.b;
}

TEST_F(BitmapObjTest, OlderBinaryRecordCropsAndRefusesAPixelCountPastTheRecord) {
  BYTE page[WXLEGACY_PAGE_RECORD_SIZE] = {0};
  page[106] = 720 & 0xFF;
  page[107] = 720 >> 8;
  struct Case {
    BYTE flags;
    DWORD claimed;
    bool picture;
  } cases[] = {{1, 16, true}, {0, 16, true}, {1, 0x7FFFFFFF, false}, {1, 17, false}};
  for (const Case& c : cases) {
    Bytes rec = OlderBinaryRecord(c.flags, 16, c.claimed);
    rec.push_back(0xAB);  // the next record's first byte
    CMemFile file(rec.data(), (UINT)rec.size());
    CBitmapObj o;
    UINT n = o.ImportLegacyRecord(&file, 3, page);
    EXPECT_EQ(rec.size() - 1, n);
    EXPECT_EQ(rec.size() - 1, file.GetPosition());
    EXPECT_EQ(c.picture, o.GetImageData() != nullptr) << c.claimed;
    if (c.picture) {
      EXPECT_EQ(c.flags & 1, o.m_bCropping);
      RECT rcWant = c.flags ? CRect(2, 1, 10, 4) : CRect(0, 0, 16, 4);
      EXPECT_TRUE(EqualRect(&o.m_rcCrop, &rcWant));
    }
  }
  // A length past the end of the file reads nothing more.
  Bytes rec = OlderBinaryRecord(1, 16, 16);
  rec.resize(rec.size() - 5);
  CMemFile file(rec.data(), (UINT)rec.size());
  CBitmapObj o;
  EXPECT_EQ(0u, o.ImportLegacyRecord(&file, 3, page));
}

TEST_F(BitmapObjTest, ProfileBitmapTakesANewTildeName) {
  char szTemp[MAX_PATH];
  GetTempPathA(MAX_PATH, szTemp);
  std::string dir = std::string(szTemp) + "picprofile\\";
  CreateDirectoryA(dir.c_str(), NULL);
  std::string ini = dir + "label.ini", first = dir + "~label.bmp", second = dir + "~label1.bmp";
  DeleteFileA(ini.c_str());
  DeleteFileA(second.c_str());
  HANDLE h = CreateFileA(first.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
  CloseHandle(h);
  CBitmapObj o(CRect(0, 0, 200, 120));
  o.ReplaceImageData(MakeDib24(20, 12));
  ASSERT_TRUE(o.WriteProfile(TRUE, ini.c_str(), "Image1", NULL));
  char sz[64] = "";
  GetPrivateProfileStringA("Image1", "ImageFile", "", sz, sizeof(sz), ini.c_str());
  EXPECT_STREQ("~label1.bmp", sz);
  std::ifstream in(second, std::ios::binary);
  Bytes written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(o.GetImageDataSize(), written.size());
  EXPECT_EQ(0, memcmp(o.GetImageData(), written.data(), written.size()));
  in.close();
  DeleteFileA(first.c_str());
  DeleteFileA(second.c_str());
  DeleteFileA(ini.c_str());
  RemoveDirectoryA(dir.c_str());
}

// A load without a path asks for the file in the remembered picture folder
// and remembers the folder the file was chosen in.
TEST_F(BitmapObjTest, LoadWithoutAPathAsksInTheRememberedFolder) {
  char szTemp[MAX_PATH];
  GetTempPathA(MAX_PATH, szTemp);
  const std::string first = std::string(szTemp) + "picask_first", second = std::string(szTemp) + "picask_second";
  CreateDirectoryA(first.c_str(), NULL);
  CreateDirectoryA(second.c_str(), NULL);
  const std::string file = second + "\\chosen.bmp";
  {
    CBitmapObj source(CRect(0, 0, 20, 12));
    source.ReplaceImageData(MakeDib24(20, 12));
    ASSERT_TRUE(source.SaveAsBitmapFile(file.c_str()));
  }
  RememberLastFolder(2, (first + "\\earlier.bmp").c_str());
  struct Script {
    std::string file, folder;
  } script = {file, ""};
  auto choose = [](CWnd* pWnd, void* pCtx) {
    Script* s = (Script*)pCtx;
    char sz[MAX_PATH * 2] = "";
    pWnd->SendMessage(CDM_GETFOLDERPATH, sizeof(sz), (LPARAM)sz);
    s->folder = sz;
    HWND hBox = ::GetDlgItem(pWnd->m_hWnd, edt1) ? ::GetDlgItem(pWnd->m_hWnd, edt1) : ::GetDlgItem(pWnd->m_hWnd, cmb13);
    ::SetWindowTextA(hBox, s->file.c_str());
    pWnd->PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(pWnd->m_hWnd, IDOK));
  };
  CBitmapObj o(CRect(0, 0, 200, 120));
  // The open dialog moves the current folder; the other tests need theirs.
  char szCurrent[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, szCurrent);
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(choose, &script);
  const BOOL bLoaded = o.LoadImageFile(NULL, FALSE);
  AfxSetModalDialogHook(pPrev, NULL);
  SetCurrentDirectoryA(szCurrent);
  EXPECT_TRUE(bLoaded);
  EXPECT_EQ(0, _stricmp(first.c_str(), script.folder.c_str())) << script.folder;
  EXPECT_EQ(0, _stricmp(file.c_str(), o.GetSourcePath())) << (LPCSTR)o.GetSourcePath();
  EXPECT_EQ(20, o.GetNaturalSize().cx);
  CString strNext;
  SetInitialFolder(2, strNext, NULL);
  EXPECT_EQ(0, _stricmp(second.c_str(), strNext.TrimRight('\\'))) << (LPCSTR)strNext;
  DeleteFileA(file.c_str());
  RemoveDirectoryA(first.c_str());
  RemoveDirectoryA(second.c_str());
}

// The picture of a placed object is rendered as it prints, one bit deep;
// on a sheet in ink/paper mode it is also clipped to the label's printable
// area, so that its part beyond the margin stays paper.
TEST_F(BitmapObjTest, ProfileRenderingClipsToTheLabelInInkPaperMode) {
  char szTemp[MAX_PATH];
  GetTempPathA(MAX_PATH, szTemp);
  std::string dir = std::string(szTemp) + "picprofile2\\";
  CreateDirectoryA(dir.c_str(), NULL);
  for (int bInkPaper : {0, 1}) {
    std::string ini = dir + "label.ini", bmp = dir + "~label.bmp";
    DeleteFileA(ini.c_str());
    DeleteFileA(bmp.c_str());
    CWxDoc* pDoc = new CWxDoc;
    pDoc->GetCurrentSheet()->m_bInkPaper = bInkPaper;
    RECT rcPage, rcPrintable;
    pDoc->GetLayoutRect(&rcPage, &rcPrintable, TRUE);
    ASSERT_GT(rcPrintable.left, rcPage.left - 1);
    // Half of the black picture lies left of the printable area.
    const int x0 = rcPrintable.left - 360, y0 = rcPrintable.top + 36;
    CBitmapObj* pObj = new CBitmapObj(CRect(x0, y0, x0 + 720, y0 + 360));
    BYTE* pDib = MakeDib24(40, 20);
    memset(pDib + 54, 0, 120 * 20);
    pObj->ReplaceImageData(pDib);
    pObj->m_rcFull = pObj->m_rect;
    pDoc->AddObject(pObj, FALSE, NULL);
    ASSERT_TRUE(pObj->WriteProfile(TRUE, ini.c_str(), "Image1", NULL)) << bInkPaper;
    std::ifstream in(bmp, std::ios::binary);
    Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    ASSERT_GT(b.size(), 62u);
    const BITMAPINFOHEADER* bi = (const BITMAPINFOHEADER*)&b[14];
    ASSERT_EQ(1, bi->biBitCount);
    const int w = bi->biWidth, h = std::abs(bi->biHeight);
    const RGBQUAD* q = (const RGBQUAD*)&b[54];
    const DWORD row = (DWORD)(((w + 31) / 32) * 4), off = *(const DWORD*)&b[10];
    // The colour of the pixel at (x, y), y from the top of a bottom-up DIB.
    auto at = [&](int x, int y) {
      const BYTE byte = b[off + (h - 1 - y) * row + x / 8];
      const RGBQUAD& c = q[(byte >> (7 - x % 8)) & 1];
      return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
    };
    EXPECT_EQ(RGB(0, 0, 0), at(w * 3 / 4, h / 2)) << bInkPaper;  // inside the label
    EXPECT_EQ(bInkPaper ? RGB(255, 255, 255) : RGB(0, 0, 0), at(w / 4, h / 2)) << bInkPaper;
    delete pDoc;
    DeleteFileA(bmp.c_str());
    DeleteFileA(ini.c_str());
  }
  RemoveDirectoryA(dir.c_str());
}

// ---------------------------------------------------------------------------
// Clip shapes of the contents-data library

TEST_F(BitmapObjTest, LibraryShapesAreBoundAndFitted) {
  ASSERT_TRUE(BindContentsData()) << "KLTdata.dll must lie beside the tests";
  EXPECT_EQ(1, ContentsDataHasFeature(KLT_FEATURE_CROPSHAPES));
  CClipShape shape(KLT_FEATURE_CROPSHAPES);
  RECT rc = {10, 20, 110, 70};
  ASSERT_EQ(1, shape.LoadShape(1, rc, 0));  // diamond
  RECT b = CClipShape::GetBounds(shape.GetPolygon(0));
  EXPECT_TRUE(EqualRect(&b, &rc));
  // A quarter turn still fills the rectangle.
  ASSERT_EQ(1, shape.LoadShape(2, rc, 90));
  b = CClipShape::GetBounds(shape.GetPolygon(0));
  EXPECT_TRUE(EqualRect(&b, &rc));
  EXPECT_EQ(0, shape.LoadShape(7, rc, 0));
  EXPECT_EQ(0, shape.LoadShape(1, CRect(5, 5, 5, 9), 0));
  EXPECT_EQ(nullptr, shape.GetPolygon(0));
}

TEST_F(BitmapObjTest, StarCropClipsThePicture) {
  Canvas c(40, 40);
  CBitmapObj o(CRect(0, 0, 40, 40));
  o.ReplaceImageData(MakeDib24(40, 40));
  o.m_rcFull = o.m_rect;
  o.m_rcCrop = CRect(0, 0, 40, 40);
  o.m_bCropping = 1;
  o.m_nCropShape = 4;  // library shape 3, the star
  o.Draw(&c.dc, 0);
  EXPECT_EQ(RGB(192, 192, 192), c.At(20, 36));  // between the two lower points
  EXPECT_EQ(DibPixel(o.GetImageData(), 20, 20), c.At(20, 20));
  EXPECT_EQ(RGB(192, 192, 192), c.At(3, 3));
}

// A view of ten layout units to a pixel.
class CPictureTenToOneView : public CView {
 public:
  void OnDraw(CDC*) override {}
  void OnPrepareDC(CDC* pDC, CPrintInfo*) override {
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowExt(720, 720);
    pDC->SetViewportExt(72, 72);
  }
  void PostNcDestroy() override {}
};

// The area a picture invalidates covers the half of its pen that lies
// outside its rectangle, and one pixel more in a view that is not active.
TEST_F(BitmapObjTest, InvalidateCoversHalfThePenWidth) {
  CPictureTenToOneView view;
  ASSERT_TRUE(view.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, NULL, 0));
  struct {
    int nStyle, nWidth;
    RECT want;
  } cases[] = {
      {PS_SOLID, 200, {89, 89, 211, 211}},  // 100 units = 10 pixels of pen outside
      {PS_SOLID, 0, {99, 99, 201, 201}},
      {PS_NULL, 200, {99, 99, 201, 201}},  // no pen drawn, none covered
  };
  for (const auto& c : cases) {
    CBitmapObj o(CRect(1000, 1000, 2000, 2000));
    o.ReplaceImageData(MakeDib24(10, 10));  // without data code 23 asks for the wider margin
    o.m_logpen.lopnStyle = c.nStyle;
    o.m_logpen.lopnWidth.x = o.m_logpen.lopnWidth.y = c.nWidth;
    ::ValidateRect(view.m_hWnd, NULL);
    o.Invalidate(&view);
    RECT rc;
    ASSERT_TRUE(::GetUpdateRect(view.m_hWnd, &rc, FALSE)) << c.nWidth;
    EXPECT_TRUE(::EqualRect(&c.want, &rc))
        << c.nStyle << "/" << c.nWidth << ": " << rc.left << "," << rc.top << "," << rc.right << "," << rc.bottom;
  }
  view.DestroyWindow();
}

// The frame of a picture is stroked along the shape it is cropped to: the
// rectangle, the ellipse or the library shape's outline (a diamond here),
// and the plain rectangle when cropping is off or the picture is no DIB.
TEST_F(BitmapObjTest, FrameFollowsTheCropShape) {
  ASSERT_TRUE(BindContentsData()) << "KLTdata.dll must lie beside the tests";
  const COLORREF crPen = RGB(200, 0, 0), crGrey = RGB(192, 192, 192);
  struct {
    int nShape, bCropping;
    POINT ptPen[2];  // on the outline
    POINT ptOff[2];  // where another outline would be
  } cases[] = {
      {0, 1, {{100, 2}, {2, 100}}, {{100, 9}, {9, 100}}},     // rectangle
      {1, 1, {{100, 2}, {2, 100}}, {{2, 2}, {197, 197}}},     // ellipse
      {2, 1, {{50, 50}, {150, 150}}, {{30, 2}, {2, 30}}},     // diamond
      {2, 0, {{30, 2}, {2, 30}}, {{50, 50}, {150, 150}}},     // not cropped: a rectangle
      {7, 1, {{100, 1}, {198, 100}}, {{30, 2}, {100, 100}}},  // the cross
  };
  for (const auto& c : cases) {
    Canvas cv(200, 200);
    CBitmapObj o(CRect(0, 0, 200, 200));
    BYTE* pDib = MakeDib24(200, 200);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x) {
        BYTE* px = pDib + 54 + y * 600 + x * 3;
        px[0] = 255, px[1] = 0, px[2] = 0;  // blue
      }
    o.ReplaceImageData(pDib);
    o.m_rcFull = o.m_rect;
    o.m_rcCrop = CRect(0, 0, 200, 200);
    o.m_bCropping = c.bCropping;
    o.m_nCropShape = c.nShape;
    o.m_logpen.lopnStyle = PS_SOLID;
    o.m_logpen.lopnWidth.x = o.m_logpen.lopnWidth.y = 6;
    o.m_logpen.lopnColor = crPen;
    o.Draw(&cv.dc, 0);
    for (const POINT& pt : c.ptPen) EXPECT_EQ(crPen, cv.At(pt.x, pt.y)) << c.nShape << " at " << pt.x << "," << pt.y;
    for (const POINT& pt : c.ptOff) EXPECT_NE(crPen, cv.At(pt.x, pt.y)) << c.nShape << " at " << pt.x << "," << pt.y;
    if (c.nShape == 2 && c.bCropping) {
      EXPECT_EQ(crGrey, cv.At(30, 2));  // outside the diamond, unframed
    }
  }
}

TEST_F(BitmapObjTest, LongFrameKeepsItsEndsAndStretchesTheMiddle) {
  // The hexagon in a rectangle ten times wider than high: with the ends
  // kept, its slanted ends stay as steep as in the square.
  Canvas kept(1000, 100), stretched(1000, 100);
  CClipShape shape(KLT_FEATURE_CROPSHAPES);
  kept.dc.SelectStockObject(BLACK_BRUSH);
  stretched.dc.SelectStockObject(BLACK_BRUSH);
  RECT rc = {0, 0, 1000, 100};
  ASSERT_EQ(1, shape.DrawShape(&kept.dc, 4, rc, 0, TRUE));
  ASSERT_EQ(1, shape.DrawShape(&stretched.dc, 4, rc, 0, FALSE));
  // At row 10 the kept left end begins at about x 20; stretched at 200.
  EXPECT_EQ(RGB(192, 192, 192), kept.At(12, 10));
  EXPECT_EQ(RGB(0, 0, 0), kept.At(30, 10));
  EXPECT_EQ(RGB(0, 0, 0), kept.At(970, 10));  // the right end mirrors the left
  EXPECT_EQ(RGB(192, 192, 192), kept.At(990, 10));
  EXPECT_EQ(RGB(192, 192, 192), stretched.At(30, 10));
  EXPECT_EQ(RGB(0, 0, 0), stretched.At(500, 10));
}

TEST_F(BitmapObjTest, ColourSumsChooseBackgroundOrTextAndIndexZeroDrawsNothing) {
  CClipShape shape(KLT_FEATURE_CROPSHAPES);
  RECT rc = {0, 0, 40, 40};
  struct Case {
    int index;
    COLORREF want;
  } cases[] = {{5, RGB(0, 0, 250)}, {4, RGB(200, 0, 0)}};  // sums 384 and 383
  for (const Case& k : cases) {
    Canvas c(40, 40);
    c.dc.SetTextColor(RGB(200, 0, 0));
    c.dc.SetBkColor(RGB(0, 0, 250));
    ASSERT_EQ(1, shape.DrawColoured(&c.dc, k.index, rc, 1, 0, 0, 0));
    EXPECT_EQ(k.want, c.At(20, 20)) << k.index;
  }
  Canvas c(40, 40);
  c.dc.SelectStockObject(BLACK_BRUSH);
  EXPECT_EQ(0, shape.DrawPair(&c.dc, 0, -1, rc, 0));
  EXPECT_EQ(RGB(192, 192, 192), c.At(20, 20));
}

TEST_F(BitmapObjTest, QuickTwoColourOutputHasOnlyBlackAndWhite) {
  Canvas c(60, 40);
  CBitmapObj o(CRect(0, 0, 60, 40));
  o.ReplaceImageData(MakeDib24(30, 20));
  o.m_rcFull = o.m_rect;
  ASSERT_TRUE(o.DrawDib(&c.dc, o.m_rect, 0x10000, o.GetSourceRect(), FALSE));
  int nBlack = 0, nWhite = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) {
      COLORREF cr = c.At(x, y);
      ASSERT_TRUE(cr == RGB(0, 0, 0) || cr == RGB(255, 255, 255)) << x << "," << y;
      (cr == 0 ? nBlack : nWhite)++;
    }
  EXPECT_GT(nBlack, 0);
  EXPECT_GT(nWhite, 0);
}

TEST_F(BitmapObjTest, ImportFileLoadsThroughATemporaryFileAndAnswersOneOnSuccess) {
  std::string path = FixturePath("photo.jpg");
  ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path.c_str())) << "fixture missing: " << path;
  CBitmapObj o(CRect(0, 0, 100, 100));
  SIZE size = {0, 0};
  EXPECT_EQ(1, o.ImportFile(path.c_str(), &size));
  EXPECT_EQ(0, o.GetImageKind());
  EXPECT_EQ(CString(path.c_str()), o.GetSourcePath());
  char szTemp[MAX_PATH];
  GetTempPathA(MAX_PATH, szTemp);
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((std::string(szTemp) + "ImgTemp.jpg").c_str()));
  // Nothing at the address: with a size asked the answer is 0 and 48 x 48;
  // without one the picture is cleared and the answer is 1.
  CBitmapObj p;
  EXPECT_EQ(0, p.ImportFile("C:\\no\\such\\picture.png", &size));
  EXPECT_EQ(48, size.cx);
  EXPECT_EQ(CString("C:\\no\\such\\picture.png"), p.GetSourcePath());
  EXPECT_EQ(1, o.ImportFile("C:\\no\\such\\picture.png", NULL));
  EXPECT_EQ(nullptr, o.GetImageData());
}

TEST_F(BitmapObjTest, ContentsBitmapsAreDibSectionsBelow560AndMonochromeFrom560) {
  struct Case {
    UINT id;
    bool dibSection;
    WORD bits;
  } cases[] = {{529, true, 24}, {531, true, 24}, {560, false, 1}};
  for (const Case& c : cases) {
    CBitmap bitmap;
    ASSERT_TRUE(LoadContentsBitmap(bitmap, c.id)) << c.id;
    DIBSECTION ds;
    memset(&ds, 0, sizeof(ds));
    int n = GetObject((HBITMAP)bitmap.m_hObject, sizeof(ds), &ds);
    EXPECT_EQ(c.dibSection, n == (int)sizeof(DIBSECTION)) << c.id;
    EXPECT_EQ(c.bits, ds.dsBm.bmBitsPixel) << c.id;
    EXPECT_EQ(16, ds.dsBm.bmWidth);
  }
  CBitmap none;
  EXPECT_FALSE(LoadContentsBitmap(none, 600));
}

}  // namespace
