// The access object's main record set: opened from a table or view, a
// stored query with parameters, the work table with its two work columns,
// or free SQL text; closed, re-run, and the tables that are listed to the
// user.
#include "editor/database/DBAccess.h"
#include "editor/database/DBDoc.h"
#include "editor/database/DBParamPromptDlg.h"
#include "platform/wxres42/resource.h"

namespace {

// bFirst is shared by the calls for one statement, so the first key that takes part opens the
// clause. Keys (Name, -1) and (City, 1) give " ORDER BY [Name] ASC, [City] DESC".
void AppendOrder(std::wstring& sql, bool& bFirst, const DBSORT_KEY& key) {
  sql += bFirst ? L" ORDER BY " : L", ";
  bFirst = false;
  sql += BracketName(key.column) + (key.direction == 1 ? L" DESC" : L" ASC");
}

// A direction of 0 or an empty column marks an unused key. Unused keys may stand anywhere among
// the three.
bool TakesPart(const DBSORT_KEY& key) { return !key.column.empty() && (key.direction == -1 || key.direction == 1); }

bool StartsWith(const std::wstring& s, const wchar_t* prefix) { return s.compare(0, wcslen(prefix), prefix) == 0; }

}  // namespace

std::wstring BuildTableSql(const std::wstring& table, const DBSORT_KEY keys[3], const std::wstring& filter) {
  std::wstring sql = L"SELECT * FROM " + BracketName(table);
  // The filter must already be a complete SQL condition; only names are bracketed here.
  if (!filter.empty()) sql += L" WHERE " + filter;
  bool bFirst = true;
  for (int i = 0; i < 3; ++i)
    if (TakesPart(keys[i])) AppendOrder(sql, bFirst, keys[i]);
  return sql;
}

std::wstring BuildIndexedTableSql(const std::wstring& table, const CArray<std::wstring, const std::wstring&>& columns,
                                  const DBSORT_KEY keys[3], const std::wstring& filter) {
  // The empty string means that no statement can be built; OpenIndexedTable turns it into FALSE.
  if (columns.GetSize() == 0) return std::wstring();
  std::wstring sql = L"SELECT ";
  for (INT_PTR i = 0; i < columns.GetSize(); ++i) sql += BracketName(columns[i]) + L", ";
  sql += L"[INDEX], [Temporary] FROM " + BracketName(table);
  if (!filter.empty()) sql += L" WHERE " + filter;
  // For table T, column Name and key (Name, 1) the statement ends in "FROM [T] ORDER BY
  // [Temporary] DESC, [Name] DESC, [INDEX] ASC".
  sql += L" ORDER BY [Temporary] DESC";
  for (int k = 0; k < 3; ++k) {
    if (!TakesPart(keys[k])) continue;
    bool shown = false;
    // A key whose column is not in the selected list is dropped. The names must match exactly,
    // including case.
    for (INT_PTR i = 0; i < columns.GetSize() && !shown; ++i) shown = columns[i] == keys[k].column;
    if (!shown) continue;
    sql += L", " + BracketName(keys[k].column) + (keys[k].direction == 1 ? L" DESC" : L" ASC");
  }
  // INDEX comes last, so rows equal in the sort keys still have a defined order.
  return sql + L", [INDEX] ASC";
}

void ChooseTableCursor(BOOL bWritable, const CString& strSourceType, BOOL bIsTable, long& nCursor, long& nLock) {
  CString type = strSourceType;
  type.MakeLower();
  nLock = bWritable ? adLockOptimistic : adLockReadOnly;
  // An "idx" source counts only when writable. A writable idx table gets a keyset cursor with
  // optimistic locking; the same table opened read-only gets a static one. Views get a static
  // cursor in each case.
  bool bAccess = bWritable ? (type == "mdb" || type == "idx") : type == "mdb";
  nCursor = bAccess && bIsTable ? adOpenKeyset : adOpenStatic;
}

BOOL CDBAccess::OpenMain(const std::wstring& sql, long nCursor, long nLock) {
  try {
    m_pRecordset.SetSource(L"");
    m_pRecordset.SetActiveConnection(m_pConnection.Get());
    // The layer always keeps row identity between a set and its clones;
    // reading the property confirms that the set offers it.
    VARIANT identity;
    ::VariantInit(&identity);
    // An error here ends the opening before the statement is run.
    m_pRecordset.GetProperty(L"IRowsetIdentity", &identity);
    ::VariantClear(&identity);
    m_pCommand.SetActiveConnection(m_pConnection.Get());
    m_pCommand.SetCommandText(sql);
    m_pRecordset.Open(sql, m_pConnection.Get(), nCursor, nLock, adCmdText);
    if (m_pRecordset.GetState() > 0) {
      // The flag is set before Advise, so if Advise answers FALSE, the set still counts as open
      // and CloseRecordset will close it.
      m_bRecordsetOpen = 1;
      return Advise();
    }
    m_bRecordsetOpen = 0;
    return FALSE;
  } catch (const CWxDbError& e) {
    ReportComError(e);
    m_bRecordsetOpen = 0;
    return FALSE;
  }
}

