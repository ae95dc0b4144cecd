/*
 * Sets up the property dock's panels and carries the user's choices in them to the view. In the
 * text and colour panels a control handler stores the new value in a member and passes it on
 * through SendToView. In the other direction, change messages arrive with an object or a colour,
 * and their handlers refill the members and controls. Typed spacings take a detour over timers, so
 * a value is sent only once typing pauses. The stamp print panel instead builds a PRINT_SETTINGS
 * block and starts the print job from it.
 */
#include "editor/panels/PropDockPanels.h"

#include <stdlib.h>
#include <string.h>

#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/GrpObj.h"
#include "editor/objects/base/WxObj.h"
#include "editor/panels/PropDockBar.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/printing/PrinterList.h"
#include "editor/text/ArrangeObj.h"
#include "editor/text/TextDlg.h"
#include "editor/text/TextObj.h"
#include "editor/view/WxView.h"
#include "platform/framework/include/afxprint.h"
#include "platform/wxres42/resource.h"

// Integer division truncates toward zero, so each direction needs its own formula on either side
// of zero. Up: 7 gives 12 / 5 * 5 = 10, -7 gives -6 / 5 * 5 = -5. Down: 7 gives 6 / 5 * 5 = 5, -7
// gives -12 / 5 * 5 = -10. A value already on a multiple moves a whole step: 5 goes up to 10 and
// down to 0, and 0 goes down to -5.
int NaviSpacingStep(int nValue, BOOL bUp) {
  if (bUp) return nValue >= 0 ? (nValue + 5) / 5 * 5 : (nValue + 1) / 5 * 5;
  return nValue > 0 ? (nValue - 1) / 5 * 5 : (nValue - 5) / 5 * 5;
}

// ---------------------------------------------------------------------------
// The dock forms of the navigator pages

IMPLEMENT_DYNCREATE(CPropDockPrintLabel, CNaviPrintLabel)

BOOL CPropDockPrintLabel::OnInitDialog() {
  AddCloseButton();
  return CNaviPrintLabel::OnInitDialog();
}

IMPLEMENT_DYNCREATE(CPropDockSheetStamp, CNaviSheetStamp)

BOOL CPropDockSheetStamp::OnInitDialog() {
  AddCloseButton();
  return CNaviSheetStamp::OnInitDialog();
}

IMPLEMENT_DYNCREATE(CPropDockSheetLabel, CNaviSheetLabel)

BOOL CPropDockSheetLabel::OnInitDialog() {
  CNaviSheetLabel::OnInitDialog();
  AddCloseButton();
  static const ICON_BUTTON_ENTRY kIcons[] = {{IDC_NAVI_LENGTH_ICON, 4, 0}, {IDC_NAVI_MARGIN_ICON, 5, 0}};
  m_buttons3.SetStaticIcons(this, kIcons, 2, IDB_NAVI_SHEET, 10);
  return TRUE;
}

IMPLEMENT_DYNCREATE(CPropDockLayout, CNaviLayout)

BOOL CPropDockLayout::OnInitDialog() {
  AddCloseButton();
  return CNaviLayout::OnInitDialog();
}

IMPLEMENT_DYNCREATE(CPropDockDatabase, CNaviDatabase)

BOOL CPropDockDatabase::OnInitDialog() {
  AddCloseButton();
  return CNaviDatabase::OnInitDialog();
}

// ---------------------------------------------------------------------------
// CPropDockPrintStamp

IMPLEMENT_DYNCREATE(CPropDockPrintStamp, CNaviPrintStamp)

BEGIN_MESSAGE_MAP(CPropDockPrintStamp, CNaviPrintStamp)
ON_BN_CLICKED(IDC_NAVI_PRINT_NOW, OnPanelPrintNow)
ON_BN_CLICKED(IDC_NAVI_PRINT_DIALOG, OnPanelPrintDialog)
END_MESSAGE_MAP()

BOOL CPropDockPrintStamp::OnInitDialog() {
  AddCloseButton();
  CNaviPrintStamp::OnInitDialog();
  static const UINT kTargets[3] = {IDC_PRINT_STAMP_RADIO1, IDC_PRINT_STAMP_RADIO2, IDC_PRINT_STAMP_EXTRA1};
  static const UINT kIcons[3] = {IDI_PRINT_TARGET_1, IDI_PRINT_TARGET_2, IDI_PRINT_TARGET_3};
  // Each button is paired with the icon at the same index, so the two arrays must keep the same
  // order. A missing control or an icon that fails to load leaves that button as the template made
  // it.
  for (int i = 0; i < 3; i++) {
    HWND h = ::GetDlgItem(m_hWnd, kTargets[i]);
    HICON hIcon = (HICON)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kIcons[i]), IMAGE_ICON, 16, 16, 0);
    if (h != NULL && hIcon != NULL) ::SendMessage(h, BM_SETIMAGE, IMAGE_ICON, (LPARAM)hIcon);
  }
  return TRUE;
}

// InitPrintSettings runs first, since the lines after it overwrite single fields of the block. The
// third target button asks for direct drawing; with any other choice the base page's ApplyOptions
// runs instead. The copy count is fixed at 1 whatever InitPrintSettings put there.
void CPropDockPrintStamp::InitPanelSettings(PRINT_SETTINGS* pSettings) {
  InitPrintSettings(pSettings, GetDocument());
  if (IsDlgButtonChecked(IDC_PRINT_STAMP_EXTRA1) == BST_CHECKED) {
    pSettings->bDirectDraw = 1;
  } else {
    CNaviPrintStamp::ApplyOptions();
  }
  pSettings->nCopies = 1;
}

