// The page background: its stored record against bytes written out by hand,
// damaged records, the profile settings, the fill colour rules and drawing.
#include <gtest/gtest.h>

#include <vector>

#include "editor/objects/image/BkgrObj.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "platform/framework/include/framework.h"

namespace {

typedef std::vector<BYTE> Bytes;

// Builds the expected bytes low byte first, so W(0x1234) appends 34 12. Each method returns the
// object itself, which lets a record be written as a chain in stored order.
struct BkBytes {
  Bytes b;
  BkBytes& W(unsigned v) {
    b.push_back((BYTE)v);
    b.push_back((BYTE)(v >> 8));
    return *this;
  }
  BkBytes& D(unsigned v) {
    for (int i = 0; i < 4; ++i) b.push_back((BYTE)(v >> (8 * i)));
    return *this;
  }
  BkBytes& B(unsigned v) {
    b.push_back((BYTE)v);
    return *this;
  }
  // Writes one length byte and then the characters without a terminator: "Back" becomes 04 42 61
  // 63 6B. The length must fit the byte, and CString archiving uses FF there as an escape, so
  // names have to stay under 255 characters.
  BkBytes& S(const char* s) {
    size_t n = strlen(s);
    b.push_back((BYTE)n);
    b.insert(b.end(), s, s + n);
    return *this;
  }
};

// One set of values feeds both HandRecord and Apply, so the expected bytes and the object under
// test can't drift apart. A field added here needs a line in both.
struct BkValues {
  RECT rc;
  unsigned kind;
  unsigned penStyle, penW, penColor;
  unsigned brushStyle, brushColor, hatch;
  unsigned back;
  unsigned rop;
  unsigned flags, anchor, link;
  const char* name;
};

// The common object record followed by the background's WORD 0.
Bytes HandRecord(const BkValues& v) {
  BkBytes x;
  x.D(v.rc.left).D(v.rc.top).D(v.rc.right).D(v.rc.bottom);
  x.W(v.kind);
  x.D(v.penStyle).D(v.penW).D(v.penW).D(v.penColor);
  x.D(v.brushStyle).D(v.brushColor).D(v.hatch);
  // The background colour is stored with its top bit set, so 0x0000FF goes out as FF 00 00 80. The
  // load test expects plain 0x0000FF back, so reading has to drop that bit.
  x.D(v.back | 0x80000000u);
  x.W(v.rop).W(0);  // raster operation, angle
  x.D(0);           // no database field
  x.W(6).B(v.flags).B(v.anchor).D(v.link);
  x.S(v.name).S("");
  x.W(0);
  return x.b;
}

void Apply(CBkgrObj& o, const BkValues& v) {
  o.m_rect = v.rc;
  o.m_nKind = (WORD)v.kind;
  o.m_logpen.lopnStyle = v.penStyle;
  o.m_logpen.lopnWidth.x = (LONG)v.penW;
  o.m_logpen.lopnWidth.y = (LONG)v.penW;
  o.m_logpen.lopnColor = v.penColor;
  o.m_logbrush.lbStyle = v.brushStyle;
  o.m_logbrush.lbColor = v.brushColor;
  o.m_logbrush.lbHatch = v.hatch;
  o.m_crBack = v.back;
  o.m_nRop = (int)v.rop;
  o.m_nAngle = 0;
  o.m_dwFlags = v.flags;
  o.m_nAnchor = (BYTE)v.anchor;
  o.m_dwLink = v.link;
  o.m_strName = v.name;
}

Bytes Store(CBkgrObj& o) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    o.Serialize(ar);
    // Closing flushes the archive's buffer into the file. Without it the length taken below could
    // miss the end of the record.
    ar.Close();
  }
  UINT n = (UINT)file.GetLength();
  // Detach hands the buffer to the caller, who must free it, and resets the file's length, which
  // is why the length is read first.
  BYTE* p = file.Detach();
  Bytes b(p, p + n);
  free(p);
  return b;
}

// Loads the bytes followed by a sentinel WORD; answers whether the load
// succeeded and the sentinel came next.
bool Load(CBkgrObj& o, const Bytes& bytes, bool* pThrew = NULL) {
  Bytes data = bytes;
  data.push_back(0x34);
  data.push_back(0x12);
  // The file reads straight from the vector's memory and doesn't own it, so data must outlive the
  // file and not be resized from here on.
  CMemFile file(data.data(), (UINT)data.size());
  bool ok = false;
  if (pThrew) *pThrew = false;
  try {
    CArchive ar(&file, CArchive::load);
    o.Serialize(ar);
    // The sentinel catches a load that stops at the wrong place. If Serialize left the final WORD
    // 0 unread, w would be 0 instead of 0x1234.
    WORD w = 0;
    ar >> w;
    ok = (w == 0x1234);
    ar.Close();
  } catch (CArchiveException* e) {
    e->Delete();
    if (pThrew) *pThrew = true;
  }
  return ok;
}

