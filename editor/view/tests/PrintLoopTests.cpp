// The label view's print job through a recording job sink and a scripted
// merge navigator: page order over records, repeats, copies and parts, the
// part range, printer-made copies, serial-number settlement, the merge
// range reset, the failures that stop a job, the print mapping with the
// printer's offsets and feed correction, and band rendering without seams.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/database/DBMerge.h"
#include "editor/database/DBMergeNav.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/printing/PrintDlg.h"
#include "editor/printing/PrintSettings.h"
#include "editor/printing/tests/PrinterTestSupport.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/document/WxDoc.h"
#include "editor/document/tests/DocTestSupport.h"
#include "platform/wxres42/resource.h"
#include "editor/view/PrintStatusDlg.h"
#include "editor/view/WxViewPrint.h"
#include "editor/view/tests/ViewTestFixture.h"

namespace {

// A numbering object: its number moves with StepNumbering.
class CNumberObj : public CWxObj {
 public:
  int QueryInfo(int nCode, LPARAM lParam, void* pOut) override {
    if (nCode == 12) return 1;
    return CWxObj::QueryInfo(nCode, lParam, pOut);
  }
  void StepNumbering(int nStep) override { m_nNumber += nStep; }
  int m_nNumber = 100;
};

// Records 1..m_nCount; the range and the moves are kept for checking.
class CScriptedNavigator : public IMergeNavigator {
 public:
  BOOL SetMergeRange(int nMode, int nFrom, int nTo) override {
    m_nMode = nMode;
    m_nFrom = nFrom;
    m_nTo = nTo;
    m_bRangeSet = TRUE;
    return m_bRangeOk;
  }
  void ResetMergeRange() override { m_bRangeSet = FALSE, m_nResets++; }
  int CountInRange() override { return m_nCount; }
  BOOL MoveFirst() override {
    m_nCurrent = 1;
    return TRUE;
  }
  BOOL MoveNext() override {
    if (m_nCurrent >= m_nCount) return FALSE;
    m_nCurrent++;
    return TRUE;
  }
  BOOL MovePrev() override { return m_nCurrent > 1 ? (m_nCurrent--, TRUE) : FALSE; }
  BOOL MoveLast() override { return (m_nCurrent = m_nCount), TRUE; }
  BOOL MoveToRecord(int n) override { return (m_nCurrent = n), TRUE; }
  int GetCurrentRecord() override { return m_nCurrent; }
  int GetRecordCount() override { return m_nCount; }
  int GetSelectedCount() override { return m_nSelected; }
  int GetFirstSelectedRow() override { return 0; }
  BOOL StoreBookmark(VARIANT*) override { return FALSE; }
  BOOL GotoBookmark(const VARIANT&) override { return FALSE; }
  CString FormatRecordCounter() override { return CString(); }

  int m_nCount = 3, m_nCurrent = 0, m_nSelected = 0;
  int m_nMode = -1, m_nFrom = -1, m_nTo = -1, m_nResets = 0;
  BOOL m_bRangeSet = FALSE, m_bRangeOk = TRUE;
};

CScriptedNavigator* g_pNavigator = NULL;
IMergeNavigator* ScriptedNavigator(CDBMerge*) { return g_pNavigator; }

struct PrintedPage {
  int nRecord;
  int nNumber;
  std::string strRepeat, strCopy, strRecord;
  RECT rcPart;
  DWORD dwPartFlags;
};

// Keeps what every page shows instead of drawing it; cancels (as the
// status dialog's Cancel does) after a chosen page.
class CRecordingSink : public CPrintJobSink {
 public:
  int StartDoc(CDC*, DOCINFO* pDocInfo) override {
    m_strDocName = pDocInfo->lpszDocName;
    m_bOutputNamed = pDocInfo->lpszOutput != NULL;
    m_bMainDisabledAtStart = AfxGetMainWnd() != NULL && !AfxGetMainWnd()->IsWindowEnabled();
    return m_nStartDoc;
  }
  int StartPage(CDC*) override { return 1; }
  void PrintPage(CWxView*, CDC*, CPrintInfo* pInfo) override {
    PRINT_SETTINGS* pS = (PRINT_SETTINGS*)pInfo->m_lpUserData;
    CPrintStatusDlg* pDlg = GetPrintStatusDialog();
    PrintedPage page;
    page.nRecord = g_pNavigator != NULL ? g_pNavigator->GetCurrentRecord() : 0;
    page.nNumber = m_pNumber != NULL ? m_pNumber->m_nNumber : 0;
    page.strRepeat = pDlg != NULL ? (LPCTSTR)pDlg->GetItemText(CPrintStatusDlg::IDC_REPEAT) : "";
    page.strCopy = pDlg != NULL ? (LPCTSTR)pDlg->GetItemText(CPrintStatusDlg::IDC_COPY) : "";
    page.strRecord = pDlg != NULL ? (LPCTSTR)pDlg->GetItemText(CPrintStatusDlg::IDC_RECORD) : "";
    page.rcPart = pS->rcPart;
    page.dwPartFlags = pS->dwPartFlags;
    m_pages.push_back(page);
    m_nTotalPages = pS->nTotalPages;
  }
  int EndPage(CDC*) override {
    CPrintStatusDlg* pDlg = GetPrintStatusDialog();
    m_nProgress = pDlg != NULL ? pDlg->GetProgress() : -1;
    if ((int)m_pages.size() == m_nCancelAfter) AfxSetUserAbort(TRUE);
    return 1;
  }
  int EndDoc(CDC*) override { return (m_nEnded = 1); }
  int AbortDoc(CDC*) override { return (m_nEnded = 2), 1; }

