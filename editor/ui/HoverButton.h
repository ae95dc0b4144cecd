// A flat owner-drawn push button with a picture from an image list and an
// optional caption. While the pointer is over its rounded shape it shows a
// raised rounded frame; a 100 ms timer watches the pointer to end that state
// when it leaves without another cursor message.
#pragma once

#include "platform/framework/include/afxcmn.h"
#include "platform/framework/include/framework.h"

// Caption modes of a hover button.
enum { HOVER_CAPTION_NONE = 0, HOVER_CAPTION_BESIDE = 1, HOVER_CAPTION_BELOW = 2 };

// One per button, supplied by the owner.
struct HOVER_BUTTON_INFO {
  int nID;                     // id of the button in the dialog
  signed char nImage;          // image drawn normally
  signed char nHotImage;       // drawn while hot or pressed; used only when > 0
  signed char nDisabledImage;  // drawn disabled; used only when > 0
  BYTE nCaptionMode;           // HOVER_CAPTION_*
};

// No run-time class record: owners make arrays of them, one construction
// per element.
class CHoverButton : public CButton {
 public:
  // The hover timer's id and period.
  static constexpr UINT_PTR kTimerId = 3;
  static constexpr UINT kTimerPeriod = 100;
  // Corner ellipse of the rounded shape (hit test and frames).
  static constexpr int kCorner = 7;

  CHoverButton();

  // Subclasses the dialog control of the record's id, makes it owner-drawn
  // (no icon or bitmap style) and takes the normal image's size.
  BOOL SubclassItem(CImageList* pImageList, const HOVER_BUTTON_INFO& info, CWnd* pParent);
  // Changes the hot state; FALSE when unchanged or while the button holds
  // the mouse capture. Hot runs the hover timer, not hot stops it.
  BOOL SetHot(BOOL bHot);
  BOOL IsHot() const { return m_bHot; }
  // Whether a screen point lies in the button's rounded shape; -1 when the
  // shape cannot be made.
  int HitRounded(CPoint ptScreen) const;

  virtual void DrawItem(LPDRAWITEMSTRUCT lpDIS);

  CImageList* m_pImageList;  // not owned; null draws no picture
  HOVER_BUTTON_INFO m_info;
  int m_cxImage;
  int m_cyImage;
  BOOL m_bHot;
  UINT_PTR m_nTimer;  // the running hover timer, 0 when none

 protected:
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  DECLARE_MESSAGE_MAP()
};
