// The label view's commands in a real view: object commands offered to the
// selection with merged update states on a real menu, the context menu by
// selection and tool, the property dock's media message, tape detection
// with a scripted service, select all, the fill-in flag and open link.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bkgrtheme/WxBkgr2.h"
#include "editor/document/DocServices.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/UndoList.h"
#include "editor/printing/tests/PrinterTestSupport.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextPanel.h"
#include "editor/document/tests/UndoTestObj.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/view/EditTool.h"
#include "editor/view/TextTool.h"
#include "editor/view/ViewServices.h"
#include "editor/view/ZoomList.h"
#include "editor/view/tests/ViewTestFixture.h"
#include "platform/wxres42/resource.h"

namespace {

const UINT kObjCmd = 36100;

// A counted object that handles object command 36100 and its update, and
// answers queries 28 (shows its own menu) and 31 as told.
class CCmdTestObj : public CUndoTestObj {
 public:
  CCmdTestObj(int l, int t, int r, int b) : CUndoTestObj(l, t, r, b) {}
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) override {
    if (nID != kObjCmd || !m_bHandles) return CUndoTestObj::OnCmdMsg(nID, nCode, pExtra, pInfo);
    if (nCode == (int)CN_COMMAND) {
      m_nCalls++;
      return TRUE;
    }
    if (nCode == (int)CN_UPDATE_COMMAND_UI) {
      CCmdUI* pUI = (CCmdUI*)pExtra;
      pUI->Enable(m_bEnable);
      pUI->SetCheck(m_nCheck);
      return TRUE;
    }
    return FALSE;
  }
  int QueryInfo(int nCode, LPARAM lParam, void* pOut) override {
    if (nCode == 28) return m_bOwnMenu;
    if (nCode == 31) return m_nProps;
    return CUndoTestObj::QueryInfo(nCode, lParam, pOut);
  }
  BOOL m_bHandles = TRUE;
  BOOL m_bEnable = TRUE;
  int m_nCheck = 0;
  int m_nCalls = 0;
  BOOL m_bOwnMenu = FALSE;
  int m_nProps = 0;
};

// A tape-detection service whose answers the test sets.
class CScriptedTape : public CViewTapeServices {
 public:
  BOOL IsTapeDetectionAvailable() override { return m_bAvailable; }
  BOOL QueryTape(CLayoutSheet*, LPCSTR, int* pnWidth, int* pnKind) override {
    m_nQueries++;
    *pnWidth = 12;
    *pnKind = 1;
    return m_bTape;
  }
  int LookupMediaId(CLayoutSheet*, int nWidth, int nKind) override { return nWidth == 12 && nKind == 1 ? m_nMedia : 0; }
  BOOL IsAddinFlagSet() override { return FALSE; }
  BOOL IsAddinMode() override { return FALSE; }
  BOOL IsInPrintPreview() override { return FALSE; }
  BOOL m_bAvailable = TRUE;
  BOOL m_bTape = FALSE;
  int m_nMedia = 0;
  int m_nQueries = 0;
};

std::vector<UINT>& Messages() {
  static std::vector<UINT> s_ids;
  return s_ids;
}

int RecordMessageBox(LPCTSTR, UINT, UINT nIDPrompt, void*) {
  Messages().push_back(nIDPrompt);
  return IDOK;
}

std::vector<std::string>& Opened() {
  static std::vector<std::string> s_texts;
  return s_texts;
}

void RecordOpen(LPCSTR pszText) { Opened().push_back(pszText); }