  std::vector<PrintedPage> m_pages;
  CNumberObj* m_pNumber = NULL;
  int m_nStartDoc = 1, m_nCancelAfter = -1, m_nEnded = 0, m_nProgress = -1;
  DWORD m_nTotalPages = 0;
  std::string m_strDocName;
  BOOL m_bOutputNamed = FALSE, m_bMainDisabledAtStart = FALSE;
};

std::vector<UINT> g_boxes;
// Keeps the ids of the messages shown; questions are cancelled.
int RecordBox(LPCTSTR, UINT nType, UINT nIDPrompt, void*) {
  g_boxes.push_back(nIDPrompt);
  if ((nType & 0xF) == MB_YESNOCANCEL) return IDCANCEL;  // stores no answer
  return (nType & 0xF) == MB_YESNO ? IDNO : IDOK;
}

class PrintLoop : public ViewTestBase {
 protected:
  void SetUp() override {
    ViewTestBase::SetUp();
    g_boxes.clear();
    m_pfnOldBox = AfxSetMessageBoxHook(RecordBox, NULL, &m_pOldBoxCtx);
    ASSERT_TRUE(UseEditorResources());
    m_pOldSink = SetPrintJobSink(&m_sink);
    g_pNavigator = &m_nav;
    m_pfnOld = SetMergeNavigatorFactory(ScriptedNavigator);
    MakeView(400, 300, 1440, 2880, 1000);
    m_pSheet = m_pDoc->GetCurrentSheet();
    m_pSheet->m_wKind = 0;  // a tape: cut lines apply
    m_pNumber = new CNumberObj;
    m_pDoc->AddObject(m_pNumber);
    m_sink.m_pNumber = m_pNumber;
    ClearPrintSettings(&m_settings);
    m_settings.nDirectPrint = 1;
  }
  void TearDown() override {
    AfxSetMessageBoxHook(m_pfnOldBox, m_pOldBoxCtx);
    SetPrintJobSink(m_pOldSink);
    SetMergeNavigatorFactory(m_pfnOld);
    g_pNavigator = NULL;
    if (m_pSheet != NULL) m_pSheet->m_pPrinter = NULL;
    delete m_pPrinter;
    m_pPrinter = NULL;
    AfxSetUserAbort(FALSE);
    ViewTestBase::TearDown();
  }
  // A label in two parts: one cut across the middle.
  void CutInTwo() {
    CLayoutPage* pPage = m_pDoc->GetCurrentPage();
    ASSERT_TRUE(pPage->m_cutlines.AddCut(720, 1440));
    ASSERT_EQ(1, pPage->m_cutlines.GetCutCount(FALSE));
  }
  void BindPrinter(DWORD dwFeatures) {
    TestPrinterSpec spec;
    spec.dwFeatures = dwFeatures;
    m_pPrinter = MakeTestPrinter(spec);
    m_pSheet->m_pPrinter = m_pPrinter;
  }
  // A direct job on a memory DC standing in for the printer.
  void Run() {
    CPrintInfo info;
    info.m_bDirect = TRUE;
    info.m_lpUserData = &m_settings;
    info.m_pPD->m_pd.hDC = ::CreateCompatibleDC(NULL);
    m_pView->PrintLoop(&info);
  }

