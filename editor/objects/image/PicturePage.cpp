/*
 * Runs the property page that edits a picture's cropping, transparency, effect, brightness and
 * contrast on m_copy, the page's own copy of the picture. Handlers read a control and call a
 * setter, which changes the copy, drops the previews it makes stale and invalidates the preview
 * area. The next paint rebuilds what is missing: first a base preview of the whole picture, then
 * an effect preview made from it. Cropping, transparency and the frame are applied while painting.
 * The copy takes the values of the sheet's draw, colour and position pages when this page opens
 * and returns them when it is left.
 */
#include "editor/objects/image/PicturePage.h"

#include <math.h>
#include <string.h>

#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/imaging/DibUtil.h"
#include "editor/objects/base/WxObjProperty.h"
#include "editor/objects/image/BitmapPanel.h"
#include "editor/objects/image/CropDlg.h"
#include "editor/objects/image/MonoSettingsDlg.h"
#include "editor/objects/image/PhotoVariantDlg.h"
#include "editor/objects/image/PicturePreview.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/ProfileUtil.h"
#include "platform/wxres42/resource.h"

namespace {

const UINT kPageCropGroup[] = {IDC_PICTURE_CROP_LABEL1, IDC_PICTURE_CROP_ON, IDC_PICTURE_CROP_LABEL2,
                               IDC_PICTURE_CROP_SHAPE, IDC_PICTURE_CROP_EDIT};
const UINT kPageAdjustGroup[] = {IDC_PICTURE_ADJUST_LABEL1,    IDC_PICTURE_DARK_ICON,         IDC_PICTURE_BRIGHT_ICON,
                                 IDC_PICTURE_BRIGHTNESS,       IDC_PICTURE_BRIGHTNESS_TEXT,   IDC_PICTURE_ADJUST_LABEL2,
                                 IDC_PICTURE_LOWCONTRAST_ICON, IDC_PICTURE_HIGHCONTRAST_ICON, IDC_PICTURE_CONTRAST,
                                 IDC_PICTURE_CONTRAST_TEXT};
const UINT kPageEffectGroup[] = {IDC_PICTURE_EFFECT_LABEL, IDC_PICTURE_EFFECT, IDC_PICTURE_EFFECT_OPTIONS};
const ICON_BUTTON_ENTRY kPageIcons[] = {{IDC_PICTURE_BRIGHT_ICON, 0, 0},
                                        {IDC_PICTURE_DARK_ICON, 1, 0},
                                        {IDC_PICTURE_HIGHCONTRAST_ICON, 2, 0},
                                        {IDC_PICTURE_LOWCONTRAST_ICON, 3, 0}};
// GetEffectChoices keeps this order, and ResetPicture selects list item 0 to show that no effect
// is set, so ID_EFFECT_NONE has to stay first.
const int kPageEffectOrder[] = {ID_EFFECT_NONE,  ID_EFFECT_GREY,       ID_EFFECT_MONO, ID_EFFECT_NEGATIVE,
                                ID_EFFECT_SEPIA, ID_EFFECT_MONOCHROME, ID_EFFECT_PHOTO};

PFN_MONO_SETTINGS_DIALOG g_pfnMonoSettingsDialog = RunMonoSettingsDialog;
// While this is NULL, OnRegister does nothing.
PFN_CLIPART_REGISTER g_pfnClipartRegister = NULL;

// The short name of a command's string: the text after its last line break.
CString PageCommandName(UINT nId) {
  CString str;
  str.LoadString(nId);
  int n = str.ReverseFind('\n');
  // A string such as "Turns the picture grey\nGrey" gives "Grey"; one without a line break comes
  // back whole.
  return n >= 0 ? str.Mid(n + 1) : str;
}

// The values the conversion uses, compared without the threshold.
BOOL PageSameMonoExceptThreshold(const MONO_SETTINGS& a, const MONO_SETTINGS& b) {
  return a.nMethod == b.nMethod && a.nDitherPattern == b.nDitherPattern && a.nGamma == b.nGamma &&
         a.nEmphasis == b.nEmphasis && a.byRed == b.byRed && a.byGreen == b.byGreen && a.byBlue == b.byBlue;
}

}  // namespace

// Hands back the previous handler so that a caller can put it in place again. With NULL set, the
// options button does nothing for the mono effect.
PFN_MONO_SETTINGS_DIALOG SetMonoSettingsDialogHandler(PFN_MONO_SETTINGS_DIALOG pfn) {
  PFN_MONO_SETTINGS_DIALOG pfnOld = g_pfnMonoSettingsDialog;
  g_pfnMonoSettingsDialog = pfn;
  return pfnOld;
}

PFN_CLIPART_REGISTER SetClipartRegisterHandler(PFN_CLIPART_REGISTER pfn) {
  PFN_CLIPART_REGISTER pfnOld = g_pfnClipartRegister;
  g_pfnClipartRegister = pfn;
  return pfnOld;
}

IMPLEMENT_DYNAMIC(CPicturePage, CPropertyPageHelp)

