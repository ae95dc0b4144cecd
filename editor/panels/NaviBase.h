// The two bases of the settings panels: CNaviDlg, the page (a modeless
// dialog made a DS_CONTROL child of its bar), and CNaviBar, the dialog bar
// that holds the pages of a page table, forwards the panel notifications to
// fixed page slots and handles the keys of the pages' combo boxes.
//
// Pages never change the document: every change goes to the active editing
// view as a request (SendToView / PostToView), the view applies it with undo
// and its notification comes back through the main window and the bar.
#pragma once

#include "editor/objects/image/IconButtons.h"
#include "editor/panels/DockBarBase.h"
#include "editor/ui/DialogHelp.h"

class CWxDoc;
class CNaviBar;
class CDBMerge;

// Fixed page indexes the notification routing relies on.
enum {
  NAVI_PAGE_LAYOUT = 2,
  NAVI_PAGE_TEXT = 3,
  NAVI_PAGE_DATABASE = 4,
  NAVI_PAGE_SHEET_LABEL = 5,
  NAVI_PAGE_SHEET_STAMP = 6,
  NAVI_PAGE_PRINT_LABEL = 7,
  NAVI_PAGE_PRINT_STAMP = 8,
  NAVI_PAGE_COLOR = 9,
};

// One row of a bar's page table.
struct NAVI_PAGE_ENTRY {
  CRuntimeClass* pClass;  // null: the slot stays empty
  UINT nTemplateId;       // the page's dialog template
  UINT nData;             // the table owner's word (the dock: its button id)
};

// The page that shows index: 5/6 by the current sheet's tape kind, 7/8 by
// its stamp kind (remembered for when no label is open); others unchanged.
int GetNaviPageVariant(int nIndex);
// The other member of the pair of 5/6 and 7/8.
int GetHiddenNaviPageVariant(int nIndex);
// The remembered answers go back to those of a fresh start (5 and 7).
void ResetNaviPageVariants();
// The focus goes to the active editing view unless nothing has the focus or
// it is in a combo box whose list is open.
void ReturnFocusToView();
// The window's class name (at most 39 characters) equals pszName.
BOOL IsWindowOfClass(HWND hWnd, LPCSTR pszName);
// The combo box of a window: itself, or the combo around an edit; else null.
HWND GetFocusCombo(HWND hWnd);
// The help id of a page's control without its own: 0x80000000 + template
// id * 65536 + control id.
inline DWORD NaviHelpId(UINT nTemplateId, UINT nControlId) {
  return 0x80000000u + ((DWORD)nTemplateId << 16) + (DWORD)nControlId;
}
// The active editing view (through the main window's services); null when
// there is none.
CView* GetNaviActiveView();
// The current label and its database link, either may be null.
CWxDoc* GetNaviDocument();
CDBMerge* GetNaviDatabaseLink();

// Pop-up menus of the pages are tracked through this routine (the system's
// TrackPopupMenu by default), so that headless runs can stand in for the
// user; returns the previous one.
typedef BOOL (*PFN_NAVI_TRACK_MENU)(HMENU hMenu, UINT nFlags, int x, int y, HWND hOwner);
PFN_NAVI_TRACK_MENU SetNaviMenuTracker(PFN_NAVI_TRACK_MENU pfn);
BOOL TrackNaviMenu(HMENU hMenu, UINT nFlags, int x, int y, HWND hOwner);

// Where the bar forwards a notification: up to four page indexes, ended by
// -1 (the order is the order of posting).
void GetNaviRouting(UINT nMsg, int pnPages[4]);

class CNaviDlg : public CDialogHelp {
  DECLARE_DYNAMIC(CNaviDlg)
 public:
  CNaviDlg();
  virtual ~CNaviDlg();

  // Enables or disables every child window.
  virtual void EnableAllControls(BOOL bEnable);

