/*
 * Edits a working copy of a page's cut positions in which the list box is the store: each item's
 * data holds a position in layout units and its text is only for display. OnInitDialog loads span,
 * interval and user positions from the cut-line set, and nothing goes back to the set until OnOK.
 * Changes to the list end in UpdateSelection, which refreshes the buttons and the position field.
 * The two edit fields remember the text last shown, so only a text the user changed is parsed
 * again.
 */
#include "editor/objects/shapes/CutlineDlg.h"

#include <algorithm>
#include <vector>

#include "editor/document/LayoutSheet.h"
#include "editor/objects/shapes/Cutline.h"

namespace {

// 30 m and 8 mm in layout units.
const int kLongestLabel = 850393;
// Both limits are truncated: 8 / 25.4 * 720 gives 226.77 and 30000 / 25.4 * 720 gives 850393.7.
// They are the span until OnInitDialog reads the real one.
const int kShortestCut = 226;

}  // namespace

BEGIN_MESSAGE_MAP(CCutlineDlg, CDialogHelp)
ON_BN_CLICKED(IDC_CUT_REPEAT, OnRepeat)
ON_LBN_SELCHANGE(IDC_CUT_LIST, OnListSelChange)
ON_BN_CLICKED(IDC_CUT_ADD, OnAdd)
ON_BN_CLICKED(IDC_CUT_DELETE, OnDelete)
ON_BN_CLICKED(IDC_CUT_CLEAR, OnClear)
ON_EN_KILLFOCUS(IDC_CUT_INTERVAL, OnIntervalKillFocus)
ON_EN_KILLFOCUS(IDC_CUT_POSITION, OnPositionKillFocus)
ON_NOTIFY(UDN_DELTAPOS, IDC_CUT_INTERVAL_SPIN, OnIntervalSpin)
ON_NOTIFY(UDN_DELTAPOS, IDC_CUT_POSITION_SPIN, OnPositionSpin)
END_MESSAGE_MAP()

CCutlineDlg::CCutlineDlg(CWnd* pParent)
    : CDialogHelp(IDD_CUTLINE, pParent),
      m_pCutline(NULL),
      m_pDoc(NULL),
      m_unit(GetMeasureUnit(FALSE), 720),
      m_bRepeat(FALSE),
      m_nInterval(0),
      m_nLo(kShortestCut),
      m_nHi(kLongestLabel),
      m_nSuggested(kLongestLabel),
      m_nPosition(kShortestCut) {}

CCutlineDlg::CCutlineDlg(CCutline* pCutline, CWxDoc* pDoc, CWnd* pParent) : CCutlineDlg(pParent) {
  m_pCutline = pCutline;
  m_pDoc = pDoc;
}

// Without a cut-line set the distance is 28 units, just under 1 mm.
int CCutlineDlg::MinDistance() const { return m_pCutline != NULL ? m_pCutline->GetMinCutDistance() : 28; }

BOOL CCutlineDlg::OnInitDialog() {
  CDialogHelp::OnInitDialog();
  if (m_pCutline != NULL) {
    if (m_pDoc == NULL) m_pDoc = m_pCutline->GetDocument();
    m_pCutline->GetCutSpan(&m_nLo, &m_nHi);
    RECT rcPage, rcPrintable;
    m_pCutline->GetLayoutRects(&rcPage, &rcPrintable, TRUE);
    int nEnd = m_pCutline->IsLandscape() ? rcPrintable.bottom : rcPrintable.right;
    CLayoutSheet* pSheet = m_pCutline->GetSheet();
    int nWidth = pSheet != NULL ? pSheet->m_nWidth : 0;
    // The suggestion is six times the sheet width, but not past the printable end, then forced
    // into the span. With width 500, end 2000 and span 226 to 1900 it goes 3000, 2000, 1900. The
    // 64-bit product cannot overflow.
    LONGLONG s = std::min((LONGLONG)nWidth * 6, (LONGLONG)nEnd);
    m_nSuggested = (int)std::max((LONGLONG)m_nLo, std::min(s, (LONGLONG)m_nHi));
    m_nInterval = m_pCutline->GetInterval();
    m_bRepeat = m_nInterval != 0;
    // A stored 0 means no repeat, but the field still needs a usable value: one inch, held within
    // the span. m_bRepeat is set first, so this default does not tick the box.
    if (m_nInterval == 0) m_nInterval = std::max(m_nLo, std::min(720, m_nHi));
  }
  ::SendMessageA(Item(IDC_CUT_REPEAT), BM_SETCHECK, m_bRepeat ? BST_CHECKED : BST_UNCHECKED, 0);
  ::SendMessageA(Item(IDC_CUT_INTERVAL_SPIN), UDM_SETRANGE32, (WPARAM)MinDistance(), (LPARAM)m_nHi);
  ShowInterval();
  EnableIntervalControls();

  HWND hList = Item(IDC_CUT_LIST);
  if (m_pCutline != NULL) {
    for (int i = 0; i < m_pCutline->GetUserCount(); ++i) {
      int nPos = m_pCutline->GetUserPosition(i);
      CString s = m_unit.FormatLengthText(nPos, TRUE);
      int nItem = (int)::SendMessageA(hList, LB_ADDSTRING, 0, (LPARAM)(LPCSTR)s);
      if (nItem >= 0) ::SendMessageA(hList, LB_SETITEMDATA, nItem, (LPARAM)nPos);
    }
  }
  UpdateSelection();
  return TRUE;
}

