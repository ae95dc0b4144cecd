// Finding records in the grid: the find dialog, the view's search over a
// block of the grid (FindInBlock), F3 / Shift+F3 and the choice of the
// comparison mode.
#include "editor/dbviews/DBFindDlg.h"

#include <algorithm>
#include <string>

#include "editor/database/DBAccess.h"
#include "editor/database/DBDoc.h"
#include "editor/dbviews/DBView.h"
#include "platform/wxres42/resource.h"

namespace {

VARIANT FindLong(long n) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = n;
  return v;
}

// A failed locale query leaves the zero-filled buffer untouched, so the result is an empty string.
// The loops over symbols and separators in IsTypedSearchText test for that before using it.
CString LocaleString(LCTYPE type) {
  char sz[64] = "";
  ::GetLocaleInfoA(LOCALE_USER_DEFAULT, type, sz, sizeof(sz));
  return CString(sz);
}

// BOF and EOF are both true together only when the record set holds no records, so one flag alone
// would merely mean the cursor stands past an end.
BOOL RecordSetEmpty(CDBAccess* pAccess) { return pAccess->IsBOF() && pAccess->IsEOF(); }

BOOL IsEmptyBookmark(const VARIANT& v) { return v.vt == VT_EMPTY || v.vt == VT_NULL; }

}  // namespace

// ---------------------------------------------------------------------------
// The comparison mode

BOOL CDBView::IsTypedSearchText(const CString& strText) {
  // Full-width digits and signs count as their half-width forms.
  CString strMapped = strText;
  // The first call only measures. A result of 0, from empty text or a failed mapping, leaves
  // strMapped as the unmapped original.
  const int nLen =
      ::LCMapStringA(LOCALE_USER_DEFAULT, LCMAP_HALFWIDTH | LCMAP_KATAKANA, strText, strText.GetLength(), NULL, 0);
  if (nLen > 0) {
    LPSTR p = strMapped.GetBuffer(nLen + 1);
    ::LCMapStringA(LOCALE_USER_DEFAULT, LCMAP_HALFWIDTH | LCMAP_KATAKANA, strText, strText.GetLength(), p, nLen);
    // With an explicit source length LCMapStringA writes no terminator, so it is added here;
    // GetBuffer asked for nLen + 1 to leave room for it.
    p[nLen] = 0;
    strMapped.ReleaseBuffer(nLen);
  }
  // The whole text as a value or as part of the currency symbol or the
  // morning and afternoon designators.
  CString strLower = strMapped;
  strLower.MakeLower();
  // First test: the whole text converts to a number, currency or date, or lies inside one of the
  // locale's words. With the designator "AM", the text "a" already passes, because the lowered
  // text is searched for within the lowered word.
  BOOL bWhole = FALSE;
  if (!strLower.IsEmpty()) {
    const LCTYPE words[3] = {LOCALE_SCURRENCY, LOCALE_S1159, LOCALE_S2359};
    for (LCTYPE t : words) {
      CString w = LocaleString(t);
      w.MakeLower();
      if (!w.IsEmpty() && w.Find(strLower) >= 0) bWhole = TRUE;
    }
    // A multibyte string never yields more wide characters than it has bytes, so the byte length
    // plus one for the terminator is always enough.
    std::wstring wide(strMapped.GetLength() + 1, L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, strMapped, -1, &wide[0], (int)wide.size());
    OLECHAR* p = &wide[0];
    DECIMAL dec;
    double d;
    LONG l;
    ULONG ul;
    CY cy;
    DATE date;
    const LCID lcid = LOCALE_USER_DEFAULT;
    // Only success matters here; the converted values are dropped. The chain stops at the first
    // type that accepts the text.
    if (SUCCEEDED(::VarDecFromStr(p, lcid, 0, &dec)) || SUCCEEDED(::VarR8FromStr(p, lcid, 0, &d)) ||
        SUCCEEDED(::VarI4FromStr(p, lcid, 0, &l)) || SUCCEEDED(::VarUI4FromStr(p, lcid, 0, &ul)) ||
        SUCCEEDED(::VarCyFromStr(p, lcid, 0, &cy)) || SUCCEEDED(::VarDateFromStr(p, lcid, 0, &date)))
      bWhole = TRUE;
  }
  if (bWhole) return TRUE;
  const CString strDigits = LocaleString(LOCALE_SNATIVEDIGITS);
  // Second test, for fragments that do not convert as a whole: the text must consist entirely of
  // locale digits and separators, in any order. With "/" as date separator, "5/" passes: the digit
  // advances by one, then the separator by one, and the end is reached.
  const LCTYPE seps[7] = {LOCALE_SMONTHOUSANDSEP, LOCALE_SMONDECIMALSEP, LOCALE_SNEGATIVESIGN, LOCALE_STHOUSAND,
                          LOCALE_SDECIMAL,        LOCALE_SDATE,          LOCALE_STIME};
  for (int i = 0; i < strMapped.GetLength();) {
    if (strDigits.Find(strMapped[i]) >= 0) {
      ++i;
      continue;
    }
    int nSkip = 0;
    for (LCTYPE t : seps) {
      const CString s = LocaleString(t);
      // The longest separator matching at this position wins, so one of several characters is
      // consumed whole even when a shorter one is its prefix.
      if (!s.IsEmpty() && strMapped.Mid(i, s.GetLength()) == s) nSkip = std::max(nSkip, s.GetLength());
    }
    if (nSkip == 0) return FALSE;
    i += nSkip;
  }
  return TRUE;
}

