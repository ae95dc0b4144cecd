// The auto-format wizard's text and option pages.
#include "editor/document/LayoutSheet.h"
#include "editor/document/WeDoc.h"
#include "editor/objects/table/TableObj.h"
#include "editor/options/FormWizard.h"
#include "editor/ui/PathUtil.h"
#include "platform/wxres42/resource.h"

// ---------------------------------------------------------------------------
// Text page

IMPLEMENT_DYNCREATE(CFormText, CFormPropertyPage)

CFormText::CFormText() : CFormPropertyPage(IDD_FORM_TEXT), m_pObject(NULL), m_pDocument(NULL) {}

// Builds the preview from its placeholder before the base initialisation, then attaches the edit
// box; the edit helpers test for its window because it has none before this.
BOOL CFormText::OnInitDialog() {
  m_preview.CreateFromPlaceholder(this, IDC_FORM_PREVIEW, 0);
  CFormPropertyPage::OnInitDialog();
  m_edit.SubclassDlgItem(IDC_FORM_TEXT_EDIT, this);
  m_edit.ApplyCodePageFont();
  return TRUE;
}

// Loads the chosen template into the shared work document and shows its first text. Needs the
// target folder from the category page and the file name from the template page, so both must have
// run before.
BOOL CFormText::OnSetActive() {
  CFormPropertySheet* pSheet = GetSheet();
  if (pSheet == NULL || m_pDocument == NULL) return FALSE;
  CString strPath = JoinPath(pSheet->m_category.m_strTargetFolder, GetAutoFormatWizardState().strTemplate);
  int nOpened = pSheet->OpenTemplate(strPath);
  if (nOpened == 0) return FALSE;
  // Only a fresh load fills the rectangle map and the texts. On -1 the document still holds what
  // the user typed, and filling again would overwrite it. The map comes first because
  // FillFromCurrentLabel uses it.
  if (nOpened == 1) {
    FillTemplateRectMap(m_rects, m_pDocument->GetObjectList());
    FillFromCurrentLabel();
  }
  m_preview.m_pDocument = m_pDocument;
  m_preview.UpdateScrollBars();
  m_preview.Invalidate();
  SetDlgItemText(IDC_FORM_PATH, strPath);
  SetButtons(PSWIZB_BACK | PSWIZB_NEXT);
  // Looked up anew at each activation, since a reload replaces the template's objects and an older
  // pointer might refer to a deleted one.
  m_pObject = FindNextTextObject(m_pDocument->GetObjectList(), NULL);
  UpdateControls();
  return CFormPropertyPage::OnSetActive();
}

BOOL CFormText::OnKillActive() {
  // Text still in the edit box is stored before the page is left, whether by Back or by Next.
  ApplyEdit();
  return CFormPropertyPage::OnKillActive();
}

void CFormText::FillFromCurrentLabel() {
  CFormPropertySheet* pSheet = GetSheet();
  CWxDoc* pCurrent = pSheet != NULL ? pSheet->GetCurrentDocument() : NULL;
  // The box value was stored when the category page was left. Nothing is filled without a current
  // label, or when that label is the work document itself.
  if (pCurrent == NULL || !GetAutoFormatWizardState().bTakeTexts || pCurrent == m_pDocument) return;
  FillTextsFromLabel(m_rects, m_pDocument->GetObjectList(), pCurrent->GetObjectList());
}

// Brings the buttons, the edit box and the id name in line with m_pObject. Each step button is
// enabled only if there is another text in its direction, so with a single text both are off.
void CFormText::UpdateControls() {
  CWxObjList* pList = m_pDocument != NULL ? m_pDocument->GetObjectList() : NULL;
  CWnd* pNext = GetDlgItem(IDC_FIELD_NEXT);
  CWnd* pPrev = GetDlgItem(IDC_FIELD_PREV);
  if (pNext != NULL) pNext->EnableWindow(m_pObject != NULL && FindNextTextObject(pList, m_pObject) != NULL);
  if (pPrev != NULL) pPrev->EnableWindow(m_pObject != NULL && FindPreviousTextObject(pList, m_pObject) != NULL);
  CString strText;
  if (IsTextObject(m_pObject)) m_pObject->GetText(strText);
  if (m_edit.GetSafeHwnd() != NULL) {
    m_edit.SetWindowText(strText);
    m_edit.SetSel(0, -1);
    // Filling the box is not an edit by the user. With the flag cleared, ApplyEdit does nothing
    // until something is typed.
    m_edit.SetModify(FALSE);
    // A locked text is shown but cannot be changed.
    m_edit.EnableWindow(m_pObject != NULL && !(m_pObject->m_dwFlags & WXOBJ_LOCKED));
  }
  ShowAutoFormatIdName(this, m_pObject);
}

