// The label view's input routing and commands: mouse, key, input-method
// and timer messages reach the current mouse tool; the tool commands, the
// object commands offered to the selection, the context menu, autoscroll,
// tape detection and the property dock's attribute messages.
#include "bkgrtheme/WxBkgr2.h"
#include "editor/document/DocServices.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/SummaryInfo.h"
#include "editor/document/UndoList.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/barcode/AddressDlg.h"
#include "editor/objects/barcode/AddressSearch.h"
#include "editor/objects/base/WxOleObj.h"
#include "editor/objects/base/WxPanel.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/objects/shapes/Cutline.h"
#include "editor/objects/table/TableObj.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/tables/TableSupport.h"
#include "editor/text/FontObj.h"
#include "editor/text/FontPanel.h"
#include "editor/text/TextObj.h"
#include "editor/ui/AppSettings.h"
#include "editor/ui/NoticeDlg.h"
#include "editor/database/DBMerge.h"
#include "editor/ui/PathUtil.h"
#include "editor/view/EditTool.h"
#include "editor/view/TextTranslation.h"
#include "editor/view/ViewServices.h"
#include "editor/view/WxView.h"
#include "platform/wxres42/resource.h"

namespace {

// Null until SetViewTapeServices registers something. QueryTapeMedia then returns 0 and
// OnTapeDetect does nothing, so the view runs without tape support.
CViewTapeServices* g_pTapeServices = NULL;
CViewObjectServices* g_pObjServices = NULL;

void DefaultShellOpen(LPCSTR pszText) { ::ShellExecuteA(NULL, "open", pszText, NULL, NULL, SW_SHOWNORMAL); }

// Not null at any time, because SetViewShellOpen puts DefaultShellOpen in the place of a null.
// OnOpenLink relies on this and calls through it without a test.
PFN_VIEW_SHELL_OPEN g_pfnShellOpen = DefaultShellOpen;

// The tape-query nesting counter: 1 while a timer tick queries the tape.
BYTE g_nTapeQuery = 0;

// The high bit of GetKeyState is the pressed state; the low bit is the toggle state, so a plain
// test for non-zero would be wrong.
BOOL ViewKeyDown(int nVirtKey) { return (::GetKeyState(nVirtKey) & 0x8000) != 0; }

// The tool is looked up again for each message, because handling one message may change
// s_rec.nCurrentTool. Do not keep the pointer between messages, and allow for null.
CEditTool* CurrentTool() { return CEditTool::FindTool(CEditTool::s_rec.nCurrentTool); }

// The tool id a tool command stands for (-1 for none).
int ToolIdOfCommand(UINT nID) {
  switch (nID) {
    // Only the lock command stands for the select tool here. The plain ID_TOOL_SELECT is not
    // listed and gives -1, so OnUpdateChooseTool does not set a check mark for it.
    case ID_TOOL_SELECT_LOCK:
      return TOOL_SELECT;
    case ID_TOOL_LINE:
      return TOOL_LINE;
    case ID_TOOL_RECT:
      return TOOL_RECT;
    case ID_TOOL_ROUNDRECT:
      return TOOL_ROUNDRECT;
    case ID_TOOL_ELLIPSE:
      return TOOL_ELLIPSE;
    case ID_TOOL_POLYGON:
      return TOOL_POLYGON;
    case ID_TOOL_FREEHAND:
      return TOOL_FREEHAND;
    case ID_TOOL_FRAME:
      return TOOL_FRAME;
    case ID_TOOL_TEXT:
      return TOOL_TEXT;
    case ID_TOOL_TEXT_VERT:
      return TOOL_TEXT_VERT;
  }
  return -1;
}

// Takes the answer from GetTableCellObjects; the list of cells is needed only for the call. Null
// is accepted and counts as no table.
BOOL IsTableObj(CWxObj* pObj) {
  CWxObjList cells;
  BOOL bTable = pObj != NULL && GetTableCellObjects(pObj, cells);
  cells.RemoveAll();
  return bTable;
}

// Inserts before the item with command nBefore of hTarget: every item of
// hSource (bAll) or the popup hSource itself (with the text). Nothing
// happens when the target lacks the item. Inserted popups are taken out of
// their source menu so that each menu is destroyed once.
BOOL MenuHasCommand(HMENU hMenu, UINT nID) { return ::GetMenuState(hMenu, nID, MF_BYCOMMAND) != (UINT)-1; }

void InsertItemsBefore(HMENU hTarget, UINT nBefore, HMENU hSource) {
  // The target is tested before anything is taken out of the source, so a target without the item
  // leaves the source menu whole.
  if (hSource == NULL || !MenuHasCommand(hTarget, nBefore)) return;
  // Item 0 is taken each time, as each pass shortens the source by one. Since each item goes in
  // directly before nBefore, the source order is kept: A, B, C end up as A, B, C, nBefore.
  while (::GetMenuItemCount(hSource) > 0) {
    char szText[256] = "";
    MENUITEMINFOA mii = {};
    mii.cbSize = sizeof(mii);
    mii.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU | MIIM_STRING;
    mii.dwTypeData = szText;
    mii.cch = sizeof(szText);
    // A failed query must end the loop. The item would otherwise stay at position 0 and the count
    // would never reach zero.
    if (!::GetMenuItemInfoA(hSource, 0, TRUE, &mii)) break;
    // Take a popup out of the source before it moves into the target.
    if (mii.hSubMenu != NULL) ::RemoveMenu(hSource, 0, MF_BYPOSITION);
    // The same structure serves for reading and for inserting, so the text pointer is set to the
    // buffer again, whatever the query left in it.
    mii.dwTypeData = szText;
    ::InsertMenuItemA(hTarget, nBefore, FALSE, &mii);
    // DeleteMenu suits a plain item only. On a popup it would destroy the submenu that the target
    // now holds, which is why popups were taken out with RemoveMenu above.
    if (mii.hSubMenu == NULL) ::DeleteMenu(hSource, 0, MF_BYPOSITION);
  }
}

void InsertPopupBefore(HMENU hTarget, UINT nBefore, HMENU hParent, int nIndex, BOOL bSeparator) {
  // When the target lacks the item, the popup stays in its parent and is destroyed together with
  // that menu. The text is read before the removal, because nIndex names the following item
  // afterwards.
  if (hParent == NULL || !MenuHasCommand(hTarget, nBefore)) return;
  HMENU hPopup = ::GetSubMenu(hParent, nIndex);
  if (hPopup == NULL) return;
  char szText[256] = "";
  ::GetMenuStringA(hParent, nIndex, szText, sizeof(szText), MF_BYPOSITION);
  ::RemoveMenu(hParent, nIndex, MF_BYPOSITION);
  // Both insertions go directly before nBefore, so the separator, inserted first, ends up above
  // the popup.
  if (bSeparator) ::InsertMenuA(hTarget, nBefore, MF_BYCOMMAND | MF_SEPARATOR, 0, NULL);
  ::InsertMenuA(hTarget, nBefore, MF_BYCOMMAND | MF_POPUP | MF_STRING, (UINT_PTR)hPopup, szText);
}

}  // namespace

// Swaps the registration and hands back the old one, so that a caller can put it back later.
// Neither pointer is deleted here; the services stay the property of whoever registered them.
CViewTapeServices* SetViewTapeServices(CViewTapeServices* pServices) {
  CViewTapeServices* pOld = g_pTapeServices;
  g_pTapeServices = pServices;
  return pOld;
}

CViewTapeServices* GetViewTapeServices() { return g_pTapeServices; }

CViewObjectServices* SetViewObjectServices(CViewObjectServices* pServices) {
  CViewObjectServices* pOld = g_pObjServices;
  g_pObjServices = pServices;
  return pOld;
}

CViewObjectServices* GetViewObjectServices() { return g_pObjServices; }

// Null brings back the default opener. The returned pointer can be that default, and passing it in
// again restores the same state.
PFN_VIEW_SHELL_OPEN SetViewShellOpen(PFN_VIEW_SHELL_OPEN pfn) {
  PFN_VIEW_SHELL_OPEN pOld = g_pfnShellOpen;
  g_pfnShellOpen = pfn != NULL ? pfn : DefaultShellOpen;
  return pOld;
}

// Takes the text when GetUrlKind recognises it, else the support address. Only leading blanks are
// cut off. The result is empty when the fallback is null or blank, so a caller must test it before
// opening anything.
CString ChooseLinkTarget(LPCSTR pszText, LPCSTR pszSupport) {
  CString str = pszText != NULL ? pszText : "";
  str.TrimLeft();
  // Only an address goes to the shell: any other text could name a program.
  if (str.IsEmpty() || GetUrlKind(str) == 0) {
    str = pszSupport != NULL ? pszSupport : "";
    str.TrimLeft();
  }
  return str;
}

