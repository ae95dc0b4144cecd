#include "editor/document/WeDoc.h"

#include "editor/database/DBMergeEx.h"
#include "editor/document/LayoutPage.h"

IMPLEMENT_DYNCREATE(CWeDoc, CWxDoc)

BEGIN_MESSAGE_MAP(CWeDoc, CWxDoc)
END_MESSAGE_MAP()

CWeDoc::CWeDoc() { CreateDatabaseLink(); }

CWeDoc::~CWeDoc() {}

CString CWeDoc::GetCurrentPageName() const {
  CLayoutPage* pPage = GetCurrentPage();
  return pPage != NULL ? pPage->GetName() : CString();
}

int CWeDoc::GetPageCount() const {
  CLayoutPageList* pList = GetPageList();
  return pList != NULL ? pList->GetCount() : 0;
}

int CWeDoc::GetCurrentPageIndex() const {
  CLayoutPageList* pList = GetPageList();
  CLayoutPage* pPage = GetCurrentPage();
  if (pList == NULL || pPage == NULL) return -1;
  return pList->IndexOf(pPage);
}

BOOL CWeDoc::MoveCut(POINT ptFrom, POINT ptTo) {
  CLayoutPage* pPage = GetCurrentPage();
  if (pPage == NULL || !pPage->m_cutlines.MoveCut(ptTo.x, ptTo.y, ptFrom.x, ptFrom.y)) return FALSE;
  SetModifiedFlag();
  UpdateAllViews(NULL);
  return TRUE;
}

CDBMerge* CWeDoc::CreateDatabaseLink() {
  if (m_pDBMerge == NULL) {
    m_pDBMerge = new CDBMergeEx;
    m_pDBMerge->SetLabelDoc(this);
  }
  return m_pDBMerge;
}
