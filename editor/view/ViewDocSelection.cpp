// The label view's side of the document's view operations: every layout
// view of a document selects or deselects objects and ends or moves its
// text editing when the document asks (undo, redo, page changes), so that
// no view keeps pointing at objects that leave the page.
#include "editor/document/WxDoc.h"
#include "editor/text/TextObj.h"
#include "editor/view/TextTool.h"
#include "editor/view/WxView.h"

namespace {

class CViewDocSelection : public CDocViewSelection {
 public:
  BOOL IsLayoutView(CView* pView) override { return DYNAMIC_DOWNCAST(CWxView, pView) != NULL; }

  void SelectObject(CView* pView, CWxObj* pObj, BOOL bSelect) override {
    CWxView* pLabel = (CWxView*)pView;
    if (pObj == NULL) {
      // The table range goes with the selection: its table may leave too.
      pLabel->m_selTable.Set(NULL, 0);
      pLabel->m_nSelCell = 0;
    }
    pLabel->SelectObject(pObj, bSelect);
    pLabel->InvalidateSelection();
  }

  BOOL EndTextEdit(CView* pView, CWxObj* pObj) override { return ((CWxView*)pView)->EndTextEdit(pObj); }

  void UpdateCaret(CView* pView, BOOL bEditing) override {
    CWxView* pLabel = (CWxView*)pView;
    if (pLabel->GetSafeHwnd() == NULL) return;
    if (bEditing)
      pLabel->m_selText.UpdateCaret(pLabel, FALSE);
    else
      ::HideCaret(pLabel->m_hWnd);
  }

  BOOL IsActiveView(CView* pView) override { return ((CWxView*)pView)->m_bActive != 0; }

  void GetSelection(CView* pView, CWxObjList& list) override {
    CWxView* pLabel = (CWxView*)pView;
    for (POSITION pos = pLabel->m_selection.GetHeadPosition(); pos != NULL;)
      list.AddTail(pLabel->m_selection.GetNextObj(pos));
  }

  CWxObj* GetEditObject(CView* pView) override { return ((CWxView*)pView)->GetEditObject(); }

  void RefreshView(CView* pView) override {
    CWxView* pLabel = (CWxView*)pView;
    if (pLabel->GetSafeHwnd() == NULL) return;
    pLabel->UpdateScrollSizes(NULL);
    pLabel->UpdateRulers(TRUE, TRUE);
    pLabel->Invalidate(FALSE);
  }

  void ResetScroll(CView* pView) override {
    CWxView* pLabel = (CWxView*)pView;
    if (pLabel->GetSafeHwnd() == NULL) return;
    pLabel->ResetScroll();
    pLabel->Invalidate(FALSE);
  }
};

}  // namespace

void InstallDocViewSelection() {
  static CViewDocSelection s_link;
  if (GetDocViewSelection() != &s_link) SetDocViewSelection(&s_link);
}

BOOL CWxView::EndTextEdit(CWxObj* pMoveTo) {
  CWxObj* pText = m_selText.GetText();
  if (pText == NULL) return FALSE;
  if (pMoveTo != NULL) {
    // The edited text was replaced (an undone style change): editing goes
    // on in its replacement, with the same character range.
    const int nStart = m_selText.m_nSelStart, nEnd = m_selText.m_nSelEnd, nAnchor = m_selText.m_nAnchor;
    m_selText.Attach(pMoveTo, NULL);
    m_selText.m_nSelStart = nStart;
    m_selText.m_nSelEnd = nEnd;
    m_selText.m_nAnchor = nAnchor;
    if (pMoveTo->IsKindOf(RUNTIME_CLASS(CTextObj))) ((CTextObj*)pMoveTo)->m_bEditing = TRUE;
    if (m_hWnd != NULL) pMoveTo->Invalidate(this);
    return TRUE;
  }
  // Editing ends; the text stays as it is (an empty one is not removed
  // here: the caller is about to change the page's objects).
  if (pText->IsKindOf(RUNTIME_CLASS(CTextObj))) {
    ((CTextObj*)pText)->m_bEditing = FALSE;
    ((CTextObj*)pText)->m_bFrameFollowsText = FALSE;
  }
  if (m_hWnd != NULL) pText->Invalidate(this);
  m_selText.Attach(NULL, NULL);
  m_selText.m_nAnchor = -1;
  return FALSE;
}
