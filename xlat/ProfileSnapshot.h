// A profile (INI) file read once into memory. A conversion asks the template
// profile for some thousand values; the system's profile functions open and
// check the file for every one of them. The snapshot answers as they do for
// a file in the ANSI code page: the file's lines taken the system's way
// (blank lines skipped, spaces trimmed at the ends of lines, names and
// values, ";" lines kept as lines that no lookup of a real key finds),
// section and key names matched without regard to the case of A to Z, the first section
// and key of a name winning, a line without "=" giving the default, one
// pair of quotes dropped, and the buffer's limits and counts of
// GetPrivateProfileStringA.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class CProfileSnapshot {
 public:
  // False when the file cannot be read or is not an ANSI file (it begins
  // with a byte-order mark): the caller then asks the system.
  bool Load(LPCSTR path);

  // GetPrivateProfileStringA(section, key, def, buffer, size, file) for a
  // section and key that are not NULL: the count it answers and the
  // buffer's contents.
  DWORD GetString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buffer, DWORD size) const;
  // GetPrivateProfileSectionA(section, ...) > 0: the section exists and
  // holds a line that is neither empty nor a ";" line.
  bool SectionHasLines(LPCSTR section) const;

 private:
  struct Key {
    std::wstring lower;
    std::wstring value;
    bool hasValue;
    bool listed;  // a line the section listing shows
  };
  struct Section {
    std::wstring name, lower;
    std::vector<Key> keys;
  };
  std::vector<Section> m_sections;  // the first is the nameless one before any "[...]"
};

// While a scope is alive, the profile readers of this module read the
// current profile through one snapshot of it (taken at the first read,
// again when the current path changes); outside, they ask the system.
class CProfileSnapshotScope {
 public:
  CProfileSnapshotScope();
  ~CProfileSnapshotScope();
  CProfileSnapshotScope(const CProfileSnapshotScope&) = delete;
  CProfileSnapshotScope& operator=(const CProfileSnapshotScope&) = delete;

  // The snapshot of path while a scope is alive, or NULL (no scope, or the
  // file is one the system must read).
  static const CProfileSnapshot* For(const std::string& path);
};
