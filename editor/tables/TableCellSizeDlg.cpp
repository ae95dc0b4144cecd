/*
 * Runs a modal dialog that holds one length in m_nValue and keeps an edit and a spin control
 * showing it. Typing reaches OnCommand, which restarts a timer; OnTimer, loss of focus and OnOK
 * all lead to ApplyEditText. Spin steps arrive in OnNotify, which writes the edit directly.
 * m_strShown keeps the last text the dialog wrote, and m_bShowing marks those writes so that they
 * do not count as typing. The caller reads the result from m_nValue after DoModal returns.
 */
#include "editor/tables/TableCellSizeDlg.h"

#include <algorithm>
#include <vector>

#include "platform/wxres42/resource.h"

namespace {

// Pictures 0 .. 3 of the strip on the statics; each dialog has the ones of
// its own template.
const ICON_BUTTON_ENTRY kCellSizeIcons[] = {
    {IDC_TABLE_ICON0, 0, 0},
    {IDC_TABLE_ICON1, 1, 0},
    {IDC_TABLE_ICON3, 2, 0},
    {IDC_TABLE_ICON2, 3, 0},
};

}  // namespace

IMPLEMENT_DYNCREATE(CTableCellSizeDlg, CDialogHelp)
IMPLEMENT_DYNCREATE(CTableCellWidthDlg, CTableCellSizeDlg)
IMPLEMENT_DYNCREATE(CTableCellHeightDlg, CTableCellSizeDlg)

BEGIN_MESSAGE_MAP(CTableCellSizeDlg, CDialogHelp)
ON_WM_TIMER()
END_MESSAGE_MAP()

CTableCellSizeDlg::CTableCellSizeDlg()
    : m_unit(GetMeasureUnit(FALSE), 720),
      m_nEditId(0),
      m_nSpinId(0),
      m_nTimer(0),
      m_nMax(0),
      m_nMin(0),
      m_nValue(0),
      m_bShowing(FALSE) {}

CTableCellSizeDlg::CTableCellSizeDlg(UINT nIDTemplate, UINT nEditId, UINT nSpinId, int nMin, int nMax, int nValue,
                                     CWnd* pParent)
    : CDialogHelp(nIDTemplate, pParent),
      m_unit(GetMeasureUnit(FALSE), 720),
      m_nEditId(nEditId),
      m_nSpinId(nSpinId),
      m_nTimer(0),
      m_nMax(nMax),
      m_nMin(nMin),
      m_nValue(nValue),
      m_bShowing(FALSE) {}

// The minimum is applied last and so wins if the limits cross: with 100 .. 7200, 9000 gives 7200
// and 40 gives 100, but with 8000 .. 7200 the result is 8000.
int CTableCellSizeDlg::Clamp(int nValue) const { return std::max(m_nMin, std::min(nValue, m_nMax)); }

BOOL CTableCellSizeDlg::OnInitDialog() {
  CDialogHelp::OnInitDialog();
  m_unit.Set(GetMeasureUnit(FALSE), 720);
  // The spin position is the length itself; each step moves it to the next
  // point of the display unit's grid.
  ::SendMessageA(Item(m_nSpinId), UDM_SETRANGE32, (WPARAM)m_nMin, (LPARAM)m_nMax);
  // The range is set before ShowValue sends the position, because an up-down control holds its
  // position to the range it has at that moment.
  m_nValue = Clamp(m_nValue);
  ShowValue();
  m_icons.SetStaticIcons(this, kCellSizeIcons, 4, IDB_TABLE_ICONS, 4);
  return TRUE;
}

void CTableCellSizeDlg::ShowValue() {
  m_strShown = m_unit.FormatLengthText(m_nValue, TRUE);
  // SetWindowText sends EN_CHANGE before it returns; without the flag OnCommand would take this
  // write for typing and start the timer.
  m_bShowing = TRUE;
  ::SetWindowTextA(Item(m_nEditId), m_strShown);
  m_bShowing = FALSE;
  ::SendMessageA(Item(m_nSpinId), UDM_SETPOS32, 0, (LPARAM)m_nValue);
}

