// The return-address settings: up to three return addresses, each a text
// and an optional logo picture, one of them current. The profile section
// "Settings\ReturnAddress" keeps them; "TextData" and "ImgPath" hold the
// current one for the rest of the editor.
#pragma once

#include "editor/controls/FieldEdit.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/ui/DialogHelp.h"

// A picture object of the preview; draws itself fitted into a box.
class CImageData : public CBitmapObj {
  DECLARE_DYNAMIC(CImageData)
 public:
  void DrawFitted(CDC* pDC, const RECT& rc);
};

// The part of the box a picture of the given size takes, kept in its
// proportions and centred.
RECT FitPictureRect(SIZE picture, const RECT& rcBox);

// The owner-drawn preview of a picture file.
class CPictCtrl : public CStatic {
 public:
  CPictCtrl();
  virtual ~CPictCtrl();
  // Loads the file into a new picture; the result of the load (the picture
  // stays, empty, when it failed).
  BOOL SetImage(LPCSTR lpszPath);
  void Clear();
  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
  CImageData* m_pImage;
};

class CReturnAddressDlg : public CDialogHelp {
 public:
  explicit CReturnAddressDlg(CWnd* pParent = NULL);

  void LoadProfile();
  void SaveProfile();
  void OnSlotChange();
  BOOL OnInitDialog() override;
  void OnOK() override;

  CString m_strText[3];
  CString m_strPath[3];
  int m_nSlot;
  CPictCtrl m_preview;
  CAllKeysEdit m_edit;

 protected:
  void ShowSlot();
  afx_msg void OnSlotSelChange();
  afx_msg void OnBrowse();
  DECLARE_MESSAGE_MAP()
};
