/*
 * Provides what the tool's dialogs share: filling and reading controls, the model or printer
 * choice, the serial settings dialog and the loop that sends to printers. Lists come from resource
 * strings that pair a text with a number, and the number becomes the item data by which entries
 * are selected and read back. Values go from the stored settings into the controls and from there
 * into a DeviceSettings record. They return to the stored settings through a callback once a
 * printer has accepted them.
 */
#include "tools/printer-settings/SettingsDialogs.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/wxsetres/resource.h"
#include "tools/printer-settings/SettingsFile.h"
#include "tools/printer-settings/ToolModel.h"

namespace {

// A string that is not found gives empty text, and one longer than 1023 bytes is cut.
CString LoadResString(UINT nID) {
  char text[1024] = "";
  ::LoadStringA(AfxGetResourceHandle(), nID, text, sizeof(text));
  return CString(text);
}

// With ',' as separator, "A,1,B,2" gives four parts and "A," gives "A" and an empty part. An empty
// or missing string gives no parts at all.
std::vector<CString> SplitResString(UINT nID, char separator) {
  std::vector<CString> parts;
  CString text = LoadResString(nID);
  if (text.IsEmpty()) return parts;
  LPCSTR p = text;
  for (;;) {
    LPCSTR end = strchr(p, separator);
    if (!end) {
      parts.push_back(CString(p));
      break;
    }
    parts.push_back(CString(p, (int)(end - p)));
    p = end + 1;
  }
  return parts;
}

// Whether Enter may act: only on the listed push buttons.
BOOL IsEnterAllowed(CWnd* pDlg, MSG* pMsg, const int* ids, int count) {
  // Other messages are allowed, so the callers block nothing but Enter.
  if (pMsg->message != WM_KEYDOWN || pMsg->wParam != VK_RETURN) return TRUE;
  HWND focus = ::GetFocus();
  if (!focus || ::GetParent(focus) != pDlg->GetSafeHwnd()) return FALSE;
  int id = ::GetDlgCtrlID(focus);
  for (int i = 0; i < count; ++i)
    if (ids[i] == id) return TRUE;
  return FALSE;
}

}  // namespace

// With a name, the resource text is a format string that takes it as its argument. Without one the
// text is shown as it is.
void ShowToolMessage(UINT nID, UINT nIcon, LPCSTR pszName) {
  CString text = LoadResString(nID);
  if (pszName) {
    // Format must not write into the string it is reading as its format, so the result is built
    // separately.
    CString formatted;
    formatted.Format(text, pszName);
    text = formatted;
  }
  AfxMessageBox(text, MB_OK | nIcon);
}

// In pairs, "Off,0,On,1" gives the entries Off and On with the data 0 and 1. A last text without a
// number is still added.
void FillComboFromString(CComboBox& combo, BOOL bPairs, UINT nID, char separator) {
  combo.ResetContent();
  std::vector<CString> parts = SplitResString(nID, separator);
  for (size_t i = 0; i < parts.size(); i += bPairs ? 2 : 1) {
    // A sorted combo box may insert the entry elsewhere, so the number is attached at the returned
    // index.
    int index = combo.AddString(parts[i]);
    if (bPairs && i + 1 < parts.size()) combo.SetItemData(index, (DWORD_PTR)atoi(parts[i + 1]));
  }
}

void FillListFromString(CListBox& list, BOOL bPairs, UINT nID, char separator) {
  list.ResetContent();
  std::vector<CString> parts = SplitResString(nID, separator);
  for (size_t i = 0; i < parts.size(); i += bPairs ? 2 : 1) {
    int index = list.AddString(parts[i]);
    if (bPairs && i + 1 < parts.size()) list.SetItemData(index, (DWORD_PTR)atoi(parts[i + 1]));
  }
}

// Searches from the end, so the last of several equal values is chosen. An unknown value selects
// the first entry; in an empty list nothing gets selected.
void SelectComboItemByData(CComboBox& combo, DWORD_PTR value) {
  for (int i = combo.GetCount() - 1; i >= 0; --i) {
    if (combo.GetItemData(i) == value) {
      combo.SetCurSel(i);
      return;
    }
  }
  combo.SetCurSel(0);
}

