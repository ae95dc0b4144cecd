/*
 * Fills two property pages from the contents list's current item and writes the user's changes
 * back through the document. The pages keep no pointers to the list, tree or document but fetch
 * them on every call, and without a list or document they do nothing and report success.
 * OnInitDialog reads the item into the controls; OnApply reads it again and compares, so the
 * list's current item must stay the same while a page is open. A successful rename is recorded for
 * undo, while a refused one shows a message and returns FALSE, which keeps the sheet open.
 */
#include "library/ui/ItemPages.h"

#include "library/data/ContMgrDoc.h"
#include "library/data/LibPathUtil.h"
#include "library/transfer/ConverterBinding.h"
#include "library/transfer/TransferKinds.h"
#include "library/transfer/TransferMgr.h"
#include "library/ui/ContMgrView.h"
#include "library/ui/FolderView.h"
#include "library/ui/LibAccess.h"
#include "platform/wxlibres/ids_options.h"
#include "platform/wxlibres/resource.h"

namespace {

// The document of the program's frame comes first; GetActive is the fallback when the frame or a
// fitting active document is missing.
CContMgrDoc* PageDoc() {
  CContMgrDoc* pDoc = GetContMgrDoc();
  return pDoc != NULL ? pDoc : CContMgrDoc::GetActive();
}

CFolderNode* CurrentFolder() {
  CFolderView* pTree = GetFolderView();
  return pTree != NULL ? pTree->GetCurrentFolder() : NULL;
}

// Works on a copy, since TrimLeft changes the string in place. OnApply uses it to treat a name of
// nothing but spaces as empty.
CString TrimmedLeft(const CString& s) {
  CString t = s;
  t.TrimLeft(" ");
  return t;
}

}  // namespace

// --- library items ----------------------------------------------------------

IMPLEMENT_DYNCREATE(CPageFileLib, CPropertyPage)

CPageFileLib::CPageFileLib() : CPropertyPage(IDD_LIB_PAGE_ITEM) {}

void CPageFileLib::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_LIB_ITEM_NAME, m_strName);
  DDX_Control(pDX, IDC_LIB_ITEM_NAME, m_nameEdit);
  DDX_Control(pDX, IDC_LIB_ITEM_SIZE, m_sizeEdit);
  DDX_Control(pDX, IDC_LIB_ITEM_DATE, m_dateEdit);
  DDX_Control(pDX, IDC_LIB_ITEM_PATH, m_pathEdit);
}

BOOL CPageFileLib::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CContMgrView* pList = GetContMgrView();
  CContMgrDoc* pDoc = PageDoc();
  if (pList == NULL || pDoc == NULL) return TRUE;
  m_strName = pList->GetCurrentName();
  CString path = pList->GetCurrentPath();
  // The limit bounds what the user types. A longer name set by the program would still appear in
  // full.
  m_nameEdit.LimitText(260);
  // Items in the recycle bin keep their names.
  if (pDoc->GetFolderKind(CurrentFolder()) == FOLDER_DELETED) m_nameEdit.SetReadOnly(TRUE);
  m_nameEdit.SetWindowText(m_strName);
  m_sizeEdit.SetWindowText(FormatFileSizeKB(path));
  m_dateEdit.SetWindowText(FormatFileTime(path));
  m_pathEdit.SetWindowText(path);
  return TRUE;
}

BOOL CPageFileLib::OnApply() {
  CContMgrView* pList = GetContMgrView();
  CContMgrDoc* pDoc = PageDoc();
  if (pList == NULL || pDoc == NULL) return TRUE;
  CString folder = CContMgrDoc::GetFolderPath(CurrentFolder());
  CString oldName = pList->GetCurrentName(), path = pList->GetCurrentPath(), newName;
  m_nameEdit.GetWindowText(newName);
  if (newName == oldName) return TRUE;  // nothing to rename
  // A blank name is refused before the document is asked to rename anything. Both failures show
  // the same message.
  if (TrimmedLeft(newName).IsEmpty() || !pDoc->RenameItem(oldName, newName, folder, path)) {
    AfxMessageBox(IDS_LIB_FOLDER_EXISTS, MB_OK | MB_ICONSTOP);
    return FALSE;
  }
  // Recorded only after the rename has succeeded, with the new path first and the old one second.
  pDoc->m_undo.BeginGroup(3);
  pDoc->m_undo.AddEntry(folder + "\\" + newName, folder + "\\" + oldName, 3, path);
  return TRUE;
}

// --- Transfer Manager items ------------------------------------------------------

IMPLEMENT_DYNCREATE(CPageFileTrn, CPropertyPage)

CPageFileTrn::CPageFileTrn() : CPropertyPage(IDD_LIB_PAGE_TRANSFER_ITEM) {}

void CPageFileTrn::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_LIB_ITEM_TITLE, m_strTitle);
  DDX_CBIndex(pDX, IDC_LIB_ITEM_KEY, m_nKey);
  DDX_Control(pDX, IDC_LIB_ITEM_TITLE, m_titleEdit);
  DDX_Control(pDX, IDC_LIB_ITEM_SIZE, m_sizeEdit);
  DDX_Control(pDX, IDC_LIB_ITEM_TYPE, m_typeEdit);
  DDX_Control(pDX, IDC_LIB_ITEM_DATE, m_dateEdit);
  DDX_Control(pDX, IDC_LIB_ITEM_KEY, m_keyCombo);
  DDX_Control(pDX, IDC_LIB_ITEM_NAME, m_nameEdit);
}

