// The library program's tool bar: large buttons with their label under the
// picture, rebuilt for each mode, a drop-down button for the list's view
// style and, on the Transfer Manager side, a label and the printer filter box
// to the right of the buttons. It shows context help pop-ups for its child
// controls.
#pragma once

#include "library/ui/PrinterComboBox.h"
#include "platform/framework/include/afxext.h"
#include "platform/framework/include/framework.h"

// One button of the tool bar: image index, command, label string and the
// mode bits that show it (0 = every mode).
struct CNT_TOOLBAR_BUTTON {
  int nImage;
  UINT nCommand;
  UINT nLabel;
  int nModeBit;
};

class CCntToolBar : public CToolBar {
  DECLARE_DYNCREATE(CCntToolBar)
 public:
  CCntToolBar();
  ~CCntToolBar() override;

  // Button and image sizes from the normal bitmap (n images side by side)
  // and the three image lists of the tool bar control.
  BOOL LoadButtonImages(int nImages, UINT nNormal, UINT nHot, UINT nDisabled);
  // The printer label and the printer filter box.
  BOOL CreateControls();
  // Removes every button and adds those of the program's current mode.
  void RebuildButtons();
  void AddButton(int nImage, UINT nCommand, UINT nLabel);

  void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT) override;

  // The buttons of the table in order, and which of them a mode shows.
  static const CNT_TOOLBAR_BUTTON* GetButtonTable(int* pnCount);
  static BOOL IsButtonInMode(const CNT_TOOLBAR_BUTTON& button, int nMode);

  CStatic& GetPrinterLabel() { return m_printerLabel; }
  CPrinterComboBox& GetPrinterFilter() { return m_printerFilter; }
  int GetButtonCount() const { return m_nButtons; }
  CSize GetButtonSize() const { return CSize(m_cxButton, m_cyButton); }
  UINT GetHelpControlId() const { return m_nHelpCtrlId; }

 protected:
  afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnNcPaint();
  DECLARE_MESSAGE_MAP()

  UINT m_nHelpCtrlId;
  int m_nButtons;
  int m_cxImage;
  int m_cyImage;
  int m_cxButton;
  int m_cyButton;
  CImageList m_imagesNormal;
  CImageList m_imagesHot;
  CImageList m_imagesDisabled;
  CStatic m_printerLabel;
  CPrinterComboBox m_printerFilter;
  CFont m_labelFont;
};
