// Tests of the image loader against pictures written by an independent
// encoder (PIL, through the image-import library's fixture step) and
// metafiles recorded by the system's own GDI.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/imaging/DibUtil.h"
#include "editor/imaging/EmfFileReader.h"
#include "editor/imaging/ImageFormats.h"
#include "editor/imaging/ImageLoader.h"
#include "editor/imaging/ImageProgressDlg.h"
#include "editor/imaging/Placeable.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "platform/framework/include/afxmsgbox.h"
#include "platform/wximgimp/WxImgImp.h"
#include "platform/wxres42/resource.h"

namespace {

std::string FixturePath(const std::string& name) {
  char full[MAX_PATH];
  DWORD n = GetFullPathNameA(("wximgimp_fixtures\\" + name).c_str(), MAX_PATH, full, NULL);
  return n != 0 && n < MAX_PATH ? std::string(full) : std::string();
}

std::vector<BYTE> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string TempPath(const char* name) {
  char dir[MAX_PATH];
  GetTempPathA(MAX_PATH, dir);
  return std::string(dir) + name;
}

bool WriteBytes(const std::string& path, const void* p, size_t cb) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(p), static_cast<std::streamsize>(cb));
  return out.good();
}

// Pixels as width, height and RGB bytes, top row first: the reference file
// the fixture step writes beside each picture, or a loaded DIB.
struct Rgb {
  LONG width = 0, height = 0;
  std::vector<BYTE> bytes;
};

bool ReadReference(const std::string& path, Rgb* pRgb) {
  std::vector<BYTE> data = ReadAll(path);
  if (data.size() < 8) return false;
  memcpy(&pRgb->width, &data[0], 4);
  memcpy(&pRgb->height, &data[4], 4);
  pRgb->bytes.assign(data.begin() + 8, data.end());
  return pRgb->bytes.size() == static_cast<size_t>(pRgb->width) * pRgb->height * 3;
}

// Reads a loaded DIB through the layer's own 24-bit conversion.
bool DibPixels(const BYTE* pDib, Rgb* pRgb) {
  BYTE* p24 = ToDib24IfNeeded(pDib);
  if (p24 == NULL) return false;
  const BITMAPINFOHEADER* bi = GetInfoHeader(p24);
  pRgb->width = bi->biWidth;
  pRgb->height = bi->biHeight;
  pRgb->bytes.resize(static_cast<size_t>(bi->biWidth) * bi->biHeight * 3);
  for (LONG y = 0; y < bi->biHeight; ++y) {
    const BYTE* row = GetRow24(p24, bi->biHeight - 1 - y);
    for (LONG x = 0; x < bi->biWidth; ++x) {
      BYTE* out = &pRgb->bytes[(static_cast<size_t>(y) * bi->biWidth + x) * 3];
      out[0] = row[3 * x + 2];
      out[1] = row[3 * x + 1];
      out[2] = row[3 * x];
    }
  }
  DibFree(p24);
  return true;
}

// Records the message boxes shown while it lives and answers them.
class CBoxRecorder {
 public:
  CBoxRecorder() { m_pPrev = AfxSetMessageBoxHook(Record, this, &m_pPrevCtx); }
  ~CBoxRecorder() { AfxSetMessageBoxHook(m_pPrev, m_pPrevCtx); }
  std::vector<UINT> ids;
  std::vector<UINT> types;

 private:
  static int Record(LPCTSTR, UINT nType, UINT nIDPrompt, void* pCtx) {
    CBoxRecorder* self = static_cast<CBoxRecorder*>(pCtx);
    self->ids.push_back(nIDPrompt);
    self->types.push_back(nType);
    return IDOK;
  }
  AFX_MSGBOX_HOOK m_pPrev;
  void* m_pPrevCtx = NULL;
};

// Records, while it lives, what the thread's windows are sent: the positions
// given to progress bar 5501 and the texts given to control 5503.
class CProgressWatch {
 public:
  CProgressWatch() {
    s_pWatch = this;
    m_hHook = SetWindowsHookExA(WH_CALLWNDPROC, Hook, NULL, GetCurrentThreadId());
  }
  ~CProgressWatch() {
    if (m_hHook != NULL) UnhookWindowsHookEx(m_hHook);
    s_pWatch = NULL;
  }
  bool Hooked() const { return m_hHook != NULL; }
  std::vector<int> positions;
  std::vector<std::string> fileTexts;

