// The picture page of a bitmap picture's property sheet. It works on a copy
// of the picture: crop to a rectangle or a shape, one colour transparent
// (picked in the preview), a colour effect with brightness and contrast, the
// two-colour settings or the photo variants, and a reset; a live preview
// shows the result. The sheet's owner takes the copy's values after OK.
#pragma once

#include "editor/objects/image/BitmapObj.h"
#include "editor/objects/image/IconButtons.h"
#include "editor/ui/DialogHelp.h"

class CWxObjProperty;

// The two-colour settings dialog of effect 36212 (RunMonoSettingsDialog
// unless another is registered; tests register their own). It edits
// *pSettings for the picture and answers IDOK or IDCANCEL. With NULL
// registered the button does nothing for that effect.
typedef int (*PFN_MONO_SETTINGS_DIALOG)(CWnd* pParent, CBitmapObj* pPicture, MONO_SETTINGS* pSettings);
PFN_MONO_SETTINGS_DIALOG SetMonoSettingsDialogHandler(PFN_MONO_SETTINGS_DIALOG pfn);

// The clip-art page's register mode belongs to the clip-art gallery; the
// register button reaches it through this seam (run modally in a sheet
// titled with string 6416). Without one the button does nothing.
typedef void (*PFN_CLIPART_REGISTER)(CWnd* pParent, CBitmapObj* pPicture, LPCSTR lpszCaption);
PFN_CLIPART_REGISTER SetClipartRegisterHandler(PFN_CLIPART_REGISTER pfn);

class CPicturePage : public CPropertyPageHelp {
  DECLARE_DYNAMIC(CPicturePage)
 public:
  // The copy takes every value of the picture; a metafile picture's copy
  // has cropping off and raster operation 13.
  explicit CPicturePage(CBitmapObj* pPicture);
  virtual ~CPicturePage();

  // Effect ids of the effect list in their order, for a picture of one bit
  // or more, with or without photo correction. Answers the count.
  static int GetEffectChoices(BOOL bOneBit, BOOL bPhoto, int* pIds);
  // A file name as the page shows it: longer than 18 characters, its first
  // 14, "..." and its extension.
  static CString ShortenSourceName(LPCSTR lpszName);
  // Whether the photo correction is offered for the picture's document (a
  // stamp sheet of the model series "5"; always without a document).
  BOOL OffersPhotoCorrection() const;

  // ---- What the controls do (also usable before the page has a window) ----
  void SetCropping(BOOL bOn);
  void SetCropShape(int nShape);
  void SetTransparent(BOOL bOn);
  void SetEffect(int nEffect);
  void SetAdjustment(int nBrightness, int nContrast);
  void ResetPicture();
  // After the crop dialog changed the copy's crop rectangle (from rcOldCrop):
  // the new crop area starts on the label where the old one did.
  void MoveAfterCropChange(const RECT& rcOldCrop);
  void PickColour(COLORREF cr);
  void DropEffectPreview();

  // ---- Preview ----
  // The image rectangle P of the preview in area A (the shown part fitted,
  // centred, shrunk by 2) and the full-picture rectangle F likewise.
  void GetPreviewRects(const RECT& rcArea, RECT* prcShown, RECT* prcFull) const;
  // Paints the preview into A; remembers the shape region for the picker.
  void PaintPreview(CDC* pDC, const RECT& rcArea);
  const BYTE* GetBasePreview() const { return m_pBasePreview; }
  const BYTE* GetEffectPreview() const { return m_pEffectPreview; }

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CBitmapObj m_copy;
  int m_bCrop;
  int m_bTransparent;
  CSliderCtrl m_brightness;
  CSliderCtrl m_contrast;
  CWxObjProperty* m_pSheet;  // the sheet with the object, colour and position pages
  CIconButtonArray m_icons;
  HRGN m_hPreviewRgn;  // the crop shape's region at the last preview, in page coordinates

 protected:
  void EnableGroup(const UINT* pIds, int nCount, BOOL bEnable);
  void EnableAdjustGroup(BOOL bEnable);
  void UpdateAdjustTexts();
  void RepaintPreview();
  void RepaintSwatch();
  void ExchangeSheetPages(BOOL bToCopy);
  RECT GetControlRect(UINT nId) const;
  BOOL MakeBasePreview(const RECT& rcFull);
  void MakeEffectPreview();

  afx_msg void OnCropOn();
  afx_msg void OnCropShape();
  afx_msg void OnCropEdit();
  afx_msg void OnTransparent();
  afx_msg void OnEffectChange();
  afx_msg void OnEffectOptions();
  afx_msg void OnReset();
  afx_msg void OnRegister();
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

  BYTE* m_pBasePreview;
  BYTE* m_pEffectPreview;
  SIZE m_sizeBase;
};
