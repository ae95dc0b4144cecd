/*
 * Runs the two-page dock set-up sheet and implements its property-dock page. LoadFromBar fills the
 * page's members before the sheet opens, DoDataExchange and ReadChecks carry them to and from the
 * list's check boxes, and ApplyToBar writes them to the profile and the running dock once the
 * sheet ends with IDOK. Until then neither the profile nor the dock is touched, so Cancel has
 * nothing to undo. At least one slot stays shown on every one of these steps.
 */
#include "editor/panels/DockSetupSheet.h"

#include "editor/panels/ObjectDockBar.h"
#include "editor/panels/PropDockBar.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/printing/PrinterList.h"

#include <commctrl.h>

#include "platform/wxres42/resource.h"

namespace {

const char kPropertyDockSection[] = "PropertyDock";

// The slots' pictures in the dock's button strip (13 pictures).
const int kSlotImages[CPropertyDockSetup::SLOT_COUNT] = {0, 4, 2, 3, 8, 6};
const int kDockButtonPictures = 13;

// All six property-dock slots shown.
const int kAllSlots = 0x3F;

// The slots' name strings in slot order.
const UINT kSlotNames[CPropertyDockSetup::SLOT_COUNT] = {IDS_PROPDOCK_SLOT_PRINT, IDS_PROPDOCK_SLOT_SHEET,
                                                         IDS_PROPDOCK_SLOT_TEXT,  IDS_PROPDOCK_SLOT_LAYOUT,
                                                         IDS_PROPDOCK_SLOT_COLOR, IDS_PROPDOCK_SLOT_DATABASE};

// The sheet whose pages note the page shown last.
class CDockSetupSheet : public CWxPropertySheet {
 public:
  CDockSetupSheet(CWnd* pParent, int nStartPage)
      : CWxPropertySheet(IDS_DOCKSETUP_CAPTION, pParent, nStartPage), m_nShownPage(nStartPage) {}
  // Both pages write here through m_pShownPage when they become active. It starts as the start
  // page, and it lives in the sheet object so that it can still be read after DoModal has
  // destroyed the windows.
  int m_nShownPage;
};

}  // namespace

// The main window's dock bar of that id, or null.
CControlBar* DockSetupFindBar(UINT nBarId) {
  // The downcast gives null both for a missing main window and for one that is not a frame.
  CFrameWnd* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
  if (pFrame == NULL || pFrame->GetSafeHwnd() == NULL) return NULL;
  return pFrame->GetControlBar(nBarId);
}

// Whether the dock is docked; a missing dock counts as docked, the state it
// starts in.
int DockSetupIsDocked(UINT nBarId) {
  CControlBar* pBar = DockSetupFindBar(nBarId);
  return pBar == NULL || !pBar->IsFloating();
}

// Docks or floats the bar when its state differs from the wanted one.
void DockSetupSetDocked(UINT nBarId, int bDocked) {
  CControlBar* pBar = DockSetupFindBar(nBarId);
  // Both sides are reduced to 0 or 1 first, so any nonzero bDocked means docked. With bDocked 1, a
  // docked bar compares 1 == 1 and returns, while a floating one compares 0 == 1 and goes on to be
  // docked.
  if (pBar == NULL || !pBar->IsFloating() == !!bDocked) return;
  // The plain cast holds because DockSetupFindBar returns a bar only when the main window is a
  // CFrameWnd.
  CFrameWnd* pFrame = (CFrameWnd*)AfxGetMainWnd();
  if (bDocked) {
    pFrame->DockControlBar(pBar);
  } else {
    // The bar floats at the screen position it has now, so it does not jump when undocked.
    CRect rc;
    pBar->GetWindowRect(&rc);
    pFrame->FloatControlBar(pBar, rc.TopLeft());
  }
}

// The second line of a "tip\nname" string, the whole string without one.
CString DockSetupSecondLine(UINT nId) {
  CString str;
  if (!str.LoadString(nId)) return str;
  int n = str.Find('\n');
  return n >= 0 ? str.Mid(n + 1) : str;
}

BOOL DockSetupRowCheck(HWND hList, int nRow) {
  UINT nState = (UINT)::SendMessage(hList, LVM_GETITEMSTATE, nRow, LVIS_STATEIMAGEMASK);
  // A check-box list keeps the box as a state image: 1 is empty, 2 is ticked. The index sits in
  // bits 12 to 15, so a ticked row reads 0x2000.
  return (nState & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
}

// A change made here raises LVN_ITEMCHANGED just as a click does, so the page sets m_bFilling
// around its calls.
void DockSetupSetRowCheck(HWND hList, int nRow, BOOL bCheck) {
  LVITEM item = {};
  item.stateMask = LVIS_STATEIMAGEMASK;
  item.state = INDEXTOSTATEIMAGEMASK(bCheck ? 2 : 1);
  ::SendMessage(hList, LVM_SETITEMSTATE, nRow, (LPARAM)&item);
}

// ---------------------------------------------------------------------------
// Property-dock page

IMPLEMENT_DYNAMIC(CPropertyDockSetup, CPropertyPageHelp)

BEGIN_MESSAGE_MAP(CPropertyDockSetup, CPropertyPageHelp)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_DOCKSETUP_SLOTS, OnSlotChanged)
END_MESSAGE_MAP()

