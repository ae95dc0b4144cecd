// The mouse tools of the label view. Exactly one tool is current for the
// whole program; the view hands every mouse, key and character message to
// it. The tools are static singletons registered in construction order; the
// state of a gesture in progress lives in one static interaction record
// shared by all views (only one view can hold the mouse capture).
#pragma once

#include "platform/framework/include/framework.h"

class CArtObj;
class CWxView;
class CWxObj;
class CWxDoc;

// Tool ids.
enum {
  TOOL_SELECT = 0,
  TOOL_LINE = 1,
  TOOL_RECT = 2,
  TOOL_ROUNDRECT = 3,
  TOOL_ELLIPSE = 4,
  TOOL_POLYGON = 5,
  TOOL_FREEHAND = 6,
  TOOL_FRAME = 7,
  TOOL_TEXT = 8,
  TOOL_TEXT_VERT = 9,
  TOOL_TABLE = 10,
};

// Selection states of the interaction record.
enum {
  SELSTATE_NONE = 0,
  SELSTATE_NET = 1,
  SELSTATE_MOVE = 2,
  SELSTATE_RESIZE = 3,
  SELSTATE_EDGE = 4,
  SELSTATE_SPECIAL = 5,
  SELSTATE_CUTLINE = 6,
};

// Cursor resource ids of the resource library.
enum {
  IDC_TOOL_DRAW = 250,
  IDC_TOOL_MOVE = 252,
  IDC_TOOL_COPY = 253,
  IDC_TOOL_FREEHAND = 254,
  IDC_TOOL_PLACEHOLDER = 255,
  IDC_TOOL_CORNER = 257,
  IDC_TOOL_EDGE_H = 260,
  IDC_TOOL_EDGE_V = 261,
  IDC_TOOL_CELLDROP = 270,
};

// Timer of the view that scrolls while a tool drags.
enum { VIEW_TIMER_AUTOSCROLL = 2 };

// The interaction record (layout units are 1/720 inch, client points
// device pixels).
struct TOOL_INTERACTION {
  int nCurrentTool;
  BOOL bSticky;
  int nSelState;
  int nHandle;
  int nEdgeCode;
  CWxObj* pClicked;
  CWxObj* pPolyline;
  int nLastFixedPoint;
  UINT nDownFlags;
  POINT ptDownClient;
  POINT ptDown;
  POINT ptLast;
  RECT rcStart;
  RECT rcDrag;
};

class CEditTool {
 public:
  explicit CEditTool(int nToolId);
  virtual ~CEditTool();

  virtual void OnLButtonDown(CWxView* pView, UINT nFlags, const CPoint& point);
  virtual void OnLButtonDblClk(CWxView* pView, UINT nFlags, const CPoint& point);
  virtual void OnLButtonUp(CWxView* pView, UINT nFlags, const CPoint& point);
  virtual void OnMouseMove(CWxView* pView, UINT nFlags, const CPoint& point);
  virtual void OnRButtonDown(CWxView* pView, UINT nFlags, const CPoint& point);
  virtual void OnCancel(CWxView* pView);
  virtual void OnPropertiesCommand(CWxView* pView, UINT nID);
  virtual void DrawDragFeedback(CWxView* pView, int x, int y);
  virtual void OnChar(CWxView* pView, UINT nChar, UINT nRepeat, UINT nFlags);
  virtual void OnKeyDown(CWxView* pView, UINT nKey, UINT nRepeat, UINT nFlags);
  virtual void OnKeyUp(CWxView* pView, UINT nKey, UINT nRepeat, UINT nFlags);
  virtual HCURSOR GetCursor(CWxView* pView, UINT nFlags, const CPoint& ptClient, const CPoint& ptLayout);
  // Operations of the text tools, reached through the base so that the view
  // needs no text-tool class: nothing for the other tools.
  virtual void BeginTextEntry(CWxView* pView, BOOL bVertical);
  virtual void OnImeComposition(CWxView* pView, WPARAM wParam, LPARAM lParam);
  // The text tool begins editing the given text object (F2).
  virtual void BeginEditObject(CWxView* pView, CWxObj* pText);

  int m_nToolId;