const BkValues kSample = {{10, 20, 3010, 1020}, 0, 0, 5, 0x123456, 3, 0x00FF00, 7, 0x0000FF, 13, 2, 1, 0, "Back"};

class BkgrObjTest : public EdProfileTest {};

TEST_F(BkgrObjTest, NewBackgroundHasPlainBrushAndNoFill) {
  CBkgrObj o;
  EXPECT_EQ(1u, o.m_logbrush.lbStyle);
  EXPECT_EQ(0u, o.m_logbrush.lbColor);
  EXPECT_EQ(0u, (unsigned)o.m_logbrush.lbHatch);
  EXPECT_EQ(RGB(255, 255, 255), o.m_crBack);
  EXPECT_FALSE(o.HasFill());
  EXPECT_EQ(RGB(255, 255, 255), o.GetFillColor());
  EXPECT_TRUE(o.IsKindOf(RUNTIME_CLASS(CWxObj)));
  // CreateObject returns null for a class that can't be created dynamically, and an archive needs
  // that ability to rebuild an object from its class name.
  CObject* pMade = RUNTIME_CLASS(CBkgrObj)->CreateObject();
  ASSERT_NE(nullptr, pMade);
  EXPECT_TRUE(pMade->IsKindOf(RUNTIME_CLASS(CBkgrObj)));
  delete pMade;
  EXPECT_EQ(0u, RUNTIME_CLASS(CBkgrObj)->m_wSchema);
}

TEST_F(BkgrObjTest, StoresCommonRecordThenWordZero) {
  CBkgrObj o;
  Apply(o, kSample);
  EXPECT_EQ(HandRecord(kSample), Store(o));
}

TEST_F(BkgrObjTest, LoadsHandBuiltRecordAndConsumesTheTrailingWord) {
  CBkgrObj o;
  ASSERT_TRUE(Load(o, HandRecord(kSample)));
  EXPECT_EQ(3010, o.m_rect.right);
  EXPECT_EQ(1020, o.m_rect.bottom);
  EXPECT_EQ(3u, o.m_logbrush.lbStyle);
  EXPECT_EQ(0x00FF00u, o.m_logbrush.lbColor);
  EXPECT_EQ(7u, (unsigned)o.m_logbrush.lbHatch);
  EXPECT_EQ(0x0000FFu, o.m_crBack);
  EXPECT_EQ(0x123456u, o.m_logpen.lopnColor);
  EXPECT_EQ(5, o.m_logpen.lopnWidth.x);
  EXPECT_EQ(13, o.m_nRop);
  EXPECT_EQ(2u, o.m_dwFlags);
  EXPECT_STREQ("Back", (LPCSTR)o.m_strName);
  // Stored again it gives the same bytes.
  EXPECT_EQ(HandRecord(kSample), Store(o));
}

TEST_F(BkgrObjTest, TruncatedRecordThrowsAndLeavesBackgroundUnchanged) {
  Bytes full = HandRecord(kSample);
  // The sample record is 74 bytes long, so cut runs from 0 to 73. Even with one byte missing from
  // the last WORD the object must keep its old values, so Serialize may change it only after the
  // whole record has been read.
  for (size_t cut = 0; cut < full.size(); ++cut) {
    CBkgrObj o;
    // These values differ from both the defaults and the sample, so a reset shows up as clearly as
    // a partial load.
    o.SetBrushColors(1, RGB(1, 2, 3), RGB(4, 5, 6));
    o.m_rect = {1, 2, 3, 4};
    Bytes part(full.begin(), full.begin() + cut);
    CMemFile file(part.data(), (UINT)part.size());
    bool threw = false;
    try {
      CArchive ar(&file, CArchive::load);
      o.Serialize(ar);
    } catch (CArchiveException* e) {
      e->Delete();
      threw = true;
    }
    EXPECT_TRUE(threw) << "cut at " << cut;
    EXPECT_EQ(RGB(1, 2, 3), o.m_logbrush.lbColor) << "cut at " << cut;
    EXPECT_EQ(RGB(4, 5, 6), o.m_crBack) << "cut at " << cut;
    EXPECT_EQ(3, o.m_rect.right) << "cut at " << cut;
  }
}

