// What the label document tells the main window's docks, the printer's copy
// count, font refreshes, printer changes seen by the template, the
// background command, and searches that descend into table cells.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "editor/database/DBMerge.h"
#include "editor/document/DocServices.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/LinkFieldHelper.h"
#include "editor/objects/image/BkgrObj.h"
#include "editor/printing/tests/PrinterTestSupport.h"
#include "editor/ui/AppSettings.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "platform/wxres42/resource.h"

namespace {

RECT Rc(int l, int t, int r, int b) {
  RECT rc = {l, t, r, b};
  return rc;
}

struct DockMsg {
  UINT nBar;
  UINT nMsg;
  WPARAM wParam;
  LPARAM lParam;
  // Copied while a sheet message is handled (the sheet may live on the
  // sender's stack).
  int nWidth, nLength, nTop, nBottom, nMediaId, bPortrait, bAutoLength;
  const CPrinterInfo* pPrinter;
};

// A dock stand-in: records the messages the document sends and posts.
class CRecordingDock : public CWnd {
 public:
  CRecordingDock(UINT nBar, std::vector<DockMsg>* pLog) : m_nBar(nBar), m_pLog(pLog) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message >= 0x470 && message <= 0x47F) {
      DockMsg m = {m_nBar, message, wParam, lParam, 0, 0, 0, 0, 0, 0, 0, NULL};
      if (message == WM_WX_SHEETCHANGED && lParam != 0) {
        const CLayoutSheet* s = (const CLayoutSheet*)lParam;
        m.nWidth = s->m_nWidth;
        m.nLength = s->m_nLength;
        m.nTop = s->m_rcMargins.top;
        m.nBottom = s->m_rcMargins.bottom;
        m.nMediaId = s->m_nMediaId;
        m.bPortrait = s->m_bPortrait;
        m.bAutoLength = s->m_bAutoLength;
        m.pPrinter = s->GetPrinter();
      }
      m_pLog->push_back(m);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  UINT m_nBar;
  std::vector<DockMsg>* m_pLog;
};

// A test printer that takes long labels and has media 7 and 9; the printer
// list owns it. Sheets made while it is current bind it.
CPrinterInfo* AddCurrentTestPrinter(DWORD dwFeatures) {
  TestPrinterSpec spec;
  spec.dwFeatures = dwFeatures;
  spec.nLengthDots = 10000;
  CPrinterInfo* p = MakeTestPrinter(spec);
  AddTestMedia(p, 7, 340, 1000, 0);
  AddTestMedia(p, 9, 340, 2000, 0);
  GetPrinterList()->AddPrinter(p);
  GetPrinterList()->SetCurrent(p);
  return p;
}

// A main window with the two docks as (grand)children, made the program's
// main window while the test runs. The label's sheets bind a test printer,
// not whatever printer the system has.
class DocNotify : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    GetPrinterList()->RemoveAll();
    AddCurrentTestPrinter(0x04);
    LPCTSTR pszClass = AfxRegisterWndClass(0);
    ASSERT_TRUE(m_main.CreateEx(0, pszClass, "main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, NULL, NULL));
    ASSERT_TRUE(m_frame.CreateEx(0, pszClass, "", WS_CHILD, 0, 0, 100, 100, m_main.m_hWnd, (HMENU)100));
    ASSERT_TRUE(m_props.CreateEx(0, pszClass, "", WS_CHILD, 0, 0, 10, 10, m_frame.m_hWnd, (HMENU)ID_PROPERTY_DOCK));
    ASSERT_TRUE(m_objects.CreateEx(0, pszClass, "", WS_CHILD, 0, 0, 10, 10, m_main.m_hWnd, (HMENU)ID_OBJECT_DOCK));
    m_pOldMain = App()->m_pMainWnd;
    App()->m_pMainWnd = &m_main;
    m_pDoc = new CWxDoc;
    ASSERT_TRUE(m_pDoc->OnNewDocument());
    PumpDialogMessages();
    m_log.clear();
  }
  void TearDown() override {
    delete m_pDoc;
    App()->m_pMainWnd = m_pOldMain;
    m_objects.DestroyWindow();
    m_props.DestroyWindow();
    m_frame.DestroyWindow();
    m_main.DestroyWindow();
    SetCurrentCommandId(0);
    GetPrinterList()->RemoveAll();
    EdProfileTest::TearDown();
  }
  std::vector<DockMsg> Take() {
    PumpDialogMessages();
    std::vector<DockMsg> v;
    v.swap(m_log);
    return v;
  }

  std::vector<DockMsg> m_log;
  CWnd m_main, m_frame;
  CRecordingDock m_props{ID_PROPERTY_DOCK, &m_log};
  CRecordingDock m_objects{ID_OBJECT_DOCK, &m_log};
  CWnd* m_pOldMain = NULL;
  CWxDoc* m_pDoc = NULL;
};

TEST_F(DocNotify, SheetChangesGoToThePropertyDock) {
  m_pDoc->NotifySheetChanged();
  std::vector<DockMsg> v = Take();
  ASSERT_EQ(1u, v.size());
  EXPECT_EQ((UINT)ID_PROPERTY_DOCK, v[0].nBar);
  EXPECT_EQ((UINT)WM_WX_SHEETCHANGED, v[0].nMsg);
  EXPECT_EQ(SHEETCHANGED_CURRENT, v[0].wParam);
  EXPECT_EQ((LPARAM)m_pDoc->GetCurrentSheet(), v[0].lParam);

  CLayoutSheet whole;
  whole.m_nWidth = 4321;
  whole.BindPrinter(NULL);
  // Printer values name the printer the sheet is bound to.
  TestPrinterSpec other;
  other.name = "Other Printer";
  CPrinterInfo* pOther = MakeTestPrinter(other);
  GetPrinterList()->AddPrinter(pOther);
  struct {
    int nKind;
    LONG_PTR nValue;
    DWORD dwFeatures;  // of the current printer: 0x04 variable length
    int DockMsg::*pField;
    int nExpected;
  } cases[] = {
      {1, 5000, 0x04, &DockMsg::nLength, 5000}, {2, 1200, 0, &DockMsg::nWidth, 1200},
      {256, 300, 0, &DockMsg::nTop, 300},       {4, 300, 0, &DockMsg::nBottom, 300},
      {8, 1, 0x04, &DockMsg::bAutoLength, 1},   {16, (LONG_PTR)pOther, 0x04, &DockMsg::bAutoLength, 0},
      {32, 1, 0, &DockMsg::bPortrait, 1},       {-1, (LONG_PTR)&whole, 0, &DockMsg::nWidth, 4321},
  };
  // New sheets start with a length of their own, not the medium's.
  BOOL bOldAuto = CLayoutSheet::s_bAutoLength;
  CLayoutSheet::s_bAutoLength = FALSE;
  for (auto& c : cases) {
    SCOPED_TRACE(c.nKind);
    // Each value goes to a sheet of a printer that has taken no value yet.
    AddCurrentTestPrinter(c.dwFeatures);
    m_pDoc->SendSheetValue(c.nKind, c.nValue);
    v = Take();
    ASSERT_EQ(1u, v.size());
    EXPECT_EQ(SHEETCHANGED_VALUE, v[0].wParam);
    EXPECT_EQ(c.nExpected, v[0].*c.pField);
  }
  // Margins are kept within 0..3600 before the printer has its say.
  auto margins = [&](int nKind, int nValue) {
    AddCurrentTestPrinter(0);
    m_pDoc->SendSheetValue(nKind, nValue);
    std::vector<DockMsg> w = Take();
    return w.size() == 1 ? std::make_pair(w[0].nTop, w[0].nBottom) : std::make_pair(-1, -1);
  };
  EXPECT_EQ(margins(4, 3600), margins(4, 5000));
  EXPECT_EQ(margins(256, 0), margins(256, -7));
  EXPECT_NE(margins(4, 3600), margins(4, 0));
  CLayoutSheet::s_bAutoLength = bOldAuto;
  for (int nKind : {16, 128}) {
    SCOPED_TRACE(nKind);
    AddCurrentTestPrinter(0);
    m_pDoc->SendSheetValue(nKind, (LONG_PTR)pOther);
    v = Take();
    ASSERT_EQ(1u, v.size());
    EXPECT_EQ(pOther, v[0].pPrinter);
  }
  m_pDoc->SendSheetValue(99, 1);
  m_pDoc->SendSheetValue(-1, 0);
  EXPECT_TRUE(Take().empty());
}

TEST_F(DocNotify, ObjectDockLearnsCommandAndOrientation) {
  CPrinterInfo* pBarcodes = AddCurrentTestPrinter(0x04 | 0x01);
  CPrinterInfo* pPlain = m_pDoc->GetCurrentSheet()->GetPrinter();
  struct {
    UINT nCmd;
    CPrinterInfo* pPrinter;
    int bPortrait;
    LPARAM lReload;
  } cases[] = {{33102, pPlain, 1, FALSE}, {33102, pBarcodes, 0, TRUE}, {33101, pPlain, 0, TRUE}, {0, pPlain, 1, TRUE}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.nCmd);
    SetCurrentCommandId(c.nCmd);
    m_pDoc->GetCurrentSheet()->BindPrinter(c.pPrinter);
    m_pDoc->GetCurrentSheet()->m_bPortrait = c.bPortrait;
    m_pDoc->NotifyObjectDock();
    std::vector<DockMsg> v = Take();
    ASSERT_EQ(2u, v.size());
    EXPECT_EQ((UINT)ID_OBJECT_DOCK, v[0].nBar);
    EXPECT_EQ((UINT)WM_WX_OBJDOCK_RELOAD, v[0].nMsg);
    EXPECT_EQ((WPARAM)c.nCmd, v[0].wParam);
    EXPECT_EQ(c.lReload, v[0].lParam);
    EXPECT_EQ((UINT)WM_WX_OBJDOCK_STATE, v[1].nMsg);
    EXPECT_EQ((WPARAM)c.bPortrait, v[1].wParam);
  }
  // A record change (here of a database the label is not bound to)
  // refreshes the property dock.
  m_pDoc->CreateDatabaseLink();
  EXPECT_FALSE(m_pDoc->OnDatabaseRecordChanged(NULL, FALSE));
  std::vector<DockMsg> v = Take();
  ASSERT_EQ(1u, v.size());
  EXPECT_EQ((UINT)WM_WX_DOCK_REFRESH, v[0].nMsg);
  EXPECT_EQ(1u, v[0].wParam);

