// The object property sheet at work: which pages it shows, the page it
// reopens on, the position page's checks, and the data-link fields of the
// data-link page.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/database/DBAccess.h"
#include "editor/database/DBDoc.h"
#include "editor/database/DBFieldSet.h"
#include "editor/database/DBMergeEx.h"
#include "editor/database/tests/DBTestSupport.h"
#include "editor/document/DocModelSource.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/LinkFieldHelper.h"
#include "editor/objects/base/WxObj.h"
#include "editor/objects/base/WxObjProperty.h"
#include "editor/printing/PrinterList.h"
#include "editor/ui/AppSettings.h"
#include "editor/ui/tests/EdProfileFixture.h"

namespace {

// An object with chosen answers to the queries the pages ask.
class CQueryObj : public CWxObj {
 public:
  // Code 14 answers a bit mask of what the object accepts as a link. Tests narrow it: 0x402FF is
  // the default without bit 0x800, which drops the long-text fields, and 0 refuses links
  // altogether.
  int nQuery4 = 1, nQuery14 = 0x40AFF, nQuery22 = 0xC0, nQuery34 = 1;
  int QueryInfo(int nCode, LPARAM lParam, void* pOut) override {
    if (nCode == 4) return nQuery4;
    if (nCode == 34) return nQuery34;
    if (nCode == 14) return nQuery14;
    if (nCode == 22) return nQuery22;
    return CWxObj::QueryInfo(nCode, lParam, pOut);
  }
};

// A label document whose database link the test chooses.
class CLinkTestDoc : public CWxDoc {
 public:
  // Not owned. It points at a merge living in a test body, so the test clears it before that merge
  // goes out of scope.
  CDBMerge* m_pLink = nullptr;
  CDBMerge* GetDatabaseLink() override { return m_pLink; }
};

// The current-document provider is a plain function without a context argument, so the fixture's
// document has to reach it through a global.
CWxDoc* g_pCurrentDoc = nullptr;
CWxDoc* CurrentTestDoc() { return g_pCurrentDoc; }

// Places one queryable object, 2000 by 1000 units, on a fresh document and installs that document
// and a private settings block as the program's current ones. TearDown undoes this in an order
// that leaves no global pointing at something already deleted.
class ObjSheet : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    m_bOldUserCtrl = AfxOleGetUserCtrl();
    AfxOleSetUserCtrl(TRUE);  // releasing a document must not end the loop
    GetPrinterList()->RemoveAll();
    m_settings.ExtraProperty = 1;
    m_pOldSettings = GetAppSettings();
    SetAppSettings(&m_settings);
    m_pDoc = new CLinkTestDoc;
    g_pCurrentDoc = m_pDoc;
    SetCurrentDocProvider(CurrentTestDoc);
    // With ink and paper on, the colour page is withheld, so tests expecting CColorDlg need this
    // at 0.
    m_pDoc->GetCurrentSheet()->m_bInkPaper = 0;
    m_obj.m_pDocument = m_pDoc;
    m_obj.m_rect = CRect(0, 0, 2000, 1000);
    // The remembered page is static and survives from one test to the next; left filled, it would
    // change the page on which the first sheet of a test opens.
    CWxObjProperty::LastPageClass().Empty();
  }
  void TearDown() override {
    // The object is a fixture member and is destroyed after TearDown, so it must let go of the
    // document before the document is deleted.
    m_obj.m_pDocument = nullptr;
    SetCurrentDocProvider(NULL);
    g_pCurrentDoc = nullptr;
    m_pDoc->m_pLink = nullptr;
    delete m_pDoc;
    SetAppSettings(m_pOldSettings);
    AfxOleSetUserCtrl(m_bOldUserCtrl);
    EdProfileTest::TearDown();
  }
  CAppSettings m_settings;
  CAppSettings* m_pOldSettings = nullptr;
  CLinkTestDoc* m_pDoc = nullptr;
  CQueryObj m_obj;
  BOOL m_bOldUserCtrl = FALSE;
};

// Runs a function while the sheet is up, then presses a button.
struct SheetRun {
  // Class names in tab order, filled in by DriveSheet while the sheet is up. Use a new SheetRun
  // for each sheet, since names are appended and never cleared.
  std::vector<std::string> pageClasses;
  int nActive = -1;
  std::function<void(CPropertySheet*)> fn;
  // Cancel is the default, so a run that only looks at the pages does not confirm any edit.
  int nButton = PSBTN_CANCEL;
};

