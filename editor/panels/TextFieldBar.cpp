/*
 * Shows the text and format id of the current text object in a bar, writes edits back with undo,
 * and steps to the next or previous text. GetCurrentTextObject is the centre: it also refreshes
 * m_pDocument, which the other methods use afterwards, so it has to run before the document or its
 * views are used. Edits flow from OnCommand into ApplyText or OnAutoFormatIdChange, and
 * WM_WX_OBJECTCHANGE brings the object's state back through UpdateFromObject.
 */
#include "editor/panels/TextFieldBar.h"

#include "editor/document/DocModelSource.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/WxObj.h"
#include "editor/objects/table/TableObj.h"
#include "editor/options/AutoFormat.h"
#include "editor/view/WxView.h"
#include "platform/wxres42/resource.h"

IMPLEMENT_DYNAMIC(CTextFieldBar, CWxDockBarBase)

BEGIN_MESSAGE_MAP(CTextFieldBar, CWxDockBarBase)
ON_UPDATE_COMMAND_UI(IDC_FIELD_NEXT, OnUpdateStep)
ON_UPDATE_COMMAND_UI(IDC_FIELD_PREV, OnUpdateStep)
ON_MESSAGE(WM_WX_OBJECTCHANGE, OnRefresh)
ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
END_MESSAGE_MAP()

CTextFieldBar::CTextFieldBar() : m_pDocument(NULL) {}

CTextFieldBar::~CTextFieldBar() {}

UINT CTextFieldBar::GetTemplateId() { return IDD_TEXTFIELD_BAR; }

BOOL CTextFieldBar::Init() {
  SetCaptionString(IDS_TEXTFIELD_BAR_CAPTION);
  if (m_hWnd == NULL) return TRUE;
  // The controls are attached only if they are not yet, so Init can run again on the same window.
  if (m_edit.m_hWnd == NULL) m_edit.SubclassDlgItem(IDC_FIELD_TEXT, this);
  if (m_combo.m_hWnd == NULL) m_combo.SubclassDlgItem(IDC_FIELD_ID, this);
  FillAutoFormatIdCombo(&m_combo);
  if (m_edit.m_hWnd != NULL) {
    // The system font first; the edit box then takes a font of the text
    // code page when one is configured.
    HFONT hFont = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    if (hFont == NULL) hFont = (HFONT)::GetStockObject(ANSI_VAR_FONT);
    m_edit.SendMessage(WM_SETFONT, (WPARAM)hFont, 0);
    m_edit.ApplyCodePageFont();
  }
  UpdateFromObject(NULL);
  return TRUE;
}

// The active frame's view is preferred, but only if it shows m_pDocument and is a CWxView.
// Otherwise the document's first CWxView is taken, which covers an active window belonging to
// another document.
CWxView* CTextFieldBar::GetActiveView() const {
  if (m_pDocument == NULL) return NULL;
  CFrameWnd* pMain = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
  CFrameWnd* pFrame = pMain != NULL ? pMain->GetActiveFrame() : NULL;
  CView* pView = pFrame != NULL ? pFrame->GetActiveView() : NULL;
  if (pView != NULL && pView->GetDocument() == m_pDocument && pView->IsKindOf(RUNTIME_CLASS(CWxView)))
    return static_cast<CWxView*>(pView);
  for (POSITION pos = m_pDocument->GetFirstViewPosition(); pos != NULL;) {
    CView* p = m_pDocument->GetNextView(pos);
    if (p->IsKindOf(RUNTIME_CLASS(CWxView))) return static_cast<CWxView*>(p);
  }
  return NULL;
}

CWxObj* CTextFieldBar::GetCurrentTextObject() {
  m_pDocument = GetCurrentDoc();
  CWxView* pView = GetActiveView();
  if (pView == NULL) return NULL;
  // The object being edited wins over the selection. Of the selection, a table at the head is
  // searched through its cells first; if they hold no text, the selection itself is searched.
  if (pView->GetEditObject() != NULL) return pView->GetEditObject();
  if (pView->m_selection.IsEmpty()) return NULL;
  CWxObj* pFirst = pView->m_selection.GetHeadObj();
  if (pFirst->IsKindOf(RUNTIME_CLASS(CTableObj))) {
    CWxObjList cells;
    static_cast<CTableObj*>(pFirst)->GetCellObjects(cells);
    CWxObj* pText = FindNextTextObject(&cells, NULL);
    cells.RemoveAll();
    if (pText != NULL) return pText;
  }
  return FindNextTextObject(&pView->m_selection, NULL);
}

void CTextFieldBar::UpdateFromObject(CWxObj* pObj) {
  if (m_edit.m_hWnd == NULL || m_combo.m_hWnd == NULL) return;
  CString strText, strShown;
  if (pObj != NULL) pObj->GetText(strText);
  m_edit.GetWindowText(strShown);
  // Setting the text anew would reset the caret, so equal text is left alone.
  if (strShown != strText) {
    m_edit.SetRedraw(FALSE);
    m_edit.SetWindowText(strText);
    m_edit.SetRedraw(TRUE);
    m_edit.Invalidate();
  }
  // Text put in by the bar must not count as a user edit, because ApplyText writes only when this
  // flag is set.
  m_edit.SetModify(FALSE);
  SelectAutoFormatIdItem(&m_combo, IsTextObject(pObj) ? pObj : NULL);
  m_combo.EnableWindow(pObj != NULL);
  // A locked object's text cannot be edited, though its id combo stays enabled.
  m_edit.EnableWindow(pObj != NULL && !(pObj->m_dwFlags & WXOBJ_LOCKED));
}