BEGIN_MESSAGE_MAP(CPicturePage, CPropertyPageHelp)
ON_BN_CLICKED(IDC_PICTURE_CROP_ON, OnCropOn)
ON_CBN_SELCHANGE(IDC_PICTURE_CROP_SHAPE, OnCropShape)
ON_BN_CLICKED(IDC_PICTURE_CROP_EDIT, OnCropEdit)
ON_BN_CLICKED(IDC_PICTURE_TRANSPARENT, OnTransparent)
ON_CBN_SELCHANGE(IDC_PICTURE_EFFECT, OnEffectChange)
ON_BN_CLICKED(IDC_PICTURE_EFFECT_OPTIONS, OnEffectOptions)
ON_BN_CLICKED(IDC_PICTURE_RESET, OnReset)
ON_BN_CLICKED(IDC_PICTURE_REGISTER, OnRegister)
ON_WM_HSCROLL()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CPicturePage::CPicturePage(CBitmapObj* pPicture)
    : CPropertyPageHelp(IDD_PICTURE_PAGE, IDS_BITMAP_PAGE_TITLE),
      m_bCrop(0),
      m_bTransparent(0),
      m_pSheet(NULL),
      m_hPreviewRgn(NULL),
      m_pBasePreview(NULL),
      m_pEffectPreview(NULL) {
  m_sizeBase.cx = m_sizeBase.cy = 0;
  if (pPicture != NULL) {
    // The document is set on the copy as well, since OffersPhotoCorrection finds the current sheet
    // through it.
    m_copy.CopyFrom(*pPicture);
    m_copy.m_pDocument = pPicture->m_pDocument;
  }
  // Pictures of other kinds cannot be cropped here. This comes before m_bCrop is taken from the
  // copy, so the check box starts out in agreement with it.
  if (m_copy.GetImageKind() != BMPOBJ_KIND_DIB) {
    m_copy.m_bCropping = 0;
    m_copy.m_nRop = 13;
  }
  m_bCrop = m_copy.m_bCropping;
  m_bTransparent = m_copy.m_bTransparent;
}

// The page owns both preview DIBs and the region; nothing else frees them when it goes.
CPicturePage::~CPicturePage() {
  DibFree(m_pBasePreview);
  DibFree(m_pEffectPreview);
  if (m_hPreviewRgn != NULL) ::DeleteObject(m_hPreviewRgn);
}

// Fills pIds, which needs room for seven entries, and returns how many were written. A one-bit
// picture gets two, none and negative; another gets six, or seven with photo correction.
int CPicturePage::GetEffectChoices(BOOL bOneBit, BOOL bPhoto, int* pIds) {
  int n = 0;
  for (int id : kPageEffectOrder) {
    if (bOneBit && id != ID_EFFECT_NONE && id != ID_EFFECT_NEGATIVE) continue;
    if (id == ID_EFFECT_PHOTO && !bPhoto) continue;
    pIds[n++] = id;
  }
  return n;
}

CString CPicturePage::ShortenSourceName(LPCSTR lpszName) {
  CString strName = lpszName != NULL ? lpszName : "";
  // Up to 18 characters stay as they are. Longer names keep their first 14 and the extension
  // without its dot: "holiday-picture-2.jpeg" becomes "holiday-pictur...jpeg". Without a dot the
  // result ends in the three points.
  if (strName.GetLength() <= 18) return strName;
  int nDot = strName.ReverseFind('.');
  CString strExt = nDot >= 0 ? strName.Mid(nDot + 1) : CString();
  return strName.Left(14) + "..." + strExt;
}

BOOL CPicturePage::OffersPhotoCorrection() const {
  // A picture without a document is offered the correction; with one, the current sheet has to
  // exist and be of the right model.
  if (m_copy.m_pDocument == NULL) return TRUE;
  CLayoutSheet* pSheet = m_copy.m_pDocument->GetCurrentSheet();
  return pSheet != NULL && pSheet->IsStampModel5();
}

// Gives the control's rectangle in the page's client coordinates, as invalidating, painting and
// hit tests need it. Before the page has a window, or without such a control, it is empty.
RECT CPicturePage::GetControlRect(UINT nId) const {
  RECT rc = {0, 0, 0, 0};
  HWND hCtrl = m_hWnd != NULL ? ::GetDlgItem(m_hWnd, (int)nId) : NULL;
  if (hCtrl == NULL) return rc;
  ::GetWindowRect(hCtrl, &rc);
  ::MapWindowPoints(NULL, m_hWnd, (POINT*)&rc, 2);
  return rc;
}

void CPicturePage::EnableGroup(const UINT* pIds, int nCount, BOOL bEnable) {
  if (m_hWnd == NULL) return;
  for (int i = 0; i < nCount; ++i) {
    // A control that the dialog lacks is passed over, so a group may name more than is there.
    HWND h = ::GetDlgItem(m_hWnd, (int)pIds[i]);
    if (h != NULL) ::EnableWindow(h, bEnable);
  }
}

void CPicturePage::EnableAdjustGroup(BOOL bEnable) {
  EnableGroup(kPageAdjustGroup, sizeof(kPageAdjustGroup) / sizeof(kPageAdjustGroup[0]), bEnable);
}

void CPicturePage::UpdateAdjustTexts() {
  if (m_hWnd == NULL) return;
  CString str;
  str.Format("%d%%", m_copy.m_nBrightness);
  SetDlgItemText(IDC_PICTURE_BRIGHTNESS_TEXT, str);
  str.Format("%d%%", m_copy.m_nContrast);
  SetDlgItemText(IDC_PICTURE_CONTRAST_TEXT, str);
}

