// The two-colour settings dialog: weights that keep adding up to 100, the
// steps of threshold and gamma, the preview's repaints and framings, and
// the picture page's two-colour button that opens it.
#include <gtest/gtest.h>

#include <functional>

#include "editor/document/WxDoc.h"
#include "editor/document/tests/DocTestSupport.h"
#include "editor/imaging/DibUtil.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/objects/image/MonoSettingsDlg.h"
#include "editor/objects/image/PicturePage.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "platform/wxres42/resource.h"

namespace {

// A 24-bit w x h picture of a grey ramp, placed at five units per pixel.
void PlaceRamp(CBitmapObj& o, int w, int h) {
  DWORD row = (DWORD)((w * 3 + 3) & ~3);
  BYTE* p = DibAlloc(54 + row * h);
  MakeHeader24(p, w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      BYTE* px = GetRow24(p, y) + x * 3;
      // The last column reaches 255 for any width above 1: with w = 64, x = 63 gives 63 * 255 /
      // 63. A width of 1 divides by 1 instead of 0.
      px[0] = px[1] = px[2] = (BYTE)(x * 255 / (w > 1 ? w - 1 : 1));
    }
  o.ReplaceImageData(p);
  o.m_rect = CRect(0, 0, w * 5, h * 5);
  o.m_rcFull = o.m_rect;
  ::SetRect(&o.m_rcCrop, 0, 0, w, h);
}

// Carries a test's callbacks through the hook's untyped context pointer; bSeen tells afterwards
// whether the dialog came up at all.
struct MonoRun {
  std::function<void(CMonoSettingsDlg*)> fn;
  std::function<void(CPropertySheet*)> sheetFn;
  bool bSeen = false;
};

// Runs as the modal dialog hook. A property sheet is passed to sheetFn and left open, so sheetFn
// has to press a button itself. The settings dialog gets fn and is then closed with OK, which is
// posted rather than sent so that it is handled after this function has returned.
void DriveMono(CWnd* pWnd, void* pContext) {
  MonoRun* r = (MonoRun*)pContext;
  if (CPropertySheet* pSheet = dynamic_cast<CPropertySheet*>(pWnd)) {
    if (r->sheetFn) r->sheetFn(pSheet);
    return;
  }
  CMonoSettingsDlg* pDlg = dynamic_cast<CMonoSettingsDlg*>(pWnd);
  if (pDlg == NULL) return;
  r->bSeen = true;
  if (r->fn) r->fn(pDlg);
  pDlg->PostMessage(WM_COMMAND, IDOK, 0);
}

// Moves a weight slider as a drag does.
void Drag(CMonoSettingsDlg* pDlg, UINT nSlider, int nPos) {
  HWND h = ::GetDlgItem(pDlg->m_hWnd, (int)nSlider);
  ::SendMessage(h, TBM_SETPOS, TRUE, nPos);
  // TBM_SETPOS moves the thumb without telling the parent, so the scroll message of a drag is sent
  // by hand.
  pDlg->SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, nPos), (LPARAM)h);
}

std::string Text(CMonoSettingsDlg* pDlg, UINT nId) {
  char sz[32] = "";
  ::GetDlgItemTextA(pDlg->m_hWnd, (int)nId, sz, sizeof(sz));
  return sz;
}

// Starts from the defaults so that the fields without a parameter, such as threshold and gamma,
// hold defined values.
MONO_SETTINGS Settings(int nMethod, int r, int g, int b) {
  MONO_SETTINGS s;
  SetDefaultMonoSettings(&s);
  s.nMethod = nMethod;
  s.byRed = (BYTE)r;
  s.byGreen = (BYTE)g;
  s.byBlue = (BYTE)b;
  return s;
}

class MonoDialog : public DocTestBase {
 protected:
  void SetUp() override {
    DocTestBase::SetUp();
    ASSERT_TRUE(UseEditorResources());
    m_pProfile = new CDialogTestProfile;
    PlaceRamp(m_picture, 64, 32);
  }
  void TearDown() override {
    // TearDown also runs when an assertion in SetUp failed; the pointer is then still NULL and the
    // delete does nothing.
    delete m_pProfile;
    DocTestBase::TearDown();
  }
  // The hook holds the address of run, which therefore has to live until DoModal returns.
  INT_PTR RunDialog(CMonoSettingsDlg& dlg, MonoRun& run) {
    AFX_MODALHOOK pPrev = AfxSetModalDialogHook(DriveMono, &run);
    INT_PTR n = dlg.DoModal();
    AfxSetModalDialogHook(pPrev, NULL);
    return n;
  }
  CDialogTestProfile* m_pProfile = NULL;
  CBitmapObj m_picture;
};

}  // namespace

