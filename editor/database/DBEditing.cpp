// The access object's record editing: values by name, deleting records
// inside one transaction, and the column properties the views ask before
// they let a value be edited.
#include "editor/database/DBAccess.h"
#include "editor/database/DBDoc.h"

namespace {

// The length comes from SysStringLen, so text with embedded null characters is kept whole.
// Anything but a non-null string, such as VT_NULL, gives an empty text.
std::wstring VariantText(const VARIANT& v) {
  return v.vt == VT_BSTR && v.bstrVal ? std::wstring(v.bstrVal, ::SysStringLen(v.bstrVal)) : std::wstring();
}

// Rolls back, ignoring an error of the rollback itself.
void QuietRollback(CWxConnection& conn) {
  try {
    conn.RollbackTrans();
  } catch (const CWxDbError&) {
  }
}

// Drops the pending edit. An error is swallowed because callers are already handling an earlier
// one, which is the one to report.
void QuietCancel(CWxRecordset& rs) {
  try {
    rs.CancelUpdate();
  } catch (const CWxDbError&) {
  }
}

}  // namespace

// Writes one value and saves it at once. If either step fails, the pending edit is cancelled so
// that it is not left on the current record.
BOOL CDBAccess::SetFieldValue(const std::wstring& name, const VARIANT& value) {
  if (!CurrentInMain()) return FALSE;
  try {
    m_pRecordset.SetValue(m_pRecordset.FieldIndex(name), value);
    m_pRecordset.Update();
    return TRUE;
  } catch (const CWxDbError& e) {
    ReportComError(e);
    QuietCancel(m_pRecordset);
    return FALSE;
  }
}

// Runs in two stages, because only a failure in the second can leave a pending update to cancel
// besides the transaction to roll back.
BOOL CDBAccess::DeleteCurrentRecord() {
  if (GetRecordCount() <= 0) return FALSE;
  try {
    m_pConnection.BeginTrans();
    m_pRecordset.Delete(adAffectCurrent);
  } catch (const CWxDbError& e) {
    // Also reached when BeginTrans itself failed; the rollback then has nothing to undo and its
    // error is swallowed.
    QuietRollback(m_pConnection);
    ReportComError(e);
    return FALSE;
  }
  try {
    m_pRecordset.Update();
    m_pConnection.CommitTrans();
    return TRUE;
  } catch (const CWxDbError& e) {
    QuietCancel(m_pRecordset);
    QuietRollback(m_pConnection);
    ReportComError(e);
    return FALSE;
  }
}

// All or nothing: the deletes share one transaction, so an error at any record brings back those
// already deleted. An empty list deletes nothing and still runs the update and commit.
BOOL CDBAccess::DeleteRecords(const CArray<int, int>& aPositions) {
  if (!m_pRecordset) return FALSE;
  // Every bookmark is taken before the first delete: deleting moves the
  // positions of the records behind.
  CArray<double, double> bookmarks;
  // Tells the handler whether the error came while bookmarks were being collected, when there is
  // no transaction to roll back yet.
  bool bInTrans = false;
  try {
    for (INT_PTR i = 0; i < aPositions.GetSize(); ++i) {
      m_pRecordset.SetAbsolutePosition(aPositions[i]);
      bookmarks.Add(m_pRecordset.GetBookmark());
    }
    m_pConnection.BeginTrans();
    bInTrans = true;
    for (INT_PTR i = 0; i < bookmarks.GetSize(); ++i) {
      m_pRecordset.SetBookmark(bookmarks[i]);
      m_pRecordset.Delete(adAffectCurrent);
    }
  } catch (const CWxDbError& e) {
    if (bInTrans) QuietRollback(m_pConnection);
    ReportComError(e);
    return FALSE;
  }
  try {
    m_pRecordset.Update();
    m_pConnection.CommitTrans();
    return TRUE;
  } catch (const CWxDbError& e) {
    QuietCancel(m_pRecordset);
    QuietRollback(m_pConnection);
    ReportComError(e);
    return FALSE;
  }
}

// Returns -1 both for an unknown name and after a reported error. The comparison is case-sensitive
// and made on the converted ANSI text.
int CDBAccess::FindFieldIndex(const CString& strName) {
  if (!m_pRecordset) return -1;
  try {
    long n = m_pRecordset.GetFieldCount();
    for (long i = 0; i < n; ++i)
      if (Ansi(m_pRecordset.GetFieldName(i)) == strName) return (int)i;
  } catch (const CWxDbError& e) {
    ReportComError(e);
  }
  return -1;
}

