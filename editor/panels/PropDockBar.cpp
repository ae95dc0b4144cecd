#include "editor/panels/PropDockBar.h"

#include "platform/wxres42/resource.h"

IMPLEMENT_DYNAMIC(CPropDockBar, CWxDockBarBase)

CPropDockBar::CPropDockBar() : m_bInitialized(0), m_nRefreshes(0), m_nLastPanelCommand(0) {}

CPropDockBar::~CPropDockBar() {}

UINT CPropDockBar::GetTemplateId() { return IDD_PROPERTY_DOCK; }

void CPropDockBar::SetCaption() { SetCaptionString(IDS_PROPERTY_DOCK_CAPTION); }

BOOL CPropDockBar::Initialize() {
  m_bInitialized = 1;
  return TRUE;
}

void CPropDockBar::Refresh() { m_nRefreshes++; }

BOOL CPropDockBar::OnPanelCommand(UINT nId) {
  m_nLastPanelCommand = nId;
  return TRUE;
}

LRESULT CPropDockBar::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) {
  // The panel messages from the documents, views and pages.
  if (NoteMessage(nMsg, wParam, lParam, WM_WX_SHEETCHANGE, WM_WX_TEMPLATECHANGE)) return 0;
  return CWxDockBarBase::WindowProc(nMsg, wParam, lParam);
}
