// CPrinterSettingsDlg: the settings dialog, the tool's whole user interface.
#include <cstdlib>

#include "platform/wxsetres/resource.h"
#include "tools/printer-settings/SettingsDialogs.h"
#include "tools/printer-settings/SettingsFile.h"
#include "tools/printer-settings/ToolModel.h"

namespace {

const UINT_PTR kClockTimer = 1;
const char kWindowProperty[] = "PrinterSettingWindow";

// GetCurSel is negative when nothing is selected, as in an empty list; the fallback then keeps the
// stored value.
int SelectedData(CComboBox& combo, int fallback) {
  int sel = combo.GetCurSel();
  return sel < 0 ? fallback : (int)combo.GetItemData(sel);
}

}  // namespace

BEGIN_MESSAGE_MAP(CPrinterSettingsDlg, CDialog)
ON_WM_TIMER()
ON_WM_PAINT()
ON_WM_DESTROY()
ON_BN_CLICKED(IDC_WXSET_DEFAULTS, OnDefaults)
ON_BN_CLICKED(IDC_WXSET_COMM, OnComm)
ON_BN_CLICKED(IDC_WXSET_SEND, OnSend)
ON_BN_CLICKED(IDC_WXSET_READ, OnRead)
ON_EN_CHANGE(IDC_WXSET_LCD, OnLcdChange)
ON_EN_KILLFOCUS(IDC_WXSET_LCD, OnLcdKillFocus)
END_MESSAGE_MAP()

CPrinterSettingsDlg::CPrinterSettingsDlg(CWnd* pParent)
    : CDialog(IDD_WXSET_SETTINGS, pParent), m_commDlg(this), m_selectDlg(this) {}

// Both images were loaded without LR_SHARED, so the dialog owns them and must delete them.
CPrinterSettingsDlg::~CPrinterSettingsDlg() {
  if (m_hPicture) ::DeleteObject(m_hPicture);
  if (m_hIcon) ::DestroyIcon(m_hIcon);
}

// The order matters: controls are attached before they are filled, and lists are filled before
// ShowSettings selects entries by their item data. The spin range must also be set before the LCD
// text, because OnLcdChange checks that text against it.
BOOL CPrinterSettingsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_hIcon =
      (HICON)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_WXSET_ICON), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE);
  if (m_hIcon) {
    SendMessage(WM_SETICON, ICON_BIG, (LPARAM)m_hIcon);
    SendMessage(WM_SETICON, ICON_SMALL, (LPARAM)m_hIcon);
  }
  CString title;
  GetWindowText(title);
  SetWindowText(title + " - " + GetModelName(GetToolModelCode()));

  m_preset.SubclassDlgItem(IDC_WXSET_PRESET, this);
  m_cut.SubclassDlgItem(IDC_WXSET_CUT_LIST, this);
  m_date.SubclassDlgItem(IDC_WXSET_DATE, this);
  m_time.SubclassDlgItem(IDC_WXSET_TIME, this);
  m_keyLock.SubclassDlgItem(IDC_WXSET_KEYLOCK, this);
  m_language.SubclassDlgItem(IDC_WXSET_LANGUAGE, this);
  m_unit.SubclassDlgItem(IDC_WXSET_UNIT, this);
  m_lcd.SubclassDlgItem(IDC_WXSET_LCD, this);
  m_spin.SubclassDlgItem(IDC_WXSET_LCD_SPIN, this);
  m_commandMode.SubclassDlgItem(IDC_WXSET_COMMAND_MODE, this);

  FillComboFromString(m_preset, TRUE, IDS_WXSET_LIST_PRESET);
  FillListFromString(m_cut, TRUE, IDS_WXSET_LIST_CUT);
  SetDateRangeFromString(m_date, IDS_WXSET_RANGE_YEAR);
  FillComboFromString(m_keyLock, TRUE, IDS_WXSET_LIST_KEYLOCK);
  FillComboFromString(m_language, TRUE, IDS_WXSET_LIST_LANGUAGE);
  FillComboFromString(m_unit, TRUE, IDS_WXSET_LIST_UNIT);
  SetSpinRangeFromString(m_spin, IDS_WXSET_RANGE_LCD);
  FillComboFromString(m_commandMode, TRUE, IDS_WXSET_LIST_COMMAND_MODE);
  // The clock mode byte picks "HH:mm:ss" of the pair "hh:mm:ss" / "HH:mm:ss".
  static const char* const kFormats[] = {"hh:mm:ss", "HH:mm:ss"};
  m_time.SetFormat(kFormats[m_clockMode ? 1 : 0]);
  ShowSettings(FALSE);
  // Shows the time at once; the first timer tick comes only after a second.
  OnTimer(kClockTimer);
  m_nTimer = SetTimer(kClockTimer, 1000);
  ::SetPropA(m_hWnd, kWindowProperty, (HANDLE)1);
  return TRUE;
}

