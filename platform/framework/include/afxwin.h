// Frames, document/view and the application: the framework's windowing
// core. Includes the message, GDI and window headers.
#pragma once

#include "platform/framework/include/fwdefs.h"
#include "platform/framework/include/afxobj.h"
#include "platform/framework/include/afxexcept.h"
#include "platform/framework/include/afxstr.h"
#include "platform/framework/include/afxgeom.h"
#include "platform/framework/include/afxcoll.h"
#include "platform/framework/include/afxfile.h"
#include "platform/framework/include/afxarchive.h"
#include "platform/framework/include/afxstate.h"
#include "platform/framework/include/afxmsgbox.h"
#include "platform/framework/include/afxthread.h"
#include "platform/framework/include/afxres.h"
#include "platform/framework/include/afxmsg.h"
#include "platform/framework/include/afxgdi.h"
#include "platform/framework/include/afxwnd.h"

// These names are declared ahead because the classes below refer to one another in a circle: a
// document lists views, a view points to its document, and a template creates both. Pointers need
// no more than the name. CControlBar gets no definition here, so a source file that calls its
// members must include its header too.
class CDocument;
class CView;
class CFrameWnd;
class CMDIChildWnd;
class CDocTemplate;
class CDocManager;
class CWinApp;
class CRecentFileList;
class CControlBar;
class COleDataObject;
// Effects of a drop (DROPEFFECT_ values), for the view's drag overridables.
typedef DWORD DROPEFFECT;

// What a frame needs to create its view and attach its document.
struct CCreateContext {
  // This is a run-time class and not a view, since the view does not exist yet when the context is
  // filled in. CView itself will not do here: its OnDraw is pure, so the class must be a derived
  // one that can be created dynamically.
  CRuntimeClass* m_pNewViewClass;
  CDocument* m_pCurrentDoc;
  CDocTemplate* m_pNewDocTemplate;
  CView* m_pLastView;
  CFrameWnd* m_pCurrentFrame;
  // Every pointer starts as NULL, so a caller may set just the ones it knows and a reader can test
  // the rest. The struct has no destructor and owns nothing it points to.
  CCreateContext()
      : m_pNewViewClass(NULL), m_pCurrentDoc(NULL), m_pNewDocTemplate(NULL), m_pLastView(NULL), m_pCurrentFrame(NULL) {}
};

// Frame styles
#define FWS_ADDTOTITLE 0x00008000L
// The FWS_ bits travel in the same DWORD as the WS_ styles, so they stay in the low word, which
// Windows leaves to the window class. WS_OVERLAPPEDWINDOW is 0x00CF0000, so adding FWS_ADDTOTITLE
// gives 0x00CF8000 with no bit shared.
#define FWS_PREFIXTITLE 0x00004000L
#define FWS_SNAPTOBARS 0x00002000L

// ---------------------------------------------------------------------------
// Frames

