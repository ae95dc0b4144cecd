// The face montage: its profile record, the older record with its
// renumbering, the placement of a part under a turn, the characters it draws
// (read back from an enhanced metafile) and the page's drag and size rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/objects/image/ImageGallery.h"
#include "editor/objects/image/MontageObj.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "editor/ui/tests/PixelCanvasSupport.h"

namespace {

class MontageTest : public EdProfileTest {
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

void Put16(std::vector<BYTE>& b, int off, int v) {
  b[off] = (BYTE)(v & 0xFF);
  b[off + 1] = (BYTE)((v >> 8) & 0xFF);
}

// The characters an object draws, in order, from the text records of an
// enhanced metafile.
std::vector<int> DrawnCharacters(CMontageObj& obj) {
  HDC hRef = ::GetDC(NULL);
  HDC hMeta = ::CreateEnhMetaFileA(hRef, NULL, NULL, NULL);
  ::ReleaseDC(NULL, hRef);
  CDC* pDC = CDC::FromHandle(hMeta);
  obj.Draw(pDC, 0);
  HENHMETAFILE hEmf = ::CloseEnhMetaFile(hMeta);
  std::vector<int> chars;
  UINT cb = ::GetEnhMetaFileBits(hEmf, 0, NULL);
  std::vector<BYTE> bits(cb);
  ::GetEnhMetaFileBits(hEmf, cb, bits.data());
  ::DeleteEnhMetaFile(hEmf);
  for (UINT off = 0; off + 8 <= cb;) {
    const ENHMETARECORD* r = (const ENHMETARECORD*)&bits[off];
    if (r->nSize == 0) break;
    if (r->iType == EMR_EXTTEXTOUTW || r->iType == EMR_EXTTEXTOUTA) {
      const EMREXTTEXTOUTW* t = (const EMREXTTEXTOUTW*)r;
      const BYTE* p = (const BYTE*)r + t->emrtext.offString;
      int c = r->iType == EMR_EXTTEXTOUTW ? *(const WORD*)p : *p;
      if (c >= 0xF000 && c <= 0xF0FF) {
        c -= 0xF000;  // a symbol font's code
      } else if (c > 0xFF) {
        WCHAR w = (WCHAR)c;
        char a = 0;
        ::WideCharToMultiByte(1252, 0, &w, 1, &a, 1, NULL, NULL);
        c = (BYTE)a;
      }
      chars.push_back(c);
    }
    off += r->nSize;
  }
  return chars;
}

}  // namespace

TEST_F(MontageTest, ProfileReadsClampedFormatsAndShortLists) {
  const std::string key = UserKey("Objects\\Montage");
  PutString(HKEY_CURRENT_USER, key, "PartNo", "5,6");
  PutString(HKEY_CURRENT_USER, key, "PartRgn3", "1,2,3,4");
  PutString(HKEY_CURRENT_USER, key, "Effect", "1,2,3,0");
  HKEY h;
  ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyA(HKEY_CURRENT_USER, key.c_str(), &h));
  for (int nStored : {7, -3}) {
    DWORD v = (DWORD)nStored;
    ::RegSetValueExA(h, "Format", 0, REG_DWORD, (const BYTE*)&v, 4);
    MONTAGE_SETTINGS s;
    InitMontageSettings(&s);
    ReadMontageProfile(&s);
    EXPECT_EQ(nStored > 5 ? 5 : 0, s.nFormat) << nStored;
    EXPECT_EQ(5, s.nPart[0]);
    EXPECT_EQ(6, s.nPart[1]);
    for (int i = 2; i < MONTAGE_PARTS; ++i) EXPECT_EQ(0, s.nPart[i]) << i;
    EXPECT_EQ(CRect(1, 2, 3, 4), CRect(s.rgn[3]));
    RECT rcLayout = GetMontageDefaultRegion(s.nFormat, 0);
    EXPECT_EQ(CRect(rcLayout), CRect(s.rgn[0]));
    EXPECT_EQ(3, s.nEffect[2]);
  }
  ::RegCloseKey(h);
  // Written back: numbers each followed by a comma.
  MONTAGE_SETTINGS s;
  InitMontageSettings(&s);
  ReadMontageProfile(&s);
  WriteMontageProfile(&s);
  EXPECT_EQ("5,6,0,0,0,0,0,0,0,0,0,0,0,", GetString(HKEY_CURRENT_USER, key, "PartNo"));
  EXPECT_EQ("1,2,3,4", GetString(HKEY_CURRENT_USER, key, "PartRgn3"));
  EXPECT_EQ("1,2,3,0,", GetString(HKEY_CURRENT_USER, key, "Effect"));
}

