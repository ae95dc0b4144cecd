// Per-page undo history. A step is one user action and holds a list of
// primitive actions; each action records how to reverse one change to an
// object list (insertion, removal, replacement by an earlier copy, change of
// rectangle). Undo and redo toggle the same action records back and forth,
// so an action always holds whatever the other direction needs.
#pragma once

#include "platform/framework/include/framework.h"

class CWxObj;
class CUndoList;

// Action codes. Codes come in pairs: toggling an action performs it and turns
// it into its partner (1 <-> 2, 4 <-> 5; 3, 6 and 7 stay).
enum {
  UNDO_INSERTED = 1,         // object at index was inserted; held is null
  UNDO_REMOVED = 2,          // object was removed; the action owns it
  UNDO_CHANGED = 3,          // held is an owned copy of the earlier state
  UNDO_INSERTED_SHARED = 4,  // as 1, for an object another list also holds
  UNDO_REMOVED_SHARED = 5,   // as 2, without ownership
  UNDO_RECT = 6,             // the action keeps the earlier rectangle
  UNDO_CHANGED_STYLE = 7     // as 3; the object no longer counts as placed by a style
};

// A page keeps at most this many steps; no setting changes it.
const int UNDO_MAX_STEPS = 10;

class CUndoAction : public CObject {
  DECLARE_DYNAMIC(CUndoAction)
 public:
  CUndoAction();
  virtual ~CUndoAction();

  // Records the object's position in the list and what the code needs;
  // FALSE when the object is not in the list or cannot be copied.
  BOOL Setup(CObList* pList, CWxObj* pObj, int nCode);

  // Performs the recorded change and turns the action into its partner.
  // pHistory is the undo list the action belongs to (for ReplaceHeldObject).
  void Toggle(CUndoList* pHistory);

  // TRUE when destroying the action deletes the held object.
  BOOL OwnsHeldObject() const;

  BYTE m_nCode;
  CObList* m_pList;
  INT32 m_nIndex;
  CWxObj* m_pHeld;
  RECT m_rect;

 private:
  CUndoAction(const CUndoAction&);
  CUndoAction& operator=(const CUndoAction&);
};

class CUndoStep : public CObject {
  DECLARE_DYNAMIC(CUndoStep)
 public:
  explicit CUndoStep(int nId = 0);
  virtual ~CUndoStep();

  // Creates and appends an action; null (nothing appended) when its set-up
  // refuses.
  CUndoAction* AddAction(CObList* pList, CWxObj* pObj, int nCode);

  CObList m_actions;
  INT32 m_nId;

 private:
  CUndoStep(const CUndoStep&);
  CUndoStep& operator=(const CUndoStep&);
};

class CUndoList {
 public:
  CUndoList();
  virtual ~CUndoList();

  // Starts a new step (dropping the redo tail and, at the limit, the oldest
  // step); answers its position in the step list.
  POSITION BeginStep(int nId);

  // Records an action into the newest step; null when there is no step or
  // the action's set-up refuses.
  CUndoAction* AddAction(CObList* pList, CWxObj* pObj, int nCode);

  int Undo(int nCount = 1);  // answers the number of steps undone
  int Redo(int nCount = 1);  // answers the number of steps redone

  int GetUndoCount() const;
  int GetRedoCount() const;
  int GetUndoStepId() const;

  void DiscardStepsTo(int nId);
  void RemoveAll();

  // Walks all actions from the oldest; until pStop is reached, every action
  // holding pOld is made to hold pNew.
  void ReplaceHeldObject(CWxObj* pOld, CWxObj* pNew, CUndoAction* pStop);

  int GetStepCount() const { return (int)m_steps.GetCount(); }

  CObList m_steps;     // CUndoStep, oldest first
  CUndoStep* m_pMark;  // oldest undone step (first of the redo tail), or null

 private:
  // Deletes the undone steps (the mark and every newer step).
  void DropRedoTail();
  CUndoList(const CUndoList&);
  CUndoList& operator=(const CUndoList&);
};
