// The label file: the main stream of the compound file, the object stream of
// layout-parts files and clipboard blocks.
#include "editor/database/DBMerge.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/SummaryInfo.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/WxObj.h"
#include "editor/objects/image/BitmapObj.h"

namespace {

// Deletes the objects of a list and empties it.
void DeleteListObjects(CWxObjList* pList) {
  while (!pList->IsEmpty()) ((CWxObj*)pList->RemoveHead())->Delete();
}

}  // namespace

void CWxDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << (WORD)WXDOC_MAGIC << (WORD)WXDOC_VERSION_420;
    m_linkCaptions.Serialize(ar);
    WORD wLink =
        (LinkHasFieldSets() && (m_dwSaveFlags & (WXDOC_SAVE_CURRENT_PAGE | WXDOC_SAVE_NO_DATABASE)) == 0) ? 1 : 0;
    ar << wLink;
    if (wLink) {
      if (!m_pDBMerge->SaveToStorage(m_lpRootStg)) AfxThrowArchiveException(CArchiveException::genericException);
    }
    CLayoutPage* pCurrent = GetCurrentPage();
    ar << (pCurrent != NULL ? pCurrent->GetName() : CString());
    if (m_dwSaveFlags & WXDOC_SAVE_CURRENT_PAGE)
      m_pPageList->SerializeCurrentPage(ar);
    else
      m_pPageList->Serialize(ar);
    if (m_pSummaryInfo != NULL && m_lpRootStg != NULL) {
      // A label without a title is known by its label text.
      if (m_pSummaryInfo->GetTitle().IsEmpty()) m_pSummaryInfo->SetTitle(GetLabelText(NULL));
      m_pSummaryInfo->WriteToStorage(m_lpRootStg);
    }
    COleDocument::Serialize(ar);
    return;
  }

  WORD wMagic = 0, wVersion = 0;
  ar >> wMagic >> wVersion;
  if (wMagic != WXDOC_MAGIC ||
      (wVersion != WXDOC_VERSION_300 && wVersion != WXDOC_VERSION_400 && wVersion != WXDOC_VERSION_420))
    AfxThrowArchiveException(CArchiveException::badIndex);

  if (wVersion == WXDOC_VERSION_300) {
    SerializeVersion300(ar);
  } else {
    m_linkCaptions.RemoveAll();
    if (wVersion == WXDOC_VERSION_420) m_linkCaptions.Serialize(ar);
    WORD wLink = 0;
    ar >> wLink;
    if (wLink) CreateDatabaseLink()->LoadFromStorage(m_lpRootStg);
    CString strCurrent;
    ar >> strCurrent;
    m_pPageList->Serialize(ar);
    m_pPageList->SelectPageByName(strCurrent);
  }
  if (m_pSummaryInfo == NULL) NewSummaryInfo(FALSE);
  if (m_lpRootStg != NULL) m_pSummaryInfo->ReadFromStorage(m_lpRootStg);
  COleDocument::Serialize(ar);
}

// Version 0x0300: one page, no page list; the link record stands inline.
void CWxDoc::SerializeVersion300(CArchive& ar) {
  CLayoutPage* pPage = GetCurrentPage();
  if (pPage == NULL) {
    m_pPageList->Reset();
    pPage = GetCurrentPage();
  }
  pPage->m_sheet.Serialize(ar);
  WORD wLink = 0;
  ar >> wLink;
  if (wLink) CreateDatabaseLink()->Serialize(ar);
  pPage->m_background.Serialize(ar);
  pPage->m_objects.Serialize(ar);
  pPage->SetDocument(this);
}

void CWxDoc::StoreCurrentPageFlattened(CArchive& ar, CWxObjList* pList) {
  // The page's objects drawn into one picture over their bounding rectangle
  // at the printer's resolution, written as the page's only object. When no
  // picture can be made (no object, no bitmap) the objects go as they are.
  CBitmapObj picture;
  if (pList == NULL || pList->IsEmpty() || !RenderToBitmapObject(&picture, pList, 0, 0)) {
    if (pList != NULL) pList->Serialize(ar);
    return;
  }
  picture.SetDocument(this);
  picture.m_pOwner = NULL;
  // The list only lends the picture to the archive.
  CWxObjList flattened;
  flattened.AddTail(&picture);
  try {
    flattened.Serialize(ar);
  } catch (CException*) {
    flattened.RemoveAll();
    throw;
  }
  flattened.RemoveAll();
}

void CWxDoc::SerializeObjectsToArchive(CArchive& ar, CWxObjList* pList, CString* pstrCaption) {
  if (ar.IsStoring()) {
    CWxObjList* pSource = pList != NULL ? pList : GetObjectList();
    ar << (WORD)WXDOC_PARTS_VERSION;
    ar << (pstrCaption != NULL ? *pstrCaption : CString());
    pSource->Serialize(ar);
    return;
  }
  if (pList == NULL) AfxThrowArchiveException(CArchiveException::genericException);
  WORD wVersion = 0;
  ar >> wVersion;
  if (wVersion > WXDOC_PARTS_VERSION) AfxThrowArchiveException(CArchiveException::badSchema);
  CString strCaption;
  ar >> strCaption;
  CWxObjList loaded;
  try {
    loaded.Serialize(ar);
  } catch (CException*) {
    DeleteListObjects(&loaded);
    throw;
  }
  pList->AddTail(&loaded);
  if (pstrCaption != NULL) *pstrCaption = strCaption;
}

BOOL CWxDoc::ExportObjectsToFile(LPCTSTR lpszPath, CWxObjList* pList) {
  if (lpszPath == NULL || *lpszPath == 0) return FALSE;
  // Written beside the target and moved over it only when complete.
  CString strTemp;
  strTemp.Format("%s.~tmp", lpszPath);
  CFile file;
  CFileException fe;
  if (!file.Open(strTemp, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, &fe)) return FALSE;
  BOOL bOk = TRUE;
  try {
    CArchive ar(&file, CArchive::store);
    ar.m_pDocument = this;
    try {
      SerializeObjectsToArchive(ar, pList, NULL);
      ar.Close();
    } catch (CException*) {
      ar.Abort();
      throw;
    }
    file.Close();
  } catch (CException* e) {
    e->Delete();
    file.Abort();
    bOk = FALSE;
  }
  if (bOk && !::MoveFileExA(strTemp, lpszPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) bOk = FALSE;
  if (!bOk) ::DeleteFileA(strTemp);
  return bOk;
}

BOOL CWxDoc::ImportObjectsFromFile(LPCTSTR lpszPath, CWxObjList* pList, CString* pstrCaption) {
  if (lpszPath == NULL || pList == NULL) return FALSE;
  CFile file;
  if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite)) return FALSE;
  BOOL bOk = TRUE;
  try {
    CArchive ar(&file, CArchive::load);
    ar.m_pDocument = this;
    try {
      SerializeObjectsToArchive(ar, pList, pstrCaption);
      ar.Close();
    } catch (CException*) {
      ar.Abort();
      throw;
    }
  } catch (CException* e) {
    CWnd* pMain = AfxGetMainWnd();
    if (pMain != NULL && pMain->GetSafeHwnd() != NULL && pMain->IsWindowVisible())
      ReportSaveLoadException(lpszPath, e, FALSE, 0);
    e->Delete();
    bOk = FALSE;
  }
  file.Close();
  return bOk;
}
