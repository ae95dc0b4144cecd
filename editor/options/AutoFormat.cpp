/*
 * Names auto-format ids, offers them in a combo box, steps through a page's texts and copies texts
 * between object lists by matching ids. An object's id is its m_nKind, and combo items carry the
 * same number as their data. CollectWalk fixes one order, which the next and previous searches and
 * FillTemplateRectMap share; FillTextsFromLabel instead goes over the lists themselves and does
 * not enter tables. Fill the template map before setting texts, because SetTextFitted otherwise
 * measures against a frame that earlier texts may have changed.
 */
#include "editor/options/AutoFormat.h"

#include <set>
#include <vector>

#include "editor/objects/base/WxObj.h"
#include "editor/objects/table/TableObj.h"
#include "platform/wxres42/resource.h"

namespace {

// The texts of the walk in order.
void CollectWalk(CWxObjList* pList, std::vector<CWxObj*>& walk) {
  if (pList == NULL) return;
  for (POSITION pos = pList->GetTailPosition(); pos != NULL;) {
    CWxObj* pObj = pList->GetPrevObj(pos);
    // The list is read backwards but a table's cells forwards. A table found as a cell's content
    // is not entered in turn.
    if (pObj->IsKindOf(RUNTIME_CLASS(CTableObj))) {
      CTableObj* pTable = static_cast<CTableObj*>(pObj);
      for (POSITION cell = pTable->GetFirstCellPosition(); cell != NULL;) {
        CWxObj* pContent = pTable->GetNextCell(cell)->GetContent();
        if (pContent != NULL && IsTextObject(pContent)) walk.push_back(pContent);
      }
    } else if (IsTextObject(pObj)) {
      walk.push_back(pObj);
    }
  }
}

}  // namespace

CString GetAutoFormatUserName(int nId) {
  if (nId < AUTOFORMAT_USER_FIRST || nId > AUTOFORMAT_USER_LAST) return CString();
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) return CString();
  CString strValue;
  // Id 100 reads "UserID1" and id 109 reads "UserID10".
  strValue.Format("UserID%d", nId - 99);
  return pApp->GetProfileString("Settings\\AutoFormat", strValue, "");
}

CString GetAutoFormatIdName(int nId) {
  int nKind = 0;
  UINT nString = 0;
  for (int i = 0; CWxObj::GetKindCaptionEntry(i, &nKind, &nString); ++i)
    if (nKind == nId) {
      // A table entry wins over a user name with the same id. If its string does not load, the
      // result is empty and the user names are not tried.
      CString s;
      s.LoadString(nString);
      return s;
    }
  return GetAutoFormatUserName(nId);
}

void FillAutoFormatIdCombo(CComboBox* pCombo) {
  if (pCombo == NULL) return;
  int nKind = 0;
  UINT nString = 0;
  for (int i = 0; CWxObj::GetKindCaptionEntry(i, &nKind, &nString); ++i) {
    CString s;
    if (!s.LoadString(nString)) continue;
    // AddString returns the place where the item landed, which in a sorted combo need not be the
    // end; a negative value means it was not added.
    int n = pCombo->AddString(s);
    if (n >= 0) pCombo->SetItemData(n, (DWORD_PTR)nKind);
  }
  for (int nId = AUTOFORMAT_USER_FIRST; nId <= AUTOFORMAT_USER_LAST; ++nId) {
    CString s = GetAutoFormatUserName(nId);
    if (s.IsEmpty()) continue;
    int n = pCombo->AddString(s);
    if (n >= 0) pCombo->SetItemData(n, (DWORD_PTR)nId);
  }
}

void SelectAutoFormatIdItem(CComboBox* pCombo, CWxObj* pObj) {
  if (pCombo == NULL) return;
  int nSel = 0;
  if (pObj != NULL)
    for (int i = pCombo->GetCount() - 1; i >= 0; --i)
      if ((int)pCombo->GetItemData(i) == pObj->m_nKind) {
        nSel = i;
        break;
      }
  pCombo->SetCurSel(nSel);
}

void ShowAutoFormatIdName(CWnd* pPage, CWxObj* pObj) {
  if (pPage == NULL) return;
  CString s;
  // For no object or a non-text, s stays empty, so the control is cleared of the previous name.
  if (pObj != NULL && IsTextObject(pObj)) s = GetAutoFormatIdName(pObj->m_nKind);
  pPage->SetDlgItemText(IDC_FORM_IDNAME, s);
}