  // --- Registry -------------------------------------------------------------
  // First tool with that id in construction order, or null.
  static CEditTool* FindTool(int nToolId);
  // OnCancel of the current tool (when there is one).
  static void CancelCurrentTool(CWxView* pView);
  static CPtrList& GetToolList();

  // --- Shared operations ------------------------------------------------------
  // Client point to layout point; *pSnapped goes through SnapToGrid, *pRaw
  // (either may be null) does not.
  static void ToLayoutPoint(CWxView* pView, POINT ptClient, POINT* pSnapped, POINT* pRaw);
  static void SnapToGrid(CWxView* pView, POINT* pPoint);
  // One coordinate snapped to grid g inside [lo, hi]: the far edge within
  // half a grid, else the grid line (rounding half up, toward -inf below lo).
  static int SnapCoordinate(int v, int lo, int hi, int g);
  // Shift constraints relative to the down point (*pDelta = point - down).
  static void ConstrainToAxis(BOOL bShift, POINT* pDelta);
  static void ConstrainSquare(BOOL bShift, POINT* pDelta);
  static BOOL IsWithinClickDistance(POINT p, POINT q);
  static void BeginDrag(CWxView* pView, UINT nFlags, POINT ptClient, POINT ptLayout);
  // 257 label corner, 260 right edge, 261 bottom edge, 0 none.
  static int HitLayoutEdge(CWxView* pView, POINT ptClient);
  // 260/261 on a user cut line, 1 in the band along the cut side, else 0.
  static int HitCutLine(CWxView* pView, POINT ptClient, POINT ptLayout);
  static CWxObj* HitTextObject(CWxView* pView, POINT ptLayout);
  // A text object: its content class (query 22) is 229.
  static BOOL IsTextObject(CWxObj* pObj);
  // After a button or move message: the position notice to the parent.
  static void NotifyPosition(CWxView* pView, POINT ptClient);
  // Arrow keys; TRUE when handled (always with a selection).
  static BOOL MoveSelectionByKey(CWxView* pView, UINT nKey, UINT nFlags);
  static void FitSelectionToContent(CWxView* pView);
  // Looks a character up in accelerator table 152; the matching command
  // (0 when none).
  static UINT LookupAccelerator(UINT nChar);
  static HCURSOR LoadToolCursor(int nId);

  static TOOL_INTERACTION s_rec;

 private:
  CEditTool(const CEditTool&);
  CEditTool& operator=(const CEditTool&);
};

// The selection tool (id 0): selects by click and net rectangle, moves,
// duplicates and resizes the selection, drags the label's edges and its cut
// lines, drags objects out of table cells and drops objects onto
// placeholders, tables and the object dock.
class CSelectionTool : public CEditTool {
 public:
  explicit CSelectionTool(int nToolId = TOOL_SELECT) : CEditTool(nToolId) {}
  void OnLButtonDown(CWxView* pView, UINT nFlags, const CPoint& point) override;
  void OnLButtonDblClk(CWxView* pView, UINT nFlags, const CPoint& point) override;
  void OnLButtonUp(CWxView* pView, UINT nFlags, const CPoint& point) override;
  void OnMouseMove(CWxView* pView, UINT nFlags, const CPoint& point) override;
  void OnPropertiesCommand(CWxView* pView, UINT nID) override;
  // Editing an art text's properties: after question 12690 and the new
  // arranged text's sheet, the arranged text replaces it (undo step 1204).
  static BOOL ConvertArtText(CWxView* pView, CArtObj* pArt);
  void DrawDragFeedback(CWxView* pView, int x, int y) override;