 private:
  static LRESULT CALLBACK Hook(int nCode, WPARAM wParam, LPARAM lParam) {
    const CWPSTRUCT* msg = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (nCode == HC_ACTION && s_pWatch != NULL) {
      int id = GetDlgCtrlID(msg->hwnd);
      if (msg->message == PBM_SETPOS && id == IDC_LOAD_PROGRESS_BAR)
        s_pWatch->positions.push_back(static_cast<int>(msg->wParam));
      if (msg->message == WM_SETTEXT && id == IDC_LOAD_PROGRESS_FILE && msg->lParam != 0)
        s_pWatch->fileTexts.push_back(reinterpret_cast<LPCSTR>(msg->lParam));
    }
    return CallNextHookEx(NULL, nCode, wParam, lParam);
  }
  static CProgressWatch* s_pWatch;
  HHOOK m_hHook;
};
CProgressWatch* CProgressWatch::s_pWatch = NULL;

// An enhanced metafile recorded by GDI, as file bytes.
std::vector<BYTE> RecordEnhMetafile() {
  RECT frame = {0, 0, 2000, 1000};
  HDC hdc = CreateEnhMetaFileA(NULL, NULL, &frame, NULL);
  Rectangle(hdc, 10, 10, 50, 30);
  HENHMETAFILE hemf = CloseEnhMetaFile(hdc);
  std::vector<BYTE> bytes(GetEnhMetaFileBits(hemf, 0, NULL));
  GetEnhMetaFileBits(hemf, static_cast<UINT>(bytes.size()), bytes.data());
  DeleteEnhMetaFile(hemf);
  return bytes;
}

// A placeable metafile block of a recorded Windows metafile.
std::vector<BYTE> RecordPlaceable() {
  HDC hdc = CreateMetaFileA(NULL);
  Rectangle(hdc, 0, 0, 100, 50);
  HMETAFILE hmf = CloseMetaFile(hdc);
  DWORD cb = 0;
  BYTE* p = MakePlaceableMetafile(hmf, 100, 50, &cb);
  DeleteMetaFile(hmf);
  std::vector<BYTE> bytes;
  if (p != NULL) bytes.assign(p, p + cb);
  DibFree(p);
  return bytes;
}

// A packed DIB of 1 x 1 pixels from a header and the bytes after it.
BYTE* SmallDib(WORD bits, DWORD compression, const void* pAfter, DWORD cbAfter) {
  BYTE* p = DibAlloc(54 + cbAfter);
  BITMAPINFOHEADER bi = {};
  bi.biSize = 40;
  bi.biWidth = 1;
  bi.biHeight = 1;
  bi.biPlanes = 1;
  bi.biBitCount = bits;
  bi.biCompression = compression;
  BITMAPFILEHEADER bf = MakeFileHeader(&bi);
  bf.bfSize = 54 + cbAfter;
  memcpy(p, &bf, 14);
  memcpy(p + 14, &bi, 40);
  memcpy(p + 54, pAfter, cbAfter);
  return p;
}

}  // namespace

