// The main window: DDE execute handling (length limit, acknowledgement,
// hand-over to the application), menu completion and the unit command; the
// dialogs' button pictures.
#include <gtest/gtest.h>

#include <dde.h>

#include <string>
#include <vector>

#include "editor/app/tests/AppTestApplication.h"
#include "editor/mainframe/MainFrm.h"
#include "editor/objects/image/ClipShape.h"
#include "editor/objects/image/IconButtons.h"
#include "editor/objects/image/MontageObj.h"
#include "editor/ui/AppSettings.h"
#include "editor/view/RulerWnd.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "platform/wxres42/resource.h"

namespace {

class MainFrame : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    m_pFrame = new CMainFrame;
    ASSERT_TRUE(m_pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    m_hClient = ::CreateWindowA("STATIC", "dde client", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    ASSERT_NE(nullptr, m_hClient);
    TestApp().m_ddeCommands.clear();
  }
  void TearDown() override {
    if (m_pFrame != nullptr) m_pFrame->DestroyWindow();  // deletes itself
    if (m_hClient != NULL) ::DestroyWindow(m_hClient);
    TestApp().m_ddeCommands.clear();
    EdProfileTest::TearDown();
  }
  // Posts the command to the main window as a DDE client does; the message
  // loop's pre-translation hands it to the main window. Answers the status
  // word of the acknowledgement (-1 when none came).
  int Execute(const std::string& command) {
    HGLOBAL hData = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, command.size() + 1);
    char* p = (char*)::GlobalLock(hData);
    memcpy(p, command.c_str(), command.size() + 1);
    ::GlobalUnlock(hData);
    ::PostMessageA(m_pFrame->m_hWnd, WM_DDE_EXECUTE, (WPARAM)m_hClient,
                   ::PackDDElParam(WM_DDE_EXECUTE, 0, (UINT_PTR)hData));
    CWnd* pOldMain = TestApp().m_pMainWnd;
    TestApp().m_pMainWnd = m_pFrame;
    MSG msg;
    while (::PeekMessageA(&msg, m_pFrame->m_hWnd, 0, 0, PM_REMOVE)) {
      if (!TestApp().PreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
      }
    }
    TestApp().m_pMainWnd = pOldMain;
    int nStatus = -1;
    if (::PeekMessageA(&msg, m_hClient, WM_DDE_ACK, WM_DDE_ACK, PM_REMOVE)) {
      UINT_PTR uLow = 0, uHigh = 0;
      ::UnpackDDElParam(WM_DDE_ACK, msg.lParam, &uLow, &uHigh);
      nStatus = (int)(uLow & 0xFFFF);
      ::FreeDDElParam(WM_DDE_ACK, msg.lParam);
    }
    ::GlobalFree(hData);
    return nStatus;
  }
  CMainFrame* m_pFrame = nullptr;
  HWND m_hClient = NULL;
};

TEST_F(MainFrame, CommandsBelow520CharactersReachTheApplication) {
  std::string command = "[open(\"" + std::string(519 - 10, 'a') + "\")]";
  ASSERT_EQ(519u, command.size());
  EXPECT_EQ(0x8000, Execute(command));
  ASSERT_EQ(1u, TestApp().m_ddeCommands.size());
  EXPECT_EQ(command, TestApp().m_ddeCommands[0]);

  // 520 characters and more are refused: a negative answer, nothing runs.
  TestApp().m_ddeCommands.clear();
  std::string tooLong = "[open(\"" + std::string(520 - 10, 'a') + "\")]";
  ASSERT_EQ(520u, tooLong.size());
  EXPECT_EQ(0, Execute(tooLong));
  EXPECT_TRUE(TestApp().m_ddeCommands.empty());

  // A disabled main window acknowledges but does not act.
  m_pFrame->EnableWindow(FALSE);
  EXPECT_EQ(0x8000, Execute("[open(\"x.lbl\")]"));
  EXPECT_TRUE(TestApp().m_ddeCommands.empty());
}

// Menu completion: the add-in pop-up of menu 210 after a separator at the
// placeholder, the placeholder and the unoffered commands gone, and the
// commands whose feature is missing removed.
BOOL g_bBarcodes, g_bAddress, g_bMontage, g_bContents206, g_bContents201;
DWORD g_dwPrinterFeatures;
BOOL Barcodes() { return g_bBarcodes; }
BOOL Address() { return g_bAddress; }
BOOL Montage() { return g_bMontage; }
BOOL Contents(int n) { return n == 206 ? g_bContents206 : g_bContents201; }
DWORD PrinterFeatures() { return g_dwPrinterFeatures; }

std::vector<UINT> CommandIds(CMenu& menu) {
  std::vector<UINT> ids;
  for (UINT i = 0; i < menu.GetMenuItemCount(); i++) ids.push_back(menu.GetMenuItemID(i));
  return ids;
}

