/*
 * Runs the text property page and the frame options dialog it opens. Values travel between members
 * and controls through DoDataExchange, except the two pitches, which may show an "automatic" text
 * and are read separately in ReadPitches. The rotation is shared with the position page:
 * ShowOrientation writes it there, and OnSetActive and ReadPitches take it back. Both dialogs get
 * the options of a frame kind from the text panel's defaults, and the options dialog can also
 * overwrite those defaults. m_bFilling marks the page's own writes to its edit fields so that they
 * do not count as user changes.
 */
#include "editor/text/TextDlg.h"

#include <stdlib.h>
#include <string.h>

#include "editor/objects/base/WxObjProperty.h"
#include "editor/text/TextPanel.h"
#include "platform/wxres42/resource.h"

IMPLEMENT_DYNCREATE(CTextDlg, CPropertyPageHelp)

BEGIN_MESSAGE_MAP(CTextDlg, CPropertyPageHelp)
END_MESSAGE_MAP()

namespace {

// Frame kind by list position, as the list order differs from the kind codes: position 1 is kind
// 4, and kind 3 stands at position 4.
const int kKindOfIndex[5] = {0, 4, 1, 2, 3};

// Strip 14504: turn right (+270) image 0, turn left (+90) image 1, the
// vertical check image 2.
const ICON_BUTTON_ENTRY kTextButtons[] = {
    {IDC_TEXT_TURN_RIGHT, 0, 0}, {IDC_TEXT_TURN_LEFT, 1, 0}, {IDC_TEXT_VERTICAL, 2, 0}};

CString WindowText(CWnd* pWnd) {
  CString s;
  if (pWnd != NULL) pWnd->GetWindowText(s);
  return s;
}

}  // namespace

// A kind missing from the table selects the first entry.
int FrameKindToListIndex(int nKind) {
  for (int i = 0; i < 5; ++i)
    if (kKindOfIndex[i] == nKind) return i;
  return 0;
}

// The -1 of a list without a selection gives kind 0.
int ListIndexToFrameKind(int nIndex) { return nIndex >= 0 && nIndex < 5 ? kKindOfIndex[nIndex] : 0; }

// The string IDs follow list order, not kind codes. The combo box must keep insertion order, or
// the table above no longer matches.
void FillFrameKindList(CComboBox* pList) {
  pList->ResetContent();
  for (int i = 0; i < 5; ++i) {
    CString s;
    s.LoadString(IDS_TEXT_FRAMEKIND_0 + i);
    pList->AddString(s);
  }
}

CTextDlg::CTextDlg()
    : CPropertyPageHelp(IDD_WX_TEXTPAGE),
      m_nHAlign(0),
      m_nVAlign(-1),
      m_nFrameKind(3),
      m_nCharPitch(0),
      m_nLinePitch(0),
      m_bChanged(FALSE),
      m_bVertical(FALSE),
      m_nAngle(0),
      m_pPosPage(NULL),
      m_bFilling(FALSE) {
  memset(&m_Options, 0, sizeof(m_Options));
}

CTextDlg::~CTextDlg() {}

// Horizontal and vertical text use different wording for the same positions. The selected indexes
// are saved first because ResetContent drops them; -1 stays "nothing selected".
void CTextDlg::FillAlignLists() {
  CComboBox* pH = (CComboBox*)GetDlgItem(IDC_TEXT_HALIGN);
  CComboBox* pV = (CComboBox*)GetDlgItem(IDC_TEXT_VALIGN);
  const int nH = pH->GetCurSel(), nV = pV->GetCurSel();
  pH->ResetContent();
  pV->ResetContent();
  FillComboFromStrings(pH, m_bVertical ? IDS_TEXT_HALIGN_V : IDS_TEXT_HALIGN_H, '|');
  FillComboFromStrings(pV, m_bVertical ? IDS_TEXT_VALIGN_V : IDS_TEXT_VALIGN_H, '|');
  pH->SetCurSel(nH);
  pV->SetCurSel(nV);
}

