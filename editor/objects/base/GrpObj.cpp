/*
 * Holds layout objects as one unit and passes drawing, moving, turning, scaling, field binding and
 * merging down to them. The rectangle is derived from the children, so operations that can change
 * a child's size or place unevenly end in RecalcBounds, which works from the inner groups
 * outwards. The group owns its children and gets rid of them through their Delete, so code that
 * hands a child elsewhere must take it out of m_children. CopyFrom, LoadFigureGroup and loading
 * fill the list; SwapContents and ReleaseChildren also keep the page's undo history in step with
 * the children.
 */
#include "editor/objects/base/GrpObj.h"

#include "editor/database/DBMerge.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/UndoList.h"
#include "platform/framework/include/afxole.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/WxObjProperty.h"
#include "editor/objects/shapes/FigureDlg.h"
#include "editor/ui/ProfileUtil.h"
#include "platform/wxres42/resource.h"

#include <utility>

IMPLEMENT_SERIAL(CGrpObj, CWxObj, 0)

namespace {

// Groups nest through their stored children; a file could nest them deeply
// enough to exhaust the stack while loading, drawing or recalculating.
const int kMaxGroupDepth = 64;
// Groups being loaded at this moment, one inside the other; it measures nesting, not the number of
// groups in a file.
int g_nLoadDepth = 0;

// The destructor counts back also when a load ends in an exception, so a damaged file does not use
// up depth for the next load.
struct LoadDepthGuard {
  LoadDepthGuard() { ++g_nLoadDepth; }
  ~LoadDepthGuard() { --g_nLoadDepth; }
};

// Binding mode that unbinds a child whose field disappeared.
const int kUnbindMode = 262911;

// m_rect may have swapped edges, and UnionRect takes such a rectangle for an empty one: without
// this the object would drop out of the bounds.
RECT NormalizedOf(const CWxObj* pObj) {
  RECT rc = pObj->m_rect;
  if (rc.left > rc.right) std::swap(rc.left, rc.right);
  if (rc.top > rc.bottom) std::swap(rc.top, rc.bottom);
  return rc;
}

// Union that ignores empty rectangles on either side.
void UniteRect(RECT& rcResult, const RECT& rcAdd) {
  // The empty start value {0,0,0,0} joined with {10,10,20,20} gives {10,10,20,20}, not a rectangle
  // stretched to the origin. An object of zero width or height adds nothing either.
  RECT rc;
  ::UnionRect(&rc, &rcResult, &rcAdd);
  rcResult = rc;
}

// NULL without a document or a current page, so callers must test the result before recording
// anything.
CUndoList* CurrentPageHistory(CWxDoc* pDoc) {
  if (pDoc == NULL) return NULL;
  CLayoutPage* pPage = pDoc->GetCurrentPage();
  return pPage != NULL ? &pPage->m_undo : NULL;
}

}  // namespace

// The rectangle must start empty, as AddChild unites each child's rectangle with it.
CGrpObj::CGrpObj() : CWxObj(), m_children(10) { ::SetRectEmpty(&m_rect); }

CGrpObj::CGrpObj(const RECT& rect) : CWxObj(), m_children(10) {
  (void)rect;
  ::SetRectEmpty(&m_rect);
}

CGrpObj::~CGrpObj() { DeleteChildren(); }

// Each child leaves the list before it is deleted, so the list holds no pointer to a deleted
// object.
void CGrpObj::DeleteChildren() {
  while (!m_children.IsEmpty()) {
    CWxObj* pChild = (CWxObj*)m_children.RemoveHead();
    if (pChild != NULL) pChild->Delete();
  }
}

// The group takes over ownership. The rectangle can only grow here; when a child has shrunk or
// moved, RecalcBounds is needed. The child's m_pOwner is left as it is.
void CGrpObj::AddChild(CWxObj* pObj) {
  if (pObj == NULL) return;
  pObj->SetDocument(m_pDocument);
  m_children.AddTail(pObj);
  RECT rc = m_rect;
  UniteRect(rc, NormalizedOf(pObj));
  m_rect = rc;
}

