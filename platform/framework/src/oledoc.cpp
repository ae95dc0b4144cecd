// Compound-file documents: COleStreamFile, CDocItem and COleDocument.
#include "platform/framework/include/afxole.h"

#include <wchar.h>

namespace {

// Names of storages and streams are wide strings in the system code page.
struct WideName {
  WCHAR buf[MAX_PATH];
  explicit WideName(LPCTSTR lpsz) {
    buf[0] = 0;
    // A failed conversion, for instance of a name longer than the buffer, may leave part of the
    // text behind, so the buffer is emptied again. A NULL name also gives an empty string.
    if (lpsz != NULL && ::MultiByteToWideChar(CP_ACP, 0, lpsz, -1, buf, MAX_PATH) == 0) buf[0] = 0;
  }
  // The pointer leads into this object's own buffer. A temporary WideName passed as an argument
  // lives until the call returns, so the pointer must not be kept longer.
  operator LPCWSTR() const { return buf; }
};

// Many storage codes fold into one coarse cause, and codes without a case, such as E_INVALIDARG
// and E_UNEXPECTED, become genericException. Callers therefore keep the full code in m_lOsError as
// well.
int CauseOfScode(SCODE sc) {
  switch (sc) {
    case STG_E_FILENOTFOUND:
    case STG_E_PATHNOTFOUND:
      return CFileException::fileNotFound;
    case STG_E_ACCESSDENIED:
    case STG_E_SHAREVIOLATION:
    case STG_E_LOCKVIOLATION:
      return CFileException::sharingViolation;
    case STG_E_MEDIUMFULL:
      return CFileException::diskFull;
    case STG_E_INVALIDNAME:
      return CFileException::badPath;
    case STG_E_FILEALREADYEXISTS:
      return CFileException::accessDenied;
    default:
      return CFileException::genericException;
  }
}

}  // namespace

// The SCODE travels unchanged as the OS error, so a handler can cast it back and see more than the
// mapped cause.
void AFXAPI AfxThrowOleFileException(SCODE sc, LPCTSTR lpszName) {
  AfxThrowFileException(CauseOfScode(sc), (LONG)sc, lpszName);
}

// ---------------------------------------------------------------------------
// COleStreamFile

IMPLEMENT_DYNAMIC(COleStreamFile, CFile)

COleStreamFile::COleStreamFile(LPSTREAM lpStream) : m_lpStream(lpStream) {}

// Releases the stream without the Commit that Close performs, so call Close first when pending
// data matters.
COleStreamFile::~COleStreamFile() {
  if (m_lpStream != NULL) m_lpStream->Release();
  m_lpStream = NULL;
}

// Takes over the caller's reference without an AddRef; the destructor, Close, Abort or the next
// Attach gives it up. The former stream is released without a commit.
void COleStreamFile::Attach(LPSTREAM lpStream) {
  if (m_lpStream != NULL) m_lpStream->Release();
  m_lpStream = lpStream;
}

// Hands the reference to the caller, who must release it. Nothing is released here, and
// m_strFileName keeps its value.
LPSTREAM COleStreamFile::Detach() {
  LPSTREAM p = m_lpStream;
  m_lpStream = NULL;
  return p;
}

// Translates access, sharing and creation separately, because the two flag sets are not
// interchangeable. For example, modeReadWrite | shareDenyWrite | modeCreate gives STGM_READWRITE |
// STGM_SHARE_DENY_WRITE | STGM_CREATE. Access that is neither write nor read-write becomes read,
// and an unlisted share mode becomes exclusive.
DWORD PASCAL COleStreamFile::OpenFlagsToStgm(DWORD nOpenFlags) {
  DWORD stgm = 0;
  switch (nOpenFlags & 3) {
    case modeWrite:
      stgm |= STGM_WRITE;
      break;
    case modeReadWrite:
      stgm |= STGM_READWRITE;
      break;
    default:
      stgm |= STGM_READ;
      break;
  }
  switch (nOpenFlags & 0x70) {
    case shareDenyWrite:
      stgm |= STGM_SHARE_DENY_WRITE;
      break;
    case shareDenyRead:
      stgm |= STGM_SHARE_DENY_READ;
      break;
    case shareDenyNone:
      stgm |= STGM_SHARE_DENY_NONE;
      break;
    default:
      stgm |= STGM_SHARE_EXCLUSIVE;
      break;
  }
  if (nOpenFlags & modeCreate) stgm |= STGM_CREATE;
  return stgm;
}

