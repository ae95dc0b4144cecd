// Documents, views, document templates and the document manager.
#include "platform/framework/include/afxwin.h"
#include "platform/framework/src/winstate.h"

// ---------------------------------------------------------------------------
// CDocument

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
ON_COMMAND(ID_FILE_SAVE, OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument() : m_pDocTemplate(NULL), m_bModified(FALSE), m_bAutoDelete(TRUE), m_bEmbedded(FALSE) {}

// Takes the document off its template's books, so deleting one directly, as the templates do after
// a failed open, leaves no dangling entry. The template's RemoveDocument also clears
// m_pDocTemplate.
CDocument::~CDocument() {
  if (m_pDocTemplate != NULL) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR lpszTitle) {
  m_strTitle = lpszTitle;
  UpdateFrameCounts();
}

// Stores the full form of the path, or the name as given, cut to MAX_PATH - 1 characters, when it
// can't be expanded. The title follows the file name, and SetTitle in turn refreshes the frame
// captions.
void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU) {
  char szFullPath[MAX_PATH];
  if (!AfxFullPath(szFullPath, lpszPathName)) lstrcpyn(szFullPath, lpszPathName, MAX_PATH);
  m_strPathName = szFullPath;
  char szTitle[MAX_PATH];
  // AfxGetFileTitle returns 0 on success; on any other result the document keeps its old title.
  if (AfxGetFileTitle(szFullPath, szTitle, MAX_PATH) == 0) SetTitle(szTitle);
  if (bAddToMRU && AfxGetApp() != NULL) AfxGetApp()->AddToRecentFileList(m_strPathName);
}

// The back pointer is set before OnChangedViewList runs, since the frame count walks the views and
// their frames. The list can't be empty here, so adding a view doesn't trigger the automatic
// close.
void CDocument::AddView(CView* pView) {
  m_viewList.AddTail(pView);
  pView->m_pDocument = this;
  OnChangedViewList();
}

// Removing the last view of a document with m_bAutoDelete set ends in "delete this" by way of
// OnChangedViewList and OnCloseDocument. Callers must not touch the document afterwards unless
// they cleared that flag first.
void CDocument::RemoveView(CView* pView) {
  POSITION pos = m_viewList.Find(pView);
  // A view that isn't in the list is ignored, so a second removal does nothing and can't start a
  // second close.
  if (pos == NULL) return;
  m_viewList.RemoveAt(pos);
  pView->m_pDocument = NULL;
  OnChangedViewList();
}

void CDocument::OnChangedViewList() {
  // A document without views is closed (unless it stays for another owner).
  if (m_viewList.IsEmpty() && m_bAutoDelete) {
    // This may delete the object, so the method must return at once and not go on to
    // UpdateFrameCounts.
    OnCloseDocument();
    return;
  }
  UpdateFrameCounts();
}

// The sender is skipped because it is taken to show its own change already. With a NULL sender
// every view gets the update.
void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
  POSITION pos = GetFirstViewPosition();
  while (pos != NULL) {
    CView* pView = GetNextView(pos);
    if (pView != pSender) pView->OnUpdate(pSender, lHint, pHint);
  }
}

void CDocument::SendInitialUpdate() {
  POSITION pos = GetFirstViewPosition();
  while (pos != NULL) {
    CView* pView = GetNextView(pos);
    pView->OnInitialUpdate();
  }
}

// Numbers the frames of a document (":1", ":2") when there are several.
void CDocument::UpdateFrameCounts() {
  // Works in two passes, because the numbering depends on the total. The first collects the
  // distinct frames that hold a visible view, the second hands out the numbers. Three views of
  // which two share a frame give two frames, numbered 1 and 2.
  CPtrList frames;
  POSITION pos = GetFirstViewPosition();
  while (pos != NULL) {
    CView* pView = GetNextView(pos);
    // Views without a window or hidden ones don't count, so a frame being built doesn't make the
    // others show a number.
    if (pView->m_hWnd == NULL || !pView->IsWindowVisible()) continue;
    CFrameWnd* pFrame = pView->GetParentFrame();
    // Several views can sit in one frame, for instance in a splitter; the search keeps that frame
    // from being counted twice.
    if (pFrame != NULL && frames.Find(pFrame) == NULL) {
      frames.AddTail(pFrame);
      pFrame->m_nWindow = -1;
    }
  }
  int nFrames = (int)frames.GetCount();
  int iFrame = 1;
  for (pos = frames.GetHeadPosition(); pos != NULL;) {
    CFrameWnd* pFrame = (CFrameWnd*)frames.GetNext(pos);
    // A single frame gets 0, which stands for no number, and several get 1, 2 and so on in the
    // order of their first visible view. This also resets a frame from 2 back to 0 once its
    // sibling has closed.
    pFrame->m_nWindow = nFrames == 1 ? 0 : iFrame++;
    pFrame->OnUpdateFrameTitle(TRUE);
  }
}

// The first view found in another frame settles the answer, because the document outlives the
// closing of pFrameArg. Otherwise SaveModified asks the user, and its FALSE means the frame has to
// stay open.
BOOL CDocument::CanCloseFrame(CFrameWnd* pFrameArg) {
  // Closing any but the last frame of the document needs no question.
  POSITION pos = GetFirstViewPosition();
  while (pos != NULL) {
    CView* pView = GetNextView(pos);
    CFrameWnd* pFrame = pView->GetParentFrame();
    if (pFrame != NULL && pFrame != pFrameArg) return TRUE;
  }
  return SaveModified();
}

void CDocument::OnCloseDocument() {
  // Destroying the frames removes the views; keep the document alive until
  // they are gone.
  BOOL bAutoDelete = m_bAutoDelete;
  // With the flag still set, removing the last view would call OnCloseDocument again from inside
  // this loop and delete the object while it is in use.
  m_bAutoDelete = FALSE;
  // The head is read afresh on each pass, as destroying one frame can remove several views at once
  // and would invalidate a saved position.
  while (!m_viewList.IsEmpty()) {
    CView* pView = (CView*)m_viewList.GetHead();
    CFrameWnd* pFrame = pView->GetParentFrame();
    if (pFrame != NULL) {
      PreCloseFrame(pFrame);
      pFrame->DestroyWindow();
    } else {
      pView->DestroyWindow();
    }
    // A view that stays (not a window child of a frame) is dropped.
    if (!m_viewList.IsEmpty() && m_viewList.GetHead() == pView) RemoveView(pView);
  }
  m_bAutoDelete = bAutoDelete;
  DeleteContents();
  // Uses the restored flag. This has to stay the last statement, and callers must treat the
  // document as gone when OnCloseDocument returns.
  if (m_bAutoDelete) delete this;
}