  CRecordingSink m_sink;
  CPrintJobSink* m_pOldSink = NULL;
  AFX_MSGBOX_HOOK m_pfnOldBox = NULL;
  void* m_pOldBoxCtx = NULL;
  CScriptedNavigator m_nav;
  PFN_MERGE_NAVIGATOR m_pfnOld = NULL;
  CDBMerge m_merge;
  CLayoutSheet* m_pSheet = NULL;
  CNumberObj* m_pNumber = NULL;
  CPrinterInfo* m_pPrinter = NULL;
  PRINT_SETTINGS m_settings;
};

std::string Counter(const char* pszWhat, int a, int b) {
  char sz[64];
  sprintf(sz, "%s %d of %d", pszWhat, a, b);
  return sz;
}

// 3 records x 2 repeats x 2 copies x 2 parts: the part changes fastest,
// then the copy, the repeat and the record; the numbers run on across
// records and end 2 steps on; the range is reset afterwards.
TEST_F(PrintLoop, PagesComeInRecordRepeatCopyPartOrder) {
  CutInTwo();
  m_settings.pMerge = &m_merge;
  m_settings.nRangeChoice = 0;
  m_settings.nRepeats = 2;
  m_settings.nCopies = 2;
  m_settings.nPartFrom = 0;
  m_settings.nPartTo = 1;
  Run();
  ASSERT_EQ(24u, m_sink.m_pages.size());
  EXPECT_EQ(24u, m_sink.m_nTotalPages);
  EXPECT_EQ(MERGE_RANGE_ALL, m_nav.m_nMode);
  size_t k = 0;
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 2; j++)
      for (int m = 0; m < 2; m++)
        for (int n = 0; n < 2; n++, k++) {
          SCOPED_TRACE(k);
          const PrintedPage& p = m_sink.m_pages[k];
          EXPECT_EQ(i + 1, p.nRecord);
          EXPECT_EQ(100 + i * 2 + j, p.nNumber);
          EXPECT_EQ(Counter("Record", i + 1, 3), p.strRecord);
          EXPECT_EQ(Counter("Number", j + 1, 2), p.strRepeat);
          EXPECT_EQ(Counter("Copy", m + 1, 2), p.strCopy);
          EXPECT_EQ(0x80000000u | (n == 0 ? 1u : 2u), p.dwPartFlags);
          EXPECT_EQ(n == 0 ? 0 : 1440, p.rcPart.top);
        }
  EXPECT_EQ(1, m_sink.m_nEnded);  // EndDoc
  EXPECT_EQ(100, m_sink.m_nProgress);
  EXPECT_EQ(102, m_pNumber->m_nNumber);
  EXPECT_TRUE(m_pDoc->IsModified());
  EXPECT_FALSE(m_nav.m_bRangeSet);
  EXPECT_EQ(1, m_nav.m_nResets);
  EXPECT_FALSE(m_sink.m_bOutputNamed);
  EXPECT_EQ(NULL, GetPrintStatusDialog());
}

// Only the second part of each label prints; the total still counts all.
TEST_F(PrintLoop, PartRangeLimitsThePartsButNotTheTotal) {
  CutInTwo();
  m_settings.nCopies = 2;
  m_settings.nPartFrom = 1;
  m_settings.nPartTo = 1;
  Run();
  ASSERT_EQ(2u, m_sink.m_pages.size());
  EXPECT_EQ(4u, m_sink.m_nTotalPages);
  for (const PrintedPage& p : m_sink.m_pages) EXPECT_EQ(0x80000002u, p.dwPartFlags);
}

// The printer makes the copies of a one-part label on media with flag
// 0x20; the counter still shows copy 1 of the asked number. A label in
// parts prints every copy itself.
TEST_F(PrintLoop, PrinterMadeCopiesPrintOnce) {
  BindPrinter(0x20);
  m_settings.nCopies = 3;
  Run();
  ASSERT_EQ(1u, m_sink.m_pages.size());
  EXPECT_EQ(Counter("Copy", 1, 3), m_sink.m_pages[0].strCopy);
  EXPECT_EQ(0u, m_sink.m_pages[0].dwPartFlags & 0x80000000u);

  m_sink.m_pages.clear();
  CutInTwo();
  m_settings.nPartTo = 1;
  Run();
  EXPECT_EQ(6u, m_sink.m_pages.size());
}

// Serial numbers after the job: nRepeats steps on, whether the job ran to
// its end or was cancelled in the second record; where they were with
// bKeepNumbers; restarted per record while printing when asked.
TEST_F(PrintLoop, NumbersAreSettledAfterTheJob) {
  struct Case {
    int nCancelAfter;
    DWORD bKeep, bPerRecord;
    int nEnd, nEnded;
    std::vector<int> numbers;
  } cases[] = {
      {-1, 0, 0, 102, 1, {100, 101, 102, 103, 104, 105}},
      {-1, 1, 0, 100, 1, {100, 101, 102, 103, 104, 105}},
      {-1, 0, 1, 102, 1, {100, 101, 100, 101, 100, 101}},
      {3, 0, 0, 102, 2, {100, 101, 102}},
      {3, 1, 0, 100, 2, {100, 101, 102}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nCancelAfter << " " << c.bKeep << " " << c.bPerRecord);
    m_pNumber->m_nNumber = 100;
    m_sink.m_pages.clear();
    m_sink.m_nCancelAfter = c.nCancelAfter;
    m_nav.m_nResets = 0;
    AfxSetUserAbort(FALSE);
    ClearPrintSettings(&m_settings);
    m_settings.nDirectPrint = 1;
    m_settings.pMerge = &m_merge;
    m_settings.nRepeats = 2;
    m_settings.nCopies = 1;
    m_settings.bKeepNumbers = c.bKeep;
    m_settings.bNumberPerRecord = c.bPerRecord;
    Run();
    std::vector<int> numbers;
    for (const PrintedPage& p : m_sink.m_pages) numbers.push_back(p.nNumber);
    EXPECT_EQ(c.numbers, numbers);
    EXPECT_EQ(c.nEnd, m_pNumber->m_nNumber);
    EXPECT_EQ(c.nEnded, m_sink.m_nEnded);
    EXPECT_EQ(1, m_nav.m_nResets);
  }
}