TEST(MontageLegacyTest, OlderRecordsAreRenumbered) {
  std::vector<BYTE> rec(140, 0);
  for (int i = 0; i < MONTAGE_PARTS; ++i) {
    Put16(rec, 8 * i, 10 * i);
    Put16(rec, 8 * i + 2, 20);
    Put16(rec, 8 * i + 4, 10 * i + 50);
    Put16(rec, 8 * i + 6, (WORD)(short)-5);
  }
  const int parts[MONTAGE_PARTS] = {2, 5, 5, 5, 5, 5, 7, 10, 5, 5, 5, 25, 11};
  for (int i = 0; i < MONTAGE_PARTS; ++i) Put16(rec, 104 + 2 * i, parts[i]);
  Put16(rec, 130, 3);
  Put16(rec, 132, 9);
  rec[136] = 1, rec[137] = 2, rec[138] = 3, rec[139] = 0;

  MONTAGE_SETTINGS now;
  InitMontageSettings(&now);
  ASSERT_TRUE(ReadMontageLegacy(&now, rec.data(), 140, 49));
  EXPECT_EQ(CRect(30, 20, 80, -5), CRect(now.rgn[3]));
  EXPECT_EQ(3, now.nFormat);
  EXPECT_EQ(9, now.nKind);
  EXPECT_EQ(9, now.nStyle);
  EXPECT_EQ(2, now.nEffect[1]);
  EXPECT_EQ(2, now.nPart[0]);
  EXPECT_EQ(25, now.nPart[11]);

  MONTAGE_SETTINGS old;
  InitMontageSettings(&old);
  ASSERT_TRUE(ReadMontageLegacy(&old, rec.data(), 140, 48));
  EXPECT_EQ(0, old.nStyle);
  EXPECT_EQ(0, old.nEffect[0]);
  EXPECT_EQ(0, old.nEffect[1]);
  EXPECT_EQ(2, old.nEffect[2]) << "part 11's number 25 / 10";
  EXPECT_EQ(3, old.nPart[0]) << "part 0: old 2 is 3";
  EXPECT_EQ(13, old.nPart[6]) << "parts 6 and 7: old 7 is 13";
  EXPECT_EQ(10, old.nPart[7]);
  EXPECT_EQ(11, old.nPart[12]) << "part 12 keeps 1-11";
  EXPECT_EQ(25, old.nPart[11]) << "beyond its table of 20 a number keeps its value";
  EXPECT_EQ(5, old.nPart[1]);

  MONTAGE_SETTINGS cut;
  InitMontageSettings(&cut);
  EXPECT_FALSE(ReadMontageLegacy(&cut, rec.data(), 139, 48));
  EXPECT_EQ(0, cut.nPart[0]);
}

