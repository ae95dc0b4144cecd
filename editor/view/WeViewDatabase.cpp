// Objects for database fields in the label view: command 33106, which makes
// one bound object per field of the label's database, and the paste (or
// drop) of a field set the database views put on the clipboard as
// "RVNMerge" data.
#include "editor/clipboard/LayoutClipboard.h"
#include "editor/database/DBAccess.h"
#include "editor/database/DBDoc.h"
#include "editor/database/DBFieldSet.h"
#include "editor/database/DBMerge.h"
#include "editor/database/DBMergeEx.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/barcode/BcdObj.h"
#include "editor/text/TextObj.h"
#include "editor/view/ChildFrame.h"
#include "editor/view/EditTool.h"
#include "editor/view/WeView.h"
#include "platform/wxres42/resource.h"

namespace {

PFN_GET_CURRENT_DBDOC g_pfnCurrentDBDoc = NULL;

UINT TrackMergeMenu(CWnd* pOwner, HMENU hMenu, POINT ptScreen) {
  return (UINT)::TrackPopupMenu(hMenu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, ptScreen.x,
                                ptScreen.y, 0, pOwner->GetSafeHwnd(), NULL);
}

PFN_MERGE_PASTE_MENU g_pfnMergeMenu = TrackMergeMenu;

// The field set of every column of the open table that some object kind can
// show (text, barcode and picture capabilities together), the table's
// combined fields included.
const DWORD kAllFieldKinds = 0x40EFF;

// The link takes the document as its database: the registered label's
// engine in its merge state, a plain engine by building its field set.
BOOL BindLinkTo(CDBMerge* pLink, CDBDoc* pDBDoc, CChildFrame* pFrame) {
  if (CDBMergeEx* pEx = DYNAMIC_DOWNCAST(CDBMergeEx, pLink))
    return pEx->BindDatabase(pDBDoc, pFrame, pEx->GetMergeState());
  return pLink->BuildFieldSet(pDBDoc, pFrame);
}

// Reads the field set of "RVNMerge" data; FALSE when there is none. A read
// error passes on to the caller after the data is released.
BOOL ReadMergeFieldSet(COleDataObject* pData, CDBFieldSet& set) {
  return ReadThroughArchive(pData, GetPasteFormats().cfMerge, NULL, [&](CArchive& ar) { set.Serialize(ar); });
}

}  // namespace

PFN_GET_CURRENT_DBDOC SetCurrentDatabaseDocProvider(PFN_GET_CURRENT_DBDOC pfn) {
  PFN_GET_CURRENT_DBDOC pOld = g_pfnCurrentDBDoc;
  g_pfnCurrentDBDoc = pfn;
  return pOld;
}

PFN_MERGE_PASTE_MENU SetMergePasteMenu(PFN_MERGE_PASTE_MENU pfn) {
  PFN_MERGE_PASTE_MENU pOld = g_pfnMergeMenu;
  g_pfnMergeMenu = pfn != NULL ? pfn : TrackMergeMenu;
  return pOld;
}

CDBDoc* CWeView::FindCurrentDatabaseDoc() {
  if (g_pfnCurrentDBDoc != NULL) return g_pfnCurrentDBDoc();
  CWxDoc* pDoc = GetDocument();
  CDBMerge* pLink = pDoc != NULL ? pDoc->GetDatabaseLink() : NULL;
  return pLink != NULL ? pLink->GetDBDoc() : NULL;
}

// --- Command 33106 ------------------------------------------------------------------------

void CWeView::OnUpdateInsertFields(CCmdUI* pCmdUI) {
  CDBDoc* pDBDoc = FindCurrentDatabaseDoc();
  pCmdUI->Enable(pDBDoc != NULL && pDBDoc->HasRecords() && pDBDoc->m_pAccess != NULL &&
                 pDBDoc->m_pAccess->GetFieldCount() > 0);
}

void CWeView::OnInsertFields() { InsertDatabaseFields(); }

