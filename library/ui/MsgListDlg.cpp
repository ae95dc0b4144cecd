/*
 * Shows the messages of a list file as rows and edits the focused one through two length-limited
 * fields. OnInitDialog takes the limits from the converter of the selected folder's printer, then
 * fills the rows. m_strDisp and m_strPrint carry the texts between fields and rows through
 * UpdateData, and ShowTexts puts them into the fields with the change handler muted. The texts
 * reach the file only in OnOK, after which SaveNewList copies a new list to the chosen path.
 */
#include "library/ui/MsgListDlg.h"

#include "library/data/ContMgrDoc.h"
#include "library/data/LibPathUtil.h"
#include "library/transfer/ConverterBinding.h"
#include "library/transfer/ProfileFile.h"
#include "library/ui/ContMgrView.h"
#include "library/ui/FolderView.h"
#include "library/ui/LibAccess.h"
#include "platform/wxlibres/ids_transfer.h"

BEGIN_MESSAGE_MAP(CMsgListDlg, CDialog)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_LIB_MSGLIST_LIST, OnItemChanged)
ON_BN_CLICKED(IDC_LIB_MSGLIST_UP, OnMoveUp)
ON_BN_CLICKED(IDC_LIB_MSGLIST_DOWN, OnMoveDown)
ON_BN_CLICKED(IDC_LIB_MSGLIST_CLEAR, OnClear)
ON_EN_CHANGE(IDC_LIB_MSGLIST_DISP, OnEditChange)
ON_EN_CHANGE(IDC_LIB_MSGLIST_PRINT, OnEditChange)
END_MESSAGE_MAP()

CMsgListDlg::CMsgListDlg(CWnd* pParent) : CDialog(IDD_LIB_MSGLIST, pParent) {}

void CMsgListDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_LIB_MSGLIST_LIST, m_list);
  DDX_Control(pDX, IDC_LIB_MSGLIST_DISP, m_editDisp);
  DDX_Control(pDX, IDC_LIB_MSGLIST_PRINT, m_editPrint);
  DDX_Text(pDX, IDC_LIB_MSGLIST_DISP, m_strDisp);
  // A limit of 0 leaves the field unchecked. The check has to follow the exchange of its own
  // field, because it applies to the control exchanged last.
  if (m_nMaxDisp > 0) DDV_MaxChars(pDX, m_strDisp, m_nMaxDisp);
  DDX_Text(pDX, IDC_LIB_MSGLIST_PRINT, m_strPrint);
  if (m_nMaxPrint > 0) DDV_MaxChars(pDX, m_strPrint, m_nMaxPrint);
}

CFolderNode* CMsgListDlg::GetSelectedFolder() {
  CFolderView* pTree = GetFolderView();
  return pTree ? pTree->GetCurrentFolder() : NULL;
}

int CMsgListDlg::GetFocusedRow() const { return m_list.GetNextItem(-1, LVNI_FOCUSED); }

BOOL CMsgListDlg::InsertRow(int nRow, LPARAM lData) {
  LVITEM item;
  memset(&item, 0, sizeof(item));
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = nRow;
  item.pszText = LPSTR_TEXTCALLBACK;
  item.lParam = lData;
  return m_list.InsertItem(&item) >= 0;
}