int CGrpObj::RecalcBounds() {
  RECT rc;
  ::SetRectEmpty(&rc);
  POSITION pos = m_children.GetHeadPosition();
  while (pos != NULL) {
    CWxObj* pChild = m_children.GetNextObj(pos);
    // The inner group's m_rect must be fresh before it is united below, or a change deep inside
    // would not reach the outer rectangle.
    if (pChild->IsKindOf(RUNTIME_CLASS(CGrpObj))) ((CGrpObj*)pChild)->RecalcBounds();
    UniteRect(rc, NormalizedOf(pChild));
  }
  // A group without children arrives here with an empty rectangle. SetRect and QueryInfo code 6
  // hand this result on as their own.
  if (::EqualRect(&rc, &m_rect)) return 0;
  m_rect = rc;
  return 1;
}

void CGrpObj::CopyFrom(const CGrpObj& src) {
  // Copying onto itself would delete the children before they could be cloned.
  if (&src == this) return;
  CWxObj::CopyFrom(src);
  DeleteChildren();
  POSITION pos = src.m_children.GetHeadPosition();
  while (pos != NULL) {
    CWxObj* pChild = src.m_children.GetNextObj(pos);
    CWxObj* pCopy = pChild->Clone();
    if (pCopy != NULL) AddChild(pCopy);
  }
}

void CGrpObj::ReleaseChildren() {
  CUndoList* pHistory = CurrentPageHistory(m_pDocument);
  // The actions are recorded from the last child to the first and while the children are still
  // listed; the list is emptied only after the loop.
  POSITION pos = m_children.GetTailPosition();
  while (pos != NULL) {
    CWxObj* pChild = m_children.GetPrevObj(pos);
    pChild->m_pOwner = NULL;
    if (pHistory != NULL) pHistory->AddAction(&m_children, pChild, UNDO_REMOVED_SHARED);
  }
  m_children.RemoveAll();
}

void CGrpObj::SwapContents(CGrpObj* pOther, CUndoAction* pAction, CUndoList* pHistory) {
  if (pOther == NULL || pOther == this) return;

  // AddTail copies only the pointers, so each list is emptied right after it was copied; otherwise
  // both groups would own the same children.
  CObList tmp(10);
  tmp.AddTail(&m_children);
  m_children.RemoveAll();
  m_children.AddTail(&pOther->m_children);
  pOther->m_children.RemoveAll();
  pOther->m_children.AddTail(&tmp);
  tmp.RemoveAll();

  // Earlier actions must follow the children that are now in the list: one
  // that held a child which has just left this group (now in pOther) holds
  // the child that took its place. Left pointing at the child inside the undo
  // copy, an earlier removal would put that child back on the page while the
  // copy still owns it.
  if (pHistory == NULL) pHistory = CurrentPageHistory(m_pDocument);
  if (pHistory != NULL) {
    POSITION posThis = m_children.GetHeadPosition();
    POSITION posOther = pOther->m_children.GetHeadPosition();
    // Children are paired by position until the shorter list ends: with three children here and
    // two in pOther, two pairs are handed to the history and the third child has no counterpart.
    while (posThis != NULL && posOther != NULL) {
      CWxObj* pMine = m_children.GetNextObj(posThis);
      CWxObj* pTheirs = pOther->m_children.GetNextObj(posOther);
      pHistory->ReplaceHeldObject(pTheirs, pMine, pAction);
    }
  }

  // The calls name CWxObj::CopyFrom on purpose: the group's own CopyFrom would delete the children
  // just exchanged and clone new ones. The figure file is not exchanged.
  CWxObj temp;
  temp.CWxObj::CopyFrom(*this);
  CWxObj::CopyFrom(*pOther);
  pOther->CWxObj::CopyFrom(temp);
}

