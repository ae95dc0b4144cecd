/*
 * Shows the current sheet's printer on the print pages for labels and stamps and starts printing,
 * directly or through the print dialog. Refresh copies the printer and its option flags into the
 * page, ApplyOptions writes the page's choices back, and both ways of printing end in the
 * replaceable loop g_pfnPrintLoop. The derived pages apply the options and fill m_settings before
 * PrintWithDialog; PrintDirect builds its own settings and checks the number of labels first.
 * OnSheetChange refreshes the page when the sheet no longer matches it.
 */
#include "editor/panels/NaviPrint.h"

#include "editor/database/DBMerge.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/printing/PrintDlg.h"
#include "editor/printing/PrinterList.h"
#include "editor/view/WxView.h"
#include "platform/framework/include/afxprint.h"
#include "platform/wxres42/resource.h"

namespace {

void DefaultPrintLoop(CView* pView, CPrintInfo* pInfo) {
  CWxView* pWxView = DYNAMIC_DOWNCAST(CWxView, pView);
  if (pWxView != NULL) pWxView->PrintLoop(pInfo);
}

PFN_NAVI_PRINT_LOOP g_pfnPrintLoop = DefaultPrintLoop;

CLayoutSheet* PrintCurrentSheet() {
  CWxDoc* pDoc = GetNaviDocument();
  return pDoc != NULL ? pDoc->GetCurrentSheet() : NULL;
}

// 0 stands for no printer or no limit; the spin range and the entry check then take 1, the direct
// print check 5000.
int CopiesLimitOf(CPrinterInfo* pPrinter) { return pPrinter != NULL ? (int)pPrinter->m_model.wCopiesLimit : 0; }

}  // namespace

// Null puts the default loop back, so the stored pointer can be called without a test.
PFN_NAVI_PRINT_LOOP SetNaviPrintLoop(PFN_NAVI_PRINT_LOOP pfn) {
  PFN_NAVI_PRINT_LOOP pOld = g_pfnPrintLoop;
  g_pfnPrintLoop = pfn != NULL ? pfn : DefaultPrintLoop;
  return pOld;
}

// Returns the limit that was exceeded, not the surplus, and 0 when the job fits. With no limit
// given 5000 applies: 600 records by 10 copies give 5000, 500 by 10 give 0. The product is taken
// in 64 bits because 100000 by 50000 overflows an int.
int NaviDirectPrintExcess(int nCopiesLimit, int nRecords, int nCopies) {
  const LONGLONG nLimit = nCopiesLimit > 0 ? nCopiesLimit : 5000;
  return nLimit < (LONGLONG)nRecords * nCopies ? (int)nLimit : 0;
}

POINT GetSheetResolution() {
  POINT pt = {0, 0};
  CLayoutSheet* pSheet = PrintCurrentSheet();
  if (pSheet != NULL) pSheet->GetDeviceResolution(&pt);
  return pt;
}

void SetCopiesSpinRange(CSpinButtonCtrl* pSpin, CPrinterInfo* pPrinter) {
  if (pSpin == NULL || pSpin->m_hWnd == NULL) return;
  int nLimit = CopiesLimitOf(pPrinter);
  pSpin->SendMessage(UDM_SETRANGE32, 1, nLimit > 0 ? nLimit : 1);
  pSpin->SendMessage(UDM_SETBASE, 10, 0);
}

// ---------------------------------------------------------------------------
// CNaviPrint

IMPLEMENT_DYNAMIC(CNaviPrint, CNaviDlg)

BEGIN_MESSAGE_MAP(CNaviPrint, CNaviDlg)
ON_BN_CLICKED(IDC_NAVI_PRINT_DIALOG, OnPrintDialog)
ON_BN_CLICKED(IDC_NAVI_PRINT_SETUP, OnPrintSetup)
ON_UPDATE_COMMAND_UI(IDC_NAVI_PRINT_DIALOG, OnUpdatePrintDialog)
ON_UPDATE_COMMAND_UI(IDC_PRINT_QUALITY, OnUpdateQuality)
ON_MESSAGE(WM_WX_SHEETCHANGE, OnSheetChange)
END_MESSAGE_MAP()

