// The clip-art object: which shape of the contents data it draws, in which
// colours, its stored form in a saved and reopened label, and its copy as a
// CF_DIB that a second process reads (and Pillow decodes afterwards,
// check_clipart_files.py).
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include "editor/document/LayoutPage.h"
#include "editor/document/tests/DocTestSupport.h"
#include "editor/objects/image/ClipShape.h"
#include "editor/objects/image/ClipartObj.h"
#include "editor/objects/image/tests/ClipartTestSupport.h"
#include "editor/objects/image/tests/SecondProcessSupport.h"
#include "editor/ui/tests/ArchiveSupport.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "editor/ui/tests/FileTestSupport.h"
#include "platform/framework/include/afxole.h"

namespace {

const char kCopyChildEnv[] = "WX_CLIPART_COPY_CHILD";
const COLORREF kBrush = RGB(200, 0, 0), kBack = RGB(0, 0, 180);

void Colour(CClipartObj& obj, LPCSTR lpszEntry, int nAngle) {
  obj.SetSourcePath(lpszEntry);
  obj.m_logbrush.lbColor = kBrush;
  obj.m_crBack = kBack;
  obj.m_nAngle = nAngle;
}

// The shape as the contents data gives it, drawn like the object does: one
// unit inside the object's rectangle.
std::vector<DWORD> ReferenceShape(int nFeature, int nItem, int nAngle, int cx, int cy) {
  return RenderPixels(cx, cy, RGB(255, 255, 255), [&](CDC* pDC) {
    CClipShape shape(nFeature);
    RECT rc = {1, 1, cx - 1, cy - 1};
    pDC->SetTextColor(RGB(0, 0, 0));
    pDC->SetBkColor(RGB(255, 255, 255));
    shape.DrawColoured(pDC, nItem, rc, 0, nAngle, kBrush, kBack);
  });
}

std::vector<DWORD> DrawObject(CClipartObj& obj, int cx, int cy, UINT nFlags) {
  obj.m_rect = CRect(0, 0, cx, cy);
  return RenderPixels(cx, cy, RGB(255, 255, 255), [&](CDC* pDC) { obj.Draw(pDC, nFlags); });
}

}  // namespace

TEST(ClipartObj, TheEntrysSetAndItemChooseTheShape) {
  ASSERT_NE(0, ContentsDataHasFeature(216)) << "the contents data lacks the clip-art sets";
  struct {
    const char* entry;
    int stored;
    int feature;  // -1: nothing is drawn
    int item;
    int angle;
  } cases[] = {
      {"KLT01,ANIMAL,12,Cat", -1, 216, 12, 0},
      {"KLT01,ANIMALMONOCHROME,12,Cat", -1, 216, 12, 0},
      {"KLT01,ANIMAL,12,Cat", -1, 216, 12, 90},
      {"KLT01,NOSUCHSET,12,x", 216, 216, 12, 0},  // a stored set is used without lookup
      {"KLT01,NOSUCHSET,12,x", -1, -1, 0, 0},
      {"KLT,WX4_KIGOU2,5,sign", -1, 232, 5, 0},
      {"KLT,CLIPSHAPE,3,star", -1, 205, 3, 0},
  };
  for (const auto& c : cases) {
    CClipartObj obj;
    Colour(obj, c.entry, c.angle);
    obj.m_nContentsSet = c.stored;
    std::vector<DWORD> got = DrawObject(obj, 120, 80, 0);
    if (c.feature < 0) {
      EXPECT_EQ(120 * 80, CountColour(got, RGB(255, 255, 255))) << c.entry;
      EXPECT_EQ(-1, obj.m_nContentsSet) << c.entry;
      continue;
    }
    EXPECT_EQ(c.feature, obj.m_nContentsSet) << c.entry << ": the looked-up set is kept";
    EXPECT_EQ(ReferenceShape(c.feature, c.item, c.angle, 120, 80), got) << c.entry << " at " << c.angle;
    EXPECT_GT(CountColour(got, kBrush), 200) << c.entry;
  }
  // A clip-art picture has a body in the brush colour and a detail in the
  // background colour.
  CClipartObj cat;
  Colour(cat, "KLT01,ANIMAL,12,Cat", 0);
  std::vector<DWORD> two = DrawObject(cat, 120, 80, 0);
  EXPECT_GT(CountColour(two, kBack), 20);
  EXPECT_EQ(-1, LookupContentsSetId("KLT,,1,x"));
  EXPECT_EQ(-1, LookupContentsSetId("KLT,animal,1,x"));
  EXPECT_EQ(206, LookupContentsSetId("KLT,DIRECTIONMONOCHROME,1,x"));
}

