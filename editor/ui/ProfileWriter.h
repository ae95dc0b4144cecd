// A profile (INI) file built in memory and written once. The system's
// profile functions read and rewrite the whole file on every value they
// write; a profile of some thousand values (the template profile of a large
// label) is written through this in one go instead.
//
// Put follows WritePrivateProfileString: section and key names are matched
// without regard to the case of A to Z and lose the spaces at their ends, a value loses
// its leading spaces (and its trailing ones once another value is written,
// as the system reads the file again for every write), a new key goes to the end of its section and a new
// section to the end of the file, an existing key keeps its place and its
// first spelling; a NULL value deletes the key, a NULL key the section. The
// file is written as the system writes it: "[section]" and "key=value"
// lines ending in CR LF, in the ANSI code page.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

class CProfileWriter {
 public:
  // While the writer is alive, WriteProfileValue for the same path (any
  // case) collects into it. Writers of different paths may be nested.
  explicit CProfileWriter(LPCSTR pszPath);
  ~CProfileWriter();
  CProfileWriter(const CProfileWriter&) = delete;
  CProfileWriter& operator=(const CProfileWriter&) = delete;

  BOOL Put(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszValue);
  // The file's bytes as they stand.
  std::string GetText() const;
  // Replaces the file with the collected values; FALSE (with the system's
  // error) when it cannot be written.
  BOOL Commit();

  LPCSTR GetPath() const { return m_strPath.c_str(); }
  static CProfileWriter* FindOpen(LPCSTR pszPath);

 private:
  struct Key {
    std::wstring name, lower, value;
  };
  struct Section {
    std::wstring name, lower;
    std::vector<Key> keys;
  };
  Section* FindSection(const std::wstring& lower);
  void RebuildIndex();
  void SettleLastValue();

  std::string m_strPath;
  std::vector<Section> m_sections;                              // the first is the nameless one
  std::map<std::wstring, size_t> m_index;                       // lower-case name to first section of the name
  size_t m_nLastSection = (size_t)-1, m_nLastKey = (size_t)-1;  // the value written last
  CProfileWriter* m_pOuter;
};

// WritePrivateProfileString, collected by the CProfileWriter open for the
// path when there is one.
BOOL WriteProfileValue(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszValue, LPCSTR pszPath);
