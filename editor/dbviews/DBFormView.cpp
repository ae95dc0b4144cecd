// CDBFormView: builds one caption, edit and check box per grid column from
// the template's prototypes, shows the current record in them and writes
// what the user changes through the access object.
#include "editor/dbviews/DBFormView.h"

#include <algorithm>

#include "editor/database/DBAccess.h"
#include "editor/database/DBDoc.h"
#include "editor/dbviews/DBMainWnd.h"
#include "editor/dbviews/DBView.h"
#include "editor/view/ChildFrame.h"
#include "platform/wxres42/resource.h"

namespace {

// Captions take the ids from here on, then edits and check boxes alternate behind them. With n = 3
// lines the captions get 18001 to 18003, the edits 18004, 18006 and 18008, and the check boxes
// 18005, 18007 and 18009, so no two field controls share an id.
const int kCaptionBase = 18001;
// Serves twice in ShowCurrentRecord: as the typing limit for the long text types and as the cut
// for the text put into an edit, whatever the field type.
const int kLongTextLimit = 2000;
// Limits typing in fields that are not long text. EM_LIMITTEXT does not shorten text set by the
// program, so a longer value still appears, up to kLongTextLimit.
const int kTextLimit = 255;
const int kMaxWrite = 65535;

// Takes over the BSTR from the grid: copies it into a CString, reading null as empty text, and
// frees it. SysFreeString accepts null, so it needs no test of its own.
CString FormGridText(IWxGrid* g, long r, long c) {
  BSTR b = g->GetTextMatrix(r, c);
  CString s(b != NULL ? b : L"");
  ::SysFreeString(b);
  return s;
}

// Gives the child's rectangle in the parent's client coordinates, the system in which
// RebuildFields creates the new controls. Client coordinates of a child move when the form
// scrolls.
CRect ChildRectOf(CWnd* pParent, CWnd* pChild) {
  CRect rc;
  pChild->GetWindowRect(&rc);
  pParent->ScreenToClient(&rc);
  return rc;
}

}  // namespace

IMPLEMENT_DYNCREATE(CDBFormView, CFormView)

