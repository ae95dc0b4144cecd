// Control bars: the base class and its docking, status bar, toolbar, dialog bar.
#include "platform/framework/include/afxext.h"
#include "platform/framework/src/winminmax.h"
#include <vector>

#ifndef RT_TOOLBAR
// Supplies the resource type for toolbar layouts when the headers have not defined it. LoadToolBar
// looks resources up under this type, so the resource script must store them with the same number.
#define RT_TOOLBAR MAKEINTRESOURCE(241)
#endif

// A bar places itself: the frame sends WM_SIZEPARENT with the rectangle still free, and
// OnSizeParent asks the virtual CalcDynamicLayout for a size and cuts that strip off.
// WM_IDLEUPDATECMDUI goes the same way to the virtual OnUpdateCmdUI. Derived bars therefore
// override the sizing and update methods and leave the message handlers alone. m_dwStyle holds the
// docking side and the floating flag that steer all this.
IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CControlBar::CControlBar()
    : m_cxLeftBorder(6),
      m_cxRightBorder(0),
      m_cyTopBorder(2),
      m_cyBottomBorder(2),
      m_cxDefaultGap(2),
      m_nMRUWidth(32767),
      m_bAutoDelete(FALSE),
      m_dwStyle(0),
      m_dwDockStyle(0),
      m_dwLastDockAlign(0),
      m_nCount(0),
      m_pDockSite(NULL) {}

// After a normal window destruction OnDestroy has already cleared m_pDockSite, so this does work
// just for a bar that is still registered. The handle lookup makes sure the frame is still the
// mapped object for its window before its list is changed.
CControlBar::~CControlBar() {
  if (m_pDockSite != NULL && CWnd::FromHandlePermanent(m_pDockSite->m_hWnd) == m_pDockSite)
    m_pDockSite->RemoveControlBar(this);
  m_pDockSite = NULL;
}

// Only stores the values. Neither a layout nor a frame change is started here, so borders are best
// set before the window is created, as CToolBar::CreateEx does.
void CControlBar::SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom) {
  m_cxLeftBorder = cxLeft;
  m_cyTopBorder = cyTop;
  m_cxRightBorder = cxRight;
  m_cyBottomBorder = cyBottom;
}

// Replaces all the style bits, including the docking side and CBRS_FLOATING, so a caller that
// wants to change one bit must pass the others along. The new side takes effect at the frame's
// next layout.
void CControlBar::SetBarStyle(DWORD dwStyle) {
  m_dwStyle = dwStyle;
  if (m_pDockSite != NULL) m_pDockSite->DelayRecalcLayout();
}

// Records which sides the bar accepts and does not move it. DockControlBar intersects this mask
// with the frame's own, and LoadBarState filters saved sides through it. Bits outside the four
// alignment bits are dropped.
void CControlBar::EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY; }

CFrameWnd* CControlBar::GetDockingFrame() const { return m_pDockSite; }

// Shared creation path of the status bar and the toolbar. The window starts with an empty
// rectangle because OnSizeParent gives it its place at the next layout. On failure no frame has
// been told about the bar.
BOOL CControlBar::CreateBarWindow(LPCTSTR lpszClass, DWORD dwStyle, CWnd* pParentWnd, UINT nID, DWORD dwCtrlStyle) {
  // The bar's own style bits (CBRS_) are kept apart from the window style,
  // whose low word belongs to the control class.
  m_dwStyle = dwStyle & CBRS_ALL;
  // WS_VISIBLE and other window bits in dwStyle pass through here, which is how one argument
  // carries both kinds of style.
  DWORD dwWndStyle = (dwStyle & ~CBRS_ALL) | dwCtrlStyle | WS_CHILD | WS_CLIPSIBLINGS;
  if (!CWnd::Create(lpszClass, NULL, dwWndStyle, CRect(0, 0, 0, 0), pParentWnd, nID)) return FALSE;
  // A bar may be created inside a window that is not a frame. The nearest frame above the parent
  // then becomes the dock site, so pParentWnd must not be null.
  m_pDockSite = DYNAMIC_DOWNCAST(CFrameWnd, pParentWnd);
  if (m_pDockSite == NULL) m_pDockSite = pParentWnd->GetParentFrame();
  if (m_pDockSite != NULL) m_pDockSite->AddControlBar(this);
  // The owner is the first choice of target for command updates in OnIdleUpdateCmdUI, and it stays
  // valid when the bar's parent changes on floating.
  SetOwner(pParentWnd);
  return TRUE;
}

// The bar leaves the frame's list while its window still exists, so the frame does not go on
// laying out a dead window. Clearing the pointer also keeps the destructor from removing the bar a
// second time.
void CControlBar::OnDestroy() {
  if (m_pDockSite != NULL) m_pDockSite->RemoveControlBar(this);
  m_pDockSite = NULL;
  CWnd::OnDestroy();
}

// With m_bAutoDelete set the object must come from new, and nothing may touch it after this call.
// The constructor leaves the flag off, so by default the bar's holder frees it.
void CControlBar::PostNcDestroy() {
  if (m_bAutoDelete) delete this;
}

// 32767 means "as long as there is room": OnSizeParent trims it to the free space. A horizontal
// stretched bar gives (32767, 0) here, so a derived class has to supply the depth.
CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  CSize size;
  size.cx = (bStretch && bHorz ? 32767 : 0);
  size.cy = (bStretch && !bHorz ? 32767 : 0);
  return size;
}

// The base class ignores the length and only turns the mode bits into the two flags of
// CalcFixedLayout. A class with one fixed size per orientation thus needs to override just that
// method.
CSize CControlBar::CalcDynamicLayout(int, DWORD nMode) {
  return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZ) != 0);
}

void CControlBar::DoPaint(CDC*) {}
// Shows or hides at once, without activating the bar and without asking the frame for a new
// layout.
void CControlBar::DelayShow(BOOL bShow) { ShowWindow(bShow ? SW_SHOWNA : SW_HIDE); }

BOOL CControlBar::PreTranslateMessage(MSG* pMsg) { return CWnd::PreTranslateMessage(pMsg); }

