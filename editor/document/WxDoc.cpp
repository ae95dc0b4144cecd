/*
 * Implements the label document on top of COleDocument: creating, opening, saving and closing it,
 * editing the objects of its current page, and passing changes on to its views. Most operations
 * begin with GetCurrentPage, which can be null, and work on that page's object list, sheet and
 * undo list. Object edits normally record an undo action and call SetModifiedFlag, which empties
 * the layout cache and arms the next OnIdleRefresh. Selection, text editing and the caret are
 * reached through the registered CDocViewSelection, and without one those calls do nothing. Before
 * objects are taken away or pages reset, the views must drop their selection and end text editing.
 * The document template keeps the default background and applies display settings to its open
 * documents.
 */
#include "editor/document/WxDoc.h"

#include <utility>

#include "editor/ui/AppSettings.h"
#include "editor/database/DBMerge.h"
#include "editor/document/DocServices.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/SummaryInfo.h"
#include "editor/document/UndoList.h"
#include "editor/printing/PrintSettings.h"
#include "editor/objects/base/LinkFieldHelper.h"
#include "editor/objects/base/WxObj.h"
#include "editor/objects/image/BkgrObj.h"
#include "editor/ui/NoticeDlg.h"
#include "editor/ui/PathUtil.h"
#include "platform/wxres42/resource.h"

IMPLEMENT_DYNCREATE(CWxDoc, COleDocument)

BEGIN_MESSAGE_MAP(CWxDoc, COleDocument)
ON_COMMAND(57643, OnEditUndo)
ON_COMMAND(57644, OnEditRedo)
ON_UPDATE_COMMAND_UI(57643, OnUpdateEditUndo)
ON_UPDATE_COMMAND_UI(57644, OnUpdateEditRedo)
ON_COMMAND(33017, OnRefreshViews)
ON_COMMAND(32805, OnReopenLastUsed)
ON_COMMAND(33014, OnToggleInkPaper)
ON_UPDATE_COMMAND_UI(33014, OnUpdateToggleInkPaper)
ON_COMMAND(32914, OnToggleGrid)
ON_UPDATE_COMMAND_UI(32914, OnUpdateToggleGrid)
ON_COMMAND(33205, OnEditBackground)
ON_COMMAND(35002, OnApplyDefaultLayoutStyle)
ON_COMMAND(33326, OnChooseLayoutStyle)
// Page set-up and themes reach their virtual operations, which the
// automation document replaces.
ON_COMMAND_RANGE(57605, 57606, OnPageSetupCommand)
ON_COMMAND_RANGE(34100, 34199, OnThemeCommandRange)
ON_COMMAND_RANGE(34300, 34399, OnThemeCommandExRange)
ON_UPDATE_COMMAND_UI_RANGE(34100, 34199, OnUpdateThemeMenuRange)
ON_UPDATE_COMMAND_UI_RANGE(34300, 34399, OnUpdateThemeMenuExRange)
// Export, transfer and the contents library (DocExport.cpp).
ON_COMMAND(32803, OnExport)
ON_UPDATE_COMMAND_UI(32803, OnUpdateExport)
ON_COMMAND(32810, OnTransferLabel)
ON_UPDATE_COMMAND_UI(32810, OnUpdateTransferLabel)
ON_COMMAND(34202, OnRegisterInLibrary)
ON_UPDATE_COMMAND_UI(34202, OnUpdateRegisterInLibrary)
ON_COMMAND(32802, OnDocumentProperties)
// Attributes of the selection (WxDocAttributes.cpp).
ON_COMMAND(33201, OnFontAttributes)
ON_COMMAND(57696, OnFontAttributes)
ON_COMMAND(33202, OnFrameAttributes)
ON_COMMAND_RANGE(33203, 33204, OnObjectAttributes)
ON_UPDATE_COMMAND_UI(33204, OnUpdateColorAttributes)
ON_UPDATE_COMMAND_UI(33201, OnUpdateFontAttributes)
ON_UPDATE_COMMAND_UI(57696, OnUpdateFontAttributes)
ON_UPDATE_COMMAND_UI(33202, OnUpdateFrameAttributes)
END_MESSAGE_MAP()

namespace {

// Undo step ids (resource strings naming the steps).
const int kStepInsert = 1200;

// Set once a label was created or opened in this run.
BOOL g_bLabelCreated = FALSE;

// Swaps crossed edges, so left 50, right 10 becomes left 10, right 50. UnionRect treats a
// rectangle with crossed edges as empty and would leave such an object out of the bounds.
RECT NormalizedRect(const RECT& rc) {
  RECT r = rc;
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// The one-unit rectangle at a point meets the object's rectangle.
BOOL ObjectMeetsPoint(CWxObj* pObj, POINT pt) {
  // The right and bottom edges lie outside a Windows rectangle, so adding 1 covers just the point:
  // (5, 7) gives 5, 7, 6, 8.
  RECT rc = {pt.x, pt.y, pt.x + 1, pt.y + 1};
  return pObj->Intersects(rc);
}

// A null list contains nothing. TopObjectAtPoint therefore finds nothing with a null list, while
// FindNextObject excludes nothing.
BOOL ListContains(CWxObjList* pList, CWxObj* pObj) { return pList != NULL && pList->Find(pObj) != NULL; }

// Whether the path names a file inside the folder (or one below it).
BOOL IsInFolder(LPCSTR pszPath, LPCSTR pszFolder) {
  // The closing backslash keeps a folder from matching a longer name: "C:\Book\" has 8 characters,
  // and the first 8 of "C:\Bookmarks\a.mbl" are "C:\Bookm". Case is ignored. The path must be
  // longer than the prefix, so the folder itself is not inside itself.
  if (pszPath == NULL || pszFolder == NULL || *pszFolder == 0) return FALSE;
  CString strFolder = pszFolder;
  if (strFolder.Right(1) != "\\") strFolder += "\\";
  int n = strFolder.GetLength();
  return lstrlenA(pszPath) > n && CString(pszPath).Left(n).CompareNoCase(strFolder) == 0;
}

}  // namespace

// The bit is stored inverted: set means that the display is off. A DrawObject of 0x13 gives FALSE
// and 0x03 gives TRUE; without settings the display counts as on.
BOOL IsMergeDisplayOn() {
  CAppSettings* pSettings = GetAppSettings();
  return pSettings == NULL || (pSettings->DrawObject & 0x10) == 0;
}

// The result is written even on failure, as an empty rectangle. FALSE means that the list is null
// or empty, or that none of its objects has an area.
BOOL GetObjectsBoundingRect(RECT* pRect, CWxObjList* pList) {
  ::SetRectEmpty(pRect);
  if (pList == NULL) return FALSE;
  for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = pList->GetNextObj(pos);
    RECT rc = NormalizedRect(pObj->m_rect);
    RECT u;
    ::UnionRect(&u, pRect, &rc);
    *pRect = u;
  }
  return !::IsRectEmpty(pRect);
}

