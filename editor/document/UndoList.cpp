/*
 * Keeps the undo history as a list of steps, each holding a list of actions. Toggling an action
 * exchanges what it holds with what the document shows, so the same call serves undo and redo.
 * Undo runs backwards through steps and actions and Redo forwards, which gives the stored list
 * indexes their old meaning again. The shared state is m_pMark, the oldest undone step: steps
 * before it are done, it and those after it can be redone, and NULL means nothing is undone.
 * BeginStep must come before AddAction, and a new change discards the undone steps.
 */
#include "editor/document/UndoList.h"

#include "platform/framework/include/afxole.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/GrpObj.h"
#include "editor/objects/base/WxObj.h"

#include <utility>

IMPLEMENT_DYNAMIC(CUndoAction, CObject)
IMPLEMENT_DYNAMIC(CUndoStep, CObject)

// ---------------------------------------------------------------------------
// CUndoAction

CUndoAction::CUndoAction() : m_nCode(0), m_pList(NULL), m_nIndex(0), m_pHeld(NULL) { ::SetRectEmpty(&m_rect); }

CUndoAction::~CUndoAction() {
  if (m_pHeld != NULL && OwnsHeldObject()) m_pHeld->Delete();
  m_pHeld = NULL;
}

// Ownership follows the current code, which Toggle changes: a removed object or a changed object's
// copy belongs to the action and dies with it, while the shared codes leave the object to someone
// else.
BOOL CUndoAction::OwnsHeldObject() const {
  return m_nCode == UNDO_REMOVED || m_nCode == UNDO_CHANGED || m_nCode == UNDO_CHANGED_STYLE;
}

namespace {

// The document shows the object a toggled action brought back in its views.
void SelectInViews(CWxObj* pObj) {
  if (pObj != NULL && pObj->m_pDocument != NULL) pObj->m_pDocument->SelectInAllViews(pObj, TRUE);
}

int IndexInList(CObList* pList, CObject* pObj) {
  int nIndex = 0;
  POSITION pos = pList->GetHeadPosition();
  while (pos != NULL) {
    if (pList->GetNext(pos) == pObj) return nIndex;
    nIndex++;
  }
  return -1;
}

POSITION PositionOfIndex(CObList* pList, int nIndex) {
  if (nIndex < 0) return NULL;
  return pList->FindIndex(nIndex);
}

}  // namespace

// The object must be in the list at this moment, so an insertion is recorded after it is done and
// a removal before. Changes and rectangles are also recorded beforehand, because the copy or
// rectangle taken here is the state to return to. On failure the action stays empty and Toggle
// ignores it.
BOOL CUndoAction::Setup(CObList* pList, CWxObj* pObj, int nCode) {
  if (pList == NULL || pObj == NULL) return FALSE;
  int nIndex = IndexInList(pList, pObj);
  if (nIndex < 0) return FALSE;

  CWxObj* pHeld = NULL;
  switch (nCode) {
    case UNDO_INSERTED:
    case UNDO_INSERTED_SHARED:
      break;
    case UNDO_REMOVED:
    case UNDO_REMOVED_SHARED:
      pHeld = pObj;
      break;
    case UNDO_CHANGED:
    case UNDO_CHANGED_STYLE:
      pHeld = pObj->Clone();
      if (pHeld == NULL) return FALSE;
      break;
    case UNDO_RECT:
      m_rect = pObj->m_rect;
      break;
    default:
      return FALSE;
  }
  m_nCode = (BYTE)nCode;
  m_pList = pList;
  m_nIndex = nIndex;
  m_pHeld = pHeld;
  return TRUE;
}

