// The record search of the grid's find commands: a filter narrows the
// search set (a read-only clone of the main record set) when it can, then
// each chosen column of the remaining records is tested with a match that
// folds case, kana and character width as the user asked. The grid's
// current record and the merge cursor do not move.
#include <mbstring.h>
#include <string.h>

#include "editor/database/DBAccess.h"
#include "editor/database/DBDoc.h"

namespace {

// Walks a clone of the record set in either direction and reports the records whose chosen columns
// hold a typed text. FindNext and FindPrevious only set the direction for FindWalk, which builds
// the search set when the bookmark passed in is empty and otherwise resumes from that bookmark and
// nCursor. BuildSearchFilter drops records by a filter first, then MatchField decides column by
// column. m_pSearchSet lives on between calls and m_nSearchSetKind tells how it was built, so a
// resumed search must keep its mode. FindByIndex stands apart: it moves the main record set
// itself.
const DWORD kFoldAll = LCMAP_LOWERCASE | LCMAP_KATAKANA | LCMAP_HALFWIDTH;
const DWORD kFoldKeepCase = LCMAP_KATAKANA | LCMAP_HALFWIDTH;
const DWORD kFoldKeepWidth = LCMAP_KATAKANA | LCMAP_LOWERCASE;

// The text mapped with the user's default locale; the text itself when the
// mapping fails.
CString Fold(const CString& text, DWORD dwFlags) {
  if (text.IsEmpty()) return text;
  // This call only measures. The length can change: in a Japanese locale a full-width letter takes
  // two bytes, its half-width form one.
  int n = ::LCMapStringA(LOCALE_USER_DEFAULT, dwFlags, text, text.GetLength(), NULL, 0);
  if (n <= 0) return text;
  CString out;
  int m = ::LCMapStringA(LOCALE_USER_DEFAULT, dwFlags, text, text.GetLength(), out.GetBuffer(n), n);
  // The source length leaves out the terminator, so the mapped text has none; the length must be
  // handed over instead of being searched for.
  out.ReleaseBuffer(m > 0 ? m : 0);
  return m > 0 ? out : text;
}

// Multibyte-aware substring search.
BOOL Contains(const CString& haystack, const CString& needle) {
  if (needle.IsEmpty()) return TRUE;
  // A bytewise search could hit the second byte of a double-byte character, which in Shift-JIS may
  // equal a backslash or a letter.
  return _mbsstr((const unsigned char*)(LPCSTR)haystack, (const unsigned char*)(LPCSTR)needle) != NULL;
}

CString LocaleText(LCTYPE type) {
  // Starts empty, and callers test for an empty text before they use its first character.
  char buf[50] = "";
  ::GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buf, sizeof(buf));
  return buf;
}

// ADO type numbers as GetFieldType gives them; text and boolean types belong to neither group.
bool IsNumericType(int t) { return (t >= 2 && t <= 6) || t == 14 || (t >= 16 && t <= 21) || t == 131; }
bool IsDateType(int t) { return t == 7 || (t >= 133 && t <= 135); }

// The text converts to the column's numeric or date type.
bool FitsType(const std::wstring& text, int nType) {
  VARTYPE vt = VT_EMPTY;
  switch (nType) {
    case 2:
      vt = VT_I2;
      break;
    case 3:
    case 20:
      vt = VT_I4;
      break;
    case 4:
      vt = VT_R4;
      break;
    case 5:
      vt = VT_R8;
      break;
    case 6:
      vt = VT_CY;
      break;
    case 14:
    case 131:
      vt = VT_DECIMAL;
      break;
    case 16:
      vt = VT_I1;
      break;
    case 17:
      vt = VT_UI1;
      break;
    case 18:
      vt = VT_UI2;
      break;
    case 19:
    case 21:
      vt = VT_UI4;
      break;
    default:
      vt = IsDateType(nType) ? VT_DATE : VT_EMPTY;
      break;
  }
  if (vt == VT_EMPTY) return false;
  VARIANT src, dst;
  src.vt = VT_BSTR;
  src.bstrVal = ::SysAllocStringLen(text.data(), (UINT)text.size());
  ::VariantInit(&dst);
  // Only the success of the conversion counts, its result is thrown away. For type 17 the text 300
  // overflows a byte, so it does not fit.
  HRESULT hr = ::VariantChangeTypeEx(&dst, &src, LOCALE_USER_DEFAULT, 0, vt);
  ::VariantClear(&src);
  ::VariantClear(&dst);
  return SUCCEEDED(hr);
}