class FW_API CFrameWnd : public CWnd {
  // Dynamic creation lets a template build a frame from the CRuntimeClass it stores, which relies
  // on the constructor without arguments below. A derived frame needs the same macro to be usable
  // in a template.
  DECLARE_DYNCREATE(CFrameWnd)
 public:
  // The default argument of Create binds a reference to this object, so it is a static member that
  // outlives the call and not a temporary.
  static const CRect rectDefault;
  CFrameWnd();
  virtual ~CFrameWnd();

  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
              const RECT& rect = rectDefault, CWnd* pParentWnd = NULL, LPCTSTR lpszMenuName = NULL, DWORD dwExStyle = 0,
              CCreateContext* pContext = NULL);
  // Creates the frame with menu, accelerators, icon and title (string
  // nIDResource up to its first '\n') of that id in the resource library.
  virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                         CWnd* pParentWnd = NULL, CCreateContext* pContext = NULL);
  BOOL LoadAccelTable(LPCTSTR lpszResourceName);
  CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);

  virtual CFrameWnd* GetActiveFrame();
  virtual CDocument* GetActiveDocument();
  CView* GetActiveView() const;
  void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
  // The default of -1 is not an SW_ value, as those start at 0, so it can stand for "no show state
  // asked for".
  virtual void ActivateFrame(int nCmdShow = -1);
  virtual void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
  virtual void RecalcLayout(BOOL bNotify = TRUE);
  virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
  virtual void OnUpdateFrameMenu(HMENU hMenuAlt);
  void UpdateFrameTitleForDocument(LPCTSTR lpszDocName);
  // Only the stored base title changes here; the caption on screen is left alone until the frame
  // title is updated. GetTitle returns a copy, so a caller may keep it across a later SetTitle.
  void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle; }
  CString GetTitle() const { return m_strTitle; }
  virtual BOOL IsFrameWnd() const { return TRUE; }
  BOOL IsTracking() const { return FALSE; }

  // Status bar text: the message string shows the prompt of a command id
  // (the part of its string before '\n'), or the idle prompt.
  virtual void SetMessageText(LPCTSTR lpszText);
  // This overload is not virtual, while the text one is. A derived class that overrides the text
  // version hides this one unless it adds a using declaration. A literal 0 fits both overloads
  // equally well and does not compile, so cast it to UINT.
  void SetMessageText(UINT nID);
  virtual void GetMessageString(UINT nID, CString& rMessage) const;
  CWnd* GetMessageBar();
  UINT m_nIDLastMessage;
  UINT m_nIDTracking;

  void BeginModalState();
  void EndModalState();
  // The modal state is a count and not a flag, so that nested modal states work. With a count of
  // 2, ending the inner one leaves 1 and the frame still reports modal; each BeginModalState
  // therefore needs its own EndModalState.
  BOOL InModalState() const { return m_cModalStack != 0; }
  void ShowOwnedWindows(BOOL bShow);

  // Control bars (created by the program; laid out by RecalcLayout).
  CControlBar* GetControlBar(UINT nID);
  void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
  void EnableDocking(DWORD dwDockStyle);
  void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = NULL);
  void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = 0);
  void LoadBarState(LPCTSTR lpszProfileName);
  void SaveBarState(LPCTSTR lpszProfileName) const;
  void AddControlBar(CControlBar* pBar);
  void RemoveControlBar(CControlBar* pBar);
  // The list stores untyped pointers, so whoever reads it must cast back to CControlBar*. Emptying
  // the list does not delete the bars, and a bar that goes away first must be taken out with
  // RemoveControlBar, or the list keeps a dangling pointer.
  CPtrList m_listControlBars;
  DWORD m_dwDockStyle;

  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
  // This is called once WM_NCDESTROY, the last message of a window, has been handled. No window is
  // left to work with by then, so an override should only clean up the C++ object.
  virtual void PostNcDestroy();
  // Print preview: puts the frame's menu, bars and main pane away (and
  // back); m_lpfnCloseProc is set while the frame shows a preview.
  virtual void OnSetPreviewMode(BOOL bPreview, struct CPrintPreviewState* pState);
  // The initializer here covers every constructor, so NULL reliably means that no preview is
  // showing. A plain function pointer carries no object, which is why the frame is passed as an
  // argument.
  BOOL(CALLBACK* m_lpfnCloseProc)(CFrameWnd* pFrameWnd) = NULL;
  virtual HACCEL GetDefaultAccelerator();
  virtual void DelayUpdateFrameMenu(HMENU hMenuAlt);
  virtual void DelayRecalcLayout(BOOL bNotify = TRUE);
  virtual BOOL NegotiateBorderSpace(UINT nBorderCmd, LPRECT lpRectBorder);

  BOOL m_bAutoMenuEnable;
  int m_nWindow;  // number of this frame among its document's frames (0: only one)
  UINT m_nIDHelp;
  HMENU m_hMenuDefault;
  HACCEL m_hAccelTable;
  CString m_strTitle;
  int m_nIdleFlags;
  int m_cModalStack;
  CView* m_pViewActive;
  HWND* m_phWndDisable;
  CRect m_rectBorder;
  // The values are single bits, so several kinds of pending work fit into m_nIdleFlags. Menu and
  // layout together are 1 | 8 = 9, and clearing idleMenu with & ~1 leaves 8, the layout still to
  // be done. A new flag must be the next free power of two, 16.
  enum { idleMenu = 1, idleTitle = 2, idleNotify = 4, idleLayout = 8 };

  // Update pass of the menu bar's popups (WM_INITMENUPOPUP): each item's
  // CCmdUI is routed through this frame's command routing.
  afx_msg void OnInitMenuPopup(CMenu* pMenu, UINT nIndex, BOOL bSysMenu);
  afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
  afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPopMessageString(WPARAM wParam, LPARAM lParam);
  afx_msg void OnEnterIdle(UINT nWhy, CWnd* pWho);
  afx_msg void OnIdleUpdateCmdUI();
  afx_msg LRESULT OnIdleUpdateCmdUIMsg(WPARAM, LPARAM);
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnDestroy();
  afx_msg void OnClose();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnDropFiles(HDROP hDropInfo);
  // Returning FALSE objects to the end of the Windows session. Another program may still object
  // after this one agreed, so nothing should be torn down here; OnEndSession reports through
  // bEnding whether the session really ends.
  afx_msg BOOL OnQueryEndSession();
  afx_msg void OnEndSession(BOOL bEnding);
  afx_msg BOOL OnBarCheck(UINT nID);
  afx_msg void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
  afx_msg void OnUpdateKeyIndicator(CCmdUI* pCmdUI);
  afx_msg void OnHelp();
  afx_msg void OnContextHelp();
  afx_msg LRESULT OnDDEInitiate(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDDEExecute(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDDETerminate(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
  afx_msg void OnUpdateFrameTitleCmd(CCmdUI*) {}
  afx_msg BOOL OnToolTipTextFrame(UINT id, NMHDR* pNMHDR, LRESULT* pResult);

 protected:
  LPCTSTR GetIconWndClass(DWORD dwDefaultStyle, UINT nIDResource);
  void UpdateFrameTitleForDocumentName(LPCTSTR lpszDocName);
  // The message map, and not virtual dispatch, connects the afx_msg functions above to their
  // messages. A derived class that declares a handler of the same name, as CMDIFrameWnd does with
  // OnSize, also needs an entry in its own map, or the base handler goes on being called.
  DECLARE_MESSAGE_MAP()
};

// An MDI main window holds its children in a separate client window, m_hWndMDIClient, and not
// directly. The inline MDI functions send their requests to that client, so they have an effect
// only after it has been created.
class FW_API CMDIFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIFrameWnd)
 public:
  CMDIFrameWnd();
  HWND m_hWndMDIClient;

  virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                         CWnd* pParentWnd = NULL, CCreateContext* pContext = NULL);
  virtual BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu);
  virtual HMENU GetWindowMenuPopup(HMENU hMenuBar);
  // The message is sent and not posted, so the client has dealt with the activation before this
  // returns and a following MDIGetActive sees the result. The same holds for the other MDI helpers
  // here.
  void MDIActivate(CWnd* pWndActivate) {
    ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE, (WPARAM)AfxHwndOf(pWndActivate), 0);
  }
  // The pointer is an optional second result; leave it out when only the child matters.
  CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = NULL) const;
  void MDIIconArrange() { ::SendMessage(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0); }
  void MDIMaximize(CWnd* pWnd) { ::SendMessage(m_hWndMDIClient, WM_MDIMAXIMIZE, (WPARAM)AfxHwndOf(pWnd), 0); }
  // A zero wParam means "start from the active child", and a zero lParam asks for the child after
  // it.
  void MDINext() { ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 0); }
  // Windows has no separate message for going back: WM_MDINEXT with a nonzero lParam selects the
  // previous child.
  void MDIPrev() { ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 1); }
  void MDIRestore(CWnd* pWnd) { ::SendMessage(m_hWndMDIClient, WM_MDIRESTORE, (WPARAM)AfxHwndOf(pWnd), 0); }
  CMenu* MDISetMenu(CMenu* pFrameMenu, CMenu* pWindowMenu);
  // A wParam of 0 is MDITILE_VERTICAL, so this form places the children side by side. Use the
  // overload with nType for rows.
  void MDITile() { ::SendMessage(m_hWndMDIClient, WM_MDITILE, 0, 0); }
  void MDICascade() { ::SendMessage(m_hWndMDIClient, WM_MDICASCADE, 0, 0); }
  // The type goes to the client unchanged, so MDITILE_ flags can be combined: MDITILE_HORIZONTAL
  // (1) | MDITILE_SKIPDISABLED (2) sends 3, which tiles in rows and leaves disabled children out.
  void MDITile(int nType) { ::SendMessage(m_hWndMDIClient, WM_MDITILE, nType, 0); }
  void MDICascade(int nType) { ::SendMessage(m_hWndMDIClient, WM_MDICASCADE, nType, 0); }
  // The class must derive from CMDIChildWnd, as the new window is handed back as that type.
  CMDIChildWnd* CreateNewChild(CRuntimeClass* pClass, UINT nResource, HMENU hMenu = NULL, HACCEL hAccel = NULL);

  virtual CFrameWnd* GetActiveFrame();
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
  virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
  virtual void OnUpdateFrameMenu(HMENU hMenuAlt);
  virtual void RecalcLayout(BOOL bNotify = TRUE);
  virtual HACCEL GetDefaultAccelerator();
  virtual void DelayUpdateFrameMenu(HMENU hMenuAlt);

  afx_msg void OnUpdateMDIWindowCmd(CCmdUI* pCmdUI);
  afx_msg BOOL OnMDIWindowCmd(UINT nID);
  afx_msg void OnWindowNew();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnIdleUpdateCmdUI();
  afx_msg LRESULT OnMenuChar(WPARAM wParam, LPARAM lParam);
  afx_msg void OnDestroy();

 protected:
  DECLARE_MESSAGE_MAP()
};

