// The picture commands of a selected bitmap picture (brightness and contrast
// steps, the effects) and the effect picture that drawing uses.
#include <string.h>

#include "editor/document/WxDoc.h"
#include "editor/imaging/DibUtil.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/objects/image/PhotoVariantDlg.h"

namespace {

const int kCmdStep = 5;
const int kCmdUndoAction = 3;
const int kCmdUndoString = 1204;

// SetPhotoDialogHandler swaps this pointer, so the photo effect can run without the real dialog.
PFN_PHOTO_DIALOG g_pfnPhotoDialog = RunPhotoVariantDialog;

}  // namespace

// NULL selects the standard dialog again. The returned handler lets the caller put the previous
// one back.
PFN_PHOTO_DIALOG SetPhotoDialogHandler(PFN_PHOTO_DIALOG pfn) {
  PFN_PHOTO_DIALOG pfnOld = g_pfnPhotoDialog;
  g_pfnPhotoDialog = pfn != NULL ? pfn : RunPhotoVariantDialog;
  return pfnOld;
}

// The range entries depend on the command numbers lying between their two ends; a new command
// numbered inside a range reaches these handlers too.
BEGIN_MESSAGE_MAP(CBitmapObj, CImageObj)
ON_UPDATE_COMMAND_UI_RANGE(ID_PICTURE_BRIGHTER, ID_PICTURE_LESSCONTRAST, OnUpdateAdjust)
ON_UPDATE_COMMAND_UI(ID_PICTURE_CROPMODE, OnUpdateEffect)
ON_UPDATE_COMMAND_UI_RANGE(ID_EFFECT_NONE, ID_EFFECT_PHOTO, OnUpdateEffect)
ON_COMMAND_RANGE(ID_PICTURE_BRIGHTER, ID_PICTURE_LESSCONTRAST, OnAdjust)
ON_COMMAND_RANGE(ID_EFFECT_NONE, ID_EFFECT_PHOTO, OnEffect)
END_MESSAGE_MAP()

void CBitmapObj::OnUpdateAdjust(CCmdUI* pCmdUI) {
  // The photo and ID_EFFECT_MONO branches of ApplyEffect do not read brightness or contrast, so
  // the steps would have no visible result there.
  BOOL bEnable =
      !IsNotDib() && !IsOneBitDib() && m_nEffect != ID_EFFECT_PHOTO && m_nEffect != ID_EFFECT_MONO && m_pField == NULL;
  if (bEnable) {
    switch (pCmdUI->m_nID) {
      case ID_PICTURE_BRIGHTER:
        bEnable = m_nBrightness < 100;
        break;
      case ID_PICTURE_DARKER:
        bEnable = m_nBrightness > 0;
        break;
      case ID_PICTURE_MORECONTRAST:
        bEnable = m_nContrast < 100;
        break;
      // Of the four commands in the range, this leaves ID_PICTURE_LESSCONTRAST.
      default:
        bEnable = m_nContrast > 0;
        break;
    }
  }
  pCmdUI->Enable(bEnable);
}

void CBitmapObj::OnUpdateEffect(CCmdUI* pCmdUI) {
  if (IsNotDib() || m_pField != NULL) {
    pCmdUI->Enable(FALSE);
    return;
  }
  pCmdUI->Enable(TRUE);
  pCmdUI->SetCheck((int)pCmdUI->m_nID == m_nEffect);
}

void CBitmapObj::OnAdjust(UINT nId) {
  if (IsNotDib() || IsOneBitDib()) return;
  // The undo record is taken before any field changes, so it sees the old state.
  if (m_pDocument != NULL) m_pDocument->RecordUndo(this, kCmdUndoAction, kCmdUndoString);
  int* pValue = (nId == ID_PICTURE_BRIGHTER || nId == ID_PICTURE_DARKER) ? &m_nBrightness : &m_nContrast;
  // The sum is limited to 0 to 100 on the next line: 98 + 5 gives 103 and becomes 100, 3 - 5 gives
  // -2 and becomes 0.
  int nValue = *pValue + ((nId == ID_PICTURE_BRIGHTER || nId == ID_PICTURE_MORECONTRAST) ? kCmdStep : -kCmdStep);
  *pValue = nValue < 0 ? 0 : (nValue > 100 ? 100 : nValue);
  m_bTransparent = 0;
  // PrepareEffectPicture returns at once while m_pEffect is set, so without this the old result
  // would be drawn again.
  DropEffectPicture();
  Invalidate(NULL);
}

