/*
 * Runs the strip of panel buttons and arranges the panels they open. Input from clicks, menu
 * commands, stored settings and frame resizing ends up in m_state, and Relayout turns that state
 * into page windows, their positions and the buttons' check marks. The width rules are the
 * PropDock functions, which touch no windows. Initialize has to succeed before CalcDynamicLayout
 * and Refresh do their own work or the destructor saves settings. Relayout and CalcDynamicLayout
 * can call each other through the frame's RecalcLayout, and m_nLayoutDepth stops that recursion.
 */
#include "editor/panels/PropDockBar.h"

#include "editor/panels/PropDockPanels.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/printing/PrinterList.h"
#include "editor/ui/AppSettings.h"
#include "editor/view/WxView.h"
#include "platform/wxres42/resource.h"

namespace {

const char kSection[] = "PropertyDock";
// Pictures in the button bitmap; the image numbers in the slot table index into them and must stay
// below this count.
const UINT kButtonBitmapPictures = 13;

}  // namespace

// A slot's place in this table is its bit in the stored ShowIcon and ShowProperty masks, so
// reordering rows changes the meaning of saved settings. Code below also relies on fixed places: 0
// and 1 are the slots with label and stamp pages, 2 is text and 3 is layout.
const PROPDOCK_SLOT g_propDockSlots[PROPDOCK_SLOTS] = {
    {IDC_PROPDOCK_PRINT, 0, NAVI_PAGE_PRINT_LABEL, 33051}, {IDC_PROPDOCK_SHEET, 4, NAVI_PAGE_SHEET_LABEL, 33055},
    {IDC_PROPDOCK_TEXT, 2, NAVI_PAGE_TEXT, 33053},         {IDC_PROPDOCK_LAYOUT, 3, NAVI_PAGE_LAYOUT, 33054},
    {IDC_PROPDOCK_COLOR, 8, NAVI_PAGE_COLOR, 33058},       {IDC_PROPDOCK_DATABASE, 6, NAVI_PAGE_DATABASE, 33056},
};

// Indexed by page number, so the two empty rows keep the later pages at their numbers. The last
// column is the button that opens the page; a label page and its stamp counterpart share one.
const NAVI_PAGE_ENTRY g_propDockPages[10] = {
    {NULL, 0, 0},
    {NULL, 0, 0},
    {RUNTIME_CLASS(CPropDockLayout), IDD_PROPDOCK_LAYOUT, IDC_PROPDOCK_LAYOUT},
    {RUNTIME_CLASS(CPropDockText), IDD_PROPDOCK_TEXT, IDC_PROPDOCK_TEXT},
    {RUNTIME_CLASS(CPropDockDatabase), IDD_PROPDOCK_DATABASE, IDC_PROPDOCK_DATABASE},
    {RUNTIME_CLASS(CPropDockSheetLabel), IDD_PROPDOCK_SHEET_LABEL, IDC_PROPDOCK_SHEET},
    {RUNTIME_CLASS(CPropDockSheetStamp), IDD_PROPDOCK_SHEET_STAMP, IDC_PROPDOCK_SHEET},
    {RUNTIME_CLASS(CPropDockPrintLabel), IDD_PROPDOCK_PRINT_LABEL, IDC_PROPDOCK_PRINT},
    {RUNTIME_CLASS(CPropDockPrintStamp), IDD_PROPDOCK_PRINT_STAMP, IDC_PROPDOCK_PRINT},
    {RUNTIME_CLASS(CPropDockColor), IDD_PROPDOCK_COLOR, IDC_PROPDOCK_COLOR},
};

IMPLEMENT_DYNAMIC(CPropDockBar, CNaviBar)

CPropDockBar::CPropDockBar()
    : m_bTextExtended(0), m_bInitialized(0), m_bEnabled(0), m_nLastWidth(-1), m_nRefreshes(0), m_nLayoutDepth(0) {
  // The order list must hold all slots before settings are loaded, because PropDockMoveToFront
  // ignores a slot it cannot find there.
  PropDockInitState(m_state);
}

CPropDockBar::~CPropDockBar() {
  // Until Initialize has finished, the state may still be the empty start state, and saving it
  // would overwrite the stored settings.
  if (m_bInitialized) SaveSettings();
  DestroyPages();
}