// A child is a full frame with its own view, title and accelerators, yet also a WS_CHILD window.
// Its parent is the MDI client and not the main frame, which is why the helpers below message
// GetParent() and GetMDIFrame exists to reach the frame.
class FW_API CMDIChildWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIChildWnd)
 public:
  CMDIChildWnd();
  // The parameters differ from those of CFrameWnd::Create, which is not virtual, so this hides
  // that function and does not override it. Menu name and extended style are absent, and the
  // parent must be an MDI frame.
  virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
                      DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                      CMDIFrameWnd* pParentWnd = NULL, CCreateContext* pContext = NULL);
  // This does override the base version, but without its defaults for style and parent. Default
  // arguments follow the static type: a call through CFrameWnd* may omit them and gets an
  // overlapped style and a NULL parent, while a call through CMDIChildWnd* has to pass both.
  virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext = NULL);
  virtual BOOL DestroyWindow();
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  virtual void ActivateFrame(int nCmdShow = -1);
  virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
  // With three parameters this is a new virtual function and not an override of the HMENU version
  // in CFrameWnd. A call through CFrameWnd* with a menu alone still runs the base code.
  virtual void OnUpdateFrameMenu(BOOL bActive, CWnd* pActivateWnd, HMENU hMenuAlt);
  virtual LRESULT DefWindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam);
  virtual CFrameWnd* GetActiveFrame() { return this; }

  CMDIFrameWnd* GetMDIFrame();
  // Destruction is requested from the client and not done with a direct destroy, because the
  // client also has to take the child off its window list and menu.
  void MDIDestroy() { ::SendMessage(GetParent()->GetSafeHwnd(), WM_MDIDESTROY, (WPARAM)m_hWnd, 0); }
  void MDIActivate() { ::SendMessage(GetParent()->GetSafeHwnd(), WM_MDIACTIVATE, (WPARAM)m_hWnd, 0); }
  void MDIMaximize() { ::SendMessage(GetParent()->GetSafeHwnd(), WM_MDIMAXIMIZE, (WPARAM)m_hWnd, 0); }
  void MDIRestore() { ::SendMessage(GetParent()->GetSafeHwnd(), WM_MDIRESTORE, (WPARAM)m_hWnd, 0); }
  // The handles are only stored: nothing is loaded, the visible menu does not change, and the
  // earlier handles are overwritten without being destroyed. m_hAccelTable is the field inherited
  // from CFrameWnd, while m_hMenuShared belongs to this class.
  void SetHandles(HMENU hMenu, HACCEL hAccel) {
    m_hMenuShared = hMenu;
    m_hAccelTable = hAccel;
  }

  HMENU m_hMenuShared;  // menu of the frame while this child is active

  // WM_MDIACTIVATE goes both to the child losing activation and to the one gaining it; bActivate
  // tells which side this window is on.
  afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnWindowPosChanging(WINDOWPOS* lpWndPos);
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  afx_msg void OnDestroy();

 protected:
  DECLARE_MESSAGE_MAP()
};

