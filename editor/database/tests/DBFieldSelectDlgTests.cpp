// The choice of fields and object kind over a real text table: the kinds'
// field types filter the list, the selection follows the names across a
// kind change, OK trims the field set and keeps the caption flag for the
// next run, and the label document makes bound objects from the choice.
// The modal dialog is driven through the framework's modal-dialog hook.
#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <string>
#include <vector>

#include "editor/database/DBAccess.h"
#include "editor/database/DBDoc.h"
#include "editor/database/DBFieldSelectDlg.h"
#include "editor/database/DBFieldSet.h"
#include "editor/database/DBMerge.h"
#include "editor/database/tests/DBTestSupport.h"
#include "editor/document/DocExport.h"
#include "editor/document/WeDoc.h"
#include "editor/text/TextObj.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "platform/wxres42/resource.h"

namespace {

// Id and Qty are read as numbers, Name and Note as text.
const char kPeople[] =
    "Id,Name,Qty,Note\r\n"
    "1,Ann,5,first\r\n"
    "2,Bob,7,second\r\n";

// A sample that shows numbers only.
class CNumberSample : public CWxObj {
 public:
  int QueryInfo(int nCode, LPARAM lParam, void* pOut) override {
    return nCode == 14 ? 0x4006E : CWxObj::QueryInfo(nCode, lParam, pOut);
  }
  void GetTypeName(CString& strName) override { strName = "Numbers"; }
};

// A sample that names no field types of its own: it takes a text's.
class CPlainSample : public CWxObj {
 public:
  int QueryInfo(int nCode, LPARAM lParam, void* pOut) override {
    return nCode == 14 ? 0 : CWxObj::QueryInfo(nCode, lParam, pOut);
  }
  void GetTypeName(CString& strName) override { strName = "Plain"; }
};

// What the hook does with the dialog once it is up; then it posts the
// button to close it with.
struct DialogScript {
  std::function<void(CDBFieldSelectDlg*)> act;
  UINT nClose = IDCANCEL;
  bool bRan = false;
};

void RunScript(CWnd* pWnd, void* pCtx) {
  DialogScript* p = (DialogScript*)pCtx;
  p->bRan = true;
  if (p->act) p->act((CDBFieldSelectDlg*)pWnd);
  pWnd->PostMessage(WM_COMMAND, MAKEWPARAM(p->nClose, BN_CLICKED), (LPARAM)::GetDlgItem(pWnd->m_hWnd, p->nClose));
}

// Runs fn with the modal hook set to the script.
template <class F>
auto WithScript(DialogScript& script, F fn) -> decltype(fn()) {
  struct Restore {
    AFX_MODALHOOK pPrev;
    ~Restore() { AfxSetModalDialogHook(pPrev, NULL); }
  } restore{AfxSetModalDialogHook(RunScript, &script)};
  return fn();
}

HWND Item(CWnd* pDlg, int nId) { return ::GetDlgItem(pDlg->m_hWnd, nId); }

void ChooseKind(CWnd* pDlg, int nIndex) {
  HWND hCombo = Item(pDlg, IDC_DB_FIELD_KIND);
  ::SendMessage(hCombo, CB_SETCURSEL, nIndex, 0);
  ::SendMessage(pDlg->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_DB_FIELD_KIND, CBN_SELCHANGE), (LPARAM)hCombo);
}

void SelectField(CWnd* pDlg, const char* pszName, BOOL bSelect) {
  HWND hList = Item(pDlg, IDC_DB_FIELD_LIST);
  LRESULT i = ::SendMessage(hList, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)pszName);
  ASSERT_NE(LB_ERR, i) << pszName;
  ::SendMessage(hList, LB_SETSEL, bSelect, i);
  ::SendMessage(pDlg->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_DB_FIELD_LIST, LBN_SELCHANGE), (LPARAM)hList);
}

// The list's entries, "*" before the selected ones.
std::string ListState(CWnd* pDlg) {
  HWND hList = Item(pDlg, IDC_DB_FIELD_LIST);
  std::string out;
  int n = (int)::SendMessage(hList, LB_GETCOUNT, 0, 0);
  for (int i = 0; i < n; ++i) {
    char text[256] = {};
    ::SendMessage(hList, LB_GETTEXT, i, (LPARAM)text);
    out += std::string(i ? "," : "") + (::SendMessage(hList, LB_GETSEL, i, 0) > 0 ? "*" : "") + text;
  }
  return out;
}

