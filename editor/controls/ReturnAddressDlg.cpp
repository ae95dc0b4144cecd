/*
 * Edits three return-address slots in a modal dialog and keeps them in the application profile.
 * The texts and paths of the slots live in the dialog object, while the controls show just the
 * slot numbered m_nSlot, so the controls must be read back into that slot before the index moves
 * or the profile is written. OnSlotChange does this read-back, both for a new combo choice and for
 * OK. The preview loads the slot's picture file and draws it through FitPictureRect.
 */
#include "editor/controls/ReturnAddressDlg.h"

#include "editor/ui/PathUtil.h"
#include "platform/wxres42/resource.h"

namespace {

const char kSection[] = "Settings\\ReturnAddress";

}  // namespace

IMPLEMENT_DYNAMIC(CImageData, CBitmapObj)

RECT FitPictureRect(SIZE pic, const RECT& rcBox) {
  const int W = rcBox.right - rcBox.left, H = rcBox.bottom - rcBox.top;
  int w = pic.cx, h = pic.cy;
  RECT r = rcBox;
  // An empty picture or box gets the whole box back, which also keeps the divisions below from
  // dividing by zero.
  if (w <= 0 || h <= 0 || W <= 0 || H <= 0) return r;
  int cx, cy;
  // Compares width to height in thousandths, in 64 bits so that the products don't overflow. A 200
  // x 100 picture in a 100 x 100 box gives 2000 against 1000, so the width decides: cx = 100, cy =
  // 50, and the top margin is 25.
  if ((long long)w * 1000 / h < (long long)W * 1000 / H) {
    cx = (int)((long long)w * H / h);
    cy = H;
  } else {
    cx = W;
    cy = (int)((long long)h * W / w);
  }
  r.left = rcBox.left + (W - cx) / 2;
  r.top = rcBox.top + (H - cy) / 2;
  r.right = r.left + cx;
  r.bottom = r.top + cy;
  return r;
}

void CImageData::DrawFitted(CDC* pDC, const RECT& rc) {
  m_rect = FitPictureRect(GetNaturalSize(), rc);
  m_rcFull = m_rect;
  ResetImageRect();
  Draw(pDC, 0);
}

// ---------------------------------------------------------------------------
// CPictCtrl

CPictCtrl::CPictCtrl() : m_pImage(NULL) {}

CPictCtrl::~CPictCtrl() { Clear(); }

void CPictCtrl::Clear() {
  if (m_pImage != NULL) m_pImage->Delete();
  // Nulled so that a second Clear, such as the destructor's, has nothing left to delete.
  m_pImage = NULL;
}

BOOL CPictCtrl::SetImage(LPCSTR lpszPath) {
  Clear();
  m_pImage = new CImageData;
  return lpszPath != NULL && *lpszPath != '\0' && m_pImage->LoadImageFile(lpszPath, FALSE);
}

void CPictCtrl::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  CDC* pDC = CDC::FromHandle(lpDIS->hDC);
  pDC->FillSolidRect(&lpDIS->rcItem, RGB(255, 255, 255));
  // A picture object exists even after a failed load or an empty path, so the kind has to be
  // checked as well as the pointer.
  if (m_pImage != NULL && m_pImage->GetImageKind() >= 0) {
    const int nSaved = pDC->SaveDC();
    m_pImage->DrawFitted(pDC, lpDIS->rcItem);
    pDC->RestoreDC(nSaved);
  }
}

// ---------------------------------------------------------------------------
// CReturnAddressDlg

