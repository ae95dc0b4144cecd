// The label carried out of the editor: the template profile and its
// companion files (read back by Python's INI reader in a test of its own and
// converted here by the built Xlat5030), the export format dialog, the
// statistics of the print dialogs, the transfer to the library program
// (a stand-in records its arguments) and the contents-library registration.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "editor/contents/ContentsLibrary.h"
#include "editor/contents/tests/ContentsTestSupport.h"
#include "editor/database/DBAccess.h"
#include "editor/database/DBDoc.h"
#include "editor/database/DBFieldSet.h"
#include "editor/database/tests/DBTestSupport.h"
#include "editor/database/DBMerge.h"
#include "editor/document/DocExport.h"
#include "editor/document/ExportFormat.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/SummaryInfo.h"
#include "editor/document/TemplateProfile.h"
#include "editor/document/WxDoc.h"
#include "editor/document/tests/PlainSheetSupport.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/objects/shapes/PolyObj.h"
#include "editor/objects/shapes/RectObj.h"
#include "editor/printing/PrinterList.h"
#include "editor/printing/tests/PrinterTestSupport.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/ui/tests/FolderSupport.h"
#include "platform/wxres42/resource.h"

namespace {

// Cuts the path at its last backslash, so the folder comes back without a trailing one and callers
// add their own separator.
std::string ExeFolder() {
  char sz[MAX_PATH];
  ::GetModuleFileNameA(NULL, sz, MAX_PATH);
  std::string s(sz);
  return s.substr(0, s.find_last_of('\\'));
}

// Returns bare file names, not paths, in the order the search reports them. Subfolders are left
// out, and a folder with no match gives an empty vector.
std::vector<std::string> ListFiles(const std::string& dir, const char* pattern) {
  std::vector<std::string> v;
  WIN32_FIND_DATAA fd;
  HANDLE h = ::FindFirstFileA((dir + "\\" + pattern).c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return v;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) v.push_back(fd.cFileName);
  } while (::FindNextFileA(h, &fd));
  ::FindClose(h);
  return v;
}

// The default "<missing>" tells an absent key from a key that is present with an empty value. The
// tests rely on that difference: "Printer" must exist and be empty, while "DatabaseFile" must not
// exist at all. Values longer than 511 characters are cut.
std::string Ini(const std::string& path, const char* section, const char* key) {
  char buf[512] = "";
  ::GetPrivateProfileStringA(section, key, "<missing>", buf, sizeof(buf), path.c_str());
  return buf;
}

// An object whose answers the test sets: the section kind (query 30), a
// fill-in text (query 4), binding (15), numbering (12) and covering (18).
class CAnswerObj : public CWxObj {
 public:
  // The rectangle is stored as given and never normalised, so a test can build an empty or a
  // reversed one on purpose.
  CAnswerObj(int l, int t, int r, int b) { ::SetRect(&m_rect, l, t, r, b); }
  int QueryInfo(int nCode, LPARAM lParam, void* pOut) override {
    switch (nCode) {
      case 4:
        // Query 4 only says whether there is text; the text itself is fetched through GetText.
        return !m_strText.IsEmpty();
      case 12:
        return m_nNumbering;
      case 15:
        return m_nBound;
      case 18:
        // Covering is answered for lParam 1 only; any other parameter gets 0, whatever m_nCover
        // holds.
        return lParam == 1 ? m_nCover : 0;
      case 30:
        return m_nSection;
      default:
        return CWxObj::QueryInfo(nCode, lParam, pOut);
    }
  }
  void GetText(CString& s) override { s = m_strText; }
  // Draws the current rectangle, so moving the object changes the rendered page. The thumbnail
  // comparisons depend on that.
  void Draw(CDC* pDC, UINT) override { pDC->Rectangle(&m_rect); }
  CString m_strText;
  // With these zeros a new object answers 0 to the section, numbering, binding and covering
  // queries until a test sets a value.
  int m_nSection = 0, m_nNumbering = 0, m_nBound = 0, m_nCover = 0;
};

// Gives each test a temporary folder of its own and a fresh document whose plain sheet is 1440 x
// 2880 units. At 720 units to the inch, that is 2 x 4 inches. No printer is bound until a test
// calls BindPrinter5030.
class Export : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    GetPrinterList()->RemoveAll();
    // The user control flag is MFC state of the whole process, so the old value is kept here and
    // put back in TearDown.
    m_bOldUserCtrl = AfxOleGetUserCtrl();
    AfxOleSetUserCtrl(TRUE);
    const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
    char szTemp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szTemp);
    // GetTempPathA returns a path that already ends in a backslash, so the name follows directly.
    // The test name in it keeps the folders of different tests apart.
    m_dir = std::string(szTemp) + "wxexport_" + pInfo->name();
    ::CreateDirectoryA(m_dir.c_str(), NULL);
    // A run that broke off can leave files behind. They would upset the tests that expect
    // unnumbered names or the absence of a file.
    EmptyFolder(m_dir);
    m_pDoc.reset(new CWxDoc);
    m_pSheet = m_pDoc->GetCurrentSheet();
    MakePlainSheet(m_pSheet, 1440, 2880);
  }
  void TearDown() override {
    if (m_pSheet != NULL) m_pSheet->BindPrinter(NULL);
    // The document goes before the printer, because its sheet was handed a plain pointer to the
    // printer that m_printer owns.
    m_pDoc.reset();
    m_printer.reset();
    // RemoveDirectoryA works only on an empty folder, so the files have to go first.
    EmptyFolder(m_dir);
    ::RemoveDirectoryA(m_dir.c_str());
    AfxOleSetUserCtrl(m_bOldUserCtrl);
    EdProfileTest::TearDown();
  }
  // A printer of model 5030 with the 62 mm continuous tape (paper 259).
  void BindPrinter5030() {
    TestPrinterSpec spec;
    spec.name = "Label Printer 5030";
    spec.dwModelCode = 0x5030;
    m_printer.reset(MakeTestPrinter(spec));
    AddTestMedia(m_printer.get(), 259, 696, 0, 0);
    m_pSheet->BindPrinter(m_printer.get());
    // The sheet picks its tape by this number, which must match the one added to the printer
    // above. It is also the PaperID the profile is expected to show.
    m_pSheet->m_nMediaId = 259;
  }
  // Hands the object to the document and returns it with its own type, so a test can go on setting
  // fields after adding it. The tests do not delete what they add.
  template <class T>
  T* Add(T* p) {
    m_pDoc->AddObject(p);
    return p;
  }
  std::string m_dir;
  std::unique_ptr<CWxDoc> m_pDoc;
  std::unique_ptr<CPrinterInfo> m_printer;
  // Points into m_pDoc and is not owned. It has to be fetched again after OnNewDocument, as the
  // label index test does.
  CLayoutSheet* m_pSheet = NULL;
  BOOL m_bOldUserCtrl = FALSE;
};