void CPicturePage::RepaintPreview() {
  if (m_hWnd == NULL) return;
  RECT rc = GetControlRect(IDC_PICTURE_PREVIEW);
  // The background is not erased, because PaintPreview covers its area in one copy from memory and
  // an erase before it would flicker.
  InvalidateRect(&rc, FALSE);
}

void CPicturePage::RepaintSwatch() {
  if (m_hWnd == NULL) return;
  RECT rc = GetControlRect(IDC_PICTURE_SWATCH);
  InvalidateRect(&rc, FALSE);
}

void CPicturePage::DropEffectPreview() {
  DibFree(m_pEffectPreview);
  // The NULL is what makes MakeEffectPreview work again at the next paint; it returns at once
  // while a preview is held.
  m_pEffectPreview = NULL;
}

// ---------------------------------------------------------------------------
// What the controls do

void CPicturePage::SetCropping(BOOL bOn) {
  // The page's flag and the copy's must change together: the first is exchanged with the check
  // box, the second governs the drawing.
  m_bCrop = bOn ? 1 : 0;
  m_copy.m_bCropping = m_bCrop;
  if (!m_bCrop) {
    m_copy.m_nCropShape = 0;
    if (m_hWnd != NULL) ::SendDlgItemMessage(m_hWnd, IDC_PICTURE_CROP_SHAPE, CB_SETCURSEL, 0, 0);
  }
  // Asked for after the flag and shape are set, so the rectangle belongs to the new state.
  m_copy.m_rect = m_copy.GetDisplayRect();
  if (m_hWnd != NULL) {
    CheckDlgButton(IDC_PICTURE_CROP_ON, m_bCrop);
    const UINT ids[] = {IDC_PICTURE_CROP_SHAPE, IDC_PICTURE_CROP_EDIT, IDC_PICTURE_CROP_LABEL2};
    EnableGroup(ids, 3, m_bCrop);
  }
  // The photo effect is worked out again when cropping changes. Other effects keep their preview,
  // which covers the whole picture, and PaintPreview cuts the crop out of it.
  if (m_copy.m_nEffect == ID_EFFECT_PHOTO) DropEffectPreview();
  RepaintPreview();
}

void CPicturePage::SetCropShape(int nShape) {
  // A combo box without a selection reports -1, which must not become a shape. The shape matters
  // for the clip region and the outline alone, so no preview DIB has to be dropped.
  if (nShape < 0) return;
  m_copy.m_nCropShape = nShape;
  RepaintPreview();
}

// Transparency is applied by the image list while painting, so both preview DIBs stay valid and a
// repaint is enough.
void CPicturePage::SetTransparent(BOOL bOn) {
  m_bTransparent = bOn ? 1 : 0;
  m_copy.m_bTransparent = m_bTransparent;
  if (m_hWnd != NULL) {
    CheckDlgButton(IDC_PICTURE_TRANSPARENT, m_bTransparent);
    const UINT ids[] = {IDC_PICTURE_PICK_TEXT, IDC_PICTURE_SWATCH};
    EnableGroup(ids, 2, m_bTransparent);
  }
  RepaintPreview();
  RepaintSwatch();
}

void CPicturePage::SetEffect(int nEffect) {
  m_copy.m_nEffect = nEffect;
  // These two effects have settings of their own, so they enable the options button and disable
  // the brightness and contrast controls.
  BOOL bOptions = nEffect == ID_EFFECT_MONO || nEffect == ID_EFFECT_PHOTO;
  if (m_hWnd != NULL) {
    GetDlgItem(IDC_PICTURE_EFFECT_OPTIONS)->EnableWindow(bOptions);
    EnableAdjustGroup(!bOptions && !m_copy.IsOneBitDib());
  }
  // Choosing an effect replaces the user's adjustment with the effect's starting values.
  // SetAdjustment also drops the old effect pictures and repaints, so it has to come after
  // m_nEffect is set.
  if (nEffect == ID_EFFECT_MONOCHROME)
    SetAdjustment(95, 10);
  else
    SetAdjustment(50, 50);
}

void CPicturePage::SetAdjustment(int nBrightness, int nContrast) {
  // Both values are held to 0 to 100, the range of the sliders: 120 becomes 100 and -5 becomes 0.
  m_copy.m_nBrightness = nBrightness < 0 ? 0 : (nBrightness > 100 ? 100 : nBrightness);
  m_copy.m_nContrast = nContrast < 0 ? 0 : (nContrast > 100 ? 100 : nContrast);
  // The copy's own effect picture and the page's small preview are separate caches made with the
  // old values, so both have to go.
  m_copy.DropEffectPicture();
  if (m_brightness.m_hWnd != NULL) m_brightness.SetPos(m_copy.m_nBrightness);
  if (m_contrast.m_hWnd != NULL) m_contrast.SetPos(m_copy.m_nContrast);
  UpdateAdjustTexts();
  DropEffectPreview();
  // A changed effect or adjustment turns transparency off.
  if (m_bTransparent) SetTransparent(FALSE);
  RepaintPreview();
}