// Takes the bar's strip of the parent's client rectangle.
LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam) {
  // The structure is shared by the bars of one layout pass. Each bar shrinks rect for those after
  // it, so the order in which bars get the message decides which one lies outermost.
  AFX_SIZEPARENTPARAMS* lpLayout = (AFX_SIZEPARENTPARAMS*)lParam;
  DWORD dwStyle = m_dwStyle;
  // The test reads the bar's own WS_VISIBLE bit, not whether it can be seen on screen, so a layout
  // made while the frame is hidden still reserves the strip. Hidden, floating and side-less bars
  // take no space.
  if (!(GetStyle() & WS_VISIBLE) || (dwStyle & CBRS_FLOATING) || !(dwStyle & CBRS_ALIGN_ANY)) return 0;
  CRect rect(lpLayout->rect);
  CSize sizeAvail = rect.Size();
  BOOL bHorz = (dwStyle & CBRS_ORIENT_HORZ) != 0;
  // The length offered is what earlier bars left over. After a 28 pixel top bar and a 20 pixel
  // bottom bar in a client area 600 high, a left bar is offered 552.
  CSize size = CalcDynamicLayout(bHorz ? sizeAvail.cx : sizeAvail.cy,
                                 (bHorz ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK) | (lpLayout->bStretch ? LM_STRETCH : 0));
  // Cuts the 32767 of a stretched bar down to the space that is left, and keeps a bar from growing
  // past it when the frame is small.
  size.cx = imin(size.cx, sizeAvail.cx);
  size.cy = imin(size.cy, sizeAvail.cy);
  // Horizontal bars stack, so their heights add up while the widest one sets the total width. The
  // vertical branch does the same with the axes swapped.
  if (bHorz) {
    lpLayout->sizeTotal.cy += size.cy;
    lpLayout->sizeTotal.cx = imax(lpLayout->sizeTotal.cx, size.cx);
    if (dwStyle & CBRS_ALIGN_TOP)
      lpLayout->rect.top += size.cy;
    else {
      // A bottom bar is measured from the far edge. With rect.bottom at 600 and a height of 20 its
      // top becomes 580, and the free area then ends at 580 too.
      rect.top = rect.bottom - size.cy;
      lpLayout->rect.bottom -= size.cy;
    }
  } else {
    lpLayout->sizeTotal.cx += size.cx;
    lpLayout->sizeTotal.cy = imax(lpLayout->sizeTotal.cy, size.cy);
    if (dwStyle & CBRS_ALIGN_LEFT)
      lpLayout->rect.left += size.cx;
    else {
      rect.left = rect.right - size.cx;
      lpLayout->rect.right -= size.cx;
    }
  }
  // Top and left bars still hold the whole free rectangle at this point, and this trims it to the
  // bar's size. For bottom and right bars the near edge was moved just before.
  rect.right = rect.left + size.cx;
  rect.bottom = rect.top + size.cy;
  // A null hDWP makes the pass a pure measurement: rect and sizeTotal change but no window moves.
  // The handle must be stored back because DeferWindowPos may return a different one, or NULL on
  // failure, after which later bars are only measured.
  if (lpLayout->hDWP != NULL)
    lpLayout->hDWP = ::DeferWindowPos(lpLayout->hDWP, m_hWnd, NULL, rect.left, rect.top, rect.Width(), rect.Height(),
                                      SWP_NOACTIVATE | SWP_NOZORDER);
  return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
  // Hidden bars are skipped, which saves asking the command handlers for states nobody sees.
  if (!(GetStyle() & WS_VISIBLE)) return 0;
  // The owner may be any window, so it is used as a frame only after IsFrameWnd confirms it.
  // Otherwise the frame above the bar stands in.
  CFrameWnd* pTarget = (CFrameWnd*)GetOwner();
  if (pTarget == NULL || !pTarget->IsFrameWnd()) pTarget = GetParentFrame();
  if (pTarget != NULL) OnUpdateCmdUI(pTarget, (BOOL)wParam);
  return 0;
}

// Docking: bars dock at the frame's four edges by their alignment, each bar
// taking its own row (or column) there; a floating bar sits in a small tool
// window owned by the frame. Closing that window hides the bar, a double
// click on its caption docks the bar again.
namespace {

const char kFloatingBarClass[] = "FwFloatingBar";

// Relies on the bar being the first child of its floating window. The permanent handle map finds
// the existing C++ object, and the result is NULL when there is no child or it is not a bar.
CControlBar* FloatingBarOf(HWND hFloat) {
  HWND hBar = ::GetWindow(hFloat, GW_CHILD);
  CWnd* pWnd = hBar != NULL ? CWnd::FromHandlePermanent(hBar) : NULL;
  return pWnd != NULL ? DYNAMIC_DOWNCAST(CControlBar, pWnd) : NULL;
}

LRESULT CALLBACK FloatingBarWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  switch (nMsg) {
    // The message must not reach DefWindowProc, which would destroy the window and the bar inside
    // it. With a dock site the hiding goes through ShowControlBar, so bar and window change
    // together.
    case WM_CLOSE: {
      // The bar lives on: closing only hides it (and this window).
      CControlBar* pBar = FloatingBarOf(hWnd);
      if (pBar != NULL && pBar->m_pDockSite != NULL)
        pBar->m_pDockSite->ShowControlBar(pBar, FALSE, FALSE);
      else
        ::ShowWindow(hWnd, SW_HIDE);
      return 0;
    }
    case WM_NCLBUTTONDBLCLK:
      if (wParam == HTCAPTION) {
        CControlBar* pBar = FloatingBarOf(hWnd);
        if (pBar != NULL && pBar->m_pDockSite != NULL) {
          // DockControlBar destroys hWnd while its own message is being handled, so the procedure
          // has to return straight away and not use the handle again.
          pBar->m_pDockSite->DockControlBar(pBar);
          return 0;
        }
      }
      break;
    case WM_COMMAND:
    case WM_NOTIFY: {
      // Controls that talk to their parent (tool bar buttons) reach the
      // frame as they do while docked.
      HWND hOwner = ::GetWindow(hWnd, GW_OWNER);
      // FloatControlBar creates the window with the frame as owner, so the frame gets the message.
      // Its result is passed back because some notifications depend on the answer.
      if (hOwner != NULL) return ::SendMessage(hOwner, nMsg, wParam, lParam);
      break;
    }
    default:
      break;
  }
  return ::DefWindowProc(hWnd, nMsg, wParam, lParam);
}

LPCTSTR FloatingBarClass() {
  WNDCLASSA wc = {};
  HINSTANCE hInst = AfxGetInstanceHandle();
  // The class is registered on first use. Later calls find it through GetClassInfo and just return
  // the name.
  if (!::GetClassInfoA(hInst, kFloatingBarClass, &wc)) {
    wc.lpfnWndProc = FloatingBarWndProc;
    wc.hInstance = hInst;
    wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = kFloatingBarClass;
    ::RegisterClassA(&wc);
  }
  return kFloatingBarClass;
}

// The part of the frame's client area that its visible docked bars cover
// (their bounding rectangle, in client coordinates).
CRect DockedBarsArea(HWND hFrame) {
  CRect rcArea(0, 0, 0, 0);
  // Walks the frame's direct children. A floating bar is a child of its own tool window, so it
  // does not show up here and cannot widen the area.
  for (HWND hChild = ::GetWindow(hFrame, GW_CHILD); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
    CWnd* pWnd = CWnd::FromHandlePermanent(hChild);
    if (pWnd == NULL || !pWnd->IsKindOf(RUNTIME_CLASS(CControlBar)) || !::IsWindowVisible(hChild)) continue;
    CRect rc;
    ::GetWindowRect(hChild, &rc);
    ::MapWindowPoints(NULL, hFrame, (POINT*)&rc, 2);
    // UnionRect ignores an empty rectangle, so the zero start value does not pull the area to the
    // client origin. With no visible bar the result stays empty.
    rcArea.UnionRect(rcArea, rc);
  }
  return rcArea;
}

// Translates saved alignment bits into the id DockControlBar expects. If several bits are set, the
// first in the order top, bottom, left, right wins. 0 means no side, and LoadBarState then leaves
// the docking alone.
UINT DockBarIdForAlign(DWORD dwAlign) {
  if (dwAlign & CBRS_ALIGN_TOP) return AFX_IDW_DOCKBAR_TOP;
  if (dwAlign & CBRS_ALIGN_BOTTOM) return AFX_IDW_DOCKBAR_BOTTOM;
  if (dwAlign & CBRS_ALIGN_LEFT) return AFX_IDW_DOCKBAR_LEFT;
  if (dwAlign & CBRS_ALIGN_RIGHT) return AFX_IDW_DOCKBAR_RIGHT;
  return 0;
}

}  // namespace

