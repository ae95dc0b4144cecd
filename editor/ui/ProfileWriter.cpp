#include "editor/ui/ProfileWriter.h"

#include <string.h>

namespace {

CProfileWriter* g_pOpen = NULL;  // the innermost open writer

// The profile functions' spaces: the ASCII ones and ^Z, the end mark of
// old text files (not the wider spaces of Unicode, such as the ideographic
// space of code page 932).
bool IsProfileSpace(WCHAR c) { return c == ' ' || (c >= 9 && c <= 13) || c == 0x1A; }

std::wstring Wide(LPCSTR psz) {
  const int n = ::MultiByteToWideChar(CP_ACP, 0, psz, -1, NULL, 0);
  if (n <= 1) return std::wstring();
  std::wstring s((size_t)n - 1, L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, psz, -1, &s[0], n);
  return s;
}

std::wstring Trimmed(const std::wstring& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsProfileSpace(s[b])) ++b;
  while (e > b && IsProfileSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Names match without regard to the case of the letters A to Z only, as
// the system's profile functions match them.
std::wstring Lower(std::wstring s) {
  for (WCHAR& c : s)
    if (c >= L'A' && c <= L'Z') c = (WCHAR)(c + (L'a' - L'A'));
  return s;
}

}  // namespace

CProfileWriter::CProfileWriter(LPCSTR pszPath) : m_strPath(pszPath != NULL ? pszPath : ""), m_pOuter(g_pOpen) {
  m_sections.resize(1);
  g_pOpen = this;
}

CProfileWriter::~CProfileWriter() {
  // Writers close in the reverse order of opening; any other order only
  // unlinks this one.
  for (CProfileWriter** pp = &g_pOpen; *pp != NULL; pp = &(*pp)->m_pOuter)
    if (*pp == this) {
      *pp = m_pOuter;
      break;
    }
}

CProfileWriter* CProfileWriter::FindOpen(LPCSTR pszPath) {
  if (pszPath == NULL) return NULL;
  for (CProfileWriter* p = g_pOpen; p != NULL; p = p->m_pOuter)
    if (_stricmp(p->m_strPath.c_str(), pszPath) == 0) return p;
  return NULL;
}

CProfileWriter::Section* CProfileWriter::FindSection(const std::wstring& lower) {
  if (lower.empty()) return &m_sections[0];
  auto it = m_index.find(lower);
  return it != m_index.end() ? &m_sections[it->second] : NULL;
}

void CProfileWriter::RebuildIndex() {
  m_index.clear();
  for (size_t i = 1; i < m_sections.size(); ++i) m_index.emplace(m_sections[i].lower, i);
}

void CProfileWriter::SettleLastValue() {
  // The system reads the file again before each write, and reading drops
  // the spaces that end a line: only the last value written keeps them.
  if (m_nLastSection < m_sections.size() && m_nLastKey < m_sections[m_nLastSection].keys.size()) {
    std::wstring& v = m_sections[m_nLastSection].keys[m_nLastKey].value;
    size_t e = v.size();
    while (e > 0 && IsProfileSpace(v[e - 1])) --e;
    v.resize(e);
  }
  m_nLastSection = m_nLastKey = (size_t)-1;
}

BOOL CProfileWriter::Put(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszValue) {
  SettleLastValue();
  if (pszSection == NULL) {
    ::SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  if (pszKey == NULL) {
    // The first section of the name goes, named as given.
    const std::wstring lower = Lower(Wide(pszSection));
    if (lower.empty()) {
      m_sections[0].keys.clear();
      return TRUE;
    }
    for (size_t i = 1; i < m_sections.size(); ++i)
      if (m_sections[i].lower == lower) {
        m_sections.erase(m_sections.begin() + (ptrdiff_t)i);
        RebuildIndex();
        break;
      }
    return TRUE;
  }
  if (pszValue == NULL) {
    // The first key of the name in any section of the name goes.
    const std::wstring lowerSection = Lower(Wide(pszSection)), lowerKey = Lower(Wide(pszKey));
    for (size_t i = 0; i < m_sections.size(); ++i) {
      if ((i == 0) != lowerSection.empty() || m_sections[i].lower != lowerSection) continue;
      std::vector<Key>& keys = m_sections[i].keys;
      for (size_t k = 0; k < keys.size(); ++k)
        if (keys[k].lower == lowerKey) {
          keys.erase(keys.begin() + (ptrdiff_t)k);
          return TRUE;
        }
    }
    return TRUE;
  }
  const std::wstring strSection = Trimmed(Wide(pszSection)), strKey = Trimmed(Wide(pszKey));
  const std::wstring lowerSection = Lower(strSection), lowerKey = Lower(strKey);
  Section* pSection = FindSection(lowerSection);
  if (pSection == NULL) {
    m_sections.push_back(Section{strSection, lowerSection, {}});
    m_index.emplace(lowerSection, m_sections.size() - 1);
    pSection = &m_sections.back();
  }
  std::wstring strValue = Wide(pszValue);
  size_t nLead = 0;
  while (nLead < strValue.size() && IsProfileSpace(strValue[nLead])) ++nLead;
  strValue.erase(0, nLead);
  m_nLastSection = (size_t)(pSection - &m_sections[0]);
  for (size_t k = 0; k < pSection->keys.size(); ++k)
    if (pSection->keys[k].lower == lowerKey) {
      pSection->keys[k].value = strValue;
      m_nLastKey = k;
      return TRUE;
    }
  pSection->keys.push_back(Key{strKey, lowerKey, strValue});
  m_nLastKey = pSection->keys.size() - 1;
  return TRUE;
}

std::string CProfileWriter::GetText() const {
  std::wstring text;
  for (size_t i = 0; i < m_sections.size(); ++i) {
    const Section& s = m_sections[i];
    if (!s.name.empty()) text += L"[" + s.name + L"]\r\n";
    for (const Key& k : s.keys) text += k.name + L"=" + k.value + L"\r\n";
  }
  if (text.empty()) return std::string();
  const int n = ::WideCharToMultiByte(CP_ACP, 0, text.data(), (int)text.size(), NULL, 0, NULL, NULL);
  std::string out(n > 0 ? (size_t)n : 0, '\0');
  if (n > 0) ::WideCharToMultiByte(CP_ACP, 0, text.data(), (int)text.size(), &out[0], n, NULL, NULL);
  return out;
}

BOOL CProfileWriter::Commit() {
  const std::string text = GetText();
  HANDLE h = ::CreateFileA(m_strPath.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (h == INVALID_HANDLE_VALUE) return FALSE;
  DWORD dwPut = 0;
  BOOL bOk = text.empty() || (::WriteFile(h, text.data(), (DWORD)text.size(), &dwPut, NULL) && dwPut == text.size());
  const DWORD dwError = bOk ? 0 : ::GetLastError();
  ::CloseHandle(h);
  if (!bOk) {
    ::DeleteFileA(m_strPath.c_str());
    ::SetLastError(dwError ? dwError : ERROR_WRITE_FAULT);
  }
  return bOk;
}

BOOL WriteProfileValue(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszValue, LPCSTR pszPath) {
  if (CProfileWriter* p = CProfileWriter::FindOpen(pszPath)) return p->Put(pszSection, pszKey, pszValue);
  return ::WritePrivateProfileStringA(pszSection, pszKey, pszValue, pszPath);
}
