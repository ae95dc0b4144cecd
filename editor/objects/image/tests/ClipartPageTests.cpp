// The clip-art gallery page and the category maintenance dialog on
// temporary clip-art folders, run headless through the modal hook: the
// category list and grid, adding and removing, registering a picture into
// the "Extend" folder, the selections kept or restored, finding an
// object's entry, and new, renamed, deleted and installed categories.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "editor/objects/image/BitmapObj.h"
#include "editor/objects/image/ClipartCategoryDlg.h"
#include "editor/objects/image/ClipartObj.h"
#include "editor/objects/image/ClipartPage.h"
#include "editor/objects/image/ClipartXml.h"
#include "editor/objects/image/PicturePage.h"
#include "editor/objects/image/tests/ClipartTestSupport.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "editor/ui/tests/FileTestSupport.h"
#include "platform/wxres42/resource.h"

namespace {

// Runs fn on every modal window the framework opens while it is installed.
class CModalDriver {
 public:
  explicit CModalDriver(std::function<void(CWnd*)> fn) : m_fn(std::move(fn)) {
    DiscardQuitMessages();
    m_pfnOld = AfxSetModalDialogHook(&CModalDriver::Hook, this);
  }
  ~CModalDriver() { AfxSetModalDialogHook(m_pfnOld, NULL); }

 private:
  static void Hook(CWnd* pWnd, void* pCtx) { ((CModalDriver*)pCtx)->m_fn(pWnd); }
  std::function<void(CWnd*)> m_fn;
  AFX_MODALHOOK m_pfnOld;
};

void Click(CWnd* pDlg, UINT nId) { pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), 0); }

CString WindowText(CWnd* pDlg, UINT nId) {
  CString s;
  pDlg->GetDlgItem(nId)->GetWindowText(s);
  return s;
}

BOOL Enabled(CWnd* pDlg, UINT nId) { return pDlg->GetDlgItem(nId)->IsWindowEnabled(); }

std::vector<std::string> ComboTexts(CComboBox& combo) {
  std::vector<std::string> out;
  for (int i = 0; i < combo.GetCount(); ++i) {
    CString s;
    combo.GetLBText(i, s);
    out.push_back((LPCSTR)s);
  }
  return out;
}

std::vector<std::string> g_chosenFiles;
int ChooseTestFiles(CWnd*, CStringList& paths) {
  for (const std::string& s : g_chosenFiles) paths.AddTail(CString(s.c_str()));
  return (int)g_chosenFiles.size();
}

std::string g_browsedFolder;
int g_nBrowses = 0;
int BrowseTestFolder(CWnd*, UINT nTitleId, CString& strPath) {
  ++g_nBrowses;
  EXPECT_EQ((UINT)IDS_CLIPART_FOLDER_TITLE, nTitleId);
  if (g_browsedFolder.empty()) return IDCANCEL;
  strPath = g_browsedFolder.c_str();
  return IDOK;
}

class ClipartPageTest : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    m_dir = NewClipartFolder("clippage");
    SetFolder(m_dir);
    m_pfnOldChoose = SetClipartChooseFilesHandler(ChooseTestFiles);
    m_pfnOldBrowse = SetClipartFolderBrowseHandler(BrowseTestFolder);
    g_chosenFiles.clear();
    g_browsedFolder.clear();
    g_nBrowses = 0;
  }
  void TearDown() override {
    SetClipartChooseFilesHandler(m_pfnOldChoose);
    SetClipartFolderBrowseHandler(m_pfnOldBrowse);
    EdProfileTest::TearDown();
  }
  void SetFolder(const std::string& dir) {
    PutString(HKEY_LOCAL_MACHINE, CompanyKey("Ed1Test\\4.2\\ClipartSection"), "ClipArtFolderPath", dir.c_str());
  }
  std::string Path(const char* pszName) const { return m_dir + "\\" + pszName; }
  // The page in a sheet of its own; fn runs on the page once it is up and
  // the sheet then gets the button (none for -1).
  INT_PTR RunPage(CClipartPage& page, std::function<void(CClipartPage*)> fn, int nButton) {
    CWxPropertySheet sheet("Clip Art");
    sheet.AddPage(&page);
    CModalDriver driver([&](CWnd* pWnd) {
      CPropertySheet* pSheet = DYNAMIC_DOWNCAST(CPropertySheet, pWnd);
      if (pSheet == NULL) return;
      PumpDialogMessages();
      if (fn) fn(&page);
      if (nButton >= 0) pSheet->PressButton(nButton);
    });
    return sheet.DoModal();
  }
  std::string m_dir;
  PFN_CLIPART_CHOOSE_FILES m_pfnOldChoose = NULL;
  PFN_CLIPART_FOLDER_BROWSE m_pfnOldBrowse = NULL;
};

}  // namespace