// Called by the modal hook with the window that has just come up. Windows other than property
// sheets are left alone, and every path for a sheet ends by closing it, because the modal call in
// the test returns only then.
void DriveSheet(CWnd* pWnd, void* pContext) {
  SheetRun* r = (SheetRun*)pContext;
  if (!pWnd->IsKindOf(RUNTIME_CLASS(CPropertySheet))) return;
  CPropertySheet* pSheet = (CPropertySheet*)pWnd;
  // Read before fn runs, so this is the page the sheet opened on even when fn switches to another
  // one.
  r->nActive = pSheet->GetActiveIndex();
  for (int i = 0; i < pSheet->GetPageCount(); ++i)
    r->pageClasses.push_back(pSheet->GetPage(i)->GetRuntimeClass()->m_lpszClassName);
  if (r->fn) r->fn(pSheet);
  if (r->nButton == PSBTN_OK) {
    // As a click on the OK button: the command reaches the sheet.
    HWND hOk = ::GetDlgItem(pSheet->m_hWnd, IDOK);
    pSheet->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)hOk);
    // The command may already have closed or destroyed the sheet, so the handle is tested first
    // and the button is pressed only if the sheet is still showing.
    if (::IsWindow(pSheet->m_hWnd) && ::IsWindowVisible(pSheet->m_hWnd)) pSheet->PressButton(PSBTN_OK);
    return;
  }
  pSheet->PressButton(r->nButton);
}

// EditObject blocks until DriveSheet has closed the sheet, so the results in run are complete on
// return. The hook keeps a pointer to run and must therefore be removed before the caller's
// SheetRun goes away.
INT_PTR RunSheet(CWxObjProperty& sheet, CWxObj* pObj, DWORD dwMask, SheetRun& run) {
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(DriveSheet, &run);
  INT_PTR n = sheet.EditObject(pObj, dwMask);
  AfxSetModalDialogHook(pPrev, NULL);
  return n;
}

using Classes = std::vector<std::string>;

TEST_F(ObjSheet, PagesFollowTheMaskTheSheetAndThePlacement) {
  {
    CWxObjProperty sheet((LPCTSTR) "Object");
    SheetRun run;
    // No bit of the mask asks for the position page: mask 4 alone also yields it in the run with
    // the database off. It comes from the object being placed.
    RunSheet(sheet, &m_obj, 2 | 4, run);
    // Mask 4 brings the data-link page for a placed object.
    EXPECT_EQ((Classes{"CColorDlg", "CPosDlg", "CWxObjExDlg"}), run.pageClasses);
  }
  {
    m_pDoc->GetCurrentSheet()->m_bInkPaper = 1;  // ink and paper: never colours
    CWxObjProperty sheet((LPCTSTR) "Object");
    SheetRun run;
    RunSheet(sheet, &m_obj, 1 | 2 | 4, run);
    EXPECT_EQ((Classes{"CDrawDlg", "CPosDlg", "CWxObjExDlg"}), run.pageClasses);
    EXPECT_TRUE(CWxObjProperty::s_bInkPaperTextures);
    m_pDoc->GetCurrentSheet()->m_bInkPaper = 0;
  }
  {
    m_settings.ExtraProperty = 0;  // the database feature off
    CWxObjProperty sheet((LPCTSTR) "Object");
    SheetRun run;
    RunSheet(sheet, &m_obj, 4, run);
    EXPECT_EQ((Classes{"CPosDlg"}), run.pageClasses);
    // Switched on again before the next block, which also passes mask 4: the data-link page
    // missing there must be due to the object not being placed, not to this setting.
    m_settings.ExtraProperty = 1;
  }
  {
    CQueryObj loose;  // not placed: no position or data-link page
    CWxObjProperty sheet((LPCTSTR) "Object");
    SheetRun run;
    RunSheet(sheet, &loose, 1 | 4 | 8, run);
    EXPECT_EQ((Classes{"CDrawDlg"}), run.pageClasses);
  }
}

