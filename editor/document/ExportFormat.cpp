/*
 * Keeps one table of export formats that the lookup, the format dialog and the save dialog share.
 * The format dialog stores table positions as list item data, and FindExportFormat turns them back
 * into entries. OK leaves the string id in s_nLastFormat, which preselects that format the next
 * time. ShowExportFileDialog resolves its argument through the same lookup and only asks for a
 * path; it writes no file.
 */
#include "editor/document/ExportFormat.h"

#include "editor/ui/PathUtil.h"
#include "editor/ui/WxFileDialog.h"
#include "platform/wxres42/resource.h"

// The rows do not follow the string ids (1425 stands before 1424), so a position cannot be
// calculated from an id.
const EXPORT_FORMAT g_exportFormats[EXPORT_FORMAT_COUNT] = {
    {EXPORT_BITMAP, 2, "bmp", 1, 1},       {EXPORT_LAYOUT_PARTS, 3, "lbp", 1, 0},
    {EXPORT_LAYOUT_STYLE, 4, "lbl", 0, 0}, {EXPORT_AUTO_FORMAT, 5, "lbl", 0, 0},
    {EXPORT_LABEL_INDEX, 0, "lbi", 0, 0},  {EXPORT_TEMPLATE_PROFILE, 6, "paf", 0, 0},
    {EXPORT_CSV, 1, "csv", 0, 0},
};

// Both kinds of value fit in one parameter because the ids lie far above the table size: 3 and
// 1424 both give the EXPORT_AUTO_FORMAT row.
const EXPORT_FORMAT* FindExportFormat(UINT nValue) {
  if (nValue < EXPORT_FORMAT_COUNT) return &g_exportFormats[nValue];
  for (const EXPORT_FORMAT& f : g_exportFormats)
    if (f.nStringId == nValue) return &f;
  return NULL;
}

BOOL LoadStringField(UINT nId, int nField, CString& strField) {
  CString strAll;
  strField.Empty();
  if (!strAll.LoadString(nId)) return FALSE;
  // The result is not checked: a field the string lacks comes back empty while the function still
  // returns TRUE.
  AfxExtractSubString(strField, strAll, nField, '\n');
  return TRUE;
}

CString GetLibraryProgramPath() {
  char szPath[MAX_PATH];
  DWORD n = ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
  // A return equal to the buffer size means the path was cut off, so it counts as a failure too.
  if (n == 0 || n >= MAX_PATH) return CString();
  return JoinPath(GetFolderPart(szPath), "WxLib20.exe");
}

BOOL IsLibraryProgramInstalled() {
  CString strPath = GetLibraryProgramPath();
  return !strPath.IsEmpty() && FileExists(strPath);
}

BOOL ShowExportFileDialog(UINT nStringId, CString& strPath, LPCTSTR lpszFileName, BOOL bAltFolder) {
  const EXPORT_FORMAT* pFormat = FindExportFormat(nStringId);
  if (pFormat == NULL) return FALSE;
  int nGroup = (pFormat->nStringId == EXPORT_CSV && bAltFolder) ? 6 : pFormat->nFolderGroup;
  CString strFolder = GetDefaultFolder(nGroup);
  CString strName, strFilter;
  LoadStringField(pFormat->nStringId, 1, strName);
  // For "bmp" and the name "Bitmap" this gives "Bitmap (*.bmp)|*.bmp||"; the double bar ends the
  // list for MFC.
  strFilter.Format("%s (*.%s)|*.%s||", (LPCTSTR)strName, pFormat->pszExtension, pFormat->pszExtension);
  CWxFileDialog dlg(FALSE, pFormat->pszExtension, lpszFileName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, strFilter);
  CString strCaption;
  // m_ofn keeps bare pointers, so strCaption and strFolder must live until DoModal returns.
  if (strCaption.LoadString(IDS_EXPORT_SAVE_CAPTION)) dlg.m_ofn.lpstrTitle = strCaption;
  dlg.m_ofn.lpstrInitialDir = strFolder;
  if (dlg.DoModal() != IDOK) return FALSE;
  strPath = dlg.GetPathName();
  return TRUE;
}

UINT CExportFormatDlg::s_nLastFormat = 0;

BEGIN_MESSAGE_MAP(CExportFormatDlg, CDialogHelp)
ON_LBN_SELCHANGE(IDC_EXPORT_LIST, OnSelChange)
ON_LBN_DBLCLK(IDC_EXPORT_LIST, OnListDblClk)
END_MESSAGE_MAP()