BEGIN_MESSAGE_MAP(CDBFormView, CFormView)
ON_MESSAGE(WM_FIELD_ALTKEY, OnFieldHotKey)
ON_MESSAGE(WM_FIELD_NAVIGATE, OnFieldNext)
ON_MESSAGE(WM_FIELD_CHANGED, OnFieldCommit)
ON_MESSAGE(WM_FIELD_CLICKED, OnFieldCheck)
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
ON_COMMAND(ID_DB_FIND_RECORD, OnFind)
ON_COMMAND(ID_NEXT_PANE, OnNextPane)
ON_COMMAND(ID_PREV_PANE, OnPrevPane)
ON_UPDATE_COMMAND_UI(ID_NEXT_PANE, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(ID_PREV_PANE, OnUpdateAlways)
ON_WM_CONTEXTMENU()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CDBFormView::CDBFormView()
    : CFormView(IDD_DB_FORM),
      m_bFirstUpdate(TRUE),
      m_dwCaptionHelpId(0),
      m_dwCaptionExStyle(0),
      m_dwCaptionStyle(0),
      m_dwCheckHelpId(0),
      m_dwCheckExStyle(0),
      m_dwCheckStyle(0),
      m_dwEditHelpId(0),
      m_dwEditExStyle(0),
      m_dwEditStyle(0),
      m_bBuilt(FALSE),
      m_nCurrentField(0),
      m_pGridView(NULL) {}

// The arrays hold plain pointers, so the control objects have to be freed here; CPtrArray would
// drop the pointers without deleting anything.
CDBFormView::~CDBFormView() { DestroyFieldControls(); }

// Null when the view has no document or one of another class; callers have to test the result.
CDBDoc* CDBFormView::GetDBDoc() const { return DYNAMIC_DOWNCAST(CDBDoc, m_pDocument); }

// Asks the document afresh on each call instead of keeping a pointer, so the view follows when the
// document's access object changes.
CDBAccess* CDBFormView::GetAccess() const {
  CDBDoc* pDoc = GetDBDoc();
  return pDoc != NULL ? pDoc->m_pAccess : NULL;
}

// Switches drawing off if the window already exists. RebuildFields switches it on again once the
// controls are made and filled, so the half-built form does not show.
void CDBFormView::SetGridView(CDBView* pGridView) {
  m_pGridView = pGridView;
  if (m_hWnd != NULL) SetRedraw(FALSE);
}

// Answers null for a line out of range, and FocusLine relies on that: on an empty form
// FocusLastField asks for line -1 and nothing happens.
CFieldEdit* CDBFormView::GetEdit(int nLine) const {
  return nLine >= 0 && nLine < m_arrEdits.GetSize() ? static_cast<CFieldEdit*>(m_arrEdits[nLine]) : NULL;
}

// Runs parallel to GetEdit: index i of the captions, edits and check boxes belongs to the same
// form line, because RebuildFields adds to the three arrays together.
CFieldButton* CDBFormView::GetCheck(int nLine) const {
  return nLine >= 0 && nLine < m_arrChecks.GetSize() ? static_cast<CFieldButton*>(m_arrChecks[nLine]) : NULL;
}

CWnd* CDBFormView::GetCaption(int nLine) const {
  return nLine >= 0 && nLine < m_arrCaptions.GetSize() ? static_cast<CWnd*>(m_arrCaptions[nLine]) : NULL;
}

int CDBFormView::GridColumnOfLine(int nLine) const {
  CDBDoc* pDoc = GetDBDoc();
  const int nFirst = pDoc != NULL ? pDoc->m_nFormFirst : -1;
  return (nFirst == -1 ? nLine : nFirst + nLine) + 2;
}

// A control's number is its grid column less 2, and the column data holds the index of the field
// in the record set. Number 4 reads the data of column 6; without a grid, or with six columns or
// fewer, the answer is -1.
int CDBFormView::FieldOfNumber(int nNumber) const {
  IWxGrid* g = m_pGridView != NULL ? m_pGridView->GetGrid() : NULL;
  if (g == NULL || nNumber + 2 >= g->GetCols()) return -1;
  return (int)g->GetColData(nNumber + 2);
}

int CDBFormView::FindLine(int nNumber, int nFrom, int nTo) const {
  const int n = GetLineCount();
  if (nTo < 0 || nTo > n - 1) nTo = n - 1;
  for (int i = std::max(nFrom, 0); i <= nTo; ++i) {
    CFieldEdit* pEdit = GetEdit(i);
    CFieldButton* pCheck = GetCheck(i);
    if ((pEdit != NULL && pEdit->m_nField == nNumber) || (pCheck != NULL && pCheck->m_nField == nNumber)) return i;
  }
  return -1;
}

// Attaches the template's four prototype controls once and keeps their styles and help ids as
// patterns for RebuildFields. If one of them is missing, m_bFirstUpdate stays TRUE and
// RebuildFields refuses to work, since it would have nothing to measure or copy.
void CDBFormView::OnInitialUpdate() {
  CFormView::OnInitialUpdate();
  if (!m_bFirstUpdate) return;
  CWnd* pEdit = GetDlgItem(IDC_DB_FORM_EDIT);
  CWnd* pCheck = GetDlgItem(IDC_DB_FORM_CHECK);
  CWnd* pCaption = GetDlgItem(IDC_DB_FORM_CAPTION);
  CWnd* pPitch = GetDlgItem(IDC_DB_FORM_PITCH);
  if (pEdit == NULL || pCheck == NULL || pCaption == NULL || pPitch == NULL) return;
  // SubclassWindow needs an object that is not attached to a window yet, hence the test before
  // each call.
  if (m_editProto.m_hWnd == NULL) m_editProto.SubclassWindow(pEdit->m_hWnd);
  if (m_buttonProto.m_hWnd == NULL) m_buttonProto.SubclassWindow(pCheck->m_hWnd);
  if (m_staticProto.m_hWnd == NULL) m_staticProto.SubclassWindow(pCaption->m_hWnd);
  if (m_staticPitch.m_hWnd == NULL) m_staticPitch.SubclassWindow(pPitch->m_hWnd);
  m_dwEditStyle = m_editProto.GetStyle();
  m_dwEditExStyle = m_editProto.GetExStyle();
  m_dwEditHelpId = m_editProto.GetWindowContextHelpId();
  m_dwCaptionStyle = m_staticProto.GetStyle();
  m_dwCaptionExStyle = m_staticProto.GetExStyle();
  m_dwCaptionHelpId = m_staticProto.GetWindowContextHelpId();
  m_dwCheckStyle = m_buttonProto.GetStyle();
  m_dwCheckExStyle = m_buttonProto.GetExStyle();
  m_dwCheckHelpId = m_buttonProto.GetWindowContextHelpId();
  // The prototypes are hidden and disabled but kept alive, because each RebuildFields measures
  // their rectangles again. Their styles are read above, before this changes them.
  CWnd* protos[] = {&m_editProto, &m_buttonProto, &m_staticProto, &m_staticPitch};
  for (CWnd* p : protos) {
    p->ShowWindow(SW_HIDE);
    p->EnableWindow(FALSE);
  }
  m_bFirstUpdate = FALSE;
}

// Destroys the windows first and the objects after them. The m_hWnd test covers controls that were
// never created or whose window has already gone with the form. Emptying the arrays makes a second
// call harmless and brings GetLineCount to 0.
void CDBFormView::DestroyFieldControls() {
  for (INT_PTR i = 0; i < m_arrCaptions.GetSize(); ++i) {
    CStatic* p = static_cast<CStatic*>(m_arrCaptions[i]);
    if (p->m_hWnd != NULL) p->DestroyWindow();
    delete p;
  }
  for (INT_PTR i = 0; i < m_arrEdits.GetSize(); ++i) {
    CFieldEdit* p = static_cast<CFieldEdit*>(m_arrEdits[i]);
    if (p->m_hWnd != NULL) p->DestroyWindow();
    delete p;
  }
  for (INT_PTR i = 0; i < m_arrChecks.GetSize(); ++i) {
    CFieldButton* p = static_cast<CFieldButton*>(m_arrChecks[i]);
    if (p->m_hWnd != NULL) p->DestroyWindow();
    delete p;
  }
  m_arrCaptions.RemoveAll();
  m_arrEdits.RemoveAll();
  m_arrChecks.RemoveAll();
  m_bBuilt = FALSE;
}

// The DC must have the form's font selected, or the measured widths do not match what the caption
// later draws. For "Customer" with the letter C the result is "Customer(&C):" or, in a narrow
// caption, something like "Cust...(&C):", both before the padding.
CString CDBFormView::FitCaption(CDC* pDC, const CString& strName, char cLetter, int nWidth, UINT nCodePage) {
  CString strCaption;
  const CString strFull = strName + "(&" + CString(cLetter) + "):";
  if (pDC->GetTextExtent(strFull).cx <= nWidth) {
    strCaption = strFull;
  } else {
    // Character boundaries of the name; a lead byte takes its trail byte.
    CArray<int, int> ends;
    LPCSTR p = strName;
    const int nLen = strName.GetLength();
    for (int i = 0; i < nLen;) {
      // A lead byte at the very end of the name counts as one character, so no boundary lies
      // beyond the name's length.
      i += (::IsDBCSLeadByteEx(nCodePage, (BYTE)p[i]) && i + 1 < nLen) ? 2 : 1;
      ends.Add(i);
    }
    // Measured without the ampersand, which the caption shows as an underline below the letter and
    // not as a character.
    const CString strTail = "...(" + CString(cLetter) + "):";
    int nKeep = ends.GetSize() > 0 ? ends[0] : 0;  // at least one character
    for (INT_PTR k = 1; k < ends.GetSize(); ++k) {
      // Text only gets wider with more characters, so the search can stop at the first prefix that
      // is too wide. The first character is kept without measuring.
      if (pDC->GetTextExtent(strName.Left(ends[k]) + strTail).cx > nWidth) break;
      nKeep = ends[k];
    }
    strCaption = strName.Left(nKeep) + "...(&" + CString(cLetter) + "):";
  }
  while (strCaption.GetLength() < 64) strCaption += ' ';
  return strCaption;
}

// Throws away the old controls and makes a new set for the columns the grid has now. It needs a
// created grid and a finished OnInitialUpdate. Edits and check boxes are both made for each line,
// hidden; ShowCurrentRecord then shows the one that suits the field type.
void CDBFormView::RebuildFields(BOOL bWorkTable) {
  if (m_pGridView == NULL || !m_pGridView->m_bGridCreated || m_bFirstUpdate) return;
  IWxGrid* g = m_pGridView->GetGrid();
  CDBDoc* pDoc = GetDBDoc();
  CDBAccess* pAccess = GetAccess();
  if (g == NULL || pDoc == NULL || pAccess == NULL) return;
  SetRedraw(FALSE);
  DestroyFieldControls();
  const long nCols = g->GetCols();
  // For the whole table the line count is the column count less the two leading columns, and less
  // two more for the work table: 10 columns give 8 or 6 lines. For a chosen range it is the size
  // of the range, so 2 to 5 gives 4.
  int n = pDoc->m_nFormFirst == -1 ? (int)nCols - (bWorkTable ? 4 : 2)
                                   : std::abs(pDoc->m_nFormLast - pDoc->m_nFormFirst) + 1;
  // Keeps a chosen range inside the grid. With 6 columns and m_nFormFirst = 2 at most 2 lines
  // remain, and the last one uses grid column 5.
  if (pDoc->m_nFormFirst != -1) n = std::min(n, (int)nCols - 2 - pDoc->m_nFormFirst);
  // A grid with fewer columns than are left out gives an empty form.
  if (n < 0) n = 0;
  // Must come before the measuring below: in a scrolled form the prototypes' client positions are
  // shifted, and the new controls would inherit that shift.
  ScrollToPosition(CPoint(0, 0));
  CRect rcView;
  GetClientRect(&rcView);
  const CRect rcCaptionProto = ChildRectOf(this, &m_staticProto);
  const CRect rcEditProto = ChildRectOf(this, &m_editProto);
  const CRect rcCheckProto = ChildRectOf(this, &m_buttonProto);
  // The template sets the line spacing: it is the distance between the tops of the caption
  // prototype and the pitch prototype.
  const int nPitch = ChildRectOf(this, &m_staticPitch).top - rcCaptionProto.top;
  const int cxScroll = ::GetSystemMetrics(SM_CXVSCROLL);
  const int he = rcEditProto.Height();
  CRect rcCaption = rcCaptionProto, rcEdit = rcEditProto, rcCheck = rcCheckProto;
  // The edits reach to the right edge of the view, or of the prototype if that lies further right,
  // less a scroll bar and 8 pixels. A view 600 wide with a 17 pixel scroll bar gives 575.
  rcEdit.right = std::max(rcView.right, rcEditProto.right) - cxScroll - 8;
  // Outside the work table the check box carries the column name itself, so it starts where the
  // caption starts.
  if (!bWorkTable) rcCheck.left = rcCaption.left;
  // The work table's height allows for one edit of triple height: the distance to the last line,
  // the two extra edit heights of the tall line and the last edit itself. Otherwise it is the
  // pitch times the lines plus 8, so 5 lines of 24 give 128.
  CSize sizeTotal(rcEdit.right - rcView.left - cxScroll - 8,
                  bWorkTable ? (n - 1) * nPitch + (rcCaptionProto.top - rcView.top) + 3 * he : nPitch * n + 8);
  SetScrollSizes(MM_TEXT, sizeTotal);
  CFont* pFont = GetFont();
  CClientDC dc(NULL);
  // FitCaption measures with this DC, so it needs the font that the captions get below.
  CFont* pOldFont = pFont != NULL ? dc.SelectObject(pFont) : NULL;
  for (int i = 0; i < n; ++i) {
    const int nCol = GridColumnOfLine(i);
    const int nNumber = nCol - 2;
    const int nField = nCol < nCols ? (int)g->GetColData(nCol) : -1;
    // Row 0 of the grid holds the column headings.
    const CString strName = nCol < nCols ? FormGridText(g, 0, nCol) : CString();
    const char cLetter = LineLetter(i);
    CStatic* pCaption = new CStatic;
    // Put into the array before the window is created, so DestroyFieldControls frees the object
    // even if creation fails. The edit and the check box follow the same order.
    m_arrCaptions.Add(pCaption);
    pCaption->CreateEx(m_dwCaptionExStyle, "STATIC", "", m_dwCaptionStyle & ~WS_DISABLED, rcCaption, this,
                       kCaptionBase + i);
    if (pFont != NULL) pCaption->SetFont(pFont, FALSE);
    pCaption->SetWindowContextHelpId(m_dwCaptionHelpId);
    pCaption->SetWindowText(FitCaption(&dc, strName, cLetter, rcCaption.Width()));
    // The work table's column number 2, grid column 4, gets an edit three times as high.
    const BOOL bTall = bWorkTable && nNumber == 2;
    CRect rcThisEdit = rcEdit;
    if (bTall) rcThisEdit.bottom = rcThisEdit.top + 3 * he;
    CFieldEdit* pEdit = new CFieldEdit;
    m_arrEdits.Add(pEdit);
    // Created invisible, because the field type is not looked at until ShowCurrentRecord. The
    // first edit and the first check box each open a group for the dialog's keyboard handling.
    DWORD dwEdit = (m_dwEditStyle & ~(WS_DISABLED | WS_VISIBLE)) | (i == 0 ? WS_GROUP : 0);
    // ES_MULTILINE cannot be changed on an existing edit, so it has to be decided here.
    if (bTall) dwEdit |= ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL;
    const BOOL bWritable = nField >= 0 && pAccess->IsFieldUpdatable(nField);
    // In the work table just column number 0 starts read-only; elsewhere the access object and the
    // field decide. ShowCurrentRecord sets the state again for the record at hand.
    if (bWorkTable ? nNumber == 0 : (pAccess->m_bReadOnly || !bWritable)) dwEdit |= ES_READONLY;
    pEdit->CreateEx(m_dwEditExStyle, "EDIT", "", dwEdit, rcThisEdit, this, kCaptionBase + n + 2 * i);
    if (pFont != NULL) pEdit->SetFont(pFont, FALSE);
    pEdit->SetWindowContextHelpId(m_dwEditHelpId);
    // The check box: the edit's top and bottom (the lowest third of a tall edit).
    CRect rcThisCheck = rcCheck;
    rcThisCheck.top = bTall ? rcThisEdit.top + 2 * he : rcThisEdit.top;
    rcThisCheck.bottom = bTall ? rcThisEdit.top + 3 * he : rcThisEdit.bottom;
    DWORD dwCheck = (m_dwCheckStyle & ~(WS_DISABLED | WS_VISIBLE | 0x0800)) | (i == 0 ? WS_GROUP : 0);
    // The low four bits of a button style are its type. A writable field gets a box that toggles
    // itself on a click; a plain BS_CHECKBOX keeps its state until the program changes it.
    if (!bWorkTable) dwCheck = (dwCheck & ~0x0F) | (bWritable ? BS_AUTOCHECKBOX : BS_CHECKBOX);
    CFieldButton* pCheck = new CFieldButton;
    m_arrChecks.Add(pCheck);
    pCheck->CreateEx(m_dwCheckExStyle, "BUTTON", bWorkTable ? "" : (LPCSTR)strName, dwCheck, rcThisCheck, this,
                     kCaptionBase + n + 2 * i + 1);
    if (pFont != NULL) pCheck->SetFont(pFont, FALSE);
    pCheck->SetWindowContextHelpId(m_dwCheckHelpId);
    // Both controls of a line carry the same number, so FindLine and the message handlers find the
    // line and field whichever of them sends.
    pEdit->m_nField = nNumber;
    pCheck->m_nField = nNumber;
    // Moves the following lines down by the extra height of the tall edit. With an edit height of
    // 20 and a pitch of 24 the next edit starts 64 below the tall one's top, which leaves the
    // usual gap of 4 under its bottom at 60.
    if (bTall) {
      rcCaption.OffsetRect(0, 3 * he - rcCaptionProto.Height());
      rcEdit.OffsetRect(0, 2 * he);
      rcCheck.OffsetRect(0, 2 * he);
    }
    rcCaption.OffsetRect(0, nPitch);
    rcEdit.OffsetRect(0, nPitch);
    rcCheck.OffsetRect(0, nPitch);
  }
  // The form's font must not stay selected in the DC when the DC is released.
  if (pOldFont != NULL) dc.SelectObject(pOldFont);
  m_bBuilt = TRUE;
  // Has to precede ShowCurrentRecord, which ends by focusing m_nCurrentField: an index left from
  // the previous set of controls is thereby reset to the first line.
  FocusFirstField();
  ShowCurrentRecord();
  SetRedraw(TRUE);
  Invalidate(TRUE);
}

// Fills the lines from the access object's current record without moving it. Returns FALSE and
// shows nothing while pane 0 is the current one, while there is no grid, or when the lines no
// longer match the grid.
BOOL CDBFormView::ShowCurrentRecord() {
  CDBMainWnd* pWnd = DYNAMIC_DOWNCAST(CDBMainWnd, GetParent());
  if (pWnd != NULL && pWnd->m_nCurrentPane == 0) return FALSE;
  if (m_pGridView == NULL || !m_pGridView->m_bGridCreated) return FALSE;
  IWxGrid* g = m_pGridView->GetGrid();
  CDBDoc* pDoc = GetDBDoc();
  CDBAccess* pAccess = GetAccess();
  if (g == NULL || pDoc == NULL || pAccess == NULL) return FALSE;
  const long nCols = g->GetCols();
  const int n = GetLineCount();
  // The grid now has fewer columns than the form has lines, for instance 6 lines but 7 columns, of
  // which 5 count. The controls are dropped and the form stays empty until the next RebuildFields.
  if (nCols - 2 < n) {
    DestroyFieldControls();
    return FALSE;
  }
  // Taking the minimum leaves -1, the mark for the whole table, as it is.
  pDoc->m_nFormFirst = std::min(pDoc->m_nFormFirst, (int)nCols - 1);
  pDoc->m_nFormLast = std::min(pDoc->m_nFormLast, (int)nCols - 1);
  CDBDocEx* pEx = DYNAMIC_DOWNCAST(CDBDocEx, pDoc);
  const BOOL bWorkTable = pEx != NULL && pEx->IsWorkTable();
  const BOOL bHasRecords = pAccess->GetRecordCount() > 0;
  for (int i = 0; i < n; ++i) {
    const int nCol = GridColumnOfLine(i);
    if (nCol >= nCols) break;
    const int nField = (int)g->GetColData(nCol);
    // Initialised before the read, so that after a failed GetFieldValue the type tests and
    // VariantClear below find an empty variant.
    VARIANT v;
    ::VariantInit(&v);
    CString strText;
    if (pAccess->GetFieldValue(nField, &v, TRUE)) strText = pAccess->FormatValue(v, 1);
    CWnd* pCaption = GetCaption(i);
    pCaption->ShowWindow(SW_SHOW);
    pCaption->Invalidate();
    CFieldEdit* pEdit = GetEdit(i);
    CFieldButton* pCheck = GetCheck(i);
    const int nType = pAccess->GetFieldType(nField);
    // Without records there is nothing to write to, so the boxes are disabled and the edits
    // read-only.
    const BOOL bWritable = pAccess->IsFieldUpdatable(nField) && bHasRecords;
    if (nType == adBoolean) {
      pCheck->EnableWindow(!pAccess->m_bReadOnly && bWritable);
      // A real Boolean is taken as it is. Another type is converted to a long and must equal -1,
      // so -1 is checked but 1 is not. Null, empty and values that cannot be converted show as
      // unchecked.
      BOOL bTrue = FALSE;
      if (v.vt == VT_BOOL)
        bTrue = v.boolVal != VARIANT_FALSE;
      else if (v.vt != VT_EMPTY && v.vt != VT_NULL) {
        VARIANT l;
        ::VariantInit(&l);
        bTrue = SUCCEEDED(::VariantChangeType(&l, &v, 0, VT_I4)) && l.lVal == -1;
      }
      pCheck->SetCheck(bTrue ? BST_CHECKED : BST_UNCHECKED);
      pCheck->ShowWindow(SW_SHOW);
      pCheck->Invalidate();
      pEdit->ShowWindow(SW_HIDE);
      // The edit is disabled as well as hidden because FocusLine tells by the enabled edit which
      // control of the line is in use.
      pEdit->EnableWindow(FALSE);
    } else {
      pCheck->ShowWindow(SW_HIDE);
      pCheck->EnableWindow(FALSE);
      pEdit->EnableWindow(TRUE);
      const BOOL bLong = nType == adLongVarChar || nType == adLongVarWChar;
      pEdit->SendMessage(EM_LIMITTEXT, bLong ? kLongTextLimit : kTextLimit, 0);
      pEdit->SetWindowText(strText.Left(kLongTextLimit));
      // CommitEdits takes the modify flag as a sign that the user typed something, so freshly
      // loaded text must not carry it.
      pEdit->SendMessage(EM_SETMODIFY, FALSE, 0);
      const BOOL bEditable = (!bWorkTable || nField != 0) && !pAccess->m_bReadOnly && bWritable;
      pEdit->SendMessage(EM_SETREADONLY, !bEditable, 0);
      pEdit->ShowWindow(SW_SHOW);
      pEdit->Invalidate();
    }
    ::VariantClear(&v);
  }
  UpdateWindow();
  // On a check box line the edit is disabled, so the focus is left where it is.
  CFieldEdit* pCurrent = GetEdit(m_nCurrentField);
  if (pCurrent != NULL && pCurrent->IsWindowEnabled()) pCurrent->SetFocus();
  return TRUE;
}

// Writes the edits whose modify flag is set, by sending WM_FIELD_CHANGED to this view, which
// OnFieldCommit handles before SendMessage returns. The result counts the edits handed over,
// including those whose write was refused. Check boxes need no turn here, as OnFieldCheck writes
// them on the click.
int CDBFormView::CommitEdits() {
  int nWritten = 0;
  for (int i = 0; i < GetLineCount(); ++i) {
    CFieldEdit* pEdit = GetEdit(i);
    if (pEdit == NULL || pEdit->m_hWnd == NULL || !pEdit->SendMessage(EM_GETMODIFY, 0, 0)) continue;
    SendMessage(WM_FIELD_CHANGED, (WPARAM)pEdit->m_nField, (LPARAM)pEdit);
    // Otherwise a second call would write the same text again.
    pEdit->SendMessage(EM_SETMODIFY, FALSE, 0);
    ++nWritten;
  }
  return nWritten;
}

// Picks the edit if it is enabled and the check box if not, as ShowCurrentRecord left them. A line
// that does not exist changes neither the focus nor m_nCurrentField.
void CDBFormView::FocusLine(int nLine) {
  CFieldEdit* pEdit = GetEdit(nLine);
  CFieldButton* pCheck = GetCheck(nLine);
  if (pEdit == NULL || pCheck == NULL) return;
  if (pEdit->IsWindowEnabled())
    pEdit->SetFocus();
  else
    pCheck->SetFocus();
  m_nCurrentField = nLine;
}

void CDBFormView::FocusFirstField() { FocusLine(0); }

void CDBFormView::FocusLastField() { FocusLine(GetLineCount() - 1); }

// ---------------------------------------------------------------------------
// Messages of the field controls

LRESULT CDBFormView::OnFieldHotKey(WPARAM wParam, LPARAM lParam) {
  const int nSender = FindLine((int)wParam);
  const int nLast = GetLineCount() - 1;
  int nTarget = (int)lParam - 'A';
  // Lines from 25 on all have the letter Z, so pressing it there walks through them. With 28 lines
  // Z goes from 25 to 26, to 27 and back to 25; from an earlier line it goes to 25.
  if (lParam == 'Z' && nSender >= 25) {
    nTarget = nSender + 1;
    if (nTarget > nLast) nTarget = 25;
  }
  if (nTarget < 0 || nTarget > nLast) return 0;
  FocusLine(nTarget);
  return 0;
}

void CDBFormView::StepRecord(BOOL bForward) {
  CDBAccess* pAccess = GetAccess();
  if (pAccess == NULL || !pAccess->m_bRecordsetOpen) return;
  const int nPos = pAccess->GetAbsolutePosition();
  // Positions count from 1. At the last record going forward, or at the first going back, nothing
  // moves.
  if (bForward ? nPos >= pAccess->GetRecordCount() : nPos <= 1) return;
  if (bForward)
    pAccess->MoveNext();
  else
    pAccess->MovePrevious();
  // The grid's cursor follows the record, the form shows it.
  IWxGrid* g = m_pGridView != NULL ? m_pGridView->GetGrid() : NULL;
  const int nNew = pAccess->GetAbsolutePosition();
  // Record positions match grid rows because row 0 is the heading: record 5 is row 5. A position
  // outside the grid leaves the grid's cursor alone.
  if (g != NULL && nNew >= 1 && nNew < g->GetRows()) {
    // The grid view hears of leaving while the old row is still set, and of entering after the new
    // row is in place.
    m_pGridView->OnCursorLeave();
    g->SetRow(nNew);
    g->ShowCell(nNew, g->GetCol());
    m_pGridView->OnCursorEnter();
  }
  ShowCurrentRecord();
}

LRESULT CDBFormView::OnFieldNext(WPARAM wParam, LPARAM lParam) {
  const int nNumber = (int)lParam;
  // With wParam 1 the message merely reports which line is current; with other values it moves on
  // from that line.
  if (wParam == 1) {
    const int nLine = FindLine(nNumber);
    if (nLine >= 0) m_nCurrentField = nLine;
    return 0;
  }
  const int n = GetLineCount();
  if (n == 0) return 0;
  if (::GetKeyState(VK_SHIFT) < 0) {
    const int nLine = FindLine(nNumber, 1);
    if (nLine >= 1) {
      FocusLine(nLine - 1);
      return 0;
    }
    StepRecord(FALSE);
    FocusLastField();
    return 0;
  }
  const int nLine = FindLine(nNumber, 0, n - 2);
  if (nLine >= 0) {
    FocusLine(nLine + 1);
    return 0;
  }
  StepRecord(TRUE);
  FocusFirstField();
  return 0;
}

LRESULT CDBFormView::OnFieldCommit(WPARAM wParam, LPARAM lParam) {
  CFieldEdit* pEdit = reinterpret_cast<CFieldEdit*>(lParam);
  CDBAccess* pAccess = GetAccess();
  // The number is turned into a field through the grid's column data; -1 means the column is gone
  // and nothing is written.
  const int nField = FieldOfNumber((int)wParam);
  if (pEdit == NULL || pAccess == NULL || nField < 0) return 0;
  CString strText;
  pEdit->GetWindowText(strText);
  COleVariant value;
  if (strText.IsEmpty()) {
    // An empty edit is written as a cleared variant if the column is nullable, else as a
    // zero-length string if the field allows one. If neither holds, the user is told and the edit
    // goes back.
    if (pAccess->GetColumnAttributesAt(nField) & adColNullable) {
      value.Clear();
    } else if (pAccess->AllowsZeroLength(pAccess->GetFieldName(nField))) {
      value = COleVariant("");
    } else {
      AfxMessageBox(IDS_DB_EMPTY_REFUSED, MB_OK | MB_ICONEXCLAMATION);
      pEdit->SendMessage(EM_UNDO, 0, 0);
      // An undo can itself be undone, so the buffer is emptied; a further undo would bring back
      // the refused text.
      pEdit->SendMessage(EM_EMPTYUNDOBUFFER, 0, 0);
      return 0;
    }
  } else {
    value = COleVariant(strText.Left(kMaxWrite));
  }
  // When the write fails the edit takes back its change, so it does not go on showing text the
  // record does not have.
  if (!pAccess->SetFieldValue(nField, value, FALSE)) {
    pEdit->SendMessage(EM_UNDO, 0, 0);
    pEdit->SendMessage(EM_EMPTYUNDOBUFFER, 0, 0);
  }
  return 0;
}

LRESULT CDBFormView::OnFieldCheck(WPARAM wParam, LPARAM lParam) {
  CFieldButton* pCheck = reinterpret_cast<CFieldButton*>(lParam);
  CDBAccess* pAccess = GetAccess();
  const int nField = FieldOfNumber((int)wParam);
  if (pCheck == NULL || pAccess == NULL || nField < 0) return 0;
  const BOOL bChecked = pCheck->GetCheck() == BST_CHECKED;
  VARIANT v;
  // Both members that matter are set by hand, and a Boolean variant owns no memory, so no clearing
  // is needed.
  v.vt = VT_BOOL;
  v.boolVal = bChecked ? VARIANT_TRUE : VARIANT_FALSE;
  // The box already shows the new state at this point, so a failed write turns it back.
  if (!pAccess->SetFieldValue(nField, v, FALSE)) pCheck->SetCheck(bChecked ? BST_UNCHECKED : BST_CHECKED);
  return 0;
}

BOOL CDBFormView::PreTranslateMessage(MSG* pMsg) {
  // Enter and Tab on a check box, or on any control of a one-line form,
  // walk on like Enter and Tab in an edit; in the edits the dialog keys
  // would otherwise take them first.
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_TAB)) {
    CWnd* pFocus = CWnd::FromHandlePermanent(pMsg->hwnd);
    for (int i = 0; i < GetLineCount(); ++i) {
      if (pFocus == GetEdit(i) || pFocus == GetCheck(i)) {
        // Posted, not sent, so the step happens after the key message is finished. The edit's
        // number also stands for the check box. Returning TRUE keeps the key from the control and
        // the dialog.
        PostMessage(WM_FIELD_NAVIGATE, 0, (LPARAM)GetEdit(i)->m_nField);
        return TRUE;
      }
    }
  }
  return CFormView::PreTranslateMessage(pMsg);
}