// ---------------------------------------------------------------------------
// Template profile

TEST_F(Export, ProfileOfShapesHasOneCompositePictureAndConvertsFor5030) {
  BindPrinter5030();
  // With automatic length the profile gives the length as 0, so Size is expected to be "1440,0"
  // although the sheet is 2880 long.
  m_pSheet->m_bAutoLength = TRUE;
  // The rectangle and the line below are two objects but must end up in a single picture, which is
  // why ImageNum is expected to be 1.
  Add(new CRectObj(CRect(100, 100, 700, 500)));
  CPolyObj* pLine = Add(new CPolyObj(CRect(100, 800, 1200, 820)));
  pLine->m_nPolyKind = WXPOLY_LINE;
  pLine->AddPoint(CPoint(100, 810), NULL, FALSE);
  pLine->AddPoint(CPoint(1200, 810), NULL, FALSE);
  Add(new CRectObj(CRect(-900, -900, -500, -500)));  // outside the layout: no part of the profile
  CAnswerObj* pEmpty = Add(new CAnswerObj(300, 300, 300, 300));
  pEmpty->m_nSection = 1;  // a text kind, but empty

  // The Python reader checks this folder after the run.
  std::string out = ExeFolder() + "\\doc_out";
  ::CreateDirectoryA(out.c_str(), NULL);
  // CreateDirectoryA makes only the last level of a path, so doc_out and its subfolder are created
  // one after the other.
  out += "\\export";
  ::CreateDirectoryA(out.c_str(), NULL);
  EmptyFolder(out);
  std::string paf = out + "\\shapes.paf";
  CTemplateProfileWriter writer(m_pDoc.get());
  ASSERT_TRUE(writer.WriteTemplateProfile(paf.c_str(), 0));
  EXPECT_EQ(0, writer.GetFailedWrites());
  EXPECT_EQ("1", Ini(paf, "Template", "ImageNum"));
  EXPECT_EQ("0", Ini(paf, "Template", "TextNum"));
  // The empty text object must leave no section at all, not merely a count of 0.
  EXPECT_EQ("<missing>", Ini(paf, "Text1", "Rect"));
  EXPECT_EQ("5030", Ini(paf, "Template", "PrinterID"));
  EXPECT_EQ("259", Ini(paf, "Template", "PaperID"));
  EXPECT_EQ("1440,0", Ini(paf, "Template", "Size"));
  // The preview name is built from the name of the profile: shapes.paf gives ~shapes~pvw.bmp.
  EXPECT_EQ("~shapes~pvw.bmp", Ini(paf, "Template", "PreviewFile"));
  // The profile stores the picture as a bare file name, so the folder of the profile is put in
  // front to find it.
  EXPECT_TRUE(FileExists((out + "\\" + Ini(paf, "Image1", "ImageFile")).c_str()));

  // The landed converter of the 5030 family reads it.
  HMODULE hXlat = ::LoadLibraryA("Xlat5030.dll");
  // Stops the test if the library did not load, because the lookups and calls below need its
  // handle.
  ASSERT_NE(nullptr, hXlat);
  auto pfnConvert = (int(WINAPI*)(LPCSTR, LPCSTR))::GetProcAddress(hXlat, "CnvPafToPd3");
  auto pfnError = (int(WINAPI*)())::GetProcAddress(hXlat, "TcGetLastError");
  ASSERT_NE(nullptr, pfnConvert);
  std::string pd3 = m_dir + "\\shapes.pd3";
  EXPECT_EQ(1, pfnConvert(paf.c_str(), pd3.c_str())) << "error " << pfnError();
  EXPECT_GT(GetFileLength(pd3.c_str()), 64u);
  ::FreeLibrary(hXlat);
}

TEST_F(Export, ProfileAgainKeepsCreateAndCompanionNames) {
  BindPrinter5030();
  Add(new CRectObj(CRect(100, 100, 700, 500)));
  std::string paf = m_dir + "\\A.paf";
  CTemplateProfileWriter writer(m_pDoc.get());
  ASSERT_TRUE(writer.WriteTemplateProfile(paf.c_str(), 96));
  EXPECT_EQ("~A~pvw.bmp", Ini(paf, "Template", "PreviewFile"));
  std::string today = Ini(paf, "Profile", "Update");
  // On the first write there is no earlier file to take a date from, so both dates are the same
  // day.
  EXPECT_EQ(today, Ini(paf, "Profile", "Create"));
  // The earlier file's creation date survives, the update is today's, and
  // the preview keeps its name.
  // (Wine keeps no creation time of its own: the file's reported one is
  // what the profile must keep.)
  WIN32_FILE_ATTRIBUTE_DATA fad;
  ASSERT_TRUE(::GetFileAttributesExA(paf.c_str(), GetFileExInfoStandard, &fad));
  FILETIME ftLocal;
  SYSTEMTIME st;
  ::FileTimeToLocalFileTime(&fad.ftCreationTime, &ftLocal);
  ::FileTimeToSystemTime(&ftLocal, &st);
  char szCreated[16];
  sprintf(szCreated, "%04d/%02d/%02d", st.wYear, st.wMonth, st.wDay);
  // Writes over the file made above. Its creation date was read beforehand, since that is what
  // Create must show afterwards.
  ASSERT_TRUE(writer.WriteTemplateProfile(paf.c_str(), 96));
  EXPECT_EQ(szCreated, Ini(paf, "Profile", "Create"));
  EXPECT_EQ(today, Ini(paf, "Profile", "Update"));
  EXPECT_EQ("~A~pvw.bmp", Ini(paf, "Template", "PreviewFile"));
  EXPECT_EQ("2.00", Ini(paf, "Profile", "FormatVersion"));
  // A new profile beside a stale preview of that name takes the next one.
  std::string other = m_dir + "\\sub";
  ::CreateDirectoryA(other.c_str(), NULL);
  ::CopyFileA((m_dir + "\\~A~pvw.bmp").c_str(), (other + "\\~A~pvw.bmp").c_str(), FALSE);
  std::string paf2 = other + "\\A.paf";
  ASSERT_TRUE(writer.WriteTemplateProfile(paf2.c_str(), 96));
  // The preview copied into this folder already holds the plain name. "~A~pvw" ends in no number,
  // so the next free name gets a 1.
  EXPECT_EQ("~A~pvw1.bmp", Ini(paf2, "Template", "PreviewFile"));
  // The subfolder is cleared and removed here because TearDown can remove m_dir only when nothing
  // is left in it.
  EmptyFolder(other);
  ::RemoveDirectoryA(other.c_str());
}

