/*
 * Handles the mouse and keys for cells of the table that holds the view's cell selection. A press
 * is classified once as a grid line, the border band of a filled cell or a range; the choice is
 * kept in the static s_nState, and the later moves, feedback and release act on it. Selection
 * results go into the view's m_selTable record, and the table is told when the range end moves.
 * Grid lines and clicks off the table are passed to the selection tool, and typing into a cell to
 * text editing. Since the state is static, each path that finishes or abandons an action has to
 * leave it at a value from which the next press or key can start.
 */
#include "editor/tables/TableTool.h"

#include <algorithm>

#include "editor/document/LayoutPage.h"
#include "editor/document/UndoList.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/table/TableObj.h"
#include "editor/tables/TableSupport.h"
#include "editor/text/TextEnvironment.h"
#include "editor/text/TextObj.h"
#include "editor/ui/AppSettings.h"
#include "editor/view/WxView.h"
#include "platform/wxres42/resource.h"

int CTableTool::s_nState = CTableTool::STATE_IDLE;
int CTableTool::s_nPressId = 0;

namespace {

// The high bit of GetKeyState means the key is down, as of the message now being handled rather
// than at this instant.
BOOL KeyHeld(int nKey) { return (::GetKeyState(nKey) & 0x8000) != 0; }

BOOL IsArrowKey(UINT nKey) { return nKey == VK_LEFT || nKey == VK_RIGHT || nKey == VK_UP || nKey == VK_DOWN; }

void Repaint(CWxView* pView, CTableObj* pTable) {
  if (pView->GetSafeHwnd() != NULL) pTable->Invalidate(pView);
}

// The range end of the view's record moves; the table hears of it.
void SetRangeEnd(CWxView* pView, int nId) {
  // The record is written before RangeChanged, because the table is handed its range from this
  // record and would otherwise get the old end.
  pView->m_selTable.m_nLast = nId;
  pView->m_selTable.RangeChanged(pView->m_selTable.m_pTable);
}

}  // namespace

CTableTool* GetTableTool() {
  static CTableTool s_tool;
  return &s_tool;
}

CTableTool::CTableTool() : CSelectionTool(TOOL_TABLE) { s_nState = STATE_IDLE; }

CTableObj* CTableTool::GetActiveTable(CWxView* pView) {
  return pView != NULL ? AsTable(pView->m_selTable.m_pTable) : NULL;
}

BOOL CTableTool::IsTypingKey(UINT nKey) {
  // Keys whose codes stand for characters: the space, digits, letters, the
  // numeric pad and the punctuation keys (not the movement and function
  // keys between them).
  if (nKey == ' ' || (nKey >= '0' && nKey <= '9') || (nKey >= 'A' && nKey <= 'Z')) return TRUE;
  if ((nKey >= VK_NUMPAD0 && nKey <= VK_DIVIDE) || (nKey >= VK_OEM_1 && nKey <= VK_OEM_3) ||
      (nKey >= VK_OEM_4 && nKey <= VK_OEM_8) || nKey == VK_OEM_102)
    return TRUE;
  // The size test comes first because the cast to BYTE would cut a larger code down to an
  // unrelated one.
  return nKey < 256 && ::IsDBCSLeadByteEx(GetAppCodePage(), (BYTE)nKey);
}

// Going forward steps over the cell's whole column span, going back starts from its first column.
// In a table of 3 columns, a cell at column 2 with span 2 gives column 4, which is past the end:
// with bWrap that becomes column 1 of the next row, without it FALSE. On FALSE pTo is left
// untouched.
BOOL CTableTool::StepAcross(CTableObj* pTable, CTableCell* pCell, BOOL bBack, BOOL bWrap, POINT* pTo) {
  int c, r = pCell->m_nRow;
  if (bBack) {
    c = pCell->m_nColumn - 1;
    if (c < 1) {
      if (!bWrap) return FALSE;
      c = pTable->m_nColumns;
      r = pCell->m_nRow - 1;
    }
  } else {
    c = pCell->m_nColumn + pCell->m_nColumnSpan;
    if (c > pTable->m_nColumns) {
      if (!bWrap) return FALSE;
      c = 1;
      r = pCell->m_nRow + 1;
    }
  }
  // Wrapping can leave the grid at the top or bottom: back from (1, 1) gives row 0, and forward
  // from the last cell of a 3 x 2 table gives row 3. Both are refused here.
  if (c < 1 || r < 1 || c > pTable->m_nColumns || r > pTable->m_nRows) return FALSE;
  pTo->x = c;
  pTo->y = r;
  return TRUE;
}

