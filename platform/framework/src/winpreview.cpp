// Print preview: the preview device context, the frame's preview mode, the
// preview start and end, and the preview view.
#include "platform/framework/include/afxprint.h"

#include <map>
#include <vector>

// ---------------------------------------------------------------------------
// CPreviewDC

IMPLEMENT_DYNAMIC(CPreviewDC, CDC)

CPreviewDC::CPreviewDC() : m_nScaleNum(1), m_nScaleDen(1), m_sizeTopLeft(0, 0), m_sizeWinExt(1, 1), m_sizeVpExt(1, 1) {
  m_bPrinting = TRUE;
}

// Both handles are cleared here so that the base class destructor finds nothing to delete.
CPreviewDC::~CPreviewDC() {
  // Neither DC belongs to the preview DC.
  m_hDC = NULL;
  m_hAttribDC = NULL;
}

// The attribute DC is the printer's. It holds the true mapping state and answers for page size,
// while drawing goes to the output DC. Without an output DC, this call only computes the scaled
// extents.
void CPreviewDC::SetAttribDC(HDC hDC) {
  m_hAttribDC = hDC;
  MirrorMappingMode();
}

// Must follow SetAttribDC for the attributes and mapping to be carried over; DrawPage also sets
// ratio and offset first, so the mapping is right at once.
void CPreviewDC::SetOutputDC(HDC hDC) {
  m_hDC = hDC;
  if (m_hDC != NULL && m_hAttribDC != NULL) {
    // Text and drawing attributes follow the printer DC.
    ::SetBkColor(m_hDC, ::GetBkColor(m_hAttribDC));
    ::SetTextColor(m_hDC, ::GetTextColor(m_hAttribDC));
    ::SetBkMode(m_hDC, ::GetBkMode(m_hAttribDC));
    ::SetTextAlign(m_hDC, ::GetTextAlign(m_hAttribDC));
  }
  MirrorMappingMode();
}

// Only drops the handle, since the screen DC belongs to the caller. Later mapping calls still
// reach the printer DC but no longer touch the screen.
void CPreviewDC::ReleaseOutputDC() { m_hDC = NULL; }

// The ratio is screen pixels over printer dots. A part that is zero or negative becomes 1, which
// keeps a zero divisor out of MulDiv.
void CPreviewDC::SetScaleRatio(int nNumerator, int nDenominator) {
  m_nScaleNum = nNumerator > 0 ? nNumerator : 1;
  m_nScaleDen = nDenominator > 0 ? nDenominator : 1;
  MirrorMappingMode();
}

void CPreviewDC::SetTopLeftOffset(CSize sizeTop) {
  m_sizeTopLeft = sizeTop;
  MirrorMappingMode();
}

// Scales a point from printer dots to screen pixels, then shifts it to the page's corner. With a
// ratio of 96/600 and an offset of 40, printer x 3000 becomes 480 + 40 = 520.
void CPreviewDC::PrinterDPtoScreenDP(LPPOINT lpPoint) const {
  lpPoint->x = ::MulDiv(lpPoint->x, m_nScaleNum, m_nScaleDen) + m_sizeTopLeft.cx;
  lpPoint->y = ::MulDiv(lpPoint->y, m_nScaleNum, m_nScaleDen) + m_sizeTopLeft.cy;
}

void CPreviewDC::ClipToPage() {
  if (m_hDC == NULL || m_hAttribDC == NULL) return;
  // The printable area in printer dots is mapped to the screen, so a view that draws beyond the
  // page cannot paint over the background or the neighbouring page. An area of 4800 by 6600 dots
  // at 96/600 with offset (8, 8) gives a clip from (8, 8) to (776, 1064).
  POINT pt[2] = {{0, 0}, {::GetDeviceCaps(m_hAttribDC, HORZRES), ::GetDeviceCaps(m_hAttribDC, VERTRES)}};
  PrinterDPtoScreenDP(&pt[0]);
  PrinterDPtoScreenDP(&pt[1]);
  // The clip region is in device units of the output DC.
  HRGN hRgn = ::CreateRectRgn(pt[0].x, pt[0].y, pt[1].x, pt[1].y);
  ::SelectClipRgn(m_hDC, hRgn);
  ::DeleteObject(hRgn);
}

// Rebuilds the output DC's mapping from the printer DC's, so that the same logical coordinates
// land on the scaled page. Each mapping setter below changes the printer DC first and then calls
// this. With bCompute false, the extents of the last computation are used again.
void CPreviewDC::MirrorMappingMode(BOOL bCompute) {
  if (m_hAttribDC == NULL) return;
  SIZE winExt, vpExt;
  POINT winOrg, vpOrg;
  ::GetWindowExtEx(m_hAttribDC, &winExt);
  ::GetViewportExtEx(m_hAttribDC, &vpExt);
  ::GetWindowOrgEx(m_hAttribDC, &winOrg);
  ::GetViewportOrgEx(m_hAttribDC, &vpOrg);
  if (bCompute) {
    m_sizeWinExt = winExt;
    // Only the viewport extents are scaled; the window extents stay as they are. A viewport extent
    // of 600 at 96/600 becomes 96, so a logical unit shrinks in just that proportion.
    m_sizeVpExt = CSize(::MulDiv(vpExt.cx, m_nScaleNum, m_nScaleDen), ::MulDiv(vpExt.cy, m_nScaleNum, m_nScaleDen));
  }
  if (m_hDC == NULL) return;
  ::SetMapMode(m_hDC, MM_ANISOTROPIC);
  ::SetWindowExtEx(m_hDC, m_sizeWinExt.cx, m_sizeWinExt.cy, NULL);
  ::SetViewportExtEx(m_hDC, m_sizeVpExt.cx != 0 ? m_sizeVpExt.cx : 1, m_sizeVpExt.cy != 0 ? m_sizeVpExt.cy : 1, NULL);
  ::SetWindowOrgEx(m_hDC, winOrg.x, winOrg.y, NULL);
  // The origin is a device position, so it needs both the scale and the page offset: a printer
  // origin of (0, 0) ends up at the page's top left corner on the screen.
  POINT org = vpOrg;
  PrinterDPtoScreenDP(&org);
  ::SetViewportOrgEx(m_hDC, org.x, org.y, NULL);
}

