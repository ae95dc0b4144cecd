// Records appended to the open table from a delimited text file.
#include "editor/database/DBAccess.h"
#include "editor/database/DBDoc.h"
#include "editor/database/DBTextRecords.h"

namespace {

// A SAFEARRAY of VARIANTs moved into a VARIANT.
VARIANT MakeVariantArray(CArray<VARIANT, const VARIANT&>& items) {
  VARIANT v;
  ::VariantInit(&v);
  SAFEARRAY* psa = ::SafeArrayCreateVector(VT_VARIANT, 0, (ULONG)items.GetSize());
  if (psa == NULL) return v;
  for (LONG i = 0; i < (LONG)items.GetSize(); ++i) {
    ::SafeArrayPutElement(psa, &i, &items[i]);
    ::VariantClear(&items[i]);
  }
  v.vt = VT_ARRAY | VT_VARIANT;
  v.parray = psa;
  return v;
}

VARIANT TextVariant(const CString& s) {
  VARIANT v;
  ::VariantInit(&v);
  int n = ::MultiByteToWideChar(CP_ACP, 0, s, s.GetLength(), NULL, 0);
  v.bstrVal = ::SysAllocStringLen(NULL, (UINT)n);
  if (n > 0) ::MultiByteToWideChar(CP_ACP, 0, s, s.GetLength(), v.bstrVal, n);
  v.vt = VT_BSTR;
  return v;
}

// The cells of a record, split at tabs.
void SplitCells(const CString& strRecord, CStringArray& cells) {
  cells.RemoveAll();
  int nStart = 0;
  for (;;) {
    int nTab = strRecord.Find('\t', nStart);
    if (nTab < 0) {
      cells.Add(strRecord.Mid(nStart));
      return;
    }
    cells.Add(strRecord.Mid(nStart, nTab - nStart));
    nStart = nTab + 1;
  }
}

// Today at midnight as a date value.
double Today() {
  SYSTEMTIME st;
  ::GetLocalTime(&st);
  st.wHour = st.wMinute = st.wSecond = st.wMilliseconds = 0;
  double d = 0;
  ::SystemTimeToVariantTime(&st, &d);
  return d;
}

}  // namespace