TEST_F(ObjSheet, ReopensOnThePageUsedLastOnlyForPlacedObjects) {
  {
    CWxObjProperty sheet((LPCTSTR) "Object");
    SheetRun run;
    // With mask 1 | 4 the drawing page is index 0 and the position page index 1. Closing with OK
    // on index 1 is what stores "CPosDlg".
    run.fn = [](CPropertySheet* p) { p->SetActivePage(1); };
    run.nButton = PSBTN_OK;
    EXPECT_EQ(IDOK, RunSheet(sheet, &m_obj, 1 | 4, run));
    EXPECT_EQ(0, run.nActive);
  }
  EXPECT_STREQ("CPosDlg", CWxObjProperty::LastPageClass());
  {
    // A new sheet object, so the page can only be found again through the static class name and
    // not through state kept in the first sheet.
    CWxObjProperty sheet((LPCTSTR) "Object");
    SheetRun run;
    RunSheet(sheet, &m_obj, 1 | 4, run);
    EXPECT_EQ(1, run.nActive);  // the position page again
  }
  {
    CQueryObj loose;
    CWxObjProperty sheet((LPCTSTR) "Object");
    sheet.AddPage(&sheet.m_posPage);  // a page of the object's own
    SheetRun run;
    RunSheet(sheet, &loose, 1, run);
    EXPECT_EQ(0, run.nActive);
    // Running the sheet for an unplaced object also empties the remembered name, even though this
    // sheet holds a page of class CPosDlg.
    EXPECT_STREQ("", CWxObjProperty::LastPageClass());
  }
}

TEST_F(ObjSheet, ChangedGroupsAfterOk) {
  CWxObjProperty sheet((LPCTSTR) "Object");
  SheetRun run;
  run.nButton = PSBTN_OK;
  EXPECT_EQ(IDOK, RunSheet(sheet, &m_obj, 1 | 2, run));
  // 0x53 | 0x08 is 0x5B. Nothing was edited in this run, so the groups reported follow from the
  // mask and the OK button, not from actual changes.
  EXPECT_EQ(0x53u | 8u, sheet.m_dwChangedGroups);
}

// A colour chosen in a colour button reaches the object after OK; the
// colours of an untouched page are not written back.
TEST_F(ObjSheet, ColourPageWritesBackChosenColours) {
  // Pen and brush start from different colours, neither equal to the one chosen later, so a
  // missing write to the pen and a stray write to the brush both show.
  m_obj.m_logpen.lopnColor = RGB(0, 0, 0);
  m_obj.m_logbrush.lbColor = RGB(9, 9, 9);
  {
    CWxObjProperty sheet((LPCTSTR) "Object");
    SheetRun run;
    run.nButton = PSBTN_OK;
    ASSERT_EQ(IDOK, RunSheet(sheet, &m_obj, 2, run));
    EXPECT_EQ(0, sheet.m_colorPage.m_bChanged);
  }
  CWxObjProperty sheet((LPCTSTR) "Object");
  CColorDlg& page = sheet.m_colorPage;
  SheetRun run;
  run.fn = [&](CPropertySheet*) {
    // The colour is selected first and the change notification sent by hand afterwards, so the
    // page's handler already finds the new colour in the button.
    page.m_penButton.SetCurSel(page.m_penButton.AddColor(RGB(1, 2, 3)));
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_WX_PEN_COLOR, COLORBTN_CHANGED), (LPARAM)page.m_penButton.m_hWnd);
  };
  run.nButton = PSBTN_OK;
  ASSERT_EQ(IDOK, RunSheet(sheet, &m_obj, 2, run));
  EXPECT_EQ(1, page.m_bChanged);
  EXPECT_EQ(RGB(1, 2, 3), m_obj.m_logpen.lopnColor);
  // m_bChanged is one flag for the whole page, yet a changed pen must leave the brush colour as it
  // was.
  EXPECT_EQ(RGB(9, 9, 9), m_obj.m_logbrush.lbColor);
}