// The printer DC takes the real mode, from which Windows derives its extents. The output DC always
// gets MM_ANISOTROPIC, because the fixed modes would refuse the scaled extents.
int CPreviewDC::SetMapMode(int nMapMode) {
  int n = ::SetMapMode(m_hAttribDC, nMapMode);
  MirrorMappingMode();
  return n;
}

// Coordinates and the returned former origin are in printer dots, not screen pixels, so a view's
// code gets the same numbers as in a real print job.
CPoint CPreviewDC::SetViewportOrg(int x, int y) {
  POINT pt = {0, 0};
  ::SetViewportOrgEx(m_hAttribDC, x, y, &pt);
  MirrorMappingMode();
  return CPoint(pt.x, pt.y);
}

// The shift is in printer dots too; the mirror step scales it for the screen.
CPoint CPreviewDC::OffsetViewportOrg(int nWidth, int nHeight) {
  POINT pt = {0, 0};
  ::OffsetViewportOrgEx(m_hAttribDC, nWidth, nHeight, &pt);
  MirrorMappingMode();
  return CPoint(pt.x, pt.y);
}

// In a fixed mode such as MM_TEXT Windows ignores new extents. Mirroring reads the values back
// from the printer DC, so the screen then keeps its mapping as well.
CSize CPreviewDC::SetViewportExt(int cx, int cy) {
  SIZE s = {0, 0};
  ::SetViewportExtEx(m_hAttribDC, cx, cy, &s);
  MirrorMappingMode();
  return CSize(s.cx, s.cy);
}

CSize CPreviewDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom) {
  SIZE s = {0, 0};
  ::ScaleViewportExtEx(m_hAttribDC, xNum, xDenom, yNum, yDenom, &s);
  MirrorMappingMode();
  return CSize(s.cx, s.cy);
}

// In MM_ISOTROPIC Windows may adjust the viewport extents to keep both axes equal, another reason
// to mirror what the DC reports rather than the arguments.
CSize CPreviewDC::SetWindowExt(int cx, int cy) {
  SIZE s = {0, 0};
  ::SetWindowExtEx(m_hAttribDC, cx, cy, &s);
  MirrorMappingMode();
  return CSize(s.cx, s.cy);
}

CSize CPreviewDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom) {
  SIZE s = {0, 0};
  ::ScaleWindowExtEx(m_hAttribDC, xNum, xDenom, yNum, yDenom, &s);
  MirrorMappingMode();
  return CSize(s.cx, s.cy);
}

// ---------------------------------------------------------------------------
// The frame's preview mode

namespace {

// The one table of frames in preview, shared by AfxSetFramePreviewMode, AfxGetFramePreviewState
// and the preview view's destructor. It does not own the states.
std::map<CFrameWnd*, CPrintPreviewState*>& PreviewFrames() {
  static std::map<CFrameWnd*, CPrintPreviewState*> frames;
  return frames;
}

// Installed in the frame as its close procedure while a preview shows. FALSE means the main pane
// holds no preview view; after TRUE, that view has been asked to close and must not be used again.
BOOL CALLBACK ClosePreviewOfFrame(CFrameWnd* pFrameWnd) {
  CPreviewView* pView = DYNAMIC_DOWNCAST(CPreviewView, pFrameWnd->GetDlgItem(AFX_IDW_PANE_FIRST));
  if (pView == NULL) return FALSE;
  pView->OnPreviewClose();
  return TRUE;
}

}  // namespace

// The close procedure must not be null, because a frame counts as being in preview exactly while
// its m_lpfnCloseProc is set.
CPrintPreviewState::CPrintPreviewState()
    : nIDMainPane(AFX_IDW_PANE_FIRST),
      hMenu(NULL),
      dwStates(0),
      pViewActiveOld(NULL),
      lpfnCloseProc(ClosePreviewOfFrame),
      hAccelTable(NULL) {}

CPrintPreviewState* AFXAPI AfxGetFramePreviewState(CFrameWnd* pFrame) {
  std::map<CFrameWnd*, CPrintPreviewState*>::iterator it = PreviewFrames().find(pFrame);
  return it != PreviewFrames().end() ? it->second : NULL;
}

BOOL AFXAPI AfxIsFrameInPreview(CFrameWnd* pFrame) { return pFrame != NULL && pFrame->m_lpfnCloseProc != NULL; }

