// Internal names of the fixed folders, as the contents document names its
// nodes, and small text helpers of the views.
#pragma once

#include <string.h>

#include "platform/framework/include/framework.h"

namespace folder_names {

constexpr char kUnclassified[] = "~UnclassifiedFolder";
constexpr char kDeleted[] = "~DeletedContents";
constexpr char kFind[] = "~FindFolder";
constexpr char kFilter[] = "~FilterFolder";
constexpr char kPcPrefix[] = "~PcFolder_";
constexpr char kConfigPrefix[] = "~ConfigFolder_";
constexpr char kBackupPrefix[] = "~BackupFolder_";
constexpr char kPrinterFolder[] = "PrtFolder";

inline BOOL StartsWith(const CString& s, LPCTSTR lpszPrefix) { return strncmp(s, lpszPrefix, strlen(lpszPrefix)) == 0; }

// Whether a file's extension (after the last dot of the path) is one the
// preview has nothing to show for; an empty extension counts as one.
inline BOOL IsNoPreviewExtension(const CString& strExtension) {
  static const char* const kNoPreview[] = {"html", "htm", "paf", "csv", "pd3", "pmt"};
  if (strExtension.IsEmpty()) return TRUE;
  for (const char* pszExt : kNoPreview)
    if (strExtension.CompareNoCase(pszExt) == 0) return TRUE;
  return FALSE;
}

}  // namespace folder_names