// One object answering 0 to query 16 settles the matter and ends the walk. A null or empty list
// counts as empty. Tables are asked as a whole; their cells are not visited here.
BOOL AllObjectsEmpty(CWxObjList* pList) {
  if (pList == NULL) return TRUE;
  for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = pList->GetNextObj(pos);
    if (pObj->QueryInfo(16, 0, NULL) == 0) return FALSE;
  }
  return TRUE;
}

// One walk of FindObjectInList: a table is met before its cells going
// forward and after them going backward; *pbFound carries across levels.
static CWxObj* FindInList(CWxObjList* pList, int nQuery, CWxObj* pStart, BOOL bDescend, BOOL bReverse, BOOL* pbFound,
                          int nDepth) {
  // Cells hold ordinary objects; nesting deeper than this is no table.
  const int kMaxDepth = 16;
  // A null list ends the walk as "nothing found", and the depth limit keeps the recursion bounded.
  if (pList == NULL || nDepth > kMaxDepth) return NULL;
  for (POSITION pos = bReverse ? pList->GetTailPosition() : pList->GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = bReverse ? pList->GetPrevObj(pos) : pList->GetNextObj(pos);
    CWxObjList cells;
    BOOL bTable = bDescend && GetTableCellObjects(pObj, cells);
    // Going backward the cells come first, so a table given as pStart has its cells passed before
    // the flag is set, and none of them is returned.
    if (bTable && bReverse) {
      CWxObj* pHit = FindInList(&cells, nQuery, pStart, bDescend, bReverse, pbFound, nDepth + 1);
      if (pHit != NULL) return pHit;
    }
    // Tested before the flag is set below, so pStart itself is not returned when the walk reaches
    // it: with A, B, C and pStart B, A is skipped, B sets the flag and C is the first one asked.
    if (*pbFound && pObj->QueryInfo(nQuery, 0, NULL) != 0) return pObj;
    if (pObj == pStart) *pbFound = TRUE;
    // Going forward the flag may just have been set by the table itself, so a search that starts
    // at a table goes on into its cells.
    if (bTable && !bReverse) {
      CWxObj* pHit = FindInList(&cells, nQuery, pStart, bDescend, bReverse, pbFound, nDepth + 1);
      if (pHit != NULL) return pHit;
    }
  }
  return NULL;
}

// With no pStart the flag begins as TRUE and the first object can already match. On a null result
// *pbFound tells the two cases apart: TRUE means that nothing matched after pStart, FALSE that
// pStart was not met at all.
CWxObj* FindObjectInList(CWxObjList* pList, int nQuery, CWxObj* pStart, BOOL bDescend, BOOL* pbFound) {
  BOOL bFound = pStart == NULL;
  CWxObj* pHit = FindInList(pList, nQuery, pStart, bDescend, FALSE, &bFound, 0);
  if (pbFound != NULL) *pbFound = bFound;
  return pHit;
}

// Same contract as FindObjectInList, walked from the tail; "after pStart" here means nearer to the
// head of the list.
CWxObj* FindObjectInListReverse(CWxObjList* pList, int nQuery, CWxObj* pStart, BOOL bDescend, BOOL* pbFound) {
  BOOL bFound = pStart == NULL;
  CWxObj* pHit = FindInList(pList, nQuery, pStart, bDescend, TRUE, &bFound, 0);
  if (pbFound != NULL) *pbFound = bFound;
  return pHit;
}

// ---------------------------------------------------------------------------
// Construction

CWxDoc::CWxDoc()
    : m_nUndoGroup(-1),
      m_pSummaryInfo(NULL),
      m_dwSaveFlags(0),
      m_linkCaptions(10),
      m_pDBMerge(NULL),
      m_dwRotCookie(0),
      m_bSheetEdited(0),
      m_bIdleRefresh(0),
      m_nNameCounter(0),
      m_pPageList(NULL) {
  ::SetRectEmpty(&m_rcLayoutCache);
  // Selects storage in OLE compound files; COleDocument looks at this when it opens and saves, so
  // it is set before either can happen.
  EnableCompoundFile(TRUE);
  m_pPageList = new CLayoutPageList(this);
  // Keeps the application running as long as this document exists. The destructor holds the
  // matching AfxOleUnlockApp, and the two must stay paired.
  AfxOleLockApp();
}

CWxDoc::~CWxDoc() {
  delete m_pSummaryInfo;
  m_pSummaryInfo = NULL;
  delete m_pPageList;
  m_pPageList = NULL;
  // A cookie of 0 means that the document was not entered in the running object table. Otherwise
  // the entry is revoked here, so that no other program can look up a document that is gone.
  if (m_dwRotCookie != 0) {
    LPRUNNINGOBJECTTABLE pRot = NULL;
    if (SUCCEEDED(::GetRunningObjectTable(0, &pRot)) && pRot != NULL) {
      pRot->Revoke(m_dwRotCookie);
      pRot->Release();
    }
    m_dwRotCookie = 0;
  }
  AfxOleUnlockApp();
  if (!m_strTempFile.IsEmpty()) {
    // The storage may be the temporary file itself.
    ReleaseRootStorage();
    ::DeleteFile(m_strTempFile);
  }
  delete m_pDBMerge;
  m_pDBMerge = NULL;
}

void CWxDoc::OnFinalRelease() { COleDocument::OnFinalRelease(); }

// ---------------------------------------------------------------------------
// Pages

CLayoutPage* CWxDoc::GetCurrentPage() const { return m_pPageList != NULL ? m_pPageList->GetCurrentPage() : NULL; }

// Returns the address of the page's own list, not a copy. After a page change a kept pointer still
// refers to the earlier page, so it has to be fetched again.
CWxObjList* CWxDoc::GetObjectList() const {
  CLayoutPage* pPage = GetCurrentPage();
  return pPage != NULL ? &pPage->m_objects : NULL;
}

CLayoutSheet* CWxDoc::GetCurrentSheet() const {
  CLayoutPage* pPage = GetCurrentPage();
  return pPage != NULL ? &pPage->m_sheet : NULL;
}

CString CWxDoc::GetLinkCaption(int nIndex) const {
  // FindIndex counts from the head of the list. An index out of range gives an empty string, which
  // a caller cannot tell from an empty caption.
  if (nIndex < 0 || nIndex >= (int)m_linkCaptions.GetCount()) return CString();
  POSITION pos = m_linkCaptions.FindIndex(nIndex);
  return pos != NULL ? m_linkCaptions.GetAt(pos) : CString();
}

// FALSE also when there is no database link at all, so callers may use m_pDBMerge without a null
// test once this returned TRUE.
BOOL CWxDoc::LinkHasFieldSets() const { return m_pDBMerge != NULL && !m_pDBMerge->HasNoFieldSets(); }

// ---------------------------------------------------------------------------
// Framework operations

void CWxDoc::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU) {
  // The save flags work once: they are cleared by this call whether or not they held the path
  // back. SaveCopyAs sets them again for each copy.
  if ((m_dwSaveFlags & WXDOC_SAVE_SKIP_PATHNAME) == 0) COleDocument::SetPathName(lpszPathName, bAddToMRU);
  m_dwSaveFlags = 0;
}

