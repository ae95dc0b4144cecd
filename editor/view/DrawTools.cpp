// The drawing tools: rectangles, rounded rectangles, ellipses and frames
// dragged out from a corner, straight lines, polygons placed point by point
// and freehand strokes. The object being drawn is added to the document
// (one insert undo step) at the button-down and selected alone; the handle
// named in the interaction record follows the pointer. Gestures that make
// nothing take the object out again together with its undo step.
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/shapes/FrameObj.h"
#include "editor/objects/shapes/PolyObj.h"
#include "editor/objects/shapes/RectObj.h"
#include "editor/view/EditTool.h"
#include "editor/view/WxView.h"

namespace {

BOOL DrawHasCapture(CWxView* pView) { return pView->m_hWnd != NULL && ::GetCapture() == pView->m_hWnd; }

// Takes a new object out of the selection and the document and deletes it;
// the document drops the undo steps back to its insert step.
void DrawDiscardNewObject(CWxView* pView, CWxObj* pObj) {
  CWxDoc* pDoc = pView->GetDocument();
  pView->RemoveFromSelection(pObj);
  if (CEditTool::s_rec.pClicked == pObj) CEditTool::s_rec.pClicked = NULL;
  if (pView->m_hWnd != NULL) pObj->Invalidate(pView);
  if (pDoc != NULL) pDoc->RemoveObject(pObj, TRUE);
}

void DrawSetToolCursor(int nId) { ::SetCursor(CEditTool::LoadToolCursor(nId)); }

// The polyline in progress while it is still on the page (an undo may have
// taken it away); otherwise it is forgotten.
CPolyObj* DrawCurrentPolyline(CWxView* pView) {
  CWxObj* pObj = CEditTool::s_rec.pPolyline;
  if (pObj == NULL) return NULL;
  CWxDoc* pDoc = pView->GetDocument();
  CWxObjList* pList = pDoc != NULL ? pDoc->GetObjectList() : NULL;
  if (pList == NULL || pList->Find(pObj) == NULL || !pObj->IsKindOf(RUNTIME_CLASS(CPolyObj))) {
    CEditTool::s_rec.pPolyline = NULL;
    return NULL;
  }
  return (CPolyObj*)pObj;
}

POINT DrawPolyPoint(CPolyObj* pPoly, int nHandle) {
  POINT pt = {0, 0};
  pPoly->GetHandlePoint(pt, nHandle, 2);
  return pt;
}

}  // namespace

// --- Common ---------------------------------------------------------------------

void CDrawTool::ReturnToSelectTool() {
  if (s_rec.bSticky || s_rec.nCurrentTool == TOOL_FREEHAND) return;
  s_rec.nCurrentTool = TOOL_SELECT;
}

void CDrawTool::DragNewObject(CWxView* pView, UINT nFlags, const CPoint& point, int nConstraint) {
  if (!DrawHasCapture(pView)) return;
  CWxDoc* pDoc = pView->GetDocument();
  POINT pt;
  ToLayoutPoint(pView, point, &pt, NULL);
  BOOL bShift = (nFlags & MK_SHIFT) != 0;
  POINT d = {pt.x - s_rec.ptDown.x, pt.y - s_rec.ptDown.y};
  if (nConstraint == 1)
    ConstrainToAxis(bShift, &d);
  else if (nConstraint == 2)
    ConstrainSquare(bShift, &d);
  pt.x = s_rec.ptDown.x + d.x;
  pt.y = s_rec.ptDown.y + d.y;
  for (POSITION pos = pView->m_selection.GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = pView->m_selection.GetNextObj(pos);
    POINT p = pt;
    if (bShift) pObj->CalcHandleDrag(p, s_rec.nHandle, pt, 2, s_rec.rcStart);
    if (s_rec.nHandle != 0) {
      pObj->Invalidate(pView);
      if (pObj->MoveHandleTo(s_rec.nHandle, p.x, p.y, 2) && pDoc != NULL) pDoc->SetModifiedFlag();
    }
    if (pObj->IsKindOf(RUNTIME_CLASS(CRectObj))) ((CRectObj*)pObj)->SetRoundCorners(TRUE);
    pObj->Invalidate(pView);
    s_rec.rcDrag = pObj->m_rect;
  }
  s_rec.ptLast = pt;
}