BOOL CDBAccess::IsAutoIncrement(const CString& strName) {
  if (!m_bRecordsetOpen || !m_pRecordset) return FALSE;
  try {
    VARIANT v;
    ::VariantInit(&v);
    m_pRecordset.GetFieldProperty(m_pRecordset.FieldIndex(Wide(strName)), L"ISAUTOINCREMENT", &v);
    // A VARIANT Boolean is true as -1, so it is compared with VARIANT_FALSE to give a plain 1 or
    // 0. A property of another type counts as FALSE.
    BOOL b = v.vt == VT_BOOL && v.boolVal != VARIANT_FALSE;
    ::VariantClear(&v);
    return b;
  } catch (const CWxDbError& e) {
    ReportComError(e);
    return FALSE;
  }
}

namespace {

// A Boolean column property of the catalog; FALSE on any error.
BOOL ColumnFlag(CWxCatalog& cat, const std::wstring& table, const std::wstring& column, const wchar_t* prop) {
  if (!cat) return FALSE;
  try {
    VARIANT v;
    ::VariantInit(&v);
    cat.GetColumnProperty(table, column, prop, &v);
    BOOL b = v.vt == VT_BOOL && v.boolVal != VARIANT_FALSE;
    ::VariantClear(&v);
    return b;
  } catch (const CWxDbError&) {
    return FALSE;
  }
}

}  // namespace

BOOL CDBAccess::IsPrimaryKeyColumn(const std::wstring& table, const CString& strColumn) {
  return ColumnFlag(m_pCatalog, table, Wide(strColumn), L"PrimaryKey");
}

BOOL CDBAccess::IsForeignKeyColumn(const std::wstring& table, const std::wstring& column) {
  return ColumnFlag(m_pCatalog, table, column, L"ForeignKey");
}

// The result is the masked attribute bit, not 1, so test it against zero and never against TRUE.
// Foreign key and auto-increment columns are refused before the attributes are looked at.
BOOL CDBAccess::IsFieldUpdatable(int nField) {
  if (!m_bRecordsetOpen || !m_pRecordset) return 0;
  try {
    std::wstring name = m_pRecordset.GetFieldName(nField), table, column;
    BaseOfField(nField, table, column);
    if (IsForeignKeyColumn(table, name)) return 0;
    VARIANT v;
    ::VariantInit(&v);
    m_pRecordset.GetFieldProperty(nField, L"ISAUTOINCREMENT", &v);
    BOOL bAuto = v.vt == VT_BOOL && v.boolVal != VARIANT_FALSE;
    ::VariantClear(&v);
    if (bAuto) return 0;
    return m_pRecordset.GetFieldAttributes(nField) & adFldUpdatable;
  } catch (const CWxDbError&) {
    return 0;
  }
}

// Asks the recordset which table and column a field comes from, since its own name may be an
// alias. Either text is empty when the provider gives no string. Errors are not caught here, so
// call it inside a try block.
void CDBAccess::BaseOfField(long nField, std::wstring& table, std::wstring& column) {
  VARIANT v;
  ::VariantInit(&v);
  m_pRecordset.GetFieldProperty(nField, L"BASECOLUMNNAME", &v);
  column = VariantText(v);
  ::VariantClear(&v);
  m_pRecordset.GetFieldProperty(nField, L"BASETABLENAME", &v);
  table = VariantText(v);
  ::VariantClear(&v);
}

// The property belongs to the Jet provider and is looked up under the base table and column. An
// error in the lookup gives FALSE without a message.
BOOL CDBAccess::AllowsZeroLength(const CString& strName) {
  if (!m_bRecordsetOpen || !m_pRecordset || !m_pCatalog) return FALSE;
  try {
    std::wstring table, column;
    BaseOfField(m_pRecordset.FieldIndex(Wide(strName)), table, column);
    VARIANT v;
    ::VariantInit(&v);
    m_pCatalog.GetColumnProperty(table, column, L"Jet OLEDB:Allow Zero Length", &v);
    BOOL b = v.vt == VT_BOOL && v.boolVal != VARIANT_FALSE;
    ::VariantClear(&v);
    return b;
  } catch (const CWxDbError&) {
    return FALSE;
  }
}

