// The current document as the application names it, and the path helpers'
// media folder, model key and support link following the printer bound to
// its sheet before the printer list's current printer.
#include <memory>

#include "bkgrtheme/WxBkgr2.h"
#include "editor/document/DocModelSource.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/tests/DocTestSupport.h"
#include "editor/printing/tests/PrinterTestSupport.h"
#include "editor/objects/image/BkgrThemeHelpers.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/WxFileDialog.h"

namespace {

CWxDoc* g_pCurrentDoc = NULL;
CWxDoc* CurrentDocForTest() { return g_pCurrentDoc; }

class DocModelSource : public DocTestBase {
 protected:
  void SetUp() override {
    DocTestBase::SetUp();
    SetCurrentDocProvider(CurrentDocForTest);
  }
  void TearDown() override {
    SetCurrentDocProvider(NULL);
    g_pCurrentDoc = NULL;
    DocTestBase::TearDown();
  }
};

TEST_F(DocModelSource, CurrentDocumentsPrinterComesBeforeTheListsPrinter) {
  TestPrinterSpec listSpec;
  listSpec.dwModelCode = 0x4130;  // '0','A'
  listSpec.wSeriesKind = 2;
  ScopedTestPrinter listPrinter(listSpec);
  TestPrinterSpec docSpec;
  docSpec.name = "Stamp Printer";
  docSpec.dwModelCode = 0x5030;  // '0','P'
  docSpec.wSeriesKind = 10;
  std::unique_ptr<CPrinterInfo> pDocPrinter(MakeTestPrinter(docSpec));
  CWxDoc* pDoc = new CWxDoc;
  ASSERT_NE(nullptr, pDoc->GetCurrentSheet());
  pDoc->GetCurrentSheet()->BindPrinter(pDocPrinter.get());
  const char* pszSupport = "support.wexly.example";

  // No current document: the printer list's current printer.
  EXPECT_EQ(nullptr, GetCurrentDoc());
  EXPECT_EQ(CString("4130"), GetCurrentModelKey());
  EXPECT_EQ(CString("Paper"), GetMediaFolderName());
  EXPECT_NE(-1, ExpandSupportUrl(pszSupport, FALSE).Find("?model=0&"));

  g_pCurrentDoc = pDoc;
  EXPECT_EQ(pDoc, GetCurrentDoc());
  EXPECT_EQ(CString("5030"), GetCurrentModelKey());
  EXPECT_EQ(CString("Stamp"), GetMediaFolderName());
  EXPECT_NE(-1, ExpandSupportUrl(pszSupport, FALSE).Find("?model=5030&"));

  // The document decides while it is current, even when its sheet has no
  // printer: then there is none.
  pDoc->GetCurrentSheet()->BindPrinter(NULL);
  EXPECT_EQ(CString("0000"), GetCurrentModelKey());
  EXPECT_EQ(CString("Label"), GetMediaFolderName());

  // Without a registered provider there is no current document.
  SetCurrentDocProvider(NULL);
  EXPECT_EQ(nullptr, GetCurrentDoc());
  EXPECT_EQ(CString("4130"), GetCurrentModelKey());
  delete pDoc;
}

// The save dialog's address-book type opens the sub-folder named after the
// current label's background theme when that folder exists, else the
// address book's folder itself.
TEST_F(DocModelSource, AddressBookSaveTypeOpensTheThemeSubFolder) {
  int nTheme = 0;
  for (int i = 0; i < BkgrTheme_GetCount(0) && nTheme == 0; ++i)
    if (!GetBkgrThemeName(BkgrTheme_GetThemeID(0, i), FALSE).IsEmpty()) nTheme = BkgrTheme_GetThemeID(0, i);
  ASSERT_NE(0, nTheme);
  CWxDoc* pDoc = new CWxDoc;
  pDoc->GetCurrentSheet()->m_nTheme = nTheme;
  g_pCurrentDoc = pDoc;
  CString strBook = GetDefaultFolder(NF_ADDRESSBOOK);
  ASSERT_FALSE(strBook.IsEmpty());
  CString strSub = strBook + "\\" + MakeValidFileName(GetBkgrThemeName(nTheme, FALSE), ' ');
  CWxFileDialog dlg(FALSE);
  EXPECT_EQ(strBook, dlg.GetTypeFolder(3));  // no such sub-folder yet
  MakeFolderPath(strSub);
  ASSERT_TRUE(FolderExists(strSub));
  EXPECT_EQ(strSub, dlg.GetTypeFolder(3));
  pDoc->GetCurrentSheet()->m_nTheme = 0;
  EXPECT_EQ(strBook, dlg.GetTypeFolder(3));
  pDoc->GetCurrentSheet()->m_nTheme = nTheme;
  g_pCurrentDoc = NULL;
  EXPECT_EQ(strBook, dlg.GetTypeFolder(3));
  ::RemoveDirectoryA(strSub);
  delete pDoc;
}

}  // namespace