void CDrawTool::FinishNewObject(CWxView* pView, const CPoint& point) {
  if (DrawHasCapture(pView)) {
    if (IsWithinClickDistance(point, s_rec.ptDownClient)) {
      // A click makes nothing: the object made at the button-down goes.
      if (!pView->m_selection.IsEmpty()) DrawDiscardNewObject(pView, pView->m_selection.GetTailObj());
    } else {
      ReturnToSelectTool();
    }
  }
  pView->InvalidateSelection();
  CEditTool::OnLButtonUp(pView, 0, point);
}

BOOL CDrawTool::BeginNewObject(CWxView* pView, UINT nFlags, const CPoint& point, RECT* pRect) {
  CWxDoc* pDoc = pView->GetDocument();
  POINT pt;
  ToLayoutPoint(pView, point, &pt, NULL);
  BeginDrag(pView, nFlags, point, pt);
  if (pDoc == NULL || pDoc->GetCurrentPage() == NULL) {
    pView->SelectObject(NULL, FALSE);
    return FALSE;
  }
  ::SetRect(pRect, pt.x, pt.y, pt.x, pt.y);
  return TRUE;
}

// --- Rectangles, ellipses and frames ------------------------------------------------

void CShapeTool::OnLButtonDown(CWxView* pView, UINT nFlags, const CPoint& point) {
  CWxDoc* pDoc = pView->GetDocument();
  RECT rc;
  if (!BeginNewObject(pView, nFlags, point, &rc)) return;
  CWxObj* pObj;
  if (m_nShapeKind < 0) {
    pObj = new CFrameObj(rc);
  } else {
    CRectObj* pRect = new CRectObj(rc);
    pRect->m_nShape = m_nShapeKind;
    pObj = pRect;
  }
  pDoc->AddObject(pObj, TRUE);
  pView->m_bHideHandles = 1;
  pView->SelectObject(pObj, FALSE);
  s_rec.nHandle = 8;
}

void CShapeTool::OnMouseMove(CWxView* pView, UINT nFlags, const CPoint& point) {
  DrawSetToolCursor(IDC_TOOL_DRAW);
  DragNewObject(pView, nFlags, point, 2);
}

void CShapeTool::OnLButtonUp(CWxView* pView, UINT, const CPoint& point) { FinishNewObject(pView, point); }

void CShapeTool::OnLButtonDblClk(CWxView* pView, UINT nFlags, const CPoint& point) {
  CWxDoc* pDoc = pView->GetDocument();
  if (pDoc == NULL) return;
  if (pView->m_selection.IsEmpty()) {
    OnLButtonDown(pView, nFlags, point);
    CEditTool::OnLButtonUp(pView, nFlags, point);
    if (pView->m_selection.IsEmpty()) return;
  }
  CWxObj* pObj = pView->m_selection.GetTailObj();
  RECT rc;
  pDoc->GetLayoutRect(NULL, &rc, TRUE);
  CLayoutSheet* pSheet = pDoc->GetCurrentSheet();
  if (pSheet != NULL && pSheet->m_bAutoLength) {
    // Along the feed the object becomes as long as its longer side.
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    int n = w > h ? w : h;
    if (pSheet->m_bPortrait)
      rc.bottom = rc.top + n;
    else
      rc.right = rc.left + n;
  }
  pObj->Invalidate(pView);
  pObj->SetRect(rc);
  if (pObj->IsKindOf(RUNTIME_CLASS(CRectObj))) ((CRectObj*)pObj)->SetRoundCorners(TRUE);
  pObj->Invalidate(pView);
  pDoc->SetModifiedFlag();
  ReturnToSelectTool();
}

// --- Lines ------------------------------------------------------------------------------

void CLineTool::OnLButtonDown(CWxView* pView, UINT nFlags, const CPoint& point) {
  CWxDoc* pDoc = pView->GetDocument();
  RECT rc;
  if (!BeginNewObject(pView, nFlags, point, &rc)) return;
  CPolyObj* pLine = new CPolyObj(rc);
  pLine->m_nPolyKind = WXPOLY_LINE;
  pDoc->AddObject(pLine, TRUE);
  pView->m_bHideHandles = 1;
  pView->SelectObject(pLine, FALSE);
  POINT pt = {rc.left, rc.top};
  pLine->AddPoint(pt, pView, FALSE);
  POINT ptNext = {pt.x + 1, pt.y};
  pLine->AddPoint(ptNext, pView, FALSE);
  s_rec.nHandle = pLine->m_nPoints;
}

