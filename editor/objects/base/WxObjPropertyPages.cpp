// The object property sheet's own pages: colours, position and data link.
#include <commdlg.h>

#include "editor/document/WxDoc.h"
#include "editor/objects/base/WxObj.h"
#include "editor/objects/base/WxObjProperty.h"
#include "editor/ui/ProfileUtil.h"

namespace {

const DWORD kPenColorSets = 0x04030201;
const DWORD kFillColorSets = 0x05030201;
const UINT kThaiCodePage = 874;
const DWORD kLinkAllTypes = 0x40AFF;
// User formats take the ids 100 to 109, clear of the fixed ones in s_autoFormatIds, which run from
// 0 to 46 apart from 32767.
const int kAutoFormatUserFirst = 100;
const int kAutoFormatUserCount = 10;

PFN_LINK_ENTRY_COMPOSER g_pfnComposer = NULL;

}  // namespace

// Hands back the previous composer so that a caller can restore it. While none is set,
// ComposeEntry does nothing.
PFN_LINK_ENTRY_COMPOSER SetLinkEntryComposer(PFN_LINK_ENTRY_COMPOSER pfn) {
  PFN_LINK_ENTRY_COMPOSER pfnOld = g_pfnComposer;
  g_pfnComposer = pfn;
  return pfnOld;
}

// ---------------------------------------------------------------------------
// Colour page

IMPLEMENT_DYNCREATE(CColorDlg, CPropertyPageHelp)

BEGIN_MESSAGE_MAP(CColorDlg, CPropertyPageHelp)
ON_CONTROL(COLORBTN_CHANGED, IDC_WX_PEN_COLOR, OnColorChange)
ON_CONTROL(COLORBTN_CHANGED, IDC_WX_BRUSH_COLOR, OnColorChange)
ON_CONTROL(COLORBTN_CHANGED, IDC_WX_BACK_COLOR, OnColorChange)
ON_BN_CLICKED(IDC_WX_OTHER_COLORS, OnOtherColors)
END_MESSAGE_MAP()

CColorDlg::CColorDlg()
    : CPropertyPageHelp(IDD_WX_COLORPAGE),
      m_crBrush(0),
      m_crBack(0xFFFFFF),
      m_crPen(0),
      m_nBrushLabel(-1),
      m_nPenLabel(-1),
      m_nBackLabel(-1),
      m_bChanged(0) {}

void CColorDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPageHelp::DoDataExchange(pDX);
  DDX_ColorButton(pDX, IDC_WX_BRUSH_COLOR, m_crBrush);
  DDX_ColorButton(pDX, IDC_WX_BACK_COLOR, m_crBack);
  DDX_ColorButton(pDX, IDC_WX_PEN_COLOR, m_crPen);
}

void CColorDlg::ApplyGroupLabel(int nLabel, UINT nLabelId, UINT nButtonId) {
  if (nLabel > 0) {
    CString s;
    // If the string does not load, the template's text stays; enabling below depends on the label
    // value alone.
    if (s.LoadString((UINT)nLabel)) SetDlgItemText(nLabelId, s);
  }
  ::EnableWindow(::GetDlgItem(m_hWnd, (int)nLabelId), nLabel != 0);
  ::EnableWindow(::GetDlgItem(m_hWnd, (int)nButtonId), nLabel != 0);
}

BOOL CColorDlg::OnInitDialog() {
  // The three buttons must exist before the base call, whose UpdateData(FALSE) runs DoDataExchange
  // and selects the colours in them.
  m_penButton.CreateFromDlgItem(this, IDC_WX_PEN_COLOR, kPenColorSets);
  m_brushButton.CreateFromDlgItem(this, IDC_WX_BRUSH_COLOR, kFillColorSets);
  m_backButton.CreateFromDlgItem(this, IDC_WX_BACK_COLOR, kFillColorSets);
  CPropertyPageHelp::OnInitDialog();  // selects the three colours
  ApplyGroupLabel(m_nPenLabel, IDC_WX_PEN_LABEL, IDC_WX_PEN_COLOR);
  ApplyGroupLabel(m_nBrushLabel, IDC_WX_BRUSH_LABEL, IDC_WX_BRUSH_COLOR);
  ApplyGroupLabel(m_nBackLabel, IDC_WX_BACK_LABEL, IDC_WX_BACK_COLOR);
  return TRUE;
}

