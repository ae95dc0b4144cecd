// The selection tool's targets: the label rectangle and cut-line position a
// drag gives, drops of moved objects onto placeholders, into table cells and
// onto the object dock, and taking an object out of a table cell.
#include "editor/document/DocServices.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/LayoutStyle.h"
#include "editor/document/WeDoc.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/WxObj.h"
#include "editor/text/TextObj.h"
#include "editor/view/EditTool.h"
#include "editor/view/SelectRecords.h"
#include "editor/view/WxView.h"

namespace {

// The largest label side the editor takes (40 inches).
const int kDropMaxLabelSide = 28800;

// Intersects takes a rectangle, so the point becomes one of a single unit: (100, 50) is tested as
// (100, 50, 101, 51).
BOOL DropMeetsPoint(CWxObj* pObj, POINT pt) {
  RECT rc = {pt.x, pt.y, pt.x + 1, pt.y + 1};
  return pObj->Intersects(rc);
}

// The topmost object of the page under the point answering the query
// non-zero.
CWxObj* DropTopAnswering(CWxDoc* pDoc, POINT pt, int nQuery) {
  CWxObjList* pList = pDoc != NULL ? pDoc->GetObjectList() : NULL;
  if (pList == NULL) return NULL;
  // Walks from the tail to the head, as the list keeps the topmost object last; the first match is
  // therefore the one on top.
  for (POSITION pos = pList->GetTailPosition(); pos != NULL;) {
    CWxObj* pObj = pList->GetPrevObj(pos);
    if (!DropMeetsPoint(pObj, pt)) continue;
    // Query 23 goes through GetPlaceholderKind, which supplies the pointer for the kind; other
    // queries are asked without one.
    if (nQuery == 23 ? CSelectionTool::GetPlaceholderKind(pObj) != 0 : pObj->QueryInfo(nQuery, 0, NULL) != 0)
      return pObj;
  }
  return NULL;
}

BOOL DropIsTable(CWxObj* pObj) {
  CWxObjList cells;
  BOOL bTable = pObj != NULL && GetTableCellObjects(pObj, cells);
  cells.RemoveAll();
  return bTable;
}

// The order of the tests matters when the limits cross: the value 5 with limits 10 and 8 is first
// raised to 10 and then cut to 8.
int DropClamp(int v, int lo, int hi) {
  if (v < lo) v = lo;
  if (v > hi) v = hi;  // the maximum wins over a larger minimum
  return v;
}

}  // namespace

int CSelectionTool::GetPlaceholderKind(CWxObj* pObj) {
  if (pObj == NULL) return 0;
  // The kind written through the pointer wins over the plain answer. An answer of 1 with 2 written
  // gives 2; with nothing written it gives 1, thanks to the zero set here. An answer of 0 means no
  // placeholder.
  LONG_PTR nKind = 0;
  int nAnswer = pObj->QueryInfo(23, 0, &nKind);
  if (nAnswer == 0) return 0;
  return nKind != 0 ? (int)nKind : nAnswer;
}

BOOL CSelectionTool::IsOverObjectDock(CWxView* pView, POINT ptClient) {
  CWnd* pMain = AfxGetMainWnd();
  CWnd* pDock = pMain != NULL && pMain->m_hWnd != NULL ? pMain->GetDescendantWindow(ID_OBJECT_DOCK, TRUE) : NULL;
  if (pDock == NULL || !pDock->IsWindowVisible()) return FALSE;
  // The window rectangle of the dock is in screen coordinates, so a copy of the client point is
  // converted before the test. A missing or hidden dock is never hit.
  POINT pt = ptClient;
  pView->ClientToScreen(&pt);
  CRect rc;
  pDock->GetWindowRect(&rc);
  return rc.PtInRect(pt);
}

// --- Label edges and cut lines ----------------------------------------------------------