UINT CPropDockBar::GetTemplateId() { return IDD_PROPERTY_DOCK; }

void CPropDockBar::SetCaption() { SetCaptionString(IDS_PROPERTY_DOCK_CAPTION); }

// Fills m_state only; no window is touched, so Initialize can call it before the buttons are set
// up.
void CPropDockBar::LoadSettings() {
  CWinApp* pApp = AfxGetApp();
  CPrinterList* pList = GetPrinterList();
  CPrinterInfo* pPrinter = pList != NULL ? pList->GetCurrentPrinter() : NULL;
  int nDefault = PropDockDefaultShowIcon(pPrinter != NULL, pPrinter != NULL ? pPrinter->GetOptionFlags() : 0);
  PropDockFlagsOf(pApp->GetProfileInt(kSection, "ShowIcon", nDefault), m_state.shown);
  // The default 6 has bits 1 and 2 set, which opens the sheet and text panels.
  PropDockFlagsOf(pApp->GetProfileInt(kSection, "ShowProperty", 6), m_state.open);
  pApp->GetProfileInt(kSection, "ShowExtra", 0);
  m_state.bAutoArrange = pApp->GetProfileInt(kSection, "AutoArrange", 1);
  m_bTextExtended = pApp->GetProfileInt(kSection, "TextPropExtend", 0);
  for (int i = 0; i < PROPDOCK_SLOTS; i++) {
    // A panel whose button is hidden may not be open, whatever the stored mask says.
    if (!m_state.shown[i]) m_state.open[i] = 0;
    m_state.checked[i] = m_state.open[i];
  }
  // Walking down makes the lowest open slot the current one and the front of the order. With mask
  // 6, slot 2 moves first and slot 1 second, giving the order 1, 2, 0, 3, 4, 5.
  for (int i = PROPDOCK_SLOTS - 1; i >= 0; i--) {
    if (!m_state.open[i]) continue;
    m_state.nCurrentPanel = GetNaviPageVariant(g_propDockSlots[i].nPage);
    MoveToFront(i);
  }
}

void CPropDockBar::SaveSettings() {
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) return;
  pApp->WriteProfileInt(kSection, "ShowIcon", PropDockMaskOf(m_state.shown));
  pApp->WriteProfileInt(kSection, "ShowProperty", PropDockMaskOf(m_state.open));
  pApp->WriteProfileInt(kSection, "ShowExtra", 0);
  pApp->WriteProfileInt(kSection, "AutoArrange", m_state.bAutoArrange);
  pApp->WriteProfileInt(kSection, "TextPropExtend", m_bTextExtended);
}

// Needs the bar's window to exist. The settings come first because PlaceIcons reads the shown and
// open flags.
BOOL CPropDockBar::Initialize() {
  if (m_hWnd == NULL) return FALSE;
  // The bar's background is never painted over its panels' controls.
  ModifyStyle(0, WS_CLIPCHILDREN);
  LoadSettings();
  ICON_BUTTON_ENTRY table[PROPDOCK_SLOTS];
  for (int i = 0; i < PROPDOCK_SLOTS; i++) {
    table[i].nControlId = g_propDockSlots[i].nButtonId;
    table[i].nImage = (signed char)g_propDockSlots[i].nImage;
    table[i].bShowCaption = 0;
  }
  m_iconButtons.Create(this, table, PROPDOCK_SLOTS, IDB_PROPDOCK_BUTTONS, kButtonBitmapPictures);
  if (!CreatePages(g_propDockPages, 10)) return FALSE;
  PlaceIcons(0);
  // Set before RecalcLayout, since CalcDynamicLayout answers just the base class size while this
  // is 0 and the stored panels would not be opened.
  m_bInitialized = 1;
  CFrameWnd* pFrame = DockFrame();
  if (pFrame != NULL) pFrame->RecalcLayout();
  return TRUE;
}

CFrameWnd* CPropDockBar::DockFrame() const {
  CFrameWnd* pFrame = GetDockingFrame();
  return pFrame != NULL && pFrame->m_hWnd != NULL ? pFrame : NULL;
}

