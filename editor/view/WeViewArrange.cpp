// Arranging the selection: group and ungroup, drawing order, angle, align,
// distribute, and the size steps.
#include <algorithm>
#include <vector>

#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/UndoList.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/GrpObj.h"
#include "editor/ui/AppSettings.h"
#include "editor/ui/ProfileUtil.h"
#include "editor/view/WeView.h"
#include "platform/wxres42/resource.h"

namespace {

// Enlarging stops at this width or height, reducing at this width plus
// height (layout units); one step moves the right and bottom edges by 24.
const int kMaxObjectExtent = 28800;
const int kMinObjectExtentSum = 60;
const int kSizeStep = 24;

// Puts swapped edges in order, so that widths and comparisons work for an object whose m_rect runs
// right to left or bottom to top: {50, 10, 20, 40} becomes {20, 10, 50, 40}.
RECT NormalizedRect(const RECT& rc) {
  RECT r = {std::min(rc.left, rc.right), std::min(rc.top, rc.bottom), std::max(rc.left, rc.right),
            std::max(rc.top, rc.bottom)};
  return r;
}

// The page angle of a set-angle command.
int AngleOfCommand(UINT nID) {
  switch (nID) {
    case ID_ANGLE_90:
      return 90;
    case ID_ANGLE_180:
      return 180;
    case ID_ANGLE_270:
      return 270;
    // Any ID without a case of its own counts as upright, for the check mark as well as for the
    // rotation.
    default:
      return 0;
  }
}

// The answer is masked again, so that just the rotate bit counts, whatever other bits the object
// reports.
BOOL CanRotate(CWxObj* pObj) { return (pObj->GetAttributeCaps(WXATTR_ROTATE) & WXATTR_ROTATE) != 0; }

}  // namespace

// --- Group and ungroup ---------------------------------------------------------------------

void CWeView::OnUpdateGroup(CCmdUI* pCmdUI) { pCmdUI->Enable(m_selection.GetCount() > 1); }

// Moves the selected objects from the page list into a new group. Sorting comes first because the
// list order decides two things: the tail object gives the group its place on the page, and the
// children enter the group in the order of the walk.
void CWeView::OnGroup() {
  CWxDoc* pDoc = GetDocument();
  CLayoutPage* pPage = pDoc != NULL ? pDoc->GetCurrentPage() : NULL;
  if (pPage == NULL || m_selection.GetCount() < 2) return;
  SortSelection();
  RECT rcBounds;
  GetSelectionBounds(&rcBounds);
  CGrpObj* pGroup = new CGrpObj(rcBounds);
  // Opened before the first change, so that the removals and child insertions recorded below
  // belong to one undo step.
  pPage->m_undo.BeginStep(UNDO_STEP_GROUP);
  // The tail object is the reference for the group's position and must still be on the page, so
  // the group goes in before the loop takes its members out.
  pDoc->AddObject(pGroup, FALSE, m_selection.GetTailObj());
  for (POSITION pos = m_selection.GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = m_selection.GetNextObj(pos);
    // A removal is recorded while the object is still in its list, an insertion once it is in the
    // new one. The shared kinds are used where the object lives on elsewhere in the document, here
    // inside the group.
    pDoc->RecordUndo(pObj, UNDO_REMOVED_SHARED, 0);
    pDoc->RemoveObject(pObj, FALSE);
    pGroup->AddChild(pObj);
    // This insertion concerns the group's child list, not the page list, so it is recorded
    // directly on the undo list with that list as its target.
    pPage->m_undo.AddAction(&pGroup->GetChildren(), pObj, UNDO_INSERTED_SHARED);
  }
  pGroup->RecalcBounds();
  SelectObject(pGroup, FALSE);
  pGroup->Invalidate(this);
  pDoc->SetModifiedFlag();
}

void CWeView::OnUpdateUngroup(CCmdUI* pCmdUI) {
  BOOL bGroup = FALSE;
  for (POSITION pos = m_selection.GetHeadPosition(); pos != NULL && !bGroup;)
    bGroup = m_selection.GetNextObj(pos)->IsKindOf(RUNTIME_CLASS(CGrpObj));
  pCmdUI->Enable(bGroup);
}