  // Without a main window nothing is sent anywhere.
  App()->m_pMainWnd = NULL;
  m_pDoc->NotifySheetChanged();
  m_pDoc->NotifyObjectDock();
  EXPECT_TRUE(Take().empty());
}

TEST_F(DocNotify, PrinterChangeRefitsTheLabelsOfThatPrinter) {
  TestPrinterSpec b;
  b.name = "Other Printer";
  CPrinterInfo* pChanged = AddCurrentTestPrinter(0x04);
  CPrinterInfo* pOther = MakeTestPrinter(b);
  GetPrinterList()->AddPrinter(pOther);
  CWxDocTemplate tmpl(IDR_WXLABELTYPE, RUNTIME_CLASS(CWxDoc), NULL, NULL);
  CWxDoc* pOnA = new CWxDoc;
  CWxDoc* pOnB = new CWxDoc;
  for (CWxDoc* p : {pOnA, pOnB}) {
    tmpl.AddDocument(p);
    ASSERT_TRUE(p->OnNewDocument());
  }
  pOnA->GetCurrentSheet()->BindPrinter(pChanged);
  pOnB->GetCurrentSheet()->BindPrinter(pOther);
  pOnA->SetModifiedFlag(FALSE);
  pOnB->SetModifiedFlag(FALSE);
  m_log.clear();
  tmpl.OnDevModeChange("TEST LABEL PRINTER");
  EXPECT_TRUE(pOnA->IsModified());
  EXPECT_FALSE(pOnB->IsModified());
  std::vector<DockMsg> v = Take();
  ASSERT_EQ(1u, v.size());
  EXPECT_EQ((UINT)WM_WX_SHEETCHANGED, v[0].nMsg);
  EXPECT_EQ(SHEETCHANGED_VALUE, v[0].wParam);
  delete pOnA;
  delete pOnB;
}

