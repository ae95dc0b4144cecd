// Readers of the profile (INI) files the converters get: template profiles
// (.paf) written by the label editor and message lists (.pmt) written by the
// label library. Values are read key by key from the file, or, while a
// CProfileSnapshotScope is alive (a template conversion), from one snapshot
// of it that answers as the system's profile functions do.
//
// There is one current profile path for the whole module: constructing a
// reader with a path makes that path current for every reader.
#pragma once

#include <windows.h>

#include <string>

// Object kinds of a template, in the global object order.
enum TEMPLATE_OBJECT_KIND {
  OBJ_TEXT = 0,
  OBJ_BARCODE = 1,
  OBJ_BARCODE2D = 2,
  OBJ_IMAGE = 3,
};

struct PROFILE_PAIR {
  int first;   // the second number of the value
  int second;  // the first number of the value
};

class CProfileReader {
 public:
  CProfileReader() {}
  // Makes path (completed to a full path) the current profile path.
  explicit CProfileReader(LPCSTR path);
  virtual ~CProfileReader() {}

  static const std::string& GetCurrentPath();

  // The value, or def when the key is missing; true when it is shorter
  // than 258 characters.
  static bool ReadRaw(LPCSTR section, LPCSTR key, LPCSTR def, std::string& out);
  // Empty default; the buffer is 1024 characters for "Text" and "Data",
  // 1000 for other keys (in the older families 1024 for "Text", 260 for
  // every other key). True when the value is not empty and shorter
  // than the buffer less 2. A refused value is still returned as far as
  // it was read.
  static bool ReadString(LPCSTR section, LPCSTR key, std::string& out);
  static bool ReadInt(LPCSTR section, LPCSTR key, int& out);
  static bool ReadHex(LPCSTR section, LPCSTR key, int& out);
  // "a,b" gives first = b, second = a; default "9999,9999".
  static bool ReadPair(LPCSTR section, LPCSTR key, PROFILE_PAIR& out);
  static bool ReadRect(LPCSTR section, LPCSTR key, RECT& out);
  // True when the section exists and holds at least one line.
  static bool HasSection(LPCSTR section);

  // Drive and folder of the current profile, ending in a backslash.
  static std::string GetProfileFolder();
  // A file named by a profile value: a name without a backslash is taken
  // in the profile's folder and must then be a plain file name (no "/",
  // ":" or ".." that would leave the folder); a name with a backslash is
  // a path and used as it stands. Empty when the name is refused.
  static std::string ResolveProfileFile(const std::string& name);
};

class CTemplateProfile : public CProfileReader {
 public:
  CTemplateProfile() {}
  explicit CTemplateProfile(LPCSTR path) : CProfileReader(path) {}

  static const char* SectionPattern(int kind);
  static std::string SectionName(int kind, int number);  // number from 1

  bool GetTemplateString(LPCSTR key, std::string& out) const;
  // 0 when missing; -1 when not a number or 258 characters or longer.
  int GetTemplateInt(LPCSTR key) const;
  // (-1, -1) when the value cannot be parsed.
  PROFILE_PAIR GetTemplatePair(LPCSTR key) const;
  int GetTextNum() const { return GetTemplateInt("TextNum"); }
  int GetUnit() const { return GetTemplateInt("Unit"); }

  // "Size" as (label length along the feed, label width across the feed)
  // for an upright paper, swapped otherwise.
  PROFILE_PAIR GetPaperSize() const;
  bool IsPaperUpright() const;
  bool IsLandscape() const;

  // Values of object sections; number counts from 1.
  bool ReadObjectString(int kind, int number, LPCSTR key, std::string& out) const;
  int ReadObjectInt(int kind, int number, LPCSTR key) const;    // 0 when missing or not a number
  int ReadObjectHex(int kind, int number, LPCSTR key) const;    // likewise
  RECT ReadObjectRect(int kind, int number, LPCSTR key) const;  // (-1,-1,-1,-1) when unreadable

  // The text's "Font": its face name; the seven numbers go to numbers.
  std::string GetTextFont(int number, int numbers[7]) const;
  // "Frame" as three integers; empty gives 0, 0, 0.
  void GetTextFrame(int number, int frame[3]) const;
  // "Rotate" turned back a quarter for a landscape template.
  int GetObjectRotate(int kind, int number) const;
  // "Rect" turned a quarter within the label for a landscape template.
  RECT GetObjectRect(int kind, int number) const;
};

class CMsgListProfile : public CProfileReader {
 public:
  CMsgListProfile() {}
  explicit CMsgListProfile(LPCSTR path) : CProfileReader(path) {}

  std::string GetPrinterId() const;
  bool IsSelected(int n) const;
  std::string GetPrintMsg(int n) const;
  std::string GetDispMsg(int n) const;
};
