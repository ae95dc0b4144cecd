// Layout object base: the common stored record (against bytes laid out by
// hand), the object list's storing rules, attribute groups, anchors,
// captions, the page exchanges, the older-format header, profile keys and
// the merged command state.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <utility>
#include <vector>

#include "platform/framework/include/afxole.h"
#include "editor/ui/AppSettings.h"
#include "editor/database/DBMerge.h"
#include "editor/document/WxDoc.h"
#include "editor/printing/PrinterList.h"
#include "editor/objects/base/WxObjProperty.h"
#include "editor/objects/base/WxObj.h"
#include "editor/objects/base/WxPanel.h"
#include "editor/objects/shapes/DrawDlg.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "editor/ui/tests/ArchiveSupport.h"

namespace {

typedef std::vector<BYTE> Bytes;

void Put16(Bytes& b, unsigned v) {
  b.push_back((BYTE)v);
  b.push_back((BYTE)(v >> 8));
}
void Put32(Bytes& b, unsigned v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// The common record of the hand-made object below.
Bytes HandRecord(unsigned dwBack, unsigned wRop, unsigned wKind, unsigned brushStyle, unsigned brushHatch,
                 bool bExtension) {
  Bytes b;
  Put32(b, 10);
  Put32(b, 20);
  Put32(b, 110);
  Put32(b, 70);  // rectangle
  Put16(b, wKind);
  Put32(b, 6);
  Put32(b, 5);
  Put32(b, 5);
  Put32(b, 0x00112233);  // pen
  Put32(b, brushStyle);
  Put32(b, 0x00445566);
  Put32(b, brushHatch);  // brush
  Put32(b, dwBack | (bExtension ? 0x80000000u : 0));
  Put16(b, wRop);
  Put16(b, 90);  // angle
  Put32(b, 0);   // no field
  if (bExtension) {
    Put16(b, 6);
    b.push_back(0x02);  // flags
    b.push_back(0x05);  // anchor
    Put32(b, 0x01020304);
    b.push_back(2);
    b.push_back('A');
    b.push_back('b');  // name
    b.push_back(0);    // reserved
  }
  return b;
}

void MakeHandObject(CWxObj& obj) {
  RECT rc = {10, 20, 110, 70};
  obj.m_rect = rc;
  obj.m_nKind = 3;
  obj.m_logpen.lopnStyle = 6;
  obj.m_logpen.lopnWidth.x = obj.m_logpen.lopnWidth.y = 5;
  obj.m_logpen.lopnColor = 0x00112233;
  obj.m_logbrush.lbStyle = 1;
  obj.m_logbrush.lbColor = 0x00445566;
  obj.m_logbrush.lbHatch = 0;
  obj.m_crBack = 0xFFFFFF;
  obj.m_nRop = 13;
  obj.m_nAngle = 90;
  obj.m_dwFlags = 2;
  obj.m_nAnchor = 5;
  obj.m_dwLink = 0x01020304;
  obj.m_strName = "Ab";
}

// A kind that supports only the brush and colour groups.
class CBrushOnlyObj : public CWxObj {
 public:
  DWORD GetAttributeCaps(DWORD dwMask) override { return dwMask & (WXATTR_BRUSH | WXATTR_COLORS); }
};

class ObjBase : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    DeleteAllPanels();
  }
  void TearDown() override {
    DeleteAllPanels();
    EdProfileTest::TearDown();
  }
};

}  // namespace

TEST_F(ObjBase, NewObjectCarriesTheDefaults) {
  CWxObj obj;
  EXPECT_EQ(6u, obj.m_logpen.lopnStyle);
  EXPECT_EQ(5, obj.m_logpen.lopnWidth.x);
  EXPECT_EQ(5, obj.m_logpen.lopnWidth.y);
  EXPECT_EQ(0u, obj.m_logpen.lopnColor);
  EXPECT_EQ((UINT)BS_HOLLOW, obj.m_logbrush.lbStyle);
  EXPECT_EQ(0u, obj.m_logbrush.lbColor);
  EXPECT_EQ(0xFFFFFFu, obj.m_crBack);
  EXPECT_EQ(13, obj.m_nRop);
  EXPECT_EQ(1, obj.m_nAnchor);
  EXPECT_EQ(2u, obj.m_dwFlags);
  EXPECT_EQ(0, obj.m_nAngle);
  EXPECT_TRUE(obj.m_strName.IsEmpty());
  // The object exposes its dispatch interface under its own interface id.
  LPUNKNOWN pUnk = obj.GetInterface(&IID_IWxObj);
  EXPECT_NE(nullptr, pUnk);
}

