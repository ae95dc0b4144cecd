// Cut lines of long labels: effective cuts from user positions and the
// repeat interval, the span and minimum distance rules, adding, removing and
// moving cuts (with their message), piece rectangles, hit testing, the clip
// region and the stored record against bytes written out by hand.
#include <gtest/gtest.h>

#include <vector>

#include "editor/document/LayoutPage.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/shapes/Cutline.h"
#include "editor/objects/shapes/tests/CutlineTestSupport.h"
#include "editor/ui/tests/EdProfileFixture.h"

namespace {

// What the message box hook has seen; the fixture hands its address to MFC, so it must outlive the
// hook.
struct Asked {
  int nCount = 0;
  UINT nLastId = 0;
};

// Stands in for the message box: it counts the call, keeps the prompt id and answers IDOK, so a
// refusal in the code under test cannot block the run waiting for a click.
int CountHook(LPCTSTR, UINT, UINT nIDPrompt, void* pCtx) {
  Asked* p = (Asked*)pCtx;
  ++p->nCount;
  p->nLastId = nIDPrompt;
  return IDOK;
}

// Gives each test its own document with the 2834 x 680 sheet and no cuts, and counts the messages.
// The helpers work straight on the current page, so a change made through Sheet() reaches the
// effective cuts only with the next Recalculate.
class CutlineTest : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    // The user holds the application: closing the label must not post a
    // quit request to the message loop.
    m_bOldUserCtrl = AfxOleGetUserCtrl();
    AfxOleSetUserCtrl(TRUE);
    m_pDoc = new CWxDoc;
    MakeCutTape(m_pDoc, {});
    m_pOldHook = AfxSetMessageBoxHook(CountHook, &m_asked, &m_pOldCtx);
  }
  void TearDown() override {
    // The hook points at m_asked, so it has to go before the fixture does.
    AfxSetMessageBoxHook(m_pOldHook, m_pOldCtx);
    delete m_pDoc;
    // Restored only after the delete, because closing the document is what the flag guards.
    AfxOleSetUserCtrl(m_bOldUserCtrl);
    EdProfileTest::TearDown();
  }
  CLayoutSheet& Sheet() { return m_pDoc->GetCurrentPage()->m_sheet; }
  CCutline& Cuts() { return m_pDoc->GetCurrentPage()->m_cutlines; }
  // Gaps of 36 before and after a cut: D = 36 + 36 + 28 = 100.
  void UseGaps() {
    // Changes the sheet only. Effective cuts computed earlier stay as they are until SetUser or
    // Recalculate runs.
    Sheet().m_rcInset1.top = 36;
    Sheet().m_rcInset1.bottom = 36;
  }
  // Writes the stored positions directly and so goes round AddCut's span and distance checks. That
  // lets a test store cuts the sheet does not allow and see what Recalculate makes of them.
  void SetUser(std::initializer_list<int> positions) {
    Cuts().m_user.RemoveAll();
    for (int p : positions) Cuts().m_user.Add((DWORD)p);
    Cuts().Recalculate();
  }
  // The cuts that take effect, user and repeated ones together, as the last Recalculate left them.
  std::vector<int> Effective() {
    std::vector<int> v;
    for (int i = 0; i < (int)Cuts().m_cuts.GetSize(); ++i) v.push_back(Cuts().GetPosition(i));
    return v;
  }
  // The stored user positions, including those which the span or the kind of sheet keeps from
  // taking effect.
  std::vector<int> User() {
    std::vector<int> v;
    for (int i = 0; i < Cuts().GetUserCount(); ++i) v.push_back(Cuts().GetUserPosition(i));
    return v;
  }
  CWxDoc* m_pDoc = NULL;
  BOOL m_bOldUserCtrl = FALSE;
  Asked m_asked;
  AFX_MSGBOX_HOOK m_pOldHook = NULL;
  void* m_pOldCtx = NULL;
};

