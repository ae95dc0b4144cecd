// The defaults of new date, time and calendar objects, kept in the profile
// section "Objects\DateTime".
#pragma once

#include "editor/text/DateTimeSettings.h"
#include "editor/text/FontPanel.h"

class CDateTimePanel : public CFontPanel {
  DECLARE_DYNCREATE(CDateTimePanel)
 public:
  CDateTimePanel();
  virtual ~CDateTimePanel();

  void Serialize(CArchive& ar) override;
  void SaveSettings() override;
  void LoadSettings() override;

  CDateTimeSettings m_Settings;
};