void CColorDlg::OnColorChange() {
  // Without this flag ExchangeColorPage writes nothing back. The UpdateData that follows brings
  // the colour members up to date at once, so ApplyToObject can use them while the sheet is still
  // open.
  m_bChanged = 1;
  UpdateData(TRUE);
}

void CColorDlg::OfferCustomColors(const COLORREF* pColors, int nCount) {
  // The picker appends the colours it does not have; the selection stays.
  for (CColorButton* pButton : {&m_penButton, &m_brushButton, &m_backButton}) {
    // A button has no window until OnInitDialog has created it.
    if (pButton->m_hWnd == NULL) continue;
    for (int i = 0; i < nCount; ++i) pButton->AddColor(pColors[i]);
  }
}

void CColorDlg::OnOtherColors() {
  COLORREF* pCustom = GetCustomColors();
  CHOOSECOLORA cc = {};
  cc.lStructSize = sizeof(cc);
  cc.hwndOwner = m_hWnd;
  cc.rgbResult = m_crBrush;
  cc.lpCustColors = pCustom;
  cc.Flags = CC_FULLOPEN | CC_RGBINIT;
  // The dialog serves to edit the 16 custom colours. Its chosen colour in rgbResult is not taken
  // over; the user still picks one through a button, which then reports the change.
  if (::ChooseColorA(&cc)) OfferCustomColors(pCustom, 16);
}

// ---------------------------------------------------------------------------
// Position page

IMPLEMENT_DYNCREATE(CPosDlg, CPropertyPageHelp)

BEGIN_MESSAGE_MAP(CPosDlg, CPropertyPageHelp)
ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_POS_HEIGHT, IDC_POS_WIDTH, OnEditKillFocus)
ON_NOTIFY_RANGE(UDN_DELTAPOS, IDC_POS_HEIGHT_SPIN, IDC_POS_WIDTH_SPIN, OnSpinDelta)
END_MESSAGE_MAP()

CPosDlg::CPosDlg()
    : CPropertyPageHelp(IDD_WX_POSPAGE),
      m_nRotation(-1),
      m_bCanRotate(1),
      m_bCanSize(1),
      m_nAnchor(1),
      m_nInitialRotation(-1),
      m_nInitialAnchor(1),
      m_dwChanged(0) {
  ::SetRectEmpty(&m_rect);
  ::SetRectEmpty(&m_rcInitial);
}

BYTE CPosDlg::ComposeAnchor(int nColumn, int nRow) {
  // Rows of the table are the vertical index, columns the horizontal one. The centre is 9, out of
  // sequence: column 1, row 1 gives 9, and column 2, row 1 gives 5.
  static const BYTE kCodes[3][3] = {{1, 2, 3}, {4, 9, 5}, {6, 7, 8}};
  if (nColumn < 0 || nColumn > 2 || nRow < 0 || nRow > 2) return 0;
  return kCodes[nRow][nColumn];
}

void CPosDlg::SplitAnchor(int nAnchor, int* pnColumn, int* pnRow) {
  *pnColumn = 0;
  *pnRow = 0;
  // Inverts ComposeAnchor by searching its codes, so the table exists once: 7 is found at column
  // 1, row 2. Code 0 yields the same 0, 0 as code 1, so a caller has to test for 0 itself.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (nAnchor >= 1 && nAnchor <= 9 && ComposeAnchor(c, r) == nAnchor) {
        *pnColumn = c;
        *pnRow = r;
      }
}

void CPosDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPageHelp::DoDataExchange(pDX);
  // A rotation of -1 is not loaded into the radio buttons. The save direction always reads them
  // and gives the index of the checked one, or -1 when none is checked.
  if (m_nRotation >= 0 || pDX->m_bSaveAndValidate) DDX_Radio(pDX, IDC_POS_ROTATE_0, m_nRotation);
}