TEST_F(DocNotify, PrinterCopiesAreOneWhileTheLabelIsCut) {
  TestPrinterSpec spec;
  spec.dwFeatures = 0x04 | 0x20;
  spec.nLengthDots = 3600;
  CPrinterInfo* p = MakeTestPrinter(spec);
  p->m_model.wCopiesLimit = 99;
  p->m_dwDevModeSize = sizeof(DEVMODEA);
  p->m_pDevMode = (DEVMODEA*)calloc(1, sizeof(DEVMODEA));
  GetPrinterList()->AddPrinter(p);
  CLayoutPage* pPage = m_pDoc->GetCurrentPage();
  pPage->m_sheet.BindPrinter(p);
  pPage->m_sheet.m_wKind = 0;  // tape: cut lines apply
  pPage->m_sheet.m_nLength = 7200;
  pPage->m_sheet.m_nWidth = 340;
  m_pDoc->SetPrinterCopies(3);
  EXPECT_EQ(3, p->m_pDevMode->dmCopies);
  m_pDoc->SetPrinterCopies(0);
  EXPECT_EQ(1, p->m_pDevMode->dmCopies);
  m_pDoc->SetPrinterCopies(5);
  pPage->m_cutlines.m_user.Add(3600);
  m_pDoc->SetPrinterCopies(4);  // recalculates the cuts first
  ASSERT_GT(pPage->m_cutlines.GetCutCount(FALSE), 0);
  EXPECT_EQ(1, p->m_pDevMode->dmCopies);
}