TEST_F(ObjBase, StoredRecordMatchesHandLayout) {
  CWxObj obj;
  MakeHandObject(obj);
  Bytes expected = HandRecord(0xFFFFFF, 13, 3, 1, 0, true);
  EXPECT_EQ(expected, StoreToBytes(obj));

  CWxObj loaded;
  ASSERT_TRUE(LoadFromBytes(loaded, expected));
  EXPECT_TRUE(::EqualRect(&obj.m_rect, &loaded.m_rect));
  EXPECT_EQ(3, loaded.m_nKind);
  EXPECT_EQ(0x00112233u, loaded.m_logpen.lopnColor);
  EXPECT_EQ(0x00445566u, loaded.m_logbrush.lbColor);
  EXPECT_EQ(0xFFFFFFu, loaded.m_crBack);
  EXPECT_EQ(90, loaded.m_nAngle);
  EXPECT_EQ(2u, loaded.m_dwFlags);
  EXPECT_EQ(5, loaded.m_nAnchor);
  EXPECT_EQ(0x01020304u, loaded.m_dwLink);
  EXPECT_STREQ("Ab", loaded.m_strName);
  EXPECT_EQ(nullptr, loaded.m_pField);
  // Store -> load -> store gives the same bytes.
  EXPECT_EQ(expected, StoreToBytes(loaded));
}

TEST_F(ObjBase, LoadingConvertsOlderValues) {
  struct Case {
    unsigned rop, brushStyle, hatch, kind, back;
    bool ext;
    int wantRop;
    unsigned wantBrush;
    int wantKind;
    DWORD wantFlags;
    const char* wantName;
    COLORREF wantBack;
  } cases[] = {
      {9, 3, 0, 3, 0xFFFFFF, true, 13, 1, 3, 2, "Ab", 0xFFFFFF},     // transparent -> copy, empty pattern -> hollow
      {8, 3, 0, 3, 0xFFFFFF, true, 4, 1, 3, 2, "Ab", 0xFFFFFF},      // inverted transparent -> inverted
      {8, 3, 2, 3, 0xFFFFFF, true, 4, 3, 3, 2, "Ab", 0xFFFFFF},      // a real pattern stays
      {4, 3, 0, 3, 0xFFFFFF, true, 4, 3, 3, 2, "Ab", 0xFFFFFF},      // only 8 and 9 touch the brush
      {13, 1, 0, 22, 0xFFFFFF, true, 13, 1, 12, 2, "Ab", 0xFFFFFF},  // kind 22 -> 12
      {13, 1, 0, 25, 0xFFFFFF, true, 13, 1, 25, 2, "Ab", 0xFFFFFF},  // 25 stays
      {13, 1, 0, 20, 0xFFFFFF, true, 13, 1, 10, 2, "Ab", 0xFFFFFF},
      {13, 1, 0, 3, 0x7F123456, false, 13, 1, 3, 0, "", 0x123456},  // no extension: flags 0, no name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rop " << c.rop << " kind " << c.kind << " ext " << c.ext);
    CWxObj obj;
    obj.m_strName = "old";
    obj.m_nAnchor = 7;
    ASSERT_TRUE(LoadFromBytes(obj, HandRecord(c.back, c.rop, c.kind, c.brushStyle, c.hatch, c.ext)));
    EXPECT_EQ(c.wantRop, obj.m_nRop);
    EXPECT_EQ(c.wantBrush, obj.m_logbrush.lbStyle);
    EXPECT_EQ(c.wantKind, obj.m_nKind);
    EXPECT_EQ(c.wantFlags, obj.m_dwFlags);
    EXPECT_STREQ(c.wantName, obj.m_strName);
    EXPECT_EQ(c.wantBack, obj.m_crBack);
    if (!c.ext) {
      EXPECT_EQ(1, obj.m_nAnchor);
      EXPECT_EQ(0u, obj.m_dwLink);
    }
  }
}

