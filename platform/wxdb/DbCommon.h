// Shared pieces of the database layer: owned VARIANTs, text conversions,
// error information, US dates, connection strings and the reference-counted
// object base.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/wxdb/WxDb.h"

namespace wxdb {

// A VARIANT that frees what it holds. Values of the types that hold nothing
// to free or copy deeply (numbers, dates, empty values) are set, copied and
// cleared here, where the system's VariantInit, VariantCopy and VariantClear
// would only set or copy their bytes: a sheet has millions of them.
class CVar {
 public:
  static bool Plain(VARTYPE vt) {
    switch (vt) {
      case VT_EMPTY:
      case VT_NULL:
      case VT_I2:
      case VT_I4:
      case VT_R4:
      case VT_R8:
      case VT_CY:
      case VT_DATE:
      case VT_BOOL:
      case VT_ERROR:
      case VT_I1:
      case VT_UI1:
      case VT_UI2:
      case VT_UI4:
      case VT_I8:
      case VT_UI8:
      case VT_INT:
      case VT_UINT:
        return true;
      default:
        return false;
    }
  }
  CVar() { m_v.vt = VT_EMPTY; }
  CVar(const VARIANT& v) {
    m_v.vt = VT_EMPTY;
    Assign(v);
  }
  CVar(const CVar& o) : CVar(o.m_v) {}
  CVar& operator=(const CVar& o) {
    if (this != &o) {
      Clear();
      Assign(o.m_v);
    }
    return *this;
  }
  CVar(CVar&& o) noexcept {
    m_v = o.m_v;
    o.m_v.vt = VT_EMPTY;
  }
  CVar& operator=(CVar&& o) noexcept {
    if (this != &o) {
      Clear();
      m_v = o.m_v;
      o.m_v.vt = VT_EMPTY;
    }
    return *this;
  }
  ~CVar() { Clear(); }
  static CVar Null() {
    CVar v;
    v.m_v.vt = VT_NULL;
    return v;
  }
  static CVar Text(const std::wstring& s) {
    CVar v;
    v.m_v.vt = VT_BSTR;
    v.m_v.bstrVal = ::SysAllocStringLen(s.data(), (UINT)s.size());
    return v;
  }
  static CVar Int(long n) {
    CVar v;
    v.m_v.vt = VT_I4;
    v.m_v.lVal = n;
    return v;
  }
  static CVar Real(double d) {
    CVar v;
    v.m_v.vt = VT_R8;
    v.m_v.dblVal = d;
    return v;
  }
  static CVar Date(DATE d) {
    CVar v;
    v.m_v.vt = VT_DATE;
    v.m_v.date = d;
    return v;
  }
  static CVar Bool(bool b) {
    CVar v;
    v.m_v.vt = VT_BOOL;
    v.m_v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
  }
  bool IsNull() const { return m_v.vt == VT_NULL || m_v.vt == VT_EMPTY; }
  VARIANT& V() { return m_v; }
  const VARIANT& V() const { return m_v; }
  // Into a VARIANT that holds nothing yet.
  HRESULT CopyTo(VARIANT* pv) const {
    if (Plain(m_v.vt)) {
      *pv = m_v;
      return S_OK;
    }
    ::VariantInit(pv);
    return ::VariantCopy(pv, const_cast<VARIANT*>(&m_v));
  }

