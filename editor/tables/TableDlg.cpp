// The table page, the table's property sheet and the sheet that edits the
// fill of the selected cells.
#include "editor/tables/TableDlg.h"

#include "editor/objects/base/WxObjProperty.h"
#include "editor/objects/table/TableObj.h"
#include "editor/objects/table/TablePanel.h"
#include "editor/tables/TableSupport.h"
#include "editor/view/WxView.h"
#include "platform/wxres42/resource.h"

namespace {

// Here picture n goes on static n, unlike the cell size dialogs, where the last two are exchanged.
const ICON_BUTTON_ENTRY kTablePageIcons[] = {
    {IDC_TABLE_ICON0, 0, 0},
    {IDC_TABLE_ICON1, 1, 0},
    {IDC_TABLE_ICON2, 2, 0},
    {IDC_TABLE_ICON3, 3, 0},
};

// Limits only the spin's steps; a number typed into the edit is checked by DoDataExchange.
void SetSpinRange(CWnd* pPage, int nId) {
  HWND hSpin = ::GetDlgItem(pPage->m_hWnd, nId);
  if (hSpin != NULL) ::SendMessageA(hSpin, UDM_SETRANGE32, 1, TABLE_MAX_COUNT);
}

}  // namespace

IMPLEMENT_DYNCREATE(CTableDlg, CPropertyPageHelp)

CTableDlg::CTableDlg() : CPropertyPageHelp(IDD_TABLE_PAGE), m_nColumns(2), m_nRows(2), m_bAutoSize(0), m_bKeepSize(1) {}

// Copies values only. After direction 1 the table has new counts but still its old edges and
// cells, so ApplyTablePage must bring those into line.
void CTableDlg::Exchange(CTableObj* pTable, int nDirection) {
  if (pTable == NULL) return;
  if (nDirection == 0) {
    m_nColumns = pTable->m_nColumns;
    m_nRows = pTable->m_nRows;
    // The flags are reduced to 0 or 1 because they feed check boxes through DDX_Check, which
    // expects a check state.
    m_bAutoSize = pTable->m_bAutoSize != 0;
    m_bKeepSize = pTable->m_bKeepSize != 0;
  } else {
    pTable->m_nColumns = m_nColumns;
    pTable->m_nRows = m_nRows;
    pTable->m_bAutoSize = m_bAutoSize;
    pTable->m_bKeepSize = m_bKeepSize;
  }
}

BOOL CTableDlg::OnInitDialog() {
  CPropertyPageHelp::OnInitDialog();
  SetSpinRange(this, IDC_TABLE_COLUMNS_SPIN);
  SetSpinRange(this, IDC_TABLE_ROWS_SPIN);
  m_icons.SetStaticIcons(this, kTablePageIcons, 4, IDB_TABLE_ICONS, 4);
  return TRUE;
}

void CTableDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPageHelp::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_TABLE_COLUMNS, m_nColumns);
  // Each DDV call must directly follow the DDX call of its field, as a failed check returns the
  // focus to the control exchanged last. The failure also ends the exchange, so later fields are
  // not read.
  DDV_MinMaxInt(pDX, m_nColumns, 1, TABLE_MAX_COUNT);
  DDX_Text(pDX, IDC_TABLE_ROWS, m_nRows);
  DDV_MinMaxInt(pDX, m_nRows, 1, TABLE_MAX_COUNT);
  DDX_Check(pDX, IDC_TABLE_AUTOSIZE, m_bAutoSize);
  DDX_Check(pDX, IDC_TABLE_KEEPSIZE, m_bKeepSize);
}

// --- Sheets ---------------------------------------------------------------------------------