// Switches a frame into preview mode or back, keeping in pState what is needed to restore it. The
// same state object must be passed both times. A repeated call for the mode already in force does
// nothing.
void AFXAPI AfxSetFramePreviewMode(CFrameWnd* pFrame, BOOL bPreview, CPrintPreviewState* pState) {
  if (pFrame == NULL || pState == NULL) return;
  std::map<CFrameWnd*, CPrintPreviewState*>& frames = PreviewFrames();
  if (bPreview) {
    // Running this twice would overwrite the saved menu and accelerator table with the NULLs put
    // in the frame by the first run.
    if (pFrame->m_lpfnCloseProc != NULL) return;  // already in preview
    frames[pFrame] = pState;
    pFrame->m_lpfnCloseProc = pState->lpfnCloseProc;
    // Menu and accelerators are put away while the preview shows.
    pState->hMenu = ::GetMenu(pFrame->m_hWnd);
    // Removing the menu from the window does not destroy it, so the saved handle can be set again
    // on leaving.
    if (pState->hMenu != NULL) ::SetMenu(pFrame->m_hWnd, NULL);
    pState->hAccelTable = pFrame->m_hAccelTable;
    pFrame->m_hAccelTable = NULL;
    // Visible control bars are hidden; the bits remember which ones.
    pState->dwStates = 0;
    pState->listHiddenBars.RemoveAll();
    int nBar = 0;
    for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos != NULL; ++nBar) {
      CWnd* pBar = (CWnd*)pFrame->m_listControlBars.GetNext(pos);
      if (pBar != NULL && pBar->m_hWnd != NULL && (pBar->GetStyle() & WS_VISIBLE)) {
        // The number counts hidden and null entries too, so the third bar in the list sets bit 2,
        // value 4. Bars beyond the 32nd get no bit, as the shift would be undefined, but they
        // still enter the list, and the list is what the way back uses.
        if (nBar < 32) pState->dwStates |= (1u << nBar);
        pState->listHiddenBars.AddTail(pBar);
        pBar->ShowWindow(SW_HIDE);
      }
    }
    // The main pane steps aside for the preview view.
    CWnd* pPane = pFrame->GetDlgItem(pState->nIDMainPane);
    if (pPane != NULL) {
      pPane->ShowWindow(SW_HIDE);
      // Renaming the pane frees its identifier: the preview view is created as AFX_IDW_PANE_FIRST
      // and is then laid out in its place.
      pPane->SetDlgCtrlID(AFX_IDW_PANE_SAVE);
    }
  } else {
    if (pFrame->m_lpfnCloseProc == NULL) return;  // not in preview
    frames.erase(pFrame);
    pFrame->m_lpfnCloseProc = NULL;
    // The hidden pane is found by its substitute identifier and gets its own back. The preview
    // view may still carry the same one at this point, which is why AfxEndPrintPreview
    // recalculates the layout only after destroying that view.
    CWnd* pPane = pFrame->GetDlgItem(AFX_IDW_PANE_SAVE);
    if (pPane != NULL) {
      pPane->SetDlgCtrlID((int)pState->nIDMainPane);
      pPane->ShowWindow(SW_SHOW);
    }
    for (POSITION pos = pState->listHiddenBars.GetHeadPosition(); pos != NULL;) {
      // Until the frame's list confirms the bar, the saved pointer is only compared and never
      // followed, since it may refer to a deleted object.
      CWnd* pBar = (CWnd*)pState->listHiddenBars.GetNext(pos);
      // A bar destroyed meanwhile has left the frame's list.
      if (pFrame->m_listControlBars.Find(pBar) != NULL && pBar->m_hWnd != NULL) pBar->ShowWindow(SW_SHOWNA);
    }
    pState->listHiddenBars.RemoveAll();
    if (pState->hMenu != NULL) ::SetMenu(pFrame->m_hWnd, pState->hMenu);
    pFrame->m_hAccelTable = pState->hAccelTable;
  }
}

// ---------------------------------------------------------------------------
// The framework's preview bar

namespace {

// The preview bar: the resource library's template when it has one,
// otherwise a row of buttons built in memory.
class CPreviewBar : public CDialogBar {
 public:
  // The built-in row of buttons stands in only for the framework's own template. Any other
  // template that cannot be created is reported as a failure, so the caller's own bar is not
  // silently replaced.
  BOOL CreateBar(CWnd* pParent, UINT nIDTemplate, UINT nStyle, UINT nID) {
    if (Create(pParent, nIDTemplate, nStyle, nID)) return TRUE;
    if (nIDTemplate != AFX_IDD_PREVIEW_TOOLBAR) return FALSE;
    return CreateDefault(pParent, nStyle, nID);
  }

 private:
  // Writes a dialog template word by word in the layout Windows expects, creates the bar from it,
  // and then does the setup a frame's control bar needs. The order of the pushes is the binary
  // format itself, so none may be moved or left out.
  BOOL CreateDefault(CWnd* pParent, UINT nStyle, UINT nID) {
    struct Button {
      WORD id;
      const char* text;
    };
    static const Button kButtons[] = {{AFX_ID_PREVIEW_PRINT, "&Print..."}, {AFX_ID_PREVIEW_NEXT, "&Next Page"},
                                      {AFX_ID_PREVIEW_PREV, "Pre&v Page"}, {AFX_ID_PREVIEW_NUMPAGE, "&Two Page"},
                                      {AFX_ID_PREVIEW_ZOOMIN, "Zoom &In"}, {AFX_ID_PREVIEW_ZOOMOUT, "Zoom &Out"},
                                      {AFX_ID_PREVIEW_CLOSE, "&Close"}};
    std::vector<WORD> w;
    // Low word first, matching how a DWORD lies in memory on Windows.
    auto dw = [&w](DWORD d) {
      w.push_back(LOWORD(d));
      w.push_back(HIWORD(d));
    };
    // Template strings are 16-bit and end with a zero word. The cast to BYTE keeps a character
    // above 127 from being sign-extended.
    auto str = [&w](const char* s) {
      while (*s) w.push_back((BYTE)*s++);
      w.push_back(0);
    };
    const int n = (int)_countof(kButtons);
    dw(WS_CHILD | DS_SETFONT | DS_CONTROL);
    dw(0);
    // After the two style fields come the item count, x, y, width and height in dialog units.
    // Seven buttons give a width of 7 * 48 + 4 = 340.
    w.push_back((WORD)n);
    w.push_back(0);
    w.push_back(0);
    w.push_back((WORD)(n * 48 + 4));
    w.push_back(18);
    // Two zero words mean no menu and the default dialog class; an empty title follows. The point
    // size and face name must come next because DS_SETFONT is set.
    w.push_back(0);
    w.push_back(0);
    str("");
    w.push_back(8);
    str("MS Shell Dlg");
    for (int i = 0; i < n; ++i) {
      // Each item must start on a DWORD boundary, so an odd number of words so far calls for one
      // word of padding.
      if (w.size() % 2) w.push_back(0);
      dw(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON);
      dw(0);
      // Buttons stand 48 units apart and are 46 wide, leaving a gap of 2. The last one starts at 2
      // + 6 * 48 = 290 and ends at 336, inside the width of 340.
      w.push_back((WORD)(2 + i * 48));
      w.push_back(2);
      w.push_back(46);
      w.push_back(14);
      w.push_back(kButtons[i].id);
      // 0xFFFF announces a class given by number, and 0x0080 is the system's button class. The
      // text follows, then a zero for no creation data.
      w.push_back(0xFFFF);
      w.push_back(0x0080);
      str(kButtons[i].text);
      w.push_back(0);
    }
    m_dwStyle = nStyle & CBRS_ALL;
    if (!CreateDlgIndirect((LPCDLGTEMPLATE)w.data(), pParent, NULL)) return FALSE;
    // The template itself has no control identifier, so the bar gets its own only now.
    SetDlgCtrlID((int)nID);
    CRect rect;
    GetWindowRect(&rect);
    // The size is read from the finished window because Windows converts dialog units to pixels
    // using the font.
    m_sizeDefault = rect.Size();
    ModifyStyle(0, WS_CLIPSIBLINGS | (nStyle & WS_VISIBLE));
    // Only a frame can lay out the bar; with another kind of parent the bar is created without a
    // dock site.
    m_pDockSite = DYNAMIC_DOWNCAST(CFrameWnd, pParent);
    if (m_pDockSite != NULL) m_pDockSite->AddControlBar(this);
    SetOwner(pParent);
    if (nStyle & WS_VISIBLE) ShowWindow(SW_SHOWNA);
    return TRUE;
  }
};

// The main window is preferred, so in an MDI program the preview fills the main frame rather than
// the document's child frame. The view's own frame is used when the main window is no frame.
CFrameWnd* PreviewFrameOf(CView* pView) {
  CFrameWnd* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
  if (pFrame == NULL && pView != NULL) pFrame = pView->GetParentFrame();
  return pFrame;
}

void LeavePreviewMode(CFrameWnd* pFrame, CPrintPreviewState* pState) { pFrame->OnSetPreviewMode(FALSE, pState); }

}  // namespace