TEST_F(ObjBase, ExtensionOfOtherLengths) {
  // L = 1: only the flags (masked to bits 0-2); L = 8: two bytes nobody
  // knows are skipped; L = 0: the strings still follow.
  for (unsigned len : {0u, 1u, 2u, 8u}) {
    SCOPED_TRACE(len);
    Bytes b = HandRecord(0xFFFFFF, 13, 3, 1, 0, false);
    b[49] |= 0x80;  // high byte of the background colour
    Put16(b, len);
    const BYTE ext[8] = {0xFF, 0x04, 0x11, 0x22, 0x33, 0x44, 0xEE, 0xEE};
    b.insert(b.end(), ext, ext + len);
    b.push_back(1);
    b.push_back('Z');
    b.push_back(0);
    CWxObj obj;
    ASSERT_TRUE(LoadFromBytes(obj, b));
    EXPECT_EQ(len >= 1 ? 7u : 0u, obj.m_dwFlags);
    EXPECT_EQ(len >= 2 ? 4 : 1, obj.m_nAnchor);
    EXPECT_EQ(len >= 6 ? 0x44332211u : 0u, obj.m_dwLink);
    EXPECT_STREQ("Z", obj.m_strName);
  }
}

TEST_F(ObjBase, TruncatedRecordThrows) {
  Bytes full = HandRecord(0xFFFFFF, 13, 3, 1, 0, true);
  for (size_t cut : {size_t(0), size_t(10), size_t(49), size_t(60), full.size() - 2}) {
    SCOPED_TRACE(cut);
    Bytes b(full.begin(), full.begin() + cut);
    CWxObj obj;
    EXPECT_FALSE(LoadFromBytes(obj, b));
  }
}

// A rectangle coordinate past a billion units (a damaged record: the layout
// would overflow and the object change on every save) or a line wider than
// 65,535 units (a text inside it fitted through every size) is refused; the
// far ends of the ranges load.
TEST_F(ObjBase, FarCoordinatesAndWideLinesAreRefused) {
  Bytes full = HandRecord(0xFFFFFF, 13, 3, 1, 0, true);
  struct {
    int at;  // byte offset: left 0, top 4, right 8, bottom 12; after the kind the pen's style 18, widths 22 and 26
    LONG value;
    bool ok;
  } cases[] = {{0, (LONG)0x800000C8, false}, {8, 0x40000000, false}, {12, -0x40000000, false},
               {0, -0x3FFFFFFF, true},       {8, 0x3FFFFFFF, true},  {22, 0x007FFFFF, false},
               {26, 0x10000, false},         {22, -0x10000, false},  {22, 0xFFFF, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    Bytes b = full;
    memcpy(&b[c.at], &c.value, 4);
    CWxObj obj;
    EXPECT_EQ(c.ok, LoadFromBytes(obj, b));
  }
}

TEST_F(ObjBase, ObjectListStoresOnlyObjectsWorthStoring) {
  CDBFieldItem field;
  field.m_strName = "Name";
  RECT rcEmpty = {5, 5, 5, 5}, rcFull = {0, 0, 100, 100};
  CWxObj* pEmpty = new CWxObj(rcEmpty);
  CWxObj* pEmptyBound = new CWxObj(rcEmpty);
  pEmptyBound->m_pField = &field;
  CWxObj* pFull = new CWxObj(rcFull);
  EXPECT_EQ(0, pEmpty->QueryInfo(36, 0, NULL));
  EXPECT_EQ(1, pEmptyBound->QueryInfo(36, 0, NULL));
  EXPECT_EQ(1, pFull->QueryInfo(36, 0, NULL));

  CWxObjList list;
  list.AddTail(pEmpty);
  list.AddTail(pEmptyBound);
  list.AddTail(pFull);
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    list.Serialize(ar);
    ar.Close();
  }
  file.SeekToBegin();
  CWxObjList loaded;
  {
    CArchive ar(&file, CArchive::load);
    loaded.Serialize(ar);
    ar.Close();
  }
  ASSERT_EQ(2, loaded.GetCount());
  // Without a document the field number is 0, so the bound empty object
  // comes back unbound but is still stored.
  EXPECT_TRUE(::IsRectEmpty(&loaded.GetHeadObj()->m_rect));
  EXPECT_TRUE(::EqualRect(&rcFull, &loaded.GetTailObj()->m_rect));
  EXPECT_STREQ("CWxObj", loaded.GetHeadObj()->GetRuntimeClass()->m_lpszClassName);
  for (POSITION pos = loaded.GetHeadPosition(); pos != NULL;) loaded.GetNextObj(pos)->Delete();
  for (POSITION pos = list.GetHeadPosition(); pos != NULL;) list.GetNextObj(pos)->Delete();
}

