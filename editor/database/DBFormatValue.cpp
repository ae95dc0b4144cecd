// The one conversion of a database value to text: the display form for the
// grid and merged label text, the plain form (mode 1) for the form view,
// comparisons and exports. It never fails: a value it cannot convert gives
// an empty text.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include "editor/database/DBAccess.h"
#include "editor/text/DateTimeFormats.h"
#include "editor/ui/AppSettings.h"
#include "editor/ui/ProfileUtil.h"

namespace {

// Names of the variant types written out as text; null for a type that has
// no such text.
const char* VarTypeName(VARTYPE vt) {
  // The position in each table is the type's number, so the order and the NULL at 15 must stay.
  // The second table starts at 64: type 72 reads kHigh[8], its last entry.
  static const char* const kLow[] = {
      "VT_EMPTY", "VT_NULL",     "VT_I2",    "VT_I4",        "VT_R4",      "VT_R8",          "VT_CY",      "VT_DATE",
      "VT_BSTR",  "VT_DISPATCH", "VT_ERROR", "VT_BOOL",      "VT_VARIANT", "VT_UNKNOWN",     "VT_DECIMAL", NULL,
      "VT_I1",    "VT_UI1",      "VT_UI2",   "VT_UI4",       "VT_I8",      "VT_UI8",         "VT_INT",     "VT_UINT",
      "VT_VOID",  "VT_HRESULT",  "VT_PTR",   "VT_SAFEARRAY", "VT_CARRAY",  "VT_USERDEFINED", "VT_LPSTR",   "VT_LPWSTR"};
  static const char* const kHigh[] = {
      "VT_FILETIME",      "VT_BLOB",        "VT_STREAM", "VT_STORAGE", "VT_STREAMED_OBJECT",
      "VT_STORED_OBJECT", "VT_BLOB_OBJECT", "VT_CF",     "VT_CLSID"};
  if (vt < 32) return kLow[vt];
  if (vt >= 64 && vt <= 72) return kHigh[vt - 64];
  return NULL;
}

// Types written as their name in both forms.
bool IsNamedScalar(VARTYPE vt) {
  // Leaves out the types that have a case of their own in FormatValue, such as VT_UI1, which lies
  // between VT_I1 and VT_UI2. The ranges stay within the name tables, so VarTypeName has a name
  // for each type accepted here.
  return vt == VT_DISPATCH || vt == VT_ERROR || vt == VT_VARIANT || vt == VT_UNKNOWN || vt == VT_I1 ||
         (vt >= VT_UI2 && vt <= VT_LPWSTR) || (vt >= 64 && vt <= 72);
}

CString LocaleText(LCTYPE type) {
  // The buffer starts empty, so a failed query gives an empty text, which atoi turns into 0.
  char buf[100] = "";
  ::GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buf, sizeof(buf));
  return buf;
}

// The locale number format of a plain number text with the given decimals;
// the input itself when the formatting fails.
CString LocaleNumber(const CString& input, UINT nDecimals) {
  // NUMBERFMTA stores only pointers to the separators, so both strings have to live until
  // GetNumberFormatA has returned. The input must use a period as decimal point: "1234.500000"
  // with one decimal becomes "1,234.5" under US settings.
  CString decimal = LocaleText(LOCALE_SDECIMAL), thousand = LocaleText(LOCALE_STHOUSAND);
  NUMBERFMTA fmt = {};
  fmt.NumDigits = nDecimals;
  fmt.LeadingZero = (UINT)atoi(LocaleText(LOCALE_ILZERO));
  // atoi stops at the semicolon: "3;0" gives 3, which groups by thousands.
  fmt.Grouping = (UINT)atoi(LocaleText(LOCALE_SGROUPING));
  fmt.lpDecimalSep = decimal.GetBuffer(0);
  fmt.lpThousandSep = thousand.GetBuffer(0);
  fmt.NegativeOrder = (UINT)atoi(LocaleText(LOCALE_INEGNUMBER));
  char buf[260] = "";
  int n = ::GetNumberFormatA(LOCALE_USER_DEFAULT, 0, input, &fmt, buf, sizeof(buf));
  decimal.ReleaseBuffer();
  thousand.ReleaseBuffer();
  return n > 0 ? CString(buf) : input;
}

