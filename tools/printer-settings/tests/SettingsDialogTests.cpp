// The settings dialogs, headless: the modal hook drives them, the message-box
// hook records their messages, and the printer peer (a second process) plays
// the printers, both reached through the port library.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "library/printer/PrinterInfo.h"
#include "platform/wxsetres/resource.h"
#include "tools/printer-settings/SettingsDialogs.h"
#include "tools/printer-settings/SettingsFile.h"
#include "tools/printer-settings/ToolModel.h"
#include "xfer/tests/PeerControl.h"

namespace {

const char kPrinterA[] = "WxSet Printer A";
const char kPrinterB[] = "WxSet Printer B";

// The connection is made on first use and shared by the tests in this process. The check runs on
// each call, so a failed connect shows up in whichever test asks for the peer.
PeerControl& Peer() {
  static PeerControl peer;
  static bool connected = peer.Connect();
  EXPECT_TRUE(connected) << peer.Error();
  return peer;
}

std::vector<std::string> g_messages;

// Returning IDOK lets the dialog code go on as if the user had closed the box, so one step can
// collect several messages in order.
int RecordMessage(LPCTSTR text, UINT, UINT, void*) {
  g_messages.push_back(text);
  return IDOK;
}

// Loads from the module set by AfxSetResourceHandle, so SetUpTestSuite must have run. With a name,
// the loaded text is used as a format that takes it; without one it is returned as it stands.
std::string ResText(UINT id, const char* name = nullptr) {
  char text[1024] = "";
  ::LoadStringA(AfxGetResourceHandle(), id, text, sizeof(text));
  if (!name) return text;
  char out[1400];
  wsprintfA(out, text, name);
  return out;
}

// What the modal hook does with each dialog: the settings dialog runs the
// test's steps; the printer choice picks `g_choice` (or cancels with -1).
std::function<void(CPrinterSettingsDlg*)> g_steps;
int g_choice = 0;
int g_choiceShown = 0;
// Points at the dialog on Run's stack and is valid only while that dialog is open; the hook itself
// receives just a CWnd.
CPrinterSettingsDlg* g_settingsDlg = nullptr;
bool g_stepsRan = false;
std::function<void(HWND)> g_commSteps;

// Tells the dialogs apart by a control that each one has, then closes the dialog with a command so
// that DoModal returns. The messages are sent, not posted, so calls nest: a step that presses Read
// or the communication button opens a second dialog, and this function runs again for it before
// the step goes on.
void DriveDialogs(CWnd* pWnd, void*) {
  HWND h = pWnd->GetSafeHwnd();
  if (::GetDlgItem(h, IDC_WXSET_SELECT_LIST)) {
    ++g_choiceShown;
    HWND list = ::GetDlgItem(h, IDC_WXSET_SELECT_LIST);
    if (g_choice < 0) {
      ::SendMessageA(h, WM_COMMAND, IDCANCEL, 0);
      return;
    }
    ::SendMessageA(list, LB_SETCURSEL, g_choice, 0);
    ::SendMessageA(h, WM_COMMAND, IDOK, 0);
    return;
  }
  if (::GetDlgItem(h, IDC_WXSET_BAUD)) {
    if (g_commSteps) g_commSteps(h);
    ::SendMessageA(h, WM_COMMAND, IDCANCEL, 0);
    return;
  }
  if (::GetDlgItem(h, IDC_WXSET_READ)) {
    if (g_steps) g_steps(g_settingsDlg);
    // Set once the steps have returned, so Run can tell a test whose steps ran from one whose
    // dialog never came up.
    g_stepsRan = true;
    ::SendMessageA(h, WM_COMMAND, IDCANCEL, 0);
  }
}

// Builds a record by hand, already marked as opened and with its driver name and model code filled
// in. Records made here share both values and differ in the requested name, which makes them two
// printers of one model.
CPrinterInfo* ListedPrinter(const char* name) {
  CPrinterInfo* p = new CPrinterInfo;
  lstrcpynA(p->m_szRequested, name, LIB_NAME_LEN);
  lstrcpynA(p->m_szDriver, "Dorvane RK-230S", LIB_NAME_LEN);
  p->m_state |= LIB_PRN_OPENED;
  p->m_dev.modelCode = kSettingsModelCode;
  return p;
}

class SettingsDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Being static, the library is loaded once and stays loaded, since dialogs and ResText keep
    // reading resources from it.
    static HINSTANCE res = LoadLibraryA("WxSetRes.dll");
    ASSERT_NE(res, nullptr);
    AfxSetResourceHandle(res);
    ASSERT_TRUE(LoadPortLibrary());
  }
  void SetUp() override {
    Peer().Must("reset");
    // Both printer names lead to the same peer. Its stored values are therefore those of the last
    // printer written, and its event list mixes the traffic of both.
    const std::string endpoint = "tcp:127.0.0.1:" + std::to_string(Peer().DataPort());
    SetEnvironmentVariableA("WXFILO_WXSET_PRINTER_A", endpoint.c_str());
    SetEnvironmentVariableA("WXFILO_WXSET_PRINTER_B", endpoint.c_str());
    // The list is shared by the whole program, so it is emptied before printer A becomes its one
    // entry.
    GetPrinterList().RemoveAll();
    GetPrinterList().AddPrinter(ListedPrinter(kPrinterA));
    SetToolModelCode(kSettingsModelCode);
    GetToolSettings() = ToolSettings();
    // The file is meant to be absent: loading it fills the settings with the resource defaults, so
    // a test starts from known values whatever ran before.
    LoadSettingsFrom("wxset_out\\none.ini", &GetToolSettings());
    g_messages.clear();
    g_choice = 0;
    g_choiceShown = 0;
    AfxSetMessageBoxHook(RecordMessage, nullptr);
    AfxSetModalDialogHook(DriveDialogs, nullptr);
  }
  // The hooks go first, then the steps. A step may hold references to locals of its test, such as
  // `ran`, so it must not outlive that test.
  void TearDown() override {
    AfxSetModalDialogHook(nullptr, nullptr);
    AfxSetMessageBoxHook(nullptr, nullptr);
    GetPrinterList().RemoveAll();
    g_steps = nullptr;
    g_commSteps = nullptr;
  }
  // DoModal blocks until the dialog closes; the steps run inside it, called from DriveDialogs,
  // which then cancels. That is why IDCANCEL is the expected result here, and why checks on the
  // open dialog belong in the steps.
  void Run(std::function<void(CPrinterSettingsDlg*)> steps) {
    g_steps = steps;
    CPrinterSettingsDlg dlg;
    g_settingsDlg = &dlg;
    g_stepsRan = false;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(g_stepsRan);
    g_settingsDlg = nullptr;
  }
  // Gives the value attached to the chosen item, not its index; -1 means that nothing is chosen.
  static int Selected(CComboBox& c) { return c.GetCurSel() < 0 ? -1 : (int)c.GetItemData(c.GetCurSel()); }
  static std::string Text(CWnd& w) {
    CString t;
    w.GetWindowText(t);
    return (LPCSTR)t;
  }
};