// Undoes what OnInitDialog attached to the window: the timer, and the property by which a second
// start of the tool finds this window.
void CPrinterSettingsDlg::OnDestroy() {
  if (m_nTimer) KillTimer(m_nTimer);
  m_nTimer = 0;
  ::RemovePropA(m_hWnd, kWindowProperty);
  CDialog::OnDestroy();
}

// Fills the controls from the resource defaults or the stored settings. The stored settings are
// not changed, so defaults count only once they have been sent. The clock is left to OnTimer.
void CPrinterSettingsDlg::ShowSettings(BOOL bDefaults) {
  const ToolSettings& s = GetToolSettings();
  struct {
    CComboBox* combo;
    UINT nDefault;
    int value;
  } combos[] = {{&m_preset, IDS_WXSET_DEF_PRESET, s.presetTemplate},
                {&m_keyLock, IDS_WXSET_DEF_KEYLOCK, s.keyLock},
                {&m_language, IDS_WXSET_DEF_LANGUAGE, s.language},
                {&m_unit, IDS_WXSET_DEF_UNIT, s.unit},
                {&m_commandMode, IDS_WXSET_DEF_COMMAND_MODE, s.commandMode}};
  // Each control is set only when its own list has items.
  for (auto& c : combos)
    if (c.combo->GetCount() > 0) SelectComboItemByData(*c.combo, bDefaults ? GetResourceInt(c.nDefault) : c.value);
  if (m_cut.GetCount() > 0) SetChecksFromBits(m_cut, bDefaults ? GetResourceInt(IDS_WXSET_DEF_CUT) : s.cutOption);
  CString lcd;
  lcd.Format("%d", bDefaults ? GetResourceInt(IDS_WXSET_DEF_LCD) : s.lcd);
  // Changing the text raises EN_CHANGE, through which OnLcdChange also updates m_nLcd.
  m_lcd.SetWindowText(lcd);
}

// Called once a printer has accepted or delivered the settings, so values that were merely tried
// in the dialog are not stored.
void CPrinterSettingsDlg::StoreDialogValues() {
  ToolSettings& s = GetToolSettings();
  s.presetTemplate = SelectedData(m_preset, s.presetTemplate);
  s.cutOption = (int)GetCheckedBits(m_cut);
  s.keyLock = SelectedData(m_keyLock, s.keyLock);
  s.language = SelectedData(m_language, s.language);
  s.unit = SelectedData(m_unit, s.unit);
  // Taken from m_nLcd and not from the edit box, whose text may be empty or a lone "-" while the
  // user is typing.
  s.lcd = m_nLcd;
  s.commandMode = SelectedData(m_commandMode, s.commandMode);
}

// Builds the record to send from what the controls show now. Baud rate and serial bits have no
// controls in this dialog, so they come from the stored settings.
DeviceSettings CPrinterSettingsDlg::ControlSettings() {
  const ToolSettings& t = GetToolSettings();
  DeviceSettings s;
  s.presetTemplate = (BYTE)SelectedData(m_preset, t.presetTemplate);
  s.cutOption = (BYTE)GetCheckedBits(m_cut);
  SYSTEMTIME date = {}, time = {};
  s.clock.mode = m_clockMode;
  // A control without a valid time leaves its clock fields as DeviceSettings initialised them.
  if (m_date.GetTime(&date) == GDT_VALID) {
    // Only two digits are kept: 2024 becomes 24, and ShowDeviceSettings adds 2000 again.
    s.clock.year = (BYTE)(date.wYear % 100);
    s.clock.month = (BYTE)date.wMonth;
    s.clock.day = (BYTE)date.wDay;
  }
  if (m_time.GetTime(&time) == GDT_VALID) {
    s.clock.hour = (BYTE)time.wHour;
    s.clock.minute = (BYTE)time.wMinute;
  }
  s.keyLock = (BYTE)SelectedData(m_keyLock, t.keyLock);
  s.language = (WORD)SelectedData(m_language, t.language);
  s.unit = (BYTE)SelectedData(m_unit, t.unit);
  s.lcd = (BYTE)m_nLcd;
  s.commandMode = (BYTE)SelectedData(m_commandMode, t.commandMode);
  s.baud = (WORD)t.baud;
  s.serialBits = (BYTE)t.serialBits;
  return s;
}