// ---------------------------------------------------------------------------
// Starting and ending a preview

BOOL AFXAPI AfxDoPrintPreview(CView* pView, UINT nIDResource, CView* pPrintView, CRuntimeClass* pPreviewViewClass,
                              CPrintPreviewState* pState) {
  // The return value decides who owns pState: after FALSE it is still the caller's, after TRUE the
  // preview view has taken it over and deletes it.
  if (pView == NULL || pPrintView == NULL || pState == NULL) return FALSE;
  if (pPreviewViewClass == NULL) pPreviewViewClass = RUNTIME_CLASS(CPreviewView);
  CFrameWnd* pParent = PreviewFrameOf(pView);
  // The class is checked before anything is created, because the new object is cast to
  // CPreviewView without a further test.
  if (pParent == NULL || !pPreviewViewClass->IsDerivedFrom(RUNTIME_CLASS(CPreviewView))) return FALSE;

  CCreateContext context;
  context.m_pCurrentFrame = pParent;
  context.m_pCurrentDoc = pView->GetDocument();
  context.m_pLastView = pView;

  CPreviewView* pPV = (CPreviewView*)pPreviewViewClass->CreateObject();
  if (pPV == NULL) return FALSE;
  pPV->m_pPreviewState = pState;

  // Preview mode comes before the bar and the view. It hides the bars already in the frame, which
  // must not include the preview bar, and it frees the pane identifier that the new view needs.
  pParent->OnSetPreviewMode(TRUE, pState);

  CPreviewBar* pBar = new CPreviewBar;
  pPV->m_pToolBar = pBar;
  if (!pBar->CreateBar(pParent, nIDResource, CBRS_TOP | WS_VISIBLE, AFX_IDW_PREVIEW_BAR)) {
    LeavePreviewMode(pParent, pState);
    pPV->m_pPreviewState = NULL;  // the caller keeps the state
    // Both pointers are cleared before the delete, since the view's destructor would otherwise
    // delete the bar a second time and the state that stays with the caller.
    pPV->m_pToolBar = NULL;
    delete pBar;
    delete pPV;
    return FALSE;
  }
  pBar->m_bAutoDelete = FALSE;  // the preview view deletes its bar

  // The empty rectangle is enough here, as RecalcLayout gives the view its size once the preview
  // is prepared.
  if (!pPV->Create(NULL, NULL, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), pParent, AFX_IDW_PANE_FIRST,
                   &context)) {
    pPV->m_pToolBar = NULL;
    pBar->DestroyWindow();
    LeavePreviewMode(pParent, pState);
    pPV->m_pPreviewState = NULL;
    delete pPV;
    return FALSE;
  }

  // Remembered for AfxEndPrintPreview. An MDI main frame has no active view of its own, so this
  // may be NULL; the active child's view is then found through the active frame and told that it
  // is no longer active.
  pState->pViewActiveOld = pParent->GetActiveView();
  CFrameWnd* pActiveFrame = pParent->GetActiveFrame();
  CView* pActiveView = pActiveFrame != NULL ? pActiveFrame->GetActiveView() : NULL;
  if (pActiveView != NULL) pActiveView->OnActivateView(FALSE, pActiveView, pActiveView);

  if (!pPV->SetPrintView(pPrintView)) {
    // The preview could not be prepared: close it at once.
    pPV->OnPreviewClose();
    // TRUE although no preview shows: closing has already deleted the view together with the
    // state, and FALSE would make AfxFilePrintPreview delete the state again.
    return TRUE;
  }
  pParent->SetActiveView(pPV);
  // Sets the buttons' enabled state now instead of waiting for the next idle pass.
  pBar->SendMessage(WM_IDLEUPDATECMDUI, (WPARAM)TRUE);
  pParent->RecalcLayout();
  pParent->UpdateWindow();
  return TRUE;
}

// Ends the preview in a fixed order: the print view finishes while its DC and print information
// still exist, the frame leaves preview mode, the former view becomes active, and only then is the
// preview view destroyed. The pointers pDC, pInfo and pView are dead when this returns.
void AFXAPI AfxEndPrintPreview(CView* pPrintView, CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) {
  UNUSED_ALWAYS(point);
  if (pView == NULL) return;
  // A preview that failed in SetPrintView on its first run has no preview DC, so OnEndPrinting is
  // not called without an OnBeginPrinting before it.
  if (pPrintView != NULL && pView->m_pPreviewInfo != NULL && pView->m_pPreviewDC != NULL) {
    pPrintView->OnEndPrinting(pDC, pInfo);
    pView->m_pPreviewInfo->m_bContinuePrinting = FALSE;
  }
  CFrameWnd* pParent = DYNAMIC_DOWNCAST(CFrameWnd, pView->GetParent());
  if (pParent == NULL) pParent = PreviewFrameOf(pView);
  CPrintPreviewState* pState = pView->m_pPreviewState;
  if (pParent != NULL && pState != NULL) {
    LeavePreviewMode(pParent, pState);
    // The frame's former active view comes back; a view of another frame
    // is activated again in its own frame.
    CView* pOld = pState->pViewActiveOld;
    // The frame must stop pointing at the preview view before that view is destroyed.
    pParent->SetActiveView(NULL, FALSE);
    if (pOld != NULL) {
      CFrameWnd* pOldFrame = pOld->GetParentFrame();
      if (pOldFrame == pParent)
        pParent->SetActiveView(pOld);
      else if (pOldFrame != NULL)
        pOldFrame->SetActiveView(pOld);
      pOld->OnActivateView(TRUE, pOld, pOld);
    } else {
      // An MDI main frame has no view of its own: the active child's view
      // is active again.
      CFrameWnd* pActiveFrame = pParent->GetActiveFrame();
      // A frame without MDI children names itself as the active frame; the comparison keeps it
      // out, so only a child frame's view is activated here.
      CView* pActive = pActiveFrame != NULL && pActiveFrame != pParent ? pActiveFrame->GetActiveView() : NULL;
      if (pActive != NULL) pActive->OnActivateView(TRUE, pActive, pActive);
    }
  }
  pView->DestroyWindow();  // deletes the preview view, its bar and the state
  if (pParent != NULL) {
    // From here on only the frame may be touched. The layout waits until now so that the restored
    // pane alone claims the main area.
    pParent->RecalcLayout();
    pParent->SetMessageText(AFX_IDS_IDLEMESSAGE);
    pParent->UpdateWindow();
  }
}

