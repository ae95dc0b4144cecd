/*
 * Copies the items of an older index into the current contents table, row by row.
 * ImportOldContents selects the target table and hands its record set to ImportInto, which opens
 * the old index through OpenOldIndex, walks its rows and adds those the target does not yet hold.
 * The open flags steer the order: SelectTable refuses to run before OpenDatabase has succeeded,
 * and CloseDatabase does nothing without an open database. Database errors arrive as CWxDbError
 * and end here as a FALSE result or, while closing, are dropped.
 */
#include "library/data/ContentsImport.h"

#include <string>

#include "library/data/ContentsDB.h"
#include "library/data/ContentsText.h"
#include "library/data/LibPathUtil.h"
#include "platform/wxlibres/resource.h"

namespace {

// Doubles each single quote so that the text cannot end the literal early: it's becomes 'it''s'.
std::wstring Quoted(const std::wstring& s) {
  std::wstring q = L"'";
  for (wchar_t c : s) {
    if (c == L'\'') q += L'\'';
    q += c;
  }
  return q + L"'";
}

// Looks from the first row for a row whose column matches the text (LIKE).
bool TargetHas(CWxRecordset& target, const wchar_t* column, const std::wstring& text) {
  // The search moves the target's cursor and needs a first row to start from, so callers ask only
  // when the target has rows.
  target.MoveFirst();
  target.Find(std::wstring(column) + L" LIKE " + Quoted(text), 0, adSearchForward);
  return !target.IsEOF();
}

}  // namespace

CContentsImport::CContentsImport() : m_bDatabaseOpen(FALSE), m_bRecordsetOpen(FALSE) {}

CContentsImport::~CContentsImport() {
  m_connection.Release();
  m_recordset.Release();
}

BOOL CContentsImport::CreateInstances() {
  m_bDatabaseOpen = FALSE;
  m_bRecordsetOpen = FALSE;
  m_connection.Release();
  if (FAILED(m_connection.CreateInstance()) || FAILED(m_recordset.CreateInstance())) {
    AfxMessageBox(IDS_LIB_DB_OBJECTS);
    return FALSE;
  }
  return TRUE;
}

BOOL CContentsImport::OpenDatabase(const CString& strPath) {
  try {
    m_connection.SetConnectionString(ContentsWide(MakeIndexConnectionString(strPath)));
    m_connection.SetMode(adModeReadWrite | adModeShareDenyNone);
    m_connection.Open(L"", L"", L"", adConnectUnspecified);
    m_bDatabaseOpen = TRUE;
    m_strDatabasePath = strPath;
    return TRUE;
  } catch (const CWxDbError&) {
    m_bDatabaseOpen = FALSE;
    return FALSE;
  }
}

BOOL CContentsImport::SelectTable(const CString& strTable, BOOL bBatch) {
  // Closing comes before the new selection text is set, because CloseRecordset empties
  // m_strSelection.
  if (!m_bDatabaseOpen) return FALSE;
  CloseRecordset();
  try {
    m_strSelection = CString("SELECT * FROM [") + strTable + "] ORDER BY [INDEX]";
    m_recordset.Open(ContentsWide(m_strSelection), m_connection.Get(), adOpenKeyset,
                     bBatch ? adLockBatchOptimistic : adLockOptimistic, adCmdText);
    m_bRecordsetOpen = m_recordset.GetState() == adStateOpen;
    return m_bRecordsetOpen;
  } catch (const CWxDbError&) {
    m_bRecordsetOpen = FALSE;
    return FALSE;
  }
}

BOOL CContentsImport::CloseRecordset() {
  // An error while closing is swallowed and the flag is cleared anyway, so this can be called in
  // whatever state the record set is.
  m_strSelection.Empty();
  try {
    if (m_recordset && m_recordset.GetState() == adStateOpen) m_recordset.Close();
  } catch (const CWxDbError&) {
  }
  m_bRecordsetOpen = FALSE;
  return TRUE;
}

BOOL CContentsImport::CloseDatabase() {
  if (!m_bDatabaseOpen) return TRUE;
  CloseRecordset();
  try {
    // The record set lets go of the connection before the connection closes.
    if (m_recordset) m_recordset.SetActiveConnection(NULL);
    m_connection.Close();
  } catch (const CWxDbError&) {
  }
  m_bDatabaseOpen = FALSE;
  return TRUE;
}

BOOL CContentsImport::OpenOldIndex() {
  const CString folder = GetLegacyBaseFolder();
  if (folder.IsEmpty()) return FALSE;
  // The order matters: objects first, then the database, then the table. The first step that fails
  // stops the chain.
  return CreateInstances() && OpenDatabase(folder + "\\library.idx") && SelectTable("contents", FALSE);
}