namespace {

// What the table page changed, applied after OK (the other pages have
// been applied by then).
void ApplyTablePage(CTableObj* pTable, CTableDlg& page, int nOldColumns, int nOldRows, int nOldPenWidth) {
  page.Exchange(pTable, 1);
  if (pTable->m_pDocument != NULL) {
    const BOOL bCounts = pTable->m_nColumns != nOldColumns || pTable->m_nRows != nOldRows;
    // If only AutoSize or KeepSize changed, Exchange has already stored them and the grid stays as
    // it is. The pen width counts because a new width calls for a new layout.
    if (!bCounts && pTable->m_logpen.lopnWidth.x == nOldPenWidth) return;
    RECT rcBefore = pTable->m_rect;
    // New columns and rows repeat the last old one.
    pTable->ScaleEdges(nOldColumns, nOldRows);
    // The edges must match the new counts before the cells are rebuilt from them, and the contents
    // are laid out last.
    pTable->LayoutEdges(2, nOldColumns, nOldRows);
    pTable->FitRectToGrid();
    pTable->RebuildCells();
    pTable->Relayout(FALSE);
    // The old rectangle goes back only after the layout steps, which could otherwise change it
    // again.
    if (pTable->m_bKeepSize) pTable->SetRect(rcBefore);
    return;
  }
  // A new table: at least an inch around an empty rectangle, its size the
  // new default, the grid spread evenly.
  RECT rc = pTable->m_rect;
  // One empty side is enough, and both sides then grow: a point at 3000, 3000 becomes 2280 .. 3720
  // each way, 1440 units or two inches square.
  if (rc.left == rc.right || rc.top == rc.bottom) {
    ::InflateRect(&rc, 720, 720);
    pTable->m_rect = rc;
  }
  pTable->GetAttributes((DWORD)-1, 0, NULL);
  pTable->LayoutEdges(0, 0, 0);
  pTable->FitRectToGrid();
  pTable->RebuildCells();
  pTable->Relayout(FALSE);
}

}  // namespace

BOOL EditTableSheet(CTableObj* pTable) {
  if (pTable == NULL) return FALSE;
  CTableDlg page;
  page.Exchange(pTable, 0);
  // Counts and pen width are noted before the sheet runs, because its pages may change the table
  // before ApplyTablePage compares them.
  const int nOldColumns = pTable->m_nColumns, nOldRows = pTable->m_nRows;
  const int nOldPenWidth = pTable->m_logpen.lopnWidth.x;
  CWxObjProperty sheet(IDS_TABLE_TYPENAME);
  sheet.AddPage(&page);
  if (sheet.EditObject(pTable, 1 | 2 | 4) != IDOK) return FALSE;
  ApplyTablePage(pTable, page, nOldColumns, nOldRows, nOldPenWidth);
  return TRUE;
}

BOOL EditCellFill(CTableObj* pTable, CWxView* pView) {
  if (pTable == NULL) return FALSE;
  CTableCell* pSelected = pTable->GetSelectedCell();
  // Stays set while the sheet is open; there is no return between here and the line that clears
  // it, and a new early exit would have to clear it too.
  pTable->m_bFillEdit = 1;
  CWxObjProperty sheet(IDS_TABLE_TYPENAME);
  CDrawDlg& page = sheet.m_drawPage;
  // The qualified call runs the base class version, not an override in the table; the brush it
  // supplies is replaced below if a cell is selected.
  pTable->CWxObj::ExchangeDrawPage(&page, FALSE);
  // The page shows the selected cell's fill and offers nothing else.
  if (pSelected != NULL) {
    page.m_logbrush.lbStyle = (UINT)pSelected->m_fill.nStyle;
    page.m_logbrush.lbColor = (COLORREF)pSelected->m_fill.crColor;
    // The pattern is widened with its sign, so a negative value such as -1 comes back unchanged
    // when it is narrowed to INT32 below.
    page.m_logbrush.lbHatch = (ULONG_PTR)(LONG_PTR)pSelected->m_fill.nPattern;
  }
  page.m_bCanPen = page.m_bCanRop = page.m_bCanArrows = 0;
  page.m_bCanDraw = 0;
  sheet.AddPage(&page);
  BOOL bOk = sheet.DoModal() == IDOK;
  // The sheet shows one cell's fill but writes to the whole range. Without this test, OK on an
  // untouched page would give cells with different fills the same one.
  if (bOk && page.m_bChanged) {
    RECT range = pTable->GetSelectionRange();
    for (POSITION pos = pTable->GetFirstCellPosition(); pos != NULL;) {
      CTableCell* pCell = pTable->GetNextCell(pos);
      if (pCell->m_nColumn < range.left || pCell->m_nColumn >= range.right || pCell->m_nRow < range.top ||
          pCell->m_nRow >= range.bottom)
        continue;
      pCell->m_fill.nStyle = (INT32)page.m_logbrush.lbStyle;
      pCell->m_fill.crColor = (INT32)page.m_logbrush.lbColor;
      pCell->m_fill.nPattern = (INT32)page.m_logbrush.lbHatch;
    }
  }
  if (bOk) pTable->Invalidate(pView != NULL && pView->GetSafeHwnd() != NULL ? pView : NULL);
  pTable->m_bFillEdit = 0;
  return bOk;
}