// A currency text as the user may type it (symbol, separators, blanks)
// read into a value; FALSE when it is no amount.
BOOL ParseTypedCurrency(const CString& text, CY& cur) {
  // With a dollar locale "$ 1,234.50" loses the comma, then the blank, then the symbol, and
  // 1234.50 is parsed. cur is written only on success.
  CString plain = text;
  CString sep = LocaleText(LOCALE_SMONTHOUSANDSEP), symbol = LocaleText(LOCALE_SCURRENCY);
  if (!sep.IsEmpty()) plain.Remove(sep[0]);
  plain.Remove(' ');
  if (!symbol.IsEmpty()) plain.Replace(symbol, "");
  COleCurrency value;
  if (!value.ParseCurrency(plain, 0, LANG_USER_DEFAULT)) return FALSE;
  cur = value.m_cur;
  return TRUE;
}

// No list means no restriction, while an empty list lets no record through.
bool InList(const CArray<int, int>* pList, int n) {
  if (!pList) return true;
  for (INT_PTR i = 0; i < pList->GetSize(); ++i)
    if ((*pList)[i] == n) return true;
  return false;
}

}  // namespace

// Kana and width are folded but case is kept: a half-width "ABC" is found in a full-width "ABC",
// not in "abc".
BOOL CDBAccess::ContainsMatchCase(const CString& strHaystack, const CString& strNeedle) {
  return Contains(Fold(strHaystack, kFoldKeepCase), Fold(strNeedle, kFoldKeepCase));
}

// Case and kana are folded but width is kept: "abc" is found in "ABC", not in its full-width form.
BOOL CDBAccess::ContainsMatchWidth(const CString& strHaystack, const CString& strNeedle) {
  return Contains(Fold(strHaystack, kFoldKeepWidth), Fold(strNeedle, kFoldKeepWidth));
}

// Reads the current record of m_pSearchSet, so the caller must have placed it on a record. A value
// that cannot be read is reported and counts as no match.
BOOL CDBAccess::MatchContains(int nColumn, const CString& strText, BOOL bMatchCase, BOOL bMatchWidth) {
  VARIANT v;
  ::VariantInit(&v);
  try {
    m_pSearchSet.GetValue(nColumn, &v);
  } catch (const CWxDbError& e) {
    ReportComError(e);
    return FALSE;
  }
  CString value = FormatValue(v, 1);
  ::VariantClear(&v);
  // The loosest comparison comes first; the two flags can only narrow its result.
  if (!Contains(Fold(value, kFoldAll), Fold(strText, kFoldAll))) return FALSE;
  if (bMatchCase && !ContainsMatchCase(value, strText)) return FALSE;
  return bMatchWidth ? ContainsMatchWidth(value, strText) : TRUE;
}