// The system's conversion of a value to text for the user's default locale.
CString SystemText(const VARIANT& value) {
  // The conversion goes into a variant of its own, so the caller's value is left unchanged.
  VARIANT v;
  ::VariantInit(&v);
  CString out;
  if (SUCCEEDED(::VariantChangeTypeEx(&v, const_cast<VARIANT*>(&value), LOCALE_USER_DEFAULT, 0, VT_BSTR)) &&
      v.bstrVal) {
    LPSTR p = WideToAnsi(v.bstrVal, (int)::SysStringLen(v.bstrVal));
    out = p ? p : "";
    free(p);
  }
  ::VariantClear(&v);
  return out;
}

// Formats twice. The first pass uses the locale's standard settings; its decimal separator is then
// turned into a period, the only one GetCurrencyFormatA accepts, and the second pass applies the
// user's own settings. With a decimal comma, "1234,50" becomes "1234.50" before the second pass.
// The separator has to be read with the same no-override flag as the first pass, or the
// replacement would miss it.
CString CurrencyText(CY cur) {
  CString text = COleCurrency(cur).Format(LOCALE_NOUSEROVERRIDE, LANG_USER_DEFAULT);
  if (text.IsEmpty()) return text;
  char sep[10] = "";
  ::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL | LOCALE_NOUSEROVERRIDE, sep, sizeof(sep));
  if (sep[0] && strcmp(sep, ".") != 0) text.Replace(sep, ".");
  char buf[100] = "";
  if (::GetCurrencyFormatA(LOCALE_USER_DEFAULT, 0, text, NULL, buf, sizeof(buf)) <= 0) return CString();
  return buf;
}

// Without settings the result is 0, which selects the first line of each format list and turns
// number formatting off.
int SettingByte(int n) {
  CAppSettings* pSettings = GetAppSettings();
  return pSettings ? pSettings->GetPackedByte(n) : 0;
}

}  // namespace