// Fills in the caller's error record, if there is one, and returns FALSE so that the open and
// create methods can fail in a single return. These methods report this way, while the transfer
// methods throw.
static BOOL FailStream(SCODE sc, LPCTSTR lpszName, CFileException* pError) {
  if (pError != NULL) {
    pError->m_cause = CauseOfScode(sc);
    pError->m_lOsError = (LONG)sc;
    pError->m_strFileName = lpszName;
  }
  return FALSE;
}

BOOL COleStreamFile::OpenStream(LPSTORAGE lpStorage, LPCTSTR lpszStreamName, DWORD nOpenFlags, CFileException* pError) {
  if (lpStorage == NULL) return FailStream(E_INVALIDARG, lpszStreamName, pError);
  LPSTREAM lpStream = NULL;
  // Streams inside a storage are always opened exclusively.
  DWORD stgm = (OpenFlagsToStgm(nOpenFlags) & ~(STGM_CREATE | 0x70)) | STGM_SHARE_EXCLUSIVE;
  // The result goes to a local first. If the call fails, a stream attached earlier and its name
  // stay as they were.
  SCODE sc = lpStorage->OpenStream(WideName(lpszStreamName), NULL, stgm, 0, &lpStream);
  if (FAILED(sc)) return FailStream(sc, lpszStreamName, pError);
  Attach(lpStream);
  m_strFileName = lpszStreamName;
  return TRUE;
}

BOOL COleStreamFile::CreateStream(LPSTORAGE lpStorage, LPCTSTR lpszStreamName, DWORD nOpenFlags,
                                  CFileException* pError) {
  if (lpStorage == NULL) return FailStream(E_INVALIDARG, lpszStreamName, pError);
  LPSTREAM lpStream = NULL;
  DWORD stgm = (OpenFlagsToStgm(nOpenFlags) & ~0x70) | STGM_SHARE_EXCLUSIVE;
  // With modeNoTruncate an existing stream is opened as it is.
  SCODE sc = STG_E_FILENOTFOUND;
  if (nOpenFlags & modeNoTruncate)
    sc = lpStorage->OpenStream(WideName(lpszStreamName), NULL, stgm & ~STGM_CREATE, 0, &lpStream);
  // sc starts out as a failure, so without modeNoTruncate this line runs at once. With it,
  // creation is tried only after opening the existing stream has failed.
  if (FAILED(sc)) sc = lpStorage->CreateStream(WideName(lpszStreamName), stgm, 0, 0, &lpStream);
  if (FAILED(sc)) return FailStream(sc, lpszStreamName, pError);
  Attach(lpStream);
  m_strFileName = lpszStreamName;
  return TRUE;
}

BOOL COleStreamFile::CreateMemoryStream(CFileException* pError) {
  LPSTREAM lpStream = NULL;
  // TRUE ties the memory block to the stream: it is freed with the last reference, so no one has
  // to free the handle.
  SCODE sc = ::CreateStreamOnHGlobal(NULL, TRUE, &lpStream);
  if (FAILED(sc)) return FailStream(sc, NULL, pError);
  Attach(lpStream);
  return TRUE;
}

// Moving by zero bytes from the current place leaves the stream where it is and yields the
// position. Without a stream the answer is 0, whereas Seek throws.
ULONGLONG COleStreamFile::GetPosition() const {
  if (m_lpStream == NULL) return 0;
  LARGE_INTEGER zero;
  zero.QuadPart = 0;
  ULARGE_INTEGER pos;
  pos.QuadPart = 0;
  SCODE sc = m_lpStream->Seek(zero, STREAM_SEEK_CUR, &pos);
  if (FAILED(sc)) AfxThrowOleFileException(sc, m_strFileName);
  return pos.QuadPart;
}