void CCutlineDlg::ShowInterval() {
  // Kept for ApplyIntervalText: while the field still shows this text, the interval keeps its
  // exact value instead of going through text and back.
  m_strIntervalShown = m_unit.FormatLengthText(m_nInterval, TRUE);
  ::SetWindowTextA(Item(IDC_CUT_INTERVAL), m_strIntervalShown);
  ::SendMessageA(Item(IDC_CUT_INTERVAL_SPIN), UDM_SETPOS32, 0, (LPARAM)m_nInterval);
}

void CCutlineDlg::ShowPosition() {
  m_strPositionShown = m_unit.FormatLengthText(m_nPosition, TRUE);
  ::SetWindowTextA(Item(IDC_CUT_POSITION), m_strPositionShown);
  ::SendMessageA(Item(IDC_CUT_POSITION_SPIN), UDM_SETPOS32, 0, (LPARAM)m_nPosition);
}

void CCutlineDlg::EnableIntervalControls() {
  // Every ID from label to spin is switched, so these IDs must stay consecutive and belong to this
  // group.
  for (int nID = IDC_CUT_INTERVAL_LABEL; nID <= IDC_CUT_INTERVAL_SPIN; ++nID) ::EnableWindow(Item(nID), m_bRepeat);
}

void CCutlineDlg::OnRepeat() {
  // The interval survives unticking; OnOK turns it into 0.
  m_bRepeat = ::SendMessageA(Item(IDC_CUT_REPEAT), BM_GETCHECK, 0, 0) == BST_CHECKED;
  EnableIntervalControls();
}

void CCutlineDlg::UpdateSelection() {
  HWND hList = Item(IDC_CUT_LIST);
  int nCount = (int)::SendMessageA(hList, LB_GETCOUNT, 0, 0);
  int nSelected = (int)::SendMessageA(hList, LB_GETSELCOUNT, 0, 0);
  HWND hFocus = ::GetFocus();
  HWND hDelete = Item(IDC_CUT_DELETE);
  HWND hClear = Item(IDC_CUT_CLEAR);
  BOOL bDelete = nSelected > 0;
  BOOL bClear = nCount > 0;
  ::EnableWindow(hDelete, bDelete);
  ::EnableWindow(hClear, bClear);
  // A disabled button that kept the focus would leave the keyboard dead, so the focus moves to
  // Add.
  if (hFocus != NULL && ((hFocus == hDelete && !bDelete) || (hFocus == hClear && !bClear)))
    ::SetFocus(Item(IDC_CUT_ADD));

  // The anchor item supplies the position. With no usable anchor the field offers half the
  // suggestion, at least m_nLo: 3000 gives 1500, while 400 with m_nLo 226 gives 226.
  int nAnchor = nCount > 0 ? (int)::SendMessageA(hList, LB_GETANCHORINDEX, 0, 0) : -1;
  if (nAnchor >= 0 && nAnchor < nCount)
    m_nPosition = (int)::SendMessageA(hList, LB_GETITEMDATA, nAnchor, 0);
  else
    m_nPosition = std::max(m_nSuggested / 2, m_nLo);
  ::SendMessageA(Item(IDC_CUT_POSITION_SPIN), UDM_SETRANGE32, (WPARAM)m_nLo, (LPARAM)m_nHi);
  ShowPosition();
}

void CCutlineDlg::OnListSelChange() { UpdateSelection(); }

void CCutlineDlg::ApplyIntervalText() {
  CString s = GetControlText(Item(IDC_CUT_INTERVAL));
  if (s == m_strIntervalShown) return;
  int n = m_unit.ParseLengthText(s, m_nInterval);
  n = std::min(n, m_nHi);
  // The minimum is applied last, so it wins should m_nHi be smaller.
  if (n < MinDistance()) n = MinDistance();
  m_nInterval = n;
  ShowInterval();
}

void CCutlineDlg::ApplyPositionText() {
  CString s = GetControlText(Item(IDC_CUT_POSITION));
  if (s == m_strPositionShown) return;
  int n = m_unit.ParseLengthText(s, m_nPosition);
  m_nPosition = std::max(m_nLo, std::min(n, m_nHi));
  ShowPosition();
}

