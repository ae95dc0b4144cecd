// Application profile in the registry and INI files, the recent-file list
// and the command line.
#include <gtest/gtest.h>

#include "platform/framework/tests/win_testapp.h"

namespace {

// Restores the application's profile settings after a test.
class WinProfile : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pApp = TestApp();
    // The application owns these (malloc'd); keep them aside meanwhile.
    m_pszKey = m_pApp->m_pszRegistryKey;
    m_pszProfile = m_pApp->m_pszProfileName;
    // Clearing both pointers keeps the application's own strings from being freed or overwritten
    // during the test. With no registry key set, the profile name can also stand for an INI file
    // path.
    m_pApp->m_pszRegistryKey = NULL;
    m_pApp->m_pszProfileName = NULL;
    ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Fw Test Maker");
  }
  void TearDown() override {
    // What the test allocated is released before the saved pointers go back, since restoring first
    // would lose the test strings. A test that set neither string or made no list passes NULL
    // here, which delete and free accept.
    delete m_pApp->m_pRecentFileList;
    m_pApp->m_pRecentFileList = NULL;
    free((void*)m_pApp->m_pszRegistryKey);
    free((void*)m_pApp->m_pszProfileName);
    m_pApp->m_pszRegistryKey = m_pszKey;
    m_pApp->m_pszProfileName = m_pszProfile;
    ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Fw Test Maker");
  }
  // Called before any profile access in the registry tests, so that every value lands under the
  // key that SetUp and TearDown delete.
  void UseRegistry() {
    m_pApp->SetRegistryKey("Fw Test Maker");
    EXPECT_STREQ("FwTest", m_pApp->m_pszProfileName);
    free((void*)m_pApp->m_pszProfileName);
    m_pApp->m_pszProfileName = _strdup("FwTest\\4.2");
  }
  // Reads the registry directly, so a write is checked without relying on the application's own
  // read methods. A value that is not REG_SZ, or does not fit the buffer, also comes back as
  // "<missing>".
  static std::string RawString(const char* pszSection, const char* pszValue) {
    char buf[256] = "";
    // Goes in as the buffer size in bytes and comes back as the size of the data.
    DWORD cb = sizeof(buf);
    std::string key = std::string("Software\\Fw Test Maker\\FwTest\\4.2\\") + pszSection;
    if (::RegGetValueA(HKEY_CURRENT_USER, key.c_str(), pszValue, RRF_RT_REG_SZ, NULL, buf, &cb) != ERROR_SUCCESS)
      return "<missing>";
    return buf;
  }
  CTestApp* m_pApp = NULL;
  LPCTSTR m_pszKey = NULL;
  LPCTSTR m_pszProfile = NULL;
};

}  // namespace

TEST_F(WinProfile, RegistryValuesLandUnderCompanyProductAndSection) {
  UseRegistry();
  EXPECT_TRUE(m_pApp->WriteProfileInt("Settings", "Count", 42));
  EXPECT_TRUE(m_pApp->WriteProfileString("Objects\\Text", "Face", "Arial"));
  // The trailing zero byte shows that the length passed in decides what is stored, not a string
  // terminator.
  BYTE data[] = {0x12, 0xAB, 0x00};
  EXPECT_TRUE(m_pApp->WriteProfileBinary("Settings", "Blob", data, sizeof(data)));

  DWORD dw = 0, cb = sizeof(dw), type = 0;
  // RRF_RT_ANY accepts every type, so the stored type is reported and can be compared below
  // instead of being filtered.
  ASSERT_EQ(ERROR_SUCCESS, ::RegGetValueA(HKEY_CURRENT_USER, "Software\\Fw Test Maker\\FwTest\\4.2\\Settings", "Count",
                                          RRF_RT_ANY, &type, &dw, &cb));
  EXPECT_EQ((DWORD)REG_DWORD, type);
  EXPECT_EQ(42u, dw);
  EXPECT_EQ("Arial", RawString("Objects\\Text", "Face"));

  EXPECT_EQ(42u, m_pApp->GetProfileInt("Settings", "Count", 7));
  EXPECT_EQ(7u, m_pApp->GetProfileInt("Settings", "Missing", 7));
  EXPECT_EQ("Arial", m_pApp->GetProfileString("Objects\\Text", "Face"));
  EXPECT_EQ("dflt", m_pApp->GetProfileString("Objects\\Text", "Missing", "dflt"));
  LPBYTE pData = NULL;
  UINT nBytes = 0;
  // The call allocates the buffer and the caller releases it with delete[].
  ASSERT_TRUE(m_pApp->GetProfileBinary("Settings", "Blob", &pData, &nBytes));
  ASSERT_EQ(3u, nBytes);
  EXPECT_EQ(0, memcmp(pData, data, 3));
  delete[] pData;
  // pData still holds the released address here, so the NULL check that follows proves that a
  // failed read resets the pointer.
  EXPECT_FALSE(m_pApp->GetProfileBinary("Settings", "Count", &pData, &nBytes));  // wrong type
  EXPECT_EQ((LPBYTE)NULL, pData);

  // A string where a number is expected gives the default.
  EXPECT_EQ(5u, m_pApp->GetProfileInt("Objects\\Text", "Face", 5));
  // Writing NULL removes the value.
  EXPECT_TRUE(m_pApp->WriteProfileString("Objects\\Text", "Face", NULL));
  EXPECT_EQ("<missing>", RawString("Objects\\Text", "Face"));
}

