/*
 * Runs the library's find dialog and turns its ticked conditions into a list of matching item
 * numbers in the document. Edits pass through the change handlers, which tick the matching
 * condition box, and then through Validate, which copies the controls into the members and
 * corrects them. A search selects the rows of the chosen folders, tests each row against the
 * ticked conditions and adds the hits to the document's find results. The tree and list views then
 * show those results. The static matching rules use no dialog state, so they work without a
 * window.
 */
#include "library/ui/FindDlg.h"

#include <vector>

#include "library/data/ContMgrDoc.h"
#include "library/data/ContMgrDocUtil.h"
#include "library/ui/ContMgrView.h"
#include "library/ui/FolderView.h"
#include "library/ui/LibAccess.h"
#include "platform/wxlibres/ids_find.h"
#include "platform/wxlibres/resource.h"

namespace {

// Upper limit shared by the spin buttons, the transfer's range checks and the clamping in
// Validate; the three must agree.
const int kMaxKB = 99999;

// The pieces of a blank-separated list, asterisks removed, empty pieces
// left out; pieces made only of asterisks stay as empty strings.
std::vector<CString> Pieces(CString text) {
  std::vector<CString> pieces;
  text.Trim(" ");
  int start = 0;
  // The bound includes the text's length so that the last piece, which has no blank after it, goes
  // through the same path. An empty text makes one pass and yields nothing.
  while (start <= text.GetLength()) {
    int blank = text.Find(' ', start);
    if (blank < 0) blank = text.GetLength();
    CString piece = text.Mid(start, blank - start);
    // Tested before the asterisks go: the gap in "a  b" is dropped, while "*" passes and becomes
    // an empty string, which the matching rules find in any value.
    if (!piece.IsEmpty()) {
      piece.Remove('*');
      pieces.push_back(piece);
    }
    start = blank + 1;
  }
  return pieces;
}

// Returns the field at a zero-based index: for "a|b|c", index 1 gives "b" and index 3 gives an
// empty string. Callers use that empty result as the end of the list.
CString SplitField(const CString& text, int index, char sep) {
  int start = 0;
  for (int i = 0; i < index; ++i) {
    int at = text.Find(sep, start);
    if (at < 0) return CString();
    start = at + 1;
  }
  int end = text.Find(sep, start);
  return end < 0 ? text.Mid(start) : text.Mid(start, end - start);
}

}  // namespace

BOOL CFindDlg::s_bMinSeen = FALSE;
BOOL CFindDlg::s_bMaxSeen = FALSE;

BEGIN_MESSAGE_MAP(CFindDlg, CDialog)
ON_WM_DESTROY()
ON_EN_CHANGE(IDC_FIND_TEXT, OnTextChange)
ON_CBN_SELCHANGE(IDC_FIND_TYPE, OnTypeChange)
ON_NOTIFY(DTN_DATETIMECHANGE, IDC_FIND_FROM, OnDateChange)
ON_NOTIFY(DTN_DATETIMECHANGE, IDC_FIND_TO, OnDateChange)
ON_EN_CHANGE(IDC_FIND_MIN, OnMinChange)
ON_EN_CHANGE(IDC_FIND_MAX, OnMaxChange)
ON_BN_CLICKED(IDC_FIND_NAME_ON, OnValidateClick)
ON_BN_CLICKED(IDC_FIND_TYPE_ON, OnValidateClick)
ON_BN_CLICKED(1008, OnValidateClick)
ON_BN_CLICKED(1013, OnValidateClick)
ON_BN_CLICKED(1016, OnValidateClick)
ON_BN_CLICKED(IDC_FIND_DATE_ON, OnValidateClick)
ON_BN_CLICKED(IDC_FIND_SIZE_ON, OnValidateClick)
ON_BN_CLICKED(1024, OnValidateClick)
END_MESSAGE_MAP()

CFindDlg::CFindDlg(CWnd* pParent) : CDialog(IDD, pParent) {
  // Both ends of the date range start at today's midnight, so an untouched range covers just
  // today.
  COleDateTime now = COleDateTime::GetCurrentTime();
  m_from = m_to = COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
  m_strScope = LibString(IDS_LIB_ROOT_NAME);
}

void CFindDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_FIND_DATE_ON, m_bDate);
  DDX_Check(pDX, IDC_FIND_NAME_ON, m_bName);
  DDX_Check(pDX, IDC_FIND_TYPE_ON, m_bType);
  DDX_Check(pDX, IDC_FIND_SIZE_ON, m_bSize);
  DDX_CBIndex(pDX, IDC_FIND_TEXT_MODE, m_nTextMode);
  DDX_CBIndex(pDX, IDC_FIND_TYPE_MODE, m_nTypeMode);
  DDX_CBIndex(pDX, IDC_FIND_TYPE, m_nType);
  DDX_Text(pDX, IDC_FIND_TEXT, m_strText);
  DDX_DateTimeCtrl(pDX, IDC_FIND_FROM, m_from);
  DDX_Radio(pDX, IDC_FIND_ALL, m_nCombine);
  DDX_DateTimeCtrl(pDX, IDC_FIND_TO, m_to);
  DDX_Control(pDX, IDC_FIND_MIN_SPIN, m_minSpin);
  DDX_Control(pDX, IDC_FIND_MAX_SPIN, m_maxSpin);
  // Each range check directly follows the transfer of its own edit, because MFC puts the focus
  // back on the control transferred last when a check fails.
  DDX_Text(pDX, IDC_FIND_MIN, m_nMinKB);
  DDV_MinMaxInt(pDX, m_nMinKB, 0, kMaxKB);
  DDX_Text(pDX, IDC_FIND_MAX, m_nMaxKB);
  DDV_MinMaxInt(pDX, m_nMaxKB, 0, kMaxKB);
}

BOOL CFindDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The spin members are attached to their controls by the base class's first data transfer, so
  // this must come after CDialog::OnInitDialog.
  for (CSpinButtonCtrl* p : {&m_minSpin, &m_maxSpin}) {
    p->SetRange32(0, kMaxKB);
    p->SetBase(10);
  }
  SetWindowText(LibString(IDS_LIB_FIND_TITLE));
  // Both match-mode boxes offer the two texts after the first comma.
  CString modes = LibString(IDS_LIB_MATCH_MODES);
  int comma = modes.Find(',');
  modes = comma >= 0 ? modes.Mid(comma + 1) : CString();
  for (UINT id : {IDC_FIND_TEXT_MODE, IDC_FIND_TYPE_MODE}) {
    CComboBox* p = (CComboBox*)GetDlgItem(id);
    p->ResetContent();
    for (int i = 0; i < 2; ++i) p->AddString(SplitField(modes, i, '|'));
    // The boxes were just emptied and refilled, so the selection is set again here; index 1 agrees
    // with the members' default mode.
    p->SetCurSel(1);
  }
  // The kinds: name and pattern list in pairs; each item keeps a copy of
  // its patterns (at most 255 characters).
  CComboBox* pTypes = (CComboBox*)GetDlgItem(IDC_FIND_TYPE);
  for (UINT id : {IDS_LIB_FIND_TYPES1, IDS_LIB_FIND_TYPES2}) {
    CString list = LibString(id);
    for (int i = 0;; i += 2) {
      // Even fields are names and odd fields their patterns, so "A|*.x|B|*.y" gives two items. The
      // first empty name ends the list.
      CString name = SplitField(list, i, '|');
      if (name.IsEmpty()) break;
      char* patterns = new char[256]();
      lstrcpynA(patterns, SplitField(list, i + 1, '|'), 256);
      // The combo box item now owns the buffer; OnDestroy frees it. Code that deletes or resets
      // items elsewhere must free their buffers too.
      pTypes->SetItemDataPtr(pTypes->AddString(name), patterns);
    }
  }
  pTypes->SetCurSel(0);
  SetDlgItemText(IDOK, LibString(IDS_LIB_FIND_SEARCH));
  SetDlgItemText(IDCANCEL, LibString(IDS_LIB_FIND_CLOSE));
  Validate();
  return TRUE;
}