// An empty path makes the next save ask for a file name. The flag is cleared after DeleteContents,
// so that emptying the document doesn't leave it marked as modified.
BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  SetModifiedFlag(FALSE);
  return TRUE;
}

// The caller owns the returned file and gives it back through ReleaseFile. On failure the result
// is NULL and pError holds the cause.
CFile* CDocument::GetFile(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  CFile* pFile = new CFile;
  if (!pFile->Open(lpszFileName, nOpenFlags, pError)) {
    delete pFile;
    return NULL;
  }
  return pFile;
}

// Close can throw, for example when buffered data can't be written. The delete is then skipped,
// and the caller's catch block comes back with bAbort set, where Abort closes without throwing and
// the object is freed.
void CDocument::ReleaseFile(CFile* pFile, BOOL bAbort) {
  if (bAbort)
    pFile->Abort();
  else
    pFile->Close();
  delete pFile;
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName) {
  CFileException fe;
  // The file is opened before anything is discarded, so a missing or locked file leaves the
  // current contents as they were.
  CFile* pFile = GetFile(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe);
  if (pFile == NULL) {
    ReportSaveLoadException(lpszPathName, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    return FALSE;
  }
  DeleteContents();
  // The document counts as modified while it loads; only a complete load reaches the line that
  // clears the flag.
  SetModifiedFlag(TRUE);
  // The file object is deleted before the archive goes out of scope. bNoFlushOnDelete keeps the
  // archive's destructor from flushing into it.
  CArchive loadArchive(pFile, CArchive::load | CArchive::bNoFlushOnDelete);
  loadArchive.m_pDocument = this;
  loadArchive.m_bForceFlat = FALSE;
  try {
    CWaitCursor wait;
    // A file of zero length is a valid empty document: Serialize is not called, since the first
    // read would fail with an end-of-file exception.
    if (pFile->GetLength() != 0) Serialize(loadArchive);
    loadArchive.Close();
    ReleaseFile(pFile, FALSE);
  } catch (CException* e) {
    // The archive refers to the file, so it is detached first and the file freed second.
    // DeleteContents then drops whatever was read before the error.
    loadArchive.Abort();
    ReleaseFile(pFile, TRUE);
    DeleteContents();
    ReportSaveLoadException(lpszPathName, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    e->Delete();
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

// Writes to a temporary file beside the target and replaces the target only
// when the whole document was written, so a failed save never leaves a
// half-written file in place of the old one.
BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName) {
  CString strTemp;
  // The temporary name is the full target name plus a suffix, so "C:\a.txt" is written as
  // "C:\a.txt.~tmp". Being in the same directory, it can be moved over the target by a rename
  // without copying data.
  strTemp.Format("%s.~tmp", lpszPathName);
  CFileException fe;
  CFile* pFile = GetFile(strTemp, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &fe);
  if (pFile == NULL) {
    // The failed open concerns the temporary file; the exception is given the target's name, which
    // is the one the user knows.
    fe.m_strFileName = lpszPathName;
    ReportSaveLoadException(lpszPathName, &fe, TRUE, AFX_IDP_INVALID_FILENAME);
    return FALSE;
  }
  CArchive saveArchive(pFile, CArchive::store | CArchive::bNoFlushOnDelete);
  saveArchive.m_pDocument = this;
  saveArchive.m_bForceFlat = FALSE;
  try {
    CWaitCursor wait;
    Serialize(saveArchive);
    saveArchive.Close();
    // The file must be closed before the move below, as it was opened with shareExclusive and
    // can't be renamed while that handle is open. Closing also brings out late write errors while
    // the old target is still intact.
    ReleaseFile(pFile, FALSE);
  } catch (CException* e) {
    saveArchive.Abort();
    ReleaseFile(pFile, TRUE);
    ::DeleteFile(strTemp);
    ReportSaveLoadException(lpszPathName, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    e->Delete();
    return FALSE;
  }
  if (!::MoveFileEx(strTemp, lpszPathName, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ::DeleteFile(strTemp);
    CFileException fe2;
    // This cause, together with bSaving TRUE, makes ReportSaveLoadException choose
    // AFX_IDP_FAILED_ACCESS_WRITE, whatever stopped the move.
    fe2.m_cause = CFileException::accessDenied;
    fe2.m_lOsError = (LONG)::GetLastError();
    fe2.m_strFileName = lpszPathName;
    ReportSaveLoadException(lpszPathName, &fe2, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    return FALSE;
  }
  // Reached only when the target has been replaced, so after any failure the document stays
  // modified and the user is asked again on closing.
  SetModifiedFlag(FALSE);
  return TRUE;
}

// Picks a message by the type and cause of the exception and falls back to nIDPDefault when
// nothing more exact fits or e is NULL. The exception is not freed here; that remains with the
// caller. bSaving matters only for the access and I/O causes, which have separate read and write
// texts.
void CDocument::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault) {
  UINT nIDP = nIDPDefault;
  CString prompt;
  if (e != NULL) {
    if (e->IsKindOf(RUNTIME_CLASS(CUserException))) return;  // already reported
    if (e->IsKindOf(RUNTIME_CLASS(CArchiveException))) {
      // These causes mean that the data doesn't have the expected form; a file cut short, for
      // example, arrives here as endOfFile. Other archive errors keep the default message.
      switch (((CArchiveException*)e)->m_cause) {
        case CArchiveException::badSchema:
        case CArchiveException::badClass:
        case CArchiveException::badIndex:
        case CArchiveException::endOfFile:
          nIDP = AFX_IDP_FAILED_INVALID_FORMAT;
          break;
        default:
          break;
      }
    } else if (e->IsKindOf(RUNTIME_CLASS(CFileException))) {
      CFileException* pFE = (CFileException*)e;
      switch (pFE->m_cause) {
        case CFileException::fileNotFound:
        case CFileException::badPath:
          nIDP = AFX_IDP_FAILED_INVALID_PATH;
          break;
        case CFileException::diskFull:
          nIDP = AFX_IDP_FAILED_DISK_FULL;
          break;
        case CFileException::accessDenied:
        case CFileException::sharingViolation:
          nIDP = bSaving ? AFX_IDP_FAILED_ACCESS_WRITE : AFX_IDP_FAILED_ACCESS_READ;
          break;
        case CFileException::badSeek:
        case CFileException::genericException:
        case CFileException::tooManyOpenFiles:
        case CFileException::invalidFile:
        case CFileException::hardIO:
        case CFileException::directoryFull:
          nIDP = bSaving ? AFX_IDP_FAILED_IO_ERROR_WRITE : AFX_IDP_FAILED_IO_ERROR_READ;
          break;
        default:
          break;
      }
    } else if (e->IsKindOf(RUNTIME_CLASS(CMemoryException))) {
      nIDP = AFX_IDP_FAILED_MEMORY_ALLOC;
    }
  }
  AfxFormatStd1(prompt, nIDP, lpszPathName);
  AfxMessageBox(prompt, MB_ICONEXCLAMATION, nIDP);
}

// TRUE means that the caller may go on and discard the document: it was unmodified, was saved, or
// the user gave up the changes. FALSE stands for a cancel or a failed save and has to stop the
// close, exit or reuse under way.
BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  CString name = m_strPathName;
  if (name.IsEmpty()) {
    name = m_strTitle;
    if (name.IsEmpty()) AfxLoadString(AFX_IDS_UNTITLED, name);
  }
  CString prompt;
  AfxFormatStd1(prompt, AFX_IDP_ASK_TO_SAVE, name);
  switch (AfxMessageBox(prompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL:
      return FALSE;
    case IDYES:
      if (!DoFileSave()) return FALSE;
      break;
    // The modified flag stays set here, so asking again before the document is closed or reloaded
    // shows the same question.
    case IDNO:
      break;
    // Covers a box that couldn't be shown; taking it as a cancel keeps the changes.
    default:
      return FALSE;
  }
  return TRUE;
}

// An empty path or a read-only file leads to the file dialog by way of DoSave(NULL). A path whose
// file no longer exists yields INVALID_FILE_ATTRIBUTES and is saved directly, which creates the
// file again.
BOOL CDocument::DoFileSave() {
  DWORD dwAttrib = ::GetFileAttributes(m_strPathName);
  if (m_strPathName.IsEmpty() || (dwAttrib != INVALID_FILE_ATTRIBUTES && (dwAttrib & FILE_ATTRIBUTE_READONLY))) {
    return DoSave(NULL);
  }
  return DoSave(m_strPathName);
}

// A NULL or empty name means asking the user. With bReplace the document takes over the new name;
// without it a copy is written and the document keeps its path and title.
BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace) {
  CString newName = lpszPathName;
  if (newName.IsEmpty()) {
    CDocTemplate* pTemplate = GetDocTemplate();
    newName = m_strPathName;
    if (bReplace && newName.IsEmpty()) {
      newName = m_strTitle;
      // A title with characters a file name cannot hold is not offered.
      int iBad = newName.FindOneOf(" #%;/\\");
      // The title is cut at the first such character: in "Annual/Q1" the slash is at index 6,
      // which leaves "Annual". A space also counts, so "Sales draft" is offered as "Sales".
      if (iBad != -1) newName.ReleaseBuffer(iBad);
      CString strExt;
      if (pTemplate != NULL && pTemplate->GetDocString(strExt, CDocTemplate::filterExt) && !strExt.IsEmpty())
        newName += strExt;
    }
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL || !pApp->DoPromptFileName(newName, bReplace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY,
                                                OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE, pTemplate))
      return FALSE;
  }
  CWaitCursor wait;
  if (!OnSaveDocument(newName)) return FALSE;
  // Done only after a successful save, so a failed one leaves the old path in force.
  if (bReplace) SetPathName(newName);
  return TRUE;
}

// The document's own handlers come first, then those of its template. Together with
// CView::OnCmdMsg this gives the order view, document, template.
BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (m_pDocTemplate != NULL && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return FALSE;
}

// The document may be deleted when OnCloseDocument returns, so nothing may follow that call.
void CDocument::OnFileClose() {
  if (!SaveModified()) return;
  OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }
// The NULL name forces the dialog, which starts from the current path if there is one.
void CDocument::OnFileSaveAs() { DoSave(NULL); }

// ---------------------------------------------------------------------------
// CView

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_MOUSEACTIVATE()
ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMsg)
END_MESSAGE_MAP()

CView::CView() : m_pDocument(NULL) {}

// Removing the last view can close and delete the document, so m_pDocument must not be used after
// this call. RemoveView clears the pointer itself.
CView::~CView() {
  if (m_pDocument != NULL) m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
  if (cs.lpszClass == NULL) {
    // The base class fills in its defaults first; the window class is then replaced by the frame
    // class.
    CWnd::PreCreateWindow(cs);
    cs.lpszClass = AFX_FRAME_CLASS_NAME;
  }
  // A plain border is turned into the sunken client edge, and the old style bit is removed so that
  // the view doesn't get both.
  if (cs.style & WS_BORDER) {
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    cs.style &= ~WS_BORDER;
  }
  return TRUE;
}

int CView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  // This is the context that CDocTemplate::CreateNewFrame filled in and handed to LoadFrame. It
  // joins the view to its document; a view created without one has no document until somebody
  // calls AddView.
  CCreateContext* pContext = (CCreateContext*)lpcs->lpCreateParams;
  if (pContext != NULL && pContext->m_pCurrentDoc != NULL) pContext->m_pCurrentDoc->AddView(this);
  return 0;
}

void CView::OnDestroy() {
  CFrameWnd* pFrame = GetParentFrame();
  // The frame must let go of its active view before the window dies, or it would route commands to
  // a deleted object.
  if (pFrame != NULL && pFrame->GetActiveView() == this) pFrame->SetActiveView(NULL, FALSE);
  CWnd::OnDestroy();
}

// Views free themselves with their window and so must be created on the heap. The destructor then
// leaves the document, which is how destroying a frame empties the view list in
// CDocument::OnCloseDocument.
void CView::PostNcDestroy() { delete this; }

void CView::OnPaint() {
  CPaintDC dc(this);
  // OnPrepareDC comes before OnDraw so that a derived view can set the mapping mode and origin
  // once for its drawing code.
  OnPrepareDC(&dc);
  OnDraw(&dc);
}

void CView::OnPrepareDC(CDC* pDC, CPrintInfo*) { (void)pDC; }

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  int nResult = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
  // When a window declines activation, the frame's active view must not change either.
  if (nResult == MA_NOACTIVATE || nResult == MA_NOACTIVATEANDEAT) return nResult;
  CFrameWnd* pParentFrame = GetParentFrame();
  if (pParentFrame != NULL) pParentFrame->SetActiveView(this);
  return nResult;
}

