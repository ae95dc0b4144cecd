// Screen capture: the editor hides itself, a full-screen window shows a
// frozen copy of the desktop with a 16-pixel black border around it, the
// user drags a rectangle over it (a loupe magnifies the place under the
// cursor) and the chosen part becomes a bitmap that the view inserts as a
// device-independent bitmap.
#pragma once

#include "platform/framework/include/afxole.h"
#include "platform/framework/include/framework.h"

// Set while the capture window exists; help requests do nothing meanwhile.
BOOL IsScreenCaptureRunning();

// ---- Geometry of the capture, pure functions (screen pixels) ----
// The rectangle of two corners, normalised.
RECT CaptureBandRect(POINT ptAnchor, POINT pt);
// The point with its y moved so that the band's height is the snap height
// (360, 720 or 1440) nearest to the point that still lies on the screen;
// the point unchanged when none does.
POINT SnapCaptureHeight(POINT ptAnchor, POINT pt, SIZE screen, const int* pSnaps, int nSnaps);
// Whether the loupe rectangle fits: on the screen, and off the band (or
// wholly inside the band less 4 pixels).
BOOL CaptureLoupeFits(const RECT& rcLoupe, SIZE screen, const RECT& rcBand);
// The loupe's top-left corner beside the point, tried in quadrants 0-3;
// FALSE when none fits or the point is off the screen.
BOOL CaptureLoupeAt(POINT pt, SIZE loupe, SIZE screen, const RECT& rcBand, POINT* pPos, int* pnQuadrant);
// The loupe's place for the point while a band is dragged from the anchor
// (null: no band).
BOOL CapturePlaceLoupe(POINT pt, const POINT* pAnchor, SIZE loupe, SIZE screen, const RECT& rcBand, POINT* pPos,
                       int* pnQuadrant);
// The size of the captured bitmap: the band cut to the window, its right
// and bottom edges included.
SIZE CaptureBitmapSize(const RECT& rcBand, const RECT& rcWindow, RECT* pCut);

class CCaptureLoupe {
 public:
  CCaptureLoupe();
  virtual ~CCaptureLoupe();
  BOOL LoadBitmaps();
  void DeleteBitmaps();
  // Draws the loupe at the position for the point.
  void Draw(CDC* pDC, POINT pos, POINT pt);

  HBITMAP m_hSnapshot;  // not owned
  POINT m_ptLast;
  SIZE m_size;
  int m_nQuadrant;
  HBITMAP m_hLens;
  HBITMAP m_hFrames[4];
  HBITMAP m_hMasks[4];
};

class CCaptureWnd : public CWnd {
 public:
  explicit CCaptureWnd(CWnd* pOwner);
  virtual ~CCaptureWnd();

  // The whole capture: TRUE when a rectangle was captured.
  BOOL RunScreenCapture();
  // After a capture: the picture as CF_DIB in the data object.
  BOOL GetCaptureData(COleDataObject* pData, CLIPFORMAT* pFormat);

  BOOL CreateCaptureWindow(CWnd* pOwner);
  // Freezes the desktop (the first paint does it too).
  void TakeSnapshot();

  // The state machine, reachable without a mouse for tests.
  void MouseMove(POINT pt, BOOL bAlt);
  void LeftDown(POINT pt);
  void LeftUp(POINT pt);
  void RightUp();
  void KeyDown(UINT nChar);
  void KeyUp(UINT nChar);
  void UpdateBand(POINT pt, BOOL bMoveWhole);
  void CancelStep();
  void Finish(BOOL bSuccess);
  void DrawBand(BOOL bKeep);

  int m_bLoupeOn;
  COleDataSource* m_pSource;
  CWnd* m_pOwner;
  CCaptureLoupe m_loupe;
  HBITMAP m_hSnapshot;
  HBITMAP m_hCapture;
  RECT m_rcBand;
  POINT m_ptAnchor;
  POINT m_ptCurrent;
  POINT m_ptLastMouse;
  HCURSOR m_hCaptureCursor;
  HCURSOR m_hPreviousCursor;
  int m_nState;
  int m_nSnaps[3];
  int m_bShiftLock;
  int m_nResult;  // 1 captured, 2 cancelled, -1 running
  int m_bPainted;

 protected:
  SIZE ScreenSize() const;
  void DrawLoupeAt(POINT pos, POINT pt);
  BOOL PreTranslateMessage(MSG* pMsg) override;
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnPaint();
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()
};