void CFindDlg::OnDestroy() {
  // Runs before the base handler, while the child combo box still exists and can hand back its
  // pattern buffers.
  if (CComboBox* p = (CComboBox*)GetDlgItem(IDC_FIND_TYPE)) {
    for (int i = 0; i < p->GetCount(); ++i) delete[](char*) p->GetItemDataPtr(i);
    p->ResetContent();
  }
  CDialog::OnDestroy();
}

// CheckDlgButton sends no click notification, so the validation that a user's click would start is
// called directly.
void CFindDlg::Tick(UINT nID) {
  CheckDlgButton(nID, BST_CHECKED);
  Validate();
}

void CFindDlg::OnTextChange() { Tick(IDC_FIND_NAME_ON); }
void CFindDlg::OnTypeChange() { Tick(IDC_FIND_TYPE_ON); }

void CFindDlg::OnDateChange(NMHDR*, LRESULT* pResult) {
  Tick(IDC_FIND_DATE_ON);
  *pResult = 0;
}

void CFindDlg::OnMinChange() {
  if (!s_bMinSeen) {
    s_bMinSeen = TRUE;
    Validate();
    return;
  }
  Tick(IDC_FIND_SIZE_ON);
}

void CFindDlg::OnMaxChange() {
  if (!s_bMaxSeen) {
    s_bMaxSeen = TRUE;
    Validate();
    return;
  }
  Tick(IDC_FIND_SIZE_ON);
}

void CFindDlg::OnValidateClick() { Validate(); }

// Brings members and controls into agreement. With a minimum of 200 and a maximum of 50, the
// maximum becomes 200; a minimum of 150000 becomes 99999 and pulls a smaller maximum up with it.
void CFindDlg::Validate() {
  if (GetSafeHwnd() == NULL) return;
  // Read quietly: a number out of range is left to the OK's validation.
  m_bDate = IsDlgButtonChecked(IDC_FIND_DATE_ON) == BST_CHECKED;
  m_bName = IsDlgButtonChecked(IDC_FIND_NAME_ON) == BST_CHECKED;
  m_bType = IsDlgButtonChecked(IDC_FIND_TYPE_ON) == BST_CHECKED;
  m_bSize = IsDlgButtonChecked(IDC_FIND_SIZE_ON) == BST_CHECKED;
  BOOL ok = FALSE;
  int nMin = (int)GetDlgItemInt(IDC_FIND_MIN, &ok, FALSE);
  // An empty or unreadable edit keeps the last accepted number instead of counting as 0.
  if (!ok) nMin = m_nMinKB;
  int nMax = (int)GetDlgItemInt(IDC_FIND_MAX, &ok, FALSE);
  if (!ok) nMax = m_nMaxKB;
  BOOL changed = FALSE;
  int clampedMin = nMin < 0 ? 0 : nMin > kMaxKB ? kMaxKB : nMin;
  int clampedMax = nMax < clampedMin ? clampedMin : nMax;
  clampedMax = clampedMax > kMaxKB ? kMaxKB : clampedMax;
  if (clampedMin != nMin || clampedMax != nMax) changed = TRUE;
  m_nMinKB = clampedMin;
  m_nMaxKB = clampedMax;
  SYSTEMTIME from = {}, to = {};
  BOOL fromValid = (BOOL)SendDlgItemMessage(IDC_FIND_FROM, DTM_GETSYSTEMTIME, 0, (LPARAM)&from) == GDT_VALID;
  BOOL toValid = (BOOL)SendDlgItemMessage(IDC_FIND_TO, DTM_GETSYSTEMTIME, 0, (LPARAM)&to) == GDT_VALID;
  // A picker without a valid date leaves its member as it was, and the order of the two dates is
  // then not checked.
  if (fromValid) m_from = COleDateTime(from);
  if (toValid) m_to = COleDateTime(to);
  BOOL moveTo = fromValid && toValid && m_from > m_to;
  if (moveTo) {
    m_to = m_from;
    changed = TRUE;
  }
  if (CWnd* p = GetDlgItem(IDOK)) p->EnableWindow(m_bDate || m_bName || m_bType || m_bSize);
  if (changed) {
    // Written back without a change notification ticking the size box.
    BOOL minSeen = s_bMinSeen, maxSeen = s_bMaxSeen;
    s_bMinSeen = s_bMaxSeen = FALSE;
    SetDlgItemInt(IDC_FIND_MIN, m_nMinKB, FALSE);
    SetDlgItemInt(IDC_FIND_MAX, m_nMaxKB, FALSE);
    s_bMinSeen = minSeen;
    s_bMaxSeen = maxSeen;
    if (moveTo) SendDlgItemMessage(IDC_FIND_TO, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&from);
  }
}