// --- Mouse --------------------------------------------------------------------------------

void CTableTool::OnLButtonDown(CWxView* pView, UINT nFlags, const CPoint& point) {
  CTableObj* pTable = GetActiveTable(pView);
  if (pTable == NULL) {
    CSelectionTool::OnLButtonDown(pView, nFlags, point);
    return;
  }
  POINT pt;
  ToLayoutPoint(pView, point, NULL, &pt);
  int nHit = pTable->HitTest(pt, pView, 0) != 0 ? pTable->HitTest(pt, pView, 2) : 0;
  if (nHit == 0) {
    // Off the table: the selection tool takes over.
    pView->SendMessage(WM_COMMAND, ID_TOOL_SELECT, 0);
    return;
  }
  if (pTable->IsEdgeHandle(nHit)) {
    s_nState = STATE_GRID_LINE;
    s_nPressId = nHit;
    CSelectionTool::OnLButtonDown(pView, nFlags, point);
    return;
  }
  // Mode 1 finds the cell by its full area and mode 2 by a smaller inner one, so a point found by
  // the first but not the second lies in the band. An empty cell has nothing to drag, so its band
  // starts a range like its middle does.
  CTableCell* pCell = pTable->FindCellAtPoint(pt.x, pt.y, 1);
  if (pCell != NULL && pCell->GetContent() != NULL && pTable->FindCellAtPoint(pt.x, pt.y, 2) != pCell) {
    // The band along the cell's border: the content may be dragged.
    s_nState = STATE_CONTENT_DRAG;
    s_nPressId = pTable->CellIdOf(pCell->m_nColumn, pCell->m_nRow);
    CSelectionTool::OnLButtonDown(pView, nFlags, point);
    return;
  }
  s_nState = STATE_RANGE_DRAG;
  if ((nFlags & MK_SHIFT) && pView->m_selTable.m_pTable == pTable && pView->m_selTable.m_nFirst > 0) {
    SetRangeEnd(pView, nHit);
    Repaint(pView, pTable);
  } else {
    s_nPressId = nHit;
    pView->SelectTableCell(pTable, nHit);
    pTable->m_nCurrentCellId = nHit;
    Repaint(pView, pTable);
    NotifyTableCellPanels();
  }
  // The call goes straight to CEditTool, past the selection tool's own press handling, because the
  // cell selection has already been made above.
  CEditTool::OnLButtonDown(pView, nFlags, point);
}

void CTableTool::OnMouseMove(CWxView* pView, UINT nFlags, const CPoint& point) {
  CTableObj* pTable = GetActiveTable(pView);
  if (pTable != NULL && s_nState == STATE_RANGE_DRAG && pView->GetSafeHwnd() != NULL &&
      ::GetCapture() == pView->m_hWnd) {
    POINT pt;
    ToLayoutPoint(pView, point, NULL, &pt);
    int nHit = pTable->HitTest(pt, pView, 2);
    // Edges and points off the cells leave the range end where it was, and a move within the same
    // cell id causes no repaint.
    if (pTable->ClassifyHandle(nHit) == TABLEID_CELL && nHit != pView->m_selTable.m_nLast) {
      SetRangeEnd(pView, nHit);
      Repaint(pView, pTable);
    }
    return;
  }
  CSelectionTool::OnMouseMove(pView, nFlags, point);
}