// Gives label or stamp pages as GetNaviPageVariant chooses now. The layout functions compare these
// numbers with nCurrentPanel, so both must come from the same variant; Refresh renews
// nCurrentPanel for that reason.
void CPropDockBar::GetSlotPages(int slotPage[PROPDOCK_SLOTS]) const {
  for (int i = 0; i < PROPDOCK_SLOTS; i++) slotPage[i] = GetNaviPageVariant(g_propDockSlots[i].nPage);
}

int CPropDockBar::SlotOfButton(UINT nId) const {
  for (int i = 0; i < PROPDOCK_SLOTS; i++)
    if (g_propDockSlots[i].nButtonId == nId) return i;
  return -1;
}

// Answers NULL for a slot out of range, so the -1 of SlotOfButton can be passed straight in.
CButton* CPropDockBar::GetSlotButton(int nSlot) const {
  if (m_hWnd == NULL || nSlot < 0 || nSlot >= PROPDOCK_SLOTS) return NULL;
  HWND h = ::GetDlgItem(m_hWnd, (int)g_propDockSlots[nSlot].nButtonId);
  return h != NULL ? (CButton*)CWnd::FromHandle(h) : NULL;
}

// The buttons hold what the user last clicked, so layout code calls this before it decides
// anything. A slot without a button window keeps its old flag.
void CPropDockBar::ReadChecks() {
  for (int i = 0; i < PROPDOCK_SLOTS; i++) {
    CButton* pButton = GetSlotButton(i);
    if (pButton != NULL) m_state.checked[i] = pButton->GetCheck() == BST_CHECKED ? 1 : 0;
  }
}

void CPropDockBar::WriteChecks() {
  for (int i = 0; i < PROPDOCK_SLOTS; i++) {
    CButton* pButton = GetSlotButton(i);
    if (pButton != NULL) pButton->SetCheck(m_state.checked[i] ? BST_CHECKED : BST_UNCHECKED);
  }
}