void CBitmapObj::OnEffect(UINT nId) {
  if (IsNotDib()) return;
  int nEffect = (int)nId;
  if (IsOneBitDib() && nEffect != ID_EFFECT_NONE && nEffect != ID_EFFECT_NEGATIVE) return;
  // The dialog works on a local copy. Cancelling returns before the undo record is made and before
  // any field is touched.
  int nPhoto = m_nPhotoIndex;
  if (nEffect == ID_EFFECT_PHOTO) {
    if (g_pfnPhotoDialog == NULL || g_pfnPhotoDialog(this, &nPhoto) != IDOK) return;
  }
  if (m_pDocument != NULL) m_pDocument->RecordUndo(this, kCmdUndoAction, kCmdUndoString);
  m_bTransparent = 0;
  m_nEffect = nEffect;
  // These values give ApplyEffect an offset of 115 (95 * 128 / 50 - 128) and a contrast factor of
  // 0.2.
  if (nEffect == ID_EFFECT_MONOCHROME) {
    m_nBrightness = 95;
    m_nContrast = 10;
  } else {
    // 50 and 50 are neutral: offset 0 and factor 1.
    m_nBrightness = 50;
    m_nContrast = 50;
  }
  m_nPhotoIndex = nPhoto;
  DropEffectPicture();
  Invalidate(NULL);
}

void CBitmapObj::PrepareEffectPicture() {
  if (GetImageKind() != BMPOBJ_KIND_DIB || m_pEffect != NULL) return;
  if (m_nEffect == ID_EFFECT_NONE && m_nBrightness == 50 && m_nContrast == 50) return;
  // The effect works on a copy because ApplyEffect changes or frees its buffer; m_pData stays the
  // original. If the copy or the effect fails, m_pEffect stays NULL and drawing falls back to
  // m_pData.
  BYTE* pCopy = CopyPackedDib(m_pData);
  if (pCopy == NULL) return;
  m_pEffect = ApplyEffect(pCopy);
}

// Takes ownership of pDib: the buffer is either returned as the result or freed here, and the
// caller must not use it afterwards. NULL means that the effect failed.
BYTE* CBitmapObj::ApplyEffect(BYTE* pDib) {
  CWaitCursor wait;
  BYTE* pResult = NULL;
  if (m_nEffect == ID_EFFECT_MONO) {
    BYTE* pMono = CMonoConverter(&m_mono, NULL).Convert(pDib, DibBlockSize(pDib));
    if (pMono != NULL) {
      // The converter's block is released with HeapFree, while effect pictures belong to DibAlloc
      // and DibFree, so the bytes are copied over.
      DWORD cb = GetDibFileSize((const BITMAPINFOHEADER*)(pMono + sizeof(BITMAPFILEHEADER)));
      pResult = DibAlloc(cb);
      if (pResult != NULL) memcpy(pResult, pMono, cb);
      ::HeapFree(::GetProcessHeap(), 0, pMono);
    }
    DibFree(pDib);
  } else if (m_nEffect == ID_EFFECT_PHOTO) {
    pResult = PhotoCorrectDib(pDib);
    DibFree(pDib);
  } else {
    // Brightness 0, 50 and 100 give offsets -128, 0 and 128; 55 gives 140 - 128 = 12.
    int nOffset = m_nBrightness * 128 / 50 - 128;
    // The factor runs from 0 to 1 up to contrast 50 and then three times as steeply to 4 at 100.
    // Both formulas give 1 at 50, so there is no jump.
    double dContrast = m_nContrast <= 50 ? m_nContrast * 0.02 : m_nContrast * 0.06 - 2;
    if (ApplyColourEffect(pDib, m_nEffect, nOffset, dContrast)) {
      pResult = pDib;
    } else {
      DibFree(pDib);
    }
  }
  // The two-colour display picture was made from the previous picture; dropping it makes DrawDib
  // build a new one.
  DropDisplayPicture();
  return pResult;
}

