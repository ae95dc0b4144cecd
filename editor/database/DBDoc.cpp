#include "editor/database/DBDoc.h"

#include <stdlib.h>

#include "editor/database/DBAccess.h"
#include "editor/ui/ProfileUtil.h"

IMPLEMENT_DYNCREATE(CDBDoc, CDocument)

CDBDoc::CDBDoc() : m_pAccess(NULL) { m_pAccess = new CDBAccess(this); }

CDBDoc::~CDBDoc() { delete m_pAccess; }

BSTR CDBDoc::AnsiToBstr(LPCSTR pszText) { return AnsiToWide(pszText ? pszText : ""); }

LPSTR CDBDoc::BstrToAnsi(LPCWSTR pszWide, int nLength) { return WideToAnsi(pszWide ? pszWide : L"", nLength); }

int CDBDoc::UpdateViews() { return 0; }

void CDBDoc::PostDataChanged() {}

int CDBDoc::CommitFormEdits() { return 0; }

BOOL CDBDoc::HasRecords() const { return m_pAccess && m_pAccess->m_bRecordsetOpen; }

CString CDBDoc::GetTableNameA() {
  LPSTR p = BstrToAnsi(m_strTable.c_str(), (int)m_strTable.size());
  CString s(p ? p : "");
  free(p);
  return s;
}

void CDBDoc::RememberEdit(LPCWSTR pszFieldName) { m_strUndoField = pszFieldName ? pszFieldName : L""; }
