/*
 * Reads typed values out of the profile file and turns them into the geometry the converters work
 * in. Requests for values end in one routine that asks the live snapshot, or else the system's
 * profile functions, and the length it reports decides whether a value is accepted before it is
 * parsed. The path is module state, so the last reader constructed with a path decides which file
 * the others see. Object rectangles and angles then pass through the paper and orientation rules,
 * which turn them a quarter for landscape templates.
 */
#include "xlat/TemplateProfile.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "xlat/PaperInfo.h"
#include "xlat/PrinterFonts.h"
#include "xlat/ProfileSnapshot.h"
#include "xlat/XlatModel.h"

namespace {

std::string g_profilePath;  // the current profile of the module

const DWORD kRawBuffer = 260;

// GetPrivateProfileString into a buffer of size characters; the count it
// answers is what the parsers judge.
DWORD ReadValue(LPCSTR section, LPCSTR key, LPCSTR def, DWORD size, std::string& out) {
  std::vector<char> buf(size + 2, 0);
  const CProfileSnapshot* snapshot = CProfileSnapshotScope::For(g_profilePath);
  DWORD n = snapshot != nullptr ? snapshot->GetString(section, key, def, buf.data(), size)
                                : GetPrivateProfileStringA(section, key, def, buf.data(), size, g_profilePath.c_str());
  // A truncated read reports size - 1, which the callers recognise as too long; the cap keeps the
  // count inside the buffer.
  if (n >= size) n = size - 1;
  out.assign(buf.data(), n);
  return n;
}

// sscanf stops at the first character that does not fit, so "12abc" reads as 12. On failure out is
// left alone.
bool ParseInt(const std::string& s, LPCSTR format, int& out) {
  int v = 0;
  if (sscanf(s.c_str(), format, &v) != 1) return false;
  out = v;
  return true;
}

}  // namespace

CProfileReader::CProfileReader(LPCSTR path) {
  // A bare name would make the profile functions look in the Windows
  // folder; the converters always mean the file the caller names.
  char full[MAX_PATH * 2];
  // GetFullPathNameA answers the needed size when the buffer is too small, hence the upper test;
  // the path is then kept as given.
  DWORD n = path ? GetFullPathNameA(path, sizeof(full), full, nullptr) : 0;
  if (n > 0 && n < sizeof(full))
    g_profilePath = full;
  else
    g_profilePath = path ? path : "";
}

const std::string& CProfileReader::GetCurrentPath() { return g_profilePath; }

bool CProfileReader::ReadRaw(LPCSTR section, LPCSTR key, LPCSTR def, std::string& out) {
  return ReadValue(section, key, def, kRawBuffer, out) < kRawBuffer - 2;
}

bool CProfileReader::ReadString(LPCSTR section, LPCSTR key, std::string& out) {
  // The older families read every key but "Text" into 260 characters.
  const bool text = strcmp(key, "Text") == 0;
  const DWORD size = XlatBuildModel().older ? (text ? 1024 : 260) : (text || strcmp(key, "Data") == 0) ? 1024 : 1000;
  DWORD n = ReadValue(section, key, "", size, out);
  // A count of size - 1 means the value was cut, so long values are refused rather than passed on
  // shortened; the longest accepted "Text" has 1021 characters.
  return n != 0 && n < size - 2;
}

// A missing key falls back to "0" and succeeds. An empty value has no number and fails, as does
// one of 258 characters or more.
bool CProfileReader::ReadInt(LPCSTR section, LPCSTR key, int& out) {
  std::string s;
  return ReadRaw(section, key, "0", s) && ParseInt(s, "%d", out);
}

bool CProfileReader::ReadHex(LPCSTR section, LPCSTR key, int& out) {
  std::string s;
  unsigned v = 0;
  if (!ReadRaw(section, key, "0", s) || sscanf(s.c_str(), "%x", &v) != 1) return false;
  out = (int)v;
  return true;
}

