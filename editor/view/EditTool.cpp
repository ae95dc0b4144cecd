/*
 * Turns mouse and keyboard input on the label view into tool actions and supplies the geometry
 * that the tools share. Each tool enters itself in a list when constructed, and callers reach it
 * through its id. A gesture starts in BeginDrag, which fills the static interaction record and
 * takes the mouse capture; moves and the button-up read that record, and the base OnLButtonUp ends
 * the gesture. Points pass from client to layout units and then through the grid before a tool
 * uses them. Tools that override the button handlers must still reach the base button-up, or the
 * capture, the autoscroll timer and the hidden handles stay as they are.
 */
#include "editor/view/EditTool.h"

#include "editor/document/DocServices.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/UndoList.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/shapes/Cutline.h"
#include "editor/objects/base/WxObj.h"
#include "editor/ui/AppSettings.h"
#include "editor/view/LayoutSplitWnd.h"
#include "editor/view/WxView.h"
#include "platform/wxres42/resource.h"

// One record serves all tools and views, so it describes a single gesture at a time. Values stay
// after the button-up: the polygon tool, for one, measures its next point from the ptDown left by
// the click before.
TOOL_INTERACTION CEditTool::s_rec = {};

namespace {

// GetKeyState answers for the moment the message being handled was queued, so the modifier matches
// the key press even when handling lags behind.
BOOL ToolKeyDown(int nVirtKey) { return (::GetKeyState(nVirtKey) & 0x8000) != 0; }

BOOL IsPosLocked(const CWxObj* pObj) { return (pObj->m_dwFlags & WXOBJ_POSLOCKED) != 0; }

// The tools of the program, one per id, registered in this order (the
// order of FindTool's search). The text and table tools join with their
// own code.
CSelectionTool g_selectTool(TOOL_SELECT);
CLineTool g_lineTool(TOOL_LINE);
// The second argument selects the shape: zero and above becomes the rectangle object's m_nShape,
// and a negative value creates a frame object instead.
CShapeTool g_rectTool(TOOL_RECT, 0);
CShapeTool g_roundRectTool(TOOL_ROUNDRECT, 1);
CShapeTool g_ellipseTool(TOOL_ELLIPSE, 2);
// 0 draws a polygon that keeps the capture between clicks, 1 an open polyline that ends when the
// button is released.
CPolylineTool g_polygonTool(TOOL_POLYGON, 0);
CPolylineTool g_freehandTool(TOOL_FREEHAND, 1);
CShapeTool g_frameTool(TOOL_FRAME, -1);

}  // namespace

CPtrList& CEditTool::GetToolList() {
  // Built on first use, so tools constructed by static initialisers of
  // other files find it whatever the initialisation order.
  static CPtrList s_tools;
  return s_tools;
}

CEditTool::CEditTool(int nToolId) : m_nToolId(nToolId) { GetToolList().AddTail(this); }

// The list is built inside the first tool's constructor, so at program exit it is destroyed after
// the static tools and can still be searched here.
CEditTool::~CEditTool() {
  POSITION pos = GetToolList().Find(this);
  if (pos != NULL) GetToolList().RemoveAt(pos);
}

// Answers the first tool registered with the id, so a later duplicate would never be found. NULL
// means that no tool has it, which callers must check.
CEditTool* CEditTool::FindTool(int nToolId) {
  CPtrList& list = GetToolList();
  for (POSITION pos = list.GetHeadPosition(); pos != NULL;) {
    CEditTool* pTool = (CEditTool*)list.GetNext(pos);
    if (pTool->m_nToolId == nToolId) return pTool;
  }
  return NULL;
}

void CEditTool::CancelCurrentTool(CWxView* pView) {
  CEditTool* pTool = FindTool(s_rec.nCurrentTool);
  if (pTool != NULL) pTool->OnCancel(pView);
}

// --- Base behaviour -------------------------------------------------------------

void CEditTool::OnLButtonDown(CWxView* pView, UINT nFlags, const CPoint& point) {
  POINT ptSnapped;
  ToLayoutPoint(pView, point, &ptSnapped, NULL);
  BeginDrag(pView, nFlags, point, ptSnapped);
}

void CEditTool::OnLButtonDblClk(CWxView*, UINT, const CPoint&) {}