CNaviPrint::CNaviPrint() : m_dwOptions(0), m_pPrinter(NULL) { memset(&m_settings, 0, sizeof(m_settings)); }

// The two kept controls have update handlers of their own that decide their state.
void CNaviPrint::EnableAllControls(BOOL bEnable) {
  static const UINT kKeep[] = {IDC_NAVI_PRINT_DIALOG, IDC_PRINT_QUALITY};
  EnableChildren(bEnable, kKeep, 2);
}

BOOL CNaviPrint::OnInitDialog() {
  CNaviDlg::OnInitDialog();
  // Refresh is virtual, so the derived page's version runs here; a derived OnInitDialog has to
  // attach the controls it fills before calling this one.
  if (GetDocument() != NULL) Refresh();
  return TRUE;
}

void CNaviPrint::MakeHoverButtons(const UINT* pIds, const int* pValues, int nCount) {
  LoadButtonImageList(IDB_NAVI_PRINT, 4, m_hoverImages);
  // At most three buttons are made, and each gets just the low byte of its value: 259 becomes 3.
  for (int i = 0; i < nCount && i < 3; i++) {
    if (GetDlgItem(pIds[i]) == NULL) continue;
    HOVER_BUTTON_INFO info = {(int)pIds[i], (signed char)(pValues[i] & 0xFF), 0, 0, HOVER_CAPTION_NONE};
    m_hoverButtons[i].SubclassItem(&m_hoverImages, info, this);
  }
}

void CNaviPrint::Refresh() {
  CLayoutSheet* pSheet = PrintCurrentSheet();
  if (pSheet == NULL) return;
  char szName[260] = "";
  pSheet->GetPrinterName(szName, sizeof(szName));
  SetDlgItemText(IDC_PRINT_PRINTER, szName);
  m_pPrinter = pSheet->GetPrinter();
  m_dwOptions = m_pPrinter != NULL ? m_pPrinter->GetOptionFlags() : 0;
}

void CNaviPrint::RunPrintLoop(CPrintInfo* pInfo) {
  CView* pView = GetView();
  if (pView != NULL) g_pfnPrintLoop(pView, pInfo);
}

// The caller fills m_settings first. It travels in m_lpUserData, so a number of copies changed by
// the dialog can be read back afterwards. The result is 1 after printing, 0 without a sheet or
// view, else the dialog's own.
INT_PTR CNaviPrint::PrintWithDialog() {
  CLayoutSheet* pSheet = PrintCurrentSheet();
  CWxView* pView = DYNAMIC_DOWNCAST(CWxView, GetView());
  if (pSheet == NULL || pView == NULL) return 0;
  pSheet->GetPrintArea(0x8000021Eu);
  m_settings.pMerge = NULL;
  CPrintInfo info;
  info.m_lpUserData = &m_settings;
  info.m_bDirect = TRUE;
  INT_PTR nResult = pView->RunPrintDialog(&info);
  if (nResult == IDOK) {
    RunPrintLoop(&info);
    return 1;
  }
  return nResult;
}

BOOL CNaviPrint::PrintDirect(int nCopies) {
  ApplyOptions();
  CWxDoc* pDoc = GetDocument();
  PRINT_SETTINGS settings;
  InitPrintSettings(&settings, pDoc);
  settings.nCopies = (DWORD)nCopies;
  settings.pMerge = NULL;
  settings.nPartFrom = 0;
  settings.nPartTo = 0;
  CLayoutPage* pPage = pDoc != NULL ? pDoc->GetCurrentPage() : NULL;
  // Recalculate comes first so that the cut count belongs to the present page; without a page the
  // part range stays 0 to 0.
  if (pPage != NULL) {
    pPage->m_cutlines.Recalculate();
    settings.nPartTo = pPage->m_cutlines.GetCutCount(TRUE);
  }
  // Records multiply the job only when the label has bound objects and the link has records; a
  // range count of 0 leaves 1. With 2000 records and 3 copies the check below sees 6000 labels.
  int nRecords = 1;
  if (pDoc != NULL) {
    DOC_STATISTICS stats;
    pDoc->GetStatistics(&stats, FALSE);
    CDBMerge* pLink = pDoc->GetDatabaseLink();
    if (stats.nBoundCount > 0 && pLink != NULL && pLink->HasRecords()) {
      MERGE_RANGE range = {0, 0, 0};
      int n = pLink->GetRangeCount(&range);
      if (n != 0) nRecords = n;
    }
  }
  CLayoutSheet* pSheet = PrintCurrentSheet();
  int nLimit = NaviDirectPrintExcess(CopiesLimitOf(pSheet != NULL ? pSheet->GetPrinter() : NULL), nRecords, nCopies);
  if (nLimit != 0) {
    CString fmt, text;
    fmt.LoadString(IDP_TOO_MANY_LABELS);
    text.Format(fmt, nLimit);
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    return FALSE;
  }
  if (GetView() == NULL) return FALSE;
  CPrintInfo info;
  // The settings live on the stack, so info must not be used after this method returns.
  info.m_lpUserData = &settings;
  info.m_bDirect = TRUE;
  RunPrintLoop(&info);
  return TRUE;
}