TEST_F(BkgrObjTest, AttributeCapsKeepBrushAndColours) {
  CBkgrObj o;
  struct {
    // The expected result is the mask limited to 0x0D: 0x7F gives 0x0D, while 0x02, 0x10 and 0x40
    // give 0.
    DWORD mask, expected;
  } cases[] = {{0x7F, 0x0D}, {0x02, 0}, {0x10, 0}, {0x01, 1}, {0x0C, 0x0C}, {0x40, 0}};
  for (const auto& c : cases) EXPECT_EQ(c.expected, o.GetAttributeCaps(c.mask)) << std::hex << c.mask;
  CString name;
  o.GetTypeName(name);
  EXPECT_STREQ("Background", (LPCSTR)name);
}

// The brush colour counts only when the style is not 1 and the pattern is not 0. HasFill looks at
// the pattern alone, so style 1 with pattern 4 has a fill and still reports white.
TEST_F(BkgrObjTest, FillColourFollowsStyleAndPattern) {
  struct {
    UINT style;
    ULONG_PTR hatch;
    COLORREF expected;
  } cases[] = {
      {1, 0, RGB(255, 255, 255)}, {1, 4, RGB(255, 255, 255)}, {3, 0, RGB(255, 255, 255)},
      {3, 4, RGB(10, 20, 30)},    {5, 2, RGB(10, 20, 30)},
  };
  for (const auto& c : cases) {
    CBkgrObj o;
    o.m_logbrush.lbStyle = c.style;
    o.m_logbrush.lbHatch = c.hatch;
    o.m_logbrush.lbColor = RGB(10, 20, 30);
    EXPECT_EQ(c.expected, o.GetFillColor()) << c.style << "/" << c.hatch;
    EXPECT_EQ(c.hatch != 0, o.HasFill() != FALSE);
  }
}

TEST_F(BkgrObjTest, SetBrushColorsTakesStyleAndBothColours) {
  CBkgrObj o;
  // A new background already has style 1, so it starts from 3 here to prove that the call sets the
  // style.
  o.m_logbrush.lbStyle = 3;
  o.SetBrushColors(1, RGB(0, 0, 128), RGB(255, 255, 0));
  EXPECT_EQ(1u, o.m_logbrush.lbStyle);
  EXPECT_EQ(RGB(0, 0, 128), o.m_logbrush.lbColor);
  EXPECT_EQ(RGB(255, 255, 0), o.m_crBack);
}

TEST_F(BkgrObjTest, SettingsRoundTripThroughTheProfileAsText) {
  CBkgrObj o;
  o.m_logbrush.lbStyle = 3;
  o.m_logbrush.lbColor = RGB(10, 20, 30);
  o.m_logbrush.lbHatch = 5;
  o.m_crBack = RGB(200, 100, 50);
  o.SaveSettings();
  EXPECT_EQ("10,20,30", GetString(HKEY_CURRENT_USER, UserKey("Objects\\BackGround"), "BrushColor"));
  EXPECT_EQ("200,100,50", GetString(HKEY_CURRENT_USER, UserKey("Objects\\BackGround"), "BkColor"));

  // A second object starts from the defaults, so the values checked below can only have come from
  // the profile.
  CBkgrObj back;
  back.LoadSettings();
  EXPECT_EQ(3u, back.m_logbrush.lbStyle);
  EXPECT_EQ(RGB(10, 20, 30), back.m_logbrush.lbColor);
  EXPECT_EQ(5u, (unsigned)back.m_logbrush.lbHatch);
  EXPECT_EQ(RGB(200, 100, 50), back.m_crBack);
}

TEST_F(BkgrObjTest, MissingOrBadProfileColoursGiveTheDefaults) {
  CWinApp* pApp = AfxGetApp();
  // "red" is not a list of numbers and 300 does not fit a colour byte. Each text is rejected
  // whole, so "1,2,300" gives white and not a colour made of its valid parts.
  pApp->WriteProfileString("Objects\\BackGround", "BrushColor", "red");
  pApp->WriteProfileString("Objects\\BackGround", "BkColor", "1,2,300");
  CBkgrObj o;
  // Starts from a colour that is not the default, so LoadSettings has to overwrite it and not
  // merely leave it alone.
  o.m_logbrush.lbColor = RGB(9, 9, 9);
  o.LoadSettings();
  EXPECT_EQ(1u, o.m_logbrush.lbStyle);
  EXPECT_EQ(0u, o.m_logbrush.lbColor);
  EXPECT_EQ(0u, (unsigned)o.m_logbrush.lbHatch);
  EXPECT_EQ(RGB(255, 255, 255), o.m_crBack);
}