int CPosDlg::ValueOf(UINT nEditId) const {
  switch (nEditId) {
    case IDC_POS_LEFT:
      return m_rect.left;
    case IDC_POS_TOP:
      return m_rect.top;
    case IDC_POS_WIDTH:
      return m_rect.right - m_rect.left;
    // Height is the default case, so an id that is none of the four edits also answers the height.
    default:
      return m_rect.bottom - m_rect.top;
  }
}

void CPosDlg::ShowValues(BOOL bSpins) {
  if (m_hWnd == NULL) return;
  static const UINT kEdits[] = {IDC_POS_LEFT, IDC_POS_TOP, IDC_POS_WIDTH, IDC_POS_HEIGHT};
  CSpinButtonCtrl* pSpins[] = {&m_spinLeft, &m_spinTop, &m_spinWidth, &m_spinHeight};
  for (int i = 0; i < 4; ++i) {
    m_unit.SetLengthText(::GetDlgItem(m_hWnd, (int)kEdits[i]), ValueOf(kEdits[i]));
    if (bSpins && pSpins[i]->m_hWnd != NULL) pSpins[i]->SetPos(ValueOf(kEdits[i]));
  }
}

BOOL CPosDlg::OnInitDialog() {
  CPropertyPageHelp::OnInitDialog();
  // Has to precede ShowValues, which formats its texts through m_unit. The 720 matches the
  // rectangle's units per inch.
  m_unit.Set(GetMeasureUnit(FALSE), 720);
  struct {
    CSpinButtonCtrl* pSpin;
    UINT nId;
  } spins[] = {{&m_spinWidth, IDC_POS_WIDTH_SPIN},
               {&m_spinTop, IDC_POS_TOP_SPIN},
               {&m_spinLeft, IDC_POS_LEFT_SPIN},
               {&m_spinHeight, IDC_POS_HEIGHT_SPIN}};
  for (auto& s : spins) {
    if (::GetDlgItem(m_hWnd, (int)s.nId) == NULL || !s.pSpin->SubclassDlgItem(s.nId, this)) continue;
    // The limit of 850393 units is about 1181.1 inches, or 30 metres. It does not fit in 16 bits,
    // hence the 32-bit range call.
    s.pSpin->SetRange32(-kLimit, kLimit);
    s.pSpin->SetBase(10);
  }
  ShowValues(TRUE);
  FillComboFromStrings((CComboBox*)GetDlgItem(IDC_POS_ANCHOR_HORZ), IDS_ANCHOR_HORZ, '|');
  FillComboFromStrings((CComboBox*)GetDlgItem(IDC_POS_ANCHOR_VERT), IDS_ANCHOR_VERT, '|');
  // The anchor group: its box and every later control.
  for (HWND h = ::GetDlgItem(m_hWnd, IDC_POS_ANCHOR_GROUP); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
    ::EnableWindow(h, m_nAnchor != 0);
  int nColumn = 0, nRow = 0;
  SplitAnchor(m_nAnchor, &nColumn, &nRow);
  ::SendDlgItemMessage(m_hWnd, IDC_POS_ANCHOR_HORZ, CB_SETCURSEL, (WPARAM)nColumn, 0);
  ::SendDlgItemMessage(m_hWnd, IDC_POS_ANCHOR_VERT, CB_SETCURSEL, (WPARAM)nRow, 0);
  // The state OnOK compares against. It is taken when the page is first opened; a page never
  // opened keeps m_dwChanged at 0, and ExchangePositionPage then changes nothing.
  m_rcInitial = m_rect;
  m_nInitialRotation = m_nRotation;
  m_nInitialAnchor = m_nAnchor;
  for (UINT nId : {IDC_POS_ROTATE_GROUP, IDC_POS_ROTATE_0, IDC_POS_ROTATE_90, IDC_POS_ROTATE_180, IDC_POS_ROTATE_270})
    ::EnableWindow(::GetDlgItem(m_hWnd, (int)nId), m_bCanRotate);
  if (::GetACP() == kThaiCodePage) {
    // The degree sign of the Thai code page.
    static const struct {
      UINT nId;
      const char* pszText;
    } kLabels[] = {{IDC_POS_ROTATE_0, "&0  \xED "},
                   {IDC_POS_ROTATE_90, "&90  \xED "},
                   {IDC_POS_ROTATE_180, "&180  \xED "},
                   {IDC_POS_ROTATE_270, "&270  \xED "}};
    for (const auto& l : kLabels) ::SetDlgItemTextA(m_hWnd, (int)l.nId, l.pszText);
  }
  return TRUE;
}

BOOL CPosDlg::OnSetActive() {
  BOOL bResult = CPropertyPageHelp::OnSetActive();
  ShowValues(TRUE);
  // The size group: its box up to the rotation box.
  HWND hEnd = ::GetDlgItem(m_hWnd, IDC_POS_ROTATE_GROUP);
  // The walk follows the sibling order, which is the order of the template. Controls of the size
  // group must therefore stand between its box and the rotation box, and the anchor group, walked
  // to the end in OnInitDialog, must come last.
  for (HWND h = ::GetDlgItem(m_hWnd, IDC_POS_SIZE_GROUP); h != NULL && h != hEnd; h = ::GetWindow(h, GW_HWNDNEXT))
    ::EnableWindow(h, m_bCanSize);
  return bResult;
}

BOOL CPosDlg::OnKillActive() {
  int nColumn = (int)::SendDlgItemMessage(m_hWnd, IDC_POS_ANCHOR_HORZ, CB_GETCURSEL, 0, 0);
  int nRow = (int)::SendDlgItemMessage(m_hWnd, IDC_POS_ANCHOR_VERT, CB_GETCURSEL, 0, 0);
  // An anchor of 0 stays 0, since the disabled combos would otherwise turn it into 1. This runs
  // when the user changes pages and also on OK, before OnOK, so the comparison there sees the
  // current choice.
  if (m_nAnchor != 0) m_nAnchor = ComposeAnchor(nColumn, nRow);
  return CPropertyPageHelp::OnKillActive();
}

void CPosDlg::OnOK() {
  // Bits are only added here. ApplyValue may have set bit 0 already, and it stays set even if the
  // user has returned to the first rectangle.
  if (!::EqualRect(&m_rect, &m_rcInitial)) m_dwChanged |= 0x1;
  if (m_nRotation != m_nInitialRotation) m_dwChanged |= 0x2;
  if (m_nInitialAnchor != 0 && m_nAnchor != m_nInitialAnchor) m_dwChanged |= 0x4;
  CPropertyPageHelp::OnOK();
}

void CPosDlg::ApplyValue(UINT nEditId, int nValue, BOOL bRefreshSpins) {
  // The old rectangle and value are taken before the switch changes m_rect; the proportions and
  // the grow or shrink decision below need them.
  RECT rcOld = m_rect;
  int nOld = ValueOf(nEditId);
  switch (nEditId) {
    case IDC_POS_LEFT:
      ::OffsetRect(&m_rect, nValue - m_rect.left, 0);
      break;
    case IDC_POS_TOP:
      ::OffsetRect(&m_rect, 0, nValue - m_rect.top);
      break;
    case IDC_POS_WIDTH:
      // Left and top move the whole rectangle, while width and height move the right or bottom
      // edge. From left 100 and right 300, a left of 150 gives 150 to 350, but a width of 250
      // gives 100 to 350.
      m_rect.right = m_rect.left + nValue;
      break;
    case IDC_POS_HEIGHT:
      m_rect.bottom = m_rect.top + nValue;
      break;
    default:
      return;
  }
  BOOL bSize = nEditId == IDC_POS_WIDTH || nEditId == IDC_POS_HEIGHT;
  if (bSize && m_hWnd != NULL && IsDlgButtonChecked(IDC_POS_KEEP_ASPECT)) {
    // The requested rectangle goes in as a copy because m_rect receives the result. The last
    // argument tells whether the value grew.
    RECT rcNew = m_rect;
    FitRectAspect(&rcNew, &rcOld, &m_rect, nValue > nOld);
    // Keeping the proportions can change the other dimension as well, so all four edits are shown
    // again instead of the one.
    ShowValues(TRUE);
  } else if (m_hWnd != NULL) {
    m_unit.SetLengthText(::GetDlgItem(m_hWnd, (int)nEditId), nValue);
    if (bRefreshSpins) ShowValues(TRUE);
  }
  if (!::EqualRect(&m_rect, &rcOld)) m_dwChanged |= 0x1;
}

void CPosDlg::ApplyEditText(UINT nEditId) {
  HWND hEdit = ::GetDlgItem(m_hWnd, (int)nEditId);
  int nCurrent = ValueOf(nEditId);
  // Leaving an edit without typing must not count as a change: parsing the displayed text again
  // could yield a slightly different length than the stored one.
  if (GetControlText(hEdit) == m_unit.FormatLengthText(nCurrent, TRUE)) return;
  int nValue = m_unit.GetLengthText(hEdit, nCurrent);
  if (nValue > kLimit) nValue = kLimit;
  if (nValue < -kLimit) nValue = -kLimit;
  ApplyValue(nEditId, nValue, TRUE);
}

void CPosDlg::OnEditKillFocus(UINT nID) {
  // The message map covers the id range from 2176 to 2184, which also holds the spin buttons, so
  // the ids of the edits are picked out here.
  if (nID == IDC_POS_LEFT || nID == IDC_POS_TOP || nID == IDC_POS_WIDTH || nID == IDC_POS_HEIGHT) ApplyEditText(nID);
}

void CPosDlg::OnSpinDelta(UINT nID, NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  UINT nEdit = 0;
  switch (nID) {
    case IDC_POS_HEIGHT_SPIN:
      nEdit = IDC_POS_HEIGHT;
      break;
    case IDC_POS_LEFT_SPIN:
      nEdit = IDC_POS_LEFT;
      break;
    case IDC_POS_TOP_SPIN:
      nEdit = IDC_POS_TOP;
      break;
    case IDC_POS_WIDTH_SPIN:
      nEdit = IDC_POS_WIDTH;
      break;
    default:
      return;
  }
  // The spins are not refreshed, as this notice arrives while the control is still changing its
  // own position; the zero result above lets that change go ahead.
  ApplyValue(nEdit, m_unit.OnSpinDelta((NMUPDOWN*)pNMHDR), FALSE);
}

// ---------------------------------------------------------------------------
// Data-link page

IMPLEMENT_DYNCREATE(CWxObjExDlg, CPropertyPageHelp)

BEGIN_MESSAGE_MAP(CWxObjExDlg, CPropertyPageHelp)
ON_EN_CHANGE(IDC_OBJEX_NAME, OnNameChange)
ON_CBN_SELCHANGE(IDC_OBJEX_KIND, OnKindChange)
ON_CBN_SELCHANGE(IDC_OBJEX_GROUP, OnGroupChange)
ON_CBN_SELCHANGE(IDC_OBJEX_ENTRY, OnEntryChange)
ON_BN_CLICKED(IDC_OBJEX_LOCK, OnCheck)
ON_BN_CLICKED(IDC_OBJEX_LINK_ON, OnCheck)
ON_BN_CLICKED(IDC_OBJEX_POSLOCK, OnCheck)
ON_BN_CLICKED(IDC_OBJEX_COMPOSE, OnCompose)
ON_BN_CLICKED(IDC_OBJEX_DELETE, OnDelete)
END_MESSAGE_MAP()

const UINT CWxObjExDlg::s_autoFormatIds[27][2] = {
    {1307, 0},  {1010, 1},  {1011, 10}, {1012, 11}, {1013, 12}, {1014, 13}, {1015, 14}, {1016, 37}, {1017, 2},
    {1018, 3},  {1019, 4},  {1025, 30}, {1026, 41}, {1027, 42}, {1028, 43}, {1029, 40}, {1030, 44}, {1031, 45},
    {1032, 46}, {1035, 36}, {1036, 35}, {1042, 38}, {1037, 34}, {1038, 31}, {1039, 32}, {1040, 33}, {1041, 32767}};

CWxObjExDlg::CWxObjExDlg()
    : CPropertyPageHelp(IDD_WX_OBJEXPAGE),
      m_bLock(0),
      m_bPosLock(0),
      m_bLinkOn(0),
      m_pObject(NULL),
      m_nKind(0),
      m_dwLink(0),
      m_bChanged(0),
      m_bFilling(FALSE) {}

void CWxObjExDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPageHelp::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_OBJEX_LOCK, m_bLock);
  DDX_Check(pDX, IDC_OBJEX_POSLOCK, m_bPosLock);
  DDX_Text(pDX, IDC_OBJEX_NAME, m_strName);
  // Link box and auto-format have only a save step here. They are loaded by UpdateLinkControls and
  // FillAutoFormat, which also weigh the object's answers.
  if (pDX->m_bSaveAndValidate) {
    HWND hLink = ::GetDlgItem(m_hWnd, IDC_OBJEX_LINK_ON);
    // A disabled link box is shown unchecked whatever m_bLinkOn holds, so reading it then would
    // lose the setting.
    if (::IsWindowEnabled(hLink)) m_bLinkOn = ::SendMessage(hLink, BM_GETCHECK, 0, 0) == BST_CHECKED;
    int nSel = (int)::SendDlgItemMessage(m_hWnd, IDC_OBJEX_KIND, CB_GETCURSEL, 0, 0);
    if (nSel >= 0) m_nKind = (int)::SendDlgItemMessage(m_hWnd, IDC_OBJEX_KIND, CB_GETITEMDATA, (WPARAM)nSel, 0);
  }
}