// ---------------------------------------------------------------------------
// Document/view

class FW_API CDocument : public CCmdTarget {
  // CDocument has run-time type information but cannot be created from it. A program's document
  // class needs DECLARE_DYNCREATE, because templates take a CRuntimeClass and create the document
  // through it.
  DECLARE_DYNAMIC(CDocument)
 public:
  CDocument();
  virtual ~CDocument();

  // The reference is to the member itself, so it changes with SetTitle and dies with the document.
  // Copy it into a CString to keep the old text; GetPathName works the same way.
  const CString& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(LPCTSTR lpszTitle);
  const CString& GetPathName() const { return m_strPathName; }
  virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE);
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
  // Ask through this function and not through m_bModified, since a derived document may override
  // it to count changes held elsewhere.
  virtual BOOL IsModified() { return m_bModified; }
  // Only the flag is set; no view or title is refreshed. The default argument marks a change, and
  // FALSE clears the mark.
  virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

  // Start here and call GetNextView while the position is not NULL. With two views, the first call
  // returns view 1 and moves to view 2, and the second returns view 2 and sets the position to
  // NULL. The position has already moved on when a view is returned, so that view may then leave
  // the list.
  virtual POSITION GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
  virtual CView* GetNextView(POSITION& rPosition) const { return (CView*)m_viewList.GetNext(rPosition); }
  void AddView(CView* pView);
  void RemoveView(CView* pView);
  // Calls OnUpdate of every view except pSender.
  void UpdateAllViews(CView* pSender, LPARAM lHint = 0L, CObject* pHint = NULL);
  void SendInitialUpdate();

  // The default drops nothing. A document class that holds data overrides this to empty itself
  // while the object lives on, and it should cope with being called on a document that is already
  // empty.
  virtual void DeleteContents() {}
  virtual void OnChangedViewList();
  virtual void OnCloseDocument();
  virtual void PreCloseFrame(CFrameWnd* pFrame) {}
  virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
  virtual BOOL OnNewDocument();
  virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
  virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
  virtual BOOL SaveModified();
  virtual BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE);
  virtual BOOL DoFileSave();
  virtual void UpdateFrameCounts();
  virtual void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault);
  // A file obtained here goes back through ReleaseFile, whose bAbort separates a failed transfer
  // from a normal close. A document that keeps its data in another kind of storage should override
  // the two together. Details of a failed open come back in pError.
  virtual CFile* GetFile(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError);
  virtual void ReleaseFile(CFile* pFile, BOOL bAbort);
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
  virtual void OnIdle() {}

  afx_msg void OnFileClose();
  afx_msg void OnFileSave();
  afx_msg void OnFileSaveAs();

  CString m_strTitle;
  CString m_strPathName;
  CDocTemplate* m_pDocTemplate;
  // Views are stored as void* and cast straight back in GetNextView, so the pointer put in must be
  // a CView*. A pointer to some other base of the view could differ in address and come back
  // wrong.
  CPtrList m_viewList;
  BOOL m_bModified;
  BOOL m_bAutoDelete;
  BOOL m_bEmbedded;

 protected:
  DECLARE_MESSAGE_MAP()
  friend class CDocTemplate;
};

class FW_API CView : public CWnd {
  DECLARE_DYNAMIC(CView)
 public:
  CView();
  virtual ~CView();
  // This is not virtual, so a derived view can redeclare it to return its own document type
  // through a cast. The stored pointer is returned unchecked and is NULL for a view with no
  // document.
  CDocument* GetDocument() const { return m_pDocument; }
  // The explicit CWnd:: is essential: without it the function would call itself without end.
  CFrameWnd* GetParentFrame() const { return CWnd::GetParentFrame(); }