// Only a capture held by this view is released, because BeginDrag may have returned without taking
// one. Derived tools call this as the last part of their own button-up, after they have tested the
// capture.
void CEditTool::OnLButtonUp(CWxView* pView, UINT, const CPoint&) {
  if (::GetCapture() == pView->m_hWnd) ::ReleaseCapture();
  pView->KillTimer(VIEW_TIMER_AUTOSCROLL);
  pView->m_bHideHandles = 0;
}

void CEditTool::OnMouseMove(CWxView*, UINT, const CPoint&) { ::SetCursor(::LoadCursor(NULL, IDC_ARROW)); }

void CEditTool::OnRButtonDown(CWxView* pView, UINT, const CPoint&) {
  if (::GetCapture() == pView->m_hWnd) OnCancel(pView);
}

// The button-up is a virtual call, so the active tool does its own clean-up. A shape tool, for
// example, sees no travel from the down point, takes the gesture for a click and removes the
// object it had begun.
void CEditTool::OnCancel(CWxView* pView) {
  if (pView == NULL) return;
  // A drag in progress ends as a Shift-click at the down point.
  if (pView->m_hWnd != NULL && ::GetCapture() == pView->m_hWnd)
    OnLButtonUp(pView, MK_SHIFT, CPoint(s_rec.ptDownClient));
  // The update goes out only when the handle mode really changes, so repeated cancelling does not
  // refresh the list each time.
  if (pView->m_nHandleMode != 1) {
    pView->m_nHandleMode = 1;
    pView->OnUpdate(NULL, VIEWHINT_LIST, NULL);
  }
}

void CEditTool::OnPropertiesCommand(CWxView* pView, UINT) {
  CWxObj* pEdit = pView->GetEditObject();
  CWxDoc* pDoc = pView->GetDocument();
  if (pEdit == NULL || pDoc == NULL || pDoc->GetCurrentPage() == NULL) return;
  CUndoList& undo = pDoc->GetCurrentPage()->m_undo;
  // The step is recorded before the dialog opens because the dialog changes the object itself.
  // Comparing the counts makes sure that a cancel drops a step only if one was added, not an
  // earlier one.
  int nBefore = undo.GetUndoCount();
  pDoc->RecordUndo(pEdit, UNDO_CHANGED_STYLE, 1205);
  if (!pEdit->EditProperties()) {
    // A cancelled dialog leaves no empty step behind.
    if (undo.GetUndoCount() > nBefore) undo.DiscardStepsTo(1205);
    return;
  }
  CWxObj* pOwner = CWxObj::GetOutermostOwner(pEdit);
  if (pOwner != NULL && pOwner != pEdit) pOwner->QueryInfo(6, 0, NULL);
  pDoc->SetModifiedFlag();
  pEdit->Invalidate(pView);
  // Edited by hand, the object no longer shows a merged value.
  pEdit->m_bMerged = 0;
}

void CEditTool::DrawDragFeedback(CWxView*, int, int) {}

// The command is posted with 1 in the high word, the form in which Windows marks a command as
// coming from an accelerator.
void CEditTool::OnChar(CWxView* pView, UINT nChar, UINT, UINT) {
  UINT nCmd = LookupAccelerator(nChar);
  CWnd* pMain = AfxGetMainWnd();
  if (nCmd != 0 && pMain != NULL && pMain->m_hWnd != NULL) pMain->PostMessage(WM_COMMAND, MAKEWPARAM(nCmd, 1), 0);
  (void)pView;
}

