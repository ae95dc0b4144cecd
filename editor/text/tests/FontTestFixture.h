// Fixture of the text engine's font tests: the test profile, the panel list
// emptied for the test and restored afterwards, multi-byte mode and the
// injected code pages back to their defaults, and a font panel loaded from
// the (empty) test profile on request.
#pragma once

#include "editor/ui/tests/EdProfileFixture.h"
#include "editor/text/FontPanel.h"

class FontTest : public EdProfileTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A new panel, loaded from the profile and registered as the one panel.
  CFontPanel* MakePanel();
  void PutInt(const char* pszSection, const char* pszKey, int n);
  void PutText(const char* pszSection, const char* pszKey, const char* psz);

  CObList m_savedPanels;
};