  virtual BOOL IsSelected(const CObject* pDocItem) const { return FALSE; }
  virtual void OnInitialUpdate();
  virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
  // Printing reaches this function as well, through the default OnPrint. Draw only on the DC
  // passed in, and do not assume screen resolution or a visible window.
  virtual void OnDraw(CDC* pDC) = 0;
  // Writing "struct CPrintInfo" here also declares that name for the enclosing namespace, which is
  // what lets the declarations below say plain CPrintInfo. They would no longer compile if this
  // line were moved beneath them.
  virtual void OnPrepareDC(CDC* pDC, struct CPrintInfo* pInfo = NULL);
  // Printing overridables; the print loop and preview that call them come
  // with the printing classes. OnPrint draws through OnDraw by default.
  virtual BOOL OnPreparePrinting(CPrintInfo* pInfo) { return TRUE; }
  // Fonts and other GDI objects made for the printer DC belong here, with their release in
  // OnEndPrinting, so that they last for the whole job and not just one page.
  virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {}
  virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo) { OnDraw(pDC); }
  virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) {}
  virtual void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, class CPreviewView* pView);
  // The print dialog (or the default printer for a preview or a direct
  // print); FALSE when cancelled or no printer DC can be had.
  BOOL DoPreparePrinting(CPrintInfo* pInfo);
  // Starts a print preview of pPrintView in the main frame (afxprint.h).
  virtual BOOL DoPrintPreview(UINT nIDResource, CView* pPrintView, CRuntimeClass* pPreviewViewClass,
                              struct CPrintPreviewState* pState);
  // ID_FILE_PRINT (print dialog) and ID_FILE_PRINT_DIRECT (no dialog), and
  // ID_FILE_PRINT_PREVIEW; a view maps them in its own message map.
  afx_msg void OnFilePrint();
  afx_msg void OnFilePrintPreview();
  virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
  virtual void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd) {}
  // Drag and drop onto the view, called by its COleDropTarget (afxole.h);
  // the defaults accept nothing. OnDropEx answering (DROPEFFECT)-1 lets
  // OnDrop handle the drop.
  virtual DROPEFFECT OnDragEnter(class COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) { return 0; }
  virtual DROPEFFECT OnDragOver(class COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) { return 0; }
  virtual void OnDragLeave() {}
  virtual BOOL OnDrop(class COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) { return FALSE; }
  virtual DROPEFFECT OnDropEx(class COleDataObject* pDataObject, DROPEFFECT dropDefault, DROPEFFECT dropList,
                              CPoint point) {
    // DROPEFFECT is unsigned, so the marker is 0xFFFFFFFF and a test for a negative value would
    // never succeed. An override that deals with the drop itself returns a real effect, and 0 then
    // means that nothing was dropped.
    return (DROPEFFECT)-1;
  }
  virtual DROPEFFECT OnDragScroll(DWORD dwKeyState, CPoint point) { return 0; }
  // A plain view has nowhere to scroll, so this and OnScrollBy report FALSE. A scrolling view
  // overrides them, and bDoScroll of FALSE asks whether a move is possible without making it.
  virtual BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) { return FALSE; }
  virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE) { return FALSE; }
  virtual void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = 0);
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
  virtual void PostNcDestroy();
  // A pane of a splitter with shared scroll bars uses the splitter's bars.
  virtual CScrollBar* GetScrollBarCtrl(int nBar) const;

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  afx_msg LRESULT OnInitialUpdateMsg(WPARAM, LPARAM);

  // This is the view's half of a two-way link; the other half is its entry in the document's
  // m_viewList. Change both together, or updates miss the view or reach one that is gone. The view
  // does not own the document.
  CDocument* m_pDocument;

 protected:
  DECLARE_MESSAGE_MAP()
  friend class CDocument;
};