// Replaces each selected group on the page by its children and leaves the children selected.
// Groups inside a group stay whole, because just the groups selected at the start are worked
// through.
void CWeView::OnUngroup() {
  CWxDoc* pDoc = GetDocument();
  CLayoutPage* pPage = pDoc != NULL ? pDoc->GetCurrentPage() : NULL;
  if (pPage == NULL) return;
  // The groups are gathered first, because the loop below changes m_selection: it deselects the
  // group and appends its children.
  CWxObjList groups;
  for (POSITION pos = m_selection.GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = m_selection.GetNextObj(pos);
    if (pObj->IsKindOf(RUNTIME_CLASS(CGrpObj))) groups.AddTail(pObj);
  }
  CWxObjList& page = pPage->m_objects;
  for (POSITION pos = groups.GetHeadPosition(); pos != NULL;) {
    CGrpObj* pGroup = (CGrpObj*)groups.GetNextObj(pos);
    POSITION posGroup = page.Find(pGroup);
    // A group that is not directly in the page list has no place to hand over and is left as it
    // is.
    if (posGroup == NULL) continue;
    DeselectObject(pGroup);
    // A step is opened per group, so ungrouping two groups records two undo steps.
    pPage->m_undo.BeginStep(UNDO_STEP_UNGROUP);
    // The children take the group's place in the drawing order.
    CWxObjList& children = pGroup->GetChildren();
    for (POSITION posChild = children.GetHeadPosition(); posChild != NULL;) {
      CWxObj* pChild = children.GetNextObj(posChild);
      // Inserting each child before the same position keeps their order: with children a, b, c of
      // group G the list grows to a b c G, and G is removed afterwards.
      page.InsertBefore(posGroup, pChild);
      pDoc->RecordUndo(pChild, UNDO_INSERTED_SHARED, 0);
      m_selection.AddTail(pChild);
    }
    // The children are in the page list now, so the group must let go of them before it is itself
    // recorded as removed and taken off the page.
    pGroup->ReleaseChildren();
    // Attaches the children to the document again after their release. The walk covers the whole
    // selection, to which they were appended above.
    for (POSITION posSel = m_selection.GetHeadPosition(); posSel != NULL;) {
      CWxObj* pChild = m_selection.GetNextObj(posSel);
      pChild->SetDocument(pDoc);
    }
    pGroup->Invalidate(this);
    // Not the shared kind: the group leaves the page and no other list of the document takes it
    // over.
    pDoc->RecordUndo(pGroup, UNDO_REMOVED, 0);
    pDoc->RemoveObject(pGroup, FALSE);
  }
  InvalidateSelection();
  pDoc->SetModifiedFlag();
}

// --- Drawing order ------------------------------------------------------------------------

void CWeView::OnUpdateOrder(CCmdUI* pCmdUI) {
  CWxDoc* pDoc = GetDocument();
  CWxObjList* pPage = pDoc != NULL ? pDoc->GetObjectList() : NULL;
  if (pPage == NULL || pPage->IsEmpty() || m_selection.IsEmpty()) {
    pCmdUI->Enable(FALSE);
    return;
  }
  // The head of the page list is the back of the drawing and its tail the front. Comparing one end
  // is enough: with page A B C and A selected, the backward commands are off and the forward ones
  // on.
  BOOL bBack = pCmdUI->m_nID == ID_ORDER_BACKWARD || pCmdUI->m_nID == ID_ORDER_TO_BACK;
  if (bBack)
    pCmdUI->Enable(m_selection.GetHeadObj() != pPage->GetHeadObj());
  else
    pCmdUI->Enable(m_selection.GetTailObj() != pPage->GetTailObj());
}

