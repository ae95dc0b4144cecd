// The barcode property sheet: the object property sheet with the barcode's
// own pages in front (data, protocol, one settings page), the protocol page,
// the setup page of the linear protocols and the data input page with its
// data edit and keypad.
#pragma once

#include <vector>

#include "editor/objects/barcode/AddressDlg.h"
#include "editor/objects/barcode/BcdPages.h"
#include "editor/objects/base/WxObjProperty.h"

class CBcdObj;
class CBcdExtEngine;
class CBcdInputDlg;
class CBcdProtocolDlg;
class CBcdSetupDlg;

// Messages of an extension engine's input page to the sheet.
enum {
  WM_BCD_EXT_UPDATE_OK = 0x2400,      // run the OK rule, the selection current
  WM_BCD_EXT_LENGTH_OPTIONS = 0x2401  // pass the setup page's length options
};
// Item data of the protocol list's extension entries: 0xF000 + entry.
enum { BCD_EXT_ITEM_BASE = 0xF000 };

// Two-dimensional protocols (782..785) and those whose data is marked with
// the bracket markers (269 and 782..785).
inline BOOL IsBcd2DProtocol(int nProtocol) { return (nProtocol & 0x200) != 0; }
inline BOOL IsBcdBracketProtocol(int nProtocol) { return (nProtocol & 0x100) != 0; }

class CBcdSheet : public CWxObjProperty {
 public:
  explicit CBcdSheet(LPCTSTR pszCaption, CWnd* pParent = NULL);

  void AttachPages(CBcdObj* pObj, CBcdInputDlg* pInput, CBcdProtocolDlg* pProtocol, CBcdSetupDlg* pSetup,
                   CBcdPdf417Dlg* pPdf417, CBcdQrcodeDlg* pQr, CBcdDataMatrixDlg* pDataMatrix);
  // The OK rule; bCurrent: the protocol list's selection is the protocol in
  // use.
  void UpdateOkButton(BOOL bCurrent);
  // The page at index 2 becomes the settings page of the protocol (nothing
  // for 269).
  void ReplaceSettingsPage(int nProtocol);
  // Inserts (protocols other than 269) or removes (269) the settings page.
  void ShowSettingsPage(int nProtocol);
  // The page at index 0 becomes the data page (-1) or the extension engine's
  // input page for the entry.
  void ReplaceFirstPage(int nEntry);
  CPropertyPage* GetSettingsPage(int nProtocol) const;
  // Puts the page at nIndex: the pages behind it are removed and added again
  // after it.
  void InsertPageAt(int nIndex, CPropertyPage* pPage);
  // The object's extension engine, NULL without a bound library.
  CBcdExtEngine* GetExt() const;
  // The entry in use on the protocol page (-1 for none).
  int GetCurrentEntry() const;

  BOOL OnInitDialog() override;

  CBcdObj* m_pObj;
  CBcdInputDlg* m_pInputPage;
  CBcdProtocolDlg* m_pProtocolPage;
  CBcdSetupDlg* m_pSetupPage;
  CBcdPdf417Dlg* m_pPdf417Page;
  CBcdQrcodeDlg* m_pQrPage;
  CBcdDataMatrixDlg* m_pDataMatrixPage;
  BOOL m_bBound;
  int m_nBarcodePageCount;  // 3 with a settings page at index 2, else 2