BOOL CTextDlg::OnInitDialog() {
  m_buttons.Create(this, kTextButtons, 3, IDB_TEXT_TURN_BUTTONS, 3);
  // Released first because the dialog can be created again on the same page object, and LoadBitmap
  // needs an empty CBitmap.
  m_bmpKinds.DeleteObject();
  m_bmpOrientations.DeleteObject();
  m_bmpKinds.LoadBitmap(IDB_TEXT_FRAMEKINDS);
  m_bmpOrientations.LoadBitmap(IDB_TEXT_ORIENTATION);
  FillFrameKindList((CComboBox*)GetDlgItem(IDC_TEXT_FRAMEKIND));
  m_strLineAuto.LoadString(IDS_TEXT_LINEPITCH_AUTO);
  m_strCharAuto.LoadString(IDS_TEXT_CHARPITCH_AUTO);
  // The lists must be filled before the base OnInitDialog, whose data exchange selects entries in
  // them by index.
  FillAlignLists();
  CPropertyPageHelp::OnInitDialog();
  FitComboDropWidth((CComboBox*)GetDlgItem(IDC_TEXT_FRAMEKIND));
  // Turning works through the position page's rotation, so the buttons are off without that page.
  if (m_pPosPage == NULL) {
    GetDlgItem(IDC_TEXT_TURN_LEFT)->EnableWindow(FALSE);
    GetDlgItem(IDC_TEXT_TURN_RIGHT)->EnableWindow(FALSE);
  }
  m_bFilling = TRUE;
  ::SendDlgItemMessage(m_hWnd, IDC_TEXT_CHARPITCH_SPIN, UDM_SETRANGE32, (WPARAM)-100, 300);
  ::SendDlgItemMessage(m_hWnd, IDC_TEXT_LINEPITCH_SPIN, UDM_SETRANGE32, (WPARAM)-100, 100);
  CString s;
  s.Format("%d", m_nCharPitch);
  // A pitch of 0 is shown as the automatic text; ReadPitches turns that text back into 0.
  SetDlgItemText(IDC_TEXT_CHARPITCH, m_nCharPitch == 0 ? m_strCharAuto : s);
  s.Format("%d", m_nLinePitch);
  SetDlgItemText(IDC_TEXT_LINEPITCH, m_nLinePitch == 0 ? m_strLineAuto : s);
  m_bFilling = FALSE;
  ShowFrameKindPicture();
  // Last, so that notifications sent while the controls were being set up do not count as changes.
  m_bChanged = FALSE;
  return TRUE;
}

void CTextDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPageHelp::DoDataExchange(pDX);
  DDX_CBIndex(pDX, IDC_TEXT_HALIGN, m_nHAlign);
  DDX_CBIndex(pDX, IDC_TEXT_VALIGN, m_nVAlign);
  // The list works with positions, so the kind is converted on the way in and, when saving, back
  // again.
  int nIndex = FrameKindToListIndex(m_nFrameKind);
  DDX_CBIndex(pDX, IDC_TEXT_FRAMEKIND, nIndex);
  if (pDX->m_bSaveAndValidate) m_nFrameKind = ListIndexToFrameKind(nIndex);
  DDX_Check(pDX, IDC_TEXT_VERTICAL, m_bVertical);
}

// Cuts one of nCount images out of a loaded strip and shows it in a static control. bmp has to be
// a member because the control goes on using the bitmap after this call. A strip that did not load
// leaves the control as it is.
void CTextDlg::ShowStripPicture(UINT nStrip, int nPicture, int nCount, int nControl, CBitmap& bmp) {
  CBitmap& strip = nStrip == IDB_TEXT_FRAMEKINDS ? m_bmpKinds : m_bmpOrientations;
  if (strip.GetSafeHandle() == NULL) return;
  bmp.DeleteObject();
  if (!CopyStripImage((HBITMAP)strip.GetSafeHandle(), bmp, nPicture, nCount, 0)) return;
  ::SendDlgItemMessage(m_hWnd, nControl, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)bmp.GetSafeHandle());
}

void CTextDlg::ShowFrameKindPicture() {
  // The strip is ordered by kind code, not by list position.
  if (m_nFrameKind >= 0 && m_nFrameKind <= 4)
    ShowStripPicture(IDB_TEXT_FRAMEKINDS, m_nFrameKind, 5, IDC_TEXT_FRAMEKIND_PICTURE, m_bmpKind);
}

