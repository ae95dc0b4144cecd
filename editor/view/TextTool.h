// The text tools of the editing view (horizontal 8, vertical 9): typing,
// caret keys, deleting and the input method's results in the text object
// being edited, each change recorded as an undo step (1201 typing, 1205
// typing over a selection, 1208 deleting).
#pragma once

#include "editor/view/EditTool.h"

class CTextObj;

// The input method entry points, bound by name from IMM32; tests hand in a
// fake binding.
struct TEXT_IME_BINDING {
  HIMC(WINAPI* pfnGetContext)(HWND);
  LONG(WINAPI* pfnGetCompositionStringW)(HIMC, DWORD, LPVOID, DWORD);
  BOOL(WINAPI* pfnGetOpenStatus)(HIMC);
  BOOL(WINAPI* pfnReleaseContext)(HWND, HIMC);
};
// Replaces the binding (null: bind IMM32 by name again); answers the old.
const TEXT_IME_BINDING* SetTextImeBinding(const TEXT_IME_BINDING* pBinding);

class CTextTool : public CEditTool {
 public:
  explicit CTextTool(int nToolId);

  // A click: an empty text left behind is removed, then the text under the
  // point, or a new one made there, is edited with the caret at the point.
  void OnLButtonDown(CWxView* pView, UINT nFlags, const CPoint& point) override;
  void OnLButtonUp(CWxView* pView, UINT nFlags, const CPoint& point) override;
  void OnChar(CWxView* pView, UINT nChar, UINT nRepeat, UINT nFlags) override;
  void OnKeyDown(CWxView* pView, UINT nKey, UINT nRepeat, UINT nFlags) override;
  void OnKeyUp(CWxView* pView, UINT nKey, UINT nRepeat, UINT nFlags) override;
  void OnCancel(CWxView* pView) override;
  void OnImeComposition(CWxView* pView, WPARAM wParam, LPARAM lParam) override;
  void BeginEditObject(CWxView* pView, CWxObj* pText) override;

  // Inserts one character with the undo rules of typing.
  void TypeChar(CWxView* pView, CTextObj* pText, WORD nCode);
  // Records the typing step (1205 over a selection, else 1201 unless the
  // last step is 1201 and no new step is due).
  static void RecordTypingStep(CWxView* pView, CTextObj* pText);
  // Whether the view's input method is open (FALSE without IMM32).
  static BOOL IsImeOpen(CWxView* pView);
  // Removes the edited text when it is empty and nothing else marks it
  // (no placeholder, user frame, pen, brush, field or owner).
  static BOOL RemoveIfEmpty(CWxView* pView, CTextObj* pText);

  // The system caret at the edited text's caret, made anew with its size
  // in device units; a caret that would leave a fitted frame is kept
  // inside it.
  static void UpdateCaret(CWxView* pView);
  // The text object the view edits, or null.
  static CTextObj* GetEditedText(CWxView* pView);
  // The view's selection record into the object and back.
  static void SaveSelection(CWxView* pView, CTextObj* pText);
  static void RestoreSelection(CWxView* pView, CTextObj* pText);
};

// The two text tools (and so their registration with the view's tools).
CTextTool* GetTextTool(BOOL bVertical);
// The lead byte of a double-byte character typed as two keystrokes, shifted
// left by 8, or 0.
extern WORD g_chPendingLead;
