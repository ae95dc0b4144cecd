// The printer enumeration and model search, and the printer list's
// start-up chain and profile values, over a scripted driver bound to the
// built DVWXMIF.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "editor/printing/PrinterEnum.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/printing/PrinterList.h"
#include "editor/printing/tests/FakeDriverSupport.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "platform/wxres42/resource.h"

namespace {

int RecordingHook(LPCTSTR, UINT, UINT nId, void* pCtx) {
  ((std::vector<UINT>*)pCtx)->push_back(nId);
  return IDOK;
}

// Runs a program of the prefix (the system's own reg.exe) and answers its output.
std::string RunAndRead(const char* pszCommand) {
  SECURITY_ATTRIBUTES sa = {sizeof(sa), NULL, TRUE};
  HANDLE hRead = NULL, hWrite = NULL;
  if (!::CreatePipe(&hRead, &hWrite, &sa, 0)) return "";
  ::SetHandleInformation(hRead, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA si = {};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = si.hStdError = hWrite;
  PROCESS_INFORMATION pi = {};
  std::vector<char> cmd(pszCommand, pszCommand + strlen(pszCommand) + 1);
  BOOL bOk = ::CreateProcessA(NULL, cmd.data(), NULL, NULL, TRUE, CREATE_NO_WINDOW, NULL, NULL, &si, &pi);
  ::CloseHandle(hWrite);
  std::string out;
  if (bOk) {
    char buf[512];
    DWORD n = 0;
    while (::ReadFile(hRead, buf, sizeof(buf), &n, NULL) && n > 0) out.append(buf, n);
    ::WaitForSingleObject(pi.hProcess, 30000);
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(pi.hThread);
  }
  ::CloseHandle(hRead);
  return out;
}

class PrinterListEnum : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    m_pOldHook = AfxSetMessageBoxHook(RecordingHook, &m_messages, &m_pOldCtx);
    SetOsKindOverride(OS_KIND_NT, 1);
  }
  void TearDown() override {
    SetOsKindOverride(0, -1);
    AfxSetMessageBoxHook(m_pOldHook, m_pOldCtx);
    EdProfileTest::TearDown();
  }
  CFakePrinterDriver m_driver;
  std::vector<UINT> m_messages;
  AFX_MSGBOX_HOOK m_pOldHook = NULL;
  void* m_pOldCtx = NULL;
};

}  // namespace

TEST_F(PrinterListEnum, FiltersSeparateLabelDefaultAndOtherPrinters) {
  m_driver.Add(TapePrinter62("Office", "Some Office Driver")).dwAttributes = PRINTER_ATTRIBUTE_DEFAULT;
  m_driver.Add(TapePrinter62("Roll 220", "Dorvane RK-220"));
  m_driver.Add(TapePrinter62("Dorvane WX-999 old", "Unregistered Driver"));  // a label printer's name
  m_driver.Add(TapePrinter62("Hidden", "Dorvane RK-220")).dwAttributes = PRINTER_ATTRIBUTE_HIDDEN;
  m_driver.RegisterDriverKey("Dorvane RK-220", "DVWXMIF.dll");
  std::vector<PRINTER_ENUM_ENTRY> v;
  EXPECT_EQ(1, EnumLabelPrinters(ENUM_LABEL_PRINTERS, &v));
  ASSERT_EQ(1u, v.size());
  EXPECT_EQ("Roll 220", v[0].strName);
  EXPECT_EQ("DVWXMIF.dll", v[0].strInfoDll);
  v.clear();
  EXPECT_EQ(1, EnumLabelPrinters(ENUM_OTHER_PRINTERS, &v));
  EXPECT_EQ("Office", v[0].strName);
  v.clear();
  EXPECT_EQ(1, EnumLabelPrinters(ENUM_LABEL_PRINTERS | ENUM_DEFAULT_PRINTER, &v));  // the default alone
  ASSERT_EQ(1u, v.size());
  EXPECT_EQ("Office", v[0].strName);
  EXPECT_EQ(2, EnumLabelPrinters(ENUM_LABEL_PRINTERS | ENUM_OTHER_PRINTERS, NULL));
  EXPECT_EQ(0, EnumLabelPrinters(0x10000, NULL));
}

// The model search asks the library with each printer's driver name, takes
// the first printer of the best grade and prefers the named one.
TEST_F(PrinterListEnum, FindPrinterByModel) {
  m_driver.Add(TapePrinter62("Roll A", "Dorvane RK-210"));  // 0x4F30
  m_driver.Add(TapePrinter62("Roll B", "Dorvane RK-220"));  // 0x4F30
  m_driver.Add(TapePrinter62("Tape", "Dorvane WX-410"));    // 0x4E30
  for (const char* d : {"Dorvane RK-210", "Dorvane RK-220", "Dorvane WX-410"})
    m_driver.RegisterDriverKey(d, "DVWXMIF.dll");
  char sz[260];
  EXPECT_EQ(1, FindPrinterByModel(0x4F30, sz, NULL));
  EXPECT_STREQ("Roll A", sz);
  EXPECT_EQ(1, FindPrinterByModel(0x4F34, sz, "Roll B"));  // the model-code rule makes both alike
  EXPECT_STREQ("Roll B", sz);
  EXPECT_EQ(1, FindPrinterByModel(0x4E30, sz, NULL));
  EXPECT_STREQ("Tape", sz);
  EXPECT_EQ(1, FindPrinterByModel(0x4130, sz, NULL));  // the same kind byte only
  EXPECT_STREQ("Tape", sz);
  EXPECT_EQ(0, FindPrinterByModel(0x10000, sz, NULL));
}