// Each text goes through the filter with the previous result as the fallback. "1|12|12a" accepts 1
// and 12, refuses 12a and so ends at 12. A lone "-" passes only if the range goes below zero, and
// "00" or "-0" is refused.
TEST(SettingsDialogHelpers, IntegerFilterKeepsTheLastAcceptedText) {
  struct Case {
    const char* typed;  // successive texts of the box
    int min, max;
    const char* result;
  } cases[] = {
      {"1|12|12a", 0, 99, "12"}, {"1|15", 0, 10, "1"}, {"-", 0, 10, ""},     {"-|-3", -5, 5, "-3"},
      {"0|00", 0, 10, "0"},      {"1|1 ", 0, 10, "1"}, {"-|-0", -5, 5, "-"}, {"9|99999999999", 0, 100000, "9"}};
  for (const Case& c : cases) {
    CString last;
    std::string typed = c.typed;
    size_t pos = 0;
    // The <= allows for an empty last part. For "1|15" the parts start at 0 and 2; then pos
    // becomes 5, past the size of 4, and the loop ends.
    while (pos <= typed.size()) {
      size_t bar = typed.find('|', pos);
      if (bar == std::string::npos) bar = typed.size();
      last = FilterIntegerText(typed.substr(pos, bar - pos).c_str(), c.min, c.max, last);
      pos = bar + 1;
    }
    EXPECT_STREQ((LPCSTR)last, c.result) << c.typed;
  }
}