TEST_F(MainFrame, CompleteMenuByFeatures) {
  CMainFrame::MenuFeatures old = CMainFrame::s_menuFeatures;
  CMainFrame::s_menuFeatures = {Barcodes, Address, Montage, Contents, PrinterFeatures};
  const std::vector<UINT> featureIds = {33102, 33115, 33110, 33103, 33111, 32921};
  struct Case {
    BOOL bBarcodes, bAddress, bMontage, b206, b201;
    DWORD dwPrinter;
    std::vector<UINT> kept;  // of the feature commands
  } cases[] = {
      {TRUE, TRUE, TRUE, TRUE, TRUE, 0x40, {33102, 33115, 33110, 33103, 33111, 32921}},
      {FALSE, TRUE, TRUE, TRUE, TRUE, 0x40, {33115, 33110, 33103, 33111, 32921}},
      {TRUE, FALSE, TRUE, TRUE, TRUE, 0x40, {33102, 33110, 33103, 33111, 32921}},
      {TRUE, TRUE, FALSE, TRUE, TRUE, 0x40, {33102, 33115, 33103, 33111, 32921}},
      {TRUE, TRUE, TRUE, FALSE, TRUE, 0x40, {33102, 33115, 33110, 33111, 32921}},
      {TRUE, TRUE, TRUE, TRUE, FALSE, 0x40, {33102, 33115, 33110, 33103, 32921}},
      {TRUE, TRUE, TRUE, TRUE, TRUE, 0xBF, {33102, 33115, 33110, 33103, 33111}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "printer " << std::hex << c.dwPrinter);
    g_bBarcodes = c.bBarcodes;
    g_bAddress = c.bAddress;
    g_bMontage = c.bMontage;
    g_bContents206 = c.b206;
    g_bContents201 = c.b201;
    g_dwPrinterFeatures = c.dwPrinter;
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    for (UINT id : {57600u, 33210u, 34204u, 32805u, 34203u, 34200u, 33006u, 33107u})
      menu.AppendMenu(MF_STRING, id, "item");
    for (UINT id : featureIds) menu.AppendMenu(MF_STRING, id, "feature");
    menu.AppendMenu(MF_STRING, 57601, "item");
    m_pFrame->CompleteMenu(&menu);
    std::vector<UINT> ids = CommandIds(menu);
    // 57600, a separator, the add-in pop-up, then the kept feature commands
    // and 57601; 33107 is never there.
    ASSERT_GE(ids.size(), 4u);
    EXPECT_EQ(57600u, ids[0]);
    EXPECT_EQ(0u, ids[1]);
    EXPECT_EQ((UINT)-1, ids[2]);
    CMenu* pAddins = menu.GetSubMenu(2);
    ASSERT_NE(nullptr, pAddins);
    EXPECT_EQ(CommandIds(*pAddins), std::vector<UINT>({34205u, 34206u}));
    std::vector<UINT> rest(ids.begin() + 3, ids.end());
    std::vector<UINT> expected = c.kept;
    expected.push_back(57601);
    EXPECT_EQ(expected, rest);
  }
  CMainFrame::s_menuFeatures = old;
  // The frame carries the property by which other programs find it.
  EXPECT_EQ((HANDLE)2, ::GetPropA(m_pFrame->m_hWnd, "Wxedit41Prop"));
}

// The frame's own feature tests answer "there": with the montage fonts
// loaded the montage insert stays, without them it goes; the made-picture
// and clip-art inserts stay because the contents-data library has the
// features 201 and 206.
TEST_F(MainFrame, CompleteMenuKeepsTheInsertsWhoseFeatureIsThere) {
  ASSERT_NE(0, ContentsDataHasFeature(201)) << "the contents-data library is not beside the tests";
  ASSERT_NE(0, ContentsDataHasFeature(206));
  const BOOL bOldFonts = IsMontageFontLoaded();
  for (BOOL bFonts : {TRUE, FALSE}) {
    SCOPED_TRACE(bFonts ? "fonts loaded" : "no fonts");
    SetMontageFontLoaded(bFonts);
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    for (UINT id : {33210u, 33103u, 33110u, 33111u, 33112u, 33116u}) menu.AppendMenu(MF_STRING, id, "item");
    m_pFrame->CompleteMenu(&menu);
    std::vector<UINT> inserts;
    for (UINT id : CommandIds(menu))
      if (id >= 33103 && id <= 33116) inserts.push_back(id);
    EXPECT_EQ(bFonts ? std::vector<UINT>({33103u, 33110u, 33111u, 33112u, 33116u})
                     : std::vector<UINT>({33103u, 33111u, 33112u, 33116u}),
              inserts);
  }
  SetMontageFontLoaded(bOldFonts);
}