// Creates the state that the preview needs and deletes it only when DoPrintPreview returns FALSE;
// after TRUE the preview view owns it. An override of DoPrintPreview has to keep to the same rule.
void AFXAPI AfxFilePrintPreview(CView* pView) {
  if (pView == NULL) return;
  CPrintPreviewState* pState = new CPrintPreviewState;
  if (!pView->DoPrintPreview(AFX_IDD_PREVIEW_TOOLBAR, pView, RUNTIME_CLASS(CPreviewView), pState)) {
    CString s;
    // The message box by identifier needs a string resource, so the text is tried first and a
    // fixed one is used when the resource is missing.
    if (s.LoadString(AFX_IDP_COMMAND_FAILURE))
      AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
    else
      AfxMessageBox("Command failed.");
    delete pState;
  }
}

// The frame's and the view's members of the preview protocol.

void CFrameWnd::OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) {
  AfxSetFramePreviewMode(this, bPreview, pState);
}

BOOL CView::DoPrintPreview(UINT nIDResource, CView* pPrintView, CRuntimeClass* pPreviewViewClass,
                           CPrintPreviewState* pState) {
  return AfxDoPrintPreview(this, nIDResource, pPrintView, pPreviewViewClass, pState);
}

// This default handling ends the whole preview and destroys pView, with this view acting as the
// print view. ClosePreview copes both with overrides that call it and with those that do not.
void CView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) {
  AfxEndPrintPreview(this, pDC, pInfo, point, pView);
}

void CView::OnFilePrintPreview() { AfxFilePrintPreview(this); }

// ---------------------------------------------------------------------------
// CPreviewView

IMPLEMENT_DYNCREATE(CPreviewView, CView)

BEGIN_MESSAGE_MAP(CPreviewView, CView)
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_COMMAND(AFX_ID_PREVIEW_CLOSE, OnPreviewClose)
ON_COMMAND(AFX_ID_PREVIEW_NEXT, OnNextPage)
ON_COMMAND(AFX_ID_PREVIEW_PREV, OnPrevPage)
ON_COMMAND(AFX_ID_PREVIEW_PRINT, OnPreviewPrint)
ON_COMMAND(AFX_ID_PREVIEW_NUMPAGE, OnNumPageChange)
ON_COMMAND(AFX_ID_PREVIEW_ZOOMIN, OnZoomIn)
ON_COMMAND(AFX_ID_PREVIEW_ZOOMOUT, OnZoomOut)
ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NEXT, OnUpdateNextPage)
ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_PREV, OnUpdatePrevPage)
ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NUMPAGE, OnUpdateNumPageChange)
ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_ZOOMIN, OnUpdateZoomIn)
ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_ZOOMOUT, OnUpdateZoomOut)
END_MESSAGE_MAP()

CPreviewView::CPreviewView()
    : m_pPreviewState(NULL),
      m_pToolBar(NULL),
      m_pOrigView(NULL),
      m_pPrintView(NULL),
      m_pPreviewDC(NULL),
      m_pPreviewInfo(NULL),
      m_pPageInfo(m_pageInfoArray),
      m_nPages(1),
      m_nZoomOutPages(1),
      m_nZoomState(ZOOM_OUT),
      m_nMaxPages(2),
      m_nCurrentPage(1),
      m_bPageNumDisplayed(FALSE),
      m_sizePrinterPPI(0, 0),
      m_ptCenterPoint(0, 0) {
  // There are two page slots, matching m_nMaxPages. The page count serves as the limit for the
  // slot index, so a larger maximum would need a larger array too.
  for (int i = 0; i < 2; ++i) {
    m_pageInfoArray[i].rectScreen.SetRectEmpty();
    m_pageInfoArray[i].sizeUnscaled = CSize(0, 0);
    m_pageInfoArray[i].sizeScaleRatio = CSize(1, 1);
    m_pageInfoArray[i].sizeZoomOutRatio = CSize(1, 1);
  }
}

CPreviewView::~CPreviewView() {
  if (m_pToolBar != NULL) {
    // The bar's window may already be gone if the frame was destroyed first, but the object
    // remains because its automatic deletion is switched off.
    if (m_pToolBar->m_hWnd != NULL) m_pToolBar->DestroyWindow();
    delete m_pToolBar;
    m_pToolBar = NULL;
  }
  // The preview DC refers to the printer DC, so it goes before the print information that owns
  // that handle.
  delete m_pPreviewDC;
  m_pPreviewDC = NULL;
  m_dcPrint.Detach();  // the print information owns the printer DC
  delete m_pPreviewInfo;
  m_pPreviewInfo = NULL;
  if (m_pPreviewState != NULL) {
    // A frame destroyed in preview must not keep pointing at the state.
    std::map<CFrameWnd*, CPrintPreviewState*>& frames = PreviewFrames();
    // The search goes by state because the view does not record its frame. After a normal close
    // the entry is already gone and nothing matches. Taking the iterator that erase returns keeps
    // the loop valid.
    for (std::map<CFrameWnd*, CPrintPreviewState*>::iterator it = frames.begin(); it != frames.end();) {
      if (it->second == m_pPreviewState)
        it = frames.erase(it);
      else
        ++it;
    }
  }
  delete m_pPreviewState;
  m_pPreviewState = NULL;
}

