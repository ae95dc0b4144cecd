// Objects made for the fields of a database field set: the kind chosen from
// samples in the database window's field-selection dialog, then one bound
// object per field, with captions beside them when asked.
#include "editor/database/DBFieldSet.h"
#include "editor/database/DBMerge.h"
#include "editor/database/DBMergeHelpers.h"
#include "editor/document/DocExport.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/barcode/BcdObj.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/text/ArrangeObj.h"
#include "editor/text/TextObj.h"

namespace {

CFieldObjectServices* g_pFieldServices = NULL;

// Strings the text objects are prepared with: one line, or several for the
// long text types.
const int kSingleLineText = 17650;
const int kMultiLineText = 17662;
// The caption's least width (half an inch).
const int kMinCaptionWidth = 360;
// Hint of the views' update after objects were added.
const LPARAM kHintObjectsAdded = 5;

}  // namespace

CFieldObjectServices* SetFieldObjectServices(CFieldObjectServices* pServices) {
  CFieldObjectServices* pOld = g_pFieldServices;
  g_pFieldServices = pServices;
  return pOld;
}

CFieldObjectServices* GetFieldObjectServices() { return g_pFieldServices; }

void CWxDoc::ChooseFieldObjects(CDBFieldSet* pSet, CView* pView, const POINT* pPoint) {
  CFieldObjectServices* pServices = g_pFieldServices;
  if (pServices == NULL || pSet == NULL) return;
  if (pView == NULL) pView = pServices->GetFirstLayoutView(this);
  if (pView == NULL) return;
  CDBMerge* pLink = CreateDatabaseLink();
  if (pLink == NULL) return;
  if (!pLink->IsFieldSetTableValid(*pSet)) {
    if (pLink->ConfirmDatabaseChange() != IDOK) return;
    DetachDatabase(FALSE);
  }
  if (!pLink->BindFieldSet(*pSet)) {
    DetachDatabase(FALSE);
    return;
  }
  RECT rc;
  pServices->GetNewObjectRect(pView, &rc);
  CWxObj* samples[4] = {};
  int nSamples = 0;
  CTextObj* pText = new CTextObj(rc);
  pText->InitForInsert(this, kSingleLineText, FALSE);
  samples[nSamples++] = pText;
  CLayoutSheet* pSheet = GetCurrentSheet();
  if (pSheet != NULL && (pSheet->GetMediaFlags() & 0x01) && IsBarcodeAvailable()) samples[nSamples++] = new CBcdObj(rc);
  samples[nSamples++] = new CArrangeObj(rc);
  samples[nSamples++] = new CBitmapObj(rc);
  FIELD_OBJECT_CHOICE choice = {0, FALSE};
  if (pServices->ChooseFieldObject(this, pSet, samples, nSamples, choice) && pSet->GetItemCount() > 0 &&
      choice.nSample >= 0 && choice.nSample < nSamples) {
    // The text entry chooses no template: each field then makes the object
    // its type calls for (a text, or a picture for a picture field).
    CWxObj* pChosen = samples[choice.nSample];
    AddFieldObjects(pSet, pChosen->IsKindOf(RUNTIME_CLASS(CTextObj)) ? NULL : pChosen, pView, pPoint, choice.bCaptions);
  }
  for (int i = 0; i < nSamples; ++i) samples[i]->Delete();
}

int CWxDoc::AddFieldObjects(CDBFieldSet* pSet, CWxObj* pTemplate, CView* pView, const POINT* pPoint, BOOL bCaptions) {
  CFieldObjectServices* pServices = g_pFieldServices;
  CDBMerge* pLink = GetDatabaseLink();
  if (pServices == NULL || pSet == NULL || pView == NULL || pLink == NULL) return 0;
  pServices->ClearSelection(pView);
  RECT R;
  if (pPoint != NULL) {
    POINT pt = *pPoint;
    pServices->ClientToLayout(pView, &pt);
    ::SetRect(&R, pt.x, pt.y, pt.x, pt.y);
  } else {
    pServices->GetNewObjectRect(pView, &R);
  }
  int nAdded = 0;
  for (int n = 0; n < pSet->GetItemCount(); ++n) {
    CDBFieldItem* pItem = pSet->GetItem(n);
    if (pItem == NULL) continue;
    const int t = pItem->m_nType;
    CWxObj* pObj = NULL;
    if (pTemplate != NULL)
      pObj = pTemplate->Clone();
    else if (IsColumnTypeAllowed(0x4006E, t) || IsColumnTypeAllowed(0x40AFF, t))
      pObj = new CTextObj(R);
    else if (IsColumnTypeAllowed(0x400, t))
      pObj = new CBitmapObj(R);
    if (pObj == NULL) continue;
    if (CTextObj* pText = DYNAMIC_DOWNCAST(CTextObj, pObj))
      pText->InitForInsert(this, (t == 201 || t == 203) ? kMultiLineText : kSingleLineText, FALSE);
    if (!pObj->SetField(pItem, pObj->QueryInfo(14, 0, NULL))) {
      pObj->Delete();
      continue;
    }
    int dx = R.left - pObj->m_rect.left, dy = R.top - pObj->m_rect.top;
    if (bCaptions) {
      RECT rcCaption = {R.left + dx, R.top + dy, R.left + dx, R.top + dy};
      CTextObj* pCaption = new CTextObj(rcCaption);
      pCaption->SetText(pItem->m_strName, 0);
      AddObject(pCaption, nAdded == 0);
      pServices->AddToSelection(pView, pCaption);
      int nWidth = pCaption->m_rect.right - pCaption->m_rect.left;
      dx += nWidth > kMinCaptionWidth ? nWidth : kMinCaptionWidth;
      ++nAdded;
    }
    pObj->SetText(pItem->m_strName, 0);
    pObj->Offset(dx, dy);
    pObj->m_dwFlags &= ~WXOBJ_FIXED;
    pObj->m_pField = pLink->FindOrAddFieldItem(pItem);
    AddObject(pObj, nAdded == 0);
    pServices->AddToSelection(pView, pObj);
    ::OffsetRect(&R, 0, pObj->m_rect.bottom - pObj->m_rect.top);
    ++nAdded;
  }
  if (nAdded >= 1) {
    ApplyMergeDisplay(IsMergeDisplayOn(), TRUE);
    UpdateAllViews(NULL, kHintObjectsAdded, NULL);
  }
  return nAdded;
}
