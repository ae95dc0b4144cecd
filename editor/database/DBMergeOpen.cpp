// Opening the data source of a label's stored binding in the database
// document and selecting its bound table.
#include "editor/database/DBAccess.h"
#include "editor/database/DBDoc.h"
#include "editor/database/DBJoint.h"
#include "editor/database/DBMerge.h"
#include "editor/database/DBMergeEx.h"
#include "editor/database/DBMergeHelpers.h"
#include "editor/ui/AppSettings.h"
#include "platform/framework/include/afxdisp.h"
#include "platform/wxres42/resource.h"

namespace {

// The file exists and has no read-only attribute.
BOOL IsWritableFile(const CString& strPath) {
  DWORD dw = ::GetFileAttributesA(strPath);
  return dw != INVALID_FILE_ATTRIBUTES && !(dw & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY));
}

CString ExtensionOf(const CString& strPath) {
  int nDot = strPath.ReverseFind('.');
  return nDot < 0 ? CString() : strPath.Mid(nDot + 1);
}

}  // namespace

void CDBMerge::SetDBDoc(CDBDoc* pDoc) {
  if (m_bOwnsDBDoc && m_pDBDoc != NULL && m_pDBDoc != pDoc) {
    // The document forgets this engine as it goes: it is unlinked first so
    // that its destructor finds nothing left to unlink.
    CDBDoc* pOld = m_pDBDoc;
    m_pDBDoc = NULL;
    m_bOwnsDBDoc = FALSE;
    m_joint.SetDBDoc(NULL);
    pOld->m_pAccess->Close();
    delete pOld;
  }
  if (m_pDBDoc != pDoc) m_bOwnsDBDoc = FALSE;
  m_pDBDoc = pDoc;
  m_joint.SetDBDoc(pDoc);
}

BOOL CDBMerge::OpenInDocument(int nMode) {
  m_pDBDoc->m_bFirstRowNames = (int)m_dwFirstRowNames;
  // The document's own open keeps its path, file name and extension for
  // the views, the sort commands and the record-source lookup.
  if (!m_pDBDoc->OpenDataSource(m_strDatabasePath, nMode)) return FALSE;
  // A working copy chosen in the open-mode question is the label's source
  // from now on.
  if (m_pDBDoc->m_strPath != m_strDatabasePath) SetDataSource(m_pDBDoc->m_strPath, m_strTable);
  CDBAccess* pAccess = Access();
  CString strExt = ExtensionOf(m_strDatabasePath);
  // Labels of the first stream version keep their combined fields in the
  // database itself.
  if (m_nStreamVersion == 1 && strExt.CompareNoCase("mdb") == 0) {
    m_joint.RemoveAllJoints();
    pAccess->LoadJoints(m_joint, m_strDatabasePath);
  }
  BSTR bstrTable = m_pDBDoc->AnsiToBstr(m_strTable);
  std::wstring table = bstrTable != NULL ? std::wstring(bstrTable, ::SysStringLen(bstrTable)) : std::wstring();
  ::SysFreeString(bstrTable);
  m_pDBDoc->m_strTable = table;
  m_strShownTable = m_strTable;
  // A table or sheet opens as a table (a workbook's named range, a name
  // without the sheets' "$", as a range), a stored query as a query; any
  // other name is not a record source of the file.
  // The document's lookup knows a text file's table by its file name; the
  // access object's own names (a text file's with "#") are taken as well.
  int nFound = m_pDBDoc->FindRecordSource(m_strTable);
  if (nFound == 0) nFound = !pAccess->GetTableTypeW(table).empty() ? 1 : !pAccess->GetQueryTextW(table).empty() ? 2 : 0;
  int nKind = -1;
  if (nFound == 1)
    nKind = strExt.CompareNoCase("xls") == 0 && m_strTable.Right(1) != "$" ? 2 : 0;
  else if (nFound == 2)
    nKind = 1;
  if (nKind < 0 || !pAccess->OpenTable(table, "", 0, "", 0, "", 0, nKind == 1, "")) {
    pAccess->Close();
    return FALSE;
  }
  m_pDBDoc->m_nSourceKind = m_pDBDoc->m_nLastSourceKind = nKind;
  m_pDBDoc->m_strLastTable = m_strTable;
  if (pAccess->GetRecordCount() < m_nCurrentRecord) m_nCurrentRecord = 1;
  pAccess->MoveTo(m_nCurrentRecord);
  return TRUE;
}

BOOL CDBMerge::OpenSource(LPCTSTR lpszPath) {
  if (lpszPath != NULL) {
    m_strDatabasePath = lpszPath;
    m_joint.SetAllJointPaths(lpszPath);
  } else if (!m_bHasFieldSet) {
    return FALSE;
  }
  if (m_pDBDoc == NULL) return FALSE;
  SetDBDoc(m_pDBDoc);
  CString strExt = ExtensionOf(m_strDatabasePath);
  if (strExt.IsEmpty()) return FALSE;
  BOOL bWritable = IsWritableDatabaseFile(m_strDatabasePath);
  CAppSettings* pSettings = GetAppSettings();
  if (pSettings != NULL && pSettings->DBReadOnly) bWritable = FALSE;
  if (OpenInDocument(bWritable ? 0 : 1)) return TRUE;
  // The binding stays as the label file has it (objects point at its field
  // items); only the document is let go.
  SetDBDoc(NULL);
  return FALSE;
}

