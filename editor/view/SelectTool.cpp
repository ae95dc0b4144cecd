// The selection tool's gestures: what a button-down starts (resize, inner
// handle drag, text entry, move, label-edge drag, cut-line drag or net
// select), the XOR feedback while the mouse moves, and what the button-up
// does with a click or a drag; double clicks and the property commands.
#include "editor/document/DocServices.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/UndoList.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/WxObj.h"
#include "editor/objects/image/ImageObj.h"
#include "editor/text/ArrangeObj.h"
#include "editor/text/ArtObj.h"
#include "editor/text/TextObj.h"
#include "editor/ui/AppSettings.h"
#include "editor/view/EditTool.h"
#include "editor/view/WxView.h"
#include "platform/wxres42/resource.h"

namespace {

// The window handle is tested first: GetCapture returns NULL when no window has the capture, so a
// view without a window would otherwise compare equal and seem to hold it.
BOOL SelHasCapture(CWxView* pView) { return pView->m_hWnd != NULL && ::GetCapture() == pView->m_hWnd; }

BOOL SelIsPosLocked(const CWxObj* pObj) { return pObj != NULL && (pObj->m_dwFlags & WXOBJ_POSLOCKED) != 0; }

// The cell list is filled just to get the yes or no answer and is emptied before the return. A
// null object counts as no table.
BOOL SelIsTable(CWxObj* pObj) {
  CWxObjList cells;
  BOOL bTable = pObj != NULL && GetTableCellObjects(pObj, cells);
  cells.RemoveAll();
  return bTable;
}

// Orders the corners of a rectangle dragged in whichever direction: (50, 10, 20, 40) becomes (20,
// 10, 50, 40).
RECT SelNormalRect(int l, int t, int r, int b) {
  RECT rc = {l < r ? l : r, t < b ? t : b, l < r ? r : l, t < b ? b : t};
  return rc;
}

// Query 19: the object has special (inner) handles at the layout point.
BOOL SelHasSpecialHandles(CWxObj* pObj, POINT pt) {
  return pObj != NULL && pObj->QueryInfo(19, (LPARAM)&pt, NULL) != 0;
}

// Query 20 with (1, index): the inner object at a special handle, or null.
CWxObj* SelGetSubObject(CWxObj* pObj, int nIndex) {
  // Null is set beforehand, so an object that answers the query without filling in the pointer
  // still gives null.
  CWxObj* pSub = NULL;
  if (pObj == NULL || pObj->QueryInfo(20, MAKELPARAM(1, nIndex), &pSub) == 0) return NULL;
  return pSub;
}

// The view's client area in layout units.
RECT SelVisibleLayoutRect(CWxView* pView) {
  RECT rc = {0, 0, 0, 0};
  pView->GetClientRect(&rc);
  pView->ClientToLayoutRect(&rc);
  // OnMouseMove clamps against these edges one after the other and relies on left not exceeding
  // right and top not exceeding bottom.
  return SelNormalRect(rc.left, rc.top, rc.right, rc.bottom);
}

// SelDrawXorFrame takes width and height as right minus left and bottom minus top, so the
// converted rectangle must have its edges in order.
void SelLayoutToClientNormal(CWxView* pView, RECT* pRect) {
  pView->LayoutToClientRect(pRect);
  *pRect = SelNormalRect(pRect->left, pRect->top, pRect->right, pRect->bottom);
}

// XOR frame of the given thickness around a client rectangle (a second call
// erases it).
void SelDrawXorFrame(CWxView* pView, const RECT& rc, int nThick) {
  CClientDC dc(pView);
  HBRUSH hOld = (HBRUSH)::SelectObject(dc.m_hDC, ::GetStockObject(GRAY_BRUSH));
  // The side strips start nThick below the top and are 2 * nThick shorter than the frame, so no
  // corner is covered twice; a pixel inverted twice would show its old colour. With height 100 and
  // thickness 3 the sides are 94 high.
  int w = rc.right - rc.left, h = rc.bottom - rc.top;
  ::PatBlt(dc.m_hDC, rc.left, rc.top, w, nThick, PATINVERT);
  ::PatBlt(dc.m_hDC, rc.left, rc.bottom - nThick, w, nThick, PATINVERT);
  ::PatBlt(dc.m_hDC, rc.left, rc.top + nThick, nThick, h - 2 * nThick, PATINVERT);
  ::PatBlt(dc.m_hDC, rc.right - nThick, rc.top + nThick, nThick, h - 2 * nThick, PATINVERT);
  ::SelectObject(dc.m_hDC, hOld);
}

CWxObj* SelTopObjectAt(CWxView* pView, POINT pt) {
  CWxDoc* pDoc = pView->GetDocument();
  return pDoc != NULL ? pDoc->ObjectAtPoint(pt) : NULL;
}

// Looks for the object itself in the document's object list. OnClick uses it to select an edited
// text only when the list holds it.
BOOL SelIsOnPage(CWxDoc* pDoc, CWxObj* pObj) {
  CWxObjList* pList = pDoc != NULL ? pDoc->GetObjectList() : NULL;
  return pList != NULL && pList->Find(pObj) != NULL;
}

}  // namespace