TEST_F(ObjBase, AttributeMasks) {
  CWxObj obj;
  CWxPanel panel;
  panel.m_logpen.lopnStyle = PS_DASH;
  panel.m_logpen.lopnWidth.x = panel.m_logpen.lopnWidth.y = 9;
  panel.m_logpen.lopnColor = RGB(1, 2, 3);
  panel.m_logbrush.lbStyle = BS_SOLID;
  panel.m_logbrush.lbColor = RGB(4, 5, 6);
  panel.m_crBack = RGB(7, 8, 9);
  panel.m_nRop = 4;
  panel.m_nArrowBegin = 1;
  panel.m_nArrowEnd = 16;

  EXPECT_FALSE(obj.SetAttributes(0x20, 0, &panel));  // rotation alone is no group
  EXPECT_EQ(6u, obj.m_logpen.lopnStyle);
  EXPECT_TRUE(obj.SetAttributes(0x80000000, 0, &panel));  // stands for 0x5B
  EXPECT_EQ((UINT)PS_DASH, obj.m_logpen.lopnStyle);
  EXPECT_EQ(9, obj.m_logpen.lopnWidth.y);
  EXPECT_EQ(RGB(1, 2, 3), obj.m_logpen.lopnColor);
  EXPECT_EQ((UINT)BS_SOLID, obj.m_logbrush.lbStyle);
  EXPECT_EQ(RGB(7, 8, 9), obj.m_crBack);
  EXPECT_EQ(4, obj.m_nRop);
  EXPECT_EQ(16, obj.m_nArrowEnd);

  // A kind without the pen, arrow and raster groups gets their defaults.
  CBrushOnlyObj brushOnly;
  EXPECT_TRUE(brushOnly.CopyAttributes(&obj, (DWORD)-1));
  EXPECT_EQ((UINT)BS_SOLID, brushOnly.m_logbrush.lbStyle);
  EXPECT_EQ(RGB(4, 5, 6), brushOnly.m_logbrush.lbColor);
  EXPECT_EQ(6u, brushOnly.m_logpen.lopnStyle);
  EXPECT_EQ(5, brushOnly.m_logpen.lopnWidth.x);
  EXPECT_EQ(13, brushOnly.m_nRop);
  EXPECT_EQ(0, brushOnly.m_nArrowBegin);
  // Only the colour group, brush colour only, goes back to a panel.
  CWxPanel target;
  obj.m_logbrush.lbColor = RGB(50, 60, 70);
  EXPECT_TRUE(obj.GetAttributes(WXATTR_COLORS, 1, &target));
  EXPECT_EQ(RGB(50, 60, 70), target.m_logbrush.lbColor);
  EXPECT_EQ(0u, target.m_logpen.lopnColor);
  EXPECT_EQ(0xFFFFFFu, target.m_crBack);
  EXPECT_EQ(6u, target.m_logpen.lopnStyle);
}