TEST_F(SettingsDialogTest, OpensWithItemListsAndTheInMemorySettings) {
  GetToolSettings().presetTemplate = 3;
  GetToolSettings().cutOption = 0x09;
  GetToolSettings().language = 1041;
  GetToolSettings().lcd = 7;
  Run([](CPrinterSettingsDlg* d) {
    EXPECT_EQ(d->m_preset.GetCount(), 4);
    EXPECT_EQ(Selected(d->m_preset), 3);
    EXPECT_EQ(Selected(d->m_language), 1041);
    ASSERT_EQ(d->m_cut.GetCount(), 4);
    // An item's data is the bit it stands for, so the fourth item carries 8, and 0x09 means the
    // items for 1 and 8 are checked.
    EXPECT_EQ(d->m_cut.GetItemData(3), 8u);
    EXPECT_EQ(GetCheckedBits(d->m_cut), 0x09u);
    EXPECT_EQ(Text(d->m_lcd), "7");
    EXPECT_EQ(d->m_nLcd, 7);
    CString title;
    d->GetWindowText(title);
    EXPECT_NE(title.Find(" - Dorvane RK-230S"), -1) << (LPCSTR)title;
    EXPECT_TRUE(::GetPropA(d->GetSafeHwnd(), "PrinterSettingWindow") != NULL);

    // The last item with the value is chosen; none gives the first item.
    d->m_unit.AddString("again mm");
    // Gives a second item the value 1, so the choice between two matches can be seen.
    d->m_unit.SetItemData(d->m_unit.GetCount() - 1, 1);
    SelectComboItemByData(d->m_unit, 1);
    EXPECT_EQ(d->m_unit.GetCurSel(), d->m_unit.GetCount() - 1);
    SelectComboItemByData(d->m_unit, 77);
    EXPECT_EQ(d->m_unit.GetCurSel(), 0);

    // The LCD box (range 0-10) refuses 15 and a lone "-".
    d->m_lcd.SetWindowText("1");
    d->m_lcd.SetWindowText("15");
    EXPECT_EQ(Text(d->m_lcd), "1");
    d->m_lcd.SetWindowText("-");
    EXPECT_EQ(Text(d->m_lcd), "1");
    d->m_lcd.SetWindowText("");
    // An empty box is allowed as text but holds no number, so the value stays at the last one
    // accepted, 1.
    EXPECT_EQ(d->m_nLcd, 1);

    // Defaults.
    d->SendMessage(WM_COMMAND, IDC_WXSET_DEFAULTS);
    EXPECT_EQ(Selected(d->m_preset), GetResourceInt(IDS_WXSET_DEF_PRESET));
    EXPECT_EQ(Selected(d->m_language), 1033);
    EXPECT_EQ(Text(d->m_lcd), "5");
  });
}

TEST_F(SettingsDialogTest, ReadAsksWhichPrinterAndStopsTheClockUntilDefaults) {
  GetPrinterList().AddPrinter(ListedPrinter(kPrinterB));
  Peer().Must("xset p 04");
  Peer().Must("xset c 0a");
  // The bytes are hexadecimal: 01 is the mode, then 1a 0c 1f 17 3b give year 26, month 12, day 31
  // and 23:59. Two-byte values come low byte first: 1104 is 0x0411, language 1041, and 3801 is
  // 0x0138, baud 312.
  Peer().Must("xset t 011a0c1f173b00");
  Peer().Must("xset l 1104");
  Peer().Must("xset d 08");
  Peer().Must("xset b 3801");
  Peer().Must("xset x 0d");
  // Index 1 in the choice list is printer B, so the message must name B and not the first printer.
  g_choice = 1;
  Run([](CPrinterSettingsDlg* d) {
    EXPECT_FALSE(d->m_date.m_bChanged || d->m_time.m_bChanged);
    d->SendMessage(WM_COMMAND, IDC_WXSET_READ);
    EXPECT_EQ(g_choiceShown, 1);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0], ResText(IDS_WXSET_READ, kPrinterB));
    EXPECT_EQ(Selected(d->m_preset), 4);
    EXPECT_EQ(GetCheckedBits(d->m_cut), 0x0Au);
    EXPECT_EQ(Selected(d->m_language), 1041);
    EXPECT_EQ(Text(d->m_lcd), "8");
    SYSTEMTIME st = {};
    d->m_date.GetTime(&st);
    EXPECT_EQ(st.wYear, 2026);
    EXPECT_EQ(st.wMonth, 12);
    EXPECT_EQ(st.wDay, 31);
    d->m_time.GetTime(&st);
    EXPECT_EQ(st.wHour, 23);
    EXPECT_EQ(st.wMinute, 59);
    // The timer no longer follows the computer clock.
    d->SendMessage(WM_TIMER, 1);
    d->m_date.GetTime(&st);
    EXPECT_EQ(st.wDay, 31);
    EXPECT_EQ(GetToolSettings().baud, 312);
    EXPECT_EQ(GetToolSettings().serialBits, 0x0d);
    EXPECT_EQ(GetToolSettings().presetTemplate, 4);
    // Reading alone marks nothing for saving.
    EXPECT_FALSE(GetToolSettings().printerChanged || GetToolSettings().commChanged);

    d->SendMessage(WM_COMMAND, IDC_WXSET_DEFAULTS);
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    d->m_date.GetTime(&st);
    EXPECT_EQ(st.wYear, now.wYear);
    // Defaults puts the date back on the computer's clock, and neither box then counts as changed
    // by the user.
    EXPECT_FALSE(d->m_date.m_bChanged || d->m_time.m_bChanged);
  });
  EXPECT_NE(Peer().Events().find("X:leave"), std::string::npos);
}