class ViewCommands : public ViewTestBase {
 protected:
  void SetUp() override {
    ViewTestBase::SetUp();
    m_pProfile = new CDialogTestProfile;  // the default-font panel reads the profile
    UseEditorResources();
    CEditTool::s_rec = TOOL_INTERACTION();
    CUndoTestObj::Live().clear();
    CUndoTestObj::DoubleDeletes() = 0;
    Messages().clear();
    Opened().clear();
    m_pOldHook = AfxSetMessageBoxHook(RecordMessageBox, NULL, &m_pOldCtx);
    m_pOldTape = SetViewTapeServices(&m_tape);
    m_pOldOpen = SetViewShellOpen(RecordOpen);
    MakeView(600, 400, 2880, 1440, 1000);
    m_pView->m_bActive = 1;
    Messages().clear();  // the printer notices of the new label
    m_pA = Add(100, 100, 300, 200);
    m_pB = Add(400, 100, 600, 200);
  }
  void TearDown() override {
    SetViewShellOpen(m_pOldOpen);
    SetViewTapeServices(m_pOldTape);
    AfxSetMessageBoxHook(m_pOldHook, m_pOldCtx);
    ViewTestBase::TearDown();
    delete m_pProfile;
    CEditTool::s_rec = TOOL_INTERACTION();
    EXPECT_EQ(0, CUndoTestObj::DoubleDeletes());
    EXPECT_EQ(0u, CUndoTestObj::Live().size()) << "objects leaked";
  }
  CCmdTestObj* Add(int l, int t, int r, int b) {
    CCmdTestObj* p = new CCmdTestObj(l, t, r, b);
    m_pDoc->AddObject(p);
    return p;
  }
  CPoint ScreenPointOf(int x, int y) {
    CPoint pt = ToClient(x, y);
    m_pView->ClientToScreen(&pt);
    return pt;
  }
  static BOOL Has(HMENU hMenu, UINT nID) { return ::GetMenuState(hMenu, nID, MF_BYCOMMAND) != (UINT)-1; }

  CDialogTestProfile* m_pProfile = NULL;
  CScriptedTape m_tape;
  CViewTapeServices* m_pOldTape = NULL;
  AFX_MSGBOX_HOOK m_pOldHook = NULL;
  void* m_pOldCtx = NULL;
  PFN_VIEW_SHELL_OPEN m_pOldOpen = NULL;
  CCmdTestObj* m_pA = NULL;
  CCmdTestObj* m_pB = NULL;
};

// Every selected object receives the command; without a taker the command
// is not handled by the view. The update merges the objects' states onto
// a real menu item.
TEST_F(ViewCommands, ObjectCommandsReachTheSelection) {
  m_pView->SelectObject(m_pA, TRUE);
  m_pView->SelectObject(m_pB, TRUE);
  m_pDoc->SetModifiedFlag(FALSE);
  EXPECT_TRUE(m_pView->OnCmdMsg(kObjCmd, (int)CN_COMMAND, NULL, NULL));
  EXPECT_EQ(m_pA->m_nCalls, 1);
  EXPECT_EQ(m_pB->m_nCalls, 1);
  EXPECT_TRUE(m_pDoc->IsModified());
  m_pA->m_bHandles = m_pB->m_bHandles = FALSE;
  m_pDoc->SetModifiedFlag(FALSE);
  EXPECT_FALSE(m_pView->OnCmdMsg(kObjCmd, (int)CN_COMMAND, NULL, NULL));
  EXPECT_FALSE(m_pDoc->IsModified());

  // A real menu item: the last object that set a state decides.
  m_pA->m_bHandles = m_pB->m_bHandles = TRUE;
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_STRING, kObjCmd, "Object command");
  CCmdUI ui;
  ui.m_nID = kObjCmd;
  ui.m_nIndex = 0;
  ui.m_pMenu = &menu;
  ui.m_nIndexMax = 1;
  m_pA->m_nCheck = 1;
  m_pB->m_nCheck = 0;
  m_pA->m_bEnable = TRUE;
  m_pB->m_bEnable = FALSE;
  EXPECT_TRUE(m_pView->OnCmdMsg(kObjCmd, (int)CN_UPDATE_COMMAND_UI, &ui, NULL));
  UINT nState = menu.GetMenuState(kObjCmd, MF_BYCOMMAND);
  EXPECT_TRUE(nState & MF_CHECKED);
  EXPECT_FALSE(nState & MF_GRAYED);
  menu.DestroyMenu();
}