class FW_API CDocTemplate : public CCmdTarget {
  DECLARE_DYNAMIC(CDocTemplate)
 protected:
  // The constructor is protected because a template is only made as one of the derived kinds,
  // which decide how many documents can be open. The three run-time classes are what it needs to
  // create a document, its frame and its view on demand.
  CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);

 public:
  virtual ~CDocTemplate();

  // Fields of the document string (resource nIDResource), separated by '\n'.
  enum DocStringIndex {
    // The values are field positions counted from 0, so their order is tied to the resource
    // strings and must not change. In "App\nLabel\nLabel File", windowTitle (0) is "App", docName
    // (1) is "Label", fileNewName (2) is "Label File", and filterName (3) is not there.
    windowTitle,      // title of an SDI main window
    docName,          // base of untitled names ("Label" gives "Label1")
    fileNewName,      // name in the File New choice
    filterName,       // file dialog filter name
    filterExt,        // default extension (".lbl")
    regFileTypeId,    // registry file type id
    regFileTypeName,  // registry file type name
  };
  virtual BOOL GetDocString(CString& rString, enum DocStringIndex index) const;

  virtual void LoadTemplate();
  virtual POSITION GetFirstDocPosition() const = 0;
  virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
  virtual void AddDocument(CDocument* pDoc);
  virtual void RemoveDocument(CDocument* pDoc);

  // The values rise with certainty, so answers from several templates can be compared as numbers.
  // If one answers maybeAttemptForeign (1) and another yesAttemptNative (4), the second is the
  // better choice. A new level must be put at its proper rank, not just at the end.
  enum Confidence {
    noAttempt,
    maybeAttemptForeign,
    maybeAttemptNative,
    yesAttemptForeign,
    yesAttemptNative,
    yesAlreadyOpen
  };
  virtual Confidence MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch);
  // The signatures give the order of creation: the document comes first because CreateNewFrame
  // takes it, and InitialUpdateFrame needs both.
  virtual CDocument* CreateNewDocument();
  virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
  virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
  virtual BOOL SaveAllModified();
  virtual void CloseAllDocuments(BOOL bEndSession);
  virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
  virtual void SetDefaultTitle(CDocument* pDocument) = 0;
  virtual void OnIdle();
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
  void SetContainerInfo(UINT nIDOleInPlaceContainer) { m_nIDContainerResource = nIDOleInPlaceContainer; }
  void SetServerInfo(UINT nIDOleEmbedding, UINT nIDOleInPlaceServer = 0, CRuntimeClass* pOleFrameClass = NULL,
                     CRuntimeClass* pOleViewClass = NULL) {
    m_nIDServerResource = nIDOleEmbedding;
  }

  UINT m_nIDResource;
  UINT m_nIDContainerResource;
  UINT m_nIDServerResource;
  CRuntimeClass* m_pDocClass;
  CRuntimeClass* m_pFrameClass;
  CRuntimeClass* m_pViewClass;
  CString m_strDocStrings;
  BOOL m_bAutoDelete;
  void* m_pAttachedFactory;
};

class FW_API CSingleDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CSingleDocTemplate)
 public:
  CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);
  virtual ~CSingleDocTemplate();
  virtual void AddDocument(CDocument* pDoc);
  virtual void RemoveDocument(CDocument* pDoc);
  virtual POSITION GetFirstDocPosition() const;
  virtual CDocument* GetNextDoc(POSITION& rPos) const;
  virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE);
  virtual void SetDefaultTitle(CDocument* pDocument);
  // A single pointer takes the place of a list, so there is room for one document, and opening
  // another has to reuse or replace it. The position functions have no list to lean on and must
  // derive their POSITION from this pointer.
  CDocument* m_pOnlyDoc;
};

class FW_API CMultiDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CMultiDocTemplate)
 public:
  CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);
  virtual ~CMultiDocTemplate();
  virtual void LoadTemplate();
  virtual void AddDocument(CDocument* pDoc);
  virtual void RemoveDocument(CDocument* pDoc);
  virtual POSITION GetFirstDocPosition() const;
  virtual CDocument* GetNextDoc(POSITION& rPos) const;
  virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE);
  virtual void SetDefaultTitle(CDocument* pDocument);

  // The menu and accelerator table are held once per template and not per window, matching the
  // pair that CMDIChildWnd::SetHandles takes. A child window must not destroy them, since its
  // siblings may still use them.
  HMENU m_hMenuShared;
  HACCEL m_hAccelTable;
  CPtrList m_docList;
  // This number is added to the docName field to build untitled names: with "Label", a count of 2
  // gives "Label2".
  UINT m_nUntitledCount;
};

// The manager holds the document templates and does the work that spans them, such as saving or
// closing all documents. CWinApp keeps one in m_pDocManager and offers functions of the same
// names.
class FW_API CDocManager : public CObject {
  DECLARE_DYNAMIC(CDocManager)
 public:
  CDocManager();
  virtual ~CDocManager();

  virtual void AddDocTemplate(CDocTemplate* pTemplate);
  virtual POSITION GetFirstDocTemplatePosition() const { return m_templateList.GetHeadPosition(); }
  virtual CDocTemplate* GetNextDocTemplate(POSITION& pos) const { return (CDocTemplate*)m_templateList.GetNext(pos); }
  virtual void RegisterShellFileTypes(BOOL bCompat);
  void UnregisterShellFileTypes();
  virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
  virtual BOOL SaveAllModified();
  virtual void CloseAllDocuments(BOOL bEndSession);
  virtual int GetOpenDocumentCount();
  // The file dialog of File Open and Save As. bOpenFileDialog selects the
  // kind; pTemplate's filter comes first (all templates when NULL).
  virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                CDocTemplate* pTemplate);
  // The command is not const, so the parser may alter the text in place. Pass a writable buffer
  // and never a string literal.
  virtual BOOL OnDDECommand(LPTSTR lpszCommand);
  virtual void OnFileNew();
  virtual void OnFileOpen();
  int GetDocumentCount();

  CPtrList m_templateList;
  // These statics exist without any CDocManager object, so they can be used while global objects
  // are still being constructed. One copy is shared by the whole module.
  static BOOL bStaticInit;
  static CDocManager* pStaticDocManager;
  static CPtrList* pStaticList;
};

// ---------------------------------------------------------------------------
// Application

