// The View page of the option sheet (template 432): the drawing aids of the
// editing view, the ink and paper colours of the current label (kept as the
// defaults of new labels too), the view's background colour and, for tape
// labels, the background-theme switches.
#pragma once

#include "editor/options/OptionPage.h"
#include "editor/ui/ColorButton.h"

class CLayoutSheet;

class COptionView : public COptionPage {
  DECLARE_DYNCREATE(COptionView)
 public:
  COptionView();

  void SetData(CAppSettings* pSettings, CWxDoc* pDoc) override;
  void Apply() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  // Bits 0-3 of "DrawObject": frames (bit 0), margins (bits 1 and 3 go
  // together), grid (bit 2).
  int m_bDrawFrames;
  int m_bDrawMargins;
  int m_bDrawGrid;
  int m_bShowTheme;
  int m_bThemePreview;
  CColorButton m_btnPaper;  // 3324
  CColorButton m_btnInk;    // 3325
  CColorButton m_btnBkgr;   // 3326
  COLORREF m_crPaper;
  COLORREF m_crInk;
  COLORREF m_crBkgr;

 protected:
  CLayoutSheet* GetSheet() const;
  DECLARE_MESSAGE_MAP()
};

// The print option for background themes: "ShowBkgrThemePreview" is on and
// the sheet is of a tape kind.
BOOL IsThemePreviewOn(const CLayoutSheet* pSheet);
