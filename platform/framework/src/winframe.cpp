// Frame windows: SDI frame, MDI frame and MDI child.
#include "platform/framework/include/afxwin.h"
#include "platform/framework/src/winstate.h"

#define AFX_WS_DEFAULT_VIEW (WS_CHILD | WS_VISIBLE | WS_BORDER)

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)
IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_INITMENUPOPUP()
ON_WM_MENUSELECT()
ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
ON_MESSAGE(WM_POPMESSAGESTRING, OnPopMessageString)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUIMsg)
ON_WM_ENTERIDLE()
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_CLOSE()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_ACTIVATE()
ON_WM_ERASEBKGND()
ON_WM_DROPFILES()
ON_WM_QUERYENDSESSION()
ON_WM_ENDSESSION()
ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateKeyIndicator)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, OnUpdateKeyIndicator)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_KANA, OnUpdateKeyIndicator)
ON_COMMAND(ID_HELP, OnHelp)
ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
ON_MESSAGE(WM_DDE_INITIATE, OnDDEInitiate)
ON_MESSAGE(WM_DDE_EXECUTE, OnDDEExecute)
ON_MESSAGE(WM_DDE_TERMINATE, OnDDETerminate)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnToolTipTextFrame)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, OnToolTipTextFrame)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd()
    : m_nIDLastMessage(0),
      m_nIDTracking(0),
      m_dwDockStyle(0),
      m_bAutoMenuEnable(TRUE),
      m_nWindow(-1),
      m_nIDHelp(0),
      m_hMenuDefault(NULL),
      m_hAccelTable(NULL),
      m_nIdleFlags(0),
      m_cModalStack(0),
      m_pViewActive(NULL),
      m_phWndDisable(NULL),
      m_rectBorder(0, 0, 0, 0) {}

CFrameWnd::~CFrameWnd() {
  if (m_phWndDisable != NULL) delete[] m_phWndDisable;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (cs.lpszClass == NULL) {
    CWnd::PreCreateWindow(cs);
    cs.lpszClass = AFX_FRAME_CLASS_NAME;
  }
  if (cs.style & FWS_ADDTOTITLE) cs.style |= FWS_PREFIXTITLE;
  cs.dwExStyle |= WS_EX_CLIENTEDGE;
  return TRUE;
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                       LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) {
  HMENU hMenu = NULL;
  if (lpszMenuName != NULL) {
    HINSTANCE hInst = AfxFindResourceHandle(lpszMenuName, RT_MENU);
    hMenu = ::LoadMenu(hInst, lpszMenuName);
    if (hMenu == NULL) return FALSE;
  }
  m_strTitle = lpszWindowName;
  if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                rect.bottom - rect.top, pParentWnd->GetSafeHwnd(), hMenu, (LPVOID)pContext)) {
    if (hMenu != NULL) ::DestroyMenu(hMenu);
    return FALSE;
  }
  return TRUE;
}

LPCTSTR CFrameWnd::GetIconWndClass(DWORD dwDefaultStyle, UINT nIDResource) {
  HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE(nIDResource), RT_GROUP_ICON);
  HICON hIcon = ::LoadIcon(hInst, MAKEINTRESOURCE(nIDResource));
  if (hIcon == NULL) return NULL;
  CREATESTRUCT cs = {};
  cs.style = (LONG)dwDefaultStyle;
  PreCreateWindow(cs);
  WNDCLASS wc = {};
  if (cs.lpszClass == NULL || !::GetClassInfo(AfxGetInstanceHandle(), cs.lpszClass, &wc)) return NULL;
  return AfxRegisterWndClass(wc.style, wc.hCursor, wc.hbrBackground, hIcon);
}

BOOL CFrameWnd::LoadAccelTable(LPCTSTR lpszResourceName) {
  if (m_hAccelTable != NULL) return FALSE;
  HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_ACCELERATOR);
  m_hAccelTable = ::LoadAccelerators(hInst, lpszResourceName);
  return m_hAccelTable != NULL;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  m_nIDHelp = nIDResource;
  CString strFullString;
  if (AfxLoadString(nIDResource, strFullString)) AfxExtractSubString(m_strTitle, strFullString, 0, '\n');
  LPCTSTR lpszClass = GetIconWndClass(dwDefaultStyle, nIDResource);
  CString strTitle = m_strTitle;
  if (!Create(lpszClass, strTitle, dwDefaultStyle, rectDefault, pParentWnd, MAKEINTRESOURCE(nIDResource), 0L,
              pContext)) {
    return FALSE;
  }
  m_hMenuDefault = ::GetMenu(m_hWnd);
  LoadAccelTable(MAKEINTRESOURCE(nIDResource));
  if (pContext == NULL) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
  CCreateContext* pContext = (CCreateContext*)lpcs->lpCreateParams;
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  if (!OnCreateClient(lpcs, pContext)) return -1;
  PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
  RecalcLayout();
  return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  if (pContext != NULL && pContext->m_pNewViewClass != NULL) {
    if (CreateView(pContext, AFX_IDW_PANE_FIRST) == NULL) return FALSE;
  }
  return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
  CWnd* pView = (CWnd*)pContext->m_pNewViewClass->CreateObject();
  if (pView == NULL) return NULL;
  if (!pView->Create(NULL, NULL, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID, pContext)) {
    // A view that failed to create is deleted by its PostNcDestroy only
    // when it got a window; otherwise free it here.
    if (pView->m_hWnd == NULL && CWnd::FromHandlePermanent(NULL) == NULL) delete pView;
    return NULL;
  }
  if (pView->GetExStyle() & WS_EX_CLIENTEDGE) ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
  return pView;
}

void CFrameWnd::PostNcDestroy() { delete this; }

void CFrameWnd::OnDestroy() {
  // Bars and views go with the window; the active view is forgotten.
  m_pViewActive = NULL;
  CWnd::OnDestroy();
}