TEST_F(Export, ProfileWithoutPrinterAndSectionNumbering) {
  // Whatever printers the prefix holds, this label is bound to none.
  m_pSheet->m_pPrinter = NULL;
  m_pSheet->m_bPortrait = FALSE;
  CAnswerObj* pText = Add(new CAnswerObj(100, 100, 500, 300));
  // Section kind 1 is written as a Text section and kind 1024, used for pBar below, as a Barcode
  // section.
  pText->m_nSection = 1;
  // This object has an anchor but no lock, while the barcode has both. Only the barcode's Anchor
  // key is expected in the profile; for the text it must be missing.
  pText->m_nAnchor = 5;
  pText->m_strName = "Name";
  CAnswerObj* pBar = Add(new CAnswerObj(600, 100, 900, 300));
  pBar->m_nSection = 1024;
  pBar->m_dwFlags |= WXOBJ_LOCKED;
  pBar->m_nAnchor = 7;
  // Sections are numbered for each kind separately. This object is the third one added but the
  // second text, so it must appear as Text2.
  Add(new CAnswerObj(100, 400, 500, 600))->m_nSection = 1;
  std::string paf = m_dir + "\\plain.paf";
  CTemplateProfileWriter writer(m_pDoc.get());
  ASSERT_TRUE(writer.WriteTemplateProfile(paf.c_str(), 96));
  EXPECT_EQ(0u, GetTemplateCapabilityMask(m_pDoc.get()));
  struct {
    const char *section, *key, *value;
  } cases[] = {
      {"Template", "Printer", ""},
      {"Template", "PrinterID", "0000"},
      {"Template", "PaperID", "0"},
      {"Template", "Orientation", "0"},
      {"Template", "Size", "1440,2880"},
      {"Template", "TextNum", "2"},
      {"Template", "BarcodeNum", "1"},
      {"Template", "ImageNum", "0"},
      {"Text1", "Rect", "100,100,500,300"},
      {"Text1", "ObjectName", "Name"},
      {"Text1", "Anchor", "<missing>"},
      {"Text2", "Rect", "100,400,500,600"},
      {"Barcode1", "Lock", "1"},
      {"Barcode1", "Anchor", "7"},
      {"Profile", "ProductName", "Wexly HostLink"},
      {"Template", "DatabaseFile", "<missing>"},
  };
  // Compares key by key and names the section and key on failure, so one wrong value does not hide
  // the others.
  for (const auto& c : cases) EXPECT_EQ(c.value, Ini(paf, c.section, c.key)) << c.section << "/" << c.key;

  // A profile that cannot be made fails the export and leaves nothing.
  std::string lost = m_dir + "\\no_such_folder\\plain.paf";
  // The folder does not exist, so the file cannot be created. The writer has to return FALSE and
  // count at least one failed write.
  EXPECT_FALSE(writer.WriteTemplateProfile(lost.c_str(), 96));
  EXPECT_GT(writer.GetFailedWrites(), 0);
  EXPECT_FALSE(FileExists(lost.c_str()));
}

// The mask depends on the model code and the sheet kind together. Model 0x5030 gives 0x0F10 on
// kind 0 but 0 on kind 2, while 0x3441 still gives 0x0F10 on kind 2.
TEST(TemplateProfileHelpers, CapabilityMaskByModelAndSheetKind) {
  struct {
    DWORD dwCode;
    WORD wKind;
    DWORD dwMask;
  } cases[] = {
      {0x5030, 0, 0x0F10}, {0x3334, 4, 0x0F10}, {0x3430, 0, 0}, {0x3434, 0, 0x0F10}, {0x5130, 0, 0x0115},
      {0x5230, 0, 0x0115}, {0x4F30, 0, 0},      {0x5330, 0, 0}, {0x5034, 0, 0x0F10}, {0x4134, 0, 0},
      {0x5030, 2, 0},      {0x3441, 2, 0x0F10}, {0x3541, 2, 0}, {0x4130, 0, 0},
  };
  GetPrinterList()->RemoveAll();
  for (const auto& c : cases) {
    TestPrinterSpec spec;
    spec.dwModelCode = c.dwCode;
    std::unique_ptr<CPrinterInfo> p(MakeTestPrinter(spec));
    CWxDoc doc;
    doc.GetCurrentSheet()->BindPrinter(p.get());
    // The kind is set after binding, so the value of the case stands even if binding changes the
    // sheet.
    doc.GetCurrentSheet()->m_wKind = c.wKind;
    EXPECT_EQ(c.dwMask, GetTemplateCapabilityMask(&doc)) << std::hex << c.dwCode << " kind " << c.wKind;
    // The printer belongs to this round of the loop, so the sheet lets go of it before both are
    // destroyed.
    doc.GetCurrentSheet()->BindPrinter(NULL);
  }
  // A null document is allowed and simply has no capabilities.
  EXPECT_EQ(0u, GetTemplateCapabilityMask(NULL));
}

// Only the run of digits at the very end counts. "x1y2" with "%03d" turns the 2 into 003 and
// leaves the 1 alone. Without a format, leading zeros are lost, so "a007" becomes "a8". A name
// without a number gets a 1, and so does an empty one.
TEST(TemplateProfileHelpers, TrailingNumberAndLocalTime) {
  struct {
    const char *in, *format, *out;
  } cases[] = {
      {"name", NULL, "name1"}, {"name9", NULL, "name10"},  {"a007", NULL, "a8"},
      {"", NULL, "1"},         {"x1y2", "%03d", "x1y003"},
  };
  for (const auto& c : cases) {
    CString s = c.in;
    IncrementTrailingNumber(s, c.format);
    EXPECT_STREQ(c.out, (LPCSTR)s) << c.in;
  }
  // Zero and negative times stand for no time and give an empty string instead of a date in 1970
  // or earlier.
  EXPECT_EQ("", std::string(FormatLocalTime(0, NULL)));
  EXPECT_EQ("", std::string(FormatLocalTime(-1LL << 62, "%Y")));
  // Only the length is compared: a valid time formatted with "%Y" must give a year of four digits.
  EXPECT_EQ(4, FormatLocalTime(1000000000, "%Y").GetLength());
}

