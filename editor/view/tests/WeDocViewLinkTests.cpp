// The automation document with a real label view: files and data objects
// handed to it go into the page through the view, and in the add-in's print
// mode pasted data replaces the label's contents.
#include <gtest/gtest.h>

#include <string>

#include "editor/document/LayoutStyle.h"
#include "editor/document/WeDoc.h"
#include "editor/objects/shapes/RectObj.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/tests/FileTestSupport.h"
#include "editor/view/WeDocViewLink.h"
#include "editor/view/tests/ViewTestFixture.h"
#include "platform/framework/include/afxole.h"

namespace {

// The add-in mode the application would report.
class CAddinMode : public CLayoutStyleServices {
 public:
  INT_PTR ChooseLayoutStyle(LPCSTR, CString&) override { return IDCANCEL; }
  int GetAddinMode() override { return m_nMode; }
  int m_nMode = 0;
};

class WeDocViewLink : public ViewTestBase {
 protected:
  void SetUp() override {
    ViewTestBase::SetUp();
    m_pOldServices = GetWeDocViewServices();
    InstallWeDocViewServices();
    m_pOldStyle = SetLayoutStyleServices(&m_addin);
    m_pLabel = new CWeDoc;
    ShowNewDocument(m_pLabel, 2000, 1000);
  }
  void TearDown() override {
    SetLayoutStyleServices(m_pOldStyle);
    ViewTestBase::TearDown();
    SetWeDocViewServices(m_pOldServices);
  }
  void AddRect() { m_pDoc->AddObject(new CRectObj(CRect(100, 100, 500, 300)), FALSE, NULL); }
  int Count() { return (int)m_pDoc->GetObjectList()->GetCount(); }

  CWeDoc* m_pLabel = NULL;
  CWeDocViewServices* m_pOldServices = NULL;
  CAddinMode m_addin;
  CLayoutStyleServices* m_pOldStyle = NULL;
};

}  // namespace

TEST_F(WeDocViewLink, ImportFileInsertsPartsAndTextThroughTheView) {
  ASSERT_TRUE(m_pLabel->GetFirstViewPosition() != NULL);
  AddRect();
  std::string parts = BesideProgram("wedoc_link_parts.lbp");
  ASSERT_TRUE(m_pLabel->Export(3, parts.c_str(), 0));
  m_pLabel->Close();
  ASSERT_EQ(0, Count());

  EXPECT_TRUE(m_pLabel->ImportFile(parts.c_str()));
  ASSERT_EQ(1, Count());
  EXPECT_TRUE(m_pDoc->GetObjectList()->GetHeadObj()->IsKindOf(RUNTIME_CLASS(CRectObj)));

  std::string text = BesideProgram("wedoc_link_notes.txt");
  ASSERT_TRUE(WriteDataFile(text.c_str(), "Shipping", 8));
  EXPECT_TRUE(m_pLabel->ImportFile(text.c_str()));
  EXPECT_EQ(2, Count());

  // A page becomes label objects; missing files and label files are not
  // imported.
  std::string html = BesideProgram("wedoc_link_page.htm");
  ASSERT_TRUE(WriteDataFile(html.c_str(), "<body><p>x</p></body>", 21));
  EXPECT_TRUE(m_pLabel->ImportFile(html.c_str()));
  EXPECT_EQ(3, Count());
  EXPECT_FALSE(m_pLabel->ImportFile(BesideProgram("wedoc_link_missing.txt").c_str()));
  EXPECT_FALSE(m_pLabel->ImportFile(BesideProgram("wedoc_link_missing.lbl").c_str()));
  EXPECT_EQ(3, Count());
  for (const std::string& p : {parts, text, html}) ::DeleteFileA(p.c_str());
}

TEST_F(WeDocViewLink, AddinPrintModeReplacesTheContents) {
  for (int nMode : {0, 2}) {
    SCOPED_TRACE(nMode);
    m_addin.m_nMode = nMode;
    m_pLabel->Close();
    AddRect();
    AddRect();
    COleDataSource* pSource = new COleDataSource;
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, 16);
    strcpy((char*)::GlobalLock(h), "Pasted");
    ::GlobalUnlock(h);
    pSource->CacheGlobalData(CF_TEXT, h);
    IDataObject* pData = pSource->GetDataObject();
    EXPECT_TRUE(m_pLabel->ImportDataObject2(pData, WXDOC_IMPORT_NO_REGISTER));
    pData->Release();
    // Mode 2: the two rectangles went, the pasted text is the label.
    EXPECT_EQ(nMode == 2 ? 1 : 3, Count());
  }
}