void CPicturePage::ResetPicture() {
  if (m_copy.GetImageKind() != BMPOBJ_KIND_DIB) return;
  SetCropping(FALSE);
  SetTransparent(FALSE);
  // Selecting an item from code sends no change notification, so the effect and the controls that
  // depend on it are set by hand below.
  if (m_hWnd != NULL) ::SendDlgItemMessage(m_hWnd, IDC_PICTURE_EFFECT, CB_SETCURSEL, 0, 0);
  m_copy.m_nEffect = ID_EFFECT_NONE;
  if (m_hWnd != NULL) {
    GetDlgItem(IDC_PICTURE_EFFECT_OPTIONS)->EnableWindow(FALSE);
    EnableAdjustGroup(TRUE);
  }
  // Last, because it drops the previews and repaints with the cropping, transparency and effect
  // already reset.
  SetAdjustment(50, 50);
}

// Keeps the crop's top left corner where it was on the label and shifts the full picture behind
// it. Say the full picture spans 0 to 1000 for 500 pixels and the crop changes from left 50 to 100
// through 300. The old left edge is at 100 and the new crop at 200 to 600, so all moves by -100:
// the full picture to -100 through 900, the crop to 100 through 500.
void CPicturePage::MoveAfterCropChange(const RECT& rcOldCrop) {
  SIZE nat = m_copy.GetNaturalSize();
  // The natural size is the divisor below, so an empty picture has to stop here.
  if (nat.cx <= 0 || nat.cy <= 0) return;
  RECT rcFull = m_copy.m_rcFull;
  double fw = rcFull.right - rcFull.left, fh = rcFull.bottom - rcFull.top;
  // The old and new crop areas on the label at the same scale.
  int oldLeft = rcFull.left + (int)floor(fw * rcOldCrop.left / nat.cx + 0.5);
  int oldTop = rcFull.top + (int)floor(fh * rcOldCrop.top / nat.cy + 0.5);
  // By now the copy holds the new crop; the old one survives only in the parameter.
  const RECT& rc = m_copy.m_rcCrop;
  RECT rcNew = {
      rcFull.left + (int)floor(fw * rc.left / nat.cx + 0.5), rcFull.top + (int)floor(fh * rc.top / nat.cy + 0.5),
      rcFull.left + (int)floor(fw * rc.right / nat.cx + 0.5), rcFull.top + (int)floor(fh * rc.bottom / nat.cy + 0.5)};
  int dx = oldLeft - rcNew.left, dy = oldTop - rcNew.top;
  ::OffsetRect(&m_copy.m_rcFull, dx, dy);
  ::OffsetRect(&rcNew, dx, dy);
  m_copy.m_rect = rcNew;
  // The photo effect depends on the crop, so both of its cached results are dropped.
  if (m_copy.m_nEffect == ID_EFFECT_PHOTO) {
    DropEffectPreview();
    m_copy.DropEffectPicture();
  }
  RepaintPreview();
}

void CPicturePage::PickColour(COLORREF cr) {
  m_copy.m_crTransparent = cr;
  RepaintPreview();
  RepaintSwatch();
}

// ---------------------------------------------------------------------------
// Page life

void CPicturePage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPageHelp::DoDataExchange(pDX);
  // The setters keep these two members equal to the copy's flags, so the exchange shows the copy's
  // state.
  DDX_Check(pDX, IDC_PICTURE_CROP_ON, m_bCrop);
  DDX_Check(pDX, IDC_PICTURE_TRANSPARENT, m_bTransparent);
  DDX_Control(pDX, IDC_PICTURE_BRIGHTNESS, m_brightness);
  DDX_Control(pDX, IDC_PICTURE_CONTRAST, m_contrast);
}