// Font and table kinds as the text and table objects will register them.
class CFontTestObj : public CWxObj {
 public:
  CFontTestObj() : CWxObj(Rc(0, 0, 10, 10)) {}
  DWORD GetAttributeCaps(DWORD dwMask) override { return dwMask & (0x7F | WXATTR_FONTS); }
};

class CTableTestObj : public CWxObj {
 public:
  CTableTestObj() : CWxObj(Rc(0, 0, 10, 10)) {}
  ~CTableTestObj() override {
    while (!m_cells.IsEmpty()) delete (CWxObj*)m_cells.RemoveHead();
  }
  CWxObjList m_cells;
};

class CRecordingKinds : public CObjectKindServices {
 public:
  BOOL GetCellObjects(CWxObj* pObj, CWxObjList& cells) override {
    CTableTestObj* pTable = dynamic_cast<CTableTestObj*>(pObj);
    if (pTable == NULL) return FALSE;
    cells.AddTail(&pTable->m_cells);
    return TRUE;
  }
  BOOL ValidateFont(CWxObj* pObj) override {
    m_validated.insert(pObj);
    return dynamic_cast<CFontTestObj*>(pObj) != NULL;
  }
  BOOL SelectFallbackFont(CWxObj* pObj) override {
    m_reselected.insert(pObj);
    return dynamic_cast<CFontTestObj*>(pObj) != NULL;
  }
  std::set<CWxObj*> m_validated, m_reselected;
};

TEST_F(DocNotify, FontRefreshesReachFontObjectsAndTableCells) {
  CRecordingKinds kinds;
  CObjectKindServices* pOld = SetObjectKindServices(&kinds);
  CFontTestObj* pText = new CFontTestObj;
  CWxObj* pPlain = new CWxObj(Rc(0, 0, 10, 10));
  CTableTestObj* pTable = new CTableTestObj;
  CFontTestObj* pCellText = new CFontTestObj;
  CWxObj* pCellPlain = new CWxObj(Rc(0, 0, 10, 10));
  pTable->m_cells.AddTail(pCellText);
  pTable->m_cells.AddTail(pCellPlain);
  for (CWxObj* p : {(CWxObj*)pText, pPlain, (CWxObj*)pTable}) m_pDoc->AddObject(p, FALSE, NULL);

  m_pDoc->OnFontChange();
  EXPECT_EQ((std::set<CWxObj*>{pText, pCellText}), kinds.m_validated);
  m_pDoc->ReselectFonts();
  EXPECT_EQ((std::set<CWxObj*>{pText, pPlain, pCellText, pCellPlain}), kinds.m_reselected);
  SetObjectKindServices(pOld);
  // Without the kinds registered there is nothing to refresh.
  m_pDoc->OnFontChange();
  m_pDoc->ReselectFonts();
}

// An object that answers query 4 (its text can be filled in) when asked.
class CFieldTestObj : public CWxObj {
 public:
  explicit CFieldTestObj(BOOL bAnswers) : CWxObj(Rc(0, 0, 10, 10)), m_bAnswers(bAnswers) {}
  int QueryInfo(int nCode, LPARAM lParam, void* pOut) override {
    return nCode == 4 ? m_bAnswers : CWxObj::QueryInfo(nCode, lParam, pOut);
  }
  BOOL m_bAnswers;
};