// Arrow keys go to the selection first. With nothing selected they fall through to the default
// case and do nothing; the paging keys scroll whether or not objects are selected.
void CEditTool::OnKeyDown(CWxView* pView, UINT nKey, UINT, UINT nFlags) {
  if (MoveSelectionByKey(pView, nKey, nFlags)) return;
  BOOL bShift = ToolKeyDown(VK_SHIFT);
  UINT nCode = 0xFFFF;
  switch (nKey) {
    case VK_PRIOR:
      nCode = SB_PAGEUP;
      break;
    case VK_NEXT:
      nCode = SB_PAGEDOWN;
      break;
    case VK_HOME:
      nCode = SB_TOP;
      break;
    case VK_END:
      nCode = SB_BOTTOM;
      break;
    case VK_DELETE:
      // Posted rather than sent, so the command runs after this key handler has returned and not
      // while the tool is still in it.
      pView->PostMessage(WM_COMMAND, 57632, 0);
      return;
    case VK_F5:
      if (ToolKeyDown(VK_CONTROL)) FitSelectionToContent(pView);
      return;
    case VK_F9:
      pView->SendMessage(WM_COMMAND, 32911, 0);
      return;
    case VK_F2: {
      // One selected text object that no field fills: edit it.
      if (pView->m_selection.GetCount() != 1) return;
      CWxObj* pText = pView->m_selection.GetHeadObj();
      if (!IsTextObject(pText) || pText->m_pField != NULL) return;
      // SendMessage returns only when the command has been handled, so the switch to text editing
      // is finished before BeginEditObject starts on the object.
      pView->SendMessage(WM_COMMAND, ID_TOOL_TEXT_EDIT, 0);
      CEditTool* pTextTool = FindTool(TOOL_TEXT);
      if (pTextTool != NULL) pTextTool->BeginEditObject(pView, pText);
      return;
    }
    default:
      return;
  }
  CSplitterWnd* pSplitter = DYNAMIC_DOWNCAST(CSplitterWnd, pView->GetParent());
  if (pSplitter == NULL) return;
  // Horizontal by default; Shift scrolls vertically (the code's high byte).
  UINT nScroll = bShift ? (0xFF | (nCode << 8)) : (nCode | 0xFF00);
  // Each byte of the code drives one axis, and 0xFF matches no scroll action, so the other axis
  // stays put. Page Down has code 3: it gives 0xFF03 for a horizontal page and 0x03FF with Shift
  // for a vertical one.
  pSplitter->DoScroll(pView, nScroll, TRUE);
}

void CEditTool::OnKeyUp(CWxView*, UINT, UINT, UINT) {}

void CEditTool::BeginTextEntry(CWxView*, BOOL) {}

void CEditTool::OnImeComposition(CWxView*, WPARAM, LPARAM) {}

void CEditTool::BeginEditObject(CWxView*, CWxObj*) {}

// The object is asked through QueryInfo instead of by class. NULL answers FALSE, so a hit test
// result can be passed in unchecked.
BOOL CEditTool::IsTextObject(CWxObj* pObj) { return pObj != NULL && pObj->QueryInfo(22, 0, NULL) == 229; }

// An id without a case below falls back to the arrow. Cursors loaded this way are shared by the
// system, so callers must not destroy them.
HCURSOR CEditTool::LoadToolCursor(int nId) {
  HCURSOR hCursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(nId));
  if (hCursor == NULL) {
    // Stand-ins from the system while the resource library lacks the image.
    LPCTSTR lpszSystem = IDC_ARROW;
    switch (nId) {
      case IDC_TOOL_DRAW:
        lpszSystem = IDC_CROSS;
        break;
      case IDC_TOOL_MOVE:
      case IDC_TOOL_COPY:
        lpszSystem = IDC_SIZEALL;
        break;
      case IDC_TOOL_CORNER:
        lpszSystem = IDC_SIZENWSE;
        break;
      case IDC_TOOL_EDGE_H:
        lpszSystem = IDC_SIZEWE;
        break;
      case IDC_TOOL_EDGE_V:
        lpszSystem = IDC_SIZENS;
        break;
    }
    hCursor = ::LoadCursor(NULL, lpszSystem);
  }
  return hCursor;
}

