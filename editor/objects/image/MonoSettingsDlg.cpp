/*
 * Runs a modal dialog that edits two-colour conversion settings and shows their effect on part of
 * a picture. Exchange turns the record into slider steps held in members, OnInitDialog puts these
 * into the controls, and the record is written back only after OK. Painting reads the controls
 * again, converts a cached source DIB and draws the result. That cached DIB depends on the picture
 * and the framing but not on the settings, so a change of settings costs one conversion, while a
 * change of framing also rebuilds the source.
 */
#include "editor/objects/image/MonoSettingsDlg.h"

#include <commctrl.h>

#include <algorithm>

#include "editor/imaging/DibUtil.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/objects/image/PicturePreview.h"
#include "platform/wxres42/resource.h"

namespace {

const UINT kWeightSliders[3] = {IDC_MONO_RED, IDC_MONO_GREEN, IDC_MONO_BLUE};
const UINT kWeightTexts[3] = {IDC_MONO_RED_TEXT, IDC_MONO_GREEN_TEXT, IDC_MONO_BLUE_TEXT};
const UINT kFramingCaptions[3] = {IDS_MONO_FRAMING_CORNER, IDS_MONO_FRAMING_CENTRE, IDS_MONO_FRAMING_WHOLE};

int GetSlider(HWND hDlg, UINT nId) { return (int)::SendDlgItemMessage(hDlg, (int)nId, TBM_GETPOS, 0, 0); }

void SetSlider(HWND hDlg, UINT nId, int nPos) { ::SendDlgItemMessage(hDlg, (int)nId, TBM_SETPOS, TRUE, nPos); }

void SetSliderRange(HWND hDlg, UINT nId, int nMin, int nMax) {
  ::SendDlgItemMessage(hDlg, (int)nId, TBM_SETRANGE, FALSE, MAKELPARAM(nMin, nMax));
}

void FreeDib(BYTE* p) {
  if (p != NULL) ::HeapFree(::GetProcessHeap(), 0, p);
}

}  // namespace

BEGIN_MESSAGE_MAP(CMonoSettingsDlg, CDialogHelp)
ON_WM_PAINT()
ON_WM_HSCROLL()
ON_CONTROL_RANGE(BN_CLICKED, IDC_MONO_METHOD_DITHER, IDC_MONO_METHOD_THRESHOLD, OnMethodOrOption)
ON_CONTROL_RANGE(BN_CLICKED, IDC_MONO_DITHER_1, IDC_MONO_EMPHASIS, OnMethodOrOption)
ON_BN_CLICKED(IDC_MONO_DEFAULT, OnDefault)
ON_STN_DBLCLK(IDC_MONO_PREVIEW, OnPreviewDblClk)
END_MESSAGE_MAP()

CMonoSettingsDlg::CMonoSettingsDlg(CWnd* pParent, CBitmapObj* pPicture)
    : CDialogHelp(IDD_MONO_SETTINGS, pParent),
      m_nMethod(-1),
      m_nDitherPattern(-1),
      m_bEmphasis(0),
      m_nRed(30),
      m_nGreen(59),
      m_nBlue(11),
      m_nThresholdStep(25),
      m_nGammaStep(5),
      m_nLastMoved(-1),
      m_pPicture(pPicture),
      m_pPreviewSource(NULL),
      m_nFraming(1),
      m_nRepaints(0) {
  // The first slider move replaces this snapshot, because m_nLastMoved starts at -1 and so differs
  // from each slider index.
  m_snapshot[0] = m_nRed;
  m_snapshot[1] = m_nGreen;
  m_snapshot[2] = m_nBlue;
  ::SetRectEmpty(&m_rcPreview);
}

CMonoSettingsDlg::~CMonoSettingsDlg() { FreeDib(m_pPreviewSource); }

void CMonoSettingsDlg::Exchange(MONO_SETTINGS* pSettings, int nDirection) {
  if (pSettings == NULL) return;
  if (nDirection == 1) {
    m_nMethod = pSettings->nMethod;
    m_nDitherPattern = pSettings->nDitherPattern;
    m_bEmphasis = pSettings->nEmphasis;
    // Whole steps are kept, so values between steps are rounded down: gamma 110 becomes step 5 and
    // is written back as 100.
    m_nGammaStep = pSettings->nGamma / 20;
    m_nThresholdStep = pSettings->wThreshold / 5;
    m_nRed = pSettings->byRed;
    m_nGreen = pSettings->byGreen;
    m_nBlue = pSettings->byBlue;
  } else {
    pSettings->nMethod = m_nMethod;
    pSettings->nDitherPattern = m_nDitherPattern;
    pSettings->nEmphasis = m_bEmphasis;
    pSettings->nGamma = m_nGammaStep * 20;
    pSettings->wThreshold = (WORD)(m_nThresholdStep * 5);
    pSettings->nInversion = 0;
    pSettings->byRed = (BYTE)m_nRed;
    pSettings->byGreen = (BYTE)m_nGreen;
    // Blue is derived rather than copied, so the stored weights add up to 100: red 30 and green 59
    // give 11.
    pSettings->byBlue = (BYTE)(100 - m_nGreen - m_nRed);
  }
}