// The span is 28 to 2834 - 28 = 2806. Nine steps of 283 reach 2547; a tenth would be 2830, past
// the end of the span, so nine cuts result.
TEST_F(CutlineTest, RepeatIntervalOnHundredMillimetreTape) {
  EXPECT_EQ(28, Cuts().GetMinCutDistance());
  int lo = 0, hi = 0;
  Cuts().GetCutSpan(&lo, &hi);
  EXPECT_EQ(28, lo);
  EXPECT_EQ(2806, hi);
  Cuts().m_nInterval = 283;
  Cuts().Recalculate();
  std::vector<int> expected;
  for (int c = 283; c <= 2547; c += 283) expected.push_back(c);
  EXPECT_EQ(expected, Effective());
  EXPECT_EQ(9, Cuts().GetCutCount(FALSE));
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(Cuts().IsIntervalCut(i));
}

// The raised interval is written back to the set, not just used for the calculation, so a second
// Recalculate starts from 28 and changes nothing. The seventh step, 196, is past 172.
TEST_F(CutlineTest, IntervalBelowMinimumDistanceIsRaisedAndStaysRaised) {
  Sheet().m_nLength = 200;
  Cuts().m_nInterval = 10;
  Cuts().Recalculate();
  EXPECT_EQ(28, Cuts().GetInterval());
  // 28 .. 168 (hi = 200 - 28 = 172).
  EXPECT_EQ((std::vector<int>{28, 56, 84, 112, 140, 168}), Effective());
  Cuts().Recalculate();
  EXPECT_EQ(28, Cuts().GetInterval());
}

// With D = 100 a repeated cut gives way to a user cut near it. The step at 1000 falls on a user
// cut and appears once, as the user's; 1500 is 460 away from 1960 and stays; 2000 is only 40 away
// and goes. The steps still count from 0, so the next one is 2500 and not 2460.
TEST_F(CutlineTest, RepeatedCutsKeepClearOfUserCuts) {
  UseGaps();
  EXPECT_EQ(100, Cuts().GetMinCutDistance());
  Cuts().m_nInterval = 500;
  SetUser({1000, 1960});
  // 2000 lies closer than 100 to the user cut at 1960 and is dropped too.
  EXPECT_EQ((std::vector<int>{500, 1000, 1500, 1960, 2500}), Effective());
  EXPECT_TRUE(Cuts().IsIntervalCut(0));
  EXPECT_FALSE(Cuts().IsIntervalCut(1));
  EXPECT_TRUE(Cuts().IsIntervalCut(2));
  EXPECT_FALSE(Cuts().IsIntervalCut(3));
  // Without an interval no cut counts as repeated.
  Cuts().m_nInterval = 0;
  Cuts().Recalculate();
  EXPECT_EQ((std::vector<int>{1000, 1960}), Effective());
  EXPECT_FALSE(Cuts().IsIntervalCut(0));
}

// The span starts after margin and gap, or at the minimum length when that is larger and switched
// on, and ends before the far margin and gap.
TEST_F(CutlineTest, SpanFollowsMarginsGapsAndMinimumLength) {
  UseGaps();
  Sheet().m_rcMargins.top = 150;     // start of the length
  Sheet().m_rcMargins.bottom = 200;  // end of the length
  int lo = 0, hi = 0;
  Cuts().GetCutSpan(&lo, &hi);
  EXPECT_EQ(186, lo);         // 150 + 36
  EXPECT_EQ(2834 - 236, hi);  // 200 + 36
  Sheet().m_nMinLength = 700;
  Cuts().GetCutSpan(&lo, &hi);
  EXPECT_EQ(186, lo);  // minimum length only with attribute 0x20
  Sheet().m_dwMediaAttributes = 0x20;
  Cuts().GetCutSpan(&lo, &hi);
  EXPECT_EQ(700, lo);
  // A span that would close raises hi to lo.
  Sheet().m_nLength = 500;
  Cuts().GetCutSpan(&lo, &hi);
  EXPECT_EQ(700, hi);
  // User cuts outside the span take no effect but stay stored.
  Sheet().m_nLength = 2834;
  // The span is 700 to 2598 again, so 300 falls outside and 900 inside.
  SetUser({300, 900});
  EXPECT_EQ((std::vector<int>{900}), Effective());
  EXPECT_EQ((std::vector<int>{300, 900}), User());
}