// One field of a listed type is enough. The tests are on ADO field type codes; without an access
// object the answer is FALSE, which keeps ChooseFindMode out of mode 2.
BOOL CDBView::HasTypedColumn(const CUIntArray& aFields) {
  CDBAccess* pAccess = GetAccess();
  if (pAccess == NULL) return FALSE;
  for (INT_PTR i = 0; i < aFields.GetSize(); ++i) {
    const int t = pAccess->GetFieldType((int)aFields[i]);
    if ((t >= 2 && t <= 7) || t == 14 || (t >= 16 && t <= 21) || t == 131 || (t >= 133 && t <= 135)) return TRUE;
  }
  return FALSE;
}

// Returns the mode passed on to FindNext and FindPrevious. Whole field always gives 1, whatever
// the text. Otherwise 2 needs both a typed-looking text and at least one typed column among those
// searched; if either is lacking the result is 0.
int CDBView::ChooseFindMode(const CString& strText, BOOL bWholeField, const CUIntArray& aFields) {
  if (bWholeField) return 1;
  return IsTypedSearchText(strText) && HasTypedColumn(aFields) ? 2 : 0;
}

// ---------------------------------------------------------------------------
// The view's searches

void CDBView::ShowFindDialog() {
  CDBAccess* pAccess = GetAccess();
  if (m_grid == NULL || !m_bGridCreated || pAccess == NULL || !pAccess->m_bRecordsetOpen) return;
  CDBFindDlg dlg(this);
  // FindInBlock reads its text and options through this pointer. The dialog lives on the stack, so
  // the pointer is valid only while DoModal runs and must be reset right after.
  m_pFindDlg = &dlg;
  dlg.DoModal();
  m_pFindDlg = NULL;
}