// The colours an object hands to a panel are shown by the main window's
// property dock: message 0x47D with 1 brush, 2 pen or 3 background and the
// colour, for the colours the target selects.
TEST_F(ObjBase, ColoursGivenToAPanelGoToThePropertyDock) {
  struct CDock : public CWnd {
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message == 0x47D) seen.push_back({(int)wParam, (COLORREF)lParam});
      return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<std::pair<int, COLORREF>> seen;
  } dock;
  CWnd main;
  LPCTSTR pszClass = AfxRegisterWndClass(0);
  ASSERT_TRUE(main.CreateEx(0, pszClass, "main", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, NULL, NULL));
  ASSERT_TRUE(dock.CreateEx(0, pszClass, "", WS_CHILD, 0, 0, 10, 10, main.m_hWnd, (HMENU)59503));
  CWnd* pOldMain = App()->m_pMainWnd;
  App()->m_pMainWnd = &main;
  CWxObj obj;
  obj.m_logbrush.lbColor = RGB(1, 2, 3);
  obj.m_logpen.lopnColor = RGB(4, 5, 6);
  obj.m_crBack = RGB(7, 8, 9);
  typedef std::vector<std::pair<int, COLORREF>> Seen;
  const Seen all = {{1, RGB(1, 2, 3)}, {2, RGB(4, 5, 6)}, {3, RGB(7, 8, 9)}};
  const Seen expected[] = {all, {all[0]}, {all[1]}, {all[2]}};
  for (int nTarget = 0; nTarget <= 3; nTarget++) {
    SCOPED_TRACE(nTarget);
    dock.seen.clear();
    CWxPanel panel;
    EXPECT_TRUE(obj.GetAttributes(WXATTR_COLORS, nTarget, &panel));
    EXPECT_EQ(expected[nTarget], dock.seen);
  }
  // Groups without the colours tell the dock nothing.
  dock.seen.clear();
  CWxPanel panel;
  EXPECT_TRUE(obj.GetAttributes(WXATTR_PEN, 0, &panel));
  EXPECT_TRUE(dock.seen.empty());
  App()->m_pMainWnd = pOldMain;
  dock.DestroyWindow();
  main.DestroyWindow();
}

TEST_F(ObjBase, AnchorsAndCaptions) {
  const int cols[11] = {-1, 0, 1, 2, 0, 2, 0, 1, 2, 1, -1};
  const int rows[11] = {-1, 0, 0, 0, 1, 1, 2, 2, 2, 1, -1};
  for (int a = 0; a <= 10; ++a) {
    EXPECT_EQ(cols[a], AnchorColumn(a)) << a;
    EXPECT_EQ(rows[a], AnchorRow(a)) << a;
    if (a >= 1 && a <= 9) {
      EXPECT_EQ(a, AnchorFromCell(cols[a], rows[a])) << a;
    }
  }
  EXPECT_EQ(9, AnchorFromCell(1, 1));
  EXPECT_EQ(0, AnchorFromCell(3, 0));
  EXPECT_EQ(0, AnchorFromCell(0, -1));

  CString none, s;
  ASSERT_TRUE(none.LoadString(1307));
  EXPECT_EQ(none, CWxObj::GetKindCaption(5));
  ASSERT_TRUE(s.LoadString(1041));
  EXPECT_EQ(s, CWxObj::GetKindCaption(32767));
  EXPECT_EQ(27, CWxObj::GetKindCaptionCount());

  CWxObj obj;
  obj.m_strName = "Box";
  EXPECT_TRUE(obj.MatchesCaption(1, "Box"));
  EXPECT_FALSE(obj.MatchesCaption(1, "box"));
  obj.m_nKind = 1;
  s.LoadString(1010);
  EXPECT_EQ(s, obj.GetKindOrName());
  EXPECT_TRUE(obj.MatchesCaption(1, "x"));
  EXPECT_TRUE(obj.MatchesCaption(2, s));
  EXPECT_EQ(s, obj.GetCaption(2));
  EXPECT_TRUE(obj.GetCaption(1).IsEmpty());

  // Insertion points: unlocked fill-in fields by name or link word.
  obj.m_dwFlags = 0;
  obj.m_strName = "[@ins_1]";
  EXPECT_TRUE(obj.IsInsertionPoint());
  obj.m_dwFlags = WXOBJ_FIXED;
  EXPECT_FALSE(obj.IsInsertionPoint());
  obj.m_dwFlags = 0;
  obj.m_strName = "x";
  obj.m_dwLink = 0x03030000;
  EXPECT_TRUE(obj.IsInsertionPoint());
  // Link captions from resource lists.
  obj.m_dwLink = 0x00030001;
  CString list;
  list.LoadString(17819);
  EXPECT_EQ(list.Mid(list.Find(',') + 1, list.Find(',', list.Find(',') + 1) - list.Find(',') - 1),
            obj.GetLinkCaption());
  obj.m_dwLink = 0x00020000 | 1307;
  EXPECT_EQ(none, obj.GetLinkCaption());
}

