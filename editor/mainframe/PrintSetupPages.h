// The printer set-up sheet of a label (caption 12153): the printer page and
// one paper page, the tape page for the tape kinds and the paper page for
// every other sheet kind. All pages work on one copy of the current sheet,
// held by the printer page; the document applies the copy on OK and leaves
// the label untouched on Cancel.
#pragma once

#include "editor/document/WxDoc.h"
#include "editor/objects/image/IconButtons.h"
#include "editor/ui/DialogHelp.h"
#include "editor/ui/LengthUnit.h"

class CLayoutSheet;

// Sheet change codes of the paper pages (values of CLayoutSheet::SetValue).
enum {
  SETUP_CHANGE_LENGTH = 1,
  SETUP_CHANGE_AUTO_LENGTH = 8,
  SETUP_CHANGE_DRIVER_OPTION = 16,
  SETUP_CHANGE_ORIENTATION = 32,
  SETUP_CHANGE_MEDIA = 128,
  SETUP_CHANGE_THEME = 2048
};

// Base of both paper pages: orientation and the four margins.
class CPrintSetupSheet : public CPropertyPageHelp {
  DECLARE_DYNAMIC(CPrintSetupSheet)
 public:
  explicit CPrintSetupSheet(UINT nIDTemplate);

  CSpinButtonCtrl m_marginSpins[4];  // spin 3134 + n with edit 3130 + n: margin side n
  CLayoutSheet* m_pSheet;            // the printer page's copy; NULL: the current document's sheet
  CLengthUnit m_unit;                // the measurement unit at 720 units per inch
  CIconButtonArray m_icons;          // orientation buttons 3122 and 3123
  BOOL m_bUpdating;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  // Fills the page's lists from the sheet's printer and shows its values.
  virtual void Refresh();
  // The unit follows the measurement unit; without a sheet pointer the
  // current document's sheet is used.
  void Prepare();
  // Shows the sheet's orientation and margins.
  virtual void UpdateControls();
  // Applies a change to the sheet and shows the result. Code 8 passes the
  // current document's layout rectangle; a change of medium drops a theme
  // that belongs to the old medium (flag 0x1000). Answers the sheet's
  // update flags (0: nothing changed).
  int ApplyChange(int nCode, LONG_PTR nValue);
  CLayoutSheet* GetSheet() const;

  // What the controls do, also usable by tests.
  void SetOrientation(int nOrientation);
  void ApplyMarginText(int nSide);
  void StepMargin(int nSide, NMUPDOWN* pNotify);

 protected:
  void SetMarginRanges();
  void ShowMargin(int nSide, BOOL bSpin);

  afx_msg void OnPortrait();
  afx_msg void OnLandscape();
  afx_msg void OnMarginKillFocus(UINT nID);
  afx_msg void OnMarginDelta(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()
};

// Paper page of the tape kinds (dialog 12001): medium, background theme (or
// the driver's media options for other kinds), length and automatic length,
// tape detection.
class CPrintSetupLabel : public CPrintSetupSheet {
  DECLARE_DYNAMIC(CPrintSetupLabel)
 public:
  CPrintSetupLabel();

  enum { LENGTH_TIMER = 11, LENGTH_DELAY = 1500 };

  CSpinButtonCtrl m_lengthSpin;  // 3115
  CEdit m_lengthEdit;            // 3114
  CComboBox m_mediaCombo;        // 3116
  CComboBox m_themeCombo;        // 3113
  UINT_PTR m_nLengthTimer;       // 0 when none runs

  BOOL OnInitDialog() override;
  void Refresh() override;
  void UpdateControls() override;
  // Shows the length, the automatic-length check and their enabling; with
  // bAfterSpin the spin's position and the enabling are left alone.
  void UpdateLengthControls(BOOL bAfterSpin);
  // Typed length: applied when it differs from the shown length.
  void ApplyLengthText();
  void SetAutoLength(BOOL bOn);
  void StepLength(NMUPDOWN* pNotify, LRESULT* pResult);
  void ChooseMedia(int nItem);
  void ChooseThemeOrOption(int nItem);
  void DetectTape();
  // Whether the length may be edited (the sheet's layout flags have no bit
  // of 0x18).
  BOOL CanEditLength() const;