// The cache is emptied and the idle refresh armed even when bModified is FALSE, for instance when
// SaveCopyAs puts the old flag back.
void CWxDoc::SetModifiedFlag(BOOL bModified) {
  ::SetRectEmpty(&m_rcLayoutCache);
  m_bIdleRefresh = 1;
  COleDocument::SetModifiedFlag(bModified);
}

void CWxDoc::DeleteContents() {
  // The views let go of selection and edited text first, while the objects they refer to still
  // exist.
  SelectInAllViews(NULL, FALSE);
  EndTextEditInViews(NULL);
  ::SetRectEmpty(&m_rcLayoutCache);
  // Captions belong to the label's content: a label that failed to load
  // keeps none of the captions read before the failure.
  m_linkCaptions.RemoveAll();
  // The link is emptied, not deleted; the object itself stays until the document is destroyed.
  if (m_pDBMerge != NULL) m_pDBMerge->Clear();
  COleDocument::DeleteContents();
  if (m_pPageList != NULL) {
    CLayoutSheet* pSheet = GetCurrentSheet();
    // A sheet the user edited is saved before Reset works on the pages. The flag is cleared
    // further down, so that the next label does not save a sheet nobody edited.
    if (m_bSheetEdited && pSheet != NULL) pSheet->SaveSheetSize();
    m_pPageList->Reset();
  }
  m_bSheetEdited = 0;
  m_nNameCounter = 0;
  m_strLibraryFile.Empty();
}

// Replaces any earlier summary and starts counting edit time. The creation date and the
// application name are recorded for a new label only; OpenFile passes FALSE and gets neither here.
void CWxDoc::NewSummaryInfo(BOOL bNewLabel) {
  delete m_pSummaryInfo;
  m_pSummaryInfo = new CSummaryInfo;
  m_pSummaryInfo->StartEditTimeCount();
  if (bNewLabel) {
    m_pSummaryInfo->RecordCreateDate();
    CString strApp;
    // Falls back to the name held by the application object when the title is not in the
    // resources.
    if (!strApp.LoadString(AFX_IDS_APP_TITLE) && AfxGetApp() != NULL && AfxGetApp()->m_pszAppName != NULL)
      strApp = AfxGetApp()->m_pszAppName;
    m_pSummaryInfo->SetAppName(strApp);
  }
}

BOOL CWxDoc::OnNewDocument() {
  if (!COleDocument::OnNewDocument()) return FALSE;
  m_pPageList->Reset();
  ApplySheetChange(0);
  NewSummaryInfo(TRUE);
  CWnd* pMain = AfxGetMainWnd();
  CAppSettings* pSettings = GetAppSettings();
  // The commands are posted, not sent, so they run from the message loop after this function has
  // returned.
  if (pMain != NULL && pMain->GetSafeHwnd() != NULL && pSettings != NULL) {
    if (pSettings->NewSize == 2) pMain->PostMessage(WM_COMMAND, 35010, 0);
    // Tests the flag before it is set below, so the first label of a run does not start text
    // editing; later ones do if the setting asks for it.
    if (g_bLabelCreated && pSettings->EditTextOnNew != 0) pMain->PostMessage(WM_COMMAND, 33121, 0);
  }
  g_bLabelCreated = TRUE;
  OfferDropDatabase();
  return TRUE;
}

BOOL CWxDoc::OnOpenDocument(LPCTSTR lpszPathName) { return OpenFile(lpszPathName, 0); }

BOOL CWxDoc::OpenFile(LPCTSTR lpszPathName, DWORD dwFlags) {
  m_dwSaveFlags = 0;
  // Three outcomes: above 0 the label was opened that way, below 0 the attempt failed, and 0 means
  // that the normal load below is to be tried.
  int nOlder = TryOpenOlderLabel(lpszPathName);
  if (nOlder > 0) return TRUE;
  if (nOlder < 0) return FALSE;
  NewSummaryInfo(FALSE);
  BOOL bOk = COleDocument::OnOpenDocument(lpszPathName);
  if (bOk) {
    // Objects read from the file belong to this document.
    for (int i = 0; i < m_pPageList->GetCount(); ++i) {
      CLayoutPage* pPage = m_pPageList->GetPage(i);
      for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos != NULL;)
        pPage->m_objects.GetNextObj(pos)->SetDocument(this);
    }
    // Bit 0x04 lets a caller of OpenFile leave the database file alone; OnOpenDocument passes 0
    // and so has it located.
    if ((dwFlags & 0x04) == 0) LocateDatabaseFile(NULL, lpszPathName);
    ApplySheetChange(SHEET_REQ_ALL);
    if (GetDocTemplate() != NULL) OfferDropDatabase();
  }
  CWxObjList* pList = GetObjectList();
  // AddObject counts up before it names an object, so on a page with 5 objects the next one gets
  // number 6.
  m_nNameCounter = pList != NULL ? (int)pList->GetCount() : 0;
  g_bLabelCreated = TRUE;
  return bOk;
}

BOOL CWxDoc::OnSaveDocument(LPCTSTR lpszPathName) {
  if (m_pSummaryInfo == NULL) NewSummaryInfo(TRUE);
  m_pSummaryInfo->RecordSaveDate();
  m_pSummaryInfo->IncrRevNum();
  m_pSummaryInfo->SetLastAuthor(m_pSummaryInfo->GetAuthor());
  // The time since the last start is added and the count restarted, so that the next save adds
  // just the time that has passed since this one.
  m_pSummaryInfo->AddCountToEditTime();
  m_pSummaryInfo->StartEditTimeCount();

  BOOL bCleared = FALSE;
  // A link with field sets is emptied before writing when no object on any page answers query 15.
  if (LinkHasFieldSets()) {
    if (m_pPageList->CountAnswering(15, 0, NULL) == 0) {
      m_pDBMerge->Clear();
      bCleared = TRUE;
    }
  }
  BOOL bOk = COleDocument::OnSaveDocument(lpszPathName);
  // Emptying the link is not an undo step, so the undo list is dropped after it even when the save
  // failed. Otherwise it is dropped only after a successful save.
  if ((bOk || bCleared) && GetCurrentPage() != NULL) GetCurrentPage()->m_undo.RemoveAll();
  return bOk;
}

// Returns 0 for a null exception, for other exception classes and for other archive causes;
// ReportSaveLoadException then leaves the report to COleDocument.
int GetLoadExceptionMessageId(CException* e) {
  if (e != NULL && e->IsKindOf(RUNTIME_CLASS(CArchiveException))) {
    int nCause = ((CArchiveException*)e)->m_cause;
    if (nCause == CArchiveException::badIndex) return WXDOC_IDP_INVALID_FORMAT;
    if (nCause == CArchiveException::badClass || nCause == CArchiveException::badSchema) return WXDOC_IDP_BAD_VERSION;
  }
  return 0;
}