// Buttons before nFirstSlot stay where they are but still count in k, so the later ones land in
// the right column and row. Hidden buttons do not count and leave no gap.
void CPropDockBar::PlaceIcons(int nFirstSlot) {
  int k = 0;
  for (int i = 0; i < PROPDOCK_SLOTS; i++) {
    CButton* pButton = GetSlotButton(i);
    if (pButton == NULL) continue;
    if (!m_state.shown[i]) {
      pButton->ShowWindow(SW_HIDE);
      continue;
    }
    if (i >= nFirstSlot) {
      CRect rc;
      pButton->GetWindowRect(&rc);
      POINT pt = PropDockButtonPos(k, rc.Width(), rc.Height());
      // The move itself does not redraw, so hiding and showing the button is what repaints its old
      // and new places.
      pButton->ShowWindow(SW_HIDE);
      pButton->SetWindowPos(NULL, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
      pButton->ShowWindow(SW_SHOW);
      pButton->SetCheck(m_state.open[i] ? BST_CHECKED : BST_UNCHECKED);
    }
    k++;
  }
}

// An index without a page leaves m_pCurrentPage as it was, but the layout still runs.
void CPropDockBar::SelectPage(int nIndex) {
  CNaviDlg* pPage = GetPage(nIndex);
  if (pPage != NULL) m_pCurrentPage = pPage;
  Relayout();
}

void CPropDockBar::SelectPanelKind(int nPage) { SelectPage(GetNaviPageVariant(nPage)); }

// Makes the open flags the truth and pushes them to the buttons, the opposite direction to
// ReadChecks. Each SelectPanelKind runs a Relayout that may clear checks, so the second loop skips
// a slot that an earlier pass has closed.
void CPropDockBar::ApplyChecks() {
  for (int i = 0; i < PROPDOCK_SLOTS; i++) m_state.checked[i] = m_state.open[i];
  WriteChecks();
  for (int i = 0; i < PROPDOCK_SLOTS; i++)
    if (m_state.checked[i]) SelectPanelKind(g_propDockSlots[i].nPage);
}

void CPropDockBar::ApplyIconSet(const BYTE* pShown, int nFirstChanged) {
  for (int i = 0; i < PROPDOCK_SLOTS; i++) {
    m_state.shown[i] = pShown[i] ? 1 : 0;
    if (!m_state.shown[i]) m_state.open[i] = 0;
    m_state.checked[i] = m_state.open[i];
  }
  WriteChecks();
  PlaceIcons(nFirstChanged);
  ApplyChecks();
  // ApplyChecks does no layout when nothing is checked, so this call is what hides the panels if
  // the last open slot was removed.
  Relayout();
}

void CPropDockBar::OpenTextPanel() {
  m_state.nCurrentPanel = NAVI_PAGE_TEXT;
  MoveToFront(2);
  Relayout();
}

int CPropDockBar::AvailableWidth(int nWidth) {
  if (m_hWnd == NULL) return nWidth;
  CRect rcDock, rcPalette(0, 0, 0, 0);
  GetWindowRect(&rcDock);
  CViewFrameServices* pServices = GetViewFrameServices();
  // Without services, or when floating, the rectangle stays empty and PropDockAvailableWidth
  // returns the width unchanged.
  if (pServices != NULL && !IsFloating()) rcPalette = pServices->GetPaletteBarRect(this);
  return PropDockAvailableWidth(nWidth, IsFloating(), rcDock, rcPalette);
}

// Reads the buttons, measures the wanted pages, lets PropDockRelayout choose and position them,
// then applies the result to the windows. Does nothing while a layout is already running.
void CPropDockBar::Relayout() {
  if (m_hWnd == NULL || m_pages.GetSize() == 0 || m_nLayoutDepth > 0) return;
  m_nLayoutDepth++;
  ReadChecks();
  int slotPage[PROPDOCK_SLOTS], pageWidth[PROPDOCK_SLOTS];
  GetSlotPages(slotPage);
  for (int i = 0; i < PROPDOCK_SLOTS; i++) {
    pageWidth[i] = 0;
    if (!m_state.checked[i]) continue;
    int p = slotPage[i];
    // A wanted page without a window is given to ShowPage first, because its real width is needed
    // below. If there is still no window, the slot counts with width 0.
    if (GetPageWindow(p) == NULL && p < (int)(sizeof(g_propDockPages) / sizeof(g_propDockPages[0])))
      ShowPage(p, 0, 500, g_propDockPages[p].nTemplateId);
    CNaviDlg* pPage = GetPageWindow(p);
    if (pPage != NULL) {
      CRect rc;
      pPage->GetWindowRect(&rc);
      pageWidth[i] = rc.Width();
    }
  }
  CButton* pLayoutButton = GetSlotButton(3);
  CRect rcButton(0, 0, 0, 0);
  if (pLayoutButton != NULL) pLayoutButton->GetWindowRect(&rcButton);
  CFrameWnd* pFrame = DockFrame();
  CRect rcFrame(0, 0, 0, 0);
  if (pFrame != NULL) pFrame->GetWindowRect(&rcFrame);
  int nAvail = AvailableWidth(rcFrame.Width());
  int x[PROPDOCK_SLOTS];
  PropDockRelayout(m_state, slotPage, pageWidth, PropDockShownCount(m_state), rcButton.Width(), nAvail, !IsFloating(),
                   x);
  // Pages stand side by side at y 0 and keep their own size; the x values come from
  // PropDockRelayout.
  for (int i = 0; i < PROPDOCK_SLOTS; i++) {
    CNaviDlg* pPage = GetPageWindow(slotPage[i]);
    if (pPage == NULL) continue;
    if (m_state.checked[i]) {
      pPage->SetWindowPos(NULL, x[i], 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
      // Lets the Tab key move into the page's controls from the dock.
      pPage->ModifyStyleEx(0, WS_EX_CONTROLPARENT);
    } else {
      pPage->ShowWindow(SW_HIDE);
    }
  }
  // Print and sheet each have a second page for the other variant. The loop above handles just the
  // page in slotPage, so the counterpart is hidden here to keep it from overlapping.
  for (int i = 0; i < 2; i++) {
    if (!m_state.checked[i]) continue;
    CNaviDlg* pOther = GetPageWindow(GetHiddenNaviPageVariant(g_propDockSlots[i].nPage));
    if (pOther != NULL) pOther->ShowWindow(SW_HIDE);
  }
  // The layout may have unchecked slots that did not fit, so the buttons must follow.
  WriteChecks();
  // Must run before the depth drops: the frame asks CalcDynamicLayout for a size, which then
  // returns early instead of starting another Relayout.
  if (pFrame != NULL) pFrame->RecalcLayout();
  m_nLayoutDepth--;
  ReturnFocusToView();
}

// Called by CalcDynamicLayout after a width change. It closes panels by the widths stored at the
// last Relayout and hides their windows without moving those that remain.
void CPropDockBar::ShrinkToFit() {
  CFrameWnd* pFrame = DockFrame();
  CRect rcFrame(0, 0, 0, 0);
  if (pFrame != NULL) pFrame->GetWindowRect(&rcFrame);
  int nAvail = AvailableWidth(rcFrame.Width());
  ReadChecks();
  int nClosed = PropDockShrinkToFit(m_state, nAvail);
  int slotPage[PROPDOCK_SLOTS];
  GetSlotPages(slotPage);
  for (int i = 0; i < PROPDOCK_SLOTS; i++) {
    if (!(nClosed & (1 << i))) continue;
    CNaviDlg* pPage = GetPageWindow(slotPage[i]);
    if (pPage != NULL) pPage->ShowWindow(SW_HIDE);
  }
  for (int i = 0; i < 2; i++) {
    if (m_state.checked[i]) continue;
    CNaviDlg* pA = GetPageWindow(GetNaviPageVariant(g_propDockSlots[i].nPage));
    CNaviDlg* pB = GetPageWindow(GetHiddenNaviPageVariant(g_propDockSlots[i].nPage));
    if (pA != NULL) pA->ShowWindow(SW_HIDE);
    if (pB != NULL) pB->ShowWindow(SW_HIDE);
  }
  WriteChecks();
  Invalidate();
}

// Starts from the base class size and adjusts it for a floating or docked bar, opening or closing
// panels on the way.
CSize CPropDockBar::CalcDynamicLayout(int nLength, DWORD nMode) {
  CSize size = CNaviBar::CalcDynamicLayout(nLength, nMode);
  if (!m_bInitialized || m_nLayoutDepth > 0) return size;
  m_nLayoutDepth++;
  CButton* pButton = GetSlotButton(0);
  CRect rcButton(0, 0, 0, 0);
  if (pButton != NULL) pButton->GetWindowRect(&rcButton);
  const int w = rcButton.Width();
  if (IsFloating()) {
    if (m_pCurrentPage != NULL) {
      ReadChecks();
      int slotPage[PROPDOCK_SLOTS];
      GetSlotPages(slotPage);
      PropDockKeepOnePanel(m_state, slotPage);
      // Relayout refuses to run while the depth is above 0, so it is lowered around ApplyChecks.
      // Relayout raises it again itself before it calls the frame.
      m_nLayoutDepth--;
      ApplyChecks();
      m_nLayoutDepth++;
    }
    // Looked up after ApplyChecks, which may have just given the page its window.
    CNaviDlg* pCurrent = GetPageWindow(m_state.nCurrentPanel);
    BOOL bAnyOpen = FALSE;
    for (int i = 0; i < PROPDOCK_SLOTS; i++) bAnyOpen |= m_state.open[i];
    if (bAnyOpen && pCurrent != NULL) {
      CRect rc;
      pCurrent->GetWindowRect(&rc);
      ScreenToClient(&rc);
      size.cx = rc.right + 2 * ::GetSystemMetrics(SM_CXFRAME) - 1;
    } else {
      // With no panel open, the width covers the button columns alone: for 24 pixel buttons, 55
      // with four or more shown and 30 with up to three.
      size.cx = PropDockShownCount(m_state) > 3 ? 2 * w + 7 : w + 6;
      size.cy = 0;
    }
  } else {
    CFrameWnd* pFrame = DockFrame();
    CRect rcClient(0, 0, 0, 0);
    if (pFrame != NULL) pFrame->GetClientRect(&rcClient);
    // A minimized frame has an empty client area; skipping it keeps m_nLastWidth at the last real
    // width.
    if (!rcClient.IsRectEmpty()) {
      if (size.cx < rcClient.Width()) size.cx = rcClient.Width() + ::GetSystemMetrics(SM_CXFRAME);
      size.cx = AvailableWidth(size.cx);
      // Panels are shrunk only when the width differs from the previous layout; -1 marks that
      // there was none yet.
      if (m_state.bAutoArrange && m_nLastWidth != -1 && rcClient.Width() != m_nLastWidth) ShrinkToFit();
      m_nLastWidth = rcClient.Width();
      m_nLayoutDepth--;
      ApplyChecks();
      m_nLayoutDepth++;
    }
  }
  m_nLayoutDepth--;
  Invalidate();
  return size;
}

// Brings the dock in line when the label or stamp variant may have changed: the counterpart pages
// are hidden, the current page number is worked out anew, and ApplyChecks lays out the rest. The
// lowest open slot becomes current.
void CPropDockBar::Refresh() {
  m_nRefreshes++;
  if (!m_bInitialized) return;
  ReadChecks();
  for (int i = 0; i < 2; i++) {
    if (!m_state.checked[i]) continue;
    CNaviDlg* pOther = GetPageWindow(GetHiddenNaviPageVariant(g_propDockSlots[i].nPage));
    if (pOther != NULL) pOther->ShowWindow(SW_HIDE);
  }
  for (int i = PROPDOCK_SLOTS - 1; i >= 0; i--) {
    if (!m_state.open[i]) continue;
    m_state.nCurrentPanel = GetNaviPageVariant(g_propDockSlots[i].nPage);
    MoveToFront(i);
  }
  ApplyChecks();
}

// Opens the panel of a command and makes it current; it never closes one. For example, 33053 opens
// the text slot. Unknown commands and slots with a hidden button change nothing, yet the answer is
// still TRUE.
BOOL CPropDockBar::PostCommandToPage(WPARAM wParam) {
  int nSlot = -1;
  for (int i = 0; i < PROPDOCK_SLOTS; i++)
    if (g_propDockSlots[i].nCommand == LOWORD(wParam)) nSlot = i;
  if (nSlot < 0) return TRUE;
  if (m_state.shown[nSlot]) {
    m_state.open[nSlot] = 1;
    m_state.nCurrentPanel = GetNaviPageVariant(g_propDockSlots[nSlot].nPage);
    MoveToFront(nSlot);
    ApplyChecks();
  }
  return TRUE;
}

// Sets only which panel is current. Whether it opens or closes follows from the button's check
// mark, which Relayout reads.
void CPropDockBar::OnSlotButton(UINT nId) {
  int nSlot = SlotOfButton(nId);
  if (nSlot < 0) return;
  m_state.nCurrentPanel = GetNaviPageVariant(g_propDockSlots[nSlot].nPage);
  MoveToFront(nSlot);
  SelectPanelKind(g_propDockSlots[nSlot].nPage);
}

void CPropDockBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL) {
  // The panel buttons have no handler in the frame: the dock enables them.
  CNaviBar::OnUpdateCmdUI(pTarget, FALSE);
  UpdateEnableState();
}

// Runs on idle updates, so it calls EnableWindow just for buttons whose state differs, and goes
// through the pages only when a view has appeared or gone.
void CPropDockBar::UpdateEnableState() {
  BOOL bEnable = GetNaviActiveView() != NULL;
  for (int i = 0; i < PROPDOCK_SLOTS; i++) {
    CButton* pButton = GetSlotButton(i);
    if (pButton != NULL && (pButton->IsWindowEnabled() != 0) != (bEnable != 0)) pButton->EnableWindow(bEnable);
  }
  if (bEnable == m_bEnabled) return;
  m_bEnabled = bEnable;
  static const int kPages[] = {7, 5, 8, 6, 3, 2, 9, 4};
  for (int p : kPages) {
    CNaviDlg* pPage = GetPageWindow(p);
    if (pPage != NULL) pPage->EnableAllControls(bEnable);
  }
}

BOOL CPropDockBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT nId = LOWORD(wParam);
  UINT nCode = HIWORD(wParam);
  if (nId == IDC_PROPDOCK_CLOSE) {
    for (int p = 0; p < 10; p++) {
      // lParam carries the template id of the page to close. Zero is refused because the two empty
      // table rows have that id.
      if (lParam == 0 || g_propDockPages[p].nTemplateId != (UINT)lParam) continue;
      int nSlot = SlotOfButton(g_propDockPages[p].nData);
      CButton* pButton = GetSlotButton(nSlot);
      // SetCheck sends no click notification, so Relayout is called to read the cleared mark and
      // hide the page.
      if (pButton != NULL) pButton->SetCheck(BST_UNCHECKED);
      Relayout();
      break;
    }
    return TRUE;
  }
  if (nId >= IDC_PROPDOCK_SHEET && nId <= IDC_PROPDOCK_DATABASE && nCode == BN_CLICKED) {
    OnSlotButton(nId);
    return TRUE;
  }
  if (nId == ID_PROPDOCK_TOGGLE_DOCKED) {
    CFrameWnd* pFrame = DockFrame();
    if (pFrame == NULL) pFrame = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
    if (pFrame != NULL) {
      if (IsFloating()) {
        pFrame->DockControlBar(this, AFX_IDW_DOCKBAR_TOP);
      } else {
        CRect rc;
        GetWindowRect(&rc);
        // The floating frame opens 20 pixels right of and below the docked place.
        pFrame->FloatControlBar(this, CPoint(rc.left + 20, rc.top + 20));
      }
    }
    return TRUE;
  }
  if (nId == ID_PROPDOCK_HIDE) {
    CFrameWnd* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
    if (pFrame != NULL)
      pFrame->ShowControlBar(this, FALSE, FALSE);
    else
      ShowWindow(SW_HIDE);
    return TRUE;
  }
  return CNaviBar::OnCommand(wParam, lParam);
}