// Cuts depend on the sheet's kind and media attributes. A sheet that cannot be cut empties the
// effective list while the user's position stays stored, so it takes effect again as soon as a
// later case allows cutting.
TEST_F(CutlineTest, SheetsThatCannotBeCutHaveNoEffectiveCuts) {
  SetUser({1000});
  EXPECT_EQ(1, Cuts().GetCutCount(FALSE));
  struct {
    WORD kind;
    DWORD attributes;
    bool available;
  } cases[] = {{0, 0, true},     {4, 0, true},     {2, 0, false},  {10, 0, false},
               {0, 0x08, false}, {0, 0x10, false}, {4, 0x20, true}};
  for (const auto& c : cases) {
    Sheet().m_wKind = c.kind;
    Sheet().m_dwMediaAttributes = c.attributes;
    EXPECT_EQ(c.available, AreCutLinesAvailable(m_pDoc) != FALSE) << c.kind << "/" << c.attributes;
    Cuts().Recalculate();
    EXPECT_EQ(c.available ? 1 : 0, Cuts().GetCutCount(FALSE)) << c.kind << "/" << c.attributes;
    EXPECT_EQ((std::vector<int>{1000}), User());
  }
  EXPECT_FALSE(AreCutLinesAvailable(NULL));
  // A cut set without a document has no sheet to measure against: Recalculate yields no cuts and
  // AddCut refuses.
  CCutline loose;
  loose.m_user.Add(1000);
  loose.Recalculate();
  EXPECT_EQ(0, loose.GetCutCount(FALSE));
  EXPECT_FALSE(loose.AddCut(500, 0));
}

// The minimum distance is 28 here. 1020 lies 20 from the cut at 1000 and is refused with the
// message; 1030 lies 30 away and is accepted. 500 is added last but ends up first, as the user
// positions are kept in ascending order.
TEST_F(CutlineTest, AddCutRefusesTooCloseWithMessageAndOutsideSilently) {
  EXPECT_TRUE(Cuts().AddCut(1000, 5));
  EXPECT_FALSE(Cuts().AddCut(1020, 5));
  EXPECT_EQ(1, m_asked.nCount);
  EXPECT_EQ((UINT)IDS_CUTLINE_TOO_CLOSE, m_asked.nLastId);
  EXPECT_TRUE(Cuts().AddCut(1030, 5));
  EXPECT_TRUE(Cuts().AddCut(500, 5));
  EXPECT_EQ((std::vector<int>{500, 1000, 1030}), User());
  EXPECT_EQ(User(), Effective());
  // Outside [28, 2806]: nothing, no message.
  EXPECT_FALSE(Cuts().AddCut(10, 5));
  EXPECT_FALSE(Cuts().AddCut(2807, 5));
  EXPECT_EQ(1, m_asked.nCount);
  CString text;
  // The hook ignores the text it is given, so this shows separately that the string exists in the
  // resources.
  EXPECT_TRUE(text.LoadString(IDS_CUTLINE_TOO_CLOSE));
}

// The orientation flag decides which coordinate of a point is the position along the label. (1000,
// 5) is refused in this orientation because its y of 5 lies before the span's start at 28. The cut
// area covers the span along the length and the full 680 across it.
TEST_F(CutlineTest, PositionsFollowTheLengthAxisOfTheSheet) {
  // With the orientation flag set the length runs down the page: y counts.
  Sheet().m_bPortrait = 1;
  EXPECT_TRUE(Cuts().AddCut(5, 1000));
  EXPECT_FALSE(Cuts().AddCut(1000, 5));
  EXPECT_EQ((std::vector<int>{1000}), User());
  RECT rc;
  Cuts().GetCutArea(&rc);
  EXPECT_EQ(0, rc.left);
  EXPECT_EQ(680, rc.right);
  EXPECT_EQ(28, rc.top);
  EXPECT_EQ(2806, rc.bottom);
  Cuts().GetPartRect(0, &rc, FALSE);
  EXPECT_EQ(0, rc.top);
  EXPECT_EQ(1000, rc.bottom);
  EXPECT_EQ(680, rc.right);
  Sheet().m_bPortrait = 0;
  Cuts().GetCutArea(&rc);
  EXPECT_EQ(28, rc.left);
  EXPECT_EQ(2806, rc.right);
  EXPECT_EQ(680, rc.bottom);
}