// Range choices reach the merge engine as its modes, from..to 0-based; a
// range that cannot be set, or holds no record, starts no job at all: the
// user is told (message 12159) instead of an empty job being spooled.
TEST_F(PrintLoop, RangeChoiceMapsToMergeModes) {
  const int modes[4] = {MERGE_RANGE_ALL, MERGE_RANGE_CURRENT, MERGE_RANGE_SELECTED, MERGE_RANGE_FROM_TO};
  for (int nChoice = 0; nChoice < 4; nChoice++) {
    ClearPrintSettings(&m_settings);
    m_settings.nDirectPrint = 1;
    m_settings.pMerge = &m_merge;
    m_settings.nRangeChoice = (DWORD)nChoice;
    m_settings.nRecordFrom = 2;
    m_settings.nRecordTo = 3;
    Run();
    EXPECT_EQ(modes[nChoice], m_nav.m_nMode) << nChoice;
  }
  EXPECT_EQ(1, m_nav.m_nFrom);
  EXPECT_EQ(2, m_nav.m_nTo);

  struct {
    BOOL bRangeOk;
    int nCount;
  } empty[] = {{FALSE, 3}, {TRUE, 0}};
  for (const auto& c : empty) {
    SCOPED_TRACE(c.nCount);
    m_sink.m_pages.clear();
    m_sink.m_nEnded = 0;
    m_sink.m_strDocName.clear();
    g_boxes.clear();
    m_nav.m_nResets = 0;
    m_nav.m_bRangeOk = c.bRangeOk;
    m_nav.m_nCount = c.nCount;
    Run();
    EXPECT_TRUE(m_sink.m_pages.empty());
    EXPECT_EQ(0, m_sink.m_nEnded);
    EXPECT_TRUE(m_sink.m_strDocName.empty()) << "a job was started";
    EXPECT_EQ(std::vector<UINT>({IDP_PRINT_NO_RECORDS}), g_boxes);
    EXPECT_EQ(c.bRangeOk ? 1 : 0, m_nav.m_nResets);
  }
}

// A direct print of a label with bound fields prints the selected rows, or
// the current record without a selection.
TEST_F(PrintLoop, DirectPrintTakesSelectedRowsOrCurrentRecord) {
  class CBoundObj : public CWxObj {
   public:
    int QueryInfo(int nCode, LPARAM lParam, void* pOut) override {
      return nCode == 15 ? 1 : CWxObj::QueryInfo(nCode, lParam, pOut);
    }
  };
  m_pDoc->AddObject(new CBoundObj);
  if (m_pDoc->GetDatabaseLink() == NULL) m_pDoc->CreateDatabaseLink();
  ASSERT_TRUE(m_pDoc->GetDatabaseLink() != NULL);
  for (int nSelected : {2, 0}) {
    ClearPrintSettings(&m_settings);
    m_settings.nDirectPrint = 1;
    m_nav.m_nSelected = nSelected;
    Run();
    EXPECT_EQ(m_pDoc->GetDatabaseLink(), m_settings.pMerge);
    EXPECT_EQ(nSelected > 0 ? MERGE_RANGE_SELECTED : MERGE_RANGE_CURRENT, m_nav.m_nMode) << nSelected;
  }
}