TEST(MontagePlacementTest, PartsTurnAboutTheFaceCentre) {
  const RECT rgn = {0, 0, 100, 50};
  const RECT R = {0, 0, 400, 400};
  const struct {
    int nAngle;
    SIZE box;
    POINT org;
  } cases[] = {
      {0, {100, 50}, {50, 0}}, {90, {100, 50}, {400, 50}}, {180, {100, 50}, {350, 400}}, {270, {100, 50}, {0, 350}}};
  for (const auto& c : cases) {
    SIZE box;
    POINT org;
    GetMontagePartPlacement(rgn, R, c.nAngle, &box, &org);
    EXPECT_EQ(c.box.cx, box.cx) << c.nAngle;
    EXPECT_EQ(c.box.cy, box.cy) << c.nAngle;
    EXPECT_EQ(c.org.x, org.x) << c.nAngle;
    EXPECT_EQ(c.org.y, org.y) << c.nAngle;
  }
  // On a rectangle twice as large the placement scales.
  SIZE box;
  POINT org;
  RECT R2 = {100, 100, 900, 900};
  GetMontagePartPlacement(rgn, R2, 90, &box, &org);
  EXPECT_EQ(200, box.cx);
  EXPECT_EQ(900, org.x);
  EXPECT_EQ(200, org.y);
}

TEST_F(MontageTest, DrawsTheFaceCharactersInOrder) {
  ASSERT_TRUE(LoadMontageFonts()) << "dvfacej1-4.ttf beside the test program";
  SetMontageFontLoaded(TRUE);
  CMontageObj obj;
  InitMontageSettings(&obj.m_settings);
  LoadMontageLayout(&obj.m_settings, 0);
  obj.m_settings.nPart[0] = 1;  // character 191
  obj.m_settings.nPart[8] = 2;  // mouth, character 34
  obj.m_rect = CRect(0, 0, 800, 800);
  std::vector<int> plain = DrawnCharacters(obj);
  EXPECT_EQ(std::vector<int>({0x7D, (191 + 193) & 0xFF, 191, 34}), plain);
  obj.m_settings.nEffect[1] = 1;
  obj.m_settings.nEffect[2] = 3;
  std::vector<int> effects = DrawnCharacters(obj);
  EXPECT_EQ(std::vector<int>({0x7D, 0x7E, (191 + 193) & 0xFF, 121, 191, 34}), effects);
  // Without the fonts nothing of the montage's own is drawn.
  SetMontageFontLoaded(FALSE);
  EXPECT_TRUE(DrawnCharacters(obj).empty());
  EXPECT_FALSE(obj.EditProperties());
}

// The colours come from the object's drawing context: the face's fill
// characters in its background colour, the back hair (a part that keeps the
// colour in the context) in its brush colour, the face line in its pen colour.
TEST_F(MontageTest, DrawsInTheColoursOfItsDrawingContext) {
  ASSERT_TRUE(LoadMontageFonts()) << "dvfacej1-4.ttf beside the test program";
  SetMontageFontLoaded(TRUE);
  const COLORREF crPen = RGB(200, 0, 0), crBrush = RGB(0, 0, 200), crBack = RGB(0, 160, 0);
  struct {
    int nPart, nNumber;
    COLORREF crPresent, crAbsent;
  } cases[] = {
      {0, 1, crBack, crBrush},  // face: fill in the background colour
      {0, 1, crPen, crBrush},   // and the face itself in the pen colour
      {1, 1, crBrush, crBack},  // back hair keeps the context's colour
  };
  for (const auto& c : cases) {
    CMontageObj obj;
    InitMontageSettings(&obj.m_settings);
    LoadMontageLayout(&obj.m_settings, 0);
    for (int& n : obj.m_settings.nPart) n = 0;
    obj.m_settings.nPart[c.nPart] = c.nNumber;
    obj.m_rect = CRect(0, 0, 400, 400);
    obj.m_logpen.lopnColor = crPen;
    obj.m_logbrush.lbColor = crBrush;
    obj.m_logbrush.lbStyle = BS_SOLID;
    obj.m_crBack = crBack;
    obj.m_nRop = WXROP_COPY;
    CPixelCanvas canvas(400, 400);
    ASSERT_TRUE(canvas.Ok());
    const COLORREF crOldText = canvas.DC()->SetTextColor(RGB(1, 2, 3));
    obj.Draw(canvas.DC(), 0);
    EXPECT_GT(canvas.Count(c.crPresent), 400) << c.nPart;
    EXPECT_EQ(0, canvas.Count(c.crAbsent)) << c.nPart;
    EXPECT_EQ(0, canvas.Count(RGB(1, 2, 3))) << c.nPart;
    // The context's own colours come back afterwards.
    EXPECT_EQ(RGB(1, 2, 3), canvas.DC()->GetTextColor());
    canvas.DC()->SetTextColor(crOldText);
  }
}

