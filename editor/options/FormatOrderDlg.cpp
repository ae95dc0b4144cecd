/*
 * Lets the user order and tick the paste formats in a check list. Each row carries its format
 * number as item data, and its tick stands for the number's sign. The list is filled from the
 * caller's array, or from the stored order if none was set, and only OK writes back to that array.
 * A snapshot of the ticks is retaken after each change to show which row was clicked.
 */
#include "editor/options/FormatOrderDlg.h"

#include <stdlib.h>

#include "platform/wxres42/resource.h"

namespace {

// The name strings of the format numbers 1-7.
const UINT kFormatNames[FORMAT_ORDER_COUNT] = {IDS_PASTE_CSV,     IDS_PASTE_HTML,  IDS_PASTE_TEXT, IDS_FORMAT_METAFILE,
                                               IDS_FORMAT_BITMAP, IDS_PASTE_FILES, IDS_FORMAT_OLE};

const ICON_BUTTON_ENTRY kMoveButtons[] = {{IDC_FMTORDER_UP, 0, 0}, {IDC_FMTORDER_DOWN, 1, 0}};

}  // namespace

BEGIN_MESSAGE_MAP(CFormatOrderDlg, CDialogHelp)
ON_CONTROL(CLBN_CHKCHANGE, IDC_FMTORDER_LIST, OnCheckChange)
ON_BN_CLICKED(IDC_FMTORDER_UP, OnUp)
ON_BN_CLICKED(IDC_FMTORDER_DOWN, OnDown)
ON_BN_CLICKED(IDC_FMTORDER_RESET, OnReset)
END_MESSAGE_MAP()

CFormatOrderDlg::CFormatOrderDlg(CWnd* pParent) : CDialogHelp(IDD_FORMAT_ORDER, pParent), m_pOrder(NULL) {}

void CFormatOrderDlg::SetOrder(int* pOrder) { m_pOrder = pOrder; }

CString CFormatOrderDlg::GetFormatName(int nFormat) {
  CString strName;
  if (nFormat < 1 || nFormat > FORMAT_ORDER_COUNT || !strName.LoadString(kFormatNames[nFormat - 1])) return strName;
  // Only the part before a line feed is used as the name; a string without one is returned whole.
  int nLF = strName.Find('\n');
  return nLF >= 0 ? strName.Left(nLF) : strName;
}

BOOL CFormatOrderDlg::OnInitDialog() {
  m_buttons.Create(this, kMoveButtons, 2, IDB_PAGE_ORDER, 2);
  CDialogHelp::OnInitDialog();
  m_list.SubclassDlgItem(IDC_FMTORDER_LIST, this);
  int order[FORMAT_ORDER_COUNT + 1];
  if (m_pOrder != NULL)
    memcpy(order, m_pOrder, sizeof(order));
  else
    LoadFormatOrder(order, FALSE);
  FillList(order);
  return TRUE;
}

void CFormatOrderDlg::FillList(const int* pOrder) {
  m_list.ResetContent();
  // A 0 ends the list early. An entry of -3 becomes a row for format 3 without a tick.
  for (int i = 0; i < FORMAT_ORDER_COUNT && pOrder[i] != 0; i++) {
    int nFormat = abs(pOrder[i]);
    m_list.AddRow(GetFormatName(nFormat), (DWORD_PTR)nFormat, pOrder[i] > 0);
  }
  m_list.SetCurSel(0);
  RememberChecks();
}

void CFormatOrderDlg::RememberChecks() {
  int nCount = m_list.GetCount();
  m_checksSeen.SetSize(nCount);
  for (int i = 0; i < nCount; i++) m_checksSeen[i] = (DWORD)m_list.GetCheck(i);
}

void CFormatOrderDlg::OnCheckChange() {
  int nCount = m_list.GetCount();
  int nTicked = 0, nChanged = -1;
  for (int i = 0; i < nCount; i++) {
    if (m_list.GetCheck(i) == 1) nTicked++;
    // The notification does not say which row changed, so the ticks are compared with the
    // snapshot.
    if (i < m_checksSeen.GetSize() && (int)m_checksSeen[i] != m_list.GetCheck(i)) nChanged = i;
  }
  // At least one kind of data stays on: the row just cleared is ticked
  // again.
  if (nTicked == 0) {
    int nRow = nChanged >= 0 ? nChanged : m_list.GetCurSel();
    if (nRow >= 0) m_list.SetCheck(nRow, 1);
  }
  RememberChecks();
}

void CFormatOrderDlg::MoveSelection(BOOL bUp) {
  int nCount = m_list.GetCount();
  int nRow = m_list.GetCurSel();
  if (nRow < 0 || nCount < 2) return;
  // Up from the first row goes to the end, down from the last to the top.
  int nTarget = bUp ? (nRow == 0 ? nCount - 1 : nRow - 1) : (nRow == nCount - 1 ? 0 : nRow + 1);
  CString strText;
  m_list.GetText(nRow, strText);
  // Deleting the row loses its number and tick, so both are read first and set again on the new
  // row.
  DWORD_PTR dwData = m_list.GetItemData(nRow);
  int nCheck = m_list.GetCheck(nRow);
  m_list.SetRedraw(FALSE);
  m_list.DeleteString(nRow);
  // The target also holds after the deletion: moving row 0 of 7 up gives 6, and with six rows left
  // that is the end.
  int nNew = m_list.InsertString(nTarget, strText);
  m_list.SetItemData(nNew, dwData);
  m_list.SetCheck(nNew, nCheck);
  m_list.SetCurSel(nNew);
  m_list.SetRedraw(TRUE);
  m_list.Invalidate();
  // The snapshot goes by row position, so it is out of date after a move.
  RememberChecks();
}

void CFormatOrderDlg::OnUp() { MoveSelection(TRUE); }

void CFormatOrderDlg::OnDown() { MoveSelection(FALSE); }

void CFormatOrderDlg::OnReset() {
  int order[FORMAT_ORDER_COUNT + 1];
  // Only the list changes here; the caller's array keeps its values until OK.
  LoadFormatOrder(order, TRUE);
  FillList(order);
}

void CFormatOrderDlg::OnOK() {
  if (m_pOrder != NULL) {
    int nCount = m_list.GetCount();
    if (nCount > FORMAT_ORDER_COUNT) nCount = FORMAT_ORDER_COUNT;
    for (int i = 0; i < nCount; i++) {
      int nFormat = (int)m_list.GetItemData(i);
      // Format 4 is stored as 4 when ticked and as -4 when not, the form FillList reads.
      m_pOrder[i] = m_list.GetCheck(i) == 1 ? nFormat : -nFormat;
    }
    m_pOrder[nCount] = 0;
  }
  CDialogHelp::OnOK();
}