LRESULT CView::OnInitialUpdateMsg(WPARAM, LPARAM) {
  OnInitialUpdate();
  return 0;
}

// The NULL sender gets past the check in OnUpdate, so by default the first update repaints the
// whole view.
void CView::OnInitialUpdate() { OnUpdate(NULL, 0, NULL); }

void CView::OnUpdate(CView* pSender, LPARAM, CObject*) {
  if (pSender == this) return;
  Invalidate(TRUE);
}

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*) {
  // Focus moves only to the view being activated, and only if its frame is visible and it doesn't
  // have the focus yet. This keeps a frame that is still hidden during loading from taking the
  // keyboard.
  if (bActivate && pActivateView == this && m_hWnd != NULL) {
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != NULL && ::GetFocus() != m_hWnd && ::IsWindowVisible(pFrame->m_hWnd)) SetFocus();
  }
}

void CView::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType) { CWnd::CalcWindowRect(lpClientRect, nAdjustType); }

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (m_pDocument != NULL) {
    // The document's own routing may not bring us back here.
    CView* pSave = AfxGetThreadWinState()->pRoutingView;
    // Marks this view as the one now routing. The former value is put back afterwards, so nested
    // routing through another view finds its own marker again.
    AfxGetThreadWinState()->pRoutingView = this;
    BOOL b = m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    AfxGetThreadWinState()->pRoutingView = pSave;
    if (b) return TRUE;
  }
  return FALSE;
}