// ---------------------------------------------------------------------------
// Commands

void CDBFormView::OnEditCopy() {
  CWnd* pFocus = GetFocus();
  if (pFocus == NULL) return;
  char szClass[16] = "";
  ::GetClassNameA(pFocus->m_hWnd, szClass, sizeof(szClass));
  // MFC subclassing does not change the window class name, so the form's own edits pass this test
  // too. The edit copies its selection itself.
  if (lstrcmpiA(szClass, "Edit") == 0) pFocus->SendMessage(WM_COPY);
}

void CDBFormView::OnUpdateEditCopy(CCmdUI* pCmdUI) {
  CWnd* pFocus = GetFocus();
  BOOL bEnable = FALSE;
  char szClass[16] = "";
  if (pFocus != NULL && ::GetClassNameA(pFocus->m_hWnd, szClass, sizeof(szClass)) && lstrcmpiA(szClass, "Edit") == 0) {
    DWORD dwStart = 0, dwEnd = 0;
    pFocus->SendMessage(EM_GETSEL, (WPARAM)&dwStart, (LPARAM)&dwEnd);
    // A bare caret has equal start and end, so Copy is offered just when text is selected.
    bEnable = dwEnd > dwStart;
  }
  pCmdUI->Enable(bEnable);
}

void CDBFormView::OnFind() {
  if (m_pGridView != NULL) m_pGridView->ShowFindDialog();
}

