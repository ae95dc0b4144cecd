/*
 * Moves the registered panels aside and resets multi-byte state before each test, so tests don't
 * see each other's globals. Profile values must be put before MakePanel, which loads them once.
 */
#include "editor/text/tests/FontTestFixture.h"

#include "editor/text/FontList.h"
#include "editor/text/TextEnvironment.h"

void FontTest::SetUp() {
  EdProfileTest::SetUp();
  while (!GetPanelList().IsEmpty()) m_savedPanels.AddTail(GetPanelList().RemoveHead());
  SetAppCodePageOverride(-1);
  SetTextPlatformId(0);
  ResetMultiByteMode();
}

void FontTest::TearDown() {
  // The test's panels go before the saved ones return, or the saved ones would be deleted too.
  DeleteAllPanels();
  while (!m_savedPanels.IsEmpty()) GetPanelList().AddTail(m_savedPanels.RemoveHead());
  ResetMultiByteMode();
  SetAppCodePageOverride(-1);
  LearnSystemAnsiCodePage();
  EdProfileTest::TearDown();
}

CFontPanel* FontTest::MakePanel() {
  CFontPanel* p = new CFontPanel;
  p->LoadSettings();
  AddToPanelList(p);
  AdoptRegisteredFontPanel();
  return p;
}

void FontTest::PutInt(const char* pszSection, const char* pszKey, int n) {
  ASSERT_TRUE(AfxGetApp()->WriteProfileInt(pszSection, pszKey, n));
}

void FontTest::PutText(const char* pszSection, const char* pszKey, const char* psz) {
  ASSERT_TRUE(AfxGetApp()->WriteProfileString(pszSection, pszKey, psz));
}
