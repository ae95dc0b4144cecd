// Field substitution: the text of a bound field in the current record, and
// the expansion of combined expressions ("[First] [Last]") over the columns
// of the record set.
#include "editor/database/DBAccess.h"
#include "editor/database/DBDoc.h"
#include "editor/database/DBJoint.h"
#include "editor/database/DBMerge.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/text/FieldText.h"

namespace {

// Appends a literal run with every two-character "\n" as CR LF.
void AppendLiteral(CString& strOut, const CString& strRun) {
  CString s = strRun;
  // The search text is two characters, a backslash and an n, as typed in the expression. A real
  // line feed in the run is not changed.
  s.Replace("\\n", "\r\n");
  strOut += s;
}

// The layout objects reach the engine through these two sources.
class CMergeTextSource : public CFieldValueSource {
 public:
  BOOL GetFieldValueText(CDBMerge* pMerge, CString& strOut, CDBFieldItem* pItem) override {
    if (pMerge == NULL || pItem == NULL) return FALSE;
    // Trimming reaches combined expressions only; a field bound to a column comes back as
    // formatted. TRUE follows even when the text is empty, so a missing column and an empty value
    // look the same here.
    strOut = pMerge->GetFieldText(pItem, 0, TRUE);
    return TRUE;
  }
  BOOL GetColumnValueText(CDBMerge* pMerge, int nColumn, CString& strOut) override {
    return pMerge != NULL && pMerge->GetColumnText(nColumn, 0, strOut);
  }
};

class CMergePictureSource : public CPictureValueSource {
 public:
  BOOL GetFieldValue(CDBMerge* pMerge, CDBFieldItem* pItem, VARIANT* pValue) override {
    if (pMerge == NULL || pValue == NULL) return FALSE;
    COleVariant v = pMerge->GetFieldValue(pItem);
    ::VariantClear(pValue);
    // The copy must own its data, since v is cleared on return. An empty variant, which
    // GetFieldValue gives on failure, reads as FALSE; a VT_NULL passes as a value.
    return SUCCEEDED(::VariantCopy(pValue, &v)) && pValue->vt != VT_EMPTY;
  }
};

}  // namespace

void RegisterMergeNavigator();

void RegisterMergeValueSources() {
  RegisterMergeNavigator();
  static CMergeTextSource s_text;
  static CMergePictureSource s_picture;
  // Makes the installation below happen once, while RegisterMergeNavigator runs on each call.
  static BOOL s_bDone = FALSE;
  if (s_bDone) return;
  s_bDone = TRUE;
  // A source a test or another part put in place stays.
  CFieldValueSource* pOldText = SetFieldValueSource(&s_text);
  if (pOldText != NULL) SetFieldValueSource(pOldText);
  CPictureValueSource* pOldPicture = SetPictureValueSource(&s_picture);
  if (pOldPicture != NULL) SetPictureValueSource(pOldPicture);
}

BOOL CDBMerge::RefreshCurrentRecord() {
  CDBAccess* pAccess = Access();
  if (pAccess == NULL || !HasRecords() || IsBeforeRange() || IsAfterRange()) return FALSE;
  // Both the end tests and the position must come from the set the values are read from: the merge
  // cursor while a range is active, else the main set.
  if (m_bRangeActive ? (pAccess->IsMergeCursorBOF() || pAccess->IsMergeCursorEOF())
                     : (pAccess->IsBOF() || pAccess->IsEOF()))
    return FALSE;
  int nPos = m_bRangeActive ? pAccess->GetMergeCursorPosition() : pAccess->GetAbsolutePosition();
  // A negative position means it could not be read. The former record number then stays, and the
  // answer is still TRUE.
  if (nPos >= 0) m_nCurrentRecord = nPos;
  return TRUE;
}

BOOL CDBMerge::GetColumnText(int nColumn, int nRaw, CString& strOut) {
  strOut.Empty();
  if (nColumn < 0 || nColumn >= GetColumnCount()) return FALSE;
  // In merge state 2 the position is not refreshed. If the cursor then stands on no record, the
  // text is empty and the answer still TRUE.
  if (GetMergeState() != 2 && !RefreshCurrentRecord()) return FALSE;
  strOut = ColumnValueText(nColumn, nRaw);
  return TRUE;
}