void CWxDoc::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault) {
  CWnd* pMain = AfxGetMainWnd();
  // Without a visible main window nothing is shown, so a hidden editor is not stopped by a message
  // box.
  if (pMain == NULL || pMain->GetSafeHwnd() == NULL || !pMain->IsWindowVisible()) return;
  int nId = GetLoadExceptionMessageId(e);
  if (nId != 0) {
    CString strFormat, strText;
    strFormat.LoadString(nId);
    // If the message text is missing from the resources the bare path is shown; a null path is
    // printed as an empty string.
    strText.Format(strFormat.IsEmpty() ? "%s" : (LPCTSTR)strFormat, lpszPathName != NULL ? lpszPathName : "");
    AfxMessageBox(strText, MB_ICONEXCLAMATION);
    return;
  }
  COleDocument::ReportSaveLoadException(lpszPathName, e, bSaving, nIDPDefault);
}

// Answers without asking: TRUE needs the question to be marked as not shown again and the bit to
// be still set. ConfirmLibraryRegistration is the one that may show the question.
BOOL IsLibraryRegistrationAgreed(int nBit) {
  CAppSettings* pSettings = GetAppSettings();
  if (pSettings == NULL || !GetNoMsgFlag(IDS_DOC_REGISTER_LIBRARY)) return FALSE;
  return (pSettings->RegCntmgr & nBit) != 0;
}

// nBit names the occasion: DoSave passes 2, SaveModified 4 and the data import 8. The result may
// be the tested bit itself, for example 4, so it should be tested for not being zero and not
// compared with TRUE.
BOOL ConfirmLibraryRegistration(int nBit) {
  CAppSettings* pSettings = GetAppSettings();
  if (pSettings == NULL) return FALSE;
  int nTested = pSettings->RegCntmgr & nBit;
  if (nTested == 0) return FALSE;
  if (GetNoMsgFlag(IDS_DOC_REGISTER_LIBRARY)) return nTested;
  int nAnswer = AfxMessageBox(IDS_DOC_REGISTER_LIBRARY, MB_YESNOCANCEL | MB_ICONQUESTION);
  // No clears the bits of every occasion, not just the one asked about. Yes keeps them and sets
  // the no-message flag, so later calls agree silently. Cancel changes neither, and the question
  // comes again next time.
  if (nAnswer == IDNO) pSettings->RegCntmgr = 0;
  if (nAnswer != IDCANCEL) SetNoMsgFlag(IDS_DOC_REGISTER_LIBRARY);
  return nAnswer == IDYES;
}

CString CWxDoc::GetLabelText(CWxObjList* pList) {
  CString strText;
  // The title is used only when no list is given; a caller who passes a list gets text from those
  // objects.
  if (pList == NULL) {
    if (m_pSummaryInfo != NULL) strText = m_pSummaryInfo->GetTitle();
    pList = GetObjectList();
  }
  if (!strText.IsEmpty() || pList == NULL) return strText;
  // The first object whose text can be filled in, a table's cells searched
  // where the table stands.
  CWxObj* pFound = NULL;
  for (POSITION pos = pList->GetHeadPosition(); pos != NULL && pFound == NULL;) {
    CWxObj* pObj = pList->GetNextObj(pos);
    CWxObjList cells;
    if (GetTableCellObjects(pObj, cells)) {
      for (POSITION p = cells.GetHeadPosition(); p != NULL && pFound == NULL;) {
        CWxObj* pCell = cells.GetNextObj(p);
        if (pCell->QueryInfo(4, 0, NULL) != 0) pFound = pCell;
      }
      cells.RemoveAll();
    }
    if (pFound == NULL && pObj->QueryInfo(4, 0, NULL) != 0) pFound = pObj;
  }
  if (pFound != NULL) {
    pFound->GetText(strText);
    // Keeps the first line and at most 130 characters: "Dear\r\nSir" becomes "Dear".
    int nCut = strText.FindOneOf("\r\n\f");
    if (nCut >= 0) strText = strText.Left(nCut);
    if (strText.GetLength() > 130) strText = strText.Left(130);
    return strText;
  }
  // With no text object in the list the type name of its first object stands in; an empty list
  // gives an empty string.
  if (!pList->IsEmpty()) pList->GetHeadObj()->GetTypeName(strText);
  return strText;
}

namespace {
// Set by a save that asked the library question (or registered), so that the
// close that made the save does not ask a second time.
BOOL g_bLibraryAskedOnSave = FALSE;
}  // namespace

BOOL CWxDoc::SaveModified() {
  const BOOL bWasModified = IsModified();
  // Cleared first because the base call can run DoSave, which sets it. A value left from an
  // earlier save would suppress the question at this close.
  g_bLibraryAskedOnSave = FALSE;
  if (!COleDocument::SaveModified()) return FALSE;
  // The question is about a saved label: only a close that saved the label
  // to its file asks, and only when that save did not ask already. An
  // editor started for embedding or automation is not under the user's
  // control and asks nothing.
  const BOOL bSaved = bWasModified && !IsModified() && !m_strPathName.IsEmpty();
  if (bSaved && !g_bLibraryAskedOnSave && AfxOleGetUserCtrl() && ConfirmLibraryRegistration(4))
    RegisterInLibrary(NULL, FALSE);
  return TRUE;
}

BOOL CWxDoc::DoSave(LPCTSTR lpszPathName, BOOL bReplace) {
  CString strOldTitle = GetTitle();
  // For a label without a file the framework proposes the title as the file name, so the title is
  // replaced for a moment by the label's text. A failed or cancelled save puts the old title back.
  if (m_strPathName.IsEmpty()) {
    CString strSuggested = MakeValidFileName(GetLabelText(NULL), '_');
    if (!strSuggested.IsEmpty()) m_strTitle = strSuggested;
  }
  BOOL bOk = COleDocument::DoSave(lpszPathName, bReplace);
  if (!bOk) {
    SetTitle(strOldTitle);
    return FALSE;
  }
  // The save wrote the file. A hidden editor (embedding, automation) asks
  // nothing.
  if (AfxOleGetUserCtrl()) {
    CAppSettings* pSettings = GetAppSettings();
    // The setting is read before the question, because answering No sets RegCntmgr to 0. The flag
    // is set whatever the answer, so that the close does not ask again.
    if (pSettings != NULL && (pSettings->RegCntmgr & 2)) g_bLibraryAskedOnSave = TRUE;
    if (ConfirmLibraryRegistration(2)) RegisterInLibrary(NULL, TRUE);
  }
  // The address book is told only when the label now lies in its folder or in one below it.
  if (IsAddressBookInstalled() && IsInFolder(GetPathName(), GetDefaultFolder(NF_ADDRESSBOOK))) NotifyAddressBook();
  return TRUE;
}

