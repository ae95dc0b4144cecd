#include "editor/panels/TextFieldBar.h"

#include "platform/wxres42/resource.h"

IMPLEMENT_DYNAMIC(CTextFieldBar, CWxDockBarBase)

CTextFieldBar::CTextFieldBar() {}

CTextFieldBar::~CTextFieldBar() {}

UINT CTextFieldBar::GetTemplateId() { return IDD_TEXTFIELD_BAR; }

BOOL CTextFieldBar::Init() {
  SetCaptionString(IDS_TEXTFIELD_BAR_CAPTION);
  HWND hEdit = m_hWnd != NULL ? ::GetDlgItem(m_hWnd, IDC_TEXTFIELD_TEXT) : NULL;
  if (hEdit != NULL) {
    HFONT hFont = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    if (hFont == NULL) hFont = (HFONT)::GetStockObject(ANSI_VAR_FONT);
    ::SendMessage(hEdit, WM_SETFONT, (WPARAM)hFont, 0);
  }
  return TRUE;
}

LRESULT CTextFieldBar::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) {
  // The panel messages the main window posts to the palette bar.
  if (NoteMessage(nMsg, wParam, lParam, WM_WX_SHEETCHANGE, WM_WX_TEMPLATECHANGE)) return 0;
  return CWxDockBarBase::WindowProc(nMsg, wParam, lParam);
}
