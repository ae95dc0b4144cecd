// Item thumbnails: fitting and scaling, BMP file images (opened by Pillow
// after the run, see check_contents_doc.py), the cached thumbnail and when
// it is remade, and the checks of dropped and pasted data.
#include <fstream>
#include <vector>

#include "library/data/ContentsText.h"
#include "library/data/LibPathUtil.h"
#include "library/data/tests/ContMgrDocFixture.h"

namespace {

COLORREF Pixel(HBITMAP h, int x, int y) {
  HDC screen = ::GetDC(NULL);
  HDC mem = ::CreateCompatibleDC(screen);
  HGDIOBJ old = ::SelectObject(mem, h);
  const COLORREF c = ::GetPixel(mem, x, y);
  ::SelectObject(mem, old);
  ::DeleteDC(mem);
  ::ReleaseDC(NULL, screen);
  return c;
}

// A bitmap for the screen filled with one colour.
void Solid(CBitmap& bm, int w, int h, COLORREF c) {
  CWindowDC dc(NULL);
  bm.Attach(::CreateCompatibleBitmap(dc.GetSafeHdc(), w, h));
  HDC mem = ::CreateCompatibleDC(dc.GetSafeHdc());
  HGDIOBJ old = ::SelectObject(mem, bm.GetSafeHandle());
  HBRUSH br = ::CreateSolidBrush(c);
  RECT r = {0, 0, w, h};
  ::FillRect(mem, &r, br);
  ::DeleteObject(br);
  ::SelectObject(mem, old);
  ::DeleteDC(mem);
}

// Leaves a packed image and the pixels Pillow must find in it.
void LeaveForPillow(const char* name, const BYTE* p, int n, int w, int h, int bits,
                    const std::vector<std::vector<int>>& pixels) {
  const std::string base = LibTest::OutFolder() + "\\thumb_" + name;
  std::ofstream(base + ".bmp", std::ios::binary).write((const char*)p, n);
  std::ofstream t(base + ".txt");
  t << w << " " << h << " " << bits << "\n";
  for (const auto& px : pixels) t << px[0] << " " << px[1] << " " << px[2] << " " << px[3] << " " << px[4] << "\n";
}

class ThumbnailTest : public ContMgrDocTest {};

TEST_F(ThumbnailTest, FitScaleAndPack) {
  CWindowDC dc(NULL);
  const COLORREF window = ::GetSysColor(COLOR_WINDOW) & 0xFFFFFF;
  const COLORREF red = RGB(255, 0, 0);
  const struct {
    int w, h;
    POINT inside[2], outside[2];
  } cases[] = {
      {200, 100, {{48, 24}, {48, 71}}, {{48, 23}, {48, 72}}},  // drawn 96 x 48 at y 24
      {100, 200, {{24, 48}, {71, 48}}, {{23, 48}, {72, 48}}},  // drawn 48 x 96 at x 24
  };
  for (const auto& c : cases) {
    CBitmap source, square;
    Solid(source, c.w, c.h, red);
    ASSERT_TRUE(CContMgrDoc::FitBitmapToSquare(&dc, square, source, 96));
    for (const POINT& p : c.inside) EXPECT_EQ(red, Pixel(square, p.x, p.y)) << c.w << " " << p.x << "," << p.y;
    for (const POINT& p : c.outside) EXPECT_EQ(window, Pixel(square, p.x, p.y)) << c.w << " " << p.x << "," << p.y;
    if (c.w == 200) {
      BYTE* block = NULL;
      const int n = CContMgrDoc::BitmapToPackedDib(square, &block);
      ASSERT_GT(n, 54);
      EXPECT_EQ(54 + 96 * 96 * 3, n);
      EXPECT_EQ(54u, *(DWORD*)(block + 10));
      const int wr = GetRValue(window), wg = GetGValue(window), wb = GetBValue(window);
      LeaveForPillow("fit", block, n, 96, 96, 24, {{48, 24, 255, 0, 0}, {48, 23, wr, wg, wb}, {0, 95, wr, wg, wb}});
      // And back into a bitmap.
      HBITMAP back = CContMgrDoc::PackedDibToBitmap(block, n);
      ASSERT_NE(nullptr, back);
      EXPECT_EQ(red, Pixel(back, 48, 24));
      ::DeleteObject(back);
      // Cut short, not an image or empty: nothing.
      EXPECT_EQ(nullptr, CContMgrDoc::PackedDibToBitmap(block, n - 1));
      EXPECT_EQ(nullptr, CContMgrDoc::PackedDibToBitmap(block, 40));
      EXPECT_EQ(nullptr, CContMgrDoc::PackedDibToBitmap(block + 2, n - 2));
      EXPECT_EQ(nullptr, CContMgrDoc::PackedDibToBitmap(block, 0));
      free(block);
    }
  }
  CBitmap source, scaled, empty;
  Solid(source, 96, 96, red);
  ASSERT_TRUE(CContMgrDoc::ScaleBitmap(&dc, scaled, source, 150));
  BITMAP bm = {};
  ::GetObject(scaled.GetSafeHandle(), sizeof bm, &bm);
  EXPECT_EQ(144, bm.bmWidth);
  EXPECT_EQ(144, bm.bmHeight);
  EXPECT_FALSE(CContMgrDoc::FitBitmapToSquare(&dc, scaled, empty, 96));
}

TEST_F(ThumbnailTest, MonochromeBitmapPacksOneBitPerPixel) {
  // 16 x 2: the top row black and white in turns, the bottom row white.
  const WORD rows[2] = {0x5555, 0xFFFF};
  HBITMAP mono = ::CreateBitmap(16, 2, 1, 1, rows);
  ::SetBitmapDimensionEx(mono, 40, 20, NULL);  // 4 mm x 2 mm
  BYTE* block = NULL;
  const int n = CContMgrDoc::BitmapToPackedDib(mono, &block);
  ::DeleteObject(mono);
  ASSERT_EQ(54 + 8 + 2 * 4, n);
  EXPECT_EQ(1, block[28]);
  EXPECT_EQ(62u, *(DWORD*)(block + 10));
  EXPECT_EQ(4000u, *(DWORD*)(block + 38));  // 16 pixels in 4 mm
  EXPECT_EQ(1000u, *(DWORD*)(block + 42));
  LeaveForPillow("mono", block, n, 16, 2, 1, {{0, 0, 0, 0, 0}, {1, 0, 255, 255, 255}, {0, 1, 255, 255, 255}});
  free(block);
}

class ThumbnailRowTest : public ContMgrDocTest {
 protected:
  std::string Fixture(const char* name) { return OutFolder() + "\\..\\library_fixtures\\" + name; }
  // Adds the picture file as an item and selects its row.
  void AddPicture(const std::string& path) {
    ::CreateDirectoryA(m_contents.c_str(), NULL);
    ASSERT_TRUE(::CopyFileA(Fixture("pic.bmp").c_str(), path.c_str(), FALSE)) << Fixture("pic.bmp");
    CContMgrDoc::ITEM_DESC item;
    item.strFilePath = path.c_str();
    item.strFolderPath = "~UnclassifiedFolder";
    ASSERT_TRUE(m_doc->AddFileToIndex(item));
    Select();
  }
  void Select() {
    m_doc->m_db.CloseRecordset();
    ASSERT_TRUE(m_doc->m_db.SelectFolderContents("~UnclassifiedFolder"));
    m_doc->m_db.MoveFirst();
  }
  static double WriteDate(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    ::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
    FILETIME local;
    SYSTEMTIME st;
    ::FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
    ::FileTimeToSystemTime(&local, &st);
    double d = 0;
    ::SystemTimeToVariantTime(&st, &d);
    return d + st.wMilliseconds / 86400000.0;
  }
  // Stores a 2 x 2 blue thumbnail with the given stamp in the current row.
  void StoreStamp(double stamp) {
    CBitmap blue;
    Solid(blue, 2, 2, RGB(0, 0, 255));
    BYTE* block = NULL;
    const int n = CContMgrDoc::BitmapToPackedDib(blue, &block);
    ASSERT_TRUE(m_doc->m_db.SetBinaryField(CONTENTS_COL_BITMAP, block, (unsigned)n));
    free(block);
    VARIANT v;
    v.vt = VT_DATE;
    v.date = stamp;
    ASSERT_TRUE(m_doc->m_db.SetFieldValue(CONTENTS_COL_THUMBNAILTIME, v));
    ASSERT_TRUE(m_doc->m_db.Update());
  }
  double Stamp() {
    CContentsVar v;
    m_doc->m_db.GetFieldValue(CONTENTS_COL_THUMBNAILTIME, &v.v);
    return v.v.vt == VT_DATE ? v.v.date : 0;
  }
};

TEST_F(ThumbnailRowTest, StoredThumbnailKeptOrRemade) {
  CContMgrDoc* d = OpenDoc();
  const std::string path = m_contents + "\\pic.bmp";
  AddPicture(path);
  // A new row keeps a picture but no stamp.
  EXPECT_EQ(0, Stamp());
  const double m = WriteDate(path);
  CWindowDC dc(NULL);
  const struct {
    int seconds;  // the file is this much newer than its thumbnail
    bool remade;
  } cases[] = {{40, false}, {60, true}};
  for (const auto& c : cases) {
    StoreStamp(m - c.seconds / 86400.0);
    Select();
    CBitmap bitmap;
    HICON icon = NULL;
    ASSERT_EQ(1, d->LoadThumbnail(&dc, bitmap, &icon)) << c.seconds;
    BITMAP bm = {};
    ::GetObject(bitmap.GetSafeHandle(), sizeof bm, &bm);
    EXPECT_EQ(c.remade ? 96 : 2, bm.bmWidth) << c.seconds;
    Select();
    if (c.remade)
      EXPECT_NEAR(m, Stamp(), 1.0 / 86400);
    else
      EXPECT_NEAR(m - 40 / 86400.0, Stamp(), 1.0 / 86400);  // kept to the second
  }

  // The file deleted: the shell's icon, the row untouched.
  const double before = Stamp();
  ASSERT_TRUE(::DeleteFileA(path.c_str()));
  Select();
  CBitmap bitmap;
  HICON icon = NULL;
  EXPECT_EQ(2, d->LoadThumbnail(&dc, bitmap, &icon));
  if (icon) ::DestroyIcon(icon);
  Select();
  EXPECT_DOUBLE_EQ(before, Stamp());
  d->m_db.CloseRecordset();
  CBitmap none;
  EXPECT_EQ(0, d->LoadThumbnail(&dc, none, &icon));
}

TEST_F(ThumbnailRowTest, RowWithoutFilePathShowsBitmap128) {
  CContMgrDoc* d = OpenDoc();
  ASSERT_TRUE(d->m_db.SelectTable("ContentsLibrary", FALSE));
  ASSERT_TRUE(d->m_db.AddNew());
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = 1;
  ASSERT_TRUE(d->m_db.SetFieldValue(CONTENTS_COL_FOLDERID, v));
  v.vt = VT_BSTR;
  v.bstrVal = CString("NoPath").AllocSysString();
  ASSERT_TRUE(d->m_db.SetFieldValue(CONTENTS_COL_VFILENAME, v));
  ::VariantClear(&v);
  v.vt = VT_BOOL;
  v.boolVal = VARIANT_FALSE;
  ASSERT_TRUE(d->m_db.SetFieldValue(CONTENTS_COL_PRINTED, v));
  ASSERT_TRUE(d->m_db.Update());
  Select();
  CWindowDC dc(NULL);
  CBitmap bitmap;
  HICON icon = NULL;
  ASSERT_EQ(1, d->LoadThumbnail(&dc, bitmap, &icon));
  BITMAP bm = {};
  ::GetObject(bitmap.GetSafeHandle(), sizeof bm, &bm);
  EXPECT_EQ(96, bm.bmWidth);
  // The 32 x 32 picture fills the square: its white paper, not the window.
  EXPECT_EQ(RGB(240, 240, 240), Pixel(bitmap, 48, 48));
}

TEST_F(ThumbnailRowTest, SupportedTypesAndDrops) {
  const struct {
    const char* path;
    int side;
    BOOL ok;
  } cases[] = {
      {"C:\\a\\b.LBL", 0, TRUE},  {"C:\\a\\b.png", 0, TRUE},  {"C:\\a\\b.pd3", 0, FALSE},
      {"C:\\a\\b.pd3", 1, TRUE},  {"C:\\a\\b.png", 1, FALSE}, {"csv", 0, TRUE},  // no dot: the whole path
      {"C:\\a\\b.lbl", 2, FALSE},
  };
  for (const auto& c : cases) EXPECT_EQ(c.ok, CContMgrDoc::IsSupportedFileType(c.path, c.side)) << c.path;
  EXPECT_FALSE(CContMgrDoc::IsSupportedFileType(CString('x', 252) + ".lbl", 0));

  CContMgrDoc* d = OpenDoc();
  // A drop list in global memory, as the shell gives it.
  auto dropOf = [](COleDataSource& src, const std::vector<std::string>& files) {
    // The names, each ended by a zero byte, and one more zero byte (two for
    // an empty list).
    size_t bytes = sizeof(DROPFILES) + 2;
    for (const auto& f : files) bytes += f.size() + 1;
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    BYTE* p = (BYTE*)::GlobalLock(h);
    ((DROPFILES*)p)->pFiles = sizeof(DROPFILES);
    char* q = (char*)p + sizeof(DROPFILES);
    for (const auto& f : files) {
      memcpy(q, f.c_str(), f.size());
      q += f.size() + 1;
    }
    ::GlobalUnlock(h);
    src.CacheGlobalData(CF_HDROP, h);
  };
  CFolderNode* shop = d->AddChildFolder(d->GetUnclassifiedFolder(), "Shop");
  const struct {
    std::vector<std::string> files;
    CFolderNode* target;
    BOOL ok;
  } drops[] = {
      {{}, d->GetFilterRoot(), TRUE},  // an empty list, even on a read-only folder
      {{"C:\\x\\a.lbl", "C:\\x\\b.csv"}, shop, TRUE},
      {{"C:\\x\\a.lbl", "C:\\x\\b.pd3"}, shop, FALSE},
      {{"C:\\x\\a.lbl"}, d->GetFilterRoot(), FALSE},
  };
  for (const auto& c : drops) {
    COleDataSource src;
    dropOf(src, c.files);
    COleDataObject data;
    data.Attach(src.GetDataObject(), FALSE);
    EXPECT_EQ(c.ok, d->CanDropFiles(&data, 0, c.target)) << c.files.size();
  }
}

TEST_F(ThumbnailRowTest, PreferredFormatOfADataObject) {
  CContMgrDoc* d = NewDoc();
  const CLIPFORMAT layout3 = (CLIPFORMAT)::RegisterClipboardFormatA("Wexly Layout3");
  const CLIPFORMAT layout35 = (CLIPFORMAT)::RegisterClipboardFormatA("Wexly Layout35");
  const CLIPFORMAT html = (CLIPFORMAT)CContMgrDoc::GetHtmlFormat();
  const struct {
    std::vector<CLIPFORMAT> offered;
    CLIPFORMAT preferred;
    BOOL picture;  // IsPictureAvailable for CF_DIB
  } cases[] = {
      {{CF_DIB, layout3}, layout35, TRUE},
      {{CF_TEXT, html}, html, FALSE},
      {{CF_BITMAP, CF_DIB, CF_ENHMETAFILE}, CF_ENHMETAFILE, TRUE},
      {{CF_HDROP, CF_TEXT}, CF_TEXT, FALSE},
      {{CF_HDROP}, CF_HDROP, FALSE},
      {{}, 0, FALSE},
  };
  for (const auto& c : cases) {
    COleDataSource src;
    for (CLIPFORMAT cf : c.offered) {
      HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 64);
      src.CacheGlobalData(cf, h);
    }
    COleDataObject data;
    data.Attach(src.GetDataObject(), FALSE);
    CString url;
    EXPECT_EQ(c.preferred, d->GetPreferredDataFormat(&data, url, TRUE)) << c.offered.size();
    EXPECT_EQ(c.picture, CContMgrDoc::IsPictureAvailable(&data, CF_DIB)) << c.offered.size();
    EXPECT_FALSE(CContMgrDoc::IsPictureAvailable(&data, CF_TEXT));
  }
}