// The checks run from the most specific target to the least, and the first match wins. A locked
// object offers neither handle nor move cursor, so the search goes on to the edges beneath it.
HCURSOR CEditTool::GetCursor(CWxView* pView, UINT nFlags, const CPoint& ptClient, const CPoint& ptLayout) {
  CWxDoc* pDoc = pView->GetDocument();
  // 1. A handle of the single selected (or edited) object.
  CWxObj* pOne = pView->GetEditObject();
  if (pOne == NULL && pView->m_selection.GetCount() == 1) pOne = pView->m_selection.GetHeadObj();
  if (pOne != NULL) {
    int nHandle = pOne->HitTest(ptLayout, pView, pView->m_nHandleMode);
    if (nHandle > 0 && !IsPosLocked(pOne)) return pOne->GetHandleCursor(nHandle);
  }
  // 2. Text under the point.
  CWxObj* pTop = pDoc != NULL ? pDoc->ObjectAtPoint(ptLayout) : NULL;
  CWxObj* pText = HitTextObject(pView, ptLayout);
  // The text counts only if it is the topmost object or lies inside it, as a table cell's text
  // does; text covered by another object is passed over.
  if (pText != NULL && (pText == pTop || CWxObj::GetOutermostOwner(pText) == pTop) &&
      pText->HitTest(ptLayout, pView, 2) == 10)
    return pText->GetHandleCursor(10);
  // 3. An object under the point.
  if (pTop != NULL && !IsPosLocked(pTop)) {
    LONG_PTR nKind = 0;
    if (pTop->QueryInfo(23, 0, &nKind) != 0 && nKind == 2) return LoadToolCursor(IDC_TOOL_PLACEHOLDER);
    return LoadToolCursor((nFlags & MK_CONTROL) ? IDC_TOOL_COPY : IDC_TOOL_MOVE);
  }
  // 4. The label's edges and the cut lines.
  int nEdge = HitLayoutEdge(pView, ptClient);
  if (nEdge == 0) nEdge = HitCutLine(pView, ptClient, ptLayout);
  // The edge codes are themselves cursor resource ids. HitCutLine's answer 1, the band beside the
  // label, is not one, so it shows the arrow like 0 and leaves nEdgeCode unchanged.
  if (nEdge < 2) return ::LoadCursor(NULL, IDC_ARROW);
  s_rec.nEdgeCode = nEdge;
  return LoadToolCursor(nEdge);
}

// --- Points, snapping and constraints -----------------------------------------------

void CEditTool::ToLayoutPoint(CWxView* pView, POINT ptClient, POINT* pSnapped, POINT* pRaw) {
  POINT pt = ptClient;
  pView->ClientToLayout(&pt);
  if (pRaw != NULL) *pRaw = pt;
  if (pSnapped != NULL) {
    *pSnapped = pt;
    SnapToGrid(pView, pSnapped);
  }
}

// The far edge hi attracts first, since it need not lie on a grid line counted from lo. With lo 0,
// hi 105 and g 10, 102 is less than 5 away and gives 105, while 97 gives 100. Integer division
// cuts toward zero, so values below lo are biased downward: -7 becomes -12 / 10 = -1 and gives
// -10.
int CEditTool::SnapCoordinate(int v, int lo, int hi, int g) {
  if (g <= 0) return v;
  int h = g >> 1;
  int d = v - hi;
  if (d < 0) d = -d;
  if (d < h) return hi;
  int s = v >= lo ? h : (-g) >> 1;
  return lo + g * ((v - lo + s) / g);
}

// The point stays untouched when the grid is off, while Alt is held, or on a sheet for which
// IsStampWithMediaFlag is true. Grid lines count from the left and top of the print rectangle, not
// from the layout origin.
void CEditTool::SnapToGrid(CWxView* pView, POINT* pPoint) {
  const CAppSettings* pSettings = GetAppSettings();
  if (pSettings == NULL || !pSettings->Grid || ToolKeyDown(VK_MENU)) return;
  CWxDoc* pDoc = pView != NULL ? pView->GetDocument() : NULL;
  if (pDoc == NULL) return;
  CLayoutSheet* pSheet = pDoc->GetCurrentSheet();
  if (pSheet != NULL && pSheet->IsStampWithMediaFlag()) return;
  int g = pSettings->GridWidth;
  if (g <= 0) return;
  RECT rcPrint;
  pDoc->GetLayoutRect(NULL, &rcPrint, FALSE);
  pPoint->x = SnapCoordinate(pPoint->x, rcPrint.left, rcPrint.right, g);
  pPoint->y = SnapCoordinate(pPoint->y, rcPrint.top, rcPrint.bottom, g);
}

// Keeps the move horizontal, vertical or diagonal. (20, 80) becomes (0, 80); (50, 80) is less than
// twice as long on one side and longer than 60, so it becomes the diagonal (50, 50). Short moves
// do not go diagonal, and near ties go horizontal: (50, 55) becomes (50, 0).
void CEditTool::ConstrainToAxis(BOOL bShift, POINT* pDelta) {
  if (!bShift) return;
  int a = pDelta->x < 0 ? -pDelta->x : pDelta->x;
  int b = pDelta->y < 0 ? -pDelta->y : pDelta->y;
  if (a + 10 < b) {
    if (a != 0 && b < 2 * a && b > 60)
      pDelta->y = pDelta->y < 0 ? -a : a;
    else
      pDelta->x = 0;
  } else {
    if (b != 0 && a < 2 * b && a > 60)
      pDelta->x = pDelta->x < 0 ? -b : b;
    else
      pDelta->y = 0;
  }
}