BOOL CContentsImport::ImportInto(CWxRecordset target) {
  if (!target) return FALSE;
  if (!OpenOldIndex()) return FALSE;
  BOOL pending = FALSE;
  try {
    const long colLocation = m_recordset.FieldIndex(L"FILELOCATION");
    const long colPath = m_recordset.FieldIndex(L"FILEPATH");
    const long colName = m_recordset.FieldIndex(L"VFILENAME");
    const long colTime = m_recordset.FieldIndex(L"TIME");
    const long colPrinted = m_recordset.FieldIndex(L"PRINTED");
    const long colBitmap = m_recordset.FieldIndex(L"BITMAP");
    const long colThumb = m_recordset.FieldIndex(L"THUMBNAILTIME");
    if (!m_recordset.IsEOF()) m_recordset.MoveFirst();
    for (; !m_recordset.IsEOF(); m_recordset.MoveNext()) {
      CContentsVar loc, path, name;
      m_recordset.GetValue(colLocation, &loc.v);
      // Rows marked as deleted in the old index are not brought over.
      if (loc.v.vt == VT_BSTR && wcscmp(loc.v.bstrVal, L"~DeletedContents") == 0) continue;
      m_recordset.GetValue(colPath, &path.v);
      // Without a text path there is nothing to identify the item by, so the row is skipped.
      if (path.v.vt != VT_BSTR) continue;
      const std::wstring filePath(path.v.bstrVal, ::SysStringLen(path.v.bstrVal));
      if (pending) {
        // The new row is saved before the target is searched again.
        target.Update();
        pending = FALSE;
      }
      // Read again for each row, so rows saved earlier in this run count too and a duplicate
      // inside the old index is found.
      const long n = target.GetRecordCount();
      if (n > 0 && TargetHas(target, L"FILEPATH", filePath)) continue;
      std::wstring shown;
      m_recordset.GetValue(colName, &name.v);
      if (name.v.vt == VT_BSTR) {
        shown.assign(name.v.bstrVal, ::SysStringLen(name.v.bstrVal));
        // A shown name already in the target also rules the row out, even when its path is new.
        if (n > 0 && TargetHas(target, L"VFILENAME", shown)) continue;
      } else {
        // With no stored name the file name from the path is shown, and this one is not checked
        // for duplicates.
        const CString narrow(filePath.c_str());
        shown = ContentsWide(CString(FindFileNamePart(narrow)));
      }
      target.AddNew();
      pending = TRUE;
      VARIANT v;
      v.vt = VT_I4;
      // 1 is FOLDERID_UNCLASSIFIED, so imported items land among the user folders whatever folder
      // they had before.
      v.lVal = 1;
      target.SetValue(target.FieldIndex(L"FOLDERID"), v);
      CContentsVar s1, s2;
      s1.v.vt = VT_BSTR;
      // CContentsVar frees this string at the end of the loop pass.
      s1.v.bstrVal = ::SysAllocString(filePath.c_str());
      target.SetValue(target.FieldIndex(L"FILEPATH"), s1.v);
      s2.v.vt = VT_BSTR;
      s2.v.bstrVal = ::SysAllocString(shown.c_str());
      target.SetValue(target.FieldIndex(L"VFILENAME"), s2.v);
      const struct {
        long from;
        const wchar_t* to;
      } copies[] = {{colTime, L"TIME"}, {colPrinted, L"PRINTED"}, {colBitmap, L"BITMAP"}, {colThumb, L"THUMBNAILTIME"}};
      for (const auto& c : copies) {
        CContentsVar x;
        m_recordset.GetValue(c.from, &x.v);
        // A missing value, or a null PRINTED, leaves the new row's field untouched; nulls in the
        // other three columns are copied.
        if (x.v.vt == VT_EMPTY || (x.v.vt == VT_NULL && wcscmp(c.to, L"PRINTED") == 0)) continue;
        target.SetValue(target.FieldIndex(c.to), x.v);
      }
    }
    // The last new row has no later row to trigger its saving.
    if (pending) target.Update();
  } catch (const CWxDbError&) {
    // Only the row in progress is dropped; rows saved before the error stay in the target.
    if (pending) {
      try {
        target.CancelUpdate();
      } catch (const CWxDbError&) {
      }
    }
    CloseRecordset();
    CloseDatabase();
    return FALSE;
  }
  CloseRecordset();
  CloseDatabase();
  return TRUE;
}

BOOL CContentsDB::ImportOldContents() {
  CloseRecordset();
  if (!SelectTable("ContentsLibrary", FALSE)) return FALSE;
  BOOL result;
  {
    CContentsImport import;
    result = import.ImportInto(m_recordset);
  }
  CloseRecordset();
  return result;
}