// --- Button-down ------------------------------------------------------------------

void CSelectionTool::OnLButtonDown(CWxView* pView, UINT nFlags, const CPoint& point) {
  CWxDoc* pDoc = pView->GetDocument();
  if (pDoc == NULL) return;
  POINT ptSnap, ptRaw;
  ToLayoutPoint(pView, point, &ptSnap, &ptRaw);
  // The state doubles as the "not yet claimed" mark: each later stage runs only while it is still
  // SELSTATE_NONE, so the order of the stages is their priority.
  s_rec.nSelState = SELSTATE_NONE;
  s_rec.nHandle = 0;
  CWxObj* pEdit = pView->GetEditObject();
  // 2-3. A handle of the edited text or of the single selected object.
  CWxObj* pCand = pEdit;
  // The edited text comes first, then a lone selected object. With several objects selected there
  // is no candidate, so no handle is tested and a resize cannot start.
  if (pCand == NULL && pView->m_selection.GetCount() == 1) pCand = pView->m_selection.GetHeadObj();
  if (pCand == NULL) {
    pView->m_nHandleMode = 1;
  } else {
    int nHandle = pCand->HitTest(ptRaw, pView, pView->m_nHandleMode);
    s_rec.nHandle = nHandle;
    // A position-locked object gets no handle drag here and no move below, so a press on it can
    // end as an edge, cut-line or net drag.
    if (nHandle > 0 && !SelIsPosLocked(pCand)) {
      // In handle mode 2 the object is asked with query 20 whether the handle is a special one. If
      // it declines, the same handle can still start a resize.
      if (pView->m_nHandleMode == 2 && pCand->QueryInfo(20, MAKELPARAM(2, nHandle), NULL) != 0) {
        s_rec.pClicked = pCand;
        s_rec.nSelState = SELSTATE_SPECIAL;
      } else if (!(nHandle == 9 && IsTextObject(pCand))) {
        s_rec.pClicked = pCand;
        s_rec.nSelState = SELSTATE_RESIZE;
      }
    }
  }
  if (s_rec.nSelState == SELSTATE_NONE) {
    // 4. A click into text hands over to the text tool.
    CWxObj* pText = HitTextObject(pView, ptRaw);
    if (pText != NULL && pEdit == NULL && pText->HitTest(ptRaw, pView, 2) == 10) {
      // SendMessage returns after the command has been handled, so the tool switch comes before
      // the text tool receives the button-down. The return further down keeps this tool from
      // starting a drag of its own for the same press.
      pView->SendMessage(WM_COMMAND, ID_TOOL_TEXT_EDIT, 0);
      s_rec.bSticky = FALSE;
      CEditTool* pTextTool = FindTool(TOOL_TEXT);
      // The comparison with this keeps the method from calling itself again with the same press.
      if (pTextTool != NULL && pTextTool != this) pTextTool->OnLButtonDown(pView, nFlags, point);
      return;
    }
    // 5. An object under the point starts a move.
    CWxObj* pObj = pDoc->TopObjectAtPoint(ptRaw, &pView->m_selection);
    // The lookup that takes the selection into account comes first; the plain lookup is the
    // fallback when it finds nothing.
    if (pObj == NULL) pObj = pDoc->ObjectAtPoint(ptRaw);
    if (pObj != NULL && !SelIsPosLocked(pObj)) {
      s_rec.nSelState = SELSTATE_MOVE;
      // pClicked tells OnClick what the press meant. An object that was already selected is
      // stored, so a click can step through the stack or reach inner handles. For one selected
      // just now it stays null, and OnClick leaves the new selection alone.
      if (pView->m_selection.Find(pObj) != NULL || pEdit != NULL) {
        s_rec.pClicked = pObj;
      } else {
        s_rec.pClicked = NULL;
        pView->SelectObject(pObj, (nFlags & (MK_SHIFT | MK_CONTROL)) != 0);
        pView->SortSelection();
      }
    }
  }
  if (s_rec.nSelState == SELSTATE_NONE) {
    // 6. The label's edges, a cut line, else a net.
    int nEdge = HitLayoutEdge(pView, point);
    // A cut line is looked for only when no label edge was hit, so the edge wins where both lie
    // under the pointer.
    int nCut = nEdge == 0 ? HitCutLine(pView, point, ptRaw) : 0;
    if (nEdge != 0) {
      s_rec.nSelState = SELSTATE_EDGE;
      // The code serves twice: GetEdgeDragRect reads from it which sides move, and OnMouseMove
      // loads it as the cursor resource.
      s_rec.nEdgeCode = nEdge;
    } else if (nCut > 1) {
      s_rec.nSelState = SELSTATE_CUTLINE;
      s_rec.nEdgeCode = nCut;
    } else {
      s_rec.nSelState = SELSTATE_NET;
    }
  }
  int nState = s_rec.nSelState;
  // Object drags start from the snapped point; net, edge and cut-line drags start from the raw
  // one, so they follow the pointer exactly.
  POINT ptDown = (nState == SELSTATE_MOVE || nState == SELSTATE_RESIZE || nState == SELSTATE_SPECIAL) ? ptSnap : ptRaw;
  BeginDrag(pView, nFlags, point, ptDown);
  // While a text is edited the drag is measured from the text's own rectangle. This comes after
  // BeginDrag so that the value set here is the one that stays.
  if (pEdit != NULL) s_rec.rcStart = pEdit->m_rect;
  // The first drawing of the feedback. From here on what is on the screen must match s_rec.ptLast,
  // because it is erased by drawing it again at that point.
  DrawDragFeedback(pView, ptDown.x, ptDown.y);
}