// The shorter side grows to the longer one and keeps its direction: (30, -50) becomes (50, -50). A
// side of zero has no direction and grows in the positive one.
void CEditTool::ConstrainSquare(BOOL bShift, POINT* pDelta) {
  if (!bShift) return;
  int a = pDelta->x < 0 ? -pDelta->x : pDelta->x;
  int b = pDelta->y < 0 ? -pDelta->y : pDelta->y;
  if (a < b)
    pDelta->x = pDelta->x < 0 ? -b : b;
  else
    pDelta->y = pDelta->y < 0 ? -a : a;
}

// Measured in client pixels, so the zoom does not matter. The comparison is strict: with a system
// double-click size of 4, a travel of 1 pixel is still a click and 2 is a drag.
BOOL CEditTool::IsWithinClickDistance(POINT p, POINT q) {
  int dx = p.x - q.x, dy = p.y - q.y;
  if (dx < 0) dx = -dx;
  if (dy < 0) dy = -dy;
  return dx < ::GetSystemMetrics(SM_CXDOUBLECLK) / 2 && dy < ::GetSystemMetrics(SM_CYDOUBLECLK) / 2;
}

void CEditTool::BeginDrag(CWxView* pView, UINT nFlags, POINT ptClient, POINT ptLayout) {
  s_rec.nDownFlags = nFlags;
  s_rec.ptDownClient = ptClient;
  s_rec.ptDown = s_rec.ptLast = ptLayout;
  // With nothing selected the start rectangle is emptied, so bounds from an earlier gesture cannot
  // carry over.
  if (!pView->GetSelectionBounds(&s_rec.rcStart)) ::SetRectEmpty(&s_rec.rcStart);
  ::SetRect(&s_rec.rcDrag, ptLayout.x, ptLayout.y, ptLayout.x, ptLayout.y);
  CWxDoc* pDoc = pView->GetDocument();
  COleClientItem* pItem = pDoc != NULL ? pDoc->GetInPlaceActiveItem(pView) : NULL;
  // A click that closes an active in-place item takes no capture, so drag code that tests for the
  // capture ignores the moves that follow.
  if (pItem != NULL) {
    pItem->Close();
    return;
  }
  // The polygon tool calls this for each point while it still holds the capture; the timer is then
  // already running and is not set again.
  if (::GetCapture() != pView->m_hWnd) {
    pView->SetCapture();
    pView->SetTimer(VIEW_TIMER_AUTOSCROLL, 120, NULL);
  }
}

// --- Hit tests -------------------------------------------------------------------------

int CEditTool::HitLayoutEdge(CWxView* pView, POINT pt) {
  CWxDoc* pDoc = pView->GetDocument();
  if (pDoc == NULL || pDoc->GetCurrentPage() == NULL) return 0;
  RECT R;
  pDoc->GetLayoutRect(&R, NULL, FALSE);
  pView->LayoutToClientRect(&R);
  // The zones are in client pixels, so they keep their size at any zoom. PtInRect leaves out the
  // right and bottom borders: with the label's corner at (200, 100), the first zone covers x 197
  // to 201 and y 92 to 101. The two corner zones together form an L along both edges.
  struct Zone {
    int l, t, r, b, code;
  };
  // Tested in this order: the corner beats both edges.
  const Zone zones[] = {
      {R.right - 3, R.bottom - 8, R.right + 2, R.bottom + 2, IDC_TOOL_CORNER},
      {R.right - 3, R.top, R.right + 2, R.bottom + 2, IDC_TOOL_EDGE_H},
      {R.right - 8, R.bottom - 3, R.right + 2, R.bottom + 2, IDC_TOOL_CORNER},
      {R.left, R.bottom - 3, R.right + 2, R.bottom + 2, IDC_TOOL_EDGE_V},
  };
  for (const Zone& z : zones) {
    RECT rc = {z.l, z.t, z.r, z.b};
    if (::PtInRect(&rc, pt)) return z.code;
  }
  return 0;
}

