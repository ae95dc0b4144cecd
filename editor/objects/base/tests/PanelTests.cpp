// Settings panel base: profile defaults and keys, copying between panels,
// the stored panel record and the application's panel list.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "editor/ui/AppSettings.h"
#include "editor/objects/base/WxPanel.h"
#include "editor/ui/tests/EdProfileFixture.h"

namespace {

// A panel of a kind without arrows and without colours.
class CPanelNoArrows : public CWxPanel {
  DECLARE_DYNAMIC(CPanelNoArrows)

 public:
  // The result keeps at most the bits 0x17. Compared with the 0x5F that CWxPanel reports, bits
  // 0x08 and 0x40 are gone, and the copy tests below rely on that difference.
  DWORD GetAttributeCaps(DWORD dwMask) override { return dwMask & 0x1F & ~0x08u; }
};

IMPLEMENT_DYNAMIC(CPanelNoArrows, CWxPanel)

class PanelProfile : public EdProfileTest {
 protected:
  // Panels other tests made stay out of the list while these run.
  void SetUp() override {
    // Panels already in the list are moved to m_saved, not deleted, so each test starts with an
    // empty list and the DeleteAllPanels in TearDown cannot reach them.
    EdProfileTest::SetUp();
    while (!GetPanelList().IsEmpty()) m_saved.AddTail(GetPanelList().RemoveHead());
    // LoadSettings writes this global, so its value has to be put back for tests outside the
    // fixture.
    m_nOldAdjust = g_nAdjustDraw;
  }
  void TearDown() override {
    // This must come before the saved panels return to the list, or they would be deleted along
    // with the panels of the test.
    DeleteAllPanels();
    while (!m_saved.IsEmpty()) GetPanelList().AddTail(m_saved.RemoveHead());
    g_nAdjustDraw = m_nOldAdjust;
    EdProfileTest::TearDown();
  }
  CObList m_saved;
  // A failed ASSERT_TRUE here leaves just this helper; the calling test records the failure and
  // runs on.
  void PutInt(const char* pszValue, int n) { ASSERT_TRUE(AfxGetApp()->WriteProfileInt("Objects", pszValue, n)); }
  void PutText(const char* pszValue, const char* psz) {
    ASSERT_TRUE(AfxGetApp()->WriteProfileString("Objects", pszValue, psz));
  }
  int m_nOldAdjust = 0;
};

// These are the values a panel has when neither the profile nor another panel supplied any. In the
// Windows headers pen style 6 is PS_INSIDEFRAME and brush style 1 is BS_NULL.
void ExpectDefaults(const CWxPanel& p) {
  EXPECT_EQ(6u, p.m_logpen.lopnStyle);
  EXPECT_EQ(5, p.m_logpen.lopnWidth.x);
  EXPECT_EQ(5, p.m_logpen.lopnWidth.y);
  EXPECT_EQ(0u, p.m_logpen.lopnColor);
  EXPECT_EQ(1u, p.m_logbrush.lbStyle);
  EXPECT_EQ(0u, p.m_logbrush.lbColor);
  EXPECT_EQ(0u, (DWORD)p.m_logbrush.lbHatch);
  EXPECT_EQ(0xFFFFFFu, p.m_crBack);
  EXPECT_EQ(13, p.m_nRop);
  EXPECT_EQ(0, p.m_nArrowBegin);
  EXPECT_EQ(0, p.m_nArrowEnd);
}

}  // namespace

TEST_F(PanelProfile, EmptyProfileGivesBuiltInDefaults) {
  // The value -7 is neither of the two defaults (0 and 2), so the last check proves that
  // LoadSettings wrote the global.
  g_nAdjustDraw = -7;
  CWxPanel panel;
  panel.LoadSettings();
  ExpectDefaults(panel);
  EXPECT_EQ(2, g_nAdjustDraw);  // Wine reports an NT-family system
}

TEST_F(PanelProfile, AdjustDrawDefaultFollowsPlatformOfSettingsRecord) {
  struct {
    DWORD dwPlatform;
    int nExpected;
  } cases[] = {{VER_PLATFORM_WIN32_NT, 2}, {VER_PLATFORM_WIN32_WINDOWS, 0}, {VER_PLATFORM_WIN32s, 0}};
  CAppSettings* pOld = GetAppSettings();
  for (const auto& c : cases) {
    // This record lives on the stack for one pass, so the old pointer has to be set again before
    // the pass ends.
    CAppSettings settings;
    settings.OsVersion.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    settings.OsVersion.dwPlatformId = c.dwPlatform;
    SetAppSettings(&settings);
    CWxPanel panel;
    panel.LoadSettings();
    EXPECT_EQ(c.nExpected, g_nAdjustDraw) << c.dwPlatform;
    // A panel left in the list would be copied by the next LoadSettings instead of the platform
    // default being worked out.
    DeleteAllPanels();
    SetAppSettings(pOld);
  }
  // A stored value wins over the default.
  PutInt("AdjustDraw", 0);
  // The original settings record is active again. Its default is 2, as the empty profile test
  // shows, so a result of 0 can come just from the stored value.
  CWxPanel panel;
  panel.LoadSettings();
  EXPECT_EQ(0, g_nAdjustDraw);
}