void CTableTool::OnLButtonUp(CWxView* pView, UINT nFlags, const CPoint& point) {
  CTableObj* pTable = GetActiveTable(pView);
  if (pTable == NULL) {
    s_nState = STATE_IDLE;
    CSelectionTool::OnLButtonUp(pView, nFlags, point);
    return;
  }
  POINT pt;
  ToLayoutPoint(pView, point, NULL, &pt);
  switch (s_nState) {
    case STATE_RANGE_DRAG: {
      CEditTool::OnLButtonUp(pView, nFlags, point);
      s_nState = STATE_RANGE_CHOSEN;
      const CSelectTable& sel = pView->m_selTable;
      CTableCell* pCell = pTable->GetCellAt(sel.m_nFirst);
      // The cells are compared, not their ids, so two ids that lead to the same cell still count
      // as a single one.
      BOOL bSingle = pCell != NULL && pCell == pTable->GetCellAt(sel.m_nLast);
      CTextObj* pText = pCell != NULL ? DYNAMIC_DOWNCAST(CTextObj, pCell->GetContent()) : NULL;
      if (bSingle && pText != NULL && IsWithinClickDistance(point, s_rec.ptDownClient)) {
        // A quick click into a text: its editing begins.
        s_nState = STATE_IDLE;
        BeginCellTextEdit(pView, pText);
        return;
      }
      break;
    }
    case STATE_CONTENT_DRAG: {
      int nHit = pTable->HitTest(pt, pView, 2);
      if (pTable->ClassifyHandle(nHit) != TABLEID_CELL) {
        // Dropped off the cells: the selection tool frees the content.
        s_nState = STATE_IDLE;
        CSelectionTool::OnLButtonUp(pView, nFlags, point);
        pView->SendMessage(WM_COMMAND, ID_TOOL_SELECT, 0);
        return;
      }
      // Drawing the outline a second time at its last place inverts the same pixels back and so
      // erases it. This must happen while the state is still STATE_CONTENT_DRAG, or
      // DrawDragFeedback returns without drawing.
      DrawDragFeedback(pView, s_rec.ptLast.x, s_rec.ptLast.y);
      s_rec.nSelState = SELSTATE_NONE;
      CEditTool::OnLButtonUp(pView, nFlags, point);
      s_nState = STATE_IDLE;
      CTableCell* pTarget = pTable->GetCellAt(nHit);
      // An occupied target refuses the drop, and that includes the source cell itself. The check
      // stands before the undo recording, so a refused drop leaves no step.
      if (pTarget == NULL || pTarget->GetContent() != NULL || pTable->GetCellContent(s_nPressId) == NULL) break;
      SyncTableSelection(&pView->m_selTable);
      if (pView->GetDocument() != NULL) pView->GetDocument()->m_nUndoGroup = -1;
      // The step is recorded while the content is still in its old cell; recorded after the
      // take-out, undo could not bring it back there.
      pTable->RecordTableUndo();
      Repaint(pView, pTable);
      CWxObj* pMoved = pTable->TakeOutCellContent(s_nPressId, (nFlags & MK_CONTROL) ? 1 : 0);
      // The object taken out belongs to this method until the drop accepts it, so a failed drop
      // has to delete it here.
      if (pMoved != NULL && !pTable->DropObjectIntoCell(pt, pView, pMoved, FALSE)) pMoved->Delete();
      int nId = pTable->CellIdOf(pTarget->m_nColumn, pTarget->m_nRow);
      pView->SelectTableCell(pTable, nId);
      pTable->m_nCurrentCellId = nId;
      break;
    }
    default:
      s_nState = STATE_IDLE;
      CSelectionTool::OnLButtonUp(pView, nFlags, point);
      break;
  }
  Repaint(pView, pTable);
}

void CTableTool::DrawDragFeedback(CWxView* pView, int x, int y) {
  CTableObj* pTable = GetActiveTable(pView);
  if (pTable == NULL || s_nState == STATE_GRID_LINE) {
    CSelectionTool::DrawDragFeedback(pView, x, y);
    return;
  }
  if (s_nState != STATE_CONTENT_DRAG || pView->GetSafeHwnd() == NULL) return;
  CWxObj* pContent = pTable->GetCellContent(s_nPressId);
  if (pContent == NULL) return;
  // Pending painting is finished first; done later, it would wipe parts of the inverted outline,
  // and the erasing pass would then draw them anew.
  pView->UpdateWindow();
  // The outline keeps its offset from the press: pressed at (100, 50) with the pointer now at
  // (130, 70), it is drawn 30 right and 20 down of the content.
  RECT rc = pContent->m_rect;
  ::OffsetRect(&rc, x - s_rec.ptDown.x, y - s_rec.ptDown.y);
  CClientDC dc(pView);
  pView->OnPrepareDC(&dc, NULL);
  int nOldRop = dc.SetROP2(R2_NOT);
  HBRUSH hOldBrush = (HBRUSH)::SelectObject(dc.m_hDC, ::GetStockObject(NULL_BRUSH));
  HPEN hPen = ::CreatePen(PS_DOT, 0, RGB(0, 0, 0));
  // The old pen is kept because a pen must be selected out of the device context before it is
  // deleted.
  HPEN hOldPen = (HPEN)::SelectObject(dc.m_hDC, hPen);
  pContent->DrawDragOutline(&dc, rc);
  ::SelectObject(dc.m_hDC, hOldPen);
  ::DeleteObject(hPen);
  ::SelectObject(dc.m_hDC, hOldBrush);
  dc.SetROP2(nOldRop);
}