ULONGLONG COleStreamFile::Seek(LONGLONG lOff, UINT nFrom) {
  if (m_lpStream == NULL) AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
  LARGE_INTEGER off;
  off.QuadPart = lOff;
  ULARGE_INTEGER pos;
  pos.QuadPart = 0;
  // Any origin other than begin or current counts as the end. The offset is signed, so -4 with the
  // end origin on a 10-byte stream gives position 6.
  DWORD origin = nFrom == begin ? STREAM_SEEK_SET : nFrom == current ? STREAM_SEEK_CUR : STREAM_SEEK_END;
  SCODE sc = m_lpStream->Seek(off, origin, &pos);
  if (FAILED(sc)) AfxThrowOleFileException(sc, m_strFileName);
  return pos.QuadPart;
}

void COleStreamFile::SetLength(ULONGLONG dwNewLen) {
  if (m_lpStream == NULL) AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
  ULARGE_INTEGER len;
  len.QuadPart = dwNewLen;
  SCODE sc = m_lpStream->SetSize(len);
  if (FAILED(sc)) AfxThrowOleFileException(sc, m_strFileName);
}

ULONGLONG COleStreamFile::GetLength() const {
  if (m_lpStream == NULL) return 0;
  STATSTG st;
  memset(&st, 0, sizeof(st));
  // STATFLAG_NONAME keeps Stat from allocating a name string, which would otherwise have to be
  // freed here.
  SCODE sc = m_lpStream->Stat(&st, STATFLAG_NONAME);
  if (FAILED(sc)) AfxThrowOleFileException(sc, m_strFileName);
  return st.cbSize.QuadPart;
}

// May return fewer bytes than asked for, as at the end of the stream, so callers must look at the
// result. A count of 0 returns before the stream is checked and so works even with none attached.
UINT COleStreamFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0) return 0;
  if (m_lpStream == NULL) AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
  ULONG nRead = 0;
  SCODE sc = m_lpStream->Read(lpBuf, nCount, &nRead);
  if (FAILED(sc)) AfxThrowOleFileException(sc, m_strFileName);
  return (UINT)nRead;
}

void COleStreamFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  if (m_lpStream == NULL) AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
  ULONG nWritten = 0;
  SCODE sc = m_lpStream->Write(lpBuf, nCount, &nWritten);
  // A short write can still come back as success. If 6 of 10 bytes were taken, the result is
  // turned into STG_E_MEDIUMFULL so that the caller gets a diskFull exception instead of silent
  // loss.
  if (SUCCEEDED(sc) && nWritten != nCount) sc = STG_E_MEDIUMFULL;
  if (FAILED(sc)) AfxThrowOleFileException(sc, m_strFileName);
}

void COleStreamFile::LockRange(ULONGLONG dwPos, ULONGLONG dwCount) {
  ULARGE_INTEGER pos, cnt;
  pos.QuadPart = dwPos;
  cnt.QuadPart = dwCount;
  // A missing stream becomes E_UNEXPECTED and so ends in a generic cause, not in the invalidFile
  // that Read and Write throw.
  SCODE sc = m_lpStream != NULL ? m_lpStream->LockRegion(pos, cnt, LOCK_EXCLUSIVE) : E_UNEXPECTED;
  if (FAILED(sc)) AfxThrowOleFileException(sc, m_strFileName);
}

void COleStreamFile::UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount) {
  ULARGE_INTEGER pos, cnt;
  pos.QuadPart = dwPos;
  cnt.QuadPart = dwCount;
  SCODE sc = m_lpStream != NULL ? m_lpStream->UnlockRegion(pos, cnt, LOCK_EXCLUSIVE) : E_UNEXPECTED;
  if (FAILED(sc)) AfxThrowOleFileException(sc, m_strFileName);
}

// Drops the stream without a commit and throws nothing itself, which lets the exception handlers
// of COleDocument call it during cleanup.
void COleStreamFile::Abort() {
  if (m_lpStream != NULL) m_lpStream->Release();
  m_lpStream = NULL;
  m_strFileName.Empty();
}