// --- Mouse moves ------------------------------------------------------------------------

void CSelectionTool::OnMouseMove(CWxView* pView, UINT nFlags, const CPoint& point) {
  POINT ptSnap, ptRaw;
  ToLayoutPoint(pView, point, &ptSnap, &ptRaw);
  // Without the capture no drag is running, so the move only updates the cursor.
  if (!SelHasCapture(pView)) {
    ::SetCursor(GetCursor(pView, nFlags, point, CPoint(ptRaw)));
    return;
  }
  CWxObj* pEdit = pView->GetEditObject();
  // The raw point is the default; the move and resize cases below replace it.
  POINT P = ptRaw;
  switch (s_rec.nSelState) {
    case SELSTATE_MOVE: {
      // A grouped text object being edited stays where it is.
      if (pEdit != NULL && pEdit->m_pOwner != NULL) {
        ::SetCursor(LoadToolCursor(IDC_TOOL_MOVE));
        return;
      }
      RECT rcVis = SelVisibleLayoutRect(pView);
      // The pointer is clamped to the visible layout area before the offset is taken, so pulling
      // it outside the view does not carry the objects further.
      POINT pt = ptSnap;
      if (pt.x < rcVis.left) pt.x = rcVis.left;
      if (pt.x > rcVis.right) pt.x = rcVis.right;
      if (pt.y < rcVis.top) pt.y = rcVis.top;
      if (pt.y > rcVis.bottom) pt.y = rcVis.bottom;
      POINT d = {pt.x - s_rec.ptDown.x, pt.y - s_rec.ptDown.y};
      // Shift restricts the offset to one axis. This comes before the grid step, which then works
      // on the restricted position.
      ConstrainToAxis((nFlags & MK_SHIFT) != 0, &d);
      // The moved bounds' top-left corner lands on the grid.
      POINT tl = {s_rec.rcStart.left + d.x, s_rec.rcStart.top + d.y};
      // The corner is snapped, not the pointer, and P is worked back from it. With ptDown.x 100,
      // rcStart.left 37 and the pointer at 130, the corner would be at 67; if the grid puts it at
      // 60, P.x is 100 + 60 - 37 = 123, an offset of 23 that brings the left edge to exactly 60.
      SnapToGrid(pView, &tl);
      P.x = s_rec.ptDown.x + tl.x - s_rec.rcStart.left;
      P.y = s_rec.ptDown.y + tl.y - s_rec.rcStart.top;
      break;
    }
    case SELSTATE_RESIZE: {
      P = ptSnap;
      CWxObj* pObj = pEdit != NULL ? pEdit : (pView->m_selection.IsEmpty() ? NULL : pView->m_selection.GetHeadObj());
      // Shift, or an object that answers query 26, lets the object adjust the point for its
      // handle. The result comes back in q, a separate copy, while P is handed over as the pointer
      // position.
      if (pObj != NULL && ((nFlags & MK_SHIFT) || pObj->QueryInfo(26, 0, NULL) != 0)) {
        POINT q = P;
        pObj->CalcHandleDrag(q, s_rec.nHandle, P, pView->m_nHandleMode, s_rec.rcStart);
        P = q;
      }
      break;
    }
    default:
      break;
  }
  // The old feedback is erased at ptLast before the new one is drawn at P, and ptLast is updated
  // last. Leaving out one of these steps, or changing the order, would leave stray outlines on the
  // screen. An unchanged point draws nothing, which avoids flicker.
  if (P.x != s_rec.ptLast.x || P.y != s_rec.ptLast.y) {
    DrawDragFeedback(pView, s_rec.ptLast.x, s_rec.ptLast.y);
    DrawDragFeedback(pView, P.x, P.y);
    s_rec.ptLast = P;
  }
  int nCursor = 0;
  switch (s_rec.nSelState) {
    case SELSTATE_MOVE:
    case SELSTATE_SPECIAL:
      // The order decides which cursor wins: a kind 2 placeholder first, then a copy (over the
      // dock or with Ctrl), then a drop into a table cell, and the plain move last.
      if (GetPlaceholderKind(s_rec.pClicked) == 2)
        nCursor = IDC_TOOL_PLACEHOLDER;
      else if (IsOverObjectDock(pView, point) || (nFlags & MK_CONTROL))
        nCursor = IDC_TOOL_COPY;
      else if (CanDropIntoTable(pView, nFlags, ptRaw))
        nCursor = IDC_TOOL_CELLDROP;
      else
        nCursor = IDC_TOOL_MOVE;
      ::SetCursor(LoadToolCursor(nCursor));
      break;
    case SELSTATE_RESIZE: {
      CWxObj* pObj = pEdit != NULL ? pEdit : (pView->m_selection.IsEmpty() ? NULL : pView->m_selection.GetHeadObj());
      if (pObj != NULL) ::SetCursor(pObj->GetHandleCursor(s_rec.nHandle));
      break;
    }
    case SELSTATE_EDGE:
    case SELSTATE_CUTLINE:
      if (s_rec.nEdgeCode != 0) ::SetCursor(LoadToolCursor(s_rec.nEdgeCode));
      break;
    default:
      ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
      break;
  }
}

