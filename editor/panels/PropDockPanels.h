// The property dock's panels: the navigator pages in the dock's form (their
// own templates 451-458 and a close button 8408), the text panel with its
// extended controls (spacings, frame style, size steps, three-way choice)
// and the colour panel. The dock creates them from its page table.
#pragma once

#include "editor/panels/NaviLayout.h"
#include "editor/panels/NaviPrint.h"
#include "editor/panels/NaviSheet.h"
#include "editor/panels/NaviText.h"
#include "editor/ui/ColorButton.h"

// The spin step of a spacing field: to the next multiple of 5 in the
// step's direction.
int NaviSpacingStep(int nValue, BOOL bUp);
// A typed spacing limited from above on its way to the view.
inline int NaviSpacingLimit(int nValue, int nMax) { return nValue > nMax ? nMax : nValue; }

class CPropDockPrintLabel : public CNaviPrintLabel {
  DECLARE_DYNCREATE(CPropDockPrintLabel)
 public:
  BOOL OnInitDialog() override;
};

class CPropDockPrintStamp : public CNaviPrintStamp {
  DECLARE_DYNCREATE(CPropDockPrintStamp)
 public:
  BOOL OnInitDialog() override;
  // The job block of the panel's two print commands.
  void InitPanelSettings(PRINT_SETTINGS* pSettings);

 protected:
  afx_msg void OnPanelPrintNow();
  afx_msg void OnPanelPrintDialog();
  DECLARE_MESSAGE_MAP()
};

class CPropDockSheetLabel : public CNaviSheetLabel {
  DECLARE_DYNCREATE(CPropDockSheetLabel)
 public:
  BOOL OnInitDialog() override;
  CIconButtonArray m_buttons3;
};

class CPropDockSheetStamp : public CNaviSheetStamp {
  DECLARE_DYNCREATE(CPropDockSheetStamp)
 public:
  BOOL OnInitDialog() override;
};

class CPropDockLayout : public CNaviLayout {
  DECLARE_DYNCREATE(CPropDockLayout)
 public:
  BOOL OnInitDialog() override;
};

class CPropDockDatabase : public CNaviDatabase {
  DECLARE_DYNCREATE(CPropDockDatabase)
 public:
  BOOL OnInitDialog() override;
};

enum { PROPDOCK_TIMER_CHAR_SPACING = 3, PROPDOCK_TIMER_LINE_SPACING = 4 };

class CPropDockText : public CNaviText {
  DECLARE_DYNCREATE(CPropDockText)
 public:
  CPropDockText();
  BOOL OnInitDialog() override;
  // Extends or compacts the panel (command 8409).
  void ToggleExtended();
  // The frame-style choice (0-4) with the style's default parameters.
  void ChooseFrameStyle(int nStyle);
  // The frame options dialog with the current style and options; OK applies
  // its choice as a style choice does.
  void OpenFrameDialog();
  // Sends the style and options to the view and shows the style's image.
  void ApplyFrameStyle(int nStyle, const TEXT_OPTIONS& options);

  CMenu* m_pFrameMenu;
  int m_nFrameStyle;
  TEXT_OPTIONS m_frameOptions;
  int m_nCharSpacing;
  int m_nLineSpacing;
  BOOL m_bExtended;
  CSize m_sizeFull;
  CIconButtonArray m_buttons3;
  CImageList m_frameImages;
  UINT_PTR m_nSpacingTimers;  // bit per running spacing timer (1 << id)

 protected:
  void ShowFrameStyleImage();
  void ShowSpacings(BOOL bCharSame, BOOL bLineSame);
  afx_msg void OnExtend();
  afx_msg void OnCharSpacingChange();
  afx_msg void OnLineSpacingChange();
  afx_msg void OnTimer(UINT_PTR nId);
  afx_msg void OnCharSpin(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnLineSpin(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnFrameStyleButton();
  afx_msg void OnFrameStyleKillFocus();
  afx_msg void OnFrameStyleCommand(UINT nId);
  afx_msg void OnSizeStep(UINT nId);
  afx_msg void OnChoice(UINT nId);
  afx_msg void OnTextButton2();
  afx_msg LRESULT OnFormatChangeDock(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnObjectChangeDock(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};

class CPropDockColor : public CNaviDlg {
  DECLARE_DYNCREATE(CPropDockColor)
 public:
  CPropDockColor();
  BOOL OnInitDialog() override;
  // A colour chosen in one of the buttons (control 2042, 2044, 2040 or
  // 14276): stored and sent to the view.
  void OnColorChosen(UINT nControlId, COLORREF crColor);
  // The dock's colour notification (1 fill, 2 pen, 3 background, 4 text).
  LRESULT OnColorChange(WPARAM wParam, LPARAM lParam);

  COLORREF m_crPen;
  COLORREF m_crBack;
  COLORREF m_crFill;
  COLORREF m_crText;
  FONT_FORMAT m_format;
  // On 2040, 2044, 2042 and 14276.
  CColorButton m_colorButtons[4];
  BOOL m_bButtonsEnabled;

 protected:
  afx_msg void OnUpdateColors(CCmdUI* pCmdUI);
  afx_msg LRESULT OnColorChangeMsg(WPARAM wParam, LPARAM lParam);
  afx_msg void OnColorButton(UINT nId);
  // Shows the stored colours in the buttons.
  void ShowColors();
  DECLARE_MESSAGE_MAP()
};