// Reverse of ControlSettings for the fields that have a control here. Baud rate and serial bits
// are not shown, so OnRead has to store them itself.
void CPrinterSettingsDlg::ShowDeviceSettings(const DeviceSettings& s) {
  if (m_preset.GetCount() > 0) SelectComboItemByData(m_preset, s.presetTemplate);
  if (m_cut.GetCount() > 0) SetChecksFromBits(m_cut, s.cutOption);
  SYSTEMTIME st = {};
  st.wYear = (WORD)(2000 + s.clock.year);
  st.wMonth = s.clock.month;
  st.wDay = s.clock.day;
  st.wHour = s.clock.hour;
  st.wMinute = s.clock.minute;
  m_date.SetTime(&st);
  m_time.SetTime(&st);
  // A clock read from the printer is not replaced by the computer's clock.
  m_date.m_bChanged = m_time.m_bChanged = TRUE;
  if (m_keyLock.GetCount() > 0) SelectComboItemByData(m_keyLock, s.keyLock);
  if (m_language.GetCount() > 0) SelectComboItemByData(m_language, s.language);
  if (m_unit.GetCount() > 0) SelectComboItemByData(m_unit, s.unit);
  CString lcd;
  lcd.Format("%d", s.lcd);
  m_lcd.SetWindowText(lcd);
  if (m_commandMode.GetCount() > 0) SelectComboItemByData(m_commandMode, s.commandMode);
}

// A change to either control stops the clock in both, so a date set by hand is not combined with a
// running time. Also called directly to show the time without waiting for a tick.
void CPrinterSettingsDlg::OnTimer(UINT_PTR) {
  if (m_date.m_bChanged || m_time.m_bChanged) return;
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  m_date.SetTime(&now);
  m_time.SetTime(&now);
}

void CPrinterSettingsDlg::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  if (IsIconic()) {
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    int cx = ::GetSystemMetrics(SM_CXICON), cy = ::GetSystemMetrics(SM_CYICON);
    // Centres the icon: a client width of 36 and an icon width of 32 give (36 - 32 + 1) / 2 = 2.
    if (m_hIcon) ::DrawIcon(dc, (rc.right - cx + 1) / 2, (rc.bottom - cy + 1) / 2, m_hIcon);
  } else {
    // Loaded at the first paint and then kept until the destructor. If loading fails, the next
    // paint tries again.
    if (!m_hPicture)
      m_hPicture = (HBITMAP)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDB_WXSET_PRINTER), IMAGE_BITMAP, 0,
                                         0, LR_CREATEDIBSECTION);
    HWND holder = ::GetDlgItem(m_hWnd, IDC_WXSET_PICTURE);
    if (m_hPicture && holder) {
      // The holder's rectangle arrives in screen coordinates and is mapped to the dialog. Only its
      // top left corner is used; the picture keeps its own size.
      RECT rc;
      ::GetWindowRect(holder, &rc);
      ::MapWindowPoints(NULL, m_hWnd, (POINT*)&rc, 2);
      BITMAP bm;
      ::GetObject(m_hPicture, sizeof(bm), &bm);
      HDC mem = ::CreateCompatibleDC(dc);
      // The previous bitmap is selected back before the DC is deleted, so that m_hPicture is free
      // for the next paint. Pure green pixels are not drawn and let the dialog's background
      // through.
      HGDIOBJ old = ::SelectObject(mem, m_hPicture);
      ::GdiTransparentBlt(dc, rc.left, rc.top, bm.bmWidth, bm.bmHeight, mem, 0, 0, bm.bmWidth, bm.bmHeight,
                          RGB(0, 255, 0));
      ::SelectObject(mem, old);
      ::DeleteDC(mem);
    }
  }
  ::EndPaint(m_hWnd, &ps);
}

void CPrinterSettingsDlg::OnDefaults() {
  ShowSettings(TRUE);
  // OnTimer returns early while either flag is set, so both are cleared before the call that
  // brings back the computer's clock.
  m_date.m_bChanged = m_time.m_bChanged = FALSE;
  OnTimer(kClockTimer);
}

void CPrinterSettingsDlg::OnComm() { m_commDlg.DoModal(); }

// Undoes an edit that FilterIntegerText refuses. With a range of 1 to 20 and "2" in the box,
// typing 5 gives "25", and "2" is put back.
void CPrinterSettingsDlg::OnLcdChange() {
  // EN_CHANGE can arrive before OnInitDialog has attached the spin control.
  if (!m_spin.GetSafeHwnd()) return;
  CString text;
  m_lcd.GetWindowText(text);
  int lower = 0, upper = 0;
  m_spin.GetRange32(lower, upper);
  CString accepted = FilterIntegerText(text, lower, upper, m_lastLcdText);
  // Stored before the text is put back, because SetWindowText raises EN_CHANGE again. The nested
  // call then finds an acceptable text and ends without another change.
  m_lastLcdText = accepted;
  if (accepted != text) {
    m_lcd.SetWindowText(accepted);
    // Setting the text moves the caret to the start; this puts it back where the user was typing.
    m_lcd.SetSel(accepted.GetLength(), accepted.GetLength());
  }
  // Empty text and "-" are allowed as steps towards a number. m_nLcd keeps the last number
  // meanwhile, and OnLcdKillFocus writes it back if the box is left like that.
  if (!accepted.IsEmpty() && accepted != "-") m_nLcd = atoi(accepted);
}