void CFrameWnd::OnClose() {
  // A frame that shows a print preview ends it first: the preview view is
  // the frame's active view only while it lives, and the close goes on with
  // the frame's own views and documents.
  if (m_lpfnCloseProc != NULL) {
    HWND hWnd = m_hWnd;
    m_lpfnCloseProc(this);
    if (!::IsWindow(hWnd) || CWnd::FromHandlePermanent(hWnd) != this) return;
    if (m_lpfnCloseProc != NULL) return;  // the preview stayed: so does the frame
  }
  CWinApp* pApp = AfxGetApp();
  const BOOL bMainWnd = pApp != NULL && pApp->m_pMainWnd == this;
  CDocument* pDocument = GetActiveDocument();
  if (bMainWnd) {
    // The main window takes every document with it: each changed one is
    // asked about, whichever view is active (an MDI frame's active view may
    // be a view of one document among several).
    if (!pApp->SaveAllModified()) return;
  } else if (pDocument != NULL && !pDocument->CanCloseFrame(this)) {
    return;
  }
  if (bMainWnd) {
    pApp->CloseAllDocuments(FALSE);
    if (pApp->m_pMainWnd == NULL) return;  // the main window went with its documents
    // A document that was active may be gone with the others.
    pDocument = GetActiveDocument();
  }
  if (pDocument != NULL && pDocument->m_bAutoDelete) {
    // The document closes with its last frame.
    BOOL bOtherFrame = FALSE;
    POSITION pos = pDocument->GetFirstViewPosition();
    while (pos != NULL) {
      CView* pView = pDocument->GetNextView(pos);
      if (pView->GetParentFrame() != this) {
        bOtherFrame = TRUE;
        break;
      }
    }
    if (!bOtherFrame) {
      pDocument->OnCloseDocument();
      return;
    }
    pDocument->PreCloseFrame(this);
  }
  DestroyWindow();
}

BOOL CFrameWnd::OnQueryEndSession() {
  CWinApp* pApp = AfxGetApp();
  if (pApp != NULL && pApp->m_pMainWnd == this) return pApp->SaveAllModified();
  return TRUE;
}

void CFrameWnd::OnEndSession(BOOL bEnding) {
  if (!bEnding) return;
  CWinApp* pApp = AfxGetApp();
  if (pApp != NULL && pApp->m_pMainWnd == this) {
    pApp->CloseAllDocuments(TRUE);
    pApp->ExitInstance();
  }
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (nType != SIZE_MINIMIZED) RecalcLayout();
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* pDC) {
  // The view covers the client area: erasing would only flicker.
  if (m_pViewActive != NULL) return TRUE;
  return CWnd::OnEraseBkgnd(pDC);
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
  if (m_pViewActive != NULL && ::IsWindow(m_pViewActive->m_hWnd))
    m_pViewActive->SetFocus();
  else
    CWnd::OnSetFocus(pOldWnd);
}

void CFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  CWnd::OnActivate(nState, pWndOther, bMinimized);
  CView* pActiveView = GetActiveView();
  if (pActiveView != NULL && nState != WA_INACTIVE && !bMinimized) {
    pActiveView->OnActivateView(TRUE, pActiveView, pActiveView);
  }
}

void CFrameWnd::OnDropFiles(HDROP hDropInfo) {
  CWinApp* pApp = AfxGetApp();
  UINT nFiles = ::DragQueryFile(hDropInfo, (UINT)-1, NULL, 0);
  for (UINT i = 0; i < nFiles; i++) {
    char szFileName[MAX_PATH];
    if (::DragQueryFile(hDropInfo, i, szFileName, MAX_PATH) && pApp != NULL) pApp->OpenDocumentFile(szFileName);
  }
  ::DragFinish(hDropInfo);
}

HACCEL CFrameWnd::GetDefaultAccelerator() {
  HACCEL hAccel = m_hAccelTable;
  if (hAccel == NULL) {
    CWnd* pMain = AfxGetMainWnd();
    if (pMain != NULL && pMain != this && pMain->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
      hAccel = ((CFrameWnd*)pMain)->m_hAccelTable;
  }
  return hAccel;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
    HACCEL hAccel = GetDefaultAccelerator();
    return hAccel != NULL && ::TranslateAccelerator(m_hWnd, hAccel, pMsg);
  }
  return FALSE;
}

CFrameWnd* CFrameWnd::GetActiveFrame() { return this; }

CView* CFrameWnd::GetActiveView() const { return m_pViewActive; }

CDocument* CFrameWnd::GetActiveDocument() {
  CView* pView = GetActiveView();
  return pView != NULL ? pView->GetDocument() : NULL;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
  CView* pViewOld = m_pViewActive;
  if (pViewNew == pViewOld) return;
  m_pViewActive = NULL;
  if (pViewOld != NULL && bNotify) pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
  m_pViewActive = pViewNew;
  if (pViewNew != NULL && bNotify) pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
  if (bNotify) m_nIdleFlags |= idleTitle;
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
  if (nCmdShow == -1) {
    if (!IsWindowVisible())
      nCmdShow = SW_SHOWNORMAL;
    else if (IsIconic())
      nCmdShow = SW_RESTORE;
  }
  if (nCmdShow != -1) {
    ShowWindow(nCmdShow);
    BringWindowToTop();
  }
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
  CView* pView = NULL;
  if (GetActiveView() == NULL) {
    CWnd* pWnd = GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
    if (pWnd != NULL && pWnd->IsKindOf(RUNTIME_CLASS(CView))) {
      pView = (CView*)pWnd;
      SetActiveView(pView, FALSE);
    }
  }
  if (bMakeVisible) {
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    if (pView != NULL) pView->OnActivateFrame(WA_INACTIVE, this);
    int nCmdShow = -1;
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL && pApp->m_pMainWnd == NULL) {
      nCmdShow = pApp->m_nCmdShow;
      pApp->m_nCmdShow = -1;
    }
    ActivateFrame(nCmdShow);
    if (pView != NULL) pView->OnActivateView(TRUE, pView, pView);
  }
  if (pDoc != NULL) pDoc->UpdateFrameCounts();
  OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::RecalcLayout(BOOL) {
  if (m_hWnd == NULL) return;
  RepositionBars(0, 0xffff, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder);
}

