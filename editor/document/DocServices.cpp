/*
 * Passes document requests on to the main window's docks and to one registered object-kind
 * service. Docks are looked up again for every message, so no window handle is kept, while the
 * command id and the service pointer live in file-wide variables that their setters replace.
 */
#include "editor/document/DocServices.h"

#include "editor/objects/base/WxObj.h"

namespace {

UINT g_nCurrentCommandId = 0;
CObjectKindServices* g_pKindServices = NULL;

HWND FindDock(UINT nBarId) {
  CWnd* pMain = AfxGetMainWnd();
  if (pMain == NULL || pMain->GetSafeHwnd() == NULL) return NULL;
  CWnd* pBar = pMain->GetDescendantWindow((int)nBarId);
  return pBar != NULL ? pBar->GetSafeHwnd() : NULL;
}

}  // namespace

LRESULT SendToDock(UINT nBarId, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  HWND hBar = FindDock(nBarId);
  return hBar != NULL ? ::SendMessage(hBar, nMsg, wParam, lParam) : 0;
}

// Returns before the dock has handled the message, so whatever lParam points at must outlive this
// call.
void PostToDock(UINT nBarId, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  HWND hBar = FindDock(nBarId);
  if (hBar != NULL) ::PostMessage(hBar, nMsg, wParam, lParam);
}

void SetCurrentCommandId(UINT nID) { g_nCurrentCommandId = nID; }
UINT GetCurrentCommandId() { return g_nCurrentCommandId; }

CObjectKindServices* SetObjectKindServices(CObjectKindServices* pServices) {
  CObjectKindServices* pOld = g_pKindServices;
  g_pKindServices = pServices;
  return pOld;
}

CObjectKindServices* GetObjectKindServices() { return g_pKindServices; }

BOOL GetTableCellObjects(CWxObj* pObj, CWxObjList& cells) {
  return pObj != NULL && g_pKindServices != NULL && g_pKindServices->GetCellObjects(pObj, cells);
}