bool OkEnabled(CWnd* pDlg) { return ::IsWindowEnabled(Item(pDlg, IDOK)) != FALSE; }

std::string SetNames(CDBFieldSet& set) {
  std::string out;
  for (int i = 0; i < set.GetItemCount(); ++i)
    out += std::string(i ? "," : "") + (LPCSTR)set.GetItem(i)->GetDisplayName();
  return out;
}

class DBFieldSelectTest : public DBBoxTest {
 protected:
  void SetUp() override {
    DBBoxTest::SetUp();
    m_bOldCaptions = CDBFieldSelectDlg::s_bCaptions;
    std::string dir = DBTestOutDir("fieldsel_out");
    PutFile(dir + "people.csv", kPeople);
    CDBFieldSet bound;
    ASSERT_NO_FATAL_FAILURE(OpenCsvRecords(m_db, bound, dir + "people.csv", "people.csv"));
    m_pDoc = new CWeDoc;
    ASSERT_TRUE(m_pDoc->OnNewDocument());
    ASSERT_TRUE(m_pDoc->GetDatabaseLink()->BindFieldSet(bound));
    ASSERT_TRUE(m_set.InitFromMerge(m_pDoc->GetDatabaseLink()));
    m_pText = new CTextObj(CRect(0, 0, 100, 100));
    m_prototypes.AddTail(m_pText);
    m_prototypes.AddTail(&m_numbers);
    m_prototypes.AddTail(&m_plain);
  }
  void TearDown() override {
    m_set.RemoveAllItems();
    if (m_pText != NULL) m_pText->Delete();
    if (m_pDoc != NULL) m_pDoc->OnCloseDocument();
    m_db.m_pAccess->Close();
    CDBFieldSelectDlg::s_bCaptions = m_bOldCaptions;
    DBBoxTest::TearDown();
  }
  INT_PTR Run(CDBFieldSelectDlg& dlg, DialogScript& script, CWxDoc* pDoc = NULL) {
    dlg.m_pPrototypes = &m_prototypes;
    dlg.m_pFieldSet = &m_set;
    dlg.m_pLabelDoc = pDoc != NULL ? pDoc : m_pDoc;
    INT_PTR r = WithScript(script, [&] { return dlg.DoModal(); });
    EXPECT_TRUE(script.bRan) << "the dialog did not come up";
    return r;
  }
  CDBDoc m_db;
  CWeDoc* m_pDoc = NULL;
  CDBFieldSet m_set;
  CTextObj* m_pText = NULL;
  CNumberSample m_numbers;
  CPlainSample m_plain;
  CObList m_prototypes;
  BOOL m_bOldCaptions = FALSE;
};

}  // namespace

TEST_F(DBFieldSelectTest, KindsFilterTheFieldsAndTheSelectionFollowsTheNames) {
  DialogScript script;
  script.act = [&](CDBFieldSelectDlg* pDlg) {
    // One entry per sample; the text entry stands for no sample and is
    // chosen, its list dropped.
    ASSERT_EQ(3, pDlg->m_comboKind.GetCount());
    CString strText, strName;
    m_pText->GetTypeName(strText);
    pDlg->m_comboKind.GetLBText(0, strName);
    EXPECT_EQ(strText, strName);
    EXPECT_EQ(nullptr, pDlg->m_comboKind.GetItemDataPtr(0));
    EXPECT_EQ(&m_numbers, pDlg->m_comboKind.GetItemDataPtr(1));
    EXPECT_EQ(0, pDlg->m_comboKind.GetCurSel());
    EXPECT_TRUE(pDlg->m_comboKind.GetDroppedState());
    pDlg->m_comboKind.ShowDropDown(FALSE);

    EXPECT_EQ(0x40EFF, pDlg->m_nMask);
    EXPECT_EQ("Id,Name,Qty,Note", ListState(pDlg));
    EXPECT_FALSE(OkEnabled(pDlg));
    SelectField(pDlg, "Id", TRUE);
    SelectField(pDlg, "Name", TRUE);
    EXPECT_TRUE(OkEnabled(pDlg));

    // Numbers only: the text fields leave the list, Id stays selected.
    ChooseKind(pDlg, 1);
    EXPECT_EQ(&m_numbers, pDlg->m_pChosen);
    EXPECT_EQ(0x4006E, pDlg->m_nMask);
    EXPECT_EQ("*Id,Qty", ListState(pDlg));
    EXPECT_TRUE(OkEnabled(pDlg));
    SelectField(pDlg, "Id", FALSE);
    EXPECT_FALSE(OkEnabled(pDlg));
    SelectField(pDlg, "Qty", TRUE);

    // Back to text: every field again, the selection carried by name.
    ChooseKind(pDlg, 0);
    EXPECT_EQ(nullptr, pDlg->m_pChosen);
    EXPECT_EQ("Id,Name,*Qty,Note", ListState(pDlg));
    SelectField(pDlg, "Note", TRUE);

    // A sample without field types of its own takes the text's: the list
    // is not rebuilt, its entries keep their items.
    void* pFirst = pDlg->m_listFields.GetItemDataPtr(0);
    ChooseKind(pDlg, 2);
    EXPECT_EQ(&m_plain, pDlg->m_pChosen);
    EXPECT_EQ(0x40EFF, pDlg->m_nMask);
    EXPECT_EQ(pFirst, pDlg->m_listFields.GetItemDataPtr(0));
    EXPECT_EQ("Id,Name,*Qty,*Note", ListState(pDlg));
  };
  CDBFieldSelectDlg dlg;
  EXPECT_EQ(IDCANCEL, Run(dlg, script));
}