// Docks a bar at a given side, or picks one when nDockBarID names none of the four. It serves both
// a floating bar and one that moves between sides: reparent, rewrite the style bits, register,
// then lay out.
void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT) {
  DWORD dwAlign = 0;
  switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP:
      dwAlign = CBRS_ALIGN_TOP;
      break;
    case AFX_IDW_DOCKBAR_BOTTOM:
      dwAlign = CBRS_ALIGN_BOTTOM;
      break;
    case AFX_IDW_DOCKBAR_LEFT:
      dwAlign = CBRS_ALIGN_LEFT;
      break;
    case AFX_IDW_DOCKBAR_RIGHT:
      dwAlign = CBRS_ALIGN_RIGHT;
      break;
    default: {
      // The first side both the bar and the frame allow, in the order top,
      // bottom, left, right; a floating bar goes back to the side it came
      // from when that is allowed.
      DWORD dwAllowed = pBar->m_dwDockStyle & m_dwDockStyle;
      // When bar and frame share no permitted side, the side already in the bar's style is used.
      // If that is empty as well, dwAlign stays 0 and OnSizeParent will give the bar no strip.
      if (dwAllowed == 0) dwAllowed = pBar->m_dwStyle & CBRS_ALIGN_ANY;
      DWORD dwLast = pBar->m_dwLastDockAlign & dwAllowed;
      // Narrows the choice to the remembered side. With all four sides allowed and a last side of
      // left, only left remains and the order below no longer matters.
      if (dwLast != 0) dwAllowed = dwLast;
      if (dwAllowed & CBRS_ALIGN_TOP)
        dwAlign = CBRS_ALIGN_TOP;
      else if (dwAllowed & CBRS_ALIGN_BOTTOM)
        dwAlign = CBRS_ALIGN_BOTTOM;
      else if (dwAllowed & CBRS_ALIGN_LEFT)
        dwAlign = CBRS_ALIGN_LEFT;
      else if (dwAllowed & CBRS_ALIGN_RIGHT)
        dwAlign = CBRS_ALIGN_RIGHT;
      break;
    }
  }
  HWND hFloat = NULL;
  // The tool window has to be noted before SetParent, since afterwards the bar's parent is the
  // frame.
  if (pBar->m_dwStyle & CBRS_FLOATING) hFloat = ::GetParent(pBar->m_hWnd);
  if (::GetParent(pBar->m_hWnd) != m_hWnd) pBar->SetParent(this);
  // Destroying a window destroys its children, so this may run only after the bar has moved out of
  // it.
  if (hFloat != NULL && hFloat != m_hWnd) ::DestroyWindow(hFloat);
  // The alignment bits held just the orientation while the bar floated. They are replaced by the
  // real side, and the other style bits survive.
  pBar->m_dwStyle = (pBar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | dwAlign;
  pBar->m_dwLastDockAlign = dwAlign;
  pBar->m_pDockSite = this;
  // The list must hold a bar once, or it would be saved twice by SaveBarState. A bar that came
  // from elsewhere is added here.
  if (m_listControlBars.Find(pBar) == NULL) AddControlBar(pBar);
  RecalcLayout();
}

