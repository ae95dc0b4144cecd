// Objects made for the fields of a database field set: one bound object per
// field by its type, captions left of them, stacked downwards, one undo
// step, and nothing without the views' services.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/database/DBFieldSet.h"
#include "editor/database/DBMerge.h"
#include "editor/document/DocExport.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/UndoList.h"
#include "editor/document/WeDoc.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/text/TextObj.h"
#include "editor/ui/tests/EdProfileFixture.h"

namespace {

// The label view as the field objects see it: a selection and the place
// for new objects.
class CFakeFieldServices : public CFieldObjectServices {
 public:
  CView* GetFirstLayoutView(CWxDoc*) override { return pView; }
  void ClearSelection(CView*) override { selection.clear(); }
  void AddToSelection(CView*, CWxObj* pObj) override { selection.push_back(pObj); }
  void GetNewObjectRect(CView*, RECT* pRect) override { ::SetRect(pRect, 100, 200, 100, 200); }
  void ClientToLayout(CView*, POINT* pPoint) override {
    pPoint->x *= 10;
    pPoint->y *= 10;
  }
  BOOL ChooseFieldObject(CWxDoc*, CDBFieldSet*, CWxObj* const* ppSamples, int nSamples,
                         FIELD_OBJECT_CHOICE& choice) override {
    samples.clear();
    for (int i = 0; i < nSamples; ++i) samples.push_back(ppSamples[i]->GetRuntimeClass()->m_lpszClassName);
    choice.nSample = 0;
    choice.bCaptions = FALSE;
    return bChoose;
  }
  CView* pView = (CView*)this;  // never used as a window
  std::vector<CWxObj*> selection;
  std::vector<std::string> samples;
  BOOL bChoose = TRUE;
};

class DocFieldObjects : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    m_pOld = SetFieldObjectServices(&m_services);
    m_pDoc = NULL;
    m_pDoc = new CWeDoc;
    ASSERT_TRUE(m_pDoc->OnNewDocument());
    m_set.m_strDatabasePath = "C:\\data\\people.csv";
    m_set.m_strTable = "people#csv";
    const struct {
      const char* name;
      int type;
    } fields[] = {{"Name", 202}, {"Photo", 205}, {"Note", 203}};
    for (const auto& f : fields) {
      CDBFieldItem item;
      item.m_strName = f.name;
      item.m_nType = f.type;
      m_set.AddOrFind(&item, TRUE);
    }
    ASSERT_TRUE(m_pDoc->GetDatabaseLink()->BindFieldSet(m_set));
  }
  void TearDown() override {
    SetFieldObjectServices(m_pOld);
    if (m_pDoc != NULL) m_pDoc->OnCloseDocument();
    m_set.RemoveAllItems();
    EdProfileTest::TearDown();
  }
  std::vector<CWxObj*> PageObjects() {
    std::vector<CWxObj*> out;
    CWxObjList* pList = m_pDoc->GetObjectList();
    for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) out.push_back(pList->GetNextObj(pos));
    return out;
  }
  CFakeFieldServices m_services;
  CFieldObjectServices* m_pOld = NULL;
  CWeDoc* m_pDoc = NULL;
  CDBFieldSet m_set;
};

}  // namespace

TEST_F(DocFieldObjects, OneObjectPerFieldWithCaptionsStackedDownwards) {
  POINT pt = {30, 40};  // client units: 300, 400 in layout units
  EXPECT_EQ(6, m_pDoc->AddFieldObjects(&m_set, NULL, m_services.pView, &pt, TRUE));
  std::vector<CWxObj*> objs = PageObjects();
  ASSERT_EQ(6u, objs.size());
  EXPECT_EQ(objs, m_services.selection);
  // Caption, text; caption, picture; caption, text.
  const char* kinds[] = {"CTextObj", "CTextObj", "CTextObj", "CBitmapObj", "CTextObj", "CTextObj"};
  int nTop = 400;
  for (int i = 0; i < 6; i += 2) {
    SCOPED_TRACE(i);
    CWxObj* pCaption = objs[i];
    CWxObj* pField = objs[i + 1];
    EXPECT_STREQ(kinds[i], pCaption->GetRuntimeClass()->m_lpszClassName);
    EXPECT_STREQ(kinds[i + 1], pField->GetRuntimeClass()->m_lpszClassName);
    EXPECT_TRUE(pCaption->m_pField == NULL);
    ASSERT_TRUE(pField->m_pField != NULL);
    EXPECT_EQ(m_pDoc->GetDatabaseLink()->GetCurrentFieldSet()->GetItem(i / 2)->m_strName, pField->m_pField->m_strName);
    EXPECT_EQ(0u, pField->m_dwFlags & WXOBJ_FIXED);
    // The caption at the place, the field right of it by at least 360.
    EXPECT_EQ(300, pCaption->m_rect.left);
    EXPECT_EQ(nTop, pCaption->m_rect.top);
    int nCaptionWidth = pCaption->m_rect.right - pCaption->m_rect.left;
    EXPECT_EQ(300 + (nCaptionWidth > 360 ? nCaptionWidth : 360), pField->m_rect.left);
    EXPECT_EQ(nTop, pField->m_rect.top);
    nTop += pField->m_rect.bottom - pField->m_rect.top;
  }
  // One undo step takes them all back.
  CUndoList& undo = m_pDoc->GetCurrentPage()->m_undo;
  EXPECT_EQ(1, undo.GetUndoCount());
  undo.Undo(1);
  EXPECT_TRUE(PageObjects().empty());
}

TEST_F(DocFieldObjects, SamplesAreOfferedAndACancelAddsNothing) {
  m_services.bChoose = FALSE;
  m_pDoc->ChooseFieldObjects(&m_set, NULL, NULL);
  EXPECT_TRUE(PageObjects().empty());
  ASSERT_GE(m_services.samples.size(), 3u);
  EXPECT_EQ("CTextObj", m_services.samples.front());
  EXPECT_EQ("CArrangeObj", m_services.samples[m_services.samples.size() - 2]) << "an arranged text before the picture";
  EXPECT_EQ("CBitmapObj", m_services.samples.back());
  // Chosen: the text sample, without captions, at the view's place.
  m_services.bChoose = TRUE;
  m_pDoc->ChooseFieldObjects(&m_set, NULL, NULL);
  std::vector<CWxObj*> objs = PageObjects();
  ASSERT_EQ(3u, objs.size());
  // The text entry is no template: the picture field makes a picture.
  EXPECT_STREQ("CTextObj", objs[0]->GetRuntimeClass()->m_lpszClassName);
  EXPECT_STREQ("CBitmapObj", objs[1]->GetRuntimeClass()->m_lpszClassName);
  EXPECT_STREQ("CTextObj", objs[2]->GetRuntimeClass()->m_lpszClassName);
  EXPECT_EQ(100, objs[0]->m_rect.left);
  EXPECT_EQ(200, objs[0]->m_rect.top);
  // Without the views' services nothing is made.
  SetFieldObjectServices(NULL);
  EXPECT_EQ(0, m_pDoc->AddFieldObjects(&m_set, NULL, m_services.pView, NULL, FALSE));
  SetFieldObjectServices(&m_services);
}