// --- Feedback ----------------------------------------------------------------------------

void CSelectionTool::DrawDragFeedback(CWxView* pView, int x, int y) {
  if (pView->m_hWnd == NULL) return;
  int nState = s_rec.nSelState;
  // Offsets are measured from the button-down point each time, not from the previous move, so
  // rounding cannot add up during a drag.
  int dx = x - s_rec.ptDown.x, dy = y - s_rec.ptDown.y;
  switch (nState) {
    case SELSTATE_NET: {
      // rcDrag stays in layout units; a copy is converted to client pixels for drawing.
      // DrawFocusRect is an XOR operation, so a second call with the same rectangle removes it.
      s_rec.rcDrag = SelNormalRect(s_rec.ptDown.x, s_rec.ptDown.y, x, y);
      RECT rc = s_rec.rcDrag;
      SelLayoutToClientNormal(pView, &rc);
      CClientDC dc(pView);
      dc.DrawFocusRect(&rc);
      return;
    }
    case SELSTATE_EDGE: {
      RECT rc;
      GetEdgeDragRect(pView, x, y, &rc);
      SelLayoutToClientNormal(pView, &rc);
      SelDrawXorFrame(pView, rc, 3);
      return;
    }
    case SELSTATE_CUTLINE: {
      RECT rc;
      GetCutLineDragRect(pView, x, y, &rc);
      SelLayoutToClientNormal(pView, &rc);
      // The cut-line rectangle has no extent across the line. Widened by 2 pixels on both sides it
      // becomes a band 4 pixels thick, which the 2-pixel strips of the frame fill completely.
      CWxDoc* pDoc = pView->GetDocument();
      CLayoutSheet* pSheet = pDoc != NULL ? pDoc->GetCurrentSheet() : NULL;
      if (pSheet != NULL && pSheet->m_bPortrait)
        ::InflateRect(&rc, 0, 2);
      else
        ::InflateRect(&rc, 2, 0);
      SelDrawXorFrame(pView, rc, 2);
      return;
    }
    case SELSTATE_MOVE:
      // The move rectangle is rebuilt from rcStart on every call. OnDragEnd takes its offset from
      // rcDrag minus rcStart, so this step does more than drawing: it also records how far the
      // objects will move.
      s_rec.rcDrag = s_rec.rcStart;
      ::OffsetRect(&s_rec.rcDrag, dx, dy);
      break;
    case SELSTATE_RESIZE:
    case SELSTATE_SPECIAL:
      break;
    default:
      return;
  }
  // Outlines: a dotted pen that inverts the screen.
  CClientDC dc(pView);
  // From here on the drawing uses layout units through the view's mapping, unlike the frames
  // above, which were converted to client pixels first.
  pView->OnPrepareDC(&dc, NULL);
  // R2_NOT inverts the pixels under the pen, so the same outline drawn twice restores the screen.
  // The transparent background leaves the gaps of the dots untouched and the null brush leaves the
  // inside alone.
  int nOldRop = dc.SetROP2(R2_NOT);
  int nOldBk = dc.SetBkMode(TRANSPARENT);
  HBRUSH hOldBrush = (HBRUSH)::SelectObject(dc.m_hDC, ::GetStockObject(NULL_BRUSH));
  // Width 0 gives a pen one pixel wide whatever the mapping, and PS_DOT needs such a thin pen to
  // appear dotted. The pen is made for this call and must be selected out of the DC before it is
  // deleted.
  HPEN hPen = ::CreatePen(PS_DOT, 0, RGB(0, 0, 0));
  HPEN hOldPen = (HPEN)::SelectObject(dc.m_hDC, hPen);
  CWxObj* pEdit = pView->GetEditObject();
  int nMode = pView->m_nHandleMode;
  // While a text is being edited it alone is outlined; the selection is not looked at.
  if (pEdit != NULL) {
    if (nState == SELSTATE_MOVE) {
      RECT rc = pEdit->m_rect;
      ::OffsetRect(&rc, dx, dy);
      pEdit->DrawDragOutline(&dc, rc);
    } else if (nState == SELSTATE_RESIZE) {
      // The object draws its own resize outline and is given rcDrag to fill.
      pEdit->TrackHandle(&dc, s_rec.nHandle, x, y, nMode, &s_rec.rcDrag);
    }
  } else {
    for (POSITION pos = pView->m_selection.GetHeadPosition(); pos != NULL;) {
      CWxObj* pObj = pView->m_selection.GetNextObj(pos);
      if (nState == SELSTATE_MOVE) {
        RECT rc = pObj->m_rect;
        ::OffsetRect(&rc, dx, dy);
        pObj->DrawDragOutline(&dc, rc);
      } else if (nState == SELSTATE_RESIZE) {
        pObj->TrackHandle(&dc, s_rec.nHandle, x, y, nMode, &s_rec.rcDrag);
      } else if (pObj == s_rec.pClicked) {
        CWxObj* pSub = SelGetSubObject(pObj, s_rec.nHandle);
        if (pSub != NULL) {
          RECT rc = pSub->m_rect;
          ::OffsetRect(&rc, dx, dy);
          pSub->DrawDragOutline(&dc, rc);
        }
      }
    }
  }
  ::SelectObject(dc.m_hDC, hOldPen);
  ::DeleteObject(hPen);
  ::SelectObject(dc.m_hDC, hOldBrush);
  dc.SetBkMode(nOldBk);
  dc.SetROP2(nOldRop);
}