// The label and stamp pages map the same button to their own handlers, and MFC searches the
// derived map first.
void CNaviPrint::OnPrintDialog() { PrintWithDialog(); }

void CNaviPrint::OnPrintSetup() {
  CWnd* pMain = AfxGetMainWnd();
  if (pMain != NULL) pMain->PostMessage(WM_COMMAND, 57606, (LPARAM)GetDlgCtrlID());
}

void CNaviPrint::OnUpdatePrintDialog(CCmdUI* pCmdUI) {
  CLayoutSheet* pSheet = PrintCurrentSheet();
  pCmdUI->Enable(pSheet != NULL && !(pSheet->GetMediaFlags() & 0x8000));
}

void CNaviPrint::OnUpdateQuality(CCmdUI* pCmdUI) {
  CWnd* pCombo = GetDlgItem(IDC_PRINT_QUALITY);
  // A single entry leaves nothing to choose.
  pCmdUI->Enable(pCombo != NULL && GetDocument() != NULL && pCombo->SendMessage(CB_GETCOUNT) > 1);
}

LRESULT CNaviPrint::OnSheetChange(WPARAM wParam, LPARAM lParam) {
  int nCode = (int)wParam;
  if (nCode != -1 && nCode != -2) return 0;
  const CLayoutSheet* pSheet = (const CLayoutSheet*)lParam;
  // A refresh refills the controls, so it is left out while printer, option flags and quality
  // still match what the page shows. A null sheet leads to a refresh.
  if (pSheet != NULL && pSheet->GetPrinter() == m_pPrinter && !IsQualityStale()) {
    if (m_pPrinter == NULL || m_pPrinter->GetOptionFlags() == m_dwOptions) return 0;
  }
  Refresh();
  return 0;
}

// ---------------------------------------------------------------------------
// CNaviPrintLabel

IMPLEMENT_DYNCREATE(CNaviPrintLabel, CNaviPrint)

BEGIN_MESSAGE_MAP(CNaviPrintLabel, CNaviPrint)
ON_BN_CLICKED(IDC_NAVI_PRINT_NOW, OnPrintNow)
ON_BN_CLICKED(IDC_NAVI_PRINT_DIALOG, OnPrintDialogLabel)
ON_CBN_SELCHANGE(IDC_PRINT_QUALITY, OnQualityChanged)
ON_CBN_CLOSEUP(IDC_PRINT_QUALITY, OnComboCloseUp)
END_MESSAGE_MAP()

CNaviPrintLabel::CNaviPrintLabel() : m_nCopies(1) {}

BOOL CNaviPrintLabel::OnInitDialog() {
  static const UINT kIds[] = {IDC_NAVI_PRINT_NOW, IDC_NAVI_PRINT_SETUP, IDC_NAVI_PRINT_DIALOG};
  static const int kValues[] = {256, 259, 258};
  MakeHoverButtons(kIds, kValues, 3);
  if (GetDlgItem(IDC_PRINT_COPIES_SPIN) != NULL) m_spinCopies.SubclassDlgItem(IDC_PRINT_COPIES_SPIN, this);
  if (GetDlgItem(IDC_PRINT_QUALITY) != NULL) m_quality.SubclassDlgItem(IDC_PRINT_QUALITY, this);
  SetDlgItemInt(IDC_PRINT_COPIES, m_nCopies, FALSE);
  return CNaviPrint::OnInitDialog();
}