// Each item's data is a bit mask. For items with 1, 2 and 4, the value 5 checks the first and
// third.
void SetChecksFromBits(CCheckListBox& list, DWORD bits) {
  for (int i = 0; i < list.GetCount(); ++i) list.SetCheck(i, (list.GetItemData(i) & bits) ? 1 : 0);
}

// Adding equals combining the bits as long as no two items share one: 1 and 4 give 5, which
// SetChecksFromBits turns back into the same checks.
DWORD GetCheckedBits(CCheckListBox& list) {
  DWORD bits = 0;
  for (int i = 0; i < list.GetCount(); ++i)
    if (list.GetCheck(i)) bits += (DWORD)list.GetItemData(i);
  return bits;
}

void SetSpinRangeFromString(CSpinButtonCtrl& spin, UINT nID, char separator) {
  std::vector<CString> parts = SplitResString(nID, separator);
  // With fewer than two numbers the control keeps the range it has.
  if (parts.size() >= 2) spin.SetRange32(atoi(parts[0]), atoi(parts[1]));
}

// The string holds two years, both included: "2000,2099" allows 1 January 2000 to 31 December
// 2099.
void SetDateRangeFromString(CDateTimeCtrl& date, UINT nID, char separator) {
  std::vector<CString> parts = SplitResString(nID, separator);
  if (parts.size() < 2) return;
  SYSTEMTIME from = {}, to = {};
  from.wYear = (WORD)atoi(parts[0]);
  from.wMonth = 1;
  from.wDay = 1;
  to.wYear = (WORD)atoi(parts[1]);
  to.wMonth = 12;
  to.wDay = 31;
  date.SetRange(&from, &to);
}

// Returns the text if it may stand in the box while typing goes on, else the last accepted text.
// Empty text always passes, and a lone "-" passes only if the range has negative numbers.
CString FilterIntegerText(const CString& text, int nMin, int nMax, const CString& lastAccepted) {
  if (text.IsEmpty()) return text;
  if (text == "-") return nMin < 0 ? text : lastAccepted;
  LPCSTR p = text;
  bool negative = *p == '-';
  if (negative) ++p;
  size_t digits = strlen(p);
  // Ten digits are enough for the largest int, 2147483647, and always fit into the long long used
  // below. A larger ten-digit number such as 9999999999 is then refused by the range check.
  if (digits == 0 || digits > 10) return lastAccepted;
  for (LPCSTR q = p; *q; ++q)
    if (*q < '0' || *q > '9') return lastAccepted;
  // Canonical: no leading zero and no "-0".
  if (p[0] == '0' && (digits > 1 || negative)) return lastAccepted;
  long long value = _atoi64(p);
  if (negative) value = -value;
  if (value < nMin || value > nMax) return lastAccepted;
  return text;
}

// CSettingDateTimeCtrl

BEGIN_MESSAGE_MAP(CSettingDateTimeCtrl, CDateTimeCtrl)
ON_WM_KEYDOWN()
ON_NOTIFY_REFLECT_EX(DTN_DATETIMECHANGE, OnDateTimeChange)
ON_NOTIFY_REFLECT_EX(DTN_DROPDOWN, OnDropDown)
END_MESSAGE_MAP()

void CSettingDateTimeCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Marks the value as changed at the first digit, before the control handles it, so that the
  // dialog's clock timer does not overwrite a half-typed value.
  if ((nChar >= '0' && nChar <= '9') || (nChar >= VK_NUMPAD0 && nChar <= VK_NUMPAD9)) m_bChanged = TRUE;
  CDateTimeCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

BOOL CSettingDateTimeCtrl::OnDateTimeChange(NMHDR*, LRESULT* pResult) {
  m_bChanged = TRUE;
  *pResult = 0;
  return FALSE;  // the dialog sees the notification too
}

// Opening the calendar already counts as a change, which keeps the timer from setting the date
// while it is open.
BOOL CSettingDateTimeCtrl::OnDropDown(NMHDR*, LRESULT* pResult) {
  m_bChanged = TRUE;
  *pResult = 0;
  return FALSE;
}

// CModelSelectDlg

CModelSelectDlg::CModelSelectDlg(CWnd* pParent) : CDialog(IDD_WXSET_SELECT, pParent) {}