void CSelectionTool::GetSheetSizeLimits(CWxView* pView, SIZE* pMin, SIZE* pMax) {
  CWxDoc* pDoc = pView->GetDocument();
  CLayoutSheet* pSheet = pDoc != NULL ? pDoc->GetCurrentSheet() : NULL;
  // These limits stand when there is no current sheet.
  pMin->cx = pMin->cy = 1;
  pMax->cx = pMax->cy = kDropMaxLabelSide;
  if (pSheet == NULL) return;
  // Something must remain printable inside the margins.
  const RECT& m = pSheet->m_rcMargins;
  // The extra unit is the smallest printable width: margins of 100 and 50 give a minimum of 151.
  pMin->cx = m.left + m.right + 1;
  pMin->cy = m.top + m.bottom + 1;
  // Across the feed a bound printer's medium is as wide as it can be.
  int e[4];
  pSheet->GetMediaExtents(e);
  // Only a positive extent replaces the general maximum; otherwise the 40-inch limit stays.
  if (e[0] > 0) pMax->cx = e[0];
}

void CSelectionTool::GetEdgeDragRect(CWxView* pView, int x, int y, RECT* pRect) {
  ::SetRectEmpty(pRect);
  CWxDoc* pDoc = pView->GetDocument();
  CLayoutSheet* pSheet = pDoc != NULL ? pDoc->GetCurrentSheet() : NULL;
  if (pSheet == NULL) return;
  pSheet->GetPageRect(pRect);
  int nCode = s_rec.nEdgeCode;
  // The side moves by the distance dragged, not to the pointer itself, so a press slightly beside
  // the edge causes no jump. With ptDown.x 4010 and x 4210 a right edge at 4000 goes to 4200. The
  // corner code moves both sides.
  if (nCode == IDC_TOOL_CORNER || nCode == IDC_TOOL_EDGE_H) pRect->right += x - s_rec.ptDown.x;
  if (nCode == IDC_TOOL_CORNER || nCode == IDC_TOOL_EDGE_V) pRect->bottom += y - s_rec.ptDown.y;
  SIZE szMin, szMax;
  GetSheetSizeLimits(pView, &szMin, &szMax);
  // Width runs along x on a portrait sheet, the length otherwise.
  BOOL bPortrait = pSheet->m_bPortrait != 0;
  // The limits are given as width and length, so on a landscape sheet they change places before
  // they are applied to x and y.
  int nMinX = bPortrait ? szMin.cx : szMin.cy, nMaxX = bPortrait ? szMax.cx : szMax.cy;
  int nMinY = bPortrait ? szMin.cy : szMin.cx, nMaxY = bPortrait ? szMax.cy : szMax.cx;
  // Left and top stay fixed; the clamped size is added to them, so the label grows and shrinks at
  // its right and bottom only.
  pRect->right = pRect->left + DropClamp(pRect->right - pRect->left, nMinX, nMaxX);
  pRect->bottom = pRect->top + DropClamp(pRect->bottom - pRect->top, nMinY, nMaxY);
}

void CSelectionTool::GetCutLineDragRect(CWxView* pView, int x, int y, RECT* pRect) {
  ::SetRectEmpty(pRect);
  CWxDoc* pDoc = pView->GetDocument();
  CLayoutPage* pPage = pDoc != NULL ? pDoc->GetCurrentPage() : NULL;
  if (pPage == NULL) return;
  CCutline& cuts = pPage->m_cutlines;
  RECT rcPage, rcPrintable;
  pDoc->GetLayoutRect(&rcPage, &rcPrintable, FALSE);
  BOOL bAlongY = cuts.IsLandscape();
  int lo = 0, hi = 0;
  cuts.GetCutSpan(&lo, &hi);
  // The dragged cut keeps its distance to its neighbours.
  int nFrom = bAlongY ? s_rec.ptDown.y : s_rec.ptDown.x;
  // Found from the button-down position. A negative index means no user cut there, and then the
  // span alone limits the drag.
  int nIndex = cuts.FindUserCut(nFrom);
  if (nIndex >= 0) {
    int d = cuts.GetMinCutDistance();
    // A neighbour narrows the span only when it is stricter. With the previous cut at 1000 and a
    // minimum distance of 50, the position cannot go below 1050.
    if (nIndex > 0 && cuts.GetUserPosition(nIndex - 1) + d > lo) lo = cuts.GetUserPosition(nIndex - 1) + d;
    if (nIndex + 1 < cuts.GetUserCount() && cuts.GetUserPosition(nIndex + 1) - d < hi)
      hi = cuts.GetUserPosition(nIndex + 1) - d;
  }
  int nPos = bAlongY ? y : x;
  // The lower limit is applied last and wins if the neighbours leave no room, the reverse of
  // DropClamp.
  if (nPos > hi) nPos = hi;
  if (nPos < lo) nPos = lo;
  *pRect = rcPage;
  // The result spans the whole page along the cut and has no thickness across it. The feedback
  // widens it for drawing, and OnDragEnd reads the target from its top-left corner.
  if (bAlongY)
    pRect->top = pRect->bottom = nPos;
  else
    pRect->left = pRect->right = nPos;
}

