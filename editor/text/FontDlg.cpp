/*
 * Runs a font property page between the FONT_FORMAT an owner hands in and the one it reads back.
 * Setters fill texts and indexes, OnInitDialog puts them into the controls, UpdateData and
 * ReadEffectSelection bring them back, and GetFontFormat or BuildFontFormat assembles a format
 * from them. Two style arrays, one per face kind, hold the variants of the chosen faces;
 * OnFaceChange refills the one in use, and the getters look up m_strStyle there. The import,
 * applied and mixed members have to be set before the page opens, because OnInitDialog reads them
 * to disable controls and add automatic items.
 */
#include "editor/text/FontDlg.h"

#include <stdio.h>
#include <string.h>

#include "editor/document/DocModelSource.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/WxObjProperty.h"
#include "editor/objects/shapes/DrawDlg.h"
#include "editor/text/FontPanel.h"
#include "editor/text/WxString.h"
#include "editor/ui/LengthUnit.h"
#include "platform/wxres42/resource.h"

IMPLEMENT_DYNCREATE(CFontDlg, CPropertyPageHelp)

BEGIN_MESSAGE_MAP(CFontDlg, CPropertyPageHelp)
ON_WM_PAINT()
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

namespace {

// Sizes are lengths in points: a size in tenths of a point is a length of
// 1/720 inch.
CLengthUnit PointUnit() { return CLengthUnit(2, 720); }

CComboBox* Combo(CWnd* pPage, int nID) { return (CComboBox*)pPage->GetDlgItem(nID); }

// Reads the list item when one is selected, because during CBN_SELCHANGE the edit field still
// shows the old text; typed text counts only without a selection.
CString SelectedText(CComboBox* pCombo) {
  CString s;
  if (pCombo == NULL) return s;
  const int n = pCombo->GetCurSel();
  if (n >= 0)
    pCombo->GetLBText(n, s);
  else
    pCombo->GetWindowText(s);
  return s;
}

BOOL IsWindowOn(CWnd* pWnd) { return pWnd != NULL && pWnd->IsWindowEnabled(); }

const int kLineItemHeight = 24;

}  // namespace

CFontDlg::CFontDlg()
    : CPropertyPageHelp(IDD_WX_FONTPAGE),
      m_pColorPage(NULL),
      m_nUnderline(0),
      m_nStrikeOut(0),
      m_nEffect(FONTEFFECT_PLAIN),
      m_bSingleByteFace(TRUE),
      m_bChanged(FALSE),
      m_bImportMode(FALSE),
      m_bSizeApplied(TRUE),
      m_bUnderlineApplied(TRUE),
      m_bStrikeOutApplied(TRUE),
      m_nMixedFlags(0),
      m_crColor(0) {
  // Loaded here and not only in OnInitDialog, since the mixed-flag methods compare against it even
  // when the page has no window yet.
  m_strAuto.LoadString(IDS_FONT_AUTOMATIC);
}

CFontDlg::~CFontDlg() {}

// Leaves m_bSingleByteFace alone, unlike SetFontFormat, so an owner can fill both faces without
// changing which kind is in use.
void CFontDlg::SetSingleByteFace(const FONT_FORMAT& ff) {
  m_strSBFace = ff.lf.lfFaceName;
  FindFamilyStyles(ff.lf.lfFaceName, m_SBStyles, ff.lf.lfCharSet);
}

void CFontDlg::SetMultiByteFace(const FONT_FORMAT& ff) {
  m_strMBFace = ff.lf.lfFaceName;
  FindFamilyStyles(ff.lf.lfFaceName, m_MBStyles, ff.lf.lfCharSet);
}

void CFontDlg::SetFontFormat(const FONT_FORMAT& ff) {
  m_strStyle = ff.szStyle;
  m_strSize = PointUnit().FormatLengthText(ff.nPointSize, FALSE);
  m_nEffect = ff.nEffect;
  m_nUnderline = ff.nUnderline;
  m_nStrikeOut = ff.nStrikeOut;
  m_crColor = ff.crColor;
  // Outside multi-byte mode this test gives 0, so every face is then kept as the single-byte one.
  if (IsMultiByteCharSet(ff)) {
    FindFamilyStyles(ff.lf.lfFaceName, m_MBStyles, ff.lf.lfCharSet);
    m_strMBFace = ff.lf.lfFaceName;
    m_bSingleByteFace = FALSE;
  } else {
    FindFamilyStyles(ff.lf.lfFaceName, m_SBStyles, ff.lf.lfCharSet);
    m_strSBFace = ff.lf.lfFaceName;
    m_bSingleByteFace = TRUE;
  }
}