// The insert gallery: with the remembered category missing, the first of the
// sorted list is shown; the grid shows a category's entries; Remove is off
// for contents entries and on for files; the name field shows a contents
// entry's label and a file entry's path; OK leaves the selected entry.
TEST_F(ClipartPageTest, InsertGalleryListsCategoriesAndEntries) {
  WriteTestBitmap(Path("tree.bmp"), 20, 20, RGB(0, 128, 0));
  WriteTestBitmap(Path("house.bmp"), 30, 20, RGB(128, 0, 0));
  WriteTestIndex(Path("A.xml"), "Animals", 0, 1, "", {"KLT01,ANIMAL,12,Cat", "KLT01,ANIMAL,3,Dog", Path("tree.bmp")});
  WriteTestIndex(Path("B.xml"), "Buildings", 0, 0, "", {Path("house.bmp")});
  App()->WriteProfileString(CLIPART_SECTION, "SelectedCategoryName", "Nothing of that name");
  CString strEntry;
  {
    CClipartPage page;
    INT_PTR n = RunPage(
        page,
        [&](CClipartPage* p) {
          EXPECT_EQ((std::vector<std::string>{"Buildings", "Animals"}), ComboTexts(p->m_combo));
          EXPECT_EQ(0, p->m_combo.GetCurSel());
          EXPECT_EQ(1, p->m_list.GetItemCount());
          EXPECT_EQ(4, p->m_list.GetColumns());
          EXPECT_EQ(3, p->m_list.GetRows());
          p->m_combo.SetCurSel(1);
          p->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CLIPART_CATEGORY, CBN_SELCHANGE), (LPARAM)p->m_combo.m_hWnd);
          EXPECT_STREQ("Animals", p->m_strSelectedName);
          ASSERT_EQ(3, p->m_list.GetItemCount());
          CString s;
          p->m_list.GetItemText(2, s);
          EXPECT_STREQ("tree", s);
          p->m_list.SetCurSel(0);
          p->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CLIPART_LIST, LISTWND_SELCHANGE), (LPARAM)p->m_list.m_hWnd);
          EXPECT_STREQ("Cat", WindowText(p, IDC_CLIPART_NAME));
          EXPECT_FALSE(Enabled(p, IDC_CLIPART_REMOVE));
          EXPECT_TRUE(Enabled(p, IDC_CLIPART_ADD));
          p->m_list.SetCurSel(2);
          p->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CLIPART_LIST, LISTWND_SELCHANGE), (LPARAM)p->m_list.m_hWnd);
          EXPECT_STREQ(Path("tree.bmp").c_str(), WindowText(p, IDC_CLIPART_NAME));
          EXPECT_TRUE(Enabled(p, IDC_CLIPART_REMOVE));
          // The grid draws the thumbnails and labels through the page.
          std::vector<DWORD> cell = RenderPixels(100, 100, RGB(1, 2, 3), [&](CDC* pDC) {
            DRAWITEMSTRUCT dis = {};
            dis.CtlType = ODT_STATIC;
            dis.CtlID = IDC_CLIPART_LIST;
            dis.itemID = 0;
            dis.hDC = pDC->GetSafeHdc();
            dis.rcItem = CRect(0, 0, 100, 100);
            p->SendMessage(WM_DRAWITEM, IDC_CLIPART_LIST, (LPARAM)&dis);
          });
          EXPECT_GT(CountColour(cell, ::GetSysColor(COLOR_WINDOWTEXT)), 100) << "the cat in the text colour";
        },
        PSBTN_OK);
    EXPECT_EQ(IDOK, n);
    strEntry = page.GetSelectedEntry();
  }
  EXPECT_STREQ(Path("tree.bmp").c_str(), strEntry);
  EXPECT_STREQ("Animals", App()->GetProfileString(CLIPART_SECTION, "SelectedCategoryName", ""));
  EXPECT_EQ(2, (int)App()->GetProfileInt(CLIPART_SELECTION_SECTION, "Animals", -5));
}