// --- Focus and mouse -----------------------------------------------------------------

void CWxView::OnSetFocus(CWnd* pOldWnd) {
  CWxDoc* pDoc = GetDocument();
  COleClientItem* pItem = pDoc != NULL ? pDoc->GetInPlaceActiveItem(this) : NULL;
  // An item active in place keeps the focus in its own window; our items
  // have none, so the view takes it.
  (void)pItem;
  CScrollView::OnSetFocus(pOldWnd);
}

void CWxView::OnKillFocus(CWnd* pNewWnd) {
  CScrollView::OnKillFocus(pNewWnd);
  // The rulers stop showing a position.
  CWnd* pParent = GetParent();
  if (pParent != NULL && pParent->m_hWnd != NULL) pParent->SendMessage(0x465, (WPARAM)this, 0);
}

// The tool acts first and the position notice follows, with the point still in client pixels. An
// inactive view or an unknown tool gives no notice. Button up and mouse move follow the same
// pattern; double click and right click send no notice.
void CWxView::OnLButtonDown(UINT nFlags, CPoint point) {
  if (!m_bActive) return;
  CEditTool* pTool = CurrentTool();
  if (pTool == NULL) return;
  pTool->OnLButtonDown(this, nFlags, point);
  CEditTool::NotifyPosition(this, point);
}

void CWxView::OnLButtonUp(UINT nFlags, CPoint point) {
  if (!m_bActive) return;
  CEditTool* pTool = CurrentTool();
  if (pTool == NULL) return;
  pTool->OnLButtonUp(this, nFlags, point);
  CEditTool::NotifyPosition(this, point);
}

void CWxView::OnMouseMove(UINT nFlags, CPoint point) {
  if (!m_bActive) {
    ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
    return;
  }
  CEditTool* pTool = CurrentTool();
  if (pTool == NULL) return;
  pTool->OnMouseMove(this, nFlags, point);
  CEditTool::NotifyPosition(this, point);
}

void CWxView::OnLButtonDblClk(UINT nFlags, CPoint point) {
  if (!m_bActive) return;
  CEditTool* pTool = CurrentTool();
  if (pTool != NULL) pTool->OnLButtonDblClk(this, nFlags, point);
}

void CWxView::OnRButtonDown(UINT nFlags, CPoint point) {
  if (!m_bActive) return;
  CEditTool* pTool = CurrentTool();
  if (pTool != NULL) pTool->OnRButtonDown(this, nFlags, point);
}

// --- Keys and input method ---------------------------------------------------------------

void CWxView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Keys are dropped while a window of this thread has the mouse captured, so a key cannot change
  // the tool's state in the middle of a drag. OnKeyUp and OnChar apply the same test; the three
  // must agree, or a tool would see half a keystroke.
  if (!m_bActive || ::GetCapture() != NULL) return;
  CEditTool* pTool = CurrentTool();
  if (pTool != NULL) pTool->OnKeyDown(this, nChar, nRepCnt, nFlags);
}

void CWxView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (!m_bActive || ::GetCapture() != NULL) return;
  CEditTool* pTool = CurrentTool();
  if (pTool != NULL) pTool->OnKeyUp(this, nChar, nRepCnt, nFlags);
}

void CWxView::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (!m_bActive || ::GetCapture() != NULL) return;
  CEditTool* pTool = CurrentTool();
  if (pTool != NULL) pTool->OnChar(this, nChar, nRepCnt, nFlags);
}

// The caret is hidden while the input method shows its own composition. OnImeEndComposition has
// m_selText update it again.
LRESULT CWxView::OnImeStartComposition(WPARAM, LPARAM) {
  ::HideCaret(m_hWnd);
  return Default();
}

// The tool sees the composition only with a code page set in the settings. The default processing
// runs in both cases, as the input method needs it to go on.
LRESULT CWxView::OnImeComposition(WPARAM wParam, LPARAM lParam) {
  const CAppSettings* pSettings = GetAppSettings();
  if (pSettings != NULL && pSettings->CodePage != 0) {
    CEditTool* pTool = CurrentTool();
    if (pTool != NULL) pTool->OnImeComposition(this, wParam, lParam);
  }
  return Default();
}

LRESULT CWxView::OnImeEndComposition(WPARAM, LPARAM) {
  m_selText.UpdateCaret(this, FALSE);
  return Default();
}

LRESULT CWxView::OnImeChar(WPARAM, LPARAM) {
  const CAppSettings* pSettings = GetAppSettings();
  // Under the same condition by which OnImeComposition gave the message to the tool, this one is
  // swallowed. The default processing would turn it into WM_CHAR messages, and the text could
  // arrive a second time through OnChar.
  if (pSettings != NULL && pSettings->CodePage != 0) return 0;
  return Default();
}

// --- Timers: autoscroll and delayed tape detection -------------------------------------------

void CWxView::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == VIEW_TIMER_AUTOSCROLL) {
    OnAutoScroll();
  } else if (nIDEvent == 3 || nIDEvent == 4) {
    g_nTapeQuery++;
    int nMedia = QueryTapeMedia();
    // Makes the timer fire once. It must be killed before the message box below, whose message
    // loop would otherwise deliver further ticks.
    KillTimer(nIDEvent);
    g_nTapeQuery = 0;
    // Timer 4 tells the user when no tape is found; timer 3 stays silent. OnTapeDetect picks the
    // number by the command.
    if (nMedia != 0) {
      // The print preview counts as well as the active view, because the label view is not the
      // active one while the preview is shown.
      BOOL bPreview = g_pTapeServices != NULL && g_pTapeServices->IsInPrintPreview();
      if (m_bActive || bPreview) ApplyTapeMedia(nMedia);
    } else if (nIDEvent == 4) {
      AfxMessageBox(IDS_NO_TAPE_FOUND, MB_OK | MB_ICONINFORMATION);
    }
  }
  Default();
}

void CWxView::OnAutoScroll() {
  CPoint pt;
  ::GetCursorPos(&pt);
  // Nothing while the pointer is over the object dock.
  CWnd* pMain = AfxGetMainWnd();
  CWnd* pDock = pMain != NULL && pMain->m_hWnd != NULL ? pMain->GetDescendantWindow(ID_OBJECT_DOCK, TRUE) : NULL;
  if (pDock != NULL && pDock->IsWindowVisible()) {
    CRect rcDock;
    pDock->GetWindowRect(&rcDock);
    if (rcDock.PtInRect(pt)) return;
  }
  ScreenToClient(&pt);
  CRect rc;
  GetClientRect(&rc);
  // One pixel is taken off each side, so the outermost pixels already scroll. A pointer at the
  // edge of the screen can go no further and would otherwise not scroll a view that reaches there.
  // In a client area 400 wide, x = 0 scrolls left and x = 399 right.
  rc.DeflateRect(1, 1);
  if (rc.PtInRect(pt)) return;
  // A timer message carries no mouse flags, so Shift and the left button are read from the
  // keyboard state for the OnMouseMove call below.
  UINT nFlags = (ViewKeyDown(VK_SHIFT) ? MK_SHIFT : 0) | (ViewKeyDown(VK_LBUTTON) ? MK_LBUTTON : 0);
  // The low byte holds the horizontal scroll code and the high byte the vertical one, with 0xFF
  // for no movement. Past the right edge only gives 0xFF01; past the left and bottom edges gives
  // 0x0100. The >= tests match PtInRect, which leaves out the right and bottom edges.
  UINT nCode = pt.x < rc.left ? SB_LINELEFT : (pt.x >= rc.right ? SB_LINERIGHT : 0xFF);
  nCode |= (pt.y < rc.top ? SB_LINEUP : (pt.y >= rc.bottom ? SB_LINEDOWN : 0xFF)) << 8;
  CSplitterWnd* pSplitter = GetParentSplitter();
  CEditTool* pTool = CurrentTool();
  if (pSplitter == NULL || pTool == NULL) return;
  // Copied before the scroll, so that the feedback calls before and after it get the same point
  // even if the scrolling or the tool changes the shared record.
  const POINT ptLast = CEditTool::s_rec.ptLast;
  pTool->DrawDragFeedback(this, ptLast.x, ptLast.y);
  pSplitter->DoScroll(this, nCode, TRUE);
  pTool->DrawDragFeedback(this, ptLast.x, ptLast.y);
  // The pointer has not moved, but the layout under it has. The tool gets a move message so that
  // the drag follows the new position.
  pTool->OnMouseMove(this, nFlags, pt);
}