  // The label rectangle (at the origin) that an edge drag to layout point
  // (x, y) gives, clamped to the sheet's size limits.
  static void GetEdgeDragRect(CWxView* pView, int x, int y, RECT* pRect);
  // The cut line being dragged at the pointer coordinate, clamped into the
  // range a cut may take.
  static void GetCutLineDragRect(CWxView* pView, int x, int y, RECT* pRect);
  // Smallest and largest label width (across) and length (along).
  static void GetSheetSizeLimits(CWxView* pView, SIZE* pMin, SIZE* pMax);
  // A moved selection released over an object: a placeholder takes what
  // fits it, a table takes the object into the empty cell; FALSE when
  // nothing was done.
  static BOOL DropOntoObject(CWxView* pView, UINT nFlags, POINT ptLayout);
  static BOOL CanDropIntoTable(CWxView* pView, UINT nFlags, POINT ptLayout);
  // The object of the selected cell becomes a free object at the drop.
  static void DetachCellObject(CWxView* pView, UINT nFlags);
  // Whether the client point lies over the visible object dock.
  static BOOL IsOverObjectDock(CWxView* pView, POINT ptClient);
  // Placeholder kind of an object (query 23): 0 none, 1 text, 2 picture.
  static int GetPlaceholderKind(CWxObj* pObj);
  // Moves the user cut at ptFrom to ptTo; on success the document is
  // modified and its views redrawn.
  static BOOL MoveCutOfDocument(CWxDoc* pDoc, POINT ptFrom, POINT ptTo);

 protected:
  void OnClick(CWxView* pView, UINT nFlags, POINT ptLayout, POINT ptRaw);
  void OnDragEnd(CWxView* pView, UINT nFlags, const CPoint& point);
};

// The drawing tools create shape objects with the mouse. The object being
// drawn is selected alone; its handle nHandle of the record follows the
// pointer.
class CDrawTool : public CEditTool {
 public:
  explicit CDrawTool(int nToolId) : CEditTool(nToolId) {}

  // Mouse move with the capture: the handle of every selected object
  // follows the snapped point (constraint 0 none, 1 axis, 2 square).
  static void DragNewObject(CWxView* pView, UINT nFlags, const CPoint& point, int nConstraint);
  // After an object is made: back to the selection tool unless the tool is
  // sticky or the freehand tool.
  static void ReturnToSelectTool();
  // The press that starts a new object: the drag begins at the point and
  // the rectangle is that point; FALSE (nothing selected) without a page.
  static BOOL BeginNewObject(CWxView* pView, UINT nFlags, const CPoint& point, RECT* pRect);
  // Button-up of the shape and line tools: a click removes the new object.
  void FinishNewObject(CWxView* pView, const CPoint& point);
};

class CShapeTool : public CDrawTool {
 public:
  CShapeTool(int nToolId, int nShapeKind) : CDrawTool(nToolId), m_nShapeKind(nShapeKind) {}
  void OnLButtonDown(CWxView* pView, UINT nFlags, const CPoint& point) override;
  void OnLButtonDblClk(CWxView* pView, UINT nFlags, const CPoint& point) override;
  void OnLButtonUp(CWxView* pView, UINT nFlags, const CPoint& point) override;
  void OnMouseMove(CWxView* pView, UINT nFlags, const CPoint& point) override;
  int m_nShapeKind;  // corner kind of the rectangle object; -1 the frame object
};

class CLineTool : public CDrawTool {
 public:
  explicit CLineTool(int nToolId = TOOL_LINE) : CDrawTool(nToolId) {}
  void OnLButtonDown(CWxView* pView, UINT nFlags, const CPoint& point) override;
  void OnLButtonUp(CWxView* pView, UINT nFlags, const CPoint& point) override;
  void OnMouseMove(CWxView* pView, UINT nFlags, const CPoint& point) override;
};

class CPolylineTool : public CDrawTool {
 public:
  CPolylineTool(int nToolId, int nPolyKind) : CDrawTool(nToolId), m_nPolyKind(nPolyKind) {}
  void OnLButtonDown(CWxView* pView, UINT nFlags, const CPoint& point) override;
  void OnLButtonDblClk(CWxView* pView, UINT nFlags, const CPoint& point) override;
  void OnLButtonUp(CWxView* pView, UINT nFlags, const CPoint& point) override;
  void OnMouseMove(CWxView* pView, UINT nFlags, const CPoint& point) override;
  void OnRButtonDown(CWxView* pView, UINT nFlags, const CPoint& point) override;
  void OnCancel(CWxView* pView) override;
  int m_nPolyKind;  // 0 closed polygon, 1 freehand stroke
};

// Shorthands of the record.
inline int GetCurrentToolId() { return CEditTool::s_rec.nCurrentTool; }
inline BOOL IsToolSticky() { return CEditTool::s_rec.bSticky; }