TEST(ImageKindTest, TableAndContent) {
  const char* const names[] = {"bmp", "tif", "ico", "gif", "jpg", "dib", "wmf", "emf", "jpeg", "png"};
  for (int k = 0; k < IMAGE_KIND_COUNT; ++k) EXPECT_STREQ(names[k], GetImageKindExtension(k));
  EXPECT_EQ(nullptr, GetImageKindExtension(-1));
  EXPECT_EQ(nullptr, GetImageKindExtension(IMAGE_KIND_COUNT));
  EXPECT_EQ(IMAGE_KIND_JPEG, GetImageKindFromExtension("C:\\Pictures\\HOLIDAY.JPEG"));

  // Fixture files as the encoder wrote them; the library names the raster
  // kinds, our own tests the bitmap and metafile kinds.
  const struct {
    const char* file;
    int kind;
  } files[] = {{"true.bmp", 0},  {"picture.tif", 1}, {"picture.ico", 2}, {"picture.gif", 3},
               {"photo.jpg", 4}, {"photo.JPEG", 4},  {"picture.png", 9}};
  for (const auto& f : files) {
    std::vector<BYTE> data = ReadAll(FixturePath(f.file));
    ASSERT_FALSE(data.empty()) << "fixture missing: " << f.file;
    EXPECT_EQ(f.kind, GetImageKindFromData(data.data(), static_cast<DWORD>(data.size()))) << f.file;
  }
  std::vector<BYTE> emf = RecordEnhMetafile();
  EXPECT_EQ(IMAGE_KIND_EMF, GetImageKindFromData(emf.data(), static_cast<DWORD>(emf.size())));
  std::vector<BYTE> wmf = RecordPlaceable();
  ASSERT_FALSE(wmf.empty());
  EXPECT_EQ(IMAGE_KIND_WMF, GetImageKindFromData(wmf.data(), static_cast<DWORD>(wmf.size())));

  // "BM" is a bitmap whatever follows; the library itself knows no "BM"
  // data (it answers 0, its "unknown"), and unknown data is -1 here.
  const char bmJpeg[] = "BM\xFF\xD8\xFF\xE0";
  EXPECT_EQ(0, ImgGetKindFromData(bmJpeg, 6));
  EXPECT_EQ(IMAGE_KIND_BMP, GetImageKindFromData(bmJpeg, 6));
  EXPECT_EQ(IMAGE_KIND_BMP, GetImageKindFromData("BM", 2));
  EXPECT_EQ(IMAGE_KIND_NONE, GetImageKindFromData("B", 1));
  EXPECT_EQ(IMAGE_KIND_NONE, GetImageKindFromData("plain text", 10));
  EXPECT_EQ(IMAGE_KIND_NONE, GetImageKindFromData(NULL, 10));
  // A JPEG signature cut short is not read past its size.
  EXPECT_EQ(IMAGE_KIND_NONE, GetImageKindFromData("\xFF\xD8\xFF", 2));
}

struct LoadCase {
  const char* file;
  int kind;
  WORD bits;      // depth of the loaded DIB
  int tolerance;  // largest difference per channel from the encoder's pixels
};

TEST(ImageLoaderTest, LoadedPicturesMatchTheEncoder) {
  // 16-bit pictures widen five or six bits a channel to eight: the encoder's
  // reader truncates, ours rounds.
  const LoadCase cases[] = {
      {"mono.bmp", 0, 1, 0},     {"four.bmp", 0, 4, 0},     {"eight.bmp", 0, 8, 0},    {"true.bmp", 0, 24, 0},
      {"true.dib", 5, 24, 0},    {"runs.bmp", 0, 24, 0},    {"picture.tif", 1, 24, 0}, {"picture.ico", 2, 24, 0},
      {"picture.gif", 3, 8, 0},  {"picture.png", 9, 24, 0}, {"photo.jpg", 4, 24, 6},   {"photo.JPEG", 8, 24, 6},
      {"sixteen.bmp", 0, 24, 1}, {"fifteen.bmp", 0, 24, 1},
  };
  CBoxRecorder boxes;
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = FixturePath(c.file);
    Rgb want;
    ASSERT_TRUE(ReadReference(path + ".rgb", &want)) << "fixture missing: " << path;
    CImageLoader loader(path.c_str(), TRUE);
    BYTE* pDib = loader.Load(FALSE);
    EXPECT_EQ(c.kind, loader.GetKind());
    ASSERT_NE(nullptr, pDib);
    const DWORD cbFile = reinterpret_cast<const BITMAPFILEHEADER*>(pDib)->bfSize;
    EXPECT_EQ(cbFile, DibBlockSize(pDib));
    ASSERT_TRUE(CheckPackedDib(pDib, DibBlockSize(pDib)));
    EXPECT_EQ(static_cast<DWORD>(BI_RGB), GetInfoHeader(pDib)->biCompression);
    EXPECT_EQ(c.bits, GetInfoHeader(pDib)->biBitCount);
    Rgb got;
    ASSERT_TRUE(DibPixels(pDib, &got));
    DibFree(pDib);
    ASSERT_EQ(want.width, got.width);
    ASSERT_EQ(want.height, got.height);
    int worst = 0;
    for (size_t i = 0; i < want.bytes.size(); ++i) worst = (std::max)(worst, abs(got.bytes[i] - want.bytes[i]));
    EXPECT_LE(worst, c.tolerance);
  }
  EXPECT_TRUE(boxes.ids.empty());  // the library's kinds show no message of ours
}