int CWxView::QueryTapeMedia() {
  CWxDoc* pDoc = GetDocument();
  CLayoutSheet* pSheet = pDoc != NULL ? pDoc->GetCurrentSheet() : NULL;
  // Zero stands for every kind of failure: no sheet, no registered services, or a query that finds
  // nothing. Callers can tell only found from not found.
  if (pSheet == NULL || g_pTapeServices == NULL) return 0;
  char szMedia[128] = "";
  if (pSheet->m_pPrinter != NULL)
    pSheet->m_pPrinter->GetMediaName(szMedia, sizeof(szMedia), FALSE, pSheet->m_nWidth, pSheet->m_nLength, 1,
                                     (WORD)pSheet->m_nMediaId);
  int nWidth = 0, nKind = 0;
  // The query fills in the width and the kind of the tape, and the lookup turns the pair into the
  // media id of this sheet.
  if (!g_pTapeServices->QueryTape(pSheet, szMedia, &nWidth, &nKind)) return 0;
  return g_pTapeServices->LookupMediaId(pSheet, nWidth, nKind);
}

// Sets the medium through the same path as the property dock. The theme and the default style are
// touched only when the add-in flag is set, and they come after the medium so that they act on the
// new sheet.
void CWxView::ApplyTapeMedia(int nMedia) {
  OnSetMedia((WPARAM)nMedia, 0);
  if (g_pTapeServices == NULL || !g_pTapeServices->IsAddinFlagSet()) return;
  CWxDoc* pDoc = GetDocument();
  CLayoutSheet* pSheet = pDoc != NULL ? pDoc->GetCurrentSheet() : NULL;
  // A non-null sheet implies a document, so pDoc needs no test of its own here.
  if (pSheet != NULL && pSheet->m_nTheme != 0) pDoc->ApplyTheme(0);
  CWnd* pMain = AfxGetMainWnd();
  if (!g_pTapeServices->IsAddinMode() && pMain != NULL && pMain->m_hWnd != NULL)
    pMain->SendMessage(WM_COMMAND, ID_APPLY_DEFAULT_STYLE, 0);
}

void CWxView::OnTapeDetect(UINT nID) {
  if (g_pTapeServices == NULL || !g_pTapeServices->IsTapeDetectionAvailable()) return;
  // One query is made at once. If it finds nothing, one more follows a second later in OnTimer,
  // which then ends the attempt with or without a message.
  int nMedia = QueryTapeMedia();
  if (nMedia != 0) {
    ApplyTapeMedia(nMedia);
    return;
  }
  g_nTapeQuery = 0;
  SetTimer(nID == ID_TAPE_DETECT ? 4 : 3, 1000, NULL);
}

// --- Notice and print state ------------------------------------------------------------------

void CWxView::OnShowNotice() {
  if (m_hWnd == NULL || !IsWindowVisible()) return;
  CNoticeDlg dlg(this);
  dlg.m_nMsgID = IDS_VIEW_NOTICE;
  dlg.DoModal();  // honours the message's do-not-show-again flag
}

void CWxView::OnUpdatePrint(CCmdUI* pCmdUI) {
  CWxDoc* pDoc = GetDocument();
  CLayoutSheet* pSheet = pDoc != NULL ? pDoc->GetCurrentSheet() : NULL;
  // With this media flag set the print commands are disabled here and the routing ends. Otherwise
  // ContinueRouting is needed, as the framework would take this handler as the final one.
  if (pSheet != NULL && (pSheet->GetMediaFlags() & 0x8000))
    pCmdUI->Enable(FALSE);
  else
    pCmdUI->ContinueRouting();  // the print commands' own handlers decide
}

// --- Tool commands ---------------------------------------------------------------------------

void CWxView::OnChooseTool(UINT nID) {
  // The cancel comes while the old tool is still the current one in s_rec; the record changes only
  // afterwards. OnEnterTableTool and OnTextTool keep the same order.
  CEditTool::CancelCurrentTool(this);
  TOOL_INTERACTION& rec = CEditTool::s_rec;
  int nTarget = TOOL_SELECT;
  switch (nID) {
    case ID_TOOL_SELECT:
      // Choosing the select tool again returns early, so the sticky flag stays as it is and is not
      // set by the comparison below.
      if (rec.nCurrentTool == TOOL_SELECT) return;
      break;
    case ID_TOOL_LINE:
    case ID_TOOL_RECT:
    case ID_TOOL_ROUNDRECT:
    case ID_TOOL_ELLIPSE:
    case ID_TOOL_FREEHAND:
    case ID_TOOL_POLYGON:
    case ID_TOOL_FRAME:
      nTarget = ToolIdOfCommand(nID);
      break;
    default:
      // The sticky select command: the flag inverts.
      rec.nCurrentTool = rec.bSticky ? 11 : TOOL_SELECT;
      break;
  }
  // Choosing the tool that is already current makes it sticky; a change of tool clears the flag.
  // From select, the line command gives line and not sticky; given again while line is still
  // current, it gives sticky. The flag must be computed before nCurrentTool is overwritten.
  rec.bSticky = nTarget == rec.nCurrentTool;
  rec.nCurrentTool = nTarget;
}

void CWxView::OnUpdateChooseTool(CCmdUI* pCmdUI) {
  int nTool = ToolIdOfCommand(pCmdUI->m_nID);
  // A command without a tool gives -1, and the first half of the test keeps it from being checked.
  BOOL bCheck = nTool >= 0 && nTool == CEditTool::s_rec.nCurrentTool;
  if (bCheck && pCmdUI->m_nID == ID_TOOL_SELECT_LOCK) {
    const CAppSettings* pSettings = GetAppSettings();
    BOOL bInPlace = pSettings != NULL && (pSettings->EditTextInPlace & 1);
    // The lock button shows as pressed when the select tool is sticky, or whenever the settings do
    // not allow text editing in place.
    bCheck = CEditTool::s_rec.bSticky || !bInPlace;
  }
  // A label view takes every tool. The bars disable these buttons while no
  // label is open, so the update enables them again.
  pCmdUI->Enable(TRUE);
  pCmdUI->SetCheck(bCheck ? 1 : 0);
}

void CWxView::OnEnterTableTool() {
  CEditTool::CancelCurrentTool(this);
  CEditTool::s_rec.nCurrentTool = TOOL_TABLE;
  CEditTool::s_rec.bSticky = TRUE;
  m_nHandleMode = 2;
}

void CWxView::OnTextTool(UINT nID) {
  TOOL_INTERACTION& rec = CEditTool::s_rec;
  // Going from horizontal to vertical text or back does not cancel, so the text tool's work under
  // way is not ended by the change.
  if (rec.nCurrentTool != TOOL_TEXT && rec.nCurrentTool != TOOL_TEXT_VERT) CEditTool::CancelCurrentTool(this);
  rec.bSticky = TRUE;
  rec.nCurrentTool = nID == ID_TOOL_TEXT_VERT ? TOOL_TEXT_VERT : TOOL_TEXT;
  // ID_TOOL_TEXT_EDIT only makes the text tool current; the other text commands also start the
  // entry of a text.
  if (nID != ID_TOOL_TEXT_EDIT) {
    CEditTool* pTool = CurrentTool();
    if (pTool != NULL) pTool->BeginTextEntry(this, nID == ID_TOOL_TEXT_VERT);
  }
  CWnd* pMain = AfxGetMainWnd();
  // Posted and not sent, so the main window acts on it after this command has finished.
  if (pMain != NULL && pMain->m_hWnd != NULL) pMain->PostMessage(WM_COMMAND, ID_TEXT_TOOL_CHOSEN, 0);
}

void CWxView::OnCancelEdit() {
  CWxDoc* pDoc = GetDocument();
  COleClientItem* pItem = pDoc != NULL ? pDoc->GetInPlaceActiveItem(this) : NULL;
  // The steps run from the outside in: the object active in place is closed, the capture of a drag
  // is given up, and then the tool goes back to select. The capture is released only if this view
  // holds it.
  if (pItem != NULL) pItem->Close();
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  OnChooseTool(ID_TOOL_SELECT);
}

void CWxView::OnPropertiesCommand(UINT nID) {
  int nTool = CEditTool::s_rec.nCurrentTool;
  // A single selected object counts only with the select or the table tool; an edited text is
  // enough by itself. OnUpdatePropertiesCommand repeats this test, so a change belongs in both
  // places.
  BOOL bOne = m_selection.GetCount() == 1 && (nTool == TOOL_SELECT || nTool == TOOL_TABLE);
  if (!bOne && GetEditObject() == NULL) return;
  CEditTool* pTool = CurrentTool();
  if (pTool != NULL) pTool->OnPropertiesCommand(this, nID);
}