// The page's rules read the Formats' layouts from the resource library.
class MontagePageTest : public MontageTest {};

TEST_F(MontagePageTest, DragsFollowTheFlagsAndThePairs) {
  CMontageDlg page;
  ::SetRect(&page.m_rcCanvas, 0, 0, MONTAGE_FACE, MONTAGE_FACE);
  LoadMontageLayout(&page.m_obj.m_settings, 0);
  const MONTAGE_SETTINGS before = page.m_obj.m_settings;
  const int cx = ::GetSystemMetrics(SM_CXDOUBLECLK);
  POINT start = {150, 170};
  // Under half the double-click distance: nothing.
  POINT ptNear = {start.x + cx / 2 - 1, start.y};
  EXPECT_FALSE(page.FinishDrag(4, start, ptNear, 0));
  EXPECT_EQ(CRect(before.rgn[4]), CRect(page.m_obj.m_settings.rgn[4]));
  // Part 4 to the right and down: its pair goes left and down.
  CMontageDlg::s_bPairMode = TRUE;
  POINT moved = {start.x + 40, start.y + 10};
  EXPECT_TRUE(page.FinishDrag(4, start, moved, 0));
  RECT r4 = before.rgn[4], r5 = before.rgn[5];
  ::OffsetRect(&r4, 40, 10);
  ::OffsetRect(&r5, -40, 10);
  EXPECT_EQ(CRect(r4), CRect(page.m_obj.m_settings.rgn[4]));
  EXPECT_EQ(CRect(r5), CRect(page.m_obj.m_settings.rgn[5]));

  const struct {
    int nPart;
    UINT nKeys;
    POINT pt;
    SIZE move;
  } cases[] = {
      {0, 0, {50, 30}, {0, 0}},             // 0x20: fixed
      {0, MK_CONTROL, {50, 30}, {50, 30}},  // Ctrl ignores the flags
      {3, 0, {50, 30}, {0, 30}},            // 0x40: vertical only
      {4, MK_SHIFT, {30, 20}, {20, 20}},    // Shift: diagonal
      {4, MK_SHIFT, {30, 5}, {30, 0}},      // Shift: horizontal
      {4, MK_SHIFT, {4, 40}, {0, 40}},      // Shift: vertical
  };
  for (const auto& c : cases) {
    SIZE s = CMontageDlg::ConstrainDrag(c.nPart, c.nKeys, POINT{0, 0}, c.pt);
    EXPECT_EQ(c.move.cx, s.cx) << c.nPart << "/" << c.nKeys;
    EXPECT_EQ(c.move.cy, s.cy) << c.nPart << "/" << c.nKeys;
  }
}