namespace {

// The editor's answers about an "HTML Format" data object: one picture, from
// a page at a known address.
class CSinglePictureLink : public CContMgrLink {
 public:
  BOOL IsSingleImageHtml(COleDataObject*, CString& strText) override {
    strText = "<img src=\"a.png\">";
    return TRUE;
  }
  CString GetUrlFromHtml(COleDataObject*) override { return "http://pictures.example/a.html"; }
};

}  // namespace

// A page of one picture: taken as the picture when a picture format comes
// with it, else as HTML with its address (never as the text or metafile
// beside it); without the picture choice always as HTML.
TEST_F(ThumbnailRowTest, SinglePictureHtmlIsThePictureOrTheHtmlWithItsAddress) {
  CContMgrDoc* d = NewDoc();
  CSinglePictureLink link;
  d->SetLink(&link);
  const CLIPFORMAT html = (CLIPFORMAT)CContMgrDoc::GetHtmlFormat();
  const struct {
    std::vector<CLIPFORMAT> offered;
    BOOL bAsPicture;
    CLIPFORMAT preferred;
    const char* url;
  } cases[] = {
      {{html, CF_TEXT, CF_ENHMETAFILE, CF_DIB}, TRUE, CF_DIB, ""},
      {{html, CF_BITMAP, CF_TEXT}, TRUE, CF_BITMAP, ""},
      {{html, CF_TEXT, CF_ENHMETAFILE}, TRUE, html, "http://pictures.example/a.html"},
      {{html, CF_TEXT}, TRUE, html, "http://pictures.example/a.html"},
      {{html, CF_DIB}, FALSE, html, "http://pictures.example/a.html"},
  };
  for (const auto& c : cases) {
    COleDataSource src;
    for (CLIPFORMAT cf : c.offered) src.CacheGlobalData(cf, ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 64));
    COleDataObject data;
    data.Attach(src.GetDataObject(), FALSE);
    CString url;
    EXPECT_EQ(c.preferred, d->GetPreferredDataFormat(&data, url, c.bAsPicture)) << c.offered.size();
    EXPECT_STREQ(c.url, (LPCTSTR)url) << c.offered.size();
  }
  d->SetLink(NULL);
}