// Repeats the hit tests of OnLButtonDown so that the cursor announces what a press would do; keep
// the two in step.
HCURSOR CTableTool::GetCursor(CWxView* pView, UINT nFlags, const CPoint& ptClient, const CPoint& ptLayout) {
  CTableObj* pTable = GetActiveTable(pView);
  if (pTable != NULL && pTable->HitTest(ptLayout, pView, 0) != 0) {
    int nHit = pTable->HitTest(ptLayout, pView, 2);
    if (nHit != 0 && !pTable->IsEdgeHandle(nHit)) {
      CTableCell* pCell = pTable->FindCellAtPoint(ptLayout.x, ptLayout.y, 1);
      if (pCell != NULL && pCell->GetContent() != NULL && pTable->FindCellAtPoint(ptLayout.x, ptLayout.y, 2) != pCell)
        return LoadToolCursor(IDC_TOOL_MOVE);
      return LoadToolCursor(IDC_TABLE_CELL);
    }
  }
  return CSelectionTool::GetCursor(pView, nFlags, ptClient, ptLayout);
}

void CTableTool::OnCancel(CWxView* pView) {
  s_nState = STATE_IDLE;
  if (pView != NULL) {
    // The table is fetched before the cell selection is cleared, since GetActiveTable reads that
    // same record and would return null afterwards.
    CTableObj* pTable = GetActiveTable(pView);
    pView->SelectTableCell(NULL, 0);
    if (pTable != NULL) Repaint(pView, pTable);
  }
  CEditTool::OnCancel(pView);
}

// --- Properties ------------------------------------------------------------------------------

void CTableTool::OnPropertiesCommand(CWxView* pView, UINT nID) {
  CTableObj* pTable = GetActiveTable(pView);
  if (pTable == NULL && pView->m_selection.GetCount() == 1) pTable = AsTable(pView->m_selection.GetHeadObj());
  CWxDoc* pDoc = pView->GetDocument();
  if (pTable == NULL || pDoc == NULL || pDoc->GetCurrentPage() == NULL) {
    CSelectionTool::OnPropertiesCommand(pView, nID);
    return;
  }
  CUndoList& undo = pDoc->GetCurrentPage()->m_undo;
  // The count tells afterwards whether RecordUndo really added a step, so that cancelling does not
  // discard an earlier one.
  const int nBefore = undo.GetUndoCount();
  pDoc->RecordUndo(pTable, UNDO_CHANGED, TABLE_UNDO_STEP);
  BOOL bOk = FALSE;
  switch (nID) {
    case ID_OBJ_PROPERTIES2:
      // The qualified name bypasses the table's own override and opens the general object
      // properties instead.
      bOk = pTable->CWxObj::EditProperties();
      break;
    case ID_OBJ_PROPERTIES3:
      bOk = pTable->EditProperties();
      break;
    default: {
      CWxObj* pContent = NULL;
      pTable->QueryInfo(20, 0, &pContent);
      if (pContent != NULL) {
        bOk = pContent->EditProperties();
        if (bOk) pTable->QueryInfo(6, 0, NULL);
      } else {
        bOk = EditCellFill(pTable, pView);
      }
      break;
    }
  }
  if (!bOk) {
    // A cancelled sheet leaves no step behind.
    if (undo.GetUndoCount() > nBefore) undo.DiscardStepsTo(TABLE_UNDO_STEP);
    return;
  }
  pDoc->SetModifiedFlag();
  Repaint(pView, pTable);
  pTable->SetLayoutStyleFlag(FALSE);
}