// --- Button-up --------------------------------------------------------------------------

void CSelectionTool::OnLButtonUp(CWxView* pView, UINT nFlags, const CPoint& point) {
  if (!SelHasCapture(pView)) {
    CEditTool::OnLButtonUp(pView, nFlags, point);
    return;
  }
  // Drawing at ptLast once more erases the feedback. It must come before the click or drag is
  // carried out, because the outlines are built from the current selection and rectangles; after a
  // change they would no longer cover the old ones.
  DrawDragFeedback(pView, s_rec.ptLast.x, s_rec.ptLast.y);
  CEditTool::OnLButtonUp(pView, nFlags, point);
  POINT ptSnap, ptRaw;
  ToLayoutPoint(pView, point, &ptSnap, &ptRaw);
  // Click or drag is decided by the distance in client pixels between press and release, so a
  // slight shake of the hand moves nothing, whatever the layout scale.
  if (IsWithinClickDistance(point, s_rec.ptDownClient))
    OnClick(pView, nFlags, ptSnap, ptRaw);
  else
    OnDragEnd(pView, nFlags, point);
}

void CSelectionTool::OnClick(CWxView* pView, UINT nFlags, POINT, POINT ptRaw) {
  CWxDoc* pDoc = pView->GetDocument();
  if (pDoc == NULL) return;
  CWxObj* pEdit = pView->GetEditObject();
  BOOL bShift = (nFlags & MK_SHIFT) != 0;
  CWxObj* pClicked = s_rec.pClicked;
  switch (s_rec.nSelState) {
    case SELSTATE_NET:
      // A click on empty ground clears the selection; with Shift it is kept.
      if (!bShift) pView->SelectObject(NULL, FALSE);
      break;
    case SELSTATE_MOVE: {
      // Null means that the button-down has just selected the object, so this click has done its
      // work.
      if (pClicked == NULL) break;
      if (pEdit != NULL) {
        const CAppSettings* pSettings = GetAppSettings();
        BOOL bInPlace = pSettings != NULL && (pSettings->EditTextInPlace & 1);
        // With a sticky tool and in-place editing switched off, the click only repaints the object
        // and editing goes on.
        if (s_rec.bSticky && !bInPlace) {
          pClicked->Invalidate(pView);
          break;
        }
        // The click ends text editing and selects the object around it.
        CWxObj* pOwner = CWxObj::GetOutermostOwner(pEdit);
        // The owner is looked up before this command, which ends the editing. The command is sent,
        // not posted, so the selection made below comes after it.
        pView->SendMessage(WM_COMMAND, ID_TOOL_SELECT_LOCK, 0);
        s_rec.bSticky = FALSE;
        if (pOwner != NULL && pOwner != pEdit) {
          pView->SelectObject(pOwner, bShift);
          // The click landed on an inner handle of the container, so its handles change to mode 2.
          // A table also gets the table tool and, with it, the cell that held the edited text.
          if (pView->m_selection.GetCount() == 1 && SelHasSpecialHandles(pOwner, ptRaw)) {
            pView->m_nHandleMode = 2;
            pOwner->HitTest(ptRaw, pView, 2);
            if (SelIsTable(pOwner) && s_rec.nCurrentTool != TOOL_TABLE) {
              int nCell = GetTableCellIdOf(pOwner, pEdit);
              pView->SendMessage(WM_COMMAND, ID_TOOL_TABLE, 0);
              pView->SelectTableCell(pOwner, nCell);
            }
          }
        } else if (SelIsOnPage(pDoc, pEdit)) {
          // A text without an owner is selected only if the page still lists it; otherwise nothing
          // is selected.
          pView->SelectObject(pEdit, bShift);
        }
        break;
      }
      // A Ctrl click takes the top object under the point out of the selection.
      if (nFlags & MK_CONTROL) {
        CWxObj* pTop = SelTopObjectAt(pView, ptRaw);
        if (pTop != NULL) pView->DeselectObject(pTop);
        break;
      }
      if (GetPlaceholderKind(pClicked) == 2 && pClicked == SelTopObjectAt(pView, ptRaw)) {
        // An empty picture placeholder: choose its picture.
        pView->SelectObject(pClicked, bShift);
        // Posted, so the command runs after this button-up has been dealt with.
        pView->PostMessage(WM_COMMAND, MAKEWPARAM(ID_REPLACE_PICTURE, 1), 0);
        break;
      }
      // Each click selects the next object below in a stack.
      CWxObj* pNext = pDoc->FindNextObject(ptRaw, &pView->m_selection, TRUE, 0);
      // When the stack has no next object the walk starts again at the top one, so repeated clicks
      // go round. A single object under the point is found again in this way.
      if (pNext == NULL) pNext = SelTopObjectAt(pView, ptRaw);
      if (pNext == NULL) break;
      // The mode from before the click is kept, because the picture test below asks how the object
      // stood when it was clicked, not how the new selection leaves it.
      int nOldMode = pView->m_nHandleMode;
      pView->SelectObject(pNext, bShift);
      // Coming back to the clicked object means that it was selected already and the click is
      // meant for its inside. For a picture already in mode 2 the click cancels the current tool
      // instead.
      if (pNext == pClicked && SelHasSpecialHandles(pNext, ptRaw)) {
        if (nOldMode == 2 && pNext->IsKindOf(RUNTIME_CLASS(CImageObj))) {
          CancelCurrentTool(pView);
          break;
        }
        if (pView->m_selection.GetCount() == 1) {
          pView->m_nHandleMode = 2;
          int nHit = pNext->HitTest(ptRaw, pView, 2);
          // The table tool is made current before the cell is selected. The mode 2 hit test has
          // supplied the cell id.
          if (SelIsTable(pNext) && s_rec.nCurrentTool != TOOL_TABLE) {
            pView->SendMessage(WM_COMMAND, ID_TOOL_TABLE, 0);
            pView->SelectTableCell(pNext, nHit);
          }
        }
      }
      break;
    }
    case SELSTATE_RESIZE:
      if (pEdit != NULL && pClicked != NULL) pClicked->Invalidate(pView);
      break;
    case SELSTATE_SPECIAL:
      if (pClicked != NULL) {
        // A click on a special handle, without a drag, selects the cell found under the pointer.
        // An answer of 0 is passed on as it is.
        int nHit = pClicked->HitTest(ptRaw, pView, 2);
        if (nHit != 0) pClicked->Invalidate(pView);
        pView->SelectTableCell(pClicked, nHit);
      }
      break;
    default:
      break;
  }
}