// Searches with the open dialog's settings and moves the grid to the hit. bRestart forgets the
// previous hit and the collected rows; bCollectAll adds the matching rows to m_listFoundRows. No
// message is shown here: RunSearch reports a FALSE result.
BOOL CDBView::FindInBlock(BOOL bRestart, BOOL bCollectAll) {
  CDBFindDlg* pDlg = static_cast<CDBFindDlg*>(m_pFindDlg);
  CDBAccess* pAccess = GetAccess();
  if (pDlg == NULL || pAccess == NULL || m_grid == NULL || RecordSetEmpty(pAccess) || pDlg->m_strText.IsEmpty())
    return FALSE;
  // The default block is the whole grid without row 0 and columns 0 and 1.
  long r1 = 1, r2 = m_grid->GetRows() - 1, c1 = 2, c2 = m_grid->GetCols() - 1;
  CArray<int, int> selection;
  if (pDlg->m_bInSelection) {
    // Picked rows need not be adjacent, so the range only bounds them and the list itself goes
    // along as a filter. Rows 3 and 7 give r1 = 3 and r2 = 7 with the selection {3, 7}. The
    // columns keep their full range.
    if (!pDlg->m_listRows.IsEmpty()) {
      r1 = LONG_MAX;
      r2 = 0;
      for (POSITION pos = pDlg->m_listRows.GetHeadPosition(); pos != NULL;) {
        const int r = pDlg->m_listRows.GetNext(pos);
        selection.Add(r);
        r1 = std::min(r1, (long)r);
        r2 = std::max(r2, (long)r);
      }
    } else {
      // The anchor may lie below or to the right of the other end, so the ends are ordered first:
      // a block from row 9 up to row 4 becomes 4 to 9.
      r1 = std::min(pDlg->m_varRow1.lVal, pDlg->m_varRow2.lVal);
      r2 = std::max(pDlg->m_varRow1.lVal, pDlg->m_varRow2.lVal);
      c1 = std::max(2L, std::min(pDlg->m_varCol1.lVal, pDlg->m_varCol2.lVal));
      c2 = std::max(pDlg->m_varCol1.lVal, pDlg->m_varCol2.lVal);
    }
  }
  CUIntArray fields;
  int nCursor = 0;
  const long nCursorCol = m_grid->GetCol();
  // Collects the fields to search, in grid column order, leaving out hidden columns and yes/no
  // fields. nCursor is an index into this list, not a grid column; it stays 0 when the cursor's
  // column is not among those searched.
  for (long c = c1; c <= c2 && c < m_grid->GetCols(); ++c) {
    if (m_grid->GetColHidden(c)) continue;
    const int nField = (int)m_grid->GetColData(c);
    if (pAccess->GetFieldType(nField) == adBoolean) continue;
    if (c == nCursorCol) nCursor = (int)fields.GetSize();
    fields.Add((UINT)nField);
  }
  if (fields.GetSize() == 0) return FALSE;
  if (bRestart) {
    m_varLastFound.Clear();
    m_listFoundRows.RemoveAll();
  }
  const int nMode = ChooseFindMode(pDlg->m_strText, pDlg->m_bWholeField, fields);
  CArray<int, int> found;
  COleVariant hit;
  const BOOL bHit = pAccess->FindNext(&hit, m_varLastFound, pDlg->m_strText, fields, nCursor, pDlg->m_bMatchCase,
                                      pDlg->m_bMatchWidth, (int)r1, (int)r2,
                                      selection.GetSize() > 0 ? &selection : NULL, bCollectAll ? &found : NULL, nMode);
  if (bCollectAll)
    for (INT_PTR i = 0; i < found.GetSize(); ++i) m_listFoundRows.AddTail(found[i]);
  // After the call nCursor is used as the index of the field to go to, so it is range-checked
  // before fields is read.
  if (bHit && nCursor >= 0 && nCursor < fields.GetSize()) {
    // The order matters: leave the old cell, move column and record, bring the grid in line, then
    // enter the new cell. The bookmark is kept last as the starting point for the next search.
    OnCursorLeave();
    GoToFieldColumn((int)fields[nCursor]);
    pAccess->SetBookmark(hit, FALSE);
    SyncGridToCursor();
    OnCursorEnter();
    m_varLastFound = hit;
    return TRUE;
  }
  if (bCollectAll && !IsEmptyBookmark(hit)) {
    pAccess->SetBookmark(hit, FALSE);
    SyncGridToCursor();
  }
  // Without a single hit to continue from, the next search starts afresh. A find-all still
  // succeeds if it has listed any rows.
  m_varLastFound.Clear();
  return bCollectAll && !m_listFoundRows.IsEmpty();
}