void CTextDlg::ShowOrientation() {
  // Fetches the vertical check box first, since the picture and the alignment wording below depend
  // on m_bVertical.
  UpdateData(TRUE);
  // Brings any angle to 0..3 quarter turns, negative ones too: -90 gives -1, then 3; 450 gives 5,
  // then 1.
  const int nTurns = ((m_nAngle / 90) % 4 + 4) % 4;
  if (m_pPosPage != NULL) m_pPosPage->m_nRotation = nTurns;
  // Images 0 to 3 are horizontal text and 4 to 7 vertical, so vertical text turned by 180 degrees
  // shows image 6.
  ShowStripPicture(IDB_TEXT_ORIENTATION, m_bVertical ? 4 + nTurns : nTurns, 8, IDC_TEXT_ORIENTATION, m_bmpOrientation);
  FillAlignLists();
}

BOOL CTextDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nID = LOWORD(wParam), nCode = HIWORD(wParam);
  if (lParam == 0 || nCode == BN_CLICKED || nCode == CBN_SELCHANGE || nCode == EN_UPDATE) {
    if (!m_bFilling) m_bChanged = TRUE;
  }
  if (nCode == BN_CLICKED && (nID == IDC_TEXT_TURN_LEFT || nID == IDC_TEXT_TURN_RIGHT || nID == IDC_TEXT_VERTICAL)) {
    if (nID == IDC_TEXT_TURN_LEFT) m_nAngle = (m_nAngle + 90) % 360;
    // Adding 270 turns by -90 without leaving 0..359: from 0 it gives 270.
    if (nID == IDC_TEXT_TURN_RIGHT) m_nAngle = (m_nAngle + 270) % 360;
    ShowOrientation();
    return TRUE;
  }
  if (nID == IDC_TEXT_FRAMEKIND && nCode == CBN_SELCHANGE) OnFrameKindChange();
  if (nID == IDC_TEXT_DETAILS && nCode == BN_CLICKED) {
    OnDetails();
    return TRUE;
  }
  if (nCode == EN_CHANGE && !m_bFilling) {
    if (nID == IDC_TEXT_LINEPITCH) OnPitchChange(IDC_TEXT_LINEPITCH, m_strLineAuto);
    if (nID == IDC_TEXT_CHARPITCH) OnPitchChange(IDC_TEXT_CHARPITCH, m_strCharAuto);
  }
  return CPropertyPageHelp::OnCommand(wParam, lParam);
}

// Replaces a typed "0" by the automatic text. Setting the text sends EN_CHANGE again, and
// m_bFilling keeps that from re-entering here or marking the page as changed.
void CTextDlg::OnPitchChange(int nControl, const CString& strAuto) {
  if (WindowText(GetDlgItem(nControl)) != "0") return;
  m_bFilling = TRUE;
  SetDlgItemText(nControl, strAuto);
  m_bFilling = FALSE;
}

BOOL CTextDlg::OnSetActive() {
  // The rotation may have been changed on the position page. A negative value there holds no
  // rotation, and the page's own angle stays.
  if (m_pPosPage != NULL && m_pPosPage->m_nRotation >= 0) m_nAngle = m_pPosPage->m_nRotation * 90;
  ShowOrientation();
  return CPropertyPageHelp::OnSetActive();
}

void CTextDlg::OnOK() {
  CPropertyPageHelp::OnOK();
  ReadPitches();
}

void CTextDlg::ReadPitches() {
  if (m_pPosPage != NULL && m_pPosPage->m_nRotation >= 0) m_nAngle = m_pPosPage->m_nRotation * 90;
  CString s = WindowText(GetDlgItem(IDC_TEXT_CHARPITCH));
  // The automatic text is mapped to "0" explicitly, and atoi also gives 0 for other text that does
  // not begin with a number.
  if (s == m_strCharAuto) s = "0";
  m_nCharPitch = atoi(s);
  // The spin control's range does not bind typed text, so the upper limit is applied here: 450
  // becomes 300.
  if (m_nCharPitch > 300) m_nCharPitch = 300;
  s = WindowText(GetDlgItem(IDC_TEXT_LINEPITCH));
  if (s == m_strLineAuto) s = "0";
  m_nLinePitch = atoi(s);
  if (m_nLinePitch > 100) m_nLinePitch = 100;
}

