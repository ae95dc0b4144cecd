// Command targets, message-map lookup and command dispatch, CCmdUI.
#include "platform/framework/include/afxwin.h"
#include "platform/framework/src/winstate.h"

// Routes commands, update requests and notifications to member functions through static message
// maps. OnCmdMsg splits the code into a message and a notification code, walks the maps from the
// target's own class towards its bases, and hands the first matching entry to AfxDispatchCmdMsg,
// which casts the handler pointer by its signature and calls it. CCmdUI uses the same path in
// reverse: DoUpdate sends itself as the extra argument, and the handler calls back into Enable,
// SetCheck, SetRadio or SetText to change a menu item or a control.
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CCmdTarget::CCmdTarget() {}
CCmdTarget::~CCmdTarget() {}

// Root of the map chain: it holds just the end marker, and its NULL base getter is what stops the
// walk in OnCmdMsg.
const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0}};
  static const AFX_MSGMAP map = {NULL, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// Linear search in which the first match wins, so entry order matters when ID ranges overlap. Both
// range ends are inclusive: an entry for 100 to 105 accepts 100 and 105 but not 106. The table
// must end with an AfxSig_end entry, since no length is passed.
const AFX_MSGMAP_ENTRY* PASCAL CCmdTarget::FindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg, UINT nCode,
                                                            UINT nID) {
  for (; lpEntry->nSig != AfxSig_end; ++lpEntry) {
    if (lpEntry->nMessage == nMsg && lpEntry->nCode == nCode && nID >= lpEntry->nID && nID <= lpEntry->nLastID)
      return lpEntry;
  }
  return NULL;
}

BOOL AFXAPI AfxDispatchCmdMsg(CCmdTarget* pTarget, UINT nID, int nCode, AFX_PMSG pfn, void* pExtra, UINT_PTR nSig,
                              AFX_CMDHANDLERINFO* pHandlerInfo) {
  // Query mode: the caller wants to know whether a handler exists, so it is reported and not
  // called.
  if (pHandlerInfo != NULL) {
    pHandlerInfo->pTarget = pTarget;
    pHandlerInfo->pmf = pfn;
    return TRUE;
  }
  // Handlers without a return value count as having handled the message.
  BOOL bResult = TRUE;
  switch (nSig) {
    case AfxSigCmd_v:
      (pTarget->*reinterpret_cast<AFX_PMSG_v>(pfn))();
      break;
    case AfxSigCmd_b:
      bResult = (pTarget->*reinterpret_cast<AFX_PMSG_b>(pfn))();
      break;
    case AfxSigCmd_RANGE:
      (pTarget->*reinterpret_cast<AFX_PMSG_vu>(pfn))(nID);
      break;
    case AfxSigCmd_EX:
      bResult = (pTarget->*reinterpret_cast<AFX_PMSG_bu>(pfn))(nID);
      break;
    case AfxSigCmdUI: {
      CCmdUI* pCmdUI = (CCmdUI*)pExtra;
      // Cleared first, so a handler that does not call ContinueRouting counts as final; cleared
      // again afterwards so the request does not reach the next target with a stale flag.
      pCmdUI->m_bContinueRouting = FALSE;
      (pTarget->*reinterpret_cast<AFX_PMSG_ui>(pfn))(pCmdUI);
      bResult = !pCmdUI->m_bContinueRouting;
      pCmdUI->m_bContinueRouting = FALSE;
      break;
    }
    case AfxSigCmdUI_RANGE: {
      CCmdUI* pCmdUI = (CCmdUI*)pExtra;
      pCmdUI->m_bContinueRouting = FALSE;
      (pTarget->*reinterpret_cast<AFX_PMSG_uiu>(pfn))(pCmdUI, nID);
      bResult = !pCmdUI->m_bContinueRouting;
      pCmdUI->m_bContinueRouting = FALSE;
      break;
    }
    case AfxSigNotify_v: {
      AFX_NOTIFY* pNotify = (AFX_NOTIFY*)pExtra;
      (pTarget->*reinterpret_cast<AFX_PMSG_n>(pfn))(pNotify->pNMHDR, pNotify->pResult);
      break;
    }
    case AfxSigNotify_b: {
      AFX_NOTIFY* pNotify = (AFX_NOTIFY*)pExtra;
      bResult = (pTarget->*reinterpret_cast<AFX_PMSG_bn>(pfn))(pNotify->pNMHDR, pNotify->pResult);
      break;
    }
    case AfxSigNotify_RANGE: {
      AFX_NOTIFY* pNotify = (AFX_NOTIFY*)pExtra;
      (pTarget->*reinterpret_cast<AFX_PMSG_nr>(pfn))(nID, pNotify->pNMHDR, pNotify->pResult);
      break;
    }
    case AfxSigNotify_EX: {
      AFX_NOTIFY* pNotify = (AFX_NOTIFY*)pExtra;
      bResult = (pTarget->*reinterpret_cast<AFX_PMSG_bnr>(pfn))(nID, pNotify->pNMHDR, pNotify->pResult);
      break;
    }
    // An unknown signature is reported as not handled, because calling through a wrongly cast
    // pointer would corrupt the call.
    default:
      bResult = FALSE;
      break;
  }
  return bResult;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // Commands and update requests are WM_COMMAND entries; other
  // notifications carry their message in the high word of nCode.
  UINT nMsg = WM_COMMAND;
  UINT nNotify = (UINT)nCode;
  if ((UINT)nCode != CN_UPDATE_COMMAND_UI) {
    nMsg = HIWORD((UINT)nCode);
    nNotify = LOWORD((UINT)nCode);
    if (nMsg == 0)
      nMsg = WM_COMMAND;
    else if (nMsg == WM_NOTIFY || nMsg == WM_NOTIFY + WM_REFLECT_BASE) {
      // Notification codes are negative numbers: restore the full value.
      nNotify = (UINT)(int)(short)LOWORD((UINT)nCode);
    }
  }
  for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap != NULL;
       pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : NULL) {
    const AFX_MSGMAP_ENTRY* lpEntry = FindMessageEntry(pMap->lpEntries, nMsg, nNotify, nID);
    if (lpEntry != NULL) {
      // The first matching entry decides the result. If its handler returns FALSE, the base class
      // maps are not searched for another one.
      return AfxDispatchCmdMsg(this, nID, (int)nNotify, lpEntry->pfn, pExtra, lpEntry->nSig, pHandlerInfo);
    }
  }
  return FALSE;
}

