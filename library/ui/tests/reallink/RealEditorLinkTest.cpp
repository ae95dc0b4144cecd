// The library program's editor link driven against the real label editor:
// COM starts Wxedit42.exe from its own registration, the link renders a
// thumbnail of a saved label through its shared instance and exports
// template profiles through a private one, as the transfer command does.
//
//     library_reallink_tests [gtest flags] WORKDIR
//
// WORKDIR holds fixture.lbl; the results go to WORKDIR\out, where
// check_reallink.py reads them with Pillow and configparser and then checks
// that the editor has ended.
#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "library/ui/EditorLink.h"

namespace {

std::string g_work;

// The label printers the test prefix has installed; each gets a template
// profile of its own.
const char* const kPrinters[] = {"Wexly RK-220", "Wexly WX-410"};

std::string Label() { return g_work + "\\fixture.lbl"; }
std::string Out(const std::string& name) { return g_work + "\\out\\" + name; }

bool Exists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void WriteBytes(const std::string& path, const BYTE* p, int n) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(nullptr, f) << path;
  EXPECT_EQ((size_t)n, fwrite(p, 1, (size_t)n, f));
  fclose(f);
}

// Whether an editor process runs in this prefix (the prefix is this
// test's own, so every editor in it is one the link started).
bool EditorRunning() {
  HANDLE hSnap = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (hSnap == INVALID_HANDLE_VALUE) return true;
  PROCESSENTRY32 entry;
  entry.dwSize = sizeof(entry);
  bool found = false;
  for (BOOL more = ::Process32First(hSnap, &entry); more && !found; more = ::Process32Next(hSnap, &entry))
    found = _stricmp(entry.szExeFile, "Wxedit42.exe") == 0;
  ::CloseHandle(hSnap);
  return found;
}

// Waits until the editor has ended: it ends with its last reference.
bool EditorEnds() {
  for (int i = 0; i < 150; ++i) {
    if (!EditorRunning()) return true;
    ::Sleep(100);
  }
  return false;
}

class RealEditorLink : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(NULL)));
    // The link must not need the user: every message box it would show
    // is recorded here and fails the test.
    m_pOldHook = AfxSetMessageBoxHook(&RealEditorLink::Hook, this, &m_pOldCtx);
    ::CreateDirectoryA((g_work + "\\out").c_str(), NULL);
  }
  void TearDown() override {
    AfxSetMessageBoxHook(m_pOldHook, m_pOldCtx);
    ::OleUninitialize();
    EXPECT_TRUE(m_boxes.empty()) << "message box " << (m_boxes.empty() ? 0 : m_boxes[0]);
  }

  std::vector<UINT> m_boxes;

 private:
  static int Hook(LPCTSTR, UINT, UINT nIDPrompt, void* pCtx) {
    static_cast<RealEditorLink*>(pCtx)->m_boxes.push_back(nIDPrompt);
    return IDOK;
  }
  AFX_MSGBOX_HOOK m_pOldHook = NULL;
  void* m_pOldCtx = NULL;
};

// Renders one thumbnail; returns the DIB's header through pInfo.
int Render(CEditorLink& link, int nDpi, const std::string& file, BITMAPINFOHEADER* pInfo) {
  BYTE* picture = NULL;
  const int n = link.RenderThumbnail(Label().c_str(), nDpi, &picture);
  if (n <= 0 || picture == NULL) return 0;
  const THUMB_FILE_HEADER* pFile = (const THUMB_FILE_HEADER*)picture;
  memcpy(pInfo, picture + sizeof(THUMB_FILE_HEADER), sizeof(*pInfo));
  EXPECT_EQ('B', pFile->bfType[0]);
  EXPECT_EQ('M', pFile->bfType[1]);
  // The header the link made agrees with the block the editor sent.
  EXPECT_EQ(n, pFile->bfSize);
  EXPECT_EQ(n, ComputeDibFileSize(pInfo));
  EXPECT_EQ(sizeof(THUMB_FILE_HEADER) + pInfo->biSize + GetDibColorTableSize(pInfo), pFile->bfOffBits);
  WriteBytes(Out(file), picture, n);
  free(picture);
  return n;
}

}  // namespace

// The shared instance serves one picture after another; the second, at half
// the resolution, is half as large. Releasing the instance lets the editor
// end (checked by the driver after the run).
TEST_F(RealEditorLink, ThumbnailsThroughTheSharedInstance) {
  CEditorLink link;
  link.OnFrameCreated(FALSE);
  ASSERT_TRUE(link.IsRegistered()) << "the editor's class is not registered in this prefix";
  BITMAPINFOHEADER large = {}, small = {};
  ASSERT_GT(Render(link, 72, "thumb72.bmp", &large), 54);
  EXPECT_TRUE(link.IsBound());
  ASSERT_GT(Render(link, 36, "thumb36.bmp", &small), 54);
  EXPECT_NEAR(large.biWidth / 2, small.biWidth, 1);
  EXPECT_NEAR(abs(large.biHeight) / 2, abs(small.biHeight), 1);
  // A label that is not there gives no picture and no message.
  BYTE* picture = NULL;
  EXPECT_EQ(0, link.RenderThumbnail(Out("missing.lbl").c_str(), 72, &picture));
  EXPECT_EQ(nullptr, picture);
  EXPECT_TRUE(EditorRunning());
  link.ReleaseShared();
  EXPECT_FALSE(link.IsBound());
  EXPECT_TRUE(EditorEnds()) << "the pictures left a reference on the editor";
}

// One private instance exports the label for each printer in turn, as the
// transfer command does for its list; a label that cannot be opened fails
// on its own and leaves the instance good for the next one.
TEST_F(RealEditorLink, TemplateProfilesForEachPrinter) {
  CEditorAutomation editor;
  BOOL bNoInterface = FALSE;
  try {
    ASSERT_TRUE(editor.Create(bNoInterface)) << "the editor's object lacks the document interface";
  } catch (CException* e) {
    char sz[256] = "";
    e->GetErrorMessage(sz, sizeof(sz));
    e->Delete();
    FAIL() << "the editor cannot be created: " << sz;
  }
  for (const char* printer : kPrinters) {
    SCOPED_TRACE(printer);
    const std::string profile = Out(std::string(printer) + ".paf");
    ::DeleteFileA(profile.c_str());
    EXPECT_TRUE(CEditorLink::ExportTemplateProfile(Label().c_str(), printer, profile.c_str(), editor.GetDispatch()));
    EXPECT_TRUE(Exists(profile));
  }
  const std::string none = Out("missing.paf");
  EXPECT_FALSE(
      CEditorLink::ExportTemplateProfile(Out("missing.lbl").c_str(), kPrinters[0], none.c_str(), editor.GetDispatch()));
  EXPECT_FALSE(Exists(none));
  // The caller's reference is still good after the link's calls.
  EXPECT_TRUE(editor.Close());
  editor.Release();
  EXPECT_TRUE(EditorEnds()) << "the exports left a reference on the editor";
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc < 2) {
    fprintf(stderr, "usage: %s [gtest flags] WORKDIR\n", argv[0]);
    return 2;
  }
  g_work = argv[1];
  if (!Exists(Label())) {
    fprintf(stderr, "%s is missing\n", Label().c_str());
    return 2;
  }
  return RUN_ALL_TESTS();
}
