// The Database page of the option sheet (template 434): whether fields show
// their names or the current record's values, how merged dates, times, yes
// and no values and numbers are formatted, and the record list's font.
#pragma once

#include "editor/database/DBMerge.h"
#include "editor/options/OptionPage.h"

class COptionDatabase : public COptionPage {
  DECLARE_DYNCREATE(COptionDatabase)
 public:
  COptionDatabase();
  virtual ~COptionDatabase();

  void SetData(CAppSettings* pSettings, CWxDoc* pDoc) override;
  void Apply() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  // The sample's text and the size its font is made at (points, at most
  // 12: larger fonts show at 12 points).
  static CString FormatSampleText(const GRID_FONT& font);
  static int SampleFontPoints(const GRID_FONT& font);

  CStatic m_sample;      // 3346
  int m_nMergeChoice;    // radio group 3340: 0 field names, 1 values shown
  int m_bNumberFormat;   // "DBFormat" byte 3
  int m_nDateFormat;     // "DBFormat" byte 0
  int m_nTimeFormat;     // "DBFormat" byte 1
  int m_nBoolFormat;     // "DBFormat" byte 2
  GRID_FONT m_gridFont;  // its size in points
  CFont m_sampleFont;

  // Runs the font dialog on lf (device units); tests replace it.
  typedef BOOL (*PFN_CHOOSE_FONT)(CWnd* pOwner, LOGFONTA& lf);
  static PFN_CHOOSE_FONT s_pfnChooseFont;

 protected:
  void ShowSample();
  afx_msg void OnGridFont();
  DECLARE_MESSAGE_MAP()
};