void CWxView::OnUpdatePropertiesCommand(CCmdUI* pCmdUI) {
  int nTool = CEditTool::s_rec.nCurrentTool;
  BOOL bOne = m_selection.GetCount() == 1 && (nTool == TOOL_SELECT || nTool == TOOL_TABLE);
  pCmdUI->Enable(bOne || GetEditObject() != NULL);
}

// --- Selection commands -----------------------------------------------------------------------

void CWxView::OnToggleObjectFlag() {
  for (POSITION pos = m_selection.GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = m_selection.GetNextObj(pos);
    // Each object is switched by itself, so a mixed selection stays mixed. Any value other than 0
    // becomes 0: 0 turns to 1, 1 to 0, and 4 to 0 as well.
    pObj->m_dwFlags = pObj->m_dwFlags == 0 ? 1 : 0;
  }
}

void CWxView::OnUpdateToggleObjectFlag(CCmdUI* pCmdUI) {
  pCmdUI->Enable(!m_selection.IsEmpty());
  // The first object of the selection stands for all of them in the check mark.
  pCmdUI->SetCheck(!m_selection.IsEmpty() && m_selection.GetHeadObj()->m_dwFlags != 0);
}

void CWxView::OnSelectNext(UINT nID) { SelectNextObject(nID); }

void CWxView::OnSelectAll() {
  CWxObj* pEdit = GetEditObject();
  // While a text is edited, the command selects its characters and leaves the object selection
  // alone.
  if (pEdit != NULL) {
    // The text engine keeps the range; the whole text is 0 to the end.
    m_selText.m_nSelStart = m_selText.m_nAnchor = 0;
    m_selText.m_nSelEnd = 0x7FFFFFFF;
    OnUpdate(NULL, VIEWHINT_TEXT, NULL);
    return;
  }
  CWxDoc* pDoc = GetDocument();
  CWxObjList* pList = pDoc != NULL ? pDoc->GetObjectList() : NULL;
  if (pList == NULL) return;
  // Each object is added to what is already selected; nothing is cleared first.
  for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) SelectObject(pList->GetNextObj(pos), TRUE);
}

void CWxView::OnUpdateSelectAll(CCmdUI* pCmdUI) {
  CWxDoc* pDoc = GetDocument();
  CWxObjList* pList = pDoc != NULL ? pDoc->GetObjectList() : NULL;
  pCmdUI->Enable(GetEditObject() != NULL || (pList != NULL && !pList->IsEmpty()));
}

void CWxView::OnShowFieldBinding() { PostToDock(ID_PROPERTY_DOCK, WM_WX_DOCK_REFRESH, 2, 1); }

void CWxView::OnUpdateSelectionNoCell(CCmdUI* pCmdUI) { pCmdUI->Enable(!m_selection.IsEmpty() && !IsCellSelected()); }

void CWxView::OnOpenLink() {
  CString strText;
  CWxObj* pEdit = GetEditObject();
  if (pEdit != NULL)
    pEdit->GetText(strText);
  else if (m_selection.GetCount() == 1)
    m_selection.GetHeadObj()->GetText(strText);
  // Cut before the test, so that a text of blanks alone counts as empty and the subject of the
  // document is tried.
  strText.TrimLeft();
  if (strText.IsEmpty()) {
    CWxDoc* pDoc = GetDocument();
    if (pDoc != NULL && pDoc->GetSummaryInfo() != NULL) strText = pDoc->GetSummaryInfo()->GetSubject();
  }
  // The order of sources is the edited text, the text of a single selected object, the document's
  // subject and last the support address. With several objects selected, none of their texts is
  // used.
  CString strTarget = ChooseLinkTarget(strText, GetSupportUrl());
  if (!strTarget.IsEmpty()) g_pfnShellOpen(strTarget);
}

// --- Object commands -------------------------------------------------------------------------------

BOOL CWxView::RouteObjectCommand(UINT nID) {
  CWxDoc* pDoc = GetDocument();
  if (pDoc == NULL) return FALSE;
  // Handled by the view itself, so it returns before the undo group is reset and before the
  // document is marked as modified.
  if (nID == ID_PICTURE_HANDLES) {
    // A single device-independent picture switches between its frame and
    // its inner handles.
    if (m_selection.GetCount() != 1 || !m_selection.GetHeadObj()->IsKindOf(RUNTIME_CLASS(CBitmapObj)) ||
        ((CBitmapObj*)m_selection.GetHeadObj())->GetImageKind() != BMPOBJ_KIND_DIB)
      return FALSE;
    // Any mode other than 2 goes to 2, and 2 goes to 1. OnEnterTableTool sets 2 as well.
    m_nHandleMode = m_nHandleMode == 2 ? 1 : 2;
    InvalidateSelection();
    return TRUE;
  }
  // The next recorded action starts a new undo step.
  pDoc->m_nUndoGroup = -1;
  BOOL bHandled = FALSE;
  CWxObjList list;
  list.AddTail(&m_selection);  // an object may change the selection
  for (POSITION pos = list.GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = list.GetNextObj(pos);
    // Every object gets the command, not only the first one that takes it. The result says whether
    // at least one did.
    if (!pObj->OnCmdMsg(nID, CN_COMMAND, NULL, NULL)) continue;
    bHandled = TRUE;
    // The command may have changed the table under the view's cell selection, so the selection is
    // set again on its first cell. The comparison makes sure that this is the table the selection
    // belongs to.
    if (pObj == m_selTable.m_pTable && m_selTable.m_pTable != NULL) SelectTableCell(pObj, m_selTable.m_nFirst);
  }
  list.RemoveAll();
  if (bHandled) pDoc->SetModifiedFlag();
  return bHandled;
}

void CWxView::OnUpdateObjectCommand(CCmdUI* pCmdUI) {
  if (pCmdUI->m_nID == ID_PICTURE_HANDLES) {
    // The picture commands' rule: one selected device-independent picture;
    // the check mark shows its inner handles.
    UpdateImageCommandUI(pCmdUI, m_selection.IsEmpty() ? NULL : m_selection.GetHeadObj(), (int)m_selection.GetCount(),
                         m_nHandleMode);
    return;
  }
  // The objects answer into this collector and not into pCmdUI, so the last one asked does not
  // simply overwrite the others. Commit then settles the real item once, told whether any object
  // answered.
  CObjCmdUI collect(pCmdUI);
  BOOL bAnswered = FALSE;
  for (POSITION pos = m_selection.GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = m_selection.GetNextObj(pos);
    if (pObj->OnCmdMsg(pCmdUI->m_nID, CN_UPDATE_COMMAND_UI, &collect, NULL)) bAnswered = TRUE;
  }
  collect.Commit(bAnswered);
}

// --- Context menu ------------------------------------------------------------------------------------