TEST_F(MontagePageTest, SizeCommandsNeedFlag4) {
  CMontageDlg page;
  LoadMontageLayout(&page.m_obj.m_settings, 0);
  const RECT rcFace = page.m_obj.m_settings.rgn[0];
  page.m_nPart = 0;
  EXPECT_FALSE(page.IsCommandEnabled(36311));
  page.RunCommand(36311);
  EXPECT_EQ(CRect(rcFace), CRect(page.m_obj.m_settings.rgn[0]));
  page.m_nPart = 3;  // nose, flag 4
  EXPECT_TRUE(page.IsCommandEnabled(36311));
  const RECT rcNose = GetMontageDefaultRegion(0, 3);
  page.RunCommand(36311);
  RECT grown = rcNose;
  ::InflateRect(&grown, (rcNose.right - rcNose.left) / 16, (rcNose.bottom - rcNose.top) / 16);
  EXPECT_EQ(CRect(grown), CRect(page.m_obj.m_settings.rgn[3]));
  EXPECT_EQ(36311u, GetMontageSizeCommand(page.m_obj.m_settings.rgn[3], rcNose));
  page.RunCommand(36310);
  EXPECT_EQ(CRect(rcNose), CRect(page.m_obj.m_settings.rgn[3]));
  // The mouth keeps its bottom edge.
  page.m_nPart = 8;
  const RECT rcMouth = page.m_obj.m_settings.rgn[8];
  page.RunCommand(36312);
  EXPECT_EQ(rcMouth.bottom, page.m_obj.m_settings.rgn[8].bottom);
  EXPECT_LT(page.m_obj.m_settings.rgn[8].right - page.m_obj.m_settings.rgn[8].left, rcMouth.right - rcMouth.left);
  // Effects by command.
  page.RunCommand(36343);
  EXPECT_EQ(2, page.m_obj.m_settings.nEffect[1]);
}

// The script language of the credits: effects, a move, a size command on a
// sizable part, none on a fixed one, and the end byte stops the script.
TEST_F(MontagePageTest, CreditScriptsSetEffectsMoveAndSizeParts) {
  MONTAGE_SETTINGS s;
  InitMontageSettings(&s);
  LoadMontageLayout(&s, 0);
  const MONTAGE_SETTINGS before = s;
  const signed char script[] = {'2', 1, 2, 3, 4, 10, -5, 0, 3, 0, 0, 1, 0, 7, 7, 1, -128, 9, 50, 50, 0};
  RunMontageScript(&s, script);
  EXPECT_EQ(1, s.nEffect[0]);
  EXPECT_EQ(2, s.nEffect[1]);
  EXPECT_EQ(3, s.nEffect[2]);
  RECT r4 = before.rgn[4];
  ::OffsetRect(&r4, 10, -5);
  EXPECT_EQ(CRect(r4), CRect(s.rgn[4]));
  EXPECT_EQ(CRect(before.rgn[5]), CRect(s.rgn[5]));  // a script moves its pair only when it names it
  RECT r3 = before.rgn[3];                           // the nose grows by 1/16 of its default size
  ::InflateRect(&r3, (r3.right - r3.left) / 16, (r3.bottom - r3.top) / 16);
  EXPECT_EQ(CRect(r3), CRect(s.rgn[3]));
  RECT r0 = before.rgn[0];  // the face moves but takes no size command
  ::OffsetRect(&r0, 7, 7);
  EXPECT_EQ(CRect(r0), CRect(s.rgn[0]));
  EXPECT_EQ(CRect(before.rgn[9]), CRect(s.rgn[9]));  // after the end byte
}