BOOL CSelectionTool::MoveCutOfDocument(CWxDoc* pDoc, POINT ptFrom, POINT ptTo) {
  if (pDoc == NULL) return FALSE;
  CWeDoc* pLabel = DYNAMIC_DOWNCAST(CWeDoc, pDoc);
  // A CWeDoc moves the cut itself and its answer is final. For other documents the page's cut
  // lines are changed directly and the modified flag and views are updated here.
  if (pLabel != NULL) return pLabel->MoveCut(ptFrom, ptTo);
  CLayoutPage* pPage = pDoc->GetCurrentPage();
  // The argument order differs from the call above: here the target comes first and the start
  // second.
  if (pPage == NULL || !pPage->m_cutlines.MoveCut(ptTo.x, ptTo.y, ptFrom.x, ptFrom.y)) return FALSE;
  pDoc->SetModifiedFlag();
  pDoc->UpdateAllViews(NULL);
  return TRUE;
}

// --- Drops ----------------------------------------------------------------------------------

BOOL CSelectionTool::CanDropIntoTable(CWxView* pView, UINT nFlags, POINT ptLayout) {
  (void)nFlags;
  CWxDoc* pDoc = pView->GetDocument();
  CWxObj* pTable = DropTopAnswering(pDoc, ptLayout, 24);
  if (pTable == NULL || !DropIsTable(pTable) || pView->m_selection.GetCount() != 1) return FALSE;
  // A table cannot be dropped into itself, and holding Alt turns the cell drop off, so the object
  // is simply moved over the table.
  if (pView->m_selection.GetHeadObj() == pTable || (::GetKeyState(VK_MENU) & 0x8000)) return FALSE;
  // The cell under the point must exist and be empty.
  int nCell = pTable->HitTest(ptLayout, pView, 2);
  if (nCell <= 0) return FALSE;
  CWxObj* pContent = NULL;
  // The cell counts as empty when the query answers 0 or gives no object.
  return pTable->QueryInfo(20, MAKELPARAM(1, nCell), &pContent) == 0 || pContent == NULL;
}