// Adding files through the page, removing one, cancelling: a category with
// changes keeps its selection, one without gets its selection at open back.
TEST_F(ClipartPageTest, AddRemoveAndCancelKeepOrRestoreSelections) {
  WriteTestBitmap(Path("a.bmp"), 20, 20, RGB(0, 0, 255));
  WriteTestBitmap(Path("b.bmp"), 20, 10, RGB(255, 0, 0));
  WriteTestBitmap(Path("c.bmp"), 10, 20, RGB(0, 255, 0));
  WriteTestIndex(Path("One.xml"), "One", 0, 0, "", {Path("a.bmp")});
  WriteTestIndex(Path("Two.xml"), "Two", 0, 1, "", {"KLT,STAR,1,s1", "KLT,STAR,2,s2"});
  App()->WriteProfileInt(CLIPART_SELECTION_SECTION, "Two", 1);
  App()->WriteProfileString(CLIPART_SECTION, "SelectedCategoryName", "One");
  g_chosenFiles = {Path("b.bmp"), Path("c.bmp")};
  {
    CMessageRecorder messages;
    CClipartPage page;
    INT_PTR n = RunPage(
        page,
        [&](CClipartPage* p) {
          Click(p, IDC_CLIPART_ADD);
          EXPECT_EQ(3, p->m_list.GetItemCount());
          CClipartCategory* pOne = p->GetSelectedCategory();
          ASSERT_NE(nullptr, pOne);
          EXPECT_EQ(2, pOne->m_nSelected);
          EXPECT_EQ(3, pOne->m_images.GetImageCount());
          // Remove b.bmp: the question names it, its thumbnail goes too.
          pOne->m_nSelected = 1;
          Click(p, IDC_CLIPART_REMOVE);
          ASSERT_EQ(1u, messages.texts.size());
          CString strAsk;
          strAsk.LoadString(IDS_CLIPART_DELETE_ASK);
          EXPECT_EQ("\"b\"" + std::string(strAsk), messages.texts[0]);
          EXPECT_EQ(2, p->m_list.GetItemCount());
          EXPECT_EQ(2, pOne->m_images.GetImageCount());
          EXPECT_STREQ(Path("c.bmp").c_str(), pOne->GetEntry(1));
          EXPECT_EQ(1, pOne->m_nSelected);
          // The other category: its selection changes, then the page is
          // cancelled.
          p->m_strSelectedName = "Two";
          CClipartCategory* pTwo = p->GetSelectedCategory();
          ASSERT_NE(nullptr, pTwo);
          EXPECT_EQ(1, pTwo->m_nSelected);
          pTwo->m_nSelected = 0;
          p->m_strSelectedName = "One";
        },
        PSBTN_CANCEL);
    EXPECT_EQ(IDCANCEL, n);
  }
  EXPECT_EQ((std::vector<std::string>{Path("a.bmp"), Path("c.bmp")}), IndexEntries(Path("One.xml")));
  EXPECT_TRUE(FileExists(Path("One.pti").c_str()));
  EXPECT_EQ(1, (int)App()->GetProfileInt(CLIPART_SELECTION_SECTION, "One", -5)) << "changed: kept";
  EXPECT_EQ(1, (int)App()->GetProfileInt(CLIPART_SELECTION_SECTION, "Two", -5)) << "unchanged: back";
  EXPECT_STREQ("One", App()->GetProfileString(CLIPART_SECTION, "SelectedCategoryName", ""));
}

// Double-clicking an entry of the insert gallery closes the sheet with OK.
TEST_F(ClipartPageTest, DoubleClickClosesTheSheetWithOk) {
  WriteTestIndex(Path("S.xml"), "Stars", 0, 0, "", {"KLT,STAR,1,s1", "KLT,STAR,2,s2"});
  CClipartPage page;
  INT_PTR n = RunPage(
      page,
      [&](CClipartPage* p) {
        p->m_list.SetCurSel(1);
        p->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CLIPART_LIST, LISTWND_SELCHANGE), (LPARAM)p->m_list.m_hWnd);
        p->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CLIPART_LIST, LISTWND_DBLCLK), (LPARAM)p->m_list.m_hWnd);
      },
      -1);
  EXPECT_EQ(IDOK, n);
  EXPECT_STREQ("KLT,STAR,2,s2", page.GetSelectedEntry());
}

