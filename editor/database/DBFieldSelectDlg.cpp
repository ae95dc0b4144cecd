#include "editor/database/DBFieldSelectDlg.h"

#include <vector>

#include "editor/database/DBFieldSet.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/WxObj.h"
#include "editor/text/TextObj.h"
#include "platform/wxres42/resource.h"

namespace {

// Field types a text object shows: text, numbers, dates, long texts and
// pictures (a picture field becomes a picture object).
const int kTextFieldTypes = 0x40EFF;
// The object's answer to this query is the set of field types it can show.
const int kQueryFieldTypes = 14;

}  // namespace

BOOL CDBFieldSelectDlg::s_bCaptions = FALSE;

BEGIN_MESSAGE_MAP(CDBFieldSelectDlg, CDialogHelp)
ON_CBN_SELCHANGE(IDC_DB_FIELD_KIND, OnKindChange)
ON_LBN_SELCHANGE(IDC_DB_FIELD_LIST, OnFieldsChange)
END_MESSAGE_MAP()

CDBFieldSelectDlg::CDBFieldSelectDlg(CWnd* pParent)
    : CDialogHelp(IDD_DB_FIELD_SELECT, pParent),
      m_pPrototypes(NULL),
      m_pChosen(NULL),
      m_pFieldSet(NULL),
      m_pLabelDoc(NULL),
      m_nMask(0) {}

void CDBFieldSelectDlg::DoDataExchange(CDataExchange* pDX) {
  CDialogHelp::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_DB_FIELD_KIND, m_comboKind);
  DDX_Control(pDX, IDC_DB_FIELD_LIST, m_listFields);
  DDX_Check(pDX, IDC_DB_FIELD_CAPTIONS, s_bCaptions);
}

BOOL CDBFieldSelectDlg::OnInitDialog() {
  CDialogHelp::OnInitDialog();
  for (POSITION pos = m_pPrototypes != NULL ? m_pPrototypes->GetHeadPosition() : NULL; pos != NULL;) {
    CWxObj* pObj = (CWxObj*)m_pPrototypes->GetNext(pos);
    if (pObj == NULL) continue;
    CString strName;
    pObj->GetTypeName(strName);
    int n = m_comboKind.AddString(strName);
    if (n < 0) continue;
    // A text entry makes text objects, or picture objects for picture
    // fields, so it stands for no particular sample.
    m_comboKind.SetItemDataPtr(n, pObj->IsKindOf(RUNTIME_CLASS(CTextObj)) ? NULL : pObj);
  }
  m_comboKind.SetCurSel(0);
  OnKindChange();
  // Posted: the list drops once the dialog is shown.
  m_comboKind.PostMessage(CB_SHOWDROPDOWN, TRUE, 0);
  return TRUE;
}

void CDBFieldSelectDlg::OnKindChange() {
  int nSel = m_comboKind.GetCurSel();
  m_pChosen = nSel >= 0 ? (CWxObj*)m_comboKind.GetItemDataPtr(nSel) : NULL;
  int nMask = m_pChosen != NULL ? m_pChosen->QueryInfo(kQueryFieldTypes, 0, NULL) : 0;
  if (nMask == 0) nMask = kTextFieldTypes;
  if (nMask != m_nMask) {
    // The selection is carried over by the fields' names: the entries
    // point at items the rebuild deletes.
    std::vector<CString> selected;
    for (int i = 0; i < m_listFields.GetCount(); ++i) {
      if (m_listFields.GetSel(i) <= 0) continue;
      CString strText;
      m_listFields.GetText(i, strText);
      selected.push_back(strText);
    }
    m_listFields.SetRedraw(FALSE);
    m_listFields.ResetContent();
    CDBMerge* pLink = m_pLabelDoc != NULL ? m_pLabelDoc->GetDatabaseLink() : NULL;
    if (m_pFieldSet != NULL && m_pFieldSet->FillFromColumns((DWORD)nMask, pLink)) {
      for (int n = 0; n < m_pFieldSet->GetItemCount(); ++n) {
        CDBFieldItem* pItem = m_pFieldSet->GetItem(n);
        int i = m_listFields.AddString(pItem->GetDisplayName());
        if (i >= 0) m_listFields.SetItemDataPtr(i, pItem);
      }
      m_nMask = nMask;
    }
    m_listFields.SetRedraw(TRUE);
    m_listFields.Invalidate();
    for (int i = 0; i < m_listFields.GetCount(); ++i) {
      CString strText;
      m_listFields.GetText(i, strText);
      for (const CString& s : selected) {
        if (s == strText) {
          m_listFields.SetSel(i, TRUE);
          break;
        }
      }
    }
  }
  EnableOk();
}

void CDBFieldSelectDlg::OnFieldsChange() { EnableOk(); }

void CDBFieldSelectDlg::EnableOk() {
  CWnd* pOk = GetDlgItem(IDOK);
  if (pOk != NULL) pOk->EnableWindow(m_listFields.GetSelCount() > 0);
}

void CDBFieldSelectDlg::OnOK() {
  int nSel = m_comboKind.GetCurSel();
  m_pChosen = nSel > 0 ? (CWxObj*)m_comboKind.GetItemDataPtr(nSel) : NULL;
  if (m_pFieldSet != NULL) {
    for (int i = 0; i < m_listFields.GetCount(); ++i)
      if (m_listFields.GetSel(i) <= 0) m_pFieldSet->RemoveItem((CDBFieldItem*)m_listFields.GetItemDataPtr(i));
  }
  // The entries' items may be gone now; the list dies with the dialog.
  CDialogHelp::OnOK();
}

BOOL RunFieldSelectDialog(CWnd* pParent, CWxDoc* pDoc, CDBFieldSet* pSet, CWxObj* const* ppSamples, int nSamples,
                          FIELD_OBJECT_CHOICE& choice) {
  if (pSet == NULL || ppSamples == NULL || nSamples <= 0) return FALSE;
  CObList prototypes;
  for (int i = 0; i < nSamples; ++i) prototypes.AddTail(ppSamples[i]);
  CDBFieldSelectDlg dlg(pParent);
  dlg.m_pPrototypes = &prototypes;
  dlg.m_pFieldSet = pSet;
  dlg.m_pLabelDoc = pDoc;
  if (dlg.DoModal() != IDOK) return FALSE;
  int nChosen = -1;
  for (int i = 0; i < nSamples && nChosen < 0; ++i) {
    if (dlg.m_pChosen != NULL ? ppSamples[i] == dlg.m_pChosen : ppSamples[i]->IsKindOf(RUNTIME_CLASS(CTextObj)))
      nChosen = i;
  }
  if (nChosen < 0) return FALSE;
  choice.nSample = nChosen;
  choice.bCaptions = CDBFieldSelectDlg::s_bCaptions;
  return TRUE;
}