// A printer that is not installed: the first label printer that can be set
// up takes its place, 1345 tells the user once when there is none, and
// "DefPrn" remembers a replacement that has a model code.
TEST_F(PrinterListEnum, StartupChainFallsBackAndRemembersThePrinter) {
  CPrinterList list;
  EXPECT_EQ(nullptr, list.FindOrCreatePrinter("Not Installed", 0));
  EXPECT_EQ(std::vector<UINT>{IDP_NO_LABEL_PRINTER}, m_messages);
  m_messages.clear();

  m_driver.Add(TapePrinter62("Roll 220", "Dorvane RK-220"));
  m_driver.RegisterDriverKey("Dorvane RK-220", "DVWXMIF.dll");
  ASSERT_TRUE(list.SelectDefaultPrinter("Not Installed"));
  EXPECT_TRUE(m_messages.empty());
  EXPECT_STREQ("Roll 220", list.m_strCurrentName);
  EXPECT_EQ(0x4F30u, list.GetCurrentCode());
  EXPECT_EQ("Roll 220", GetString(HKEY_CURRENT_USER, UserKey("Settings"), "DefPrn"));
  // Asked again, under either name, the list keeps one record.
  CPrinterInfo* p = list.GetCurrentPrinter();
  EXPECT_EQ(p, list.FindOrCreatePrinter("Roll 220", 0));
  EXPECT_EQ(1, list.GetCount());
}

// The option word and a negative length adjustment as "%lx,%lu", read by
// the system's own registry tool.
TEST_F(PrinterListEnum, SavedValueAsTheRegistryToolShowsIt) {
  m_driver.Add(TapePrinter62("Roll 220", "Dorvane RK-220"));
  m_driver.RegisterDriverKey("Dorvane RK-220", "DVWXMIF.dll");
  CPrinterList list;
  list.m_bKeepSettings = 1;
  CPrinterInfo* p = list.FindOrCreatePrinter("Roll 220", 0);
  ASSERT_NE(nullptr, p);
  p->m_dwCapabilities |= 0x400;
  p->m_dwOptions = 0x400;
  p->m_nLengthAdjust = -15;
  list.SavePrinterSettings();
  std::string strKey = "HKCU\\" + UserKey("Settings\\Print");
  std::string out = RunAndRead(("reg.exe query \"" + strKey + "\" /v \"Roll 220\"").c_str());
  EXPECT_NE(std::string::npos, out.find("400,4294967281")) << out;
  // Read back by a new list: the same word and adjustment.
  CPrinterList again;
  again.m_bKeepSettings = 1;
  CPrinterInfo* q = again.FindOrCreatePrinter("Roll 220", 0);
  ASSERT_NE(nullptr, q);
  EXPECT_EQ(-15, q->m_nLengthAdjust);
}

// On the Windows 95 family an empty level-5 enumeration switches to level 2
// for good ("EnumPrinter2" of "Settings\\Print" becomes 1).
TEST_F(PrinterListEnum, Win95FamilyFallsBackToLevel2) {
  SetOsKindOverride(OS_KIND_WIN95, 0);
  m_driver.m_bEmptyLevel5 = TRUE;
  m_driver.Add(TapePrinter62("Roll 220", "Dorvane RK-220"));
  m_driver.RegisterDriverKey("Dorvane RK-220", "DVWXMIF.dll");
  EXPECT_EQ(1, EnumLabelPrinters(ENUM_LABEL_PRINTERS, NULL));
  EXPECT_EQ(1, App()->GetProfileInt("Settings\\Print", "EnumPrinter2", 0));
}

// The driver's own dialog: OK takes its DEVMODE and re-reads the record,
// Cancel leaves the DEVMODE as it was.
TEST_F(PrinterListEnum, DriverPropertiesDialog) {
  FakePrinter& p = m_driver.Add(TapePrinter62("Office", "Some Office Driver"));
  FakePaper a4 = {9, "A4", {2100, 2970}, {2480, 3508}, {50, 50}};
  p.papers.push_back(a4);
  CPrinterInfo rec;
  ASSERT_EQ(1, rec.SetPrinter("Office", 0));
  m_driver.Find("Office")->nMergeAnswer = IDCANCEL;
  rec.m_pDevMode->dmCopies = 7;
  EXPECT_EQ(IDCANCEL, rec.ShowDriverProperties(NULL));
  EXPECT_EQ(7, rec.m_pDevMode->dmCopies);
  m_driver.Find("Office")->nMergeAnswer = IDOK;
  rec.m_pDevMode->dmFields |= DM_PAPERSIZE;
  rec.m_pDevMode->dmPaperSize = 9;
  EXPECT_EQ(IDOK, rec.ShowDriverProperties(NULL));
  EXPECT_TRUE(m_driver.m_dwLastPropertiesMode & DM_IN_PROMPT);
  EXPECT_EQ(9, rec.m_page.wMediaId);  // the page block was rebuilt from the DEVMODE
  EXPECT_EQ(2480, rec.m_page.nWidth);
}
