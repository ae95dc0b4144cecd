// Mapped bitmaps, the code-page edit control and the shared private fonts.
#include <gtest/gtest.h>

#include <string>

#include "editor/ui/AppSettings.h"
#include "editor/ui/AutoFontEdit.h"
#include "editor/ui/BitmapUtil.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/PrivateFont.h"
#include "editor/ui/ProfileUtil.h"

namespace {

// The bitmap must not be selected into another DC, as GDI allows one at a time; it is deselected
// before the DC goes, so callers can delete it afterwards.
COLORREF PixelOf(HBITMAP hBmp, int x, int y) {
  HDC hdc = ::CreateCompatibleDC(NULL);
  HGDIOBJ old = ::SelectObject(hdc, hBmp);
  COLORREF cr = ::GetPixel(hdc, x, y);
  ::SelectObject(hdc, old);
  ::DeleteDC(hdc);
  return cr;
}

// Points the framework's resource handle at the running test executable; the destructor restores
// the old handle even when a failed ASSERT returns early.
struct ResourceFromExe {
  ResourceFromExe() : m_hOld(AfxGetResourceHandle()) { AfxSetResourceHandle(::GetModuleHandleA(NULL)); }
  ~ResourceFromExe() { AfxSetResourceHandle(m_hOld); }
  HINSTANCE m_hOld;
};

// The global settings pointer aims at this object's own member, so the destructor puts the old
// pointer back before that member dies.
struct ScopedCodePage {
  explicit ScopedCodePage(int nCodePage) : m_pOld(GetAppSettings()) {
    m_settings.CodePage = nCodePage;
    SetAppSettings(&m_settings);
  }
  ~ScopedCodePage() { SetAppSettings(m_pOld); }
  CAppSettings m_settings;
  CAppSettings* m_pOld;
};

}  // namespace

TEST(UiHelpersBitmap, ColourTableEntriesAreReplaced) {
  ResourceFromExe res;
  // Table order is 0x00RRGGBB: 0x808080 -> pure red, 0x123456 -> pure blue.
  const COLORREF from[2] = {0x808080, 0x123456}, to[2] = {0xFF0000, 0x0000FF};
  HBITMAP h = LoadMappedBitmap(31001, from, to, 2);
  ASSERT_NE(nullptr, h);
  BITMAP bm;
  ::GetObjectA(h, sizeof(bm), &bm);
  EXPECT_EQ(4, bm.bmWidth);
  EXPECT_EQ(2, bm.bmHeight);
  EXPECT_EQ(RGB(0, 0, 0), PixelOf(h, 0, 1));
  EXPECT_EQ(RGB(255, 0, 0), PixelOf(h, 1, 1));
  // 0xC0C0C0 is not in the from table, so it must come through unchanged.
  EXPECT_EQ(RGB(0xC0, 0xC0, 0xC0), PixelOf(h, 2, 1));
  EXPECT_EQ(RGB(0, 0, 255), PixelOf(h, 0, 0));
  ::DeleteObject(h);

  HBITMAP hSys = LoadSysColorBitmap(31001);
  ASSERT_NE(nullptr, hSys);
  // Same resource, but here 0x808080 becomes the button shadow colour and 0xC0C0C0 the button
  // face.
  EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW), PixelOf(hSys, 1, 1));
  EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), PixelOf(hSys, 2, 1));
  EXPECT_EQ(::GetSysColor(COLOR_BTNHIGHLIGHT), PixelOf(hSys, 3, 1));
  ::DeleteObject(hSys);
  EXPECT_EQ(nullptr, LoadMappedBitmap(31999, from, to, 2));
}

