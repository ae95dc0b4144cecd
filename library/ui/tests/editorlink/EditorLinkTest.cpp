// The link to the label editor against the editor's stand-in: a local
// automation server in a second process, started by COM.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "library/ui/EditorLink.h"
#include "library/ui/tests/editorlink/EditorLinkFixture.h"
#include "platform/wxlibres/ids_transfer.h"

namespace {

const std::vector<std::string> kLabel = {"[Template]", "PrinterID=5030"};

TEST_F(EditorLinkTest, PrintsLabelsInListOrderThroughAPrivateInstance) {
  const std::string a = MakeLabel("first label.lbl", kLabel), b = MakeLabel("second.lbl", kLabel);
  EXPECT_EQ(2, CEditorLink::PrintFiles({a.c_str(), "", b.c_str()}, 0));
  EXPECT_EQ("Server; Created; SetModifiedFlag 0; ShowFrame 0; OpenDocument " + a +
                " | -1; DoPrint 0 dummy; Close; ShowFrame 0; OpenDocument " + b +
                " | -1; DoPrint 0 dummy; Close; Released",
            LogText());

  // With the dialog flag the editor runs its print dialog; a file it cannot
  // open is closed without printing.
  ClearLog();
  EXPECT_EQ(0, CEditorLink::PrintFiles({(Work() + "\\gone.lbl").c_str()}, EDITOR_PRINT_WITH_DIALOG));
  EXPECT_EQ(std::string::npos, LogText().find("DoPrint")) << LogText();
  ClearLog();
  EXPECT_EQ(0, CEditorLink::PrintFiles({a.c_str()}, EDITOR_PRINT_WITH_DIALOG));
  EXPECT_NE(std::string::npos, LogText().find("DoPrint 20000000 dummy")) << LogText();

  // A failing call ends the run at once: the document in hand stays open and
  // the instance is released.
  ClearLog();
  SetFake("FailDispId", EDITOR_DISPID_DOPRINT);
  EXPECT_EQ(0, CEditorLink::PrintFiles({a.c_str(), b.c_str()}, 0));
  EXPECT_EQ("Server; Created; SetModifiedFlag 0; ShowFrame 0; OpenDocument " + a + " | -1; Fail 5; Released",
            LogText());
  EXPECT_TRUE(m_boxes.empty());

  // A document reached only as plain IDispatch (no proxy of its own
  // interface registered) prints the same way.
  ClearLog();
  SetFake("FailDispId", 0);
  SetFake("DispatchOnly", 1);
  EXPECT_EQ(0, CEditorLink::PrintFiles({a.c_str()}, EDITOR_PRINT_WITH_DIALOG));
  EXPECT_NE(std::string::npos, LogText().find("DoPrint 20000000 dummy")) << LogText();
  SetFake("DispatchOnly", 0);

  // A class without the document interface: nothing is printed, no refill.
  SetFake("NoInterface", 1);
  EXPECT_EQ(-2, CEditorLink::PrintFiles({a.c_str()}, 0));
}

TEST_F(EditorLinkTest, BindsOnceAndNeverAgainAfterAFailure) {
  {
    CEditorLink link;
    link.OnFrameCreated(FALSE);
    ASSERT_TRUE(link.IsRegistered());
    EXPECT_TRUE(link.CanPrint("C:\\a.lbl"));
    EXPECT_FALSE(link.CanPrint("C:\\a.PD3"));
    EXPECT_TRUE(link.BindEditor(TRUE));
    EXPECT_TRUE(link.BindEditor(TRUE));
    EXPECT_EQ("Server; Created; SetModifiedFlag 0", LogText());
  }
  EXPECT_TRUE(WaitForLog("Released"));

  struct Case {
    const char* what;
    bool noInterface;
    BOOL messages;
    UINT box;
  } cases[] = {
      {"class without the interface", true, TRUE, 0},
      {"server that cannot start, with messages", false, TRUE, IDS_EDITOR_AUTOMATION_ERROR},
      {"server that cannot start, quietly", false, FALSE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearLog();
    m_boxes.clear();
    SetFake("NoInterface", c.noInterface);
    RegisterEditor(c.noInterface ? "\"" + FakeEditorPath() + "\"" : "\"" + Work() + "\\missing.exe\"");
    CEditorLink link;
    link.OnFrameCreated(FALSE);
    EXPECT_FALSE(link.BindEditor(c.messages));
    EXPECT_FALSE(link.IsStartable());
    EXPECT_EQ(c.box ? std::vector<UINT>{c.box} : std::vector<UINT>{}, m_boxes);
    // No second attempt during the run: the stand-in is not started again.
    RegisterEditor("\"" + FakeEditorPath() + "\"");
    SetFake("NoInterface", 0);
    ClearLog();
    m_boxes.clear();
    EXPECT_FALSE(link.BindEditor(TRUE));
    BYTE* picture = (BYTE*)1;
    EXPECT_EQ(0, link.RenderThumbnail(MakeLabel("x.lbl", kLabel).c_str(), 32, &picture));
    EXPECT_EQ(nullptr, picture);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(std::string::npos, LogText().find("Created")) << LogText();
  }

  // Started for embedding or automation, or without a registration: never bound.
  for (BOOL embedded : {TRUE, FALSE}) {
    if (!embedded) UnregisterEditor();
    CEditorLink link;
    link.OnFrameCreated(embedded);
    EXPECT_FALSE(link.BindEditor(TRUE));
    EXPECT_TRUE(link.IsStartable());
  }
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(EditorLinkTest, OpensInAVisibleEditorWindowElseStartsTheEditorWithTheQuotedPath) {
  const std::string label = MakeLabel("my label.lbl", kLabel);
  ASSERT_EQ(NULL, CEditorLink::FindEditorWindow());
  CEditorLink::OpenInEditor(label.c_str());
  ASSERT_TRUE(WaitForLog("CommandLine"));
  EXPECT_EQ("CommandLine \"" + label + "\"", LogLines().at(0));

  // A running editor window takes the file through a global atom.
  ClearLog();
  STARTUPINFOA si = {sizeof(si)};
  PROCESS_INFORMATION pi = {};
  std::string command = "\"" + FakeEditorPath() + "\" /window";
  ASSERT_TRUE(::CreateProcessA(NULL, &command[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi));
  ASSERT_TRUE(WaitForLog("Window"));
  HWND hEditor = CEditorLink::FindEditorWindow();
  ASSERT_NE(nullptr, hEditor);
  CEditorLink::OpenInEditor(label.c_str());
  EXPECT_TRUE(WaitForLog("OpenFile"));
  EXPECT_EQ("Window; OpenFile " + label, LogText());
  // The editor deleted the atom.
  EXPECT_EQ(0, ::GlobalFindAtomA(label.c_str()));
  // A path too long for an atom posts nothing.
  CEditorLink::OpenInEditor(std::string(300, 'x').c_str());
  ::Sleep(300);
  EXPECT_EQ(2u, LogLines().size());

  ::PostMessageA(hEditor, WM_CLOSE, 0, 0);
  EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(pi.hProcess, 10000));
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);

  // Neither a window nor a registration: nothing happens.
  ClearLog();
  UnregisterEditor();
  CEditorLink::OpenInEditor(label.c_str());
  ::Sleep(300);
  EXPECT_TRUE(LogLines().empty());
}

// Bitmap file headers computed by hand: 14 + 40 bytes of headers, the
// colour table, rows padded to four bytes.
TEST(EditorLinkDib, FileHeaderOfEveryKindOfDib) {
  struct Case {
    WORD bits;
    DWORD compression, used;
    LONG width, height;
    INT32 size;
    DWORD offset;
  } cases[] = {
      {1, BI_RGB, 0, 33, 2, 54 + 8 + 8 * 2, 54 + 8},  // 33 bits -> 8 bytes a row
      {4, BI_RGB, 0, 3, 3, 54 + 64 + 4 * 3, 54 + 64},
      {8, BI_RGB, 16, 5, 1, 54 + 64 + 8, 54 + 64},            // used colours decide
      {24, BI_RGB, 0, 3, 2, 54 + 12 * 2, 54},                 // 9 bytes -> 12
      {16, BI_BITFIELDS, 0, 3, 2, 54 + 12 + 8 * 2, 54 + 12},  // three masks
      {32, BI_RGB, 0, 2, -3, 54 + 8 * 3, 54},                 // top-down
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    BITMAPINFOHEADER bi = {sizeof(bi), c.width, c.height, 1, c.bits, c.compression};
    bi.biClrUsed = c.used;
    EXPECT_EQ(c.size, ComputeDibFileSize(&bi));
    THUMB_FILE_HEADER h;
    MakeBitmapFileHeader(&h, &bi);
    const BYTE* p = (const BYTE*)&h;
    EXPECT_EQ('B', p[0]);
    EXPECT_EQ('M', p[1]);
    EXPECT_EQ(c.size, *(const INT32*)(p + 2));
    EXPECT_EQ(0u, *(const DWORD*)(p + 6));
    EXPECT_EQ(c.offset, *(const DWORD*)(p + 10));
  }
  EXPECT_EQ(-1, ComputeDibFileSize(NULL));
}

TEST_F(EditorLinkTest, ThumbnailsComeFromTheSharedInstance) {
  CEditorLink link;
  link.OnFrameCreated(FALSE);
  const std::string label = MakeLabel("thumb.lbl", kLabel);
  for (DWORD bits : {1, 4, 8, 16, 24}) {
    SCOPED_TRACE(bits);
    SetFake("ImageBits", bits);
    BYTE* picture = NULL;
    const int n = link.RenderThumbnail(label.c_str(), 40, &picture);
    ASSERT_GT(n, 54);
    ASSERT_NE(nullptr, picture);
    EXPECT_EQ(n, *(const INT32*)(picture + 2));
    WriteFile(OutFolder() + "\\thumb" + std::to_string(bits) + ".bmp", std::string((const char*)picture, n));
    free(picture);
  }
  EXPECT_NE(std::string::npos, LogText().find("OpenDocument " + label + " | 0; ShowFrame 0; GetImage 0 40; Close"))
      << LogText();

  // No picture for a CSV file, and no document of it left open in the
  // shared instance; kind 2 for other files.
  ClearLog();
  BYTE* picture = NULL;
  EXPECT_EQ(0, link.RenderThumbnail(MakeLabel("data.csv", {"a,b"}).c_str(), 40, &picture));
  EXPECT_EQ(std::string::npos, LogText().find("OpenDocument")) << LogText();
  EXPECT_EQ(std::string::npos, LogText().find("GetImage")) << LogText();
  EXPECT_GT(link.RenderThumbnail(MakeLabel("parts.lbp", kLabel).c_str(), 16, &picture), 0);
  free(picture);
  EXPECT_NE(std::string::npos, LogText().find("GetImage 2 16")) << LogText();
  // A file the editor cannot open.
  ClearLog();
  EXPECT_EQ(0, link.RenderThumbnail((Work() + "\\none.lbl").c_str(), 16, &picture));
  EXPECT_EQ("OpenDocument " + Work() + "\\none.lbl | 0; Close", LogText());
  // The one instance served every picture.
  link.ReleaseShared();
  EXPECT_TRUE(WaitForLog("Released"));
}

TEST_F(EditorLinkTest, TemplateExportAndDataObjects) {
  const std::string label = MakeLabel("shop.lbl", {"[Template]", "PrinterID=5030", "DatabaseFile=shop.csv", "[Csv]",
                                                   "Line1=Name,Price", "Line2=Tea,3"});
  const std::string profile = Work() + "\\shop.paf";
  {
    CEditorAutomation editor;
    BOOL noInterface = FALSE;
    ASSERT_TRUE(editor.Create(noInterface));
    EXPECT_TRUE(CEditorLink::ExportTemplateProfile(label.c_str(), "Printer A", profile.c_str(), editor.GetDispatch()));
    // The caller's reference is still good.
    EXPECT_TRUE(editor.Close());
  }
  EXPECT_EQ("Server; Created; ShowFrame 0; OpenDocument " + label + " /DPrinter A | 0; Export 4 " + profile +
                "; Close; Close; Released",
            LogText());
  char product[64] = "";
  ::GetPrivateProfileStringA("Profile", "ProductName", "", product, sizeof(product), profile.c_str());
  EXPECT_STREQ("Wexly HostLink", product);
  EXPECT_EQ("Name,Price\r\nTea,3\r\n", ReadFile(Work() + "\\shop.csv"));
  // Failures: no instance, and a failing export.
  EXPECT_FALSE(CEditorLink::ExportTemplateProfile(label.c_str(), "P", profile.c_str(), NULL));

  // Data objects through the shared instance.
  ClearLog();
  CEditorLink link;
  link.OnFrameCreated(FALSE);
  COleDataSource* source = new COleDataSource;
  HGLOBAL text = ::GlobalAlloc(GMEM_MOVEABLE, 6);
  memcpy(::GlobalLock(text), "Hello", 6);
  ::GlobalUnlock(text);
  source->CacheGlobalData(CF_TEXT, text);
  COleDataObject data;
  source->GetDataObject()->AddRef();
  data.Attach(source->GetDataObject(), TRUE);
  const std::string saved = Work() + "\\dropped.lbp";
  EXPECT_TRUE(link.SaveDataObjectAsLabel(&data, saved.c_str(), EDITOR_EXPORT_LAYOUT_PARTS, 7));
  EXPECT_EQ(nullptr, data.GetIDataObject(FALSE));  // detached from the caller
  EXPECT_EQ("Server; Created; SetModifiedFlag 0; ShowFrame 0; Close; ImportDataObject2 2 Hello; Export 3 " + saved +
                "; Close",
            LogText());
  source->InternalRelease();

  COleDataSource* html = new COleDataSource;
  HGLOBAL page = ::GlobalAlloc(GMEM_MOVEABLE, 8);
  memcpy(::GlobalLock(page), "<p></p>", 8);
  ::GlobalUnlock(page);
  html->CacheGlobalData((CLIPFORMAT)::RegisterClipboardFormatA("HTML Format"), page);
  COleDataObject htmlData;
  htmlData.Attach(html->GetDataObject(), FALSE);
  CString textOut;
  EXPECT_TRUE(link.IsSingleImageHtml(&htmlData, textOut));
  EXPECT_STREQ("picture.png", textOut);
  EXPECT_STREQ("http://pictures.invalid/picture.png", link.GetUrlFromHtml(&htmlData));
  htmlData.Release();
  html->InternalRelease();
  link.ReleaseShared();
  EXPECT_TRUE(WaitForLog("Released"));
}

}  // namespace
