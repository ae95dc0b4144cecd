/*
 * Makes file names and shown names from raw text, with defaults by kind from string resources when
 * there is no name.
 */
#include "library/data/ItemNames.h"

#include <cstring>

#include "platform/wxlibres/resource.h"

CString MakeValidFileName(LPCTSTR lpszName, char chReplace) {
  static const char kForbidden[] = ":<>\\/*?|";
  CString out;
  if (!lpszName) return out;
  for (LPCTSTR p = lpszName; *p;) {
    LPCTSTR next = ::CharNextA(p);
    const int n = (int)(next - p);
    // Only single-byte characters are tested, because the second byte of a double-byte character
    // can equal a backslash or "|".
    if (n == 1 && strchr(kForbidden, *p)) {
      if (chReplace != 0) {
        // The length is checked before adding, so the result stops at the last character that fits
        // whole.
        if (out.GetLength() + 1 > 255) break;
        out += chReplace;
      }
    } else {
      if (out.GetLength() + n > 255) break;
      out += CString(p, n);
    }
    p = next;
  }
  return out;
}

CString GetDefaultItemName(LPCTSTR lpszKind) {
  const CString kind = lpszKind ? lpszKind : "";
  // Unknown and null kinds keep this general name.
  UINT id = IDS_LIB_NAME_OTHER;
  if (kind.CompareNoCase("txt") == 0)
    id = IDS_LIB_NAME_TEXT;
  else if (kind.CompareNoCase("html") == 0)
    id = IDS_LIB_NAME_HTML;
  else if (kind.CompareNoCase("bmp") == 0 || kind.CompareNoCase("jpg") == 0 || kind.CompareNoCase("png") == 0 ||
           kind.CompareNoCase("jpeg") == 0 || kind.CompareNoCase("tiff") == 0)
    id = IDS_LIB_NAME_PICTURE;
  else if (kind.CompareNoCase("emf") == 0 || kind.CompareNoCase("wmf") == 0)
    id = IDS_LIB_NAME_METAFILE;
  CString s;
  s.LoadString(id);
  return s;
}

CString MakeItemName(const CString& strName, const CString& strKind, int nMaxLength) {
  CString name = strName.IsEmpty() ? GetDefaultItemName(strKind) : strName;
  name.Remove('\\');
  const int dot = name.ReverseFind('.');
  // A dot in first place is kept, so ".txt" stays whole while "a.b.txt" becomes "a.b". A negative
  // nMaxLength means no limit.
  if (dot > 0) name = name.Left(dot);
  if (nMaxLength >= 0 && nMaxLength < name.GetLength()) name = name.Left(nMaxLength);
  return name;
}