// Repeats the search without the dialog, using the text and options RestoreView left in the view.
// It shares m_varLastFound with FindInBlock, so it carries on from the dialog's last hit.
// Selection limits do not apply here, and a miss is reported directly.
BOOL CDBView::FindStep(BOOL bForward) {
  CDBAccess* pAccess = GetAccess();
  if (m_grid == NULL || !m_bGridCreated || pAccess == NULL || !pAccess->m_bConnected || !pAccess->m_bRecordsetOpen ||
      RecordSetEmpty(pAccess) || m_strFindText.IsEmpty())
    return FALSE;
  CWaitCursor wait;
  CUIntArray fields;
  int nCursor = 0;
  const long nCursorCol = m_grid->GetCol();
  const long nCols = m_grid->GetCols();
  for (long i = 0; i < nCols - 2; ++i) {
    // Going backward the columns are listed from right to left, so the field order matches the
    // direction. With 6 columns, forward gives 2, 3, 4, 5 and backward 5, 4, 3, 2.
    const long c = bForward ? 2 + i : nCols - 1 - i;
    if (m_grid->GetColHidden(c)) continue;
    const int nField = (int)m_grid->GetColData(c);
    if (pAccess->GetFieldType(nField) == adBoolean) continue;
    if (c == nCursorCol) nCursor = (int)fields.GetSize();
    fields.Add((UINT)nField);
  }
  if (fields.GetSize() == 0) return FALSE;
  const int nMode = ChooseFindMode(m_strFindText, m_bFindWholeField, fields);
  COleVariant hit;
  // The walk starts at the block's first row in its own direction.
  const int nLastRow = (int)m_grid->GetRows() - 1;
  const BOOL bHit = bForward
                        ? pAccess->FindNext(&hit, m_varLastFound, m_strFindText, fields, nCursor, m_bFindMatchCase,
                                            m_bFindMatchWidth, 1, nLastRow, NULL, NULL, nMode)
                        : pAccess->FindPrevious(&hit, m_varLastFound, m_strFindText, fields, nCursor, m_bFindMatchCase,
                                                m_bFindMatchWidth, nLastRow, 1, NULL, NULL, nMode);
  if (bHit && nCursor >= 0 && nCursor < fields.GetSize()) {
    OnCursorLeave();
    GoToFieldColumn((int)fields[nCursor]);
    pAccess->SetBookmark(hit, FALSE);
    SyncGridToCursor();
    OnCursorEnter();
    m_varLastFound = hit;
    return TRUE;
  }
  if (!bForward && !IsEmptyBookmark(hit)) {
    pAccess->SetBookmark(hit, FALSE);
    SyncGridToCursor();
  }
  // Clearing the last hit makes the next step begin at the end of the grid that belongs to its
  // direction.
  m_varLastFound.Clear();
  AfxMessageBox(IDS_DB_NOT_FOUND, MB_OK | MB_ICONINFORMATION);
  return FALSE;
}

// ---------------------------------------------------------------------------
// The dialog

BEGIN_MESSAGE_MAP(CDBFindDlg, CDialogHelp)
ON_EN_CHANGE(IDC_DB_FIND_TEXT, OnTextChanged)
ON_BN_CLICKED(IDC_DB_FIND_FIRST, OnFindFirst)
ON_BN_CLICKED(IDC_DB_FIND_NEXT, OnFindNext)
ON_BN_CLICKED(IDC_DB_FIND_ALL, OnFindAll)
END_MESSAGE_MAP()

CDBFindDlg::CDBFindDlg(CDBView* pView)
    : CDialogHelp(IDD_DB_FIND, pView),
      m_bWholeField(FALSE),
      m_bMatchCase(FALSE),
      m_bInSelection(FALSE),
      m_bMatchWidth(FALSE),
      m_bCheckFound(FALSE),
      m_pView(pView),
      m_bNewSearch(TRUE) {
  // Placeholders until OnInitDialog reads the grid's real selection.
  m_varRow1 = m_varCol1 = m_varRow2 = m_varCol2 = FindLong(0);
}

CDBFindDlg::~CDBFindDlg() {}

BOOL CDBFindDlg::HasForbiddenChars(const CString& strText) {
  if (strText.FindOneOf("\"|[") >= 0) return TRUE;
  // The double-byte bracket is sought as two adjacent bytes. The casts matter: where char is
  // signed, 0x81 would be negative and never compare equal.
  for (int i = 0; i + 1 < strText.GetLength(); ++i)
    if ((BYTE)strText[i] == 0x81 && (BYTE)strText[i + 1] == 0x6D) return TRUE;
  return FALSE;
}