// A direct job takes the automatic quality bits from what lies on the label:
// the multi-tone pictures' share of the page, other objects, and pictures
// in the solid conversion mode (query 18 answering 2).
TEST_F(PrintLoop, DirectJobTakesItsQualityFromTheLabel) {
  BindPrinter(0);
  m_pPrinter->m_dwCapabilities |= 0xF000;
  RECT rcPage;
  m_pDoc->GetLayoutRect(NULL, &rcPage, TRUE);
  const RECT rcSmall = {rcPage.left, rcPage.top, rcPage.left + 100, rcPage.top + 100};
  struct Case {
    const char* what;
    RECT rcPicture;  // empty: no picture
    int nCover;
    bool bOther;
    DWORD dwExpected;
  } cases[] = {
      {"only other objects", {}, 0, true, 0x1000},
      {"a picture over most of the page", rcPage, 1, false, 0x4000},
      {"a small picture and other objects", rcSmall, 1, true, 0x2000},
      {"a small picture in the solid mode", rcSmall, 2, true, 0x4000},
      {"a small picture alone", rcSmall, 1, false, 0x4000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<CWxObj*> added;
    if (!::IsRectEmpty(&c.rcPicture)) added.push_back(new CCoverObj(c.rcPicture, c.nCover));
    if (c.bOther) added.push_back(new CCoverObj(rcSmall, 0));
    for (CWxObj* p : added) m_pDoc->AddObject(p);
    m_pPrinter->SetOptionFlags(0x8000 | 0x1);
    EXPECT_EQ(c.dwExpected | (m_pPrinter->GetOptionFlags() & 0x1), GetPrintOptionFlags(m_pPrinter, m_pDoc));
    ClearPrintSettings(&m_settings);
    m_settings.nDirectPrint = 1;
    Run();
    EXPECT_EQ(c.dwExpected, m_pPrinter->GetOptionFlags() & 0xF000);
    for (CWxObj* p : added) m_pDoc->RemoveObject(p, TRUE);
  }
  // Without any automatic bit the record's flags stay as they are.
  m_pPrinter->SetOptionFlags(0);
  EXPECT_EQ(m_pPrinter->GetOptionFlags(), GetPrintOptionFlags(m_pPrinter, m_pDoc));
}

// Media flag 0x8000: message 1319 and no job. A failing StartDoc: message
// 61702, and the main window is enabled again.
TEST_F(PrintLoop, FailuresStopTheJobAndRestoreTheWindow) {
  BindPrinter(0x8000);
  g_boxes.clear();
  Run();
  EXPECT_EQ(std::vector<UINT>{1319}, g_boxes);
  EXPECT_TRUE(m_sink.m_strDocName.empty());
  EXPECT_TRUE(m_sink.m_pages.empty());

  m_pPrinter->m_model.dwFeatures = 0;
  CDialogTestProfile profile;
  ASSERT_TRUE(AfxGetApp() != NULL);
  CWnd* pOldMain = AfxGetApp()->m_pMainWnd;
  AfxGetApp()->m_pMainWnd = m_pFrame;
  ASSERT_EQ(m_pFrame, AfxGetMainWnd());
  m_sink.m_nStartDoc = -1;
  g_boxes.clear();
  Run();
  EXPECT_EQ(std::vector<UINT>{61702}, g_boxes);
  EXPECT_TRUE(m_sink.m_bMainDisabledAtStart);
  EXPECT_TRUE(m_pFrame->IsWindowEnabled());
  EXPECT_TRUE(m_sink.m_pages.empty());
  EXPECT_EQ(0, m_sink.m_nEnded);
  EXPECT_EQ(NULL, GetPrintStatusDialog());
  AfxGetApp()->m_pMainWnd = pOldMain;
}

// ---------------------------------------------------------------------------
// Print mapping

class PrintMapping : public PrintLoop {
 protected:
  struct Mapping {
    POINT vpOrg, winOrg;
    SIZE vpExt, winExt;
  };
  static Mapping Read(HDC h) {
    Mapping m;
    ::GetViewportOrgEx(h, &m.vpOrg);
    ::GetWindowOrgEx(h, &m.winOrg);
    ::GetViewportExtEx(h, &m.vpExt);
    ::GetWindowExtEx(h, &m.winExt);
    return m;
  }
};

// The printing offset (10, 200) dots moves the page up and left; the feed
// correction stretches the offset and the scale along the feed, which runs
// down a portrait sheet and across a landscape one, and is left out when
// the output DC is not the printer (preview).
TEST_F(PrintMapping, OffsetAndFeedCorrectionActAlongTheFeed) {
  BindPrinter(0);
  ::SetRect(&m_pPrinter->m_page.rcPrintable, 10, 200, 0, 0);
  const int dpi = ScreenDpiX();
  struct Case {
    BOOL bPortrait;
    int nAdjust;
    BOOL bPreview;
    POINT vpOrg;
    SIZE vpExt;
  } cases[] = {
      {TRUE, 5, FALSE, {-10, -201}, {dpi, dpi * 1005 / 1000}},
      {FALSE, 5, FALSE, {-201, -10}, {dpi * 1005 / 1000, dpi}},
      {TRUE, 50, FALSE, {-10, -210}, {dpi, dpi * 1050 / 1000}},
      {FALSE, 50, FALSE, {-210, -10}, {dpi * 1050 / 1000, dpi}},
      {TRUE, 50, TRUE, {-10, -200}, {dpi, dpi}},
      {FALSE, 50, TRUE, {-200, -10}, {dpi, dpi}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bPortrait << " " << c.nAdjust << " " << c.bPreview);
    m_pSheet->m_bPortrait = c.bPortrait;
    m_pPrinter->m_nLengthAdjust = c.nAdjust;
    CPrintInfo info;
    info.m_lpUserData = &m_settings;
    HDC hPrinter = ::CreateCompatibleDC(NULL);
    HDC hScreen = ::CreateCompatibleDC(NULL);
    if (c.bPreview) {
      CPreviewDC dc;
      dc.SetAttribDC(hPrinter);
      dc.SetOutputDC(hScreen);
      dc.m_bPrinting = TRUE;
      m_pView->PreparePrintDC(&dc, &info);
      Mapping m = Read(hPrinter);
      EXPECT_EQ(c.vpOrg.x, m.vpOrg.x);
      EXPECT_EQ(c.vpOrg.y, m.vpOrg.y);
      EXPECT_EQ(c.vpExt.cx, m.vpExt.cx);
      EXPECT_EQ(c.vpExt.cy, m.vpExt.cy);
      dc.ReleaseOutputDC();
      dc.m_hAttribDC = NULL;
    } else {
      CDC dc;
      dc.Attach(hPrinter);
      dc.m_bPrinting = TRUE;
      m_pView->PreparePrintDC(&dc, &info);
      Mapping m = Read(hPrinter);
      EXPECT_EQ(c.vpOrg.x, m.vpOrg.x);
      EXPECT_EQ(c.vpOrg.y, m.vpOrg.y);
      EXPECT_EQ(c.vpExt.cx, m.vpExt.cx);
      EXPECT_EQ(c.vpExt.cy, m.vpExt.cy);
      EXPECT_EQ(720, m.winExt.cx);
      dc.Detach();
    }
    ::DeleteDC(hPrinter);
    ::DeleteDC(hScreen);
  }
}

// A part of a label cut into parts starts at its own top-left corner.
TEST_F(PrintMapping, PartsStartAtTheirCorner) {
  CutInTwo();
  m_settings.dwPartFlags = 0x80000002u;
  m_pDoc->GetCurrentPage()->m_cutlines.GetPartRect(1, &m_settings.rcPart, FALSE);
  CPrintInfo info;
  info.m_lpUserData = &m_settings;
  CDC dc;
  dc.Attach(::CreateCompatibleDC(NULL));
  dc.m_bPrinting = TRUE;
  m_pView->PreparePrintDC(&dc, &info);
  Mapping m = Read(dc.m_hDC);
  EXPECT_EQ(m_settings.rcPart.left, m.winOrg.x);
  EXPECT_EQ(1440, m.winOrg.y);
  ::DeleteDC(dc.Detach());
}

// Band sizes are kept where device pixels already fall on whole layout
// units (at most 720 dpi); at 1440 dpi two neighbouring pixel columns
// never both do, and the size stays as it was.
TEST_F(PrintMapping, BandAlignmentByResolution) {
  struct Case {
    int nDpi, nBand, nAligned;
  } cases[] = {{180, 1024, 1024}, {203, 1024, 1024}, {300, 512, 512}, {300, 1023, 1023}, {1440, 1023, 1023}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nDpi);
    CDC dc;
    dc.Attach(::CreateCompatibleDC(NULL));
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(720, 720);
    dc.SetViewportExt(c.nDpi, c.nDpi);
    EXPECT_EQ(c.nAligned, AlignBandSize(&dc, c.nBand, FALSE));
    EXPECT_EQ(c.nAligned, AlignBandSize(&dc, c.nBand, TRUE));
    ::DeleteDC(dc.Detach());
  }
}