void CFontDlg::SetMixedFlags(int nFlags) {
  m_nMixedFlags = nFlags;
  // The face kind decides which text is replaced, so SetFontFormat has to run before this.
  if (nFlags & FONTDLG_MIXED_FACE) (m_bSingleByteFace ? m_strSBFace : m_strMBFace) = m_strAuto;
  if (nFlags & FONTDLG_MIXED_STYLE) m_strStyle = m_strAuto;
  if (nFlags & FONTDLG_MIXED_SIZE) m_strSize = m_strAuto;
}

// Worked out from the current texts and not from m_nMixedFlags, so a part the user has since
// chosen no longer counts as automatic.
int CFontDlg::GetMixedFlags() const {
  int n = 0;
  if (IsAutomaticText(m_strSBFace) || IsAutomaticText(m_strMBFace)) n |= FONTDLG_MIXED_FACE;
  if (IsAutomaticText(m_strStyle)) n |= FONTDLG_MIXED_STYLE;
  if (IsAutomaticText(m_strSize)) n |= FONTDLG_MIXED_SIZE;
  return n;
}

BOOL CFontDlg::AssignStyle(FONT_FORMAT& ff, const CFontFormatArray& list) const {
  if (list.GetSize() == 0) return FALSE;
  int nFound = 0;
  for (int i = 0; i < list.GetSize(); ++i)
    if (m_strStyle == list[i].szStyle) {
      nFound = i;
      break;
    }
  // Brings the variant's own style name along, replacing the text the callers copied into szStyle;
  // the size in ff stays.
  ff.AssignFace(list[nFound]);
  return TRUE;
}

void CFontDlg::GetFontFormat(FONT_FORMAT& ff) {
  lstrcpynA(ff.szStyle, m_strStyle, sizeof(ff.szStyle));
  // The face: the variant of the face in use; a face without variants (typed
  // but not installed) falls back to the multi-byte styles, then to the font
  // panel's format.
  if (!(m_bSingleByteFace && AssignStyle(ff, m_SBStyles)) && !AssignStyle(ff, m_MBStyles)) {
    if (CFontPanel* pPanel = GetFontPanel()) {
      FONT_FORMAT panel;
      pPanel->GetFontFormat(panel);
      ff.AssignFace(panel);
    }
  }
  // The automatic size is 110 tenths, or 11 points. An empty text gives 1, which SetSize raises to
  // its minimum of 10, one point.
  if (IsAutomaticText(m_strSize))
    ff.SetSize(110);
  else
    ff.SetSize(m_strSize.IsEmpty() ? 1 : PointUnit().ParseLengthText(m_strSize, 1));
  // A line kind that is not applied leaves the caller's value in ff untouched.
  if (m_bStrikeOutApplied) ff.nStrikeOut = m_nStrikeOut;
  if (m_bUnderlineApplied) ff.nUnderline = m_nUnderline;
  ff.nEffect = m_nEffect;
  ff.nStyleFlags = (ff.IsItalic() ? FONTSTYLE_ITALIC : 0) | (ff.IsBold() ? FONTSTYLE_BOLD : 0);
  ff.crColor = m_crColor;
}