// Moves a docked bar into a new tool window at a screen position, or just moves the window of a
// bar that already floats. In the second case dwStyle is not looked at, so the orientation stays
// as it was.
void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle) {
  if (pBar->m_dwStyle & CBRS_FLOATING) {
    // point is where the bar itself goes; its window frame lies around it.
    CRect rc(point, CSize(0, 0));
    ::AdjustWindowRectEx(&rc, WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_TOOLWINDOW);
    ::SetWindowPos(::GetParent(pBar->m_hWnd), NULL, rc.left, rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  BOOL bHorz = (dwStyle & CBRS_ORIENT_VERT) == 0;
  // A length of -1 asks for the natural size, and without the docking and stretch flags no 32767
  // comes back that would blow up the window.
  CSize size = pBar->CalcDynamicLayout(-1, bHorz ? LM_HORZ : 0);
  // The rectangle starts as the bar's own area and AdjustWindowRectEx then widens it by caption
  // and border. The bar itself therefore lands on point, and a position stored by SaveBarState is
  // restored without drifting.
  CRect rc(point, size);
  ::AdjustWindowRectEx(&rc, WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_TOOLWINDOW);
  CString strCaption;
  pBar->GetWindowText(strCaption);
  HWND hFloat = ::CreateWindowEx(WS_EX_TOOLWINDOW, FloatingBarClass(), strCaption, WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                 rc.left, rc.top, rc.Width(), rc.Height(), m_hWnd, NULL, AfxGetInstanceHandle(), NULL);
  // Nothing about the bar has changed up to here, so a failed creation leaves it docked as before.
  if (hFloat == NULL) return;
  ::SetParent(pBar->m_hWnd, hFloat);
  // The docking side must be saved before the next statement overwrites it. DockControlBar reads
  // it to send the bar back where it came from.
  if (pBar->m_dwStyle & CBRS_ALIGN_ANY) pBar->m_dwLastDockAlign = pBar->m_dwStyle & CBRS_ALIGN_ANY;
  // While floating, the alignment bits tell only the orientation: top stands for horizontal and
  // left for vertical. CBRS_FLOATING keeps OnSizeParent from taking a strip for them.
  pBar->m_dwStyle = (pBar->m_dwStyle & ~CBRS_ALIGN_ANY) | CBRS_FLOATING | (bHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT);
  // The parent is now the tool window, so the frame is named as owner to keep command updates and
  // dialog bar commands going to it.
  pBar->SetOwner(this);
  pBar->SetWindowPos(NULL, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  // The tool window was created hidden. It appears only with a visible bar, so floating a hidden
  // bar does not leave an empty window on screen.
  if (pBar->GetStyle() & WS_VISIBLE) ::ShowWindow(hFloat, SW_SHOWNA);
  RecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay) {
  // This has to be measured before the bar changes. Once it is hidden or the others have moved,
  // the strip it covered can no longer be found out.
  const CRect rcBefore = DockedBarsArea(m_hWnd);
  pBar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
  // A floating bar shows and hides with its window.
  if (pBar->IsFloating()) {
    HWND hFloat = ::GetParent(pBar->m_hWnd);
    if (hFloat != NULL && hFloat != m_hWnd) ::ShowWindow(hFloat, bShow ? SW_SHOWNA : SW_HIDE);
  }
  // The delayed path leaves the layout to the frame and skips the repaint below. LoadBarState uses
  // it so that many bars cost one immediate layout.
  if (bDelay) {
    DelayRecalcLayout();
    return;
  }
  RecalcLayout();
  // A bar that comes or goes moves the bars after it in its row order; the
  // moved bars keep the picture of their old place, and the strip a hidden
  // bar leaves shows it until painted again. The whole area the docked bars
  // took before and take now is painted again, with every window in it.
  CRect rcRepaint;
  rcRepaint.UnionRect(rcBefore, DockedBarsArea(m_hWnd));
  if (!rcRepaint.IsRectEmpty())
    ::RedrawWindow(m_hWnd, rcRepaint, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

// Bar state: one profile section per bar ("<profile>-Bar<n>") with its id,
// visibility, the side it is docked at ("Docking", the CBRS_ALIGN_ bits)
// and, for a floating bar, the screen position of the bar ("XPos", "YPos").
void CFrameWnd::SaveBarState(LPCTSTR lpszProfileName) const {
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) return;
  int i = 0;
  for (POSITION pos = m_listControlBars.GetHeadPosition(); pos != NULL; i++) {
    CControlBar* pBar = (CControlBar*)m_listControlBars.GetNext(pos);
    CString strSection;
    strSection.Format("%s-Bar%d", lpszProfileName, i);
    pApp->WriteProfileInt(strSection, "BarID", pBar->GetDlgCtrlID());
    // The style bit is saved rather than the on-screen visibility, so bars keep their state when
    // the frame itself is already hidden.
    pApp->WriteProfileInt(strSection, "Visible", (pBar->GetStyle() & WS_VISIBLE) ? 1 : 0);
    BOOL bFloating = pBar->IsFloating();
    pApp->WriteProfileInt(strSection, "Floating", bFloating ? 1 : 0);
    // A floating bar's own alignment bits give just its orientation, so the remembered docking
    // side is written instead.
    pApp->WriteProfileInt(strSection, "Docking",
                          (int)(bFloating ? pBar->m_dwLastDockAlign : pBar->m_dwStyle) & CBRS_ALIGN_ANY);
    CRect rc;
    pBar->GetWindowRect(&rc);
    pApp->WriteProfileInt(strSection, "XPos", bFloating ? rc.left : 0);
    pApp->WriteProfileInt(strSection, "YPos", bFloating ? rc.top : 0);
  }
  CString strSummary;
  strSummary.Format("%s-Summary", lpszProfileName);
  // i is now the number of sections written. Loading reads no further than this, so leftover
  // sections from a time with more bars do no harm.
  pApp->WriteProfileInt(strSummary, "Bars", i);
}

// Restores what SaveBarState wrote. With no saved summary the count is 0 and the bars stay as they
// are. The bars must already exist, since they are looked up by id and not created.
void CFrameWnd::LoadBarState(LPCTSTR lpszProfileName) {
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) return;
  CString strSummary;
  strSummary.Format("%s-Summary", lpszProfileName);
  int nBars = (int)pApp->GetProfileInt(strSummary, "Bars", 0);
  for (int i = 0; i < nBars; i++) {
    CString strSection;
    strSection.Format("%s-Bar%d", lpszProfileName, i);
    UINT nID = pApp->GetProfileInt(strSection, "BarID", 0);
    CControlBar* pBar = GetControlBar(nID);
    // An id that no bar has any more is passed over, and the remaining sections are still applied.
    if (pBar == NULL) continue;
    DWORD dwAlign = (DWORD)pApp->GetProfileInt(strSection, "Docking", 0) & CBRS_ALIGN_ANY;
    // Only sides the bar may use; another value keeps the bar where it is.
    if (pBar->m_dwDockStyle != 0) dwAlign &= pBar->m_dwDockStyle;
    if (pApp->GetProfileInt(strSection, "Floating", 0) != 0) {
      // The cast to int brings back negative coordinates, which are normal on a display left of or
      // above the primary one.
      CPoint pt((int)pApp->GetProfileInt(strSection, "XPos", 0), (int)pApp->GetProfileInt(strSection, "YPos", 0));
      // A position off every screen (a display that is gone) floats the
      // bar at the frame's corner instead.
      CRect rcScreen(CPoint(::GetSystemMetrics(SM_XVIRTUALSCREEN), ::GetSystemMetrics(SM_YVIRTUALSCREEN)),
                     CSize(::GetSystemMetrics(SM_CXVIRTUALSCREEN), ::GetSystemMetrics(SM_CYVIRTUALSCREEN)));
      if (!rcScreen.IsRectEmpty() && !rcScreen.PtInRect(pt)) {
        CRect rcFrame;
        GetWindowRect(&rcFrame);
        pt = rcFrame.TopLeft() + CSize(32, 32);
      }
      // Floats the bar upright only if the saved side is purely left or right. A top, bottom or
      // empty value gives a horizontal bar.
      FloatControlBar(pBar, pt, (dwAlign & CBRS_ORIENT_VERT) && !(dwAlign & CBRS_ORIENT_HORZ) ? CBRS_ALIGN_LEFT : 0);
      // FloatControlBar has just remembered the side the bar had at startup. The saved side
      // replaces it, so a later double click docks the bar where the user last had it.
      if (dwAlign != 0) pBar->m_dwLastDockAlign = dwAlign;
    } else {
      UINT nDockBar = DockBarIdForAlign(dwAlign);
      // Docking again at the same side would only cost another layout, so it is done just for a
      // floating bar or a changed side.
      if (nDockBar != 0 && (pBar->IsFloating() || (pBar->m_dwStyle & CBRS_ALIGN_ANY) != dwAlign))
        DockControlBar(pBar, nDockBar);
    }
    ShowControlBar(pBar, pApp->GetProfileInt(strSection, "Visible", 1) != 0, TRUE);
  }
  RecalcLayout();
}

// ---------------------------------------------------------------------------
// CStatusBar

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
ON_WM_SIZE()
ON_MESSAGE(WM_SETTEXT, OnSetText)
ON_MESSAGE(WM_GETTEXT, OnGetText)
ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
END_MESSAGE_MAP()

CStatusBar::CStatusBar() : m_pPanes(NULL) {
  m_cxLeftBorder = m_cxRightBorder = 0;
  m_cyTopBorder = m_cyBottomBorder = 0;
}

CStatusBar::~CStatusBar() { delete[] m_pPanes; }

BOOL CStatusBar::PreCreateWindow(CREATESTRUCT& cs) {
  // Our layout places the bar; the control must not move itself.
  cs.style |= CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NOMOVEY;
  cs.style &= ~SBARS_SIZEGRIP;
  return CControlBar::PreCreateWindow(cs);
}

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) { return CreateEx(pParentWnd, 0, dwStyle, nID); }

BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID) {
  return CreateBarWindow(STATUSCLASSNAME, dwStyle, pParentWnd, nID,
                         dwCtrlStyle | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NOMOVEY);
}

// Rebuilds the panes from string ids. The window must exist, because its font is used for
// measuring. A string that fails to load makes the result FALSE, yet its pane is still created,
// with empty text.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
  delete[] m_pPanes;
  m_pPanes = NULL;
  m_nCount = 0;
  if (nIDCount <= 0) return TRUE;
  m_pPanes = new PANE[nIDCount];
  m_nCount = nIDCount;
  BOOL bResult = TRUE;
  CClientDC dc(this);
  HFONT hFont = (HFONT)SendMessage(WM_GETFONT);
  // Text has to be measured in the font the control draws with, or the panes would be cut off or
  // too wide. The old font is put back before the device context goes away.
  HGDIOBJ hOld = hFont != NULL ? ::SelectObject(dc.m_hDC, hFont) : NULL;
  for (int i = 0; i < nIDCount; i++) {
    PANE& pane = m_pPanes[i];
    pane.nID = lpIDArray != NULL ? lpIDArray[i] : ID_SEPARATOR;
    pane.nStyle = SBPS_NORMAL;
    pane.cxText = 0;
    if (pane.nID != ID_SEPARATOR) {
      CString str;
      if (!AfxLoadString(pane.nID, str)) bResult = FALSE;
      // Only the part before the first newline is shown and measured. Anything after it in the
      // resource string is ignored here.
      AfxExtractSubString(pane.strText, str, 0, '\n');
      pane.cxText = dc.GetTextExtent(pane.strText).cx;
    } else {
      // A separator has no text to measure, so it gets a quarter of the screen width, 480 pixels
      // on a screen 1920 wide. The first one is the message pane and stretches instead, so its
      // width is not used.
      pane.cxText = ::GetSystemMetrics(SM_CXSCREEN) / 4;
      if (i == 0) pane.nStyle |= SBPS_NOBORDERS | SBPS_STRETCH;
    }
  }
  if (hOld != NULL) ::SelectObject(dc.m_hDC, hOld);
  UpdateAllPanes(TRUE, TRUE);
  return bResult;
}

