// The table tool (id 10) of the label view: selects a cell or a range of
// cells of the table that holds the view's cell selection, starts text
// editing in a cell, drags a content from one cell into an empty one (with
// Ctrl a copy), moves grid lines through the selection tool, and walks from
// cell to cell with Tab, Enter and the arrow keys.
#pragma once

#include "editor/view/EditTool.h"

class CTableObj;
class CTableCell;

class CTableTool : public CSelectionTool {
 public:
  CTableTool();

  void OnLButtonDown(CWxView* pView, UINT nFlags, const CPoint& point) override;
  void OnLButtonUp(CWxView* pView, UINT nFlags, const CPoint& point) override;
  void OnMouseMove(CWxView* pView, UINT nFlags, const CPoint& point) override;
  void OnCancel(CWxView* pView) override;
  void OnPropertiesCommand(CWxView* pView, UINT nID) override;
  void DrawDragFeedback(CWxView* pView, int x, int y) override;
  void OnChar(CWxView* pView, UINT nChar, UINT nRepeat, UINT nFlags) override;
  void OnKeyDown(CWxView* pView, UINT nKey, UINT nRepeat, UINT nFlags) override;
  HCURSOR GetCursor(CWxView* pView, UINT nFlags, const CPoint& ptClient, const CPoint& ptLayout) override;

  // Tool states.
  enum {
    STATE_IDLE = 0,
    STATE_GRID_LINE = 1,     // dragging a grid line
    STATE_CONTENT_DRAG = 2,  // dragging a cell's content
    STATE_RANGE_DRAG = 3,    // selecting a range with the mouse or Shift+arrows
    STATE_RANGE_CHOSEN = 4,  // a range was chosen
  };
  // Shared by every view (one view holds the mouse).
  static int s_nState;
  static int s_nPressId;  // cell or edge id of the last press

  // The table that holds the view's cell selection, or null.
  static CTableObj* GetActiveTable(CWxView* pView);
  // The position one cell before (bBack) or after the cell, along its row;
  // with bWrap the last column of the row above or column 1 of the row
  // below when the row ends. FALSE when there is no such position.
  static BOOL StepAcross(CTableObj* pTable, CTableCell* pCell, BOOL bBack, BOOL bWrap, POINT* pTo);
  // Whether a key code stands for a character typed into a cell.
  static BOOL IsTypingKey(UINT nKey);
};

// The program's table tool (made on first use, registered with the tools).
CTableTool* GetTableTool();