TEST_F(ObjBase, GeometryOperations) {
  RECT rc = {0, 0, 100, 40};
  CWxObj obj(rc);
  EXPECT_FALSE(obj.Offset(0, 0));
  EXPECT_TRUE(obj.Offset(5, -5));
  RECT moved = {5, -5, 105, 35};
  EXPECT_TRUE(::EqualRect(&moved, &obj.m_rect));
  EXPECT_FALSE(obj.SetRect(moved));
  // Rotation: turned about the centre by 90, back by 180 keeps the size.
  EXPECT_FALSE(obj.Rotate(0));
  EXPECT_TRUE(obj.Rotate(90));
  EXPECT_EQ(40, obj.m_rect.right - obj.m_rect.left);
  EXPECT_EQ(100, obj.m_rect.bottom - obj.m_rect.top);
  EXPECT_EQ(55, (obj.m_rect.left + obj.m_rect.right) / 2);
  EXPECT_TRUE(obj.Rotate(270));
  EXPECT_EQ(40, obj.m_rect.right - obj.m_rect.left);
  EXPECT_EQ(270, obj.m_nAngle);
  // Intersection and emptiness use normalised copies.
  RECT rev = {100, 100, 0, 0}, probe = {10, 10, 20, 20};
  obj.m_rect = rev;
  EXPECT_TRUE(obj.Intersects(probe));
  EXPECT_EQ(0, obj.QueryInfo(16, 0, NULL));
  RECT bounds;
  EXPECT_EQ(0, obj.QueryInfo(5, 0, &bounds));
  EXPECT_TRUE(::EqualRect(&rev, &bounds));
  // Clone is a full copy.
  obj.m_strName = "n";
  obj.m_dwLink = 7;
  CWxObj* pClone = obj.Clone();
  ASSERT_NE(nullptr, pClone);
  EXPECT_STREQ("n", pClone->m_strName);
  EXPECT_EQ(7u, pClone->m_dwLink);
  EXPECT_TRUE(::EqualRect(&rev, &pClone->m_rect));
  pClone->Delete();
}

TEST_F(ObjBase, LineAndFillPageExchange) {
  struct {
    int width, page;
  } widths[] = {{2, 1}, {0, 1}, {5, 2}, {70, 24}, {30, 12}};
  CWxObj obj;
  for (auto& w : widths) {
    obj.m_logpen.lopnWidth.x = w.width;
    CDrawDlg page;
    ASSERT_TRUE(obj.ExchangeDrawPage(&page, FALSE));
    EXPECT_EQ(w.page, page.m_nPenWidth) << w.width;
  }
  // Raster operation to the check boxes and back.
  struct {
    int rop, transparentIn, wantTransparent, wantInverted;
  } rops[] = {{13, 1, 0, 0}, {4, 1, 0, 1}, {8, 1, 1, 1}, {8, 0, 0, 1}, {9, 1, 1, 0}};
  for (auto& r : rops) {
    obj.m_nRop = r.rop;
    CDrawDlg page;
    page.m_bTransparent = r.transparentIn;
    obj.ExchangeDrawPage(&page, FALSE);
    EXPECT_EQ(r.wantTransparent, page.m_bTransparent) << r.rop;
    EXPECT_EQ(r.wantInverted, page.m_bInverted) << r.rop;
  }
  CDrawDlg page;
  obj.ExchangeDrawPage(&page, FALSE);
  page.m_nPenWidth = 10;
  page.m_bTransparent = 1;
  page.m_bInverted = 1;
  page.m_logpen.lopnColor = RGB(9, 9, 9);
  EXPECT_FALSE(obj.ExchangeDrawPage(&page, TRUE));  // not applied: nothing taken
  EXPECT_NE(25, obj.m_logpen.lopnWidth.x);
  page.m_bChanged = 1;
  EXPECT_TRUE(obj.ExchangeDrawPage(&page, TRUE));
  EXPECT_EQ(25, obj.m_logpen.lopnWidth.x);
  EXPECT_EQ(25, obj.m_logpen.lopnWidth.y);
  EXPECT_EQ(8, obj.m_nRop);
  EXPECT_NE(RGB(9, 9, 9), obj.m_logpen.lopnColor);  // colours go through the colour page
  // Colour page: labels of unsupported groups are blanked.
  CBrushOnlyObj brushOnly;
  CColorDlg colors;
  brushOnly.ExchangeColorPage(&colors, FALSE);
  EXPECT_EQ(-1, colors.m_nBrushLabel);
  EXPECT_EQ(0, colors.m_nPenLabel);
  EXPECT_EQ(0, colors.m_nBackLabel);
  // Position page needs a document.
  CPosDlg pos;
  EXPECT_FALSE(obj.ExchangePositionPage(&pos, FALSE));
}