// Double-byte names: the number counted up is the one after the last
// character, and a double-byte character is never split.
TEST(Cp932ExportNames, TrailingNumberAfterDoubleByteCharacters) {
  // The byte strings below are double-byte text only under code page 932, so the test stops at
  // once under any other.
  ASSERT_EQ(932u, ::GetACP());
  // The digits stand in literals of their own because a hex escape takes in every hex digit that
  // follows; "\x8B9" would be read as one escape. In the last case the second byte of the
  // character is 0x5C, the code of a backslash, and it must be kept as part of the character.
  struct {
    const char *in, *out;
  } cases[] = {
      {"\x83\x89\x83\x78\x83\x8B",
       "\x83\x89\x83\x78\x83\x8B"
       "1"},
      {"\x83\x89\x83\x78\x83\x8B"
       "9",
       "\x83\x89\x83\x78\x83\x8B"
       "10"},
      {"\x95\x5C"
       "2",
       "\x95\x5C"
       "3"},
  };
  for (const auto& c : cases) {
    CString s = c.in;
    IncrementTrailingNumber(s);
    EXPECT_STREQ(c.out, (LPCSTR)s);
  }
}

// ---------------------------------------------------------------------------
// Statistics

TEST_F(Export, StatisticsCountsAndClippedAreas) {
  DOC_STATISTICS s;
  m_pDoc->GetStatistics(&s, TRUE);
  // One sum checks three counters, since none of them is expected to be anything but 0 on an empty
  // label.
  EXPECT_EQ(0, s.nBoundCount + s.nNumberingCount + s.nSolidCount);
  EXPECT_EQ(1440LL * 2880, s.nLabelArea);
  EXPECT_EQ(0, s.nOpenArea + s.nCoveredArea);

  // Clipped to the label this leaves 0 to 100 in both directions, so it adds 100 x 100 = 10,000 to
  // the covered area instead of 20,000. Covering 2 also counts it as solid.
  CAnswerObj* pSolid = Add(new CAnswerObj(-100, 0, 100, 100));  // half outside
  pSolid->m_nCover = 2;
  pSolid->m_nBound = 1;
  // Covering 1 adds its 100 x 200 = 20,000 to the covered area but does not count as solid.
  CAnswerObj* pCover = Add(new CAnswerObj(200, 200, 300, 400));
  pCover->m_nCover = 1;
  pCover->m_nNumbering = 1;
  Add(new CAnswerObj(500, 500, 400, 400));      // reversed: 100 x 100, open
  Add(new CAnswerObj(5000, 5000, 5100, 5100));  // outside the label
  m_pDoc->GetStatistics(&s, TRUE);
  EXPECT_EQ(1, s.nBoundCount);
  EXPECT_EQ(1, s.nNumberingCount);
  EXPECT_EQ(1, s.nSolidCount);
  // 10,000 from the clipped object and 20,000 from the covering one make 30,000. The two objects
  // without covering must not appear here.
  EXPECT_EQ(100LL * 100 + 100 * 200, s.nCoveredArea);
  EXPECT_EQ(100LL * 100, s.nOpenArea);
  // With FALSE only the bound count is expected to be filled here; the solid count and the label
  // area stay 0, although the same call with TRUE gave values for both.
  m_pDoc->GetStatistics(&s, FALSE);
  EXPECT_EQ(1, s.nBoundCount);
  EXPECT_EQ(0, s.nSolidCount);
  EXPECT_EQ(0, s.nLabelArea);
}

// ---------------------------------------------------------------------------
// Export format dialog

struct FormatScript {
  const char* pick;  // the line chosen before OK; NULL cancels
  std::vector<std::string> lines;
  // The line that was selected when the dialog opened, before the driver walked through the list.
  std::string selected;
  std::vector<std::pair<BOOL, BOOL>> checks;  // (selection, resolution) enabled, per line
};

// Runs as the modal hook while the dialog is open. It selects each line in turn, notes its text
// and which check boxes are enabled, then picks the wanted line and ends the dialog. The results
// go back to the test through the script.
void DriveFormatDialog(CWnd* pWnd, void* pCtx) {
  FormatScript* s = (FormatScript*)pCtx;
  HWND hDlg = pWnd->GetSafeHwnd();
  HWND hList = ::GetDlgItem(hDlg, IDC_EXPORT_LIST);
  int n = (int)::SendMessageA(hList, LB_GETCOUNT, 0, 0);
  // Read before the loop, because the loop moves the selection and the opening choice would be
  // lost.
  int nCur = (int)::SendMessageA(hList, LB_GETCURSEL, 0, 0);
  int nPick = -1;
  for (int i = 0; i < n; ++i) {
    char sz[128] = "";
    ::SendMessageA(hList, LB_GETTEXT, i, (LPARAM)sz);
    s->lines.push_back(sz);
    if (i == nCur) s->selected = sz;
    if (s->pick != NULL && s->lines.back() == s->pick) nPick = i;
    ::SendMessageA(hList, LB_SETCURSEL, i, 0);
    ::SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_EXPORT_LIST, LBN_SELCHANGE), (LPARAM)hList);
    // LB_SETCURSEL sent from code raises no LBN_SELCHANGE, so the notification is sent by hand
    // above. Without it the dialog would not update its boxes and these two states would belong to
    // an earlier line.
    s->checks.push_back({::IsWindowEnabled(::GetDlgItem(hDlg, IDC_EXPORT_SELECTION)),
                         ::IsWindowEnabled(::GetDlgItem(hDlg, IDC_EXPORT_PRINTER_RES))});
  }
  // The loop leaves the last line selected, so the wanted one is selected again. If it was not in
  // the list, nPick is still -1 and the dialog is cancelled, which a test expecting IDOK notices.
  // The closing command is posted so that this hook returns before the dialog handles it.
  if (nPick >= 0) {
    ::SendMessageA(hList, LB_SETCURSEL, nPick, 0);
    ::SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_EXPORT_LIST, LBN_SELCHANGE), (LPARAM)hList);
  }
  ::PostMessageA(hDlg, WM_COMMAND, nPick >= 0 ? IDOK : IDCANCEL, 0);
}