TEST(ImageLoaderTest, RefusedFilesGiveNullWithoutMessages) {
  CBoxRecorder boxes;
  // 32 bits per pixel are not taken; no picture behind the signature;
  // headers that lie about the file; no file.
  const char* const files[] = {"alpha.bmp",  "broken.png",  "short.bmp",  "wide.bmp",
                               "offset.bmp", "colours.bmp", "missing.gif"};
  for (const char* file : files) {
    const std::string path = FixturePath(file);
    CImageLoader loader(path.c_str(), TRUE);
    EXPECT_EQ(nullptr, loader.Load(TRUE)) << file;
  }
  // A file kind outside the table: not loaded, kind -1.
  const std::string otherPath = FixturePath("true.bmp.rgb");  // the loader keeps the pointer only
  CImageLoader other(otherPath.c_str(), TRUE);
  EXPECT_EQ(nullptr, other.Load(FALSE));
  EXPECT_EQ(IMAGE_KIND_NONE, other.GetKind());
  CImageLoader none(NULL, TRUE);
  EXPECT_EQ(nullptr, none.Load(FALSE));
  EXPECT_TRUE(boxes.ids.empty());
}

TEST(ImageLoaderTest, MetafilesAreCheckedAndCopied) {
  const std::vector<BYTE> emf = RecordEnhMetafile();
  const std::vector<BYTE> wmf = RecordPlaceable();
  ASSERT_GT(emf.size(), 88u);
  ASSERT_GT(wmf.size(), 22u);
  std::vector<BYTE> emfShort(emf.begin(), emf.end() - 4);  // byte count past the file
  std::vector<BYTE> emfNoSignature = emf;
  emfNoSignature[40] = 'X';

  // The enhanced-metafile reader refuses a file of another kind without a
  // word (the picture object reports the failed load); the placeable reader
  // names the wrong kind.
  struct Case {
    const char* name;
    const char* ext;
    const std::vector<BYTE>* data;  // null: no file at all
    bool bAccepted;
    UINT message;  // 0: none
  };
  const std::vector<BYTE> empty;
  const Case cases[] = {
      {"placeable metafile", "wmf", &wmf, true, 0},
      {"enhanced metafile", "emf", &emf, true, 0},
      {"enhanced metafile named wmf", "wmf", &emf, false, IDS_IMAGE_WRONG_KIND},
      {"placeable metafile named emf", "emf", &wmf, false, 0},
      {"enhanced metafile cut short", "emf", &emfShort, false, 0},
      {"enhanced metafile without signature", "emf", &emfNoSignature, false, 0},
      {"empty wmf", "wmf", &empty, false, IDS_IMAGE_UNREADABLE},
      {"empty emf", "emf", &empty, false, IDS_IMAGE_UNREADABLE},
      {"missing emf", "emf", NULL, false, IDS_IMAGE_UNREADABLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = TempPath((std::string("wx_loader_test.") + c.ext).c_str());
    DeleteFileA(path.c_str());
    if (c.data != NULL) {
      ASSERT_TRUE(WriteBytes(path, c.data->data(), c.data->size()));
    }
    for (BOOL bShow : {TRUE, FALSE}) {
      CBoxRecorder boxes;
      CImageLoader loader(path.c_str(), bShow);
      BYTE* p = loader.Load(TRUE);
      if (c.bAccepted) {
        ASSERT_NE(nullptr, p);
        ASSERT_EQ(c.data->size(), DibBlockSize(p));
        EXPECT_EQ(0, memcmp(c.data->data(), p, c.data->size()));
        EXPECT_TRUE(boxes.ids.empty());
      } else {
        EXPECT_EQ(nullptr, p);
        if (bShow && c.message != 0) {
          ASSERT_EQ(std::vector<UINT>(1, c.message), boxes.ids);
          EXPECT_EQ(static_cast<UINT>(MB_ICONEXCLAMATION), boxes.types[0] & MB_ICONMASK);
        } else {
          EXPECT_TRUE(boxes.ids.empty());
        }
      }
      DibFree(p);
    }
    DeleteFileA(path.c_str());
  }
}

// The enhanced-metafile reader that cannot get memory for its copy says so
// with message 6001 (the block allocator refuses blocks of the file's size
// while the copy is asked for).
TEST(ImageLoaderTest, EnhancedMetafileWithoutMemoryForTheCopyReports6001) {
  struct CRecorder : CImageReadProgress {
    std::vector<UINT> messages;
    std::vector<int> progress;
    void SetProgress(int n) override { progress.push_back(n); }
    void ShowMessage(UINT n) override { messages.push_back(n); }
  } recorder;
  const std::vector<BYTE> emf = RecordEnhMetafile();
  ASSERT_GT(emf.size(), 88u);
  const std::string path = TempPath("wx_loader_memory.emf");
  ASSERT_TRUE(WriteBytes(path, emf.data(), emf.size()));
  CEmfFileReader reader(path.c_str(), &recorder);
  ASSERT_EQ(emf.size(), reader.GetLength());
  SetDibAllocLimit(emf.size() - 1);
  BYTE* pCopy = reader.GetData();
  SetDibAllocLimit(0);
  EXPECT_EQ(nullptr, pCopy);
  EXPECT_EQ(std::vector<UINT>(1, IMAGE_MSG_NO_MEMORY), recorder.messages);
  EXPECT_TRUE(recorder.progress.empty());
  // With the memory back the same reader hands out its copy.
  pCopy = reader.GetData();
  ASSERT_NE(nullptr, pCopy);
  EXPECT_EQ(0, memcmp(emf.data(), pCopy, emf.size()));
  EXPECT_EQ(std::vector<int>(1, 100), recorder.progress);
  DibFree(pCopy);
  DeleteFileA(path.c_str());
}

TEST(ImageLoaderTest, JpegShowsProgressOnlyWhenAsked) {
  ASSERT_TRUE(UseEditorResources());
  const struct {
    const char* file;
    BOOL bShowProgress;
    bool window;
  } cases[] = {
      {"photo.JPEG", TRUE, true}, {"photo.jpg", TRUE, true}, {"photo.jpg", FALSE, false}, {"picture.png", TRUE, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    CProgressWatch watch;
    ASSERT_TRUE(watch.Hooked());
    const std::string path = FixturePath(c.file);
    CImageLoader loader(path.c_str(), FALSE);
    BYTE* p = loader.Load(c.bShowProgress);
    ASSERT_NE(nullptr, p);
    DibFree(p);
    if (c.window) {
      ASSERT_FALSE(watch.positions.empty());
      EXPECT_EQ(100, watch.positions.back());
      EXPECT_EQ(std::vector<std::string>(1, c.file), watch.fileTexts);
    } else {
      EXPECT_TRUE(watch.positions.empty());
      EXPECT_TRUE(watch.fileTexts.empty());
    }
  }
  // The window lives only while the file loads.
  EXPECT_EQ(nullptr, FindWindowA(MAKEINTATOM(32770), "Picture"));
}

TEST(ImageLoaderTest, NormalizeDibExpandsOrRefuses) {
  EXPECT_EQ(nullptr, NormalizeDib(NULL));
  // 5-6-5 bit fields: the full six bits of green survive.
  const BYTE fields565[] = {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0, 0x20, 0x00, 0, 0};  // green 1 of 63
  BYTE* p = NormalizeDib(SmallDib(16, BI_BITFIELDS, fields565, sizeof(fields565)));
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(24, GetInfoHeader(p)->biBitCount);
  EXPECT_EQ(4, GetRow24(p, 0)[1]);  // 1 * 255 / 63, rounded
  EXPECT_EQ(0, GetRow24(p, 0)[0]);
  DibFree(p);
  const BYTE plain555[] = {0xFF, 0x7F, 0, 0};  // white
  p = NormalizeDib(SmallDib(16, BI_RGB, plain555, sizeof(plain555)));
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(24, GetInfoHeader(p)->biBitCount);
  EXPECT_EQ(255, GetRow24(p, 0)[2]);
  DibFree(p);
  const BYTE pixel32[] = {1, 2, 3, 0};
  EXPECT_EQ(nullptr, NormalizeDib(SmallDib(32, BI_RGB, pixel32, sizeof(pixel32))));
  const BYTE fields32[] = {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0, 1, 2, 3, 0};
  EXPECT_EQ(nullptr, NormalizeDib(SmallDib(32, BI_BITFIELDS, fields32, sizeof(fields32))));
  // A plain picture comes back as it is; a header that lies is freed.
  const BYTE pixel24[] = {9, 8, 7, 0};
  BYTE* p24 = SmallDib(24, BI_RGB, pixel24, sizeof(pixel24));
  EXPECT_EQ(p24, NormalizeDib(p24));
  DibFree(p24);
  BYTE* pLying = SmallDib(24, BI_RGB, pixel24, sizeof(pixel24));
  GetInfoHeader(pLying)->biWidth = 1000;
  EXPECT_EQ(nullptr, NormalizeDib(pLying));
}

TEST(ImageProgressDlgTest, CancelSetsTheProcessWideFlag) {
  ASSERT_TRUE(UseEditorResources());
  CDialogTestProfile profile;
  CImageCancelFlag::Get().Set();
  {
    CImageProgressDlg dlg(NULL);
    ASSERT_NE(nullptr, dlg.m_hWnd);
    EXPECT_FALSE(CImageCancelFlag::Get().IsSet());  // a new dialog clears it
    char title[128] = "";
    GetWindowTextA(dlg.m_hWnd, title, sizeof(title));
    EXPECT_STREQ(AfxGetAppName(), title);
    EXPECT_NE(nullptr, GetDlgItem(dlg.m_hWnd, IDC_IMAGE_PROGRESS_TEXT));
    EXPECT_NE(nullptr, GetDlgItem(dlg.m_hWnd, IDC_IMAGE_PROGRESS_BAR));
    ::SendMessage(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(CImageCancelFlag::Get().IsSet());
    EXPECT_EQ(nullptr, dlg.m_hWnd);  // closed
  }
  EXPECT_TRUE(CImageCancelFlag::Get().IsSet());  // stays until the next dialog
  CImageProgressDlg next(NULL);
  EXPECT_FALSE(CImageCancelFlag::Get().IsSet());
}

TEST(DibLayerTest, BitmapDimensionAndRectRotate) {
  HBITMAP hbm = CreateBitmap(40, 20, 1, 1, NULL);
  SIZE none = GetBitmapDimension(hbm);
  EXPECT_EQ(0, none.cx);
  EXPECT_EQ(0, none.cy);
  SetBitmapDimensionEx(hbm, 254, 127, NULL);
  SIZE dim = GetBitmapDimension(hbm);
  EXPECT_EQ(254, dim.cx);
  EXPECT_EQ(127, dim.cy);
  DeleteObject(hbm);
  EXPECT_EQ(0, GetBitmapDimension(NULL).cx);

  struct Case {
    RECT in;
    int angle;
    RECT out;
  } cases[] = {
      {{0, 0, 100, 40}, 90, {30, -30, 70, 70}},  {{0, 0, 100, 40}, -90, {30, -30, 70, 70}},
      {{0, 0, 100, 40}, 270, {30, -30, 70, 70}}, {{0, 0, 100, 40}, 180, {0, 0, 100, 40}},
      {{100, 40, 0, 0}, 0, {0, 0, 100, 40}},     {{0, 0, 100, 40}, 45, {0, 0, 100, 40}},
      {{10, 10, 15, 20}, 450, {7, 13, 17, 18}},
  };
  for (const Case& c : cases) {
    RECT rc = c.in;
    RectRotate(&rc, c.angle);
    EXPECT_TRUE(EqualRect(&c.out, &rc)) << c.angle << ": " << rc.left << "," << rc.top << "," << rc.right << ","
                                        << rc.bottom;
  }
  RectRotate(NULL, 90);
}