BOOL CDBAccess::MatchWholeField(int nColumn, const CString& strText, BOOL bMatchCase, BOOL bMatchWidth) {
  VARIANT v;
  ::VariantInit(&v);
  try {
    m_pSearchSet.GetValue(nColumn, &v);
  } catch (const CWxDbError& e) {
    ReportComError(e);
    return FALSE;
  }
  CString value = FormatValue(v, 1);
  CString foldedValue = Fold(value, kFoldKeepCase), foldedText = Fold(strText, kFoldKeepCase);
  CString text = strText;
  // Equality here ignores case, kana and width. Only a currency value gets a second chance, since
  // its amount can be typed in several ways.
  if (foldedValue.CompareNoCase(foldedText) != 0) {
    if (v.vt != VT_CY) {
      ::VariantClear(&v);
      return FALSE;
    }
    // Currency typed with its symbol, separators, blanks or without decimals.
    // The symbol and separator are folded like the text: a full-width
    // symbol (the yen sign of a Japanese locale) is half width by now.
    CString sep = Fold(LocaleText(LOCALE_SMONTHOUSANDSEP), kFoldKeepCase);
    CString symbol = Fold(LocaleText(LOCALE_SCURRENCY), kFoldKeepCase);
    if (!sep.IsEmpty()) foldedText.Remove(sep[0]);
    foldedText.Remove(' ');
    if (!symbol.IsEmpty()) foldedText.Replace(symbol, "");
    CString decimal = LocaleText(LOCALE_SDECIMAL);
    CString money = Fold(COleCurrency(v.cyVal).Format(0, LANG_USER_DEFAULT), kFoldKeepCase);
    // Both sides get the decimals they lack. With two currency digits, a stored 1234 becomes
    // 1234.00, and a typed "$1,234", by now 1234, becomes 1234.00 too.
    if (!decimal.IsEmpty() && money.Find(decimal) < 0) {
      money += decimal;
      money += CString('0', atoi(LocaleText(LOCALE_ICURRDIGITS)));
    }
    if (!decimal.IsEmpty() && foldedText.Find(decimal) < 0) {
      foldedText += decimal;
      foldedText += CString('0', atoi(LocaleText(LOCALE_ICURRDIGITS)));
    }
    if (money.CompareNoCase(foldedText) != 0) {
      ::VariantClear(&v);
      return FALSE;
    }
    // The case and width tests below must see the normalized pair; the text as typed, with its
    // symbol, would fail them.
    value = money;
    text = foldedText;
  }
  ::VariantClear(&v);
  if (bMatchCase && !ContainsMatchCase(value, text)) return FALSE;
  return bMatchWidth ? ContainsMatchWidth(value, text) : TRUE;
}

// Mode 1 compares the whole field; modes 0 and 2 both look for the text inside it and differ only
// in how FindWalk builds the search set.
BOOL CDBAccess::MatchField(int nMode, int nColumn, const CString& strText, BOOL bMatchCase, BOOL bMatchWidth) {
  return nMode == 1 ? MatchWholeField(nColumn, strText, bMatchCase, bMatchWidth)
                    : MatchContains(nColumn, strText, bMatchCase, bMatchWidth);
}

BOOL CDBAccess::BuildSearchFilter(const CString& strText, const CUIntArray& aColumns, BOOL bWholeField) {
  CloseSearchSet();
  try {
    m_pSearchSet = FilteredClone(adLockReadOnly);
    // Kind 3 stands for a clone without a filter; it holds until SetFilter succeeds below.
    m_nSearchSetKind = 3;
  } catch (const CWxDbError& e) {
    ReportComError(e);
    m_nSearchSetKind = 0;
    return FALSE;
  }
  std::wstring text = Wide(strText), filter;
  for (INT_PTR i = 0; i < aColumns.GetSize(); ++i) {
    int nType = GetFieldType((int)aColumns[i]);
    std::wstring name = GetFieldNameW((int)aColumns[i]);
    if (nType == -1 || nType == adBoolean || name.empty()) continue;
    std::wstring condition;
    if (bWholeField && nType == adCurrency) {
      // An amount typed with the currency symbol or separators is compared
      // by value: the text itself would never be LIKE the stored number.
      CY cur;
      if (!ParseTypedCurrency(strText, cur)) continue;
      // The number is written with US English settings, so the filter gets a decimal point
      // whatever the user's locale. Where the comma is the decimal sign, a typed "1.234,5" ends up
      // as 1234.5.
      CString number = COleCurrency(cur).Format(LOCALE_NOUSEROVERRIDE, MAKELCID(0x0409, SORT_DEFAULT));
      condition = BracketName(name) + L" = " + Wide(number);
    } else if (bWholeField) {
      // A column whose type cannot take the text is left out of the filter, while the other
      // columns still count.
      if ((IsNumericType(nType) || IsDateType(nType)) && !FitsType(text, nType)) continue;
      condition = BracketName(name) + L" LIKE " + QuoteSqlText(text);
    } else {
      // Number and date columns add no condition in this mode, so the text columns alone decide
      // which records stay.
      if (IsNumericType(nType) || IsDateType(nType)) continue;
      condition = BracketName(name) + L" LIKE " + QuoteSqlText(L"%" + text + L"%");
    }
    // One fitting column is enough to keep a record; MatchField later finds out which one it was.
    if (!filter.empty()) filter += L" OR ";
    filter += condition;
  }
  // No column could hold the text, so there is nothing to search; FindWalk takes the FALSE as not
  // found.
  if (filter.empty()) {
    CloseSearchSet();
    return FALSE;
  }
  try {
    m_pSearchSet.SetFilter(filter);
    // The kind is the search mode plus one, which FindWalk checks before it resumes.
    m_nSearchSetKind = bWholeField ? 2 : 1;
    return TRUE;
  } catch (const CWxDbError&) {
    CloseSearchSet();
    return FALSE;
  }
}

