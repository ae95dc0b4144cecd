// The text page of a text object's property sheet (template 14101): the
// alignment along and across the lines, the frame kind and its options,
// character and line pitch, the writing direction and quarter turns; and
// the frame options dialog behind its details button (template 14150),
// which also stores the options as the kind's defaults in the text panel.
#pragma once

#include "editor/objects/image/IconButtons.h"
#include "editor/text/TextObj.h"
#include "editor/ui/DialogHelp.h"

class CPosDlg;
class CTextPanel;

// List index of a frame kind in the frame-kind lists (kinds 0, 4, 1, 2, 3)
// and back.
int FrameKindToListIndex(int nKind);
int ListIndexToFrameKind(int nIndex);
// Fills a frame-kind list with strings 14520..14524 in list order.
void FillFrameKindList(CComboBox* pList);

class CTextDlg : public CPropertyPageHelp {
  DECLARE_DYNCREATE(CTextDlg)
 public:
  CTextDlg();
  virtual ~CTextDlg();

  INT32 m_nHAlign;
  INT32 m_nVAlign;  // -1: no entry
  INT32 m_nFrameKind;
  INT32 m_nCharPitch;  // percent
  INT32 m_nLinePitch;  // percent
  BOOL m_bChanged;     // changed by a command of the page
  BOOL m_bVertical;
  INT32 m_nAngle;  // degrees, a multiple of 90
  TEXT_OPTIONS m_Options;
  CPosDlg* m_pPosPage;    // the sheet's position page (shares the quarter turns)
  CString m_strLineAuto;  // string 14013
  CString m_strCharAuto;  // string 14014

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnSetActive() override;
  void OnOK() override;
  void ShowFrameKindPicture();
  void ShowOrientation();
  void ReadPitches();
  void OnFrameKindChange();
  void OnDetails();

 protected:
  void FillAlignLists();
  void ShowStripPicture(UINT nStrip, int nPicture, int nCount, int nControl, CBitmap& bmp);
  void OnPitchChange(int nControl, const CString& strAuto);
  CIconButtonArray m_buttons;
  CBitmap m_bmpKinds;
  CBitmap m_bmpOrientations;
  CBitmap m_bmpKind;
  CBitmap m_bmpOrientation;
  BOOL m_bFilling;  // the page writes its own fields
  DECLARE_MESSAGE_MAP()
};

class CTextOptionDlg : public CDialogHelp {
 public:
  explicit CTextOptionDlg(CWnd* pParent = NULL);

  int m_nFrameKind;
  TEXT_OPTIONS m_Options;
  CTextPanel* m_pPanel;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void UpdateControls();
  void OnKindChange();
  void OnSaveDefault();
  void OnStandard();
  // The standard options of a kind.
  static void GetStandardOptions(int nKind, TEXT_OPTIONS& options);
};