BOOL CPicturePage::OnInitDialog() {
  m_icons.Create(this, kPageIcons, 4, IDB_PICTURE_TOOLS, 0);
  m_icons.SetStaticIcons(this, kPageIcons, 4, 0, 0);
  // The gallery writes the folder it asked for into the machine-wide
  // settings; a value of the user's own profile counts as well.
  CString strClipart = GetProfileStringEx("ClipartSection", "ClipArtFolderPath", "");
  // Without a clip art folder in the settings there is nowhere to register a picture, so the
  // button is hidden.
  if (strClipart.IsEmpty()) GetDlgItem(IDC_PICTURE_REGISTER)->ShowWindow(SW_HIDE);
  BOOL bDib = m_copy.GetImageKind() == BMPOBJ_KIND_DIB;
  GetDlgItem(IDC_PICTURE_RESET)->EnableWindow(bDib);
  SetDlgItemText(IDC_PICTURE_SOURCE, ShortenSourceName(GetFileNamePart(m_copy.GetSourcePath())));
  // The base call runs the data exchange that attaches the two sliders, so the range and position
  // calls have to stay below it.
  CPropertyPageHelp::OnInitDialog();

  CComboBox* pShapes = (CComboBox*)GetDlgItem(IDC_PICTURE_CROP_SHAPE);
  FillComboFromStrings(pShapes, IDS_PICTURE_CROP_SHAPES, '|');
  pShapes->SetCurSel(m_copy.m_nCropShape);
  if (!bDib) {
    EnableGroup(kPageCropGroup, sizeof(kPageCropGroup) / sizeof(kPageCropGroup[0]), FALSE);
  } else if (!m_bCrop) {
    const UINT ids[] = {IDC_PICTURE_CROP_SHAPE, IDC_PICTURE_CROP_EDIT, IDC_PICTURE_CROP_LABEL2};
    EnableGroup(ids, 3, FALSE);
  }
  CString strPick;
  strPick.LoadString(IDS_PICTURE_PICK_COLOR);
  SetDlgItemText(IDC_PICTURE_PICK_TEXT, strPick);
  GetDlgItem(IDC_PICTURE_PICK_TEXT)->EnableWindow(m_bTransparent);
  GetDlgItem(IDC_PICTURE_TRANSPARENT)->EnableWindow(bDib);

  CComboBox* pEffects = (CComboBox*)GetDlgItem(IDC_PICTURE_EFFECT);
  int ids[8];
  int n = GetEffectChoices(m_copy.IsOneBitDib(), OffersPhotoCorrection(), ids);
  for (int i = 0; i < n; ++i) {
    int nItem = pEffects->AddString(PageCommandName((UINT)ids[i]));
    // The command number travels with the item, because the position in the list depends on which
    // effects are offered. OnEffectChange reads it back from there.
    pEffects->SetItemData(nItem, (DWORD_PTR)ids[i]);
    if (ids[i] == m_copy.m_nEffect) pEffects->SetCurSel(nItem);
  }
  m_brightness.SetRange(0, 100);
  m_contrast.SetRange(0, 100);
  m_brightness.SetPos(m_copy.m_nBrightness);
  m_contrast.SetPos(m_copy.m_nContrast);
  UpdateAdjustTexts();
  BOOL bOptions = m_copy.m_nEffect == ID_EFFECT_MONO || m_copy.m_nEffect == ID_EFFECT_PHOTO;
  if (!bDib) {
    EnableGroup(kPageEffectGroup, sizeof(kPageEffectGroup) / sizeof(kPageEffectGroup[0]), FALSE);
    EnableAdjustGroup(FALSE);
  } else if (m_copy.IsOneBitDib() || bOptions) {
    EnableAdjustGroup(FALSE);
  }
  // The button needs both a DIB and an effect with settings; this matches what SetEffect does
  // later.
  GetDlgItem(IDC_PICTURE_EFFECT_OPTIONS)->EnableWindow(bDib && bOptions);
  return TRUE;
}

// TRUE carries the pages' values into the copy, FALSE the copy's into the pages. Pages that were
// not added to the sheet have a negative index and are left alone.
void CPicturePage::ExchangeSheetPages(BOOL bToCopy) {
  if (m_pSheet == NULL) return;
  if (m_pSheet->GetPageIndex(&m_pSheet->m_drawPage) >= 0) m_copy.ExchangeDrawPage(&m_pSheet->m_drawPage, bToCopy);
  if (m_pSheet->GetPageIndex(&m_pSheet->m_colorPage) >= 0) m_copy.ExchangeColorPage(&m_pSheet->m_colorPage, bToCopy);
  if (m_pSheet->GetPageIndex(&m_pSheet->m_posPage) >= 0) m_copy.ExchangePositionPage(&m_pSheet->m_posPage, bToCopy);
}

BOOL CPicturePage::OnSetActive() {
  // The copy takes what the other pages show now.
  ExchangeSheetPages(TRUE);
  // The base preview goes as well, since the position page may have changed the picture's
  // proportions and with them the size it is made for.
  DibFree(m_pBasePreview);
  m_pBasePreview = NULL;
  DropEffectPreview();
  RepaintPreview();
  return CPropertyPageHelp::OnSetActive();
}

BOOL CPicturePage::OnKillActive() {
  // If the base refuses, the page stays active and the other pages keep their values.
  if (!CPropertyPageHelp::OnKillActive()) return FALSE;
  ExchangeSheetPages(FALSE);
  return TRUE;
}

// ---------------------------------------------------------------------------
// Notifications

void CPicturePage::OnCropOn() { SetCropping(IsDlgButtonChecked(IDC_PICTURE_CROP_ON) != 0); }

void CPicturePage::OnCropShape() {
  int nSel = (int)::SendDlgItemMessage(m_hWnd, IDC_PICTURE_CROP_SHAPE, CB_GETCURSEL, 0, 0);
  if (nSel >= 0) SetCropShape(nSel);
}

void CPicturePage::OnCropEdit() {
  // The dialog works on the copy itself, so the old crop has to be saved before it opens.
  RECT rcOld = m_copy.m_rcCrop;
  CCropDlg dlg(this, &m_copy);
  if (dlg.DoModal() == IDOK && dlg.m_bChanged) MoveAfterCropChange(rcOld);
}

void CPicturePage::OnTransparent() { SetTransparent(IsDlgButtonChecked(IDC_PICTURE_TRANSPARENT) != 0); }

void CPicturePage::OnEffectChange() {
  CComboBox* pEffects = (CComboBox*)GetDlgItem(IDC_PICTURE_EFFECT);
  int nSel = pEffects->GetCurSel();
  if (nSel >= 0) SetEffect((int)pEffects->GetItemData(nSel));
}