// An object whose entry differs from a gallery entry only in its label
// opens the gallery on that entry; the exact entry of the named category
// wins over it; a new clip-art object takes the selected entry and category.
TEST_F(ClipartPageTest, ObjectsFindTheirEntryAndTakeTheSelectedOne) {
  WriteTestIndex(Path("A.xml"), "Animals", 0, 0, "", {"KLT01,ANIMAL,3,Dog", "KLT01,ANIMAL,12,Cat"});
  WriteTestIndex(Path("P.xml"), "Pets", 0, 1, "", {"KLT01,ANIMAL,12,Kitty"});
  struct {
    const char* entry;
    const char* category;
    const char* shown;
    int selected;
  } cases[] = {{"KLT01,ANIMAL,12,Old label", "", "Pets", 0},
               {"KLT01,ANIMAL,12,Cat", "Animals", "Animals", 1},
               // The exact entry of another category: no preselection; the
               // first category shows the selection the case before left.
               {"KLT01,ANIMAL,3,Dog", "Elsewhere", "Animals", 1}};
  for (const auto& c : cases) {
    CClipartObj obj(CRect(0, 0, 100, 100));
    obj.SetSourcePath(c.entry);
    obj.m_strCategory = c.category;
    CClipartPage page;
    page.ExchangeObject(&obj, TRUE, FALSE);
    RunPage(
        page,
        [&](CClipartPage* p) {
          EXPECT_STREQ(c.shown, p->m_strSelectedName) << c.entry;
          EXPECT_EQ(c.selected, p->m_list.GetCurSel()) << c.entry;
        },
        PSBTN_OK);
  }
  CClipartPage page;
  RunPage(
      page,
      [&](CClipartPage* p) {
        p->m_strSelectedName = "Animals";
        p->GetSelectedCategory()->m_nSelected = 0;
      },
      PSBTN_OK);
  CClipartObj made(CRect(0, 0, 100, 100));
  made.m_nContentsSet = 205;
  page.ExchangeObject(&made, FALSE, TRUE);
  EXPECT_STREQ("KLT01,ANIMAL,3,Dog", made.GetSourcePath());
  EXPECT_STREQ("Animals", made.m_strCategory);
  EXPECT_EQ(-1, made.m_nContentsSet);
}

// The register command of the picture page: the gallery in register mode
// offers no disc category, shows its note, keeps Add and Remove off, and on
// OK writes the picture as the next free Bmp file of the "Extend" folder
// into the chosen category; a metafile becomes Wmf0.wmf (checked by `file`
// and wmf2svg in check_clipart_files.py).
TEST_F(ClipartPageTest, RegisterFilesThePictureIntoTheExtendFolder) {
  PFN_CLIPART_REGISTER pfnRegister = SetClipartRegisterHandler(NULL);
  SetClipartRegisterHandler(pfnRegister);
  ASSERT_NE(nullptr, pfnRegister) << "the gallery registers the picture page's register command";
  WriteTestIndex(Path("Disc.xml"), "Disc", 1, 0, "", {"KLT,STAR,1,s"});
  WriteTestIndex(Path("Mine.xml"), "Mine", 0, 1, "", {});
  ::CreateDirectoryA(Path("Extend").c_str(), NULL);
  WriteTestBitmap(Path("Extend\\Bmp0.bmp"), 4, 4, RGB(9, 9, 9));
  WriteTestBitmap(Path("photo.bmp"), 24, 12, RGB(255, 128, 0));
  CBitmapObj picture(CRect(0, 0, 240, 120));
  ASSERT_TRUE(picture.LoadImageFile(Path("photo.bmp").c_str(), FALSE));
  CString strNote;
  strNote.LoadString(IDS_CLIPART_REGISTER_NOTE);
  BOOL bChecked = FALSE;
  {
    CModalDriver driver([&](CWnd* pWnd) {
      CPropertySheet* pSheet = DYNAMIC_DOWNCAST(CPropertySheet, pWnd);
      if (pSheet == NULL) return;
      PumpDialogMessages();
      CClipartPage* p = DYNAMIC_DOWNCAST(CClipartPage, pSheet->GetActivePage());
      ASSERT_NE(nullptr, p);
      EXPECT_EQ((std::vector<std::string>{"Mine"}), ComboTexts(p->m_combo));
      EXPECT_STREQ("Mine", p->m_strSelectedName);
      EXPECT_STREQ(strNote, WindowText(p, IDC_CLIPART_NAME));
      EXPECT_FALSE(Enabled(p, IDC_CLIPART_ADD));
      EXPECT_FALSE(Enabled(p, IDC_CLIPART_REMOVE));
      EXPECT_FALSE(Enabled(p, IDC_CLIPART_LIST_LABEL));
      bChecked = TRUE;
      pSheet->PressButton(PSBTN_OK);
    });
    pfnRegister(NULL, &picture, "Register as Clip Art");
  }
  EXPECT_TRUE(bChecked);
  std::string bmp1 = Path("Extend\\Bmp1.bmp");
  std::string bytes = ReadFileBytes(bmp1);
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(std::string((const char*)picture.GetImageData(), picture.GetImageDataSize()), bytes);
  EXPECT_EQ((std::vector<std::string>{bmp1}), IndexEntries(Path("Mine.xml")));
  EXPECT_TRUE(FileExists(Path("Mine.pti").c_str()));

  // A metafile picture into a fresh folder without an "Extend" folder.
  std::string dir = BesideProgram("clipart_out\\extend");
  ::CreateDirectoryA(BesideProgram("clipart_out").c_str(), NULL);
  ::CreateDirectoryA(dir.c_str(), NULL);
  ::DeleteFileA((dir + "\\Extend\\Wmf0.wmf").c_str());
  ::RemoveDirectoryA((dir + "\\Extend").c_str());
  ::DeleteFileA((dir + "\\Meta.pti").c_str());
  WriteTestIndex(dir + "\\Meta.xml", "Meta", 0, 0, "", {});
  SetFolder(dir);
  WriteTestMetafile(Path("drawing.wmf"), 400, 200);
  CBitmapObj drawing(CRect(0, 0, 400, 200));
  ASSERT_TRUE(drawing.LoadImageFile(Path("drawing.wmf").c_str(), FALSE));
  ASSERT_EQ(BMPOBJ_KIND_PLACEABLE, drawing.GetImageKind());
  {
    CClipartPage page(CLIPART_MODE_REGISTER, &drawing);
    RunPage(page, nullptr, PSBTN_OK);
  }
  std::string wmf = dir + "\\Extend\\Wmf0.wmf";
  EXPECT_EQ((std::vector<std::string>{wmf}), IndexEntries(dir + "\\Meta.xml"));
  EXPECT_EQ(std::string((const char*)drawing.GetImageData(), drawing.GetImageDataSize()), ReadFileBytes(wmf));
}