// ---------------------------------------------------------------------------
// Band rendering

// Paints its rectangle black through the DC's mapping.
class CBlackBox : public CWxObj {
 public:
  explicit CBlackBox(const RECT& rc) : CWxObj(rc) {}
  void Draw(CDC* pDC, UINT) override {
    m_nDraws++;
    ::FillRect(pDC->m_hDC, &m_rect, (HBRUSH)::GetStockObject(BLACK_BRUSH));
  }
  int m_nDraws = 0;
};

// A rectangle spanning several small bands prints black in every row and
// column inside it (no seam between bands) and white around it; with no
// medium code the page is drawn directly, in one go.
TEST_F(PrintMapping, BandsLeaveNoSeamAndDirectDrawingIsTheFallback) {
  int nOldX = CLayoutSheet::s_nXBand, nOldY = CLayoutSheet::s_nYBand;
  CLayoutSheet::s_nXBand = 37;
  CLayoutSheet::s_nYBand = 23;
  m_pSheet->m_bPortrait = FALSE;
  RECT rcBox = {72, 72, 720, 432};  // layout units: 1/10 inch in, 0.9 x 0.5 inch
  CBlackBox* pBox = new CBlackBox(rcBox);
  m_pDoc->AddObject(pBox);
  for (int nMedia : {7, 0}) {
    SCOPED_TRACE(nMedia);
    m_pSheet->m_nMediaId = nMedia;
    pBox->m_nDraws = 0;
    CPixelCanvas canvas(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN), CLR_INVALID);
    CDC* pDC = canvas.DC();
    ::PatBlt(pDC->m_hDC, 0, 0, canvas.Width(), canvas.Height(), WHITENESS);
    pDC->m_bPrinting = TRUE;
    ClearPrintSettings(&m_settings);
    m_settings.nDirectPrint = 0;
    m_settings.nTotalPages = 1;
    CPrintInfo info;
    info.m_lpUserData = &m_settings;
    m_pView->PreparePrintDC(pDC, &info);
    m_pView->OnPrint(pDC, &info);
    pDC->m_bPrinting = FALSE;
    const int dpi = pDC->GetDeviceCaps(LOGPIXELSX);
    RECT rcDev = {::MulDiv(rcBox.left, dpi, 720), ::MulDiv(rcBox.top, dpi, 720), ::MulDiv(rcBox.right, dpi, 720),
                  ::MulDiv(rcBox.bottom, dpi, 720)};
    int nWhiteInside = 0;
    for (int y = rcDev.top + 1; y < rcDev.bottom - 1; y++)
      for (int x = rcDev.left + 1; x < rcDev.right - 1; x++)
        if (canvas.At(x, y) != RGB(0, 0, 0)) nWhiteInside++;
    EXPECT_EQ(0, nWhiteInside);
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(rcDev.left - 2, rcDev.top + 5));
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(rcDev.right + 2, rcDev.bottom - 5));
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(rcDev.left + 5, rcDev.bottom + 2));
    if (nMedia != 0)
      EXPECT_GT(pBox->m_nDraws, 1);  // once per band it meets
    else
      EXPECT_EQ(1, pBox->m_nDraws);
  }
  CLayoutSheet::s_nXBand = nOldX;
  CLayoutSheet::s_nYBand = nOldY;
}