TEST_F(DocNotify, FindObjectInListDescendsIntoTables) {
  CRecordingKinds kinds;
  CObjectKindServices* pOld = SetObjectKindServices(&kinds);
  CFieldTestObj a(TRUE), b(TRUE), c1(TRUE), c2(FALSE), stranger(TRUE);
  CTableTestObj* pTable = new CTableTestObj;
  pTable->m_cells.AddTail(&c1);
  pTable->m_cells.AddTail(&c2);
  CWxObjList list;
  list.AddTail(&a);
  list.AddTail(pTable);
  list.AddTail(&b);
  struct {
    const char* name;
    bool bReverse;
    CWxObj* pStart;
    BOOL bDescend;
    CWxObj* pExpected;
    BOOL bFound;
  } cases[] = {
      {"from the head", false, NULL, TRUE, &a, TRUE},           {"into the table", false, &a, TRUE, &c1, TRUE},
      {"past the table", false, &a, FALSE, &b, TRUE},           {"out of the table", false, &c1, TRUE, &b, TRUE},
      {"after the last", false, &b, TRUE, NULL, TRUE},          {"from the tail", true, NULL, TRUE, &b, TRUE},
      {"back into the table", true, &b, TRUE, &c1, TRUE},       {"back past the table", true, &b, FALSE, &a, TRUE},
      {"not in the list", false, &stranger, TRUE, NULL, FALSE},
  };
  for (auto& t : cases) {
    SCOPED_TRACE(t.name);
    BOOL bFound = -1;
    CWxObj* pHit = t.bReverse ? FindObjectInListReverse(&list, 4, t.pStart, t.bDescend, &bFound)
                              : FindObjectInList(&list, 4, t.pStart, t.bDescend, &bFound);
    EXPECT_EQ(t.pExpected, pHit);
    EXPECT_EQ(t.bFound, bFound);
  }
  pTable->m_cells.RemoveAll();
  delete pTable;
  SetObjectKindServices(pOld);
}

struct SheetAnswer {
  bool bCancel = false;
  int nShown = 0;
};

void AnswerBackgroundSheet(CWnd* pWnd, void* pContext) {
  SheetAnswer* s = (SheetAnswer*)pContext;
  if (!pWnd->IsKindOf(RUNTIME_CLASS(CPropertySheet))) return;
  ++s->nShown;
  ((CPropertySheet*)pWnd)->PressButton(s->bCancel ? PSBTN_CANCEL : PSBTN_OK);
}

// The background command, run through the message map; no stand-in main
// window here, as the property sheet expects a real one or none.
class DocBackground : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    GetPrinterList()->RemoveAll();
    m_pDoc = new CWxDoc;
    ASSERT_TRUE(m_pDoc->OnNewDocument());
  }
  void TearDown() override {
    delete m_pDoc;
    EdProfileTest::TearDown();
  }
  CWxDoc* m_pDoc = NULL;
};

TEST_F(DocBackground, CommandMakesThePageBackgroundTheDefault) {
  CWxDocTemplate tmpl(IDR_WXLABELTYPE, RUNTIME_CLASS(CWxDoc), NULL, NULL);
  tmpl.AddDocument(m_pDoc);
  CBkgrObj& page = m_pDoc->GetCurrentPage()->m_background;
  page.m_logbrush.lbColor = RGB(10, 20, 30);
  page.m_crBack = RGB(200, 210, 220);
  CBkgrObj* pDefault = tmpl.GetDefaultBackground();
  COLORREF crDefault = pDefault->m_crBack;
  for (bool bCancel : {true, false}) {
    SCOPED_TRACE(bCancel);
    m_pDoc->SetModifiedFlag(FALSE);
    SheetAnswer answer;
    answer.bCancel = bCancel;
    AFX_MODALHOOK pPrev = AfxSetModalDialogHook(AnswerBackgroundSheet, &answer);
    EXPECT_TRUE(m_pDoc->OnCmdMsg(33205, CN_COMMAND, NULL, NULL));
    AfxSetModalDialogHook(pPrev, NULL);
    EXPECT_EQ(1, answer.nShown);
    EXPECT_EQ(!bCancel, m_pDoc->IsModified() != 0);
    EXPECT_EQ(bCancel ? crDefault : page.m_crBack, pDefault->m_crBack);
  }
  EXPECT_EQ(page.m_logbrush.lbColor, pDefault->m_logbrush.lbColor);
  tmpl.RemoveDocument(m_pDoc);
}

}  // namespace

// ---------------------------------------------------------------------------
// All documents after an option changed