// The two sliders that are not moved share what is left of 100 in the ratio they had when the drag
// began. The first gets its share truncated and the second the remainder, so no point is lost to
// rounding. Red 40 leaves 60 for 59:11, so green is 60 * 59 / 70 = 50 and blue 10.
TEST_F(MonoDialog, WeightsShareTheRestByTheSnapshotOfTheDrag) {
  CMonoSettingsDlg dlg(NULL, &m_picture);
  MONO_SETTINGS s = Settings(3, 30, 59, 11);
  // An argument of 1 loads the record into the dialog, 0 writes the dialog's values to the record.
  dlg.Exchange(&s, 1);
  struct Step {
    int g, b;
    std::string green, blue;
  };
  std::vector<Step> steps;
  MonoRun run;
  run.fn = [&](CMonoSettingsDlg* p) {
    Drag(p, IDC_MONO_RED, 40);
    steps.push_back({p->m_nGreen, p->m_nBlue, Text(p, IDC_MONO_GREEN_TEXT), Text(p, IDC_MONO_BLUE_TEXT)});
    Drag(p, IDC_MONO_RED, 100);
    steps.push_back({p->m_nGreen, p->m_nBlue, Text(p, IDC_MONO_GREEN_TEXT), Text(p, IDC_MONO_BLUE_TEXT)});
    // Red at 100 has left green and blue at 0, so the ratio 59:11 survives only in the snapshot;
    // sharing by the current values would give 30 and 30.
    Drag(p, IDC_MONO_RED, 40);  // the same drag: the same snapshot
    steps.push_back({p->m_nGreen, p->m_nBlue, Text(p, IDC_MONO_GREEN_TEXT), Text(p, IDC_MONO_BLUE_TEXT)});
    Drag(p, IDC_MONO_BLUE, 30);  // another slider: a new snapshot (red 40, green 50)
    steps.push_back({p->m_nGreen, p->m_nBlue, "", ""});
  };
  ASSERT_EQ(IDOK, RunDialog(dlg, run));
  ASSERT_EQ(4u, steps.size());
  EXPECT_EQ(50, steps[0].g);
  EXPECT_EQ(10, steps[0].b);
  EXPECT_EQ("50%", steps[0].green);
  EXPECT_EQ("10%", steps[0].blue);
  EXPECT_EQ(0, steps[1].g);
  EXPECT_EQ(0, steps[1].b);
  EXPECT_EQ("0%", steps[1].green);  // 100 - red while blue is 0
  EXPECT_EQ(50, steps[2].g);
  EXPECT_EQ(10, steps[2].b);
  EXPECT_EQ(30, steps[3].b);
  EXPECT_EQ(31, dlg.m_nRed);  // 70 x 40 / 90, truncated
  EXPECT_EQ(39, steps[3].g);
  MONO_SETTINGS out;
  dlg.Exchange(&out, 0);
  EXPECT_EQ(100, out.byRed + out.byGreen + out.byBlue);
}

// With both other weights at 0 there is no ratio to share by, so the rest is halved: red 41 leaves
// 59, which gives 29 and 30.
TEST_F(MonoDialog, ZeroSnapshotSharesTheRestEquallyTruncatedHalfFirst) {
  CMonoSettingsDlg dlg(NULL, &m_picture);
  MONO_SETTINGS s = Settings(3, 100, 0, 0);
  dlg.Exchange(&s, 1);
  MonoRun run;
  run.fn = [](CMonoSettingsDlg* p) { Drag(p, IDC_MONO_RED, 41); };
  ASSERT_EQ(IDOK, RunDialog(dlg, run));
  EXPECT_EQ(29, dlg.m_nGreen);
  EXPECT_EQ(30, dlg.m_nBlue);
  // Green moved with red and blue both 0: red gets the truncated half.
  CMonoSettingsDlg dlg2(NULL, &m_picture);
  MONO_SETTINGS s2 = Settings(3, 0, 100, 0);
  dlg2.Exchange(&s2, 1);
  MonoRun run2;
  run2.fn = [](CMonoSettingsDlg* p) { Drag(p, IDC_MONO_GREEN, 1); };
  ASSERT_EQ(IDOK, RunDialog(dlg2, run2));
  EXPECT_EQ(49, dlg2.m_nRed);
  EXPECT_EQ(50, dlg2.m_nBlue);
}