void CPreviewView::PostNcDestroy() { CView::PostNcDestroy(); }

// Prepares the print job as real printing would, but with the preview DC in place of the printer
// DC. FALSE means that the print view refused or that there is no printer DC; the caller must then
// close the preview.
BOOL CPreviewView::SetPrintView(CView* pPrintView) {
  if (pPrintView == NULL) return FALSE;
  m_pPrintView = pPrintView;
  m_pOrigView = pPrintView;
  delete m_pPreviewInfo;
  m_pPreviewInfo = new CPrintInfo;
  m_pPreviewInfo->m_bPreview = TRUE;
  if (!m_pPrintView->OnPreparePrinting(m_pPreviewInfo)) return FALSE;
  if (m_pPreviewInfo->m_pPD->m_pd.hDC == NULL) return FALSE;

  // The handle is only lent to m_dcPrint, so the destructor detaches it instead of deleting it.
  m_dcPrint.Attach(m_pPreviewInfo->m_pPD->m_pd.hDC);
  m_dcPrint.m_bPrinting = TRUE;
  delete m_pPreviewDC;
  m_pPreviewDC = new CPreviewDC;
  m_pPreviewDC->SetAttribDC(m_dcPrint.m_hDC);
  m_pPreviewDC->m_bPrinting = TRUE;

  // Saving and restoring keeps mapping modes or objects selected in OnBeginPrinting from leaking
  // into the pages, each of which prepares the DC afresh.
  int nSaved = m_dcPrint.SaveDC();
  m_pPrintView->OnBeginPrinting(m_pPreviewDC, m_pPreviewInfo);
  m_dcPrint.RestoreDC(nSaved);

  m_sizePrinterPPI = CSize(m_dcPrint.GetDeviceCaps(LOGPIXELSX), m_dcPrint.GetDeviceCaps(LOGPIXELSY));
  m_nPages = m_pPreviewInfo->m_nNumPreviewPages;
  // The count is kept between 1 and m_nMaxPages: zero would become a divisor in the layout, and a
  // higher number would run past the page slots. A request for 5 pages shows 2.
  if (m_nPages == 0) m_nPages = 1;
  if (m_nPages > m_nMaxPages) m_nPages = m_nMaxPages;
  m_nZoomOutPages = (int)m_nPages;
  SetCurrentPage(m_pPreviewInfo->GetFromPage(), TRUE);
  return TRUE;
}

// Brings the page into the print job's range, so callers may pass a number beyond it: with pages 1
// to 5, page 9 becomes 5. Repainting then does the real work through OnDraw.
void CPreviewView::SetCurrentPage(UINT nPage, BOOL bClearRatios) {
  if (m_pPreviewInfo != NULL) {
    UINT nMin = m_pPreviewInfo->GetMinPage(), nMax = m_pPreviewInfo->GetMaxPage();
    if (nPage < nMin) nPage = nMin;
    if (nPage > nMax) nPage = nMax;
  }
  if (nPage == 0) nPage = 1;
  m_nCurrentPage = nPage;
  if (bClearRatios) {
    // The zero ratios are never drawn with, because PositionPage computes new ones before DrawPage
    // reads them.
    for (int i = 0; i < 2; ++i) m_pageInfoArray[i].sizeScaleRatio = CSize(0, 0);
  }
  OnDisplayPageNumber(m_nCurrentPage, m_nPages);
  if (m_hWnd != NULL) Invalidate(TRUE);
}

// The description holds two formats separated by a line break, one for a single page and one for a
// pair. With "Page %u\nPages %u-%u\n", page 3 shown in a pair gives "Pages 3-4".
void CPreviewView::OnDisplayPageNumber(UINT nPage, UINT nPagesDisplayed) {
  if (m_pPreviewInfo == NULL) return;
  CString desc = m_pPreviewInfo->m_strPageDesc;
  int nNewLine = desc.Find('\n');
  CString fmtOne = nNewLine >= 0 ? desc.Left(nNewLine) : desc;
  CString fmtTwo = nNewLine >= 0 ? desc.Mid(nNewLine + 1) : CString();
  int nEnd = fmtTwo.Find('\n');
  if (nEnd >= 0) fmtTwo = fmtTwo.Left(nEnd);
  CString text;
  // The last page stands alone even in two-page mode, so it gets the single form.
  if (nPagesDisplayed >= 2 && !fmtTwo.IsEmpty() && nPage < m_pPreviewInfo->GetMaxPage())
    text.Format(fmtTwo, nPage, nPage + 1);
  else if (!fmtOne.IsEmpty())
    text.Format(fmtOne, nPage);
  CFrameWnd* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, GetParent());
  if (pFrame != NULL && m_hWnd != NULL) pFrame->SetMessageText(text);
  m_bPageNumDisplayed = TRUE;
}

CSize CPreviewView::CalcPageDisplaySize() {
  CRect rc;
  GetClientRect(&rc);
  const int kGap = 8;
  // One gap goes before each page and one after the last. A client width of 1000 with two pages
  // gives (1000 - 24) / 2 = 488 for each; a height of 600 leaves 584. The lower limit of 1 keeps
  // the ratios above zero in a tiny window.
  int cx = (rc.Width() - kGap * ((int)m_nPages + 1)) / (int)m_nPages;
  int cy = rc.Height() - 2 * kGap;
  return CSize(cx > 1 ? cx : 1, cy > 1 ? cy : 1);
}

