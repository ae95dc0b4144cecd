// The label document and its database link: a label whose data source is
// missing keeps its link and bindings through open and save, finding the
// data source (beside the label, or asked for with message 1313 and the
// database file dialog), and the automatic binding of style-placed objects.
#include <windows.h>

#include <dlgs.h>

#include "editor/database/DBMerge.h"
#include "editor/document/DocServices.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/tests/DocTestSupport.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "platform/wxres42/resource.h"

namespace {

const wchar_t kContents[] = L"Contents";
const wchar_t kLink[] = L"Wexly4 Database";
const char kGonePath[] = "C:\\gone\\shop.csv";

// A link stream as an older editor may have left it: field items with use
// counts, reserved fields and flags text of their own, a join set and the
// grid's column widths. Field 1 is "Name", field 2 a combined expression.
std::vector<BYTE> StoredLinkBody() {
  DocBytes d;
  d.W(3).D(0).S(kGonePath).S("Customers").S("Customers").D(3).W(1);
  d.S(kGonePath).S("Customers").W(2);
  const char* names[] = {"Name", "[Name], [City]"};
  for (int n = 0; n < 2; ++n) {
    d.S(names[n]).W(n ? 202 : 200).D(0x64).W((WORD)n).D(0).D(0).D(0);
    for (int i = 0; i < 6; ++i) d.S("");
    d.D((DWORD)n).D(5).D(0xABCD).W(0x12).W(0x34);
    for (const char* p = "9876543"; *p; ++p) d.B((BYTE)*p);
    d.B(0);
  }
  d.D(0).W(1).S(kGonePath).S("Customers").W(1).S("[Name], [City]").W(1).D(0);
  d.D(1).D(0x201).S(kGonePath).S("Customers").D(2).D(90).D(140);
  return d.b;
}

struct MsgLog {
  std::vector<CString> texts;
  int nAnswer = IDNO;
};

// Answers the question for the data source; the printer list's notice
// that no label printer is installed is only acknowledged.
int AnswerMessage(LPCTSTR lpszText, UINT, UINT nIDPrompt, void* pCtx) {
  if (nIDPrompt == IDP_NO_LABEL_PRINTER) return IDOK;
  MsgLog* p = (MsgLog*)pCtx;
  p->texts.push_back(lpszText);
  return p->nAnswer;
}

// Chooses a file in the database file dialog, or cancels it.
struct FileChoice {
  std::string path;  // empty: cancel
  int nShown = 0;
  DWORD nFilterIndex = 0;
};

void ChooseFile(CWnd* pWnd, void* pCtx) {
  FileChoice* p = (FileChoice*)pCtx;
  ++p->nShown;
  CFileDialog* pDlg = DYNAMIC_DOWNCAST(CFileDialog, pWnd);
  if (pDlg != NULL) p->nFilterIndex = pDlg->m_ofn.nFilterIndex;
  if (p->path.empty()) {
    pWnd->PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)::GetDlgItem(pWnd->m_hWnd, IDCANCEL));
    return;
  }
  HWND hBox = ::GetDlgItem(pWnd->m_hWnd, edt1) ? ::GetDlgItem(pWnd->m_hWnd, edt1) : ::GetDlgItem(pWnd->m_hWnd, cmb13);
  ::SetWindowTextA(hBox, p->path.c_str());
  pWnd->PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(pWnd->m_hWnd, IDOK));
}

class DocDatabaseLink : public DocTestBase {
 protected:
  void SetUp() override {
    DocTestBase::SetUp();
    m_hOldRes = AfxGetResourceHandle();
    ASSERT_TRUE(UseEditorResources());
    m_pOldHook = AfxSetMessageBoxHook(AnswerMessage, &m_log, &m_pOldCtx);
  }
  void TearDown() override {
    AfxSetMessageBoxHook(m_pOldHook, m_pOldCtx);
    AfxSetResourceHandle(m_hOldRes);
    DocTestBase::TearDown();
  }