void CUndoAction::Toggle(CUndoList* pHistory) {
  if (m_pList == NULL) return;
  // The index is trusted to mean the same place as at recording time, which holds only while
  // actions are toggled in strict order.
  POSITION pos = PositionOfIndex(m_pList, m_nIndex);
  CWxObj* pCurrent = pos != NULL ? (CWxObj*)m_pList->GetAt(pos) : NULL;

  switch (m_nCode) {
    case UNDO_INSERTED:
    case UNDO_INSERTED_SHARED:
      if (pCurrent == NULL) return;
      pCurrent->Invalidate(NULL);
      m_pList->RemoveAt(pos);
      // The object leaves the list but lives on here. With the code turned into a removal, the
      // next toggle puts it back, and the destructor knows whether to delete it.
      m_pHeld = pCurrent;
      m_nCode = m_nCode == UNDO_INSERTED ? UNDO_REMOVED : UNDO_REMOVED_SHARED;
      return;

    case UNDO_REMOVED:
    case UNDO_REMOVED_SHARED: {
      CWxObj* pObj = m_pHeld;
      if (pObj == NULL) return;
      // With A, C in the list and index 1, B goes before C and the list is A, B, C again. An index
      // past the end appends instead, and the index is corrected so that the next toggle finds the
      // object.
      if (pos != NULL) {
        m_pList->InsertBefore(pos, pObj);
      } else {
        m_nIndex = (INT32)m_pList->GetCount();
        m_pList->AddTail(pObj);
      }
      // The list has the object again, so the action must let go of it.
      m_pHeld = NULL;
      m_nCode = m_nCode == UNDO_REMOVED ? UNDO_INSERTED : UNDO_INSERTED_SHARED;
      SelectInViews(pObj);
      return;
    }

    case UNDO_CHANGED:
    case UNDO_CHANGED_STYLE: {
      if (pCurrent == NULL || m_pHeld == NULL) return;
      pCurrent->Invalidate(NULL);
      if (pCurrent->IsKindOf(RUNTIME_CLASS(CGrpObj)) && m_pHeld->IsKindOf(RUNTIME_CLASS(CGrpObj))) {
        // The group stays the object in the list (views, tools and other
        // actions point at it); only its contents change places.
        ((CGrpObj*)pCurrent)->SwapContents((CGrpObj*)m_pHeld, this, pHistory);
        pCurrent->Invalidate(NULL);
        SelectInViews(pCurrent);
        return;
      }
      CWxObj* pCopy = m_pHeld;
      // The copy and the listed object change places, so the next toggle brings the present state
      // back.
      m_pList->SetAt(pos, pCopy);
      m_pHeld = pCurrent;
      if (pHistory != NULL) pHistory->ReplaceHeldObject(pCurrent, pCopy, this);
      if (m_nCode == UNDO_CHANGED_STYLE) {
        CWxObj* pTarget = pCopy;
        CWxObj* pInner = NULL;
        if (pCopy->QueryInfo(20, 0, &pInner) && pInner != NULL) pTarget = pInner;
        if (pCopy->m_pDocument != NULL) pCopy->m_pDocument->EndTextEditInViews(pTarget);
        pCopy->Invalidate(NULL);
      } else {
        SelectInViews(pCopy);
      }
      return;
    }

    case UNDO_RECT: {
      if (pCurrent == NULL) return;
      pCurrent->Invalidate(NULL);
      // The current rectangle is saved before SetRect overwrites it. The object is invalidated
      // both before and after, so that its old and its new area are repainted.
      RECT rcOld = pCurrent->m_rect;
      pCurrent->SetRect(m_rect);
      m_rect = rcOld;
      pCurrent->Invalidate(NULL);
      SelectInViews(pCurrent);
      return;
    }
  }
}

// ---------------------------------------------------------------------------
// CUndoStep

CUndoStep::CUndoStep(int nId) : m_actions(10), m_nId(nId) {}

CUndoStep::~CUndoStep() {
  while (!m_actions.IsEmpty()) delete (CUndoAction*)m_actions.RemoveHead();
}

// The step owns the action and deletes it; the returned pointer is only lent. NULL means that
// nothing was recorded.
CUndoAction* CUndoStep::AddAction(CObList* pList, CWxObj* pObj, int nCode) {
  CUndoAction* pAction = new CUndoAction;
  if (!pAction->Setup(pList, pObj, nCode)) {
    delete pAction;
    return NULL;
  }
  m_actions.AddTail(pAction);
  return pAction;
}

// ---------------------------------------------------------------------------
// CUndoList

CUndoList::CUndoList() : m_steps(10), m_pMark(NULL) {}

CUndoList::~CUndoList() { RemoveAll(); }

void CUndoList::DropRedoTail() {
  if (m_pMark == NULL) return;
  POSITION pos = m_steps.Find(m_pMark);
  while (pos != NULL) {
    // GetNext moves pos on before the node is removed, because a removed position cannot be
    // followed any further.
    POSITION posDel = pos;
    CUndoStep* pStep = (CUndoStep*)m_steps.GetNext(pos);
    m_steps.RemoveAt(posDel);
    delete pStep;
  }
  m_pMark = NULL;
}

POSITION CUndoList::BeginStep(int nId) {
  DropRedoTail();
  // The undone steps are gone by now, so they do not count towards the limit and the mark cannot
  // point at the head deleted here.
  if (m_steps.GetCount() >= UNDO_MAX_STEPS) delete (CUndoStep*)m_steps.RemoveHead();
  return m_steps.AddTail(new CUndoStep(nId));
}

CUndoAction* CUndoList::AddAction(CObList* pList, CWxObj* pObj, int nCode) {
  if (pObj == NULL) return NULL;
  // A change made while steps are undone ends their redo: recorded into an
  // undone step, it would be applied backwards by the next redo.
  DropRedoTail();
  if (m_steps.IsEmpty()) return NULL;
  CUndoStep* pStep = (CUndoStep*)m_steps.GetTail();

  // A change inside a compound object (a table cell's content) is recorded
  // as a change of the whole compound object.
  CWxObj* pOuter = CWxObj::GetOutermostOwner(pObj);
  if (pOuter != NULL) {
    pObj = pOuter;
    if (nCode != UNDO_CHANGED_STYLE) nCode = UNDO_CHANGED;
  }
  CUndoAction* pAction = pStep->AddAction(pList, pObj, nCode);
  // The flag is cleared only after the action has taken its copy, so the copy is made while the
  // flag still has its former value.
  if (pAction != NULL && nCode == UNDO_CHANGED_STYLE) pObj->m_bFromStyle = 0;
  return pAction;
}