// Tools 1-7 show no menu; a right click on an unselected object selects it
// alone; an object with its own menu shows only that; the items follow the
// selection.
TEST_F(ViewCommands, ContextMenuBySelection) {
  BOOL bOwn = FALSE;
  for (int nTool = TOOL_LINE; nTool <= TOOL_FRAME; nTool++) {
    CEditTool::s_rec.nCurrentTool = nTool;
    EXPECT_EQ(m_pView->BuildContextMenu(ScreenPointOf(200, 150), &bOwn), (HMENU)NULL) << nTool;
  }
  CEditTool::s_rec.nCurrentTool = TOOL_SELECT;
  m_pView->SelectObject(m_pB, TRUE);
  HMENU hMenu = m_pView->BuildContextMenu(ScreenPointOf(200, 150), &bOwn);
  ASSERT_TRUE(hMenu != NULL);
  EXPECT_FALSE(bOwn);
  ASSERT_EQ(m_pView->m_selection.GetCount(), 1);
  EXPECT_EQ(m_pView->m_selection.GetHeadObj(), (CWxObj*)m_pA);
  EXPECT_TRUE(Has(hMenu, ID_EDIT_CUT));  // the common items came in
  EXPECT_TRUE(Has(hMenu, ID_SELECTION_ITEM));
  EXPECT_FALSE(Has(hMenu, ID_MENU_PLACEHOLDER));
  EXPECT_FALSE(Has(hMenu, ID_REPLACE_PICTURE));
  EXPECT_FALSE(Has(hMenu, ID_VIEW_LAYOUT_BAR));
  EXPECT_FALSE(Has(hMenu, 57872));
  ::DestroyMenu(hMenu);

  // A selected object keeps the whole selection; query 31 keeps 32910 and,
  // answered with 2, 33002.
  m_pView->SelectObject(m_pB, TRUE);
  m_pB->m_nProps = 2;
  hMenu = m_pView->BuildContextMenu(ScreenPointOf(200, 150), &bOwn);
  ASSERT_TRUE(hMenu != NULL);
  EXPECT_EQ(m_pView->m_selection.GetCount(), 2);
  EXPECT_TRUE(Has(hMenu, ID_REPLACE_PICTURE));
  EXPECT_TRUE(Has(hMenu, ID_VIEW_PICTURE_BAR));
  ::DestroyMenu(hMenu);

  // Its own menu: nothing else.
  m_pA->m_bOwnMenu = TRUE;
  EXPECT_EQ(m_pView->BuildContextMenu(ScreenPointOf(200, 150), &bOwn), (HMENU)NULL);
  EXPECT_TRUE(bOwn);

  // A text tool: no hit test, nothing selected, and no selection items.
  m_pView->SelectObject(NULL, FALSE);
  CEditTool::s_rec.nCurrentTool = TOOL_TEXT;
  hMenu = m_pView->BuildContextMenu(ScreenPointOf(200, 150), &bOwn);
  ASSERT_TRUE(hMenu != NULL);
  EXPECT_EQ(m_pView->m_selection.GetCount(), 0);
  EXPECT_FALSE(Has(hMenu, ID_SELECTION_ITEM));
  ::DestroyMenu(hMenu);
}

// 0x481 with the sheet's own media changes nothing and answers 0.
TEST_F(ViewCommands, SetMediaWithTheCurrentMediaDoesNothing) {
  CLayoutSheet* pSheet = m_pDoc->GetCurrentSheet();
  m_pDoc->SetModifiedFlag(FALSE);
  EXPECT_EQ(m_pView->SendMessage(WM_WX_SET_MEDIA, (WPARAM)pSheet->m_nMediaId, 0), 0);
  EXPECT_FALSE(m_pDoc->IsModified());
  EXPECT_EQ(m_pA->m_rect.left, 100);
}

// 0x481 with a medium the printer does not take (the driver keeps the one
// it has) is refused with message 12159 and leaves the sheet's medium; a
// medium it takes changes it without a message.
TEST_F(ViewCommands, SetMediaTheDriverRefusesIsReported) {
  std::unique_ptr<CPrinterInfo> pPrinter(MakeTestPrinter(TestPrinterSpec()));
  AddTestMedia(pPrinter.get(), 11, 340, 992, 0);
  AddTestMedia(pPrinter.get(), 12, 480, 992, 0);
  CLayoutSheet* pSheet = m_pDoc->GetCurrentSheet();
  pSheet->m_pPrinter = pPrinter.get();
  pSheet->GetPrintArea(0x21E);
  Messages().clear();
  m_pView->SendMessage(WM_WX_SET_MEDIA, 12, 0);
  EXPECT_EQ(12, pSheet->m_nMediaId);
  EXPECT_TRUE(Messages().empty()) << "a medium the printer takes";
  m_pView->SendMessage(WM_WX_SET_MEDIA, 99, 0);  // not in the printer's list
  EXPECT_EQ(12, pSheet->m_nMediaId);
  ASSERT_EQ(1u, Messages().size());
  EXPECT_EQ((UINT)IDP_MEDIUM_REFUSED, Messages()[0]);
  pSheet->m_pPrinter = NULL;
  m_pDoc->SetModifiedFlag(FALSE);
}