void CTableCellSizeDlg::ApplyEditText() {
  CString s = GetControlText(Item(m_nEditId));
  // Text nobody changed is not parsed again, so m_nValue keeps any precision that the formatted
  // text does not carry.
  if (s == m_strShown) return;
  m_nValue = Clamp(m_unit.ParseLengthText(s, m_nValue));
  ShowValue();
}

void CTableCellSizeDlg::StopTimer() {
  if (m_nTimer != 0 && m_hWnd != NULL) KillTimer(m_nTimer);
  m_nTimer = 0;
}

BOOL CTableCellSizeDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The default constructor leaves the id 0; the second test keeps commands with id 0 from being
  // taken for the edit's.
  if (LOWORD(wParam) == m_nEditId && m_nEditId != 0) {
    switch (HIWORD(wParam)) {
      case EN_KILLFOCUS:
        ApplyEditText();
        StopTimer();
        return TRUE;
      case EN_CHANGE:
        // Typing restarts the wait; the text is taken once typing pauses.
        if (m_bShowing) return TRUE;
        StopTimer();
        m_nTimer = SetTimer(TIMER_APPLY, APPLY_DELAY, NULL);
        return TRUE;
      default:
        break;
    }
  }
  return CDialogHelp::OnCommand(wParam, lParam);
}

BOOL CTableCellSizeDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  NMHDR* pHdr = (NMHDR*)lParam;
  if (pHdr != NULL && pHdr->idFrom == m_nSpinId && m_nSpinId != 0 && pHdr->code == (UINT)UDN_DELTAPOS) {
    // The spin changes the edit only; the dialog reads it back like typing.
    m_nValue = Clamp(m_unit.OnSpinDelta((NMUPDOWN*)pHdr));
    m_strShown = m_unit.FormatLengthText(m_nValue, TRUE);
    m_bShowing = TRUE;
    ::SetWindowTextA(Item(m_nEditId), m_strShown);
    m_bShowing = FALSE;
    StopTimer();
    // A result of 0 lets the up-down control carry out its own step, so no UDM_SETPOS32 is sent
    // here.
    if (pResult != NULL) *pResult = 0;
    return TRUE;
  }
  return CDialogHelp::OnNotify(wParam, lParam, pResult);
}

void CTableCellSizeDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != TIMER_APPLY) {
    CDialogHelp::OnTimer(nIDEvent);
    return;
  }
  // A window timer repeats until it is killed; stopping it first makes the delay run once.
  StopTimer();
  // Without the focus there is nothing left to take, since EN_KILLFOCUS has already applied the
  // text.
  if (::GetFocus() == Item(m_nEditId)) ApplyEditText();
}

void CTableCellSizeDlg::OnOK() {
  StopTimer();
  // Enter can close the dialog without the edit losing the focus, so text still waiting for the
  // timer is taken here.
  ApplyEditText();
  CDialogHelp::OnOK();
}

CTableCellWidthDlg::CTableCellWidthDlg()
    : CTableCellSizeDlg(IDD_TABLE_CELL_WIDTH, IDC_TABLE_CELL_WIDTH, IDC_TABLE_CELL_WIDTH_SPIN, 0, 7200, 0, NULL) {}

CTableCellWidthDlg::CTableCellWidthDlg(int nMin, int nMax, int nValue, CWnd* pParent)
    : CTableCellSizeDlg(IDD_TABLE_CELL_WIDTH, IDC_TABLE_CELL_WIDTH, IDC_TABLE_CELL_WIDTH_SPIN, nMin, nMax, nValue,
                        pParent) {}

CTableCellHeightDlg::CTableCellHeightDlg()
    : CTableCellSizeDlg(IDD_TABLE_CELL_HEIGHT, IDC_TABLE_CELL_HEIGHT, IDC_TABLE_CELL_HEIGHT_SPIN, 0, 7200, 0, NULL) {}

CTableCellHeightDlg::CTableCellHeightDlg(int nMin, int nMax, int nValue, CWnd* pParent)
    : CTableCellSizeDlg(IDD_TABLE_CELL_HEIGHT, IDC_TABLE_CELL_HEIGHT, IDC_TABLE_CELL_HEIGHT_SPIN, nMin, nMax, nValue,
                        pParent) {}
