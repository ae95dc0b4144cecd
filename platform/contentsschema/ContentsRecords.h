// Record-set calls on the library index that both programs make the same
// way: a database error becomes a FALSE answer, and a failed change is
// cancelled so the row set is left as it was.
#pragma once

#include <windows.h>

#include "platform/wxdb/WxDbPtr.h"

// Runs a record-set call; a database error gives the fallback answer.
template <class T, class F>
T ContentsGuarded(T fallback, F f) {
  try {
    return f();
  } catch (const CWxDbError&) {
    return fallback;
  }
}

// Drops the pending change of the current row; an error doing so is ignored.
void ContentsCancelUpdate(CWxRecordset& recordset);

// Reads a column of the current row; with bOnRow, FALSE before the first
// and after the last row without asking the row set for a value.
BOOL ContentsGetValue(CWxRecordset& recordset, long nColumn, VARIANT* pValue, bool bOnRow);

// Puts a value into a column; a failure cancels the row's change.
BOOL ContentsSetValue(CWxRecordset& recordset, long nColumn, const VARIANT& value);

// Writes the current row's change; a failure cancels it.
BOOL ContentsUpdateRow(CWxRecordset& recordset);

// Deletes the current row; a failure cancels the pending change.
BOOL ContentsDeleteRow(CWxRecordset& recordset);

// Makes a one-dimensional byte array (VT_ARRAY | VT_UI1) holding a copy of
// the bytes; FALSE, with pValue untouched, when it cannot be made. The
// caller owns the variant's array.
BOOL ContentsMakeBytes(const void* pData, unsigned nLength, VARIANT* pValue);