void CWxObjExDlg::FillAutoFormat() {
  CComboBox* pCombo = (CComboBox*)GetDlgItem(IDC_OBJEX_KIND);
  if (pCombo == NULL) return;
  pCombo->ResetContent();
  for (const auto& entry : s_autoFormatIds) {
    CString s;
    s.LoadString(entry[0]);
    int nItem = pCombo->AddString(s);
    // The data goes to the index AddString returned, since a sorted combo may insert the text
    // anywhere.
    if (nItem >= 0) pCombo->SetItemData(nItem, entry[1]);
  }
  CWinApp* pApp = AfxGetApp();
  for (int i = 1; pApp != NULL && i <= kAutoFormatUserCount; ++i) {
    CString strKey;
    strKey.Format("UserID%d", i);
    CString s = pApp->GetProfileString("Settings\\AutoFormat", strKey, "");
    // Unused slots leave gaps without shifting the ids of the others: UserID3 has id 102 even if
    // UserID2 is empty.
    if (s.IsEmpty()) continue;
    int nItem = pCombo->AddString(s);
    if (nItem >= 0) pCombo->SetItemData(nItem, (DWORD_PTR)(kAutoFormatUserFirst + i - 1));
  }
  // The first item is the fallback for a disabled combo and for an id that is not in the list.
  int nSel = 0;
  if (pCombo->IsWindowEnabled())
    for (int i = 0; i < pCombo->GetCount(); ++i)
      if ((int)pCombo->GetItemData(i) == m_nKind) {
        nSel = i;
        break;
      }
  pCombo->SetCurSel(nSel);
}