// Moves to the next pane of the frame's main splitter; the argument of ActivateNext asks for the
// previous pane when TRUE.
void CDBFormView::OnNextPane() {
  CChildFrame* pFrame = DYNAMIC_DOWNCAST(CChildFrame, GetParentFrame());
  if (pFrame != NULL && pFrame->GetMainSplitWnd() != NULL) pFrame->GetMainSplitWnd()->ActivateNext(FALSE);
}

void CDBFormView::OnPrevPane() {
  CChildFrame* pFrame = DYNAMIC_DOWNCAST(CChildFrame, GetParentFrame());
  if (pFrame != NULL && pFrame->GetMainSplitWnd() != NULL) pFrame->GetMainSplitWnd()->ActivateNext(TRUE);
}

void CDBFormView::OnUpdateAlways(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

// Borrows the grid's context menu, without Cut and Paste and with the form marked as the current
// display. Choices go to the main window, from where they take the usual command route.
void CDBFormView::OnContextMenu(CWnd*, CPoint point) {
  CMenu menu;
  if (!menu.LoadMenu(IDR_DB_GRID_MENU)) return;
  CMenu* pPopup = menu.GetSubMenu(0);
  if (pPopup != NULL) {
    pPopup->DeleteMenu(ID_EDIT_CUT, MF_BYCOMMAND);
    pPopup->DeleteMenu(ID_EDIT_PASTE, MF_BYCOMMAND);
    pPopup->CheckMenuRadioItem(ID_DB_SHOW_GRID, ID_DB_SHOW_FORM, ID_DB_SHOW_FORM, MF_BYCOMMAND);
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, AfxGetMainWnd());
  }
  menu.DestroyMenu();
}