// Pushes the stored panes to the control, positions and texts separately, so a resize need not
// send the texts again. m_pPanes is the master copy and the control just displays it.
void CStatusBar::UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText) {
  if (m_hWnd == NULL || m_nCount == 0) return;
  if (bUpdateRects) {
    CRect rc;
    GetClientRect(&rc);
    int cxFixed = 0, nStretch = 0;
    for (int i = 0; i < m_nCount; i++) {
      if (m_pPanes[i].nStyle & SBPS_STRETCH)
        nStretch++;
      else
        cxFixed += m_pPanes[i].cxText + 8;
    }
    // Stretching panes share what the fixed ones leave. At a width of 800 with one stretching pane
    // and two of 40 pixels, cxFixed is 96 and the first pane gets 704. imax stops the value going
    // negative in a narrow window.
    int cxStretch = nStretch > 0 ? imax(0, (rc.Width() - cxFixed) / nStretch) : 0;
    std::vector<int> rights((size_t)m_nCount);
    int x = 0;
    for (int i = 0; i < m_nCount; i++) {
      // SB_SETPARTS wants right edges, not widths, so the widths are summed up. In the example
      // above the edges are 704, 752 and 800.
      x += (m_pPanes[i].nStyle & SBPS_STRETCH) ? cxStretch : m_pPanes[i].cxText + 8;
      rights[(size_t)i] = x;
    }
    // -1 tells the control to run the last part to its right border, which also absorbs the
    // rounding of the division.
    if (m_nCount > 0) rights[(size_t)m_nCount - 1] = -1;
    SendMessage(SB_SETPARTS, (WPARAM)m_nCount, (LPARAM)rights.data());
  }
  if (bUpdateText) {
    for (int i = 0; i < m_nCount; i++) {
      UINT nType = m_pPanes[i].nStyle & (SBPS_NOBORDERS | SBPS_POPOUT | SBPS_OWNERDRAW);
      // A disabled pane is shown blank while strText keeps the text, so enabling it again needs no
      // new text from the caller.
      LPCTSTR lpsz = (m_pPanes[i].nStyle & SBPS_DISABLED) ? "" : (LPCTSTR)m_pPanes[i].strText;
      CWnd::DefWindowProc(SB_SETTEXT, (WPARAM)(i | nType), (LPARAM)lpsz);
    }
  }
}

int CStatusBar::CommandToIndex(UINT nIDFind) const {
  for (int i = 0; i < m_nCount; i++)
    if (m_pPanes[i].nID == nIDFind) return i;
  return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const { return nIndex >= 0 && nIndex < m_nCount ? m_pPanes[nIndex].nID : 0; }

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  ::SendMessage(m_hWnd, SB_GETRECT, nIndex, (LPARAM)lpRect);
}

CString CStatusBar::GetPaneText(int nIndex) const {
  if (nIndex < 0 || nIndex >= m_nCount) return CString();
  return m_pPanes[nIndex].strText;
}

// Stores the text and, when asked, shows it. The pane's width is not measured again, so longer
// text may be clipped. Unchanged text returns early, which spares a redraw when idle updates set
// the same text repeatedly.
BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate) {
  if (nIndex < 0 || nIndex >= m_nCount) return FALSE;
  PANE& pane = m_pPanes[nIndex];
  if (lpszNewText == NULL) lpszNewText = "";
  if (pane.strText == lpszNewText) return TRUE;
  pane.strText = lpszNewText;
  if (bUpdate && m_hWnd != NULL) {
    UINT nType = pane.nStyle & (SBPS_NOBORDERS | SBPS_POPOUT | SBPS_OWNERDRAW);
    CWnd::DefWindowProc(SB_SETTEXT, (WPARAM)(nIndex | nType),
                        (LPARAM)((pane.nStyle & SBPS_DISABLED) ? "" : lpszNewText));
  }
  return TRUE;
}

// For an index out of range the reference arguments are left untouched, so callers should give
// them a value first.
void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
  if (nIndex < 0 || nIndex >= m_nCount) return;
  nID = m_pPanes[nIndex].nID;
  nStyle = m_pPanes[nIndex].nStyle;
  cxWidth = m_pPanes[nIndex].cxText;
}

// cxWidth is the text width without the 8 pixels UpdateAllPanes adds. The pane's text stays as it
// is.
void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
  if (nIndex < 0 || nIndex >= m_nCount) return;
  m_pPanes[nIndex].nID = nID;
  m_pPanes[nIndex].nStyle = nStyle;
  m_pPanes[nIndex].cxText = cxWidth;
  UpdateAllPanes(TRUE, TRUE);
}

UINT CStatusBar::GetPaneStyle(int nIndex) const {
  return nIndex >= 0 && nIndex < m_nCount ? m_pPanes[nIndex].nStyle : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
  // An equal style returns without any work. CStatusCmdUI sets styles during idle updates, and the
  // check keeps those from redrawing the bar each time.
  if (nIndex < 0 || nIndex >= m_nCount || m_pPanes[nIndex].nStyle == nStyle) return;
  m_pPanes[nIndex].nStyle = nStyle;
  UpdateAllPanes(TRUE, TRUE);
}

CSize CStatusBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  CSize size = CControlBar::CalcFixedLayout(bStretch, bHorz);
  CClientDC dc(NULL);
  TEXTMETRIC tm;
  dc.GetTextMetrics(&tm);
  // The depth is the font height plus 8 pixels, so a 16 pixel font gives 24. It is set for both
  // orientations.
  size.cy = tm.tmHeight + 8;
  return size;
}

void CStatusBar::OnSize(UINT nType, int cx, int cy) {
  // The control handles its new size first. Then the right edges, which are absolute pixels, are
  // worked out again for the new width, while the texts stay.
  Default();
  (void)nType;
  (void)cx;
  (void)cy;
  UpdateAllPanes(TRUE, FALSE);
}

// The window text of a status bar is the text of its first pane (the
// message pane of the frame).
LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam) {
  // Before SetIndicators there are no panes to hold the text, so the control keeps it itself. The
  // two handlers for reading make the same choice, which keeps set and get consistent.
  if (m_nCount == 0) return Default();
  return SetPaneText(0, (LPCTSTR)lParam);
}

LRESULT CStatusBar::OnGetText(WPARAM wParam, LPARAM lParam) {
  if (m_nCount == 0) return Default();
  int nMax = (int)wParam;
  if (nMax <= 0 || lParam == 0) return 0;
  // nMax counts the terminating zero, so at most nMax - 1 characters are copied and longer text is
  // cut.
  lstrcpyn((LPTSTR)lParam, m_pPanes[0].strText, nMax);
  return lstrlen((LPTSTR)lParam);
}

LRESULT CStatusBar::OnGetTextLength(WPARAM, LPARAM) {
  if (m_nCount == 0) return Default();
  return m_pPanes[0].strText.GetLength();
}

