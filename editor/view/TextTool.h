// The text tools of the editing view (horizontal 8, vertical 9): typing,
// caret keys, style keys, deleting and the input method's results in the
// text object being edited, each change recorded as an undo step (1201
// typing, 1205 typing over a selection or copying by drag, 1208 deleting);
// and the mouse: clicks, selecting, frames for new texts and dragging
// selected characters.
#pragma once

#include <imm.h>

#include "editor/view/EditTool.h"

class CTextObj;
class CWxDoc;

// The input method entry points, bound by name from IMM32; tests hand in a
// fake binding.
struct TEXT_IME_BINDING {
  HIMC(WINAPI* pfnGetContext)(HWND);
  LONG(WINAPI* pfnGetCompositionStringW)(HIMC, DWORD, LPVOID, DWORD);
  BOOL(WINAPI* pfnGetOpenStatus)(HIMC);
  BOOL(WINAPI* pfnReleaseContext)(HWND, HIMC);
  // Placing the composition window (either may be missing).
  BOOL(WINAPI* pfnSetCompositionFontA)(HIMC, LPLOGFONTA);
  BOOL(WINAPI* pfnSetCompositionWindow)(HIMC, LPCOMPOSITIONFORM);
};
// Replaces the binding (null: bind IMM32 by name again); answers the old.
const TEXT_IME_BINDING* SetTextImeBinding(const TEXT_IME_BINDING* pBinding);

class CTextTool : public CEditTool {
 public:
  explicit CTextTool(int nToolId);

  // Set when the pointer or a double click fell on the frame's border: the
  // selection tool then handles presses off the text (moving or sizing the
  // text object) until the tool is cancelled.
  BOOL m_bDelegating;

  // A click: an empty text left behind is removed, then the text under the
  // point, or a new one made there, is edited with the caret at the point.
  void OnLButtonDown(CWxView* pView, UINT nFlags, const CPoint& point) override;
  void OnLButtonUp(CWxView* pView, UINT nFlags, const CPoint& point) override;
  // Selects the word at the caret (everything with Ctrl).
  void OnLButtonDblClk(CWxView* pView, UINT nFlags, const CPoint& point) override;
  // Chooses the cursor; with the button down extends the selection, draws
  // a new text's frame or shows where dragged text would go.
  void OnMouseMove(CWxView* pView, UINT nFlags, const CPoint& point) override;
  void OnRButtonDown(CWxView* pView, UINT nFlags, const CPoint& point) override;
  // The frame being drawn for a new text, as a focus rectangle.
  void DrawDragFeedback(CWxView* pView, int x, int y) override;
  void OnChar(CWxView* pView, UINT nChar, UINT nRepeat, UINT nFlags) override;
  void OnKeyDown(CWxView* pView, UINT nKey, UINT nRepeat, UINT nFlags) override;
  void OnKeyUp(CWxView* pView, UINT nKey, UINT nRepeat, UINT nFlags) override;
  void OnCancel(CWxView* pView) override;
  void OnImeComposition(CWxView* pView, WPARAM wParam, LPARAM lParam) override;
  void BeginEditObject(CWxView* pView, CWxObj* pText) override;

  // Inserts one character with the undo rules of typing.
  void TypeChar(CWxView* pView, CTextObj* pText, WORD nCode);
  // After typed or composed input: the status refreshed, the text laid out
  // on its own (keeping its frame once it has characters), a table's row
  // following its cell, a new text cut to the printable area, the caret
  // and the caret format updated.
  static void AfterInput(CWxView* pView, CTextObj* pText);
  // A text whose lines reach past the printable area, with more than 720
  // units left from its start to the area's end, is cut to what is left
  // along its lines. TRUE when it was cut.
  static BOOL CutToPrintableArea(CWxDoc* pDoc, CTextObj* pText);
  // Records the typing step (1205 over a selection, else 1201 unless the
  // last step is 1201 and no new step is due).
  static void RecordTypingStep(CWxView* pView, CTextObj* pText);
  // Whether the view's input method is open (FALSE without IMM32).
  static BOOL IsImeOpen(CWxView* pView);
  static BOOL IsImeOpenFor(HWND hWnd);
  // Removes the edited text when it is empty and nothing else marks it
  // (no placeholder, user frame, pen, brush, field or owner).
  static BOOL RemoveIfEmpty(CWxView* pView, CTextObj* pText);

  // The system caret at the edited text's caret, made anew with its size
  // in device units; a caret that would leave a fitted frame is kept
  // inside it. The input method's composition window goes to the caret,
  // in the text's multi-byte font.
  static void UpdateCaret(CWxView* pView);
  static void PlaceComposition(CWxView* pView, CTextObj* pText, CDC* pDC, POINT ptCaret, int cx, int cy);
  // The text object the view edits, or null.
  static CTextObj* GetEditedText(CWxView* pView);
  // The view's selection record into the object and back.
  static void SaveSelection(CWxView* pView, CTextObj* pText);
  static void RestoreSelection(CWxView* pView, CTextObj* pText);

  // The cursor the tool shows at a layout point: a cursor resource id of
  // the resource library, 0 for the system I-beam, -1 where the selection
  // tool's cursor applies.
  static int GetCursorId(CWxView* pView, UINT nFlags, POINT ptLayout);
  // Whether the pointer stayed within 8 layout units of the press point in
  // either direction (no frame is drawn for it).
  static BOOL IsSmallDrag(POINT ptFrom, POINT ptTo);
  // Bold (VK_B), italic (VK_I) or underline (VK_U) toggled for the edited
  // text's selection and the default format; FALSE for another key.
  static BOOL ToggleStyleKey(CWxView* pView, CTextObj* pText, UINT nKey);

  // State of the gesture in progress (one view holds the capture).
  struct GESTURE {
    BOOL bSelDrag;     // dragging the selected text
    BOOL bNewEmpty;    // the button went down on a new, empty text
    BOOL bDrawFrame;   // drawing the frame of the new text
    BOOL bDblClk;      // the button went down as a double click
    BOOL bDelegated;   // the press went to the selection tool
    int nMoves;        // mouse moves since the button went down
    POINT ptPress;     // press point (layout units)
    POINT ptFrameEnd;  // current corner of the frame being drawn
    RECT rcDropCaret;  // last drop caret shown (device units), empty: none
  };
  static GESTURE s_gesture;

 private:
  // The dragged selection goes in at the point (copied with Ctrl).
  void DropSelection(CWxView* pView, UINT nFlags, POINT pt);
  void FinishFrame(CWxView* pView, POINT pt);
  void ShowDropCaret(CWxView* pView, CTextObj* pText, POINT pt);
};

// The two text tools (and so their registration with the view's tools).
CTextTool* GetTextTool(BOOL bVertical);
// The lead byte of a double-byte character typed as two keystrokes, shifted
// left by 8, or 0.
extern WORD g_chPendingLead;