// Called on focus loss, on stepping, on preview clicks and on leaving the page. The modify flag
// makes this harmless: the first call stores the text and clears the flag, and the next ones
// return early.
void CFormText::ApplyEdit() {
  if (!IsTextObject(m_pObject) || m_edit.GetSafeHwnd() == NULL || !m_edit.GetModify()) return;
  CString strText;
  m_edit.GetWindowText(strText);
  SetTextFitted(m_rects, m_pObject, strText);
  m_preview.Invalidate();
  m_edit.SetModify(FALSE);
}

void CFormText::Step(BOOL bNext) {
  // Must come before m_pObject moves, or the typed text would be written into the neighbouring
  // object.
  ApplyEdit();
  CWxObjList* pList = m_pDocument != NULL ? m_pDocument->GetObjectList() : NULL;
  CWxObj* pObj = bNext ? FindNextTextObject(pList, m_pObject) : FindPreviousTextObject(pList, m_pObject);
  // At either end of the list there is no further text, and the current one stays selected.
  if (pObj != NULL) m_pObject = pObj;
  UpdateControls();
  m_edit.SetFocus();
}

BOOL CFormText::OnCommand(WPARAM wParam, LPARAM lParam) {
  BOOL bNext = FALSE;
  if (IsFieldStepClick(wParam, &bNext)) {
    Step(bNext);
    return TRUE;
  }
  switch (LOWORD(wParam)) {
    case IDC_FORM_TEXT_EDIT:
      if (HIWORD(wParam) == EN_KILLFOCUS) ApplyEdit();
      break;
  }
  return CFormPropertyPage::OnCommand(wParam, lParam);
}

BOOL CFormText::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  NMHDR* pHdr = (NMHDR*)lParam;
  if (pHdr != NULL && pHdr->idFrom == IDC_FORM_PREVIEW && (int)pHdr->code == LABELPREVIEW_CLICK) {
    NMLABELPREVIEW* pNM = (NMLABELPREVIEW*)lParam;
    CWxObj* pObj = pNM->pObject;
    if (pObj != NULL && pObj->IsKindOf(RUNTIME_CLASS(CTableObj))) {
      // A click on a table takes the text of the cell under the point.
      CTableObj* pTable = static_cast<CTableObj*>(pObj);
      for (POSITION pos = pTable->GetFirstCellPosition(); pos != NULL;) {
        CWxObj* pContent = pTable->GetNextCell(pos)->GetContent();
        if (pContent == NULL || !IsTextObject(pContent)) continue;
        // PtInRect finds no point in a rectangle whose sides are swapped, such as left 50 and
        // right 10. Normalising a copy leaves the object's own rectangle as it is.
        CRect rc(pContent->m_rect);
        rc.NormalizeRect();
        if (rc.PtInRect(CPoint(pNM->x, pNM->y))) {
          pObj = pContent;
          break;
        }
      }
    }
    if (IsTextObject(pObj)) {
      // The old text is stored while m_pObject still points to it. A click on the text already
      // shown only moves the focus and does not refill the box.
      ApplyEdit();
      if (pObj != m_pObject) {
        m_pObject = pObj;
        m_preview.Invalidate();
        UpdateControls();
      }
      m_edit.SetFocus();
    }
    *pResult = 0;
    return TRUE;
  }
  return CFormPropertyPage::OnNotify(wParam, lParam, pResult);
}

// ---------------------------------------------------------------------------
// Options page

IMPLEMENT_DYNCREATE(CFormOption, CFormPropertyPage)

CFormOption::CFormOption()
    : CFormPropertyPage(IDD_FORM_OPTION), m_bMedium(FALSE), m_bPrint(FALSE), m_bColorMode(FALSE) {}

BOOL CFormOption::OnInitDialog() {
  m_preview.CreateFromPlaceholder(this, IDC_FORM_PREVIEW, 0);
  CFormPropertySheet* pSheet = GetSheet();
  m_preview.m_pDocument = pSheet != NULL ? pSheet->GetWorkDocument() : NULL;
  return CFormPropertyPage::OnInitDialog();
}

