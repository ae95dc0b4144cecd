// The crop dialog: the whole picture, dimmed, with the part the picture
// object shows bright and cut to its crop shape, and two square handles at
// opposite corners of that part. Dragging a handle sizes the part, dragging
// inside it moves it; Shift keeps the proportions of the part as it was at
// the last button release, or moves along one direction only. OK writes the
// new crop rectangle to the picture (a working copy of the picture page).
#pragma once

#include "editor/ui/DialogHelp.h"

class CBitmapObj;

class CCropDlg : public CDialogHelp {
  DECLARE_DYNAMIC(CCropDlg)
 public:
  enum { DRAG_NONE = 0, DRAG_CORNER_A = 1, DRAG_CORNER_B = 2, DRAG_MOVE = 3 };

  CCropDlg(CWnd* pParent, CBitmapObj* pPicture);
  virtual ~CCropDlg();

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  // ---- Geometry (frame pixels) ----
  // Places the picture in the frame: reduced to four fifths of the frame
  // when larger, else one pixel per 1/720 inch, centred; the crop corners
  // from the picture's crop rectangle.
  void Layout(const RECT& rcFrame);
  // 1 on corner A (within 4 pixels), 2 on corner B, 3 inside the crop
  // rectangle, 0 elsewhere.
  int HitTest(POINT pt) const;
  void BeginDrag(POINT pt);
  void DragTo(POINT pt, BOOL bShift);
  void EndDrag();
  // The crop rectangle in the picture's own units; a part less than one
  // unit wide or high becomes 0 to 1 in that direction.
  RECT GetSourceCrop() const;

  RECT m_rcFrame;
  RECT m_rcPicture;
  double m_dScaleX, m_dScaleY;
  POINT m_ptA, m_ptB;
  RECT m_rcCrop;
  RECT m_rcSaved;
  RECT m_rcPrevOutline;
  int m_nDragMode;
  POINT m_ptPress;
  int m_nOffset[4];  // A.x, A.y, B.x, B.y minus the press point
  BOOL m_bCapturing;
  int m_bChanged;  // 1 once the crop rectangle was changed

 protected:
  void NormaliseCrop();
  BOOL MakePictures();
  void PaintFrame(CDC* pDC);
  void SetClassCursor(HCURSOR hCursor);

  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

  CBitmapObj* m_pPicture;  // not owned
  HBITMAP m_hBright;
  HBITMAP m_hDimmed;
  RECT m_rcFrameWnd;  // the frame control in the dialog's client area
};