namespace {
// Turns the update calls of a command handler into pane changes. m_nIndex selects the pane and
// m_pOther must be the CStatusBar, as CStatusBar::OnUpdateCmdUI sets them up. Disabled blanks the
// pane, and checked gives it the popped-out border.
class CStatusCmdUI : public CCmdUI {
 public:
  void Enable(BOOL bOn) override {
    m_bEnableChanged = TRUE;
    CStatusBar* pBar = (CStatusBar*)m_pOther;
    UINT nStyle = pBar->GetPaneStyle((int)m_nIndex) & ~SBPS_DISABLED;
    if (!bOn) nStyle |= SBPS_DISABLED;
    pBar->SetPaneStyle((int)m_nIndex, nStyle);
  }
  void SetCheck(int nCheck) override {
    CStatusBar* pBar = (CStatusBar*)m_pOther;
    UINT nStyle = pBar->GetPaneStyle((int)m_nIndex) & ~SBPS_POPOUT;
    if (nCheck != 0) nStyle |= SBPS_POPOUT;
    pBar->SetPaneStyle((int)m_nIndex, nStyle);
  }
  void SetText(LPCTSTR lpszText) override { ((CStatusBar*)m_pOther)->SetPaneText((int)m_nIndex, lpszText); }
};

// Does the same for toolbar buttons, which are addressed by command id rather than index, so
// separators must not be passed in.
class CToolCmdUI : public CCmdUI {
 public:
  void Enable(BOOL bOn) override {
    m_bEnableChanged = TRUE;
    CToolBar* pBar = (CToolBar*)m_pOther;
    pBar->SendMessage(TB_ENABLEBUTTON, m_nID, MAKELPARAM(bOn, 0));
  }
  void SetCheck(int nCheck) override {
    CToolBar* pBar = (CToolBar*)m_pOther;
    // Two states are needed for three values: 0 clears both, 1 sets checked and 2 sets
    // indeterminate.
    pBar->SendMessage(TB_CHECKBUTTON, m_nID, MAKELPARAM(nCheck == 1, 0));
    pBar->SendMessage(TB_INDETERMINATE, m_nID, MAKELPARAM(nCheck == 2, 0));
  }
  // Left empty so that a handler that sets a menu item's text does not put that text on the
  // button.
  void SetText(LPCTSTR) override {}
};

class CDialogBarCmdUI : public CCmdUI {
 public:
  void SetText(LPCTSTR lpszText) override { AfxSetWindowText(m_pOther->m_hWnd, lpszText); }
};
}  // namespace

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  CStatusCmdUI state;
  state.m_pOther = this;
  // The loop moves m_nIndex inside the update object itself, because the object's methods read it
  // to know which pane they change.
  state.m_nIndexMax = (UINT)m_nCount;
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
    state.m_nID = m_pPanes[state.m_nIndex].nID;
    // The message pane is the frame's; indicators have no command handler.
    if (state.m_nID == ID_SEPARATOR) continue;
    state.DoUpdate(pTarget, FALSE);
  }
  (void)bDisableIfNoHndler;
}

// ---------------------------------------------------------------------------
// CToolBar

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
ON_WM_NCCALCSIZE()
END_MESSAGE_MAP()

CToolBar::CToolBar()
    : m_hbmImageWell(NULL), m_hInstImageWell(NULL), m_hRsrcImageWell(NULL), m_sizeButton(23, 22), m_sizeImage(16, 15) {
  m_cxLeftBorder = m_cxRightBorder = 2;
  m_cyTopBorder = m_cyBottomBorder = 2;
}

CToolBar::~CToolBar() {
  if (m_hbmImageWell != NULL) ::DeleteObject(m_hbmImageWell);
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  return CreateEx(pParentWnd, 0, dwStyle, CRect(0, 0, 0, 0), nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID) {
  // The borders must be in place before the window is created, since OnNcCalcSize uses them during
  // creation. Create passes an empty rectangle, which replaces the constructor's 2 pixel borders
  // with 0.
  SetBorders(rcBorders.left, rcBorders.top, rcBorders.right, rcBorders.bottom);
  // Our layout places the control; it must not align or size itself.
  DWORD dwCtl = dwCtrlStyle | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
  if (dwStyle & CBRS_TOOLTIPS) dwCtl |= TBSTYLE_TOOLTIPS;
  if (!CreateBarWindow(TOOLBARCLASSNAME, dwStyle, pParentWnd, nID, dwCtl)) return FALSE;
  // The control needs the structure size before any button is added, so it can tell which version
  // of TBBUTTON it is given.
  SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  SendMessage(TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
  SetSizes(m_sizeButton, m_sizeImage);
  return TRUE;
}

// May be called before the window exists: the sizes are then kept and CreateEx sends them. Bitmap
// size has to be set before images are added, which is why LoadToolBar calls this first.
void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
  m_sizeButton = sizeButton;
  m_sizeImage = sizeImage;
  if (m_hWnd != NULL) {
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(sizeImage.cx, sizeImage.cy));
    SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(sizeButton.cx, sizeButton.cy));
  }
}

void CToolBar::SetHeight(int cyHeight) {
  // Spreads the spare height evenly. With buttons 22 high, a height of 30 gives borders of 4. A
  // height smaller than the buttons gives 0 rather than a negative border.
  m_cyTopBorder = m_cyBottomBorder = imax(0, (cyHeight - m_sizeButton.cy) / 2);
  if (m_pDockSite != NULL) m_pDockSite->DelayRecalcLayout();
}

// RT_TOOLBAR layout: WORD version (1), WORD width, WORD height, WORD count,
// then count WORD command ids (0 for a separator).
BOOL CToolBar::LoadToolBar(LPCTSTR lpszResourceName) {
  HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_TOOLBAR);
  HRSRC hRsrc = ::FindResource(hInst, lpszResourceName, RT_TOOLBAR);
  if (hRsrc == NULL) return FALSE;
  HGLOBAL hGlobal = ::LoadResource(hInst, hRsrc);
  const WORD* pData = hGlobal != NULL ? (const WORD*)::LockResource(hGlobal) : NULL;
  DWORD cbData = ::SizeofResource(hInst, hRsrc);
  if (pData == NULL || cbData < 8 || pData[0] != 1) return FALSE;
  WORD wCount = pData[3];
  // The header is 8 bytes and each id takes 2, so 10 buttons need 28 bytes. The check must come
  // before the loop, which trusts wCount.
  if (cbData < 8u + 2u * wCount) return FALSE;  // truncated resource
  std::vector<UINT> ids(wCount);
  for (WORD i = 0; i < wCount; i++) ids[i] = pData[4 + i];
  CSize sizeImage(pData[1], pData[2]);
  // A button is 7 pixels larger than its image each way: 16 by 15 images give 23 by 22 buttons,
  // the same as the constructor's defaults.
  CSize sizeButton(sizeImage.cx + 7, sizeImage.cy + 7);
  SetSizes(sizeButton, sizeImage);
  // The bitmap shares the resource name of the layout. It is loaded after SetSizes because
  // SetBitmap divides by the image width.
  if (!LoadBitmap(lpszResourceName)) return FALSE;
  return SetButtons(ids.data(), wCount);
}

BOOL CToolBar::LoadBitmap(LPCTSTR lpszResourceName) {
  HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_BITMAP);
  HBITMAP hbm = (HBITMAP)::LoadImage(hInst, lpszResourceName, IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS);
  if (hbm == NULL) return FALSE;
  m_hInstImageWell = hInst;
  return SetBitmap(hbm);
}