// ---------------------------------------------------------------------------
// Document templates

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource),
      m_nIDContainerResource(0),
      m_nIDServerResource(0),
      m_pDocClass(pDocClass),
      m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass),
      m_bAutoDelete(TRUE),
      m_pAttachedFactory(NULL) {}

CDocTemplate::~CDocTemplate() {}

// The string is loaded once; later calls find it filled and do nothing, so calling this again does
// no harm.
void CDocTemplate::LoadTemplate() {
  if (m_strDocStrings.IsEmpty()) AfxLoadString(m_nIDResource, m_strDocStrings);
}

// The document string holds fields separated by newlines, and i is the zero-based field number. As
// the method is const, a string not loaded yet is read into a local copy. The result is FALSE when
// there is no such field.
BOOL CDocTemplate::GetDocString(CString& rString, enum DocStringIndex i) const {
  CString strDocStrings = m_strDocStrings;
  if (strDocStrings.IsEmpty()) AfxLoadString(m_nIDResource, strDocStrings);
  return AfxExtractSubString(rString, strDocStrings, (int)i, '\n');
}

// Sets only the back pointer; the derived templates add their own record of the document, a single
// pointer or a list.
void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }

void CDocTemplate::RemoveDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = NULL; }

// Rates how well this template suits a path. An open document with the same path wins, then a
// matching extension, and everything else is yesAttemptForeign. With ".txt;.log" the path
// "C:\a\x.LOG" fails on the first field and matches the second, since the comparison ignores case
// and includes the dot.
CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch) {
  rpDocMatch = NULL;
  POSITION pos = GetFirstDocPosition();
  while (pos != NULL) {
    CDocument* pDoc = GetNextDoc(pos);
    if (AfxComparePath(pDoc->GetPathName(), lpszPathName)) {
      rpDocMatch = pDoc;
      return yesAlreadyOpen;
    }
  }
  CString strFilterExt;
  if (GetDocString(strFilterExt, CDocTemplate::filterExt) && !strFilterExt.IsEmpty()) {
    LPCTSTR lpszDot = strrchr(lpszPathName, '.');
    // The extension field may hold several ";"-separated extensions.
    if (lpszDot != NULL) {
      int i = 0;
      CString strExt;
      while (AfxExtractSubString(strExt, strFilterExt, i++, ';')) {
        if (strExt.CompareNoCase(lpszDot) == 0) return yesAttemptNative;
      }
    }
  }
  return yesAttemptForeign;
}

// The document is linked to the template at once, so a caller that has to give up can simply
// delete it and the destructor undoes the link.
CDocument* CDocTemplate::CreateNewDocument() {
  if (m_pDocClass == NULL) return NULL;
  CDocument* pDocument = (CDocument*)m_pDocClass->CreateObject();
  if (pDocument == NULL) return NULL;
  AddDocument(pDocument);
  return pDocument;
}

// The context travels through LoadFrame to the views, where CView::OnCreate uses it to join pDoc.
// The frame is returned before the views had their first update, so callers load the document and
// then call InitialUpdateFrame.
CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
  CCreateContext context;
  context.m_pCurrentFrame = pOther;
  context.m_pCurrentDoc = pDoc;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  if (m_pFrameClass == NULL) return NULL;
  CFrameWnd* pFrame = (CFrameWnd*)m_pFrameClass->CreateObject();
  if (pFrame == NULL) return NULL;
  // A frame that fails to load has destroyed (and deleted) itself if its
  // window existed; otherwise it is ours to free.
  if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, NULL, &context)) {
    if (CWnd::FromHandlePermanent(pFrame->m_hWnd) != pFrame && pFrame->m_hWnd == NULL) {
      // never had a window: the object is still ours
    }
    return NULL;
  }
  return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
  pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

// Stops at the first document that refuses. Those already saved by then stay saved, and nothing
// has been closed.
BOOL CDocTemplate::SaveAllModified() {
  POSITION pos = GetFirstDocPosition();
  while (pos != NULL) {
    CDocument* pDoc = GetNextDoc(pos);
    if (!pDoc->SaveModified()) return FALSE;
  }
  return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
  POSITION pos = GetFirstDocPosition();
  while (pos != NULL) {
    CDocument* pDoc = GetNextDoc(pos);
    // Closing normally deletes the document, whose destructor calls RemoveDocument. The position
    // already advanced may then be stale, which is why the walk starts again at the head; it ends
    // once every close has taken its document off the template.
    pDoc->OnCloseDocument();
    pos = GetFirstDocPosition();  // the list changed
  }
}