BOOL IsTextObject(CWxObj* pObj) { return pObj != NULL && pObj->QueryInfo(4, 0, NULL) != 0; }

CWxObj* FindNextTextObject(CWxObjList* pList, CWxObj* pObj) {
  std::vector<CWxObj*> walk;
  CollectWalk(pList, walk);
  if (pObj == NULL) return walk.empty() ? NULL : walk[0];
  // Writing i + 1 < size keeps the unsigned arithmetic right for an empty walk. The last text, or
  // an object outside the walk, gives NULL.
  for (size_t i = 0; i + 1 < walk.size(); ++i)
    if (walk[i] == pObj) return walk[i + 1];
  return NULL;
}

CWxObj* FindPreviousTextObject(CWxObjList* pList, CWxObj* pObj) {
  std::vector<CWxObj*> walk;
  CollectWalk(pList, walk);
  // The first text has no predecessor. A null object matches nothing here, so there is no wrap to
  // the last text.
  for (size_t i = 1; i < walk.size(); ++i)
    if (walk[i] == pObj) return walk[i - 1];
  return NULL;
}

BOOL IsFieldStepClick(WPARAM wParam, BOOL* pbNext) {
  const UINT nId = LOWORD(wParam);
  if ((nId != IDC_FIELD_NEXT && nId != IDC_FIELD_PREV) || HIWORD(wParam) != BN_CLICKED) return FALSE;
  *pbNext = nId == IDC_FIELD_NEXT;
  return TRUE;
}

void FillTemplateRectMap(CTemplateRectMap& map, CWxObjList* pList) {
  map.RemoveAll();
  std::vector<CWxObj*> walk;
  CollectWalk(pList, walk);
  for (CWxObj* pObj : walk) {
    CString strText;
    pObj->GetText(strText);
    CRect rc(pObj->m_rect);
    // The empty rectangle is stored, not left out: with no entry, SetTextFitted would hold the
    // text to its present frame.
    if (strText.GetLength() < 2) rc.SetRectEmpty();
    map.SetAt(pObj, rc);
  }
}

void SetTextFitted(CTemplateRectMap& map, CWxObj* pObj, LPCTSTR lpszText) {
  if (pObj == NULL) return;
  CRect rc0;
  // The fallback rectangle must be read before SetText, which can change m_rect.
  if (!map.Lookup(pObj, rc0)) rc0 = pObj->m_rect;
  rc0.NormalizeRect();
  // Setting the text lays it out and lets its frame follow the text.
  pObj->SetText(lpszText, 0);
  if (rc0.IsRectEmpty()) return;
  CRect rc1(pObj->m_rect);
  rc1.NormalizeRect();
  BOOL bChanged = FALSE;
  // Width and height are limited separately. With a 100 x 20 template, a text that lays out as 150
  // x 15 gets the template's left and right back but keeps its own top and bottom.
  if (rc1.Width() > rc0.Width()) {
    rc1.left = rc0.left;
    rc1.right = rc0.right;
    bChanged = TRUE;
  }
  if (rc1.Height() > rc0.Height()) {
    rc1.top = rc0.top;
    rc1.bottom = rc0.bottom;
    bChanged = TRUE;
  }
  if (!bChanged) return;
  pObj->SetRect(rc1);
  if (pObj->m_pOwner != NULL) pObj->m_pOwner->QueryInfo(6, 0, NULL);
}

void FillTextsFromLabel(CTemplateRectMap& map, CWxObjList* pTarget, CWxObjList* pSource) {
  if (pTarget == NULL || pSource == NULL) return;
  // Two targets with id 5 take the first and second source texts of id 5; a third finds none left
  // and keeps its text.
  std::set<CWxObj*> used;
  for (POSITION pos = pTarget->GetHeadPosition(); pos != NULL;) {
    CWxObj* pText = pTarget->GetNextObj(pos);
    if (!IsTextObject(pText) || pText->m_nKind == 0) continue;
    for (POSITION src = pSource->GetHeadPosition(); src != NULL;) {
      CWxObj* pFrom = pSource->GetNextObj(src);
      if (!IsTextObject(pFrom) || pFrom->m_nKind != pText->m_nKind || used.count(pFrom)) continue;
      CString strText;
      pFrom->GetText(strText);
      SetTextFitted(map, pText, strText);
      used.insert(pFrom);
      break;
    }
  }
}