BOOL CWxDoc::SaveCopyAs(LPCTSTR lpszPathName, DWORD dwSaveFlags) {
  m_dwSaveFlags = dwSaveFlags;
  CString strTitle;
  if (m_pSummaryInfo != NULL) strTitle = m_pSummaryInfo->GetTitle();
  // OnSaveDocument also changes the document's own state, so the title, the modified flag and
  // m_bRemember are noted first and put back afterwards, whether or not the copy was written. With
  // m_bRemember FALSE the framework treats the save as a copy and the document keeps its own file.
  BOOL bModified = IsModified();
  BOOL bRemember = m_bRemember;
  m_bRemember = FALSE;
  BOOL bOk = OnSaveDocument(lpszPathName);
  m_bRemember = bRemember;
  m_dwSaveFlags = 0;
  if (m_pSummaryInfo != NULL) m_pSummaryInfo->SetTitle(strTitle);
  SetModifiedFlag(bModified);
  return bOk;
}

BOOL CWxDoc::SaveToTempFile(LPCTSTR lpszTemplateName) {
  if (lpszTemplateName != NULL) {
    if (m_pSummaryInfo == NULL) NewSummaryInfo(TRUE);
    m_pSummaryInfo->SetTemplate(lpszTemplateName);
  }
  // A document keeps one temporary file at a time; the previous one goes before a new name is
  // made.
  if (!m_strTempFile.IsEmpty()) {
    ::DeleteFile(m_strTempFile);
    m_strTempFile.Empty();
  }
  char szDir[MAX_PATH], szFile[MAX_PATH];
  DWORD n = ::GetTempPathA(MAX_PATH, szDir);
  // GetTempPath returns 0 on failure and the length it needs when the buffer is too small, so a
  // result of MAX_PATH or more left nothing usable in szDir.
  if (n == 0 || n >= MAX_PATH) return FALSE;
  if (::GetTempFileNameA(szDir, "WXA", 0, szFile) == 0) return FALSE;
  // GetTempFileName has already created the file on disk. Its name is stored before the save, so
  // that the destructor removes the file even if the save fails.
  m_strTempFile = szFile;
  // A temporary copy neither becomes the label's file nor makes its changes
  // count as saved.
  BOOL bModified = IsModified();
  BOOL bRemember = m_bRemember;
  m_bRemember = FALSE;
  BOOL bOk = OnSaveDocument(m_strTempFile);
  m_bRemember = bRemember;
  SetModifiedFlag(bModified);
  return bOk;
}

// Returns -1 when the file does not exist, 0 when it exists but cannot be opened, and 1 when it is
// free. strPath is filled in all three cases.
int GetLastUsedFilePath(CString& strPath) {
  strPath = JoinPath(GetTempFolder(), "~LastUsed.mbl");
  if (::GetFileAttributesA(strPath) == INVALID_FILE_ATTRIBUTES) return -1;
  // Share mode 0 asks for the file alone, so the open fails while another program or another copy
  // of the editor holds it. The handle serves as a test and is closed at once.
  HANDLE h = ::CreateFileA(strPath, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
  if (h == INVALID_HANDLE_VALUE) return 0;
  ::CloseHandle(h);
  return 1;
}

void CWxDoc::OnReopenLastUsed() {
  // The current label may need saving first; cancelling there leaves it open and ends the command.
  if (!SaveModified()) return;
  CString strPath;
  if (GetLastUsedFilePath(strPath) != 1) return;
  if (OnOpenDocument(strPath)) SaveToTempFile(NULL);
}

// Printer dots per screen pixel in thousandths: a 600 dpi printer on a 96 dpi screen gives 600 *
// 1000 / 96 = 6250. The defaults of 720 and 96 stand in for a missing printer or a value of 0 or
// less, which also keeps the divisor from being 0.
int CWxDoc::GetPrinterPixelZoom() {
  POINT res = {720, 720};
  CLayoutSheet* pSheet = GetCurrentSheet();
  if (pSheet != NULL && pSheet->GetPrinter() != NULL) pSheet->GetDeviceResolution(&res);
  if (res.x <= 0) res.x = 720;
  HDC hdc = ::GetDC(NULL);
  int nScreen = hdc != NULL ? ::GetDeviceCaps(hdc, LOGPIXELSX) : 96;
  if (hdc != NULL) ::ReleaseDC(NULL, hdc);
  if (nScreen <= 0) nScreen = 96;
  return ::MulDiv(res.x, 1000, nScreen);
}

// Sets both colours in either case, so that colours left in the device context by earlier drawing
// do not carry over: black on white unless the sheet has ink and paper switched on.
void CWxDoc::SelectInkPaperColors(CDC* pDC) {
  if (pDC == NULL) return;
  CLayoutSheet* pSheet = GetCurrentSheet();
  BOOL bInkPaper = pSheet != NULL && pSheet->m_bInkPaper;
  pDC->SetTextColor(bInkPaper ? pSheet->m_crInk : RGB(0, 0, 0));
  pDC->SetBkColor(bInkPaper ? pSheet->m_crPaper : RGB(255, 255, 255));
}

void CWxDoc::OnToggleInkPaper() {
  CLayoutSheet* pSheet = GetCurrentSheet();
  if (pSheet == NULL) return;
  pSheet->m_bInkPaper = !pSheet->m_bInkPaper;
  UpdateAllViews(NULL, 0);
}

void CWxDoc::OnUpdateToggleInkPaper(CCmdUI* pCmdUI) {
  CLayoutSheet* pSheet = GetCurrentSheet();
  pCmdUI->SetCheck(pSheet != NULL && pSheet->m_bInkPaper);
}

// The grid is an application setting and not part of the label, so the document is redrawn but not
// marked as modified.
void CWxDoc::OnToggleGrid() {
  CAppSettings* pSettings = GetAppSettings();
  if (pSettings != NULL) pSettings->Grid = !pSettings->Grid;
  UpdateAllViews(NULL, 0);
}

void CWxDoc::OnUpdateToggleGrid(CCmdUI* pCmdUI) {
  CAppSettings* pSettings = GetAppSettings();
  pCmdUI->SetCheck(pSettings != NULL && pSettings->Grid);
}

void CWxDoc::OnEditBackground() {
  CLayoutPage* pPage = GetCurrentPage();
  if (pPage == NULL || !pPage->m_background.EditProperties()) return;
  // New pages start with the background chosen last.
  CDocTemplate* pTemplate = GetDocTemplate();
  // The document may have no template, or one of another class; then just the page itself gets the
  // new background.
  if (pTemplate != NULL && pTemplate->IsKindOf(RUNTIME_CLASS(CWxDocTemplate))) {
    CBkgrObj* pDefault = ((CWxDocTemplate*)pTemplate)->GetDefaultBackground();
    pDefault->m_logbrush = pPage->m_background.m_logbrush;
    pDefault->m_crBack = pPage->m_background.m_crBack;
  }
  SetModifiedFlag(TRUE);
  UpdateAllViews(NULL, 0);
}

void CWxDoc::OnPageSetupCommand(UINT nID) { OnPageSetup(nID); }
void CWxDoc::OnThemeCommandRange(UINT nID) { OnThemeCommand(nID); }
void CWxDoc::OnThemeCommandExRange(UINT nID) { OnThemeCommandEx(nID); }
void CWxDoc::OnUpdateThemeMenuRange(CCmdUI* pCmdUI) { OnUpdateThemeMenu(pCmdUI); }
void CWxDoc::OnUpdateThemeMenuExRange(CCmdUI* pCmdUI) { OnUpdateThemeMenuEx(pCmdUI); }

// ---------------------------------------------------------------------------
// Document template

IMPLEMENT_DYNAMIC(CWxDocTemplate, CMultiDocTemplate)

CWxDocTemplate::CWxDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                               CRuntimeClass* pViewClass)
    : CMultiDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass), m_pDefaultBackground(new CBkgrObj) {
  // The template owns the default background: it is loaded here, changed by OnEditBackground, and
  // written back and deleted in the destructor.
  m_pDefaultBackground->LoadSettings();
}