CGrpObj* CGrpObj::LoadFigureGroup(LPCTSTR lpszPath, POINT pt, CWxDoc* pDoc) {
  // The active frame of an MDI main window is its active child frame. Each cast is made only after
  // a class check, so another kind of window or document leaves pDoc NULL.
  if (pDoc == NULL) {
    CWnd* pMain = AfxGetMainWnd();
    CFrameWnd* pFrame = (pMain != NULL && pMain->IsKindOf(RUNTIME_CLASS(CFrameWnd))) ? (CFrameWnd*)pMain : NULL;
    if (pFrame != NULL) {
      CFrameWnd* pActive = pFrame->GetActiveFrame();
      CDocument* pActiveDoc = pActive != NULL ? pActive->GetActiveDocument() : NULL;
      if (pActiveDoc != NULL && pActiveDoc->IsKindOf(RUNTIME_CLASS(CWxDoc))) pDoc = (CWxDoc*)pActiveDoc;
    }
  }
  if (pDoc == NULL || lpszPath == NULL || *lpszPath == 0) return NULL;

  // Holds the objects read until they move into pGroup. The list does not delete them itself, so
  // the failure paths below must empty it, and the handler deletes pGroup with those already
  // moved.
  CWxObjList objects(10);
  CGrpObj* pGroup = NULL;
  try {
    if (!pDoc->ImportObjectsFromFile(lpszPath, &objects)) {
      while (!objects.IsEmpty()) ((CWxObj*)objects.RemoveHead())->Delete();
      return NULL;
    }
    RECT rcBounds;
    ::SetRectEmpty(&rcBounds);
    POSITION pos = objects.GetHeadPosition();
    while (pos != NULL) UniteRect(rcBounds, NormalizedOf(objects.GetNextObj(pos)));

    pGroup = new CGrpObj;
    pGroup->SetDocument(pDoc);
    while (!objects.IsEmpty()) {
      CWxObj* pObj = (CWxObj*)objects.RemoveHead();
      // All objects get the same shift, which is why the common bounds are computed first. With
      // left edges at 100 and 300 and pt.x = 500 the shift is 400, giving 500 and 700: the spacing
      // is kept.
      pObj->Offset(pt.x - rcBounds.left, pt.y - rcBounds.top);
      pGroup->AddChild(pObj);
    }
    // A path here is what makes the group a figure for GetTypeName, EditProperties and QueryInfo
    // code 31.
    pGroup->m_strFigureFile = lpszPath;
  } catch (CException* e) {
    e->Delete();
    while (!objects.IsEmpty()) ((CWxObj*)objects.RemoveHead())->Delete();
    if (pGroup != NULL) pGroup->Delete();
    return NULL;
  }
  return pGroup;
}

// ---------------------------------------------------------------------------
// Overrides

void CGrpObj::Serialize(CArchive& ar) {
  CWxObj::Serialize(ar);
  if (ar.IsStoring()) {
    // Loading reads in this same order: base part, version, path, children. A new field needs a
    // new version number.
    ar << (WORD)1;
    ar << m_strFigureFile;
    m_children.Serialize(ar);
    return;
  }

  // Inner groups come back into this method through m_children.Serialize, each with its own guard:
  // 64 nested levels load, the 65th throws.
  LoadDepthGuard guard;
  if (g_nLoadDepth > kMaxGroupDepth) AfxThrowArchiveException(CArchiveException::badIndex);

  WORD wVersion = 0;
  ar >> wVersion;
  m_strFigureFile.Empty();
  // A version 0 record has no path; its children follow the version directly.
  if (wVersion != 0) ar >> m_strFigureFile;
  // Loading a CObList appends to what it holds, so children from before must go first.
  DeleteChildren();
  m_children.Serialize(ar);

  // Only layout objects may be children; anything else in the list means a
  // damaged or foreign file.
  POSITION pos = m_children.GetHeadPosition();
  while (pos != NULL) {
    CObject* pItem = m_children.GetNext(pos);
    // Null entries are refused as well, since the loops over m_children call each child without
    // testing it.
    if (pItem == NULL || !pItem->IsKindOf(RUNTIME_CLASS(CWxObj))) {
      // The list may hold mixed classes, so it is walked again from the head and each item is
      // disposed of in the way its class needs.
      POSITION posDel = m_children.GetHeadPosition();
      while (posDel != NULL) {
        CObject* pDel = m_children.GetNext(posDel);
        if (pDel == NULL) continue;
        if (pDel->IsKindOf(RUNTIME_CLASS(CWxObj)))
          ((CWxObj*)pDel)->Delete();
        else
          delete pDel;
      }
      // Emptied before the throw, or the destructor would delete the same objects a second time
      // through DeleteChildren.
      m_children.RemoveAll();
      AfxThrowArchiveException(CArchiveException::badClass);
    }
  }
}