BOOL CMsgListDlg::OnInitDialog() {
  CFolderNode* pFolder = GetSelectedFolder();
  if (!pFolder) {
    // Without a folder there is no printer whose limits the list follows:
    // the dialog ends instead of waiting with no rows.
    EndDialog(IDCANCEL);
    return FALSE;
  }
  {
    // The limits have to be in the members before CDialog::OnInitDialog, whose first data exchange
    // already applies them. The converter object lives only for these queries.
    CConverterDll converter;
    InitConverter(pFolder->m_wPrinterId);
    m_nMaxMessages = QueryConverterInfo(2, 0);
    m_nMaxDisp = QueryConverterLimit(0);
    m_nMaxPrint = QueryConverterLimit(1);
    m_editDisp.m_bDoubleByte = QueryConverterFeature(0);
    m_editPrint.m_bDoubleByte = QueryConverterFeature(1);
  }
  // Attaches m_list and the two edits to their controls; the list cannot be used before this call.
  CDialog::OnInitDialog();

  CString title;
  title.LoadString(IDS_MSGLIST_COL_NUMBER);
  m_list.InsertColumn(0, title, LVCFMT_LEFT, 60);
  title.LoadString(IDS_MSGLIST_COL_DISP);
  m_list.InsertColumn(1, title, LVCFMT_LEFT, 120);
  title.LoadString(IDS_MSGLIST_COL_PRINT);
  m_list.InsertColumn(2, title, LVCFMT_LEFT, 145);
  m_list.ModifyStyle(0, LVS_NOSORTHEADER);
  m_list.SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);

  {
    CMsgListFile file(m_strFilePath);
    m_list.DeleteAllItems();
    const int count = file.ReadMessageCount(m_nMaxMessages);
    // Messages count from 1 and rows from 0, so message 3 is row 2. The first failed insertion
    // ends the filling and keeps the rows made so far.
    for (int n = 1; n <= count; ++n) {
      CString number;
      number.Format("%d", n);
      const CString disp = file.ReadMsgData("DispMsg", n), print = file.ReadMsgData("PrintMsg", n);
      if (m_list.InsertItem(n - 1, number) < 0 || !m_list.SetItemText(n - 1, 1, disp) ||
          !m_list.SetItemText(n - 1, 2, print))
        break;
      if (n == 1) {
        m_strDisp = disp;
        m_strPrint = print;
      }
    }
  }
  ShowTexts();
  if (!m_bEditMode) {
    CString text;
    text.LoadString(IDS_MSGLIST_SAVE_AS);
    SetDlgItemText(IDOK, text);
  }
  // Raises LVN_ITEMCHANGED, through which OnItemChanged takes row 0 as the current row.
  m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ShowTexts();
  return TRUE;
}

void CMsgListDlg::ShowTexts() {
  // Putting the texts into the edits raises their change notifications;
  // these are not typing and must not copy a half-updated pair into a row.
  m_bShowing = TRUE;
  UpdateData(FALSE);
  m_bShowing = FALSE;
}

// Typing in either field goes straight into the focused row; with no focused row the text stays in
// the fields alone.
void CMsgListDlg::OnEditChange() {
  if (m_bShowing) return;
  const int row = GetFocusedRow();
  if (row < 0) return;
  UpdateData(TRUE);
  m_list.SetItemText(row, 1, m_strDisp);
  m_list.SetItemText(row, 2, m_strPrint);
  ShowTexts();
}

// A selection change notifies for the row that loses the state as well as for the one that gains
// it, so a row equal to m_nCurrentRow is passed over. Going from row 0 to row 1, the first notice
// names row 0 and changes nothing; the second stores the fields into row 0 and then loads the
// texts of row 1.
void CMsgListDlg::OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult) {
  const int row = ((NMLISTVIEW*)pNMHDR)->iItem;
  if (row != m_nCurrentRow) {
    if (m_nCurrentRow != -1) {
      UpdateData(TRUE);
      m_list.SetItemText(m_nCurrentRow, 1, m_strDisp);
      m_list.SetItemText(m_nCurrentRow, 2, m_strPrint);
      ShowTexts();
    }
    UpdateData(TRUE);
    m_strDisp = m_list.GetItemText(row, 1);
    m_strPrint = m_list.GetItemText(row, 2);
    ShowTexts();
  }
  m_nCurrentRow = row;
  *pResult = 0;
}