INT_PTR RunFormatDialog(CExportFormatDlg& dlg, FormatScript& script) {
  // A quit message left in the queue would end the modal loop before the script has run.
  DiscardQuitMessages();
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(DriveFormatDialog, &script);
  INT_PTR n = dlg.DoModal();
  // Puts the earlier hook back, so a dialog opened later is not driven by a script that no longer
  // exists.
  AfxSetModalDialogHook(pPrev, NULL);
  return n;
}

TEST_F(Export, FormatDialogOffersLinesByTheRules) {
  const std::vector<std::string> kLabel = {"Bitmap", "Layout Parts", "Layout Style", "Auto Format Layout",
                                           "Wexly Library Labels"};
  struct {
    const char* name;
    BOOL bInstalled, bTemplate, bLabel, bCsv;
    std::vector<std::string> extra;  // lines after the label formats
    // The line that must be selected on opening. Having the library is not enough to start on
    // Template: the third case offers that line but starts on Bitmap, because the printer is not a
    // template printer.
    const char* first;
  } cases[] = {
      {"no library program", FALSE, FALSE, TRUE, FALSE, {}, "Bitmap"},
      {"library and template printer", TRUE, TRUE, TRUE, TRUE, {"Template", "CSV File"}, "Template"},
      {"library, other printer", TRUE, FALSE, TRUE, FALSE, {"Template"}, "Bitmap"},
  };
  for (const auto& c : cases) {
    // The last choice is static and outlives each dialog, so it is cleared before every case.
    CExportFormatDlg::s_nLastFormat = 0;
    CExportFormatDlg dlg;
    dlg.m_bLibraryInstalled = c.bInstalled;
    dlg.m_bTemplatePrinter = c.bTemplate;
    dlg.m_bOfferLabelFormats = c.bLabel;
    dlg.m_bOfferCsv = c.bCsv;
    dlg.m_bHasSelection = TRUE;
    FormatScript script = {NULL, {}, "", {}};
    EXPECT_EQ(IDCANCEL, RunFormatDialog(dlg, script)) << c.name;
    std::vector<std::string> want = kLabel;
    want.insert(want.end(), c.extra.begin(), c.extra.end());
    // Comparing whole vectors checks the order of the lines as well as their presence.
    EXPECT_EQ(want, script.lines) << c.name;
    EXPECT_EQ(c.first, script.selected) << c.name;
    // Bitmap: both boxes; layout parts: selection only; the others: none.
    ASSERT_GE(script.checks.size(), 3u);
    EXPECT_EQ(std::make_pair(TRUE, TRUE), script.checks[0]);
    EXPECT_EQ(std::make_pair(TRUE, FALSE), script.checks[1]);
    EXPECT_EQ(std::make_pair(FALSE, FALSE), script.checks[2]);
  }
  // Only the CSV line without label formats; no selection disables the box.
  CExportFormatDlg::s_nLastFormat = 0;
  CExportFormatDlg csvOnly;
  csvOnly.m_bOfferLabelFormats = FALSE;
  csvOnly.m_bOfferCsv = TRUE;
  FormatScript script = {"CSV File", {}, "", {}};
  EXPECT_EQ(IDOK, RunFormatDialog(csvOnly, script));
  EXPECT_EQ(std::vector<std::string>{"CSV File"}, script.lines);
  // OK stores the chosen format in the static member, where the next dialog finds it.
  EXPECT_EQ((UINT)EXPORT_CSV, CExportFormatDlg::s_nLastFormat);
}

TEST_F(Export, FormatDialogPreselectsTheLastChoice) {
  CExportFormatDlg::s_nLastFormat = 0;
  CExportFormatDlg first;
  // Without library and template printer the dialog starts on Bitmap, so the later start on Layout
  // Style can come only from the remembered choice.
  first.m_bLibraryInstalled = first.m_bTemplatePrinter = FALSE;
  FormatScript script = {"Layout Style", {}, "", {}};
  ASSERT_EQ(IDOK, RunFormatDialog(first, script));
  EXPECT_EQ("Bitmap", script.selected);
  EXPECT_EQ((UINT)EXPORT_LAYOUT_STYLE, CExportFormatDlg::s_nLastFormat);
  // A new object is used on purpose: the choice has to travel through the static member, not
  // through the first dialog.
  CExportFormatDlg second;
  second.m_bLibraryInstalled = second.m_bTemplatePrinter = FALSE;
  FormatScript again = {NULL, {}, "", {}};
  RunFormatDialog(second, again);
  EXPECT_EQ("Layout Style", again.selected);
  // An id that matches no format gives a null pointer, so callers have to check before they use
  // the result.
  EXPECT_EQ(nullptr, FindExportFormat(1429));
  // The lookup finds the template profile under 5 as well as under its string id.
  EXPECT_EQ((UINT)EXPORT_TEMPLATE_PROFILE, FindExportFormat(5)->nStringId);
  EXPECT_STREQ("paf", FindExportFormat(EXPORT_TEMPLATE_PROFILE)->pszExtension);
}

TEST_F(Export, FormatsWriteTheirFiles) {
  Add(new CRectObj(CRect(100, 100, 700, 500)));
  struct {
    UINT nId;
    const char* name;
  } cases[] = {{EXPORT_BITMAP, "a.bmp"},
               {EXPORT_LAYOUT_PARTS, "a.lbp"},
               {EXPORT_LABEL_INDEX, "a.lbi"},
               {EXPORT_TEMPLATE_PROFILE, "a.paf"}};
  for (const auto& c : cases) {
    std::string path = m_dir + "\\" + c.name;
    EXPECT_TRUE(m_pDoc->ExportFormatToFile(c.nId, path.c_str(), NULL, 96, NULL)) << c.name;
    EXPECT_TRUE(FileExists(path.c_str())) << c.name;
  }
  // Nothing to write: no records and no table.
  EXPECT_FALSE(m_pDoc->ExportFormatToFile(EXPORT_CSV, (m_dir + "\\a.csv").c_str(), NULL, 96, NULL));
  // The bitmap of the whole label is the page at the resolution: 2 x 4 in.
  std::vector<char> bmp(54);
  // The first 54 bytes of a bitmap file are the 14-byte file header and the 40-byte info header.
  // The width stands at offset 18 and the height at offset 22.
  std::ifstream f(m_dir + "\\a.bmp", std::ios::binary);
  f.read(bmp.data(), 54);
  // 1440 units are 2 inches, which at 96 dots per inch make 192 pixels; the 2880 units of length
  // make 384.
  EXPECT_EQ(192, *(INT32*)&bmp[18]);
  // A bitmap stored from the top row down has a negative height, so only the size is compared.
  EXPECT_EQ(384, abs(*(INT32*)&bmp[22]));
}

