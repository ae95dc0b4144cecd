/*
 * Converts between text encodings, between VARIANTs and text, numbers or dates, and between
 * connection strings and lists of keys and values, and makes and verifies password checks. Fail
 * leaves a description as the thread's error information and Ok removes it again; both act through
 * RestoreErrorInfo, which keeps a flag per thread and a shared counter in step. CompareValues
 * builds on the conversions, trying dates first, then numbers, then text. Both password functions
 * rest on HashWithSalt, so a change to its steps makes checks stored earlier fail.
 */
#include "platform/wxdb/DbCommon.h"

#include <wincrypt.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cwctype>
#include <new>
#include <stdexcept>

namespace wxdb {

// The first call only measures, the second fills the buffer. The length is passed explicitly, so
// embedded nulls survive and no terminator is counted. Empty text returns early because the system
// call fails on a length of zero.
std::string ToUtf8(const std::wstring& s) {
  if (s.empty()) return std::string();
  int n = ::WideCharToMultiByte(CP_UTF8, 0, s.data(), (int)s.size(), NULL, 0, NULL, NULL);
  std::string out(n, '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, s.data(), (int)s.size(), &out[0], n, NULL, NULL);
  return out;
}

std::wstring FromUtf8(const char* p, int n) {
  if (!p) return std::wstring();
  // A negative length means that p ends in a null character; with a length given, p needs no
  // terminator.
  if (n < 0) n = (int)strlen(p);
  if (n == 0) return std::wstring();
  int m = ::MultiByteToWideChar(CP_UTF8, 0, p, n, NULL, 0);
  std::wstring out(m, L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, p, n, &out[0], m);
  return out;
}

// The result depends on the machine's ANSI code page, so the same bytes can give different text
// elsewhere.
std::wstring FromAnsi(const std::string& s) {
  if (s.empty()) return std::wstring();
  int m = ::MultiByteToWideChar(CP_ACP, 0, s.data(), (int)s.size(), NULL, 0);
  std::wstring out(m, L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, s.data(), (int)s.size(), &out[0], m);
  return out;
}

// The invariant locale keeps the result independent of the user's settings. This mapping leaves
// the length unchanged, which is why a buffer of the input's size is enough.
std::wstring Lower(const std::wstring& s) {
  if (s.empty()) return s;
  std::wstring out(s);
  ::LCMapStringW(LOCALE_INVARIANT, LCMAP_LOWERCASE, s.data(), (int)s.size(), &out[0], (int)out.size());
  return out;
}

bool EqualNoCase(const std::wstring& a, const std::wstring& b) { return a.size() == b.size() && Lower(a) == Lower(b); }

std::wstring CutColumnName(const std::wstring& name) {
  if (name.size() <= kMaxColumnName) return name;
  size_t n = kMaxColumnName;
  // If a pair straddles the cut, index 63 holds its first half and the result has 63 units instead
  // of 64.
  if (name[n - 1] >= 0xD800 && name[n - 1] <= 0xDBFF) --n;  // not half a surrogate pair
  return name.substr(0, n);
}

std::wstring Trim(const std::wstring& s) {
  size_t b = 0, e = s.size();
  while (b < e && iswspace(s[b])) ++b;
  while (e > b && iswspace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// The caller owns the string and frees it with SysFreeString. Empty text still yields an allocated
// string of length zero, so a null result means only that memory ran out.
HRESULT ReturnBstr(const std::wstring& s, BSTR* pb) {
  if (!pb) return E_POINTER;
  *pb = ::SysAllocStringLen(s.data(), (UINT)s.size());
  return *pb ? Ok() : E_OUTOFMEMORY;
}

namespace {

// Whether this thread may hold error information the layer set, and how
// many threads may: a success clears the information only then. Clearing it
// on every success was a call into the system for each value read, 16
// million of them for a damaged sheet; so would be a look at this thread's
// own flag, which takes a system call too.
thread_local bool t_bErrorSet = false;
std::atomic<long> g_nThreadsWithErrors(0);

}  // namespace

// Standard containers throw length_error for a size beyond their maximum before they try to
// allocate, so it counts as lack of memory too. Both handlers fall through to the Fail below;
// other exceptions reach the caller.
HRESULT GuardAllocation(const std::function<HRESULT()>& step) {
  try {
    return step();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return Fail(E_OUTOFMEMORY, L"There is not enough memory to read the data source.");
}

// Returns hr unchanged even if the error object cannot be created; only the description is lost
// then.
HRESULT Fail(HRESULT hr, const std::wstring& description, const wchar_t* pszSource) {
  ICreateErrorInfo* pCreate = NULL;
  if (SUCCEEDED(::CreateErrorInfo(&pCreate))) {
    pCreate->SetSource(const_cast<LPOLESTR>(pszSource));
    pCreate->SetDescription(const_cast<LPOLESTR>(description.c_str()));
    IErrorInfo* pInfo = NULL;
    if (SUCCEEDED(pCreate->QueryInterface(IID_IErrorInfo, (void**)&pInfo))) {
      // SetErrorInfo takes its own reference, so both references held here are released
      // afterwards.
      RestoreErrorInfo(pInfo);
      pInfo->Release();
    }
    pCreate->Release();
  }
  return hr;
}

void RestoreErrorInfo(IErrorInfo* pInfo) {
  ::SetErrorInfo(0, pInfo);
  const bool bSet = pInfo != NULL;
  // The counter moves only when this thread's flag flips, so several failures in a row count the
  // thread once.
  if (bSet != t_bErrorSet) g_nThreadsWithErrors += bSet ? 1 : -1;
  t_bErrorSet = bSet;
}

HRESULT Ok(HRESULT hr) {
  // The relaxed load is enough: a thread that set its flag raised the counter itself beforehand,
  // and other threads take back only what they added.
  if (g_nThreadsWithErrors.load(std::memory_order_relaxed) != 0 && t_bErrorSet) RestoreErrorInfo(NULL);
  return hr;
}

namespace {

// Stops after maxDigits even if more digits follow: "123" with a limit of 2 gives 12 and leaves
// the index at "3", where the caller's check for a separator fails. Without a digit, *pi and *pn
// stay as they were. The limits of 2 and 4 used here also keep n from overflowing.
bool ReadNumber(const std::wstring& s, size_t* pi, int* pn, int maxDigits) {
  size_t i = *pi;
  int n = 0, d = 0;
  while (i < s.size() && iswdigit(s[i]) && d < maxDigits) {
    n = n * 10 + (s[i] - L'0');
    ++i;
    ++d;
  }
  if (d == 0) return false;
  *pi = i;
  *pn = n;
  return true;
}

void SkipBlanks(const std::wstring& s, size_t* pi) {
  while (*pi < s.size() && s[*pi] == L' ') ++*pi;
}

bool MakeDate(int y, int mo, int d, int h, int mi, int sec, DATE* pDate) {
  // Only upper bounds are needed for the time parts, as ReadNumber never yields a negative number.
  // Year 100 is the earliest an OLE date can hold.
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || sec > 59 || y < 100 || y > 9999) return false;
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 2000 is a leap year as it divides by 400; 1900 is not, so 29 February 1900 is refused.
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (d > kDays[mo - 1] || (mo == 2 && d == 29 && !leap)) return false;
  SYSTEMTIME st = {};
  st.wYear = (WORD)y;
  st.wMonth = (WORD)mo;
  st.wDay = (WORD)d;
  st.wHour = (WORD)h;
  st.wMinute = (WORD)mi;
  st.wSecond = (WORD)sec;
  double v = 0;
  if (!::SystemTimeToVariantTime(&st, &v)) return false;
  *pDate = v;
  return true;
}

// Optional time part "h:mm[:ss][ AM|PM]" at *pi up to the end.
bool ReadTime(const std::wstring& s, size_t i, int* ph, int* pm, int* ps) {
  *ph = *pm = *ps = 0;
  SkipBlanks(s, &i);
  // A date without a time means midnight.
  if (i == s.size()) return true;
  if (!ReadNumber(s, &i, ph, 2) || i >= s.size() || s[i] != L':') return false;
  ++i;
  if (!ReadNumber(s, &i, pm, 2)) return false;
  if (i < s.size() && s[i] == L':') {
    ++i;
    if (!ReadNumber(s, &i, ps, 2)) return false;
  }
  SkipBlanks(s, &i);
  if (i < s.size()) {
    std::wstring mark = Lower(s.substr(i));
    if (mark != L"am" && mark != L"pm") return false;
    // With a mark the hour must be on the 12-hour clock: 12 AM becomes 0, 12 PM stays 12, 1 PM
    // becomes 13, and "13:00 PM" is refused.
    if (*ph < 1 || *ph > 12) return false;
    if (mark == L"am" && *ph == 12) *ph = 0;
    if (mark == L"pm" && *ph != 12) *ph += 12;
  }
  return true;
}

}  // namespace

// Takes the year-first forms and a bare time as well as US dates. If no slash or dash follows the
// first number, the text is read again from its start as a time, so "6:00 PM" gives 0.75. Empty
// text needs its own test there, because ReadTime accepts it as midnight.
bool ParseUsDate(const std::wstring& textIn, DATE* pDate) {
  std::wstring s = Trim(textIn);
  size_t i = 0;
  int a = 0, b = 0, c = 0, h = 0, mi = 0, sec = 0;
  if (ReadNumber(s, &i, &a, 4) && i < s.size() && (s[i] == L'/' || s[i] == L'-')) {
    wchar_t sep = s[i++];
    // Both separators must be the same, so "3/5-2024" fails.
    if (!ReadNumber(s, &i, &b, 2) || i >= s.size() || s[i] != sep) return false;
    ++i;
    if (!ReadNumber(s, &i, &c, 4)) return false;
    if (!ReadTime(s, i, &h, &mi, &sec)) return false;
    if (sep == L'-' && a >= 100) return MakeDate(a, b, c, h, mi, sec, pDate);  // YYYY-MM-DD
    if (sep == L'/') {
      if (a >= 100) return MakeDate(a, b, c, h, mi, sec, pDate);  // YYYY/MM/DD
      // Two-digit years from 00 to 29 fall in the 2000s and 30 to 99 in the 1900s: 29 gives 2029,
      // 30 gives 1930.
      if (c < 100) c += c < 30 ? 2000 : 1900;
      return MakeDate(c, a, b, h, mi, sec, pDate);  // M/D/YYYY
    }
    // A short first number with dashes, as in "3-5-2024", is refused rather than guessed at.
    return false;
  }
  // A time alone is a time on day 0 (30 December 1899).
  if (!ReadTime(s, 0, &h, &mi, &sec) || s.empty()) return false;
  *pDate = (h * 3600 + mi * 60 + sec) / 86400.0;
  return true;
}

std::wstring DateToIso(DATE d) {
  SYSTEMTIME st = {};
  // Round to whole seconds first: VariantTimeToSystemTime would otherwise
  // drop a second for values a hair below it.
  double secs = std::floor(d * 86400.0 + 0.5);
  // Only the whole day goes to the system; the time is worked out here from the remaining seconds.
  // For 1.5, secs is 129600, day is 1 and rest is 43200, which gives "1899-12-31 12:00:00".
  double day = std::floor(secs / 86400.0);
  double rest = secs - day * 86400.0;
  // A day outside the range of OLE dates gives empty text.
  if (!::VariantTimeToSystemTime(day, &st)) return std::wstring();
  int r = (int)rest;
  wchar_t buf[32];
  swprintf(buf, 32, L"%04u-%02u-%02u %02d:%02d:%02d", st.wYear, st.wMonth, st.wDay, r / 3600, r / 60 % 60, r % 60);
  return buf;
}

bool IsoToDate(const std::wstring& s, DATE* pDate) {
  // ParseUsDate would also take "3/5/2024" or a bare time, so the dashes are checked first. The
  // text is not trimmed before this, so a leading blank makes it fail.
  if (s.size() < 10 || s[4] != L'-' || s[7] != L'-') return false;
  return ParseUsDate(s, pDate);
}

bool VarToText(const VARIANT& v, std::wstring* pText) {
  // *pText is left untouched for null values and for failed conversions.
  if (v.vt == VT_NULL || v.vt == VT_EMPTY) return false;
  if (v.vt == VT_BSTR) {
    *pText = BstrText(v.bstrVal);
    return true;
  }
  // Dates take the stored ISO form, not the locale's, so they match text written to the database
  // files.
  if (v.vt == VT_DATE) {
    *pText = DateToIso(v.date);
    return true;
  }
  VARIANT t;
  ::VariantInit(&t);
  // Locale 1033 is fixed so that numbers get a decimal point whatever the user's settings.
  if (FAILED(::VariantChangeTypeEx(&t, const_cast<VARIANT*>(&v), 1033, 0, VT_BSTR))) return false;
  *pText = BstrText(t.bstrVal);
  ::VariantClear(&t);
  return true;
}

bool VarToDouble(const VARIANT& v, double* pd) {
  switch (v.vt) {
    case VT_I2:
      *pd = v.iVal;
      return true;
    case VT_I4:
      *pd = v.lVal;
      return true;
    case VT_I8:
      *pd = (double)v.llVal;
      return true;
    case VT_UI1:
      *pd = v.bVal;
      return true;
    case VT_R4:
      *pd = v.fltVal;
      return true;
    case VT_R8:
      *pd = v.dblVal;
      return true;
    case VT_DATE:
      *pd = v.date;
      return true;
    // True becomes -1, the numeric value of VARIANT_TRUE.
    case VT_BOOL:
      *pd = v.boolVal ? -1 : 0;
      return true;
    // Currency is an integer scaled by 10000: 12345 stands for 1.2345.
    case VT_CY:
      *pd = v.cyVal.int64 / 10000.0;
      return true;
    default:
      break;
  }
  if (v.vt == VT_BSTR) {
    std::wstring s = Trim(BstrText(v.bstrVal));
    if (s.empty()) return false;
    wchar_t* end = NULL;
    double d = wcstod(s.c_str(), &end);
    // The whole trimmed text must be a number: "12 kg" stops at the blank and is refused, while
    // "1e3" gives 1000.
    if (end && *end == 0) {
      *pd = d;
      return true;
    }
  }
  return false;
}

int CompareValues(const VARIANT& a, const VARIANT& b) {
  bool an = a.vt == VT_NULL || a.vt == VT_EMPTY, bn = b.vt == VT_NULL || b.vt == VT_EMPTY;
  if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
  double da = 0, db = 0;
  if (a.vt == VT_DATE && b.vt == VT_BSTR) {
    // Text that is no date falls through to the comparisons by number and then by text.
    if (ParseUsDate(BstrText(b.bstrVal), &db)) return a.date < db ? -1 : (a.date > db ? 1 : 0);
  }
  // Swaps the operands so that the date comes first, and negates the result. The inner call cannot
  // come back here, since its second value is text.
  if (b.vt == VT_DATE && a.vt == VT_BSTR) return -CompareValues(b, a);
  bool bothText = a.vt == VT_BSTR && b.vt == VT_BSTR;
  // Two texts are compared as text even if both look like numbers, so "10" comes before "9"; the
  // number 10 against the text "9" is compared by value and comes after it.
  if (!bothText && VarToDouble(a, &da) && VarToDouble(b, &db)) return da < db ? -1 : (da > db ? 1 : 0);
  std::wstring ta, tb;
  // A value that cannot be turned into text takes part as empty text.
  VarToText(a, &ta);
  VarToText(b, &tb);
  int r = ::CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, ta.data(), (int)ta.size(), tb.data(), (int)tb.size());
  return r == CSTR_LESS_THAN ? -1 : (r == CSTR_GREATER_THAN ? 1 : 0);
}

// Walks the text once and, on a mismatch, goes back to the latest any-run wildcard and lets it
// take one more character. For "abcbd" and "%bd", the first "b" matches but "c" does not; the run
// grows to "abc" and the rest matches. Earlier wildcards need no second try, as the latest one can
// absorb whatever they would have.
bool LikeMatch(const std::wstring& textIn, const std::wstring& patternIn, bool bFilterWildcards) {
  std::wstring t = Lower(textIn), p = Lower(patternIn);
  // Without bFilterWildcards, * and ? stand for themselves.
  auto isAny = [&](wchar_t c) { return c == L'%' || (bFilterWildcards && c == L'*'); };
  auto isOne = [&](wchar_t c) { return c == L'_' || (bFilterWildcards && c == L'?'); };
  size_t ti = 0, pi = 0, starP = std::wstring::npos, starT = 0;
  while (ti < t.size()) {
    if (pi < p.size() && isAny(p[pi])) {
      starP = pi++;
      starT = ti;
    } else if (pi < p.size() && (isOne(p[pi]) || p[pi] == t[ti])) {
      ++pi;
      ++ti;
    } else if (starP != std::wstring::npos) {
      pi = starP + 1;
      ti = ++starT;
    } else {
      return false;
    }
  }
  while (pi < p.size() && isAny(p[pi])) ++pi;
  // Once the text is used up, only any-run wildcards may remain, since they alone match nothing.
  return pi == p.size();
}

namespace {

const wchar_t* const kCanonicalKeys[] = {L"Provider",
                                         L"Data Source",
                                         L"User ID",
                                         L"Password",
                                         L"Mode",
                                         L"Extended Properties",
                                         L"Jet OLEDB:Database Password",
                                         L"Jet OLEDB:Engine Type",
                                         L"Persist Security Info"};

// Known keys take the spelling of the table; others keep the caller's.
std::wstring CanonicalKey(const std::wstring& key) {
  for (const wchar_t* k : kCanonicalKeys)
    if (EqualNoCase(key, k)) return k;
  return key;
}

}  // namespace

// Replaces the current items. On false, the pairs read before the error remain, so the object
// should not be used as if it were complete. A repeated key keeps its first position and takes the
// last value.
bool CConnString::Parse(const std::wstring& s) {
  m_items.clear();
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (iswspace(s[i]) || s[i] == L';')) ++i;
    if (i >= s.size()) break;
    // The key ends at the first equals sign, so an unquoted value may contain further ones.
    size_t eq = s.find(L'=', i);
    if (eq == std::wstring::npos) return false;
    std::wstring key = Trim(s.substr(i, eq - i));
    if (key.empty()) return false;
    i = eq + 1;
    while (i < s.size() && s[i] == L' ') ++i;
    std::wstring value;
    if (i < s.size() && (s[i] == L'"' || s[i] == L'\'')) {
      // Only the quote that opened the value can close it; the other kind is plain text inside.
      // Doubled, it stands for itself: 'it''s' gives it's.
      wchar_t q = s[i++];
      bool closed = false;
      while (i < s.size()) {
        if (s[i] == q) {
          if (i + 1 < s.size() && s[i + 1] == q) {
            value += q;
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        value += s[i++];
      }
      if (!closed) return false;
      while (i < s.size() && s[i] == L' ') ++i;
      // After the closing quote only blanks may come before the semicolon or the end.
      if (i < s.size() && s[i] != L';') return false;
    } else {
      size_t semi = s.find(L';', i);
      if (semi == std::wstring::npos) semi = s.size();
      value = Trim(s.substr(i, semi - i));
      i = semi;
    }
    Set(key, value);
  }
  return true;
}

// A missing key and an empty value both give empty text; Has tells them apart.
std::wstring CConnString::Get(const std::wstring& key) const {
  for (const auto& it : m_items)
    if (EqualNoCase(it.first, key)) return it.second;
  return std::wstring();
}

bool CConnString::Has(const std::wstring& key) const {
  for (const auto& it : m_items)
    if (EqualNoCase(it.first, key)) return true;
  return false;
}

// An existing key keeps its place and spelling; only its value changes.
void CConnString::Set(const std::wstring& key, const std::wstring& value) {
  for (auto& it : m_items)
    if (EqualNoCase(it.first, key)) {
      it.second = value;
      return;
    }
  m_items.emplace_back(CanonicalKey(key), value);
}

void CConnString::Remove(const std::wstring& key) {
  for (size_t i = 0; i < m_items.size(); ++i)
    if (EqualNoCase(m_items[i].first, key)) {
      m_items.erase(m_items.begin() + i);
      return;
    }
}

// The counterpart of Parse: characters that would end or open a value, and outer blanks that Parse
// would trim, force quotes. The value a"b becomes "a""b"; single quotes are copied as they are.
std::wstring CConnString::Quote(const std::wstring& value) {
  bool need = value.find_first_of(L";\"'") != std::wstring::npos ||
              (!value.empty() && (iswspace(value.front()) || iswspace(value.back())));
  if (!need) return value;
  std::wstring out = L"\"";
  for (wchar_t c : value) {
    if (c == L'"') out += L'"';
    out += c;
  }
  return out + L"\"";
}

std::wstring CConnString::Format() const {
  std::wstring out;
  for (const auto& it : m_items) {
    if (!out.empty()) out += L';';
    out += it.first + L"=" + Quote(it.second);
  }
  return out;
}

namespace {

bool Sha256(HCRYPTPROV hProv, const std::vector<BYTE>& data, BYTE out[32]) {
  HCRYPTHASH hHash = 0;
  if (!::CryptCreateHash(hProv, CALG_SHA_256, 0, 0, &hHash)) return false;
  // Goes in as the buffer's size and comes back as the number of bytes written.
  DWORD cb = 32;
  bool ok = ::CryptHashData(hHash, data.data(), (DWORD)data.size(), 0) &&
            ::CryptGetHashParam(hHash, HP_HASHVAL, out, &cb, 0) && cb == 32;
  ::CryptDestroyHash(hHash);
  return ok;
}

std::wstring Hex(const BYTE* p, size_t n) {
  static const wchar_t kDigits[] = L"0123456789abcdef";
  std::wstring out;
  for (size_t i = 0; i < n; ++i) {
    out += kDigits[p[i] >> 4];
    out += kDigits[p[i] & 15];
  }
  return out;
}

// The count is not part of the stored check, so changing it makes existing checks fail.
const int kRounds = 4096;

// The salt is hashed as its hex text, not as the bytes it encodes, so its letter case matters.
// Returns empty text if any step fails.
std::wstring HashWithSalt(const std::wstring& saltHex, const std::wstring& password) {
  HCRYPTPROV hProv = 0;
  // CRYPT_VERIFYCONTEXT needs no stored key container, which hashing and random numbers do not
  // use.
  if (!::CryptAcquireContextW(&hProv, NULL, NULL, PROV_RSA_AES, CRYPT_VERIFYCONTEXT)) return std::wstring();
  std::string salt = ToUtf8(saltHex), pwd = ToUtf8(password);
  std::vector<BYTE> data(salt.begin(), salt.end());
  data.insert(data.end(), pwd.begin(), pwd.end());
  BYTE h[32] = {};
  bool ok = Sha256(hProv, data, h);
  // Starts at 1 because the hash above is the first round. Each further round hashes the previous
  // 32 bytes followed by the salt.
  for (int i = 1; ok && i < kRounds; ++i) {
    std::vector<BYTE> next(h, h + 32);
    next.insert(next.end(), salt.begin(), salt.end());
    ok = Sha256(hProv, next, h);
  }
  ::CryptReleaseContext(hProv, 0);
  return ok ? Hex(h, 32) : std::wstring();
}

}  // namespace

// The result has 97 characters: 32 for the salt, a colon and 64 for the hash. A fresh random salt
// makes two checks of the same password differ. Empty text means failure and must not be stored as
// a check.
std::wstring MakePasswordCheck(const std::wstring& password) {
  BYTE salt[16] = {};
  HCRYPTPROV hProv = 0;
  if (!::CryptAcquireContextW(&hProv, NULL, NULL, PROV_RSA_AES, CRYPT_VERIFYCONTEXT)) return std::wstring();
  BOOL ok = ::CryptGenRandom(hProv, sizeof(salt), salt);
  ::CryptReleaseContext(hProv, 0);
  if (!ok) return std::wstring();
  std::wstring saltHex = Hex(salt, sizeof(salt));
  std::wstring hash = HashWithSalt(saltHex, password);
  return hash.empty() ? std::wstring() : saltHex + L":" + hash;
}

bool VerifyPasswordCheck(const std::wstring& check, const std::wstring& password) {
  size_t colon = check.find(L':');
  if (colon == std::wstring::npos) return false;
  std::wstring hash = HashWithSalt(check.substr(0, colon), password);
  // The test for an empty hash keeps a failed computation from matching a check with nothing after
  // its colon.
  return !hash.empty() && hash == check.substr(colon + 1);
}

}  // namespace wxdb