  // A label of two objects bound to the stored link's two fields, saved
  // with the hand-made link stream in place of the one the editor writes.
  std::string MakeLinkedLabel(const char* pszName) {
    CWxDoc* pDoc = new CWxDoc;
    EXPECT_TRUE(pDoc->OnNewDocument());
    CDBMerge* pLink = pDoc->CreateDatabaseLink();
    CDBFieldSet set;
    set.m_strDatabasePath = kGonePath;
    set.m_strTable = "Customers";
    pLink->BindFieldSet(set);
    CWxObj* pName = new CWxObj(Rc(0, 0, 720, 200));
    CWxObj* pCombined = new CWxObj(Rc(0, 300, 720, 500));
    pDoc->AddObject(pName, FALSE, NULL);
    pDoc->AddObject(pCombined, FALSE, NULL);
    for (const char* name : {"Name", "[Name], [City]"}) {
      CDBFieldItem item;
      item.m_strName = name;
      item.m_nKind = name[0] == '[' ? DBFIELD_COMBINED : DBFIELD_COLUMN;
      (name[0] == '[' ? pCombined : pName)->m_pField = pLink->FindOrAddFieldItem(&item);
    }
    // A bound printer fits the sheet to its medium when the label is
    // opened; let it do so before this first save too.
    pDoc->GetCurrentSheet()->GetPrintArea(SHEET_REQ_ALL);
    std::string path = TempPath(pszName);
    EXPECT_TRUE(pDoc->SaveCopyAs(path.c_str(), 0));
    std::vector<BYTE> contents = ReadStream(path, kContents);
    delete pDoc;
    std::vector<BYTE> link = StoredLinkBody();
    WriteCompoundFile(path, contents, &link);
    return path;
  }

  // Opens the label as the editor does, inside a document template.
  CWxDoc* OpenInTemplate(const std::string& path) {
    CWxDoc* pDoc = new CWxDoc;
    m_template.AddDocument(pDoc);
    EXPECT_TRUE(pDoc->OnOpenDocument(path.c_str()));
    return pDoc;
  }

  static void ExpectBound(CWxDoc* pDoc) {
    CWxObjList* pList = pDoc->GetObjectList();
    ASSERT_EQ(2, pList->GetCount());
    CWxObj* pFirst = pList->GetHeadObj();
    CWxObj* pSecond = pList->GetTailObj();
    ASSERT_TRUE(pFirst->m_pField != NULL);
    ASSERT_TRUE(pSecond->m_pField != NULL);
    EXPECT_STREQ("Name", pFirst->m_pField->GetName());
    EXPECT_STREQ("[Name], [City]", pSecond->m_pField->GetName());
    EXPECT_TRUE(pDoc->LinkHasFieldSets());
  }

  CMultiDocTemplate m_template{IDR_WXLABELTYPE, RUNTIME_CLASS(CWxDoc), NULL, NULL};
  MsgLog m_log;
  AFX_MSGBOX_HOOK m_pOldHook = NULL;
  void* m_pOldCtx = NULL;
  HINSTANCE m_hOldRes = NULL;
};

TEST_F(DocDatabaseLink, MissingSourceKeepsLinkAndBindingsThroughOpenAndSave) {
  std::string original = MakeLinkedLabel("linked.lbl");
  std::vector<BYTE> contents = ReadStream(original, kContents);
  std::string path = original;
  for (const char* pszNext : {"saved1.lbl", "saved2.lbl"}) {
    SCOPED_TRACE(pszNext);
    m_log.texts.clear();
    CWxDoc* pDoc = OpenInTemplate(path);
    // The user was asked for the missing file once and declined.
    ASSERT_EQ(1u, m_log.texts.size());
    EXPECT_NE(-1, m_log.texts[0].Find(kGonePath)) << (LPCTSTR)m_log.texts[0];
    ExpectBound(pDoc);
    EXPECT_STREQ(kGonePath, pDoc->GetDatabaseLink()->GetDatabasePath());
    EXPECT_FALSE(pDoc->IsModified());

    std::string next = TempPath(pszNext);
    ASSERT_TRUE(pDoc->OnSaveDocument(next.c_str()));
    delete pDoc;
    BOOL bFound = FALSE;
    EXPECT_EQ(StoredLinkBody(), ReadStream(next, kLink, &bFound));
    EXPECT_TRUE(bFound);
    EXPECT_EQ(contents, ReadStream(next, kContents));
    path = next;
  }
}

