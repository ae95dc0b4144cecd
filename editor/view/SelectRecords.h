// Selections inside one object that the editing view keeps beside its list
// of selected objects: the text being edited with its character range, and
// the range of selected cells of a table. Both point to objects of the
// document and own nothing. The text engine and the table tool fill them.
#pragma once

#include "platform/framework/include/framework.h"

class CWxObj;
class CSelectTable;

// What the selection records and the view need of table objects beyond
// their query answers: the cell-range geometry and drawing, the text object
// of a cell and placing an object into the selected cell. The table kind
// registers it; without a registration a table has no cells to range over.
class CTableCellServices {
 public:
  virtual ~CTableCellServices() {}
  // Union of the rectangles of the cells meeting the span of the two cells.
  virtual void GetCellRangeRect(CWxObj* pTable, int nFirst, int nLast, RECT* pRect) = 0;
  // Cells whose top-left corner lies in that range rectangle.
  virtual int CountCellsInRange(CWxObj* pTable, int nFirst, int nLast) = 0;
  // The id of the top-left cell of the merged cell holding the id.
  virtual int NormaliseCellId(CWxObj* pTable, int nCellId) = 0;
  virtual void DrawCellRange(CWxObj* pTable, CDC* pDC, int nFirst, int nLast) = 0;
  // The text object of the cell at the layout point (made when the cell is
  // empty), or null.
  virtual CWxObj* GetTextObjectAt(CWxObj* pTable, POINT ptLayout, CView* pView) = 0;
  // Puts the object into the cell selected in the record.
  virtual void PlaceInSelectedCell(CWxObj* pTable, CWxObj* pObj, CSelectTable* pSel) = 0;
  // A copy of the object of the cell, taken out of the table: the cell is
  // emptied unless bKeepCell. Null when the cell holds no object. Without
  // the table kind's own answer the cell's object is copied and stays.
  virtual CWxObj* TakeCellObject(CWxObj* pTable, int nCell, BOOL bKeepCell);
  // The id of the cell that holds the object, 0 when none. Without the
  // table kind's own answer the cells are numbered from 1024 in the order
  // the table lists their objects.
  virtual int GetCellIdOf(CWxObj* pTable, CWxObj* pObj);
  // The record's table or range changed (pOldTable: the table it had
  // before); the table kind keeps its table informed. Nothing by default.
  virtual void OnRangeChanged(CSelectTable* pSel, CWxObj* pOldTable);
};
// Returns the previous registration.
CTableCellServices* SetTableCellServices(CTableCellServices* pServices);
CTableCellServices* GetTableCellServices();
// The cell id of an object in a table's cell (0 when none), through the
// registered services (else by the order of the table's cell objects).
int GetTableCellIdOf(CWxObj* pTable, CWxObj* pObj);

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
  // The cells' rectangle of the range (empty without a table).
  void GetRangeRect(RECT* pRect) const;
  // Cells whose top-left corner lies in the range (the merge command needs
  // more than one).
  int CountCells() const;
  // Both ids become the top-left cells of the merged cells holding them.
  void NormaliseIds();
  // Tells the table that the range changed (after m_nFirst or m_nLast was
  // set directly).
  void RangeChanged(CWxObj* pOldTable);
  void Collapse(CView* pView);
  void Draw(CDC* pDC);
  void Redraw(CView* pView);
  void OnActivateView(BOOL bActivate, CView* pView, CView* pDeactivateView);

  CWxObj* m_pTable;
  int m_nFirst;
  int m_nLast;
};
