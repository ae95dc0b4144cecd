// The label document's attribute commands: a temporary object edited in its
// dialog hands the chosen attributes to the default settings panels and to
// the active view's text editing or selection, as one undo step.
#include "editor/document/WxDoc.h"

#include "editor/document/LayoutSheet.h"
#include "editor/document/UndoList.h"
#include "editor/objects/base/WxObjProperty.h"
#include "editor/objects/base/WxPanel.h"
#include "editor/objects/shapes/FrameObj.h"
#include "editor/objects/shapes/RectObj.h"
#include "editor/text/FontPanel.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextPanel.h"
#include "platform/wxres42/resource.h"

namespace {

const int kStepAttributes = 1204;
const int kStepTextStyle = 1205;
const UINT kColorCommand = 33204;

// Every settings panel takes the attributes of the object as its default.
void GiveToPanels(CWxObj* pSource, DWORD dwMask) {
  CObList& panels = GetPanelList();
  for (POSITION pos = panels.GetHeadPosition(); pos != NULL;)
    pSource->GetAttributes(dwMask, 0, (CWxPanel*)panels.GetNext(pos));
}

}  // namespace

// Records one undo step for every target, copies the attributes and redraws.
// With bFramesOnly only frame objects take them. Answers how many took them.
static int ApplyToObjects(CWxDoc* pDoc, CWxObjList& targets, CWxObj* pSource, DWORD dwMask, BOOL bFramesOnly) {
  int nStep = kStepAttributes, nApplied = 0;
  for (POSITION pos = targets.GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = targets.GetNextObj(pos);
    if (bFramesOnly && !pObj->IsKindOf(RUNTIME_CLASS(CFrameObj))) continue;
    pDoc->RecordUndo(pObj, UNDO_CHANGED, nStep);
    nStep = 0;  // one step for all
    pObj->Invalidate(NULL);
    pObj->CopyAttributes(pSource, dwMask);
    if (dwMask & 0x42) pObj->QueryInfo(6, 0, NULL);
    pObj->Invalidate(NULL);
    ++nApplied;
  }
  if (nApplied > 0) pDoc->SetModifiedFlag(TRUE);
  return nApplied;
}

void CWxDoc::OnFontAttributes() {
  // The font sheet on a text that starts from the format of what it will
  // change (the text being edited at its caret, else the first selected
  // object with fonts), so that whatever the user chooses there differs
  // from where it started and is applied; the font panel's defaults only
  // without such an object.
  CDocViewSelection* pViews = GetDocViewSelection();
  CView* pView = FindActiveView();
  CTextObj temp;
  temp.SetAttributes(WXATTR_FONTS, 0, GetFontPanel());
  CWxObj* pFrom = pViews != NULL && pView != NULL ? pViews->GetEditObject(pView) : NULL;
  if (pFrom == NULL && pViews != NULL && pView != NULL) {
    CWxObjList selection;
    pViews->GetSelection(pView, selection);
    for (POSITION pos = selection.GetHeadPosition(); pos != NULL && pFrom == NULL;) {
      CWxObj* pObj = selection.GetNextObj(pos);
      if (pObj->GetAttributeCaps(0x100) != 0 && pObj->IsKindOf(RUNTIME_CLASS(CFontObj))) pFrom = pObj;
    }
    selection.RemoveAll();
  }
  if (pFrom != NULL && pFrom->IsKindOf(RUNTIME_CLASS(CFontObj))) {
    CFontObj* pFont = (CFontObj*)pFrom;
    temp.m_fmtSingleByte = pFont->m_fmtSingleByte;
    temp.m_fmtMultiByte = pFont->m_fmtMultiByte;
    CTextObj* pText = DYNAMIC_DOWNCAST(CTextObj, pFrom);
    if (pText != NULL && pText->m_bEditing)
      temp.m_fmtFont = pText->m_fmtFont;  // the caret's format
    else if (pText != NULL && pText->GetPieceCount() > 0)
      temp.m_fmtFont = pText->GetPiece(0)->m_Format;
    else
      temp.m_fmtFont = pFont->m_fmtFont;
  }
  DWORD dwMask = temp.RunPropertySheet(57696, NULL);
  if (dwMask == 0) return;
  if (dwMask == 0x300) dwMask = (DWORD)-1;  // fonts and text layout: everything
  if (pViews == NULL || pView == NULL) return;
  // The chosen fonts and text layout travel in a panel of their own, which
  // texts apply as they apply the property dock's values: to the edited
  // characters, or to every character of a selected text. (Copying the
  // attributes from the temporary text would carry its text settings only,
  // not its fonts.)
  const DWORD dwApply = dwMask & 0x300;
  CTextPanel chosen;
  temp.GetAttributes(dwApply, 0, &chosen);
  // The text being edited takes them; else the selected objects.
  CWxObj* pEdit = pViews->GetEditObject(pView);
  if (pEdit != NULL) {
    RecordUndo(pEdit, UNDO_CHANGED_STYLE, kStepTextStyle);
    pEdit->Invalidate(NULL);
    BOOL bTaken = pEdit->SetAttributes(dwApply, 0, &chosen);
    pEdit->Invalidate(NULL);
    if (bTaken) {
      SetModifiedFlag(TRUE);
      return;
    }
  }
  CWxObjList selection;
  pViews->GetSelection(pView, selection);
  int nStep = kStepAttributes, nApplied = 0;
  for (POSITION pos = selection.GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = selection.GetNextObj(pos);
    if (pObj->GetAttributeCaps(dwApply) == 0) continue;  // no fonts, no text layout
    RecordUndo(pObj, UNDO_CHANGED, nStep);
    nStep = 0;  // one step for all
    pObj->Invalidate(NULL);
    pObj->SetAttributes(dwApply, 0, &chosen);
    pObj->Invalidate(NULL);
    ++nApplied;
  }
  if (nApplied > 0) SetModifiedFlag(TRUE);
  selection.RemoveAll();
}