TEST_F(DocDatabaseLink, SourceBesideTheLabelIsTriedWithoutAsking) {
  std::string path = MakeLinkedLabel("beside.lbl");
  std::string beside = TempPath("shop.csv");
  WriteFileBytes(beside, {'a', '\r', '\n'});
  CWxDoc* pDoc = OpenInTemplate(path);
  EXPECT_TRUE(m_log.texts.empty());
  // The file is taken as the link's source; it cannot be opened without a
  // database document, and the link stays as it was otherwise.
  EXPECT_STRCASEEQ(beside.c_str(), pDoc->GetDatabaseLink()->GetDatabasePath());
  ExpectBound(pDoc);
  delete pDoc;
}

TEST_F(DocDatabaseLink, AnsweringYesOffersTheDatabaseFileDialog) {
  std::string path = MakeLinkedLabel("ask.lbl");
  std::string chosen = TempPath("other.csv");
  WriteFileBytes(chosen, {'a', '\r', '\n'});
  m_log.nAnswer = IDYES;
  struct {
    const char* name;
    std::string file;
    bool bTaken;
  } cases[] = {{"cancelled", "", false}, {"chosen", chosen, true}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    FileChoice choice;
    choice.path = c.file;
    AFX_MODALHOOK pPrev = AfxSetModalDialogHook(ChooseFile, &choice);
    CWxDoc* pDoc = OpenInTemplate(path);
    AfxSetModalDialogHook(pPrev, NULL);
    EXPECT_EQ(1u, m_log.texts.size());
    EXPECT_EQ(1, choice.nShown);
    // The dialog starts with the text files' type: the stored file's.
    EXPECT_EQ(4u, choice.nFilterIndex);
    EXPECT_STRCASEEQ(c.bTaken ? chosen.c_str() : kGonePath, pDoc->GetDatabaseLink()->GetDatabasePath());
    EXPECT_EQ(c.bTaken, pDoc->IsModified() != 0);
    ExpectBound(pDoc);
    delete pDoc;
    m_log.texts.clear();
  }
}

TEST_F(DocDatabaseLink, WithoutTemplateNothingIsLocated) {
  std::string path = MakeLinkedLabel("plain.lbl");
  CWxDoc* pDoc = new CWxDoc;
  ASSERT_TRUE(pDoc->OnOpenDocument(path.c_str()));
  EXPECT_TRUE(m_log.texts.empty());
  ExpectBound(pDoc);
  EXPECT_FALSE(pDoc->LocateDatabaseFile(NULL, path.c_str()));
  delete pDoc;
}

// ---------------------------------------------------------------------------
// Automatic binding of style-placed objects

// A link with the columns of an open table.
class CColumnsMerge : public CDBMerge {
 public:
  std::vector<std::pair<CString, int>> m_columns;
  int m_nState = 0;
  int GetColumnCount() override { return (int)m_columns.size(); }
  CString GetColumnName(int i) override { return i >= 0 && i < (int)m_columns.size() ? m_columns[i].first : ""; }
  int GetColumnType(LPCTSTR lpszName) override {
    for (auto& c : m_columns)
      if (c.first == lpszName) return c.second;
    return -1;
  }
  BOOL HasColumn(LPCTSTR lpszName) override { return GetColumnType(lpszName) != -1; }
  int GetMergeState() const override { return m_nState; }
};