BOOL CDBAccess::FindWalk(bool bForward, VARIANT* pFound, const VARIANT& from, const CString& strText,
                         const CUIntArray& aColumns, int& nCursor, BOOL bMatchCase, BOOL bMatchWidth, int nStartPos,
                         int nEndPos, const CArray<int, int>* pSelection, CArray<int, int>* pFoundList, int nMode) {
  // Common exit for a search that cannot go on: no column is current and the caller's bookmark is
  // emptied.
  auto fail = [&]() {
    nCursor = -1;
    if (pFound) ::VariantClear(pFound);
    return FALSE;
  };
  auto step = [&]() {
    if (bForward)
      m_pSearchSet.MoveNext();
    else
      m_pSearchSet.MovePrevious();
  };
  auto atEnd = [&]() { return bForward ? m_pSearchSet.IsEOF() : m_pSearchSet.IsBOF(); };
  if (!m_pRecordset || !m_bRecordsetOpen) return fail();
  int nColumns = (int)aColumns.GetSize();
  try {
    if (from.vt == VT_EMPTY || from.vt == VT_NULL) {
      if (nMode == 2) {
        CloseSearchSet();
        m_pSearchSet = FilteredClone(adLockReadOnly);
        m_nSearchSetKind = 3;
      } else if (!BuildSearchFilter(strText, aColumns, nMode == 1)) {
        return fail();
      }
      if (m_pSearchSet.GetRecordCount() <= 0) {
        // Kind 0 fits no mode, so an attempt to resume this empty set fails at once.
        m_nSearchSetKind = 0;
        return fail();
      }
      if (bForward)
        m_pSearchSet.MoveFirst();
      else
        m_pSearchSet.MoveLast();
    } else {
      // Resuming needs the set built for this same mode, still standing on a record.
      if (m_nSearchSetKind != nMode + 1 || !m_pSearchSet || atEnd()) return fail();
      // from is used for the last time here, before pFound is cleared, so both may be the same
      // variant.
      m_pSearchSet.SetBookmarkVariant(from);
      // The rest of the record where the last call stopped comes first.
      for (int c = nCursor + 1; c < nColumns; ++c) {
        if (MatchField(nMode, (int)aColumns[c], strText, bMatchCase, bMatchWidth)) {
          nCursor = c;
          if (pFound) {
            ::VariantClear(pFound);
            m_pSearchSet.GetBookmarkVariant(pFound);
          }
          return TRUE;
        }
      }
      step();
    }
    long p = m_pSearchSet.GetAbsolutePosition();
    // ADO gives negative positions before the first record, past the last one or when the position
    // is unknown, so a step off the end stops here.
    if (p <= 0) return fail();
    if (bForward ? (!m_pSearchSet.IsEOF() && p < nStartPos) : (!m_pSearchSet.IsBOF() && p > nStartPos)) {
      if (nMode == 2) {
        // The unfiltered clone counts like the record set, so the difference is the distance: from
        // record 1 to start 10 it moves 9, backward from 50 to 20 it moves -30.
        m_pSearchSet.Move((long)nStartPos - p);
      } else {
        CWxRecordset temp = FilteredClone(adLockReadOnly);
        temp.Move((long)nStartPos - temp.GetAbsolutePosition());
        VARIANT bm;
        ::VariantInit(&bm);
        temp.GetBookmarkVariant(&bm);
        m_pSearchSet.SetBookmarkVariant(bm);
        ::VariantClear(&bm);
        temp.Close();
      }
    }
    long nCount = m_pSearchSet.GetRecordCount();
    bool bBounded = !(nMode == 2 && (bForward ? nEndPos == nCount : nEndPos == 0));
    // The narrowed search set of modes 0 and 1 numbers its own records: the
    // block, the selection and the found rows are record positions of the
    // record set, read through a clone that shares the bookmarks.
    CWxRecordset positions;
    if (nMode != 2) positions = FilteredClone(adLockReadOnly);
    auto recordPosition = [&]() -> long {
      // Without a filter the search set's own position is already the record position.
      if (!positions) return m_pSearchSet.GetAbsolutePosition();
      VARIANT bm;
      ::VariantInit(&bm);
      m_pSearchSet.GetBookmarkVariant(&bm);
      positions.SetBookmarkVariant(bm);
      ::VariantClear(&bm);
      return positions.GetAbsolutePosition();
    };
    while (!atEnd()) {
      long pos = recordPosition();
      // Positions run in one direction along the walk, so the first one beyond the end finishes
      // it.
      if (bBounded && (bForward ? pos > nEndPos : pos < nEndPos)) break;
      for (int c = 0; c < nColumns; ++c) {
        if (!MatchField(nMode, (int)aColumns[c], strText, bMatchCase, bMatchWidth)) continue;
        if (!InList(pSelection, (int)pos)) continue;
        if (pFound) {
          ::VariantClear(pFound);
          m_pSearchSet.GetBookmarkVariant(pFound);
        }
        // Without a list the first match ends the call, and nCursor lets the next call resume
        // after that column.
        if (!pFoundList) {
          nCursor = c;
          return TRUE;
        }
        pFoundList->Add((int)pos);
        // A record enters the list once, however many of its columns match.
        break;
      }
      step();
    }
    // Reached after a listing run too: its result is in pFoundList, the return value is FALSE, and
    // pFound keeps the last match.
    nCursor = -1;
    return FALSE;
  } catch (const CWxDbError& e) {
    ReportComError(e);
    return fail();
  }
}