// Takes the selected objects out of the page list and puts them back together, next to an anchor
// for the one-step commands or at the end of the list for the others. An anchor that is not found
// has the same effect as moving all the way.
void CWeView::OnOrder(UINT nID) {
  CWxDoc* pDoc = GetDocument();
  CWxObjList* pPage = pDoc != NULL ? pDoc->GetObjectList() : NULL;
  if (pPage == NULL || m_selection.IsEmpty()) return;
  if (nID == ID_ORDER_TO_BACK || nID == ID_ORDER_TO_FRONT) SortSelection();

  // The neighbour the selection moves past: the nearest unselected object
  // before the first (backward) or after the last (forward) selected one.
  CWxObj* pAnchor = NULL;
  if (nID == ID_ORDER_BACKWARD) {
    POSITION pos = pPage->Find(m_selection.GetHeadObj());
    // Steps off the selected object itself, so the search starts at its neighbour. With page A B C
    // D and C selected the anchor is B, and the result is A C B D.
    if (pos != NULL) pPage->GetPrev(pos);
    while (pos != NULL && pAnchor == NULL) {
      CWxObj* pObj = pPage->GetPrevObj(pos);
      if (m_selection.Find(pObj) == NULL) pAnchor = pObj;
    }
  } else if (nID == ID_ORDER_FORWARD) {
    // The mirror case: the search runs from the last selected object towards the front and passes
    // over other selected objects.
    POSITION pos = pPage->Find(m_selection.GetTailObj());
    if (pos != NULL) pPage->GetNext(pos);
    while (pos != NULL && pAnchor == NULL) {
      CWxObj* pObj = pPage->GetNextObj(pos);
      if (m_selection.Find(pObj) == NULL) pAnchor = pObj;
    }
  }

  // The same variable goes by address to the records of both loops, so that removals and
  // insertions form one undo step.
  int nStep = UNDO_STEP_ORDER;
  for (POSITION pos = m_selection.GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = m_selection.GetNextObj(pos);
    POSITION posObj = pPage->Find(pObj);
    if (posObj == NULL) continue;
    pDoc->RecordUndoInStep(pObj, UNDO_REMOVED_SHARED, &nStep);
    pPage->RemoveAt(posObj);
  }
  const BOOL bBack = nID == ID_ORDER_BACKWARD || nID == ID_ORDER_TO_BACK;
  // The anchor is looked up after the removals. It is not selected, so it is still in the list.
  POSITION posAnchor = pAnchor != NULL ? pPage->Find(pAnchor) : NULL;
  if (bBack && posAnchor != NULL) {
    for (POSITION pos = m_selection.GetHeadPosition(); pos != NULL;)
      pPage->InsertBefore(posAnchor, m_selection.GetNextObj(pos));
  } else if (bBack) {
    // Walked from the tail, because each AddHead lands in front of the one before: for B C, adding
    // C and then B gives B C.
    for (POSITION pos = m_selection.GetTailPosition(); pos != NULL;) pPage->AddHead(m_selection.GetPrevObj(pos));
  } else if (posAnchor != NULL) {
    // The position moves on to the object just inserted. Inserting each one after the fixed anchor
    // would reverse their order.
    for (POSITION pos = m_selection.GetHeadPosition(); pos != NULL;)
      posAnchor = pPage->InsertAfter(posAnchor, m_selection.GetNextObj(pos));
  } else {
    for (POSITION pos = m_selection.GetHeadPosition(); pos != NULL;) pPage->AddTail(m_selection.GetNextObj(pos));
  }
  // Recorded in a loop of its own, when the objects have all reached their final places.
  for (POSITION pos = m_selection.GetHeadPosition(); pos != NULL;)
    pDoc->RecordUndoInStep(m_selection.GetNextObj(pos), UNDO_INSERTED_SHARED, &nStep);
  InvalidateSelection();
  pDoc->SetModifiedFlag();
}

// --- Angle ------------------------------------------------------------------------------------

BOOL CWeView::SelectionCanRotate() {
  // One object that can rotate is enough to enable the commands, since the handlers pass over
  // those that cannot. While table cells are being edited the commands are off.
  if (IsCellMode()) return FALSE;
  for (POSITION pos = m_selection.GetHeadPosition(); pos != NULL;)
    if (CanRotate(m_selection.GetNextObj(pos))) return TRUE;
  return FALSE;
}

void CWeView::OnUpdateSetAngle(CCmdUI* pCmdUI) {
  BOOL bCan = SelectionCanRotate();
  pCmdUI->Enable(bCan);
  // The check mark needs the same angle on the whole selection, including objects that cannot
  // rotate. One differing object ends the loop and clears it.
  BOOL bAll = bCan && !m_selection.IsEmpty();
  int nAngle = AngleOfCommand(pCmdUI->m_nID);
  for (POSITION pos = m_selection.GetHeadPosition(); pos != NULL && bAll;)
    bAll = m_selection.GetNextObj(pos)->m_nAngle == nAngle;
  pCmdUI->SetCheck(bAll ? 1 : 0);
}