void CDocTemplate::OnIdle() {
  POSITION pos = GetFirstDocPosition();
  while (pos != NULL) {
    CDocument* pDoc = GetNextDoc(pos);
    pDoc->OnIdle();
  }
}

BOOL CDocTemplate::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Opens (or creates, for a NULL path) a document with its frame. A failure
// removes everything that was made.
static CDocument* AfxOpenDocumentWithFrame(CDocTemplate* pTemplate, CDocument* pDocument, LPCTSTR lpszPathName,
                                           BOOL bMakeVisible, BOOL bCreatedDoc) {
  // Creating the frame also creates its view, which adds itself to pDocument. From here on the
  // frame's destruction can take the document with it.
  CFrameWnd* pFrame = pTemplate->CreateNewFrame(pDocument, NULL);
  if (pFrame == NULL) {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    if (bCreatedDoc) delete pDocument;
    return NULL;
  }
  if (lpszPathName == NULL) {
    pTemplate->SetDefaultTitle(pDocument);
    if (!pDocument->OnNewDocument()) {
      // The document is not deleted here: destroying the frame removes its last view, and that
      // closes and deletes the document through OnChangedViewList.
      pFrame->DestroyWindow();
      return NULL;
    }
  } else {
    CWaitCursor wait;
    if (!pDocument->OnOpenDocument(lpszPathName)) {
      pFrame->DestroyWindow();
      return NULL;
    }
    // The path is set after the load, so a file that fails to open doesn't get into the recent
    // file list.
    pDocument->SetPathName(lpszPathName);
  }
  // Comes last because the views' first update should find the loaded data.
  pTemplate->InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
  return pDocument;
}

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass), m_pOnlyDoc(NULL) {}

CSingleDocTemplate::~CSingleDocTemplate() {}

void CSingleDocTemplate::AddDocument(CDocument* pDoc) {
  m_pOnlyDoc = pDoc;
  CDocTemplate::AddDocument(pDoc);
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
  // Only the document on record is forgotten; removing another one leaves m_pOnlyDoc alone.
  if (m_pOnlyDoc == pDoc) m_pOnlyDoc = NULL;
  CDocTemplate::RemoveDocument(pDoc);
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const { return m_pOnlyDoc == NULL ? NULL : BEFORE_START_POSITION; }

// Presents the one document as a list of length one: BEFORE_START_POSITION yields it, and the
// position then becomes NULL, which ends the caller's loop.
CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const {
  CDocument* pDoc = NULL;
  if (rPos == BEFORE_START_POSITION) pDoc = m_pOnlyDoc;
  rPos = NULL;
  return pDoc;
}

// With a document already present, its object, frame and views are kept and only the contents
// change. Otherwise a document and a frame are created, and the frame becomes the application's
// main window if there is none yet.
CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
  CDocument* pDocument = m_pOnlyDoc;
  if (pDocument != NULL) {
    // The one document is reused: save it first.
    if (!pDocument->SaveModified()) return NULL;
    CFrameWnd* pFrame = NULL;
    POSITION pos = pDocument->GetFirstViewPosition();
    if (pos != NULL) pFrame = pDocument->GetNextView(pos)->GetParentFrame();
    if (lpszPathName == NULL) {
      SetDefaultTitle(pDocument);
      if (!pDocument->OnNewDocument()) return NULL;
    } else {
      if (!pDocument->OnOpenDocument(lpszPathName)) return NULL;
      pDocument->SetPathName(lpszPathName);
    }
    if (pFrame != NULL) InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
  }
  pDocument = CreateNewDocument();
  if (pDocument == NULL) {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    return NULL;
  }
  CDocument* pResult = AfxOpenDocumentWithFrame(this, pDocument, lpszPathName, bMakeVisible, TRUE);
  if (pResult != NULL && AfxGetApp()->m_pMainWnd == NULL) {
    POSITION pos = pResult->GetFirstViewPosition();
    if (pos != NULL) AfxGetApp()->m_pMainWnd = pResult->GetNextView(pos)->GetParentFrame();
  }
  return pResult;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument) {
  CString strDocName;
  if (!GetDocString(strDocName, CDocTemplate::docName) || strDocName.IsEmpty())
    AfxLoadString(AFX_IDS_UNTITLED, strDocName);
  pDocument->SetTitle(strDocName);
}

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass),
      m_hMenuShared(NULL),
      m_hAccelTable(NULL),
      m_nUntitledCount(0) {
  // Loaded here and again by CDocManager::AddDocTemplate; the second call finds the strings and
  // the menu in place and skips them.
  LoadTemplate();
}

CMultiDocTemplate::~CMultiDocTemplate() {
  if (m_hMenuShared != NULL) ::DestroyMenu(m_hMenuShared);
  if (m_hAccelTable != NULL) ::DestroyAcceleratorTable(m_hAccelTable);
}