// The label index file (format 1426) holds the page as one picture of the
// shape's rectangle.
TEST_F(Export, LabelIndexFileHoldsThePageAsOnePicture) {
  ASSERT_TRUE(m_pDoc->OnNewDocument());
  // The sheet pointer from SetUp may no longer be valid after OnNewDocument, so it is fetched
  // again and the plain size set once more.
  m_pSheet = m_pDoc->GetCurrentSheet();
  MakePlainSheet(m_pSheet, 1440, 2880);
  CRectObj* pShape = Add(new CRectObj(CRect(100, 100, 700, 500)));
  pShape->m_logbrush.lbStyle = BS_HATCHED;
  pShape->m_logbrush.lbHatch = HS_DIAGCROSS;
  // Left in doc_out with the shape drawn by the editor for a reading with
  // olefile (check_label_index.py).
  std::string dir = ExeFolder() + "\\doc_out";
  ::CreateDirectoryA(dir.c_str(), NULL);
  std::string path = dir + "\\index.lbi";
  ASSERT_TRUE(m_pDoc->ExportFormatToFile(EXPORT_LABEL_INDEX, path.c_str(), NULL, 96, NULL));
  CBitmapObj drawn;
  ASSERT_TRUE(m_pDoc->RenderToBitmapObject(&drawn, m_pDoc->GetObjectList(), 0, 0));
  ASSERT_TRUE(drawn.SaveAsBitmapFile((dir + "\\index_drawn.bmp").c_str()));
  CWxDoc* pIndex = new CWxDoc;
  ASSERT_TRUE(pIndex->OnOpenDocument(path.c_str()));
  ASSERT_EQ(1, pIndex->GetObjectList()->GetCount());
  CWxObj* pPicture = pIndex->GetObjectList()->GetHeadObj();
  EXPECT_TRUE(pPicture->IsKindOf(RUNTIME_CLASS(CBitmapObj)));
  // The picture must have the place and size of the shape, not those of the whole 1440 x 2880
  // page.
  EXPECT_EQ(CRect(100, 100, 700, 500), CRect(pPicture->m_rect));
  delete pIndex;
}

// ---------------------------------------------------------------------------
// Transfer to the library program and the contents library

class Library : public Export {
 protected:
  void SetUp() override {
    Export::SetUp();
    m_stub = ExeFolder() + "\\library_stub\\WxLib20.exe";
    m_log = m_dir + "\\stub.log";
    ::SetEnvironmentVariableA("WX_STUB_LOG", m_log.c_str());
    // The tests do not pass this object to the document, yet its paths decide where the document's
    // transfers and registrations go. It therefore has to exist and be set up before the document
    // is used.
    m_library.reset(new CContentsLibrary);
    m_library->SetProgramPath(m_stub.c_str());
    // The space in the folder name makes each transfer depend on correct quoting of the arguments.
    m_transfer = m_dir + "\\transfer folder";
    m_labels = m_dir + "\\labels";
    ::CreateDirectoryA(m_transfer.c_str(), NULL);
    EmptyFolder(m_transfer);
    EmptyFolder(m_labels);
    // Folder 10 receives the transferred labels and folder 11 the labels stored by registration.
    m_library->SetFolderPath(10, m_transfer.c_str());
    m_library->SetFolderPath(11, m_labels.c_str());
    m_base = m_dir + "\\base";
    m_library->SetLibraryFolder(m_base.c_str());
  }
  // The rows of the library index the link wrote.
  std::vector<INDEX_ROW> Rows() {
    // The index is read from disk on each call, so two calls around an action show its effect.
    std::vector<INDEX_ROW> rows;
    ReadIndexRows(m_base + "\\library.idx", &rows);
    return rows;
  }
  void TearDown() override {
    m_library.reset();
    ::SetEnvironmentVariableA("WX_STUB_LOG", NULL);
    // The document may hold a copy it saved as its storage.
    if (m_pSheet != NULL) m_pSheet->BindPrinter(NULL);
    m_pDoc.reset();
    // These folders lie inside m_dir, which can be removed only after they are gone.
    for (const std::string& d : {m_transfer, m_labels, m_base}) {
      EmptyFolder(d);
      ::RemoveDirectoryA(d.c_str());
    }
    Export::TearDown();
  }
  // The stand-in's line once it has run (the transfer does not wait for it).
  std::string WaitForStub() {
    // Tries 300 times with pauses of 100 ms, about 30 seconds in all. The log must be deleted
    // between two transfers, or the line of the first would be taken for the second.
    for (int i = 0; i < 300; ++i) {
      std::ifstream f(m_log);
      std::string line;
      if (std::getline(f, line)) return line;
      ::Sleep(100);
    }
    // A readable value instead of an empty one, so the failed comparison says that the program
    // never started.
    return "<no start>";
  }
  std::string m_stub, m_log, m_transfer, m_labels, m_base;
  std::unique_ptr<CContentsLibrary> m_library;
};

// Counts how often a question came up and answers No. The context must point to an int.
int AnswerNo(LPCTSTR, UINT, UINT, void* pCtx) {
  ++*(int*)pCtx;
  return IDNO;
}

int AnswerYes(LPCTSTR, UINT, UINT, void* pCtx) {
  ++*(int*)pCtx;
  return IDYES;
}

void CancelDialog(CWnd* pWnd, void*) { ::PostMessageA(pWnd->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0); }

TEST_F(Library, TransferStartsTheProgramWithQuotedArguments) {
  ASSERT_TRUE(FileExists(m_stub.c_str())) << m_stub;
  BindPrinter5030();
  CAnswerObj* pText = Add(new CAnswerObj(100, 100, 700, 500));
  // The file name comes from the first line of this text with its quotation marks left out, which
  // gives "Jam Plum.lbl".
  pText->m_strText = "Jam \"Plum\"\r\nsecond line";
  m_pDoc->OnTransferLabel();
  std::string label = m_transfer + "\\Jam Plum.lbl";
  EXPECT_EQ("3 </trn> <Label Printer 5030> <" + label + ">", WaitForStub());
  EXPECT_TRUE(FileExists(label.c_str()));
  ::DeleteFileA(m_log.c_str());

  // The file is there: No, then a cancelled save dialog: the program still
  // starts, with an empty label argument.
  int nAsked = 0;
  void* pPrevCtx = NULL;
  AFX_MSGBOX_HOOK pPrev = AfxSetMessageBoxHook(AnswerNo, &nAsked, &pPrevCtx);
  AFX_MODALHOOK pPrevModal = AfxSetModalDialogHook(CancelDialog, NULL);
  m_pDoc->OnTransferLabel();
  AfxSetModalDialogHook(pPrevModal, NULL);
  AfxSetMessageBoxHook(pPrev, pPrevCtx);
  EXPECT_EQ(1, nAsked);
  // The count stays 3: the empty label is passed as an argument of its own and not dropped, so the
  // positions do not shift.
  EXPECT_EQ("3 </trn> <Label Printer 5030> <>", WaitForStub());
}