// With draw flag 0x40 the context's text and background colours colour the
// shape; the object's own colours do not show.
TEST(ClipartObj, InkAndPaperTakeTheContextsColours) {
  const COLORREF kInk = RGB(0, 140, 0), kPaper = RGB(250, 250, 0);
  CClipartObj obj;
  Colour(obj, "KLT01,ANIMAL,12,Cat", 0);
  obj.m_rect = CRect(0, 0, 120, 80);
  std::vector<DWORD> got = RenderPixels(120, 80, RGB(255, 255, 255), [&](CDC* pDC) {
    pDC->SetTextColor(kInk);
    pDC->SetBkColor(kPaper);
    obj.Draw(pDC, WXDRAW_INKPAPER);
  });
  std::vector<DWORD> want = RenderPixels(120, 80, RGB(255, 255, 255), [&](CDC* pDC) {
    pDC->SetTextColor(kInk);
    pDC->SetBkColor(kPaper);
    CClipShape shape(216);
    RECT rc = {1, 1, 119, 79};
    shape.DrawColoured(pDC, 12, rc, 1, 0, RGB(0, 0, 0), RGB(255, 255, 255));
  });
  EXPECT_EQ(want, got);
  EXPECT_GT(CountColour(got, kInk), 200);
  EXPECT_GT(CountColour(got, kPaper), 20);
  EXPECT_EQ(0, CountColour(got, kBrush));
  EXPECT_EQ(0, CountColour(got, kBack));
}

// The object's answers, pasting refused, the stored tail after the picture
// base: the set id in 4 bytes, then the category name as a framework string.
class ClipartObjTest : public EdProfileTest {};

TEST_F(ClipartObjTest, AnswersPastingAndStoredTail) {
  CClipartObj obj(CRect(0, 0, 100, 50));
  EXPECT_EQ(PS_NULL, (int)obj.m_logpen.lopnStyle);
  EXPECT_EQ(2, obj.QueryInfo(23, 0, NULL));
  obj.SetSourcePath("KLT01,BIRD,3,Owl");
  EXPECT_EQ(0, obj.QueryInfo(23, 0, NULL));
  RECT rc;
  EXPECT_EQ(1, obj.QueryInfo(5, 0, &rc));
  EXPECT_EQ(50, rc.right - rc.left);
  EXPECT_EQ(50, rc.bottom - rc.top);
  EXPECT_EQ(1, obj.QueryInfo(3, 0, NULL));
  EXPECT_EQ(1u, obj.GetAttributeCaps(1));
  EXPECT_EQ(1u, obj.GetAttributeCaps(32));
  EXPECT_EQ(0u, obj.GetAttributeCaps(2));
  CString strType;
  obj.GetTypeName(strType);
  EXPECT_STREQ("Clip Art", strType);

  COleDataObject data;
  EXPECT_FALSE(obj.SetContentFromData(&data, CF_DIB, 0));
  EXPECT_STREQ("KLT01,BIRD,3,Owl", obj.GetSourcePath());

  obj.m_nContentsSet = 217;
  obj.m_strCategory = "Birds";
  CImageObj base;
  base.CopyFrom(obj);
  std::vector<BYTE> all = StoreToBytes(obj), head = StoreToBytes(base);
  ASSERT_EQ(head.size() + 4 + 1 + 5, all.size());
  const std::vector<BYTE> tail(all.begin() + head.size(), all.end());
  EXPECT_EQ((std::vector<BYTE>{217, 0, 0, 0, 5, 'B', 'i', 'r', 'd', 's'}), tail);

  std::unique_ptr<CClipartObj> pClone((CClipartObj*)obj.Clone());
  EXPECT_EQ(217, pClone->m_nContentsSet);
  EXPECT_STREQ("Birds", pClone->m_strCategory);
  EXPECT_STREQ("KLT01,BIRD,3,Owl", pClone->GetSourcePath());

  EXPECT_TRUE(obj.SetContentFromData(NULL, 0, 0));
  EXPECT_STREQ("", obj.GetSourcePath());
}

class ClipartLabelFile : public DocTestBase {};

