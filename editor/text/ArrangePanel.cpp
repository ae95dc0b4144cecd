/*
 * Sets, loads and saves the panel's number fields through one table of profile key, member and
 * default, so the three stay in step. A new field gets its default and is kept only once it has a
 * row there. Without an application object, loading falls back to the defaults and saving does
 * nothing.
 */
#include "editor/text/ArrangePanel.h"

IMPLEMENT_DYNCREATE(CArrangePanel, CFontPanel)

namespace {

const char kArrangeSection[] = "Objects\\Arrange";

struct ArrangeKey {
  LPCSTR pszKey;
  int CArrangePanel::*pField;
  int nDefault;
};

// The profile keys in their save order.
const ArrangeKey kKeys[] = {
    {"ShowGuideline", &CArrangePanel::m_bShowGuideline, 0},
    {"Category", &CArrangePanel::m_nCategory, 0},
    {"CharWidth", &CArrangePanel::m_nCharWidth, 100},
    {"CharCap", &CArrangePanel::m_nCharCap, 0},
    {"Orient", &CArrangePanel::m_nOrient, 0},
    {"Baseline", &CArrangePanel::m_nBaseline, 0},
    {"BgnRange", &CArrangePanel::m_nBgnRange, 0},
    {"EndRange", &CArrangePanel::m_nEndRange, 100},
    {"Alignment", &CArrangePanel::m_nAlignment, 1},
    {"Reverse", &CArrangePanel::m_bReverse, 0},
};

}  // namespace

CArrangePanel::CArrangePanel() {
  for (const ArrangeKey& k : kKeys) this->*k.pField = k.nDefault;
}

CArrangePanel::~CArrangePanel() {}

void CArrangePanel::LoadSettings() {
  CWinApp* pApp = AfxGetApp();
  for (const ArrangeKey& k : kKeys)
    this->*k.pField = pApp != NULL ? (int)pApp->GetProfileInt(kArrangeSection, k.pszKey, k.nDefault) : k.nDefault;
  // The fonts come from the panel GetFontPanel answers, if any; the base call then goes straight
  // to CWxPanel, past CFontPanel.
  if (CFontPanel* pFonts = GetFontPanel()) Assign(pFonts);
  CWxPanel::LoadSettings();
}

void CArrangePanel::SaveSettings() {
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) return;
  for (const ArrangeKey& k : kKeys) pApp->WriteProfileInt(kArrangeSection, k.pszKey, this->*k.pField);
}