// Goes by the style list asked for and not by the face kind in use, so both kinds can be read from
// one page. With m_bSizeApplied off, the size already in ff stays.
void CFontDlg::BuildFontFormat(FONT_FORMAT& ff, BOOL bSingleByteStyles) {
  lstrcpynA(ff.szStyle, m_strStyle, sizeof(ff.szStyle));
  const CFontFormatArray& list = bSingleByteStyles ? m_SBStyles : m_MBStyles;
  const CFontFormatArray& other = bSingleByteStyles ? m_MBStyles : m_SBStyles;
  // A face typed that is not installed has no variants: the other kind's
  // face, else the font panel's, so that no unknown face reaches an object.
  if (!AssignStyle(ff, list) && !AssignStyle(ff, other)) {
    if (CFontPanel* pPanel = GetFontPanel()) {
      FONT_FORMAT panel;
      pPanel->GetFontFormat(panel);
      ff.AssignFace(panel);
    }
  }
  if (m_bSizeApplied) {
    // The automatic size is 11 points, as GetFontFormat gives it.
    float fPoints = -0.1f;
    if (IsAutomaticText(m_strSize))
      fPoints = 11.0f;
    else if (!m_strSize.IsEmpty() && sscanf(m_strSize, "%f", &fPoints) != 1)
      fPoints = -0.1f;
    // Empty or unreadable text arrives here as -0.1 and becomes 0.1; that makes 1 tenth, which
    // SetSize raises to 10. The small addend below keeps a product just under a whole number from
    // being cut down: "13.2" gives 132.
    if (fPoints < 0.1f) fPoints = 0.1f;
    ff.SetSize((int)(fPoints * 10.0f + 0.0001f));
  }
  if (m_bStrikeOutApplied) ff.nStrikeOut = m_nStrikeOut;
  if (m_bUnderlineApplied) ff.nUnderline = m_nUnderline;
  ff.nEffect = m_nEffect;
  ff.crColor = m_crColor;
}

void CFontDlg::FillStyleList(const CFontFormatArray& list) {
  CComboBox* pStyle = Combo(this, IDC_FONT_STYLE);
  if (pStyle == NULL) return;
  pStyle->ResetContent();
  // Takes index 0 in import mode, so list positions are then one above the indexes of the style
  // array; styles are therefore matched by name.
  if (m_bImportMode) pStyle->AddString(m_strAuto);
  for (int i = 0; i < list.GetSize(); ++i) pStyle->AddString(list[i].szStyle);
}

void CFontDlg::SelectSizeText() {
  CComboBox* pSize = Combo(this, IDC_FONT_SIZE);
  const int n = pSize->FindStringExact(-1, m_strSize);
  if (n >= 0)
    pSize->SetCurSel(n);
  else {
    // Clearing the selection also empties the edit field, so the text has to be set after it.
    pSize->SetCurSel(-1);
    pSize->SetWindowText(m_strSize);
  }
}

