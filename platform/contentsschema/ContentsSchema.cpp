/*
 * Holds the column, type and key lists of the index tables and builds a table definition from such
 * lists. Each CONTENTS_TABLE_DEF points at parallel arrays, which BuildIndexTable walks by
 * position. The library and transfer tables of each pair share the same arrays, so a change to one
 * list alters both.
 */
#include "platform/contentsschema/ContentsSchema.h"

#include <cstring>
#include <string>

namespace {

std::wstring Wide(const char* psz) {
  std::wstring w;
  for (; *psz; ++psz) w += (wchar_t)(unsigned char)*psz;  // the names are ASCII
  return w;
}

const char* const kContentsColumns[] = {"FOLDERID",      "FILEPATH", "VFILENAME", "TITLE",    "URL",
                                        "KEYWORD",       "TIME",     "PRINTED",   "RESERVED", "BITMAP",
                                        "THUMBNAILTIME", "TRANSATR", "FILEDATA"};
// Entry i is the type of kContentsColumns[i], so a column must be added to both lists at the same
// position.
const long kContentsTypes[] = {adInteger, adVarWChar, adVarWChar,      adVarWChar, adVarWChar, adVarWChar,     adDate,
                               adBoolean, adVarWChar, adLongVarBinary, adDate,     adInteger,  adLongVarBinary};
const char* const kContentsKey[] = {"FOLDERID", "VFILENAME"};

const char* const kFolderColumns[] = {"LOCATION", "FOLDERATR", "PRTID", "FOLDERID"};
const long kFolderTypes[] = {adLongVarWChar, adInteger, adInteger, adInteger};
const char* const kFolderKey[] = {"FOLDERID"};

}  // namespace

// Repeats the names in kContentsColumns in the same order; both must keep step with the
// CONTENTS_COL_ positions.
const char* const g_contentsColumns[CONTENTS_COL_COUNT] = {
    "FOLDERID", "FILEPATH", "VFILENAME", "TITLE",         "URL",      "KEYWORD", "TIME",
    "PRINTED",  "RESERVED", "BITMAP",    "THUMBNAILTIME", "TRANSATR", "FILEDATA"};

// The counts 13 and 2 are written by hand and must match the array lengths.
const CONTENTS_TABLE_DEF g_tableContentsLibrary = {
    "ContentsLibrary", kContentsColumns, kContentsTypes, 13, kContentsKey, 2};
const CONTENTS_TABLE_DEF g_tableContentsTransfer = {
    "ContentsTransfer", kContentsColumns, kContentsTypes, 13, kContentsKey, 2};
const CONTENTS_TABLE_DEF g_tableFolderLibrary = {"FolderLibrary", kFolderColumns, kFolderTypes, 4, kFolderKey, 1};
const CONTENTS_TABLE_DEF g_tableFolderTransfer = {"FolderTransfer", kFolderColumns, kFolderTypes, 4, kFolderKey, 1};

void BuildIndexTable(CWxTable& table, const char* pszName, const char* const* ppszColumns, const long* pnTypes,
                     int nColumns, const char* const* ppszPrimaryKey, int nPrimaryKey, bool bUniqueKey) {
  table.SetName(Wide(pszName));
  for (int i = 0; i < nColumns; ++i) {
    table.AppendColumn(Wide(ppszColumns[i]), pnTypes[i], 0);
    if (pnTypes[i] != adBoolean) table.SetColumnAttributes(Wide(ppszColumns[i]), adColNullable);
  }
  // INDEX is not in the caller's list, so a primary key that names it would be skipped below.
  table.AppendColumn(L"INDEX", adInteger, 0);
  VARIANT v;
  v.vt = VT_BOOL;
  v.boolVal = VARIANT_TRUE;
  table.SetColumnProperty(L"INDEX", L"AutoIncrement", v);
  if (ppszPrimaryKey && nPrimaryKey > 0) {
    std::wstring cols;
    for (int k = 0; k < nPrimaryKey; ++k) {
      bool listed = false;
      for (int i = 0; i < nColumns; ++i)
        if (strcmp(ppszColumns[i], ppszPrimaryKey[k]) == 0) listed = true;
      // Unknown key names are left out rather than failing. For the contents tables both names are
      // found and cols becomes "FOLDERID,VFILENAME".
      if (!listed) continue;
      if (!cols.empty()) cols += L",";
      cols += Wide(ppszPrimaryKey[k]);
    }
    // When no key name matched, the table gets no primary key.
    if (!cols.empty()) table.AppendKey(L"PrimaryKey", adKeyPrimary, cols, Wide(pszName));
  }
  if (bUniqueKey) table.AppendKey(L"UniqueKey", adKeyUnique, L"INDEX", Wide(pszName));
}