// Draws the background into a white 64 x 64 memory bitmap (one layout unit
// per pixel) and counts the pixels that are no longer white.
int CountInked(CBkgrObj& o) {
  HDC hScreen = ::GetDC(NULL);
  HDC hMem = ::CreateCompatibleDC(hScreen);
  // The bitmap is made from the screen DC because a new memory DC holds a monochrome bitmap, and
  // one compatible with it would lose the colours.
  HBITMAP hbm = ::CreateCompatibleBitmap(hScreen, 64, 64);
  ::ReleaseDC(NULL, hScreen);
  // The old bitmap is kept so that it can be selected back before hbm is deleted; GDI can't delete
  // a bitmap that is still selected.
  HGDIOBJ hOld = ::SelectObject(hMem, hbm);
  RECT all = {0, 0, 64, 64};
  ::FillRect(hMem, &all, (HBRUSH)::GetStockObject(WHITE_BRUSH));
  CDC dc;
  dc.Attach(hMem);
  o.m_rect = all;
  o.Draw(&dc, 0);
  // A CDC deletes the handle it holds when it is destroyed. Detaching leaves hMem to this
  // function, which still reads its pixels and deletes it itself.
  dc.Detach();
  int n = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if ((::GetPixel(hMem, x, y) & 0xFFFFFF) != 0xFFFFFF) ++n;
  ::SelectObject(hMem, hOld);
  ::DeleteObject(hbm);
  ::DeleteDC(hMem);
  return n;
}

TEST_F(BkgrObjTest, PatternZeroDrawsNothingWhateverItsColours) {
  CBkgrObj o;
  o.m_logbrush.lbStyle = BS_PATTERN;
  o.m_logbrush.lbColor = RGB(0, 0, 0);
  // With a red background colour, a count of 0 shows that pattern 0 leaves out the ground as well
  // as the pattern itself.
  o.m_crBack = RGB(255, 0, 0);
  EXPECT_EQ(0, CountInked(o));
}

TEST_F(BkgrObjTest, PatternFillsTheRectangleWithTheBrushColour) {
  CBkgrObj o;
  o.m_logbrush.lbStyle = BS_PATTERN;
  o.m_logbrush.lbColor = RGB(0, 0, 0);
  o.m_logbrush.lbHatch = 2;
  // Draw is expected to leave WXROP_COPY in the object whatever was set before, so drawing changes
  // the object's state. The ground keeps its default white, which is why the count stays below
  // 4096.
  o.m_nRop = WXROP_INVERT;
  int n = CountInked(o);
  EXPECT_GT(n, 0);
  EXPECT_LT(n, 64 * 64);
  EXPECT_EQ(WXROP_COPY, o.m_nRop);
}

struct SheetScript {
  int nPages = 0;
  CString strCaption;
  bool bCancel = false;
};

// Runs for a window shown while the hook is set and ignores those that are not property sheets. It
// records the page count and caption before pressing the button, since the press ends the sheet
// and lets EditProperties return.
void AnswerSheet(CWnd* pWnd, void* pContext) {
  SheetScript* s = (SheetScript*)pContext;
  if (!pWnd->IsKindOf(RUNTIME_CLASS(CPropertySheet))) return;
  CPropertySheet* pSheet = (CPropertySheet*)pWnd;
  s->nPages = pSheet->GetPageCount();
  char sz[128] = "";
  ::GetWindowTextA(pSheet->m_hWnd, sz, sizeof(sz));
  s->strCaption = sz;
  pSheet->PressButton(s->bCancel ? PSBTN_CANCEL : PSBTN_OK);
}

TEST_F(BkgrObjTest, PropertiesOpenLineAndColourPagesUnderItsTypeName) {
  for (bool bCancel : {false, true}) {
    CBkgrObj o;
    SheetScript script;
    script.bCancel = bCancel;
    AFX_MODALHOOK pPrev = AfxSetModalDialogHook(AnswerSheet, &script);
    BOOL bOk = o.EditProperties();
    // The hook holds a pointer to the local script, so it is put back before script goes out of
    // scope.
    AfxSetModalDialogHook(pPrev, NULL);
    EXPECT_EQ(!bCancel, bOk != FALSE);
    EXPECT_GE(script.nPages, 1);
    EXPECT_LE(script.nPages, 2);
    EXPECT_NE(-1, script.strCaption.Find("Background")) << (LPCSTR)script.strCaption;
  }
}

}  // namespace