void CFrameWnd::DelayRecalcLayout(BOOL) { m_nIdleFlags |= idleLayout; }

BOOL CFrameWnd::NegotiateBorderSpace(UINT, LPRECT) { return TRUE; }

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  if ((GetStyle() & FWS_ADDTOTITLE) == 0) return;
  CDocument* pDocument = GetActiveDocument();
  if (bAddToTitle && pDocument != NULL)
    UpdateFrameTitleForDocument(pDocument->GetTitle());
  else
    UpdateFrameTitleForDocument(NULL);
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR lpszDocName) {
  CString strTitle;
  if (GetStyle() & FWS_PREFIXTITLE) {
    // "Document - Application" (with ":n" when the document has several frames)
    if (lpszDocName != NULL) {
      strTitle = lpszDocName;
      if (m_nWindow > 0) {
        char sz[16];
        wsprintf(sz, ":%d", m_nWindow);
        strTitle += sz;
      }
      strTitle += " - ";
    }
    strTitle += m_strTitle;
  } else {
    strTitle = m_strTitle;
    if (lpszDocName != NULL) {
      strTitle += " - ";
      strTitle += lpszDocName;
      if (m_nWindow > 0) {
        char sz[16];
        wsprintf(sz, ":%d", m_nWindow);
        strTitle += sz;
      }
    }
  }
  AfxSetWindowText(m_hWnd, strTitle);
}

void CFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
  if (hMenuAlt == NULL) hMenuAlt = m_hMenuDefault;
  if (hMenuAlt != NULL && ::GetMenu(m_hWnd) != hMenuAlt) ::SetMenu(m_hWnd, hMenuAlt);
}

void CFrameWnd::DelayUpdateFrameMenu(HMENU hMenuAlt) {
  (void)hMenuAlt;
  m_nIdleFlags |= idleMenu;
}

// Walks every item of a popup when it opens. Update handlers may insert or
// delete items of pMenu; they keep m_nIndex on the item being updated and
// this loop re-reads the count after each handler.
void CFrameWnd::OnInitMenuPopup(CMenu* pMenu, UINT, BOOL bSysMenu) {
  if (bSysMenu) return;
  CCmdUI state;
  state.m_pMenu = pMenu;
  state.m_pParentMenu = NULL;
  // A popup of the menu bar has the bar as its parent.
  HMENU hParentMenu = ::GetMenu(m_hWnd);
  if (hParentMenu != NULL) {
    int nCount = ::GetMenuItemCount(hParentMenu);
    for (int i = 0; i < nCount; i++) {
      if (::GetSubMenu(hParentMenu, i) == pMenu->m_hMenu) {
        state.m_pParentMenu = CMenu::FromHandle(hParentMenu);
        break;
      }
    }
  }
  state.m_nIndexMax = pMenu->GetMenuItemCount();
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
    state.m_nID = pMenu->GetMenuItemID((int)state.m_nIndex);
    if (state.m_nID == 0) continue;  // separator
    if (state.m_nID == (UINT)-1) {
      // A nested popup is enabled by its first item's handler.
      state.m_pSubMenu = pMenu->GetSubMenu((int)state.m_nIndex);
      if (state.m_pSubMenu == NULL) continue;
      state.m_nID = state.m_pSubMenu->GetMenuItemID(0);
      if (state.m_nID == 0 || state.m_nID == (UINT)-1) continue;
      state.DoUpdate(this, FALSE);
    } else {
      state.m_pSubMenu = NULL;
      state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
    }
    // The handler may have removed items: take the count again. When the item
    // just updated is still where it was, the removed ones followed it and
    // the pass goes on after it; otherwise step back to the first item after
    // the removed ones.
    UINT nCount = pMenu->GetMenuItemCount();
    const BOOL bStillHere =
        state.m_pSubMenu == NULL && state.m_nIndex < nCount && pMenu->GetMenuItemID((int)state.m_nIndex) == state.m_nID;
    if (nCount < state.m_nIndexMax && !bStillHere) {
      state.m_nIndex -= (state.m_nIndexMax - nCount);
      while (state.m_nIndex < nCount && pMenu->GetMenuItemID((int)state.m_nIndex) == state.m_nID) state.m_nIndex++;
    }
    state.m_nIndexMax = nCount;
  }
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu) {
  if (nFlags == 0xFFFF && hSysMenu == NULL) {
    m_nIDTracking = AFX_IDS_IDLEMESSAGE;
  } else if (nItemID == 0 || (nFlags & (MF_SEPARATOR | MF_POPUP))) {
    m_nIDTracking = 0;
  } else if (nItemID >= 0xF000 && nItemID < 0xF1F0) {
    m_nIDTracking = AFX_IDS_IDLEMESSAGE;
  } else if (nItemID >= AFX_IDM_FIRST_MDICHILD) {
    m_nIDTracking = AFX_IDS_IDLEMESSAGE;
  } else {
    m_nIDTracking = nItemID;
  }
  if (m_nIDTracking != m_nIDLastMessage) SendMessage(WM_SETMESSAGESTRING, m_nIDTracking);
}

void CFrameWnd::OnEnterIdle(UINT nWhy, CWnd* pWho) {
  CWnd::OnEnterIdle(nWhy, pWho);
  if (nWhy != MSGF_MENU || m_nIDTracking == m_nIDLastMessage) return;
  SetMessageText(m_nIDTracking);
}

CWnd* CFrameWnd::GetMessageBar() { return GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE); }

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const {
  CString str;
  rMessage.Empty();
  if (AfxLoadString(nID, str)) AfxExtractSubString(rMessage, str, 0, '\n');
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
  UINT nIDLast = m_nIDLastMessage;
  m_nIDLastMessage = (UINT)wParam;
  CWnd* pMessageBar = GetMessageBar();
  if (pMessageBar != NULL) {
    CString strMessage;
    LPCTSTR lpsz = NULL;
    if (lParam != 0) {
      lpsz = (LPCTSTR)lParam;
    } else if (wParam != 0) {
      GetMessageString((UINT)wParam, strMessage);
      lpsz = strMessage;
    }
    pMessageBar->SetWindowText(lpsz != NULL ? lpsz : "");
  }
  m_nIDTracking = (UINT)wParam;
  return nIDLast;
}