CWxDocTemplate::~CWxDocTemplate() {
  m_pDefaultBackground->SaveSettings();
  delete m_pDefaultBackground;
}

void CWxDocTemplate::SetMergeDisplay(BOOL bShow) {
  CAppSettings* pSettings = GetAppSettings();
  if (pSettings != NULL) {
    // The bit is inverted, as in IsMergeDisplayOn: showing turns 0x13 into 0x03, hiding turns 0x03
    // back into 0x13.
    if (bShow)
      pSettings->DrawObject &= ~0x10;
    else
      pSettings->DrawObject |= 0x10;
  }
  for (POSITION pos = GetFirstDocPosition(); pos != NULL;) {
    CDocument* pDoc = GetNextDoc(pos);
    if (!pDoc->IsKindOf(RUNTIME_CLASS(CWxDoc))) continue;
    // The views are notified on both sides of ApplyMergeDisplay, so that they handle the hint once
    // with the old display and once with the new.
    pDoc->UpdateAllViews(NULL, 5);
    ((CWxDoc*)pDoc)->ApplyMergeDisplay(bShow, TRUE);
    pDoc->UpdateAllViews(NULL, 5);
  }
}

void CWxDocTemplate::UpdateAllDocuments(BOOL bRedraw, BOOL bResetViews, BOOL bRefreshGrids) {
  const CAppSettings* pSettings = GetAppSettings();
  CDocViewSelection* pViews = GetDocViewSelection();
  for (POSITION pos = GetFirstDocPosition(); pos != NULL;) {
    CDocument* pDoc = GetNextDoc(pos);
    if (bRedraw) pDoc->UpdateAllViews(NULL, 0);
    CWxDoc* pLabel = DYNAMIC_DOWNCAST(CWxDoc, pDoc);
    CDBMerge* pLink = pLabel != NULL ? pLabel->GetDatabaseLink() : NULL;
    // The grid does not depend on the registered view services, so it is handled before the test
    // that skips the views.
    if (bRefreshGrids && pLink != NULL && pSettings != NULL) {
      // The database grid below the label takes the views' background.
      VARIANT v;
      ::VariantInit(&v);
      v.vt = VT_I4;
      v.lVal = (LONG)pSettings->BkgrColor;
      pLink->SetGridProperty(v);
    }
    if (pViews == NULL) continue;
    for (POSITION posView = pDoc->GetFirstViewPosition(); posView != NULL;) {
      CView* pView = pDoc->GetNextView(posView);
      if (!pViews->IsLayoutView(pView)) continue;
      if (bResetViews) pViews->ResetScroll(pView);
      // The caret is touched in the active view only, and the last argument says whether that view
      // has an object in text editing.
      if (bRedraw && pViews->IsActiveView(pView)) pViews->UpdateCaret(pView, pViews->GetEditObject(pView) != NULL);
    }
  }
}

// ---------------------------------------------------------------------------
// Views

namespace {
// Borrowed, not owned: nothing here deletes it. It is null until someone registers an
// implementation, and the view functions below then return at once.
CDocViewSelection* g_pDocViews = NULL;
}  // namespace

// Returns the earlier registration so that the caller can put it back. An implementation must be
// replaced here before it is destroyed.
CDocViewSelection* SetDocViewSelection(CDocViewSelection* pViews) {
  CDocViewSelection* pOld = g_pDocViews;
  g_pDocViews = pViews;
  return pOld;
}

CDocViewSelection* GetDocViewSelection() { return g_pDocViews; }

// Null also when the active view belongs to another document or is not a layout view.
CView* CWxDoc::FindActiveView() {
  if (g_pDocViews == NULL) return NULL;
  for (POSITION pos = GetFirstViewPosition(); pos != NULL;) {
    CView* pView = GetNextView(pos);
    if (g_pDocViews->IsLayoutView(pView) && g_pDocViews->IsActiveView(pView)) return pView;
  }
  return NULL;
}

// With NULL and FALSE the callers in this document clear the whole selection before objects or
// pages change.
void CWxDoc::SelectInAllViews(CWxObj* pObj, BOOL bSelect) {
  if (g_pDocViews == NULL) return;
  for (POSITION pos = GetFirstViewPosition(); pos != NULL;) {
    CView* pView = GetNextView(pos);
    if (g_pDocViews->IsLayoutView(pView)) g_pDocViews->SelectObject(pView, pObj, bSelect);
  }
}

void CWxDoc::EndTextEditInViews(CWxObj* pObj) {
  if (g_pDocViews == NULL) return;
  for (POSITION pos = GetFirstViewPosition(); pos != NULL;) {
    CView* pView = GetNextView(pos);
    if (!g_pDocViews->IsLayoutView(pView)) continue;
    // The result says whether the view is still editing and goes on to the caret, which is updated
    // in the active view only.
    BOOL bEditing = g_pDocViews->EndTextEdit(pView, pObj);
    if (g_pDocViews->IsActiveView(pView)) g_pDocViews->UpdateCaret(pView, bEditing);
  }
}

// ---------------------------------------------------------------------------
// Object list of the current page

void CWxDoc::AddObject(CWxObj* pObj, BOOL bUndoStep, CWxObj* pWhere) {
  CLayoutPage* pPage = GetCurrentPage();
  if (pObj == NULL || pPage == NULL) return;
  CWxObjList& list = pPage->m_objects;
  if (bUndoStep) pPage->m_undo.BeginStep(kStepInsert);
  // NULL puts the object at the end, which is the top, since ObjectAtPoint searches from the tail;
  // -1 puts it at the bottom. Any other value inserts before that object: X before B in A, B gives
  // A, X, B. If pWhere is not on the page, the object goes to the end.
  if (pWhere == NULL) {
    list.AddTail(pObj);
  } else if (pWhere == (CWxObj*)-1) {
    list.AddHead(pObj);
  } else {
    POSITION pos = list.Find(pWhere);
    if (pos != NULL)
      list.InsertBefore(pos, pObj);
    else
      list.AddTail(pObj);
  }
  RecordUndo(pObj, UNDO_INSERTED, 0);
  pObj->SetDocument(this);
  pObj->m_pOwner = NULL;
  // An object bound to a field takes the field's name. Others get their type name and a running
  // number: with the counter at 5, a type named "Text" gives "Text6". Removing objects does not
  // lower the counter.
  if (pObj->m_pField != NULL) {
    pObj->m_strName = pObj->m_pField->GetName();
  } else {
    CString strType;
    pObj->GetTypeName(strType);
    ++m_nNameCounter;
    pObj->m_strName.Format("%s%d", (LPCTSTR)strType, m_nNameCounter);
  }
  SetModifiedFlag(TRUE);
}

