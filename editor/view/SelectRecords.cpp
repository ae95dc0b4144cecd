/*
 * Keeps what is being edited in a label: a text with its character selection, or a table with a
 * range of cells. Both records point to objects they do not delete. Cell geometry, counting and
 * drawing go through one replaceable CTableCellServices object; without it, the range queries give
 * empty results and nothing is drawn. When a view is activated, the records send it tool commands
 * so that the current tool fits the edited object, then redraw that object.
 */
#include "editor/view/SelectRecords.h"

#include "editor/document/DocServices.h"
#include "editor/objects/base/WxObj.h"
#include "editor/text/TextObj.h"
#include "editor/view/EditTool.h"
#include "editor/view/TextTool.h"
#include "editor/view/WxView.h"
#include "platform/wxres42/resource.h"

IMPLEMENT_DYNCREATE(CSelectText, CObject)
IMPLEMENT_DYNCREATE(CSelectTable, CObject)

namespace {

CTableCellServices* g_pTableCells = NULL;

// A table answers with its cells' objects.
BOOL IsTableObject(CWxObj* pObj) {
  if (pObj == NULL) return FALSE;
  CWxObjList cells;
  return GetTableCellObjects(pObj, cells);
}

void RedrawInView(CWxObj* pObj, CView* pView) {
  if (pObj != NULL && pView != NULL && pView->m_hWnd != NULL) pObj->Invalidate(pView);
}

BOOL IsTextToolCurrent() {
  int nTool = GetCurrentToolId();
  return nTool == TOOL_TEXT || nTool == TOOL_TEXT_VERT;
}

// Sent, not posted, so the command has been handled before the caller goes on to redraw or place
// the caret.
void SendViewCommand(CView* pView, UINT nID) {
  if (pView != NULL && pView->m_hWnd != NULL) pView->SendMessage(WM_COMMAND, nID, 0);
}

}  // namespace

// Returns the previous services so that a caller can put them back; neither object is deleted
// here.
CTableCellServices* SetTableCellServices(CTableCellServices* pServices) {
  CTableCellServices* pOld = g_pTableCells;
  g_pTableCells = pServices;
  return pOld;
}

CTableCellServices* GetTableCellServices() { return g_pTableCells; }

CWxObj* CTableCellServices::TakeCellObject(CWxObj* pTable, int nCell, BOOL) {
  CWxObj* pContent = NULL;
  // Cell content is asked of the table itself; a zero answer or a null content yields NULL. The
  // result is what Clone returns, not the table's own object.
  if (pTable == NULL || pTable->QueryInfo(20, MAKELPARAM(1, nCell), &pContent) == 0 || pContent == NULL) return NULL;
  return pContent->Clone();
}

namespace {

// The cells numbered from 1024 in the order the table lists their objects.
int CellIdByOrder(CWxObj* pTable, CWxObj* pObj) {
  // The third object listed gets 1026. An object not in the list gives 0, the value
  // CSelectTable::Set takes as no cell.
  CWxObjList cells;
  int nCell = 0, n = 1024;
  if (pTable != NULL && GetTableCellObjects(pTable, cells))
    for (POSITION pos = cells.GetHeadPosition(); pos != NULL; n++)
      if (cells.GetNext(pos) == pObj) nCell = n;
  cells.RemoveAll();
  return nCell;
}

}  // namespace

int CTableCellServices::GetCellIdOf(CWxObj* pTable, CWxObj* pObj) { return CellIdByOrder(pTable, pObj); }

void CTableCellServices::OnRangeChanged(CSelectTable*, CWxObj*) {}

int GetTableCellIdOf(CWxObj* pTable, CWxObj* pObj) {
  // Uses the same order-based numbering as the base class when no services are installed.
  return g_pTableCells != NULL ? g_pTableCells->GetCellIdOf(pTable, pObj) : CellIdByOrder(pTable, pObj);
}

CSelectText::CSelectText() : m_pText(NULL), m_pContainer(NULL), m_nSelStart(0), m_nSelEnd(0), m_nAnchor(0) {}

CSelectText::~CSelectText() {}

void CSelectText::Attach(CWxObj* pText, CWxObj* pContainer) {
  // Must run while m_pText still holds the old text. Attaching the same text again skips this
  // clean-up but still resets the selection below.
  CTextObj* pOld = DYNAMIC_DOWNCAST(CTextObj, m_pText);
  if (pOld != NULL && pOld != pText) {
    // The text left behind ends its editing; one with characters goes once
    // into the object dock's text history.
    if (pOld->m_pSelection == this) pOld->m_pSelection = NULL;
    pOld->m_bEditing = FALSE;
    // The old text's selection shrinks to its caret, so no highlighted range is left behind.
    pOld->m_nSelStart = pOld->m_nSelEnd = pOld->m_nCaret;
    if (pOld->GetCharCount() > 0) pOld->StoreInHistory();
  }
  // Without a given container, the outermost owner is taken, but only if it is a table and not the
  // text itself.
  if (pContainer == NULL && pText != NULL) {
    CWxObj* pOwner = CWxObj::GetOutermostOwner(pText);
    if (pOwner != pText && IsTableObject(pOwner)) pContainer = pOwner;
  }
  m_pText = pText;
  m_pContainer = pContainer;
  m_nSelStart = m_nSelEnd = m_nAnchor = 0;
}

void CSelectText::Draw(CDC* /*pDC*/, BOOL /*bCaretOnly*/) {
  // The caret and the highlight are drawn by the text engine, which fills
  // this record; without it there is nothing to show.
}