void CMonoSettingsDlg::DoDataExchange(CDataExchange* pDX) {
  CDialogHelp::DoDataExchange(pDX);
  // While the value is -1 nothing is loaded into the radio group, but the group is still read when
  // the controls are saved.
  if (m_nMethod >= 0 || pDX->m_bSaveAndValidate) DDX_Radio(pDX, IDC_MONO_METHOD_DITHER, m_nMethod);
  if (m_nDitherPattern >= 0 || pDX->m_bSaveAndValidate) DDX_Radio(pDX, IDC_MONO_DITHER_1, m_nDitherPattern);
  DDX_Check(pDX, IDC_MONO_EMPHASIS, m_bEmphasis);
}

BOOL CMonoSettingsDlg::OnInitDialog() {
  CDialogHelp::OnInitDialog();
  // The frame's screen rectangle becomes client coordinates, less one pixel on each side so that
  // the preview does not paint over the frame's edge.
  HWND hFrame = ::GetDlgItem(m_hWnd, IDC_MONO_PREVIEW);
  if (hFrame != NULL) {
    ::GetWindowRect(hFrame, &m_rcPreview);
    ::MapWindowPoints(NULL, m_hWnd, (POINT*)&m_rcPreview, 2);
    ::InflateRect(&m_rcPreview, -1, -1);
  }
  // Needs m_rcPreview from above, since an empty rectangle builds no source.
  BuildPreviewSource();
  // The ranges go in before the positions, because a trackbar clamps a position to the range it
  // has at that moment.
  SetSliderRange(m_hWnd, IDC_MONO_GAMMA, kGammaMin, kGammaMax);
  SetSliderRange(m_hWnd, IDC_MONO_THRESHOLD, 0, kThresholdMax);
  for (UINT nId : kWeightSliders) SetSliderRange(m_hWnd, nId, 0, kWeightMax);
  SetSlider(m_hWnd, IDC_MONO_GAMMA, m_nGammaStep);
  SetSlider(m_hWnd, IDC_MONO_THRESHOLD, m_nThresholdStep);
  CString strCaption;
  strCaption.LoadString(kFramingCaptions[m_nFraming]);
  SetDlgItemText(IDC_MONO_FRAMING, strCaption);
  ShowWeights();
  UpdateGroups();
  return TRUE;
}

void CMonoSettingsDlg::ShowWeights() {
  if (m_hWnd == NULL) return;
  const int weights[3] = {m_nRed, m_nGreen, m_nBlue};
  for (int i = 0; i < 3; ++i) SetSlider(m_hWnd, kWeightSliders[i], weights[i]);
  // The texts take blue as what red and green leave of 100, just as Exchange writes it, while the
  // sliders above show the members.
  const int shown[3] = {m_nRed, m_nBlue == 0 ? 100 - m_nRed : m_nGreen, 100 - m_nRed - m_nGreen};
  for (int i = 0; i < 3; ++i) {
    CString s;
    s.Format("%d%%", shown[i]);
    SetDlgItemText(kWeightTexts[i], s);
  }
}

void CMonoSettingsDlg::UpdateGroups() {
  if (m_hWnd == NULL) return;
  for (UINT nId : {IDC_MONO_DITHER_1, IDC_MONO_DITHER_2, IDC_MONO_DITHER_3, IDC_MONO_EMPHASIS, IDC_MONO_DITHER_LABEL})
    ::EnableWindow(::GetDlgItem(m_hWnd, (int)nId), m_nMethod == MONO_METHOD_DITHER);
  for (UINT nId : {IDC_MONO_THRESHOLD, IDC_MONO_THRESHOLD_LABEL1, IDC_MONO_THRESHOLD_LABEL2, IDC_MONO_THRESHOLD_LABEL3})
    ::EnableWindow(::GetDlgItem(m_hWnd, (int)nId), m_nMethod == MONO_METHOD_THRESHOLD);
}