void CGrpObj::GetTypeName(CString& strName) {
  UINT nID = m_strFigureFile.IsEmpty() ? IDS_GRPOBJ_TYPENAME : IDS_GRPOBJ_FIGURE_TYPENAME;
  if (!strName.LoadString(nID)) strName.Empty();
}

void CGrpObj::SetDocument(CWxDoc* pDoc) {
  CWxObj::SetDocument(pDoc);
  POSITION pos = m_children.GetHeadPosition();
  while (pos != NULL) m_children.GetNextObj(pos)->SetDocument(pDoc);
}

// CopyFrom leaves the figure file out, so the clone of a figure has an empty path and names itself
// as a plain group.
CWxObj* CGrpObj::Clone() {
  CGrpObj* pCopy = new CGrpObj;
  pCopy->CopyFrom(*this);
  return pCopy;
}

// The frame flag is taken away from the children, so it reaches only the group's own drawing,
// which comes last and lies above them.
void CGrpObj::Draw(CDC* pDC, UINT nFlags) {
  POSITION pos = m_children.GetHeadPosition();
  while (pos != NULL) m_children.GetNextObj(pos)->Draw(pDC, nFlags & ~(UINT)WXDRAW_FRAME);
  CWxObj::Draw(pDC, nFlags);
}

BOOL CGrpObj::TrackHandle(CDC* pDC, int nHandle, int x, int y, int nMode, RECT* pRect) {
  return TrackHandleBase(pDC, nHandle, x, y, nMode, pRect);
}

BOOL CGrpObj::Offset(int dx, int dy) {
  // When the base refuses the move the children must stay too, or they would part from the group's
  // rectangle.
  if (!CWxObj::Offset(dx, dy)) return FALSE;
  POSITION pos = m_children.GetHeadPosition();
  while (pos != NULL) m_children.GetNextObj(pos)->Offset(dx, dy);
  return TRUE;
}

// Mode 1 is left to the base, mode 2 restacks the children, and other modes scale them through
// SetRect.
BOOL CGrpObj::ResizeTo(const RECT& rect, int nMode, int nAnchor) {
  if (nMode == 1) return CWxObj::ResizeTo(rect, nMode, nAnchor);
  if (nMode != 2) return SetRect(rect);

  // Restacking: children go one below the other from the top-left corner of
  // the rectangle; a child wider than the rectangle restacks itself into it.
  RECT rcArea = rect;
  int nWidth = rcArea.right - rcArea.left;
  int nHeight = rcArea.bottom - rcArea.top;
  int y = rcArea.top;
  POSITION pos = m_children.GetHeadPosition();
  // For a rectangle with top 50 and width 100, children of 60 x 20 and 40 x 30 go to 50..70 and
  // 70..100. The rectangle's height does not limit the stack.
  while (pos != NULL) {
    CWxObj* pChild = m_children.GetNextObj(pos);
    RECT rcChild = NormalizedOf(pChild);
    if (nWidth < rcChild.right - rcChild.left) {
      RECT rcBox = {rcArea.left, y, rcArea.left + nWidth, y + nHeight};
      pChild->ResizeTo(rcBox, 2, nAnchor);
    } else {
      pChild->Offset(rcArea.left - rcChild.left, y - rcChild.top);
    }
    // Read back from the child, because one that restacked itself need not fill the box it was
    // given.
    y = NormalizedOf(pChild).bottom;
  }
  RecalcBounds();
  return TRUE;
}