void CPicturePage::OnEffectOptions() {
  if (m_copy.m_nEffect == ID_EFFECT_MONO) {
    if (g_pfnMonoSettingsDialog == NULL) return;
    // The panel's settings, unless the copy's differ in more than the
    // threshold: then the copy's.
    MONO_SETTINGS start;
    CBitmapPanel::Get()->GetMonoSettings(&start);
    if (!PageSameMonoExceptThreshold(start, m_copy.m_mono)) start = m_copy.m_mono;
    MONO_SETTINGS result = start;
    // A cancelled dialog may have altered result, so the starting values are put back; they are
    // then stored in the panel and the copy just as after OK.
    if (g_pfnMonoSettingsDialog(this, &m_copy, &result) != IDOK) result = start;
    CBitmapPanel::Get()->SetMonoSettings(result);
    m_copy.m_mono = result;
  } else if (m_copy.m_nEffect == ID_EFFECT_PHOTO) {
    CPhotoVariantDlg dlg(this, &m_copy);
    // A negative selection means that no variant was picked, and the former index stays.
    if (dlg.DoModal() == IDOK && dlg.m_nSelected >= 0) m_copy.m_nPhotoIndex = dlg.m_nSelected;
  } else {
    return;
  }
  m_copy.DropEffectPicture();
  DropEffectPreview();
  RepaintPreview();
}

void CPicturePage::OnReset() { ResetPicture(); }

void CPicturePage::OnRegister() {
  if (g_pfnClipartRegister == NULL) return;
  CString strCaption;
  strCaption.LoadString(IDS_PICTURE_REGISTER_CAPTION);
  g_pfnClipartRegister(this, &m_copy, strCaption);
}

void CPicturePage::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  // A slider message does not say here which one moved, so both positions are read. nPos is not
  // used, as it carries a position for the thumb codes alone. The handles are tested because the
  // sliders are attached during OnInitDialog.
  if (m_brightness.m_hWnd != NULL && m_contrast.m_hWnd != NULL)
    SetAdjustment(m_brightness.GetPos(), m_contrast.GetPos());
  CPropertyPageHelp::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CPicturePage::OnLButtonDown(UINT nFlags, CPoint point) {
  // The region is in page coordinates like the mouse point, because PaintPreview builds it from
  // rcShown. It is NULL when no picture was drawn.
  if (m_bTransparent && m_hPreviewRgn != NULL && ::PtInRegion(m_hPreviewRgn, point.x, point.y)) {
    CClientDC dc(this);
    // Read from the screen, so the colour is the one the preview shows, with the effect already
    // applied.
    COLORREF cr = ::GetPixel(dc.m_hDC, point.x, point.y);
    if (cr != CLR_INVALID) PickColour(cr);
  }
  CPropertyPageHelp::OnLButtonDown(nFlags, point);
}

void CPicturePage::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_bTransparent) {
    // The arrow serves outside the picture and also when the picker cannot be loaded; a failed
    // load is tried again at the next move.
    HCURSOR hCursor = ::LoadCursor(NULL, IDC_ARROW);
    if (m_hPreviewRgn != NULL && ::PtInRegion(m_hPreviewRgn, point.x, point.y)) {
      static HCURSOR s_hPicker = NULL;
      if (s_hPicker == NULL) {
        HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE(IDC_PICTURE_PICKER), RT_GROUP_CURSOR);
        s_hPicker = ::LoadCursor(hInst, MAKEINTRESOURCE(IDC_PICTURE_PICKER));
      }
      if (s_hPicker != NULL) hCursor = s_hPicker;
    }
    ::SetClassLongPtrA(m_hWnd, GCLP_HCURSOR, (LONG_PTR)hCursor);
    ::SetCursor(hCursor);
  }
  CPropertyPageHelp::OnMouseMove(nFlags, point);
}

void CPicturePage::OnDestroy() {
  // The picker changed the cursor of the dialog class; other dialogs share it.
  ::SetClassLongPtrA(m_hWnd, GCLP_HCURSOR, (LONG_PTR)::LoadCursor(NULL, IDC_ARROW));
  CPropertyPageHelp::OnDestroy();
}

// ---------------------------------------------------------------------------
// Preview

void CPicturePage::GetPreviewRects(const RECT& rcArea, RECT* prcShown, RECT* prcFull) const {
  int aw = rcArea.right - rcArea.left, ah = rcArea.bottom - rcArea.top;
  RECT rcSources[2] = {m_copy.m_bCropping ? m_copy.GetCropOnLabel() : m_copy.m_rcFull, m_copy.m_rcFull};
  RECT* pOut[2] = {prcShown, prcFull};
  for (int i = 0; i < 2; ++i) {
    if (pOut[i] == NULL) continue;
    double sw = abs(rcSources[i].right - rcSources[i].left), sh = abs(rcSources[i].bottom - rcSources[i].top);
    double s = 0;
    // The smaller ratio makes both sides fit. In an area of 100 x 80, a source of 400 x 200 gets
    // the scale 0.25, so 100 x 50, centred 15 down; the margin of 2 then leaves 2, 17, 98, 63. An
    // empty source keeps scale 0 and ends with negative sides, which the callers test for.
    if (sw > 0 && sh > 0) s = aw / sw < ah / sh ? aw / sw : ah / sh;
    int cx = (int)(sw * s), cy = (int)(sh * s);
    int mx = (aw - cx) / 2, my = (ah - cy) / 2;
    if (mx < 0) mx = 0;
    if (my < 0) my = 0;
    RECT rc = {rcArea.left + mx, rcArea.top + my, rcArea.left + mx + cx, rcArea.top + my + cy};
    ::InflateRect(&rc, -2, -2);
    *pOut[i] = rc;
  }
}