BOOL CFontDlg::OnInitDialog() {
  CComboBox* pUnder = Combo(this, IDC_FONT_UNDERLINE);
  CComboBox* pStrike = Combo(this, IDC_FONT_STRIKEOUT);
  for (CComboBox* p : {pUnder, pStrike}) {
    p->SetItemHeight(-1, kLineItemHeight);
    p->SetItemHeight(0, kLineItemHeight);
    for (int i = 0; i < 3; ++i) AddOwnerDrawItem(p, i);
  }
  m_strAuto.LoadString(IDS_FONT_AUTOMATIC);
  // The button has to exist before the base call below, whose UpdateData(FALSE) passes m_crColor
  // to it through DoDataExchange.
  m_btnColor.CreateFromDlgItem(this, IDC_FONT_COLOR, 0x04030201);
  CPropertyPageHelp::OnInitDialog();

  // Effects: the name on the second line of each effect's string.
  CComboBox* pEffect = Combo(this, IDC_FONT_EFFECT);
  for (int i = 0; g_FontEffectIds[i] != 0; ++i) {
    CString s;
    s.LoadString((UINT)g_FontEffectIds[i]);
    const int nBreak = s.Find('\n');
    const int n = pEffect->AddString(nBreak >= 0 ? s.Mid(nBreak + 1) : s);
    // The id goes into the item data, so reading the choice back does not depend on the item's
    // position.
    pEffect->SetItemData(n, (DWORD_PTR)g_FontEffectIds[i]);
  }
  FitComboDropWidth(pEffect);

  // Faces: multi-byte faces in their own list while it is on.
  CComboBox* pSB = Combo(this, IDC_FONT_SB_FACE);
  CComboBox* pMB = Combo(this, IDC_FONT_MB_FACE);
  for (int i = 0; i < GetFontListCount(); ++i) {
    const FONT_FORMAT* pEntry = GetFontListEntry(i);
    // With the multi-byte list disabled, its faces join the single-byte list, which then serves
    // both kinds.
    if (IsMultiByteCharSet(*pEntry) && pMB->IsWindowEnabled())
      pMB->AddString(pEntry->lf.lfFaceName);
    else
      pSB->AddString(pEntry->lf.lfFaceName);
  }
  // From here on a disabled multi-byte list is the sign, here and in OnFaceChange, that faces are
  // chosen from the single-byte list.
  if (pMB->GetCount() == 0) pMB->EnableWindow(FALSE);

  pMB->SetCurSel(pMB->FindStringExact(-1, m_strMBFace));
  const int nSB = pSB->FindStringExact(-1, m_strSBFace);
  if (nSB >= 0)
    pSB->SetCurSel(nSB);
  else
    pSB->SetWindowText(m_strSBFace);
  FindFamilyStyles(m_strSBFace, m_SBStyles, -1);
  FindFamilyStyles(m_strMBFace, m_MBStyles, -1);
  // A multi-byte face in use without its own list is shown in the single-byte list, and both style
  // arrays then hold its variants.
  if (!pMB->IsWindowEnabled() && !m_bSingleByteFace) {
    pSB->SetCurSel(pSB->FindStringExact(-1, m_strMBFace));
    FindFamilyStyles(m_strMBFace, m_SBStyles, -1);
  }
  FillStyleList(m_bSingleByteFace ? m_SBStyles : m_MBStyles);

  int nEffect = 0;
  for (int i = 0; i < pEffect->GetCount(); ++i)
    if ((int)pEffect->GetItemData(i) == m_nEffect) nEffect = i;
  pEffect->SetCurSel(nEffect);

  CComboBox* pSize = Combo(this, IDC_FONT_SIZE);
  FillComboFromStrings(pSize, IDS_FONT_SIZES, ',');
  // A part that is not applied is disabled and its value cleared, so the page shows nothing for
  // it; the getters check the same flags for the lines.
  if (m_bSizeApplied)
    SelectSizeText();
  else {
    pSize->EnableWindow(FALSE);
    pSize->SetCurSel(-1);
    m_strSize.Empty();
  }
  if (!m_bUnderlineApplied) {
    pUnder->EnableWindow(FALSE);
    m_nUnderline = 0;
  }
  if (!m_bStrikeOutApplied) {
    pStrike->EnableWindow(FALSE);
    m_nStrikeOut = 0;
  }
  pUnder->SetCurSel(m_nUnderline >= 0 && m_nUnderline <= 2 ? m_nUnderline : 0);
  pStrike->SetCurSel(m_nStrikeOut >= 0 && m_nStrikeOut <= 2 ? m_nStrikeOut : 0);

  InvalidateRect(NULL);
  // The focus entering a face list runs OnFaceChange through OnCommand;
  // a page not yet visible gets no focus message, so the rule runs here.
  const CString strStyle = m_strStyle;
  GotoDlgCtrl(m_bSingleByteFace || !pMB->IsWindowEnabled() ? (CWnd*)pSB : (CWnd*)pMB);
  OnFaceChange();
  // OnFaceChange has replaced the style with the one at the list position it selected; the copy
  // brings back the owner's style, which is selected by name at the end.
  m_strStyle = strStyle;
  // The focus change and the filling above may have set the flag; only what the user does
  // afterwards should count as a change.
  m_bChanged = FALSE;

  CWxDoc* pDoc = GetCurrentDoc();
  CLayoutSheet* pSheet = pDoc != NULL ? pDoc->GetCurrentSheet() : NULL;
  if (pSheet != NULL && pSheet->m_bInkPaper) m_btnColor.EnableWindow(FALSE);

  CComboBox* pStyle = Combo(this, IDC_FONT_STYLE);
  if (m_bImportMode) {
    CComboBox* pFaces = pMB->IsWindowEnabled() ? pMB : pSB;
    if (pMB->IsWindowEnabled()) pSB->EnableWindow(FALSE);
    // The returned index is used because a sorted list may not put the new item last. The style
    // list needs no such step, as FillStyleList has already added its automatic item.
    const int nAuto = pFaces->AddString(m_strAuto);
    if (m_nMixedFlags & FONTDLG_MIXED_FACE) pFaces->SetCurSel(nAuto);
    if (m_nMixedFlags & FONTDLG_MIXED_STYLE) m_strStyle = m_strAuto;
    if (m_nMixedFlags & FONTDLG_MIXED_SIZE) {
      pSize->SetCurSel(pSize->InsertString(0, m_strAuto));
      m_strSize = m_strAuto;
    }
    pUnder->EnableWindow(FALSE);
    pStrike->EnableWindow(FALSE);
    m_btnColor.EnableWindow(FALSE);
    pEffect->EnableWindow(FALSE);
  }
  const int nStyle = pStyle->FindStringExact(-1, m_strStyle);
  // A style the face does not have falls back to the first item.
  pStyle->SetCurSel(nStyle >= 0 ? nStyle : 0);
  return FALSE;  // the focus was set
}

void CFontDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPageHelp::DoDataExchange(pDX);
  // Texts and indexes travel only from the controls to the members; the other way is done by
  // OnInitDialog, and a later UpdateData(FALSE) refreshes just the colour button.
  if (pDX->m_bSaveAndValidate) {
    m_strStyle = SelectedText(Combo(this, IDC_FONT_STYLE));
    m_strSBFace = SelectedText(Combo(this, IDC_FONT_SB_FACE));
    CComboBox* pSize = Combo(this, IDC_FONT_SIZE);
    // A disabled size box is not read, so m_strSize keeps what OnInitDialog left in it.
    if (IsWindowOn(pSize)) {
      // A typed size is the box's text, not the item it left selected.
      pSize->GetWindowText(m_strSize);
    }
    m_strMBFace = SelectedText(Combo(this, IDC_FONT_MB_FACE));
    DDX_CBIndex(pDX, IDC_FONT_UNDERLINE, m_nUnderline);
    DDX_CBIndex(pDX, IDC_FONT_STRIKEOUT, m_nStrikeOut);
    // DDX_CBIndex gives -1 for a list without a selection, which is stored as no line.
    if (m_nUnderline < 0) m_nUnderline = 0;
    if (m_nStrikeOut < 0) m_nStrikeOut = 0;
  }
  if (m_btnColor.GetSafeHwnd() != NULL) DDX_ColorButton(pDX, IDC_FONT_COLOR, m_crColor);
}

// DoDataExchange does not cover the effect, so callers run this after UpdateData(TRUE). Without a
// selection the member keeps its value.
int CFontDlg::ReadEffectSelection() {
  CComboBox* pEffect = Combo(this, IDC_FONT_EFFECT);
  const int n = pEffect != NULL ? pEffect->GetCurSel() : -1;
  if (n >= 0) m_nEffect = (int)pEffect->GetItemData(n);
  return m_nEffect;
}

void CFontDlg::OnOK() {
  UpdateData(TRUE);
  ReadEffectSelection();
  CPropertyPageHelp::OnOK();
}

BOOL CFontDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nID = LOWORD(wParam);
  const UINT nCode = HIWORD(wParam);
  const BOOL bFaceList = nID == IDC_FONT_SB_FACE || nID == IDC_FONT_MB_FACE;
  if (lParam == 0 || nCode == BN_CLICKED || nCode == CBN_SELCHANGE) {
    m_bChanged = TRUE;
    if (bFaceList && nCode == CBN_SELCHANGE) OnFaceChange();
    InvalidateRect(NULL);
  } else if (bFaceList && nCode == CBN_SETFOCUS) {
    // The face list that receives the focus decides the face kind in use, even when its selection
    // is not changed.
    m_bSingleByteFace = nID == IDC_FONT_SB_FACE;
    m_bChanged = TRUE;
    OnFaceChange();
    InvalidateRect(NULL);
  } else if (nID == IDC_FONT_SB_FACE && nCode == CBN_EDITCHANGE) {
    OnFaceChange();
    InvalidateRect(NULL);
  } else if (nID == IDC_FONT_SIZE && nCode == CBN_KILLFOCUS) {
    // A typed size sends no selection change, so the sample catches up when the focus leaves the
    // box.
    m_bChanged = TRUE;
    OnFaceChange();
    InvalidateRect(NULL);
  }
  return CPropertyPageHelp::OnCommand(wParam, lParam);
}

