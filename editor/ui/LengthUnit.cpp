/*
 * Converts between stored lengths and the text or spin steps a dialog shows. Formatting goes
 * through ToDisplay and the system's number format; parsing first reduces the text to plain digits
 * with '.' and then goes through FromDisplay. The tables below are indexed by unit through
 * UnitIndex, so their entries must stay in the order millimetres, inches, points. The separators
 * come from the one locale in g_lcid, which all CLengthUnit objects share, so text is read back by
 * the same rules it was written with as long as that locale stays put.
 */
#include "editor/ui/LengthUnit.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <limits.h>
#include <string.h>

#include <utility>
#include <vector>

#include "editor/ui/AppSettings.h"
#include "platform/wxres42/resource.h"

namespace {

// Display steps in ten inches: 254 of 1 mm, 100 of 0.1 inch, or 720 of 1 point. Ten inches keeps
// the millimetre count a whole number.
const int kStepsPer10Inches[3] = {254, 100, 720};
const int kDecimals[3] = {0, 2, 1};
const int kDecimalsFine[3] = {1, 2, 1};
const UINT kUnitStrings[3] = {IDS_UNIT_MM, IDS_UNIT_INCH, IDS_UNIT_POINT};

LCID g_lcid = LOCALE_USER_DEFAULT;

// a x b / c rounded half away from zero, as MulDiv does.
int MulDivRound(INT64 a, INT64 b, INT64 c) {
  if (c == 0) return -1;
  INT64 p = a * b;
  BOOL bNeg = (p < 0) != (c < 0);
  // Working on positive values makes adding half the divisor round away from zero: 5 / 2 gives (5
  // + 1) / 2 = 3, and -5 / 2 gives -3.
  if (p < 0) p = -p;
  if (c < 0) c = -c;
  INT64 q = (p + c / 2) / c;
  return (int)(bNeg ? -q : q);
}

// Brings any number into 0..2 so that the tables are never read outside their bounds: 4 gives 1,
// and -1, whose remainder is negative, gives 2.
int UnitIndex(int nUnit) {
  int i = nUnit % 3;
  return i < 0 ? i + 3 : i;
}

// Copies the text leaving out the thousands separator and turning the
// decimal separator into '.', lead bytes kept with their trail bytes.
CString CleanNumberText(LPCSTR pszText) {
  CString strThousand = GetLocaleString(LOCALE_STHOUSAND, ",");
  CString strDecimal = GetLocaleString(LOCALE_SDECIMAL, ".");
  CString strOut;
  if (pszText == NULL) return strOut;
  size_t nThousand = strlen(strThousand), nDecimal = strlen(strDecimal);
  const char* p = pszText;
  while (*p) {
    // The decimal separator is tested first and so wins if both separators are the same. With ','
    // as decimal and '.' as thousands separator, "1.234,5" becomes "1234.5".
    if (nDecimal > 0 && strncmp(p, strDecimal, nDecimal) == 0) {
      strOut += '.';
      p += nDecimal;
    } else if (nThousand > 0 && strncmp(p, strThousand, nThousand) == 0) {
      p += nThousand;
    } else if (::IsDBCSLeadByte((BYTE)*p) && p[1] != '\0') {
      strOut += p[0];
      strOut += p[1];
      p += 2;
    } else {
      strOut += *p++;
    }
  }
  // Leading blanks, then the run of number characters.
  LPCSTR s = strOut;
  while (*s == ' ' || *s == '\t') s++;
  // Stops at the first other character, which drops a unit behind the number: "12.5 mm" leaves
  // "12.5". Text that starts with something else leaves an empty string.
  size_t n = strspn(s, "+-1234567890.dDEe");
  return CString(s, (int)n);
}

}  // namespace

void CLengthUnit::SetLocale(LCID lcid) { g_lcid = lcid; }
LCID CLengthUnit::GetLocale() { return g_lcid; }

// The user's own settings answer for the user's locale; a locale set
// explicitly answers with that locale's data, whatever the user changed.
static LCTYPE LocaleQuery(LCTYPE nItem) {
  return g_lcid == LOCALE_USER_DEFAULT ? nItem : (nItem | LOCALE_NOUSEROVERRIDE);
}

int GetLocaleInt(LCTYPE nItem, int nMaxLength) {
  char sz[16] = "";
  if (::GetLocaleInfoA(g_lcid, LocaleQuery(nItem), sz, sizeof(sz)) <= 0) return 0;
  if (nMaxLength > 0 && nMaxLength < 16) sz[nMaxLength] = '\0';
  return atoi(sz);
}