void CMultiDocTemplate::LoadTemplate() {
  CDocTemplate::LoadTemplate();
  if (m_nIDResource != 0 && m_hMenuShared == NULL) {
    // Menu and accelerators use the template's own resource id. Each is looked up on its own,
    // because the two resource types may come from different modules.
    HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE(m_nIDResource), RT_MENU);
    m_hMenuShared = ::LoadMenu(hInst, MAKEINTRESOURCE(m_nIDResource));
    hInst = AfxFindResourceHandle(MAKEINTRESOURCE(m_nIDResource), RT_ACCELERATOR);
    m_hAccelTable = ::LoadAccelerators(hInst, MAKEINTRESOURCE(m_nIDResource));
  }
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc) {
  CDocTemplate::AddDocument(pDoc);
  m_docList.AddTail(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc) {
  CDocTemplate::RemoveDocument(pDoc);
  POSITION pos = m_docList.Find(pDoc);
  if (pos != NULL) m_docList.RemoveAt(pos);
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const { return m_docList.GetHeadPosition(); }

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const { return (CDocument*)m_docList.GetNext(rPos); }

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
  CDocument* pDocument = CreateNewDocument();
  if (pDocument == NULL) {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    return NULL;
  }
  BOOL bAutoDelete = pDocument->m_bAutoDelete;
  pDocument->m_bAutoDelete = FALSE;  // the frame's failure must not delete it under us
  CFrameWnd* pFrame = CreateNewFrame(pDocument, NULL);
  // The flag is restored before the result is checked, since from here on closing the frame should
  // delete the document again.
  pDocument->m_bAutoDelete = bAutoDelete;
  if (pFrame == NULL) {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    delete pDocument;
    return NULL;
  }
  if (lpszPathName == NULL) {
    SetDefaultTitle(pDocument);
    if (!bMakeVisible) pDocument->m_bEmbedded = TRUE;
    if (!pDocument->OnNewDocument()) {
      // As the flag is set again, destroying the frame also deletes the document through its last
      // view, so no delete is needed.
      pFrame->DestroyWindow();
      return NULL;
    }
    // Only documents that were really created count, so the number in the title of a failed one is
    // used again for the next.
    m_nUntitledCount++;
  } else {
    CWaitCursor wait;
    if (!pDocument->OnOpenDocument(lpszPathName)) {
      pFrame->DestroyWindow();
      return NULL;
    }
    pDocument->SetPathName(lpszPathName);
  }
  InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
  return pDocument;
}

// Appends the running number to the document name: with the name "Sheet" and two created so far,
// the title is "Sheet3". The fallback text for a missing name gets no number.
void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument) {
  CString strDocName;
  if (GetDocString(strDocName, CDocTemplate::docName) && !strDocName.IsEmpty()) {
    char szNum[16];
    wsprintf(szNum, "%d", m_nUntitledCount + 1);
    strDocName += szNum;
  } else {
    AfxLoadString(AFX_IDS_UNTITLED, strDocName);
  }
  pDocument->SetTitle(strDocName);
}

// ---------------------------------------------------------------------------
// CDocManager

IMPLEMENT_DYNAMIC(CDocManager, CObject)

BOOL CDocManager::bStaticInit = TRUE;
CDocManager* CDocManager::pStaticDocManager = NULL;
CPtrList* CDocManager::pStaticList = NULL;

CDocManager::CDocManager() {}

CDocManager::~CDocManager() {
  POSITION pos = m_templateList.GetHeadPosition();
  while (pos != NULL) {
    CDocTemplate* pTemplate = (CDocTemplate*)m_templateList.GetNext(pos);
    // The manager owns the templates that have m_bAutoDelete set; others belong to whoever made
    // them. The position has moved on already, so the delete doesn't disturb the walk.
    if (pTemplate->m_bAutoDelete) delete pTemplate;
  }
  m_templateList.RemoveAll();
}

// The order of registration matters: the first template serves the New command, sets the default
// extension in the file dialog for opening, and wins when several suit a file equally well.
void CDocManager::AddDocTemplate(CDocTemplate* pTemplate) {
  if (pTemplate == NULL) return;
  pTemplate->LoadTemplate();
  m_templateList.AddTail(pTemplate);
}

int CDocManager::GetOpenDocumentCount() {
  int nOpen = 0;
  POSITION pos = GetFirstDocTemplatePosition();
  while (pos != NULL) {
    CDocTemplate* pTemplate = GetNextDocTemplate(pos);
    POSITION pos2 = pTemplate->GetFirstDocPosition();
    while (pos2 != NULL) {
      pTemplate->GetNextDoc(pos2);
      nOpen++;
    }
  }
  return nOpen;
}

int CDocManager::GetDocumentCount() { return GetOpenDocumentCount(); }

BOOL CDocManager::SaveAllModified() {
  POSITION pos = GetFirstDocTemplatePosition();
  while (pos != NULL) {
    CDocTemplate* pTemplate = GetNextDocTemplate(pos);
    if (!pTemplate->SaveAllModified()) return FALSE;
  }
  return TRUE;
}

// The flag is passed on, but CDocTemplate::CloseAllDocuments doesn't use it.
void CDocManager::CloseAllDocuments(BOOL bEndSession) {
  POSITION pos = GetFirstDocTemplatePosition();
  while (pos != NULL) {
    CDocTemplate* pTemplate = GetNextDocTemplate(pos);
    pTemplate->CloseAllDocuments(bEndSession);
  }
}

// Asks each template how well it suits the file, then lets the best one open it. A file that is
// already open is brought to the front instead of being loaded twice.
CDocument* CDocManager::OpenDocumentFile(LPCTSTR lpszFileName) {
  if (lpszFileName == NULL || *lpszFileName == 0) return NULL;
  // Quotes around the name (from the shell) are removed.
  CString strFileName = lpszFileName;
  strFileName.Trim();
  // The length check keeps a lone quote from being taken as a pair. A quoted name of 12 characters
  // gives Mid(1, 10), the text between the quotes.
  if (strFileName.GetLength() >= 2 && strFileName[0] == '"' && strFileName[strFileName.GetLength() - 1] == '"')
    strFileName = strFileName.Mid(1, strFileName.GetLength() - 2);
  char szPath[MAX_PATH];
  if (!AfxFullPath(szPath, strFileName)) {
    AfxMessageBox(AFX_IDP_INVALID_FILENAME);
    return NULL;
  }
  CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
  CDocTemplate* pBestTemplate = NULL;
  CDocument* pOpenDocument = NULL;
  POSITION pos = GetFirstDocTemplatePosition();
  while (pos != NULL) {
    CDocTemplate* pTemplate = GetNextDocTemplate(pos);
    CDocument* pDocMatch = NULL;
    CDocTemplate::Confidence match = pTemplate->MatchDocType(szPath, pDocMatch);
    // The strict comparison lets the earlier template win a tie. It relies on the Confidence
    // values growing with the quality of the match.
    if (match > bestMatch) {
      bestMatch = match;
      pBestTemplate = pTemplate;
    }
    if (match == CDocTemplate::yesAlreadyOpen) {
      pOpenDocument = pDocMatch;
      break;
    }
  }
  if (pOpenDocument != NULL) {
    // Already open: activate its frame.
    POSITION posView = pOpenDocument->GetFirstViewPosition();
    if (posView != NULL) {
      CView* pView = pOpenDocument->GetNextView(posView);
      CFrameWnd* pFrame = pView->GetParentFrame();
      if (pFrame != NULL) pFrame->ActivateFrame();
    }
    return pOpenDocument;
  }
  // MatchDocType answers at least yesAttemptForeign, so this is the case in which no template is
  // registered.
  if (pBestTemplate == NULL) {
    AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC);
    return NULL;
  }
  return pBestTemplate->OpenDocumentFile(szPath);
}