TEST_F(ObjBase, OlderFormatHeader) {
  BYTE page[WXLEGACY_PAGE_RECORD_SIZE] = {0};
  auto put32 = [&](int off, DWORD v) { memcpy(page + off, &v, 4); };
  put32(78, 0x00EEDDCC);          // paper
  put32(82, 0x00000001);          // ink
  put32(86 + 4 * 3, 0x00ABCDEF);  // colour entry 4
  put32(106, 300);                // 300 units per inch
  BYTE rec[24] = {0};
  rec[2] = 0x30;  // rotated, field reference
  rec[4] = 9;     // colour index above 4 means 4
  short l = 30, t = -31, r = 301, b = 60;
  memcpy(rec + 8, &l, 2);
  memcpy(rec + 10, &t, 2);
  memcpy(rec + 12, &r, 2);
  memcpy(rec + 14, &b, 2);
  CMemFile file(rec, sizeof(rec));
  CWxObj obj;
  BYTE buf[24];
  EXPECT_EQ(24u, obj.ImportLegacyHeader(&file, 1, page, buf));
  EXPECT_EQ(270, obj.m_nAngle);
  EXPECT_TRUE(obj.HasPendingFieldRef());
  EXPECT_EQ(72, obj.m_rect.left);    // 30 x 2.4
  EXPECT_EQ(-74, obj.m_rect.top);    // -74.4 truncated toward zero
  EXPECT_EQ(722, obj.m_rect.right);  // 722.4
  EXPECT_EQ(144, obj.m_rect.bottom);
  EXPECT_EQ(0x00ABCDEFu, obj.m_logpen.lopnColor);
  EXPECT_EQ(0x00ABCDEFu, obj.m_logbrush.lbColor);
  EXPECT_EQ(0x00EEDDCCu, obj.m_crBack);
  // A file that cannot give 24 bytes.
  CMemFile shortFile(rec, 10);
  CWxObj other;
  EXPECT_EQ(0u, other.ImportLegacyHeader(&shortFile, 1, page, buf));
}

TEST_F(ObjBase, TemplateProfileKeys) {
  char dir[MAX_PATH], path[MAX_PATH];
  ::GetTempPathA(MAX_PATH, dir);
  ::GetTempFileNameA(dir, "obj", 0, path);
  RECT rc = {50, 40, 10, 20};
  CWxObj obj(rc);
  obj.m_strName = "Logo";
  obj.m_dwFlags = 1;
  obj.m_nAnchor = 6;
  PROFILE_WRITE_CONTEXT ctx = {0, 0, 0, 0, 0, 0};
  EXPECT_FALSE(obj.WriteProfile(FALSE, path, "Image1", &ctx));
  EXPECT_TRUE(obj.WriteProfile(TRUE, path, "Image1", &ctx));
  char val[64];
  ::GetPrivateProfileStringA("Image1", "Rect", "", val, sizeof(val), path);
  EXPECT_STREQ("10,20,50,40", val);
  ::GetPrivateProfileStringA("Image1", "ObjectName", "", val, sizeof(val), path);
  EXPECT_STREQ("Logo", val);
  ::GetPrivateProfileStringA("Image1", "Lock", "", val, sizeof(val), path);
  EXPECT_STREQ("1", val);
  ::GetPrivateProfileStringA("Image1", "Anchor", "", val, sizeof(val), path);
  EXPECT_STREQ("6", val);
  ::GetPrivateProfileStringA("Image1", "FieldName", "none", val, sizeof(val), path);
  EXPECT_STREQ("none", val);
  ::DeleteFileA(path);
}