void CSelectionTool::OnDragEnd(CWxView* pView, UINT nFlags, const CPoint& point) {
  CWxDoc* pDoc = pView->GetDocument();
  if (pDoc == NULL) return;
  CWxObj* pEdit = pView->GetEditObject();
  BOOL bShift = (nFlags & MK_SHIFT) != 0, bCtrl = (nFlags & MK_CONTROL) != 0;
  int nState = s_rec.nSelState;
  // For a move, rcDrag holds the offset of the last feedback drawn, with clamping, axis and grid
  // already applied, so the objects land where their outlines were. The other states do not use dx
  // and dy.
  int dx = s_rec.rcDrag.left - s_rec.rcStart.left, dy = s_rec.rcDrag.top - s_rec.rcStart.top;
  if (pEdit != NULL) {
    pEdit->Invalidate(pView);
    if (nState == SELSTATE_MOVE) {
      if (bCtrl) {
        // The copy is taken while the text is still being edited; the tool command that follows
        // leaves editing, and the copy is then moved, added and selected.
        CWxObj* pClone = pEdit->Clone();
        if (pClone != NULL) {
          pView->SendMessage(WM_COMMAND, ID_TOOL_SELECT, 0);
          pClone->Offset(dx, dy);
          pDoc->AddObject(pClone, TRUE);
          pView->SelectObject(pClone, FALSE);
        }
      } else {
        // Undo is recorded before the change, as it has to keep the old state. The resize below
        // follows the same order.
        pDoc->RecordUndo(pEdit, UNDO_CHANGED_STYLE, 1205);
        pEdit->Offset(dx, dy);
      }
    } else if (nState == SELSTATE_RESIZE) {
      // Starts from the last point drawn, so the handle ends where the outline showed it. Shift is
      // judged anew at the release.
      POINT P = s_rec.ptLast;
      if (bShift) pEdit->CalcHandleDrag(P, s_rec.nHandle, s_rec.ptLast, pView->m_nHandleMode, s_rec.rcStart);
      pDoc->RecordUndo(pEdit, UNDO_CHANGED_STYLE, 1205);
      pEdit->MoveHandleTo(s_rec.nHandle, P.x, P.y, pView->m_nHandleMode);
    }
    // The invalidation before the change covers the old place and this one covers the new; both
    // are needed to leave no remains on the screen.
    pEdit->Invalidate(pView);
    pDoc->SetModifiedFlag();
    return;
  }
  // The views are told of the selection both before and after the work, so that the old and the
  // new places are refreshed.
  pDoc->UpdateAllViews(NULL, VIEWHINT_LIST, &pView->m_selection);
  switch (nState) {
    case SELSTATE_NET: {
      RECT rc = SelNormalRect(s_rec.ptDown.x, s_rec.ptDown.y, s_rec.ptLast.x, s_rec.ptLast.y);
      pView->SelectInRect(&rc, bShift || bCtrl, bCtrl);
      break;
    }
    case SELSTATE_MOVE: {
      if (pView->m_selection.IsEmpty()) break;
      if (IsOverObjectDock(pView, point)) {
        // The object dock keeps a copy; the page stays as it was.
        pDoc->StoreObjectsAsPartsFile(&pView->m_selection, 3);
        break;
      }
      POINT ptRaw;
      ToLayoutPoint(pView, point, NULL, &ptRaw);
      // A placeholder or table cell under the pointer gets the first chance. When it takes the
      // objects it has also done the undo and the changes, so the plain move must not follow.
      if (DropOntoObject(pView, nFlags, ptRaw)) break;
      if (bCtrl)
        pView->DuplicateSelection();
      else
        pView->RecordUndoForSelection(UNDO_RECT, 1210);
      // Invalidating on both sides of Offset repaints the place the object leaves and the place it
      // reaches.
      for (POSITION pos = pView->m_selection.GetHeadPosition(); pos != NULL;) {
        CWxObj* pObj = pView->m_selection.GetNextObj(pos);
        pObj->Invalidate(pView);
        pObj->Offset(dx, dy);
        pObj->Invalidate(pView);
      }
      pDoc->SetModifiedFlag();
      break;
    }
    case SELSTATE_RESIZE: {
      pView->RecordUndoForSelection(UNDO_CHANGED, 1213);
      for (POSITION pos = pView->m_selection.GetHeadPosition(); pos != NULL;) {
        CWxObj* pObj = pView->m_selection.GetNextObj(pos);
        // Each object gets a fresh copy of the point, because CalcHandleDrag changes it.
        POINT P = s_rec.ptLast;
        if (bShift) pObj->CalcHandleDrag(P, s_rec.nHandle, s_rec.ptLast, pView->m_nHandleMode, s_rec.rcStart);
        pObj->Invalidate(pView);
        pObj->MoveHandleTo(s_rec.nHandle, P.x, P.y, pView->m_nHandleMode);
        pObj->Invalidate(pView);
        // A resized text shows its new size in the text panel.
        if (CTextObj* pText = DYNAMIC_DOWNCAST(CTextObj, pObj)) pText->PublishFormat();
      }
      break;
    }
    case SELSTATE_EDGE: {
      RECT rc;
      // Computed again from ptLast, so the size applied is the one last shown. It must be sent and
      // not posted: the message carries the address of a local rectangle.
      GetEdgeDragRect(pView, s_rec.ptLast.x, s_rec.ptLast.y, &rc);
      pView->SendMessage(WM_WX_SHEETCHANGED, 1024, (LPARAM)&rc);
      break;
    }
    case SELSTATE_SPECIAL:
      DetachCellObject(pView, nFlags);
      break;
    case SELSTATE_CUTLINE: {
      RECT rc;
      GetCutLineDragRect(pView, s_rec.ptLast.x, s_rec.ptLast.y, &rc);
      // The rectangle has no extent across the cut, so its top-left corner gives the new position
      // on the cut's axis. The limits of GetCutLineDragRect are already contained in it.
      POINT ptTo = {rc.left, rc.top};
      MoveCutOfDocument(pDoc, s_rec.ptDown, ptTo);
      break;
    }
    default:
      break;
  }
  pDoc->UpdateAllViews(NULL, VIEWHINT_LIST, &pView->m_selection);
}