// UpdateData covers the radio groups and the check box; the two step sliders are read by hand. The
// weights are left out because CoupleWeights has to see a slider differ from its member to know
// which one moved.
void CMonoSettingsDlg::ReadControls() {
  if (m_hWnd == NULL) return;
  UpdateData(TRUE);
  m_nGammaStep = GetSlider(m_hWnd, IDC_MONO_GAMMA);
  m_nThresholdStep = GetSlider(m_hWnd, IDC_MONO_THRESHOLD);
}

// Finds the first weight slider that no longer matches its member and shares the rest of 100
// between the other two in the ratio of the snapshot. From 30, 59, 11 with red moved to 50, green
// gets 50 * 59 / 70 = 42 and blue the remaining 8.
void CMonoSettingsDlg::CoupleWeights() {
  if (m_hWnd == NULL) return;
  m_nGammaStep = GetSlider(m_hWnd, IDC_MONO_GAMMA);
  m_nThresholdStep = GetSlider(m_hWnd, IDC_MONO_THRESHOLD);
  int* weights[3] = {&m_nRed, &m_nGreen, &m_nBlue};
  int pos[3];
  for (int i = 0; i < 3; ++i) pos[i] = GetSlider(m_hWnd, kWeightSliders[i]);
  for (int i = 0; i < 3; ++i) {
    if (pos[i] == *weights[i]) continue;
    // The snapshot stays while the same slider keeps moving, so the ratio survives rounding and
    // zero: red dragged to 100 empties the others, and dragged back to 30 it restores 59 and 11.
    if (i != m_nLastMoved) {
      for (int k = 0; k < 3; ++k) m_snapshot[k] = pos[k];
      m_nLastMoved = i;
    }
    int m = pos[i];
    // The indices 0, 1 and 2 add up to 3, which gives the two others: for i = 1 they are 0 and 2.
    int nFirst = i == 0 ? 1 : 0;
    int nSecond = 3 - i - nFirst;
    int nRest = 100 - m;
    int nSum = m_snapshot[nFirst] + m_snapshot[nSecond];
    // With both others at 0 there is no ratio, so the rest is halved. The second share is taken by
    // subtraction, which keeps the sum at exactly 100.
    int nFirstShare = nSum != 0 ? (int)((INT64)nRest * m_snapshot[nFirst] / nSum) : nRest / 2;
    *weights[i] = m;
    *weights[nFirst] = nFirstShare;
    *weights[nSecond] = nRest - nFirstShare;
    ShowWeights();
    RepaintPreview(FALSE);
    break;
  }
}

void CMonoSettingsDlg::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  CoupleWeights();
  CDialogHelp::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CMonoSettingsDlg::OnMethodOrOption(UINT) {
  // Kept before ReadControls overwrites the member, so that a repeated click can be told from a
  // change.
  int nOldMethod = m_nMethod;
  ReadControls();
  UpdateGroups();
  // Error diffusion is slow: clicking it again does not convert again.
  if (!(nOldMethod == MONO_METHOD_DIFFUSION && m_nMethod == MONO_METHOD_DIFFUSION)) RepaintPreview(FALSE);
}

void CMonoSettingsDlg::SetDefaults() {
  m_nMethod = MONO_METHOD_THRESHOLD;
  m_nDitherPattern = 1;
  // 128 is not a multiple of 5: the step is 25, which Exchange writes as 125.
  m_nThresholdStep = 128 / 5;
  m_nGammaStep = 100 / 20;
  m_bEmphasis = 0;
  m_nRed = 30;
  m_nGreen = 59;
  m_nBlue = 11;
  if (m_hWnd == NULL) return;
  UpdateData(FALSE);
  SetSlider(m_hWnd, IDC_MONO_THRESHOLD, m_nThresholdStep);
  SetSlider(m_hWnd, IDC_MONO_GAMMA, m_nGammaStep);
  ShowWeights();
  UpdateGroups();
  RepaintPreview(FALSE);
}

void CMonoSettingsDlg::OnDefault() { SetDefaults(); }

RECT CMonoSettingsDlg::GetPreviewRect(const RECT& rcFrame, SIZE sizePicture, int nFraming) {
  int aw = rcFrame.right - rcFrame.left, ah = rcFrame.bottom - rcFrame.top;
  int w = sizePicture.cx, h = sizePicture.cy;
  if (nFraming == 2) {
    if (w > aw || h > ah) {
      // An empty picture gets factor 0 instead of a division by zero, and BuildPreviewSource then
      // turns the empty rectangle down.
      double f = w > 0 && h > 0 ? std::min((double)aw / w, (double)ah / h) : 0.0;
      w = (int)(w * f);
      h = (int)(h * f);
    }
  } else {
    if (w > aw) w = aw;
    if (h > ah) h = ah;
  }
  RECT rc;
  rc.left = rcFrame.left + (aw - w) / 2;
  rc.top = rcFrame.top + (ah - h) / 2;
  rc.right = rc.left + w;
  rc.bottom = rc.top + h;
  return rc;
}

