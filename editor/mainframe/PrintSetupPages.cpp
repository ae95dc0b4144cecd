#include "editor/mainframe/PrintSetupPages.h"

#include "editor/document/LayoutSheet.h"
#include "editor/ui/LengthUnit.h"
#include "platform/wxres42/resource.h"

CPrintSetupSheet::CPrintSetupSheet(UINT nIDTemplate) : CPropertyPageHelp(nIDTemplate), m_pSheet(NULL) {}

BOOL CPrintSetupSheet::OnInitDialog() {
  CPropertyPageHelp::OnInitDialog();
  UpdateControls();
  return TRUE;
}

BOOL CPrintSetupSheet::OnSetActive() {
  UpdateControls();
  return CPropertyPageHelp::OnSetActive();
}

void CPrintSetupSheet::UpdateControls() {
  if (m_hWnd == NULL || m_pSheet == NULL) return;
  CLengthUnit unit;
  SetDlgItemText(IDC_SETUP_WIDTH, unit.FormatLengthText(m_pSheet->m_nWidth, TRUE));
  SetDlgItemText(IDC_SETUP_LENGTH, unit.FormatLengthText(m_pSheet->m_nLength, TRUE));
}

CPrintSetupLabel::CPrintSetupLabel() : CPrintSetupSheet(IDD_SETUP_LABEL) {}

CPrintSetupStamp::CPrintSetupStamp() : CPrintSetupSheet(IDD_SETUP_STAMP) {}

CPrintSetupDriver::CPrintSetupDriver()
    : CPropertyPageHelp(IDD_SETUP_DRIVER),
      m_pSheet(NULL),
      m_pDoc(NULL),
      m_pLabelPage(NULL),
      m_pStampPage(NULL),
      m_pPaperPage(NULL) {}

void CPrintSetupDriver::SetPaperPages(CLayoutSheet* pSheet, CPrintSetupLabel* pLabel, CPrintSetupStamp* pStamp) {
  m_pSheet = pSheet;
  m_pLabelPage = pLabel;
  m_pStampPage = pStamp;
  m_pPaperPage = pSheet != NULL && pSheet->IsTapeKind() ? (CPrintSetupSheet*)pLabel : (CPrintSetupSheet*)pStamp;
  if (pLabel != NULL) pLabel->m_pSheet = pSheet;
  if (pStamp != NULL) pStamp->m_pSheet = pSheet;
}

BOOL CPrintSetupDriver::OnInitDialog() {
  CPropertyPageHelp::OnInitDialog();
  char szName[260] = "";
  if (m_pSheet != NULL) m_pSheet->GetPrinterName(szName, sizeof(szName));
  SetDlgItemText(IDC_SETUP_PRINTER, szName);
  return TRUE;
}

INT_PTR CEditorPageSetupRunner::RunPageSetup(CWxDoc* pDoc, CLayoutSheet* pSheet, int nStartPage, int* pnPage) {
  CPrintSetupDriver driver;
  CPrintSetupLabel label;
  CPrintSetupStamp stamp;
  driver.m_pDoc = pDoc;
  driver.SetPaperPages(pSheet, &label, &stamp);
  CWxPropertySheet sheet(IDS_PAGE_SETUP_CAPTION, AfxGetMainWnd(), nStartPage >= 0 && nStartPage < 2 ? nStartPage : 0);
  sheet.AddPage(&driver);
  sheet.AddPage(driver.m_pPaperPage);
  INT_PTR nResult = sheet.DoModal();
  if (pnPage != NULL) *pnPage = sheet.m_nLastActivePage;
  return nResult;
}
