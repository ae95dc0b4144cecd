// Texts of bound database fields as the font-bearing objects take them.
// Least form until the merge engine answers them itself (database issue
// #41, "GetFieldDisplayText" and "CDBMerge::GetFieldValueText"): the display
// text is worked out here from the field item; values of the current record
// come from a source the database layer registers, and are empty while none
// is registered.
#pragma once

#include "platform/framework/include/framework.h"

class CDBFieldItem;
class CDBMerge;

// The item's text with the [Column] placeholders kept and every two-
// character "\n" outside square brackets turned into carriage return and
// line feed.
void GetFieldDisplayText(CString& strOut, const CDBFieldItem* pItem);
// The same rule on any text.
CString ExpandFieldLineMarkers(LPCTSTR lpszText);

class CFieldValueSource {
 public:
  virtual ~CFieldValueSource() {}
  // The field's value in the current record as text; FALSE when none.
  virtual BOOL GetFieldValueText(CDBMerge* pMerge, CString& strOut, CDBFieldItem* pItem) = 0;
  // The value of column n of the current record as text; FALSE when none.
  virtual BOOL GetColumnValueText(CDBMerge* pMerge, int nColumn, CString& strOut) = 0;
};
// Registers the source (null removes it); answers the previous one.
CFieldValueSource* SetFieldValueSource(CFieldValueSource* pSource);

// The field's value in the current record; empty without a source.
void GetFieldValueText(CDBMerge* pMerge, CString& strOut, CDBFieldItem* pItem);
BOOL GetColumnValueText(CDBMerge* pMerge, int nColumn, CString& strOut);