// 1050 is exactly 50 from both cuts and takes neither. 1049 is 49 from the first and 51 from the
// second, so 1000 goes, and the effective cuts follow without a Recalculate by the caller.
TEST_F(CutlineTest, RemoveCutAtTakesTheFirstWithinHalfTheDistance) {
  UseGaps();  // D = 100, half 50
  SetUser({1000, 1100});
  EXPECT_FALSE(Cuts().RemoveCutAt(1050, 0));  // 50 is not closer than 50
  EXPECT_TRUE(Cuts().RemoveCutAt(1049, 0));
  EXPECT_EQ((std::vector<int>{1100}), User());
  EXPECT_EQ((std::vector<int>{1100}), Effective());
  EXPECT_FALSE(Cuts().RemoveCutAt(500, 0));
}

// MoveCut takes the new point first and the old point second. It has to find a cut at the old
// point, then find the new place free; a move that fails at either step or is refused by AddCut
// leaves the stored positions as they were.
TEST_F(CutlineTest, MoveCutRules) {
  UseGaps();  // D = 100, half 50
  SetUser({1000, 2000});
  // Nothing at the old point.
  EXPECT_FALSE(Cuts().MoveCut(1500, 0, 1300, 0));
  EXPECT_EQ(0, m_asked.nCount);
  // Onto another cut: message, unchanged.
  EXPECT_FALSE(Cuts().MoveCut(1960, 0, 1020, 0));
  EXPECT_EQ(1, m_asked.nCount);
  EXPECT_EQ((std::vector<int>{1000, 2000}), User());
  // A free place: moved, order kept.
  EXPECT_TRUE(Cuts().MoveCut(2500, 0, 1050, 0));
  EXPECT_EQ((std::vector<int>{2000, 2500}), User());
  // Refused by the span: put back where it was.
  EXPECT_FALSE(Cuts().MoveCut(2800, 0, 2500, 0));
  EXPECT_EQ((std::vector<int>{2000, 2500}), User());
  EXPECT_EQ(User(), Effective());
  // Closer than D but not within half of it: AddCut's message, put back.
  EXPECT_FALSE(Cuts().MoveCut(2430, 0, 2000, 0));
  EXPECT_EQ(2, m_asked.nCount);
  EXPECT_EQ((std::vector<int>{2000, 2500}), User());
}

// The result is 1 for a user cut, 2 for a repeated one and 0 for a miss. The last argument is a
// tolerance that includes its limit: 1004 hits the cut at 1000 with a tolerance of 4, 1005 does
// not. The flag before it makes y the coordinate along the label.
TEST_F(CutlineTest, HitTestTellsUserFromIntervalCuts) {
  UseGaps();
  Cuts().m_nInterval = 500;
  SetUser({1000});
  struct {
    int along;
    int expected;
  } cases[] = {{1000, 1}, {1004, 1}, {1005, 0}, {497, 2}, {1500, 2}, {700, 0}};
  for (const auto& c : cases) {
    POINT pt = {c.along, 3};
    EXPECT_EQ(c.expected, Cuts().HitTest(pt, FALSE, 4)) << c.along;
    POINT ptY = {3, c.along};
    EXPECT_EQ(c.expected, Cuts().HitTest(ptY, TRUE, 4)) << c.along;
  }
}