TEST_F(WinProfile, IniFileProfileKeepsBinaryAsLetterPairs) {
  char szDir[MAX_PATH], szIni[MAX_PATH];
  ::GetTempPathA(MAX_PATH, szDir);
  ::GetTempFileNameA(szDir, "fwi", 0, szIni);
  // A profile name without a registry key sends the profile calls to this file. It is a heap copy
  // because TearDown frees it.
  m_pApp->m_pszProfileName = _strdup(szIni);
  BYTE data[] = {0x12, 0xAB};
  EXPECT_TRUE(m_pApp->WriteProfileBinary("S", "B", data, sizeof(data)));
  char raw[32] = "";
  ::GetPrivateProfileStringA("S", "B", "", raw, sizeof(raw), szIni);
  // Each nibble is added to 'A': 0x12 gives 2 and 1, so C and B; 0xAB gives 11 and 10, so L and K.
  EXPECT_STREQ("CBLK", raw);  // low nibble first: 2,1 then B,A
  LPBYTE pData = NULL;
  UINT nBytes = 0;
  ASSERT_TRUE(m_pApp->GetProfileBinary("S", "B", &pData, &nBytes));
  ASSERT_EQ(2u, nBytes);
  EXPECT_EQ(0, memcmp(pData, data, 2));
  delete[] pData;
  ::WritePrivateProfileStringA("S", "Bad", "CBZ", szIni);  // odd length and out of range
  // Valid letters run from A to P for 0 to 15. CB alone would decode to 0x12, but the unpaired Z
  // fails the whole read.
  EXPECT_FALSE(m_pApp->GetProfileBinary("S", "Bad", &pData, &nBytes));
  ::WritePrivateProfileStringA("S", "N", "17", szIni);
  EXPECT_EQ(17u, m_pApp->GetProfileInt("S", "N", 0));
  ::DeleteFileA(szIni);
}

TEST_F(WinProfile, RecentFilesMoveToTheTopAndPersist) {
  UseRegistry();
  // The list holds three entries, so the fourth distinct file pushes out the oldest.
  m_pApp->LoadStdProfileSettings(3);
  ASSERT_NE(m_pApp->m_pRecentFileList, (CRecentFileList*)NULL);
  m_pApp->AddToRecentFileList("C:\\labels\\one.lbl");
  m_pApp->AddToRecentFileList("C:\\labels\\two.lbl");
  m_pApp->AddToRecentFileList("C:\\labels\\three.lbl");
  m_pApp->AddToRecentFileList("c:\\LABELS\\ONE.lbl");  // same file, other case
  m_pApp->AddToRecentFileList("C:\\labels\\four.lbl");
  CRecentFileList& list = *m_pApp->m_pRecentFileList;
  // Newest first, the list goes one; two, one; three, two, one; then ONE, three, two, as the
  // repeated file moves up with its new spelling. Adding four drops two.
  EXPECT_EQ("C:\\labels\\four.lbl", list[0]);
  EXPECT_EQ("c:\\LABELS\\ONE.lbl", list[1]);
  EXPECT_EQ("C:\\labels\\three.lbl", list[2]);
  list.WriteList();
  // Value names count from 1 while list indexes count from 0, so list[2] is stored as File3.
  EXPECT_EQ("C:\\labels\\four.lbl", RawString("Recent File List", "File1"));
  EXPECT_EQ("C:\\labels\\three.lbl", RawString("Recent File List", "File3"));

  // A shorter list written later leaves no stale entries behind.
  list.Remove(2);
  list.WriteList();
  EXPECT_EQ("<missing>", RawString("Recent File List", "File3"));

  // A separate list object with the same section and name format sees only what was written to the
  // profile, not the first list's memory.
  CRecentFileList reread(0, "Recent File List", "File%d", 3);
  reread.ReadList();
  EXPECT_EQ("C:\\labels\\four.lbl", reread[0]);
  EXPECT_EQ("c:\\LABELS\\ONE.lbl", reread[1]);
  EXPECT_EQ("", reread[2]);
}

