#include "editor/objects/image/BkgrTheme.h"

#include "bkgrtheme/WxBkgr2.h"
#include "editor/document/LayoutSheet.h"
#include "editor/objects/image/BkgrThemeHelpers.h"
#include "editor/ui/LengthUnit.h"

CBkgrTheme::CBkgrTheme(const CLayoutSheet* pSheet) : m_nTable(pSheet != NULL && pSheet->IsRollModel() ? 1 : 0) {}

int CBkgrTheme::GetThemeID(int nPosition) const {
  if (nPosition <= 0) return 0;
  return BkgrTheme_GetThemeID(m_nTable, nPosition - 1);
}

BOOL CBkgrTheme::HasTheme(int nTheme) const { return BkgrTheme_GetThemeIndex(m_nTable, nTheme) >= 0; }

int CBkgrTheme::GetSheetTheme(int nSheetId, int nFallback) const {
  int nTheme = BkgrTheme_GetSheetThemeID(m_nTable, nSheetId);
  return (BkgrTheme_GetThemeFlag(nTheme) & BKGR_FLAG_SHEET) ? nTheme : nFallback;
}

int CBkgrTheme::FillCombo(CComboBox* pCombo, int nCurrent, UINT nFirstStringId) const {
  if (pCombo == NULL || pCombo->GetSafeHwnd() == NULL) return 0;
  pCombo->ResetContent();
  CString strFirst;
  if (nFirstStringId != 0 && strFirst.LoadString(nFirstStringId) && !strFirst.IsEmpty()) {
    int nItem = pCombo->AddString(strFirst);
    if (nItem >= 0) pCombo->SetItemData(nItem, 0);
  }
  int nSelect = -1;
  BOOL bMetric = GetMeasureUnit(FALSE) == 0;
  int nCount = BkgrTheme_GetCount(m_nTable);
  for (int i = 0; i < nCount; ++i) {
    int nTheme = BkgrTheme_GetThemeID(m_nTable, i);
    CString strName = GetBkgrThemeName(nTheme, bMetric);
    if (strName.IsEmpty()) continue;
    int nItem = pCombo->AddString(strName);
    if (nItem < 0) continue;
    pCombo->SetItemData(nItem, (DWORD_PTR)nTheme);
    if (nTheme == nCurrent) nSelect = nItem;
  }
  if (nSelect < 0) nSelect = 0;
  pCombo->SetCurSel(nSelect);
  return nSelect;
}

void CBkgrTheme::FillMenu(CCmdUI* pCmdUI, int nCurrent, UINT nFirstStringId) const {
  if (pCmdUI == NULL || pCmdUI->m_pMenu == NULL) return;
  HMENU hMenu = pCmdUI->m_pMenu->m_hMenu;
  // Drop what an earlier expansion inserted.
  int nOld = ::GetMenuItemCount(hMenu) - (int)pCmdUI->m_nIndex;
  for (int i = 0; i < nOld; ++i) ::DeleteMenu(hMenu, pCmdUI->m_nID + i, MF_BYCOMMAND);

  UINT nFirst = pCmdUI->m_nID, nMarked = pCmdUI->m_nID, nId = pCmdUI->m_nID;
  UINT nIndex = pCmdUI->m_nIndex;
  CString strFirst;
  if (nFirstStringId != 0 && strFirst.LoadString(nFirstStringId) && !strFirst.IsEmpty()) {
    ::InsertMenuA(hMenu, nIndex++, MF_BYPOSITION | MF_STRING, nId, strFirst);
  }
  ++nId;
  BOOL bMetric = GetMeasureUnit(FALSE) == 0;
  int nCount = BkgrTheme_GetCount(m_nTable);
  for (int i = 0; i < nCount; ++i) {
    int nTheme = BkgrTheme_GetThemeID(m_nTable, i);
    CString strName = GetBkgrThemeName(nTheme, bMetric);
    // An empty name takes no id, so ids stay in step with list positions.
    if (strName.IsEmpty()) continue;
    if (nTheme == nCurrent) nMarked = nId;
    ::InsertMenuA(hMenu, nIndex++, MF_BYPOSITION | MF_STRING, nId, strName);
    ++nId;
  }
  pCmdUI->m_nIndex = nIndex - 1;
  pCmdUI->m_nIndexMax = (UINT)::GetMenuItemCount(hMenu);
  pCmdUI->m_bEnableChanged = TRUE;
  if (nId - 1 >= nFirst) ::CheckMenuRadioItem(hMenu, nFirst, nId - 1, nMarked, MF_BYCOMMAND);
}

void CBkgrTheme::DrawTheme(CDC* pDC, int nTheme, const RECT* pLabel, const RECT* pClip, COLORREF crColor) const {
  if (pDC == NULL || pDC->GetSafeHdc() == NULL) return;
  // The label covers a clip area that lies inside it.
  if (pLabel != NULL && pClip != NULL && pClip->left >= pLabel->left && pClip->top >= pLabel->top &&
      pClip->right <= pLabel->right && pClip->bottom <= pLabel->bottom)
    return;
  int r[4] = {0, 0, 0, 0};
  if (!BkgrTheme_GetDrawRect(nTheme, r)) return;
  RECT rcDraw = {r[0], r[1], r[2], r[3]};
  if (pLabel != NULL) {
    CPoint ptInside = GetBkgrThemeInsideOffset(nTheme, *pLabel);
    ::OffsetRect(&rcDraw, -ptInside.x, -ptInside.y);
  }
  RECT rcMeet;
  if (pClip != NULL && !::IntersectRect(&rcMeet, pClip, &rcDraw)) return;
  HBITMAP hBitmap = BkgrTheme_GetBitmap(nTheme, crColor);
  if (hBitmap == NULL) return;
  HDC hMem = ::CreateCompatibleDC(pDC->GetSafeHdc());
  if (hMem != NULL) {
    BITMAP bm;
    ::GetObject(hBitmap, sizeof(bm), &bm);
    HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
    int nOldMode = ::SetStretchBltMode(pDC->GetSafeHdc(), COLORONCOLOR);
    ::StretchBlt(pDC->GetSafeHdc(), rcDraw.left, rcDraw.top, rcDraw.right - rcDraw.left, rcDraw.bottom - rcDraw.top,
                 hMem, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    ::SetStretchBltMode(pDC->GetSafeHdc(), nOldMode);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
  }
  BkgrTheme_DeleteBitmap(hBitmap);
}