class CColumnsDoc : public CWxDoc {
 public:
  CDBMerge* CreateDatabaseLink() override {
    if (m_pDBMerge == NULL) {
      m_pDBMerge = new CColumnsMerge;
      m_pDBMerge->SetLabelDoc(this);
    }
    return m_pDBMerge;
  }
};

// A fill-in object placed by a layout style; its link caption is the
// document's user caption n (kind 1 of the data-link word).
class CStyleObj : public CWxObj {
 public:
  CStyleObj(DWORD dwCaps, int nCaption, const char* pszName = "") : CWxObj(Rc()), m_dwCaps(dwCaps) {
    m_bFromStyle = 1;
    m_dwFlags = 0;
    m_strName = pszName;
    if (nCaption >= 0) m_dwLink = 0x00010000 | (DWORD)nCaption;
  }
  int QueryInfo(int nCode, LPARAM lParam, void* pOut) override {
    return nCode == 14 ? (int)m_dwCaps : CWxObj::QueryInfo(nCode, lParam, pOut);
  }
  static RECT Rc() {
    RECT rc = {0, 0, 100, 100};
    return rc;
  }
  DWORD m_dwCaps;
};

// A table whose cells hold the listed objects.
class CTestTable : public CWxObj {
 public:
  CWxObjList m_cells;
  ~CTestTable() override {
    while (!m_cells.IsEmpty()) delete (CWxObj*)m_cells.RemoveHead();
  }
};

class CTestKinds : public CObjectKindServices {
 public:
  BOOL GetCellObjects(CWxObj* pObj, CWxObjList& cells) override {
    CTestTable* pTable = dynamic_cast<CTestTable*>(pObj);
    if (pTable == NULL) return FALSE;
    cells.AddTail(&pTable->m_cells);
    return TRUE;
  }
  BOOL ValidateFont(CWxObj*) override { return FALSE; }
  BOOL SelectFallbackFont(CWxObj*) override { return FALSE; }
};

const DWORD kTextCaps = 0x40AFF;
const DWORD kPictureCaps = 0x400;

class DocAutoBind : public DocTestBase {
 protected:
  void SetUp() override {
    DocTestBase::SetUp();
    m_hOldRes = AfxGetResourceHandle();
    ASSERT_TRUE(UseEditorResources());
    m_pOldKinds = SetObjectKindServices(&m_kinds);
    m_pDoc = new CColumnsDoc;
    ASSERT_TRUE(m_pDoc->OnNewDocument());
    m_pLink = (CColumnsMerge*)m_pDoc->CreateDatabaseLink();
    m_pLink->m_columns = {{"Name", 202}, {"City", 202}, {"Zip", 3}, {"Photo", 205}, {"Title", 202}};
    CDBFieldSet set;
    set.m_strDatabasePath = "C:\\data\\people.mdb";
    set.m_strTable = "People";
    m_pLink->BindFieldSet(set);
    for (const char* caption : {"City", "[Name] [City]", "Nothing"}) m_pDoc->GetLinkCaptions().AddTail(caption);
  }
  void TearDown() override {
    delete m_pDoc;
    SetObjectKindServices(m_pOldKinds);
    AfxSetResourceHandle(m_hOldRes);
    DocTestBase::TearDown();
  }
  CStyleObj* Add(DWORD dwCaps, int nCaption, const char* pszName = "") {
    CStyleObj* p = new CStyleObj(dwCaps, nCaption, pszName);
    m_pDoc->AddObject(p, FALSE, NULL);
    p->m_strName = pszName;  // the document names new objects
    return p;
  }
  static CString Field(CWxObj* p) { return p->m_pField != NULL ? p->m_pField->GetName() : CString("<none>"); }

  CColumnsDoc* m_pDoc = NULL;
  CColumnsMerge* m_pLink = NULL;
  CTestKinds m_kinds;
  CObjectKindServices* m_pOldKinds = NULL;
  HINSTANCE m_hOldRes = NULL;
};

