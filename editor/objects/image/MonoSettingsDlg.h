// The two-colour settings dialog (template 5103): method, dither pattern and
// edge emphasis, threshold, gamma and the weights of red, green and blue,
// which always add up to 100, with a preview of part of the picture
// converted with the settings. The picture page opens it for the two-colour
// effect.
#pragma once

#include "editor/imaging/MonoConverter.h"
#include "editor/ui/DialogHelp.h"

class CBitmapObj;

class CMonoSettingsDlg : public CDialogHelp {
 public:
  CMonoSettingsDlg(CWnd* pParent, CBitmapObj* pPicture);
  virtual ~CMonoSettingsDlg();

  enum { kGammaMin = 1, kGammaMax = 40, kThresholdMax = 51, kWeightMax = 100 };

  // Direction 1 loads the dialog from the record, 0 writes the record.
  void Exchange(MONO_SETTINGS* pSettings, int nDirection);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  // Reads the three weight sliders and couples the weights to the one that
  // moved (as a horizontal scroll does).
  void CoupleWeights();
  // Method 3, dither pattern 1, threshold 128, gamma 100, no emphasis,
  // weights 30, 59, 11.
  void SetDefaults();
  // The next framing of the preview (after 2 back to 0).
  void NextFraming();
  // Where the preview is drawn for a frame and a picture size.
  static RECT GetPreviewRect(const RECT& rcFrame, SIZE sizePicture, int nFraming);
  // The part of the picture a framing shows (picture pixels).
  static RECT GetSourcePart(const RECT& rcPreview, SIZE sizePicture, int nFraming);
  // The preview as painted: the preview source converted (owned by the
  // caller, HeapFree on the process heap); null without a source.
  BYTE* ConvertPreview() const;

  int m_nMethod;         // radio group 5401, 0-3; -1 until set
  int m_nDitherPattern;  // radio group 5415, 0-2; -1 until set
  int m_bEmphasis;       // check 5418
  int m_nRed, m_nGreen, m_nBlue;
  int m_nThresholdStep;  // 0-51, threshold = step x 5
  int m_nGammaStep;      // 1-40, gamma = step x 20
  int m_snapshot[3];     // weight positions when another slider started moving
  int m_nLastMoved;      // 0 red, 1 green, 2 blue; -1 none
  CBitmapObj* m_pPicture;
  BYTE* m_pPreviewSource;  // owned
  RECT m_rcPreview;
  int m_nFraming;
  int m_nRepaints;  // preview repaints asked for (tests read it)

 protected:
  void BuildPreviewSource();
  void ShowWeights();
  void UpdateGroups();
  void RepaintPreview(BOOL bErase);
  void ReadControls();

  afx_msg void OnPaint();
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnMethodOrOption(UINT nID);
  afx_msg void OnDefault();
  afx_msg void OnPreviewDblClk();
  DECLARE_MESSAGE_MAP()
};

// The dialog run on a picture's settings: IDOK and the new settings in
// *pSettings, or IDCANCEL and the settings untouched. The picture page's
// default two-colour dialog.
int RunMonoSettingsDialog(CWnd* pParent, CBitmapObj* pPicture, MONO_SETTINGS* pSettings);