// Finds the face now in use, reloads its style variants and selects a style again. It overwrites
// m_strStyle, so a caller that needs the old style must keep a copy.
void CFontDlg::OnFaceChange() {
  CComboBox* pSB = Combo(this, IDC_FONT_SB_FACE);
  CComboBox* pMB = Combo(this, IDC_FONT_MB_FACE);
  CComboBox* pStyle = Combo(this, IDC_FONT_STYLE);
  if (pSB == NULL || pMB == NULL || pStyle == NULL) return;
  const BOOL bSB = m_bSingleByteFace || !pMB->IsWindowEnabled();
  CComboBox* pFaces = bSB ? pSB : pMB;
  CString strFace;
  if (pFaces->GetCurSel() < 0 && pFaces == pMB && pMB->GetCount() > 0) pMB->SetCurSel(0);
  if (pFaces->GetCurSel() < 0) {
    // Typing in the single-byte list: the text typed is the face.
    pFaces->GetWindowText(strFace);
    if (strFace.IsEmpty() && pFaces->GetCount() > 0) pFaces->SetCurSel(0);
  }
  if (strFace.IsEmpty()) strFace = SelectedText(pFaces);
  const int nOldStyle = pStyle->GetCurSel();
  CString strLookup = strFace;
  // The automatic text names no face, so the styles offered are those of a default face.
  if (IsAutomaticText(strFace)) strLookup.LoadString(IDS_FONT_DEFAULT_MB);
  CFontFormatArray& styles = m_bSingleByteFace ? m_SBStyles : m_MBStyles;
  FindFamilyStyles(strLookup, styles, -1);
  FillStyleList(styles);
  const int nCount = pStyle->GetCount();
  // Keeps the style by position, limited to the new list: old position 3 in a list of two gives 1,
  // and no old selection gives 0.
  if (nCount > 0) pStyle->SetCurSel(nOldStyle < 0 ? 0 : (nOldStyle < nCount ? nOldStyle : nCount - 1));
  m_strStyle = SelectedText(pStyle);
}