TEST_F(WinProfile, RecentFilesFillTheMenuDuringTheUpdatePass) {
  UseRegistry();
  m_pApp->LoadStdProfileSettings(4);
  m_pApp->AddToRecentFileList("C:\\a&b.lbl");
  m_pApp->AddToRecentFileList("C:\\x.lbl");
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, ID_FILE_NEW, "New");
  menu.AppendMenu(MF_STRING, ID_FILE_MRU_FILE1, "Recent File");
  menu.AppendMenu(MF_STRING, ID_APP_EXIT, "Exit");
  CCmdUI state;
  state.m_pMenu = &menu;
  // The update starts at the placeholder, position 1 between New and Exit, as a menu update loop
  // would on reaching it.
  state.m_nIndex = 1;
  state.m_nID = ID_FILE_MRU_FILE1;
  state.m_nIndexMax = menu.GetMenuItemCount();
  state.DoUpdate(m_pApp, TRUE);
  // Two files replace one placeholder, so three items become four; the unused places of the
  // four-entry list add nothing.
  ASSERT_EQ(4u, menu.GetMenuItemCount());
  CString s;
  menu.GetMenuString(1, s, MF_BYPOSITION);
  EXPECT_EQ("&1 C:\\x.lbl", s);
  menu.GetMenuString(2, s, MF_BYPOSITION);
  // The ampersand in the file name is doubled so that the menu shows it instead of taking it as a
  // mnemonic mark.
  EXPECT_EQ("&2 C:\\a&&b.lbl", s);
  EXPECT_EQ((UINT)ID_FILE_MRU_FILE2, menu.GetMenuItemID(2));
  EXPECT_EQ((UINT)ID_APP_EXIT, menu.GetMenuItemID(3));
  // Position 2 is the last inserted item, so the loop's next increment lands on Exit at 3.
  EXPECT_EQ(2u, state.m_nIndex);  // the loop goes on after the inserted items
}

TEST(WinCommandLine, StandardSwitchesSelectTheShellCommand) {
  struct Case {
    std::vector<const char*> args;
    int command;
    const char* file;
    const char* printer;
    BOOL embedded;
    BOOL splash;
  } cases[] = {
      {{}, CCommandLineInfo::FileNew, "", "", FALSE, TRUE},
      {{"C:\\x.lbl"}, CCommandLineInfo::FileOpen, "C:\\x.lbl", "", FALSE, TRUE},
      {{"/p", "C:\\x.lbl"}, CCommandLineInfo::FilePrint, "C:\\x.lbl", "", FALSE, TRUE},
      {{"-pt", "C:\\x.lbl", "Tape", "drv", "LPT1:"}, CCommandLineInfo::FilePrintTo, "C:\\x.lbl", "Tape", FALSE, TRUE},
      {{"/dde"}, CCommandLineInfo::FileDDE, "", "", FALSE, TRUE},
      {{"/Embedding"}, CCommandLineInfo::FileNew, "", "", TRUE, FALSE},
      {{"/Automation"}, CCommandLineInfo::FileNew, "", "", FALSE, FALSE},
      {{"/unregister"}, CCommandLineInfo::AppUnregister, "", "", FALSE, TRUE},
  };
  for (const Case& c : cases) {
    // ParseParam builds up state from one argument to the next, as when /p comes before its file
    // name, so each case needs a fresh object.
    CCommandLineInfo info;
    for (size_t i = 0; i < c.args.size(); i++) {
      const char* p = c.args[i];
      BOOL bFlag = (*p == '/' || *p == '-');
      // The switch character is stripped before the call, and the last argument is true only for
      // the final one. For -pt, the first plain argument is the file and the second the printer.
      info.ParseParam(bFlag ? p + 1 : p, bFlag, i + 1 == c.args.size());
    }
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    EXPECT_EQ(c.command, (int)info.m_nShellCommand);
    EXPECT_EQ(c.file, info.m_strFileName);
    EXPECT_EQ(c.printer, info.m_strPrinterName);
    EXPECT_EQ(c.embedded, info.m_bRunEmbedded);
    // With no arguments ParseParam never runs, and the splash flag is not compared.
    if (!c.args.empty()) {
      EXPECT_EQ(c.splash, info.m_bShowSplash);
    }
  }
}