TEST_F(PanelProfile, StoredKeysAreReadPenWidthIntoBothWidths) {
  // Each stored value differs from its built-in default, so a key that is not read shows up as a
  // failure.
  PutInt("PenStyle", 0);
  PutInt("PenWidth", 8);
  // Colours are stored as decimal red, green, blue text: "10,20,30" is read as RGB(10, 20, 30),
  // which is 0x001E140A.
  PutText("PenColor", "10,20,30");
  PutInt("BrushStyle", 3);
  PutText("BrushColor", "255,0,128");
  PutInt("BrushHatch", 4);
  PutText("BkColor", "1,2,3");
  PutInt("ROPMode", 9);
  PutInt("ArrowBgn", 2);
  PutInt("ArrowEnd", 5);
  CWxPanel panel;
  panel.LoadSettings();
  EXPECT_EQ(0u, panel.m_logpen.lopnStyle);
  EXPECT_EQ(8, panel.m_logpen.lopnWidth.x);
  EXPECT_EQ(8, panel.m_logpen.lopnWidth.y);
  EXPECT_EQ(RGB(10, 20, 30), panel.m_logpen.lopnColor);
  EXPECT_EQ(3u, panel.m_logbrush.lbStyle);
  EXPECT_EQ(RGB(255, 0, 128), panel.m_logbrush.lbColor);
  EXPECT_EQ(4u, (DWORD)panel.m_logbrush.lbHatch);
  EXPECT_EQ(RGB(1, 2, 3), panel.m_crBack);
  EXPECT_EQ(9, panel.m_nRop);
  EXPECT_EQ(2, panel.m_nArrowBegin);
  EXPECT_EQ(5, panel.m_nArrowEnd);
}

TEST_F(PanelProfile, SaveWritesEveryKeyWithColoursAsText) {
  CWxPanel panel;
  panel.m_logpen.lopnStyle = 2;
  panel.m_logpen.lopnWidth.x = 7;
  // The two widths differ on purpose: PenWidth holds width x, so the 3 is lost on saving and both
  // widths come back as 7.
  panel.m_logpen.lopnWidth.y = 3;
  panel.m_logpen.lopnColor = RGB(1, 2, 3);
  panel.m_logbrush.lbStyle = 0;
  panel.m_logbrush.lbColor = RGB(40, 50, 60);
  panel.m_logbrush.lbHatch = 1;
  panel.m_crBack = RGB(200, 100, 0);
  panel.m_nRop = 4;
  panel.m_nArrowBegin = 1;
  panel.m_nArrowEnd = 3;
  g_nAdjustDraw = 1;
  panel.SaveSettings();

  std::string key = UserKey("Objects");
  // The colours are read straight from the registry, which checks the stored text itself and not
  // just that it can be read back.
  EXPECT_EQ("1,2,3", GetString(HKEY_CURRENT_USER, key, "PenColor"));
  EXPECT_EQ("40,50,60", GetString(HKEY_CURRENT_USER, key, "BrushColor"));
  EXPECT_EQ("200,100,0", GetString(HKEY_CURRENT_USER, key, "BkColor"));
  struct {
    const char* pszKey;
    int n;
  } ints[] = {{"PenStyle", 2}, {"PenWidth", 7},   {"BrushStyle", 0}, {"BrushHatch", 1},
              {"ROPMode", 4},  {"AdjustDraw", 1}, {"ArrowBgn", 1},   {"ArrowEnd", 3}};
  // The fallback -99 matches no expected value, so a key that was not written cannot pass.
  for (const auto& c : ints) EXPECT_EQ(c.n, (int)AfxGetApp()->GetProfileInt("Objects", c.pszKey, -99)) << c.pszKey;

  // And they come back in a fresh run.
  g_nAdjustDraw = 0;
  CWxPanel again;
  again.LoadSettings();
  EXPECT_EQ(7, again.m_logpen.lopnWidth.y);  // width y follows width x
  EXPECT_EQ(RGB(200, 100, 0), again.m_crBack);
  EXPECT_EQ(1, g_nAdjustDraw);
}