void CWeView::OnUpdateRotateStep(CCmdUI* pCmdUI) { pCmdUI->Enable(SelectionCanRotate()); }

void CWeView::OnSetAngle(UINT nID) {
  CWxDoc* pDoc = GetDocument();
  if (pDoc == NULL) return;
  const int nAngle = AngleOfCommand(nID);
  int nStep = UNDO_STEP_ROTATE;
  for (POSITION pos = m_selection.GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = m_selection.GetNextObj(pos);
    // Objects already at this angle are left out, so choosing the current angle again records no
    // undo and does not mark the document as modified.
    if (!CanRotate(pObj) || pObj->m_nAngle == nAngle) continue;
    pDoc->RecordUndoInStep(pObj, UNDO_CHANGED, &nStep);
    // Invalidated before and after the rotation, because the old and the new outline can cover
    // different areas. The undo record precedes both, while the object still has its old state.
    pObj->Invalidate(this);
    pObj->Rotate(nAngle);
    pObj->Invalidate(this);
    pDoc->SetModifiedFlag();
  }
}

void CWeView::OnRotateStep(UINT nID) {
  CWxDoc* pDoc = GetDocument();
  if (pDoc == NULL) return;
  // A left turn is written as 270 rather than -90, which keeps the remainder below from going
  // negative: from 0 it gives 270, from 90 it gives 360 % 360 = 0.
  const int nTurn = nID == ID_ROTATE_LEFT ? 270 : 90;
  int nStep = UNDO_STEP_ROTATE;
  for (POSITION pos = m_selection.GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = m_selection.GetNextObj(pos);
    if (!CanRotate(pObj)) continue;
    pDoc->RecordUndoInStep(pObj, UNDO_CHANGED, &nStep);
    pObj->Invalidate(this);
    pObj->Rotate((pObj->m_nAngle + nTurn) % 360);
    pObj->Invalidate(this);
    pDoc->SetModifiedFlag();
  }
}

// --- Align and distribute -------------------------------------------------------------------

void CWeView::OnToggleAlignMode() {
  CAppSettings* pSettings = GetAppSettings();
  pSettings->AlignMode = pSettings->AlignMode ? 0 : 1;
}

void CWeView::OnUpdateToggleAlignMode(CCmdUI* pCmdUI) { pCmdUI->SetCheck(GetAppSettings()->AlignMode ? 1 : 0); }

// Yields the rectangle that align and distribute work against: the layout area when AlignMode is
// set, otherwise the bounds of the selection. FALSE means no document or a rectangle without width
// or height, and the callers then do nothing.
BOOL CWeView::GetAlignReference(RECT* pRect) {
  CWxDoc* pDoc = GetDocument();
  ::SetRectEmpty(pRect);
  if (pDoc == NULL) return FALSE;
  if (GetAppSettings()->AlignMode) {
    CLayoutSheet* pSheet = pDoc->GetCurrentSheet();
    pDoc->GetLayoutRect(NULL, pRect, pSheet != NULL && pSheet->IsTapeModelNotAG());
  } else {
    GetSelectionBounds(pRect);
  }
  return !::IsRectEmpty(pRect);
}

void CWeView::OnUpdateAlign(CCmdUI* pCmdUI) {
  // A single object can be aligned to the layout area, but against the selection bounds it would
  // be compared with itself.
  int nNeeded = GetAppSettings()->AlignMode ? 1 : 2;
  pCmdUI->Enable(m_selection.GetCount() >= nNeeded && !IsCellMode());
}