void CLineTool::OnMouseMove(CWxView* pView, UINT nFlags, const CPoint& point) {
  DrawSetToolCursor(IDC_TOOL_DRAW);
  DragNewObject(pView, nFlags, point, 1);
}

void CLineTool::OnLButtonUp(CWxView* pView, UINT, const CPoint& point) { FinishNewObject(pView, point); }

// --- Polygons and freehand strokes ---------------------------------------------------

void CPolylineTool::OnLButtonDown(CWxView* pView, UINT nFlags, const CPoint& point) {
  CWxDoc* pDoc = pView->GetDocument();
  // A polyline that is no longer selected (or no longer on the page) is not
  // continued.
  BOOL bWasPlacing = s_rec.pPolyline != NULL;
  CPolyObj* pPoly = DrawCurrentPolyline(pView);
  if (bWasPlacing && (pPoly == NULL || pView->m_selection.Find(pPoly) == NULL)) {
    if (DrawHasCapture(pView)) ::ReleaseCapture();
    pView->KillTimer(VIEW_TIMER_AUTOSCROLL);
    s_rec.pPolyline = NULL;
    pPoly = NULL;
  }
  POINT ptPrevDown = s_rec.ptDown;
  POINT pt;
  ToLayoutPoint(pView, point, &pt, NULL);
  BeginDrag(pView, nFlags, point, pt);
  if (pPoly != NULL) {
    POINT d = {pt.x - ptPrevDown.x, pt.y - ptPrevDown.y};
    ConstrainToAxis((nFlags & MK_SHIFT) != 0, &d);
    pt.x = ptPrevDown.x + d.x;
    pt.y = ptPrevDown.y + d.y;
    s_rec.ptDown = s_rec.ptLast = pt;
    POINT ptFirst = DrawPolyPoint(pPoly, 1);
    if (pt.x == ptFirst.x && pt.y == ptFirst.y) {
      // The first point again closes the polygon; the rubber-band point
      // goes. Two corners or fewer make no polygon.
      int n = pPoly->m_nPoints - 1;
      if (n <= 2) {
        DrawDiscardNewObject(pView, pPoly);
      } else {
        pPoly->Invalidate(pView);
        pPoly->SetPointCount(n);
        pPoly->Invalidate(pView);
      }
      s_rec.pPolyline = NULL;
      pView->InvalidateSelection();
      CEditTool::OnLButtonUp(pView, nFlags, point);
      ReturnToSelectTool();
      return;
    }
    // The rubber-band point becomes the point clicked.
    pPoly->Invalidate(pView);
    pPoly->MoveHandleTo(pPoly->m_nPoints, pt.x, pt.y, 2);
  } else {
    if (pDoc == NULL || pDoc->GetCurrentPage() == NULL) {
      pView->SelectObject(NULL, FALSE);
      return;
    }
    RECT rc = {pt.x, pt.y, pt.x, pt.y};
    pPoly = new CPolyObj(rc);
    pPoly->m_nPolyKind = m_nPolyKind == 0 ? WXPOLY_POLYGON : WXPOLY_POLYLINE;
    pPoly->AddPoint(pt, pView, FALSE);
    pDoc->AddObject(pPoly, TRUE);
    pView->m_bHideHandles = 1;
    pView->SelectObject(pPoly, FALSE);
    s_rec.pPolyline = pPoly;
  }
  POINT ptNext = {pt.x + 1, pt.y};
  pPoly->AddPoint(ptNext, pView, FALSE);
  s_rec.nHandle = pPoly->m_nPoints;
  s_rec.nLastFixedPoint = pPoly->m_nPoints - 1;
}

void CPolylineTool::OnMouseMove(CWxView* pView, UINT nFlags, const CPoint& point) {
  DrawSetToolCursor(m_nToolId == TOOL_FREEHAND ? IDC_TOOL_FREEHAND : IDC_TOOL_DRAW);
  CPolyObj* pPoly = DrawCurrentPolyline(pView);
  if (pPoly != NULL && (nFlags & MK_LBUTTON) && DrawHasCapture(pView)) {
    POINT raw;
    ToLayoutPoint(pView, point, NULL, &raw);
    int n = pPoly->m_nPoints;
    POINT ptLast = DrawPolyPoint(pPoly, n), ptPrev = DrawPolyPoint(pPoly, n - 1);
    pPoly->Invalidate(pView);
    if (n == 2 && ptLast.x == ptPrev.x + 1 && ptLast.y == ptPrev.y) {
      // The stroke's first step takes the place of the rubber-band point.
      pPoly->MoveHandleTo(n, raw.x, raw.y, 2);
    } else {
      pPoly->AddPoint(raw, pView, TRUE);
    }
    pPoly->Invalidate(pView);
    s_rec.nHandle = pPoly->m_nPoints;
    s_rec.ptLast = s_rec.ptDown = raw;
    s_rec.rcDrag = pPoly->m_rect;
    return;
  }
  DragNewObject(pView, nFlags, point, 1);
}