CString CDBMerge::ColumnValueText(int nColumn, int nRaw) {
  CDBAccess* pAccess = Access();
  if (pAccess == NULL) return CString();
  VARIANT v;
  ::VariantInit(&v);
  CString s;
  if (pAccess->GetFieldValue(nColumn, &v, m_bRangeActive)) s = pAccess->FormatValue(v, nRaw);
  ::VariantClear(&v);
  return s;
}

// With First = Ann and Last = Lee, "[First] [Last]" gives "Ann Lee": the first name ends at index
// 6, so i becomes 7; the blank at 7 is copied as a literal; the second name runs from 8 to 13.
CString CDBMerge::ExpandExpression(const CString& strExpr, int nRaw, int nColumns) {
  CString strOut;
  int i = 0;
  for (;;) {
    int nOpen = strExpr.Find('[', i);
    if (nOpen < 0) {
      AppendLiteral(strOut, strExpr.Mid(i));
      break;
    }
    AppendLiteral(strOut, strExpr.Mid(i, nOpen - i));
    int nClose = strExpr.Find(']', nOpen + 1);
    if (nClose < 0) break;  // an unmatched "[" drops the rest
    CString strName = strExpr.Mid(nOpen + 1, nClose - nOpen - 1);
    i = nClose + 1;
    // Names are compared with case, and the first match wins. An unknown name adds nothing. Column
    // text is appended as it is, so brackets or "\n" inside the data are not expanded.
    for (int c = 0; c < nColumns; ++c) {
      if (GetColumnName(c) == strName) {
        strOut += ColumnValueText(c, nRaw);
        break;
      }
    }
  }
  return strOut;
}

// The position is not refreshed here; GetFieldText does that before it gets here through
// SubstituteFields.
CString CDBMerge::SubstituteText(LPCTSTR lpszExpression, int nRaw) {
  if (lpszExpression == NULL || *lpszExpression == '\0' || !HasRecords() || IsBeforeRange() || IsAfterRange())
    return CString();
  return ExpandExpression(lpszExpression, nRaw, GetColumnCount());
}

CString CDBMerge::SubstituteFields(const CDBFieldItem* pItem, int nRaw) {
  if (pItem == NULL || pItem->m_pLink == NULL || pItem->m_pLink->m_strName.IsEmpty()) return CString();
  return SubstituteText(pItem->m_pLink->m_strName, nRaw);
}

CString CDBMerge::GetFieldText(const CDBFieldItem* pItem, int nRaw, BOOL bTrim) {
  if (pItem == NULL || !RefreshCurrentRecord()) return CString();
  // For kinds other than a column, the expression is taken from the linked item's name, not from
  // the field's own name.
  if (pItem->m_nKind != DBFIELD_COLUMN) {
    CString s = SubstituteFields(pItem, nRaw);
    if (bTrim) {
      s.TrimLeft();
      s.TrimRight();
    }
    return s;
  }
  if (pItem->m_strName.IsEmpty()) return CString();
  int nColumns = GetColumnCount();
  for (int c = 0; c < nColumns; ++c)
    if (GetColumnName(c) == pItem->m_strName) return ColumnValueText(c, nRaw);
  return CString();
}

COleVariant CDBMerge::GetFieldValue(const CDBFieldItem* pItem) {
  COleVariant v;
  if (pItem == NULL || pItem->m_strName.IsEmpty() || !RefreshCurrentRecord()) return v;
  VARIANT value;
  ::VariantInit(&value);
  // Access() cannot be null here, because RefreshCurrentRecord has tested it. The value is copied
  // into v before the local variant is cleared; a failed read leaves v empty.
  if (Access()->GetFieldValue(pItem->m_strName, &value, m_bRangeActive)) v = COleVariant(value);
  ::VariantClear(&value);
  return v;
}