// m_nMode must be set before DoModal: 0 offers model names, 1 offers the printers themselves. In
// both modes printers of unsupported models are left out.
BOOL CModelSelectDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.SubclassDlgItem(IDC_WXSET_SELECT_LIST, this);
  SetDlgItemText(IDC_WXSET_SELECT_TEXT,
                 LoadResString(m_nMode == 0 ? IDS_WXSET_CHOOSE_MODEL : IDS_WXSET_CHOOSE_PRINTER));
  if (GetListedPrinterCount() == 0) GetDlgItem(IDOK)->EnableWindow(FALSE);
  for (int i = 0; i < GetListedPrinterCount(); ++i) {
    DWORD model = GetListedModelCode(i);
    if (!IsSupportedModel(model)) continue;
    if (m_nMode == 1) {
      m_list.SetItemData(m_list.AddString(GetListedPrinterName(i)), model);
    } else {
      CString name = GetModelName(model);
      if (m_list.FindString(-1, name) != LB_ERR) continue;
      m_list.SetItemData(m_list.AddString(name), model);
    }
  }
  // Also reached when printers are listed but none has a supported model. DoModal then returns
  // IDCANCEL, which callers treat like a cancelled choice.
  if (m_list.GetCount() == 0) {
    ShowToolMessage(IDS_WXSET_NO_PRINTER, MB_ICONSTOP);
    EndDialog(IDCANCEL);
    return TRUE;
  }
  m_list.SetCurSel(0);
  return TRUE;
}

// The choice is copied into members because the list no longer exists when DoModal returns.
// Without a selection the dialog stays open.
void CModelSelectDlg::OnOK() {
  int sel = m_list.GetCurSel();
  if (sel < 0) return;
  m_nData = m_list.GetItemData(sel);
  m_list.GetText(sel, m_strText);
  CDialog::OnOK();
}

BOOL CModelSelectDlg::PreTranslateMessage(MSG* pMsg) {
  static const int ids[] = {IDOK, IDCANCEL};
  if (!IsEnterAllowed(this, pMsg, ids, 2)) return TRUE;
  return CDialog::PreTranslateMessage(pMsg);
}

// Sending to every printer of the model

BOOL SendToModelPrinters(const DeviceSettings& s, bool device, PrinterStatus* pStatus, BOOL (*onSuccess)(void*),
                         void* ctx) {
  // Stays FALSE while no printer of the model has got past its port. A single message after the
  // loop then reports this, instead of one for each printer.
  BOOL reached = FALSE;
  for (int i = 0; i < GetListedPrinterCount(); ++i) {
    if (GetListedModelCode(i) != GetToolModelCode()) continue;
    CString name = GetListedPrinterName(i);
    SequenceOutcome out = WriteSettingsSequence(name, s, device, true);
    if (out.stage == STAGE_SELECT) continue;
    if (out.stage == STAGE_STATUS) {
      if (out.code == SETTINGS_TIMEOUT) {
        // A timeout has its own message with the printer's name, so the general one after the loop
        // must not follow.
        reached = TRUE;
        ShowToolMessage(IDS_WXSET_NO_ANSWER, MB_ICONSTOP, name);
      }
      continue;
    }
    reached = TRUE;
    *pStatus = out.status;
    // The status is stored before this point because the callback may read it. On failure, a write
    // with device settings always reports a failed send, while a serial-only write separates
    // SETTINGS_FAILED from other codes.
    if (out.stage == STAGE_DONE) {
      onSuccess(ctx);
      ShowToolMessage(IDS_WXSET_SENT, MB_ICONINFORMATION, name);
    } else if (device || out.code == SETTINGS_FAILED) {
      ShowToolMessage(IDS_WXSET_SEND_FAILED, MB_ICONSTOP, name);
    } else {
      ShowToolMessage(IDS_WXSET_NO_PORT, MB_ICONSTOP);
    }
  }
  if (!reached) ShowToolMessage(IDS_WXSET_NO_PORT, MB_ICONSTOP);
  return reached;
}

// CCommSettingsDlg

BEGIN_MESSAGE_MAP(CCommSettingsDlg, CDialog)
ON_BN_CLICKED(IDC_WXSET_DEFAULTS, OnDefaults)
ON_BN_CLICKED(IDC_WXSET_SEND, OnSend)
END_MESSAGE_MAP()

CCommSettingsDlg::CCommSettingsDlg(CWnd* pParent) : CDialog(IDD_WXSET_COMM, pParent) {}

