// Reading the join definitions an Access database keeps in its table
// "~#Jointctrl" (and the column-list tables it names) into a join set.
#include <vector>

#include "editor/database/DBAccess.h"
#include "editor/database/DBJoint.h"

namespace {

// Uses the plain form, so names do not depend on the display settings. A field that cannot be read
// gives an empty text.
CString JointText(CDBAccess* pAccess, LPCSTR lpszField) {
  VARIANT v;
  ::VariantInit(&v);
  CString s;
  if (pAccess->GetFieldValue(CString(lpszField), &v, FALSE)) s = pAccess->FormatValue(v, 1);
  ::VariantClear(&v);
  return s;
}

long JointLong(CDBAccess* pAccess, LPCSTR lpszField) {
  VARIANT v, l;
  ::VariantInit(&v);
  ::VariantInit(&l);
  // Stays 0 when the field cannot be read or converted, which for TYPE means a plain table column.
  long n = 0;
  if (pAccess->GetFieldValue(CString(lpszField), &v, FALSE) && SUCCEEDED(::VariantChangeType(&l, &v, 0, VT_I4)))
    n = l.lVal;
  ::VariantClear(&v);
  return n;
}

}  // namespace

BOOL CDBAccess::LoadJoints(CDBJoint& joint, const CString& strPath) {
  // The definitions are read through this object's own recordset, so none may be open at the
  // start.
  if (!m_bConnected || m_bRecordsetOpen) return FALSE;
  const int nTables = GetTableCount();
  for (int t = 0; t < nTables; ++t) {
    std::wstring name;
    try {
      name = m_pCatalog.GetTableName(t);
    } catch (const CWxDbError& e) {
      ReportComError(e);
      return FALSE;
    }
    // Only this exact spelling holds join definitions.
    if (name != L"~#Jointctrl") continue;
    if (!OpenTableA("~#Jointctrl", "", 0, "", 0, "", 0, 0, "")) return FALSE;
    Unadvise();
    struct Pending {
      CString table, list;
    };
    // The rows are collected first, because the control recordset has to be closed before the same
    // object can open the list tables they name.
    std::vector<Pending> pending;
    const int nRows = GetRecordCount();
    for (int r = 0; r < nRows; ++r) {
      pending.push_back({JointText(this, "TABLENAME"), JointText(this, "JOINTTABLENAME")});
      MoveNext();
    }
    CloseRecordset();
    for (const Pending& p : pending) {
      // A list table that fails to open ends the load, while items added before it stay in the
      // join set.
      if (!OpenTableA(p.list, "", 0, "", 0, "", 0, 0, "")) return FALSE;
      Unadvise();
      CDBJointItem* pItem = new CDBJointItem;
      pItem->m_strDatabasePath = strPath;
      pItem->m_strTable = p.table;
      const int nColumns = GetRecordCount();
      for (int r = 0; r < nColumns; ++r) {
        CDBJointColumn* pColumn = new CDBJointColumn;
        // TYPE and ID are stored unchecked as kind and index; the order of the columns is that of
        // the rows.
        pColumn->m_wKind = (WORD)JointLong(this, "TYPE");
        pColumn->m_nIndex = (INT32)JointLong(this, "ID");
        pColumn->m_strName = JointText(this, "NAME");
        pItem->m_columns.AddTail(pColumn);
        MoveNext();
      }
      // Added only once its columns are complete; from here the join set owns the item and will
      // delete it.
      joint.AddItem(pItem);
      CloseRecordset();
    }
  }
  joint.m_bEmpty = FALSE;
  return TRUE;
}