// Throws when the commit fails, which Close does not do. With no stream attached there is nothing
// to flush.
void COleStreamFile::Flush() {
  if (m_lpStream == NULL) return;
  SCODE sc = m_lpStream->Commit(STGC_DEFAULT);
  if (FAILED(sc)) AfxThrowOleFileException(sc, m_strFileName);
}

void COleStreamFile::Close() {
  if (m_lpStream != NULL) {
    // Streams of a transacted storage are committed with the storage; a
    // direct stream has nothing pending.
    m_lpStream->Commit(STGC_DEFAULT);
    m_lpStream->Release();
  }
  m_lpStream = NULL;
  m_strFileName.Empty();
}

// The clone shares the stream's data but has its own seek pointer, starting at the current
// position. The caller owns the returned object; NULL means that no stream was attached.
CFile* COleStreamFile::Duplicate() const {
  if (m_lpStream == NULL) return NULL;
  LPSTREAM lpClone = NULL;
  SCODE sc = m_lpStream->Clone(&lpClone);
  if (FAILED(sc)) AfxThrowOleFileException(sc, m_strFileName);
  COleStreamFile* p = new COleStreamFile(lpClone);
  p->m_strFileName = m_strFileName;
  return p;
}

CString COleStreamFile::GetFilePath() const { return m_strFileName; }

// ---------------------------------------------------------------------------
// CDocItem

IMPLEMENT_SERIAL(CDocItem, CCmdTarget, 0)

CDocItem::CDocItem() : m_pDocument(NULL) {}

CDocItem::~CDocItem() {
  // Unlinking here keeps the document's list free of dangling pointers. It is also what lets the
  // loop in the document's destructor come to an end.
  if (m_pDocument != NULL) m_pDocument->RemoveItem(this);
}

// ---------------------------------------------------------------------------
// COleDocument

IMPLEMENT_DYNAMIC(COleDocument, CDocument)

static const char kContents[] = "Contents";

COleDocument::COleDocument()
    : m_lpRootStg(NULL), m_bCompoundFile(FALSE), m_bRemember(TRUE), m_bSameAsLoad(TRUE), m_dwNextItemNumber(1) {}

COleDocument::~COleDocument() {
  // Items still in the list belong to the document.
  while (!m_docItemList.IsEmpty()) {
    // The head is fetched afresh on each pass because deleting the item takes it out of the list,
    // which would invalidate a stored position.
    CDocItem* pItem = (CDocItem*)m_docItemList.GetHead();
    if (pItem->IsKindOf(RUNTIME_CLASS(COleClientItem))) ((COleClientItem*)pItem)->Release(OLECLOSE_NOSAVE);
    delete pItem;  // removes itself from the list
  }
  // The root goes last, since client items may still hold storages opened inside it.
  ReleaseRootStorage();
}

void COleDocument::ReleaseRootStorage() {
  if (m_lpRootStg != NULL) m_lpRootStg->Release();
  m_lpRootStg = NULL;
}

// Does nothing when a root already exists. Otherwise the NULL name makes a temporary file, which
// STGM_DELETEONRELEASE removes once the storage is released.
BOOL COleDocument::EnsureRootStorage() {
  if (m_lpRootStg != NULL) return TRUE;
  LPSTORAGE lpStorage = NULL;
  SCODE sc = ::StgCreateDocfile(
      NULL, STGM_DELETEONRELEASE | STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0,
      &lpStorage);
  if (FAILED(sc)) return FALSE;
  m_lpRootStg = lpStorage;
  return TRUE;
}

// Adding the same item twice has no effect. An item of another document is first taken out of that
// one, so it never stands in two lists, and each item's m_pDocument agrees with the list that
// holds it.
void COleDocument::AddItem(CDocItem* pItem) {
  if (pItem == NULL) return;
  if (m_docItemList.Find(pItem) != NULL) return;
  if (pItem->m_pDocument != NULL && pItem->m_pDocument != this) pItem->m_pDocument->RemoveItem(pItem);
  m_docItemList.AddTail(pItem);
  pItem->m_pDocument = this;
}