BOOL CSelectionTool::DropOntoObject(CWxView* pView, UINT nFlags, POINT ptLayout) {
  CWxDoc* pDoc = pView->GetDocument();
  if (pDoc == NULL || pDoc->GetCurrentPage() == NULL) return FALSE;
  BOOL bCtrl = (nFlags & MK_CONTROL) != 0;
  // The number is handed on by address, so the actions of one drop share a single undo step.
  int nStep = 1210;  // begun with the first action recorded
  CWxObj* pTarget = DropTopAnswering(pDoc, ptLayout, 23);
  if (pTarget != NULL) {
    int nClass = pTarget->QueryInfo(22, 0, NULL);
    // A separate list of the objects to use, because the loops below take objects out of the
    // view's selection. It leaves out the target, other placeholders and objects of a different
    // class.
    CWxObjList taken;
    for (POSITION pos = pView->m_selection.GetHeadPosition(); pos != NULL;) {
      CWxObj* pObj = pView->m_selection.GetNextObj(pos);
      if (pObj != pTarget && pObj->QueryInfo(22, 0, NULL) == nClass && GetPlaceholderKind(pObj) == 0)
        taken.AddTail(pObj);
    }
    // FALSE tells OnDragEnd that nothing was taken, and it then moves the objects as usual.
    if (taken.IsEmpty()) return FALSE;
    if (IsTextObject(pTarget)) {
      // Text placeholders take the characters of text objects of their class.
      for (POSITION pos = taken.GetHeadPosition(); pos != NULL;)
        if (!taken.GetNextObj(pos)->IsKindOf(pTarget->GetRuntimeClass())) return FALSE;
      // The target's rectangle is saved before characters are copied in, so that ResizeTo can
      // bring the text back to the size of the placeholder.
      RECT rcTarget = pTarget->m_rect;
      BOOL bDone = FALSE;
      for (POSITION pos = taken.GetHeadPosition(); pos != NULL;) {
        CWxObj* pObj = taken.GetNextObj(pos);
        if (pObj->QueryInfo(15, 0, NULL) != 0) continue;
        pDoc->RecordUndoInStep(pTarget, UNDO_CHANGED, &nStep);
        pTarget->Invalidate(pView);
        ((CTextObj*)pTarget)->CopyCharsFrom((CTextObj*)pObj, 2);
        // Without Ctrl the source is used up: it is recorded for undo, taken out of the selection
        // and only then removed from the document. With Ctrl it stays.
        if (!bCtrl) {
          pDoc->RecordUndo(pObj, UNDO_REMOVED, 0);
          pObj->Invalidate(pView);
          pView->RemoveFromSelection(pObj);
          pDoc->RemoveObject(pObj, FALSE);
        }
        bDone = TRUE;
      }
      taken.RemoveAll();
      if (!bDone) return FALSE;
      pTarget->ResizeTo(rcTarget, 3, 0);
      pTarget->Invalidate(pView);
      pView->SelectObject(pTarget, FALSE);
    } else if (nClass == 85 || nClass == 197) {
      // Picture and barcode placeholders lay the objects out in their place
      // and give it up.
      CObjRectMap places;
      // All places are worked out before the first object is changed. Objects that get no place
      // are skipped below and stay where they are.
      ArrangeObjectsInRect(&taken, pTarget->m_rect, places, pTarget->QueryInfo(26, 0, NULL) != 0, pTarget);
      BOOL bDone = FALSE;
      CWxObjList clones;
      for (POSITION pos = taken.GetHeadPosition(); pos != NULL;) {
        CWxObj* pObj = taken.GetNextObj(pos);
        RECT rcPlace;
        if (!places.Lookup(pObj, rcPlace)) continue;
        if (bCtrl) {
          CWxObj* pClone = pObj->Clone();
          if (pClone == NULL) continue;
          pDoc->BeginUndoGroup(&nStep);
          pDoc->AddObject(pClone, FALSE, pObj);
          // A copy goes into the placeholder's area while its original stays put. Without Ctrl the
          // original is moved there itself, after its old state has been recorded.
          pClone->SetRect(rcPlace);
          clones.AddTail(pClone);
        } else {
          pDoc->RecordUndoInStep(pObj, UNDO_CHANGED, &nStep);
          pObj->Invalidate(pView);
          pObj->SetRect(rcPlace);
        }
        pObj->Invalidate(pView);
        bDone = TRUE;
      }
      taken.RemoveAll();
      if (!bDone) return FALSE;
      // After a copying drop the selection changes to the copies, as it does for text put into a
      // placeholder, where the target is selected.
      if (!clones.IsEmpty()) {
        pView->SelectObject(NULL, FALSE);
        pView->AddToSelection(clones);
        clones.RemoveAll();
      }
      // The placeholder goes last, once at least one object has taken its place, and its removal
      // is recorded so that undo brings it back.
      pDoc->RecordUndo(pTarget, UNDO_REMOVED, 0);
      pTarget->Invalidate(pView);
      pView->RemoveFromSelection(pTarget);
      pDoc->RemoveObject(pTarget, FALSE);
    } else {
      taken.RemoveAll();
      return FALSE;
    }
    pDoc->SetModifiedFlag();
    return TRUE;
  }
  // A table takes the single object into the empty cell under the point.
  CWxObj* pTable = DropTopAnswering(pDoc, ptLayout, 24);
  // CanDropIntoTable makes sure that exactly one object is selected, that it is not the table and
  // that the cell is empty.
  if (pTable == NULL || !CanDropIntoTable(pView, nFlags, ptLayout)) return FALSE;
  CTableCellServices* pCells = GetTableCellServices();
  if (pCells == NULL) return FALSE;
  pDoc->RecordUndoInStep(pTable, UNDO_CHANGED, &nStep);
  pTable->Invalidate(pView);
  int nCell = pTable->HitTest(ptLayout, pView, 2);
  // A local record names the target cell for PlaceInSelectedCell, so the view's own cell selection
  // is not touched. Its fields are set directly, and the table pointer is cleared before the
  // record goes out of scope.
  CSelectTable cell;
  cell.m_pTable = pTable;
  cell.m_nFirst = cell.m_nLast = nCell;
  CWxObjList moved;
  // Works on a copy of the list, because RemoveFromSelection changes the selection during the
  // loop.
  moved.AddTail(&pView->m_selection);
  for (POSITION pos = moved.GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = moved.GetNextObj(pos);
    // The cell gets its own copy: a moved original goes to the undo record,
    // which owns it from then on.
    CWxObj* pPlaced = pObj->Clone();
    // The copy is made before the original is touched, so if it fails the original stays in the
    // document.
    if (pPlaced == NULL) continue;
    if (!bCtrl) {
      pDoc->RecordUndo(pObj, UNDO_REMOVED, 0);
      pObj->Invalidate(pView);
      pView->RemoveFromSelection(pObj);
      pDoc->RemoveObject(pObj, FALSE);
    }
    pCells->PlaceInSelectedCell(pTable, pPlaced, &cell);
  }
  moved.RemoveAll();
  cell.m_pTable = NULL;
  pTable->Invalidate(pView);
  pView->SelectObject(pTable, FALSE);
  pDoc->SetModifiedFlag();
  return TRUE;
}