TEST_F(ObjSheet, PositionPageKeepsProportionsClampsAndComposesAnchors) {
  int nOldUnit = g_nLengthUnit;
  g_nLengthUnit = 1;  // inches
  m_obj.m_nAnchor = 9;
  CWxObjProperty sheet((LPCTSTR) "Object");
  // The page is added and filled by hand and the sheet run with DoModal rather than EditObject, so
  // the position page is the only one, at index 0.
  sheet.AddPage(&sheet.m_posPage);
  ASSERT_TRUE(m_obj.ExchangePositionPage(&sheet.m_posPage, FALSE));
  CPosDlg& page = sheet.m_posPage;
  // Copied out while the dialog is up, because the controls are gone once DoModal returns. The -1
  // defaults would show that the hook never ran.
  struct Seen {
    RECT keep = {}, free = {};
    int nCol = -1, nRow = -1;
    RECT rcLimit = {};
  } seen;
  SheetRun run;
  run.fn = [&](CPropertySheet* p) {
    p->SetActivePage(0);
    HWND h = page.m_hWnd;
    seen.nCol = (int)::SendDlgItemMessage(h, IDC_POS_ANCHOR_HORZ, CB_GETCURSEL, 0, 0);
    seen.nRow = (int)::SendDlgItemMessage(h, IDC_POS_ANCHOR_VERT, CB_GETCURSEL, 0, 0);
    ::CheckDlgButton(h, IDC_POS_KEEP_ASPECT, BST_CHECKED);
    // The rectangle is 2000 by 1000, so with proportions kept a width of 1000 gives a height of
    // 1000 * 1000 / 2000 = 500. Unticked, the height stays 1000.
    page.ApplyValue(IDC_POS_WIDTH, 1000, TRUE);
    seen.keep = page.m_rect;
    // The first edit left 1000 by 500; the second must start from the same rectangle for the two
    // results to be comparable.
    page.m_rect = CRect(0, 0, 2000, 1000);
    ::CheckDlgButton(h, IDC_POS_KEEP_ASPECT, BST_UNCHECKED);
    page.ApplyValue(IDC_POS_WIDTH, 1000, TRUE);
    seen.free = page.m_rect;
    // Typed positions beyond the limit (2000 inches) are clamped.
    ::SetDlgItemTextA(h, IDC_POS_LEFT, "2000");
    page.ApplyEditText(IDC_POS_LEFT);
    ::SetDlgItemTextA(h, IDC_POS_TOP, "-2000");
    page.ApplyEditText(IDC_POS_TOP);
    seen.rcLimit = page.m_rect;
    // Right, middle.
    ::SendDlgItemMessage(h, IDC_POS_ANCHOR_HORZ, CB_SETCURSEL, 2, 0);
    ::SendDlgItemMessage(h, IDC_POS_ANCHOR_VERT, CB_SETCURSEL, 1, 0);
  };
  run.nButton = PSBTN_OK;
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(DriveSheet, &run);
  INT_PTR n = sheet.DoModal();
  AfxSetModalDialogHook(pPrev, NULL);
  // Restored before the assertion below, which leaves the test on failure and would otherwise
  // carry inches over into later tests.
  g_nLengthUnit = nOldUnit;
  ASSERT_EQ(IDOK, n);
  EXPECT_EQ(1, seen.nCol);  // code 9 shows centre, middle
  EXPECT_EQ(1, seen.nRow);
  EXPECT_EQ(CRect(0, 0, 1000, 500), CRect(seen.keep));
  EXPECT_EQ(CRect(0, 0, 1000, 1000), CRect(seen.free));
  // At 720 units to the inch, 2000 inches would be 1440000, so the value seen is the clamp, equal
  // in size on both sides of zero.
  EXPECT_EQ(850393, seen.rcLimit.left);
  EXPECT_EQ(-850393, seen.rcLimit.top);
  // Column 2, row 1 is code 5. CB_SETCURSEL sends no selection notification, so the page has to
  // read the combo boxes itself when OK is pressed.
  EXPECT_EQ(5, page.m_nAnchor);
  EXPECT_EQ(0x5u, page.m_dwChanged & 0x5);  // rectangle and anchor
  // The anchor codes of every cell, and 0 outside.
  EXPECT_EQ(1, CPosDlg::ComposeAnchor(0, 0));
  EXPECT_EQ(9, CPosDlg::ComposeAnchor(1, 1));
  EXPECT_EQ(8, CPosDlg::ComposeAnchor(2, 2));
  EXPECT_EQ(0, CPosDlg::ComposeAnchor(3, 0));
  EXPECT_EQ(0, CPosDlg::ComposeAnchor(0, -1));
}

// ---------------------------------------------------------------------------
// Data-link fields

struct Entry {
  std::string text;
  DWORD dwData;
  bool operator==(const Entry& o) const { return text == o.text && dwData == o.dwData; }
};
// Lets a failed comparison print the text and the link word in hexadecimal, where group, kind and
// index can be read off directly.
std::ostream& operator<<(std::ostream& os, const Entry& e) { return os << e.text << "/" << std::hex << e.dwData; }