BOOL CDBDocEx::ReadDelimitedFile(LPCSTR lpszPath, CStringArray& records, char chDelimiter) {
  records.RemoveAll();
  CFile file;
  if (lpszPath == NULL || !file.Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite)) return FALSE;
  try {
    CTextRecordReader reader(&file, chDelimiter);
    CString strRecord;
    // Every record, a blank or one-character line too, is one entry: its
    // neighbours stay as they are.
    while (reader.Next(strRecord)) records.Add(PreviewTextRecord(strRecord, chDelimiter, NULL));
    // A record that cannot be read whole: none is imported rather than the
    // records before it alone.
    if (reader.BrokenLine() != 0) {
      records.RemoveAll();
      return FALSE;
    }
  } catch (CFileException* e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

int CDBDocEx::ImportTextRecords(LPCSTR lpszPath, char chDelimiter, BOOL bFirstLineNames) {
  if (!HasRecords()) return 0;
  CStringArray records;
  if (!ReadDelimitedFile(lpszPath, records, chDelimiter) || records.GetSize() == 0) return 0;
  CWaitCursor wait;

  // The columns of the file by name; a later equal name wins.
  CStringArray header;
  SplitCells(records[0], header);
  CMapStringToPtr columns;
  for (INT_PTR i = 0; i < header.GetSize(); ++i)
    if (!header[i].IsEmpty()) columns.SetAt(header[i], (void*)(INT_PTR)i);

  const int nFields = m_pAccess->GetFieldCount();
  CStringArray names;
  CArray<int, int> sizes, types;
  for (int k = 0; k < nFields; ++k) {
    names.Add(m_pAccess->GetFieldName(k));
    sizes.Add(m_pAccess->GetFieldDefinedSize(k));
    types.Add(m_pAccess->GetFieldType(k));
  }

  // Nullable and outside the primary key: a field that may stay empty.
  CArray<BOOL, BOOL> nullable;
  for (int k = 0; k < nFields; ++k)
    nullable.Add((m_pAccess->GetColumnAttributesAt(k) & 2) != 0 &&
                 !m_pAccess->IsPrimaryKeyColumn(m_strTable, names[k]));
  auto IsNullableField = [&nullable](int k) { return nullable[k]; };

  CStringArray cells;
  for (INT_PTR r = bFirstLineNames ? 1 : 0; r < records.GetSize(); ++r) {
    SplitCells(records[r], cells);
    CArray<VARIANT, const VARIANT&> nameItems, valueItems;
    for (int k = 0; k < nFields; ++k) {
      const CString& strName = names[k];
      const int nType = types[k];
      nameItems.Add(TextVariant(strName));
      VARIANT value;
      ::VariantInit(&value);
      BOOL bHasValue = FALSE;
      CString strColumn;
      void* pIndex = NULL;
      if (m_mapColumns.Lookup(strName, strColumn) && !strColumn.IsEmpty() && columns.Lookup(strColumn, pIndex) &&
          (INT_PTR)pIndex < cells.GetSize()) {
        const CString& s = cells[(INT_PTR)pIndex];
        if (nType == 7) {
          VARIANT src = TextVariant(s);
          bHasValue = SUCCEEDED(::VariantChangeTypeEx(&value, &src, LOCALE_USER_DEFAULT, 0, VT_DATE));
          ::VariantClear(&src);
          if (bHasValue) {
            const double d = value.date;
            ::VariantClear(&value);
            value.vt = VT_R8;
            value.dblVal = d;
          }
        } else if (nType >= 200 && nType <= 203) {
          CString strText = s;
          if (sizes[k] > 0 && sizes[k] < strText.GetLength()) strText = strText.Left(sizes[k]);
          // An empty cell leaves a nullable field empty; a field that must
          // hold a value gets the empty text (a null would be refused).
          if (!((nType == 202 || nType == 203) && s.IsEmpty()) || !IsNullableField(k)) value = TextVariant(strText);
          bHasValue = TRUE;
        } else {
          value = TextVariant(s);
          bHasValue = TRUE;
        }
      }
      if (!bHasValue) {
        // No value from the file: what the field allows.
        if (IsNullableField(k) || m_pAccess->IsAutoIncrement(strName)) {
          if (nType == 7 && m_bWorkTable) {
            value.vt = VT_R8;
            value.dblVal = Today();
          }
        } else if (nType == 205) {
          SAFEARRAY* psa = ::SafeArrayCreateVector(VT_UI1, 0, 1);
          if (psa != NULL) {
            LONG i = 0;
            BYTE b = 0;
            ::SafeArrayPutElement(psa, &i, &b);
            value.vt = VT_ARRAY | VT_UI1;
            value.parray = psa;
          }
        } else if (!m_pAccess->AllowsZeroLength(strName)) {
          m_pAccess->GetColumnDefault(value, m_strTable, strName);
          if (nType == 11 && value.vt != VT_BOOL) {
            ::VariantClear(&value);
            value.vt = VT_BOOL;
            value.boolVal = VARIANT_FALSE;
          }
        } else {
          // The field may hold an empty text but no null: an empty value
          // would have the whole record refused.
          value = TextVariant(CString());
        }
      }
      valueItems.Add(value);
    }
    VARIANT vNames = MakeVariantArray(nameItems);
    VARIANT vValues = MakeVariantArray(valueItems);
    const BOOL bAdded = AppendRecord(vNames, vValues);
    ::VariantClear(&vNames);
    ::VariantClear(&vValues);
    if (!bAdded) break;
  }
  m_pAccess->Requery();
  if (m_bWorkTable) m_pAccess->MarkAllTemporary();
  m_pAccess->MoveFirst();
  ClearUndo();
  NotifyOtherEditors(1);
  return (int)records.GetSize();
}