// Moves each object by the distance between its edge or centre and that of the reference. The
// reference is fetched once before the loop, so moving objects does not shift the target.
void CWeView::OnAlign(UINT nID) {
  CWxDoc* pDoc = GetDocument();
  RECT ref;
  if (pDoc == NULL || !GetAlignReference(&ref)) return;
  int nStep = UNDO_STEP_ALIGN;
  for (POSITION pos = m_selection.GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = m_selection.GetNextObj(pos);
    const RECT& r = pObj->m_rect;
    int dx = 0, dy = 0;
    switch (nID) {
      case ID_ALIGN_LEFT:
        dx = ref.left - std::min(r.left, r.right);
        break;
      case ID_ALIGN_CENTER:
        // Swapped edges do not matter for a sum. With a reference from 0 to 200 and an object from
        // 30 to 70, dx is 100 - 50 = 50 and the object ends at 80 to 120.
        dx = (ref.left + ref.right) / 2 - (r.left + r.right) / 2;
        break;
      case ID_ALIGN_RIGHT:
        dx = ref.right - std::max(r.left, r.right);
        break;
      case ID_ALIGN_TOP:
        dy = ref.top - std::min(r.top, r.bottom);
        break;
      case ID_ALIGN_MIDDLE:
        dy = (ref.top + ref.bottom) / 2 - (r.top + r.bottom) / 2;
        break;
      default:
        dy = ref.bottom - std::max(r.top, r.bottom);
        break;
    }
    // An object already in place gets no undo record and no repaint.
    if (dx == 0 && dy == 0) continue;
    pDoc->RecordUndoInStep(pObj, UNDO_RECT, &nStep);
    pObj->Invalidate(this);
    pObj->Offset(dx, dy);
    pObj->Invalidate(this);
    pDoc->SetModifiedFlag();
  }
}

void CWeView::OnUpdateDistribute(CCmdUI* pCmdUI) {
  // With the selection bounds as reference, two objects already touch both ends and nothing would
  // move, so a third is needed.
  int nNeeded = GetAppSettings()->AlignMode ? 2 : 3;
  pCmdUI->Enable(m_selection.GetCount() >= nNeeded);
}

// Spreads the objects along one axis with equal gaps, the first at the start of the reference.
// They are sorted by position, so their sequence on the page stays the same whatever order they
// were selected in.
void CWeView::OnDistribute(UINT nID) {
  CWxDoc* pDoc = GetDocument();
  RECT ref;
  if (pDoc == NULL || !GetAlignReference(&ref)) return;
  const BOOL bHorz = nID == ID_DISTRIBUTE_HORZ;
  std::vector<CWxObj*> objects;
  for (POSITION pos = m_selection.GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = m_selection.GetNextObj(pos);
    // Query 23 answers with a placeholder kind, 0 for ordinary objects; placeholders are not
    // moved.
    if (pObj->QueryInfo(23, 0, NULL) == 0) objects.push_back(pObj);
  }
  // Also keeps the divisor below, the count less one, from being zero.
  if (objects.size() < 2) return;
  // Equal leading edges are decided by the other axis; objects equal in both keep their selection
  // order.
  std::stable_sort(objects.begin(), objects.end(), [bHorz](CWxObj* a, CWxObj* b) {
    RECT ra = NormalizedRect(a->m_rect), rb = NormalizedRect(b->m_rect);
    if (bHorz) return ra.left != rb.left ? ra.left < rb.left : ra.top < rb.top;
    return ra.top != rb.top ? ra.top < rb.top : ra.left < rb.left;
  });
  int nSum = 0;
  for (CWxObj* pObj : objects) {
    RECT r = NormalizedRect(pObj->m_rect);
    nSum += bHorz ? r.right - r.left : r.bottom - r.top;
  }
  const int nExtent = bHorz ? ref.right - ref.left : ref.bottom - ref.top;
  // For widths 50, 60 and 70 in 0 to 300 the gap is (300 - 180) / 2 = 60, and the objects start at
  // 0, 110 and 230. If the sizes exceed the extent, the gap is negative and the objects overlap
  // evenly. The cast matters for that case: an unsigned divisor would turn the negative value into
  // a huge one.
  const int nGap = (nExtent - nSum) / (int)(objects.size() - 1);
  int nNext = bHorz ? ref.left : ref.top;
  int nStep = UNDO_STEP_ALIGN;
  for (CWxObj* pObj : objects) {
    RECT r = NormalizedRect(pObj->m_rect);
    int nLead = bHorz ? r.left : r.top;
    int nSize = bHorz ? r.right - r.left : r.bottom - r.top;
    int d = nNext - nLead;
    // Advanced before the skip below, so an object that need not move still takes up its room.
    nNext += nSize + nGap;
    if (d == 0) continue;
    pDoc->RecordUndoInStep(pObj, UNDO_RECT, &nStep);
    pObj->Invalidate(this);
    pObj->Offset(bHorz ? d : 0, bHorz ? 0 : d);
    pObj->Invalidate(this);
    pDoc->SetModifiedFlag();
  }
}

// --- Size steps, fill and fit ------------------------------------------------------------------