// Uses m_nType as last transferred, not the box's live selection. The -1 test covers CB_ERR, which
// the combo box returns as item data on failure.
CString CFindDlg::SelectedPatterns() {
  CComboBox* p = (CComboBox*)GetDlgItem(IDC_FIND_TYPE);
  if (p == NULL || m_nType < 0 || m_nType >= p->GetCount()) return CString();
  const char* patterns = (const char*)p->GetItemDataPtr(m_nType);
  return patterns != NULL && patterns != (const char*)-1 ? CString(patterns) : CString();
}

// Ignores case and looks for each word anywhere in the value. For "Red Tag", the text "tag box"
// gives TRUE in mode 1 and FALSE in mode 0. A blank text gives FALSE in both modes.
BOOL CFindDlg::MatchWords(const CString& strValue, int nMode, const CString& strText) {
  CString text = strText;
  text.Trim(" ");
  if (text.IsEmpty()) return FALSE;
  CString value = strValue;
  value.MakeLower();
  for (CString piece : Pieces(text)) {
    piece.MakeLower();
    if (value.Find(piece) >= 0) return nMode == 1;
  }
  return nMode != 1;
}

// Asterisks are not wildcards here: "*.lbl *.mbl" is reduced to the endings ".lbl" and ".mbl",
// compared without case. So "C:\A\TAG.LBL" is TRUE in mode 1 and FALSE in mode 0. Blank patterns
// give FALSE in both modes.
BOOL CFindDlg::MatchSuffix(const CString& strPath, int nMode, const CString& strPatterns) {
  CString patterns = strPatterns;
  patterns.Trim(" ");
  if (patterns.IsEmpty()) return FALSE;
  CString path = strPath;
  path.MakeLower();
  for (CString piece : Pieces(patterns)) {
    piece.MakeLower();
    if (path.GetLength() >= piece.GetLength() && path.Right(piece.GetLength()) == piece) return nMode == 1;
  }
  return nMode != 1;
}

BOOL CFindDlg::IsDayInRange(const COleDateTime& day, const COleDateTime& from, const COleDateTime& to) {
  // The cast drops the time of day, so a file written at 18:00 on the last day still counts. Both
  // ends are included, and reversed ends are swapped.
  long d = (long)(DATE)day, a = (long)(DATE)from, b = (long)(DATE)to;
  if (a > b) std::swap(a, b);
  return d >= a && d <= b;
}