namespace {

// A real command-state object that records what reaches it.
class CRecordingCmdUI : public CCmdUI {
 public:
  void Enable(BOOL bOn) override { log += bOn ? "E1 " : "E0 "; }
  void SetCheck(int n) override { log += "C" + std::to_string(n) + " "; }
  void SetRadio(BOOL bOn) override { log += bOn ? "R1 " : "R0 "; }
  void SetText(LPCTSTR p) override { log += std::string("T") + p + " "; }
  std::string log;
};

}  // namespace

TEST(ObjCmdUI, MergesStatesOfSeveralObjects) {
  CRecordingCmdUI real;
  real.m_nID = 36010;
  real.m_nIndex = 3;
  real.m_nIndexMax = 9;
  CObjCmdUI merged(&real);
  EXPECT_EQ(36010u, merged.m_nID);
  EXPECT_EQ(3u, merged.m_nIndex);
  EXPECT_EQ(9u, merged.m_nIndexMax);
  merged.Enable(FALSE);
  merged.Enable(TRUE);  // one enabling object is enough
  merged.Enable(FALSE);
  merged.SetCheck(0);
  merged.SetCheck(2);  // the first non-zero check wins
  merged.SetCheck(1);
  merged.SetRadio(TRUE);
  merged.SetRadio(FALSE);  // on only when all say on
  merged.SetRadio(TRUE);
  merged.SetText("a");
  merged.SetText("b");
  merged.Commit(FALSE);
  EXPECT_EQ("", real.log);
  merged.Commit(TRUE);
  EXPECT_EQ("E1 C2 R0 Tb ", real.log);

  CRecordingCmdUI real2;
  CObjCmdUI unset(&real2);
  unset.Commit(TRUE);
  EXPECT_EQ("", real2.log);
}

TEST_F(ObjBase, FieldNumberThroughTheDocumentsMergeEngine) {
  // Releasing the document must not end the test program's message loop.
  BOOL bOldUserCtrl = AfxOleGetUserCtrl();
  AfxOleSetUserCtrl(TRUE);
  GetPrinterList()->RemoveAll();  // sheets without a bound printer
  CWxDoc* pDoc = new CWxDoc;
  CDBMerge* pMerge = pDoc->GetDatabaseLink();
  if (pMerge == NULL) pMerge = pDoc->CreateDatabaseLink();
  ASSERT_NE(nullptr, pMerge);
  for (const char* name : {"Code", "Name"}) {
    CDBFieldItem* p = new CDBFieldItem;
    p->m_strName = name;
    pMerge->m_fieldItems.AddTail(p);
  }
  CWxObj obj;
  MakeHandObject(obj);
  obj.m_pDocument = pDoc;
  CDBFieldItem copy;  // a copy of the engine's item, found by name
  copy.m_strName = "Name";
  obj.m_pField = &copy;
  Bytes b = StoreToBytes(obj);
  Bytes expected = HandRecord(0xFFFFFF, 13, 3, 1, 0, true);
  expected[54] = 2;  // field number: position 1 plus 1
  EXPECT_EQ(expected, b);

  struct {
    BYTE number;
    CDBFieldItem* want;
  } cases[] = {{2, pMerge->GetFieldItem(1)}, {1, pMerge->GetFieldItem(0)}, {0, NULL}, {3, NULL}, {0xFF, NULL}};
  for (auto& c : cases) {
    Bytes rec = expected;
    rec[54] = c.number;
    CMemFile file(rec.data(), (UINT)rec.size());
    CArchive ar(&file, CArchive::load);
    ar.m_pDocument = pDoc;
    CWxObj loaded;
    loaded.Serialize(ar);
    EXPECT_EQ(c.want, loaded.m_pField) << (int)c.number;
    EXPECT_EQ(pDoc, loaded.m_pDocument);
  }
  // A field no longer in the list is stored as 0.
  copy.m_strName = "Gone";
  Bytes gone = StoreToBytes(obj);
  EXPECT_EQ(0, gone[54]);
  delete pDoc;
  AfxOleSetUserCtrl(bOldUserCtrl);
}