HMENU CWxView::BuildContextMenu(CPoint ptScreen, BOOL* pbOwn) {
  *pbOwn = FALSE;
  CWxDoc* pDoc = GetDocument();
  if (pDoc == NULL) return NULL;
  CPoint pt = ptScreen;
  ScreenToClient(&pt);
  ClientToLayout(&pt);
  int nTool = CEditTool::s_rec.nCurrentTool;
  CWxObj* pHit = NULL;
  if (nTool == TOOL_SELECT || nTool == TOOL_TABLE) {
    // The selected objects are tried first, so a right click on a selected object beneath another
    // one keeps the selection. Only when none of them is hit is the whole page searched.
    pHit = pDoc->TopObjectAtPoint(pt, &m_selection);
    if (pHit == NULL) pHit = pDoc->ObjectAtPoint(pt);
    if (pHit != NULL) {
      if (!IsSelected(pHit)) SelectObject(pHit, FALSE);  // it alone
      // The new selection is painted now, because the menu loop that follows would otherwise show
      // up over the old picture.
      if (m_hWnd != NULL) UpdateWindow();
      // The object is offered the click before any menu is loaded. A non-zero answer means it has
      // dealt with it, and the caller gets null together with *pbOwn.
      if (pHit->QueryInfo(28, (LPARAM)this, &ptScreen) != 0) {
        *pbOwn = TRUE;
        return NULL;
      }
    }
  } else if (nTool != TOOL_TEXT && nTool != TOOL_TEXT_VERT) {
    return NULL;
  }
  HMENU hMenu = ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_VIEW_CONTEXT));
  if (hMenu == NULL) return NULL;
  HMENU hView = ::GetSubMenu(hMenu, 0);
  // Keep popup 0 alone: take it out of the resource menu.
  ::RemoveMenu(hMenu, 0, MF_BYPOSITION);
  BOOL bHasProps = FALSE, bHasProps2 = FALSE, bHasTable = FALSE;
  int n = 0;
  // One pass gathers what the deletions below need. n ends as the number of selected objects, and
  // the flags are set when at least one object gives the answer.
  for (POSITION pos = m_selection.GetHeadPosition(); pos != NULL; n++) {
    CWxObj* pObj = m_selection.GetNextObj(pos);
    int nProps = pObj->QueryInfo(31, 0, NULL);
    if (nProps != 0) bHasProps = TRUE;
    if (nProps == 2) bHasProps2 = TRUE;
    if (IsTableObj(pObj)) bHasTable = TRUE;
  }
  // Popups 1.. moved one place up when popup 0 left.
  InsertItemsBefore(hView, ID_MENU_PLACEHOLDER, ::GetSubMenu(hMenu, 0));
  if (n > 0) {
    // The popup comes from the document's menu. InsertPopupBefore takes it out of there, so
    // destroying hDocMenu does not destroy what the view menu now shows.
    HMENU hDocMenu = ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_WXLABELTYPE));
    if (hDocMenu != NULL) {
      HMENU hPage = ::GetSubMenu(hDocMenu, 6);
      if (hPage != NULL) InsertPopupBefore(hView, ID_MENU_PLACEHOLDER, hPage, 5, TRUE);
      ::DestroyMenu(hDocMenu);
    }
  }
  // The text conversion popup (popup 2, at 1 since popup 0 left); taking
  // it out moves the cut-line popup up one place.
  int nCutPopup = 2;
  if (IsConversionAvailable(0) && HasTextForConversion()) {
    InsertPopupBefore(hView, ID_MENU_PLACEHOLDER, hMenu, 1, FALSE);
    nCutPopup = 1;
  }
  // Cut-line popup (popup 3, now at 2): near the cut lines of the sheet.
  CLayoutPage* pPage = pDoc->GetCurrentPage();
  CLayoutSheet* pCutSheet = pDoc->GetCurrentSheet();
  // Offered only for a click on empty ground, on a page that has cut lines.
  if (pHit == NULL && pPage != NULL && pCutSheet != NULL && pPage->m_cutlines.GetCutCount(FALSE) > 0) {
    RECT rcCut;
    pPage->m_cutlines.GetCutArea(&rcCut);
    // The area grows by three tolerances towards the side before the cut: left in portrait, up
    // otherwise. With a tolerance of 20, a left edge of 1000 becomes 940, so a click slightly
    // beside the lines still counts.
    if (pCutSheet->m_bPortrait)
      rcCut.left -= 3 * m_sizeTolerance.cx;
    else
      rcCut.top -= 3 * m_sizeTolerance.cy;
    if (::PtInRect(&rcCut, pt)) InsertPopupBefore(hView, ID_CUTLINE_ANCHOR, hMenu, nCutPopup, FALSE);
  }
  RECT rcPrint;
  pDoc->GetLayoutRect(NULL, &rcPrint, FALSE);
  CLayoutSheet* pSheet = pDoc->GetCurrentSheet();
  CWxObj* pEdit = GetEditObject();
  // Items are deleted only from here on, because the insertions above find their place by
  // ID_MENU_PLACEHOLDER and ID_CUTLINE_ANCHOR. An insertion added later has to come before this
  // point.
  if (!::PtInRect(&rcPrint, pt)) ::DeleteMenu(hView, ID_PRINTABLE_ONLY, MF_BYCOMMAND);
  ::DeleteMenu(hView, ID_MENU_PLACEHOLDER, MF_BYCOMMAND);
  if (!bHasProps) ::DeleteMenu(hView, ID_REPLACE_PICTURE, MF_BYCOMMAND);
  // The picture and layout tool bars are offered with a picture and with a
  // table; the main window shows or hides them.
  if (!bHasProps2) ::DeleteMenu(hView, ID_VIEW_PICTURE_BAR, MF_BYCOMMAND);
  if (!bHasTable) ::DeleteMenu(hView, ID_VIEW_LAYOUT_BAR, MF_BYCOMMAND);
  if (pEdit == NULL || pSheet == NULL || !(pSheet->GetMediaFlags() & 0x40)) ::DeleteMenu(hView, 32921, MF_BYCOMMAND);
  if (pEdit == NULL) {
    ::DeleteMenu(hView, 32922, MF_BYCOMMAND);
    ::DeleteMenu(hView, ID_INSERT_SYMBOL, MF_BYCOMMAND);
  }
  if (!CanConvertSelection(ID_CONVERT_TO_TEXT)) ::DeleteMenu(hView, ID_CONVERT_TO_TEXT, MF_BYCOMMAND);
  ::DeleteMenu(hView, ID_CONVERT_TO_ARRANGED, MF_BYCOMMAND);
  // The field binding: a hit object that can be bound, and a database link
  // with records and field sets.
  CDBMerge* pLink = pDoc->GetDatabaseLink();
  BOOL bBinding = pHit != NULL && pHit->QueryInfo(14, 0, NULL) != 0 && pLink != NULL && pLink->HasRecords() &&
                  pDoc->LinkHasFieldSets();
  if (!bBinding) ::DeleteMenu(hView, ID_SHOW_FIELD_BINDING, MF_BYCOMMAND);
  // n is the count after the click has changed the selection, so clicking an unselected object
  // keeps this item.
  if (n == 0) ::DeleteMenu(hView, ID_SELECTION_ITEM, MF_BYCOMMAND);
  if (pHit == NULL || !pHit->IsKindOf(RUNTIME_CLASS(CWxOleObj))) ::DeleteMenu(hView, 57872, MF_BYCOMMAND);
  ::DestroyMenu(hMenu);
  // Popup 0 was taken out of hMenu, so destroying hMenu leaves it alive. It now belongs to the
  // caller, and OnContextMenu destroys it.
  return hView;
}

void CWxView::OnContextMenu(CWnd*, CPoint point) {
  CFrameWnd* pFrame = GetParentFrame();
  if (pFrame != NULL) pFrame->ActivateFrame(-1);
  // Windows sends -1, -1 when the menu is called up by a key. The corner of the view then also
  // serves as the point for the hit test.
  if (point.x == -1 && point.y == -1) {
    // From the keyboard: the view's top-left corner.
    point = CPoint(0, 0);
    ClientToScreen(&point);
  }
  BOOL bOwn = FALSE;
  HMENU hMenu = BuildContextMenu(point, &bOwn);
  if (hMenu == NULL) return;
  CWnd* pMain = AfxGetMainWnd();
  // The main window owns the menu, so the chosen command arrives there and takes the normal
  // command routing, with the update handlers of all targets. The view steps in when there is no
  // main window.
  HWND hOwner = pMain != NULL && pMain->m_hWnd != NULL ? pMain->m_hWnd : m_hWnd;
  ::TrackPopupMenu(hMenu, TPM_RIGHTBUTTON, point.x, point.y, 0, hOwner, NULL);
  ::DestroyMenu(hMenu);
}

// --- Property dock --------------------------------------------------------------------------------------