// Tape detection: without a tape the command starts the timer; the tick of
// timer 4 asks once more and shows 12158; timer 3 stays silent. Nothing
// happens while detection is unavailable.
TEST_F(ViewCommands, TapeDetection) {
  m_tape.m_bAvailable = FALSE;
  m_pView->SendMessage(WM_COMMAND, ID_TAPE_DETECT, 0);
  EXPECT_EQ(m_tape.m_nQueries, 0);
  m_tape.m_bAvailable = TRUE;
  m_pView->SendMessage(WM_COMMAND, ID_TAPE_DETECT, 0);
  EXPECT_EQ(m_tape.m_nQueries, 1);
  m_pView->SendMessage(WM_TIMER, 4, 0);
  EXPECT_EQ(m_tape.m_nQueries, 2);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], (UINT)IDS_NO_TAPE_FOUND);
  m_pView->SendMessage(WM_TIMER, 3, 0);
  EXPECT_EQ(Messages().size(), 1u);
  // A tape that maps to no media is the same as none.
  m_tape.m_bTape = TRUE;
  m_tape.m_nMedia = 0;
  m_pView->SendMessage(WM_TIMER, 4, 0);
  EXPECT_EQ(Messages().size(), 2u);
  // A found media is applied at once: no timer, no message.
  CLayoutSheet* pSheet = m_pDoc->GetCurrentSheet();
  m_tape.m_nMedia = pSheet->m_nMediaId;  // the sheet's own: nothing to change
  int nQueries = m_tape.m_nQueries;
  m_pView->SendMessage(WM_COMMAND, ID_TAPE_DETECT, 0);
  EXPECT_EQ(m_tape.m_nQueries, nQueries + 1);
  EXPECT_EQ(Messages().size(), 2u);
}

// Select all takes every page object; 32926 flips the fill-in flag word
// between 0 and 1 and the check mark follows the first object: ticked while
// its flag word is not 0 (the default 2, a fixed object, included), clear
// for a fill-in field (0).
TEST_F(ViewCommands, SelectAllAndFillInFlag) {
  struct CRecordUI : CCmdUI {
    void Enable(BOOL bOn) override { nEnable = bOn ? 1 : 0; }
    void SetCheck(int nCheck) override { this->nCheck = nCheck; }
    int nEnable = -1, nCheck = -1;
  };
  auto update = [this]() {
    CRecordUI ui;
    ui.m_nID = ID_TOGGLE_FILLIN;
    m_pView->OnCmdMsg(ID_TOGGLE_FILLIN, (int)CN_UPDATE_COMMAND_UI, &ui, NULL);
    return std::make_pair(ui.nEnable, ui.nCheck);
  };
  EXPECT_EQ(std::make_pair(0, 0), update()) << "nothing selected";
  m_pView->SendMessage(WM_COMMAND, ID_EDIT_SELECT_ALL, 0);
  EXPECT_EQ(m_pView->m_selection.GetCount(), 2);
  m_pA->m_dwFlags = 2;
  m_pB->m_dwFlags = 0;
  EXPECT_EQ(std::make_pair(1, 1), update()) << "the default flag word 2";
  m_pView->SendMessage(WM_COMMAND, ID_TOGGLE_FILLIN, 0);
  EXPECT_EQ(m_pA->m_dwFlags, 0u);
  EXPECT_EQ(m_pB->m_dwFlags, 1u);
  EXPECT_EQ(std::make_pair(1, 0), update()) << "the first object is a fill-in field now";
  m_pView->SendMessage(WM_COMMAND, ID_TOGGLE_FILLIN, 0);
  EXPECT_EQ(m_pA->m_dwFlags, 1u);
  EXPECT_EQ(m_pB->m_dwFlags, 0u);
  EXPECT_EQ(std::make_pair(1, 1), update());
}