void CTextDlg::OnFrameKindChange() {
  // Brings the newly chosen kind into m_nFrameKind before its defaults are looked up.
  UpdateData(TRUE);
  const TEXT_OPTIONS def = GetTextPanel()->GetDefOption(m_nFrameKind);
  // Copies four options one by one, so other members of m_Options, such as m_bAdjustFrame, keep
  // their values.
  m_Options.m_bTextShrink = def.m_bTextShrink;
  m_Options.m_bAutoLF = def.m_bAutoLF;
  m_Options.m_bFontAspect = def.m_bFontAspect;
  m_Options.m_bAvoidImages = def.m_bAvoidImages;
  ShowFrameKindPicture();
}

// Works on a copy of the options, so cancelling leaves the page's own values alone.
void CTextDlg::OnDetails() {
  UpdateData(TRUE);
  CTextOptionDlg dlg(this);
  dlg.m_nFrameKind = m_nFrameKind;
  dlg.m_Options = m_Options;
  if (dlg.DoModal() == IDOK) {
    m_nFrameKind = dlg.m_nFrameKind;
    m_Options = dlg.m_Options;
    // Derived, not edited: kind 0 without shrinking gives 1, while kind 0 with shrinking and the
    // other kinds give 0.
    m_Options.m_bAdjustFrame = (m_nFrameKind == 0 && !m_Options.m_bTextShrink) ? 1 : 0;
    UpdateData(FALSE);
  }
  ShowFrameKindPicture();
}

// ---- Frame options ----

CTextOptionDlg::CTextOptionDlg(CWnd* pParent)
    : CDialogHelp(IDD_TEXT_OPTIONS, pParent), m_nFrameKind(0), m_pPanel(NULL) {
  memset(&m_Options, 0, sizeof(m_Options));
}

BOOL CTextOptionDlg::OnInitDialog() {
  m_pPanel = GetTextPanel();
  FillFrameKindList((CComboBox*)GetDlgItem(IDC_TEXT_FRAMEKIND));
  CDialogHelp::OnInitDialog();
  UpdateControls();
  return TRUE;
}

void CTextOptionDlg::DoDataExchange(CDataExchange* pDX) {
  CDialogHelp::DoDataExchange(pDX);
  int nIndex = FrameKindToListIndex(m_nFrameKind);
  DDX_CBIndex(pDX, IDC_TEXT_FRAMEKIND, nIndex);
  if (pDX->m_bSaveAndValidate) m_nFrameKind = ListIndexToFrameKind(nIndex);
  DDX_Check(pDX, IDC_TEXTOPT_SHRINK, m_Options.m_bTextShrink);
  // This box has no member of its own. It is worked out from the kind and the shrink option when
  // showing and is not read back when saving.
  if (!pDX->m_bSaveAndValidate)
    CheckDlgButton(IDC_TEXTOPT_KEEPSIZE, m_nFrameKind == 0 && !m_Options.m_bTextShrink ? 1 : 0);
  DDX_Check(pDX, IDC_TEXTOPT_AUTOLF, m_Options.m_bAutoLF);
  DDX_Check(pDX, IDC_TEXTOPT_ASPECT, m_Options.m_bFontAspect);
  DDX_Check(pDX, IDC_TEXTOPT_AVOIDIMAGES, m_Options.m_bAvoidImages);
}

void CTextOptionDlg::UpdateControls() {
  const int k = m_nFrameKind;
  GetDlgItem(IDC_TEXTOPT_SHRINK)->EnableWindow(k == 0);
  GetDlgItem(IDC_TEXTOPT_KEEPSIZE)->EnableWindow(k == 0);
  GetDlgItem(IDC_TEXTOPT_AUTOLF)->EnableWindow(k == 0);
  // For kind 0 the aspect choice is open just while text shrinks and automatic line feed is off;
  // for kind 3 it is open regardless.
  GetDlgItem(IDC_TEXTOPT_ASPECT)->EnableWindow((k == 0 && m_Options.m_bTextShrink && !m_Options.m_bAutoLF) || k == 3);
  GetDlgItem(IDC_TEXTOPT_AVOIDIMAGES)->EnableWindow(k == 1);
  GetDlgItem(IDC_TEXTOPT_SAVEDEFAULT)->EnableWindow(k != 2 && k != 4);
  GetDlgItem(IDC_TEXTOPT_STANDARD)->EnableWindow(k != 2 && k != 4);
}