void CSelectionTool::DetachCellObject(CWxView* pView, UINT nFlags) {
  CWxDoc* pDoc = pView->GetDocument();
  CWxObj* pTable = s_rec.pClicked;
  int nCell = pView->m_nSelCell;
  CWxObj* pContent = NULL;
  // The selected cell must hold an object and the clicked object must be a table; otherwise the
  // drag ends without a change.
  if (pDoc == NULL || pTable == NULL || pTable->QueryInfo(20, MAKELPARAM(1, nCell), &pContent) == 0 ||
      pContent == NULL || !DropIsTable(pTable))
    return;
  CTableCellServices* pCells = GetTableCellServices();
  if (pCells == NULL) return;
  int nStep = 1214;
  pDoc->RecordUndoInStep(pTable, UNDO_CHANGED, &nStep);
  // Ctrl keeps the content in the cell and drags out a copy; otherwise the cell is emptied.
  CWxObj* pFree = pCells->TakeCellObject(pTable, nCell, (nFlags & MK_CONTROL) != 0);
  if (pFree == NULL) return;
  // The object taken out is shifted by the drag distance, the same offset its outline was drawn
  // with.
  pFree->Offset(s_rec.ptLast.x - s_rec.ptDown.x, s_rec.ptLast.y - s_rec.ptDown.y);
  pDoc->AddObject(pFree);
  pFree->Invalidate(pView);
  pView->SelectObject(pFree, FALSE);
  pTable->Invalidate(pView);
  pDoc->SetModifiedFlag();
  // The freed object is an ordinary selection now, so the handles return to mode 1 and the cell
  // selection is cleared.
  pView->m_nHandleMode = 1;
  pView->SelectTableCell(NULL, 0);
}
