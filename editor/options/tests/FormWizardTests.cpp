// The auto-format wizard driven headless through the framework's wizard
// mode, and its text helpers (walk, fitted texts, the id names).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/document/DocModelSource.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WeDoc.h"
#include "editor/objects/base/WxObj.h"
#include "editor/objects/table/TableObj.h"
#include "editor/objects/table/tests/TwoCellTableSupport.h"
#include "editor/options/AutoFormat.h"
#include "editor/options/FormWizard.h"
#include "editor/text/TextObj.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "platform/framework/include/afxdlgs.h"
#include "platform/wxres42/resource.h"

namespace {

// A text whose frame grows 100 units per character to the right and 50
// down per line, so that the fitting rule can be seen.
class CGrowText : public CWxObj {
 public:
  CGrowText(int l, int t, int r, int b, LPCTSTR psz) : m_strText(psz) { ::SetRect(&m_rect, l, t, r, b); }
  int QueryInfo(int nCode, LPARAM lParam, void* pOut) override {
    return nCode == 4 ? 1 : CWxObj::QueryInfo(nCode, lParam, pOut);
  }
  void GetText(CString& s) override { s = m_strText; }
  void SetText(LPCTSTR psz, int) override {
    m_strText = psz;
    CString strLines = m_strText;
    int nLines = 1 + strLines.Remove('\n');
    m_rect.right = m_rect.left + 100 * m_strText.GetLength();
    m_rect.bottom = m_rect.top + 50 * nLines;
  }
  CString m_strText;
};

class CPlainObj : public CWxObj {
 public:
  CPlainObj() { ::SetRect(&m_rect, 0, 0, 10, 10); }
};

TEST(AutoFormatText, FittedTextNeverGrowsPastItsTemplate) {
  CWxObjList list;
  CGrowText one(0, 0, 100, 50, "A");        // one character: not held
  CGrowText two(0, 100, 200, 150, "AB");    // held to 200 x 50
  CGrowText wide(0, 200, 900, 250, "ABC");  // a shorter text keeps its size
  list.AddTail(&one);
  list.AddTail(&two);
  list.AddTail(&wide);
  CTemplateRectMap map;
  FillTemplateRectMap(map, &list);
  SetTextFitted(map, &one, "Longer");
  EXPECT_EQ(600, one.m_rect.right);
  SetTextFitted(map, &two, "Longer\nand taller");
  EXPECT_EQ(CRect(0, 100, 200, 150), CRect(two.m_rect));
  SetTextFitted(map, &wide, "AB");
  EXPECT_EQ(CRect(0, 200, 200, 250), CRect(wide.m_rect));
  // Not recorded: held to its present rectangle.
  CGrowText other(0, 0, 300, 50, "ABC");
  SetTextFitted(map, &other, "ABCDEFG");
  EXPECT_EQ(300, other.m_rect.right);
  list.RemoveAll();
}

// The walk runs from the list's end; two texts of the current label with
// one id fill the first two template texts of that id in list order.
TEST(AutoFormatText, WalkOrderAndFillFromLabel) {
  CWxObjList target, source;
  CGrowText a(0, 0, 500, 50, "a"), b(0, 0, 500, 50, "b"), c(0, 0, 500, 50, "c");
  CPlainObj plain;
  a.m_nKind = 1;
  b.m_nKind = 2;
  c.m_nKind = 1;
  for (CWxObj* p : std::vector<CWxObj*>{&a, &plain, &b, &c}) target.AddTail(p);
  EXPECT_EQ(&c, FindNextTextObject(&target, NULL));
  EXPECT_EQ(&b, FindNextTextObject(&target, &c));
  EXPECT_EQ(&a, FindNextTextObject(&target, &b));
  EXPECT_EQ(nullptr, FindNextTextObject(&target, &a));
  EXPECT_EQ(nullptr, FindPreviousTextObject(&target, &c));
  EXPECT_EQ(&b, FindPreviousTextObject(&target, &a));
  CGrowText s1(0, 0, 10, 10, "First"), s2(0, 0, 10, 10, "Second"), s3(0, 0, 10, 10, "Other");
  s1.m_nKind = 1;
  s2.m_nKind = 1;
  s3.m_nKind = 3;
  for (CWxObj* p : std::vector<CWxObj*>{&s3, &s1, &s2}) source.AddTail(p);
  CTemplateRectMap map;
  FillTextsFromLabel(map, &target, &source);
  EXPECT_STREQ("First", a.m_strText);
  EXPECT_STREQ("b", b.m_strText);
  EXPECT_STREQ("Second", c.m_strText);
  target.RemoveAll();
  source.RemoveAll();
}

class AutoFormatIds : public EdProfileTest {};

// User id 105 is named by UserID6; without a name it is neither shown nor
// offered.
TEST_F(AutoFormatIds, UserIdNamesComeFromTheProfile) {
  App()->WriteProfileString("Settings\\AutoFormat", "UserID6", "Batch");
  EXPECT_STREQ("Batch", GetAutoFormatIdName(105));
  CString strName;
  strName.LoadString(1010);
  EXPECT_EQ(strName, GetAutoFormatIdName(1));
  EXPECT_STREQ("", GetAutoFormatIdName(106));
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, "STATIC", "", WS_POPUP, CRect(0, 0, 10, 10), NULL, 0));
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 100, 200), &parent, 2030));
  FillAutoFormatIdCombo(&combo);
  EXPECT_EQ(28, combo.GetCount());
  EXPECT_EQ(105u, combo.GetItemData(27));
  CGrowText text(0, 0, 10, 10, "x");
  text.m_nKind = 105;
  SelectAutoFormatIdItem(&combo, &text);
  EXPECT_EQ(27, combo.GetCurSel());
  App()->WriteProfileString("Settings\\AutoFormat", "UserID6", "");
  EXPECT_STREQ("", GetAutoFormatIdName(105));
  combo.ResetContent();
  FillAutoFormatIdCombo(&combo);
  EXPECT_EQ(27, combo.GetCount());
  SelectAutoFormatIdItem(&combo, &text);
  EXPECT_EQ(0, combo.GetCurSel());
  parent.DestroyWindow();
}