BOOL CTextOptionDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nID = LOWORD(wParam), nCode = HIWORD(wParam);
  if (nCode == BN_CLICKED) {
    switch (nID) {
      case IDC_TEXTOPT_KEEPSIZE:
        UpdateData(TRUE);
        // Aspect is set here because its box is disabled for kind 0 without shrinking, where the
        // user could not set it.
        m_Options.m_bFontAspect = 1;
        UpdateData(FALSE);
        UpdateControls();
        return TRUE;
      case IDC_TEXTOPT_SHRINK:
        UpdateData(TRUE);
        UpdateControls();
        return TRUE;
      case IDC_TEXTOPT_AUTOLF:
        UpdateData(TRUE);
        if (m_Options.m_bAutoLF) m_Options.m_bFontAspect = 1;
        UpdateData(FALSE);
        UpdateControls();
        return TRUE;
      case IDC_TEXTOPT_SAVEDEFAULT:
        OnSaveDefault();
        return TRUE;
      case IDC_TEXTOPT_STANDARD:
        OnStandard();
        return TRUE;
    }
  }
  if (nID == IDC_TEXT_FRAMEKIND && nCode == CBN_SELCHANGE) {
    OnKindChange();
    return TRUE;
  }
  return CDialogHelp::OnCommand(wParam, lParam);
}

// Loads the defaults of the newly chosen kind over m_Options, so edits made for the previous kind
// are dropped unless they were saved as default.
void CTextOptionDlg::OnKindChange() {
  UpdateData(TRUE);
  if (m_pPanel != NULL) m_Options = m_pPanel->GetDefOption(m_nFrameKind);
  UpdateControls();
  UpdateData(FALSE);
}

void CTextOptionDlg::OnSaveDefault() {
  UpdateData(TRUE);
  if (m_pPanel == NULL || m_nFrameKind < 0 || m_nFrameKind > 4) return;
  // Writes straight into the panel's table, so the new default does not wait for OK. The check
  // above keeps the index within 0..4.
  TEXT_DEFOPTION& d = m_pPanel->m_DefOptions[m_nFrameKind];
  d.m_bTextShrink = m_Options.m_bTextShrink;
  d.m_bAutoLF = m_Options.m_bAutoLF;
  d.m_bFontAspect = m_Options.m_bFontAspect;
  d.m_bAvoidImage = m_Options.m_bAvoidImages;
}

void CTextOptionDlg::GetStandardOptions(int nKind, TEXT_OPTIONS& o) {
  // One row per kind, in the order shrink, automatic line feed, aspect, avoid images: kind 1 gets
  // 0, 1, 1, 1. A kind out of range uses row 3, with all four off.
  const int kStandard[5][4] = {{1, 0, 1, 0}, {0, 1, 1, 1}, {1, 0, 1, 0}, {0, 0, 0, 0}, {1, 1, 1, 0}};
  const int* s = kStandard[nKind >= 0 && nKind <= 4 ? nKind : 3];
  o.m_bTextShrink = s[0];
  o.m_bAutoLF = s[1];
  o.m_bFontAspect = s[2];
  o.m_bAvoidImages = s[3];
}

void CTextOptionDlg::OnStandard() {
  UpdateData(TRUE);
  GetStandardOptions(m_nFrameKind, m_Options);
  // Besides resetting the dialog, this replaces the panel's stored default for the kind, as
  // OnSaveDefault would.
  if (m_pPanel != NULL && m_nFrameKind >= 0 && m_nFrameKind <= 4) {
    TEXT_DEFOPTION& d = m_pPanel->m_DefOptions[m_nFrameKind];
    d.m_bTextShrink = m_Options.m_bTextShrink;
    d.m_bAutoLF = m_Options.m_bAutoLF;
    d.m_bFontAspect = m_Options.m_bFontAspect;
    d.m_bAvoidImage = m_Options.m_bAvoidImages;
  }
  UpdateControls();
  UpdateData(FALSE);
}
