/*
 * Adds drop-down arrows to a tool bar once its resource is loaded.
 */
#include "editor/mainframe/DropDownToolBar.h"

#include "platform/wxres42/resource.h"

IMPLEMENT_DYNAMIC(CDropDownToolBar, CToolBar)

BEGIN_MESSAGE_MAP(CDropDownToolBar, CToolBar)
END_MESSAGE_MAP()

CDropDownToolBar::CDropDownToolBar() {}

CDropDownToolBar::~CDropDownToolBar() {}

BOOL CDropDownToolBar::LoadToolBarWithDropDown(UINT nIDResource) {
  if (!LoadToolBar(nIDResource)) return FALSE;
  DWORD dwExStyle = (DWORD)SendMessage(TB_GETEXTENDEDSTYLE);
  // A zero mask replaces the whole extended style, so the bits already set are read and passed
  // back.
  SendMessage(TB_SETEXTENDEDSTYLE, 0, dwExStyle | TBSTYLE_EX_DRAWDDARROWS);
  TBBUTTONINFO info = {};
  info.cbSize = sizeof(info);
  info.dwMask = TBIF_STYLE;
  // The query answers -1 when the bar lacks this button; loading then still succeeds.
  if (SendMessage(TB_GETBUTTONINFO, ID_PICTURE_EFFECT_MENU, (LPARAM)&info) >= 0) {
    info.fsStyle |= BTNS_DROPDOWN | BTNS_WHOLEDROPDOWN;
    SendMessage(TB_SETBUTTONINFO, ID_PICTURE_EFFECT_MENU, (LPARAM)&info);
  }
  return TRUE;
}
