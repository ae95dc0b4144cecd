#include "editor/panels/DockSetupSheet.h"

#include "editor/panels/PropDockBar.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/printing/PrinterList.h"

#include <commctrl.h>

#include "platform/wxres42/resource.h"

namespace {

const char kPropertyDockSection[] = "PropertyDock";
const char kObjectDockSection[] = "ObjectDock";

// All six property-dock slots shown.
const int kAllSlots = 0x3F;

// The slots' name strings in slot order.
const UINT kSlotNames[CPropertyDockSetup::SLOT_COUNT] = {IDS_PROPDOCK_SLOT_PRINT, IDS_PROPDOCK_SLOT_SHEET,
                                                         IDS_PROPDOCK_SLOT_TEXT,  IDS_PROPDOCK_SLOT_LAYOUT,
                                                         IDS_PROPDOCK_SLOT_COLOR, IDS_PROPDOCK_SLOT_DATABASE};

// The main window's dock bar of that id, or null.
CControlBar* FindDockBar(UINT nBarId) {
  CFrameWnd* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
  if (pFrame == NULL || pFrame->GetSafeHwnd() == NULL) return NULL;
  return pFrame->GetControlBar(nBarId);
}

// Whether the dock is docked; a missing dock counts as docked, the state it
// starts in.
int IsBarDocked(UINT nBarId) {
  CControlBar* pBar = FindDockBar(nBarId);
  return pBar == NULL || !pBar->IsFloating();
}

// Docks or floats the bar when its state differs from the wanted one.
void SetBarDocked(UINT nBarId, int bDocked) {
  CControlBar* pBar = FindDockBar(nBarId);
  if (pBar == NULL || !pBar->IsFloating() == !!bDocked) return;
  CFrameWnd* pFrame = (CFrameWnd*)AfxGetMainWnd();
  if (bDocked) {
    pFrame->DockControlBar(pBar);
  } else {
    CRect rc;
    pBar->GetWindowRect(&rc);
    pFrame->FloatControlBar(pBar, rc.TopLeft());
  }
}

// The second line of a "tip\nname" string, the whole string without one.
CString SecondLine(UINT nId) {
  CString str;
  if (!str.LoadString(nId)) return str;
  int n = str.Find('\n');
  return n >= 0 ? str.Mid(n + 1) : str;
}

BOOL GetRowCheck(HWND hList, int nRow) {
  UINT nState = (UINT)::SendMessage(hList, LVM_GETITEMSTATE, nRow, LVIS_STATEIMAGEMASK);
  return (nState & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
}

void SetRowCheck(HWND hList, int nRow, BOOL bCheck) {
  LVITEM item = {};
  item.stateMask = LVIS_STATEIMAGEMASK;
  item.state = INDEXTOSTATEIMAGEMASK(bCheck ? 2 : 1);
  ::SendMessage(hList, LVM_SETITEMSTATE, nRow, (LPARAM)&item);
}

// The sheet whose pages note the page shown last.
class CDockSetupSheet : public CWxPropertySheet {
 public:
  CDockSetupSheet(CWnd* pParent, int nStartPage)
      : CWxPropertySheet(IDS_DOCKSETUP_CAPTION, pParent, nStartPage), m_nShownPage(nStartPage) {}
  int m_nShownPage;
};

}  // namespace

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

void CPropertyDockSetup::LoadFromBar() {
  CWinApp* pApp = AfxGetApp();
  CPrinterList* pList = GetPrinterList();
  CPrinterInfo* pPrinter = pList != NULL ? pList->GetCurrentPrinter() : NULL;
  int nDefault = PropDockDefaultShowIcon(pPrinter != NULL, pPrinter != NULL ? pPrinter->GetOptionFlags() : 0);
  int nMask = pApp->GetProfileInt(kPropertyDockSection, "ShowIcon", nDefault) & kAllSlots;
  CPropDockBar* pDock = DYNAMIC_DOWNCAST(CPropDockBar, FindDockBar(DOCKSETUP_BAR_PROPERTY));
  if (pDock != NULL && pDock->m_bInitialized) nMask = PropDockMaskOf(pDock->GetState().shown);
  // A dock without a single panel cannot be used: such a value counts as
  // missing.
  if (nMask == 0) nMask = kAllSlots;
  for (int i = 0; i < SLOT_COUNT; i++) {
    m_shown[i] = (BYTE)((nMask >> i) & 1);
    if (m_shown[i]) m_nLastChecked = i;
  }
  m_bAutoArrange = pApp->GetProfileInt(kPropertyDockSection, "AutoArrange", 1) != 0;
  m_bDocked = IsBarDocked(DOCKSETUP_BAR_PROPERTY);
}

void CPropertyDockSetup::ApplyToBar() {
  int nMask = 0;
  for (int i = 0; i < SLOT_COUNT; i++)
    if (m_shown[i]) nMask |= 1 << i;
  CWinApp* pApp = AfxGetApp();
  pApp->WriteProfileInt(kPropertyDockSection, "ShowIcon", nMask);
  pApp->WriteProfileInt(kPropertyDockSection, "AutoArrange", m_bAutoArrange ? 1 : 0);
  // A running dock takes the new buttons at once.
  CPropDockBar* pDock = DYNAMIC_DOWNCAST(CPropDockBar, FindDockBar(DOCKSETUP_BAR_PROPERTY));
  if (pDock != NULL && pDock->m_bInitialized) {
    int nFirst = 0;
    while (nFirst < SLOT_COUNT && (m_shown[nFirst] != 0) == (pDock->GetState().shown[nFirst] != 0)) nFirst++;
    pDock->m_state.bAutoArrange = m_bAutoArrange ? 1 : 0;
    if (nFirst < SLOT_COUNT) pDock->ApplyIconSet(m_shown, nFirst);
  }
  SetBarDocked(DOCKSETUP_BAR_PROPERTY, m_bDocked);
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
    m_bFilling = TRUE;
    for (int i = 0; i < SLOT_COUNT; i++) SetRowCheck(hList, i, m_shown[i]);
    m_bFilling = FALSE;
  }
}

