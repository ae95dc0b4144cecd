/*
 * Keeps the art text defaults in the fields of a panel and moves them to and from two stores. The
 * profile holds one integer per key, so keys are independent of each other; the archive holds bare
 * values, so there the order alone tells them apart. Both directions of each store must stay in
 * step.
 */
#include "editor/text/ArtPanel.h"

#include "editor/text/ArrangePanel.h"

IMPLEMENT_SERIAL(CArtPanel, CFontPanel, 0)

namespace {

const char kArtSection[] = "Objects\\Arrange";

}  // namespace

CArtPanel::CArtPanel()
    : m_nGuideStyle(0), m_nOrient(0), m_nSpace(1), m_nDistance(0), m_bSqFont(1), m_bFitFont(1), m_bGuideEnable(1) {}

CArtPanel::~CArtPanel() {}

void CArtPanel::LoadSettings() {
  CWinApp* pApp = AfxGetApp();
  // With no application object the readers fall back to the same values the constructor sets.
  auto readInt = [&](LPCSTR key, int nDefault) {
    return pApp != NULL ? (int)pApp->GetProfileInt(kArtSection, key, nDefault) : nDefault;
  };
  m_nGuideStyle = (BYTE)readInt("GuideStyle", 0);
  m_nOrient = readInt("Orient", 0);
  m_bGuideEnable = readInt("GuideEnable", 1);
  m_bSqFont = readInt("SqFont", 1);
  m_bFitFont = readInt("FitFont", 1);
  m_nSpace = readInt("Space", 1);
  m_nDistance = readInt("Distance", 0);
  if (CFontPanel* pFonts = GetFontPanel()) Assign(pFonts);
  CWxPanel::LoadSettings();
}

void CArtPanel::SaveSettings() {
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) return;
  pApp->WriteProfileInt(kArtSection, "GuideStyle", m_nGuideStyle);
  // Both panels keep "Orient" in this section; the arranged text's value
  // is the one kept whenever that panel is in use, whichever is saved
  // first.
  if (FindPanel(RUNTIME_CLASS(CArrangePanel)) == NULL) pApp->WriteProfileInt(kArtSection, "Orient", m_nOrient);
  pApp->WriteProfileInt(kArtSection, "GuideEnable", m_bGuideEnable);
  pApp->WriteProfileInt(kArtSection, "SqFont", m_bSqFont);
  pApp->WriteProfileInt(kArtSection, "FitFont", m_bFitFont);
  pApp->WriteProfileInt(kArtSection, "Space", m_nSpace);
  pApp->WriteProfileInt(kArtSection, "Distance", m_nDistance);
}

void CArtPanel::Serialize(CArchive& ar) {
  CFontPanel::Serialize(ar);
  // Storing and loading both walk this array, so its order and length are the archive layout;
  // changing either makes existing archives read wrongly.
  int* const values[] = {&m_nOrient, &m_bGuideEnable, &m_bSqFont, &m_bFitFont, &m_nSpace, &m_nDistance};
  if (ar.IsStoring()) {
    // The leading zero carries no value. Loading reads it into v and drops it, but it must stay to
    // keep the later values in position.
    ar << (LONG)0 << m_nGuideStyle;
    for (int* p : values) ar << (LONG)*p;
    return;
  }
  LONG v;
  ar >> v >> m_nGuideStyle;
  for (int* p : values) {
    ar >> v;
    *p = (int)v;
  }
}