CExportFormatDlg::CExportFormatDlg(CWnd* pParent)
    : CDialogHelp(IDD, pParent),
      m_bSelectionOnly(FALSE),
      m_bPrinterResolution(FALSE),
      m_bOfferLabelFormats(TRUE),
      m_bHasSelection(FALSE),
      m_bOfferCsv(FALSE),
      m_bLibraryInstalled(IsLibraryProgramInstalled()),
      m_bTemplatePrinter(m_bLibraryInstalled) {}

void CExportFormatDlg::DoDataExchange(CDataExchange* pDX) {
  CDialogHelp::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_EXPORT_SELECTION, m_bSelectionOnly);
  DDX_Check(pDX, IDC_EXPORT_PRINTER_RES, m_bPrinterResolution);
}

BOOL CExportFormatDlg::OnInitDialog() {
  // 0 means that no format is remembered yet. The default is stored right here, so it stays even
  // if the dialog is cancelled.
  if (s_nLastFormat == 0)
    s_nLastFormat = (m_bLibraryInstalled && m_bTemplatePrinter) ? EXPORT_TEMPLATE_PROFILE : EXPORT_BITMAP;
  // Must precede the base call, which moves the members into the check boxes; a value the caller
  // put in m_bSelectionOnly is overwritten.
  m_bSelectionOnly = m_bHasSelection;
  CDialogHelp::OnInitDialog();
  HWND hList = ::GetDlgItem(m_hWnd, IDC_EXPORT_LIST);
  int nSelect = 0;
  for (int i = 0; i < EXPORT_FORMAT_COUNT; ++i) {
    const EXPORT_FORMAT& f = g_exportFormats[i];
    BOOL bOffer = f.nStringId == EXPORT_CSV
                      ? m_bOfferCsv
                      : (m_bOfferLabelFormats && (f.nStringId != EXPORT_TEMPLATE_PROFILE || m_bLibraryInstalled));
    CString strName;
    if (!bOffer || !LoadStringField(f.nStringId, 1, strName)) continue;
    // Skipped formats make list rows and table positions differ, hence the item data: when only
    // the CSV format is offered, row 0 holds position 6.
    int nItem = (int)::SendMessageA(hList, LB_ADDSTRING, 0, (LPARAM)(LPCSTR)strName);
    if (nItem < 0) continue;
    ::SendMessageA(hList, LB_SETITEMDATA, nItem, i);
    // If the remembered format is not offered, row 0 stays selected.
    if (f.nStringId == s_nLastFormat) nSelect = nItem;
  }
  ::SendMessageA(hList, LB_SETCURSEL, nSelect, 0);
  // LB_SETCURSEL sends no LBN_SELCHANGE, so the description and the option boxes are set up by a
  // direct call.
  OnSelChange();
  return TRUE;
}

// Without a selected row the description is cleared and both options are disabled.
void CExportFormatDlg::OnSelChange() {
  HWND hList = ::GetDlgItem(m_hWnd, IDC_EXPORT_LIST);
  int nItem = (int)::SendMessageA(hList, LB_GETCURSEL, 0, 0);
  const EXPORT_FORMAT* pFormat = NULL;
  if (nItem >= 0) pFormat = FindExportFormat((UINT)::SendMessageA(hList, LB_GETITEMDATA, nItem, 0));
  CString strDescription;
  if (pFormat != NULL) LoadStringField(pFormat->nStringId, 0, strDescription);
  ::SetDlgItemTextA(m_hWnd, IDC_EXPORT_DESCRIPTION, strDescription);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_EXPORT_SELECTION),
                 pFormat != NULL && m_bHasSelection && pFormat->bSelectionOption == 1);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_EXPORT_PRINTER_RES), pFormat != NULL && pFormat->bResolutionOption == 1);
}

void CExportFormatDlg::OnListDblClk() { OnOK(); }

void CExportFormatDlg::OnOK() {
  HWND hList = ::GetDlgItem(m_hWnd, IDC_EXPORT_LIST);
  int nItem = (int)::SendMessageA(hList, LB_GETCURSEL, 0, 0);
  // Nothing offered: nothing to export.
  if (nItem < 0) return;
  const EXPORT_FORMAT* pFormat = FindExportFormat((UINT)::SendMessageA(hList, LB_GETITEMDATA, nItem, 0));
  if (pFormat != NULL) s_nLastFormat = pFormat->nStringId;
  CDialogHelp::OnOK();
}