BOOL CGrpObj::SetRect(const RECT& rect) {
  if (::EqualRect(&rect, &m_rect)) return FALSE;
  // The mapping needs the old rectangle next to the new one for every child; m_rect itself changes
  // only in RecalcBounds.
  RECT rcOld = m_rect;
  POSITION pos = m_children.GetHeadPosition();
  while (pos != NULL) {
    CWxObj* pChild = m_children.GetNextObj(pos);
    // Taken as stored, not normalized, so swapped edges go into the mapping as they are.
    RECT rc = pChild->m_rect;
    MapRectBetween(&rect, &rcOld, &rc);
    pChild->SetRect(rc);
  }
  // The group takes what its children really became, which may differ from the rectangle asked
  // for.
  return RecalcBounds();
}

BOOL CGrpObj::EditProperties() {
  if (m_pDocument == NULL) return FALSE;
  CString strCaption;
  GetTypeName(strCaption);
  // The page is declared first so that it outlives the sheet holding it. It
  // starts with an empty figure path: the group does not hand its own over.
  CFigureDlg figurePage;
  CWxObjProperty sheet(strCaption);
  BOOL bFigure = !m_strFigureFile.IsEmpty();
  if (bFigure) sheet.AddPage(&figurePage);
  BOOL bOk = sheet.EditObject(this, 4) == IDOK;
  if (!bOk || !bFigure) return bOk;

  const CString& strChosen = figurePage.m_strFigurePath;
  if (strChosen.IsEmpty() || strChosen.CompareNoCase(m_strFigureFile) == 0) return bOk;
  RECT rc = NormalizedOf(this);
  POINT pt = {rc.left, rc.top};
  CGrpObj* pNew = LoadFigureGroup(strChosen, pt, m_pDocument);
  // If the chosen file gives no group, the old figure stays and the sheet's other changes still
  // count.
  if (pNew == NULL) return bOk;
  pNew->SetDocument(m_pDocument);
  // The new figure brings children, rectangle and attributes; what the user
  // set on this same sheet (name, locks, anchor, data link) stays. The figure
  // file itself is not copied and keeps its old value.
  CString strName = m_strName;
  DWORD dwFlags = m_dwFlags;
  BYTE nAnchor = m_nAnchor;
  DWORD dwLink = m_dwLink;
  WORD nKind = m_nKind;
  // CopyFrom clones the children, so pNew keeps its own and is deleted whole below.
  CopyFrom(*pNew);
  m_strName = strName;
  m_dwFlags = dwFlags;
  m_nAnchor = nAnchor;
  m_dwLink = dwLink;
  m_nKind = nKind;
  pNew->Delete();
  Invalidate(NULL);
  return bOk;
}

BOOL CGrpObj::Rotate(int nAngle) {
  // nAngle is the new absolute angle; the children are turned by the difference.
  int d = nAngle - m_nAngle;
  if (d == 0) return FALSE;
  RECT rcGroup = m_rect;
  POSITION pos = m_children.GetHeadPosition();
  while (pos != NULL) {
    CWxObj* pChild = m_children.GetNextObj(pos);
    RECT rc = NormalizedOf(pChild);
    POINT ptOld = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    POINT ptNew = ptOld;
    // The child's centre is moved first, about the rectangle the group had before the loop, so
    // children already moved do not affect the later ones. The child then turns itself.
    RotatePoints(&rcGroup, &ptNew, 1, d);
    pChild->Offset(ptNew.x - ptOld.x, ptNew.y - ptOld.y);
    // Brought into 0..359: a child at 30 turned by -90 gives -60, and so 300.
    int nChildAngle = (pChild->m_nAngle + d) % 360;
    if (nChildAngle < 0) nChildAngle += 360;
    pChild->Rotate(nChildAngle);
  }
  RecalcBounds();
  m_nAngle = nAngle;
  return TRUE;
}