// The picture page's register button, shown once a clip-art folder is set
// (machine-wide, where the gallery writes it), files the page's picture into
// the category chosen in the register sheet.
TEST_F(ClipartPageTest, PicturePageRegisterButtonFilesThePicture) {
  WriteTestIndex(Path("Mine.xml"), "Mine", 0, 0, "", {});
  WriteTestBitmap(Path("photo.bmp"), 16, 8, RGB(0, 200, 200));
  CBitmapObj picture(CRect(0, 0, 160, 80));
  ASSERT_TRUE(picture.LoadImageFile(Path("photo.bmp").c_str(), FALSE));
  CPicturePage page(&picture);
  CWxPropertySheet sheet("Picture");
  sheet.AddPage(&page);
  BOOL bVisible = FALSE, bRegistered = FALSE;
  CModalDriver driver([&](CWnd* pWnd) {
    CPropertySheet* pSheet = DYNAMIC_DOWNCAST(CPropertySheet, pWnd);
    if (pSheet == NULL) return;
    PumpDialogMessages();
    CClipartPage* pClipart = DYNAMIC_DOWNCAST(CClipartPage, pSheet->GetActivePage());
    if (pClipart != NULL) {
      EXPECT_EQ(CLIPART_MODE_REGISTER, pClipart->m_nModeFlags);
      bRegistered = TRUE;
      pSheet->PressButton(PSBTN_OK);
      return;
    }
    bVisible = page.GetDlgItem(IDC_PICTURE_REGISTER)->IsWindowVisible();
    Click(&page, IDC_PICTURE_REGISTER);
    pSheet->PressButton(PSBTN_CANCEL);
  });
  sheet.DoModal();
  EXPECT_TRUE(bVisible);
  EXPECT_TRUE(bRegistered);
  EXPECT_EQ((std::vector<std::string>{Path("Extend\\Bmp0.bmp")}), IndexEntries(Path("Mine.xml")));
}