namespace {

// A view stand-in that records the update hints it gets.
class CHintView : public CView {
 public:
  void OnDraw(CDC*) override {}
  void OnUpdate(CView*, LPARAM lHint, CObject*) override { m_hints.push_back((int)lHint); }
  std::vector<int> m_hints;
};

// The views' side as the label views register it, recording what the
// document asks of them.
class CRecordingViews : public CDocViewSelection {
 public:
  BOOL IsLayoutView(CView*) override { return TRUE; }
  void SelectObject(CView*, CWxObj*, BOOL) override {}
  BOOL EndTextEdit(CView*, CWxObj*) override { return FALSE; }
  void UpdateCaret(CView* pView, BOOL) override { m_carets.push_back(pView); }
  BOOL IsActiveView(CView* pView) override { return pView == m_pActive; }
  void GetSelection(CView*, CWxObjList&) override {}
  CWxObj* GetEditObject(CView*) override { return NULL; }
  void RefreshView(CView* pView) override { m_refreshed.push_back(pView); }
  void ResetScroll(CView* pView) override { m_reset.push_back(pView); }
  CView* m_pActive = NULL;
  std::vector<CView*> m_carets, m_refreshed, m_reset;
};

// The database grid below a label: the properties it is given.
class CColourGrid : public CDBGridRows {
 public:
  int GetRows() override { return 1; }
  BOOL IsRowChecked(int) override { return FALSE; }
  void SetGridProperty(DISPID dispid, const VARIANT& value) override {
    m_set.push_back({(int)dispid, value.vt == VT_I4 ? (long)value.lVal : -1L});
  }
  std::vector<std::pair<int, long>> m_set;
};
CColourGrid* g_pGrid = NULL;
CDBGridRows* ResolveColourGrid(CDBMerge*) { return g_pGrid; }

}  // namespace

TEST_F(DocNotify, UpdateAllDocumentsRedrawsResetsViewsAndColoursTheGrid) {
  CAppSettings settings;
  settings.BkgrColor = (INT32)RGB(10, 20, 30);
  CAppSettings* pOldSettings = GetAppSettings();
  SetAppSettings(&settings);
  CColourGrid grid;
  g_pGrid = &grid;
  PFN_DBGRID_RESOLVER pfnOld = SetDBGridResolver(ResolveColourGrid);
  CRecordingViews views;
  CDocViewSelection* pOldViews = SetDocViewSelection(&views);

  CWxDocTemplate tmpl(IDR_WXLABELTYPE, RUNTIME_CLASS(CWxDoc), NULL, NULL);
  CWxDoc* pDoc = new CWxDoc;
  pDoc->m_bAutoDelete = FALSE;
  tmpl.AddDocument(pDoc);
  ASSERT_TRUE(pDoc->OnNewDocument());
  pDoc->CreateDatabaseLink();
  CHintView first, second;
  pDoc->AddView(&first);
  pDoc->AddView(&second);
  views.m_pActive = &second;

  struct {
    BOOL bRedraw, bReset, bGrids;
  } cases[] = {{1, 0, 1}, {1, 1, 1}, {0, 1, 0}, {0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bRedraw << c.bReset << c.bGrids);
    first.m_hints.clear();
    second.m_hints.clear();
    views.m_carets.clear();
    views.m_reset.clear();
    grid.m_set.clear();
    tmpl.UpdateAllDocuments(c.bRedraw, c.bReset, c.bGrids);
    std::vector<int> hints = c.bRedraw ? std::vector<int>{0} : std::vector<int>{};
    EXPECT_EQ(hints, first.m_hints);
    EXPECT_EQ(hints, second.m_hints);
    std::vector<CView*> reset, carets;
    if (c.bReset) reset = {&first, &second};
    if (c.bRedraw) carets = {&second};
    EXPECT_EQ(reset, views.m_reset);
    EXPECT_EQ(carets, views.m_carets);
    // Dispatch id 24 of the grid control: its background colour.
    std::vector<std::pair<int, long>> colours;
    if (c.bGrids) colours.push_back({24, (long)RGB(10, 20, 30)});
    EXPECT_EQ(colours, grid.m_set);
  }

  // Refreshing the label's views has each recompute its scroll sizes, and
  // the refresh after merged values changed as well.
  views.m_refreshed.clear();
  pDoc->OnRefreshViews();
  EXPECT_EQ((std::vector<CView*>{&first, &second}), views.m_refreshed);
  views.m_refreshed.clear();
  first.m_hints.clear();
  pDoc->RefreshViews();
  EXPECT_EQ((std::vector<CView*>{&first, &second}), views.m_refreshed);
  EXPECT_EQ(std::vector<int>{5}, first.m_hints);

  pDoc->RemoveView(&first);
  pDoc->RemoveView(&second);
  delete pDoc;
  SetDocViewSelection(pOldViews);
  SetDBGridResolver(pfnOld);
  g_pGrid = NULL;
  SetAppSettings(pOldSettings);
}

