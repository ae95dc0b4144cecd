// Selections inside one object that the editing view keeps beside its list
// of selected objects: the text being edited with its character range, and
// the range of selected cells of a table. Both point to objects of the
// document and own nothing. The text engine and the table tool fill them.
#pragma once

#include "platform/framework/include/framework.h"

class CWxObj;

class CSelectText : public CObject {
  DECLARE_DYNCREATE(CSelectText)
 public:
  CSelectText();
  virtual ~CSelectText();

  // Makes pText the text being edited (null ends editing); without a
  // container a text in a table's cell takes that table.
  void Attach(CWxObj* pText, CWxObj* pContainer);
  CWxObj* GetText() const { return m_pText; }
  BOOL HasSelection() const { return m_pText != NULL && m_nSelStart != m_nSelEnd; }
  void Draw(CDC* pDC, BOOL bCaretOnly);
  void Redraw(CView* pView);
  void OnActivateView(BOOL bActivate, CView* pView, CView* pDeactivateView);
  void UpdateCaret(CView* pView, BOOL bEnterTextTool);

  CWxObj* m_pText;
  CWxObj* m_pContainer;
  int m_nSelStart;
  int m_nSelEnd;
  int m_nAnchor;
};

class CSelectTable : public CObject {
  DECLARE_DYNCREATE(CSelectTable)
 public:
  CSelectTable();
  virtual ~CSelectTable();

  // First and last cell become nCellId; 0 forgets the table.
  void Set(CWxObj* pTable, int nCellId);
  // FALSE for an object that is not a table (the record is then empty).
  BOOL SetTable(CWxObj* pTable);
  BOOL IsValid() const { return m_pTable != NULL && m_nFirst > 0 && m_nLast > 0; }
  void Collapse(CView* pView);
  void Draw(CDC* pDC);
  void Redraw(CView* pView);
  void OnActivateView(BOOL bActivate, CView* pView, CView* pDeactivateView);

  CWxObj* m_pTable;
  int m_nFirst;
  int m_nLast;
};