// A missing clip-art folder: message 6411, then the folder browser; the
// chosen fixed-disk folder is written to the machine-wide settings and
// scanned. A cancelled browser cancels the sheet.
TEST_F(ClipartPageTest, MissingFolderAsksForOne) {
  SetFolder(Path("gone"));
  std::string chosen = NewClipartFolder("clipchosen");
  WriteTestIndex(chosen + "\\X.xml", "Chosen", 0, 0, "", {"KLT,STAR,1,s"});
  g_browsedFolder = chosen;
  {
    CMessageRecorder messages;
    CClipartPage page;
    RunPage(
        page, [&](CClipartPage* p) { EXPECT_EQ((std::vector<std::string>{"Chosen"}), ComboTexts(p->m_combo)); },
        PSBTN_OK);
    EXPECT_EQ((std::vector<UINT>{IDS_CLIPART_NO_FOLDER}), messages.ids);
  }
  EXPECT_EQ(1, g_nBrowses);
  EXPECT_EQ(chosen, GetString(HKEY_LOCAL_MACHINE, CompanyKey("Ed1Test\\4.2\\ClipartSection"), "ClipArtFolderPath"));
  SetFolder(Path("gone"));
  g_browsedFolder.clear();
  CMessageRecorder messages;
  CClipartPage page;
  EXPECT_EQ(IDCANCEL, RunPage(page, nullptr, PSBTN_OK));
  EXPECT_EQ(2, g_nBrowses);
}

// The clip-art object's own sheet: the page in contents-only mode lists the
// categories of the clip-art folder, of the disc folder (until the disc is
// installed) and of a picture folder waiting to be installed; it shows only
// contents entries, keeps Add off, and OK gives the object the entry.
TEST_F(ClipartPageTest, ClipartSheetDiscFolderAndPendingInstallation) {
  WriteTestBitmap(Path("pic.bmp"), 10, 10, RGB(1, 2, 3));
  WriteTestIndex(Path("Mixed.xml"), "Mixed", 0, 0, "", {"KLT,STAR,1,s1", "KLT,STAR,2,s2", Path("pic.bmp")});
  std::string disc = NewClipartFolder("clipdisc");
  WriteTestIndex(disc + "\\Disc.xml", "Disc", 1, 1, "", {"KLT,SIGN,1,x"});
  PutString(HKEY_LOCAL_MACHINE, CompanyKey("Ed1Test\\4.2\\ClipartSection"), "CDROM_Folder", disc.c_str());
  std::string waiting = NewClipartFolder("clipwaiting");
  WriteTestBitmap(waiting + "\\w.bmp", 10, 10, RGB(5, 5, 5));
  App()->WriteProfileInt(CLIPART_SECTION, "FileBaseInstalledFlag", 1);
  App()->WriteProfileString(CLIPART_SECTION "\\FileBaseInstalled", "InstalledCategory0", waiting.c_str());
  std::string strWaitingTitle = GetFileNamePart(waiting.c_str());

  CClipartObj obj(CRect(0, 0, 500, 500));
  obj.SetSourcePath("KLT,STAR,1,s1");
  obj.m_strCategory = "Mixed";
  BOOL bChecked = FALSE;
  {
    CModalDriver driver([&](CWnd* pWnd) {
      CPropertySheet* pSheet = DYNAMIC_DOWNCAST(CPropertySheet, pWnd);
      if (pSheet == NULL) return;
      PumpDialogMessages();
      CClipartPage* p = DYNAMIC_DOWNCAST(CClipartPage, pSheet->GetPage(0));
      ASSERT_NE(nullptr, p);
      EXPECT_EQ(CLIPART_MODE_CONTENTS, p->m_nModeFlags);
      // The two of order 0 come in the folder's order, then the disc's.
      std::vector<std::string> texts = ComboTexts(p->m_combo);
      ASSERT_EQ(3u, texts.size());
      EXPECT_EQ("Disc", texts[2]);
      std::sort(texts.begin(), texts.end() - 1);
      EXPECT_EQ((std::vector<std::string>{"Mixed", strWaitingTitle, "Disc"}), texts);
      EXPECT_STREQ("Mixed", p->m_strSelectedName);
      EXPECT_EQ(2, p->m_list.GetItemCount());
      EXPECT_EQ(0, p->m_list.GetCurSel());
      EXPECT_FALSE(Enabled(p, IDC_CLIPART_ADD));
      p->m_list.SetCurSel(1);
      p->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CLIPART_LIST, LISTWND_SELCHANGE), (LPARAM)p->m_list.m_hWnd);
      bChecked = TRUE;
      pSheet->PressButton(PSBTN_OK);
    });
    EXPECT_TRUE(obj.EditProperties());
  }
  EXPECT_TRUE(bChecked);
  EXPECT_STREQ("KLT,STAR,2,s2", obj.GetSourcePath());
  EXPECT_STREQ("Mixed", obj.m_strCategory);
  EXPECT_EQ(-1, (int)App()->GetProfileInt(CLIPART_SECTION, "FileBaseInstalledFlag", 5));

  // With the disc installed its folder is no longer scanned.
  PutString(HKEY_LOCAL_MACHINE, CompanyKey("Ed1Test\\4.2\\ClipartSection"), "InstallFlag", "YES");
  CClipartPage page;
  RunPage(
      page,
      [&](CClipartPage* p) {
        std::vector<std::string> texts = ComboTexts(p->m_combo);
        std::sort(texts.begin(), texts.end());
        EXPECT_EQ((std::vector<std::string>{"Mixed", strWaitingTitle}), texts);
      },
      PSBTN_CANCEL);
}

