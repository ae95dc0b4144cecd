// The defaults of new arranged texts, kept in the profile section
// "Objects\Arrange": the guide shape, the character width and gap, the
// orientation, baseline, range, alignment and direction, and the input
// page's show-guides switch. Its fonts are the default fonts.
#pragma once

#include "editor/text/FontPanel.h"

class CArrangePanel : public CFontPanel {
  DECLARE_DYNCREATE(CArrangePanel)
 public:
  CArrangePanel();
  virtual ~CArrangePanel();

  void SaveSettings() override;
  void LoadSettings() override;

  int m_bShowGuideline;
  int m_nCategory;
  int m_nCharWidth;
  int m_nCharCap;
  int m_nOrient;
  int m_nBaseline;
  int m_nBgnRange;
  int m_nEndRange;
  int m_nAlignment;
  int m_bReverse;
};
