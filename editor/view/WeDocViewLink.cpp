/*
 * Lets document code act on views through the CWeDocViewServices interface, without using the view
 * classes itself. InstallWeDocViewServices registers one stateless object. Its view methods first
 * downcast the CView they are given, and a null view or one of another class yields FALSE, zero or
 * no action. What passes is forwarded to the view, its edit tool or a parent window, while the two
 * setup sheets open over the main window.
 */
#include "editor/view/WeDocViewLink.h"

#include <stdlib.h>

#include "editor/document/WeDoc.h"
#include "editor/options/OptionPage.h"
#include "editor/panels/DockSetupSheet.h"
#include "editor/view/ChildFrame.h"
#include "editor/view/EditTool.h"
#include "editor/view/LayoutSplitWnd.h"
#include "editor/view/WeView.h"
#include "platform/framework/include/afxole.h"
#include "platform/wxres42/resource.h"

namespace {

CWeView* AsLabelView(CView* pView) { return DYNAMIC_DOWNCAST(CWeView, pView); }

class CWeDocViewLink : public CWeDocViewServices {
 public:
  CView* GetFirstLayoutView(CWxDoc* pDoc) override {
    if (pDoc == NULL) return NULL;
    // The test is for CWxView, but the paste and insert methods need a CWeView, so they can still
    // refuse a view returned here.
    for (POSITION pos = pDoc->GetFirstViewPosition(); pos != NULL;) {
      CView* pView = pDoc->GetNextView(pos);
      if (pView != NULL && pView->IsKindOf(RUNTIME_CLASS(CWxView))) return pView;
    }
    return NULL;
  }

  BOOL PasteFile(CView* pView, LPCTSTR lpszPath, BOOL /*bPlainText*/) override {
    CWeView* pLabel = AsLabelView(pView);
    // The view tells text files from pages by their extension.
    return pLabel != NULL && pLabel->PasteHtmlFile(lpszPath, NULL) != 0;
  }

  BOOL IsSingleImageHtml(CView* pView, COleDataObject* pData, CString& strUrl) override {
    CWeView* pLabel = AsLabelView(pView);
    return pLabel != NULL && pLabel->GetSingleImageUrl(pData, strUrl) != 0;
  }

  BOOL InsertLayoutFile(CView* pView, LPCTSTR lpszPath) override {
    CWeView* pLabel = AsLabelView(pView);
    return pLabel != NULL && pLabel->InsertLayoutFile(lpszPath, NULL);
  }

  BOOL InsertImageFile(CView* pView, LPCTSTR lpszPath) override {
    CWeView* pLabel = AsLabelView(pView);
    if (pLabel == NULL) return FALSE;
    RECT rc;
    // Only the top left corner of the proposed rectangle is used. The step counter starts at zero
    // on every call, so nothing carries over from one inserted file to the next.
    pLabel->GetNewObjectRect(&rc, 0);
    POINT pt = {rc.left, rc.top};
    int nStep = 0;
    return pLabel->InsertImageFile(lpszPath, pt, &nStep, NULL);
  }

  CLIPFORMAT GetPasteFormat(CView* pView, COleDataObject* pData) override {
    CWeView* pLabel = AsLabelView(pView);
    return pLabel != NULL ? pLabel->GetPasteFormat(pData) : 0;
  }

  BOOL PasteData(CView* pView, COleDataObject* pData, CLIPFORMAT cf, BOOL bRegister) override {
    CWeView* pLabel = AsLabelView(pView);
    return pLabel != NULL && pLabel->PasteData(pData, cf, NULL, bRegister);
  }

  void ReleaseObjects(CView* pView) override {
    CWxView* pLabel = DYNAMIC_DOWNCAST(CWxView, pView);
    if (pLabel == NULL) return;
    // The tool is cancelled first, while the text, table and object selections are still in place;
    // they are cleared afterwards.
    CEditTool::CancelCurrentTool(pLabel);
    pLabel->m_selText.Attach(NULL, NULL);
    pLabel->m_selTable.Set(NULL, 0);
    pLabel->SelectObject(NULL, FALSE);
  }

  void GetSelection(CView* pView, CWxObjList& list) override {
    CWxView* pLabel = DYNAMIC_DOWNCAST(CWxView, pView);
    if (pLabel == NULL) return;
    // Appends in selection order without emptying the list, so entries the caller already had stay
    // in front.
    for (POSITION pos = pLabel->m_selection.GetHeadPosition(); pos != NULL;)
      list.AddTail(pLabel->m_selection.GetNextObj(pos));
  }

  BOOL GetRememberedPoint(CView* pView, POINT* pPoint) override {
    // The view is only checked for its class: the point is static in CEditTool and thus shared by
    // all views. On FALSE the output is left untouched.
    if (DYNAMIC_DOWNCAST(CWxView, pView) == NULL || pPoint == NULL) return FALSE;
    *pPoint = CEditTool::s_rec.ptLast;
    return TRUE;
  }

  BOOL IsOnUserCut(CView* pView, POINT ptLayout) override {
    CWxView* pLabel = DYNAMIC_DOWNCAST(CWxView, pView);
    if (pLabel == NULL) return FALSE;
    int nHit = CEditTool::HitCutLine(pLabel, ptLayout, ptLayout);
    return nHit == IDC_TOOL_EDGE_H || nHit == IDC_TOOL_EDGE_V;
  }

  void EditPageName(CView* pView) override {
    // Climbs from the view's parent and stops at the first split window, so just one receives the
    // command. A null view ends the loop at once.
    for (CWnd* pParent = pView != NULL ? pView->GetParent() : NULL; pParent != NULL; pParent = pParent->GetParent()) {
      if (pParent->IsKindOf(RUNTIME_CLASS(CLayoutSplitWnd))) {
        pParent->SendMessage(WM_COMMAND, ID_PAGE_RENAME);
        return;
      }
    }
  }

  void ShowDatabasePane(CWxDoc* pDoc) override {
    CView* pView = GetFirstLayoutView(pDoc);
    CChildFrame* pFrame = pView != NULL ? DYNAMIC_DOWNCAST(CChildFrame, pView->GetParentFrame()) : NULL;
    // A window still being made shows it from its initial update.
    if (pFrame != NULL && pFrame->HadInitialUpdate()) pFrame->ShowLinkedDatabase();
  }

  int RunDockSetup(int nStartPage) override { return RunDockSetupSheet(AfxGetMainWnd(), nStartPage); }

  int RunOptions(CWxDoc* pDoc, int nStartPage) override { return RunOptionSheet(AfxGetMainWnd(), pDoc, nStartPage); }
};

}  // namespace

void InstallWeDocViewServices() {
  // Being static, the object outlives this call, and repeated calls register the same one.
  static CWeDocViewLink s_link;
  SetWeDocViewServices(&s_link);
}