// Adds one entry to a filter list in the "name|patterns|" form: the name "Text files" with
// ".txt;.log" becomes "Text files|*.txt;*.log|". A template lacking either field adds nothing and
// isn't counted.
static void AfxAppendFilterSuffix(CString& filter, OPENFILENAME& ofn, CDocTemplate* pTemplate,
                                  CString* pstrDefaultExt) {
  CString strFilterExt, strFilterName;
  if (pTemplate->GetDocString(strFilterExt, CDocTemplate::filterExt) && !strFilterExt.IsEmpty() &&
      pTemplate->GetDocString(strFilterName, CDocTemplate::filterName) && !strFilterName.IsEmpty()) {
    if (pstrDefaultExt != NULL) {
      *pstrDefaultExt = strFilterExt.Mid(1);  // without the dot
      // nMaxCustFilter serves here as a counter of the entries so far; the dialog ignores it
      // because no custom filter buffer is set. nFilterIndex starts at 1, so the entry now being
      // added is the count plus one.
      ofn.nFilterIndex = ofn.nMaxCustFilter + 1;
    }
    filter += strFilterName;
    filter += '|';
    CString strExt;
    int i = 0;
    BOOL bFirst = TRUE;
    while (AfxExtractSubString(strExt, strFilterExt, i++, ';')) {
      if (!bFirst) filter += ';';
      filter += '*';
      filter += strExt;
      bFirst = FALSE;
    }
    filter += '|';
    ofn.nMaxCustFilter++;
  }
}

BOOL CDocManager::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                   CDocTemplate* pTemplate) {
  CString title;
  AfxLoadString(nIDSTitle, title);
  OPENFILENAME ofn = {};
  ofn.lStructSize = sizeof(ofn);
  CString strFilter, strDefault;
  if (pTemplate != NULL) {
    AfxAppendFilterSuffix(strFilter, ofn, pTemplate, &strDefault);
  } else {
    POSITION pos = GetFirstDocTemplatePosition();
    BOOL bFirst = TRUE;
    while (pos != NULL) {
      CDocTemplate* pT = GetNextDocTemplate(pos);
      // Only the first template may set the default extension and the preselected filter; the
      // others just add their entry.
      AfxAppendFilterSuffix(strFilter, ofn, pT, bFirst ? &strDefault : NULL);
      bFirst = FALSE;
    }
  }
  CString allFilter;
  AfxLoadString(AFX_IDS_ALLFILTER, allFilter);
  strFilter += allFilter;
  // The two closing bars become two NULs, the end mark that the dialog needs after the last
  // pattern.
  strFilter += "|*.*||";
  // '|' separators become the NUL separators of OPENFILENAME.
  int nLen = strFilter.GetLength();
  LPTSTR pch = strFilter.GetBuffer(nLen);
  // The loop runs by the length taken earlier, since after the first replacement the text holds
  // NULs and can't be measured as a string any more.
  for (int i = 0; i < nLen; i++)
    if (pch[i] == '|') pch[i] = 0;
  char szFile[MAX_PATH] = "";
  lstrcpyn(szFile, fileName, MAX_PATH);
  ofn.hwndOwner = AfxGetMainWnd()->GetSafeHwnd();
  ofn.lpstrFilter = pch;
  ofn.lpstrFile = szFile;
  ofn.nMaxFile = MAX_PATH;
  ofn.lpstrTitle = title;
  ofn.lpstrDefExt = strDefault.IsEmpty() ? NULL : (LPCTSTR)strDefault;
  ofn.Flags = lFlags | OFN_EXPLORER | OFN_ENABLESIZING;
  if (bOpenFileDialog) ofn.Flags |= OFN_FILEMUSTEXIST;
  BOOL bResult = bOpenFileDialog ? ::GetOpenFileName(&ofn) : ::GetSaveFileName(&ofn);
  // The buffer is full of embedded NULs, so the string is set to empty. The filter pointer in ofn
  // must not be used after this.
  strFilter.ReleaseBuffer(0);
  // On a cancel the caller's name remains unchanged.
  if (bResult) fileName = szFile;
  return bResult;
}

void CDocManager::OnFileNew() {
  if (m_templateList.IsEmpty()) return;
  CDocTemplate* pTemplate = (CDocTemplate*)m_templateList.GetHead();
  pTemplate->OpenDocumentFile(NULL);
}

void CDocManager::OnFileOpen() {
  CString newName;
  if (!DoPromptFileName(newName, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, NULL)) return;
  AfxGetApp()->OpenDocumentFile(newName);
}

// Takes the verb from between "[" and the first "(", and the arguments up to the last ")". For
// [open("C:\a.txt")] the "(" is at index 5, so Mid(1, 4) gives "open", and the file is the text
// between the first two quotes. FALSE means a malformed or unknown command, or a file that didn't
// open.
BOOL CDocManager::OnDDECommand(LPTSTR lpszCommand) {
  // [open("path")], [print("path")], [printto("path","printer","driver","port")]
  CString strCommand = lpszCommand;
  CString strVerb;
  int nOpen = strCommand.Find('(');
  if (strCommand.GetLength() < 3 || strCommand[0] != '[' || nOpen < 0) return FALSE;
  strVerb = strCommand.Mid(1, nOpen - 1);
  CString strArgs = strCommand.Mid(nOpen + 1);
  // Searching from the end keeps a file name that itself contains a closing bracket in one piece.
  int nClose = strArgs.ReverseFind(')');
  if (nClose < 0) return FALSE;
  strArgs = strArgs.Left(nClose);
  CString strFile;
  if (strArgs.GetLength() >= 2 && strArgs[0] == '"') {
    int nEnd = strArgs.Find('"', 1);
    if (nEnd < 0) return FALSE;
    strFile = strArgs.Mid(1, nEnd - 1);
  } else {
    strFile = strArgs;
  }
  if (strVerb.CompareNoCase("open") == 0) {
    CWinApp* pApp = AfxGetApp();
    CDocument* pDoc = pApp->OpenDocumentFile(strFile);
    CWnd* pMain = pApp->m_pMainWnd;
    // The command may arrive while the program is minimized or still hidden, so the main window is
    // brought into view for the document just opened.
    if (pMain != NULL && pDoc != NULL) {
      if (pMain->IsIconic())
        pMain->ShowWindow(SW_RESTORE);
      else if (!pMain->IsWindowVisible())
        pMain->ShowWindow(SW_SHOW);
    }
    return pDoc != NULL;
  }
  if (strVerb.CompareNoCase("print") == 0 || strVerb.CompareNoCase("printto") == 0) {
    CDocument* pDoc = AfxGetApp()->OpenDocumentFile(strFile);
    if (pDoc == NULL) return FALSE;
    POSITION pos = pDoc->GetFirstViewPosition();
    // SendMessage returns only when the view has handled the print command, so the document still
    // exists while it is processed.
    if (pos != NULL) pDoc->GetNextView(pos)->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
    pDoc->OnCloseDocument();
    return TRUE;
  }
  return FALSE;
}