TEST_F(DBFieldSelectTest, OkKeepsTheSelectedFieldsAndTheCaptionFlagCarriesOver) {
  CDBFieldSelectDlg::s_bCaptions = FALSE;
  bool bChecked = true;
  DialogScript script;
  script.nClose = IDOK;
  script.act = [&](CDBFieldSelectDlg* pDlg) {
    bChecked = ::IsDlgButtonChecked(pDlg->m_hWnd, IDC_DB_FIELD_CAPTIONS) == BST_CHECKED;
    ::CheckDlgButton(pDlg->m_hWnd, IDC_DB_FIELD_CAPTIONS, BST_CHECKED);
    ChooseKind(pDlg, 1);
    SelectField(pDlg, "Qty", TRUE);
  };
  {
    CDBFieldSelectDlg dlg;
    ASSERT_EQ(IDOK, Run(dlg, script));
    EXPECT_FALSE(bChecked);
    EXPECT_EQ(&m_numbers, dlg.m_pChosen);
  }
  EXPECT_EQ("Qty", SetNames(m_set));
  EXPECT_TRUE(CDBFieldSelectDlg::s_bCaptions);

  // The next run starts checked; the text entry is no sample.
  script.act = [&](CDBFieldSelectDlg* pDlg) {
    bChecked = ::IsDlgButtonChecked(pDlg->m_hWnd, IDC_DB_FIELD_CAPTIONS) == BST_CHECKED;
    SelectField(pDlg, "Name", TRUE);
    SelectField(pDlg, "Note", TRUE);
  };
  {
    CDBFieldSelectDlg dlg;
    ASSERT_EQ(IDOK, Run(dlg, script));
    EXPECT_TRUE(bChecked);
    EXPECT_EQ(nullptr, dlg.m_pChosen);
  }
  EXPECT_EQ("Name,Note", SetNames(m_set));

  // A cancelled run keeps the flag as it was.
  script.nClose = IDCANCEL;
  script.act = [&](CDBFieldSelectDlg* pDlg) { ::CheckDlgButton(pDlg->m_hWnd, IDC_DB_FIELD_CAPTIONS, BST_UNCHECKED); };
  {
    CDBFieldSelectDlg dlg;
    EXPECT_EQ(IDCANCEL, Run(dlg, script));
  }
  EXPECT_TRUE(CDBFieldSelectDlg::s_bCaptions);
}

TEST_F(DBFieldSelectTest, AFieldSetThatCannotBeRebuiltLeavesTheListEmpty) {
  // A label without a linked table.
  CWeDoc* pUnlinked = new CWeDoc;
  ASSERT_TRUE(pUnlinked->OnNewDocument());
  DialogScript script;
  script.act = [&](CDBFieldSelectDlg* pDlg) {
    EXPECT_EQ(3, pDlg->m_comboKind.GetCount());
    EXPECT_EQ("", ListState(pDlg));
    EXPECT_EQ(0, pDlg->m_nMask);
    EXPECT_FALSE(OkEnabled(pDlg));
    ChooseKind(pDlg, 1);
    EXPECT_EQ("", ListState(pDlg));
    EXPECT_EQ(0, pDlg->m_nMask);
  };
  CDBFieldSelectDlg dlg;
  EXPECT_EQ(IDCANCEL, Run(dlg, script, pUnlinked));
  EXPECT_EQ(0, m_set.GetItemCount());
  pUnlinked->OnCloseDocument();
}