BOOL CCommSettingsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_baud.SubclassDlgItem(IDC_WXSET_BAUD, this);
  m_bitLength.SubclassDlgItem(IDC_WXSET_BITLENGTH, this);
  m_parity.SubclassDlgItem(IDC_WXSET_PARITY, this);
  m_busy.SubclassDlgItem(IDC_WXSET_BUSY, this);
  FillComboFromString(m_baud, TRUE, IDS_WXSET_LIST_BAUD);
  FillComboFromString(m_bitLength, TRUE, IDS_WXSET_LIST_BITLENGTH);
  FillComboFromString(m_parity, TRUE, IDS_WXSET_LIST_PARITY);
  FillComboFromString(m_busy, TRUE, IDS_WXSET_LIST_BUSY);
  ShowCommSettings(FALSE);
  return TRUE;
}

// The serial settings share one number: bit 1 for the length, 2 or 4 for parity and 8 for busy.
// Defaults are stored differently in the resources and are converted first.
void CCommSettingsDlg::ShowCommSettings(BOOL bDefaults) {
  const ToolSettings& s = GetToolSettings();
  int baud, bitLength, parity, busy;
  if (bDefaults) {
    // Baud rates are kept in hundreds, so 9600 becomes 96.
    baud = GetResourceInt(IDS_WXSET_DEF_BAUD) / 100;
    bitLength = GetResourceInt(IDS_WXSET_DEF_BITLENGTH) ? 1 : 0;
    int p = GetResourceInt(IDS_WXSET_DEF_PARITY);
    // Default 0 stays 0, 1 becomes 2 and anything else becomes 4.
    parity = p == 0 ? 0 : (p == 1 ? 2 : 4);
    busy = GetResourceInt(IDS_WXSET_DEF_BUSY) ? 8 : 0;
  } else {
    baud = s.baud;
    bitLength = s.serialBits & 1;
    // Bit 4 wins if both parity bits are set: 6 selects the entry with 4.
    parity = (s.serialBits & 4) ? 4 : (s.serialBits & 2);
    busy = s.serialBits & 8;
  }
  SelectComboItemByData(m_baud, baud);
  SelectComboItemByData(m_bitLength, bitLength);
  SelectComboItemByData(m_parity, parity);
  SelectComboItemByData(m_busy, busy);
}

int CCommSettingsDlg::SelectedBaud() {
  int sel = m_baud.GetCurSel();
  return sel < 0 ? GetToolSettings().baud : (int)m_baud.GetItemData(sel);
}

// Adds the three selections, for example 1 + 4 + 8 = 13, the form that ShowCommSettings takes
// apart. A list without a selection adds nothing.
int CCommSettingsDlg::SelectedSerialBits() {
  int bits = 0;
  CComboBox* combos[] = {&m_bitLength, &m_parity, &m_busy};
  for (CComboBox* c : combos) {
    int sel = c->GetCurSel();
    if (sel >= 0) bits += (int)c->GetItemData(sel);
  }
  return bits;
}

void CCommSettingsDlg::StoreCommValues() {
  GetToolSettings().baud = SelectedBaud();
  GetToolSettings().serialBits = SelectedSerialBits();
}

void CCommSettingsDlg::OnDefaults() { ShowCommSettings(TRUE); }

void CCommSettingsDlg::OnSend() {
  // Only the two serial fields are filled, which is why the call passes false for device.
  DeviceSettings s;
  s.baud = (WORD)SelectedBaud();
  s.serialBits = (BYTE)SelectedSerialBits();
  SendToModelPrinters(
      s, false, &m_status,
      [](void* ctx) -> BOOL {
        // Runs once for each printer that succeeds. Storing again is harmless, since it writes the
        // same selections.
        static_cast<CCommSettingsDlg*>(ctx)->StoreCommValues();
        GetToolSettings().commChanged = TRUE;
        return TRUE;
      },
      this);
}

BOOL CCommSettingsDlg::PreTranslateMessage(MSG* pMsg) {
  // Unlike in the main settings dialog, Enter also works on the defaults button here.
  static const int ids[] = {IDC_WXSET_SEND, IDC_WXSET_DEFAULTS, IDCANCEL};
  if (!IsEnterAllowed(this, pMsg, ids, 3)) return TRUE;
  return CDialog::PreTranslateMessage(pMsg);
}