// Inserting named commands: texts from the source, 0 a separator, negative
// ids and ids the source lacks skipped.
TEST_F(MainFrame, InsertMenuCommandsFromASource) {
  CMenu menu, source;
  ASSERT_TRUE(menu.CreatePopupMenu());
  ASSERT_TRUE(source.CreatePopupMenu());
  menu.AppendMenu(MF_STRING, 1, "one");
  menu.AppendMenu(MF_STRING, 33210, "placeholder");
  source.AppendMenu(MF_STRING, 7, "seven");
  source.AppendMenu(MF_STRING, 8, "eight");
  const int ids[] = {8, 0, -7, 9, 7};
  InsertMenuCommands(&menu, 33210, &source, ids, 5);
  EXPECT_EQ(CommandIds(menu), std::vector<UINT>({1u, 8u, 0u, 7u, 33210u}));
  CString text;
  menu.GetMenuString(1, text, MF_BYPOSITION);
  EXPECT_STREQ("eight", (LPCSTR)text);
  // Every item of a source (position -1) moves over, leaving it empty.
  MergeMenuItems(&menu, 1, &source, -1, FALSE);
  EXPECT_EQ(CommandIds(menu), std::vector<UINT>({7u, 8u, 1u, 8u, 0u, 7u, 33210u}));
  EXPECT_EQ(0u, source.GetMenuItemCount());
  // No such item: nothing happens.
  MergeMenuItems(&menu, 4242, &source, -1, TRUE);
  EXPECT_EQ(7u, menu.GetMenuItemCount());
}

// Command 33011 (a double click on a ruler's unit box) moves the measurement
// unit on and gives it to the rulers.
TEST_F(MainFrame, UnitCommandCyclesTheMeasurementUnit) {
  int nOld = g_nLengthUnit;
  g_nLengthUnit = 0;
  for (int nExpected : {1, 2, 0, 1}) {
    m_pFrame->SendMessage(WM_COMMAND, ID_CYCLE_MEASURE_UNIT, 0);
    EXPECT_EQ(nExpected, g_nLengthUnit);
    EXPECT_EQ(nExpected, GetRulerUnit());
  }
  SetMeasureUnit(nOld);
}

// The frame registers itself as the views' main-window services while its
// window exists: the zoom a view reports reaches the zoom bar's value.
TEST_F(MainFrame, RegistersTheViewFrameServicesWhileItExists) {
  CViewFrameServices* pServices = GetViewFrameServices();
  ASSERT_NE(nullptr, pServices);
  pServices->ShowZoom(750);
  EXPECT_EQ(750, m_pFrame->GetShownZoom());
  pServices->RefreshDocks();  // no dock yet: nothing happens, nothing fails
  m_pFrame->DestroyWindow();
  m_pFrame = nullptr;
  EXPECT_EQ(nullptr, GetViewFrameServices());
}

// Another program names a file by a global atom: the frame answers 1,
// deletes the atom and hands the name to the application.
TEST_F(MainFrame, OpenFileAtomIsConsumed) {
  ATOM atom = ::GlobalAddAtomA("C:\\no such folder\\label.lbl");
  ASSERT_NE(0, atom);
  EXPECT_EQ(1, m_pFrame->SendMessage(0x48C, 0, atom));
  EXPECT_EQ(0, ::GlobalFindAtomA("C:\\no such folder\\label.lbl"));
  // An atom that is no atom is left alone.
  EXPECT_EQ(1, m_pFrame->SendMessage(0x48C, 0, 0xC123));
}

class ButtonImages : public EdProfileTest {};

TEST_F(ButtonImages, StripIsCutIntoEqualImages) {
  CImageList images;
  ASSERT_TRUE(LoadButtonImageList(IDB_BUTTON_IMAGES, 17, images));
  EXPECT_EQ(17, images.GetImageCount());
  int cx = 0, cy = 0;
  ASSERT_TRUE(ImageList_GetIconSize(images.m_hImageList, &cx, &cy));
  EXPECT_EQ(16, cx);
  EXPECT_EQ(16, cy);
  // A second load replaces the first.
  ASSERT_TRUE(LoadButtonImageList(IDB_BUTTON_IMAGES, 4, images));
  EXPECT_EQ(4, images.GetImageCount());
  // A missing bitmap or a bad count leaves no list.
  EXPECT_FALSE(LoadButtonImageList(9, 17, images));
  EXPECT_EQ(nullptr, images.m_hImageList);
  EXPECT_FALSE(LoadButtonImageList(IDB_BUTTON_IMAGES, 1000, images));
  // A count of 0: square pictures.
  ASSERT_TRUE(LoadButtonImageList(IDB_BUTTON_IMAGES, 0, images));
  EXPECT_EQ(17, images.GetImageCount());
}

}  // namespace