void CNaviPrintLabel::DoDataExchange(CDataExchange* pDX) {
  CNaviPrint::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_PRINT_COPIES, m_nCopies);
  int nLimit = CopiesLimitOf(m_pPrinter);
  // A value out of range makes UpdateData fail, which stops the print handlers: with a limit of
  // 99, 120 copies are refused. A limit of 0 allows just 1, and without a printer there is no
  // check.
  if (m_pPrinter != NULL) DDV_MinMaxUInt(pDX, m_nCopies, 1, nLimit > 0 ? (UINT)nLimit : 1);
}

void CNaviPrintLabel::Refresh() {
  // The base comes first because it sets m_pPrinter and m_dwOptions, which the rest uses.
  CNaviPrint::Refresh();
  if (m_quality.m_hWnd != NULL) FillQualityCombo(m_quality, m_pPrinter, m_dwOptions, GetSheetResolution());
  SetCopiesSpinRange(&m_spinCopies, m_pPrinter);
  BOOL bCopies = CopiesLimitOf(m_pPrinter) > 1;
  static const UINT kCopies[] = {IDC_PRINT_COPIES_SPIN, IDC_PRINT_COPIES, IDC_NAVI_COPIES_LABEL};
  for (UINT id : kCopies) {
    CWnd* p = GetDlgItem(id);
    if (p != NULL) p->EnableWindow(bCopies);
  }
  // With the box disabled the user could not correct an old count such as 20, which the range
  // check would refuse, so member and text both go to 1.
  if (!bCopies) {
    m_nCopies = 1;
    SetDlgItemText(IDC_PRINT_COPIES, "1");
  }
}

void CNaviPrintLabel::ApplyOptions() {
  if (m_pPrinter == NULL || m_quality.m_hWnd == NULL) return;
  // Read again so that flags changed elsewhere since the last Refresh are not overwritten with old
  // ones.
  m_dwOptions = m_pPrinter->GetOptionFlags();
  POINT ptNew;
  if (ReadQualityCombo(m_quality, m_pPrinter, &m_dwOptions, &ptNew)) {
    CLayoutSheet* pSheet = PrintCurrentSheet();
    POINT ptOld = {0, 0};
    if (pSheet != NULL) pSheet->GetDeviceResolution(&ptOld);
    if (pSheet != NULL && (ptNew.x != ptOld.x || ptNew.y != ptOld.y)) pSheet->SwitchResolution(&ptOld, ptNew);
  }
  m_pPrinter->SetOptionFlags(m_dwOptions);
}

// The item data is the string id of the entry, and the first resolution counts as the low one.
// With 300 and 600 dpi, a sheet at 300 under the high resolution entry is stale, and so is one at
// 600 under the standard entry.
BOOL CNaviPrintLabel::IsQualityStale() {
  if (m_pPrinter == NULL || m_pPrinter->m_resolutions.size() <= 1 || m_quality.m_hWnd == NULL) return FALSE;
  int nSel = m_quality.GetCurSel();
  UINT nText = nSel >= 0 ? (UINT)m_quality.GetItemData(nSel) : 0;
  POINT cur = GetSheetResolution();
  POINT lo = m_pPrinter->m_resolutions.front();
  BOOL bLow = cur.x == lo.x && cur.y == lo.y;
  return (nText == IDS_QUALITY_HIGH_RES && bLow) || (nText == IDS_QUALITY_STANDARD && !bLow);
}

void CNaviPrintLabel::OnPrintNow() {
  if (!UpdateData(TRUE)) return;
  PrintDirect((int)m_nCopies);
}

void CNaviPrintLabel::OnPrintDialogLabel() {
  if (!UpdateData(TRUE)) return;
  ApplyOptions();
  InitPrintSettings(&m_settings, GetDocument());
  m_settings.nCopies = m_nCopies;
  if (PrintWithDialog() == 1) {
    m_nCopies = m_settings.nCopies;
    // Refresh may set the count back to 1 for a printer without multiple copies, so
    // UpdateData(FALSE) follows it and shows the final value.
    Refresh();
    UpdateData(FALSE);
  }
}