LRESULT CFrameWnd::OnPopMessageString(WPARAM wParam, LPARAM lParam) {
  if (m_nFlags & WF_TOOLTIPS) return 0;
  if (wParam == 0 && lParam == 0) wParam = AFX_IDS_IDLEMESSAGE;
  return SendMessage(WM_SETMESSAGESTRING, wParam, lParam);
}

void CFrameWnd::SetMessageText(LPCTSTR lpszText) { SendMessage(WM_SETMESSAGESTRING, 0, (LPARAM)lpszText); }
void CFrameWnd::SetMessageText(UINT nID) { SendMessage(WM_SETMESSAGESTRING, (WPARAM)nID); }

LRESULT CFrameWnd::OnIdleUpdateCmdUIMsg(WPARAM, LPARAM) {
  OnIdleUpdateCmdUI();
  return 0;
}

void CFrameWnd::OnIdleUpdateCmdUI() {
  if (m_nIdleFlags & idleMenu) OnUpdateFrameMenu(NULL);
  if (m_nIdleFlags & idleTitle) OnUpdateFrameTitle(TRUE);
  if (m_nIdleFlags & idleLayout) RecalcLayout(m_nIdleFlags & idleNotify);
  m_nIdleFlags = 0;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The active view (and through it the document) comes first, then the
  // frame itself, then the application.
  CView* pView = GetActiveView();
  if (pView != NULL && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  CWinApp* pApp = AfxGetApp();
  if (pApp != NULL && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return FALSE;
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  HWND hWndCtrl = (HWND)lParam;
  UINT nID = LOWORD(wParam);
  if (nID == ID_HELP && m_nIDHelp == 0 && hWndCtrl == NULL) {
    // plain help request with no context: the application decides
  }
  if (hWndCtrl == NULL) {
    // A menu command ends the status prompt of menu tracking.
    if (m_nIDTracking != 0) {
      m_nIDTracking = 0;
    }
  }
  return CWnd::OnCommand(wParam, lParam);
}

namespace {
struct CDisableCtx {
  std::vector<HWND>* pList;
  HWND hWndThis;
};
BOOL CALLBACK AfxDisableOthers(HWND h, LPARAM l) {
  CDisableCtx* c = (CDisableCtx*)l;
  if (h != c->hWndThis && ::IsWindowEnabled(h) && ::IsWindowVisible(h)) {
    c->pList->push_back(h);
    ::EnableWindow(h, FALSE);
  }
  return TRUE;
}
}  // namespace

void CFrameWnd::BeginModalState() {
  if (m_cModalStack++ > 0) return;
  // Disable every enabled top-level window of this thread except ourselves.
  std::vector<HWND> windows;
  CDisableCtx ctx = {&windows, m_hWnd};
  ::EnumThreadWindows(::GetCurrentThreadId(), AfxDisableOthers, (LPARAM)&ctx);
  m_phWndDisable = new HWND[windows.size() + 1];
  for (size_t i = 0; i < windows.size(); i++) m_phWndDisable[i] = windows[i];
  m_phWndDisable[windows.size()] = NULL;
  ::EnableWindow(m_hWnd, FALSE);
}

void CFrameWnd::EndModalState() {
  if (m_cModalStack == 0 || --m_cModalStack > 0) return;
  if (m_phWndDisable != NULL) {
    for (HWND* p = m_phWndDisable; *p != NULL; ++p)
      if (::IsWindow(*p)) ::EnableWindow(*p, TRUE);
    delete[] m_phWndDisable;
    m_phWndDisable = NULL;
  }
  ::EnableWindow(m_hWnd, TRUE);
}

void CFrameWnd::ShowOwnedWindows(BOOL bShow) { ::ShowOwnedPopups(m_hWnd, bShow); }

// Control bars register with their frame so the frame can find and lay them out.
void CFrameWnd::AddControlBar(CControlBar* pBar) { m_listControlBars.AddTail(pBar); }
void CFrameWnd::RemoveControlBar(CControlBar* pBar) {
  POSITION pos = m_listControlBars.Find(pBar);
  if (pos != NULL) m_listControlBars.RemoveAt(pos);
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) {
  if (nID == 0) return NULL;
  for (POSITION pos = m_listControlBars.GetHeadPosition(); pos != NULL;) {
    CWnd* pBar = (CWnd*)m_listControlBars.GetNext(pos);
    if ((UINT)pBar->GetDlgCtrlID() == nID) return (CControlBar*)pBar;
  }
  return NULL;
}

void CFrameWnd::EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle; }

// ShowControlBar and the bar state live with the bars (winbars.cpp).

BOOL CFrameWnd::OnBarCheck(UINT nID) {
  CControlBar* pBar = GetControlBar(nID);
  if (pBar != NULL) {
    ShowControlBar(pBar, (((CWnd*)pBar)->GetStyle() & WS_VISIBLE) == 0, FALSE);
    return TRUE;
  }
  return FALSE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
  CControlBar* pBar = GetControlBar(pCmdUI->m_nID);
  if (pBar != NULL) {
    pCmdUI->SetCheck((((CWnd*)pBar)->GetStyle() & WS_VISIBLE) != 0);
    return;
  }
  pCmdUI->ContinueRouting();
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI) {
  UINT nVK;
  switch (pCmdUI->m_nID) {
    case ID_INDICATOR_CAPS:
      nVK = VK_CAPITAL;
      break;
    case ID_INDICATOR_NUM:
      nVK = VK_NUMLOCK;
      break;
    case ID_INDICATOR_SCRL:
      nVK = VK_SCROLL;
      break;
    case ID_INDICATOR_KANA:
      nVK = VK_KANA;
      break;
    default:
      return;
  }
  pCmdUI->Enable(::GetKeyState((int)nVK) & 1);
}

void CFrameWnd::OnHelp() {
  CWinApp* pApp = AfxGetApp();
  if (pApp != NULL) pApp->WinHelp(m_nIDHelp != 0 ? 0x20000 + m_nIDHelp : 0, HELP_CONTEXT);
}

void CFrameWnd::OnContextHelp() {
  CWinApp* pApp = AfxGetApp();
  if (pApp != NULL) pApp->m_bHelpMode = TRUE;
  SetMessageText(AFX_IDS_HELPMODEMESSAGE);
}

LRESULT CFrameWnd::OnCommandHelp(WPARAM, LPARAM) { return 0; }
LRESULT CFrameWnd::OnHelpHitTest(WPARAM, LPARAM) { return 0; }

BOOL CFrameWnd::OnToolTipTextFrame(UINT id, NMHDR* pNMHDR, LRESULT* pResult) {
  // Tool tips of bars: the second field of the command's string; the first
  // field goes to the status bar.
  UINT_PTR nID = pNMHDR->idFrom;
  BOOL bWide = pNMHDR->code == TTN_NEEDTEXTW;
  UINT uFlags = bWide ? ((NMTTDISPINFOW*)pNMHDR)->uFlags : ((NMTTDISPINFOA*)pNMHDR)->uFlags;
  if (uFlags & TTF_IDISHWND) nID = (UINT_PTR)::GetDlgCtrlID((HWND)nID);
  if (nID != 0) {
    CString strFull;
    if (AfxLoadString((UINT)nID, strFull)) {
      CString strPrompt;
      AfxExtractSubString(strPrompt, strFull, 0, '\n');
      SetMessageText(strPrompt);
    }
  }
  return OnToolTipText(id, pNMHDR, pResult);
}

// DDE: the shell's open/print commands arrive as WM_DDE_EXECUTE with a
// command string in global memory.
LRESULT CFrameWnd::OnDDEInitiate(WPARAM wParam, LPARAM lParam) {
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL || pApp->m_pszExeName == NULL) return 0;
  ATOM aApp = LOWORD(lParam), aTopic = HIWORD(lParam);
  char szApp[256] = "", szTopic[256] = "";
  if (aApp != 0) ::GlobalGetAtomName(aApp, szApp, sizeof(szApp));
  if (aTopic != 0) ::GlobalGetAtomName(aTopic, szTopic, sizeof(szTopic));
  if ((aApp == 0 || lstrcmpi(szApp, pApp->m_pszExeName) == 0) && (aTopic == 0 || lstrcmpi(szTopic, "system") == 0)) {
    ATOM aA = ::GlobalAddAtom(pApp->m_pszExeName);
    ATOM aT = ::GlobalAddAtom("system");
    ::SendMessage((HWND)wParam, WM_DDE_ACK, (WPARAM)m_hWnd, MAKELPARAM(aA, aT));
  }
  return 0;
}