// Adds a real combo box, filled by the link helper for the fixture's object, so lists are compared
// as text plus item data, the form in which the data-link page uses them.
class LinkFields : public ObjSheet {
 protected:
  void SetUp() override {
    ObjSheet::SetUp();
    ASSERT_TRUE(m_parent.CreateEx(0, "STATIC", "", WS_POPUP, CRect(0, 0, 300, 200), NULL, 0));
    // Created without CBS_SORT, so the rows stay in the order in which the helper adds them and
    // the tests can check that order.
    ASSERT_TRUE(m_combo.Create(WS_CHILD | CBS_DROPDOWNLIST | WS_VSCROLL, CRect(0, 0, 200, 300), &m_parent, 100));
    m_helper.SetObject(&m_obj);
  }
  void TearDown() override {
    m_parent.DestroyWindow();
    ObjSheet::TearDown();
  }
  std::vector<Entry> Entries(int nGroup) {
    m_combo.ResetContent();
    m_helper.FillEntries(&m_combo, nGroup);
    std::vector<Entry> v;
    for (int i = 0; i < m_combo.GetCount(); ++i) {
      CString s;
      m_combo.GetLBText(i, s);
      v.push_back({(LPCSTR)s, (DWORD)m_combo.GetItemData(i)});
    }
    return v;
  }
  // Keeps list order. The "(None)" row has the word 0 and thus kind 0, so filtering for user
  // entries or fields drops it.
  static std::vector<Entry> Only(const std::vector<Entry>& v, DWORD dwKind) {
    std::vector<Entry> r;
    for (const Entry& e : v)
      if (GetLinkKind(e.dwData) == dwKind) r.push_back(e);
    return r;
  }
  CWnd m_parent;
  CComboBox m_combo;
  CLinkFieldHelper m_helper;
};

TEST_F(LinkFields, WordPartsPackAndUnpack) {
  // The group sits in the top byte, the kind in the byte below and the index at the bottom: 2 <<
  // 24 | 3 << 16 | 7 is 0x02030007. Each setter replaces its own part only.
  DWORD w = SetLinkIndex(SetLinkKind(SetLinkGroup(0, 2), 3), 7);
  EXPECT_EQ(0x02030007u, w);
  EXPECT_EQ(2u, GetLinkGroup(w));
  EXPECT_EQ(3u, GetLinkKind(w));
  EXPECT_EQ(7u, GetLinkIndex(w));
  EXPECT_EQ(0xFF030007u, SetLinkGroup(w, 0xFF));
  EXPECT_EQ(0x02010007u, SetLinkKind(w, 1));
}

TEST_F(LinkFields, UserEntriesKeepTheirPositions) {
  for (const char* s : {"A", "", "B"}) m_pDoc->GetLinkCaptions().AddTail(s);
  std::vector<Entry> users = Only(Entries(0), LINK_KIND_USER);
  // The index is the position in the caption list, not the row. The empty caption is not shown but
  // still counts, so B has index 2.
  EXPECT_EQ((std::vector<Entry>{{"A", 0x10000}, {"B", 0x10002}}), users);
  EXPECT_EQ("(None)", Entries(2)[0].text);
  EXPECT_EQ(0u, Entries(2)[0].dwData);
  // Removing B leaves A alone in the list.
  m_helper.RemoveUserEntry(0x10002);
  EXPECT_EQ((std::vector<Entry>{{"A", 0x10000}}), Only(Entries(0), LINK_KIND_USER));
  // A composed text for a field entry is a new user entry; for a user entry
  // it replaces that entry.
  m_helper.SetUserEntry("C", 0x30001);
  m_helper.SetUserEntry("A2", 0x10000);
  // Removing B also dropped the empty caption before it, leaving A alone, so C was appended at
  // index 1. The field word 0x30001 passed with it did not choose that place.
  EXPECT_EQ((std::vector<Entry>{{"A2", 0x10000}, {"C", 0x10001}}), Only(Entries(0), LINK_KIND_USER));
  // Only indexes 0 and 1 exist now; a user word beyond the list is refused instead of extending
  // it.
  EXPECT_THROW(m_helper.SetUserEntry("X", 0x10009), CInvalidArgException*);
  // An object accepting no links lists no user or string entries.
  m_obj.nQuery14 = 0;
  EXPECT_TRUE(Only(Entries(0), LINK_KIND_USER).empty());
  EXPECT_TRUE(Only(Entries(1), LINK_KIND_STRING).empty());
}