void CPropDockPrintStamp::OnPanelPrintNow() {
  PRINT_SETTINGS settings;
  InitPanelSettings(&settings);
  CPrintInfo info;
  // Each step of the printer lookup may fail: no list, no first name, or no printer object. The
  // job then goes on with the m_pPrinter the panel already had and no device context set here.
  if (settings.bDirectDraw) {
    // The system's default printer takes the job instead of the sheet's.
    CPrinterList* pList = GetPrinterList();
    CString name;
    if (pList != NULL && pList->GetFirstPrinterName(name) > 0) {
      CPrinterInfo* pOther = pList->FindOrCreatePrinter(name, 0);
      if (pOther != NULL) {
        m_pPrinter = pOther;
        CWxDoc* pDoc = GetDocument();
        // The cut lines go to the new printer before its device context is created.
        if (pDoc != NULL) pDoc->ApplyCutLinesToPrinter(pOther, 1);
        info.m_pPD->m_pd.hDC = pOther->CreateDC();
      }
    }
  }
  settings.pMerge = NULL;
  settings.nPartFrom = 0;
  settings.nPartTo = 0;
  // Only the address of the local block is handed over, so settings must outlive the print loop;
  // it does, because RunPrintLoop is called within this function.
  info.m_lpUserData = &settings;
  // In MFC, m_bDirect asks for printing without the Print dialog.
  info.m_bDirect = TRUE;
  RunPrintLoop(&info);
}

void CPropDockPrintStamp::OnPanelPrintDialog() {
  PRINT_SETTINGS settings;
  InitPanelSettings(&settings);
  // PrintWithDialog takes no arguments, so the block is stored in the member before the call. Only
  // a result of 1 refreshes the panel.
  m_settings = settings;
  if (PrintWithDialog() == 1) Refresh();
}

// ---------------------------------------------------------------------------
// CPropDockText

IMPLEMENT_DYNCREATE(CPropDockText, CNaviText)

BEGIN_MESSAGE_MAP(CPropDockText, CNaviText)
ON_BN_CLICKED(IDC_PROPDOCK_EXTEND, OnExtend)
ON_EN_CHANGE(IDC_NAVI_CHAR_SPACING, OnCharSpacingChange)
ON_EN_CHANGE(IDC_NAVI_LINE_SPACING, OnLineSpacingChange)
ON_WM_TIMER()
ON_NOTIFY(UDN_DELTAPOS, IDC_NAVI_CHAR_SPACING_SPIN, OnCharSpin)
ON_NOTIFY(UDN_DELTAPOS, IDC_NAVI_LINE_SPACING_SPIN, OnLineSpin)
ON_BN_CLICKED(IDC_NAVI_FRAME_STYLE, OnFrameStyleButton)
ON_BN_KILLFOCUS(IDC_NAVI_FRAME_STYLE, OnFrameStyleKillFocus)
ON_COMMAND_RANGE(ID_FRAMESTYLE_NONE, ID_FRAMESTYLE_DIALOG, OnFrameStyleCommand)
ON_COMMAND_RANGE(IDC_NAVI_SMALLER, IDC_NAVI_LARGER, OnSizeStep)
ON_COMMAND_RANGE(IDC_NAVI_CHOICE_0, IDC_NAVI_CHOICE_2, OnChoice)
ON_BN_CLICKED(ID_NAVI_TEXT_BUTTON2, OnTextButton2)
ON_MESSAGE(WM_WX_FORMATCHANGE, OnFormatChangeDock)
ON_MESSAGE(WM_WX_OBJECTCHANGE, OnObjectChangeDock)
END_MESSAGE_MAP()

CPropDockText::CPropDockText()
    : m_pFrameMenu(NULL),
      m_nFrameStyle(3),
      m_nCharSpacing(0),
      m_nLineSpacing(0),
      m_bExtended(FALSE),
      m_nSpacingTimers(0) {
  // Together with frame style 3 and spacings of 0, these zeroed options are what the panel shows
  // when there is no text panel to read defaults from.
  memset(&m_frameOptions, 0, sizeof(m_frameOptions));
}