void CFormOption::DoDataExchange(CDataExchange* pDX) {
  CFormPropertyPage::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_FORM_MEDIUM, m_bMedium);
  DDX_Check(pDX, IDC_FORM_PRINT, m_bPrint);
  DDX_Check(pDX, IDC_FORM_COLORMODE, m_bColorMode);
}

// Sets the boxes from the remembered state, limited by what the two labels allow: the medium needs
// a current label to copy from, and ink paper in the template forces the colour mode.
BOOL CFormOption::OnSetActive() {
  CFormPropertySheet* pSheet = GetSheet();
  AUTOFORMAT_WIZARD_STATE& state = GetAutoFormatWizardState();
  SetButtons(PSWIZB_BACK | PSWIZB_FINISH);
  if (pSheet != NULL) SetDlgItemText(IDC_FORM_PATH, pSheet->m_strLoadedPath);
  CWxDoc* pCurrent = pSheet != NULL ? pSheet->GetCurrentDocument() : NULL;
  CWeDoc* pWork = pSheet != NULL ? pSheet->GetWorkDocument() : NULL;
  CLayoutSheet* pLayout = pWork != NULL ? pWork->GetCurrentSheet() : NULL;
  BOOL bInkPaper = pLayout != NULL && pLayout->m_bInkPaper;
  m_bMedium = pCurrent != NULL && state.bMedium;
  m_bPrint = state.bPrint;
  // With m_bInkPaper set and bColorMode remembered as FALSE, the box is ticked and also disabled
  // below, so the user cannot clear it.
  m_bColorMode = bInkPaper || state.bColorMode;
  CheckDlgButton(IDC_FORM_MEDIUM, m_bMedium ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_FORM_PRINT, m_bPrint ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_FORM_COLORMODE, m_bColorMode ? BST_CHECKED : BST_UNCHECKED);
  if (GetDlgItem(IDC_FORM_MEDIUM) != NULL) GetDlgItem(IDC_FORM_MEDIUM)->EnableWindow(pCurrent != NULL);
  if (GetDlgItem(IDC_FORM_COLORMODE) != NULL) GetDlgItem(IDC_FORM_COLORMODE)->EnableWindow(!bInkPaper);
  m_preview.m_pDocument = pWork;
  m_preview.UpdateScrollBars();
  m_preview.Invalidate();
  return CFormPropertyPage::OnSetActive();
}

// Applies the current label's page to the work document if asked and remembers the boxes. Run
// reads m_bPrint and m_bColorMode from this page once the sheet has closed.
BOOL CFormOption::OnWizardFinish() {
  UpdateData(TRUE);
  CFormPropertySheet* pSheet = GetSheet();
  CWxDoc* pCurrent = pSheet != NULL ? pSheet->GetCurrentDocument() : NULL;
  CWeDoc* pWork = pSheet != NULL ? pSheet->GetWorkDocument() : NULL;
  if (m_bMedium && pCurrent != NULL && pWork != NULL && pCurrent->GetCurrentSheet() != NULL &&
      pWork->GetCurrentSheet() != NULL) {
    RECT rcOld = {};
    // The old layout rectangle has to be read before CopyFrom replaces the sheet; FitObjectsToPage
    // needs it to fit the objects from the old page to the new one.
    pWork->GetLayoutRect(NULL, &rcOld, FALSE);
    pWork->GetCurrentSheet()->CopyFrom(pCurrent->GetCurrentSheet());
    pWork->FitObjectsToPage(&rcOld, TRUE);
  }
  AUTOFORMAT_WIZARD_STATE& state = GetAutoFormatWizardState();
  // A disabled box keeps its remembered value, so a tick forced by ink paper or cleared for want
  // of a current label does not become the user's setting.
  if (GetDlgItem(IDC_FORM_MEDIUM) != NULL && GetDlgItem(IDC_FORM_MEDIUM)->IsWindowEnabled()) state.bMedium = m_bMedium;
  state.bPrint = m_bPrint;
  if (GetDlgItem(IDC_FORM_COLORMODE) != NULL && GetDlgItem(IDC_FORM_COLORMODE)->IsWindowEnabled())
    state.bColorMode = m_bColorMode;
  return CFormPropertyPage::OnWizardFinish();
}