namespace {

// Drives the credits on the montage page of a real gallery sheet, tick by
// tick, from the sheet's modal hook.
struct CreditsRun {
  BOOL bWithoutShift = TRUE, bOutOfCorner = TRUE, bStarted = FALSE;
  std::string caption, firstText;
  BOOL bOkEnabled = TRUE, bBuilderEnabled = TRUE;
  MONTAGE_SETTINGS afterFirst = {};
  int nTicks = 0;
  BOOL bSheetOpenAtEnd = TRUE;
};

std::string WindowText(HWND h) {
  char sz[256] = "";
  ::GetWindowTextA(h, sz, sizeof(sz));
  return sz;
}

void DriveCredits(CWnd* pWnd, void* pContext) {
  CreditsRun* r = (CreditsRun*)pContext;
  CImageGallery* pSheet = DYNAMIC_DOWNCAST(CImageGallery, pWnd);
  if (pSheet == NULL || pSheet->m_pMontagePage == NULL || pSheet->GetActivePage() != pSheet->m_pMontagePage) return;
  CMontageDlg* pPage = pSheet->m_pMontagePage;
  RECT& rcGlasses = pPage->m_obj.m_settings.rgn[11];
  ::OffsetRect(&rcGlasses, 10 - rcGlasses.left, 10 - rcGlasses.top);
  r->bOutOfCorner = pPage->OnNoteDoubleClick(TRUE);
  ::OffsetRect(&rcGlasses, -rcGlasses.left, 4 - rcGlasses.top);
  r->bWithoutShift = pPage->OnNoteDoubleClick(FALSE);
  r->bStarted = pPage->OnNoteDoubleClick(TRUE);
  r->caption = WindowText(pPage->m_hWnd);
  r->bOkEnabled = ::IsWindowEnabled(::GetDlgItem(pSheet->m_hWnd, IDOK));
  r->bBuilderEnabled = ::IsWindowEnabled(::GetDlgItem(pPage->m_hWnd, IDC_MONTAGE_BUILDER));
  // Steps 12 down to 0 put the first entry's parts in.
  for (int i = 0; i < 13; ++i, ++r->nTicks) pPage->StepCredits();
  r->afterFirst = pPage->m_obj.m_settings;
  r->firstText = WindowText(::GetDlgItem(pPage->m_hWnd, IDC_MONTAGE_NOTE));
  while (r->nTicks < 1000) {
    ++r->nTicks;
    if (!pPage->StepCredits()) break;
  }
  r->bSheetOpenAtEnd = ::IsWindowVisible(pSheet->m_hWnd) && pPage->IsCreditsRunning();
}

}  // namespace

// A Shift double click on the note with the glasses in the corner runs the
// sixteen entries (13 steps and a pause of 7 ticks each) and ends the sheet
// with Cancel: nothing is inserted.
TEST_F(MontageTest, CreditsRunTheirEntriesAndEndTheSheetWithCancel) {
  SetMontageFontLoaded(TRUE);
  CImageGallery gallery(IDS_IMAGE_GALLERY);
  CreditsRun run;
  DiscardQuitMessages();
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(DriveCredits, &run);
  CWxObj* pObj = NULL;
  RECT rc = {0, 0, 1000, 1000};
  INT_PTR nResult = gallery.ChooseObject(33110, rc, &pObj);
  AfxSetModalDialogHook(pPrev, NULL);
  SetMontageFontLoaded(FALSE);
  EXPECT_FALSE(run.bOutOfCorner);
  EXPECT_FALSE(run.bWithoutShift);
  ASSERT_TRUE(run.bStarted);
  EXPECT_EQ("** H&A Lylvo **", run.caption);
  EXPECT_FALSE(run.bOkEnabled);
  EXPECT_FALSE(run.bBuilderEnabled);
  const MONTAGE_CREDIT& first = g_montageCredits[0];
  EXPECT_EQ(first.nFormat, run.afterFirst.nFormat);
  for (int p = 0; p < MONTAGE_PARTS; ++p) {
    EXPECT_EQ(first.nPart[p], run.afterFirst.nPart[p]) << p;
    if (p != 0) {
      EXPECT_EQ(CRect(GetMontageDefaultRegion(first.nFormat, p)), CRect(run.afterFirst.rgn[p])) << p;
    }
  }
  CString strFirst;
  strFirst.LoadString(first.nTextId);
  EXPECT_FALSE(strFirst.IsEmpty());
  EXPECT_EQ(std::string((LPCSTR)strFirst), run.firstText);
  EXPECT_EQ(MONTAGE_CREDITS * 20 + 1, run.nTicks);
  EXPECT_FALSE(run.bSheetOpenAtEnd);
  EXPECT_EQ(IDCANCEL, nResult);
  EXPECT_TRUE(pObj == NULL);
}