LRESULT CFrameWnd::OnDDEExecute(WPARAM wParam, LPARAM lParam) {
  UINT_PTR unused = 0;
  HGLOBAL hData = NULL;
  ::UnpackDDElParam(WM_DDE_EXECUTE, lParam, &unused, (PUINT_PTR)&hData);
  CString strCommand;
  LPCTSTR lpsz = (LPCTSTR)::GlobalLock(hData);
  if (lpsz != NULL) {
    SIZE_T nMax = ::GlobalSize(hData);
    strCommand = CString(lpsz, (int)strnlen(lpsz, nMax));
    ::GlobalUnlock(hData);
  }
  CWinApp* pApp = AfxGetApp();
  BOOL bOK = pApp != NULL && pApp->OnDDECommand(strCommand.GetBuffer());
  strCommand.ReleaseBuffer();
  ::PostMessage((HWND)wParam, WM_DDE_ACK, (WPARAM)m_hWnd,
                ::ReuseDDElParam(lParam, WM_DDE_EXECUTE, WM_DDE_ACK, bOK ? 0x8000 : 0, (UINT_PTR)hData));
  return 0;
}

LRESULT CFrameWnd::OnDDETerminate(WPARAM wParam, LPARAM lParam) {
  ::PostMessage((HWND)wParam, WM_DDE_TERMINATE, (WPARAM)m_hWnd, lParam);
  return 0;
}

// ---------------------------------------------------------------------------
// CMDIFrameWnd

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_VERT, OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_NEW, OnUpdateMDIWindowCmd)
ON_COMMAND_EX(ID_WINDOW_ARRANGE, OnMDIWindowCmd)
ON_COMMAND_EX(ID_WINDOW_CASCADE, OnMDIWindowCmd)
ON_COMMAND_EX(ID_WINDOW_TILE_HORZ, OnMDIWindowCmd)
ON_COMMAND_EX(ID_WINDOW_TILE_VERT, OnMDIWindowCmd)
ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
ON_WM_SIZE()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUIMsg)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd() : m_hWndMDIClient(NULL) {}

BOOL CMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  if (!CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext)) return FALSE;
  m_hMenuDefault = ::GetMenu(m_hWnd);
  return TRUE;
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*) {
  CMenu* pMenu = NULL;
  if (m_hMenuDefault == NULL) {
    HMENU hMenu = ::GetMenu(m_hWnd);
    if (hMenu != NULL) pMenu = CMenu::FromHandle(hMenu);
  } else {
    pMenu = CMenu::FromHandle(m_hMenuDefault);
  }
  return CreateClient(lpcs, pMenu);
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu* pWindowMenu) {
  CLIENTCREATESTRUCT ccs;
  ccs.hWindowMenu = pWindowMenu != NULL ? GetWindowMenuPopup(pWindowMenu->m_hMenu) : NULL;
  ccs.idFirstChild = AFX_IDM_FIRST_MDICHILD;
  DWORD dwStyle = WS_VISIBLE | WS_CHILD | WS_BORDER | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | MDIS_ALLCHILDSTYLES;
  m_hWndMDIClient = ::CreateWindowEx(WS_EX_CLIENTEDGE, "MDICLIENT", NULL, dwStyle, 0, 0, 0, 0, m_hWnd,
                                     (HMENU)(UINT_PTR)AFX_IDW_PANE_FIRST, AfxGetInstanceHandle(), (LPVOID)&ccs);
  if (m_hWndMDIClient == NULL) return FALSE;
  ::BringWindowToTop(m_hWndMDIClient);
  return TRUE;
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) {
  return ::DefFrameProc(m_hWnd, m_hWndMDIClient, nMsg, wParam, lParam);
}