// Counts the steps before the mark: of five steps with the mark on the fourth, three can be undone
// and two redone.
int CUndoList::GetUndoCount() const {
  if (m_pMark == NULL) return (int)m_steps.GetCount();
  int n = 0;
  POSITION pos = m_steps.GetHeadPosition();
  while (pos != NULL && m_steps.GetNext(pos) != m_pMark) n++;
  return n;
}

int CUndoList::GetRedoCount() const {
  if (m_pMark == NULL) return 0;
  return (int)m_steps.GetCount() - GetUndoCount();
}

// Gives 0 as soon as any step is undone, as well as for an empty history.
int CUndoList::GetUndoStepId() const {
  if (m_pMark != NULL || m_steps.IsEmpty()) return 0;
  return ((CUndoStep*)m_steps.GetTail())->m_nId;
}

int CUndoList::Undo(int nCount) {
  int nAvailable = GetUndoCount();
  if (nCount > nAvailable) nCount = nAvailable;
  if (nCount <= 0) return 0;

  // Starts at the step before the mark, or at the newest when nothing is undone. With five steps,
  // Undo(2) toggles the fifth and then the fourth, and the mark ends on the fourth.
  POSITION pos = m_pMark != NULL ? m_steps.Find(m_pMark) : NULL;
  if (pos != NULL)
    m_steps.GetPrev(pos);
  else
    pos = m_steps.GetTailPosition();

  int nDone = 0;
  while (nDone < nCount && pos != NULL) {
    CUndoStep* pStep = (CUndoStep*)m_steps.GetPrev(pos);
    POSITION posAction = pStep->m_actions.GetTailPosition();
    while (posAction != NULL) ((CUndoAction*)pStep->m_actions.GetPrev(posAction))->Toggle(this);
    m_pMark = pStep;
    nDone++;
  }
  return nDone;
}

int CUndoList::Redo(int nCount) {
  int nAvailable = GetRedoCount();
  if (nCount > nAvailable) nCount = nAvailable;
  if (nCount <= 0) return 0;

  POSITION pos = m_steps.Find(m_pMark);
  int nDone = 0;
  while (nDone < nCount && pos != NULL) {
    CUndoStep* pStep = (CUndoStep*)m_steps.GetNext(pos);
    POSITION posAction = pStep->m_actions.GetHeadPosition();
    while (posAction != NULL) ((CUndoAction*)pStep->m_actions.GetNext(posAction))->Toggle(this);
    nDone++;
  }
  // pos is now the first step not redone. If the mark was on the fourth of five steps, Redo(1)
  // moves it to the fifth; a second call reaches the end and clears it.
  m_pMark = pos != NULL ? (CUndoStep*)m_steps.GetAt(pos) : NULL;
  return nDone;
}

// Deletes steps without toggling them, so the document stays as it is. With ids 1, 2, 3 and nId 2
// only the first step remains; an nId of 0 merely drops the undone steps. The search starts at the
// newest, so of equal ids the latest counts.
void CUndoList::DiscardStepsTo(int nId) {
  if (nId != 0) {
    POSITION posFound = m_steps.GetTailPosition();
    while (posFound != NULL) {
      POSITION posThis = posFound;
      if (((CUndoStep*)m_steps.GetPrev(posFound))->m_nId == nId) {
        posFound = posThis;
        break;
      }
    }
    // Newest backwards to and including the found step (all when none).
    for (;;) {
      if (m_steps.IsEmpty()) break;
      POSITION posTail = m_steps.GetTailPosition();
      CUndoStep* pStep = (CUndoStep*)m_steps.RemoveTail();
      // The mark is cleared before its step is deleted, or DropRedoTail would search for a dead
      // pointer.
      if (pStep == m_pMark) m_pMark = NULL;
      delete pStep;
      if (posTail == posFound) break;
    }
  }
  // Steps still undone would look done once the mark is gone, and undoing
  // them again would apply their actions twice: drop them with the mark.
  DropRedoTail();
}

void CUndoList::RemoveAll() {
  while (!m_steps.IsEmpty()) delete (CUndoStep*)m_steps.RemoveTail();
  m_pMark = NULL;
}

void CUndoList::ReplaceHeldObject(CWxObj* pOld, CWxObj* pNew, CUndoAction* pStop) {
  POSITION posStep = m_steps.GetHeadPosition();
  while (posStep != NULL) {
    CUndoStep* pStep = (CUndoStep*)m_steps.GetNext(posStep);
    POSITION posAction = pStep->m_actions.GetHeadPosition();
    while (posAction != NULL) {
      CUndoAction* pAction = (CUndoAction*)pStep->m_actions.GetNext(posAction);
      // The stop comes before the comparison because Toggle has just put pOld into this very
      // action. Replacing it there would leave the action holding the object that is now in the
      // list, and pOld would be lost.
      if (pAction == pStop) return;
      if (pAction->m_pHeld == pOld) pAction->m_pHeld = pNew;
    }
  }
}
