// The start-up action dialog (template 375): five choices, each with a
// picture that selects it, the links to the tutorial and the support page,
// and a check box to stop asking. The application carries the chosen action
// out. Opened from the menu it shows a shortened form.
#pragma once

#include "editor/objects/image/IconButtons.h"
#include "editor/ui/DialogHelp.h"

class CStartupDlg : public CDialogHelp {
 public:
  explicit CStartupDlg(CWnd* pParent = NULL);

  int m_bFromMenu;              // 1 when opened from the menu (shortened form)
  int m_nChoice;                // radio group value 0-4
  CFont m_linkFont;             // the dialog font underlined, made on first use
  CIconButtonArray m_pictures;  // the picture strip 561 and the icons shown
  int m_nAction;                // the result 1-5; initially 1
  // Set by OK when the "do not ask again" box was ticked.
  BOOL m_bNoAsk;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

  // Opens the support page (RunShellOpen by default); tests replace it.
  typedef void (*PFN_OPEN)(LPCTSTR lpszTarget);
  static PFN_OPEN s_pfnOpen;

  // The link a control stands for: 1 the tutorial, 2 the support page, 0
  // none.
  static int LinkOf(int nControlId);
  // Selects the choice (0-4) as a click on its picture does.
  void SelectChoice(int nChoice);
  void OpenLink(int nLink);

 protected:
  void ShortenForMenu();
  CFont* GetLinkFont();
  afx_msg void OnPictureClicked(UINT nId);
  afx_msg void OnLinkClicked(UINT nId);
  afx_msg void OnNoAskClicked();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()
};