BOOL CPageFileTrn::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CContMgrView* pList = GetContMgrView();
  CContMgrDoc* pDoc = PageDoc();
  if (pList == NULL || pDoc == NULL) return TRUE;
  CFolderNode* pFolder = CurrentFolder();
  const FOLDER_KIND kind = pDoc->GetFolderKind(pFolder);
  const int nCurrent = pList->GetCurrentIndex();
  CString name = pList->GetCurrentName(), path = pList->GetCurrentPath();
  m_strTitle = pList->GetCurrentTitle();
  const BOOL bPrinter = pList->IsPrinterFolderSelected();
  CString size, type, date;
  // For the printer folder the three texts come from the list's own columns; for other folders
  // they are worked out from the file at the item's path.
  if (bPrinter) {
    size = pList->GetItemSizeText(nCurrent);
    type = pList->GetItemTypeText(nCurrent);
    date = pList->GetItemDateText(nCurrent);
  } else {
    size = FormatFileSizeKB(path);
    type = GetTransferMgr().GetFileTypeText(path);
    date = FormatFileTime(path);
  }
  CString ext = GetPathExtension(path);
  const WORD wPrinter = (WORD)pDoc->GetFolderPrinterId(pFolder);
  CConverterDll converter;
  InitConverter(wPrinter);
  // Titles of labels and profiles follow the converter's limit; all others
  // stay at 15 characters.
  int nLimit = 15;
  if (ext.CompareNoCase(".lbl") == 0 || ext.CompareNoCase(".paf") == 0) {
    int n = QueryConverterLimit(2);
    // A limit of 0 counts as no answer from the converter and leaves the 15 characters.
    nLimit = n != 0 ? n : 15;
  }
  m_titleEdit.LimitText(nLimit);
  m_titleEdit.SetWindowText(m_strTitle);
  m_sizeEdit.SetWindowText(size);
  m_typeEdit.SetWindowText(type);
  m_dateEdit.SetWindowText(date);
  m_nameEdit.SetWindowText(name);
  m_keyCombo.ResetContent();
  // This entry takes index 0 for "no key", so every following index equals its key number: key 3
  // sits at index 3. OnApply relies on this when it uses the selected index as the key, so the
  // entries must stay in this order.
  m_keyCombo.AddString("-");
  const WORD wKind = GetSourceKind(path);
  if ((kind == FOLDER_CONFIG || kind == FOLDER_BACKUP) && CanAssignKey(wKind)) {
    const int n = GetKeyCount(wPrinter);
    for (int i = 1; i <= n; ++i) m_keyCombo.AddString(GetKeyName(i, 0));
  } else {
    m_keyCombo.EnableWindow(FALSE);
  }
  int nKey = nCurrent >= 0 ? pList->GetCurrentKeyNumber() : 0;
  // A key outside the list shows as "-". With 8 keys the box holds 9 entries, so 8 is still
  // selected and 9 falls back to 0.
  m_keyCombo.SetCurSel(nKey >= 0 && nKey < m_keyCombo.GetCount() ? nKey : 0);
  if (ext.CompareNoCase(".pd3") == 0 && !pDoc->m_bPd3TitlesEditable) m_titleEdit.SetReadOnly(TRUE);
  if (bPrinter) {
    // What the printer holds cannot be changed here.
    m_keyCombo.SetCurSel(m_keyCombo.AddString(pList->GetItemKeyText(nCurrent)));
    m_titleEdit.SetReadOnly(TRUE);
    m_keyCombo.EnableWindow(FALSE);
  }
  // Copies the filled controls back into m_strTitle and m_nKey, so the members match what the page
  // shows.
  UpdateData(TRUE);
  return TRUE;
}

BOOL CPageFileTrn::OnApply() {
  CContMgrView* pList = GetContMgrView();
  CContMgrDoc* pDoc = PageDoc();
  if (pList == NULL || pDoc == NULL) return TRUE;
  CFolderNode* pFolder = CurrentFolder();
  if (pDoc->GetFolderKind(pFolder) == FOLDER_PRINTER) return TRUE;
  CString folder = CContMgrDoc::GetFolderPath(pFolder);
  CString oldTitle = pList->GetCurrentTitle(), path = pList->GetCurrentPath(), name = pList->GetCurrentName();
  CString newTitle;
  m_titleEdit.GetWindowText(newTitle);
  const int oldKey = pList->GetCurrentKeyNumber();
  const int newKey = m_keyCombo.GetCurSel();
  const WORD wKind = GetSourceKind(path);
  BOOL keyChanged = FALSE;
  // The key is stored before the title is checked. If the title is then refused, the end of the
  // method has to take the key back.
  if (newKey >= 0 && newKey != oldKey) {
    if (!pDoc->SetStorageKey(newKey, name, folder, wKind)) return FALSE;  // it said why
    keyChanged = TRUE;
  }
  // An unchanged title is done here unless it is blank; a blank one goes on to the message below
  // even if it was blank before.
  if (newTitle == oldTitle && !TrimmedLeft(newTitle).IsEmpty()) return TRUE;
  if (!TrimmedLeft(newTitle).IsEmpty() && pDoc->RenameItem(oldTitle, newTitle, folder, name)) {
    pDoc->m_undo.BeginGroup(3);
    pDoc->m_undo.AddEntry(folder + "\\" + newTitle, folder + "\\" + oldTitle, 3, name);
    return TRUE;
  }
  AfxMessageBox(IDS_LIB_FOLDER_EXISTS, MB_OK | MB_ICONSTOP);
  // Puts the old key back, so that an apply refused for its title leaves the key unchanged too.
  if (keyChanged) pDoc->SetStorageKey(oldKey, name, folder, wKind);
  return FALSE;
}