 private:
  void Clear() {
    if (Plain(m_v.vt))
      m_v.vt = VT_EMPTY;
    else
      ::VariantClear(&m_v);
  }
  // Into this empty value.
  void Assign(const VARIANT& v) {
    if (Plain(v.vt))
      m_v = v;
    else
      ::VariantCopy(&m_v, const_cast<VARIANT*>(&v));
  }
  VARIANT m_v;
};

std::string ToUtf8(const std::wstring& s);
std::wstring FromUtf8(const char* p, int n = -1);
std::wstring FromAnsi(const std::string& s);
std::wstring Lower(const std::wstring& s);
bool EqualNoCase(const std::wstring& a, const std::wstring& b);
std::wstring Trim(const std::wstring& s);
// The most characters of a column name, as the text and workbook engines
// take them; a longer name (a damaged header of megabytes) is cut there, at
// a whole character.
const size_t kMaxColumnName = 64;
std::wstring CutColumnName(const std::wstring& name);
inline std::wstring BstrText(BSTR b) { return b ? std::wstring(b, ::SysStringLen(b)) : std::wstring(); }
HRESULT ReturnBstr(const std::wstring& s, BSTR* pb);

// Sets the thread's error information and returns hr.
HRESULT Fail(HRESULT hr, const std::wstring& description, const wchar_t* pszSource = L"wxdb");
// Clears the thread's error information that the layer set and returns hr
// (for success paths).
HRESULT Ok(HRESULT hr = S_OK);
// Runs a step that reads an outside source: an allocation it cannot make (a
// damaged file that claims more than memory holds) fails that source with
// E_OUTOFMEMORY and a description instead of ending the caller's program.
HRESULT GuardAllocation(const std::function<HRESULT()>& step);
// Sets the thread's error information again (kept through a rollback).
void RestoreErrorInfo(IErrorInfo* pInfo);

// "M/D/YYYY[ h:mm[:ss][ AM|PM]]" as locale 1033 writes it, whatever the
// user's locale; false when the text is not such a date.
bool ParseUsDate(const std::wstring& text, DATE* pDate);
// Stored form of dates in the database files: "YYYY-MM-DD HH:MM:SS".
std::wstring DateToIso(DATE d);
bool IsoToDate(const std::wstring& s, DATE* pDate);

// Text of a value for comparisons and storage; false for null.
bool VarToText(const VARIANT& v, std::wstring* pText);
bool VarToDouble(const VARIANT& v, double* pd);
// Orders two values: nulls first, numbers and dates by value, text without
// regard to letter case.
int CompareValues(const VARIANT& a, const VARIANT& b);
// LIKE matching without regard to letter case: % and * any run, _ and ? one character.
bool LikeMatch(const std::wstring& text, const std::wstring& pattern, bool bFilterWildcards);

// Connection strings: keys without regard to letter case; values may be
// enclosed in double quotes (inner ones doubled) or single quotes.
class CConnString {
 public:
  bool Parse(const std::wstring& s);
  std::wstring Get(const std::wstring& key) const;
  bool Has(const std::wstring& key) const;
  void Set(const std::wstring& key, const std::wstring& value);
  void Remove(const std::wstring& key);
  // Keys in canonical letter case, in the order given; values quoted where needed.
  std::wstring Format() const;
  static std::wstring Quote(const std::wstring& value);

 private:
  std::vector<std::pair<std::wstring, std::wstring>> m_items;
};

// Salted password check (not encryption): "salt-hex:hash-hex", SHA-256 over
// salt and the password's UTF-8 bytes, iterated.
std::wstring MakePasswordCheck(const std::wstring& password);
bool VerifyPasswordCheck(const std::wstring& check, const std::wstring& password);

// Reference counting and QueryInterface for one interface.
template <class I>
class CObjectBase : public I {
 public:
  CObjectBase(REFIID iid) : m_iid(iid) {}
  virtual ~CObjectBase() = default;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, m_iid)) {
      *ppv = static_cast<I*>(this);
      this->AddRef();
      return S_OK;
    }
    *ppv = QueryMore(riid);
    if (*ppv) return S_OK;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return (ULONG)++m_nRef; }
  ULONG STDMETHODCALLTYPE Release() override {
    long n = --m_nRef;
    if (n == 0) delete this;
    return (ULONG)n;
  }

 protected:
  // Further interfaces (with a reference added); null for none.
  virtual void* QueryMore(REFIID) { return NULL; }

 private:
  IID m_iid;
  std::atomic<long> m_nRef{0};
};

}  // namespace wxdb