// Open link: only an address reaches the shell; any other text gives the
// support address.
TEST_F(ViewCommands, OpenLinkHandsOnlyAddresses) {
  struct Case {
    const char* pszText;
    bool bOwn;
  };
  const Case cases[] = {
      {"http://example.com/x", true},
      {"  www.example.com", true},
      {"file://c:/labels", true},
      {"calc.exe", false},
      {"", false},
      {"cmd /c del *", false},
  };
  for (const Case& c : cases) {
    CString str = ChooseLinkTarget(c.pszText, "http://support.example/");
    CString strOwn = c.pszText;
    strOwn.TrimLeft();
    EXPECT_STREQ(str, c.bOwn ? (LPCSTR)strOwn : "http://support.example/") << c.pszText;
  }
  m_pView->SelectObject(m_pA, TRUE);
  m_pView->SendMessage(WM_COMMAND, ID_OPEN_LINK, 0);
  ASSERT_EQ(Opened().size(), 1u);
  EXPECT_EQ(Opened()[0], std::string((LPCSTR)GetSupportUrl()));
}

}  // namespace

namespace {

// The zoom commands' arithmetic: in and out step through the table from
// the effective zoom; the cycle goes printer dots, fit, 100 %.
TEST(ZoomCommandValues, CycleAndSteps) {
  struct Case {
    UINT nCmd;
    int nZoom, nEffective, nResult;
  };
  const Case cases[] = {
      {ID_ZOOM_IN, 1000, 1000, 1250},         {ID_ZOOM_OUT, 1000, 1000, 750},
      {ID_ZOOM_IN, 4000, 4000, ZOOM_NO_STEP}, {ID_ZOOM_OUT, 250, 250, ZOOM_NO_STEP},
      {ID_ZOOM_OUT, -1, 1100, 1000},          {ID_ZOOM_IN, 1, 1900, 2000},
      {ID_VIEW_ZOOM_CYCLE, 1, 1900, -1},      {ID_VIEW_ZOOM_CYCLE, -1, 900, 1000},
      {ID_VIEW_ZOOM_CYCLE, 0, 900, 1000},     {ID_VIEW_ZOOM_CYCLE, 1000, 1000, 1},
      {ID_VIEW_ZOOM_CYCLE, 750, 750, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZoomForCommand(c.nCmd, c.nZoom, c.nEffective), c.nResult) << c.nCmd << " from " << c.nZoom;
  }
}

}  // namespace