TEST(UiHelpersEdit, PasteAndInsertUseTheConfiguredCodePage) {
  ScopedCodePage cp(932);
  HWND hEdit = ::CreateWindowA("EDIT", "", WS_POPUP | ES_AUTOHSCROLL, 0, 0, 200, 24, NULL, NULL, NULL, NULL);
  ASSERT_NE(nullptr, hEdit);
  CAutoFontEdit edit;
  ASSERT_TRUE(edit.SubclassWindow(hEdit));
  edit.ApplyCodePageFont();

  // Private message 2024 inserts a WideToAnsi buffer and frees it.
  LPSTR p = WideToAnsi(L"\x3042", -1);
  ::SendMessageA(hEdit, WM_AUTOFONT_INSERT, (WPARAM)p, 0);
  char sz[64] = "";
  ::GetWindowTextA(hEdit, sz, sizeof(sz));
  EXPECT_EQ(std::string("\x82\xa0"), std::string(sz));

  // The clipboard's Unicode text arrives converted to code page 932.
  ASSERT_TRUE(::OpenClipboard(hEdit));
  ::EmptyClipboard();
  const wchar_t text[] =
      L"\x8868"
      L"Z";
  // The size counts the terminating null that CF_UNICODETEXT requires. After SetClipboardData the
  // system owns the block, so it is not freed here.
  HGLOBAL hMem = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(text));
  memcpy(::GlobalLock(hMem), text, sizeof(text));
  ::GlobalUnlock(hMem);
  ::SetClipboardData(CF_UNICODETEXT, hMem);
  ::CloseClipboard();
  EXPECT_EQ(TRUE, ::SendMessageA(hEdit, WM_PASTE, 0, 0));
  ::GetWindowTextA(hEdit, sz, sizeof(sz));
  // U+8868 becomes 95 5C in code page 932. The second byte equals an ASCII backslash, so this text
  // shows whether the pair stays whole.
  EXPECT_EQ(std::string("\x82\xa0\x95\x5cZ"), std::string(sz));

  // The message is answered with 0 and must add no text.
  EXPECT_EQ(0, ::SendMessageA(hEdit, WM_IME_CHAR, 'q', 0));
  ::GetWindowTextA(hEdit, sz, sizeof(sz));
  EXPECT_EQ(std::string("\x82\xa0\x95\x5cZ"), std::string(sz));

  ::DestroyWindow(hEdit);
  EXPECT_EQ(nullptr, edit.GetSafeHwnd());
}

TEST(UiHelpersFonts, LastEditorToEndRemovesTheFont) {
  // A TrueType file under a montage-like name in the program folder (Debian's
  // DejaVu font, seen through Wine's drive for the host's root).
  CString ttf = GetProgramFontPath("ed1face1");
  ASSERT_TRUE(::CopyFileA("Z:\\usr\\share\\fonts\\truetype\\dejavu\\DejaVuSans.ttf", ttf, FALSE));
  CString resPath = GetFontResourcePath("ed1face1");
  // A copy left by an earlier run would let the FileExists check after Load pass without Load
  // having written anything.
  DeleteFileQuiet(resPath);

  CPrivateFont missing;
  EXPECT_FALSE(missing.Load("ed1_no_such_face"));
  EXPECT_FALSE(missing.IsLoaded());

  {
    // The scope ends first's life before the last FileExists check, since its destructor is what
    // removes the resource file.
    CPrivateFont first;
    ASSERT_TRUE(FileExists(ttf));
    ASSERT_TRUE(first.Load("ed1face1"));
    EXPECT_TRUE(first.IsLoaded());
    EXPECT_TRUE(FileExists(resPath));

    // Another editor's main window is marked: this one shares the font and
    // leaves it in place when it ends.
    HWND hOther = ::CreateWindowA("STATIC", "other", WS_POPUP, 0, 0, 1, 1, NULL, NULL, NULL, NULL);
    ::SetPropA(hOther, "wxedit3main", (HANDLE)1);
    EXPECT_EQ(hOther, FindEditorWindow());
    {
      CPrivateFont second;
      EXPECT_TRUE(second.Load("ed1face1"));
    }
    EXPECT_TRUE(FileExists(resPath));
    // With a marked window still present, Unload leaves the font in place and first stays loaded;
    // the removal happens in the destructor, once that window is gone.
    first.Unload();
    EXPECT_TRUE(first.IsLoaded());
    ::RemovePropA(hOther, "wxedit3main");
    ::DestroyWindow(hOther);
  }
  EXPECT_FALSE(FileExists(resPath));
  DeleteFileQuiet(ttf);
}