int CFindDlg::FileSizeKB(const CString& strPath) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  ULONGLONG bytes = 0;
  if (::GetFileAttributesExA(strPath, GetFileExInfoStandard, &data))
    bytes = ((ULONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
  // Sizes are rounded down but never below 1: 1023 and 2047 bytes both give 1, 2048 gives 2. A
  // file whose attributes cannot be read also counts as 1.
  if (bytes < 1024) return 1;
  ULONGLONG kb = bytes / 1024;
  return kb > 0x7FFFFFFF ? 0x7FFFFFFF : (int)kb;
}

void CFindDlg::RunSearch(CContMgrDoc* pDoc) {
  CContentsDB& db = pDoc->m_db;
  const BOOL bName = m_bName && !m_strText.IsEmpty();
  // Without a usable condition the results stay empty; going on would let every row through when
  // all conditions must hold. A ticked name box with no text does not count as a condition.
  if (!bName && !m_bType && !m_bSize && !m_bDate) return;
  const CString patterns = SelectedPatterns();
  for (BOOL more = db.MoveFirst(); more && !db.IsEOF(); more = db.MoveNext()) {
    CString name, path;
    if (!contmgr::ReadText(db, CONTENTS_COL_VFILENAME, name)) continue;
    contmgr::ReadText(db, CONTENTS_COL_FILEPATH, path);
    std::vector<BOOL> results;
    if (bName) results.push_back(MatchWords(name, m_nTextMode, m_strText));
    if (m_bType) results.push_back(MatchSuffix(path, m_nTypeMode, patterns));
    if (m_bSize) {
      // A row without a path gets -1, which fails the size condition whatever the range.
      int kb = path.IsEmpty() ? -1 : FileSizeKB(path);
      results.push_back(kb >= 0 && m_nMinKB <= kb && kb <= m_nMaxKB);
    }
    if (m_bDate) {
      WIN32_FILE_ATTRIBUTE_DATA data = {};
      BOOL in = FALSE;
      if (!path.IsEmpty() && ::GetFileAttributesExA(path, GetFileExInfoStandard, &data)) {
        // The last write time is converted to local time first, so that its day is comparable with
        // the days picked in the dialog.
        FILETIME local;
        SYSTEMTIME st;
        ::FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
        ::FileTimeToSystemTime(&local, &st);
        in = IsDayInRange(COleDateTime(st), m_from, m_to);
      }
      results.push_back(in);
    }
    // The start value is neutral for its operator: TRUE for "and", FALSE for "or". Results of TRUE
    // and FALSE therefore take the row only when m_nCombine is not 0.
    BOOL taken = m_nCombine == 0 ? TRUE : FALSE;
    for (BOOL r : results) taken = m_nCombine == 0 ? (taken && r) : (taken || r);
    int index = 0;
    // The results hold each row's CONTENTS_COL_COUNT value once; a value already present is not
    // added again.
    if (taken && contmgr::ReadInt(db, CONTENTS_COL_COUNT, index) && !pDoc->m_findResults.Find((DWORD)index))
      pDoc->m_findResults.AddTail((DWORD)index);
  }
}

void CFindDlg::DoSearch(CContMgrDoc* pDoc) {
  if (pDoc == NULL) return;
  // Without a window the members are used as the caller set them.
  if (GetSafeHwnd() != NULL) UpdateData(TRUE);
  pDoc->ClearFindResults();
  // The library root, the unclassified folder and every folder below it;
  // never the recycle bin or the transfer folders.
  CArray<int, int> ids;
  CFolderNode* pScope = pDoc->FindFolderByPath(m_strScope);
  // A scope path that matches no folder falls back to folder id 0.
  ids.Add(pScope != NULL ? pScope->m_nFolderId : 0);
  ids.Add(1);
  CList<DWORD, DWORD> below;
  CContMgrDoc::CollectFolderIds(pDoc->GetUnclassifiedFolder(), below);
  for (POSITION pos = below.GetHeadPosition(); pos;) ids.Add((int)below.GetNext(pos));
  // The old results are already cleared, so a failed selection leaves an empty result. Only a
  // successful one is followed by closing the recordset.
  if (!pDoc->m_db.SelectFolders(ids)) return;
  RunSearch(pDoc);
  pDoc->m_db.CloseRecordset();
}

// Validates first, so that the transfer in DoSearch reads corrected sizes and dates. CDialog::OnOK
// is not called, because it would end the dialog.
void CFindDlg::OnOK() {
  Validate();
  CContMgrDoc* pDoc = GetContMgrDoc();
  DoSearch(pDoc != NULL ? pDoc : CContMgrDoc::GetActive());
  CFolderView* pTree = GetFolderView();
  if (pTree == NULL) return;
  // With the search results folder already current, the list is refilled in place; otherwise the
  // tree is moved to that folder.
  if (pTree->GetCurrentItem() == pTree->GetFindItem()) {
    if (CContMgrView* pList = GetContMgrView()) pList->FillList();
  } else {
    pTree->SelectSearchResults();
  }
  // The dialog stays open for the next search.
}