namespace {

class SheetProperty : public ViewTestBase {
 protected:
  void SetUp() override {
    ViewTestBase::SetUp();
    CUndoTestObj::Live().clear();
    CUndoTestObj::DoubleDeletes() = 0;
  }
  void TearDown() override {
    ViewTestBase::TearDown();
    EXPECT_EQ(0, CUndoTestObj::DoubleDeletes());
    EXPECT_EQ(0u, CUndoTestObj::Live().size()) << "objects leaked";
  }
  void CheckMarginChange(int nAutoResize);
};

// A margin change from the property dock moves the printable area; the
// objects inside the old area follow its corner (unless AutoResize fits
// them otherwise), the sheet counts as edited and the document as modified.
TEST_F(SheetProperty, ObjectsFollowThePrintableOffset) {
  for (int nAutoResize = 0; nAutoResize < 2; nAutoResize++) {
    SCOPED_TRACE(testing::Message() << "AutoResize " << nAutoResize);
    CheckMarginChange(nAutoResize);
    TearDown();
    SetUp();
  }
}

// A media change (property 128) drops a theme tied to a continuous medium
// before the media applies; other themes, the same media and other
// properties keep it.
TEST_F(SheetProperty, MediaChangeDropsAContinuousTheme) {
  MakeView(600, 400, 2880, 1440, 1000);
  int nContinuous = 0, nPlain = 0;
  char szName[64];
  for (int t = 1; t < 4096 && (nContinuous == 0 || nPlain == 0); t++) {
    if (!BkgrTheme_GetText(t, szName, sizeof(szName))) continue;
    if (BkgrTheme_GetThemeFlag(t) & BKGR_FLAG_CONTINUOUS) {
      if (nContinuous == 0) nContinuous = t;
    } else if (nPlain == 0) {
      nPlain = t;
    }
  }
  ASSERT_NE(nContinuous, 0) << "the theme library has no continuous theme";
  ASSERT_NE(nPlain, 0);
  const int nOldTheme = CLayoutSheet::s_nTheme;
  CLayoutSheet* pSheet = m_pDoc->GetCurrentSheet();
  const int nMedia = pSheet->m_nMediaId;
  struct Case {
    int nTheme;
    WPARAM nProperty;
    int nValue;
    BOOL bDropped;
  } cases[] = {
      {nContinuous, 128, nMedia + 1, TRUE},
      {nContinuous, 128, nMedia, FALSE},
      {nPlain, 128, nMedia + 1, FALSE},
      {nContinuous, 4, pSheet->m_rcMargins.top, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "theme " << c.nTheme << " property " << c.nProperty);
    pSheet = m_pDoc->GetCurrentSheet();
    pSheet->m_nTheme = c.nTheme;
    CLayoutSheet::s_nTheme = c.nTheme;
    pSheet->m_nMediaId = nMedia;
    m_pView->SendMessage(WM_WX_SHEETCHANGED, c.nProperty, c.nValue);
    pSheet = m_pDoc->GetCurrentSheet();
    EXPECT_EQ(pSheet->m_nTheme, c.bDropped ? 0 : c.nTheme);
    EXPECT_EQ(CLayoutSheet::s_nTheme, c.bDropped ? 0 : c.nTheme);
  }
  pSheet->m_nTheme = 0;
  CLayoutSheet::s_nTheme = nOldTheme;
}

// With AutoResize a sheet change refits the empty text being edited: it
// moves to the new printable area's corner; without AutoResize it stays.
TEST_F(SheetProperty, AutoResizeRefitsTheEditedText) {
  for (int nAutoResize = 0; nAutoResize < 2; nAutoResize++) {
    SCOPED_TRACE(testing::Message() << "AutoResize " << nAutoResize);
    TestPrinterSpec spec;
    ScopedTestPrinter printer(spec);
    MakeView(600, 400, 2880, 1440, 1000);
    m_pView->m_bActive = 1;
    m_settings.AutoResize = nAutoResize;
    RECT rcOld;
    m_pDoc->GetLayoutRect(NULL, &rcOld, TRUE);
    CTextObj* pText = new CTextObj(RECT{rcOld.left + 100, rcOld.top + 100, rcOld.left + 100, rcOld.top + 100});
    pText->SetFrameMode(3);
    pText->m_nFrameKind = 1;
    m_pDoc->AddObject(pText, FALSE, NULL);
    CEditTool::s_rec.nCurrentTool = TOOL_TEXT;
    GetTextTool(FALSE)->BeginEditObject(m_pView, pText);
    ASSERT_EQ(pText, m_pView->GetEditObject());
    CLayoutSheet* pSheet = m_pDoc->GetCurrentSheet();
    m_pView->SendMessage(WM_WX_SHEETCHANGED, 4, pSheet->m_rcMargins.top + 72);
    RECT rcNew;
    m_pDoc->GetLayoutRect(NULL, &rcNew, TRUE);
    ASSERT_NE(rcNew.top, rcOld.top);
    const RECT rc = pText->GetNormalizedRect();
    if (nAutoResize) {
      EXPECT_EQ(rcNew.left, rc.left);
      EXPECT_EQ(rcNew.top, rc.top);
    } else {
      EXPECT_FALSE(rc.left == rcNew.left && rc.top == rcNew.top) << "not refitted without AutoResize";
    }
    GetTextTool(FALSE)->OnCancel(m_pView);
    CEditTool::s_rec.nCurrentTool = TOOL_SELECT;
    TearDown();
    SetUp();
  }
}

void SheetProperty::CheckMarginChange(int nAutoResize) {
  TestPrinterSpec spec;
  ScopedTestPrinter printer(spec);
  MakeView(600, 400, 2880, 1440, 1000);
  m_settings.AutoResize = nAutoResize;
  RECT rcOld;
  m_pDoc->GetLayoutRect(NULL, &rcOld, TRUE);
  CUndoTestObj* pObj = new CUndoTestObj(rcOld.left + 10, rcOld.top + 10, rcOld.left + 50, rcOld.top + 50);
  m_pDoc->AddObject(pObj);
  m_pDoc->SetModifiedFlag(FALSE);
  CLayoutSheet* pSheet = m_pDoc->GetCurrentSheet();
  int nMargin = pSheet->m_rcMargins.top + 72;
  LRESULT lResult = m_pView->SendMessage(WM_WX_SHEETCHANGED, 4, nMargin);
  RECT rcNew;
  m_pDoc->GetLayoutRect(NULL, &rcNew, TRUE);
  ASSERT_NE(lResult, 0);
  ASSERT_NE(rcNew.top, rcOld.top);
  int dx = nAutoResize ? 0 : rcNew.left - rcOld.left, dy = nAutoResize ? 0 : rcNew.top - rcOld.top;
  EXPECT_EQ(pObj->m_rect.top, rcOld.top + 10 + dy);
  EXPECT_EQ(pObj->m_rect.left, rcOld.left + 10 + dx);
  EXPECT_TRUE(m_pDoc->IsModified());
  EXPECT_EQ(m_pDoc->m_bSheetEdited, 1);
}

}  // namespace