// Walks upward, so nStartPos is the lower bound and nEndPos the upper, both included.
BOOL CDBAccess::FindNext(VARIANT* pFound, const VARIANT& from, const CString& strText, const CUIntArray& aColumns,
                         int& nCursor, BOOL bMatchCase, BOOL bMatchWidth, int nStartPos, int nEndPos,
                         const CArray<int, int>* pSelection, CArray<int, int>* pFoundList, int nMode) {
  return FindWalk(true, pFound, from, strText, aColumns, nCursor, bMatchCase, bMatchWidth, nStartPos, nEndPos,
                  pSelection, pFoundList, nMode);
}

// Walks downward: nStartPos is the higher position and nEndPos the lower one.
BOOL CDBAccess::FindPrevious(VARIANT* pFound, const VARIANT& from, const CString& strText, const CUIntArray& aColumns,
                             int& nCursor, BOOL bMatchCase, BOOL bMatchWidth, int nStartPos, int nEndPos,
                             const CArray<int, int>* pSelection, CArray<int, int>* pFoundList, int nMode) {
  return FindWalk(false, pFound, from, strText, aColumns, nCursor, bMatchCase, bMatchWidth, nStartPos, nEndPos,
                  pSelection, pFoundList, nMode);
}

// On success the main record set is left on the first record whose column equals the number.
BOOL CDBAccess::FindByIndex(const CString& strColumn, int nNumber) {
  if (!m_pRecordset) return FALSE;
  CString number;
  number.Format("%d", nNumber);
  std::wstring criteria = BracketName(Wide(strColumn)) + L" = " + QuoteSqlText(Wide(number));
  try {
    m_pRecordset.MoveFirst();
    m_pRecordset.Find(criteria, 0, adSearchForward);
    if (m_pRecordset.IsEOF()) {
      // A failed find leaves the record set past its end, so it is put back on the first record.
      m_pRecordset.MoveFirst();
      return FALSE;
    }
    return TRUE;
  } catch (const CWxDbError& e) {
    ReportComError(e);
    return FALSE;
  }
}