BOOL CDBMergeEx::OpenMergeSource(LPCTSTR lpszPath, int nState) {
  if (lpszPath != NULL) {
    m_strDatabasePath = lpszPath;
    m_joint.SetAllJointPaths(lpszPath);
  } else if (!m_bHasFieldSet) {
    return FALSE;
  }
  if (m_pDBDoc == NULL) {
    SetDBDoc(new CDBDocEx(this));
    m_bOwnsDBDoc = TRUE;
  }
  m_pDBDoc->m_bFirstRowNames = (int)m_dwFirstRowNames;
  // The document's open mode: 0 read and write, 1 read only, 2 a working
  // copy of a workbook.
  int nMode = 1;
  BOOL bOk = TRUE;
  if (nState == 0) {
    CString strExt = ExtensionOf(m_strDatabasePath);
    strExt.MakeLower();
    bOk = !strExt.IsEmpty();
    // Only a writable workbook or database, with the open-mode question at
    // hand, opens for writing at all.
    BOOL bReadOnly = !((strExt == "xls" || strExt == "mdb") && IsWritableFile(m_strDatabasePath) &&
                       m_pDBDoc->HasDialogResource(IDD_DB_OPEN_MODE));
    if (bOk && !bReadOnly && m_nOpenMode == 2) {
      nMode = 0;
    } else if (bOk && !bReadOnly && m_nOpenMode == 0 && AfxOleGetUserCtrl()) {
      // The label was saved without a choice: the user is asked; Cancel
      // fails the open. An editor that another program drives without a
      // user (automation) is not stopped by a question: it opens the
      // source read only.
      CDBDocEx* pDocEx = DYNAMIC_DOWNCAST(CDBDocEx, m_pDBDoc);
      nMode = pDocEx != NULL ? pDocEx->AskOpenMode(m_strDatabasePath) : 1;
      bOk = nMode >= 0;
    }
  } else {
    // The add-in database: its work table, made by the database document
    // when the file is missing, opened for writing.
    m_strTable = GetAddinTableName();
    bOk = ::GetFileAttributesA(m_strDatabasePath) != INVALID_FILE_ATTRIBUTES ||
          m_pDBDoc->RecreateDatabase(m_strDatabasePath, m_strTable);
    nMode = 0;
  }
  if (bOk) {
    m_nMergeState = nState;
    bOk = OpenInDocument(nMode);
  }
  if (!bOk) {
    // A source that cannot be found, opened or shown (or a Cancel of the
    // open-mode question) leaves the binding as the label file has it: the
    // label's objects still point at its field items and the label is
    // saved again with its link. Only the document goes (deleted when the
    // engine made it).
    SetDBDoc(NULL);
    return FALSE;
  }
  CDBDocEx* pDocEx = DYNAMIC_DOWNCAST(CDBDocEx, m_pDBDoc);
  if (pDocEx != NULL) pDocEx->m_bWorkTable = nState == 1;
  return TRUE;
}

// ---------------------------------------------------------------------------
// Re-checking the bound items against the opened source

void CDBMerge::ReconcileFieldSet() {
  if (!m_bHasFieldSet) return;
  CObList& items = m_fieldSet.m_items;
  if (m_pDBDoc == NULL) {
    while (!items.IsEmpty()) delete (CDBFieldItem*)items.RemoveHead();
    return;
  }
  if (m_pDBDoc->GetTableNameA() != m_strTable || m_pDBDoc->m_strPath != m_strDatabasePath) return;
  m_fieldSet.m_pDBDoc = m_pDBDoc;
  m_fieldSet.m_strDatabasePath = m_strDatabasePath;
  m_fieldSet.m_strTable = m_strTable;
  CDBAccess* pAccess = Access();
  int nFields = pAccess->GetFieldCount();
  CDBJointItem* pJoin = m_joint.FindJointItem(m_pDBDoc->m_strPath, m_pDBDoc->GetTableNameA());
  for (POSITION pos = items.GetHeadPosition(); pos != NULL;) {
    POSITION posItem = pos;
    CDBFieldItem* pItem = (CDBFieldItem*)items.GetNext(pos);
    BOOL bKeep = FALSE;
    if (pItem->m_nKind == DBFIELD_COLUMN) {
      CString strName = pItem->GetDisplayName();
      for (int f = 0; f < nFields; ++f) {
        if (pAccess->GetFieldName(f) != strName) continue;
        // The capabilities an object showing this column's current type has.
        int nType = pAccess->GetFieldType(f);
        DWORD dwCaps = 0;
        if ((nType >= 2 && nType <= 7) || nType == 11 || nType == 17 || (nType >= 200 && nType <= 203))
          dwCaps = 0x40AFF;
        else if (nType == 205)
          dwCaps = 0x400;
        bKeep = IsColumnTypeAllowed(dwCaps, pItem->m_nType);
        break;
      }
    } else if (pJoin != NULL) {
      for (POSITION posCol = pJoin->m_columns.GetHeadPosition(); posCol != NULL && !bKeep;) {
        CDBJointColumn* pColumn = (CDBJointColumn*)pJoin->m_columns.GetNext(posCol);
        if (pColumn->m_wKind != DBJOINT_COLUMN && pColumn->m_strName == pItem->GetDisplayName()) {
          pItem->m_nType = DBTYPE_WIDE_TEXT;
          pItem->m_pLink = pColumn;
          bKeep = TRUE;
        }
      }
    }
    if (!bKeep) {
      items.RemoveAt(posItem);
      delete pItem;
    }
  }
}