HBRUSH CDBFormView::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_DLG) return NULL;
  return CFormView::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CDBFormView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  // True for a real change of view whose target is not a grid view. Both pointers are equal when a
  // frame is merely activated. Moving from the form to the grid leaves the menu as it is.
  const BOOL bOther = pActivateView != pDeactiveView && pActivateView != NULL &&
                      !(pActivateView != this && pActivateView->IsKindOf(RUNTIME_CLASS(CDBView)));
  CMDIFrameWnd* pTop = DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
  if (bOther && pTop != NULL) {
    if (bActivate) {
      CDBDocEx* pDoc = DYNAMIC_DOWNCAST(CDBDocEx, m_pDocument);
      if (pDoc != NULL && pDoc->m_menuDatabase.m_hMenu != NULL) {
        // If the view being left has an in-place active item of the label document, that view gets
        // its command before the menu bar is exchanged.
        if (pDeactiveView != NULL && pDeactiveView != this) {
          CDBMerge* pMerge = pDoc->GetMergeLink();
          COleDocument* pLabel =
              pMerge != NULL ? DYNAMIC_DOWNCAST(COleDocument, (CObject*)pMerge->GetLabelDoc()) : NULL;
          if (pLabel != NULL && pLabel->GetInPlaceActiveItem(pDeactiveView) != NULL)
            pDeactiveView->SendMessage(WM_COMMAND, 0x8000, 0);
        }
        HMENU hWindow = pTop->GetWindowMenuPopup(pDoc->m_menuDatabase.m_hMenu);
        // The Window popup is passed along so that the MDI frame keeps its list of child windows
        // there. DrawMenuBar has to follow, since MDISetMenu does not redraw the bar.
        pTop->MDISetMenu(&pDoc->m_menuDatabase, hWindow != NULL ? CMenu::FromHandle(hWindow) : NULL);
        pDoc->m_menuDatabase.CheckMenuRadioItem(ID_DB_SHOW_GRID, ID_DB_SHOW_FORM, ID_DB_SHOW_FORM, MF_BYCOMMAND);
        pTop->DrawMenuBar();
      }
    } else if (m_pGridView != NULL) {
      m_pGridView->RestoreEditorMenu();
    }
  }
  CFormView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}