CString CDBAccess::FormatValue(const VARIANT& value, int nMode) {
  VARTYPE vt = value.vt;
  BOOL bPlain = nMode == 1;
  // Arrays and references give only the name of their element type: VT_ARRAY | VT_I4 gives
  // "VT_I4". Bases 14, 15 and 17 are left out, so an array of bytes gives an empty text although
  // VarTypeName knows VT_UI1.
  if (vt & (VT_ARRAY | VT_BYREF)) {
    VARTYPE base = vt & ~(VT_ARRAY | VT_BYREF);
    bool named = base <= 13 || base == 16 || (base >= 18 && base <= 31) || (base >= 64 && base <= 72);
    const char* name = named ? VarTypeName(base) : NULL;
    return name ? CString(name) : CString();
  }
  // 0 leaves numbers unformatted, 1 keeps the decimals a value has, and a higher setting uses the
  // locale's number of decimals. The plain form is pinned to 0, so this setting cannot alter it.
  int nNumber = bPlain ? 0 : SettingByte(3);
  CString text;
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
      return CString();
    case VT_I2:
      text.Format("%hd", value.iVal);
      return nNumber > 0 ? LocaleNumber(text, 0) : text;
    case VT_I4:
      text.Format("%d", (int)value.lVal);
      return nNumber > 0 ? LocaleNumber(text, 0) : text;
    case VT_R4:
    case VT_R8:
    case VT_DECIMAL: {
      if (nNumber <= 0) return SystemText(value);
      double d = 0;
      if (vt == VT_R4) {
        d = value.fltVal;
      } else if (vt == VT_R8) {
        d = value.dblVal;
      } else {
        VARIANT r;
        ::VariantInit(&r);
        if (FAILED(::VariantChangeType(&r, const_cast<VARIANT*>(&value), 0, VT_R8))) return CString();
        d = r.dblVal;
      }
      // Infinity and NaN have no digits that the number format could take.
      if (!isfinite(d)) return SystemText(value);
      text.Format("%f", d);
      UINT nDecimals = 0;
      if (nNumber == 1) {
        int dot = text.Find('.');
        if (dot >= 0) {
          // Counts the decimals left after trailing zeros: 2.5 prints as "2.500000", end moves
          // from 8 back to 3, and 3 - 1 - 1 gives 1. For 3 it stops right behind the dot and gives
          // 0. Because %f prints six decimals, further ones are rounded away.
          int end = text.GetLength();
          while (end > dot + 1 && text[end - 1] == '0') --end;
          nDecimals = (UINT)(end - dot - 1);
        }
      } else {
        nDecimals = (UINT)atoi(LocaleText(LOCALE_IDIGITS));
      }
      return LocaleNumber(text, nDecimals);
    }
    case VT_CY:
      return CurrencyText(value.cyVal);
    case VT_DATE: {
      if (bPlain) return COleDateTime(value.date).Format(0, LANG_USER_DEFAULT);
      // The display form needs both format lists filled, as the fallback below reads entry 0 of
      // each.
      if (m_aDateFormats.GetSize() == 0 || m_aTimeFormats.GetSize() == 0) return CString();
      int nDate = SettingByte(0), nTime = SettingByte(1);
      UINT dateId = nDate < m_aDateFormats.GetSize() ? m_aDateFormats[nDate] : m_aDateFormats[0];
      UINT timeId = nTime < m_aTimeFormats.GetSize() ? m_aTimeFormats[nTime] : m_aTimeFormats[0];
      // The whole part counts days and the fraction is the time of day, also for negative values:
      // -1.25 is day -1 at 6:00. Rounding therefore goes towards zero, where floor would give -2.
      // A value of 0.5 has day 0 and shows only a time; 2.0 has no fraction and shows only a date.
      double days = value.date < 0 ? ceil(value.date) : floor(value.date);
      if (days != 0) {
        FormatDateText(text, value.date, dateId);
        if (value.date != days) {
          CString time;
          FormatTimeText(time, value.date, timeId);
          if (!text.IsEmpty()) text += ' ';
          text += time;
        }
      } else {
        FormatTimeText(text, value.date, timeId);
      }
      return text;
    }
    case VT_BSTR: {
      // A null BSTR stands for an empty string.
      if (!value.bstrVal) return CString();
      LPSTR p = WideToAnsi(value.bstrVal, (int)::SysStringLen(value.bstrVal));
      text = p ? p : "";
      free(p);
      return text;
    }
    case VT_BOOL: {
      BOOL b = value.boolVal != VARIANT_FALSE;
      if (bPlain) return b ? "TRUE" : "FALSE";
      if (m_aBoolTexts.GetSize() == 0) return CString();
      // A line number beyond the list takes the first line, as the date
      // and time formats do.
      int nLine = SettingByte(2);
      CString line = nLine < m_aBoolTexts.GetSize() ? m_aBoolTexts[nLine] : m_aBoolTexts[0];
      // "Yes/No" splits at 3 into "Yes" for true and "No" for false. A line without a slash is the
      // text for true, and false stays empty.
      int slash = line.Find('/');
      if (slash < 0) return b ? line : CString();
      return b ? line.Left(slash) : line.Mid(slash + 1);
    }
    case VT_UI1:
      // A value of 10 gives "0x0A" in both forms.
      text.Format("0x%02hX", (unsigned short)value.bVal);
      return text;
    default:
      break;
  }
  if (IsNamedScalar(vt)) return VarTypeName(vt);
  return CString();
}
