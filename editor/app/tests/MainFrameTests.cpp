// The main window: DDE execute handling (length limit, acknowledgement,
// hand-over to the application), menu completion and the unit command; the
// dialogs' button pictures.
#include <gtest/gtest.h>

#include <dde.h>

#include <string>

#include "editor/app/tests/AppTestApplication.h"
#include "editor/mainframe/MainFrm.h"
#include "editor/objects/image/IconButtons.h"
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

TEST_F(MainFrame, CompleteMenuRemovesPlaceholderAndUnofferedCommands) {
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  for (UINT id : {57600u, 33210u, 34204u, 32805u, 34203u, 34200u, 33006u, 33107u, 57601u})
    menu.AppendMenu(MF_STRING, id, "item");
  m_pFrame->CompleteMenu(&menu);
  ASSERT_EQ(2u, menu.GetMenuItemCount());
  EXPECT_EQ(57600u, menu.GetMenuItemID(0));
  EXPECT_EQ(57601u, menu.GetMenuItemID(1));
  // The frame carries the property by which other programs find it.
  EXPECT_EQ((HANDLE)2, ::GetPropA(m_pFrame->m_hWnd, "Wxedit41Prop"));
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
  EXPECT_FALSE(LoadButtonImageList(IDB_BUTTON_IMAGES, 0, images));
  EXPECT_FALSE(LoadButtonImageList(IDB_BUTTON_IMAGES, 1000, images));
}

}  // namespace