TEST_F(SettingsDialogTest, SendWritesToEveryPrinterAndGoesOnAfterOneSwitchedOff) {
  GetPrinterList().AddPrinter(ListedPrinter(kPrinterB));
  Run([](CPrinterSettingsDlg* d) {
    SelectComboItemByData(d->m_preset, 2);
    SelectComboItemByData(d->m_language, 1031);
    d->m_lcd.SetWindowText("9");
    d->SendMessage(WM_COMMAND, IDC_WXSET_SEND);
    ASSERT_EQ(g_messages.size(), 2u);
    EXPECT_EQ(g_messages[0], ResText(IDS_WXSET_SENT, kPrinterA));
    EXPECT_EQ(g_messages[1], ResText(IDS_WXSET_SENT, kPrinterB));
    EXPECT_TRUE(GetToolSettings().printerChanged && GetToolSettings().commChanged);
    EXPECT_EQ(GetToolSettings().language, 1031);

    // Printer A does not answer its status: 1300 for it, then B.
    g_messages.clear();
    // Both names reach one peer, so the silence hits the first status request, which is A's; the
    // request for B is answered again.
    Peer().Must("fault XS reply 0 silent");
    d->SendMessage(WM_COMMAND, IDC_WXSET_SEND);
    ASSERT_EQ(g_messages.size(), 2u);
    EXPECT_EQ(g_messages[0], ResText(IDS_WXSET_NO_ANSWER, kPrinterA));
    EXPECT_EQ(g_messages[1], ResText(IDS_WXSET_SENT, kPrinterB));
  });
  EXPECT_EQ(Peer().Command("xget p"), "02");
  // Language 1031 is 0x0407, stored low byte first as 07 04.
  EXPECT_EQ(Peer().Command("xget l"), "0704");
  EXPECT_EQ(Peer().Command("xget d"), "09");
  std::string events = Peer().Events();
  size_t writes = 0;
  for (size_t at = events.find("Xp:write"); at != std::string::npos; at = events.find("Xp:write", at + 1)) ++writes;
  // The first send writes the preset to A and B, two writes. The second gives up on A at its
  // status and writes to B alone, which makes three.
  EXPECT_EQ(writes, 3u);
}

// Does the work of Selected for a dialog known only by its window handle, as the communication
// dialog is here.
int ComboData(HWND dlg, int id) {
  HWND combo = ::GetDlgItem(dlg, id);
  LRESULT sel = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
  return sel < 0 ? -1 : (int)::SendMessageA(combo, CB_GETITEMDATA, sel, 0);
}