// A label with records hands the library its records as a CSV file beside
// the copied label (numbered when one is there), and keeps its own database.
TEST_F(Library, TransferWithRecordsHandsOverANumberedCsv) {
  BindPrinter5030();
  CAnswerObj* pText = Add(new CAnswerObj(100, 100, 700, 500));
  pText->m_strText = "Names";
  std::string source = m_dir + "\\people.csv";
  {
    // The inner block closes the stream, so the records are on disk before the file is opened as a
    // database.
    std::ofstream out(source, std::ios::binary);
    out << "Name,City\r\nAnn,Arden\r\nBob,Bexley\r\n";
  }
  CDBDoc data;
  CDBFieldSet set;
  // A fatal failure inside a helper only leaves the helper; this macro makes it stop the test as
  // well.
  ASSERT_NO_FATAL_FAILURE(OpenCsvRecords(data, set, source, "people.csv"));
  CDBMerge* pLink = m_pDoc->CreateDatabaseLink();
  ASSERT_TRUE(pLink->BindFieldSet(set));
  ASSERT_TRUE(pLink->HasRecords());
  std::vector<std::string> csvs;
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    int nAsked = 0;
    void* pPrevCtx = NULL;
    // The second time the label is there: Yes replaces it.
    AFX_MSGBOX_HOOK pPrev = AfxSetMessageBoxHook(AnswerYes, &nAsked, &pPrevCtx);
    m_pDoc->OnTransferLabel();
    AfxSetMessageBoxHook(pPrev, pPrevCtx);
    std::string line = WaitForStub();
    ::DeleteFileA(m_log.c_str());
    // Four arguments now, because the CSV path follows the label path.
    ASSERT_EQ(0u, line.find("4 </trn> <Label Printer 5030> <")) << line;
    // The CSV path is the last argument. Windows file names cannot contain angle brackets, so the
    // last pair surely encloses it.
    size_t open = line.rfind('<'), close = line.rfind('>');
    std::string csv = line.substr(open + 1, close - open - 1);
    EXPECT_EQ(0u, csv.find(m_transfer)) << csv;
    std::ifstream in(csv, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Bexley stands in the last record, so finding it shows that the export reached the end of the
    // data.
    EXPECT_NE(std::string::npos, text.find("Bexley")) << csv;
    csvs.push_back(csv);
    // The label keeps its own data source.
    EXPECT_EQ(source, std::string(pLink->GetDatabasePath()));
    EXPECT_EQ("people#csv", std::string(pLink->GetTableName()));
  }
  EXPECT_NE(csvs[0], csvs[1]);
  // The first CSV is still in the folder, so the second one must end in "1.csv".
  EXPECT_EQ("1.csv", csvs[1].substr(csvs[1].size() - 5)) << csvs[1];
  // The data document and the field set are locals and are destroyed before the label, which
  // TearDown frees. The link lets go of them here so it does not keep pointers to dead objects.
  pLink->SetDBDoc(NULL);
  set.RemoveAllItems();
}

TEST_F(Library, NothingLeavesAPageOfEmptyObjects) {
  // The rectangle has no width and no height, so the page has an object but nothing to show.
  Add(new CAnswerObj(100, 100, 100, 100));
  m_pDoc->OnTransferLabel();
  EXPECT_FALSE(m_pDoc->RegisterInLibrary(NULL, TRUE));
  EXPECT_TRUE(Rows().empty());
  ::Sleep(200);
  // The transfer does not wait for the program, so a wrongly started one gets 200 ms to write its
  // log before its absence is checked.
  EXPECT_FALSE(FileExists(m_log.c_str()));
}

// The quoting follows the rules by which Windows programs split a command line. An inner quotation
// mark gets a backslash, and a backslash at the end is doubled because it would otherwise escape
// the closing quote. Backslashes inside a path stay as they are.
TEST(TransferCommandLine, EachArgumentQuoted) {
  struct {
    const char *arg, *quoted;
  } cases[] = {{"", "\"\""},
               {"C:\\a b\\x.lbl", "\"C:\\a b\\x.lbl\""},
               {"C:\\dir\\", "\"C:\\dir\\\\\""},
               {"say \"hi\"", "\"say \\\"hi\\\"\""}};
  for (const auto& c : cases) EXPECT_STREQ(c.quoted, (LPCSTR)QuoteArgument(c.arg)) << c.arg;
  // A null CSV path adds no argument, whereas an empty label still takes its place as a pair of
  // quotes.
  EXPECT_STREQ("\"p.exe\" /trn \"P\" \"\"", (LPCSTR)BuildTransferCommandLine("p.exe", "P", "", NULL));
  EXPECT_STREQ("\"p.exe\" /trn \"P\" \"l\" \"c\"", (LPCSTR)BuildTransferCommandLine("p.exe", "P", "l", "c"));
}

