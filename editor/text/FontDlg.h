// The font page of the property sheets (template 14100): the values a
// font-bearing object or the font panel hands it and takes back. The page's
// controls come with the property pages; this holds its values.
#pragma once

#include "editor/ui/DialogHelp.h"
#include "editor/text/FontFormat.h"

// Which parts the import mode leaves automatic (GetMixedFlags).
enum { FONTDLG_MIXED_FACE = 0x01, FONTDLG_MIXED_STYLE = 0x02, FONTDLG_MIXED_SIZE = 0x04 };

class CFontDlg : public CPropertyPageHelp {
  DECLARE_DYNCREATE(CFontDlg)
 public:
  CFontDlg();
  virtual ~CFontDlg();

  void SetSingleByteFace(const FONT_FORMAT& ff) { m_fmtSingleByte = ff; }
  void SetMultiByteFace(const FONT_FORMAT& ff) { m_fmtMultiByte = ff; }
  void SetFontFormat(const FONT_FORMAT& ff) { m_fmtFormat = ff; }
  void GetSingleByteFontFormat(FONT_FORMAT& ff) const { ff = m_fmtSingleByte; }
  void GetMultiByteFontFormat(FONT_FORMAT& ff) const { ff = m_fmtMultiByte; }
  void GetFontFormat(FONT_FORMAT& ff) const { ff = m_fmtFormat; }
  int GetMixedFlags() const { return m_nMixedFlags; }

  FONT_FORMAT m_fmtSingleByte;
  FONT_FORMAT m_fmtMultiByte;
  FONT_FORMAT m_fmtFormat;
  BOOL m_bSingleByteFace;  // the effective face is the single-byte one
  BOOL m_bImportMode;      // the import font's page (automatic options)
  int m_nMixedFlags;       // FONTDLG_MIXED_*
};