CString GetLocaleString(LCTYPE nItem, LPCSTR pszDefault) {
  char sz[16] = "";
  if (::GetLocaleInfoA(g_lcid, LocaleQuery(nItem), sz, sizeof(sz)) <= 0 || sz[0] == '\0') return CString(pszDefault);
  return CString(sz);
}

BOOL IsLocaleImperial() { return GetLocaleInt(LOCALE_IMEASURE, 0) == 1; }

int GetMeasureUnit(BOOL bRaw) {
  if (bRaw || g_nLengthUnit != 2) return g_nLengthUnit;
  return IsLocaleImperial() ? 1 : 0;
}

CLengthUnit::CLengthUnit() { Set(g_nLengthUnit, 720); }

void CLengthUnit::Set(int nUnit, int nResolution) {
  m_nUnit = nUnit;
  // The resolution is a divisor in ToDisplay, so zero and negative values are replaced.
  m_nResolution = nResolution > 0 ? nResolution : 720;
}

int CLengthUnit::GetStepsPer10Inches() const { return kStepsPer10Inches[UnitIndex(m_nUnit)]; }

int CLengthUnit::GetDecimals(BOOL bFine) const {
  return bFine ? kDecimalsFine[UnitIndex(m_nUnit)] : kDecimals[UnitIndex(m_nUnit)];
}

UINT CLengthUnit::GetUnitStringId() const { return kUnitStrings[UnitIndex(m_nUnit)]; }

double CLengthUnit::ToDisplay(int nLength) const {
  switch (UnitIndex(m_nUnit)) {
    case 0:
      return nLength * 25.4 / m_nResolution;
    case 1:
      return nLength / (double)m_nResolution;
    default:
      return nLength * 72.0 / m_nResolution;
  }
}

int CLengthUnit::FromDisplay(double dValue) const {
  double d = dValue * m_nResolution;
  // Limits the product before the cast, because converting a double outside the integer's range is
  // undefined.
  if (!(d >= -2147483647.0)) d = -2147483647.0;  // also catches NaN
  if (d > 2147483647.0) d = 2147483647.0;
  INT64 n = (INT64)d;
  switch (UnitIndex(m_nUnit)) {
    case 0:
      // The product is already cut to a whole number here. For 10 mm at 720 per inch it is 7200,
      // and 7200 x 10 / 254 = 283.46 gives 283.
      return MulDivRound(n, 10, 254);
    case 1:
      return (int)n;
    default:
      return MulDivRound(n, 1, 72);
  }
}

// 7200 is ten inches at 720 units per inch. One millimetre step gives 7200 / 254 = 28.35, so 28,
// and LengthToSteps turns 28 back into 1.
int CLengthUnit::StepsToLength(int nSteps) const { return MulDivRound(nSteps, 7200, GetStepsPer10Inches()); }

int CLengthUnit::LengthToSteps(int nLength) const { return MulDivRound(nLength, GetStepsPer10Inches(), 7200); }

CString CLengthUnit::FormatLengthText(int nLength, BOOL bWithUnit, BOOL bFine) const {
  int nDecimals = GetDecimals(bFine);
  char szPlain[64];
  snprintf(szPlain, sizeof(szPlain), "%.*f", nDecimals, ToDisplay(nLength));

  // Digits after the separator: the decimals less the trailing zeros.
  int nDigits = nDecimals;
  size_t nLen = strlen(szPlain);
  // "2.50" leaves one digit and "3.00" none, so the texts read 2.5 and 3. The loop ends at the
  // decimal point because nDigits reaches 0 there.
  while (nDigits > 0 && nLen > 0 && szPlain[nLen - 1] == '0') {
    nDigits--;
    nLen--;
  }

  CString strDecimal = GetLocaleString(LOCALE_SDECIMAL, ".");
  CString strThousand = GetLocaleString(LOCALE_STHOUSAND, ",");
  NUMBERFMTA fmt;
  memset(&fmt, 0, sizeof(fmt));
  fmt.NumDigits = (UINT)nDigits;
  fmt.LeadingZero = (UINT)GetLocaleInt(LOCALE_ILZERO, 0);
  // A grouping such as "3;0" is cut to its first digit, giving groups of three.
  fmt.Grouping = (UINT)GetLocaleInt(LOCALE_SGROUPING, 1);
  // The format holds bare pointers, so both strings must live until GetNumberFormatA returns.
  fmt.lpDecimalSep = (LPSTR)(LPCSTR)strDecimal;
  fmt.lpThousandSep = (LPSTR)(LPCSTR)strThousand;
  fmt.NegativeOrder = (UINT)GetLocaleInt(LOCALE_INEGNUMBER, 0);
  char szOut[260];
  CString strNumber;
  if (::GetNumberFormatA(g_lcid, 0, szPlain, &fmt, szOut, sizeof(szOut)) > 0)
    strNumber = szOut;
  else
    strNumber = szPlain;
  if (!bWithUnit) return strNumber;
  CString strFormat;
  if (!strFormat.LoadString(GetUnitStringId())) return strNumber;
  CString strResult;
  strResult.Format(strFormat, (LPCSTR)strNumber);
  return strResult;
}