// Two cuts make three pieces, so the piece index runs up to and including the cut count. The
// printable rectangle loses 36 on each side that borders a cut (1000 - 36 = 964, 1000 + 36 = 1036)
// but nothing at the two ends of the label.
TEST_F(CutlineTest, PieceRectanglesWithAndWithoutGaps) {
  UseGaps();
  SetUser({1000, 2000});
  ASSERT_EQ(2, Cuts().GetCutCount(FALSE));
  struct {
    int index;
    int left, right;    // GetPartRect
    int pleft, pright;  // GetPrintablePartRect
  } cases[] = {{0, 0, 1000, 0, 964}, {1, 1000, 2000, 1036, 1964}, {2, 2000, 2834, 2036, 2834}};
  for (const auto& c : cases) {
    RECT rc;
    Cuts().GetPartRect(c.index, &rc, FALSE);
    EXPECT_EQ(c.left, rc.left) << c.index;
    EXPECT_EQ(c.right, rc.right) << c.index;
    EXPECT_EQ(0, rc.top);
    EXPECT_EQ(680, rc.bottom);
    Cuts().GetPrintablePartRect(c.index, &rc, FALSE);
    EXPECT_EQ(c.pleft, rc.left) << c.index;
    EXPECT_EQ(c.pright, rc.right) << c.index;
  }
}

// With automatic length, GetCutCount(TRUE) leaves out a cut that lies less than the minimum
// distance of 28 before the layout's end. 1980 is 20 before it and drops out; 1972 is exactly 28
// before it and counts. GetCutCount(FALSE) ignores the layout's end.
TEST_F(CutlineTest, AutoLengthDoesNotPrintCutsNearTheLayoutEnd) {
  // The document's layout, fitted to its objects, ends at 2000.
  m_pDoc->m_rcLayoutCache = {0, 0, 2000, 680};
  SetUser({1000, 1980});
  ASSERT_EQ(2, Cuts().GetCutCount(TRUE));  // sheet without automatic length
  Sheet().m_bAutoLength = 1;
  EXPECT_EQ(2, Cuts().GetCutCount(FALSE));
  EXPECT_EQ(1, Cuts().GetCutCount(TRUE));
  SetUser({1000, 2000 - 28});
  EXPECT_EQ(2, Cuts().GetCutCount(TRUE));
  ::SetRectEmpty(&m_pDoc->m_rcLayoutCache);
}

// A white 300 x 40 memory bitmap, one layout unit per pixel.
struct MemCanvas {
  HDC hMem;
  HBITMAP hbm;
  HGDIOBJ hOld;
  CDC dc;
  MemCanvas() {
    HDC hScreen = ::GetDC(NULL);
    hMem = ::CreateCompatibleDC(hScreen);
    // Made from the screen DC on purpose: a fresh memory DC holds a monochrome bitmap, and a
    // bitmap compatible with it would be monochrome too.
    hbm = ::CreateCompatibleBitmap(hScreen, 300, 40);
    ::ReleaseDC(NULL, hScreen);
    // Kept so that the destructor can select it back, since a bitmap must not be deleted while it
    // is selected into a DC.
    hOld = ::SelectObject(hMem, hbm);
    RECT all = {0, 0, 300, 40};
    ::FillRect(hMem, &all, (HBRUSH)::GetStockObject(WHITE_BRUSH));
    // The CDC only borrows the handle; the destructor of this struct deletes it.
    dc.Attach(hMem);
  }
  ~MemCanvas() {
    // Without this the CDC would delete the DC as well when it is destroyed.
    dc.Detach();
    ::SelectObject(hMem, hOld);
    ::DeleteObject(hbm);
    ::DeleteDC(hMem);
  }
  // The mask drops the top byte. The CLR_INVALID that GetPixel returns for a point it cannot read
  // becomes white here and so does not pass for black.
  bool Black(int x, int y) { return (::GetPixel(hMem, x, y) & 0xFFFFFF) == 0; }
};