BOOL CWxObjExDlg::OnInitDialog() {
  // Loading the name edit sends a change notice; the flag keeps OnNameChange from taking it for an
  // edit. It stays set until all controls are filled.
  m_bFilling = TRUE;
  CPropertyPageHelp::OnInitDialog();
  m_linkFields.SetObject(m_pObject);
  m_groupCombo.SubclassDlgItem(IDC_OBJEX_GROUP, this);
  m_entryCombo.SubclassDlgItem(IDC_OBJEX_ENTRY, this);
  int nQuery22 = m_pObject != NULL ? m_pObject->QueryInfo(22, 0, NULL) : 0;
  BOOL bAutoFormat = (nQuery22 & 0x80) != 0;
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_OBJEX_KIND), bAutoFormat);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_OBJEX_KIND_LABEL), bAutoFormat);
  // Must follow the enabling above, because FillAutoFormat looks for the object's id only while
  // the combo is enabled.
  FillAutoFormat();
  m_linkFields.FillGroups(&m_groupCombo);
  if (!IsAddressBookInstalled()) {
    // The item with data 1 is withdrawn when there is no address book. A link word of that group
    // then finds no item, the group combo has no selection, and FillEntries leaves the entry list
    // empty.
    int nItem = FindItemByData(m_groupCombo, 1);
    if (nItem >= 0) m_groupCombo.DeleteString((UINT)nItem);
  }
  m_groupCombo.SetCurSel(FindItemByData(m_groupCombo, GetLinkGroup(m_dwLink)));
  FillEntries();
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_OBJEX_LOCK), m_pObject != NULL && m_pObject->QueryInfo(4, 0, NULL) != 0);
  UpdateLinkControls();
  m_bFilling = FALSE;
  return TRUE;
}