class FW_API CCommandLineInfo : public CObject {
 public:
  CCommandLineInfo();
  virtual ~CCommandLineInfo();
  // Called for each argument: bFlag when it started with '/' or '-' (the
  // marker removed), bLast for the final argument.
  virtual void ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL bLast);

  BOOL m_bShowSplash;
  BOOL m_bRunEmbedded;
  BOOL m_bRunAutomated;
  // FileNew is 0, so a zeroed object asks for a new document and not for nothing. A program that
  // wants to start without a document sets FileNothing before it calls ProcessShellCommand.
  enum {
    FileNew,
    FileOpen,
    FilePrint,
    FilePrintTo,
    FileDDE,
    AppRegister,
    AppUnregister,
    FileNothing = -1
  } m_nShellCommand;
  CString m_strFileName;
  // The printer, driver and port matter for FilePrintTo, where the shell names a target printer
  // along with the file.
  CString m_strPrinterName;
  CString m_strDriverName;
  CString m_strPortName;

 protected:
  // The flag is plain char even in a build where TCHAR is wide, so ParseParam has to convert it
  // first there; file names keep TCHAR so that no character is lost.
  void ParseParamFlag(const char* pszParam);
  void ParseParamNotFlag(const TCHAR* pszParam);
  void ParseLast(BOOL bLast);
};

// Most-recently-used file list kept in the profile section as "File1".. .
class FW_API CRecentFileList {
 public:
  // The entry format is in printf style: "File%d" turns array index 0 into "File1", so profile
  // entries count from 1 while the array counts from 0.
  CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize, int nMaxDispLen = 30);
  virtual ~CRecentFileList();
  int GetSize() const { return m_nSize; }
  // The index is not checked and must lie between 0 and m_nSize - 1. The result is a reference, so
  // assigning to it changes the list itself.
  CString& operator[](int nIndex) { return m_arrNames[nIndex]; }
  virtual void Remove(int nIndex);
  virtual void Add(LPCTSTR lpszPathName);
  BOOL GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir, BOOL bAtLeastName = TRUE) const;
  virtual void UpdateMenu(CCmdUI* pCmdUI);
  virtual void ReadList();
  virtual void WriteList();

  int m_nSize;
  // The array is reached through a bare pointer, so a copy of the list object would share it with
  // the original. Pass the list by pointer or reference.
  CString* m_arrNames;
  CString m_strSectionName;
  CString m_strEntryFormat;
  UINT m_nStart;
  int m_nMaxDisplayLength;
  CString m_strOriginal;  // text of the placeholder item
};