LRESULT CWxView::OnSheetProperty(WPARAM wParam, LPARAM lParam) {
  CWxDoc* pDoc = GetDocument();
  CLayoutSheet* pSheet = pDoc != NULL ? pDoc->GetCurrentSheet() : NULL;
  if (pSheet == NULL) return 0;
  int nProp = (int)wParam;
  BOOL bPortrait = pSheet->m_bPortrait;
  // The old orientation, medium and layout rectangle are kept before SetValue changes the sheet.
  // The later steps compare against them, and they cannot be obtained afterwards.
  const int nOldMedia = pSheet->m_nMediaId;
  RECT rcOld;
  pDoc->GetLayoutRect(NULL, &rcOld, TRUE);
  // A theme flagged as continuous does not survive a change of medium. It is cleared on the sheet
  // and in the shared default before the new medium is set, and only if the medium really differs.
  if (nProp == 128 && (int)lParam != pSheet->m_nMediaId && pSheet->m_nTheme != 0 &&
      (BkgrTheme_GetThemeFlag(pSheet->m_nTheme) & BKGR_FLAG_CONTINUOUS)) {
    pSheet->m_nTheme = 0;
    CLayoutSheet::s_nTheme = 0;
  }
  // Property 1024 (the label rectangle) carries its rectangle as the value.
  const RECT* pContext = nProp == 1024 ? (const RECT*)lParam : NULL;
  // The return value says what kind of change was made. Zero means nothing changed and ends the
  // call without touching the dock or the modified flag; 8 needs only a repaint; the other values
  // go to ApplySheetChange.
  int c = pSheet->SetValue(nProp, (LONG_PTR)lParam, 1, pContext);
  if (c == 0) return 0;
  LRESULT lResult;
  if (c == 8) {
    pDoc->UpdateAllViews(NULL, 0, NULL);
    if (nProp == 256) pSheet->GetPrintArea(0x21E | 0x80000000u);
    lResult = 1;
  } else {
    lResult = pDoc->ApplySheetChange(c);
  }
  if (c == 8 || lResult != 0) {
    pDoc->m_bSheetEdited = 1;
    pDoc->SetModifiedFlag();
    RECT rcNew;
    pDoc->GetLayoutRect(NULL, &rcNew, TRUE);
    // How far the layout rectangle's corner has moved. If its left edge goes from 100 to 160, dx
    // is 60, and the objects move by 60 to keep their place on the label.
    int dx = rcNew.left - rcOld.left, dy = rcNew.top - rcOld.top;
    const CAppSettings* pSettings = GetAppSettings();
    BOOL bAutoResize = pSettings != NULL && pSettings->AutoResize;
    BOOL bFits = FALSE;
    if (pSheet->IsStampWithMediaFlag()) {
      bFits = TRUE;
    } else {
      RECT rcObjects, rcUnion;
      // The objects fit when joining their rectangle with the old layout rectangle does not
      // enlarge it. If one of them stuck out, bFits stays FALSE and nothing is moved; the same
      // holds for a page without objects.
      if (pDoc->GetObjectsRect(&rcObjects) != 0) {
        ::UnionRect(&rcUnion, &rcObjects, &rcOld);
        bFits = ::EqualRect(&rcUnion, &rcOld);
      }
    }
    if (!bAutoResize && pSheet->m_bPortrait == bPortrait && bFits && (dx != 0 || dy != 0))
      pDoc->OffsetAllObjects(dx, dy);
    // With AutoResize the text being edited fits itself to the new sheet.
    CTextObj* pEdited = DYNAMIC_DOWNCAST(CTextObj, GetEditObject());
    if (pEdited != NULL && bAutoResize && !pSheet->IsStampWithMediaFlag()) pEdited->FitEmptyToSheet(pDoc);
    // The caret is placed again, since both the shift of the objects and the refit of the text can
    // move the edited line.
    m_selText.UpdateCaret(this, FALSE);
  }
  // A medium the printer's driver does not take (its description lacks the
  // paper) leaves the sheet on the medium it had: the user is told, and the
  // dock shows the medium in use again.
  if (nProp == 128 && (int)lParam != nOldMedia && pSheet->m_nMediaId == nOldMedia)
    AfxMessageBox(IDP_MEDIUM_REFUSED, MB_OK | MB_ICONEXCLAMATION);
  // Sent even when ApplySheetChange reported no success, so the dock shows the values the sheet
  // really has and not the ones just typed.
  PostToDock(ID_PROPERTY_DOCK, WM_WX_SHEETCHANGED, SHEETCHANGED_CURRENT, (LPARAM)pSheet);
  if (pDoc->GetCurrentPage() != NULL) pDoc->GetCurrentPage()->m_cutlines.Recalculate();
  // The object dock is told only when the orientation changed or for property -1, and not for each
  // small change of the sheet.
  if (nProp == -1 || pSheet->m_bPortrait != bPortrait) pDoc->NotifyObjectDock();
  return lResult;
}

LRESULT CWxView::OnSetMedia(WPARAM wParam, LPARAM) {
  CWxDoc* pDoc = GetDocument();
  CLayoutSheet* pSheet = pDoc != NULL ? pDoc->GetCurrentSheet() : NULL;
  // The medium already in use is turned away here, so tape detection finding the same tape again
  // changes nothing. The id arrives in wParam, but OnSheetProperty wants it in lParam with
  // property 128.
  if (pSheet == NULL || (int)wParam == pSheet->m_nMediaId) return 0;
  return OnSheetProperty(128, (LPARAM)wParam);
}

LRESULT CWxView::ApplyToDefaults(UINT nMsg, WPARAM wParam, LPARAM lParam) {
  RECT rcEmpty = {0, 0, 0, 0};
  if (nMsg == WM_WX_FONTPAGE_REFRESH) {
    // A temporary object serves as a converter: it takes the dock's values, and its attributes are
    // then read out into the panel. It lives on the stack and does not enter the document.
    CFontObj temp(rcEmpty);
    temp.SetAttributes(0x100, (LPARAM)wParam, (CWxPanel*)lParam);
    return temp.GetAttributes(0x100, (int)wParam, GetFontPanel());
  }
  if (nMsg == WM_WX_TEXTLAYOUT_REFRESH) {
    // A temporary text takes the dock's text-layout values and hands them
    // to the text panel, whose defaults new texts take.
    CTextObj temp(rcEmpty);
    temp.SetAttributes(0x200, (LPARAM)wParam, (CWxPanel*)lParam);
    return temp.GetAttributes(0x200, 0, NULL);
  }
  // Every other message is treated as a colour: wParam says which one, lParam gives the value, and
  // each registered panel reads it from the temporary object.
  CWxObj temp(rcEmpty);
  temp.SetColor((int)wParam, (COLORREF)lParam);
  CObList& panels = GetPanelList();
  for (POSITION pos = panels.GetHeadPosition(); pos != NULL;)
    temp.GetAttributes(WXATTR_COLORS, (int)wParam, (CWxPanel*)panels.GetNext(pos));
  return 1;
}

CWxObj* CWxView::ApplyToEditedText(DWORD dwFlags, WPARAM wParam, LPARAM lParam) {
  CWxObj* pEdit = GetEditObject();
  // Null tells the callers to go on with ApplyToSelection. It is returned when no text is edited,
  // when the flags ask for nothing handled here, and when a conversion fails.
  if (pEdit == NULL || !(dwFlags & (0x8 | 0x100 | 0x200 | 0xF0000000u))) return NULL;
  // A conversion works on the selected text; a failed one changes nothing.
  const DWORD dwConvert = dwFlags & 0x70000000u;
  CString strConverted;
  if (dwConvert != 0) {
    // Only the selected characters: the result replaces the selection.
    if (pEdit->IsKindOf(RUNTIME_CLASS(CTextObj)))
      ((CTextObj*)pEdit)->GetText(strConverted, TRUE);
    else
      pEdit->GetText(strConverted);
    if (!ConvertText(dwConvert, strConverted)) return NULL;
  }
  CWxDoc* pDoc = GetDocument();
  ::HideCaret(m_hWnd);
  // Recorded before the first change, so the undo step holds the old state. It comes after the
  // conversion, so a failed or cancelled one leaves no step behind.
  if (pDoc != NULL) pDoc->RecordUndo(pEdit, UNDO_CHANGED_STYLE, 1205);
  // Invalidated before and after the change, because the text may take up another area afterwards;
  // the old one has to be repainted too.
  pEdit->Invalidate(this);
  // The 0x8 and 0x100 groups go in one call with just the bits that were asked for. The 0x200
  // group has its own call, since its last argument depends on bit 31.
  if (dwFlags & 0x108) pEdit->SetAttributes(dwFlags & 0x108, (LPARAM)wParam, (CWxPanel*)lParam);
  if (dwFlags & 0x200) pEdit->SetAttributes(0x200, (LPARAM)wParam, (dwFlags & 0x80000000u) ? (CWxPanel*)lParam : NULL);
  if (dwConvert != 0) pEdit->SetText(strConverted, 1);
  pEdit->Invalidate(this);
  if (pDoc != NULL) pDoc->SetModifiedFlag();
  m_selText.UpdateCaret(this, FALSE);
  return pEdit;
}