BOOL CWeView::InsertDatabaseFields() {
  CWxDoc* pDoc = GetDocument();
  CDBDoc* pDBDoc = FindCurrentDatabaseDoc();
  if (pDoc == NULL || pDBDoc == NULL) return FALSE;
  CDBMerge* pLink = pDoc->GetDatabaseLink();
  if (pLink == NULL) pLink = pDoc->CreateDatabaseLink();
  if (pLink == NULL) return FALSE;
  if (!pLink->HasRecords() && pDBDoc->HasRecords()) {
    // A database shown beside the label but not yet linked becomes its
    // database first.
    if (!BindLinkTo(pLink, pDBDoc, DYNAMIC_DOWNCAST(CChildFrame, GetParentFrame()))) return FALSE;
  }
  if (GetCurrentToolId() == TOOL_TABLE && !m_selection.IsEmpty()) ChooseSelectTool();
  CDBFieldSet set;
  set.InitFromMerge(pLink);
  set.FillFromColumns(kAllFieldKinds, pLink);
  const int nBefore = (int)pDoc->GetObjectList()->GetCount();
  pDoc->ChooseFieldObjects(&set, this, NULL);
  return (int)pDoc->GetObjectList()->GetCount() > nBefore;
}

// --- "RVNMerge" paste -----------------------------------------------------------------------

BOOL CWeView::PasteMergeData(COleDataObject* pData, const POINT* pClientPoint) {
  CWxDoc* pDoc = GetDocument();
  if (pDoc == NULL || pData == NULL) return FALSE;
  CFrameWnd* pFrame = GetParentFrame();
  if (pFrame != NULL) pFrame->SetActiveView(this);
  ChooseSelectTool();
  CDBFieldSet set;
  if (!ReadMergeFieldSet(pData, set)) return FALSE;

  // Objects are bound only to the fields of the label's own database: a
  // set the link does not take makes nothing.
  CDBDoc* pDBDoc = FindCurrentDatabaseDoc();
  CDBMerge* pLink = pDoc->GetDatabaseLink();
  if (pLink == NULL) pLink = pDoc->CreateDatabaseLink();
  if (pDBDoc == NULL || pLink == NULL) return FALSE;
  set.m_pDBDoc = pDBDoc;
  if (!pLink->IsFieldSetTableValid(set) || !pLink->BindFieldSet(set)) return FALSE;

  m_bMergePasteCtrl = ::GetKeyState(VK_CONTROL) < 0;

  CWxObj* pTemplate = NULL;
  if (IsBarcodeAvailable()) {
    // The user picks the kind: a text object or a barcode for every field.
    RECT rcText, rcBarcode;
    GetNewObjectRect(&rcText, ID_INSERT_TEXT);
    GetNewObjectRect(&rcBarcode, ID_INSERT_BARCODE);
    POINT ptClient = {rcText.left, rcText.top};
    if (pClientPoint != NULL)
      ptClient = *pClientPoint;
    else
      LayoutToClient(&ptClient);
    CTextObj* pText = new CTextObj(rcText);
    CBcdObj* pBarcode = new CBcdObj(rcBarcode);
    CString strText, strBarcode;
    pText->GetTypeName(strText);
    pBarcode->GetTypeName(strBarcode);
    CMenu menu;
    UINT nChosen = 0;
    if (menu.CreatePopupMenu()) {
      menu.AppendMenu(MF_STRING, ID_MERGE_AS_TEXT, strText);
      menu.AppendMenu(MF_STRING, ID_MERGE_AS_BARCODE, strBarcode);
      POINT ptScreen = ptClient;
      ClientToScreen(&ptScreen);
      nChosen = g_pfnMergeMenu(this, menu.m_hMenu, ptScreen);
    }
    if (nChosen == ID_MERGE_AS_TEXT) {
      pText->SetDocument(pDoc);
      pTemplate = pText;
      pText = NULL;
    } else if (nChosen == ID_MERGE_AS_BARCODE) {
      pBarcode->SetDocument(pDoc);
      pTemplate = pBarcode;
      pBarcode = NULL;
    }
    if (pText != NULL) pText->Delete();
    if (pBarcode != NULL) pBarcode->Delete();
    if (pTemplate == NULL) return FALSE;
  }
  const int nAdded = pDoc->AddFieldObjects(&set, pTemplate, this, pClientPoint, FALSE);
  if (pTemplate != NULL) pTemplate->Delete();
  return nAdded > 0;
}