// Only unlinks the item; the caller still has to delete it. pItem must not be NULL, but it need
// not be in the list.
void COleDocument::RemoveItem(CDocItem* pItem) {
  POSITION pos = m_docItemList.Find(pItem);
  if (pos != NULL) m_docItemList.RemoveAt(pos);
  if (pItem->m_pDocument == this) pItem->m_pDocument = NULL;
}

// Skips items of other kinds, so it can return NULL although pos was not NULL on entry. With a
// client item followed by a server item, the second call passes over the server item and returns
// NULL. Loops that test only pos must therefore check the result too.
COleClientItem* COleDocument::GetNextClientItem(POSITION& pos) const {
  while (pos != NULL) {
    CDocItem* pItem = GetNextItem(pos);
    if (pItem->IsKindOf(RUNTIME_CLASS(COleClientItem))) return (COleClientItem*)pItem;
  }
  return NULL;
}

COleServerItem* COleDocument::GetNextServerItem(POSITION& pos) const {
  while (pos != NULL) {
    CDocItem* pItem = GetNextItem(pos);
    if (pItem->IsKindOf(RUNTIME_CLASS(COleServerItem))) return (COleServerItem*)pItem;
  }
  return NULL;
}

// With pWnd NULL an active item in any view matches; otherwise only one whose m_pView is that
// window.
COleClientItem* COleDocument::GetInPlaceActiveItem(CWnd* pWnd) {
  POSITION pos = GetStartPosition();
  while (pos != NULL) {
    COleClientItem* pItem = GetNextClientItem(pos);
    if (pItem != NULL && pItem->IsInPlaceActive() && (pWnd == NULL || pItem->m_pView == pWnd)) return pItem;
  }
  return NULL;
}

// Starts from the stored counter and moves past every number in use. With the counter at 1 and
// items numbered 3 and 5, n goes from 1 to 4 to 6; 6 is returned and the counter becomes 7.
DWORD COleDocument::GetNewItemNumber() {
  DWORD n = m_dwNextItemNumber;
  POSITION pos = GetStartPosition();
  while (pos != NULL) {
    COleClientItem* pItem = GetNextClientItem(pos);
    if (pItem != NULL && pItem->m_dwItemNumber >= n) n = pItem->m_dwItemNumber + 1;
  }
  m_dwNextItemNumber = n + 1;
  return n;
}

// The item list: a count and each client item as an object (a back
// reference when the document's own data already wrote it).
void COleDocument::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    DWORD n = 0;
    POSITION pos = GetStartPosition();
    while (pos != NULL)
      if (GetNextClientItem(pos) != NULL) ++n;
    // The count comes from a pass of its own because the list may hold server items as well. It
    // must equal the number of objects written next, as loading reads exactly that many.
    ar << n;
    pos = GetStartPosition();
    while (pos != NULL) {
      COleClientItem* pItem = GetNextClientItem(pos);
      if (pItem != NULL) ar.WriteObject(pItem);
    }
  } else {
    DWORD n = 0;
    ar >> n;
    for (DWORD i = 0; i < n; ++i) {
      CObject* pOb = ar.ReadObject(RUNTIME_CLASS(COleClientItem));
      // A back reference can return an item that is already in the list; AddItem ignores it then.
      if (pOb != NULL) AddItem((CDocItem*)pOb);
    }
  }
}

void COleDocument::DeleteContents() {
  // Client items are released and deleted; server items stay with their
  // connections.
  POSITION pos = GetStartPosition();
  while (pos != NULL) {
    // pos moves on before the item is deleted, so the removal does not disturb the walk.
    CDocItem* pItem = GetNextItem(pos);
    if (pItem->IsKindOf(RUNTIME_CLASS(COleClientItem))) ((COleClientItem*)pItem)->Delete(TRUE);
  }
}