void CPolylineTool::OnLButtonUp(CWxView* pView, UINT nFlags, const CPoint& point) {
  CPolyObj* pPoly = DrawCurrentPolyline(pView);
  // A freehand stroke ends with the button; a polygon keeps the capture for
  // its next point.
  if (pPoly != NULL && pPoly->m_nPolyKind == WXPOLY_POLYLINE) OnLButtonDblClk(pView, nFlags, point);
}

void CPolylineTool::OnLButtonDblClk(CWxView* pView, UINT nFlags, const CPoint& point) {
  pView->InvalidateSelection();
  CEditTool::OnLButtonUp(pView, nFlags, point);
  CPolyObj* pPoly = DrawCurrentPolyline(pView);
  s_rec.pPolyline = NULL;
  if (pPoly != NULL) {
    int n = pPoly->m_nPoints;
    if (n > 2) {
      POINT ptLast = DrawPolyPoint(pPoly, n), ptPrev = DrawPolyPoint(pPoly, n - 1);
      if ((ptLast.x == ptPrev.x || ptLast.x == ptPrev.x + 1) && ptLast.y == ptPrev.y) {
        pPoly->Invalidate(pView);
        pPoly->SetPointCount(n - 1);
        pPoly->Invalidate(pView);
      }
    } else if (n == 2 && pPoly->m_nPolyKind == WXPOLY_POLYLINE) {
      // A freehand click that never moved leaves only the rubber-band
      // point: it draws nothing.
      POINT ptLast = DrawPolyPoint(pPoly, 2), ptFirst = DrawPolyPoint(pPoly, 1);
      if (ptLast.x == ptFirst.x + 1 && ptLast.y == ptFirst.y) {
        DrawDiscardNewObject(pView, pPoly);
        ReturnToSelectTool();
        return;
      }
    }
    if (pPoly->m_nPoints == 2) {
      pPoly->m_nPolyKind = WXPOLY_LINE;
      pPoly->Invalidate(pView);
    }
  }
  ReturnToSelectTool();
}

void CPolylineTool::OnRButtonDown(CWxView* pView, UINT nFlags, const CPoint& point) {
  CPolyObj* pPoly = DrawCurrentPolyline(pView);
  if (pPoly == NULL) {
    CEditTool::OnRButtonDown(pView, nFlags, point);
    return;
  }
  if (m_nToolId == TOOL_FREEHAND || pPoly->m_nPoints <= 2) {
    s_rec.pPolyline = NULL;
    DrawDiscardNewObject(pView, pPoly);
    CEditTool::OnLButtonUp(pView, nFlags, point);
    return;
  }
  // The last placed point is taken back and follows the pointer again.
  pPoly->Invalidate(pView);
  int nKeep = s_rec.nLastFixedPoint < pPoly->m_nPoints ? s_rec.nLastFixedPoint : pPoly->m_nPoints - 1;
  pPoly->SetPointCount(nKeep);
  s_rec.nHandle = pPoly->m_nPoints;
  s_rec.nLastFixedPoint = pPoly->m_nPoints - 1;
  s_rec.ptDown = DrawPolyPoint(pPoly, pPoly->m_nPoints - 1);
  POINT ptClient = s_rec.ptDown;
  pView->LayoutToClient(&ptClient);
  s_rec.ptDownClient = ptClient;
  DragNewObject(pView, nFlags, point, 0);
}

void CPolylineTool::OnCancel(CWxView* pView) {
  if (pView == NULL) return;
  pView->InvalidateSelection();
  CEditTool::OnLButtonUp(pView, 0, CPoint(s_rec.ptDownClient));
  s_rec.pPolyline = NULL;
  if (pView->m_nHandleMode != 1) {
    pView->m_nHandleMode = 1;
    pView->OnUpdate(NULL, VIEWHINT_LIST, NULL);
  }
}