// ---------------------------------------------------------------------------
// The wizard itself

struct WizardScript {
  std::vector<std::string> items;  // category items at the start
  int nAfterNext = -1;             // active page after Next
  int nTemplates = -1;             // files on the template page
  int nMessages = 0;               // message boxes shown
  CString strKept, strReloaded;    // edit box after Back/Next, after Shift+Next
  BOOL bTextPage = FALSE;
};

int CountMessage(LPCTSTR, UINT, UINT nId, void* pCtx) {
  if (nId == IDS_FORM_NO_TEMPLATES) ++((WizardScript*)pCtx)->nMessages;
  return IDOK;
}

// The wizard with the Shift key as the test holds it.
class CTestFormSheet : public CFormPropertySheet {
 public:
  CTestFormSheet() : CFormPropertySheet("", NULL, 0) {}
  BOOL IsReloadKeyDown() const override { return m_bShift; }
  BOOL m_bShift = FALSE;
};

std::vector<std::string> CategoryItems(CFormPropertySheet* pSheet) {
  std::vector<std::string> items;
  for (int i = 0; i < pSheet->m_category.m_list.GetItemCount(); ++i)
    items.push_back((LPCSTR)pSheet->m_category.m_list.GetItemText(i, 0));
  return items;
}

void DriveToTemplates(CWnd* pWnd, void* pCtx) {
  WizardScript* s = (WizardScript*)pCtx;
  CFormPropertySheet* pSheet = (CFormPropertySheet*)pWnd;
  s->items = CategoryItems(pSheet);
  pSheet->PressButton(PSBTN_NEXT);
  s->nAfterNext = pSheet->GetActiveIndex();
  s->nTemplates = pSheet->m_template.m_list.GetItemCount();
  if (s->nAfterNext == 1) {
    pSheet->PressButton(PSBTN_NEXT);
    s->bTextPage = pSheet->GetActiveIndex() == 2;
    if (s->bTextPage) {
      CFormText& page = pSheet->m_text;
      page.m_edit.SetWindowText("Typed");
      page.m_edit.SetModify(TRUE);
      pSheet->PressButton(PSBTN_BACK);
      pSheet->PressButton(PSBTN_NEXT);
      page.m_edit.GetWindowText(s->strKept);
      // Shift held: the template is read again.
      static_cast<CTestFormSheet*>(pSheet)->m_bShift = TRUE;
      pSheet->PressButton(PSBTN_BACK);
      pSheet->PressButton(PSBTN_NEXT);
      static_cast<CTestFormSheet*>(pSheet)->m_bShift = FALSE;
      page.m_edit.GetWindowText(s->strReloaded);
    }
  }
  pSheet->PressButton(PSBTN_CANCEL);
}