BOOL CWxView::ApplyToSelection(DWORD dwFlags, WPARAM wParam, LPARAM lParam) {
  // Unlike ApplyToEditedText, 0x8 alone is not enough here; it takes effect only together with
  // 0x100.
  if (!(dwFlags & (0x100 | 0x200 | 0x70000000u))) return FALSE;
  const DWORD dwConvert = dwFlags & 0x70000000u;
  CWxDoc* pDoc = GetDocument();
  BOOL bAny = FALSE;
  for (POSITION pos = m_selection.GetHeadPosition(); pos != NULL;) {
    CWxObj* pSel = m_selection.GetNextObj(pos);
    CWxObjList parts;
    BOOL bTable = FALSE;
    if (IsTableObj(pSel)) {
      bTable = TRUE;
      // Only the cells of the view's cell selection take the change.
      CTableObj* pTable = AsTable(pSel);
      if (m_selTable.m_pTable == pSel && pTable != NULL) {
        // The view's cell selection is brought into the table first, because GetCellObjects is
        // asked of the table and not of m_selTable.
        SyncTableSelection(&m_selTable);
        pTable->GetCellObjects(parts);
      }
      // A table without selected cells in this view is passed over and stays unchanged, although
      // it is itself selected.
      if (parts.IsEmpty()) continue;
    } else {
      parts.AddTail(pSel);
    }
    BOOL bChanged = FALSE, bFirst = TRUE;
    for (POSITION p = parts.GetHeadPosition(); p != NULL;) {
      CWxObj* r = parts.GetNextObj(p);
      CString strConverted;
      if (dwConvert != 0) {
        // Only objects holding editable text take part, each converted whole.
        if (r->QueryInfo(4, 0, NULL) == 0) continue;
        r->GetText(strConverted);
        if (!ConvertText(dwConvert, strConverted)) continue;
      } else if (!(r->GetAttributeCaps(0x300) & 0x300)) {
        // An object needs only one of the two attribute groups to take part.
        continue;
      }
      // For a table the undo record is the table itself, made once before its first changed cell.
      // Three changed cells make one record; three separate objects make three. A part that was
      // skipped above does not use up bFirst.
      if (pDoc != NULL && (!bTable || bFirst)) pDoc->RecordUndo(bTable ? pSel : r, UNDO_CHANGED, 1204);
      bFirst = FALSE;
      r->Invalidate(this);
      if (dwFlags & 0x100) {
        r->SetAttributes(0x108, (LPARAM)wParam, (CWxPanel*)lParam);
        r->GetAttributes(0x100, 0, NULL);
      }
      if (dwFlags & 0x200) r->SetAttributes(0x200, (LPARAM)wParam, NULL);
      if (dwConvert != 0) r->SetText(strConverted, 0);
      r->Invalidate(this);
      bChanged = TRUE;
    }
    parts.RemoveAll();
    if (bChanged) {
      // The table is told once, after all its cells have changed, and not for each cell.
      if (bTable) pSel->QueryInfo(6, 0, NULL);
      if (pDoc != NULL) pDoc->SetModifiedFlag();
      bAny = TRUE;
    }
  }
  return bAny;
}

LRESULT CWxView::OnFontProperty(WPARAM wParam, LPARAM lParam) {
  // The defaults are changed in every case, so new texts take the font even when nothing is
  // selected. After that the edited text comes first, and the selection is used only if no text
  // took the change.
  LRESULT lResult = ApplyToDefaults(WM_WX_FONTPAGE_REFRESH, wParam, lParam);
  if (ApplyToEditedText(0x108, wParam, lParam) == NULL) ApplyToSelection(0x108, wParam, lParam);
  return lResult;
}

LRESULT CWxView::OnTextLayoutProperty(WPARAM wParam, LPARAM lParam) {
  LRESULT lResult = ApplyToDefaults(WM_WX_TEXTLAYOUT_REFRESH, wParam, lParam);
  // Bit 31 lets the edited text receive lParam as a panel. The selected objects get null in that
  // place.
  if (ApplyToEditedText(0x200 | 0x80000000u, wParam, lParam) == NULL) ApplyToSelection(0x200, wParam, lParam);
  return lResult;
}

LRESULT CWxView::OnColorProperty(WPARAM wParam, LPARAM lParam) {
  CWxDoc* pDoc = GetDocument();
  int nStep = 1206;
  for (POSITION pos = m_selection.GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = m_selection.GetNextObj(pos);
    if (pDoc != NULL) pDoc->RecordUndo(pObj, UNDO_CHANGED, nStep);
    // Only the first object's record names step 1206; those after it pass 0.
    nStep = 0;
    pObj->SetColor((int)wParam, (COLORREF)lParam);
    pObj->Invalidate(this);
    if (pDoc != NULL) pDoc->SetModifiedFlag();
  }
  // Comes last and runs even with an empty selection. The message is neither of the two that
  // ApplyToDefaults tests for, so it takes the colour path there.
  return ApplyToDefaults(0x47D, wParam, lParam);
}

// --- Replace picture, convert shape, store as layout parts ---------------------------------------------

void CWxView::OnReplacePicture() {
  CWxDoc* pDoc = GetDocument();
  if (pDoc == NULL) return;
  int nStep = 1204;
  CWxObjList added;
  CWxObjList list;
  list.AddTail(&m_selection);  // the replacements change the selection
  for (POSITION pos = list.GetHeadPosition(); pos != NULL;) {
    CWxObj* p = list.GetNextObj(pos);
    CWxObj* pTable = NULL;
    // With a table cell selected, the work shifts to the cell's content, and pTable remembers the
    // table, which then needs its own undo record or notice.
    CWxObj* pContent = GetSelectedCellContent();
    if (pContent != NULL) {
      pTable = p;
      p = pContent;
    }
    // The answer chooses the way: 0 means not replaceable, 1025 a choice from the gallery, and 2
    // an image replaced through a dialog. Other answers leave the object alone.
    int a = p->QueryInfo(31, 0, NULL);
    if (a == 0) continue;
    RECT rcArea;
    // Taken before the replacement, so that a new image can be fitted into the place the old one
    // had.
    GetObjectArea(&rcArea, p);
    if (a == 1025) {
      CWxObj* pNew = NULL;
      if (g_pObjServices == NULL || g_pObjServices->ChooseFromGallery(this, p, rcArea, &pNew) != 1 || pNew == NULL)
        continue;
      // The replacement keeps the old object's common attributes (colours,
      // pen, raster operation); its own values are the ones just chosen.
      pNew->CWxObj::CopyAttributes(p, (DWORD)-1);
      if (pTable != NULL) {
        // nStep goes by address and is shared by the whole loop, so several replacements can
        // belong to one undo step.
        pDoc->RecordUndoInStep(pTable, UNDO_CHANGED, &nStep);
        CTableCellServices* pCells = GetTableCellServices();
        // Without the cell services nothing would take over the new object, so it is deleted here.
        if (pCells != NULL)
          pCells->PlaceInSelectedCell(pTable, pNew, &m_selTable);
        else
          pNew->Delete();
        pTable->QueryInfo(6, 0, NULL);
      } else {
        p->Invalidate(this);
        // The old object leaves the selection before it leaves the page, so the selection does not
        // point to an object that is no longer there.
        RemoveFromSelection(p);
        pDoc->ReplaceObject(pNew, p, &nStep);  // the undo step keeps p
        added.AddTail(pNew);
      }
      pDoc->SetModifiedFlag();
    } else if (a == 2) {
      CUndoList* pUndo = pDoc->GetCurrentPage() != NULL ? &pDoc->GetCurrentPage()->m_undo : NULL;
      // Remembers whether this object is the first to open the step. After a cancel only such a
      // step may be discarded; one that already holds earlier replacements must stay.
      BOOL bNewStep = nStep != 0;
      pDoc->RecordUndoInStep(p, UNDO_CHANGED, &nStep);
      BOOL bShift = ViewKeyDown(VK_SHIFT);
      if (g_pObjServices == NULL || !g_pObjServices->ReplaceImageByDialog(p, this, bShift)) {
        // A cancelled dialog leaves no step that changes nothing.
        if (bNewStep && pUndo != NULL && pUndo->GetUndoStepId() == 1204) {
          pUndo->DiscardStepsTo(1204);
          // The step is gone, so the next object has to open it anew.
          nStep = 1204;
        }
        continue;
      }
      if (pTable != NULL)
        pTable->QueryInfo(6, 0, NULL);
      else
        FitObjectIntoArea(p, &rcArea);
      pDoc->SetModifiedFlag();
      p->SetLayoutStyleFlag(FALSE);
      p->Invalidate(this);
    }
  }
  list.RemoveAll();
  // The new objects are selected only after the loop, when all the old ones have been dealt with.
  AddToSelection(added);
  added.RemoveAll();
}

void CWxView::OnUpdateReplacePicture(CCmdUI* pCmdUI) {
  CWxObj* pContent = GetSelectedCellContent();
  BOOL bEnable = FALSE;
  // The content of a selected cell decides alone, as it does in OnReplacePicture. Otherwise one
  // replaceable object in the selection is enough.
  if (pContent != NULL) {
    bEnable = pContent->QueryInfo(31, 0, NULL) != 0;
  } else {
    for (POSITION pos = m_selection.GetHeadPosition(); pos != NULL && !bEnable;)
      bEnable = m_selection.GetNextObj(pos)->QueryInfo(31, 0, NULL) != 0;
  }
  pCmdUI->Enable(bEnable);
}

BOOL CWxView::CanConvertSelection(UINT nID) {
  // The menu offers the conversion for exactly one object, and not at all without the object
  // services.
  if (m_selection.GetCount() != 1 || g_pObjServices == NULL) return FALSE;
  return g_pObjServices->CanConvertShape(m_selection.GetHeadObj(), nID);
}

