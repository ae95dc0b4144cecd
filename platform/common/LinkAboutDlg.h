// The about box both programs show: etched frames round the client area, a
// link text drawn underlined in the link colour and a link picture; both
// open the program's link target, the pointer over them is a hand and the
// status bar names the target; a press anywhere else moves the window.
// The programs derive from it for their own texts and for how the target
// is opened.
#pragma once

#include "platform/framework/include/framework.h"

// Draws ceil(count / 2) one-pixel frames, outermost first: for each colour
// pair the top and left edges in the first system colour, the bottom and
// right edges in the second. A count of 0 or less draws nothing.
void DrawEtchedFrames(CDC* pDC, CRect rect, const int* pColors, int nCount);

class CLinkAboutDlg : public CDialog {
 public:
  // The link text and picture controls, the hand cursor and the string
  // holding the link target are the program's resources.
  CLinkAboutDlg(UINT nIDTemplate, CWnd* pParent, UINT nLinkTextId, UINT nLinkPictureId, UINT nHandCursorId,
                UINT nTargetStringId);
  ~CLinkAboutDlg() override;

  // Colour of the link text for the whole process: blue until the link was
  // clicked once, purple after.
  static COLORREF s_crLink;

 protected:
  // Hands the link target to the shell (or a test's recorder).
  virtual void OpenTarget(LPCTSTR lpszTarget) = 0;

  afx_msg void OnPaint();
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

  // The link control at a client point, 0 for none.
  UINT LinkControlAt(CPoint point) const;

  CFont m_fontLink;  // the dialog's font underlined (created on first use)

 private:
  UINT m_nLinkTextId;
  UINT m_nLinkPictureId;
  UINT m_nHandCursorId;
  UINT m_nTargetStringId;
};