BOOL CGrpObj::Ungroup(CWxObjList* pList) {
  if (pList == NULL) return FALSE;
  POSITION posInsert = pList->Find(this);
  if (posInsert == NULL) return FALSE;
  // Inserting after the previous child keeps the drawing order: A, G, B with children 1 and 2
  // becomes A, G, 1, 2, B. The emptied group stays in pList for the caller to take out.
  while (!m_children.IsEmpty()) {
    CWxObj* pChild = (CWxObj*)m_children.RemoveHead();
    if (pChild->QueryInfo(16, 1, NULL)) {
      pChild->Delete();
      continue;
    }
    posInsert = pList->InsertAfter(posInsert, pChild);
    pChild->m_pOwner = NULL;
  }
  return TRUE;
}

int CGrpObj::QueryInfo(int nCode, LPARAM lParam, void* pOut) {
  switch (nCode) {
    case 6:
      return RecalcBounds();
    // The first child with a nonzero answer speaks for the group. SetField and MergeField ask this
    // code before going into a child, so an inner group is entered when something inside it
    // answers.
    case 15: {
      POSITION pos = m_children.GetHeadPosition();
      while (pos != NULL) {
        int n = m_children.GetNextObj(pos)->QueryInfo(15, lParam, pOut);
        if (n != 0) return n;
      }
      return 0;
    }
    case 31:
      if (!m_strFigureFile.IsEmpty()) return 1025;
      break;
  }
  return CWxObj::QueryInfo(nCode, lParam, pOut);
}

BOOL CGrpObj::SetContentFromData(COleDataObject* pData, CLIPFORMAT cf, int nOption) {
  (void)pData;
  (void)cf;
  (void)nOption;
  return FALSE;
}

// The item is offered to every child that answers code 15, not only to the first that takes it.
BOOL CGrpObj::SetField(CDBFieldItem* pItem, int nMode) {
  BOOL bAccepted = FALSE;
  POSITION pos = m_children.GetHeadPosition();
  while (pos != NULL) {
    CWxObj* pChild = m_children.GetNextObj(pos);
    if (pChild->QueryInfo(15, 0, NULL) && pChild->SetField(pItem, nMode)) bAccepted = TRUE;
  }
  if (bAccepted) RecalcBounds();
  return bAccepted;
}

void CGrpObj::MergeField(CDBMerge* pMerge, BOOL bPlaceholder) {
  POSITION pos = m_children.GetHeadPosition();
  // With a null pMerge each child that has a field is unbound, while inner groups are still
  // entered and do the same to their own children.
  while (pos != NULL) {
    CWxObj* pChild = m_children.GetNextObj(pos);
    if (!pChild->QueryInfo(15, 0, NULL)) continue;
    // A child without a field item of its own (an inner group) merges its
    // own children; only a field item the engine no longer knows unbinds.
    if (pChild->m_pField != NULL && (pMerge == NULL || pMerge->FindFieldIndex(pChild->m_pField) < 0))
      pChild->SetField(NULL, kUnbindMode);
    else
      pChild->MergeField(pMerge, bPlaceholder);
  }
  // Done in any case, as a merged or cleared value can change a child's size.
  RecalcBounds();
}

UINT CGrpObj::ImportLegacyRecord(CFile* pFile, int nVersion, const BYTE* pPageRecord) {
  BYTE header[24];
  return ImportLegacyHeader(pFile, nVersion, pPageRecord, header);
}

void CGrpObj::ClearMergeValue() {
  CWxObj::ClearMergeValue();
  POSITION pos = m_children.GetHeadPosition();
  while (pos != NULL) m_children.GetNextObj(pos)->ClearMergeValue();
}