CPropertyDockSetup::CPropertyDockSetup()
    : CPropertyPageHelp(IDD_DOCKSETUP_PANELS),
      m_bAutoArrange(1),
      m_bDocked(1),
      m_nLastChecked(0),
      m_pShownPage(NULL),
      m_bFilling(FALSE) {
  for (int i = 0; i < SLOT_COUNT; i++) m_shown[i] = 1;
}

// Later sources win over earlier ones: the printer's default is used when the profile has no
// value, and a running dock's own state replaces both.
void CPropertyDockSetup::LoadFromBar() {
  CWinApp* pApp = AfxGetApp();
  CPrinterList* pList = GetPrinterList();
  CPrinterInfo* pPrinter = pList != NULL ? pList->GetCurrentPrinter() : NULL;
  int nDefault = PropDockDefaultShowIcon(pPrinter != NULL, pPrinter != NULL ? pPrinter->GetOptionFlags() : 0);
  int nMask = pApp->GetProfileInt(kPropertyDockSection, "ShowIcon", nDefault) & kAllSlots;
  CPropDockBar* pDock = DYNAMIC_DOWNCAST(CPropDockBar, DockSetupFindBar(DOCKSETUP_BAR_PROPERTY));
  if (pDock != NULL && pDock->m_bInitialized) nMask = PropDockMaskOf(pDock->GetState().shown);
  // A dock without a single panel cannot be used: such a value counts as
  // missing.
  if (nMask == 0) nMask = kAllSlots;
  // Bit i stands for slot i. A mask of 0x05 shows slots 0 and 2 and leaves m_nLastChecked at 2,
  // the highest shown slot.
  for (int i = 0; i < SLOT_COUNT; i++) {
    m_shown[i] = (BYTE)((nMask >> i) & 1);
    if (m_shown[i]) m_nLastChecked = i;
  }
  m_bAutoArrange = pApp->GetProfileInt(kPropertyDockSection, "AutoArrange", 1) != 0;
  m_bDocked = DockSetupIsDocked(DOCKSETUP_BAR_PROPERTY);
}

void CPropertyDockSetup::ApplyToBar() {
  int nMask = 0;
  for (int i = 0; i < SLOT_COUNT; i++)
    if (m_shown[i]) nMask |= 1 << i;
  // The profile is written whether or not a dock is running, so the settings are kept for a dock
  // created later.
  CWinApp* pApp = AfxGetApp();
  pApp->WriteProfileInt(kPropertyDockSection, "ShowIcon", nMask);
  pApp->WriteProfileInt(kPropertyDockSection, "AutoArrange", m_bAutoArrange ? 1 : 0);
  // The docked state first, then a running dock takes the switch and the
  // new buttons from the first slot that changed.
  DockSetupSetDocked(DOCKSETUP_BAR_PROPERTY, m_bDocked);
  CPropDockBar* pDock = DYNAMIC_DOWNCAST(CPropDockBar, DockSetupFindBar(DOCKSETUP_BAR_PROPERTY));
  if (pDock != NULL && pDock->m_bInitialized) {
    // nFirst stops at the first slot whose state differs. If slots 0 to 2 agree and 3 does not, it
    // is 3; if all agree it reaches SLOT_COUNT and the buttons are left alone.
    int nFirst = 0;
    while (nFirst < SLOT_COUNT && (m_shown[nFirst] != 0) == (pDock->GetState().shown[nFirst] != 0)) nFirst++;
    pDock->m_state.bAutoArrange = m_bAutoArrange ? 1 : 0;
    if (nFirst < SLOT_COUNT) pDock->ApplyIconSet(m_shown, nFirst);
  }
}

void CPropertyDockSetup::DoDataExchange(CDataExchange* pDX) {
  CPropertyPageHelp::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_DOCKSETUP_PANEL_ARRANGE, m_bAutoArrange);
  DDX_Check(pDX, IDC_DOCKSETUP_PANEL_DOCKED, m_bDocked);
  HWND hList = ::GetDlgItem(m_hWnd, IDC_DOCKSETUP_SLOTS);
  if (hList == NULL) return;
  if (pDX->m_bSaveAndValidate) {
    ReadChecks();
  } else {
    // The flag keeps OnSlotChanged from taking these changes for clicks. Without it, going from
    // only row 0 to only row 1 would clear row 0, find no row checked and tick row 0 again.
    m_bFilling = TRUE;
    for (int i = 0; i < SLOT_COUNT; i++) DockSetupSetRowCheck(hList, i, m_shown[i]);
    m_bFilling = FALSE;
  }
}

