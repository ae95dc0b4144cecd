// The command line's mode flags and hand-over values, and the 260-byte
// hand-over blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/app/tests/AppFrameFixture.h"

namespace {

// Feeds tokens as the framework does: a leading '/' or '-' marks a flag.
void Parse(CContMgrCommandLineInfo& info, const std::vector<const char*>& tokens) {
  for (size_t i = 0; i < tokens.size(); i++) {
    const char* p = tokens[i];
    const BOOL bFlag = p[0] == '/' || p[0] == '-';
    info.ParseParam(bFlag ? p + 1 : p, bFlag, i + 1 == tokens.size());
  }
}

}  // namespace

TEST(LibCommandLine, ModeFlagsAndThreeValues) {
  struct Case {
    std::vector<const char*> tokens;
    WORD mode;
    const char* printer;
    const char* label;
    const char* csv;
  } cases[] = {
      {{}, APP_MODE_TRANSFER, "", "", ""},
      {{"/lib"}, APP_MODE_LIBRARY, "", "", ""},
      {{"/LIB"}, APP_MODE_LIBRARY, "", "", ""},
      {{"-Trn", "WX-100", "C:\\a.lbl", "C:\\a.csv"}, APP_MODE_TRANSFER, "WX-100", "C:\\a.lbl", "C:\\a.csv"},
      {{"/trn", "WX-100", "C:\\a.lbl"}, APP_MODE_TRANSFER, "WX-100", "C:\\a.lbl", ""},
      // A fourth value is the framework's, not a hand-over value.
      {{"/trn", "P", "L", "C", "D"}, APP_MODE_TRANSFER, "P", "L", "C"},
      // Values before any mode flag are not hand-over values.
      {{"X", "Y", "/trn", "P"}, APP_MODE_TRANSFER, "P", "", ""},
      {{"X", "Y"}, APP_MODE_TRANSFER, "", "", ""},
      // "lib" after "trn" values empties them.
      {{"/trn", "P", "L", "C", "/lib"}, APP_MODE_LIBRARY, "", "", ""},
      {{"/lib", "P"}, APP_MODE_LIBRARY, "", "", ""},
      // Other flags change nothing here.
      {{"/trn", "P", "/x", "L"}, APP_MODE_TRANSFER, "P", "L", ""},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const char* t : c.tokens) line += std::string(t) + " ";
    CContMgrCommandLineInfo info;
    Parse(info, c.tokens);
    EXPECT_EQ(c.mode, info.m_wMode) << line;
    EXPECT_STREQ(c.printer, info.m_strPrinter) << line;
    EXPECT_STREQ(c.label, info.m_strLabel) << line;
    EXPECT_STREQ(c.csv, info.m_strCsv) << line;
  }
  // The embedding and automation switches still reach the framework.
  CContMgrCommandLineInfo embedded, automated;
  Parse(embedded, {"/lib", "/Embedding"});
  Parse(automated, {"/Automation"});
  EXPECT_TRUE(embedded.m_bRunEmbedded);
  EXPECT_TRUE(automated.m_bRunAutomated);
}

class LibHandOverBlock : public AppFrameTest {};

TEST_F(LibHandOverBlock, ValuesAreCutTo259CharactersAndReadOnlyWithinTheBlock) {
  OpenFrame(APP_MODE_LIBRARY);
  const std::string longValue(300, 'v');
  CContMgrApp::SendHandOverValue(Frame()->GetSafeHwnd(), 2, HAND_OVER_LABEL, longValue.c_str());
  EXPECT_EQ(std::string(259, 'v'), (LPCTSTR)App()->m_strLabel);

  // A block of that name without any terminator (made by someone else):
  // the reader stops at the block's 260 bytes.
  HANDLE hMap = ::CreateFileMappingA(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, 4096, "PrtName");
  ASSERT_NE(nullptr, hMap);
  char* p = (char*)::MapViewOfFile(hMap, FILE_MAP_WRITE, 0, 0, 0);
  ASSERT_NE(nullptr, p);
  memset(p, 'x', 4096);
  EXPECT_EQ(std::string(259, 'x'), (LPCTSTR)CContMgrApp::ReadHandOverValue(HAND_OVER_PRINTER));
  ::UnmapViewOfFile(p);
  ::CloseHandle(hMap);

  // No block: an empty value.
  EXPECT_STREQ("", CContMgrApp::ReadHandOverValue(HAND_OVER_CSV));
  EXPECT_STREQ("", CContMgrApp::ReadHandOverValue(7));
}
