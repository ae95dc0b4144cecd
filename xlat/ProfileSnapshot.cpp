#include "xlat/ProfileSnapshot.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The profile functions' spaces: the ASCII ones and ^Z, the end mark of
// old text files (not the wider spaces of Unicode, such as the ideographic
// space of code page 932).
bool IsProfileSpace(WCHAR c) { return c == ' ' || (c >= 9 && c <= 13) || c == 0x1A; }

std::wstring Wide(LPCSTR text) {
  if (text == nullptr) return std::wstring();
  const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 1) return std::wstring();
  std::wstring s((size_t)n - 1, L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, &s[0], n);
  return s;
}

// Names match without regard to the case of the letters A to Z only, as
// the system's profile functions match them.
std::wstring Lower(std::wstring s) {
  for (WCHAR& c : s)
    if (c >= L'A' && c <= L'Z') c = (WCHAR)(c + (L'a' - L'A'));
  return s;
}

std::wstring Trimmed(const std::wstring& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsProfileSpace(s[b])) ++b;
  while (e > b && IsProfileSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// A name or value ends at a zero character, as the system's strings do.
std::wstring UpToZero(const WCHAR* p, size_t n) {
  size_t len = 0;
  while (len < n && p[len] != 0) ++len;
  return std::wstring(p, len);
}

int g_scopes = 0;
std::string g_snapshotPath;
bool g_snapshotUsable = false;
std::unique_ptr<CProfileSnapshot> g_snapshot;

}  // namespace

bool CProfileSnapshot::Load(LPCSTR path) {
  m_sections.clear();
  HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size;
  std::string bytes;
  bool ok = GetFileSizeEx(h, &size) && size.QuadPart < 64 * 1024 * 1024;
  if (ok && size.QuadPart > 0) {
    bytes.resize((size_t)size.QuadPart);
    DWORD got = 0;
    ok = ReadFile(h, &bytes[0], (DWORD)bytes.size(), &got, nullptr) && got == bytes.size();
  }
  CloseHandle(h);
  if (!ok) return false;
  // Files with a byte-order mark (UTF-8, UTF-16 either way) are read by the
  // system.
  if (bytes.size() >= 3 && memcmp(bytes.data(), "\xEF\xBB\xBF", 3) == 0) return false;
  if (bytes.size() >= 2 && ((BYTE)bytes[0] == 0xFF && (BYTE)bytes[1] == 0xFE)) return false;
  if (bytes.size() >= 2 && ((BYTE)bytes[0] == 0xFE && (BYTE)bytes[1] == 0xFF)) return false;

  std::wstring text;
  if (!bytes.empty()) {
    const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), (int)bytes.size(), nullptr, 0);
    if (n <= 0) return false;
    text.resize((size_t)n);
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), (int)bytes.size(), &text[0], n);
  }
  m_sections.resize(1);
  Section* section = &m_sections[0];
  const Key* prev = nullptr;
  bool prevNamed = false;
  const WCHAR* const end = text.data() + text.size();
  const WCHAR* next = text.data();
  while (next < end) {
    const WCHAR* start = next;
    const WCHAR* nl = start;
    while (nl < end && *nl != L'\n' && *nl != L'\r') ++nl;
    next = nl == end ? end : nl + 1;
    const WCHAR* lineEnd = next;
    while (start < lineEnd && IsProfileSpace(*start)) ++start;
    while (lineEnd > start && IsProfileSpace(lineEnd[-1])) --lineEnd;
    if (start >= lineEnd) continue;
    if (*start == L'[') {
      const WCHAR* close = lineEnd - 1;
      while (close >= start && *close != L']') --close;
      if (close >= start) {
        Section s;
        s.name = Trimmed(UpToZero(start + 1, (size_t)(close - start - 1)));
        s.lower = Lower(s.name);
        m_sections.push_back(s);
        section = &m_sections.back();
        prev = nullptr;
        continue;
      }
    }
    const WCHAR* nameEnd = lineEnd;
    const WCHAR* value = std::find(start, lineEnd, L'=');
    const bool hasValue = value != lineEnd;
    if (hasValue) {
      nameEnd = value;
      while (nameEnd > start && IsProfileSpace(nameEnd[-1])) --nameEnd;
      ++value;
      while (value < lineEnd && IsProfileSpace(*value)) ++value;
    }
    // A nameless line right after another nameless one adds nothing.
    if (nameEnd == start && prev != nullptr && !prevNamed) continue;
    Key k;
    const std::wstring name = UpToZero(start, (size_t)(nameEnd - start));
    k.lower = Lower(name);
    k.hasValue = hasValue;
    if (hasValue) k.value = UpToZero(value, (size_t)(lineEnd - value));
    k.listed = !(name.empty() && !hasValue) && !(!name.empty() && name[0] == L';');
    section->keys.push_back(k);
    prev = &section->keys.back();
    prevNamed = !name.empty();
  }
  return true;
}