void CDBFindDlg::DoDataExchange(CDataExchange* pDX) {
  CDialogHelp::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_DB_FIND_WHOLE, m_bWholeField);
  DDX_Check(pDX, IDC_DB_FIND_MATCHCASE, m_bMatchCase);
  DDX_Check(pDX, IDC_DB_FIND_INSELECTION, m_bInSelection);
  DDX_Text(pDX, IDC_DB_FIND_TEXT, m_strText);
  // The length check must directly follow the exchange of the field it belongs to, since MFC puts
  // the focus on the last control exchanged when validation fails.
  DDV_MaxChars(pDX, m_strText, 256);
  // The dialog template may come without this check box; the option is then forced off, even if
  // the view had it set.
  if (GetDlgItem(IDC_DB_FIND_MATCHWIDTH) != NULL)
    DDX_Check(pDX, IDC_DB_FIND_MATCHWIDTH, m_bMatchWidth);
  else
    m_bMatchWidth = FALSE;
  DDX_Check(pDX, IDC_DB_FIND_CHECKFOUND, m_bCheckFound);
}

BOOL CDBFindDlg::OnInitDialog() {
  CDialogHelp::OnInitDialog();
  CDBDoc* pDoc = m_pView != NULL ? m_pView->GetDBDoc() : NULL;
  IWxGrid* g = m_pView != NULL ? m_pView->GetGrid() : NULL;
  // Without a document or grid there is nothing to search, so the dialog closes before any view
  // setting is read.
  if (pDoc == NULL || g == NULL) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  m_bInSelection = m_pView->m_bFindInSelection;
  m_bWholeField = m_pView->m_bFindWholeField;
  m_bMatchCase = m_pView->m_bFindMatchCase;
  m_bMatchWidth = m_pView->m_bFindMatchWidth;
  m_bCheckFound = m_pView->m_bFindCheckFound;
  m_strText = m_pView->m_strFindText;
  m_varRow1 = FindLong(g->GetRow());
  m_varCol1 = FindLong(g->GetCol());
  // A negative RowSel means no second row, so the block collapses to the current row.
  m_varRow2 = FindLong(g->GetRowSel() < 0 ? g->GetRow() : g->GetRowSel());
  m_varCol2 = FindLong(g->GetColSel());
  // A search in the selection needs a block over more than one row or the list selection mode;
  // several columns of one row do not count. If neither holds, the remembered option is cleared as
  // well as disabled.
  const BOOL bBlock = m_varRow1.lVal != m_varRow2.lVal || g->GetSelectionMode() == flexSelectionListBox;
  if (!bBlock) m_bInSelection = FALSE;
  GetDlgItem(IDC_DB_FIND_INSELECTION)->EnableWindow(bBlock);
  if (pDoc->m_strExt.CompareNoCase("xml") == 0) {
    m_bInSelection = FALSE;
    GetDlgItem(IDC_DB_FIND_INSELECTION)->EnableWindow(FALSE);
  }
  // The base class has already filled the controls from the constructor's defaults, so a second
  // transfer is needed to show the values taken from the view.
  UpdateData(FALSE);
  UpdateButtons();
  return TRUE;
}

void CDBFindDlg::UpdateButtons() {
  CWnd* pText = GetDlgItem(IDC_DB_FIND_TEXT);
  // The length comes from the control, because m_strText lags behind the typing until the next
  // UpdateData(TRUE).
  const BOOL bText = pText != NULL && pText->GetWindowTextLength() > 0;
  CDBDoc* pDoc = m_pView != NULL ? m_pView->GetDBDoc() : NULL;
  const BOOL bXml = pDoc != NULL && pDoc->m_strExt.CompareNoCase("xml") == 0;
  GetDlgItem(IDC_DB_FIND_FIRST)->EnableWindow(bText);
  GetDlgItem(IDC_DB_FIND_NEXT)->EnableWindow(bText);
  GetDlgItem(IDC_DB_FIND_ALL)->EnableWindow(bText && !bXml);
}

void CDBFindDlg::OnTextChanged() {
  // With a changed text the last hit no longer applies, so even Find Next starts from the
  // beginning.
  m_bNewSearch = TRUE;
  UpdateButtons();
}

