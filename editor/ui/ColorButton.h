// The colour chooser of the editor's dialogs: CColorButton shows the current
// colour and a drop-down arrow; the arrow opens CColorPopup, a pop-up with a
// grid of colour cells (CColorPalette) and an other-colours button that
// opens the system's colour dialog. The palette holds the chosen built-in
// colour sets, then the application's sixteen custom colours, then the
// colour being edited. Dialogs put a button in place of a placeholder
// control and exchange its colour with DDX_ColorButton.
#pragma once

#include "editor/ui/ListWnd.h"
#include "platform/framework/include/framework.h"

// The built-in colour sets: six sets of eight colours, numbered 1 to 6.
const int COLOR_SET_COUNT = 6;
const int COLOR_SET_SIZE = 8;
extern const COLORREF g_colorSets[COLOR_SET_COUNT][COLOR_SET_SIZE];
// A set mask names up to four sets, one per byte, lowest byte first (0 and
// values above 6 name none). The default offers sets 1, 2, 3 and 4.
const DWORD COLOR_SETS_DEFAULT = 0x04030201;

// Notification code of the colour button (WM_COMMAND to its parent): the
// user changed or confirmed the colour.
const UINT COLORBTN_CHANGED = 1;
// Child ids of the pop-up.
const UINT IDC_COLOR_PALETTE = 101;
const UINT IDC_COLOR_OTHER = 102;
// Styles of the colour button (the low four bits of its window style).
const DWORD COLORBTN_STYLE_MASK = 0x000F;
const DWORD COLORBTN_NO_OTHER = 0x0001;    // the pop-up has no other-colours row
const DWORD COLORBTN_SPLIT_PUSH = 0x0003;  // the colour part is a push button of its own

// The application's sixteen custom colours (the settings record's, or the
// colour dialog's own while no record is registered); shared by every colour
// button and by the colour dialog.
COLORREF* GetCustomColors();

class CColorButton;

// The grid of colour cells: list items whose data are the colours, eight
// columns wide. Its parent (the pop-up) draws the cells.
class CColorPalette : public CListWnd {
 public:
  // The first item equal to the colour; none: the colour is appended.
  int AddColor(COLORREF cr);
  // Removes n items from nIndex on.
  void RemoveColors(int nIndex, int n);
  int GetCount() const { return m_nCount; }
  // The colour of an item, (COLORREF)-1 outside the items.
  COLORREF GetColor(int nIndex) const;
  // Selects the index (clamped as by CListWnd::SetCurSel); the palette
  // always shows all its rows, so the scroll bar is taken away.
  virtual void SelectColorIndex(int nIndex);
  // Hot tracking: a screen point inside the palette selects the cell under
  // it when that cell exists and is not yet selected; TRUE when it changed.
  BOOL TrackPoint(CPoint ptScreen);
};

// The other-colours button of the pop-up: it takes the mouse capture from
// the pop-up while pressed and gives it back when released.
class CColorPopupButton : public CButton {
 protected:
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()
};

// The drop-down window of a colour button.
class CColorPopup : public CWnd {
 public:
  CColorPopup();
  virtual ~CColorPopup();

  // Creates the pop-up window owned by the button, with its palette and
  // other-colours button; bTopmost adds the topmost extended style.
  BOOL CreatePopup(CColorButton* pOwner, BOOL bTopmost);
  // Rebuilds the palette: the built-in part stays, then the custom colours,
  // then the colour selected before (selected again).
  void BuildPalette();
  // Builds the palette, sizes and places the pop-up below (or above) the
  // owner and shows it without activation.
  void DropDown(CColorButton* pOwner);
  // Hides the pop-up; when a colour was chosen the owner is repainted and
  // notified.
  void Hide();
  BOOL IsShown() const { return m_bShown; }
  CColorPalette* GetPalette() const { return m_pPalette; }
  CColorPopupButton* GetOtherButton() const { return m_pOther; }
  int GetBaseCount() const { return m_nBaseCount; }
  int GetIndexAtShow() const { return m_nIndexAtShow; }
  // Puts the palette selection back to what it was when the pop-up was
  // shown.
  void RestoreSelection();
  // A mouse move (screen point) while the button or the pop-up tracks.
  void TrackMouse(CPoint ptScreen);
  // A mouse release (screen point): over the palette the colour is chosen,
  // elsewhere the selection goes back; inside the pop-up it closes.
  void ButtonUp(CPoint ptScreen);

  CColorPalette* m_pPalette;    // child IDC_COLOR_PALETTE, owned
  BOOL m_bShown;                // the pop-up window is visible
  CColorButton* m_pOwner;       // the button that dropped it down
  int m_nBaseCount;             // built-in colours; -1 until the first build
  BOOL m_bChosen;               // a button was released over the palette
  CColorPopupButton* m_pOther;  // child IDC_COLOR_OTHER, owned
  COLORREF m_crAtShow;          // colour selected when shown
  int m_nIndexAtShow;           // index selected when shown, -1 if none

 protected:
  void Show();
  void NotifyOwner();
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnOtherColors();
  DECLARE_MESSAGE_MAP()
};

class CColorButton : public CWnd {
  DECLARE_DYNAMIC(CColorButton)
 public:
  CColorButton();
  virtual ~CColorButton();

  // Takes the place of the placeholder control nID of the parent (its
  // style, extended style plus a client edge unless the style is 3,
  // rectangle and help id); the placeholder is destroyed.
  BOOL CreateFromDlgItem(CWnd* pParent, UINT nID, DWORD dwSetMask = COLOR_SETS_DEFAULT);

  // Each first makes sure the pop-up exists.
  int AddColor(COLORREF cr);  // does not change the selection
  int GetCount();
  int GetCurSel();  // -1 when the selection is not an item
  void SetCurSel(int nIndex);
  COLORREF GetColorAt(int nIndex);  // (COLORREF)-1 outside the items

  // The pop-up with its colours built (made on first use).
  CColorPopup* EnsurePopup();
  // The arrow part: the right strip as wide as a vertical scroll bar.
  CRect GetArrowRect() const;
  CRect GetColorRect() const;
  UINT GetButtonKind() const { return (UINT)(GetStyle() & COLORBTN_STYLE_MASK); }
  // Posts the notification to the parent.
  void Notify();

  CColorPopup m_popup;
  BOOL m_bArrowDown;      // the arrow part is drawn pressed
  BOOL m_bColorDown;      // the colour part is drawn pressed (style 3)
  BOOL m_bColorTracking;  // the mouse went down on the colour part (style 3)
  DWORD m_dwSetMask;      // built-in sets to offer

 protected:
  BOOL MakePopup(BOOL bTopmost);
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg UINT OnGetDlgCode();
  DECLARE_MESSAGE_MAP()
};

// Exchanges a colour with the colour button nIDC of the dialog: saving takes
// the selected colour; loading selects the first item equal to the value,
// appending it when the palette has none.
void AFXAPI DDX_ColorButton(CDataExchange* pDX, int nIDC, COLORREF& value);