void CMsgListDlg::MoveFocusedRow(int nDelta) {
  // Moving row 0 up gives b = -1, and moving the last row down gives b = the item count; both
  // return. The test of a is needed as well: without a focused row, a = -1 and a delta of 1 would
  // give b = 0.
  const int a = GetFocusedRow(), b = a + nDelta;
  if (a < 0 || b < 0 || b >= m_list.GetItemCount()) return;
  UpdateData(TRUE);
  const CString dispA = m_list.GetItemText(a, 1), printA = m_list.GetItemText(a, 2);
  const CString dispB = m_list.GetItemText(b, 1), printB = m_list.GetItemText(b, 2);
  // The selection has to move before the texts do. Selecting b makes OnItemChanged store the
  // fields, which still hold a's texts, into row a; after the swap that would overwrite the texts
  // just moved there from b.
  m_list.SetItemState(a, 0, LVIS_SELECTED | LVIS_FOCUSED);
  m_list.SetItemState(b, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_list.SetItemText(a, 1, dispB);
  m_list.SetItemText(a, 2, printB);
  m_list.SetItemText(b, 1, dispA);
  m_list.SetItemText(b, 2, printA);
  // The selection has followed the moved message to row b, so the fields go on showing its texts.
  m_strDisp = dispA;
  m_strPrint = printA;
  ShowTexts();
}

void CMsgListDlg::OnMoveUp() { MoveFocusedRow(-1); }

void CMsgListDlg::OnMoveDown() { MoveFocusedRow(1); }

// Blanks the row but does not remove it, so the numbers of the later messages stay the same.
void CMsgListDlg::OnClear() {
  const int row = GetFocusedRow();
  if (row >= 0) {
    m_list.SetItemText(row, 1, "");
    m_list.SetItemText(row, 2, "");
  }
  m_strDisp.Empty();
  m_strPrint.Empty();
  ShowTexts();
}

CString CMsgListDlg::ProposeNewListPath(const CString& strFolder, const CString& strName) {
  CString path;
  path.Format("%s\\%s.pmt", (LPCTSTR)strFolder, (LPCTSTR)strName);
  for (int count = 1; FileExists(path); ++count)
    path.Format("%s\\%s%d.pmt", (LPCTSTR)strFolder, (LPCTSTR)strName, count);
  return path;
}

void CMsgListDlg::OnOK() {
  {
    CMsgListFile file(m_strFilePath);
    // A failed length check shows its message; the rows are saved all the same.
    UpdateData(TRUE);
    // Runs over the file's message count, not the rows: a message without a row is written with
    // empty texts.
    for (int i = 0; i < file.ReadMessageCount(m_nMaxMessages); ++i) {
      const int n = i + 1;
      const BOOL row = i < m_list.GetItemCount();
      file.WriteMsgText("DispMsg", n, row ? m_list.GetItemText(i, 1) : CString());
      file.WriteMsgText("PrintMsg", n, row ? m_list.GetItemText(i, 2) : CString());
      file.WriteMsgData("Selected", n, 1);
    }
    // Has to come before SaveNewList, which copies the file by its path.
    file.Flush();
  }
  // When the user cancels the file choice the dialog stays open, with the rows already written to
  // m_strFilePath.
  if (m_bEditMode || SaveNewList()) EndDialog(IDOK);
}

BOOL CMsgListDlg::SaveNewList() {
  CString base;
  base.LoadString(IDS_MSGLIST_NEW_NAME);
  const CString name = GetFileTitleOf(base);
  CString filter;
  filter.LoadString(IDS_MSGLIST_FILTER);
  // CFileDialog expects its filter string to end with two bars.
  filter += "||";
  CContMgrDoc* pDoc = GetContMgrDoc();
  const CString folder = pDoc ? pDoc->GetTransferFolderPath() : CContMgrDoc::GetTransferFolder();
  const CString proposed = ProposeNewListPath(folder, name);
  CFileDialog dlg(FALSE, "*.pmt", proposed, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, this);
  dlg.m_ofn.lpstrInitialDir = folder;
  if (dlg.DoModal() != IDOK) return FALSE;
  const CString path = dlg.GetPathName();
  // A copy that fails is not reported; the file still joins the folder.
  ::CopyFileA(m_strFilePath, path, FALSE);
  if (pDoc) pDoc->AddNewFile(path, m_strFolderPath);
  if (CContMgrView* pList = GetContMgrView()) {
    // The refresh comes first, so that the new file can have a row to select.
    pList->RefreshList(-1, TRUE, TRUE);
    pList->SelectItemByPath(path);
  }
  return TRUE;
}