namespace {

// An object that records the attribute groups it is given.
class CAttrTestObj : public CUndoTestObj {
 public:
  CAttrTestObj(int l, int t, int r, int b) : CUndoTestObj(l, t, r, b) {}
  DWORD GetAttributeCaps(DWORD dwMask) override { return dwMask & 0x300; }
  BOOL SetAttributes(DWORD dwMask, LPARAM lValue, CWxPanel* pPanel) override {
    m_masks.push_back(dwMask);
    m_panels.push_back(pPanel);
    (void)lValue;
    return TRUE;
  }
  CWxObj* Clone() override { return new CAttrTestObj(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom); }
  std::vector<DWORD> m_masks;
  std::vector<CWxPanel*> m_panels;
};

// Font attributes reach the text being edited (undo step 1205) instead of
// the selection; text-layout attributes reach the selected objects without
// a source panel.
TEST_F(ViewCommands, DockAttributesReachEditedTextOrSelection) {
  CAttrTestObj* pEdited = new CAttrTestObj(100, 300, 300, 400);
  CAttrTestObj* pSelected = new CAttrTestObj(400, 300, 600, 400);
  m_pDoc->AddObject(pEdited);
  m_pDoc->AddObject(pSelected);
  m_pView->SelectObject(pSelected, TRUE);
  m_pView->m_selText.m_pText = pEdited;
  m_pView->SendMessage(WM_WX_FONTPAGE_REFRESH, 0, 0);
  ASSERT_EQ(pEdited->m_masks.size(), 1u);
  EXPECT_EQ(pEdited->m_masks[0], 0x108u);
  EXPECT_TRUE(pSelected->m_masks.empty());
  EXPECT_EQ(m_pDoc->GetCurrentPage()->m_undo.GetUndoStepId(), 1205);
  m_pView->m_selText.m_pText = NULL;
  // The dock's text-layout values (alignments, wParam 3) also become the
  // defaults of new texts, kept by the text panel.
  CTextPanel* pDefaults = GetTextPanel();
  const INT32 nOldH = pDefaults->m_nHAlign, nOldV = pDefaults->m_nVAlign, nOldPitch = pDefaults->m_nLinePitch;
  CTextPanel source;
  source.m_nHAlign = nOldH == 2 ? 1 : 2;
  source.m_nVAlign = nOldV == 2 ? 1 : 2;
  source.m_nLinePitch = nOldPitch + 7;  // not in wParam: stays
  m_pView->SendMessage(WM_WX_TEXTLAYOUT_REFRESH, 3, (LPARAM)&source);
  ASSERT_EQ(pSelected->m_masks.size(), 1u);
  EXPECT_EQ(pSelected->m_masks[0], 0x200u);
  EXPECT_EQ(pSelected->m_panels[0], (CWxPanel*)NULL);
  EXPECT_EQ(m_pDoc->GetCurrentPage()->m_undo.GetUndoStepId(), 1204);
  EXPECT_EQ(source.m_nHAlign, pDefaults->m_nHAlign);
  EXPECT_EQ(source.m_nVAlign, pDefaults->m_nVAlign);
  EXPECT_EQ(nOldPitch, pDefaults->m_nLinePitch);
  pDefaults->m_nHAlign = nOldH;
  pDefaults->m_nVAlign = nOldV;
}

}  // namespace