// Answers 0 for no hit, 1 for the band beside the label, or the cursor id of a cut line's drag
// direction. Callers must keep 1 apart from the ids.
int CEditTool::HitCutLine(CWxView* pView, POINT, POINT ptLayout) {
  CWxDoc* pDoc = pView->GetDocument();
  CLayoutPage* pPage = pDoc != NULL ? pDoc->GetCurrentPage() : NULL;
  CLayoutSheet* pSheet = pDoc != NULL ? pDoc->GetCurrentSheet() : NULL;
  if (pPage == NULL || pSheet == NULL || pPage->m_cutlines.GetCutCount(FALSE) == 0) return 0;
  BOOL bPortrait = pSheet->m_bPortrait != 0;
  // One device pixel in layout units (the tolerance is four of them).
  int px = pView->m_sizeTolerance.cx / 4 > 0 ? pView->m_sizeTolerance.cx / 4 : 1;
  int py = pView->m_sizeTolerance.cy / 4 > 0 ? pView->m_sizeTolerance.cy / 4 : 1;
  RECT rc;
  pDoc->GetLayoutRect(&rc, NULL, FALSE);
  if (bPortrait)
    rc.left -= 3 * px;
  else
    rc.top -= 3 * py;
  // A cut line beats the band, so it is tested first, over the whole label widened by three pixels
  // on the band's side.
  if (::PtInRect(&rc, ptLayout) &&
      pPage->m_cutlines.HitTest(ptLayout, bPortrait,
                                bPortrait ? pView->m_sizeTolerance.cy : pView->m_sizeTolerance.cx) == 1)
    return bPortrait ? IDC_TOOL_EDGE_V : IDC_TOOL_EDGE_H;
  // The band along the extended side.
  if (bPortrait)
    rc.right = rc.left + 4 * px;
  else
    rc.bottom = rc.top + 4 * py;
  // The rectangle's near side has already moved out by three pixels, so the band reaches from
  // three pixels outside the label to one inside. With the left edge at 0 and px at 10, it runs
  // from -30 to 10.
  return ::PtInRect(&rc, ptLayout) ? 1 : 0;
}

// A selected object under the point is preferred to one lying above it, so the text being worked
// on stays reachable.
CWxObj* CEditTool::HitTextObject(CWxView* pView, POINT ptLayout) {
  CWxDoc* pDoc = pView->GetDocument();
  if (pDoc == NULL) return NULL;
  CWxObj* pObj = pDoc->TopObjectAtPoint(ptLayout, &pView->m_selection);
  if (pObj == NULL) pObj = pDoc->ObjectAtPoint(ptLayout);
  if (pObj == NULL) return NULL;
  LONG_PTR nKind = 0;
  int nAnswer = pObj->QueryInfo(23, 0, &nKind);
  if (nAnswer != 0) {
    // The kind that was filled in outweighs the plain answer. An answer of 1 with kind 0 accepts
    // the object, while kind 2 rejects it whatever the answer.
    int n = nKind != 0 ? (int)nKind : nAnswer;
    return n == 1 ? pObj : NULL;
  }
  const CAppSettings* pSettings = GetAppSettings();
  BOOL bInPlace = pSettings != NULL && (pSettings->EditTextInPlace & 1);
  // Without the in-place setting, text reacts only while one of the two text tools is current.
  if (!bInPlace && s_rec.nCurrentTool != TOOL_TEXT && s_rec.nCurrentTool != TOOL_TEXT_VERT) return NULL;
  if (s_rec.nCurrentTool == TOOL_SELECT && s_rec.bSticky) return NULL;
  // A table hands over the text of the cell under the point.
  CWxObjList cells;
  if (GetTableCellObjects(pObj, cells)) {
    CTableCellServices* pCells = GetTableCellServices();
    pObj = pCells != NULL ? pCells->GetTextObjectAt(pObj, ptLayout, pView) : NULL;
  }
  cells.RemoveAll();
  if (!IsTextObject(pObj)) return NULL;
  // A text that a database field fills is not edited in place.
  return pObj->m_pField != NULL ? NULL : pObj;
}

// --- Position notices -------------------------------------------------------------------

void CEditTool::NotifyPosition(CWxView* pView, POINT ptClient) {
  CWnd* pParent = pView->GetParent();
  if (pParent == NULL || pParent->m_hWnd == NULL) return;
  if (::GetCapture() == pView->m_hWnd) {
    // The message carries a pointer and is handled later, which works because the record is
    // static. The receiver sees the values at that later time, not those at the posting.
    pParent->PostMessage(WM_WX_RULER_RECT, (WPARAM)pView, (LPARAM)&s_rec.rcDrag);
  } else {
    // ptLast may be overwritten here only because no drag is running; during a capture it belongs
    // to the gesture.
    ToLayoutPoint(pView, ptClient, &s_rec.ptLast, NULL);
    pParent->PostMessage(WM_WX_RULER_POINT, (WPARAM)pView, (LPARAM)&s_rec.ptLast);
  }
}