// The bar takes ownership of the bitmap and frees it in the destructor, so the caller must not
// delete it.
BOOL CToolBar::SetBitmap(HBITMAP hbmImageWell) {
  if (m_hbmImageWell != NULL && m_hbmImageWell != hbmImageWell) ::DeleteObject(m_hbmImageWell);
  m_hbmImageWell = hbmImageWell;
  BITMAP bm = {};
  ::GetObject(hbmImageWell, sizeof(bm), &bm);
  // With a NULL instance the second member is a bitmap handle and not a resource id.
  TBADDBITMAP tbab = {NULL, (UINT_PTR)hbmImageWell};
  // The strip holds its images side by side, so a bitmap 160 wide with 16 pixel images counts as
  // 10. The test guards against dividing by zero.
  int nImages = m_sizeImage.cx > 0 ? bm.bmWidth / m_sizeImage.cx : 0;
  return SendMessage(TB_ADDBITMAP, (WPARAM)nImages, (LPARAM)&tbab) != -1;
}

// Replaces the whole row of buttons. A null array gives nIDCount separators.
BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
  while (SendMessage(TB_BUTTONCOUNT) > 0) SendMessage(TB_DELETEBUTTON, 0);
  int iImage = 0;
  for (int i = 0; i < nIDCount; i++) {
    TBBUTTON button = {};
    button.fsState = TBSTATE_ENABLED;
    if (lpIDArray == NULL || lpIDArray[i] == ID_SEPARATOR) {
      button.fsStyle = TBSTYLE_SEP;
      // For a separator this field is its width in pixels, not an image number.
      button.iBitmap = 6;
    } else {
      button.fsStyle = TBSTYLE_BUTTON;
      button.idCommand = (int)lpIDArray[i];
      // Separators use up no image. The ids {A, separator, B} give A image 0 and B image 1, so the
      // bitmap must not leave gaps for them.
      button.iBitmap = iImage++;
    }
    if (!SendMessage(TB_ADDBUTTONS, 1, (LPARAM)&button)) return FALSE;
  }
  m_nCount = nIDCount;
  if (m_pDockSite != NULL) m_pDockSite->DelayRecalcLayout();
  return TRUE;
}

int CToolBar::CommandToIndex(UINT nIDFind) const { return (int)::SendMessage(m_hWnd, TB_COMMANDTOINDEX, nIDFind, 0); }

UINT CToolBar::GetItemID(int nIndex) const {
  TBBUTTON button = {};
  // An index out of range makes the message fail, and 0 is returned.
  if (!::SendMessage(m_hWnd, TB_GETBUTTON, nIndex, (LPARAM)&button)) return 0;
  return (UINT)button.idCommand;
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  ::SendMessage(m_hWnd, TB_GETITEMRECT, nIndex, (LPARAM)lpRect);
}

UINT CToolBar::GetButtonStyle(int nIndex) const {
  TBBUTTON button = {};
  ::SendMessage(m_hWnd, TB_GETBUTTON, nIndex, (LPARAM)&button);
  return MAKELONG(button.fsStyle, button.fsState);
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
  TBBUTTON button = {};
  if (!::SendMessage(m_hWnd, TB_GETBUTTON, nIndex, (LPARAM)&button)) return;
  TBBUTTONINFO info = {};
  info.cbSize = sizeof(info);
  info.dwMask = TBIF_STYLE | TBIF_STATE | TBIF_BYINDEX;
  info.fsStyle = LOBYTE(LOWORD(nStyle));
  // Our "disabled" bit is the inverse of the control's enabled state.
  BYTE fsState = LOBYTE(HIWORD(nStyle));
  info.fsState = (BYTE)(fsState ^ TBSTATE_ENABLED);
  SendMessage(TB_SETBUTTONINFO, nIndex, (LPARAM)&info);
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const {
  TBBUTTON button = {};
  ::SendMessage(m_hWnd, TB_GETBUTTON, nIndex, (LPARAM)&button);
  nID = (UINT)button.idCommand;
  nStyle = MAKELONG(button.fsStyle, button.fsState);
  iImage = button.iBitmap;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage) {
  TBBUTTONINFO info = {};
  info.cbSize = sizeof(info);
  // The state is not in the mask, so a button stays enabled or checked as it was, and the high
  // word of nStyle has no effect here.
  info.dwMask = TBIF_COMMAND | TBIF_STYLE | TBIF_IMAGE | TBIF_BYINDEX;
  info.idCommand = (int)nID;
  info.fsStyle = LOBYTE(LOWORD(nStyle));
  info.iImage = iImage;
  SendMessage(TB_SETBUTTONINFO, nIndex, (LPARAM)&info);
}

BOOL CToolBar::SetButtonText(int nIndex, LPCTSTR lpszText) {
  TBBUTTONINFO info = {};
  info.cbSize = sizeof(info);
  info.dwMask = TBIF_TEXT | TBIF_BYINDEX;
  info.pszText = (LPTSTR)lpszText;
  return (BOOL)SendMessage(TB_SETBUTTONINFO, nIndex, (LPARAM)&info);
}

CString CToolBar::GetButtonText(int nIndex) const {
  char sz[256] = "";
  TBBUTTONINFO info = {};
  info.cbSize = sizeof(info);
  info.dwMask = TBIF_TEXT | TBIF_BYINDEX;
  info.pszText = sz;
  // The buffer takes 255 characters and the terminating zero. It starts out empty, so a failed
  // query returns an empty string.
  info.cchText = sizeof(sz);
  ::SendMessage(m_hWnd, TB_GETBUTTONINFO, nIndex, (LPARAM)&info);
  return CString(sz);
}

// Not a pure query: it first adjusts the wrap state of the buttons to the orientation, then
// measures the control. The window must exist.
CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  // A vertical bar is one column: every button wraps.
  int nButtons = (int)SendMessage(TB_BUTTONCOUNT);
  BOOL bChanged = FALSE;
  for (int i = 0; i < nButtons; i++) {
    TBBUTTON button = {};
    SendMessage(TB_GETBUTTON, i, (LPARAM)&button);
    BYTE fsState = bHorz ? (BYTE)(button.fsState & ~TBSTATE_WRAP) : (BYTE)(button.fsState | TBSTATE_WRAP);
    // Untouched buttons are skipped so that repeated layouts in the same orientation send no
    // changes and set off no new button layout.
    if (fsState == button.fsState) continue;
    // By index: separators share command id 0.
    TBBUTTONINFO info = {};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_STATE | TBIF_BYINDEX;
    info.fsState = fsState;
    SendMessage(TB_SETBUTTONINFO, i, (LPARAM)&info);
    bChanged = TRUE;
  }
  // A changed wrap state takes effect only when the control lays its
  // buttons out again, which setting the indent makes it do.
  if (bChanged) SendMessage(TB_SETINDENT, 0);
  if (!bHorz) {
    int cy = 0;
    for (int i = 0; i < nButtons; i++) {
      RECT rc = {};
      SendMessage(TB_GETITEMRECT, i, (LPARAM)&rc);
      // The lowest bottom edge of the buttons is the length of the column. The width comes from
      // the nominal button size plus the borders.
      cy = imax(cy, rc.bottom);
    }
    CSize size(m_sizeButton.cx + m_cxLeftBorder + m_cxRightBorder, cy + m_cyTopBorder + m_cyBottomBorder);
    if (bStretch) size.cy = 32767;
    return size;
  }
  SIZE sizeMax = {0, 0};
  ::SendMessage(m_hWnd, TB_GETMAXSIZE, 0, (LPARAM)&sizeMax);
  // The control reports its client content, while the frame needs the window size. The borders
  // that OnNcCalcSize takes away are therefore added here.
  CSize size(sizeMax.cx + m_cxLeftBorder + m_cxRightBorder, sizeMax.cy + m_cyTopBorder + m_cyBottomBorder);
  // A bar without buttons reports no height. It still gets the depth of one button row, so it does
  // not collapse in the layout.
  if (size.cy < m_sizeButton.cy) size.cy = m_sizeButton.cy + m_cyTopBorder + m_cyBottomBorder;
  if (bStretch) {
    if (bHorz)
      size.cx = 32767;
    else
      size.cy = 32767;
  }
  return size;
}