void CTextFieldBar::ApplyText() {
  CWxObj* pObj = GetCurrentTextObject();
  if (pObj != NULL && m_pDocument != NULL && m_edit.GetModify()) {
    // Undo is recorded before SetText, while the object still holds the old text.
    m_pDocument->RecordUndo(pObj, 3, IDS_UNDO_TEXT_EDIT);
    m_pDocument->SetModifiedFlag(TRUE);
    CString strText;
    m_edit.GetWindowText(strText);
    // Invalidated before and after the change, as the new text may cover a different area than the
    // old.
    pObj->Invalidate(NULL);
    pObj->SetText(strText, 0);
    pObj->Invalidate(NULL);
    if (pObj->m_pOwner != NULL) pObj->m_pOwner->QueryInfo(6, 0, NULL);
  }
  m_edit.SetModify(FALSE);
}

void CTextFieldBar::OnAutoFormatIdChange() {
  CWxObj* pObj = GetCurrentTextObject();
  int nSel = m_combo.GetCurSel();
  if (pObj == NULL || m_pDocument == NULL || nSel < 0) return;
  WORD wId = (WORD)m_combo.GetItemData(nSel);
  // Choosing the id the object already has creates no undo step and leaves the document
  // unmodified.
  if (wId == pObj->m_nKind) return;
  m_pDocument->RecordUndo(pObj, 3, IDS_UNDO_TEXT_EDIT);
  m_pDocument->SetModifiedFlag(TRUE);
  pObj->m_nKind = wId;
}

void CTextFieldBar::Step(BOOL bNext) {
  // Pending text is written first, while the current object is still the one it belongs to.
  ApplyText();
  CWxObj* pCurrent = GetCurrentTextObject();
  CWxObjList* pList = m_pDocument != NULL ? m_pDocument->GetObjectList() : NULL;
  CWxObj* pObj = bNext ? FindNextTextObject(pList, pCurrent) : FindPreviousTextObject(pList, pCurrent);
  // With no further text in that direction, NULL empties and disables the fields, and the
  // selection stays as it was.
  UpdateFromObject(pObj);
  if (pObj == NULL) return;
  m_edit.SetFocus();
  CWxView* pView = GetActiveView();
  if (pView == NULL) return;
  pView->SendMessage(WM_COMMAND, ID_TOOL_SELECT);
  pView->SelectObject(NULL, FALSE);
  pView->SelectObject(pObj, FALSE);
}

BOOL CTextFieldBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  BOOL bNext = FALSE;
  if (IsFieldStepClick(wParam, &bNext)) {
    Step(bNext);
    return TRUE;
  }
  switch (LOWORD(wParam)) {
    case IDC_FIELD_TEXT:
      if (HIWORD(wParam) == EN_CHANGE) {
        ApplyText();
        return TRUE;
      }
      break;
    case IDC_FIELD_ID:
      if (HIWORD(wParam) == CBN_SELCHANGE) {
        OnAutoFormatIdChange();
        return TRUE;
      }
      break;
  }
  return CWxDockBarBase::OnCommand(wParam, lParam);
}

void CTextFieldBar::OnUpdateStep(CCmdUI* pCmdUI) {
  // Called before m_pDocument is read because it sets that member. Each button is enabled only if
  // a text lies in its direction.
  CWxObj* pCurrent = GetCurrentTextObject();
  CWxObjList* pList = m_pDocument != NULL ? m_pDocument->GetObjectList() : NULL;
  BOOL bNext = pCmdUI->m_nID == IDC_FIELD_NEXT;
  pCmdUI->Enable(pList != NULL && pCurrent != NULL &&
                 (bNext ? FindNextTextObject(pList, pCurrent) : FindPreviousTextObject(pList, pCurrent)) != NULL);
}

LRESULT CTextFieldBar::OnRefresh(WPARAM, LPARAM) {
  UpdateFromObject(GetCurrentTextObject());
  return 1;
}

LRESULT CTextFieldBar::OnHelpHitTest(WPARAM, LPARAM lParam) {
  // The casts to short keep negative coordinates negative.
  CPoint pt((short)LOWORD(lParam), (short)HIWORD(lParam));
  HWND hChild = ::ChildWindowFromPoint(m_hWnd, pt);
  if (hChild == NULL || hChild == m_hWnd) return 0;
  ::MapWindowPoints(m_hWnd, hChild, &pt, 1);
  return (LRESULT)::GetWindowContextHelpId(hChild);
}

LRESULT CTextFieldBar::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) {
  // The other panel messages the main window posts to the bar are noted;
  // 0x47C refreshes it (its handler).
  if (nMsg != WM_WX_OBJECTCHANGE && NoteMessage(nMsg, wParam, lParam, WM_WX_SHEETCHANGE, WM_WX_TEMPLATECHANGE))
    return 0;
  return CWxDockBarBase::WindowProc(nMsg, wParam, lParam);
}