// The "Window" popup: the one holding the window commands, else the
// second-last popup of the menu bar.
HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU hMenuBar) {
  if (hMenuBar == NULL) return NULL;
  int iItem = ::GetMenuItemCount(hMenuBar);
  while (iItem-- > 0) {
    HMENU hMenuPop = ::GetSubMenu(hMenuBar, iItem);
    if (hMenuPop == NULL) continue;
    int iItemMax = ::GetMenuItemCount(hMenuPop);
    for (int iItemPop = 0; iItemPop < iItemMax; iItemPop++) {
      UINT nID = ::GetMenuItemID(hMenuPop, iItemPop);
      if (nID >= AFX_IDM_WINDOW_FIRST && nID <= AFX_IDM_WINDOW_LAST) return hMenuPop;
    }
  }
  return NULL;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const {
  if (m_hWndMDIClient == NULL) return NULL;
  BOOL bMax = FALSE;
  HWND hWnd = (HWND)::SendMessage(m_hWndMDIClient, WM_MDIGETACTIVE, 0, (LPARAM)&bMax);
  CMDIChildWnd* pWnd = DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromHandlePermanent(hWnd));
  if (pbMaximized != NULL) *pbMaximized = pWnd != NULL && bMax;
  return pWnd;
}

CMenu* CMDIFrameWnd::MDISetMenu(CMenu* pFrameMenu, CMenu* pWindowMenu) {
  return CMenu::FromHandle((HMENU)::SendMessage(m_hWndMDIClient, WM_MDISETMENU, (WPARAM)pFrameMenu->GetSafeHmenu(),
                                                (LPARAM)pWindowMenu->GetSafeHmenu()));
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  CMDIChildWnd* pActive = MDIGetActive();
  return pActive != NULL ? (CFrameWnd*)pActive : (CFrameWnd*)this;
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg) {
  CMDIChildWnd* pActiveChild = MDIGetActive();
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
    if (pActiveChild != NULL && ::TranslateMDISysAccel(m_hWndMDIClient, pMsg)) return TRUE;
    // The active child's table (its document's) comes before the frame's.
    HACCEL hAccel = pActiveChild != NULL ? pActiveChild->m_hAccelTable : NULL;
    if (hAccel != NULL && ::TranslateAccelerator(m_hWnd, hAccel, pMsg)) return TRUE;
    return m_hAccelTable != NULL && ::TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg);
  }
  return FALSE;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The active child frame routes first (view, document, child, app).
  CMDIChildWnd* pActiveChild = MDIGetActive();
  if (pActiveChild != NULL && pActiveChild->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Items of the window list activate their child.
  UINT nID = LOWORD(wParam);
  if (lParam == 0 && nID >= AFX_IDM_FIRST_MDICHILD) {
    DefWindowProc(WM_COMMAND, wParam, lParam);
    return TRUE;
  }
  return CFrameWnd::OnCommand(wParam, lParam);
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  if ((GetStyle() & FWS_ADDTOTITLE) == 0) return;
  CMDIChildWnd* pActiveChild = MDIGetActive();
  // The last child is hidden before it goes: its document leaves the title.
  if (pActiveChild != NULL && !pActiveChild->IsWindowVisible()) pActiveChild = NULL;
  CDocument* pDocument = GetActiveDocument();
  if (bAddToTitle && pActiveChild != NULL && (pActiveChild->GetStyle() & WS_MAXIMIZE) == 0 &&
      (pDocument != NULL || (pDocument = pActiveChild->GetActiveDocument()) != NULL)) {
    UpdateFrameTitleForDocument(pDocument->GetTitle());
  } else {
    UpdateFrameTitleForDocument(NULL);
  }
}

void CMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
  CMDIChildWnd* pActiveWnd = MDIGetActive();
  if (pActiveWnd != NULL) {
    pActiveWnd->OnUpdateFrameMenu(TRUE, pActiveWnd, hMenuAlt);
  } else {
    if (hMenuAlt == NULL) hMenuAlt = m_hMenuDefault;
    ::SendMessage(m_hWndMDIClient, WM_MDISETMENU, (WPARAM)hMenuAlt, (LPARAM)GetWindowMenuPopup(hMenuAlt));
    ::DrawMenuBar(m_hWnd);
  }
}

void CMDIFrameWnd::DelayUpdateFrameMenu(HMENU) { OnUpdateFrameMenu(NULL); }

void CMDIFrameWnd::RecalcLayout(BOOL bNotify) { CFrameWnd::RecalcLayout(bNotify); }

HACCEL CMDIFrameWnd::GetDefaultAccelerator() {
  CMDIChildWnd* pActive = MDIGetActive();
  if (pActive != NULL && pActive->m_hAccelTable != NULL) return pActive->m_hAccelTable;
  return m_hAccelTable;
}

void CMDIFrameWnd::OnSize(UINT nType, int, int) {
  // The MDI client is resized by RecalcLayout, not by DefFrameProc.
  if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CMDIFrameWnd::OnIdleUpdateCmdUI() {
  if (m_nIdleFlags & idleMenu) {
    m_nIdleFlags &= ~idleMenu;
    OnUpdateFrameMenu(NULL);
  }
  CFrameWnd::OnIdleUpdateCmdUI();
  CMDIChildWnd* pActive = MDIGetActive();
  if (pActive != NULL) pActive->OnIdleUpdateCmdUI();
}

void CMDIFrameWnd::OnDestroy() {
  // The default menu is ours; a document menu shown last belongs to its template.
  HMENU hMenu = ::GetMenu(m_hWnd);
  if (hMenu != NULL && hMenu != m_hMenuDefault) ::SetMenu(m_hWnd, m_hMenuDefault);
  CFrameWnd::OnDestroy();
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI) { pCmdUI->Enable(MDIGetActive() != NULL); }

BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT nID) {
  UINT msg;
  WPARAM wParam = 0;
  switch (nID) {
    case ID_WINDOW_ARRANGE:
      msg = WM_MDIICONARRANGE;
      break;
    case ID_WINDOW_CASCADE:
      msg = WM_MDICASCADE;
      break;
    case ID_WINDOW_TILE_HORZ:
      msg = WM_MDITILE;
      wParam = MDITILE_HORIZONTAL;
      break;
    case ID_WINDOW_TILE_VERT:
      msg = WM_MDITILE;
      wParam = MDITILE_VERTICAL;
      break;
    default:
      return FALSE;
  }
  ::SendMessage(m_hWndMDIClient, msg, wParam, 0);
  return TRUE;
}