void CWxDoc::OnFrameAttributes() {
  // The frame's own dialog on a temporary frame; the frames of the
  // selection take all its settings.
  CFrameObj temp(CRect(0, 0, 0, 0));
  temp.SetAttributes(WXATTR_ALL, 0, NULL);
  if (!temp.EditProperties()) return;
  CDocViewSelection* pViews = GetDocViewSelection();
  CView* pView = FindActiveView();
  if (pViews == NULL || pView == NULL) return;
  CWxObjList selection;
  pViews->GetSelection(pView, selection);
  ApplyToObjects(this, selection, &temp, 0x80000000u, TRUE);
  selection.RemoveAll();
}

void CWxDoc::OnObjectAttributes(UINT nID) {
  // The object sheet (line and fill, or colours) on a temporary object that
  // starts from the default settings.
  CRectObj temp(CRect(0, 0, 0, 0));
  temp.SetAttributes(WXATTR_ALL, 0, NULL);
  CString strCaption;
  strCaption.LoadString(IDS_WXOBJ_TYPENAME);
  CWxObjProperty sheet(strCaption);
  if (sheet.EditObject(&temp, nID == kColorCommand ? 2 : 1) != IDOK) return;
  DWORD dwMask = sheet.m_dwChangedGroups;
  if (dwMask == 0) return;
  GiveToPanels(&temp, dwMask);
  CDocViewSelection* pViews = GetDocViewSelection();
  CView* pView = FindActiveView();
  if (pViews == NULL || pView == NULL) return;
  CWxObjList selection;
  pViews->GetSelection(pView, selection);
  ApplyToObjects(this, selection, &temp, dwMask, FALSE);
  selection.RemoveAll();
}

// The font dialog changes the edited text or the selected objects that carry
// fonts or a text layout; with neither there is nothing for it to change.
void CWxDoc::OnUpdateFontAttributes(CCmdUI* pCmdUI) {
  CDocViewSelection* pViews = GetDocViewSelection();
  CView* pView = FindActiveView();
  BOOL bEnable = FALSE;
  if (pViews != NULL && pView != NULL) {
    bEnable = pViews->GetEditObject(pView) != NULL;
    CWxObjList selection;
    pViews->GetSelection(pView, selection);
    for (POSITION pos = selection.GetHeadPosition(); pos != NULL && !bEnable;)
      bEnable = selection.GetNextObj(pos)->GetAttributeCaps(0x300) != 0;
    selection.RemoveAll();
  }
  pCmdUI->Enable(bEnable);
}

// The frame dialog changes only the frames of the selection.
void CWxDoc::OnUpdateFrameAttributes(CCmdUI* pCmdUI) {
  CDocViewSelection* pViews = GetDocViewSelection();
  CView* pView = FindActiveView();
  BOOL bEnable = FALSE;
  if (pViews != NULL && pView != NULL) {
    CWxObjList selection;
    pViews->GetSelection(pView, selection);
    for (POSITION pos = selection.GetHeadPosition(); pos != NULL && !bEnable;)
      bEnable = selection.GetNextObj(pos)->IsKindOf(RUNTIME_CLASS(CFrameObj));
    selection.RemoveAll();
  }
  pCmdUI->Enable(bEnable);
}

void CWxDoc::OnUpdateColorAttributes(CCmdUI* pCmdUI) {
  CLayoutSheet* pSheet = GetCurrentSheet();
  pCmdUI->Enable(pSheet == NULL || !pSheet->m_bInkPaper);
}