// The print set-up the properties button opens, answering as scripted after
// changing its copy of the sheet.
class CScriptedPrintSetup : public CPageSetupRunner {
 public:
  INT_PTR RunPageSetup(CWxDoc*, CLayoutSheet* pSheet, int, int*) override {
    ++m_nRuns;
    m_bSawCopy = pSheet != m_pOriginal;
    pSheet->m_bInkPaper = !pSheet->m_bInkPaper;
    return m_nAnswer;
  }
  int m_nRuns = 0;
  BOOL m_bSawCopy = FALSE;
  INT_PTR m_nAnswer = IDCANCEL;
  CLayoutSheet* m_pOriginal = NULL;
};

// What the view tells the property dock.
class CDockRecorder : public CViewPrintServices {
 public:
  void PostToPropertyDock(UINT nMsg, WPARAM wParam, LPARAM) override {
    if (nMsg == 0x479 && wParam == (WPARAM)-1) ++m_nSheetChanges;
  }
  int m_nSheetChanges = 0;
};

void ClickButton(CWnd* pDlg, int nID) {
  pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), (LPARAM)pDlg->GetDlgItem(nID)->GetSafeHwnd());
}

struct DialogScript {
  std::function<void(CWnd*)> fn;
};
void RunDialogScript(CWnd* pWnd, void* pCtx) { ((DialogScript*)pCtx)->fn(pWnd); }

// The print dialog's printer properties button runs the print set-up on a
// copy of the sheet: the label takes the copy only on OK, and then the
// property dock hears of the sheet. "Leave the number unchanged" is
// remembered between jobs in bit 0 of "PrintSettings".
TEST_F(PrintLoop, PrintDialogHostRunsTheSetupAndKeepsTheNumberBit) {
  BindPrinter(0x04);
  CScriptedPrintSetup setup;
  setup.m_pOriginal = m_pSheet;
  CPageSetupRunner* pOldRunner = SetPageSetupRunner(&setup);
  CDockRecorder dock;
  CViewPrintServices* pOldServices = SetViewPrintServices(&dock);
  const INT32 bInkBefore = m_pSheet->m_bInkPaper;
  GetAppSettings()->PrintSettings = 1;  // an earlier job kept its number
  BOOL bInkSeenAfterCancel = -1, bKeepBoxAtStart = -1;
  DialogScript script = {[&](CWnd* p) {
    bKeepBoxAtStart = p->IsDlgButtonChecked(IDC_PRINT_KEEP_NUMBER);
    setup.m_nAnswer = IDCANCEL;
    ClickButton(p, IDC_PRINT_PROPERTIES);
    bInkSeenAfterCancel = m_pSheet->m_bInkPaper;
    setup.m_nAnswer = IDOK;
    ClickButton(p, IDC_PRINT_PROPERTIES);
    p->CheckDlgButton(IDC_PRINT_KEEP_NUMBER, BST_UNCHECKED);
    ClickButton(p, IDCANCEL);
  }};
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(RunDialogScript, &script);
  m_pView->OnFilePrint();
  AfxSetModalDialogHook(pPrev, NULL);
  EXPECT_EQ(2, setup.m_nRuns);
  EXPECT_TRUE(setup.m_bSawCopy);
  EXPECT_EQ(TRUE, bKeepBoxAtStart);
  EXPECT_EQ(bInkBefore, bInkSeenAfterCancel);
  EXPECT_NE(bInkBefore, m_pSheet->m_bInkPaper);
  EXPECT_EQ(1, dock.m_nSheetChanges);
  EXPECT_TRUE(m_sink.m_pages.empty());  // cancelled: nothing printed
  // Cancel keeps the remembered bit; OK with the box cleared clears it.
  EXPECT_EQ(1, GetAppSettings()->PrintSettings & 1);
  script.fn = [&](CWnd* p) {
    p->CheckDlgButton(IDC_PRINT_KEEP_NUMBER, BST_UNCHECKED);
    ClickButton(p, IDOK);
  };
  pPrev = AfxSetModalDialogHook(RunDialogScript, &script);
  m_pView->OnFilePrint();
  AfxSetModalDialogHook(pPrev, NULL);
  EXPECT_EQ(0, GetAppSettings()->PrintSettings & 1);
  SetViewPrintServices(pOldServices);
  SetPageSetupRunner(pOldRunner);
}