int CWxObjExDlg::FindItemByData(const CComboBox& combo, DWORD dwData, BOOL bLast) {
  int nFound = -1;
  for (int i = 0; i < combo.GetCount(); ++i)
    if ((DWORD)combo.GetItemData(i) == dwData) {
      nFound = i;
      if (!bLast) break;
    }
  return nFound;
}

void CWxObjExDlg::FillEntries() {
  if (m_entryCombo.m_hWnd == NULL) return;
  m_entryCombo.ResetContent();
  int nGroup = m_groupCombo.GetCurSel();
  if (nGroup >= 0) m_linkFields.FillEntries(&m_entryCombo, (int)m_groupCombo.GetItemData(nGroup));
  FitComboDropWidth(&m_entryCombo);
  // The low 24 bits of the link word name the entry, the top byte the group. The search takes the
  // last match, and an entry that is not listed falls back to the first item.
  int nSel = FindItemByData(m_entryCombo, m_dwLink & 0xFFFFFF, TRUE);
  m_entryCombo.SetCurSel(nSel >= 0 ? nSel : 0);
}

void CWxObjExDlg::UpdateLinkControls() {
  if (m_hWnd == NULL) return;
  BOOL bLock = IsDlgButtonChecked(IDC_OBJEX_LOCK) != 0;
  int nQuery22 = m_pObject != NULL ? m_pObject->QueryInfo(22, 0, NULL) : 0;
  BOOL bCanLink = !bLock && (nQuery22 & 0x40) != 0;
  HWND hLink = ::GetDlgItem(m_hWnd, IDC_OBJEX_LINK_ON);
  ::EnableWindow(hLink, bCanLink);
  ::SendMessage(hLink, BM_SETCHECK, bCanLink && m_bLinkOn ? BST_CHECKED : BST_UNCHECKED, 0);
  // Uses the member, not the box, which has just been unchecked if linking is not possible.
  BOOL bLinked = !bLock && m_bLinkOn;
  for (UINT nId : {IDC_OBJEX_GROUP, IDC_OBJEX_ENTRY, IDC_OBJEX_GROUP_LABEL, IDC_OBJEX_ENTRY_LABEL})
    ::EnableWindow(::GetDlgItem(m_hWnd, (int)nId), bLinked);
  int nGroup = m_groupCombo.GetCurSel();
  DWORD dwGroup = nGroup >= 0 ? (DWORD)m_groupCombo.GetItemData(nGroup) : 0;
  // Composing needs an unlocked, linked object whose answer to query 14 is exactly kLinkAllTypes,
  // and a selected group other than 3. Deleting needs the same plus a selected user entry.
  BOOL bCompose = bLinked && m_pObject != NULL && (DWORD)m_pObject->QueryInfo(14, 0, NULL) == kLinkAllTypes &&
                  nGroup >= 0 && dwGroup != 3;
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_OBJEX_COMPOSE), bCompose);
  int nEntry = m_entryCombo.GetCurSel();
  BOOL bUser = nEntry >= 0 && GetLinkKind((DWORD)m_entryCombo.GetItemData(nEntry)) == LINK_KIND_USER;
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_OBJEX_DELETE), bCompose && bUser);
}