// --- Double click and property commands --------------------------------------------------

void CSelectionTool::OnLButtonDblClk(CWxView* pView, UINT nFlags, const CPoint& point) {
  CWxDoc* pDoc = pView->GetDocument();
  // The page is required as well, since the undo list used below belongs to it.
  if (pDoc == NULL || pDoc->GetCurrentPage() == NULL) return;
  POINT ptRaw;
  ToLayoutPoint(pView, point, NULL, &ptRaw);
  CWxObj* pEdit = pView->GetEditObject();
  CWxObj* pObj = pEdit != NULL ? pEdit : SelTopObjectAt(pView, ptRaw);
  // A double click with Shift deselects and opens nothing.
  if (nFlags & MK_SHIFT) {
    if (pObj != NULL) pView->DeselectObject(pObj);
    return;
  }
  if (pObj == NULL) {
    UINT nCmd;
    RECT rcLayout;
    pDoc->GetLayoutRect(NULL, &rcLayout, FALSE);
    // Tested from the narrowest target to the widest: edges and cut lines are tried before the
    // layout rectangle, whose area could otherwise claim the point.
    if (HitLayoutEdge(pView, point) != 0)
      nCmd = 57605;  // page set-up
    else if (HitCutLine(pView, point, ptRaw) != 0)
      nCmd = 32915;  // cut lines
    else if (::PtInRect(&rcLayout, ptRaw))
      nCmd = 33205;  // background object
    else
      nCmd = 33208;  // label properties
    pView->PostMessage(WM_COMMAND, nCmd, 0);
    return;
  }
  // The first click of the double click selected the next object of a
  // stack; the double click means the one that was clicked.
  if (s_rec.nSelState == SELSTATE_MOVE && s_rec.pClicked != NULL && IsWithinClickDistance(point, s_rec.ptDownClient)) {
    // FALSE searches the opposite way from the click's TRUE, which takes back the step made by the
    // first click. While a text is being edited the result is not used.
    CWxObj* pBack = pDoc->FindNextObject(ptRaw, &pView->m_selection, FALSE, 0);
    if (pBack != NULL && pEdit == NULL) {
      pView->SelectObject(pBack, FALSE);
      pObj = pBack;
    }
  }
  // With an object in the selected cell the double click is meant for that inner object, which
  // OnPropertiesCommand opens.
  if (pView->m_nHandleMode == 2 && SelGetSubObject(pObj, pView->m_nSelCell) != NULL) {
    OnPropertiesCommand(pView, ID_OBJ_PROPERTIES);
    return;
  }
  if (GetPlaceholderKind(pObj) == 2) {
    pView->PostMessage(WM_COMMAND, MAKEWPARAM(ID_REPLACE_PICTURE, 1), 0);
    return;
  }
  // Handled before undo is recorded, because ConvertArtText asks the user first and opens its own
  // undo group.
  if (pObj->IsKindOf(RUNTIME_CLASS(CArtObj))) {
    ConvertArtText(pView, (CArtObj*)pObj);
    return;
  }
  CUndoList& undo = pDoc->GetCurrentPage()->m_undo;
  // Recorded before Activate, which may change the object. If Activate answers FALSE the step is
  // discarded again, so that the undo list gets no entry without a change.
  pDoc->RecordUndo(pObj, UNDO_CHANGED, 1204);
  if (pObj->Activate()) {
    pDoc->SetModifiedFlag();
    pObj->Invalidate(pView);
    pObj->m_bMerged = 0;
  } else {
    undo.DiscardStepsTo(1204);
  }
}