// Works out the screen-to-printer ratio of one page slot for the current zoom step. Ratios are
// kept as numerator and denominator in a CSize. PositionPage must set sizeUnscaled first.
void CPreviewView::SetScaledSize(UINT nPage) {
  PAGE_INFO& pi = m_pageInfoArray[nPage];
  CSize display = CalcPageDisplaySize();
  int pw = pi.sizeUnscaled.cx > 0 ? pi.sizeUnscaled.cx : 1;
  int ph = pi.sizeUnscaled.cy > 0 ? pi.sizeUnscaled.cy : 1;
  // Zoomed out: the whole page fits; zoomed in: true size on the screen
  // (screen pixels per printer dot); the middle step lies between.
  CSize fit =
      (MulDiv(display.cx, 1000, pw) < MulDiv(display.cy, 1000, ph)) ? CSize(display.cx, pw) : CSize(display.cy, ph);
  // The tighter direction wins. For a space of 488 by 584 and a page of 4800 by 6600 dots, the
  // comparison is 102 against 88 thousandths, so height decides and the ratio is 584/6600.
  pi.sizeZoomOutRatio = fit;
  CClientDC dcScreen(this);
  int screenPPI = dcScreen.GetDeviceCaps(LOGPIXELSY);
  int printerPPI = m_sizePrinterPPI.cy > 0 ? m_sizePrinterPPI.cy : 1;
  switch (m_nZoomState) {
    case ZOOM_IN:
      pi.sizeScaleRatio = CSize(screenPPI, printerPPI);
      break;
    case ZOOM_MIDDLE:
      // This is the mean of the two other ratios over a common denominator. With 96/600 and
      // 584/6600 it gives 984000/7920000, about 0.124, halfway between 0.160 and 0.088.
      pi.sizeScaleRatio = CSize(screenPPI * fit.cy + fit.cx * printerPPI, 2 * printerPPI * fit.cy);
      break;
    default:
      pi.sizeScaleRatio = fit;
      break;
  }
}

// Refreshes the page size, ratio and screen rectangle of one slot. It runs on each draw, so a
// resized window or a new zoom step needs nothing more than a repaint.
void CPreviewView::PositionPage(UINT nPage) {
  PAGE_INFO& pi = m_pageInfoArray[nPage];
  if (m_dcPrint.m_hDC != NULL) {
    pi.sizeUnscaled = CSize(m_dcPrint.GetDeviceCaps(HORZRES), m_dcPrint.GetDeviceCaps(VERTRES));
  }
  SetScaledSize(nPage);
  CSize scaled(MulDiv(pi.sizeUnscaled.cx, pi.sizeScaleRatio.cx, pi.sizeScaleRatio.cy),
               MulDiv(pi.sizeUnscaled.cy, pi.sizeScaleRatio.cx, pi.sizeScaleRatio.cy));
  CRect rc;
  GetClientRect(&rc);
  const int kGap = 8;
  // Each page is centred in an equal share of the width. With a client width of 1000, two pages
  // and a scaled width of 425, the second page starts at 500 + 37 = 537.
  int slot = rc.Width() / (int)m_nPages;
  int x = slot * (int)nPage + (slot - scaled.cx) / 2;
  int y = (rc.Height() - scaled.cy) / 2;
  // A page larger than its slot would get a negative start; it begins at the gap instead, so its
  // top left corner stays in view.
  if (x < kGap) x = kGap;
  if (y < kGap) y = kGap;
  pi.rectScreen.SetRect(x, y, x + scaled.cx, y + scaled.cy);
}

// Draws one page: nPage is the number given to the print view, nIndex the slot on the screen. The
// view runs its normal OnPrepareDC and OnPrint against the preview DC.
void CPreviewView::DrawPage(CDC* pDC, UINT nPage, UINT nIndex) {
  PositionPage(nIndex);
  PAGE_INFO& pi = m_pageInfoArray[nIndex];
  // The paper with its frame and shadow.
  CRect rcPage = pi.rectScreen;
  // The shadow is painted first and the paper over it, leaving a strip of 3 pixels at the right
  // and bottom.
  CRect rcShadow = rcPage;
  rcShadow.OffsetRect(3, 3);
  ::FillRect(pDC->m_hDC, &rcShadow, (HBRUSH)::GetStockObject(BLACK_BRUSH));
  ::FillRect(pDC->m_hDC, &rcPage, (HBRUSH)::GetStockObject(WHITE_BRUSH));
  ::FrameRect(pDC->m_hDC, &rcPage, (HBRUSH)::GetStockObject(BLACK_BRUSH));

  // Both DCs are saved because the print view changes the printer DC through the preview DC as
  // well. Without the restore, one page's mapping and clipping would carry over to the next.
  int nSavedScreen = pDC->SaveDC();
  int nSavedPrinter = m_dcPrint.SaveDC();
  // Ratio and offset go in before the output DC, and the clip comes last because it needs all
  // three.
  m_pPreviewDC->SetScaleRatio(pi.sizeScaleRatio.cx, pi.sizeScaleRatio.cy);
  m_pPreviewDC->SetTopLeftOffset(CSize(rcPage.left, rcPage.top));
  m_pPreviewDC->SetOutputDC(pDC->m_hDC);
  m_pPreviewDC->ClipToPage();

  m_pPreviewInfo->m_nCurPage = nPage;
  m_pPrintView->OnPrepareDC(m_pPreviewDC, m_pPreviewInfo);
  // OnPrepareDC may clear this flag to say that the document has ended. The paper then stays blank
  // and OnDraw stops after this page.
  if (m_pPreviewInfo->m_bContinuePrinting) {
    // The rectangle starts in printer dots and is converted only after OnPrepareDC, since that
    // call may set the mapping mode in which the view expects it.
    m_pPreviewInfo->m_rectDraw.SetRect(0, 0, m_dcPrint.GetDeviceCaps(HORZRES), m_dcPrint.GetDeviceCaps(VERTRES));
    m_pPreviewDC->DPtoLP(&m_pPreviewInfo->m_rectDraw);
    m_pPrintView->OnPrint(m_pPreviewDC, m_pPreviewInfo);
  }
  // The screen DC is let go before the restores, so the preview DC no longer refers to it when
  // painting is over.
  m_pPreviewDC->ReleaseOutputDC();
  m_dcPrint.RestoreDC(nSavedPrinter);
  pDC->RestoreDC(nSavedScreen);
}

