// The defaults of new bitmap pictures, kept in the profile section
// "Objects\Bitmap": crop, transparency, effect values and the two-colour
// conversion settings.
#pragma once

#include "editor/imaging/MonoConverter.h"
#include "editor/objects/base/WxPanel.h"

class CBitmapPanel : public CWxPanel {
  DECLARE_SERIAL(CBitmapPanel)
 public:
  CBitmapPanel();

  // Cropping flag and crop shape as WORDs, transparent colour, then effect,
  // brightness, contrast, photo index, method, dither method, threshold,
  // gamma, emphasis and the red, green and blue weights as WORDs.
  void Serialize(CArchive& ar) override;
  void SaveSettings() override;
  void LoadSettings() override;

  // The panel's two-colour values as a settings record (reserved fields 0).
  void GetMonoSettings(MONO_SETTINGS* pSettings) const;
  // Takes the two-colour values of a settings record.
  void SetMonoSettings(const MONO_SETTINGS& settings);

  // The panel every bitmap picture shares: made, loaded and listed on first
  // use.
  static CBitmapPanel* Get();

  COLORREF m_crTransparent;
  int m_bCropping;
  int m_nCropShape;
  int m_nEffect;
  int m_nBrightness;
  int m_nContrast;
  int m_nPhotoIndex;
  int m_nMonoMethod;
  int m_nMonoDither;
  int m_nMonoThreshold;
  int m_nMonoGamma;
  int m_nMonoEmphasis;
  int m_nRatioRed;
  int m_nRatioGreen;
  int m_nRatioBlue;
};

extern const char kBitmapSection[];