void CPrinterSettingsDlg::OnLcdKillFocus() {
  CString text;
  m_lcd.GetWindowText(text);
  if (text.IsEmpty() || text == "-") {
    CString value;
    value.Format("%d", m_nLcd);
    m_lcd.SetWindowText(value);
  }
}

// No match gives an empty name, one match is taken without asking, and several open the choice
// dialog. Cancelling also gives an empty name, on which OnRead stops without a message.
CString CPrinterSettingsDlg::ChoosePrinterOfModel() {
  CString name;
  int count = 0;
  for (int i = 0; i < GetListedPrinterCount(); ++i) {
    if (GetListedModelCode(i) != GetToolModelCode()) continue;
    ++count;
    name = GetListedPrinterName(i);
  }
  if (count > 1) {
    m_selectDlg.m_nMode = 1;
    name = m_selectDlg.DoModal() == IDOK ? m_selectDlg.m_strText : CString();
  }
  return name;
}

void CPrinterSettingsDlg::OnRead() {
  CString name = ChoosePrinterOfModel();
  if (name.IsEmpty()) return;
  // Starts from the current control values, so a field that the sequence does not fill keeps what
  // the dialog shows.
  DeviceSettings s = ControlSettings();
  SequenceOutcome out = ReadSettingsSequence(name, &s);
  m_status = out.status;
  // The stage tells how far the sequence came and so which message fits. Stages before STAGE_COMM
  // leave the controls as they were.
  switch (out.stage) {
    case STAGE_SELECT:
      ShowToolMessage(IDS_WXSET_NO_PORT, MB_ICONSTOP);
      return;
    case STAGE_STATUS:
      if (out.code == SETTINGS_TIMEOUT)
        ShowToolMessage(IDS_WXSET_NO_ANSWER, MB_ICONSTOP, name);
      else
        ShowToolMessage(IDS_WXSET_NO_PORT, MB_ICONSTOP);
      return;
    case STAGE_PROBE:
      ShowToolMessage(IDS_WXSET_NO_ANSWER, MB_ICONSTOP, name);
      return;
    case STAGE_ENTER:
    case STAGE_DEVICE:
      ShowToolMessage(IDS_WXSET_READ_FAILED, MB_ICONSTOP, name);
      return;
    case STAGE_COMM:
      // The values are shown although the read is reported as failed, and nothing is stored.
      ShowDeviceSettings(s);
      m_commDlg.m_status = m_status;
      ShowToolMessage(IDS_WXSET_READ_FAILED, MB_ICONSTOP, name);
      return;
    case STAGE_DONE:
      ShowDeviceSettings(s);
      m_commDlg.m_status = m_status;
      GetToolSettings().baud = s.baud;
      GetToolSettings().serialBits = s.serialBits;
      // Reads the controls and not s, so it must follow ShowDeviceSettings.
      StoreDialogValues();
      ShowToolMessage(IDS_WXSET_READ, MB_ICONINFORMATION, name);
      return;
  }
}

void CPrinterSettingsDlg::OnSend() {
  DeviceSettings s = ControlSettings();
  // The callback runs once for each printer that took the settings, before its success message. A
  // lambda without captures is needed for a plain function pointer, so the dialog travels as ctx.
  SendToModelPrinters(
      s, true, &m_status,
      [](void* ctx) -> BOOL {
        CPrinterSettingsDlg* dlg = static_cast<CPrinterSettingsDlg*>(ctx);
        // SendToModelPrinters has already written m_status when it calls back, so this copies the
        // current printer's status.
        dlg->m_commDlg.m_status = dlg->m_status;
        dlg->StoreDialogValues();
        GetToolSettings().printerChanged = TRUE;
        GetToolSettings().commChanged = TRUE;
        return TRUE;
      },
      this);
}

// Swallows Enter unless the focus is on one of four buttons, so that pressing it in a field does
// not trigger the default button. A window nested inside a control, such as a combo box's edit
// field, is not a direct child and gets id 0.
BOOL CPrinterSettingsDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
    HWND focus = ::GetFocus();
    int id = focus && ::GetParent(focus) == m_hWnd ? ::GetDlgCtrlID(focus) : 0;
    if (id != IDC_WXSET_COMM && id != IDC_WXSET_SEND && id != IDC_WXSET_READ && id != IDCANCEL) return TRUE;
  }
  return CDialog::PreTranslateMessage(pMsg);
}
