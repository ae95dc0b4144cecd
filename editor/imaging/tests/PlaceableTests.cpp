/*
 * Tests the placeable metafile functions and the file reader built on them, using a metafile
 * recorded through GDI at run time. The recorded bits are wrapped into one good block, a 22-byte
 * header followed by the metafile, and the tests then cut, patch, play or save copies of it.
 * Expected sizes and pixels all follow from the 3000 x 1500 box at 1000 units per inch. The tests
 * write files to the temporary directory and beside the executable, so both must be writable.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "editor/imaging/DibUtil.h"
#include "editor/imaging/Placeable.h"
#include "editor/imaging/WmfFileReader.h"

namespace {

// A Windows metafile drawing a black square over the left half of a
// 3000 x 1500 window.
HMETAFILE RecordHalfSquare() {
  HDC hdc = CreateMetaFileA(NULL);
  if (hdc == NULL) return NULL;
  // The mapping mode has to come first: window extents are ignored in the fixed-scale modes.
  SetMapMode(hdc, MM_ANISOTROPIC);
  SetWindowOrgEx(hdc, 0, 0, NULL);
  SetWindowExtEx(hdc, 3000, 1500, NULL);
  SelectObject(hdc, GetStockObject(BLACK_BRUSH));
  // With no pen there is no outline, so the brush alone decides which pixels the square covers.
  SelectObject(hdc, GetStockObject(NULL_PEN));
  Rectangle(hdc, 0, 0, 1500, 1500);
  return CloseMetaFile(hdc);
}

// Returns an empty vector when the block cannot be built, so callers assert on the size before
// using it. The bytes are copied into the vector so that the DIB-layer block can be freed here.
std::vector<BYTE> MakeHalfSquareBlock() {
  HMETAFILE hmf = RecordHalfSquare();
  DWORD cb = 0;
  BYTE* p = MakePlaceableMetafile(hmf, 3000, 1500, &cb);
  DeleteMetaFile(hmf);
  std::vector<BYTE> block;
  if (p != NULL) block.assign(p, p + cb);
  DibFree(p);
  return block;
}

// Writes v low byte first, as metafiles store it: 0x80000000 becomes 00 00 00 80. The block must
// already hold at + 4 bytes.
void PutDword(std::vector<BYTE>& block, size_t at, DWORD v) {
  for (int i = 0; i < 4; ++i) block[at + i] = static_cast<BYTE>(v >> (8 * i));
}

std::string TempPath(const char* name) {
  char dir[MAX_PATH];
  GetTempPathA(MAX_PATH, dir);
  // GetTempPathA ends its result with a backslash, so the name is appended directly.
  return std::string(dir) + name;
}

bool WriteBytes(const std::string& path, const void* p, DWORD cb) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // For cb == 0 creating the file is enough, which gives an empty file. A short write counts as
  // failure.
  bool ok = cb == 0 || (WriteFile(h, p, cb, &written, NULL) && written == cb);
  CloseHandle(h);
  return ok;
}

// Keeps the reader's calls in order, so a test can demand exactly one message or exactly one
// progress value.
struct RecordingProgress : CImageReadProgress {
  std::vector<int> progress;
  std::vector<UINT> messages;
  void SetProgress(int nPercent) override { progress.push_back(nPercent); }
  void ShowMessage(UINT nStringId) override { messages.push_back(nStringId); }
};

}  // namespace

TEST(PlaceableTest, HeaderFor3000By1500ByteForByte) {
  // Key, handle, box (0, 0, 3000, 1500), 1000 per inch, reserved, and the
  // checksum 0xCDD7 ^ 0x9AC6 ^ 0x0BB8 ^ 0x05DC ^ 0x03E8 = 0x5A9D.
  const BYTE expected[22] = {0xD7, 0xCD, 0xC6, 0x9A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xB8,
                             0x0B, 0xDC, 0x05, 0xE8, 0x03, 0x00, 0x00, 0x00, 0x00, 0x9D, 0x5A};
  PLACEABLE_HEADER header;
  // The filler makes any field the builder leaves unset show up in the comparison, including those
  // that must be zero.
  memset(&header, 0xCC, sizeof(header));
  MakePlaceableHeader(&header, 3000, 1500);
  EXPECT_EQ(0, memcmp(expected, &header, sizeof(expected)));
  WORD wXor = 0;
  // The checksum covers the ten words in bytes 0 to 19; its own word at byte 20 stays out.
  for (int i = 0; i < 10; ++i) wXor ^= static_cast<WORD>(expected[2 * i] | (expected[2 * i + 1] << 8));
  EXPECT_EQ(wXor, PlaceableChecksum(header));
  EXPECT_TRUE(IsPlaceableMetafile(expected, sizeof(expected)));
}

TEST(PlaceableTest, BoundsAreSignExtendedAndBuilderClamps) {
  // The units per inch and the checksum remain zero here, so reading the bounds must not depend on
  // either.
  BYTE raw[22] = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0};
  const BYTE box[8] = {0x00, 0x80, 0x9C, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF};  // -32768, -100, 32767, -1
  memcpy(raw + 6, box, sizeof(box));
  RECT rc;
  ASSERT_TRUE(GetPlaceableBounds(raw, sizeof(raw), &rc));
  EXPECT_EQ(-32768, rc.left);
  EXPECT_EQ(-100, rc.top);
  EXPECT_EQ(32767, rc.right);
  EXPECT_EQ(-1, rc.bottom);

  // Sizes beyond the 16-bit box are limited, not wrapped to the other sign.
  PLACEABLE_HEADER header;
  // Plain truncation to 16 bits would turn 40000 into -25536 and -40000 into 25536.
  MakePlaceableHeader(&header, 40000, -40000);
  ASSERT_TRUE(GetPlaceableBounds(&header, sizeof(header), &rc));
  EXPECT_EQ(32767, rc.right);
  EXPECT_EQ(-32768, rc.bottom);
}

TEST(PlaceableTest, LyingHeadersAreRefused) {
  const std::vector<BYTE> good = MakeHalfSquareBlock();
  ASSERT_GT(good.size(), 22u + sizeof(METAHEADER));
  const DWORD words = static_cast<DWORD>((good.size() - 22) / 2);
  // The word count sits 6 bytes into the METAHEADER, hence at byte 28 of the block, and counts
  // 16-bit words without the 22-byte header.
  ASSERT_EQ(words, good[28] | (good[29] << 8) | (good[30] << 16) | (good[31] << 24));
  EXPECT_EQ(2 * words, GetPlaceableBitsSize(good.data(), static_cast<DWORD>(good.size())));

  struct Case {
    const char* name;
    size_t size;       // bytes of the block handed over
    DWORD sizeWords;   // metafile word count written at byte 28, 0 keeps it
    bool boundsValid;  // the 22-byte header alone is still readable
  };
  // Doubling the word count gives bytes, and 0x80000000 doubled is 0 in 32 bits, so a check made
  // after the multiplication would let it pass. Eight words are 16 bytes, less than the 18 of a
  // METAHEADER.
  const Case cases[] = {
      {"no bytes", 0, 0, false},
      {"key cut short", 3, 0, false},
      {"header cut short", 21, 0, false},
      {"metafile header cut short", 22 + sizeof(METAHEADER) - 1, 0, true},
      {"one word more than the block", good.size(), words + 1, true},
      {"fewer words than a metafile header", good.size(), 8, true},
      {"count that wraps at 32 bits", good.size(), 0x80000000u, true},
      {"largest count", good.size(), 0xFFFFFFFFu, true},
      {"block one byte short", good.size() - 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An exact-size heap copy, so that a read past it is a read past the block.
    std::vector<BYTE> block(good.begin(), good.begin() + (c.size < good.size() ? c.size : good.size()));
    // Only full-size cases carry a count, so bytes 28 to 31 exist whenever this runs.
    if (c.sizeWords != 0) PutDword(block, 28, c.sizeWords);
    const DWORD cb = static_cast<DWORD>(block.size());
    const BYTE* p = block.empty() ? NULL : block.data();
    EXPECT_EQ(0u, GetPlaceableBitsSize(p, cb));
    EXPECT_EQ(nullptr, PlaceableToEnhMetafile(p, cb));
    RECT rc;
    EXPECT_EQ(c.boundsValid ? TRUE : FALSE, GetPlaceableBounds(p, cb, &rc));
  }

  // Without the key nothing is taken, whatever follows.
  std::vector<BYTE> noKey = good;
  // Flipping one bit of the first key byte leaves the rest of the block valid, so the key alone
  // causes the refusal.
  noKey[0] ^= 1;
  EXPECT_FALSE(IsPlaceableMetafile(noKey.data(), static_cast<DWORD>(noKey.size())));
  EXPECT_EQ(nullptr, PlaceableToEnhMetafile(noKey.data(), static_cast<DWORD>(noKey.size())));
}

TEST(PlaceableTest, EnhancedMetafileFromOurBlockPlaysTheSquare) {
  const std::vector<BYTE> block = MakeHalfSquareBlock();
  ASSERT_FALSE(block.empty());

  // Leave the block where the outside metafile reader checks it too.
  char exe[MAX_PATH];
  DWORD n = GetModuleFileNameA(NULL, exe, MAX_PATH);
  ASSERT_GT(n, 0u);
  std::string out(exe, n);
  // The separator is kept by the + 1. Without any separator npos + 1 wraps to 0 and the bare file
  // name remains.
  out = out.substr(0, out.find_last_of("\\/") + 1) + "placeable_check.wmf";
  ASSERT_TRUE(WriteBytes(out, block.data(), static_cast<DWORD>(block.size())));

  HENHMETAFILE hemf = PlaceableToEnhMetafile(block.data(), static_cast<DWORD>(block.size()));
  ASSERT_NE(nullptr, hemf);
  ENHMETAHEADER emh;
  ASSERT_EQ(sizeof(emh), GetEnhMetaFileHeader(hemf, sizeof(emh), &emh));

  // The frame is the box, 3000 x 1500 at 1000 per inch, in 0.01 mm; the
  // bounds (device pixels) cover the left half of it, the square.
  EXPECT_EQ(0, emh.rclFrame.left);
  EXPECT_EQ(0, emh.rclFrame.top);
  // 3000 units are 3 inches or 76.2 mm, hence 7620; 1500 units give 3810.
  EXPECT_NEAR(7620, emh.rclFrame.right, 1);
  EXPECT_NEAR(3810, emh.rclFrame.bottom, 1);
  const double pxPerMmX = static_cast<double>(emh.szlDevice.cx) / emh.szlMillimeters.cx;
  const double pxPerMmY = static_cast<double>(emh.szlDevice.cy) / emh.szlMillimeters.cy;
  EXPECT_NEAR(0, emh.rclBounds.left, 1);
  EXPECT_NEAR(0, emh.rclBounds.top, 1);
  // The square's side of 1500 units is 38.1 mm. On a device of 1920 pixels over 508 mm that is 144
  // pixels.
  EXPECT_NEAR(38.1 * pxPerMmX, emh.rclBounds.right, 2);
  EXPECT_NEAR(38.1 * pxPerMmY, emh.rclBounds.bottom, 2);

  // Played into 40 x 20 pixels the left half is black and the right white.
  HDC hdcMem = CreateCompatibleDC(NULL);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = 40;
  // A negative height puts the top row first in memory, so pixel (x, y) is px[y * 40 + x].
  bi.bmiHeader.biHeight = -20;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* pvBits = NULL;
  HBITMAP hbm = CreateDIBSection(hdcMem, &bi, DIB_RGB_COLORS, &pvBits, NULL, 0);
  ASSERT_NE(nullptr, hbm);
  HGDIOBJ hOld = SelectObject(hdcMem, hbm);
  RECT rcAll = {0, 0, 40, 20};
  // The metafile paints only the square, so the background must be made white beforehand for the
  // right half to be checked.
  FillRect(hdcMem, &rcAll, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_TRUE(PlayEnhMetaFile(hdcMem, hemf, &rcAll));
  // GDI may batch drawing calls; they must be finished before the bitmap memory is read directly.
  GdiFlush();
  const DWORD* px = static_cast<const DWORD*>(pvBits);
  // Columns 5 and 15 of row 10 lie in the black half, 25 and 35 in the white one. The mask drops
  // the unused top byte of each pixel.
  EXPECT_EQ(0u, px[10 * 40 + 5] & 0xFFFFFF);
  EXPECT_EQ(0u, px[10 * 40 + 15] & 0xFFFFFF);
  EXPECT_EQ(0xFFFFFFu, px[10 * 40 + 25] & 0xFFFFFF);
  EXPECT_EQ(0xFFFFFFu, px[10 * 40 + 35] & 0xFFFFFF);
  // A bitmap still selected into a device context cannot be deleted, so the old one goes back
  // first.
  SelectObject(hdcMem, hOld);
  DeleteObject(hbm);
  DeleteDC(hdcMem);
  DeleteEnhMetaFile(hemf);
}

TEST(WmfFileReaderTest, AnswersByContent) {
  const std::vector<BYTE> good = MakeHalfSquareBlock();
  ASSERT_FALSE(good.empty());
  std::vector<BYTE> plain(good.begin() + 22, good.end());  // a Windows metafile without header
  // One word is missing at the end, so the count in the metafile header exceeds what is there.
  std::vector<BYTE> truncated(good.begin(), good.end() - 2);
  const BYTE emfStart[8] = {1, 0, 0, 0, 0x6C, 0, 0, 0};

  struct Case {
    const char* name;
    const void* data;  // null: no file at all
    DWORD size;
    UINT message;  // 0: accepted
  };
  const Case cases[] = {
      {"missing file", NULL, 0, IMAGE_MSG_UNREADABLE},
      {"empty file", "", 0, IMAGE_MSG_UNREADABLE},
      {"plain Windows metafile", plain.data(), static_cast<DWORD>(plain.size()), IMAGE_MSG_WRONG_KIND},
      {"enhanced metafile", emfStart, sizeof(emfStart), IMAGE_MSG_WRONG_KIND},
      {"key only", good.data(), 4, IMAGE_MSG_WRONG_KIND},
      {"bits cut short", truncated.data(), static_cast<DWORD>(truncated.size()), IMAGE_MSG_WRONG_KIND},
      {"placeable metafile", good.data(), static_cast<DWORD>(good.size()), 0},
  };
  const std::string path = TempPath("wx_wmf_reader_test.wmf");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what an earlier case or run left behind; otherwise the missing-file case would find a
    // file.
    DeleteFileA(path.c_str());
    if (c.data != NULL) {
      ASSERT_TRUE(WriteBytes(path, c.data, c.size));
    }
    RecordingProgress progress;
    CWmfFileReader reader(path.c_str(), &progress);
    EXPECT_EQ(c.data != NULL ? c.size : 0u, reader.GetLength());
    // A non-zero start value proves that a failed read sets the size to 0 itself.
    DWORD cb = 123;
    BYTE* p = reader.GetPicture(&cb);
    if (c.message != 0) {
      EXPECT_EQ(nullptr, p);
      EXPECT_EQ(0u, cb);
      EXPECT_EQ(std::vector<UINT>(1, c.message), progress.messages);
      EXPECT_TRUE(progress.progress.empty());
    } else {
      ASSERT_NE(nullptr, p);
      ASSERT_EQ(c.size, cb);
      EXPECT_EQ(0, memcmp(c.data, p, cb));
      EXPECT_TRUE(progress.messages.empty());
      EXPECT_EQ(std::vector<int>(1, 100), progress.progress);
      // The copy belongs to the caller: it outlives a second read.
      BYTE* p2 = reader.GetPicture(NULL);
      // Both copies are still allocated here, so equal addresses would mean a shared buffer.
      EXPECT_NE(p, p2);
      DibFree(p2);
    }
    DibFree(p);
  }
  // Besides cleaning up, this makes the path a missing file for the reader below.
  DeleteFileA(path.c_str());

  // Without a holder failures are silent.
  CWmfFileReader silent(path.c_str(), NULL);
  EXPECT_EQ(nullptr, silent.GetPicture());
}