// The print dialogs follow the application's values through the view's
// host: the dialog opens topmost when asked, the record-range group hides
// below two records only when that value is on, and the stamp dialog shows
// controls 12026 and 12027 only with "TrialPrint".
TEST_F(PrintLoop, PrintDialogsFollowTheApplicationsValues) {
  class CBoundObj : public CWxObj {
   public:
    int QueryInfo(int nCode, LPARAM lParam, void* pOut) override {
      return nCode == 15 ? 1 : CWxObj::QueryInfo(nCode, lParam, pOut);
    }
  };
  BindPrinter(0x04);
  m_pPrinter->m_model.wCopiesLimit = 99;  // a limit of 1 hides the range group anyway
  m_pDoc->AddObject(new CBoundObj);
  if (m_pDoc->GetDatabaseLink() == NULL) m_pDoc->CreateDatabaseLink();
  ASSERT_TRUE(m_pDoc->GetDatabaseLink() != NULL);
  const PRINT_DIALOG_ENV envBefore = GetPrintDialogEnv();
  const INT32 nTrialBefore = GetAppSettings()->TrialPrint;
  auto visible = [](CWnd* p, UINT nID) { return (p->GetDlgItem(nID)->GetStyle() & WS_VISIBLE) != 0; };
  struct Case {
    BOOL bTopmost, bHide;
    int nRecords;
    BOOL bRangeShown;
  } cases[] = {{FALSE, FALSE, 1, TRUE}, {TRUE, TRUE, 1, FALSE}, {FALSE, TRUE, 2, TRUE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bTopmost << c.bHide << c.nRecords);
    GetPrintDialogEnv().bTopmost = c.bTopmost;
    GetPrintDialogEnv().bHideRangeForFewRecords = c.bHide;
    m_nav.m_nCount = c.nRecords;
    BOOL bTopmost = -1, bRange = -1;
    DialogScript script = {[&](CWnd* p) {
      bTopmost = (p->GetExStyle() & WS_EX_TOPMOST) != 0;
      bRange = visible(p, IDC_PRINT_RANGE_GROUP) && visible(p, IDC_PRINT_RECORD_FROM);
      ClickButton(p, IDCANCEL);
    }};
    AFX_MODALHOOK pPrev = AfxSetModalDialogHook(RunDialogScript, &script);
    m_pView->OnFilePrint();
    AfxSetModalDialogHook(pPrev, NULL);
    EXPECT_EQ(c.bTopmost, bTopmost);
    EXPECT_EQ(c.bRangeShown, bRange);
  }
  m_pSheet->m_wKind = 10;  // a stamp sheet: the stamp dialog
  for (INT32 nTrial : {0, 1}) {
    GetAppSettings()->TrialPrint = nTrial;
    BOOL bExtra1 = -1, bExtra2 = -1;
    DialogScript script = {[&](CWnd* p) {
      bExtra1 = visible(p, IDC_PRINT_STAMP_EXTRA1);
      bExtra2 = visible(p, IDC_PRINT_STAMP_EXTRA2);
      ClickButton(p, IDCANCEL);
    }};
    AFX_MODALHOOK pPrev = AfxSetModalDialogHook(RunDialogScript, &script);
    m_pView->OnFilePrint();
    AfxSetModalDialogHook(pPrev, NULL);
    EXPECT_EQ(nTrial != 0, bExtra1) << nTrial;
    EXPECT_EQ(nTrial != 0, bExtra2) << nTrial;
  }
  GetAppSettings()->TrialPrint = nTrialBefore;
  GetPrintDialogEnv() = envBefore;
  EXPECT_TRUE(m_sink.m_pages.empty());
}

}  // namespace
