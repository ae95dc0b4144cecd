// The button picture library: its exports by name, and the mapped pictures
// written out for the pixel comparison made outside Wine (check_plugicons.py).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/common/ProcAddress.h"

namespace {

// Loads the button picture library at run time, fetches two exports by name and checks the bitmaps
// they return. A picture number and a table of colour pairs go in, a bitmap handle comes back, and
// WriteBmp saves it below addins_out. The checks made here cover handles, size and a missing
// picture. Whether the colours are right shows only in the saved files, so their names are part of
// the agreement with the script that reads them.
typedef HBITMAP(WINAPI* PFN_LOADBTN)();
typedef HBITMAP(WINAPI* PFN_LOADMAPPED)(UINT, const DWORD*, const DWORD*, int);

std::string BinFolder() {
  char sz[MAX_PATH];
  DWORD n = ::GetModuleFileNameA(NULL, sz, MAX_PATH);
  std::string s(sz, n);
  return s.substr(0, s.find_last_of('\\') + 1);
}

// The bitmap as a 24-bit bottom-up BMP file.
bool WriteBmp(HBITMAP hbm, const std::string& path) {
  BITMAP bm = {};
  if (!::GetObject(hbm, sizeof(bm), &bm)) return false;
  BITMAPINFOHEADER bih = {sizeof(bih), bm.bmWidth, bm.bmHeight, 1, 24, BI_RGB};
  // BMP rows are padded to whole 32-bit words: 16 pixels give 384 bits, 384 + 31 = 415, 415 / 32 =
  // 12 words, so 48 bytes.
  DWORD stride = ((bm.bmWidth * 24 + 31) / 32) * 4;
  std::vector<BYTE> bits(stride * bm.bmHeight);
  HDC hdc = ::GetDC(NULL);
  int rows = ::GetDIBits(hdc, hbm, 0, bm.bmHeight, bits.data(), (BITMAPINFO*)&bih, DIB_RGB_COLORS);
  ::ReleaseDC(NULL, hdc);
  if (rows != bm.bmHeight) return false;
  BITMAPFILEHEADER bfh = {0x4D42, (DWORD)(sizeof(bfh) + sizeof(bih) + bits.size()), 0, 0,
                          (DWORD)(sizeof(bfh) + sizeof(bih))};
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  fwrite(&bfh, sizeof(bfh), 1, f);
  fwrite(&bih, sizeof(bih), 1, f);
  fwrite(bits.data(), 1, bits.size(), f);
  fclose(f);
  return true;
}

TEST(PlugIcons, MappedPicturesAreWrittenForComparison) {
  std::string bin = BinFolder();
  HMODULE h = ::LoadLibraryA((bin + "Addins\\PlugIcons42.dll").c_str());
  ASSERT_NE(nullptr, h);
  auto loadBtn = GetProcAs<PFN_LOADBTN>(h, "LoadBtnBitmap");
  auto loadMapped = GetProcAs<PFN_LOADMAPPED>(h, "LoadMappedBitmap");
  ASSERT_TRUE(loadBtn && loadMapped) << "exported by name";
  std::string out = bin + "addins_out\\";
  ::CreateDirectoryA(out.c_str(), NULL);

  const DWORD grey = 0xC0C0C0, white = 0xFFFFFF, absent = 0x123456, green = 0x00FF00;
  HBITMAP hWhite = loadMapped(101, &grey, &white, 1);
  HBITMAP hAgain = loadMapped(101, &grey, &white, 1);
  ASSERT_TRUE(hWhite && hAgain);
  EXPECT_NE(hWhite, hAgain) << "each call makes its own bitmap";
  BITMAP bm = {};
  ASSERT_TRUE(::GetObject(hWhite, sizeof(bm), &bm));
  EXPECT_EQ(16, bm.bmWidth);
  EXPECT_EQ(16, bm.bmHeight);
  EXPECT_TRUE(WriteBmp(hWhite, out + "grey_to_white.bmp"));
  ::DeleteObject(hAgain);
  // Written again after the second handle is deleted: if both calls shared one bitmap, this file
  // would fail or differ.
  EXPECT_TRUE(WriteBmp(hWhite, out + "grey_to_white_after_delete.bmp"));
  ::DeleteObject(hWhite);

  // A colour the table lacks: nothing changes. The first matching pair wins.
  HBITMAP hSame = loadMapped(101, &absent, &white, 1);
  ASSERT_TRUE(hSame);
  EXPECT_TRUE(WriteBmp(hSame, out + "unchanged.bmp"));
  ::DeleteObject(hSame);
  // Both pairs name grey, so a green result shows that the first pair was used and a white one
  // that the last was.
  const DWORD src[] = {grey, grey}, dst[] = {green, white};
  HBITMAP hFirst = loadMapped(101, src, dst, 2);
  ASSERT_TRUE(hFirst);
  EXPECT_TRUE(WriteBmp(hFirst, out + "grey_to_green.bmp"));
  ::DeleteObject(hFirst);

  EXPECT_EQ(nullptr, loadMapped(999, &grey, &white, 1)) << "no such picture";
  HBITMAP hBtn = loadBtn();
  ASSERT_TRUE(hBtn);
  EXPECT_TRUE(WriteBmp(hBtn, out + "button_menu.bmp"));
  ::DeleteObject(hBtn);
  // The menu colour the button was mapped to, for the comparison.
  FILE* f = fopen((out + "menu_color.txt").c_str(), "w");
  ASSERT_TRUE(f);
  // A system colour keeps red in its lowest byte, so the six digits read blue, green, red.
  fprintf(f, "%06lX\n", (unsigned long)::GetSysColor(COLOR_MENU));
  fclose(f);
  ::FreeLibrary(h);
}

}  // namespace