bool CProfileReader::ReadPair(LPCSTR section, LPCSTR key, PROFILE_PAIR& out) {
  std::string s;
  int a, b;
  // A missing key takes the default and succeeds with 9999 in both halves; false is left for
  // malformed or overlong values, with out unchanged.
  if (!ReadRaw(section, key, "9999,9999", s) || sscanf(s.c_str(), "%d,%d", &a, &b) != 2) return false;
  out.first = b;
  out.second = a;
  return true;
}

bool CProfileReader::ReadRect(LPCSTR section, LPCSTR key, RECT& out) {
  std::string s;
  int l, t, r, b;
  if (!ReadRaw(section, key, "9999,9999,9999,9999", s) || sscanf(s.c_str(), "%d,%d,%d,%d", &l, &t, &r, &b) != 4)
    return false;
  out.left = l;
  out.top = t;
  out.right = r;
  out.bottom = b;
  return true;
}

bool CProfileReader::HasSection(LPCSTR section) {
  if (const CProfileSnapshot* snapshot = CProfileSnapshotScope::For(g_profilePath))
    return snapshot->SectionHasLines(section);
  char buf[64];
  // A cut result is enough, as the test asks just for one character or more.
  return GetPrivateProfileSectionA(section, buf, sizeof(buf), g_profilePath.c_str()) > 0;
}

std::string CProfileReader::GetProfileFolder() {
  const size_t slash = g_profilePath.find_last_of('\\');
  return slash == std::string::npos ? std::string() : g_profilePath.substr(0, slash + 1);
}

// With the profile in C:\labels, "logo.bmp" becomes C:\labels\logo.bmp, while "sub/logo.bmp" is
// refused.
std::string CProfileReader::ResolveProfileFile(const std::string& name) {
  if (name.empty()) return std::string();
  if (name.find('\\') != std::string::npos) return name;
  // A plain name of the profile's folder: nothing that walks out of it.
  if (name.find_first_of("/:") != std::string::npos || name == "." || name == "..") return std::string();
  return GetProfileFolder() + name;
}

const char* CTemplateProfile::SectionPattern(int kind) {
  switch (kind) {
    case OBJ_TEXT:
      return "Text%d";
    case OBJ_BARCODE:
      return "Barcode%d";
    case OBJ_BARCODE2D:
      return "2DBarcode%d";
    default:
      return "Image%d";
  }
}

std::string CTemplateProfile::SectionName(int kind, int number) {
  char section[32];
  snprintf(section, sizeof(section), SectionPattern(kind), number);
  return section;
}

bool CTemplateProfile::GetTemplateString(LPCSTR key, std::string& out) const {
  return ReadString("Template", key, out);
}

int CTemplateProfile::GetTemplateInt(LPCSTR key) const {
  int v = 0;
  return ReadInt("Template", key, v) ? v : -1;
}

PROFILE_PAIR CTemplateProfile::GetTemplatePair(LPCSTR key) const {
  PROFILE_PAIR p = {-1, -1};
  if (!ReadPair("Template", key, p)) p.first = p.second = -1;
  return p;
}

// Without the trait, paper 376 depends on the dimensions CPaperInfo last held, so the answer can
// change with them: length 300 and width 600 are not upright, while a length of 0 counts as
// upright.
bool CTemplateProfile::IsPaperUpright() const {
  const int paper = GetTemplateInt("PaperID");
  if (paper == 365) return false;
  if (paper == 376 && !XlatHasTrait(XlatBuildModel(), XLAT_TRAIT_UPRIGHT_BUT_365)) {
    const UINT length = CPaperInfo::GetLastPaperLength(), width = CPaperInfo::GetLastPaperWidth();
    return !(length != 0 && length < width);
  }
  return true;
}

PROFILE_PAIR CTemplateProfile::GetPaperSize() const {
  PROFILE_PAIR p = GetTemplatePair("Size");
  // "Size=290,1000" gives length 1000 and width 290; on a paper that is not upright the two change
  // places.
  if (!IsPaperUpright()) std::swap(p.first, p.second);
  return p;
}