BOOL CDBAccess::OpenTable(const std::wstring& table, const CString& strSort1, short nDir1, const CString& strSort2,
                          short nDir2, const CString& strSort3, short nDir3, int nKind, const CString& strFilter) {
  CWaitCursor wait;
  // The old set goes first. If it cannot be closed, nothing new is opened; if a later step fails,
  // the old set is already gone.
  if (!CloseRecordset()) return FALSE;
  if (!m_bConnected || !m_pRecordset) return FALSE;
  if (nKind == 1) return OpenStoredQuery(table, strFilter);
  if (nKind != 0) return FALSE;
  DBSORT_KEY keys[3];
  keys[0].column = Wide(strSort1), keys[0].direction = nDir1;
  keys[1].column = Wide(strSort2), keys[1].direction = nDir2;
  keys[2].column = Wide(strSort3), keys[2].direction = nDir3;
  std::wstring sql = BuildTableSql(table, keys, Wide(strFilter));
  BOOL bWritable = IsWritable();
  CString type = m_strSourceType;
  type.MakeLower();
  BOOL bIsTable = FALSE;
  // Mirrors the source test in ChooseTableCursor, so the catalog is asked only when the answer can
  // change the cursor. The two conditions must be changed together.
  if (type == "mdb" || (bWritable && type == "idx")) bIsTable = GetTableTypeW(table) == L"TABLE";
  long nCursor = 0, nLock = 0;
  ChooseTableCursor(bWritable, m_strSourceType, bIsTable, nCursor, nLock);
  return OpenMain(sql, nCursor, nLock);
}

BOOL CDBAccess::OpenTableA(const CString& strTable, const CString& strSort1, short nDir1, const CString& strSort2,
                           short nDir2, const CString& strSort3, short nDir3, int nKind, const CString& strFilter) {
  return OpenTable(Wide(strTable), strSort1, nDir1, strSort2, nDir2, strSort3, nDir3, nKind, strFilter);
}

BOOL CDBAccess::OpenStoredQuery(const std::wstring& name, const CString&) {
  // The layer gives a stored query's rows through the command, read-only;
  // cursor and lock types are not chosen on this path.
  try {
    m_pCommand.SetActiveConnection(m_pConnection.Get());
    m_pCommand.SetCommandText(ConvertLikeWildcardsW(GetQueryTextW(name)));
    // The parameters belong to the command text, so the text has to be set before they are
    // counted.
    long nParams = m_pCommand.GetParameterCount();
    for (long i = 0; i < nParams; ++i) {
      std::wstring prompt = m_pCommand.GetParameterName(i);
      // Repeats for one parameter until the layer accepts the value or the user cancels. Each
      // round makes a new dialog, so a refused text is not shown again.
      for (;;) {
        CDBParamPromptDlg dlg;
        dlg.m_strPrompt = Ansi(prompt);
        // Cancelling any prompt abandons the whole query. It returns directly and so skips the
        // message at the end of the method.
        if (dlg.DoModal() != IDOK) {
          try {
            m_pCommand.Cancel();
          } catch (const CWxDbError&) {
          }
          return FALSE;
        }
        std::wstring typed = Wide(dlg.m_strValue);
        VARIANT v;
        v.vt = VT_BSTR;
        // The value is handed over as text for each parameter, whatever its type; an error from
        // the layer is taken as a refused value.
        v.bstrVal = ::SysAllocStringLen(typed.data(), (UINT)typed.size());
        BOOL bSet = TRUE;
        try {
          m_pCommand.SetParameterAt(i, v);
        } catch (const CWxDbError&) {
          bSet = FALSE;
        }
        ::VariantClear(&v);
        if (bSet) break;
        AfxMessageBox(IDS_DB_BAD_PARAMETER, MB_OK);
      }
    }
    CWxRecordset rs = m_pCommand.Execute(NULL, adCmdText);
    if (rs && rs.GetState() > 0) {
      // The member is replaced only once the new set is known to be open.
      m_pRecordset = rs;
      m_bRecordsetOpen = 1;
      return Advise();
    }
  } catch (const CWxDbError& e) {
    ReportComError(e);
  }
  // Reached both after a layer error and when the command gave no open set. In the first case this
  // message follows the one from ReportComError.
  m_bRecordsetOpen = 0;
  CString word, text;
  word.LoadString(IDS_DB_FIELD_WORD);
  AfxFormatString2(text, IDS_DB_UNKNOWN_FIELD, word, Ansi(name));
  AfxMessageBox(text, MB_OK);
  return FALSE;
}