// --- Keyboard ------------------------------------------------------------------------------

BOOL CEditTool::MoveSelectionByKey(CWxView* pView, UINT nKey, UINT nFlags) {
  if (pView->m_selection.IsEmpty()) return FALSE;
  int dx = 0, dy = 0;
  const CAppSettings* pSettings = GetAppSettings();
  int nStep = ToolKeyDown(VK_CONTROL) ? 4 : (pSettings != NULL ? pSettings->GridWidth : 4);
  switch (nKey) {
    case VK_LEFT:
      dx = -nStep;
      break;
    case VK_RIGHT:
      dx = nStep;
      break;
    case VK_UP:
      dy = -nStep;
      break;
    case VK_DOWN:
      dy = nStep;
      break;
    default:
      return FALSE;
  }
  CWxDoc* pDoc = pView->GetDocument();
  BOOL bShift = ToolKeyDown(VK_SHIFT);
  // Bit 30 of the key data: the key was down before (auto-repeat); only the
  // first press records an undo step.
  BOOL bRepeat = (nFlags & 0x4000) != 0;
  int nStepId = bShift ? 1213 : 1210;
  BOOL bChanged = FALSE;
  for (POSITION pos = pView->m_selection.GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = pView->m_selection.GetNextObj(pos);
    // Locked objects are skipped before the undo call, so the step id goes to the first object
    // that really changes.
    if (IsPosLocked(pObj)) continue;
    if (pDoc != NULL && !bRepeat) {
      pDoc->RecordUndo(pObj, bShift ? UNDO_CHANGED : UNDO_RECT, nStepId);
      nStepId = 0;  // one step for all objects
    }
    pObj->Invalidate(pView);
    // Shift moves only the right and bottom sides, so the object is resized with its top left
    // corner fixed.
    if (bShift) {
      RECT rc = pObj->m_rect;
      rc.right += dx;
      rc.bottom += dy;
      pObj->SetRect(rc);
    } else {
      pObj->Offset(dx, dy);
    }
    pObj->Invalidate(pView);
    bChanged = TRUE;
  }
  if (bChanged && pDoc != NULL) pDoc->SetModifiedFlag();
  return TRUE;
}

void CEditTool::FitSelectionToContent(CWxView* pView) {
  CWxDoc* pDoc = pView->GetDocument();
  if (pDoc == NULL) return;
  for (POSITION pos = pView->m_selection.GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = pView->m_selection.GetNextObj(pos);
    RECT rc = pObj->m_rect;
    // rc starts as the object's current rectangle. An object that answers 0 or fits already is
    // left alone, without an undo step or a modified document.
    if (pObj->QueryInfo(5, 0, &rc) == 0 || ::EqualRect(&rc, &pObj->m_rect)) continue;
    pDoc->RecordUndo(pObj, UNDO_CHANGED, 1213);
    pObj->Invalidate(pView);
    pObj->SetRect(rc);
    pObj->Invalidate(pView);
    pDoc->SetModifiedFlag();
  }
}

UINT CEditTool::LookupAccelerator(UINT nChar) {
  HACCEL hAccel = ::LoadAccelerators(AfxGetResourceHandle(), MAKEINTRESOURCE(152));
  if (hAccel == NULL) return 0;
  ACCEL entries[128];
  int n = ::CopyAcceleratorTable(hAccel, entries, 128);
  ::DestroyAcceleratorTable(hAccel);
  BOOL bShift = ToolKeyDown(VK_SHIFT), bCtrl = ToolKeyDown(VK_CONTROL);
  for (int i = 0; i < n; i++) {
    const ACCEL& a = entries[i];
    if (a.key != nChar) continue;
    // Modifiers are compared only for virtual-key entries, and Shift and Ctrl must match exactly.
    // Character entries match by their code alone. The first match in table order wins.
    if (a.fVirt & FVIRTKEY) {
      if (((a.fVirt & FSHIFT) != 0) != bShift || ((a.fVirt & FCONTROL) != 0) != bCtrl) continue;
    }
    return a.cmd;
  }
  return 0;
}