TEST_F(SettingsDialogTest, CommunicationDialogShowsSendsAndMarksOnlyItsSection) {
  GetToolSettings().baud = 312;
  GetToolSettings().serialBits = 0x0d;  // 8 bits, parity 2, busy control
  bool ran = false;
  g_commSteps = [&ran](HWND h) {
    ran = true;
    EXPECT_EQ(ComboData(h, IDC_WXSET_BAUD), 312);
    // The three lists each show their own part of serialBits: 0x0d is 1 for the bit length, 4 for
    // the parity and 8 for busy control.
    EXPECT_EQ(ComboData(h, IDC_WXSET_BITLENGTH), 1);
    EXPECT_EQ(ComboData(h, IDC_WXSET_PARITY), 4);
    EXPECT_EQ(ComboData(h, IDC_WXSET_BUSY), 8);
    ::SendMessageA(h, WM_COMMAND, IDC_WXSET_DEFAULTS, 0);
    EXPECT_EQ(ComboData(h, IDC_WXSET_BAUD), 96);
    EXPECT_EQ(ComboData(h, IDC_WXSET_PARITY), 0);
    ::SendMessageA(h, WM_COMMAND, IDC_WXSET_SEND, 0);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0], ResText(IDS_WXSET_SENT, kPrinterA));
    // A differing read-back fails with 1302.
    g_messages.clear();
    // The peer still stores what is written but reports 00 for it, so the comparison with 0x09
    // fails.
    Peer().Must("xreadback x 00");
    ::SendMessageA(h, WM_COMMAND, IDC_WXSET_SEND, 0);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0], ResText(IDS_WXSET_SEND_FAILED, kPrinterA));
  };
  Run([](CPrinterSettingsDlg* d) { d->SendMessage(WM_COMMAND, IDC_WXSET_COMM); });
  // The checks above sit in a callback, so without this line the test would pass even if the
  // dialog never opened.
  EXPECT_TRUE(ran);
  // Baud 96 is 0x60, sent low byte first as 60 00; the default serial bits are 1 + 8, or 09.
  EXPECT_EQ(Peer().Command("xget b"), "6000");
  EXPECT_EQ(Peer().Command("xget x"), "09");
  EXPECT_EQ(Peer().Events().find("Xp:write"), std::string::npos);
  EXPECT_TRUE(GetToolSettings().commChanged);
  EXPECT_FALSE(GetToolSettings().printerChanged);
  EXPECT_EQ(GetToolSettings().baud, 96);
  EXPECT_EQ(GetToolSettings().serialBits, 0x09);
}

TEST_F(SettingsDialogTest, NoReachablePrinterGivesTheFinalMessage) {
  // Removing the variable leaves the only listed printer without a port, so both commands end in
  // the one message that names no printer.
  SetEnvironmentVariableA("WXFILO_WXSET_PRINTER_A", nullptr);
  Run([](CPrinterSettingsDlg* d) {
    d->SendMessage(WM_COMMAND, IDC_WXSET_SEND);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0], ResText(IDS_WXSET_NO_PORT));
    g_messages.clear();
    d->SendMessage(WM_COMMAND, IDC_WXSET_READ);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0], ResText(IDS_WXSET_NO_PORT));
  });
  EXPECT_FALSE(GetToolSettings().printerChanged);
}

}  // namespace

namespace {

// Starts at -1 so that a hook that never ran differs from an empty list.
int g_modelEntries = -1;

// Takes the place of DriveDialogs, which SetUp installed. It presses OK without choosing an item,
// so the result comes from the dialog's own initial selection.
void CountModels(CWnd* pWnd, void*) {
  HWND h = pWnd->GetSafeHwnd();
  g_modelEntries = (int)::SendDlgItemMessageA(h, IDC_WXSET_SELECT_LIST, LB_GETCOUNT, 0, 0);
  ::SendMessageA(h, WM_COMMAND, IDOK, 0);
}

TEST_F(SettingsDialogTest, ModelChoiceListsAModelNameOnce) {
  // A and B have the same driver name, so two printers must still give one entry.
  GetPrinterList().AddPrinter(ListedPrinter(kPrinterB));
  AfxSetModalDialogHook(CountModels, nullptr);
  CModelSelectDlg select;
  select.m_nMode = 0;
  EXPECT_EQ(select.DoModal(), IDOK);
  EXPECT_EQ(g_modelEntries, 1);
  EXPECT_EQ(select.m_nData, kSettingsModelCode);
  EXPECT_STREQ((LPCSTR)select.m_strText, "Dorvane RK-230S");
}

TEST_F(SettingsDialogTest, ModelChoiceWithoutASupportedPrinterEnds) {
  // Takes out the printer SetUp added; with no model to offer, the dialog must report it once and
  // return IDCANCEL.
  GetPrinterList().RemoveAll();
  AfxSetModalDialogHook(CountModels, nullptr);
  CModelSelectDlg select;
  EXPECT_EQ(select.DoModal(), IDCANCEL);
  ASSERT_EQ(g_messages.size(), 1u);
  EXPECT_EQ(g_messages[0], ResText(IDS_WXSET_NO_PRINTER));
}

}  // namespace