// Framings 0 and 1 show as many picture pixels as the preview has, so scale is 1:1. Framing 1
// takes them from the middle: 400 pixels in a preview of 100 start at 150.
RECT CMonoSettingsDlg::GetSourcePart(const RECT& rcPreview, SIZE sizePicture, int nFraming) {
  RECT rc = {0, 0, sizePicture.cx, sizePicture.cy};
  if (nFraming == 2) return rc;
  int w = rcPreview.right - rcPreview.left, h = rcPreview.bottom - rcPreview.top;
  if (nFraming == 1) ::OffsetRect(&rc, (sizePicture.cx - w) / 2, (sizePicture.cy - h) / 2);
  rc.right = rc.left + w;
  rc.bottom = rc.top + h;
  return rc;
}

void CMonoSettingsDlg::BuildPreviewSource() {
  FreeDib(m_pPreviewSource);
  m_pPreviewSource = NULL;
  // Returning here leaves the source null, and then ConvertPreview gives null and OnPaint draws no
  // picture.
  if (m_pPicture == NULL || ::IsRectEmpty(&m_rcPreview)) return;
  SIZE size = m_pPicture->GetNaturalSize();
  RECT rcDraw = GetPreviewRect(m_rcPreview, size, m_nFraming);
  RECT rcPart = GetSourcePart(rcDraw, size, m_nFraming);
  int cx = rcDraw.right - rcDraw.left, cy = rcDraw.bottom - rcDraw.top;
  if (cx <= 0 || cy <= 0) return;
  m_pPreviewSource =
      StretchPictureToDib(*m_pPicture, &rcPart, cx, cy, m_nFraming == 2 ? HALFTONE : COLORONCOLOR, 0xFFFFFF, FALSE);
}

BYTE* CMonoSettingsDlg::ConvertPreview() const {
  if (m_pPreviewSource == NULL) return NULL;
  MONO_SETTINGS settings;
  // Defaults first, so that a field Exchange does not write still has a value. Direction 0 only
  // reads the members, so the const_cast changes nothing in the dialog.
  SetDefaultMonoSettings(&settings);
  const_cast<CMonoSettingsDlg*>(this)->Exchange(&settings, 0);
  CMonoConverter converter(&settings, NULL);
  return converter.Convert(m_pPreviewSource, DibBlockSize(m_pPreviewSource));
}

void CMonoSettingsDlg::RepaintPreview(BOOL bErase) {
  // Counts requests, with or without a window, not actual paints.
  ++m_nRepaints;
  if (m_hWnd != NULL) InvalidateRect(&m_rcPreview, bErase);
}

void CMonoSettingsDlg::NextFraming() {
  m_nFraming = m_nFraming >= 2 ? 0 : m_nFraming + 1;
  CString strCaption;
  strCaption.LoadString(kFramingCaptions[m_nFraming]);
  if (m_hWnd != NULL) SetDlgItemText(IDC_MONO_FRAMING, strCaption);
  BuildPreviewSource();
  // Erases, because the new framing may cover less of the frame than the previous one.
  RepaintPreview(TRUE);
}

void CMonoSettingsDlg::OnPreviewDblClk() { NextFraming(); }

void CMonoSettingsDlg::OnPaint() {
  // Constructed before any return: it validates the update region, without which WM_PAINT would
  // keep coming.
  CPaintDC dc(this);
  if (m_pPicture == NULL) return;
  ReadControls();
  BYTE* pMono = ConvertPreview();
  if (pMono == NULL) return;
  SIZE size = m_pPicture->GetNaturalSize();
  RECT rcDraw = GetPreviewRect(m_rcPreview, size, m_nFraming);
  DrawPackedDib(dc.m_hDC, rcDraw, pMono, COLORONCOLOR);
  FreeDib(pMono);
}

int RunMonoSettingsDialog(CWnd* pParent, CBitmapObj* pPicture, MONO_SETTINGS* pSettings) {
  if (pSettings == NULL) return IDCANCEL;
  CMonoSettingsDlg dlg(pParent, pPicture);
  // Must precede DoModal, since OnInitDialog fills the controls from the members.
  dlg.Exchange(pSettings, 1);
  if (dlg.DoModal() != IDOK) return IDCANCEL;
  dlg.Exchange(pSettings, 0);
  return IDOK;
}