// A result of 0 can mean no attributes, a closed recordset or a failed lookup; callers can't tell
// these apart.
int CDBAccess::GetColumnAttributes(const std::wstring& name) {
  if (!m_bRecordsetOpen || !m_pRecordset || !m_pCatalog) return 0;
  try {
    std::wstring table, column;
    BaseOfField(m_pRecordset.FieldIndex(name), table, column);
    long n = 0;
    // This call goes to the raw interface and returns a status code, which WxDbCheck turns into
    // the exception caught below.
    WxDbCheck(m_pCatalog->get_ColumnAttributes(CWxBstr(table), CWxBstr(column), &n));
    return (int)n;
  } catch (const CWxDbError&) {
    return 0;
  }
}

int CDBAccess::GetColumnAttributesAt(int nField) {
  if (!m_bRecordsetOpen || !m_pRecordset) return 0;
  std::wstring name;
  try {
    name = m_pRecordset.GetFieldName(nField);
  } catch (const CWxDbError& e) {
    ReportComError(e);
    return 0;
  }
  // Stands outside the try block because GetColumnAttributes handles its own errors.
  return GetColumnAttributes(name);
}

// The caller's value is cleared first, so it must be an initialised VARIANT. The same reference is
// returned, left empty when there is no catalog or the lookup fails.
VARIANT& CDBAccess::GetColumnDefault(VARIANT& value, const std::wstring& table, const CString& strColumn) {
  ::VariantClear(&value);
  if (!m_pCatalog) return value;
  try {
    m_pCatalog.GetColumnProperty(table, Wide(strColumn), L"Default", &value);
  } catch (const CWxDbError& e) {
    ::VariantClear(&value);
    ReportComError(e);
  }
  // The catalog gives a text default as the literal of its definition
  // ('x' or "x", an inner quote doubled); the field is to hold the text.
  if (value.vt == VT_BSTR && value.bstrVal != NULL) {
    const UINT n = ::SysStringLen(value.bstrVal);
    // At least two characters are needed, otherwise a lone quote would serve as both opening and
    // closing quote. The 0 matches neither quote, so shorter texts stay as they are.
    const wchar_t q = n >= 2 ? value.bstrVal[0] : 0;
    if ((q == L'\'' || q == L'"') && value.bstrVal[n - 1] == q) {
      std::wstring text;
      for (UINT i = 1; i + 1 < n; ++i) {
        text += value.bstrVal[i];
        // Skips the second of two inner quotes: 'it''s' has n = 7, the quote at 3 is copied, the
        // one at 4 skipped, and the result is it's. The bound i + 2 < n keeps the closing quote
        // from being taken as half of a pair.
        if (value.bstrVal[i] == q && i + 2 < n && value.bstrVal[i + 1] == q) ++i;
      }
      ::SysFreeString(value.bstrVal);
      value.bstrVal = ::SysAllocStringLen(text.data(), (UINT)text.size());
    }
  }
  return value;
}

namespace {

// A one-dimensional VARIANT array of the given values.
VARIANT MakeArray(const CArray<VARIANT, const VARIANT&>& items) {
  VARIANT out;
  ::VariantInit(&out);
  SAFEARRAYBOUND bound = {(ULONG)items.GetSize(), 0};
  SAFEARRAY* psa = ::SafeArrayCreate(VT_VARIANT, 1, &bound);
  if (!psa) return out;
  // SafeArrayPutElement stores a copy of each element, strings included, so the items still belong
  // to the caller.
  for (LONG i = 0; i < (LONG)items.GetSize(); ++i) ::SafeArrayPutElement(psa, &i, const_cast<VARIANT*>(&items[i]));
  out.vt = VT_ARRAY | VT_VARIANT;
  out.parray = psa;
  return out;
}

// RemoveAll alone would leak the strings, as CArray does not clear the VARIANTs it holds.
void ClearAll(CArray<VARIANT, const VARIANT&>& items) {
  for (INT_PTR i = 0; i < items.GetSize(); ++i) ::VariantClear(&items[i]);
  items.RemoveAll();
}

}  // namespace