void CMDIFrameWnd::OnWindowNew() {
  CMDIChildWnd* pActiveChild = MDIGetActive();
  CDocument* pDocument = pActiveChild != NULL ? pActiveChild->GetActiveDocument() : NULL;
  if (pDocument == NULL) return;
  CDocTemplate* pTemplate = pDocument->GetDocTemplate();
  if (pTemplate == NULL) return;
  CFrameWnd* pFrame = pTemplate->CreateNewFrame(pDocument, pActiveChild);
  if (pFrame == NULL) return;
  pTemplate->InitialUpdateFrame(pFrame, pDocument);
}

LRESULT CMDIFrameWnd::OnMenuChar(WPARAM, LPARAM) { return Default(); }

CMDIChildWnd* CMDIFrameWnd::CreateNewChild(CRuntimeClass* pClass, UINT nResource, HMENU hMenu, HACCEL hAccel) {
  CMDIChildWnd* pFrame = (CMDIChildWnd*)pClass->CreateObject();
  if (pFrame == NULL) return NULL;
  pFrame->SetHandles(hMenu, hAccel);
  if (!pFrame->LoadFrame(nResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, this, NULL)) return NULL;
  pFrame->InitialUpdateFrame(NULL, TRUE);
  return pFrame;
}

// ---------------------------------------------------------------------------
// CMDIChildWnd

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
ON_WM_MDIACTIVATE()
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_WINDOWPOSCHANGING()
ON_WM_MOUSEACTIVATE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CMDIChildWnd::CMDIChildWnd() : m_hMenuShared(NULL) {}

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (cs.lpszClass == NULL) {
    CWnd::PreCreateWindow(cs);
    cs.lpszClass = AFX_FRAME_CLASS_NAME;
  }
  cs.style |= WS_CHILD;
  if (cs.style & FWS_ADDTOTITLE) cs.style |= FWS_PREFIXTITLE;
  return TRUE;
}