void CFontDlg::OnPaint() {
  // Needed although the drawing uses another device context: without it the update region stays
  // invalid and WM_PAINT keeps coming.
  CPaintDC paint(this);
  CWnd* pArea = GetDlgItem(IDC_FONT_SAMPLE);
  if (pArea == NULL) return;
  UINT nFlags = 0x8000;
  if (m_pColorPage == NULL) nFlags |= 0x40;  // no colour page: ink/paper colours
  CRect rcArea;
  pArea->GetWindowRect(&rcArea);
  ScreenToClient(&rcArea);
  CDC* pDC = GetDC();
  const int nSaved = pDC->SaveDC();
  // Makes one logical unit 1/720 inch, a tenth of a point, so sizes from the format serve directly
  // as heights. The area must be converted by DPtoLP after this.
  pDC->SetMapMode(MM_ANISOTROPIC);
  pDC->SetWindowExt(720, 720);
  pDC->SetViewportExt(pDC->GetDeviceCaps(LOGPIXELSX), pDC->GetDeviceCaps(LOGPIXELSY));
  pDC->SetBkMode(TRANSPARENT);
  CRect rc = rcArea;
  pDC->DPtoLP(&rc);
  pDC->IntersectClipRect(&rc);
  pDC->FillSolidRect(&rc, RGB(255, 255, 255));

  // Reads the controls first, so the sample shows choices that have not been confirmed yet.
  UpdateData(TRUE);
  ReadEffectSelection();
  FONT_FORMAT ff;
  GetFontFormat(ff);
  CWnd* pSize = GetDlgItem(IDC_FONT_SIZE);
  // Without an applied size the sample takes half the height of its area.
  if (pSize != NULL && !pSize->IsWindowEnabled()) ff.SetSize(rc.Height() / 2);

  CWxString str(ff);
  CString strSample;
  if (IsMultiByteCharSet(ff)) {
    strSample.LoadString(IDS_FONT_SAMPLE_MB);
    str.InsertText(0, strSample, strSample.GetLength());
  } else {
    strSample.LoadString(IDS_FONT_SAMPLE_SB);
    str.InsertText(0, strSample, strSample.GetLength());
  }
  str.SetOrigin(rc.left + rc.Width() / 2, rc.top + rc.Height() * 4 / 5);
  str.m_nTextAlign = 30;
  CWxDoc* pDoc = GetCurrentDoc();
  if ((nFlags & 0x40) && pDoc != NULL) {
    pDoc->SelectInkPaperColors(pDC);
    if (ff.nEffect == FONTEFFECT_REVERSE) pDC->FillSolidRect(&rc, pDC->GetTextColor());
  } else {
    // Reached with a colour page, or without one when no document is current to give ink and paper
    // colours.
    nFlags &= ~0x40u;
    if (m_btnColor.GetSafeHwnd() != NULL) {
      const int nSel = m_btnColor.GetCurSel();
      if (nSel >= 0) ff.crColor = m_btnColor.GetColorAt(nSel);
      // The string was built before the colour was read from the button, so it has to be given the
      // format again.
      str.SetFontFormat(ff);
    }
    str.m_crBack = m_pColorPage != NULL ? m_pColorPage->m_crBack : GetFontPanel()->GetColorByKind(3);
    if (ff.nEffect == FONTEFFECT_REVERSE) pDC->FillSolidRect(&rc, ff.crColor);
  }
  str.Measure(pDC, TRUE);
  str.DrawFrameEffect(pDC, nFlags, FALSE, FALSE, pDoc);
  str.Draw(pDC, nFlags);
  str.RemoveChars(0, (int)str.GetSize());
  pDC->RestoreDC(nSaved);
  ReleaseDC(pDC);
}

void CFontDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS) {
  if (nIDCtl == IDC_FONT_UNDERLINE || nIDCtl == IDC_FONT_STRIKEOUT)
    DrawLineItem(lpDIS);
  else
    CPropertyPageHelp::OnDrawItem(nIDCtl, lpDIS);
}

void CFontDlg::DrawLineItem(LPDRAWITEMSTRUCT lpDIS) {
  CDC* pDC = CDC::FromHandle(lpDIS->hDC);
  CRect rc(lpDIS->rcItem);
  if (lpDIS->itemAction & ODA_DRAWENTIRE) {
    pDC->FillSolidRect(&rc, ::GetSysColor(COLOR_WINDOW));
    const int nItem = (int)lpDIS->itemData;
    if (nItem == 1 || nItem == 2) {
      CPen pen(PS_SOLID, 1, ::GetSysColor(COLOR_WINDOWTEXT));
      CPen* pOld = pDC->SelectObject(&pen);
      const int h = rc.Height();
      // A row 24 high gets a single line at 12, or a double one at 9 and 14; the loop draws as
      // many lines as the item's value.
      const int ys[2] = {nItem == 1 ? rc.top + h / 2 : rc.top + h * 2 / 5, rc.top + h * 3 / 5};
      for (int i = 0; i < nItem; ++i) {
        pDC->MoveTo(rc.left + 3, ys[i]);
        pDC->LineTo(rc.right - 3, ys[i]);
      }
      pDC->SelectObject(pOld);
    } else {
      CString s;
      s.LoadString(IDS_KIND_NONE);
      pDC->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
      pDC->SetBkMode(TRANSPARENT);
      pDC->DrawText(s, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
  }
  if (lpDIS->itemState & ODS_SELECTED) {
    // DrawFocusRect inverts pixels, so a second call would erase the frame; it runs only after a
    // full redraw or a selection change. Deselecting paints the frame over in the window colour.
    if (lpDIS->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) pDC->DrawFocusRect(&rc);
  } else if (lpDIS->itemAction & ODA_SELECT) {
    CBrush br(::GetSysColor(COLOR_WINDOW));
    pDC->FrameRect(&rc, &br);
  }
}
