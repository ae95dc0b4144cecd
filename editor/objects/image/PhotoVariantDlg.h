// The photo-correction variants of a picture: nine small renditions of the
// picture's shown part, each corrected with the parameters of one photo
// index, in a list window of three rows of three. The user picks one with
// the mouse or the arrow keys (a double click picks and closes); the dialog
// answers the chosen photo index.
#pragma once

#include "editor/objects/image/IconButtons.h"
#include "editor/ui/DialogHelp.h"
#include "editor/ui/ListWnd.h"

class CBitmapObj;

class CPhotoVariantDlg : public CDialogHelp {
 public:
  enum { kItemCount = 9, kColumns = 3, kRows = 3 };

  CPhotoVariantDlg(CWnd* pParent, CBitmapObj* pPicture);
  virtual ~CPhotoVariantDlg();

  // The chosen photo index after OK; -1 when no item was selected.
  int m_nSelected;

  BOOL OnInitDialog() override;
  void OnOK() override;

  // Cell of an item in the list window's client area.
  RECT GetItemRect(int nItem) const;
  // The item under a point of the list window's client area, -1 outside
  // every cell.
  int ItemFromPoint(POINT pt) const;
  int GetCurSel() const;
  void SetCurSel(int nItem);
  // The picture shown in an item: the shown part fitted into the item,
  // photo-corrected with the item's index (owned by the dialog; null when
  // it cannot be made).
  const BYTE* GetItemPicture(int nItem);
  // The rectangle the picture takes inside the item's cell (centred).
  RECT GetPictureRect(int nItem) const;

  CListWnd m_list;  // in place of the placeholder 5311

 protected:
  void DrawItem(LPDRAWITEMSTRUCT lpDIS);
  void FreePictures();

  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS);
  afx_msg void OnListDblClk();
  DECLARE_MESSAGE_MAP()

  CBitmapObj* m_pPicture;
  CIconButtonArray m_icons;
  int m_nInitialSel;
  BYTE* m_pItemPicture;           // the shown part at item size, made once
  BYTE* m_pVariants[kItemCount];  // the corrected renditions
};

// Runs the dialog on a picture: IDOK with the chosen index in *pnIndex, or
// IDCANCEL (also when OK was pressed without a selection).
int RunPhotoVariantDialog(CBitmapObj* pPicture, int* pnIndex);