void CPreviewView::OnDraw(CDC* pDC) {
  if (m_pPrintView == NULL || m_pPreviewDC == NULL || m_pPreviewInfo == NULL) return;
  CRect rc;
  GetClientRect(&rc);
  ::FillRect(pDC->m_hDC, &rc, (HBRUSH)::GetStockObject(GRAY_BRUSH));
  // Set again for every paint, because a page drawn earlier may have ended the job and the next
  // repaint would otherwise stop too soon.
  m_pPreviewInfo->m_bContinuePrinting = TRUE;
  for (UINT i = 0; i < m_nPages; ++i) {
    UINT nPage = m_nCurrentPage + i;
    // On the last page in two-page mode the second slot stays empty: with 5 pages and page 5
    // current, page 6 is not drawn.
    if (nPage > m_pPreviewInfo->GetMaxPage()) break;
    DrawPage(pDC, nPage, i);
    if (!m_pPreviewInfo->m_bContinuePrinting) break;
  }
  // DrawPage leaves the number of the last page drawn here, so the first visible page is put back.
  m_pPreviewInfo->m_nCurPage = m_nCurrentPage;
}

BOOL CPreviewView::OnEraseBkgnd(CDC* pDC) {
  UNUSED_ALWAYS(pDC);
  return TRUE;  // OnDraw paints everything
}

void CPreviewView::OnSize(UINT nType, int cx, int cy) {
  UNUSED_ALWAYS(nType);
  UNUSED_ALWAYS(cx);
  UNUSED_ALWAYS(cy);
  // Page size and position depend on the whole client area, so all of it is painted again.
  Invalidate(TRUE);
}

void CPreviewView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
  if (bActivate && m_pToolBar != NULL && m_pToolBar->m_hWnd != NULL) {
    // Focus to the bar's first button so the keyboard reaches the preview.
    CWnd* pFocus = m_pToolBar->GetDlgItem(AFX_ID_PREVIEW_NEXT);
    if (pFocus != NULL && pFocus->IsWindowEnabled()) pFocus->SetFocus();
  }
}

void CPreviewView::ClosePreview() {
  CView* pPrintView = m_pPrintView;
  // The handle and the print view are copied first, because OnEndPrintPreview may delete this
  // object. Afterwards members are read only if the handle still belongs to this very view.
  HWND hWnd = m_hWnd;
  if (pPrintView == NULL) {
    // Never got a print view: the framework's end without a print job.
    AfxEndPrintPreview(NULL, m_pPreviewDC, m_pPreviewInfo, CPoint(0, 0), this);
    return;
  }
  pPrintView->OnEndPrintPreview(m_pPreviewDC, m_pPreviewInfo, CPoint(0, 0), this);
  // A print view whose OnEndPrintPreview does not end the preview itself
  // (the framework's default handling) is ended here.
  if (::IsWindow(hWnd) && CWnd::FromHandlePermanent(hWnd) == this)
    AfxEndPrintPreview(pPrintView, m_pPreviewDC, m_pPreviewInfo, CPoint(0, 0), this);
}

void CPreviewView::OnPreviewClose() { ClosePreview(); }

void CPreviewView::OnNextPage() {
  // The last page in sight must lie below the maximum: with 5 pages shown in pairs, page 4 gives 4
  // + 2 - 1 = 5 and paging stops. Each step moves by one page, not by a pair, so 1-2 is followed
  // by 2-3.
  if (m_pPreviewInfo != NULL && m_nCurrentPage + m_nPages - 1 < m_pPreviewInfo->GetMaxPage())
    SetCurrentPage(m_nCurrentPage + 1, TRUE);
}

void CPreviewView::OnPrevPage() {
  if (m_pPreviewInfo != NULL && m_nCurrentPage > m_pPreviewInfo->GetMinPage()) SetCurrentPage(m_nCurrentPage - 1, TRUE);
}

void CPreviewView::OnPreviewPrint() {
  // The main window is fetched first because ClosePreview deletes this view, after which no member
  // may be used. Posting the command lets it run once this handler has returned.
  CWnd* pMain = AfxGetMainWnd();
  ClosePreview();
  // The print command goes to the view that is active again.
  if (pMain != NULL && pMain->m_hWnd != NULL) pMain->PostMessage(WM_COMMAND, ID_FILE_PRINT);
}

void CPreviewView::OnNumPageChange() {
  m_nPages = (m_nPages == 1) ? m_nMaxPages : 1;
  // Remembered so that zooming in, which shows a single page, can return to the same count when
  // fully zoomed out.
  m_nZoomOutPages = (int)m_nPages;
  SetCurrentPage(m_nCurrentPage, TRUE);
}

// Goes one step closer, from the whole page through the middle step to true size. The chosen page
// count stays in m_nZoomOutPages.
void CPreviewView::OnZoomIn() {
  if (m_nZoomState < ZOOM_IN) {
    ++m_nZoomState;
    m_nPages = 1;
    SetCurrentPage(m_nCurrentPage, TRUE);
  }
}

void CPreviewView::OnZoomOut() {
  if (m_nZoomState > ZOOM_OUT) {
    --m_nZoomState;
    // The pair returns only at the last step; the middle step still shows one page.
    if (m_nZoomState == ZOOM_OUT) m_nPages = (UINT)m_nZoomOutPages;
    SetCurrentPage(m_nCurrentPage, TRUE);
  }
}

void CPreviewView::OnUpdateNextPage(CCmdUI* pCmdUI) {
  // This is the same test as in OnNextPage, so the two must be changed together or the button
  // would be enabled without effect.
  pCmdUI->Enable(m_pPreviewInfo != NULL && m_nCurrentPage + m_nPages - 1 < m_pPreviewInfo->GetMaxPage());
}

void CPreviewView::OnUpdatePrevPage(CCmdUI* pCmdUI) {
  pCmdUI->Enable(m_pPreviewInfo != NULL && m_nCurrentPage > m_pPreviewInfo->GetMinPage());
}

void CPreviewView::OnUpdateNumPageChange(CCmdUI* pCmdUI) {
  // The pair is offered only when fully zoomed out, since the other steps show a single page, and
  // only if the job has more than one page.
  pCmdUI->Enable(m_nZoomState == ZOOM_OUT && m_nMaxPages > 1 && m_pPreviewInfo != NULL &&
                 m_pPreviewInfo->GetMaxPage() > 1);
}

void CPreviewView::OnUpdateZoomIn(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nZoomState < ZOOM_IN); }
void CPreviewView::OnUpdateZoomOut(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nZoomState > ZOOM_OUT); }