void CCmdTarget::BeginWaitCursor() { AfxGetApp()->DoWaitCursor(1); }
void CCmdTarget::EndWaitCursor() { AfxGetApp()->DoWaitCursor(-1); }
void CCmdTarget::RestoreWaitCursor() { AfxGetApp()->DoWaitCursor(0); }

// ---------------------------------------------------------------------------
// CCmdUI

CCmdUI::CCmdUI()
    : m_nID(0),
      m_nIndex(0),
      m_pMenu(NULL),
      m_pSubMenu(NULL),
      m_pParentMenu(NULL),
      m_pOther(NULL),
      m_bEnableChanged(FALSE),
      m_bContinueRouting(FALSE),
      m_nIndexMax(0) {}

// Records in m_bEnableChanged that the handler chose a state, which keeps DoUpdate from applying
// its default. The early return for popups leaves that flag untouched.
void CCmdUI::Enable(BOOL bOn) {
  if (m_pMenu != NULL) {
    if (m_pSubMenu != NULL) return;  // popups are not disabled through their first item
    m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
  } else if (m_pOther != NULL) {
    // A control losing the focus while being disabled passes it on.
    if (!bOn && ::GetFocus() == m_pOther->m_hWnd) {
      CWnd* pParent = m_pOther->GetParent();
      if (pParent != NULL) pParent->SendMessage(WM_NEXTDLGCTL, 0, FALSE);
    }
    m_pOther->EnableWindow(bOn);
  }
  m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck) {
  if (m_pMenu != NULL) {
    if (m_pSubMenu != NULL) return;
    m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
  } else if (m_pOther != NULL) {
    // BM_SETCHECK has a meaning for buttons alone, so the control is asked first whether it is
    // one. A button receives nCheck unchanged, so 2 can select the indeterminate state, while a
    // menu item knows just checked or not.
    if (m_pOther->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON) m_pOther->SendMessage(BM_SETCHECK, nCheck);
  }
}

void CCmdUI::SetRadio(BOOL bOn) {
  if (m_pMenu != NULL) {
    if (m_pSubMenu != NULL) return;
    MENUITEMINFO mii = {};
    mii.cbSize = sizeof(mii);
    mii.fMask = MIIM_FTYPE | MIIM_STATE;
    // The current type and state are read first so that the other bits, such as a grayed state,
    // survive the write.
    if (::GetMenuItemInfo(m_pMenu->m_hMenu, m_nIndex, TRUE, &mii)) {
      mii.fType = bOn ? (mii.fType | MFT_RADIOCHECK) : (mii.fType & ~MFT_RADIOCHECK);
      mii.fState = bOn ? (mii.fState | MFS_CHECKED) : (mii.fState & ~MFS_CHECKED);
      ::SetMenuItemInfo(m_pMenu->m_hMenu, m_nIndex, TRUE, &mii);
    }
  } else {
    SetCheck(bOn ? 1 : 0);
  }
}

void CCmdUI::SetText(LPCTSTR lpszText) {
  if (lpszText == NULL) lpszText = "";
  if (m_pMenu != NULL) {
    if (m_pSubMenu != NULL) return;
    UINT nState = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION);
    // ModifyMenu replaces the item's flags, so the present state is passed back to keep the check
    // mark and graying. Bits that would make it something other than a plain text item are
    // removed.
    nState &= ~(MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR | MF_POPUP | MF_HILITE);
    m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | nState, m_nID, lpszText);
  } else if (m_pOther != NULL) {
    AfxSetWindowText(m_pOther->m_hWnd, lpszText);
  }
}

void CCmdUI::ContinueRouting() { m_bContinueRouting = TRUE; }

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF) return TRUE;  // separators and the like
  m_bEnableChanged = FALSE;
  BOOL bResult = pTarget->OnCmdMsg(m_nID, (int)CN_UPDATE_COMMAND_UI, this, NULL);
  // The default applies when no handler took the request and none called Enable. A handler that
  // called Enable and then ContinueRouting keeps its choice.
  if (!bResult && bDisableIfNoHndler && !m_bEnableChanged) {
    AFX_CMDHANDLERINFO info = {NULL, NULL};
    // The non-NULL info turns this into a query: the command's handler is looked up without
    // running, and the item is enabled exactly when one is found.
    BOOL bHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
    Enable(bHandler);
  }
  return bResult;
}