void CWxView::OnConvertShape(UINT nID) {
  CWxDoc* pDoc = GetDocument();
  if (pDoc == NULL || g_pObjServices == NULL) return;
  int nStep = 1200;
  CWxObjList made;
  CWxObjList list;
  list.AddTail(&m_selection);
  for (POSITION pos = list.GetHeadPosition(); pos != NULL;) {
    CWxObj* p = list.GetNextObj(pos);
    // Each object is tested again, since the command works through the whole selection, and
    // unsuitable ones are passed over.
    if (!g_pObjServices->CanConvertShape(p, nID)) continue;
    CWxObj* pNew = g_pObjServices->BuildFromShape(p, nID);
    if (pNew == NULL) continue;
    if (nID == ID_CONVERT_TO_ARRANGED) {
      pNew->SetAttributes(0x100, 0, NULL);  // the default fonts
      if (!pNew->EditProperties()) {
        // Cancelled: the shape stays.
        pNew->Delete();
        continue;
      }
    }
    // Opened only once the new object is certain, after the cancel above, so a cancelled dialog
    // leaves no empty undo group.
    pDoc->BeginUndoGroup(&nStep);
    // The new object is added while the shape is still in the document, as the call is given the
    // shape as well. The removal comes last, after its undo record.
    pDoc->AddObject(pNew, FALSE, p);
    p->Invalidate(this);
    RemoveFromSelection(p);
    pDoc->RecordUndo(p, UNDO_REMOVED, 0);  // the undo step keeps p
    pDoc->RemoveObject(p, FALSE);
    pNew->Invalidate(this);
    made.AddTail(pNew);
  }
  list.RemoveAll();
  // For a text the selection is cleared, because editing takes its place. The other conversions
  // select what they made.
  if (nID == ID_CONVERT_TO_TEXT) {
    SelectObject(NULL, FALSE);
    // Text editing goes on in the last text made.
    if (!made.IsEmpty()) g_pObjServices->BeginTextEdit(made.GetTailObj(), this);
  } else {
    AddToSelection(made);
  }
  made.RemoveAll();
}

void CWxView::OnUpdateConvertShape(CCmdUI* pCmdUI) { pCmdUI->Enable(CanConvertSelection(pCmdUI->m_nID)); }

namespace {

// A path in the folder for the name and extension that names no file yet:
// "name.ext", else "name (2).ext", "name (3).ext" and so on.
CString MakeUniquePath(LPCSTR pszFolder, LPCSTR pszName, LPCSTR pszExt) {
  CString strPath = JoinPath(pszFolder, pszName, pszExt, TRUE);
  // A folder of that name counts as taken too, since the test asks only whether the path has
  // attributes. The loop tries the numbers 2 to 9999.
  for (int n = 2; ::GetFileAttributesA(strPath) != INVALID_FILE_ATTRIBUTES && n < 10000; n++) {
    CString strName;
    strName.Format("%s (%d)", pszName, n);
    strPath = JoinPath(pszFolder, strName, pszExt, TRUE);
  }
  return strPath;
}

}  // namespace

CString CWxView::StorePartsFile(CWxObjList* pList) {
  CWxDoc* pDoc = GetDocument();
  // An empty string is also the answer for a missing document or list and for objects that are all
  // empty; no file or folder is made then.
  if (pDoc == NULL || pList == NULL || pList->IsEmpty() || AllObjectsEmpty(pList)) return CString();
  CString strName = pDoc->GetLabelText(pList);
  strName.TrimLeft();
  strName.TrimRight();
  // Objects without text are named by the current date and time. That form usually holds slashes
  // or colons, which a file name cannot have, so MakeValidFileName has to follow it.
  if (strName.IsEmpty()) strName = CTime::GetCurrentTime().Format("%c");
  strName = MakeValidFileName(strName, '_');
  CString strFolder = GetDefaultFolder(3);
  MakeFolderPath(strFolder);
  CString strPath = MakeUniquePath(strFolder, strName, "lbp");
  // After a failed export the dock is not told, and the caller gets the empty string and not the
  // path.
  if (!pDoc->ExportObjectsToFile(strPath, pList)) return CString();
  // The object dock shows the new file on its parts tab.
  SendToDock(ID_OBJECT_DOCK, WM_WX_OBJDOCK_RELOAD, ID_STORE_PARTS, 1);
  return strPath;
}

void CWxView::OnStoreParts() { StorePartsFile(&m_selection); }

void CWxView::OnUpdateStoreParts(CCmdUI* pCmdUI) {
  // A single embedded object cannot be stored, but it does not block the command when it is
  // selected together with others.
  BOOL bOle = m_selection.GetCount() == 1 && m_selection.GetHeadObj()->IsKindOf(RUNTIME_CLASS(CWxOleObj));
  pCmdUI->Enable(!m_selection.IsEmpty() && !bOle);
}

// --- Text conversion -------------------------------------------------------------------------------------

BOOL CWxView::IsConversionAvailable(UINT nID) {
  switch (nID) {
    case 0: {
      // Whether any conversion exists is asked once per run (the context
      // menu's popup); the single commands ask each time.
      static BYTE s_byAny = 0xFF;
      // The high bit marks the value as not asked yet: 0xFF at the start, then 0 or 1 for the rest
      // of the run. The inner calls pass real command ids, so they do not come back to this case.
      if (s_byAny & 0x80)
        s_byAny = IsConversionAvailable(ID_TEXT_CONVERT_LAST) || IsConversionAvailable(ID_TEXT_CONVERT_FIRST) ||
                          IsConversionAvailable(ID_TEXT_CONVERT)
                      ? 1
                      : 0;
      return s_byAny;
    }
    case ID_TEXT_CONVERT:
      return IsAddressSearchAvailable();
    case ID_TEXT_CONVERT_FIRST:
      return IsTranslationServerInstalled(0);
    case ID_TEXT_CONVERT_LAST:
      return IsTranslationServerInstalled(1);
    default:
      return FALSE;
  }
}

BOOL CWxView::ConvertText(DWORD dwFlags, CString& strText) {
  // The bits are tested in a fixed order and only the first match runs. OnAddressSearch sets this
  // one; OnTranslate sets 0x10000000 for server 0 or 0x20000000 for server 1.
  if (dwFlags & 0x40000000u) {
    // The address search, with this view as the parent of its dialog.
    CBcdAddressDlg dlg(this);
    return dlg.SearchAddress(strText);
  }
  if (dwFlags & 0x10000000u) return TranslateWithServer(0, strText);
  if (dwFlags & 0x20000000u) return TranslateWithServer(1, strText);
  return FALSE;
}

BOOL CWxView::HasTextForConversion() {
  // While a text is edited, only its selected characters can be converted, so an empty selection
  // means there is nothing to do.
  if (GetEditObject() != NULL) return m_selText.HasSelection();
  for (POSITION pos = m_selection.GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = m_selection.GetNextObj(pos);
    CWxObjList cells;
    // A table counts as soon as one of its cells answers query 4, selected or not.
    // ApplyToSelection is stricter and changes only the selected cells.
    if (GetTableCellObjects(pObj, cells)) {
      for (POSITION p = cells.GetHeadPosition(); p != NULL;)
        if (cells.GetNextObj(p)->QueryInfo(4, 0, NULL) != 0) return TRUE;
    } else if (pObj->QueryInfo(4, 0, NULL) != 0) {
      return TRUE;
    }
  }
  return FALSE;
}

void CWxView::OnUpdateConversion(CCmdUI* pCmdUI) {
  if (IsConversionAvailable(pCmdUI->m_nID)) {
    pCmdUI->Enable(HasTextForConversion());
    return;
  }
  pCmdUI->Enable(FALSE);
  if (pCmdUI->m_pMenu != NULL) {
    // Not on this machine: the item leaves the menu.
    pCmdUI->m_pMenu->DeleteMenu(pCmdUI->m_nID, MF_BYCOMMAND);
    // The framework's loop over the menu adds one to the index after this handler. Without the
    // step back it would skip the item that moved up: deleting item 3 of 8 leaves index 2 and a
    // count of 7, and the loop goes on with the new item 3.
    pCmdUI->m_nIndex--;
    pCmdUI->m_nIndexMax = pCmdUI->m_pMenu->GetMenuItemCount();
  }
}

void CWxView::OnAddressSearch() {
  // Tested again here, because a command can also arrive without its menu item having been
  // updated.
  if (!IsConversionAvailable(ID_TEXT_CONVERT)) return;
  if (ApplyToEditedText(0x40000000u, 0, 0) == NULL) ApplyToSelection(0x40000000u, 0, 0);
}

void CWxView::OnTranslate(UINT nID) {
  // Every command other than ID_TEXT_CONVERT_FIRST leads to server 1.
  DWORD dwFlags = nID == ID_TEXT_CONVERT_FIRST ? 0x10000000u : 0x20000000u;
  if (ApplyToEditedText(dwFlags, 0, 0) == NULL) ApplyToSelection(dwFlags, 0, 0);
}