BOOL CDBAccess::OpenIndexedTable(const std::wstring& table, const CArray<std::wstring, const std::wstring&>& columns,
                                 const CString& strSort1, short nDir1, const CString& strSort2, short nDir2,
                                 const CString& strSort3, short nDir3, const CString& strFilter) {
  CWaitCursor wait;
  if (!CloseRecordset()) return FALSE;
  if (!m_bConnected || !m_pRecordset) return FALSE;
  DBSORT_KEY keys[3];
  keys[0].column = Wide(strSort1), keys[0].direction = nDir1;
  keys[1].column = Wide(strSort2), keys[1].direction = nDir2;
  keys[2].column = Wide(strSort3), keys[2].direction = nDir3;
  std::wstring sql = BuildIndexedTableSql(table, columns, keys, Wide(strFilter));
  // An empty column list ends here, after the old set has been closed.
  if (sql.empty()) return FALSE;
  // The cursor is a keyset whatever the source type, unlike in OpenTable; only the lock depends on
  // write access.
  return OpenMain(sql, adOpenKeyset, IsWritable() ? adLockOptimistic : adLockReadOnly);
}

BOOL CDBAccess::OpenQuery(const CString& strSql) {
  CWaitCursor wait;
  if (!CloseRecordset()) return FALSE;
  if (!m_bConnected) return FALSE;
  try {
    CWxRecordset rs = m_pConnection.Execute(Wide(strSql), NULL, adCmdUnspecified);
    // A statement that returns no rows, such as an UPDATE, gives a closed set. The answer is then
    // FALSE although the statement has run, and m_pRecordset keeps its former object.
    if (rs && rs.GetState() > 0) {
      m_pRecordset = rs;
      m_bRecordsetOpen = 1;
      return Advise();
    }
    m_bRecordsetOpen = 0;
    return FALSE;
  } catch (const CWxDbError& e) {
    ReportComError(e);
    m_bRecordsetOpen = 0;
    return FALSE;
  }
}

// The search set is a clone too, so both clones go before their source. They are closed even when
// the main set is not marked open.
BOOL CDBAccess::CloseRecordset() {
  CloseSearchSet();
  // The merge cursor is a clone of the set being closed: it goes with it.
  if (m_bMergeCursorOpen) CloseMergeCursor();
  if (!m_bRecordsetOpen) return TRUE;
  // Pending changes have to be written while the set is still open. A failure is reported there
  // but does not stop the closing.
  UpdateBatchIfWritable();
  try {
    if (m_pRecordset.GetState() == adStateOpen) m_pRecordset.Close();
    m_bRecordsetOpen = m_pRecordset.GetState() == adStateOpen ? 1 : 0;
  } catch (const CWxDbError& e) {
    ReportComError(e);
    // After an error the open flag is not cleared and Unadvise is not reached; the opening methods
    // give up on this FALSE.
    return FALSE;
  }
  Unadvise();
  return TRUE;
}

void CDBAccess::Requery() {
  if (!m_pRecordset) return;
  try {
    // Runs the set's own source again. There is no result: a failure shows only through
    // ReportComError.
    m_pRecordset.Requery(adCmdText);
  } catch (const CWxDbError& e) {
    ReportComError(e);
  }
}

void CDBAccess::MarkAllTemporary() {
  if (!m_bRecordsetOpen || !m_pDoc) return;
  try {
    // Goes through the connection and not the record set; nothing here refreshes the rows of the
    // open set.
    m_pConnection.Execute(L"UPDATE " + BracketName(m_pDoc->m_strTable) + L" SET [Temporary] = 1", NULL, 0);
  } catch (const CWxDbError& e) {
    ReportComError(e);
  }
}

// nTable counts over the whole catalog. Entries that are not to be listed answer with an empty
// name, so a caller walking the numbers must skip those and not stop at the first one.
std::wstring CDBAccess::GetTableName(int nTable) {
  if (!m_bConnected) return std::wstring();
  try {
    if (nTable < 0 || nTable >= (int)m_pCatalog.GetTableCount()) return std::wstring();
    std::wstring name = m_pCatalog.GetTableName(nTable);
    std::wstring type = m_pCatalog.GetTableType(name);
    if (type != L"TABLE" && type != L"LINK") return std::wstring();
    // The first pattern is looked for anywhere in the name, the other two only at its start, all
    // with case.
    if (name.find(L"~#") != std::wstring::npos || StartsWith(name, L"~sq_") || StartsWith(name, L"~~WETEMP"))
      return std::wstring();
    return name;
  } catch (const CWxDbError& e) {
    ReportComError(e);
    return std::wstring();
  }
}