TEST_F(Library, UnsavedLabelIsStoredOnceWithA48DpiThumbnail) {
  // At 48 dots per inch the 1440 units of length make 96 pixels. The thumbnail is expected to be
  // 96 wide too, although the width of 720 units alone would give 48.
  m_pSheet->m_nWidth = 720;  // 1 x 2 inches
  m_pSheet->m_nLength = 1440;
  CAnswerObj* pText = Add(new CAnswerObj(100, 100, 600, 300));
  pText->m_strText = "Soup: tomato";
  ASSERT_TRUE(m_pDoc->RegisterInLibrary(NULL, FALSE));
  // The second call must recognise the label stored by the first, which leaves one file and one
  // index row.
  ASSERT_TRUE(m_pDoc->RegisterInLibrary(NULL, FALSE));
  // A colon is not allowed in a Windows file name, so it is replaced by an underscore in the name
  // taken from the text.
  EXPECT_EQ(std::vector<std::string>{"Soup_ tomato.lbl"}, ListFiles(m_labels, "*"));
  std::vector<INDEX_ROW> rows = Rows();
  ASSERT_EQ(1u, rows.size());
  const INDEX_ROW& r = rows[0];
  EXPECT_EQ(m_labels + "\\Soup_ tomato.lbl", r.strPath);
  EXPECT_EQ(1, r.nFolderId);
  EXPECT_EQ("Soup_ tomato.lbl", r.strShownName);
  EXPECT_FALSE(r.bPrinted);
  EXPECT_NE(0, r.dTime);
  int cx = 0, cy = 0, bits = 0;
  ASSERT_TRUE(BmpSize(r.bitmap, &cx, &cy, &bits));
  EXPECT_EQ(96, cx);
  EXPECT_EQ(96, cy);
}

TEST_F(Library, SavedLabelTheLibraryHoldsGetsNoNewThumbnail) {
  Add(new CAnswerObj(100, 100, 600, 300))->m_strText = "Jar";
  std::string path = m_dir + "\\jar.lbl";
  ASSERT_TRUE(m_pDoc->SaveCopyAs(path.c_str(), 0));
  // The copy was saved without becoming the document's own file, so the path is set here to make
  // the label count as saved under it.
  m_pDoc->SetPathName(path.c_str(), FALSE);
  m_pDoc->OnRegisterInLibrary();
  ASSERT_EQ(1u, Rows().size());
  std::vector<BYTE> first = Rows()[0].bitmap;
  EXPECT_FALSE(first.empty());
  // A changed label held already gets no new thumbnail; after a save it does.
  ::SetRect(&m_pDoc->GetObjectList()->GetHeadObj()->m_rect, 300, 500, 1200, 2400);
  m_pDoc->OnRegisterInLibrary();
  EXPECT_EQ(first, Rows()[0].bitmap);
  // TRUE is passed as after a save, and this time the thumbnail must be made again in the same
  // row.
  m_pDoc->RegisterInLibrary(NULL, TRUE);
  ASSERT_EQ(1u, Rows().size());
  EXPECT_NE(first, Rows()[0].bitmap);
  // Objects go as a new layout-parts file each time.
  CWxObjList list;
  list.AddTail(m_pDoc->GetObjectList()->GetHeadObj());
  m_pDoc->RegisterInLibrary(&list, FALSE);
  m_pDoc->RegisterInLibrary(&list, FALSE);
  // The name comes from the text of the object; the second file finds Jar.lbp taken and counts up
  // to Jar1.lbp.
  EXPECT_EQ((std::vector<std::string>{"Jar.lbp", "Jar1.lbp"}), ListFiles(m_labels, "*.lbp"));
}

}  // namespace

namespace {

struct PropertiesScript {
  std::string shownTitle;
};

// Reads the title without changing it and writes only the subject, then presses OK. The cast holds
// only for a property sheet, and the page it opens on must be the one with these fields.
void EditTitleAndOk(CWnd* pWnd, void* pCtx) {
  PropertiesScript* s = static_cast<PropertiesScript*>(pCtx);
  CPropertySheet* pSheet = static_cast<CPropertySheet*>(pWnd);
  CWnd* pPage = pSheet->GetActivePage();
  CString str;
  pPage->GetDlgItemText(IDC_SUMM_TITLE, str);
  s->shownTitle = (LPCSTR)str;
  pPage->SetDlgItemText(IDC_SUMM_SUBJECT, "Preserves");
  pSheet->PressButton(PSBTN_OK);
}

// The sheet opens on the label text as title; OK writes the summary back
// and marks the label changed.
TEST_F(Export, PropertiesSheetShowsTheLabelTextAndWritesBack) {
  Add(new CAnswerObj(100, 100, 600, 300))->m_strText = "Apricot jam\nsecond line";
  // Adding the object may have marked the label as changed. Clearing the flag makes the last check
  // depend on the sheet alone.
  m_pDoc->SetModifiedFlag(FALSE);
  PropertiesScript script;
  DiscardQuitMessages();
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(EditTitleAndOk, &script);
  m_pDoc->OnDocumentProperties();
  AfxSetModalDialogHook(pPrev, NULL);
  // Only the first line of the label text is offered as title.
  EXPECT_EQ("Apricot jam", script.shownTitle);
  EXPECT_STREQ("Preserves", m_pDoc->GetSummaryInfo()->GetSubject());
  // The title was suggested and not typed, but OK must store it all the same.
  EXPECT_STREQ("Apricot jam", m_pDoc->GetSummaryInfo()->GetTitle());
  EXPECT_TRUE(m_pDoc->IsModified());
}

}  // namespace

namespace {

// A dropped file is recorded without thumbnail, and the running library
// program's window hears that the library changed.
TEST_F(Library, RegisteredPathReachesTheLibraryWindow) {
  // A plain STATIC window can play the library program, because the property set below is what
  // marks it as such. It belongs to this thread, so the test can read its messages.
  HWND hWnd = ::CreateWindowExA(0, "STATIC", "library", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
  ASSERT_NE(nullptr, hWnd);
  ::SetPropA(hWnd, kLibraryWindowProp, (HANDLE)1);
  std::string path = m_dir + "\\dropped.lbl";
  // The temporary stream is closed at the end of the statement, so the file is complete before it
  // is registered.
  std::ofstream(path, std::ios::binary) << "label";
  m_pDoc->RegisterPathInLibrary(path.c_str());
  MSG msg;
  // PeekMessageA returns posted messages only, so the notice has to be posted and not sent. The
  // filter leaves other messages in the queue.
  BOOL bHeard = ::PeekMessageA(&msg, hWnd, WM_WX_LIBRARYCHANGED, WM_WX_LIBRARYCHANGED, PM_REMOVE);
  ::RemovePropA(hWnd, kLibraryWindowProp);
  ::DestroyWindow(hWnd);
  EXPECT_TRUE(bHeard);
  std::vector<INDEX_ROW> rows = Rows();
  ASSERT_EQ(1u, rows.size());
  EXPECT_EQ("dropped.lbl", rows[0].strShownName);
  EXPECT_TRUE(rows[0].bitmap.empty());
  // The lookup goes by the full path, although the row shows only the file name.
  EXPECT_TRUE(m_library->IsFileRegistered(path.c_str()));
}

}  // namespace