// A save into the address book's layout folder tells the address-book
// program's window (found by its property), by post; a save elsewhere does
// not.
TEST_F(DocNotify, SaveInTheAddressBookFolderNotifiesTheAddressBook) {
  CString strApp = NewTempTestFolder("adrbook_app"), strLayouts = NewTempTestFolder("adrbook_layouts");
  CString strElsewhere = NewTempTestFolder("adrbook_other");
  const std::string key = "SOFTWARE\\Dorvane Industries, Ltd.\\Wexly Address Book\\1.0\\Settings";
  PutString(HKEY_LOCAL_MACHINE, key, "ApplicationPath", strApp + "\\");
  ForgetAddressBookAnswer();
  SetNamedFolder(NF_ADDRESSBOOK, strLayouts);
  // No contents-library question on these saves.
  CAppSettings settings;
  settings.RegCntmgr = 0;
  CAppSettings* pOldSettings = GetAppSettings();
  SetAppSettings(&settings);
  struct CBook : public CWnd {
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message == 0x48E) m_notes.push_back({wParam, lParam});
      return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<std::pair<WPARAM, LPARAM>> m_notes;
  } book;
  ASSERT_TRUE(book.CreateEx(0, AfxRegisterWndClass(0), "book", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, NULL, NULL));
  ::SetPropA(book.m_hWnd, "AdrBookMainWnd", (HANDLE)1);

  EXPECT_TRUE(m_pDoc->DoSave(strElsewhere + "\\a.lbl", TRUE));
  PumpDialogMessages();
  EXPECT_TRUE(book.m_notes.empty());
  EXPECT_TRUE(m_pDoc->DoSave(strLayouts + "\\b.lbl", TRUE));
  PumpDialogMessages();
  EXPECT_EQ((std::vector<std::pair<WPARAM, LPARAM>>{{0, 0}}), book.m_notes);

  ::RemovePropA(book.m_hWnd, "AdrBookMainWnd");
  book.DestroyWindow();
  SetAppSettings(pOldSettings);
  ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, key.c_str());
  ForgetAddressBookAnswer();
}

// A label read before it has a template, whose stored sheet is longer than
// its printer takes, has its objects fitted into the printable area the
// sheet ends up with; a label of a template keeps them where they are.
TEST_F(DocNotify, SheetChangeWithoutTemplateFitsTheObjectsIntoTheNewArea) {
  CPrinterInfo* pPrinter = GetPrinterList()->GetCurrentPrinter();
  ASSERT_TRUE(pPrinter != NULL);
  pPrinter->m_rcSizeRange.bottom = 1000;  // dots: 2000 layout units at 360 dpi
  for (BOOL bTemplate : {FALSE, TRUE}) {
    SCOPED_TRACE(bTemplate);
    CWxDocTemplate tmpl(IDR_WXLABELTYPE, RUNTIME_CLASS(CWxDoc), NULL, NULL);
    CWxDoc* pDoc = new CWxDoc;
    if (bTemplate) tmpl.AddDocument(pDoc);
    ASSERT_TRUE(pDoc->OnNewDocument());
    CLayoutSheet* pSheet = pDoc->GetCurrentSheet();
    pSheet->m_bAutoLength = 0;
    pSheet->m_bPortrait = 0;  // the length runs across
    pSheet->m_nLength = 4000;
    CWxObj* pObj = new CWxObj(Rc(100, 100, 3800, 300));
    pDoc->AddObject(pObj, FALSE, NULL);
    EXPECT_TRUE(pDoc->ApplySheetChange(SHEET_REQ_ALL));
    EXPECT_LE(pSheet->m_nLength, 2000);
    RECT rcPrintable;
    pDoc->GetLayoutRect(NULL, &rcPrintable, FALSE);
    if (bTemplate)
      EXPECT_EQ(3800, pObj->m_rect.right);
    else
      EXPECT_LE(pObj->m_rect.right, rcPrintable.right);
    if (bTemplate) tmpl.RemoveDocument(pDoc);
    delete pDoc;
  }
}
