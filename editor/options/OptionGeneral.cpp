/*
 * Edits the general start-up, unit and recent-file options, and in a second dialog the choice of
 * when labels are recorded. Most values go straight into the sheet's settings through
 * DoDataExchange, but the measuring unit and the layout style path are kept in members until Apply
 * stores them. The start action governs the path: ApplyStartActionRule runs at start and on each
 * change of the row, and drops the path unless the row that uses a layout style is selected.
 * CRegisterOptionsDlg works on a copy of the bit mask, which OnRegisterOptions takes back only
 * after OK.
 */
#include "editor/options/OptionGeneral.h"

#include "editor/controls/LayoutStyleDlg.h"
#include "editor/options/FormatOrder.h"
#include "editor/ui/LengthUnit.h"
#include "editor/ui/NoticeDlg.h"
#include "editor/ui/PathUtil.h"
#include "platform/wxres42/resource.h"

namespace {

const int kStartActionRows = 6;
const int kStartActionTemplate = 2;  // the row that uses a layout style
const int kMaxRecentFiles = 16;

}  // namespace

IMPLEMENT_DYNCREATE(COptionGeneral, COptionPage)

BEGIN_MESSAGE_MAP(COptionGeneral, COptionPage)
ON_CBN_SELCHANGE(IDC_OPT_STARTACTION, OnStartActionChange)
ON_BN_CLICKED(IDC_OPT_TEMPLATE_BROWSE, OnBrowseTemplate)
ON_BN_CLICKED(IDC_OPT_REGISTER, OnRegisterOptions)
END_MESSAGE_MAP()

COptionGeneral::COptionGeneral() : COptionPage(IDD_OPTION_GENERAL), m_nUnit(GetMeasureUnit(TRUE)) {}

void COptionGeneral::SetData(CAppSettings* pSettings, CWxDoc* pDoc) {
  COptionPage::SetData(pSettings, pDoc);
  m_strTemplatePath = GetTemplatePath();
}

BOOL COptionGeneral::OnInitDialog() {
  // The lists need their rows before the base call, since its data exchange selects the unit and
  // size rows.
  FillComboFromStrings((CComboBox*)GetDlgItem(IDC_OPT_NEWSIZE), IDC_OPT_NEWSIZE, '|');
  FillComboFromStrings((CComboBox*)GetDlgItem(IDC_OPT_UNIT), IDC_OPT_UNIT, '|');
  FillComboFromStrings((CComboBox*)GetDlgItem(IDC_OPT_STARTACTION), IDC_OPT_STARTACTION, '|');
  m_spinMRU.SubclassDlgItem(IDC_OPT_MAXMRU_SPIN, this);
  m_comboStart.SubclassDlgItem(IDC_OPT_STARTACTION, this);
  COptionPage::OnInitDialog();
  // The range is set before the position, so the position is judged against 0 to 16 and not the
  // control's default range.
  m_spinMRU.SetRange32(0, kMaxRecentFiles);
  m_spinMRU.SetBase(10);
  m_spinMRU.SetPos(m_pSettings->MaxMRU);
  int nRows = m_comboStart.GetCount();
  for (int i = 0; i < nRows && i < kStartActionRows; i++) {
    // Each row carries its own number as item data, which is what DoDataExchange stores as the
    // start action.
    m_comboStart.SetItemData(i, (DWORD_PTR)i);
    if (i == m_pSettings->StartAction) m_comboStart.SetCurSel(i);
  }
  // Needs the selection made in the loop above. It may empty the path, so the title is filled in
  // only afterwards.
  ApplyStartActionRule();
  SetDlgItemText(IDC_OPT_TEMPLATE_TITLE, m_strTemplatePath.IsEmpty() ? CString() : GetFileTitlePart(m_strTemplatePath));
  return TRUE;
}

void COptionGeneral::DoDataExchange(CDataExchange* pDX) {
  COptionPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_OPT_MAXMRU, m_pSettings->MaxMRU);
  // MFC wants the range check directly after the exchange of the same control, so that a failure
  // returns the focus to the right box.
  DDV_MinMaxInt(pDX, m_pSettings->MaxMRU, 0, kMaxRecentFiles);
  DDX_OptionRow(pDX, IDC_OPT_UNIT, m_nUnit);
  DDX_OptionRow(pDX, IDC_OPT_NEWSIZE, m_pSettings->NewSize);
  DDX_Check(pDX, IDC_OPT_EXTRAPROPERTY, m_pSettings->ExtraProperty);
  // The tool-tip flag lives outside the record: it changes as soon as the
  // page's data is saved.
  int bToolTips = g_bShowDetailedToolTip ? 1 : 0;
  DDX_Check(pDX, IDC_OPT_TOOLTIPS, bToolTips);
  if (pDX->m_bSaveAndValidate) {
    g_bShowDetailedToolTip = bToolTips;
    // Without a window or a selected row, the stored start action is kept.
    int nRow = m_comboStart.GetSafeHwnd() != NULL ? m_comboStart.GetCurSel() : CB_ERR;
    if (nRow != CB_ERR) m_pSettings->StartAction = (INT32)m_comboStart.GetItemData(nRow);
  }
}