BYTE* CBitmapObj::PhotoCorrectDib(const BYTE* pDib) {
  BYTE* p24 = ToDib24IfNeeded(pDib);
  if (p24 == NULL) return NULL;
  const BITMAPINFOHEADER* bi = GetInfoHeader(p24);
  int w = bi->biWidth, h = bi->biHeight;
  // The source part is widened by one pixel on each side and then cut to the picture, so the row
  // copies below stay within its bounds.
  RECT rc = GetSourceRect();
  ::InflateRect(&rc, 1, 1);
  RECT rcAll = {0, 0, w, h};
  ::IntersectRect(&rc, &rc, &rcAll);
  int cw = rc.right - rc.left, ch = rc.bottom - rc.top;
  BYTE* pResult = NULL;
  if (cw > 0 && ch > 0) {
    // The source part, cut out row by row (rows are stored bottom-up).
    BYTE* pPart = DibAlloc(54 + (size_t)((cw * 3 + 3) & ~3) * ch);
    // The size is 54 bytes of headers (14 + 40) plus rows padded to four bytes: 5 pixels take 15
    // bytes, stored as 16.
    if (pPart != NULL) {
      MakeHeader24(pPart, cw, ch);
      // Both row numbers are turned over: with h = 100 and rc.top = 10, the first visible row is
      // stored row 89.
      for (int y = 0; y < ch; ++y)
        memcpy(GetRow24(pPart, ch - 1 - (y)), GetRow24(p24, h - 1 - (rc.top + y)) + rc.left * 3, (size_t)cw * 3);
      PHOTO_PARAMS params;
      GetPhotoParams(m_nPhotoIndex, &params);
      BYTE* pCorrected = PhotoCorrect(pPart, params, TRUE);
      if (pCorrected != NULL) {
        // The corrected part on a button-face ground of the full size.
        COLORREF crFace = ::GetSysColor(COLOR_BTNFACE);
        // The ground may overwrite p24 because the needed pixels were already copied to pPart.
        // Pixels are stored blue, green, red.
        for (int y = 0; y < h; ++y) {
          BYTE* row = GetRow24(p24, y);
          for (int x = 0; x < w; ++x) {
            row[x * 3] = GetBValue(crFace);
            row[x * 3 + 1] = GetGValue(crFace);
            row[x * 3 + 2] = GetRValue(crFace);
          }
        }
        const BITMAPINFOHEADER* bc = GetInfoHeader(pCorrected);
        // The copy back assumes 24-bit rows of exactly cw by ch, so a result of another format or
        // size is rejected.
        if (bc->biBitCount == 24 && bc->biWidth == cw && bc->biHeight == ch) {
          for (int y = 0; y < ch; ++y)
            memcpy(GetRow24(p24, h - 1 - (rc.top + y)) + rc.left * 3, GetRow24(pCorrected, ch - 1 - y), (size_t)cw * 3);
          // Clearing p24 hands it to the caller and keeps the DibFree at the end from releasing
          // the result. On the other paths p24 is freed there and NULL is returned.
          pResult = p24;
          p24 = NULL;
        }
        DibFree(pCorrected);
      }
    }
  }
  DibFree(p24);
  return pResult;
}

void UpdateImageCommandUI(CCmdUI* pCmdUI, CWxObj* pFirstSelected, int nSelectionCount, int nViewMode) {
  if (pCmdUI == NULL) return;
  CBitmapObj* pPicture = pFirstSelected != NULL && pFirstSelected->IsKindOf(RUNTIME_CLASS(CBitmapObj))
                             ? static_cast<CBitmapObj*>(pFirstSelected)
                             : NULL;
  if (pPicture == NULL) {
    pCmdUI->SetCheck(0);
    pCmdUI->Enable(FALSE);
    return;
  }
  // The check mark follows the view mode alone, so with several objects selected the command can
  // be checked and disabled at once.
  pCmdUI->SetCheck(nViewMode == 2 ? 1 : 0);
  pCmdUI->Enable(nSelectionCount == 1 && pPicture->GetImageKind() == BMPOBJ_KIND_DIB);
}