  // Makes the page window (once) from the template as a control child of
  // the bar at (x, y). FALSE for template 0 or a failed creation.
  BOOL CreatePage(CWnd* pBar, int x, int y, UINT nTemplateId);
  // Requests to the active editing view; 0 without one.
  LRESULT SendToView(UINT nMsg, WPARAM wParam, LPARAM lParam, BOOL bReturnFocus);
  LRESULT PostToView(UINT nMsg, WPARAM wParam, LPARAM lParam, BOOL bReturnFocus);
  // The parent bar shows the variant of page index.
  void SelectNaviPage(int nIndex);
  CWxDoc* GetDocument() const { return GetNaviDocument(); }
  CView* GetView() const { return GetNaviActiveView(); }
  // Enables or disables the children, skipping the listed control ids.
  void EnableChildren(BOOL bEnable, const UINT* pIds, int nCount);
  // The current database link exists and holds records.
  static BOOL HasDatabaseRecords();
  UINT GetTemplateId() const { return m_nTemplateId; }

  CIconButtonArray m_buttons;
  CIconButtonArray m_buttons2;
  UINT m_nTemplateId;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // A page never closes by Enter or Escape.
  void OnOK() override {}
  void OnCancel() override {}
  // Updates the page's controls: each through the page's own update
  // handlers first, then through the target's routing.
  void UpdatePageControls(CCmdTarget* pTarget);
  // Context help id of the child at the point (page client coordinates).
  LRESULT HelpHitTest(CPoint point);

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The tool-tip hook of the pages: TRUE when the page set the text.
  virtual BOOL OnToolTipHook(UINT nId, NMTTDISPINFOA* pInfo);
  // The close button (8408, picture 10 of the shared strip) of a dock panel.
  void AddCloseButton();
  // A push-like button's drop-down menu: tracked below the button, with the
  // page as the owner of its commands.
  void TrackMenuBelow(UINT nButtonId, HMENU hMenu);
  // Frees the button's drop-down menu and shows the button up again.
  void ReleaseButtonMenu(CMenu*& pMenu, UINT nButtonId);

  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
  afx_msg void OnUpdatePageCommand(CCmdUI* pCmdUI);
  afx_msg BOOL OnPageToolTip(UINT nId, NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnComboCloseUp();
  DECLARE_MESSAGE_MAP()
};

// The dock panels' shared pictures (the application's button strip).
CImageList* GetNaviSharedImages();

class CNaviBar : public CWxDockBarBase {
  DECLARE_DYNAMIC(CNaviBar)
 public:
  CNaviBar();
  virtual ~CNaviBar();

  // The six operations the concrete bar supplies.
  virtual void SetCaption() = 0;
  virtual BOOL Initialize() = 0;
  virtual BOOL IsReady() = 0;
  virtual void SelectPage(int nIndex) = 0;
  virtual void Refresh() = 0;
  virtual UINT GetBarTemplateId() = 0;
  // Posts the command to the current page.
  virtual BOOL PostCommandToPage(WPARAM wParam);

  BOOL CreatePages(const NAVI_PAGE_ENTRY* pTable, int nCount);
  BOOL ShowPage(int nIndex, int x, int y, UINT nTemplateId);
  // The page object at index when it has a window, else null.
  CNaviDlg* GetPageWindow(int nIndex) const;
  // The page object at index (null for an empty slot).
  CNaviDlg* GetPage(int nIndex) const;
  int GetPageCount() const { return (int)m_pages.GetSize(); }
  CNaviDlg* GetCurrentPage() const { return m_pCurrentPage; }

  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

 protected:
  // Forwards a notification to the routed pages; the result of the bar.
  LRESULT RouteNotification(UINT nMsg, WPARAM wParam, LPARAM lParam);
  // Destroys the page windows and objects.
  void DestroyPages();
  LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnBarHelpHitTest(LPARAM lParam);

  CObArray m_pages;
  CNaviDlg* m_pCurrentPage;
};
