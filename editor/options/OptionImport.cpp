/*
 * Lets the user set where and how foreign content is brought into a label. Its values live in
 * three places: combo rows in the shared settings copy, the own-font flag and minimum size in the
 * font panel, and the order of formats in an array of the page. SetData takes the panel's values
 * before any window exists, OnInitDialog fills the controls, and the handlers keep the size field
 * current. Apply then returns the size, the flag and the order.
 */
#include "editor/options/OptionImport.h"

#include "editor/options/FormatOrderDlg.h"
#include "editor/text/FontPanel.h"
#include "platform/wxres42/resource.h"

namespace {
const int kMinSizeMin = 5;
const int kMinSizeMax = 360;
// Rows 2 and 3 of the insert-position string are not offered here.
const int kInsertPosRows = 2;
}  // namespace

IMPLEMENT_DYNCREATE(COptionImport, COptionPage)

BEGIN_MESSAGE_MAP(COptionImport, COptionPage)
ON_BN_CLICKED(IDC_OPT_OWN_IMPORT_FONT, OnOwnFont)
ON_BN_CLICKED(IDC_OPT_IMPORT_FONT, OnImportFont)
ON_BN_CLICKED(IDC_OPT_FORMAT_ORDER, OnFormatOrder)
ON_EN_KILLFOCUS(IDC_OPT_MINSIZE, OnMinSizeKillFocus)
ON_NOTIFY(UDN_DELTAPOS, IDC_OPT_MINSIZE_SPIN, OnMinSizeSpin)
END_MESSAGE_MAP()

COptionImport::COptionImport() : COptionPage(IDD_OPTION_IMPORT), m_unit(2, 720), m_bOwnFont(0), m_pFontPanel(NULL) {
  m_minSize.nEditId = IDC_OPT_MINSIZE;
  m_minSize.nSpinId = IDC_OPT_MINSIZE_SPIN;
  m_minSize.nMin = kMinSizeMin;
  m_minSize.nMax = kMinSizeMax;
  m_minSize.nValue = 50;
  LoadFormatOrder(m_order, TRUE);
}

void COptionImport::SetData(CAppSettings* pSettings, CWxDoc* pDoc) {
  COptionPage::SetData(pSettings, pDoc);
  m_pFontPanel = GetFontPanel();
  if (m_pFontPanel != NULL) {
    m_minSize.nValue = m_pFontPanel->m_nMinimumPoint;
    m_bOwnFont = !m_pFontPanel->m_nAutoMode;
  }
}

BOOL COptionImport::OnInitDialog() {
  // The combos need their rows before the base class runs its first data exchange, which selects
  // rows by index.
  FillComboFromStrings((CComboBox*)GetDlgItem(IDC_OPT_INSERTPOS), IDC_OPT_INSERTPOS, '|');
  FillComboFromStrings((CComboBox*)GetDlgItem(IDC_OPT_IMAGESIZE), IDC_OPT_IMAGESIZE, '|');
  FillComboFromStrings((CComboBox*)GetDlgItem(IDC_OPT_UNSUPPORTED), IDC_OPT_UNSUPPORTED, '|');
  CComboBox* pInsert = (CComboBox*)GetDlgItem(IDC_OPT_INSERTPOS);
  // Rows go from the end, so the remaining ones keep their indexes. A stored 2 or 3 then selects
  // nothing and DDX_OptionRow leaves it as it was.
  if (pInsert != NULL)
    while (pInsert->GetCount() > kInsertPosRows) pInsert->DeleteString(pInsert->GetCount() - 1);
  COptionPage::OnInitDialog();
  m_unit.Set(2, 720);
  // The panel's value may lie outside the field's range: 3 becomes 5 and 400 becomes 360.
  int n = m_minSize.nValue;
  m_minSize.nValue = n < kMinSizeMin ? kMinSizeMin : (n > kMinSizeMax ? kMinSizeMax : n);
  m_minSize.Init(this, m_unit);
  // Reads the check box, so it has to follow the exchange that sets it.
  OnOwnFont();
  LoadFormatOrder(m_order, FALSE);
  return TRUE;
}

void COptionImport::DoDataExchange(CDataExchange* pDX) {
  COptionPage::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_OPT_OWN_IMPORT_FONT, m_bOwnFont);
  DDX_OptionRow(pDX, IDC_OPT_INSERTPOS, m_pSettings->InsertPos);
  DDX_OptionRow(pDX, IDC_OPT_UNSUPPORTED, m_pSettings->UnsupportedImage);
  DDX_OptionRow(pDX, IDC_OPT_IMAGESIZE, m_pSettings->ImageSize);
  // Enter can close the sheet while the edit still has the focus, so its text is read here too.
  if (pDX->m_bSaveAndValidate) m_minSize.ReadText(this, m_unit);
}

void COptionImport::OnOwnFont() {
  CWnd* pFont = GetDlgItem(IDC_OPT_IMPORT_FONT);
  if (pFont != NULL) pFont->EnableWindow(IsDlgButtonChecked(IDC_OPT_OWN_IMPORT_FONT) == BST_CHECKED);
}

void COptionImport::OnImportFont() {
  if (m_pFontPanel != NULL) m_pFontPanel->EditImportFont();
}

void COptionImport::OnFormatOrder() {
  CFormatOrderDlg dlg(this);
  dlg.SetOrder(m_order);
  dlg.DoModal();
}

void COptionImport::OnMinSizeKillFocus() { m_minSize.ReadText(this, m_unit); }

void COptionImport::OnMinSizeSpin(NMHDR* pNMHDR, LRESULT* pResult) {
  m_minSize.OnSpin(this, m_unit, pNMHDR);
  *pResult = 0;
}

void COptionImport::Apply() {
  SaveFormatOrder(m_order);
  if (m_pFontPanel != NULL) {
    m_pFontPanel->m_nAutoMode = !m_bOwnFont;
    m_pFontPanel->m_nMinimumPoint = m_minSize.nValue;
  }
}