BOOL CSelectionTool::ConvertArtText(CWxView* pView, CArtObj* pArt) {
  CWxDoc* pDoc = pView->GetDocument();
  if (pDoc == NULL || pArt == NULL) return FALSE;
  // The older text is edited as an arranged text: asked first, and nothing
  // changes unless both the question and the sheet are confirmed.
  if (AfxMessageBox(IDP_ARRANGE_CONVERT_ART, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return FALSE;
  // The new object is built from the old one but is not in the document yet, so a cancelled sheet
  // must delete it here.
  CArrangeObj* pNew = new CArrangeObj(pArt);
  if (!pNew->EditProperties()) {
    pNew->Delete();
    return FALSE;
  }
  int nStep = 1204;
  pArt->Invalidate(pView);
  // The selection is emptied before the old object leaves the document, so that it does not go on
  // pointing to it.
  pView->SelectObject(NULL, FALSE);
  pDoc->BeginUndoGroup(&nStep);
  // The old object is passed as the reference for the insertion and must still be in the document
  // at this point, which is why its removal comes afterwards.
  pDoc->AddObject(pNew, FALSE, pArt);
  pDoc->RecordUndo(pArt, UNDO_REMOVED, 0);  // the undo step keeps the art text
  pDoc->RemoveObject(pArt, FALSE);
  pNew->Invalidate(pView);
  pView->SelectObject(pNew, FALSE);
  pDoc->SetModifiedFlag();
  return TRUE;
}

void CSelectionTool::OnPropertiesCommand(CWxView* pView, UINT nID) {
  CWxDoc* pDoc = pView->GetDocument();
  if (pDoc == NULL || pDoc->GetCurrentPage() == NULL || pView->m_selection.GetCount() != 1) {
    // Text being edited: the base opens the text's own properties.
    if (pView->GetEditObject() != NULL) CEditTool::OnPropertiesCommand(pView, nID);
    return;
  }
  CWxObj* pObj = pView->m_selection.GetHeadObj();
  CWxObj* pSub = NULL;
  // An inner object is used only for ID_OBJ_PROPERTIES in handle mode 2; the second property
  // command stays with the selected object itself.
  if (nID == ID_OBJ_PROPERTIES && pView->m_nHandleMode == 2) pSub = SelGetSubObject(pObj, pView->m_nSelCell);
  if (nID != ID_OBJ_PROPERTIES2 && pSub == NULL && pObj->IsKindOf(RUNTIME_CLASS(CArtObj))) {
    ConvertArtText(pView, (CArtObj*)pObj);
    return;
  }
  CUndoList& undo = pDoc->GetCurrentPage()->m_undo;
  // Undo is recorded for the selected object even when an inner one is edited, because the step is
  // taken on the page's object that contains it.
  pDoc->RecordUndo(pObj, UNDO_CHANGED, 1204);
  BOOL bOk;
  if (nID == ID_OBJ_PROPERTIES2) {
    // The qualified name bypasses the virtual call, so the base class sheet opens whatever the
    // object's kind. Art text therefore also reaches it without being converted.
    bOk = pObj->CWxObj::EditProperties();
  } else if (pSub != NULL) {
    bOk = pSub->EditProperties();
    if (bOk) pObj->QueryInfo(6, 0, NULL);
  } else {
    bOk = pObj->EditProperties();
  }
  if (bOk) {
    pDoc->SetModifiedFlag();
    pObj->Invalidate(pView);
    // Edited by hand, the object no longer shows a merged value.
    pObj->m_bMerged = 0;
  } else {
    // A cancelled sheet takes the step recorded above back out of the undo list.
    undo.DiscardStepsTo(1204);
  }
}