TEST_F(PanelProfile, SecondPanelCopiesFirstPanelNotTheProfile) {
  PutInt("PenWidth", 8);
  // The list is empty here, so the first panel is filled from the profile and gets width 8 instead
  // of the default 5.
  CWxPanel* pFirst = GetBasePanel();
  EXPECT_EQ(8, pFirst->m_logpen.lopnWidth.x);
  // The value 12 is neither the stored 8 nor the default 5, so finding it in the second panel
  // proves where it came from.
  pFirst->m_logpen.lopnWidth.x = pFirst->m_logpen.lopnWidth.y = 12;
  pFirst->m_crBack = RGB(9, 9, 9);
  pFirst->m_nArrowEnd = 4;
  g_nAdjustDraw = 5;
  // The profile now disagrees with the global. Had the second load read it, g_nAdjustDraw would
  // drop from 5 to 0.
  PutInt("AdjustDraw", 0);

  CPanelNoArrows second;
  second.LoadSettings();
  EXPECT_EQ(12, second.m_logpen.lopnWidth.x);
  EXPECT_EQ(12, second.m_logpen.lopnWidth.y);
  EXPECT_EQ(0xFFFFFFu, second.m_crBack);  // this kind has no colour group
  EXPECT_EQ(0, second.m_nArrowEnd);       // nor arrows
  EXPECT_EQ(5, g_nAdjustDraw);            // the profile was not read
}

TEST_F(PanelProfile, CopyFromCopiesOnlyGroupsBothSupport) {
  CWxPanel source;
  source.m_logbrush.lbStyle = 0;
  source.m_logbrush.lbHatch = 3;
  source.m_logbrush.lbColor = RGB(1, 1, 1);
  source.m_logpen.lopnStyle = 0;
  source.m_logpen.lopnWidth.x = 9;
  source.m_logpen.lopnWidth.y = 11;
  source.m_logpen.lopnColor = RGB(2, 2, 2);
  source.m_crBack = RGB(3, 3, 3);
  source.m_nRop = 8;
  source.m_nArrowBegin = 6;
  source.m_nArrowEnd = 7;

  CWxPanel target;
  // CopyFrom returns the target itself, also when the source is the target or NULL, as the end of
  // this test checks.
  EXPECT_EQ(&target, target.CopyFrom(&source));
  EXPECT_EQ(0u, target.m_logbrush.lbStyle);
  EXPECT_EQ(3u, (DWORD)target.m_logbrush.lbHatch);
  EXPECT_EQ(RGB(1, 1, 1), target.m_logbrush.lbColor);
  EXPECT_EQ(11, target.m_logpen.lopnWidth.y);
  EXPECT_EQ(RGB(2, 2, 2), target.m_logpen.lopnColor);
  EXPECT_EQ(RGB(3, 3, 3), target.m_crBack);
  EXPECT_EQ(8, target.m_nRop);
  EXPECT_EQ(7, target.m_nArrowEnd);

  // Both lacking arrows (and colours): those stay as they were.
  CPanelNoArrows a, b;
  // Arrow and background values can be set on a panel whose kind lacks those groups; what matters
  // is that CopyFrom does not carry them over.
  a.m_nArrowBegin = 6;
  a.m_crBack = RGB(3, 3, 3);
  a.m_nRop = 4;
  b.m_nArrowBegin = 1;
  b.CopyFrom(&a);
  EXPECT_EQ(1, b.m_nArrowBegin);
  EXPECT_EQ(0xFFFFFFu, b.m_crBack);
  EXPECT_EQ(4, b.m_nRop);

  EXPECT_EQ(&target, target.CopyFrom(&target));
  EXPECT_EQ(&target, target.CopyFrom(NULL));
}

TEST_F(PanelProfile, CapsAndReservedSlot) {
  CWxPanel panel;
  EXPECT_EQ(0x5Fu, panel.GetAttributeCaps(0xFFFFFFFF));
  // 0x3F & 0x5F is 0x1F: bit 0x20 is asked for but not supported.
  EXPECT_EQ(0x1Fu, panel.GetAttributeCaps(0x3F));
  EXPECT_EQ(0, panel.PanelQuery(1, 2));
}