class FormWizard : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    m_strBase = NewTempTestFolder("wxformwizard");
    App()->WriteProfileString(CString("Path\\") + GetNamedFolderName(NF_AUTOFORMAT), "Default", m_strBase);
    GetAutoFormatWizardState() = AUTOFORMAT_WIZARD_STATE{CString(), CString(), FALSE, FALSE, FALSE, FALSE};
  }
  void TearDown() override {
    SHFILEOPSTRUCTA op = {};
    std::string from = std::string(m_strBase) + '\0';
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    ::SHFileOperationA(&op);
    EdProfileTest::TearDown();
  }
  void SaveLabel(LPCSTR pszName, LPCSTR pszText) {
    CWxDoc* pLabel = new CWxDoc;
    ASSERT_TRUE(pLabel->OnNewDocument());
    CTextObj* pText = new CTextObj(CRect(100, 100, 1500, 400));
    pLabel->AddObject(pText, FALSE, NULL);
    pText->SetText(pszText, 0);
    ASSERT_TRUE(pLabel->OnSaveDocument(JoinPath(m_strBase, pszName)));
    delete pLabel;
  }
  WizardScript Run(AFX_MODALHOOK pfnDrive) {
    WizardScript script;
    void* pPrevCtx = NULL;
    AFX_MSGBOX_HOOK pPrevBox = AfxSetMessageBoxHook(CountMessage, &script, &pPrevCtx);
    AFX_MODALHOOK pPrev = AfxSetModalDialogHook(pfnDrive, &script);
    CTestFormSheet sheet;
    INT_PTR n = sheet.Run();
    AfxSetModalDialogHook(pPrev, NULL);
    AfxSetMessageBoxHook(pPrevBox, pPrevCtx);
    EXPECT_EQ(IDCANCEL, n);
    return script;
  }
  CString m_strBase;
};

// A folder of label files lists "[ . ]" alone and Next goes to its
// templates; the text page keeps typed texts over Back and Next, and reads
// the template again with Shift held.
TEST_F(FormWizard, FolderOfLabelsGoesToItsTemplates) {
  SaveLabel("one.lbl", "Template text");
  SaveLabel("two.lbl", "Second");
  WizardScript s = Run(DriveToTemplates);
  EXPECT_EQ(std::vector<std::string>{"[ . ]"}, s.items);
  EXPECT_EQ(1, s.nAfterNext);
  EXPECT_EQ(2, s.nTemplates);
  EXPECT_EQ(0, s.nMessages);
  EXPECT_TRUE(s.bTextPage);
  EXPECT_STREQ("Typed", s.strKept);
  EXPECT_STREQ("Template text", s.strReloaded);
  EXPECT_STREQ("one.lbl", GetAutoFormatWizardState().strTemplate);
}

// An empty folder shows itself as the one item of its parent; Next shows
// message 1308 and stays.
TEST_F(FormWizard, EmptyFolderShowsMessage) {
  CString strEmpty = JoinPath(m_strBase, "Empty");
  ::CreateDirectoryA(strEmpty, NULL);
  App()->WriteProfileString(CString("Path\\") + GetNamedFolderName(NF_AUTOFORMAT), "Default", strEmpty);
  WizardScript s = Run(DriveToTemplates);
  EXPECT_EQ(std::vector<std::string>{"Empty"}, s.items);
  EXPECT_EQ(0, s.nAfterNext);
  EXPECT_EQ(1, s.nMessages);
}

// The text page's preview: a click on a text makes it the current text, a
// click on a table takes the text of the cell under the point, and what was
// typed for the text before goes into the label first.
struct ClickScript {
  CString strAfterText, strAfterCell, strTypedKept;
  BOOL bTextPage = FALSE;
};

