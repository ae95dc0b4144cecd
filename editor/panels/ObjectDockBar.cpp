#include "editor/panels/ObjectDockBar.h"

#include "platform/wxres42/resource.h"

IMPLEMENT_DYNAMIC(CObjectDockBar, CWxDockBarBase)

CObjectDockBar::CObjectDockBar() : m_bInitialized(0), m_nSheetRefreshes(0) {}

CObjectDockBar::~CObjectDockBar() {}

UINT CObjectDockBar::GetTemplateId() { return IDD_OBJECT_DOCK; }

void CObjectDockBar::SetCaption() { SetCaptionString(IDS_OBJECT_DOCK_CAPTION); }

BOOL CObjectDockBar::Initialize() {
  m_bInitialized = 1;
  return TRUE;
}

void CObjectDockBar::RefreshSheetKind() { m_nSheetRefreshes++; }

LRESULT CObjectDockBar::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) {
  if (NoteMessage(nMsg, wParam, lParam, WM_WX_OBJECTDOCK_FIRST, WM_WX_OBJECTDOCK_LAST)) return 0;
  return CWxDockBarBase::WindowProc(nMsg, wParam, lParam);
}
