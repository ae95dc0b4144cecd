// The table panel: the defaults a new table takes (columns, rows, AutoSize,
// KeepSize) beside the common attributes, kept in the profile section
// "Objects\Table". One instance per application (CTableObj::GetPanel).
#pragma once

#include "editor/objects/base/WxPanel.h"

class CTablePanel : public CWxPanel {
  DECLARE_SERIAL(CTablePanel)
 public:
  CTablePanel();
  virtual ~CTablePanel();

  // The base block, the four values as WORDs and a reserved DWORD (0).
  virtual void Serialize(CArchive& ar);
  // Writes the four keys only (the base settings are not written here).
  virtual void SaveSettings();
  // Reads the four keys (defaults 2, 2, 0, 1), then the base settings.
  virtual void LoadSettings();

  // The application's one table panel: created on first use, loaded and
  // appended to the panel list.
  static CTablePanel* GetTablePanel();

  INT32 m_nNumClm;
  INT32 m_nNumRow;
  INT32 m_bAutoSize;
  INT32 m_bKeepSize;
};
