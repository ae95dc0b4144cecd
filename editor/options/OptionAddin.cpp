/*
 * Edits the add-in and label list settings and puts the list's row height and column fitting into
 * effect while the program runs. DoDataExchange works on the sheet's copy of the settings. Apply
 * then carries the values to the live settings and the grid settings, and finally has the active
 * database view lay itself out again.
 */
#include "editor/options/OptionAddin.h"

#include "editor/dbviews/DBView.h"
#include "platform/wxres42/resource.h"

namespace {
const int kListHeightMin = 1;
const int kListHeightMax = 20;
}  // namespace

IMPLEMENT_DYNCREATE(COptionAddin, COptionPage)

COptionAddin::COptionAddin() : COptionPage(IDD_OPTION_ADDIN) {}

BOOL COptionAddin::OnInitDialog() {
  COptionPage::OnInitDialog();
  CWnd* pSpin = GetDlgItem(IDC_OPT_LIST_HEIGHT_SPIN);
  // The same limits are checked in DoDataExchange, because a number typed into the box bypasses
  // the spin control's range.
  if (pSpin != NULL) pSpin->SendMessage(UDM_SETRANGE32, kListHeightMin, kListHeightMax);
  return TRUE;
}

void COptionAddin::DoDataExchange(CDataExchange* pDX) {
  COptionPage::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_OPT_ADDIN_REGIST, m_pSettings->AddinRegist);
  DDX_Check(pDX, IDC_OPT_LIST_AUTOWIDTH, m_pSettings->LabelListAutoWidth);
  DDX_Text(pDX, IDC_OPT_LIST_HEIGHT, m_pSettings->LabelListHeight);
  DDV_MinMaxInt(pDX, m_pSettings->LabelListHeight, kListHeightMin, kListHeightMax);
}

void COptionAddin::Apply() {
  // The label list takes these at once, not only when the sheet's copy is
  // written back.
  CAppSettings* pLive = GetAppSettings();
  if (pLive != NULL) {
    pLive->LabelListAutoWidth = m_pSettings->LabelListAutoWidth;
    pLive->LabelListHeight = m_pSettings->LabelListHeight;
    pLive->AddinRegistCode = m_pSettings->AddinRegistCode;
  }
  // The grid settings are changed even when no view is open, and before the view is told to redo
  // its rows. Column widths are restored only when fitting is on.
  DBGRID_SETTINGS& grid = GetDBGridSettings();
  grid.nLinesPerRow = m_pSettings->LabelListHeight;
  grid.bFitColumnWidths = m_pSettings->LabelListAutoWidth != 0;
  CDBView* pView = GetActiveDBView();
  if (pView != NULL) {
    pView->ApplyRowHeights(FALSE);
    if (grid.bFitColumnWidths) pView->RestoreColumnWidths();
  }
}