BOOL CPropDockText::OnInitDialog() {
  LoadButtonImageList(IDB_PROPDOCK_FRAME_STYLES, 5, m_frameImages);
  CNaviText::OnInitDialog();
  static const ICON_BUTTON_ENTRY kDock[] = {{IDC_PROPDOCK_CLOSE, 10, 0}, {IDC_PROPDOCK_EXTEND, 12, 0}};
  m_buttons2.SubclassButtons(this, kDock, 2, GetNaviSharedImages());
  CRect rc;
  GetWindowRect(&rc);
  // The size is taken while the window still has its template extent. ToggleExtended at the end of
  // this method may narrow the window, and it relies on this size for the extended width and for
  // the height in both states.
  m_sizeFull = rc.Size();
  static const ICON_BUTTON_ENTRY kSpacing[] = {{IDC_NAVI_CHAR_SPACING_ICON, 15, 0},
                                               {IDC_NAVI_LINE_SPACING_ICON, 16, 0}};
  m_buttons3.SetStaticIcons(this, kSpacing, 2, IDB_NAVI_TEXT, 19);
  HWND hSpin = ::GetDlgItem(m_hWnd, IDC_NAVI_CHAR_SPACING_SPIN);
  // The limits match those OnCharSpin applies itself; change both together. The same holds for the
  // line spacing range of -100 to 100 and OnLineSpin.
  if (hSpin != NULL) ::SendMessage(hSpin, UDM_SETRANGE32, (WPARAM)-100, 300);
  hSpin = ::GetDlgItem(m_hWnd, IDC_NAVI_LINE_SPACING_SPIN);
  if (hSpin != NULL) ::SendMessage(hSpin, UDM_SETRANGE32, (WPARAM)-100, 100);
  // The text panel's values serve as the starting state; OnObjectChangeDock replaces them when a
  // text object is reported or selected.
  if (m_pTextPanel != NULL) {
    m_nCharSpacing = m_pTextPanel->m_nCharPitch;
    m_nLineSpacing = m_pTextPanel->m_nLinePitch;
    m_nFrameStyle = m_pTextPanel->m_nFrameKind;
    m_frameOptions = m_pTextPanel->m_Options;
  }
  ShowSpacings(TRUE, TRUE);
  ShowFrameStyleImage();
  // The dock's remembered state, applied once as by the extend button.
  CPropDockBar* pDock = DYNAMIC_DOWNCAST(CPropDockBar, GetParent());
  // The opposite of the wanted state is stored because ToggleExtended flips it. If the dock
  // remembers TRUE, FALSE is stored here and the toggle ends at TRUE. Without a dock, TRUE is
  // stored and the panel ends up compact.
  m_bExtended = !(pDock != NULL && pDock->m_bTextExtended);
  ToggleExtended();
  return TRUE;
}

// A value that differs between the selected objects is shown as an empty field, while the member
// keeps the first object's value. Setting the text raises EN_CHANGE, whose handlers start the
// spacing timers, so the timers have to be stopped after both fields are written and not before. A
// typed value still waiting for its timer is dropped in favour of the shown one.
void CPropDockText::ShowSpacings(BOOL bCharSame, BOOL bLineSame) {
  CString s;
  if (bCharSame) s.Format("%d", m_nCharSpacing);
  SetDlgItemText(IDC_NAVI_CHAR_SPACING, s);
  s.Empty();
  if (bLineSame) s.Format("%d", m_nLineSpacing);
  SetDlgItemText(IDC_NAVI_LINE_SPACING, s);
  // Showing the values starts no delayed apply.
  if (m_nSpacingTimers & (1 << PROPDOCK_TIMER_CHAR_SPACING)) KillTimer(PROPDOCK_TIMER_CHAR_SPACING);
  if (m_nSpacingTimers & (1 << PROPDOCK_TIMER_LINE_SPACING)) KillTimer(PROPDOCK_TIMER_LINE_SPACING);
  // Each timer has the bit of its id: id 3 is 8 and id 4 is 16. After the two KillTimer calls
  // neither is running, so the whole mask can be cleared.
  m_nSpacingTimers = 0;
}

void CPropDockText::ShowFrameStyleImage() {
  HWND h = ::GetDlgItem(m_hWnd, IDC_NAVI_FRAME_STYLE);
  if (h == NULL || m_frameImages.m_hImageList == NULL) return;
  // The image list has one image per style, 0 to 4. A style outside that range falls back to image
  // 0.
  int nImage = m_nFrameStyle >= 0 && m_nFrameStyle <= 4 ? m_nFrameStyle : 0;
  HICON hIcon = m_frameImages.ExtractIcon(nImage);
  HICON hOld = (HICON)::SendMessage(h, BM_SETIMAGE, IMAGE_ICON, (LPARAM)hIcon);
  // ExtractIcon creates a new icon on every call and the button does not free the one it gives
  // back, so the replaced icon is destroyed here. Without this, each style change would leak an
  // icon handle.
  if (hOld != NULL) ::DestroyIcon(hOld);
}