BOOL CPicturePage::MakeBasePreview(const RECT& rcFull) {
  int cx = rcFull.right - rcFull.left, cy = rcFull.bottom - rcFull.top;
  // Tested before the old preview is freed, so an area too small for a picture leaves it in place.
  if (cx <= 0 || cy <= 0) return FALSE;
  DibFree(m_pBasePreview);
  m_pBasePreview = StretchPictureToDib(m_copy, NULL, cx, cy, COLORONCOLOR, ::GetSysColor(COLOR_BTNFACE), FALSE);
  // The size is kept because crop rectangles in picture pixels are scaled to it later.
  m_sizeBase.cx = cx;
  m_sizeBase.cy = cy;
  return m_pBasePreview != NULL;
}

void CPicturePage::MakeEffectPreview() {
  if (m_pBasePreview == NULL || m_pEffectPreview != NULL || m_copy.GetImageKind() != BMPOBJ_KIND_DIB) return;
  // 50 is neutral for both values; with no effect either, the base preview is shown as it is.
  if (m_copy.m_nEffect == ID_EFFECT_NONE && m_copy.m_nBrightness == 50 && m_copy.m_nContrast == 50) return;
  // The effect worked by a picture object of preview size with the copy's
  // effect values and its crop scaled to the preview.
  CBitmapObj preview;
  // The temporary object gets its own copy, so the base preview stays whole for the next effect.
  preview.ReplaceImageData(CopyPackedDib(m_pBasePreview));
  preview.m_nEffect = m_copy.m_nEffect;
  preview.m_nBrightness = m_copy.m_nBrightness;
  preview.m_nContrast = m_copy.m_nContrast;
  preview.m_nPhotoIndex = m_copy.m_nPhotoIndex;
  preview.m_mono = m_copy.m_mono;
  preview.m_bCropping = m_copy.m_bCropping;
  SIZE nat = m_copy.GetNaturalSize();
  // A crop edge at 250 in a picture 1000 wide falls at 50 in a preview 200 wide. MulDiv rounds and
  // keeps the product from overflowing.
  if (nat.cx > 0 && nat.cy > 0) {
    const RECT& rc = m_copy.m_rcCrop;
    ::SetRect(&preview.m_rcCrop, MulDiv(rc.left, m_sizeBase.cx, nat.cx), MulDiv(rc.top, m_sizeBase.cy, nat.cy),
              MulDiv(rc.right, m_sizeBase.cx, nat.cx), MulDiv(rc.bottom, m_sizeBase.cy, nat.cy));
  }
  preview.PrepareEffectPicture();
  // Copied because the temporary object ends with this method. If no effect picture was made, the
  // pointer stays NULL and PaintPreview shows the base.
  if (preview.GetEffectPicture() != NULL) m_pEffectPreview = CopyPackedDib(preview.GetEffectPicture());
}