void CDBFindDlg::PaintRows(long nFirstCol, long nLastCol, COLORREF crFore, COLORREF crBack) {
  IWxGrid* g = m_pView->GetGrid();
  for (POSITION pos = m_listRows.GetHeadPosition(); pos != NULL;) {
    const long r = m_listRows.GetNext(pos);
    // Skips the header row and rows outside the grid, as well as an empty column range, so a list
    // gathered earlier can be painted without checks by the caller.
    if (r < 1 || r >= g->GetRows() || nLastCol < nFirstCol) continue;
    g->SetCell(flexcpForeColor, r, nFirstCol, r, nLastCol, FindLong((long)crFore));
    g->SetCell(flexcpBackColor, r, nFirstCol, r, nLastCol, FindLong((long)crBack));
  }
}

// Common path of the three buttons: read and check the input, turn a row selection into painted
// rows, then either step to one hit or collect them all. A hit from First or Next leaves the
// dialog open; a successful Find All closes it.
void CDBFindDlg::RunSearch(UINT nButton) {
  if (!UpdateData(TRUE)) return;
  if (HasForbiddenChars(m_strText)) {
    AfxMessageBox(IDS_DB_FIND_BAD_CHAR, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  IWxGrid* g = m_pView->GetGrid();
  if (g == NULL) return;
  CWaitCursor wait;
  const COLORREF crHiText = ::GetSysColor(COLOR_HIGHLIGHTTEXT), crHi = ::GetSysColor(COLOR_HIGHLIGHT);
  if (g->GetSelectionMode() != flexSelectionFree) {
    // The row selection becomes painted rows of a free block.
    g->SetCol(2);
    // The selected rows are recorded before the mode changes. This branch is skipped on later
    // presses, as the mode is then free, so m_listRows keeps the original choice for FindInBlock
    // and RestoreView.
    m_listRows.RemoveAll();
    for (long r = 1; r < g->GetRows(); ++r)
      if (g->GetIsSelected(r)) m_listRows.AddTail((int)r);
    g->SetSelectionMode(flexSelectionFree);
    m_varCol1 = FindLong(2);
    m_varCol2 = FindLong(g->GetCols() - 1);
    PaintRows(2, g->GetCols() - 1, crHiText, crHi);
    // The cursor's own row has just been painted, so the cell colours the view holds are set to
    // the same highlight pair.
    if (m_listRows.Find((int)g->GetRow()) != NULL) {
      ::VariantClear(&m_pView->m_varCellBackColor);
      ::VariantClear(&m_pView->m_varCellForeColor);
      m_pView->m_varCellBackColor = FindLong((long)crHi);
      m_pView->m_varCellForeColor = FindLong((long)crHiText);
    }
  }
  // Black and white make the current hit stand out from the painted block; RestoreView puts the
  // system colours back.
  g->SetColor(WXGRID_COLOR_BACKSEL, RGB(0, 0, 0));
  g->SetColor(WXGRID_COLOR_FORESEL, RGB(255, 255, 255));
  const BOOL bAll = nButton == IDC_DB_FIND_ALL;
  const BOOL bRestart = nButton == IDC_DB_FIND_FIRST || m_bNewSearch;
  if (!bAll) {
    const long r1 = std::min(m_varRow1.lVal, m_varRow2.lVal), r2 = std::max(m_varRow1.lVal, m_varRow2.lVal);
    const long c1 = std::max(2L, std::min(m_varCol1.lVal, m_varCol2.lVal));
    const long c2 = std::min(g->GetCols() - 1, std::max(m_varCol1.lVal, m_varCol2.lVal));
    // The block is painted when a search starts, not on each continuing press. A block of a single
    // row is left unpainted.
    if (bRestart && r2 > r1 && r1 >= 1 && c2 >= c1) {
      g->SetCell(flexcpForeColor, r1, c1, r2, c2, FindLong((long)crHiText));
      g->SetCell(flexcpBackColor, r1, c1, r2, c2, FindLong((long)crHi));
    }
    if (m_pView->FindInBlock(bRestart, FALSE)) {
      m_bNewSearch = FALSE;
    } else {
      g->SetCol(g->GetCol());
      AfxMessageBox(IDS_DB_NOT_FOUND, MB_OK | MB_ICONINFORMATION);
      // After a miss the next press, Find Next included, starts over from the beginning.
      m_bNewSearch = TRUE;
    }
    return;
  }
  if (m_pView->FindInBlock(TRUE, TRUE)) {
    CDWordArray rows;
    for (POSITION pos = m_pView->m_listFoundRows.GetHeadPosition(); pos != NULL;)
      rows.Add((DWORD)m_pView->m_listFoundRows.GetNext(pos));
    // EndDialog does not pass through OnCancel, so the options and colours must be handed back
    // here. This comes before the found rows are selected, so that the painting is already undone.
    RestoreView();
    m_pView->SelectFoundRows(rows);
    if (m_bCheckFound)
      for (INT_PTR i = 0; i < rows.GetSize(); ++i) m_pView->SetRowChecked((int)rows[i], TRUE);
    EndDialog(IDOK);
    return;
  }
  g->SetCol(g->GetCol());
  AfxMessageBox(IDS_DB_NOT_FOUND, MB_OK | MB_ICONINFORMATION);
  m_bNewSearch = TRUE;
}

void CDBFindDlg::OnFindFirst() { RunSearch(IDC_DB_FIND_FIRST); }
void CDBFindDlg::OnFindNext() { RunSearch(IDC_DB_FIND_NEXT); }
void CDBFindDlg::OnFindAll() { RunSearch(IDC_DB_FIND_ALL); }

// Runs on both ways out, a successful Find All and Cancel. The options and text are stored either
// way, which is what lets FindStep repeat the search later.
void CDBFindDlg::RestoreView() {
  IWxGrid* g = m_pView->GetGrid();
  if (g == NULL) return;
  const COLORREF crText = ::GetSysColor(COLOR_WINDOWTEXT), crWindow = ::GetSysColor(COLOR_WINDOW);
  ::VariantClear(&m_pView->m_varCellForeColor);
  ::VariantClear(&m_pView->m_varCellBackColor);
  m_pView->m_varCellForeColor = FindLong((long)crText);
  m_pView->m_varCellBackColor = FindLong((long)crWindow);
  m_pView->m_bFindInSelection = m_bInSelection;
  m_pView->m_bFindWholeField = m_bWholeField;
  m_pView->m_bFindMatchCase = m_bMatchCase;
  m_pView->m_bFindMatchWidth = m_bMatchWidth;
  m_pView->m_bFindCheckFound = m_bCheckFound;
  m_pView->m_strFindText = m_strText;
  if (g->GetRows() > 1) {
    // The remembered corners are ordered and clamped to the data cells: with 8 columns, corners 1
    // and 9 become 2 to 7.
    const long r1 = std::max(1L, std::min(m_varRow1.lVal, m_varRow2.lVal));
    const long r2 = std::min(g->GetRows() - 1, std::max(m_varRow1.lVal, m_varRow2.lVal));
    const long c1 = std::max(2L, std::min(m_varCol1.lVal, m_varCol2.lVal));
    const long c2 = std::min(g->GetCols() - 1, std::max(m_varCol1.lVal, m_varCol2.lVal));
    if (r2 >= r1 && c2 >= c1) {
      g->SetCell(flexcpForeColor, r1, c1, r2, c2, FindLong((long)crText));
      g->SetCell(flexcpBackColor, r1, c1, r2, c2, FindLong((long)crWindow));
    }
    CFrameWnd* pFrame = m_pView->GetParentFrame();
    // The selection colours depend on whether this view is the frame's active one; otherwise the
    // inactive caption colours are used.
    const BOOL bActive = pFrame != NULL && pFrame->GetActiveView() == m_pView;
    g->SetColor(WXGRID_COLOR_BACKSEL, ::GetSysColor(bActive ? COLOR_HIGHLIGHT : COLOR_INACTIVECAPTION));
    g->SetColor(WXGRID_COLOR_FORESEL, ::GetSysColor(bActive ? COLOR_HIGHLIGHTTEXT : COLOR_INACTIVECAPTIONTEXT));
    PaintRows(2, g->GetCols() - 1, crText, crWindow);
  }
}

void CDBFindDlg::OnCancel() {
  // Fetches the current input first, so that text and options changed since the last search also
  // reach the view.
  UpdateData(TRUE);
  RestoreView();
  CDialogHelp::OnCancel();
}