void CNaviPrintLabel::OnQualityChanged() { ApplyOptions(); }

// ---------------------------------------------------------------------------
// CNaviPrintStamp

IMPLEMENT_DYNCREATE(CNaviPrintStamp, CNaviPrint)

BEGIN_MESSAGE_MAP(CNaviPrintStamp, CNaviPrint)
ON_BN_CLICKED(IDC_NAVI_PRINT_NOW, OnPrintNow)
ON_BN_CLICKED(IDC_NAVI_PRINT_DIALOG, OnPrintDialogStamp)
ON_UPDATE_COMMAND_UI(IDC_PRINT_STAMP_RADIO1, OnUpdateFirstTarget)
END_MESSAGE_MAP()

CNaviPrintStamp::CNaviPrintStamp() {}

BOOL CNaviPrintStamp::OnInitDialog() {
  static const UINT kIds[] = {IDC_NAVI_PRINT_NOW, IDC_NAVI_PRINT_SETUP};
  static const int kValues[] = {257, 259};
  MakeHoverButtons(kIds, kValues, 2);
  CNaviPrint::OnInitDialog();
  // The stamp print dialog's setting for the two extra targets is off in
  // this editor (the view's print dialogs hide them too).
  static const UINT kExtras[] = {IDC_PRINT_STAMP_EXTRA1, IDC_PRINT_STAMP_EXTRA2};
  for (UINT id : kExtras) {
    CWnd* p = GetDlgItem(id);
    if (p != NULL) p->ShowWindow(SW_HIDE);
  }
  return TRUE;
}

void CNaviPrintStamp::Refresh() {
  CNaviPrint::Refresh();
  // CheckRadioButton clears the other ids between the two ends, so the range reaches to the extra
  // target where the template has it. Each refresh goes back to the first target.
  UINT nLast = GetDlgItem(IDC_PRINT_STAMP_EXTRA1) != NULL ? IDC_PRINT_STAMP_EXTRA1 : IDC_PRINT_STAMP_RADIO2;
  CheckRadioButton(IDC_PRINT_STAMP_RADIO1, nLast, IDC_PRINT_STAMP_RADIO1);
}

void CNaviPrintStamp::ApplyOptions() {
  if (m_pPrinter == NULL) return;
  m_dwOptions = m_pPrinter->GetOptionFlags();
  // Only bit 0x80 follows the radio buttons: 0x81 becomes 0x01 for the first target, 0x01 becomes
  // 0x81 for the second.
  if (IsDlgButtonChecked(IDC_PRINT_STAMP_RADIO2) == BST_CHECKED)
    m_dwOptions |= 0x80;
  else
    m_dwOptions &= ~0x80u;
  m_pPrinter->SetOptionFlags(m_dwOptions);
}

void CNaviPrintStamp::OnUpdateFirstTarget(CCmdUI* pCmdUI) {
  CLayoutSheet* pSheet = PrintCurrentSheet();
  BOOL bEnable = pSheet == NULL || !(pSheet->GetMediaFlags() & 0x2000);
  pCmdUI->Enable(bEnable);
  // Refresh checks the first target without asking the media, and a disabled button keeps its
  // check, so ApplyOptions would still use it; the check therefore moves to the second.
  if (!bEnable && IsDlgButtonChecked(IDC_PRINT_STAMP_RADIO1) == BST_CHECKED) {
    CheckDlgButton(IDC_PRINT_STAMP_RADIO1, BST_UNCHECKED);
    CheckDlgButton(IDC_PRINT_STAMP_RADIO2, BST_CHECKED);
  }
}

// One copy per record: 250 bound records in the range count as 250 against the limit.
void CNaviPrintStamp::OnPrintNow() { PrintDirect(1); }

void CNaviPrintStamp::OnPrintDialogStamp() {
  ApplyOptions();
  InitPrintSettings(&m_settings, GetDocument());
  m_settings.nCopies = 1;
  // After a cancelled dialog the chosen target stays, since Refresh would go back to the first.
  if (PrintWithDialog() == 1) Refresh();
}