void CCutlineDlg::OnIntervalKillFocus() { ApplyIntervalText(); }
void CCutlineDlg::OnPositionKillFocus() { ApplyPositionText(); }

void CCutlineDlg::OnIntervalSpin(NMHDR* pNMHDR, LRESULT* pResult) {
  m_nInterval = m_unit.OnSpinDelta((NMUPDOWN*)pNMHDR);
  // Only the text is refreshed; a result of 0 lets the spin control move its own position.
  m_strIntervalShown = m_unit.FormatLengthText(m_nInterval, TRUE);
  ::SetWindowTextA(Item(IDC_CUT_INTERVAL), m_strIntervalShown);
  *pResult = 0;
}

void CCutlineDlg::OnPositionSpin(NMHDR* pNMHDR, LRESULT* pResult) {
  m_nPosition = m_unit.OnSpinDelta((NMUPDOWN*)pNMHDR);
  m_strPositionShown = m_unit.FormatLengthText(m_nPosition, TRUE);
  ::SetWindowTextA(Item(IDC_CUT_POSITION), m_strPositionShown);
  *pResult = 0;
}

BOOL CCutlineDlg::AddPosition() {
  // Takes in a typed text that no focus change has applied yet.
  ApplyPositionText();
  HWND hList = Item(IDC_CUT_LIST);
  int nPos = m_nPosition;
  int nCount = (int)::SendMessageA(hList, LB_GETCOUNT, 0, 0);
  int nInsert = nCount;
  // Both ends are exclusive, so a position clamped to m_nLo or m_nHi is refused.
  BOOL bOk = nPos > m_nLo && nPos < m_nHi;
  for (int i = 0; bOk && i < nCount; ++i) {
    int nItem = (int)::SendMessageA(hList, LB_GETITEMDATA, i, 0);
    LONGLONG d = (LONGLONG)nItem - nPos;
    if (d < 0) d = -d;
    // With a minimum of 28 and an item at 700, position 720 is refused and 728 accepted.
    if (d < MinDistance()) bOk = FALSE;
    // nInsert equal to nCount means no larger item was found yet. Adding 600 to 300 and 900 gives
    // index 1; with none larger, the item is appended.
    if (nItem > nPos && nInsert == nCount) nInsert = i;
  }
  if (!bOk) {
    AfxMessageBox(IDS_CUTLINE_TOO_CLOSE, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  CString s = m_unit.FormatLengthText(nPos, TRUE);
  // Inserting by index does not sort, so the order rests on nInsert. The new item then becomes the
  // sole selection and the anchor, from which UpdateSelection takes the position.
  int nItem = (int)::SendMessageA(hList, LB_INSERTSTRING, nInsert, (LPARAM)(LPCSTR)s);
  if (nItem < 0) return FALSE;
  ::SendMessageA(hList, LB_SETITEMDATA, nItem, (LPARAM)nPos);
  ::SendMessageA(hList, LB_SETSEL, FALSE, -1);
  ::SendMessageA(hList, LB_SETSEL, TRUE, nItem);
  ::SendMessageA(hList, LB_SETANCHORINDEX, nItem, 0);
  UpdateSelection();
  return TRUE;
}

void CCutlineDlg::DeleteSelected() {
  HWND hList = Item(IDC_CUT_LIST);
  // Runs backwards because a deletion shifts the indexes of the items after it.
  for (int i = (int)::SendMessageA(hList, LB_GETCOUNT, 0, 0) - 1; i >= 0; --i)
    if (::SendMessageA(hList, LB_GETSEL, i, 0) > 0) ::SendMessageA(hList, LB_DELETESTRING, i, 0);
  UpdateSelection();
}

void CCutlineDlg::ClearList() {
  ::SendMessageA(Item(IDC_CUT_LIST), LB_RESETCONTENT, 0, 0);
  UpdateSelection();
}

void CCutlineDlg::OnAdd() { AddPosition(); }
void CCutlineDlg::OnDelete() { DeleteSelected(); }
void CCutlineDlg::OnClear() { ClearList(); }

void CCutlineDlg::OnOK() {
  ApplyIntervalText();
  if (m_pCutline != NULL) {
    m_pCutline->m_nInterval = m_bRepeat ? m_nInterval : 0;
    // The user positions are replaced as a whole in list order, which AddPosition keeps ascending.
    // A position typed but not added is not stored.
    m_pCutline->m_user.RemoveAll();
    HWND hList = Item(IDC_CUT_LIST);
    int nCount = (int)::SendMessageA(hList, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < nCount; ++i) {
      LRESULT nData = ::SendMessageA(hList, LB_GETITEMDATA, i, 0);
      if (nData == 0 || nData == LB_ERR) continue;
      m_pCutline->m_user.Add((DWORD)(INT32)nData);
    }
  }
  CDialogHelp::OnOK();
}