// Paper that is not upright reverses the meaning of the orientation. An unreadable value is -1 and
// counts like any other nonzero one.
bool CTemplateProfile::IsLandscape() const {
  const int orientation = GetTemplateInt("Orientation");
  return IsPaperUpright() ? orientation != 0 : orientation == 0;
}

bool CTemplateProfile::ReadObjectString(int kind, int number, LPCSTR key, std::string& out) const {
  return ReadString(SectionName(kind, number).c_str(), key, out);
}

int CTemplateProfile::ReadObjectInt(int kind, int number, LPCSTR key) const {
  int v = 0;
  return ReadInt(SectionName(kind, number).c_str(), key, v) ? v : 0;
}

int CTemplateProfile::ReadObjectHex(int kind, int number, LPCSTR key) const {
  int v = 0;
  return ReadHex(SectionName(kind, number).c_str(), key, v) ? v : 0;
}

RECT CTemplateProfile::ReadObjectRect(int kind, int number, LPCSTR key) const {
  RECT r;
  if (!ReadRect(SectionName(kind, number).c_str(), key, r)) r.left = r.top = r.right = r.bottom = -1;
  return r;
}

std::string CTemplateProfile::GetTextFont(int number, int numbers[7]) const {
  std::string value;
  if (!ReadObjectString(OBJ_TEXT, number, "Font", value)) value.clear();
  TEXT_FONT font;
  ParseTextFont(value.c_str(), &font);
  for (int i = 0; i < TEXT_FONT_NUMBERS; ++i) numbers[i] = font.numbers[i];
  return font.faceName;
}

void CTemplateProfile::GetTextFrame(int number, int frame[3]) const {
  frame[0] = frame[1] = frame[2] = 0;
  std::string value;
  // A short value fills what it has: "3,2" gives 3, 2, 0.
  if (ReadObjectString(OBJ_TEXT, number, "Frame", value))
    sscanf(value.c_str(), "%d,%d,%d", &frame[0], &frame[1], &frame[2]);
}

int CTemplateProfile::GetObjectRotate(int kind, int number) const {
  const int rotate = ReadObjectInt(kind, number, "Rotate");
  if (!IsLandscape()) return rotate;
  switch (rotate) {
    case 90:
      return 0;
    case 180:
      return 90;
    case 270:
      return 180;
    default:
      return 270;
  }
}

// In a landscape template with p 290, the rectangle (10,20,110,60) becomes (20,180,60,280): 100 by
// 40 turns into 40 by 100. Left and right reversed in the profile come out as top and bottom
// reversed.
RECT CTemplateProfile::GetObjectRect(int kind, int number) const {
  RECT r = ReadObjectRect(kind, number, "Rect");
  if (!IsLandscape()) return r;
  const int p = GetPaperSize().second;
  RECT t;
  t.left = r.top;
  t.top = p - r.right;
  t.right = r.bottom;
  t.bottom = p - r.left;
  return t;
}

std::string CMsgListProfile::GetPrinterId() const {
  std::string s;
  ReadString("Message", "PrinterID", s);
  return s;
}

bool CMsgListProfile::IsSelected(int n) const {
  char section[32];
  snprintf(section, sizeof(section), "MsgData%d", n);
  int v = 0;
  // A value that is not a number does not select the message.
  return ReadInt(section, "Selected", v) && v != 0;
}

std::string CMsgListProfile::GetPrintMsg(int n) const {
  char section[32];
  snprintf(section, sizeof(section), "MsgData%d", n);
  std::string s;
  ReadString(section, "PrintMsg", s);  // only the first 64 codes are used: a long text is cut
  return s;
}

std::string CMsgListProfile::GetDispMsg(int n) const {
  char section[32];
  snprintf(section, sizeof(section), "MsgData%d", n);
  std::string s;
  // The result is ignored because a refused long text is still returned as far as it was read.
  ReadString(section, "DispMsg", s);
  return s;
}
