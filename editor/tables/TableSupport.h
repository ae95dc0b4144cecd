// The views side of table objects: what the label view, its tools and its
// clipboard code do with a table whose cells are selected. The table model
// (editor/objects/table) reaches these through CTableViewServices, the view's
// selection records through CTableCellServices; both are registered once for
// the program when the view layer is linked.
#pragma once

#include "platform/framework/include/framework.h"
#include "platform/framework/include/afxole.h"

class CSelectTable;
class CTableObj;
class CTextObj;
class CWxObj;
class CWxView;

// Registers the table services and the table tool (id 10). Called by the
// view's constructor so that the program links this code; repeated calls do
// nothing.
void EnsureTableSupport();

// The table object behind an object pointer, or null.
CTableObj* AsTable(CWxObj* pObj);

// Hands the range of the view's cell-selection record to its table (the
// table cannot read the record itself).
void SyncTableSelection(CSelectTable* pSel);

// The view whose cell selection holds the table, else the first label view
// of its document; null when there is none.
CWxView* FindTableView(CTableObj* pTable);

// The table's cell (column, row) becomes the view's cell selection and the
// table's current cell; the table tool is chosen first when another tool is
// current (the table is then selected alone).
void SelectCellForEditing(CTableObj* pTable, CWxView* pView, int nColumn, int nRow);

// While one lives, asking the cells for the text at a point makes a text in
// an empty cell (a click of the text tool); otherwise (the cursor, other
// tools) an empty cell has no text to offer.
class CCellTextCreation {
 public:
  CCellTextCreation();
  ~CCellTextCreation();
  static BOOL IsOn();

 private:
  BOOL m_bOld;
};

// The property dock and the palette bar refresh for a new cell selection.
void NotifyTableCellPanels();

// Text editing begins in the text object of a cell (the text tool takes it).
void BeginCellTextEdit(CWxView* pView, CWxObj* pText);

// The text tool's Tab and arrow keys while the text of a cell is edited:
// Left or Shift+Tab the previous cell, Right or Tab the next (wrapping to
// the row above or below). TRUE when the key was taken.
BOOL NavigateFromCellText(CWxView* pView, CTextObj* pText, UINT nKey, BOOL bShift);

// The cells' commands 36000-36023 of a table, with the view's selection.
void OnTableCellCommand(CTableObj* pTable, CWxView* pView, UINT nID);
// Enabling of the same commands; FALSE when the command is none of them.
BOOL IsTableCellCommandEnabled(CTableObj* pTable, CWxView* pView, UINT nID);

// The table's property sheet: the table page, then line and fill, colours
// and position. TRUE after OK.
BOOL EditTableSheet(CTableObj* pTable);
// The fill of the selected cells in a sheet with the line and fill page
// only (the table's fill-edit mode). TRUE after OK.
BOOL EditCellFill(CTableObj* pTable, CWxView* pView);

// The cell context menu at the screen point; FALSE when the view's hit is
// no cell of the table.
BOOL ShowTableCellMenu(CTableObj* pTable, CWxView* pView, POINT ptScreen);
// The same menu built, not shown (the caller destroys it); null when the
// cell id is no cell.
HMENU BuildTableCellMenu(CTableObj* pTable, int nCellId);