DWORD CProfileSnapshot::GetString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buffer, DWORD size) const {
  if (buffer == nullptr || size == 0) return 0;
  // The default loses its trailing blanks, all but its first character.
  std::wstring defW = Wide(def);
  size_t keep = defW.size();
  while (keep > 1 && defW[keep - 1] == L' ') --keep;
  defW.resize(keep);

  const std::wstring lowerSection = Lower(Trimmed(Wide(section))), lowerKey = Lower(Trimmed(Wide(key)));
  const std::wstring* found = nullptr;
  for (size_t i = 0; i < m_sections.size() && found == nullptr; ++i) {
    const Section& s = m_sections[i];
    if (s.lower != lowerSection) continue;
    for (const Key& k : s.keys)
      if (k.lower == lowerKey) {
        if (k.hasValue) found = &k.value;
        break;
      }
    break;  // only the first section of the name is searched
  }
  const std::wstring& value = found != nullptr ? *found : defW;

  // One pair of the same quotes around the value goes; a value cut short
  // by the buffer keeps the opening one off and loses its last character
  // only when the whole value fitted.
  const WCHAR* v = value.c_str();
  size_t len = value.size();
  bool quoted = false;
  if (len >= 2 && (v[0] == L'\'' || v[0] == L'"') && v[len - 1] == v[0]) {
    quoted = true;
    ++v;
    --len;
  }
  size_t copied = len < (size_t)size - 1 ? len : (size_t)size - 1;
  if (quoted && size >= len && copied > 0) --copied;
  if (copied == 0) {
    buffer[0] = 0;
    return 0;
  }
  int n = WideCharToMultiByte(CP_ACP, 0, v, (int)copied, buffer, (int)size - 1, nullptr, nullptr);
  if (n == 0) n = (int)size - 1;
  buffer[n] = 0;
  return (DWORD)n;
}

bool CProfileSnapshot::SectionHasLines(LPCSTR section) const {
  const std::wstring lower = Lower(Wide(section));
  for (const Section& s : m_sections) {
    if (s.lower != lower) continue;
    for (const Key& k : s.keys)
      if (k.listed) return true;
    return false;
  }
  return false;
}

CProfileSnapshotScope::CProfileSnapshotScope() { ++g_scopes; }

CProfileSnapshotScope::~CProfileSnapshotScope() {
  if (--g_scopes == 0) {
    g_snapshot.reset();
    g_snapshotPath.clear();
    g_snapshotUsable = false;
  }
}

const CProfileSnapshot* CProfileSnapshotScope::For(const std::string& path) {
  if (g_scopes == 0) return nullptr;
  if (!g_snapshot || _stricmp(g_snapshotPath.c_str(), path.c_str()) != 0) {
    g_snapshot.reset(new CProfileSnapshot);
    g_snapshotPath = path;
    g_snapshotUsable = g_snapshot->Load(path.c_str());
  }
  return g_snapshotUsable ? g_snapshot.get() : nullptr;
}