void CLengthUnit::SetLengthText(HWND hWnd, int nLength, BOOL bFine) const {
  if (hWnd == NULL) return;
  ::SetWindowTextA(hWnd, FormatLengthText(nLength, TRUE, bFine));
}

CString GetControlText(HWND hWnd) {
  CString s;
  if (hWnd == NULL) return s;
  int n = ::GetWindowTextLengthA(hWnd);
  std::vector<char> buf((size_t)n + 2, '\0');
  ::GetWindowTextA(hWnd, buf.data(), n + 1);
  s = buf.data();
  return s;
}

int CLengthUnit::GetLengthText(HWND hWnd, int nDefault) const {
  CString s = GetControlText(hWnd);
  if (s.IsEmpty()) return nDefault;
  return ParseLengthText(s, nDefault);
}

int CLengthUnit::ParseLengthText(LPCSTR pszText, int nDefault) const {
  CString s = CleanNumberText(pszText);
  if (s.IsEmpty()) return nDefault;
  double d = atof(s);
  // Text that still shows the default's exact value returns the default itself instead of a
  // converted one. In inches, "0.7" with default 504 gives 504, while 0.7 x 720 comes out just
  // below 504 as a double and would be cut to 503.
  if (d == ToDisplay(nDefault)) return nDefault;
  return FromDisplay(d);
}

double CLengthUnit::ParseNumberText(LPCSTR pszText, double dDefault) const {
  CString s = CleanNumberText(pszText);
  if (s.IsEmpty()) return dDefault;
  return atof(s);
}

int CLengthUnit::SpinTarget(int nPos, int nDelta, int nLower, int nUpper) const {
  int d = GetStepsPer10Inches();
  // A quarter of a step, which stops a position slightly off the grid from skipping or repeating a
  // grid line.
  int q = 7200 / d / 4;
  int a = MulDivRound(nDelta, 7200, d);
  int nTarget;
  // In inches a step is 72 units and q is 18. From 100, one step up gives (100 + 72 + 18) / 72,
  // cut to 2, so 144. One step down gives (18 + 100 - 72) / 72, rounded to 1, so 72.
  if (a <= 0) {
    int n = MulDivRound((INT64)q + nPos + a, d, 7200);
    nTarget = (int)((INT64)n * 7200 / d);
  } else {
    int n = (int)(((INT64)nPos + a + q) * d / 7200);
    nTarget = MulDivRound(n, 7200, d);
  }
  // An up-down control may have its lower limit above its upper one.
  if (nLower > nUpper) std::swap(nLower, nUpper);
  if (nTarget < nLower) nTarget = nLower;
  if (nTarget > nUpper) nTarget = nUpper;
  return nTarget;
}

int CLengthUnit::OnSpinDelta(NMUPDOWN* pNotify) const {
  if (pNotify == NULL) return 0;
  int nLower = INT_MIN, nUpper = INT_MAX;
  if (pNotify->hdr.hwndFrom != NULL)
    ::SendMessageA(pNotify->hdr.hwndFrom, UDM_GETRANGE32, (WPARAM)&nLower, (LPARAM)&nUpper);
  int nTarget = SpinTarget(pNotify->iPos, pNotify->iDelta, nLower, nUpper);
  // The control adds the delta to its position after this notification, so changing the delta
  // moves it onto the grid.
  pNotify->iDelta = nTarget - pNotify->iPos;
  return pNotify->iPos + pNotify->iDelta;
}