TEST_F(LinkFields, RemovingAnEntryKeepsTheLinksOfTheOthers) {
  for (const char* s : {"A", "B", "C"}) m_pDoc->GetLinkCaptions().AddTail(s);
  m_helper.RemoveUserEntry(0x10001);
  // The middle caption is blanked, not taken out. C therefore keeps 0x10002, and objects already
  // linked to that word still mean C.
  EXPECT_EQ((std::vector<Entry>{{"A", 0x10000}, {"C", 0x10002}}), Only(Entries(0), LINK_KIND_USER));
  m_helper.RemoveUserEntry(0x10002);  // trailing empty entries go
  // After C goes, the list is A and two empty captions. Both are trimmed, since no later entry
  // depends on their positions.
  EXPECT_EQ(1, (int)m_pDoc->GetLinkCaptions().GetCount());
}

TEST_F(LinkFields, SystemFieldsFollowTheTypesTheObjectAccepts) {
  std::vector<Entry> all = Only(Entries(0), LINK_KIND_FIELD);
  ASSERT_EQ(10u, all.size());  // a text object sees every system field
  EXPECT_EQ((Entry{"Received", 0x30000}), all[0]);
  EXPECT_EQ((Entry{"E-mail", 0x30009}), all[9]);
  m_obj.nQuery14 = 0x402FF;  // dates and short texts, no long text
  std::vector<Entry> dates = Only(Entries(0), LINK_KIND_FIELD);
  EXPECT_EQ((std::vector<Entry>{{"Received", 0x30000}}), dates);
  // Address fields come in their display order; group 3 has no user entries.
  m_obj.nQuery14 = 0x40AFF;
  std::vector<Entry> address = Only(Entries(1), LINK_KIND_FIELD);
  ASSERT_GE(address.size(), 3u);
  // Here the row and the index differ: row 0 carries index 1 and row 2 carries index 0. Code must
  // take the link word from the item data, never from the row number.
  EXPECT_EQ((Entry{"Name", 0x30001}), address[0]);
  EXPECT_EQ((Entry{"Title", 0x30000}), address[2]);
  // Added first so that the missing user entries in group 3 are a property of the group and not of
  // an empty caption list.
  m_pDoc->GetLinkCaptions().AddTail("A");
  std::vector<Entry> group3 = Entries(3);
  EXPECT_EQ((Entry{"(None)", 0}), group3[0]);
  EXPECT_TRUE(Only(group3, LINK_KIND_USER).empty());
  EXPECT_EQ((Entry{"Insertion Point", 0x30000}), group3[1]);
  EXPECT_TRUE(Entries(4).empty());
}

TEST_F(LinkFields, DatabaseFieldsOnlyWithoutAMergeInProgress) {
  std::string dir = DBTestOutDir("linkfields");
  ::CreateDirectoryA(dir.c_str(), NULL);
  // The header line supplies the field names, so Name and City become fields 0 and 1, words
  // 0x30000 and 0x30001.
  PutFile(dir + "people.csv", "Name,City\r\nAnn,Rome\r\nBob,Oslo\r\n");
  CDBDoc db;
  ASSERT_TRUE(db.m_pAccess->OpenSource((dir + "people.csv").c_str(), "people.csv", "csv", TRUE, TRUE));
  ASSERT_TRUE(db.m_pAccess->OpenTable(L"people#csv", "", 0, "", 0, "", 0, 0, ""));
  db.m_strPath = (dir + "people.csv").c_str();
  db.m_strTable = L"people#csv";
  CDBMergeEx merge;
  CDBFieldSet set;
  set.m_strDatabasePath = db.m_strPath;
  set.m_strTable = "people#csv";
  set.m_pDBDoc = &db;
  ASSERT_TRUE(merge.BindFieldSet(set));
  ASSERT_TRUE(merge.HasRecords());
  m_pDoc->m_pLink = &merge;
  m_pDoc->GetLinkCaptions().AddTail("A");
  EXPECT_EQ((std::vector<Entry>{{"(None)", 0}, {"A", 0x10000}, {"Name", 0x30000}, {"City", 0x30001}}), Entries(2));
  merge.SetMergeState(1);
  // Merge state 1 hides the database fields although the link and its records are still there;
  // "(None)" and the user entries remain.
  EXPECT_EQ((std::vector<Entry>{{"(None)", 0}, {"A", 0x10000}}), Entries(2));
  merge.SetMergeState(0);
  // The fixture's document outlives this test body, so the link must be cut before the local merge
  // is destroyed.
  m_pDoc->m_pLink = nullptr;
  merge.SetDBDoc(NULL);
}