void CWxObjExDlg::ComputeLink() {
  int nGroup = m_groupCombo.GetCurSel();
  int nEntry = m_entryCombo.GetCurSel();
  DWORD dwGroup = nGroup >= 0 ? (DWORD)m_groupCombo.GetItemData(nGroup) : 0;
  DWORD dwEntry = nEntry >= 0 ? (DWORD)m_entryCombo.GetItemData(nEntry) : 0;
  // Packs the group into the top byte: group 2 with entry 0x15 gives 0x02000015. The mask keeps an
  // entry from spilling into the group, and a combo without a selection counts as 0.
  m_dwLink = (dwGroup << 24) + (dwEntry & 0xFFFFFF);
}

void CWxObjExDlg::Changed() {
  m_bChanged = 1;
  // Reads the combos' present selections, so callers set these first.
  ComputeLink();
}

void CWxObjExDlg::SelectGroup(int nItem) {
  m_groupCombo.SetCurSel(nItem);
  // The order matters: the entries are refilled for the new group, Changed then builds the link
  // word from the selection this leaves, and the controls are updated last from both.
  FillEntries();
  Changed();
  UpdateLinkControls();
}

void CWxObjExDlg::SelectEntry(int nItem) {
  m_entryCombo.SetCurSel(nItem);
  Changed();
  UpdateLinkControls();
}

