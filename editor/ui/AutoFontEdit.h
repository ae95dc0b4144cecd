// An edit control of a dialog that takes text of the configured code page
// from the input method and the clipboard, and shows it in a font that can
// display that code page.
#pragma once

#include "platform/framework/include/framework.h"

// Posted to the control with a WideToAnsi buffer that replaces the selection.
#define WM_AUTOFONT_INSERT 2024

class CAutoFontEdit : public CEdit {
 public:
  CAutoFontEdit();
  ~CAutoFontEdit() override;
  void ApplyCodePageFont();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void InsertCompositionResult();
  HFONT m_hFont;
};
