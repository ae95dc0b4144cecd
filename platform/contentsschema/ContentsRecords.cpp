/*
 * Turns a CWxDbError from a record-set call into a FALSE result. The calls that set, update or
 * delete also run ContentsCancelUpdate before they answer, so no half-made change stays pending.
 * ContentsMakeBytes stands apart and packs raw bytes into a variant.
 */
#include "platform/contentsschema/ContentsRecords.h"

#include <string.h>

void ContentsCancelUpdate(CWxRecordset& recordset) {
  try {
    recordset.CancelUpdate();
  } catch (const CWxDbError&) {
  }
}

BOOL ContentsGetValue(CWxRecordset& recordset, long nColumn, VARIANT* pValue, bool bOnRow) {
  return ContentsGuarded<BOOL>(FALSE, [&] {
    // The position tests run inside the guard too, so an error from them also answers FALSE.
    if (bOnRow && (recordset.IsBOF() || recordset.IsEOF())) return FALSE;
    recordset.GetValue(nColumn, pValue);
    return TRUE;
  });
}

BOOL ContentsSetValue(CWxRecordset& recordset, long nColumn, const VARIANT& value) {
  try {
    recordset.SetValue(nColumn, value);
    return TRUE;
  } catch (const CWxDbError&) {
    ContentsCancelUpdate(recordset);
    return FALSE;
  }
}

BOOL ContentsUpdateRow(CWxRecordset& recordset) {
  try {
    recordset.Update();
    return TRUE;
  } catch (const CWxDbError&) {
    ContentsCancelUpdate(recordset);
    return FALSE;
  }
}

BOOL ContentsDeleteRow(CWxRecordset& recordset) {
  try {
    recordset.Delete(adAffectCurrent);
    return TRUE;
  } catch (const CWxDbError&) {
    ContentsCancelUpdate(recordset);
    return FALSE;
  }
}

BOOL ContentsMakeBytes(const void* pData, unsigned nLength, VARIANT* pValue) {
  SAFEARRAY* pArray = ::SafeArrayCreateVector(VT_UI1, 0, nLength);
  if (pArray == NULL) return FALSE;
  // With no bytes the copy is skipped, so pData may then be NULL.
  if (nLength > 0) {
    void* pDest = NULL;
    if (FAILED(::SafeArrayAccessData(pArray, &pDest))) {
      ::SafeArrayDestroy(pArray);
      return FALSE;
    }
    memcpy(pDest, pData, nLength);
    ::SafeArrayUnaccessData(pArray);
  }
  // The old content is overwritten without being cleared, so the caller must free anything the
  // variant owned.
  pValue->vt = VT_ARRAY | VT_UI1;
  pValue->parray = pArray;
  return TRUE;
}