BOOL COleDocument::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return FALSE;
  if (m_bCompoundFile) {
    // EnsureRootStorage keeps an existing root, so without this release the new document would
    // start on the previous one's storage.
    ReleaseRootStorage();
    if (!EnsureRootStorage()) return FALSE;
  }
  return TRUE;
}

BOOL COleDocument::OnOpenDocument(LPCTSTR lpszPathName) {
  if (!m_bCompoundFile) return CDocument::OnOpenDocument(lpszPathName);
  WideName wName(lpszPathName);
  LPSTORAGE lpStorage = NULL;
  SCODE sc =
      ::StgOpenStorage(wName, NULL, STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_DENY_WRITE, NULL, 0, &lpStorage);
  // The second attempt asks for read access only, so that a file which cannot be written can still
  // be opened.
  if (FAILED(sc))
    sc = ::StgOpenStorage(wName, NULL, STGM_READ | STGM_TRANSACTED | STGM_SHARE_DENY_WRITE, NULL, 0, &lpStorage);
  if (FAILED(sc)) {
    CFileException fe;
    fe.m_cause = CauseOfScode(sc);
    fe.m_lOsError = (LONG)sc;
    fe.m_strFileName = lpszPathName;
    // A file that is no compound file is not a label of this kind.
    if (sc == STG_E_FILEALREADYEXISTS || sc == STG_E_INVALIDHEADER || sc == STG_E_OLDFORMAT) {
      CArchiveException ae(CArchiveException::badSchema, lpszPathName);
      ReportSaveLoadException(lpszPathName, &ae, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    } else {
      ReportSaveLoadException(lpszPathName, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    }
    return FALSE;
  }
  // Old contents are dropped only now that the new storage is open; a failure further up leaves
  // the document as it was. Items go before the root they may have storages in.
  DeleteContents();
  ReleaseRootStorage();
  m_lpRootStg = lpStorage;
  // The document counts as modified while it loads. Only the successful end of this method clears
  // the flag.
  SetModifiedFlag(TRUE);
  COleStreamFile file;
  try {
    CFileException fe;
    if (!file.OpenStream(m_lpRootStg, kContents, CFile::modeRead | CFile::shareExclusive, &fe))
      AfxThrowArchiveException(CArchiveException::endOfFile, lpszPathName);
    CArchive loadArchive(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    loadArchive.m_pDocument = this;
    loadArchive.m_bForceFlat = FALSE;
    try {
      CWaitCursor wait;
      // An empty stream is accepted and leaves the document empty, since reading the item count
      // from it would fail.
      if (file.GetLength() != 0) Serialize(loadArchive);
      loadArchive.Close();
    } catch (CException*) {
      loadArchive.Abort();
      throw;
    }
    file.Close();
  } catch (CException* e) {
    // The old contents are gone by this point, so a failed load leaves an empty document without a
    // root storage. EnsureRootStorage can supply a temporary one later.
    file.Abort();
    DeleteContents();
    ReleaseRootStorage();
    ReportSaveLoadException(lpszPathName, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    e->Delete();
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

// Saves into a new compound file beside the target and replaces the target
// only when everything was written. The document's storage (of the file it
// was opened from, or a temporary one) stays untouched until then.
BOOL COleDocument::SaveToStorageFile(LPCTSTR lpszPathName) {
  CString strTemp;
  // Saving to "a.doc" first writes "a.doc.~tmp". The same directory means the same volume, which
  // the later move needs because it does not allow copying.
  strTemp.Format("%s.~tmp", lpszPathName);
  LPSTORAGE lpNew = NULL;
  SCODE sc = ::StgCreateDocfile(WideName(strTemp),
                                STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_TRANSACTED, 0, &lpNew);
  if (FAILED(sc)) {
    CFileException fe;
    fe.m_cause = CauseOfScode(sc);
    fe.m_lOsError = (LONG)sc;
    fe.m_strFileName = lpszPathName;
    ReportSaveLoadException(lpszPathName, &fe, TRUE, AFX_IDP_INVALID_FILENAME);
    return FALSE;
  }
  // While the document's data is written, m_lpRootStg is the new storage,
  // so that Serialize writes its extra streams into the file being saved.
  LPSTORAGE lpOld = m_lpRootStg;
  // Both ways out of the block below put lpOld back. Until then the old root is held only by that
  // local variable, and nothing here may release it.
  m_lpRootStg = lpNew;
  BOOL bOk = TRUE;
  COleStreamFile file;
  try {
    CFileException fe;
    if (!file.CreateStream(lpNew, kContents, CFile::modeReadWrite | CFile::shareExclusive | CFile::modeCreate, &fe))
      AfxThrowOleFileException((SCODE)fe.m_lOsError, lpszPathName);
    CArchive saveArchive(&file, CArchive::store | CArchive::bNoFlushOnDelete);
    saveArchive.m_pDocument = this;
    saveArchive.m_bForceFlat = FALSE;
    try {
      CWaitCursor wait;
      Serialize(saveArchive);
      saveArchive.Close();
    } catch (CException*) {
      saveArchive.Abort();
      throw;
    }
    // The contents stream is closed first, then the items are written, and the root is committed
    // last. The root is transacted, so nothing takes effect in the file before that final commit.
    file.Close();
    CommitItems(TRUE, lpNew);
    sc = lpNew->Commit(STGC_DEFAULT);
    if (FAILED(sc)) AfxThrowOleFileException(sc, lpszPathName);
  } catch (CException* e) {
    file.Abort();
    m_lpRootStg = lpOld;
    // The old root is back in place, and each loaded object is told that the save is over and that
    // it keeps its former storage.
    CommitItems(FALSE, NULL);
    lpNew->Release();
    ::DeleteFile(strTemp);
    ReportSaveLoadException(lpszPathName, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    e->Delete();
    return FALSE;
  }
  m_lpRootStg = lpOld;
  // Closes the temporary file, which could not be moved while this storage held it open.
  lpNew->Release();

  // The old file must be closed before it can be replaced.
  BOOL bReplacingOwn = !m_strPathName.IsEmpty() && AfxComparePath(m_strPathName, lpszPathName);
  if (bReplacingOwn || m_bRemember) {
    // Items let go of their storages in the old root; they are reopened in
    // the saved file below (or, when the save fails, in the old one).
    POSITION pos = GetStartPosition();
    while (pos != NULL) {
      COleClientItem* pItem = GetNextClientItem(pos);
      if (pItem == NULL) continue;
      LPPERSISTSTORAGE lpPersist = NULL;
      if (pItem->m_lpObject != NULL &&
          SUCCEEDED(pItem->m_lpObject->QueryInterface(IID_IPersistStorage, (void**)&lpPersist))) {
        // The object gives up its storage first, then the item its reference, then the document
        // the root. SaveCompleted must follow later, because an object in this state has no
        // storage to work with.
        lpPersist->HandsOffStorage();
        lpPersist->Release();
      }
      if (pItem->m_lpStorage != NULL) pItem->m_lpStorage->Release();
      pItem->m_lpStorage = NULL;
    }
    ReleaseRootStorage();
  }
  if (!::MoveFileEx(strTemp, lpszPathName, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    // Read at once, because DeleteFile below may overwrite the last error.
    DWORD err = ::GetLastError();
    ::DeleteFile(strTemp);
    bOk = FALSE;
    CFileException fe2;
    fe2.m_cause = CFileException::accessDenied;
    fe2.m_lOsError = (LONG)err;
    fe2.m_strFileName = lpszPathName;
    ReportSaveLoadException(lpszPathName, &fe2, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
  }
  // The root is still set here only if the release above was skipped, that is, when a copy was
  // written to another path without being remembered.
  if (m_lpRootStg != NULL) {
    // The document keeps its storage: objects go on with the old one.
    CommitItems(FALSE, NULL);
  } else {
    // Reopen the saved file (or the old one after a failed move).
    CString strOpen = bOk ? CString(lpszPathName) : m_strPathName;
    LPSTORAGE lpStorage = NULL;
    if (!strOpen.IsEmpty())
      ::StgOpenStorage(WideName(strOpen), NULL, STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_DENY_WRITE, NULL, 0,
                       &lpStorage);
    m_lpRootStg = lpStorage;
    // Does nothing if the reopening succeeded. Otherwise a temporary storage stands in, so that
    // the document still has a root for its items.
    if (m_lpRootStg == NULL) EnsureRootStorage();
    POSITION pos = GetStartPosition();
    while (pos != NULL) {
      COleClientItem* pItem = GetNextClientItem(pos);
      if (pItem == NULL) continue;
      CString name = pItem->GetStorageName();
      LPSTORAGE lpSub = NULL;
      if (lpStorage != NULL)
        lpStorage->OpenStorage(WideName(name), NULL, STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE, NULL, 0,
                               &lpSub);
      if (lpSub == NULL && m_lpRootStg != NULL) {
        m_lpRootStg->CreateStorage(WideName(name),
                                   STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0, 0, &lpSub);
        LPPERSISTSTORAGE lpPersist = NULL;
        if (lpSub != NULL && pItem->m_lpObject != NULL &&
            SUCCEEDED(pItem->m_lpObject->QueryInterface(IID_IPersistStorage, (void**)&lpPersist))) {
          ::OleSave(lpPersist, lpSub, FALSE);
          lpPersist->Release();
        }
      }
      // The item takes over the reference to lpSub and releases it at a later save.
      pItem->m_lpStorage = lpSub;
      LPPERSISTSTORAGE lpPersist = NULL;
      if (pItem->m_lpObject != NULL &&
          SUCCEEDED(pItem->m_lpObject->QueryInterface(IID_IPersistStorage, (void**)&lpPersist))) {
        lpPersist->SaveCompleted(lpSub);
        lpPersist->Release();
      }
    }
  }
  // FALSE here means that the final move failed; earlier failures have already returned. The items
  // have been given storages again in either case.
  return bOk;
}

// Has two uses: TRUE with a storage writes each client item into it, and FALSE ends the save for
// loaded objects, which then go on with the storage they had.
void COleDocument::CommitItems(BOOL bSuccess, LPSTORAGE lpNewStorage) {
  POSITION pos = GetStartPosition();
  while (pos != NULL) {
    COleClientItem* pItem = GetNextClientItem(pos);
    if (pItem == NULL) continue;
    if (bSuccess && lpNewStorage != NULL) {
      pItem->SaveToStorage(lpNewStorage, FALSE);
    } else if (pItem->m_lpObject != NULL) {
      LPPERSISTSTORAGE lpPersist = NULL;
      if (SUCCEEDED(pItem->m_lpObject->QueryInterface(IID_IPersistStorage, (void**)&lpPersist))) {
        lpPersist->SaveCompleted(NULL);
        lpPersist->Release();
      }
    }
  }
}

// The modified flag is cleared only after a successful save, so a failed one still leaves the
// document marked for saving.
BOOL COleDocument::OnSaveDocument(LPCTSTR lpszPathName) {
  if (!m_bCompoundFile) return CDocument::OnSaveDocument(lpszPathName);
  if (!SaveToStorageFile(lpszPathName)) return FALSE;
  SetModifiedFlag(FALSE);
  return TRUE;
}

void COleDocument::OnCloseDocument() {
  // Items close their servers before the document goes.
  POSITION pos = GetStartPosition();
  while (pos != NULL) {
    COleClientItem* pItem = GetNextClientItem(pos);
    if (pItem != NULL && pItem->m_lpObject != NULL) pItem->Close(OLECLOSE_NOSAVE);
  }
  CDocument::OnCloseDocument();
}

BOOL COleDocument::CanCloseFrame(CFrameWnd* pFrame) { return CDocument::CanCloseFrame(pFrame); }

// Only ever sets the flag. Finding no modified item does not clear it, since the document's own
// data may have changed.
void COleDocument::UpdateModifiedFlag() {
  POSITION pos = GetStartPosition();
  while (pos != NULL) {
    COleClientItem* pItem = GetNextClientItem(pos);
    if (pItem != NULL && pItem->IsModified()) {
      SetModifiedFlag(TRUE);
      return;
    }
  }
}