 protected:
  afx_msg LRESULT OnExtUpdateOk(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnExtLengthOptions(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};

class CBcdProtocolDlg : public CPropertyPageHelp {
 public:
  CBcdProtocolDlg() : CPropertyPageHelp(IDD_BCD_PROTOCOL_PAGE) {}

  // Fills list 9124 from the protocol table and the extension entries.
  void FillList();
  // The description of a protocol or an extension entry (string 9350); with
  // bApply the sheet shows the protocol's settings page. Empty for a
  // protocol outside the table.
  CString Describe(int nProtocol, BOOL bApply, int nEntry);
  // The position page's size controls: off for protocols 9 and 269.
  void UpdatePositionPage();

  CBcdSheet* m_pSheet = NULL;
  int m_nProtocol = 0;
  int m_nEntry = -1;
  int m_nEnteredProtocol = 0;
  int m_nEnteredEntry = -1;
  int m_nEnteredModel = 0;
  CString m_strDescription;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;

 protected:
  afx_msg void OnSelChange();
  // The item of the list that stands for the protocol or entry, -1 if none.
  int FindItem(int nProtocol, int nEntry, int nModel) const;
  DECLARE_MESSAGE_MAP()
};

class CBcdSetupDlg : public CPropertyPageHelp {
 public:
  CBcdSetupDlg() : CPropertyPageHelp(IDD_BCD_SETUP_PAGE) {}

  // Settings to page and back (bHighRes: at least 226 dots per inch).
  void LoadFrom(CBcdSettings& s, BOOL bHighRes);
  void SaveTo(CBcdSettings& s, BOOL bHighRes) const;
  // The per-protocol defaults after a protocol change.
  void SetDefaults(int nProtocol);
  void SetLimits(int nProtocol);
  // The length after one spin step up (+1) or down (-1).
  int StepLength(int nLength, int nDelta) const;
  BOOL NeedsReadabilityNote() const;
  // The length edit holds a valid length; else message 9522, the maximum
  // in the edit, focus on it.
  BOOL ValidateLength();
  void ShowLengthError();
  // The eleven show states for the protocol (extension entry in use first).
  void GetControlParams(int* pStates) const;
  // The length shown: the edit's number while the window exists.
  int GetShownLength() const;
  BOOL GetShownLengthAuto() const;

  CBcdSheet* m_pSheet = NULL;
  int m_nProtocol = 0;
  int m_nWidthIndex = 1, m_nRatioIndex = 0, m_nAlignIndex = 0;
  BOOL m_bChar = TRUE, m_bCheckDigit = FALSE, m_bLengthAuto = TRUE, m_bMargin = TRUE, m_bRemoveParen = FALSE;
  int m_nLength = 48, m_nMin = 1, m_nMax = 48;
  BOOL m_bHighRes = FALSE;
  CString m_strTitle;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void ApplyControlParams();
  afx_msg void OnDeltaPosLength(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnLengthAuto();
  afx_msg void OnLengthChange();
  afx_msg void OnChar();
  afx_msg void OnWidthOrRatio(UINT nID);
  afx_msg void OnMargin();
  DECLARE_MESSAGE_MAP()
};

// Markers of numbering ranges in the data page's text.
struct BCD_MARKERS {
  CString strOpen;
  CString strClose;
};
// The markers of a protocol: ">" "<" on a double-byte system other than
// 932, "[>" "<]" for protocols with bit 0x100, else bytes 0xD5 and 0xD6.
BCD_MARKERS GetBcdMarkers(int nProtocol, BOOL bDbcsOther);
// Protocol 6 data: 0 when the first and last data characters are start/stop
// characters and none stands between, else 9523 or 9524.
int CheckCodabarStartStop(const CString& strText, BOOL bDbcsOther);

class CBcdKeypadDlg : public CDialogHelp {
 public:
  enum { IDD = IDD_BCD_KEYPAD };
  CBcdKeypadDlg() : CDialogHelp(IDD, NULL) {}
  // The text a code is inserted as: "[NUL]" for 0 with base 0, a backslash
  // escape in escape mode, else the byte.
  static CString InsertionText(int nCode, int nBase, BOOL bEscape);
  static CString EscapeText(int nCode);
  // The code of a button (9127..9163) for the base, -1 for none.
  static int ButtonCode(UINT nID, int nBase);
  CString GetButtonCaption(UINT nID) const;

  CBcdInputDlg* m_pInput = NULL;
  int m_nBase = 176;
  BOOL m_bEscape = FALSE;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 protected:
  afx_msg void OnKey(UINT nID);
  // Losing the focus while hidden: the keypad check is cleared and the data
  // edit takes the focus.
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  DECLARE_MESSAGE_MAP()
};

class CBcdDataEdit : public CEdit {
 public:
  CBcdInputDlg* m_pInput = NULL;
  BOOL m_bSettingText = FALSE;
  // Fixes the selection so that it never ends inside a marker (nKey: the
  // arrow key that moved the caret, 0 for none) and updates the numbering
  // check and the current-character text.
  void FixSelection(UINT nKey);
  // The typing rule: data check, marker repair, caret.
  void OnUpdate();
  void ToggleNumbering(BOOL bOn);
  // The keypad button of the special character before the caret (0 for
  // none), and its caption shown as the current character.
  UINT CurrentCharButton(const CString& strText, int nCaret, const std::vector<bool>& starts) const;
  void ShowCurrentChar(const CString& strText, int nCaret, const std::vector<bool>& starts);

 protected:
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()
};

class CBcdInputDlg : public CPropertyPageHelp {
 public:
  CBcdInputDlg();
  ~CBcdInputDlg() override;

  void SetTitle(int nProtocol);
  void SetMarkers(int nProtocol);
  void SetLengthText();
  // Marker tests at character boundaries (bOpen: the opening marker).
  BOOL IsMarkerAt(const CString& strText, int nPos, BOOL bOpen) const;
  // The same at a known character start (pStarts: which bytes start a
  // character, NULL when nPos is known to start one).
  BOOL MarkerAtStart(const CString& strText, int nPos, BOOL bOpen, const std::vector<bool>* pStarts) const;
  CString RemoveMarkers(const CString& strText) const;
  // Marker repair of the typing rule; answers the repaired text and counts
  // its ranges and the bytes removed before nCaret.
  CString RepairMarkers(const CString& strText, int* pRanges, int nCaret, int* pRemovedBefore) const;
  // Builds the page text from data and ranges and back.
  void SetDataWithRanges(const CString& strData, const int (*pRanges)[2], int nRanges);
  int GetDataWithRanges(CString& strData, int (*pRanges)[2], int nMaxRanges) const;
  // The data text now (the edit's while its window exists).
  CString GetCurrentText() const;
  // The validation of OnApply without the message: 0 or the message id.
  UINT Validate();
  int GetProtocol() const;
  int GetMaxLength() const;
  void PrepareForProtocol();
  // Creates the data edit again for the protocol, text and font kept: one
  // line (269), multi-line (two-dimensional protocols) or as the template
  // has it. The first call records the template's edit and button 9212.
  void RecreateDataEdit();
  void ShowError(UINT nID);

  CBcdSheet* m_pSheet = NULL;
  CBcdDataEdit m_edit;
  CBcdKeypadDlg m_keypad;
  CBcdAddressDlg m_address;
  int m_nProtocol = 0;  // 785 for Micro QR
  CString m_strData;
  CString m_strTitle;
  BCD_MARKERS m_markers;
  int m_nRanges = 0;
  int m_nStartStop = 0;
  CString m_strPostcode;
  int m_nPlaceLength = 0;
  BOOL m_bDbcsOther = FALSE;
  HFONT m_hDataFont = NULL;
  // The data edit and address button as the template made them.
  BOOL m_bEditRecorded = FALSE;
  CString m_strEditClass;
  DWORD m_dwEditStyle = 0, m_dwEditExStyle = 0;
  CRect m_rcEdit, m_rcAddress;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  BOOL OnApply() override;

 protected:
  afx_msg void OnDataChange();
  afx_msg void OnNumbering();
  afx_msg void OnKeypad();
  afx_msg void OnStartStop();
  afx_msg void OnAddressSearch();
  DECLARE_MESSAGE_MAP()
};