void CWxObjExDlg::DeleteEntry() {
  int nEntry = m_entryCombo.GetCurSel();
  if (nEntry < 0) return;
  m_linkFields.RemoveUserEntry((DWORD)m_entryCombo.GetItemData(nEntry));
  // The link word still names the removed entry here. Once that is no longer listed, the refill
  // selects the first item and Changed makes it the new link.
  FillEntries();
  Changed();
  UpdateLinkControls();
}

void CWxObjExDlg::ComposeEntry() {
  if (g_pfnComposer == NULL) return;
  CStringList names;
  for (int i = 0; i < m_entryCombo.GetCount(); ++i) {
    // The composer is offered field names only, not user entries or other kinds.
    if (GetLinkKind((DWORD)m_entryCombo.GetItemData(i)) != LINK_KIND_FIELD) continue;
    CString s;
    m_entryCombo.GetLBText(i, s);
    names.AddTail(s);
  }
  int nEntry = m_entryCombo.GetCurSel();
  DWORD dwEntry = nEntry >= 0 ? (DWORD)m_entryCombo.GetItemData(nEntry) : 0;
  BOOL bUser = GetLinkKind(dwEntry) == LINK_KIND_USER;
  CString strText;
  if (bUser) m_entryCombo.GetLBText(nEntry, strText);
  CWxDoc* pDoc = m_pObject != NULL ? m_pObject->m_pDocument : NULL;
  // A cancelled dialog or an empty text leaves the entries, the link and the changed flag as they
  // were.
  if (g_pfnComposer(this, names, strText, pDoc, !bUser) != IDOK || strText.IsEmpty()) return;
  // A selected user entry is passed on to be replaced by the new text; 0 asks for a new one.
  m_linkFields.SetUserEntry(strText, bUser ? dwEntry : 0);
  FillEntries();
  // The refill goes by the old link word, which does not know a new entry, so the entry is
  // selected by its text before Changed computes the link.
  int nFound = m_entryCombo.FindStringExact(-1, strText);
  if (nFound >= 0) m_entryCombo.SetCurSel(nFound);
  Changed();
  UpdateLinkControls();
}

void CWxObjExDlg::OnNameChange() {
  // Setting the text (filling the page) is no edit.
  if (!m_bFilling && GetControlText(::GetDlgItem(m_hWnd, IDC_OBJEX_NAME)) != m_strName) m_bChanged = 1;
}

// The chosen id is not read here; DoDataExchange fetches it from the combo when the page is saved.
void CWxObjExDlg::OnKindChange() { Changed(); }

void CWxObjExDlg::OnGroupChange() { SelectGroup(m_groupCombo.GetCurSel()); }

void CWxObjExDlg::OnEntryChange() { SelectEntry(m_entryCombo.GetCurSel()); }

void CWxObjExDlg::OnCheck() {
  HWND hLink = ::GetDlgItem(m_hWnd, IDC_OBJEX_LINK_ON);
  // Ticking the lock makes UpdateLinkControls disable and uncheck the link box while m_bLinkOn
  // keeps its value, so removing the lock brings the tick back.
  if (::IsWindowEnabled(hLink)) m_bLinkOn = ::SendMessage(hLink, BM_GETCHECK, 0, 0) == BST_CHECKED;
  Changed();
  UpdateLinkControls();
}

void CWxObjExDlg::OnCompose() { ComposeEntry(); }

void CWxObjExDlg::OnDelete() { DeleteEntry(); }