BOOL CPropertyDockSetup::OnInitDialog() {
  HWND hList = ::GetDlgItem(m_hWnd, IDC_DOCKSETUP_SLOTS);
  if (hList != NULL) {
    // The rows have to exist before the base class runs at the end, because its data exchange
    // ticks them.
    m_bFilling = TRUE;
    ::SendMessage(hList, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
    // The slots' pictures are the dock's own button pictures.
    if (m_images.m_hImageList == NULL) LoadButtonImageList(IDB_PROPDOCK_BUTTONS, kDockButtonPictures, m_images);
    ::SendMessage(hList, LVM_SETIMAGELIST, LVSIL_SMALL, (LPARAM)m_images.m_hImageList);
    LVCOLUMN col = {};
    col.mask = LVCF_WIDTH;
    col.cx = 160;
    ::SendMessage(hList, LVM_INSERTCOLUMN, 0, (LPARAM)&col);
    for (int i = 0; i < SLOT_COUNT; i++) {
      CString strName = DockSetupSecondLine(kSlotNames[i]);
      LVITEM item = {};
      item.mask = LVIF_TEXT | LVIF_IMAGE;
      // Row number and slot number are the same, and every check read or written by row relies on
      // it.
      item.iItem = i;
      item.iImage = kSlotImages[i];
      item.pszText = (LPTSTR)(LPCTSTR)strName;
      ::SendMessage(hList, LVM_INSERTITEM, 0, (LPARAM)&item);
    }
    m_bFilling = FALSE;
  }
  // The checks and the switches from the data.
  return CPropertyPageHelp::OnInitDialog();
}

BOOL CPropertyDockSetup::OnSetActive() {
  if (m_pShownPage != NULL) *m_pShownPage = 0;
  return CPropertyPageHelp::OnSetActive();
}

void CPropertyDockSetup::ReadChecks() {
  HWND hList = ::GetDlgItem(m_hWnd, IDC_DOCKSETUP_SLOTS);
  if (hList == NULL) return;
  BOOL bAny = FALSE;
  for (int i = 0; i < SLOT_COUNT; i++) bAny |= DockSetupRowCheck(hList, i);
  // An empty set is repaired before it is copied, so m_shown never comes out all zero.
  if (!bAny) {
    m_bFilling = TRUE;
    DockSetupSetRowCheck(hList, m_nLastChecked, TRUE);
    m_bFilling = FALSE;
  }
  for (int i = 0; i < SLOT_COUNT; i++) m_shown[i] = (BYTE)DockSetupRowCheck(hList, i);
}

void CPropertyDockSetup::OnSlotChanged(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  NMLISTVIEW* pItem = (NMLISTVIEW*)pNMHDR;
  // Skips the page's own changes, notifications that name no single row (iItem is -1) and changes
  // other than state.
  if (m_bFilling || pItem->iItem < 0 || pItem->iItem >= SLOT_COUNT || !(pItem->uChanged & LVIF_STATE)) return;
  HWND hList = pNMHDR->hwndFrom;
  // Selecting a row is a state change too, so clicking the name of a ticked row also makes it the
  // last checked one.
  if (DockSetupRowCheck(hList, pItem->iItem)) {
    m_nLastChecked = pItem->iItem;
    return;
  }
  // Unchecking the last checked row is refused: the dock needs a panel.
  for (int i = 0; i < SLOT_COUNT; i++)
    if (DockSetupRowCheck(hList, i)) return;
  m_bFilling = TRUE;
  DockSetupSetRowCheck(hList, pItem->iItem, TRUE);
  m_bFilling = FALSE;
}

void CPropertyDockSetup::OnOK() {
  ReadChecks();
  CPropertyPageHelp::OnOK();
}

// ---------------------------------------------------------------------------

int RunDockSetupSheet(CWnd* pParent, int nStartPage) {
  if (nStartPage < 0 || nStartPage > 1) nStartPage = 0;
  CDockSetupSheet sheet(pParent, nStartPage);
  CPropertyDockSetup panels;
  CObjectDockSetup objects;
  // The pages point into the sheet, which is declared before them and therefore outlives them.
  panels.m_pShownPage = &sheet.m_nShownPage;
  objects.m_pShownPage = &sheet.m_nShownPage;
  // Loading comes before DoModal, since the page windows are filled from these members as they are
  // created.
  panels.LoadFromBar();
  objects.LoadFromDock();
  sheet.AddPage(&panels);
  sheet.AddPage(&objects);
  if (sheet.DoModal() == IDOK) {
    panels.ApplyToBar();
    objects.ApplyToDock();
    CObjectDockBar* pDock = GetObjectDockBar();
    if (pDock != NULL && pDock->m_bInitialized) pDock->RefreshCurrentTab();
  }
  return sheet.m_nShownPage;
}