TEST_F(DocAutoBind, StepsInOrder) {
  CStyleObj* byCaption = Add(kTextCaps, 0);      // caption "City"
  CStyleObj* combined = Add(kTextCaps, 1);       // "[Name] [City]"
  CStyleObj* byName = Add(kTextCaps, 2, "Zip");  // caption unknown, name a column
  byName->m_dwCaps = 0x4006E | 0x40AFF;
  CStyleObj* byBracketName = Add(kTextCaps, -1, "[Title]");
  CStyleObj* byNameExpr = Add(kTextCaps, -1, "[Zip]-[City] ");
  byNameExpr->m_dwCaps = kTextCaps;
  CStyleObj* wrongType = Add(kPictureCaps, 0);  // a picture cannot show "City"
  CStyleObj* locked = Add(kTextCaps, 0);
  locked->m_dwFlags = WXOBJ_LOCKED;
  CStyleObj* notStyled = Add(kTextCaps, 0);
  notStyled->m_bFromStyle = 0;
  CTestTable* pTable = new CTestTable;
  CStyleObj* inCell = new CStyleObj(kTextCaps, 0);
  inCell->m_pDocument = m_pDoc;  // cells reach the label's captions through it
  pTable->m_cells.AddTail(inCell);
  m_pDoc->AddObject(pTable, FALSE, NULL);

  m_pDoc->AutoBindFields();

  EXPECT_STREQ("City", Field(byCaption));
  EXPECT_EQ(DBFIELD_COLUMN, byCaption->m_pField->m_nKind);
  EXPECT_EQ(202, byCaption->m_pField->m_nType);
  EXPECT_STREQ("[Name] [City]", Field(combined));
  EXPECT_EQ(DBFIELD_COMBINED, combined->m_pField->m_nKind);
  EXPECT_EQ(203, combined->m_pField->m_nType);
  EXPECT_STREQ("Zip", Field(byName));
  EXPECT_STREQ("Title", Field(byBracketName));
  // "[Zip]" is a column reference; the object's name is not a column, so
  // it is a combined expression (trimmed).
  EXPECT_STREQ("[Zip]-[City]", Field(byNameExpr));
  EXPECT_STREQ("<none>", Field(wrongType));
  EXPECT_STREQ("<none>", Field(locked));
  EXPECT_STREQ("<none>", Field(notStyled));
  EXPECT_STREQ("City", Field(inCell));

  // Every binding points at the link's own item; combined ones are linked
  // to the join set's columns of their expressions.
  for (CWxObj* p : {(CWxObj*)byCaption, (CWxObj*)combined, (CWxObj*)inCell})
    EXPECT_TRUE(m_pLink->m_fieldItems.Find(p->m_pField) != NULL);
  EXPECT_EQ(byCaption->m_pField, inCell->m_pField);
  ASSERT_TRUE(combined->m_pField->m_pLink != NULL);
  EXPECT_STREQ("[Name] [City]", combined->m_pField->m_pLink->m_strName);
  CDBJointItem* pJoin = m_pLink->m_joint.FindJointItem("C:\\data\\people.mdb", "People");
  ASSERT_TRUE(pJoin != NULL);
  EXPECT_EQ(7, pJoin->m_columns.GetCount());  // five columns and two expressions
}

TEST_F(DocAutoBind, InsertionPointNeedsAddinRecords) {
  // The fourth standard caption is "Department" (the list starts with the
  // add-in's received time); kind 10 marks the insertion point object.
  m_pLink->m_columns.push_back({"Department", 202});
  for (int nState : {0, 1}) {
    SCOPED_TRACE(nState);
    m_pLink->m_nState = nState;
    CStyleObj* p = Add(kTextCaps, 2);
    p->m_nKind = 10;
    CDBFieldItem old;
    old.m_strName = "Old";
    p->m_pField = m_pLink->FindOrAddFieldItem(&old);
    m_pDoc->AutoBindFields();
    EXPECT_STREQ(nState ? "Department" : "<none>", Field(p));
  }
}

}  // namespace