// ---------------------------------------------------------------------------
// Category maintenance

namespace {

class ClipartCategoryDlgTest : public ClipartPageTest {
 protected:
  void TearDown() override {
    DeleteClipartCategories(m_list);
    ClipartPageTest::TearDown();
  }
  CClipartCategory* Add(const char* pszFile, const char* pszTitle, int nType) {
    WriteTestIndex(Path(pszFile), pszTitle, nType, 0, "", {});
    CClipartCategory* p = new CClipartCategory;
    p->Open(Path(pszFile).c_str());
    m_list.AddTail(p);
    return p;
  }
  std::vector<std::string> Listed(CClipartCategoryDlg* pDlg) {
    std::vector<std::string> out;
    for (int i = 0; i < pDlg->m_list.GetCount(); ++i) {
      CString s;
      pDlg->m_list.GetText(i, s);
      out.push_back((LPCSTR)s);
    }
    return out;
  }
  CClipartCategoryList m_list;
};

}  // namespace

// New categories: the title counts on past the titles in use (in any
// letter case), the file number past the files of the folder; Enter leaves
// the dialog open.
TEST_F(ClipartCategoryDlgTest, NewCategoriesAndEnter) {
  CString strNew;
  strNew.LoadString(IDS_CLIPART_NEW_CATEGORY);
  CString strLower = strNew + "1";
  strLower.MakeLower();
  Add("Category0.xml", strNew, 0);
  Add("Category1.xml", strLower, 0);
  Add("Disc.xml", "Disc", 1);
  CClipartCategoryDlg dlg(NULL, &m_list, "");
  BOOL bOpenAfterEnter = FALSE;
  CModalDriver driver([&](CWnd* pWnd) {
    if (pWnd != &dlg) return;
    EXPECT_EQ((std::vector<std::string>{(LPCSTR)strNew, (LPCSTR)strLower}), Listed(&dlg)) << "no disc category";
    Click(&dlg, IDC_CLIPCAT_NEW);
    EXPECT_EQ(std::string(strNew) + "2", (LPCSTR)dlg.m_strSelected);
    EXPECT_EQ(3, dlg.m_list.GetCount());
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    PumpDialogMessages();
    bOpenAfterEnter = ::IsWindow(dlg.m_hWnd) && dlg.IsWindowVisible();
    Click(&dlg, IDC_CLIPCAT_CLOSE);
  });
  EXPECT_EQ(IDOK, dlg.DoModal());
  EXPECT_TRUE(bOpenAfterEnter);
  ASSERT_EQ(4, (int)m_list.GetCount());
  CClipartCategory* pNew = m_list.GetTail();
  EXPECT_STREQ(Path("Category2.xml").c_str(), pNew->m_strIndexPath);
  CClipartXml xml;
  ASSERT_TRUE(xml.Open(Path("Category2.xml").c_str()));
  EXPECT_STREQ(std::string(strNew + "2").c_str(), xml.GetTitle());
  EXPECT_EQ(0, xml.GetType());
}