// Records no undo action itself. With bDelete FALSE the object stays alive, as ReplaceObject needs
// for the old object it has just recorded.
void CWxDoc::RemoveObject(CWxObj* pObj, BOOL bDelete) {
  CLayoutPage* pPage = GetCurrentPage();
  if (pObj == NULL || pPage == NULL) return;
  POSITION pos = pPage->m_objects.Find(pObj);
  if (pos != NULL) pPage->m_objects.RemoveAt(pos);
  SetModifiedFlag(TRUE);
  if (bDelete) {
    // Done while the object still exists, since it has to name the area to be repainted.
    pObj->Invalidate(NULL);
    // Steps that may still point at the object go before it does.
    pPage->m_undo.DiscardStepsTo(kStepInsert);
    pObj->Delete();
  }
}

// The new object goes in before the old one, then the old one leaves: A, Old, B becomes A, New,
// Old, B and then A, New, B, so the stacking order is kept. The removal is recorded while the old
// object is still in the list. Both actions fall into the step begun first.
void CWxDoc::ReplaceObject(CWxObj* pNew, CWxObj* pOld, int* pnStepId) {
  BeginUndoGroup(pnStepId);
  AddObject(pNew, FALSE, pOld);
  RecordUndo(pOld, UNDO_REMOVED, 0);
  RemoveObject(pOld, FALSE);
}

void CWxDoc::RemoveObjectsInList(CWxObjList* pList) {
  CWxObjList* pPageList = GetObjectList();
  if (pList == NULL || pPageList == NULL) return;
  for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = pList->GetNextObj(pos);
    // Objects that are not directly on the current page, such as those of other pages, are passed
    // over.
    if (pPageList->Find(pObj) == NULL) continue;
    RecordUndo(pObj, UNDO_REMOVED_SHARED, 0);
    POSITION p = pPageList->Find(pObj);
    if (p != NULL) pPageList->RemoveAt(p);
  }
  SetModifiedFlag(TRUE);
}

// Puts the objects of a list on the current page before (or, with bAfter,
// after) a position, or at the end without one, each bound to this document
// and recorded for undo.
static void InsertObjects(CWxDoc* pDoc, CWxObjList* pList, POSITION pos, BOOL bAfter, int nUndoAction) {
  CWxObjList* pPageList = pDoc->GetObjectList();
  if (pList == NULL || pPageList == NULL) return;
  for (POSITION p = pList->GetHeadPosition(); p != NULL;) {
    CWxObj* pObj = pList->GetNextObj(p);
    // Both ways keep the order of the list. Before X, the position stays on X and A, B give A, B,
    // X. After X, the position must move to the object just inserted, giving X, A, B; left on X it
    // would reverse them.
    if (pos == NULL)
      pPageList->AddTail(pObj);
    else if (bAfter)
      pos = pPageList->InsertAfter(pos, pObj);
    else
      pPageList->InsertBefore(pos, pObj);
    pObj->SetDocument(pDoc);
    pObj->m_pOwner = NULL;
    pDoc->RecordUndo(pObj, nUndoAction, 0);
    pObj->Invalidate(NULL);
  }
  pDoc->SetModifiedFlag(TRUE);
}

void CWxDoc::InsertObjectList(CWxObjList* pList, POSITION pos, int nUndoAction) {
  InsertObjects(this, pList, pos, FALSE, nUndoAction);
}

void CWxDoc::InsertObjectListAfter(CWxObjList* pList, POSITION pos, int nUndoAction) {
  InsertObjects(this, pList, pos, TRUE, nUndoAction);
}

// Walks from the tail, so the topmost object at the point wins. A null class accepts any object.
CWxObj* CWxDoc::ObjectAtPoint(POINT pt, CRuntimeClass* pClass) {
  CWxObjList* pList = GetObjectList();
  if (pList == NULL) return NULL;
  for (POSITION pos = pList->GetTailPosition(); pos != NULL;) {
    CWxObj* pObj = pList->GetPrevObj(pos);
    if (ObjectMeetsPoint(pObj, pt) && (pClass == NULL || pObj->IsKindOf(pClass))) return pObj;
  }
  return NULL;
}

// Returns the topmost object at the point that is also in pList; objects lying above it but not in
// pList are skipped.
CWxObj* CWxDoc::TopObjectAtPoint(POINT pt, CWxObjList* pList) {
  CWxObjList* pPageList = GetObjectList();
  if (pPageList == NULL) return NULL;
  for (POSITION pos = pPageList->GetTailPosition(); pos != NULL;) {
    CWxObj* pObj = pPageList->GetPrevObj(pos);
    if (ObjectMeetsPoint(pObj, pt) && ListContains(pList, pObj)) return pObj;
  }
  return NULL;
}

CWxObj* CWxDoc::FindNextObject(POINT pt, CWxObjList* pExclude, BOOL bBackward, int nQuery) {
  CWxObjList* pList = GetObjectList();
  if (pList == NULL) return NULL;
  // The first pass continues from the topmost excluded object at the point, the second starts over
  // at the end of the list, so repeated calls cycle through a stack. With A, B, C under the point
  // and C excluded, a forward search finds nothing after C and then returns A. With nothing
  // excluded there, the first pass is skipped.
  for (int nPass = 1; nPass <= 2; ++nPass) {
    POSITION pos = NULL;
    if (nPass == 1) {
      CWxObj* pStart = TopObjectAtPoint(pt, pExclude);
      if (pStart == NULL) continue;
      pos = pList->Find(pStart);
      if (bBackward)
        pList->GetPrev(pos);
      else
        pList->GetNext(pos);
    } else {
      pos = bBackward ? pList->GetTailPosition() : pList->GetHeadPosition();
    }
    while (pos != NULL) {
      CWxObj* pObj = bBackward ? pList->GetPrevObj(pos) : pList->GetNextObj(pos);
      if (!ObjectMeetsPoint(pObj, pt) || ListContains(pExclude, pObj)) continue;
      if (nQuery != 0 && pObj->QueryInfo(nQuery, 0, NULL) == 0) continue;
      return pObj;
    }
  }
  return NULL;
}

// Neither records undo actions nor sets the modified flag; both are left to the caller.
void CWxDoc::OffsetAllObjects(int dx, int dy) {
  CWxObjList* pList = GetObjectList();
  if (pList == NULL) return;
  for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) pList->GetNextObj(pos)->Offset(dx, dy);
}

