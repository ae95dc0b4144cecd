// The settings tool's dialogs: the settings dialog (3001), the communication
// settings dialog (3002), the model or printer choice (3003), the clock
// control that notices user edits, and the helpers that fill their controls
// from the resource library's item lists.
#pragma once
#include "platform/framework/include/afxcmn.h"
#include "platform/framework/include/framework.h"
#include "tools/printer-settings/SettingsProtocol.h"

// Item lists: the resource string split at `separator`; in pair mode the even
// parts are texts and each odd part the integer value of the text before it.
void FillComboFromString(CComboBox& combo, BOOL bPairs, UINT nID, char separator = '|');
void FillListFromString(CListBox& list, BOOL bPairs, UINT nID, char separator = '|');
// Selects the last item with the value, searching from the end; the first item without one.
void SelectComboItemByData(CComboBox& combo, DWORD_PTR value);
void SetChecksFromBits(CCheckListBox& list, DWORD bits);
DWORD GetCheckedBits(CCheckListBox& list);
void SetSpinRangeFromString(CSpinButtonCtrl& spin, UINT nID, char separator = '|');
void SetDateRangeFromString(CDateTimeCtrl& date, UINT nID, char separator = '|');
// The text an integer edit box may hold: `text` when it is empty, a lone "-"
// (only with a negative minimum) or the canonical decimal text of an integer
// within the range; `lastAccepted` otherwise.
CString FilterIntegerText(const CString& text, int nMin, int nMax, const CString& lastAccepted);

// A date-time picker with a flag that user edits set.
class CSettingDateTimeCtrl : public CDateTimeCtrl {
 public:
  BOOL m_bChanged = FALSE;

 protected:
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg BOOL OnDateTimeChange(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg BOOL OnDropDown(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()
};

// Chooses a model (mode 0) or a printer of the tool's model (mode 1).
class CModelSelectDlg : public CDialog {
 public:
  explicit CModelSelectDlg(CWnd* pParent = NULL);
  int m_nMode = 0;
  DWORD_PTR m_nData = 0;
  CString m_strText;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  CListBox m_list;
};

// Runs one printer's write of the given settings; used by both dialogs' Send.
// Returns the message id of the outcome and its icon, or 0 for a skipped printer.
struct SendOutcome {
  UINT nMessage = 0;
  UINT nIcon = MB_ICONSTOP;
  BOOL bReached = FALSE;  // the printer answered (or timed out on) its status
};

// Writes the settings to every listed printer of the tool's model, in list
// order, with one message per printer; `device` adds p c t k l u d i to b and x.
// `onSuccess` runs after each successful write. FALSE when no printer was reached
// (message 1301 was shown).
BOOL SendToModelPrinters(const DeviceSettings& s, bool device, PrinterStatus* pStatus, BOOL (*onSuccess)(void*),
                         void* ctx);

class CCommSettingsDlg : public CDialog {
 public:
  explicit CCommSettingsDlg(CWnd* pParent = NULL);
  PrinterStatus m_status = {};
  void ShowCommSettings(BOOL bDefaults);
  void StoreCommValues();
  int SelectedBaud();
  int SelectedSerialBits();

 protected:
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  afx_msg void OnDefaults();
  afx_msg void OnSend();
  CComboBox m_baud, m_bitLength, m_parity, m_busy;
  DECLARE_MESSAGE_MAP()
};

class CPrinterSettingsDlg : public CDialog {
 public:
  explicit CPrinterSettingsDlg(CWnd* pParent = NULL);
  ~CPrinterSettingsDlg() override;

  void ShowSettings(BOOL bDefaults);
  void StoreDialogValues();
  CString ChoosePrinterOfModel();
  // The settings the controls show, as they travel to the printer.
  DeviceSettings ControlSettings();
  // Shows settings read from a printer.
  void ShowDeviceSettings(const DeviceSettings& s);

  PrinterStatus m_status = {};
  int m_nLcd = 0;
  BYTE m_clockMode = 1;
  CCommSettingsDlg m_commDlg;
  CModelSelectDlg m_selectDlg;

  CComboBox m_preset, m_keyLock, m_language, m_unit, m_commandMode;
  CCheckListBox m_cut;
  CSettingDateTimeCtrl m_date, m_time;
  CEdit m_lcd;
  CSpinButtonCtrl m_spin;

 protected:
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnPaint();
  afx_msg void OnDestroy();
  afx_msg void OnDefaults();
  afx_msg void OnComm();
  afx_msg void OnSend();
  afx_msg void OnRead();
  afx_msg void OnLcdChange();
  afx_msg void OnLcdKillFocus();
  DECLARE_MESSAGE_MAP()

 private:
  CString m_lastLcdText;
  HBITMAP m_hPicture = NULL;
  HICON m_hIcon = NULL;
  UINT_PTR m_nTimer = 0;
};

// Shows a message of the resource library, formatted with `pszName` when given.
void ShowToolMessage(UINT nID, UINT nIcon, LPCSTR pszName = NULL);
