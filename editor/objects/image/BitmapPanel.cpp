#include "editor/objects/image/BitmapPanel.h"

#include <string.h>

const char kBitmapSection[] = "Objects\\Bitmap";

IMPLEMENT_SERIAL(CBitmapPanel, CWxPanel, 0)

namespace {

struct BITMAP_PANEL_KEY {
  const char* pszKey;
  int CBitmapPanel::*pField;
  int nDefault;
};

const BITMAP_PANEL_KEY kBitmapPanelKeys[] = {
    {"ClipingFlag", &CBitmapPanel::m_bCropping, 0},
    {"ClipingShape", &CBitmapPanel::m_nCropShape, 0},
    {"Effect", &CBitmapPanel::m_nEffect, 36211},
    {"Brightness", &CBitmapPanel::m_nBrightness, 50},
    {"Contrast", &CBitmapPanel::m_nContrast, 50},
    {"PhotoIndex", &CBitmapPanel::m_nPhotoIndex, 4},
    {"MonoExchangeMethod", &CBitmapPanel::m_nMonoMethod, 3},
    {"MonoDitherMethod", &CBitmapPanel::m_nMonoDither, 1},
    {"MonoNichi", &CBitmapPanel::m_nMonoThreshold, 128},
    {"MonoGamma", &CBitmapPanel::m_nMonoGamma, 100},
    {"Monokyoucyou", &CBitmapPanel::m_nMonoEmphasis, 0},
    {"MonoRatioRed", &CBitmapPanel::m_nRatioRed, 30},
    {"MonoRatioGreen", &CBitmapPanel::m_nRatioGreen, 59},
    {"MonoRatioBlue", &CBitmapPanel::m_nRatioBlue, 11},
};

const COLORREF kPanelWhite = RGB(255, 255, 255);

}  // namespace

CBitmapPanel::CBitmapPanel() : m_crTransparent(kPanelWhite) {
  for (const BITMAP_PANEL_KEY& k : kBitmapPanelKeys) this->*k.pField = k.nDefault;
}

void CBitmapPanel::Serialize(CArchive& ar) {
  CWxPanel::Serialize(ar);
  int CBitmapPanel::*const kWords[] = {
      &CBitmapPanel::m_nEffect,        &CBitmapPanel::m_nBrightness, &CBitmapPanel::m_nContrast,
      &CBitmapPanel::m_nPhotoIndex,    &CBitmapPanel::m_nMonoMethod, &CBitmapPanel::m_nMonoDither,
      &CBitmapPanel::m_nMonoThreshold, &CBitmapPanel::m_nMonoGamma,  &CBitmapPanel::m_nMonoEmphasis,
      &CBitmapPanel::m_nRatioRed,      &CBitmapPanel::m_nRatioGreen, &CBitmapPanel::m_nRatioBlue};
  if (ar.IsStoring()) {
    ar << (WORD)m_bCropping << (WORD)m_nCropShape << (DWORD)m_crTransparent;
    for (auto pField : kWords) ar << (WORD)(this->*pField);
  } else {
    WORD wCrop, wShape;
    DWORD dwColor;
    ar >> wCrop >> wShape >> dwColor;
    m_bCropping = wCrop;
    m_nCropShape = wShape;
    m_crTransparent = dwColor;
    for (auto pField : kWords) {
      WORD w;
      ar >> w;
      this->*pField = w;
    }
  }
}

void CBitmapPanel::SaveSettings() {
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) return;
  pApp->WriteProfileInt(kBitmapSection, "TransparentColor", (int)m_crTransparent);
  for (const BITMAP_PANEL_KEY& k : kBitmapPanelKeys) pApp->WriteProfileInt(kBitmapSection, k.pszKey, this->*k.pField);
}

void CBitmapPanel::LoadSettings() {
  CWxPanel::LoadSettings();
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) return;
  m_crTransparent = (COLORREF)pApp->GetProfileInt(kBitmapSection, "TransparentColor", (int)kPanelWhite);
  for (const BITMAP_PANEL_KEY& k : kBitmapPanelKeys)
    this->*k.pField = pApp->GetProfileInt(kBitmapSection, k.pszKey, k.nDefault);
}

void CBitmapPanel::GetMonoSettings(MONO_SETTINGS* p) const {
  memset(p, 0, sizeof(*p));
  p->nMethod = m_nMonoMethod;
  p->nDitherPattern = m_nMonoDither;
  p->wThreshold = (WORD)m_nMonoThreshold;
  p->nGamma = m_nMonoGamma;
  p->nEmphasis = m_nMonoEmphasis;
  p->byRed = (BYTE)m_nRatioRed;
  p->byGreen = (BYTE)m_nRatioGreen;
  p->byBlue = (BYTE)m_nRatioBlue;
}

void CBitmapPanel::SetMonoSettings(const MONO_SETTINGS& s) {
  m_nMonoMethod = s.nMethod;
  m_nMonoDither = s.nDitherPattern;
  m_nMonoThreshold = s.wThreshold;
  m_nMonoGamma = s.nGamma;
  m_nMonoEmphasis = s.nEmphasis;
  m_nRatioRed = s.byRed;
  m_nRatioGreen = s.byGreen;
  m_nRatioBlue = s.byBlue;
}

CBitmapPanel* CBitmapPanel::Get() {
  CBitmapPanel* pPanel = (CBitmapPanel*)FindPanel(RUNTIME_CLASS(CBitmapPanel));
  if (pPanel == NULL) {
    pPanel = new CBitmapPanel;
    pPanel->LoadSettings();
    AddToPanelList(pPanel);
  }
  return pPanel;
}