// Clicks the text page's preview at a point in layout units, as the mouse
// would.
void ClickPreview(CFormText& page, CPoint ptLayout) {
  CClientDC dc(&page.m_preview);
  page.m_preview.PrepareDC(&dc, NULL);
  CPoint pt = ptLayout;
  dc.LPtoDP(&pt);
  page.m_preview.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
  page.m_preview.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
}

CPoint CentreOf(const CWxObj* pObj) {
  CRect rc(pObj->m_rect);
  rc.NormalizeRect();
  return rc.CenterPoint();
}

void ClickTextsInPreview(CWnd* pWnd, void* pCtx) {
  ClickScript* s = (ClickScript*)pCtx;
  CFormPropertySheet* pSheet = (CFormPropertySheet*)pWnd;
  pSheet->PressButton(PSBTN_NEXT);
  pSheet->PressButton(PSBTN_NEXT);
  s->bTextPage = pSheet->GetActiveIndex() == 2;
  CFormText& page = pSheet->m_text;
  CWxObjList* pList = page.m_pDocument != NULL ? page.m_pDocument->GetObjectList() : NULL;
  if (s->bTextPage && pList != NULL) {
    CWxObj* pPlain = NULL;
    CWxObj* pRightCell = NULL;
    for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) {
      CWxObj* pObj = pList->GetNextObj(pos);
      CString strText;
      if (CTableObj* pTable = DYNAMIC_DOWNCAST(CTableObj, pObj)) {
        CTableCell* pCell = pTable->FindCell(2, 1, TRUE);
        if (pCell != NULL) pRightCell = pCell->GetContent();
        continue;
      }
      pObj->GetText(strText);
      if (strText == "Plain") pPlain = pObj;
    }
    // The first text shown is not the plain one: type for it, then click.
    page.m_edit.SetWindowText("Typed first");
    page.m_edit.SetModify(TRUE);
    CWxObj* pFirst = page.m_pObject;
    if (pPlain != NULL && pFirst != pPlain) {
      ClickPreview(page, CentreOf(pPlain));
      page.m_edit.GetWindowText(s->strAfterText);
      if (pFirst != NULL) pFirst->GetText(s->strTypedKept);
    }
    if (pRightCell != NULL) {
      ClickPreview(page, CentreOf(pRightCell));
      page.m_edit.GetWindowText(s->strAfterCell);
    }
  }
  pSheet->PressButton(PSBTN_CANCEL);
}

TEST_F(FormWizard, PreviewClickChoosesTheTextOrTheTableCell) {
  {
    CWxDoc label;
    ASSERT_TRUE(label.OnNewDocument());
    CTextObj* pPlain = new CTextObj(CRect(100, 100, 1500, 400));
    label.AddObject(pPlain, FALSE, NULL);
    pPlain->SetText("Plain", 0);
    CTableObj* pTable = NewTwoCellTable();
    label.AddObject(pTable, FALSE, NULL);
    pTable->SetDocument(&label);
    LPCSTR texts[] = {"Cell A", "Cell B"};
    for (int nColumn = 1; nColumn <= 2; nColumn++) {
      CTableCell* pCell = pTable->FindCell(nColumn, 1, TRUE);
      ASSERT_NE(nullptr, pCell);
      CTextObj* pText = new CTextObj(CRect(100 + 1000 * (nColumn - 1), 1000, 1100 + 1000 * (nColumn - 1), 1400));
      pText->SetText(texts[nColumn - 1], 0);
      pCell->SetContent(pText);
    }
    // Added last, so that the page starts with it.
    CTextObj* pLast = new CTextObj(CRect(100, 500, 1500, 800));
    label.AddObject(pLast, FALSE, NULL);
    pLast->SetText("Last", 0);
    ASSERT_TRUE(label.OnSaveDocument(JoinPath(m_strBase, "table.lbl")));
  }
  ClickScript script;
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(ClickTextsInPreview, &script);
  CTestFormSheet sheet;
  sheet.Run();
  AfxSetModalDialogHook(pPrev, NULL);
  ASSERT_TRUE(script.bTextPage);
  EXPECT_STREQ("Plain", script.strAfterText);
  EXPECT_STREQ("Typed first", script.strTypedKept);
  EXPECT_STREQ("Cell B", script.strAfterCell);
}

}  // namespace