BOOL CMDIChildWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext) {
  if (pParentWnd == NULL) {
    CWnd* pMain = AfxGetMainWnd();
    pParentWnd = DYNAMIC_DOWNCAST(CMDIFrameWnd, pMain);
  }
  if (pParentWnd == NULL || pParentWnd->m_hWndMDIClient == NULL) return FALSE;

  CREATESTRUCT cs = {};
  cs.style = (LONG)(dwStyle | WS_CHILD);
  cs.lpszClass = lpszClassName;
  cs.lpszName = lpszWindowName;
  cs.x = rect.left;
  cs.y = rect.top;
  cs.cx = rect.right - rect.left;
  cs.cy = rect.bottom - rect.top;
  cs.hwndParent = pParentWnd->m_hWnd;
  cs.hInstance = AfxGetInstanceHandle();
  cs.lpCreateParams = (LPVOID)pContext;
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  // Created hidden; ActivateFrame shows it once the view is ready.
  MDICREATESTRUCT mcs = {};
  mcs.szClass = cs.lpszClass;
  mcs.szTitle = cs.lpszName;
  mcs.hOwner = cs.hInstance;
  mcs.x = cs.x;
  mcs.y = cs.y;
  mcs.cx = cs.cx;
  mcs.cy = cs.cy;
  mcs.style = (DWORD)cs.style & ~(WS_MAXIMIZE | WS_VISIBLE);
  mcs.lParam = (LPARAM)cs.lpCreateParams;
  m_strTitle = lpszWindowName;
  AfxHookWindowCreate(this);
  HWND hWnd = (HWND)::SendMessage(pParentWnd->m_hWndMDIClient, WM_MDICREATE, 0, (LPARAM)&mcs);
  AfxUnhookWindowCreate();
  if (hWnd == NULL) {
    if (m_hWnd != NULL) Detach();
    return FALSE;
  }
  if (cs.style & WS_VISIBLE) {
    ::ShowWindow(hWnd, (cs.style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    ::SendMessage(pParentWnd->m_hWndMDIClient, WM_MDIACTIVATE, (WPARAM)hWnd, 0);
  }
  return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  m_nIDHelp = nIDResource;
  CString strFullString, strTitle;
  if (AfxLoadString(nIDResource, strFullString)) AfxExtractSubString(strTitle, strFullString, 0, '\n');
  // The document's template provides the shared menu and accelerators.
  if (pContext != NULL && pContext->m_pNewDocTemplate != NULL &&
      pContext->m_pNewDocTemplate->IsKindOf(RUNTIME_CLASS(CMultiDocTemplate))) {
    CMultiDocTemplate* pTemplate = (CMultiDocTemplate*)pContext->m_pNewDocTemplate;
    if (m_hMenuShared == NULL) m_hMenuShared = pTemplate->m_hMenuShared;
    if (m_hAccelTable == NULL) m_hAccelTable = pTemplate->m_hAccelTable;
  }
  LPCTSTR lpszClass = GetIconWndClass(dwDefaultStyle, nIDResource);
  if (!Create(lpszClass, strTitle, dwDefaultStyle, rectDefault, DYNAMIC_DOWNCAST(CMDIFrameWnd, pParentWnd), pContext))
    return FALSE;
  return TRUE;
}

int CMDIChildWnd::OnCreate(LPCREATESTRUCT lpcs) {
  // WM_MDICREATE passes the creation context inside the MDICREATESTRUCT.
  MDICREATESTRUCT* pmcs = (MDICREATESTRUCT*)lpcs->lpCreateParams;
  CCreateContext* pContext = pmcs != NULL ? (CCreateContext*)pmcs->lParam : NULL;
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  if (!OnCreateClient(lpcs, pContext)) return -1;
  RecalcLayout();
  return 0;
}

LRESULT CMDIChildWnd::DefWindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) {
  return ::DefMDIChildProc(m_hWnd, nMsg, wParam, lParam);
}

BOOL CMDIChildWnd::DestroyWindow() {
  if (m_hWnd == NULL) return FALSE;
  // Destroyed through the MDI client so that it picks the next active child.
  CMDIFrameWnd* pFrame = GetMDIFrame();
  HWND hWnd = m_hWnd;
  if (pFrame != NULL && pFrame->m_hWndMDIClient != NULL) {
    MDIDestroy();
  } else {
    ::DestroyWindow(hWnd);
  }
  return TRUE;
}

void CMDIChildWnd::OnDestroy() {
  CFrameWnd::OnDestroy();
  // The system may size the going child once more after it has left the
  // active place (a maximised last child is restored on its way out), which
  // puts its document back into the frame's title; the title is made again
  // now that the child has gone from view.
  CMDIFrameWnd* pFrame = GetMDIFrame();
  if (pFrame != NULL && pFrame->m_hWnd != NULL) pFrame->OnUpdateFrameTitle(TRUE);
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* pMsg) {
  // Accelerators are handled by the MDI frame for the active child.
  (void)pMsg;
  return FALSE;
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() {
  HWND hWndMDIClient = ::GetParent(m_hWnd);
  if (hWndMDIClient == NULL) return NULL;
  return DYNAMIC_DOWNCAST(CMDIFrameWnd, CWnd::FromHandlePermanent(::GetParent(hWndMDIClient)));
}

void CMDIChildWnd::ActivateFrame(int nCmdShow) {
  BOOL bVisibleThen = IsWindowVisible();
  CMDIFrameWnd* pFrameWnd = GetMDIFrame();
  BOOL bMaximized = FALSE;
  CMDIChildWnd* pActiveFrame = pFrameWnd != NULL ? pFrameWnd->MDIGetActive(&bMaximized) : NULL;
  if (nCmdShow == -1) {
    if (!bVisibleThen)
      nCmdShow = (pActiveFrame != NULL && pActiveFrame != this && bMaximized) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    else if (IsIconic())
      nCmdShow = SW_RESTORE;
  }
  if (nCmdShow != -1) ShowWindow(nCmdShow);
  if (pFrameWnd != NULL) pFrameWnd->MDIActivate(this);
  // The frame menu follows the active child.
  OnUpdateFrameMenu(TRUE, this, NULL);
  if (pFrameWnd != NULL) ::DrawMenuBar(pFrameWnd->m_hWnd);
}

void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) {
  Default();
  CMDIFrameWnd* pFrame = GetMDIFrame();
  if (bActivate) {
    CView* pView = GetActiveView();
    if (pView != NULL) pView->OnActivateView(TRUE, pView, pView);
  }
  // When the last child goes the frame gets its own menu back.
  if (bActivate || pActivateWnd == NULL) OnUpdateFrameMenu(bActivate, pActivateWnd, NULL);
  if (pFrame != NULL) {
    pFrame->OnUpdateFrameTitle(TRUE);
    ::DrawMenuBar(pFrame->m_hWnd);
  }
  (void)pDeactivateWnd;
}

void CMDIChildWnd::OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt) {
  CMDIFrameWnd* pFrame = GetMDIFrame();
  if (pFrame == NULL) return;
  if (hMenuAlt == NULL && bActivate) hMenuAlt = m_hMenuShared;
  if (hMenuAlt != NULL && bActivate) {
    ::SendMessage(pFrame->m_hWndMDIClient, WM_MDISETMENU, (WPARAM)hMenuAlt,
                  (LPARAM)pFrame->GetWindowMenuPopup(hMenuAlt));
  } else if (hMenuAlt != NULL && !bActivate && pActivateWnd == NULL) {
    ::SendMessage(pFrame->m_hWndMDIClient, WM_MDISETMENU, (WPARAM)pFrame->m_hMenuDefault,
                  (LPARAM)pFrame->GetWindowMenuPopup(pFrame->m_hMenuDefault));
  } else if (!bActivate && pActivateWnd == NULL) {
    ::SendMessage(pFrame->m_hWndMDIClient, WM_MDISETMENU, (WPARAM)pFrame->m_hMenuDefault,
                  (LPARAM)pFrame->GetWindowMenuPopup(pFrame->m_hMenuDefault));
  }
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  CDocument* pDocument = GetActiveDocument();
  if (bAddToTitle && pDocument != NULL) {
    CString strTitle = pDocument->GetTitle();
    if (m_nWindow > 0) {
      char sz[16];
      wsprintf(sz, ":%d", m_nWindow);
      strTitle += sz;
    }
    AfxSetWindowText(m_hWnd, strTitle);
  }
  CMDIFrameWnd* pFrame = GetMDIFrame();
  if (pFrame != NULL) pFrame->OnUpdateFrameTitle(bAddToTitle);
}

void CMDIChildWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (nType != SIZE_MINIMIZED) RecalcLayout();
  CMDIFrameWnd* pFrame = GetMDIFrame();
  if (pFrame != NULL) {
    pFrame->DelayRecalcLayout();
    // Maximised, the child's document is in the frame's caption the
    // system's way ("App - [Doc]"); restored, the frame's own text names it.
    if (nType == SIZE_MAXIMIZED || nType == SIZE_RESTORED) pFrame->OnUpdateFrameTitle(TRUE);
  }
}

void CMDIChildWnd::OnWindowPosChanging(WINDOWPOS* lpWndPos) { CWnd::OnWindowPosChanging(lpWndPos); }

int CMDIChildWnd::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  int nResult = CFrameWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
  if (nResult == MA_NOACTIVATE || nResult == MA_NOACTIVATEANDEAT) return nResult;
  MDIActivate();
  return nResult;
}