// --- Keys ---------------------------------------------------------------------------------------

void CTableTool::OnChar(CWxView*, UINT, UINT, UINT) {}

void CTableTool::OnKeyDown(CWxView* pView, UINT nKey, UINT nRepeat, UINT nFlags) {
  CTableObj* pTable = GetActiveTable(pView);
  if (pTable == NULL) {
    CEditTool::OnKeyDown(pView, nKey, nRepeat, nFlags);
    return;
  }
  const BOOL bShift = KeyHeld(VK_SHIFT);
  const BOOL bRange = bShift && IsArrowKey(nKey);
  CSelectTable& sel = pView->m_selTable;
  // From the idle state a new range begins at the anchor. Shift+Right twice from (1, 1) first sets
  // the end to (1, 1) and moves it to (2, 1); the state is then STATE_RANGE_CHOSEN, so the second
  // press goes on from (2, 1) to (3, 1).
  if (bRange && s_nState == STATE_IDLE) {
    s_nState = STATE_RANGE_DRAG;
    SetRangeEnd(pView, sel.m_nFirst);
  }
  int nFrom = bRange ? sel.m_nLast : sel.m_nFirst;
  POINT pos = pTable->CellPosOf(nFrom);
  CTableCell* r = pTable->FindCellCovering(pos);
  if (pos.x == 0 || r == NULL) {
    CEditTool::OnKeyDown(pView, nKey, nRepeat, nFlags);
    return;
  }
  POINT to = pos;
  BOOL bFound = TRUE;
  switch (nKey) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_TAB: {
      BOOL bBack = nKey == VK_LEFT || (nKey == VK_TAB && bShift);
      if (nKey == VK_TAB) {
        bFound = StepAcross(pTable, r, bBack, TRUE, &to);
      } else {
        // Plain arrows leave the cell as a whole: from columns 2 to 3 of a merged cell, Left goes
        // to 1 and Right to 4. Unlike Tab they do not wrap.
        to.x = bBack ? r->m_nColumn - 1 : r->m_nColumn + r->m_nColumnSpan;
        // Shift+arrows walk from the position itself, so that a range can
        // pass through a merged cell.
        if (bRange) to.x = bBack ? pos.x - 1 : std::max<LONG>(pos.x + 1, r->m_nColumn + r->m_nColumnSpan);
      }
      break;
    }
    case VK_UP:
      to.y = (bRange ? pos.y : r->m_nRow) - 1;
      break;
    case VK_DOWN:
      to.y = r->m_nRow + r->m_nRowSpan;
      if (bRange) to.y = std::max<LONG>(pos.y + 1, to.y);
      break;
    case VK_RETURN:
      to.y = bShift ? r->m_nRow - 1 : r->m_nRow + r->m_nRowSpan;
      break;
    case VK_DELETE:
      pTable->Invalidate(pView->GetSafeHwnd() != NULL ? pView : NULL);
      OnTableCellCommand(pTable, pView, ID_TABLE_CLEAR);
      Repaint(pView, pTable);
      return;
    default:
      if (IsTypingKey(nKey)) {
        // The key down only opens the text for editing; the character itself arrives with the
        // WM_CHAR message that follows.
        CTextObj* pText = r->GetTextObject(TRUE);
        if (pText != NULL) BeginCellTextEdit(pView, pText);
      }
      return;
  }
  CTableCell* pTarget = bFound ? pTable->FindCell(to.x, to.y, TRUE) : NULL;
  if (pTarget == NULL) return;
  if (bRange) {
    s_nState = STATE_RANGE_CHOSEN;
    // The end is stored as the position reached, not as the first position of the cell found
    // there, so the next Shift+arrow continues from it inside a merged cell.
    SetRangeEnd(pView, pTable->CellIdOf(to.x, to.y));
    Repaint(pView, pTable);
    return;
  }
  // Back to idle, so that the next Shift+arrow starts a fresh range at the new cell.
  s_nState = STATE_IDLE;
  int nId = pTable->CellIdOf(pTarget->m_nColumn, pTarget->m_nRow);
  pView->SelectTableCell(pTable, nId);
  pTable->m_nCurrentCellId = nId;
  Repaint(pView, pTable);
  NotifyTableCellPanels();
}