TEST_F(ThumbnailRowTest, OnlyOwnClipboardDataIsCleared) {
  CContMgrDoc* d = NewDoc();
  auto putText = [] {
    ASSERT_TRUE(::OpenClipboard(NULL));
    ::EmptyClipboard();
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, 4);
    memcpy(::GlobalLock(h), "abc", 4);
    ::GlobalUnlock(h);
    ::SetClipboardData(CF_TEXT, h);
    ::CloseClipboard();
  };
  const struct {
    CLIPFORMAT offered;  // 0: no data object
    BOOL cleared;
  } cases[] = {{CF_TEXT, FALSE},
               {(CLIPFORMAT)d->GetContentsFileFormat(), TRUE},
               {(CLIPFORMAT)d->GetContentsFolderFormat(), TRUE},
               {0, TRUE}};
  for (const auto& c : cases) {
    putText();
    COleDataSource src;
    COleDataObject data;
    if (c.offered) {
      src.CacheGlobalData(c.offered, ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 8));
      data.Attach(src.GetDataObject(), FALSE);
    }
    d->ClearOwnClipboard(c.offered ? &data : NULL);
    EXPECT_EQ(!c.cleared, ::IsClipboardFormatAvailable(CF_TEXT)) << c.offered;
  }
}

}  // namespace