TEST_F(LinkFields, GroupsAndTheAddressBook) {
  m_helper.FillGroups(&m_combo);
  ASSERT_EQ(4, m_combo.GetCount());
  // The item data is the group number. Callers look groups up by it because a row number shifts
  // when a group is left out of the list.
  for (int i = 0; i < 4; ++i) EXPECT_EQ((DWORD_PTR)i, m_combo.GetItemData(i));
  const std::string key = "SOFTWARE\\Dorvane Industries, Ltd.\\Wexly Address Book\\1.0\\Settings";
  ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, key.c_str());
  // The answer is cached, so it is forgotten after each change to the registry key; in the other
  // order, a query in between could cache the old state again.
  ForgetAddressBookAnswer();
  EXPECT_FALSE(IsAddressBookInstalled());
  char szTemp[MAX_PATH];
  ::GetTempPathA(MAX_PATH, szTemp);
  PutString(HKEY_LOCAL_MACHINE, key, "ApplicationPath", szTemp);
  EXPECT_FALSE(IsAddressBookInstalled());  // remembered until the program ends
  ForgetAddressBookAnswer();
  EXPECT_TRUE(IsAddressBookInstalled());
  ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, key.c_str());
  ForgetAddressBookAnswer();
}

// The data-link page: without the address book its group is left out; the
// word is composed of the chosen group and entry; delete is offered for
// user entries.
TEST_F(ObjSheet, DataLinkPageComposesTheWord) {
  ForgetAddressBookAnswer();
  m_pDoc->GetLinkCaptions().AddTail("A");
  m_obj.m_dwLink = 0x00010000;  // group 0, user entry 0
  m_obj.m_dwFlags = 0;          // a fill-in field
  CWxObjProperty sheet((LPCTSTR) "Object");
  struct {
    int nGroups = 0;
    int nEntrySel = -1;
    BOOL bDelete = FALSE;
    BOOL bLinkEnabled = FALSE;
  } seen;
  SheetRun run;
  CWxObjExDlg& page = sheet.m_exPage;
  run.fn = [&](CPropertySheet* p) {
    // The data-link page comes last in the sheet, after the position page, so the last index finds
    // it whatever precedes it.
    p->SetActivePage(p->GetPageCount() - 1);
    seen.nGroups = page.m_groupCombo.GetCount();
    seen.nEntrySel = page.m_entryCombo.GetCurSel();
    seen.bDelete = ::IsWindowEnabled(::GetDlgItem(page.m_hWnd, IDC_OBJEX_DELETE));
    seen.bLinkEnabled = ::IsWindowEnabled(::GetDlgItem(page.m_hWnd, IDC_OBJEX_LINK_ON));
    // Group "Database" (item data 2): none and the user entry.
    page.SelectGroup(CWxObjExDlg::FindItemByData(page.m_groupCombo, 2));
    // Row 0 is "(None)" and row 1 the user entry A. The document has no database link, so no field
    // rows follow.
    page.SelectEntry(1);
  };
  run.nButton = PSBTN_OK;
  ASSERT_EQ(IDOK, RunSheet(sheet, &m_obj, 4, run));
  EXPECT_EQ(3, seen.nGroups);  // no address book here
  EXPECT_EQ(1, seen.nEntrySel);
  EXPECT_TRUE(seen.bDelete);
  EXPECT_TRUE(seen.bLinkEnabled);
  // Only the group byte differs from the starting word: 2 << 24 | 1 << 16 | 0 is 0x02010000.
  EXPECT_EQ(0x02010000u, m_obj.m_dwLink);
  // The page may set the low three flag bits, but all higher bits must stay clear as they were.
  EXPECT_EQ(0u, m_obj.m_dwFlags & ~0x7u);
}

}  // namespace