// The m_psz strings are allocated with malloc (_strdup); a program may
// replace one by freeing it and assigning its own _strdup copy.
class FW_API CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)
 public:
  explicit CWinApp(LPCTSTR lpszAppName = NULL);
  virtual ~CWinApp();

  // These strings are pointers to const, so replacing one takes a cast: free((void*)m_pszAppName),
  // then assign the new _strdup copy.
  LPCTSTR m_pszAppName;
  HINSTANCE m_hInstance;
  LPTSTR m_lpCmdLine;
  int m_nCmdShow;
  LPCTSTR m_pszExeName;
  LPCTSTR m_pszHelpFilePath;
  LPCTSTR m_pszProfileName;
  LPCTSTR m_pszRegistryKey;
  CDocManager* m_pDocManager;
  CRecentFileList* m_pRecentFileList;
  BOOL m_bHelpMode;
  UINT m_nNumPreviewPages;
  enum AFX_HELP_TYPE { afxWinHelp = 0, afxHTMLHelp = 1 };
  AFX_HELP_TYPE m_eHelpType;

  // Profile: under HKCU\Software\<registry key>\<profile name>\<section>
  // when a registry key is set, else the INI file m_pszProfileName.
  void SetRegistryKey(LPCTSTR lpszRegistryKey);
  void SetRegistryKey(UINT nIDRegistryKey);
  HKEY GetAppRegistryKey();
  HKEY GetSectionKey(LPCTSTR lpszSection);
  // The default is an int but the result is a UINT, so a default of -1 comes back as 0xFFFFFFFF.
  // Cast the result to int before testing its sign.
  virtual UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
  virtual BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
  virtual CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = NULL);
  virtual BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
  // *ppData is allocated with new[]; the caller deletes it.
  virtual BOOL GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes);
  virtual BOOL WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes);
  // Call SetRegistryKey first when the registry is to be used, because the key decides where the
  // profile lives. In the reverse order the recent files would be read from the INI file and later
  // saved to the registry.
  void LoadStdProfileSettings(UINT nMaxMRU = 4);
  void SaveStdProfileSettings();

  HCURSOR LoadCursor(LPCTSTR lpszResourceName) const;
  // MAKEINTRESOURCE packs the id into a pointer value: id 128 becomes 0x80 and not the address of
  // any text. The string overload must therefore not read its argument as characters without
  // checking.
  HCURSOR LoadCursor(UINT nIDResource) const { return LoadCursor(MAKEINTRESOURCE(nIDResource)); }
  // The leading :: reaches the Win32 function instead of the members of the same name. A NULL
  // instance selects the system's own cursors, such as IDC_WAIT; they are shared and must not be
  // destroyed.
  HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const { return ::LoadCursor(NULL, lpszCursorName); }
  HICON LoadIcon(LPCTSTR lpszResourceName) const;
  HICON LoadIcon(UINT nIDResource) const { return LoadIcon(MAKEINTRESOURCE(nIDResource)); }
  HICON LoadStandardIcon(LPCTSTR lpszIconName) const { return ::LoadIcon(NULL, lpszIconName); }

  void AddDocTemplate(CDocTemplate* pTemplate);
  POSITION GetFirstDocTemplatePosition() const;
  CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
  virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
  virtual void AddToRecentFileList(LPCTSTR lpszPathName);
  BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog, CDocTemplate* pTemplate);
  void CloseAllDocuments(BOOL bEndSession);
  virtual BOOL SaveAllModified();
  int GetOpenDocumentCount();

  // This only fills in rCmdInfo, and ProcessShellCommand acts on it, so a program can adjust the
  // choice in between. Add the document templates before that second step, since creating or
  // opening a document needs one.
  void ParseCommandLine(CCommandLineInfo& rCmdInfo);
  BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);
  void EnableShellOpen();
  void RegisterShellFileTypes(BOOL bCompat = FALSE);
  void UnregisterShellFileTypes();

  virtual BOOL InitApplication();
  // Returning FALSE ends the program without entering Run, so an override should do so when it
  // could not set up the main window.
  virtual BOOL InitInstance();
  virtual int ExitInstance();
  virtual int Run();
  // The count grows with each call while the message queue stays empty. Return FALSE when no idle
  // work is left, so that the thread waits for a message instead of spinning.
  virtual BOOL OnIdle(LONG lCount);
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  virtual BOOL OnDDECommand(LPTSTR lpszCommand);
  virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);
  virtual void DoWaitCursor(int nCode);
  virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);
  virtual void HtmlHelp(DWORD_PTR dwData, UINT nCmd = 0x000F);
  virtual BOOL SaveAllModifiedOnExit() { return SaveAllModified(); }
  void EnableHtmlHelp() { m_eHelpType = afxHTMLHelp; }
  void SetDialogBkColor(COLORREF = RGB(192, 192, 192), COLORREF = RGB(0, 0, 0)) {}
  void Enable3dControls() {}
  BOOL AfxOleInitDone() const { return m_bOleInit; }

  afx_msg void OnFileNew();
  afx_msg void OnFileOpen();
  afx_msg void OnAppExit();
  afx_msg void OnHelp();
  afx_msg void OnHelpFinder();
  afx_msg void OnContextHelp();
  afx_msg void OnHelpIndex();
  afx_msg void OnHelpUsing();
  afx_msg void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
  afx_msg BOOL OnOpenRecentFile(UINT nID);
  afx_msg void OnFilePrintSetup();

  // Waits can nest, so they are counted. Two of them raise this to 2; when the inner one ends it
  // drops to 1 and the wait cursor stays, and only at 0 is m_hcurWaitCursorRestore due back.
  int m_nWaitCursorCount;
  HCURSOR m_hcurWaitCursorRestore;
  BOOL m_bOleInit;

 protected:
  DECLARE_MESSAGE_MAP()
};

// Shows the wait cursor for the object's lifetime.
class FW_API CWaitCursor {
 public:
  // Constructor and destructor form the pair that starts and ends the wait, so declare a named
  // local variable. An unnamed temporary would be destroyed at the end of its statement and the
  // cursor would change back at once.
  CWaitCursor();
  ~CWaitCursor();
  // Call this after something like a message box has changed the cursor while the object is still
  // in scope.
  void Restore();
};

FW_API CWinApp* AFXAPI AfxGetApp();
FW_API CWnd* AFXAPI AfxGetMainWnd();
FW_API LPCTSTR AFXAPI AfxGetAppName();
// Entry used by the program's WinMain (see afxmain.h).
FW_API int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
// Initialization comes before any use of the framework, and AfxWinTerm is its counterpart at the
// end. hPrevInstance is NULL in every Win32 program, so it cannot reveal a running copy.
FW_API BOOL AFXAPI AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
FW_API void AFXAPI AfxWinTerm();
// Pumps one message through the current thread's pre-translation; FALSE on WM_QUIT.
FW_API BOOL AFXAPI AfxPumpMessage();
// Deletes the temporary window, menu, DC and GDI objects of this thread.
FW_API void AFXAPI AfxDeleteTempObjects();
// Full path of a file name: absolute, with the case kept as given.
FW_API BOOL AFXAPI AfxFullPath(LPTSTR lpszPathOut, LPCTSTR lpszFileIn);
// The result is TRUE for a match, the opposite of the 0 that strcmp-style functions return.
FW_API BOOL AFXAPI AfxComparePath(LPCTSTR lpszPath1, LPCTSTR lpszPath2);
FW_API UINT AFXAPI AfxGetFileTitle(LPCTSTR lpszPathName, LPTSTR lpszTitle, UINT nMax);
FW_API void AFXAPI AfxSetWindowText(HWND hWndCtrl, LPCTSTR lpszNew);
FW_API BOOL AFXAPI AfxEnableControlContainer();
// Calls the compiled-help viewer (bound at run time); NULL when it is
// missing or refuses.
FW_API HWND AFXAPI AfxHtmlHelp(HWND hWnd, LPCTSTR pszFile, UINT uCommand, DWORD_PTR dwData);