CWxObj* CWxDoc::FindObjectById(WORD wId, CWxObjList* pList) {
  // A null list stands for the current page. Table cells are not searched.
  if (pList == NULL) pList = GetObjectList();
  if (pList == NULL) return NULL;
  for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = pList->GetNextObj(pos);
    if (pObj->QueryInfo(23, wId, NULL) != 0) return pObj;
  }
  return NULL;
}

// The clip decides which objects count, but each is added with its whole rectangle: with a clip
// ending at 50, an object from 40 to 90 moves the right edge to 90. Returns the number of objects,
// or 0 if the joined rectangle is empty.
int CWxDoc::GetObjectsRect(RECT* pRect, const RECT* pClip) {
  ::SetRectEmpty(pRect);
  CWxObjList* pList = GetObjectList();
  if (pList == NULL) return 0;
  int nCount = 0;
  for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = pList->GetNextObj(pos);
    if (pClip != NULL && !pObj->Intersects(*pClip)) continue;
    RECT rc = NormalizedRect(pObj->m_rect);
    RECT u;
    ::UnionRect(&u, pRect, &rc);
    *pRect = u;
    ++nCount;
  }
  return ::IsRectEmpty(pRect) ? 0 : nCount;
}

// ---------------------------------------------------------------------------
// Undo recording

void CWxDoc::BeginUndoGroup(int* pnStepId) {
  CLayoutPage* pPage = GetCurrentPage();
  if (pnStepId == NULL || *pnStepId == 0 || pPage == NULL) return;
  pPage->m_undo.BeginStep(*pnStepId);
  *pnStepId = 0;
}

// A step id of 0 adds the action to the step already begun; any other value begins a new step
// first.
void CWxDoc::RecordUndo(CWxObj* pObj, int nAction, int nStepId) {
  CLayoutPage* pPage = GetCurrentPage();
  if (pPage == NULL) return;
  if (nStepId != 0) pPage->m_undo.BeginStep(nStepId);
  pPage->m_undo.AddAction(&pPage->m_objects, pObj, nAction);
}

void CWxDoc::RecordUndoInStep(CWxObj* pObj, int nAction, int* pnStepId) {
  BeginUndoGroup(pnStepId);
  RecordUndo(pObj, nAction, 0);
}

void CWxDoc::RecordUndoGrouped(CWxObj* pObj, int nAction, int nStepId) {
  // The value -1 means that no group is open. The first call stores its step id and BeginUndoGroup
  // turns it into 0, so later calls join the same step until the member is set back to -1.
  if (m_nUndoGroup == -1) {
    m_nUndoGroup = nStepId;
    BeginUndoGroup(&m_nUndoGroup);
  }
  RecordUndo(pObj, nAction, 0);
}

void CWxDoc::OnEditUndo() {
  CLayoutPage* pPage = GetCurrentPage();
  if (pPage == NULL) return;
  // The views hold no object that the step may take away.
  SelectInAllViews(NULL, FALSE);
  EndTextEditInViews(NULL);
  pPage->m_undo.Undo(1);
  RefreshViews();
  // An undo counts as a change of its own, even when it leads back to the state last saved.
  SetModifiedFlag(TRUE);
}

void CWxDoc::OnEditRedo() {
  CLayoutPage* pPage = GetCurrentPage();
  if (pPage == NULL) return;
  SelectInAllViews(NULL, FALSE);
  EndTextEditInViews(NULL);
  pPage->m_undo.Redo(1);
  RefreshViews();
  SetModifiedFlag(TRUE);
}

void CWxDoc::OnUpdateEditUndo(CCmdUI* pCmdUI) {
  CLayoutPage* pPage = GetCurrentPage();
  pCmdUI->Enable(pPage != NULL && pPage->m_undo.GetUndoCount() > 0);
}

void CWxDoc::OnUpdateEditRedo(CCmdUI* pCmdUI) {
  CLayoutPage* pPage = GetCurrentPage();
  pCmdUI->Enable(pPage != NULL && pPage->m_undo.GetRedoCount() > 0);
}

// ---------------------------------------------------------------------------
// Views and notifications

void CWxDoc::RefreshLayoutViews() {
  CDocViewSelection* pViews = GetDocViewSelection();
  if (pViews == NULL) return;
  for (POSITION pos = GetFirstViewPosition(); pos != NULL;) {
    CView* pView = GetNextView(pos);
    if (pViews->IsLayoutView(pView)) pViews->RefreshView(pView);
  }
}

// Used after undo and redo: the merge display is applied again, because objects brought back may
// not match the current setting.
void CWxDoc::RefreshViews() {
  RefreshLayoutViews();
  ApplyMergeDisplay(IsMergeDisplayOn(), TRUE);
  UpdateAllViews(NULL, 5);
}

void CWxDoc::OnRefreshViews() {
  RefreshLayoutViews();
  UpdateAllViews(NULL, 0);
}

// Does nothing unless a change has armed the flag, so repeated idle calls cost nothing. Query 21
// goes to the objects of the current page, and then the flag is cleared.
void CWxDoc::OnIdleRefresh(LPARAM lArg) {
  if (!m_bIdleRefresh) return;
  CWxObjList* pList = GetObjectList();
  if (pList != NULL)
    for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) pList->GetNextObj(pos)->QueryInfo(21, lArg, NULL);
  m_bIdleRefresh = 0;
}

BOOL CWxDoc::ApplySheetChange(int nHint) {
  CLayoutSheet* pSheet = GetCurrentSheet();
  if (pSheet == NULL) return FALSE;
  // A label read before it has a template (its printer's medium may differ
  // from the stored one) has its objects brought into the printable area
  // the sheet ends up with.
  RECT rcBefore = {0, 0, 0, 0};
  // Measured before GetPrintArea, which can change the sheet; FitObjectsToPage needs the old
  // rectangle to start from.
  if (nHint == SHEET_REQ_ALL) GetLayoutRect(NULL, &rcBefore, TRUE);
  int nResult = pSheet->GetPrintArea((DWORD)nHint);
  // With a result of 0 the objects, cut lines and views are left untouched, and callers get 0 as
  // FALSE.
  if (nResult != 0) {
    if (nHint == SHEET_REQ_ALL && GetDocTemplate() == NULL) FitObjectsToPage(&rcBefore, FALSE);
    // The flag is armed because OnIdleRefresh returns at once without it. The objects are
    // refreshed here, ahead of the cut lines and the redrawing, instead of at the next idle time.
    m_bIdleRefresh = 1;
    OnIdleRefresh(0);
    GetCurrentPage()->m_cutlines.Recalculate();
    OnRefreshViews();
    UpdateFrameCounts();
  }
  return nResult;
}

// Clears the whole structure before the one field is set. Without a document or a current page
// nDirectPrint becomes -1.
void InitPrintSettings(PRINT_SETTINGS* pSettings, CWxDoc* pDoc) {
  if (pSettings == NULL) return;
  ClearPrintSettings(pSettings);
  CLayoutSheet* pSheet = pDoc ? pDoc->GetCurrentSheet() : NULL;
  pSettings->nDirectPrint = pSheet ? pSheet->GetResolutionOption() : -1;
}