// Draw puts no ink on the canvas in this test; it sets a clip region made of the printable pieces
// and returns their number. The black fill that follows shows where the clip lets ink through: up
// to 150 - 20 = 130 and again from 150 + 10 = 160.
TEST_F(CutlineTest, DrawClipsToThePrintablePieces) {
  Sheet().m_nLength = 300;
  Sheet().m_nWidth = 40;
  Sheet().m_rcInset1.top = 10;     // gap after a cut
  Sheet().m_rcInset1.bottom = 20;  // gap before a cut
  SetUser({150});
  ASSERT_EQ(1, Cuts().GetCutCount(FALSE));
  MemCanvas c;
  int nSaved = c.dc.SaveDC();
  EXPECT_EQ(2, Cuts().Draw(&c.dc));
  RECT all = {0, 0, 300, 40};
  ::FillRect(c.hMem, &all, (HBRUSH)::GetStockObject(BLACK_BRUSH));
  // Takes the clip away before the pixels are read, because GetPixel fails outside the clip
  // region.
  c.dc.RestoreDC(nSaved);
  EXPECT_TRUE(c.Black(5, 20));
  EXPECT_TRUE(c.Black(129, 20));
  EXPECT_FALSE(c.Black(130, 20));  // 150 - 20
  EXPECT_FALSE(c.Black(159, 20));  // 150 + 10
  EXPECT_TRUE(c.Black(160, 20));
  EXPECT_TRUE(c.Black(299, 20));

  // The 7 shows that the positions are appended: it stays at index 0, the return value counts only
  // the one cut added, and one unit per pixel leaves 150 as it is.
  CDWordArray positions;
  positions.Add(7);
  EXPECT_EQ(1, Cuts().GetDevicePositions(positions, &c.dc, FALSE));
  ASSERT_EQ(2, (int)positions.GetSize());
  EXPECT_EQ(150u, positions[1]);
}

// Without cuts Draw returns 0 and sets no clip, so the fill reaches the middle of the canvas.
TEST_F(CutlineTest, DrawWithoutCutsLeavesTheClipAlone) {
  MemCanvas c;
  EXPECT_EQ(0, Cuts().Draw(&c.dc));
  RECT all = {0, 0, 300, 40};
  ::FillRect(c.hMem, &all, (HBRUSH)::GetStockObject(BLACK_BRUSH));
  EXPECT_TRUE(c.Black(150, 20));
}

// The stored record: DWORD interval, the archive count, the positions.
std::vector<BYTE> CutRecord(DWORD interval, std::initializer_list<DWORD> positions) {
  std::vector<BYTE> b;
  // Appends a DWORD with its lowest byte first: 300 becomes 2C 01 00 00.
  auto d = [&](DWORD v) {
    for (int i = 0; i < 4; ++i) b.push_back((BYTE)(v >> (8 * i)));
  };
  d(interval);
  // MFC writes an array count below 0xFFFF as a WORD, hence two bytes here.
  b.push_back((BYTE)positions.size());
  b.push_back((BYTE)(positions.size() >> 8));
  for (DWORD p : positions) d(p);
  return b;
}

std::vector<BYTE> StoreCuts(CCutline& c) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    c.Serialize(ar);
    // Flushes the archive's buffer into the file; the length read below would be too small
    // otherwise.
    ar.Close();
  }
  ULONGLONG n = file.GetLength();
  // Detach passes the buffer to the caller, who must release it with free. The bytes are copied
  // out first.
  BYTE* p = file.Detach();
  std::vector<BYTE> b(p, p + n);
  free(p);
  return b;
}

// Loads the bytes into c; TRUE when an archive exception was thrown.
bool LoadCutsThrows(CCutline& c, std::vector<BYTE> bytes, CWxDoc* pDoc) {
  // The file reads straight from the vector, which as a parameter lives until the function
  // returns.
  CMemFile file(bytes.data(), (UINT)bytes.size());
  try {
    CArchive ar(&file, CArchive::load);
    // Must be set before Serialize, which takes the cut set's document from the archive.
    ar.m_pDocument = pDoc;
    c.Serialize(ar);
    ar.Close();
  } catch (CArchiveException* e) {
    // MFC throws its exceptions by pointer and the catcher has to delete them. Exceptions of other
    // types are not caught here and so fail the test.
    e->Delete();
    return true;
  }
  return false;
}