// Shell registration of each template's file type: type id, name, icon,
// extension, and open/print/printto verbs that reach us through DDE.
void CDocManager::RegisterShellFileTypes(BOOL bCompat) {
  char szPathName[MAX_PATH];
  ::GetModuleFileName(AfxGetInstanceHandle(), szPathName, MAX_PATH);
  char szShortPath[MAX_PATH];
  // The short form has no spaces, so it can stand unquoted in the command lines below. If there is
  // none, the long path is used.
  if (::GetShortPathName(szPathName, szShortPath, MAX_PATH) == 0) lstrcpy(szShortPath, szPathName);
  // Icon indexes count from 0, so the first registered template gets the second icon of the
  // program. The number advances only at the end of the loop: a template without a type id, or
  // whose key can't be written, uses none up.
  int nTemplateIndex = 1;
  POSITION pos = GetFirstDocTemplatePosition();
  while (pos != NULL) {
    CDocTemplate* pTemplate = GetNextDocTemplate(pos);
    CString strFileTypeId, strFileTypeName, strFilterExt;
    if (!pTemplate->GetDocString(strFileTypeId, CDocTemplate::regFileTypeId) || strFileTypeId.IsEmpty()) continue;
    if (!pTemplate->GetDocString(strFileTypeName, CDocTemplate::regFileTypeName) || strFileTypeName.IsEmpty())
      strFileTypeName = strFileTypeId;
    // Creates the key if needed and writes a string. Without a value name it sets the key's
    // default value, which is where the shell looks for type names, commands and icons. The length
    // includes the closing NUL, as REG_SZ requires.
    auto setValue = [](LPCTSTR lpszKey, LPCTSTR lpszValue, LPCTSTR lpszValueName = NULL) -> BOOL {
      HKEY hKey;
      if (::RegCreateKey(HKEY_CLASSES_ROOT, lpszKey, &hKey) != ERROR_SUCCESS) return FALSE;
      LONG l = ::RegSetValueEx(hKey, lpszValueName, 0, REG_SZ, (const BYTE*)lpszValue, lstrlen(lpszValue) + 1);
      ::RegCloseKey(hKey);
      return l == ERROR_SUCCESS;
    };
    // If even the type's own key can't be written, the rest of this template is skipped. The
    // results of later writes are ignored, so one failure doesn't stop the others.
    if (!setValue(strFileTypeId, strFileTypeName)) continue;
    CString strKey, strValue;
    strKey.Format("%s\\DefaultIcon", (LPCTSTR)strFileTypeId);
    strValue.Format("%s,%d", szShortPath, nTemplateIndex);
    setValue(strKey, strValue);
    if (bCompat) {
      strKey.Format("%s\\shell\\open\\command", (LPCTSTR)strFileTypeId);
      strValue.Format("%s /dde", szShortPath);
      setValue(strKey, strValue);
      strKey.Format("%s\\shell\\open\\ddeexec", (LPCTSTR)strFileTypeId);
      // Written as it stands, so "%1" has a single percent sign and the shell puts the path there.
      // The text has the form that OnDDECommand takes apart.
      setValue(strKey, "[open(\"%1\")]");
      strKey.Format("%s\\shell\\print\\command", (LPCTSTR)strFileTypeId);
      strValue.Format("%s /dde", szShortPath);
      setValue(strKey, strValue);
      strKey.Format("%s\\shell\\print\\ddeexec", (LPCTSTR)strFileTypeId);
      setValue(strKey, "[print(\"%1\")]");
      strKey.Format("%s\\shell\\printto\\command", (LPCTSTR)strFileTypeId);
      // strValue still holds the "/dde" command line from the print verb, which is the same for
      // printto.
      setValue(strKey, strValue);
      strKey.Format("%s\\shell\\printto\\ddeexec", (LPCTSTR)strFileTypeId);
      setValue(strKey, "[printto(\"%1\",\"%2\",\"%3\",\"%4\")]");
    } else {
      strKey.Format("%s\\shell\\open\\command", (LPCTSTR)strFileTypeId);
      // This text goes through Format, so "%%1" is needed to leave "%1" in the registry. The
      // quotes around it keep a path with spaces together as one argument.
      strValue.Format("%s \"%%1\"", szShortPath);
      setValue(strKey, strValue);
    }
    if (pTemplate->GetDocString(strFilterExt, CDocTemplate::filterExt) && !strFilterExt.IsEmpty()) {
      CString strExt;
      int i = 0;
      while (AfxExtractSubString(strExt, strFilterExt, i++, ';')) {
        // Each extension key points to the type id: ".txt;.log" writes two keys. A field without a
        // leading dot is skipped, as it would not name an extension.
        if (!strExt.IsEmpty() && strExt[0] == '.') setValue(strExt, strFileTypeId);
      }
    }
    nTemplateIndex++;
  }
}

void CDocManager::UnregisterShellFileTypes() {
  POSITION pos = GetFirstDocTemplatePosition();
  while (pos != NULL) {
    CDocTemplate* pTemplate = GetNextDocTemplate(pos);
    CString strFileTypeId;
    // The delete takes the type's key with its icon and verbs, and leaves the extension keys
    // alone. The check for an empty id matters because the delete is recursive below
    // HKEY_CLASSES_ROOT.
    if (pTemplate->GetDocString(strFileTypeId, CDocTemplate::regFileTypeId) && !strFileTypeId.IsEmpty())
      ::RegDeleteTree(HKEY_CLASSES_ROOT, strFileTypeId);
  }
}