// Draws everything into a memory bitmap and copies it to the page in one step. Its origin is
// shifted by the area's corner so that page coordinates work for the drawing; the shift is undone
// before the final copy.
void CPicturePage::PaintPreview(CDC* pDC, const RECT& rcArea) {
  int aw = rcArea.right - rcArea.left, ah = rcArea.bottom - rcArea.top;
  if (aw <= 0 || ah <= 0) return;
  CDC mem;
  mem.Attach(::CreateCompatibleDC(pDC->m_hDC));
  HBITMAP hbm = ::CreateCompatibleBitmap(pDC->m_hDC, aw, ah);
  HGDIOBJ hOldBm = ::SelectObject(mem.m_hDC, hbm);
  ::SetViewportOrgEx(mem.m_hDC, -rcArea.left, -rcArea.top, NULL);
  mem.FillSolidRect(&rcArea, ::GetSysColor(COLOR_BTNFACE));
  RECT rcShown, rcFull;
  GetPreviewRects(rcArea, &rcShown, &rcFull);
  // Made for the full picture's size and not the visible part's, so changing the crop needs no new
  // base.
  if (m_pBasePreview == NULL) MakeBasePreview(rcFull);
  MakeEffectPreview();
  const BYTE* pShow = m_pEffectPreview != NULL ? m_pEffectPreview : m_pBasePreview;
  int pw = rcShown.right - rcShown.left, ph = rcShown.bottom - rcShown.top;
  BYTE* pPart = NULL;
  if (pShow != NULL && pw > 0 && ph > 0) {
    SIZE nat = m_copy.GetNaturalSize();
    // The whole preview, unless a crop narrows it; m_sizeBase also holds for the effect preview,
    // which is made from the base.
    RECT rcPart = {0, 0, m_sizeBase.cx, m_sizeBase.cy};
    if (m_copy.m_bCropping && nat.cx > 0 && nat.cy > 0) {
      const RECT& rc = m_copy.m_rcCrop;
      ::SetRect(&rcPart, MulDiv(rc.left, m_sizeBase.cx, nat.cx), MulDiv(rc.top, m_sizeBase.cy, nat.cy),
                MulDiv(rc.right, m_sizeBase.cx, nat.cx), MulDiv(rc.bottom, m_sizeBase.cy, nat.cy));
    }
    if (rcPart.right > rcPart.left && rcPart.bottom > rcPart.top)
      pPart = StretchDibPart(pShow, rcPart, pw, ph, COLORONCOLOR);
  }
  // The region belongs to one painting. If nothing is drawn below it stays NULL, and the colour
  // picker finds nothing to click on.
  if (m_hPreviewRgn != NULL) {
    ::DeleteObject(m_hPreviewRgn);
    m_hPreviewRgn = NULL;
  }
  if (pPart != NULL) {
    // The picture through an image list, masked by the transparent colour
    // when transparency is on.
    void* pBits = NULL;
    HBITMAP hPicture = CreateDibSection24(pw, ph, &pBits);
    if (hPicture != NULL) {
      HDC hdc = ::CreateCompatibleDC(pDC->m_hDC);
      HGDIOBJ hOld = ::SelectObject(hdc, hPicture);
      RECT rcAll = {0, 0, pw, ph};
      // The bitmap is taken out of this DC straight afterwards, because an image list cannot take
      // one that is still selected.
      DrawPackedDib(hdc, rcAll, pPart, COLORONCOLOR);
      ::SelectObject(hdc, hOld);
      ::DeleteDC(hdc);
      HIMAGELIST hList = ImageList_Create(pw, ph, ILC_COLOR24 | (m_bTransparent ? ILC_MASK : 0), 1, 0);
      if (hList != NULL) {
        if (m_bTransparent)
          ImageList_AddMasked(hList, hPicture, m_copy.m_crTransparent);
        else
          ImageList_Add(hList, hPicture, NULL);
        // Saving the state lets the clip region be removed after the picture is drawn, so the
        // frame below is not cut off by it.
        int nSaved = mem.SaveDC();
        m_hPreviewRgn = m_copy.m_bCropping ? m_copy.MakeClipRegion(rcShown) : ::CreateRectRgnIndirect(&rcShown);
        if (m_hPreviewRgn != NULL) {
          // Clip regions are in device units of the memory bitmap.
          HRGN hClip = ::CreateRectRgn(0, 0, 0, 0);
          ::CombineRgn(hClip, m_hPreviewRgn, NULL, RGN_COPY);
          ::OffsetRgn(hClip, -rcArea.left, -rcArea.top);
          ::SelectClipRgn(mem.m_hDC, hClip);
          ::DeleteObject(hClip);
        }
        ImageList_Draw(hList, 0, mem.m_hDC, rcShown.left, rcShown.top, m_bTransparent ? ILD_TRANSPARENT : ILD_NORMAL);
        mem.RestoreDC(nSaved);
        ImageList_Destroy(hList);
      }
      ::DeleteObject(hPicture);
    }
    DibFree(pPart);
    // The frame in the copy's pen, scaled to the preview.
    if (m_copy.m_logpen.lopnStyle != PS_NULL) {
      int nWidth = m_copy.m_logpen.lopnWidth.x;
      RECT rcObj = m_copy.GetDisplayRect();
      int ow = abs(rcObj.right - rcObj.left);
      // Widths of 0 and 1 stay as they are. A pen of 10 on an object 1000 wide scales to 2 in a
      // preview 200 wide and is then raised to 3.
      if (nWidth > 1 && ow > 0) {
        nWidth = MulDiv(nWidth, pw, ow);
        if (nWidth < 3) nWidth = 3;
      }
      // On a sheet that skips the colour page the frame is shown in black, whatever colour the pen
      // holds.
      BOOL bBlack = m_pSheet != NULL && m_pSheet->SkipsColorPage();
      HPEN hPen =
          ::CreatePen((int)m_copy.m_logpen.lopnStyle, nWidth, bBlack ? RGB(0, 0, 0) : m_copy.m_logpen.lopnColor);
      HGDIOBJ hOldPen = ::SelectObject(mem.m_hDC, hPen);
      // The empty brush keeps the outline from being filled over the picture.
      HGDIOBJ hOldBrush = ::SelectObject(mem.m_hDC, ::GetStockObject(NULL_BRUSH));
      if (m_copy.m_bCropping && m_copy.GetImageKind() == BMPOBJ_KIND_DIB)
        DrawCropShapeOutline(mem.m_hDC, m_copy, rcShown);
      else
        ::Rectangle(mem.m_hDC, rcShown.left, rcShown.top, rcShown.right, rcShown.bottom);
      ::SelectObject(mem.m_hDC, hOldPen);
      ::SelectObject(mem.m_hDC, hOldBrush);
      ::DeleteObject(hPen);
    }
  }
  ::SetViewportOrgEx(mem.m_hDC, 0, 0, NULL);
  ::BitBlt(pDC->m_hDC, rcArea.left, rcArea.top, aw, ah, mem.m_hDC, 0, 0, SRCCOPY);
  ::SelectObject(mem.m_hDC, hOldBm);
  ::DeleteObject(hbm);
  ::DeleteDC(mem.Detach());
}

void CPicturePage::OnPaint() {
  CPaintDC dc(this);
  RECT rcPreview = GetControlRect(IDC_PICTURE_PREVIEW);
  ::InflateRect(&rcPreview, -1, -1);
  PaintPreview(&dc, rcPreview);
  RECT rcSwatch = GetControlRect(IDC_PICTURE_SWATCH);
  ::InflateRect(&rcSwatch, -1, -1);
  // With transparency off the swatch takes the dialog's face colour and so looks empty.
  dc.FillSolidRect(&rcSwatch, m_bTransparent ? m_copy.m_crTransparent : ::GetSysColor(COLOR_BTNFACE));
}