// A clip-art object on a label survives saving and opening the label file:
// class, entry, set id, category name and the pixels it draws.
TEST_F(ClipartLabelFile, PlacedClipartSurvivesSaveAndOpen) {
  CWxDoc* pDoc = new CWxDoc;
  CClipartObj* pObj = new CClipartObj(CRect(0, 0, 160, 100));
  Colour(*pObj, "KLT01,VEHICLE,7,Bus", 0);
  pObj->m_strCategory = "Vehicles \xE9";
  pDoc->AddObject(pObj, FALSE, NULL);
  std::vector<DWORD> before = DrawObject(*pObj, 160, 100, 0);
  EXPECT_EQ(213, pObj->m_nContentsSet);
  std::string path = TempPath("clipart.lbl");
  ASSERT_TRUE(pDoc->OnSaveDocument(path.c_str()));
  delete pDoc;

  CWxDoc* pLoaded = new CWxDoc;
  ASSERT_TRUE(pLoaded->OnOpenDocument(path.c_str()));
  ASSERT_EQ(1, pLoaded->GetObjectList()->GetCount());
  CClipartObj* pBack = DYNAMIC_DOWNCAST(CClipartObj, pLoaded->GetObjectList()->GetHeadObj());
  ASSERT_NE(nullptr, pBack);
  EXPECT_STREQ("KLT01,VEHICLE,7,Bus", pBack->GetSourcePath());
  EXPECT_STREQ("Vehicles \xE9", pBack->m_strCategory);
  EXPECT_EQ(213, pBack->m_nContentsSet);
  EXPECT_EQ(kBrush, pBack->m_logbrush.lbColor);
  EXPECT_EQ(before, DrawObject(*pBack, 160, 100, 0));
  delete pLoaded;
}

// The second process: the clipboard's CF_DIB is a 378 x 189 picture; its
// bytes go to a file behind a file header built here for Pillow.
TEST(ClipartCopyChild, ReadsTheCopiedPicture) {
  ASSERT_TRUE(getenv(kCopyChildEnv) != NULL) << "run only by ClipartCopy.SecondProcessReadsTheDib";
  OleScope ole;
  ASSERT_TRUE(ole.ok);
  COleDataObject data;
  ASSERT_TRUE(data.AttachClipboard());
  HGLOBAL h = data.GetGlobalData(CF_DIB);
  ASSERT_TRUE(h != NULL);
  SIZE_T cb = ::GlobalSize(h);
  const BYTE* p = (const BYTE*)::GlobalLock(h);
  ASSERT_TRUE(p != NULL);
  ASSERT_GE(cb, sizeof(BITMAPINFOHEADER));
  const BITMAPINFOHEADER* pbi = (const BITMAPINFOHEADER*)p;
  EXPECT_EQ(378, pbi->biWidth);
  EXPECT_EQ(189, pbi->biHeight);
  BITMAPFILEHEADER bf = {};
  bf.bfType = 0x4D42;
  bf.bfSize = (DWORD)(sizeof(bf) + cb);
  bf.bfOffBits = (DWORD)(sizeof(bf) + pbi->biSize + (pbi->biBitCount <= 8 ? (4u << pbi->biBitCount) : 0));
  std::string bytes((const char*)&bf, sizeof(bf));
  bytes.append((const char*)p, cb);
  ::GlobalUnlock(h);
  ::GlobalFree(h);
  std::string dir = BesideProgram("clipart_out");
  ::CreateDirectoryA(dir.c_str(), NULL);
  WriteFileBytes(dir + "\\clipart_copy.bmp", bytes);
}

TEST(ClipartCopy, SecondProcessReadsTheDib) {
  OleScope ole;
  ASSERT_TRUE(ole.ok);
  std::string out = BesideProgram("clipart_out\\clipart_copy.bmp");
  ::DeleteFileA(out.c_str());
  CClipartObj obj(CRect(0, 0, 1440, 720));
  obj.SetSourcePath("KLT01,ANIMAL,12,Cat");
  obj.m_logbrush.lbColor = RGB(0, 0, 0);
  obj.m_crBack = RGB(255, 255, 255);
  COleDataSource* pSource = new COleDataSource;
  ASSERT_TRUE(obj.CopyToDataSource(pSource, 0));
  pSource->SetClipboard();  // the clipboard owns the source now
  EXPECT_EQ(0u, RunSecondProcess("ClipartCopyChild.*", kCopyChildEnv));
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(out.c_str()));
  ::OleSetClipboard(NULL);
  // An object without width copies nothing.
  CClipartObj flat(CRect(0, 0, 1440, 2));
  COleDataSource source;
  EXPECT_FALSE(flat.CopyToDataSource(&source, 0));
}