// The dialog holds threshold in steps of 5 and gamma in steps of 20, truncated on loading: 129 / 5
// = 25 and 219 / 20 = 10. Writing back multiplies, so a threshold of 129 returns as 125.
TEST_F(MonoDialog, StepsOfThresholdAndGammaAndTheRecord) {
  CMonoSettingsDlg dlg(NULL, &m_picture);
  MONO_SETTINGS s = Settings(0, 30, 59, 11);
  s.wThreshold = 129;
  s.nGamma = 219;
  s.nInversion = 1;
  dlg.Exchange(&s, 1);
  EXPECT_EQ(25, dlg.m_nThresholdStep);
  EXPECT_EQ(10, dlg.m_nGammaStep);
  struct Case {
    int nThresholdStep, nGammaStep, nThreshold, nGamma;
  } cases[] = {{51, 5, 255, 100}, {0, 1, 0, 20}, {25, 40, 125, 800}};
  for (const Case& c : cases) {
    dlg.m_nThresholdStep = c.nThresholdStep;
    dlg.m_nGammaStep = c.nGammaStep;
    // The copy brings in an inversion of 1, so the 0 expected below shows that Exchange writes
    // that field.
    MONO_SETTINGS out = s;
    dlg.Exchange(&out, 0);
    EXPECT_EQ(c.nThreshold, out.wThreshold);
    EXPECT_EQ(c.nGamma, out.nGamma);
    EXPECT_EQ(0, out.nInversion);
    EXPECT_EQ(11, out.byBlue);
  }
}

TEST_F(MonoDialog, PreviewRepaintsFramingsAndDefaults) {
  CMonoSettingsDlg dlg(NULL, &m_picture);
  MONO_SETTINGS s = Settings(0, 40, 40, 20);
  dlg.Exchange(&s, 1);
  // Filled while the dialog is open, because its windows are gone by the time the expectations
  // run.
  struct {
    int nAfterDiffusion = 0, nAfterAgain = 0, nAfterDither = 0;
    bool bThresholdEnabled = false, bDitherEnabled = false;
    int nFraming = -1;
    bool bPreview = false;
    BOOL bDitherEnabledAfterDefault = TRUE;
  } seen;
  MonoRun run;
  run.fn = [&](CMonoSettingsDlg* p) {
    // A WM_COMMAND sent by hand does not change the radio buttons, so their states are set first.
    // The loop relies on the method ids being consecutive from dither to threshold.
    auto click = [p](UINT nId) {
      for (UINT r = IDC_MONO_METHOD_DITHER; r <= IDC_MONO_METHOD_THRESHOLD; ++r)
        ::CheckDlgButton(p->m_hWnd, (int)r, r == nId ? BST_CHECKED : BST_UNCHECKED);
      p->SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)::GetDlgItem(p->m_hWnd, (int)nId));
    };
    seen.bDitherEnabled = ::IsWindowEnabled(::GetDlgItem(p->m_hWnd, IDC_MONO_DITHER_1)) != 0;
    // Repaints are counted from here, leaving out those made while the dialog opened.
    int n0 = p->m_nRepaints;
    click(IDC_MONO_METHOD_DIFFUSION);
    seen.nAfterDiffusion = p->m_nRepaints - n0;
    click(IDC_MONO_METHOD_DIFFUSION);
    seen.nAfterAgain = p->m_nRepaints - n0;
    click(IDC_MONO_METHOD_DITHER);
    seen.nAfterDither = p->m_nRepaints - n0;
    BYTE* pMono = p->ConvertPreview();
    seen.bPreview = pMono != NULL && IsOneBitDib(pMono);
    // The converted picture belongs to the caller and is freed from the process heap.
    if (pMono != NULL) ::HeapFree(::GetProcessHeap(), 0, pMono);
    p->NextFraming();
    p->NextFraming();
    seen.nFraming = p->m_nFraming;
    // The defaults select method 3, which enables the threshold slider and disables the dither
    // patterns.
    p->SetDefaults();
    seen.bThresholdEnabled = ::IsWindowEnabled(::GetDlgItem(p->m_hWnd, IDC_MONO_THRESHOLD)) != 0;
    seen.bDitherEnabledAfterDefault = ::IsWindowEnabled(::GetDlgItem(p->m_hWnd, IDC_MONO_DITHER_1));
  };
  ASSERT_EQ(IDOK, RunDialog(dlg, run));
  EXPECT_TRUE(seen.bDitherEnabled);
  EXPECT_EQ(1, seen.nAfterDiffusion);  // switching to error diffusion repaints
  EXPECT_EQ(1, seen.nAfterAgain);      // clicking it again does not
  EXPECT_EQ(2, seen.nAfterDither);
  EXPECT_TRUE(seen.bPreview);
  EXPECT_EQ(0, seen.nFraming);  // 1, 2, then back to 0
  EXPECT_TRUE(seen.bThresholdEnabled);
  EXPECT_FALSE(seen.bDitherEnabledAfterDefault);
  // Left uninitialised, so the values checked below come from Exchange alone.
  MONO_SETTINGS out;
  dlg.Exchange(&out, 0);
  EXPECT_EQ(3, out.nMethod);
  EXPECT_EQ(1, out.nDitherPattern);
  EXPECT_EQ(125, out.wThreshold);
  EXPECT_EQ(100, out.nGamma);
  EXPECT_EQ(30, out.byRed);
  EXPECT_EQ(59, out.byGreen);
  EXPECT_EQ(11, out.byBlue);
}

