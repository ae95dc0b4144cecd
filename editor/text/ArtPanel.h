// The defaults of art texts, kept in the profile section "Objects\Arrange"
// beside the arranged text's: guide style, orientation, gap, direction,
// stretching, fitting and whether the guides show.
#pragma once

#include "editor/text/FontPanel.h"

class CArtPanel : public CFontPanel {
  DECLARE_DYNCREATE(CArtPanel)
 public:
  CArtPanel();
  virtual ~CArtPanel();

  void Serialize(CArchive& ar) override;
  void SaveSettings() override;
  void LoadSettings() override;

  BYTE m_nGuideStyle;
  int m_nOrient;
  int m_nSpace;
  int m_nDistance;
  int m_bSqFont;
  int m_bFitFont;
  int m_bGuideEnable;
};
