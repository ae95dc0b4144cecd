// The link's archive body and the stream "Wexly4 Database" that holds it.
#include "editor/database/DBMerge.h"

#include "editor/database/DBAccess.h"
#include "editor/database/DBDoc.h"

namespace {

const WCHAR kLinkStream[] = L"Wexly4 Database";
const WORD kBodyVersion = 3;

BOOL SameBytes(const CByteArray& a, const CByteArray& b) {
  return a.GetSize() == b.GetSize() && (a.GetSize() == 0 || memcmp(a.GetData(), b.GetData(), (size_t)a.GetSize()) == 0);
}

}  // namespace

void CDBMerge::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    if (m_pDBDoc != NULL) {
      m_strShownTable = m_pDBDoc->GetTableNameA();
      // The grid's state now: shown (low byte) and how the source is open.
      if (GetGridView() != NULL) {
        m_nOpenMode = (BYTE)(Access()->IsReadOnly() ? 1 : 2);
        m_dwViewFlags = 1 | ((DWORD)m_nOpenMode << 8);
        CaptureColumnWidths();
      } else {
        m_dwViewFlags = 0;
      }
    }
    ar << kBodyVersion;
    DWORD dwNoBinding = m_bHasFieldSet ? 0 : 1;
    ar << dwNoBinding;
    if (!dwNoBinding) {
      // Record numbers of a sorted view do not name the same record when the
      // label is opened again: a sorted source starts at its first record.
      BOOL bSorted = FALSE;
      try {
        bSorted = Access() != NULL && Access()->m_pRecordset && !Access()->m_pRecordset.GetSort().empty();
      } catch (const CWxDbError&) {
      }
      ar << m_strDatabasePath << m_strShownTable << m_strTable << (DWORD)(bSorted ? 1 : m_nCurrentRecord);
      ar << (WORD)1;
      m_fieldSet.Serialize(ar);
    }
    m_joint.Serialize(ar);
    ar << m_dwFirstRowNames;
    // Without a database document there is no grid to ask: the grid's state
    // and column widths read with the label are written back unchanged
    // rather than dropped.
    ar << m_dwViewFlags;
    if (m_dwViewFlags & 0xFF) m_widths.Serialize(ar);
    return;
  }

  Clear();
  WORD wVersion = 0;
  ar >> wVersion;
  if (wVersion < 1 || wVersion > kBodyVersion) AfxThrowArchiveException(CArchiveException::badIndex);
  m_nStreamVersion = wVersion;
  DWORD dwNoBinding = 0;
  ar >> dwNoBinding;
  if (dwNoBinding == 0) {
    DWORD dwRecord = 0;
    ar >> m_strDatabasePath >> m_strShownTable >> m_strTable >> dwRecord;
    if (wVersion == 1) ++dwRecord;
    m_nCurrentRecord = (INT32)dwRecord;
    WORD wSets = 0;
    ar >> wSets;
    // Only the last set stays.
    for (WORD i = 0; i < wSets; ++i) {
      CDBFieldSet set;
      set.Serialize(ar);
      ReplaceFieldSets(set);
    }
  }
  if (wVersion >= 2)
    m_joint.Serialize(ar);
  else
    m_joint.RemoveAllJoints();
  if (wVersion >= 3) {
    ar >> m_dwFirstRowNames >> m_dwViewFlags;
    if (m_dwViewFlags & 0xFF) {
      m_nOpenMode = (BYTE)(m_dwViewFlags >> 8);
      m_widths.Serialize(ar);
    }
  } else {
    m_dwFirstRowNames = 1;
    m_dwViewFlags = 0;
    m_widths.Reset();
  }
}

void CDBMerge::CaptureColumnWidths() {
  CDBGridRows* pGrid = GetGridView();
  CDWordArray widths;
  if (pGrid == NULL || !pGrid->GetColumnWidths(widths) || widths.GetSize() == 0) return;
  m_widths.m_strDatabasePath = m_pDBDoc != NULL ? m_pDBDoc->m_strPath : m_strDatabasePath;
  m_widths.m_strTable = m_strShownTable;
  m_widths.m_widths.Copy(widths);
}

void CDBMerge::StoreBody(CByteArray& bytes) {
  CMemFile mem;
  {
    CArchive ar(&mem, CArchive::store);
    Serialize(ar);
    ar.Close();
  }
  UINT nLength = (UINT)mem.GetLength();
  bytes.SetSize(nLength);
  mem.SeekToBegin();
  if (nLength > 0) mem.Read(bytes.GetData(), nLength);
}

BOOL CDBMerge::SaveToStorage(LPSTORAGE lpStorage) {
  if (lpStorage == NULL) return FALSE;
  CByteArray image;
  StoreBody(image);
  const CByteArray& out = (m_bHaveStoredStream && SameBytes(image, m_loadedImage)) ? m_storedStream : image;
  LPSTREAM lpStream = NULL;
  if (FAILED(
          lpStorage->CreateStream(kLinkStream, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &lpStream)))
    return FALSE;
  COleStreamFile file(lpStream);  // takes the reference
  try {
    if (out.GetSize() > 0) file.Write(out.GetData(), (UINT)out.GetSize());
  } catch (CException*) {
    file.Abort();
    throw;
  }
  file.Close();
  return TRUE;
}

BOOL CDBMerge::LoadFromStorage(LPSTORAGE lpStorage) {
  if (lpStorage == NULL) return FALSE;
  LPSTREAM lpStream = NULL;
  if (FAILED(lpStorage->OpenStream(kLinkStream, NULL, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &lpStream))) return FALSE;
  COleStreamFile file(lpStream);
  // Read to the end in pieces rather than trusting a stated length.
  CByteArray bytes;
  try {
    BYTE buf[4096];
    UINT n;
    while ((n = file.Read(buf, sizeof(buf))) > 0) {
      INT_PTR nOld = bytes.GetSize();
      bytes.SetSize(nOld + n);
      memcpy(bytes.GetData() + nOld, buf, n);
    }
  } catch (CException*) {
    file.Abort();
    throw;
  }
  file.Close();
  if (bytes.GetSize() == 0) return TRUE;

  CMemFile mem(bytes.GetData(), (UINT)bytes.GetSize());
  CArchive ar(&mem, CArchive::load, 4096);
  try {
    Serialize(ar);
    ar.Close();
  } catch (CException*) {
    ar.Abort();
    throw;
  }
  m_storedStream.Copy(bytes);
  StoreBody(m_loadedImage);
  m_bHaveStoredStream = TRUE;
  return TRUE;
}