BOOL CPropertyDockSetup::OnInitDialog() {
  HWND hList = ::GetDlgItem(m_hWnd, IDC_DOCKSETUP_SLOTS);
  if (hList != NULL) {
    m_bFilling = TRUE;
    ::SendMessage(hList, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
    LVCOLUMN col = {};
    col.mask = LVCF_WIDTH;
    col.cx = 160;
    ::SendMessage(hList, LVM_INSERTCOLUMN, 0, (LPARAM)&col);
    for (int i = 0; i < SLOT_COUNT; i++) {
      CString strName = SecondLine(kSlotNames[i]);
      LVITEM item = {};
      item.mask = LVIF_TEXT;
      item.iItem = i;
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
  for (int i = 0; i < SLOT_COUNT; i++) bAny |= GetRowCheck(hList, i);
  if (!bAny) {
    m_bFilling = TRUE;
    SetRowCheck(hList, m_nLastChecked, TRUE);
    m_bFilling = FALSE;
  }
  for (int i = 0; i < SLOT_COUNT; i++) m_shown[i] = (BYTE)GetRowCheck(hList, i);
}

void CPropertyDockSetup::OnSlotChanged(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  NMLISTVIEW* pItem = (NMLISTVIEW*)pNMHDR;
  if (m_bFilling || pItem->iItem < 0 || pItem->iItem >= SLOT_COUNT || !(pItem->uChanged & LVIF_STATE)) return;
  HWND hList = pNMHDR->hwndFrom;
  if (GetRowCheck(hList, pItem->iItem)) {
    m_nLastChecked = pItem->iItem;
    return;
  }
  // Unchecking the last checked row is refused: the dock needs a panel.
  for (int i = 0; i < SLOT_COUNT; i++)
    if (GetRowCheck(hList, i)) return;
  m_bFilling = TRUE;
  SetRowCheck(hList, pItem->iItem, TRUE);
  m_bFilling = FALSE;
}

void CPropertyDockSetup::OnOK() {
  ReadChecks();
  CPropertyPageHelp::OnOK();
}

// ---------------------------------------------------------------------------
// Object-dock page

IMPLEMENT_DYNAMIC(CObjectDockSetup, CPropertyPageHelp)

BEGIN_MESSAGE_MAP(CObjectDockSetup, CPropertyPageHelp)
ON_EN_KILLFOCUS(IDC_DOCKSETUP_HISTORY, OnHistoryKillFocus)
END_MESSAGE_MAP()

CObjectDockSetup::CObjectDockSetup()
    : CPropertyPageHelp(IDD_DOCKSETUP_OBJECTS),
      m_bOleRecording(1),
      m_nHistoryLimit(16),
      m_bAutoArrange(1),
      m_bDocked(1),
      m_pShownPage(NULL) {}

void CObjectDockSetup::LoadFromDock() {
  CWinApp* pApp = AfxGetApp();
  m_bOleRecording = pApp->GetProfileInt(kObjectDockSection, "OleRegst", 1) != 0;
  m_bAutoArrange = pApp->GetProfileInt(kObjectDockSection, "AutoArrange", 1) != 0;
  m_nHistoryLimit = (int)pApp->GetProfileInt(kObjectDockSection, "HisCount", 16);
  if (m_nHistoryLimit < 0) m_nHistoryLimit = 0;
  if (m_nHistoryLimit > HISTORY_MAX) m_nHistoryLimit = HISTORY_MAX;
  m_bDocked = IsBarDocked(DOCKSETUP_BAR_OBJECT);
}

void CObjectDockSetup::ApplyToDock() {
  CWinApp* pApp = AfxGetApp();
  pApp->WriteProfileInt(kObjectDockSection, "OleRegst", m_bOleRecording ? 1 : 0);
  pApp->WriteProfileInt(kObjectDockSection, "AutoArrange", m_bAutoArrange ? 1 : 0);
  pApp->WriteProfileInt(kObjectDockSection, "HisCount", m_nHistoryLimit);
  SetBarDocked(DOCKSETUP_BAR_OBJECT, m_bDocked);
}

void CObjectDockSetup::DoDataExchange(CDataExchange* pDX) {
  CPropertyPageHelp::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_DOCKSETUP_OBJECT_ARRANGE, m_bAutoArrange);
  DDX_Check(pDX, IDC_DOCKSETUP_OLE_RECORD, m_bOleRecording);
  DDX_Check(pDX, IDC_DOCKSETUP_OBJECT_DOCKED, m_bDocked);
  if (pDX->m_bSaveAndValidate)
    OnHistoryKillFocus();
  else
    SendDlgItemMessage(IDC_DOCKSETUP_HISTORY_SPIN, UDM_SETPOS32, 0, m_nHistoryLimit);
}

BOOL CObjectDockSetup::OnInitDialog() {
  SendDlgItemMessage(IDC_DOCKSETUP_HISTORY_SPIN, UDM_SETRANGE32, 0, HISTORY_MAX);
  SendDlgItemMessage(IDC_DOCKSETUP_HISTORY_SPIN, UDM_SETBASE, 10, 0);
  return CPropertyPageHelp::OnInitDialog();
}

BOOL CObjectDockSetup::OnSetActive() {
  if (m_pShownPage != NULL) *m_pShownPage = 1;
  return CPropertyPageHelp::OnSetActive();
}

// A typed value outside 0-32 (or no number) gives way to the stored limit.
void CObjectDockSetup::OnHistoryKillFocus() {
  BOOL bNumber = FALSE;
  UINT nValue = GetDlgItemInt(IDC_DOCKSETUP_HISTORY, &bNumber, FALSE);
  if (bNumber && nValue <= HISTORY_MAX)
    m_nHistoryLimit = (int)nValue;
  else
    SendDlgItemMessage(IDC_DOCKSETUP_HISTORY_SPIN, UDM_SETPOS32, 0, m_nHistoryLimit);
}

void CObjectDockSetup::OnOK() {
  OnHistoryKillFocus();
  CPropertyPageHelp::OnOK();
}

// ---------------------------------------------------------------------------

int RunDockSetupSheet(CWnd* pParent, int nStartPage) {
  if (nStartPage < 0 || nStartPage > 1) nStartPage = 0;
  CDockSetupSheet sheet(pParent, nStartPage);
  CPropertyDockSetup panels;
  CObjectDockSetup objects;
  panels.m_pShownPage = &sheet.m_nShownPage;
  objects.m_pShownPage = &sheet.m_nShownPage;
  panels.LoadFromBar();
  objects.LoadFromDock();
  sheet.AddPage(&panels);
  sheet.AddPage(&objects);
  if (sheet.DoModal() == IDOK) {
    panels.ApplyToBar();
    objects.ApplyToDock();
  }
  return sheet.m_nShownPage;
}