// The record holds the interval and the user positions only. Repeated cuts are not stored but
// worked out again on loading.
TEST_F(CutlineTest, RecordMatchesHandBuiltBytesBothWays) {
  Cuts().m_nInterval = 300;
  SetUser({1000, 2000});
  EXPECT_EQ(CutRecord(300, {1000, 2000}), StoreCuts(Cuts()));
  CCutline empty;
  EXPECT_EQ(CutRecord(0, {}), StoreCuts(empty));

  // Loading takes the archive's document and recalculates.
  CCutline loaded;
  ASSERT_FALSE(LoadCutsThrows(loaded, CutRecord(283, {1500}), m_pDoc));
  EXPECT_EQ(m_pDoc, loaded.GetDocument());
  EXPECT_EQ(283, loaded.GetInterval());
  EXPECT_EQ((std::vector<int>{1500}), (std::vector<int>{loaded.GetUserPosition(0)}));
  EXPECT_EQ(10, loaded.GetCutCount(FALSE));  // 283 .. 2547 and 1500
  // 283, 566, 849, 1132 and 1415 come before 1500, so the user cut has index 5. It is 85 and 198
  // away from its neighbours, which therefore both stay.
  EXPECT_FALSE(loaded.IsIntervalCut(5));
  EXPECT_EQ(1500, loaded.GetPosition(5));
}

// A load that fails must leave the interval and the user cuts as they were. The good record has 4
// + 2 + 8 = 14 bytes, which gives 14 shortened ones of 0 to 13 bytes.
TEST_F(CutlineTest, DamagedRecordsThrowAndChangeNothing) {
  std::vector<BYTE> full = CutRecord(300, {1000, 2000});
  std::vector<std::vector<BYTE>> bad;
  for (size_t cut = 0; cut < full.size(); ++cut) bad.emplace_back(full.begin(), full.begin() + cut);
  // A count far larger than the data.
  std::vector<BYTE> huge = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0};
  bad.push_back(huge);
  for (size_t i = 0; i < bad.size(); ++i) {
    // Set anew for each record, so a half-finished load cannot hide behind the one before it.
    SetUser({700});
    Cuts().m_nInterval = 0;
    EXPECT_TRUE(LoadCutsThrows(Cuts(), bad[i], m_pDoc)) << i;
    EXPECT_EQ((std::vector<int>{700}), User()) << i;
    EXPECT_EQ(0, Cuts().GetInterval()) << i;
  }
}

// A page passes through an archive with its cuts and its background, and both must arrive in a
// page built separately. CopyFrom is then checked to take over the effective cuts and the document
// pointer too.
TEST_F(CutlineTest, PageStoresAndCopiesItsCutsAndBackground) {
  CLayoutPage* pPage = m_pDoc->GetCurrentPage();
  Cuts().m_nInterval = 400;
  SetUser({1234});
  pPage->m_background.SetBrushColors(1, RGB(1, 2, 3), RGB(4, 5, 6));
  pPage->m_background.m_logbrush.lbHatch = 3;

  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar.m_pDocument = m_pDoc;
    pPage->Serialize(ar);
    ar.Close();
  }
  // Storing left the file position at the end, and loading has to start from the first byte.
  file.SeekToBegin();
  CLayoutPage copy(2);
  {
    CArchive ar(&file, CArchive::load);
    ar.m_pDocument = m_pDoc;
    copy.Serialize(ar);
    ar.Close();
  }
  EXPECT_EQ(400, copy.m_cutlines.GetInterval());
  ASSERT_EQ(1, copy.m_cutlines.GetUserCount());
  EXPECT_EQ(1234, copy.m_cutlines.GetUserPosition(0));
  EXPECT_EQ(RGB(1, 2, 3), copy.m_background.m_logbrush.lbColor);
  EXPECT_EQ(RGB(4, 5, 6), copy.m_background.m_crBack);
  EXPECT_EQ(3u, (unsigned)copy.m_background.m_logbrush.lbHatch);

  CCutline dup;
  dup.CopyFrom(Cuts());
  EXPECT_EQ(Cuts().GetCutCount(FALSE), dup.GetCutCount(FALSE));
  EXPECT_EQ(m_pDoc, dup.GetDocument());
}

}  // namespace