void COptionGeneral::ApplyStartActionRule() {
  BOOL bTemplate = m_comboStart.GetCurSel() == kStartActionTemplate;
  static const UINT kTemplateControls[] = {IDC_OPT_TEMPLATE_LABEL, IDC_OPT_TEMPLATE_TITLE, IDC_OPT_TEMPLATE_BROWSE};
  for (UINT nId : kTemplateControls) {
    CWnd* pCtrl = GetDlgItem(nId);
    if (pCtrl != NULL) pCtrl->EnableWindow(bTemplate);
  }
  // Choosing another row forgets the path at once; going back to the layout style row doesn't
  // bring it back. Apply then writes an empty path to the profile.
  if (!bTemplate) {
    m_strTemplatePath.Empty();
    SetDlgItemText(IDC_OPT_TEMPLATE_TITLE, "");
  }
}

void COptionGeneral::OnStartActionChange() { ApplyStartActionRule(); }

void COptionGeneral::OnBrowseTemplate() {
  CLayoutStyleDlg dlg(this);
  dlg.m_strChosenFile = m_strTemplatePath;
  // Cancelling leaves the earlier path and title in place.
  if (dlg.DoModal() != IDOK) return;
  m_strTemplatePath = dlg.m_strChosenFile;
  SetDlgItemText(IDC_OPT_TEMPLATE_TITLE, GetFileTitlePart(m_strTemplatePath));
}

void COptionGeneral::OnRegisterOptions() {
  CRegisterOptionsDlg dlg(this);
  dlg.m_nMask = m_pSettings->RegCntmgr;
  if (dlg.DoModal() != IDOK) return;
  m_pSettings->RegCntmgr = dlg.m_nMask;
  // The user has now said when labels are recorded: the question need not
  // come again.
  SetNoMsgFlag(IDS_DOC_REGISTER_LIBRARY);
}

void COptionGeneral::Apply() {
  // Neither value is part of the settings record, so both have to be stored here.
  SetOptionMeasureUnit(m_nUnit);
  CWinApp* pApp = AfxGetApp();
  if (pApp != NULL) pApp->WriteProfileString("Layout Settings", "TemplatePath", m_strTemplatePath);
}

// ---------------------------------------------------------------------------
// CRegisterOptionsDlg

namespace {
// The position in this table is the bit number. OnOK finds the bit by subtracting the first id, so
// the three ids must be consecutive and in this order.
const UINT kRegisterRows[] = {IDS_REGOPT_PRINTED, IDS_REGOPT_SAVED, IDS_REGOPT_CLOSED};
const int kRegisterRowCount = 3;
const int kRegisterDefault = 3;  // after printing and when saved
}  // namespace

BEGIN_MESSAGE_MAP(CRegisterOptionsDlg, CDialogHelp)
ON_BN_CLICKED(IDC_REGOPT_DEFAULT, OnDefault)
END_MESSAGE_MAP()

CRegisterOptionsDlg::CRegisterOptionsDlg(CWnd* pParent)
    : CDialogHelp(IDD_REGISTER_OPTIONS, pParent), m_nMask(kRegisterDefault) {}

BOOL CRegisterOptionsDlg::OnInitDialog() {
  CDialogHelp::OnInitDialog();
  // The list must be attached before FillList can add rows to it.
  m_list.SubclassDlgItem(IDC_REGOPT_LIST, this);
  FillList();
  return TRUE;
}

void CRegisterOptionsDlg::FillList() {
  m_list.ResetContent();
  for (int i = 0; i < kRegisterRowCount; i++) {
    CString strText;
    // A row whose text can't be loaded is left out, and later rows move up. That is why OnOK goes
    // by item data and not by row number.
    if (!strText.LoadString(kRegisterRows[i])) continue;
    m_list.AddRow(strText, kRegisterRows[i], (m_nMask >> i) & 1);
  }
  m_list.SetCurSel(0);
}

void CRegisterOptionsDlg::OnDefault() {
  m_nMask = kRegisterDefault;
  // Rebuilding the list from the mask discards any ticks changed since the dialog opened.
  FillList();
}

void CRegisterOptionsDlg::OnOK() {
  // The rows stand for bits 0-2; bits the dialog does not show (the
  // automation import's) are kept.
  int nMask = m_nMask & ~((1 << kRegisterRowCount) - 1);
  // Starting from 0x0B, clearing the three low bits leaves 0x08; ticks on the first and third rows
  // add 1 and 4, giving 0x0D.
  for (int nRow = 0; nRow < m_list.GetCount(); nRow++) {
    int nBit = (int)(m_list.GetItemData(nRow) - kRegisterRows[0]);
    if (nBit >= 0 && nBit < kRegisterRowCount && m_list.GetCheck(nRow) == 1) nMask |= 1 << nBit;
  }
  // Stored before the base call closes the dialog, because the caller reads m_nMask once DoModal
  // returns.
  m_nMask = nMask;
  CDialogHelp::OnOK();
}