CSize CToolBar::CalcDynamicLayout(int nLength, DWORD dwMode) {
  // Docked bars are one row (or column); a length fits as many buttons as
  // possible per row.
  BOOL bHorz = (dwMode & LM_HORZ) != 0;
  CSize size = CalcFixedLayout((dwMode & LM_STRETCH) != 0, bHorz);
  if (nLength > 0 && !(dwMode & (LM_HORZDOCK | LM_VERTDOCK)) && bHorz && size.cx > nLength && m_sizeButton.cx > 0) {
    // With a length of 100 and buttons 23 wide, 4 fit in a row, and 10 buttons need (10 + 3) / 4 =
    // 3 rows. Separators count as whole buttons, and imax keeps a very short length from giving
    // zero per row.
    int nPerRow = imax(1, nLength / m_sizeButton.cx);
    int nRows = (m_nCount + nPerRow - 1) / nPerRow;
    size = CSize(nPerRow * m_sizeButton.cx + m_cxLeftBorder + m_cxRightBorder,
                 nRows * m_sizeButton.cy + m_cyTopBorder + m_cyBottomBorder);
  }
  return size;
}

// Shrinks the control's client area by the borders, so its buttons start inside them. These must
// be the same amounts CalcFixedLayout adds, or buttons would be clipped.
void CToolBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp) {
  lpncsp->rgrc[0].left += m_cxLeftBorder;
  lpncsp->rgrc[0].top += m_cyTopBorder;
  lpncsp->rgrc[0].right -= m_cxRightBorder;
  lpncsp->rgrc[0].bottom -= m_cyBottomBorder;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  CToolCmdUI state;
  state.m_pOther = this;
  state.m_nIndexMax = (UINT)SendMessage(TB_BUTTONCOUNT);
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
    TBBUTTON button = {};
    SendMessage(TB_GETBUTTON, state.m_nIndex, (LPARAM)&button);
    // Separators carry no command of their own, so asking a handler about them would be pointless.
    if (button.fsStyle & TBSTYLE_SEP) continue;
    state.m_nID = (UINT)button.idCommand;
    state.DoUpdate(pTarget, bDisableIfNoHndler);
  }
}

// ---------------------------------------------------------------------------
// CDialogBar

IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

CDialogBar::CDialogBar() : m_sizeDefault(0, 0) { m_cxLeftBorder = m_cxRightBorder = 6; }
CDialogBar::~CDialogBar() {}

// Unlike the other bars this one is built from a dialog template, so it does the registration
// steps of CreateBarWindow itself. The frame becomes the dock site only if it is the direct
// parent.
BOOL CDialogBar::Create(CWnd* pParentWnd, LPCTSTR lpszTemplateName, UINT nStyle, UINT nID) {
  m_dwStyle = nStyle & CBRS_ALL;
  HINSTANCE hInst = AfxFindResourceHandle(lpszTemplateName, RT_DIALOG);
  HRSRC hRes = ::FindResource(hInst, lpszTemplateName, RT_DIALOG);
  HGLOBAL hGlobal = hRes != NULL ? ::LoadResource(hInst, hRes) : NULL;
  LPCDLGTEMPLATE lpTemplate = hGlobal != NULL ? (LPCDLGTEMPLATE)::LockResource(hGlobal) : NULL;
  if (lpTemplate == NULL) return FALSE;
  if (!CreateDlgIndirect(lpTemplate, pParentWnd, hInst)) return FALSE;
  SetDlgCtrlID((int)nID);
  CRect rect;
  GetWindowRect(&rect);
  // The template is in dialog units, so the real pixel size is known only after creation. It is
  // kept because later layouts change the window, while CalcFixedLayout must go on reporting the
  // original size.
  m_sizeDefault = rect.Size();
  ModifyStyle(0, WS_CLIPSIBLINGS | (nStyle & WS_VISIBLE));
  m_pDockSite = DYNAMIC_DOWNCAST(CFrameWnd, pParentWnd);
  if (m_pDockSite != NULL) m_pDockSite->AddControlBar(this);
  SetOwner(pParentWnd);
  if (nStyle & WS_VISIBLE) ShowWindow(SW_SHOWNA);
  return TRUE;
}

CSize CDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  // Just the direction along the edge is stretched. A 300 by 40 bar docked at the top asks for
  // 32767 by 40, and OnSizeParent trims the width.
  if (bStretch) return bHorz ? CSize(32767, m_sizeDefault.cy) : CSize(m_sizeDefault.cx, 32767);
  return m_sizeDefault;
}

CSize CDialogBar::CalcDynamicLayout(int nLength, DWORD nMode) {
  // Docked: the template's depth, stretched along the edge when asked.
  if (nMode & (LM_HORZDOCK | LM_VERTDOCK))
    return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZDOCK) != 0);
  // Floating: the template's size; a dynamic bar takes a length it is given
  // (its height with LM_LENGTHY, else its width).
  CSize size = m_sizeDefault;
  if ((m_dwStyle & CBRS_SIZE_DYNAMIC) && nLength > 0) {
    if (nMode & LM_LENGTHY)
      size.cy = nLength;
    else
      size.cx = nLength;
  }
  return size;
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  CDialogBarCmdUI state;
  for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild != NULL; hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
    state.m_pOther = CWnd::FromHandle(hWndChild);
    state.m_nID = (UINT)(WORD)::GetDlgCtrlID(hWndChild);
    // Controls with id 0 or -1, which reads as 0xFFFF in a WORD, are plain labels and the like and
    // have no command to update.
    if (state.m_nID == 0 || state.m_nID == 0xFFFF) continue;
    // Buttons without a command handler are disabled; other controls stay.
    BOOL bDisable = bDisableIfNoHndler && (::SendMessage(hWndChild, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON);
    state.DoUpdate(pTarget, bDisable);
  }
}

BOOL CDialogBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The bar's controls command the frame that owns it.
  CWnd* pOwner = GetOwner();
  if (pOwner != NULL && pOwner != this) {
    // A control with its own C++ object gets the first chance at its notification. If it handles
    // the message there, the owner does not see it.
    if (lParam != 0 && CWnd::FromHandlePermanent((HWND)lParam) != NULL && ReflectLastMsg((HWND)lParam)) return TRUE;
    // The result is TRUE whatever the owner answers, so the command is not handled a second time
    // by the bar's own routing.
    return (BOOL)pOwner->SendMessage(WM_COMMAND, wParam, lParam) || TRUE;
  }
  return CControlBar::OnCommand(wParam, lParam);
}