TEST_F(PanelProfile, PanelListKeepsOneBasePanelAndSavesAtExit) {
  // FindPanel just searches and gives NULL for an empty list, whereas GetBasePanel creates the
  // panel on its first call and returns the same one afterwards.
  EXPECT_EQ(nullptr, FindPanel(RUNTIME_CLASS(CWxPanel)));
  CWxPanel* p = GetBasePanel();
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(p, GetBasePanel());
  EXPECT_EQ(p, FindPanel(RUNTIME_CLASS(CWxPanel)));
  EXPECT_EQ(1, (int)GetPanelList().GetCount());

  // Dynamic creation gives a separate panel with the defaults.
  CObject* pOb = RUNTIME_CLASS(CWxPanel)->CreateObject();
  ASSERT_NE(nullptr, pOb);
  EXPECT_NE(p, pOb);
  ExpectDefaults(*static_cast<CWxPanel*>(pOb));
  // MFC gives classes without serialization support the schema 0xFFFF, so 0 also shows that the
  // class was declared as serializable.
  EXPECT_EQ(0u, RUNTIME_CLASS(CWxPanel)->m_wSchema);
  EXPECT_EQ(1, (int)GetPanelList().GetCount());
  // CreateObject did not add this panel to the list, so the test has to delete it.
  delete pOb;

  p->m_nRop = 9;
  SaveAndDeletePanels();
  EXPECT_TRUE(GetPanelList().IsEmpty());
  EXPECT_EQ(9, (int)AfxGetApp()->GetProfileInt("Objects", "ROPMode", -1));

  // A kind that keeps the base save does not write its copy over "Objects".
  CPanelNoArrows* pKind = new CPanelNoArrows;
  pKind->m_nRop = 4;
  // The list takes the panel over and SaveAndDeletePanels deletes it, which is why it is made with
  // new.
  AddToPanelList(pKind);
  SaveAndDeletePanels();
  EXPECT_EQ(9, (int)AfxGetApp()->GetProfileInt("Objects", "ROPMode", -1));
}

TEST(PanelRecord, StoredRecordMatchesHandBuiltBytesBothWays) {
  // pen 0/9/11/0x00030201, brush 3/0x00060504/2, background 0x00090807,
  // raster operation 8, arrows 1 and 2, each in a word.
  const BYTE kRecord[] = {0x00, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x0B, 0x00, 0x00, 0x00, 0x01,
                          0x02, 0x03, 0x00, 0x03, 0x00, 0x00, 0x00, 0x04, 0x05, 0x06, 0x00, 0x02, 0x00,
                          0x00, 0x00, 0x07, 0x08, 0x09, 0x00, 0x08, 0x00, 0x01, 0x00, 0x02, 0x00};
  // The record is 38 bytes long: 16 for the pen, 12 for the brush, 4 for the background and three
  // words. The field order and sizes are a storage format, so changing them breaks stored data.
  CWxPanel panel;
  panel.m_logpen.lopnStyle = 0;
  panel.m_logpen.lopnWidth.x = 9;
  panel.m_logpen.lopnWidth.y = 11;
  panel.m_logpen.lopnColor = 0x030201;
  panel.m_logbrush.lbStyle = 3;
  panel.m_logbrush.lbColor = 0x060504;
  panel.m_logbrush.lbHatch = 2;
  panel.m_crBack = 0x090807;
  panel.m_nRop = 8;
  panel.m_nArrowBegin = 1;
  panel.m_nArrowEnd = 2;

  CMemFile out;
  {
    // The archive buffers its output; closing it at the end of this block flushes the bytes into
    // the file before the length is taken.
    CArchive ar(&out, CArchive::store);
    panel.Serialize(ar);
  }
  ASSERT_EQ(sizeof(kRecord), (size_t)out.GetLength());
  // Detach hands the buffer to the caller. CMemFile allocates with malloc by default, hence the
  // free below.
  BYTE* pData = out.Detach();
  EXPECT_EQ(0, memcmp(kRecord, pData, sizeof(kRecord)));
  free(pData);

  // Reading takes only the low byte of each arrow word.
  std::vector<BYTE> in(kRecord, kRecord + sizeof(kRecord));
  // Bytes 35 and 37 are the high bytes of the two arrow words. Read as a whole word the first
  // arrow would be 0x7F01 (32513) instead of 1.
  in[35] = 0x7F;
  in[37] = 0x7F;
  // The file reads from the vector's memory without owning it, so the vector must outlive the
  // file.
  CMemFile file(in.data(), (UINT)in.size());
  CWxPanel back;
  {
    CArchive ar(&file, CArchive::load);
    back.Serialize(ar);
  }
  EXPECT_EQ(0u, back.m_logpen.lopnStyle);
  EXPECT_EQ(9, back.m_logpen.lopnWidth.x);
  EXPECT_EQ(11, back.m_logpen.lopnWidth.y);
  EXPECT_EQ(0x030201u, back.m_logpen.lopnColor);
  EXPECT_EQ(3u, back.m_logbrush.lbStyle);
  EXPECT_EQ(0x060504u, back.m_logbrush.lbColor);
  EXPECT_EQ(2u, (DWORD)back.m_logbrush.lbHatch);
  EXPECT_EQ(0x090807u, back.m_crBack);
  EXPECT_EQ(8, back.m_nRop);
  EXPECT_EQ(1, back.m_nArrowBegin);
  EXPECT_EQ(2, back.m_nArrowEnd);
}