LRESULT CPropDockBar::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) {
  switch (nMsg) {
    case WM_WX_IDLEUPDATE:
      NoteMessage(nMsg, wParam, lParam, nMsg, nMsg);
      UpdateEnableState();
      return 1;
    case WM_WX_COLORCHANGE: {
      NoteMessage(nMsg, wParam, lParam, nMsg, nMsg);
      CNaviDlg* pColor = GetPageWindow(NAVI_PAGE_COLOR);
      if (pColor != NULL) pColor->SendMessage(nMsg, wParam, lParam);
      return 1;
    }
    case WM_CTLCOLORDLG: {
      // The bar's own background only; the pages draw their own.
      if ((HWND)lParam != m_hWnd) break;
      const CAppSettings* pSettings = GetAppSettings();
      COLORREF cr = pSettings != NULL ? (COLORREF)pSettings->BkgrColor : ::GetSysColor(COLOR_BTNFACE);
      // The brush is a member because Windows still uses it after this returns. The old one is
      // deleted first, as CreateSolidBrush needs an empty object.
      m_brush.DeleteObject();
      m_brush.CreateSolidBrush(cr);
      return (LRESULT)m_brush.m_hObject;
    }
    case WM_LBUTTONDBLCLK: {
      CPoint pt((short)LOWORD(lParam), (short)HIWORD(lParam));
      // Hidden panels and buttons are skipped, so a double click over them counts as one on the
      // bare bar. The set-up command is posted only with a document open.
      HWND hChild = ::ChildWindowFromPointEx(m_hWnd, pt, CWP_SKIPINVISIBLE);
      CWnd* pMain = AfxGetMainWnd();
      if ((hChild == NULL || hChild == m_hWnd) && GetNaviDocument() != NULL && pMain != NULL)
        pMain->PostMessage(WM_COMMAND, ID_PROPDOCK_SETUP, (LPARAM)m_hWnd);
      break;
    }
    case WM_CONTEXTMENU: {
      CMenu menu;
      if (!menu.LoadMenu(IDR_PROPDOCK_MENU)) return 0;
      CMenu* pPopup = menu.GetSubMenu(1);
      if (pPopup == NULL) return 0;
      // The item is ticked while the bar is docked.
      pPopup->CheckMenuItem(ID_PROPDOCK_TOGGLE_DOCKED, MF_BYCOMMAND | (IsFloating() ? MF_UNCHECKED : MF_CHECKED));
      CPoint pt;
      ::GetCursorPos(&pt);
      TrackNaviMenu(pPopup->m_hMenu, TPM_RIGHTBUTTON, pt.x, pt.y, m_hWnd);
      return 0;
    }
  }
  return CNaviBar::WindowProc(nMsg, wParam, lParam);
}