// Flips between the compact and the extended form. All extra controls are hidden first and shown
// again only when extending, then the window is resized and the close and extend buttons move to
// its new right edge. The rectangles are read before the resize.
void CPropDockText::ToggleExtended() {
  const BOOL bWillExtend = !m_bExtended;
  CWnd* pExtend = GetDlgItem(IDC_PROPDOCK_EXTEND);
  CIconButton* pExtendButton = pExtend != NULL ? DYNAMIC_DOWNCAST(CIconButton, pExtend) : NULL;
  if (pExtendButton != NULL) pExtendButton->SetIcon(GetNaviSharedImages(), bWillExtend ? 12 : 11, FALSE);
  HWND hFirst = ::GetDlgItem(m_hWnd, IDC_PROPDOCK_EXTRA_FIRST);
  // Extra controls are found by window order: everything from IDC_PROPDOCK_EXTRA_FIRST to the last
  // sibling counts as one. The order of controls in the dialog template therefore decides what the
  // compact form hides. The close and extend buttons may fall into that run, which is why they are
  // shown again right after.
  for (HWND h = hFirst; h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) ::ShowWindow(h, SW_HIDE);
  CWnd* pClose = GetDlgItem(IDC_PROPDOCK_CLOSE);
  if (pClose != NULL) pClose->ShowWindow(SW_SHOW);
  if (pExtend != NULL) pExtend->ShowWindow(SW_SHOW);
  CRect rcPanel, rcFirst(0, 0, 0, 0), rcClose(0, 0, 0, 0), rcAnchor(0, 0, 0, 0), rcExtend(0, 0, 0, 0);
  GetWindowRect(&rcPanel);
  if (hFirst != NULL) ::GetWindowRect(hFirst, &rcFirst);
  if (pClose != NULL) pClose->GetWindowRect(&rcClose);
  if (pExtend != NULL) pExtend->GetWindowRect(&rcExtend);
  HWND hAnchor = ::GetDlgItem(m_hWnd, IDC_NAVI_FRAME_4);
  if (hAnchor != NULL) ::GetWindowRect(hAnchor, &rcAnchor);
  // Only the anchor is converted to client coordinates, because its bottom edge places the extend
  // button. The other rectangles supply widths, heights or a difference of two screen positions,
  // which need no conversion.
  ScreenToClient(&rcAnchor);
  // The compact panel ends at the right edge of the first extra control plus room for the close
  // button. With the panel's left at 100, that control's right at 400 and a button 16 wide, this
  // is 400 - 100 + 16 + 3 = 319. Without extra controls both forms have the full width.
  int cxPanel = hFirst != NULL ? rcFirst.right - rcPanel.left + rcClose.Width() + 3 : m_sizeFull.cx;
  if (bWillExtend) {
    for (HWND h = hFirst; h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) ::ShowWindow(h, SW_SHOW);
    cxPanel = m_sizeFull.cx;
  }
  SetWindowPos(NULL, 0, 0, cxPanel, m_sizeFull.cy - 1, SWP_NOMOVE | SWP_NOZORDER);
  // Both buttons share this left edge. A compact width of 319 and a close button 16 wide give 319
  // - 16 - 8 = 295.
  int x = cxPanel - rcClose.Width() - 8;
  if (pClose != NULL) pClose->SetWindowPos(NULL, x, 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  if (pExtend != NULL)
    pExtend->SetWindowPos(NULL, x, rcAnchor.bottom - rcExtend.Height() - 3, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  CPropDockBar* pDock = DYNAMIC_DOWNCAST(CPropDockBar, GetParent());
  m_bExtended = bWillExtend;
  if (pDock != NULL) {
    // The dock's flag gets the new state before OpenTextPanel is called. It is also what
    // OnInitDialog reads to restore the form when the panel is created again.
    pDock->m_bTextExtended = m_bExtended;
    pDock->OpenTextPanel();
  }
}

void CPropDockText::OnExtend() { ToggleExtended(); }

void CPropDockText::OnCharSpacingChange() {
  m_nSpacingTimers |= 1 << PROPDOCK_TIMER_CHAR_SPACING;
  // SetTimer with an id already running restarts that timer, so the value is applied 1.5 seconds
  // after the last change and not once per keystroke. Changes made by the spin button arrive here
  // too, since it writes into the same field.
  SetTimer(PROPDOCK_TIMER_CHAR_SPACING, 1500, NULL);
}

void CPropDockText::OnLineSpacingChange() {
  m_nSpacingTimers |= 1 << PROPDOCK_TIMER_LINE_SPACING;
  SetTimer(PROPDOCK_TIMER_LINE_SPACING, 1500, NULL);
}

void CPropDockText::OnTimer(UINT_PTR nId) {
  if (nId == PROPDOCK_TIMER_CHAR_SPACING || nId == PROPDOCK_TIMER_LINE_SPACING) {
    // Window timers repeat until killed, and a single apply is wanted for each pause in typing.
    KillTimer(nId);
    m_nSpacingTimers &= ~((UINT_PTR)1 << nId);
    BOOL bChar = nId == PROPDOCK_TIMER_CHAR_SPACING;
    char szText[32] = "";
    GetDlgItemText(bChar ? IDC_NAVI_CHAR_SPACING : IDC_NAVI_LINE_SPACING, szText, sizeof(szText));
    // Only the upper end is limited here: 350 in the character field is sent as 300, and in the
    // line field as 100. atoi gives 0 for an empty field or one that does not start with a number.
    int nValue = NaviSpacingLimit(atoi(szText), bChar ? 300 : 100);
    if (bChar) {
      m_nCharSpacing = nValue;
      m_frameRequest.m_nCharPitch = nValue;
    } else {
      m_nLineSpacing = nValue;
      m_frameRequest.m_nLinePitch = nValue;
    }
    // One request object serves spacing, style and choice changes alike. The code in the second
    // argument names the part that has just been set, so it has to match the member written above.
    SendToView(WM_WX_OBJECTCHANGE, bChar ? FRAMECODE_CHAR_SPACING : FRAMECODE_LINE_SPACING, (LPARAM)&m_frameRequest,
               TRUE);
    return;
  }
  CNaviText::OnTimer(nId);
}

// Steps from the number in the field, not from the spin control's own position, so a typed value
// is the starting point. From 298 a step up gives 300, and another gives 305, cut back to 300.
// Nothing is sent here: SetDlgItemInt raises EN_CHANGE, and the timer started by it applies the
// value.
void CPropDockText::OnCharSpin(NMHDR* pNMHDR, LRESULT* pResult) {
  NMUPDOWN* p = (NMUPDOWN*)pNMHDR;
  char szText[32] = "";
  GetDlgItemText(IDC_NAVI_CHAR_SPACING, szText, sizeof(szText));
  int v = NaviSpacingStep(atoi(szText), p->iDelta > 0);
  v = v < -100 ? -100 : (v > 300 ? 300 : v);
  SetDlgItemInt(IDC_NAVI_CHAR_SPACING, v, TRUE);
  *pResult = 0;
}

void CPropDockText::OnLineSpin(NMHDR* pNMHDR, LRESULT* pResult) {
  NMUPDOWN* p = (NMUPDOWN*)pNMHDR;
  char szText[32] = "";
  GetDlgItemText(IDC_NAVI_LINE_SPACING, szText, sizeof(szText));
  int v = NaviSpacingStep(atoi(szText), p->iDelta > 0);
  v = v < -100 ? -100 : (v > 100 ? 100 : v);
  SetDlgItemInt(IDC_NAVI_LINE_SPACING, v, TRUE);
  *pResult = 0;
}

void CPropDockText::OnFrameStyleButton() {
  // The pointer doubles as the sign that the menu is open. A click while it is set deletes the
  // menu and opens no new one, so the button works as a toggle.
  if (m_pFrameMenu != NULL) {
    delete m_pFrameMenu;
    m_pFrameMenu = NULL;
    return;
  }
  m_pFrameMenu = new CMenu;
  m_pFrameMenu->CreatePopupMenu();
  for (UINT id = ID_FRAMESTYLE_NONE; id <= ID_FRAMESTYLE_3; id++) {
    CString s;
    s.LoadString(id);
    m_pFrameMenu->AppendMenu(MF_STRING, id, s);
  }
  m_pFrameMenu->AppendMenu(MF_SEPARATOR, 0, (LPCTSTR)NULL);
  CString s;
  s.LoadString(ID_FRAMESTYLE_DIALOG);
  m_pFrameMenu->AppendMenu(MF_STRING, ID_FRAMESTYLE_DIALOG, s);
  // Styles 1 to 3 follow each other from ID_FRAMESTYLE_1, so style 2 gives ID_FRAMESTYLE_1 + 1.
  // Styles 0 and 4 have ids outside that sequence and are mapped by name. OnFrameStyleCommand does
  // the reverse.
  UINT nCurrent = m_nFrameStyle == 0   ? ID_FRAMESTYLE_NONE
                  : m_nFrameStyle == 4 ? ID_FRAMESTYLE_4
                                       : ID_FRAMESTYLE_1 + (UINT)(m_nFrameStyle - 1);
  ::CheckMenuRadioItem(m_pFrameMenu->m_hMenu, ID_FRAMESTYLE_NONE, ID_FRAMESTYLE_3, nCurrent, MF_BYCOMMAND);
  TrackMenuBelow(IDC_NAVI_FRAME_STYLE, m_pFrameMenu->m_hMenu);
  ReleaseButtonMenu(m_pFrameMenu, IDC_NAVI_FRAME_STYLE);
}

void CPropDockText::OnFrameStyleKillFocus() { ReleaseButtonMenu(m_pFrameMenu, IDC_NAVI_FRAME_STYLE); }

void CPropDockText::ChooseFrameStyle(int nStyle) {
  TEXT_OPTIONS options = m_frameOptions;
  // Without a text panel to supply the style's defaults, the options already in use are kept and
  // only the style changes.
  if (m_pTextPanel != NULL) options = m_pTextPanel->GetDefOption(nStyle);
  ApplyFrameStyle(nStyle, options);
}

void CPropDockText::OpenFrameDialog() {
  // The dialog works on copies, so leaving it without OK changes neither the members nor the view.
  CTextOptionDlg dlg(this);
  dlg.m_nFrameKind = m_nFrameStyle;
  dlg.m_Options = m_frameOptions;
  if (dlg.DoModal() != IDOK) return;
  TEXT_OPTIONS options = dlg.m_Options;
  // A plain frame without shrinking keeps its extent (the frame does not
  // grow with the text).
  options.m_bAdjustFrame = (dlg.m_nFrameKind == 0 && !options.m_bTextShrink) ? 1 : 0;
  ApplyFrameStyle(dlg.m_nFrameKind, options);
}

void CPropDockText::ApplyFrameStyle(int nStyle, const TEXT_OPTIONS& options) {
  m_nFrameStyle = nStyle;
  m_frameOptions = options;
  // The request gets both the style and its options, as a new style can bring other options with
  // it. The members are set beforehand so that the button image and the next dialog start from the
  // same values.
  m_frameRequest.m_nFrameKind = nStyle;
  m_frameRequest.m_Options = m_frameOptions;
  m_frameRequest.m_bValid = TRUE;
  SendToView(WM_WX_OBJECTCHANGE, FRAMECODE_STYLE, (LPARAM)&m_frameRequest, TRUE);
  ShowFrameStyleImage();
}

void CPropDockText::OnFrameStyleCommand(UINT nId) {
  switch (nId) {
    case ID_FRAMESTYLE_NONE:
      ChooseFrameStyle(0);
      break;
    case ID_FRAMESTYLE_4:
      ChooseFrameStyle(4);
      break;
    case ID_FRAMESTYLE_1:
    case ID_FRAMESTYLE_2:
    case ID_FRAMESTYLE_3:
      ChooseFrameStyle(1 + (int)(nId - ID_FRAMESTYLE_1));
      break;
    case ID_FRAMESTYLE_DIALOG:
      OpenFrameDialog();
      break;
    default:
      break;
  }
}

void CPropDockText::OnSizeStep(UINT nId) {
  CString text;
  if (m_sizeCombo.m_hWnd != NULL) m_sizeCombo.GetWindowText(text);
  int nSize = ParseNaviFontSize(text);
  // A size of 0 or less gives nothing to step from, so the field stays as it is and no request is
  // sent.
  if (nSize <= 0) return;
  FONT_FORMAT ff;
  ff.SetSize(nSize);
  // These negative numbers are step codes and not sizes: -2 for smaller, -1 for larger. The same
  // code goes out in m_nSize below, while the stepped size computed here only updates the combo
  // box.
  const int nStep = nId == IDC_NAVI_SMALLER ? -2 : -1;
  ff.StepSize(nStep);
  CString shown;
  // nPointSize counts tenths of a point: 120 is shown as "12" and 105 as "10.5".
  if (ff.nPointSize % 10 == 0)
    shown.Format("%d", ff.nPointSize / 10);
  else
    shown.Format("%d.%d", ff.nPointSize / 10, ff.nPointSize % 10);
  m_sizeCombo.SetWindowText(shown);
  m_formatRequest.m_nSize = nStep;
  SendToView(WM_WX_FORMATCHANGE, TEXTCODE_SIZE, (LPARAM)&m_formatRequest, FALSE);
}

void CPropDockText::OnChoice(UINT nId) {
  // The three ids are consecutive, so the offset is the choice itself, 0 to 2.
  m_frameRequest.m_nVAlign = (int)(nId - IDC_NAVI_CHOICE_0);
  SendToView(WM_WX_OBJECTCHANGE, FRAMECODE_CHOICE, (LPARAM)&m_frameRequest, TRUE);
}

void CPropDockText::OnTextButton2() {
  CView* pView = GetView();
  // The command is posted, so this handler returns before the view deals with it.
  if (pView != NULL) pView->PostMessage(WM_COMMAND, ID_NAVI_TEXT_BUTTON2, 0);
}

LRESULT CPropDockText::OnFormatChangeDock(WPARAM wParam, LPARAM lParam) {
  // Only the value -1 reaches the base page's handler; other codes, such as the TEXTCODE values
  // this panel sends itself, are answered with 0.
  if ((int)wParam != -1) return 0;
  OnFormatChange(wParam, lParam);
  return 1;
}

namespace {

// The text-frame values the panel shows of one object.
struct DOCK_FRAME_VALUES {
  // nChoice is -1 when no button of the three-way choice applies. nFlag is 1 for vertical text and
  // 0 otherwise.
  int nChar, nLine, nStyle, nChoice, nFlag;
  TEXT_OPTIONS options;
};

// The values of a text, of an arranged text (its character gap and its
// alignment; what it does not carry comes from the text panel), or of a
// group through its first text child. FALSE for any other object.
BOOL ReadFrameValues(CObject* pSource, const CTextPanel* pDefaults, DOCK_FRAME_VALUES& v) {
  if (pSource == NULL) return FALSE;
  if (pSource->IsKindOf(RUNTIME_CLASS(CTextObj))) {
    const CTextObj* p = (const CTextObj*)pSource;
    v.nChar = p->m_nCharPitch;
    v.nLine = p->m_nLinePitch;
    v.nStyle = p->m_nFrameKind;
    v.options = p->m_Options;
    v.nChoice = p->m_nVAlign;
    v.nFlag = p->m_bVertical ? 1 : 0;
    return TRUE;
  }
  if (pSource->IsKindOf(RUNTIME_CLASS(CArrangeObj))) {
    const CArrangeObj* p = (const CArrangeObj*)pSource;
    v.nChar = p->m_nCharCap;
    v.nLine = pDefaults != NULL ? pDefaults->m_nLinePitch : 0;
    v.nStyle = pDefaults != NULL ? pDefaults->m_nFrameKind : 3;
    if (pDefaults != NULL)
      v.options = pDefaults->m_Options;
    else
      memset(&v.options, 0, sizeof(v.options));
    // An alignment outside 0 to 2 has no button, and -1 leaves all three unchecked.
    v.nChoice = p->m_nAlignment >= 0 && p->m_nAlignment <= 2 ? p->m_nAlignment : -1;
    v.nFlag = 0;
    return TRUE;
  }
  if (pSource->IsKindOf(RUNTIME_CLASS(CGrpObj))) {
    CWxObjList& children = ((CGrpObj*)pSource)->GetChildren();
    // The first direct child that is a text or an arranged text speaks for the whole group, and
    // later children are not compared with it. Groups nested inside are passed over, so a group
    // with texts only in an inner group yields FALSE.
    for (POSITION pos = children.GetHeadPosition(); pos != NULL;) {
      CWxObj* pChild = children.GetNextObj(pos);
      if (pChild->IsKindOf(RUNTIME_CLASS(CTextObj)) || pChild->IsKindOf(RUNTIME_CLASS(CArrangeObj)))
        return ReadFrameValues(pChild, pDefaults, v);
    }
  }
  return FALSE;
}

}  // namespace

// Refills the panel from the object in lParam, or without one from the edited text or the
// selection. If these give no values, the text panel's defaults are shown. An object passed in
// lParam that cannot be read does not fall back to the defaults; the members then keep their
// former values.
LRESULT CPropDockText::OnObjectChangeDock(WPARAM wParam, LPARAM lParam) {
  CWnd* pStyle = GetDlgItem(IDC_NAVI_FRAME_STYLE);
  if (pStyle != NULL) pStyle->EnableWindow(TRUE);
  CObject* pSource = (CObject*)lParam;
  BOOL bCharSame = TRUE, bLineSame = TRUE, bChoiceSame = TRUE, bFlagSame = TRUE;
  // Left unset until a source has been read; bFound guards every later use.
  DOCK_FRAME_VALUES first;
  BOOL bFound = FALSE;
  if (pSource != NULL) {
    bFound = ReadFrameValues(pSource, m_pTextPanel, first);
  } else {
    // The text being edited, else every selected object that reads as a
    // text; differing values show as mixed.
    CWxView* pView = DYNAMIC_DOWNCAST(CWxView, GetView());
    CObList sources;
    CWxObj* pEdit = pView != NULL ? pView->GetEditObject() : NULL;
    if (pEdit != NULL && pEdit->IsKindOf(RUNTIME_CLASS(CTextObj))) {
      sources.AddTail(pEdit);
    } else if (pView != NULL) {
      for (POSITION pos = pView->m_selection.GetHeadPosition(); pos != NULL;)
        sources.AddTail(pView->m_selection.GetNextObj(pos));
    }
    for (POSITION pos = sources.GetHeadPosition(); pos != NULL;) {
      DOCK_FRAME_VALUES v;
      if (!ReadFrameValues(sources.GetNext(pos), m_pTextPanel, v)) continue;
      if (!bFound) {
        first = v;
        bFound = TRUE;
        continue;
      }
      // Each value is compared with the first object's only. Texts with character gaps 10 and 20
      // clear bCharSame, so the field goes blank while m_nCharSpacing becomes 10. Style and
      // options are not compared: the first object's are shown.
      if (v.nChar != first.nChar) bCharSame = FALSE;
      if (v.nLine != first.nLine) bLineSame = FALSE;
      if (v.nChoice != first.nChoice) bChoiceSame = FALSE;
      if (v.nFlag != first.nFlag) bFlagSame = FALSE;
    }
    if (!bFound && m_pTextPanel != NULL) {
      first.nChar = m_pTextPanel->m_nCharPitch;
      first.nLine = m_pTextPanel->m_nLinePitch;
      first.nStyle = m_pTextPanel->m_nFrameKind;
      first.options = m_pTextPanel->m_Options;
      first.nChoice = m_pTextPanel->m_nVAlign;
      first.nFlag = m_pTextPanel->m_bVertical ? 1 : 0;
      bFound = TRUE;
    }
  }
  int nChoice = -1;
  if (bFound) {
    m_nCharSpacing = first.nChar;
    m_nLineSpacing = first.nLine;
    m_nFrameStyle = first.nStyle;
    m_frameOptions = first.options;
    nChoice = first.nChoice;
  }
  ShowSpacings(bCharSame, bLineSame);
  // An nRadio of 0 matches none of the ids, so the loop below unchecks all three buttons when the
  // choice is mixed or absent.
  int nRadio = bChoiceSame && nChoice >= 0 && nChoice <= 2 ? IDC_NAVI_CHOICE_0 + nChoice : 0;
  for (UINT id = IDC_NAVI_CHOICE_0; id <= IDC_NAVI_CHOICE_2; id++)
    if (GetDlgItem(id) != NULL) CheckDlgButton(id, (int)id == nRadio ? BST_CHECKED : BST_UNCHECKED);
  ShowFrameStyleImage();
  // The base handler runs before the flag is set below, so the value read here is the one that
  // stays.
  OnObjectChange(wParam, lParam);
  if (bFound) {
    // The flag of the values read (2 when the sources differ); the base
    // page knows text objects only.
    m_nFrameFlag = bFlagSame ? first.nFlag : 2;
    if (GetDlgItem(IDC_NAVI_FRAME_FLAG) != NULL) CheckDlgButton(IDC_NAVI_FRAME_FLAG, m_nFrameFlag);
  }
  return 1;
}

// ---------------------------------------------------------------------------
// CPropDockColor

namespace {
// The order of this array is the index order of m_colorButtons and of the colour list in
// ShowColors. All three must change together.
const UINT kColorButtonIds[4] = {IDC_NAVI_COLOR_BACK, IDC_NAVI_COLOR_FILL, IDC_NAVI_COLOR_PEN, IDC_NAVI_TEXT_COLOR};
// The colour kinds of message 0x47D, those of the layout object's colours:
// 1 the fill (brush), 2 the line (pen), 3 the background; 4 is the text
// colour, which only the dock sends.
const WPARAM kColorKindFill = 1;
const WPARAM kColorKindPen = 2;
const WPARAM kColorKindBack = 3;
const WPARAM kColorKindText = 4;
}  // namespace

IMPLEMENT_DYNCREATE(CPropDockColor, CNaviDlg)

BEGIN_MESSAGE_MAP(CPropDockColor, CNaviDlg)
ON_UPDATE_COMMAND_UI(IDC_NAVI_COLOR_BACK, OnUpdateColors)
ON_UPDATE_COMMAND_UI(IDC_NAVI_COLOR_PEN, OnUpdateColors)
ON_UPDATE_COMMAND_UI(IDC_NAVI_COLOR_FILL, OnUpdateColors)
ON_UPDATE_COMMAND_UI(IDC_NAVI_TEXT_COLOR, OnUpdateColors)
ON_MESSAGE(WM_WX_COLORCHANGE, OnColorChangeMsg)
ON_CONTROL_RANGE(COLORBTN_CHANGED, IDC_NAVI_COLOR_BACK, IDC_NAVI_COLOR_FILL, OnColorButton)
ON_CONTROL_RANGE(COLORBTN_CHANGED, IDC_NAVI_TEXT_COLOR, IDC_NAVI_TEXT_COLOR, OnColorButton)
END_MESSAGE_MAP()

CPropDockColor::CPropDockColor() : m_crPen(0), m_crBack(0xFFFFFF), m_crFill(0), m_crText(0), m_bButtonsEnabled(FALSE) {}

BOOL CPropDockColor::OnInitDialog() {
  AddCloseButton();
  static const ICON_BUTTON_ENTRY kIcons[] = {{IDC_NAVI_COLOR_FILL_ICON, 0, 0},
                                             {IDC_NAVI_COLOR_PEN_ICON, 1, 0},
                                             {IDC_NAVI_COLOR_BACK_ICON, 2, 0},
                                             {IDC_NAVI_COLOR_TEXT_ICON, 3, 0}};
  m_buttons.SetStaticIcons(this, kIcons, 4, IDB_NAVI_COLOR, 4);
  CNaviDlg::OnInitDialog();
  // A temporary object is created just to read the default colours of a new layout object.
  CWxObj* pDefault = new CWxObj;
  m_crFill = pDefault->GetColor((int)kColorKindFill);
  m_crPen = pDefault->GetColor((int)kColorKindPen);
  m_crBack = pDefault->GetColor((int)kColorKindBack);
  delete pDefault;
  CFontPanel* pFonts = GetFontPanel();
  if (pFonts != NULL) {
    pFonts->GetFontFormat(m_format);
    m_crText = m_format.crColor;
  }
  for (int i = 0; i < 4; i++) {
    if (GetDlgItem(kColorButtonIds[i]) != NULL) m_colorButtons[i].CreateFromDlgItem(this, kColorButtonIds[i]);
    // The buttons start disabled to agree with m_bButtonsEnabled being FALSE. OnUpdateColors
    // touches them only when the state changes, so a mismatch here would persist.
    if (m_colorButtons[i].m_hWnd != NULL) m_colorButtons[i].EnableWindow(FALSE);
  }
  ShowColors();
  return TRUE;
}

void CPropDockColor::OnColorChosen(UINT nControlId, COLORREF crColor) {
  switch (nControlId) {
    case IDC_NAVI_COLOR_PEN:
      m_crPen = crColor;
      SendToView(WM_WX_COLORCHANGE, kColorKindPen, (LPARAM)crColor, TRUE);
      break;
    case IDC_NAVI_COLOR_FILL:
      m_crFill = crColor;
      SendToView(WM_WX_COLORCHANGE, kColorKindFill, (LPARAM)crColor, TRUE);
      break;
    case IDC_NAVI_COLOR_BACK:
      m_crBack = crColor;
      SendToView(WM_WX_COLORCHANGE, kColorKindBack, (LPARAM)crColor, TRUE);
      break;
    // The text colour travels as a format change and not as a colour change. The status is a local
    // object passed by address, so it is valid only until this case ends.
    case IDC_NAVI_TEXT_COLOR: {
      m_crText = crColor;
      m_format.crColor = crColor;
      CFontStatus status;
      status.SetFromFormat(m_format);
      status.m_crColor = crColor;
      SendToView(WM_WX_FORMATCHANGE, TEXTCODE_COLOR, (LPARAM)&status, TRUE);
      break;
    }
  }
}

void CPropDockColor::ShowColors() {
  if (m_hWnd == NULL) return;
  CDataExchange dx(this, FALSE);
  // The colours follow the order of kColorButtonIds, which differs from the order of the colour
  // kinds.
  COLORREF colors[4] = {m_crBack, m_crFill, m_crPen, m_crText};
  for (int i = 0; i < 4; i++) {
    if (m_colorButtons[i].m_hWnd == NULL) continue;
    DDX_ColorButton(&dx, (int)kColorButtonIds[i], colors[i]);
    m_colorButtons[i].Invalidate();
  }
}

void CPropDockColor::OnColorButton(UINT nId) {
  for (int i = 0; i < 4; i++) {
    if (kColorButtonIds[i] != nId || m_colorButtons[i].m_hWnd == NULL) continue;
    COLORREF cr = m_colorButtons[i].GetColorAt(m_colorButtons[i].GetCurSel());
    // A result of -1 stands for no colour and is not passed on.
    if (cr != (COLORREF)-1) OnColorChosen(nId, cr);
  }
}

LRESULT CPropDockColor::OnColorChange(WPARAM wParam, LPARAM lParam) {
  COLORREF cr = (COLORREF)lParam;
  COLORREF* pField = wParam == kColorKindFill   ? &m_crFill
                     : wParam == kColorKindPen  ? &m_crPen
                     : wParam == kColorKindBack ? &m_crBack
                     : wParam == kColorKindText ? &m_crText
                                                : NULL;
  // An unknown kind or an unchanged colour ends here without a repaint. A changed one is only
  // stored and shown, never sent back to the view, so a notification cannot echo.
  if (pField == NULL || *pField == cr) return 0;
  *pField = cr;
  if (wParam == kColorKindText) m_format.crColor = cr;
  ShowColors();
  return 0;
}

LRESULT CPropDockColor::OnColorChangeMsg(WPARAM wParam, LPARAM lParam) { return OnColorChange(wParam, lParam); }

void CPropDockColor::OnUpdateColors(CCmdUI* pCmdUI) {
  CWxDoc* pDoc = GetDocument();
  CLayoutSheet* pSheet = pDoc != NULL ? pDoc->GetCurrentSheet() : NULL;
  BOOL bEnable = pSheet != NULL && pSheet->m_bInkPaper == 0;
  pCmdUI->Enable(bEnable);
  // The handler runs for each of the four ids, but the first call that sees a new state updates
  // all four buttons. The calls after it find the states equal and return.
  if (bEnable == m_bButtonsEnabled) return;
  m_bButtonsEnabled = bEnable;
  static const UINT kButtons[] = {IDC_NAVI_COLOR_BACK, IDC_NAVI_COLOR_PEN, IDC_NAVI_COLOR_FILL, IDC_NAVI_TEXT_COLOR};
  for (UINT id : kButtons) {
    CWnd* p = GetDlgItem(id);
    if (p != NULL) {
      p->EnableWindow(bEnable);
      p->Invalidate();
    }
  }
  ShowColors();
}