BEGIN_MESSAGE_MAP(CReturnAddressDlg, CDialogHelp)
ON_CBN_SELCHANGE(IDC_RA_SLOT, OnSlotSelChange)
ON_BN_CLICKED(IDC_RA_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CReturnAddressDlg::CReturnAddressDlg(CWnd* pParent) : CDialogHelp(IDD_RETURN_ADDRESS, pParent), m_nSlot(0) {
  LoadProfile();
}

void CReturnAddressDlg::LoadProfile() {
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) return;
  m_nSlot = (int)pApp->GetProfileInt(kSection, "CurrentUser", 0);
  // m_nSlot indexes the three-element arrays, so a stored number outside 0 to 2 falls back to the
  // first slot.
  if (m_nSlot < 0 || m_nSlot > 2) m_nSlot = 0;
  for (int i = 0; i < 3; ++i) {
    CString strKey;
    strKey.Format("UserTextData%d", i + 1);
    m_strText[i] = pApp->GetProfileString(kSection, strKey, "");
    strKey.Format("UserImgPath%d", i + 1);
    m_strPath[i] = pApp->GetProfileString(kSection, strKey, "");
  }
}

void CReturnAddressDlg::SaveProfile() {
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) return;
  for (int i = 0; i < 3; ++i) {
    CString strKey;
    strKey.Format("UserTextData%d", i + 1);
    pApp->WriteProfileString(kSection, strKey, m_strText[i]);
    strKey.Format("UserImgPath%d", i + 1);
    pApp->WriteProfileString(kSection, strKey, m_strPath[i]);
  }
  pApp->WriteProfileInt(kSection, "CurrentUser", m_nSlot);
  pApp->WriteProfileString(kSection, "TextData", m_strText[m_nSlot]);
  pApp->WriteProfileString(kSection, "ImgPath", m_strPath[m_nSlot]);
}

BOOL CReturnAddressDlg::OnInitDialog() {
  CDialogHelp::OnInitDialog();
  LoadProfile();
  m_edit.SubclassDlgItem(IDC_RA_TEXT, this);
  m_preview.SubclassDlgItem(IDC_RA_PREVIEW, this);
  CComboBox* pCombo = (CComboBox*)GetDlgItem(IDC_RA_SLOT);
  CString strSlots;
  strSlots.LoadString(IDS_RETURN_ADDRESS_SLOTS);
  CString strPiece;
  for (int i = 0; i < 3 && AfxExtractSubString(strPiece, strSlots, i, '|'); ++i) pCombo->AddString(strPiece);
  pCombo->SetCurSel(m_nSlot);
  ShowSlot();
  UpdateData(FALSE);
  return TRUE;
}

void CReturnAddressDlg::ShowSlot() {
  SetDlgItemText(IDC_RA_TEXT, m_strText[m_nSlot]);
  SetDlgItemText(IDC_RA_PATH, m_strPath[m_nSlot]);
  if (m_strPath[m_nSlot].IsEmpty())
    m_preview.Clear();
  else
    m_preview.SetImage(m_strPath[m_nSlot]);
}

void CReturnAddressDlg::OnSlotChange() {
  // Reads the controls under the old index; moving m_nSlot first would store the shown text in the
  // wrong slot.
  GetDlgItemText(IDC_RA_TEXT, m_strText[m_nSlot]);
  GetDlgItemText(IDC_RA_PATH, m_strPath[m_nSlot]);
  CComboBox* pCombo = (CComboBox*)GetDlgItem(IDC_RA_SLOT);
  int n = pCombo != NULL ? pCombo->GetCurSel() : -1;
  // Without a selection GetCurSel gives -1, and the current slot stays.
  if (n >= 0 && n <= 2) m_nSlot = n;
  ShowSlot();
  Invalidate();
}

void CReturnAddressDlg::OnSlotSelChange() { OnSlotChange(); }

void CReturnAddressDlg::OnBrowse() {
  CString strPath;
  if (!CBitmapObj::AskImageFile(strPath)) return;
  // The path goes to the field alone; m_strPath gets it when OnSlotChange next reads the controls,
  // so Cancel drops it.
  SetDlgItemText(IDC_RA_PATH, strPath);
  m_preview.SetImage(strPath);
  Invalidate();
}

void CReturnAddressDlg::OnOK() {
  // The combo still stands on the current slot here, so this call serves to collect the last edits
  // before they are saved.
  OnSlotChange();
  SaveProfile();
  EndDialog(IDOK);
}