// Renaming to another listed title is refused with 6414; the own title is
// accepted. Deleting the last category selects the one before it and removes
// its files; deleting the only one leaves Delete and Rename off.
TEST_F(ClipartCategoryDlgTest, RenameAndDelete) {
  Add("a.xml", "Alpha", 0);
  Add("b.xml", "Beta", 0);
  WriteFileBytes(Path("b.pti"), "thumbs");
  m_list.GetTail()->m_strThumbnailPath = Path("b.pti").c_str();
  CClipartCategoryDlg dlg(NULL, &m_list, "Beta");
  std::vector<std::string> names = {"Alpha", "Beta", "Gamma"};
  size_t nName = 0;
  CMessageRecorder messages;
  CModalDriver driver([&](CWnd* pWnd) {
    CClipartNameDlg* pName = DYNAMIC_DOWNCAST(CClipartNameDlg, pWnd);
    if (pName != NULL) {
      EXPECT_FALSE(Enabled(pName, IDOK)) << "OK waits for a change";
      pName->SetDlgItemText(IDC_CLIPNAME_EDIT, names[nName++].c_str());
      EXPECT_TRUE(Enabled(pName, IDOK));
      Click(pName, IDOK);
      return;
    }
    if (pWnd != &dlg) return;
    Click(&dlg, IDC_CLIPCAT_RENAME);  // "Alpha": refused
    EXPECT_EQ((std::vector<UINT>{IDS_CLIPART_NAME_IN_USE}), messages.ids);
    EXPECT_STREQ("Beta", m_list.GetTail()->m_strTitle);
    Click(&dlg, IDC_CLIPCAT_RENAME);  // "Beta", its own: accepted
    EXPECT_EQ(1u, messages.ids.size());
    EXPECT_TRUE(m_list.GetTail()->m_bModified);
    Click(&dlg, IDC_CLIPCAT_RENAME);  // "Gamma"
    EXPECT_STREQ("Gamma", dlg.m_strSelected);
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Gamma"}), Listed(&dlg));
    Click(&dlg, IDC_CLIPCAT_DELETE);  // the last one
    EXPECT_STREQ("Alpha", dlg.m_strSelected);
    EXPECT_EQ((std::vector<std::string>{"Alpha"}), Listed(&dlg));
    Click(&dlg, IDC_CLIPCAT_DELETE);
    EXPECT_STREQ("", dlg.m_strSelected);
    EXPECT_FALSE(Enabled(&dlg, IDC_CLIPCAT_DELETE));
    EXPECT_FALSE(Enabled(&dlg, IDC_CLIPCAT_RENAME));
    Click(&dlg, IDC_CLIPCAT_CLOSE);
  });
  EXPECT_EQ(IDOK, dlg.DoModal());
  EXPECT_TRUE(m_list.IsEmpty());
  EXPECT_FALSE(FileExists(Path("a.xml").c_str()));
  EXPECT_FALSE(FileExists(Path("b.xml").c_str()));
  EXPECT_FALSE(FileExists(Path("b.pti").c_str()));
  CString strAsk;
  strAsk.LoadString(IDS_CLIPART_DELETE_ASK);
  ASSERT_EQ(3u, messages.texts.size());
  EXPECT_EQ("\"Gamma\"" + std::string(strAsk), messages.texts[1]);
}

// Installing picture folders: "Pictures" beside a listed "Pictures" becomes
// "Pictures1", of type 3, ordered by its place in the installation list,
// with a thumbnail for each picture; an empty folder is skipped. Its file
// number passes both the listed category's number and the file on disk.
TEST_F(ClipartCategoryDlgTest, InstallPictureFoldersAsCategories) {
  Add("Category0.xml", "Pictures", 0);
  std::string empty = NewClipartFolder("clipempty");
  std::string pictures = NewClipartFolder("clipinstall") + "\\Pictures";
  ::CreateDirectoryA(pictures.c_str(), NULL);
  WriteTestBitmap(pictures + "\\one.bmp", 10, 10, RGB(0, 0, 200));
  WriteTestMetafile(pictures + "\\two.wmf", 100, 50);
  App()->WriteProfileString(CLIPART_SECTION "\\FileBaseInstalled", "InstalledCategory0", empty.c_str());
  App()->WriteProfileString(CLIPART_SECTION "\\FileBaseInstalled", "InstalledCategory1", pictures.c_str());
  CClipartCategoryDlg dlg(NULL, &m_list, "");
  EXPECT_EQ(1, dlg.InstallFileBases(2));
  EXPECT_EQ(1, (int)m_list.GetCount()) << "installed categories are not listed by the dialog";
  CClipartCategory made;
  made.Open(Path("Category2.xml").c_str());
  EXPECT_STREQ("Pictures1", made.m_strTitle);
  EXPECT_EQ(CLIPART_TYPE_INSTALLED, made.m_nType);
  EXPECT_EQ(1, made.m_nOrder);
  EXPECT_EQ((std::vector<std::string>{pictures + "\\one.bmp", pictures + "\\two.wmf"}),
            IndexEntries(Path("Category2.xml")));
  EXPECT_TRUE(FileExists(Path("Category2.pti").c_str()));
  made.m_nType = CLIPART_TYPE_FIXED;
}