 protected:
  void FillThemeOrOptions();
  void FillMedia();

  afx_msg void OnAutoLength();
  afx_msg void OnLengthChange();
  afx_msg void OnLengthKillFocus();
  afx_msg void OnLengthDelta(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnMediaChange();
  afx_msg void OnThemeChange();
  afx_msg void OnDetectTape();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()
};

// Paper page of every other sheet kind (dialog 12002): the media list.
class CPrintSetupStamp : public CPrintSetupSheet {
  DECLARE_DYNAMIC(CPrintSetupStamp)
 public:
  CPrintSetupStamp();

  CListBox m_mediaList;  // 3117

  BOOL OnInitDialog() override;
  void Refresh() override;
  void ChooseMedia(int nItem);

 protected:
  afx_msg void OnMediaChange();
  DECLARE_MESSAGE_MAP()
};

// The printer page (dialog 12000): the label printers and the other
// printers; holds the sheet copy and decides which paper page the sheet
// shows.
class CPrintSetupDriver : public CPropertyPageHelp {
  DECLARE_DYNAMIC(CPrintSetupDriver)
 public:
  CPrintSetupDriver();

  CComboBox m_otherCombo;  // 12714
  CComboBox m_labelCombo;  // 12712
  CLayoutSheet* m_pSheet;  // the sheet copy the document applies on OK
  CWxDoc* m_pDoc;
  CPrintSetupLabel* m_pLabelPage;
  CPrintSetupStamp* m_pStampPage;
  CPrintSetupSheet* m_pPaperPage;  // the paper page in the sheet now

  // Remembers both paper pages and puts the one for the sheet's kind into
  // the property sheet.
  void SetPaperPages(CLayoutSheet* pSheet, CPrintSetupLabel* pLabel, CPrintSetupStamp* pStamp);
  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;

  // The printer named in the combo of the checked radio button.
  CString GetChosenPrinter() const;
  // Binds the printer of that name to the sheet copy when it differs from
  // the bound one; in the property paths the same printer is re-read.
  void BindPrinterByName(CLayoutSheet* pSheet, LPCSTR pszName, BOOL bPropertyPath);
  // The paper page that suits the copy's kind replaces the one in the
  // property sheet.
  void SwitchPaperPage();
  // The driver's property dialog for a label printer: 0 cancelled, 1
  // confirmed, 2 confirmed and the record's name differs from the one given.
  int RunLabelProperties(LPCSTR pszName);
  // Automatic length stays on when the driver's dialog changed the
  // recomputed length by at most 2/720 inch.
  static BOOL KeepsAutoLength(int nBefore, int nAfter);
  // The same for another printer: 0 cancelled, 1 confirmed.
  int RunOtherProperties(LPCSTR pszName);
  // Writes "DefWxPrn" (label printers) and "DefPrn" and makes the chosen
  // printer the printer list's default.
  void MakeDefault();

 protected:
  // Fills a combo with the printers of a filter; answers whether the
  // sheet's own printer was among them.
  BOOL FillPrinters(CComboBox& combo, int nFilter, LPCSTR pszProfileKey, UINT nRadioId);

  afx_msg void OnLabelPrinterChange();
  afx_msg void OnOtherPrinterChange();
  afx_msg void OnLabelProperties();
  afx_msg void OnOtherProperties();
  afx_msg void OnMakeDefault();
  DECLARE_MESSAGE_MAP()
};

// Runs the set-up sheet for the document (registered with the document as
// its page set-up). nStartPage 0 or 1 selects the page shown first; the page
// shown last comes back in *pnPage.
class CEditorPageSetupRunner : public CPageSetupRunner {
 public:
  INT_PTR RunPageSetup(CWxDoc* pDoc, CLayoutSheet* pSheet, int nStartPage, int* pnPage) override;
  void RefreshDocks() override;
};