void CSelectText::Redraw(CView* pView) { RedrawInView(m_pText, pView); }

void CSelectText::OnActivateView(BOOL bActivate, CView* pView, CView* pDeactivateView) {
  if (bActivate) {
    if (m_pText == NULL) return;
    // The text tool follows the text being edited into the active view.
    if (!IsTextToolCurrent()) SendViewCommand(pView, ID_TOOL_TEXT_EDIT);
    RedrawInView(m_pText, pView);
    // FALSE because the tool has already been switched above.
    UpdateCaret(pView, FALSE);
    if (pView != NULL && pView->m_hWnd != NULL) ::ShowCaret(pView->m_hWnd);
    return;
  }
  // Deactivation acts on the view being left, not on pView. m_pText stays attached, so a later
  // activation resumes the same text.
  if (pDeactivateView != NULL && pDeactivateView->m_hWnd != NULL) ::HideCaret(pDeactivateView->m_hWnd);
  RedrawInView(m_pText, pDeactivateView);
}

void CSelectText::UpdateCaret(CView* pView, BOOL bEnterTextTool) {
  if (m_pText == NULL || pView == NULL) return;
  // The text tool follows the text being edited, and shows the caret where
  // the text engine puts it.
  if (bEnterTextTool && !IsTextToolCurrent()) SendViewCommand(pView, ID_TOOL_TEXT_EDIT);
  // The cast needs this check, since other kinds of view can be passed in; they get no caret
  // update.
  if (pView->IsKindOf(RUNTIME_CLASS(CWxView))) CTextTool::UpdateCaret((CWxView*)pView);
}

CSelectTable::CSelectTable() : m_pTable(NULL), m_nFirst(0), m_nLast(0) {}

CSelectTable::~CSelectTable() {}

void CSelectTable::Set(CWxObj* pTable, int nCellId) {
  CWxObj* pOld = m_pTable;
  // Stored before SetTable, whose notification already reads the new range. When the table
  // changes, OnRangeChanged therefore runs twice, both times with the same old table.
  m_nFirst = m_nLast = nCellId;
  if (nCellId == 0)
    SetTable(NULL);
  else if (pTable != m_pTable)
    SetTable(pTable);
  RangeChanged(pOld);
}

BOOL CSelectTable::SetTable(CWxObj* pTable) {
  CWxObj* pOld = m_pTable;
  m_pTable = NULL;
  // NULL counts as success and clears the record. An object that is not a table also clears it,
  // but returns FALSE.
  BOOL bTable = pTable == NULL || IsTableObject(pTable);
  if (pTable != NULL && bTable) {
    m_pTable = pTable;
    CEditTool::s_rec.pClicked = pTable;
  }
  RangeChanged(pOld);
  return bTable;
}

void CSelectTable::RangeChanged(CWxObj* pOldTable) {
  if (g_pTableCells != NULL) g_pTableCells->OnRangeChanged(this, pOldTable);
}

void CSelectTable::Collapse(CView* pView) {
  m_nLast = m_nFirst;
  // The table itself is unchanged, so it is passed as its own predecessor.
  RangeChanged(m_pTable);
  if (pView != NULL) Redraw(pView);
}

void CSelectTable::GetRangeRect(RECT* pRect) const {
  ::SetRectEmpty(pRect);
  // The rectangle was emptied first, so the caller gets a defined result even without a table or
  // services.
  if (m_pTable != NULL && g_pTableCells != NULL) g_pTableCells->GetCellRangeRect(m_pTable, m_nFirst, m_nLast, pRect);
}

int CSelectTable::CountCells() const {
  if (m_pTable == NULL || g_pTableCells == NULL) return 0;
  return g_pTableCells->CountCellsInRange(m_pTable, m_nFirst, m_nLast);
}

void CSelectTable::NormaliseIds() {
  if (m_pTable == NULL || g_pTableCells == NULL) return;
  // Each end is normalised on its own, then the change is announced once for both.
  m_nFirst = g_pTableCells->NormaliseCellId(m_pTable, m_nFirst);
  m_nLast = g_pTableCells->NormaliseCellId(m_pTable, m_nLast);
  RangeChanged(m_pTable);
}

void CSelectTable::Draw(CDC* pDC) {
  // One cell shows its text selection, several are inverted: the table
  // draws the range.
  if (IsValid() && pDC != NULL && g_pTableCells != NULL) g_pTableCells->DrawCellRange(m_pTable, pDC, m_nFirst, m_nLast);
}

void CSelectTable::Redraw(CView* pView) { RedrawInView(m_pTable, pView); }

void CSelectTable::OnActivateView(BOOL bActivate, CView* pView, CView* pDeactivateView) {
  if (bActivate) {
    if (m_pTable != NULL) {
      if (GetCurrentToolId() != TOOL_TABLE) SendViewCommand(pView, ID_TOOL_TABLE);
      RedrawInView(m_pTable, pView);
    } else if (GetCurrentToolId() == TOOL_TABLE) {
      // Back to the select tool: this view edits no table.
      SendViewCommand(pView, ID_TOOL_SELECT);
    }
    // Shared by all views, so it is set after the tool commands: whatever their handlers store
    // there, the activated record's table, or NULL, is what remains.
    CEditTool::s_rec.pClicked = m_pTable;
    return;
  }
  // Cleared so that the next view does not inherit this table; m_pTable itself is kept for
  // reactivation.
  CEditTool::s_rec.pClicked = NULL;
  RedrawInView(m_pTable, pDeactivateView);
}