// Appends the rows of a table in another Jet database, matching columns by position. With a
// nonzero nMode the open table must have one column more than the source, and two text columns are
// merged into one.
BOOL CDBAccess::ImportRecords(const CString& strPath, const CString& strTable, int nMode) {
  if (!m_bRecordsetOpen || m_bReadOnly || !m_pRecordset) return FALSE;
  CWxConnection conn;
  CWxRecordset source;
  if (FAILED(conn.CreateInstance()) || FAILED(source.CreateInstance())) return FALSE;
  CArray<VARIANT, const VARIANT&> targets, values;
  BOOL bResult = FALSE;
  try {
    conn.SetCursorLocation(adUseServer);
    conn.SetMode(adModeRead | adModeShareDenyNone);
    conn.Open(Wide(" Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + strPath), L"", L"", adConnectUnspecified);
    source.Open(Wide(strTable), conn.Get(), adOpenKeyset, adLockReadOnly, adCmdTable);
    long m = source.GetFieldCount(), t = m_pRecordset.GetFieldCount();
    bool bCombine = nMode != 0;
    // For a source of 5 columns the open table needs 5, or 6 when combining. Any other count
    // imports nothing and returns FALSE.
    if (t == (bCombine ? m + 1 : m)) {
      for (long k = 0; k < m; ++k) {
        // The database numbers these columns itself, so they are left out of both the column list
        // and the values.
        if (IsAutoIncrement(Ansi(m_pRecordset.GetFieldName(k)))) continue;
        VARIANT v;
        v.vt = VT_I4;
        v.lVal = k;
        targets.Add(v);
      }
      // Counts the columns read from the source; the extra one added below has no source column.
      INT_PTR nPlain = targets.GetSize();
      if (bCombine) {
        VARIANT v;
        v.vt = VT_I4;
        v.lVal = m;
        targets.Add(v);
      }
      VARIANT names = MakeArray(targets);
      // BOF and EOF are both set only for an empty table, where MoveFirst would raise an error.
      if (!source.IsBOF() || !source.IsEOF()) source.MoveFirst();
      while (!source.IsEOF()) {
        std::wstring remembered;
        for (INT_PTR i = 0; i < nPlain; ++i) {
          VARIANT v;
          ::VariantInit(&v);
          source.GetValue(targets[i].lVal, &v);
          // Here i counts the copied columns, not the source's own. The text of the second is
          // remembered and put before the third, with a line break between: "A" and "B" give "A",
          // line break, "B" in the third, while the second keeps "A".
          if (bCombine && i == 1 && v.vt == VT_BSTR && v.bstrVal)
            remembered.assign(v.bstrVal, ::SysStringLen(v.bstrVal));
          if (bCombine && i == 2 && v.vt == VT_BSTR) {
            std::wstring joined = remembered + L"\r\n" + std::wstring(v.bstrVal, ::SysStringLen(v.bstrVal));
            ::VariantClear(&v);
            v.vt = VT_BSTR;
            v.bstrVal = ::SysAllocStringLen(joined.data(), (UINT)joined.size());
          }
          // The array takes over the string in v, so v must not be cleared here.
          values.Add(v);
        }
        // The extra last column is set to 1 in each imported row.
        if (bCombine) {
          VARIANT one;
          one.vt = VT_I4;
          one.lVal = 1;
          values.Add(one);
        }
        VARIANT row = MakeArray(values);
        // The row holds its own copies, so the list is emptied for the next record.
        ClearAll(values);
        BOOL bAdded = AddNew(names, row);
        ::VariantClear(&row);
        if (!bAdded) break;
        source.MoveNext();
      }
      // True only if the loop reached the end; a refused row breaks out earlier. An empty source
      // counts as success.
      bResult = source.IsEOF();
      ::VariantClear(&names);
    }
  } catch (const CWxDbError&) {
    bResult = FALSE;
  }
  // Frees values left behind when an error interrupted a row. The targets hold plain integers and
  // need no clearing.
  ClearAll(values);
  targets.RemoveAll();
  try {
    // Closing an ADO object that is not open raises an error, hence the state checks. The
    // recordset goes before the connection it uses.
    if (source.GetState() == adStateOpen) source.Close();
    if (conn.GetState() == adStateOpen) conn.Close();
  } catch (const CWxDbError&) {
  }
  return bResult;
}
