#include "editor/database/DBMerge.h"

#include "editor/document/WxDoc.h"
#include "editor/objects/base/WxObj.h"

IMPLEMENT_SERIAL(CDBMerge, CObject, 1)

namespace {
const WCHAR kLinkStream[] = L"Wexly4 Database";
}

CDBMerge::CDBMerge() : m_pLabelDoc(NULL) {}

CDBMerge::~CDBMerge() {
  Clear();
  while (!m_fieldItems.IsEmpty()) delete m_fieldItems.RemoveHead();
}

void CDBMerge::Serialize(CArchive& ar) {
  // The link's body is written by the database subsystem; until it is there
  // a label never holds field sets, so storing writes nothing, and a stored
  // body cannot be read (it would be mistaken for the data after it).
  if (ar.IsLoading()) AfxThrowArchiveException(CArchiveException::badSchema);
}

// Runs the link's Serialize over an open stream; on failure the archive
// and the stream are abandoned and the exception passes on.
static void SerializeStream(CDBMerge* pMerge, COleStreamFile& file, UINT nMode) {
  CArchive ar(&file, nMode, 4096);
  try {
    pMerge->Serialize(ar);
    ar.Close();
  } catch (CException*) {
    ar.Abort();
    file.Abort();
    throw;
  }
  file.Close();
}

BOOL CDBMerge::SaveToStorage(LPSTORAGE lpStorage) {
  if (lpStorage == NULL) return FALSE;
  LPSTREAM lpStream = NULL;
  if (FAILED(lpStorage->CreateStream(kLinkStream, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0,
                                     &lpStream)))
    return FALSE;
  COleStreamFile file(lpStream);  // takes the reference
  SerializeStream(this, file, CArchive::store);
  return TRUE;
}

BOOL CDBMerge::LoadFromStorage(LPSTORAGE lpStorage) {
  if (lpStorage == NULL) return FALSE;
  LPSTREAM lpStream = NULL;
  if (FAILED(lpStorage->OpenStream(kLinkStream, NULL, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &lpStream))) return FALSE;
  COleStreamFile file(lpStream);
  if (file.GetLength() == 0) {
    file.Close();
    return TRUE;
  }
  SerializeStream(this, file, CArchive::load);
  return TRUE;
}

BOOL CDBMerge::ImportOlderData(CFile* /*pFile*/, DWORD /*dwPosition*/) {
  // Converting an older label's database block belongs to the database
  // subsystem; without it the data cannot be taken over.
  return FALSE;
}

void CDBMerge::Clear() {
  while (!m_fieldSets.IsEmpty()) delete m_fieldSets.RemoveHead();
}

BOOL CDBMerge::OpenSource(LPCTSTR /*lpszPath*/) { return FALSE; }

CDBFieldItem* CDBMerge::GetFieldItem(int n) const {
  if (n < 0 || n >= (int)m_fieldItems.GetCount()) return NULL;
  POSITION pos = m_fieldItems.FindIndex(n);
  return pos != NULL ? (CDBFieldItem*)m_fieldItems.GetAt(pos) : NULL;
}

int CDBMerge::FindFieldIndex(const CDBFieldItem* pItem) const {
  if (pItem == NULL) return -1;
  int i = 0;
  for (POSITION pos = m_fieldItems.GetHeadPosition(); pos != NULL; ++i) {
    CDBFieldItem* p = (CDBFieldItem*)m_fieldItems.GetNext(pos);
    if (p->m_strName == pItem->m_strName) return i;
  }
  return -1;
}

void CDBMerge::BindObject(CWxObj* pObj, CDBFieldItem* pItem) {
  if (pObj == NULL) return;
  if (pItem == NULL) {
    pObj->SetField(NULL, 0);
    return;
  }
  // The link keeps its own copy of the item.
  int n = FindFieldIndex(pItem);
  CDBFieldItem* pOwn = GetFieldItem(n);
  if (pOwn == NULL) {
    pOwn = new CDBFieldItem;
    pOwn->m_strName = pItem->m_strName;
    pOwn->m_bExpression = pItem->m_bExpression;
    pOwn->m_nType = pItem->m_nType;
    m_fieldItems.AddTail(pOwn);
  }
  pObj->SetField(pOwn, 0);
}

BOOL CDBMerge::ApplyRecordChange(long /*nRecord*/, BOOL /*bKeepValues*/) { return FALSE; }