// For the big picture framing 0 shows the top-left 100 x 50 pixels unscaled, framing 1 the same
// size from the middle, and framing 2 the whole picture at a quarter, 100 x 25. That last one
// starts at 10 + (50 - 25) / 2 = 22, truncated.
TEST(MonoDialogGeometry, PreviewRectanglesOfTheThreeFramings) {
  RECT frame = {10, 10, 110, 60};  // 100 x 50
  SIZE big = {400, 100}, small = {40, 20};
  EXPECT_EQ(CRect(10, 10, 110, 60), CRect(CMonoSettingsDlg::GetPreviewRect(frame, big, 0)));
  EXPECT_EQ(CRect(10, 22, 110, 47), CRect(CMonoSettingsDlg::GetPreviewRect(frame, big, 2)));  // 100 x 25
  EXPECT_EQ(CRect(40, 25, 80, 45), CRect(CMonoSettingsDlg::GetPreviewRect(frame, small, 1)));
  RECT shown = CMonoSettingsDlg::GetPreviewRect(frame, big, 1);
  EXPECT_EQ(CRect(0, 0, 100, 50), CRect(CMonoSettingsDlg::GetSourcePart(shown, big, 0)));
  // The middle part starts at (400 - 100) / 2 = 150 and (100 - 50) / 2 = 25.
  EXPECT_EQ(CRect(150, 25, 250, 75), CRect(CMonoSettingsDlg::GetSourcePart(shown, big, 1)));
  EXPECT_EQ(CRect(0, 0, 400, 100), CRect(CMonoSettingsDlg::GetSourcePart(shown, big, 2)));
}

// The picture page's button of the two-colour effect opens the dialog; its
// OK gives the picture the dialog's settings.
TEST_F(MonoDialog, PicturePageButtonOpensTheDialog) {
  CWxDoc* pDoc = new CWxDoc;
  m_picture.m_pDocument = pDoc;
  m_picture.m_nEffect = ID_EFFECT_MONO;
  // These settings differ from the defaults in method and weights, so the values expected at the
  // end must have come through the dialog.
  m_picture.m_mono = Settings(0, 40, 40, 20);
  MonoRun run;
  run.fn = [](CMonoSettingsDlg* p) { p->SetDefaults(); };
  run.sheetFn = [](CPropertySheet* pSheet) {
    CPicturePage* pPage = DYNAMIC_DOWNCAST(CPicturePage, pSheet->GetPage(0));
    if (pPage == NULL || pPage->m_hWnd == NULL) return;
    // Sending the click returns only after the settings dialog has closed: DriveMono is entered
    // again for that dialog, inside this call, and posts its OK. Only then is the sheet's own OK
    // pressed.
    pPage->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PICTURE_EFFECT_OPTIONS, BN_CLICKED),
                       (LPARAM)pPage->GetDlgItem(IDC_PICTURE_EFFECT_OPTIONS)->m_hWnd);
    pSheet->PressButton(PSBTN_OK);
  };
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(DriveMono, &run);
  BOOL bOk = m_picture.EditProperties();
  AfxSetModalDialogHook(pPrev, NULL);
  // The picture belongs to the fixture and outlives the document, so its pointer is cleared before
  // the document is deleted.
  m_picture.m_pDocument = NULL;
  delete pDoc;
  EXPECT_TRUE(run.bSeen);
  EXPECT_TRUE(bOk);
  EXPECT_EQ(3, m_picture.m_mono.nMethod);
  EXPECT_EQ(30, m_picture.m_mono.byRed);
  EXPECT_EQ(59, m_picture.m_mono.byGreen);
  EXPECT_EQ(11, m_picture.m_mono.byBlue);
  EXPECT_EQ(125, m_picture.m_mono.wThreshold);
}