namespace {

// The label view as the field objects see it, with the real dialog making
// the choice.
class CDialogFieldServices : public CFieldObjectServices {
 public:
  CView* GetFirstLayoutView(CWxDoc*) override { return (CView*)this; }  // never used as a window
  void ClearSelection(CView*) override { selection.clear(); }
  void AddToSelection(CView*, CWxObj* pObj) override { selection.push_back(pObj); }
  void GetNewObjectRect(CView*, RECT* pRect) override { ::SetRect(pRect, 100, 200, 100, 200); }
  void ClientToLayout(CView*, POINT*) override {}
  BOOL ChooseFieldObject(CWxDoc* pDoc, CDBFieldSet* pSet, CWxObj* const* ppSamples, int nSamples,
                         FIELD_OBJECT_CHOICE& choice) override {
    return RunFieldSelectDialog(NULL, pDoc, pSet, ppSamples, nSamples, choice);
  }
  std::vector<CWxObj*> selection;
};

}  // namespace

TEST_F(DBFieldSelectTest, TheLabelMakesBoundObjectsForTheChosenFields) {
  CDBFieldSelectDlg::s_bCaptions = FALSE;
  // The choice names the chosen sample by its place among the samples.
  DialogScript script;
  script.nClose = IDOK;
  script.act = [&](CDBFieldSelectDlg* pDlg) {
    ChooseKind(pDlg, 1);
    SelectField(pDlg, "Qty", TRUE);
  };
  CWxObj* samples[] = {m_pText, &m_numbers};
  FIELD_OBJECT_CHOICE choice = {-1, TRUE};
  EXPECT_TRUE(WithScript(script, [&] { return RunFieldSelectDialog(NULL, m_pDoc, &m_set, samples, 2, choice); }));
  EXPECT_EQ(1, choice.nSample);
  EXPECT_FALSE(choice.bCaptions);
  ASSERT_TRUE(m_set.InitFromMerge(m_pDoc->GetDatabaseLink()));

  CDialogFieldServices services;
  CFieldObjectServices* pOld = SetFieldObjectServices(&services);
  script.bRan = false;
  script.act = [&](CDBFieldSelectDlg* pDlg) {
    ::CheckDlgButton(pDlg->m_hWnd, IDC_DB_FIELD_CAPTIONS, BST_CHECKED);
    SelectField(pDlg, "Name", TRUE);
    SelectField(pDlg, "Qty", TRUE);
  };
  WithScript(script, [&] { m_pDoc->ChooseFieldObjects(&m_set, NULL, NULL); });
  SetFieldObjectServices(pOld);
  ASSERT_TRUE(script.bRan);
  // (Without a printer in the prefix the new label's sheet reports that
  // with a message of its own; only the database question counts here.)
  EXPECT_EQ(m_boxes.ids.end(), std::find(m_boxes.ids.begin(), m_boxes.ids.end(), (UINT)IDS_DB_CONFIRM_CHANGE))
      << "the label asked to change its database";

  // A caption and a bound text object per chosen field.
  std::string got;
  CWxObjList* pList = m_pDoc->GetObjectList();
  for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = pList->GetNextObj(pos);
    EXPECT_TRUE(pObj->IsKindOf(RUNTIME_CLASS(CTextObj)));
    got += std::string(got.empty() ? "" : ",") +
           (pObj->m_pField != NULL ? "bound " + std::string((LPCSTR)pObj->m_pField->m_strName) : "caption");
  }
  EXPECT_EQ("caption,bound Name,caption,bound Qty", got);
  EXPECT_EQ(4u, services.selection.size());

  // Cancelled: nothing more is made.
  script.nClose = IDCANCEL;
  script.act = nullptr;
  SetFieldObjectServices(&services);
  ASSERT_TRUE(m_set.InitFromMerge(m_pDoc->GetDatabaseLink()));
  WithScript(script, [&] { m_pDoc->ChooseFieldObjects(&m_set, NULL, NULL); });
  SetFieldObjectServices(pOld);
  EXPECT_EQ(4, (int)m_pDoc->GetObjectList()->GetCount());
}
