/*
 * Turns field names into display text and passes requests for values on to one replaceable source.
 * Only the source's pointer is stored, so it must outlive its use here.
 */
#include "editor/text/FieldText.h"

#include "editor/database/DBFieldSet.h"
#include "editor/text/TextEnvironment.h"

namespace {

CFieldValueSource* s_pSource = NULL;

}  // namespace

CString ExpandFieldLineMarkers(LPCTSTR lpszText) {
  CString strOut;
  int nDepth = 0;
  const UINT nCodePage = GetAppCodePage();
  for (const char* p = lpszText ? lpszText : ""; *p; ++p) {
    if (::IsDBCSLeadByteEx(nCodePage, (BYTE)*p) && p[1]) {  // a trail byte may be '\\'
      strOut += p[0];
      strOut += p[1];
      ++p;
      continue;
    }
    // Markers inside brackets stay as typed: of the two in "a\n[b\n]" only the first becomes a
    // line break. A "]" without its "[" leaves the depth at 0.
    if (*p == '[')
      ++nDepth;
    else if (*p == ']' && nDepth > 0)
      --nDepth;
    if (nDepth == 0 && p[0] == '\\' && p[1] == 'n') {
      strOut += "\r\n";
      ++p;
      continue;
    }
    strOut += *p;
  }
  return strOut;
}

void GetFieldDisplayText(CString& strOut, const CDBFieldItem* pItem) {
  strOut.Empty();
  if (pItem) strOut = ExpandFieldLineMarkers(pItem->GetDisplayName());
}

CFieldValueSource* SetFieldValueSource(CFieldValueSource* pSource) {
  CFieldValueSource* pOld = s_pSource;
  s_pSource = pSource;
  return pOld;
}

void GetFieldValueText(CDBMerge* pMerge, CString& strOut, CDBFieldItem* pItem) {
  strOut.Empty();
  // A source that reports failure may have left text behind, which is cleared.
  if (s_pSource && pItem && !s_pSource->GetFieldValueText(pMerge, strOut, pItem)) strOut.Empty();
}

BOOL GetColumnValueText(CDBMerge* pMerge, int nColumn, CString& strOut) {
  strOut.Empty();
  return s_pSource && s_pSource->GetColumnValueText(pMerge, nColumn, strOut);
}
