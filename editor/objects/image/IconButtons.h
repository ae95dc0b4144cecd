// Button pictures of the editor's dialogs.
//
// A dialog declares its pictured buttons in a constant table of
// ICON_BUTTON_ENTRY rows, owns one CIconButtonArray and asks it in its
// initialisation to load one bitmap strip, cut it into an image list and
// turn every listed button into a CIconButton: an owner-drawn button that
// paints its picture and caption itself, greys both when disabled and follows
// the system's button colours. The same table puts pictures into static
// controls.
#pragma once

#include <vector>

#include "platform/framework/include/afxcmn.h"
#include "platform/framework/include/framework.h"

// One row of a dialog's button table.
struct ICON_BUTTON_ENTRY {
  UINT nControlId;     // dialog control id of the button or static control
  signed char nImage;  // index of the picture in the strip
  BYTE bShowCaption;   // 1: the window text beside the picture; 0: picture only
};

class CIconButton : public CButton {
  DECLARE_DYNAMIC(CIconButton)
 public:
  CIconButton();
  virtual ~CIconButton();

  // Takes picture nImage of the image list (not owned). An owner-drawn
  // button paints it itself; any other button gets an icon made from it.
  BOOL SetIcon(CImageList* pImageList, int nImage, BOOL bShowCaption);
  using CButton::SetIcon;
  // Shows the bitmap resource as the button's icon, crTransparent being
  // see-through. FALSE when the bitmap or the icon cannot be made.
  BOOL SetBitmap(UINT nBitmapId, COLORREF crTransparent);
  using CButton::SetBitmap;
  // Subclasses the dialog's control as an icon button showing the bitmap.
  BOOL SubclassBitmapButton(UINT nControlId, CWnd* pDialog, UINT nBitmapId, COLORREF crTransparent);

  // -1: the system's button face; otherwise the button is painted in it.
  void SetFaceColor(COLORREF crFace) { m_crFace = crFace; }
  HICON GetFaceIcon() const { return m_hFaceIcon; }
  CSize GetPictureSize() const { return CSize(m_cxPicture, m_cyPicture); }

  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

 protected:
  void DestroyFaceIcon();

  HICON m_hFaceIcon;
  int m_cxPicture;
  int m_cyPicture;
  int m_nVertAlign;  // the style bits 0x400 (top) and 0x800 (bottom)
  BYTE m_bShowCaption;
  CImageList* m_pImageList;
  int m_nImage;
  COLORREF m_crFace;

  DECLARE_MESSAGE_MAP()
};

class CIconButtonArray {
 public:
  CIconButtonArray();
  virtual ~CIconButtonArray();

  // Creates the image list when there is none, loads the strip into it when
  // nStripId is not 0, then makes the table's buttons.
  void Create(CWnd* pDialog, const ICON_BUTTON_ENTRY* pTable, int nRows, UINT nStripId, int nPictures);
  // Makes one button per row; each row whose control exists in the dialog
  // subclasses it and shows its picture. Missing controls are skipped.
  void SubclassButtons(CWnd* pDialog, const ICON_BUTTON_ENTRY* pTable, int nRows, CImageList* pImageList);
  // Turns the rows' static controls into icon statics showing their
  // pictures (strip id 0 reuses the loaded strip).
  void SetStaticIcons(CWnd* pDialog, const ICON_BUTTON_ENTRY* pTable, int nRows, UINT nStripId, int nPictures);

  CImageList* GetImageList() const { return m_pImageList; }
  int GetButtonCount() const { return m_nButtons; }
  CIconButton* GetButton(int nIndex) const { return nIndex >= 0 && nIndex < m_nButtons ? &m_pButtons[nIndex] : NULL; }

 protected:
  void EnsureImageList(UINT nStripId, int nPictures);

  CImageList* m_pImageList;
  CIconButton* m_pButtons;
  int m_nButtons;
  std::vector<HICON> m_staticIcons;  // icons given to static controls, owned
};

// Subclasses the dialog's control (when a dialog is given) and shows the
// picture on it.
BOOL SubclassIconButton(CIconButton& button, UINT nControlId, CWnd* pDialog, CImageList* pImageList, int nImage,
                        BOOL bShowCaption);

// Loads the bitmap strip nBitmapId of the resource library as nCount equally
// wide images into imageList (any previous list is dropped); a count of 0 or
// less means square pictures. The strip's black, dark grey, light grey and
// white become the system's button text, shadow, face and highlight colours,
// and the button face becomes transparent. FALSE when the bitmap is missing
// or narrower than the pictures.
BOOL LoadButtonImageList(UINT nBitmapId, int nCount, CImageList& imageList);
// An icon of the bitmap's size, see-through where the bitmap has
// crTransparent (black in its colour image there). NULL on failure.
HICON CreateMaskedIcon(HBITMAP hBitmap, COLORREF crTransparent);
// A shade of crColor: level 192 is the colour itself, 255 white, lower
// levels darker; level 0 black. Components are kept within 0..255.
COLORREF ShadeColor(COLORREF crColor, int nLevel);
// Copies picture n of a strip of nCount equal pictures (cxPicture wide, or
// the strip's width / nCount when 0) into out, which is created in the
// strip's format when empty. FALSE when the strip is narrower than n + 1
// pictures.
BOOL CopyStripImage(HBITMAP hStrip, CBitmap& out, int n, int nCount, int cxPicture);