void CWeView::OnSizeStep(UINT nID) {
  CWxDoc* pDoc = GetDocument();
  if (pDoc == NULL || m_selection.IsEmpty()) return;
  // Fill and fit treat the selection as one block, while the steps below resize each object by
  // itself.
  if (nID == ID_SIZE_FILL || nID == ID_SIZE_FIT) {
    FillPrintableArea(nID == ID_SIZE_FIT);
    return;
  }
  const BOOL bEnlarge = nID == ID_SIZE_ENLARGE;
  int nStep = UNDO_STEP_RESIZE;
  for (POSITION pos = m_selection.GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = m_selection.GetNextObj(pos);
    RECT r = NormalizedRect(pObj->m_rect);
    RECT grown = r;
    if (bEnlarge) {
      grown.right += kSizeStep;
      grown.bottom += kSizeStep;
    } else {
      // Stops at the left edge, so an object narrower than the step shrinks to zero width instead
      // of turning over.
      grown.right = std::max(r.left, r.right - kSizeStep);
      grown.bottom = std::max(r.top, r.bottom - kSizeStep);
    }
    RECT rcNew;
    // grown is just the box to aim at; the proportions come from the old rectangle r, so the real
    // step can differ from 24 on one side.
    FitRectAspect(&grown, &r, &rcNew, !bEnlarge);
    int w = rcNew.right - rcNew.left, h = rcNew.bottom - rcNew.top;
    // An object that would pass the limit is skipped, not cut down to it, and the rest of the
    // selection is still resized.
    if (bEnlarge && (w > kMaxObjectExtent || h > kMaxObjectExtent)) continue;
    // A new size of 36 by 24 sums to 60 and is refused; 40 by 24 is still allowed.
    if (!bEnlarge && w + h <= kMinObjectExtentSum) continue;
    pDoc->RecordUndoInStep(pObj, UNDO_CHANGED, &nStep);
    pObj->Invalidate(this);
    pObj->ResizeTo(rcNew, 5, 0);
    pObj->Invalidate(this);
    pDoc->SetModifiedFlag();
  }
}

// Maps the selection bounds onto the layout area, either stretched to it or, with bKeepAspect, as
// large as the proportions permit. OnSizeStep calls this after checking that there is a document.
void CWeView::FillPrintableArea(BOOL bKeepAspect) {
  CWxDoc* pDoc = GetDocument();
  RECT rcSel;
  if (!GetSelectionBounds(&rcSel)) return;
  RECT area;
  if (pDoc->GetLayoutRect(NULL, &area, !bKeepAspect) == 0) {
    // A sheet of automatic length with nothing in the area: a square.
    int n = std::max(area.right - area.left, area.bottom - area.top);
    // An area 400 wide and 0 high thus becomes 400 by 400.
    area.right = area.left + n;
    area.bottom = area.top + n;
  }
  RECT target = area;
  if (bKeepAspect) {
    FitRectAspect(&area, &rcSel, &target, FALSE);
    int dx = rcSel.left - area.left, dy = rcSel.top - area.top;
    // The room left beside the fitted target is used to keep the selection near its old place.
    // With an area from 0 to 400, a target 300 wide and a selection starting at 150, the shift is
    // min(150, 100) = 100. A selection starting left of or above the area is not shifted on that
    // axis.
    int freeX = area.right - target.right, freeY = area.bottom - target.bottom;
    if (dx >= 0 && freeX >= 0) ::OffsetRect(&target, std::min(dx, freeX), 0);
    if (dy >= 0 && freeY >= 0) ::OffsetRect(&target, 0, std::min(dy, freeY));
  }
  // The selection fills the target already, so neither an undo step nor the modified flag is set.
  if (::EqualRect(&target, &rcSel)) return;
  int nStep = UNDO_STEP_RESIZE;
  for (POSITION pos = m_selection.GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = m_selection.GetNextObj(pos);
    RECT r = pObj->m_rect;
    // Each object is mapped with the same pair of rectangles, the old bounds and the target, so
    // the objects keep their arrangement relative to each other.
    MapRectBetween(&target, &rcSel, &r);
    pDoc->RecordUndoInStep(pObj, UNDO_CHANGED, &nStep);
    pObj->Invalidate(this);
    pObj->SetRect(r);
    pObj->Invalidate(this);
  }
  pDoc->SetModifiedFlag();
}
